/*
 * Pairs a document with the status its transformation ended in, and for OCR with a copy of the
 * per-page details. The constructor and GetDocument run the same check, so a missing or invalid
 * document throws invalid_operation at either point.
 */
#include "imaging/transformers/transformation_result.h"

#include "foundation/exceptions.h"
#include "foundation/native_document.h"

#include <stdexcept>

namespace NorvaFramework::Pdf::Transformers {

namespace {

const PdfDocumentSmartPtr& CheckedDocument(const PdfDocumentSmartPtr& document)
{
    if (!document || !NorvaFramework::Plumbing::NativeDocument::IsValidDocument(document))
        throw invalid_operation("DontUseNativeDocumentAfterClose");
    return document;
}

} // namespace

PdfDocumentSmartPtr ITransformationResult::GetDocument()
{
    return nullptr;
}

uint32_t ITransformationResult::GetStatus()
{
    return 3;
}

TransformationResult::TransformationResult(PdfDocumentSmartPtr document, uint32_t status)
    : m_status(status), m_document(std::move(document))
{
    m_objectType = 1;
    // Must test the member: the parameter was moved from above, so checking it would find an empty
    // pointer and throw every time.
    CheckedDocument(m_document);
}

PdfDocumentSmartPtr TransformationResult::GetDocument()
{
    return CheckedDocument(m_document);
}

uint32_t TransformationResult::CalcMemorySize()
{
    return 40 + (m_document ? m_document->GetMemorySize() : 0);
}

OCRTransformationResult::OCRTransformationResult(PdfDocumentSmartPtr document, uint32_t status,
                                                 const OCRDocumentDetails& details)
    : TransformationResult(std::move(document), status), m_details(std::make_unique<OCRDocumentDetails>(details))
{
    m_objectType = 2;
}

const OCRPageDetails& OCRTransformationResult::Page(int32_t page) const
{
    // Pages count from 0: with two pages stored, 0 and 1 are valid, while 2 and -1 throw.
    if (page < 0 || static_cast<std::size_t>(page) >= m_details->pages.size())
        throw std::out_of_range("InvalidParameter");
    return m_details->pages[static_cast<std::size_t>(page)];
}

} // namespace NorvaFramework::Pdf::Transformers
