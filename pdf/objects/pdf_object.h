// An indirect object "n g obj": its numbers and the item it holds.
#pragma once

#include "pdf/objects/pdf_item.h"

namespace NorvaFramework::Pdf::Plumbing {

class PdfObject : public PdfItem {
public:
    NF_PDF_CREATING_CONSTRUCTOR(PdfObject);
    NF_PDF_WRAPPING_CONSTRUCTOR(PdfObject);

    uint32_t GetObjectId() const;
    uint32_t GetGenerationId() const;
    PdfItemSmartPtr GetItem(const std::wstring& typeHint) const;
    PdfItemSmartPtr GetItem() const { return GetItem(std::wstring()); }
    std::wstring ToString() override;

    NF_PDF_DYNAMIC_CAST(PdfObject);
};

} // namespace NorvaFramework::Pdf::Plumbing
