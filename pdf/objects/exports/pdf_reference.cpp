// Exports of PdfReference.
#include "pdf/objects/exports/pdf_objects_exports.h"

#include "pdf/objects/exports/pdf_item_exports.h"
#include "pdf/objects/pdf_object.h"
#include "pdf/objects/pdf_reference.h"

using namespace NorvaFramework::Pdf::Plumbing;

// Lets callers with an untyped handle create a reference, work with its object and generation ids
// as properties, get its text form and go on to the object through GetObject.
NF_EXPORT_PDF_CLASS(PdfReference, PdfItem)
NF_EXPORT_PDF_NEW(new_NorvaFramework_Pdf_Plumbing_PdfReference, PdfReference)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfReference_ToString, PdfReference, ToString)
NF_EXPORT_PROPERTY(NorvaFramework_Pdf_Plumbing_PdfReference, PdfReference, ObjectId)
NF_EXPORT_PROPERTY(NorvaFramework_Pdf_Plumbing_PdfReference, PdfReference, GenerationId)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfReference_GetObject, PdfReference, GetObject)
