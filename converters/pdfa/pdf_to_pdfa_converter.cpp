/*
 * Drives the PDF/A engine through one engine object per converter, made in the constructor and
 * replaced or closed later. Convert, Validate and Verify meet in RunEngine, which sets a log file,
 * attaches the callbacks, lets PdfAFileRun process the sources, collects their results and turns
 * the log into a report. Convert first sends the text watermark, so it may renew the engine object
 * before the run. A counter of library releases is shared by the converters here and tells whether
 * a handle still belongs to the loaded library.
 */
#include "converters/pdfa/pdf_to_pdfa_converter.h"

#include "converters/pdfa/pdfa_file_run.h"
#include "converters/pdfa_engine.h"
#include "converters/results/watermarks.h"
#include "converters/settings_access.h"
#include "engines/npal/npal.h"
#include "foundation/engine_failure.h"
#include "foundation/exceptions.h"
#include "foundation/path_helpers.h"
#include "foundation/terminate_hooks.h"
#include "foundation/tracer.h"
#include "pdf/reports/pdfa_report.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>
#include <utility>

namespace NorvaFramework::Converters {

namespace {

// Counts the releases of the engine library. An engine object belongs to
// the library that made it: once Platform::Terminate released that library,
// the object is gone with it, and its handle must never reach the library
// loaded after it.
std::atomic<uint64_t> g_engineGeneration{1};
// The comma expression registers the hook during static initialisation; the variable exists just
// to make that happen.
[[maybe_unused]] const bool g_generationCounted =
    (RegisterTerminateHook([] { g_engineGeneration.fetch_add(1); }), true);

// The engine's callbacks carry signed numbers; the converter's adapters
// take them as the conversion engine gives them.
int32_t OnPdfAProgress(int32_t progress, int32_t maximum, int32_t status, const wchar_t* text, void* converter)
{
    // The casts keep the bits, so a negative number arrives as a large one: -1 becomes 4294967295.
    return Converter::OnEngineProgress(static_cast<uint32_t>(progress), static_cast<uint32_t>(maximum),
                                       static_cast<uint32_t>(status), text, converter);
}

int32_t OnPdfAWarning(const wchar_t* key, void* converter)
{
    return Converter::OnEngineWarning(key, converter);
}

// A log path held open by another (a viewer showing the last report) is
// often free again a moment later.
constexpr int kLogCopyAttempts = 3;
// Three attempts with two pauses between them: a copy that keeps failing holds the caller up for
// at least 200 ms.
constexpr std::chrono::milliseconds kLogCopyPause{100};

void CopyLog(const std::wstring& log, const std::wstring& destination)
{
    for (int attempt = 1;; ++attempt) {
        if (npal_File_Copy(log.c_str(), destination.c_str(), true) != 0) {
            return;
        }
        // Tested before the pause, so the last failure is reported without another wait.
        if (attempt == kLogCopyAttempts) {
            break;
        }
        std::this_thread::sleep_for(kLogCopyPause);
    }
    // Reads the error of the last attempt, so nothing that could change it may come between the
    // loop and this line. A locked file gets its own status; other causes become IOError.
    const EngineStatus status =
        npal_File_GetLastError() == EWOULDBLOCK ? EngineStatusCode::IOFileLocked : EngineStatusCode::IOError;
    CheckEngineStatus(status, "npal_File_Copy(%1%, %2%, 1) == %3%", log, destination);
}

// The callbacks stay attached for exactly one run: detached (and the
// detach checked) when the run's files are done, and detached quietly when
// the run ends in an exception.
class AttachedCallbacks {
public:
    // The callbacks' context is the Converter the adapters take it for.
    AttachedCallbacks(Converter& converter, PdfAEngineTable& engine, void* handle) : m_engine(engine), m_handle(handle)
    {
        // Taken from a Converter reference: void* loses the type, and a pointer to a derived class
        // need not hold the same address.
        void* context = &converter;
        const EngineStatus status =
            m_engine.PdfAConverterAttachProgressCallback(handle, &OnPdfAProgress, &OnPdfAWarning, context);
        CheckEngineStatus(status, "PdfAConverterAttachProgressCallback(%1%, %2%, %3%, %4%) == %5%", handle,
                          &OnPdfAProgress, &OnPdfAWarning, context);
        // If the check above throws, the constructor has not finished, the destructor does not
        // run, and nothing is detached.
        m_attached = true;
    }
    ~AttachedCallbacks()
    {
        if (m_attached) {
            // The destructor may run while another exception is under way, and a second one
            // leaving it would end the process.
            try {
                m_engine.PdfAConverterDetachProgressCallback(m_handle);
            } catch (...) {
            }
        }
    }
    // A copy would detach the same handle a second time.
    AttachedCallbacks(const AttachedCallbacks&) = delete;
    AttachedCallbacks& operator=(const AttachedCallbacks&) = delete;

    void Detach()
    {
        // Cleared before the call, so if the check throws, the destructor does not try to detach
        // again.
        m_attached = false;
        CheckEngineStatus(m_engine.PdfAConverterDetachProgressCallback(m_handle),
                          "PdfAConverterDetachProgressCallback(%1%) == %2%", m_handle);
    }

private:
    PdfAEngineTable& m_engine;
    void* m_handle;
    bool m_attached = false;
};

} // namespace

PdfToPdfAConverter::PdfToPdfAConverter()
{
    SetObjectType(ConverterType::PdfToPdfA);
    CreateEngineObject();
}

PdfToPdfAConverter::~PdfToPdfAConverter()
{
    m_report.reset();
    m_textWatermark.reset();
    // A destructor must not throw, so the close status is traced here, where Close would raise it.
    try {
        const EngineStatus status = CloseEngineObject();
        TraceEngineStatus(status, L"PdfAConverterClose(%1%) == %2%", m_closedHandle);
    } catch (...) {
    }
}

void PdfToPdfAConverter::CreateEngineObject()
{
    RequirePdfAEngine();
    // Notes which load of the library the new handle comes from; EngineObjectAlive compares it
    // later.
    m_engineGeneration = g_engineGeneration.load();
    void* handle = nullptr;
    const EngineStatus status = PdfAEngine().PdfAConverterCreate(&handle);
    CheckEngineStatus(status, "PdfAConverterCreate(%1%) == %2%", handle);
    // Stored only after the check, so a failed create does not leave its handle in the object.
    m_engineHandle = handle;
}

EngineStatus PdfToPdfAConverter::CloseEngineObject()
{
    // The member is emptied before the engine is called, so a second close finds null and counts
    // as success. The old handle is kept in m_closedHandle for the callers' messages.
    m_closedHandle = std::exchange(m_engineHandle, nullptr);
    // A handle whose library has been released is dropped without a call, as its object went with
    // that library.
    if (m_closedHandle == nullptr || !EngineObjectAlive()) {
        return EngineStatusCode::Success;
    }
    return PdfAEngine().PdfAConverterClose(m_closedHandle);
}

void PdfToPdfAConverter::RenewEngineObject()
{
    const EngineStatus status = CloseEngineObject();
    // If closing fails this throws, and no new object is made.
    CheckEngineStatus(status, "PdfAConverterClose(%1%) == %2%", m_closedHandle);
    CreateEngineObject();
}

bool PdfToPdfAConverter::EngineObjectAlive() const
{
    // An object made at generation 1 is alive while the counter reads 1; after one release it
    // reads 2 and the handle is dead for good.
    return m_engineGeneration == g_engineGeneration.load();
}

PdfAEngineTable& PdfToPdfAConverter::CheckedEngine(const char* entry) const
{
    // The engine calls that use the handle for a run get their table here, so a handle from a
    // released library raises an error that names the entry point instead of reaching the library
    // loaded now.
    if (!EngineObjectAlive()) {
        RaiseEngineEntryPointNotFound(entry);
    }
    return PdfAEngine();
}

void PdfToPdfAConverter::Close()
{
    const EngineStatus status = CloseEngineObject();
    CheckEngineStatus(status, "PdfAConverterClose(%1%) == %2%", m_closedHandle);
}

std::wstring PdfToPdfAConverter::GetSourceFileExtension()
{
    return L"pdf";
}

std::wstring PdfToPdfAConverter::GetOutputFileExtension()
{
    return L"pdf";
}

uint32_t PdfToPdfAConverter::CalcMemorySize()
{
    uint32_t size = Converter::CalcMemorySize() + static_cast<uint32_t>(sizeof(*this) - sizeof(Converter));
    if (m_textWatermark) {
        size += m_textWatermark->GetMemorySize();
    }
    if (m_report) {
        size += m_report->GetMemorySize();
    }
    return size;
}

void PdfToPdfAConverter::SetOcrLanguage(const std::wstring& language)
{
    if (language != m_ocrLanguage) {
        m_ocrLanguage = language;
    }
}

void PdfToPdfAConverter::SetReportLanguage(const std::wstring& language)
{
    if (language != m_reportLanguage) {
        m_reportLanguage = language;
    }
}

void PdfToPdfAConverter::SetExportLogPath(const std::wstring& path)
{
    // Normalised before the comparison, so a path that differs just in its separators counts as
    // unchanged.
    std::wstring normalized = NormalizePathSeparators(path);
    if (normalized != m_logPath) {
        m_logPath = std::move(normalized);
    }
}

void PdfToPdfAConverter::SetTextWatermark(std::shared_ptr<Plumbing::TextWatermark> watermark)
{
    if (watermark != m_textWatermark) {
        m_textWatermark = std::move(watermark);
        RefreshMemorySize();
    }
}

int32_t PdfToPdfAConverter::ValidatorModeToInt(int32_t mode)
{
    // Detect has a code of its own; the other modes use their distance from PdfA1B, so PdfA1B
    // gives 0 and the mode after it 1.
    if (mode == ValidationMode::Detect) {
        return 9;
    }
    if (mode >= ValidationMode::PdfA1B && mode <= ValidationMode::PdfA3U) {
        return mode - ValidationMode::PdfA1B;
    }
    throw invalid_operation("ValidationModePdfInvalid");
}

int32_t PdfToPdfAConverter::IntToValidatorMode(int32_t code)
{
    // The reverse of the distance rule: code 2 gives PdfA1B + 2. A code other than 0 to 7 or 10
    // throws.
    if (code >= 0 && code <= 7) {
        return code + ValidationMode::PdfA1B;
    }
    if (code == 10) {
        return ValidationMode::None;
    }
    throw invalid_operation("ValidationModePdfInvalid");
}

PdfAOcrSettings PdfToPdfAConverter::OcrSettings() const
{
    // The values are matched by position, so their order has to follow the members of
    // PdfAOcrSettings; swapped flags or numbers would still compile.
    return {m_ocrType, m_ocrLanguage, m_ocrAutoRotate, m_ocrAlways, m_ocrEngine, m_ocrImageCompression};
}

// Returns whether a watermark was sent to the engine. False means there was nothing to draw, not a
// failure, since failures throw.
bool PdfToPdfAConverter::ApplyTextWatermark()
{
    const Plumbing::TextWatermark* watermark = m_textWatermark.get();
    if (watermark == nullptr || watermark->GetText().empty() || (!watermark->GetFill() && !watermark->GetStroke())) {
        return false;
    }
    const Interop::Color color = watermark->GetColor();
    // Red goes in the lowest byte: red 0x12, green 0x34 and blue 0x56 give 0x563412.
    const int32_t rgb = color.getRed() | (color.getGreen() << 8) | (color.getBlue() << 16);
    const std::wstring& url = watermark->GetUrl();
    void* handle = m_engineHandle;
    const EngineStatus status =
        CheckedEngine("PdfAConverterSetTextWatermark")
            .PdfAConverterSetTextWatermark(handle, watermark->GetText().c_str(), url.empty() ? nullptr : url.c_str(),
                                           watermark->GetSerifFont(), static_cast<float>(watermark->GetAngle()),
                                           watermark->GetFill(), rgb, watermark->GetStroke(),
                                           watermark->GetLineWeight(), watermark->GetBackground(), 1, 1);
    CheckEngineStatus(status, "PdfAConverterSetTextWatermark(%1%) == %2%", handle);
    return true;
}

void PdfToPdfAConverter::Convert()
{
    TraceScope scope(L"PdfToPdfAConverter::Convert()");
    const bool applied = ApplyTextWatermark();
    // The engine object keeps the watermark of an earlier run. If run one sent a mark and it was
    // then removed, run two would still stamp it, so the object is closed and made anew. This has
    // to come before RunEngine, which reads the handle.
    if (!applied && m_watermarkSent) {
        RenewEngineObject();
    }
    m_watermarkSent = applied;
    RunEngine(PdfARunKind::Convert, m_validationMode);
}

void PdfToPdfAConverter::Validate()
{
    RunEngine(PdfARunKind::Validate, m_validationMode);
}

void PdfToPdfAConverter::Validate(int32_t mode)
{
    RunEngine(PdfARunKind::Validate, mode);
}

void PdfToPdfAConverter::Verify()
{
    RunEngine(PdfARunKind::Verify, ValidationMode::Detect);
}

void PdfToPdfAConverter::RunEngine(PdfARunKind kind, int32_t mode)
{
    ClearCanceled();
    const std::wstring language = NormalizeOcrLanguage(m_reportLanguage);
    // Remembered because dropping the old report changes the memory size, even if this run makes
    // no new one.
    const bool released = m_report != nullptr;
    m_report.reset();

    PdfARunFiles files;
    const std::wstring log = files.Make(L".xml");
    // Only a log the engine wrote is a report: the placeholder goes.
    npal_File_Delete(log.c_str());
    void* handle = m_engineHandle;
    CheckEngineStatus(
        CheckedEngine("PdfAConverterSetLog").PdfAConverterSetLog(handle, log.c_str(), m_showWarnings, language.c_str()),
        "PdfAConverterSetLog(%1%) == %2%", handle);
    // Attached once the log is set, and released by its destructor if anything below throws.
    AttachedCallbacks callbacks(*this, CheckedEngine("PdfAConverterAttachProgressCallback"), handle);

    // Cleared after the engine accepted the log and the callbacks; a failure before this point
    // leaves the previous results in place.
    ClearResults();
    for (Plumbing::IConversionResultSmartPtr& result : PdfAFileRun(*this, files).Process(kind, mode)) {
        AppendResult(std::move(result));
    }
    // Detached before RaiseHandlerFailure, so if that throws, the callbacks are already off and
    // the detach has been checked.
    callbacks.Detach();
    RaiseHandlerFailure();

    // The placeholder was deleted above, so a file at this path now means the engine wrote a log.
    // Verify gets no report even then.
    const bool logWritten = npal_File_Exists(log.c_str()) != 0;
    if (logWritten && kind != PdfARunKind::Verify) {
        m_report = std::make_shared<Pdf::Reports::PdfAReport>(log);
    }
    if (released || m_report) {
        RefreshMemorySize();
    }
    // Asks for a report, so Verify does not copy a log, nor does a run whose engine wrote none. A
    // failed copy throws, but by then the results and the report are in place.
    if (m_report && !m_logPath.empty()) {
        CopyLog(log, m_logPath);
    }
}

} // namespace NorvaFramework::Converters
