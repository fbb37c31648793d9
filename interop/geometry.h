// Points, sizes and rectangles as they travel between the front end and the
// subsystems. Coordinates follow PDF: y grows upwards, so a well-formed
// rectangle has top >= bottom; nothing here checks or normalises the values.
#pragma once

#include "interop/value_size.h"
#include "runtime/crossing.h"

#include <cstdint>

namespace NorvaFramework::Interop {

// x and y; Size and SizeF read them as width and height.
template <class Scalar, class Sizing>
class Coordinates : public Sizing {
public:
    Coordinates() = default;
    Coordinates(Scalar x, Scalar y) : m_x(x), m_y(y) {}

    Scalar getX() const { return m_x; }
    void setX(Scalar x) { m_x = x; }
    Scalar getY() const { return m_y; }
    void setY(Scalar y) { m_y = y; }

private:
    Scalar m_x = 0;
    Scalar m_y = 0;
};

class Point : public Coordinates<int32_t, CachedValueSize<24>> {
public:
    using Coordinates::Coordinates;
};

class Size : public Coordinates<int32_t, CachedValueSize<24>> {
public:
    using Coordinates::Coordinates;
};

class PointF : public Coordinates<float, UncachedValueSize<16>> {
public:
    using Coordinates::Coordinates;

    // 0 when other is given and both coordinates compare equal (a NaN never
    // does), 1 otherwise: equality, not an order.
    int32_t CompareTo(const PointF* other) const;
};

class SizeF : public Coordinates<float, UncachedValueSize<16>> {
public:
    using Coordinates::Coordinates;
};

// Stored left, right, top, bottom; constructed from left, top, right, bottom.
template <class Scalar, uint32_t Bytes>
class Edges : public UncachedValueSize<Bytes> {
public:
    Edges() = default;
    Edges(Scalar left, Scalar top, Scalar right, Scalar bottom)
        : m_left(left), m_right(right), m_top(top), m_bottom(bottom)
    {
    }

    Scalar getLeft() const { return m_left; }
    void setLeft(Scalar value) { m_left = value; }
    Scalar getTop() const { return m_top; }
    void setTop(Scalar value) { m_top = value; }
    Scalar getRight() const { return m_right; }
    void setRight(Scalar value) { m_right = value; }
    Scalar getBottom() const { return m_bottom; }
    void setBottom(Scalar value) { m_bottom = value; }

private:
    Scalar m_left = 0;
    Scalar m_right = 0;
    Scalar m_top = 0;
    Scalar m_bottom = 0;
};

class Rectangle : public Edges<int32_t, 24> {
public:
    using Edges::Edges;

    // right - left and top - bottom, signed: an upside-down rectangle has a
    // negative height.
    int32_t getWidth() const;
    int32_t getHeight() const;
};

class RectangleF : public Edges<double, 40> {
public:
    using Edges::Edges;

    // Never negative, whatever the order of the edges.
    double getWidth() const;
    double getHeight() const;
};

} // namespace NorvaFramework::Interop

NF_PLAIN_CLASS(NorvaFramework::Interop::Point);
NF_PLAIN_CLASS(NorvaFramework::Interop::Size);
NF_PLAIN_CLASS(NorvaFramework::Interop::PointF);
NF_PLAIN_CLASS(NorvaFramework::Interop::SizeF);
NF_PLAIN_CLASS(NorvaFramework::Interop::Rectangle);
NF_PLAIN_CLASS(NorvaFramework::Interop::RectangleF);
