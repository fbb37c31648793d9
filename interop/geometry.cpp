#include "interop/geometry.h"

#include <cmath>

namespace NorvaFramework::Interop {

namespace {

// The difference as 32-bit two's complement arithmetic gives it: edges more
// than 2^31 apart wrap instead of overflowing.
int32_t WrappingDifference(int32_t minuend, int32_t subtrahend)
{
    return static_cast<int32_t>(static_cast<uint32_t>(minuend) - static_cast<uint32_t>(subtrahend));
}

} // namespace

int32_t PointF::CompareTo(const PointF* other) const
{
    return other != nullptr && getX() == other->getX() && getY() == other->getY() ? 0 : 1;
}

int32_t Rectangle::getWidth() const
{
    return WrappingDifference(getRight(), getLeft());
}

int32_t Rectangle::getHeight() const
{
    return WrappingDifference(getTop(), getBottom());
}

double RectangleF::getWidth() const
{
    return std::fabs(getRight() - getLeft());
}

double RectangleF::getHeight() const
{
    return std::fabs(getBottom() - getTop());
}

} // namespace NorvaFramework::Interop
