// Exports of the PDF document's own members; the members of the abstract
// document are reached through its exports after an upcast.
#include "pdf/document/exports/pdf_document_exports.h"

#include "pdf/document/pdf_document.h"
#include "runtime/frame.h"

using NorvaFramework::Pdf::PdfDocument;
using NorvaFramework::Plumbing::Document;

// The pointer handed back is what the other exports of this class take as their self argument and
// what its delete_ export takes at the end.
NF_EXPORT void* new_NorvaFramework_Pdf_PdfDocument__SWIG_0()
{
    return nf::create<PdfDocument>();
}
NF_EXPORT void* new_NorvaFramework_Pdf_PdfDocument__SWIG_1(const char16_t* path)
{
    // The parameter type is spelled out because the caller brings a char16_t pointer while the
    // constructor wants a std::wstring; naming const std::wstring& settles which conversion the
    // path goes through.
    return nf::create<PdfDocument, const std::wstring&>(path);
}
// Besides the delete_ export, these three macros give the two casts: SWIGSmartPtrUpcast turns a
// PdfDocument into the Document that the abstract exports take, and DynamicCast goes back down. In
// the list after them, the exported name and the member can differ: IsModified_get runs GetDirty.
NF_EXPORT_DELETE(NorvaFramework_Pdf_PdfDocument, PdfDocument)
NF_EXPORT_UPCAST(NorvaFramework_Pdf_PdfDocument, PdfDocument, Document)
NF_EXPORT_DYNAMIC_CAST(NorvaFramework_Pdf_PdfDocument, PdfDocument, Document)

NF_EXPORT_CALL(NorvaFramework_Pdf_PdfDocument_Close, PdfDocument, Close)
NF_EXPORT_CALL(NorvaFramework_Pdf_PdfDocument_GetExtension, PdfDocument, GetExtension)
NF_EXPORT_CALL(NorvaFramework_Pdf_PdfDocument_IsModified_get, PdfDocument, GetDirty)
NF_EXPORT_CALL(NorvaFramework_Pdf_PdfDocument_AuthenticationMode_get, PdfDocument, GetAuthenticationMode)
NF_EXPORT_CALL(NorvaFramework_Pdf_PdfDocument_EncryptionAlgorithm_get, PdfDocument, GetEncryptionAlgorithm)
NF_EXPORT_CALL(NorvaFramework_Pdf_PdfDocument_Permissions_get, PdfDocument, GetPermissions)
NF_EXPORT_CALL(NorvaFramework_Pdf_PdfDocument_IsPdfLoaded, PdfDocument, IsPdfLoaded)
NF_EXPORT_CALL(NorvaFramework_Pdf_PdfDocument_NativeDataBase, PdfDocument, NativeDataBase)

// GetRoot and GetTrailer give the catalog dictionary as well.
NF_EXPORT_CALL(NorvaFramework_Pdf_PdfDocument_GetCatalogDictionary, PdfDocument, GetCatalogDictionary)
NF_EXPORT_CALL(NorvaFramework_Pdf_PdfDocument_GetRoot, PdfDocument, GetCatalogDictionary)
NF_EXPORT_CALL(NorvaFramework_Pdf_PdfDocument_GetTrailer, PdfDocument, GetCatalogDictionary)
NF_EXPORT_CALL(NorvaFramework_Pdf_PdfDocument_GetInfoDictionary, PdfDocument, GetInfoDictionary)
