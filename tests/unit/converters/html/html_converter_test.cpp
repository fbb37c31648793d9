// The HTML converter over a recording engine: the keys each run writes, in
// order, the navigation codes, exact mode, the output names, and where the
// page of each run ends up.
#include "converters/html/pdf_to_html_converter.h"
#include "foundation/exceptions.h"
#include "tests/common/file_bytes.h"
#include "tests/unit/converters/recording_engine.h"
#include "tests/unit/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace NorvaFramework;
using namespace NorvaFramework::Converters;

namespace {

namespace fs = std::filesystem;

// The HTML converter's own keys of a run, "converter.options." left out:
// the writes from the reset up to the office base's first key.
std::vector<std::wstring> HtmlKeys(const std::vector<std::wstring>& writes)
{
    std::vector<std::wstring> out;
    const std::wstring prefix = L"converter.options.";
    for (const std::wstring& write : writes) {
        // A key without the common prefix is kept whole, so an unexpected write still shows up in
        // the comparison.
        const std::wstring key = write.rfind(prefix, 0) == 0 ? write.substr(prefix.size()) : write;
        // The first key of the office base ends the list. If it is never written, as when a run
        // stops early, all the recorded writes are returned.
        if (key.rfind(L"page.auto.rotation=", 0) == 0) {
            break;
        }
        out.push_back(key);
    }
    return out;
}

// The order is part of the contract, and other tests address these keys by index: 2 is the header
// mode, 5 the image format, 9 the navigation. A key inserted in the middle shifts those indexes
// and the nine-key prefix that the refused-navigation test compares.
const std::vector<std::wstring> kFreshKeys = {L"target.format=5",
                                              L"reconstruction.mode=1",
                                              L"headers.and.footers=2",
                                              L"footnotes=2",
                                              L"html.image.export=0",
                                              L"html.image.format=0",
                                              L"html.image.width.limit=0",
                                              L"detect.lists=true",
                                              L"extracttables.detect.tiled.pages=true",
                                              L"html.compose.navigation=0",
                                              L"html.mode.exact=false"};

class HtmlConverterRun : public ::testing::Test {
protected:
    // Can be called repeatedly on one converter: the old sources are dropped so that one file
    // remains, and the engine's record is cleared just before the run so that the keys come from
    // that run alone.
    std::vector<std::wstring> KeysOf(PdfToHtmlConverter& converter)
    {
        converter.ClearSourceFiles();
        converter.AddSourceFile(m_folder.File("report.pdf"));
        m_engine.Clear();
        converter.Convert();
        return HtmlKeys(m_engine.OptionWrites());
    }
    fs::path Out()
    {
        const fs::path out = m_folder.path / "out";
        fs::create_directories(out);
        return out;
    }

    unit::ScratchFolder m_folder;
    unit::RecordingEngine m_engine;
};

TEST_F(HtmlConverterRun, AFreshConverterWritesItsKeysInOrder)
{
    PdfToHtmlConverter converter;
    EXPECT_EQ(converter.GetObjectType(), 11u);
    EXPECT_EQ(KeysOf(converter), kFreshKeys);
}

TEST_F(HtmlConverterRun, NavigationAndSplittingMakeOneCode)
{
    // Navigation values other than 1 and 2 give code 0 whatever the splitting, even 99. Navigation
    // 1 maps splitting 1 to 7 onto 1, 3, 5, 2, 4, 6, 7, and navigation 2 maps 1, 2, 4 onto 8, 10,
    // 9, so the code cannot be computed by a simple sum.
    const struct {
        int32_t navigation, splitting, code;
    } cases[] = {{0, 5, 0}, {3, 99, 0}, {-1, 2, 0}, {1, 1, 1}, {1, 2, 3},  {1, 3, 5}, {1, 4, 2},
                 {1, 5, 4}, {1, 6, 6},  {1, 7, 7},  {2, 1, 8}, {2, 2, 10}, {2, 4, 9}};
    for (const auto& c : cases) {
        PdfToHtmlConverter converter;
        converter.SetHtmlNavigation(c.navigation);
        converter.SetHtmlSplittingUsing(c.splitting);
        EXPECT_EQ(KeysOf(converter).at(9), L"html.compose.navigation=" + std::to_wstring(c.code))
            << c.navigation << "/" << c.splitting;
    }
    // Splitting 3 is valid with navigation 1, where it gives code 5, but refused with navigation
    // 2. The setters accept these pairs, and the error is raised during the run.
    for (const auto& [navigation, splitting] : {std::pair{1, 8}, std::pair{2, 3}, std::pair{2, 0}}) {
        PdfToHtmlConverter converter;
        converter.AddSourceFile(m_folder.File("report.pdf"));
        converter.SetHtmlNavigation(navigation);
        converter.SetHtmlSplittingUsing(splitting);
        m_engine.Clear();
        try {
            converter.Convert();
            FAIL() << "no exception";
        } catch (const invalid_operation& e) {
            EXPECT_STREQ(e.what(), "BadHtmlSplittingUsing");
        }
        // Keys 1 to 9 were written; no source was converted.
        EXPECT_EQ(HtmlKeys(m_engine.OptionWrites()),
                  std::vector<std::wstring>(kFreshKeys.begin(), kFreshKeys.begin() + 9));
        EXPECT_TRUE(m_engine.CallsOf("ConvertEx").empty());
    }
}

TEST_F(HtmlConverterRun, ExactModeOverridesWhatWasWrittenBefore)
{
    PdfToHtmlConverter converter;
    converter.SetExactMode(true);
    std::vector<std::wstring> exact = kFreshKeys;
    exact.back() = L"html.mode.exact=true";
    // Exact mode appends these after the normal keys, and four of them repeat a key written
    // earlier with a new value. For example, reconstruction.mode is written as 1 and then as 0, so
    // the tail has to come last to take effect. The run writes 11 + 8 = 19 keys.
    const std::vector<std::wstring> tail = {L"reconstruction.mode=0",
                                            L"expose.target.document.pagination=true",
                                            L"expose.source.document.pagination=true",
                                            L"detect.toc=true",
                                            L"markup.annotation.conversion.type=0",
                                            L"html.image.export=2",
                                            L"headers.and.footers=0",
                                            L"footnotes=0"};
    std::vector<std::wstring> expected = exact;
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(KeysOf(converter), expected);
    // Exact mode also changes the default extension, which is htm otherwise.
    EXPECT_EQ(converter.GetOutputFileExtension(), L"html");

    // Once the image export was chosen, even as the value it had, exact
    // mode leaves it alone.
    converter.SetImages(0);
    // The tail starts at index 11 and its sixth entry is html.image.export=2, so index 16 is
    // removed. The earlier html.image.export=0 then stands as the last word on that key.
    expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(exact.size()) + 5);
    EXPECT_EQ(KeysOf(converter), expected);
}

TEST_F(HtmlConverterRun, SettingsReachTheirKeys)
{
    PdfToHtmlConverter converter;
    // Mode 2 is written as it is, while 0 and the unknown 7 both fall back to 1.
    for (const auto& [mode, written] : {std::pair{0, 1}, std::pair{1, 1}, std::pair{2, 2}, std::pair{7, 1}}) {
        converter.SetHeaderAndFooterMode(mode);
        EXPECT_EQ(KeysOf(converter).at(2), L"headers.and.footers=" + std::to_wstring(written));
    }
    // The setter accepts 6 and -3, and the fallback to 0 happens when the key is written. The loop
    // ends on -3, which the check after it depends on.
    for (const auto& [type, written] :
         {std::pair{0, 0}, std::pair{2, 2}, std::pair{3, 3}, std::pair{5, 5}, std::pair{6, 0}, std::pair{-3, 0}}) {
        converter.SetImageType(type);
        EXPECT_EQ(KeysOf(converter).at(5), L"html.image.format=" + std::to_wstring(written));
    }
    for (const int32_t refused : {1, 4}) {
        EXPECT_THROW(converter.SetImageType(refused), invalid_operation);
        // The refused value is not stored. The getter returns the raw -3 from the loop above, not
        // the 0 that was written for it.
        EXPECT_EQ(converter.GetImageType(), -3);
    }
    converter.SetImages(1);
    converter.SetWidthLimit(640);
    converter.SetDetectLists(false);
    converter.SetDetectTiledPages(false);
    const std::vector<std::wstring> keys = KeysOf(converter);
    EXPECT_EQ(keys.at(4), L"html.image.export=1");
    EXPECT_EQ(keys.at(6), L"html.image.width.limit=640");
    EXPECT_EQ(keys.at(7), L"detect.lists=false");
    EXPECT_EQ(keys.at(8), L"extracttables.detect.tiled.pages=false");
}

TEST_F(HtmlConverterRun, AnOverrideNamesTheNextPageOnly)
{
    PdfToHtmlConverter converter;
    const fs::path out = Out();
    converter.SetOutputDirectory(out.wstring());
    // Needed because the default name first.htm is produced by two of the runs below, and the
    // second would otherwise be refused.
    converter.SetOverwriteMode(1);
    converter.AddSourceFile(m_folder.File("first.pdf"));
    EXPECT_EQ(converter.GetOutputFileExtension(), L"htm");
    converter.OverrideOutputFileName(L"report.xhtml");
    // The extension of the pending override is reported until a run uses it up, after which the
    // default returns.
    EXPECT_EQ(converter.GetOutputFileExtension(), L"xhtml");
    converter.Convert();
    EXPECT_EQ(converter.GetResults().at(0)->GetPaths(), StringsArray{(out / "report.xhtml").wstring()});
    EXPECT_EQ(converter.GetOutputFileExtension(), L"htm");
    converter.Convert();
    EXPECT_EQ(converter.GetResults().at(0)->GetPaths(), StringsArray{(out / "first.htm").wstring()});

    // A name without an extension gets the converter's default one.
    converter.OverrideOutputFileName(L"summary");
    converter.Convert();
    EXPECT_EQ(converter.GetResults().at(0)->GetPaths(), StringsArray{(out / "summary.htm").wstring()});

    // A file name only: nothing may land outside the output directory.
    for (const std::wstring name : {L"../escape.htm", L"sub/page.htm", L"..", L"."}) {
        EXPECT_THROW(converter.OverrideOutputFileName(name), invalid_operation);
    }
    // A refused override leaves none pending, so this run falls back to the source's name.
    converter.Convert();
    EXPECT_EQ(converter.GetResults().at(0)->GetPaths(), StringsArray{(out / "first.htm").wstring()});
    EXPECT_FALSE(fs::exists(m_folder.path / "escape.htm"));
}

TEST_F(HtmlConverterRun, AnExistingPageIsReplacedOnlyWithOverwriteModeOne)
{
    PdfToHtmlConverter converter;
    const fs::path out = Out();
    nf_test::WriteFileBytes(out / "report.htm", "theirs");
    converter.SetOutputDirectory(out.wstring());
    converter.AddSourceFile(m_folder.File("report.pdf"));
    for (const uint32_t mode : {0u, 2u}) {
        converter.SetOverwriteMode(mode);
        m_engine.Clear();
        EXPECT_THROW(converter.Convert(), invalid_operation);
        // The existing page is noticed before the engine is called, so a refused run costs no
        // conversion and leaves the old bytes untouched.
        EXPECT_TRUE(m_engine.CallsOf("ConvertEx").empty());
        EXPECT_EQ(nf_test::FileBytes(out / "report.htm"), "theirs");
    }
    converter.SetOverwriteMode(1);
    converter.Convert();
    EXPECT_EQ(converter.GetResults().at(0)->GetStatus(), 0);
    EXPECT_NE(nf_test::FileBytes(out / "report.htm"), "theirs");
    // The engine's work folder is gone once the page is in place.
    EXPECT_FALSE(fs::exists(fs::path(m_engine.CallsOf("ConvertEx").front().value).parent_path()));
}

TEST_F(HtmlConverterRun, WithoutOutputDirectoryThePageAndItsFolderGoWithTheResult)
{
    PdfToHtmlConverter converter;
    converter.AddSourceFile(m_folder.File("report.pdf"));
    converter.Convert();
    // This shared pointer keeps the result alive beside the converter's own list, and the page
    // lives as long as the result does. Both references have to go before the files may disappear.
    Converters::Plumbing::IConversionResultSmartPtr result = converter.GetResults().at(0);
    const fs::path page(result->GetPaths().at(0));
    EXPECT_EQ(page.filename(), "report.htm");
    ASSERT_TRUE(fs::exists(page));
    // The folder is taken from the path now, because the result that names it is about to be
    // released.
    const fs::path work = page.parent_path();
    converter.ClearSourceFiles();
    converter.GetResults().clear();
    result.reset();
    EXPECT_FALSE(fs::exists(page));
    EXPECT_FALSE(fs::exists(work));
}

TEST_F(HtmlConverterRun, AFailedRunLeavesNoWorkFolder)
{
    PdfToHtmlConverter converter;
    converter.AddSourceFile(m_folder.File("report.pdf"));
    // Status 3 is not one that leads to a repair, so a single conversion decides the run. The
    // failure is reported through the result and raises nothing.
    m_engine.fileStatuses = {3};
    converter.Convert();
    EXPECT_EQ(converter.GetResults().at(0)->GetStatus(), 3);
    EXPECT_TRUE(converter.GetResults().at(0)->GetPaths().empty());
    EXPECT_FALSE(fs::exists(fs::path(m_engine.CallsOf("ConvertEx").front().value).parent_path()));
}

// ConvertTo converts into the target's folder under the target's name and
// puts the converter's own settings back, also when the run fails.
TEST_F(HtmlConverterRun, ConvertToPlacesThePageAndRestoresTheSettings)
{
    PdfToHtmlConverter converter;
    converter.AddSourceFile(m_folder.File("report.pdf"));
    const fs::path elsewhere = m_folder.path / "elsewhere";
    fs::create_directories(elsewhere);
    // The directory and the overwrite mode are set to values that differ from what the call uses,
    // so a setting left behind by the call would show in the checks below.
    converter.SetOutputDirectory(elsewhere.wstring());
    converter.SetOverwriteMode(2);
    const fs::path out = Out();
    EXPECT_EQ(converter.ConvertTo((out / "page.html").wstring(), false), 0);
    EXPECT_TRUE(fs::exists(out / "page.html"));
    EXPECT_EQ(converter.GetOutputDirectory(), elsewhere.wstring());
    EXPECT_EQ(converter.GetOverwriteMode(), 2u);
    // The target's html extension was in force during the call alone and must not linger as an
    // override.
    EXPECT_EQ(converter.GetOutputFileExtension(), L"htm");

    // The target has no extension, so the page lands beside it under the default one, as
    // plain.htm.
    EXPECT_EQ(converter.ConvertTo((out / "plain").wstring(), false), 0);
    EXPECT_TRUE(fs::exists(out / "plain.htm"));

    // The page from the first call is in the way and overwriting is off, so the call raises. The
    // same settings are checked again because the exception leaves by a different path.
    EXPECT_THROW(converter.ConvertTo((out / "page.html").wstring(), false), invalid_operation);
    EXPECT_EQ(converter.GetOutputDirectory(), elsewhere.wstring());
    EXPECT_EQ(converter.GetOverwriteMode(), 2u);
    EXPECT_EQ(converter.GetOutputFileExtension(), L"htm");

    m_engine.fileStatuses = {3};
    // A failed conversion comes back as the file's status instead of an exception, and no page may
    // appear at the target even though overwriting was allowed.
    EXPECT_EQ(converter.ConvertTo((out / "failed.htm").wstring(), true), 3);
    EXPECT_FALSE(fs::exists(out / "failed.htm"));
    EXPECT_EQ(converter.GetOutputDirectory(), elsewhere.wstring());
}

} // namespace
