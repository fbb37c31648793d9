// Recognition through the real library and its engine (libocr_norva.so in
// the build's support directory): scans the test draws with known words are
// cut into components, and the text components recognised; the words read
// must be the words drawn, where they were drawn.
#include "tests/abi/abi_support.h"
#include "tests/common/ocr_scan.h"
#include "tests/common/temp_folder.h"

#include "imaging/exports/imaging_exports.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace fe;

namespace {

// A recognised word in the page image's pixels, y upwards.
struct ReadWord {
    // UTF-8, so that it compares directly with the text of a drawn word.
    std::string text;
    // dx is the left edge and dy the lower one, so dx + width is the right edge and dy + height
    // the top.
    int dx = 0, dy = 0, width = 0, height = 0, baseline = 0;
};

// Turns a page image into a flat list of words. Recognise cuts the image into components and runs
// the engine on the text ones; AppendWords then walks each result from regions to lines to words
// and copies the values out, so the list stays usable after the handles are deleted. The image and
// the engine belong to the calling test, which deletes them.
class OcrTest : public ExportTest {
protected:
    // The words of every text component of the image, in reading order.
    std::vector<ReadWord> Recognise(void* image, void* ocr)
    {
        std::vector<ReadWord> words;
        void* components = NF_FN(Lib(), NorvaFramework_Imaging_Image_GetComponentImages__SWIG_0)(image);
        // An EXPECT with an early return, because gtest's ASSERT macros cannot be used in a
        // function that returns a value.
        EXPECT_NE(components, nullptr);
        if (components == nullptr) {
            return words;
        }
        const uint32_t count = NF_FN(Lib(), NorvaFramework_Imaging_ImagesCollection_size)(components);
        for (uint32_t c = 0; c < count; ++c) {
            void* component =
                NF_FN(Lib(), NorvaFramework_Imaging_ImagesCollection_getitem)(components, static_cast<int32_t>(c));
            // Other components are passed over, so a word lost in one of them shows up only as a
            // lower accuracy.
            if (NF_FN(Lib(), NorvaFramework_Imaging_Image_IsTextComponent_get)(component) != 0) {
                void* results = NF_FN(Lib(), NorvaFramework_Imaging_Ocr_Process)(ocr, component);
                EXPECT_NE(results, nullptr) << (Reports().empty() ? "" : Reports()[0].message);
                // A component that fails is recorded as a test failure, and the remaining ones are
                // still read.
                if (results != nullptr) {
                    // Positions are taken over without adding a component offset; the position
                    // test compares them directly with page coordinates.
                    AppendWords(results, words);
                    NF_FN(Lib(), delete_NorvaFramework_Imaging_OcrResults)(results);
                }
            }
            NF_FN(Lib(), delete_NorvaFramework_Imaging_Image)(component);
        }
        return words;
    }

    void AppendWords(void* results, std::vector<ReadWord>& words)
    {
        void* regions = NF_FN(Lib(), NorvaFramework_Imaging_OcrResults_GetOcrResults)(results);
        const uint32_t regionCount = NF_FN(Lib(), NorvaFramework_Imaging_IOcrRegionsCollection_size)(regions);
        for (uint32_t r = 0; r < regionCount; ++r) {
            void* region =
                NF_FN(Lib(), NorvaFramework_Imaging_IOcrRegionsCollection_getitem)(regions, static_cast<int32_t>(r));
            // Null for a region that is not text, which is then skipped. Otherwise it is a second
            // handle to the region, deleted apart from the first.
            void* text = NF_FN(Lib(), NorvaFramework_Imaging_OcrTextRegion_DynamicCast)(region);
            if (text != nullptr) {
                void* lines = NF_FN(Lib(), NorvaFramework_Imaging_OcrTextRegion_GetOcrLines)(text);
                const uint32_t lineCount = NF_FN(Lib(), NorvaFramework_Imaging_OcrLinesCollection_size)(lines);
                for (uint32_t l = 0; l < lineCount; ++l) {
                    void* line =
                        NF_FN(Lib(), NorvaFramework_Imaging_OcrLinesCollection_getitem)(lines, static_cast<int32_t>(l));
                    void* lineWords = NF_FN(Lib(), NorvaFramework_Imaging_OcrLine_GetOcrWords)(line);
                    const uint32_t n = NF_FN(Lib(), NorvaFramework_Imaging_OcrWordsCollection_size)(lineWords);
                    for (uint32_t w = 0; w < n; ++w) {
                        void* word = NF_FN(Lib(), NorvaFramework_Imaging_OcrWordsCollection_getitem)(
                            lineWords, static_cast<int32_t>(w));
                        ReadWord read;
                        read.text = Utf8(Lib().TakeString(NF_FN(Lib(), NorvaFramework_Imaging_OcrWord_ToString)(word)));
                        read.dx = NF_FN(Lib(), NorvaFramework_Imaging_OcrWord_Dx_get)(word);
                        read.dy = NF_FN(Lib(), NorvaFramework_Imaging_OcrWord_Dy_get)(word);
                        read.width = NF_FN(Lib(), NorvaFramework_Imaging_OcrWord_GetWidth)(word);
                        read.height = NF_FN(Lib(), NorvaFramework_Imaging_OcrWord_Height_get)(word);
                        read.baseline = NF_FN(Lib(), NorvaFramework_Imaging_OcrWord_BaseLine_get)(word);
                        words.push_back(read);
                        NF_FN(Lib(), delete_NorvaFramework_Imaging_OcrWord)(word);
                    }
                    NF_FN(Lib(), delete_NorvaFramework_Imaging_OcrLine)(line);
                }
                NF_FN(Lib(), delete_NorvaFramework_Imaging_OcrTextRegion)(text);
            }
            NF_FN(Lib(), delete_NorvaFramework_Imaging_IOcrRegion)(region);
        }
    }

    void* LoadImage(const std::string& path)
    {
        const std::u16string wide = U16(path);
        return NF_FN(Lib(), NorvaFramework_Imaging_Image_Create__SWIG_1)(wide.c_str());
    }

    void* NewOcr(const char16_t* language) { return NF_FN(Lib(), new_NorvaFramework_Imaging_Ocr__SWIG_1)(language); }

    nf_test::TempFolder m_scratch{"nf-ocr"};
};

// The share of drawn words read exactly, each drawn word matched once.
double Accuracy(const nf_test::OcrScan& scan, const std::vector<ReadWord>& read)
{
    // Counts how often each text was read, so repeated words are matched one for one: three drawn
    // and two read of the same word give two hits.
    std::map<std::string, int> pool;
    for (const ReadWord& word : read) {
        ++pool[word.text];
    }
    int hits = 0;
    for (const nf_test::DrawnWord& word : scan.words) {
        if (pool[word.text] > 0) {
            --pool[word.text];
            ++hits;
        }
    }
    // Divided by the words drawn, so extra words read do not lower the share. A scan without words
    // would give 0/0, a NaN, which fails the comparison with the minimum.
    return static_cast<double>(hits) / static_cast<double>(scan.words.size());
}

TEST_F(OcrTest, WordsOfCleanNoisySkewedAndTurnedScansAreRead)
{
    struct Case {
        const char* name;
        double noise;
        double skew;
        int turns;
        double minAccuracy;
    };
    // The bar is lower where noise or skew spoils the letters (0.85) than for quarter turns alone
    // (0.95) or the clean page (0.98).
    const Case cases[] = {
        {"clean", 0, 0, 0, 0.98},         {"noisy", 0.02, 0, 0, 0.85},  {"skewed 3", 0, 3, 0, 0.85},
        {"skewed -2", 0.01, -2, 0, 0.85}, {"turned 90", 0, 0, 1, 0.95}, {"turned 180", 0, 0, 2, 0.95},
        {"turned 270", 0, 0, 3, 0.95},
    };
    // One engine serves all cases, so a state left over from one page would show in the next.
    void* ocr = NewOcr(u"en");
    ASSERT_NE(ocr, nullptr) << (Reports().empty() ? "" : Reports()[0].message);
    for (const Case& c : cases) {
        // Only the turn is in the name: the first four cases all write scan-0.png. Each image is
        // therefore loaded, read and deleted before the next case replaces the file.
        const std::string path = (m_scratch / (std::string("scan-") + std::to_string(c.turns) + ".png")).string();
        const nf_test::OcrScan scan = nf_test::WriteOcrScan(path, c.noise, c.skew, c.turns);
        void* image = LoadImage(path);
        ASSERT_NE(image, nullptr) << c.name;
        const std::vector<ReadWord> read = Recognise(image, ocr);
        const double accuracy = Accuracy(scan, read);
        std::printf("[ accuracy ] %s: %.1f%% of %zu words\n", c.name, 100 * accuracy, scan.words.size());
        EXPECT_GE(accuracy, c.minAccuracy) << c.name;
        // The message is evaluated only when the check fails, so Reports()[0] is not touched while
        // the list is empty.
        EXPECT_TRUE(Reports().empty()) << c.name << ": " << Reports()[0].message;
        // Keeps the reports of one case from failing the cases after it.
        ClearReports();
        NF_FN(Lib(), delete_NorvaFramework_Imaging_Image)(image);
    }
    NF_FN(Lib(), delete_NorvaFramework_Imaging_Ocr)(ocr);
}

TEST_F(OcrTest, WordsAreFoundWhereTheyWereDrawnWithYGrowingUpwards)
{
    const std::string path = (m_scratch / "clean.png").string();
    const nf_test::OcrScan scan = nf_test::WriteOcrScan(path);
    void* image = LoadImage(path);
    void* ocr = NewOcr(u"en");
    ASSERT_NE(ocr, nullptr);
    const std::vector<ReadWord> read = Recognise(image, ocr);
    int compared = 0;
    for (const nf_test::DrawnWord& drawn : scan.words) {
        for (const ReadWord& word : read) {
            if (word.text != drawn.text) {
                continue;
            }
            // Drawn baselines count down from the top and recognised ones up from the bottom: in a
            // scan 3000 high, a baseline drawn at 400 is expected at 2600.
            const int baselineUp = scan.height - drawn.baseline;
            // A coarse window only picks the candidate, and the closer checks below judge it. A
            // word 6 pixels off is compared and fails; one 30 pixels off is passed over and
            // missing from the count.
            if (std::abs(word.baseline - baselineUp) > 20 || std::abs(word.dx - drawn.left) > 20) {
                continue; // the same word on another line
            }
            ++compared;
            EXPECT_NEAR(word.dx, drawn.left, 4) << drawn.text;
            EXPECT_NEAR(word.dx + word.width, drawn.right, 4) << drawn.text;
            EXPECT_NEAR(word.baseline, baselineUp, 4) << drawn.text;
            // Dy is the lower edge: at or below the baseline, never above it.
            EXPECT_LE(word.dy, word.baseline + 1) << drawn.text;
            // The top must rise more than 15 pixels over the baseline, so a flat box or one
            // hanging below the line fails.
            EXPECT_GT(word.dy + word.height, baselineUp + 15) << drawn.text;
            // At most one match per drawn word, so compared cannot exceed the number drawn.
            break;
        }
    }
    // Without this the test would pass when nothing was read, as the checks above run only on
    // matches. The product comes before the integer division: 47 words need 423 / 10, that is 42.
    EXPECT_GE(compared, static_cast<int>(scan.words.size()) * 9 / 10);
    NF_FN(Lib(), delete_NorvaFramework_Imaging_Ocr)(ocr);
    NF_FN(Lib(), delete_NorvaFramework_Imaging_Image)(image);
}

} // namespace
