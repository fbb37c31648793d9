// Exports of the page-tree node PdfPages and of its Kids array PdfKids.
#include "pdf/objects/exports/pdf_objects_exports.h"

#include "pdf/objects/exports/pdf_item_exports.h"
#include "pdf/objects/pdf_kids.h"
#include "pdf/objects/pdf_pages.h"
#include "pdf/objects/pdf_rectangle.h"

using namespace NorvaFramework::Pdf::Plumbing;
using NorvaFramework::Plumbing::IPagesCollection;

// Gives callers flat functions over page-tree nodes, with the object passed as an untyped handle.
// A node can be reached from a PDF item or from the page-collection interface, and turned back
// into that interface, through the three cast functions. The getters work on a handle of PdfPages
// itself, so a handle obtained as another type has to go through the matching cast first.
NF_EXPORT_DELETE(NorvaFramework_Pdf_Plumbing_PdfPages, PdfPages)
NF_EXPORT_UPCAST(NorvaFramework_Pdf_Plumbing_PdfPages, PdfPages, PdfDictionary)
NF_EXPORT_PDF_NEW(new_NorvaFramework_Pdf_Plumbing_PdfPages, PdfPages)
NF_EXPORT void* NorvaFramework_Pdf_Plumbing_PdfPages_DynamicCast__SWIG_0(void* item)
{
    return nf::DynamicCastBox<PdfItem, PdfPages>(item);
}
// The source type here is IPagesCollection, not PdfItem. A void* carries no type of its own, so
// the template argument has to match what the handle was made as.
NF_EXPORT void* NorvaFramework_Pdf_Plumbing_PdfPages_DynamicCast__SWIG_1(void* pages)
{
    return nf::DynamicCastBox<IPagesCollection, PdfPages>(pages);
}
// The page-collection view of a page-tree node, sharing its ownership: a
// conversion to a base, so it fails only for a null or empty box.
NF_EXPORT void* NorvaFramework_Plumbing_IPagesCollection_DynamicCast(void* pages)
{
    return nf::DynamicCastBox<PdfPages, IPagesCollection>(pages);
}
NF_EXPORT int32_t NorvaFramework_Pdf_Plumbing_PdfPages_PageCount_get(void* self)
{
    // The count is asked through the IPagesCollection base, the same route that
    // PageRange::GetPageCount takes.
    return nf::call<PdfPages>(self, [](PdfPages& p) { return static_cast<IPagesCollection&>(p).GetPageCount(); });
}
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfPages_GetKids, PdfPages, GetKids)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfPages_GetMediaBox, PdfPages, GetMediaBox)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfPages_GetCropBox, PdfPages, GetCropBox)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfPages_GetBleedBox, PdfPages, GetBleedBox)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfPages_GetTrimBox, PdfPages, GetTrimBox)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfPages_GetArtBox, PdfPages, GetArtBox)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfPages_GetRotation, PdfPages, GetRotation)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfPages_GetParent, PdfPages, GetParent)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfPages_GetResources, PdfPages, GetResources)

NF_EXPORT_PDF_CLASS(PdfKids, PdfArray)
NF_EXPORT_PDF_NEW(new_NorvaFramework_Pdf_Plumbing_PdfKids, PdfKids)
