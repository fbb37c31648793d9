// Progress and warning event arguments.
#include "foundation/event_args.h"
#include "runtime/frame.h"

#include <cstdint>

NF_TYPE_NAME(NorvaFramework::ProgressEventArgs);
NF_TYPE_NAME(NorvaFramework::WarningEventArgs);
NF_TYPE_NAME(NorvaFramework::PdfAWarningEventArgs);

using NorvaFramework::PdfAWarningEventArgs;
using NorvaFramework::ProgressEventArgs;
using NorvaFramework::WarningEventArgs;

NF_EXPORT void* new_NorvaFramework_ProgressEventArgs__SWIG_0()
{
    return nf::create<ProgressEventArgs>();
}
NF_EXPORT void* new_NorvaFramework_ProgressEventArgs__SWIG_1(int progress, int maxProgress, int statusCode,
                                                             const char16_t* statusDescription, uint64_t customData)
{
    return nf::create<ProgressEventArgs, int, int, int, std::wstring, uint64_t>(progress, maxProgress, statusCode,
                                                                                statusDescription, customData);
}
NF_EXPORT void NorvaFramework_ProgressEventArgs_Cancel(void* self)
{
    nf::call<ProgressEventArgs>(self, &ProgressEventArgs::Cancel);
}
NF_EXPORT uint32_t NorvaFramework_ProgressEventArgs_IsCanceled_get(void* self)
{
    return nf::call<ProgressEventArgs>(self, &ProgressEventArgs::IsCanceled);
}
NF_EXPORT int NorvaFramework_ProgressEventArgs_Progress_get(void* self)
{
    return nf::call<ProgressEventArgs>(self, &ProgressEventArgs::GetProgress);
}
NF_EXPORT void NorvaFramework_ProgressEventArgs_Progress_set(void* self, int value)
{
    nf::call<ProgressEventArgs>(self, &ProgressEventArgs::SetProgress, value);
}
NF_EXPORT int NorvaFramework_ProgressEventArgs_MaxProgress_get(void* self)
{
    return nf::call<ProgressEventArgs>(self, &ProgressEventArgs::GetMaxProgress);
}
NF_EXPORT void NorvaFramework_ProgressEventArgs_MaxProgress_set(void* self, int value)
{
    nf::call<ProgressEventArgs>(self, &ProgressEventArgs::SetMaxProgress, value);
}
NF_EXPORT int NorvaFramework_ProgressEventArgs_StatusCode_get(void* self)
{
    return nf::call<ProgressEventArgs>(self, &ProgressEventArgs::GetStatusCode);
}
NF_EXPORT void NorvaFramework_ProgressEventArgs_StatusCode_set(void* self, int value)
{
    nf::call<ProgressEventArgs>(self, &ProgressEventArgs::SetStatusCode, value);
}
NF_EXPORT const char16_t* NorvaFramework_ProgressEventArgs_GetStatusDescription(void* self)
{
    return nf::call<ProgressEventArgs>(self, &ProgressEventArgs::GetStatusDescription);
}
NF_EXPORT void NorvaFramework_ProgressEventArgs_SetStatusDescription(void* self, const char16_t* value)
{
    nf::call<ProgressEventArgs>(self, &ProgressEventArgs::SetStatusDescription, value);
}
NF_EXPORT uint64_t NorvaFramework_ProgressEventArgs_GetCustomData(void* self)
{
    return nf::call<ProgressEventArgs>(self, &ProgressEventArgs::GetCustomData);
}
NF_EXPORT_DELETE(NorvaFramework_ProgressEventArgs, ProgressEventArgs)
NF_EXPORT_IDENTITY(NorvaFramework_ProgressEventArgs, ProgressEventArgs)
NF_EXPORT_ON_MEMORY_SIZE_CHANGED(NorvaFramework_ProgressEventArgs, ProgressEventArgs)

NF_EXPORT void* new_NorvaFramework_WarningEventArgs(const char16_t* description, uint64_t customData)
{
    return nf::create<WarningEventArgs, std::wstring, uint64_t>(description, customData);
}
NF_EXPORT const char16_t* NorvaFramework_WarningEventArgs_GetDescription(void* self)
{
    return nf::call<WarningEventArgs>(self, &WarningEventArgs::GetDescription);
}
NF_EXPORT void NorvaFramework_WarningEventArgs_SetDescription(void* self, const char16_t* value)
{
    nf::call<WarningEventArgs>(self, &WarningEventArgs::SetDescription, value);
}
NF_EXPORT uint64_t NorvaFramework_WarningEventArgs_GetCustomData(void* self)
{
    return nf::call<WarningEventArgs>(self, &WarningEventArgs::GetCustomData);
}
NF_EXPORT uint32_t NorvaFramework_WarningEventArgs_GetObjectType(void* self)
{
    return nf::call<WarningEventArgs>(self, &WarningEventArgs::GetObjectType);
}
NF_EXPORT uint32_t NorvaFramework_WarningEventArgs_Warning_get(void* self)
{
    return nf::call<WarningEventArgs>(self, &WarningEventArgs::GetWarning);
}
NF_EXPORT_DELETE(NorvaFramework_WarningEventArgs, WarningEventArgs)
NF_EXPORT_IDENTITY(NorvaFramework_WarningEventArgs, WarningEventArgs)
NF_EXPORT_ON_MEMORY_SIZE_CHANGED(NorvaFramework_WarningEventArgs, WarningEventArgs)

NF_EXPORT void* new_NorvaFramework_PdfAWarningEventArgs(const char16_t* description, uint64_t customData)
{
    return nf::create<PdfAWarningEventArgs, std::wstring, uint64_t>(description, customData);
}
NF_EXPORT void* NorvaFramework_PdfAWarningEventArgs_DynamicCast(void* args)
{
    return nf::call_static(&PdfAWarningEventArgs::DynamicCast, args);
}
NF_EXPORT_DELETE(NorvaFramework_PdfAWarningEventArgs, PdfAWarningEventArgs)
NF_EXPORT_UPCAST(NorvaFramework_PdfAWarningEventArgs, PdfAWarningEventArgs, WarningEventArgs)
