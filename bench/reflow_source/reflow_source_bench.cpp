// The reader (every page's words, paths, links and images) over the corpus
// files that open without a password and over a 100-page text document made
// by the office suite on first use, against `pdftotext -layout` run as the
// program it is on the same files. Arg 1: image bytes read too, as the
// document writers need them; arg 0: boxes only.
#include "engines/reflowcore/source/pdf_source.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace reflowcore;

namespace {

const std::vector<std::string>& CorpusFiles()
{
    static const std::vector<std::string> files = [] {
        std::vector<std::string> chosen;
        for (const auto& entry : fs::recursive_directory_iterator(NF_CORPUS_DIR)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".pdf") {
                continue;
            }
            std::unique_ptr<PdfSource> source;
            if (PdfSource::Open(entry.path().wstring(), L"", source) == EngineStatusCode::Success) {
                chosen.push_back(entry.path().string());
            }
        }
        return chosen;
    }();
    return files;
}

// About 100 pages of plain paragraphs, converted once and kept in the
// temporary folder for later runs.
const std::vector<std::string>& TextDocument()
{
    static const std::vector<std::string> files = [] {
        const fs::path folder = fs::temp_directory_path() / "nf_reflow_source_bench";
        const fs::path pdf = folder / "text100.pdf";
        if (!fs::exists(pdf)) {
            fs::create_directories(folder);
            std::ofstream text(folder / "text100.txt");
            const char* words[] = {"lorem",      "ipsum", "dolor",  "sit",    "amet",    "consectetur",
                                   "adipiscing", "elit",  "sed",    "do",     "eiusmod", "tempor",
                                   "incididunt", "ut",    "labore", "et",     "dolore",  "magna",
                                   "aliqua",     "enim",  "minim",  "veniam", "quis",    "nostrud"};
            unsigned seed = 1;
            for (int line = 0; line < 3500; ++line) {
                std::string row;
                while (row.size() < 80) {
                    seed = seed * 1103515245u + 12345u;
                    row += words[(seed >> 16) % (sizeof words / sizeof *words)];
                    row += ' ';
                }
                text << row << (line % 8 == 7 ? "\n\n" : "\n");
            }
            text.close();
            const std::string command = "cd '" + folder.string() + "' && soffice -env:UserInstallation=file://" +
                                        folder.string() +
                                        "/profile --headless --convert-to pdf text100.txt >/dev/null 2>&1";
            if (std::system(command.c_str()) != 0 || !fs::exists(pdf)) {
                std::fprintf(stderr, "could not make %s\n", pdf.string().c_str());
                return std::vector<std::string>{};
            }
        }
        return std::vector<std::string>{pdf.string()};
    }();
    return files;
}

int64_t ReadAll(const std::vector<std::string>& files, bool wantImages)
{
    int64_t pages = 0;
    ReadOptions options;
    options.wantImages = wantImages;
    for (const std::string& file : files) {
        std::unique_ptr<PdfSource> source;
        if (PdfSource::Open(fs::path(file).wstring(), L"", source) != EngineStatusCode::Success) {
            continue;
        }
        for (int32_t i = 0; i < source->Facts().pageCount; ++i) {
            PageContent page;
            source->ReadPage(i, options, page);
            benchmark::DoNotOptimize(page.words.data());
            ++pages;
        }
    }
    return pages;
}

void Pdftotext(const std::vector<std::string>& files)
{
    for (const std::string& file : files) {
        const std::string command = "pdftotext -layout '" + file + "' /dev/null 2>/dev/null";
        if (std::system(command.c_str()) != 0) {
            std::fprintf(stderr, "failed: %s\n", command.c_str());
        }
    }
}

using Files = const std::vector<std::string>& (*)();

void BM_Reader(benchmark::State& state, Files files)
{
    const std::vector<std::string>& chosen = files();
    int64_t pages = 0;
    for (auto _ : state) {
        pages = ReadAll(chosen, state.range(0) != 0);
    }
    state.counters["pages"] = double(pages);
}

void BM_PdftotextLayout(benchmark::State& state, Files files)
{
    const std::vector<std::string>& chosen = files();
    for (auto _ : state) {
        Pdftotext(chosen);
    }
    state.counters["files"] = double(chosen.size());
}

// A run reads a whole workload and lasts seconds: one iteration each of
// three repetitions.
benchmark::internal::Benchmark* Once(benchmark::internal::Benchmark* benchmark)
{
    return benchmark->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
}

// Each workload read by pdftotext, then by the reader (without and with
// the pages' images).
int RegisterWorkloads()
{
    const struct {
        const char* name;
        Files files;
    } workloads[] = {{"corpus", &CorpusFiles}, {"text100", &TextDocument}};
    for (const auto& workload : workloads) {
        Once(benchmark::RegisterBenchmark((std::string("BM_PdftotextLayout/") + workload.name).c_str(),
                                          BM_PdftotextLayout, workload.files));
        Once(
            benchmark::RegisterBenchmark((std::string("BM_Reader/") + workload.name).c_str(), BM_Reader, workload.files)
                ->Arg(0)
                ->Arg(1));
    }
    return 0;
}

[[maybe_unused]] const int kRegistered = RegisterWorkloads();

} // namespace

BENCHMARK_MAIN();
