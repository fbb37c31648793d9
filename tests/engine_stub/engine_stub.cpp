// A stand-in for an engine bound at run time, for the binding tests: it
// exports every entry point of one engine (chosen when it is built), each
// answering 0 and counting the calls it received.
#include "engines/archivon/archivon.h"
#include "engines/ocr_norva/ocr_norva.h"

#include <cstdint>

#define NF_STUB_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
int32_t g_calls = 0;

int32_t Answer()
{
    ++g_calls;
    return 0;
}
} // namespace

NF_STUB_EXPORT int32_t EngineStub_Calls()
{
    return g_calls;
}

#define NF_STUB_ENTRY(name, result, params)                                                                            \
    NF_STUB_EXPORT result name params                                                                                  \
    {                                                                                                                  \
        return static_cast<result>(Answer());                                                                          \
    }

#if defined(NF_STUB_ARCHIVON)
NF_ARCHIVON_ENTRY_POINTS(NF_STUB_ENTRY)
#elif defined(NF_STUB_OCR_NORVA)
NF_OCR_NORVA_ENTRY_POINTS(NF_STUB_ENTRY)
#else
#error "choose the engine: NF_STUB_ARCHIVON or NF_STUB_OCR_NORVA"
#endif
