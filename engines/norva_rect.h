// The double-precision rectangle the engines fill (a PDF rectangle array, a
// layout object's bounds, a line or chunk of the page layout) and the matrix
// bounds use. It stays inside the library: it never crosses the boundary.
#pragma once

#include <cstdint>

class CNorvaRect {
public:
    CNorvaRect() = default;
    CNorvaRect(double l, double t, double r, double b) : left(l), top(t), right(r), bottom(b) {}
    CNorvaRect(const CNorvaRect&) = default;
    CNorvaRect& operator=(const CNorvaRect&) = default;
    virtual ~CNorvaRect() = default;

    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    // Not read here; the engines give it their own meaning.
    int32_t tag = -1;
};
