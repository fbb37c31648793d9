// Password protection: protected and unprotected writes, owner elevation,
// password tests and the recovery of the user password from the owner
// password. Passwords are held only in wiped buffers of ours; qpdf keeps its
// own copies inside the QPDF objects that use them.
#include "engines/pdfvault/pdfvault_security.h"

#include "engines/npal/npal.h"
#include "engines/pdfvault/pdfvault_internal.h"

#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace pdfvault {

namespace {

using norva::pal::SecureText;

constexpr uint32_t kPrint = 0x4;
constexpr uint32_t kModify = 0x8;
constexpr uint32_t kExtract = 0x10;
constexpr uint32_t kAnnotate = 0x20;
constexpr uint32_t kFillForms = 0x100;
constexpr uint32_t kAccessibility = 0x200;
constexpr uint32_t kAssemble = 0x400;
constexpr uint32_t kPrintHighQuality = 0x800;

// What the next write of each document was asked to do with its protection.
// The serial tells a later document at the same address apart.
struct Pending {
    uint32_t serial = 0;
    WriteSecurity security;
};

// Destroyed at unload with whatever no write used; nothing saves then.
std::mutex g_pendingLock;
std::unordered_map<const Document*, Pending> g_pendingWrites;

void Ask(const Document& d, WriteSecurity&& security)
{
    std::lock_guard lock(g_pendingLock);
    Pending& pending = g_pendingWrites[&d];
    pending.serial = d.serial;
    pending.security = std::move(security);
}

qpdf_r3_print_e PrintRight(uint32_t permissions)
{
    if ((permissions & kPrint) == 0) {
        return qpdf_r3p_none;
    }
    return (permissions & kPrintHighQuality) != 0 ? qpdf_r3p_full : qpdf_r3p_low;
}

// The smallest file that carries the document's security: a catalog, an
// empty page tree, the encryption dictionary and the /ID, with a correct
// cross-reference table. qpdf authenticates a password against it as it
// would against the document, without touching the document's own file
// (which may have been replaced since it was loaded).
std::string SecurityProbeFile(QPDF& pdf)
{
    QPDFObjectHandle trailer = pdf.getTrailer();
    const std::vector<std::string> bodies = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [] /Count 0 >>",
        trailer.getKey("/Encrypt").unparseResolved(),
    };
    std::string file = "%PDF-1.7\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < bodies.size(); ++i) {
        offsets.push_back(file.size());
        file += std::to_string(i + 1) + " 0 obj\n" + bodies[i] + "\nendobj\n";
    }
    const size_t xref = file.size();
    file += "xref\n0 " + std::to_string(bodies.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        char entry[24];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        file += entry;
    }
    file += "trailer\n<< /Size " + std::to_string(bodies.size() + 1) + " /Root 1 0 R /Encrypt 3 0 R";
    if (QPDFObjectHandle id = trailer.getKey("/ID"); id.isArray()) {
        file += " /ID " + id.unparseResolved();
    }
    file += " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return file;
}

// The document's security authenticated with the password (the first of
// its candidate encodings that matches either password), or none.
struct Authenticated {
    std::unique_ptr<QPDF> pdf;
    SecureText<char> password;
};

Authenticated Authenticate(QPDF& pdf, const char16_t* password)
{
    const std::string probe = SecurityProbeFile(pdf);
    for (SecureText<char>& candidate : PasswordCandidates(password != nullptr ? password : u"")) {
        auto authenticated = std::make_unique<QPDF>();
        authenticated->setSuppressWarnings(true);
        try {
            authenticated->processMemoryFile("security", probe.data(), probe.size(), candidate.c_str());
            return {std::move(authenticated), std::move(candidate)};
        } catch (const QPDFExc& e) {
            if (e.getErrorCode() != qpdf_e_password) {
                throw;
            }
        }
    }
    return {};
}

// Whether the password authenticated is the user password. Up to revision
// 4 qpdf, given the owner password, does not test it as the user's too; the
// user password it recovers then tells, compared as the algorithm does (the
// first 32 bytes).
bool IsUserPassword(const Authenticated& authenticated)
{
    if (authenticated.pdf->userPasswordMatched()) {
        return true;
    }
    int revision = 0;
    int p = 0;
    authenticated.pdf->isEncrypted(revision, p);
    if (revision >= 5 || !authenticated.pdf->ownerPasswordMatched()) {
        return false;
    }
    const SecureText<char> recovered(authenticated.pdf->getTrimmedUserPassword());
    return recovered.view() == authenticated.password.view().substr(0, 32);
}

// Runs body on a loaded, encrypted document; UnavailableAction for one that
// is not loaded or carries no protection.
template <class F>
EngineStatus WithEncryptedDocument(PdfDocumentHandle document, F&& body) noexcept
{
    return WithDocument(document, [&](Document& d) -> EngineStatus {
        if (!d.pdf || !d.pdf->isEncrypted()) {
            return EngineStatusCode::UnavailableAction;
        }
        return body(d);
    });
}

// A password test: 0 when the password authenticates as asked.
EngineStatus CheckPassword(PdfDocumentHandle document, const char16_t* password, bool owner)
{
    return WithEncryptedDocument(document, [&](Document& d) {
        const Authenticated authenticated = Authenticate(*d.pdf, password);
        const bool matched =
            authenticated.pdf && (owner ? authenticated.pdf->ownerPasswordMatched() : IsUserPassword(authenticated));
        return matched ? EngineStatusCode::Success : EngineStatusCode::WrongPassword;
    });
}

// A document opened with its user password alone may not change or drop
// its protection.
bool HasOwnerRights(const Document& d)
{
    return d.authentication != 1;
}

} // namespace

std::vector<SecureText<char>> PasswordCandidates(const std::u16string& password)
{
    std::vector<SecureText<char>> candidates;
    if (std::string utf8; Utf8FromUtf16(password.c_str(), utf8)) {
        candidates.emplace_back(std::move(utf8));
    }
    std::string latin1;
    bool beyondAscii = false;
    for (char16_t c : password) {
        if (c > 0xFF) {
            norva::pal::WipeText(latin1);
            return candidates;
        }
        beyondAscii = beyondAscii || c > 0x7F;
        latin1 += static_cast<char>(c);
    }
    if (beyondAscii) {
        candidates.emplace_back(std::move(latin1));
    }
    norva::pal::WipeText(latin1);
    return candidates;
}

bool EncodePassword(const char16_t* password, uint32_t algorithm, SecureText<char>& out)
{
    const SecureText<char16_t> text(std::u16string(password != nullptr ? password : u""));
    std::vector<SecureText<char>> candidates = PasswordCandidates(text.str());
    if (candidates.empty()) {
        return false;
    }
    const bool latin1 = algorithm < 5 && candidates.size() > 1;
    out = std::move(candidates[latin1 ? 1 : 0]);
    return true;
}

void WriteSecurity::Apply(QPDFWriter& writer) const
{
    if (mode == Mode::Preserve) {
        return;
    }
    writer.setPreserveEncryption(false);
    if (mode == Mode::Remove) {
        return;
    }
    const uint32_t p = permissions;
    const char* u = user.c_str();
    const char* o = owner.c_str();
    switch (algorithm) {
    case 2:
        writer.setR2EncryptionParametersInsecure(u, o, (p & kPrint) != 0, (p & kModify) != 0, (p & kExtract) != 0,
                                                 (p & kAnnotate) != 0);
        break;
    case 3:
        writer.setR3EncryptionParametersInsecure(u, o, (p & kAccessibility) != 0, (p & kExtract) != 0,
                                                 (p & kAssemble) != 0, (p & kAnnotate) != 0, (p & kFillForms) != 0,
                                                 (p & kModify) != 0, PrintRight(p));
        break;
    case 4:
        writer.setR4EncryptionParametersInsecure(u, o, (p & kAccessibility) != 0, (p & kExtract) != 0,
                                                 (p & kAssemble) != 0, (p & kAnnotate) != 0, (p & kFillForms) != 0,
                                                 (p & kModify) != 0, PrintRight(p), true, true);
        break;
    case 5:
        writer.setR5EncryptionParameters(u, o, (p & kAccessibility) != 0, (p & kExtract) != 0, (p & kAssemble) != 0,
                                         (p & kAnnotate) != 0, (p & kFillForms) != 0, (p & kModify) != 0, PrintRight(p),
                                         true);
        break;
    default:
        writer.setR6EncryptionParameters(u, o, (p & kAccessibility) != 0, (p & kExtract) != 0, (p & kAssemble) != 0,
                                         (p & kAnnotate) != 0, (p & kFillForms) != 0, (p & kModify) != 0, PrintRight(p),
                                         true);
        break;
    }
}

WriteSecurity TakeWriteSecurity(const Document& document)
{
    std::lock_guard lock(g_pendingLock);
    auto& pending = g_pendingWrites;
    const auto found = pending.find(&document);
    if (found == pending.end()) {
        return {};
    }
    WriteSecurity taken;
    if (found->second.serial == document.serial) {
        taken = std::move(found->second.security);
    }
    pending.erase(found);
    return taken;
}

} // namespace pdfvault

using namespace pdfvault;

EngineStatus PdfDocumentSaveEx(PdfDocumentHandle document, uint32_t algorithm, uint32_t permissions,
                               const char16_t* ownerPassword, const char16_t* userPassword, int32_t optimized)
{
    return WithDocument(document, [&](Document& d) -> EngineStatus {
        if (!d.pdf) {
            return EngineStatusCode::UnavailableAction;
        }
        if (!HasOwnerRights(d)) {
            return EngineStatusCode::WrongPassword;
        }
        if (algorithm < 2 || algorithm > 6) {
            return EngineStatusCode::Fail;
        }
        WriteSecurity security;
        security.mode = WriteSecurity::Mode::Protect;
        security.algorithm = algorithm;
        security.permissions = permissions;
        if (!EncodePassword(userPassword, algorithm, security.user) ||
            !EncodePassword(ownerPassword, algorithm, security.owner)) {
            return EngineStatusCode::BadData;
        }
        Ask(d, std::move(security));
        return d.Save(optimized != 0);
    });
}

EngineStatus PdfDocumentClearSecuritySettings(PdfDocumentHandle document)
{
    return WithDocument(document, [&](Document& d) -> EngineStatus {
        if (!d.pdf) {
            return EngineStatusCode::UnavailableAction;
        }
        if (!HasOwnerRights(d)) {
            return EngineStatusCode::WrongPassword;
        }
        WriteSecurity security;
        security.mode = WriteSecurity::Mode::Remove;
        Ask(d, std::move(security));
        return EngineStatusCode::Success;
    });
}

EngineStatus PdfDocumentElevateOwnerPassword(PdfDocumentHandle document, const char16_t* ownerPassword)
{
    return WithEncryptedDocument(document, [&](Document& d) {
        const Authenticated authenticated = Authenticate(*d.pdf, ownerPassword);
        if (!authenticated.pdf || !authenticated.pdf->ownerPasswordMatched()) {
            return EngineStatusCode::WrongPassword;
        }
        d.authentication = 2;
        return EngineStatusCode::Success;
    });
}

EngineStatus PdfDocumentInquireUserPasswordByOwnerPassword(PdfDocumentHandle document, const char16_t* ownerPassword,
                                                           char16_t* buffer, uint64_t* length)
{
    if (buffer == nullptr || length == nullptr) {
        return EngineStatusCode::Fail;
    }
    return WithEncryptedDocument(document, [&](Document& d) {
        int revision = 0;
        int p = 0;
        d.pdf->isEncrypted(revision, p);
        // From revision 5 on, the user password cannot be derived from the
        // owner password: each has its own hash and key wrapping.
        if (revision >= 5) {
            return EngineStatusCode::UnavailableAction;
        }
        const Authenticated authenticated = Authenticate(*d.pdf, ownerPassword);
        if (!authenticated.pdf || !authenticated.pdf->ownerPasswordMatched()) {
            return EngineStatusCode::WrongPassword;
        }
        // The older revisions hold Latin-1 passwords, or UTF-8 ones that
        // this engine wrote for texts Latin-1 cannot hold.
        SecureText<char> recovered(authenticated.pdf->getTrimmedUserPassword());
        std::string bytes(recovered.view());
        std::wstring wide;
        if (!norva::pal::ToUCS2(bytes, "UTF-8", wide)) {
            wide.assign(bytes.begin(), bytes.end());
            for (wchar_t& c : wide) {
                c = static_cast<unsigned char>(c);
            }
        }
        norva::pal::WipeText(bytes);
        SecureText<char16_t> text(norva::pal::ToUTF16(wide));
        norva::pal::WipeText(wide);
        if (text.size() > *length) {
            return EngineStatusCode::Fail;
        }
        std::copy(text.view().begin(), text.view().end(), buffer);
        buffer[text.size()] = 0;
        *length = text.size();
        return EngineStatusCode::Success;
    });
}

EngineStatus PdfDocumentCheckOwnerPassword(PdfDocumentHandle document, const char16_t* password)
{
    return CheckPassword(document, password, true);
}

EngineStatus PdfDocumentCheckUserPassword(PdfDocumentHandle document, const char16_t* password)
{
    return CheckPassword(document, password, false);
}
