// A PDF name, handed out decoded.
#pragma once

#include "pdf/objects/pdf_item.h"

#include <string_view>

namespace NorvaFramework::Pdf::Plumbing {

class PdfName : public PdfItem {
public:
    NF_PDF_CREATING_CONSTRUCTOR(PdfName);
    NF_PDF_WRAPPING_CONSTRUCTOR(PdfName);

    std::wstring GetValue() const;
    // The name as the engine holds it, #xx escapes in place.
    std::string GetEncodedValue() const;
    // Writes only a text that differs; an empty name is refused
    // (invalid_operation "InvalidParameter").
    void SetValue(const std::wstring& value);
    std::wstring ToString() override;

    NF_PDF_DYNAMIC_CAST(PdfName);

private:
    // The engine's bytes, valid until its next call that hands out bytes.
    std::string_view EngineBytes() const;
};

} // namespace NorvaFramework::Pdf::Plumbing
