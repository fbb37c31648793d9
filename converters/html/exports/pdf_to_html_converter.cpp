// Exports of the HTML converter.
#include "converters/html/exports/html_exports.h"

#include "converters/exports/converter_rows.h"
#include "converters/html/pdf_to_html_converter.h"
#include "foundation/document.h"

using NorvaFramework::Converters::PdfToHtmlConverter;

NF_EXPORT_CONVERTER_CLASS(PdfToHtmlConverter)
NF_EXPORT_CONVERTER_TWINS(PdfToHtmlConverter, __SWIG_0)

NF_EXPORT void NorvaFramework_Converters_PdfToHtmlConverter_Convert__SWIG_0(void* self)
{
    // Convert is overloaded, and the call without arguments inside the lambda selects the form
    // that runs on an existing converter, with whatever was set on it beforehand.
    nf::call<PdfToHtmlConverter>(self, [](PdfToHtmlConverter& c) { c.Convert(); });
}
// This form and the next are static and take no handle. C linkage allows no overloading, so the
// numeric suffix is what keeps the three Convert symbols apart.
NF_EXPORT int32_t NorvaFramework_Converters_PdfToHtmlConverter_Convert__SWIG_1(const char16_t* source,
                                                                               const char16_t* target)
{
    // No overwrite value is supplied here, so the class itself decides what happens to an existing
    // target. The int32_t result goes back to the caller as the return value.
    return nf::call_static(
        [](const std::wstring& s, const std::wstring& t) { return PdfToHtmlConverter::Convert(s, t); }, source, target);
}
NF_EXPORT int32_t NorvaFramework_Converters_PdfToHtmlConverter_Convert__SWIG_2(const char16_t* source,
                                                                               const char16_t* target,
                                                                               uint32_t overwrite)
{
    // The flag crosses the boundary as a 32-bit integer and reaches the lambda as a bool, which
    // then selects the overload with three arguments.
    return nf::call_static(
        [](const std::wstring& s, const std::wstring& t, bool o) { return PdfToHtmlConverter::Convert(s, t, o); },
        source, target, overwrite);
}
NF_EXPORT_SETTER(NorvaFramework_Converters_PdfToHtmlConverter_OverrideOutputFileName, PdfToHtmlConverter,
                 OverrideOutputFileName)

NF_EXPORT_PROPERTY(NorvaFramework_Converters_PdfToHtmlConverter, PdfToHtmlConverter, WidthLimit)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_PdfToHtmlConverter, PdfToHtmlConverter, DetectLists)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_PdfToHtmlConverter, PdfToHtmlConverter, ExactMode)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_PdfToHtmlConverter, PdfToHtmlConverter, DetectTiledPages)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_PdfToHtmlConverter, PdfToHtmlConverter, DetectLanguage)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_PdfToHtmlConverter, PdfToHtmlConverter, KeepLineBreaks)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_PdfToHtmlConverter, PdfToHtmlConverter, HtmlNavigation)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_PdfToHtmlConverter, PdfToHtmlConverter, HtmlSplittingUsing)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_PdfToHtmlConverter, PdfToHtmlConverter, Images)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_PdfToHtmlConverter, PdfToHtmlConverter, ImageType)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_PdfToHtmlConverter, PdfToHtmlConverter, HeaderAndFooterMode)
