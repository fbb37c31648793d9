/*
 * Times three writers, for DOCX, RTF and DOC, on one synthetic report. The report is built in
 * memory as flat lists of paragraphs and tables, which the section body and the table cells refer
 * to by index. A shared routine builds it once before the timing, writes it to the same temporary
 * file in each iteration, then reads the file's size and deletes it. The writers share one
 * signature, so each benchmark only passes its function and a file extension.
 */
#include "engines/reflowcore/writers/writers.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

using namespace reflowcore;

namespace {

// Pages of the size a report has: forty paragraphs of ten runs each with a
// few formatting changes, a link now and then, and a ten-row table.
Document Report(int pages)
{
    Document document;
    Style normal;
    normal.name = L"Normal";
    // Paragraphs name their style by its position in this list: Normal is 0 and Heading 1 is 1, so
    // the order of the two pushes matters.
    document.styles.push_back(normal);
    Style heading = normal;
    heading.name = L"Heading 1";
    heading.text.weight = 700;
    heading.paragraph.outlineLevel = 1;
    document.styles.push_back(heading);
    document.hyperlinks.push_back({L"https://example.com/", -1});
    Section section;
    for (int page = 0; page < pages; ++page) {
        for (int p = 0; p < 40; ++p) {
            Paragraph paragraph;
            // The first paragraph of each page is the heading, the other 39 are Normal.
            paragraph.style = p == 0 ? 1 : 0;
            paragraph.page = page;
            for (int r = 0; r < 10; ++r) {
                Run run;
                run.text = L"Words of a sentence that runs on ";
                run.style.weight = r == 3 ? 700 : 400;
                run.style.italic = r == 5;
                // The eighth run of every fifth paragraph (p = 0, 5, ... 35) points to hyperlink
                // 0, which makes 8 links a page; -1 means no link.
                run.hyperlink = r == 7 && p % 5 == 0 ? 0 : -1;
                paragraph.runs.push_back(run);
            }
            document.paragraphs.push_back(paragraph);
            // The index is that of the paragraph just pushed, so the push has to come first.
            section.body.push_back({BlockKind::Paragraph, int32_t(document.paragraphs.size() - 1)});
        }
        Table table;
        table.columnWidths = {90, 90, 90, 90, 90};
        for (int row = 0; row < 10; ++row) {
            TableRow cells;
            for (int column = 0; column < 5; ++column) {
                Paragraph paragraph;
                Run run;
                run.text = L"cell " + std::to_wstring(row * 5 + column);
                paragraph.runs.push_back(run);
                // Cell paragraphs go into the same list as the body's, but only the cell refers to
                // them. A page therefore adds 40 + 50 = 90 paragraphs and 41 body blocks, the last
                // one being the table.
                document.paragraphs.push_back(paragraph);
                TableCell cell;
                cell.content.push_back({BlockKind::Paragraph, int32_t(document.paragraphs.size() - 1)});
                cells.cells.push_back(cell);
            }
            table.rows.push_back(cells);
        }
        document.tables.push_back(table);
        section.body.push_back({BlockKind::Table, int32_t(document.tables.size() - 1)});
    }
    document.sections.push_back(section);
    return document;
}

// The report written by one of the Word writers, as many times as asked.
void WriteWith(benchmark::State& state, EngineStatus (*write)(const Document&, const std::wstring&, const OptionStore&),
               const char* extension)
{
    const Document document = Report(int(state.range(0)));
    const std::wstring path =
        (std::filesystem::temp_directory_path() / (std::string("nf_docx_writer_bench") + extension)).wstring();
    for (auto _ : state) {
        if (write(document, path, {}) != 0)
            state.SkipWithError("write failed");
    }
    // This counter multiplies by the iterations and divides by the time: 100 pages written 20
    // times in 4 seconds show as 500 pages/s.
    state.counters["pages/s"] =
        benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
    // Must be read before the file is removed; it is the size of one written report, not of all
    // iterations.
    state.counters["bytes"] = double(std::filesystem::file_size(path));
    std::filesystem::remove(path);
}

void WriteReport(benchmark::State& state)
{
    WriteWith(state, WriteDocx, ".docx");
}
BENCHMARK(WriteReport)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// The same report as RTF and as a Word 97 document.
void WriteRtfReport(benchmark::State& state)
{
    WriteWith(state, WriteRtf, ".rtf");
}
BENCHMARK(WriteRtfReport)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
void WriteDocReport(benchmark::State& state)
{
    WriteWith(state, WriteDoc, ".doc");
}
BENCHMARK(WriteDocReport)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
