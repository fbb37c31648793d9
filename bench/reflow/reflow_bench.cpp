// The conversion engine's whole pipeline on text-heavy corpus files: each
// file converted to DOCX and to text through PdfConverterConvertEx, against
// `pdftotext -layout` and `pdf2txt.py` run as the programs they are on the
// same files, in the same run. Targets go to a memory-backed folder when
// there is one, so the disk does not set the pace.
#include "engines/reflowcore/reflow_options.h"
#include "engines/reflowcore/reflowcore.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::vector<std::string>& Files()
{
    static const std::vector<std::string> files = [] {
        std::vector<std::string> chosen;
        for (const char* relative :
             {"sample-files/009-pdflatex-geotopo/GeoTopo.pdf", "sample-files/026-latex-multicolumn/multicolumn.pdf",
              "sample-files/004-pdflatex-4-pages/pdflatex-4-pages.pdf",
              "sample-files/002-trivial-libre-office-writer/002-trivial-libre-office-writer.pdf"}) {
            const fs::path path = fs::path(NF_CORPUS_DIR) / relative;
            if (fs::exists(path))
                chosen.push_back(path.string());
        }
        return chosen;
    }();
    return files;
}

// Made on first use, removed with its targets when the program ends.
struct ScratchFolder {
    ScratchFolder()
    {
        const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        path = base / ("nf-reflow-bench-" + std::to_string(getpid()));
        fs::create_directories(path);
    }
    ~ScratchFolder()
    {
        std::error_code error;
        fs::remove_all(path, error);
    }
    fs::path path;
};

const fs::path& Scratch()
{
    static const ScratchFolder folder;
    return folder.path;
}

std::string Quoted(const std::string& text)
{
    return "'" + text + "'";
}

void Run(benchmark::State& state, const std::string& command)
{
    if (std::system(command.c_str()) != 0)
        state.SkipWithError(("failed: " + command).c_str());
}

void Convert(benchmark::State& state, reflowcore::TargetFormat format, const char* extension)
{
    PDFCONVERTERHANDLE converter = nullptr;
    PdfConverterCreate(&converter);
    PdfConverterSetOptionInt(converter, reflowcore::keys::kTargetFormat, int32_t(format));
    for (auto _ : state) {
        for (const std::string& file : Files()) {
            const std::wstring source = fs::path(file).wstring();
            const std::wstring target = (Scratch() / (fs::path(file).stem().string() + extension)).wstring();
            const wchar_t* sources[] = {source.c_str()};
            const wchar_t* targets[] = {target.c_str()};
            int32_t status = -1;
            int32_t* statuses[] = {&status};
            PdfConverterConvertEx(converter, 1, sources, targets, nullptr, statuses);
            if (status != 0 && status != 20)
                state.SkipWithError(("status " + std::to_string(status) + " for " + file).c_str());
        }
    }
    PdfConverterClose(converter);
    state.counters["files"] = double(Files().size());
}

void BM_ReflowToDocx(benchmark::State& state)
{
    Convert(state, reflowcore::TargetFormat::Docx, ".docx");
}

void BM_ReflowToText(benchmark::State& state)
{
    Convert(state, reflowcore::TargetFormat::Text, ".txt");
}

void BM_PdftotextLayout(benchmark::State& state)
{
    for (auto _ : state) {
        for (const std::string& file : Files())
            Run(state, "pdftotext -layout " + Quoted(file) + " /dev/null 2>/dev/null");
    }
}

void BM_Pdf2txt(benchmark::State& state)
{
    for (auto _ : state) {
        for (const std::string& file : Files())
            Run(state, "pdf2txt.py -o /dev/null " + Quoted(file) + " >/dev/null 2>&1");
    }
}

BENCHMARK(BM_PdftotextLayout)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
BENCHMARK(BM_ReflowToText)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
BENCHMARK(BM_ReflowToDocx)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
BENCHMARK(BM_Pdf2txt)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(1);

} // namespace

BENCHMARK_MAIN();
