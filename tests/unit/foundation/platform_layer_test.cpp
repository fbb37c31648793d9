// The platform layer and the engine stand-ins behind the Platform facade,
// where their behaviour has more cases than the facade shows.
#include "engines/norvacore/norvacore.h"
#include "engines/npal/npal.h"
#include "engines/pdfwerk/pdfwerk_fonts.h"
#include "foundation/platform.h"
#include "tests/common/temp_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Adds wide paths to the shared helper, because the platform calls take wchar_t strings.
class TempFolder : public nf_test::TempFolder {
public:
    TempFolder() : nf_test::TempFolder("nf-npal") {}
    std::wstring Wide(const std::string& name = "") const
    {
        // Each byte becomes one wchar_t, so this holds for ASCII paths only.
        const std::string full = name.empty() ? path.string() : (path / name).string();
        return std::wstring(full.begin(), full.end());
    }
};

// Gathers the entries of one traversal. It travels through the untyped context pointer and so has
// to outlive the call.
struct Collected {
    std::vector<std::wstring> entries;
    std::size_t stopAfter = 0; // 0: never stop
};

// Answers 1 to go on and 0 to stop. The entry is stored before the test, so with stopAfter at 2
// the second entry is kept and then 0 is returned.
int32_t Collect(const wchar_t* entry, void* context)
{
    auto* c = static_cast<Collected*>(context);
    c->entries.emplace_back(entry);
    return c->stopAfter != 0 && c->entries.size() >= c->stopAfter ? 0 : 1;
}

TEST(PlatformLayer, TraverseStopsWhenACallbackSaysSo)
{
    TempFolder t;
    for (const char* name : {"a", "b", "c"}) {
        std::ofstream(t.path / name) << "x";
    }
    Collected all;
    EXPECT_EQ(npal_Directory_Traverse(t.Wide().c_str(), &all, Collect, nullptr, 1, 0), 1);
    // The vectors are compared in order, so the entries must arrive sorted by name and as full
    // paths.
    EXPECT_EQ(all.entries, (std::vector<std::wstring>{t.Wide("a"), t.Wide("b"), t.Wide("c")}));

    Collected two;
    two.stopAfter = 2;
    // A stop asked for by the callback is no error: the result is still 1, with two of the three
    // files seen.
    EXPECT_EQ(npal_Directory_Traverse(t.Wide().c_str(), &two, Collect, Collect, 1, 0), 1);
    EXPECT_EQ(two.entries.size(), 2u);

    // Shared by both refused calls; that it stays empty shows neither of them reached the
    // callback.
    Collected none;
    EXPECT_EQ(npal_Directory_Traverse(t.Wide().c_str(), &none, Collect, nullptr, 1, 7), 0) << "reserved must be 0";
    EXPECT_EQ(npal_Directory_Traverse(t.Wide("a").c_str(), &none, Collect, nullptr, 1, 0), 0) << "no directory";
    EXPECT_TRUE(none.entries.empty());
}

TEST(PlatformLayer, LibrariesLoadOnlyByFullPath)
{
    TempFolder t;
    fs::create_directories(t.path / "support");
    // A real library lies where the relative paths below point, so a null result comes from the
    // form of the path and not from a missing file.
    fs::copy_file(std::string(NF_TEST_SUPPORT_DIR) + "/libArchivon.so", t.path / "support/libArchivon.so");
    // The working directory belongs to the whole process. It is kept here and set back before the
    // temporary folder is removed.
    const fs::path previous = fs::current_path();
    fs::current_path(t.path);
    // Relative to the working directory, or by bare name along the search
    // path: both would let the working directory or the environment choose
    // the code that runs.
    EXPECT_EQ(npal_LoadLibraryW(L"support/Archivon"), nullptr);
    EXPECT_EQ(npal_LoadLibraryW(L"Archivon"), nullptr);
    EXPECT_EQ(npal_LoadLibraryW(L"./support/Archivon"), nullptr);
    EXPECT_EQ(npal_LoadLibraryW(nullptr), nullptr);
    fs::current_path(previous);

    EXPECT_EQ(npal_LoadLibraryW(t.Wide("support/Missing").c_str()), nullptr);
    // The name is given without prefix and suffix, yet it has to reach libArchivon.so.
    npal_Module module = npal_LoadLibraryW(t.Wide("support/Archivon").c_str());
    ASSERT_NE(module, nullptr);
    EXPECT_NE(npal_GetProcAddress(module, "PdfAConverterCreate"), nullptr);
    EXPECT_EQ(npal_GetProcAddress(module, "NoSuchEntry"), nullptr);
    EXPECT_EQ(npal_FreeLibrary(module), 1);
    EXPECT_EQ(npal_FreeLibrary(nullptr), 0);
}

TEST(PlatformLayer, SupportDirectoryIsBesideTheModule)
{
    // The unit tests carry the platform layer in their own program.
    wchar_t buffer[260] = {};
    ASSERT_NE(npal_Directory_GetSupportDirectory(buffer, 260), 0);
    // Links and dot parts are resolved first, so that the two texts can be compared unit by unit.
    const std::string expected = fs::weakly_canonical(NF_TEST_SUPPORT_DIR).string();
    EXPECT_EQ(std::wstring(buffer), std::wstring(expected.begin(), expected.end()));
    wchar_t small[8] = {};
    // Eight units cannot hold the path, and the call reports this with 0.
    EXPECT_EQ(npal_Directory_GetSupportDirectory(small, 8), 0);
}

TEST(PlatformLayer, FontListComesFromTheDataBaseOrTheFontDirectory)
{
    TempFolder t;
    fs::create_directories(t.path / "fonts/sub");
    for (const char* name : {"fonts/Serif.TTF", "fonts/sub/Mono.otf", "fonts/readme.txt"}) {
        std::ofstream(t.path / name) << "x";
    }
    npal_Directory_SetFontDirectory(t.Wide("fonts").c_str());
    // Static, because a lambda without captures can use a static local but not an ordinary one.
    static int progressCalls = 0;
    const FontsListProgressCallback progress = [](int32_t, int32_t, int32_t) { ++progressCalls; };

    npal_Path_SetFontsDataBaseFile(L"");
    // With an empty data base path the font directory is scanned, subfolders included. Serif.TTF
    // counts despite its upper-case extension, readme.txt does not, and progress is reported twice
    // for the two fonts.
    CFontsList scanned = CFontsListHelper::BuildAllAvailableFontsList(progress);
    ASSERT_EQ(scanned.size(), 2u);
    EXPECT_EQ(scanned[0].family, L"Serif");
    EXPECT_EQ(scanned[1].family, L"Mono");
    EXPECT_EQ(progressCalls, 2);
    EXPECT_TRUE(CFontsListHelper::IsFontListLoaded());
    EXPECT_FALSE(CFontsListHelper::IsUsingFontDataBase());

    // A header line comes first, then family, tab and path on each line. Both line endings are
    // accepted, the blank line is skipped, and the bytes C3 A9 are read as UTF-8.
    std::ofstream(t.path / "fonts.db") << "NorvaFontsDataBase 1\r\nSans\t/f/sans.ttf\r\n\r\nCaf\xC3\xA9\t/f/cafe.ttf\n";
    npal_Path_SetFontsDataBaseFile(t.Wide("fonts.db").c_str());
    CFontsList listed = CFontsListHelper::BuildAllAvailableFontsList(nullptr);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[1].family, L"Caf\u00e9");
    EXPECT_EQ(listed[1].path, L"/f/cafe.ttf");
    EXPECT_TRUE(CFontsListHelper::IsUsingFontDataBase());

    // One line without a tab makes the whole data base unusable, and the font directory is used
    // instead.
    std::ofstream(t.path / "broken.db") << "NorvaFontsDataBase 1\nno tab here\n";
    npal_Path_SetFontsDataBaseFile(t.Wide("broken.db").c_str());
    EXPECT_EQ(CFontsListHelper::BuildAllAvailableFontsList(nullptr).size(), 2u) << "the font directory's fonts";
    EXPECT_FALSE(CFontsListHelper::IsUsingFontDataBase());

    // A data base file that does not exist raises an error; there is no fallback as for a broken
    // one.
    npal_Path_SetFontsDataBaseFile(t.Wide("gone.db").c_str());
    EXPECT_THROW(CFontsListHelper::BuildAllAvailableFontsList(nullptr), std::runtime_error);

    // The font list and both paths are process-wide, so they are cleared for the tests that
    // follow.
    CFontsListHelper::ClearFontList();
    EXPECT_FALSE(CFontsListHelper::IsFontListLoaded());
    npal_Path_SetFontsDataBaseFile(L"");
    npal_Directory_SetFontDirectory(L"");
}

TEST(PlatformLayer, TerminateShutsDownTheDocumentModelCore)
{
    // Asking for the core first makes sure there is one to shut down.
    ASSERT_NE(GetAppCore(), nullptr);
    ASSERT_NE(GetAppCoreLoaded(), nullptr);
    NorvaFramework::Platform::Platform::Terminate();
    EXPECT_EQ(GetAppCoreLoaded(), nullptr);
    NorvaFramework::Platform::Platform::Terminate(); // nothing left to shut down
    EXPECT_EQ(GetAppCoreLoaded(), nullptr);
}

} // namespace
