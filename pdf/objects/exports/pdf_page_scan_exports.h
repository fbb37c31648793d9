// The contract of the page's scanned-page flag exports (see
// runtime/exports/runtime_exports.h). The exports of its scanned image are
// in imaging/exports/imaging_exports.h.
#pragma once

#include "runtime/exports/runtime_exports.h"

extern "C" {
// pdf_page_scan.cpp
uint32_t NorvaFramework_Pdf_Plumbing_PdfPage_IsScanned_get(void*);
uint32_t NorvaFramework_Pdf_Plumbing_PdfPage_IsVectorText_get(void*);
uint32_t NorvaFramework_Pdf_Plumbing_PdfPage_HasInvisibleText_get(void*);
}
