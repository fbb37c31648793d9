// The directors of the converters: every converter the front end creates
// is one.
#include "converters/directors/exports/converter_directors_exports.h"

#include "converters/directors/exports/converter_director_rows.h"
#include "converters/html/pdf_to_html_converter.h"
#include "converters/office/pdf_to_json_converter.h"
#include "converters/office/pdf_to_text_converter.h"
#include "converters/office/pdf_to_word_converter.h"
#include "converters/tables/pdf_to_excel_converter.h"

namespace NorvaFramework::Converters::Directors {
using SwigDirector_NorvaFramework_Converters_PdfToWordConverter = ConverterDirector<PdfToWordConverter>;
using SwigDirector_NorvaFramework_Converters_PdfToJsonConverter = ConverterDirector<PdfToJsonConverter>;
using SwigDirector_NorvaFramework_Converters_PdfToTextConverter = ConverterDirector<PdfToTextConverter>;
using SwigDirector_NorvaFramework_Converters_PdfToHtmlConverter = ConverterDirector<PdfToHtmlConverter>;
using SwigDirector_NorvaFramework_Converters_PdfToExcelConverter = ConverterDirector<PdfToExcelConverter>;
} // namespace NorvaFramework::Converters::Directors

using namespace NorvaFramework::Converters::Directors;

// Each row passes its alias, found through the using directive above, to two exports that must use
// the same director type: new_ builds the object and director_connect casts back to it. The eleven
// callbacks fill slots 0 to 10 purely by position. Several share a signature, such as Convert in
// slot 0 and Close in slot 4, or the two extension getters in slots 5 and 6, so swapping them
// still compiles and makes one operation run the other's callback.
NF_EXPORT_CONVERTER_DIRECTOR(PdfToWordConverter, SwigDirector_NorvaFramework_Converters_PdfToWordConverter)
NF_EXPORT_CONVERTER_DIRECTOR(PdfToJsonConverter, SwigDirector_NorvaFramework_Converters_PdfToJsonConverter)
NF_EXPORT_CONVERTER_DIRECTOR(PdfToTextConverter, SwigDirector_NorvaFramework_Converters_PdfToTextConverter)
NF_EXPORT_CONVERTER_DIRECTOR(PdfToHtmlConverter, SwigDirector_NorvaFramework_Converters_PdfToHtmlConverter)
NF_EXPORT_CONVERTER_DIRECTOR(PdfToExcelConverter, SwigDirector_NorvaFramework_Converters_PdfToExcelConverter)
