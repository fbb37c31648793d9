// Exports of PdfObject, the indirect object.
#include "pdf/objects/exports/pdf_item_exports.h"
#include "pdf/objects/pdf_object.h"

using namespace NorvaFramework::Pdf::Plumbing;

NF_EXPORT_PDF_CLASS(PdfObject, PdfItem)
NF_EXPORT_PDF_NEW(PdfObject)
NF_EXPORT_PDF_TO_STRING(PdfObject)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfObject, ObjectId_get, PdfObject, GetObjectId)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfObject, GenerationId_get, PdfObject, GetGenerationId)
NF_EXPORT void* NorvaFramework_Pdf_Plumbing_PdfObject_GetItem(void* self)
{
    return nf::call<PdfObject>(self, [](PdfObject& o) { return o.GetItem(); });
}
