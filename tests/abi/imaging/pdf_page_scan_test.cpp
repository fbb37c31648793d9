// The page's scanned-image exports through the real library, on pages whose
// only content is a scan the test draws with known angles: the page is
// found scanned, its quarter turn exactly and its skew closely; a page with
// no scan answers 0 without a report; a scan the analysis cannot measure is
// reported, not answered with 0.
#include "tests/abi/abi_support.h"
#include "tests/abi/document_api.h"
#include "tests/abi/pdf_objects_api.h"
#include "tests/common/text_scan.h"

#include "imaging/exports/imaging_exports.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

using namespace fe;

namespace {

// Each test hands PDF bytes to Load, which puts them in a scratch file, opens it through the
// library and returns the page as an Item. The document stays in m_document while the page is
// used, because page calls made after Close are answered with a report instead of a value.
class PdfPageScanTest : public ExportTest {
protected:
    // Opens the file and returns its page (object 4).
    Item Load(const std::string& bytes)
    {
        // The name is fixed, so a second Load in the same test overwrites the earlier file.
        const std::string path = m_scratch / "scan.pdf";
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // the library opens the path.
        std::ofstream(path, std::ios::binary) << bytes;
        m_document = std::make_unique<FrontDocument>(Lib(), path.c_str());
        m_document->Open();
        // The streamed message is evaluated only when the check fails, so Reports()[0] is not
        // touched while the list is empty. The same form is used throughout these tests.
        EXPECT_TRUE(Reports().empty()) << Reports()[0].message;
        // The lookup is by object number, so a hand-written PDF must keep its page as the fourth
        // object.
        return ObjectByNumber(Lib(), m_document->Base(), 4)
            .As("PdfObject")
            .Get(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfObject_GetItem))
            .As("PdfPage");
    }

    // An image from GetScannedImage belongs to the caller and has to go back through the library's
    // own delete export.
    void Delete(void* image) const { NF_FN(Lib(), delete_NorvaFramework_Imaging_Image)(image); }

    ScratchFolder m_scratch;
    // Declared after m_scratch, so it is destroyed first, while the folder holding its file still
    // exists.
    std::unique_ptr<FrontDocument> m_document;
};

// Two skews times four quarter turns give eight pages, checked first through the page's exports
// and then through the image it hands out.
TEST_F(PdfPageScanTest, ScansAreFoundWithTheirTurnAndSkew)
{
    for (double skew : {-3.0, 3.0}) {
        for (int turns = 0; turns < 4; ++turns) {
            const std::string name = "skew " + std::to_string(skew) + ", turns " + std::to_string(turns);
            const nf_test::GreyScan scan = nf_test::TextScan(skew, turns);
            Item page = Load(nf_test::ScannedPagePdf(scan));
            ASSERT_TRUE(page) << name;
            // The turn must match exactly, for example 270 for three turns, while the skew on the
            // next check may be off by 0.3 degrees.
            EXPECT_EQ(page.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_AutoRotate)), 90 * turns) << name;
            EXPECT_NEAR(page.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_Deskew)), skew, 0.3) << name;
            // Found scanned (bit 0), no text, the whole crop box covered.
            const int32_t statistics = page.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_GetPageStatistics));
            // The value is 25601: bit 0 marks the scan, and the covered percentage, 100, stands
            // from bit 8 upwards.
            EXPECT_EQ(statistics, 1 | (100 << 8)) << name;

            void* image = page.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_GetScannedImage));
            ASSERT_NE(image, nullptr) << name;
            EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Imaging_Image_PageStatistics_get)(image), statistics);
            // Width and Height give the picture as stored, whatever its turn. The processed width
            // checked further down follows the correction instead, so turns 1 and 3 must give the
            // scan's height.
            EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Imaging_Image_Width_get)(image), scan.width) << name;
            EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Imaging_Image_Height_get)(image), scan.height) << name;
            EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Imaging_Image_DpiX_get)(image), 150) << name;
            // The first processed value runs the analysis.
            EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Imaging_Image_WidthProcessed_get)(image),
                      turns % 2 == 0 ? scan.width : scan.height)
                << name;
            EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Imaging_Image_WasAutoRotated_get)(image), 90.0 * turns) << name;
            EXPECT_NEAR(NF_FN(Lib(), NorvaFramework_Imaging_Image_WasDeskewed_get)(image), skew, 0.3) << name;
            // Deleted before the reports are checked, so a report raised by the delete would fail
            // this round too.
            Delete(image);
            EXPECT_TRUE(Reports().empty()) << name << ": " << Reports()[0].message;
        }
    }
}

// The page draws text and no picture. Zero is a real answer here, which is why the reports must
// stay empty.
TEST_F(PdfPageScanTest, APageWithoutAScanAnswersZeroWithoutAReport)
{
    const std::string content = "BT /F1 24 Tf 20 200 Td (Hello World) Tj ET";
    // The references fix the order of these objects: 2 is the page tree, 3 the content stream and
    // 4 the page that Load looks up. Moving an entry means renumbering them.
    Item page = Load(nf_test::PdfFileOf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [4 0 R] /Count 1 >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Contents 3 0 R >>",
    }));
    ASSERT_TRUE(page);
    EXPECT_EQ(page.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_AutoRotate)), 0);
    EXPECT_EQ(page.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_Deskew)), 0.0);
    EXPECT_EQ(page.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_GetPageStatistics)), 0);
    // Null means there is no image handle, so nothing has to be deleted.
    EXPECT_EQ(page.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_GetScannedImage)), nullptr);
    EXPECT_TRUE(Reports().empty()) << Reports()[0].message;
}

// The scan is detected but its angles cannot be measured, so the returned 0 must come with a
// report to tell it from a measured 0.
TEST_F(PdfPageScanTest, AScanTooSmallToMeasureIsReportedNotAnsweredWithZero)
{
    // 8 by 6 pixels over the whole page.
    const nf_test::GreyScan scan{8, 6, std::string(48, '\x40')};
    // The 48 bytes of the scan are 8 times 6 pixels at one byte each.
    Item page = Load(nf_test::ScannedPagePdf(scan, 1));
    ASSERT_TRUE(page);
    // Found scanned: the statistics have bit 0 set.
    ASSERT_EQ(page.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_GetPageStatistics)) & 1, 1);
    // Captureless lambdas convert to plain function pointers, so the library is passed as an
    // argument. The shared double result lets one loop compare the integer AutoRotate with the two
    // angle getters.
    const struct {
        const char* name;
        double (*call)(const Item&, const Library&);
    } cases[] = {
        {"AutoRotate",
         [](const Item& p, const Library& lib) {
             return static_cast<double>(p.Call(NF_FN(lib, NorvaFramework_Pdf_Plumbing_PdfPage_AutoRotate)));
         }},
        {"Deskew", [](const Item& p,
                      const Library& lib) { return p.Call(NF_FN(lib, NorvaFramework_Pdf_Plumbing_PdfPage_Deskew)); }},
        {"WasAutoRotated of the image",
         [](const Item& p, const Library& lib) {
             // Fetching the image adds no report of its own; the one the loop expects comes with
             // reading the angle, which is done before the image is deleted.
             void* image = p.Call(NF_FN(lib, NorvaFramework_Pdf_Plumbing_PdfPage_GetScannedImage));
             const double angle = NF_FN(lib, NorvaFramework_Imaging_Image_WasAutoRotated_get)(image);
             NF_FN(lib, delete_NorvaFramework_Imaging_Image)(image);
             return angle;
         }},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.call(page, Lib()), 0.0) << c.name;
        // The report is kept in a local before the list is cleared, and clearing it lets the next
        // case start from an empty list.
        const Report report = Single();
        ClearReports();
        EXPECT_EQ(report.slot, "framework") << c.name;
        // rfind with position 0 can match only at the start, so this is a prefix test. The
        // arguments inside the parentheses are left open.
        EXPECT_EQ(report.message.rfind("ImagingProcessAnglesNorvaCGMImage(", 0), 0u)
            << c.name << ": " << report.message;
        EXPECT_NE(report.message.find(") == Fail"), std::string::npos) << c.name << ": " << report.message;
    }
}

// Two kinds of bad call are told apart: a page whose document is closed gives a report about the
// document, a null handle gives one in the slot "argnull".
TEST_F(PdfPageScanTest, ClosedDocumentsAndMissingHandlesAreReported)
{
    Item page = Load(nf_test::ScannedPagePdf(nf_test::TextScan(0, 0, 200, 150)));
    ASSERT_TRUE(page);
    m_document->Close();
    // Drops whatever closing may have reported, so the next report belongs to AutoRotate.
    ClearReports();
    EXPECT_EQ(page.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_AutoRotate)), 0);
    EXPECT_EQ(TakeReport("DontUseNativeDocumentAfterClose"), "invalid");
    EXPECT_EQ(page.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_GetScannedImage)), nullptr);
    EXPECT_EQ(TakeReport("DontUseNativeDocumentAfterClose"), "invalid");

    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_Deskew)(nullptr), 0.0);
    EXPECT_EQ(Single().slot, "argnull");
    ClearReports();
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Imaging_Image_WasDeskewed_get)(nullptr), 0.0);
    EXPECT_EQ(Single().slot, "argnull");
    ClearReports();
    // Unlike the getters, the delete export accepts null without a report.
    NF_FN(Lib(), delete_NorvaFramework_Imaging_Image)(nullptr);
    EXPECT_TRUE(Reports().empty());
}

} // namespace
