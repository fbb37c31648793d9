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

NF_EXPORT_CALL(NorvaFramework_Pdf_PdfDocument, Close, PdfDocument, Close)
NF_EXPORT_CALL(NorvaFramework_Pdf_PdfDocument, GetExtension, PdfDocument, GetExtension)
NF_EXPORT_CALL(NorvaFramework_Pdf_PdfDocument, IsModified_get, PdfDocument, GetDirty)
NF_EXPORT_CALL(NorvaFramework_Pdf_PdfDocument, AuthenticationMode_get, PdfDocument, GetAuthenticationMode)
NF_EXPORT_CALL(NorvaFramework_Pdf_PdfDocument, EncryptionAlgorithm_get, PdfDocument, GetEncryptionAlgorithm)
NF_EXPORT_CALL(NorvaFramework_Pdf_PdfDocument, Permissions_get, PdfDocument, GetPermissions)
NF_EXPORT_CALL(NorvaFramework_Pdf_PdfDocument, IsPdfLoaded, PdfDocument, IsPdfLoaded)
NF_EXPORT_CALL(NorvaFramework_Pdf_PdfDocument, NativeDataBase, PdfDocument, NativeDataBase)

// GetRoot and GetTrailer give the catalog dictionary as well.
NF_EXPORT_CALL(NorvaFramework_Pdf_PdfDocument, GetCatalogDictionary, PdfDocument, GetCatalogDictionary)
NF_EXPORT_CALL(NorvaFramework_Pdf_PdfDocument, GetRoot, PdfDocument, GetCatalogDictionary)
NF_EXPORT_CALL(NorvaFramework_Pdf_PdfDocument, GetTrailer, PdfDocument, GetCatalogDictionary)
NF_EXPORT_CALL(NorvaFramework_Pdf_PdfDocument, GetInfoDictionary, PdfDocument, GetInfoDictionary)
