// Exports of the text converter.
#include "converters/office/exports/office_exports.h"

#include "converters/exports/converter_rows.h"
#include "converters/office/pdf_to_text_converter.h"
#include "foundation/document.h"

using NorvaFramework::Converters::PdfToTextConverter;

// Produces the exported entry points of the text converter from macro rows: the class itself, its
// twins, its construction and conversion, then its settings. The encoding is exported by two
// separate rows that spell out their function names and the accessors they use, GetEncoding and
// SetEncoding, while each other setting takes one property row. The settings are private fields,
// so the rows depend on the public accessors of PdfToTextConverter: true for
// DetectAndRemoveFootnotes, for instance, is stored there as mode 2 and false as mode 1.
NF_EXPORT_CONVERTER_CLASS(PdfToTextConverter)
NF_EXPORT_CONVERTER_TWINS(PdfToTextConverter, __SWIG_0)
NF_EXPORT_CONVERTER_NEW_AND_CONVERT(PdfToTextConverter)
NF_EXPORT_CALL(NorvaFramework_Converters_PdfToTextConverter_GetEncoding, PdfToTextConverter, GetEncoding)
NF_EXPORT_SETTER(NorvaFramework_Converters_PdfToTextConverter_SetEncoding, PdfToTextConverter, SetEncoding)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_PdfToTextConverter, ::NorvaFramework::Converters::PdfToTextConverter,
                   LineLength)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_PdfToTextConverter, ::NorvaFramework::Converters::PdfToTextConverter,
                   LineTerminator)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_PdfToTextConverter, ::NorvaFramework::Converters::PdfToTextConverter,
                   DetectAndRemoveHeadersAndFooters)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_PdfToTextConverter, ::NorvaFramework::Converters::PdfToTextConverter,
                   DetectAndRemoveFootnotes)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_PdfToTextConverter, ::NorvaFramework::Converters::PdfToTextConverter,
                   TextAnnotationsAsContent)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_PdfToTextConverter, ::NorvaFramework::Converters::PdfToTextConverter,
                   PreserveRareUnicode)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_PdfToTextConverter, ::NorvaFramework::Converters::PdfToTextConverter,
                   KeepLineBreaks)
