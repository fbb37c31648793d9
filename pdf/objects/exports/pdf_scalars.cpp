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
NF_EXPORT_PROPERTY(NorvaFramework_Pdf_Plumbing_PdfNumber, Value, PdfNumber, GetValue, SetValue)

NF_EXPORT_PDF_CLASS(PdfName, PdfItem)
NF_EXPORT_PDF_NEW(PdfName)
NF_EXPORT_PDF_TO_STRING(PdfName)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfName, GetValue, PdfName, GetValue)
NF_EXPORT_SETTER(NorvaFramework_Pdf_Plumbing_PdfName, SetValue, PdfName, SetValue)

NF_EXPORT_PDF_CLASS(PdfBoolean, PdfItem)
NF_EXPORT_PDF_TO_STRING(PdfBoolean)
NF_EXPORT void* new_NorvaFramework_Pdf_Plumbing_PdfBoolean__SWIG_1(void* document)
{
    return nf::pdf::NewInDocument<PdfBoolean>(document);
}
NF_EXPORT_PROPERTY(NorvaFramework_Pdf_Plumbing_PdfBoolean, Value, PdfBoolean, GetValue, SetValue)
