// The page-image analysis engine on scans the tests draw: the quarter turn
// and the skew it measures, what it refuses, and the checks every call makes
// of its analysis object.
#include "engines/glyphscan/glyphscan.h"

#include "tests/common/text_scan.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using pixelkit::CxImage;

// Rows are packed with no padding (the stride is exactly width times 3) and the resolution is 150
// dpi both ways, which is the value the dpi check later expects. A failed build is only recorded
// with EXPECT, because gtest's ASSERT macros cannot be used in a function that returns a value.
std::unique_ptr<CxImage> NativeImage(const nf_test::GreyScan& scan)
{
    const std::vector<uint8_t> bgr = nf_test::BgrOf(scan);
    auto image = std::make_unique<CxImage>();
    EXPECT_TRUE(image->CreateFromBuffer(bgr.data(), bgr.size(), static_cast<uint32_t>(scan.width),
                                        static_cast<uint32_t>(scan.height), 24, scan.width * 3, 150, 150));
    return image;
}

// The defaults are a failed status and -1 throughout, so a case that stops early shows up as
// values no correct measurement gives.
struct Measured {
    EngineStatus status = EngineStatusCode::Fail;
    int32_t width = -1, height = -1, dpi = -1;
    double autoRotated = -1, deskewed = -1;
};

// Takes one image through the whole life of an analysis object: create, process the angles, read
// the final dimensions, release. A failed create returns at once, as there is no object to
// release; after that the release runs whether or not the steps between succeeded.
Measured Analyse(CxImage& image)
{
    Measured m;
    NorvaCGMImage* object = nullptr;
    if (ImagingCreateNorvaCGMImage(&image, 3, 2, 0, &object) != EngineStatusCode::Success) {
        return m;
    }
    m.status = ImagingProcessAnglesNorvaCGMImage(object);
    // The dimensions depend on the measured angles, so they are asked for only once the angles are
    // known. Otherwise the status of the first failing call is kept.
    if (m.status == EngineStatusCode::Success) {
        m.status =
            ImagingFinalDimensionsNorvaCGMImage(object, &m.width, &m.height, &m.dpi, &m.autoRotated, &m.deskewed);
    }
    EXPECT_EQ(ImagingReleaseNorvaCGMImage(object), EngineStatusCode::Success);
    return m;
}

// Skew is in degrees, turns counts quarter turns, and width and height are those of the upright
// page, before it is turned.
struct AngleCase {
    double skew;
    int turns;
    int width, height;
};

// Three skews by four turns give twelve cases on one page size; two more vary the size, fourteen
// in all.
std::vector<AngleCase> AngleCases()
{
    std::vector<AngleCase> cases;
    for (double skew : {-3.0, 3.0, 0.0}) {
        for (int turns = 0; turns < 4; ++turns) {
            cases.push_back({skew, turns, 1200, 900});
        }
    }
    // A letter page at 300 dpi, and a narrow strip of a few lines.
    cases.push_back({2.0, 2, 2550, 3300});
    // Turned once, this strip stands 300 wide and 1400 high, yet the expected final size is still
    // 1400 by 300.
    cases.push_back({-1.5, 1, 1400, 300});
    return cases;
}

// The turn is compared exactly, as it can only be a multiple of 90, while the skew is an estimate
// and gets 0.3 degrees of play. For skew 2.0 with two turns the test wants exactly 180 and a skew
// from 1.7 to 2.3.
TEST(GlyphScan, FindsTheQuarterTurnAndTheSkewOfText)
{
    for (const AngleCase& c : AngleCases()) {
        const std::string name = "skew " + std::to_string(c.skew) + ", turns " + std::to_string(c.turns) + ", " +
                                 std::to_string(c.width) + "x" + std::to_string(c.height);
        auto image = NativeImage(nf_test::TextScan(c.skew, c.turns, c.width, c.height));
        const Measured m = Analyse(*image);
        ASSERT_EQ(m.status, EngineStatusCode::Success) << name;
        // Turned back counter-clockwise by as much as it was turned.
        EXPECT_EQ(m.autoRotated, 90.0 * c.turns) << name;
        EXPECT_NEAR(m.deskewed, c.skew, 0.3) << name;
        // The size as it stands upright.
        EXPECT_EQ(m.width, c.width) << name;
        EXPECT_EQ(m.height, c.height) << name;
        EXPECT_EQ(m.dpi, 150) << name;
    }
}

// The scan at an indexed depth with the grey palette PixelKit gives it: 8
// bits as it is, 1 bit split at mid grey.
std::unique_ptr<CxImage> IndexedImage(const nf_test::GreyScan& scan, uint32_t bpp)
{
    auto image = std::make_unique<CxImage>();
    EXPECT_TRUE(image->Create(static_cast<uint32_t>(scan.width), static_cast<uint32_t>(scan.height), bpp));
    for (int y = 0; y < scan.height; ++y) {
        // Rows are stored bottom up: the scan's top line, y = 0, goes into row height - 1.
        uint8_t* row = image->GetBits(static_cast<uint32_t>(scan.height - 1 - y));
        for (int x = 0; x < scan.width; ++x) {
            // The scan keeps its pixels as char, which may be signed; without the cast white
            // (0xFF) could read as -1 and fall on the dark side of the split.
            const auto grey = static_cast<uint8_t>(scan.pixels[static_cast<std::size_t>(y) * scan.width + x]);
            if (bpp == 8) {
                row[x] = grey;
            } else if (grey >= 128) {
                // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1. Dark pixels
                // write nothing and stay as Create left them.
                row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
            }
        }
    }
    return image;
}

TEST(GlyphScan, IndexedImagesAreReadThroughTheirPalette)
{
    const nf_test::GreyScan scan = nf_test::TextScan(-3.0, 3);
    for (uint32_t bpp : {8u, 1u}) {
        auto image = IndexedImage(scan, bpp);
        const Measured m = Analyse(*image);
        ASSERT_EQ(m.status, EngineStatusCode::Success) << bpp;
        EXPECT_EQ(m.autoRotated, 270.0) << bpp;
        EXPECT_NEAR(m.deskewed, -3.0, 0.3) << bpp;
    }
}

// Pixels without lines of text: white, and grey noise from a fixed seed.
nf_test::GreyScan Textless(bool noise)
{
    nf_test::GreyScan scan{400, 300, std::string(400 * 300, '\xFF')};
    uint32_t state = 12345;
    for (char& pixel : scan.pixels) {
        // The generator steps for the white image too but is used only for noise. Noise takes the
        // top byte, because the low bits of such a generator repeat after short periods.
        state = state * 1103515245u + 12345u;
        if (noise) {
            pixel = static_cast<char>(state >> 24);
        }
    }
    return scan;
}

// Finding no text is a success with both angles at zero, not an error.
TEST(GlyphScan, ImagesWithoutTextAreLeftAloneAndTinyOnesCannotBeMeasured)
{
    for (bool noise : {false, true}) {
        auto image = NativeImage(Textless(noise));
        const Measured m = Analyse(*image);
        ASSERT_EQ(m.status, EngineStatusCode::Success) << noise;
        EXPECT_EQ(m.autoRotated, 0.0) << noise;
        EXPECT_EQ(m.deskewed, 0.0) << noise;
    }

    // Only the width is too small here, the height being 200, so one short side is enough to
    // refuse an image. The second value is the largest side still refused. Analyse reports Fail
    // whichever of its steps did the refusing.
    for (int side : {1, static_cast<int>(glyphscan::kMinAnalysedSide) - 1}) {
        nf_test::GreyScan tiny{side, 200, std::string(static_cast<std::size_t>(side) * 200, '\0')};
        auto small = NativeImage(tiny);
        EXPECT_EQ(Analyse(*small).status, EngineStatusCode::Fail) << side;
    }
}

// Modes 0, 1 and 2 have flags of their own; other values, negative ones included, fall back to
// 0x8, a bit that is set in every result.
TEST(GlyphScan, ModesChooseTheFlags)
{
    const struct {
        int32_t mode;
        uint32_t flags;
    } cases[] = {{0, 0x1008}, {1, 0x3008}, {2, 0x10008}, {3, 0x8}, {5, 0x8}, {-1, 0x8}};
    for (const auto& c : cases) {
        EXPECT_EQ(glyphscan::ModeFlags(c.mode), c.flags) << c.mode;
    }
}

TEST(GlyphScan, RefusesMissingImagesAndObjectsThatAreNotAnalyses)
{
    // A pointer holding its own address is a recognisable non-null value: if a refused create
    // wrote to its output, the comparison below would notice. It is never followed.
    NorvaCGMImage* untouched = reinterpret_cast<NorvaCGMImage*>(&untouched);
    NorvaCGMImage* const before = untouched;
    CxImage empty;
    EXPECT_EQ(ImagingCreateNorvaCGMImage(nullptr, 3, 2, 0, &untouched), EngineStatusCode::Fail);
    EXPECT_EQ(ImagingCreateNorvaCGMImage(&empty, 3, 2, 0, &untouched), EngineStatusCode::Fail);
    EXPECT_EQ(untouched, before);

    auto image = NativeImage(nf_test::TextScan(0, 0, 200, 150));
    NorvaCGMImage* object = nullptr;
    ASSERT_EQ(ImagingCreateNorvaCGMImage(image.get(), 3, 2, 0, &object), EngineStatusCode::Success);
    int32_t marker = 0;
    // The marker is the first four bytes of the object. It is copied out and in with memcpy
    // because the test treats the object as plain bytes.
    std::memcpy(&marker, object, sizeof marker);
    EXPECT_EQ(marker, glyphscan::kNorvaCGMImageMarker);

    int32_t w = 0, h = 0, dpi = 0;
    double rotated = 0, deskewed = 0;
    const int32_t damaged = 1234;
    std::memcpy(object, &damaged, sizeof damaged);
    // With the marker overwritten, each call has to refuse the object just as it refuses null.
    // Release refuses it as well, so the object still exists afterwards.
    for (NorvaCGMImage* bad : {static_cast<NorvaCGMImage*>(nullptr), object}) {
        EXPECT_EQ(ImagingProcessAnglesNorvaCGMImage(bad), EngineStatusCode::Fail);
        EXPECT_EQ(ImagingFinalDimensionsNorvaCGMImage(bad, &w, &h, &dpi, &rotated, &deskewed), EngineStatusCode::Fail);
        EXPECT_EQ(ImagingReleaseNorvaCGMImage(bad), EngineStatusCode::Fail);
    }
    // Putting the marker back leaves the null output as the only reason for the next failure, and
    // lets the final release accept the object.
    std::memcpy(object, &marker, sizeof marker);
    EXPECT_EQ(ImagingFinalDimensionsNorvaCGMImage(object, &w, &h, &dpi, nullptr, &deskewed), EngineStatusCode::Fail);
    EXPECT_EQ(ImagingReleaseNorvaCGMImage(object), EngineStatusCode::Success);
}

} // namespace
