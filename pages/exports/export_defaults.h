// What a null value pointer from the front end stands for in the
// organiser's exports: no points, a colour of four zeros, a rectangle of
// four zeros. The caller keeps its own objects: these are copies.
#pragma once

#include "interop/color.h"
#include "interop/geometry.h"

#include <vector>

namespace NorvaFramework::Model::Pdf::Pages::ExportDefaults {

inline std::vector<Interop::PointF> PointsOr(const std::vector<Interop::PointF>* points)
{
    return points != nullptr ? *points : std::vector<Interop::PointF>();
}
inline Interop::Color ColorOr(const Interop::Color* color)
{
    return color != nullptr ? *color : Interop::Color(0, 0, 0, 0);
}
inline Interop::RectangleF RectangleOr(const Interop::RectangleF* rectangle)
{
    return rectangle != nullptr ? *rectangle : Interop::RectangleF();
}

} // namespace NorvaFramework::Model::Pdf::Pages::ExportDefaults
