/*
 * Defines PdfNull's constructors by macro, with the type Null.
 */
#include "pdf/objects/pdf_null.h"

namespace NorvaFramework::Pdf::Plumbing {

NF_PDF_DEFINE_CONSTRUCTORS(PdfNull, PdfItem, Null)
NF_PDF_DEFINE_OPTIONAL_CONSTRUCTOR(PdfNull, PdfItem, Null)

} // namespace NorvaFramework::Pdf::Plumbing
