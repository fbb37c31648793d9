// The Kids array of a page-tree node.
#pragma once

#include "pdf/objects/pdf_array.h"

namespace NorvaFramework::Pdf::Plumbing {

// Gives PdfArray the type Kids and adds a cast, with no state of its own. One constructor starts
// from a document, the other wraps an engine handle.
class PdfKids : public PdfArray {
public:
    explicit PdfKids(std::shared_ptr<NorvaFramework::Plumbing::Document> document)
        : PdfArray(std::move(document), PdfObjectType::Kids)
    {
    }
    PdfKids(std::shared_ptr<NativeDocument> nativeDocument, void* handle)
        : PdfArray(std::move(nativeDocument), PdfObjectType::Kids, handle)
    {
    }

    NF_PDF_DYNAMIC_CAST(PdfKids);
};

} // namespace NorvaFramework::Pdf::Plumbing
