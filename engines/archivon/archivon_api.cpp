// The engine's entry points: sessions behind opaque handles, the runs over
// files, and the report of each run.
#include "engines/archivon/archivon.h"

#include "engines/archivon/archivon_convert.h"
#include "engines/archivon/archivon_levels.h"
#include "engines/archivon/archivon_report.h"
#include "engines/archivon/archivon_text.h"
#include "engines/archivon/archivon_validate.h"

#include <mutex>
#include <optional>
#include <set>
#include <string>

// C linkage keeps each entry point's name unmangled, so that a front end can find it by that plain
// name, and default visibility exports it even from a library built with its symbols hidden.
#define ARCHIVON_EXPORT extern "C" __attribute__((visibility("default")))

// The definitions below must match the contract's declarations.
#define ARCHIVON_DECLARE(name, result, params) ARCHIVON_EXPORT result name params;
// One prototype per entry point comes out of this list. Functions of C linkage cannot be
// overloaded, so a definition below whose parameters or result differ from its prototype stops the
// build instead of exporting another signature.
NF_ARCHIVON_ENTRY_POINTS(ARCHIVON_DECLARE)
#undef ARCHIVON_DECLARE

namespace archivon {

namespace {

// What one handle carries from call to call. Create allocates it and Close deletes it; in between,
// the caller holds its address as an opaque pointer.
struct Session {
    RunLog log;
    PdfAProgressCallback progress = nullptr;
    PdfAWarningCallback warning = nullptr;
    void* context = nullptr;
    // Empty means no watermark: a conversion then hands ConvertFile a null pointer.
    std::optional<Watermark> watermark;
};

// Handles are checked against the live sessions, so that a stale or foreign
// handle is refused instead of being read.
std::mutex g_sessionsLock;
// Create inserts, Close erases and Find looks up, each while holding g_sessionsLock. Any new use
// of the set must take the lock too.
std::set<Session*> g_sessions;

// Only the pointer's value is compared with the set, so an unknown handle, null included, is never
// dereferenced; the answer for it is null.
Session* Find(PdfAConverterHandle handle)
{
    std::lock_guard<std::mutex> guard(g_sessionsLock);
    auto* session = static_cast<Session*>(handle);
    return g_sessions.count(session) != 0 ? session : nullptr;
}

// Runs the body, and answers `failure` for anything it raises: nothing
// crosses the boundary.
template <class Body>
int32_t Guarded(int32_t failure, Body&& body)
{
    try {
        return body();
    } catch (...) {
        return failure;
    }
}

// Runs the body on the handle's session; a handle that is no live session
// is refused.
template <class Body>
int32_t OnSession(PdfAConverterHandle handle, Body&& body)
{
    // The lookup runs inside Guarded as well, so a raised error there also becomes kFail. The
    // caller sees kUnavailableAction for an unknown handle, kFail for anything raised, and
    // otherwise the body's own result.
    return Guarded(kFail, [&] {
        Session* session = Find(handle);
        return session == nullptr ? kUnavailableAction : body(*session);
    });
}

// False when the front end asks to stop.
bool Progress(Session& session, int32_t done, int32_t total, const std::string& text)
{
    // Having no callback counts as leave to go on, so a run without a front end is never stopped.
    if (session.progress == nullptr) {
        return true;
    }
    // The callback gets a pointer into this local string, which is valid only until the callback
    // returns.
    const std::wstring wide = FromUtf8(text);
    return session.progress(done, total, 0, wide.c_str(), session.context) != 0;
}

// Only findings of Warning severity go to the callback, each as its clause, a space and its
// message. Both conditions must hold: a callback is attached, and the log was started with
// warnings shown.
void ReportWarnings(Session& session, const Findings& findings)
{
    if (session.warning == nullptr || !session.log.ShowWarnings()) {
        return;
    }
    for (const Finding& finding : findings.List()) {
        if (finding.severity == Severity::Warning) {
            const std::wstring key = FromUtf8(finding.clause + " " + finding.message);
            session.warning(key.c_str(), session.context);
        }
    }
}

// Calls `perFile` (index, UTF-8 path) for each path in turn while the
// front end lets the run go on; kFail when it stopped the run.
template <class PerFile>
int32_t RunBatch(Session& session, int32_t count, const wchar_t* const* paths, const char* verb, PerFile&& perFile)
{
    // Progress is asked before each file, with the number already done. For two files the calls
    // are (0, 2), (1, 2) and at the end (2, 2). A stop at the second call returns kFail, and
    // perFile never runs for index 1.
    for (int32_t i = 0; i < count; ++i) {
        const std::string path = ToUtf8(paths[i]);
        if (!Progress(session, i, count, verb + path)) {
            return kFail;
        }
        perFile(i, path);
    }
    // The answer is ignored, since no work is left to stop. An empty batch makes only this call,
    // with 0 of 0.
    Progress(session, count, count, "Done");
    return kSuccess;
}

// The level of a run: the code's, or for kCodeDetect the file's claim.
std::optional<Level> RunLevel(int32_t code, const std::string& path)
{
    return LevelOfCode(code == kCodeDetect ? ClaimedLevelCode(path) : code);
}

// Validates one file and records it; the file's status.
int32_t ValidateOne(Session& session, const char* operation, int32_t code, const std::string& path)
{
    const std::optional<Level> level = RunLevel(code, path);
    // Findings needs a level even when the file claims none. The fallback only lets the missing
    // claim be recorded, as ValidateFile is not run in that case.
    Findings findings(level.value_or(Level{2, 'B'}));
    FileCheck check;
    if (!level) {
        findings.Add(Rule::PdfaIdMissing, "the file claims no level to validate against");
        check.status = kFileFails;
    } else {
        check = ValidateFile(path, findings);
    }
    session.log.Add(operation, path, check.status, check.pages, findings);
    ReportWarnings(session, findings);
    return check.status;
}

// For the entry points that validate. Converting calls LevelOfCode directly instead, because a
// target level has to be named and cannot be detected.
bool ValidCode(int32_t code)
{
    return code == kCodeDetect || LevelOfCode(code).has_value();
}

} // namespace

} // namespace archivon

using namespace archivon;

ARCHIVON_EXPORT int32_t PdfAConverterCreate(PdfAConverterHandle* handle)
{
    if (handle == nullptr) {
        return kUnavailableAction;
    }
    return Guarded(kFail, [handle] {
        auto* session = new Session();
        std::lock_guard<std::mutex> guard(g_sessionsLock);
        // The caller's handle is written only after the session is registered, so when something
        // is raised before that, *handle keeps its old value.
        g_sessions.insert(session);
        *handle = session;
        return kSuccess;
    });
}

ARCHIVON_EXPORT int32_t PdfAConverterClose(PdfAConverterHandle handle)
{
    return Guarded(kFail, [handle] {
        std::lock_guard<std::mutex> guard(g_sessionsLock);
        auto* session = static_cast<Session*>(handle);
        // Erasing under the lock decides who may delete: when the same handle is closed twice in a
        // row, the second call finds nothing to erase and is refused before the delete.
        if (g_sessions.erase(session) == 0) {
            return kUnavailableAction;
        }
        delete session;
        return kSuccess;
    });
}

ARCHIVON_EXPORT int32_t PdfAConverterSetLog(PdfAConverterHandle handle, const wchar_t* logPath, bool showWarnings,
                                            const wchar_t* language)
{
    return OnSession(handle, [&](Session& session) {
        session.log.Start(ToUtf8(logPath), showWarnings, ToUtf8(language));
        return kSuccess;
    });
}

ARCHIVON_EXPORT int32_t PdfAConverterAttachProgressCallback(PdfAConverterHandle handle, PdfAProgressCallback progress,
                                                            PdfAWarningCallback warning, void* context)
{
    return OnSession(handle, [&](Session& session) {
        // Either callback may be null, as both are tested before use. The context is stored as
        // given and passed back untouched, so it must stay usable for as long as runs can call
        // back.
        session.progress = progress;
        session.warning = warning;
        session.context = context;
        return kSuccess;
    });
}

ARCHIVON_EXPORT int32_t PdfAConverterDetachProgressCallback(PdfAConverterHandle handle)
{
    return OnSession(handle, [&](Session& session) {
        session.progress = nullptr;
        session.warning = nullptr;
        session.context = nullptr;
        return kSuccess;
    });
}

ARCHIVON_EXPORT int32_t PdfAConverterConvert(PdfAConverterHandle handle, int32_t code, int32_t count,
                                             const wchar_t* const* sources, const wchar_t* const* targets,
                                             int32_t* statuses)
{
    // Null arrays are accepted for an empty batch only. This test has to come before the loop that
    // writes the statuses.
    if (count < 0 || (count > 0 && (sources == nullptr || targets == nullptr || statuses == nullptr))) {
        return kUnavailableAction;
    }
    // Until a file is done it is not converted, whatever happens to the run.
    for (int32_t i = 0; i < count; ++i) {
        statuses[i] = kFileNotProcessed;
    }
    const std::optional<Level> level = LevelOfCode(code);
    if (!level) {
        return kUnavailableAction;
    }
    return OnSession(handle, [&](Session& session) {
        return RunBatch(session, count, sources, "Converting ", [&](int32_t i, const std::string& source) {
            Findings findings(*level);
            FileCheck check;
            // The catch is per file, so a file that raises a standard exception is recorded as bad
            // data and the batch goes on to the next one. Anything else that is raised leaves the
            // batch and ends in Guarded as kFail.
            try {
                check = ConvertFile(source, ToUtf8(targets[i]), session.watermark ? &*session.watermark : nullptr,
                                    findings);
            } catch (const std::exception& e) {
                findings.Add(Rule::Unreadable, e.what());
                check.status = kFileBadData;
            }
            statuses[i] = check.status;
            session.log.Add("convert", source, check.status, check.pages, findings);
            ReportWarnings(session, findings);
        });
    });
}

ARCHIVON_EXPORT int32_t PdfAConverterValidate(PdfAConverterHandle handle, int32_t code, int32_t count,
                                              const wchar_t* const* paths, int32_t* statuses)
{
    if (count < 0 || (count > 0 && (paths == nullptr || statuses == nullptr))) {
        return kUnavailableAction;
    }
    for (int32_t i = 0; i < count; ++i) {
        statuses[i] = kFileNotProcessed;
    }
    if (!ValidCode(code)) {
        return kUnavailableAction;
    }
    return OnSession(handle, [&](Session& session) {
        return RunBatch(session, count, paths, "Validating ", [&](int32_t i, const std::string& path) {
            // Each status lands at the index of its path, so after a stopped run the entries from
            // the stopping point on still read kFileNotProcessed.
            statuses[i] = ValidateOne(session, "validate", code, path);
        });
    });
}

ARCHIVON_EXPORT int32_t PdfAConverterCheck(PdfAConverterHandle handle, int32_t code, const wchar_t* path)
{
    if (path == nullptr || !ValidCode(code)) {
        return 0;
    }
    bool conforms = false;
    // A batch of one. The answer is 1 only if the run finished and the file conforms; a refused
    // handle, a raised error and a stop from the progress callback all give 0.
    const int32_t status = OnSession(handle, [&](Session& session) {
        return RunBatch(session, 1, &path, "Verifying ", [&](int32_t, const std::string& file) {
            conforms = ValidateOne(session, "verify", code, file) == kFileConforms;
        });
    });
    return status == kSuccess && conforms ? 1 : 0;
}

ARCHIVON_EXPORT int32_t GetPdfAModeFromMetadata(const wchar_t* path)
{
    if (path == nullptr) {
        return kCodeNone;
    }
    return Guarded(kCodeNone, [path] { return ClaimedLevelCode(ToUtf8(path)); });
}

ARCHIVON_EXPORT int32_t PdfAConverterSetTextWatermark(PdfAConverterHandle handle, const wchar_t* text,
                                                      const wchar_t* url, bool serif, float angle, bool fill,
                                                      int32_t colour, bool stroke, float lineWeight, bool background,
                                                      int32_t, int32_t)
{
    return OnSession(handle, [&](Session& session) {
        const std::string words = ToUtf8(text);
        // Empty text, or text neither filled nor stroked, would paint nothing, so such a call
        // removes the watermark set before.
        if (words.empty() || (!fill && !stroke)) {
            session.watermark.reset();
            return kSuccess;
        }
        Watermark watermark;
        watermark.text = words;
        watermark.url = ToUtf8(url);
        watermark.serif = serif;
        watermark.angle = angle;
        watermark.fill = fill;
        watermark.colour = colour;
        watermark.stroke = stroke;
        watermark.lineWeight = lineWeight;
        watermark.background = background;
        // The session keeps its own copy, with the text and link already converted to UTF-8. It
        // applies to each later conversion of this session until the next call replaces or clears
        // it.
        session.watermark = watermark;
        return kSuccess;
    });
}
