// The image converter: the images a PDF holds, extracted by the engine into
// image files, or its pages drawn at a resolution and saved one file per
// page, as BMP, JPEG, PNG, TIFF or GIF.
#pragma once

#include "converters/norva_converter_pdf.h"

#include <cstdint>
#include <memory>
#include <string>

namespace NorvaFramework::Converters {

class PdfToImageConverter : public NorvaConverterPdf {
public:
    // The resolutions a page may be drawn at: a page of letter size at the
    // highest stays within the bitmap size the page drawing accepts.
    static constexpr int32_t kMinimumPageDpi = 1;
    static constexpr int32_t kMaximumPageDpi = 2400;

    PdfToImageConverter();
    ~PdfToImageConverter() override;

    int32_t ConvertTo(const std::wstring& path, bool overwrite) override;
    void Convert() override;
    std::wstring GetSourceFileExtension() override;
    std::wstring GetOutputFileExtension() override;
    Plumbing::IConversionResultSmartPtr DoConversion(SourceFile source) override;
    uint32_t CalcMemorySize() override;

    // Only while ConversionType is 1 (rendering); otherwise, and for a
    // resolution outside kMinimumPageDpi..kMaximumPageDpi, invalid_operation
    // "DPIValueInvalid" with the value unchanged.
    int32_t GetPageDPI() const;
    void SetPageDPI(int32_t value);

    int32_t GetOutputType() const { return m_outputType; }
    void SetOutputType(int32_t value) { m_outputType = value; }
    int32_t GetConversionType() const { return m_conversionType; }
    void SetConversionType(int32_t value) { m_conversionType = value; }
    int32_t GetDrawingCore() const { return m_drawingCore; }
    void SetDrawingCore(int32_t value) { m_drawingCore = value; }

    static std::shared_ptr<PdfToImageConverter> DynamicCast(const std::shared_ptr<Converter>& converter)
    {
        return std::dynamic_pointer_cast<PdfToImageConverter>(converter);
    }

private:
    Plumbing::IConversionResultSmartPtr ExtractImages(const std::wstring& sourcePath, const std::wstring& target,
                                                      uint64_t database, bool temporary);
    Plumbing::IConversionResultSmartPtr RenderPages(const std::wstring& sourcePath, const std::wstring& target,
                                                    std::shared_ptr<NorvaFramework::Plumbing::Document> document,
                                                    bool temporary);
    int32_t RunExtraction(const std::wstring& source, const std::wstring& target, uint64_t database);
    void RaisePageProgress(uint32_t progress, uint32_t maximum);

    int32_t m_pageDpi = 96;
    int32_t m_outputType = 0;
    int32_t m_conversionType = 0;
    int32_t m_drawingCore = 1;
};

} // namespace NorvaFramework::Converters

NF_TYPE_NAME(NorvaFramework::Converters::PdfToImageConverter);
