// Password protection of a PDF document: protected saves, owner elevation,
// password tests and user-password recovery. Passwords go to the engine as
// wiped UTF-16 copies and never into a trace or a failure text.
#include "pdf/document/pdf_document.h"

#include "engines/npal/npal_secure_text.h"
#include "engines/pdfvault/pdfvault.h"
#include "foundation/exceptions.h"
#include "foundation/tracer.h"
#include "pdf/document/pdf_security_handler.h"
#include "runtime/utf16.h"

#include <algorithm>

namespace NorvaFramework::Pdf {

using NorvaFramework::Plumbing::NativeDocument;
using NorvaFramework::Plumbing::OverwriteMode;

namespace {

using SecureUtf16 = norva::pal::SecureText<char16_t>;

// The caller owns the copy, and a pointer from its c_str() is good only while that copy lives. A
// temporary made in a call's argument list lasts until the call has returned.
SecureUtf16 EnginePassword(const std::wstring& password)
{
    return SecureUtf16(nf::ToUtf16(password));
}

// The longest user password the recovery hands out, in UTF-16 units.
constexpr uint64_t kRecoveredPasswordCapacity = 128;

void RequireLive(const std::shared_ptr<NativeDocument>& native)
{
    if (!NativeDocument::IsValidNativeDocument(native)) {
        throw invalid_operation("DontUseNativeDocumentAfterClose");
    }
}

// A password test of a loaded document; false for one that is not loaded.
bool PasswordMatches(const PdfDocument& document, EngineStatus (*check)(PdfDocumentHandle, const char16_t*),
                     const std::wstring& password)
{
    // A closed document throws, while one that isn't loaded gives false without asking the engine.
    // Any status other than Success also gives false, so the result doesn't tell a wrong password
    // from an engine failure.
    RequireLive(document.GetNativeDocument());
    return document.IsPdfLoaded() && check(NativeDocument::GetHandle(document.GetNativeDocument()),
                                           EnginePassword(password).c_str()) == EngineStatusCode::Success;
}

} // namespace

void PdfDocument::SaveProtected(std::shared_ptr<PdfSecurityHandler> handler, OverwriteMode mode, bool optimized)
{
    ThrowSaveError(SaveProtectedNativeObject(std::move(handler), mode, optimized));
}

// The handler is moved on when the callback runs, so the callback can deliver it only once.
void PdfDocument::SaveAsProtected(const std::wstring& path, std::shared_ptr<PdfSecurityHandler> handler,
                                  OverwriteMode mode, bool optimized)
{
    SaveUnderPath(path, [&] { SaveProtected(std::move(handler), mode, optimized); });
}

// Does the work of SaveProtected and returns the engine's status; refusals decided here are thrown
// instead. A password handler sets new protection, and when the cast yields none the save removes
// the protection.
uint32_t PdfDocument::SaveProtectedNativeObject(std::shared_ptr<PdfSecurityHandler> handler, OverwriteMode mode,
                                                bool optimized)
{
    TraceScope scope(L"PdfDocument::SaveProtected()");
    RequireLive(GetNativeDocument());
    if (PdfCertificateSecurityHandler::DynamicCast(handler)) {
        throw framework_error("Certificate security is not implemented");
    }
    ValidateBeforeSave(mode, true);
    // Neither new protection nor its removal is open to a document opened
    // with the user password alone; the engine refuses both as well.
    if (m_authenticationMode == AuthenticationMode::User) {
        throw invalid_operation("UserButMustBeOwner");
    }
    const std::shared_ptr<PdfPasswordSecurityHandler> password = PdfPasswordSecurityHandler::DynamicCast(handler);
    // The callback works on the engine document it is given, not on Handle(). Whatever it returns
    // becomes the status of the whole save.
    const EngineStatus status = SaveThroughTemporary([&](void* engineDocument) -> EngineStatus {
        if (password) {
            // Both copies are named locals so that their text outlives the engine call that reads
            // it.
            const SecureUtf16 owner = EnginePassword(password->GetOwnerPassword());
            const SecureUtf16 open = EnginePassword(password->GetOpenPassword());
            return PdfDocumentSaveEx(engineDocument, static_cast<uint32_t>(password->GetEncryptionAlgorithm()),
                                     password->GetPermissions(), owner.c_str(), open.c_str(), optimized ? 1 : 0);
        }
        // Removal is asked for explicitly, for this one write.
        const EngineStatus cleared = PdfDocumentClearSecuritySettings(engineDocument);
        // Returning here skips the write, so no file is written with the old settings when removal
        // was asked for.
        if (cleared != EngineStatusCode::Success) {
            return cleared;
        }
        return optimized ? PdfOptimizedDocumentSave(engineDocument) : PdfDocumentSave(engineDocument);
    });
    if (status == EngineStatusCode::Success) {
        SetDirty(false);
    }
    return status;
}

// Applies only to a loaded document opened with the user password; in any other state it returns
// Fail without trying the password. After a successful elevation the cached mode and permissions
// are out of date, so they are read again, and the status of that read is the result.
uint32_t PdfDocument::EnterOwnerAuthenticationMode(const std::wstring& ownerPassword)
{
    TraceScope scope(L"PdfDocument::EnterOwnerAuthenticationMode()");
    RequireLive(GetNativeDocument());
    if (!IsPdfLoaded() || m_authenticationMode != AuthenticationMode::User) {
        return EngineStatusCode::Fail;
    }
    const EngineStatus status = PdfDocumentElevateOwnerPassword(Handle(), EnginePassword(ownerPassword).c_str());
    return status != EngineStatusCode::Success ? status : ReadSecurityState();
}

// Refreshes the cached algorithm, authentication mode and permissions that the other methods here
// decide by. They are assigned whatever the status; the outputs start at 0, so a failing call that
// writes nothing leaves zeros. Permission bits outside kPermissionsMask are dropped.
uint32_t PdfDocument::ReadSecurityState()
{
    uint32_t algorithm = 0;
    uint32_t permissions = 0;
    uint32_t authentication = 0;
    const EngineStatus status = PdfDocumentGetPermissions(Handle(), &algorithm, &permissions, &authentication);
    m_encryptionAlgorithm = static_cast<EncryptionAlgorithm>(algorithm);
    m_authenticationMode = authentication;
    m_permissions = permissions & kPermissionsMask;
    return status;
}

// An empty string covers every case without a result: no owner password given, document not loaded
// or not protected, an algorithm from Acrobat9 up, or an engine failure. Only a closed document
// throws.
std::wstring PdfDocument::InquireUserPasswordByOwnerPassword(const std::wstring& ownerPassword)
{
    TraceScope scope(L"PdfDocument::InquireUserPasswordByOwnerPassword()");
    RequireLive(GetNativeDocument());
    // Revisions 5 and 6 (Acrobat9, AcrobatX) keep no user password the
    // owner password could recover.
    if (ownerPassword.empty() || !IsPdfLoaded() || m_authenticationMode == AuthenticationMode::None ||
        static_cast<int32_t>(m_encryptionAlgorithm) >= static_cast<int32_t>(EncryptionAlgorithm::Acrobat9)) {
        return std::wstring();
    }
    // The engine is told of one unit less than the buffer holds, so the last unit stays zero and
    // ends the text even when all 128 are used.
    std::u16string buffer(kRecoveredPasswordCapacity + 1, u'\0');
    uint64_t length = kRecoveredPasswordCapacity;
    const EngineStatus status = PdfDocumentInquireUserPasswordByOwnerPassword(
        Handle(), EnginePassword(ownerPassword).c_str(), buffer.data(), &length);
    std::wstring recovered;
    if (status == EngineStatusCode::Success) {
        // length now holds what the engine reported. Capping it keeps the buffer from growing: 6
        // leaves 6 units, while 200 would leave 128.
        buffer.resize(std::min(length, kRecoveredPasswordCapacity));
        recovered = nf::FromUtf16(buffer.c_str());
    }
    // Runs for a failure status too, since the engine may have written part of the password before
    // failing.
    norva::pal::WipeText(buffer);
    return recovered;
}

bool PdfDocument::CheckOwnerPassword(const std::wstring& password)
{
    TraceScope scope(L"PdfDocument::CheckOwnerPassword()");
    return PasswordMatches(*this, &PdfDocumentCheckOwnerPassword, password);
}

bool PdfDocument::CheckUserPassword(const std::wstring& password)
{
    TraceScope scope(L"PdfDocument::CheckUserPassword()");
    return PasswordMatches(*this, &PdfDocumentCheckUserPassword, password);
}

} // namespace NorvaFramework::Pdf
