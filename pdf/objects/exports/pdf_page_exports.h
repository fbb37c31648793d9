// The contract of the exports of the page wrapper PdfPage and of its
// collection (see runtime/exports/runtime_exports.h).
#pragma once

#include "runtime/exports/runtime_exports.h"

extern "C" {
// pdf_page.cpp
void* new_NorvaFramework_Pdf_Plumbing_PdfPage(void*);
void delete_NorvaFramework_Pdf_Plumbing_PdfPage(void*);
// Takes a PdfItem box and not a page box, like the other wrapper classes.
void* NorvaFramework_Pdf_Plumbing_PdfPage_DynamicCast(void*);
void* NorvaFramework_Pdf_Plumbing_PdfPage_SWIGSmartPtrUpcast(void*);
void NorvaFramework_Pdf_Plumbing_PdfPage_Emit(void*, void*);
void* NorvaFramework_Pdf_Plumbing_PdfPage_GetParent(void*);
void* NorvaFramework_Pdf_Plumbing_PdfPage_GetContents(void*);
void* NorvaFramework_Pdf_Plumbing_PdfPage_GetResources(void*);
void* NorvaFramework_Pdf_Plumbing_PdfPage_GetMediaBox(void*);
void* NorvaFramework_Pdf_Plumbing_PdfPage_GetCropBox(void*);
// The bleed, trim and art box have getters only; the media and crop box can also be set.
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
// PDF page rotation is a multiple of 90 degrees.
void NorvaFramework_Pdf_Plumbing_PdfPage_Rotation_set(void*, int32_t);
// In PDF the user unit is a multiple of 1/72 inch, 1.0 by default: with 2.0, a width of 612 units
// is 17 inches instead of 8.5.
double NorvaFramework_Pdf_Plumbing_PdfPage_UserUnit_get(void*);
void NorvaFramework_Pdf_Plumbing_PdfPage_UserUnit_set(void*, double);

// pdf_page_text.cpp
int32_t NorvaFramework_Pdf_Plumbing_PdfPage_BuildLayout(void*);
int32_t NorvaFramework_Pdf_Plumbing_PdfPage_ResetLayout(void*);
int32_t NorvaFramework_Pdf_Plumbing_PdfPage_LoadPage(void*);
int32_t NorvaFramework_Pdf_Plumbing_PdfPage_SearchText(void*, const char16_t*, uint32_t, uint32_t);
// The second argument points to a rectangle and may be null, which reads as four zeros. The same
// holds for the two exports below.
uint32_t NorvaFramework_Pdf_Plumbing_PdfPage_SelectText(void*, void*, uint32_t);
uint32_t NorvaFramework_Pdf_Plumbing_PdfPage_SelectTextWithRect(void*, void*, uint32_t);
uint32_t NorvaFramework_Pdf_Plumbing_PdfPage_CanSelectTextWithRect(void*, void*);
void* NorvaFramework_Pdf_Plumbing_PdfPage_SetTextSelection(void*, int32_t);
char16_t* NorvaFramework_Pdf_Plumbing_PdfPage_GetSelectedText(void*);
uint32_t NorvaFramework_Pdf_Plumbing_PdfPage_IsScanned_get(void*);
uint32_t NorvaFramework_Pdf_Plumbing_PdfPage_IsVectorText_get(void*);
uint32_t NorvaFramework_Pdf_Plumbing_PdfPage_HasInvisibleText_get(void*);
// Same as the longer form with 1 for both of its last arguments.
void* NorvaFramework_Pdf_Plumbing_PdfPage_DrawBitmap__SWIG_0(void*, uint32_t);
void* NorvaFramework_Pdf_Plumbing_PdfPage_DrawBitmap__SWIG_1(void*, uint32_t, int32_t, int32_t);
// The three forms differ in their arguments; in the longer two the mode comes before the device
// context.
uint32_t NorvaFramework_Pdf_Plumbing_PdfPage_DrawToHDC__SWIG_0(void*, void*);
uint32_t NorvaFramework_Pdf_Plumbing_PdfPage_DrawToHDC__SWIG_1(void*, int32_t, void*, int32_t);
// The six doubles are a transformation in the order m11, m12, m21, m22, dx, dy, followed by a clip
// rectangle that may be null.
uint32_t NorvaFramework_Pdf_Plumbing_PdfPage_DrawToHDC__SWIG_2(void*, int32_t, void*, double, double, double, double,
                                                               double, double, void*, int32_t);

// pdf_page.cpp: the collection of pages
NF_DECLARE_LIST(NorvaFramework_Pdf_Plumbing_PdfPagesCollection, void*, void*)
}
