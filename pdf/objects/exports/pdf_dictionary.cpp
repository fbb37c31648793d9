// Exports of PdfDictionary, which serve every dictionary subclass after an
// upcast.
#include "pdf/objects/exports/pdf_objects_exports.h"

#include "pdf/objects/exports/pdf_item_exports.h"
#include "pdf/objects/pdf_dictionary.h"

using namespace NorvaFramework::Pdf::Plumbing;

// PdfItem is the base named here; the subclasses name PdfDictionary in turn, as PdfAction does,
// and so need no copies of the exports below.
NF_EXPORT_PDF_CLASS(PdfDictionary, PdfItem)
NF_EXPORT_PDF_NEW(new_NorvaFramework_Pdf_Plumbing_PdfDictionary, PdfDictionary)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfDictionary_ToString, PdfDictionary, ToString)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfDictionary_Count_get, PdfDictionary, GetCount)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfDictionary_GetPdfDictionaryItemsCollection, PdfDictionary,
               GetPdfDictionaryItemsCollection)
NF_EXPORT void* NorvaFramework_Pdf_Plumbing_PdfDictionary_GetDictionaryValueByIndex(void* self, int32_t index)
{
    // Index and key lookups have separate method names, so this one can pass a plain member
    // pointer.
    return nf::call<PdfDictionary>(self, &PdfDictionary::GetDictionaryValueByIndex, index);
}
NF_EXPORT char16_t* NorvaFramework_Pdf_Plumbing_PdfDictionary_GetDictionaryKey(void* self, int32_t index)
{
    return nf::call<PdfDictionary>(self, &PdfDictionary::GetDictionaryKey, index);
}
NF_EXPORT void* NorvaFramework_Pdf_Plumbing_PdfDictionary_GetDictionaryValue(void* self, const char16_t* key)
{
    // GetDictionaryValue can be called with different key types and with an extra hint, so a
    // member pointer would not do. The lambda fixes the call to a single key, taken as
    // nf::KeyText.
    return nf::call<PdfDictionary>(
        self, [](PdfDictionary& d, const nf::KeyText& k) { return d.GetDictionaryValue(k); }, key);
}
NF_EXPORT void NorvaFramework_Pdf_Plumbing_PdfDictionary_SetDictionaryValue(void* self, const char16_t* key, void* item)
{
    // The key and the item are handed on in the order the method declares them.
    nf::call<PdfDictionary>(self, &PdfDictionary::SetDictionaryValue, key, item);
}
NF_EXPORT void NorvaFramework_Pdf_Plumbing_PdfDictionary_Add(void* self, const char16_t* key, void* item)
{
    nf::call<PdfDictionary>(self, &PdfDictionary::Add, key, item);
}
NF_EXPORT void NorvaFramework_Pdf_Plumbing_PdfDictionary_AddPdfType(void* self, const char16_t* key, int32_t type)
{
    // The kind crosses the boundary as a plain int32_t and is not checked here against the known
    // kinds.
    nf::call<PdfDictionary>(self, &PdfDictionary::AddPdfType, key, type);
}
NF_EXPORT uint32_t NorvaFramework_Pdf_Plumbing_PdfDictionary_ContainsKey(void* self, const char16_t* key)
{
    // Uses a lambda for the same reason as GetDictionaryValue: ContainsKey is called with narrow
    // and wide keys. The bool leaves as a uint32_t, which has a fixed width on both sides.
    return nf::call<PdfDictionary>(
        self, [](PdfDictionary& d, const nf::KeyText& k) { return d.ContainsKey(k); }, key);
}
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfDictionary_GetType, PdfDictionary, GetType)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfDictionary_Clear, PdfDictionary, Clear)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfDictionary_ClearMetadata, PdfDictionary, ClearMetadata)
