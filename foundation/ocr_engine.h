// The OCR engine bound at run time: OcrEngine() is its process-wide table,
// LoadOcrEngine() its loader, OcrEngineLanguages() the languages it lists.
// Its users (the OCR classes of imaging, the converters' language checks)
// load the engine before each use of the table; Platform::Terminate
// releases it, and the next use loads it again.
#pragma once

#include "engines/ocr_norva/ocr_norva.h"
#include "foundation/runtime_engine.h"
#include "runtime/collection_types.h"

#include <cstdint>

namespace NorvaFramework {

NF_RUNTIME_ENGINE(OcrEngineTable, NF_OCR_NORVA_ENTRY_POINTS, kOcrNorvaLibraryName, OcrEngine, LoadOcrEngine)

// Counts the releases of the engine by Platform::Terminate: a handle made
// under an earlier count belongs to a library that is gone.
uint64_t OcrEngineGeneration();

// The engine's language codes, one process-wide list read from the engine
// once it lists any; not_implemented without the engine, framework_error
// when it fails to list them.
StringsArray& OcrEngineLanguages();

// One engine instance, shared by the Ocr that made it and by the results it
// recognised, so that results released after their Ocr still find their
// engine. Released when the last of them goes; an instance of a library
// that Platform::Terminate released is never called again.
class OcrEngineInstance {
public:
    // Loads the engine (not_implemented without it) and creates an instance
    // in the language; framework_error when the engine refuses.
    explicit OcrEngineInstance(const std::string& language);
    ~OcrEngineInstance();
    OcrEngineInstance(const OcrEngineInstance&) = delete;
    OcrEngineInstance& operator=(const OcrEngineInstance&) = delete;

    OcrEngineHandle Handle() const { return m_handle; }
    // The handle member's address, as the failure texts write it.
    const OcrEngineHandle* HandleAddress() const { return &m_handle; }
    // Whether the library the instance was made in is still loaded.
    bool IsCurrent() const { return m_generation == OcrEngineGeneration() && OcrEngine().module != nullptr; }
    // The table, for an instance of the loaded library; an instance whose
    // library Platform::Terminate released raises framework_error
    // "EngineEntryPointNotFound (<entry>)" instead.
    OcrEngineTable& Table(const char* entry) const;
    // Releases one of the instance's results, unless its library is gone.
    void ReleaseResults(OcrResultsHandle results) const noexcept;
    // Releases every instance still alive, with its results (for
    // Platform::Terminate, before the engine is unloaded).
    static void ReleaseLiveInstances();

private:
    OcrEngineHandle m_handle = nullptr;
    uint64_t m_generation = 0;
};

} // namespace NorvaFramework
