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

std::unique_ptr<CxImage> NativeImage(const nf_test::GreyScan& scan)
{
    std::vector<uint8_t> bgr;
    bgr.reserve(scan.pixels.size() * 3);
    for (char grey : scan.pixels) {
        bgr.insert(bgr.end(), 3, static_cast<uint8_t>(grey));
    }
    auto image = std::make_unique<CxImage>();
    EXPECT_TRUE(image->CreateFromBuffer(bgr.data(), bgr.size(), static_cast<uint32_t>(scan.width),
                                        static_cast<uint32_t>(scan.height), 24, scan.width * 3, 150, 150));
    return image;
}

struct Measured {
    EngineStatus status = EngineStatusCode::Fail;
    int32_t width = -1, height = -1, dpi = -1;
    double autoRotated = -1, deskewed = -1;
};

Measured Analyse(CxImage& image)
{
    Measured m;
    NorvaCGMImage* object = nullptr;
    if (ImagingCreateNorvaCGMImage(&image, 3, 2, 0, &object) != EngineStatusCode::Success) {
        return m;
    }
    m.status = ImagingProcessAnglesNorvaCGMImage(object);
    if (m.status == EngineStatusCode::Success) {
        m.status =
            ImagingFinalDimensionsNorvaCGMImage(object, &m.width, &m.height, &m.dpi, &m.autoRotated, &m.deskewed);
    }
    EXPECT_EQ(ImagingReleaseNorvaCGMImage(object), EngineStatusCode::Success);
    return m;
}

TEST(GlyphScan, FindsTheQuarterTurnAndTheSkewOfText)
{
    for (double skew : {-3.0, 3.0, 0.0}) {
        for (int turns = 0; turns < 4; ++turns) {
            const std::string name = "skew " + std::to_string(skew) + ", turns " + std::to_string(turns);
            auto image = NativeImage(nf_test::TextScan(skew, turns));
            const Measured m = Analyse(*image);
            ASSERT_EQ(m.status, EngineStatusCode::Success) << name;
            // Turned back counter-clockwise by as much as it was turned.
            EXPECT_EQ(m.autoRotated, 90.0 * turns) << name;
            EXPECT_NEAR(m.deskewed, skew, 0.3) << name;
            // The size as it stands upright.
            const bool sideways = turns % 2 != 0;
            EXPECT_EQ(m.width, static_cast<int32_t>(sideways ? image->GetHeight() : image->GetWidth())) << name;
            EXPECT_EQ(m.height, static_cast<int32_t>(sideways ? image->GetWidth() : image->GetHeight())) << name;
            EXPECT_EQ(m.dpi, 150) << name;
        }
    }
}

TEST(GlyphScan, ABlankImageNeedsNoCorrectionAndATinyOneCannotBeMeasured)
{
    nf_test::GreyScan blank{400, 300, std::string(400 * 300, '\xFF')};
    auto image = NativeImage(blank);
    const Measured m = Analyse(*image);
    ASSERT_EQ(m.status, EngineStatusCode::Success);
    EXPECT_EQ(m.autoRotated, 0.0);
    EXPECT_EQ(m.deskewed, 0.0);

    for (int side : {1, static_cast<int>(glyphscan::kMinAnalysedSide) - 1}) {
        nf_test::GreyScan tiny{side, 200, std::string(static_cast<std::size_t>(side) * 200, '\0')};
        auto small = NativeImage(tiny);
        EXPECT_EQ(Analyse(*small).status, EngineStatusCode::Fail) << side;
    }
}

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
    std::memcpy(&marker, object, sizeof marker);
    EXPECT_EQ(marker, glyphscan::kNorvaCGMImageMarker);

    int32_t w = 0, h = 0, dpi = 0;
    double rotated = 0, deskewed = 0;
    const int32_t damaged = 1234;
    std::memcpy(object, &damaged, sizeof damaged);
    for (NorvaCGMImage* bad : {static_cast<NorvaCGMImage*>(nullptr), object}) {
        EXPECT_EQ(ImagingProcessAnglesNorvaCGMImage(bad), EngineStatusCode::Fail);
        EXPECT_EQ(ImagingFinalDimensionsNorvaCGMImage(bad, &w, &h, &dpi, &rotated, &deskewed), EngineStatusCode::Fail);
        EXPECT_EQ(ImagingReleaseNorvaCGMImage(bad), EngineStatusCode::Fail);
    }
    std::memcpy(object, &marker, sizeof marker);
    EXPECT_EQ(ImagingFinalDimensionsNorvaCGMImage(object, &w, &h, &dpi, nullptr, &deskewed), EngineStatusCode::Fail);
    EXPECT_EQ(ImagingReleaseNorvaCGMImage(object), EngineStatusCode::Success);
}

} // namespace
