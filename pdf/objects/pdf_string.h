// A PDF string: its bytes as stored, and the text they hold as a PDF text
// string.
#pragma once

#include "pdf/objects/pdf_item.h"

namespace NorvaFramework::Pdf::Plumbing {

class PdfString : public PdfItem {
public:
    NF_PDF_CREATING_CONSTRUCTOR(PdfString);
    NF_PDF_WRAPPING_CONSTRUCTOR(PdfString);

    std::string GetRawValue() const;
    // Both write only bytes that differ.
    void SetRawValue(const std::string& bytes);
    void SetRawValue(const BytesArray& bytes);
    std::wstring GetValue() const;
    void SetValue(const std::wstring& text);
    std::wstring ToString() override;

    NF_PDF_DYNAMIC_CAST(PdfString);
};

} // namespace NorvaFramework::Pdf::Plumbing
