// Exports of the scalar wrappers: PdfNull, PdfNumber, PdfName and PdfBoolean.
#include "pdf/objects/exports/pdf_objects_exports.h"

#include "pdf/objects/exports/pdf_item_exports.h"
#include "pdf/objects/pdf_boolean.h"
#include "pdf/objects/pdf_name.h"
#include "pdf/objects/pdf_null.h"
#include "pdf/objects/pdf_number.h"

using namespace NorvaFramework::Pdf::Plumbing;

// Exposes four simple kinds of PDF item to callers that hold untyped handles, each kind a direct
// child of PdfItem with its own creator and text form. Number and boolean offer Value as a
// property, a name has separate calls to get and set its value, and null has no value to offer.
NF_EXPORT_PDF_CLASS(PdfNull, PdfItem)
NF_EXPORT_PDF_NEW(new_NorvaFramework_Pdf_Plumbing_PdfNull, PdfNull)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfNull_ToString, PdfNull, ToString)

NF_EXPORT_PDF_CLASS(PdfNumber, PdfItem)
NF_EXPORT_PDF_NEW(new_NorvaFramework_Pdf_Plumbing_PdfNumber, PdfNumber)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfNumber_ToString, PdfNumber, ToString)
NF_EXPORT_PROPERTY(NorvaFramework_Pdf_Plumbing_PdfNumber, PdfNumber, Value)

NF_EXPORT_PDF_CLASS(PdfName, PdfItem)
NF_EXPORT_PDF_NEW(new_NorvaFramework_Pdf_Plumbing_PdfName, PdfName)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfName_ToString, PdfName, ToString)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfName_GetValue, PdfName, GetValue)
NF_EXPORT_SETTER(NorvaFramework_Pdf_Plumbing_PdfName_SetValue, PdfName, SetValue)

NF_EXPORT_PDF_CLASS(PdfBoolean, PdfItem)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfBoolean_ToString, PdfBoolean, ToString)
NF_EXPORT void* new_NorvaFramework_Pdf_Plumbing_PdfBoolean__SWIG_1(void* document)
{
    // The exported symbol carries the suffix __SWIG_1, and callers bind to it by that name, so it
    // has to stay although no other overload stands beside it.
    return nf::pdf::NewInDocument<PdfBoolean>(document);
}
NF_EXPORT_PROPERTY(NorvaFramework_Pdf_Plumbing_PdfBoolean, PdfBoolean, Value)
