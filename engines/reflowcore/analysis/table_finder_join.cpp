// Tables that go on over a page break: the part on the next page becomes
// more rows of the part before it.
#include "engines/reflowcore/analysis/table_finder.h"

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <unordered_map>

namespace reflowcore {

namespace {

// Paragraphs in the page's margin, and no further than this from its top or
// bottom edge, are its header or footer when they were left in the flow.
constexpr double kMarginBand = 0.12;
// Paragraphs right above a table that its next page may repeat over the
// rest: a title, a unit line, a head note.
constexpr size_t kTitleLines = 3;

std::wstring RowText(const Document& document, const TableRow& row)
{
    std::wstring text;
    for (const TableCell& cell : row.cells) {
        for (const BlockRef& ref : cell.content)
            if (ref.kind == BlockKind::Paragraph && ref.index >= 0 && size_t(ref.index) < document.paragraphs.size())
                text += document.paragraphs[size_t(ref.index)].Text();
        text += L'\t';
    }
    return text;
}

class Joiner {
public:
    explicit Joiner(Document& document) : m_document(document)
    {
        for (const PageLayout& layout : document.pages)
            m_heights[layout.sourcePage] = layout.height;
    }

    void JoinIn(Section& section);

private:
    double PageHeight(int32_t page, const Section& section) const
    {
        auto found = m_heights.find(page);
        return found != m_heights.end() && found->second > 0 ? found->second : section.pageHeight;
    }
    // A block between the end of one table and the start of another that
    // does not stop them being one: a running header or footer.
    bool Marginal(const BlockRef& ref, const Table& before, const Section& section) const
    {
        if (ref.kind != BlockKind::Paragraph || ref.index < 0 || size_t(ref.index) >= m_document.paragraphs.size())
            return false;
        const Paragraph& paragraph = m_document.paragraphs[size_t(ref.index)];
        double height = PageHeight(paragraph.page, section);
        if (paragraph.page == before.lastPage)
            return paragraph.bounds.top >= height - std::min(height * kMarginBand, section.bottomMargin) - 1;
        if (paragraph.page == before.lastPage + 1)
            return paragraph.bounds.bottom <= std::min(height * kMarginBand, section.topMargin) + 1;
        return false;
    }
    // A rule of the table drawn as a line of its own (a table of aligned
    // text uses no rules, and its bounds end with its text, short of the
    // rules' ends): over a quarter of its width or more, across the table
    // on its last page, or on the next page, where the part that goes on
    // has its head ruled off too.
    bool RuleOf(const BlockRef& ref, const Table& table) const
    {
        if (ref.kind != BlockKind::Shape || ref.index < 0 || size_t(ref.index) >= m_document.shapes.size())
            return false;
        const Shape& shape = m_document.shapes[size_t(ref.index)];
        const Rect& box = shape.bounds;
        constexpr double kThin = 3;
        const double across = std::min(box.right, table.bounds.right) - std::max(box.left, table.bounds.left);
        if (box.Height() > kThin || across < 0.25 * table.bounds.Width())
            return false;
        // The bounds are the first part's: a part on a later page is
        // known by its page alone.
        if (shape.page == table.lastPage + 1 || (shape.page == table.lastPage && table.page < table.lastPage))
            return true;
        const double row = table.rows.empty() ? 0 : table.rows.back().height;
        return shape.page == table.lastPage && box.top >= table.bounds.top - row &&
               box.bottom <= table.bounds.bottom + row;
    }
    bool Continues(const Table& first, const Table& next) const
    {
        if (first.rows.empty() || next.rows.empty())
            return false;
        if (first.columnWidths.empty() || first.columnWidths.size() != next.columnWidths.size())
            return false;
        if (next.page == first.lastPage)
            return GoesOnBeside(first, next);
        if (next.page != first.lastPage + 1)
            return false;
        double total = 0;
        if (!first.ruled && !next.ruled) {
            // Columns of aligned text end where their longest text ends, which
            // differs from page to page: each column edge stays within a
            // quarter of the narrower column of where it was.
            double a = first.bounds.left, b = next.bounds.left;
            bool near = true;
            for (size_t c = 0; c < first.columnWidths.size() && near; ++c) {
                double slack = std::max(3.0, 0.25 * std::min(first.columnWidths[c], next.columnWidths[c]));
                near = std::abs(a - b) <= slack;
                a += first.columnWidths[c];
                b += next.columnWidths[c];
                near = near && std::abs(a - b) <= slack;
            }
            // Edges placed by the longest text move with it; the gaps
            // between the columns' text still line up when both pages hold
            // one table. A head of its own on the next page starts another.
            return near || (GapsAgree(first, next) && HeadRepeatsOrNone(first, next));
        }
        for (size_t c = 0; c < first.columnWidths.size(); ++c) {
            double a = first.columnWidths[c], b = next.columnWidths[c];
            if (std::abs(a - b) > std::max(1.0, 0.03 * std::max(a, b)))
                return false;
            total += a;
        }
        return std::abs(first.bounds.left - next.bounds.left) <= std::max(3.0, 0.03 * total);
    }
    bool GoesOnBeside(const Table& first, const Table& next) const;
    bool RepeatsTitle(const BlockRef& ref, int32_t title, const Table& before) const;
    std::vector<std::pair<double, double>> TextExtents(const Table& table) const;
    bool GapsAgree(const Table& first, const Table& next) const;
    bool HeadRepeatsOrNone(const Table& first, const Table& next) const;
    void Join(int32_t into, int32_t from, std::vector<BlockRef> between);
    const Paragraph* FirstParagraph(const TableCell& cell) const;
    bool GoesOn(const TableRow& last, const TableRow& next) const;
    void Continue(TableRow& last, TableRow& next);

    Document& m_document;
    std::unordered_map<int32_t, double> m_heights;
};

// A table set in two columns of the page (a long list, as newspapers set
// them) goes on at the top of the next column: beside the first part,
// starting level with it and ending no lower, its columns as wide, with no
// head or the same one. Aligned text only: ruled grids side by side are
// drawn as tables of their own.
bool Joiner::GoesOnBeside(const Table& first, const Table& next) const
{
    if (first.ruled || next.ruled || next.page != first.page || next.bounds.left < first.bounds.right - 1)
        return false;
    const double line = std::max(12.0, 1.5 * first.rows[0].height);
    if (std::abs(next.bounds.top - first.bounds.top) > line || next.bounds.bottom > first.bounds.bottom + line)
        return false;
    for (size_t c = 0; c < first.columnWidths.size(); ++c) {
        const double a = first.columnWidths[c], b = next.columnWidths[c];
        if (std::abs(a - b) > std::max(3.0, 0.25 * std::min(a, b)))
            return false;
    }
    return HeadRepeatsOrNone(first, next);
}

// The x range the text of each grid column covers on its page (the body's
// cells of one column; empty where the column holds none).
std::vector<std::pair<double, double>> Joiner::TextExtents(const Table& table) const
{
    std::vector<std::pair<double, double>> extents(table.columnWidths.size(), {1e300, -1e300});
    for (const TableRow& row : table.rows) {
        if (row.header)
            continue;
        size_t column = 0;
        for (const TableCell& cell : row.cells) {
            const size_t span = size_t(std::max(1, cell.columnSpan));
            if (span == 1 && column < extents.size())
                for (const BlockRef& ref : cell.content) {
                    if (ref.kind != BlockKind::Paragraph || ref.index < 0 ||
                        size_t(ref.index) >= m_document.paragraphs.size())
                        continue;
                    const Paragraph& paragraph = m_document.paragraphs[size_t(ref.index)];
                    if (paragraph.bounds.Empty() || paragraph.Text().find_first_not_of(L' ') == std::wstring::npos)
                        continue;
                    extents[column].first = std::min(extents[column].first, paragraph.bounds.left);
                    extents[column].second = std::max(extents[column].second, paragraph.bounds.right);
                }
            column += span;
        }
    }
    return extents;
}

// Each column's text on one page overlaps its text on the other, and the
// gap between two columns stays open over both pages: one line can still
// part them.
bool Joiner::GapsAgree(const Table& first, const Table& next) const
{
    constexpr double kTouch = 1.0; // text may reach a point into the gap (rounded boxes)
    const auto a = TextExtents(first), b = TextExtents(next);
    auto holds = [](const std::pair<double, double>& e) { return e.second >= e.first; };
    if (a.size() < 2)
        return false;
    for (size_t c = 0; c < a.size(); ++c) {
        if (!holds(a[c]) || !holds(b[c]))
            return false;
        if (std::min(a[c].second, b[c].second) - std::max(a[c].first, b[c].first) < -kTouch)
            return false;
        if (c + 1 < a.size() && holds(a[c + 1]) && holds(b[c + 1]) &&
            std::min(a[c + 1].first, b[c + 1].first) - std::max(a[c].second, b[c].second) < -kTouch)
            return false;
    }
    return true;
}

bool Joiner::HeadRepeatsOrNone(const Table& first, const Table& next) const
{
    if (next.rows.empty() || !next.rows[0].header)
        return true;
    size_t r = 0;
    for (; r < next.rows.size() && next.rows[r].header; ++r)
        if (r >= first.rows.size() || RowText(m_document, first.rows[r]) != RowText(m_document, next.rows[r]))
            return false;
    return true;
}

// A table's next page often repeats its title above the rest (with a word
// that says it goes on): a paragraph there that starts with the first
// words of one right above the table on its first page. Another table's
// title differs in its number or its words.
bool Joiner::RepeatsTitle(const BlockRef& ref, int32_t title, const Table& before) const
{
    auto valid = [&](int32_t index) { return index >= 0 && size_t(index) < m_document.paragraphs.size(); };
    if (ref.kind != BlockKind::Paragraph || !valid(ref.index) || !valid(title))
        return false;
    const Paragraph& paragraph = m_document.paragraphs[size_t(ref.index)];
    const Paragraph& above = m_document.paragraphs[size_t(title)];
    if (paragraph.page != before.lastPage + 1 || above.page != before.page)
        return false;
    auto words = [](const std::wstring& text) {
        std::vector<std::wstring> out;
        size_t at = 0;
        while ((at = text.find_first_not_of(L" \t\n", at)) != std::wstring::npos) {
            const size_t end = std::min(text.find_first_of(L" \t\n", at), text.size());
            out.push_back(text.substr(at, end - at));
            at = end;
        }
        return out;
    };
    constexpr size_t kTitleWords = 4;
    const std::vector<std::wstring> a = words(above.Text()), b = words(paragraph.Text());
    const size_t n = std::min(kTitleWords, a.size());
    return n >= 2 && b.size() >= n && std::equal(a.begin(), a.begin() + std::ptrdiff_t(n), b.begin());
}

void Joiner::Join(int32_t into, int32_t from, std::vector<BlockRef> between)
{
    Table& first = m_document.tables[size_t(into)];
    Table& next = m_document.tables[size_t(from)];
    size_t header = 0;
    while (header < first.rows.size() && first.rows[header].header)
        ++header;
    size_t drop = 0;
    auto repeats = [&](size_t count) {
        if (count == 0 || count >= next.rows.size())
            return false;
        for (size_t r = 0; r < count; ++r)
            if (RowText(m_document, first.rows[r]) != RowText(m_document, next.rows[r]))
                return false;
        return true;
    };
    if (header > 0 && repeats(header)) {
        drop = header;
    } else if (header == 0 && repeats(1) &&
               RowText(m_document, first.rows[0]).find_first_not_of(L'\t') != std::wstring::npos) {
        // A first row the next page repeats is the header.
        first.rows[0].header = true;
        drop = 1;
    }
    TablePart part;
    part.page = next.page;
    part.between = std::move(between);
    part.repeatedHead.assign(std::make_move_iterator(next.rows.begin()),
                             std::make_move_iterator(next.rows.begin() + std::ptrdiff_t(drop)));
    // A row the page break cut in two: its rest opens the next part.
    if (drop < next.rows.size() && !first.rows.empty() && GoesOn(first.rows.back(), next.rows[drop])) {
        Continue(first.rows.back(), next.rows[drop]);
        ++drop;
    }
    size_t appended = first.rows.size();
    part.firstRow = appended;
    first.rows.insert(first.rows.end(), std::make_move_iterator(next.rows.begin() + std::ptrdiff_t(drop)),
                      std::make_move_iterator(next.rows.end()));
    // Only the rows at the top of the table are its head.
    for (size_t r = appended; r < first.rows.size(); ++r)
        first.rows[r].header = false;
    if (appended < first.rows.size())
        first.parts.push_back(std::move(part));
    first.lastPage = next.lastPage;
    int32_t page = next.page;
    next = Table{};
    next.page = page;
    next.lastPage = page;
    for (PageLayout& layout : m_document.pages)
        for (LayoutItem& item : layout.items)
            if (item.kind == LayoutKind::Table && item.index == from)
                item.index = into;
}

const Paragraph* Joiner::FirstParagraph(const TableCell& cell) const
{
    if (cell.content.empty() || cell.content[0].kind != BlockKind::Paragraph || cell.content[0].index < 0 ||
        size_t(cell.content[0].index) >= m_document.paragraphs.size())
        return nullptr;
    return &m_document.paragraphs[size_t(cell.content[0].index)];
}

// The rest of a cut row has text only where cells of the row wrapped
// (some cells are empty), and that text goes on from the page before: it
// starts in lower case.
bool Joiner::GoesOn(const TableRow& last, const TableRow& next) const
{
    if (last.cells.size() != next.cells.size())
        return false;
    bool any = false, empty = false;
    for (const TableCell& cell : next.cells) {
        if (cell.content.empty()) {
            empty = true;
            continue;
        }
        const Paragraph* paragraph = FirstParagraph(cell);
        std::wstring text = paragraph != nullptr ? paragraph->Text() : L"";
        size_t start = text.find_first_not_of(L' ');
        if (start == std::wstring::npos && cell.content.size() == 1) {
            empty = true;
            continue;
        }
        if (start == std::wstring::npos || !std::iswlower(wint_t(text[start])))
            return false;
        any = true;
    }
    return any && empty;
}

// The rest of each cell goes on in its cell above: its first paragraph
// goes on in the cell's last one, the others follow it.
void Joiner::Continue(TableRow& last, TableRow& next)
{
    for (size_t c = 0; c < next.cells.size(); ++c) {
        TableCell& into = last.cells[c];
        TableCell& from = next.cells[c];
        size_t start = 0;
        const BlockRef* tail = into.content.empty() ? nullptr : &into.content.back();
        if (tail != nullptr && tail->kind == BlockKind::Paragraph && FirstParagraph(from) != nullptr &&
            tail->index >= 0 && size_t(tail->index) < m_document.paragraphs.size()) {
            Paragraph& paragraph = m_document.paragraphs[size_t(tail->index)];
            Paragraph& rest = m_document.paragraphs[size_t(from.content[0].index)];
            if (!paragraph.runs.empty() && !rest.runs.empty()) {
                std::wstring& text = paragraph.runs.back().text;
                if (!text.empty() && text.back() != L' ' && text.back() != L'-')
                    text += L' ';
            }
            paragraph.runs.insert(paragraph.runs.end(), std::make_move_iterator(rest.runs.begin()),
                                  std::make_move_iterator(rest.runs.end()));
            paragraph.lines.insert(paragraph.lines.end(), std::make_move_iterator(rest.lines.begin()),
                                   std::make_move_iterator(rest.lines.end()));
            paragraph.lastPage = std::max(paragraph.lastPage, rest.lastPage);
            rest.runs.clear();
            rest.lines.clear();
            start = 1;
        }
        into.content.insert(into.content.end(), from.content.begin() + std::ptrdiff_t(start), from.content.end());
    }
    last.height += next.height;
}

void Joiner::JoinIn(Section& section)
{
    std::vector<BlockRef> kept;
    kept.reserve(section.body.size());
    int32_t open = -1;           // the table the next block may continue
    size_t since = 0;            // the first block kept after its last part
    std::vector<int32_t> titles; // the paragraphs right above it: a title, a unit line
    for (const BlockRef& ref : section.body) {
        bool valid = ref.index >= 0 && size_t(ref.index) < m_document.tables.size();
        if (ref.kind == BlockKind::Table && valid) {
            if (open >= 0 && Continues(m_document.tables[size_t(open)], m_document.tables[size_t(ref.index)])) {
                Join(open, ref.index, std::vector<BlockRef>(kept.begin() + std::ptrdiff_t(since), kept.end()));
                since = kept.size();
                continue;
            }
            open = ref.index;
            since = kept.size() + 1;
            titles.clear();
            for (size_t k = kept.size();
                 k-- > 0 && titles.size() < kTitleLines && kept[k].kind == BlockKind::Paragraph;)
                titles.push_back(kept[k].index);
        } else if (open >= 0 && !Marginal(ref, m_document.tables[size_t(open)], section) &&
                   !RuleOf(ref, m_document.tables[size_t(open)]) &&
                   std::none_of(titles.begin(), titles.end(), [&](int32_t title) {
                       return RepeatsTitle(ref, title, m_document.tables[size_t(open)]);
                   })) {
            open = -1;
        }
        kept.push_back(ref);
    }
    section.body = std::move(kept);
}

} // namespace

void JoinContinuedTables(Document& document)
{
    Joiner joiner(document);
    for (Section& section : document.sections)
        joiner.JoinIn(section);
}

} // namespace reflowcore
