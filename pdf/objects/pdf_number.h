// A PDF number (integer or real), read as a double.
#pragma once

#include "pdf/objects/pdf_item.h"

namespace NorvaFramework::Pdf::Plumbing {

class PdfNumber : public PdfItem {
public:
    NF_PDF_CREATING_CONSTRUCTOR(PdfNumber);
    NF_PDF_OPTIONAL_CONSTRUCTOR(PdfNumber);
    NF_PDF_WRAPPING_CONSTRUCTOR(PdfNumber);

    double GetValue() const;
    // Toward zero; what no 32-bit integer holds is pinned to the nearer end
    // and a NaN reads as 0, so a damaged file gives a number, never
    // undefined behaviour.
    int32_t GetTruncatedValue() const;
    // Writes only a value that differs (a NaN always differs).
    void SetValue(double value);
    // Six significant digits, as a wide stream writes a double.
    std::wstring ToString() override;

    NF_PDF_DYNAMIC_CAST(PdfNumber);
};

} // namespace NorvaFramework::Pdf::Plumbing
