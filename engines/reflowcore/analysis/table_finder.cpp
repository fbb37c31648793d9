// Tables of a page: grids drawn by rules first, then text aligned in
// columns (framed by rules above and below, or on its own) outside them.
#include "engines/reflowcore/analysis/table_finder.h"

#include "engines/reflowcore/analysis/table_finder_internal.h"
#include "engines/reflowcore/analysis/table_finder_prose.h"

#include <algorithm>
#include <cmath>

namespace reflowcore {

namespace {

// Text in columns over a drawing is the drawing's labels: the parts of a
// chart (shapes that are no boxes, in several colours, over much of the
// text's area; a band behind a row is no part), or boxes of a chart of
// flows, each framing its own few words (not a frame round the text),
// that hold most of the text.
// A table's cells are not framed one by one apart from each other: such
// frames would have made a ruled grid.
bool LabelsOfADrawing(const PageContent& page, const tables::WordIndex& words, const TableGrid& grid)
{
    const Rect& bounds = grid.bounds;
    const double area = bounds.Width() * bounds.Height();
    if (!(area > 0))
        return false;
    double shaped = 0;
    std::vector<uint32_t> colours;
    std::vector<Rect> frames;
    const size_t count = std::min(page.paths.size(), size_t(kMaxPathsPerPage));
    for (size_t i = 0; i < count; ++i) {
        const SourcePath& path = page.paths[i];
        if (!tables::Finite(path.box) || path.box.OverlapX(bounds) <= 0 || path.box.OverlapY(bounds) <= 0)
            continue;
        const bool box = path.kind == PathKind::Rectangle || tables::IsBoxPolygon(path);
        if (path.filled && !box && path.kind != PathKind::Line && path.box.Width() < 0.8 * bounds.Width()) {
            shaped += path.box.OverlapX(bounds) * path.box.OverlapY(bounds);
            if (std::find(colours.begin(), colours.end(), path.fillColour) == colours.end())
                colours.push_back(path.fillColour);
        } else if (box && path.stroked && path.box.OverlapX(bounds) * path.box.OverlapY(bounds) < 0.5 * area) {
            frames.push_back(path.box);
        }
    }
    if (colours.size() >= 2 && shaped >= 0.15 * area)
        return true;
    if (frames.size() < 3)
        return false;
    size_t total = 0, framed = 0;
    std::vector<bool> holds(frames.size(), false);
    words.ForEachIn(bounds, [&](int32_t w) {
        const Rect& box = page.words[size_t(w)].box;
        ++total;
        for (size_t f = 0; f < frames.size(); ++f)
            if (frames[f].Contains({box.CentreX(), box.CentreY()})) {
                holds[f] = true;
                ++framed;
                return;
            }
    });
    return std::count(holds.begin(), holds.end(), true) >= 3 && framed * 2 >= total;
}

// Frames narrower or lower than this hold a word or two, not a table.
constexpr double kMinFrameWidth = 36;
constexpr double kMinFrameHeight = 18;
// Pairs of sides looked at per page, whatever the rules are.
constexpr int64_t kMaxFrameTests = 4'000'000;

// Whether a horizontal rule runs at `y` from `left` to `right`; with
// `ending`, a drawn one (not a fill's edge) that ends there too (a box's
// edge, not a grid's rule that goes on past the box's corners).
bool RuleAcross(const std::vector<tables::Rule>& horizontal, double y, double left, double right, bool ending = false)
{
    auto at = std::lower_bound(horizontal.begin(), horizontal.end(), y - tables::kMeet,
                               [](const tables::Rule& r, double v) { return r.position < v; });
    for (; at != horizontal.end() && at->position <= y + tables::kMeet; ++at)
        if (at->from <= left + tables::kMeet && at->to >= right - tables::kMeet &&
            (!ending ||
             (at->weight > 0 && at->from >= left - 2 * tables::kMeet && at->to <= right + 2 * tables::kMeet)))
            return true;
    return false;
}

// Boxes that four rules draw round text, each ending at the box's
// corners, and no ruled grid divides (a block of a bulletin, a boxed
// note; not a column of a grid): each frame holds its own tables,
// whatever text beside it lines up with its own. Only the innermost of
// frames one inside the other.
std::vector<Rect> Frames(const tables::RuleSet& rules, const std::vector<Rect>& grids)
{
    const std::vector<tables::Rule>& vs = rules.vertical;
    std::vector<Rect> frames;
    int64_t tests = 0;
    for (size_t l = 0; l < vs.size() && tests < kMaxFrameTests; ++l) {
        const tables::Rule& left = vs[l];
        // Fills' edges (shaded bands of rows) draw no frame.
        if (left.to - left.from < kMinFrameHeight || left.weight <= 0)
            continue;
        for (size_t r = l + 1; r < vs.size() && tests < kMaxFrameTests; ++r, ++tests) {
            const tables::Rule& right = vs[r];
            if (right.position <= left.position + tables::kMeet)
                continue;
            // A rule down most of the box divides it (a chart's grid
            // lines): no frame.
            const double shared = std::min(right.to, left.to) - std::max(right.from, left.from);
            const bool divides = shared > 0.5 * (left.to - left.from);
            if (divides && right.position - left.position < kMinFrameWidth)
                break;
            if (right.position - left.position < kMinFrameWidth || right.weight <= 0 ||
                std::abs(right.from - left.from) > 2 * tables::kMeet ||
                std::abs(right.to - left.to) > 2 * tables::kMeet)
                continue;
            const Rect box{left.position, std::min(left.from, right.from), right.position, std::max(left.to, right.to)};
            if (!RuleAcross(rules.horizontal, box.top, box.left, box.right, true) ||
                !RuleAcross(rules.horizontal, box.bottom, box.left, box.right, true)) {
                if (divides)
                    break;
                continue;
            }
            if (std::none_of(grids.begin(), grids.end(), [&](const Rect& g) { return g.Intersects(box); }))
                frames.push_back(box);
            break;
        }
    }
    const auto inside = [](const Rect& inner, const Rect& outer) {
        return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
               inner.bottom <= outer.bottom;
    };
    std::vector<Rect> innermost;
    for (size_t f = 0; f < frames.size(); ++f) {
        bool holds = false;
        for (size_t g = 0; g < frames.size() && !holds; ++g)
            holds = g != f && inside(frames[g], frames[f]) &&
                    (!inside(frames[f], frames[g]) || g < f); // the same box found twice counts once
        if (!holds)
            innermost.push_back(frames[f]);
    }
    return innermost;
}

// Whether a table's box reaches over the edge of a frame: it meets the
// frame and does not lie inside it.
bool RunsOver(const Rect& table, const Rect& frame)
{
    const bool meets = table.OverlapX(frame) > tables::kMeet && table.OverlapY(frame) > tables::kMeet;
    const bool within = table.left >= frame.left - tables::kMeet && table.right <= frame.right + tables::kMeet &&
                        table.top >= frame.top - tables::kMeet && table.bottom <= frame.bottom + tables::kMeet;
    return meets && !within;
}

// The tables of aligned text inside `frame`: its lines' words inside it,
// the page outside it left alone.
std::vector<TableGrid> AlignedInFrame(const PageContent& page, const std::vector<TextLine>& lines,
                                      const tables::RuleSet& rules, const std::vector<tables::Rule>& loose,
                                      const std::vector<Rect>& taken, const Rect& frame)
{
    std::vector<TextLine> inside;
    for (const TextLine& line : lines) {
        if (line.box.OverlapX(frame) <= 0 || line.box.OverlapY(frame) <= 0)
            continue;
        TextLine part;
        part.baseline = line.baseline;
        for (int32_t w : line.words) {
            const Rect& box = page.words[size_t(w)].box;
            if (frame.Contains({box.CentreX(), box.CentreY()})) {
                part.words.push_back(w);
                part.box = part.box.United(box);
            }
        }
        if (!part.words.empty())
            inside.push_back(std::move(part));
    }
    if (inside.empty())
        return {};
    // The frame's own rules, cut to its sides: rules of the page round
    // other frames frame none of its text.
    const auto within = [&](const std::vector<tables::Rule>& all, bool horizontal) {
        const double low = horizontal ? frame.top : frame.left, high = horizontal ? frame.bottom : frame.right;
        const double from = horizontal ? frame.left : frame.top, to = horizontal ? frame.right : frame.bottom;
        std::vector<tables::Rule> kept;
        for (const tables::Rule& rule : all)
            if (rule.position >= low - tables::kMeet && rule.position <= high + tables::kMeet && rule.from < to &&
                rule.to > from) {
                kept.push_back(rule);
                kept.back().from = std::max(rule.from, from - tables::kMeet);
                kept.back().to = std::min(rule.to, to + tables::kMeet);
            }
        return kept;
    };
    tables::RuleSet own;
    own.horizontal = within(rules.horizontal, true);
    own.vertical = within(rules.vertical, false);
    own.paths = rules.paths;
    own.fills = rules.fills;
    const std::vector<tables::Rule> ownLoose = within(loose, true);
    constexpr double kFar = 1e9;
    std::vector<Rect> away = taken;
    away.push_back({-kFar, -kFar, kFar, frame.top});
    away.push_back({-kFar, frame.bottom, kFar, kFar});
    away.push_back({-kFar, -kFar, frame.left, kFar});
    away.push_back({frame.right, -kFar, kFar, kFar});
    return tables::FindAlignedTables(page, inside, own, ownLoose, away);
}

// The cell that covers grid position (row, column), or null.
const TableGrid::Cell* CellAt(const TableGrid& grid, int32_t row, int32_t column)
{
    for (const TableGrid::Cell& cell : grid.cells)
        if (row >= cell.row && row < cell.row + cell.rowSpan && column >= cell.column &&
            column < cell.column + cell.columnSpan)
            return &cell;
    return nullptr;
}

// The column edges that part the body text of two tables one above the
// other, each word in its own table's column: `upper`'s where its body
// keeps clear of them, else the middle of the space both leave. Empty
// when a column of one reaches into the next column of the other.
std::vector<double> SharedColumnEdges(const PageContent& page, const tables::WordIndex& words, const TableGrid& upper,
                                      const TableGrid& lower)
{
    const size_t columns = upper.columnEdges.size() - 1;
    std::vector<double> before(columns + 1, -1e300), after(columns + 1, 1e300);
    for (const TableGrid* grid : {&upper, &lower}) {
        const std::vector<double>& xs = grid->columnEdges;
        const size_t head = size_t(std::clamp<int32_t>(grid->headerRows, 0, int32_t(grid->rowEdges.size()) - 1));
        const Rect body{grid->bounds.left, grid->rowEdges[head], grid->bounds.right, grid->bounds.bottom};
        words.ForEachIn(body, [&](int32_t w) {
            const Rect& box = page.words[size_t(w)].box;
            const size_t c = size_t(std::upper_bound(xs.begin(), xs.end(), box.CentreX()) - xs.begin());
            if (c == 0 || c > columns)
                return;
            // A word over its column's edge stands in a cell that spans.
            if (box.left < xs[c - 1] - tables::kMeet || box.right > xs[c] + tables::kMeet)
                return;
            for (size_t k = 1; k < columns; ++k) {
                if (c - 1 < k)
                    before[k] = std::max(before[k], box.right);
                else
                    after[k] = std::min(after[k], box.left);
            }
        });
    }
    std::vector<double> edges = upper.columnEdges;
    edges.front() = std::min(upper.bounds.left, lower.bounds.left);
    edges.back() = std::max(upper.bounds.right, lower.bounds.right);
    for (size_t k = 1; k < columns; ++k) {
        if (!(before[k] < after[k]))
            return {};
        if (edges[k] <= before[k] || edges[k] >= after[k])
            edges[k] = before[k] < -1e299 || after[k] > 1e299 ? edges[k] : 0.5 * (before[k] + after[k]);
    }
    return edges;
}

// The lines between a table and the one right below it when they are the
// labels of the rows below (a group's name alone on its line, from the
// tables' left edge, between the rules that close the one and open the
// other): at most two, each one phrase, as close to the rules as rows
// are. Empty otherwise.
std::vector<const TextLine*> LabelsBetween(const PageContent& page, const std::vector<TextLine>& lines,
                                           const TableGrid& upper, const TableGrid& lower)
{
    const double top = upper.bounds.bottom, bottom = lower.bounds.top;
    const double left = std::min(upper.bounds.left, lower.bounds.left);
    const double right = std::max(upper.bounds.right, lower.bounds.right);
    std::vector<const TextLine*> labels;
    for (const TextLine& line : lines) {
        const double y = line.box.CentreY();
        if (y <= top || y >= bottom || line.box.right <= left || line.box.left >= right)
            continue;
        const double height = line.box.Height();
        if (labels.size() == 2 || line.box.left < left - tables::kMeet || line.box.right > right + tables::kMeet ||
            line.box.left >= upper.columnEdges[1] || line.words.empty())
            return {};
        for (size_t k = 1; k < line.words.size(); ++k)
            if (page.words[size_t(line.words[k])].box.left - page.words[size_t(line.words[k - 1])].box.right > height)
                return {};
        labels.push_back(&line);
    }
    if (labels.empty())
        return {};
    double first = bottom, last = top, height = 0;
    for (const TextLine* line : labels) {
        first = std::min(first, line->box.top);
        last = std::max(last, line->box.bottom);
        height = std::max(height, line->box.Height());
    }
    if (first - top > height || bottom - last > height)
        return {};
    return labels;
}

// Tables of aligned text ruled above and below, stacked one under the
// next with the label of the rows below between them (a table in groups,
// each group's rules round its name): one table, the labels rows of it
// in the first column, when the columns of the parts agree and the lower
// part has no head of its own.
void JoinStackedParts(const PageContent& page, const std::vector<TextLine>& lines, const tables::RuleSet& rules,
                      const tables::WordIndex& words, const std::vector<Rect>& frames, std::vector<TableGrid>& grids)
{
    std::sort(grids.begin(), grids.end(),
              [](const TableGrid& a, const TableGrid& b) { return a.bounds.top < b.bounds.top; });
    for (size_t i = 0; i < grids.size(); ++i) {
        for (size_t j = i + 1; j < grids.size();) {
            TableGrid& upper = grids[i];
            const TableGrid& lower = grids[j];
            if (lower.bounds.top < upper.bounds.bottom - tables::kMeet || upper.ruled || lower.ruled) {
                ++j;
                continue;
            }
            const Rect both = upper.bounds.United(lower.bounds);
            std::vector<double> edges;
            std::vector<const TextLine*> labels;
            if (std::abs(upper.bounds.left - lower.bounds.left) <= 2 * tables::kSnap &&
                std::abs(upper.bounds.right - lower.bounds.right) <= 2 * tables::kSnap &&
                upper.columnEdges.size() == lower.columnEdges.size() && upper.columnEdges.size() >= 3 &&
                lower.headerRows == 0 && RuleAcross(rules.horizontal, upper.bounds.bottom, both.left, both.right) &&
                RuleAcross(rules.horizontal, lower.bounds.top, both.left, both.right) &&
                std::none_of(frames.begin(), frames.end(), [&](const Rect& f) { return RunsOver(both, f); }))
                labels = LabelsBetween(page, lines, upper, lower);
            if (!labels.empty())
                edges = SharedColumnEdges(page, words, upper, lower);
            if (edges.empty())
                break; // the next table below is another table
            const int32_t columns = int32_t(edges.size()) - 1;
            const int32_t band = int32_t(upper.rowEdges.size()) - 1;
            double reach = 0;
            for (const TextLine* line : labels)
                reach = std::max(reach, line->box.right);
            const int32_t span =
                std::clamp(int32_t(std::lower_bound(edges.begin(), edges.end(), reach - tables::kMeet) - edges.begin()),
                           1, columns);
            TableGrid joined = upper;
            joined.bounds = both;
            joined.columnEdges = edges;
            joined.rowEdges.insert(joined.rowEdges.end(), lower.rowEdges.begin(), lower.rowEdges.end());
            for (int32_t c = 0; c < columns; c = c == 0 ? span : c + 1) {
                TableGrid::Cell cell;
                cell.row = band;
                cell.column = c;
                cell.columnSpan = c == 0 ? span : 1;
                if (const TableGrid::Cell* above = CellAt(upper, band - 1, c))
                    cell.top = above->bottom;
                if (const TableGrid::Cell* below = CellAt(lower, 0, c))
                    cell.bottom = below->top;
                joined.cells.push_back(cell);
            }
            for (TableGrid::Cell cell : lower.cells) {
                cell.row += band + 1;
                joined.cells.push_back(cell);
            }
            joined.usedPaths.insert(joined.usedPaths.end(), lower.usedPaths.begin(), lower.usedPaths.end());
            std::sort(joined.usedPaths.begin(), joined.usedPaths.end());
            joined.usedPaths.erase(std::unique(joined.usedPaths.begin(), joined.usedPaths.end()),
                                   joined.usedPaths.end());
            upper = std::move(joined);
            grids.erase(grids.begin() + std::ptrdiff_t(j));
        }
    }
}

} // namespace

std::vector<TableGrid> FindTables(const PageContent& page, const std::vector<TextLine>& lines,
                                  const OptionStore& options, std::vector<TableGrid>* textColumns)
{
    if (!options.GetBool(keys::kDetectTables, true))
        return {};
    tables::RuleSet rules = tables::CollectRules(page);
    tables::WordIndex words(page);
    std::vector<tables::Rule> loose;
    std::vector<TableGrid> grids = tables::FindRuledTables(page, rules, words, loose);
    std::vector<Rect> taken;
    taken.reserve(grids.size());
    for (const TableGrid& grid : grids)
        taken.push_back(grid.bounds);
    // Aligned text that reads as something else: a drawing's labels, a
    // list, columns of text (whose edges go to `textColumns`).
    const auto noTable = [&](const TableGrid& grid) {
        if (LabelsOfADrawing(page, words, grid) || tables::ReadsAsList(page, lines, grid))
            return true;
        TableGrid columns = grid;
        if (!tables::ReadsAsTextColumns(page, lines, grid) &&
            !tables::ReadsAsJustifiedLines(page, lines, grid, columns))
            return false;
        if (textColumns != nullptr)
            textColumns->push_back(std::move(columns));
        return true;
    };
    std::vector<TableGrid> aligned = tables::FindAlignedTables(page, lines, rules, loose, taken);
    aligned.erase(std::remove_if(aligned.begin(), aligned.end(), noTable), aligned.end());
    // A table does not run across frames (the text of frames side by side
    // or one under the other lined up): each of those frames holds its own
    // tables. Over one frame's edge only, it may be a chart's labels and
    // values round and in its plot, read as before.
    const std::vector<Rect> frames = Frames(rules, taken);
    std::vector<bool> ranOver(frames.size(), false);
    std::vector<size_t> over;
    aligned.erase(std::remove_if(aligned.begin(), aligned.end(),
                                 [&](const TableGrid& grid) {
                                     over.clear();
                                     for (size_t f = 0; f < frames.size(); ++f)
                                         if (RunsOver(grid.bounds, frames[f]))
                                             over.push_back(f);
                                     if (over.size() < 2)
                                         return false;
                                     for (size_t f : over)
                                         ranOver[f] = true;
                                     return true;
                                 }),
                  aligned.end());
    for (size_t f = 0; f < frames.size(); ++f)
        if (ranOver[f])
            for (TableGrid& grid : AlignedInFrame(page, lines, rules, loose, taken, frames[f]))
                if (!noTable(grid))
                    aligned.push_back(std::move(grid));
    JoinStackedParts(page, lines, rules, words, frames, aligned);
    grids.insert(grids.end(), std::make_move_iterator(aligned.begin()), std::make_move_iterator(aligned.end()));
    std::sort(grids.begin(), grids.end(), [](const TableGrid& a, const TableGrid& b) {
        return a.bounds.top != b.bounds.top ? a.bounds.top < b.bounds.top : a.bounds.left < b.bounds.left;
    });
    // Tables side by side read from the left: those that start above the
    // bottom of the first of a run stand beside it, whichever top is a
    // few points higher.
    for (size_t start = 0; start < grids.size();) {
        size_t end = start + 1;
        while (end < grids.size() && grids[end].bounds.top < grids[start].bounds.bottom &&
               grids[end].bounds.OverlapX(grids[start].bounds) <= 0)
            ++end;
        std::stable_sort(grids.begin() + std::ptrdiff_t(start), grids.begin() + std::ptrdiff_t(end),
                         [](const TableGrid& a, const TableGrid& b) { return a.bounds.left < b.bounds.left; });
        start = end;
    }
    return grids;
}

} // namespace reflowcore
