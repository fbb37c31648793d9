// Rebuild of damaged files against qpdf rewriting the same file (its own
// reconstruction), in the same run: a generated file of N objects (about
// 1 KB each: 100,000 objects make some 100 MB) and the damaged files of the
// corpus. Every run happens in a child process, so that the peak resident
// memory of each side (ru_maxrss of that child) is measured alone; for the
// small corpus files that time is mostly the process start, so the repair is
// also timed in this process.
//
//     nf_repair_bench                       all benchmarks
//     nf_repair_bench --repair IN OUT       one repair (used by the benchmarks)
//     nf_repair_bench --generate N OUT      writes the generated file of N objects
#include "pdf/repair/repair_xref.h"
#include "tests/common/temp_folder.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;
using NorvaFramework::Pdf::Repair::RepairXRef;

namespace {

std::string g_self;

std::wstring Wide(const fs::path& path)
{
    const std::string text = path.string();
    return std::wstring(text.begin(), text.end());
}

// Runs a program; returns its peak resident memory in MB, or -1 on failure.
double RunChild(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const auto& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return -1;
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    // qpdf exits with 3 when it succeeded with warnings (it always warns here).
    const bool ok = WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 3);
    return ok ? static_cast<double>(usage.ru_maxrss) / 1024.0 : -1;
}

// The benchmark's scratch folder, removed at exit.
const fs::path& Temp()
{
    static const nf_test::TempFolder folder("nf-repair-bench");
    return folder.Path();
}

// A one-level page tree of (objects - 2) / 2 pages, each with a content
// stream of some 2 KB; damaged as files come: no
// cross-reference table (the trailer points at none), every tenth stream
// with a wrong /Length and every hundredth object without "endobj".
void WriteGenerated(int objects, const fs::path& path)
{
    std::ofstream out(path, std::ios::binary);
    const int pages = (objects - 2) / 2;
    out << "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
    out << "2 0 obj\n<< /Type /Pages /Count " << pages << " /Kids [";
    for (int i = 0; i < pages; ++i) {
        out << (i % 16 == 0 ? "\n" : " ") << 3 + 2 * i << " 0 R";
    }
    out << "] >>\nendobj\n";
    std::string data;
    for (int line = 0; data.size() < 1900; ++line) {
        data += "BT /F1 12 Tf 72 " + std::to_string(720 - 12 * line) + " Td (Line " + std::to_string(line) +
                " of a generated page) Tj ET\n";
    }
    data.pop_back();
    for (int i = 0; i < pages; ++i) {
        const int page = 3 + 2 * i;
        out << page << " 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents " << page + 1
            << " 0 R >>\n"
            << (page % 100 == 1 ? "\n" : "endobj\n");
        const std::size_t length = i % 10 == 0 ? data.size() + 17 : data.size();
        out << page + 1 << " 0 obj\n<< /Length " << length << " >>\nstream\n" << data << "\nendstream\nendobj\n";
    }
    out << "trailer\n<< /Size " << objects << " /Root 1 0 R >>\nstartxref\n" << 12345 << "\n%%EOF\n";
}

fs::path Generated(int objects)
{
    static std::map<int, fs::path> made;
    auto& path = made[objects];
    if (path.empty()) {
        path = Temp() / ("generated-" + std::to_string(objects) + ".pdf");
        WriteGenerated(objects, path);
    }
    return path;
}

std::vector<fs::path> CorpusCopies()
{
    static std::vector<fs::path> copies = [] {
        std::vector<fs::path> files;
        const fs::path folder = Temp() / "corpus";
        fs::create_directories(folder);
        for (const auto& entry : fs::directory_iterator(fs::path(NF_CORPUS_DIR) / "qpdf/damaged")) {
            files.push_back(folder / entry.path().filename());
            fs::copy_file(entry.path(), files.back(), fs::copy_options::overwrite_existing);
        }
        return files;
    }();
    return copies;
}

std::vector<std::string> OurCommand(const fs::path& in, const fs::path& out)
{
    return {g_self, "--repair", in.string(), out.string()};
}

std::vector<std::string> QpdfCommand(const fs::path& in, const fs::path& out)
{
    return {"qpdf", in.string(), out.string()};
}

template <class Command>
void RunFiles(benchmark::State& state, const std::vector<fs::path>& files, Command command)
{
    const fs::path out = Temp() / "out.pdf";
    double peak = 0;
    int64_t bytes = 0;
    for (auto _ : state) {
        for (const auto& file : files) {
            fs::remove(out);
            const double megabytes = RunChild(command(file, out));
            if (megabytes < 0 && file.filename() != "bad1.pdf" && file.filename() != "bad7.pdf" &&
                file.filename() != "bad16.pdf") {
                state.SkipWithError(("failed on " + file.string()).c_str());
                return;
            }
            peak = std::max(peak, megabytes);
            bytes += static_cast<int64_t>(fs::file_size(file));
        }
    }
    state.SetBytesProcessed(bytes);
    state.counters["peak_MB"] = peak;
}

void BM_RepairGenerated(benchmark::State& state)
{
    RunFiles(state, {Generated(static_cast<int>(state.range(0)))}, OurCommand);
}

void BM_QpdfGenerated(benchmark::State& state)
{
    RunFiles(state, {Generated(static_cast<int>(state.range(0)))}, QpdfCommand);
}

void BM_RepairCorpus(benchmark::State& state)
{
    RunFiles(state, CorpusCopies(), OurCommand);
}

void BM_QpdfCorpus(benchmark::State& state)
{
    RunFiles(state, CorpusCopies(), QpdfCommand);
}

// The repair alone, without a process start per file.
void BM_RepairCorpusInProcess(benchmark::State& state)
{
    const fs::path out = Temp() / "out.pdf";
    int64_t bytes = 0;
    for (auto _ : state) {
        for (const auto& file : CorpusCopies()) {
            benchmark::DoNotOptimize(RepairXRef::Rebuild(Wide(file), Wide(out), true));
            bytes += static_cast<int64_t>(fs::file_size(file));
        }
    }
    state.SetBytesProcessed(bytes);
}

BENCHMARK(BM_RepairGenerated)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QpdfGenerated)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RepairCorpus)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QpdfCorpus)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RepairCorpusInProcess)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--repair") == 0) {
        const fs::path in = argv[2];
        const int32_t status = RepairXRef::Rebuild(Wide(in), Wide(argv[3]), true);
        return status == 1 ? 0 : 10 + status;
    }
    if (argc == 4 && std::strcmp(argv[1], "--generate") == 0) {
        WriteGenerated(std::atoi(argv[2]), argv[3]);
        return 0;
    }
    g_self = fs::canonical("/proc/self/exe").string();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
