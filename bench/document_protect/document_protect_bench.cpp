// AES-256 (revision 6) protected saves of every corpus PDF that opens
// without a password: through the library's exports (SaveAsProtected of an
// open document, which writes a temporary file and copies it over the
// target), and with qpdf writing the same open files with the same writer
// settings and protection. Each program keeps its documents open; the ratio
// of the two is the cost of the framework's save path. The output sizes of
// one round are reported as counters.
#include "loaded_library.h"

#include <benchmark/benchmark.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> g_files;
fs::path g_outputs;

std::unique_ptr<QPDF> QpdfOpen(const std::string& path)
{
    try {
        auto pdf = std::make_unique<QPDF>();
        pdf->setSuppressWarnings(true);
        pdf->processFile(path.c_str());
        if (pdf->getTrailer().getKey("/Root").isDictionary() && !pdf->isEncrypted()) {
            return pdf;
        }
    } catch (...) {
    }
    return nullptr;
}

// Corpus paths are ASCII (others are left out), so widening is enough.
std::u16string Widened(const std::string& ascii)
{
    return std::u16string(ascii.begin(), ascii.end());
}

std::string Output(const char* side, std::size_t index)
{
    return (g_outputs / (std::string(side) + "-" + std::to_string(index) + ".pdf")).string();
}

double TotalSize(const char* side)
{
    double total = 0;
    for (std::size_t i = 0; i < g_files.size(); ++i) {
        std::error_code error;
        const auto size = fs::file_size(Output(side, i), error);
        total += error ? 0 : static_cast<double>(size);
    }
    return total;
}

void BM_ProtectThroughExports(benchmark::State& state)
{
    const auto& lib = bench::QuietLibrary(NF_LIBRARY);
    auto create = lib.Export<void*(const char16_t*)>("new_NorvaFramework_Pdf_PdfDocument__SWIG_1");
    auto upcast = lib.Export<void*(void*)>("NorvaFramework_Pdf_PdfDocument_SWIGSmartPtrUpcast");
    auto open = lib.Export<void(void*)>("NorvaFramework_Plumbing_Document_Open__SWIG_0");
    auto close = lib.Export<uint32_t(void*)>("NorvaFramework_Pdf_PdfDocument_Close");
    auto dropBase = lib.Export<void(void*)>("delete_NorvaFramework_Plumbing_Document");
    auto drop = lib.Export<void(void*)>("delete_NorvaFramework_Pdf_PdfDocument");
    auto newHandler = lib.Export<void*()>("new_NorvaFramework_Pdf_PdfPasswordSecurityHandler");
    auto upcastHandler = lib.Export<void*(void*)>("NorvaFramework_Pdf_PdfPasswordSecurityHandler_SWIGSmartPtrUpcast");
    auto setAlgorithm =
        lib.Export<void(void*, int32_t)>("NorvaFramework_Pdf_PdfPasswordSecurityHandler_EncryptionAlgorithm_set");
    auto setOpen =
        lib.Export<void(void*, const char16_t*)>("NorvaFramework_Pdf_PdfPasswordSecurityHandler_SetOpenPassword");
    auto setOwner =
        lib.Export<void(void*, const char16_t*)>("NorvaFramework_Pdf_PdfPasswordSecurityHandler_SetOwnerPassword");
    auto dropHandlerBase = lib.Export<void(void*)>("delete_NorvaFramework_Pdf_PdfSecurityHandler");
    auto dropHandler = lib.Export<void(void*)>("delete_NorvaFramework_Pdf_PdfPasswordSecurityHandler");
    auto save = lib.Export<void(void*, const char16_t*, void*, int32_t, uint32_t)>(
        "NorvaFramework_Pdf_PdfDocument_SaveAsProtected__SWIG_0");

    void* handler = newHandler();
    setAlgorithm(handler, 6);
    setOpen(handler, u"user");
    setOwner(handler, u"owner");
    void* handlerBase = upcastHandler(handler);
    std::vector<void*> docs;
    std::vector<void*> bases;
    std::vector<std::u16string> targets;
    for (std::size_t i = 0; i < g_files.size(); ++i) {
        docs.push_back(create(Widened(g_files[i]).c_str()));
        bases.push_back(upcast(docs.back()));
        open(bases.back());
        targets.push_back(Widened(Output("exports", i)));
    }
    for (auto _ : state) {
        for (std::size_t i = 0; i < docs.size(); ++i) {
            save(docs[i], targets[i].c_str(), handlerBase, 1, 0);
        }
    }
    for (std::size_t i = 0; i < docs.size(); ++i) {
        close(docs[i]);
        dropBase(bases[i]);
        drop(docs[i]);
    }
    dropHandlerBase(handlerBase);
    dropHandler(handler);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(docs.size()));
    state.counters["output_bytes"] = TotalSize("exports");
}

// qpdf writing each open file with the protection; durable, the written
// file is also flushed to the disk, as the library's copy over the target
// is (the library's save path fsyncs what it puts in place).
void ProtectWithQpdf(benchmark::State& state, bool durable)
{
    std::vector<std::unique_ptr<QPDF>> pdfs;
    for (const std::string& file : g_files) {
        pdfs.push_back(QpdfOpen(file));
    }
    for (auto _ : state) {
        for (std::size_t i = 0; i < pdfs.size(); ++i) {
            const std::string out = Output("qpdf", i);
            QPDFWriter writer(*pdfs[i], out.c_str());
            // The settings of the engine's plain save.
            writer.setObjectStreamMode(qpdf_o_preserve);
            writer.setCompressStreams(false);
            writer.setDecodeLevel(qpdf_dl_none);
            writer.setR6EncryptionParameters("user", "owner", true, true, true, true, true, true, qpdf_r3p_full, true);
            writer.write();
            if (durable) {
                const int fd = open(out.c_str(), O_RDONLY | O_CLOEXEC);
                fsync(fd);
                close(fd);
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(pdfs.size()));
    state.counters["output_bytes"] = TotalSize("qpdf");
}

void BM_ProtectWithQpdf(benchmark::State& state)
{
    ProtectWithQpdf(state, false);
}

void BM_ProtectWithQpdfDurable(benchmark::State& state)
{
    ProtectWithQpdf(state, true);
}

BENCHMARK(BM_ProtectWithQpdf)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ProtectWithQpdfDurable)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ProtectThroughExports)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    for (const auto& entry : fs::recursive_directory_iterator(NF_CORPUS_DIR)) {
        const std::string path = entry.path().string();
        const bool ascii = std::all_of(path.begin(), path.end(), [](char c) { return c > 0 && c < 0x7F; });
        if (ascii && entry.is_regular_file() && entry.path().extension() == ".pdf" && QpdfOpen(path)) {
            g_files.push_back(path);
        }
    }
    std::sort(g_files.begin(), g_files.end());
    g_outputs = fs::temp_directory_path() / ("nf-protect-bench-" + std::to_string(::getpid()));
    fs::create_directories(g_outputs);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(g_outputs);
    return 0;
}
