// The sheets a workbook writer writes: the tables (or the whole text) of a
// document laid out as typed cells. XLSX, XLS, CSV and SQL all write from
// this one layout, so that a cell is typed and placed once.
#pragma once

#include "engines/reflowcore/reflow_model.h"
#include "engines/reflowcore/reflow_options.h"

#include <cstdint>
#include <string>
#include <vector>

namespace reflowcore {

enum class CellKind : int32_t { Empty = 0, Text = 1, Number = 2, Date = 3 };

struct WorkbookCell {
    int32_t row = 0;    // 0-based within the sheet
    int32_t column = 0; // 0-based within the sheet
    CellKind kind = CellKind::Text;
    std::wstring text;  // as printed (kept for Number and Date too)
    double number = 0;  // Number: the value; Date: days since 1899-12-30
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

struct Worksheet {
    std::wstring name; // unique in the workbook, at most 31 characters, no "[]:*?/\\" character
    int32_t sourcePage = 0;
    int32_t tableIndex = -1; // into Document::tables; -1 for a sheet of a page's text
    int32_t rows = 0;
    int32_t columns = 0;
    std::vector<WorkbookCell> cells; // row-major, each top-left cell of a span once
    std::vector<double> columnWidths; // points, one per column
    std::vector<double> rowHeights;   // points, one per row; 0 = default
};

struct Workbook {
    std::vector<Worksheet> sheets;
};

// The tables of the document as sheets, typed with the numeric options
// ("converter.options.numerics.*"); one sheet per table or per page as the
// table options say.
Workbook BuildTableWorkbook(const Document& document, const OptionStore& options);

// The whole document for a workbook conversion: tables as cell grids and
// the text around them in rows of their own, in reading order.
Workbook BuildDocumentWorkbook(const Document& document, const OptionStore& options);

} // namespace reflowcore
