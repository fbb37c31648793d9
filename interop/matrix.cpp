/*
 * Applies the affine transform held by a Matrix to points, sizes and rectangles, and scales its
 * linear coefficients in place. Points and sizes go through TransformPoint, rectangles through
 * BoundsOf, and conversion to the result's number type comes last. Integer results pass through
 * TruncateToInt32, so an extreme transform gives clamped coordinates instead of undefined
 * conversions.
 */
#include "interop/matrix.h"

#include <cmath>
#include <limits>

namespace NorvaFramework::Interop {

namespace {

// Toward zero; values beyond the 32-bit range stop at its ends and NaN
// gives 0, where a bare conversion would be undefined.
int32_t TruncateToInt32(double value)
{
    // NaN has to be caught first: it fails both range comparisons below and would reach the cast.
    // Otherwise 2.9 gives 2, -2.9 gives -2 and 3e9 gives 2147483647.
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= 2147483647.0) {
        return std::numeric_limits<int32_t>::max();
    }
    if (value <= -2147483648.0) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(value);
}

template <class Result, class Source>
Result TransformInteger(const AffineTransform& t, const Source& source)
{
    const TransformedPoint p = t.TransformPoint(source.getX(), source.getY());
    return Result(TruncateToInt32(p.x), TruncateToInt32(p.y));
}

template <class Result, class Source>
Result TransformSingle(const AffineTransform& t, const Source& source)
{
    const TransformedPoint p = t.TransformPoint(source.getX(), source.getY());
    return Result(static_cast<float>(p.x), static_cast<float>(p.y));
}

// Passes the edges as left, top, right, bottom, the constructors' order, which differs from the
// order Edges stores them in.
template <class Rect>
CNorvaRect BoundsOf(const AffineTransform& t, const Rect& rect)
{
    return t.TransformRect(CNorvaRect(rect.getLeft(), rect.getTop(), rect.getRight(), rect.getBottom()));
}

} // namespace

Matrix::Matrix(double a, double b, double c, double d, double tx, double ty)
{
    m_transform.a = a;
    m_transform.b = b;
    m_transform.c = c;
    m_transform.d = d;
    m_transform.tx = tx;
    m_transform.ty = ty;
}

FloatsArray Matrix::GetValues() const
{
    return FloatsArray{A(), B(), C(), D(), Tx(), Ty()};
}

void Matrix::Multi(double s)
{
    Multi(s, s, s, s);
}

// Multiplies coefficient by coefficient, not as a matrix product: factors 2, 1, 1, 3 on a = 1, d =
// 1, tx = 5 give a = 2, d = 3 and tx still 5.
void Matrix::Multi(double sa, double sb, double sc, double sd)
{
    m_transform.a *= sa;
    m_transform.b *= sb;
    m_transform.c *= sc;
    m_transform.d *= sd;
}

Size Matrix::Transform(const Size& size) const
{
    return TransformInteger<Size>(m_transform, size);
}

SizeF Matrix::Transform(const SizeF& size) const
{
    return TransformSingle<SizeF>(m_transform, size);
}

Point Matrix::Transform(const Point& point) const
{
    return TransformInteger<Point>(m_transform, point);
}

PointF Matrix::Transform(const PointF& point) const
{
    return TransformSingle<PointF>(m_transform, point);
}

// The edges are truncated after the box is computed, so a right edge of 10.9 becomes 10 and a left
// edge of -10.9 becomes -10.
Rectangle Matrix::Transform(const Rectangle& rect) const
{
    const CNorvaRect box = BoundsOf(m_transform, rect);
    return Rectangle(TruncateToInt32(box.left), TruncateToInt32(box.top), TruncateToInt32(box.right),
                     TruncateToInt32(box.bottom));
}

RectangleF Matrix::Transform(const RectangleF& rect) const
{
    const CNorvaRect box = BoundsOf(m_transform, rect);
    return RectangleF(NarrowToSingle(box.left), NarrowToSingle(box.top), NarrowToSingle(box.right),
                      NarrowToSingle(box.bottom));
}

} // namespace NorvaFramework::Interop
