// The page organiser opening a corpus file with many links through the
// library's exports (every holder reads its page's annotations and
// resolves its links) and counting them; against qpdf opening the same
// file and counting the annotations of its pages, in the same run.
#include "loaded_library.h"

#include <benchmark/benchmark.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <string>

namespace {

// Compares the cost of asking the organiser model for link counts with the cost of qpdf parsing
// the same file and looking at its pages. One organiser pass creates a model, opens the file,
// takes a holder for each page in turn, adds up the link counts and destroys the model, so opening
// and teardown are inside the timing. The qpdf pass likewise builds its document afresh. The path
// and the export table are function-local statics, made on first use and shared afterwards.
const std::string& Source()
{
    static const std::string path =
        std::string(NF_CORPUS_DIR) + "/sample-files/009-pdflatex-geotopo/GeoTopo-komprimiert.pdf";
    return path;
}

struct Exports {
    void* (*create)();
    void (*open)(void*, const char16_t*);
    int32_t (*pageCount)(void*);
    void* (*pageHolder)(void*, int32_t);
    void* (*pdfHolder)(void*);
    int32_t (*linkCount)(void*);
    void (*dropHolder)(void*);
    void (*dropPdfHolder)(void*);
    void (*drop)(void*);
};

// The lookups run once, on the first call, and later calls return the same table. The signature
// given to each lookup is not checked against the library, so it must be kept in step with the
// export it names.
const Exports& Bind()
{
    static const Exports exports = [] {
        const bench::LoadedLibrary& lib = bench::QuietLibrary(NF_LIBRARY);
        Exports x{};
        x.create = lib.Export<void*()>("new_NorvaFramework_Model_Pdf_Pages_PagesModelBase");
        x.open =
            lib.Export<void(void*, const char16_t*)>("NorvaFramework_Model_Pdf_Pages_PagesModelBase_OpenPDF__SWIG_0");
        x.pageCount = lib.Export<int32_t(void*)>("NorvaFramework_Model_Pdf_Pages_PagesModelBase_PageCount_get");
        x.pageHolder = lib.Export<void*(void*, int32_t)>("NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetPageHolder");
        x.pdfHolder = lib.Export<void*(void*)>("NorvaFramework_Model_Pdf_Pages_PdfPageHolder_DynamicCast");
        x.linkCount = lib.Export<int32_t(void*)>("NorvaFramework_Model_Pdf_Pages_PdfPageHolder_LinkCount_get");
        x.dropHolder = lib.Export<void(void*)>("delete_NorvaFramework_Model_Pdf_Pages_IPageHolder");
        x.dropPdfHolder = lib.Export<void(void*)>("delete_NorvaFramework_Model_Pdf_Pages_PdfPageHolder");
        x.drop = lib.Export<void(void*)>("delete_NorvaFramework_Model_Pdf_Pages_PagesModelBase");
        return x;
    }();
    return exports;
}

void OrganiserLinks(benchmark::State& state)
{
    const Exports& x = Bind();
    // Widens byte by byte, which gives a correct UTF-16 path only when the path is ASCII.
    const std::u16string path(Source().begin(), Source().end());
    int64_t links = 0;
    for (auto _ : state) {
        void* model = x.create();
        x.open(model, path.c_str());
        // Reset in each pass, so the counter reports the links of one opening and not a sum that
        // grows with the iterations.
        links = 0;
        for (int32_t i = 0; i < x.pageCount(model); ++i) {
            void* holder = x.pageHolder(model, i);
            // The cast gives a second handle to the holder, so both are released: the cast one
            // first, then the one it came from.
            void* pdf = x.pdfHolder(holder);
            links += x.linkCount(pdf);
            x.dropPdfHolder(pdf);
            x.dropHolder(holder);
        }
        x.drop(model);
    }
    state.counters["links"] = static_cast<double>(links);
}

void QpdfAnnotations(benchmark::State& state)
{
    int64_t annotations = 0;
    for (auto _ : state) {
        QPDF pdf;
        pdf.processFile(Source().c_str());
        annotations = 0;
        for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
            QPDFObjectHandle annots = page.getObjectHandle().getKey("/Annots");
            // In qpdf a missing key reads as a null object, so a page without annotations adds 0.
            // The array counts annotations of all subtypes, so this total can exceed the number of
            // links.
            annotations += annots.isArray() ? annots.getArrayNItems() : 0;
        }
    }
    state.counters["annotations"] = static_cast<double>(annotations);
}

} // namespace

BENCHMARK(OrganiserLinks)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(QpdfAnnotations)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
