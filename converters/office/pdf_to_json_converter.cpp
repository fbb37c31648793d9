#include "converters/office/pdf_to_json_converter.h"

#include "converters/engine_options.h"
#include "converters/office/office_conversion_step.h"
#include "foundation/tracer.h"

namespace NorvaFramework::Converters {

PdfToJsonConverter::PdfToJsonConverter()
{
    SetObjectType(ConverterType::PdfToJson);
    SetEngineOptionInt(m_engine, L"converter.options.convert.mode", 0);
}

PdfToJsonConverter::~PdfToJsonConverter() = default;

std::wstring PdfToJsonConverter::GetOutputFileExtension()
{
    return L"json";
}

void PdfToJsonConverter::Convert()
{
    TraceText(5, L"PdfToJsonConverter::Convert()");
    ResetEngineOptions(m_engine);
    SetEngineOptionBool(m_engine, L"converter.options.expose.source.document.pagination", true);
    SetEngineOptionBool(m_engine, L"converter.options.expose.target.document.pagination", true);
    SetEngineOptionInt(m_engine, L"converter.options.target.format", 11);
    WriteLayoutKeys(m_engine, GetTextRecoveryType(), GetTextRecoveryNseType(), nullptr);
    PdfToOfficeDocumentConverter::Convert();
}

int32_t PdfToJsonConverter::ConvertTo(const std::wstring& path, bool overwrite)
{
    TraceText(5, L"PdfToJsonConverter::ConvertTo(path, overwrite)");
    return Converter::ConvertTo(path, overwrite);
}

int32_t PdfToJsonConverter::Convert(const std::wstring& source, const std::wstring& target)
{
    return ConvertOnce<PdfToJsonConverter>(source, target, false);
}

int32_t PdfToJsonConverter::Convert(const std::wstring& source, const std::wstring& target, bool overwrite)
{
    return ConvertOnce<PdfToJsonConverter>(source, target, overwrite);
}

uint32_t PdfToJsonConverter::CalcMemorySize()
{
    return PdfToOfficeDocumentConverter::CalcMemorySize() + sizeof(PdfToJsonConverter) -
           sizeof(PdfToOfficeDocumentConverter);
}

} // namespace NorvaFramework::Converters
