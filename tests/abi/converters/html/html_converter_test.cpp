// The HTML converter through its exports, on real files: pages and their
// companion folders placed in an output directory or owned by the result,
// ConvertTo under the target's name, and a split page whose folder the front
// end renames and rebases.
#include "converters/directors/exports/converter_directors_exports.h"
#include "converters/html/exports/html_exports.h"
#include "tests/abi/converters/converter_api.h"
#include "tests/abi/document_api.h"
#include "tests/abi/private_temporary_folder.h"
#include "tests/common/file_bytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace fe;

namespace {

namespace fs = std::filesystem;

// Drives the HTML converter through the library's exported functions and compares what lands on
// disk with what the results report. Each test gets a new converter held by two handles: m_html
// for the converter's own exports, and m_base, its upcast, for the exports shared by converters. A
// test typically adds a source, sets an output directory, converts, and reads the produced paths
// through FrontResult. DropConverter releases both handles early where a test needs to see what
// outlives the converter; TearDown calls it again for the rest.
class HtmlConverter : public PrivateTemporaryFolderTest {
protected:
    void SetUp() override
    {
        PrivateTemporaryFolderTest::SetUp();
        m_html = NF_FN(Lib(), new_NorvaFramework_Converters_PdfToHtmlConverter)();
        m_base = NF_FN(Lib(), NorvaFramework_Converters_PdfToHtmlConverter_SWIGSmartPtrUpcast)(m_html);
    }
    void TearDown() override
    {
        DropConverter();
        PrivateTemporaryFolderTest::TearDown();
    }
    // Releases the upcast handle, then the converter's own. m_html is the sole guard: it becomes
    // null, so the call from TearDown does nothing after a test has dropped the converter itself.
    // m_base keeps its old value and must not be used after a drop.
    void DropConverter()
    {
        if (m_html != nullptr) {
            NF_FN(Lib(), delete_NorvaFramework_Converters_Converter)(m_base);
            NF_FN(Lib(), delete_NorvaFramework_Converters_PdfToHtmlConverter)(m_html);
            m_html = nullptr;
        }
    }
    void Add(const std::string& path) const
    {
        NF_FN(Lib(), NorvaFramework_Converters_PdfToHtmlConverter_AddSourceFile__SWIG_0)(m_html, U16(path).c_str());
    }
    void Convert() const { NF_FN(Lib(), NorvaFramework_Converters_PdfToHtmlConverter_Convert__SWIG_0)(m_html); }
    // Asking twice for one name is harmless, as create_directories accepts a folder that is
    // already there.
    fs::path Out(const std::string& name = "out") const
    {
        const fs::path out = m_scratch.Path() / name;
        fs::create_directories(out);
        return out;
    }
    // Text streamed behind the checks for an empty report list: the first message, or an empty
    // string so that element 0 is not read from an empty list.
    std::string NoReports() const { return Reports().empty() ? "" : Reports()[0].message; }

    void* m_html = nullptr;
    void* m_base = nullptr;
};

TEST_F(HtmlConverter, ThePageAndItsImagesArriveInTheOutputDirectory)
{
    const fs::path out = Out();
    Add(DataFile("reflow/images.pdf"));
    NF_FN(Lib(), NorvaFramework_Converters_Converter_SetOutputDirectory)(m_base, U16(out.string()).c_str());
    Convert();
    EXPECT_TRUE(Reports().empty()) << NoReports();
    ASSERT_EQ(ResultCount(Lib(), m_base), 1u);
    {
        FrontResult result(Lib(), m_base, 0);
        ASSERT_EQ(result.Status(), 0);
        // The list holds the page alone; its companion folder images_files is not reported and is
        // checked on disk below.
        EXPECT_EQ(result.Paths(), std::vector<std::string>{(out / "images.htm").string()});
    }
    const std::string page = nf_test::FileBytes(out / "images.htm");
    EXPECT_NE(page.find("<html"), std::string::npos);
    ASSERT_TRUE(fs::is_directory(out / "images_files"));
    EXPECT_FALSE(fs::is_empty(out / "images_files"));
    EXPECT_NE(page.find("images_files/"), std::string::npos);
    // Result and converter are both gone after this, so the page that remains shows that files in
    // an output directory do not depend on either.
    DropConverter();
    EXPECT_TRUE(fs::exists(out / "images.htm"));
    EXPECT_TRUE(TemporaryFolderEmpty());
}

TEST_F(HtmlConverter, WithoutOutputDirectoryThePageGoesWithItsResult)
{
    Add(DataFile("reflow/images.pdf"));
    Convert();
    std::string produced;
    {
        FrontResult result(Lib(), m_base, 0);
        ASSERT_EQ(result.Status(), 0);
        ASSERT_EQ(result.Paths().size(), 1u);
        produced = result.Paths()[0];
        EXPECT_EQ(fs::path(produced).filename(), "images.htm");
        EXPECT_TRUE(fs::is_directory(fs::path(produced).parent_path() / "images_files"));
        // The converter goes while the result is still in scope, and the page must survive that:
        // the result alone keeps the temporary files. They vanish when the block ends and the
        // result is released, which is why the path is copied to produced first.
        DropConverter();
        EXPECT_TRUE(fs::exists(produced));
    }
    EXPECT_FALSE(fs::exists(produced));
    EXPECT_TRUE(TemporaryFolderEmpty());
}

TEST_F(HtmlConverter, ConvertToNamesThePageAfterTheTarget)
{
    Add(DataFile("reflow/images.pdf"));
    const fs::path out = Out();
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_PdfToHtmlConverter_ConvertTo)(
                  m_html, U16((out / "page.html").string()).c_str(), 0),
              0);
    EXPECT_TRUE(Reports().empty()) << NoReports();
    // The target decides both names: page.html keeps its .html although the converter's own
    // extension, asked for below, is htm, and the folder takes the stem, page_files.
    EXPECT_TRUE(fs::exists(out / "page.html"));
    EXPECT_TRUE(fs::is_directory(out / "page_files"));
    // Present already and no overwrite: refused, the page left as it was.
    const std::string before = nf_test::FileBytes(out / "page.html");
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_PdfToHtmlConverter_ConvertTo)(
                  m_html, U16((out / "page.html").string()).c_str(), 0),
              0);
    // The refused call still returned 0, so the refusal is visible in the report and not in the
    // return value.
    const Report r = Single();
    EXPECT_EQ(r.slot, "invalid");
    EXPECT_EQ(r.message, "FileAlreadyExists");
    EXPECT_EQ(nf_test::FileBytes(out / "page.html"), before);
    EXPECT_EQ(Utf8(Lib().TakeString(
                  NF_FN(Lib(), NorvaFramework_Converters_PdfToHtmlConverter_GetOutputFileExtension)(m_html))),
              "htm");
    DropConverter();
    EXPECT_TRUE(TemporaryFolderEmpty());

    // This overload takes source and target paths and no handle, so it can run after the converter
    // has been dropped.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_PdfToHtmlConverter_Convert__SWIG_2)(
                  U16(DataFile("reflow/images.pdf")).c_str(), U16((out / "again.htm").string()).c_str(), 1),
              0);
    EXPECT_TRUE(fs::exists(out / "again.htm"));
}

// A page split at its source pages: the front end renames the page and its
// folder, and RebaseHtml makes the links follow.
TEST_F(HtmlConverter, ASplitPageFollowsItsRenamedFolder)
{
    const fs::path out = Out();
    Add(DataFile("reflow/long.pdf"));
    NF_FN(Lib(), NorvaFramework_Converters_Converter_SetOutputDirectory)(m_base, U16(out.string()).c_str());
    // The test relies on this value to get long.htm with a folder named long beside it, whose .htm
    // entries are the split pages.
    NF_FN(Lib(), NorvaFramework_Converters_PdfToHtmlConverter_HtmlNavigation_set)(m_html, 1);
    Convert();
    EXPECT_TRUE(Reports().empty()) << NoReports();
    ASSERT_TRUE(fs::is_directory(out / "long"));
    // The opening quote is part of the search, so a link value that starts with long/ counts,
    // while the same letters further inside a path do not.
    EXPECT_NE(nf_test::FileBytes(out / "long.htm").find("\"long/"), std::string::npos);

    // Page and folder are moved first: RebaseHtml is given the page's new path and two bare folder
    // names, and it edits links without renaming anything itself.
    fs::rename(out / "long.htm", out / "summary.htm");
    fs::rename(out / "long", out / "summary");
    NF_FN(Lib(), NorvaFramework_Converters_PdfToHtmlConverter_RebaseHtml)
    (U16((out / "summary.htm").string()).c_str(), u"long", u"summary");
    EXPECT_TRUE(Reports().empty()) << NoReports();
    const std::string page = nf_test::FileBytes(out / "summary.htm");
    EXPECT_EQ(page.find("\"long/"), std::string::npos);
    EXPECT_NE(page.find("\"summary/"), std::string::npos);
    // The split pages link back to the main page one level up, so ../long.htm must have become
    // ../summary.htm in each of them; entries without the .htm extension are skipped.
    for (const auto& entry : fs::directory_iterator(out / "summary")) {
        if (entry.path().extension() == ".htm") {
            const std::string split = nf_test::FileBytes(entry.path());
            EXPECT_EQ(split.find("/long.htm"), std::string::npos) << entry.path();
            EXPECT_NE(split.find("../summary.htm"), std::string::npos) << entry.path();
        }
    }
}

TEST_F(HtmlConverter, AnOpenDocumentIsNamedAfterItsFile)
{
    FrontDocument document(Lib(), DataFile("reflow/images.pdf").c_str());
    document.Open();
    // The converter gets an open document in place of a path, yet the output is still images.htm,
    // from the file the document was opened on.
    NF_FN(Lib(), NorvaFramework_Converters_PdfToHtmlConverter_AddSourceFile__SWIG_1)(m_html, document.Base());
    const fs::path out = Out();
    NF_FN(Lib(), NorvaFramework_Converters_Converter_SetOutputDirectory)(m_base, U16(out.string()).c_str());
    Convert();
    EXPECT_TRUE(Reports().empty()) << NoReports();
    FrontResult result(Lib(), m_base, 0);
    EXPECT_EQ(result.Status(), 0);
    EXPECT_EQ(result.Paths(), std::vector<std::string>{(out / "images.htm").string()});
    EXPECT_TRUE(fs::is_directory(out / "images_files"));
}

TEST_F(HtmlConverter, RefusedSettingsReachTheFrontEnd)
{
    NF_FN(Lib(), NorvaFramework_Converters_PdfToHtmlConverter_ImageType_set)(m_html, 4);
    EXPECT_EQ(Single().message, "InvalidImageType");
    // The property reads 0 and not 4: a refused value is not stored.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_PdfToHtmlConverter_ImageType_get)(m_html), 0);
    // Cleared so that the next Single sees the refusal of the file name by itself.
    ClearReports();
    NF_FN(Lib(), NorvaFramework_Converters_PdfToHtmlConverter_OverrideOutputFileName)(m_html, u"../up.htm");
    EXPECT_EQ(Single().message, "InvalidOutputFileName");
}

} // namespace
