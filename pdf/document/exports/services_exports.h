// The contract of the exports of the document services, the font inventory
// and the PDF-from-images creator (see runtime/exports/runtime_exports.h).
#pragma once

#include "runtime/exports/runtime_exports.h"

extern "C" {
// services.cpp
uint32_t NorvaFramework_Pdf_PdfDocument_IsLinearized_get(void*);
void NorvaFramework_Pdf_PdfDocument_RemoveStructTreeRoot(void*);
char16_t* NorvaFramework_Pdf_PdfDocument_GetVersion(void*);
void* NorvaFramework_Pdf_PdfDocument_GetID(void*);
// Gives the same result as GetID, since both run one member.
void* NorvaFramework_Pdf_PdfDocument_GetIDArray(void*);
// The document comes first, then the two halves of the identifier in order.
void NorvaFramework_Pdf_PdfDocument_SetOutputID(void*, void*, void*);
void NorvaFramework_Pdf_PdfDocument_DecodeAllStreams(void*);
void* NorvaFramework_Pdf_PdfDocument_GetFonts(void*);
// The numbers after the language are mode, OCR type, auto-rotate flag and image compression.
int32_t NorvaFramework_Pdf_PdfDocument_RecognizeDocument(void*, const char16_t*, int32_t, int32_t, uint32_t, int32_t);
// After the text and the URL come the serif flag, the angle, then fill, color and stroke, the line
// weight, the placement and the two options. The parameters have no names here, so this order is
// the only guide for a caller.
int32_t NorvaFramework_Pdf_PdfDocument_AddTextWatermark(void*, const char16_t*, const char16_t*, uint32_t, float,
                                                        uint32_t, uint32_t, uint32_t, float, int32_t, int32_t, int32_t);

// creator_from_images.cpp
void* new_NorvaFramework_Pdf_Creators_PdfCreatorFromImages();
void delete_NorvaFramework_Pdf_Creators_PdfCreatorFromImages(void*);
char16_t* NorvaFramework_Pdf_Creators_PdfCreatorFromImages_CreatePdfFile__SWIG_0(void*, void*);
// Takes a text argument more than SWIG_0 and answers with a number, where SWIG_0 answers with
// text; the two forms can't be exchanged.
uint32_t NorvaFramework_Pdf_Creators_PdfCreatorFromImages_CreatePdfFile__SWIG_1(void*, void*, const char16_t*);
void* NorvaFramework_Pdf_Creators_PdfCreatorFromImages_CreatePdfDocument(void*, void*);
uint32_t NorvaFramework_Pdf_Creators_PdfCreatorFromImages_GetMemorySize(void*);
void NorvaFramework_Pdf_Creators_PdfCreatorFromImages_OnMemorySizeChanged(void*);
int32_t NorvaFramework_Pdf_Creators_PdfCreatorFromImages_GetNativeHashCode(void*);
uint32_t NorvaFramework_Pdf_Creators_PdfCreatorFromImages_IsEqual(void*, void*);

} // extern "C"
