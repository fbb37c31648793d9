/*
 * Ties a native engine handle to the library load that made it. A process-wide counter goes up
 * when the platform terminates, and an instance notes its value at construction. Table(),
 * ReleaseResults() and the destructor ask IsCurrent() first, so a handle from a released library
 * does not reach the next one.
 */
#include "imaging/ocr_engine.h"

#include "foundation/crash_report.h"
#include "foundation/engine_failure.h"
#include "foundation/exceptions.h"

#include <atomic>

namespace NorvaFramework::Imaging {

NF_RUNTIME_ENGINE_RELEASED_AT_TERMINATE(OcrEngine);

namespace {
std::atomic<uint64_t>& Generation()
{
    // Local to the function, so the counter is initialised on first use, whichever static
    // initialiser asks first.
    static std::atomic<uint64_t> generation{0};
    return generation;
}
// The comma expression registers the hook during static initialisation and leaves true as the
// value.
[[maybe_unused]] const bool g_generationCounted = (RegisterTerminateHook([] { ++Generation(); }), true);
} // namespace

uint64_t OcrEngineGeneration() { return Generation().load(); }

OcrEngineInstance::OcrEngineInstance(const std::string& language)
{
    RequireOcrEngine();
    // Read once the engine is required and before the handle exists, so the number belongs to the
    // library that makes the handle.
    m_generation = OcrEngineGeneration();
    // A processor fault inside the engine leaves its crash report.
    const CSE::Scope crashReport;
    CheckEngineStatus(OcrEngine().OcrEngineCreate(language.c_str(), &m_handle), "OcrEngineCreate(%1%, %2%) == %3%",
                      language, &m_handle);
}

OcrEngineInstance::~OcrEngineInstance()
{
    // Neither a stale handle nor an unbound entry is called; the handle is then simply dropped.
    if (m_handle != nullptr && IsCurrent() && OcrEngine().OcrEngineRelease.IsBound()) {
        OcrEngine().OcrEngineRelease(m_handle);
    }
}

OcrEngineTable& OcrEngineInstance::Table(const char* entry) const
{
    if (!IsCurrent()) {
        RaiseEngineEntryPointNotFound(entry);
    }
    return OcrEngine();
}

void OcrEngineInstance::ReleaseResults(OcrResultsHandle results) const noexcept
{
    // The results of a released library went with it.
    if (results != nullptr && IsCurrent() && OcrEngine().OcrResultsRelease.IsBound()) {
        OcrEngine().OcrResultsRelease(m_handle, results);
    }
}

} // namespace NorvaFramework::Imaging
