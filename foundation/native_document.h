// The owner of one open engine document handle, shared by the document and
// every object taken from it, and the process-wide registry of open handles.
//
// Threads: calls on one document (and on everything taken from it) are
// serialised by its call lock, which the call frame takes around each
// export on such an object; different documents, and separate opens of the
// same file, are used on many threads at once. The registry and the list of
// temporary files are guarded by a lock; whether one document is still open
// is its own atomic state, so the check made before every engine call is one
// load, and it may be asked while another thread closes the document.
#pragma once

#include "foundation/memory_size.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

namespace NorvaFramework::Plumbing {

class Document;

class NativeDocument : public MemorySized {
public:
    // Registers the handle; a null handle or one registered already raises
    // invalid_operation "UnknownFrameworkError".
    explicit NativeDocument(void* handle);
    ~NativeDocument() override;
    NativeDocument(const NativeDocument&) = delete;
    NativeDocument& operator=(const NativeDocument&) = delete;

    uint32_t CalcMemorySize() override { return 56; }

    static bool IsValidNativeDocument(std::shared_ptr<NativeDocument> nativeDocument);
    // The same test for a holder of the document, which need not share
    // ownership for it (wrappers ask on every call): no lock, no lookup.
    static bool IsValidNativeDocument(const NativeDocument& nativeDocument)
    {
        return nativeDocument.m_open.load(std::memory_order_acquire);
    }
    static bool IsValidDocument(const std::shared_ptr<Document>& document);
    static std::shared_ptr<NativeDocument> FromDocument(const std::shared_ptr<Document>& document);
    static void* GetNativeHandle(const std::shared_ptr<Document>& document);
    static void* GetHandle(std::shared_ptr<NativeDocument> nativeDocument);
    void* GetHandle() const { return m_handle.load(std::memory_order_acquire); }

    // The lock of the calls on the engine document: the one of the document
    // that opened it (AdoptCallLock), else its own. Recursive, as a call may
    // reach the front end's callbacks, which may call on the document again.
    const std::shared_ptr<std::recursive_mutex>& CallLock() const { return m_callLock; }
    void AdoptCallLock(std::shared_ptr<std::recursive_mutex> lock) { m_callLock = std::move(lock); }

    static void setTemporaryPath(const std::shared_ptr<NativeDocument>& nativeDocument, const std::wstring& path);
    static void closeNativeDocument(std::shared_ptr<NativeDocument> nativeDocument);
    static void closeNativeDocumentInternal(void* handle);

    // The process-wide registry (defined in the source alone).
    class Registry;

private:
    void CloseAndDeleteTemporary();
    // closeNativeDocumentInternal, for the handle's owner alone when one is given.
    static void CloseRegistered(void* handle, const NativeDocument* owner);

    std::atomic<void*> m_handle{nullptr};
    std::atomic<bool> m_open{false};
    std::wstring m_temporaryPath;
    std::shared_ptr<std::recursive_mutex> m_callLock = std::make_shared<std::recursive_mutex>();
};

// The call frame serialises the exports on a class for which this finds a
// lock (runtime/frame.h).
inline const std::shared_ptr<std::recursive_mutex>& SerialisingLock(const NativeDocument& nativeDocument)
{
    return nativeDocument.CallLock();
}

// Temporary files that live objects own. Whatever is still owned when the
// library unloads is deleted then, so documents left open by the front end
// leave no temporary copies behind.
void OwnTemporaryFile(const void* owner, const std::wstring& path);
void ReleaseTemporaryFile(const void* owner);
// Deletes the file when one exists at the path; never raises.
void DeleteFileQuietly(const std::wstring& path);

} // namespace NorvaFramework::Plumbing
