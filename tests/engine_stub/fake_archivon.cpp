// A scripted PDF/A engine for the converter's tests: the ten entry points,
// each recording its call, with results the test chooses through the
// FakeArchivon_* exports (found with dlsym on the same loaded library).
// Conversion copies the source's bytes to the target; the log of a run is a
// small report of the files it touched.
#include "engines/archivon/archivon.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// Both groups of exports, the script setters and the engine entries, work on the single State
// behind S(), so a test scripts results first, lets the converter run, then reads the recorded
// calls. Answer() records a call and looks up the status scripted for its entry, while ScriptOf()
// supplies the results that belong to one file. Convert, Validate and Check also go through
// Report(), which drives the attached callbacks, and WriteLog(), which writes to the path last
// given to SetLog. Log path, callbacks and open handles are shared by all converters and outlive
// FakeArchivon_Reset.
#define NF_FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// ScriptFile fills this by position, so the order of the fields matters. The defaults are what a
// file without a script gets.
struct FileScript {
    int32_t status = 0; // per-file status of Convert and Validate
    bool writesTarget = true;
    int32_t claimedCode = 10;
    int32_t checks = 1;
};

struct State {
    // Keyed by the full export name, such as "PdfAConverterClose", not by the short form used in
    // the call log.
    std::map<std::string, int32_t> entryStatus; // results of the entries that return a status
    std::map<std::string, FileScript> files;    // by file name
    int32_t warningsPerFile = 0;
    bool writesLog = true;
    std::vector<std::string> calls;
    // Backs the pointer FakeArchivon_Calls returns, which therefore lasts until that function is
    // called again.
    std::string joined;
    std::set<intptr_t> open;
    // Handles are plain numbers cast to the handle type and are never dereferenced; the first one
    // reads as 256 in the call log.
    intptr_t nextHandle = 0x100;
    std::string log;
    PdfAProgressCallback progress = nullptr;
    PdfAWarningCallback warning = nullptr;
    void* context = nullptr;
};

State& S()
{
    static State state;
    return state;
}

// Each wide character from 128 up becomes one '?', so "é.pdf" is recorded and looked up as
// "?.pdf". A null pointer becomes "(null)", which keeps it distinct from an empty string in the
// call log.
std::string Narrow(const wchar_t* text)
{
    if (text == nullptr) {
        return "(null)";
    }
    std::string out;
    for (; *text != 0; ++text) {
        out += *text < 128 ? static_cast<char>(*text) : '?';
    }
    return out;
}

// Cuts temporary folders off, so "/tmp/x/in.pdf" is scripted and recorded as "in.pdf" wherever the
// test puts it.
std::string FileName(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The reference points into the map or to the static default, so it holds until FakeArchivon_Reset
// clears the scripts.
const FileScript& ScriptOf(const std::string& path)
{
    static const FileScript unscripted;
    const auto found = S().files.find(FileName(path));
    return found == S().files.end() ? unscripted : found->second;
}

// The call is recorded even when a failure is scripted for it. An entry with no scripted status
// answers 0.
int32_t Answer(const std::string& entry, const std::string& call)
{
    S().calls.push_back(call);
    const auto found = S().entryStatus.find(entry);
    return found == S().entryStatus.end() ? 0 : found->second;
}

// A handle that is not in the open set is marked, so use after Close shows in the log: 256 becomes
// "closed:256".
std::string Handle(PdfAConverterHandle handle)
{
    const intptr_t value = reinterpret_cast<intptr_t>(handle);
    return S().open.count(value) != 0 ? std::to_string(value) : "closed:" + std::to_string(value);
}

const char* LevelText(int32_t code)
{
    static const char* const levels[] = {"PDF/A-1B", "PDF/A-1A", "PDF/A-2B", "PDF/A-2A",
                                         "PDF/A-2U", "PDF/A-3B", "PDF/A-3A", "PDF/A-3U"};
    return code >= 0 && code < 8 ? levels[code] : "PDF/A-?";
}

// Each run replaces the previous log. Nothing is written before SetLog has given a path or while
// log writing is switched off.
void WriteLog(int32_t code, const std::vector<std::string>& files)
{
    if (!S().writesLog || S().log.empty()) {
        return;
    }
    std::ofstream out(S().log, std::ios::binary | std::ios::trunc);
    out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<compliance target=\"" << LevelText(code) << "\">\n"
        << "  <tool name=\"FakeArchivon\"/>\n";
    for (const std::string& file : files) {
        out << "  <results file=\"" << file << "\"><issues/></results>\n";
    }
    out << "</compliance>\n";
}

// One file's progress and warnings; false when the converter asked to stop.
bool Report(int32_t index, int32_t count)
{
    // The callback is tested on every round because a warning handler may detach the callbacks
    // while it runs.
    for (int32_t i = 0; i < S().warningsPerFile && S().warning != nullptr; ++i) {
        S().warning(L"fake.warning", S().context);
    }
    // Progress counts from 1: the first of three files reports 1 of 3, after its warnings. Without
    // a progress callback the run goes on.
    return S().progress == nullptr || S().progress(index + 1, count, 0, L"fake", S().context) != 0;
}

bool CopyBytes(const std::string& source, const std::string& target)
{
    std::ifstream in(source, std::ios::binary);
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    if (!out) {
        return false;
    }
    if (in) {
        out << in.rdbuf();
    } else {
        // A source that cannot be opened still yields a target, with placeholder content, so paths
        // that name no real file can be converted.
        out << "%PDF-1.7\n%fake\n";
    }
    return true;
}

} // namespace

// ------------------------------------------------------------ the script

// Forgets the script and the calls; the engine objects stay.
NF_FAKE_EXPORT void FakeArchivon_Reset()
{
    State& s = S();
    s.entryStatus.clear();
    s.files.clear();
    s.warningsPerFile = 0;
    s.writesLog = true;
    s.calls.clear();
}

NF_FAKE_EXPORT void FakeArchivon_ClearCalls()
{
    S().calls.clear();
}

// Numbering restarts too, so the next Create gives 256 again and handle numbers in expected calls
// stay predictable.
NF_FAKE_EXPORT void FakeArchivon_ForgetHandles()
{
    S().open.clear();
    S().nextHandle = 0x100;
}

NF_FAKE_EXPORT void FakeArchivon_SetEntryStatus(const char* entry, int32_t status)
{
    S().entryStatus[entry] = status;
}

NF_FAKE_EXPORT void FakeArchivon_ScriptFile(const char* fileName, int32_t status, int32_t writesTarget,
                                            int32_t claimedCode, int32_t checks)
{
    S().files[fileName] = FileScript{status, writesTarget != 0, claimedCode, checks};
}

NF_FAKE_EXPORT void FakeArchivon_SetWarningsPerFile(int32_t count)
{
    S().warningsPerFile = count;
}

NF_FAKE_EXPORT void FakeArchivon_SetWritesLog(int32_t on)
{
    S().writesLog = on != 0;
}

// The calls received since the last reset, one a line.
NF_FAKE_EXPORT const char* FakeArchivon_Calls()
{
    std::ostringstream joined;
    for (const std::string& call : S().calls) {
        joined << call << '\n';
    }
    S().joined = joined.str();
    return S().joined.c_str();
}

NF_FAKE_EXPORT int32_t FakeArchivon_OpenHandles()
{
    return static_cast<int32_t>(S().open.size());
}

// ------------------------------------------------------- the entry points

NF_FAKE_EXPORT int32_t PdfAConverterCreate(PdfAConverterHandle* handle)
{
    // A scripted failure leaves *handle untouched and uses up no number.
    const int32_t status = Answer("PdfAConverterCreate", "Create");
    if (status == 0) {
        const intptr_t value = S().nextHandle++;
        S().open.insert(value);
        *handle = reinterpret_cast<PdfAConverterHandle>(value);
    }
    return status;
}

NF_FAKE_EXPORT int32_t PdfAConverterSetLog(PdfAConverterHandle handle, const wchar_t* log, bool showWarnings,
                                           const wchar_t* language)
{
    // The path is kept whatever status is scripted, and it is left out of the recorded call.
    S().log = Narrow(log);
    return Answer("PdfAConverterSetLog",
                  "SetLog(" + Handle(handle) + ", " + std::to_string(showWarnings) + ", " + Narrow(language) + ")");
}

NF_FAKE_EXPORT int32_t PdfAConverterAttachProgressCallback(PdfAConverterHandle handle, PdfAProgressCallback progress,
                                                           PdfAWarningCallback warning, void* context)
{
    S().progress = progress;
    S().warning = warning;
    S().context = context;
    return Answer("PdfAConverterAttachProgressCallback", "Attach(" + Handle(handle) + ")");
}

NF_FAKE_EXPORT int32_t PdfAConverterDetachProgressCallback(PdfAConverterHandle handle)
{
    S().progress = nullptr;
    S().warning = nullptr;
    S().context = nullptr;
    return Answer("PdfAConverterDetachProgressCallback", "Detach(" + Handle(handle) + ")");
}

NF_FAKE_EXPORT int32_t PdfAConverterConvert(PdfAConverterHandle handle, int32_t code, int32_t count,
                                            const wchar_t* const* sources, const wchar_t* const* targets,
                                            int32_t* statuses)
{
    std::string call = "Convert(" + Handle(handle) + ", " + std::to_string(code) + ", " + std::to_string(count);
    std::vector<std::string> done;
    for (int32_t i = 0; i < count; ++i) {
        call += ", " + FileName(Narrow(sources[i])) + " -> " + Narrow(targets[i]);
    }
    // Recorded before any callback runs. A scripted status changes only the return value; the
    // files are still processed.
    const int32_t answer = Answer("PdfAConverterConvert", call + ")");
    for (int32_t i = 0; i < count; ++i) {
        if (!Report(i, count)) {
            // A stop leaves this file and the later ones without target or status, and the log
            // lists only those finished before it.
            break;
        }
        const std::string source = Narrow(sources[i]);
        const FileScript& script = ScriptOf(source);
        if (script.writesTarget) {
            CopyBytes(source, Narrow(targets[i]));
        }
        statuses[i] = script.status;
        done.push_back(source);
    }
    WriteLog(code, done);
    return answer;
}

NF_FAKE_EXPORT int32_t PdfAConverterValidate(PdfAConverterHandle handle, int32_t code, int32_t count,
                                             const wchar_t* const* paths, int32_t* statuses)
{
    const std::string path = count > 0 ? Narrow(paths[0]) : std::string();
    const int32_t answer = Answer("PdfAConverterValidate", "Validate(" + Handle(handle) + ", " + std::to_string(code) +
                                                               ", " + FileName(path) + ")");
    // Only a single-file call does any work; with another count, or after a stop, the statuses
    // stay as the caller set them.
    if (count == 1 && Report(0, 1)) {
        statuses[0] = ScriptOf(path).status;
        WriteLog(code, {path});
    }
    return answer;
}

NF_FAKE_EXPORT int32_t PdfAConverterCheck(PdfAConverterHandle handle, int32_t code, const wchar_t* path)
{
    const std::string file = Narrow(path);
    // Check and Mode bypass Answer(), so a status set for their entry has no effect; their result
    // comes from the file's script.
    S().calls.push_back("Check(" + Handle(handle) + ", " + std::to_string(code) + ", " + FileName(file) + ")");
    Report(0, 1);
    WriteLog(code, {file});
    return ScriptOf(file).checks;
}

NF_FAKE_EXPORT int32_t GetPdfAModeFromMetadata(const wchar_t* path)
{
    const std::string file = Narrow(path);
    S().calls.push_back("Mode(" + FileName(file) + ")");
    return ScriptOf(file).claimedCode;
}

NF_FAKE_EXPORT int32_t PdfAConverterSetTextWatermark(PdfAConverterHandle handle, const wchar_t* text,
                                                     const wchar_t* url, bool serif, float angle, bool fill,
                                                     int32_t color, bool stroke, float lineWeight, bool background,
                                                     int32_t one, int32_t another)
{
    char numbers[160];
    // %g drops trailing zeros, so an angle of 45.0 is recorded as "45" and a line weight of 0.5 as
    // "0.5"; flags appear as 1 or 0.
    std::snprintf(numbers, sizeof numbers, "%d, %g, %d, %d, %d, %g, %d, %d, %d", serif ? 1 : 0, angle, fill ? 1 : 0,
                  color, stroke ? 1 : 0, lineWeight, background ? 1 : 0, one, another);
    return Answer("PdfAConverterSetTextWatermark",
                  "Watermark(" + Handle(handle) + ", " + Narrow(text) + ", " + Narrow(url) + ", " + numbers + ")");
}

NF_FAKE_EXPORT int32_t PdfAConverterClose(PdfAConverterHandle handle)
{
    // The text is built before the erase, so a first Close shows the plain number and a second one
    // "closed:". The handle is released even when a failure is scripted.
    const std::string call = "Close(" + Handle(handle) + ")";
    S().open.erase(reinterpret_cast<intptr_t>(handle));
    return Answer("PdfAConverterClose", call);
}
