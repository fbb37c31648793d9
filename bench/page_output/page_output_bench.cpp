// Every page of the corpus files that open without a password, rendered at
// 150 dpi to a bitmap and its text read (layout built, the whole page
// selected, the selection's text) through the page exports; against
// pdftoppm at 150 dpi (into a memory-backed folder) and pdftotext on the
// same files, run as the programs they are, in the same run.
#include "corpus_files.h"
#include "foundation/exports/foundation_exports.h"
#include "interop/exports/interop_exports.h"
#include "loaded_library.h"
#include "pdf/document/exports/pdf_document_exports.h"
#include "pdf/document/exports/pdf_document_pages_exports.h"
#include "pdf/objects/exports/pdf_page_exports.h"
#include "runtime/exports/runtime_exports.h"

#include <benchmark/benchmark.h>
#include <qpdf/QPDF.hh>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Measures rendering and text extraction over the corpus, in the process through the exports and
// by starting the poppler programs. ForEachPage does the opening, walking and closing for both
// export benchmarks, which only supply what to do with a page. Opening the files is therefore part
// of their time, just as it is for the programs. Files() fixes the list of files once, so the four
// benchmarks work on the same input.
const bench::LoadedLibrary& Library()
{
    return bench::QuietLibrary(NF_LIBRARY);
}

// The name serves as both the lookup text and the source of the signature, so the headers keep
// each call's types right.
#define NF_X(name) (Library().Export<decltype(::name)>(#name))

std::u16string U16(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

const std::vector<std::string>& Files()
{
    static const std::vector<std::string> files = [] {
        std::vector<std::string> chosen;
        bench::ForEachReadablePdf([&chosen](const std::string& path, QPDF& pdf) {
            // Leaves out every encrypted file, including those an empty password would open, so no
            // side has to deal with passwords.
            if (!pdf.isEncrypted()) {
                chosen.push_back(path);
            }
        });
        return chosen;
    }();
    return files;
}

// Each page of each file through the exports, handed to `use`.
template <class Use>
int64_t ForEachPage(Use&& use)
{
    int64_t pages = 0;
    for (const std::string& file : Files()) {
        void* doc = NF_X(new_NorvaFramework_Pdf_PdfDocument__SWIG_1)(U16(file).c_str());
        void* base = NF_X(NorvaFramework_Pdf_PdfDocument_SWIGSmartPtrUpcast)(doc);
        NF_X(NorvaFramework_Plumbing_Document_Open__SWIG_0)(base);
        if (void* list = NF_X(NorvaFramework_Pdf_PdfDocument_GetPages__SWIG_0)(doc)) {
            const uint32_t count = NF_X(NorvaFramework_Pdf_Plumbing_PdfPagesCollection_size)(list);
            for (uint32_t i = 0; i < count; ++i) {
                void* page =
                    NF_X(NorvaFramework_Pdf_Plumbing_PdfPagesCollection_getitemcopy)(list, static_cast<int32_t>(i));
                use(page);
                // The handle is released right after the call, so the callable may use the page
                // but must not keep it. All pages of a file are released before its document is
                // closed.
                NF_X(delete_NorvaFramework_Pdf_Plumbing_PdfPage)(page);
                ++pages;
            }
        }
        NF_X(NorvaFramework_Pdf_PdfDocument_Close)(doc);
        NF_X(delete_NorvaFramework_Plumbing_Document)(base);
        NF_X(delete_NorvaFramework_Pdf_PdfDocument)(doc);
    }
    return pages;
}

// A failing program is reported and the run goes on, so one bad file does not stop a benchmark;
// its time still counts.
void Run(const std::string& command)
{
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "failed: %s\n", command.c_str());
    }
}

// Single quotes keep spaces and shell characters in a path literal. The path itself must not
// contain a single quote.
std::string Quoted(const std::string& path)
{
    return "'" + path + "'";
}

void BM_RenderThroughExports(benchmark::State& state)
{
    int64_t pages = 0;
    for (auto _ : state) {
        pages = ForEachPage([](void* page) {
            void* bitmap = NF_X(NorvaFramework_Pdf_Plumbing_PdfPage_DrawBitmap__SWIG_0)(page, 150);
            // The bitmap is freed page by page inside the timing, so memory use does not grow with
            // the corpus.
            NF_X(delete_NorvaFramework_Interop_Bitmap)(bitmap);
        });
    }
    state.counters["pages"] = static_cast<double>(pages);
}

void BM_RenderWithPdftoppm(benchmark::State& state)
{
    const fs::path folder = fs::path("/dev/shm") / ("nf_render_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    for (auto _ : state) {
        for (const std::string& file : Files()) {
            Run("pdftoppm -r 150 " + Quoted(file) + " " + Quoted((folder / "page").string()) + " 2>/dev/null");
        }
        // Emptying the folder is kept out of the timing. Each iteration then writes into an empty
        // folder, and the images of one pass do not fill up memory for the next.
        state.PauseTiming();
        fs::remove_all(folder);
        fs::create_directories(folder);
        state.ResumeTiming();
    }
    fs::remove_all(folder);
}

void BM_TextThroughExports(benchmark::State& state)
{
    // The edges lie a million units out on every side, far beyond a real page, so the selection
    // takes in all the text. One rectangle serves all pages and is made outside the loop.
    void* everything = NF_X(new_NorvaFramework_Interop_RectangleF__SWIG_1)(-1e6, 1e6, 1e6, -1e6);
    int64_t pages = 0;
    for (auto _ : state) {
        pages = ForEachPage([everything](void* page) {
            // The order matters: the selection works on the built layout, and the text returned is
            // that of the current selection.
            NF_X(NorvaFramework_Pdf_Plumbing_PdfPage_BuildLayout)(page);
            NF_X(NorvaFramework_Pdf_Plumbing_PdfPage_SelectText)(page, everything, 0);
            NF_X(SWIG_DeleteWBuffer)(NF_X(NorvaFramework_Pdf_Plumbing_PdfPage_GetSelectedText)(page));
        });
    }
    NF_X(delete_NorvaFramework_Interop_RectangleF)(everything);
    state.counters["pages"] = static_cast<double>(pages);
}

void BM_TextWithPdftotext(benchmark::State& state)
{
    for (auto _ : state) {
        for (const std::string& file : Files()) {
            Run("pdftotext " + Quoted(file) + " /dev/null 2>/dev/null");
        }
    }
}

// Wall-clock time is used because the programs run as child processes, whose work does not show in
// this process's CPU time. One iteration is a pass over the whole corpus, and three repetitions
// show the spread.
BENCHMARK(BM_RenderWithPdftoppm)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
BENCHMARK(BM_RenderThroughExports)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
BENCHMARK(BM_TextWithPdftotext)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
BENCHMARK(BM_TextThroughExports)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);

} // namespace

BENCHMARK_MAIN();
