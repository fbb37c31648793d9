/*
 * Keeps the OCR engine's instances and language list in step with a library that
 * Platform::Terminate can unload and a later use can load again. Each instance records the
 * generation it was made in and enters a locked set of live instances. Terminate empties that set
 * and then raises the generation, after which older instances no longer call the engine.
 */
#include "foundation/ocr_engine.h"

#include "engines/npal/npal_never_destroyed.h"
#include "foundation/crash_report.h"
#include "foundation/engine_failure.h"
#include "foundation/exceptions.h"

#include <atomic>
#include <mutex>
#include <set>

namespace NorvaFramework {

namespace {

// The instances alive, which Platform::Terminate releases before it unloads
// the engine: the engine frees nothing of its own accord when it goes.
struct LiveInstances {
    std::mutex lock;
    std::set<OcrEngineInstance*> instances;
};
// Never destroyed, so an instance released late in process exit still finds the lock and the set.
LiveInstances& Live()
{
    return norva::pal::NeverDestroyed<LiveInstances>();
}

StringsArray& LanguageCache()
{
    static StringsArray languages;
    return languages;
}

} // namespace

// Stands above the two hook registrations below on purpose: hooks run in reverse order, so both of
// those run before anything registered here.
NF_RUNTIME_ENGINE_RELEASED_AT_TERMINATE(OcrEngine);

namespace {
std::atomic<uint64_t>& Generation()
{
    static std::atomic<uint64_t> generation{0};
    return generation;
}
[[maybe_unused]] const bool g_generationCounted = (RegisterTerminateHook([] { ++Generation(); }), true);
// Hooks run last registered first: the live instances are released while
// their library is still loaded and still counted current.
[[maybe_unused]] const bool g_instancesReleased =
    (RegisterTerminateHook([] { OcrEngineInstance::ReleaseLiveInstances(); }), true);
} // namespace

StringsArray& OcrEngineLanguages()
{
    RequireOcrEngine();
    StringsArray& cache = LanguageCache();
    if (!cache.empty()) {
        return cache;
    }
    OcrEngineTable& t = OcrEngine();
    int32_t count = 0;
    CheckEngineStatus(t.OcrGetLanguagesCount(&count), "OcrGetLanguagesCount(%1%) == %2%", &count);
    StringsArray codes;
    for (int32_t index = 0; index < count; ++index) {
        const wchar_t* code = nullptr;
        int32_t value = 0;
        CheckEngineStatus(t.OcrGetLanguagesCode(index, &code, &value), "OcrGetLanguagesCode(%1%, %2%, %3%) == %4%",
                          index, &code, &value);
        codes.emplace_back(code != nullptr ? code : L"");
    }
    // The cache is filled only after every code was read. A failure part way leaves it empty, and
    // the next call starts again; so does an engine that lists no languages.
    cache = std::move(codes);
    return cache;
}

void OcrEngineInstance::ReleaseLiveInstances()
{
    std::lock_guard<std::mutex> guard(Live().lock);
    for (OcrEngineInstance* instance : Live().instances) {
        if (instance->m_handle != nullptr && instance->IsCurrent() && OcrEngine().OcrEngineRelease.IsBound()) {
            OcrEngine().OcrEngineRelease(instance->m_handle);
        }
        // A null handle tells the destructor, which may run much later, that the engine side is
        // already released.
        instance->m_handle = nullptr;
    }
    Live().instances.clear();
}

uint64_t OcrEngineGeneration()
{
    return Generation().load();
}

OcrEngineInstance::OcrEngineInstance(const std::string& language)
{
    RequireOcrEngine();
    // Read after the engine is loaded, so the count belongs to the library that creates the
    // handle.
    m_generation = OcrEngineGeneration();
    // A processor fault inside the engine leaves its crash report.
    const CSE::Scope crashReport;
    CheckEngineStatus(OcrEngine().OcrEngineCreate(language.c_str(), &m_handle), "OcrEngineCreate(%1%, %2%) == %3%",
                      language, &m_handle);
    // Reached only when creation succeeded. If it throws, the destructor does not run, so an
    // earlier insertion would leave a dangling pointer in the set.
    std::lock_guard<std::mutex> guard(Live().lock);
    Live().instances.insert(this);
}

OcrEngineInstance::~OcrEngineInstance()
{
    // Held over the release as well, so that ReleaseLiveInstances on another thread cannot release
    // the same handle.
    std::lock_guard<std::mutex> guard(Live().lock);
    Live().instances.erase(this);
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

} // namespace NorvaFramework
