// Exports of PdfItem, the base every wrapper is reached through.
#include "pdf/objects/exports/pdf_objects_exports.h"

#include "pdf/objects/exports/pdf_item_exports.h"
#include "pdf/objects/pdf_object.h"

using NorvaFramework::Pdf::Plumbing::PdfItem;
using NorvaFramework::Pdf::Plumbing::PdfItemSmartPtr;

// The delete is exported on its own because NF_EXPORT_PDF_CLASS would also add an upcast and a
// DynamicCast from PdfItem, and the contract declares neither for PdfItem.
NF_EXPORT_DELETE(NorvaFramework_Pdf_Plumbing_PdfItem, PdfItem)
NF_EXPORT_IDENTITY(NorvaFramework_Pdf_Plumbing_PdfItem, PdfItem)
NF_EXPORT_MEMORY_SIZE(NorvaFramework_Pdf_Plumbing_PdfItem, PdfItem)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfItem_ToString, PdfItem, ToString)

NF_EXPORT_SETTER(NorvaFramework_Pdf_Plumbing_PdfItem_Emit, PdfItem, Emit)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfItem_GetObjectType, PdfItem, GetObjectType)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfItem_PdfObjectType_get, PdfItem, GetPdfObjectType)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfItem_GetHandle, PdfItem, GetHandle)
NF_EXPORT void* NorvaFramework_Pdf_Plumbing_PdfItem_GetIndirectionItem__SWIG_0(void* item)
{
    // The lambda pins down the one-argument call, which the bare function name would not. Its
    // smart pointer is a parameter by value, so the move empties only that parameter.
    return nf::call_static([](PdfItemSmartPtr i) { return PdfItem::GetIndirectionItem(std::move(i)); }, item);
}
NF_EXPORT void* NorvaFramework_Pdf_Plumbing_PdfItem_GetIndirectionItem__SWIG_1(void* item, const char16_t* typeHint)
{
    // The hint arrives as char16_t text but the lambda asks for a std::wstring, so it is converted
    // before the lambda runs.
    return nf::call_static(
        [](PdfItemSmartPtr i, const std::wstring& hint) { return PdfItem::GetIndirectionItem(std::move(i), hint); },
        item, typeHint);
}
NF_EXPORT void* NorvaFramework_Pdf_Plumbing_PdfItem_GetIndirectionObject(void* item)
{
    // There is a single form to call, so the function's address is enough and no lambda is needed.
    return nf::call_static(&PdfItem::GetIndirectionObject, item);
}
