// The contract of the exports of the office converters (see
// runtime/exports/runtime_exports.h and converters/exports/converters_exports.h).
#pragma once

#include "converters/exports/converters_exports.h"

// The layout properties the Word and JSON converters share.
#define NF_DECLARE_LAYOUT_PROPERTIES(Prefix)                                                                           \
    NF_DECLARE_CONVERTER_FLAG(Prefix, DetectToc)                                                                       \
    NF_DECLARE_CONVERTER_FLAG(Prefix, DetectLists)                                                                     \
    NF_DECLARE_CONVERTER_FLAG(Prefix, DetectTables)                                                                    \
    NF_DECLARE_CONVERTER_FLAG(Prefix, DetectTaggedTables)                                                              \
    NF_DECLARE_CONVERTER_FLAG(Prefix, DetectTiledPages)                                                                \
    NF_DECLARE_CONVERTER_FLAG(Prefix, DetectStyles)                                                                    \
    NF_DECLARE_CONVERTER_FLAG(Prefix, DetectLanguage)                                                                  \
    NF_DECLARE_CONVERTER_FLAG(Prefix, KeepCharacterSpacing)                                                            \
    NF_DECLARE_CONVERTER_FLAG(Prefix, AverageCharacterScaling)                                                         \
    NF_DECLARE_CONVERTER_FLAG(Prefix, MergeParagraphIndents)                                                           \
    NF_DECLARE_CONVERTER_FLAG(Prefix, SupportRightToLeftWritingDirection)                                              \
    NF_DECLARE_CONVERTER_NUMBER(Prefix, ImageAnchoringMode)                                                            \
    NF_DECLARE_CONVERTER_NUMBER(Prefix, ReconstructionMode)                                                            \
    NF_DECLARE_CONVERTER_NUMBER(Prefix, HeaderAndFooterMode)                                                           \
    NF_DECLARE_CONVERTER_NUMBER(Prefix, FootnotesMode)                                                                 \
    NF_DECLARE_CONVERTER_NUMBER(Prefix, MarkupAnnotConversionType)

extern "C" {
// pdf_to_word_converter.cpp
NF_DECLARE_CONVERTER_CLASS(PdfToWordConverter, __SWIG_0)
NF_DECLARE_CONVERTER_NEW_AND_CONVERT(PdfToWordConverter)
NF_DECLARE_LAYOUT_PROPERTIES(NorvaFramework_Converters_PdfToWordConverter)
uint32_t NorvaFramework_Converters_PdfToWordConverter_WordInstalled_get(void*);
// These three properties belong to the Word converter alone, so they stand outside the shared
// layout list, where they would be declared for the JSON converter too. The rows take the full
// prefix, not the bare class name that the class macros above take. The spelling of an exported
// name is part of the contract: the Word converter has WordInstalled_get where the JSON converter
// has GetWordInstalled, and making them alike would break callers that look the function up by
// name.
NF_DECLARE_CONVERTER_NUMBER(NorvaFramework_Converters_PdfToWordConverter, OutputType)
NF_DECLARE_CONVERTER_NUMBER(NorvaFramework_Converters_PdfToWordConverter, TargetWordFormat)
NF_DECLARE_CONVERTER_NUMBER(NorvaFramework_Converters_PdfToWordConverter, DocxGraphicObjectWritingMode)

// pdf_to_json_converter.cpp
NF_DECLARE_CONVERTER_CLASS(PdfToJsonConverter, __SWIG_0)
NF_DECLARE_CONVERTER_NEW_AND_CONVERT(PdfToJsonConverter)
NF_DECLARE_LAYOUT_PROPERTIES(NorvaFramework_Converters_PdfToJsonConverter)
uint32_t NorvaFramework_Converters_PdfToJsonConverter_GetWordInstalled(void*);

// pdf_to_text_converter.cpp
NF_DECLARE_CONVERTER_CLASS(PdfToTextConverter, __SWIG_0)
NF_DECLARE_CONVERTER_NEW_AND_CONVERT(PdfToTextConverter)
int32_t NorvaFramework_Converters_PdfToTextConverter_GetEncoding(void*);
// The encoding pair is written out by hand, with Get and Set before the property name. The
// converter is passed as a plain void pointer, so the compiler cannot tell one converter class
// from another at this boundary. A definition that includes this header takes its C linkage from
// the declaration only if name and parameter types agree, so change both together.
void NorvaFramework_Converters_PdfToTextConverter_SetEncoding(void*, int32_t);
// NUMBER and FLAG follow the type of the setting: in the shared layout list, the int32_t settings
// use the first and the bool settings the second. The text converter does not take that list, so
// its properties are declared one by one. The PowerPoint converter below does the same and repeats
// just DetectLists and MarkupAnnotConversionType from it. KeepLineBreaks is not in the list
// either; its accessors come with NorvaConverterPdf.
NF_DECLARE_CONVERTER_NUMBER(NorvaFramework_Converters_PdfToTextConverter, LineLength)
NF_DECLARE_CONVERTER_NUMBER(NorvaFramework_Converters_PdfToTextConverter, LineTerminator)
NF_DECLARE_CONVERTER_FLAG(NorvaFramework_Converters_PdfToTextConverter, DetectAndRemoveHeadersAndFooters)
NF_DECLARE_CONVERTER_FLAG(NorvaFramework_Converters_PdfToTextConverter, DetectAndRemoveFootnotes)
NF_DECLARE_CONVERTER_FLAG(NorvaFramework_Converters_PdfToTextConverter, TextAnnotationsAsContent)
NF_DECLARE_CONVERTER_FLAG(NorvaFramework_Converters_PdfToTextConverter, PreserveRareUnicode)
NF_DECLARE_CONVERTER_FLAG(NorvaFramework_Converters_PdfToTextConverter, KeepLineBreaks)

// pdf_to_powerpoint_converter.cpp
NF_DECLARE_CONVERTER_CLASS(PdfToPowerPointConverter, __SWIG_0)
NF_DECLARE_CONVERTER_NEW_AND_CONVERT(PdfToPowerPointConverter)
NF_DECLARE_CONVERTER_FLAG(NorvaFramework_Converters_PdfToPowerPointConverter, DetectLists)
NF_DECLARE_CONVERTER_FLAG(NorvaFramework_Converters_PdfToPowerPointConverter, SplitTiledSlides)
NF_DECLARE_CONVERTER_NUMBER(NorvaFramework_Converters_PdfToPowerPointConverter, MarkupAnnotConversionType)
NF_DECLARE_CONVERTER_NUMBER(NorvaFramework_Converters_PdfToPowerPointConverter, EmbedFontsMode)
NF_DECLARE_CONVERTER_FLAG(NorvaFramework_Converters_PdfToPowerPointConverter, TextAnnotationsAsSpeakerNotes)
}
