// Exports of the Word converter.
#include "converters/office/exports/office_exports.h"

#include "converters/exports/converter_rows.h"
#include "converters/office/pdf_to_word_converter.h"
#include "foundation/document.h"

using NorvaFramework::Converters::PdfToWordConverter;

NF_EXPORT_CONVERTER_CLASS(PdfToWordConverter)
NF_EXPORT_CONVERTER_TWINS(PdfToWordConverter, __SWIG_0)

NF_EXPORT void NorvaFramework_Converters_PdfToWordConverter_Convert__SWIG_0(void* self)
{
    nf::call<PdfToWordConverter>(self, [](PdfToWordConverter& c) { c.Convert(); });
}
NF_EXPORT int32_t NorvaFramework_Converters_PdfToWordConverter_Convert__SWIG_1(const char16_t* source,
                                                                               const char16_t* target)
{
    return nf::call_static(
        [](const std::wstring& s, const std::wstring& t) { return PdfToWordConverter::Convert(s, t); }, source,
        target);
}
NF_EXPORT int32_t NorvaFramework_Converters_PdfToWordConverter_Convert__SWIG_2(const char16_t* source,
                                                                               const char16_t* target,
                                                                               uint32_t overwrite)
{
    return nf::call_static([](const std::wstring& s, const std::wstring& t,
                              bool o) { return PdfToWordConverter::Convert(s, t, o); },
                           source, target, overwrite);
}
NF_EXPORT_CALL(NorvaFramework_Converters_PdfToWordConverter_WordInstalled_get, PdfToWordConverter, GetWordInstalled)

#define NF_EXPORT_WORD_PROPERTY(Name)                                                                                  \
    NF_EXPORT_CALL(NorvaFramework_Converters_PdfToWordConverter_##Name##_get, PdfToWordConverter, Get##Name)           \
    NF_EXPORT_SETTER(NorvaFramework_Converters_PdfToWordConverter_##Name##_set, PdfToWordConverter, Set##Name)
NF_EXPORT_WORD_PROPERTY(DetectToc)
NF_EXPORT_WORD_PROPERTY(DetectLists)
NF_EXPORT_WORD_PROPERTY(DetectTables)
NF_EXPORT_WORD_PROPERTY(DetectTaggedTables)
NF_EXPORT_WORD_PROPERTY(DetectTiledPages)
NF_EXPORT_WORD_PROPERTY(DetectStyles)
NF_EXPORT_WORD_PROPERTY(DetectLanguage)
NF_EXPORT_WORD_PROPERTY(KeepCharacterSpacing)
NF_EXPORT_WORD_PROPERTY(AverageCharacterScaling)
NF_EXPORT_WORD_PROPERTY(MergeParagraphIndents)
NF_EXPORT_WORD_PROPERTY(SupportRightToLeftWritingDirection)
NF_EXPORT_WORD_PROPERTY(OutputType)
NF_EXPORT_WORD_PROPERTY(ImageAnchoringMode)
NF_EXPORT_WORD_PROPERTY(ReconstructionMode)
NF_EXPORT_WORD_PROPERTY(HeaderAndFooterMode)
NF_EXPORT_WORD_PROPERTY(FootnotesMode)
NF_EXPORT_WORD_PROPERTY(MarkupAnnotConversionType)
NF_EXPORT_WORD_PROPERTY(TargetWordFormat)
NF_EXPORT_WORD_PROPERTY(DocxGraphicObjectWritingMode)
