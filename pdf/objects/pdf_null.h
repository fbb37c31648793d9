// The PDF null.
#pragma once

#include "pdf/objects/pdf_item.h"

namespace NorvaFramework::Pdf::Plumbing {

// Represents null without any state of its own: its text is a constant, so ToString makes no
// engine call.
class PdfNull : public PdfItem {
public:
    NF_PDF_CREATING_CONSTRUCTOR(PdfNull);
    NF_PDF_OPTIONAL_CONSTRUCTOR(PdfNull);
    NF_PDF_WRAPPING_CONSTRUCTOR(PdfNull);

    std::wstring ToString() override { return L"null"; }

    NF_PDF_DYNAMIC_CAST(PdfNull);
};

} // namespace NorvaFramework::Pdf::Plumbing
