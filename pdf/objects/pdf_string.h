// A PDF string: its bytes as stored, and the text they hold as a PDF text
// string.
#pragma once

#include "pdf/objects/pdf_item.h"

namespace NorvaFramework::Pdf::Plumbing {

class PdfString : public PdfItem {
public:
    explicit PdfString(std::shared_ptr<NorvaFramework::Plumbing::Document> document);
    PdfString(std::shared_ptr<NativeDocument> nativeDocument, void* handle);

    std::string GetRawValue() const;
    // Both write only bytes that differ.
    void SetRawValue(const std::string& bytes);
    void SetRawValue(const BytesArray& bytes);
    std::wstring GetValue() const;
    void SetValue(const std::wstring& text);
    std::wstring ToString() override;

    static std::shared_ptr<PdfString> DynamicCast(PdfItemSmartPtr item)
    {
        return CastItem<PdfString>(std::move(item));
    }
};

} // namespace NorvaFramework::Pdf::Plumbing
