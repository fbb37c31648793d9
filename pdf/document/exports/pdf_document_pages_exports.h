// The contract of the exports of a PDF document's page list, range save and
// append (see runtime/exports/runtime_exports.h).
#pragma once

#include "runtime/exports/runtime_exports.h"

extern "C" {
// pdf_document_pages.cpp
void* NorvaFramework_Pdf_PdfDocument_GetPages__SWIG_0(void*);
void* NorvaFramework_Pdf_PdfDocument_GetPages__SWIG_1(void*, int32_t, int32_t);
uint32_t NorvaFramework_Pdf_PdfDocument_PageCount_get(void*);
void NorvaFramework_Pdf_PdfDocument_Save(void*, int32_t, void*);
void NorvaFramework_Pdf_PdfDocument_Append(void*, void*);

} // extern "C"
