// The abstract document: path and state, and the common open, close and
// save protocol. The engine work is left to the virtual operations that a
// derived document (the PDF document) overrides; the engine document handle
// itself belongs to the NativeDocument the document shares with everything
// taken from it.
#pragma once

#include "engines/engine_status.h"
#include "foundation/memory_size.h"
#include "foundation/native_document.h"
#include "foundation/plumbing_interfaces.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace NorvaFramework::Plumbing {

// 0 refuses to replace an existing file on save; any other value replaces it.
using OverwriteMode = int32_t;

class Document : public MemorySized {
public:
    Document();
    explicit Document(const std::wstring& path);
    ~Document() override;
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    virtual uint32_t Close();
    virtual void Create();
    virtual std::shared_ptr<ICatalog> GetCatalog();
    virtual const std::wstring& GetExtension();
    virtual void CreateNativeObject();
    virtual uint32_t OpenNativeObject(const std::wstring& password);
    virtual uint32_t SaveNativeObject();
    virtual uint32_t SaveOptimizedNativeObject();
    uint32_t CalcMemorySize() override;

    void SetPath(const std::wstring& path);
    const std::wstring& GetPath() const { return m_path; }
    void SetTemporaryPath(const std::wstring& path);

    void Open();
    void Open(const std::wstring& password);

    bool GetDirty();
    void SetDirty(bool dirty);

    void Save();
    void Save(OverwriteMode mode);
    void Save(OverwriteMode mode, bool optimized);
    void SaveAs(const std::wstring& path);
    void SaveAs(const std::wstring& path, OverwriteMode mode);
    void SaveAs(const std::wstring& path, OverwriteMode mode, bool optimized);
    void SaveOptimized();
    void SaveOptimized(OverwriteMode mode);
    void SaveOptimizedAs(const std::wstring& path);
    void SaveOptimizedAs(const std::wstring& path, OverwriteMode mode);

    void ValidateBeforeSave(OverwriteMode mode, bool force);
    // A reason, when given, is added to the text of a failure that is no
    // refusal: "IOError (AccessDenied)".
    static void ThrowSaveError(EngineStatus status, const std::string& reason = std::string());

    std::shared_ptr<NativeDocument> GetNativeDocument() const { return m_nativeDocument; }
    // Held around every export on the document; its engine document and the
    // objects taken from it share it, so one document is used by one thread
    // at a time however many call on it.
    const std::shared_ptr<std::recursive_mutex>& CallLock() const { return m_callLock; }

    bool IsLoaded() const { return m_loaded; }
    bool GetRequiresOptimization() const { return m_requiresOptimization; }
    void SetRequiresOptimization(bool value) { m_requiresOptimization = value; }
    OverwriteMode GetOverwriteMode() const { return m_overwriteMode; }
    void SetOverwriteMode(OverwriteMode value) { m_overwriteMode = value; }
    uint32_t GetLastError() const { return m_lastError; }
    uint32_t GetObjectType() const { return m_objectType; }

protected:
    void AttachNativeDocument(std::shared_ptr<NativeDocument> nativeDocument)
    {
        if (nativeDocument) {
            nativeDocument->AdoptCallLock(m_callLock);
        }
        m_nativeDocument = std::move(nativeDocument);
    }
    void SetLastError(EngineStatus status) { m_lastError = status; }
    // What a derived document's save adds to the failure text of the status
    // it returns (why a write failed); cleared before each save.
    void SetSaveFailureReason(std::string reason) { m_saveFailureReason = std::move(reason); }
    const std::string& GetSaveFailureReason() const { return m_saveFailureReason; }
    // Sets the path, then runs the save; a save that is refused or fails
    // puts back the path, the opened-file flag and the modified state, so
    // that a later Save does not write to the file the caller was refused.
    void SaveUnderPath(const std::wstring& path, const std::function<void()>& save);

private:
    void SaveWith(OverwriteMode mode, bool optimized);
    void SaveTo(const std::wstring& path, OverwriteMode mode, bool optimized);
    void RestoreClean() noexcept;

    std::shared_ptr<NativeDocument> m_nativeDocument;
    uint32_t m_objectType = 0;
    bool m_loaded = false;
    OverwriteMode m_overwriteMode = 0;
    uint32_t m_openedFile = 0;
    std::wstring m_path;
    std::wstring m_temporaryPath;
    uint32_t m_lastError = 0;
    bool m_requiresOptimization = false;
    std::string m_saveFailureReason;
    std::shared_ptr<std::recursive_mutex> m_callLock = std::make_shared<std::recursive_mutex>();
};

inline const std::shared_ptr<std::recursive_mutex>& SerialisingLock(const Document& document)
{
    return document.CallLock();
}

} // namespace NorvaFramework::Plumbing
