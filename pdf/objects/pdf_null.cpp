#include "pdf/objects/pdf_null.h"

namespace NorvaFramework::Pdf::Plumbing {

PdfNull::PdfNull(std::shared_ptr<NorvaFramework::Plumbing::Document> document)
    : PdfItem(std::move(document), PdfObjectType::Null)
{
}

PdfNull::PdfNull(std::shared_ptr<NativeDocument> nativeDocument) : PdfItem(std::move(nativeDocument), PdfObjectType::Null)
{
}

PdfNull::PdfNull(std::shared_ptr<NativeDocument> nativeDocument, void* handle)
    : PdfItem(std::move(nativeDocument), PdfObjectType::Null, handle)
{
}

} // namespace NorvaFramework::Pdf::Plumbing
