// Exports of PdfString.
#include "pdf/objects/exports/pdf_objects_exports.h"

#include "pdf/objects/exports/pdf_item_exports.h"
#include "pdf/objects/pdf_string.h"

using namespace NorvaFramework::Pdf::Plumbing;
using NorvaFramework::BytesArray;

// Offers a PDF string to callers with untyped handles in two forms: as text through GetValue and
// SetValue, and as bytes in a BytesArray through the raw pair.
NF_EXPORT_PDF_CLASS(PdfString, PdfItem)
NF_EXPORT_PDF_NEW(new_NorvaFramework_Pdf_Plumbing_PdfString, PdfString)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfString_ToString, PdfString, ToString)
NF_EXPORT void* NorvaFramework_Pdf_Plumbing_PdfString_GetRawValue(void* self)
{
    return nf::call<PdfString>(self, [](PdfString& s) {
        // Held in a local because both iterators below must come from one and the same string.
        const std::string raw = s.GetRawValue();
        return BytesArray(raw.begin(), raw.end());
    });
}
NF_EXPORT void NorvaFramework_Pdf_Plumbing_PdfString_SetRawValue(void* self, void* bytes)
{
    nf::call<PdfString>(
        self, [](PdfString& s, const BytesArray& b) { s.SetRawValue(b); },
        nf::named(bytes, "NorvaFramework::BytesArray"));
}
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfString_GetValue, PdfString, GetValue)
NF_EXPORT_SETTER(NorvaFramework_Pdf_Plumbing_PdfString_SetValue, PdfString, SetValue)
