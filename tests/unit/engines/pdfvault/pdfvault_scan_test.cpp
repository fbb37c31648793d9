// Scanned-page analysis of the PDF engine stand-in on generated pages: what
// covers the page and what text it shows decide, and the scanned image
// comes at its own resolution.
#include "tests/unit/engines/pdfvault/page_fixture.h"

#include <tuple>

namespace {

using namespace pagetest;
using Scratch = unit::ScratchFolder;

// 40 x 52 RGB samples: red, green on the top half, blue, white below.
std::string QuadrantSamples()
{
    // Rows run from the top down, three bytes a sample, so the result is 40 * 52 * 3 = 6240 bytes.
    std::string samples;
    for (int y = 0; y < 52; ++y) {
        for (int x = 0; x < 40; ++x) {
            const bool left = x < 20, upper = y < 26;
            const char* rgb =
                upper ? (left ? "\xFF\x00\x00" : "\x00\xFF\x00") : (left ? "\x00\x00\xFF" : "\xFF\xFF\xFF");
            // The length is given because the colours hold zero bytes: read as a C string, red
            // would add one byte and green none.
            samples.append(rgb, 3);
        }
    }
    return samples;
}

// The image as object 5, named Im1.
const char* const kImageResources = "/XObject << /Im1 5 0 R >>";
// Width, height and bit depth have to agree with QuadrantSamples; a change in one needs the same
// change in the other.
std::string ImageObject()
{
    return Stream("/Type /XObject /Subtype /Image /Width 40 /Height 52 /ColorSpace /DeviceRGB /BitsPerComponent 8",
                  QuadrantSamples());
}

// An image is drawn into the unit square, so this matrix stretches it to 200 x 260 points, the
// whole page.
const char* const kWholePage = "q 200 0 0 260 0 0 cm /Im1 Do Q";

// One page and the three flags expected for it. The flags also decide what the image call must
// answer: its status, whether there is an image, and the low statistics bits.
struct ScanCase {
    const char* name;
    std::string pdf;
    int32_t scanned, vectorText, invisibleText;
};

std::vector<ScanCase> ScanCases()
{
    // The form scales its own unit square to the page and names Im1 in its own resources, since
    // the page that draws it names only Fm1. It comes after the image in the object list and so
    // becomes object 6.
    const std::string form =
        Stream("/Type /XObject /Subtype /Form /BBox [0 0 1 1] /Matrix [200 0 0 260 0 0] /Resources << " +
                   std::string(kImageResources) + " >>",
               "/Im1 Do");
    // Text mode 3 draws nothing, which is what makes a text layer invisible; visible text over the
    // same image makes the page not scanned. The quarter case covers 100 x 130 of 200 x 260 points
    // and sets no flag at all.
    return {
        {"image only", OnePagePdf(kWholePage, kImageResources, {ImageObject()}), 1, 0, 0},
        {"image under an OCR layer",
         OnePagePdf(std::string(kWholePage) + " BT 3 Tr /F1 12 Tf 20 100 Td (Hello) Tj ET", kImageResources,
                    {ImageObject()}),
         1, 0, 1},
        {"image under visible text",
         OnePagePdf(std::string(kWholePage) + " BT /F1 12 Tf 20 100 Td (Hello) Tj ET", kImageResources,
                    {ImageObject()}),
         0, 1, 0},
        {"text restored to visible after q/Q", OnePagePdf("q 3 Tr Q BT /F1 12 Tf 20 100 Td [(Hel) 10 (lo)] TJ ET", ""),
         0, 1, 0},
        {"text only", OnePagePdf("BT /F1 24 Tf 20 200 Td (Hello World) Tj ET", ""), 0, 1, 0},
        {"image on a quarter of the page",
         OnePagePdf("q 100 0 0 130 0 0 cm /Im1 Do Q", kImageResources, {ImageObject()}), 0, 0, 0},
        {"image placed through a form", OnePagePdf("/Fm1 Do", "/XObject << /Fm1 6 0 R >>", {ImageObject(), form}), 1, 0,
         0},
        {"inline image", OnePagePdf("q 200 0 0 260 0 0 cm BI /W 2 /H 2 /CS /G /BPC 8 ID \x10\x80\xC0\xFF EI Q", ""), 1,
         0, 0},
        {"empty page", OnePagePdf("", ""), 0, 0, 0},
    };
}

TEST(PdfVaultScan, PagesTellWhetherTheyAreScanned)
{
    Scratch scratch;
    for (const ScanCase& c : ScanCases()) {
        WriteFile(scratch / "page.pdf", c.pdf);
        OpenPdf pdf((scratch / "page.pdf").string());
        ASSERT_EQ(pdf.status, 0u) << c.name;
        // No expected flag is -1, so a flag the engine fails to write shows up as a mismatch.
        int32_t flags[3] = {-1, -1, -1};
        ASSERT_EQ(PdfDocumentIsScannedPage(pdf.document, pdf.Page(0), &flags[0], &flags[1], &flags[2]), 0u) << c.name;
        // Compared as one list, so that a failure prints all three flags together.
        EXPECT_EQ(std::vector<int32_t>(flags, flags + 3),
                  (std::vector<int32_t>{c.scanned, c.vectorText, c.invisibleText}))
            << c.name;
        PdfRaster* image = nullptr;
        int32_t statistics = 0;
        const EngineStatus status = PdfDocumentGetScannedPageImage(pdf.document, pdf.Page(0), &image, &statistics);
        // A page that is not scanned gives status 4 and leaves the image pointer null.
        EXPECT_EQ(status, c.scanned ? 0u : 4u) << c.name;
        EXPECT_EQ(image != nullptr, c.scanned == 1) << c.name;
        if (status == 0) {
            // Bit 1 is set for each scanned case and bit 4 joins it when there is invisible text:
            // the OCR case gives 1 | 4 = 5, the plain image 1.
            EXPECT_EQ(statistics & 7, 1 | (c.invisibleText ? 4 : 0)) << c.name;
            EXPECT_EQ(statistics >> 8, 100) << c.name;
        }
        PdfRasterRelease(image);
    }
}

// Names the colour of one pixel by a letter, or '?' when no channel is above 200. The image must
// have 24 bits a pixel, and x and y must lie inside it.
char Quadrant(const PdfRaster& image, int x, int y)
{
    // Rows are stepped by the stride, which need not equal width * 3; the bytes of a pixel are
    // blue, green, red.
    const uint8_t* p = image.pixels.data() + y * image.stride + x * 3;
    const int b = p[0], g = p[1], r = p[2];
    // White is tested first, because its red channel alone would make it 'r' below.
    if (r > 200 && g > 200 && b > 200) {
        return 'w';
    }
    return r > 200 ? 'r' : g > 200 ? 'g' : b > 200 ? 'b' : '?';
}

TEST(PdfVaultScan, ScannedImageAtItsOwnResolution)
{
    Scratch scratch;
    // Twice: as the file holds it, and turned a quarter by the page.
    for (const char* rotate : {"", "/Rotate 90"}) {
        WriteFile(scratch / "scan.pdf", OnePagePdf(kWholePage, kImageResources, {ImageObject()}, rotate));
        OpenPdf open((scratch / "scan.pdf").string());
        PdfRaster* image = nullptr;
        int32_t statistics = 0;
        // A fatal check, since the lines below read through the image pointer.
        ASSERT_EQ(PdfDocumentGetScannedPageImage(open.document, open.Page(0), &image, &statistics), 0u) << rotate;
        // A clockwise quarter turn brings the left column to the top: rows "rg", "bw" become "br",
        // "wg".
        const bool turned = *rotate != '\0';
        EXPECT_EQ(image->width, turned ? 52 : 40) << rotate;
        EXPECT_EQ(image->height, turned ? 40 : 52) << rotate;
        EXPECT_EQ(image->bitsPerPixel, 24);
        // 40 samples over 200 points are 14.4 dpi. The turned page gives the same, 52 samples over
        // 260 points.
        EXPECT_NEAR(image->xDpi, 72.0 * 40 / 200, 1e-9);
        // Quadrant centres, as the page shows them.
        const std::string expected = turned ? "brwg" : "rgbw";
        // For the 40 x 52 image the points are (10, 13), (30, 13), (10, 39) and (30, 39), each
        // well away from a colour edge.
        const int w = image->width, h = image->height;
        const std::string seen = {Quadrant(*image, w / 4, h / 4), Quadrant(*image, 3 * w / 4, h / 4),
                                  Quadrant(*image, w / 4, 3 * h / 4), Quadrant(*image, 3 * w / 4, 3 * h / 4)};
        EXPECT_EQ(seen, expected) << rotate;
        PdfRasterRelease(image);
    }
}

// Image sizes and resolutions as pdfimages -list gives them.
TEST(PdfVaultScan, CorpusPages)
{
    // The zero sizes of the unscanned files are placeholders: no image comes back for them, so
    // they are not compared.
    const struct {
        const char* file;
        int32_t scanned, vectorText;
        int32_t width, height;
        double dpi;
    } cases[] = {
        {"sample-files/019-grayscale-image/grayscale-image.pdf", 1, 0, 324, 450, 96},
        {"sample-files/007-imagemagick-images/imagemagick-lzw.pdf", 1, 0, 16, 16, 300},
        {"sample-files/007-imagemagick-images/imagemagick-CCITTFaxDecode.pdf", 1, 0, 16, 16, 300},
        {"sample-files/003-pdflatex-image/pdflatex-image.pdf", 0, 1, 0, 0, 0},
        {"sample-files/001-trivial/minimal-document.pdf", 0, 1, 0, 0, 0},
    };
    for (const auto& c : cases) {
        OpenPdf pdf(Corpus(c.file));
        int32_t scanned = -1, vectorText = -1, invisibleText = -1;
        ASSERT_EQ(PdfDocumentIsScannedPage(pdf.document, pdf.Page(0), &scanned, &vectorText, &invisibleText), 0u);
        // None of these files has invisible text, hence the fixed 0.
        EXPECT_EQ(std::make_tuple(scanned, vectorText, invisibleText), std::make_tuple(c.scanned, c.vectorText, 0))
            << c.file;
        PdfRaster* image = nullptr;
        int32_t statistics = 0;
        EXPECT_EQ(PdfDocumentGetScannedPageImage(pdf.document, pdf.Page(0), &image, &statistics), c.scanned ? 0u : 4u)
            << c.file;
        // A scanned page without an image has already failed the status check above; this only
        // keeps the test from reading through null.
        if (image != nullptr) {
            EXPECT_EQ(std::make_pair(image->width, image->height), std::make_pair(c.width, c.height)) << c.file;
            EXPECT_NEAR(image->xDpi, c.dpi, 0.01) << c.file;
        }
        PdfRasterRelease(image);
    }
}

TEST(PdfVaultScan, RefusedArguments)
{
    Scratch scratch;
    WriteFile(scratch / "page.pdf", OnePagePdf(kWholePage, kImageResources, {ImageObject()}));
    OpenPdf pdf((scratch / "page.pdf").string());
    int32_t flag = 0;
    PdfRaster* image = nullptr;
    // Each call has exactly one null argument and is otherwise valid, so status 3 can only come
    // from that argument.
    EXPECT_EQ(PdfDocumentIsScannedPage(pdf.document, pdf.Page(0), &flag, &flag, nullptr), 3u);
    EXPECT_EQ(PdfDocumentIsScannedPage(pdf.document, nullptr, &flag, &flag, &flag), 3u);
    EXPECT_EQ(PdfDocumentIsScannedPage(nullptr, pdf.Page(0), &flag, &flag, &flag), 3u);
    EXPECT_EQ(PdfDocumentGetScannedPageImage(pdf.document, pdf.Page(0), &image, nullptr), 3u);
    EXPECT_EQ(PdfDocumentGetScannedPageImage(pdf.document, nullptr, &image, &flag), 3u);
    // The refused image calls must not have touched the caller's pointer.
    EXPECT_EQ(image, nullptr);
}

} // namespace
