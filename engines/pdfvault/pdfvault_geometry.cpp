// Rectangles, matrices and the page's geometry as it shows.
#include "engines/pdfvault/pdfvault_pages.h"

#include <qpdf/QPDFPageObjectHelper.hh>

#include <algorithm>
#include <cmath>

namespace pdfvault {

// Corners may come in any order; the braces follow the field order left, right, bottom, top.
Box Box::Normalized() const
{
    return {std::min(left, right), std::max(left, right), std::min(bottom, top), std::max(bottom, top)};
}

Box Box::Union(const Box& other) const
{
    // An empty operand is dropped, since its coordinates would otherwise stretch the result
    // towards a place it doesn't cover.
    if (Empty()) {
        return other;
    }
    if (other.Empty()) {
        return *this;
    }
    return {std::min(left, other.left), std::max(right, other.right), std::min(bottom, other.bottom),
            std::max(top, other.top)};
}

// Boxes that don't meet give inverted edges: spans 0 to 10 and 20 to 30 yield left 20, right 10.
// GeometryOf tests the result with Empty() before using it.
Box Box::Intersection(const Box& other) const
{
    return {std::max(left, other.left), std::min(right, other.right), std::max(bottom, other.bottom),
            std::min(top, other.top)};
}

// Display space starts at the top left of the crop box as shown, with y growing downwards. On a
// 612 by 792 crop at the origin, user (100, 700) lands on (100, 92) unrotated and on (700, 100) at
// 90.
Point PageGeometry::ToDisplay(Point user) const
{
    switch (rotation) {
    case 90:
        return {user.y - crop.bottom, user.x - crop.left};
    case 180:
        return {crop.right - user.x, user.y - crop.bottom};
    case 270:
        return {crop.top - user.y, crop.right - user.x};
    default:
        return {user.x - crop.left, crop.top - user.y};
    }
}

// Solves each case of ToDisplay for the user point, so the two switches must change together.
Point PageGeometry::ToUser(Point display) const
{
    switch (rotation) {
    case 90:
        return {crop.left + display.y, crop.bottom + display.x};
    case 180:
        return {crop.right - display.x, crop.bottom + display.y};
    case 270:
        return {crop.right - display.y, crop.top - display.x};
    default:
        return {crop.left + display.x, crop.top - display.y};
    }
}

Box PageGeometry::UserBox(double displayLeft, double displayTop, double displayRight, double displayBottom) const
{
    // Two opposite corners are enough because rotation is a multiple of 90.
    const Point a = ToUser({displayLeft, displayTop});
    const Point b = ToUser({displayRight, displayBottom});
    return Box{a.x, b.x, a.y, b.y}.Normalized();
}

// This matrix acts first, then o, so its translation passes through o as well: a move by 10 then a
// scale by 2 takes x = 1 to 22.
Matrix Matrix::Then(const Matrix& o) const
{
    return {a * o.a + b * o.c, a * o.b + b * o.d,       c * o.a + d * o.c,
            c * o.b + d * o.d, e * o.a + f * o.c + o.e, e * o.b + f * o.d + o.f};
}

Box Matrix::UnitSquareBox() const
{
    // Inverted infinities let the first corner set every edge.
    Box box{INFINITY, -INFINITY, INFINITY, -INFINITY};
    // All four corners count, as rotation or skew can put any of them outermost.
    for (const Point corner : {Apply({0, 0}), Apply({1, 0}), Apply({0, 1}), Apply({1, 1})}) {
        box.left = std::min(box.left, corner.x);
        box.right = std::max(box.right, corner.x);
        box.bottom = std::min(box.bottom, corner.y);
        box.top = std::max(box.top, corner.y);
    }
    return box;
}

namespace {

bool ReadBox(QPDFObjectHandle array, Box& out)
{
    if (!array.isRectangle()) {
        return false;
    }
    const QPDFObjectHandle::Rectangle r = array.getArrayAsRectangle();
    const Box box = Box{r.llx, r.urx, r.lly, r.ury}.Normalized();
    // Finite corners can still overflow to an infinite width. On failure out stays untouched,
    // which keeps the caller's default.
    if (box.Empty() || !std::isfinite(box.Width()) || !std::isfinite(box.Height())) {
        return false;
    }
    out = box;
    return true;
}

} // namespace

PageGeometry GeometryOf(QPDFObjectHandle page)
{
    QPDFPageObjectHelper helper(page);
    PageGeometry geometry;
    // US Letter, as readers take a page without a usable media box.
    Box media{0, 612, 0, 792};
    ReadBox(helper.getAttribute("/MediaBox", false), media);
    geometry.crop = media;
    // A crop box is clipped to the media box; one outside it is ignored.
    if (Box crop; ReadBox(helper.getAttribute("/CropBox", false), crop) && !crop.Intersection(media).Empty()) {
        geometry.crop = crop.Intersection(media);
    }
    QPDFObjectHandle rotate = helper.getAttribute("/Rotate", false);
    if (rotate.isNumber()) {
        const double value = rotate.getNumericValue();
        // The bound keeps the rounded value within int.
        if (std::isfinite(value) && std::fabs(value) < 1e9) {
            int degrees = static_cast<int>(std::lround(value)) % 360;
            // The remainder keeps its sign, so -90 becomes 270; 450 becomes 90, and 45 is dropped
            // for 0.
            degrees += degrees < 0 ? 360 : 0;
            geometry.rotation = degrees % 90 == 0 ? degrees : 0;
        }
    }
    return geometry;
}

} // namespace pdfvault
