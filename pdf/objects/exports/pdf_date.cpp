// Exports of PdfDate.
#include "pdf/objects/pdf_date.h"
#include "runtime/frame.h"

NF_TYPE_NAME(NorvaFramework::Pdf::Plumbing::PdfDate);

using NorvaFramework::Interop::DateTime;
using NorvaFramework::Interop::TimeSpan;
using NorvaFramework::Pdf::Plumbing::PdfDate;

NF_EXPORT void* new_NorvaFramework_Pdf_Plumbing_PdfDate__SWIG_0()
{
    return nf::create<PdfDate>();
}
NF_EXPORT void* new_NorvaFramework_Pdf_Plumbing_PdfDate__SWIG_1(void* dateTime)
{
    return nf::create<PdfDate, DateTime>(dateTime);
}
NF_EXPORT void* new_NorvaFramework_Pdf_Plumbing_PdfDate__SWIG_2(const char16_t* text)
{
    return nf::create<PdfDate, const std::wstring&>(text);
}
NF_EXPORT void* NorvaFramework_Pdf_Plumbing_PdfDate_Parse(const char16_t* text)
{
    return nf::call_static(&PdfDate::Parse, text);
}
NF_EXPORT void* NorvaFramework_Pdf_Plumbing_PdfDate_SafeParse(const char16_t* text)
{
    return nf::call_static(&PdfDate::SafeParse, text);
}
NF_EXPORT uint32_t NorvaFramework_Pdf_Plumbing_PdfDate_IsValid_get(void* self)
{
    return nf::call<PdfDate>(self, &PdfDate::IsValid);
}
NF_EXPORT void* NorvaFramework_Pdf_Plumbing_PdfDate_GetDateTime(void* self)
{
    return nf::call<PdfDate>(self, &PdfDate::GetDateTime);
}
NF_EXPORT void NorvaFramework_Pdf_Plumbing_PdfDate_SetDateTime(void* self, void* dateTime)
{
    nf::call<PdfDate>(self, &PdfDate::SetDateTime, dateTime);
}
NF_EXPORT void* NorvaFramework_Pdf_Plumbing_PdfDate_GetUtcOffset(void* self)
{
    return nf::call<PdfDate>(self, &PdfDate::GetUtcOffset);
}
NF_EXPORT void NorvaFramework_Pdf_Plumbing_PdfDate_SetUtcOffset(void* self, void* offset)
{
    nf::call<PdfDate>(self, &PdfDate::SetUtcOffset, offset);
}
NF_EXPORT uint32_t NorvaFramework_Pdf_Plumbing_PdfDate_GetUtcOffsetDefined(void* self)
{
    return nf::call<PdfDate>(self, &PdfDate::GetUtcOffsetDefined);
}
NF_EXPORT void NorvaFramework_Pdf_Plumbing_PdfDate_SetUtcOffsetDefined(void* self, uint32_t defined)
{
    nf::call<PdfDate>(self, &PdfDate::SetUtcOffsetDefined, defined);
}
NF_EXPORT char16_t* NorvaFramework_Pdf_Plumbing_PdfDate_ToString(void* self)
{
    return nf::call<PdfDate>(self, &PdfDate::ToString);
}
NF_EXPORT char16_t* NorvaFramework_Pdf_Plumbing_PdfDate_ToStringXmp(void* self)
{
    return nf::call<PdfDate>(self, &PdfDate::ToStringXmp);
}

NF_EXPORT_MEMORY_SIZE(NorvaFramework_Pdf_Plumbing_PdfDate, PdfDate)
NF_EXPORT_IDENTITY(NorvaFramework_Pdf_Plumbing_PdfDate, PdfDate)
NF_EXPORT_DELETE(NorvaFramework_Pdf_Plumbing_PdfDate, PdfDate)
