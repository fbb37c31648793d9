// The JSON converter: PDF to JSON with both paginations exposed, the layout
// settings it shares with the Word converter, no output type of its own.
// The engine writes the document's images into the companion folder
// "<name>_files" beside the JSON file, which the result names after it.
#pragma once

#include "converters/office/document_layout_settings.h"
#include "converters/office/office_conversion_step.h"

#include <cstdint>
#include <memory>
#include <string>

namespace NorvaFramework::Converters {

class PdfToJsonConverter : public OfficeFileConverter, public DocumentLayoutSettings {
public:
    PdfToJsonConverter();
    ~PdfToJsonConverter() override;

    // The JSON file at path, its companion folder beside it under the name
    // its links use.
    int32_t ConvertTo(const std::wstring& path, bool overwrite) override;
    void Convert() override;
    Plumbing::IConversionResultSmartPtr DoConversion(SourceFile source) override;
    std::wstring GetOutputFileExtension() override;
    uint32_t CalcMemorySize() override;

    static int32_t Convert(const std::wstring& source, const std::wstring& target);
    static int32_t Convert(const std::wstring& source, const std::wstring& target, bool overwrite);

    static std::shared_ptr<PdfToJsonConverter> DynamicCast(const std::shared_ptr<Converter>& converter)
    {
        return std::dynamic_pointer_cast<PdfToJsonConverter>(converter);
    }
};

} // namespace NorvaFramework::Converters

NF_TYPE_NAME(NorvaFramework::Converters::PdfToJsonConverter);
