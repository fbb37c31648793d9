// The owner of one open engine document handle, shared by the document and
// every object taken from it, and the process-wide registry of open handles
// that tells each holder whether its handle is still open.
#pragma once

#include "foundation/memory_size.h"

#include <memory>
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
    // ownership for it (wrappers ask on every call).
    static bool IsValidNativeDocument(const NativeDocument& nativeDocument);
    static bool IsValidDocument(const std::shared_ptr<Document>& document);
    static std::shared_ptr<NativeDocument> FromDocument(const std::shared_ptr<Document>& document);
    static void* GetNativeHandle(const std::shared_ptr<Document>& document);
    static void* GetHandle(std::shared_ptr<NativeDocument> nativeDocument);
    void* GetHandle() const { return m_handle; }

    static void setTemporaryPath(const std::shared_ptr<NativeDocument>& nativeDocument, const std::wstring& path);
    static void closeNativeDocument(std::shared_ptr<NativeDocument> nativeDocument);
    static void closeNativeDocumentInternal(void* handle);

private:
    void CloseAndDeleteTemporary();

    void* m_handle;
    std::wstring m_temporaryPath;
};

// Temporary files that live objects own. Whatever is still owned when the
// library unloads is deleted then, so documents left open by the front end
// leave no temporary copies behind.
void OwnTemporaryFile(const void* owner, const std::wstring& path);
void ReleaseTemporaryFile(const void* owner);
// Deletes the file when one exists at the path; never raises.
void DeleteFileQuietly(const std::wstring& path);

} // namespace NorvaFramework::Plumbing
