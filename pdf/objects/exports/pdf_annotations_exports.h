// The contract of the exports of actions.
#pragma once

#include "runtime/exports/runtime_exports.h"

extern "C" {
// pdf_annotations.cpp
void delete_NorvaFramework_Pdf_Plumbing_PdfAction(void*);
void* NorvaFramework_Pdf_Plumbing_PdfAction_SWIGSmartPtrUpcast(void*);
void* NorvaFramework_Pdf_Plumbing_PdfAction_DynamicCast(void*);
void* new_NorvaFramework_Pdf_Plumbing_PdfAction(void*);
char16_t* NorvaFramework_Pdf_Plumbing_PdfAction_GetS(void*);
}
