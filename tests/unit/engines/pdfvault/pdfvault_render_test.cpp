// Page drawing of the PDF engine stand-in: bitmaps against the reference
// renderer (pdftoppm) on the corpus, the refused resolutions, the graphics
// mode, raster surfaces with a transform and a clip, and an edited,
// unsaved document drawn with its edits.
#include "tests/unit/engines/pdfvault/page_fixture.h"

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <thread>

namespace {

using namespace pagetest;
using Scratch = unit::ScratchFolder;

// Pixels lie row after row without padding, three bytes each in the order red, green, blue, so
// pixel x, y starts at byte (y * width + x) * 3.
struct Rgb {
    int width = 0;
    int height = 0;
    std::string bytes;
};

// A binary PPM as pdftoppm writes it.
bool ReadPpm(const std::filesystem::path& path, Rgb& out)
{
    const std::string file = ReadFile(path);
    std::istringstream in(file);
    std::string magic;
    int maximum = 0;
    in >> magic >> out.width >> out.height >> maximum;
    // A maximum of 255 means one byte per sample, which the size check and MeanDifference rely on.
    // A header that cannot be parsed leaves the stream failed and is refused here too.
    if (magic != "P6" || maximum != 255 || !in) {
        return false;
    }
    // After the maximum is read, the stream stands on the one whitespace byte that ends the
    // header, hence the + 1. For a header of "P6", "2 1" and "255" on three lines, tellg gives 10
    // and the samples start at 11. Skipping whitespace in general would swallow samples that
    // happen to have the value of a blank.
    const auto start = static_cast<std::size_t>(in.tellg()) + 1;
    out.bytes = file.substr(start);
    // A truncated image or trailing bytes give false: 2 x 1 pixels need exactly 6 bytes. The
    // fields of out are already filled by then, so they count only when the result is true.
    return out.bytes.size() == static_cast<std::size_t>(out.width) * out.height * 3;
}

// The mean absolute difference of the two images' samples, 0 to 1.
double MeanDifference(const PdfRaster& bgr, const Rgb& rgb)
{
    // The loops run over the reference's size, so the raster must be at least as large and have at
    // least three bytes per pixel. The corpus test asserts equal sizes before it calls this.
    double sum = 0;
    for (int y = 0; y < rgb.height; ++y) {
        for (int x = 0; x < rgb.width; ++x) {
            // Raster rows are reached through the stride, which may be larger than the width times
            // the pixel size; the reference's rows are packed.
            const auto* ours =
                bgr.pixels.data() + static_cast<std::size_t>(y) * bgr.stride + x * (bgr.bitsPerPixel / 8);
            const auto* theirs =
                reinterpret_cast<const uint8_t*>(rgb.bytes.data()) + (static_cast<std::size_t>(y) * rgb.width + x) * 3;
            for (int c = 0; c < 3; ++c) {
                // The raster stores blue first and the PPM red first, so 2 - c pairs the same
                // channel of both. The samples are widened to int so that the difference can be
                // negative before abs.
                sum += std::abs(int(ours[2 - c]) - int(theirs[c]));
            }
        }
    }
    // If one channel of each pixel is off by 51 and the others match, the result is 51 / (3 *
    // 255), about 0.067. An image without pixels gives 0 / 0, not a number, which fails the
    // caller's EXPECT_LT.
    return sum / (double(rgb.width) * rgb.height * 3 * 255);
}

// Needs pdftoppm to be runnable. Files that the engine does not open, that have no page or that
// pdftoppm does not render are listed at the end instead of failing the test.
TEST(PdfVaultRender, CorpusFirstPagesMatchTheReferenceRenderer)
{
    Scratch scratch;
    std::vector<std::string> skipped;
    int compared = 0;
    double worst = 0;
    for (const std::string& file : CorpusFiles()) {
        const std::string password = CorpusPassword(file);
        OpenPdf pdf(file, password);
        PdfItemHandle page = pdf.status == 0 ? pdf.Page(0) : nullptr;
        if (page == nullptr) {
            skipped.push_back(file + (pdf.status != 0
                                          ? " (the engine does not open it: " + std::to_string(pdf.status) + ")"
                                          : " (it has no page)"));
            continue;
        }
        for (const uint32_t dpi : {72u, 150u}) {
            // The same name serves for each file and resolution. With -singlefile pdftoppm adds no
            // page number, so the image is found at this name plus ".ppm".
            const std::filesystem::path reference = scratch / "reference";
            // The password is given both as owner and as user password, so it works whichever of
            // the two it is.
            const std::string options =
                password.empty() ? "" : " -opw " + Quoted(password) + " -upw " + Quoted(password);
            if (!RunQuietly("pdftoppm -cropbox -r " + std::to_string(dpi) + " -f 1 -l 1 -singlefile" + options + " " +
                            Quoted(file) + " " + Quoted(reference.string()))) {
                skipped.push_back(file + " (pdftoppm does not render it)");
                // Leaves only the loop over resolutions; the next file is still tried.
                break;
            }
            Rgb expected;
            ASSERT_TRUE(ReadPpm(reference.string() + ".ppm", expected)) << file;
            PdfRaster raster;
            ASSERT_EQ(PdfDocumentDrawPageToBitmap(pdf.document, page, dpi, 1, &raster), 0u) << file;
            EXPECT_EQ(raster.bitsPerPixel, 24);
            EXPECT_EQ(raster.xDpi, dpi);
            // The sizes are asserted, not just expected, because MeanDifference would read outside
            // the raster if it were smaller than the reference.
            ASSERT_EQ(raster.width, expected.width) << file << " at " << dpi;
            ASSERT_EQ(raster.height, expected.height) << file << " at " << dpi;
            const double difference = MeanDifference(raster, expected);
            // A mean of 0.01 is about 2.5 of 255 levels per sample: room for different smoothing
            // of edges, but a small local error can also average out below it.
            EXPECT_LT(difference, 0.01) << file << " at " << dpi;
            worst = std::max(worst, difference);
            ++compared;
        }
    }
    // Without this the test would pass with an empty corpus, or when pdftoppm cannot be run and
    // each file is skipped.
    EXPECT_GT(compared, 0);
    std::cout << "bitmaps compared: " << compared << ", largest mean difference " << worst << "\n";
    for (const std::string& file : skipped) {
        std::cout << "not compared: " << file << "\n";
    }
}

// A page of 200 x 260 points, white but for a blue square on its lower left
// quarter (user space 0..100, 0..100).
std::string BlueSquarePage()
{
    return OnePagePdf("0 0 1 rg 0 0 100 100 re f", "");
}

// Each test gets its own scratch folder and a fresh open of the square page, so edits made by one
// test do not reach another.
class DrawnPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteFile(scratch / "square.pdf", BlueSquarePage());
        pdf = std::make_unique<OpenPdf>((scratch / "square.pdf").string());
        ASSERT_EQ(pdf->status, 0u);
        page = pdf->Page(0);
        ASSERT_NE(page, nullptr);
    }

    // Members are destroyed in reverse order, so the open document goes before the scratch folder
    // that holds its file.
    Scratch scratch;
    std::unique_ptr<OpenPdf> pdf;
    PdfItemHandle page = nullptr;
};

// Blue or white, from a BGR or BGRA pixel.
char Colour(const uint8_t* pixel)
{
    // Index 0 is blue. Anything neither clearly blue nor clearly white gives '?', including the
    // grey of 128 that the surface test lays under the page.
    if (pixel[0] > 200 && pixel[1] < 60 && pixel[2] < 60) {
        return 'b';
    }
    return pixel[0] > 200 && pixel[1] > 200 && pixel[2] > 200 ? 'w' : '?';
}

TEST_F(DrawnPage, RefusedResolutions)
{
    // Zero and values from 2^31 up are refused with 5. 100000 is a usable number but would make
    // the 200 x 260 point page about 277778 x 361111 pixels, and gets 9. At 1 dpi only a few
    // pixels remain, and that is still drawn.
    const struct {
        uint32_t dpi;
        EngineStatus status;
    } cases[] = {{0u, 5u}, {0x80000000u, 5u}, {0xFFFFFFFFu, 5u}, {100000u, 9u}, {1u, 0u}};
    for (const auto& c : cases) {
        PdfRaster raster;
        EXPECT_EQ(PdfDocumentDrawPageToBitmap(pdf->document, page, c.dpi, 1, &raster), c.status) << c.dpi;
    }
}

TEST_F(DrawnPage, HandlesThatAreNotAPageOfTheDocument)
{
    OpenPdf other(Corpus("sample-files/001-trivial/minimal-document.pdf"));
    PdfItemHandle root = nullptr;
    PdfDocumentGetRoot(pdf->document, &root);
    PdfRaster raster;
    // The pairs cover a null on either side, a valid page combined with the wrong document in both
    // directions, and an item of the right document that is not a page.
    const struct {
        PdfDocumentHandle document;
        PdfItemHandle page;
    } cases[] = {{nullptr, page},
                 {pdf->document, nullptr},
                 {other.document, page},
                 {pdf->document, other.Page(0)},
                 {pdf->document, DictionaryOf(pdf->document, root)}};
    for (const auto& c : cases) {
        EXPECT_EQ(PdfDocumentDrawPageToBitmap(c.document, c.page, 72, 1, &raster), 3u);
    }
    EXPECT_EQ(PdfDocumentDrawPageToBitmap(pdf->document, page, 72, 1, nullptr), 3u);
}

TEST_F(DrawnPage, BitmapShowsThePageAsItIs)
{
    // The drawing must be the same for both values, also after switching back. At 144 dpi a point
    // is two pixels, which gives 400 x 520.
    for (const int32_t cacheUse : {1, 0, 1}) {
        PdfRaster raster;
        ASSERT_EQ(PdfDocumentDrawPageToBitmap(pdf->document, page, 144, cacheUse, &raster), 0u);
        ASSERT_EQ(raster.width, 400);
        ASSERT_EQ(raster.height, 520);
        // Rows count from the top while user space counts from the bottom: pixel (100, 420) is
        // user point (50, 260 - 210) = (50, 50), inside the square.
        const auto at = [&](int x, int y) { return Colour(raster.pixels.data() + y * raster.stride + x * 3); };
        EXPECT_EQ(at(100, 420), 'b');
        EXPECT_EQ(at(300, 420), 'w');
        EXPECT_EQ(at(100, 100), 'w');
    }
}

// Edits through the item functions, not saved: the page drawn next shows
// them, and each further edit again.
TEST_F(DrawnPage, EditedUnsavedDocumentIsDrawnWithItsEdits)
{
    PdfItemHandle mediaBox = nullptr;
    ASSERT_EQ(PdfDictionaryGetValueByKey(page, "MediaBox", &mediaBox), 0u);
    // Element 2 of the media box is its right edge, here 200.
    PdfItemHandle right = nullptr;
    ASSERT_EQ(PdfArrayGetValue(mediaBox, 2, &right), 0u);
    // Draws anew on each call, so a size remembered from before an edit would show. At 72 dpi one
    // pixel is one point.
    const auto size = [&] {
        PdfRaster raster;
        EXPECT_EQ(PdfDocumentDrawPageToBitmap(pdf->document, page, 72, 1, &raster), 0u);
        return std::make_pair(raster.width, raster.height);
    };
    EXPECT_EQ(size(), std::make_pair(200, 260));
    ASSERT_EQ(PdfNumberSetValue(right, 100), 0u);
    EXPECT_EQ(size(), std::make_pair(100, 260));
    PdfItemHandle rotate = nullptr;
    ASSERT_EQ(PdfDictionaryCreateEntry(page, 7, "Rotate", &rotate), 0u);
    ASSERT_EQ(PdfNumberSetValue(rotate, 90), 0u);
    EXPECT_EQ(size(), std::make_pair(260, 100));
    // Rotated a quarter clockwise, the square is now at the top left.
    PdfRaster raster;
    ASSERT_EQ(PdfDocumentDrawPageToBitmap(pdf->document, page, 72, 1, &raster), 0u);
    // After the turn, user point (x, y) lands in column y and row x. Column 50 of row 50 is inside
    // the square; column 200 is user y 200, above it.
    EXPECT_EQ(Colour(raster.pixels.data() + 50 * raster.stride + 50 * 3), 'b');
    EXPECT_EQ(Colour(raster.pixels.data() + 50 * raster.stride + 200 * 3), 'w');
    // The file itself is unchanged.
    OpenPdf saved((scratch / "square.pdf").string());
    // This second open reads the file from disk and must still give the width from before the
    // edits.
    PdfRaster original;
    ASSERT_EQ(PdfDocumentDrawPageToBitmap(saved.document, saved.Page(0), 72, 1, &original), 0u);
    EXPECT_EQ(original.width, 200);
}

// A document given a new path shows what it holds, not the file there.
TEST_F(DrawnPage, NewPathNotYetSavedToDoesNotChangeTheDrawing)
{
    // Same page size but red all over, so Colour would give '?' at both points below if the
    // drawing came from this file.
    WriteFile(scratch / "other.pdf", OnePagePdf("1 0 0 rg 0 0 200 260 re f", ""));
    ASSERT_EQ(PdfDocumentSetPath(pdf->document, U16((scratch / "other.pdf").string()).c_str()), 0u);
    PdfRaster raster;
    ASSERT_EQ(PdfDocumentDrawPageToBitmap(pdf->document, page, 72, 1, &raster), 0u);
    EXPECT_EQ(std::make_pair(raster.width, raster.height), std::make_pair(200, 260));
    EXPECT_EQ(Colour(raster.pixels.data() + 210 * raster.stride + 50 * 3), 'b');
    EXPECT_EQ(Colour(raster.pixels.data() + 50 * raster.stride + 150 * 3), 'w');
}

TEST(PdfVaultGraphicsMode, KnownModesAreKeptOthersRefused)
{
    // The mode is set without any document or surface handle, so it outlasts this test; the value
    // found here is put back at the end.
    int32_t before = -1;
    ASSERT_EQ(PdfGetGraphicsMode(&before), 0u);
    // 1 comes last because the refusals below expect it to be still in force.
    for (const int32_t mode : {0, 2, 3, 1}) {
        ASSERT_EQ(PdfSetGraphicsMode(mode), 0u);
        int32_t now = -1;
        PdfGetGraphicsMode(&now);
        EXPECT_EQ(now, mode);
    }
    for (const int32_t mode : {-1, 4, 1000}) {
        EXPECT_EQ(PdfSetGraphicsMode(mode), 4u);
        int32_t now = -1;
        PdfGetGraphicsMode(&now);
        EXPECT_EQ(now, 1);
    }
    EXPECT_EQ(PdfGetGraphicsMode(nullptr), 3u);
    PdfSetGraphicsMode(before);
}

TEST(PdfVaultSurface, MadeReadAndReleased)
{
    // Only 3 x 2 succeeds and reaches the checks in the loop, which is why they use fixed numbers.
    // At four bytes a pixel, 50000 x 50000 would need 10 billion bytes.
    const struct {
        int32_t width, height;
        EngineStatus status;
    } sizes[] = {{0, 10, 5u}, {10, 0, 5u}, {-3, 4, 5u}, {50000, 50000, 9u}, {3, 2, 0u}};
    for (const auto& c : sizes) {
        PdfSurfaceHandle surface = nullptr;
        EXPECT_EQ(PdfSurfaceCreate(c.width, c.height, &surface), c.status) << c.width << "x" << c.height;
        if (c.status != 0) {
            continue;
        }
        const uint8_t* pixels = nullptr;
        int32_t width = 0, height = 0, stride = 0;
        ASSERT_EQ(PdfSurfaceGetPixels(surface, &pixels, &width, &height, &stride), 0u);
        EXPECT_EQ(std::make_tuple(width, height, stride), std::make_tuple(3, 2, 12));
        // Two rows of 12 bytes: a new surface is white, with the fourth byte of each pixel set to
        // 255 as well.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(pixels), 24), std::string(24, '\xFF'));
        float transform[6] = {};
        ASSERT_EQ(PdfSurfaceGetWorldTransform(surface, transform), 0u);
        EXPECT_EQ(std::vector<float>(transform, transform + 6), (std::vector<float>{1, 0, 0, 1, 0, 0}));
        const float moved[6] = {2, 0, 0, 2, 5, 6};
        ASSERT_EQ(PdfSurfaceSetWorldTransform(surface, moved), 0u);
        PdfSurfaceGetWorldTransform(surface, transform);
        EXPECT_EQ(transform[4], 5.0f);
        // The clip box stays 0, 0, 3, 2 although a scaling and shifting transform was just set: it
        // is given in surface pixels.
        int32_t clip[4] = {};
        ASSERT_EQ(PdfSurfaceGetClipBox(surface, clip), 0u);
        EXPECT_EQ(std::vector<int32_t>(clip, clip + 4), (std::vector<int32_t>{0, 0, 3, 2}));
        ASSERT_EQ(PdfSurfaceRelease(surface), 0u);
        // A released handle must be recognised and refused, by reading and by a second release
        // alike.
        EXPECT_EQ(PdfSurfaceGetPixels(surface, &pixels, &width, &height, &stride), 3u);
        EXPECT_EQ(PdfSurfaceRelease(surface), 3u);
    }
}

TEST_F(DrawnPage, SurfaceDrawingFollowsTransformAndClip)
{
    const struct {
        const char* name;
        // A page point (x, y), counted from the top left, goes to (m0 * x + m2 * y + m4, m1 * x +
        // m3 * y + m5). In the half size case (50, 210) lands on (35, 125); in the quarter turn it
        // lands on (260 - 210, 50) = (50, 50).
        double m[6];
        // In surface points, with y growing downwards, so bottom is the larger number. Four zeros
        // mean no clip. In the clipped case (45, 125) lies within the square but right of the edge
        // at 30, so the ground stays.
        double clip[4]; // left, bottom, right, top
        // With 1 the page's white paper is painted; with 0 only its content is, and the ground
        // shows around the square.
        int32_t option;
        // Surface points and the colour expected there.
        std::vector<std::tuple<int, int, char>> expected;
    } cases[] = {
        {"identity", {1, 0, 0, 1, 0, 0}, {0, 0, 0, 0}, 1, {{50, 210, 'b'}, {150, 210, 'w'}, {50, 100, 'w'}}},
        {"half size, moved",
         {0.5, 0, 0, 0.5, 10, 20},
         {0, 0, 0, 0},
         1,
         {{35, 125, 'b'}, {5, 125, '?'}, {70, 125, 'w'}}},
        {"clipped", {0.5, 0, 0, 0.5, 10, 20}, {0, 300, 30, 0}, 1, {{25, 125, 'b'}, {45, 125, '?'}, {25, 40, 'w'}}},
        {"quarter turn", {0, 1, -1, 0, 260, 0}, {0, 0, 0, 0}, 1, {{50, 50, 'b'}, {150, 50, 'w'}, {50, 150, 'w'}}},
        {"no paper", {2, 0, 0, 2, 0, 0}, {0, 0, 0, 0}, 0, {{100, 400, 'b'}, {100, 50, '?'}}},
    };
    for (const auto& c : cases) {
        PdfSurfaceHandle surface = nullptr;
        ASSERT_EQ(PdfSurfaceCreate(400, 520, &surface), 0u);
        // The pointer is fetched once and read again after the drawing, so the surface has to keep
        // its pixels in the same place.
        const uint8_t* pixels = nullptr;
        int32_t width = 0, height = 0, stride = 0;
        PdfSurfaceGetPixels(surface, &pixels, &width, &height, &stride);
        // A grey ground shows where the page paints its paper.
        std::fill(const_cast<uint8_t*>(pixels), const_cast<uint8_t*>(pixels) + stride * height, uint8_t{128});
        ASSERT_EQ(PdfPageDrawHDC(pdf->document, page, surface, c.m[0], c.m[1], c.m[2], c.m[3], c.m[4], c.m[5],
                                 c.clip[0], c.clip[1], c.clip[2], c.clip[3], c.option),
                  0u)
            << c.name;
        for (const auto& [x, y, colour] : c.expected) {
            // Surface pixels take four bytes, unlike the three of the bitmaps; Colour looks at the
            // first three.
            const char seen = Colour(pixels + y * stride + x * 4);
            EXPECT_EQ(seen, colour) << c.name << " at " << x << "," << y;
        }
        PdfSurfaceRelease(surface);
    }
}

TEST_F(DrawnPage, SurfaceDrawingRefusals)
{
    PdfSurfaceHandle surface = nullptr;
    ASSERT_EQ(PdfSurfaceCreate(10, 10, &surface), 0u);
    // At a scale of 1e6 the page is 200 million pixels wide, but only the 10 x 10 surface has to
    // be rendered, so it succeeds. At 1e9 the page's extent no longer fits a 32-bit integer, and
    // the status is 9.
    const struct {
        const char* name;
        PdfSurfaceHandle surface;
        double m11, m22;
        EngineStatus status;
    } cases[] = {{"no surface", nullptr, 1, 1, 3u},
                 {"flat transform", surface, 0, 1, 5u},
                 {"not a number", surface, NAN, 1, 5u},
                 {"only the clip's part rendered", surface, 1e6, 1e6, 0u},
                 {"page beyond the renderer's reach", surface, 1e9, 1e9, 9u}};
    for (const auto& c : cases) {
        EXPECT_EQ(PdfPageDrawHDC(pdf->document, page, c.surface, c.m11, 0, 0, c.m22, 0, 0, 0, 0, 0, 0, 1), c.status)
            << c.name;
    }
    PdfSurfaceRelease(surface);
}

// Documents drawn, searched and analysed on many threads at once, each its
// own open of the same files, opened and closed while the others work: the
// engine's per-document state is shared by none of them.
TEST(PdfVaultPagesThreads, SeparateOpensOnManyThreads)
{
    const std::string file = Corpus("sample-files/004-pdflatex-4-pages/pdflatex-4-pages.pdf");
    // Packs everything a run yields into one string, with a hash in place of the pixels, so that
    // runs compare with a single equality check.
    const auto work = [&](std::string& outcome) {
        OpenPdf pdf(file);
        PdfItemHandle page = pdf.Page(1);
        PdfRaster raster;
        int32_t hits = 0, scanned = -1, text = -1, invisible = -1;
        const EngineStatus drawn = PdfDocumentDrawPageToBitmap(pdf.document, page, 50, 1, &raster);
        PdfPageSearchText(pdf.document, page, u"the", 0, 1, &hits);
        PdfDocumentIsScannedPage(pdf.document, page, &scanned, &text, &invisible);
        outcome =
            std::to_string(drawn) + " " + std::to_string(raster.width) + "x" + std::to_string(raster.height) + " " +
            std::to_string(std::hash<std::string>{}(std::string(raster.pixels.begin(), raster.pixels.end()))) + " " +
            std::to_string(hits) + " " + std::to_string(scanned) + std::to_string(text) + std::to_string(invisible);
    };
    std::string expected;
    // One run before any thread starts gives the reference. Its status must be 0, or else runs
    // that all fail alike would pass as equal.
    work(expected);
    ASSERT_EQ(expected.substr(0, 2), "0 ");
    // Sized before the threads start, so the vector never reallocates under them. Each run writes
    // its own slot, thread 3 in round 2 slot 14, and so no lock is needed.
    std::vector<std::string> outcomes(8 * 4);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < 8; ++t) {
        // t is captured by value because the loop changes it while the threads run; what is
        // captured by reference lives until after the joins.
        threads.emplace_back([&, t] {
            for (std::size_t round = 0; round < 4; ++round) {
                work(outcomes[t * 4 + round]);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (const std::string& outcome : outcomes) {
        EXPECT_EQ(outcome, expected);
    }
}

} // namespace
