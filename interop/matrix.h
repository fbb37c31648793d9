// The affine transformation the front end works with: an AffineTransform
// whose six getters hand the values out in single precision.
#pragma once

#include "interop/affine_transform.h"
#include "interop/geometry.h"
#include "interop/value_size.h"
#include "runtime/collection_types.h"
#include "runtime/crossing.h"

namespace NorvaFramework::Interop {

class Matrix : public CachedValueSize<64> {
public:
    Matrix() = default;
    Matrix(double a, double b, double c, double d, double tx, double ty);
    explicit Matrix(const AffineTransform& transform) : m_transform(transform) {}

    const AffineTransform& GetTransform() const { return m_transform; }

    float A() const { return static_cast<float>(m_transform.a); }
    float B() const { return static_cast<float>(m_transform.b); }
    float C() const { return static_cast<float>(m_transform.c); }
    float D() const { return static_cast<float>(m_transform.d); }
    float Tx() const { return static_cast<float>(m_transform.tx); }
    float Ty() const { return static_cast<float>(m_transform.ty); }
    // The six getters' values in the order a, b, c, d, tx, ty.
    FloatsArray GetValues() const;

    void Concat(const Matrix& other) { m_transform.Concat(other.m_transform); }
    void ConcatRight(const Matrix& other) { m_transform.ConcatRight(other.m_transform); }
    // Scale the linear coefficients; the translation stays.
    void Multi(double s);
    void Multi(double sa, double sb, double sc, double sd);
    bool Invert() { return m_transform.Invert(); }

    bool IsOrthoBasis() const { return m_transform.IsOrthoBasis(); }
    bool IsIdentity() const { return m_transform.IsIdentity(); }
    bool IsFlipped() const { return m_transform.IsFlipped(); }
    bool IsFlippedHor() const { return m_transform.IsFlippedHor(); }
    bool IsFlippedVert() const { return m_transform.IsFlippedVert(); }
    double GetXScale() const { return m_transform.GetXScale(); }
    double GetYScale() const { return m_transform.GetYScale(); }
    double GetXRotation() const { return m_transform.GetXRotation(); }
    double GetYRotation() const { return m_transform.GetYRotation(); }
    double GetSkew() const { return m_transform.GetSkew(); }

    // A size moves like a point: the translation applies to it too.
    Size Transform(const Size& size) const;
    SizeF Transform(const SizeF& size) const;
    Point Transform(const Point& point) const;
    PointF Transform(const PointF& point) const;
    // The bounding boxes of the mapped rectangles, top >= bottom.
    Rectangle Transform(const Rectangle& rect) const;
    RectangleF Transform(const RectangleF& rect) const;

private:
    AffineTransform m_transform;
};

} // namespace NorvaFramework::Interop

NF_PLAIN_CLASS(NorvaFramework::Interop::Matrix);
