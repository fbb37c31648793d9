// The Word converter through its exports against the conversion engine
// alone, on the same files, in alternation within each iteration (see
// README.md).
#include "loaded_library.h"

#include "engines/reflowcore/reflowcore.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

const bench::LoadedLibrary& Lib()
{
    return bench::QuietLibrary(NF_LIBRARY);
}

std::u16string U16(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

fs::path Scratch()
{
    static const fs::path folder = [] {
        fs::path path = fs::temp_directory_path() / ("nf-converters-bench-" + std::to_string(::getpid()));
        fs::create_directories(path);
        return path;
    }();
    return folder;
}

// The engine run the Word converter makes for one file with its defaults.
void EngineAlone(const std::string& source, const std::string& target)
{
    PDFCONVERTERHANDLE handle = nullptr;
    PdfConverterCreate(&handle);
    PdfConverterResetOptions(handle);
    PdfConverterSetOptionInt(handle, L"converter.options.target.format", 7);
    const std::wstring wideSource(source.begin(), source.end());
    const std::wstring wideTarget(target.begin(), target.end());
    const wchar_t* sources[1] = {wideSource.c_str()};
    const wchar_t* targets[1] = {wideTarget.c_str()};
    const uint64_t databases[1] = {0};
    int32_t status = 0;
    int32_t* statuses[1] = {&status};
    PdfConverterConvertEx(handle, 1, sources, targets, databases, statuses);
    PdfConverterClose(handle);
}

void ThroughConverter(const std::string& source, const std::string& outputDirectory)
{
    const auto& lib = Lib();
    void* word = lib.Export<void*()>("new_NorvaFramework_Converters_PdfToWordConverter")();
    void* base = lib.Export<void*(void*)>("NorvaFramework_Converters_PdfToWordConverter_SWIGSmartPtrUpcast")(word);
    lib.Export<void(void*, const char16_t*)>("NorvaFramework_Converters_PdfToWordConverter_AddSourceFile__SWIG_0")(
        word, U16(source).c_str());
    lib.Export<void(void*, const char16_t*)>("NorvaFramework_Converters_Converter_SetOutputDirectory")(
        base, U16(outputDirectory).c_str());
    lib.Export<void(void*, uint32_t)>("NorvaFramework_Converters_Converter_OverwriteMode_set")(base, 1);
    lib.Export<void(void*)>("NorvaFramework_Converters_PdfToWordConverter_Convert__SWIG_0")(word);
    lib.Export<void(void*)>("delete_NorvaFramework_Converters_Converter")(base);
    lib.Export<void(void*)>("delete_NorvaFramework_Converters_PdfToWordConverter")(word);
}

void BM_WordConverterOverEngine(benchmark::State& state, const std::string& source)
{
    const fs::path engineTarget = Scratch() / "engine.docx";
    const fs::path converterFolder = Scratch() / "converter";
    fs::create_directories(converterFolder);
    double engineSeconds = 0;
    double converterSeconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        EngineAlone(source, engineTarget);
        const auto middle = Clock::now();
        ThroughConverter(source, converterFolder);
        const auto end = Clock::now();
        engineSeconds += std::chrono::duration<double>(middle - start).count();
        const double converter = std::chrono::duration<double>(end - middle).count();
        converterSeconds += converter;
        state.SetIterationTime(converter);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["engine_ms"] = 1000 * engineSeconds / runs;
    state.counters["converter_ms"] = 1000 * converterSeconds / runs;
    state.counters["overhead_pct"] = 100 * (converterSeconds - engineSeconds) / engineSeconds;
}

const bool registered = [] {
    const std::vector<std::string> files = {
        std::string(NF_REFLOW_FIXTURES) + "/prose.pdf",
        std::string(NF_REFLOW_FIXTURES) + "/tables.pdf",
        std::string(NF_REFLOW_FIXTURES) + "/long.pdf",
        std::string(NF_CORPUS_DIR) + "/sample-files/026-latex-multicolumn/multicolumn.pdf",
    };
    for (const std::string& file : files) {
        benchmark::RegisterBenchmark(("WordConverterOverEngine/" + fs::path(file).filename().string()).c_str(),
                                     BM_WordConverterOverEngine, file)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    fs::remove_all(Scratch());
    benchmark::Shutdown();
    return 0;
}
