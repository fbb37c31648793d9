// A PDF Boolean.
#pragma once

#include "pdf/objects/pdf_item.h"

namespace NorvaFramework::Pdf::Plumbing {

class PdfBoolean : public PdfItem {
public:
    explicit PdfBoolean(std::shared_ptr<NorvaFramework::Plumbing::Document> document);
    PdfBoolean(std::shared_ptr<NativeDocument> nativeDocument, void* handle);

    bool GetValue() const;
    // Writes only a value that differs.
    void SetValue(bool value);
    std::wstring ToString() override;

    static std::shared_ptr<PdfBoolean> DynamicCast(PdfItemSmartPtr item)
    {
        return CastItem<PdfBoolean>(std::move(item));
    }
};

} // namespace NorvaFramework::Pdf::Plumbing
