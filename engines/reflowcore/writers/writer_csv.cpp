// CSV text of a sheet: one record per row, every record as wide as the
// sheet, fields quoted when they must be.
#include "engines/reflowcore/writers/writer_tables_internal.h"
#include "engines/reflowcore/writers/writer_text_options.h"

#include <iterator>

namespace reflowcore {
namespace {

inline constexpr const wchar_t* kDelimiter = L"converter.options.csv.delimiter";
inline constexpr const wchar_t* kLineEnds = L"converter.options.csv.line.ends";
inline constexpr const wchar_t* kEncoding = L"converter.options.csv.encoding";

// A spreadsheet reads a field that starts so as a formula; a minus alone
// (a table's dash for nothing) it reads as text.
bool StartsFormula(const std::wstring& text)
{
    return !text.empty() && text != L"-" &&
           std::wstring_view(L"=+-@\t\r").find(text.front()) != std::wstring_view::npos;
}

void AppendField(std::wstring& out, const WorkbookCell& cell, wchar_t delimiter)
{
    const bool formula = cell.kind == CellKind::Text && StartsFormula(cell.text);
    bool quote = formula || (!cell.text.empty() && (cell.text.front() == L' ' || cell.text.back() == L' '));
    for (const wchar_t c : cell.text)
        quote = quote || c == delimiter || c == L'"' || c == L'\r' || c == L'\n';
    if (quote)
        out += L'"';
    if (formula)
        out += L'\'';
    for (const wchar_t c : cell.text) {
        if (c < 0x20 && c != L'\t' && c != L'\n' && c != L'\r')
            continue; // NUL and other controls stop CSV readers
        if (c == L'"')
            out += L'"';
        out += c;
    }
    if (quote)
        out += L'"';
}

} // namespace

CsvOptions ReadCsvOptions(const OptionStore& options)
{
    static constexpr wchar_t kNamed[] = {L',', L';', L'\t', L' ', L'|'};
    CsvOptions csv;
    const int32_t delimiter = options.GetInt(kDelimiter, 0);
    if (delimiter >= 0 && size_t(delimiter) < std::size(kNamed))
        csv.delimiter = kNamed[delimiter];
    else if (delimiter > 0x20 && delimiter < 0x110000 && delimiter != L'"' && delimiter != L'\'' &&
             !(delimiter >= 0xD800 && delimiter <= 0xDFFF))
        csv.delimiter = wchar_t(delimiter);
    csv.lineEnd = LineEndOf(options.GetInt(kLineEnds, 0));
    csv.encoding = options.GetInt(kEncoding, kCodePageUtf8);
    return csv;
}

std::string CsvText(const Worksheet& sheet, const CsvOptions& options)
{
    std::wstring text;
    size_t size = size_t(sheet.rows) * (size_t(sheet.columns) + options.lineEnd.size());
    for (const WorkbookCell& cell : sheet.cells)
        size += cell.text.size() + 3;
    text.reserve(size);
    size_t next = 0;
    for (int32_t r = 0; r < sheet.rows; ++r) {
        for (int32_t c = 0; c < sheet.columns; ++c) {
            if (c > 0)
                text += options.delimiter;
            // Cells come row-major, so one cursor walks them.
            if (next < sheet.cells.size() && sheet.cells[next].row == r && sheet.cells[next].column == c)
                AppendField(text, sheet.cells[next++], options.delimiter);
            while (next < sheet.cells.size() && sheet.cells[next].row == r && sheet.cells[next].column <= c)
                ++next;
        }
        text += options.lineEnd;
    }
    std::string bytes(ByteOrderMark(options.encoding));
    bytes.reserve(text.size() + 4);
    AppendEncoded(bytes, text, options.encoding);
    return bytes;
}

} // namespace reflowcore
