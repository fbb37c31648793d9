// The classification of native images and the compression chosen for them,
// on images built here pixel by pixel.
#include "engines/glyphscan/glyphscan.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A 1-bit image (PixelKit's 1 bit is black on white: index 1 white) whose
// rows come from `ink(x, y)`.
template <class Ink>
pixelkit::CxImage OneBit(uint32_t width, uint32_t height, Ink ink)
{
    pixelkit::CxImage image;
    EXPECT_TRUE(image.Create(width, height, 1));
    for (uint32_t y = 0; y < height; ++y) {
        uint8_t* row = image.GetBits(height - 1 - y);
        for (uint32_t x = 0; x < width; ++x) {
            if (!ink(x, y)) {
                row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
            } else {
                row[x / 8] &= static_cast<uint8_t>(~(0x80 >> (x % 8)));
            }
        }
    }
    return image;
}

TEST(GlyphScanCompression, FlateAndCcittAreComparedBySize)
{
    // Identical rows: Flate finds each row in the last; G4 still codes every
    // transition.
    const pixelkit::CxImage stripes = OneBit(640, 200, [](uint32_t x, uint32_t) { return (x / 8) % 2 == 1; });
    // Scattered dots that never repeat: both encodings have work to do.
    uint32_t seed = 1;
    const pixelkit::CxImage dots = OneBit(640, 400, [&seed](uint32_t, uint32_t) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % 97 == 0;
    });
    const glyphscan::EncodedSizes stripeSizes = glyphscan::EncodeBlackAndWhite(stripes);
    const glyphscan::EncodedSizes dotSizes = glyphscan::EncodeBlackAndWhite(dots);
    ASSERT_GT(dotSizes.ccitt, 0u);
    ASSERT_GT(stripeSizes.ccitt, 0u);
    ASSERT_GT(dotSizes.flate, 0u);
    EXPECT_LT(stripeSizes.flate, stripeSizes.ccitt);
    EXPECT_EQ(glyphscan::ChooseCompression(stripes), glyphscan::kEncoderFlate);
    EXPECT_EQ(glyphscan::Classify(dots).kind, glyphscan::kKindBlackAndWhite);
    EXPECT_EQ(glyphscan::Classify(dots).bitsPerSample, 1);
}

TEST(GlyphScanCompression, ClassificationIsKeptWhileTheImageLives)
{
    const pixelkit::CxImage stripes = OneBit(64, 16, [](uint32_t x, uint32_t) { return x % 2 == 0; });
    pixelkit::CxImage* listed = nullptr;
    ASSERT_EQ(SafeImageCloneExtFromCxImage(&stripes, &listed), EngineStatusCode::Success);
    EXPECT_TRUE(PdfImageIsUnclaimed(listed));
    EXPECT_EQ(glyphscan::Classify(*listed).kind, glyphscan::kKindBlackAndWhite);
    // Its palette made grey: the first record stands.
    uint8_t* palette = listed->GetPalette();
    std::memset(palette, 128, 3);
    EXPECT_EQ(glyphscan::Classify(*listed).kind, glyphscan::kKindBlackAndWhite);
    EXPECT_TRUE(PdfImageClaim(listed));
    EXPECT_FALSE(PdfImageClaim(listed)) << "one owner";
    EXPECT_FALSE(PdfImageIsUnclaimed(listed));
    EXPECT_EQ(PdfImageRelease(listed), EngineStatusCode::Success);
}

} // namespace
