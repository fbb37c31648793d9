// Reading order of the flow, cut where whitespace runs down it
// (column_gaps.h): a gap that runs through every row of a region cuts it
// into columns, read left to right (right to left in a script read so);
// otherwise the region is cut above and below its longest gap and the
// pieces read top to bottom, each cut again the same way. So any number of columns of any widths, a sidebar beside
// part of a column and columns under a full-width title all come out
// column by column. A narrow column is no column (a list's labels, a
// table's cells), unless it holds only line numbers or margin marks: those
// stay a column of their own, apart from the text. Where frames holding
// text stand side by side (boxes of results), the frames are the units cut
// so, each read whole.
#include "engines/reflowcore/analysis/column_gaps.h"
#include "engines/reflowcore/analysis/layout_page_parts.h"

#include <algorithm>
#include <map>

namespace reflowcore::page_parts {

namespace {

struct Span {
    double left = 0;
    double right = 0;
};

constexpr double kMinColumnEm = 8;     // narrower "columns" of single words are labels or cells
constexpr double kMinNoteEm = 4;       // a margin note or a narrow sidebar of running text
constexpr double kMarginGapEm = 2;     // line numbers in the margin stand this far from the text
constexpr double kNearMarginEm = 1;    // or this far, where they number blank lines or every fifth line
constexpr double kMinGutterEm = 0.6;   // the least whitespace between two columns
constexpr size_t kMinEntries = 8;      // lines of a column of short entries
constexpr double kShortColumnEm = 4;   // a column whose text ran out ends this far above the others
constexpr double kBlankLineEm = 1.2;   // from a line's foot to the next one's ascent across a blank line
constexpr int kMaxDepth = 6;           // columns inside columns
constexpr double kNoteSizeShare = 0.9; // notes are set smaller than the text
constexpr int kMaxPieces = 48;         // regions cut above and below a gap, one inside another
constexpr double kRunsOnEm = 3;        // the most a column's next block stands below its last

// A frame with the items it holds, or an item that no frame holds.
struct Unit {
    Rect box;
    std::vector<int32_t> members;
    bool frame = false;
};

struct Orderer {
    const std::vector<FlowItem>& items;
    double em;
    std::vector<Rect> rules; // by their tops
    std::vector<OrderedGroup> groups;
    std::vector<Rect> columns;
    std::vector<Unit> units;
    std::vector<int32_t> holder; // per item: the innermost frame that holds it, -1 for none

    // Items per column between the cuts, by their centres.
    std::vector<std::vector<int32_t>> Columns(const std::vector<int32_t>& ids, const std::vector<ColumnGap>& cuts) const
    {
        std::vector<std::vector<int32_t>> result(cuts.size() + 1);
        for (int32_t id : ids) {
            double x = items[size_t(id)].box.CentreX();
            auto column =
                std::lower_bound(cuts.begin(), cuts.end(), x, [](const ColumnGap& g, double v) { return g.left < v; });
            result[size_t(column - cuts.begin())].push_back(id);
        }
        return result;
    }

    Span SpanOf(const std::vector<int32_t>& ids) const
    {
        Span span{1e300, -1e300};
        for (int32_t id : ids) {
            span.left = std::min(span.left, items[size_t(id)].box.left);
            span.right = std::max(span.right, items[size_t(id)].box.right);
        }
        return span;
    }

    bool Markers(const std::vector<int32_t>& part) const
    {
        Span span = SpanOf(part);
        return !part.empty() && span.right - span.left < kMinColumnEm * em &&
               std::all_of(part.begin(), part.end(), [&](int32_t id) { return items[size_t(id)].marker; });
    }

    // A narrow column of numbers that count the lines beside them: the
    // step they count by (LineNumberStep), 0 for none.
    int32_t LineNumbers(const std::vector<int32_t>& part) const
    {
        if (!Markers(part))
            return 0;
        std::vector<std::pair<double, int32_t>> numbers;
        for (int32_t id : part)
            numbers.emplace_back(items[size_t(id)].coreTop, items[size_t(id)].number);
        return LineNumberStep(std::move(numbers), em);
    }

    // Whether part k stands right of line numbers in the margin (part
    // k - 1), so that it is a column however short its lines. Numbers
    // well clear of the text do; closer ones (a word processor's default
    // offset is a little over one em) where they also number blank lines
    // or only every fifth line, as no list of contents does.
    bool BesideLineNumbers(const std::vector<std::vector<int32_t>>& parts, const std::vector<ColumnGap>& cuts,
                           size_t k) const
    {
        if (k == 0 || parts[k].empty())
            return false;
        const double gap = cuts[k - 1].right - cuts[k - 1].left;
        if (gap < kNearMarginEm * em)
            return false;
        const int32_t step = LineNumbers(parts[k - 1]);
        if (step == 0 || step > 1 || gap >= kMarginGapEm * em)
            return step > 0;
        std::vector<std::pair<double, double>> rows;
        for (int32_t id : parts[k])
            rows.emplace_back(items[size_t(id)].coreTop, items[size_t(id)].coreBottom);
        return std::any_of(parts[k - 1].begin(), parts[k - 1].end(), [&](int32_t id) {
            const FlowItem& number = items[size_t(id)];
            return std::none_of(rows.begin(), rows.end(), [&](const std::pair<double, double>& row) {
                return row.first < number.coreBottom && row.second > number.coreTop;
            });
        });
    }

    // Numbers right of text, each on a row of that text: the page numbers
    // of a list of contents, read with their entries rather than as a
    // column of their own.
    bool PageNumbersOf(const std::vector<std::vector<int32_t>>& parts, size_t k) const
    {
        if (k == 0 || parts[k].empty() || parts[k - 1].empty() || Markers(parts[k - 1]))
            return false;
        for (int32_t id : parts[k])
            if (items[size_t(id)].number < 0)
                return false;
        // The text's rows by their tops, with the lowest bottom reached so
        // far: whether a row overlaps a number's is one search.
        std::vector<std::pair<double, double>> rows;
        for (int32_t id : parts[k - 1])
            rows.emplace_back(items[size_t(id)].coreTop, items[size_t(id)].coreBottom);
        std::sort(rows.begin(), rows.end());
        for (size_t r = 1; r < rows.size(); ++r)
            rows[r].second = std::max(rows[r].second, rows[r - 1].second);
        for (int32_t id : parts[k]) {
            const FlowItem& number = items[size_t(id)];
            auto above = std::lower_bound(rows.begin(), rows.end(), std::pair{number.coreBottom, -1e300});
            if (above == rows.begin() || std::prev(above)->second <= number.coreTop)
                return false;
        }
        return true;
    }

    // A column of text is wide enough and mostly filled by its lines; a
    // narrow one holds running text (lines of several words), not the
    // single words of labels or cells.
    bool TextColumn(const std::vector<int32_t>& part) const
    {
        if (part.empty())
            return false;
        Span span = SpanOf(part);
        const double width = span.right - span.left;
        if (width < kMinNoteEm * em)
            return false;
        std::vector<double> widths;
        std::vector<int32_t> words;
        widths.reserve(part.size());
        for (int32_t id : part) {
            widths.push_back(items[size_t(id)].box.Width());
            words.push_back(items[size_t(id)].words);
        }
        const size_t middle = widths.size() / 2;
        std::nth_element(widths.begin(), widths.begin() + std::ptrdiff_t(middle), widths.end());
        std::nth_element(words.begin(), words.begin() + std::ptrdiff_t(middle), words.end());
        // A long run of short entries of a few words each, one to a row
        // (an index, a list of symbols), is a column however little of
        // it they fill; two columns side by side are not one.
        if (part.size() >= kMinEntries && width >= kMinColumnEm * em && words[middle] >= 2 &&
            Rows(part).size() * 10 >= part.size() * 9)
            return true;
        if (widths[middle] < 0.5 * width)
            return false;
        return width >= kMinColumnEm * em || (part.size() >= 2 && words[middle] >= 3) ||
               (part.size() >= kMinEntries && Justified(part));
    }

    // Whether two thirds of the part's lines of two words or more reach
    // from its left edge to its right one: text set justified in a narrow
    // column, whose lines hold two words where a wide one's hold ten. A
    // word too long to share its line is set flush left alone, and says
    // nothing of how the lines are set; a quarter of the lines at least
    // hold more. The cells of a table's column differ in width. A boxed
    // note inside the column sets its lines in from the box, ragged: the
    // lines of a frame that holds less than half the part are the note's,
    // not the column's.
    bool Justified(const std::vector<int32_t>& part) const
    {
        constexpr size_t kMinFlush = 4;
        std::map<int32_t, size_t> held;
        for (int32_t id : part)
            if (holder[size_t(id)] >= 0)
                ++held[holder[size_t(id)]];
        std::vector<int32_t> own;
        for (int32_t id : part)
            if (holder[size_t(id)] < 0 || held[holder[size_t(id)]] * 2 >= part.size())
                own.push_back(id);
        const Span column = SpanOf(own);
        size_t set = 0, flush = 0;
        for (int32_t id : own) {
            const FlowItem& item = items[size_t(id)];
            if (item.kind != BlockKind::Paragraph || item.words < 2)
                continue;
            ++set;
            flush += item.box.left <= column.left + 1 && item.box.right >= column.right - 1 ? 1 : 0;
        }
        return flush >= kMinFlush && flush * 3 >= set * 2 && set * 4 >= own.size();
    }

    // The baseline of each row of a part, top to bottom: that of the row's
    // fullest item.
    std::vector<double> RowBaselines(const std::vector<int32_t>& part, std::vector<int32_t>* words = nullptr) const
    {
        std::vector<double> baselines;
        for (const std::vector<int32_t>& row : Rows(part)) {
            int32_t fullest = row.front(), count = 0;
            for (int32_t id : row) {
                count += items[size_t(id)].words;
                if (items[size_t(id)].words > items[size_t(fullest)].words)
                    fullest = id;
            }
            baselines.push_back(items[size_t(fullest)].coreBottom);
            if (words != nullptr)
                words->push_back(count);
        }
        std::sort(baselines.begin(), baselines.end());
        return baselines;
    }

    // How many of the baselines have one of `others` (sorted) within the
    // tolerance of a shared line.
    size_t Aligned(const std::vector<double>& baselines, const std::vector<double>& others) const
    {
        const double tolerance = 0.2 * em + 0.5;
        size_t aligned = 0;
        for (double b : baselines) {
            auto at = std::lower_bound(others.begin(), others.end(), b - tolerance);
            aligned += at != others.end() && *at <= b + tolerance ? 1 : 0;
        }
        return aligned;
    }

    // A long run of entries of a few words a row, set in pieces (a symbol
    // and its meaning, a term and its gloss), beside a column whose lines
    // keep baselines of their own: two columns set apart, each read down.
    // The cells of a table's rows share their baselines across the gap.
    bool EntriesApart(const std::vector<std::vector<int32_t>>& parts, size_t k) const
    {
        const Span span = SpanOf(parts[k]);
        if (parts[k].size() < kMinEntries || span.right - span.left < kMinColumnEm * em)
            return false;
        std::vector<int32_t> words;
        const std::vector<double> baselines = RowBaselines(parts[k], &words);
        const size_t middle = words.size() / 2;
        std::nth_element(words.begin(), words.begin() + std::ptrdiff_t(middle), words.end());
        // Half the rows or more in two pieces or more: items at least one
        // and a half times the rows.
        if (baselines.size() < kMinEntries || words[middle] < 2 || parts[k].size() * 2 < baselines.size() * 3)
            return false;
        bool beside = false;
        for (size_t n = k == 0 ? 1 : k - 1; n <= k + 1 && n < parts.size(); n += 2) {
            if (parts[n].empty())
                continue;
            const std::vector<double> others = RowBaselines(parts[n]);
            if (Aligned(baselines, others) * 2 > baselines.size() || Aligned(others, baselines) * 2 > others.size())
                return false;
            beside = true;
        }
        return beside;
    }

    // The cuts that leave only real columns: a cut beside a part that is
    // none goes (the narrower of its two), until every part is one. Empty
    // when no cut stays.
    std::vector<ColumnGap> Vetted(const std::vector<int32_t>& ids, std::vector<ColumnGap> cuts) const
    {
        std::sort(cuts.begin(), cuts.end(), [](const ColumnGap& a, const ColumnGap& b) { return a.left < b.left; });
        while (!cuts.empty()) {
            std::vector<std::vector<int32_t>> parts = Columns(ids, cuts);
            std::vector<bool> marks(parts.size());
            for (size_t k = 0; k < parts.size(); ++k)
                marks[k] = Markers(parts[k]) && !PageNumbersOf(parts, k);
            // Right of a column of line numbers in the margin any text is
            // a column: a transcript's lines are often short. (Section
            // numbers close before short lines, and page numbers after
            // them, are a contents page's, read with their lines.)
            auto besideMarks = [&](size_t k) { return BesideLineNumbers(parts, cuts, k); };
            size_t bad = parts.size();
            for (size_t k = 0; k < parts.size() && bad == parts.size(); ++k)
                if (!TextColumn(parts[k]) && !marks[k] && !besideMarks(k) && !EntriesApart(parts, k))
                    bad = k;
            if (bad == parts.size())
                return cuts;
            size_t cut = bad == 0 ? 0 : bad - 1;
            if (bad > 0 && bad < cuts.size() &&
                cuts[bad].right - cuts[bad].left < cuts[bad - 1].right - cuts[bad - 1].left)
                cut = bad;
            cuts.erase(cuts.begin() + std::ptrdiff_t(cut));
        }
        return cuts;
    }

    // The part that ends above the tops of all the others and is centred
    // over the region or spans half of it: a page's title over blocks set
    // side by side below it (a name under a seal, another on the right),
    // read before them rather than as the middle one of them. A column's
    // first block sits over its own column only, and a column runs on
    // down beside the others. parts.size() when there is none.
    size_t TitleOf(const std::vector<std::vector<int32_t>>& parts, const Span& region) const
    {
        const double width = region.right - region.left;
        for (size_t c = 0; c < parts.size(); ++c) {
            if (parts[c].empty() || Markers(parts[c]))
                continue;
            double bottom = -1e300, othersTop = 1e300;
            for (int32_t id : parts[c])
                bottom = std::max(bottom, items[size_t(id)].coreBottom);
            size_t others = 0;
            for (size_t o = 0; o < parts.size(); ++o)
                if (o != c)
                    for (int32_t id : parts[o]) {
                        othersTop = std::min(othersTop, items[size_t(id)].coreTop);
                        ++others;
                    }
            if (others == 0 || bottom > othersTop)
                continue;
            const Span span = SpanOf(parts[c]);
            const double centre = (span.left + span.right) / 2;
            if (std::abs(centre - (region.left + region.right) / 2) <= 0.05 * width + em ||
                span.right - span.left >= 0.5 * width)
                return c;
        }
        return parts.size();
    }

    // The lines of the columns read after a column of line numbers that
    // stand over its first number (a transcript's running header above
    // its numbered lines): they number nothing, and are read before the
    // numbers rather than as the top of the text beside them.
    std::vector<int32_t> OverLineNumbers(const std::vector<std::vector<int32_t>>& parts, bool fromRight) const
    {
        auto nth = [&](size_t n) { return fromRight ? parts.size() - 1 - n : n; };
        for (size_t n = 0; n + 1 < parts.size(); ++n) {
            if (LineNumbers(parts[nth(n)]) == 0)
                continue;
            double top = 1e300;
            for (int32_t id : parts[nth(n)])
                top = std::min(top, items[size_t(id)].coreTop);
            std::vector<int32_t> over;
            for (size_t later = n + 1; later < parts.size(); ++later)
                for (int32_t id : parts[nth(later)])
                    if (items[size_t(id)].coreBottom <= top)
                        over.push_back(id);
            return over;
        }
        return {};
    }

    // On a page read from the right, the opening lines of a column read
    // after the first, in type larger than any of the other columns'
    // lines, that all stand above every line of those columns: the page's
    // title, set flush left as a title style made for left-to-right text
    // sets it, over the column read last. It is read before the columns,
    // as a title over them is. Up to three lines; none where there is no
    // such head, or where the large lines run on down beside the others.
    // (Read from the left, a column's large top lines, a middle column's
    // above its neighbours' tops, stay that column's.)
    std::vector<int32_t> HeadOverAll(const std::vector<std::vector<int32_t>>& parts, size_t readFirst) const
    {
        constexpr size_t kMaxHeadLines = 3;
        constexpr double kLargerType = 1.2;
        auto height = [&](int32_t id) { return items[size_t(id)].coreBottom - items[size_t(id)].coreTop; };
        for (size_t c = 0; c < parts.size(); ++c) {
            if (c == readFirst || parts[c].empty() || Markers(parts[c]))
                continue;
            double othersTop = 1e300, othersType = 0;
            for (size_t o = 0; o < parts.size(); ++o)
                if (o != c)
                    for (int32_t id : parts[o]) {
                        othersTop = std::min(othersTop, items[size_t(id)].coreTop);
                        if (items[size_t(id)].kind == BlockKind::Paragraph)
                            othersType = std::max(othersType, height(id));
                    }
            if (othersType <= 0)
                continue;
            std::vector<int32_t> part = parts[c];
            std::sort(part.begin(), part.end(),
                      [&](int32_t a, int32_t b) { return items[size_t(a)].coreTop < items[size_t(b)].coreTop; });
            size_t large = 0;
            while (large < part.size() && items[size_t(part[large])].kind == BlockKind::Paragraph &&
                   height(part[large]) > kLargerType * othersType)
                ++large;
            if (large == 0 || large > kMaxHeadLines || large == part.size() ||
                !std::all_of(part.begin(), part.begin() + std::ptrdiff_t(large),
                             [&](int32_t id) { return items[size_t(id)].coreBottom <= othersTop; }))
                continue;
            part.resize(large);
            return part;
        }
        return {};
    }

    // Columns whose lines are mostly of a script read right to left are
    // read from the right one. Lines count, not letters: Hebrew and Arabic
    // spell words in fewer letters than Latin scripts do. Where such lines
    // are fewer but still a third or more (a page of such a document with
    // its passages in English), the columns are read as they were filled:
    // the column read last is the one whose text ran out, well above the
    // others' ends.
    bool ReadFromRight(const std::vector<std::vector<int32_t>>& parts) const
    {
        size_t rightToLeft = 0, others = 0;
        for (const std::vector<int32_t>& part : parts)
            for (int32_t id : part) {
                // Tables, pictures and lines of figures alone lean neither way.
                const int32_t lean = items[size_t(id)].rightToLeftLean;
                rightToLeft += lean > 0 ? 1 : 0;
                others += lean < 0 ? 1 : 0;
            }
        if (rightToLeft > others)
            return true;
        if (rightToLeft * 2 < others)
            return false;
        std::vector<double> bottoms;
        for (const std::vector<int32_t>& part : parts) {
            if (part.empty() || Markers(part))
                continue;
            double bottom = -1e300;
            for (int32_t id : part)
                bottom = std::max(bottom, items[size_t(id)].coreBottom);
            bottoms.push_back(bottom);
        }
        return bottoms.size() >= 2 && bottoms.front() < bottoms.back() - kShortColumnEm * em;
    }

    // Whether the gaps that run through all of the gap's rows cut them into
    // columns of text only: each of three narrow columns is a column, while
    // two of them taken as one part are none. (A caption's parties, its
    // column of marks and its case number are no such columns.)
    // `kept`: the gap must be one of the cuts (the gutters through the
    // whole region are no reason to cut where the gap is not one).
    bool ColumnsThrough(const std::vector<int32_t>& members, const std::vector<ColumnGap>& gaps, const ColumnGap& gap,
                        bool kept = false) const
    {
        std::vector<ColumnGap> through;
        for (const ColumnGap& other : gaps)
            if (other.firstRow <= gap.firstRow && other.lastRow >= gap.lastRow)
                through.push_back(other);
        through = Vetted(members, std::move(through));
        if (through.empty())
            return false;
        if (kept && std::none_of(through.begin(), through.end(),
                                 [&](const ColumnGap& cut) { return cut.left < gap.right && cut.right > gap.left; }))
            return false;
        for (const std::vector<int32_t>& part : Columns(members, through)) {
            const Span span = SpanOf(part);
            if (!TextColumn(part) || span.right - span.left < kMinColumnEm * em)
                return false;
        }
        return true;
    }

    // The page's top row set in parts from its left edge to its right one
    // (a journal's name left and its volume right, a page number at the
    // outer edge), set apart from the text below by at least a blank line:
    // a running header, read first and left to right, whatever gutter
    // runs up into its gap. The tops of two columns reach both edges too,
    // but the lines below follow them closely.
    bool RunningHeader(const std::vector<std::vector<int32_t>>& rows, const Span& page) const
    {
        const std::vector<int32_t>& top = rows.front();
        if (top.size() < 2 || rows.size() < 3)
            return false;
        for (int32_t id : top)
            if (items[size_t(id)].kind != BlockKind::Paragraph)
                return false;
        // Double-spaced text leaves a blank under every line: the header's
        // must be wider than the one under the next line.
        const double below = RowTop(rows[1]) - RowBottom(top);
        const double next = RowTop(rows[2]) - RowBottom(rows[1]);
        const Span span = SpanOf(top);
        return span.left <= page.left + em && span.right >= page.right - em && below >= kBlankLineEm * em &&
               below >= 1.5 * next;
    }

    // The region's last rows (one or two) when they are a page's footer
    // centred under text set in columns: each short and centred on the
    // region, set apart from the rows above by a blank line, over which a
    // gutter runs. A page number alone is narrow enough to stand in the
    // gutter, or under one column where the columns differ in width, and
    // would be read between the columns or with one of them; it is read
    // after them all. rows.size() when there is none.
    size_t CentredFooter(const std::vector<std::vector<int32_t>>& rows, const Span& region) const
    {
        constexpr size_t kMaxFooterRows = 2;
        constexpr double kShortShare = 0.3;
        const double width = region.right - region.left;
        const double centre = (region.left + region.right) / 2;
        auto centred = [&](const std::vector<int32_t>& row) {
            const Span span = SpanOf(row);
            return std::all_of(row.begin(), row.end(),
                               [&](int32_t id) { return items[size_t(id)].kind == BlockKind::Paragraph; }) &&
                   span.right - span.left <= kShortShare * width &&
                   std::abs((span.left + span.right) / 2 - centre) <= 0.05 * width + em;
        };
        for (size_t foot = rows.size() - 1; foot >= 2 && rows.size() - foot <= kMaxFooterRows; --foot) {
            if (!centred(rows[foot]))
                return rows.size();
            if (RowTop(rows[foot]) - RowBottom(rows[foot - 1]) < kBlankLineEm * em)
                continue;
            std::vector<std::vector<int32_t>> above(rows.begin(), rows.begin() + std::ptrdiff_t(foot));
            const std::vector<ColumnGap> gaps = Gaps(above, SpanOf(Members(rows, 0, foot - 1)));
            const bool underColumns = std::any_of(gaps.begin(), gaps.end(), [&](const ColumnGap& gap) {
                return gap.lastRow + 1 == foot && gap.Rows() >= 2;
            });
            return underColumns ? foot : rows.size();
        }
        return rows.size();
    }

    double RowTop(const std::vector<int32_t>& row) const
    {
        double y = 1e300;
        for (int32_t id : row)
            y = std::min(y, items[size_t(id)].coreTop);
        return y;
    }

    double RowBottom(const std::vector<int32_t>& row) const
    {
        double y = -1e300;
        for (int32_t id : row)
            y = std::max(y, items[size_t(id)].coreBottom);
        return y;
    }

    // Rows of items whose cores overlap in height, top to bottom. A row is
    // never more than twice as tall as its tallest core: the lines of a
    // column set on baselines of its own (under a figure or a caption)
    // would otherwise chain the lines beside them, each overlapping the
    // next, into one row down the page.
    std::vector<std::vector<int32_t>> Rows(std::vector<int32_t> ids) const
    {
        std::sort(ids.begin(), ids.end(), [&](int32_t a, int32_t b) {
            const FlowItem& x = items[size_t(a)];
            const FlowItem& y = items[size_t(b)];
            return x.coreTop < y.coreTop || (x.coreTop == y.coreTop && a < b);
        });
        std::vector<std::vector<int32_t>> rows;
        double top = 0, bottom = -1e300, tallest = 0;
        for (int32_t id : ids) {
            const FlowItem& item = items[size_t(id)];
            const double height = std::max(tallest, item.coreBottom - item.coreTop);
            if (rows.empty() || item.coreTop >= bottom - 0.01 || std::max(bottom, item.coreBottom) - top > 2 * height) {
                rows.emplace_back();
                top = item.coreTop;
                bottom = item.coreBottom;
                tallest = 0;
            }
            rows.back().push_back(id);
            bottom = std::max(bottom, item.coreBottom);
            tallest = std::max(tallest, item.coreBottom - item.coreTop);
        }
        return rows;
    }

    // `join`: the region follows one read the same way in the same column,
    // so that paragraphs run on across them.
    void Leaf(const std::vector<std::vector<int32_t>>& rows, const Span& across, int32_t columnIndex, bool join,
              bool markers)
    {
        OrderedGroup group;
        if (join && !groups.empty() && !groups.back().markers && !markers) {
            group = std::move(groups.back());
            groups.pop_back();
        }
        for (std::vector<int32_t> row : rows) {
            std::sort(row.begin(), row.end(), [&](int32_t a, int32_t b) {
                const Rect& x = items[size_t(a)].box;
                const Rect& y = items[size_t(b)].box;
                return x.left < y.left || (x.left == y.left && a < b);
            });
            group.items.insert(group.items.end(), row.begin(), row.end());
        }
        group.columnIndex = columnIndex;
        group.markers = markers;
        Rect bounds;
        for (int32_t id : group.items)
            bounds = bounds.United(items[size_t(id)].box);
        group.column = {across.left, bounds.top, across.right, bounds.bottom};
        groups.push_back(std::move(group));
    }

    std::vector<ColumnGap> Gaps(const std::vector<std::vector<int32_t>>& rows, const Span& extent) const
    {
        std::vector<GapRow> gapRows;
        gapRows.reserve(rows.size());
        for (const std::vector<int32_t>& row : rows) {
            GapRow r{1e300, -1e300, {}};
            for (int32_t id : row) {
                const Rect& b = items[size_t(id)].box;
                r.top = std::min(r.top, b.top);
                r.bottom = std::max(r.bottom, b.bottom);
                r.boxes.push_back(b);
            }
            gapRows.push_back(std::move(r));
        }
        return CutAtRules(gapRows, FindColumnGaps(gapRows, {extent.left, extent.right, kMinGutterEm * em, 2, 2}));
    }

    // Whether a rule is drawn between two rows (their boxes) across a gap
    // and over the text beside it on both sides, as far as that text
    // reaches: the rule under a running header does, the grid lines of a
    // chart stop short of its axis labels.
    bool RuleAcross(const ColumnGap& gap, const std::vector<Rect>& above, const std::vector<Rect>& below) const
    {
        double top = -1e300, bottom = 1e300, left = 1e300, right = -1e300;
        for (const std::vector<Rect>* row : {&above, &below})
            for (const Rect& b : *row) {
                if (b.right <= gap.left)
                    left = std::min(left, b.left);
                else if (b.left >= gap.right)
                    right = std::max(right, b.right);
            }
        for (const Rect& b : above)
            top = std::max(top, b.bottom);
        for (const Rect& b : below)
            bottom = std::min(bottom, b.top);
        const double slack = 0.5 * em;
        auto rule =
            std::lower_bound(rules.begin(), rules.end(), top - 1, [](const Rect& r, double y) { return r.top < y; });
        for (; rule != rules.end() && rule->top <= bottom + 1; ++rule)
            if (rule->left <= std::min(gap.left, left + slack) && rule->right >= std::max(gap.right, right - slack))
                return true;
        return false;
    }

    // A rule across a gap (the line under a running header, over a page's
    // notes) ends it: the text above the rule and the text below it are
    // set apart, whatever whitespace runs on through both. The pieces that
    // still run through two rows with text on both sides stay gaps.
    std::vector<ColumnGap> CutAtRules(const std::vector<GapRow>& rows, std::vector<ColumnGap> gaps) const
    {
        if (rules.empty())
            return gaps;
        std::vector<ColumnGap> cut;
        for (const ColumnGap& gap : gaps) {
            size_t first = gap.firstRow;
            for (size_t r = gap.firstRow; r <= gap.lastRow; ++r) {
                if (r < gap.lastRow && !RuleAcross(gap, rows[r].boxes, rows[r + 1].boxes))
                    continue;
                if (first == gap.firstRow && r == gap.lastRow) {
                    cut.push_back(gap);
                    break;
                }
                ColumnGap piece = gap;
                piece.firstRow = first;
                piece.lastRow = r;
                piece.top = rows[first].top;
                piece.bottom = rows[r].bottom;
                piece.rowsLeft = piece.rowsRight = 0;
                for (size_t k = first; k <= r; ++k) {
                    const std::vector<Rect>& boxes = rows[k].boxes;
                    piece.rowsLeft +=
                        std::any_of(boxes.begin(), boxes.end(), [&](const Rect& b) { return b.right <= gap.left; });
                    piece.rowsRight +=
                        std::any_of(boxes.begin(), boxes.end(), [&](const Rect& b) { return b.left >= gap.right; });
                }
                if (piece.Rows() >= 2 && piece.rowsLeft >= 2 && piece.rowsRight >= 2)
                    cut.push_back(piece);
                first = r + 1;
            }
        }
        return cut;
    }

    // A gap runs on up through the rows above it that leave its place
    // open, up to the highest with text on both sides: a heading beside the
    // top of the next column reads with the column it heads, not across.
    // (A short line on one side alone, the end of a paragraph over both
    // columns, stays with the rows above.)
    void ExtendUp(const std::vector<std::vector<int32_t>>& rows, ColumnGap& gap) const
    {
        size_t top = gap.firstRow;
        for (size_t r = gap.firstRow; r > 0; --r) {
            bool left = false, right = false, across = false;
            for (int32_t id : rows[r - 1]) {
                const Rect& b = items[size_t(id)].box;
                across = across || (b.right > gap.left && b.left < gap.right);
                left = left || b.right <= gap.left;
                right = right || b.left >= gap.right;
            }
            if (across || (!rules.empty() && RuleAcross(gap, Boxes(rows[r - 1]), Boxes(rows[r]))))
                break;
            if (left && right)
                top = r - 1;
        }
        gap.firstRow = top;
    }

    // The lines at the foot of a gap that a blank line sets apart from the
    // rows above, on one side only, that run on closely into a row across
    // the gap (a page's notes, whose first line is short; a heading over
    // text set across the page): they open the text below, not a column.
    void EndAboveBlank(const std::vector<std::vector<int32_t>>& rows, ColumnGap& gap) const
    {
        if (gap.lastRow + 1 >= rows.size())
            return;
        auto top = [&](size_t r) { return RowTop(rows[r]); };
        auto bottom = [&](size_t r) { return RowBottom(rows[r]); };
        constexpr size_t kMaxLines = 3;
        for (size_t r = gap.lastRow; r > gap.firstRow + 1 && gap.lastRow - r < kMaxLines; --r) {
            bool left = false, right = false;
            for (int32_t id : rows[r]) {
                left = left || items[size_t(id)].box.right <= gap.left;
                right = right || items[size_t(id)].box.left >= gap.right;
            }
            if ((left && right) || top(r + 1) - bottom(r) >= kBlankLineEm * em)
                return;
            if (top(r) - bottom(r - 1) >= kBlankLineEm * em) {
                gap.lastRow = r - 1;
                return;
            }
        }
    }

    // The notes at the foot of a region, under the columns (a page's
    // footnotes and its number): up to six rows at its foot, on one side of
    // a gap only, set apart from the rows above by a blank line, each in
    // type smaller than the page's or a number alone. A column's text runs
    // on in its own size; notes short enough to leave the gutters open
    // would otherwise be read as the foot of the first column.
    void EndAboveNotes(const std::vector<std::vector<int32_t>>& rows, ColumnGap& gap) const
    {
        constexpr size_t kMaxNoteRows = 6;
        const size_t last = rows.size() - 1;
        if (gap.lastRow != last || gap.firstRow >= last)
            return;
        auto note = [&](size_t r) {
            bool left = false, right = false;
            for (int32_t id : rows[r]) {
                const FlowItem& item = items[size_t(id)];
                if (item.kind != BlockKind::Paragraph ||
                    (item.number < 0 && item.coreBottom - item.coreTop > 0.7 * kNoteSizeShare * em))
                    return false;
                left = left || item.box.right <= gap.left;
                right = right || item.box.left >= gap.right;
            }
            return left != right;
        };
        bool small = false;
        for (size_t r = last; r > gap.firstRow && last - r < kMaxNoteRows && note(r); --r) {
            for (int32_t id : rows[r])
                small = small || items[size_t(id)].number < 0;
            if (small && RowTop(rows[r]) - RowBottom(rows[r - 1]) >= kBlankLineEm * em) {
                gap.lastRow = r - 1;
                gap.bottom = -1e300;
                for (int32_t id : rows[r - 1])
                    gap.bottom = std::max(gap.bottom, items[size_t(id)].box.bottom);
                return;
            }
        }
    }

    std::vector<Rect> Boxes(const std::vector<int32_t>& row) const
    {
        std::vector<Rect> boxes;
        for (int32_t id : row)
            boxes.push_back(items[size_t(id)].box);
        return boxes;
    }

    static std::vector<int32_t> Members(const std::vector<std::vector<int32_t>>& rows, size_t first, size_t last)
    {
        std::vector<int32_t> members;
        for (size_t r = first; r <= last; ++r)
            members.insert(members.end(), rows[r].begin(), rows[r].end());
        return members;
    }

    static double Area(const Rect& r) { return std::max(0.0, r.Width()) * std::max(0.0, r.Height()); }

    static bool Holds(const Rect& frame, const Rect& box)
    {
        const Rect grown{frame.left - 1, frame.top - 1, frame.right + 1, frame.bottom + 1};
        return grown.Contains({box.CentreX(), box.CentreY()}) &&
               grown.OverlapX(box) * grown.OverlapY(box) >= 0.9 * Area(box);
    }

    // Each item's innermost frame, -1 for none.
    void FindHolders(const std::vector<Rect>& frames)
    {
        holder.assign(items.size(), -1);
        for (size_t i = 0; i < items.size(); ++i)
            for (size_t f = 0; f < frames.size(); ++f)
                if (Holds(frames[f], items[i].box) &&
                    (holder[i] < 0 || Area(frames[f]) < Area(frames[size_t(holder[i])])))
                    holder[i] = int32_t(f);
    }

    // The frames that hold items, each item in the innermost frame that
    // holds most of it (a table found in a box may take the rule above it
    // for its top); a frame around other such frames (a border round the
    // page) holds none. Empty unless two frames holding lines stand side
    // by side and the frames hold half the page's lines or more (a page
    // of boxes; a boxed note in a column beside a boxed sidebar is read
    // with the flow): then each frame is a unit of the reading, and so is
    // each item outside them.
    void MakeUnits(const std::vector<Rect>& frames)
    {
        std::vector<Unit> framed(frames.size());
        for (size_t i = 0; i < items.size(); ++i)
            if (holder[i] >= 0)
                framed[size_t(holder[i])].members.push_back(int32_t(i));
        std::vector<size_t> holding;
        for (size_t f = 0; f < frames.size(); ++f)
            if (!framed[f].members.empty())
                holding.push_back(f);
        std::vector<bool> outer(frames.size(), false);
        for (size_t f : holding)
            for (size_t g : holding)
                outer[f] = outer[f] || (g != f && Holds(frames[f], frames[g]) && Area(frames[g]) < Area(frames[f]));
        // A table found in a box of results holds two rows at least.
        auto linesOf = [&](int32_t id) -> size_t {
            const BlockKind kind = items[size_t(id)].kind;
            return kind == BlockKind::Paragraph ? 1 : kind == BlockKind::Table ? 2 : 0;
        };
        auto lines = [&](size_t f) {
            size_t held = 0;
            for (int32_t id : framed[f].members)
                held += linesOf(id);
            return held;
        };
        bool besideAnother = false;
        for (size_t a = 0; a < holding.size() && !besideAnother; ++a)
            for (size_t b = a + 1; b < holding.size() && !besideAnother; ++b) {
                const Rect& x = frames[holding[a]];
                const Rect& y = frames[holding[b]];
                besideAnother = !outer[holding[a]] && !outer[holding[b]] && lines(holding[a]) >= 2 &&
                                lines(holding[b]) >= 2 && x.OverlapY(y) > 0 && x.OverlapX(y) <= 0;
            }
        size_t framedLines = 0, allLines = 0;
        for (size_t f : holding)
            framedLines += outer[f] ? 0 : lines(f);
        for (size_t i = 0; i < items.size(); ++i)
            allLines += linesOf(int32_t(i));
        if (!besideAnother || framedLines * 2 < allLines)
            return;
        for (size_t i = 0; i < items.size(); ++i)
            if (holder[i] < 0 || outer[size_t(holder[i])])
                units.push_back({items[i].box, {int32_t(i)}, false});
        for (size_t f : holding)
            if (!outer[f]) {
                framed[f].box = frames[f];
                framed[f].frame = true;
                units.push_back(std::move(framed[f]));
            }
    }

    std::vector<int32_t> MembersOf(const std::vector<size_t>& ids) const
    {
        std::vector<int32_t> members;
        for (size_t u : ids)
            members.insert(members.end(), units[u].members.begin(), units[u].members.end());
        return members;
    }

    bool HasFrame(const std::vector<size_t>& ids) const
    {
        return std::any_of(ids.begin(), ids.end(), [&](size_t u) { return units[u].frame; });
    }

    // Whether the units stand in one row: each beside all the others.
    bool OneRow(const std::vector<size_t>& ids) const
    {
        double top = -1e300, bottom = 1e300;
        for (size_t u : ids) {
            top = std::max(top, units[u].box.top);
            bottom = std::min(bottom, units[u].box.bottom);
        }
        return top < bottom;
    }

    // The units' boxes, the span they cover and the whitespace down them.
    struct Spread {
        std::vector<Rect> boxes;
        Span span{1e300, -1e300};
        std::vector<ColumnGap> gaps;
    };

    Spread SpreadOf(const std::vector<size_t>& ids) const
    {
        Spread spread;
        for (size_t u : ids) {
            spread.boxes.push_back(units[u].box);
            spread.span.left = std::min(spread.span.left, units[u].box.left);
            spread.span.right = std::max(spread.span.right, units[u].box.right);
        }
        spread.gaps = OpenIntervals(spread.boxes, spread.span.left, spread.span.right, kMinGutterEm * em);
        return spread;
    }

    // Whether the band runs on down one of the columns of frames stacked
    // in the band above: it stands inside one of that band's columns,
    // under it within a few lines (a table that took in the boxes at a
    // column's foot, unframed, under the other columns' ends). A block
    // far below (the page's footer) or across the columns is none.
    bool RunsOnDown(const std::vector<size_t>& above, const std::vector<size_t>& band) const
    {
        const Spread spread = SpreadOf(above);
        const Span& span = spread.span;
        Rect box;
        for (size_t u : band)
            box = box.United(units[u].box);
        if (spread.gaps.empty() || box.left < span.left - em || box.right > span.right + em ||
            std::any_of(spread.gaps.begin(), spread.gaps.end(),
                        [&](const ColumnGap& g) { return box.left < g.right && box.right > g.left; }))
            return false;
        double foot = -1e300;
        for (const Rect& b : spread.boxes)
            if (b.OverlapX(box) > 0)
                foot = std::max(foot, b.bottom);
        return box.top - foot <= kRunsOnEm * em;
    }

    // The units in bands that whitespace across the whole region sets
    // apart, top to bottom. Such whitespace between frames stacked in
    // columns is where their ends happen to meet, no row of frames: bands
    // of frames that do not stand in one row stay together, and so do
    // bands of items outside the frames (read as the flow is read), and a
    // band that runs on down one of the columns of frames above it.
    std::vector<std::vector<size_t>> Bands(std::vector<size_t> ids) const
    {
        std::sort(ids.begin(), ids.end(), [&](size_t a, size_t b) {
            return units[a].box.top < units[b].box.top || (units[a].box.top == units[b].box.top && a < b);
        });
        std::vector<std::vector<size_t>> bands;
        double bottom = -1e300;
        for (size_t u : ids) {
            if (bands.empty() || units[u].box.top >= bottom)
                bands.emplace_back();
            bands.back().push_back(u);
            bottom = std::max(bottom, units[u].box.bottom);
        }
        // A row of frames whose tops meet (the columns' first boxes) with
        // two bands stacked down one of its columns under it: the other
        // columns ran out, and the boxes under it run on down its column.
        // A grid's rows span the columns again.
        auto stacksDown = [&](const std::vector<size_t>& row, size_t k) {
            if (k + 1 >= bands.size() || !RunsOnDown(row, bands[k]))
                return false;
            std::vector<size_t> both = row;
            both.insert(both.end(), bands[k].begin(), bands[k].end());
            return RunsOnDown(both, bands[k + 1]);
        };
        std::vector<std::vector<size_t>> merged;
        for (size_t k = 0; k < bands.size(); ++k) {
            std::vector<size_t>& band = bands[k];
            if (!merged.empty()) {
                std::vector<size_t>& last = merged.back();
                const bool framesBoth = HasFrame(last) && HasFrame(band);
                if ((!HasFrame(last) && !HasFrame(band)) || (framesBoth && (!OneRow(last) || !OneRow(band))) ||
                    (HasFrame(last) && (OneRow(last) ? stacksDown(last, k) : RunsOnDown(last, band)))) {
                    last.insert(last.end(), band.begin(), band.end());
                    continue;
                }
            }
            merged.push_back(std::move(band));
        }
        // Boxes stacked in columns meet at their ends now and then (boxes
        // of one height at the columns' tops), where a grid's rows always
        // do: where any band of frames is staggered, the bands of frames
        // next to it are the columns' too.
        if (std::none_of(merged.begin(), merged.end(),
                         [&](const std::vector<size_t>& band) { return HasFrame(band) && !OneRow(band); }))
            return merged;
        std::vector<std::vector<size_t>> stacked;
        for (std::vector<size_t>& band : merged) {
            if (!stacked.empty() && HasFrame(stacked.back()) && HasFrame(band))
                stacked.back().insert(stacked.back().end(), band.begin(), band.end());
            else
                stacked.push_back(std::move(band));
        }
        return stacked;
    }

    // The units in columns that whitespace down the whole region sets
    // apart, left to right.
    std::vector<std::vector<size_t>> UnitColumns(const std::vector<size_t>& ids) const
    {
        const std::vector<ColumnGap> gaps = SpreadOf(ids).gaps;
        std::vector<std::vector<size_t>> parts(gaps.size() + 1);
        for (size_t u : ids) {
            const double x = units[u].box.CentreX();
            auto column =
                std::lower_bound(gaps.begin(), gaps.end(), x, [](const ColumnGap& g, double v) { return g.left < v; });
            parts[size_t(column - gaps.begin())].push_back(u);
        }
        return parts;
    }

    // Units read by the whitespace between them, each frame whole: bands
    // top to bottom (rows of frames row by row), else columns (frames
    // stacked in columns column by column). What cannot be cut so, and
    // what holds no frame, is read as the flow is.
    void ReadUnits(const std::vector<size_t>& ids, const Span& across, int32_t columnIndex, bool page)
    {
        const int depth = page ? 0 : 1;
        if (!HasFrame(ids)) {
            Order(MembersOf(ids), across, depth, columnIndex, false);
            return;
        }
        if (ids.size() == 1) {
            const Rect& box = units[ids.front()].box;
            Order(units[ids.front()].members, {box.left, box.right}, 1, columnIndex, false);
            return;
        }
        const std::vector<std::vector<size_t>> bands = Bands(ids);
        if (bands.size() > 1) {
            for (const std::vector<size_t>& band : bands)
                ReadUnits(band, across, columnIndex, page);
            return;
        }
        const std::vector<std::vector<size_t>> parts = UnitColumns(ids);
        if (parts.size() < 2) {
            Order(MembersOf(ids), across, depth, columnIndex, false);
            return;
        }
        std::vector<std::vector<int32_t>> itemParts;
        std::vector<Rect> found;
        for (const std::vector<size_t>& part : parts) {
            itemParts.push_back(MembersOf(part));
            Rect box;
            for (size_t u : part)
                box = box.United(units[u].box);
            found.push_back(box);
        }
        const bool fromRight = ReadFromRight(itemParts);
        for (size_t n = 0; n < parts.size(); ++n) {
            const size_t c = fromRight ? parts.size() - 1 - n : n;
            ReadUnits(parts[c], {found[c].left, found[c].right}, int32_t(n), false);
        }
        if (page && found.size() > columns.size())
            columns = std::move(found);
    }

    // Whether the region ended as one group read top to bottom.
    bool Order(const std::vector<int32_t>& ids, const Span& across, int depth, int32_t columnIndex, bool join,
               bool markers = false, int pieces = 0)
    {
        if (ids.empty())
            return join;
        std::vector<std::vector<int32_t>> rows = Rows(ids);
        // Numbers below the text they count (the blank lines of a page),
        // read as one piece, are a column of numbers too.
        const bool allMarks =
            markers || std::all_of(ids.begin(), ids.end(), [&](int32_t id) { return items[size_t(id)].marker; });
        if (markers || depth >= kMaxDepth || pieces >= kMaxPieces || rows.size() < 2) {
            Leaf(rows, across, columnIndex, join, allMarks);
            return !allMarks;
        }
        const size_t last = rows.size() - 1;
        if (depth == 0 && pieces == 0 && RunningHeader(rows, SpanOf(ids))) {
            Leaf({rows.front()}, across, columnIndex, false, false);
            return Order(Members(rows, 1, last), across, depth, columnIndex, false, false, pieces + 1);
        }
        if (const size_t foot = CentredFooter(rows, SpanOf(ids)); foot < rows.size()) {
            const bool leaf = Order(Members(rows, 0, foot - 1), across, depth, columnIndex, join, false, pieces + 1);
            const std::vector<std::vector<int32_t>> footer(rows.begin() + std::ptrdiff_t(foot), rows.end());
            Leaf(footer, across, columnIndex, leaf, false);
            return true;
        }
        std::vector<ColumnGap> gaps = Gaps(rows, SpanOf(ids));
        for (ColumnGap& gap : gaps)
            EndAboveNotes(rows, gap);
        std::vector<ColumnGap> spanning, partial;
        for (const ColumnGap& gap : gaps)
            (gap.firstRow == 0 && gap.lastRow == last ? spanning : partial).push_back(gap);
        std::vector<ColumnGap> cuts = Vetted(ids, spanning);
        if (!cuts.empty()) {
            std::vector<std::vector<int32_t>> parts = Columns(ids, cuts);
            const size_t title = TitleOf(parts, SpanOf(ids));
            const bool fromRight = ReadFromRight(parts);
            std::vector<int32_t> head = title < parts.size() ? parts[title] : OverLineNumbers(parts, fromRight);
            if (head.empty() && fromRight)
                head = HeadOverAll(parts, parts.size() - 1);
            if (!head.empty()) {
                std::vector<int32_t> sorted = head;
                std::sort(sorted.begin(), sorted.end());
                std::vector<int32_t> rest;
                for (int32_t id : ids)
                    if (!std::binary_search(sorted.begin(), sorted.end(), id))
                        rest.push_back(id);
                bool leaf = Order(head, across, depth, columnIndex, join, false, pieces + 1);
                return Order(rest, across, depth, columnIndex, leaf, false, pieces + 1);
            }
            std::vector<Rect> found;
            size_t fullest = 0;
            for (const std::vector<int32_t>& part : parts)
                fullest = std::max(fullest, part.size());
            for (size_t n = 0; n < parts.size(); ++n) {
                const size_t c = fromRight ? parts.size() - 1 - n : n;
                bool marks = Markers(parts[c]);
                // A sidebar beside part of a column is a block, not one of
                // the columns the page is set in.
                if (!marks && parts[c].size() * 2 >= fullest) {
                    Rect box;
                    for (int32_t id : parts[c])
                        box = box.United(items[size_t(id)].box);
                    found.push_back(box);
                }
                Order(parts[c], SpanOf(parts[c]), depth + 1, int32_t(n), false, marks, pieces);
            }
            if (fromRight)
                std::reverse(found.begin(), found.end());
            if (depth == 0 && found.size() > columns.size())
                columns = std::move(found);
            return false;
        }
        // The longest gap that makes real columns where it runs.
        std::stable_sort(partial.begin(), partial.end(),
                         [](const ColumnGap& a, const ColumnGap& b) { return a.Rows() > b.Rows(); });
        for (ColumnGap& gap : partial) {
            ExtendUp(rows, gap);
            EndAboveBlank(rows, gap);
        }
        // The gaps through all the rows, that made no columns there alone
        // (a title over some of the columns leaves the outer gutters
        // open), may with a gap below the title.
        std::vector<ColumnGap> through = partial;
        through.insert(through.end(), spanning.begin(), spanning.end());
        for (const ColumnGap& gap : partial) {
            const std::vector<int32_t> members = Members(rows, gap.firstRow, gap.lastRow);
            if (Vetted(members, {gap}).empty() && !ColumnsThrough(members, partial, gap) &&
                !ColumnsThrough(members, through, gap, true))
                continue;
            bool leaf = join;
            if (gap.firstRow > 0)
                leaf = Order(Members(rows, 0, gap.firstRow - 1), across, depth, columnIndex, leaf, false, pieces + 1);
            leaf = Order(Members(rows, gap.firstRow, gap.lastRow), across, depth, columnIndex, leaf, false, pieces + 1);
            if (gap.lastRow < last)
                leaf = Order(Members(rows, gap.lastRow + 1, last), across, depth, columnIndex, leaf, false, pieces + 1);
            return leaf;
        }
        Leaf(rows, across, columnIndex, join, allMarks);
        return !allMarks;
    }
};

} // namespace

ReadingOrder OrderFlow(const std::vector<FlowItem>& items, const Rect& textArea, double emSize, std::vector<Rect> rules,
                       const std::vector<Rect>& frames)
{
    std::sort(rules.begin(), rules.end(), [](const Rect& a, const Rect& b) { return a.top < b.top; });
    Orderer orderer{items, std::max(1.0, emSize), std::move(rules), {}, {}, {}, {}};
    orderer.FindHolders(frames);
    std::vector<int32_t> ids(items.size());
    for (size_t i = 0; i < items.size(); ++i)
        ids[i] = int32_t(i);
    if (!frames.empty())
        orderer.MakeUnits(frames);
    if (orderer.units.empty()) {
        orderer.Order(ids, {textArea.left, textArea.right}, 0, 0, false);
    } else {
        std::vector<size_t> all(orderer.units.size());
        for (size_t u = 0; u < all.size(); ++u)
            all[u] = u;
        orderer.ReadUnits(all, {textArea.left, textArea.right}, 0, true);
    }
    ReadingOrder order;
    order.groups = std::move(orderer.groups);
    order.columns = std::move(orderer.columns);
    if (order.columns.empty() && !items.empty())
        order.columns.push_back(textArea);
    return order;
}

} // namespace reflowcore::page_parts
