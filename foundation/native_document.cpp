#include "foundation/native_document.h"

#include "engines/npal/npal.h"
#include "engines/pdfvault/pdfvault.h"
#include "foundation/document.h"
#include "foundation/exceptions.h"
#include "foundation/path_helpers.h"
#include "foundation/tracer.h"
#include "runtime/load_order.h"

#include <map>
#include <set>

namespace NorvaFramework::Plumbing {

namespace {

// Both registries are built at load and destroyed at unload; these flags
// (constant-initialised, never destroyed) tell late callers that they are
// gone, so that a holder released after unload finds an empty registry.
bool g_openDocumentsAlive = false;
bool g_temporaryFilesAlive = false;

class TemporaryFiles {
public:
    TemporaryFiles() { g_temporaryFilesAlive = true; }
    ~TemporaryFiles()
    {
        g_temporaryFilesAlive = false;
        for (const auto& [owner, path] : m_owned) {
            DeleteFileQuietly(path);
        }
    }
    std::map<const void*, std::wstring> m_owned;
};

class OpenDocuments {
public:
    OpenDocuments() { g_openDocumentsAlive = true; }
    ~OpenDocuments() { g_openDocumentsAlive = false; }
    std::set<void*> m_handles;
};

TemporaryFiles g_temporaryFiles NF_LOAD_ORDER(nf::load_order::NativeDocuments);
OpenDocuments g_openDocuments NF_LOAD_ORDER(nf::load_order::NativeDocuments);

bool IsRegistered(void* handle)
{
    return g_openDocumentsAlive && g_openDocuments.m_handles.count(handle) != 0;
}

// Deletes an owned temporary file; no owner keeps the path any longer, so
// that a later file of the same name is not taken for it at unload.
void DeleteTemporaryFile(const std::wstring& path)
{
    DeleteFileQuietly(path);
    if (!g_temporaryFilesAlive) {
        return;
    }
    for (auto it = g_temporaryFiles.m_owned.begin(); it != g_temporaryFiles.m_owned.end();) {
        it = it->second == path ? g_temporaryFiles.m_owned.erase(it) : std::next(it);
    }
}

} // namespace

void OwnTemporaryFile(const void* owner, const std::wstring& path)
{
    if (!g_temporaryFilesAlive) {
        return;
    }
    if (path.empty()) {
        g_temporaryFiles.m_owned.erase(owner);
    } else {
        g_temporaryFiles.m_owned[owner] = path;
    }
}

void ReleaseTemporaryFile(const void* owner)
{
    if (g_temporaryFilesAlive) {
        g_temporaryFiles.m_owned.erase(owner);
    }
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

NativeDocument::NativeDocument(void* handle) : m_handle(nullptr)
{
    TraceScope scope(L"NativeDocument::NativeDocument(void*)");
    if (handle == nullptr) {
        TraceInfo(L"NativeDocument::NativeDocument(void*). nativeDocument is null");
        throw invalid_operation("UnknownFrameworkError");
    }
    if (!g_openDocumentsAlive || !g_openDocuments.m_handles.insert(handle).second) {
        TraceInfo(L"NativeDocument::NativeDocument(void*). nativeDocument already is in the collection");
        throw invalid_operation("UnknownFrameworkError");
    }
    m_handle = handle;
}

NativeDocument::~NativeDocument()
{
    TraceScope scope(L"NativeDocument::~NativeDocument()");
    CloseAndDeleteTemporary();
}

void NativeDocument::CloseAndDeleteTemporary()
{
    closeNativeDocumentInternal(m_handle);
    m_handle = nullptr;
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

bool NativeDocument::IsValidNativeDocument(const NativeDocument& nativeDocument)
{
    return nativeDocument.m_handle != nullptr && IsRegistered(nativeDocument.m_handle);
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
    return nativeDocument ? nativeDocument->m_handle : nullptr;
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
    TraceScope scope(L"NativeDocument::closeNativeDocumentInternal(void)");
    if (handle == nullptr) {
        return;
    }
    if (!IsRegistered(handle)) {
        TraceInfo(L"NativeDocument::closeNativeDocumentInternal(void*). nativeDocument is absent in the collection");
        return;
    }
    g_openDocuments.m_handles.erase(handle);
    if (PdfDocumentClose(handle) != EngineStatusCode::Success) {
        TraceInfo(L"NativeDocument::closeNativeDocumentInternal(void*). NativeError::Success != "
                  L"PdfDocumentClose(void*)");
    }
}

} // namespace NorvaFramework::Plumbing
