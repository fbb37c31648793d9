// The model of the 100-page fixture made by the core model through its
// exports (options written, callbacks attached, the model registered with
// its thread's transaction, then closed) against the conversion engine's
// NorvaModelCreate alone on the same file in the same run; the counter
// gives pages per second.
#include "loaded_library.h"
#include "model/exports/core_model_exports.h"

#include "engines/reflowcore/reflowcore.h"

#include <benchmark/benchmark.h>
#include <qpdf/QPDF.hh>

#include <string>

namespace {

const std::string kFixture = NF_LONG_FIXTURE;

double PageCount()
{
    static const double pages = [] {
        QPDF pdf;
        pdf.processFile(kFixture.c_str());
        return static_cast<double>(pdf.getAllPages().size());
    }();
    return pages;
}

std::u16string Utf16(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

void CoreModelCreate(benchmark::State& state)
{
    const bench::LoadedLibrary& lib = bench::QuietLibrary(NF_LIBRARY);
    const auto create = lib.Export<decltype(NorvaFramework_Model_CoreModel_Create__SWIG_0)>(
        "NorvaFramework_Model_CoreModel_Create__SWIG_0");
    const auto pages = lib.Export<decltype(NorvaFramework_Model_CoreModel_PageCount_get)>(
        "NorvaFramework_Model_CoreModel_PageCount_get");
    const auto close = lib.Export<decltype(NorvaFramework_Model_CoreModel_Close)>("NorvaFramework_Model_CoreModel_Close");
    const auto release =
        lib.Export<decltype(delete_NorvaFramework_Model_CoreModel)>("delete_NorvaFramework_Model_CoreModel");
    const std::u16string path = Utf16(kFixture);
    for (auto _ : state) {
        void* model = create(path.c_str());
        if (model == nullptr || pages(model) != static_cast<int32_t>(PageCount())) {
            state.SkipWithError("the core model was not made");
            break;
        }
        close(model);
        release(model);
    }
    state.counters["pages_per_s"] = benchmark::Counter(PageCount(), benchmark::Counter::kIsIterationInvariantRate);
}

void EngineModelCreate(benchmark::State& state)
{
    const std::wstring path(kFixture.begin(), kFixture.end());
    for (auto _ : state) {
        PDFCONVERTERHANDLE converter = nullptr;
        NORVAMODELHANDLE model = nullptr;
        int32_t status = 0;
        if (PdfConverterCreate(&converter) != 0 || NorvaModelCreate(converter, path.c_str(), &status, &model) != 0) {
            state.SkipWithError("the engine did not make the model");
            break;
        }
        NorvaModelDelete(model);
        PdfConverterClose(converter);
    }
    state.counters["pages_per_s"] = benchmark::Counter(PageCount(), benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(CoreModelCreate)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(EngineModelCreate)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
