// A PDF name, handed out decoded.
#pragma once

#include "pdf/objects/pdf_item.h"

namespace NorvaFramework::Pdf::Plumbing {

class PdfName : public PdfItem {
public:
    explicit PdfName(std::shared_ptr<NorvaFramework::Plumbing::Document> document);
    PdfName(std::shared_ptr<NativeDocument> nativeDocument, void* handle);

    std::wstring GetValue() const;
    // Writes only a text that differs; an empty name is refused
    // (invalid_operation "InvalidParameter").
    void SetValue(const std::wstring& value);
    std::wstring ToString() override;

    static std::shared_ptr<PdfName> DynamicCast(PdfItemSmartPtr item) { return CastItem<PdfName>(std::move(item)); }
};

} // namespace NorvaFramework::Pdf::Plumbing
