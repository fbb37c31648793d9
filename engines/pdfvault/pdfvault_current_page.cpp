// The current page of a document, which only the engine keeps.
#include "engines/pdfvault/pdfvault.h"
#include "engines/pdfvault/pdfvault_internal.h"

using namespace pdfvault;

EngineStatus PdfDocumentSetCurrentPage(PdfDocumentHandle document, int32_t page)
{
    return WithDocument(document, [&](Document& d) {
        if (!d.pdf) {
            return EngineStatusCode::UnavailableAction;
        }
        if (page < 1) {
            return EngineStatusCode::Fail;
        }
        d.currentPage = page;
        return EngineStatusCode::Success;
    });
}
