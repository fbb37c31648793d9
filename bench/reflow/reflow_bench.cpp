// Each unencrypted corpus PDF and the 100-page fixture, converted by the
// engine to Word and to text through its flat functions, against
// `pdftotext -layout` and pdfminer's pdf2txt on the same file in the same
// run. One row per file: the engine's Word time is the row's time; the
// counters give pages per second for each and the ratios the engine is held
// to (Word within 3x of pdftotext, text faster than it, both at least 10x
// faster than pdf2txt).
#include "reflow_bench_calls.h"

#include "engines/reflowcore/model/reflow_options.h"
#include "engines/reflowcore/reflowcore.h"

#include <benchmark/benchmark.h>
#include <qpdf/QPDF.hh>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using bench_reflow::Seconds;
using bench_reflow::SourceFile;

std::vector<SourceFile> Files()
{
    std::vector<SourceFile> files = bench_reflow::CorpusFiles();
    try {
        QPDF pdf;
        const std::string longest = std::string(NF_REFLOW_FIXTURES) + "/long.pdf";
        pdf.processFile(longest.c_str());
        files.push_back({longest, static_cast<double>(pdf.getAllPages().size())});
    } catch (const std::exception&) {
    }
    return files;
}

const fs::path& Scratch()
{
    static const fs::path folder = bench_reflow::MakeScratch("nf_reflow_");
    return folder;
}

std::string Quoted(const std::string& path)
{
    return "'" + path + "'";
}

// A PDF reader that has a program: Debian names pdfminer's "pdf2txt",
// other installs "pdf2txt.py"; empty when neither is there.
const std::string& Pdf2txt()
{
    static const std::string found = [] {
        for (const char* name : {"pdf2txt", "pdf2txt.py"}) {
            if (std::system(("command -v " + std::string(name) + " >/dev/null 2>&1").c_str()) == 0) {
                return std::string(name);
            }
        }
        return std::string();
    }();
    return found;
}

bool Run(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// The file's status, as the converter reports it.
int32_t Convert(const std::string& source, const fs::path& target, reflowcore::TargetFormat format)
{
    return bench_reflow::OneFile(PdfConverterConvertEx, source, target,
                                 {{reflowcore::keys::kTargetFormat, int32_t(format)}});
}

// Each file's last timings, for the totals printed at the end.
struct Timings {
    double pages = 0, docx = 0, text = 0, pdftotext = 0, pdf2txt = 0;
};
std::map<std::string, Timings>& LastTimings()
{
    static std::map<std::string, Timings> timings;
    return timings;
}

// The ratios over all files but the 100-page fixture, which stands alone.
void PrintCorpusTotals()
{
    Timings sum;
    for (const auto& [path, t] : LastTimings()) {
        if (path.find(NF_REFLOW_FIXTURES) == 0) {
            continue;
        }
        sum.pages += t.pages;
        sum.docx += t.docx;
        sum.text += t.text;
        sum.pdftotext += t.pdftotext;
        sum.pdf2txt += t.pdf2txt;
    }
    if (sum.pdftotext <= 0) {
        return;
    }
    std::printf("corpus totals: %.0f pages; docx %.1f pages/s, txt %.1f pages/s, pdftotext -layout %.1f pages/s; "
                "docx/pdftotext %.2f, txt/pdftotext %.2f",
                sum.pages, sum.pages / sum.docx, sum.pages / sum.text, sum.pages / sum.pdftotext,
                sum.docx / sum.pdftotext, sum.text / sum.pdftotext);
    if (sum.pdf2txt > 0) {
        std::printf(", pdf2txt/docx %.1f, pdf2txt/txt %.1f", sum.pdf2txt / sum.docx, sum.pdf2txt / sum.text);
    }
    std::printf("\n");
}

void BM_Convert(benchmark::State& state, const SourceFile& file)
{
    const fs::path docx = Scratch() / "out.docx";
    const fs::path text = Scratch() / "out.txt";
    double docxSeconds = 0, textSeconds = 0, pdftotextSeconds = 0;
    int32_t status = 0;
    for (auto _ : state) {
        docxSeconds = Seconds([&] { status = Convert(file.path, docx, reflowcore::TargetFormat::Docx); });
        textSeconds = Seconds([&] { Convert(file.path, text, reflowcore::TargetFormat::Text); });
        pdftotextSeconds = Seconds([&] { Run("pdftotext -layout " + Quoted(file.path) + " /dev/null"); });
        state.SetIterationTime(docxSeconds);
    }
    // pdfminer takes seconds a page: once per file, outside the repetitions.
    static std::map<std::string, double> pdf2txtSeconds;
    if (!Pdf2txt().empty() && pdf2txtSeconds.count(file.path) == 0) {
        pdf2txtSeconds[file.path] = Seconds([&] { Run(Pdf2txt() + " " + Quoted(file.path)); });
    }
    Timings& last = LastTimings()[file.path];
    last = {file.pages, docxSeconds, textSeconds, pdftotextSeconds, 0};
    if (const auto found = pdf2txtSeconds.find(file.path); found != pdf2txtSeconds.end()) {
        last.pdf2txt = found->second;
    }
    state.counters["status"] = status;
    state.counters["pages"] = file.pages;
    state.counters["docx_pages_per_s"] = file.pages / docxSeconds;
    state.counters["txt_pages_per_s"] = file.pages / textSeconds;
    state.counters["pdftotext_pages_per_s"] = file.pages / pdftotextSeconds;
    state.counters["docx_over_pdftotext"] = docxSeconds / pdftotextSeconds;
    state.counters["txt_over_pdftotext"] = textSeconds / pdftotextSeconds;
    if (const auto found = pdf2txtSeconds.find(file.path); found != pdf2txtSeconds.end()) {
        state.counters["pdf2txt_pages_per_s"] = file.pages / found->second;
        state.counters["pdf2txt_over_docx"] = found->second / docxSeconds;
        state.counters["pdf2txt_over_txt"] = found->second / textSeconds;
    }
}

} // namespace

int main(int argc, char** argv)
{
    static const std::vector<SourceFile> files = Files();
    return bench_reflow::RunPerFile(argc, argv, "BM_Convert", BM_Convert, files, PrintCorpusTotals, Scratch());
}
