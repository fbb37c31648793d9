// What a transformer did to one document: the document and a status, and
// for a recognition the counts the engine delivered.
#pragma once

#include "converters/results/conversion_result.h"
#include "engines/pdfvault/pdfvault_ocr.h"
#include "foundation/memory_size.h"
#include "pdf/document/pdf_document.h"
#include "runtime/crossing.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace NorvaFramework::Pdf::Transformers {

// The common handle under which an outcome is passed around. Neither getter is pure, so a bare
// object of this class can exist, and its virtual functions are what let the DynamicCast helpers
// below test the real type at run time.
class ITransformationResult : public MemorySized {
public:
    ITransformationResult() = default;

    virtual PdfDocumentSmartPtr GetDocument();
    virtual uint32_t GetStatus();
    uint32_t CalcMemorySize() override { return 16; }
    uint32_t GetObjectType() const { return m_objectType; }

protected:
    // Stays 0 unless a derived class sets it, as there is no public setter.
    uint32_t m_objectType = 0;
};

using ITransformationResultSmartPtr = std::shared_ptr<ITransformationResult>;
using ITransformationResultsCollection = std::vector<ITransformationResultSmartPtr>;

class TransformationResult : public ITransformationResult {
public:
    // "DontUseNativeDocumentAfterClose" for an empty or closed document.
    TransformationResult(PdfDocumentSmartPtr document, uint32_t status);

    PdfDocumentSmartPtr GetDocument() override;
    uint32_t GetStatus() override { return m_status; }
    uint32_t CalcMemorySize() override;

    // Yields an empty pointer for a null result or one of another class, so the caller must test
    // it. An OCRTransformationResult passes too, since it derives from this class. On success the
    // returned pointer shares ownership of the same object.
    static std::shared_ptr<TransformationResult> DynamicCast(ITransformationResultSmartPtr result)
    {
        return std::dynamic_pointer_cast<TransformationResult>(std::move(result));
    }

private:
    uint32_t m_status;
    PdfDocumentSmartPtr m_document;
};

class OCRTransformationResult : public TransformationResult {
public:
    OCRTransformationResult(PdfDocumentSmartPtr document, uint32_t status, const OCRDocumentDetails& details);

    // The document counts are read from the stored totals, not summed from the pages, so nothing
    // here makes the two agree. Each count goes through m_details, which must therefore stay set
    // for the object's whole life.
    uint32_t GetDocumentImageCount() const { return m_details->totals.imageCount; }
    uint32_t GetDocumentGraphicCount() const { return m_details->totals.graphicCount; }
    uint32_t GetDocumentWordCount() const { return m_details->totals.wordCount; }
    uint32_t GetDocumentConfidentWordCount() const { return m_details->totals.confidentWordCount; }
    uint32_t GetOCRPageDetailsPageCount() const { return static_cast<uint32_t>(m_details->pages.size()); }
    // std::out_of_range "InvalidParameter" outside 0 to the page count - 1.
    uint32_t GetPageImageCount(int32_t page) const { return Page(page).imageCount; }
    uint32_t GetPageGraphicCount(int32_t page) const { return Page(page).graphicCount; }
    uint32_t GetPageWordCount(int32_t page) const { return Page(page).wordCount; }
    uint32_t GetPageConfidentWordCount(int32_t page) const { return Page(page).confidentWordCount; }

    // Narrower than the cast inherited from the base: a plain TransformationResult gives an empty
    // pointer here.
    static std::shared_ptr<OCRTransformationResult> DynamicCast(ITransformationResultSmartPtr result)
    {
        return std::dynamic_pointer_cast<OCRTransformationResult>(std::move(result));
    }

private:
    const OCRPageDetails& Page(int32_t page) const;

    // Sole ownership, which also rules out implicit copies of this class.
    std::unique_ptr<OCRDocumentDetails> m_details;
};

} // namespace NorvaFramework::Pdf::Transformers

NF_TYPE_NAME(NorvaFramework::Pdf::Transformers::ITransformationResult);
NF_TYPE_NAME(NorvaFramework::Pdf::Transformers::TransformationResult);
