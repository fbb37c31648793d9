// Exports of PdfArray.
#include "pdf/objects/exports/pdf_objects_exports.h"

#include "pdf/objects/exports/pdf_item_exports.h"
#include "pdf/objects/pdf_array.h"

using namespace NorvaFramework::Pdf::Plumbing;

// PdfItem is the base an array is upcast to, so exports written for items can take arrays too.
NF_EXPORT_PDF_CLASS(PdfArray, PdfItem)
NF_EXPORT_PDF_NEW(new_NorvaFramework_Pdf_Plumbing_PdfArray, PdfArray)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfArray_ToString, PdfArray, ToString)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfArray_Count_get, PdfArray, GetCount)
NF_EXPORT void* NorvaFramework_Pdf_Plumbing_PdfArray_Get(void* self, int32_t index)
{
    return nf::call<PdfArray>(self, &PdfArray::Get, index);
}
NF_EXPORT int32_t NorvaFramework_Pdf_Plumbing_PdfArray_Add__SWIG_0(void* self, void* item)
{
    // Add has two overloads, so a plain member pointer would be ambiguous; the lambda picks the
    // one without an index and passes on its result.
    return nf::call<PdfArray>(
        self, [](PdfArray& a, PdfItemSmartPtr i) { return a.Add(std::move(i)); }, item);
}
NF_EXPORT void NorvaFramework_Pdf_Plumbing_PdfArray_Add__SWIG_1(void* self, void* item, int32_t index)
{
    // The overload with a position; its result, if there is one, is not handed out.
    nf::call<PdfArray>(
        self, [](PdfArray& a, PdfItemSmartPtr i, int32_t at) { a.Add(std::move(i), at); }, item, index);
}
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfArray_GetPdfArrayItemsCollection, PdfArray, GetPdfArrayItemsCollection)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfArray_Clear, PdfArray, Clear)
// Arrays are read-only and of fixed size to the front end's collection view.
NF_EXPORT uint32_t NorvaFramework_Pdf_Plumbing_PdfArray_IsReadOnly(void* self)
{
    // The answer is fixed but still goes through nf::call, so self is treated as in the other
    // exports.
    return nf::call<PdfArray>(self, [](PdfArray&) { return true; });
}
NF_EXPORT uint32_t NorvaFramework_Pdf_Plumbing_PdfArray_IsFixedSize(void* self)
{
    // Forwards, so that the two answers cannot drift apart.
    return NorvaFramework_Pdf_Plumbing_PdfArray_IsReadOnly(self);
}
NF_EXPORT uint32_t NorvaFramework_Pdf_Plumbing_PdfArray_IsSynchronized(void* self)
{
    // Fixed as well: the array does not present itself as synchronized.
    return nf::call<PdfArray>(self, [](PdfArray&) { return false; });
}
