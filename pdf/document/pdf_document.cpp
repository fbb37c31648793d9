#include "pdf/document/pdf_document.h"

#include "engines/npal/npal.h"
#include "engines/pdfvault/pdfvault.h"
#include "foundation/engine_failure.h"
#include "foundation/exceptions.h"
#include "foundation/tracer.h"
#include "pdf/document/catalog.h"
#include "pdf/document/info.h"
#include "pdf/objects/pdf_dictionary.h"
#include "pdf/objects/pdf_item.h"
#include "runtime/utf16.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <new>
#include <random>

namespace NorvaFramework::Pdf {

using Plumbing::NativeDocument;

namespace {

uint32_t DrawChallenge()
{
    thread_local std::mt19937 generator{std::random_device{}()};
    return static_cast<uint32_t>(generator());
}

// The target's folder with its parents (the platform layer makes them all
// in one call); an existing one passes.
void CreateFolders(const std::wstring& target)
{
    const std::wstring::size_type folderEnd = target.find_last_of(L"\\/");
    if (folderEnd != std::wstring::npos) {
        npal_Directory_CreateDirectory(target.substr(0, folderEnd).c_str());
    }
}

// The folder a rename into the target's name stays within.
std::wstring FolderOf(const std::wstring& target)
{
    const std::wstring::size_type end = target.find_last_of(L'/');
    if (end == std::wstring::npos) {
        return L".";
    }
    return end == 0 ? L"/" : target.substr(0, end);
}

// The mode open() gives a file it creates with 0666, read where reading it
// changes nothing (umask() sets it, racing other threads).
mode_t NewFileMode()
{
    unsigned mask = 022;
    if (FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[128];
        while (std::fgets(line, sizeof line, status) != nullptr) {
            if (std::sscanf(line, "Umask: %o", &mask) == 1) {
                break;
            }
        }
        std::fclose(status);
    }
    return static_cast<mode_t>(0666 & ~mask);
}

// The written file takes the target's place in one rename within its
// folder. The temporary file was made owner-only: it takes the mode the
// target has, or a new file's. The platform layer refuses a folder or a
// locked target as its copy does.
bool MoveOver(const std::wstring& temporary, const std::wstring& target)
{
    std::string from;
    std::string to;
    if (norva::pal::ToUTF8Exact(temporary, from) && norva::pal::ToUTF8Exact(target, to)) {
        struct stat existing {};
        chmod(from.c_str(), stat(to.c_str(), &existing) == 0 ? existing.st_mode & 07777 : NewFileMode());
    }
    return npal_File_Move(temporary.c_str(), target.c_str(), true) != 0;
}

// Why a write of the saved file over its target failed, from the platform
// layer's reason: a lock is status 7; the other failures are I/O errors
// with the reason named.
struct WriteFailure {
    EngineStatus status;
    const char* reason;
};

WriteFailure WriteFailureOf(int error)
{
    switch (error) {
    case EWOULDBLOCK:
    case EBUSY:
    case ETXTBSY:
        return {EngineStatusCode::IOFileLocked, ""};
    case EACCES:
    case EPERM:
    case EROFS:
        return {EngineStatusCode::IOError, "AccessDenied"};
    case EISDIR:
        return {EngineStatusCode::IOError, "TargetIsFolder"};
    case ENAMETOOLONG:
        return {EngineStatusCode::IOError, "PathTooLong"};
    case ENOENT:
    case ENOTDIR:
        return {EngineStatusCode::IOError, "PathNotFound"};
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return {EngineStatusCode::IOError, "DiskFull"};
    case ENOMEM:
        return {EngineStatusCode::NotEnoughMemory, ""};
    default:
        return {EngineStatusCode::IOError, ""};
    }
}

} // namespace

PdfDocument::PdfDocument()
{
    TraceHandle(L"PdfDocument::PdfDocument(), nativeDocument = %llx");
}

PdfDocument::PdfDocument(const std::wstring& path) : Document(path)
{
    TraceHandle(L"PdfDocument::PdfDocument(path), nativeDocument = %llx");
}

PdfDocument::~PdfDocument()
{
    // The abstract document's destructor closes the native document.
    TraceHandle(L"PdfDocument::PdfDocument(path), nativeDocument = %llx");
}

void PdfDocument::TraceHandle(const wchar_t* format) const
{
    TraceFormat(TraceLevel::Information, format,
                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(Handle())));
}

void* PdfDocument::Handle() const
{
    return NativeDocument::GetHandle(GetNativeDocument());
}

const std::wstring& PdfDocument::GetExtension()
{
    static const std::wstring extension = L".pdf";
    return extension;
}

void PdfDocument::CreateNativeObject()
{
    TraceScope scope(L"PdfDocument::CreateNativeObject()");
    const uint32_t challenge = DrawChallenge();
    const uint32_t answer = PdfVaultHandshakeAnswer(challenge);
    SetLastError(EngineStatusCode::Fail);
    if (!GetNativeDocument()) {
        void* handle = nullptr;
        const EngineStatus status = PdfDocumentCreate(&handle, challenge, answer);
        SetLastError(status);
        if (status == EngineStatusCode::Success && handle != nullptr) {
            try {
                AttachNativeDocument(std::make_shared<NativeDocument>(handle));
            } catch (...) {
                // A handle nobody owns would stay open for good.
                PdfDocumentClose(handle);
                SetLastError(EngineStatusCode::Fail);
            }
        }
    }
    if (GetLastError() != EngineStatusCode::Success) {
        throw framework_error();
    }
}

uint32_t PdfDocument::OpenNativeObject(const std::wstring& password)
{
    TraceScope scope(L"PdfDocument::OpenNativeObject()");
    if (GetNativeDocument()) {
        throw invalid_operation("DocumentAlreadyOpen");
    }
    CreateNativeObject();
    void* handle = Handle();
    EngineStatus status = PdfDocumentSetPath(handle, nf::ToUtf16(GetPath()).c_str());
    if (status != EngineStatusCode::Success) {
        return status;
    }
    m_authenticationMode = AuthenticationMode::None;
    m_encryptionAlgorithm = EncryptionAlgorithm::Undefined;
    m_permissions = 0;
    status = PdfDocumentLoad(handle, nf::ToUtf16(password).c_str());
    if (status != EngineStatusCode::Success) {
        return status;
    }
    return ReadSecurityState();
}

uint32_t PdfDocument::SaveNativeObject()
{
    return SaveNativeObject(false);
}

uint32_t PdfDocument::SaveOptimizedNativeObject()
{
    return SaveNativeObject(true);
}

uint32_t PdfDocument::SaveNativeObject(bool optimized)
{
    TraceScope scope(L"PdfDocument::SaveNativeObject()");
    return SaveThroughTemporary(
        [optimized](void* handle) { return optimized ? PdfOptimizedDocumentSave(handle) : PdfDocumentSave(handle); });
}

uint32_t PdfDocument::SaveThroughTemporary(const std::function<uint32_t(void*)>& write)
{
    if (!NativeDocument::IsValidNativeDocument(GetNativeDocument())) {
        throw invalid_operation("DontUseNativeDocumentAfterClose");
    }
    const std::wstring target = GetPath();
    // Beside the target when its folder is there, so that the written file
    // is renamed over the target rather than copied. Folders still to be
    // made, or one that takes no new file, leave the temporary folder and
    // the copy, which makes the folders once the engine has written, and
    // reports why a target cannot be written.
    const std::wstring folder = FolderOf(target);
    bool beside = npal_Directory_Exists(folder.c_str()) != 0;
    norva::pal::NorvaTempFileManager files(nullptr);
    std::wstring temporary = beside ? files.GetTempFile(L"pdf", L".pdf", folder.c_str()) : std::wstring();
    if (temporary.empty()) {
        beside = false;
        temporary = files.GetTempFile(L"pdf", L".pdf", L"");
    }
    if (temporary.empty()) {
        return EngineStatusCode::IOError;
    }
    ResetPageCache();
    void* handle = Handle();
    EngineStatus status = PdfDocumentSetPath(handle, nf::ToUtf16(temporary).c_str());
    if (status == EngineStatusCode::Success) {
        status = write(handle);
    }
    if (status == EngineStatusCode::Success) {
        try {
            // Either way the target is replaced whole or not at all: a
            // failure is a failed save, the document stays modified and the
            // target keeps its old content. A completed one is cleared by
            // the document's save protocol.
            if (!beside) {
                CreateFolders(target);
            }
            const bool placed =
                beside ? MoveOver(temporary, target) : npal_File_Copy(temporary.c_str(), target.c_str(), true) != 0;
            if (!placed) {
                const WriteFailure failure = WriteFailureOf(npal_File_GetLastError());
                status = failure.status;
                SetSaveFailureReason(failure.reason);
            }
        } catch (const std::bad_alloc&) {
            status = EngineStatusCode::NotEnoughMemory;
        } catch (...) {
            status = EngineStatusCode::IOError;
        }
    }
    NorvaFramework::Plumbing::DeleteFileQuietly(temporary);
    return status;
}

uint32_t PdfDocument::CalcMemorySize()
{
    auto native = GetNativeDocument();
    return 224 + (native ? native->GetMemorySize() : 0) + (m_catalog ? m_catalog->GetMemorySize() : 0) +
           (m_info ? m_info->GetMemorySize() : 0);
}

bool PdfDocument::IsPdfLoaded() const
{
    return GetNativeDocument() && IsLoaded();
}

void PdfDocument::RequireOpenNativeDocument() const
{
    if (!IsLoaded()) {
        throw invalid_operation("DocumentMustBeOpen");
    }
    if (!NativeDocument::IsValidNativeDocument(GetNativeDocument())) {
        throw invalid_operation("DontUseNativeDocumentAfterClose");
    }
}

std::shared_ptr<Plumbing::PdfDictionary> PdfDocument::WrapDictionary(void* item)
{
    Plumbing::PdfItemSmartPtr wrapper = Plumbing::MakePdfItem(item, GetNativeDocument());
    if (wrapper) {
        wrapper = Plumbing::PdfItem::GetIndirectionItem(wrapper);
    }
    return wrapper ? Plumbing::PdfDictionary::DynamicCast(wrapper) : nullptr;
}

std::shared_ptr<Plumbing::PdfDictionary>
PdfDocument::EngineDictionary(const wchar_t* scopeText, EngineStatus (*get)(PdfDocumentHandle, PdfItemHandle*),
                              EngineFailureFormat<2> failureFormat)
{
    TraceScope scope(L"%ls", scopeText);
    RequireOpenNativeDocument();
    void* handle = Handle();
    PdfItemHandle item = nullptr;
    const EngineStatus status = get(handle, &item);
    // No item is a failure too, written with the status the engine gave.
    if (item == nullptr || status != EngineStatusCode::Success) {
        throw framework_error(FormatEngineFailure(failureFormat, status, handle, item));
    }
    return WrapDictionary(item);
}

std::shared_ptr<Plumbing::PdfDictionary> PdfDocument::GetCatalogDictionary()
{
    return EngineDictionary(L"PdfDocument::GetCatalogDictionary()", &PdfDocumentGetRoot,
                            "PdfDocumentGetRoot(%1%, %2%) == %3%");
}

std::shared_ptr<Plumbing::PdfDictionary> PdfDocument::GetInfoDictionary()
{
    return EngineDictionary(L"PdfDocument::GetInfoDictionary()", &PdfDocumentGetInfo,
                            "PdfDocumentGetInfo(%1%, %2%) == %3%");
}

void* PdfDocument::NativeDataBase()
{
    TraceScope scope(L"PdfDocument::NativeDataBase()");
    RequireOpenNativeDocument();
    void* handle = Handle();
    PdfObjectDBHandle database = nullptr;
    const EngineStatus status = PdfDocumentGetObjectDB(handle, &database);
    CheckEngineStatus(status, "PdfDocumentGetObjectDB(%1%, %2%) == %3%", handle, database);
    return database;
}

std::shared_ptr<PdfDocument> PdfDocument::DynamicCast(std::shared_ptr<NorvaFramework::Plumbing::Document> document)
{
    return std::dynamic_pointer_cast<PdfDocument>(std::move(document));
}

} // namespace NorvaFramework::Pdf
