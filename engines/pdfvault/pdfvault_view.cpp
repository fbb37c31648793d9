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

EngineStatus PrepareObjectEdit(PdfDocumentHandle handle, const QPDFObjectHandle& object)
{
    Document* document = FindDocument(handle);
    if (document == nullptr) {
        return EngineStatusCode::Fail;
    }
    // As the engine's own edits do: the places handed out in the object
    // become records first, so that an item read before the edit keeps its
    // value instead of reading whatever stands at its old place after.
    // An indirect object has a record as the object and, once reached as a
    // value, another: both have read its slots.
    ItemTable& items = document->items;
    items.PromotePlaces(items.PositionOf(items.ItemOf(object)));
    if (object.isIndirect() && items.HasValueRecord(object)) {
        items.PromotePlaces(items.PositionOf(items.ValueItem(object)));
    }
    NoteEdit();
    return EngineStatusCode::Success;
}

EngineStatus StatusOfPageException() noexcept
{
    return StatusOfCurrentException();
}

} // namespace pdfvault
