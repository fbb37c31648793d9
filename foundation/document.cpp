/*
 * Carries a document through open, change, save and close, leaving the engine's opening and saving
 * to virtual operations that throw here unless overridden. Open needs a path and no native
 * document yet; saving needs a loaded one. The Save and SaveAs forms end in SaveWith, which
 * validates, runs the engine save and turns its status into an exception, while SaveUnderPath
 * undoes a path change when that fails. The modified flag is kept by the engine, not in a field.
 */
#include "foundation/document.h"

#include "engines/npal/npal.h"
#include "engines/pdfvault/pdfvault.h"
#include "foundation/engine_failure.h"
#include "foundation/exceptions.h"
#include "foundation/path_helpers.h"
#include "foundation/tracer.h"

namespace NorvaFramework::Plumbing {

Document::Document()
{
    TraceText(TraceLevel::Information, L"Document::Document()");
}

Document::Document(const std::wstring& path)
{
    TraceText(TraceLevel::Information, L"Document::Document(path)");
    SetPath(path);
}

Document::~Document()
{
    try {
        Document::Close();
    } catch (...) {
        // closing only traces engine failures; nothing may leave a destructor
    }
    // Comes after the attempt to close, so that the native document is let go before its temporary
    // file is deleted, and runs even if closing threw.
    DeleteFileQuietly(m_temporaryPath);
    ReleaseTemporaryFile(this);
}

uint32_t Document::Close()
{
    if (m_nativeDocument) {
        // Closed outright rather than just released, because others may share it; the reset below
        // drops only this object's share. A second Close finds nothing to close.
        NativeDocument::closeNativeDocument(m_nativeDocument);
    }
    m_nativeDocument.reset();
    m_loaded = false;
    return 0;
}

void Document::Create()
{
    m_openedFile = 0;
    throw not_implemented();
}

std::shared_ptr<ICatalog> Document::GetCatalog()
{
    throw invalid_operation("Document::GetCatalog() must be overriden");
}

const std::wstring& Document::GetExtension()
{
    static const std::wstring extension = L".rnd";
    return extension;
}

void Document::CreateNativeObject() {}

uint32_t Document::OpenNativeObject(const std::wstring&)
{
    throw invalid_operation("Document::OpenNativeObject() must be overriden");
}

uint32_t Document::SaveNativeObject()
{
    throw invalid_operation("Document::SaveNativeObject() must be overriden");
}

uint32_t Document::SaveOptimizedNativeObject()
{
    throw invalid_operation("Document::SaveOptimizedNativeObject() must be overriden");
}

uint32_t Document::CalcMemorySize()
{
    return 120 + (m_nativeDocument ? m_nativeDocument->GetMemorySize() : 0);
}

void Document::SetPath(const std::wstring& path)
{
    const std::wstring normalized = NormalizePathSeparators(path);
    // A difference in separators alone is no change, as both sides are normalised. SetDirty goes
    // first because it can throw, which leaves the old path in place. Clearing m_openedFile makes
    // the next save treat the target as a file that mode 0 must not replace.
    if (m_loaded && normalized != m_path) {
        SetDirty(true);
        m_openedFile = 0;
    }
    m_path = normalized;
}

void Document::SetTemporaryPath(const std::wstring& path)
{
    const std::wstring normalized = NormalizePathSeparators(path);
    NativeDocument::setTemporaryPath(m_nativeDocument, normalized);
    // The file being replaced is the document's own even when the native
    // document never knew it (set before the document was opened).
    if (!m_temporaryPath.empty() && m_temporaryPath != normalized) {
        DeleteFileQuietly(m_temporaryPath);
    }
    m_temporaryPath = normalized;
    OwnTemporaryFile(this, normalized);
}

void Document::Open()
{
    Open(std::wstring());
}

void Document::Open(const std::wstring& password)
{
    if (m_nativeDocument) {
        throw invalid_operation("DocumentAlreadyOpen");
    }
    if (m_path.empty()) {
        throw invalid_operation("PathMustBeSet");
    }
    if (npal_File_Exists(m_path.c_str()) == 0) {
        throw file_not_found(m_path);
    }
    const EngineStatus status = OpenNativeObject(password);
    // Kept before the switch so that GetLastError still tells the cause after a throw; the default
    // case puts no status in its exception.
    m_lastError = status;
    switch (status) {
    case EngineStatusCode::Success:
        m_loaded = true;
        // Needs the valid native document that OpenNativeObject must have attached. From here a
        // save without a change is refused as DocumentNotModified.
        SetDirty(false);
        m_openedFile = 1;
        return;
    case EngineStatusCode::BadData:
        throw invalid_operation("BadDataOpeningFile");
    case EngineStatusCode::IOError:
        throw invalid_operation("FileSystemError");
    case EngineStatusCode::FileHasCopyProtection:
        throw invalid_operation("FileHasCopyProtection");
    case EngineStatusCode::WrongPassword:
        // Said as such, so that the front end asks for the password again
        // rather than taking the file for damaged.
        throw framework_error(StatusName(status));
    case EngineStatusCode::UnavailableAction:
        // The file is encrypted by a security handler the engine lacks.
        throw framework_error("UnsupportedSecurityHandler");
    default:
        throw framework_error();
    }
}

bool Document::GetDirty()
{
    if (!NativeDocument::IsValidNativeDocument(m_nativeDocument)) {
        throw invalid_operation("DontUseNativeDocumentAfterClose");
    }
    void* handle = NativeDocument::GetHandle(m_nativeDocument);
    int32_t dirty = 0;
    const EngineStatus status = PdfDocumentGetDirty(handle, &dirty);
    CheckEngineStatus(status, "PdfDocumentGetDirty(%1%, %2%) == %3%", handle, dirty);
    return dirty != 0;
}

void Document::SetDirty(bool dirty)
{
    if (!NativeDocument::IsValidNativeDocument(m_nativeDocument)) {
        throw invalid_operation("DontUseNativeDocumentAfterClose");
    }
    void* handle = NativeDocument::GetHandle(m_nativeDocument);
    const EngineStatus status = PdfDocumentSetDirty(handle, dirty ? 1 : 0);
    CheckEngineStatus(status, "PdfDocumentSetDirty(%1%, %2%) == %3%", handle, dirty);
}

void Document::ValidateBeforeSave(OverwriteMode mode, bool force)
{
    if (!m_nativeDocument) {
        throw invalid_operation("DontUseNativeDocumentAfterClose");
    }
    if (!m_loaded) {
        throw invalid_operation("DocumentMustBeOpen");
    }
    if (!force && !GetDirty()) {
        throw invalid_operation("DocumentNotModified");
    }
    if (m_path.empty()) {
        throw invalid_operation("PathMustBeSetForSave");
    }
    // A document still on the path it was opened from may overwrite its own file even with mode 0.
    // Once SetPath has moved it elsewhere the flag is 0, and an existing target needs a nonzero
    // mode.
    if (m_openedFile != 0) {
        return;
    }
    if (npal_File_Exists(m_path.c_str()) != 0 && mode == 0) {
        throw invalid_operation("FileAlreadyExists");
    }
}

// Codes 31 to 33 raise invalid_operation and leave the reason out; other failures raise
// framework_error. Code 8, which StatusName does not list, with the reason "disk full" reads
// "unknown (disk full)".
void Document::ThrowSaveError(EngineStatus status, const std::string& reason)
{
    switch (status) {
    case EngineStatusCode::Success:
        return;
    case 31:
        throw invalid_operation("UserButMustBeOwner");
    case 32:
        throw invalid_operation("NoUserAndNoOwner");
    case 33:
        throw invalid_operation("UserButNoOwner");
    default:
        throw framework_error(reason.empty() ? StatusName(status) : StatusName(status) + " (" + reason + ")");
    }
}

void Document::SaveWith(OverwriteMode mode, bool optimized)
{
    ValidateBeforeSave(mode, false);
    const bool useOptimized = optimized || m_requiresOptimization;
    // Used up by one attempt that passed validation; a save refused above leaves the request
    // standing for the next one.
    m_requiresOptimization = false;
    m_saveFailureReason.clear();
    const EngineStatus status = useOptimized ? SaveOptimizedNativeObject() : SaveNativeObject();
    m_lastError = status;
    if (status == EngineStatusCode::Success) {
        SetDirty(false);
    }
    ThrowSaveError(status, m_saveFailureReason);
}

void Document::SaveTo(const std::wstring& path, OverwriteMode mode, bool optimized)
{
    SaveUnderPath(path, [&] { SaveWith(mode, optimized); });
}

// The snapshot precedes SetPath, which marks a loaded document modified when the path differs;
// that mark also lets an unmodified document be saved under a new name. Say a clean, opened
// document goes to an existing file with mode 0: SetPath sets the mark and turns m_openedFile from
// 1 to 0, validation throws FileAlreadyExists, and the handler puts back the old path, the 1 and
// the clean state.
void Document::SaveUnderPath(const std::wstring& path, const std::function<void()>& save)
{
    const std::wstring previousPath = m_path;
    const uint32_t previousOpenedFile = m_openedFile;
    const bool marksDirty = m_loaded && NormalizePathSeparators(path) != m_path;
    const bool previousDirty = marksDirty && GetDirty();
    SetPath(path);
    try {
        save();
    } catch (...) {
        // Assigned directly, since SetPath would mark the document modified again and clear
        // m_openedFile.
        m_path = previousPath;
        m_openedFile = previousOpenedFile;
        if (marksDirty && !previousDirty) {
            RestoreClean();
        }
        throw;
    }
}

// Runs while another exception is being handled, so a failure here must not replace the one about
// to be rethrown.
void Document::RestoreClean() noexcept
{
    try {
        SetDirty(false);
    } catch (...) {
        // the document was closed meanwhile: there is no state left to restore
    }
}

// The forms without a mode take the field as it was before the path changed.
void Document::Save()
{
    SaveWith(m_overwriteMode, false);
}
void Document::Save(OverwriteMode mode)
{
    SaveWith(mode, false);
}
void Document::Save(OverwriteMode mode, bool optimized)
{
    SaveWith(mode, optimized);
}
void Document::SaveAs(const std::wstring& path)
{
    SaveTo(path, m_overwriteMode, false);
}
void Document::SaveAs(const std::wstring& path, OverwriteMode mode)
{
    SaveTo(path, mode, false);
}
void Document::SaveAs(const std::wstring& path, OverwriteMode mode, bool optimized)
{
    SaveTo(path, mode, optimized);
}
void Document::SaveOptimized()
{
    SaveWith(m_overwriteMode, true);
}
void Document::SaveOptimized(OverwriteMode mode)
{
    SaveWith(mode, true);
}
void Document::SaveOptimizedAs(const std::wstring& path)
{
    SaveTo(path, m_overwriteMode, true);
}
void Document::SaveOptimizedAs(const std::wstring& path, OverwriteMode mode)
{
    SaveTo(path, mode, true);
}

} // namespace NorvaFramework::Plumbing
