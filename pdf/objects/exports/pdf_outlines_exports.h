// The contract of the exports of the outline classes PdfOutlineItem and
// PdfOutlines (see runtime/exports/runtime_exports.h).
#pragma once

#include "runtime/exports/runtime_exports.h"

extern "C" {
// pdf_outlines.cpp
void delete_NorvaFramework_Pdf_Plumbing_PdfOutlineItem(void*);
// Both outline classes go up to PdfDictionary, so the dictionary exports can serve entries that
// have no getter here.
void* NorvaFramework_Pdf_Plumbing_PdfOutlineItem_SWIGSmartPtrUpcast(void*);
void* NorvaFramework_Pdf_Plumbing_PdfOutlineItem_DynamicCast(void*);
void* new_NorvaFramework_Pdf_Plumbing_PdfOutlineItem(void*);
char16_t* NorvaFramework_Pdf_Plumbing_PdfOutlineItem_GetTitle(void*);
// To visit a whole outline, start at the root's First, follow Next through the siblings and do the
// same below each item.
void* NorvaFramework_Pdf_Plumbing_PdfOutlineItem_GetFirst(void*);
void* NorvaFramework_Pdf_Plumbing_PdfOutlineItem_GetNext(void*);
void* NorvaFramework_Pdf_Plumbing_PdfOutlineItem_GetLast(void*);
void* NorvaFramework_Pdf_Plumbing_PdfOutlineItem_GetPrev(void*);
// The four ID exports give object numbers, not boxes, so there is nothing to delete. They are
// unsigned in C++ and read as negative above 2147483647.
int32_t NorvaFramework_Pdf_Plumbing_PdfOutlineItem_GetFirstID(void*);
int32_t NorvaFramework_Pdf_Plumbing_PdfOutlineItem_GetNextID(void*);
int32_t NorvaFramework_Pdf_Plumbing_PdfOutlineItem_GetLastID(void*);
int32_t NorvaFramework_Pdf_Plumbing_PdfOutlineItem_GetPrevID(void*);
void* NorvaFramework_Pdf_Plumbing_PdfOutlineItem_GetParent(void*);
void* NorvaFramework_Pdf_Plumbing_PdfOutlineItem_GetA(void*);
void* NorvaFramework_Pdf_Plumbing_PdfOutlineItem_GetDest(void*);
// Signed because PDF outline counts can be negative: a closed item stores its count with a minus
// sign.
int32_t NorvaFramework_Pdf_Plumbing_PdfOutlineItem_OpenItems_get(void*);
void NorvaFramework_Pdf_Plumbing_PdfOutlineItem_Emit(void*, void*);

void delete_NorvaFramework_Pdf_Plumbing_PdfOutlines(void*);
void* NorvaFramework_Pdf_Plumbing_PdfOutlines_SWIGSmartPtrUpcast(void*);
void* NorvaFramework_Pdf_Plumbing_PdfOutlines_DynamicCast(void*);
void* new_NorvaFramework_Pdf_Plumbing_PdfOutlines(void*);
// The root has First and Last but no Next or Prev, since an outline root has no siblings in PDF.
void* NorvaFramework_Pdf_Plumbing_PdfOutlines_GetFirst(void*);
void* NorvaFramework_Pdf_Plumbing_PdfOutlines_GetLast(void*);
int32_t NorvaFramework_Pdf_Plumbing_PdfOutlines_OpenItems_get(void*);
void NorvaFramework_Pdf_Plumbing_PdfOutlines_Emit(void*, void*);
}
