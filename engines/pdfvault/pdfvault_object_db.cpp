// The object database's resolving operation, over the public item
// functions: only the check that a value belongs to the database needs the
// document's own tables.
#include "engines/pdfvault/pdfvault.h"
#include "engines/pdfvault/pdfvault_internal.h"
#include "engines/pdfvault/pdfvault_page_tree.h"

using namespace pdfvault;

EngineStatus PdfObjectDBResolveValue(PdfObjectDBHandle database, PdfItemHandle value, PdfItemHandle* item)
{
    if (item == nullptr || database == nullptr) {
        return EngineStatusCode::Fail;
    }
    *item = nullptr;
    if (value == nullptr) {
        return EngineStatusCode::Success;
    }
    return Guarded([&]() -> EngineStatus {
        ItemRecord* record = nullptr;
        Document* document = FindItem(value, &record);
        if (document == nullptr || &document->items != database) {
            return EngineStatusCode::Fail;
        }
        // Objects and references are followed until a direct value, as the
        // page operations follow them.
        return PdfObjectTable(document).Follow(value, item);
    });
}
