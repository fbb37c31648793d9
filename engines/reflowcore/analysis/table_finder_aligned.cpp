// Tables without a grid of rules: text whose pieces stay in columns, with
// gaps that no line crosses, either between a rule above and a rule below
// or over a run of lines.
#include "engines/reflowcore/analysis/column_gaps.h"
#include "engines/reflowcore/analysis/table_finder_internal.h"

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <tuple>

namespace reflowcore::tables {

namespace {

// The runs [start, end) of bins 0 to `bins` - 1 for which `open(b)` holds;
// `open` is called once per bin, in order, so it may keep running sums.
template <typename Open>
std::vector<std::pair<size_t, size_t>> OpenRuns(size_t bins, Open open)
{
    std::vector<std::pair<size_t, size_t>> runs;
    bool inRun = false;
    for (size_t b = 0; b <= bins; ++b) {
        bool now = b < bins && open(b);
        if (now && !inRun)
            runs.push_back({b, b});
        else if (!now && inRun)
            runs.back().second = b;
        inRun = now;
    }
    return runs;
}

// A piece of a line between gaps wider than a word space.
struct Fragment {
    double left = 0;
    double right = 0;
    int32_t words = 0;
    int64_t number = -1;      // the value of a piece that is one whole number
    bool leader = false;      // a run of dots (a contents line's leader)
    bool lettered = false;    // holds a word of three letters or more
    bool numeric = false;     // starts with a figure: a quantity, not a label
    bool lower = false;       // starts with a small letter: words that run on
    bool opened = false;      // starts with a bracket, and
    bool closed = false;      // ends with one: a unit under a head ("(1,000)")
    bool locator = false;     // ends in page numbers after a comma: an index's entry ("Metrik, 6, 10")
    bool threeDigits = false; // one word of three digits: the last group of a number spaced in thousands
    // The words of a piece of two or more, each as the piece it would
    // start (its `locator` as it would end one): columns set closer than
    // the gap between pieces part it again at the space between two of
    // them.
    std::vector<Fragment> parts;
};

// The piece of words [from, to) of `words` (see Fragment::parts).
Fragment JoinWords(const std::vector<Fragment>& words, size_t from, size_t to)
{
    Fragment joined = words[from];
    joined.locator = false;
    for (size_t k = from + 1; k < to; ++k) {
        const Fragment& word = words[k];
        joined.right = std::max(joined.right, word.right);
        joined.words += word.words;
        joined.number = -1;
        joined.leader = joined.leader || word.leader;
        joined.lettered = joined.lettered || word.lettered;
        joined.closed = word.closed;
        joined.locator = word.locator;
    }
    joined.threeDigits = joined.threeDigits && to - from == 1;
    if (to - from >= 2)
        joined.parts.assign(words.begin() + std::ptrdiff_t(from), words.begin() + std::ptrdiff_t(to));
    return joined;
}

// Visits the words of a piece: its parts, or the piece itself when it is
// one word.
template <typename Visit>
void ForEachWord(const Fragment& f, Visit visit)
{
    if (f.parts.empty())
        visit(f);
    for (const Fragment& w : f.parts)
        visit(w);
}

bool Numeric(const std::wstring& text)
{
    size_t at = text.find_first_not_of(L"-+\x2013\x2212($\x20AC\x00A3.");
    return at != std::wstring::npos && text[at] >= L'0' && text[at] <= L'9';
}

// Three letters or digits: a word or a number, where a formula's matrix
// holds symbols, single letters and single digits.
bool Lettered(const std::wstring& text)
{
    int32_t letters = 0;
    for (wchar_t c : text)
        if ((c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') ||
            (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) || (c >= 0x370 && c <= 0x52F) || c >= 0x3040)
            ++letters;
    return letters >= 3;
}

int64_t WholeNumber(const std::wstring& text)
{
    if (text.empty() || text.size() > 9)
        return -1;
    int64_t value = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9')
            return -1;
        value = value * 10 + (c - L'0');
    }
    return value;
}

// A page number or a range of pages ("86", "91-94").
bool PageLocator(const std::wstring& text)
{
    if (text.empty() || text.size() > 12 || text.front() < L'0' || text.front() > L'9')
        return false;
    return text.find_first_not_of(L"0123456789-\x2013") == std::wstring::npos;
}

bool Leader(const std::wstring& text)
{
    return text.size() >= 4 &&
           std::all_of(text.begin(), text.end(), [](wchar_t c) { return c == L' ' || IsLeaderMark(c); });
}

// A word that a run of dots ends ("States......", or dots alone): a
// label's leader set on to the figure it leads to, which then starts a
// piece of its own however close it stands.
bool EndsInLeader(const std::wstring& text)
{
    const size_t at = text.find_last_not_of(kLeaderMarks);
    return text.size() - (at == std::wstring::npos ? 0 : at + 1) >= 4;
}

// The lines of the page that share a baseline, as one row of fragments.
struct Row {
    Rect box;
    double size = 0; // the text size
    bool bold = true;
    std::vector<Fragment> fragments;
    // The centres of its words where they are the figures of a scale (see
    // ScaleTicks), else none.
    std::vector<double> ticks;
};

// A plain number ("40", "2.5", "0,5", "1,000", "-20", "60%").
bool PlainNumber(std::wstring text, double& value)
{
    if (!text.empty() && text.back() == L'%')
        text.pop_back();
    const size_t comma = text.find(L',');
    if (comma != std::wstring::npos)
        text.erase(comma, text.size() - comma == 4 && text.find(L'.') == std::wstring::npos ? 1 : 0);
    std::replace(text.begin(), text.end(), L',', L'.');
    const size_t from = !text.empty() && (text[0] == L'-' || text[0] == L'\x2212') ? 1 : 0;
    if (text.size() == from || text.size() > 12 || std::count(text.begin(), text.end(), L'.') > 1 ||
        text[from] == L'.' || text.back() == L'.' ||
        !std::all_of(text.begin() + std::ptrdiff_t(from), text.end(),
                     [](wchar_t c) { return (c >= L'0' && c <= L'9') || c == L'.'; }))
        return false;
    // Read here, not by the C library, whose decimal mark is the locale's.
    value = 0;
    double scale = 0;
    for (size_t k = from; k < text.size(); ++k) {
        if (text[k] == L'.') {
            scale = 1;
            continue;
        }
        value = value * 10 + double(text[k] - L'0');
        scale *= 10;
    }
    value = (from > 0 ? -value : value) / std::max(1.0, scale);
    return true;
}

// The figures of a chart's scale ("0 10 20 ... 100"): five or more numbers
// alone on a line that rise or fall in even steps, set at even distances.
// Their centres, or nothing.
std::vector<double> ScaleTicks(const PageContent& page, const std::vector<int32_t>& words)
{
    constexpr size_t kMinTicks = 5;
    std::vector<double> ticks, values;
    if (words.size() < kMinTicks)
        return ticks;
    for (int32_t w : words) {
        double value = 0;
        if (!PlainNumber(page.words[size_t(w)].text, value))
            return {};
        values.push_back(value);
        ticks.push_back(page.words[size_t(w)].box.CentreX());
    }
    const double step = values[1] - values[0], distance = ticks[1] - ticks[0];
    if (step == 0 || !(distance > 0))
        return {};
    for (size_t k = 2; k < values.size(); ++k)
        if (std::abs(values[k] - values[k - 1] - step) > 1e-6 * std::abs(step) ||
            std::abs(ticks[k] - ticks[k - 1] - distance) > 0.15 * distance)
            return {};
    return ticks;
}

// Rules of one extent considered as the frame of one table, and how many
// rules below a rule are looked at for them.
constexpr size_t kMaxFrameRules = 16;
constexpr size_t kMaxFrameScan = 256;

double SizeOf(const SourceWord& word)
{
    return word.fontSize > 0 ? word.fontSize : word.box.Height();
}

bool InAny(const std::vector<Rect>& boxes, double x, double y)
{
    for (const Rect& box : boxes)
        if (box.Contains({x, y}))
            return true;
    return false;
}

std::vector<Row> BuildRows(const PageContent& page, const std::vector<TextLine>& lines, const std::vector<Rect>& taken)
{
    struct Line {
        double baseline;
        Rect box;
        size_t index;
    };
    std::vector<Line> order;
    order.reserve(lines.size());
    for (size_t i = 0; i < lines.size(); ++i)
        if (!lines[i].words.empty() && !lines[i].box.Empty() && Finite(lines[i].box) && Finite(lines[i].baseline))
            order.push_back({lines[i].baseline, lines[i].box, i});
    std::sort(order.begin(), order.end(), [](const Line& a, const Line& b) {
        return a.baseline != b.baseline ? a.baseline < b.baseline : a.box.left < b.box.left;
    });
    std::vector<Row> rows;
    std::vector<int32_t> words;
    size_t at = 0;
    while (at < order.size()) {
        size_t end = at + 1;
        double height = order[at].box.Height();
        Rect box = order[at].box;
        // Lines on one baseline, and raised or lowered text beside them
        // (superscripts), are one row.
        while (end < order.size() &&
               (order[end].baseline - order[at].baseline <= std::max(2.0, 0.3 * height) ||
                box.OverlapY(order[end].box) >= 0.6 * std::min(box.Height(), order[end].box.Height()))) {
            box = box.United(order[end].box);
            ++end;
        }
        words.clear();
        for (size_t k = at; k < end; ++k)
            for (int32_t w : lines[order[k].index].words) {
                if (w < 0 || size_t(w) >= page.words.size())
                    continue;
                const SourceWord& word = page.words[size_t(w)];
                if (word.rotation != 0 || !Finite(word.box) || InAny(taken, word.box.CentreX(), word.box.CentreY()))
                    continue;
                words.push_back(w);
            }
        at = end;
        if (words.empty())
            continue;
        std::sort(words.begin(), words.end(), [&](int32_t a, int32_t b) {
            return page.words[size_t(a)].box.left < page.words[size_t(b)].box.left;
        });
        Row row;
        row.ticks = ScaleTicks(page, words);
        std::vector<double> sizes;
        for (int32_t w : words)
            sizes.push_back(SizeOf(page.words[size_t(w)]));
        std::nth_element(sizes.begin(), sizes.begin() + sizes.size() / 2, sizes.end());
        row.size = sizes[sizes.size() / 2];
        double split = std::max(3.0, 0.9 * row.size);
        bool afterComma = false, afterLeader = false;
        std::vector<Fragment> pieceWords;
        double pieceRight = 0;
        auto closePiece = [&] {
            if (!pieceWords.empty())
                row.fragments.push_back(JoinWords(pieceWords, 0, pieceWords.size()));
            pieceWords.clear();
        };
        for (int32_t w : words) {
            const SourceWord& word = page.words[size_t(w)];
            row.box = row.box.United(word.box);
            row.bold = row.bold && IsBold(word);
            const bool leader = EndsInLeader(word.text);
            bool first = pieceWords.empty() || word.box.left - pieceRight > split || (afterLeader && !leader);
            afterLeader = leader;
            if (first)
                closePiece();
            Fragment piece;
            piece.left = word.box.left;
            piece.right = word.box.right;
            piece.words = 1;
            piece.number = WholeNumber(word.text);
            piece.numeric = Numeric(word.text);
            piece.lower = !word.text.empty() && std::iswlower(word.text[0]);
            piece.threeDigits = word.text.size() == 3 && std::all_of(word.text.begin(), word.text.end(),
                                                                     [](wchar_t c) { return c >= L'0' && c <= L'9'; });
            // The dots fill the space up to the figures: the label ends
            // where they start, so that the gap before the figures shows
            // however long the dots run on each row.
            if (leader) {
                const size_t kept = word.text.find_last_not_of(kLeaderMarks);
                if (kept != std::wstring::npos)
                    piece.right = word.box.left + word.box.Width() * double(kept + 1) / double(word.text.size());
                else if (!first)
                    piece.right = piece.left;
            }
            piece.leader = Leader(word.text) || leader;
            piece.lettered = Lettered(word.text);
            piece.opened = !word.text.empty() && (word.text.front() == L'(' || word.text.front() == L'[');
            piece.closed = !word.text.empty() && (word.text.back() == L')' || word.text.back() == L']');
            piece.locator = afterComma && PageLocator(word.text);
            afterComma = !word.text.empty() && word.text.back() == L',';
            pieceRight = first ? piece.right : std::max(pieceRight, piece.right);
            pieceWords.push_back(std::move(piece));
        }
        closePiece();
        rows.push_back(std::move(row));
    }
    return rows;
}

// The x extents that text covers over a set of rows, kept merged: what is
// left between them are the gaps no row crosses.
class Coverage {
public:
    explicit Coverage(double minGap) : m_minGap(minGap) {}
    void Add(const Row& row)
    {
        for (const Fragment& f : row.fragments)
            Add(f.left, f.right);
    }
    // How many spans there would be with the row added.
    size_t CountWith(const Row& row) const
    {
        Coverage copy = *this;
        copy.Add(row);
        return copy.m_spans.size();
    }
    size_t Count() const { return m_spans.size(); }
    const std::vector<std::pair<double, double>>& Spans() const { return m_spans; }

private:
    void Add(double left, double right)
    {
        auto first = std::lower_bound(m_spans.begin(), m_spans.end(), left - m_minGap,
                                      [](const std::pair<double, double>& s, double x) { return s.second < x; });
        auto last = first;
        while (last != m_spans.end() && last->first <= right + m_minGap) {
            left = std::min(left, last->first);
            right = std::max(right, last->second);
            ++last;
        }
        first = m_spans.erase(first, last);
        m_spans.insert(first, {left, right});
    }

    double m_minGap;
    std::vector<std::pair<double, double>> m_spans;
};

bool OpensBody(const Row& row);

// Whether a gap between the words of rows [first, last) parts two columns
// of figures set close (right-aligned figures a space from the next
// column's): figures stand on both sides on two in three of the rows with
// words on both sides (the head's lines among them), half the rows of
// figures at least, of varying
// widths (a number's groups of three digits, a telephone number's parts,
// repeat their widths on every row).
bool PartsCloseColumns(const std::vector<Row>& rows, size_t first, size_t last, const std::pair<double, double>& gap,
                       double size)
{
    int32_t both = 0, figures = 0, body = 0;
    double leftMin = 1e300, leftMax = -1e300, rightMin = 1e300, rightMax = -1e300;
    for (size_t r = first; r < last; ++r) {
        // Titles and heads above the figures name them: the rows of
        // figures alone tell.
        if (!OpensBody(rows[r]))
            continue;
        ++body;
        const Fragment* before = nullptr;
        const Fragment* after = nullptr;
        for (const Fragment& f : rows[r].fragments) {
            ForEachWord(f, [&](const Fragment& w) {
                if (w.right <= gap.first + 0.01)
                    before = &w;
                else if (w.left >= gap.second - 0.01 && after == nullptr)
                    after = &w;
            });
        }
        if (before == nullptr || after == nullptr)
            continue;
        ++both;
        if (before->numeric && after->numeric && !after->threeDigits) {
            ++figures;
            leftMin = std::min(leftMin, before->right - before->left);
            leftMax = std::max(leftMax, before->right - before->left);
            rightMin = std::min(rightMin, after->right - after->left);
            rightMax = std::max(rightMax, after->right - after->left);
        }
    }
    if (both < 3 || both * 2 < body)
        return false;
    return figures >= 3 && figures * 3 >= both * 2 && leftMax - leftMin >= 0.3 * size &&
           rightMax - rightMin >= 0.3 * size;
}

// Whether a gap between the words of rows [first, last) parts two columns
// of text set close (a listing's names and addresses, each column set
// flush left, its long cells a space from the next column's): in four in
// five of the rows with words on both sides (six at least), the first word
// right of the gap starts where the others do.
bool PartsFlushColumns(const std::vector<Row>& rows, size_t first, size_t last, const std::pair<double, double>& gap,
                       double size)
{
    std::vector<double> starts;
    size_t both = 0;
    for (size_t r = first; r < last; ++r) {
        bool before = false;
        const Fragment* after = nullptr;
        for (const Fragment& f : rows[r].fragments)
            ForEachWord(f, [&](const Fragment& w) {
                if (w.right <= gap.first + 0.01)
                    before = true;
                else if (w.left >= gap.second - 0.01 && after == nullptr)
                    after = &w;
            });
        if (after == nullptr)
            continue;
        starts.push_back(after->left);
        both += before ? 1 : 0;
    }
    if (both < 6)
        return false;
    const double edge = *std::min_element(starts.begin(), starts.end());
    const auto flush = std::count_if(starts.begin(), starts.end(), [&](double x) { return x - edge <= size / 3; });
    return size_t(flush) * 5 >= starts.size() * 4;
}

// The columns of rows [first, last) from the gaps that run down them: x
// ranges that the text of nearly every row leaves open, with text on both
// sides in several rows. A few rows may cross a gap (a head over two
// columns, a total written wide): they become cells spanning columns.
// `strict` are the spans no row crosses, kept where no gap runs down the
// rows (too few of them to tell). The gaps are read from the body's rows
// (from `body` on) when it has a few: a head centred over figures set to
// one side of their cells, or over several columns, reaches into the gaps
// without marking where its columns part.
std::vector<std::pair<double, double>> RunningGaps(const std::vector<Row>& rows, size_t first, size_t last, size_t body,
                                                   double minGap, std::vector<std::pair<double, double>> strict,
                                                   size_t labels)
{
    size_t count = last - first;
    if (count < 3 || strict.empty())
        return strict;
    double left = strict.front().first, right = strict.back().second;
    if (!(right > left))
        return strict;
    const size_t gapFirst = last - body >= 3 ? body : first;
    count = last - gapFirst;
    // Rows that may cross a gap: a head of two or three lines, or one row
    // in five of a longer table, and the labels over blocks of the body.
    const size_t crossers = std::max<size_t>(1, std::min<size_t>(3, count / 5)) + labels;
    std::vector<GapRow> gapRows;
    gapRows.reserve(count);
    for (size_t r = gapFirst; r < last; ++r) {
        GapRow row{rows[r].box.top, rows[r].box.bottom, {}};
        for (const Fragment& f : rows[r].fragments)
            row.boxes.push_back({f.left, row.top, f.right, row.bottom});
        gapRows.push_back(std::move(row));
    }
    std::vector<std::pair<double, double>> gaps;
    for (const ColumnGap& gap : FindColumnGaps(gapRows, {left, right, minGap, count, 2, crossers}))
        gaps.push_back({gap.left, gap.right});
    std::sort(gaps.begin(), gaps.end());
    // A gap counts where the text on either side comes back on several rows
    // and the rows crossing it are fewer than the rows it divides; words
    // set close cross a gap between them only with their own ink.
    auto counts = [&](const std::pair<double, double>& gap, bool words) {
        int32_t before = 0, after = 0, both = 0, across = 0;
        for (size_t r = first; r < last; ++r) {
            bool l = false, rt = false, x = false;
            for (const Fragment& f : rows[r].fragments) {
                l = l || f.right <= gap.first;
                rt = rt || f.left >= gap.second;
                if (words)
                    ForEachWord(f, [&](const Fragment& w) { x = x || (w.left < gap.first && w.right > gap.second); });
                else
                    x = x || (f.left < gap.first && f.right > gap.second);
            }
            before += l ? 1 : 0;
            after += rt ? 1 : 0;
            both += l && rt ? 1 : 0;
            across += x ? 1 : 0;
        }
        return before >= 2 && after >= 2 && both >= 2 && across * 2 < both;
    };
    std::vector<std::pair<double, double>> kept;
    for (const auto& gap : gaps)
        if (counts(gap, false) && (kept.empty() || kept.back().second <= gap.first))
            kept.push_back(gap);
    // Columns set closer than the space between pieces (figures set right
    // a space from the next column's): their gap runs down between the
    // words, where no gap between pieces was kept.
    double size = 0;
    for (size_t r = gapFirst; r < last; ++r) {
        size = std::max(size, rows[r].size);
        GapRow& row = gapRows[r - gapFirst];
        row.boxes.clear();
        for (const Fragment& f : rows[r].fragments)
            ForEachWord(f, [&](const Fragment& w) { row.boxes.push_back({w.left, row.top, w.right, row.bottom}); });
    }
    const size_t pieceGaps = kept.size();
    for (const ColumnGap& gap : FindColumnGaps(gapRows, {left, right, std::max(1.0, 0.2 * size), count, 2, crossers}))
        if (std::none_of(kept.begin(), kept.begin() + std::ptrdiff_t(pieceGaps),
                         [&](const auto& g) { return g.first < gap.right && g.second > gap.left; }) &&
            (PartsCloseColumns(rows, gapFirst, last, {gap.left, gap.right}, size) ||
             PartsFlushColumns(rows, gapFirst, last, {gap.left, gap.right}, size)) &&
            counts({gap.left, gap.right}, true))
            kept.push_back({gap.left, gap.right});
    std::sort(kept.begin(), kept.end());
    if (kept.empty())
        return strict;
    std::vector<std::pair<double, double>> spans;
    double from = left;
    for (const auto& gap : kept) {
        spans.push_back({from, gap.first});
        from = gap.second;
    }
    spans.push_back({from, right});
    // Labels alone in the first column between the head and the body name
    // a group of the body's rows: the head's lines are those above them.
    size_t headBottom = gapFirst;
    while (headBottom > first && rows[headBottom - 1].fragments.size() == 1 &&
           rows[headBottom - 1].fragments[0].right <= spans[0].second)
        --headBottom;
    // A head line that names every column, one piece each in their order
    // (the stub's head may be left out), widens them to its names, from the
    // line next to the body up: a piece above that then reaches into
    // several columns spans them. A name centred over figures set to one
    // side of a wide cell may lie nearer the gap's middle than its figures.
    for (size_t r = headBottom; r-- > first;) {
        const std::vector<Fragment>& pieces = rows[r].fragments;
        if (pieces.size() < 2 || pieces.size() + 1 < spans.size() || pieces.size() > spans.size())
            break;
        const size_t offset = spans.size() - pieces.size();
        if (offset == 1 && pieces.front().left < spans[0].second)
            break;
        bool inOrder = true;
        for (size_t k = 0; k < pieces.size() && inOrder; ++k) {
            const size_t c = k + offset;
            const double centre = (pieces[k].left + pieces[k].right) / 2;
            inOrder =
                (c == 0 ||
                 (centre > (spans[c - 1].first + spans[c - 1].second) / 2 && pieces[k].left >= spans[c - 1].second)) &&
                (c + 1 == spans.size() ||
                 (centre < (spans[c + 1].first + spans[c + 1].second) / 2 && pieces[k].right <= spans[c + 1].first));
        }
        if (!inOrder)
            break;
        for (size_t k = 0; k < pieces.size(); ++k) {
            std::pair<double, double>& span = spans[k + offset];
            span = {std::min(span.first, pieces[k].left), std::max(span.second, pieces[k].right)};
        }
    }
    // The names right above the body that leave some columns out: each
    // name within one column and the gaps beside it (set flush with its
    // figures, and wider) widens that column alone, so that its words stay
    // together in it.
    if (headBottom > first)
        for (const Fragment& piece : rows[headBottom - 1].fragments) {
            size_t over = spans.size(), count = 0;
            for (size_t c = 0; c < spans.size(); ++c)
                if (piece.left < spans[c].second && piece.right > spans[c].first) {
                    over = c;
                    ++count;
                }
            if (count != 1)
                continue;
            const double from = std::min(spans[over].first, piece.left), to = std::max(spans[over].second, piece.right);
            if ((over == 0 || from > spans[over - 1].second) &&
                (over + 1 == spans.size() || to < spans[over + 1].first))
                spans[over] = {from, to};
        }
    return spans;
}

int32_t ColumnOf(const std::vector<std::pair<double, double>>& spans, const Fragment& f)
{
    double centre = (f.left + f.right) / 2;
    for (size_t c = 0; c < spans.size(); ++c)
        if (centre <= spans[c].second)
            return int32_t(c);
    return int32_t(spans.size()) - 1;
}

struct Candidate {
    size_t first = 0; // rows [first, last)
    size_t last = 0;
    Rect frame;                     // the rules' box of a partly ruled table, empty for none
    std::vector<double> innerRules; // y of rules between the first and last
    size_t minColumns = 3;
    size_t headLines = 0; // lines from the first that are the head
    size_t labels = 0;    // lines over the figures that start blocks of the body
    // The page's horizontal rules, for those under a head over several
    // columns; none where nothing is ruled.
    const std::vector<Rule>* rules = nullptr;
};

bool ReadsAsContents(const std::vector<Row>& rows, const Candidate& candidate,
                     const std::vector<std::pair<double, double>>& spans);

// Columns of prose side by side: in every column but one (a sidebar, a
// margin note), nearly every piece is a line of several words that fills
// its column. A table's cells vary in width or hold a figure or two words.
bool ReadsAsProseColumns(const std::vector<Row>& rows, const Candidate& candidate,
                         const std::vector<std::pair<double, double>>& spans)
{
    const size_t columns = spans.size();
    std::vector<int32_t> pieces(columns, 0), full(columns, 0), words(columns, 0);
    for (size_t r = candidate.first; r < candidate.last; ++r)
        for (const Fragment& f : rows[r].fragments) {
            const auto c = size_t(ColumnOf(spans, f));
            const double width = spans[c].second - spans[c].first;
            ++pieces[c];
            words[c] += f.words;
            full[c] += width > 0 && f.right - f.left >= 0.8 * width ? 1 : 0;
        }
    size_t used = 0, prose = 0;
    for (size_t c = 0; c < columns; ++c) {
        if (pieces[c] == 0)
            continue;
        ++used;
        prose += full[c] * 10 >= pieces[c] * 7 && words[c] >= 3 * pieces[c] ? 1 : 0;
    }
    return prose >= 2 && prose + 1 >= used;
}

// An index set in columns: in every column, most pieces are an entry and
// the pages it is found on ("Metrik, 6, 10"); the rest are entries that
// head their sub-entries or send the reader elsewhere. A table's label
// and its value stand apart, each in a column of its own.
bool ReadsAsIndex(const std::vector<Row>& rows, const Candidate& candidate,
                  const std::vector<std::pair<double, double>>& spans)
{
    std::vector<int32_t> pieces(spans.size(), 0), entries(spans.size(), 0);
    for (size_t r = candidate.first; r < candidate.last; ++r)
        for (const Fragment& f : rows[r].fragments) {
            const auto c = size_t(ColumnOf(spans, f));
            ++pieces[c];
            entries[c] += f.locator ? 1 : 0;
        }
    size_t used = 0;
    for (size_t c = 0; c < spans.size(); ++c) {
        if (pieces[c] == 0)
            continue;
        if (entries[c] * 2 < pieces[c])
            return false;
        ++used;
    }
    return used >= 2;
}

// The numbers that count a page's lines (a transcript's or a filing's
// margin) go on above or below the rows: a first column of consecutive
// numbers that the row just outside continues is the page's, not a
// table's row numbers.
bool CountsThePageLines(const std::vector<Row>& rows, const Candidate& candidate,
                        const std::vector<std::pair<double, double>>& spans)
{
    auto leading = [&](size_t r) {
        const std::vector<Fragment>& pieces = rows[r].fragments;
        return !pieces.empty() && ColumnOf(spans, pieces.front()) == 0 ? pieces.front().number : int64_t(-1);
    };
    int64_t first = leading(candidate.first);
    if (first < 0)
        return false;
    for (size_t r = candidate.first + 1; r < candidate.last; ++r)
        if (leading(r) != first + int64_t(r - candidate.first))
            return false;
    const double left = rows[candidate.first].fragments.front().left;
    auto continues = [&](size_t r, int64_t expected) {
        const std::vector<Fragment>& pieces = rows[r].fragments;
        return !pieces.empty() && pieces.front().number == expected &&
               std::abs(pieces.front().left - left) <= rows[r].size + 1;
    };
    const int64_t last = first + int64_t(candidate.last - candidate.first) - 1;
    return (candidate.first > 0 && continues(candidate.first - 1, first - 1)) ||
           (candidate.last < rows.size() && continues(candidate.last, last + 1));
}

// A row label too long for the first column goes on below it (row `r` under
// the row that starts at `start`): alone on its line, indented under its
// start or in small letters, or beside the row's figures when its first
// line stands alone. A line that heads the rows under it is indented less
// than they are.
bool RunsOnInFirstColumn(const std::vector<Row>& rows, const Candidate& candidate,
                         const std::vector<std::pair<double, double>>& spans, size_t r, size_t start)
{
    const std::vector<Fragment>& pieces = rows[r].fragments;
    const std::vector<Fragment>& above = rows[start].fragments;
    if (pieces.empty() || above.empty() || ColumnOf(spans, pieces[0]) != 0 || ColumnOf(spans, above[0]) != 0)
        return false;
    // Words that go on a label start in small letters, or with a bracket
    // ("Other services / (except public administration)").
    const bool runsOn = pieces[0].lower || pieces[0].opened;
    // The label's first lines alone, its next one running on: beside the
    // figures, or alone again (a label over three lines, or a group's
    // label that has no figures, set in its weight).
    bool alone = true;
    for (size_t k = start; k < r && alone; ++k)
        alone = rows[k].fragments.size() == 1;
    if (alone)
        return runsOn && (pieces.size() >= 2 || rows[r].bold == rows[start].bold);
    if (pieces.size() != 1 || above.size() < 2)
        return false;
    if (runsOn)
        return true;
    const double indent = pieces[0].left - above[0].left;
    if (indent < 0.5 * rows[r].size)
        return false;
    return r + 1 >= candidate.last || rows[r + 1].fragments.empty() ||
           rows[r + 1].fragments.front().left <= pieces[0].left - 0.5 * rows[r].size;
}

// Figures past the first column, as the body's rows hold them. Years over
// the columns ("2019 2020 2021") name them: they are no figures.
bool HoldsFigures(const Row& row)
{
    return std::any_of(row.fragments.begin() + 1, row.fragments.end(),
                       [](const Fragment& f) { return f.numeric && !(f.number >= 1800 && f.number <= 2199); });
}

// A row that may open a table's body: it holds a figure that is not in
// brackets, which under a head are the columns' units ("(1,000)", beside
// units in words); below figures they would be a row of standard errors or
// of losses.
bool OpensBody(const Row& row)
{
    return std::any_of(row.fragments.begin() + 1, row.fragments.end(), [](const Fragment& f) {
        return f.numeric && !(f.number >= 1800 && f.number <= 2199) && !(f.opened && f.closed);
    });
}

// A line in brackets alone over a table ("[In thousands]") notes what its
// figures count: it heads no column.
bool Headnote(const Row& row)
{
    return row.fragments.size() == 1 && row.fragments[0].opened && row.fragments[0].closed;
}

// A line of units under a head's names ("Number", "Percent", "(1,000)"):
// one word in each column but the stub's, each a name or in brackets. A
// name's second line starts in small letters or leaves columns out; the
// line that names the stub is the head's own.
bool UnitsLine(const Row& row, const std::vector<std::pair<double, double>>& spans)
{
    if (row.fragments.size() < 2 || row.fragments.size() + 1 != spans.size())
        return false;
    for (size_t k = 0; k < row.fragments.size(); ++k) {
        const Fragment& f = row.fragments[k];
        if (f.words != 1 || ColumnOf(spans, f) != int32_t(k + 1) ||
            !((f.opened && f.closed) || (f.lettered && !f.lower && !f.numeric && !f.opened)))
            return false;
    }
    return true;
}

// The first row of a table's body: the first with a figure past its first
// column, within the few lines a head takes, else the first row.
size_t BodyStart(const std::vector<Row>& rows, const Candidate& candidate)
{
    constexpr size_t kMaxHeadLines = 6;
    for (size_t r = candidate.first; r < candidate.last && r - candidate.first < kMaxHeadLines; ++r)
        if (OpensBody(rows[r]))
            return r;
    return candidate.first;
}

// Heads over several columns with a rule under each (the rule stops short
// of the stub's column and lies between two of the head's lines): the
// columns under a rule go to the nearest piece above it, which spans them.
// Rules of neighbouring heads drawn as one still part between them.
std::vector<std::tuple<const Fragment*, size_t, size_t>> RuledSpans(const std::vector<Row>& rows,
                                                                    const Candidate& candidate,
                                                                    const std::vector<std::pair<double, double>>& spans)
{
    std::vector<std::tuple<const Fragment*, size_t, size_t>> ruled;
    const size_t body = BodyStart(rows, candidate);
    if (candidate.rules == nullptr || spans.size() < 3)
        return ruled;
    auto centreOf = [](double a, double b) { return (a + b) / 2; };
    for (size_t r = candidate.first; r + 1 < body; ++r) {
        const double top = rows[r].box.CentreY(), bottom = rows[r + 1].box.CentreY();
        auto rule = std::lower_bound(candidate.rules->begin(), candidate.rules->end(), top,
                                     [](const Rule& x, double y) { return x.position < y; });
        for (; rule != candidate.rules->end() && rule->position < bottom; ++rule) {
            if (rule->from < spans[0].second || rule->to > spans.back().second + rows[r].size)
                continue;
            std::vector<size_t> pieces;
            for (size_t k = 0; k < rows[r].fragments.size(); ++k) {
                const Fragment& f = rows[r].fragments[k];
                const double centre = centreOf(f.left, f.right);
                if (centre > rule->from && centre < rule->to)
                    pieces.push_back(k);
            }
            if (pieces.empty())
                continue;
            std::vector<std::pair<size_t, size_t>> reach(pieces.size(), {spans.size(), 0});
            for (size_t c = 0; c < spans.size(); ++c) {
                const double centre = centreOf(spans[c].first, spans[c].second);
                if (centre < rule->from || centre > rule->to)
                    continue;
                size_t nearest = 0;
                for (size_t p = 1; p < pieces.size(); ++p) {
                    const Fragment& a = rows[r].fragments[pieces[p]];
                    const Fragment& b = rows[r].fragments[pieces[nearest]];
                    if (std::abs(centreOf(a.left, a.right) - centre) < std::abs(centreOf(b.left, b.right) - centre))
                        nearest = p;
                }
                reach[nearest] = {std::min(reach[nearest].first, c), std::max(reach[nearest].second, c)};
            }
            for (size_t p = 0; p < pieces.size(); ++p)
                if (reach[p].first < reach[p].second)
                    ruled.emplace_back(&rows[r].fragments[pieces[p]], reach[p].first, reach[p].second);
        }
    }
    return ruled;
}

// Heads over several columns without a rule under them, on a line of the
// head over a line of the columns' own names: a piece centred between the
// names of two columns, or over the name of one and wider than it on both
// sides, spans the fewest columns round it whose names it stands in the
// middle of; no other piece of its line may stand over them, nor the stub.
// A name's second line under it, in small letters, makes it no head over
// others.
std::vector<std::tuple<const Fragment*, size_t, size_t>>
CentredSpans(const std::vector<Row>& rows, size_t first, size_t headEnd,
             const std::vector<std::pair<double, double>>& spans)
{
    std::vector<std::tuple<const Fragment*, size_t, size_t>> centred;
    const size_t columns = spans.size();
    auto centreOf = [](const Fragment& f) { return (f.left + f.right) / 2; };
    for (size_t r = first; r + 1 < headEnd; ++r) {
        const std::vector<Fragment>& line = rows[r].fragments;
        const std::vector<Fragment>& names = rows[r + 1].fragments;
        std::vector<const Fragment*> named(columns, nullptr);
        for (const Fragment& f : names)
            named[size_t(ColumnOf(spans, f))] = &f;
        for (const Fragment& piece : line) {
            const double centre = centreOf(piece);
            const auto own = size_t(ColumnOf(spans, piece));
            if (own == 0)
                continue;
            const auto under = std::find_if(names.begin(), names.end(),
                                            [&](const Fragment& f) { return f.left <= centre && f.right >= centre; });
            if (under != names.end() && (under->lower || piece.left >= under->left || piece.right <= under->right))
                continue;
            // The columns the line's other pieces reach into, or stand
            // nearest to in a gap (a stub's head wider than its labels).
            std::vector<bool> claimed(columns, false);
            for (const Fragment& other : line) {
                if (&other == &piece)
                    continue;
                bool over = false;
                for (size_t c = 0; c < columns; ++c)
                    if (other.left < spans[c].second && other.right > spans[c].first)
                        claimed[c] = over = true;
                if (!over)
                    claimed[size_t(ColumnOf(spans, other))] = true;
            }
            // The ranges round its column, fewest columns first.
            for (size_t k = 1; k < columns; ++k) {
                bool found = false;
                for (size_t a = own >= k ? own - k : 0; a <= own && !found; ++a) {
                    const size_t b = a + k;
                    if (a == 0 || b >= columns || b < own)
                        continue;
                    bool free = true;
                    for (size_t c = a; c <= b && free; ++c)
                        free = named[c] != nullptr && !claimed[c];
                    if (!free)
                        continue;
                    const double from = centreOf(*named[a]), to = centreOf(*named[b]);
                    if (std::abs(centre - (from + to) / 2) <= 0.15 * (to - from)) {
                        centred.emplace_back(&piece, a, b);
                        found = true;
                    }
                }
                if (found)
                    break;
            }
        }
    }
    return centred;
}

// Makes the grid of rows whose columns `spans` gives, or nothing when the
// rows read as prose, a list or stray pieces rather than a table.
double MinGap(const std::vector<Row>& rows, size_t first, size_t last);

bool MakeGridOf(const std::vector<Row>& rows, const Candidate& candidate,
                const std::vector<std::pair<double, double>>& spans, TableGrid& grid);

// Whether a cell's edge lines up with the text of other rows of its
// column (within a third of the text size): its left, or its right. The
// words of a column's cell start after the gap on its left and end before
// the one on its right, however close the pieces were set.
bool LinesUp(const std::vector<Row>& rows, const Candidate& candidate, const std::pair<double, double>& column,
             double left, double right, double size)
{
    int32_t lefts = 0, rights = 0, cells = 0;
    std::vector<const Fragment*> words;
    for (size_t r = candidate.first; r < candidate.last; ++r)
        for (const Fragment& f : rows[r].fragments) {
            words.clear();
            ForEachWord(f, [&](const Fragment& w) { words.push_back(&w); });
            for (size_t k = 0; k < words.size(); ++k) {
                const Fragment& w = *words[k];
                if (w.left < column.first - 0.01 || w.right > column.second + 0.01)
                    continue;
                const bool starts = k == 0 || words[k - 1]->right <= column.first + 0.01;
                const bool ends = k + 1 == words.size() || words[k + 1]->left >= column.second - 0.01;
                cells += starts ? 1 : 0;
                lefts += starts && std::abs(w.left - left) <= size / 3 ? 1 : 0;
                rights += ends && std::abs(w.right - right) <= size / 3 ? 1 : 0;
            }
        }
    // The cell's own words are among them; text centred in its column
    // shares an edge with few others by chance.
    const int32_t enough = std::max(3, cells / 3);
    return lefts >= enough || rights >= enough;
}

// Pieces across the gap between two columns set close, cut at the space
// between two of their words that lies in the gap, where each side then
// lines up with its column's text (a head over two columns, or a label
// written wide, lines up with neither). Nothing when no piece is cut.
bool CutAtColumns(const std::vector<Row>& rows, const Candidate& candidate,
                  const std::vector<std::pair<double, double>>& spans, std::vector<Row>& cut)
{
    bool any = false;
    const size_t body = BodyStart(rows, candidate);
    for (size_t r = candidate.first; r < candidate.last; ++r) {
        const Row& row = rows[r];
        std::vector<Fragment> pieces;
        bool changed = false;
        // A line of names (years among them, no other figure) right above
        // the first figures: the head's last line.
        bool namesOverBody = r + 1 < candidate.last && OpensBody(rows[r + 1]);
        for (const Fragment& f : row.fragments)
            ForEachWord(f, [&](const Fragment& w) {
                namesOverBody = namesOverBody && !(w.numeric && !(w.number >= 1800 && w.number <= 2199));
            });
        for (const Fragment& f : row.fragments) {
            // A head over the names of the columns it spans stays whole.
            const bool heads = r + 1 < body && std::count_if(rows[r + 1].fragments.begin(), rows[r + 1].fragments.end(),
                                                             [&](const Fragment& g) {
                                                                 const double centre = (g.left + g.right) / 2;
                                                                 return centre > f.left && centre < f.right;
                                                             }) >= 2;
            // The space between two parts of the piece that lies in the gap
            // right of column c (0 for none). It may be no wider than
            // nothing, on the gap's edge: text set to its cell's width, or
            // cut off at it, with the next cell's text right after.
            auto spaceIn = [&](size_t c) {
                const double from = spans[c].second, to = spans[c + 1].first;
                size_t best = 0;
                double widest = -0.01;
                for (size_t k = 1; k < f.parts.size(); ++k) {
                    const double overlap = std::min(to, f.parts[k].left) - std::max(from, f.parts[k - 1].right);
                    if (f.parts[k - 1].right <= to + 0.01 && f.parts[k].left >= from - 0.01 && overlap > widest) {
                        best = k;
                        widest = overlap;
                    }
                }
                return best;
            };
            std::vector<size_t> at; // cut before these parts
            std::vector<size_t> crossed;
            // Where the part left of the next cut starts: a piece across
            // three columns is cut twice, its middle lining up with its own.
            double segment = f.left;
            for (size_t c = 0; c + 1 < spans.size() && !f.parts.empty() && !heads; ++c) {
                if (!(f.left < spans[c].second && f.right > spans[c + 1].first))
                    continue;
                crossed.push_back(c);
                const size_t best = spaceIn(c);
                if (best > 0 && LinesUp(rows, candidate, spans[c], segment, f.parts[best - 1].right, row.size) &&
                    LinesUp(rows, candidate, spans[c + 1], f.parts[best].left, f.right, row.size)) {
                    at.push_back(best);
                    segment = f.parts[best].left;
                }
            }
            // Names right above the body, each centred over its column and a
            // space from the next ("2016 '16 vs '01 '16 vs '98" over right-set
            // figures), line up with no edge: they part at a space in every
            // gap they cross when each part then stands over its own column.
            if (namesOverBody && crossed.size() > at.size() && crossed.back() - crossed.front() + 1 == crossed.size()) {
                std::vector<size_t> centred;
                for (size_t c : crossed)
                    centred.push_back(spaceIn(c));
                bool over = centred.front() > 0 &&
                            std::adjacent_find(centred.begin(), centred.end(),
                                               [](size_t a, size_t b) { return b <= a; }) == centred.end();
                for (size_t m = 0; m <= centred.size() && over; ++m) {
                    const Fragment part = JoinWords(f.parts, m == 0 ? 0 : centred[m - 1],
                                                    m == centred.size() ? f.parts.size() : centred[m]);
                    const double centre = (part.left + part.right) / 2;
                    const std::pair<double, double>& column = spans[crossed.front() + m];
                    over = centre >= column.first && centre <= column.second;
                }
                if (over)
                    at = centred;
            }
            if (at.empty()) {
                pieces.push_back(f);
                continue;
            }
            std::sort(at.begin(), at.end());
            size_t from = 0;
            for (size_t k : at) {
                pieces.push_back(JoinWords(f.parts, from, k));
                from = k;
            }
            pieces.push_back(JoinWords(f.parts, from, f.parts.size()));
            changed = true;
        }
        if (!changed)
            continue;
        if (!any)
            cut = rows;
        any = true;
        cut[r].fragments = std::move(pieces);
    }
    return any;
}

bool MakeGrid(const std::vector<Row>& rows, const Candidate& candidate,
              const std::vector<std::pair<double, double>>& strict, TableGrid& grid)
{
    const std::vector<std::pair<double, double>> spans =
        RunningGaps(rows, candidate.first, candidate.last, BodyStart(rows, candidate),
                    MinGap(rows, candidate.first, candidate.last), strict, candidate.labels);
    std::vector<Row> cut;
    if (CutAtColumns(rows, candidate, spans, cut))
        return MakeGridOf(cut, candidate, spans, grid);
    return MakeGridOf(rows, candidate, spans, grid);
}

bool MakeGridOf(const std::vector<Row>& rows, const Candidate& candidate,
                const std::vector<std::pair<double, double>>& spans, TableGrid& grid)
{
    size_t columns = spans.size();
    if (columns < candidate.minColumns)
        return false;
    size_t fragments = 0, wordy = 0, letteredRows = 0;
    std::vector<int32_t> rowsOfColumn(columns, 0);
    double frameWidth = candidate.frame.Empty() ? 0 : candidate.frame.Width();
    for (size_t r = candidate.first; r < candidate.last; ++r) {
        const Row& row = rows[r];
        int32_t previous = -1;
        letteredRows +=
            std::any_of(row.fragments.begin(), row.fragments.end(), [](const Fragment& f) { return f.lettered; }) ? 1
                                                                                                                  : 0;
        for (const Fragment& f : row.fragments) {
            ++fragments;
            wordy += f.words >= 6 ? 1 : 0;
            int32_t c = ColumnOf(spans, f);
            if (c != previous)
                ++rowsOfColumn[size_t(c)];
            previous = c;
        }
        // A line of prose across the frame is text between two tables.
        if (frameWidth > 0 && row.fragments.size() == 1 && row.fragments[0].words >= 6 &&
            row.fragments[0].right - row.fragments[0].left > 0.6 * frameWidth)
            return false;
    }
    if (wordy * 3 > fragments)
        return false; // long pieces of text: columns of prose
    if (letteredRows * 3 < candidate.last - candidate.first)
        return false; // symbols and single letters: a formula's matrix
    if (ReadsAsContents(rows, candidate, spans) || ReadsAsProseColumns(rows, candidate, spans) ||
        ReadsAsIndex(rows, candidate, spans) || CountsThePageLines(rows, candidate, spans))
        return false;
    size_t count = candidate.last - candidate.first;
    for (int32_t n : rowsOfColumn)
        if (n < 2 || (n < 3 && size_t(n) * 10 < count * 3))
            return false; // a column only a stray piece or two stands in
    // Lines that continue some cells wrap the row above. Where the gaps
    // between lines come in two sizes, rows stand apart by the large ones;
    // where they are all alike, a wrapped line leaves the first column
    // empty. The head's lines are set apart by rules and spacing of their
    // own: only the body's steps count.
    double smallest = 1e300, largest = -1e300, height = 0;
    for (size_t r = candidate.first + 1; r < candidate.last; ++r)
        height = std::max(height, rows[r].box.Height());
    for (size_t r = BodyStart(rows, candidate) + 1; r < candidate.last; ++r) {
        double gap = rows[r].box.top - rows[r - 1].box.bottom;
        if (gap > 1.5 * height)
            continue; // a blank line between groups of rows
        smallest = std::min(smallest, gap);
        largest = std::max(largest, gap);
    }
    bool twoSizes = largest - smallest > 0.3 * height;
    const size_t headEnd = candidate.first + std::min(candidate.headLines, candidate.last - candidate.first);
    std::vector<std::tuple<const Fragment*, size_t, size_t>> ruled = RuledSpans(rows, candidate, spans);
    for (const auto& span : CentredSpans(rows, candidate.first, headEnd, spans))
        if (std::none_of(ruled.begin(), ruled.end(),
                         [&](const auto& r) { return std::get<0>(r) == std::get<0>(span); }))
            ruled.push_back(span);
    // The columns a piece of text spans: a rule under it says which (see
    // RuledSpans), or where it stands (CentredSpans); else those whose text it reaches into,
    // or, lying between two columns' text, both of them when it stands
    // near the middle of the gap (a head centred over both) and no other
    // piece of its line stands over either of them: heads centred over
    // figures set to one side of their cells each stand in a gap, one
    // column apart, and each names one column. A head that only runs on
    // into the gap from its own column spans nothing.
    auto inGap = [&](const Fragment& g, size_t c) {
        return c + 1 < columns && g.left >= spans[c].second && g.right <= spans[c + 1].first;
    };
    // Whether another piece of the line stands over column c or c + 1, or
    // in the gap on the far side of either (centred there: a long name
    // over figures set right may reach a little into them).
    auto centredInGap = [&](double centre, size_t c) {
        return c + 1 < columns && centre > spans[c].second && centre < spans[c + 1].first;
    };
    auto claimed = [&](const Row& row, const Fragment& f, size_t c) {
        return std::any_of(row.fragments.begin(), row.fragments.end(), [&](const Fragment& g) {
            const double centre = (g.left + g.right) / 2;
            return &g != &f && ((centre >= spans[c].first && centre <= spans[c + 1].second &&
                                 !(centre > spans[c].second && centre < spans[c + 1].first)) ||
                                (c > 0 && centredInGap(centre, c - 1)) || centredInGap(centre, c + 1));
        });
    };
    auto reach = [&](const Row& row, const Fragment& f) {
        for (const auto& [piece, first, last] : ruled)
            if (piece == &f)
                return std::make_pair(first, last);
        size_t from = columns, to = 0;
        for (size_t c = 0; c < columns; ++c)
            if (f.left < spans[c].second && f.right > spans[c].first) {
                from = std::min(from, c);
                to = c;
            }
        if (from == columns) {
            double centre = (f.left + f.right) / 2;
            for (size_t c = 0; c + 1 < columns; ++c) {
                double gap = spans[c + 1].first - spans[c].second;
                if (inGap(f, c) && std::abs(centre - (spans[c].second + spans[c + 1].first) / 2) <= gap / 6 &&
                    !claimed(row, f, c))
                    return std::make_pair(c, c + 1);
            }
        }
        return to > from ? std::make_pair(from, to) : std::make_pair(columns, size_t(0));
    };
    auto wide = [&](const Row& row) {
        return std::any_of(row.fragments.begin(), row.fragments.end(),
                           [&](const Fragment& f) { return reach(row, f).first < columns; });
    };
    // A line alone in the first column that starts left of the row's label,
    // or with the next line indented under it, names the group of rows
    // below ("Mandatory programs:"): a label's own lines never stand out to
    // its left, and its last line is followed by the next label, not by a
    // line further in. Words in small letters or in brackets run on.
    auto headsGroup = [&](size_t r, size_t start) {
        const std::vector<Fragment>& pieces = rows[r].fragments;
        if (pieces.size() != 1 || pieces[0].lower || pieces[0].opened || ColumnOf(spans, pieces[0]) != 0 ||
            rows[start].fragments.empty() || ColumnOf(spans, rows[start].fragments.front()) != 0)
            return false;
        const double step = 0.5 * rows[r].size;
        const double labelLeft = rows[start].fragments.front().left;
        if (pieces[0].left < labelLeft - step)
            return true;
        return r + 1 < candidate.last && !rows[r + 1].fragments.empty() &&
               ColumnOf(spans, rows[r + 1].fragments.front()) == 0 &&
               rows[r + 1].fragments.front().left >= pieces[0].left + step;
    };
    // The lines of a head are one row of cells of several lines ("per
    // capita / GNP / 1995"), but for a line over several columns, which is
    // a row of its own above the columns it names.
    std::vector<std::pair<size_t, size_t>> groups; // rows [first, last) of each table row
    bool joinable = false;                         // the last group is head lines of single columns
    for (size_t r = candidate.first; r < candidate.last; ++r) {
        const Row& row = rows[r];
        if (r < headEnd || r == headEnd) {
            bool alone = r == headEnd || wide(row) || (r > candidate.first && UnitsLine(row, spans));
            if (!groups.empty() && joinable && !alone)
                groups.back().second = r + 1;
            else
                groups.push_back({r, r + 1});
            joinable = !alone;
            continue;
        }
        if (groups.empty()) {
            groups.push_back({r, r + 1});
            continue;
        }
        double gap = row.box.top - rows[r - 1].box.bottom;
        bool firstEmpty = ColumnOf(spans, row.fragments.front()) > 0;
        bool aboveHasFirst = ColumnOf(spans, rows[groups.back().first].fragments.front()) == 0;
        bool close = twoSizes ? gap < (smallest + largest) / 2 : gap <= 0.5 * row.box.Height();
        bool wraps = ((twoSizes ? close && row.fragments.size() < columns : close && firstEmpty && aboveHasFirst) ||
                      (close && RunsOnInFirstColumn(rows, candidate, spans, r, groups.back().first))) &&
                     !wide(row) && !headsGroup(r, groups.back().first);
        for (double y : candidate.innerRules)
            wraps = wraps && !(y > rows[r - 1].box.CentreY() && y < row.box.CentreY());
        if (wraps)
            groups.back().second = r + 1;
        else
            groups.push_back({r, r + 1});
    }
    if (groups.size() < 2 || groups.size() > size_t(kMaxGridRows))
        return false;
    auto boxOf = [&](const std::pair<size_t, size_t>& g) {
        Rect box;
        for (size_t r = g.first; r < g.second; ++r)
            box = box.United(rows[r].box);
        return box;
    };
    std::vector<Rect> boxes;
    for (const auto& g : groups)
        boxes.push_back(boxOf(g));
    grid.columnEdges.clear();
    grid.columnEdges.push_back(spans.front().first);
    // Labels' dots run on across the gap to the figures: a column that
    // holds them ends where the next one's text starts, so that the words
    // the dots end stay in it.
    std::vector<bool> led(columns, false);
    for (size_t r = candidate.first; r < candidate.last; ++r)
        for (const Fragment& f : rows[r].fragments)
            led[size_t(ColumnOf(spans, f))] = led[size_t(ColumnOf(spans, f))] || f.leader;
    // A head's name standing in the gap left of its figures names the
    // column on its right (see ColumnOf): the edge goes left of it.
    const size_t body = BodyStart(rows, candidate);
    for (size_t c = 1; c < columns; ++c) {
        double edge = led[c - 1] ? std::max(spans[c - 1].second, spans[c].first - 0.5)
                                 : (spans[c - 1].second + spans[c].first) / 2;
        for (size_t r = candidate.first; r < body; ++r)
            for (const Fragment& f : rows[r].fragments)
                if (f.left >= spans[c - 1].second && f.right <= spans[c].first && reach(rows[r], f).first == columns)
                    edge = std::min(edge, (spans[c - 1].second + f.left) / 2);
        grid.columnEdges.push_back(edge);
    }
    grid.columnEdges.push_back(spans.back().second);
    grid.rowEdges.clear();
    grid.rowEdges.push_back(boxes.front().top);
    for (size_t g = 1; g < boxes.size(); ++g)
        grid.rowEdges.push_back((boxes[g - 1].bottom + boxes[g].top) / 2);
    grid.rowEdges.push_back(boxes.back().bottom);
    if (!candidate.frame.Empty()) {
        grid.columnEdges.front() = std::min(grid.columnEdges.front(), candidate.frame.left);
        grid.columnEdges.back() = std::max(grid.columnEdges.back(), candidate.frame.right);
        grid.rowEdges.front() = std::min(grid.rowEdges.front(), candidate.frame.top);
        grid.rowEdges.back() = std::max(grid.rowEdges.back(), candidate.frame.bottom);
    }
    grid.bounds = {grid.columnEdges.front(), grid.rowEdges.front(), grid.columnEdges.back(), grid.rowEdges.back()};
    grid.ruled = false;
    grid.cells.clear();
    // A piece of text across a gap spans the columns on both sides of it.
    std::vector<size_t> spanEnd(columns);
    for (size_t g = 0; g < groups.size(); ++g) {
        for (size_t c = 0; c < columns; ++c)
            spanEnd[c] = c;
        for (size_t r = groups[g].first; r < groups[g].second; ++r)
            for (const Fragment& f : rows[r].fragments) {
                auto [from, to] = reach(rows[r], f);
                for (size_t c = from; c < to; ++c)
                    spanEnd[c] = std::max(spanEnd[c], to);
            }
        for (size_t c = 0; c < columns;) {
            size_t end = c;
            for (size_t k = c; k <= end; ++k)
                end = std::max(end, spanEnd[k]);
            TableGrid::Cell cell;
            cell.row = int32_t(g);
            cell.column = int32_t(c);
            cell.columnSpan = int32_t(end - c + 1);
            grid.cells.push_back(cell);
            c = end + 1;
        }
    }
    // The header: the rows above the first inner rule, or a bold first row
    // over a body that is not.
    grid.headerRows = 0;
    if (!candidate.innerRules.empty()) {
        double rule = candidate.innerRules.front();
        size_t above = 0;
        while (above < boxes.size() && boxes[above].CentreY() < rule)
            ++above;
        if (above > 0 && above < boxes.size() && above <= 3)
            grid.headerRows = int32_t(above);
    }
    if (grid.headerRows == 0 && headEnd > candidate.first) {
        size_t head = 0;
        while (head < groups.size() && groups[head].first < headEnd)
            ++head;
        if (head < groups.size() && head <= 3)
            grid.headerRows = int32_t(head);
    }
    if (grid.headerRows == 0) {
        bool firstBold = true, bodyPlain = false;
        for (size_t r = groups[0].first; r < groups[0].second; ++r)
            firstBold = firstBold && rows[r].bold;
        for (size_t r = groups[1].first; r < groups[1].second; ++r)
            bodyPlain = bodyPlain || !rows[r].bold;
        if (firstBold && bodyPlain)
            grid.headerRows = 1;
    }
    return true;
}

// A table of contents: titles with page numbers that only grow at the
// right on every line (a table's head would name the column), or dot
// leaders between a title and its page.
bool ReadsAsContents(const std::vector<Row>& rows, const Candidate& candidate,
                     const std::vector<std::pair<double, double>>& spans)
{
    int32_t last = int32_t(spans.size()) - 1;
    int64_t previous = -1;
    bool numbers = true, text = false;
    for (size_t r = candidate.first; r < candidate.last; ++r) {
        const Row& row = rows[r];
        for (size_t k = 0; k < row.fragments.size(); ++k) {
            // Dots that lead to one piece (a page number, a title's part)
            // are a contents line's; dots that lead to figures in several
            // columns are a statistical table's. Dots that lead to one
            // figure are either: page numbers only grow (below). Dots that
            // lead to nothing end a label's line whose figures stand on
            // another of its lines (a label over two lines, its figures
            // set at its top): a contents line has its page.
            if (row.fragments[k].leader && k + 2 == row.fragments.size() && !row.fragments[k + 1].numeric)
                return true;
            text = text || row.fragments[k].number < 0;
        }
        const Fragment& end = row.fragments.back();
        if (ColumnOf(spans, end) != last)
            continue; // a title that wraps
        numbers = numbers && end.number >= 0 && end.number >= previous;
        previous = end.number;
    }
    return numbers && text && previous >= 0;
}

double MinGap(const std::vector<Row>& rows, size_t first, size_t last)
{
    double size = 0;
    for (size_t r = first; r < last; ++r)
        size = std::max(size, rows[r].size);
    return std::max(2.0, 0.4 * size);
}

// A head right above a rule (names in two pieces or more within its
// extent, no figures) makes it the rule under that head: the rows below
// are that table's body, not a table framed from there down to the next
// rule of its width (the rule under the next table's head).
bool HeadAbove(const std::vector<Row>& rows, size_t first, const Rect& frame)
{
    if (first == 0)
        return false;
    const Row& row = rows[first - 1];
    return row.fragments.size() >= 2 && !HoldsFigures(row) && frame.top - row.box.bottom <= 0.5 * row.box.Height() &&
           row.box.left >= frame.left - kMeet && row.box.right <= frame.right + kMeet;
}

// Rules of one extent over two tables (each ruled above, under its head
// and below, the notes under the first and the second's title between):
// past the rules of a body of figures come lines with none, the text
// between the tables. Within one table, the parts between its rules hold
// figures from its body on. Units in brackets under the next table's head
// ("(1,000)") are no figures of a body.
bool SpansTwoTables(const std::vector<Row>& rows, size_t first, size_t last, const std::vector<double>& innerRules)
{
    bool figures = false;
    size_t r = first;
    for (size_t part = 0; part <= innerRules.size(); ++part) {
        const double end = part < innerRules.size() ? innerRules[part] : 1e300;
        bool any = false, held = false;
        for (; r < last && rows[r].box.CentreY() < end; ++r) {
            any = true;
            held = held || OpensBody(rows[r]);
        }
        if (any && figures && !held)
            return true;
        figures = figures || held;
    }
    return false;
}

// Two tables of their own columns in one frame (a report's sections, each
// under its title): the figures above a line without any and those below
// it part at different places: together they leave few of either side's
// gaps open, or stand in each other's gaps. A group's label or a label's
// second line keeps the columns as they were.
bool HoldsTablesOfOtherColumns(const std::vector<Row>& rows, size_t first, size_t last)
{
    const double minGap = MinGap(rows, first, last);
    Coverage above(minGap);
    size_t aboveRows = 0;
    for (size_t r = first; r < last;) {
        if (!OpensBody(rows[r])) {
            ++r;
            continue;
        }
        Coverage below(minGap);
        size_t end = r;
        for (; end < last && OpensBody(rows[end]); ++end)
            below.Add(rows[end]);
        if (aboveRows >= 2 && end - r >= 2 && std::min(above.Count(), below.Count()) >= 3) {
            Coverage both = above;
            for (size_t k = r; k < end; ++k)
                both.Add(rows[k]);
            if (both.Count() * 3 < std::min(above.Count(), below.Count()) * 2 ||
                both.Count() > std::max(above.Count(), below.Count()) + 1)
                return true;
        }
        above = below;
        aboveRows = end - r;
        r = end;
    }
    return false;
}

// Rows [first, last), a few lines without a figure right above a row of
// figures (rules above and under a head, none under the body): the head
// of the table below, which takes it.
bool HeadsTheRowsBelow(const std::vector<Row>& rows, size_t first, size_t last, const std::vector<bool>& usedRows)
{
    if (last - first > 4 || last >= rows.size() || usedRows[last] || !OpensBody(rows[last]) ||
        rows[last].box.top - rows[last - 1].box.bottom > 1.5 * rows[last].box.Height())
        return false;
    for (size_t r = first; r < last; ++r)
        if (OpensBody(rows[r]))
            return false;
    return true;
}

// Rules above and below with the same extent frame a table whose columns
// the text shows; other rules of that extent between them mark the header.
void FramedTables(const std::vector<Row>& rows, const RuleSet& rules, const std::vector<Rule>& loose,
                  const std::vector<bool>& axes, std::vector<bool>& usedRows, std::vector<TableGrid>& grids)
{
    std::vector<bool> usedRules(loose.size(), false);
    for (size_t i = 0; i < loose.size(); ++i) {
        if (usedRules[i])
            continue;
        std::vector<size_t> chain{i};
        for (size_t j = i + 1; j < loose.size() && j <= i + kMaxFrameScan && chain.size() < kMaxFrameRules; ++j)
            if (!usedRules[j] && std::abs(loose[j].from - loose[i].from) <= 4 &&
                std::abs(loose[j].to - loose[i].to) <= 4)
                chain.push_back(j);
        // The widest frame that holds a table; a smaller one when the
        // widest takes in text between two tables.
        for (size_t k = chain.size(); k-- > 1;) {
            Candidate candidate;
            candidate.frame = {loose[i].from, loose[i].position, loose[i].to, loose[chain[k]].position};
            candidate.minColumns = 2;
            candidate.rules = &rules.horizontal;
            for (size_t m = 1; m < k; ++m)
                candidate.innerRules.push_back(loose[chain[m]].position);
            auto inFrame = [&](const Row& row) {
                return row.box.CentreY() > candidate.frame.top && row.box.CentreY() < candidate.frame.bottom;
            };
            // Rows are in order of their baselines, near enough the order of
            // their centres for a start.
            auto from = std::lower_bound(rows.begin(), rows.end(), candidate.frame.top - kMeet,
                                         [](const Row& row, double y) { return row.box.CentreY() < y; });
            size_t first = size_t(from - rows.begin());
            while (first < rows.size() && !inFrame(rows[first]) && rows[first].box.CentreY() <= candidate.frame.top)
                ++first;
            size_t last = first;
            bool fits = true;
            while (last < rows.size() && inFrame(rows[last]) && !axes[last]) {
                fits = fits && !usedRows[last] && rows[last].box.left >= candidate.frame.left - kMeet &&
                       rows[last].box.right <= candidate.frame.right + kMeet;
                ++last;
            }
            // A chart's axis ends the table of its labels and values that
            // the chart's frame holds.
            if (last < rows.size() && axes[last] && inFrame(rows[last]))
                candidate.frame.bottom = rows[last].box.top;
            if (!fits || last - first < 2 || HeadAbove(rows, first, candidate.frame) ||
                SpansTwoTables(rows, first, last, candidate.innerRules) ||
                HoldsTablesOfOtherColumns(rows, first, last) || HeadsTheRowsBelow(rows, first, last, usedRows))
                continue;
            candidate.first = first;
            candidate.last = last;
            if (!candidate.innerRules.empty())
                while (candidate.first + candidate.headLines < last &&
                       rows[candidate.first + candidate.headLines].box.CentreY() < candidate.innerRules.front())
                    ++candidate.headLines;
            if (candidate.headLines > 4)
                candidate.headLines = 0; // a rule under the first rows of a body, not under its head
            Coverage coverage(MinGap(rows, first, last));
            for (size_t r = first; r < last; ++r)
                coverage.Add(rows[r]);
            TableGrid grid;
            if (!MakeGrid(rows, candidate, coverage.Spans(), grid))
                continue;
            for (size_t m = 0; m <= k; ++m) {
                usedRules[chain[m]] = true;
                const Rule& rule = loose[chain[m]];
                for (int32_t p = 0; p < rule.pathCount; ++p)
                    grid.usedPaths.push_back(rules.paths[size_t(rule.firstPath + p)]);
            }
            std::sort(grid.usedPaths.begin(), grid.usedPaths.end());
            grid.usedPaths.erase(std::unique(grid.usedPaths.begin(), grid.usedPaths.end()), grid.usedPaths.end());
            for (size_t r = first; r < last; ++r)
                usedRows[r] = true;
            grids.push_back(std::move(grid));
            break;
        }
    }
}

// A head line of one piece over the columns right of the first (the
// labels' column), across a gap between two of them or centred in it: it
// names the columns on both sides.
bool SpansFigures(const Row& row, const Coverage& coverage)
{
    if (row.fragments.size() != 1)
        return false;
    const Fragment& f = row.fragments[0];
    const std::vector<std::pair<double, double>>& spans = coverage.Spans();
    if (spans.size() < 3 || f.left < spans[0].second)
        return false;
    const double centre = (f.left + f.right) / 2;
    for (size_t c = 1; c + 1 < spans.size(); ++c) {
        const double from = spans[c].second, to = spans[c + 1].first;
        if ((f.left < from && f.right > to) ||
            (f.left >= from && f.right <= to && std::abs(centre - (from + to) / 2) <= (to - from) / 6))
            return true;
    }
    return false;
}

// Whether a row of figures keeps the columns of a run: as the run's text
// covers them, or as its figures alone do. A head's name set apart from
// its figures leaves a gap beside them that a wider figure below covers
// without joining two columns.
bool KeepsColumns(const Row& row, const Coverage& coverage, const Coverage& figures)
{
    return coverage.CountWith(row) == coverage.Count() ||
           (figures.Count() >= 3 && figures.CountWith(row) == figures.Count());
}

// Whether a run of rows goes on past the blank line above row `at`:
// statistics set a blank line between groups of rows (or between every
// two rows), and may start a group with its label. The row of figures
// that comes next must keep the columns as they are (`figures` covers the
// run's rows of figures), and the blank be no wider than a few lines.
bool GoesOnAfterBlank(const std::vector<Row>& rows, size_t at, const Coverage& coverage, const Coverage& figures,
                      const std::vector<bool>& usedRows)
{
    const double height = std::max(rows[at].box.Height(), rows[at - 1].box.Height());
    if (coverage.Count() < 3 || rows[at].box.top - rows[at - 1].box.bottom > 3.5 * height)
        return false;
    size_t k = at;
    if (rows[k].fragments.size() == 1) {
        // A group's label, right above its first row: within the first
        // column's reach, or over the figures' columns.
        const double nextColumn = coverage.Spans()[1].first;
        const bool label = rows[k].fragments[0].right < nextColumn || SpansFigures(rows[k], coverage);
        if (!label || k + 1 >= rows.size() || usedRows[k + 1] ||
            rows[k + 1].box.top - rows[k].box.bottom > 0.5 * height)
            return false;
        ++k;
    }
    // A row without figures there is the head of the next table.
    return rows[k].fragments.size() >= 3 && HoldsFigures(rows[k]) && KeepsColumns(rows[k], coverage, figures);
}

// The rows of two tables set side by side as one block: a gap that no row
// crosses, clearly the widest, with as many columns on either side and
// columns of one kind (labels or figures) in the same places: the second
// table repeats the first one's columns. A stub and groups of figures (two
// years side by side) have no second stub, and stay one table.
bool SplitsSideBySide(const std::vector<Row>& rows, const Candidate& candidate,
                      const std::vector<std::pair<double, double>>& strict, std::vector<std::vector<Row>>& sides)
{
    const std::vector<std::pair<double, double>> spans =
        RunningGaps(rows, candidate.first, candidate.last, BodyStart(rows, candidate),
                    MinGap(rows, candidate.first, candidate.last), strict, candidate.labels);
    const size_t columns = spans.size();
    if (columns < 4 || columns % 2 != 0)
        return false;
    const size_t half = columns / 2;
    const double from = spans[half - 1].second, to = spans[half].first;
    double widest = 0, size = 0;
    for (size_t c = 1; c < columns; ++c)
        if (c != half)
            widest = std::max(widest, spans[c].first - spans[c - 1].second);
    for (size_t r = candidate.first; r < candidate.last; ++r)
        size = std::max(size, rows[r].size);
    if (to - from < 2 * widest || to - from < 2 * size)
        return false;
    std::vector<int32_t> pieces(columns, 0), figures(columns, 0);
    for (size_t r = candidate.first; r < candidate.last; ++r)
        for (const Fragment& f : rows[r].fragments) {
            if (f.left < from && f.right > to)
                return false;
            const auto c = size_t(ColumnOf(spans, f));
            ++pieces[c];
            figures[c] += f.numeric ? 1 : 0;
        }
    for (size_t c = 0; c < half; ++c) {
        if (pieces[c] == 0 || pieces[c + half] == 0 ||
            (figures[c] * 2 >= pieces[c]) != (figures[c + half] * 2 >= pieces[c + half]))
            return false;
    }
    sides.assign(2, {});
    const double middle = (from + to) / 2;
    for (size_t r = candidate.first; r < candidate.last; ++r) {
        Row parts[2];
        for (const Fragment& f : rows[r].fragments) {
            Row& part = parts[(f.left + f.right) / 2 > middle ? 1 : 0];
            part.size = rows[r].size;
            part.bold = rows[r].bold;
            part.box = part.box.United({f.left, rows[r].box.top, f.right, rows[r].box.bottom});
            part.fragments.push_back(f);
        }
        for (size_t s = 0; s < 2; ++s)
            if (!parts[s].fragments.empty())
                sides[s].push_back(std::move(parts[s]));
    }
    return true;
}

void FindRuns(const std::vector<Row>& rows, const std::vector<Rule>& rules, std::vector<bool>& usedRows,
              std::vector<TableGrid>& grids);

// The rows [first, last) become the table `grid`; the search goes on below.
size_t TakeRows(size_t first, size_t last, std::vector<bool>& usedRows, std::vector<TableGrid>& grids, TableGrid grid)
{
    for (size_t r = first; r < last; ++r)
        usedRows[r] = true;
    grids.push_back(std::move(grid));
    return last;
}

// Runs of at least three lines with three or more columns that keep their
// gaps; a line between them may continue a cell of the line above.
void AlignedRuns(const std::vector<Row>& rows, const std::vector<Rule>& rules, std::vector<bool>& usedRows,
                 std::vector<TableGrid>& grids)
{
    int64_t budget = int64_t(rows.size()) * 64 + 1024;
    size_t i = 0;
    while (i < rows.size() && budget > 0) {
        if (usedRows[i] || rows[i].fragments.size() < 3) {
            ++i;
            continue;
        }
        Coverage coverage(MinGap(rows, i, i + 1)), figures(MinGap(rows, i, i + 1));
        coverage.Add(rows[i]);
        if (OpensBody(rows[i]))
            figures.Add(rows[i]);
        size_t j = i + 1, full = 1, labels = 0;
        for (; j < rows.size() && !usedRows[j] && --budget > 0; ++j) {
            const Row& row = rows[j];
            double height = std::max(row.box.Height(), rows[j - 1].box.Height());
            double gap = row.box.top - rows[j - 1].box.bottom;
            bool afterBlank = gap > 1.5 * height;
            if (afterBlank && !GoesOnAfterBlank(rows, j, coverage, figures, usedRows))
                break;
            size_t with = coverage.CountWith(row);
            if (row.fragments.size() >= 2) {
                if (with < 3)
                    break;
                ++full;
            } else if (SpansFigures(row, coverage) && j + 1 < rows.size() && !usedRows[j + 1] &&
                       rows[j + 1].fragments.size() >= 3 && KeepsColumns(rows[j + 1], coverage, figures) &&
                       rows[j + 1].box.top - row.box.bottom <= 1.5 * height) {
                // A label over the figures that starts a block of the body
                // ("Percent"): it crosses the gaps, which go on below it.
                ++labels;
                continue;
            } else if (with != coverage.Count() ||
                       (gap > 0.5 * height && !afterBlank && !GoesOnAfterBlank(rows, j, coverage, figures, usedRows))) {
                // A group's label set a line apart (rows set close leave
                // less than a line and a half for a blank one) goes on when
                // figures follow it as the rows above held them.
                break;
            }
            coverage.Add(row);
            if (OpensBody(row))
                figures.Add(row);
        }
        // A table ends on a row of cells: a line alone in the first column
        // under the last row, neither indented under its label nor running
        // on in small letters, is a note under the table or the text after.
        while (j > i + 1 && rows[j - 1].fragments.size() == 1 && !rows[j - 1].fragments[0].lower &&
               rows[j - 1].fragments[0].left <= rows[j - 2].fragments.front().left + 0.5 * rows[j - 1].size)
            --j;
        // A head above the run, of up to three lines, whose cells are
        // centred over their columns or span several: close above, within
        // the run's width, and in two pieces or more.
        size_t first = i;
        const double runLeft = coverage.Spans().front().first, runRight = coverage.Spans().back().second;
        auto headLine = [&](size_t r, size_t below) {
            return !usedRows[r] &&
                   (rows[r].fragments.size() >= 2 || (SpansFigures(rows[r], coverage) && !Headnote(rows[r]))) &&
                   rows[below].box.top - rows[r].box.bottom <= 1.5 * rows[below].box.Height() &&
                   rows[r].box.left >= runLeft - rows[r].size && rows[r].box.right <= runRight + rows[r].size &&
                   coverage.CountWith(rows[r]) >= 2;
        };
        // Labels of the first groups of rows may stand between the head and
        // the first figures ("Outlays:" over "Appropriated programs:", up to
        // three lines): words alone in the first column, close together,
        // under a head line that holds no figures and joins no two of the
        // body's columns (a chart's scale is figures alone; a running head
        // or a title runs across the columns).
        auto groupLabel = [&](size_t r, size_t below) {
            return !usedRows[r] && rows[r].fragments.size() == 1 && rows[r].fragments[0].lettered &&
                   !rows[r].fragments[0].numeric && coverage.Count() >= 2 &&
                   rows[r].fragments[0].right < coverage.Spans()[1].first &&
                   rows[r].fragments[0].left >= runLeft - 3 * rows[r].size &&
                   rows[below].box.top - rows[r].box.bottom <= 1.5 * rows[below].box.Height();
        };
        size_t labelled = i;
        while (labelled > 0 && i - labelled < 3 && groupLabel(labelled - 1, labelled))
            --labelled;
        if (labelled < i && labelled > 0 && headLine(labelled - 1, labelled) && !OpensBody(rows[labelled - 1]) &&
            coverage.CountWith(rows[labelled - 1]) >= coverage.Count())
            first = labelled;
        const size_t headBottom = first;
        while (first > 0 && headBottom - first < 3 && headLine(first - 1, first)) {
            coverage.Add(rows[first - 1]);
            --first;
            ++full;
        }
        TableGrid grid;
        Candidate candidate;
        candidate.first = first;
        candidate.last = j;
        candidate.labels = labels;
        candidate.rules = &rules;
        // The head goes on down to the first line with a figure past its
        // first column, when one comes soon.
        size_t head = i;
        while (head < j && head - first < 6 && !OpensBody(rows[head]))
            ++head;
        // Labels alone in the first column right above the first figures
        // name a group of the body's rows ("Men:").
        size_t headEnd = head;
        while (headEnd > first && coverage.Count() >= 2 && rows[headEnd - 1].fragments.size() == 1 &&
               rows[headEnd - 1].fragments[0].right < coverage.Spans()[1].first)
            --headEnd;
        candidate.headLines = head < j && headEnd - first < 5 ? headEnd - first : i - first;
        std::vector<std::vector<Row>> sides;
        const size_t found = grids.size();
        if (full >= 3 && SplitsSideBySide(rows, candidate, coverage.Spans(), sides)) {
            for (const std::vector<Row>& side : sides) {
                std::vector<bool> used(side.size(), false);
                FindRuns(side, rules, used, grids);
            }
            if (grids.size() > found) {
                for (size_t r = first; r < j; ++r)
                    usedRows[r] = true;
                i = j;
                continue;
            }
        }
        if (full >= 3 && MakeGrid(rows, candidate, coverage.Spans(), grid))
            i = TakeRows(first, j, usedRows, grids, std::move(grid));
        else
            ++i;
    }
}

// Whether most of `values` lie within `tolerance` of their median.
bool MostlyAligned(std::vector<double> values, double tolerance)
{
    if (values.empty())
        return false;
    std::vector<double> sorted = values;
    std::nth_element(sorted.begin(), sorted.begin() + std::ptrdiff_t(sorted.size() / 2), sorted.end());
    const double median = sorted[sorted.size() / 2];
    const auto near =
        std::count_if(values.begin(), values.end(), [&](double v) { return std::abs(v - median) <= tolerance; });
    return size_t(near) * 5 >= values.size() * 4;
}

// A list of labels and their values, set as two columns without rules: the
// labels short words, the values lined up on one edge (left, right or
// centre), each a figure or a short item, over several rows. Prose beside
// prose fails on the length of its pieces; a list's labels are marks, not
// words; a form of a line or three is not enough rows.
bool ListsValues(const std::vector<Row>& rows, size_t first, size_t last, size_t headLines)
{
    constexpr size_t kMinRows = 4;
    constexpr size_t kMinItemRows = 6;
    size_t pairs = 0, figures = 0, lettered = 0, shortLabels = 0;
    std::vector<double> lefts, rights, centres, labelLefts;
    double size = 0;
    for (size_t r = first + headLines; r < last; ++r) {
        const Row& row = rows[r];
        if (row.fragments.size() != 2)
            continue;
        const Fragment& label = row.fragments[0];
        const Fragment& value = row.fragments[1];
        if (value.words > 3)
            return false; // a value that reads on: text beside text
        ++pairs;
        figures += value.numeric ? 1 : 0;
        lettered += label.lettered ? 1 : 0;
        shortLabels += label.words <= 4 ? 1 : 0;
        lefts.push_back(value.left);
        rights.push_back(value.right);
        centres.push_back((value.left + value.right) / 2);
        labelLefts.push_back(label.left);
        size = std::max(size, row.size);
    }
    if (pairs < kMinRows || lettered * 3 < pairs * 2)
        return false;
    // Figures make a table of a few rows; short words alone need more rows
    // and short labels, or two columns of a list of names would do.
    const bool ofFigures = figures * 3 >= pairs * 2;
    if (!ofFigures && (pairs < kMinItemRows || shortLabels * 5 < pairs * 4))
        return false;
    const double tolerance = std::max(1.0, 0.5 * size);
    const bool valuesAligned =
        MostlyAligned(lefts, tolerance) || MostlyAligned(rights, tolerance) || MostlyAligned(centres, tolerance);
    // Labels start at one edge, indented by a few levels at most.
    return valuesAligned && MostlyAligned(labelLefts, 3 * size);
}

// Whether a list of labels and values goes on past the blank line above
// row `at`: with a pair holding a figure, or a group's label over one.
bool PairsGoOn(const std::vector<Row>& rows, size_t at, const Coverage& coverage, const std::vector<bool>& usedRows)
{
    size_t k = at;
    if (rows[k].fragments.size() == 1) {
        if (rows[k].fragments[0].right >= coverage.Spans()[1].first || k + 1 >= rows.size() || usedRows[k + 1] ||
            rows[k + 1].box.top - rows[k].box.bottom > 0.5 * rows[k].box.Height())
            return false;
        ++k;
    }
    return rows[k].fragments.size() == 2 && HoldsFigures(rows[k]) && coverage.CountWith(rows[k]) == 2;
}

// Runs of rows of two pieces (labels and their values) outside the tables
// of three columns or more; a label's line run on alone may come between.
void LabelValueRuns(const std::vector<Row>& rows, std::vector<bool>& usedRows, std::vector<TableGrid>& grids)
{
    size_t i = 0;
    while (i < rows.size()) {
        if (usedRows[i] || rows[i].fragments.size() != 2) {
            ++i;
            continue;
        }
        Coverage coverage(MinGap(rows, i, i + 1));
        coverage.Add(rows[i]);
        size_t j = i + 1;
        for (; j < rows.size() && !usedRows[j]; ++j) {
            const Row& row = rows[j];
            const double height = std::max(row.box.Height(), rows[j - 1].box.Height());
            const double gap = row.box.top - rows[j - 1].box.bottom;
            if (row.fragments.size() > 2 || coverage.CountWith(row) != 2)
                break;
            const bool afterBlank = gap > 1.5 * height;
            if (afterBlank && !(gap <= 3.5 * height && PairsGoOn(rows, j, coverage, usedRows)))
                break;
            if (row.fragments.size() == 1 && !afterBlank &&
                (gap > 0.5 * height || row.fragments[0].right >= coverage.Spans()[1].first))
                break;
            coverage.Add(row);
        }
        while (j > i + 1 && rows[j - 1].fragments.size() == 1)
            --j;
        // A head line close above, each of its pieces within one of the
        // two columns ("Number of" over "births"), as wide as a head
        // centred over narrow figures may be.
        size_t first = i;
        while (first > 0 && i - first < 2 && !usedRows[first - 1] && rows[first - 1].fragments.size() <= 2 &&
               !HoldsFigures(rows[first - 1]) && coverage.CountWith(rows[first - 1]) == 2 &&
               rows[first].box.top - rows[first - 1].box.bottom <= 0.5 * rows[first].box.Height() &&
               rows[first - 1].box.left >= coverage.Spans().front().first - 3 * rows[first - 1].size &&
               rows[first - 1].box.right <= coverage.Spans().back().second + 3 * rows[first - 1].size) {
            coverage.Add(rows[first - 1]);
            --first;
        }
        Candidate candidate;
        candidate.first = first;
        candidate.last = j;
        candidate.minColumns = 2;
        // A head line over the values names them: it holds no figure.
        size_t head = 0;
        while (head < 2 && i + head < j && !HoldsFigures(rows[i + head]))
            ++head;
        if (i + head >= j || head == 2)
            head = 0;
        candidate.headLines = i - first + head;
        TableGrid grid;
        if (ListsValues(rows, first, j, candidate.headLines) && MakeGrid(rows, candidate, coverage.Spans(), grid) &&
            grid.columnEdges.size() == 3)
            i = TakeRows(first, j, usedRows, grids, std::move(grid));
        else
            ++i;
    }
}

void FindRuns(const std::vector<Row>& rows, const std::vector<Rule>& rules, std::vector<bool>& usedRows,
              std::vector<TableGrid>& grids)
{
    AlignedRuns(rows, rules, usedRows, grids);
    LabelValueRuns(rows, usedRows, grids);
}

// The gaps between a page's text columns: x ranges between pieces of
// prose (four words or more) on many lines, that lines of prose never
// cover. Prose on both sides is what tells them from a table's gaps, or
// from the gap after a list label.
std::vector<std::pair<double, double>> PageGutters(const std::vector<Row>& rows)
{
    constexpr size_t kBins = 2000;
    double left = 1e300, right = -1e300;
    size_t prose = 0;
    auto isProse = [](const Row& row) {
        return std::any_of(row.fragments.begin(), row.fragments.end(), [](const Fragment& f) { return f.words >= 5; });
    };
    for (const Row& row : rows)
        if (isProse(row)) {
            left = std::min(left, row.box.left);
            right = std::max(right, row.box.right);
            ++prose;
        }
    if (prose < 6 || right - left < 72)
        return {};
    double scale = double(kBins) / (right - left);
    std::vector<int32_t> spanned(kBins + 1, 0), covered(kBins + 1, 0);
    auto mark = [&](std::vector<int32_t>& counts, double from, double to) {
        auto a = size_t(std::clamp((from - left) * scale, 0.0, double(kBins)));
        auto b = size_t(std::clamp((to - left) * scale, 0.0, double(kBins)));
        ++counts[a];
        --counts[b];
    };
    for (const Row& row : rows) {
        if (!isProse(row))
            continue;
        for (size_t i = 0; i + 1 < row.fragments.size(); ++i)
            if (row.fragments[i].words >= 4 && row.fragments[i + 1].words >= 4)
                mark(spanned, row.fragments[i].right, row.fragments[i + 1].left);
        for (const Fragment& f : row.fragments)
            mark(covered, f.left, f.right);
    }
    std::vector<std::pair<double, double>> gutters;
    int32_t span = 0, cover = 0;
    for (const auto& [start, end] : OpenRuns(kBins, [&](size_t b) {
             span += spanned[b];
             cover += covered[b];
             return span >= std::max<int32_t>(4, int32_t(prose * 3 / 10)) && cover * 20 <= span;
         })) {
        double from = left + double(start) / scale, to = left + double(end) / scale;
        if (to - from >= 6 && end < kBins) // a gutter still open at the right edge divides nothing
            gutters.push_back({from, to});
    }
    // A strip between two gutters that holds no prose is what a few rows
    // of the column on its left reach into (figures beside short labels):
    // the gutter is the right one. Columns of text share their left edge,
    // so pieces that stand out left of one belong to the column before.
    for (size_t k = 0; k + 1 < gutters.size();) {
        const double from = gutters[k].second, to = gutters[k + 1].first;
        const bool prose = std::any_of(rows.begin(), rows.end(), [&](const Row& row) {
            return std::any_of(row.fragments.begin(), row.fragments.end(),
                               [&](const Fragment& f) { return f.words >= 4 && f.left >= from && f.right <= to; });
        });
        if (prose)
            ++k;
        else
            gutters.erase(gutters.begin() + std::ptrdiff_t(k));
    }
    return gutters;
}

// The rows of each text column of the page on their own, so that lines
// of neighbouring columns on one baseline do not read as a table's cells.
std::vector<std::vector<Row>> SplitAtGutters(std::vector<Row> rows)
{
    std::vector<std::pair<double, double>> gutters = PageGutters(rows);
    std::vector<std::vector<Row>> columns(gutters.size() + 1);
    if (gutters.empty()) {
        columns[0] = std::move(rows);
        return columns;
    }
    for (Row& row : rows) {
        std::vector<Row> parts(columns.size());
        for (const Fragment& f : row.fragments) {
            double centre = (f.left + f.right) / 2;
            size_t column = 0;
            while (column < gutters.size() && centre > gutters[column].first)
                ++column;
            Row& part = parts[column];
            part.size = row.size;
            part.bold = row.bold;
            part.box = part.box.United({f.left, row.box.top, f.right, row.box.bottom});
            part.fragments.push_back(f);
        }
        for (size_t c = 0; c < parts.size(); ++c)
            if (!parts[c].fragments.empty()) {
                if (parts[c].fragments.size() == row.fragments.size())
                    parts[c].ticks = row.ticks;
                columns[c].push_back(std::move(parts[c]));
            }
    }
    return columns;
}

// Whether a row of a scale's figures is the axis of bars drawn above it:
// two or more filled boxes within the scale's extent that start (or end)
// at one of its figures, the bars' base, and differ in length. Bands that
// shade a table's rows are as long as each other.
bool AxisOfBars(const PageContent& page, const Row& row)
{
    if (row.ticks.size() < 2)
        return false;
    const double distance = (row.ticks.back() - row.ticks.front()) / double(row.ticks.size() - 1);
    const double from = row.ticks.front() - distance / 2, to = row.ticks.back() + distance / 2;
    const double reach = 2 * (to - from);
    auto atTick = [&](double x) {
        return std::any_of(row.ticks.begin(), row.ticks.end(),
                           [&](double t) { return std::abs(x - t) <= distance / 4; });
    };
    struct Base {
        double x;
        double shortest;
        double longest;
        int32_t bars;
    };
    std::vector<Base> bases;
    const size_t count = std::min(page.paths.size(), size_t(kMaxPathsPerPage));
    for (size_t i = 0; i < count; ++i) {
        const SourcePath& path = page.paths[i];
        const Rect& box = path.box;
        if (!path.filled || !Finite(box) || !(path.kind == PathKind::Rectangle || IsBoxPolygon(path)) ||
            box.left < from || box.right > to || box.bottom > row.box.top + 0.5 * row.size ||
            box.bottom < row.box.top - reach || !(box.Width() > 0))
            continue;
        for (const double x : {box.left, box.right}) {
            if (!atTick(x))
                continue;
            auto base = std::find_if(bases.begin(), bases.end(), [&](const Base& b) { return std::abs(b.x - x) <= 1; });
            if (base == bases.end())
                bases.push_back({x, box.Width(), box.Width(), 1});
            else
                *base = {base->x, std::min(base->shortest, box.Width()), std::max(base->longest, box.Width()),
                         base->bars + 1};
        }
    }
    return std::any_of(bases.begin(), bases.end(),
                       [&](const Base& b) { return b.bars >= 2 && b.longest - b.shortest >= distance / 2; });
}

} // namespace

std::vector<TableGrid> FindAlignedTables(const PageContent& page, const std::vector<TextLine>& lines,
                                         const RuleSet& rules, const std::vector<Rule>& looseRules,
                                         const std::vector<Rect>& taken)
{
    std::vector<TableGrid> grids;
    for (const std::vector<Row>& rows : SplitAtGutters(BuildRows(page, lines, taken))) {
        // A chart's axis under its bars is no row of a table beside it.
        std::vector<bool> axes(rows.size(), false);
        for (size_t r = 0; r < rows.size(); ++r)
            axes[r] = AxisOfBars(page, rows[r]);
        std::vector<bool> usedRows = axes;
        FramedTables(rows, rules, looseRules, axes, usedRows, grids);
        FindRuns(rows, rules.horizontal, usedRows, grids);
    }
    return grids;
}

} // namespace reflowcore::tables
