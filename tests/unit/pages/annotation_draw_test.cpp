// An annotation's border drawn on a device context's surface: the pen's
// width and colour, the outline and the underline, the clip, and the cases
// that draw nothing.
#include "engines/pageedit/pageedit.h"
#include "engines/pdfvault/pdfvault.h"
#include "pages/annotations.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

using NorvaFramework::Model::Pdf::Pages::Plumbing::Annotation;

struct SurfaceRelease {
    void operator()(void* surface) const { PdfSurfaceRelease(surface); }
};
using Surface = std::unique_ptr<void, SurfaceRelease>;

Surface MakeSurface(int32_t width, int32_t height)
{
    PdfSurfaceHandle surface = nullptr;
    EXPECT_EQ(PdfSurfaceCreate(width, height, &surface), 0);
    return Surface(surface);
}

// The pixel as 0xRRGGBB.
uint32_t Pixel(void* surface, int32_t x, int32_t y)
{
    const uint8_t* pixels = nullptr;
    int32_t width = 0, height = 0, stride = 0;
    EXPECT_EQ(PdfSurfaceGetPixels(surface, &pixels, &width, &height, &stride), 0);
    const uint8_t* at = pixels + static_cast<std::size_t>(y) * stride + 4 * static_cast<std::size_t>(x);
    return uint32_t{at[2]} << 16 | uint32_t{at[1]} << 8 | at[0];
}

int CountNotWhite(void* surface, int32_t width, int32_t height)
{
    int count = 0;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            count += Pixel(surface, x, y) != 0xFFFFFFu ? 1 : 0;
        }
    }
    return count;
}

// An annotation as the reader makes it from the file's entries.
Annotation Bordered(int32_t style, double width, uint32_t colour)
{
    pageedit::AnnotationRecord record;
    record.borderStyle = style;
    record.borderWidth = width;
    record.colour = colour;
    record.rect = {0, 0, 10, 10};
    Annotation annotation;
    annotation.Fill(record);
    return annotation;
}

constexpr uint32_t kRedRecord = 0x0000FFu; // red | green << 8 | blue << 16

TEST(AnnotationDraw, RectangleOutlineInTheAnnotationsColour)
{
    Surface surface = MakeSurface(40, 40);
    const Annotation annotation = Bordered(0, 1.0, kRedRecord);
    annotation.Draw(surface.get(), NorvaFramework::Interop::RectangleF(10.2f, 10.4f, 30.0f, 30.0f));
    // Corners and edges of the outline (coordinates + 0.5, truncated), the
    // inside untouched.
    for (auto [x, y] : {std::pair{10, 10}, {30, 10}, {30, 30}, {10, 30}, {20, 10}, {10, 20}, {30, 20}, {20, 30}}) {
        EXPECT_EQ(Pixel(surface.get(), x, y), 0xFF0000u) << x << "," << y;
    }
    EXPECT_EQ(Pixel(surface.get(), 20, 20), 0xFFFFFFu);
    EXPECT_EQ(Pixel(surface.get(), 9, 10), 0xFFFFFFu);
    EXPECT_EQ(CountNotWhite(surface.get(), 40, 40), 80); // a 21 x 21 outline, one pixel wide
}

TEST(AnnotationDraw, PenWidthIsTheLineWidthRounded)
{
    Surface surface = MakeSurface(40, 40);
    Bordered(0, 2.6, 0xFF0000u).Draw(surface.get(), NorvaFramework::Interop::RectangleF(5, 5, 20, 0));
    // A pen of 3 centred on the line y = 5: rows 4, 5, 6, in blue.
    EXPECT_EQ(Pixel(surface.get(), 10, 4), 0x0000FFu);
    EXPECT_EQ(Pixel(surface.get(), 10, 6), 0x0000FFu);
    EXPECT_EQ(Pixel(surface.get(), 10, 7), 0xFFFFFFu);
    EXPECT_EQ(Pixel(surface.get(), 10, 3), 0xFFFFFFu);
}

TEST(AnnotationDraw, UnderlineWithoutAHolderIsTheBottomEdge)
{
    Surface surface = MakeSurface(40, 40);
    Bordered(4, 1.0, kRedRecord).Draw(surface.get(), NorvaFramework::Interop::RectangleF(10, 10, 30, 20));
    EXPECT_EQ(Pixel(surface.get(), 15, 20), 0xFF0000u);
    EXPECT_EQ(Pixel(surface.get(), 15, 10), 0xFFFFFFu);
    EXPECT_EQ(Pixel(surface.get(), 10, 15), 0xFFFFFFu);
    EXPECT_EQ(CountNotWhite(surface.get(), 40, 40), 20); // x 10 to 29, the end left out
}

TEST(AnnotationDraw, NothingIsDrawnWithoutABorderOrAContext)
{
    Surface surface = MakeSurface(20, 20);
    const NorvaFramework::Interop::RectangleF area(2, 2, 10, 10);
    Bordered(0, 0.0, kRedRecord).Draw(surface.get(), area);  // no width: no border
    Bordered(0, 1.0, 0xFFFFFFFFu).Draw(surface.get(), area); // no colour: no border
    Annotation().Draw(surface.get(), area);                  // made empty: style none
    Bordered(0, 1.0, kRedRecord).Draw(nullptr, area);        // no context
    int notASurface = 0;
    Bordered(0, 1.0, kRedRecord).Draw(&notASurface, area); // a pointer that is no surface
    EXPECT_EQ(CountNotWhite(surface.get(), 20, 20), 0);
}

TEST(SurfaceLine, KeepsToTheClipAndEndsForAnyLength)
{
    Surface surface = MakeSurface(30, 30);
    const int32_t clip[4] = {0, 0, 15, 30};
    ASSERT_EQ(PdfSurfaceSetClipBox(surface.get(), clip), 0);
    EXPECT_EQ(PdfSurfaceDrawLine(surface.get(), 0, 5, 30, 5, 1, 0x00FF00u), 0);
    EXPECT_EQ(Pixel(surface.get(), 14, 5), 0x00FF00u);
    EXPECT_EQ(Pixel(surface.get(), 15, 5), 0xFFFFFFu);
    // Lines reaching far beyond the surface, and one wholly outside it.
    EXPECT_EQ(PdfSurfaceDrawLine(surface.get(), -2000000000, 10, 2000000000, 10, 1, 0), 0);
    EXPECT_EQ(PdfSurfaceDrawLine(surface.get(), INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 1, 0), 0);
    EXPECT_EQ(PdfSurfaceDrawLine(surface.get(), 100, 100, 200, 100, 1, 0), 0);
    EXPECT_EQ(Pixel(surface.get(), 0, 10), 0u);
    EXPECT_EQ(Pixel(surface.get(), 14, 10), 0u);
    EXPECT_EQ(Pixel(surface.get(), 12, 12), 0u); // the diagonal through the clip
    EXPECT_EQ(Pixel(surface.get(), 20, 20), 0xFFFFFFu);
    EXPECT_NE(PdfSurfaceDrawLine(nullptr, 0, 0, 1, 1, 1, 0), 0);
}

} // namespace
