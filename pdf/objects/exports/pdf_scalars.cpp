// Exports of the scalar wrappers: PdfNull, PdfNumber, PdfName and PdfBoolean.
#include "pdf/objects/exports/pdf_item_exports.h"
#include "pdf/objects/pdf_boolean.h"
#include "pdf/objects/pdf_name.h"
#include "pdf/objects/pdf_null.h"
#include "pdf/objects/pdf_number.h"

using namespace NorvaFramework::Pdf::Plumbing;

NF_EXPORT_PDF_CLASS(PdfNull, PdfItem)
NF_EXPORT_PDF_NEW(PdfNull)
NF_EXPORT_PDF_TO_STRING(PdfNull)

NF_EXPORT_PDF_CLASS(PdfNumber, PdfItem)
NF_EXPORT_PDF_NEW(PdfNumber)
NF_EXPORT_PDF_TO_STRING(PdfNumber)
NF_EXPORT double NorvaFramework_Pdf_Plumbing_PdfNumber_Value_get(void* self)
{
    return nf::call<PdfNumber>(self, &PdfNumber::GetValue);
}
NF_EXPORT void NorvaFramework_Pdf_Plumbing_PdfNumber_Value_set(void* self, double value)
{
    nf::call<PdfNumber>(self, &PdfNumber::SetValue, value);
}

NF_EXPORT_PDF_CLASS(PdfName, PdfItem)
NF_EXPORT_PDF_NEW(PdfName)
NF_EXPORT_PDF_TO_STRING(PdfName)
NF_EXPORT char16_t* NorvaFramework_Pdf_Plumbing_PdfName_GetValue(void* self)
{
    return nf::call<PdfName>(self, &PdfName::GetValue);
}
NF_EXPORT void NorvaFramework_Pdf_Plumbing_PdfName_SetValue(void* self, const char16_t* value)
{
    nf::call<PdfName>(self, &PdfName::SetValue, value);
}

NF_EXPORT_PDF_CLASS(PdfBoolean, PdfItem)
NF_EXPORT_PDF_TO_STRING(PdfBoolean)
NF_EXPORT void* new_NorvaFramework_Pdf_Plumbing_PdfBoolean__SWIG_1(void* document)
{
    return nf::pdf::NewInDocument<PdfBoolean>(document);
}
NF_EXPORT uint32_t NorvaFramework_Pdf_Plumbing_PdfBoolean_Value_get(void* self)
{
    return nf::call<PdfBoolean>(self, &PdfBoolean::GetValue);
}
NF_EXPORT void NorvaFramework_Pdf_Plumbing_PdfBoolean_Value_set(void* self, uint32_t value)
{
    nf::call<PdfBoolean>(self, &PdfBoolean::SetValue, value);
}
