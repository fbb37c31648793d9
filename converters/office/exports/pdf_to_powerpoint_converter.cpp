// Exports of the PowerPoint converter.
#include "converters/office/exports/office_exports.h"

#include "converters/exports/converter_rows.h"
#include "converters/office/pdf_to_powerpoint_converter.h"
#include "foundation/document.h"

// The properties are spelled out because this converter exports only two of the shared layout
// names, DetectLists and MarkupAnnotConversionType, beside three of its own. Each row gives the
// exported prefix and the C++ class separately, so the two must be kept in step, and each needs
// its declaration in office_exports.h.
NF_EXPORT_CONVERTER_CLASS(PdfToPowerPointConverter)
NF_EXPORT_CONVERTER_TWINS(PdfToPowerPointConverter, __SWIG_0)
NF_EXPORT_CONVERTER_NEW_AND_CONVERT(PdfToPowerPointConverter)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_PdfToPowerPointConverter,
                   ::NorvaFramework::Converters::PdfToPowerPointConverter, DetectLists)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_PdfToPowerPointConverter,
                   ::NorvaFramework::Converters::PdfToPowerPointConverter, SplitTiledSlides)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_PdfToPowerPointConverter,
                   ::NorvaFramework::Converters::PdfToPowerPointConverter, MarkupAnnotConversionType)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_PdfToPowerPointConverter,
                   ::NorvaFramework::Converters::PdfToPowerPointConverter, EmbedFontsMode)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_PdfToPowerPointConverter,
                   ::NorvaFramework::Converters::PdfToPowerPointConverter, TextAnnotationsAsSpeakerNotes)
