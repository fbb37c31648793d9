// Page drawing, text search and scanned-page analysis of the PDF engine on a
// corpus page: the engine's bitmap beside poppler drawing the same page on
// its own (what the engine adds: finding the page, its state, the copy), and
// the first drawing after an edit, which writes the document's snapshot.
#include "engines/pdfvault/pdfvault.h"
#include "engines/pdfvault/pdfvault_budget.h"

#include <benchmark/benchmark.h>
#include <poppler-document.h>
#include <poppler-image.h>
#include <poppler-page-renderer.h>
#include <poppler-page.h>
#include <qpdf/QPDF.hh>

#include <memory>
#include <stdexcept>
#include <string>

namespace {

const std::string kFile = std::string(NF_CORPUS_DIR) + "/sample-files/026-latex-multicolumn/multicolumn.pdf";

std::u16string U16(const std::string& ascii)
{
    return std::u16string(ascii.begin(), ascii.end());
}

PdfItemHandle Dictionary(PdfDocumentHandle document, PdfItemHandle item)
{
    int32_t type = 0;
    PdfObjectGetType(item, &type);
    PdfItemHandle next = nullptr;
    if (type == 2) {
        PdfReferenceGetObject(document, item, &next);
        return Dictionary(document, next);
    }
    if (type == 1) {
        PdfObjectGetItem(item, &next);
        return Dictionary(document, next);
    }
    return item;
}

// The engine document open on the file, and its first page.
struct Opened {
    Opened()
    {
        const uint32_t challenge = 7;
        PdfDocumentCreate(&document, challenge, PdfVaultHandshakeAnswer(challenge));
        PdfDocumentSetPath(document, U16(kFile).c_str());
        if (PdfDocumentLoad(document, u"") != 0) {
            throw std::runtime_error("cannot open " + kFile);
        }
        PdfItemHandle root = nullptr, pages = nullptr, kids = nullptr, first = nullptr;
        PdfDocumentGetRoot(document, &root);
        PdfDictionaryGetValueByKey(Dictionary(document, root), "Pages", &pages);
        PdfDictionaryGetValueByKey(Dictionary(document, pages), "Kids", &kids);
        PdfArrayGetValue(kids, 0, &first);
        page = Dictionary(document, first);
    }
    ~Opened() { PdfDocumentClose(document); }

    PdfDocumentHandle document = nullptr;
    PdfItemHandle page = nullptr;
};

void EngineBitmap(benchmark::State& state)
{
    Opened pdf;
    for (auto _ : state) {
        PdfRaster raster;
        if (PdfDocumentDrawPageToBitmap(pdf.document, pdf.page, static_cast<uint32_t>(state.range(0)), 1, &raster) !=
            0) {
            state.SkipWithError("drawing failed");
        }
        benchmark::DoNotOptimize(raster.pixels.data());
    }
}
BENCHMARK(EngineBitmap)->Arg(72)->Arg(150)->Unit(benchmark::kMillisecond);

void PopplerAlone(benchmark::State& state)
{
    std::unique_ptr<poppler::document> document(poppler::document::load_from_file(kFile));
    std::unique_ptr<poppler::page> page(document->create_page(0));
    const double dpi = static_cast<double>(state.range(0));
    for (auto _ : state) {
        poppler::page_renderer renderer;
        renderer.set_render_hint(poppler::page_renderer::antialiasing, true);
        renderer.set_render_hint(poppler::page_renderer::text_antialiasing, true);
        renderer.set_image_format(poppler::image::format_bgr24);
        poppler::image image = renderer.render_page(page.get(), dpi, dpi);
        benchmark::DoNotOptimize(image.const_data());
    }
}
BENCHMARK(PopplerAlone)->Arg(72)->Arg(150)->Unit(benchmark::kMillisecond);

// Each round edits the document (the page's /Rotate toggled), so each
// drawing first writes a snapshot for poppler.
void EngineBitmapAfterEdit(benchmark::State& state)
{
    Opened pdf;
    PdfItemHandle rotate = nullptr;
    PdfDictionaryCreateEntry(pdf.page, 7, "Rotate", &rotate);
    double angle = 0;
    for (auto _ : state) {
        angle = angle == 0 ? 90 : 0;
        PdfNumberSetValue(rotate, angle);
        PdfRaster raster;
        if (PdfDocumentDrawPageToBitmap(pdf.document, pdf.page, 72, 1, &raster) != 0) {
            state.SkipWithError("drawing failed");
        }
        benchmark::DoNotOptimize(raster.pixels.data());
    }
}
BENCHMARK(EngineBitmapAfterEdit)->Unit(benchmark::kMillisecond);

// The layout built once; each search walks the page's text.
void Search(benchmark::State& state)
{
    Opened pdf;
    PdfPageBuildLayout(pdf.document, pdf.page);
    for (auto _ : state) {
        int32_t hits = 0;
        PdfPageSearchText(pdf.document, pdf.page, u"the", 0, 0, &hits);
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(Search)->Unit(benchmark::kMicrosecond);

// Layout built afresh each time: poppler's text extraction and the boxes.
void BuildLayout(benchmark::State& state)
{
    Opened pdf;
    for (auto _ : state) {
        PdfPageResetLayout(pdf.document, pdf.page);
        PdfPageBuildLayout(pdf.document, pdf.page);
    }
}
BENCHMARK(BuildLayout)->Unit(benchmark::kMillisecond);

void ScannedPageAnalysis(benchmark::State& state)
{
    Opened pdf;
    for (auto _ : state) {
        int32_t scanned = 0, text = 0, invisible = 0;
        PdfDocumentIsScannedPage(pdf.document, pdf.page, &scanned, &text, &invisible);
        benchmark::DoNotOptimize(scanned);
    }
}
BENCHMARK(ScannedPageAnalysis)->Unit(benchmark::kMicrosecond);

// What the content budget costs a page before poppler reads it: each of the
// page's streams read once, forms counted at their draws.
void ContentBudgetCount(benchmark::State& state)
{
    QPDF pdf;
    pdf.processFile(kFile.c_str());
    QPDFObjectHandle page = pdf.getAllPages().at(0);
    for (auto _ : state) {
        const pdfvault::ContentWork work = pdfvault::MeasurePageContent(page);
        benchmark::DoNotOptimize(work.operators);
    }
}
BENCHMARK(ContentBudgetCount)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
