// What the RTF and Word 97 writers share: the sections a document is
// written in, page measures, list levels, and the grid a table's rows are
// laid on (both formats give each row the right edges of its cells).
#pragma once

#include "engines/reflowcore/model/reflow_model.h"
#include "engines/reflowcore/model/reflow_options.h"
#include "engines/reflowcore/writers/writer_docx_internal.h"

#include <algorithm>
#include <cstdint>
#include <cwctype>
#include <string>
#include <string_view>
#include <vector>

namespace reflowcore::word {

template <typename T>
const T* At(const std::vector<T>& items, int32_t index)
{
    return index >= 0 && size_t(index) < items.size() ? &items[size_t(index)] : nullptr;
}

// One more level of containers walked, for as long as it lives;
// containers may point back into each other, and `Deep` ends the walk.
class Nesting {
public:
    explicit Nesting(int& depth) : m_depth(++depth) {}
    ~Nesting() { --m_depth; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;
    bool Deep() const { return m_depth > kMaxNesting; }

private:
    int& m_depth;
};

// Page sizes and margins in twips, as far as the formats allow them.
inline int64_t PageTwips(double points)
{
    return std::clamp<int64_t>(docx::Twips(points), 240, 31680);
}
inline int64_t MarginTwips(double points)
{
    return std::clamp<int64_t>(docx::Twips(points), 0, 31680);
}

// The sections to write; a document without any shows its paragraphs in
// `loose`, one section of the default page.
inline std::vector<const Section*> SectionsOf(const Document& document, Section& loose)
{
    std::vector<const Section*> sections;
    for (const Section& section : document.sections)
        sections.push_back(&section);
    if (sections.empty()) {
        for (size_t p = 0; p < document.paragraphs.size(); ++p)
            loose.body.push_back(BlockRef{BlockKind::Paragraph, int32_t(p)});
        sections.push_back(&loose);
    }
    return sections;
}

// The level a paragraph of the list is at; levels past the list's last
// take its last one.
inline const ListLevel& LevelOf(const List& list, int32_t level)
{
    static const ListLevel kDefault{};
    if (list.levels.empty())
        return kDefault;
    return list.levels[std::min(size_t(std::max(level, 0)), list.levels.size() - 1)];
}

// The number format code of a list level, the same in both formats
// (23 the bullet).
inline int32_t LevelNumberFormat(ListFormat format)
{
    switch (format) {
    case ListFormat::Decimal:
        return 0;
    case ListFormat::UpperRoman:
        return 1;
    case ListFormat::LowerRoman:
        return 2;
    case ListFormat::UpperLetter:
        return 3;
    case ListFormat::LowerLetter:
        return 4;
    case ListFormat::Bullet:
        break;
    }
    return 23;
}

// Bookmark names as the formats allow them: letters, digits and '_', at
// most 40.
inline std::wstring BookmarkName(std::wstring_view name)
{
    std::wstring out;
    for (wchar_t c : name)
        out += (c < 0x80 && std::iswalnum(wint_t(c))) || c == L'_' ? c : L'_';
    if (out.size() > 40)
        out.resize(40);
    return out;
}

// The instruction of the field a link becomes (HYPERLINK "url", or
// with \l to a bookmark); empty for a link that is not kept. The quote
// and backslash of a URL are percent-encoded, as the field's own escapes
// are not read alike everywhere.
inline std::wstring HyperlinkInstruction(const Document& document, int32_t index)
{
    const Hyperlink* link = At(document.hyperlinks, index);
    if (link == nullptr)
        return {};
    if (!link->url.empty()) {
        if (!docx::AllowedUrl(link->url))
            return {};
        std::wstring url;
        for (wchar_t c : link->url)
            url += c == L'"' ? std::wstring(L"%22") : c == L'\\' ? std::wstring(L"%5C") : std::wstring(1, c);
        return L"HYPERLINK \"" + url + L"\"";
    }
    const Bookmark* target = At(document.bookmarks, link->bookmark);
    if (target == nullptr || BookmarkName(target->name).empty())
        return {};
    return L"HYPERLINK \\l \"" + BookmarkName(target->name) + L"\"";
}

struct TableGrid {
    std::vector<int64_t> edges; // the grid's column edges in twips, the first 0
    bool drawRules = false;     // found from rules, yet no cell says how they look
    size_t Columns() const { return edges.size() - 1; }
};

inline TableGrid GridOf(const Table& table)
{
    const size_t columns = std::clamp<size_t>(docx::GridColumns(table), 1, 1000);
    TableGrid grid;
    grid.edges.assign(columns + 1, 0);
    const double fallback = table.bounds.Width() > 0 ? table.bounds.Width() / double(columns) : 72;
    for (size_t c = 0; c < columns; ++c) {
        const double width = c < table.columnWidths.size() ? table.columnWidths[c] : 0;
        const int64_t twips = std::clamp<int64_t>(docx::Twips(width > 0 ? width : fallback), 20, 31680);
        grid.edges[c + 1] = std::min<int64_t>(grid.edges[c] + twips, 31680);
    }
    bool anyBorder = false;
    for (const TableRow& row : table.rows)
        for (const TableCell& cell : row.cells)
            for (const Border* border : {&cell.left, &cell.top, &cell.right, &cell.bottom})
                anyBorder = anyBorder || (border->style != 0 && border->weight > 0);
    grid.drawRules = table.ruled && !anyBorder;
    return grid;
}

// A cell of a row as written: the grid columns [first, last) it covers.
struct GridCell {
    size_t first = 0;
    size_t last = 0;
    const TableCell* cell = nullptr; // null for the cell an empty row gets
    size_t index = 0;                // in the row
};

// The row's cells on the grid, at most `limit` of them: the last then
// reaches the grid's end and takes the cells past it. A cell covered by a
// span from above keeps the width of the span (`spanBelow`, per grid
// column, carries it from row to row).
inline std::vector<GridCell> RowCells(const TableRow& row, const TableGrid& grid, size_t limit,
                                      std::vector<int32_t>& spanBelow)
{
    const size_t columns = grid.Columns();
    spanBelow.resize(columns, 0);
    std::vector<GridCell> cells;
    size_t column = 0;
    const size_t count = std::min(row.cells.size(), limit);
    for (size_t k = 0; k < count && column < columns; ++k) {
        const TableCell& cell = row.cells[k];
        int32_t span = std::clamp(cell.columnSpan, 1, int32_t(columns - column));
        if (cell.merged && spanBelow[column] > 0)
            span = std::clamp(spanBelow[column], 1, int32_t(columns - column));
        if (k + 1 == limit && row.cells.size() > limit)
            span = int32_t(columns - column);
        if (!cell.merged)
            spanBelow[column] = cell.rowSpan > 1 ? span : 0;
        cells.push_back(GridCell{column, column + size_t(span), &cell, k});
        column += size_t(span);
    }
    if (cells.empty())
        cells.push_back(GridCell{0, columns, nullptr, 0});
    return cells;
}

} // namespace reflowcore::word
