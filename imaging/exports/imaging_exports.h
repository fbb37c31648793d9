// The contract of the exports of the imaging layer (see
// runtime/exports/runtime_exports.h).
#pragma once

#include "runtime/exports/runtime_exports.h"

extern "C" {
// image.cpp
void delete_NorvaFramework_Imaging_Image(void*);
int32_t NorvaFramework_Imaging_Image_GetNativeHashCode(void*);
uint32_t NorvaFramework_Imaging_Image_IsEqual(void*, void*);
uint32_t NorvaFramework_Imaging_Image_GetMemorySize(void*);
void NorvaFramework_Imaging_Image_OnMemorySizeChanged(void*);
char16_t* NorvaFramework_Imaging_Image_GetName(void*);
void NorvaFramework_Imaging_Image_SetName(void*, const char16_t*);
void NorvaFramework_Imaging_Image_GetAngles(void*);
int32_t NorvaFramework_Imaging_Image_PageStatistics_get(void*);
int32_t NorvaFramework_Imaging_Image_Width_get(void*);
int32_t NorvaFramework_Imaging_Image_Height_get(void*);
int32_t NorvaFramework_Imaging_Image_DpiX_get(void*);
int32_t NorvaFramework_Imaging_Image_DpiY_get(void*);
int32_t NorvaFramework_Imaging_Image_Dx_get(void*);
int32_t NorvaFramework_Imaging_Image_Dy_get(void*);
int32_t NorvaFramework_Imaging_Image_PaletteSize_get(void*);
int32_t NorvaFramework_Imaging_Image_WidthProcessed_get(void*);
int32_t NorvaFramework_Imaging_Image_HeightProcessed_get(void*);
int32_t NorvaFramework_Imaging_Image_DpiProcessed_get(void*);
double NorvaFramework_Imaging_Image_WasAutoRotated_get(void*);
double NorvaFramework_Imaging_Image_WasDeskewed_get(void*);

// pdf_page_scan.cpp: the page's members that hand out or analyse its
// scanned image
void* NorvaFramework_Pdf_Plumbing_PdfPage_GetScannedImage(void*);
int32_t NorvaFramework_Pdf_Plumbing_PdfPage_GetPageStatistics(void*);
int32_t NorvaFramework_Pdf_Plumbing_PdfPage_AutoRotate(void*);
double NorvaFramework_Pdf_Plumbing_PdfPage_Deskew(void*);
}
