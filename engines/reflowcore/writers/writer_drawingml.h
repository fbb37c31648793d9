// DrawingML pieces that the office packages share (the drawings of a
// DOCX, the shapes of a PPTX): fills, outlines and shape geometry.
#pragma once

#include "engines/reflowcore/model/reflow_model.h"
#include "engines/reflowcore/writers/writer_xml.h"

#include <cstdint>
#include <string_view>

namespace reflowcore {

// a:solidFill of the colour, or a:noFill for no colour.
void DrawingFill(XmlWriter& xml, uint32_t colour);
// An outline element (a:ln, or a table cell's a:lnL and its kin); style as
// Border::style and Shape::lineStyle: 0 none, 3 dotted, 4 dashed.
void DrawingLine(XmlWriter& xml, std::string_view element, uint32_t colour, double weight, int32_t style);
// The shape's geometry: a preset for rectangles, ellipses and lines without
// points, else its path (in EMU from the shape's top left) as a:custGeom.
void DrawingGeometry(XmlWriter& xml, const Shape& shape);

} // namespace reflowcore
