// The contract of the converter directors' exports: for each converter
// class, its new_ (a director) and its director_connect; the SwigExplicit
// twins are the converter export family's.
#pragma once

#include <cstdint>

// Name is the class's name (PdfToWordConverter).
#define NF_DECLARE_CONVERTER_DIRECTOR(Name)                                                                            \
    void* new_NorvaFramework_Converters_##Name();                                                                      \
    void NorvaFramework_Converters_##Name##_director_connect(                                                          \
        void*, void (*)(), void (*)(const char16_t*), void (*)(void*), int32_t (*)(const char16_t*, uint32_t),         \
        void (*)(), char16_t* (*)(), char16_t* (*)(), void* (*)(void*), void (*)(void*), void (*)(void*),              \
        uint32_t (*)());

extern "C" {
// converter_directors.cpp
NF_DECLARE_CONVERTER_DIRECTOR(PdfToWordConverter)
NF_DECLARE_CONVERTER_DIRECTOR(PdfToJsonConverter)
NF_DECLARE_CONVERTER_DIRECTOR(PdfToTextConverter)
NF_DECLARE_CONVERTER_DIRECTOR(PdfToHtmlConverter)
NF_DECLARE_CONVERTER_DIRECTOR(PdfToImageConverter)
NF_DECLARE_CONVERTER_DIRECTOR(PdfToPowerPointConverter)
NF_DECLARE_CONVERTER_DIRECTOR(PdfToDataConverter)
NF_DECLARE_CONVERTER_DIRECTOR(PdfToExcelConverter)
NF_DECLARE_CONVERTER_DIRECTOR(PdfToPdfAConverter)
} // extern "C"
