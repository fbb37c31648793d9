// Converters on small files made to cost far more than their size, through
// the exports: forms that draw each other many times over, images that
// declare more pixels than their data holds, structures nested past the
// readers' bounds, a page tree that claims a million pages. Each run ends
// (CTest's timeout stands for "quickly"), and its status says whether a page
// asked for was left out: a status of 0 always comes with the page's output.
#include "converters/directors/exports/converter_directors_exports.h"
#include "converters/image/exports/image_exports.h"
#include "converters/office/exports/office_exports.h"
#include "tests/abi/converters/converter_api.h"
#include "tests/abi/private_temporary_folder.h"
#include "tests/common/hostile_pdf.h"

#include <gtest/gtest.h>
#include <leptonica/allheaders.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace fe;

namespace {

namespace fs = std::filesystem;

constexpr int32_t kPagesLeftOut = 20;

std::string Contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

enum class Kind { Png, Text, Docx, Extract };

const char* NameOf(Kind kind)
{
    switch (kind) {
    case Kind::Png:
        return "png";
    case Kind::Text:
        return "text";
    case Kind::Docx:
        return "docx";
    default:
        return "extract";
    }
}

// One run's status and the files it reported.
struct Outcome {
    int32_t status = -1;
    std::vector<std::string> paths;
};

class HostilePages : public PrivateTemporaryFolderTest {
protected:
    std::string Write(const std::string& name, const std::string& bytes) const
    {
        const std::string path = m_scratch / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    std::unique_ptr<FrontConverter> Make(Kind kind) const
    {
        switch (kind) {
        case Kind::Text:
            return std::make_unique<FrontConverter>(
                Lib(), NF_FN(Lib(), new_NorvaFramework_Converters_PdfToTextConverter),
                NF_FN(Lib(), NorvaFramework_Converters_PdfToTextConverter_SWIGSmartPtrUpcast),
                NF_FN(Lib(), delete_NorvaFramework_Converters_PdfToTextConverter));
        case Kind::Docx:
            return std::make_unique<FrontConverter>(
                Lib(), NF_FN(Lib(), new_NorvaFramework_Converters_PdfToWordConverter),
                NF_FN(Lib(), NorvaFramework_Converters_PdfToWordConverter_SWIGSmartPtrUpcast),
                NF_FN(Lib(), delete_NorvaFramework_Converters_PdfToWordConverter));
        default: {
            auto converter = std::make_unique<FrontConverter>(
                Lib(), NF_FN(Lib(), new_NorvaFramework_Converters_PdfToImageConverter),
                NF_FN(Lib(), NorvaFramework_Converters_PdfToImageConverter_SWIGSmartPtrUpcast),
                NF_FN(Lib(), delete_NorvaFramework_Converters_PdfToImageConverter));
            const int32_t type = kind == Kind::Png ? 1 : 0;
            NF_FN(Lib(), NorvaFramework_Converters_PdfToImageConverter_ConversionType_set)(converter->Handle(), type);
            NF_FN(Lib(), NorvaFramework_Converters_PdfToImageConverter_PageDPI_set)(converter->Handle(), 30);
            NF_FN(Lib(), NorvaFramework_Converters_PdfToImageConverter_OutputType_set)(converter->Handle(), 3);
            return converter;
        }
        }
    }

    Outcome Run(Kind kind, const std::string& source) const
    {
        const std::unique_ptr<FrontConverter> converter = Make(kind);
        converter->Add(source);
        const std::string out =
            m_scratch / ("out-" + std::string(NameOf(kind)) + "-" + fs::path(source).stem().string());
        converter->ConvertInto(out);
        Outcome outcome;
        EXPECT_EQ(ResultCount(Lib(), converter->Base()), 1u);
        if (ResultCount(Lib(), converter->Base()) == 1) {
            FrontResult result(Lib(), converter->Base(), 0);
            outcome.status = result.Status();
            outcome.paths = result.Paths();
        }
        for (const std::string& path : outcome.paths) {
            EXPECT_TRUE(fs::exists(path)) << path;
        }
        return outcome;
    }
};

// 20 forms each drawing the next 10 times: 10^20 squares in full. Every
// walk stops at the page's budget; the drawn kinds leave the page out, the
// reflowing kinds keep what they read before the bound and say the page is
// not whole. Three forms of ten draws each are well inside the budget.
TEST_F(HostilePages, FormsDrawingEachOtherManyTimesOverLeaveThePageOut)
{
    const std::string bomb = Write("bomb.pdf", nf_test::FormBombPdf(20, 10));
    const std::string modest = Write("modest.pdf", nf_test::FormBombPdf(3, 10));
    struct Case {
        Kind kind;
        std::string source;
        int32_t status;
        std::size_t files;
    };
    const Case cases[] = {
        {Kind::Png, bomb, kPagesLeftOut, 0}, {Kind::Text, bomb, kPagesLeftOut, 1}, {Kind::Docx, bomb, kPagesLeftOut, 1},
        {Kind::Png, modest, 0, 1},           {Kind::Text, modest, 0, 1},           {Kind::Docx, modest, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(NameOf(c.kind)) + " " + fs::path(c.source).filename().string());
        const Outcome outcome = Run(c.kind, c.source);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.paths.size(), c.files);
        if (c.kind == Kind::Text && c.status == 0) {
            EXPECT_NE(Contents(outcome.paths.at(0)).find("Hostile page"), std::string::npos);
        }
    }
    EXPECT_TRUE(Reports().empty()) << (Reports().empty() ? "" : Reports()[0].message);
}

// 2,000,000 x 2,000,000 pixels over 100 bytes and 65536 x 65536 CMYK at 7
// bits per component beside a sound 2 x 2 image: the unsound two are
// skipped, the rest of the page converts. A drawn page shows no trace of
// them; the engine's runs say the page is not whole.
TEST_F(HostilePages, UnsoundImagesAreSkippedAndThePageStillConverts)
{
    const std::string source = Write("huge.pdf", nf_test::HugeImagesPdf());
    struct Case {
        Kind kind;
        int32_t status;
    };
    for (const Case& c : {Case{Kind::Png, 0}, Case{Kind::Text, kPagesLeftOut}, Case{Kind::Docx, kPagesLeftOut},
                          Case{Kind::Extract, kPagesLeftOut}}) {
        SCOPED_TRACE(NameOf(c.kind));
        const Outcome outcome = Run(c.kind, source);
        EXPECT_EQ(outcome.status, c.status);
        // The page, the document, or the one sound image.
        ASSERT_EQ(outcome.paths.size(), 1u);
        if (c.kind == Kind::Text) {
            EXPECT_NE(Contents(outcome.paths[0]).find("Hostile page"), std::string::npos);
        }
        if (c.kind == Kind::Png) {
            // At 30 dpi: the sound image's black top-left quarter, and
            // white paper where the 2,000,000-pixel image stood.
            PIX* drawn = pixRead(outcome.paths[0].c_str());
            ASSERT_NE(drawn, nullptr);
            PIX* grey = pixConvertTo8(drawn, 0);
            l_uint32 sound = 0;
            l_uint32 unsound = 0;
            pixGetPixel(grey, 40, 215, &sound);
            pixGetPixel(grey, 70, 120, &unsound);
            EXPECT_LT(sound, 64u);
            EXPECT_GT(unsound, 240u);
            pixDestroy(&grey);
            pixDestroy(&drawn);
        }
    }
}

// Files whose structure outruns a reader. The million-page tree holds one
// page, which both kinds find (poppler, which goes by the tree's count,
// reads a copy whose tree says what it holds). The page of nested arrays is
// lost to the document's page list (qpdf drops what is nested past its
// bound), and the corpus file's page tree is unreadable to qpdf: no page
// to draw, and the status says so instead of 0.
TEST_F(HostilePages, NoRunReportsSuccessWithoutThePagesItWasAskedFor)
{
    const std::string nested = Write("nested.pdf", nf_test::NestedArraysPdf(5000));
    const std::string million = Write("million.pdf", nf_test::ClaimedPagesPdf(1000000));
    const std::string unreadable = CorpusFile("sample-files/017-unreadable-meta-data/unreadablemetadata.pdf");
    struct Case {
        Kind kind;
        std::string source;
        int32_t status;
        bool shown; // the page's output is there
    };
    const Case cases[] = {
        {Kind::Png, million, 0, true},
        {Kind::Text, million, 0, true},
        {Kind::Png, nested, kPagesLeftOut, false},
        {Kind::Text, nested, 0, true},
        {Kind::Png, unreadable, kPagesLeftOut, false},
        {Kind::Text, unreadable, kPagesLeftOut, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(NameOf(c.kind)) + " " + fs::path(c.source).filename().string());
        const Outcome outcome = Run(c.kind, c.source);
        EXPECT_EQ(outcome.status, c.status);
        if (c.kind == Kind::Png) {
            EXPECT_EQ(outcome.paths.size(), c.shown ? 1u : 0u);
        } else {
            ASSERT_EQ(outcome.paths.size(), 1u);
            EXPECT_EQ(Contents(outcome.paths[0]).find("Hostile page") != std::string::npos, c.shown);
        }
    }
}

} // namespace
