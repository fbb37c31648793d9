// Frames drawn around parts of a page: a rectangle stroked as one path, or
// four rules that close a box. Borders are often drawn in pieces (those of
// consecutive paragraphs one by one), so the sides are first joined where
// one piece ends where the next starts.
#include "engines/reflowcore/analysis/layout_page_parts.h"

#include <algorithm>
#include <cmath>

namespace reflowcore::page_parts {

namespace {

constexpr double kThinRule = 2;     // thicker "rules" are boxes of their own
constexpr double kJoinSlack = 2;    // pieces of one side that nearly meet
constexpr double kCornerSlack = 2;  // how far a side may end from the corner it closes
constexpr double kMinFrameSide = 6; // a frame holds at least a line of text
constexpr size_t kMaxFrames = 2000;
constexpr size_t kMaxBottomsScanned = 512; // rules that start where a top starts

// One side: at `at` across, from `from` to `to` along.
struct Side {
    double at = 0;
    double from = 0;
    double to = 0;
};

bool Shows(const SourcePath& path)
{
    return (path.stroked && path.strokeColour != kNoColour) || (path.filled && path.fillColour != kNoColour);
}

// Whether a closed polygon is a rectangle: each of its edges runs along a
// side of its box. Some writers start the outline
// in the middle of a side, so that it has a point or two more than the
// corners.
bool RectangleOutline(const SourcePath& path)
{
    constexpr size_t kMostPoints = 8;
    const std::vector<PointF>& points = path.points;
    if (!path.closed || points.size() < 4 || points.size() > kMostPoints)
        return false;
    const Rect& b = path.box;
    auto near = [](double a, double v) { return std::abs(a - v) <= 0.5; };
    for (size_t k = 0; k < points.size(); ++k) {
        const PointF& p = points[k];
        const PointF& q = points[(k + 1) % points.size()];
        const bool across = near(p.y, q.y) && (near(p.y, b.top) || near(p.y, b.bottom));
        const bool down = near(p.x, q.x) && (near(p.x, b.left) || near(p.x, b.right));
        if (!across && !down)
            return false;
    }
    return true;
}

// Pieces on one line (at within a point of each other) joined where they
// meet or nearly do, sorted by at.
std::vector<Side> Joined(std::vector<Side> pieces)
{
    std::sort(pieces.begin(), pieces.end(), [](const Side& a, const Side& b) { return a.at < b.at; });
    std::vector<Side> sides;
    for (size_t first = 0; first < pieces.size();) {
        size_t last = first + 1;
        while (last < pieces.size() && pieces[last].at <= pieces[first].at + 1)
            ++last;
        std::sort(pieces.begin() + std::ptrdiff_t(first), pieces.begin() + std::ptrdiff_t(last),
                  [](const Side& a, const Side& b) { return a.from < b.from; });
        const size_t start = sides.size();
        for (size_t k = first; k < last; ++k) {
            if (sides.size() > start && pieces[k].from <= sides.back().to + kJoinSlack)
                sides.back().to = std::max(sides.back().to, pieces[k].to);
            else
                sides.push_back(pieces[k]);
        }
        first = last;
    }
    std::stable_sort(sides.begin(), sides.end(), [](const Side& a, const Side& b) { return a.at < b.at; });
    return sides;
}

// Whether one of the sides (sorted by at) lies at `at` and runs from
// `from` to `to`.
bool Covered(const std::vector<Side>& sides, double at, double from, double to)
{
    auto side = std::lower_bound(sides.begin(), sides.end(), at - kCornerSlack,
                                 [](const Side& s, double v) { return s.at < v; });
    for (; side != sides.end() && side->at <= at + kCornerSlack; ++side)
        if (side->from <= from + kCornerSlack && side->to >= to - kCornerSlack)
            return true;
    return false;
}

} // namespace

std::vector<Rect> FindFrames(const std::vector<SourcePath>& paths, size_t count)
{
    std::vector<Rect> frames;
    std::vector<Side> across, down; // horizontal rules (at y), vertical ones (at x)
    for (size_t i = 0; i < paths.size() && i < count; ++i) {
        const SourcePath& path = paths[i];
        const Rect& b = path.box;
        if (!Shows(path) || !std::isfinite(b.left) || !std::isfinite(b.top) || !std::isfinite(b.right) ||
            !std::isfinite(b.bottom))
            continue;
        const bool straight = path.kind == PathKind::Line || path.kind == PathKind::Rectangle;
        if (straight && b.Height() <= kThinRule && b.Width() >= kThinRule)
            across.push_back({b.CentreY(), b.left, b.right});
        else if (straight && b.Width() <= kThinRule && b.Height() >= kThinRule)
            down.push_back({b.CentreX(), b.top, b.bottom});
        else if (path.stroked && path.strokeColour != kNoColour && b.Width() >= kMinFrameSide &&
                 b.Height() >= kMinFrameSide && (path.kind == PathKind::Rectangle || RectangleOutline(path)) &&
                 frames.size() < kMaxFrames)
            frames.push_back(b);
    }
    down = Joined(std::move(down));
    across = Joined(std::move(across));
    // The bottoms a top may close with: the rules by their left ends.
    std::vector<Side> byLeft = across;
    std::sort(byLeft.begin(), byLeft.end(), [](const Side& a, const Side& b) { return a.from < b.from; });
    for (const Side& top : across) {
        if (frames.size() >= kMaxFrames)
            break;
        if (top.to - top.from < kMinFrameSide)
            continue;
        const Side* bottom = nullptr;
        size_t scanned = 0;
        auto b = std::lower_bound(byLeft.begin(), byLeft.end(), top.from - kCornerSlack,
                                  [](const Side& s, double v) { return s.from < v; });
        for (; b != byLeft.end() && b->from <= top.from + kCornerSlack && scanned < kMaxBottomsScanned;
             ++b, ++scanned) {
            if (b->at < top.at + kMinFrameSide || std::abs(b->to - top.to) > kCornerSlack ||
                (bottom != nullptr && b->at >= bottom->at))
                continue;
            if (Covered(down, top.from, top.at, b->at) && Covered(down, top.to, top.at, b->at))
                bottom = &*b;
        }
        if (bottom != nullptr)
            frames.push_back({top.from, top.at, top.to, bottom->at});
    }
    return frames;
}

} // namespace reflowcore::page_parts
