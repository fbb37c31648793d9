// Exports of the document services and of the font inventory.
#include "pdf/document/exports/services_exports.h"

#include "pdf/document/pdf_document.h"
#include "pdf/objects/pdf_array.h"
#include "pdf/objects/pdf_font.h"
#include "runtime/frame.h"

using NorvaFramework::BytesArray;
using NorvaFramework::Pdf::PdfDocument;

// These exports take nothing but the document, so the macro needs only the exported name, the
// class and the member.
NF_EXPORT_CALL(NorvaFramework_Pdf_PdfDocument_IsLinearized_get, PdfDocument, IsLinearized)
NF_EXPORT_CALL(NorvaFramework_Pdf_PdfDocument_RemoveStructTreeRoot, PdfDocument, RemoveStructTreeRoot)
NF_EXPORT_CALL(NorvaFramework_Pdf_PdfDocument_GetVersion, PdfDocument, GetVersion)
// GetIDArray is the same member.
NF_EXPORT_CALL(NorvaFramework_Pdf_PdfDocument_GetID, PdfDocument, GetID)
NF_EXPORT_CALL(NorvaFramework_Pdf_PdfDocument_GetIDArray, PdfDocument, GetID)
NF_EXPORT_CALL(NorvaFramework_Pdf_PdfDocument_DecodeAllStreams, PdfDocument, DecodeAllStreams)
NF_EXPORT_CALL(NorvaFramework_Pdf_PdfDocument_GetFonts, PdfDocument, GetFonts)

NF_EXPORT void NorvaFramework_Pdf_PdfDocument_SetOutputID(void* self, void* first, void* second)
{
    // A void* doesn't tell its type, so nf::named sends the class name along with each pointer.
    // There are two arguments because a PDF file identifier is a pair of byte strings; their order
    // is kept.
    nf::call<PdfDocument>(self, &PdfDocument::SetOutputID, nf::named(first, "NorvaFramework::BytesArray"),
                          nf::named(second, "NorvaFramework::BytesArray"));
}

NF_EXPORT int32_t NorvaFramework_Pdf_PdfDocument_RecognizeDocument(void* self, const char16_t* language, int32_t mode,
                                                                   int32_t ocrType, uint32_t autoRotate,
                                                                   int32_t imageCompression)
{
    return nf::call<PdfDocument>(
        self,
        [](PdfDocument& d, const std::wstring& l, int32_t m, int32_t t, bool r, int32_t c) {
            // The member has a sixth parameter that the C signature doesn't offer; it is fixed to
            // nullptr here, which is why a lambda stands in for the member pointer. It also turns
            // autoRotate into a bool.
            return d.RecognizeDocument(l, m, t, r, c, nullptr);
        },
        language, mode, ocrType, autoRotate, imageCompression);
}

NF_EXPORT int32_t NorvaFramework_Pdf_PdfDocument_AddTextWatermark(void* self, const char16_t* text, const char16_t* url,
                                                                  uint32_t serifFont, float angle, uint32_t fill,
                                                                  uint32_t color, uint32_t stroke, float lineWeight,
                                                                  int32_t placement, int32_t option1, int32_t option2)
{
    // The eleven arguments after self go on in the member's own order. Fill, color and stroke are
    // neighbours of the same type, so a mix-up would compile; check the order here, in the header
    // and in the member together.
    return nf::call<PdfDocument>(self, &PdfDocument::AddTextWatermark, text, url, serifFont, angle, fill, color, stroke,
                                 lineWeight, placement, option1, option2);
}
