// The imaging layer's image around the analysis engine: what it reads at
// construction, the angle analysis run once on the first processed value,
// and a failed analysis raised with the call written out.
#include "imaging/image.h"

#include "engines/pixelkit/pixelkit.h"
#include "foundation/exceptions.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using NorvaFramework::framework_error;
using NorvaFramework::Imaging::Image;

TEST(ImagingImage, WithoutANativeImageEverythingIsZeroAndTheAnalysisFails)
{
    Image image(nullptr, 7);
    EXPECT_EQ(image.GetPageStatistics(), 7);
    EXPECT_EQ(image.GetWidth(), 0);
    EXPECT_EQ(image.GetHeight(), 0);
    EXPECT_EQ(image.GetDpiX(), 0);
    EXPECT_FALSE(image.IsProcessed());
    try {
        image.WasAutoRotated();
        FAIL() << "no error";
    } catch (const framework_error& e) {
        EXPECT_EQ(std::string(e.what()).rfind("ImagingCreateNorvaCGMImage(0,3,2,0,", 0), 0u) << e.what();
        EXPECT_NE(std::string(e.what()).find(") == Fail"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(image.IsProcessed());
}

TEST(ImagingImage, AnImageTooSmallToMeasureFailsInTheAngleStepAndKeepsNoValues)
{
    auto* native = new pixelkit::CxImage();
    ASSERT_TRUE(native->Create(8, 8, 24));
    Image image(native, 0);
    EXPECT_EQ(image.GetWidth(), 8);
    EXPECT_EQ(image.GetDpiX(), pixelkit::kDefaultDpi);
    try {
        image.GetAngles();
        FAIL() << "no error";
    } catch (const framework_error& e) {
        EXPECT_EQ(std::string(e.what()).rfind("ImagingProcessAnglesNorvaCGMImage(", 0), 0u) << e.what();
    }
    // The analysis object stays held: a second run is refused.
    EXPECT_THROW(image.GetAngles(), NorvaFramework::invalid_operation);
}

TEST(ImagingImage, TheFirstProcessedValueRunsTheAnalysisOnce)
{
    auto* native = new pixelkit::CxImage();
    ASSERT_TRUE(native->Create(300, 200, 24));
    Image image(native, 0);
    EXPECT_EQ(image.GetWidthProcessed(), 300);
    EXPECT_TRUE(image.IsProcessed());
    EXPECT_EQ(image.GetHeightProcessed(), 200);
    EXPECT_EQ(image.GetDpiProcessed(), pixelkit::kDefaultDpi);
    EXPECT_EQ(image.WasAutoRotated(), 0.0);
    EXPECT_EQ(image.WasDeskewed(), 0.0);
    // It may run again while no analysis object is held.
    EXPECT_NO_THROW(image.GetAngles());
}

} // namespace
