// Exports of the data converter.
#include "converters/tables/exports/data_exports.h"

#include "converters/exports/converter_rows.h"
#include "converters/tables/pdf_to_data_converter.h"
#include "foundation/document.h"

using NorvaFramework::Converters::PdfToDataConverter;

// The first rows take the class by its bare name, which the using declaration above provides; the
// property rows take the export prefix and the fully qualified class separately, since "::" cannot
// be part of an identifier. Encoding has a getter row and a setter row instead of a property row.
// Convert copies the format, encoding, delimiter, separator and table settings into the engine
// options when it starts, so callers set them first; a value set later counts from the next
// Convert. For the separators, a code outside the known ones falls back to the first choice.
NF_EXPORT_CONVERTER_CLASS(PdfToDataConverter)
NF_EXPORT_CONVERTER_TWINS(PdfToDataConverter, )
NF_EXPORT_CALL(NorvaFramework_Converters_PdfToDataConverter_Convert, PdfToDataConverter, Convert)
NF_EXPORT_CALL(NorvaFramework_Converters_PdfToDataConverter_GetEncoding, PdfToDataConverter, GetEncoding)
NF_EXPORT_SETTER(NorvaFramework_Converters_PdfToDataConverter_SetEncoding, PdfToDataConverter, SetEncoding)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_PdfToDataConverter, ::NorvaFramework::Converters::PdfToDataConverter,
                   ExportFormat)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_PdfToDataConverter, ::NorvaFramework::Converters::PdfToDataConverter,
                   OutputType)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_PdfToDataConverter, ::NorvaFramework::Converters::PdfToDataConverter,
                   LineTerminator)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_PdfToDataConverter, ::NorvaFramework::Converters::PdfToDataConverter,
                   DelimiterOption)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_PdfToDataConverter, ::NorvaFramework::Converters::PdfToDataConverter,
                   DecimalSeparator)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_PdfToDataConverter, ::NorvaFramework::Converters::PdfToDataConverter,
                   ThousandsSeparator)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_PdfToDataConverter, ::NorvaFramework::Converters::PdfToDataConverter,
                   SingleTable)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_PdfToDataConverter, ::NorvaFramework::Converters::PdfToDataConverter,
                   AutoDetectSeparators)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_PdfToDataConverter, ::NorvaFramework::Converters::PdfToDataConverter,
                   DetectTiledPages)
