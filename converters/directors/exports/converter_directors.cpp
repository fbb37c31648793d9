// The directors of the converters: every converter the front end creates
// is one.
#include "converters/directors/exports/converter_directors_exports.h"

#include "converters/directors/exports/converter_director_rows.h"
#include "converters/office/pdf_to_word_converter.h"

namespace NorvaFramework::Converters::Directors {
using SwigDirector_NorvaFramework_Converters_PdfToWordConverter = ConverterDirector<PdfToWordConverter>;
} // namespace NorvaFramework::Converters::Directors

NF_EXPORT_CONVERTER_DIRECTOR(
    PdfToWordConverter,
    ::NorvaFramework::Converters::Directors::SwigDirector_NorvaFramework_Converters_PdfToWordConverter)
