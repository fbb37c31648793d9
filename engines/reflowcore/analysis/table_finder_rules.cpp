// Rules from the page's paths, snapped and merged, and the grids that
// crossing rules draw.
#include "engines/reflowcore/analysis/table_finder_internal.h"
#include "engines/reflowcore/model/reflow_options.h"

#include <bit>
#include <cmath>
#include <cwctype>
#include <numeric>

namespace reflowcore::tables {

namespace {

// A rectangle this thin is drawn as a line.
constexpr double kThinRule = 2.5;
// Shorter strokes are tick marks, arrow heads and glyph-like drawings: no
// cell is this small.
constexpr double kMinRuleLength = 5;
// Borders drawn cell by cell may stop this short of the rules they meet
// (each cell's border inset by the cell's spacing).
constexpr double kReach = 5;
// Fewer crossing tests than this per page, whatever the paths are.
constexpr int64_t kMaxCrossingTests = 20'000'000;

bool NearlyWhite(uint32_t colour)
{
    return colour == kNoColour || (RedOf(colour) >= 250 && GreenOf(colour) >= 250 && BlueOf(colour) >= 250);
}

// Dashes and dots of a dashed or dotted rule, each shorter than a rule.
constexpr double kMinDash = 0.2;
// Dashes this far apart at most (and no further than a few of their own
// lengths) are one rule; fewer than kMinDashes of them are marks.
constexpr double kMaxDashGap = 6;
constexpr int32_t kMinDashes = 4;

// `dashes` takes the strokes too short for a rule, to be joined into
// dashed rules.
void AddRule(std::vector<Rule>& rules, bool horizontal, double position, double a, double b, double weight,
             uint32_t colour, int32_t path, std::vector<Rule>* dashes = nullptr)
{
    Rule rule;
    rule.horizontal = horizontal;
    rule.position = position;
    rule.from = std::min(a, b);
    rule.to = std::max(a, b);
    rule.weight = weight;
    rule.colour = colour;
    rule.path = path;
    if (rule.to - rule.from >= kMinRuleLength)
        rules.push_back(rule);
    else if (dashes != nullptr && rule.to - rule.from >= kMinDash)
        dashes->push_back(rule);
}

// Runs of dashes (or dots) along one line, evenly enough apart, become one
// rule: each dash reaches on to the next so that merging joins them.
void JoinDashes(std::vector<Rule> dashes, std::vector<Rule>& rules)
{
    std::sort(dashes.begin(), dashes.end(), [](const Rule& a, const Rule& b) {
        return a.horizontal != b.horizontal ? a.horizontal
                                            : (a.position != b.position ? a.position < b.position : a.from < b.from);
    });
    size_t start = 0;
    while (start < dashes.size()) {
        // One line: dashes of one direction within half a point of position.
        size_t end = start + 1;
        while (end < dashes.size() && dashes[end].horizontal == dashes[start].horizontal &&
               dashes[end].position - dashes[start].position <= 0.5)
            ++end;
        std::sort(dashes.begin() + std::ptrdiff_t(start), dashes.begin() + std::ptrdiff_t(end),
                  [](const Rule& a, const Rule& b) { return a.from < b.from; });
        for (size_t i = start; i < end;) {
            size_t j = i + 1;
            double longest = dashes[i].to - dashes[i].from;
            for (; j < end; ++j) {
                double gap = dashes[j].from - dashes[j - 1].to;
                longest = std::max(longest, dashes[j].to - dashes[j].from);
                if (gap > std::min(kMaxDashGap, std::max(1.0, 4 * longest)))
                    break;
            }
            if (int32_t(j - i) >= kMinDashes && dashes[j - 1].to - dashes[i].from >= 2 * kMinRuleLength)
                for (size_t k = i; k < j; ++k) {
                    Rule rule = dashes[k];
                    rule.position = dashes[i].position;
                    if (k + 1 < j)
                        rule.to = std::max(rule.to, dashes[k + 1].from);
                    rules.push_back(rule);
                }
            i = j;
        }
        start = end;
    }
}

void AddBoxEdges(std::vector<Rule>& rules, const Rect& box, double weight, uint32_t colour, int32_t path)
{
    AddRule(rules, true, box.top, box.left, box.right, weight, colour, path);
    AddRule(rules, true, box.bottom, box.left, box.right, weight, colour, path);
    AddRule(rules, false, box.left, box.top, box.bottom, weight, colour, path);
    AddRule(rules, false, box.right, box.top, box.bottom, weight, colour, path);
}

bool Background(const PageContent& page, const Rect& box)
{
    return box.Width() * box.Height() > 0.5 * page.width * page.height;
}

// A plain fill (no stroke, not a rule) that may shade a cell.
bool PlainFill(const PageContent& page, const SourcePath& path)
{
    if (path.kind == PathKind::Curve || !path.filled || path.stroked || NearlyWhite(path.fillColour) ||
        !Finite(path.box) || (path.kind != PathKind::Rectangle && !IsBoxPolygon(path)))
        return false;
    return std::min(path.box.Width(), path.box.Height()) > kThinRule && !Background(page, path.box);
}

// Fills inside a fill of their own colour (a paragraph's shading inside its
// shaded cell, one per text line) draw no edge anyone can see: they divide
// nothing.
std::vector<bool> HiddenFills(const PageContent& page, size_t count)
{
    std::vector<int32_t> plain;
    for (size_t i = 0; i < count; ++i)
        if (PlainFill(page, page.paths[i]))
            plain.push_back(int32_t(i));
    auto area = [&](int32_t i) { return page.paths[size_t(i)].box.Width() * page.paths[size_t(i)].box.Height(); };
    std::sort(plain.begin(), plain.end(), [&](int32_t a, int32_t b) {
        uint32_t ca = page.paths[size_t(a)].fillColour, cb = page.paths[size_t(b)].fillColour;
        return ca != cb ? ca < cb : area(a) > area(b);
    });
    std::vector<bool> hidden(count, false);
    int64_t tests = 0;
    for (size_t start = 0; start < plain.size();) {
        uint32_t colour = page.paths[size_t(plain[start])].fillColour;
        size_t end = start;
        while (end < plain.size() && page.paths[size_t(plain[end])].fillColour == colour)
            ++end;
        for (size_t j = start + 1; j < end && tests < kMaxCrossingTests; ++j) {
            const Rect& inner = page.paths[size_t(plain[j])].box;
            for (size_t i = start; i < j && !hidden[size_t(plain[j])]; ++i, ++tests) {
                const Rect& outer = page.paths[size_t(plain[i])].box;
                hidden[size_t(plain[j])] = area(plain[i]) > area(plain[j]) && inner.left >= outer.left - 0.5 &&
                                           inner.right <= outer.right + 0.5 && inner.top >= outer.top - 0.5 &&
                                           inner.bottom <= outer.bottom + 0.5;
            }
        }
        start = end;
    }
    return hidden;
}

void RulesOfPath(const PageContent& page, const SourcePath& path, int32_t index, bool hidden, std::vector<Rule>& rules,
                 std::vector<Rule>& dashes, std::vector<int32_t>& fills)
{
    // A stroked path with curves (a frame with rounded corners) still
    // draws rules along its straight sides; filled ones are shapes.
    if ((path.kind == PathKind::Curve && !path.stroked) || !Finite(path.box) || !Finite(path.lineWidth))
        return;
    for (const PointF& p : path.points)
        if (!Finite(p.x) || !Finite(p.y))
            return;
    const Rect& box = path.box;
    bool boxShaped = path.kind == PathKind::Rectangle || IsBoxPolygon(path);
    if (boxShaped) {
        double thin = std::min(box.Width(), box.Height());
        double length = std::max(box.Width(), box.Height());
        bool visibleFill = path.filled && !NearlyWhite(path.fillColour);
        if (thin <= kThinRule && length > 3 * kThinRule && (visibleFill || path.stroked)) {
            double weight =
                visibleFill ? std::max(thin, path.stroked ? path.lineWidth : 0.0) : std::max(path.lineWidth, thin);
            uint32_t colour = visibleFill ? path.fillColour : path.strokeColour;
            if (box.Width() >= box.Height())
                AddRule(rules, true, box.CentreY(), box.left, box.right, std::max(weight, 0.1), colour, index);
            else
                AddRule(rules, false, box.CentreX(), box.top, box.bottom, std::max(weight, 0.1), colour, index);
            return;
        }
        if (length <= 3 * kThinRule && visibleFill && !path.stroked) {
            // A dash or a dot of a dashed rule; a dot may run either way.
            if (box.Width() >= 0.5 * box.Height())
                AddRule(rules, true, box.CentreY(), box.left, box.right, thin, path.fillColour, index, &dashes);
            if (box.Height() >= 0.5 * box.Width())
                AddRule(rules, false, box.CentreX(), box.top, box.bottom, thin, path.fillColour, index, &dashes);
            return;
        }
        // A fill over most of the page is a background, not a cell.
        bool background = Background(page, box);
        if (path.stroked && !background)
            AddBoxEdges(rules, box, std::max(path.lineWidth, 0.1), path.strokeColour, index);
        else if (visibleFill && !background && !hidden)
            AddBoxEdges(rules, box, 0, path.fillColour, index);
        if (path.filled && !background)
            fills.push_back(index);
        return;
    }
    if (!path.stroked && path.filled)
        return;
    size_t count = path.points.size();
    size_t segments = path.closed && count > 2 ? count : (count == 0 ? 0 : count - 1);
    for (size_t i = 0; i < segments; ++i) {
        const PointF& a = path.points[i];
        const PointF& b = path.points[(i + 1) % count];
        double weight = std::max(path.lineWidth, 0.1);
        // A short stroke's caps are part of its dash: a dot is a stroke of
        // no length with round caps.
        double cap = std::abs(a.x - b.x) + std::abs(a.y - b.y) < kMinRuleLength - weight ? weight / 2 : 0;
        bool dot = std::abs(a.x - b.x) <= 0.5 && std::abs(a.y - b.y) <= 0.5;
        if (std::abs(a.y - b.y) <= 0.5 && (dot || std::abs(a.x - b.x) > std::abs(a.y - b.y)))
            AddRule(rules, true, (a.y + b.y) / 2, std::min(a.x, b.x) - cap, std::max(a.x, b.x) + cap, weight,
                    path.strokeColour, index, &dashes);
        if (std::abs(a.x - b.x) <= 0.5 && (dot || std::abs(a.y - b.y) > std::abs(a.x - b.x)))
            AddRule(rules, false, (a.x + b.x) / 2, std::min(a.y, b.y) - cap, std::max(a.y, b.y) + cap, weight,
                    path.strokeColour, index, &dashes);
    }
}

// Rules of one direction: positions within kSnap become one position (the
// mean of the cluster), and overlapping or touching rules of one position
// become one rule.
std::vector<Rule> MergeRules(std::vector<Rule> raw, std::vector<int32_t>& paths)
{
    std::sort(raw.begin(), raw.end(), [](const Rule& a, const Rule& b) { return a.position < b.position; });
    std::vector<Rule> merged;
    size_t start = 0;
    while (start < raw.size()) {
        size_t end = start + 1;
        double sum = raw[start].position;
        while (end < raw.size() && raw[end].position - raw[end - 1].position <= kSnap &&
               raw[end].position - raw[start].position <= 2 * kSnap) {
            sum += raw[end].position;
            ++end;
        }
        double position = sum / double(end - start);
        std::sort(raw.begin() + start, raw.begin() + end, [](const Rule& a, const Rule& b) { return a.from < b.from; });
        for (size_t i = start; i < end;) {
            Rule rule = raw[i];
            rule.position = position;
            rule.firstPath = int32_t(paths.size());
            paths.push_back(raw[i].path);
            size_t j = i + 1;
            for (; j < end && raw[j].from <= rule.to + kSnap; ++j) {
                rule.to = std::max(rule.to, raw[j].to);
                if (raw[j].weight > rule.weight) {
                    rule.weight = raw[j].weight;
                    rule.colour = raw[j].colour;
                }
                if (paths.back() != raw[j].path)
                    paths.push_back(raw[j].path);
            }
            rule.pathCount = int32_t(paths.size()) - rule.firstPath;
            rule.path = -1;
            merged.push_back(rule);
            i = j;
        }
        start = end;
    }
    return merged;
}

int32_t FindRoot(std::vector<int32_t>& parent, int32_t i)
{
    while (parent[i] != i) {
        parent[i] = parent[parent[i]];
        i = parent[i];
    }
    return i;
}

// Distinct positions of a sorted list, within kSnap.
std::vector<double> DistinctPositions(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    std::vector<double> out;
    for (double v : values)
        if (out.empty() || v - out.back() > kSnap)
            out.push_back(v);
    return out;
}

// The rule of `rules` (one position) that covers `at` along its length.
// `rules` are in order of position, then of start (SortRules).
const Rule* RuleAt(const std::vector<const Rule*>& rules, double position, double at)
{
    const Rule* best = nullptr;
    auto first = std::lower_bound(rules.begin(), rules.end(), position - kSnap,
                                  [](const Rule* r, double p) { return r->position < p; });
    for (auto it = first; it != rules.end() && (*it)->position <= position + kSnap; ++it) {
        const Rule* rule = *it;
        if (rule->from - kSnap > at) {
            // Later rules of this position start further on: skip to the next position.
            while (std::next(it) != rules.end() && (*std::next(it))->position == rule->position)
                ++it;
            continue;
        }
        if (rule->to + kSnap >= at && (best == nullptr || rule->weight > best->weight))
            best = rule;
    }
    return best;
}

void SortRules(std::vector<const Rule*>& rules)
{
    std::sort(rules.begin(), rules.end(), [](const Rule* a, const Rule* b) {
        return a->position != b->position ? a->position < b->position : a->from < b->from;
    });
}

Border BorderOf(const Rule* rule)
{
    Border border;
    if (rule != nullptr && rule->weight > 0) {
        border.weight = rule->weight;
        border.colour = rule->colour;
        border.style = 1;
    }
    return border;
}

struct Group {
    std::vector<const Rule*> horizontal;
    std::vector<const Rule*> vertical;
    // Rules drawn for the table that divide none of its cells (the bottom
    // of a head's own box, set a little above the body).
    std::vector<const Rule*> spent;
};

// Words of one line either side of `x` no more than a word space apart:
// a phrase that runs over the edge (a head over two columns whose word
// space falls on it), however close to the edge its words stop.
bool PhraseOver(const PageContent& page, const WordIndex& words, double x, const Rect& region)
{
    struct Near {
        double baseline, left, right, height;
    };
    std::vector<Near> near;
    words.ForEachIn(region, [&](int32_t w) {
        const SourceWord& word = page.words[size_t(w)];
        if (word.rotation == 0 && word.box.Height() > 0)
            near.push_back({word.baseline, word.box.left, word.box.right, word.box.Height()});
    });
    std::sort(near.begin(), near.end(), [](const Near& a, const Near& b) {
        return a.baseline != b.baseline ? a.baseline < b.baseline : a.left < b.left;
    });
    for (size_t i = 1; i < near.size(); ++i) {
        const Near& a = near[i - 1];
        const Near& b = near[i];
        double height = std::min(a.height, b.height);
        if (std::abs(b.baseline - a.baseline) <= 0.2 * height && a.right <= x + 1 && b.left >= x - 1 &&
            b.left - a.right < 0.4 * height)
            return true;
    }
    return false;
}

// Text on both sides of the edge at `at` within `region` and none across
// it: of a column edge (x), or of a row edge (y) when `rows`.
bool TextOnBothSides(const PageContent& page, const WordIndex& words, double at, const Rect& region, bool rows)
{
    bool before = false, after = false, across = false;
    words.ForEachIn(region, [&](int32_t w) {
        const Rect& box = page.words[size_t(w)].box;
        const double from = rows ? box.top : box.left, to = rows ? box.bottom : box.right;
        across = across || (from < at - 1 && to > at + 1);
        before = before || to <= at + 1;
        after = after || from >= at - 1;
    });
    return before && after && !across;
}

// Styles that draw inner borders on some rows only leave a column edge
// without a rule where the cells are still apart: text on both sides of
// the edge and none across it, within the cells `region` spans.
bool TextSplitsAt(const PageContent& page, const WordIndex& words, double x, const Rect& region)
{
    return TextOnBothSides(page, words, x, region, false) && !PhraseOver(page, words, x, region);
}

// The box a group of rules spans, and its tallest row.
struct Extent {
    double left = 1e300, right = -1e300, top = 1e300, bottom = -1e300, tallest = 0;
};

Extent ExtentOf(const Group& group)
{
    Extent e;
    std::vector<double> ys;
    auto add = [&](double left, double top, double right, double bottom) {
        e.left = std::min(e.left, left);
        e.right = std::max(e.right, right);
        e.top = std::min(e.top, top);
        e.bottom = std::max(e.bottom, bottom);
        ys.push_back(top);
        ys.push_back(bottom);
    };
    for (const Rule* rule : group.horizontal)
        add(rule->from, rule->position, rule->to, rule->position);
    for (const Rule* rule : group.vertical)
        add(rule->position, rule->from, rule->position, rule->to);
    ys = DistinctPositions(std::move(ys));
    for (size_t i = 1; i < ys.size(); ++i)
        e.tallest = std::max(e.tallest, ys[i] - ys[i - 1]);
    return e;
}

bool SameWidth(const Extent& a, double left, double right)
{
    return std::abs(a.left - left) <= 2 * kMeet && std::abs(a.right - right) <= 2 * kMeet;
}

// How far (in the group's tallest rows) text between a group and rules or
// fills of its width may reach and still be rows of one table with them.
constexpr double kRowsReach = 6;

// The text between `top` and `bottom` keeps to the group's columns: it is
// there, and it lies on both sides of every inner column edge and across
// none.
bool ColumnsGoOn(const PageContent& page, const WordIndex& words, const Group& group, double top, double bottom)
{
    std::vector<double> xs;
    for (const Rule* rule : group.vertical)
        xs.push_back(rule->position);
    xs = DistinctPositions(std::move(xs));
    bool columns = xs.size() > 2;
    for (size_t k = 1; k + 1 < xs.size() && columns; ++k)
        columns = TextSplitsAt(page, words, xs[k], {xs[k - 1], top, xs[k + 1], bottom});
    return columns;
}

// A table's head set in a box of its own a little above its ruled body
// (no rule inside the box): the box's text keeps to the body's columns.
bool HeadBox(const PageContent& page, const WordIndex& words, const Group& box, const Group& body, double gap)
{
    std::vector<double> xs, ys;
    for (const Rule* rule : box.vertical)
        xs.push_back(rule->position);
    for (const Rule* rule : box.horizontal)
        ys.push_back(rule->position);
    xs = DistinctPositions(std::move(xs));
    ys = DistinctPositions(std::move(ys));
    return xs.size() == 2 && ys.size() == 2 && gap <= ys[1] - ys[0] && ColumnsGoOn(page, words, body, ys[0], ys[1]);
}

// A plain row between two bands of shading that names the group of rows
// below it: one line, all in the first column. A note's mark raised beside
// the label ("Sex²") is of its line: every word's middle lies within the
// tallest word's height.
bool GroupLabelRow(const PageContent& page, const WordIndex& words, const Group& group, double top, double bottom)
{
    std::vector<double> xs;
    for (const Rule* rule : group.vertical)
        xs.push_back(rule->position);
    xs = DistinctPositions(std::move(xs));
    if (xs.size() < 3)
        return false;
    std::vector<const SourceWord*> label;
    bool inColumn = true;
    words.ForEachIn({xs.front(), top, xs.back(), bottom}, [&](int32_t w) {
        label.push_back(&page.words[size_t(w)]);
        inColumn = inColumn && label.back()->box.right <= xs[1] + 1;
    });
    if (label.empty() || !inColumn)
        return false;
    const Rect& tallest = (*std::max_element(label.begin(), label.end(), [](const SourceWord* a, const SourceWord* b) {
                              return a->box.Height() < b->box.Height();
                          }))->box;
    return std::all_of(label.begin(), label.end(), [&](const SourceWord* word) {
        return word->box.CentreY() >= tallest.top && word->box.CentreY() <= tallest.bottom;
    });
}

// The group's edge at `y` is drawn by fills alone (bands of shading), no
// rule: two such bands of one width a blank row apart are no two grids
// that each draw their frame.
bool OnlyFillsAt(const Group& group, double y)
{
    return std::none_of(group.horizontal.begin(), group.horizontal.end(),
                        [&](const Rule* rule) { return std::abs(rule->position - y) <= kSnap && rule->weight > 0; });
}

// Nothing at all between two groups: a blank row, as tables shaded every
// other row leave one between their groups of rows.
bool BlankRow(const WordIndex& words, double left, double right, double top, double bottom)
{
    bool blank = true;
    words.ForEachIn({left, top, right, bottom}, [&](int32_t) { blank = false; });
    return blank;
}

// Groups of one width stacked a row apart are one table whose rows in
// between draw nothing (banded fills with plain rows between them): the
// text between them keeps to the columns, or is a group's label or a
// blank row in a row no taller than the bands' (tables shaded every other
// row).
void StackGroups(std::vector<Group>& groups, const PageContent& page, const WordIndex& words)
{
    std::vector<Extent> extents;
    for (const Group& group : groups)
        extents.push_back(ExtentOf(group));
    std::vector<size_t> order(groups.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return extents[a].top < extents[b].top; });
    std::vector<bool> spent(groups.size(), false);
    for (size_t i = 0; i < order.size(); ++i) {
        size_t into = order[i];
        if (spent[into])
            continue;
        Extent& e = extents[into];
        for (size_t j = i + 1; j < order.size(); ++j) {
            size_t from = order[j];
            const Extent& next = extents[from];
            double gap = next.top - e.bottom;
            if (gap > kRowsReach * std::max(e.tallest, next.tallest))
                break;
            // Groups a double rule apart touch: no text between them to test.
            if (spent[from] || gap < -kMeet || !SameWidth(e, next.left, next.right))
                continue;
            const bool headBox = gap > kReach && HeadBox(page, words, groups[into], groups[from], gap);
            const bool rowHigh = gap <= 1.5 * std::max(e.tallest, next.tallest);
            if (gap > kReach && !headBox && !ColumnsGoOn(page, words, groups[into], e.bottom, next.top) &&
                !(rowHigh && (GroupLabelRow(page, words, groups[into], e.bottom, next.top) ||
                              (BlankRow(words, e.left, e.right, e.bottom, next.top) &&
                               OnlyFillsAt(groups[into], e.bottom) && OnlyFillsAt(groups[from], next.top)))))
                continue;
            Group& target = groups[into];
            if (headBox) {
                // The box's bottom would leave an empty row above the body.
                double bottom = -1e300;
                for (const Rule* rule : target.horizontal)
                    bottom = std::max(bottom, rule->position);
                auto at = std::stable_partition(target.horizontal.begin(), target.horizontal.end(),
                                                [&](const Rule* rule) { return rule->position < bottom - kSnap; });
                target.spent.insert(target.spent.end(), at, target.horizontal.end());
                target.horizontal.erase(at, target.horizontal.end());
            }
            target.spent.insert(target.spent.end(), groups[from].spent.begin(), groups[from].spent.end());
            target.horizontal.insert(target.horizontal.end(), groups[from].horizontal.begin(),
                                     groups[from].horizontal.end());
            target.vertical.insert(target.vertical.end(), groups[from].vertical.begin(), groups[from].vertical.end());
            groups[from] = Group{};
            spent[from] = true;
            e.tallest = std::max({e.tallest, next.tallest, gap});
            e.bottom = std::max(e.bottom, next.bottom);
        }
    }
    groups.erase(std::remove_if(groups.begin(), groups.end(),
                                [](const Group& g) { return g.horizontal.empty() && g.vertical.empty(); }),
                 groups.end());
}

// Rules across the whole width of a group just above or below it (a rule
// over the header of a table whose rows only fills divide) are rows of it.
void AddFramingRules(Group& group, const std::vector<Rule>& hs, std::vector<bool>& used, const PageContent& page,
                     const WordIndex& words)
{
    if (group.horizontal.empty() || group.vertical.empty())
        return;
    Extent e = ExtentOf(group);
    auto frames = [&](const Rule& rule) { return rule.weight > 0 && SameWidth(e, rule.from, rule.to); };
    // Upwards from the top, then downwards from the bottom, one rule at a time.
    for (int direction : {-1, 1}) {
        double edge = direction < 0 ? e.top : e.bottom;
        while (true) {
            double reach = kRowsReach * e.tallest;
            double nearest = direction < 0 ? edge - reach : edge + kMeet;
            auto first =
                std::lower_bound(hs.begin(), hs.end(), nearest, [](const Rule& r, double y) { return r.position < y; });
            // The nearest rule of the width, if the text up to it keeps to
            // the columns.
            size_t candidate = hs.size();
            for (auto h = size_t(first - hs.begin()); h < hs.size() && hs[h].position <= nearest + reach; ++h) {
                double distance = (edge - hs[h].position) * -direction;
                if (used[h] || !frames(hs[h]) || distance <= kMeet || distance > reach)
                    continue;
                if (candidate == hs.size() || (direction < 0) == (hs[h].position > hs[candidate].position))
                    candidate = h;
            }
            if (candidate == hs.size() || !ColumnsGoOn(page, words, group, std::min(edge, hs[candidate].position),
                                                       std::max(edge, hs[candidate].position)))
                break;
            used[candidate] = true;
            group.horizontal.push_back(&hs[candidate]);
            edge = hs[candidate].position;
        }
    }
}

// A line of units under a head's names ("Number", "Percent", "(1,000)"):
// the stub's column empty and one word in each of the others (column edges
// `xs`), each a capitalised name or in brackets. A name's second line
// starts in small letters or leaves columns out.
bool UnitsLine(const std::vector<const SourceWord*>& line, const std::vector<double>& xs)
{
    if (xs.size() < 3 || line.size() + 2 != xs.size())
        return false;
    std::vector<bool> seen(xs.size() - 1, false);
    for (const SourceWord* word : line) {
        const auto column = size_t(std::upper_bound(xs.begin(), xs.end(), word->box.CentreX()) - xs.begin());
        const std::wstring& text = word->text;
        const bool bracketed = text.size() >= 3 && text.front() == L'(' && text.back() == L')';
        const bool name = !text.empty() && std::iswupper(wint_t(text.front())) != 0;
        if (column < 2 || column >= xs.size() || seen[column - 1] || !(bracketed || name))
            return false;
        seen[column - 1] = true;
    }
    return true;
}

class GridBuilder {
public:
    GridBuilder(const PageContent& page, const RuleSet& rules, const WordIndex& words)
        : m_page(page), m_rules(rules), m_words(words)
    {
    }

    bool Build(const Group& group, TableGrid& grid);

private:
    bool Present(const std::vector<const Rule*>& rules, double position, double from, double to) const
    {
        return RuleAt(rules, position, (from + to) / 2) != nullptr;
    }
    void Cells(const Group& group, TableGrid& grid);
    void CollectSeams(const Rect& bounds);
    int32_t HeadsAbove(const Group& group, std::vector<double>& ys, const std::vector<double>& xs);
    bool RowBelow(const Group& group, std::vector<double>& ys, const std::vector<double>& xs) const;
    bool Seam(const Group& group, bool horizontal, double at, double along) const;
    void SplitRowsAtLines(const Group& group, std::vector<double>& ys, const std::vector<double>& xs);
    void SplitRowsAtRuleEnds(const Group& group, std::vector<double>& ys, const std::vector<double>& xs);
    void SplitColumnsAtGaps(std::vector<double>& xs, const std::vector<double>& ys, bool rowsOnly);
    bool TextEdge(double x) const
    {
        return std::any_of(m_textEdges.begin(), m_textEdges.end(), [&](double e) { return std::abs(e - x) < 0.01; });
    }
    void MergeThinBands(const Group& group, std::vector<double>& edges, const std::vector<double>& across,
                        bool horizontal) const;
    bool PlainRowOfShading(const Group& group, double x, double top, double bottom, double left, double right) const;
    bool LabelInFill(double x, const Rect& region, double right) const;
    // Every cell of a small grid has rules on all its sides: boxes that
    // merely touch (form fields side by side) leave corners open.
    bool Enclosed(const Group& group, const TableGrid& grid) const
    {
        const auto& xs = grid.columnEdges;
        const auto& ys = grid.rowEdges;
        for (const TableGrid::Cell& cell : grid.cells) {
            double midY = (ys[size_t(cell.row)] + ys[size_t(cell.row + cell.rowSpan)]) / 2;
            double midX = (xs[size_t(cell.column)] + xs[size_t(cell.column + cell.columnSpan)]) / 2;
            if (!RuleAt(group.vertical, xs[size_t(cell.column)], midY) ||
                !RuleAt(group.vertical, xs[size_t(cell.column + cell.columnSpan)], midY) ||
                !RuleAt(group.horizontal, ys[size_t(cell.row)], midX) ||
                !RuleAt(group.horizontal, ys[size_t(cell.row + cell.rowSpan)], midX))
                return false;
        }
        return true;
    }
    bool Words(const Group& group, TableGrid& grid);
    void Fills(TableGrid& grid) const;
    void Header(const Group& group, TableGrid& grid) const;

    const PageContent& m_page;
    const RuleSet& m_rules;
    const WordIndex& m_words;
    std::vector<int32_t> m_cellWords; // per cell: words, and bold words
    std::vector<int32_t> m_cellBold;
    std::vector<int32_t> m_cellAt;      // per grid position: the cell covering it
    std::vector<double> m_lineEdges;    // row edges the text draws where no rule runs
    std::vector<double> m_partialEdges; // row edges ruled over a few columns only
    std::vector<double> m_textEdges;    // column edges likewise
    struct SeamSpan {
        double at, from, to;
    };
    std::vector<SeamSpan> m_rowSeams, m_columnSeams; // where shaded cells of one colour meet
    int32_t m_headRows = 0;                          // rows of head lines set above the grid's rules
    std::vector<std::vector<int32_t>> m_headOwners;  // per such row and column: the piece over it, or -1
};

// Rules and fill edges a hair apart (a rule drawn just off its cells'
// fill, a double rule under a head, a frame of two lines) leave bands too
// thin for a line of the grid's text: such a band with no text in it is
// one edge, not an empty row or column. `horizontal` says which edges
// `edges` are (row edges, y); `across` are the others.
void GridBuilder::MergeThinBands(const Group& group, std::vector<double>& edges, const std::vector<double>& across,
                                 bool horizontal) const
{
    if (edges.size() < 3 || across.size() < 2)
        return;
    auto box = [&](double from, double to) {
        return horizontal ? Rect{across.front(), from, across.back(), to}
                          : Rect{from, across.front(), to, across.back()};
    };
    std::vector<double> heights;
    m_words.ForEachIn(box(edges.front(), edges.back()), [&](int32_t w) {
        const SourceWord& word = m_page.words[size_t(w)];
        if (word.rotation == 0 && word.box.Height() > 0)
            heights.push_back(word.box.Height());
    });
    if (heights.empty())
        return;
    std::nth_element(heights.begin(), heights.begin() + std::ptrdiff_t(heights.size() / 2), heights.end());
    const double thin = 0.5 * heights[heights.size() / 2];
    // Of the two edges, the one ruled across more cells stays: it is the
    // one that divides them.
    const auto& rules = horizontal ? group.horizontal : group.vertical;
    auto ruledCells = [&](double at) {
        int32_t n = 0;
        for (size_t c = 0; c + 1 < across.size(); ++c)
            n += Present(rules, at, across[c], across[c + 1]) ? 1 : 0;
        return n;
    };
    std::vector<double> kept{edges.front()};
    for (size_t e = 1; e < edges.size(); ++e) {
        bool empty = edges[e] - kept.back() < thin;
        if (empty)
            m_words.ForEachIn(box(kept.back(), edges[e]), [&](int32_t) { empty = false; });
        if (!empty) {
            kept.push_back(edges[e]);
            continue;
        }
        // The outer edges stay the table's.
        bool keepFirst = kept.size() == 1 || (e + 1 < edges.size() && ruledCells(kept.back()) >= ruledCells(edges[e]));
        if (!keepFirst)
            kept.back() = edges[e];
    }
    edges = std::move(kept);
}

// Tables ruled around their body but not between its rows hold several
// rows of text between two rules. A text line starts a row of its own
// when it fills the first column and another, and the row so far fills
// two columns: a line of the first column alone, or one that leaves the
// first column empty, goes on in the cells above (a wrapped label, a cell
// of several lines beside one). A line of one column alone goes with the
// line next to it only where that cell's text wrapped between them (the
// next word would not have fit): otherwise it is a row of its own, a
// heading over the rows below it.
// Only edges ruled across most of the columns bound such a band: fills
// of one column row by row (a label's shading beside the rows it names)
// leave the other columns' rows to their lines. A row edge the lines
// draw where such a partial edge already runs between them is that edge.
void GridBuilder::SplitRowsAtLines(const Group& group, std::vector<double>& ys, const std::vector<double>& xs)
{
    // How far the boxes of two lines may overlap and still be lines apart:
    // a font whose ascent and descent reach past its line spacing, set at a
    // sheet's tight row height, has each row's boxes reach into the next.
    constexpr double kLinesOverlap = 1;
    // Edges ruled across most of the columns, and the others (of three
    // columns or more: a rule over one of two columns says nothing of
    // which one is the table's).
    std::vector<double>& partial = m_partialEdges;
    std::vector<double> across;
    partial.clear();
    for (size_t e = 0; e < ys.size(); ++e) {
        if (xs.size() < 4) {
            across.push_back(ys[e]);
            continue;
        }
        size_t ruled = 0;
        for (size_t c = 0; c + 1 < xs.size(); ++c)
            ruled += Present(group.horizontal, ys[e], xs[c], xs[c + 1]) ? 1 : 0;
        (e == 0 || e + 1 == ys.size() || ruled * 2 > xs.size() - 1 ? across : partial).push_back(ys[e]);
    }
    // The text of a line in one column: its extent and its end words' widths.
    struct Piece {
        size_t column;
        double left, right, leftWord, rightWord;
    };
    struct Line {
        double baseline, top, bottom, size;
        uint64_t columns; // bit c: the line has text in column c (the first 64)
        std::vector<Piece> pieces;
        std::vector<const SourceWord*> words;
    };
    auto addPiece = [](Line& line, size_t column, const Rect& box) {
        for (Piece& piece : line.pieces)
            if (piece.column == column) {
                if (box.left < piece.left) {
                    piece.left = box.left;
                    piece.leftWord = box.Width();
                }
                if (box.right > piece.right) {
                    piece.right = box.right;
                    piece.rightWord = box.Width();
                }
                return;
            }
        line.pieces.push_back({column, box.left, box.right, box.Width(), box.Width()});
    };
    std::vector<double> added;
    std::vector<std::vector<Line>> bands(across.size() > 0 ? across.size() - 1 : 0);
    std::vector<double> widest(xs.size(), 0); // per column: its widest line of text
    std::vector<int32_t> band;
    for (size_t r = 0; r + 1 < across.size(); ++r) {
        band.clear();
        m_words.ForEachIn({xs.front(), across[r], xs.back(), across[r + 1]}, [&](int32_t w) {
            if (m_page.words[size_t(w)].rotation == 0)
                band.push_back(w);
        });
        if (band.size() < 4)
            continue;
        std::sort(band.begin(), band.end(), [&](int32_t a, int32_t b) {
            return m_page.words[size_t(a)].baseline < m_page.words[size_t(b)].baseline;
        });
        std::vector<Line>& lines = bands[r];
        for (int32_t w : band) {
            const SourceWord& word = m_page.words[size_t(w)];
            double size = word.fontSize > 0 ? word.fontSize : word.box.Height();
            auto column = size_t(std::upper_bound(xs.begin(), xs.end(), word.box.CentreX()) - xs.begin());
            uint64_t bit = column >= 1 && column <= 64 ? uint64_t(1) << (column - 1) : 0;
            if (lines.empty() || word.baseline - lines.back().baseline > 0.4 * std::max(size, lines.back().size))
                lines.push_back({word.baseline, word.box.top, word.box.bottom, size, 0, {}, {}});
            Line& line = lines.back();
            line.words.push_back(&word);
            line.top = std::min(line.top, word.box.top);
            line.bottom = std::max(line.bottom, word.box.bottom);
            line.columns |= bit;
            addPiece(line, column, word.box);
        }
        // Lines that overlap are read as one: figures set midway beside a
        // label of two lines belong to both.
        size_t kept = 0;
        for (size_t l = 0; l < lines.size(); ++l) {
            if (kept > 0 && lines[l].top < lines[kept - 1].bottom - kLinesOverlap) {
                Line& into = lines[kept - 1];
                into.bottom = std::max(into.bottom, lines[l].bottom);
                into.columns |= lines[l].columns;
                into.words.insert(into.words.end(), lines[l].words.begin(), lines[l].words.end());
                for (const Piece& piece : lines[l].pieces)
                    addPiece(into, piece.column, {piece.left, into.top, piece.right, into.bottom});
                continue;
            }
            if (kept != l)
                lines[kept] = std::move(lines[l]);
            ++kept;
        }
        lines.resize(kept);
        for (const Line& line : lines)
            for (const Piece& piece : line.pieces)
                if (piece.column < widest.size())
                    widest[piece.column] = std::max(widest[piece.column], piece.right - piece.left);
    }
    // The text of `column` on `above` wrapped onto `below`: the next word,
    // at either end (the text may run either way), would not have fit.
    auto wrapped = [&](const Line& above, const Line& below, size_t column) {
        const Piece* first = nullptr;
        const Piece* next = nullptr;
        for (const Piece& piece : above.pieces)
            first = piece.column == column ? &piece : first;
        for (const Piece& piece : below.pieces)
            next = piece.column == column ? &piece : next;
        if (first == nullptr || next == nullptr)
            return false;
        double space = 0.25 * above.size;
        return first->right - first->left + space + std::min(next->leftWord, next->rightWord) > 0.97 * widest[column];
    };
    auto lone = [](const Line& line) { return std::popcount(line.columns) == 1 && line.pieces.size() == 1; };
    // A line of units under the head's names (`above` names the stub and
    // every column the units stand in), set on a line of its own where each
    // unit would have fit beside its name in the cell (in the widest text of
    // a column the text's gaps part): not a name's second line.
    auto unitsUnder = [&](const Line& above, const Line& line) {
        if ((above.columns & 1) == 0 || (above.columns & line.columns) != line.columns || !UnitsLine(line.words, xs))
            return false;
        for (const Piece& unit : line.pieces) {
            const Piece* name = nullptr;
            for (const Piece& piece : above.pieces)
                name = piece.column == unit.column ? &piece : name;
            // Columns the text's gaps part are as wide as their widest text.
            const bool byText = TextEdge(xs[unit.column - 1]) || TextEdge(xs[unit.column]);
            const double room =
                byText ? 0.97 * widest[unit.column] : xs[unit.column] - xs[unit.column - 1] - 0.5 * above.size;
            if (name == nullptr || name->right - name->left + 0.25 * above.size + unit.right - unit.left > room)
                return false;
        }
        return true;
    };
    // The row edges of one band; `headings` also parts lines of one column
    // alone from their neighbours where the cell did not wrap, `unitsOnly`
    // parts only a head's units from its names.
    auto split = [&](const std::vector<Line>& lines, bool headings, std::vector<double>& edges,
                     bool unitsOnly = false) {
        uint64_t row = lines.empty() ? 0 : lines[0].columns; // the columns the row so far fills
        for (size_t l = 1; l < lines.size(); ++l) {
            const Line& above = lines[l - 1];
            const Line& line = lines[l];
            bool starts =
                !unitsOnly && (line.columns & 1) != 0 && std::popcount(line.columns) >= 2 && std::popcount(row) >= 2;
            starts = starts || (headings && unitsUnder(above, line));
            if (headings && !unitsOnly && lone(line) && (above.columns & line.columns) != 0)
                starts = starts || !wrapped(above, line, line.pieces[0].column);
            if (headings && !unitsOnly && lone(above) && (above.columns & line.columns) != 0)
                starts = starts || !wrapped(above, line, above.pieces[0].column);
            if (starts && line.top >= above.bottom - kLinesOverlap) {
                auto between = std::find_if(partial.begin(), partial.end(),
                                            [&](double y) { return y >= above.bottom - 0.5 && y <= line.top + 0.5; });
                edges.push_back(between != partial.end() ? *between : (above.bottom + line.top) / 2);
                row = 0;
            }
            row |= line.columns;
        }
    };
    // A grid that rules most of its rows apart holds one row per band: the
    // lines of a band that seems to part (a head of several lines) are
    // one row's cells of several lines.
    size_t withText = 0, parted = 0;
    for (const std::vector<Line>& lines : bands) {
        std::vector<double> edges;
        split(lines, false, edges);
        withText += lines.empty() ? 0 : 1;
        parted += edges.empty() ? 0 : 1;
    }
    const bool rowPerBand = withText >= 4 && parted * 4 <= withText;
    for (const std::vector<Line>& lines : bands)
        split(lines, true, added, rowPerBand);
    if (added.empty() || ys.size() + added.size() > size_t(kMaxGridRows) + 1)
        return;
    m_lineEdges = added;
    for (double y : added)
        if (std::find(partial.begin(), partial.end(), y) == partial.end())
            ys.push_back(y);
    std::sort(ys.begin(), ys.end());
}

// A column rule that starts inside a band, under text that runs across
// it and over text beside it, ends where a cell merged over the columns
// ends (a group's name over the names of its columns, no rule drawn under
// it): its top is a row edge, one that parts the text on both its sides
// only (a stub's name set midway beside both rows spans them).
void GridBuilder::SplitRowsAtRuleEnds(const Group& group, std::vector<double>& ys, const std::vector<double>& xs)
{
    std::vector<double> added;
    for (const Rule* rule : group.vertical) {
        const double x = rule->position;
        if (x < xs.front() + kMeet || x > xs.back() - kMeet)
            continue;
        auto band = std::upper_bound(ys.begin(), ys.end(), rule->from);
        if (band == ys.begin() || band == ys.end())
            continue;
        const double top = *(band - 1), bottom = *band, y = rule->from;
        bool over = false, beside = false;
        m_words.ForEachIn({xs.front(), top, xs.back(), bottom}, [&](int32_t w) {
            const Rect& box = m_page.words[size_t(w)].box;
            over = over || (box.CentreY() < y && box.left < x - 1 && box.right > x + 1);
            beside = beside || box.CentreY() > y;
        });
        // A name of two words or more may have its word space over the rule.
        over = over || PhraseOver(m_page, m_words, x, {xs.front(), top, xs.back(), y});
        if (over && beside && std::none_of(added.begin(), added.end(), [&](double e) { return std::abs(e - y) < 1; }))
            added.push_back(y);
    }
    if (added.empty() || ys.size() + added.size() > size_t(kMaxGridRows) + 1)
        return;
    for (double y : added) {
        ys.push_back(y);
        m_partialEdges.push_back(y);
    }
    std::sort(ys.begin(), ys.end());
}

namespace {

// A phrase of a line (words a word space apart at most), by its extent
// across; `weight` 2 for one that starts where the cells left of the gap
// start, or ends where those right of it end: it stands over its own
// column.
struct Reach {
    double left, right;
    size_t line;
    int32_t weight;
};

// The x that most of `values` (one a line, out of range where the line has
// none) keep within a point, where at least half of those given do; else
// out of range.
double CommonEdge(const std::vector<double>& values)
{
    size_t given = 0, most = 0;
    double best = 1e300;
    for (double v : values) {
        if (std::abs(v) >= 1e299)
            continue;
        ++given;
        const auto near =
            size_t(std::count_if(values.begin(), values.end(), [&](double other) { return std::abs(other - v) <= 1; }));
        if (near > most) {
            most = near;
            best = v;
        }
    }
    return most * 2 >= given && most >= 2 ? best : 1e300;
}

// Where between `from` and `to` an edge crosses the fewest phrases (those
// over their own columns counting twice): the middle of the widest stretch
// that they least cover. `across` receives the lines crossed there.
double FewestAcross(const std::vector<Reach>& phrases, double from, double to, std::vector<bool>& across)
{
    std::vector<double> cuts{from, to};
    for (const Reach& p : phrases) {
        if (p.left > from && p.left < to)
            cuts.push_back(p.left);
        if (p.right > from && p.right < to)
            cuts.push_back(p.right);
    }
    std::sort(cuts.begin(), cuts.end());
    double best = (from + to) / 2, widest = -1;
    int32_t least = INT32_MAX;
    for (size_t i = 0; i + 1 < cuts.size(); ++i) {
        const double a = cuts[i], b = cuts[i + 1];
        if (b - a < 1) // no room for an edge between two phrases that nearly touch
            continue;
        int32_t cost = 0;
        for (const Reach& p : phrases)
            cost += p.left <= a && p.right >= b ? p.weight : 0;
        if (cost < least || (cost == least && b - a > widest)) {
            least = cost;
            widest = b - a;
            best = (a + b) / 2;
        }
    }
    std::fill(across.begin(), across.end(), false);
    for (const Reach& p : phrases)
        across[p.line] = across[p.line] || (p.left < best && p.right > best);
    return best;
}

} // namespace

// Rules that part only some columns (the stub from the figures) leave
// several columns of text in one ruled column: a gap clear of the body's
// text from top to bottom, with text on both sides of it on several lines,
// parts them. Head text over the gap makes a head cell over both.
void GridBuilder::SplitColumnsAtGaps(std::vector<double>& xs, const std::vector<double>& ys, bool rowsOnly)
{
    m_textEdges.clear();
    // A grid of rows alone has its columns from its text only.
    if (xs.size() < (rowsOnly ? 2 : 3) || ys.size() < 2 || xs.size() > size_t(kMaxGridColumns))
        return;
    // With a head and two body rows at least, the head's text may run over
    // the gap.
    const double bodyTop = ys.size() >= 4 && !rowsOnly ? ys[1] : ys[0];
    struct Span {
        double left, right, baseline;
        bool sign; // no letter or digit: a currency or percent sign set apart
    };
    std::vector<Span> body;
    std::vector<double> heights;
    std::vector<size_t> lineOf;
    std::vector<std::pair<double, int32_t>> events;
    std::vector<double> added;
    for (size_t c = 0; c + 1 < xs.size(); ++c) {
        body.clear();
        heights.clear();
        m_words.ForEachIn({xs[c], ys.front(), xs[c + 1], ys.back()}, [&](int32_t w) {
            const SourceWord& word = m_page.words[size_t(w)];
            if (word.rotation != 0 || word.box.CentreY() < bodyTop)
                return;
            bool sign =
                std::none_of(word.text.begin(), word.text.end(), [](wchar_t ch) { return std::iswalnum(wint_t(ch)); });
            body.push_back({word.box.left, word.box.right, word.baseline, sign});
            heights.push_back(word.box.Height());
        });
        if (body.size() < 4)
            continue;
        std::nth_element(heights.begin(), heights.begin() + std::ptrdiff_t(heights.size() / 2), heights.end());
        const double height = heights[heights.size() / 2];
        // Between columns that no rule parts at all, cells are set closer
        // (their padding alone apart), still wider apart than words.
        const double minGap = std::max(4.0, (rowsOnly ? 0.5 : 0.8) * height);
        // The body's lines (baselines within 0.4 of the text height of
        // the line's first), and the stretches each covers: its words,
        // joined where they stand closer than a gap.
        std::sort(body.begin(), body.end(), [](const Span& a, const Span& b) { return a.baseline < b.baseline; });
        lineOf.assign(body.size(), 0);
        size_t lines = 0;
        for (size_t b = 0; b < body.size(); ++lines) {
            size_t e = b;
            while (e < body.size() && body[e].baseline - body[b].baseline <= 0.4 * height)
                lineOf[e++] = lines;
            b = e;
        }
        std::vector<size_t> order(body.size());
        std::iota(order.begin(), order.end(), size_t(0));
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return lineOf[a] != lineOf[b] ? lineOf[a] < lineOf[b] : body[a].left < body[b].left;
        });
        // Coverage events: +1 where a line's stretch starts, -1 where it ends.
        events.clear();
        for (size_t i = 0; i < order.size();) {
            double from = body[order[i]].left, to = body[order[i]].right;
            size_t j = i + 1;
            for (; j < order.size() && lineOf[order[j]] == lineOf[order[i]] && body[order[j]].left - to < minGap; ++j)
                to = std::max(to, body[order[j]].right);
            events.push_back({from, 1});
            events.push_back({to, -1});
            i = j;
        }
        std::sort(events.begin(), events.end(),
                  [](const std::pair<double, int32_t>& a, const std::pair<double, int32_t>& b) {
                      return a.first != b.first ? a.first < b.first : a.second > b.second;
                  });
        // All but a few lines (one in five, at most three: a total, a note
        // or a signature set across the columns) leave a gap open.
        // Gaps that every line leaves open come first; one that a few
        // lines cross is looked for only where none of those lies.
        const int32_t allowed = lines >= 5 ? int32_t(std::min<size_t>(3, lines / 5)) : 0;
        const size_t clear = added.size();
        for (int32_t tolerance = 0; tolerance <= allowed; tolerance += std::max(allowed, 1)) {
            int32_t covering = 0;
            double open = 0;
            bool inGap = false;
            for (size_t k = 0; k < events.size(); ++k) {
                covering += events[k].second;
                const bool nowOpen = covering <= tolerance && k + 1 < events.size();
                if (nowOpen && !inGap)
                    open = events[k].first;
                else if (!nowOpen && inGap && events[k].first - open >= minGap) {
                    // The lines that cross the middle of the stretch are its few;
                    // the gap is the space the others leave there.
                    const double middle = (open + events[k].first) / 2;
                    std::vector<bool> crosses(lines, false);
                    for (const Span& span : body)
                        if (span.left < middle && span.right > middle)
                            crosses[lineOf[size_t(&span - body.data())]] = true;
                    for (size_t i = 0; i + 1 < order.size(); ++i)
                        if (lineOf[order[i]] == lineOf[order[i + 1]] && body[order[i]].right <= middle &&
                            body[order[i + 1]].left >= middle &&
                            body[order[i + 1]].left - body[order[i]].right < minGap)
                            crosses[lineOf[order[i]]] = true;
                    double g0 = -1e300, g1 = 1e300;
                    auto narrow = [&]() {
                        g0 = -1e300;
                        g1 = 1e300;
                        for (size_t i = 0; i < body.size(); ++i) {
                            if (crosses[lineOf[i]])
                                continue;
                            if (body[i].right <= middle)
                                g0 = std::max(g0, body[i].right);
                            if (body[i].left >= middle)
                                g1 = std::min(g1, body[i].left);
                        }
                    };
                    narrow();
                    double edge = (g0 + g1) / 2;
                    if (tolerance > 0) {
                        // The few are every line that stands into the stretch:
                        // the gap is what the others leave. The edge goes where
                        // it crosses the fewest of the few's phrases, so that
                        // head words a word space apart, each over its own
                        // column, part at their space; the lines it crosses are
                        // those whose cells span it.
                        const double from = open + 1, to = events[k].first - 1;
                        std::vector<bool> few(lines, false);
                        for (size_t i = 0; i < body.size(); ++i)
                            few[lineOf[i]] = few[lineOf[i]] || (body[i].right > from && body[i].left < to);
                        const std::vector<bool> kept = crosses;
                        crosses = few;
                        narrow();
                        // The cells either side of the gap start (or end) at one
                        // x on most of the other lines: the left side's starts,
                        // the right side's ends.
                        std::vector<double> starts(lines, 1e300), ends(lines, -1e300);
                        std::vector<double> beforeGap(lines, -1e300), afterGap(lines, 1e300);
                        for (size_t i = 0; i < body.size(); ++i) {
                            const size_t line = lineOf[i];
                            if (few[line])
                                continue;
                            if (body[i].right <= g0 + 0.01 && body[i].right > beforeGap[line]) {
                                beforeGap[line] = body[i].right;
                                starts[line] = body[i].left;
                            }
                            if (body[i].left >= g1 - 0.01 && body[i].left < afterGap[line]) {
                                afterGap[line] = body[i].left;
                                ends[line] = body[i].right;
                            }
                        }
                        const double leftStart = CommonEdge(starts), rightEnd = CommonEdge(ends);
                        auto near = [](double edgeAt, double x) { return std::abs(edgeAt - x) <= 1; };
                        std::vector<Reach> phrases;
                        for (size_t i = 0; i < order.size(); ++i) {
                            const Span& word = body[order[i]];
                            const size_t line = lineOf[order[i]];
                            if (!few[line])
                                continue;
                            if (!phrases.empty() && phrases.back().line == line &&
                                word.left - phrases.back().right < 0.4 * height)
                                phrases.back().right = std::max(phrases.back().right, word.right);
                            else
                                phrases.push_back({word.left, word.right, line, 1});
                        }
                        for (Reach& p : phrases)
                            p.weight = near(leftStart, p.left) || near(rightEnd, p.right) ? 2 : 1;
                        if (g1 - g0 >= minGap) {
                            edge = FewestAcross(phrases, std::max(g0, open), std::min(g1, events[k].first), crosses);
                        } else {
                            crosses = kept;
                            narrow();
                        }
                    }
                    auto found = [&](double x) { return tolerance > 0 && x >= g0 && x <= g1; };
                    if (g1 - g0 < minGap || std::any_of(added.begin() + std::ptrdiff_t(clear), added.end(), found)) {
                        inGap = nowOpen;
                        continue;
                    }
                    // Lines with text on both sides of the gap.
                    std::vector<uint8_t> sides(lines, 0); // bit 0: text left of the gap, bit 1: right
                    bool leftWords = false, rightWords = false;
                    for (size_t i = 0; i < body.size(); ++i) {
                        const Span& span = body[i];
                        if (crosses[lineOf[i]])
                            continue;
                        sides[lineOf[i]] |= uint8_t((span.right <= g0 ? 1 : 0) | (span.left >= g1 ? 2 : 0));
                        // A side of nothing but signs ("$" before its figures) is part of the figures.
                        leftWords = leftWords || (span.right <= g0 && !span.sign);
                        rightWords = rightWords || (span.left >= g1 && !span.sign);
                    }
                    const auto both = size_t(std::count(sides.begin(), sides.end(), uint8_t(3)));
                    if (leftWords && rightWords && (both >= 3 || (both >= 2 && both == lines)))
                        added.push_back(edge);
                }
                inGap = nowOpen;
            }
        }
    }
    if (added.empty() || xs.size() + added.size() > size_t(kMaxGridColumns) + 1)
        return;
    m_textEdges = added;
    xs.insert(xs.end(), added.begin(), added.end());
    std::sort(xs.begin(), xs.end());
}

// Shading drawn cell by cell: two fills of one colour that meet draw no
// edge between them, so a cell shaded over two grid rows (a head over
// two lines of sub-heads) is one cell. The seams are where such fills
// meet: one fill's bottom (or right) side on the next one's top (or
// left), along the stretch both cover.
void GridBuilder::CollectSeams(const Rect& bounds)
{
    for (std::vector<SeamSpan>* seams : {&m_rowSeams, &m_columnSeams})
        seams->clear();
    std::vector<int32_t> fills;
    for (int32_t index : m_rules.fills) {
        const SourcePath& path = m_page.paths[size_t(index)];
        if (!NearlyWhite(path.fillColour) && path.box.left >= bounds.left - kMeet &&
            path.box.right <= bounds.right + kMeet && path.box.top >= bounds.top - kMeet &&
            path.box.bottom <= bounds.bottom + kMeet)
            fills.push_back(index);
    }
    std::sort(fills.begin(), fills.end(), [&](int32_t a, int32_t b) {
        return m_page.paths[size_t(a)].fillColour < m_page.paths[size_t(b)].fillColour;
    });
    int64_t tests = 0;
    for (size_t start = 0; start < fills.size();) {
        const uint32_t colour = m_page.paths[size_t(fills[start])].fillColour;
        size_t end = start;
        while (end < fills.size() && m_page.paths[size_t(fills[end])].fillColour == colour)
            ++end;
        for (size_t i = start; i < end && tests < kMaxCrossingTests; ++i)
            for (size_t j = start; j < end; ++j, ++tests) {
                const Rect& a = m_page.paths[size_t(fills[i])].box;
                const Rect& b = m_page.paths[size_t(fills[j])].box;
                if (i == j)
                    continue;
                if (std::abs(a.bottom - b.top) <= kSnap && b.top <= a.bottom + 0.5 &&
                    std::min(a.right, b.right) > std::max(a.left, b.left))
                    m_rowSeams.push_back(
                        {(a.bottom + b.top) / 2, std::max(a.left, b.left), std::min(a.right, b.right)});
                if (std::abs(a.right - b.left) <= kSnap && b.left <= a.right + 0.5 &&
                    std::min(a.bottom, b.bottom) > std::max(a.top, b.top))
                    m_columnSeams.push_back(
                        {(a.right + b.left) / 2, std::max(a.top, b.top), std::min(a.bottom, b.bottom)});
            }
        start = end;
    }
    for (std::vector<SeamSpan>* seams : {&m_rowSeams, &m_columnSeams})
        std::sort(seams->begin(), seams->end(), [](const SeamSpan& a, const SeamSpan& b) { return a.at < b.at; });
}

// No rule is drawn at `at` (a row edge when `horizontal`) where `along`
// crosses it, only fills of one colour that meet there, one on each side.
bool GridBuilder::Seam(const Group& group, bool horizontal, double at, double along) const
{
    const std::vector<SeamSpan>& seams = horizontal ? m_rowSeams : m_columnSeams;
    auto first = std::lower_bound(seams.begin(), seams.end(), at - kSnap,
                                  [](const SeamSpan& span, double p) { return span.at < p; });
    bool seam = false;
    for (auto it = first; it != seams.end() && it->at <= at + kSnap && !seam; ++it)
        seam = along >= it->from && along <= it->to;
    if (!seam)
        return false;
    // Rules of one position are merged whatever drew them: a stroke that
    // reaches `along` is drawn there, a fill's edge is not.
    const Rule* rule = RuleAt(horizontal ? group.horizontal : group.vertical, at, along);
    if (rule == nullptr)
        return false;
    for (int32_t i = 0; i < rule->pathCount; ++i) {
        const SourcePath& path = m_page.paths[size_t(m_rules.paths[size_t(rule->firstPath + i)])];
        const double from = horizontal ? path.box.left : path.box.top;
        const double to = horizontal ? path.box.right : path.box.bottom;
        if (!PlainFill(m_page, path) && along >= from - kSnap && along <= to + kSnap)
            return false;
    }
    return true;
}

// A figure in a column past the first (column edges `xs`); years name
// columns and are no figures.
bool FigurePastStub(const SourceWord& word, const std::vector<double>& xs)
{
    const std::wstring& text = word.text;
    const bool digit = !text.empty() && text.front() >= L'0' && text.front() <= L'9';
    const bool year = text.size() == 4 && text >= L"1800" && text <= L"2199";
    return xs.size() >= 2 && word.box.left >= xs[1] - 1 && digit && !year;
}

// Rows shaded every other row may end on a plain one: a line close under
// a grid whose bottom edge only fills draw, within its width, each piece
// of it within one column, with figures past the first column, is the
// grid's last row.
bool GridBuilder::RowBelow(const Group& group, std::vector<double>& ys, const std::vector<double>& xs) const
{
    if (xs.size() < 3 || ys.size() < 2)
        return false;
    const double bottom = ys.back();
    for (const Rule* rule : group.horizontal)
        if (std::abs(rule->position - bottom) <= kSnap && rule->weight > 0)
            return false;
    double height = 0;
    for (size_t r = 1; r < ys.size(); ++r)
        height = std::max(height, ys[r] - ys[r - 1]);
    std::vector<const SourceWord*> near;
    m_words.ForEachIn({-1e300, bottom, 1e300, bottom + 1.5 * height},
                      [&](int32_t w) { near.push_back(&m_page.words[size_t(w)]); });
    if (near.empty())
        return false;
    const double baseline = (*std::min_element(near.begin(), near.end(), [](const SourceWord* a, const SourceWord* b) {
                                return a->baseline < b->baseline;
                            }))->baseline;
    std::vector<const SourceWord*> line;
    Rect box;
    for (const SourceWord* word : near)
        if (std::abs(word->baseline - baseline) <= 0.2 * word->box.Height()) {
            line.push_back(word);
            box = box.Empty() ? word->box : box.United(word->box);
        }
    if (box.top < bottom - 1 || box.top - bottom > 0.8 * box.Height() || box.left < xs.front() - kMeet ||
        box.right > xs.back() + kMeet)
        return false;
    std::sort(line.begin(), line.end(),
              [](const SourceWord* a, const SourceWord* b) { return a->box.left < b->box.left; });
    bool figures = false;
    for (size_t i = 0; i < line.size();) {
        double left = line[i]->box.left, right = line[i]->box.right;
        size_t j = i + 1;
        for (; j < line.size() && line[j]->box.left - right <= box.Height(); ++j)
            right = std::max(right, line[j]->box.right);
        const auto column = std::upper_bound(xs.begin(), xs.end(), left + 1) - xs.begin();
        if (column < 1 || size_t(column) >= xs.size() || right > xs[size_t(column)] + 1)
            return false; // a piece across a column edge: a note under the table
        for (size_t k = i; k < j; ++k)
            figures = figures || FigurePastStub(*line[k], xs);
        i = j;
    }
    if (!figures)
        return false;
    ys.push_back(box.bottom + 1);
    return true;
}

// Tables ruled below their head only (years over pairs of columns above
// the grid's top rule) set the head's lines just above the rules. A line
// close above the grid, within its width, in two pieces or more, each of
// them within one column or centred over the columns it crosses (one
// piece to a column), is a head row of the grid; so are up to two more
// such lines above it. A piece heads the columns it stands over, and the
// empty columns of its line go to the nearest piece: those under the top
// rule where that rule leaves the stub open, else those between the
// first piece and the last. A line of figures past the first column is
// the body's first row (the plain row above a body shaded every other
// row): the lines above it do not run down into its cells. Returns the
// rows added on top of `ys`.
int32_t GridBuilder::HeadsAbove(const Group& group, std::vector<double>& ys, const std::vector<double>& xs)
{
    m_headOwners.clear();
    if (xs.size() < 3 || ys.size() < 2)
        return 0;
    std::vector<double> heights;
    m_words.ForEachIn({xs.front(), ys.front(), xs.back(), ys.back()}, [&](int32_t w) {
        const SourceWord& word = m_page.words[size_t(w)];
        if (word.rotation == 0 && word.box.Height() > 0)
            heights.push_back(word.box.Height());
    });
    if (heights.empty())
        return 0;
    std::nth_element(heights.begin(), heights.begin() + std::ptrdiff_t(heights.size() / 2), heights.end());
    const double height = heights[heights.size() / 2];
    const size_t columns = xs.size() - 1;
    constexpr int32_t kMaxHeadLines = 3;
    int32_t added = 0;
    std::vector<const SourceWord*> near, line;
    struct Piece {
        double centre;
        size_t first, last;
    };
    std::vector<Piece> pieces;
    for (double top = ys.front(); added < kMaxHeadLines; ++added) {
        near.clear();
        m_words.ForEachIn({-1e300, top - 2 * height, 1e300, top},
                          [&](int32_t w) { near.push_back(&m_page.words[size_t(w)]); });
        if (near.empty())
            break;
        // The line nearest above: the words on the lowest baseline.
        const double baseline =
            (*std::max_element(near.begin(), near.end(), [](const SourceWord* a, const SourceWord* b) {
                return a->baseline < b->baseline;
            }))->baseline;
        line.clear();
        Rect box;
        bool fits = true;
        for (const SourceWord* word : near) {
            if (std::abs(word->baseline - baseline) > 0.2 * height)
                continue;
            // Words beyond the grid's sides, clear of them (the head of a
            // table beside it), are no part of the line; words that run
            // on to the side are (a line wider than the grid).
            if (word->box.left > xs.back() + height || word->box.right < xs.front() - height)
                continue;
            line.push_back(word);
            box = box.Empty() ? word->box : box.United(word->box);
            fits = fits && word->rotation == 0 && word->box.Height() <= 1.5 * height &&
                   word->box.left >= xs.front() - kMeet && word->box.right <= xs.back() + kMeet;
        }
        // Head lines set tight (leading under the type's height) reach a
        // little into the line below them; none reaches into the grid.
        const double into = added > 0 ? 0.3 * height : 0;
        if (!fits || box.bottom > top + 1 + into || top - box.bottom > 0.8 * height)
            break;
        // A rule between the line and the grid sets the line apart.
        for (const Rule& rule : m_rules.horizontal)
            fits = fits && !(rule.position > box.top && rule.position < top - kSnap && rule.to > box.left &&
                             rule.from < box.right);
        if (!fits)
            break;
        std::sort(line.begin(), line.end(),
                  [](const SourceWord* a, const SourceWord* b) { return a->box.left < b->box.left; });
        pieces.clear();
        for (size_t i = 0; i < line.size() && fits;) {
            double left = line[i]->box.left, right = line[i]->box.right;
            size_t j = i + 1;
            for (; j < line.size() && line[j]->box.left - right <= height; ++j)
                right = std::max(right, line[j]->box.right);
            auto column = [&](double x) {
                auto at = std::upper_bound(xs.begin(), xs.end(), x) - xs.begin() - 1;
                return size_t(std::clamp<int64_t>(at, 0, int64_t(columns) - 1));
            };
            const size_t first = column(left + 1), last = column(right - 1);
            const double from = xs[first], to = xs[last + 1];
            fits = (pieces.empty() || first > pieces.back().last) &&
                   (first == last || std::abs((left + right) / 2 - (from + to) / 2) <= 0.25 * (to - from));
            pieces.push_back({(left + right) / 2, first, last});
            i = j;
        }
        if (!fits || pieces.size() < 2)
            break;
        std::vector<int32_t> owners(columns, -1);
        size_t from = pieces.front().first, to = pieces.back().last;
        if (added == 0) {
            size_t ruled = 0, firstRuled = columns, lastRuled = 0;
            for (size_t c = 0; c < columns; ++c)
                if (Present(group.horizontal, ys.front(), xs[c], xs[c + 1])) {
                    ++ruled;
                    firstRuled = std::min(firstRuled, c);
                    lastRuled = c;
                }
            if (ruled > 0 && ruled < columns && lastRuled + 1 - firstRuled == ruled) {
                from = std::min(from, firstRuled);
                to = std::max(to, lastRuled);
            }
        }
        // A rule drawn under a piece, between its line and the line below
        // (a head over the columns that rule spans), gives it the columns
        // under the rule, and those alone.
        std::vector<int32_t> ruledBy(columns, -1);
        std::vector<bool> overRule(pieces.size(), false);
        for (const Rule& rule : m_rules.horizontal) {
            if (added == 0 || rule.weight <= 0 || rule.position < box.bottom - 1 || rule.position > top + 1)
                continue;
            size_t over = pieces.size(), count = 0;
            for (size_t p = 0; p < pieces.size(); ++p)
                if (pieces[p].centre >= rule.from && pieces[p].centre <= rule.to) {
                    over = p;
                    ++count;
                }
            if (count != 1)
                continue;
            overRule[over] = true;
            for (size_t c = 0; c < columns; ++c)
                if ((xs[c] + xs[c + 1]) / 2 >= rule.from && (xs[c] + xs[c + 1]) / 2 <= rule.to) {
                    ruledBy[c] = int32_t(over);
                    from = std::min(from, c);
                    to = std::max(to, c);
                }
        }
        for (size_t c = from; c <= to; ++c) {
            const double centre = (xs[c] + xs[c + 1]) / 2;
            int32_t best = ruledBy[c];
            for (size_t p = 0; p < pieces.size() && best < 0; ++p)
                if (c >= pieces[p].first && c <= pieces[p].last)
                    best = int32_t(p);
            if (best < 0) {
                // Else the nearest piece that no rule of its own marks out.
                for (size_t q = 0; q < pieces.size(); ++q)
                    if (!overRule[q] && (best < 0 || std::abs(pieces[q].centre - centre) <
                                                         std::abs(pieces[size_t(best)].centre - centre)))
                        best = int32_t(q);
            }
            owners[c] = best;
        }
        top = box.top - 1;
        ys.insert(ys.begin(), top);
        m_headOwners.insert(m_headOwners.begin(), std::move(owners));
        if (UnitsLine(line, xs) ||
            std::any_of(line.begin(), line.end(), [&](const SourceWord* word) { return FigurePastStub(*word, xs); }))
            m_lineEdges.push_back(top);
    }
    return added;
}

bool GridBuilder::Build(const Group& group, TableGrid& grid)
{
    std::vector<double> xs, ys;
    double minFrom = 1e300, maxTo = -1e300, minTop = 1e300, maxBottom = -1e300;
    for (const Rule* rule : group.vertical) {
        xs.push_back(rule->position);
        minTop = std::min(minTop, rule->from);
        maxBottom = std::max(maxBottom, rule->to);
    }
    for (const Rule* rule : group.horizontal) {
        ys.push_back(rule->position);
        minFrom = std::min(minFrom, rule->from);
        maxTo = std::max(maxTo, rule->to);
    }
    xs = DistinctPositions(std::move(xs));
    ys = DistinctPositions(std::move(ys));
    if (ys.empty())
        return false;
    const bool rowsOnly = xs.empty();
    if (rowsOnly)
        xs = {minFrom, maxTo};
    // Tables without outer borders: the other direction's rules reach out to
    // the table's edge.
    if (minFrom < xs.front() - kMeet)
        xs.insert(xs.begin(), minFrom);
    if (maxTo > xs.back() + kMeet)
        xs.push_back(maxTo);
    if (minTop < ys.front() - kMeet)
        ys.insert(ys.begin(), minTop);
    if (maxBottom > ys.back() + kMeet)
        ys.push_back(maxBottom);
    MergeThinBands(group, ys, xs, true);
    MergeThinBands(group, xs, ys, false);
    SplitColumnsAtGaps(xs, ys, rowsOnly);
    m_lineEdges.clear();
    m_partialEdges.clear();
    // Rows ruled apart one by one are the rows (RowRuledGroups).
    if (!rowsOnly && xs.size() >= 3 && xs.size() <= size_t(kMaxGridColumns) + 1 && ys.size() >= 2)
        SplitRowsAtLines(group, ys, xs);
    if (!rowsOnly && xs.size() >= 3 && ys.size() >= 2)
        SplitRowsAtRuleEnds(group, ys, xs);
    m_headRows = HeadsAbove(group, ys, xs);
    RowBelow(group, ys, xs);
    int32_t columns = int32_t(xs.size()) - 1;
    int32_t rows = int32_t(ys.size()) - 1;
    if (columns < 1 || rows < 1 || columns > kMaxGridColumns || rows > kMaxGridRows || columns * rows < 2)
        return false;
    if (columns < 2)
        return false; // a stack of boxes is framed text
    grid.columnEdges = xs;
    grid.rowEdges = ys;
    grid.bounds = {xs.front(), ys.front(), xs.back(), ys.back()};
    grid.ruled = true;
    CollectSeams(grid.bounds);
    Cells(group, grid);
    int32_t spanned = 0;
    for (const TableGrid::Cell& cell : grid.cells)
        spanned += cell.rowSpan * cell.columnSpan > 1 ? cell.rowSpan * cell.columnSpan : 0;
    if (grid.cells.size() * 3 < size_t(columns * rows) || spanned * 2 > columns * rows)
        return false; // rules that merge most positions: a drawing's lines
    if (columns * rows <= 4 && !Enclosed(group, grid))
        return false;
    if (!Words(group, grid))
        return false;
    Fills(grid);
    Header(group, grid);
    for (const auto* list : {&group.horizontal, &group.vertical, &group.spent})
        for (const Rule* rule : *list)
            for (int32_t i = 0; i < rule->pathCount; ++i)
                grid.usedPaths.push_back(m_rules.paths[size_t(rule->firstPath + i)]);
    std::sort(grid.usedPaths.begin(), grid.usedPaths.end());
    grid.usedPaths.erase(std::unique(grid.usedPaths.begin(), grid.usedPaths.end()), grid.usedPaths.end());
    return true;
}

// Column edges that only the edges of cell fills draw say nothing about a
// row that draws nothing (a plain row between shaded ones, a group's label
// beside empty cells): there the text alone parts or joins its cells, as
// it does between the columns of unruled text.
bool GridBuilder::PlainRowOfShading(const Group& group, double x, double top, double bottom, double left,
                                    double right) const
{
    bool atX = false;
    for (const Rule* rule : group.vertical) {
        // A frame round the table draws nothing between its columns.
        const bool outer = rule->position <= left + kSnap || rule->position >= right - kSnap;
        if (!outer && rule->from < bottom - kSnap && rule->to > top + kSnap)
            return false;
        if (std::abs(rule->position - x) <= kSnap) {
            if (rule->weight > 0)
                return false;
            atX = true;
        }
    }
    if (!atX)
        return false;
    for (int32_t index : m_rules.fills) {
        const SourcePath& path = m_page.paths[size_t(index)];
        const Rect& box = path.box;
        if (!NearlyWhite(path.fillColour) && box.top < bottom - kSnap && box.bottom > top + kSnap &&
            box.left < right - kSnap && box.right > left + kSnap)
            return false;
    }
    return true;
}

// A body row shaded by one fill across several columns, no rule between
// them (a total's row whose label cell was merged over the stub's
// columns, its figures beside the fill up to the grid's `right`): where
// the text stands flush left in the fill and ends short of `x`, nothing
// on the other side, it keeps to the columns it stands in, as a label
// beside empty cells does in a row that draws nothing. Text centred in the
// fill runs across; a head's row holds no figures.
bool GridBuilder::LabelInFill(double x, const Rect& region, double right) const
{
    Rect text;
    bool past = false;
    m_words.ForEachIn(region, [&](int32_t w) {
        const Rect& box = m_page.words[size_t(w)].box;
        past = past || box.right > x - 1;
        text = text.Empty() ? box : text.United(box);
    });
    if (past || text.Empty())
        return false;
    for (int32_t index : m_rules.fills) {
        const SourcePath& path = m_page.paths[size_t(index)];
        const Rect& box = path.box;
        if (!NearlyWhite(path.fillColour) && box.left < x - kSnap && box.right > x + kSnap &&
            box.top <= region.top + kSnap && box.bottom >= region.bottom - kSnap && box.left <= text.left &&
            text.left - std::max(box.left, region.left) <= 2 * text.Height()) {
            bool figures = false;
            m_words.ForEachIn({box.right, region.top, right, region.bottom}, [&](int32_t w) {
                const std::wstring& t = m_page.words[size_t(w)].text;
                const bool year = t.size() == 4 && t >= L"1800" && t <= L"2199"; // years name a head's columns
                figures = figures || (!t.empty() && t.front() >= L'0' && t.front() <= L'9' && !year);
            });
            return figures;
        }
    }
    return false;
}

// Positions join into one cell where the rule between them is missing: to
// the right first, then down while the whole width of the cell is open.
void GridBuilder::Cells(const Group& group, TableGrid& grid)
{
    const auto& xs = grid.columnEdges;
    const auto& ys = grid.rowEdges;
    int32_t columns = int32_t(xs.size()) - 1;
    int32_t rows = int32_t(ys.size()) - 1;
    // `from` is the first column of the cell the edge would join into.
    auto verticalOpen = [&](int32_t row, int32_t edge, int32_t from) {
        Rect region{xs[size_t(from)], ys[size_t(row)], xs[size_t(edge) + 1], ys[size_t(row) + 1]};
        double x = xs[size_t(edge)];
        if (row < m_headRows) {
            const std::vector<int32_t>& owners = m_headOwners[size_t(row)];
            return owners[size_t(edge)] >= 0 && owners[size_t(edge)] == owners[size_t(edge) - 1];
        }
        // Shaded cells side by side in one colour (a row shaded cell by
        // cell) draw nothing between them either.
        const double midY = (ys[size_t(row)] + ys[size_t(row) + 1]) / 2;
        if (TextEdge(x) || PlainRowOfShading(group, x, ys[size_t(row)], ys[size_t(row) + 1], xs.front(), xs.back()) ||
            Seam(group, false, x, midY)) {
            // An edge of the text's own: open where text runs across it.
            bool across = false;
            m_words.ForEachIn(region, [&](int32_t w) {
                const Rect& box = m_page.words[size_t(w)].box;
                across = across || (box.left < x - 1 && box.right > x + 1);
            });
            return across || PhraseOver(m_page, m_words, x, region);
        }
        return !Present(group.vertical, x, ys[size_t(row)], ys[size_t(row) + 1]) &&
               !TextSplitsAt(m_page, m_words, x, region) && !LabelInFill(x, region, xs.back());
    };
    // `from` is the first row of the cell the edge would join into.
    auto horizontalOpen = [&](int32_t edge, int32_t column, int32_t from) {
        double y = ys[size_t(edge)];
        if (std::any_of(m_lineEdges.begin(), m_lineEdges.end(), [&](double e) { return std::abs(e - y) < 0.01; }))
            return false;
        const double left = xs[size_t(column)], right = xs[size_t(column) + 1];
        const Rect region{left, ys[size_t(from)], right, ys[size_t(edge) + 1]};
        // An edge ruled over other columns only still parts text lines of
        // this one that lie on both sides of it (rows a label set midway
        // beside them reads as one line).
        if (!Present(group.horizontal, y, left, right))
            return std::none_of(m_partialEdges.begin(), m_partialEdges.end(),
                                [&](double e) { return std::abs(e - y) < 0.01; }) ||
                   !TextOnBothSides(m_page, m_words, y, region, true);
        // A seam still parts shaded cells one above the other that each
        // hold text of their own.
        return Seam(group, true, y, (left + right) / 2) && !TextOnBothSides(m_page, m_words, y, region, true);
    };
    std::vector<int32_t>& at = m_cellAt;
    at.assign(size_t(rows) * size_t(columns), -1);
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c) {
            if (at[size_t(r) * columns + c] >= 0)
                continue;
            int32_t span = 1;
            while (c + span < columns && at[size_t(r) * columns + c + span] < 0 && verticalOpen(r, c + span, c))
                ++span;
            int32_t down = 1;
            for (; r + down < rows; ++down) {
                bool open = true;
                for (int32_t k = c; k < c + span && open; ++k)
                    open = at[size_t(r + down) * columns + k] < 0 && horizontalOpen(r + down, k, r) &&
                           (k == c || verticalOpen(r + down, k, c));
                if (!open)
                    break;
            }
            TableGrid::Cell cell;
            cell.row = r;
            cell.column = c;
            cell.columnSpan = span;
            cell.rowSpan = down;
            double midY = (ys[size_t(r)] + ys[size_t(r + down)]) / 2;
            double midX = (xs[size_t(c)] + xs[size_t(c + span)]) / 2;
            cell.left = BorderOf(RuleAt(group.vertical, xs[size_t(c)], midY));
            cell.right = BorderOf(RuleAt(group.vertical, xs[size_t(c + span)], midY));
            cell.top = BorderOf(RuleAt(group.horizontal, ys[size_t(r)], midX));
            cell.bottom = BorderOf(RuleAt(group.horizontal, ys[size_t(r + down)], midX));
            int32_t id = int32_t(grid.cells.size());
            for (int32_t rr = r; rr < r + down; ++rr)
                for (int32_t cc = c; cc < c + span; ++cc)
                    at[size_t(rr) * columns + cc] = id;
            grid.cells.push_back(cell);
        }
}

// Counts the words of each cell; a grid with too little text in it is a
// drawing (a chart's grid lines, a form's frame around nothing).
bool GridBuilder::Words(const Group& group, TableGrid& grid)
{
    auto& counts = m_cellWords;
    auto& bold = m_cellBold;
    counts.assign(grid.cells.size(), 0);
    bold.assign(grid.cells.size(), 0);
    const auto& xs = grid.columnEdges;
    const auto& ys = grid.rowEdges;
    int32_t columns = int32_t(xs.size()) - 1;
    size_t inside = 0, crossed = 0, turned = 0;
    std::vector<Rect> rowText(ys.size() - 1);
    m_words.ForEachIn(grid.bounds, [&](int32_t w) {
        const SourceWord& word = m_page.words[size_t(w)];
        double x = word.box.CentreX(), y = word.box.CentreY();
        auto c = int32_t(std::upper_bound(xs.begin(), xs.end(), x) - xs.begin()) - 1;
        auto r = int32_t(std::upper_bound(ys.begin(), ys.end(), y) - ys.begin()) - 1;
        if (c < 0 || r < 0 || c >= columns || r >= int32_t(ys.size()) - 1)
            return;
        ++inside;
        if (word.rotation != 0) {
            ++turned;
            return;
        }
        int32_t id = m_cellAt[size_t(r) * columns + c];
        const TableGrid::Cell& cell = grid.cells[size_t(id)];
        double left = xs[size_t(cell.column)], right = xs[size_t(cell.column + cell.columnSpan)];
        double top = ys[size_t(cell.row)], bottom = ys[size_t(cell.row + cell.rowSpan)];
        const Rect& box = word.box;
        if ((box.left < left - kMeet && RuleAt(group.vertical, left, y)) ||
            (box.right > right + kMeet && RuleAt(group.vertical, right, y)) ||
            (box.top < top - kMeet && RuleAt(group.horizontal, top, x)) ||
            (box.bottom > bottom + kMeet && RuleAt(group.horizontal, bottom, x)))
            ++crossed;
        ++counts[size_t(id)];
        if (IsBold(word))
            ++bold[size_t(id)];
        if (cell.rowSpan == 1) {
            Rect& text = rowText[size_t(cell.row)];
            text = text.Empty()
                       ? box
                       : Rect{text.left, std::min(text.top, box.top), text.right, std::max(text.bottom, box.bottom)};
        }
    });
    // Rows much taller than their text: a drawing with a few labels in
    // its areas. Table rows are as tall as their tallest cell's text.
    double withText = 0, loose = 0;
    for (size_t r = 0; r + 1 < ys.size(); ++r) {
        if (rowText[r].Empty())
            continue;
        double height = ys[r + 1] - ys[r];
        withText += height;
        loose += height > 1.6 * rowText[r].Height() + 12 ? height : 0;
    }
    if (loose * 2 > withText)
        return false;
    // Rules through the text, or text turned on its side: a figure's
    // lines with its labels among them.
    if ((crossed + turned) * 10 > inside)
        return false;
    size_t filled = size_t(std::count_if(counts.begin(), counts.end(), [](int32_t n) { return n > 0; }));
    if (grid.rowEdges.size() == 2)
        return filled == grid.cells.size(); // one row: every cell has text
    return filled >= 2 && filled * 4 >= grid.cells.size();
}

void GridBuilder::Fills(TableGrid& grid) const
{
    const auto& xs = grid.columnEdges;
    const auto& ys = grid.rowEdges;
    int32_t columns = int32_t(xs.size()) - 1;
    Rect outer{grid.bounds.left - kMeet, grid.bounds.top - kMeet, grid.bounds.right + kMeet,
               grid.bounds.bottom + kMeet};
    for (int32_t index : m_rules.fills) {
        const SourcePath& path = m_page.paths[size_t(index)];
        const Rect& box = path.box;
        if (box.left < outer.left || box.right > outer.right || box.top < outer.top || box.bottom > outer.bottom)
            continue;
        grid.usedPaths.push_back(index);
        if (NearlyWhite(path.fillColour))
            continue; // white on the white page: the cell stays unshaded
        auto c0 = std::max<int64_t>(0, std::upper_bound(xs.begin(), xs.end(), box.left) - xs.begin() - 1);
        auto r0 = std::max<int64_t>(0, std::upper_bound(ys.begin(), ys.end(), box.top) - ys.begin() - 1);
        for (auto r = r0; r < int64_t(ys.size()) - 1 && ys[size_t(r)] < box.bottom; ++r)
            for (auto c = c0; c < columns && xs[size_t(c)] < box.right; ++c) {
                TableGrid::Cell& cell = grid.cells[size_t(m_cellAt[size_t(r) * columns + size_t(c)])];
                Rect area{xs[size_t(cell.column)], ys[size_t(cell.row)], xs[size_t(cell.column + cell.columnSpan)],
                          ys[size_t(cell.row + cell.rowSpan)]};
                double covered = area.OverlapX(box) * area.OverlapY(box);
                if (covered >= 0.6 * area.Width() * area.Height())
                    cell.fill = path.fillColour;
            }
    }
}

// The head is the run of rows at the top that stand apart from the body:
// all their text bold over a body that is not, a fill of the first row's
// colour the next row lacks, a heavier rule below the first row, or cells
// over several columns that the row below divides (a spanning head over
// its sub-heads). Empty cells (the corner over the labels) say nothing;
// the head takes in the rows its cells reach down to.
void GridBuilder::Header(const Group& group, TableGrid& grid) const
{
    if (grid.rowEdges.size() < 3)
        return;
    const int32_t columns = int32_t(grid.columnEdges.size()) - 1;
    const int32_t rows = int32_t(grid.rowEdges.size()) - 1;
    struct Look {
        bool text = false, bold = true, spans = false, oneFill = true;
        uint32_t fill = kNoColour;
    };
    std::vector<Look> looks(static_cast<size_t>(rows));
    for (size_t id = 0; id < grid.cells.size(); ++id) {
        const TableGrid::Cell& cell = grid.cells[id];
        if (m_cellWords[id] == 0)
            continue;
        Look& look = looks[size_t(cell.row)];
        if (!look.text)
            look.fill = cell.fill;
        look.oneFill = look.oneFill && cell.fill == look.fill;
        look.text = true;
        look.bold = look.bold && m_cellBold[id] == m_cellWords[id];
        // Divided below: another cell starts under its columns.
        if (cell.columnSpan > 1 && cell.row + cell.rowSpan < rows) {
            int32_t below = cell.row + cell.rowSpan;
            look.spans =
                look.spans || m_cellAt[size_t(below) * columns + size_t(cell.column)] !=
                                  m_cellAt[size_t(below) * columns + size_t(cell.column + cell.columnSpan - 1)];
        }
    }
    // The rows from the top that hold text and have `property`, when a row
    // with text that lacks it follows.
    auto run = [&](auto property) {
        int32_t k = 0;
        while (k < rows && looks[size_t(k)].text && property(looks[size_t(k)]))
            ++k;
        return k < rows && looks[size_t(k)].text ? k : 0;
    };
    int32_t head = run([](const Look& look) { return look.bold; });
    const Look& first = looks[0];
    if (first.oneFill && first.fill != kNoColour)
        head = std::max(head, run([&](const Look& look) { return look.oneFill && look.fill == first.fill; }));
    int32_t spanning = 0;
    while (spanning < rows && looks[size_t(spanning)].spans)
        ++spanning;
    if (spanning > 0)
        head = std::max(head, spanning + 1);
    double midX = grid.bounds.CentreX();
    const Rule* below = RuleAt(group.horizontal, grid.rowEdges[1], midX);
    const Rule* next = RuleAt(group.horizontal, grid.rowEdges[2], midX);
    if (below != nullptr && next != nullptr && below->weight > next->weight * 1.4 + 0.1)
        head = std::max(head, 1);
    head = std::max(head, m_headRows);
    // The head takes in the rows its cells reach; a head that would take
    // the whole table is none.
    for (bool grew = true; grew && head > 0;) {
        grew = false;
        for (const TableGrid::Cell& cell : grid.cells)
            if (cell.row < head && cell.row + cell.rowSpan > head) {
                head = cell.row + cell.rowSpan;
                grew = true;
            }
    }
    grid.headerRows = head < rows ? head : 0;
}

// Tables ruled between their rows and not between their columns: rules
// of one width stacked one over the next (none crossing them), four or
// more, each band between two of them holding text within their width,
// and no band more than one row (at most one line in it that starts at
// the band's left in two pieces or more, as many as its first line has:
// such a line under another starts a row, and rows without a rule
// between them are a table of aligned text framed by rules; a cell's
// second line beside a shorter one has fewer pieces). The columns come
// from the text's gaps.
std::vector<Group> RowRuledGroups(const PageContent& page, const WordIndex& words, const std::vector<Rule>& hs,
                                  const std::vector<bool>& taken, const std::vector<TableGrid>& grids)
{
    constexpr size_t kMinRules = 4;
    std::vector<Group> groups;
    std::vector<bool> spent(taken);
    auto inGrid = [&](const Rule& rule) {
        return std::any_of(grids.begin(), grids.end(), [&](const TableGrid& grid) {
            return rule.position >= grid.bounds.top - kMeet && rule.position <= grid.bounds.bottom + kMeet &&
                   rule.from < grid.bounds.right && rule.to > grid.bounds.left;
        });
    };
    struct Word {
        double baseline, left, right, height;
    };
    std::vector<Word> band;
    // One row of text between `top` and `bottom` within `from` .. `to`.
    auto oneRow = [&](double top, double bottom, double from, double to) {
        band.clear();
        bool inside = true;
        words.ForEachIn({-1e300, top, 1e300, bottom}, [&](int32_t w) {
            const SourceWord& word = page.words[size_t(w)];
            if (word.box.CentreX() < from - kMeet || word.box.CentreX() > to + kMeet)
                return;
            inside = inside && word.rotation == 0 && word.box.left >= from - kMeet && word.box.right <= to + kMeet;
            band.push_back({word.baseline, word.box.left, word.box.right, word.box.Height()});
        });
        if (band.empty() || !inside)
            return false;
        std::sort(band.begin(), band.end(), [](const Word& a, const Word& b) {
            return a.baseline != b.baseline ? a.baseline < b.baseline : a.left < b.left;
        });
        double left = 1e300;
        for (const Word& word : band)
            left = std::min(left, word.left);
        int32_t starts = 0, first = 0;
        for (size_t i = 0; i < band.size();) {
            size_t j = i + 1;
            int32_t pieces = 1;
            for (; j < band.size() && std::abs(band[j].baseline - band[i].baseline) <= 0.2 * band[i].height; ++j)
                pieces += band[j].left - band[j - 1].right > band[i].height ? 1 : 0;
            first = first == 0 ? pieces : first;
            starts += pieces >= 2 && pieces >= first && band[i].left - left <= band[i].height ? 1 : 0;
            i = j;
        }
        return starts <= 1;
    };
    // Pages of thousands of rules (graph paper) end within the bound of
    // the crossing tests.
    int64_t tests = 0;
    for (size_t h = 0; h < hs.size(); ++h) {
        if (spent[h] || hs[h].weight <= 0 || hs[h].to - hs[h].from < 36 || inGrid(hs[h]))
            continue;
        std::vector<size_t> chain{h};
        for (size_t at = h; tests < kMaxCrossingTests;) {
            size_t next = hs.size();
            for (size_t k = at + 1; k < hs.size() && next == hs.size(); ++k, ++tests)
                if (!spent[k] && hs[k].weight > 0 && hs[k].position > hs[at].position + kSnap &&
                    std::abs(hs[k].from - hs[h].from) <= 2 * kMeet && std::abs(hs[k].to - hs[h].to) <= 2 * kMeet)
                    next = k;
            if (next == hs.size() || !oneRow(hs[at].position, hs[next].position, hs[h].from, hs[h].to))
                break;
            chain.push_back(next);
            at = next;
        }
        if (chain.size() < kMinRules)
            continue;
        Group group;
        for (size_t k : chain) {
            spent[k] = true;
            group.horizontal.push_back(&hs[k]);
        }
        groups.push_back(std::move(group));
    }
    return groups;
}

} // namespace

// A polygon whose points all sit on the corners of its box is a rectangle
// drawn point by point.
bool IsBoxPolygon(const SourcePath& path)
{
    if (path.points.size() < 4 || path.points.size() > 5)
        return false;
    for (const PointF& p : path.points) {
        bool onX = std::abs(p.x - path.box.left) < 0.01 || std::abs(p.x - path.box.right) < 0.01;
        bool onY = std::abs(p.y - path.box.top) < 0.01 || std::abs(p.y - path.box.bottom) < 0.01;
        if (!onX || !onY)
            return false;
    }
    return true;
}

WordIndex::WordIndex(const PageContent& page)
{
    m_entries.reserve(page.words.size());
    for (size_t i = 0; i < page.words.size() && i < size_t(kMaxWordsPerPage); ++i) {
        const SourceWord& word = page.words[i];
        if ((word.invisible && !page.ocrApplied) || !Finite(word.box))
            continue;
        m_entries.push_back({word.box.CentreY(), word.box.CentreX(), int32_t(i)});
    }
    std::sort(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) { return a.y < b.y; });
}

bool IsBold(const SourceWord& word)
{
    return word.weight >= 600;
}

RuleSet CollectRules(const PageContent& page)
{
    RuleSet set;
    std::vector<Rule> raw;
    size_t count = std::min(page.paths.size(), size_t(kMaxPathsPerPage));
    std::vector<bool> hidden = HiddenFills(page, count);
    std::vector<Rule> dashes;
    for (size_t i = 0; i < count; ++i)
        RulesOfPath(page, page.paths[i], int32_t(i), hidden[i], raw, dashes, set.fills);
    JoinDashes(std::move(dashes), raw);
    std::vector<Rule> horizontal, vertical;
    for (const Rule& rule : raw)
        (rule.horizontal ? horizontal : vertical).push_back(rule);
    set.horizontal = MergeRules(std::move(horizontal), set.paths);
    set.vertical = MergeRules(std::move(vertical), set.paths);
    return set;
}

std::vector<TableGrid> FindRuledTables(const PageContent& page, const RuleSet& rules, const WordIndex& words,
                                       std::vector<Rule>& looseRules)
{
    const auto& hs = rules.horizontal;
    const auto& vs = rules.vertical; // by position (x)
    int32_t total = int32_t(hs.size() + vs.size());
    std::vector<int32_t> parent(static_cast<size_t>(total));
    std::iota(parent.begin(), parent.end(), 0);
    std::vector<bool> crossed(static_cast<size_t>(total), false);
    // Per rule, whether its start and its end meet a rule across: an end
    // that meets none may stop up to kReach short of one.
    std::vector<bool> startMet(static_cast<size_t>(total), false), endMet(static_cast<size_t>(total), false);
    int64_t tests = 0;
    for (int pass = 0; pass < 2; ++pass)
        for (size_t h = 0; h < hs.size() && tests < kMaxCrossingTests; ++h) {
            auto first = std::lower_bound(vs.begin(), vs.end(), hs[h].from - kReach,
                                          [](const Rule& r, double x) { return r.position < x; });
            for (auto v = first; v != vs.end() && v->position <= hs[h].to + kReach; ++v) {
                if (++tests >= kMaxCrossingTests)
                    break;
                auto vi = size_t(hs.size()) + size_t(v - vs.begin());
                if (pass == 0) {
                    bool across = v->position >= hs[h].from - kMeet && v->position <= hs[h].to + kMeet;
                    bool along = hs[h].position >= v->from - kMeet && hs[h].position <= v->to + kMeet;
                    if (!across || !along)
                        continue;
                    startMet[h] = startMet[h] || std::abs(v->position - hs[h].from) <= kMeet;
                    endMet[h] = endMet[h] || std::abs(v->position - hs[h].to) <= kMeet;
                    startMet[vi] = startMet[vi] || std::abs(hs[h].position - v->from) <= kMeet;
                    endMet[vi] = endMet[vi] || std::abs(hs[h].position - v->to) <= kMeet;
                    continue;
                }
                double left = startMet[h] ? kMeet : kReach, right = endMet[h] ? kMeet : kReach;
                double top = startMet[vi] ? kMeet : kReach, bottom = endMet[vi] ? kMeet : kReach;
                if (v->position < hs[h].from - left || v->position > hs[h].to + right ||
                    hs[h].position < v->from - top || hs[h].position > v->to + bottom)
                    continue;
                parent[size_t(FindRoot(parent, int32_t(h)))] = FindRoot(parent, int32_t(vi));
                crossed[h] = crossed[vi] = true;
            }
        }
    std::vector<int32_t> groupOf(static_cast<size_t>(total), -1);
    std::vector<Group> groups;
    for (int32_t i = 0; i < total; ++i) {
        if (!crossed[size_t(i)])
            continue;
        int32_t root = FindRoot(parent, i);
        if (groupOf[size_t(root)] < 0) {
            groupOf[size_t(root)] = int32_t(groups.size());
            groups.emplace_back();
        }
        Group& group = groups[size_t(groupOf[size_t(root)])];
        if (i < int32_t(hs.size()))
            group.horizontal.push_back(&hs[size_t(i)]);
        else
            group.vertical.push_back(&vs[size_t(i) - hs.size()]);
    }
    StackGroups(groups, page, words);
    std::vector<TableGrid> grids;
    std::vector<bool> usedHorizontal(hs.size(), false);
    std::vector<bool> claimed(crossed.begin(), crossed.begin() + std::ptrdiff_t(hs.size()));
    GridBuilder builder(page, rules, words);
    auto addGrid = [&](const Group& group) {
        TableGrid grid;
        if (!builder.Build(group, grid))
            return;
        for (const Rule* rule : group.horizontal)
            usedHorizontal[size_t(rule - hs.data())] = true;
        grids.push_back(std::move(grid));
    };
    for (Group& group : groups) {
        AddFramingRules(group, hs, claimed, page, words);
        SortRules(group.horizontal);
        SortRules(group.vertical);
        if (group.horizontal.size() + group.vertical.size() < 4)
            continue;
        bool visible = false;
        for (const auto* list : {&group.horizontal, &group.vertical})
            for (const Rule* rule : *list)
                visible = visible || rule->weight > 0;
        if (!visible && (group.horizontal.size() < 3 || group.vertical.size() < 3))
            continue; // the edges of one row of fills: shading, not a grid
        addGrid(group);
    }
    std::vector<bool> taken(claimed);
    for (size_t h = 0; h < hs.size(); ++h)
        taken[h] = taken[h] || usedHorizontal[h];
    for (const Group& group : RowRuledGroups(page, words, hs, taken, grids))
        addGrid(group);
    for (size_t h = 0; h < hs.size(); ++h)
        if (!usedHorizontal[h] && hs[h].weight > 0 && hs[h].to - hs[h].from >= 36)
            looseRules.push_back(hs[h]);
    return grids;
}

} // namespace reflowcore::tables
