// Exports of the page's scanned-page flags.
#include "pdf/objects/exports/pdf_page_scan_exports.h"

#include "pdf/objects/pdf_page.h"
#include "runtime/frame.h"

using NorvaFramework::Pdf::Plumbing::PdfPage;

// The three flags are read straight from the page without further arguments and cross as uint32_t,
// as their contract declares.
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfPage_IsScanned_get, PdfPage, IsScanned)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfPage_IsVectorText_get, PdfPage, IsVectorText)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfPage_HasInvisibleText_get, PdfPage, HasInvisibleText)
