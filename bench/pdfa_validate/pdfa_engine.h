// The PDF/A engine bound by name from the build's support directory, as
// the framework binds it, and the corpus files its benchmarks run on.
#pragma once

#include "engines/archivon/archivon.h"

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace bench {

struct PdfAEngine {
#define NF_BENCH_ENTRY(name, result, params) result(*name) params = nullptr;
    NF_ARCHIVON_ENTRY_POINTS(NF_BENCH_ENTRY)
#undef NF_BENCH_ENTRY
};

// Null when the engine is not built.
inline const PdfAEngine* LoadPdfAEngine()
{
    static const PdfAEngine engine = [] {
        PdfAEngine bound;
        if (void* module = dlopen(NF_SUPPORT_DIR "/libArchivon.so", RTLD_NOW | RTLD_LOCAL)) {
#define NF_BENCH_BIND(name, result, params) bound.name = reinterpret_cast<result(*) params>(dlsym(module, #name));
            NF_ARCHIVON_ENTRY_POINTS(NF_BENCH_BIND)
#undef NF_BENCH_BIND
        }
        return bound;
    }();
    return engine.PdfAConverterValidate != nullptr && engine.PdfAConverterConvert != nullptr ? &engine : nullptr;
}

// The corpus's PDF files in the order of their paths.
inline std::vector<std::filesystem::path> PdfACorpusFiles()
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(NF_CORPUS_DIR)) {
        if (entry.is_regular_file() && entry.path().extension() == ".pdf") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace bench
