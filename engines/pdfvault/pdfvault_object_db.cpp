// The object database's resolving operation, over the public item
// functions: only the check that a value belongs to the database needs the
// document's own tables.
#include "engines/pdfvault/pdfvault.h"
#include "engines/pdfvault/pdfvault_internal.h"

#include <set>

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
        // Objects and references are followed until a direct value; a chain
        // that comes back to a place it passed resolves to nothing, as a
        // reference to a missing object does.
        std::set<PdfItemHandle> passed;
        for (PdfItemHandle current = value; current != nullptr;) {
            if (!passed.insert(current).second) {
                return EngineStatusCode::Success;
            }
            int32_t type = 0;
            if (const EngineStatus status = PdfObjectGetType(current, &type); status != EngineStatusCode::Success) {
                return status;
            }
            PdfItemHandle next = nullptr;
            EngineStatus status = EngineStatusCode::Success;
            if (type == ItemType::Reference) {
                status = PdfReferenceGetObject(document, current, &next);
            } else if (type == ItemType::Object) {
                status = PdfObjectGetItem(current, &next);
            } else {
                *item = current;
                return EngineStatusCode::Success;
            }
            if (status != EngineStatusCode::Success) {
                return status;
            }
            current = next;
        }
        return EngineStatusCode::Success;
    });
}
