/*
 * Plays the conversion engine for the converter tests: a table of functions that note each call in
 * the current recorder and answer from the fields a test has set. Constructing a recorder
 * publishes it through a global and then installs the table; destroying it undoes both in reverse.
 * Create and Close are passed on to the default engine after being noted, while the rest are
 * answered here. The three conversion entries share one routine that plays progress, hands out
 * file statuses and writes the target. The state is global and unlocked, so one recorder may live
 * at a time.
 */
#include "tests/unit/converters/recording_engine.h"

#include <filesystem>
#include <fstream>
#include <memory>

namespace unit {

namespace {

using NorvaFramework::Converters::DefaultConversionEngine;

// Not owned. The table's functions get no pointer to the recorder, so they reach it here, and they
// use it without a null check: the table may be called only while a recorder lives.
RecordingEngine* g_recorder = nullptr;
// Held from Attach to Detach; null means that no progress is reported.
PdfConverterProgressCallback g_progress = nullptr;
PdfConverterWarningCallback g_warning = nullptr;
void* g_userData = nullptr;

// Notes the call first and decides the answer afterwards, so a refused key still appears in the
// record. The refusal needs an exact match with the full key, prefix included; an empty failKey
// refuses nothing.
EngineStatus Record(const char* function, const wchar_t* key, std::wstring value)
{
    g_recorder->calls.push_back({function, key != nullptr ? key : L"", std::move(value)});
    return key != nullptr && !g_recorder->failKey.empty() && g_recorder->failKey == key ? g_recorder->failStatus
                                                                                        : EngineStatusCode::Success;
}

EngineStatus Create(PDFCONVERTERHANDLE* handle)
{
    g_recorder->calls.push_back({"Create", L"", L""});
    return DefaultConversionEngine().Create(handle);
}

EngineStatus Close(PDFCONVERTERHANDLE handle)
{
    g_recorder->calls.push_back({"Close", L"", L""});
    return DefaultConversionEngine().Close(handle);
}

EngineStatus Reset(PDFCONVERTERHANDLE)
{
    return Record("ResetOptions", nullptr, L"");
}

EngineStatus SetBool(PDFCONVERTERHANDLE, const wchar_t* key, bool value)
{
    return Record("SetOptionBool", key, value ? L"true" : L"false");
}

EngineStatus SetInt(PDFCONVERTERHANDLE, const wchar_t* key, int32_t value)
{
    return Record("SetOptionInt", key, std::to_wstring(value));
}

EngineStatus SetString(PDFCONVERTERHANDLE, const wchar_t* key, const wchar_t* value, int32_t loggable)
{
    // Both names start with "SetOption", so OptionWrites lists either kind, while CallsOf tells
    // them apart. The value must not be null, since a wstring is built from it.
    return Record(loggable != 0 ? "SetOptionString" : "SetOptionSecret", key, value);
}

EngineStatus GetBool(PDFCONVERTERHANDLE, const wchar_t* key, bool* value)
{
    *value = false;
    return Record("GetOptionBool", key, L"");
}

EngineStatus ClearAreas(PDFCONVERTERHANDLE)
{
    return Record("ClearSelectionRectangles", nullptr, L"");
}

EngineStatus AddArea(PDFCONVERTERHANDLE, int32_t page, int32_t x, int32_t y, int32_t width, int32_t height)
{
    // Joined in argument order, so page 2 at 100,20 sized 200 by 30 reads "2,100,20,200,30".
    return Record("AddSelectionRectangle", nullptr,
                  std::to_wstring(page) + L"," + std::to_wstring(x) + L"," + std::to_wstring(y) + L"," +
                      std::to_wstring(width) + L"," + std::to_wstring(height));
}

EngineStatus Attach(PDFCONVERTERHANDLE, PdfConverterProgressCallback progress, PdfConverterWarningCallback warning,
                    void* userData)
{
    Record("AttachProgressCallback", nullptr, L"");
    g_progress = progress;
    g_warning = warning;
    g_userData = userData;
    // The callbacks are stored even when this status reports a failure.
    return g_recorder->attachStatus;
}

EngineStatus Detach(PDFCONVERTERHANDLE)
{
    g_progress = nullptr;
    g_warning = nullptr;
    return Record("DetachProgressCallback", nullptr, L"");
}

EngineStatus Convert(const char* function, const wchar_t* const* sources, const wchar_t* const* targets,
                     int32_t* const* statuses)
{
    // Just the first source and target are used. The returned status is ignored, so conversions
    // fail through the fields below and not through failKey.
    Record(function, sources[0], targets[0]);
    const int number = ++g_recorder->conversions;
    // Conversions count from 1: failingConversion 2 fails the second alone, and 0 fails every one.
    // A failed call returns before any progress, file or status, and leaves the queue of file
    // statuses as it was.
    if (g_recorder->convertCallStatus != EngineStatusCode::Success &&
        (g_recorder->failingConversion == 0 || g_recorder->failingConversion == number)) {
        return g_recorder->convertCallStatus;
    }
    // With three events the callback gets 1 of 3, 2 of 3 and 3 of 3. Its answers are kept for the
    // test but do not stop the run. The pointer is tested again each round, so a callback that
    // detaches ends the loop.
    for (int page = 1; page <= g_recorder->progressEvents && g_progress != nullptr; ++page) {
        g_recorder->progressAnswers.push_back(g_progress(page, g_recorder->progressEvents, 0, nullptr, g_userData));
    }
    int32_t status = 0;
    // One status is used up per conversion, and an empty queue means 0. With 0 and 5 queued, the
    // first conversion writes its file, the second does not, and a third writes again.
    if (!g_recorder->fileStatuses.empty()) {
        status = g_recorder->fileStatuses.front();
        g_recorder->fileStatuses.pop_front();
    }
    // For other statuses no target appears, yet the call itself still returns Success: a file's
    // failure is told through its status alone.
    if (status == 0 || status == 20) {
        std::ofstream(std::filesystem::path(targets[0]), std::ios::binary) << "converted";
    }
    *statuses[0] = status;
    return EngineStatusCode::Success;
}

EngineStatus ConvertEx(PDFCONVERTERHANDLE, int32_t, const wchar_t* const* sources, const wchar_t* const* targets,
                       const uint64_t*, int32_t* const* statuses)
{
    return Convert("ConvertEx", sources, targets, statuses);
}

EngineStatus ExtractTables(PDFCONVERTERHANDLE, int32_t, const wchar_t* const* sources, const wchar_t* const* targets,
                           const uint64_t*, int32_t* const* statuses)
{
    return Convert("ExtractTablesEx", sources, targets, statuses);
}

EngineStatus ExtractImages(PDFCONVERTERHANDLE, int32_t, const wchar_t* const* sources, const wchar_t* const* targets,
                           const uint64_t*, int32_t, int32_t, int32_t* const* statuses)
{
    return Convert("ExtractImagesEx", sources, targets, statuses);
}

EngineStatus WordInstalled(PDFCONVERTERHANDLE, int32_t* installed)
{
    *installed = 0;
    return Record("IsWordInstalled", nullptr, L"");
}

} // namespace

// The table is filled by position, so this order must follow its members. Several entries share a
// signature, such as ConvertEx and ExtractTables, and swapping those would still compile.
RecordingEngine::RecordingEngine()
    : m_table{Create,  Close,  Reset,  SetBool,   SetInt,        SetString,     GetBool,      ClearAreas,
              AddArea, Attach, Detach, ConvertEx, ExtractTables, ExtractImages, WordInstalled}
{
    // Set before the table is installed, so that a call through it finds the recorder.
    g_recorder = this;
    m_replacement = std::make_unique<NorvaFramework::Converters::ConversionEngineReplacement>(m_table);
}

RecordingEngine::~RecordingEngine()
{
    // The replacement goes first; clearing the pointer while the table was still installed would
    // let a call reach a null recorder.
    m_replacement.reset();
    g_recorder = nullptr;
}

std::vector<std::wstring> RecordingEngine::OptionWrites() const
{
    std::vector<std::wstring> writes;
    for (const EngineCall& call : calls) {
        // Matches the start of the name, which takes in the bool, int, string and secret setters
        // and leaves out GetOptionBool.
        if (call.function.rfind("SetOption", 0) == 0) {
            writes.push_back(call.key + L"=" + call.value);
        }
    }
    return writes;
}

std::vector<std::wstring> RecordingEngine::ShortOptionWrites() const
{
    const std::wstring prefix = L"converter.options.";
    std::vector<std::wstring> writes = OptionWrites();
    for (std::wstring& write : writes) {
        // Writes without the prefix are passed through unchanged.
        if (write.rfind(prefix, 0) == 0) {
            write.erase(0, prefix.size());
        }
    }
    return writes;
}

std::vector<std::string> RecordingEngine::Functions() const
{
    std::vector<std::string> functions;
    for (const EngineCall& call : calls) {
        functions.push_back(call.function);
    }
    return functions;
}

// Returns copies in call order, which stay valid after the record is cleared; the result is empty
// if the function was not called.
std::vector<EngineCall> RecordingEngine::CallsOf(const std::string& function) const
{
    std::vector<EngineCall> found;
    for (const EngineCall& call : calls) {
        if (call.function == function) {
            found.push_back(call);
        }
    }
    return found;
}

} // namespace unit
