// Scans drawn with known words (clean, noisy, skewed, turned), each a PDF of
// its picture alone, made searchable twice in the same run: by the OCR
// transformer through the exports (one transformer per file, the files on
// as many threads as there are cores) and by ocrmypdf (English, every core,
// the files side by side). Reported: the seconds of each and the share of
// the known words that pdftotext finds in each output, over all scans and
// over the upright (clean, noisy, skewed) and the turned ones apart.
#include "bench/loaded_library.h"
#include "imaging/transformers/exports/transformers_exports.h"
#include "pdf/document/exports/services_exports.h"
#include "runtime/exports/runtime_exports.h"
#include "tests/common/command_line.h"
#include "tests/common/ocr_scan.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

const bench::LoadedLibrary& Lib()
{
    return bench::QuietLibrary(NF_LIBRARY);
}

// The declaration in the exports header gives the function type and the same identifier gives the
// symbol name, so a call cannot use a signature other than the declared one.
#define NF_BENCH_FN(name) (Lib().Export<decltype(::name)>(#name))

// One input PDF with the words drawn on it, the reference that the recognised text is measured
// against.
struct Scan {
    std::string pdf;
    std::vector<std::string> words;
    bool turned = false;
};

std::u16string Wide(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

// Made on the first call and shared by both benchmarks, so the two programs work on the same files
// and are measured against the same words.
const std::vector<Scan>& Scans()
{
    static const std::vector<Scan> scans = [] {
        const fs::path folder = fs::temp_directory_path() / "nf_ocr_transformer_bench";
        fs::remove_all(folder);
        fs::create_directories(folder / "in");
        struct Kind {
            double noise;
            double skew;
            int turns;
        };
        // Clean, noisy, skewed, noisy and skewed the other way, then one, two and three quarter
        // turns. With two copies of each that makes 14 scans, 8 upright and 6 turned.
        const Kind kinds[] = {{0, 0, 0}, {0.02, 0, 0}, {0, 3, 0}, {0.01, -2, 0}, {0, 0, 1}, {0, 0, 2}, {0, 0, 3}};
        std::vector<Scan> made;
        for (int copy = 0; copy < 2; ++copy) {
            for (std::size_t k = 0; k < std::size(kinds); ++k) {
                const std::string name = "scan" + std::to_string(copy) + "_" + std::to_string(k);
                const std::string png = (folder / (name + ".png")).string();
                const nf_test::OcrScan scan = nf_test::WriteOcrScan(png, kinds[k].noise, kinds[k].skew, kinds[k].turns);
                Scan entry;
                entry.pdf = (folder / "in" / (name + ".pdf")).string();
                // Four quarter turns are a full circle, so only a remainder from 1 to 3 counts as
                // turned.
                entry.turned = kinds[k].turns % 4 != 0;
                for (const nf_test::DrawnWord& word : scan.words)
                    entry.words.push_back(word.text);
                // The PDF is made by the library itself from a list holding the one picture. The
                // list must stay alive until the file is created; both handles are released after
                // that.
                void* images = NF_BENCH_FN(new_NorvaFramework_StringsArray__SWIG_0)();
                NF_BENCH_FN(NorvaFramework_StringsArray_Add)(images, Wide(png).c_str());
                void* creator = NF_BENCH_FN(new_NorvaFramework_Pdf_Creators_PdfCreatorFromImages)();
                NF_BENCH_FN(NorvaFramework_Pdf_Creators_PdfCreatorFromImages_CreatePdfFile__SWIG_1)
                (creator, images, Wide(entry.pdf).c_str());
                NF_BENCH_FN(delete_NorvaFramework_Pdf_Creators_PdfCreatorFromImages)(creator);
                NF_BENCH_FN(delete_NorvaFramework_StringsArray)(images);
                made.push_back(entry);
            }
        }
        return made;
    }();
    return scans;
}

// The share of the known words found in the file's text, each word of the
// text counted once.
double Accuracy(const std::string& file, const std::vector<std::string>& words)
{
    // The dash sends pdftotext's result to standard output, and its messages are dropped. The text
    // is then split at white space, so a word has to match exactly: "page," does not count as
    // "page".
    std::istringstream text(nf_test::CommandOutput("pdftotext " + nf_test::ShellQuoted(file) + " - 2>/dev/null"));
    std::map<std::string, int> found;
    for (std::string word; text >> word;)
        ++found[word];
    int matched = 0;
    for (const std::string& word : words)
        if (auto at = found.find(word); at != found.end() && at->second > 0) {
            // Each match uses up one occurrence. If the known words are "a", "a", "b" and the text
            // holds "a b", the second "a" finds nothing left and the share is 2/3.
            --at->second;
            ++matched;
        }
    // Without known words the share is 0, which avoids dividing by zero.
    return words.empty() ? 0 : static_cast<double>(matched) / static_cast<double>(words.size());
}

// Averages the shares of the files, so each scan weighs the same however many words it has. Both
// benchmarks call it after their loop, which keeps pdftotext out of the timing.
void ReportAccuracy(benchmark::State& state, const fs::path& outputs)
{
    double all = 0, upright = 0, turned = 0;
    int turnedCount = 0;
    for (const Scan& scan : Scans()) {
        // The output is looked up under the input's own file name, so both programs have to keep
        // that name in their output folder.
        const double accuracy = Accuracy((outputs / fs::path(scan.pdf).filename()).string(), scan.words);
        all += accuracy;
        (scan.turned ? turned : upright) += accuracy;
        turnedCount += scan.turned ? 1 : 0;
    }
    const int count = static_cast<int>(Scans().size());
    state.counters["accuracy"] = all / count;
    // With 14 scans of which 6 are turned, the upright sum is divided by 8. The checks here and
    // below give 0 when a group is empty.
    state.counters["accuracy_upright"] = count > turnedCount ? upright / (count - turnedCount) : 0;
    state.counters["accuracy_turned"] = turnedCount > 0 ? turned / turnedCount : 0;
    state.counters["files"] = count;
}

// The three handles come from one transformer through two upcasts, and each export needs the
// handle of the type that declares it: language and start go through recognize, input and output
// through transformer. Everything is created and released within the call, so concurrent calls
// share no handles.
void Transform(const std::string& file, const fs::path& out)
{
    void* ocr = NF_BENCH_FN(new_NorvaFramework_Pdf_Transformers_OcrTransformer)();
    void* recognize = NF_BENCH_FN(NorvaFramework_Pdf_Transformers_OcrTransformer_SWIGSmartPtrUpcast)(ocr);
    void* transformer = NF_BENCH_FN(NorvaFramework_Pdf_Transformers_IRecognize_SWIGSmartPtrUpcast)(recognize);
    NF_BENCH_FN(NorvaFramework_Pdf_Transformers_IRecognize_OcrEngine_set)(recognize, 1);
    NF_BENCH_FN(NorvaFramework_Pdf_Transformers_IRecognize_SetOcrLanguage)(recognize, u"en");
    NF_BENCH_FN(NorvaFramework_Pdf_Transformers_PdfTransformer_ImportFromFile)(transformer, Wide(file).c_str());
    // Later iterations produce the same file names in the same folder, so the treatment of
    // existing files has to be set.
    NF_BENCH_FN(NorvaFramework_Pdf_Transformers_PdfTransformer_OverwriteMode_set)(transformer, 1);
    NF_BENCH_FN(NorvaFramework_Pdf_Transformers_PdfTransformer_SetOutputFolder)
    (transformer, Wide(out.string()).c_str());
    // Input, language and output folder have to be set before this call, which does the work.
    NF_BENCH_FN(NorvaFramework_Pdf_Transformers_IRecognize_Recognize)(recognize);
    NF_BENCH_FN(delete_NorvaFramework_Pdf_Transformers_PdfTransformer)(transformer);
    NF_BENCH_FN(delete_NorvaFramework_Pdf_Transformers_IRecognize)(recognize);
    NF_BENCH_FN(delete_NorvaFramework_Pdf_Transformers_OcrTransformer)(ocr);
}

void OcrTransformer(benchmark::State& state)
{
    const fs::path out = fs::temp_directory_path() / "nf_ocr_transformer_bench" / "ours";
    fs::create_directories(out);
    for (auto _ : state) {
        std::vector<std::thread> threads;
        // One thread is started for each scan. The captured references stay valid: the scans are
        // in a static list, and out outlives the threads because they are joined below.
        for (const Scan& scan : Scans())
            threads.emplace_back([&scan, &out] { Transform(scan.pdf, out); });
        // Joining inside the iteration makes its time run until the slowest file is done.
        for (std::thread& thread : threads)
            thread.join();
    }
    ReportAccuracy(state, out);
}

void Ocrmypdf(benchmark::State& state)
{
    const fs::path out = fs::temp_directory_path() / "nf_ocr_transformer_bench" / "ocrmypdf";
    fs::create_directories(out);
    // A nonzero exit code from the version query means the tool cannot be run, and the benchmark
    // ends with an error before anything is timed.
    if (nf_test::RunTool("ocrmypdf --version").code != 0) {
        state.SkipWithError("ocrmypdf is not installed");
        return;
    }
    // hardware_concurrency may return 0 when the number is unknown; the job count is then 1.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    for (auto _ : state) {
        std::string command;
        // Each command ends in "&", so the shell starts them all side by side, and the final
        // "wait" holds it until the last has finished. One RunTool call thus spans the whole
        // batch. The --force-ocr option has every page recognised, whatever it already contains.
        for (const Scan& scan : Scans())
            command += "ocrmypdf -q -l eng --jobs " + std::to_string(cores) + " --force-ocr " +
                       nf_test::ShellQuoted(scan.pdf) + " " +
                       nf_test::ShellQuoted((out / fs::path(scan.pdf).filename()).string()) + " & ";
        nf_test::RunTool(command + "wait");
    }
    ReportAccuracy(state, out);
}

// The work happens on other threads here and in child processes below, so the main thread's CPU
// time would show almost none of it; wall-clock time does. The iteration count is fixed at two for
// both.
BENCHMARK(OcrTransformer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(Ocrmypdf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace

BENCHMARK_MAIN();
