// Exports of actions.
#include "pdf/objects/exports/pdf_annotations_exports.h"

#include "pdf/objects/exports/pdf_item_exports.h"
#include "pdf/objects/pdf_action.h"

using namespace NorvaFramework::Pdf::Plumbing;

// Naming PdfDictionary as the base provides the upcast through which an action reaches the
// dictionary exports as well.
NF_EXPORT_PDF_CLASS(PdfAction, PdfDictionary)
NF_EXPORT_PDF_NEW(new_NorvaFramework_Pdf_Plumbing_PdfAction, PdfAction)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfAction_GetS, PdfAction, GetS)
