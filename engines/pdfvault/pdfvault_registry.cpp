// The registry of live engine documents, the mapping of qpdf's outcomes to
// engine statuses, and the text conversion of paths and passwords.
#include "engines/pdfvault/pdfvault_internal.h"

#include "engines/npal/npal.h"
#include "engines/npal/npal_never_destroyed.h"

#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFSystemError.hh>

#include <array>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <new>
#include <stdexcept>
#include <unordered_set>

namespace pdfvault {

namespace {

// Item handles carry the serial of their table: its slot in g_tableSlots
// (high 16 bits) and the slot's generation (low 16 bits). The slots are
// written under the registry's lock and read without it.
constexpr uint32_t kSlots = kTableSlots;

struct Registry {
    Registry() = default;
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    std::mutex mutex;
    std::array<std::atomic<uint64_t>, kSlots>& slots = g_tableSlots;
    std::array<uint16_t, kSlots> generations{};
    uint32_t nextSlot = 1;
    std::unordered_set<const void*> live;
};

// A document the front end left open is never deleted at exit: Close
// releases documents.
Registry& TheRegistry()
{
    return norva::pal::NeverDestroyed<Registry>();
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

// A new table in a free slot, taken round the table so that a slot is
// reused as late as possible; call with the lock held.
std::unique_ptr<Document> NewTable(Registry& r)
{
    for (uint32_t tried = 0; tried < kSlots; ++tried) {
        const uint32_t slot = r.nextSlot;
        r.nextSlot = slot + 1 < kSlots ? slot + 1 : 1;
        if (slot == 0 || r.slots[slot].load(std::memory_order_relaxed) != 0) {
            continue;
        }
        const uint16_t generation = ++r.generations[slot];
        auto document = std::make_unique<Document>((slot << 16) | generation);
        const auto address = reinterpret_cast<uintptr_t>(document.get());
        r.slots[slot].store((uint64_t{generation} << kTableAddressBits) | address, std::memory_order_release);
        return document;
    }
    throw std::bad_alloc();
}

void FreeSlot(Registry& r, uint32_t serial)
{
    r.slots[serial >> 16].store(0, std::memory_order_release);
}

} // namespace

// Zero-initialised before anything runs and never destroyed.
std::array<std::atomic<uint64_t>, kTableSlots> g_tableSlots{};
std::atomic<uint64_t> g_itemEdits{1};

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

Document* FindDocumentOfDatabase(PdfObjectDBHandle database)
{
    if (database == nullptr) {
        return nullptr;
    }
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    for (const void* live : r.live) {
        Document* document = static_cast<Document*>(const_cast<void*>(live));
        if (&document->items == database) {
            return document;
        }
    }
    return nullptr;
}

QPDF* QpdfOfDatabase(PdfObjectDBHandle database)
{
    Document* document = FindDocumentOfDatabase(database);
    return document != nullptr ? document->pdf.get() : nullptr;
}

void NoteDocumentChanged(PdfObjectDBHandle database)
{
    if (Document* document = FindDocumentOfDatabase(database)) {
        document->dirty = true;
    }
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
    FreeSlot(r, loose->serial);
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
        // The registry is never destroyed: with no document open it holds
        // no memory, so that a library unloaded then leaves none behind.
        if (r.live.empty()) {
            std::unordered_set<const void*>().swap(r.live);
        }
        document = static_cast<Document*>(handle);
        FreeSlot(r, document->serial);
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
