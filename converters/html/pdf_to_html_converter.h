// The HTML converter: PDF to HTML pages, written by the engine into a fresh
// work folder and placed with their companion folders afterwards; the HTML
// settings and their engine keys; the name of the next page chosen
// beforehand (OverrideOutputFileName); its own ConvertTo, straight into the
// target's folder; and the one-call static Convert.
#pragma once

#include "converters/pdf_to_office_document_converter.h"

#include <cstdint>
#include <memory>
#include <string>

namespace NorvaFramework::Converters {

class PdfToHtmlConverter : public PdfToOfficeDocumentConverter {
public:
    PdfToHtmlConverter();
    ~PdfToHtmlConverter() override;

    int32_t ConvertTo(const std::wstring& path, bool overwrite) override;
    void Convert() override;
    std::wstring GetSourceFileExtension() override;
    std::wstring GetOutputFileExtension() override;
    Plumbing::IConversionResultSmartPtr DoConversion(SourceFile source) override;
    uint32_t CalcMemorySize() override;

    // The name of the next output page; its extension, when it has one,
    // becomes the output extension. A name is a file name: one with a
    // separator or ".." would place the page outside the output folder and
    // is invalid_operation "InvalidOutputFileName". Empty clears the choice.
    void OverrideOutputFileName(const std::wstring& name);

    int32_t GetImages() const { return m_images; }
    // Marks the image export as chosen, even when the value stays.
    void SetImages(int32_t value);
    int32_t GetImageType() const { return m_imageType; }
    // BMP (1) and TIFF (4) pages are refused: invalid_operation
    // "InvalidImageType", the value unchanged.
    void SetImageType(int32_t value);

    static int32_t Convert(const std::wstring& source, const std::wstring& target);
    static int32_t Convert(const std::wstring& source, const std::wstring& target, bool overwrite);
    static void RebaseHtml(const std::wstring& path, const std::wstring& oldName, const std::wstring& newName);

    static std::shared_ptr<PdfToHtmlConverter> DynamicCast(const std::shared_ptr<Converter>& converter)
    {
        return std::dynamic_pointer_cast<PdfToHtmlConverter>(converter);
    }

    NF_CONVERTER_SETTING(int32_t, WidthLimit, 0)
    NF_CONVERTER_SETTING(bool, DetectLists, true)
    NF_CONVERTER_SETTING(bool, ExactMode, false)
    NF_CONVERTER_SETTING(bool, DetectTiledPages, true)
    NF_CONVERTER_SETTING(int32_t, HtmlNavigation, 0)
    NF_CONVERTER_SETTING(int32_t, HtmlSplittingUsing, 1)
    NF_CONVERTER_SETTING(int32_t, HeaderAndFooterMode, 2)

private:
    bool m_imagesSet = false;
    int32_t m_images = 0;
    int32_t m_imageType = 0;
    std::wstring m_overrideExtension;
    std::wstring m_overrideFileName;
};

} // namespace NorvaFramework::Converters

NF_TYPE_NAME(NorvaFramework::Converters::PdfToHtmlConverter);
