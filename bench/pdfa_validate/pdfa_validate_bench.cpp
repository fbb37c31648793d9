// Files per second that the PDF/A engine validates: the corpus's PDF files,
// one validation call each at PDF/A-2B and at PDF/A-1B, the report written
// as in a run of the converter.
#include "pdfa_validate/pdfa_engine.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

void ValidateCorpus(benchmark::State& state)
{
    const bench::PdfAEngine* engine = bench::LoadPdfAEngine();
    if (engine == nullptr) {
        state.SkipWithError("libArchivon.so not in the support directory");
        return;
    }
    std::vector<std::wstring> files;
    for (const std::filesystem::path& file : bench::PdfACorpusFiles()) {
        files.push_back(file.wstring());
    }
    const std::wstring log = (std::filesystem::temp_directory_path() / "nf-pdfa-bench-log.xml").wstring();
    PdfAConverterHandle handle = nullptr;
    engine->PdfAConverterCreate(&handle);
    const int32_t code = static_cast<int32_t>(state.range(0));
    int64_t failed = 0;
    for (auto _ : state) {
        for (const std::wstring& file : files) {
            engine->PdfAConverterSetLog(handle, log.c_str(), true, L"en");
            const wchar_t* paths[] = {file.c_str()};
            int32_t status = 0;
            engine->PdfAConverterValidate(handle, code, 1, paths, &status);
            failed += status != 0 ? 1 : 0;
        }
    }
    engine->PdfAConverterClose(handle);
    std::filesystem::remove(log);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(files.size()));
    state.counters["files"] = static_cast<double>(files.size());
    state.counters["files/s"] =
        benchmark::Counter(static_cast<double>(files.size()), benchmark::Counter::kIsIterationInvariantRate);
    benchmark::DoNotOptimize(failed);
}

} // namespace

// Engine level codes: 2 is PDF/A-2B, 0 PDF/A-1B.
BENCHMARK(ValidateCorpus)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
