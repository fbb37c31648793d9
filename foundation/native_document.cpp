#include "foundation/native_document.h"

#include "engines/npal/npal.h"
#include "engines/pdfvault/pdfvault.h"
#include "foundation/document.h"
#include "foundation/exceptions.h"
#include "foundation/path_helpers.h"
#include "foundation/tracer.h"
#include "runtime/load_order.h"

#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace NorvaFramework::Plumbing {

// The open engine documents, each with the NativeDocument that owns it, and
// the temporary files that live objects own, under one lock. Built at load
// and destroyed at unload; `s_alive` (constant-initialised, never destroyed)
// tells late callers that it is gone, so that a holder released after unload
// finds an empty registry.
class NativeDocument::Registry {
public:
    Registry() { s_alive.store(true, std::memory_order_release); }
    // The temporary files still owned are deleted, so that documents the
    // front end left open leave no temporary copies behind. Their engine
    // documents are not closed: at unload the libraries below the engine may
    // be finalised already, and the process ends anyway.
    ~Registry()
    {
        std::vector<std::wstring> files;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            s_alive.store(false, std::memory_order_release);
            for (const auto& [handle, owner] : m_open) {
                owner->m_open.store(false, std::memory_order_release);
            }
            m_open.clear();
            for (const auto& [owner, path] : m_temporaryFiles) {
                files.push_back(path);
            }
            m_temporaryFiles.clear();
        }
        for (const std::wstring& path : files) {
            DeleteFileQuietly(path);
        }
    }

    static Registry* Alive() { return s_alive.load(std::memory_order_acquire) ? &s_registry : nullptr; }

    // False when the handle is registered already (or the registry is gone).
    static bool Register(void* handle, NativeDocument* owner)
    {
        Registry* r = Alive();
        if (r == nullptr) {
            return false;
        }
        std::lock_guard<std::mutex> lock(r->m_mutex);
        if (!r->m_open.emplace(handle, owner).second) {
            return false;
        }
        owner->m_open.store(true, std::memory_order_release);
        return true;
    }

    // Takes the handle out of the registry and marks its owner closed; false
    // when it was not registered (or, with an owner given, registered to
    // another: the engine may give a closed handle's address to a new
    // document), so that of two threads closing one handle only one closes
    // the engine document.
    static bool Unregister(void* handle, const NativeDocument* owner)
    {
        Registry* r = Alive();
        if (r == nullptr) {
            return false;
        }
        std::lock_guard<std::mutex> lock(r->m_mutex);
        const auto found = r->m_open.find(handle);
        if (found == r->m_open.end() || (owner != nullptr && found->second != owner)) {
            return false;
        }
        found->second->m_open.store(false, std::memory_order_release);
        r->m_open.erase(found);
        return true;
    }

    static void Own(const void* owner, const std::wstring& path)
    {
        if (Registry* r = Alive()) {
            std::lock_guard<std::mutex> lock(r->m_mutex);
            if (path.empty()) {
                r->m_temporaryFiles.erase(owner);
            } else {
                r->m_temporaryFiles[owner] = path;
            }
        }
    }

    static void Release(const void* owner) { Own(owner, std::wstring()); }

    // No owner keeps the path any longer, so that a later file of the same
    // name is not taken for it at unload.
    static void Disown(const std::wstring& path)
    {
        if (Registry* r = Alive()) {
            std::lock_guard<std::mutex> lock(r->m_mutex);
            std::erase_if(r->m_temporaryFiles, [&](const auto& entry) { return entry.second == path; });
        }
    }

private:
    static constinit std::atomic<bool> s_alive;
    static Registry s_registry;

    std::mutex m_mutex;
    std::unordered_map<void*, NativeDocument*> m_open;
    std::map<const void*, std::wstring> m_temporaryFiles;
};

constinit std::atomic<bool> NativeDocument::Registry::s_alive{false};
NativeDocument::Registry NativeDocument::Registry::s_registry NF_LOAD_ORDER(nf::load_order::NativeDocuments);

namespace {

// Deletes an owned temporary file and forgets its owners.
void DeleteTemporaryFile(const std::wstring& path)
{
    DeleteFileQuietly(path);
    NativeDocument::Registry::Disown(path);
}

} // namespace

void OwnTemporaryFile(const void* owner, const std::wstring& path)
{
    NativeDocument::Registry::Own(owner, path);
}

void ReleaseTemporaryFile(const void* owner)
{
    NativeDocument::Registry::Release(owner);
}

void DeleteFileQuietly(const std::wstring& path)
{
    try {
        if (!path.empty() && npal_File_Exists(path.c_str()) != 0) {
            npal_File_Delete(path.c_str());
        }
    } catch (...) {
        // called from destructors and unload: a file that cannot be deleted stays
    }
}

NativeDocument::NativeDocument(void* handle)
{
    TraceScope scope(L"NativeDocument::NativeDocument(void*)");
    if (handle == nullptr) {
        TraceInfo(L"NativeDocument::NativeDocument(void*). nativeDocument is null");
        throw invalid_operation("UnknownFrameworkError");
    }
    m_handle.store(handle, std::memory_order_release);
    if (!Registry::Register(handle, this)) {
        m_handle.store(nullptr, std::memory_order_release);
        TraceInfo(L"NativeDocument::NativeDocument(void*). nativeDocument already is in the collection");
        throw invalid_operation("UnknownFrameworkError");
    }
}

NativeDocument::~NativeDocument()
{
    TraceScope scope(L"NativeDocument::~NativeDocument()");
    CloseAndDeleteTemporary();
}

void NativeDocument::CloseAndDeleteTemporary()
{
    CloseRegistered(m_handle.exchange(nullptr, std::memory_order_acq_rel), this);
    if (!m_temporaryPath.empty()) {
        DeleteTemporaryFile(m_temporaryPath);
        m_temporaryPath.clear();
    }
    ReleaseTemporaryFile(this);
}

bool NativeDocument::IsValidNativeDocument(std::shared_ptr<NativeDocument> nativeDocument)
{
    return nativeDocument && IsValidNativeDocument(*nativeDocument);
}

bool NativeDocument::IsValidDocument(const std::shared_ptr<Document>& document)
{
    return IsValidNativeDocument(FromDocument(document));
}

std::shared_ptr<NativeDocument> NativeDocument::FromDocument(const std::shared_ptr<Document>& document)
{
    return document ? document->GetNativeDocument() : std::shared_ptr<NativeDocument>();
}

void* NativeDocument::GetNativeHandle(const std::shared_ptr<Document>& document)
{
    return GetHandle(FromDocument(document));
}

void* NativeDocument::GetHandle(std::shared_ptr<NativeDocument> nativeDocument)
{
    return nativeDocument ? nativeDocument->GetHandle() : nullptr;
}

void NativeDocument::setTemporaryPath(const std::shared_ptr<NativeDocument>& nativeDocument, const std::wstring& path)
{
    const std::wstring normalized = NormalizePathSeparators(path);
    if (!nativeDocument) {
        TraceInfo(L"NativeDocument::setTemporaryPath(...). nativeDocument is null");
        return;
    }
    // Giving the same path again must not delete the file it names.
    if (!nativeDocument->m_temporaryPath.empty() && nativeDocument->m_temporaryPath != normalized) {
        DeleteTemporaryFile(nativeDocument->m_temporaryPath);
    }
    nativeDocument->m_temporaryPath = normalized;
    OwnTemporaryFile(nativeDocument.get(), normalized);
}

void NativeDocument::closeNativeDocument(std::shared_ptr<NativeDocument> nativeDocument)
{
    TraceScope scope(L"NativeDocument::closeNativeDocument(NativeDocument)");
    if (nativeDocument) {
        nativeDocument->CloseAndDeleteTemporary();
    }
}

void NativeDocument::closeNativeDocumentInternal(void* handle)
{
    CloseRegistered(handle, nullptr);
}

void NativeDocument::CloseRegistered(void* handle, const NativeDocument* owner)
{
    TraceScope scope(L"NativeDocument::closeNativeDocumentInternal(void)");
    if (handle == nullptr) {
        return;
    }
    if (!Registry::Unregister(handle, owner)) {
        TraceInfo(L"NativeDocument::closeNativeDocumentInternal(void*). nativeDocument is absent in the collection");
        return;
    }
    if (PdfDocumentClose(handle) != EngineStatusCode::Success) {
        TraceInfo(L"NativeDocument::closeNativeDocumentInternal(void*). NativeError::Success != "
                  L"PdfDocumentClose(void*)");
    }
}

} // namespace NorvaFramework::Plumbing
