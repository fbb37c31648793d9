// The PDF null.
#pragma once

#include "pdf/objects/pdf_item.h"

namespace NorvaFramework::Pdf::Plumbing {

class PdfNull : public PdfItem {
public:
    explicit PdfNull(std::shared_ptr<NorvaFramework::Plumbing::Document> document);
    explicit PdfNull(std::shared_ptr<NativeDocument> nativeDocument);
    PdfNull(std::shared_ptr<NativeDocument> nativeDocument, void* handle);

    std::wstring ToString() override { return L"null"; }

    static std::shared_ptr<PdfNull> DynamicCast(PdfItemSmartPtr item) { return CastItem<PdfNull>(std::move(item)); }
};

} // namespace NorvaFramework::Pdf::Plumbing
