// Geometry and colour values shared by every stage of the conversion engine.
#pragma once

#include <algorithm>
#include <cstdint>

namespace reflowcore {

// Colours: red in the lowest byte, then green, blue and alpha (0 opaque
// unless a stage says otherwise). All bits set means no colour.
inline constexpr uint32_t kNoColour = 0xFFFFFFFFu;
constexpr uint32_t Rgb(uint8_t red, uint8_t green, uint8_t blue)
{
    return uint32_t(red) | (uint32_t(green) << 8) | (uint32_t(blue) << 16);
}
constexpr uint8_t RedOf(uint32_t colour)
{
    return uint8_t(colour & 0xFF);
}
constexpr uint8_t GreenOf(uint32_t colour)
{
    return uint8_t((colour >> 8) & 0xFF);
}
constexpr uint8_t BlueOf(uint32_t colour)
{
    return uint8_t((colour >> 16) & 0xFF);
}

struct PointF {
    double x = 0;
    double y = 0;
};

// A box in page space: points, origin at the page's top left, y down, so
// top <= bottom for every box a stage makes.
struct Rect {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    double Width() const { return right - left; }
    double Height() const { return bottom - top; }
    double CentreX() const { return (left + right) / 2; }
    double CentreY() const { return (top + bottom) / 2; }
    bool Empty() const { return right <= left || bottom <= top; }
    bool Contains(PointF p) const { return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom; }
    bool Intersects(const Rect& o) const
    {
        return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
    // The union with another box; an empty box takes the other's place.
    Rect United(const Rect& o) const
    {
        if (Empty())
            return o;
        if (o.Empty())
            return *this;
        return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right), std::max(bottom, o.bottom)};
    }
    double OverlapX(const Rect& o) const { return std::max(0.0, std::min(right, o.right) - std::max(left, o.left)); }
    double OverlapY(const Rect& o) const { return std::max(0.0, std::min(bottom, o.bottom) - std::max(top, o.top)); }
};

// A point of a page of `width` x `height` on that page turned `turn`
// degrees (90, 180, 270) counter-clockwise, so that text that ran in that
// direction reads upright; any other turn leaves it.
inline PointF TurnPoint(PointF p, int32_t turn, double width, double height)
{
    switch (turn) {
    case 90:
        return {p.y, width - p.x};
    case 180:
        return {width - p.x, height - p.y};
    case 270:
        return {height - p.y, p.x};
    default:
        return p;
    }
}

inline Rect TurnRect(const Rect& r, int32_t turn, double width, double height)
{
    const PointF a = TurnPoint({r.left, r.top}, turn, width, height);
    const PointF b = TurnPoint({r.right, r.bottom}, turn, width, height);
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

} // namespace reflowcore
