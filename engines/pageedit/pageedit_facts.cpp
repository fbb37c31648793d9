// Facts of a document the organiser reads at initialisation.
#include "engines/pageedit/pageedit.h"

#include "engines/pageedit/pageedit_pages.h"
#include "engines/pdfvault/pdfvault_pages.h"

#include <qpdf/Buffer.hh>

namespace pageedit {

EngineStatus GetPageObjectNumbers(PdfDocumentHandle document, std::vector<int32_t>& numbers)
{
    try {
        DocumentPages pages;
        const EngineStatus status = ReadDocumentPages(document, pages);
        if (status != EngineStatusCode::Success) {
            return status;
        }
        // Cleared only after the read succeeded, so a document that cannot be read leaves the
        // caller's list as it was.
        numbers.clear();
        for (PageEntry& entry : pages.pages) {
            // A page held directly in the tree has no object number and is entered as 0, which
            // keeps positions equal to page indices: objects 4, direct, 9 give {4, 0, 9}.
            numbers.push_back(entry.page.isIndirect() ? entry.page.getObjectID() : 0);
        }
        return EngineStatusCode::Success;
    } catch (...) {
        return pdfvault::StatusOfPageException();
    }
}

// Fails only when the document cannot be viewed; missing metadata, or metadata that is not a
// stream, gives Success with empty text.
EngineStatus ReadMetadataText(PdfDocumentHandle document, std::string& text)
{
    text.clear();
    pdfvault::DocumentView view;
    const EngineStatus status = pdfvault::ViewDocument(document, view);
    if (status != EngineStatusCode::Success) {
        return status;
    }
    try {
        QPDFObjectHandle metadata = view.pdf->getRoot().getKey("/Metadata");
        if (metadata.isStream()) {
            std::shared_ptr<Buffer> data = metadata.getStreamData(qpdf_dl_generalized);
            // Copied by length, so zero bytes within the data do not cut the text short.
            text.assign(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
        }
    } catch (...) {
        // Metadata that cannot be decoded claims nothing.
        text.clear();
    }
    return EngineStatusCode::Success;
}

} // namespace pageedit
