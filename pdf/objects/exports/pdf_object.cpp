// Exports of PdfObject, the indirect object.
#include "pdf/objects/exports/pdf_objects_exports.h"

#include "pdf/objects/exports/pdf_item_exports.h"
#include "pdf/objects/pdf_object.h"

using namespace NorvaFramework::Pdf::Plumbing;

// The base is PdfItem and not PdfDictionary: an indirect object holds an item, which GetItem hands
// out, and need not be a dictionary.
NF_EXPORT_PDF_CLASS(PdfObject, PdfItem)
NF_EXPORT_PDF_NEW(new_NorvaFramework_Pdf_Plumbing_PdfObject, PdfObject)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfObject_ToString, PdfObject, ToString)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfObject_ObjectId_get, PdfObject, GetObjectId)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfObject_GenerationId_get, PdfObject, GetGenerationId)
NF_EXPORT void* NorvaFramework_Pdf_Plumbing_PdfObject_GetItem(void* self)
{
    // The lambda's deduced return type drops a reference, so the result is a value of its own.
    return nf::call<PdfObject>(self, [](PdfObject& o) { return o.GetItem(); });
}
