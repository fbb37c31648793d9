// Open and close every corpus PDF that opens without a password: through the
// library's exports (as the front end does it) and with qpdf directly. The
// ratio of the two is the framework's and the engine stand-in's overhead.
#include "loaded_library.h"

#include <benchmark/benchmark.h>
#include <qpdf/QPDF.hh>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Gathers the corpus paths that qpdf can read into one sorted list, then times opening and closing
// all of them in two benchmarks that share it. The main function fills the list before it runs the
// benchmarks, and nothing changes it afterwards, so both cover the same files in the same order.
// One pass of a timing loop is the whole list; the item counts turn that into files per second.
std::vector<std::string> g_files;

bool QpdfOpens(const std::string& path)
{
    // processFile throws for a file that needs a password or cannot be parsed, so a throw here
    // means that the file is left out of the list.
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processFile(path.c_str());
        return pdf.getTrailer().getKey("/Root").isDictionary();
    } catch (...) {
        return false;
    }
}

std::u16string U16(const std::string& utf8)
{
    std::u16string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        char32_t cp = c;
        // The lead byte tells how many bytes follow, and the mask keeps its payload bits. For C3
        // A9, extra is 1, C3 & 1F leaves 3, and 3 << 6 | 29 gives U+00E9.
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        cp = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra && i + k < utf8.size(); ++k) {
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        }
        i += extra + 1;
        if (cp >= 0x10000) {
            // Code points past U+FFFF take two units. U+1F600 less 0x10000 is 0xF600: its upper
            // bits, 0x3D, give D83D and its low ten bits, 0x200, give DE00.
            out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

const bench::LoadedLibrary& Library()
{
    return bench::QuietLibrary(NF_LIBRARY);
}

void BM_OpenCloseThroughExports(benchmark::State& state)
{
    const auto& lib = Library();
    auto create = lib.Export<void*(const char16_t*)>("new_NorvaFramework_Pdf_PdfDocument__SWIG_1");
    auto upcast = lib.Export<void*(void*)>("NorvaFramework_Pdf_PdfDocument_SWIGSmartPtrUpcast");
    auto open = lib.Export<void(void*)>("NorvaFramework_Plumbing_Document_Open__SWIG_0");
    auto loaded = lib.Export<uint32_t(void*)>("NorvaFramework_Pdf_PdfDocument_IsPdfLoaded");
    auto close = lib.Export<uint32_t(void*)>("NorvaFramework_Pdf_PdfDocument_Close");
    auto dropBase = lib.Export<void(void*)>("delete_NorvaFramework_Plumbing_Document");
    auto drop = lib.Export<void(void*)>("delete_NorvaFramework_Pdf_PdfDocument");
    std::vector<std::u16string> paths;
    for (const std::string& file : g_files) {
        paths.push_back(U16(file));
    }
    for (auto _ : state) {
        for (const std::u16string& path : paths) {
            void* doc = create(path.c_str());
            // The base is a second handle that needs its own delete, so each round drops both, the
            // base first.
            void* base = upcast(doc);
            open(base);
            if (loaded(doc) == 0) {
                state.SkipWithError("a file did not open");
            }
            close(doc);
            dropBase(base);
            drop(doc);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(paths.size()));
}

void BM_OpenCloseWithQpdf(benchmark::State& state)
{
    for (auto _ : state) {
        for (const std::string& file : g_files) {
            QPDF pdf;
            pdf.setSuppressWarnings(true);
            pdf.processFile(file.c_str());
            benchmark::DoNotOptimize(pdf.getTrailer().getKey("/Root").isDictionary());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(g_files.size()));
}

BENCHMARK(BM_OpenCloseWithQpdf)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_OpenCloseThroughExports)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    for (const auto& entry : fs::recursive_directory_iterator(NF_CORPUS_DIR)) {
        if (entry.is_regular_file() && entry.path().extension() == ".pdf" && QpdfOpens(entry.path().string())) {
            g_files.push_back(entry.path().string());
        }
    }
    // Directory iteration has no fixed order; sorting makes runs comparable.
    std::sort(g_files.begin(), g_files.end());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
