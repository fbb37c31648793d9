// Lines that run on across a column gutter. Justified text in narrow
// columns spaces its words as widely as the gutter is wide, so a line of
// one column and the line beside it in the next can stay one line; the
// rows above and below, each with text on both sides of the gutter and
// nothing in it, show where it runs.
#include "engines/reflowcore/analysis/column_gaps.h"
#include "engines/reflowcore/analysis/layout_page_parts.h"

#include <algorithm>
#include <cmath>

namespace reflowcore::page_parts {

namespace {

constexpr double kMinGutterEm = 0.6;   // the least whitespace between two columns
constexpr int kRowsLooked = 4;         // rows looked at above and below
constexpr double kFarthestEm = 8;      // how far from the line a row may stand
constexpr double kNearEm = 4;          // lines this near the gap tell where it runs
constexpr size_t kRowsThatShowIt = 3;  // rows, above and below together, that show the gutter
constexpr size_t kMaxWordsLooked = 64; // words of a line whose gaps are tried
constexpr int kPasses = 3;
// A gutter runs down more rows than the widened spaces of justified lines
// ever line up through, text on both sides of most of them.
constexpr size_t kGutterRows = 12;
constexpr size_t kGutterSideRows = 8;

struct Row {
    double baseline = 0;
    std::vector<size_t> lines;
};

struct Cutter {
    std::vector<FrameLine>& lines;
    std::vector<bool>& apart;
    const std::vector<FrameWord>& frame;
    std::vector<Row> rows;
    std::vector<size_t> rowOf;

    // Rows of the lines that take part, by their baselines.
    void MakeRows()
    {
        std::vector<size_t> order;
        for (size_t l = 0; l < lines.size(); ++l)
            if (!apart[l] && !lines[l].words.empty())
                order.push_back(l);
        std::sort(order.begin(), order.end(),
                  [&](size_t a, size_t b) { return lines[a].baseline < lines[b].baseline; });
        rowOf.assign(lines.size(), 0);
        for (size_t l : order) {
            const double tolerance = 0.2 * lines[l].size + 0.5;
            if (rows.empty() || lines[l].baseline - rows.back().baseline > tolerance)
                rows.push_back({lines[l].baseline, {}});
            rowOf[l] = rows.size() - 1;
            rows.back().lines.push_back(l);
        }
    }

    // Whether a row leaves the gap open with text near it on both sides
    // (1), holds text near it on one side only (0), reaches into it (-1),
    // or has nothing near it (-2). Lines farther off belong to other
    // columns, whose baselines need not be these columns'.
    int Sides(const Row& row, double left, double right, double near) const
    {
        bool before = false, after = false, any = false;
        for (size_t l : row.lines) {
            const Rect& b = lines[l].box;
            if (b.right <= left - near || b.left >= right + near)
                continue;
            if (b.right > left + 0.5 && b.left < right - 0.5)
                return -1;
            any = true;
            before = before || b.right <= left + 0.5;
            after = after || b.left >= right - 0.5;
        }
        return !any ? -2 : before && after ? 1 : 0;
    }

    // Rows that show the gap, walking away from the line's row until one
    // reaches into it.
    size_t Shown(size_t from, int step, double left, double right, double em) const
    {
        size_t count = 0;
        int looked = 0;
        for (auto at = std::ptrdiff_t(from) + step; at >= 0 && size_t(at) < rows.size() && looked < kRowsLooked;
             at += step) {
            if (std::abs(rows[size_t(at)].baseline - rows[from].baseline) > kFarthestEm * em)
                break;
            const int sides = Sides(rows[size_t(at)], left, right, kNearEm * em);
            if (sides == -1)
                break;
            if (sides == -2)
                continue;
            ++looked;
            count += size_t(sides);
        }
        return count;
    }

    FrameLine Piece(const FrameLine& line, size_t first, size_t end) const
    {
        FrameLine piece = line;
        piece.words.assign(line.words.begin() + std::ptrdiff_t(first), line.words.begin() + std::ptrdiff_t(end));
        if (line.rises.size() == line.words.size())
            piece.rises.assign(line.rises.begin() + std::ptrdiff_t(first), line.rises.begin() + std::ptrdiff_t(end));
        else
            piece.rises.assign(piece.words.size(), 0);
        piece.box = frame[size_t(piece.words.front())].box;
        for (int32_t w : piece.words) {
            const Rect& b = frame[size_t(w)].box;
            piece.box = {std::min(piece.box.left, b.left), std::min(piece.box.top, b.top),
                         std::max(piece.box.right, b.right), std::max(piece.box.bottom, b.bottom)};
        }
        return piece;
    }

    // Cuts line l at the gutters it runs across; whether it did.
    bool Cut(size_t l)
    {
        if (apart[l] || lines[l].words.size() < 2)
            return false;
        const FrameLine line = lines[l];
        const double em = line.size;
        std::vector<size_t> cuts; // word indexes that start a piece
        for (size_t i = 1; i < line.words.size() && i < kMaxWordsLooked; ++i) {
            const double left = frame[size_t(line.words[i - 1])].box.right;
            const double right = frame[size_t(line.words[i])].box.left;
            if (right - left < kMinGutterEm * em)
                continue;
            const size_t up = Shown(rowOf[l], -1, left, right, em);
            const size_t down = Shown(rowOf[l], 1, left, right, em);
            // Rows on both sides of the line, or more of them on one side
            // (the line that opens or ends the columns).
            if ((up > 0 && down > 0 && up + down >= kRowsThatShowIt) || up + down > kRowsThatShowIt)
                cuts.push_back(i);
        }
        if (cuts.empty())
            return false;
        cuts.push_back(line.words.size());
        size_t first = 0;
        for (size_t c = 0; c < cuts.size(); ++c) {
            FrameLine piece = Piece(line, first, cuts[c]);
            first = cuts[c];
            if (c == 0) {
                lines[l] = std::move(piece);
                continue;
            }
            rows[rowOf[l]].lines.push_back(lines.size());
            rowOf.push_back(rowOf[l]);
            lines.push_back(std::move(piece));
            apart.push_back(false);
        }
        return true;
    }
};

} // namespace

std::vector<VerticalRule> GutterRules(const std::vector<FrameLine>& lines, double emSize)
{
    // Rows by the cores of the lines (from their ascent to their
    // baseline): lines of columns set on baselines of their own would
    // otherwise chain into one row down the page.
    std::vector<size_t> order;
    double left = 1e300, right = -1e300;
    for (size_t l = 0; l < lines.size(); ++l)
        if (!lines[l].words.empty()) {
            order.push_back(l);
            left = std::min(left, lines[l].box.left);
            right = std::max(right, lines[l].box.right);
        }
    auto coreTop = [&](size_t l) { return lines[l].baseline - 0.7 * lines[l].size; };
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return coreTop(a) < coreTop(b); });
    std::vector<GapRow> rows;
    double bottom = -1e300;
    for (size_t l : order) {
        if (rows.empty() || coreTop(l) >= bottom) {
            rows.push_back({lines[l].box.top, lines[l].box.bottom, {}});
            bottom = lines[l].baseline;
        }
        GapRow& row = rows.back();
        row.top = std::min(row.top, lines[l].box.top);
        row.bottom = std::max(row.bottom, lines[l].box.bottom);
        row.boxes.push_back(lines[l].box);
        bottom = std::max(bottom, lines[l].baseline);
    }
    std::vector<VerticalRule> gutters;
    if (rows.size() < kGutterRows)
        return gutters;
    const double em = std::max(1.0, emSize);
    for (const ColumnGap& gap : FindColumnGaps(rows, {left, right, kMinGutterEm * em, kGutterRows, kGutterSideRows}))
        gutters.push_back({(gap.left + gap.right) / 2, gap.top, gap.bottom});
    std::sort(gutters.begin(), gutters.end(), [](const VerticalRule& a, const VerticalRule& b) { return a.x < b.x; });
    return gutters;
}

void CutAtGutters(std::vector<FrameLine>& lines, std::vector<bool>& apart, const std::vector<FrameWord>& frame)
{
    if (apart.size() != lines.size())
        return;
    Cutter cutter{lines, apart, frame, {}, {}};
    cutter.MakeRows();
    // A line cut opens the gutter for the one beside it (the columns' top
    // two rows both run on across it): a few passes, until none is cut.
    bool cut = true;
    for (int pass = 0; pass < kPasses && cut; ++pass) {
        cut = false;
        const size_t count = lines.size();
        for (size_t l = 0; l < count; ++l)
            cut = cutter.Cut(l) || cut;
    }
}

} // namespace reflowcore::page_parts
