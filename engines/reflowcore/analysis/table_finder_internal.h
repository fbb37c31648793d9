// The stages of the table finder, shared by its sources: rules and grids
// from the page's paths, columns from aligned text, and the lookup of words
// by position both use.
#pragma once

#include "engines/reflowcore/analysis/table_finder.h"
#include "engines/reflowcore/source/page_content.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace reflowcore::tables {

// Rules closer than this (points) are one rule; ends this close meet.
inline constexpr double kSnap = 1.5;
// How far a rule may stop short of one it crosses (line caps, half widths).
inline constexpr double kMeet = 2.5;
// Grids past these sizes are drawings (hatching, charts), not tables.
inline constexpr int32_t kMaxGridColumns = 200;
inline constexpr int32_t kMaxGridRows = 2000;

// A horizontal or vertical rule: a stroked line, a thin rectangle, or the
// edge of a rectangle (a fill's edge has no weight: it separates cells
// without drawing a border).
struct Rule {
    bool horizontal = true;
    double position = 0; // y of a horizontal rule, x of a vertical one
    double from = 0;     // extent along the rule, from < to
    double to = 0;
    double weight = 0;
    uint32_t colour = 0;
    int32_t path = -1;     // the path it came from (before merging)
    int32_t firstPath = 0; // after merging: the range of RuleSet::paths it came from
    int32_t pathCount = 0;
};

// The rules of a page after snapping and merging, and the fills that may
// shade cells.
struct RuleSet {
    std::vector<Rule> horizontal; // by position, then from
    std::vector<Rule> vertical;
    std::vector<int32_t> paths; // the source paths of each merged rule
    std::vector<int32_t> fills; // filled rectangles: cell shading, or white behind cells
};

RuleSet CollectRules(const PageContent& page);

// Words of a page by the y of their centres, to visit the words of a box
// without looking at the others.
class WordIndex {
public:
    explicit WordIndex(const PageContent& page);
    template <typename Visit>
    void ForEachIn(const Rect& box, Visit visit) const
    {
        auto first = std::lower_bound(m_entries.begin(), m_entries.end(), box.top,
                                      [](const Entry& e, double y) { return e.y < y; });
        for (auto at = first; at != m_entries.end() && at->y <= box.bottom; ++at)
            if (at->x >= box.left && at->x <= box.right)
                visit(at->word);
    }

private:
    struct Entry {
        double y;
        double x;
        int32_t word;
    };
    std::vector<Entry> m_entries;
};

// Grids drawn by rules (and cell fills). Rules no grid used, long enough
// to frame a table, are left in `looseRules` (horizontal ones only).
std::vector<TableGrid> FindRuledTables(const PageContent& page, const RuleSet& rules, const WordIndex& words,
                                       std::vector<Rule>& looseRules);

// Tables of text aligned in columns: partly ruled boxes (rules above and
// below, text columns between) and runs of aligned lines. Words inside
// `taken` are not looked at.
std::vector<TableGrid> FindAlignedTables(const PageContent& page, const std::vector<TextLine>& lines,
                                         const RuleSet& rules, const std::vector<Rule>& looseRules,
                                         const std::vector<Rect>& taken);

bool IsBold(const SourceWord& word);

// A polygon whose points all sit on the corners of its box: a rectangle
// drawn point by point.
bool IsBoxPolygon(const SourcePath& path);

// Boxes of damaged pages may hold NaN or infinities, which no sort or
// comparison may see.
inline bool Finite(double v)
{
    return v - v == 0;
}
inline bool Finite(const Rect& r)
{
    return Finite(r.left) && Finite(r.top) && Finite(r.right) && Finite(r.bottom);
}

} // namespace reflowcore::tables
