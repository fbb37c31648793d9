// Exports of the Excel converter.
#include "converters/tables/exports/excel_exports.h"

#include "converters/exports/converter_rows.h"
#include "converters/tables/pdf_to_excel_converter.h"
#include "foundation/document.h"

using NorvaFramework::Converters::PdfToExcelConverter;

// The rows follow the same pattern as the data converter's: bare class name first, then one
// property row for each setting, with the export prefix spelt out next to the qualified class. The
// prefix is part of what outside callers bind to, so changing it or a property name breaks them
// even though this code still compiles. OutputType, SingleTable, AutoDetectSeparators,
// DetectTiledPages and the two separators are also exported by the data converter, under that
// class's own prefix; a change to the meaning of one of their codes has to be weighed for both.
// The twins row passes __SWIG_0 where the data converter passes an empty argument, so the two rows
// are not interchangeable.
NF_EXPORT_CONVERTER_CLASS(PdfToExcelConverter)
NF_EXPORT_CONVERTER_TWINS(PdfToExcelConverter, __SWIG_0)
NF_EXPORT_CONVERTER_NEW_AND_CONVERT(PdfToExcelConverter)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_PdfToExcelConverter, ::NorvaFramework::Converters::PdfToExcelConverter,
                   OutputType)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_PdfToExcelConverter, ::NorvaFramework::Converters::PdfToExcelConverter,
                   KeepNonTableContent)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_PdfToExcelConverter, ::NorvaFramework::Converters::PdfToExcelConverter,
                   TablesFromContent)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_PdfToExcelConverter, ::NorvaFramework::Converters::PdfToExcelConverter,
                   AutoDetectSeparators)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_PdfToExcelConverter, ::NorvaFramework::Converters::PdfToExcelConverter,
                   DetectTiledPages)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_PdfToExcelConverter, ::NorvaFramework::Converters::PdfToExcelConverter,
                   PreserveColumnsInNonTableContent)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_PdfToExcelConverter, ::NorvaFramework::Converters::PdfToExcelConverter,
                   SingleTable)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_PdfToExcelConverter, ::NorvaFramework::Converters::PdfToExcelConverter,
                   DecimalSeparator)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_PdfToExcelConverter, ::NorvaFramework::Converters::PdfToExcelConverter,
                   ThousandsSeparator)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_PdfToExcelConverter, ::NorvaFramework::Converters::PdfToExcelConverter,
                   HeaderAndFooterMode)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_PdfToExcelConverter, ::NorvaFramework::Converters::PdfToExcelConverter,
                   FootnotesMode)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_PdfToExcelConverter, ::NorvaFramework::Converters::PdfToExcelConverter,
                   MarkupAnnotConversionType)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_PdfToExcelConverter, ::NorvaFramework::Converters::PdfToExcelConverter,
                   TextAnnotationsAsContent)
