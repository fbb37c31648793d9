// The registry of live engine documents, the mapping of qpdf's outcomes to
// engine statuses, and the text conversion of paths and passwords.
#include "engines/pdfvault/pdfvault_internal.h"

#include "engines/npal/npal.h"

#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFSystemError.hh>

#include <cerrno>
#include <atomic>
#include <mutex>
#include <new>
#include <stdexcept>
#include <unordered_set>

namespace pdfvault {

namespace {

struct Registry {
    std::mutex mutex;
    // Counts the changes of bySerial, so that a thread may keep the table it
    // found last for as long as nothing was added or removed.
    std::atomic<uint64_t> generation{1};
    uint32_t nextSerial = 1;
    std::unordered_map<uint32_t, Document*> bySerial;
    std::unordered_set<const void*> live;
};

// Never destroyed: the framework's own registries close documents while the
// library unloads, after this translation unit's statics would be gone.
Registry& TheRegistry()
{
    static Registry* registry = new Registry;
    return *registry;
}

EngineStatus StatusOfErrno(int error)
{
    switch (error) {
    case ENOMEM:
        return EngineStatusCode::NotEnoughMemory;
    case EAGAIN:
    case EBUSY:
    case ETXTBSY:
        return EngineStatusCode::IOFileLocked;
    default:
        return EngineStatusCode::IOError;
    }
}

// A new document under a serial no other table has; call with the lock held.
std::unique_ptr<Document> NewTable(Registry& r)
{
    uint32_t serial = r.nextSerial;
    while (serial == 0 || r.bySerial.count(serial) != 0) {
        ++serial;
    }
    r.nextSerial = serial + 1;
    auto document = std::make_unique<Document>(serial);
    r.bySerial.emplace(serial, document.get());
    ++r.generation;
    return document;
}

} // namespace

Document* NewDocument()
{
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto document = NewTable(r);
    r.live.insert(document.get());
    return document.release();
}

Document* FindDocument(PdfDocumentHandle handle)
{
    if (handle == nullptr) {
        return nullptr;
    }
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.live.count(handle) != 0 ? static_cast<Document*>(handle) : nullptr;
}

Document* FindItem(PdfItemHandle item, ItemRecord** record)
{
    *record = nullptr;
    Document* document = FindTable(ItemTable::SerialOf(item));
    if (document == nullptr) {
        return nullptr;
    }
    *record = document->items.Find(item);
    return *record != nullptr ? document : nullptr;
}

std::unique_ptr<Document> NewLooseItems()
{
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    return NewTable(r);
}

void UnregisterLooseItems(Document* loose)
{
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.bySerial.erase(loose->serial);
    ++r.generation;
}

Document* FindTable(uint32_t serial)
{
    // Item calls come in long runs on one document: the table found last
    // is taken again while the registry has not changed.
    struct Last {
        uint64_t generation = 0;
        uint32_t serial = 0;
        Document* document = nullptr;
    };
    thread_local Last last;
    Registry& r = TheRegistry();
    if (last.generation == r.generation.load(std::memory_order_acquire) && last.serial == serial) {
        return last.document;
    }
    std::lock_guard<std::mutex> lock(r.mutex);
    auto found = r.bySerial.find(serial);
    last = Last{r.generation.load(std::memory_order_relaxed), serial, found != r.bySerial.end() ? found->second : nullptr};
    return last.document;
}

bool CloseDocument(PdfDocumentHandle handle)
{
    Document* document = nullptr;
    {
        Registry& r = TheRegistry();
        std::lock_guard<std::mutex> lock(r.mutex);
        if (handle == nullptr || r.live.erase(handle) == 0) {
            return false;
        }
        document = static_cast<Document*>(handle);
        r.bySerial.erase(document->serial);
        ++r.generation;
    }
    delete document;
    return true;
}

EngineStatus StatusOfCurrentException() noexcept
{
    try {
        throw;
    } catch (const QPDFExc& e) {
        switch (e.getErrorCode()) {
        case qpdf_e_password:
            return EngineStatusCode::WrongPassword;
        case qpdf_e_damaged_pdf:
        case qpdf_e_pages:
        case qpdf_e_object:
            return EngineStatusCode::BadData;
        case qpdf_e_system:
            return EngineStatusCode::IOError;
        case qpdf_e_unsupported:
            return EngineStatusCode::UnavailableAction;
        default:
            return EngineStatusCode::Fail;
        }
    } catch (const QPDFSystemError& e) {
        return StatusOfErrno(e.getErrno());
    } catch (const std::bad_alloc&) {
        return EngineStatusCode::NotEnoughMemory;
    } catch (const std::logic_error&) {
        return EngineStatusCode::Fail;
    } catch (const std::runtime_error&) {
        // qpdf reports much of what it cannot make sense of in a file this way.
        return EngineStatusCode::BadData;
    } catch (...) {
        return EngineStatusCode::Fail;
    }
}

bool Utf8FromUtf16(const char16_t* text, std::string& out)
{
    return norva::pal::ToUTF8Exact(norva::pal::FromUTF16(text), out);
}

} // namespace pdfvault
