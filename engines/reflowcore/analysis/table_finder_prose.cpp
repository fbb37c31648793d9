// Columns of text that the aligned-text finder takes for a table's columns.
// Prose set in columns leaves gaps that run down the page just as a
// table's columns do; so do boxes of results set side by side. What tells
// them apart is the text itself: prose runs on from line to line in lines
// that fill their column, and side by side boxes repeat one another's
// labels, each label followed by its own figure.
#include "engines/reflowcore/analysis/table_finder_prose.h"

#include "engines/reflowcore/analysis/column_gaps.h"
#include "engines/reflowcore/analysis/layout_page_parts.h"
#include "engines/reflowcore/analysis/table_finder_internal.h"

#include <cmath>
#include <cwctype>
#include <map>
#include <set>
#include <string>

namespace reflowcore::tables {

namespace {

bool StartsWithFigure(const std::wstring& text)
{
    size_t at = text.find_first_not_of(L"-+\x2013\x2212($\x20AC\x00A3.");
    return at != std::wstring::npos && text[at] >= L'0' && text[at] <= L'9';
}

bool StartsLower(const std::wstring& text)
{
    size_t at = text.find_first_not_of(L"\"'(\x201C\x2018");
    return at != std::wstring::npos && std::iswlower(text[at]);
}

// A line that stops mid-sentence: no closing stop, or a word broken by a
// hyphen.
bool RunsOn(const std::wstring& last)
{
    if (last.empty())
        return false;
    const wchar_t end = last.back();
    return end == L'-' || end == L'\x00AD' || (end != L'.' && end != L'?' && end != L'!' && end != L':');
}

// A line of one of the grid's columns: its words on one baseline, left to
// right. The finder's rows may hold a line of each column at once, and the
// page's lines may be cut at the wide spaces of a justified line, so the
// lines are read again from the words.
struct ColumnLine {
    Rect box;
    double baseline = 0;
    std::vector<int32_t> words;
};

// Words on one baseline, left to right, top to bottom.
std::vector<ColumnLine> ReadLines(const PageContent& page, std::vector<int32_t> words)
{
    std::sort(words.begin(), words.end(), [&](int32_t a, int32_t b) {
        const SourceWord& x = page.words[size_t(a)];
        const SourceWord& y = page.words[size_t(b)];
        return x.baseline != y.baseline ? x.baseline < y.baseline : x.box.left < y.box.left;
    });
    std::vector<ColumnLine> lines;
    for (int32_t w : words) {
        const SourceWord& word = page.words[size_t(w)];
        if (lines.empty() || word.baseline - lines.back().baseline > std::max(2.0, 0.3 * word.box.Height()))
            lines.push_back({word.box, word.baseline, {}});
        ColumnLine& line = lines.back();
        line.box = line.box.United(word.box);
        line.words.push_back(w);
    }
    for (ColumnLine& line : lines)
        std::sort(line.words.begin(), line.words.end(), [&](int32_t a, int32_t b) {
            return page.words[size_t(a)].box.left < page.words[size_t(b)].box.left;
        });
    return lines;
}

std::vector<std::vector<ColumnLine>> ColumnLines(const PageContent& page, const std::vector<const TextLine*>& lines,
                                                 const TableGrid& grid)
{
    const std::vector<double>& edges = grid.columnEdges;
    std::vector<std::vector<int32_t>> inColumn(edges.size() - 1);
    for (const TextLine* line : lines)
        for (int32_t w : line->words) {
            const double x = page.words[size_t(w)].box.CentreX();
            size_t c = size_t(std::upper_bound(edges.begin(), edges.end(), x) - edges.begin());
            inColumn[std::clamp<size_t>(c == 0 ? 0 : c - 1, 0, edges.size() - 2)].push_back(w);
        }
    std::vector<std::vector<ColumnLine>> columns;
    for (std::vector<int32_t>& words : inColumn)
        columns.push_back(ReadLines(page, std::move(words)));
    return columns;
}

// A column of running prose: lines of several words that mostly fill the
// column, mostly words in small letters with few figures, and sentences
// that run on from one line to the next. A column of a table holds a
// label or a figure a line; a cell's text of several lines starts with a
// capital after each cell's end.
bool ProseColumn(const PageContent& page, const std::vector<ColumnLine>& lines, size_t& words)
{
    words = 0;
    for (const ColumnLine& line : lines)
        words += line.words.size();
    const size_t count = lines.size();
    if (count < 4)
        return false;
    double left = lines.front().box.left, right = lines.front().box.right;
    for (const ColumnLine& line : lines) {
        left = std::min(left, line.box.left);
        right = std::max(right, line.box.right);
    }
    const double width = right - left;
    size_t lower = 0, figures = 0, full = 0, pairs = 0, running = 0;
    for (size_t l = 0; l < count; ++l) {
        const ColumnLine& line = lines[l];
        for (int32_t w : line.words) {
            const std::wstring& text = page.words[size_t(w)].text;
            lower += StartsLower(text) ? 1 : 0;
            figures += StartsWithFigure(text) ? 1 : 0;
        }
        full += line.box.Width() >= 0.75 * width ? 1 : 0;
        if (l + 1 == count)
            continue;
        const ColumnLine& next = lines[l + 1];
        if (next.box.top - line.box.bottom > 1.5 * line.box.Height())
            continue;
        ++pairs;
        const std::wstring& last = page.words[size_t(line.words.back())].text;
        const std::wstring& first = page.words[size_t(next.words.front())].text;
        running += RunsOn(last) && StartsLower(first) ? 1 : 0;
    }
    return width > 0 && words >= 2 * count && figures * 100 <= 15 * words && lower * 100 >= 45 * words &&
           full * 2 >= count && pairs >= 3 && running * 100 >= 35 * pairs;
}

bool ReadsAsProse(const PageContent& page, const std::vector<std::vector<ColumnLine>>& columns)
{
    size_t total = 0, inProse = 0, prose = 0;
    for (const std::vector<ColumnLine>& column : columns) {
        size_t words = 0;
        if (ProseColumn(page, column, words)) {
            ++prose;
            inProse += words;
        }
        total += words;
    }
    return prose >= 2 && inProse * 10 >= 6 * total;
}

// The same small table set side by side: labels of several words, each
// with its figure after it, that come back in other columns of the grid.
// A table's rows hold each label once; a head repeated over groups of
// columns is a line or two, not a run of labels.
bool ReadsAsRepeatedBoxes(const PageContent& page, const std::vector<std::vector<ColumnLine>>& columns)
{
    // The columns each label with a figure stands in, and the count of such lines.
    std::map<std::wstring, std::set<size_t>> where;
    std::vector<std::pair<std::wstring, size_t>> labelled;
    for (size_t c = 0; c < columns.size(); ++c)
        for (const ColumnLine& line : columns[c]) {
            std::wstring label;
            int32_t labelWords = 0, letters = 0;
            bool figure = false;
            for (int32_t w : line.words) {
                const std::wstring& text = page.words[size_t(w)].text;
                if (StartsWithFigure(text)) {
                    figure = labelWords > 0;
                    if (figure)
                        break;
                    continue; // a number before the label names the box
                }
                label += (label.empty() ? L"" : L" ") + text;
                ++labelWords;
                for (wchar_t ch : text)
                    letters += std::iswalpha(ch) ? 1 : 0;
            }
            if (!figure && c + 1 < columns.size())
                for (const ColumnLine& beside : columns[c + 1])
                    if (std::abs(beside.baseline - line.baseline) <= 2 &&
                        StartsWithFigure(page.words[size_t(beside.words.front())].text))
                        figure = true;
            if (labelWords < 2 || letters < 4 || !figure)
                continue;
            where[label].insert(c);
            labelled.push_back({label, c});
        }
    size_t repeated = 0;
    for (const auto& entry : where)
        repeated += entry.second.size() >= 2 ? 1 : 0;
    size_t inRepeated = 0;
    for (const auto& [label, c] : labelled)
        inRepeated += where[label].size() >= 2 ? 1 : 0;
    return repeated >= 4 && inRepeated * 2 >= labelled.size();
}

// A justified line widens all its spaces alike: three words in a row stand
// the same space apart, wider than a word space. A table's cells are
// parted by gaps wider than the spaces inside them, and the gaps between
// cells come out even only where figures of one width stand in evenly
// spaced columns.
bool StretchedLine(const PageContent& page, const std::vector<int32_t>& words)
{
    for (size_t w = 0; w + 2 < words.size(); ++w) {
        const SourceWord& a = page.words[size_t(words[w])];
        const SourceWord& b = page.words[size_t(words[w + 1])];
        const SourceWord& c = page.words[size_t(words[w + 2])];
        if (StartsWithFigure(a.text) || StartsWithFigure(b.text) || StartsWithFigure(c.text))
            continue;
        const double size = b.fontSize > 0 ? b.fontSize : b.box.Height();
        const double before = b.box.left - a.box.right, after = c.box.left - b.box.right;
        const double wider = std::max(before, after);
        if (std::min(before, after) > 0.45 * size && wider < 5 * size &&
            std::abs(before - after) <= std::max(0.5, 0.04 * wider))
            return true;
    }
    return false;
}

// The text lines of the grid whose words all have usable boxes.
std::vector<const TextLine*> LinesInside(const PageContent& page, const std::vector<TextLine>& lines,
                                         const TableGrid& grid)
{
    std::vector<const TextLine*> inside;
    if (grid.ruled || grid.columnEdges.size() < 3 || grid.rowEdges.size() < 2 || !Finite(grid.bounds))
        return inside;
    for (const TextLine& line : lines) {
        if (line.words.empty() || !Finite(line.box) || !grid.bounds.Contains({line.box.CentreX(), line.box.CentreY()}))
            continue;
        bool valid = true;
        for (int32_t w : line.words)
            valid = valid && w >= 0 && size_t(w) < page.words.size() && Finite(page.words[size_t(w)].box);
        if (valid)
            inside.push_back(&line);
    }
    return inside;
}

// A list: a mark on each item's first line (a bullet, or "1.", "a)"),
// the item's text beside it, running on below where it is long. A table's
// first column names its rows; a second column of text beside marks alone
// is the items of a list.
bool ListItems(const PageContent& page, const std::vector<std::vector<ColumnLine>>& columns)
{
    if (columns.size() != 2 || columns[0].size() < 3)
        return false;
    size_t words = 0, figures = 0;
    for (const ColumnLine& line : columns[1])
        for (int32_t w : line.words) {
            ++words;
            figures += StartsWithFigure(page.words[size_t(w)].text) ? 1 : 0;
        }
    if (figures * 5 > words)
        return false;
    for (const ColumnLine& mark : columns[0]) {
        if (mark.words.size() != 1)
            return false;
        const SourceWord& word = page.words[size_t(mark.words.front())];
        if (page_parts::ListLabelLength(word.text, word.symbolic) != word.text.size())
            return false;
        const bool item = std::any_of(columns[1].begin(), columns[1].end(), [&](const ColumnLine& line) {
            return std::abs(line.baseline - mark.baseline) <= std::max(2.0, 0.3 * word.box.Height());
        });
        if (!item)
            return false;
    }
    return true;
}

} // namespace

bool ReadsAsTextColumns(const PageContent& page, const std::vector<TextLine>& lines, const TableGrid& grid)
{
    const std::vector<const TextLine*> inside = LinesInside(page, lines, grid);
    if (inside.empty())
        return false;
    const std::vector<std::vector<ColumnLine>> columns = ColumnLines(page, inside, grid);
    return ReadsAsProse(page, columns) || ReadsAsRepeatedBoxes(page, columns);
}

bool ReadsAsList(const PageContent& page, const std::vector<TextLine>& lines, const TableGrid& grid)
{
    const std::vector<const TextLine*> inside = LinesInside(page, lines, grid);
    return !inside.empty() && ListItems(page, ColumnLines(page, inside, grid));
}

bool ReadsAsJustifiedLines(const PageContent& page, const std::vector<TextLine>& lines, const TableGrid& grid,
                           TableGrid& columns)
{
    const std::vector<const TextLine*> inside = LinesInside(page, lines, grid);
    std::vector<int32_t> words;
    for (const TextLine* line : inside)
        words.insert(words.end(), line->words.begin(), line->words.end());
    // The grid's text read again as whole lines, across its columns.
    const std::vector<ColumnLine> rows = ReadLines(page, std::move(words));
    size_t counted = 0, stretched = 0, lower = 0;
    std::vector<Rect> boxes;
    for (const ColumnLine& row : rows) {
        for (int32_t w : row.words) {
            boxes.push_back(page.words[size_t(w)].box);
            lower += StartsLower(page.words[size_t(w)].text) ? 1 : 0;
        }
        if (row.words.size() < 2)
            continue;
        ++counted;
        stretched += StretchedLine(page, row.words) ? 1 : 0;
    }
    // Prose is mostly words in small letters; a table's even cells would be
    // names or figures.
    if (stretched < 2 || stretched * 2 < counted || lower * 100 < 45 * boxes.size())
        return false;
    // The gutters between text columns that the grid spans: justified
    // columns keep both sides flush, so on most lines a word ends where the
    // column ends and the next starts where the next column starts (a
    // heading or a caption may reach further). Spaces that line up by
    // chance have ragged sides. Where short lines beside a gutter (a
    // heading, a paragraph's last line, a caption) leave one side ragged,
    // the other still keeps flush, and the gap is wider on most lines
    // than the spaces next to it on both sides: widened spaces lined up
    // by chance are as wide as the line's other spaces.
    columns = TableGrid{};
    columns.bounds = grid.bounds;
    columns.rowEdges = grid.rowEdges;
    columns.columnEdges.push_back(grid.bounds.left);
    for (const ColumnGap& gap : OpenIntervals(boxes, grid.bounds.left, grid.bounds.right, 1)) {
        if (gap.left <= grid.bounds.left || gap.right >= grid.bounds.right)
            continue;
        std::vector<std::pair<double, double>> sides; // the ends of the words either side, per line
        double close = 1;
        size_t wider = 0; // lines where the gap is wider than the spaces next to it
        for (const ColumnLine& row : rows) {
            size_t before = row.words.size(), after = row.words.size();
            for (size_t k = 0; k < row.words.size(); ++k) {
                const SourceWord& word = page.words[size_t(row.words[k])];
                if (word.box.right <= gap.left + 0.01)
                    before = k;
                else if (after == row.words.size() && word.box.left >= gap.right - 0.01)
                    after = k;
            }
            if (before == row.words.size() || after == row.words.size())
                continue;
            const Rect& end = page.words[size_t(row.words[before])].box;
            const Rect& start = page.words[size_t(row.words[after])].box;
            sides.emplace_back(end.right, start.left);
            close = std::max(close, 0.1 * start.Height());
            const double across = start.left - end.right;
            auto narrower = [&](double space) { return across >= 1.2 * space + 0.5; };
            const bool left = before == 0 || narrower(end.left - page.words[size_t(row.words[before - 1])].box.right);
            const bool right = after + 1 == row.words.size() ||
                               narrower(page.words[size_t(row.words[after + 1])].box.left - start.right);
            wider += left && right && across >= 0.6 * start.Height() ? 1 : 0;
        }
        // The edge most lines keep on each side.
        auto edge = [&](auto side) {
            double best = 0;
            size_t most = 0;
            for (const auto& at : sides) {
                const size_t near = size_t(std::count_if(sides.begin(), sides.end(), [&](const auto& other) {
                    return std::abs(side(other) - side(at)) <= close;
                }));
                if (near > most) {
                    most = near;
                    best = side(at);
                }
            }
            return best;
        };
        const double ends = edge([](const auto& p) { return p.first; });
        const double starts = edge([](const auto& p) { return p.second; });
        auto flushCount = [&](bool left, bool right) {
            return size_t(std::count_if(sides.begin(), sides.end(), [&](const auto& p) {
                return (!left || std::abs(p.first - ends) <= close) && (!right || std::abs(p.second - starts) <= close);
            }));
        };
        auto most = [&](size_t count) { return count * 10 >= 6 * sides.size(); };
        const bool oneSide = (most(flushCount(true, false)) || most(flushCount(false, true))) && most(wider);
        if (sides.size() >= 3 && (most(flushCount(true, true)) || oneSide))
            columns.columnEdges.push_back((gap.left + gap.right) / 2);
    }
    columns.columnEdges.push_back(grid.bounds.right);
    return true;
}

} // namespace reflowcore::tables
