// Compiled by the tests, never built into anything: a failure format whose
// placeholders do not match the arguments of its call must not compile.
#include "foundation/engine_failure.h"

void FailureFormats(EngineStatus status, void* handle, int index)
{
    NorvaFramework::CheckEngineStatus(status, "PdfArrayGetValue(%1%, %2%) == %3%", handle, index);
    NorvaFramework::TraceEngineStatus(status, L"PdfItemRelease(%1%) == %2%", handle);
#ifdef NF_MISMATCH
    NorvaFramework::CheckEngineStatus(status, "PdfArrayGetValue(%1%, %2%) == %3%", handle, index, &index);
#endif
}
