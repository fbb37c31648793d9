// Reading order of the flow: rows of items that share a height, grouped
// into bands that keep the same gutters (whitespace that runs down the
// band); a row that crosses every gutter (a title, a wide table) starts a
// new band. Bands read top to bottom, their columns left to right.
#include "engines/reflowcore/analysis/layout_page_parts.h"

#include <algorithm>

namespace reflowcore::page_parts {

namespace {

struct Span {
    double left = 0;
    double right = 0;
};

constexpr double kMinColumnEm = 8;   // narrower "columns" are labels or cells
constexpr double kMinGutterEm = 0.6; // the least whitespace between two columns
constexpr int kMaxDepth = 4;

struct Orderer {
    const std::vector<FlowItem>& items;
    double em;
    std::vector<OrderedGroup> groups;
    std::vector<Rect> columns;

    // The gaps between the given spans wide enough to be gutters.
    std::vector<Span> Gaps(std::vector<Span> spans) const
    {
        std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.left < b.left; });
        std::vector<Span> gaps;
        double reach = -1e300;
        for (const Span& s : spans) {
            if (reach > -1e300 && s.left - reach >= kMinGutterEm * em)
                gaps.push_back({reach, s.left});
            reach = std::max(reach, s.right);
        }
        return gaps;
    }

    std::vector<Span> SpansOf(const std::vector<int32_t>& ids) const
    {
        std::vector<Span> spans;
        spans.reserve(ids.size());
        for (int32_t id : ids)
            spans.push_back({items[id].box.left, items[id].box.right});
        return spans;
    }

    // Items of a band, per column between the gutters.
    std::vector<std::vector<int32_t>> Columns(const std::vector<int32_t>& ids, const std::vector<Span>& gutters) const
    {
        std::vector<std::vector<int32_t>> result(gutters.size() + 1);
        for (int32_t id : ids) {
            double x = items[id].box.CentreX();
            auto column = std::lower_bound(gutters.begin(), gutters.end(), x,
                                           [](const Span& g, double v) { return g.left < v; });
            result[size_t(column - gutters.begin())].push_back(id);
        }
        return result;
    }

    // Columns are real when each is wide enough and mostly filled by its
    // lines; a column of labels or bullets is not one.
    bool RealColumns(const std::vector<std::vector<int32_t>>& parts) const
    {
        if (parts.size() < 2)
            return false;
        for (const auto& part : parts) {
            if (part.empty())
                return false;
            double left = 1e300, right = -1e300;
            std::vector<double> widths;
            for (int32_t id : part) {
                left = std::min(left, items[id].box.left);
                right = std::max(right, items[id].box.right);
                widths.push_back(items[id].box.Width());
            }
            if (right - left < kMinColumnEm * em)
                return false;
            std::nth_element(widths.begin(), widths.begin() + widths.size() / 2, widths.end());
            if (widths[widths.size() / 2] < 0.5 * (right - left))
                return false;
        }
        return true;
    }

    // The gutters that stay open once a row's items are placed. Gutters are
    // sorted and apart, so each item looks only at those it overlaps.
    std::vector<Span> Narrow(const std::vector<Span>& gutters, const std::vector<int32_t>& row) const
    {
        std::vector<Span> narrowed = gutters;
        std::vector<bool> crossed(gutters.size(), false);
        for (int32_t id : row) {
            const Rect& b = items[id].box;
            auto first = std::upper_bound(gutters.begin(), gutters.end(), b.left,
                                          [](double v, const Span& g) { return v < g.right; });
            for (size_t k = size_t(first - gutters.begin()); k < gutters.size() && gutters[k].left < b.right; ++k) {
                const Span& g = gutters[k];
                Span& n = narrowed[k];
                if (b.left <= g.left + 0.1 && b.right >= g.right - 0.1)
                    crossed[k] = true;
                // An item reaching into the gutter narrows it.
                else if (b.CentreX() < (g.left + g.right) / 2)
                    n.left = std::max(n.left, b.right);
                else
                    n.right = std::min(n.right, b.left);
            }
        }
        std::vector<Span> open;
        for (size_t k = 0; k < gutters.size(); ++k)
            if (!crossed[k] && narrowed[k].right - narrowed[k].left >= kMinGutterEm * em)
                open.push_back(narrowed[k]);
        return open;
    }

    // `join`: the band follows another single-column band of the same
    // column, so that paragraphs run on across them.
    void Leaf(const std::vector<int32_t>& ids, const Span& across, int32_t columnIndex, bool join = false)
    {
        OrderedGroup group;
        if (join && !groups.empty()) {
            group = std::move(groups.back());
            groups.pop_back();
        }
        for (std::vector<int32_t>& row : Rows(ids)) {
            std::sort(row.begin(), row.end(), [&](int32_t a, int32_t b) {
                return items[a].box.left < items[b].box.left || (items[a].box.left == items[b].box.left && a < b);
            });
            group.items.insert(group.items.end(), row.begin(), row.end());
        }
        group.columnIndex = columnIndex;
        Rect bounds;
        for (int32_t id : group.items)
            bounds = bounds.United(items[id].box);
        group.column = {across.left, bounds.top, across.right, bounds.bottom};
        groups.push_back(std::move(group));
    }

    // Rows of items whose cores overlap in height, top to bottom.
    std::vector<std::vector<int32_t>> Rows(std::vector<int32_t> ids) const
    {
        std::sort(ids.begin(), ids.end(), [&](int32_t a, int32_t b) {
            return items[a].coreTop < items[b].coreTop || (items[a].coreTop == items[b].coreTop && a < b);
        });
        std::vector<std::vector<int32_t>> rows;
        double bottom = -1e300;
        for (int32_t id : ids) {
            if (rows.empty() || items[id].coreTop >= bottom - 0.01) {
                rows.emplace_back();
                bottom = items[id].coreBottom;
            }
            rows.back().push_back(id);
            bottom = std::max(bottom, items[id].coreBottom);
        }
        return rows;
    }

    void Order(const std::vector<int32_t>& ids, const Span& across, int depth, int32_t columnIndex)
    {
        if (ids.empty())
            return;
        if (depth >= kMaxDepth) {
            Leaf(ids, across, columnIndex);
            return;
        }
        std::vector<std::vector<int32_t>> rows = Rows(ids);
        std::vector<size_t> band; // rows of the band being gathered
        std::vector<Span> gutters;
        bool lastSingle = false;
        auto close = [&]() {
            if (band.empty())
                return;
            std::vector<int32_t> members;
            for (size_t r : band)
                members.insert(members.end(), rows[r].begin(), rows[r].end());
            std::vector<std::vector<int32_t>> parts = Columns(members, gutters);
            // One row with a wide gap is a line with a tab, not columns.
            if (band.size() < 2 || !RealColumns(parts)) {
                Leaf(members, across, columnIndex, lastSingle);
                lastSingle = true;
            } else {
                lastSingle = false;
                std::vector<Rect> found;
                for (size_t c = 0; c < parts.size(); ++c) {
                    Span span{1e300, -1e300};
                    Rect box;
                    for (int32_t id : parts[c]) {
                        span.left = std::min(span.left, items[id].box.left);
                        span.right = std::max(span.right, items[id].box.right);
                        box = box.United(items[id].box);
                    }
                    found.push_back(box);
                    Order(parts[c], span, depth + 1, int32_t(c));
                }
                if (depth == 0 && found.size() > columns.size())
                    columns = std::move(found);
            }
            band.clear();
            gutters.clear();
        };
        for (size_t r = 0; r < rows.size(); ++r) {
            const std::vector<int32_t>& row = rows[r];
            if (!band.empty() && !gutters.empty()) {
                std::vector<Span> open = Narrow(gutters, row);
                if (open.empty()) {
                    close();
                } else {
                    gutters = std::move(open);
                    band.push_back(r);
                    continue;
                }
            }
            std::vector<Span> own = Gaps(SpansOf(row));
            if (!own.empty() && RealColumns(Columns(row, own))) {
                // Rows just above that keep clear of the new gutters and
                // reach past the first (a column that starts higher than
                // the one left of it) belong to the new band; rows of the
                // first column alone read before it anyway.
                std::vector<size_t> taken;
                while (!band.empty()) {
                    const std::vector<int32_t>& above = rows[band.back()];
                    bool beyond = std::any_of(above.begin(), above.end(),
                                              [&](int32_t id) { return items[id].box.CentreX() > own.front().right; });
                    std::vector<Span> open = Narrow(own, above);
                    if (!beyond || open.size() != own.size())
                        break;
                    own = std::move(open);
                    taken.insert(taken.begin(), band.back());
                    band.pop_back();
                }
                close();
                band = std::move(taken);
                gutters = std::move(own);
            }
            band.push_back(r);
        }
        close();
    }
};

} // namespace

ReadingOrder OrderFlow(const std::vector<FlowItem>& items, const Rect& textArea, double emSize)
{
    Orderer orderer{items, std::max(1.0, emSize), {}, {}};
    std::vector<int32_t> ids(items.size());
    for (size_t i = 0; i < items.size(); ++i)
        ids[i] = int32_t(i);
    orderer.Order(ids, {textArea.left, textArea.right}, 0, 0);
    ReadingOrder order;
    order.groups = std::move(orderer.groups);
    order.columns = std::move(orderer.columns);
    if (order.columns.empty() && !items.empty())
        order.columns.push_back(textArea);
    return order;
}

} // namespace reflowcore::page_parts
