// A PDF Boolean.
#pragma once

#include "pdf/objects/pdf_item.h"

namespace NorvaFramework::Pdf::Plumbing {

class PdfBoolean : public PdfItem {
public:
    NF_PDF_CREATING_CONSTRUCTOR(PdfBoolean);
    NF_PDF_WRAPPING_CONSTRUCTOR(PdfBoolean);

    bool GetValue() const;
    // Writes only a value that differs.
    void SetValue(bool value);
    std::wstring ToString() override;

    NF_PDF_DYNAMIC_CAST(PdfBoolean);
};

} // namespace NorvaFramework::Pdf::Plumbing
