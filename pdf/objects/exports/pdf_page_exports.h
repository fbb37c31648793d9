// The contract of the exports of the page wrapper PdfPage and of its
// collection (see runtime/exports/runtime_exports.h).
#pragma once

#include "runtime/exports/runtime_exports.h"

extern "C" {
// pdf_page.cpp
void* new_NorvaFramework_Pdf_Plumbing_PdfPage(void*);
void delete_NorvaFramework_Pdf_Plumbing_PdfPage(void*);
void* NorvaFramework_Pdf_Plumbing_PdfPage_DynamicCast(void*);
void* NorvaFramework_Pdf_Plumbing_PdfPage_SWIGSmartPtrUpcast(void*);
void NorvaFramework_Pdf_Plumbing_PdfPage_Emit(void*, void*);
void* NorvaFramework_Pdf_Plumbing_PdfPage_GetParent(void*);
void* NorvaFramework_Pdf_Plumbing_PdfPage_GetContents(void*);
void* NorvaFramework_Pdf_Plumbing_PdfPage_GetResources(void*);
void* NorvaFramework_Pdf_Plumbing_PdfPage_GetMediaBox(void*);
void* NorvaFramework_Pdf_Plumbing_PdfPage_GetCropBox(void*);
void* NorvaFramework_Pdf_Plumbing_PdfPage_GetBleedBox(void*);
void* NorvaFramework_Pdf_Plumbing_PdfPage_GetTrimBox(void*);
void* NorvaFramework_Pdf_Plumbing_PdfPage_GetArtBox(void*);
void NorvaFramework_Pdf_Plumbing_PdfPage_SetMediaBox(void*, void*);
void NorvaFramework_Pdf_Plumbing_PdfPage_SetCropBox(void*, void*);
void* NorvaFramework_Pdf_Plumbing_PdfPage_GetAnnots(void*);
void NorvaFramework_Pdf_Plumbing_PdfPage_SetAnnots(void*, void*);
void* NorvaFramework_Pdf_Plumbing_PdfPage_GetLastModified(void*);
void* NorvaFramework_Pdf_Plumbing_PdfPage_GetOriginalReference(void*);
void* NorvaFramework_Pdf_Plumbing_PdfPage_GetVisibleBox(void*);
int32_t NorvaFramework_Pdf_Plumbing_PdfPage_Rotation_get(void*);
void NorvaFramework_Pdf_Plumbing_PdfPage_Rotation_set(void*, int32_t);
double NorvaFramework_Pdf_Plumbing_PdfPage_UserUnit_get(void*);
void NorvaFramework_Pdf_Plumbing_PdfPage_UserUnit_set(void*, double);

// pdf_page.cpp: the collection of pages
NF_DECLARE_LIST(NorvaFramework_Pdf_Plumbing_PdfPagesCollection, void*, void*)
}
