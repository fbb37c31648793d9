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
        // A direct value stands for itself; a reference to an object that
        // holds a direct value is followed in one call.
        if (record->role == ItemRole::Value) {
            *item = value;
            return EngineStatusCode::Success;
        }
        if (record->role == ItemRole::Reference) {
            PdfItemHandle object = nullptr;
            PdfItemHandle content = nullptr;
            int32_t type = 0;
            int32_t kind = 0;
            const char* bytes = nullptr;
            uint32_t length = 0;
            if (PdfReferenceGetContent(document, value, &object, &content, &type, &kind, &bytes, &length) ==
                    EngineStatusCode::Success &&
                type != ItemType::Reference && type != ItemType::Object) {
                *item = content;
                return EngineStatusCode::Success;
            }
        }
        // Objects and references are followed until a direct value, as the
        // page operations follow them.
        return PdfObjectTable(document).Follow(value, item);
    });
}
