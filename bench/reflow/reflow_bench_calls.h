// What the conversion engine's benchmarks share: the corpus files they
// time, a scratch folder in memory, a stopwatch, and one file through one
// of the engine's per-file flat functions.
#pragma once

#include "corpus_files.h"

#include "engines/reflowcore/reflowcore.h"

#include <benchmark/benchmark.h>
#include <qpdf/QPDF.hh>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace bench_reflow {

struct SourceFile {
    std::string path;
    double pages = 0;
};

// Every unencrypted corpus PDF that is not a damaged sample.
inline std::vector<SourceFile> CorpusFiles()
{
    std::vector<SourceFile> files;
    bench::ForEachReadablePdf([&files](const std::string& path, QPDF& pdf) {
        if (!pdf.isEncrypted() && path.find("/damaged/") == std::string::npos) {
            files.push_back({path, static_cast<double>(pdf.getAllPages().size())});
        }
    });
    return files;
}

// "/dev/shm/<stem><pid>", made on the first call.
inline std::filesystem::path MakeScratch(const std::string& stem)
{
    std::filesystem::path made = std::filesystem::path("/dev/shm") / (stem + std::to_string(::getpid()));
    std::filesystem::create_directories(made);
    return made;
}

template <class Work>
double Seconds(Work&& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The file's status from `call` (PdfConverterConvertEx or
// PdfConverterExtractTablesEx) on a fresh converter with the integer
// options set.
template <class Call>
int32_t OneFile(Call call, const std::string& source, const std::filesystem::path& target,
                std::initializer_list<std::pair<const wchar_t*, int32_t>> options)
{
    PDFCONVERTERHANDLE converter = nullptr;
    PdfConverterCreate(&converter);
    for (const auto& [key, value] : options) {
        PdfConverterSetOptionInt(converter, key, value);
    }
    const std::wstring from(source.begin(), source.end());
    const std::wstring to = target.wstring();
    const wchar_t* sources[] = {from.c_str()};
    const wchar_t* targets[] = {to.c_str()};
    const uint64_t databases[] = {0};
    int32_t status = -1;
    int32_t* statuses[] = {&status};
    call(converter, 1, sources, targets, databases, statuses);
    PdfConverterClose(converter);
    return status;
}

// Runs `bench` once per file, "<name>/<file name>", three repetitions of
// one timed iteration each, means and spreads only; then `after` (the
// totals), and removes the scratch folder.
template <class Bench, class After>
int RunPerFile(int argc, char** argv, const char* name, Bench bench, const std::vector<SourceFile>& files, After after,
               const std::filesystem::path& scratch)
{
    for (const SourceFile& file : files) {
        benchmark::RegisterBenchmark(
            (std::string(name) + "/" + std::filesystem::path(file.path).filename().string()).c_str(), bench,
            std::cref(file))
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(1)
            ->Repetitions(3)
            ->ReportAggregatesOnly(true);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    after();
    std::filesystem::remove_all(scratch);
    return 0;
}

} // namespace bench_reflow
