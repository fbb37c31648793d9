// Exports of PdfStreamObject.
#include "pdf/objects/exports/pdf_objects_exports.h"

#include "pdf/objects/exports/pdf_item_exports.h"
#include "pdf/objects/pdf_stream_object.h"

using namespace NorvaFramework::Pdf::Plumbing;

// Opens stream objects to callers with untyped handles, as a dictionary through the base class and
// as data through a pointer with a length, a string or a bitmap.
NF_EXPORT_PDF_CLASS(PdfStreamObject, PdfDictionary)
NF_EXPORT_PDF_NEW(new_NorvaFramework_Pdf_Plumbing_PdfStreamObject, PdfStreamObject)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfStreamObject_Length_get, PdfStreamObject, GetLength)
NF_EXPORT const uint8_t* NorvaFramework_Pdf_Plumbing_PdfStreamObject_Data_get(void* self)
{
    // The caller gets a bare pointer: this function copies nothing and reports no size. The
    // pointer has to be paired with DataLength_get, as Length_get reads a different getter.
    return static_cast<const uint8_t*>(nf::call<PdfStreamObject>(self, &PdfStreamObject::GetData));
}
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfStreamObject_DataLength_get, PdfStreamObject, GetDataLength)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfStreamObject_GetDataAsString, PdfStreamObject, GetDataAsString)
// The second handle is taken as a PDF item and not used.
NF_EXPORT void* NorvaFramework_Pdf_Plumbing_PdfStreamObject_ToBitmap(void* self, void* unused)
{
    return nf::call<PdfStreamObject>(self, &PdfStreamObject::ToBitmap, unused);
}
