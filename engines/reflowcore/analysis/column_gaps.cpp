// A sweep down the rows: each open gap is narrowed by every row it passes
// and closed where a row fills it; what ran far enough is kept.
#include "engines/reflowcore/analysis/column_gaps.h"

#include <algorithm>

namespace reflowcore {

std::vector<ColumnGap> OpenIntervals(const std::vector<Rect>& boxes, double left, double right, double minWidth)
{
    std::vector<std::pair<double, double>> spans;
    spans.reserve(boxes.size());
    for (const Rect& b : boxes)
        if (b.right > left && b.left < right)
            spans.emplace_back(b.left, b.right);
    std::sort(spans.begin(), spans.end());
    std::vector<ColumnGap> open;
    double reach = left;
    for (const auto& [from, to] : spans) {
        if (from - reach >= minWidth)
            open.push_back({reach, from});
        reach = std::max(reach, to);
    }
    if (right - reach >= minWidth)
        open.push_back({reach, right});
    return open;
}

namespace {

struct Boxes {
    const GapRow& row;
    bool LeftOf(double x) const
    {
        return std::any_of(row.boxes.begin(), row.boxes.end(), [&](const Rect& b) { return b.right <= x + 0.01; });
    }
    bool RightOf(double x) const
    {
        return std::any_of(row.boxes.begin(), row.boxes.end(), [&](const Rect& b) { return b.left >= x - 0.01; });
    }
    bool Across(double left, double right) const
    {
        return std::any_of(row.boxes.begin(), row.boxes.end(),
                           [&](const Rect& b) { return b.right > left + 0.01 && b.left < right - 0.01; });
    }
};

// Gaps through all the rows where at most `search.maxCrossing` rows reach
// into them: the x ranges that row after row leaves open, whichever rows
// the few that cross are, less what reaches in from one side.
std::vector<ColumnGap> GapsCrossedByFew(const std::vector<GapRow>& rows, const GapSearch& search)
{
    std::vector<std::pair<double, int32_t>> edges; // +1 where a row's ink starts, -1 where it ends
    for (const GapRow& row : rows) {
        // The row's ink as disjoint spans, so that a row counts once
        // wherever it reaches.
        std::vector<ColumnGap> open = OpenIntervals(row.boxes, search.left, search.right, 0);
        double from = search.left;
        for (const ColumnGap& o : open) {
            if (o.left > from) {
                edges.emplace_back(from, 1);
                edges.emplace_back(o.left, -1);
            }
            from = o.right;
        }
        if (search.right > from) {
            edges.emplace_back(from, 1);
            edges.emplace_back(search.right, -1);
        }
    }
    std::sort(edges.begin(), edges.end());
    std::vector<ColumnGap> found;
    const auto crossing = int32_t(search.maxCrossing);
    int32_t depth = 0;
    double openFrom = search.left;
    bool isOpen = true;
    for (size_t e = 0; e < edges.size();) {
        const double x = edges[e].first;
        for (; e < edges.size() && edges[e].first == x; ++e)
            depth += edges[e].second;
        const bool nowOpen = depth <= crossing;
        if (isOpen && !nowOpen) {
            if (x - openFrom >= search.minWidth && openFrom > search.left + 0.01 && x < search.right - 0.01)
                found.push_back({openFrom, x});
        } else if (!isOpen && nowOpen) {
            openFrom = x;
        }
        isOpen = nowOpen;
    }
    std::vector<ColumnGap> kept;
    for (ColumnGap gap : found) {
        // Ink that reaches into the gap from one side without crossing it
        // is its column's (a wider cell): the gap is what lies beyond it.
        double left = gap.left, right = gap.right;
        for (const GapRow& row : rows)
            for (const Rect& b : row.boxes) {
                if (b.left <= gap.left + 0.01 && b.right > gap.left && b.right < gap.right)
                    left = std::max(left, b.right);
                if (b.right >= gap.right - 0.01 && b.left < gap.right && b.left > gap.left)
                    right = std::min(right, b.left);
            }
        if (right - left >= search.minWidth) {
            gap.left = left;
            gap.right = right;
        }
        gap.firstRow = 0;
        gap.lastRow = rows.size() - 1;
        gap.top = rows.front().top;
        gap.bottom = rows.back().bottom;
        for (const GapRow& row : rows) {
            const Boxes boxes{row};
            gap.rowsLeft += boxes.LeftOf(gap.left) ? 1 : 0;
            gap.rowsRight += boxes.RightOf(gap.right) ? 1 : 0;
            gap.rowsAcross += boxes.Across(gap.left, gap.right) ? 1 : 0;
        }
        if (gap.Rows() >= search.minRows && gap.rowsLeft >= search.minSideRows && gap.rowsRight >= search.minSideRows)
            kept.push_back(gap);
    }
    return kept;
}

} // namespace

std::vector<ColumnGap> FindColumnGaps(const std::vector<GapRow>& rows, const GapSearch& search)
{
    if (search.maxCrossing > 0)
        return rows.empty() ? std::vector<ColumnGap>{} : GapsCrossedByFew(rows, search);
    std::vector<ColumnGap> found;
    std::vector<ColumnGap> running;
    auto close = [&](const ColumnGap& gap) {
        // A gap touching a side of the region is margin, not a gutter.
        if (gap.left <= search.left + 0.01 || gap.right >= search.right - 0.01)
            return;
        if (gap.Rows() >= search.minRows && gap.rowsLeft >= search.minSideRows && gap.rowsRight >= search.minSideRows)
            found.push_back(gap);
    };
    for (size_t r = 0; r < rows.size(); ++r) {
        const GapRow& row = rows[r];
        const std::vector<ColumnGap> open = OpenIntervals(row.boxes, search.left, search.right, search.minWidth);
        const Boxes boxes{row};
        std::vector<ColumnGap> next;
        std::vector<bool> continued(open.size(), false);
        for (const ColumnGap& gap : running) {
            bool goesOn = false;
            for (size_t k = 0; k < open.size(); ++k) {
                const double left = std::max(gap.left, open[k].left);
                const double right = std::min(gap.right, open[k].right);
                if (right - left < search.minWidth)
                    continue;
                ColumnGap narrowed = gap;
                narrowed.left = left;
                narrowed.right = right;
                narrowed.lastRow = r;
                narrowed.bottom = std::max(gap.bottom, row.bottom);
                narrowed.rowsLeft += boxes.LeftOf(left) ? 1 : 0;
                narrowed.rowsRight += boxes.RightOf(right) ? 1 : 0;
                next.push_back(narrowed);
                continued[k] = true;
                goesOn = true;
            }
            if (!goesOn)
                close(gap);
        }
        for (size_t k = 0; k < open.size(); ++k) {
            if (continued[k])
                continue;
            ColumnGap gap = open[k];
            gap.top = row.top;
            gap.bottom = row.bottom;
            gap.firstRow = gap.lastRow = r;
            gap.rowsLeft = boxes.LeftOf(gap.left) ? 1 : 0;
            gap.rowsRight = boxes.RightOf(gap.right) ? 1 : 0;
            next.push_back(gap);
        }
        // Two gaps narrowed to the same place are one: the one that ran longer.
        std::sort(next.begin(), next.end(), [](const ColumnGap& a, const ColumnGap& b) {
            return a.left != b.left ? a.left < b.left : a.firstRow < b.firstRow;
        });
        running.clear();
        for (const ColumnGap& gap : next)
            if (running.empty() || running.back().right <= gap.left)
                running.push_back(gap);
            else if (gap.Rows() > running.back().Rows())
                running.back() = gap;
    }
    for (const ColumnGap& gap : running)
        close(gap);
    std::sort(found.begin(), found.end(), [](const ColumnGap& a, const ColumnGap& b) {
        return a.firstRow != b.firstRow ? a.firstRow < b.firstRow : a.left < b.left;
    });
    return found;
}

} // namespace reflowcore
