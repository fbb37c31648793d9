// Exports of PdfReference.
#include "pdf/objects/exports/pdf_item_exports.h"
#include "pdf/objects/pdf_object.h"
#include "pdf/objects/pdf_reference.h"

using namespace NorvaFramework::Pdf::Plumbing;

NF_EXPORT_PDF_CLASS(PdfReference, PdfItem)
NF_EXPORT_PDF_NEW(PdfReference)
NF_EXPORT_PDF_TO_STRING(PdfReference)
NF_EXPORT_PROPERTY(NorvaFramework_Pdf_Plumbing_PdfReference, ObjectId, PdfReference, GetObjectId, SetObjectId)
NF_EXPORT_PROPERTY(NorvaFramework_Pdf_Plumbing_PdfReference, GenerationId, PdfReference, GetGenerationId, SetGenerationId)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfReference, GetObject, PdfReference, GetObject)
