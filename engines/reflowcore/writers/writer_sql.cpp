// SQL text of a sheet's tables: a CREATE TABLE named "Table N" with
// columns named from the head, and one INSERT per body row. Every cell is
// a quoted literal or a plain number, so nothing in a cell can end a
// statement or open a comment.
#include "engines/reflowcore/writers/writer_tables_internal.h"
#include "engines/reflowcore/writers/writer_xml.h"

#include <cwctype>
#include <set>
#include <vector>

namespace reflowcore {
namespace {

// Quote doubling makes one routine serve both names, with a double quote, and literals, with a
// single one: O'Brien becomes 'O''Brien'. Control characters other than tab, LF and CR are
// dropped, so a literal may run over several lines.
void AppendQuoted(std::wstring& out, std::wstring_view text, wchar_t quote)
{
    out += quote;
    for (const wchar_t c : text) {
        if (c < 0x20 && c != L'\t' && c != L'\n' && c != L'\r')
            continue;
        if (c == quote)
            out += quote;
        out += c;
    }
    out += quote;
}

// Digits with an optional minus and decimal point: the text reads the same
// as an SQL number.
bool PlainNumber(std::wstring_view text)
{
    // A sign counts only as the first character, and a point needs a digit before and after it:
    // "-12.50" passes, while "", "-", ".5", "5.", "+5", "1,234" and "1e3" do not.
    size_t i = !text.empty() && text.front() == L'-' ? 1 : 0;
    size_t digits = 0, points = 0;
    for (; i < text.size(); ++i) {
        if (text[i] >= L'0' && text[i] <= L'9')
            ++digits;
        else if (text[i] == L'.' && points == 0 && digits > 0)
            ++points;
        else
            return false;
    }
    // The digit count is tested first, so back() is not reached on empty text.
    return digits > 0 && text.back() != L'.';
}

// Folds case one character at a time by the C locale; the result is only a key for comparing
// names, which are written in their own case.
std::wstring Lower(std::wstring text)
{
    for (wchar_t& c : text)
        c = wchar_t(std::towlower(wint_t(c)));
    return text;
}

// Column names from the head rows (the texts of a column's head cells,
// spans included, joined by a space); "Column N" where the head says
// nothing; a repeated name gets " 2", " 3".
std::vector<std::wstring> ColumnNames(const Worksheet& sheet, const SheetTable& table, size_t begin, size_t end)
{
    std::vector<std::wstring> names(size_t(table.columns));
    for (size_t i = begin; i < end; ++i) {
        const WorkbookCell& cell = sheet.cells[i];
        // Cells are expected in row order, so the first one below the head ends the scan.
        if (cell.row >= table.firstRow + table.headerRows)
            break;
        // A spanning head cell adds its text to each column it covers: "Sales" over "Q1" and "Q2"
        // gives "Sales Q1" and "Sales Q2". The second bound keeps a wide span inside the table.
        for (int32_t c = cell.column; c < cell.column + cell.columnSpan && c < table.columns; ++c) {
            std::wstring& name = names[size_t(c)];
            for (const wchar_t ch : cell.text) {
                const wchar_t kept = ch == L'\n' || ch == L'\t' || ch == L'\r' ? L' ' : ch;
                // Leading spaces and runs of spaces collapse here, after line breaks and tabs have
                // turned into spaces.
                if (kept < 0x20 || (kept == L' ' && (name.empty() || name.back() == L' ')))
                    continue;
                name += kept;
            }
            if (!name.empty() && name.back() != L' ')
                name += L' ';
        }
    }
    std::set<std::wstring> taken;
    for (size_t c = 0; c < names.size(); ++c) {
        std::wstring& name = names[c];
        while (!name.empty() && name.back() == L' ')
            name.pop_back();
        if (name.size() > 120)
            name.resize(120);
        if (name.empty())
            name = L"Column " + std::to_wstring(c + 1);
        std::wstring unique = name;
        // The suffix is counted up until the lowercased name is free, so "Total", "total", "Total"
        // become "Total", "total 2", "Total 3".
        for (int32_t n = 2; taken.count(Lower(unique)) != 0; ++n)
            unique = name + L' ' + std::to_wstring(n);
        taken.insert(Lower(unique));
        name = std::move(unique);
    }
    return names;
}

// Works in two passes over the cells [begin, end): the first settles each column's type, the
// second writes the rows, since CREATE TABLE must state the types before any row is written.
void AppendTable(std::wstring& out, const Worksheet& sheet, const SheetTable& table, size_t begin, size_t end,
                 int32_t form, const std::wstring& lineEnd)
{
    const std::wstring name = L"Table " + std::to_wstring(table.number);
    const std::vector<std::wstring> columns = ColumnNames(sheet, table, begin, end);
    const int32_t bodyStart = table.firstRow + table.headerRows;
    std::vector<bool> numeric(columns.size(), true);
    std::vector<bool> any(columns.size(), false);
    size_t body = begin;
    while (body < end && sheet.cells[body].row < bodyStart)
        ++body;
    for (size_t i = body; i < end; ++i) {
        const WorkbookCell& cell = sheet.cells[i];
        if (cell.text.empty())
            continue;
        any[size_t(cell.column)] = true;
        // One value that is not a plain number turns the whole column to text for good; empty
        // cells were skipped above and do not count against it.
        numeric[size_t(cell.column)] =
            numeric[size_t(cell.column)] && cell.kind == CellKind::Number && PlainNumber(cell.text);
    }
    if (form == 3) {
        out += L"DROP TABLE IF EXISTS ";
        AppendQuoted(out, name, L'"');
        out += L';' + lineEnd;
    }
    out += L"CREATE TABLE ";
    AppendQuoted(out, name, L'"');
    out += L" (";
    for (size_t c = 0; c < columns.size(); ++c) {
        out += c > 0 ? L", " : L"";
        AppendQuoted(out, columns[c], L'"');
        // A column with no values still has its numeric flag set, so `any` is what makes it TEXT.
        out += numeric[c] && any[c] ? L" NUMERIC" : L" TEXT";
    }
    out += L");" + lineEnd;
    size_t i = body;
    for (int32_t r = bodyStart; r < table.firstRow + table.rows; ++r) {
        out += L"INSERT INTO ";
        AppendQuoted(out, name, L'"');
        out += L" VALUES (";
        for (int32_t c = 0; c < table.columns; ++c) {
            out += c > 0 ? L", " : L"";
            // `i` only moves forward, which relies on cells sorted by row and then column. A
            // position without a cell of its own, or with an empty one, becomes NULL, so each
            // INSERT has one value per column.
            while (i < end && sheet.cells[i].row == r && sheet.cells[i].column < c)
                ++i;
            if (i < end && sheet.cells[i].row == r && sheet.cells[i].column == c && !sheet.cells[i].text.empty()) {
                const WorkbookCell& cell = sheet.cells[i];
                // The column decides, not the cell: in a column holding 12 and n/a, the 12 is
                // written as '12'.
                if (numeric[size_t(c)])
                    out += cell.text;
                else
                    AppendQuoted(out, cell.text, L'\'');
            } else {
                out += L"NULL";
            }
        }
        // Passes what is left of this row, so the next row starts at its own first cell.
        while (i < end && sheet.cells[i].row == r)
            ++i;
        out += L");" + lineEnd;
    }
}

} // namespace

std::string SqlText(const Worksheet& sheet, int32_t form, const std::wstring& lineEnd)
{
    std::wstring text;
    size_t size = 0;
    for (const WorkbookCell& cell : sheet.cells)
        size += cell.text.size() + 6;
    // A rough guess that only saves reallocations; the text may grow past it.
    text.reserve(size + size_t(sheet.rows) * 40);
    if (form == 3)
        text += L"BEGIN TRANSACTION;" + lineEnd;
    size_t begin = 0;
    for (const SheetTable& table : sheet.tables) {
        // Cells above the table belong to no table and are passed over. The search resumes where
        // the last table ended, so tables must be in row order and not overlap.
        while (begin < sheet.cells.size() && sheet.cells[begin].row < table.firstRow)
            ++begin;
        size_t end = begin;
        while (end < sheet.cells.size() && sheet.cells[end].row < table.firstRow + table.rows)
            ++end;
        AppendTable(text, sheet, table, begin, end, form, lineEnd);
        begin = end;
    }
    if (form == 3)
        text += L"COMMIT;" + lineEnd;
    std::string bytes;
    AppendUtf8(bytes, text);
    return bytes;
}

} // namespace reflowcore
