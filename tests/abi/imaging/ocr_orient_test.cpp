// Recognition of noisy, skewed and turned scans through the OCR
// transformer's exports: every word of the text layer sits over the word as
// printed on the page as it is (read back with pdftotext -bbox), with the
// orientation data and without it; a page scanned turned is read turned
// only when auto-rotation is asked for; words beyond Latin-1 reach the text
// layer whole.
#include "imaging/transformers/exports/transformers_exports.h"
#include "pdf/document/exports/services_exports.h"
#include "runtime/exports/runtime_exports.h"
#include "tests/abi/abi_support.h"
#include "tests/common/command_line.h"
#include "tests/common/ocr_scan.h"
#include "tests/common/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

using namespace fe;
namespace fs = std::filesystem;

namespace {

// Tesseract's OpenMP threads spin on a machine shared by parallel builds;
// the limit is read when the library is loaded, before any test runs.
[[maybe_unused]] const int kOneThread = setenv("OMP_THREAD_LIMIT", "1", 0);

// Where tesseract finds its data unless told otherwise.
fs::path Tessdata()
{
    const char* given = std::getenv("TESSDATA_PREFIX");
    return given != nullptr && *given != '\0' ? fs::path(given) : fs::path("/usr/share/tesseract-ocr/5/tessdata");
}

struct Box {
    std::string text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

struct PageWords {
    double width = 0;
    double height = 0;
    std::vector<Box> words;
};

// pdftotext -bbox of the first page: points from the page's top left.
PageWords ReadBack(const std::string& file)
{
    const std::string html = nf_test::CommandOutput("pdftotext -bbox " + nf_test::ShellQuoted(file) + " - 2>/dev/null");
    PageWords page;
    if (const std::size_t at = html.find("<page "); at != std::string::npos)
        std::sscanf(html.c_str() + at, "<page width=\"%lf\" height=\"%lf\"", &page.width, &page.height);
    for (std::size_t at = html.find("<word "); at != std::string::npos; at = html.find("<word ", at + 1)) {
        Box box;
        std::sscanf(html.c_str() + at, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &box.xMin,
                    &box.yMin, &box.xMax, &box.yMax);
        const std::size_t begin = html.find('>', at) + 1;
        box.text = html.substr(begin, html.find("</word>", begin) - begin);
        page.words.push_back(box);
    }
    return page;
}

double Area(const Box& box)
{
    return std::max(0.0, box.xMax - box.xMin) * std::max(0.0, box.yMax - box.yMin);
}

double Overlap(const Box& a, const Box& b)
{
    Box both;
    both.xMin = std::max(a.xMin, b.xMin);
    both.xMax = std::min(a.xMax, b.xMax);
    both.yMin = std::max(a.yMin, b.yMin);
    both.yMax = std::min(a.yMax, b.yMax);
    return Area(both);
}

// Most of each box lies in the other.
bool Covers(const Box& found, const Box& printed)
{
    const double common = Overlap(found, printed);
    return common >= 0.5 * Area(found) && common >= 0.5 * Area(printed);
}

// The ink of leptonica's font as the scans draw it, over and under the
// baseline, in the upright scan's pixels.
constexpr int kInkAbove = 60;
constexpr int kInkBelow = 24;

// Where each drawn word shows on the page: its ink box skewed about the
// picture's centre, turned, and bounded, in the page's points.
std::vector<Box> PrintedBoxes(const nf_test::OcrScan& scan, double skewDegrees, int quarters, const PageWords& page)
{
    const double angle = skewDegrees * 3.14159265358979 / 180.0;
    const double cx = scan.width / 2.0, cy = scan.height / 2.0;
    const bool across = quarters % 2 == 1;
    const double points = page.width / (across ? scan.height : scan.width);
    std::vector<Box> boxes;
    for (const nf_test::DrawnWord& word : scan.words) {
        Box box{word.text, 1e9, 1e9, -1e9, -1e9};
        for (const int x : {word.left, word.right})
            for (const int y : {word.baseline - kInkAbove, word.baseline + kInkBelow}) {
                double px = cx + (x - cx) * std::cos(angle) - (y - cy) * std::sin(angle);
                double py = cy + (x - cx) * std::sin(angle) + (y - cy) * std::cos(angle);
                double h = scan.height;
                for (int turn = 0; turn < quarters; ++turn) {
                    const double turned = h - py;
                    py = px;
                    px = turned;
                    h = (turn % 2 == 0) ? scan.width : scan.height;
                }
                box.xMin = std::min(box.xMin, px * points);
                box.xMax = std::max(box.xMax, px * points);
                box.yMin = std::min(box.yMin, py * points);
                box.yMax = std::max(box.yMax, py * points);
            }
        boxes.push_back(box);
    }
    return boxes;
}

class OcrOrientTest : public ExportTest {
protected:
    // A PDF of the picture alone, as a scanner makes it.
    std::string ScanPdf(const std::string& png)
    {
        const std::string pdf = fs::path(png).replace_extension(".pdf").string();
        void* images = NF_FN(Lib(), new_NorvaFramework_StringsArray__SWIG_0)();
        NF_FN(Lib(), NorvaFramework_StringsArray_Add)(images, U16(png).c_str());
        void* creator = NF_FN(Lib(), new_NorvaFramework_Pdf_Creators_PdfCreatorFromImages)();
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Creators_PdfCreatorFromImages_CreatePdfFile__SWIG_1)(
                      creator, images, U16(pdf).c_str()),
                  1u);
        NF_FN(Lib(), delete_NorvaFramework_Pdf_Creators_PdfCreatorFromImages)(creator);
        NF_FN(Lib(), delete_NorvaFramework_StringsArray)(images);
        return pdf;
    }

    // The scan made searchable into the output folder; the path written.
    std::string Recognise(const std::string& pdf, const char16_t* language, bool autoRotate)
    {
        const fs::path out = fs::path(folder.path) / "searchable";
        fs::create_directories(out);
        void* ocr = NF_FN(Lib(), new_NorvaFramework_Pdf_Transformers_OcrTransformer)();
        void* recognize = NF_FN(Lib(), NorvaFramework_Pdf_Transformers_OcrTransformer_SWIGSmartPtrUpcast)(ocr);
        void* transformer = NF_FN(Lib(), NorvaFramework_Pdf_Transformers_IRecognize_SWIGSmartPtrUpcast)(recognize);
        // Engine 1 takes the language as given, without the OCR library's list.
        NF_FN(Lib(), NorvaFramework_Pdf_Transformers_IRecognize_OcrEngine_set)(recognize, 1);
        NF_FN(Lib(), NorvaFramework_Pdf_Transformers_IRecognize_SetOcrLanguage)(recognize, language);
        NF_FN(Lib(), NorvaFramework_Pdf_Transformers_IRecognize_OcrAutoRotate_set)(recognize, autoRotate ? 1 : 0);
        NF_FN(Lib(), NorvaFramework_Pdf_Transformers_PdfTransformer_ImportFromFile)(transformer, U16(pdf).c_str());
        NF_FN(Lib(), NorvaFramework_Pdf_Transformers_PdfTransformer_SetOutputFolder)
        (transformer, U16(out.string()).c_str());
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Transformers_IRecognize_Recognize)(recognize), 0);
        EXPECT_TRUE(Reports().empty()) << Reports()[0].message;
        NF_FN(Lib(), delete_NorvaFramework_Pdf_Transformers_PdfTransformer)(transformer);
        NF_FN(Lib(), delete_NorvaFramework_Pdf_Transformers_IRecognize)(recognize);
        NF_FN(Lib(), delete_NorvaFramework_Pdf_Transformers_OcrTransformer)(ocr);
        const std::string made = (out / fs::path(pdf).filename()).string();
        EXPECT_EQ(nf_test::RunTool("qpdf --check " + nf_test::ShellQuoted(made)).code, 0);
        return made;
    }

    nf_test::TempFolder folder{"nf-ocr-orient"};
};

// Tesseract's data folder for one test, restored after it.
class TessdataFolder {
public:
    explicit TessdataFolder(const std::optional<std::string>& folder)
    {
        if (const char* old = std::getenv("TESSDATA_PREFIX"))
            m_old = old;
        if (folder)
            setenv("TESSDATA_PREFIX", folder->c_str(), 1);
    }
    ~TessdataFolder()
    {
        if (m_old)
            setenv("TESSDATA_PREFIX", m_old->c_str(), 1);
        else
            unsetenv("TESSDATA_PREFIX");
    }
    TessdataFolder(const TessdataFolder&) = delete;
    TessdataFolder& operator=(const TessdataFolder&) = delete;

private:
    std::optional<std::string> m_old;
};

struct ScanCase {
    const char* name;
    double noise;
    double skewDegrees;
    int quarters;
    // Without the orientation data the turn is found by reading.
    bool orientationData;
};

void PrintTo(const ScanCase& kind, std::ostream* out)
{
    *out << kind.name;
}

class OcrOrientScanTest : public OcrOrientTest, public ::testing::WithParamInterface<ScanCase> {};

TEST_P(OcrOrientScanTest, EveryWordOfTheTextLayerSitsOverThePrintedWord)
{
    const ScanCase& kind = GetParam();
    const fs::path dir(folder.path);
    std::optional<std::string> tessdata;
    if (!kind.orientationData) {
        // The English data alone.
        fs::create_directories(dir / "tessdata");
        fs::create_symlink(Tessdata() / "eng.traineddata", dir / "tessdata" / "eng.traineddata");
        tessdata = (dir / "tessdata").string();
    }
    const TessdataFolder data(tessdata);
    const std::string png = (dir / "scan.png").string();
    const nf_test::OcrScan scan = nf_test::WriteOcrScan(png, kind.noise, kind.skewDegrees, kind.quarters);
    const PageWords page = ReadBack(Recognise(ScanPdf(png), u"en", true));
    ASSERT_GT(page.width, 0);
    const std::vector<Box> printed = PrintedBoxes(scan, kind.skewDegrees, kind.quarters, page);

    // Each word read back that is a printed word lies over that word where
    // it is printed.
    std::vector<bool> placed(printed.size());
    for (const Box& found : page.words) {
        bool known = false, over = false;
        for (std::size_t i = 0; i < printed.size(); ++i) {
            if (printed[i].text != found.text)
                continue;
            known = true;
            if (!placed[i] && Covers(found, printed[i])) {
                placed[i] = over = true;
                break;
            }
        }
        EXPECT_TRUE(!known || over) << found.text << " at " << found.xMin << "," << found.yMin << " - " << found.xMax
                                    << "," << found.yMax;
    }
    // And nearly every printed word is read.
    const auto inPlace = std::count(placed.begin(), placed.end(), true);
    EXPECT_GE(static_cast<double>(inPlace), 0.9 * static_cast<double>(printed.size()))
        << inPlace << " of " << printed.size() << " words in place; " << page.words.size() << " read";
}

INSTANTIATE_TEST_SUITE_P(Scans, OcrOrientScanTest,
                         ::testing::Values(ScanCase{"Noisy", 0.02, 0, 0, true}, ScanCase{"Skewed", 0, 4, 0, true},
                                           ScanCase{"SkewedBack", 0.01, -3, 0, true},
                                           ScanCase{"TurnedClockwise", 0, 0, 1, true},
                                           ScanCase{"UpsideDown", 0.01, 0, 2, true},
                                           ScanCase{"TurnedBackSkewed", 0, 3, 3, true},
                                           ScanCase{"UpsideDownWithoutOrientationData", 0, 0, 2, false},
                                           ScanCase{"TurnedWithoutOrientationData", 0.01, 0, 3, false}),
                         [](const ::testing::TestParamInfo<ScanCase>& info) { return std::string(info.param.name); });

TEST_F(OcrOrientTest, APageScannedTurnedIsReadAsDrawnWithoutAutoRotation)
{
    const std::string png = (fs::path(folder.path) / "scan.png").string();
    const nf_test::OcrScan scan = nf_test::WriteOcrScan(png, 0, 0, 2);
    const PageWords page = ReadBack(Recognise(ScanPdf(png), u"en", false));
    std::size_t read = 0;
    for (const Box& found : page.words)
        read += static_cast<std::size_t>(
            std::count_if(scan.words.begin(), scan.words.end(),
                          [&](const nf_test::DrawnWord& w) { return w.text == found.text; }) > 0);
    EXPECT_LT(read, scan.words.size() / 4) << "an upside-down page read upright without auto-rotation";
}

TEST_F(OcrOrientTest, WordsBeyondLatin1ReachTheTextLayerWhole)
{
    if (!fs::exists(Tessdata() / "ell.traineddata"))
        GTEST_SKIP() << "tesseract's Greek data (tesseract-ocr-ell) is not installed";
    // Three lines of Greek printed at 22 points and scanned at 300 dpi.
    const fs::path png = fs::path(folder.path) / "greek.png";
    fs::copy_file(fs::path(NF_TEST_DATA_DIR) / "ocr" / "greek_scan.png", png);
    const std::string made = Recognise(ScanPdf(png.string()), u"el", true);
    const std::string text = nf_test::CommandOutput("pdftotext " + nf_test::ShellQuoted(made) + " - 2>/dev/null");
    for (const char* word : {"Καλημέρα", "χρονιά", "γρήγορο", "σκυλί", "τρέχει", "θάλασσα", "ποτάμι"})
        EXPECT_NE(text.find(word), std::string::npos) << word << " in\n" << text;
    // The layer is a composite font with its map back to Unicode.
    const std::string fonts = nf_test::CommandOutput("pdffonts " + nf_test::ShellQuoted(made) + " 2>/dev/null");
    EXPECT_NE(fonts.find("CID TrueType"), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("Identity-H"), std::string::npos) << fonts;
}

} // namespace
