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
void* NorvaFramework_Imaging_Image_Create__SWIG_0(void*, int32_t);
void* NorvaFramework_Imaging_Image_Create__SWIG_1(const char16_t*);
char16_t* NorvaFramework_Imaging_Image_GetName(void*);
void NorvaFramework_Imaging_Image_SetName(void*, const char16_t*);
void* NorvaFramework_Imaging_Image_GetPaletteColor(void*, int32_t);
void* NorvaFramework_Imaging_Image_GetPixelColor(void*, int32_t, int32_t);
void NorvaFramework_Imaging_Image_GetAngles(void*);
void* NorvaFramework_Imaging_Image_GetComponentImages__SWIG_0(void*);
void* NorvaFramework_Imaging_Image_GetComponentImages__SWIG_1(void*, int32_t);
void* NorvaFramework_Imaging_Image_GetComponentImages__SWIG_2(void*, int32_t, int32_t);
void* NorvaFramework_Imaging_Image_GetComponentImages__SWIG_3(void*, int32_t, int32_t, int32_t);
void* NorvaFramework_Imaging_Image_ToBitmap(void*);
char16_t* NorvaFramework_Imaging_Image_ToDataURI__SWIG_0(void*, int32_t);
char16_t* NorvaFramework_Imaging_Image_ToDataURI__SWIG_1(void*);
void* NorvaFramework_Imaging_Image_GetCGMBitmap(void*);
void NorvaFramework_Imaging_Image_SetCGMBitmap(void*, void*);
int32_t NorvaFramework_Imaging_Image_PageStatistics_get(void*);
int32_t NorvaFramework_Imaging_Image_Width_get(void*);
int32_t NorvaFramework_Imaging_Image_Height_get(void*);
int32_t NorvaFramework_Imaging_Image_DpiX_get(void*);
int32_t NorvaFramework_Imaging_Image_DpiY_get(void*);
int32_t NorvaFramework_Imaging_Image_Dx_get(void*);
int32_t NorvaFramework_Imaging_Image_Dy_get(void*);
int32_t NorvaFramework_Imaging_Image_PaletteSize_get(void*);
int32_t NorvaFramework_Imaging_Image_TransparentIndex_get(void*);
int32_t NorvaFramework_Imaging_Image_BitsPerComponent_get(void*);
int32_t NorvaFramework_Imaging_Image_ImageEncoder_get(void*);
int32_t NorvaFramework_Imaging_Image_ImageType_get(void*);
uint8_t NorvaFramework_Imaging_Image_DCTCompressionQuality_get(void*);
int32_t NorvaFramework_Imaging_Image_TextAngle_get(void*);
int32_t NorvaFramework_Imaging_Image_TextLanguage_get(void*);
uint32_t NorvaFramework_Imaging_Image_IsAlphaUsed_get(void*);
uint32_t NorvaFramework_Imaging_Image_IsPaletteUsed_get(void*);
uint32_t NorvaFramework_Imaging_Image_IsTextBackground_get(void*);
uint32_t NorvaFramework_Imaging_Image_IsVectorComponent_get(void*);
uint32_t NorvaFramework_Imaging_Image_IsUnderlineComponent_get(void*);
uint32_t NorvaFramework_Imaging_Image_IsInverseComponent_get(void*);
uint32_t NorvaFramework_Imaging_Image_IsRectangleComponent_get(void*);
uint32_t NorvaFramework_Imaging_Image_UsesDCTCompression_get(void*);
uint32_t NorvaFramework_Imaging_Image_IsNeedingOCR_get(void*);
uint32_t NorvaFramework_Imaging_Image_IsTextComponent_get(void*);
uint32_t NorvaFramework_Imaging_Image_IsImageComponent_get(void*);
int32_t NorvaFramework_Imaging_Image_WidthProcessed_get(void*);
int32_t NorvaFramework_Imaging_Image_HeightProcessed_get(void*);
int32_t NorvaFramework_Imaging_Image_DpiProcessed_get(void*);
double NorvaFramework_Imaging_Image_WasAutoRotated_get(void*);
double NorvaFramework_Imaging_Image_WasDeskewed_get(void*);
NF_DECLARE_LIST(NorvaFramework_Imaging_ImagesCollection, void*, void*)

// pdf_page_scan.cpp: the page's members that hand out or analyse its
// scanned image
void* NorvaFramework_Pdf_Plumbing_PdfPage_GetScannedImage(void*);
int32_t NorvaFramework_Pdf_Plumbing_PdfPage_GetPageStatistics(void*);
int32_t NorvaFramework_Pdf_Plumbing_PdfPage_AutoRotate(void*);
double NorvaFramework_Pdf_Plumbing_PdfPage_Deskew(void*);
}
