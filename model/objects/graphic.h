// A vector graphic: a shape made of paths, read once when it is made and
// kept as plain values (they outlive the model).
#pragma once

#include "interop/geometry.h"
#include "model/objects/shape.h"

#include <vector>

// Holds a graphic as a tree of plain values: a Graphic owns paths, a path owns segments, and a
// segment has two end points, with two handles more when it is a Bezier curve. The tree is filled
// by the constructors of Graphic and GraphicPath. A reader walks the paths, then their segments,
// and uses GetObjectType or DynamicCast to tell curves from lines.
class CNorvaSubpath;

namespace NorvaFramework::Model::Plumbing {

class GraphicSegment : public MemorySized {
public:
    enum Type : uint32_t { kStraight = 0, kBezier = 1 };

    // Outside code can make only a straight segment this way; the constructor that takes a type is
    // protected, so kBezier always comes with handles.
    GraphicSegment(const Interop::PointF& start, const Interop::PointF& end) : GraphicSegment(kStraight, start, end) {}
    uint32_t CalcMemorySize() override { return sizeof(*this); }

    Interop::PointF GetStart() const { return m_start; }
    Interop::PointF GetEnd() const { return m_end; }
    uint32_t GetObjectType() const { return m_objectType; }

protected:
    GraphicSegment(uint32_t objectType, const Interop::PointF& start, const Interop::PointF& end)
        : m_objectType(objectType), m_start(start), m_end(end)
    {
    }

private:
    uint32_t m_objectType;
    Interop::PointF m_start;
    Interop::PointF m_end;
};

using GraphicSegmentSmartPtr = std::shared_ptr<GraphicSegment>;
using GraphicSegmentsCollection = std::vector<GraphicSegmentSmartPtr>;

class BezierGraphicSegment : public GraphicSegment {
public:
    // The arguments follow the order of the points along the curve. The two ends go to the base
    // class, so GetStart and GetEnd work alike for both kinds.
    BezierGraphicSegment(const Interop::PointF& start, const Interop::PointF& startHandle,
                         const Interop::PointF& endHandle, const Interop::PointF& end)
        : GraphicSegment(kBezier, start, end), m_startHandle(startHandle), m_endHandle(endHandle)
    {
    }
    // Overridden because sizeof uses the static class: the base version would leave out the
    // handles.
    uint32_t CalcMemorySize() override { return sizeof(*this); }

    Interop::PointF GetStartHandle() const { return m_startHandle; }
    Interop::PointF GetEndHandle() const { return m_endHandle; }

    static std::shared_ptr<BezierGraphicSegment> DynamicCast(const GraphicSegmentSmartPtr& segment);

private:
    Interop::PointF m_startHandle;
    Interop::PointF m_endHandle;
};

class GraphicPath : public MemorySized {
public:
    explicit GraphicPath(const CNorvaSubpath& subpath);
    uint32_t CalcMemorySize() override;

    // Only a flag: no segment is added from the last point back to the first, so whoever draws a
    // closed path must join them.
    bool IsClosed() const { return m_closed; }
    // Returns the path's own list, not a copy, so a change to it shows in GetCount too.
    GraphicSegmentsCollection& GetSegments() { return m_segments; }
    int32_t GetCount() const { return static_cast<int32_t>(m_segments.size()); }

private:
    GraphicSegmentsCollection m_segments;
    bool m_closed = false;
};

using GraphicPathSmartPtr = std::shared_ptr<GraphicPath>;
using GraphicPathsCollection = std::vector<GraphicPathSmartPtr>;

class Graphic : public Shape {
public:
    // Reads the paths from the graphic's store record; a store failure
    // raises and makes no graphic.
    Graphic(NativeModelPtr model, uint64_t handle);
    ~Graphic() override;
    uint32_t CalcMemorySize() override;

    GraphicPathsCollection& GetPaths() { return m_paths; }
    int32_t GetCount() const { return static_cast<int32_t>(m_paths.size()); }

    static std::shared_ptr<Graphic> DynamicCast(const NorvaObjectSmartPtr& object);

private:
    GraphicPathsCollection m_paths;
};

} // namespace NorvaFramework::Model::Plumbing

NF_TYPE_NAME(NorvaFramework::Model::Plumbing::Graphic);
NF_TYPE_NAME(NorvaFramework::Model::Plumbing::GraphicPath);
NF_TYPE_NAME(NorvaFramework::Model::Plumbing::GraphicSegment);
NF_TYPE_NAME(NorvaFramework::Model::Plumbing::BezierGraphicSegment);
