// OCR of a drawn page (12 lines, 93 words, 300 dpi) through the exports, as
// a front end runs it: the page image loaded, cut into components, each text
// component recognised by one engine instance. Pages per second, for a
// clean, a noisy, a skewed and a quarter-turned scan.
#include "bench/loaded_library.h"
#include "imaging/exports/imaging_exports.h"
#include "tests/common/ocr_scan.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

const bench::LoadedLibrary& Lib()
{
    return bench::QuietLibrary(NF_LIBRARY);
}

// Takes the function's type from its declaration in the exports header and its symbol from the
// same name, so the two cannot drift apart. Each use is a fresh dlsym lookup, and a missing export
// ends the process.
#define NF_BENCH_FN(name) (Lib().Export<decltype(::name)>(#name))

void OcrPage(benchmark::State& state, double noise, double skew, int turns)
{
    // The benchmark's argument serves only to number the file, 0 to 3, so that each kind of scan
    // has its own picture.
    const std::string path = "/tmp/nf_ocr_bench_" + std::to_string(state.range(0)) + ".png";
    nf_test::WriteOcrScan(path, noise, skew, turns);
    const std::u16string wide(path.begin(), path.end());
    void* ocr = NF_BENCH_FN(new_NorvaFramework_Imaging_Ocr__SWIG_1)(u"en");
    // Checked before the loop, so without an engine the benchmark is reported as an error and not
    // as a time.
    if (ocr == nullptr) {
        state.SkipWithError("no OCR engine");
        return;
    }
    int64_t words = 0;
    for (auto _ : state) {
        // The picture is loaded anew in each iteration, so reading it and cutting it into
        // components are part of the time per page.
        void* page = NF_BENCH_FN(NorvaFramework_Imaging_Image_Create__SWIG_1)(wide.c_str());
        void* components = NF_BENCH_FN(NorvaFramework_Imaging_Image_GetComponentImages__SWIG_0)(page);
        // A null collection counts as zero components and the loop below is passed over.
        const uint32_t count =
            components != nullptr ? NF_BENCH_FN(NorvaFramework_Imaging_ImagesCollection_size)(components) : 0;
        for (uint32_t i = 0; i < count; ++i) {
            void* component =
                NF_BENCH_FN(NorvaFramework_Imaging_ImagesCollection_getitem)(components, static_cast<int32_t>(i));
            // Components that are not text are not recognised, only deleted.
            if (NF_BENCH_FN(NorvaFramework_Imaging_Image_IsTextComponent_get)(component) != 0) {
                void* results = NF_BENCH_FN(NorvaFramework_Imaging_Ocr_Process)(ocr, component);
                words += results != nullptr ? NF_BENCH_FN(NorvaFramework_Imaging_OcrResults_Count_get)(results) : 0;
                NF_BENCH_FN(delete_NorvaFramework_Imaging_OcrResults)(results);
            }
            NF_BENCH_FN(delete_NorvaFramework_Imaging_Image)(component);
        }
        NF_BENCH_FN(delete_NorvaFramework_Imaging_Image)(page);
    }
    benchmark::DoNotOptimize(words);
    // One iteration is one page, so this is iterations divided by time: 20 iterations in 10
    // seconds show as 2 pages/s.
    state.counters["pages/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    NF_BENCH_FN(delete_NorvaFramework_Imaging_Ocr)(ocr);
    std::remove(path.c_str());
}

void Clean(benchmark::State& state)
{
    OcrPage(state, 0, 0, 0);
}
void Noisy(benchmark::State& state)
{
    OcrPage(state, 0.02, 0, 0);
}
void Skewed(benchmark::State& state)
{
    OcrPage(state, 0, 3, 0);
}
void Turned(benchmark::State& state)
{
    OcrPage(state, 0, 0, 1);
}

} // namespace

// Wall-clock time also counts work the library may do on other threads, which the CPU time of the
// calling thread would miss. The same holds for the three below.
BENCHMARK(Clean)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Noisy)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Skewed)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Turned)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
