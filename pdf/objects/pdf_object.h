// An indirect object "n g obj": its numbers and the item it holds.
#pragma once

#include "pdf/objects/pdf_item.h"

namespace NorvaFramework::Pdf::Plumbing {

class PdfObject : public PdfItem {
public:
    explicit PdfObject(std::shared_ptr<NorvaFramework::Plumbing::Document> document);
    PdfObject(std::shared_ptr<NativeDocument> nativeDocument, void* handle);

    uint32_t GetObjectId() const;
    uint32_t GetGenerationId() const;
    PdfItemSmartPtr GetItem(const std::wstring& typeHint) const;
    PdfItemSmartPtr GetItem() const { return GetItem(std::wstring()); }
    std::wstring ToString() override;

    static std::shared_ptr<PdfObject> DynamicCast(PdfItemSmartPtr item)
    {
        return CastItem<PdfObject>(std::move(item));
    }
};

} // namespace NorvaFramework::Pdf::Plumbing
