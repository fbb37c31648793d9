// The text converter: PDF to plain text, its text settings sent to the
// engine unchanged.
#pragma once

#include "converters/office/office_conversion_step.h"

#include <cstdint>
#include <memory>
#include <string>

namespace NorvaFramework::Converters {

// Holds the text settings until Convert writes them to the engine. It overrides neither
// DoConversion nor ConvertTo: each source goes through the shared office step inherited from
// OfficeFileConverter, and ConvertTo is the inherited one.
class PdfToTextConverter : public OfficeFileConverter {
public:
    PdfToTextConverter();
    ~PdfToTextConverter() override;

    void Convert() override;
    std::wstring GetOutputFileExtension() override;
    uint32_t CalcMemorySize() override;

    int32_t GetLineLength() const { return m_lineLength; }
    // Takes any value, zero and negative ones included; neither this setter nor Convert checks it.
    void SetLineLength(int32_t value) { m_lineLength = value; }
    int32_t GetEncoding() const { return m_encoding; }
    void SetEncoding(int32_t value) { m_encoding = value; }
    int32_t GetLineTerminator() const { return m_lineTerminator; }
    void SetLineTerminator(int32_t value) { m_lineTerminator = value; }
    // The two modes hold the engine's values: 2 removes, 1 keeps.
    bool GetDetectAndRemoveHeadersAndFooters() const { return m_headersAndFootersMode == 2; }
    // Maps the switch to the mode Convert sends: true stores 2, false stores 1, so 0 is never
    // sent.
    void SetDetectAndRemoveHeadersAndFooters(bool value) { m_headersAndFootersMode = value ? 2 : 1; }
    bool GetDetectAndRemoveFootnotes() const { return m_footnotesMode == 2; }
    void SetDetectAndRemoveFootnotes(bool value) { m_footnotesMode = value ? 2 : 1; }
    bool GetTextAnnotationsAsContent() const { return m_textAnnotationsAsContent; }
    void SetTextAnnotationsAsContent(bool value) { m_textAnnotationsAsContent = value; }
    bool GetPreserveRareUnicode() const { return m_preserveRareUnicode; }
    void SetPreserveRareUnicode(bool value) { m_preserveRareUnicode = value; }

    // Works on a converter of its own with default settings; the instance setters above do not
    // affect it.
    static int32_t Convert(const std::wstring& source, const std::wstring& target);
    static int32_t Convert(const std::wstring& source, const std::wstring& target, bool overwrite);

    // Gives an empty pointer when the converter is of another class or is empty; otherwise the
    // result shares ownership with the argument.
    static std::shared_ptr<PdfToTextConverter> DynamicCast(const std::shared_ptr<Converter>& converter)
    {
        return std::dynamic_pointer_cast<PdfToTextConverter>(converter);
    }

private:
    int32_t m_lineLength = 100;
    int32_t m_encoding = 65001;
    int32_t m_lineTerminator = 0;
    // Both modes start at 1, so headers, footers and footnotes are kept unless the caller asks for
    // their removal.
    int32_t m_headersAndFootersMode = 1;
    int32_t m_footnotesMode = 1;
    bool m_textAnnotationsAsContent = false;
    bool m_preserveRareUnicode = false;
};

} // namespace NorvaFramework::Converters

NF_TYPE_NAME(NorvaFramework::Converters::PdfToTextConverter);
