// The contract of the exports of the font wrapper PdfFont and of its
// collection PdfFontsCollection (see runtime/exports/runtime_exports.h).
#pragma once

#include "runtime/exports/runtime_exports.h"

#include <cstdint>

extern "C" {
// pdf_fonts.cpp
void* new_NorvaFramework_Pdf_Plumbing_PdfFont(void*);
// A void* carries no type, so the box must come back to the delete_ of the class it was handed out
// as.
void delete_NorvaFramework_Pdf_Plumbing_PdfFont(void*);
// Takes a PdfItem box rather than a font box, because the class macro casts from PdfItem.
void* NorvaFramework_Pdf_Plumbing_PdfFont_DynamicCast(void*);
// Goes up to PdfDictionary, the base named in pdf_fonts.cpp, for the exports that expect a
// dictionary box.
void* NorvaFramework_Pdf_Plumbing_PdfFont_SWIGSmartPtrUpcast(void*);
int32_t NorvaFramework_Pdf_Plumbing_PdfFont_PdfFontType_get(void*);
int32_t NorvaFramework_Pdf_Plumbing_PdfFont_PdfFontStatus_get(void*);
char16_t* NorvaFramework_Pdf_Plumbing_PdfFont_GetBaseFontName(void*);
// The yes-or-no answers cross as uint32_t because the size of a C++ bool is left to the platform.
uint32_t NorvaFramework_Pdf_Plumbing_PdfFont_IsBuiltIn(void*);
uint32_t NorvaFramework_Pdf_Plumbing_PdfFont_IsSubset(void*);
uint32_t NorvaFramework_Pdf_Plumbing_PdfFont_IsEmbedded(void*);
uint32_t NorvaFramework_Pdf_Plumbing_PdfFont_IsSymbolic(void*);
uint32_t NorvaFramework_Pdf_Plumbing_PdfFont_IsPredefinedEncoding(void*);
uint32_t NorvaFramework_Pdf_Plumbing_PdfFont_HasToUnicode(void*);

// The elements are PdfFont smart pointers on the C++ side and plain void* boxes in these
// signatures.
NF_DECLARE_LIST(NorvaFramework_Pdf_Plumbing_PdfFontsCollection, void*, void*)
}
