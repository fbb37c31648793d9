// The Platform facade of the real library: directories, files and paths,
// and the engines' settings.
#include "tests/abi/abi_support.h"
#include "tests/abi/document_api.h"
#include "tests/common/lone_surrogates.h"
#include "tests/common/temp_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace fe;
namespace fs = std::filesystem;

namespace {

// Tests the library's static platform exports for directories, files, paths and engine settings
// against the real file system. One library instance is loaded on first use and shared by the
// whole process, so settings outlive a test; the fixture switches the separator mode off again,
// and tests put several other settings back themselves. Small adapters convert between UTF-8
// strings and the UTF-16 texts of the exports, release returned buffers and listings, and turn
// integer answers into bool. Each test works in its own temporary folder and also checks the
// recorded reports, because many refusals are signalled by the return value alone.
Library& Lib()
{
    static Library lib(NF_LIBRARY);
    return lib;
}

// Exports taking texts and returning a new text buffer.
std::u16string Text(char16_t* (*get)())
{
    return Lib().TakeString(get());
}
// The overloads are told apart by the type of the export's function pointer, so a call passes the
// export and its arguments and the matching adapter is chosen at compile time.
std::u16string Text(char16_t* (*get)(const char16_t*), const char16_t* a)
{
    return Lib().TakeString(get(a));
}
std::u16string Text(char16_t* (*get)(const char16_t*, const char16_t*), const char16_t* a, const char16_t* b)
{
    return Lib().TakeString(get(a, b));
}
std::u16string Text(char16_t* (*get)(const char16_t*), const std::string& a)
{
    // The converted string is a temporary that lives until the call returns, so the pointer is
    // valid throughout it.
    return Text(get, U16(a).c_str());
}
bool Ask(uint32_t (*ask)(const char16_t*), const std::string& path)
{
    // Exports answer with a 32-bit integer; anything but zero counts as yes.
    return ask(U16(path).c_str()) != 0;
}
bool Ask(uint32_t (*ask)(const char16_t*, const char16_t*), const std::string& a, const std::string& b)
{
    return ask(U16(a).c_str(), U16(b).c_str()) != 0;
}
bool Ask(uint32_t (*ask)(const char16_t*, const char16_t*, uint32_t), const std::string& a, const std::string& b,
         bool flag)
{
    // The flag is widened from bool, so the export receives exactly 0 or 1.
    return ask(U16(a).c_str(), U16(b).c_str(), flag) != 0;
}
void Set(void (*set)(const char16_t*), const std::string& value)
{
    set(U16(value).c_str());
}

// A listing result. The library hands out its StringsArray, a
// std::vector<std::wstring> the front end owns; read and release it.
std::vector<std::string> Listing(void* (*list)(const char16_t*, uint32_t), const std::string& path, bool recursive)
{
    void* listed = list(U16(path).c_str(), recursive);
    EXPECT_NE(listed, nullptr);
    // The cast relies on test and library sharing the same standard library and vector layout; the
    // handle itself carries no type.
    auto* entries = static_cast<std::vector<std::wstring>*>(listed);
    std::vector<std::string> result;
    for (const std::wstring& entry : *entries) {
        result.push_back(Utf8(entry));
    }
    // Ownership came with the pointer, so the vector and its strings are released here, after the
    // UTF-8 copies are made.
    delete entries;
    return result;
}

// A path export of one or two texts, named for the trace.
struct PathExport {
    // The two constructors accept different function types, so the export's own signature decides
    // which pointer is set. The other stays null, and the path test uses that to pick the call.
    PathExport(const char* exportName, char16_t* (*get)(const char16_t*)) : name(exportName), one(get) {}
    PathExport(const char* exportName, char16_t* (*get)(const char16_t*, const char16_t*)) : name(exportName), two(get)
    {
    }
    const char* name;
    char16_t* (*one)(const char16_t*) = nullptr;
    char16_t* (*two)(const char16_t*, const char16_t*) = nullptr;
};
// Passes the export's name as text along with its address, so a failing table row names the
// function it called.
#define NF_PATH_EXPORT(name) PathExport(#name, NF_FN(Lib(), name))

std::string Contents(const std::string& path)
{
    // Binary mode keeps CR LF as written. A file that cannot be opened also reads as an empty
    // string, so an empty result alone does not prove that the file exists.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The support directory as the library reports it: links resolved.
const std::string kSupport = fs::weakly_canonical(NF_SUPPORT_DIR).string();

// Sets a mode held inside the shared library, not in the test. While it is on, backslashes in
// paths are read as forward slashes.
void Switch(bool on)
{
    NF_FN(Lib(), NorvaFramework_Platform_Platform_SupportPlatformIndependentPaths)(on ? 1 : 0);
}

class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Registers the callbacks and drops old reports before each test, so a final check for no
        // reports covers this test alone.
        Lib().RegisterAll();
        ClearReports();
    }
    // Runs after a failed ASSERT too; otherwise a test that stopped with the switch on would
    // change how later tests read backslashes.
    void TearDown() override { Switch(false); }
    std::string At(const std::string& name) const { return root + "/" + name; }

    // Must be declared before root, whose initializer reads the folder's path; members are
    // initialized in declaration order.
    nf_test::TempFolder scratch{"nf-platform"};
    std::string root = scratch.path.string();
};

TEST_F(PlatformTest, DirectoriesAreCreatedListedAndDeleted)
{
    // Creates both levels at once, as the parent folder does not exist yet either.
    EXPECT_TRUE(Ask(NF_FN(Lib(), NorvaFramework_Platform_Directory_CreateDirectory), At("a/b")));
    EXPECT_TRUE(Ask(NF_FN(Lib(), NorvaFramework_Platform_Directory_CreateDirectory), At("a/b"))) << "already there";
    EXPECT_TRUE(Ask(NF_FN(Lib(), NorvaFramework_Platform_Directory_Exists), At("a/b")));
    for (const char* file : {"a/one.txt", "a/b/two.txt", "z.txt", "caf\u00e9.txt"}) {
        ASSERT_TRUE(Ask(NF_FN(Lib(), NorvaFramework_Platform_File_WriteAllText), At(file), "x"));
    }
    // The link points at the root itself, so following it would list the same files again under a
    // longer path, and the recursive delete further down would reach z.txt.
    fs::create_symlink(root, At("a/b/loop")); // a cycle the walk must not follow

    using Entries = std::vector<std::string>;
    // Entries are full paths in sorted order, without folders unless asked for.
    EXPECT_EQ(Listing(NF_FN(Lib(), NorvaFramework_Platform_Directory_GetFiles), root, false),
              (Entries{At("caf\u00e9.txt"), At("z.txt")}));
    // The trailing slash must not show up as a double slash in the results. Sorting goes by the
    // whole path, so a/b/two.txt comes before a/one.txt.
    EXPECT_EQ(Listing(NF_FN(Lib(), NorvaFramework_Platform_Directory_GetFiles), root + "/", true),
              (Entries{At("a/b/two.txt"), At("a/one.txt"), At("caf\u00e9.txt"), At("z.txt")}));
    // The link counts as a folder and is listed, but nothing beneath it is.
    EXPECT_EQ(Listing(NF_FN(Lib(), NorvaFramework_Platform_Directory_GetFolders), root, true),
              (Entries{At("a"), At("a/b"), At("a/b/loop")}));
    EXPECT_EQ(Listing(NF_FN(Lib(), NorvaFramework_Platform_Directory_GetContents), root, false),
              (Entries{At("a"), At("caf\u00e9.txt"), At("z.txt")}));
    // Feeds the listed names back in, which also proves that the non-ASCII name survives the
    // conversion both ways.
    for (const std::string& file : Listing(NF_FN(Lib(), NorvaFramework_Platform_Directory_GetFiles), root, true)) {
        EXPECT_TRUE(Ask(NF_FN(Lib(), NorvaFramework_Platform_File_Exists), file)) << file;
    }
    // A missing folder, or a file in place of a folder, gives an empty list and no report.
    EXPECT_TRUE(Listing(NF_FN(Lib(), NorvaFramework_Platform_Directory_GetFiles), At("missing"), true).empty());
    EXPECT_TRUE(Listing(NF_FN(Lib(), NorvaFramework_Platform_Directory_GetContents), At("z.txt"), true).empty());

    EXPECT_FALSE(Ask(NF_FN(Lib(), NorvaFramework_Platform_Directory_Delete__SWIG_1), At("a"))) << "never recursive";
    // The long path cut to the length of At("a/b") is that folder's path, so this checks that the
    // refused delete left the subfolder in place.
    EXPECT_TRUE(
        Ask(NF_FN(Lib(), NorvaFramework_Platform_Directory_Exists), At("a/b/two.txt").substr(0, At("a/b").size())));
    EXPECT_FALSE(NF_FN(Lib(), NorvaFramework_Platform_Directory_Delete__SWIG_0)(U16(At("z.txt")).c_str(), 1))
        << "a file is no directory";
    // The same folder as in the refused call above, now with the recursive flag set.
    EXPECT_TRUE(NF_FN(Lib(), NorvaFramework_Platform_Directory_Delete__SWIG_0)(U16(At("a")).c_str(), 1));
    EXPECT_FALSE(Ask(NF_FN(Lib(), NorvaFramework_Platform_Directory_Exists), At("a")));
    EXPECT_TRUE(Ask(NF_FN(Lib(), NorvaFramework_Platform_File_Exists), At("z.txt"))) << "the link was not followed";

    // A null path is answered with no, and the check at the end shows that it raises no report.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Platform_Directory_Exists)(nullptr), 0u);
    EXPECT_EQ(Utf8(Text(NF_FN(Lib(), NorvaFramework_Platform_Directory_GetCurrentDirectory))),
              fs::current_path().string());
    EXPECT_TRUE(Reports().empty());
}

TEST_F(PlatformTest, FilesAreWrittenReadCopiedMovedAndDeleted)
{
    const std::string a = At("a.txt");
    const std::string b = At("b.txt");
    // Mixes CR LF, a two-byte character and one outside the BMP, so a newline translation or a
    // faulty UTF-16 to UTF-8 conversion would show.
    const char16_t* text = u"line 1\r\nZeile 2 \u00e9\U0001F600\n";
    auto write = NF_FN(Lib(), NorvaFramework_Platform_File_WriteAllText);
    ASSERT_TRUE(write(U16(a).c_str(), text));
    EXPECT_EQ(Text(NF_FN(Lib(), NorvaFramework_Platform_File_ReadAllText), a), text) << "bytes as they are, CR LF kept";
    // Reads the file without the library, since matching errors in its writer and reader could
    // cancel out in the check before.
    EXPECT_EQ(Contents(a), Utf8(text));
    ASSERT_TRUE(write(U16(a).c_str(), u"short"));
    EXPECT_EQ(Contents(a), "short") << "written anew, not appended";
    // A null text is no error: it creates an empty file, which the copy checks below use as their
    // target.
    ASSERT_TRUE(write(U16(b).c_str(), nullptr));
    EXPECT_EQ(Contents(b), "");
    // A missing file reads as an empty text, so a caller cannot tell it from an empty file by this
    // result.
    EXPECT_EQ(Text(NF_FN(Lib(), NorvaFramework_Platform_File_ReadAllText), At("missing.txt")), u"");
    EXPECT_FALSE(Ask(NF_FN(Lib(), NorvaFramework_Platform_File_Exists), root)) << "a directory is no file";

    EXPECT_FALSE(Ask(NF_FN(Lib(), NorvaFramework_Platform_File_Copy__SWIG_1), a, b)) << "never overwrites";
    EXPECT_EQ(Contents(b), "");
    EXPECT_TRUE(Ask(NF_FN(Lib(), NorvaFramework_Platform_File_Copy__SWIG_0), a, b, true));
    EXPECT_EQ(Contents(b), "short");
    // Even with overwriting allowed this is refused; opening the target for writing first would
    // have emptied the source.
    EXPECT_FALSE(Ask(NF_FN(Lib(), NorvaFramework_Platform_File_Copy__SWIG_0), a, a, true)) << "a copy onto itself";
    EXPECT_EQ(Contents(a), "short");
    EXPECT_TRUE(Ask(NF_FN(Lib(), NorvaFramework_Platform_File_Copy__SWIG_1), a, At("c.txt")));

    // Gives the target a content of its own, so the later "short" can only come from the move.
    ASSERT_TRUE(write(U16(b).c_str(), u"bee"));
    EXPECT_FALSE(Ask(NF_FN(Lib(), NorvaFramework_Platform_File_Move__SWIG_1), a, b)) << "never overwrites";
    // A refused move must leave the source where it was.
    EXPECT_TRUE(Ask(NF_FN(Lib(), NorvaFramework_Platform_File_Exists), a));
    EXPECT_TRUE(Ask(NF_FN(Lib(), NorvaFramework_Platform_File_Move__SWIG_0), a, b, true));
    EXPECT_FALSE(Ask(NF_FN(Lib(), NorvaFramework_Platform_File_Exists), a));
    EXPECT_EQ(Contents(b), "short");
    // The source went with the previous move, and permission to overwrite does not help.
    EXPECT_FALSE(Ask(NF_FN(Lib(), NorvaFramework_Platform_File_Move__SWIG_0), a, b, true)) << "no source";
    EXPECT_TRUE(Ask(NF_FN(Lib(), NorvaFramework_Platform_File_Move__SWIG_1), b, At("d.txt")));

    EXPECT_TRUE(Ask(NF_FN(Lib(), NorvaFramework_Platform_File_Delete), At("d.txt")));
    EXPECT_FALSE(Ask(NF_FN(Lib(), NorvaFramework_Platform_File_Exists), At("d.txt")));
    // The second delete finds nothing and says so.
    EXPECT_FALSE(Ask(NF_FN(Lib(), NorvaFramework_Platform_File_Delete), At("d.txt")));
    EXPECT_FALSE(Ask(NF_FN(Lib(), NorvaFramework_Platform_File_Delete), root)) << "a directory is no file";
    // None of the refusals above raises a report; the return value is the one sign of failure.
    EXPECT_TRUE(Reports().empty());
}

// Inside, a lone surrogate keeps its unit; the file system takes UTF-8, which
// cannot hold one: such a path is refused, never turned into a file whose
// name has U+FFFD in its place.
TEST_F(PlatformTest, PathsWithALoneSurrogateAreRefused)
{
    auto write = NF_FN(Lib(), NorvaFramework_Platform_File_WriteAllText);
    auto exists = NF_FN(Lib(), NorvaFramework_Platform_File_Exists);
    // Each case supplies UTF-16 units to place inside a file name and says whether they have a
    // UTF-8 form.
    for (const nf_test::SurrogateCase& c : nf_test::kSurrogateCases) {
        const std::u16string path = U16(root + "/n") + c.units + u".txt";
        ClearReports();
        EXPECT_EQ(write(path.c_str(), u"x"), c.hasUtf8 ? 1u : 0u) << c.what;
        if (c.hasUtf8) {
            // An accepted path must work for both calls: written without a report, then found
            // under the same name.
            EXPECT_TRUE(Reports().empty()) << c.what;
            EXPECT_EQ(exists(path.c_str()), 1u) << c.what;
            continue;
        }
        // Taken between the two calls so that each has to raise its own report; reading a path
        // refuses it just as writing does.
        EXPECT_EQ(TakeReport("InvalidCharacterInPath"), "invalid") << c.what;
        EXPECT_EQ(exists(path.c_str()), 0u) << c.what;
        EXPECT_EQ(TakeReport("InvalidCharacterInPath"), "invalid") << c.what;
    }
    // Looks at the disk itself: one file exists, named with U+1D11E, the character that the pair
    // D834 DD1E forms. A replacement name from a refused case would appear here as an extra entry.
    EXPECT_EQ(Listing(NF_FN(Lib(), NorvaFramework_Platform_Directory_GetFiles), root, false),
              std::vector<std::string>{root + "/n\U0001D11E.txt"});
}

TEST_F(PlatformTest, PathsAreSplitAndCombined)
{
    // One table row: the export with its arguments, the switch state to call it under and the
    // expected text.
    struct Case {
        bool on; // the separator switch
        PathExport path;
        const char16_t* first;
        const char16_t* second; // null for exports of one argument
        const char16_t* expected;
    };
    // Several inputs appear under both switch states. Off, a backslash is an ordinary character,
    // so C:\reports\a.pdf has no directory part; on, it separates and the result comes back with
    // forward slashes. RemoveBackslash drops a single trailing separator: /a// becomes /a/ and /
    // becomes empty. An extension keeps its leading dot and its case, and is cut at the last dot,
    // so a.b.pdf leaves a.b.
    const Case cases[] = {
        {false, NF_PATH_EXPORT(NorvaFramework_Platform_Path_GetDirectoryName), u"/docs/sub/a.pdf", nullptr,
         u"/docs/sub"},
        {false, NF_PATH_EXPORT(NorvaFramework_Platform_Path_GetFullPath), u"/a/b/../c/./d.pdf", nullptr, u"/a/c/d.pdf"},
        {false, NF_PATH_EXPORT(NorvaFramework_Platform_Path_GetFileName), u"/docs/a.b.pdf", nullptr, u"a.b.pdf"},
        {false, NF_PATH_EXPORT(NorvaFramework_Platform_Path_GetFileNameWithoutExtension), u"/docs/a.b.pdf", nullptr,
         u"a.b"},
        {false, NF_PATH_EXPORT(NorvaFramework_Platform_Path_GetExtension), u"/docs/a.b.PDF", nullptr, u".PDF"},
        {false, NF_PATH_EXPORT(NorvaFramework_Platform_Path_GetFileName), nullptr, nullptr, u""},
        {false, NF_PATH_EXPORT(NorvaFramework_Platform_Path_ChangeExtension), u"/docs/a.pdf", u".docx",
         u"/docs/a.docx"},
        {false, NF_PATH_EXPORT(NorvaFramework_Platform_Path_Combine), u"/docs", u"a.pdf", u"/docs/a.pdf"},
        {false, NF_PATH_EXPORT(NorvaFramework_Platform_Path_ChangeFileName), u"/reports/a.pdf", u"b.docx",
         u"/reports/b.docx"},
        {false, NF_PATH_EXPORT(NorvaFramework_Platform_Path_RemoveBackslash), u"/a/", nullptr, u"/a"},
        {false, NF_PATH_EXPORT(NorvaFramework_Platform_Path_RemoveBackslash), u"/a//", nullptr, u"/a/"},
        {false, NF_PATH_EXPORT(NorvaFramework_Platform_Path_RemoveBackslash), u"/", nullptr, u""},
        {false, NF_PATH_EXPORT(NorvaFramework_Platform_Path_RemoveBackslash), u"", nullptr, u""},
        {false, NF_PATH_EXPORT(NorvaFramework_Platform_Path_RemoveBackslash), u"C:\\a\\", nullptr, u"C:\\a\\"},
        {false, NF_PATH_EXPORT(NorvaFramework_Platform_Path_GetDirectoryName), u"C:\\reports\\a.pdf", nullptr, u""},
        {true, NF_PATH_EXPORT(NorvaFramework_Platform_Path_RemoveBackslash), u"C:\\a\\", nullptr, u"C:/a"},
        {true, NF_PATH_EXPORT(NorvaFramework_Platform_Path_GetDirectoryName), u"C:\\reports\\a.pdf", nullptr,
         u"C:/reports"},
        {true, NF_PATH_EXPORT(NorvaFramework_Platform_Path_GetFileName), u"C:\\reports\\a.pdf", nullptr, u"a.pdf"},
        {true, NF_PATH_EXPORT(NorvaFramework_Platform_Path_ChangeFileName), u"C:\\reports\\a.pdf", u"b.docx",
         u"C:/reports/b.docx"},
        {true, NF_PATH_EXPORT(NorvaFramework_Platform_Path_Combine), u"\\docs\\", u"sub\\a.pdf", u"/docs/sub/a.pdf"},
        // the extension is passed on as it was given
        {true, NF_PATH_EXPORT(NorvaFramework_Platform_Path_ChangeExtension), u"\\docs\\a.pdf", u".x\\y",
         u"/docs/a.x\\y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path.name) + " " + Utf8(U16(c.first)) + (c.on ? " (switch on)" : ""));
        // Set for each row, because the state lasts in the library and the rows need both values.
        Switch(c.on);
        // A null second pointer marks an export of one argument, for which the row's second text
        // is ignored.
        const std::u16string result =
            c.path.two == nullptr ? Text(c.path.one, c.first) : Text(c.path.two, c.first, c.second);
        EXPECT_EQ(result, c.expected);
    }
    // Turned on explicitly instead of relying on the last row, so reordering the table cannot
    // change this check.
    Switch(true);
    // Changing a file name must equal combining the directory part with the new name, here with a
    // path that needs its separators converted.
    EXPECT_EQ(Text(NF_FN(Lib(), NorvaFramework_Platform_Path_ChangeFileName), u"C:\\reports\\a.pdf", u"b.docx"),
              Text(NF_FN(Lib(), NorvaFramework_Platform_Path_Combine),
                   Text(NF_FN(Lib(), NorvaFramework_Platform_Path_GetDirectoryName), u"C:\\reports\\a.pdf").c_str(),
                   u"b.docx"));
    // The same text is asked under both states: rooted while a backslash separates, relative once
    // it does not.
    EXPECT_TRUE(Ask(NF_FN(Lib(), NorvaFramework_Platform_Path_IsRooted), "\\abs"));
    Switch(false);
    EXPECT_FALSE(Ask(NF_FN(Lib(), NorvaFramework_Platform_Path_IsRooted), "\\abs"));
    EXPECT_TRUE(Ask(NF_FN(Lib(), NorvaFramework_Platform_Path_IsRooted), "/abs"));
    EXPECT_FALSE(Ask(NF_FN(Lib(), NorvaFramework_Platform_Path_IsRooted), "rel/a"));
    // The link /proc/self/exe is the system's own answer, which ties this check to Linux.
    EXPECT_EQ(Utf8(Text(NF_FN(Lib(), NorvaFramework_Platform_Path_GetExecutablePath))),
              fs::read_symlink("/proc/self/exe").string());
    EXPECT_TRUE(Reports().empty());
}

TEST_F(PlatformTest, PathTextsHold259Units)
{
    // 259 units and the terminator fit the buffer; one more does not. A
    // character outside the BMP counts two units.
    const std::u16string fits = u"/" + std::u16string(256, u'x') + u"\U0001F600";
    // Counts 1 for the slash, 256 for the letters and 2 for the surrogate pair. It is fatal
    // because the limits below mean nothing if this sum is off.
    ASSERT_EQ(fits.size(), 259u);
    EXPECT_EQ(Text(NF_FN(Lib(), NorvaFramework_Platform_Path_GetFileName), fits.c_str()), fits.substr(1));
    const std::u16string tooLong = fits + u"y";
    // At 260 units the result is empty, not a shortened name.
    EXPECT_EQ(Text(NF_FN(Lib(), NorvaFramework_Platform_Path_GetFileName), tooLong.c_str()), u"");
    EXPECT_EQ(Text(NF_FN(Lib(), NorvaFramework_Platform_Path_GetExtension), tooLong.c_str()), u"");
    // The limit applies to the combined path: 4 for /dir, 1 for the added separator and 254
    // letters make 259. One letter more makes 260 and gives an empty text, although both parts are
    // short.
    EXPECT_EQ(Text(NF_FN(Lib(), NorvaFramework_Platform_Path_Combine), u"/dir", std::u16string(254, u'n').c_str()),
              u"/dir/" + std::u16string(254, u'n'));
    EXPECT_EQ(Text(NF_FN(Lib(), NorvaFramework_Platform_Path_Combine), u"/dir", std::u16string(255, u'n').c_str()),
              u"");
    // Going over the length is not reported; the empty text is the sole sign.
    EXPECT_TRUE(Reports().empty());
}

TEST_F(PlatformTest, EngineDirectoriesAreSetAndRead)
{
    EXPECT_EQ(Utf8(Text(NF_FN(Lib(), NorvaFramework_Platform_Platform_GetSupportDirectory))), kSupport);
    // The value depends on the machine, so the check asks for an existing directory and not for a
    // fixed path.
    const std::u16string temp = Text(NF_FN(Lib(), NorvaFramework_Platform_Platform_GetTempDirectory));
    EXPECT_TRUE(fs::is_directory(Utf8(temp))) << Utf8(temp);

    // The test has not created this folder, and the setting is still accepted, unlike the CMap
    // directory below, which has to exist.
    Set(NF_FN(Lib(), NorvaFramework_Platform_Platform_SetAppDataDirectory), At("data"));
    EXPECT_EQ(Utf8(Text(NF_FN(Lib(), NorvaFramework_Platform_Platform_GetAppDataDirectory))), At("data"));
    // An empty text brings back the default, which is built from the home directory.
    Set(NF_FN(Lib(), NorvaFramework_Platform_Platform_SetAppDataDirectory), "");
    // The default is checked only when HOME holds an absolute path, since otherwise there is no
    // known folder to expect.
    if (const char* home = getenv("HOME"); home != nullptr && home[0] == '/') {
        EXPECT_TRUE(
            Utf8(Text(NF_FN(Lib(), NorvaFramework_Platform_Platform_GetAppDataDirectory))).ends_with("/Quillmark"));
    }

    // The switch has to be on before the setters run for the backslashes in their paths to be
    // converted.
    Switch(true);
    Set(NF_FN(Lib(), NorvaFramework_Platform_Platform_SetFontDirectory), "C:\\fonts");
    EXPECT_EQ(Text(NF_FN(Lib(), NorvaFramework_Platform_Platform_GetFontDirectory)), u"C:/fonts");
    Set(NF_FN(Lib(), NorvaFramework_Platform_Platform_SetColorProfileDirectory), "\\icc");
    EXPECT_EQ(Text(NF_FN(Lib(), NorvaFramework_Platform_Platform_GetColorProfileDirectory)), u"/icc");
    Switch(false);

    EXPECT_EQ(Utf8(Text(NF_FN(Lib(), NorvaFramework_Platform_Platform_GetCMapDirectory))), kSupport + "/CMap");
    // The scratch folder serves as a directory that surely exists, and it becomes the value that
    // must survive the refused setting next.
    Set(NF_FN(Lib(), NorvaFramework_Platform_Platform_SetCMapDirectory), root);
    EXPECT_EQ(Utf8(Text(NF_FN(Lib(), NorvaFramework_Platform_Platform_GetCMapDirectory))), root);
    Set(NF_FN(Lib(), NorvaFramework_Platform_Platform_SetCMapDirectory), At("missing"));
    Report r = Single();
    EXPECT_EQ(r.slot, "invalid");
    EXPECT_EQ(r.message, "DirectoryNotFound");
    EXPECT_EQ(Utf8(Text(NF_FN(Lib(), NorvaFramework_Platform_Platform_GetCMapDirectory))), root) << "left unchanged";

    // An empty setting restores the platform layer's default.
    for (auto* restore : {NF_FN(Lib(), NorvaFramework_Platform_Platform_SetFontDirectory),
                          NF_FN(Lib(), NorvaFramework_Platform_Platform_SetColorProfileDirectory)}) {
        restore(nullptr);
    }
    // These defaults show that the null calls removed the converted paths set earlier in this
    // test.
    EXPECT_EQ(Text(NF_FN(Lib(), NorvaFramework_Platform_Platform_GetFontDirectory)), u"/usr/share/fonts");
    EXPECT_EQ(Utf8(Text(NF_FN(Lib(), NorvaFramework_Platform_Platform_GetColorProfileDirectory))),
              kSupport + "/ColorProfiles");
}

TEST_F(PlatformTest, FontsDataBaseIsValidatedBeforeItIsUsed)
{
    // Without a usable database the font list comes from the font
    // directory: keep that one small.
    Set(NF_FN(Lib(), NorvaFramework_Platform_Platform_SetFontDirectory), root);
    // Both lambdas go through the exports each time, so a comparison sees the library's stored
    // value and not a local copy.
    const auto get = [] { return Utf8(Text(NF_FN(Lib(), NorvaFramework_Platform_Platform_GetFontsDataBaseFile))); };
    const auto set = [](const std::string& path) {
        Set(NF_FN(Lib(), NorvaFramework_Platform_Platform_SetFontsDataBaseFile), path);
    };
    const std::string good = At("Fonts.db");
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the library reads it.
    std::ofstream(good) << "NorvaFontsDataBase 1\nSerif\t/fonts/serif.ttf\n";

    set(good);
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ(get(), good);

    // Removing the file shows whether setting the same path again reads it: a second look would
    // find it missing and report it.
    fs::remove(good);
    set(good);
    EXPECT_TRUE(Reports().empty()) << "the database already set changes nothing, even when gone";
    EXPECT_EQ(get(), good);

    // The first path differs from the stored one in letter case alone, so it must not pass as the
    // database already set. The second has a different name altogether.
    for (const std::string& missing : {At("FONTS.DB"), At("none.db")}) {
        ClearReports();
        set(missing);
        Report r = Single();
        EXPECT_EQ(r.slot, "notfound");
        EXPECT_EQ(Utf8(r.path), missing);
        // A path that does not exist is refused and the former setting stays, in contrast to the
        // unreadable database below.
        EXPECT_EQ(get(), good);
    }

    ClearReports();
    const std::string bad = At("bad.db");
    // The file exists but lacks the header line that the good one starts with, so it passes the
    // check for existence and fails on its content.
    std::ofstream(bad) << "no database\n";
    set(bad);
    Report r = Single();
    EXPECT_EQ(r.slot, "invalid");
    EXPECT_EQ(r.message, "InvalidFontsDataBase");
    EXPECT_EQ(get(), bad) << "the path stays stored";

    // Clears the report about the bad file, so the next check speaks for the empty setting alone.
    ClearReports();
    set("");
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ(get(), "");
    // The font directory still names the scratch folder, which belongs to this test; null puts the
    // default back for the tests after it.
    NF_FN(Lib(), NorvaFramework_Platform_Platform_SetFontDirectory)(nullptr);
}

TEST_F(PlatformTest, ConversionLogAndWarningLevel)
{
    const std::string log = At("engine.log");
    // The file does not exist yet; writing the first line creates it.
    Set(NF_FN(Lib(), NorvaFramework_Platform_Platform_SetLogFilename), log);
    EXPECT_EQ(Utf8(Text(NF_FN(Lib(), NorvaFramework_Platform_Platform_GetLogFilename))), log);
    Set(NF_FN(Lib(), NorvaFramework_Platform_Platform_WriteToLog), "first");
    Set(NF_FN(Lib(), NorvaFramework_Platform_Platform_WriteToLog), "zweite \u00e9 C:\\kept");
    // Each write adds its text and a line feed after what is there. The backslashes in the second
    // text stay, as it is a message and not a path.
    EXPECT_EQ(Contents(log), "first\nzweite \u00e9 C:\\kept\n");

    // The engine cuts a name that does not fit and reports a failure: nothing comes back.
    Set(NF_FN(Lib(), NorvaFramework_Platform_Platform_SetLogFilename), "/" + std::string(300, 'l'));
    // The name is 301 characters long with its slash. Reading it back gives an empty text, not the
    // part that fitted.
    EXPECT_EQ(Text(NF_FN(Lib(), NorvaFramework_Platform_Platform_GetLogFilename)), u"");
    // Clears the overlong name, so the next write happens with no log file set; it must simply do
    // nothing and raise no report.
    Set(NF_FN(Lib(), NorvaFramework_Platform_Platform_SetLogFilename), "");
    Set(NF_FN(Lib(), NorvaFramework_Platform_Platform_WriteToLog), "nowhere");
    EXPECT_EQ(Text(NF_FN(Lib(), NorvaFramework_Platform_Platform_GetLogFilename)), u"");

    auto setLevel = NF_FN(Lib(), NorvaFramework_Platform_Platform_SetWarningLevel);
    auto getLevel = NF_FN(Lib(), NorvaFramework_Platform_Platform_GetWarningLevel);
    // The setter answers 1 when it accepts a level and 0 when it refuses.
    EXPECT_EQ(setLevel(2), 1u);
    EXPECT_EQ(getLevel(), 2);
    EXPECT_EQ(setLevel(9), 0u);
    EXPECT_EQ(setLevel(-1), 0u);
    // Neither refused value, one too high and one negative, may have replaced the level set
    // before.
    EXPECT_EQ(getLevel(), 2);
    // Does not leave 2 behind in the shared library for the tests that follow.
    EXPECT_EQ(setLevel(1), 1u);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(PlatformTest, VersionTexts)
{
    const std::string version = Utf8(Text(NF_FN(Lib(), NorvaFramework_Platform_Platform_GetVersion)));
    const std::string full = Utf8(Text(NF_FN(Lib(), NorvaFramework_Platform_Platform_GetFullVersion)));
    const std::string build = Utf8(Text(NF_FN(Lib(), NorvaFramework_Platform_Platform_GetBuild)));
    EXPECT_EQ(version, "1.0");
    // The full version is version, build and a final zero joined by dots: 1.0, 0 and 0 give
    // 1.0.0.0.
    EXPECT_EQ(full, version + "." + build + ".0");
    EXPECT_EQ(build, "0");
}

TEST_F(PlatformTest, StaticClassesFreeNothingThroughDelete)
{
    int onStack = 0;
    // Null, an address that cannot be valid and a local variable: freeing or reading through the
    // latter two would most likely crash, so the delete exports must ignore their argument.
    void* pointers[] = {nullptr, reinterpret_cast<void*>(0x1), &onStack};
    // The four exports share one function type, which is what lets the loop deduce a single
    // pointer type from the list.
    for (auto* del :
         {NF_FN(Lib(), delete_NorvaFramework_Platform_Directory), NF_FN(Lib(), delete_NorvaFramework_Platform_File),
          NF_FN(Lib(), delete_NorvaFramework_Platform_Path), NF_FN(Lib(), delete_NorvaFramework_Platform_Platform)}) {
        for (void* p : pointers) {
            del(p);
        }
    }
    EXPECT_TRUE(Reports().empty());
}

TEST_F(PlatformTest, TerminateWithoutLoadedEnginesFreesNothing)
{
    // Called twice on purpose, since the second call finds nothing left to end and must be just as
    // quiet as the first.
    NF_FN(Lib(), NorvaFramework_Platform_Platform_Terminate)();
    NF_FN(Lib(), NorvaFramework_Platform_Platform_Terminate)();
    EXPECT_TRUE(Reports().empty());
}

} // namespace

#undef NF_PATH_EXPORT
