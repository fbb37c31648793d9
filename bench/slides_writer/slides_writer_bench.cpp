/*
 * Times two document writers, WritePptx and WriteWordXml, on one made-up report. Report builds the
 * whole document in memory before timing starts, and Write runs the writer it gets as template
 * argument over and over on the same temporary path. After the loop it records the page rate and
 * the size of the last file, then deletes that file.
 */
#include "engines/reflowcore/writers/writers.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

using namespace reflowcore;

namespace {

// Pages as a report prints them: thirty paragraphs of four lines, each
// line of eight words in two runs, placed on the page one under another,
// and a ten-row table; every page's layout lists them.
Document Report(int pages)
{
    Document document;
    Style normal;
    normal.name = L"Normal";
    document.styles.push_back(normal);
    Section section;
    for (int page = 0; page < pages; ++page) {
        PageLayout layout;
        layout.width = 612;
        layout.height = 792;
        double top = 72;
        for (int p = 0; p < 30; ++p) {
            Paragraph paragraph;
            paragraph.page = page;
            paragraph.lastPage = page;
            for (int r = 0; r < 2; ++r) {
                Run run;
                run.text = L"Words of a sentence that runs on and on ";
                run.style.weight = r == 1 ? 700 : 400;
                paragraph.runs.push_back(run);
            }
            for (int l = 0; l < 4; ++l) {
                LayoutLine line;
                line.box = {72, top, 540, top + 12};
                line.baseline = top + 10;
                // Word 7 spans 478 to 526, inside the line's right edge of 540. The last field, w
                // / 4, is 0 for words 0 to 3 and 1 for words 4 to 7, matching the two runs above.
                for (int w = 0; w < 8; ++w)
                    line.words.push_back(
                        {L"word" + std::to_wstring(w), {72.0 + w * 58, top, 120.0 + w * 58, top + 12}, w / 4});
                paragraph.lines.push_back(std::move(line));
                top += 14;
            }
            // Four lines of 14 have moved top by 56, so the first paragraph's bounds run from 72
            // to 128.
            paragraph.bounds = {72, top - 56, 540, top};
            document.paragraphs.push_back(std::move(paragraph));
            // Indexes count through the whole document, not per page: each page adds 30 paragraphs
            // and 5 cell texts, so the second page starts at index 35.
            const int32_t index = int32_t(document.paragraphs.size() - 1);
            section.body.push_back({BlockKind::Paragraph, index});
            layout.items.push_back({LayoutKind::Paragraph, index, document.paragraphs.back().bounds});
        }
        // Ten rows that show the same five cells.
        TableRow row;
        for (int column = 0; column < 5; ++column) {
            Paragraph text;
            text.runs.push_back({});
            text.runs.back().text = L"cell " + std::to_wstring(column);
            // Cell texts share the paragraph list but are left out of the section body and the
            // layout; only the cells refer to them.
            document.paragraphs.push_back(std::move(text));
            row.cells.emplace_back().content.push_back({BlockKind::Paragraph, int32_t(document.paragraphs.size() - 1)});
        }
        Table table;
        // Five columns of 90 make 450, the width of the table's layout box (72 to 522).
        table.columnWidths.assign(5, 90);
        table.rows.assign(10, row);
        document.tables.push_back(std::move(table));
        section.body.push_back({BlockKind::Table, int32_t(document.tables.size() - 1)});
        layout.items.push_back({LayoutKind::Table, int32_t(document.tables.size() - 1), {72, 500, 522, 700}});
        document.pages.push_back(std::move(layout));
    }
    document.sections.push_back(section);
    return document;
}

template <EngineStatus (*Writer)(const Document&, const std::wstring&, const OptionStore&)>
void Write(benchmark::State& state, const char* name)
{
    const Document document = Report(int(state.range(0)));
    const std::wstring path = (std::filesystem::temp_directory_path() / name).wstring();
    const OptionStore options;
    for (auto _ : state) {
        if (Writer(document, path, options) != 0)
            state.SkipWithError("write failed");
    }
    // The library multiplies this by the iterations and divides by the time: 100 pages written 20
    // times in 2 seconds give 1000 pages/s.
    state.counters["pages/s"] =
        benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["bytes"] = double(std::filesystem::file_size(path));
    std::filesystem::remove(path);
}

void WritePresentation(benchmark::State& state)
{
    Write<WritePptx>(state, "nf_slides_writer_bench.pptx");
}
void WriteWord2003Xml(benchmark::State& state)
{
    Write<WriteWordXml>(state, "nf_slides_writer_bench.xml");
}
BENCHMARK(WritePresentation)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteWord2003Xml)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
