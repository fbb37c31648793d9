// Saving every corpus document that opens without a password, plain and
// optimised: through the exports (the engine writes a temporary file beside
// the target, renamed over it) and with qpdf writing the target directly
// with the engine's settings. Each document is opened once, outside the
// timing; an iteration marks each modified and saves it. The counter
// "bytes" is the size of one round of outputs, to compare with qpdf's.
#include "loaded_library.h"

#include <benchmark/benchmark.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The corpus paths are ASCII: each byte is its UTF-16 unit.
std::u16string Widened(const std::string& ascii)
{
    return std::u16string(ascii.begin(), ascii.end());
}

// The folder is made on the first call and the same path returned afterwards. The process id in
// its name keeps two runs at the same time out of each other's files; main removes it at the end.
fs::path Scratch()
{
    static const fs::path folder = [] {
        fs::path made = fs::temp_directory_path() / ("nf-save-bench-" + std::to_string(::getpid()));
        fs::create_directories(made);
        return made;
    }();
    return folder;
}

// Plain pointers to the library's exports. Bind fills them by position, so a field added or moved
// here must be added or moved in the same place there.
struct Exports {
    void* (*create)(const char16_t*);
    void* (*upcast)(void*);
    void (*open)(void*);
    uint32_t (*loaded)(void*);
    uint32_t (*pageCount)(void*);
    void (*setDirty)(void*, uint32_t);
    void (*saveAs)(void*, const char16_t*, int32_t, uint32_t);
    uint32_t (*close)(void*);
    void (*dropBase)(void*);
    void (*drop)(void*);
};

// The library is loaded once, but the symbols are looked up again on every call, so callers bind
// before their timed loop. A missing export ends the process inside Export, so no pointer in the
// result is null.
Exports Bind()
{
    const auto& lib = bench::QuietLibrary(NF_LIBRARY);
    return {
        lib.Export<void*(const char16_t*)>("new_NorvaFramework_Pdf_PdfDocument__SWIG_1"),
        lib.Export<void*(void*)>("NorvaFramework_Pdf_PdfDocument_SWIGSmartPtrUpcast"),
        lib.Export<void(void*)>("NorvaFramework_Plumbing_Document_Open__SWIG_0"),
        lib.Export<uint32_t(void*)>("NorvaFramework_Pdf_PdfDocument_IsPdfLoaded"),
        lib.Export<uint32_t(void*)>("NorvaFramework_Pdf_PdfDocument_PageCount_get"),
        lib.Export<void(void*, uint32_t)>("NorvaFramework_Plumbing_Document_Dirty_set"),
        lib.Export<void(void*, const char16_t*, int32_t, uint32_t)>("NorvaFramework_Plumbing_Document_SaveAs__SWIG_2"),
        lib.Export<uint32_t(void*)>("NorvaFramework_Pdf_PdfDocument_Close"),
        lib.Export<void(void*)>("delete_NorvaFramework_Plumbing_Document"),
        lib.Export<void(void*)>("delete_NorvaFramework_Pdf_PdfDocument")};
}

// The corpus documents both sides open, held open for the benchmarks.
struct Opened {
    std::string file;
    // Two handles to one document, base being the upcast of pdf. Opening, marking and saving go
    // through base; the load check, the page count and closing go through pdf. Each has its own
    // delete export, and both must be called.
    void* pdf = nullptr;
    void* base = nullptr;
    // Kept for the whole run because QPDF reads objects from its file as they are needed, and each
    // QPDFWriter takes them from here.
    std::unique_ptr<QPDF> qpdf;
};

// The first call opens the corpus and later calls return the same list. The position of a document
// is also the number in its output names, so the list must not change once saving has begun.
std::vector<Opened>& Documents()
{
    static std::vector<Opened> documents = [] {
        const Exports x = Bind();
        std::vector<Opened> found;
        std::vector<fs::path> files;
        for (const auto& entry : fs::recursive_directory_iterator(NF_CORPUS_DIR)) {
            if (entry.is_regular_file() && entry.path().extension() == ".pdf") {
                files.push_back(entry.path());
            }
        }
        // Directory iteration has no fixed order; sorting gives a document the same index in each
        // run over the same corpus.
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            Opened doc;
            doc.file = file.string();
            try {
                doc.qpdf = std::make_unique<QPDF>();
                doc.qpdf->setSuppressWarnings(true);
                doc.qpdf->processFile(doc.file.c_str());
            } catch (...) {
                // No library handle exists yet at this point, so there is nothing to release
                // before skipping the file.
                continue;
            }
            doc.pdf = x.create(Widened(doc.file).c_str());
            doc.base = x.upcast(doc.pdf);
            x.open(doc.base);
            // A document the library cannot load, or that has no pages, is left out for both
            // sides, so both benchmarks save the same set. Opened has no destructor that frees its
            // handles, so they are released by hand here.
            if (x.loaded(doc.pdf) == 0 || x.pageCount(doc.pdf) == 0) {
                x.close(doc.pdf);
                x.dropBase(doc.base);
                x.drop(doc.pdf);
                continue;
            }
            // The unique_ptr makes Opened movable but not copyable. The raw handles go along with
            // the move, and the list's entry is then the one main releases.
            found.push_back(std::move(doc));
        }
        return found;
    }();
    return documents;
}

// Target("ours", true, 3) gives ours-opt-3.pdf in the scratch folder. Side and mode are both in
// the name, so the four combinations never write over one another.
std::string Target(const char* side, bool optimized, std::size_t index)
{
    return (Scratch() / (std::string(side) + (optimized ? "-opt-" : "-plain-") + std::to_string(index) + ".pdf"))
        .string();
}

// Iterations write over the same names, so after the loop the folder holds one round of outputs,
// whatever the iteration count.
int64_t SizeOfRound(const char* side, bool optimized)
{
    int64_t bytes = 0;
    for (std::size_t i = 0; i < Documents().size(); ++i) {
        // With the error_code overload a missing output does not throw; it adds zero to the sum.
        std::error_code error;
        const auto size = fs::file_size(Target(side, optimized, i), error);
        bytes += error ? 0 : static_cast<int64_t>(size);
    }
    return bytes;
}

void BM_SaveThroughExports(benchmark::State& state)
{
    const bool optimized = state.range(0) != 0;
    const Exports x = Bind();
    std::vector<std::u16string> targets;
    for (std::size_t i = 0; i < Documents().size(); ++i) {
        // Built before the loop so that composing and widening the paths is not timed.
        targets.push_back(Widened(Target("ours", optimized, i)));
    }
    for (auto _ : state) {
        for (std::size_t i = 0; i < Documents().size(); ++i) {
            x.setDirty(Documents()[i].base, 1);
            x.saveAs(Documents()[i].base, targets[i].c_str(), 1, optimized ? 1 : 0);
        }
    }
    // One item is one document: 4 iterations over 50 documents count as 200 items, and the rate
    // shown is documents per second.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Documents().size()));
    state.counters["bytes"] = static_cast<double>(SizeOfRound("ours", optimized));
}

void BM_SaveWithQpdf(benchmark::State& state)
{
    const bool optimized = state.range(0) != 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < Documents().size(); ++i) {
            QPDFWriter writer(*Documents()[i].qpdf, Target("qpdf", optimized, i).c_str());
            // The engine's settings: an optimised save packs objects into
            // object streams and recompresses the streams it can decode.
            writer.setObjectStreamMode(optimized ? qpdf_o_generate : qpdf_o_preserve);
            writer.setCompressStreams(optimized);
            writer.setDecodeLevel(optimized ? qpdf_dl_generalized : qpdf_dl_none);
            writer.write();
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Documents().size()));
    state.counters["bytes"] = static_cast<double>(SizeOfRound("qpdf", optimized));
}

// Argument 0 is the plain save and 1 the optimised one. Of the three repetitions only the
// aggregates, such as mean and median, are printed.
BENCHMARK(BM_SaveWithQpdf)
    ->ArgName("optimized")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_SaveThroughExports)
    ->ArgName("optimized")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Calling Documents here, before any benchmark runs, is what keeps the opening out of the
    // timing: BM_SaveWithQpdf first touches the list inside its timed loop.
    std::printf("%zu documents\n", Documents().size());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const Exports x = Bind();
    // The library's handles are released by hand, each document closed before its two handles are
    // deleted. The QPDF objects go with the static list when the process ends.
    for (Opened& doc : Documents()) {
        x.close(doc.pdf);
        x.dropBase(doc.base);
        x.drop(doc.pdf);
    }
    // A folder that cannot be removed sets the error code instead of throwing, so it does not turn
    // a finished run into a crash.
    std::error_code error;
    fs::remove_all(Scratch(), error);
    return 0;
}
