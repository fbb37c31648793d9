// Hooks into the tables of the engines bound at run time, for the binding
// tests. The probe links the whole framework, so its own copy of
// NorvaFramework_Platform_Platform_Terminate acts on these same tables, and
// it finds its engines in the support folder beside its own file.
#include "tests/probe/probe_exports.h"

#include "converters/pdfa_engine.h"
#include "engines/npal/npal.h"
#include "foundation/ocr_engine.h"
#include "runtime/frame.h"

#include <cstdint>
#include <string>

using NorvaFramework::BoundEntryCount;
using NorvaFramework::OcrEngine;
using NorvaFramework::Converters::PdfAEngine;

NF_EXPORT uint32_t Probe_LoadPdfAEngine()
{
    return nf::call_static([] { return NorvaFramework::Converters::LoadPdfAEngine(); });
}
NF_EXPORT uint32_t Probe_LoadOcrEngine()
{
    return nf::call_static([] { return NorvaFramework::LoadOcrEngine(); });
}
NF_EXPORT void* Probe_PdfAEngineModule()
{
    return PdfAEngine().module;
}
NF_EXPORT void* Probe_OcrEngineModule()
{
    return OcrEngine().module;
}
NF_EXPORT int32_t Probe_PdfAEngineBoundEntries()
{
    return static_cast<int32_t>(BoundEntryCount(PdfAEngine()));
}
NF_EXPORT int32_t Probe_OcrEngineBoundEntries()
{
    return static_cast<int32_t>(BoundEntryCount(OcrEngine()));
}
// Calls through the tables, the way the engines' users make them; 1 when
// the entry was called.
NF_EXPORT uint32_t Probe_PdfAModeFromMetadata(const char16_t* path)
{
    return nf::call_static([](const std::wstring& p) { return PdfAEngine().GetPdfAModeFromMetadata(p.c_str()) >= 0; },
                           path);
}
NF_EXPORT uint32_t Probe_PdfAConverterCheck(const char16_t* path)
{
    return nf::call_static(
        [](const std::wstring& p) { return PdfAEngine().PdfAConverterCheck(nullptr, 2, p.c_str()) >= 0; }, path);
}
NF_EXPORT uint32_t Probe_OcrLanguagesCount()
{
    return nf::call_static([] {
        int32_t count = 0;
        return OcrEngine().OcrGetLanguagesCount(&count) == 0;
    });
}
NF_EXPORT uint32_t Probe_NotifyTempFile(const char16_t* path)
{
    return nf::call_static(&norva::pal::NorvaTempFileManager::NotifyTempFileIsAboutToBeCreated, path);
}
