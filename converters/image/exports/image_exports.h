// The contract of the exports of the image converter (see
// runtime/exports/runtime_exports.h and converters/exports/converters_exports.h).
#pragma once

#include "converters/exports/converters_exports.h"

extern "C" {
// pdf_to_image_converter.cpp
NF_DECLARE_CONVERTER_CLASS(PdfToImageConverter, )
void NorvaFramework_Converters_PdfToImageConverter_Convert(void*);
NF_DECLARE_CONVERTER_NUMBER(NorvaFramework_Converters_PdfToImageConverter, PageDPI)
NF_DECLARE_CONVERTER_NUMBER(NorvaFramework_Converters_PdfToImageConverter, OutputType)
NF_DECLARE_CONVERTER_NUMBER(NorvaFramework_Converters_PdfToImageConverter, ConversionType)
NF_DECLARE_CONVERTER_NUMBER(NorvaFramework_Converters_PdfToImageConverter, DrawingCore)
}
