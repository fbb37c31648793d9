// The component analysis on a page the test draws: lines of text, a rule
// under them, an empty frame and a filled picture, each found as its kind
// at its place (left column, lower edge counted upwards).
#include "engines/glyphscan/cgm_bitmap.h"
#include "engines/glyphscan/glyphscan.h"

#include "tests/common/text_scan.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using pixelkit::CxImage;

struct Part {
    int32_t mustOcr = 0, vector = 0, underline = 0, rectangle = 0;
    int32_t dx = 0, dy = 0, width = 0, height = 0;
};

// A 150-dpi page: text at the top, a rule, a frame and a black box.
nf_test::GreyScan Page()
{
    nf_test::GreyScan scan = nf_test::TextScan(0, 0, 1200, 900);
    auto fill = [&scan](int left, int top, int width, int height) {
        for (int y = top; y < top + height; ++y) {
            for (int x = left; x < left + width; ++x) {
                scan.pixels[static_cast<std::size_t>(y) * scan.width + x] = 0;
            }
        }
    };
    // Clear the lower half of the text, then draw there.
    for (int y = 450; y < 900; ++y) {
        for (int x = 0; x < 1200; ++x) {
            scan.pixels[static_cast<std::size_t>(y) * scan.width + x] = static_cast<char>(255);
        }
    }
    fill(100, 480, 800, 3);                                                                         // a rule
    fill(100, 560, 300, 3), fill(100, 757, 300, 3), fill(100, 560, 3, 200), fill(397, 560, 3, 200); // a frame
    fill(700, 560, 200, 200);                                                                       // a picture
    return scan;
}

std::vector<Part> Components(CxImage& image, std::vector<CGMBitmap*>& bitmaps)
{
    NorvaCGMImage* object = nullptr;
    EXPECT_EQ(ImagingCreateNorvaCGMImage(&image, 1, 0, 3, &object), EngineStatusCode::Success);
    EXPECT_EQ(ImagingProcessNorvaCGMImage(object), EngineStatusCode::Success);
    int32_t count = 0;
    EXPECT_EQ(ImagingCountNorvaCGMImage(object, &count), EngineStatusCode::Success);
    std::vector<Part> parts;
    for (int32_t i = 0; i < count; ++i) {
        Part p;
        pixelkit::CxImage* native = nullptr;
        int32_t dpiX = 0, dpiY = 0;
        EXPECT_EQ(ImagingGetComponentNorvaCGMImage(object, i, &native, &dpiX, &dpiY, &p.dx, &p.dy),
                  EngineStatusCode::Success);
        p.width = static_cast<int32_t>(native->GetWidth());
        p.height = static_cast<int32_t>(native->GetHeight());
        EXPECT_EQ(dpiX, 150);
        PdfImageRelease(native);
        ImagingGetMustOCRNorvaCGMImage(object, i, &p.mustOcr);
        ImagingGetIsVectorComponentNorvaCGMImage(object, i, &p.vector);
        ImagingGetIsUnderlineComponentNorvaCGMImage(object, i, &p.underline);
        ImagingGetIsRectangleComponentNorvaCGMImage(object, i, &p.rectangle);
        CGMBitmap* bitmap = nullptr;
        EXPECT_EQ(ImagingGetCGMBitmap(object, i, &bitmap), EngineStatusCode::Success);
        EXPECT_TRUE(ImagingIsLiveCGMBitmap(bitmap));
        bitmaps.push_back(bitmap);
        parts.push_back(p);
    }
    int32_t outside = 0;
    EXPECT_EQ(ImagingGetMustOCRNorvaCGMImage(object, count, &outside), EngineStatusCode::Fail);
    EXPECT_EQ(ImagingReleaseNorvaCGMImage(object), EngineStatusCode::Success);
    return parts;
}

TEST(GlyphScanComponents, TextRulesFramesAndPicturesAreFoundAtTheirPlaces)
{
    const nf_test::GreyScan scan = Page();
    const std::vector<uint8_t> bgr = nf_test::BgrOf(scan);
    CxImage image;
    ASSERT_TRUE(image.CreateFromBuffer(bgr.data(), bgr.size(), 1200, 900, 24, 1200 * 3, 150, 150));
    std::vector<CGMBitmap*> bitmaps;
    const std::vector<Part> parts = Components(image, bitmaps);
    int text = 0, rules = 0, frames = 0, pictures = 0;
    for (const Part& p : parts) {
        if (p.mustOcr != 0) {
            ++text;
            EXPECT_GE(p.dy, 900 - 460) << "text lies in the upper half";
        } else if (p.underline != 0) {
            ++rules;
            EXPECT_EQ(p.vector, 1);
            EXPECT_EQ(p.dx, 100);
            EXPECT_EQ(p.dy, 900 - 483);
            EXPECT_EQ(p.width, 800);
        } else if (p.rectangle != 0) {
            ++frames;
            EXPECT_EQ(p.dx, 100);
            EXPECT_EQ(p.dy, 900 - 760);
            EXPECT_EQ(p.width, 300);
            EXPECT_EQ(p.height, 200);
        } else {
            ++pictures;
            EXPECT_EQ(p.dx, 700);
            EXPECT_EQ(p.dy, 900 - 760);
        }
    }
    EXPECT_GE(text, 1);
    EXPECT_EQ(rules, 1);
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(pictures, 1);
    // Text comes first, in reading order, then the other parts.
    ASSERT_FALSE(parts.empty());
    EXPECT_EQ(parts.front().mustOcr, 1);
    // Released with their object, the bitmaps are no longer taken.
    for (CGMBitmap* bitmap : bitmaps) {
        EXPECT_FALSE(ImagingIsLiveCGMBitmap(bitmap));
    }
}

} // namespace
