/*
 * Converts PDF sources to PPTX by translating the converter's settings into engine options and
 * then starting the office base's run. The static overloads build a fresh converter with default
 * settings, so settings made on another instance have no effect on them.
 */
#include "converters/office/pdf_to_powerpoint_converter.h"

#include "converters/engine_options.h"
#include "converters/office/document_layout_settings.h"
#include "converters/office/office_conversion_step.h"

namespace NorvaFramework::Converters {

PdfToPowerPointConverter::PdfToPowerPointConverter()
{
    SetObjectType(ConverterType::PdfToPowerPoint);
}

PdfToPowerPointConverter::~PdfToPowerPointConverter() = default;

std::wstring PdfToPowerPointConverter::GetOutputFileExtension()
{
    // Given without a dot: the conversion step puts one in front when it names the target.
    return L"pptx";
}

void PdfToPowerPointConverter::Convert()
{
    // Has to precede the writes below, which it could otherwise undo.
    ResetEngineOptions(m_engine);
    auto number = [this](const wchar_t* key, int32_t value) { SetEngineOptionInt(m_engine, key, value); };
    auto flag = [this](const wchar_t* key, bool value) { SetEngineOptionBool(m_engine, key, value); };
    number(L"converter.options.target.format", 10);
    number(L"converter.options.reconstruction.mode", 3);
    // The office base writes both OCR keys again from the text recovery
    // settings; these first values never reach a conversion.
    number(L"converter.options.use.ocr.for.nse", 0);
    number(L"converter.options.use.ocr", 0);
    flag(L"converter.options.detect.lists", m_detectLists);
    flag(L"converter.options.extracttables.detect.tiled.pages", m_splitTiledSlides);
    // The setter takes any number, so the check is made here, before the base run: a refused value
    // converts nothing. The speaker-notes switch stores 0 or 1, both allowed; 2 has to come from
    // SetMarkupAnnotConversionType.
    number(L"converter.options.markup.annotation.conversion.type",
           AllowedSetting(m_markupAnnotConversionType, {0, 1, 2}, " Unsupported markupAnnotConvType = %1%"));
    // The allowed values are a set, not a range: 1 is refused.
    number(L"converter.options.embed.fonts.mode",
           AllowedSetting(m_embedFontsMode, {0, 2}, " Unsupported embedFontsMode = %1%"));
    PdfToOfficeDocumentConverter::Convert();
}

int32_t PdfToPowerPointConverter::Convert(const std::wstring& source, const std::wstring& target)
{
    return ConvertOnce<PdfToPowerPointConverter>(source, target, false);
}

int32_t PdfToPowerPointConverter::Convert(const std::wstring& source, const std::wstring& target, bool overwrite)
{
    return ConvertOnce<PdfToPowerPointConverter>(source, target, overwrite);
}

uint32_t PdfToPowerPointConverter::CalcMemorySize()
{
    return PdfToOfficeDocumentConverter::CalcMemorySize() + sizeof(PdfToPowerPointConverter) -
           sizeof(PdfToOfficeDocumentConverter);
}

} // namespace NorvaFramework::Converters
