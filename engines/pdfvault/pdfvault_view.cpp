// The one place where the page services read the engine document's
// internals: its qpdf object, path and edit state, and an item's object.
#include "engines/pdfvault/pdfvault_internal.h"
#include "engines/pdfvault/pdfvault_pages.h"

namespace pdfvault {

EngineStatus ViewDocument(PdfDocumentHandle handle, DocumentView& view)
{
    Document* document = FindDocument(handle);
    if (document == nullptr) {
        return EngineStatusCode::Fail;
    }
    if (!document->pdf) {
        return EngineStatusCode::UnavailableAction;
    }
    view.pdf = document->pdf.get();
    view.path = document->path;
    view.dirty = document->dirty;
    view.serial = document->serial;
    view.edits = EditCount();
    return EngineStatusCode::Success;
}

bool IsLiveDocument(PdfDocumentHandle handle, uint32_t serial) noexcept
{
    return handle != nullptr && FindTable(serial) == static_cast<Document*>(handle);
}

EngineStatus ItemObject(PdfDocumentHandle handle, PdfItemHandle item, QPDFObjectHandle& object)
{
    ItemRecord* record = nullptr;
    Document* owner = FindItem(item, &record);
    if (owner == nullptr || record == nullptr || owner != FindDocument(handle)) {
        return EngineStatusCode::Fail;
    }
    object = record->object;
    return EngineStatusCode::Success;
}

EngineStatus StatusOfPageException() noexcept
{
    return StatusOfCurrentException();
}

} // namespace pdfvault
