// What the converters read of the watermark and the areas they hold.
#include "converters/results/selected_areas.h"
#include "converters/results/watermarks.h"
#include "converters/settings_access.h"

#include <gtest/gtest.h>

namespace {

using namespace NorvaFramework::Converters;

TEST(SettingsAccess, ConvertersReadTheWatermarkPathAndTheAreasInOrder)
{
    Plumbing::ImageWatermark watermark;
    watermark.SetPath(L"/img/mark.png");
    EXPECT_EQ(ImageWatermarkPath(watermark), L"/img/mark.png");
    EXPECT_GT(ImageWatermarkMemorySize(watermark), 0u);

    // An area reads as page, left, top, width, height. For 2,40,20,-30,40 the right edge is 40 -
    // 30 = 10 and the bottom 20 + 40 = 60, so a negative width leaves right smaller than left.
    auto areas = Plumbing::SelectedAreas::Parse(L"2,40,20,-30,40;1,0,0,5,6");
    // The null entry is skipped: three entries give two rectangles, in the order of the text.
    areas->GetSelectedAreas().push_back(nullptr);
    const std::vector<SelectionRectangle> rectangles = SelectionRectangles(*areas);
    ASSERT_EQ(rectangles.size(), 2u);
    EXPECT_EQ(rectangles[0].page, 2);
    EXPECT_EQ(rectangles[0].left, 40);
    EXPECT_EQ(rectangles[0].right, 10);
    EXPECT_EQ(rectangles[0].top, 20);
    EXPECT_EQ(rectangles[0].bottom, 60);
    EXPECT_EQ(rectangles[1].page, 1);
    EXPECT_EQ(rectangles[1].bottom, 6);
    EXPECT_EQ(SelectedAreasMemorySize(*areas), areas->GetMemorySize());
}

} // namespace
