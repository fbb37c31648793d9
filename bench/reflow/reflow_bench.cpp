// Each unencrypted corpus PDF and the 100-page fixture, converted by the
// engine to Word and to text through its flat functions, against
// `pdftotext -layout` and pdfminer's pdf2txt on the same file in the same
// run. One row per file: the engine's Word time is the row's time; the
// counters give pages per second for each and the ratios the engine is held
// to (Word within 3x of pdftotext, text faster than it, both at least 10x
// faster than pdf2txt).
#include "corpus_files.h"

#include "engines/reflowcore/reflow_options.h"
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

struct SourceFile {
    std::string path;
    double pages = 0;
};

std::vector<SourceFile> Files()
{
    std::vector<SourceFile> files;
    bench::ForEachReadablePdf([&files](const std::string& path, QPDF& pdf) {
        if (!pdf.isEncrypted() && path.find("/damaged/") == std::string::npos) {
            files.push_back({path, static_cast<double>(pdf.getAllPages().size())});
        }
    });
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
    static const fs::path folder = [] {
        fs::path made = fs::path("/dev/shm") / ("nf_reflow_" + std::to_string(::getpid()));
        fs::create_directories(made);
        return made;
    }();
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

template <class Work>
double Seconds(Work&& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

bool Run(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// The file's status, as the converter reports it.
int32_t Convert(const std::string& source, const fs::path& target, reflowcore::TargetFormat format)
{
    PDFCONVERTERHANDLE converter = nullptr;
    PdfConverterCreate(&converter);
    PdfConverterSetOptionInt(converter, reflowcore::keys::kTargetFormat, int32_t(format));
    const std::wstring from(source.begin(), source.end());
    const std::wstring to = target.wstring();
    const wchar_t* sources[] = {from.c_str()};
    const wchar_t* targets[] = {to.c_str()};
    const uint64_t databases[] = {0};
    int32_t status = -1;
    int32_t* statuses[] = {&status};
    PdfConverterConvertEx(converter, 1, sources, targets, databases, statuses);
    PdfConverterClose(converter);
    return status;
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
    for (const SourceFile& file : files) {
        benchmark::RegisterBenchmark(("BM_Convert/" + fs::path(file.path).filename().string()).c_str(), BM_Convert,
                                     std::cref(file))
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(1)
            ->Repetitions(3)
            ->ReportAggregatesOnly(true);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintCorpusTotals();
    fs::remove_all(Scratch());
    return 0;
}
