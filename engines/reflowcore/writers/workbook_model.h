// The sheets a workbook writer writes: the tables (or the whole text) of a
// document laid out as typed cells. XLSX, XLS, CSV and SQL all write from
// this one layout, so that a cell is typed and placed once.
#pragma once

#include "engines/reflowcore/model/reflow_model.h"
#include "engines/reflowcore/model/reflow_options.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace reflowcore {

enum class CellKind : int32_t { Empty = 0, Text = 1, Number = 2, Date = 3 };

struct WorkbookCell {
    int32_t row = 0;    // 0-based within the sheet
    int32_t column = 0; // 0-based within the sheet
    CellKind kind = CellKind::Text;
    std::wstring text;         // as printed (kept for Number and Date too)
    double number = 0;         // Number: the value; Date: days since 1899-12-30
    std::wstring numberFormat; // an Excel format code ("#,##0.00", "yyyy-mm-dd"); empty = General
    int32_t rowSpan = 1;
    int32_t columnSpan = 1;
    bool bold = false;
    bool italic = false;
    bool header = false;
    uint32_t fill = kNoColour;
    uint32_t colour = 0;
    Alignment alignment = Alignment::Left;
};

// Where one table of the document stands on a sheet: CSV writes the sheet
// whole, SQL one statement group per table.
struct SheetTable {
    int32_t tableIndex = -1; // into Document::tables
    int32_t number = 0;      // 1-based among the document's tables ("Table 3")
    int32_t firstRow = 0;
    int32_t rows = 0;
    int32_t columns = 0;
    int32_t headerRows = 0; // the first rows of the table that are its head
};

struct Worksheet {
    std::wstring name; // unique in the workbook, at most 31 characters, no "[]:*?/\\" character
    int32_t sourcePage = 0;
    int32_t tableIndex = -1; // into Document::tables; -1 for a sheet of a page's text
    int32_t rows = 0;
    int32_t columns = 0;
    std::vector<WorkbookCell> cells;  // row-major, each top-left cell of a span once
    std::vector<double> columnWidths; // points, one per column; 0 = default
    std::vector<double> rowHeights;   // points, one per row; 0 = default
    std::vector<SheetTable> tables;   // the tables on the sheet, top to bottom
};

struct Workbook {
    std::vector<Worksheet> sheets;
    // The document held more cells than kMaxWorkbookCells: the sheets stop
    // short and the writers answer NotEnoughMemory instead of writing.
    bool overLimit = false;
};

inline constexpr int64_t kMaxWorkbookCells = 1000000;
inline constexpr int32_t kMaxSheetRows = 1048576;
inline constexpr int32_t kMaxSheetColumns = 16384;
inline constexpr size_t kMaxCellText = 32767; // characters a spreadsheet cell holds

// How the numbers of a table are written: "numerics.decimalseparator" and
// "numerics.thousandseparator" (one character each; a space groups with any
// space, no-break ones included).
struct NumberSeparators {
    wchar_t decimal = L'.';
    wchar_t thousands = L',';
};
NumberSeparators ReadNumberSeparators(const OptionStore& options);
// The separators most of the texts use ("1.234,56" against "1,234.56"),
// `fallback` when they do not tell.
NumberSeparators DetectSeparators(const std::vector<std::wstring_view>& texts, NumberSeparators fallback);

// The order of day and month in the numeric dates of one column.
enum class DateOrder : int32_t { Unknown = 0, DayFirst = 1, MonthFirst = 2 };
DateOrder DetectDateOrder(const std::vector<std::wstring_view>& texts);

// Types the cell from its text: Number (value and a format code for signs,
// grouping, decimals, currency, percent, negatives in parentheses), Date
// (serial and a format code), else Text. Text that only looks numeric
// ("00123", phone numbers, more than 15 digits) stays Text.
void TypeCell(WorkbookCell& cell, NumberSeparators separators, DateOrder order);

// Days since 1899-12-30 (the spreadsheet serial) of a valid date on or
// after 1900-03-01; false otherwise.
bool DateSerial(int32_t year, int32_t month, int32_t day, double& serial);

// The tables of the document as sheets, typed with the numeric options
// ("converter.options.numerics.*"). "extracttables.createsingle": 0 one
// sheet per table ("Table N"), 1 every table on one sheet ("Tables"), 2 the
// tables of each page on one sheet ("Page N"); tables that share a sheet
// stand one empty row apart.
Workbook BuildTableWorkbook(const Document& document, const OptionStore& options);

// The whole document for a workbook conversion: tables as cell grids and
// the text around them in rows of their own, in reading order; one sheet per
// page ("Page N"), or one sheet ("Document") when createsingle is not 0.
// "extracttables.useentirecontent" 2 keeps the columns of text lines: a
// line whose words stand apart in columns gives a row of cells.
Workbook BuildDocumentWorkbook(const Document& document, const OptionStore& options);

} // namespace reflowcore
