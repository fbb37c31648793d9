// Exports of PdfReference.
#include "pdf/objects/exports/pdf_item_exports.h"
#include "pdf/objects/pdf_object.h"
#include "pdf/objects/pdf_reference.h"

using namespace NorvaFramework::Pdf::Plumbing;

NF_EXPORT_PDF_CLASS(PdfReference, PdfItem)
NF_EXPORT_PDF_NEW(PdfReference)
NF_EXPORT_PDF_TO_STRING(PdfReference)
NF_EXPORT int32_t NorvaFramework_Pdf_Plumbing_PdfReference_ObjectId_get(void* self)
{
    return nf::call<PdfReference>(self, &PdfReference::GetObjectId);
}
NF_EXPORT void NorvaFramework_Pdf_Plumbing_PdfReference_ObjectId_set(void* self, int32_t value)
{
    nf::call<PdfReference>(self, &PdfReference::SetObjectId, value);
}
NF_EXPORT int32_t NorvaFramework_Pdf_Plumbing_PdfReference_GenerationId_get(void* self)
{
    return nf::call<PdfReference>(self, &PdfReference::GetGenerationId);
}
NF_EXPORT void NorvaFramework_Pdf_Plumbing_PdfReference_GenerationId_set(void* self, int32_t value)
{
    nf::call<PdfReference>(self, &PdfReference::SetGenerationId, value);
}
NF_EXPORT void* NorvaFramework_Pdf_Plumbing_PdfReference_GetObject(void* self)
{
    return nf::call<PdfReference>(self, &PdfReference::GetObject);
}
