/*
 * Copies a graphic's outline from its store record into paths and segments while the wrapper is
 * being built. Graphic walks the record's subpaths, and each GraphicPath turns the engine's points
 * into straight or Bezier segments. Later calls use only these copies and never go back to the
 * record.
 */
#include "model/objects/graphic.h"

#include "engines/norvacore/norvacore_frames.h"
#include "foundation/exceptions.h"
#include "model/model_object_makers.h"
#include "model/objects/frame_makers.h"

namespace NorvaFramework::Model::Plumbing {

namespace {
constexpr uint32_t kGraphicTypeCode = 15;
constexpr size_t kCurvePoints = 4;
} // namespace

std::shared_ptr<BezierGraphicSegment> BezierGraphicSegment::DynamicCast(const GraphicSegmentSmartPtr& segment)
{
    return std::dynamic_pointer_cast<BezierGraphicSegment>(segment);
}

GraphicPath::GraphicPath(const CNorvaSubpath& subpath) : m_closed(subpath.IsClosed())
{
    for (const CNorvaGraphicsSegment& segment : subpath.m_segments) {
        std::vector<Interop::PointF> points;
        points.reserve(segment.m_points.size());
        for (const auto& [x, y] : segment.m_points) {
            points.emplace_back(static_cast<float>(x), static_cast<float>(y));
        }
        // A curve needs exactly four points; other counts are joined by straight lines. Three
        // points A, B, C give AB and BC, and fewer than two give no segment. A straight run of
        // four points gives three segments, a curved one a single Bezier.
        if (segment.IsStraight() || points.size() != kCurvePoints) {
            for (size_t i = 1; i < points.size(); ++i) {
                m_segments.push_back(std::make_shared<GraphicSegment>(points[i - 1], points[i]));
            }
        } else {
            m_segments.push_back(std::make_shared<BezierGraphicSegment>(points[0], points[1], points[2], points[3]));
        }
    }
}

uint32_t GraphicPath::CalcMemorySize()
{
    return sizeof(*this) + ItemsMemorySize(m_segments);
}

Graphic::Graphic(NativeModelPtr model, uint64_t handle) : Shape(std::move(model), handle)
{
    SetTypeCode(kGraphicTypeCode);
    // The model is checked before the handle is used to open the record.
    CheckModelOpen(m_model);
    const StoreObjectReader reader(handle);
    const auto* record = reader.as<CNorvaGraphic>();
    if (record == nullptr) {
        // Thrown from the constructor, so no half-built graphic exists when the record is absent
        // or of another class.
        throw framework_error();
    }
    for (const CNorvaSubpath& subpath : record->m_subpaths) {
        m_paths.push_back(std::make_shared<GraphicPath>(subpath));
    }
}

Graphic::~Graphic() = default;

uint32_t Graphic::CalcMemorySize()
{
    return sizeof(*this) + ItemsMemorySize(m_paths);
}

std::shared_ptr<Graphic> Graphic::DynamicCast(const NorvaObjectSmartPtr& object)
{
    return std::dynamic_pointer_cast<Graphic>(object);
}

// The type code passed in is ignored, as the constructor sets its own.
NorvaObjectSmartPtr MakeGraphic(const NativeModelPtr& model, uint64_t handle, uint32_t, uint64_t)
{
    return std::make_shared<Graphic>(model, handle);
}

} // namespace NorvaFramework::Model::Plumbing
