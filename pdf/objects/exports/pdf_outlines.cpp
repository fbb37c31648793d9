// Exports of the outline root PdfOutlines and its items PdfOutlineItem.
#include "pdf/objects/exports/pdf_outlines_exports.h"

#include "pdf/objects/exports/pdf_item_exports.h"
#include "pdf/objects/pdf_action.h"
#include "pdf/objects/pdf_outline.h"

using namespace NorvaFramework::Pdf::Plumbing;

namespace {

// The object numbers cross as signed numbers.
template <uint32_t (PdfOutlineItem::*Id)() const>
int32_t SignedId(PdfOutlineItem& item)
{
    // The cast keeps the 32 bits: 12 stays 12, while 4294967295 comes out as -1. A caller that
    // needs the unsigned number has to cast it back.
    return static_cast<int32_t>((item.*Id)());
}

} // namespace

// In a PDF outline, First and Last lead to an item's children, Next and Prev to its siblings. The
// same links are exported twice, as wrapper boxes and as object numbers with the ID suffix.
NF_EXPORT_PDF_CLASS(PdfOutlineItem, PdfDictionary)
NF_EXPORT_PDF_NEW(new_NorvaFramework_Pdf_Plumbing_PdfOutlineItem, PdfOutlineItem)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfOutlineItem_GetTitle, PdfOutlineItem, GetTitle)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfOutlineItem_GetFirst, PdfOutlineItem, GetFirst)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfOutlineItem_GetNext, PdfOutlineItem, GetNext)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfOutlineItem_GetLast, PdfOutlineItem, GetLast)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfOutlineItem_GetPrev, PdfOutlineItem, GetPrev)
NF_EXPORT int32_t NorvaFramework_Pdf_Plumbing_PdfOutlineItem_GetFirstID(void* self)
{
    // The getter is a template argument, so each instance of SignedId is a plain function of the
    // item that nf::call can take, and the value is already signed when it gets there.
    return nf::call<PdfOutlineItem>(self, &SignedId<&PdfOutlineItem::GetFirstID>);
}
NF_EXPORT int32_t NorvaFramework_Pdf_Plumbing_PdfOutlineItem_GetNextID(void* self)
{
    // Next and Prev are absent in PDF at the two ends of a sibling chain, so callers must expect
    // items without them.
    return nf::call<PdfOutlineItem>(self, &SignedId<&PdfOutlineItem::GetNextID>);
}
NF_EXPORT int32_t NorvaFramework_Pdf_Plumbing_PdfOutlineItem_GetLastID(void* self)
{
    return nf::call<PdfOutlineItem>(self, &SignedId<&PdfOutlineItem::GetLastID>);
}
NF_EXPORT int32_t NorvaFramework_Pdf_Plumbing_PdfOutlineItem_GetPrevID(void* self)
{
    return nf::call<PdfOutlineItem>(self, &SignedId<&PdfOutlineItem::GetPrevID>);
}
// The parent of a top-level item in a PDF outline is the outline root and not another item, so a
// walk upwards meets both kinds of dictionary.
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfOutlineItem_GetParent, PdfOutlineItem, GetParent)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfOutlineItem_GetA, PdfOutlineItem, GetA)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfOutlineItem_GetDest, PdfOutlineItem, GetDest)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfOutlineItem_OpenItems_get, PdfOutlineItem, GetOpenItems)
NF_EXPORT_SETTER(NorvaFramework_Pdf_Plumbing_PdfOutlineItem_Emit, PdfOutlineItem, Emit)

NF_EXPORT_PDF_CLASS(PdfOutlines, PdfDictionary)
NF_EXPORT_PDF_NEW(new_NorvaFramework_Pdf_Plumbing_PdfOutlines, PdfOutlines)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfOutlines_GetFirst, PdfOutlines, GetFirst)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfOutlines_GetLast, PdfOutlines, GetLast)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfOutlines_OpenItems_get, PdfOutlines, GetOpenItems)
NF_EXPORT_SETTER(NorvaFramework_Pdf_Plumbing_PdfOutlines_Emit, PdfOutlines, Emit)
