// Exports of PdfDate.
#include "pdf/objects/exports/pdf_objects_exports.h"

#include "pdf/objects/pdf_date.h"
#include "runtime/frame.h"

using NorvaFramework::Interop::DateTime;
using NorvaFramework::Interop::TimeSpan;
using NorvaFramework::Pdf::Plumbing::PdfDate;

// The numbered suffixes tell the three constructors apart, since exported plain names cannot be
// overloaded.
NF_EXPORT void* new_NorvaFramework_Pdf_Plumbing_PdfDate__SWIG_0()
{
    return nf::create<PdfDate>();
}
NF_EXPORT void* new_NorvaFramework_Pdf_Plumbing_PdfDate__SWIG_1(void* dateTime)
{
    // The argument arrives as an untyped pointer, so the template argument has to name DateTime as
    // the type the constructor receives.
    return nf::create<PdfDate, DateTime>(dateTime);
}
NF_EXPORT void* new_NorvaFramework_Pdf_Plumbing_PdfDate__SWIG_2(const char16_t* text)
{
    // Naming const std::wstring& selects the text constructor and tells nf::create what the
    // char16_t text is to be turned into.
    return nf::create<PdfDate, const std::wstring&>(text);
}
NF_EXPORT void* NorvaFramework_Pdf_Plumbing_PdfDate_Parse(const char16_t* text)
{
    // Parse is a static method, so there is no self to pass; the date it makes is the result.
    return nf::call_static(&PdfDate::Parse, text);
}
NF_EXPORT void* NorvaFramework_Pdf_Plumbing_PdfDate_SafeParse(const char16_t* text)
{
    return nf::call_static(&PdfDate::SafeParse, text);
}
// No base class is named for PdfDate, unlike the array and dictionary exports, so its memory size,
// identity and delete exports are listed singly at the end.
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfDate_IsValid_get, PdfDate, IsValid)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfDate_GetDateTime, PdfDate, GetDateTime)
NF_EXPORT_SETTER(NorvaFramework_Pdf_Plumbing_PdfDate_SetDateTime, PdfDate, SetDateTime)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfDate_GetUtcOffset, PdfDate, GetUtcOffset)
NF_EXPORT_SETTER(NorvaFramework_Pdf_Plumbing_PdfDate_SetUtcOffset, PdfDate, SetUtcOffset)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfDate_GetUtcOffsetDefined, PdfDate, GetUtcOffsetDefined)
NF_EXPORT_SETTER(NorvaFramework_Pdf_Plumbing_PdfDate_SetUtcOffsetDefined, PdfDate, SetUtcOffsetDefined)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfDate_ToString, PdfDate, ToString)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfDate_ToStringXmp, PdfDate, ToStringXmp)

NF_EXPORT_MEMORY_SIZE(NorvaFramework_Pdf_Plumbing_PdfDate, PdfDate)
NF_EXPORT_IDENTITY(NorvaFramework_Pdf_Plumbing_PdfDate, PdfDate)
NF_EXPORT_DELETE(NorvaFramework_Pdf_Plumbing_PdfDate, PdfDate)
