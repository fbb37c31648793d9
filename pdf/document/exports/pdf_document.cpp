// Exports of the PDF document's own members; the members of the abstract
// document are reached through its exports after an upcast.
#include "pdf/document/pdf_document.h"
#include "runtime/frame.h"

using NorvaFramework::Pdf::PdfDocument;
using NorvaFramework::Plumbing::Document;

NF_TYPE_NAME(NorvaFramework::Pdf::PdfDocument);

NF_EXPORT void* new_NorvaFramework_Pdf_PdfDocument__SWIG_0()
{
    return nf::create<PdfDocument>();
}
NF_EXPORT void* new_NorvaFramework_Pdf_PdfDocument__SWIG_1(const char16_t* path)
{
    return nf::create<PdfDocument, const std::wstring&>(path);
}
NF_EXPORT_DELETE(NorvaFramework_Pdf_PdfDocument, PdfDocument)
NF_EXPORT_UPCAST(NorvaFramework_Pdf_PdfDocument, PdfDocument, Document)
NF_EXPORT_DYNAMIC_CAST(NorvaFramework_Pdf_PdfDocument, PdfDocument, Document)

NF_EXPORT uint32_t NorvaFramework_Pdf_PdfDocument_Close(void* self)
{
    return nf::call<PdfDocument>(self, &PdfDocument::Close);
}
NF_EXPORT const char16_t* NorvaFramework_Pdf_PdfDocument_GetExtension(void* self)
{
    return nf::call<PdfDocument>(self, &PdfDocument::GetExtension);
}
NF_EXPORT uint32_t NorvaFramework_Pdf_PdfDocument_IsModified_get(void* self)
{
    return nf::call<PdfDocument>(self, &PdfDocument::GetDirty);
}
NF_EXPORT uint32_t NorvaFramework_Pdf_PdfDocument_AuthenticationMode_get(void* self)
{
    return nf::call<PdfDocument>(self, &PdfDocument::GetAuthenticationMode);
}
NF_EXPORT int32_t NorvaFramework_Pdf_PdfDocument_EncryptionAlgorithm_get(void* self)
{
    return nf::call<PdfDocument>(self, &PdfDocument::GetEncryptionAlgorithm);
}
NF_EXPORT uint32_t NorvaFramework_Pdf_PdfDocument_Permissions_get(void* self)
{
    return nf::call<PdfDocument>(self, &PdfDocument::GetPermissions);
}
NF_EXPORT uint32_t NorvaFramework_Pdf_PdfDocument_IsPdfLoaded(void* self)
{
    return nf::call<PdfDocument>(self, &PdfDocument::IsPdfLoaded);
}
NF_EXPORT void* NorvaFramework_Pdf_PdfDocument_NativeDataBase(void* self)
{
    return nf::call<PdfDocument>(self, &PdfDocument::NativeDataBase);
}
