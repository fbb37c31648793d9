// Reports whose callback slot the front end never filled go to the tracer:
// the runtime below cannot include it, so the tracer's side installs itself
// as the runtime's sink at load.
#include "engines/npal/npal.h"
#include "foundation/tracer.h"
#include "runtime/callbacks.h"

namespace NorvaFramework {
namespace {

void TraceUnregistered(const char* slot, const char* text)
{
    TraceText(TraceLevel::Error, L"No " + norva::pal::ToUCS2(slot, norva::pal::kUtf8CodePage) +
                                     L" callback registered for: " +
                                     norva::pal::ToUCS2(text, norva::pal::kDefaultCodePage));
}

[[maybe_unused]] const bool g_installed = (nf::SetUnregisteredReportSink(&TraceUnregistered), true);

} // namespace
} // namespace NorvaFramework
