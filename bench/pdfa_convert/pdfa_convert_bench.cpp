// The corpus converted to PDF/A-2B by the PDF/A engine and by Ghostscript's
// pdfwrite in the same run: per file and over the whole set, the time, the
// size of what each writes, and whether our validator finds each output
// conforming. The files are those the engine converts (encrypted files
// without an empty password and files damaged on purpose are left out: it
// refuses them). After the run, the clauses our validator finds in the
// outputs of each peer are listed on the error output, with the outputs
// whose page or image count is not the source's (those do not count as
// conforming).
#include "pdfa_validate/pdfa_engine.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int32_t kPdfA2B = 2;

const fs::path& Scratch()
{
    static const fs::path folder = [] {
        fs::path made = fs::temp_directory_path() / ("nf-pdfa-convert-bench-" + std::to_string(getpid()));
        fs::create_directories(made);
        return made;
    }();
    return folder;
}

std::string Quoted(const std::string& text)
{
    std::string out = "'";
    for (const char c : text) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

bool HasGhostscript()
{
    static const bool found = std::system("command -v gs >/dev/null 2>&1") == 0;
    return found;
}

// One engine object for the whole run, its log rewritten for each call.
class Engine {
public:
    explicit Engine(const bench::PdfAEngine& engine) : m_engine(engine) { m_engine.PdfAConverterCreate(&m_handle); }
    ~Engine() { m_engine.PdfAConverterClose(m_handle); }

    int32_t Convert(const fs::path& source, const fs::path& target)
    {
        Log();
        const std::wstring from = source.wstring();
        const std::wstring to = target.wstring();
        const wchar_t* sources[] = {from.c_str()};
        const wchar_t* targets[] = {to.c_str()};
        int32_t status = -1;
        m_engine.PdfAConverterConvert(m_handle, kPdfA2B, 1, sources, targets, &status);
        return status;
    }
    // The error clauses of the file at PDF/A-2B; empty when it conforms.
    std::set<std::string> Validate(const fs::path& file)
    {
        Log();
        const std::wstring path = file.wstring();
        const wchar_t* paths[] = {path.c_str()};
        int32_t status = -1;
        m_engine.PdfAConverterValidate(m_handle, kPdfA2B, 1, paths, &status);
        std::set<std::string> clauses;
        std::ifstream in(LogPath());
        std::stringstream text;
        text << in.rdbuf();
        const std::string log = text.str();
        for (std::size_t at = log.find("<problem "); at != std::string::npos; at = log.find("<problem ", at + 1)) {
            const std::string element = log.substr(at, log.find('>', at) - at);
            const std::size_t clause = element.find("clause=\"");
            if (element.find("severity=\"warning\"") == std::string::npos && clause != std::string::npos) {
                clauses.insert(element.substr(clause + 8, element.find('"', clause + 8) - clause - 8));
            }
        }
        if (status != 0 && clauses.empty()) {
            clauses.insert("status " + std::to_string(status));
        }
        return clauses;
    }

private:
    static fs::path LogPath() { return Scratch() / "log.xml"; }
    void Log() { m_engine.PdfAConverterSetLog(m_handle, LogPath().wstring().c_str(), false, L"en"); }

    const bench::PdfAEngine& m_engine;
    PdfAConverterHandle m_handle = nullptr;
};

Engine* TheEngine()
{
    static Engine* engine = bench::LoadPdfAEngine() != nullptr ? new Engine(*bench::LoadPdfAEngine()) : nullptr;
    return engine;
}

// The number the shell command prints; -1 when it prints none.
int ToolNumber(const std::string& command)
{
    std::FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) {
        return -1;
    }
    int number = -1;
    if (std::fscanf(pipe, "%d", &number) != 1) {
        number = -1;
    }
    pclose(pipe);
    return number;
}

int PageCount(const fs::path& file)
{
    return ToolNumber("qpdf --password= --show-npages " + Quoted(file.string()));
}

// The images poppler lists as painted on the pages.
int ImageCount(const fs::path& file)
{
    return ToolNumber("pdfimages -list " + Quoted(file.string()) + " 2>/dev/null | tail -n +3 | wc -l");
}

bool GhostscriptConvert(const fs::path& source, const fs::path& target)
{
    const std::string command =
        "gs -q -dPDFA=2 -dBATCH -dNOPAUSE -dSAFER -sDEVICE=pdfwrite -sColorConversionStrategy=RGB "
        "-dPDFACompatibilityPolicy=1 -sOutputFile=" +
        Quoted(target.string()) + " " + Quoted(source.string()) + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0 && fs::exists(target);
}

enum class Peer { Ours, Ghostscript };

// What each peer's outputs showed our validator, for the summary.
std::map<std::string, std::map<std::string, std::set<std::string>>>& Verdicts()
{
    static std::map<std::string, std::map<std::string, std::set<std::string>>> verdicts;
    return verdicts;
}

const char* PeerName(Peer peer)
{
    return peer == Peer::Ours ? "ours" : "gs";
}

// Converts each file once per iteration; the counters are of the last one.
void Convert(benchmark::State& state, Peer peer, std::vector<fs::path> files)
{
    Engine* engine = TheEngine();
    if (engine == nullptr) {
        state.SkipWithError("libArchivon.so not in the support directory");
        return;
    }
    if (peer == Peer::Ghostscript && !HasGhostscript()) {
        state.SkipWithError("gs is not installed");
        return;
    }
    std::vector<fs::path> targets;
    for (std::size_t i = 0; i < files.size(); ++i) {
        targets.push_back(Scratch() / (std::string(PeerName(peer)) + "-" + std::to_string(i) + ".pdf"));
    }
    int64_t failed = 0;
    for (auto _ : state) {
        failed = 0;
        for (std::size_t i = 0; i < files.size(); ++i) {
            const bool done = peer == Peer::Ours ? engine->Convert(files[i], targets[i]) == 0
                                                 : GhostscriptConvert(files[i], targets[i]);
            failed += done ? 0 : 1;
        }
    }
    double sourceBytes = 0;
    double outputBytes = 0;
    double conforming = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        sourceBytes += static_cast<double>(fs::file_size(files[i]));
        if (!fs::exists(targets[i])) {
            Verdicts()[PeerName(peer)][files[i].filename().string()] = {"no output"};
            continue;
        }
        outputBytes += static_cast<double>(fs::file_size(targets[i]));
        std::set<std::string> clauses = engine->Validate(targets[i]);
        // A program can finish without an error and still leave out a page
        // or an image.
        if (PageCount(targets[i]) != PageCount(files[i])) {
            clauses.insert("pages lost");
        }
        if (ImageCount(targets[i]) != ImageCount(files[i])) {
            clauses.insert("images lost");
        }
        conforming += clauses.empty() ? 1 : 0;
        Verdicts()[PeerName(peer)][files[i].filename().string()] = clauses;
        fs::remove(targets[i]);
    }
    state.counters["files"] = static_cast<double>(files.size());
    state.counters["failed"] = static_cast<double>(failed);
    state.counters["conforming"] = conforming;
    state.counters["source_bytes"] = sourceBytes;
    state.counters["output_bytes"] = outputBytes;
}

// The corpus files the engine converts, found by converting each once.
std::vector<fs::path> ConvertibleFiles()
{
    std::vector<fs::path> files;
    Engine* engine = TheEngine();
    if (engine == nullptr) {
        return files;
    }
    for (const fs::path& file : bench::PdfACorpusFiles()) {
        const fs::path target = Scratch() / "probe.pdf";
        if (file.string().find("/damaged/") == std::string::npos && engine->Convert(file, target) == 0) {
            files.push_back(file);
        }
        fs::remove(target);
    }
    return files;
}

void PrintVerdicts()
{
    for (const auto& [peer, files] : Verdicts()) {
        int conforming = 0;
        std::map<std::string, int> clauses;
        for (const auto& [file, found] : files) {
            conforming += found.empty() ? 1 : 0;
            for (const std::string& clause : found) {
                ++clauses[clause];
            }
        }
        std::fprintf(stderr, "%s: %d of %zu outputs conform to PDF/A-2B by our validator\n", peer.c_str(), conforming,
                     files.size());
        for (const auto& [clause, count] : clauses) {
            std::fprintf(stderr, "  %s in %d files\n", clause.c_str(), count);
        }
        for (const auto& [file, found] : files) {
            if (!found.empty()) {
                std::string list;
                for (const std::string& clause : found) {
                    list += " " + clause;
                }
                std::fprintf(stderr, "    %s:%s\n", file.c_str(), list.c_str());
            }
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    const std::vector<fs::path> files = ConvertibleFiles();
    for (const Peer peer : {Peer::Ours, Peer::Ghostscript}) {
        benchmark::RegisterBenchmark((std::string("Corpus/") + PeerName(peer)).c_str(),
                                     [peer, files](benchmark::State& state) { Convert(state, peer, files); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(3)
            ->ReportAggregatesOnly(true);
    }
    for (const fs::path& file : files) {
        for (const Peer peer : {Peer::Ours, Peer::Ghostscript}) {
            benchmark::RegisterBenchmark(
                (std::string("File/") + PeerName(peer) + "/" + file.filename().string()).c_str(),
                [peer, file](benchmark::State& state) { Convert(state, peer, {file}); })
                ->Unit(benchmark::kMillisecond)
                ->Iterations(3);
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    PrintVerdicts();
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(Scratch(), ignored);
    delete TheEngine();
    return 0;
}
