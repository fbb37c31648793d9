// The Word converter through its exports against the conversion engine
// alone, on the same files, in alternation within each iteration; and a
// folder of small PDFs converted by converters on several threads at once,
// as a front end would (see README.md).
#include "loaded_library.h"

#include "engines/reflowcore/reflowcore.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

const bench::LoadedLibrary& Lib()
{
    return bench::QuietLibrary(NF_LIBRARY);
}

// Copies byte by byte without decoding, so source and output paths have to be ASCII.
std::u16string U16(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

// The process id in the name keeps two runs at the same time apart. The folder is made on the
// first call; a static's initialiser runs once even when several threads arrive together, so the
// workers below may call this too.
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
    // Kept as named locals because the arrays below hold only pointers into them, which have to
    // stay valid until the conversion returns.
    const std::wstring wideSource(source.begin(), source.end());
    const std::wstring wideTarget(target.begin(), target.end());
    const wchar_t* sources[1] = {wideSource.c_str()};
    const wchar_t* targets[1] = {wideTarget.c_str()};
    const uint64_t databases[1] = {0};
    int32_t status = 0;
    // The engine takes parallel arrays with one entry per file; with a count of 1 each has a
    // single element, and the status is written through this pointer.
    int32_t* statuses[1] = {&status};
    PdfConverterConvertEx(handle, 1, sources, targets, databases, statuses);
    PdfConverterClose(handle);
}

// One Word converter through its exports: the sources added, converted into
// the folder, released.
void ThroughConverter(const std::vector<std::string>& sources, const std::string& outputDirectory)
{
    const auto& lib = Lib();
    void* word = lib.Export<void*()>("new_NorvaFramework_Converters_PdfToWordConverter")();
    // A second handle on the same converter: the output folder and overwrite mode are set through
    // base, sources are added and converted through word, and both have to be deleted.
    void* base = lib.Export<void*(void*)>("NorvaFramework_Converters_PdfToWordConverter_SWIGSmartPtrUpcast")(word);
    const auto add =
        lib.Export<void(void*, const char16_t*)>("NorvaFramework_Converters_PdfToWordConverter_AddSourceFile__SWIG_0");
    for (const std::string& source : sources) {
        add(word, U16(source).c_str());
    }
    lib.Export<void(void*, const char16_t*)>("NorvaFramework_Converters_Converter_SetOutputDirectory")(
        base, U16(outputDirectory).c_str());
    // The benchmark over the engine converts into the same folder on every iteration, so the
    // output of the one before is met again.
    lib.Export<void(void*, uint32_t)>("NorvaFramework_Converters_Converter_OverwriteMode_set")(base, 1);
    lib.Export<void(void*)>("NorvaFramework_Converters_PdfToWordConverter_Convert__SWIG_0")(word);
    lib.Export<void(void*)>("delete_NorvaFramework_Converters_Converter")(base);
    lib.Export<void(void*)>("delete_NorvaFramework_Converters_PdfToWordConverter")(word);
}

// Each iteration runs the engine and then the converter on the same file, so a slow spell of the
// machine tends to touch both. Only the converter's part is reported as the iteration's time; the
// engine's shows in the counters.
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
        ThroughConverter({source}, converterFolder);
        const auto end = Clock::now();
        engineSeconds += std::chrono::duration<double>(middle - start).count();
        const double converter = std::chrono::duration<double>(end - middle).count();
        converterSeconds += converter;
        // Needed because the benchmark is registered with manual time; without it the engine's
        // share would not be kept out.
        state.SetIterationTime(converter);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["engine_ms"] = 1000 * engineSeconds / runs;
    state.counters["converter_ms"] = 1000 * converterSeconds / runs;
    // The converter's extra time as a share of the engine's: 2.0 s against 2.1 s gives 5. It is
    // negative when the converter was the faster.
    state.counters["overhead_pct"] = 100 * (converterSeconds - engineSeconds) / engineSeconds;
}

// The folder of small PDFs: copies of a three-page fixture.
constexpr int kSmallFiles = 200;

// Makes the copies on the first call and returns the same list afterwards. The names run from
// small-0 to small-199, so documents converted into one folder do not collide.
std::vector<std::string> SmallFiles()
{
    static const std::vector<std::string> files = [] {
        const fs::path folder = Scratch() / "small";
        fs::create_directories(folder);
        std::vector<std::string> made;
        for (int i = 0; i < kSmallFiles; ++i) {
            const fs::path copy = folder / ("small-" + std::to_string(i) + ".pdf");
            fs::copy_file(fs::path(NF_REFLOW_FIXTURES) / "prose.pdf", copy, fs::copy_options::overwrite_existing);
            made.push_back(copy.string());
        }
        return made;
    }();
    return files;
}

// The folder shared out among `threads` front-end threads, each with a
// converter of its own; the counters give files per second and the speed-up
// over one thread measured in the same run.
void BM_FolderOnThreads(benchmark::State& state)
{
    const auto threads = static_cast<size_t>(state.range(0));
    // Fetched before the loop, so copying the files is not timed.
    const std::vector<std::string> files = SmallFiles();
    const auto run = [&files](size_t count) {
        std::vector<std::thread> workers;
        for (size_t t = 0; t < count; ++t) {
            // count and t are captured by value because t moves on while the thread starts; files
            // can be a reference because run joins every worker before it returns.
            workers.emplace_back([&files, count, t] {
                std::vector<std::string> share;
                // Deals the files out in turn: with 4 threads, thread 1 takes files 1, 5, 9 and so
                // on, 50 in all. With 3 threads the shares are 67, 67 and 66, so they never differ
                // by more than one.
                for (size_t i = t; i < files.size(); i += count) {
                    share.push_back(files[i]);
                }
                // The thread count and index in the name give every worker a folder of its own,
                // and keep the one-thread run apart from the others.
                const fs::path out = Scratch() / ("out-" + std::to_string(count) + "-" + std::to_string(t));
                fs::create_directories(out);
                ThroughConverter(share, out.string());
            });
        }
        // Joining here makes the measured time that of the slowest thread.
        for (std::thread& worker : workers) {
            worker.join();
        }
    };
    const auto seconds = [&run](size_t count) {
        const auto start = Clock::now();
        run(count);
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    double one = 0;
    double many = 0;
    for (auto _ : state) {
        // The one-thread run is the yardstick for the speed-up and stays out of the reported
        // iteration time.
        one += seconds(1);
        const double elapsed = seconds(threads);
        many += elapsed;
        state.SetIterationTime(elapsed);
    }
    const double runs = static_cast<double>(state.iterations());
    // With 200 files and one iteration, 4 s on many threads gives 50 files per second; if one
    // thread took 12 s, the speed-up is 3.
    state.counters["files_per_s"] = static_cast<double>(files.size()) * runs / many;
    state.counters["one_thread_files_per_s"] = static_cast<double>(files.size()) * runs / one;
    state.counters["speed_up"] = one / many;
}

// The initialiser registers the benchmarks before main starts, so they are known when main runs
// them. The value itself carries nothing.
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
    // hardware_concurrency may return 0 when the number is unknown, so at least 1 is assumed.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    for (const unsigned threads : {2u, 4u, 8u, cores}) {
        // More threads than cores are left out: with 6 cores, 2, 4 and 6 are registered and 8 is
        // skipped.
        if (threads > cores) {
            continue;
        }
        // A single iteration is asked for, as each one already converts the whole folder twice.
        benchmark::RegisterBenchmark("FolderOnThreads", BM_FolderOnThreads)
            ->Arg(threads)
            ->Iterations(1)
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
    // Only once every benchmark has finished, since they share this folder for copies and output.
    fs::remove_all(Scratch());
    benchmark::Shutdown();
    return 0;
}
