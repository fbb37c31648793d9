/*
 * Combines, inverts and applies 2-D affine matrices, and derives angles, scales and mirroring from
 * them. Points count as row vectors, so in a product the left matrix acts first. The scale,
 * y-angle and mirroring queries do not read the coefficients directly: they map unit vectors
 * through TransformPoint and so inherit its single-precision rounding. Apart from Concat,
 * ConcatRight and a successful Invert, the methods leave the matrix unchanged.
 */
#include "interop/affine_transform.h"

#include <algorithm>
#include <cmath>

namespace NorvaFramework::Interop {

namespace {

struct Vector {
    double x;
    double y;
};

Vector Difference(const TransformedPoint& to, const TransformedPoint& from)
{
    return Vector{to.x - from.x, to.y - from.y};
}

// The images of the unit vectors, measured from the image of the origin.
Vector ImageOfXAxis(const AffineTransform& t)
{
    // Subtracting the image of the origin cancels tx and ty, leaving only the linear part.
    return Difference(t.TransformPoint(1, 0), t.TransformPoint(0, 0));
}

Vector ImageOfYAxis(const AffineTransform& t)
{
    return Difference(t.TransformPoint(0, 1), t.TransformPoint(0, 0));
}

// A copy without translation and with the rotation of its x axis undone,
// so that only scale, shear and mirroring are left.
AffineTransform Unrotated(const AffineTransform& t)
{
    AffineTransform copy = t;
    copy.tx = 0;
    copy.ty = 0;
    // The angle has to be taken before Concat changes copy. Turning by -theta brings the image of
    // the x axis back onto the x axis, so a sign seen afterwards comes from mirroring and not from
    // rotation.
    const double theta = copy.GetXRotation();
    AffineTransform back;
    back.a = std::cos(-theta);
    back.b = std::sin(-theta);
    back.c = -std::sin(-theta);
    back.d = std::cos(-theta);
    copy.Concat(back);
    return copy;
}

} // namespace

void AffineTransform::Concat(const AffineTransform& other)
{
    // Both copied first: other may be this transform itself.
    const AffineTransform old = *this;
    const AffineTransform m = other;
    // Order matters. Scaling by 2 and then moving by 10 gives tx = 0 * 1 + 0 * 0 + 10 = 10; moving
    // first and then scaling gives tx = 10 * 2 + 0 * 0 + 0 = 20.
    a = old.a * m.a + old.b * m.c;
    b = old.a * m.b + old.b * m.d;
    c = old.c * m.a + old.d * m.c;
    d = old.c * m.b + old.d * m.d;
    tx = old.tx * m.a + old.ty * m.c + m.tx;
    ty = old.tx * m.b + old.ty * m.d + m.ty;
}

void AffineTransform::ConcatRight(const AffineTransform& m)
{
    AffineTransform product = m;
    product.Concat(*this);
    *this = product;
}

TransformedPoint AffineTransform::TransformPoint(double x, double y) const
{
    // Only the four linear coefficients are narrowed; the coordinates and the translation stay
    // double.
    return TransformedPoint{NarrowToSingle(a) * x + NarrowToSingle(c) * y + tx,
                            NarrowToSingle(b) * x + NarrowToSingle(d) * y + ty};
}

CNorvaRect AffineTransform::TransformRect(const CNorvaRect& rect) const
{
    double xs[4];
    double ys[4];
    int count = 0;
    // Exact comparison on purpose: a NaN coefficient takes the corner path.
    if (b == 0 && c == 0) {
        // Without rotation or shear x depends on x alone and y on y alone, so two opposite corners
        // are enough. With a = -1 and tx = 0, left 10 and right 20 become -10 and -20, which the
        // minimum and maximum below put back in order.
        xs[0] = a * rect.left + tx;
        xs[1] = a * rect.right + tx;
        ys[0] = d * rect.top + ty;
        ys[1] = d * rect.bottom + ty;
        count = 2;
    } else {
        const TransformedPoint corners[4] = {
            TransformPoint(rect.left, rect.top), TransformPoint(rect.left, rect.bottom),
            TransformPoint(rect.right, rect.top), TransformPoint(rect.right, rect.bottom)};
        for (const TransformedPoint& p : corners) {
            xs[count] = p.x;
            ys[count] = p.y;
            ++count;
        }
    }
    // Only the first count entries are set, so the searches must stop there. The largest y becomes
    // the top because y points up.
    CNorvaRect result(*std::min_element(xs, xs + count), *std::max_element(ys, ys + count),
                      *std::max_element(xs, xs + count), *std::min_element(ys, ys + count));
    return result;
}

bool AffineTransform::Invert()
{
    // Copies are needed because the members are overwritten one by one below while the formulas
    // still use the old values.
    const float A = ToSingle(a);
    const float B = ToSingle(b);
    const float C = ToSingle(c);
    const float D = ToSingle(d);
    const float P = ToSingle(tx);
    const float Q = ToSingle(ty);
    const double det = A * D - B * C;
    // A determinant that is not finite (NaN values, or coefficients whose
    // single-precision products overflow) has no usable inverse either.
    if (!std::isfinite(det) || std::fabs(det) <= 1e-13) {
        return false;
    }
    const double numeratorX = Q * C - P * D;
    const double numeratorY = P * B - Q * A;
    // For a = 2, d = 4, tx = 10, ty = 20 and no shear, det is 8 and both numerators are -40, which
    // gives a = 0.5, d = 0.25 and tx = ty = -5.
    a = D / det;
    b = -B / det;
    c = -C / det;
    d = A / det;
    tx = numeratorX / det;
    ty = numeratorY / det;
    return true;
}

double AffineTransform::GetXRotation() const
{
    const double A = NarrowToSingle(a);
    const double B = NarrowToSingle(b);
    // Snaps a nearly unrotated, unscaled x axis to exactly 0. The test needs a close to 1, so a =
    // 2 with b = 0.0005 still returns its small angle.
    if (std::fabs(1 - A) <= 0.001 && std::fabs(B) <= 0.001) {
        return 0;
    }
    return std::atan2(B, A);
}

double AffineTransform::GetYRotation() const
{
    const Vector y = ImageOfYAxis(*this);
    return std::atan2(y.x, y.y);
}

double AffineTransform::GetSkew() const
{
    // The two angles are measured in opposite directions, so a pure rotation cancels out: 30
    // degrees gives +30 and -30, sum 0. A shear with c = d = 1 and an unturned x axis leaves 45
    // degrees, returned as pi/4.
    return GetYRotation() + GetXRotation();
}

double AffineTransform::GetXScale() const
{
    const Vector x = ImageOfXAxis(*this);
    return std::sqrt(x.x * x.x + x.y * x.y);
}

double AffineTransform::GetYScale() const
{
    const Vector y = ImageOfYAxis(*this);
    return std::sqrt(y.x * y.x + y.y * y.y);
}

bool AffineTransform::IsOrthoBasis() const
{
    // The dot product of the two axis images, which is 0 at a right angle. It is not divided by
    // their lengths, so the tolerance is absolute.
    return std::fabs(a * c + b * d) <= 0.004;
}

bool AffineTransform::IsIdentity() const
{
    const double values[6] = {a, b, c, d, tx, ty};
    const double identity[6] = {1, 0, 0, 1, 0, 0};
    for (int i = 0; i < 6; ++i) {
        // Written as a negated <= so that a NaN value counts as not identity.
        if (!(std::fabs(values[i] - identity[i]) <= 0.01)) {
            return false;
        }
    }
    return true;
}

bool AffineTransform::IsFlipped() const
{
    const Vector x = ImageOfXAxis(*this);
    const Vector y = ImageOfYAxis(*this);
    // The sign of the cross product of the axis images. Mirroring one axis makes it negative;
    // mirroring both is a half turn and keeps it positive.
    return x.x * y.y - y.x * x.y < 0;
}

bool AffineTransform::IsFlippedHor() const
{
    return Unrotated(*this).TransformPoint(1, 0).x < 0;
}

bool AffineTransform::IsFlippedVert() const
{
    // With d = -1 and an unturned x axis the angle is 0 and the y axis maps to -1, so the result
    // is true.
    return Unrotated(*this).TransformPoint(0, 1).y < 0;
}

} // namespace NorvaFramework::Interop
