// Page drawing through the exports: page 1 of corpus files rendered into
// bitmaps of the size and look the reference renderer (pdftoppm) gives,
// resolutions refused before memory is taken, missing device contexts,
// unknown pages and closed documents; and, through the probe library
// (which links its own copy of the engine, and so can make the engine's
// surfaces and read its process-wide graphics mode), drawings onto
// surfaces by their transform and clip, and the graphics mode put back
// after every drawing, failed ones included.
#include "tests/abi/abi_support.h"
#include "tests/abi/document_api.h"
#include "tests/abi/page_api.h"
#include "tests/abi/pdf_objects_api.h"
#include "tests/common/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace fe;
using nf_test::FixturePage;

namespace {

// A black square of 60 points at (20, 20) on a page of 200 x 100: as the
// page shows (y down) it covers x 20 to 80 and y 20 to 80.
const FixturePage kSquarePage = {"0 0 200 100", "0 g 20 20 60 60 re f"};
// A page whose bitmap passes 2^31 bytes at 150 dpi (30000 pixels a side).
const FixturePage kHugePage = {"0 0 14400 14400", "0 g 0 0 10 10 re f"};

// The rows of a binary PPM file (P6, maxval 255), top first, RGB.
struct Pixmap {
    uint32_t width = 0;
    uint32_t height = 0;
    // Holds width * height * 3 bytes with no padding between rows, unlike the bitmap rows that
    // MeanDifference reads, so the two need different index arithmetic.
    std::vector<uint8_t> rgb;
};

// Returns an empty Pixmap when the header is not the expected one. A file that cannot be opened
// ends there too, because the failed extraction leaves the magic empty; a width of 0 is how a
// caller can tell.
Pixmap ReadPpm(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    Pixmap p;
    int maxval = 0;
    in >> magic >> p.width >> p.height >> maxval;
    // The extraction of maxval stops before the single whitespace byte that ends the header. Left
    // unread, it would become the first sample and shift all the others by one.
    in.get();
    if (magic != "P6" || maxval != 255) {
        return Pixmap{};
    }
    // The cast comes first so that the product is worked out in size_t and not in 32 bits.
    p.rgb.resize(static_cast<std::size_t>(p.width) * p.height * 3);
    in.read(reinterpret_cast<char*>(p.rgb.data()), static_cast<std::streamsize>(p.rgb.size()));
    return p;
}

// Runs against the real library. The tests open files through m_file, draw its pages, and hand the
// resulting bitmaps to Keep, which owns them until m_bitmaps is cleared or the fixture goes.
class PdfPageDrawingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        L().RegisterAll();
        // The reports are shared by the whole process, so those left by an earlier test would
        // upset the checks here that expect none.
        ClearReports();
    }
    static const Library& L() { return RealLibrary(); }
    const Item& Page(std::size_t i) const { return m_file.Page(i); }

    // A Bitmap result, freed with the test.
    void* Keep(void* bitmap)
    {
        // A null result passes through unrecorded, so a call can be wrapped in Keep and its result
        // still be tested for failure.
        if (bitmap != nullptr) {
            // The deleter is looked up in the library that made the bitmap, so the memory goes
            // back to the module it came from.
            m_bitmaps.emplace_back(bitmap, NF_FN(L(), delete_NorvaFramework_Interop_Bitmap));
        }
        return bitmap;
    }
    // The mean difference of the bitmap's samples from the reference's, on
    // the scale of 255; -1 when the sizes differ.
    double MeanDifference(void* bitmap, const Pixmap& reference) const
    {
        const uint32_t width = NF_FN(L(), NorvaFramework_Interop_Bitmap_Width_get)(bitmap);
        const uint32_t height = NF_FN(L(), NorvaFramework_Interop_Bitmap_Height_get)(bitmap);
        // This check also guards the loops below, which index both sample arrays by the bitmap's
        // width and height.
        if (width != reference.width || height != reference.height) {
            return -1;
        }
        // Rows are padded to a multiple of 4 bytes: a width of 3 gives 9 bytes of samples and a
        // stride of 12, while a width of 200 gives 600 and needs no padding.
        const uint32_t stride = (width * 3 + 3) / 4 * 4;
        std::vector<uint8_t> bgr(static_cast<std::size_t>(stride) * height);
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and this
        // method returns a double.
        EXPECT_EQ(NF_FN(L(), NorvaFramework_Interop_Bitmap_WriteBits)(bitmap, bgr.data(), static_cast<int32_t>(stride)),
                  1u);
        double total = 0;
        for (uint32_t y = 0; y < height; ++y) {
            for (uint32_t x = 0; x < width; ++x) {
                for (int c = 0; c < 3; ++c) {
                    // The bitmap stores blue, green, red and the reference red, green, blue, so
                    // the channel is mirrored: red is c = 0 in the reference and offset 2 here.
                    // Row y is the same row in both, counted from the top.
                    const int ours = bgr[static_cast<std::size_t>(y) * stride + x * 3 + (2 - c)];
                    const int theirs = reference.rgb[(static_cast<std::size_t>(y) * width + x) * 3 + c];
                    total += std::abs(ours - theirs);
                }
            }
        }
        // Divided by the number of samples, three to a pixel. The 3.0 makes the whole product a
        // double, so large bitmaps do not overflow it.
        return total / (3.0 * width * height);
    }

    PageFile m_file{L()};
    // Declared after m_file and therefore destroyed before it: bitmaps still held at the end are
    // freed while the file's wrappers exist.
    std::vector<std::unique_ptr<void, void (*)(void*)>> m_bitmaps;
};

// Compares three ways of asking for the same bitmap with one reference per file and resolution:
// the overload without a mode, then mode 1 and mode 2 given explicitly.
TEST_F(PdfPageDrawingTest, CorpusFirstPagesRenderAsTheReferenceRendererDrawsThem)
{
    if (!nf_test::HasProgram("pdftoppm")) {
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    }
    const char* const files[] = {
        "sample-files/001-trivial/minimal-document.pdf",
        "sample-files/011-google-doc-document/google-doc-document.pdf",
        "sample-files/015-arabic/habibi-rotated.pdf",
        "sample-files/019-grayscale-image/grayscale-image.pdf",
    };
    const auto drawDefault = NF_FN(L(), NorvaFramework_Pdf_Plumbing_PdfPage_DrawBitmap__SWIG_0);
    const auto draw = NF_FN(L(), NorvaFramework_Pdf_Plumbing_PdfPage_DrawBitmap__SWIG_1);
    for (const char* file : files) {
        m_file.Open(Corpus(file));
        for (const uint32_t dpi : {72u, 150u}) {
            SCOPED_TRACE(std::string(file) + " at " + std::to_string(dpi));
            const std::string prefix = m_file.Scratch() / "reference";
            // The -cropbox option makes pdftoppm size its output by the crop box instead of the
            // media box. With -singlefile the output is the prefix plus ".ppm" without a page
            // number, which is the name read back below; each round overwrites it.
            ASSERT_TRUE(std::system(("pdftoppm -cropbox -f 1 -l 1 -singlefile -r " + std::to_string(dpi) + " " +
                                     nf_test::ShellQuoted(Corpus(file)) + " " + nf_test::ShellQuoted(prefix))
                                        .c_str()) == 0);
            const Pixmap reference = ReadPpm(prefix + ".ppm");
            // Catches the empty Pixmap that ReadPpm returns for a file it could not use.
            ASSERT_GT(reference.width, 0u);
            // The page shows something, so that agreeing samples mean something.
            ASSERT_NE(std::count_if(reference.rgb.begin(), reference.rgb.end(), [](uint8_t v) { return v < 128; }), 0);
            for (void* bitmap : {Keep(Page(0).Call(drawDefault, dpi)), Keep(Page(0).Call(draw, dpi, 1, 1)),
                                 Keep(Page(0).Call(draw, dpi, 2, 0))}) {
                ASSERT_NE(bitmap, nullptr) << Reports().front().message;
                EXPECT_EQ(NF_FN(L(), NorvaFramework_Interop_Bitmap_Width_get)(bitmap), reference.width);
                EXPECT_EQ(NF_FN(L(), NorvaFramework_Interop_Bitmap_Height_get)(bitmap), reference.height);
                EXPECT_EQ(NF_FN(L(), NorvaFramework_Interop_Bitmap_XDpi_get)(bitmap), static_cast<int32_t>(dpi));
                EXPECT_EQ(NF_FN(L(), NorvaFramework_Interop_Bitmap_YDpi_get)(bitmap), static_cast<int32_t>(dpi));
                EXPECT_EQ(NF_FN(L(), NorvaFramework_Interop_Bitmap_BitmapType)(bitmap), 4);
                // The engine and the reference share a rasteriser: the
                // samples agree but for rounding.
                const double difference = MeanDifference(bitmap, reference);
                // MeanDifference returns -1 for sizes that differ, and -1 would pass the upper
                // bound below, so the lower bound is needed as well.
                EXPECT_GE(difference, 0);
                EXPECT_LT(difference, 1.0);
            }
            // The three bitmaps of this round are freed now, so that they do not pile up over the
            // files and resolutions.
            m_bitmaps.clear();
        }
    }
    EXPECT_TRUE(Reports().empty()) << Reports().front().message;
}

// Page 1 of every corpus file that opens, at 72 and 150 dpi: the size and
// the look of the reference renderer (mean difference under 1%), and the
// 72-dpi bitmap saved in each of the five file types and as a data URI,
// each read back at its size.
TEST_F(PdfPageDrawingTest, EveryCorpusFirstPageRendersAndIsSavedInEveryFormat)
{
    if (!nf_test::HasProgram("pdftoppm")) {
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    }
    const auto draw = NF_FN(L(), NorvaFramework_Pdf_Plumbing_PdfPage_DrawBitmap__SWIG_0);
    // The type number goes to both SaveAs and ToDataURI, so one row checks that the two exports
    // agree on what the number means.
    const struct {
        int32_t type;
        const char* extension;
        const char* prefix;
    } formats[] = {{1, ".bmp", "data:image/bmp;base64,"},
                   {2, ".jpg", "data:image/jpeg;base64,"},
                   {3, ".png", "data:image/png;base64,"},
                   {4, ".tif", "data:image/tiff;base64,"},
                   {5, ".gif", "data:image/gif;base64,"}};
    ScratchFolder scratch;
    int rendered = 0;
    std::vector<std::string> skipped;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Corpus(""))) {
        if (!entry.is_regular_file() || entry.path().extension() != ".pdf") {
            continue;
        }
        const std::string file = entry.path().string();
        SCOPED_TRACE(file);
        FrontDocument document(L(), file.c_str());
        document.Open();
        // The pages are asked for only when opening left no report. A file that fails to open and
        // one that yields no pages both end as an empty vector and are skipped.
        const std::vector<Item> pages = Reports().empty() ? fe::Pages(L(), document.Pdf()) : std::vector<Item>();
        if (pages.empty()) {
            skipped.push_back(entry.path().filename().string());
            // Drops what the skipped file reported, so that the check for no reports at the end
            // speaks of the files that were drawn.
            ClearReports();
            continue;
        }
        for (const uint32_t dpi : {72u, 150u}) {
            SCOPED_TRACE(dpi);
            const std::string prefix = scratch / "reference";
            // An ASSERT: a file that opens here but that pdftoppm exits on with an error ends the
            // whole test, not just this round. Its messages are discarded because damaged corpus
            // files can make it print many.
            ASSERT_EQ(std::system(("pdftoppm -cropbox -f 1 -l 1 -singlefile -r " + std::to_string(dpi) + " " +
                                   nf_test::ShellQuoted(file) + " " + nf_test::ShellQuoted(prefix) + " 2>/dev/null")
                                      .c_str()),
                      0);
            const Pixmap reference = ReadPpm(prefix + ".ppm");
            void* bitmap = Keep(pages[0].Call(draw, dpi));
            ASSERT_NE(bitmap, nullptr) << Reports().front().message;
            const double difference = MeanDifference(bitmap, reference);
            EXPECT_GE(difference, 0) << "sizes differ";
            // 2.55 is 1% of the 255 scale, a looser bound than the 1.0 used for the four chosen
            // files above.
            EXPECT_LT(difference, 2.55);
            // Counts bitmaps, two for each file that gets through both resolutions, which is why
            // the summary line halves it.
            ++rendered;
            if (dpi != 72) {
                continue; // the smaller bitmap serves the file types
            }
            const uint32_t width = NF_FN(L(), NorvaFramework_Interop_Bitmap_Width_get)(bitmap);
            const uint32_t height = NF_FN(L(), NorvaFramework_Interop_Bitmap_Height_get)(bitmap);
            for (const auto& f : formats) {
                SCOPED_TRACE(f.extension);
                const std::string path = scratch / (std::string("page") + f.extension);
                ASSERT_EQ(NF_FN(L(), NorvaFramework_Interop_Bitmap_SaveAs__SWIG_1)(bitmap, U16(path).c_str(), f.type),
                          1u);
                // Loads into a new, empty bitmap, so the size read back can come from nowhere but
                // the saved file.
                void* loaded = Keep(NF_FN(L(), new_NorvaFramework_Interop_Bitmap__SWIG_0)());
                ASSERT_EQ(NF_FN(L(), NorvaFramework_Interop_Bitmap_Load)(loaded, U16(path).c_str()), 1u);
                EXPECT_EQ(NF_FN(L(), NorvaFramework_Interop_Bitmap_Width_get)(loaded), width);
                EXPECT_EQ(NF_FN(L(), NorvaFramework_Interop_Bitmap_Height_get)(loaded), height);
                char16_t* uri = NF_FN(L(), NorvaFramework_Interop_Bitmap_ToDataURI__SWIG_0)(bitmap, f.type);
                ASSERT_NE(uri, nullptr);
                // Searching backwards from position 0 can match only at the start, so this tests
                // that the URI begins with the prefix.
                EXPECT_EQ(std::u16string(uri).rfind(U16(f.prefix), 0), 0u);
                // The string belongs to the caller and has to go back through the library's own
                // release function.
                NF_FN(L(), SWIG_DeleteWBuffer)(uri);
            }
        }
        // Runs before the page wrappers and the document of this round are destroyed at the end of
        // the loop body.
        m_bitmaps.clear();
    }
    std::printf("%d first pages rendered; %zu files skipped\n", rendered / 2, skipped.size());
    EXPECT_GT(rendered, 0);
    EXPECT_TRUE(Reports().empty()) << Reports().front().message;
}

// Both bitmap overloads must turn down each resolution with one InvalidParameter report and a null
// result.
TEST_F(PdfPageDrawingTest, ResolutionsWithoutABitmapAreRefusedBeforeDrawing)
{
    m_file.Open({kSquarePage, kHugePage});
    const auto drawDefault = NF_FN(L(), NorvaFramework_Pdf_Plumbing_PdfPage_DrawBitmap__SWIG_0);
    const auto draw = NF_FN(L(), NorvaFramework_Pdf_Plumbing_PdfPage_DrawBitmap__SWIG_1);
    // The size in pixels is points / 72 * dpi. At 20000 dpi the 200 x 100 page needs rows of
    // 166668 bytes, 27778 of them, about 4.6e9 bytes; the huge page at 150 dpi needs 90000 * 30000
    // = 2.7e9. Both pass 2^31.
    const struct {
        std::size_t page;
        uint32_t dpi;
    } refused[] = {
        {0, 0},                       // no resolution
        {0, 0x80000000u},             // negative as a signed value
        {0, 0xFFFFFFFFu}, {0, 20000}, // 55556 x 27778 pixels
        {1, 150},                     // 30000 x 30000 pixels
    };
    for (const auto& c : refused) {
        SCOPED_TRACE("page " + std::to_string(c.page) + " at " + std::to_string(c.dpi));
        EXPECT_EQ(Page(c.page).Call(drawDefault, c.dpi), nullptr);
        EXPECT_EQ(TakeReport("InvalidParameter"), "invalid");
        EXPECT_EQ(Page(c.page).Call(draw, c.dpi, 2, 1), nullptr);
        EXPECT_EQ(TakeReport("InvalidParameter"), "invalid");
    }
    // The smallest resolution there is draws.
    void* bitmap = Keep(Page(0).Call(drawDefault, 1u));
    ASSERT_NE(bitmap, nullptr);
    // Sizes are rounded up: 200 / 72 = 2.78 gives 3 and 100 / 72 = 1.39 gives 2, where rounding to
    // the nearest would give 1.
    EXPECT_EQ(NF_FN(L(), NorvaFramework_Interop_Bitmap_Width_get)(bitmap), 3u);
    EXPECT_EQ(NF_FN(L(), NorvaFramework_Interop_Bitmap_Height_get)(bitmap), 2u);
    EXPECT_TRUE(Reports().empty()) << Reports().front().message;
}

TEST_F(PdfPageDrawingTest, MissingDeviceContextsUnknownPagesAndClosedDocumentsAreReported)
{
    m_file.Open({kSquarePage});
    const Item& page = Page(0);
    Item loose = m_file.LoosePage();
    ASSERT_TRUE(loose);
    // No engine surface lives at this address; the engine looks it up and
    // never reads it.
    void* notASurface = &m_file;
    // The three overloads take the device context alone; a mode, the context and a last flag; or a
    // mode, the context, six transform numbers, a clip rectangle that may be null, and the flag.
    const auto toHdc = NF_FN(L(), NorvaFramework_Pdf_Plumbing_PdfPage_DrawToHDC__SWIG_0);
    const auto toHdcMode = NF_FN(L(), NorvaFramework_Pdf_Plumbing_PdfPage_DrawToHDC__SWIG_1);
    const auto toHdcFull = NF_FN(L(), NorvaFramework_Pdf_Plumbing_PdfPage_DrawToHDC__SWIG_2);
    const auto bitmap = NF_FN(L(), NorvaFramework_Pdf_Plumbing_PdfPage_DrawBitmap__SWIG_1);
    // One call that must fail: call returns true if it drew, slot is the kind of report expected,
    // and message is the text by which TakeReport finds it.
    struct Case {
        const char* name;
        std::function<bool()> call;
        const char* slot;
        const char* message;
    };
    const std::vector<Case> open = {
        {"DrawToHDC() null", [&] { return page.Call(toHdc, nullptr) != 0; }, "general", "ArgumentNull"},
        {"DrawToHDC(mode) null", [&] { return page.Call(toHdcMode, 1, nullptr, 1) != 0; }, "general", "ArgumentNull"},
        {"DrawToHDC(full) null",
         [&] { return page.Call(toHdcFull, 1, nullptr, 1.0, 0.0, 0.0, 1.0, 0.0, 0.0, nullptr, 1) != 0; }, "general",
         "ArgumentNull"},
        {"DrawToHDC not a surface", [&] { return page.Call(toHdc, notASurface) != 0; }, "framework",
         "UnknownFrameworkError"},
        {"DrawBitmap loose", [&] { return Keep(loose.Call(bitmap, 72u, 1, 1)) != nullptr; }, "framework",
         "UnknownFrameworkError"},
        {"DrawToHDC mode 9", [&] { return page.Call(toHdcMode, 9, notASurface, 1) != 0; }, "framework",
         "PdfSetGraphicsMode(9) == UnavailableAction"},
        {"DrawBitmap mode 9", [&] { return Keep(page.Call(bitmap, 72u, 9, 1)) != nullptr; }, "framework",
         "PdfSetGraphicsMode(9) == UnavailableAction"},
    };
    for (const Case& c : open) {
        EXPECT_FALSE(c.call()) << c.name;
        EXPECT_EQ(TakeReport(c.message), c.slot) << c.name;
    }
    m_file.Document().Close();
    // Anything reported by closing is dropped, so that the cases below see just their own reports.
    ClearReports();
    // The page wrapper outlives the close. Its calls must answer with a report instead of reaching
    // for the closed document.
    const std::vector<Case> closed = {
        // The device context is checked before the document.
        {"DrawToHDC() null", [&] { return page.Call(toHdc, nullptr) != 0; }, "general", "ArgumentNull"},
        {"DrawToHDC()", [&] { return page.Call(toHdc, notASurface) != 0; }, "invalid",
         "DontUseNativeDocumentAfterClose"},
        {"DrawToHDC(full)",
         [&] { return page.Call(toHdcFull, 1, notASurface, 1.0, 0.0, 0.0, 1.0, 0.0, 0.0, nullptr, 1) != 0; }, "invalid",
         "DontUseNativeDocumentAfterClose"},
        {"DrawBitmap",
         [&] {
             return Keep(page.Call(NF_FN(L(), NorvaFramework_Pdf_Plumbing_PdfPage_DrawBitmap__SWIG_0), 72u)) != nullptr;
         },
         "invalid", "DontUseNativeDocumentAfterClose"},
    };
    for (const Case& c : closed) {
        EXPECT_FALSE(c.call()) << c.name;
        EXPECT_EQ(TakeReport(c.message), c.slot) << c.name;
    }
}

// Through the probe library: its engine's surfaces and graphics mode.
class PdfPageSurfaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        L().RegisterAll();
        ClearReports();
        // The mode is process-wide, so each test starts from mode 1 whatever ran before. The
        // setter returns 0 on success, and the ASSERT keeps the test body from running in an
        // unknown mode.
        ASSERT_EQ(NF_FN(L(), Probe_GraphicsMode_set)(1), 0u);
    }
    // Runs before the members are destroyed, so the surfaces go while m_file still exists. The
    // mode is put back because the tests set others on purpose.
    void TearDown() override
    {
        for (void* surface : m_surfaces) {
            NF_FN(L(), Probe_SurfaceRelease)(surface);
        }
        NF_FN(L(), Probe_GraphicsMode_set)(1);
    }
    static const Library& L() { return ProbeLibrary(); }
    const Item& Page(std::size_t i) const { return m_file.Page(i); }

    // The surface stays owned by the fixture and is released in TearDown, so a test must not
    // release it itself.
    void* Surface(int32_t width, int32_t height)
    {
        void* surface = NF_FN(L(), Probe_SurfaceCreate)(width, height);
        EXPECT_NE(surface, nullptr);
        m_surfaces.push_back(surface);
        return surface;
    }
    bool Black(void* surface, int32_t x, int32_t y) const
    {
        // The mask drops the top byte and compares the colour alone. A grey pixel from a smoothed
        // edge is neither Black nor White, so the tests probe at least a pixel away from the edges
        // of the square.
        return (NF_FN(L(), Probe_SurfacePixel)(surface, x, y) & 0xFFFFFFu) == 0;
    }
    bool White(void* surface, int32_t x, int32_t y) const
    {
        return (NF_FN(L(), Probe_SurfacePixel)(surface, x, y) & 0xFFFFFFu) == 0xFFFFFFu;
    }
    int32_t Mode() const { return NF_FN(L(), Probe_GraphicsMode_get)(); }

    PageFile m_file{L()};
    std::vector<void*> m_surfaces;
};

// Each case draws the same square, which covers 20 to 80 on both axes when nothing moves it, and
// probes pixels that tell the right transform and clip from the wrong ones.
TEST_F(PdfPageSurfaceTest, DrawingsLeaveInkWhereTheTransformAndClipPutIt)
{
    m_file.Open({kSquarePage});
    const Item& page = Page(0);
    const auto toHdc = NF_FN(L(), NorvaFramework_Pdf_Plumbing_PdfPage_DrawToHDC__SWIG_0);
    const auto toHdcMode = NF_FN(L(), NorvaFramework_Pdf_Plumbing_PdfPage_DrawToHDC__SWIG_1);
    const auto toHdcFull = NF_FN(L(), NorvaFramework_Pdf_Plumbing_PdfPage_DrawToHDC__SWIG_2);
    struct Point {
        int32_t x;
        int32_t y;
    };
    const struct {
        const char* name;
        // Prepares the surface, then draws onto it.
        std::function<uint32_t(void*)> draw;
        std::vector<Point> black;
        std::vector<Point> white;
    } cases[] = {
        {"the surface's identity transform and whole clip",
         [&](void* s) { return page.Call(toHdc, s); },
         {{21, 21}, {50, 50}, {79, 79}},
         {{10, 10}, {85, 50}, {150, 50}, {250, 250}}},
        {"the surface's world transform, doubled",
         [&](void* s) {
             // Doubling moves the square to 40 to 160 on both axes: (42, 42) and (150, 150) lie
             // inside, while (30, 30), which would be black unscaled, must stay white.
             NF_FN(L(), Probe_SurfaceSetWorldTransform)(s, 2, 0, 0, 2, 0, 0);
             return page.Call(toHdc, s);
         },
         {{42, 42}, {150, 150}},
         {{30, 30}, {170, 100}}},
        {"the surface's clip box",
         [&](void* s) {
             // The clip ends at x = 50, in the middle of the square, so at the same height (49,
             // 50) is black and (51, 50) is white.
             NF_FN(L(), Probe_SurfaceSetClipBox)(s, 0, 0, 50, 300);
             return page.Call(toHdcMode, 2, s, 1);
         },
         {{30, 50}, {49, 50}},
         {{51, 50}, {70, 50}}},
        {"a transform and clip of the call's own, the surface's ignored",
         [&](void* s) {
             // Set so that it can be seen to be ignored: if it were applied, (50, 50) would be
             // black, since the doubled square covers 40 to 160.
             NF_FN(L(), Probe_SurfaceSetWorldTransform)(s, 2, 0, 0, 2, 0, 0);
             // The call's own transform shifts the square by 100, to 120 to 180 on both axes, and
             // this clip cuts it at y = 150. So (149, 149) is black and (150, 151) white, which
             // also shows that the clip is measured in surface pixels and is not shifted along
             // with the page.
             void* clip = NF_FN(L(), new_NorvaFramework_Interop_RectangleF__SWIG_1)(0, 0, 300, 150);
             const uint32_t drawn = page.Call(toHdcFull, 1, s, 1.0, 0.0, 0.0, 1.0, 100.0, 100.0, clip, 1);
             NF_FN(L(), delete_NorvaFramework_Interop_RectangleF)(clip);
             return drawn;
         },
         {{121, 121}, {149, 149}},
         {{50, 50}, {150, 151}, {185, 130}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new surface for each case, since the transform, the clip box and the ink of the case
        // before would otherwise carry over.
        void* surface = Surface(300, 300);
        EXPECT_EQ(c.draw(surface), 1u);
        EXPECT_TRUE(Reports().empty()) << Reports().front().message;
        // Keeps a report from one failing case from failing the cases after it too.
        ClearReports();
        for (const Point& p : c.black) {
            EXPECT_TRUE(Black(surface, p.x, p.y)) << p.x << "," << p.y;
        }
        for (const Point& p : c.white) {
            EXPECT_TRUE(White(surface, p.x, p.y)) << p.x << "," << p.y;
        }
    }
}

// Each case sets a mode, draws in a different one, and expects the first mode again afterwards,
// whether the drawing worked, met an unknown page, or was refused.
TEST_F(PdfPageSurfaceTest, TheGraphicsModeFoundIsBackAfterEveryDrawingFailedOrNot)
{
    m_file.Open({kSquarePage});
    const Item& page = Page(0);
    Item loose = m_file.LoosePage();
    ASSERT_TRUE(loose);
    // One surface serves all the cases, because the ink is not looked at here, only the result,
    // the reports and the mode.
    void* surface = Surface(300, 300);
    const auto toHdcMode = NF_FN(L(), NorvaFramework_Pdf_Plumbing_PdfPage_DrawToHDC__SWIG_1);
    const auto toHdc = NF_FN(L(), NorvaFramework_Pdf_Plumbing_PdfPage_DrawToHDC__SWIG_0);
    const auto bitmap = NF_FN(L(), NorvaFramework_Pdf_Plumbing_PdfPage_DrawBitmap__SWIG_1);
    const auto bitmapDefault = NF_FN(L(), NorvaFramework_Pdf_Plumbing_PdfPage_DrawBitmap__SWIG_0);
    // Turns a bitmap result into success or failure and frees it at once, as this fixture has no
    // Keep.
    const auto drawn = [&](void* result) {
        NF_FN(L(), delete_NorvaFramework_Interop_Bitmap)(result);
        return result != nullptr;
    };
    const struct {
        const char* name;
        // The mode in force before the drawing. It differs from the mode drawn in on each row, 3
        // against 1 for example, because a mode left behind could not be noticed if the two were
        // equal.
        int32_t found;
        std::function<bool()> draw;
        const char* failure; // null when the drawing succeeds
    } cases[] = {
        {"surface in mode 2", 1, [&] { return page.Call(toHdcMode, 2, surface, 1) != 0; }, nullptr},
        {"surface in mode 1 from mode 3", 3, [&] { return page.Call(toHdc, surface) != 0; }, nullptr},
        {"unknown page onto a surface in mode 2", 1, [&] { return loose.Call(toHdcMode, 2, surface, 1) != 0; },
         "UnknownFrameworkError"},
        {"unknown page onto a surface in mode 1 from mode 0", 0, [&] { return loose.Call(toHdc, surface) != 0; },
         "UnknownFrameworkError"},
        {"bitmap in mode 3", 1, [&] { return drawn(page.Call(bitmap, 72u, 3, 0)); }, nullptr},
        {"bitmap in mode 1 from mode 2", 2, [&] { return drawn(page.Call(bitmapDefault, 72u)); }, nullptr},
        {"unknown page into a bitmap in mode 2", 1, [&] { return drawn(loose.Call(bitmap, 72u, 2, 1)); },
         "UnknownFrameworkError"},
        {"refused resolution in mode 2", 1, [&] { return drawn(page.Call(bitmap, 0u, 2, 1)); }, "InvalidParameter"},
        {"unknown mode", 1, [&] { return page.Call(toHdcMode, 9, surface, 1) != 0; },
         "PdfSetGraphicsMode(9) == UnavailableAction"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(NF_FN(L(), Probe_GraphicsMode_set)(c.found), 0u);
        // The drawing must succeed exactly when the row names no failure.
        EXPECT_EQ(c.draw(), c.failure == nullptr);
        if (c.failure != nullptr) {
            // Takes the expected report away, so that the check for no reports below catches just
            // the unexpected ones.
            TakeReport(c.failure);
        }
        EXPECT_TRUE(Reports().empty()) << Reports().front().message;
        ClearReports();
        // Read after the result and the reports have been dealt with, and for failed drawings too:
        // an early exit that skipped putting the mode back would show here.
        EXPECT_EQ(Mode(), c.found);
    }
}

} // namespace
