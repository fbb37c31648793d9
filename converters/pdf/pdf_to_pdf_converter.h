// The PDF-to-PDF converter: each source written again as a PDF after up to
// three passes over the opened document (recognition, a text watermark,
// structure tags), saved with the optimised save.
#pragma once

#include "converters/converter.h"
#include "converters/results/watermarks.h"

#include <cstdint>
#include <memory>
#include <string>

namespace NorvaFramework::Pdf {
// A forward declaration is enough, as this header uses the class only inside shared_ptr.
class PdfDocument;
}

namespace NorvaFramework::Converters {

class PdfToPdfConverter : public Converter {
public:
    PdfToPdfConverter();
    ~PdfToPdfConverter() override;

    // Works through the source files added to the object. The static overloads below share the
    // name but build a converter of their own and leave this object's settings out.
    void Convert() override;
    std::wstring GetSourceFileExtension() override { return L"pdf"; }
    std::wstring GetOutputFileExtension() override { return L"pdf"; }
    // Nothing to release: DoConversion closes the documents it opens before it returns.
    void Close() override {}
    Plumbing::IConversionResultSmartPtr DoConversion(SourceFile source) override;
    uint32_t CalcMemorySize() override;
    // The watermark pass over one open document: its status, 0 when no
    // watermark applies.
    virtual int32_t ApplyWatermark(std::shared_ptr<Pdf::PdfDocument> document);

    // Refers to the member itself, so the text seen through it changes with the next SetPassword.
    const std::wstring& GetPassword() const { return m_password; }
    void SetPassword(const std::wstring& password);
    const std::wstring& GetOcrLanguage() const { return m_ocrLanguage; }
    void SetOcrLanguage(const std::wstring& language) { m_ocrLanguage = language; }
    std::shared_ptr<Plumbing::TextWatermark> GetTextWatermark() const { return m_textWatermark; }
    void SetTextWatermark(std::shared_ptr<Plumbing::TextWatermark> watermark);

    static int32_t Convert(const std::wstring& source, const std::wstring& target);
    static int32_t Convert(const std::wstring& source, const std::wstring& target, bool overwrite);
    static int32_t Convert(const std::wstring& source, const std::wstring& target, bool overwrite,
                           const std::wstring& language);

    // Gives null when the converter is of another type or is null itself.
    static std::shared_ptr<PdfToPdfConverter> DynamicCast(const std::shared_ptr<Converter>& converter)
    {
        return std::dynamic_pointer_cast<PdfToPdfConverter>(converter);
    }

    // With these defaults and no watermark a run makes no pass at all: the document is opened and
    // saved.
    NF_CONVERTER_SETTING(bool, OcrAlways, false)
    NF_CONVERTER_SETTING(bool, OcrAutoRotate, false)
    NF_CONVERTER_SETTING(int32_t, OcrType, 2)
    NF_CONVERTER_SETTING(int32_t, OcrImageCompression, 0)
    NF_CONVERTER_SETTING(int32_t, OcrEngine, 2)
    NF_CONVERTER_SETTING(bool, CreateTags, false)

private:
    std::wstring m_password;
    std::wstring m_ocrLanguage = L"au";
    // Shared with whoever set it, so changes made to the watermark object later show in the next
    // run.
    std::shared_ptr<Plumbing::TextWatermark> m_textWatermark;
};

} // namespace NorvaFramework::Converters

NF_TYPE_NAME(NorvaFramework::Converters::PdfToPdfConverter);
