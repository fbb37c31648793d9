// A PDF number (integer or real), read as a double.
#pragma once

#include "pdf/objects/pdf_item.h"

namespace NorvaFramework::Pdf::Plumbing {

class PdfNumber : public PdfItem {
public:
    explicit PdfNumber(std::shared_ptr<NorvaFramework::Plumbing::Document> document);
    explicit PdfNumber(std::shared_ptr<NativeDocument> nativeDocument);
    PdfNumber(std::shared_ptr<NativeDocument> nativeDocument, void* handle);

    double GetValue() const;
    // Writes only a value that differs (a NaN always differs).
    void SetValue(double value);
    // Six significant digits, as a wide stream writes a double.
    std::wstring ToString() override;

    static std::shared_ptr<PdfNumber> DynamicCast(PdfItemSmartPtr item)
    {
        return CastItem<PdfNumber>(std::move(item));
    }
};

} // namespace NorvaFramework::Pdf::Plumbing
