// The contract of the exports of the PDF-to-PDF converter and its director
// (see converters/exports/converters_exports.h).
#pragma once

#include "converters/exports/converters_exports.h"

#include <cstdint>

extern "C" {
// pdf_to_pdf_converter.cpp
NF_DECLARE_CONVERTER_CLASS(PdfToPdfConverter, __SWIG_0)
NF_DECLARE_CONVERTER_NEW_AND_CONVERT(PdfToPdfConverter)
int32_t NorvaFramework_Converters_PdfToPdfConverter_Convert__SWIG_3(const char16_t*, const char16_t*, uint32_t,
                                                                    const char16_t*);
const char16_t* NorvaFramework_Converters_PdfToPdfConverter_GetPassword(void*);
void NorvaFramework_Converters_PdfToPdfConverter_SetPassword(void*, const char16_t*);
const char16_t* NorvaFramework_Converters_PdfToPdfConverter_GetOcrLanguage(void*);
void NorvaFramework_Converters_PdfToPdfConverter_SetOcrLanguage(void*, const char16_t*);
// The watermark travels as an untyped pointer, so the compiler cannot tell it from the converter's
// handle: in the setter the converter comes first.
void* NorvaFramework_Converters_PdfToPdfConverter_GetTextWatermark(void*);
void NorvaFramework_Converters_PdfToPdfConverter_SetTextWatermark(void*, void*);
// The row follows the type given in NF_CONVERTER_SETTING: FLAG for the three bool settings, NUMBER
// for the three int32_t ones. A setting that changes its type in the class needs the other row
// here.
NF_DECLARE_CONVERTER_FLAG(NorvaFramework_Converters_PdfToPdfConverter, OcrAlways)
NF_DECLARE_CONVERTER_FLAG(NorvaFramework_Converters_PdfToPdfConverter, OcrAutoRotate)
NF_DECLARE_CONVERTER_FLAG(NorvaFramework_Converters_PdfToPdfConverter, CreateTags)
NF_DECLARE_CONVERTER_NUMBER(NorvaFramework_Converters_PdfToPdfConverter, OcrType)
NF_DECLARE_CONVERTER_NUMBER(NorvaFramework_Converters_PdfToPdfConverter, OcrEngine)
NF_DECLARE_CONVERTER_NUMBER(NorvaFramework_Converters_PdfToPdfConverter, OcrImageCompression)
int32_t NorvaFramework_Converters_PdfToPdfConverter_ApplyWatermark(void*, void*);
// Same signature as ApplyWatermark above, but it runs PdfToPdfConverter's own pass even when self
// is a director with an override.
int32_t NorvaFramework_Converters_PdfToPdfConverter_ApplyWatermarkSwigExplicitPdfToPdfConverter(void*, void*);
// The callbacks are matched by position, in the order of PdfToPdfSlots. Several share a type (the
// first and fifth, the sixth and seventh, the third, ninth and tenth), so the compiler does not
// notice if two of these are swapped.
void NorvaFramework_Converters_PdfToPdfConverter_director_connect(void*, void (*)(), void (*)(const char16_t*),
                                                                  void (*)(void*),
                                                                  int32_t (*)(const char16_t*, uint32_t), void (*)(),
                                                                  char16_t* (*)(), char16_t* (*)(), void* (*)(void*),
                                                                  void (*)(void*), void (*)(void*), uint32_t (*)(),
                                                                  int32_t (*)(void*));
}
