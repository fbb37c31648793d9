/*
 * Measures workbook writing at two levels: a complete workbook written to a temporary .xls file,
 * and the compound file container serialised in memory. Tables supplies the cells for the first,
 * while the second uses plain filler streams, so the container's share of the cost can be judged
 * apart from the cells.
 */
#include "engines/reflowcore/writers/cfb_writer.h"
#include "engines/reflowcore/writers/writer_xls_internal.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

using namespace reflowcore;

namespace {

// Sheets of the shape extracted tables have: a bold head row, then rows of
// a label, numbers in two formats and a date; labels repeat now and then.
Workbook Tables(int cells)
{
    Workbook workbook;
    const int columns = 5;
    const int rowsPerSheet = 2000;
    // The count runs across sheets of 5 x 2000 cells: 10000 cells fill one sheet, 1000000 fill a
    // hundred. Both inner loops test it too, so a total such as 10003 ends exactly, with three
    // cells on a second sheet.
    for (int done = 0; done < cells;) {
        Worksheet sheet;
        sheet.name = L"Table " + std::to_wstring(workbook.sheets.size() + 1);
        sheet.columnWidths.assign(columns, 72);
        for (int row = 0; row < rowsPerSheet && done < cells; ++row) {
            for (int column = 0; column < columns && done < cells; ++column, ++done) {
                WorkbookCell cell;
                cell.row = row;
                cell.column = column;
                if (row == 0) {
                    cell.text = L"Heading " + std::to_wstring(column);
                    cell.bold = true;
                } else if (column == 0) {
                    // Rows 1 and 701 both read "Item number 1"; a full sheet has 700 different
                    // labels in 1999 rows.
                    cell.text = L"Item number " + std::to_wstring(row % 700);
                } else if (column == 4) {
                    cell.kind = CellKind::Date;
                    cell.number = 45000 + row;
                    cell.numberFormat = L"yyyy-mm-dd";
                } else {
                    cell.kind = CellKind::Number;
                    // Row 4 gives 6 in column 1, and 7 in column 2, which the percent format shows
                    // as 700%.
                    cell.number = row * 1.25 + column;
                    cell.numberFormat = column == 1 ? L"#,##0.00" : L"0%";
                }
                sheet.cells.push_back(cell);
            }
        }
        workbook.sheets.push_back(std::move(sheet));
    }
    return workbook;
}

void WriteWorkbook(benchmark::State& state)
{
    const Workbook workbook = Tables(int(state.range(0)));
    const std::wstring path = (std::filesystem::temp_directory_path() / "nf_xls_writer_bench.xls").wstring();
    for (auto _ : state) {
        if (WriteWorkbookXls(workbook, path) != 0)
            state.SkipWithError("write failed");
    }
    state.counters["cells/s"] =
        benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["bytes"] = double(std::filesystem::file_size(path));
    std::filesystem::remove(path);
}
BENCHMARK(WriteWorkbook)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The container alone: one stream of the given size and a few small ones.
void CompoundFileBytes(benchmark::State& state)
{
    // Filled once outside the loop, so only Bytes() is timed, on the same object each time.
    CompoundFileWriter file;
    file.AddStream(L"Workbook", std::string(size_t(state.range(0)), 'x'));
    for (int i = 0; i < 10; ++i)
        file.AddStream(L"Small" + std::to_wstring(i), std::string(100, 'y'));
    for (auto _ : state)
        benchmark::DoNotOptimize(file.Bytes());
    // Counts the large stream only; the ten small ones add 1000 bytes that the rate leaves out.
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(CompoundFileBytes)->Arg(100 * 1024)->Arg(64 * 1024 * 1024)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
