// An indirect reference "n g R" at one place of one container.
#pragma once

#include "pdf/objects/pdf_item.h"

namespace NorvaFramework::Pdf::Plumbing {

class PdfObject;

class PdfReference : public PdfItem {
public:
    NF_PDF_CREATING_CONSTRUCTOR(PdfReference);
    NF_PDF_WRAPPING_CONSTRUCTOR(PdfReference);

    int32_t GetObjectId() const;
    // Both write only a number that differs; the reference then names
    // another object, nothing else changes.
    void SetObjectId(int32_t value);
    int32_t GetGenerationId() const;
    void SetGenerationId(int32_t value);
    // Empty for a reference to an object the document lacks.
    std::shared_ptr<PdfObject> GetObject() const;
    // The direct item the reference stands for when its object holds one:
    // the wrapper GetObject()->GetItem(typeHint) gives, or a PdfNull for a
    // missing object, in one engine call. False, nothing made, when the
    // object holds another reference or an object or the engine fails: a
    // caller then walks step by step, and reports the failing step.
    bool GetDirectItem(const std::wstring& typeHint, PdfItemSmartPtr& item) const;
    std::wstring ToString() override;

    NF_PDF_DYNAMIC_CAST(PdfReference);

private:
    int32_t Number(uint32_t (*get)(void*, int32_t*), EngineFailureFormat<2> format) const;
    void SetNumber(uint32_t (*get)(void*, int32_t*), EngineFailureFormat<2> getFormat, uint32_t (*set)(void*, int32_t),
                   EngineFailureFormat<2> setFormat, int32_t value);
};

} // namespace NorvaFramework::Pdf::Plumbing
