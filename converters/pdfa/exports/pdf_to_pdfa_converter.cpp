// Exports of the PDF/A converter.
#include "converters/pdfa/exports/pdfa_exports.h"

#include "converters/exports/converter_rows.h"
#include "converters/pdfa/pdf_to_pdfa_converter.h"
#include "converters/results/watermarks.h"
#include "foundation/document.h"
#include "pdf/reports/pdfa_report.h"

using NorvaFramework::Converters::PdfToPdfAConverter;

// These rows define the functions declared in pdfa_exports.h. Simple getters, setters and settings
// use macros; methods with overloads or without an object are written out below.
NF_EXPORT_CONVERTER_CLASS(PdfToPdfAConverter)
NF_EXPORT_CONVERTER_TWINS(PdfToPdfAConverter, )

NF_EXPORT void NorvaFramework_Converters_PdfToPdfAConverter_Convert(void* self)
{
    // Returns nothing: the outcome of the files is found in the converter's results, and the
    // report through GetReport.
    nf::call<PdfToPdfAConverter>(self, [](PdfToPdfAConverter& c) { c.Convert(); });
}

// The log path has two pairs of names for one value. GetLogPath and GetExportLogPath both call
// GetLogPath, and both setters call SetExportLogPath, so a path set under one name is read back
// under the other, with its separators normalised.
NF_EXPORT_CALL(NorvaFramework_Converters_PdfToPdfAConverter_GetOcrLanguage, PdfToPdfAConverter, GetOcrLanguage)
NF_EXPORT_SETTER(NorvaFramework_Converters_PdfToPdfAConverter_SetOcrLanguage, PdfToPdfAConverter, SetOcrLanguage)
NF_EXPORT_CALL(NorvaFramework_Converters_PdfToPdfAConverter_GetReportLanguage, PdfToPdfAConverter, GetReportLanguage)
NF_EXPORT_SETTER(NorvaFramework_Converters_PdfToPdfAConverter_SetReportLanguage, PdfToPdfAConverter, SetReportLanguage)
NF_EXPORT_CALL(NorvaFramework_Converters_PdfToPdfAConverter_GetLogPath, PdfToPdfAConverter, GetLogPath)
NF_EXPORT_CALL(NorvaFramework_Converters_PdfToPdfAConverter_GetExportLogPath, PdfToPdfAConverter, GetLogPath)
NF_EXPORT_SETTER(NorvaFramework_Converters_PdfToPdfAConverter_SetLogPath, PdfToPdfAConverter, SetExportLogPath)
NF_EXPORT_SETTER(NorvaFramework_Converters_PdfToPdfAConverter_SetExportLogPath, PdfToPdfAConverter, SetExportLogPath)
NF_EXPORT_CALL(NorvaFramework_Converters_PdfToPdfAConverter_GetReport, PdfToPdfAConverter, GetReport)
NF_EXPORT_CALL(NorvaFramework_Converters_PdfToPdfAConverter_GetTextWatermark, PdfToPdfAConverter, GetTextWatermark)
NF_EXPORT_SETTER(NorvaFramework_Converters_PdfToPdfAConverter_SetTextWatermark, PdfToPdfAConverter, SetTextWatermark)

NF_EXPORT void NorvaFramework_Converters_PdfToPdfAConverter_Validate__SWIG_0(void* self)
{
    // Validate is overloaded, and the lambda picks the form without a mode, which uses the
    // ValidationMode setting.
    nf::call<PdfToPdfAConverter>(self, [](PdfToPdfAConverter& c) { c.Validate(); });
}
NF_EXPORT void NorvaFramework_Converters_PdfToPdfAConverter_Validate__SWIG_1(void* self, int32_t mode)
{
    // The mode given here holds for this one run; the ValidationMode setting keeps its value.
    nf::call<PdfToPdfAConverter>(
        self, [](PdfToPdfAConverter& c, int32_t m) { c.Validate(m); }, mode);
}
// Verify takes no mode: it runs with Detect whatever ValidationMode says, and it leaves no report
// behind, not even that of an earlier run.
NF_EXPORT_CALL(NorvaFramework_Converters_PdfToPdfAConverter_Verify, PdfToPdfAConverter, Verify)

NF_EXPORT int32_t NorvaFramework_Converters_PdfToPdfAConverter_ValidatorModeToInt(int32_t mode)
{
    // A static function, so there is no self. A mode without a code raises
    // ValidationModePdfInvalid.
    return nf::call_static(&PdfToPdfAConverter::ValidatorModeToInt, mode);
}
NF_EXPORT int32_t NorvaFramework_Converters_PdfToPdfAConverter_IntToValidatorMode(int32_t code)
{
    // Codes 0 to 7 count up from PdfA1B, so 3 gives PdfA1B + 3, and 10 gives None; others, such as
    // 8, raise ValidationModePdfInvalid.
    return nf::call_static(&PdfToPdfAConverter::IntToValidatorMode, code);
}

// Writing these settings just stores them. They are read when a run starts, so a change takes
// effect with the next one.
NF_EXPORT_PROPERTY(NorvaFramework_Converters_PdfToPdfAConverter, ::NorvaFramework::Converters::PdfToPdfAConverter,
                   OcrAlways)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_PdfToPdfAConverter, ::NorvaFramework::Converters::PdfToPdfAConverter,
                   ShowWarnings)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_PdfToPdfAConverter, ::NorvaFramework::Converters::PdfToPdfAConverter,
                   OcrAutoRotate)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_PdfToPdfAConverter, ::NorvaFramework::Converters::PdfToPdfAConverter,
                   OcrType)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_PdfToPdfAConverter, ::NorvaFramework::Converters::PdfToPdfAConverter,
                   OcrEngine)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_PdfToPdfAConverter, ::NorvaFramework::Converters::PdfToPdfAConverter,
                   OcrImageCompression)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_PdfToPdfAConverter, ::NorvaFramework::Converters::PdfToPdfAConverter,
                   ValidationMode)
