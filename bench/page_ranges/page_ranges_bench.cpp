// Page ranges of many runs through the exports, as the front end calls them:
// parsing a text, formatting page numbers into runs, writing the text out and
// a query that parses the stored text again. Each grows with the number of
// runs; the Complexity lines show how.
#include "../loaded_library.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

template <class Fn>
Fn* Export(const char* name)
{
    static const bench::LoadedLibrary library(NF_LIBRARY);
    return library.Export<Fn>(name);
}

// Runs of two pages with a gap between them: 1-2,4-5,7-8,...
std::u16string RunsText(int64_t runs)
{
    std::u16string text;
    for (int64_t i = 0; i < runs; ++i) {
        if (i != 0) {
            text += u',';
        }
        for (char c : std::to_string(3 * i + 1) + "-" + std::to_string(3 * i + 2)) {
            text += static_cast<char16_t>(c);
        }
    }
    return text;
}

// The same runs as page numbers, in a PagesArray of the library.
void* RunsPages(int64_t runs)
{
    void* pages = Export<void*()>("new_NorvaFramework_PagesArray__SWIG_0")();
    auto add = Export<void(void*, int32_t)>("NorvaFramework_PagesArray_Add");
    for (int64_t i = 0; i < runs; ++i) {
        add(pages, static_cast<int32_t>(3 * i + 1));
        add(pages, static_cast<int32_t>(3 * i + 2));
    }
    return pages;
}

const auto kDelete = "delete_NorvaFramework_PageRange";

void Parse(benchmark::State& state)
{
    auto parse = Export<void*(const char16_t*)>("NorvaFramework_PageRange_Parse");
    auto destroy = Export<void(void*)>(kDelete);
    const std::u16string text = RunsText(state.range(0));
    for (auto _ : state) {
        void* range = parse(text.c_str());
        benchmark::DoNotOptimize(range);
        destroy(range);
    }
    state.SetComplexityN(state.range(0));
}

void FormatFromPageNumbers(benchmark::State& state)
{
    auto create = Export<void*(void*)>("new_NorvaFramework_PageRange__SWIG_3");
    auto destroy = Export<void(void*)>(kDelete);
    void* pages = RunsPages(state.range(0));
    for (auto _ : state) {
        void* range = create(pages);
        benchmark::DoNotOptimize(range);
        destroy(range);
    }
    Export<void(void*)>("delete_NorvaFramework_PagesArray")(pages);
    state.SetComplexityN(state.range(0));
}

void WriteText(benchmark::State& state)
{
    auto parse = Export<void*(const char16_t*)>("NorvaFramework_PageRange_Parse");
    auto toString = Export<char16_t*(void*)>("NorvaFramework_PageRange_ToString");
    auto freeText = Export<void(char16_t*)>("SWIG_DeleteWBuffer");
    void* range = parse(RunsText(state.range(0)).c_str());
    for (auto _ : state) {
        char16_t* text = toString(range);
        benchmark::DoNotOptimize(text);
        freeText(text);
    }
    Export<void(void*)>(kDelete)(range);
    state.SetComplexityN(state.range(0));
}

void CountQuery(benchmark::State& state)
{
    auto parse = Export<void*(const char16_t*)>("NorvaFramework_PageRange_Parse");
    auto count = Export<int32_t(void*)>("NorvaFramework_PageRange_Count_get");
    void* range = parse(RunsText(state.range(0)).c_str());
    for (auto _ : state) {
        benchmark::DoNotOptimize(count(range));
    }
    Export<void(void*)>(kDelete)(range);
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(Parse)->Arg(1000)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN);
BENCHMARK(FormatFromPageNumbers)->Arg(1000)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN);
BENCHMARK(WriteText)->Arg(1000)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN);
BENCHMARK(CountQuery)->Arg(1000)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN);

BENCHMARK_MAIN();
