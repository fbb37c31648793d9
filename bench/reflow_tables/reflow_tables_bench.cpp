// Each unencrypted corpus PDF and a generated 50-page document of ruled
// tables, their tables extracted by the engine through its flat function
// to XLSX and to CSV, against `pdftotext -layout` on the same file in the
// same run. One row per file: the XLSX time is the row's time; the
// counters give pages per second for each and the ratios the extraction is
// held to (each within 3x of pdftotext).
#include "reflow/reflow_bench_calls.h"

#include "engines/reflowcore/model/reflow_options.h"
#include "engines/reflowcore/reflowcore.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Sets the size of the generated document: 50 pages of 40 data rows give articles 1 to 2000. Being
// a constant expression also lets the int initialise the double `pages` field in braces, which a
// plain int variable could not do without a narrowing error.
constexpr int kGeneratedPages = 50;

using bench_reflow::Seconds;
using bench_reflow::SourceFile;

const fs::path& Scratch()
{
    // Made once and kept for the whole process, so the generated PDF, the outputs and the prefix
    // test in the totals all refer to the same folder.
    static const fs::path folder = bench_reflow::MakeScratch("nf_reflow_tables_");
    return folder;
}

// A PDF of `pages` pages, each one ruled table of 40 rows and 5 columns:
// names, quantities, prices with grouping, percentages and dates.
std::string TablePdf(int pages)
{
    // Object numbers are vector positions plus one: catalog 1, page tree 2, font 3. The page tree
    // stays empty until the page numbers are known, but its slot must be held here because the
    // catalog and each page already refer to "2 0 R".
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", "",
                                        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
    std::string kids;
    const double left = 50, top = 750, rowHeight = 17, widths[5] = {150, 80, 100, 80, 100};
    for (int p = 0; p < pages; ++p) {
        std::string content = "0.5 w\n";
        double x = left;
        // Six vertical rules bound five columns. `x` is not advanced after the last one, so it
        // ends on the right edge, 50 + 510 = 560, which the horizontal rules below use as their
        // end.
        for (int c = 0; c <= 5; ++c) {
            content += std::to_string(x) + " " + std::to_string(top) + " m " + std::to_string(x) + " " +
                       std::to_string(top - 41 * rowHeight) + " l S\n";
            if (c < 5)
                x += widths[c];
        }
        // 42 horizontal rules enclose 41 rows, the header and 40 data rows, from y = 750 down to
        // 750 - 41 * 17 = 53.
        for (int r = 0; r <= 41; ++r) {
            const double y = top - r * rowHeight;
            content += std::to_string(left) + " " + std::to_string(y) + " m " + std::to_string(x) + " " +
                       std::to_string(y) + " l S\n";
        }
        for (int r = 0; r < 41; ++r) {
            // Row 0 is the header, so data rows number on from page to page without gaps or
            // repeats: page 0 holds 1 to 40, page 1 starts at 41.
            const int n = p * 40 + r;
            char cells[5][40];
            if (r == 0) {
                std::snprintf(cells[0], 40, "Item");
                std::snprintf(cells[1], 40, "Quantity");
                std::snprintf(cells[2], 40, "Price");
                std::snprintf(cells[3], 40, "Share");
                std::snprintf(cells[4], 40, "Date");
            } else {
                // For n = 41 the cells are "Article 41", "517", "18,371.41", "41.1%" and
                // "2024-06-14". Days stop at 28, so the date exists in every month. No cell
                // contains a parenthesis or backslash, which would need escaping in the PDF string
                // below.
                std::snprintf(cells[0], 40, "Article %d", n);
                std::snprintf(cells[1], 40, "%d", (n * 37) % 1000);
                std::snprintf(cells[2], 40, "%d,%03d.%02d", (n * 7) % 90 + 1, (n * 131) % 1000, n % 100);
                std::snprintf(cells[3], 40, "%d.%d%%", n % 100, n % 10);
                std::snprintf(cells[4], 40, "2024-%02d-%02d", n % 12 + 1, n % 28 + 1);
            }
            double cx = left;
            for (int c = 0; c < 5; ++c) {
                // The text starts 3 units inside the column, and its baseline lies 12 below the
                // row's top rule, 5 above the bottom one.
                content += "BT /F1 9 Tf " + std::to_string(cx + 3) + " " + std::to_string(top - r * rowHeight - 12) +
                           " Td (" + cells[c] + ") Tj ET\n";
                cx += widths[c];
            }
        }
        // `content` ends in a newline that /Length counts, so "endstream" can follow it directly.
        objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream");
        // The size after the push is the number of the object just added. Page 0 gets content 4
        // and page object 5, page 1 gets 6 and 7.
        const int contentObject = int(objects.size());
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R "
                          ">> >> /Contents " +
                          std::to_string(contentObject) + " 0 R >>");
        kids += std::to_string(objects.size()) + " 0 R ";
    }
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>";
    std::string pdf = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        // The offset must be taken before the object is appended, since the cross-reference table
        // points at the first byte of "N 0 obj".
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = pdf.size();
    // The count is one more than the objects because entry 0 heads the free list; 50 pages make
    // 103 objects and 104 entries.
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const size_t offset : offsets) {
        char line[24];
        // A cross-reference entry must be exactly 20 bytes, hence the space before the newline.
        // The buffer also has room for the terminating null.
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        pdf += line;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

std::vector<SourceFile> Files()
{
    std::vector<SourceFile> files = bench_reflow::CorpusFiles();
    const fs::path generated = Scratch() / "generated_tables.pdf";
    // The temporary stream is closed at the end of this statement, so the file is complete on disk
    // before any benchmark opens it.
    std::ofstream(generated, std::ios::binary) << TablePdf(kGeneratedPages);
    files.push_back({generated.string(), kGeneratedPages});
    return files;
}

// The file's status; `dataFormat` 0 CSV files in a folder, 1 one XLSX.
int32_t Extract(const std::string& source, const fs::path& target, int32_t dataFormat)
{
    // The target format selects data output as a whole, and the second option chooses between its
    // two forms.
    return bench_reflow::OneFile(PdfConverterExtractTablesEx, source, target,
                                 {{reflowcore::keys::kTargetFormat, int32_t(reflowcore::TargetFormat::Data)},
                                  {L"converter.options.data.format", dataFormat}});
}

// Each file's last timings, for the totals printed at the end.
struct Timings {
    double pages = 0, xlsx = 0, csv = 0, pdftotext = 0;
};
std::map<std::string, Timings> lastTimings;

// The ratios over the corpus files, the generated document apart.
void PrintCorpusTotals()
{
    Timings sum;
    for (const auto& [path, t] : lastTimings) {
        // The generated document is the one source inside the scratch folder, so the path prefix
        // is enough to tell it from the corpus.
        if (path.find(Scratch().string()) == 0)
            continue;
        sum.pages += t.pages;
        sum.xlsx += t.xlsx;
        sum.csv += t.csv;
        sum.pdftotext += t.pdftotext;
    }
    // Nothing was timed if, for example, a filter left out the corpus files; returning here also
    // avoids dividing by zero.
    if (sum.pdftotext <= 0)
        return;
    // Ratios are taken between summed times, so long files weigh more than they would in a mean of
    // per-file ratios.
    std::printf("corpus totals: %.0f pages; xlsx %.1f pages/s, csv %.1f pages/s, pdftotext -layout %.1f pages/s; "
                "xlsx/pdftotext %.2f, csv/pdftotext %.2f\n",
                sum.pages, sum.pages / sum.xlsx, sum.pages / sum.csv, sum.pages / sum.pdftotext,
                sum.xlsx / sum.pdftotext, sum.csv / sum.pdftotext);
}

void BM_ExtractTables(benchmark::State& state, const SourceFile& file)
{
    const fs::path xlsx = Scratch() / "out.xlsx";
    const fs::path csv = Scratch() / "out_csv";
    double xlsxSeconds = 0, csvSeconds = 0, pdftotextSeconds = 0;
    int32_t status = 0;
    for (auto _ : state) {
        // Clears the previous repetition's CSV output, outside the stopwatch so that the deletion
        // is not counted.
        fs::remove_all(csv);
        // Only the XLSX run's status is kept for the counter; the CSV run's is dropped.
        xlsxSeconds = Seconds([&] { status = Extract(file.path, xlsx, 1); });
        csvSeconds = Seconds([&] { Extract(file.path, csv, 0); });
        // This time includes starting a shell and the program, whereas the engine runs inside this
        // process.
        pdftotextSeconds = Seconds([&] {
            const std::string command = "pdftotext -layout '" + file.path + "' /dev/null >/dev/null 2>&1";
            (void)std::system(command.c_str());
        });
        state.SetIterationTime(xlsxSeconds);
    }
    // Each repetition overwrites the entry, so the totals use the last one rather than the mean.
    // The values follow the field order of `Timings`.
    lastTimings[file.path] = {file.pages, xlsxSeconds, csvSeconds, pdftotextSeconds};
    state.counters["status"] = status; // 4: the file has no table
    state.counters["pages"] = file.pages;
    state.counters["xlsx_pages_per_s"] = file.pages / xlsxSeconds;
    state.counters["csv_pages_per_s"] = file.pages / csvSeconds;
    state.counters["pdftotext_pages_per_s"] = file.pages / pdftotextSeconds;
    state.counters["xlsx_over_pdftotext"] = xlsxSeconds / pdftotextSeconds;
    state.counters["csv_over_pdftotext"] = csvSeconds / pdftotextSeconds;
}

} // namespace

int main(int argc, char** argv)
{
    // The registered benchmarks hold references to these elements, so the vector must outlive the
    // run and must not be changed after registration.
    static const std::vector<SourceFile> files = Files();
    return bench_reflow::RunPerFile(argc, argv, "BM_ExtractTables", BM_ExtractTables, files, PrintCorpusTotals,
                                    Scratch());
}
