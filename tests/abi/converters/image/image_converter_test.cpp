// The image converter through its exports, on real files: pages drawn into
// files of each image type, named after the source and numbered by page;
// the images of a document extracted by the engine and reported as it wrote
// them; ConvertTo by extension; the resolution's refusals through the
// callbacks; nothing left in the temporary folder afterwards.
#include "converters/directors/exports/converter_directors_exports.h"
#include "converters/image/exports/image_exports.h"
#include "tests/abi/converters/converter_api.h"
#include "tests/abi/document_api.h"
#include "tests/abi/private_temporary_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace fe;

namespace {

namespace fs = std::filesystem;

// Checks that pages are drawn and embedded pictures extracted into image files of the requested
// type, and that the results list the files written. Two conversion types are exercised: 0, the
// default, extracts pictures, and 1 draws pages at a set resolution. Tests typically configure the
// converter, add sources and an output folder, convert, and then judge files by their leading
// bytes through TypeOfBytes rather than by extension. Renew swaps in an unconfigured converter
// between cases, so the settings and sources of one case do not reach the next.
std::string CorpusFile(const std::string& relative)
{
    return std::string(NF_CORPUS_DIR) + "/" + relative;
}

std::string DataFile(const std::string& relative)
{
    return std::string(NF_TEST_DATA_DIR) + "/" + relative;
}

// One page, one picture.
const std::string kCorpusImage = "sample-files/003-pdflatex-image/pdflatex-image.pdf";

// The image type a file's first bytes show: 1 BMP, 2 JPEG, 3 PNG, 4 TIFF, 5
// GIF, 0 none of them.
int32_t TypeOfBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string head(4, '\0');
    in.read(head.data(), 4);
    // Reading fewer than four bytes sets the stream's fail state, so a missing, empty or
    // three-byte file counts as no image.
    if (!in) {
        return 0;
    }
    // Signatures differ in length: two bytes decide for BMP and three for JPEG, whose fourth byte
    // varies, so these compare a prefix and the others all four bytes.
    if (head.compare(0, 2, "BM") == 0) {
        return 1;
    }
    if (head.compare(0, 3, "\xFF\xD8\xFF") == 0) {
        return 2;
    }
    if (head == "\x89PNG") {
        return 3;
    }
    // The two byte orders of TIFF. The length 4 is needed because the literals contain a zero
    // byte: without it the strings would end at II* and MM and could not equal a four-byte head.
    if (head == std::string("II*\0", 4) || head == std::string("MM\0*", 4)) {
        return 4;
    }
    return head == "GIF8" ? 5 : 0;
}

std::vector<std::string> FilesUnder(const std::string& folder)
{
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files.push_back(entry.path().string());
        }
    }
    // Directory iteration has no defined order, so the list is sorted to be comparable with
    // another sorted list. The entries start with the folder as it was passed in, which lets them
    // match reported paths built on the same folder.
    std::sort(files.begin(), files.end());
    return files;
}

// Holds one converter through two handles: m_image for the image converter's own exports, m_base
// for those of the common converter type, such as the output directory and the results. Both come
// from SetUpConverter and go in DropConverter.
class ImageConverter : public PrivateTemporaryFolderTest {
protected:
    void SetUp() override
    {
        PrivateTemporaryFolderTest::SetUp();
        SetUpConverter();
    }
    void TearDown() override
    {
        DropConverter();
        PrivateTemporaryFolderTest::TearDown();
    }
    // Can be called repeatedly: m_image is set to null after the release and tested before it, so
    // TearDown is harmless after a test's own drop. m_base is not reset and is valid just as long
    // as m_image is set.
    void DropConverter()
    {
        if (m_image != nullptr) {
            NF_FN(Lib(), delete_NorvaFramework_Converters_Converter)(m_base);
            NF_FN(Lib(), delete_NorvaFramework_Converters_PdfToImageConverter)(m_image);
            m_image = nullptr;
        }
    }
    // A fresh converter for the next case.
    void Renew()
    {
        DropConverter();
        SetUpConverter();
    }
    // Overwrites both handles without releasing them, so an existing converter has to be dropped
    // first, as Renew does.
    void SetUpConverter()
    {
        m_image = NF_FN(Lib(), new_NorvaFramework_Converters_PdfToImageConverter)();
        m_base = NF_FN(Lib(), NorvaFramework_Converters_PdfToImageConverter_SWIGSmartPtrUpcast)(m_image);
    }
    void Add(const std::string& path) const
    {
        NF_FN(Lib(), NorvaFramework_Converters_PdfToImageConverter_AddSourceFile__SWIG_0)(m_image, U16(path).c_str());
    }
    // Switches to drawing pages. The conversion type is set before the resolution because the
    // resolution belongs to drawing: with type 0 even reading PageDPI reports DPIValueInvalid, as
    // the properties test shows.
    void Render(int32_t type, int32_t dpi) const
    {
        NF_FN(Lib(), NorvaFramework_Converters_PdfToImageConverter_ConversionType_set)(m_image, 1);
        NF_FN(Lib(), NorvaFramework_Converters_PdfToImageConverter_PageDPI_set)(m_image, dpi);
        NF_FN(Lib(), NorvaFramework_Converters_PdfToImageConverter_OutputType_set)(m_image, type);
    }
    // Creates the folder before naming it as output. It has to be called before Convert, or the
    // files belong to the results instead.
    void Into(const std::string& folder) const
    {
        fs::create_directories(folder);
        NF_FN(Lib(), NorvaFramework_Converters_Converter_SetOutputDirectory)(m_base, U16(folder).c_str());
    }
    void Convert() const { NF_FN(Lib(), NorvaFramework_Converters_PdfToImageConverter_Convert)(m_image); }
    int32_t ConvertTo(const std::string& target) const
    {
        return NF_FN(Lib(), NorvaFramework_Converters_PdfToImageConverter_ConvertTo)(m_image, U16(target).c_str(), 0);
    }
    // Gives a source a chosen file name, because output names are derived from it: a copy named
    // report.pdf yields report_1, report_2 and so on.
    std::string Copy(const std::string& from, const std::string& name) const
    {
        const std::string to = m_scratch / name;
        fs::copy_file(from, to, fs::copy_options::overwrite_existing);
        return to;
    }

    void* m_image = nullptr;
    void* m_base = nullptr;
};

TEST_F(ImageConverter, PropertiesAndTheResolutionsRefusalsThroughTheExports)
{
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_Converter_GetObjectType)(m_base), 4u);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_PdfToImageConverter_ConversionType_get)(m_image), 0);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_PdfToImageConverter_OutputType_get)(m_image), 0);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_PdfToImageConverter_DrawingCore_get)(m_image), 1);
    // While the converter is set to extraction there is no resolution to read: the getter returns
    // 0 and reports an error. After the switch to type 1 the same getter returns 96.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_PdfToImageConverter_PageDPI_get)(m_image), 0);
    EXPECT_EQ(Single().message, "DPIValueInvalid");
    ClearReports();
    NF_FN(Lib(), NorvaFramework_Converters_PdfToImageConverter_ConversionType_set)(m_image, 1);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_PdfToImageConverter_PageDPI_get)(m_image), 96);
    // Zero, a negative value and one far too large are each refused. Reports are cleared in every
    // round so that Single sees that round's refusal, and the 96 read after the loop shows that
    // none of the three was stored.
    for (const int32_t bad : {0, -72, 1000000}) {
        NF_FN(Lib(), NorvaFramework_Converters_PdfToImageConverter_PageDPI_set)(m_image, bad);
        const Report report = Single();
        EXPECT_EQ(report.slot, "invalid") << bad;
        EXPECT_EQ(report.message, "DPIValueInvalid") << bad;
        ClearReports();
    }
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_PdfToImageConverter_PageDPI_get)(m_image), 96);
    NF_FN(Lib(), NorvaFramework_Converters_PdfToImageConverter_PageDPI_set)(m_image, 300);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_PdfToImageConverter_PageDPI_get)(m_image), 300);
    NF_FN(Lib(), NorvaFramework_Converters_PdfToImageConverter_DrawingCore_set)(m_image, 2);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_PdfToImageConverter_DrawingCore_get)(m_image), 2);
    NF_FN(Lib(), NorvaFramework_Converters_PdfToImageConverter_OutputType_set)(m_image, 4);
    EXPECT_EQ(Utf8(Lib().TakeString(
                  NF_FN(Lib(), NorvaFramework_Converters_PdfToImageConverter_GetOutputFileExtension)(m_image))),
              "tif");
    EXPECT_EQ(Utf8(Lib().TakeString(
                  NF_FN(Lib(), NorvaFramework_Converters_PdfToImageConverter_GetSourceFileExtension)(m_image))),
              "pdf");
    EXPECT_TRUE(Reports().empty());
}

TEST_F(ImageConverter, PagesAreDrawnIntoEachImageTypeNamedAfterTheSource)
{
    const std::string fixture = Copy(DataFile("reflow/prose.pdf"), "report.pdf");
    const std::string corpus = Copy(CorpusFile(kCorpusImage), "picture.pdf");
    // Indexed by output type. Types start at 1 here, so the empty string at index 0 is a filler.
    const char* extensions[] = {"", "bmp", "jpg", "png", "tif", "gif"};
    for (int32_t type = 1; type <= 5; ++type) {
        SCOPED_TRACE(type);
        Renew();
        // Each type has its own folder, out1 to out5, so files of an earlier round cannot satisfy
        // the checks of a later one.
        const std::string out = m_scratch / ("out" + std::to_string(type));
        Render(type, 30);
        Add(fixture);
        Add(corpus);
        Into(out);
        // The first source's pages are in the folder when the second comes.
        NF_FN(Lib(), NorvaFramework_Converters_Converter_OverwriteMode_set)(m_base, 1);
        Convert();
        EXPECT_TRUE(Reports().empty()) << (Reports().empty() ? "" : Reports()[0].message);
        ASSERT_EQ(ResultCount(Lib(), m_base), 2u);
        const std::string e = extensions[type];
        // One list per source, in the order they were added. Page numbers start again at 1 for
        // each source: for type 3 the first result is report_1.png to report_3.png in out3, the
        // second picture_1.png.
        const std::vector<std::vector<std::string>> expected = {
            {out + "/report_1." + e, out + "/report_2." + e, out + "/report_3." + e}, {out + "/picture_1." + e}};
        for (int32_t i = 0; i < 2; ++i) {
            FrontResult result(Lib(), m_base, i);
            EXPECT_EQ(result.Status(), 0);
            ASSERT_EQ(result.Paths(), expected[static_cast<std::size_t>(i)]);
            for (const std::string& path : result.Paths()) {
                // The name was checked above; this shows that the content has the requested type
                // too.
                EXPECT_EQ(TypeOfBytes(path), type) << path;
            }
        }
    }
    DropConverter();
    // Files in an output directory are the caller's.
    EXPECT_TRUE(fs::exists(m_scratch / "out3/report_2.png"));
    EXPECT_TRUE(TemporaryFolderEmpty());
}

TEST_F(ImageConverter, ExtractionReportsTheFilesTheEngineWrote)
{
    for (const std::string& source : {DataFile("reflow/images.pdf"), CorpusFile(kCorpusImage)}) {
        SCOPED_TRACE(source);
        Renew();
        // No conversion type is set in this test, so the fresh converter extracts. The folder
        // carries the source's stem, for example x-images, which keeps the two sources apart.
        const std::string out = m_scratch / ("x-" + fs::path(source).stem().string());
        NF_FN(Lib(), NorvaFramework_Converters_PdfToImageConverter_OutputType_set)(m_image, 3);
        Add(source);
        Into(out);
        Convert();
        EXPECT_TRUE(Reports().empty()) << (Reports().empty() ? "" : Reports()[0].message);
        ASSERT_EQ(ResultCount(Lib(), m_base), 1u);
        FrontResult result(Lib(), m_base, 0);
        EXPECT_EQ(result.Status(), 0);
        std::vector<std::string> paths = result.Paths();
        std::sort(paths.begin(), paths.end());
        // Without this, an extraction that wrote nothing and reported nothing would pass the
        // comparison below, as two empty lists are equal.
        EXPECT_FALSE(paths.empty());
        // Equality holds in both directions: every reported file exists in the folder, and no file
        // in it goes unreported.
        EXPECT_EQ(paths, FilesUnder(out));
        for (const std::string& path : paths) {
            EXPECT_EQ(TypeOfBytes(path), 3) << path;
        }
    }
}

TEST_F(ImageConverter, WithoutAnOutputDirectoryTheImagesGoWithTheirResult)
{
    NF_FN(Lib(), NorvaFramework_Converters_PdfToImageConverter_OutputType_set)(m_image, 2);
    Add(CorpusFile(kCorpusImage));
    Convert();
    ASSERT_EQ(ResultCount(Lib(), m_base), 1u);
    {
        FrontResult result(Lib(), m_base, 0);
        ASSERT_FALSE(result.Paths().empty());
        EXPECT_EQ(TypeOfBytes(result.Paths().front()), 2);
    }
    // The FrontResult is gone but the files are still there, because the converter holds its
    // results as well. They are deleted once the converter is dropped too.
    EXPECT_FALSE(TemporaryFolderEmpty());
    DropConverter();
    EXPECT_TRUE(TemporaryFolderEmpty());
}

TEST_F(ImageConverter, ConvertToTakesTheTypeOfTheTargetsExtension)
{
    Render(3, 30);
    Add(CorpusFile(kCorpusImage));
    const std::string tiff = m_scratch / "x.tiff";
    EXPECT_EQ(ConvertTo(tiff), 0);
    EXPECT_TRUE(Reports().empty()) << (Reports().empty() ? "" : Reports()[0].message);
    EXPECT_EQ(TypeOfBytes(tiff), 4);
    // The target's extension applied to that one call: a TIFF was written while the property still
    // says 3, PNG.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_PdfToImageConverter_OutputType_get)(m_image), 3);

    // Extraction of the one picture works the same way.
    NF_FN(Lib(), NorvaFramework_Converters_PdfToImageConverter_ConversionType_set)(m_image, 0);
    // The upper-case extension is deliberate input: it must be recognised as GIF regardless of
    // case.
    const std::string gif = m_scratch / "picture.GIF";
    EXPECT_EQ(ConvertTo(gif), 0);
    EXPECT_EQ(TypeOfBytes(gif), 5);

    Renew();
    Render(3, 30);
    // This source has three pages and so gives three images, which cannot go into one target file.
    // The call is refused as a whole and leaves no file behind.
    Add(DataFile("reflow/prose.pdf"));
    ConvertTo(m_scratch / "p.JPEG");
    EXPECT_EQ(Single().message, "ResultsFilesMustBeOne");
    EXPECT_FALSE(fs::exists(m_scratch / "p.JPEG"));
    DropConverter();
    EXPECT_TRUE(TemporaryFolderEmpty());
}

TEST_F(ImageConverter, AnOpenDocumentIsDrawnAndStaysOpen)
{
    FrontDocument document(Lib(), DataFile("reflow/prose.pdf").c_str());
    document.Open();
    Render(2, 30);
    NF_FN(Lib(), NorvaFramework_Converters_PdfToImageConverter_AddSourceFile__SWIG_1)(m_image, document.Base());
    const std::string out = m_scratch / "doc";
    Into(out);
    Convert();
    EXPECT_TRUE(Reports().empty()) << (Reports().empty() ? "" : Reports()[0].message);
    FrontResult result(Lib(), m_base, 0);
    // One file per page, named after the file the document was opened on, so the last page is
    // prose_3.jpg.
    EXPECT_EQ(result.Paths().size(), 3u);
    EXPECT_EQ(TypeOfBytes(out + "/prose_3.jpg"), 2);
    // Closing without a report shows that the conversion left the document open and usable for its
    // owner.
    document.Close();
    EXPECT_TRUE(Reports().empty()) << (Reports().empty() ? "" : Reports()[0].message);
}

} // namespace
