// Exports of the page wrapper PdfPage and of its collection.
#include "pdf/objects/exports/pdf_page_exports.h"

#include "pdf/objects/exports/pdf_item_exports.h"
#include "pdf/objects/pdf_array.h"
#include "pdf/objects/pdf_date.h"
#include "pdf/objects/pdf_page.h"
#include "pdf/objects/pdf_pages.h"
#include "pdf/objects/pdf_rectangle.h"
#include "runtime/collections.h"

using namespace NorvaFramework::Pdf::Plumbing;

// A page goes up to PdfDictionary and is reached from a PdfItem box. NF_EXPORT_CALL serves the
// getters that need only the page, NF_EXPORT_SETTER the functions with one more argument, Emit
// among them. Of the five page boxes only the media and crop box can be set; the visible box is
// read-only as well. NF_EXPORT_PROPERTY makes a pair of exports from one name: Rotation becomes
// Rotation_get and Rotation_set. The names and argument types have to match pdf_page_exports.h,
// which also declares the text and drawing exports, defined elsewhere. The collection holds smart
// pointers to pages.
NF_EXPORT_PDF_CLASS(PdfPage, PdfDictionary)
NF_EXPORT_PDF_NEW(new_NorvaFramework_Pdf_Plumbing_PdfPage, PdfPage)
NF_EXPORT_SETTER(NorvaFramework_Pdf_Plumbing_PdfPage_Emit, PdfPage, Emit)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfPage_GetParent, PdfPage, GetParent)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfPage_GetContents, PdfPage, GetContents)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfPage_GetResources, PdfPage, GetResources)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfPage_GetMediaBox, PdfPage, GetMediaBox)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfPage_GetCropBox, PdfPage, GetCropBox)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfPage_GetBleedBox, PdfPage, GetBleedBox)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfPage_GetTrimBox, PdfPage, GetTrimBox)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfPage_GetArtBox, PdfPage, GetArtBox)
NF_EXPORT_SETTER(NorvaFramework_Pdf_Plumbing_PdfPage_SetMediaBox, PdfPage, SetMediaBox)
NF_EXPORT_SETTER(NorvaFramework_Pdf_Plumbing_PdfPage_SetCropBox, PdfPage, SetCropBox)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfPage_GetAnnots, PdfPage, GetAnnots)
NF_EXPORT_SETTER(NorvaFramework_Pdf_Plumbing_PdfPage_SetAnnots, PdfPage, SetAnnots)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfPage_GetLastModified, PdfPage, GetLastModified)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfPage_GetOriginalReference, PdfPage, GetOriginalReference)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfPage_GetVisibleBox, PdfPage, GetVisibleBox)
NF_EXPORT_PROPERTY(NorvaFramework_Pdf_Plumbing_PdfPage, PdfPage, Rotation)
NF_EXPORT_PROPERTY(NorvaFramework_Pdf_Plumbing_PdfPage, PdfPage, UserUnit)

NF_EXPORT_LIST(NorvaFramework_Pdf_Plumbing_PdfPagesCollection, NorvaFramework::Pdf::Plumbing::PdfPagesCollection,
               "std::vector< NorvaFramework::Pdf::Plumbing::PdfPageSmartPtr >")
