// Internal members of the Interop values that no export reaches: the short
// date text, the engine form of a colour, the rectangle the engines fill and
// the transform arithmetic the document model embeds.
#include "engines/npal/npal.h"
#include "interop/affine_transform.h"
#include "interop/color.h"
#include "interop/datetime.h"
#include "interop/geometry.h"
#include "interop/matrix.h"
#include "interop/uri.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <limits>
#include <string>

using namespace NorvaFramework::Interop;

namespace {

TEST(InteropLayout, EachConstantSizeIsTheObjectsOwnSize)
{
    // The constants were taken from the classes' field layout; they hold
    // here too, which shows the fields are the ones (and in the order) given.
    EXPECT_EQ(Point().CalcMemorySize(), sizeof(Point));
    EXPECT_EQ(Size().CalcMemorySize(), sizeof(Size));
    EXPECT_EQ(PointF().CalcMemorySize(), sizeof(PointF));
    EXPECT_EQ(SizeF().CalcMemorySize(), sizeof(SizeF));
    EXPECT_EQ(Rectangle().CalcMemorySize(), sizeof(Rectangle));
    EXPECT_EQ(RectangleF().CalcMemorySize(), sizeof(RectangleF));
    EXPECT_EQ(Color().CalcMemorySize(), sizeof(Color));
    EXPECT_EQ(DateTime().CalcMemorySize(), sizeof(DateTime));
    EXPECT_EQ(TimeSpan().CalcMemorySize(), sizeof(TimeSpan));
    EXPECT_EQ(Uri().CalcMemorySize(), sizeof(Uri));
    EXPECT_EQ(Matrix().CalcMemorySize(), sizeof(Matrix));
}

TEST(DateTimeText, ShortFormIsMonthDayYearHourMinuteWithoutPadding)
{
    const struct {
        DateTime date;
        const wchar_t* text;
    } cases[] = {
        {DateTime(2024, 3, 7, 9, 5, 59), L"3/7/2024 9:5"},
        {DateTime(1999, 12, 31, 23, 59, 0, true), L"12/31/1999 23:59"},
        {DateTime(), L"1/1/1 0:0"},
        {DateTime(-44, 13, 0, 25, -1, 0), L"13/0/-44 25:-1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.date.ToString(), c.text);
    }
}

TEST(ColorValue, EngineIntegerLeavesAlphaOut)
{
    EXPECT_EQ(Color(200, 100, 50, 7).ToRgbValue(), 200u | 100u << 8 | 50u << 16);
    EXPECT_EQ(Color(0xFF332211u).ToRgbValue(), 0x332211u);
    EXPECT_EQ(Color(0x80FF0000u).getBlue(), 255);
}

TEST(NorvaRect, MadeWithTagMinusOneAndCopiedWithItsTag)
{
    CNorvaRect made(1, 2, 3, 4);
    EXPECT_EQ(made.tag, -1);
    EXPECT_EQ(CNorvaRect().left, 0);
    made.tag = 17;
    const CNorvaRect copy(made);
    EXPECT_EQ(copy.tag, 17);
    EXPECT_EQ(copy.top, 2);
    EXPECT_EQ(copy.bottom, 4);
}

TEST(Transform, BoundingBoxIsNormalisedAndTaggedMinusOne)
{
    AffineTransform flip;
    flip.d = -1;
    CNorvaRect in(0, 10, 5, 0);
    in.tag = 3;
    const CNorvaRect out = flip.TransformRect(in);
    EXPECT_EQ(out.tag, -1);
    EXPECT_EQ(out.top, 0);
    EXPECT_EQ(out.bottom, -10);

    // Only exact zeros take the axis-aligned path: a NaN shear maps corners.
    AffineTransform nanShear;
    nanShear.b = std::numeric_limits<double>::quiet_NaN();
    const CNorvaRect viaCorners = nanShear.TransformRect(CNorvaRect(0, 1, 1, 0));
    EXPECT_EQ(viaCorners.left, 0);
    EXPECT_EQ(viaCorners.right, 1);

    // The axis-aligned path keeps a and d in double precision.
    AffineTransform fine;
    fine.a = 1 + 1e-12;
    EXPECT_EQ(fine.TransformRect(CNorvaRect(0, 0, 1e6, 0)).right, (1 + 1e-12) * 1e6);
    EXPECT_EQ(fine.TransformPoint(1e6, 0).x, 1e6); // the point rule narrows a to 1
}

TEST(Transform, ConcatenationIsInFullDoublePrecisionAndSquaresItself)
{
    AffineTransform t;
    t.a = 1 + 1e-12;
    t.tx = 0.1;
    t.Concat(t);
    EXPECT_DOUBLE_EQ(t.a, (1 + 1e-12) * (1 + 1e-12));
    EXPECT_NE(t.a, 1.0);
    EXPECT_DOUBLE_EQ(t.tx, 0.1 * (1 + 1e-12) + 0.1);

    AffineTransform r;
    r.a = 1;
    r.tx = 2;
    AffineTransform s;
    s.a = 3;
    s.d = 3;
    r.ConcatRight(s); // scale first, then translate
    EXPECT_EQ(r.a, 3);
    EXPECT_EQ(r.tx, 2);
}

TEST(Transform, MatrixSharesItsTransformWithTheDocumentModel)
{
    AffineTransform t;
    t.a = 2;
    t.ty = 5;
    const Matrix m(t);
    EXPECT_EQ(m.GetTransform().a, 2);
    EXPECT_EQ(m.Ty(), 5.0f);
    const Matrix copy = m;
    EXPECT_EQ(copy.GetTransform().ty, 5);
}

TEST(PlatformClock, SystemTimeIsUtcWithAllEightFields)
{
    npal_SystemTime now{};
    const std::time_t before = std::time(nullptr);
    ASSERT_NE(npal_GetSystemTime(&now), 0);
    std::tm utc{};
    gmtime_r(&before, &utc);
    EXPECT_GE(now.year, utc.tm_year + 1900);
    EXPECT_LE(now.year, utc.tm_year + 1901);
    EXPECT_GE(now.month, 1);
    EXPECT_LE(now.month, 12);
    EXPECT_LE(now.dayOfWeek, 6);
    EXPECT_LE(now.milliseconds, 999);
    EXPECT_EQ(npal_GetSystemTime(nullptr), 0);
    const DateTime date = DateTime::Now();
    EXPECT_FALSE(date.isLocalTime());
    EXPECT_GE(date.getYear(), now.year);
}

} // namespace
