// XLS: the sheets of workbook_model.h as a BIFF8 "Workbook" stream in a
// compound file. The sheets are written first, gathering the shared strings
// and formats; the workbook globals then list them and point at each
// sheet's place in the stream.
#include "engines/reflowcore/writers/cfb_writer.h"
#include "engines/reflowcore/writers/writer_xls_internal.h"
#include "engines/reflowcore/writers/writers.h"

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <set>

namespace reflowcore {

namespace {

using xls::BiffStream;
using xls::kDefaultCellXf;

// Nonzero selects the workbook built from the entire document; zero or a missing option selects
// the one built from tables only (see WriteXls).
inline constexpr const wchar_t* kUseEntireContent = L"converter.options.extracttables.useentirecontent";

// Record type numbers of the BIFF8 format. Readers find their way by these numbers, so they are
// fixed by the format and not free to change.
constexpr uint16_t kBof = 0x0809;
constexpr uint16_t kEof = 0x000A;
constexpr uint16_t kCodePage = 0x0042;
constexpr uint16_t kWindow1 = 0x003D;
constexpr uint16_t kDateMode = 0x0022;
constexpr uint16_t kBoundSheet = 0x0085;
constexpr uint16_t kColInfo = 0x007D;
constexpr uint16_t kDimensions = 0x0200;
constexpr uint16_t kRow = 0x0208;
constexpr uint16_t kLabelSst = 0x00FD;
constexpr uint16_t kNumber = 0x0203;
constexpr uint16_t kBlank = 0x0201;
constexpr uint16_t kMergedCells = 0x00E5;
constexpr uint16_t kWindow2 = 0x023E;

// The kind given to WriteBof: the globals substream comes first in the stream, then one worksheet
// substream for each tile, each closed by a kEof record.
constexpr uint16_t kBofGlobals = 0x0005;
constexpr uint16_t kBofWorksheet = 0x0010;
// A BIFF8 record holds at most 8,224 bytes of data. The count takes 2 bytes and each merged range
// 8, so 1,026 ranges make 2 + 8,208 = 8,210 bytes.
constexpr size_t kMergesPerRecord = 1026;
constexpr int32_t kRowsPerBlock = 32;
// Counted in UTF-16 units, including any copy suffix.
constexpr size_t kMaxSheetName = 31;

void WriteBof(BiffStream& out, uint16_t kind)
{
    // BIFF8, then the build and year of the writing program and the lowest
    // version that reads the file.
    out.Record(kBof, {0x0600, kind, 0x0DBB, 0x07CC, 0, 0, 0x0006, 0});
}

// One BIFF sheet: a part of a model sheet of at most 65,536 rows by 256
// columns.
struct Tile {
    // Points into the caller's workbook, as the cells do, so the workbook must outlive the tiles.
    // Widths and heights are looked up here by sheet position, that is, the tile's first row or
    // column plus the local index.
    const Worksheet* sheet = nullptr;
    int32_t firstRow = 0;
    int32_t firstColumn = 0;
    std::vector<const WorkbookCell*> cells; // sorted by row, then column
    std::u16string name;
};

// Replaces characters that a sheet name may not contain with underscores. The result is never
// empty: a name made only of apostrophes, on the third sheet, becomes "Sheet3". Length and
// uniqueness are left to UniqueSheetName.
std::wstring CleanSheetName(const std::wstring& name, size_t number)
{
    std::wstring clean;
    for (const wchar_t c : name)
        clean.push_back(std::wcschr(L"[]:*?/\\", c) != nullptr || (c >= 0 && c < 0x20) ? L'_' : c);
    // A name may not start or end with an apostrophe.
    while (!clean.empty() && clean.front() == L'\'')
        clean.erase(clean.begin());
    while (!clean.empty() && clean.back() == L'\'')
        clean.pop_back();
    if (clean.empty())
        clean = L"Sheet" + std::to_wstring(number);
    return clean;
}

// Readers compare sheet names without regard to case. The search for a
// free copy number starts at `copy`, the place of the sheet among the parts
// of one model sheet, so that many parts stay linear.
std::u16string UniqueSheetName(const std::wstring& base, std::set<std::u16string>& taken, int copy)
{
    // The set holds only upper-cased names, so "Data" and "DATA" collide, while the name returned
    // keeps its own case.
    const auto upper = [](std::u16string text) {
        for (char16_t& c : text)
            c = char16_t(std::towupper(wint_t(c)));
        return text;
    };
    // Copy 1 is the bare name. If it is taken, the loop tries " (2)", " (3)" and so on until an
    // insertion succeeds.
    for (;; ++copy) {
        const std::wstring suffix = copy == 1 ? std::wstring() : L" (" + std::to_wstring(copy) + L")";
        std::u16string name = ToUtf16(base);
        // The base is shortened, not the suffix, so that the number survives: for copy 12 the
        // suffix " (12)" takes 5 units and leaves 26 for the base.
        const size_t room = kMaxSheetName - suffix.size();
        if (name.size() > room) {
            name.resize(room);
            // The cut may fall inside a surrogate pair. A high surrogate left alone at the end
            // would be invalid UTF-16, so it is dropped too.
            if (!name.empty() && name.back() >= 0xD800 && name.back() < 0xDC00)
                name.pop_back();
        }
        name += ToUtf16(suffix);
        if (taken.insert(upper(name)).second)
            return name;
    }
}

// Cuts each model sheet into parts that fit the BIFF grid and names them. Only parts that hold
// cells are made, plus the top left one, so a far-off cell doesn't produce a run of empty sheets
// before it.
std::vector<Tile> SplitIntoTiles(const Workbook& workbook)
{
    std::vector<Tile> tiles;
    std::set<std::u16string> taken;
    for (size_t s = 0; s < workbook.sheets.size(); ++s) {
        const Worksheet& sheet = workbook.sheets[s];
        std::vector<const WorkbookCell*> cells;
        cells.reserve(sheet.cells.size());
        // Cells at negative positions have no place in the grid and are left out.
        for (const WorkbookCell& cell : sheet.cells)
            if (cell.row >= 0 && cell.column >= 0)
                cells.push_back(&cell);
        // With 65,536 rows by 256 columns to a tile, a cell at row 70000, column 300 falls in tile
        // (1, 1), whose origin is row 65536, column 256.
        const auto tileOf = [](const WorkbookCell* cell) {
            return std::make_pair(cell->row / kXlsMaxRows, cell->column / kXlsMaxColumns);
        };
        // Sorting by tile first puts the cells of one tile next to each other, and by row and
        // column within it, which TileRows and WriteSheet rely on. The stable sort keeps cells at
        // the same position in their model order.
        std::stable_sort(cells.begin(), cells.end(), [&tileOf](const WorkbookCell* a, const WorkbookCell* b) {
            return std::make_tuple(tileOf(a), a->row, a->column) < std::make_tuple(tileOf(b), b->row, b->column);
        });
        const std::wstring base = CleanSheetName(sheet.name, s + 1);
        const size_t firstTile = tiles.size();
        // The loop has no step of its own: the inner loop takes at least the cell that gave the
        // key, so it always moves on.
        for (size_t i = 0; i < cells.size();) {
            const auto key = tileOf(cells[i]);
            Tile tile;
            tile.sheet = &sheet;
            tile.firstRow = key.first * kXlsMaxRows;
            tile.firstColumn = key.second * kXlsMaxColumns;
            for (; i < cells.size() && tileOf(cells[i]) == key; ++i)
                tile.cells.push_back(cells[i]);
            tiles.push_back(std::move(tile));
        }
        // A sheet without cells, or with none in its top left part, still gets that part. This
        // keeps the sheet in the file along with the column widths and row heights that fall
        // there.
        if (tiles.size() == firstTile || tiles[firstTile].firstRow != 0 || tiles[firstTile].firstColumn != 0) {
            Tile first;
            first.sheet = &sheet;
            tiles.insert(tiles.begin() + std::ptrdiff_t(firstTile), std::move(first));
        }
        // Named only after the insertion above, so that the top left part gets the plain name and
        // later parts get the numbers, as in "Data", "Data (2)".
        for (size_t t = firstTile; t < tiles.size(); ++t)
            tiles[t].name = UniqueSheetName(base, taken, int(t - firstTile) + 1);
    }
    // A workbook must hold at least one sheet. The empty one is static because the tile keeps a
    // pointer to it after this function returns.
    if (tiles.empty()) {
        static const Worksheet kEmpty;
        Tile tile;
        tile.sheet = &kEmpty;
        tile.name = UniqueSheetName(L"Sheet1", taken, 1);
        tiles.push_back(std::move(tile));
    }
    return tiles;
}

// The last row a cell covers, relative to the tile and clipped to its edge: a cell at row 65530
// spanning 10 rows would end at 65539 and is cut to 65535. A span below 1 counts as 1, and the
// 64-bit sum keeps a huge span from overflowing.
int32_t LastRow(const Tile& tile, const WorkbookCell& cell)
{
    const int64_t last = int64_t(cell.row) + std::max(1, cell.rowSpan) - 1;
    return int32_t(std::min<int64_t>(last, tile.firstRow + kXlsMaxRows - 1)) - tile.firstRow;
}

// The same for columns: column 250 spanning 10 ends at 255, not 259.
int32_t LastColumn(const Tile& tile, const WorkbookCell& cell)
{
    const int64_t last = int64_t(cell.column) + std::max(1, cell.columnSpan) - 1;
    return int32_t(std::min<int64_t>(last, tile.firstColumn + kXlsMaxColumns - 1)) - tile.firstColumn;
}

void WriteColumnWidths(BiffStream& out, const Tile& tile)
{
    const std::vector<double>& widths = tile.sheet->columnWidths;
    for (int32_t c = 0; c < kXlsMaxColumns; ++c) {
        const size_t at = size_t(tile.firstColumn) + size_t(c);
        if (at >= widths.size())
            break;
        // Written as a negation so that NaN is skipped as well as zero and negative widths.
        // Skipped columns get no record and keep the default width.
        if (!(widths[at] > 0))
            continue;
        // Points to 1/256 of a digit's width, as a 48 pt column holds 8.43.
        const double units = std::min(widths[at] * 8.43 / 48 * 256, 255.0 * 256);
        // The record covers a range of columns, here from c to itself. A width of 96 pt gives
        // 4,316 units; the cap of 65,280 keeps the value within 16 bits.
        out.Record(kColInfo, {uint16_t(c), uint16_t(c), uint16_t(std::lround(units)), kDefaultCellXf, 0, 0});
    }
}

// Takes a row relative to the tile. Without a usable height it clears `custom` and returns 255,
// which is 12.75 pt; a height of 15 pt gives 300.
uint16_t RowHeight(const Tile& tile, int32_t row, bool& custom)
{
    const std::vector<double>& heights = tile.sheet->rowHeights;
    const size_t at = size_t(tile.firstRow) + size_t(row);
    custom = at < heights.size() && heights[at] > 0;
    // Twentieths of a point, at most 409.5 pt.
    return custom ? uint16_t(std::lround(std::min(heights[at], 409.5) * 20)) : uint16_t(255);
}

// Indexes into the tile's cells, with endCell one past the last. The two are equal for a row that
// has only a height.
struct RowSpan {
    int32_t row = 0;
    size_t firstCell = 0;
    size_t endCell = 0;
};

// The rows that hold a cell or a height of their own, in order.
std::vector<RowSpan> TileRows(const Tile& tile)
{
    // Merges two ascending sequences, the rows of the sorted cells and the rows with a height, and
    // emits a row found in both once.
    std::vector<RowSpan> rows;
    const std::vector<double>& heights = tile.sheet->rowHeights;
    size_t cell = 0;
    int32_t heightRow = 0;
    // The heights belong to the whole sheet, so only those from this tile's first row on count:
    // 70,000 heights leave 4,464 for the tile that starts at row 65536, and a shorter list leaves
    // none.
    const int32_t heightEnd = int32_t(std::clamp<int64_t>(int64_t(heights.size()) - tile.firstRow, 0, kXlsMaxRows));
    // Stops at the next row with a height without passing it, so repeated calls give the same row
    // until the loop below consumes it. kXlsMaxRows stands for "no more".
    const auto nextHeightRow = [&]() {
        while (heightRow < heightEnd && !(heights[size_t(tile.firstRow + heightRow)] > 0))
            ++heightRow;
        return heightRow < heightEnd ? heightRow : kXlsMaxRows;
    };
    for (;;) {
        const int32_t cellRow = cell < tile.cells.size() ? tile.cells[cell]->row - tile.firstRow : kXlsMaxRows;
        const int32_t row = std::min(cellRow, nextHeightRow());
        // Both sequences have run out, since each then reports kXlsMaxRows.
        if (row >= kXlsMaxRows)
            break;
        RowSpan span{row, cell, cell};
        while (span.endCell < tile.cells.size() && tile.cells[span.endCell]->row - tile.firstRow == row)
            ++span.endCell;
        cell = span.endCell;
        // The height of this row is used up. When the cell row came first, heightRow lies further
        // on and must stay.
        if (heightRow == row)
            ++heightRow;
        rows.push_back(span);
    }
    return rows;
}

void WriteCell(BiffStream& out, const Tile& tile, const WorkbookCell& cell, xls::XlsStyles& styles,
               xls::SharedStrings& strings)
{
    const uint16_t row = uint16_t(cell.row - tile.firstRow);
    const uint16_t column = uint16_t(cell.column - tile.firstColumn);
    const uint16_t xf = styles.CellFormat(cell);
    // Dates are stored as plain serial numbers, and the cell format is what shows them as dates.
    // An infinite or NaN value can't be stored this way and falls through to the cell's text, or
    // to a blank.
    const bool number = (cell.kind == CellKind::Number || cell.kind == CellKind::Date) && std::isfinite(cell.number);
    if (number) {
        out.Begin(kNumber);
        out.U16(row);
        out.U16(column);
        out.U16(xf);
        out.F64(cell.number);
        out.End();
    } else if (cell.kind == CellKind::Empty || cell.text.empty()) {
        // A blank record still carries the format, so an empty cell keeps its look.
        out.Record(kBlank, {row, column, xf});
    } else {
        out.Begin(kLabelSst);
        out.U16(row);
        out.U16(column);
        out.U16(xf);
        // The cell stores only the string's index in the shared table, which is why the table can
        // be written only after all the sheets.
        out.U32(strings.Add(cell.text));
        out.End();
    }
}

void WriteMergedCells(BiffStream& out, const Tile& tile)
{
    std::vector<const WorkbookCell*> merged;
    for (const WorkbookCell* cell : tile.cells)
        if (cell->rowSpan > 1 || cell->columnSpan > 1)
            merged.push_back(cell);
    // 2,500 merged cells make three records of 1,026, 1,026 and 448 ranges. With none, no record
    // is written.
    for (size_t first = 0; first < merged.size(); first += kMergesPerRecord) {
        const size_t count = std::min(kMergesPerRecord, merged.size() - first);
        out.Begin(kMergedCells);
        out.U16(uint16_t(count));
        for (size_t i = first; i < first + count; ++i) {
            const WorkbookCell& cell = *merged[i];
            out.U16(uint16_t(cell.row - tile.firstRow));
            out.U16(uint16_t(LastRow(tile, cell)));
            out.U16(uint16_t(cell.column - tile.firstColumn));
            out.U16(uint16_t(LastColumn(tile, cell)));
        }
        out.End();
    }
}

// Writes one complete substream. It also adds to the styles and strings shared by all sheets, so
// it must run for each tile before either is written to the globals.
void WriteSheet(BiffStream& out, const Tile& tile, bool selected, xls::XlsStyles& styles, xls::SharedStrings& strings)
{
    WriteBof(out, kBofWorksheet);
    WriteColumnWidths(out, tile);
    const std::vector<RowSpan> rows = TileRows(tile);
    // Start values that any cell replaces. A lastColumn still at -1 means the tile has no cells.
    int32_t firstColumn = kXlsMaxColumns;
    int32_t lastColumn = -1;
    for (const WorkbookCell* cell : tile.cells) {
        firstColumn = std::min(firstColumn, cell->column - tile.firstColumn);
        lastColumn = std::max(lastColumn, cell->column - tile.firstColumn);
    }
    // The used area, with ends one past the last: rows 2 to 9 and columns 1 to 3 are written as 2,
    // 10, 1, 4. Rows with only a height count here, and a tile with neither rows nor cells gives
    // zeros.
    out.Begin(kDimensions);
    out.U32(rows.empty() ? 0 : uint32_t(rows.front().row));
    out.U32(rows.empty() ? 0 : uint32_t(rows.back().row + 1));
    out.U16(uint16_t(lastColumn < 0 ? 0 : firstColumn));
    out.U16(uint16_t(lastColumn + 1));
    out.U16(0);
    out.End();
    // Rows in blocks of 32: the row records, then their cells.
    for (size_t block = 0; block < rows.size();) {
        // Blocks follow row numbers, not the count of rows: rows 5, 31 and 32 make one block of 5
        // and 31 and another of 32.
        size_t end = block;
        while (end < rows.size() && rows[end].row / kRowsPerBlock == rows[block].row / kRowsPerBlock)
            ++end;
        for (size_t r = block; r < end; ++r) {
            const RowSpan& span = rows[r];
            bool custom = false;
            const uint16_t height = RowHeight(tile, span.row, custom);
            const bool hasCells = span.endCell > span.firstCell;
            // Cells are sorted by column within a row, so the first and last of the span give its
            // extent, again with the end one past the last.
            const uint16_t firstColumn = hasCells ? uint16_t(tile.cells[span.firstCell]->column - tile.firstColumn) : 0;
            const uint16_t endColumn =
                hasCells ? uint16_t(tile.cells[span.endCell - 1]->column - tile.firstColumn + 1) : 0;
            out.Begin(kRow);
            out.U16(uint16_t(span.row));
            out.U16(firstColumn);
            out.U16(endColumn);
            out.U16(height);
            out.U16(0);
            out.U16(0);
            // Always 0x100; 0x40 marks a height of its own; the default row format.
            out.U32(0x000F0100u | (custom ? 0x40u : 0u));
            out.End();
        }
        for (size_t r = block; r < end; ++r)
            for (size_t c = rows[r].firstCell; c < rows[r].endCell; ++c)
                WriteCell(out, tile, *tile.cells[c], styles, strings);
        block = end;
    }
    // Grid lines, headers, zeros, automatic grid colour, outline symbols;
    // the first sheet is selected and shown.
    out.Record(kWindow2, {uint16_t(selected ? 0x06B6 : 0x00B6), 0, 0, 0x40, 0, 0, 0, 0, 0});
    WriteMergedCells(out, tile); // after the window, where readers look for them
    out.Record(kEof, {});
}

} // namespace

// The sheets go into a buffer of their own, because the globals that must precede them depend on
// the formats and strings the sheets gather.
std::string XlsWorkbookStream(const Workbook& workbook)
{
    const std::vector<Tile> tiles = SplitIntoTiles(workbook);
    xls::XlsStyles styles;
    xls::SharedStrings strings;
    BiffStream sheets;
    size_t cells = 0;
    for (const Tile& tile : tiles)
        cells += tile.cells.size();
    sheets.bytes.reserve(cells * 18 + tiles.size() * 256); // a number cell and its share of a row record
    std::vector<size_t> sheetStarts;
    for (size_t t = 0; t < tiles.size(); ++t) {
        // Relative to the sheet buffer for now; the size of the globals is added below.
        sheetStarts.push_back(sheets.bytes.size());
        WriteSheet(sheets, tiles[t], t == 0, styles, strings);
    }

    BiffStream globals;
    WriteBof(globals, kBofGlobals);
    globals.Record(kCodePage, {1200});
    // Window position and size, visible, tabs shown; the first sheet active
    // and the only one selected.
    globals.Record(kWindow1, {0, 0, 0x4000, 0x2000, 0x0038, 0, 0, 1, 0x0258});
    globals.Record(kDateMode, {0}); // serials count from 1899-12-30
    styles.Write(globals);
    std::vector<size_t> positions;
    for (const Tile& tile : tiles) {
        globals.Begin(kBoundSheet);
        // Taken after Begin, so that it marks the four placeholder bytes themselves.
        positions.push_back(globals.bytes.size());
        globals.U32(0); // the sheet's place, set once the globals' size is known
        globals.U8(0);  // visible
        globals.U8(0);  // a worksheet
        globals.XlString(tile.name, 1);
        globals.End();
    }
    strings.Write(globals);
    globals.Record(kEof, {});

    // The globals are complete here, so their size is final. With 3,000 bytes of globals, a sheet
    // at 500 in its buffer lies at 3,500 (0x0DAC), stored low byte first as AC 0D 00 00. Adding
    // anything to the globals after this would make these places wrong.
    for (size_t t = 0; t < tiles.size(); ++t) {
        const uint32_t at = uint32_t(globals.bytes.size() + sheetStarts[t]);
        for (int i = 0; i < 4; ++i)
            globals.bytes[positions[t] + size_t(i)] = char((at >> (8 * i)) & 0xFF);
    }
    globals.bytes += sheets.bytes;
    // A member isn't moved implicitly on return, so without std::move the whole stream would be
    // copied.
    return std::move(globals.bytes);
}

EngineStatus WriteWorkbookXls(const Workbook& workbook, const std::wstring& path)
{
    // Checked before anything is built, so no file is written for a workbook marked as over its
    // limit.
    if (workbook.overLimit)
        return EngineStatusCode::NotEnoughMemory;
    CompoundFileWriter file;
    file.AddStream(L"Workbook", XlsWorkbookStream(workbook));
    return file.WriteTo(path);
}

// Builds the workbook in one of two ways and passes on the status of writing it.
EngineStatus WriteXls(const Document& document, const std::wstring& path, const OptionStore& options)
{
    const bool wholeDocument = options.GetInt(kUseEntireContent, 0) != 0;
    return WriteWorkbookXls(
        wholeDocument ? BuildDocumentWorkbook(document, options) : BuildTableWorkbook(document, options), path);
}

} // namespace reflowcore
