// The six numbers of a PDF transformation matrix and their arithmetic,
// shared by Interop::Matrix and the layout objects of the document model.
//
// The values are doubles, but the point rule, the inversion and the queries
// first narrow the four linear coefficients to single precision, and so
// decide the last bits of every result; only concatenation and the
// axis-aligned path of TransformRect work in full double precision.
#pragma once

#include "interop/norva_rect.h"

namespace NorvaFramework::Interop {

// The nearest single-precision value. The empty asm keeps the rounded
// value in a register of its own: GCC 12's SLP vectoriser otherwise drops
// the double-float-double round trip of neighbouring coefficients.
inline float ToSingle(double value)
{
    float narrowed = static_cast<float>(value);
    asm("" : "+x"(narrowed));
    return narrowed;
}

// The same, widened back to double.
inline double NarrowToSingle(double value)
{
    return ToSingle(value);
}

struct TransformedPoint {
    double x = 0;
    double y = 0;
};

// A point (x, y) maps to (a·x + c·y + tx, b·x + d·y + ty).
struct AffineTransform {
    double a = 1;
    double b = 0;
    double c = 0;
    double d = 1;
    double tx = 0;
    double ty = 0;

    // this := this × other (this applied first).
    void Concat(const AffineTransform& other);
    // this := other × this (other applied first).
    void ConcatRight(const AffineTransform& other);

    TransformedPoint TransformPoint(double x, double y) const;
    // The bounding box of the mapped corners, normalised y-up (top >= bottom).
    CNorvaRect TransformRect(const CNorvaRect& rect) const;

    // In place; false, and no change, when the determinant is (near) zero.
    bool Invert();

    // Radians: of the image of the x axis from the x axis towards y, and of
    // the image of the y axis from the y axis towards x.
    double GetXRotation() const;
    double GetYRotation() const;
    double GetSkew() const;
    double GetXScale() const;
    double GetYScale() const;

    bool IsOrthoBasis() const;
    bool IsIdentity() const;
    bool IsFlipped() const;
    bool IsFlippedHor() const;
    bool IsFlippedVert() const;
};

} // namespace NorvaFramework::Interop
