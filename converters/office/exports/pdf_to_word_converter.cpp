// Exports of the Word converter.
#include "converters/office/exports/office_exports.h"

#include "converters/exports/converter_rows.h"
#include "converters/office/exports/layout_rows.h"
#include "converters/office/pdf_to_word_converter.h"
#include "foundation/document.h"

// Produces the exported entry points of the Word converter from macro rows, with one row for the
// layout properties. WordInstalled has only a getter row, because GetWordInstalled asks the engine
// each time and there is no stored setting behind it. The last three properties are stored
// unchecked and tested when Convert runs.
NF_EXPORT_CONVERTER_CLASS(PdfToWordConverter)
NF_EXPORT_CONVERTER_TWINS(PdfToWordConverter, __SWIG_0)
NF_EXPORT_CONVERTER_NEW_AND_CONVERT(PdfToWordConverter)
NF_EXPORT_LAYOUT_PROPERTIES(PdfToWordConverter)
NF_EXPORT_CALL(NorvaFramework_Converters_PdfToWordConverter_WordInstalled_get,
               NorvaFramework::Converters::PdfToWordConverter, GetWordInstalled)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_PdfToWordConverter, ::NorvaFramework::Converters::PdfToWordConverter,
                   OutputType)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_PdfToWordConverter, ::NorvaFramework::Converters::PdfToWordConverter,
                   TargetWordFormat)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_PdfToWordConverter, ::NorvaFramework::Converters::PdfToWordConverter,
                   DocxGraphicObjectWritingMode)
