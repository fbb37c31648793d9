// Progress and warning event arguments.
#include "foundation/exports/foundation_exports.h"

#include "foundation/event_args.h"
#include "runtime/frame.h"

#include <cstdint>

NF_TYPE_NAME(NorvaFramework::ProgressEventArgs);
NF_TYPE_NAME(NorvaFramework::WarningEventArgs);
// The derived warning type has a name entry of its own and does not share the one of
// WarningEventArgs.
NF_TYPE_NAME(NorvaFramework::PdfAWarningEventArgs);

using NorvaFramework::PdfAWarningEventArgs;
using NorvaFramework::ProgressEventArgs;
using NorvaFramework::WarningEventArgs;

NF_EXPORT void* new_NorvaFramework_ProgressEventArgs__SWIG_0()
{
    // Custom data has a getter but no setter among these exports, so a caller that needs its own
    // value there must use the constructor with arguments.
    return nf::create<ProgressEventArgs>();
}
// The header declares these numbers as int32_t. With C linkage the two signatures must be the
// same, so this builds only where int and int32_t are one type.
NF_EXPORT void* new_NorvaFramework_ProgressEventArgs__SWIG_1(int progress, int maxProgress, int statusCode,
                                                             const char16_t* statusDescription, uint64_t customData)
{
    // The constructor's types are listed because the text arrives as const char16_t* and has to
    // become a std::wstring. The types and the values run in the same order, so a new parameter
    // must be added to both lists.
    return nf::create<ProgressEventArgs, int, int, int, std::wstring, uint64_t>(progress, maxProgress, statusCode,
                                                                                statusDescription, customData);
}
// The properties yield a _get and a _set export each, while the status description has separate
// Get and Set functions.
NF_EXPORT_CALL(NorvaFramework_ProgressEventArgs_Cancel, ProgressEventArgs, Cancel)
NF_EXPORT_CALL(NorvaFramework_ProgressEventArgs_IsCanceled_get, ProgressEventArgs, IsCanceled)
NF_EXPORT_PROPERTY(NorvaFramework_ProgressEventArgs, ProgressEventArgs, Progress)
NF_EXPORT_PROPERTY(NorvaFramework_ProgressEventArgs, ProgressEventArgs, MaxProgress)
NF_EXPORT_PROPERTY(NorvaFramework_ProgressEventArgs, ProgressEventArgs, StatusCode)
NF_EXPORT_CALL(NorvaFramework_ProgressEventArgs_GetStatusDescription, ProgressEventArgs, GetStatusDescription)
NF_EXPORT_SETTER(NorvaFramework_ProgressEventArgs_SetStatusDescription, ProgressEventArgs, SetStatusDescription)
NF_EXPORT_CALL(NorvaFramework_ProgressEventArgs_GetCustomData, ProgressEventArgs, GetCustomData)
NF_EXPORT_DELETE(NorvaFramework_ProgressEventArgs, ProgressEventArgs)
NF_EXPORT_IDENTITY(NorvaFramework_ProgressEventArgs, ProgressEventArgs)
NF_EXPORT_ON_MEMORY_SIZE_CHANGED(NorvaFramework_ProgressEventArgs, ProgressEventArgs)

NF_EXPORT void* new_NorvaFramework_WarningEventArgs(const char16_t* description, uint64_t customData)
{
    return nf::create<WarningEventArgs, std::wstring, uint64_t>(description, customData);
}
// Only OnMemorySizeChanged is exported for the event arguments, not GetMemorySize, hence the
// narrower macro at the end of the group.
NF_EXPORT_CALL(NorvaFramework_WarningEventArgs_GetDescription, WarningEventArgs, GetDescription)
NF_EXPORT_SETTER(NorvaFramework_WarningEventArgs_SetDescription, WarningEventArgs, SetDescription)
NF_EXPORT_CALL(NorvaFramework_WarningEventArgs_GetCustomData, WarningEventArgs, GetCustomData)
NF_EXPORT_CALL(NorvaFramework_WarningEventArgs_GetObjectType, WarningEventArgs, GetObjectType)
NF_EXPORT_CALL(NorvaFramework_WarningEventArgs_Warning_get, WarningEventArgs, GetWarning)
NF_EXPORT_DELETE(NorvaFramework_WarningEventArgs, WarningEventArgs)
NF_EXPORT_IDENTITY(NorvaFramework_WarningEventArgs, WarningEventArgs)
NF_EXPORT_ON_MEMORY_SIZE_CHANGED(NorvaFramework_WarningEventArgs, WarningEventArgs)

NF_EXPORT void* new_NorvaFramework_PdfAWarningEventArgs(const char16_t* description, uint64_t customData)
{
    return nf::create<PdfAWarningEventArgs, std::wstring, uint64_t>(description, customData);
}
// This leads from a handle of the base type to the derived one, the opposite way to the upcast
// export below.
NF_EXPORT void* NorvaFramework_PdfAWarningEventArgs_DynamicCast(void* args)
{
    return nf::call_static(&PdfAWarningEventArgs::DynamicCast, args);
}
// The derived type repeats none of the description or custom data exports. The front end upcasts
// the handle and uses those of WarningEventArgs.
NF_EXPORT_DELETE(NorvaFramework_PdfAWarningEventArgs, PdfAWarningEventArgs)
NF_EXPORT_UPCAST(NorvaFramework_PdfAWarningEventArgs, PdfAWarningEventArgs, WarningEventArgs)
