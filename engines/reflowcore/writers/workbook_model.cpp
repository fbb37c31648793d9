// Laying the document's tables (and, for a whole-document workbook, its
// text) out as sheets of typed cells.
#include "engines/reflowcore/writers/workbook_model.h"

#include <algorithm>
#include <cwctype>
#include <set>

namespace reflowcore {
namespace {

// Lays a document out as sheets of typed cells, ready for a format writer. Both public builders
// pick the tables with SheetTables, open sheets by page or by table, and let one SheetBuilder
// append to the last sheet. A table's cells are first placed as text, then typed as a group, and
// after that its head rows are settled, since the guess at a head looks at the cell kinds. Text
// that stands outside tables is placed as rows without typing. Limits on rows, cells and nesting
// stop the work early, and sheet names are settled last, when all sheets are known.
inline constexpr const wchar_t* kCreateSingle = L"converter.options.extracttables.createsingle";
// Read by the whole-document builder alone: the default 1 puts a paragraph into one cell, and 2
// lets lines with wide gaps spread over columns.
inline constexpr const wchar_t* kUseEntireContent = L"converter.options.extracttables.useentirecontent";
inline constexpr const wchar_t* kAutoDetectSeparators = L"converter.options.numerics.autodetectseparators";

// Runs that are empty or hold just spaces and tabs have no say, so a plain space between two bold
// words does not spoil the result. A paragraph with no other runs counts as not bold.
bool AllBold(const Paragraph& paragraph)
{
    bool any = false;
    for (const Run& run : paragraph.runs) {
        if (run.text.find_first_not_of(L" \t") == std::wstring::npos)
            continue;
        if (!run.style.Bold())
            return false;
        any = true;
    }
    return any;
}

// The same rule as AllBold: blank runs are passed over, and a paragraph of nothing but blanks is
// not italic.
bool AllItalic(const Paragraph& paragraph)
{
    bool any = false;
    for (const Run& run : paragraph.runs) {
        if (run.text.find_first_not_of(L" \t") == std::wstring::npos)
            continue;
        if (!run.style.italic)
            return false;
        any = true;
    }
    return any;
}

// Takes off the line feed that ParagraphText leaves when the last run ends in a line break, so
// that a cell does not end in an empty line. Leading blanks stay.
void TrimEnd(std::wstring& text)
{
    while (!text.empty() && (text.back() == L' ' || text.back() == L'\n' || text.back() == L'\t'))
        text.pop_back();
}

// Holds references to the document and the workbook, so both must outlive it. The cell count and
// the reading budget run over the whole life of the builder: use one builder for all sheets of a
// workbook, or the limits would start afresh with each.
class SheetBuilder {
public:
    SheetBuilder(const Document& document, const OptionStore& options, Workbook& workbook)
        : m_document(document), m_workbook(workbook), m_separators(ReadNumberSeparators(options)),
          m_autoDetect(options.GetBool(kAutoDetectSeparators, true))
    {
    }

    // The reference points into the workbook's vector, and the next call may move the sheets.
    // Fetch the sheet again with `sheets.back()` rather than keep the reference. The name given
    // here is provisional until NameSheets has run.
    Worksheet& NewSheet(std::wstring name, int32_t page, int32_t tableIndex)
    {
        Worksheet& sheet = m_workbook.sheets.emplace_back();
        sheet.name = std::move(name);
        sheet.sourcePage = page;
        sheet.tableIndex = tableIndex;
        return sheet;
    }

    // The table's rows from `sheet.rows` on (one empty row after what is
    // there already); false past the cell bound.
    bool AddTable(Worksheet& sheet, int32_t tableIndex, int32_t number)
    {
        const Table& table = m_document.tables[size_t(tableIndex)];
        // The widths give the least number of columns, and the loop below raises it where a row
        // needs more: with three widths and a row of two cells that each span two, the table gets
        // four columns.
        int32_t columns = int32_t(std::min<size_t>(table.columnWidths.size(), kMaxSheetColumns));
        for (const TableRow& row : table.rows) {
            int64_t reached = 0;
            for (const TableCell& cell : row.cells)
                reached += std::clamp(cell.columnSpan, 1, kMaxSheetColumns);
            columns = int32_t(std::clamp<int64_t>(reached, columns, kMaxSheetColumns));
        }
        // A sheet with 5 rows (0 to 4) leaves row 5 empty and starts the table at row 6.
        const int32_t first = sheet.rows == 0 ? 0 : sheet.rows + 1;
        const int64_t rows = int64_t(table.rows.size());
        if (columns == 0 || rows == 0)
            return true;
        // Counts the full grid, empty positions included, and does so before anything is stored,
        // so a table that does not fit leaves no part of itself behind. The sums are 64-bit
        // because rows times columns can pass the 32-bit range.
        if (first + rows > kMaxSheetRows || m_cells + rows * columns > kMaxWorkbookCells) {
            m_workbook.overLimit = true;
            return false;
        }
        m_cells += rows * columns;

        // The sheet may already hold cells of earlier content. The passes below start at this
        // index so that they type and mark this table's cells only.
        const size_t start = sheet.cells.size();
        sheet.cells.reserve(start + size_t(rows * columns));
        // For each column where a cell reaching down begins, the number of columns that cell
        // covers; 0 elsewhere. The merged placeholders in the rows below need it to step over the
        // right width.
        std::vector<int32_t> spanBelow(size_t(columns), 0);
        int32_t headerRows = 0;
        bool inHead = true;
        for (size_t r = 0; r < table.rows.size(); ++r) {
            const TableRow& row = table.rows[r];
            // Only an unbroken run of marked rows from the top is the head. A marked row after the
            // first body row is treated as body.
            inHead = inHead && row.header;
            headerRows += inHead ? 1 : 0;
            int32_t column = 0;
            for (const TableCell& cell : row.cells) {
                if (column >= columns)
                    break;
                // `column` is below `columns` here, so the upper bound is at least 1 and the clamp
                // is valid. A span that runs past the last column is cut at the edge.
                int32_t span = std::clamp(cell.columnSpan, 1, columns - column);
                if (cell.merged) {
                    // A cell two columns wide and two rows high at column 0 leaves 2 here. The
                    // merged cell below it then moves the position from 0 to 2, even if its own
                    // span says 1, and the next cell lands in the right column.
                    if (spanBelow[size_t(column)] > 0)
                        span = std::clamp(spanBelow[size_t(column)], 1, columns - column);
                    column += span;
                    continue;
                }
                // Written for every real cell, so a span that has ended is cleared as soon as a
                // new cell starts in its column.
                spanBelow[size_t(column)] = cell.rowSpan > 1 ? span : 0;
                WorkbookCell out;
                CellContent(cell.content, out, 0);
                TrimEnd(out.text);
                out.row = first + int32_t(r);
                out.column = column;
                out.columnSpan = span;
                // Cut at the table's last row: in a table of 5 rows, a cell in row 3 (0-based)
                // that claims 4 rows gets 2.
                out.rowSpan = std::clamp(cell.rowSpan, 1, int32_t(rows - int64_t(r)));
                out.header = inHead;
                out.bold = out.bold || inHead;
                out.fill = cell.fill;
                column += span;
                // An empty cell is stored only if it has a fill or covers more than one position.
                // The cell list can therefore have gaps, and a cell's place must be read from its
                // row and column, not from its index.
                if (out.text.empty() && out.fill == kNoColour && out.rowSpan == 1 && out.columnSpan == 1)
                    continue;
                sheet.cells.push_back(std::move(out));
            }
        }
        // The order matters: typing skips cells already flagged as head, and InferHead then
        // compares the kinds that typing has set. InferHead is asked only when the page marked no
        // head rows.
        TypeCells(sheet, start, columns);
        headerRows = MarkHead(sheet, start, first, int32_t(rows),
                              headerRows > 0 ? headerRows : InferHead(sheet, start, first, int32_t(rows)));

        SheetTable placed;
        placed.tableIndex = int32_t(tableIndex);
        placed.number = number;
        placed.firstRow = first;
        placed.rows = int32_t(rows);
        placed.columns = columns;
        placed.headerRows = headerRows;
        sheet.tables.push_back(placed);
        // Set before Widen and the height resize, which both size their vectors from the new
        // counts. The empty row above the table gets height 0, the default.
        sheet.rows = first + int32_t(rows);
        sheet.columns = std::max(sheet.columns, columns);
        Widen(sheet, table, columns);
        sheet.rowHeights.resize(size_t(sheet.rows), 0);
        for (size_t r = 0; r < table.rows.size(); ++r)
            sheet.rowHeights[size_t(first) + r] = std::max(0.0, table.rows[r].height);
        return true;
    }

    // The paragraph as one row of one cell, or, when `columns` is set and
    // its lines hold words in columns, a row per line split at the gaps.
    bool AddParagraph(Worksheet& sheet, const Paragraph& paragraph, bool columns)
    {
        // Stays empty unless a split is wanted and found; the whole paragraph then becomes one row
        // with one cell. A paragraph with no text adds no row at all.
        std::vector<std::vector<std::wstring>> rows;
        if (columns)
            rows = LinePieces(paragraph);
        if (rows.empty()) {
            std::wstring text = ParagraphText(paragraph);
            TrimEnd(text);
            if (text.empty())
                return true;
            rows.push_back({std::move(text)});
        }
        for (std::vector<std::wstring>& pieces : rows) {
            // Checked for each row, so rows already added stay in the sheet when the limit is met
            // partway through a paragraph.
            if (sheet.rows >= kMaxSheetRows || m_cells + int64_t(pieces.size()) > kMaxWorkbookCells) {
                m_workbook.overLimit = true;
                return false;
            }
            m_cells += int64_t(pieces.size());
            for (size_t c = 0; c < pieces.size() && c < size_t(kMaxSheetColumns); ++c) {
                // An empty piece is not stored but still takes up its column, so the pieces after
                // it keep their places.
                if (pieces[c].empty())
                    continue;
                WorkbookCell& cell = sheet.cells.emplace_back();
                cell.row = sheet.rows;
                cell.column = int32_t(c);
                cell.text = std::move(pieces[c]);
                // A paragraph with an outline level is shown bold even if its runs are not.
                cell.bold = AllBold(paragraph) || paragraph.format.outlineLevel > 0;
                cell.italic = AllItalic(paragraph);
                cell.colour = paragraph.runs.empty() ? 0 : paragraph.runs.front().style.colour;
                cell.alignment = paragraph.format.alignment;
                sheet.columns = std::max(sheet.columns, int32_t(c) + 1);
            }
            // Rows and heights grow together, one height per row. A line without words still takes
            // a row.
            ++sheet.rows;
            sheet.rowHeights.push_back(0);
        }
        sheet.columnWidths.resize(size_t(sheet.columns), 0);
        return true;
    }

private:
    static std::wstring ParagraphText(const Paragraph& paragraph)
    {
        std::wstring text;
        if (!paragraph.listLabel.empty())
            text = paragraph.listLabel + L' ';
        for (const Run& run : paragraph.runs) {
            text += run.text;
            if (run.lineBreakAfter)
                text += L'\n';
        }
        return text;
    }

    // Words that stand further apart than their height start a new cell.
    static std::vector<std::vector<std::wstring>> LinePieces(const Paragraph& paragraph)
    {
        std::vector<std::vector<std::wstring>> rows;
        // Set once any line has a wide gap. If none has, the result is emptied and the caller
        // falls back to one cell, so ordinary running text is not broken into a row per line.
        bool split = false;
        for (const LayoutLine& line : paragraph.lines) {
            std::vector<std::wstring>& pieces = rows.emplace_back();
            const LayoutWord* previous = nullptr;
            for (const LayoutWord& word : line.words) {
                const double gap = previous ? word.box.left - previous->box.right : 0;
                // The floor of 1 keeps a word with a flat box from making every small gap a split.
                const double height = std::max(1.0, word.box.Height());
                // Measured against the height of the word after the gap: for a word 10 high, a gap
                // of 16 starts a new piece, while 15 is joined with a space. Overlapping words
                // give a negative gap and are joined too.
                if (previous == nullptr || gap > 1.5 * height) {
                    split = split || previous != nullptr;
                    pieces.emplace_back();
                } else {
                    pieces.back() += L' ';
                }
                pieces.back() += word.text;
                previous = &word;
            }
        }
        if (!split)
            rows.clear();
        return rows;
    }

    // The text of a cell's blocks, paragraphs a line apart; a table inside
    // it reads row by row, cells a tab apart. The look comes from the cell's
    // own paragraphs.
    void CellContent(const std::vector<BlockRef>& content, WorkbookCell& cell, int32_t depth)
    {
        // Bounds the depth of the recursion, while the budget below bounds the total work, which
        // could still grow very large at a modest depth if tables refer to each other many times.
        if (depth > kMaxNesting)
            return;
        for (const BlockRef& block : content) {
            // A table that holds itself would otherwise be read without end.
            if (--m_blockBudget < 0 || cell.text.size() > kMaxCellText)
                return;
            if (block.kind == BlockKind::Paragraph && block.index >= 0 &&
                size_t(block.index) < m_document.paragraphs.size()) {
                const Paragraph& paragraph = m_document.paragraphs[size_t(block.index)];
                std::wstring text = ParagraphText(paragraph);
                TrimEnd(text);
                if (text.empty())
                    continue;
                const bool first = cell.text.empty();
                // The budget pays for characters as well as blocks, so long text that is reached
                // again and again also uses it up.
                m_blockBudget -= int64_t(text.size());
                if (first) {
                    cell.text = std::move(text);
                } else {
                    // After a tab or line feed the text is already at the start of a cell or row,
                    // and another line feed would break the row-by-row reading of an inner table.
                    if (cell.text.back() != L'\t' && cell.text.back() != L'\n')
                        cell.text += L'\n';
                    cell.text += text;
                }
                // Paragraphs of an inner table add text but do not affect the look of the outer
                // cell.
                if (depth > 0)
                    continue;
                if (first) {
                    cell.bold = AllBold(paragraph);
                    cell.italic = AllItalic(paragraph);
                    cell.colour = paragraph.runs.empty() ? 0 : paragraph.runs.front().style.colour;
                    cell.alignment = paragraph.format.alignment;
                } else {
                    // Bold and italic hold only if all the cell's own paragraphs have them; colour
                    // and alignment stay those of the first.
                    cell.bold = cell.bold && AllBold(paragraph);
                    cell.italic = cell.italic && AllItalic(paragraph);
                }
            } else if (block.kind == BlockKind::Table && block.index >= 0 &&
                       size_t(block.index) < m_document.tables.size()) {
                for (const TableRow& row : m_document.tables[size_t(block.index)].rows) {
                    if (!cell.text.empty())
                        cell.text += L'\n';
                    for (size_t c = 0; c < row.cells.size(); ++c) {
                        if (c > 0)
                            cell.text += L'\t';
                        CellContent(row.cells[c].content, cell, depth + 1);
                    }
                }
            }
        }
    }

    // Types the cells of one table: separators for the whole table, the
    // order of day and month per column; the head stays text.
    void TypeCells(Worksheet& sheet, size_t start, int32_t columns)
    {
        NumberSeparators separators = m_separators;
        // The views point into the text of the sheet's cells, so no cell may be added or its text
        // changed until detection is done. Typing starts only after that.
        std::vector<std::vector<std::wstring_view>> byColumn(static_cast<size_t>(columns));
        std::vector<std::wstring_view> all;
        for (size_t i = start; i < sheet.cells.size(); ++i) {
            const WorkbookCell& cell = sheet.cells[i];
            // Head text is kept out of the samples, so that a year or number in a heading does not
            // sway the detection.
            if (cell.header || cell.text.empty())
                continue;
            all.push_back(cell.text);
            byColumn[size_t(cell.column)].push_back(cell.text);
        }
        if (m_autoDetect)
            separators = DetectSeparators(all, m_separators);
        std::vector<DateOrder> orders(static_cast<size_t>(columns));
        for (size_t c = 0; c < byColumn.size(); ++c)
            orders[c] = DetectDateOrder(byColumn[c]);
        // A column's date order lets an unclear date follow the clear ones around it, which is why
        // all samples are gathered before the first cell is typed.
        for (size_t i = start; i < sheet.cells.size(); ++i) {
            WorkbookCell& cell = sheet.cells[i];
            if (cell.header)
                cell.kind = cell.text.empty() ? CellKind::Empty : CellKind::Text;
            else
                TypeCell(cell, separators, orders[size_t(cell.column)]);
        }
    }

    // A head the page did not mark: leading rows of bold text over a body
    // that is not bold (at most three), or else a first row of text over
    // numbers or dates in its columns. Its cells become head cells.
    static int32_t InferHead(Worksheet& sheet, size_t start, int32_t first, int32_t rows)
    {
        // One flag per row. A row with no stored content keeps `any` at 0, which ends a run of
        // head rows.
        std::vector<char> any(size_t(rows), 0), allText(size_t(rows), 1), allBold(size_t(rows), 1);
        std::vector<char> textOnTop;
        bool valuesBelow = false;
        for (size_t i = start; i < sheet.cells.size(); ++i) {
            const WorkbookCell& cell = sheet.cells[i];
            const size_t r = size_t(cell.row - first);
            if (cell.kind == CellKind::Empty)
                continue;
            any[r] = 1;
            allText[r] = allText[r] && cell.kind == CellKind::Text;
            allBold[r] = allBold[r] && cell.bold;
            // Works in a single pass because the cells are in row-major order: row 0 has filled
            // `textOnTop` before any cell below it is looked at.
            if (r == 0 && cell.kind == CellKind::Text) {
                textOnTop.resize(std::max(textOnTop.size(), size_t(cell.column) + 1), 0);
                textOnTop[size_t(cell.column)] = 1;
            }
            if (r > 0 && cell.kind != CellKind::Text && size_t(cell.column) < textOnTop.size() &&
                textOnTop[size_t(cell.column)])
                valuesBelow = true;
        }
        int32_t head = 0;
        // `rows - 1` keeps at least one row as body. With two bold text rows over a plain third
        // the count stops at 2.
        while (head < std::min(rows - 1, 3) && any[size_t(head)] && allText[size_t(head)] && allBold[size_t(head)])
            ++head;
        bool plainBelow = false;
        for (int32_t r = head; r < rows; ++r)
            plainBelow = plainBelow || (any[size_t(r)] && !allBold[size_t(r)]);
        // Where everything is bold, boldness says nothing about the head, so the count is dropped
        // and the test of text over values decides.
        if (!plainBelow)
            head = 0;
        if (head == 0 && rows > 1 && any[0] && allText[0] && valuesBelow)
            head = 1;
        return head;
    }

    // The head reaches down as far as its cells span; its cells are bold
    // head cells (typed as text when the page did not mark them).
    static int32_t MarkHead(Worksheet& sheet, size_t start, int32_t first, int32_t rows, int32_t head)
    {
        // `head` can grow inside the loop and the condition reads it anew: with a head of one row,
        // a cell there that spans two rows makes it 2, and the cells of the second row are then
        // marked as well. This relies on row-major order. With a head of 0 nothing is marked.
        for (size_t i = start; i < sheet.cells.size() && sheet.cells[i].row < first + head; ++i) {
            WorkbookCell& cell = sheet.cells[i];
            head = std::min(rows, std::max(head, cell.row - first + cell.rowSpan));
            if (!cell.header) {
                cell.header = true;
                cell.kind = cell.text.empty() ? CellKind::Empty : CellKind::Text;
                // A cell typed as a number or date before it was found to be in the head must not
                // keep that format once it is text.
                cell.numberFormat.clear();
            }
            cell.bold = true;
        }
        return head;
    }

    // Expects `sheet.columns` to cover the table already. Widths only grow, so tables that share a
    // sheet get the widest need of each column. A column without a width takes an even share of
    // the table's bounds: 300 points over 4 columns gives 75.
    void Widen(Worksheet& sheet, const Table& table, int32_t columns)
    {
        sheet.columnWidths.resize(size_t(sheet.columns), 0);
        const double fallback = table.bounds.Width() > 0 ? table.bounds.Width() / columns : 0;
        for (int32_t c = 0; c < columns; ++c) {
            const double width = size_t(c) < table.columnWidths.size() && table.columnWidths[size_t(c)] > 0
                                     ? table.columnWidths[size_t(c)]
                                     : fallback;
            sheet.columnWidths[size_t(c)] = std::max(sheet.columnWidths[size_t(c)], width);
        }
    }

    const Document& m_document;
    Workbook& m_workbook;
    NumberSeparators m_separators;
    bool m_autoDetect;
    int64_t m_cells = 0;
    // One unit for each block and one for each character read by CellContent. Once spent, later
    // cells get no more text, but their places are still laid out.
    int64_t m_blockBudget = 16 * kMaxWorkbookCells;
};

// The tables a workbook shows, in document order: spent tables (joined
// into the one before) and tables inside another table's cells left out.
std::vector<int32_t> SheetTables(const Document& document)
{
    // The nested tables must all be found first, since an outer table may come after its inner one
    // in the list. An inner table is left out here because its text is read into the outer cell.
    std::vector<bool> nested(document.tables.size(), false);
    for (const Table& table : document.tables)
        for (const TableRow& row : table.rows)
            for (const TableCell& cell : row.cells)
                for (const BlockRef& block : cell.content)
                    if (block.kind == BlockKind::Table && block.index >= 0 && size_t(block.index) < nested.size())
                        nested[size_t(block.index)] = true;
    std::vector<int32_t> tables;
    for (size_t t = 0; t < document.tables.size(); ++t)
        if (!nested[t] && !document.tables[t].rows.empty())
            tables.push_back(int32_t(t));
    return tables;
}

std::wstring Numbered(const wchar_t* stem, int32_t number)
{
    return stem + std::to_wstring(number);
}

// Sheet names as workbooks accept them: no []:*?/\, at most 31
// characters, not empty, no apostrophe at either end, unique without
// regard to case.
void NameSheets(Workbook& workbook)
{
    std::set<std::wstring> taken;
    auto lower = [](std::wstring text) {
        for (wchar_t& c : text)
            c = wchar_t(std::towlower(wint_t(c)));
        return text;
    };
    for (size_t s = 0; s < workbook.sheets.size(); ++s) {
        std::wstring name;
        // Where wide characters are 16 bits, a character beyond the basic plane is a surrogate
        // pair, and both halves are dropped.
        for (wchar_t c : workbook.sheets[s].name)
            if (c >= 0x20 && c != 0xFFFE && c != 0xFFFF && !(c >= 0xD800 && c <= 0xDFFF) && c <= 0x10FFFF &&
                std::wstring_view(L"[]:*?/\\").find(c) == std::wstring_view::npos)
                name += c;
        while (!name.empty() && name.front() == L'\'')
            name.erase(0, 1);
        name = name.substr(0, 31);
        // Runs after the cut to 31, which can leave a space or apostrophe at the end that was in
        // the middle before.
        while (!name.empty() && (name.back() == L'\'' || name.back() == L' '))
            name.pop_back();
        if (name.empty())
            name = Numbered(L"Sheet", int32_t(s + 1));
        std::wstring unique = name;
        for (int32_t n = 2; taken.count(lower(unique)) != 0; ++n) {
            const std::wstring suffix = L" (" + std::to_wstring(n) + L")";
            // The stem is shortened to make room: " (2)" takes 4 characters, so at most 27 of the
            // name remain and the total stays within 31.
            unique = name.substr(0, 31 - suffix.size()) + suffix;
        }
        taken.insert(lower(unique));
        workbook.sheets[s].name = std::move(unique);
    }
}

// The page a body block was found on, -1 for blocks a sheet does not show.
int32_t BlockPage(const Document& document, const BlockRef& block)
{
    // Tested before the cast, which would turn a negative index into a huge one. The caller relies
    // on -1 for any block it cannot index, and uses the index unchecked otherwise.
    if (block.index < 0)
        return -1;
    const size_t i = size_t(block.index);
    switch (block.kind) {
    case BlockKind::Paragraph:
        return i < document.paragraphs.size() ? document.paragraphs[i].page : -1;
    case BlockKind::Table:
        return i < document.tables.size() && !document.tables[i].rows.empty() ? document.tables[i].page : -1;
    case BlockKind::TextBox:
        return i < document.textBoxes.size() ? document.textBoxes[i].page : -1;
    default:
        return -1;
    }
}

} // namespace

// Numbers tables in the order of SheetTables, whatever the grouping. A document with no table to
// show gives a workbook without sheets.
Workbook BuildTableWorkbook(const Document& document, const OptionStore& options)
{
    Workbook workbook;
    SheetBuilder builder(document, options, workbook);
    // 1 puts all tables on one sheet, 2 starts a sheet when the page changes, and other values
    // give each table its own.
    const int32_t grouping = options.GetInt(kCreateSingle, 0);
    int32_t number = 0;
    int32_t sheetPage = -1;
    for (const int32_t t : SheetTables(document)) {
        const Table& table = document.tables[size_t(t)];
        ++number;
        if (grouping == 1) {
            if (workbook.sheets.empty())
                builder.NewSheet(L"Tables", table.page, t);
        } else if (grouping == 2) {
            // Compares with the page of the table before only. Tables on pages 0, 1 and 0 give
            // three sheets, and NameSheets makes the last one "Page 1 (2)".
            if (workbook.sheets.empty() || table.page != sheetPage)
                builder.NewSheet(Numbered(L"Page ", table.page + 1), table.page, t);
            sheetPage = table.page;
        } else {
            builder.NewSheet(Numbered(L"Table ", number), table.page, t);
        }
        // Stops at the first table that does not fit, even if a smaller one further on would.
        if (!builder.AddTable(workbook.sheets.back(), t, number))
            break;
    }
    NameSheets(workbook);
    return workbook;
}

// Walks the section bodies in order and sends each block to the builder. Tables are numbered
// beforehand in document order, so a table has the same number here as in BuildTableWorkbook,
// wherever the body places it.
Workbook BuildDocumentWorkbook(const Document& document, const OptionStore& options)
{
    Workbook workbook;
    SheetBuilder builder(document, options, workbook);
    // Any grouping other than 0 gives one sheet here, including the value 2 that means a sheet per
    // page for tables alone.
    const bool single = options.GetInt(kCreateSingle, 0) != 0;
    const bool columns = options.GetInt(kUseEntireContent, 1) == 2;
    std::vector<bool> shown(document.tables.size(), false);
    const std::vector<int32_t> tables = SheetTables(document);
    for (const int32_t t : tables)
        shown[size_t(t)] = true;
    int32_t number = 0;
    std::vector<int32_t> numbers(document.tables.size(), 0);
    for (const int32_t t : tables)
        numbers[size_t(t)] = ++number;

    int32_t sheetPage = -1;
    bool full = false;
    int64_t visits = 0; // text boxes that hold themselves end here
    // A lambda cannot name itself, so it is passed in as `self` to go down into text boxes. Once
    // `full` is set, the remaining calls return at once.
    auto add = [&](const BlockRef& block, auto& self, int32_t depth) -> void {
        if (full || depth > kMaxNesting || ++visits > 16 * kMaxWorkbookCells)
            return;
        const int32_t page = BlockPage(document, block);
        if (page < 0)
            return;
        // A new page opens a sheet only for blocks at the top level. The content of a text box
        // stays on the sheet of its box, even if it carries another page number.
        if (workbook.sheets.empty() || (!single && page != sheetPage && depth == 0)) {
            builder.NewSheet(single ? std::wstring(L"Document") : Numbered(L"Page ", page + 1), page, -1);
            sheetPage = page;
        }
        Worksheet& sheet = workbook.sheets.back();
        const size_t i = size_t(block.index);
        if (block.kind == BlockKind::Paragraph) {
            full = !builder.AddParagraph(sheet, document.paragraphs[i], columns);
        } else if (block.kind == BlockKind::Table) {
            if (shown[i]) {
                // Cleared once the table is placed, so a second reference to it adds nothing.
                shown[i] = false;
                full = !builder.AddTable(sheet, block.index, numbers[i]);
                sheet.rows += 1; // the text after a table starts a row apart
                sheet.rowHeights.resize(size_t(sheet.rows), 0);
            }
        } else if (block.kind == BlockKind::TextBox) {
            for (const BlockRef& inner : document.textBoxes[i].content)
                self(inner, self, depth + 1);
        }
    };
    for (const Section& section : document.sections)
        for (const BlockRef& block : section.body)
            add(block, add, 0);
    // Runs after the walk because a name can only be made unique against the other sheets, for
    // instance when the body returns to an earlier page.
    NameSheets(workbook);
    return workbook;
}

} // namespace reflowcore
