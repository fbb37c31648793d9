// Exports of the JSON converter.
#include "converters/office/exports/office_exports.h"

#include "converters/exports/converter_rows.h"
#include "converters/office/exports/layout_rows.h"
#include "converters/office/pdf_to_json_converter.h"
#include "foundation/document.h"

// The layout rows come from the macro shared with the Word converter; GetWordInstalled is exported
// by a row of its own, whose name must match the declaration in office_exports.h.
NF_EXPORT_CONVERTER_CLASS(PdfToJsonConverter)
NF_EXPORT_CONVERTER_TWINS(PdfToJsonConverter, __SWIG_0)
NF_EXPORT_CONVERTER_NEW_AND_CONVERT(PdfToJsonConverter)
NF_EXPORT_LAYOUT_PROPERTIES(PdfToJsonConverter)
NF_EXPORT_CALL(NorvaFramework_Converters_PdfToJsonConverter_GetWordInstalled,
               NorvaFramework::Converters::PdfToJsonConverter, GetWordInstalled)
