// The content budget of a page, counted on generated pages: forms drawn
// many times over counted at every draw without being walked, forms that
// draw themselves, appearances and tiling patterns; and the images whose
// declared samples no reader should decode.
#include "engines/pdfvault/pdfvault_budget.h"
#include "tests/common/hostile_pdf.h"

#include <qpdf/QPDF.hh>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using nf_test::OnePagePdf;
using nf_test::StreamBody;

struct Opened {
    std::string bytes;
    std::unique_ptr<QPDF> pdf = std::make_unique<QPDF>();

    explicit Opened(std::string file) : bytes(std::move(file))
    {
        pdf->setSuppressWarnings(true);
        pdf->processMemoryFile("generated", bytes.data(), bytes.size());
    }
    QPDFObjectHandle Page() { return pdf->getAllPages().at(0); }
};

std::string Form(const std::string& resources, const std::string& data)
{
    return StreamBody("/Type /XObject /Subtype /Form /BBox [0 0 10 10] " + resources, data);
}

pdfvault::ContentBudget Budget(int64_t operators, int64_t draws, int32_t depth)
{
    pdfvault::ContentBudget budget;
    budget.operators = operators;
    budget.formDraws = draws;
    budget.formDepth = depth;
    return budget;
}

// The page's own content is "BT /F1 24 Tf 72 700 Td (Hostile page) Tj ET"
// (5 operators) and what the case adds.
TEST(PageContentBudget, FormsAreCountedAtEveryDrawWithoutBeingWalked)
{
    struct Case {
        const char* name;
        std::string file;
        int64_t operators;
        int64_t draws;
        int32_t depth;
    };
    // A form that draws itself, directly or through another, adds nothing
    // the second time.
    const std::string self = OnePagePdf("/XObject << /X 6 0 R >>", "/X Do",
                                        {Form("/Resources << /XObject << /X 6 0 R >> >>", "0 0 1 1 re f /X Do")});
    const std::string pair = OnePagePdf("/XObject << /A 6 0 R >>", "/A Do",
                                        {Form("/Resources << /XObject << /B 7 0 R >> >>", "/B Do"),
                                         Form("/Resources << /XObject << /A 6 0 R >> >>", "/A Do")});
    // A form without resources names those of whoever draws it.
    const std::string inherited = OnePagePdf("/XObject << /X 6 0 R /Y 7 0 R >>", "/X Do /X Do",
                                             {Form("", "/Y Do /Y Do"), Form("", "0 0 1 1 re f")});
    const std::string appearance = OnePagePdf(
        "", "", {Form("", "0 0 1 1 re f"), "<< /Type /Annot /Subtype /Square /Rect [0 0 9 9] /AP << /N 6 0 R >> >>"},
        "/Annots [7 0 R]");
    const std::string pattern = OnePagePdf(
        "/Pattern << /P 6 0 R >>", "/Pattern cs /P scn 0 0 9 9 re f",
        {StreamBody("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 2 2] /XStep 2 /YStep 2 /Resources << >>",
                    "0 0 1 1 re f")});
    const std::string inlineImage = OnePagePdf("", "BI /W 1 /H 1 /BPC 8 /CS /G ID \x7f EI 1 0 0 1 0 0 cm", {});
    const Case cases[] = {
        // "q /X Do Q" on the page; 3 forms drawn 1, 10 and 100 times, the
        // first two of 10 "q cm /X Do Q", the last "re f".
        {"three by ten", nf_test::FormBombPdf(3, 10), 5 + 3 + 1 * 40 + 10 * 40 + 100 * 2, 111, 3},
        {"self", self, 5 + 1 + 3, 1, 1},
        {"pair", pair, 5 + 1 + 1 + 1, 2, 2},
        {"inherited", inherited, 5 + 2 + 2 * (2 + 2 * 2), 6, 2},
        {"appearance", appearance, 5 + 2, 1, 1},
        {"pattern", pattern, 5 + 4 + 2, 1, 1},
        // BI, ID, EI and cm: the image's data is no operator.
        {"inline image", inlineImage, 5 + 4, 0, 0},
    };
    const pdfvault::ContentBudget roomy = Budget(1000000, 1000000, 64);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Opened opened(c.file);
        const pdfvault::ContentWork work = pdfvault::MeasurePageContent(opened.Page(), roomy);
        EXPECT_EQ(work.operators, c.operators);
        EXPECT_EQ(work.formDraws, c.draws);
        EXPECT_EQ(work.formDepth, c.depth);
        EXPECT_TRUE(work.Within(roomy));
    }
}

// 20 forms of 10 draws each would draw 10^20 squares: each bound of the
// budget tells it past, and the counts stop just past the bound.
TEST(PageContentBudget, EachBoundTellsAPagePastIt)
{
    Opened bomb(nf_test::FormBombPdf(20, 10));
    const pdfvault::ContentBudget bounds[] = {Budget(1000, INT64_MAX / 4, 64), Budget(INT64_MAX / 4, 1000, 64),
                                              Budget(INT64_MAX / 4, INT64_MAX / 4, 12)};
    for (const pdfvault::ContentBudget& budget : bounds) {
        const pdfvault::ContentWork work = pdfvault::MeasurePageContent(bomb.Page(), budget);
        EXPECT_FALSE(work.Within(budget));
        EXPECT_LE(work.operators, budget.operators + 1);
        EXPECT_LE(work.formDraws, budget.formDraws + 1);
    }
    EXPECT_EQ(pdfvault::CheckPageContent(bomb.Page()), pdfvault::kContentBudgetStatus);
    Opened modest(nf_test::FormBombPdf(3, 10));
    EXPECT_EQ(pdfvault::CheckPageContent(modest.Page()), EngineStatusCode::Success);
}

// An inline image is judged as an XObject is, from the entries between BI
// and ID and the data up to EI; an unsound one fails the page, which
// cannot be drawn without it.
TEST(PageContentBudget, UnsoundInlineImagesFailThePage)
{
    struct Case {
        const char* image;
        bool unsound;
    };
    const Case cases[] = {
        {"BI /W 2 /H 2 /BPC 8 /CS /G ID \x01\x02\x03\x04 EI", false},
        {"BI /W 2000000 /H 2000000 /BPC 8 /CS /RGB ID \x01\x02\x03\x04 EI", true},
        {"BI /Width 200 /Height 200 /BitsPerComponent 8 /ColorSpace /DeviceGray ID \x01\x02\x03\x04 EI", true},
        {"BI /W 200 /H 200 /BPC 8 /CS /G /F /AHx ID 0102 EI", false},
        {"BI /W 2 /H 2 /BPC 7 /CS /G ID \x01\x02\x03\x04 EI", true},
        {"BI /W 16 /H 2 /IM true ID \x01\x02\x03\x04 EI", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image);
        Opened opened(OnePagePdf("", std::string("q 9 0 0 9 0 0 cm ") + c.image + " Q", {}));
        EXPECT_EQ(pdfvault::MeasurePageContent(opened.Page()).unsoundInlineImage, c.unsound);
        EXPECT_EQ(pdfvault::CheckPageContent(opened.Page()),
                  c.unsound ? pdfvault::kContentBudgetStatus : EngineStatusCode::Success);
    }
}

TEST(PageContentBudget, UnsoundImagesAreToldByTheirDeclaredSamples)
{
    struct Case {
        const char* entries;
        std::size_t dataBytes;
        bool unsound;
    };
    const Case cases[] = {
        {"/Width 2000000 /Height 2000000 /ColorSpace /DeviceRGB /BitsPerComponent 8", 100, true},
        {"/Width 65536 /Height 65536 /ColorSpace /DeviceCMYK /BitsPerComponent 7", 100, true},
        {"/Width 20 /Height 20 /ColorSpace /DeviceCMYK /BitsPerComponent 7", 1600, true},
        {"/Width 100 /Height 100 /ColorSpace /DeviceGray /BitsPerComponent 8", 99, true},
        {"/Width 100 /Height 100 /ColorSpace /DeviceGray /BitsPerComponent 8", 10000, false},
        {"/Width 100 /Height 100 /ImageMask true", 1300, false},
        {"/Width 100 /Height 100 /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode", 10, false},
        {"/Width 100 /Height 100 /Filter /JPXDecode", 10, false},
        {"/Width 20001 /Height 20000 /ColorSpace /DeviceGray /BitsPerComponent 1 /Filter /CCITTFaxDecode", 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entries);
        Opened opened(OnePagePdf("/XObject << /I 6 0 R >>", "q 9 0 0 9 0 0 cm /I Do Q",
                                 {StreamBody(std::string("/Type /XObject /Subtype /Image ") + c.entries,
                                             std::string(c.dataBytes, '\x10'))}));
        QPDFObjectHandle image = opened.pdf->getObject(6, 0);
        EXPECT_EQ(pdfvault::IsUnsoundImage(image), c.unsound);
        const pdfvault::ContentWork work = pdfvault::MeasurePageContent(opened.Page());
        EXPECT_EQ(work.unsoundImages.count(image.getObjGen()), c.unsound ? 1u : 0u);
    }
}

} // namespace
