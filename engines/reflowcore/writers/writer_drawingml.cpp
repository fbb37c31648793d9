/*
 * Writes the fill, outline and geometry of a shape as DrawingML into an XmlWriter the caller has
 * positioned. The functions keep no state, and each closes the elements it opens, so the caller's
 * element stays current. An outline takes its colour through the fill function. Lengths are turned
 * from points into EMU and clamped, so that odd model values still give numbers in range.
 */
#include "engines/reflowcore/writers/writer_drawingml.h"

#include "engines/reflowcore/writers/writer_docx_internal.h"

#include <algorithm>

namespace reflowcore {
namespace {

// A bound on the points one shape writes: a hostile path stays a status
// away from an unbounded part.
constexpr size_t kMaxSegmentsPerShape = 100000;

} // namespace

void DrawingFill(XmlWriter& xml, uint32_t colour)
{
    if (colour == kNoColour) {
        xml.Empty("a:noFill");
        return;
    }
    xml.Start("a:solidFill").Empty("a:srgbClr", "val", std::string_view(docx::HexColour(colour))).End();
}

void DrawingLine(XmlWriter& xml, std::string_view element, uint32_t colour, double weight, int32_t style)
{
    // Written as a negation so that a weight that is not a number also gives no line.
    if (colour == kNoColour || !(weight > 0) || style == 0) {
        xml.Start(element).Empty("a:noFill").End();
        return;
    }
    // A tiny weight that rounds to 0 is raised to 1 EMU, and widths stop at 100 points, or 1270000
    // EMU.
    xml.Start(element).Attr("w", std::clamp<int64_t>(docx::Emu(weight), 1, docx::Emu(100)));
    DrawingFill(xml, colour);
    if (style == 3)
        xml.Empty("a:prstDash", "val", "sysDot");
    else if (style == 4)
        xml.Empty("a:prstDash", "val", "dash");
    xml.End();
}

void DrawingGeometry(XmlWriter& xml, const Shape& shape)
{
    using docx::Emu;
    // A path needs a move and at least one more segment to show anything. With fewer, a line falls
    // back to the "line" preset and a path to "rect".
    const bool drawn = (shape.kind == ShapeKind::Line || shape.kind == ShapeKind::Path) && shape.path.size() >= 2;
    if (!drawn) {
        const char* preset = shape.kind == ShapeKind::Ellipse ? "ellipse"
                             : shape.kind == ShapeKind::Line  ? "line"
                                                              : "rect";
        xml.Start("a:prstGeom").Attr("prst", preset).Empty("a:avLst").End();
        return;
    }
    // A horizontal line has no height; at least 1 keeps the path's coordinate space from being
    // empty.
    const int64_t width = std::max<int64_t>(Emu(shape.bounds.Width()), 1);
    const int64_t height = std::max<int64_t>(Emu(shape.bounds.Height()), 1);
    xml.Start("a:custGeom").Empty("a:avLst").Empty("a:gdLst").Empty("a:ahLst").Empty("a:cxnLst");
    xml.Start("a:rect").Attr("l", 0).Attr("t", 0).Attr("r", "r").Attr("b", "b").End();
    xml.Start("a:pathLst").Start("a:path").Attr("w", width).Attr("h", height);
    auto point = [&](const PointF& p) {
        xml.Start("a:pt")
            .Attr("x", std::clamp<int64_t>(Emu(p.x - shape.bounds.left), 0, width))
            .Attr("y", std::clamp<int64_t>(Emu(p.y - shape.bounds.top), 0, height))
            .End();
    };
    bool started = false;
    const size_t count = std::min(shape.path.size(), kMaxSegmentsPerShape);
    for (size_t s = 0; s < count; ++s) {
        const PathSegment& segment = shape.path[s];
        if (segment.kind != PathSegmentKind::MoveTo && !started)
            continue; // a path begins with a move
        switch (segment.kind) {
        case PathSegmentKind::MoveTo:
            xml.Start("a:moveTo");
            point(segment.points[0]);
            xml.End();
            started = true;
            break;
        case PathSegmentKind::LineTo:
            xml.Start("a:lnTo");
            point(segment.points[0]);
            xml.End();
            break;
        case PathSegmentKind::CurveTo:
            xml.Start("a:cubicBezTo");
            for (const PointF& p : segment.points)
                point(p);
            xml.End();
            break;
        case PathSegmentKind::Close:
            xml.Empty("a:close");
            break;
        }
    }
    xml.End().End().End();
}

} // namespace reflowcore
