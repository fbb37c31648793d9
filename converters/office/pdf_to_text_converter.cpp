/*
 * Converts PDF sources to plain text by copying the converter's stored settings into engine
 * options and then starting the office base's run. Settings reach the engine only when Convert
 * runs, so a setter called afterwards counts for the next run.
 */
#include "converters/office/pdf_to_text_converter.h"

#include "converters/engine_options.h"
#include "converters/office/office_conversion_step.h"

namespace NorvaFramework::Converters {

PdfToTextConverter::PdfToTextConverter()
{
    SetObjectType(ConverterType::PdfToText);
    SetEngineOptionInt(m_engine, L"converter.options.convert.mode", 0);
}

PdfToTextConverter::~PdfToTextConverter() = default;

std::wstring PdfToTextConverter::GetOutputFileExtension()
{
    return L"txt";
}

void PdfToTextConverter::Convert()
{
    // Comes first so that the keys written below survive it.
    ResetEngineOptions(m_engine);
    auto number = [this](const wchar_t* key, int32_t value) { SetEngineOptionInt(m_engine, key, value); };
    number(L"converter.options.target.format", 2);
    number(L"converter.options.reconstruction.mode", 2);
    // Line length, line ends and encoding go out as stored, without the check against allowed
    // values that the PowerPoint converter makes for its modes.
    number(L"converter.options.extract.text.line.length", m_lineLength);
    number(L"converter.options.extract.text.line.ends", m_lineTerminator);
    number(L"converter.options.extract.text.encoding", m_encoding);
    number(L"converter.options.headers.and.footers", m_headersAndFootersMode);
    number(L"converter.options.footnotes", m_footnotesMode);
    // The switch can send only 0 or 1, although the PowerPoint converter also accepts 2 for this
    // key.
    number(L"converter.options.markup.annotation.conversion.type", m_textAnnotationsAsContent ? 1 : 0);
    number(L"converter.options.extract.text.rare.unicode", m_preserveRareUnicode ? 1 : 0);
    PdfToOfficeDocumentConverter::Convert();
}

int32_t PdfToTextConverter::Convert(const std::wstring& source, const std::wstring& target)
{
    // Without overwrite, and with the default settings of a new converter.
    return ConvertOnce<PdfToTextConverter>(source, target, false);
}

int32_t PdfToTextConverter::Convert(const std::wstring& source, const std::wstring& target, bool overwrite)
{
    return ConvertOnce<PdfToTextConverter>(source, target, overwrite);
}

uint32_t PdfToTextConverter::CalcMemorySize()
{
    return PdfToOfficeDocumentConverter::CalcMemorySize() + sizeof(PdfToTextConverter) -
           sizeof(PdfToOfficeDocumentConverter);
}

} // namespace NorvaFramework::Converters
