// A PagesArray filled and read back element by element through the exports,
// as the front end does when it hands page numbers over: the cost per
// element should not grow with the size.
#include "../loaded_library.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

template <class Fn>
Fn* Export(const char* name)
{
    static const bench::LoadedLibrary library(NF_LIBRARY);
    return library.Export<Fn>(name);
}

void PagesArrayRoundTrip(benchmark::State& state)
{
    const auto create = Export<void*()>("new_NorvaFramework_PagesArray__SWIG_0");
    const auto add = Export<void(void*, int32_t)>("NorvaFramework_PagesArray_Add");
    const auto size = Export<uint32_t(void*)>("NorvaFramework_PagesArray_size");
    const auto get = Export<int32_t(void*, int32_t)>("NorvaFramework_PagesArray_getitem");
    const auto destroy = Export<void(void*)>("delete_NorvaFramework_PagesArray");
    const auto n = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        void* pages = create();
        for (int32_t i = 0; i < n; ++i) {
            add(pages, i + 1);
        }
        int64_t sum = 0;
        const auto count = static_cast<int32_t>(size(pages));
        for (int32_t i = 0; i < count; ++i) {
            sum += get(pages, i);
        }
        benchmark::DoNotOptimize(sum);
        destroy(pages);
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.SetComplexityN(n);
}
BENCHMARK(PagesArrayRoundTrip)
    ->Arg(1 << 18)
    ->Arg(1'000'000)
    ->Arg(4'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace

BENCHMARK_MAIN();
