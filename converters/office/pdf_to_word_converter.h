// The Word converter: PDF to DOCX (the default), DOC, RTF, Word XML or plain
// text, with the Word settings it validates and writes before the office
// base's run, ConvertTo choosing the output type by the target's extension,
// and the one-call static Convert.
#pragma once

#include "converters/office/document_layout_settings.h"
#include "converters/office/office_conversion_step.h"

#include <cstdint>
#include <memory>
#include <string>

namespace NorvaFramework::Converters {

class PdfToWordConverter : public OfficeFileConverter, public DocumentLayoutSettings {
public:
    PdfToWordConverter();
    ~PdfToWordConverter() override;

    int32_t ConvertTo(const std::wstring& path, bool overwrite) override;
    void Convert() override;
    std::wstring GetOutputFileExtension() override;
    uint32_t CalcMemorySize() override;

    static int32_t Convert(const std::wstring& source, const std::wstring& target);
    static int32_t Convert(const std::wstring& source, const std::wstring& target, bool overwrite);

    static std::shared_ptr<PdfToWordConverter> DynamicCast(const std::shared_ptr<Converter>& converter)
    {
        return std::dynamic_pointer_cast<PdfToWordConverter>(converter);
    }

    int32_t GetOutputType() const { return m_outputType; }
    void SetOutputType(int32_t value) { m_outputType = value; }
    int32_t GetTargetWordFormat() const { return m_targetWordFormat; }
    void SetTargetWordFormat(int32_t value) { m_targetWordFormat = value; }
    int32_t GetDocxGraphicObjectWritingMode() const { return m_docxGraphicObjectWritingMode; }
    void SetDocxGraphicObjectWritingMode(int32_t value) { m_docxGraphicObjectWritingMode = value; }

private:
    int32_t m_outputType = 4;
    int32_t m_targetWordFormat = 0;
    int32_t m_docxGraphicObjectWritingMode = 0;
};

// The Word converter's output types.
namespace WordOutputType {
inline constexpr int32_t Xml = 0;
inline constexpr int32_t Rtf = 1;
inline constexpr int32_t Text = 2;
inline constexpr int32_t Doc = 3;
inline constexpr int32_t Docx = 4;
} // namespace WordOutputType

} // namespace NorvaFramework::Converters

NF_TYPE_NAME(NorvaFramework::Converters::PdfToWordConverter);
