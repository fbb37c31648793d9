// Cost of one export call through the frame, called the way the front end
// calls: through a pointer found with dlsym in the loaded library.
#include "loaded_library.h"

#include <benchmark/benchmark.h>

namespace {

// The static belongs to each instantiation, so every distinct Fn has its own LoadedLibrary. They
// still share one library: dlopen of a path already loaded returns the same handle, and so the
// same library state.
template <class Fn>
Fn* Export(const char* name)
{
    static const bench::LoadedLibrary library(NF_PROBE_LIBRARY);
    return library.Export<Fn>(name);
}

// One widget, made on first use, serves all the benchmarks and lives until the process ends.
void* Widget()
{
    static void* widget = Export<void*(const char16_t*)>("Probe_new_Widget")(u"benchmark widget name");
    return widget;
}

void TrivialMember(benchmark::State& state)
{
    auto toggle = Export<unsigned(void*, unsigned)>("Probe_Widget_Toggle");
    void* w = Widget();
    unsigned v = 0;
    for (auto _ : state) {
        // Each result is the next argument, so every call depends on the one before it.
        v = toggle(w, v);
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(TrivialMember);

void StringArgument(benchmark::State& state)
{
    auto set = Export<void(void*, const char16_t*)>("Probe_Widget_Name_set");
    void* w = Widget();
    for (auto _ : state) {
        set(w, u"a string argument of some length");
    }
}
BENCHMARK(StringArgument);

void StringResult(benchmark::State& state)
{
    auto get = Export<char16_t*(void*)>("Probe_Widget_Name_get");
    // The returned string belongs to the caller and goes back through the library's own delete
    // export, so the time covers both making and freeing it.
    auto free = Export<void(char16_t*)>("SWIG_DeleteWBuffer");
    void* w = Widget();
    for (auto _ : state) {
        char16_t* s = get(w);
        benchmark::DoNotOptimize(s);
        free(s);
    }
}
BENCHMARK(StringResult);

// A result box made and deleted: the cost of the box pool and its checks.
void BoxedResult(benchmark::State& state)
{
    auto self = Export<void*(void*)>("Probe_Widget_Self");
    auto drop = Export<void(void*)>("delete_Probe_Base");
    void* w = Widget();
    for (auto _ : state) {
        void* box = self(w);
        benchmark::DoNotOptimize(box);
        // Deletes only the box: w itself is used again in the next iteration.
        drop(box);
    }
}
BENCHMARK(BoxedResult);

void FailureReport(benchmark::State& state)
{
    using Msg = void (*)(const char*);
    using Path = void (*)(const char16_t*);
    // Empty callbacks are registered before the loop, so the time is the library's work of
    // reporting a failure and not that of a handler. The lambdas capture nothing, so they convert
    // to plain function pointers that stay valid.
    Export<void(Msg, Msg, Msg, Path, Msg)>("RegisterNorvaExceptionsCallbacks")(
        [](const char*) {}, [](const char*) {}, [](const char*) {}, [](const char16_t*) {}, [](const char*) {});
    auto fail = Export<int(void*, int)>("Probe_Widget_Throw");
    void* w = Widget();
    for (auto _ : state) {
        benchmark::DoNotOptimize(fail(w, 1));
    }
}
BENCHMARK(FailureReport);

} // namespace

BENCHMARK_MAIN();
