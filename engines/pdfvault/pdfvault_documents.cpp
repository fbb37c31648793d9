// Engine documents: creation, path, loading with a password, security,
// dirty flag, root and information dictionaries, closing.
#include "engines/pdfvault/pdfvault_internal.h"
#include "engines/pdfvault/pdfvault_security.h"

#include <cerrno>
#include <cstdio>
#include <sys/file.h>

namespace pdfvault {

namespace {

uint32_t AlgorithmOf(int revision, QPDF::encryption_method_e streams, QPDF::encryption_method_e strings)
{
    switch (revision) {
    case 2:
        return 2;
    case 3:
        return 3;
    case 4:
        return streams == QPDF::e_aes || strings == QPDF::e_aes ? 4 : 3;
    case 5:
        return 5;
    case 6:
        return 6;
    default:
        return 0;
    }
}

} // namespace

EngineStatus Document::Load(const std::u16string& password)
{
    if (pdf) {
        return EngineStatusCode::AlreadyLoaded;
    }
    if (path.empty()) {
        return EngineStatusCode::IOError;
    }
    // A password with a lone surrogate has no candidate: no document's
    // password can be written with one.
    EngineStatus status = EngineStatusCode::WrongPassword;
    for (const norva::pal::SecureText<char>& candidate : PasswordCandidates(password)) {
        status = LoadWith(candidate.str());
        if (status != EngineStatusCode::WrongPassword) {
            break;
        }
    }
    return status;
}

EngineStatus Document::LoadWith(const std::string& password)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return errno == ENOMEM ? EngineStatusCode::NotEnoughMemory : EngineStatusCode::IOError;
    }
    // A writer holding the file exclusively (flock) makes it locked for
    // us; the shared lock taken here lasts while the document is open.
    if (flock(fileno(file), LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        std::fclose(file);
        return EngineStatusCode::IOFileLocked;
    }
    auto loaded = std::make_unique<QPDF>();
    loaded->setSuppressWarnings(true);
    try {
        loaded->processFile(path.c_str(), file, true, password.c_str());
    } catch (...) {
        return StatusOfCurrentException();
    }
    if (!loaded->getTrailer().getKey("/Root").isDictionary()) {
        return EngineStatusCode::BadData;
    }
    pdf = std::move(loaded);
    dirty = false;
    ReadSecurity();
    return EngineStatusCode::Success;
}

void Document::ReadSecurity()
{
    int revision = 0;
    int p = 0;
    int version = 0;
    QPDF::encryption_method_e streams = QPDF::e_none;
    QPDF::encryption_method_e strings = QPDF::e_none;
    QPDF::encryption_method_e files = QPDF::e_none;
    if (!pdf->isEncrypted(revision, p, version, streams, strings, files)) {
        algorithm = 0;
        permissions = 0xFFFFFFFFu;
        authentication = 0;
        return;
    }
    algorithm = AlgorithmOf(revision, streams, strings);
    permissions = static_cast<uint32_t>(p);
    // qpdf runs the owner-password algorithm of the file's revision on the
    // password given, the empty one included: a file whose owner password
    // is empty, or the user password too, opens with owner rights.
    authentication = pdf->ownerPasswordMatched() ? 2 : 1;
}

} // namespace pdfvault

using namespace pdfvault;

EngineStatus PdfDocumentCreate(PdfDocumentHandle* document, uint32_t challenge, uint32_t answer)
{
    return Guarded([&]() -> EngineStatus {
        if (document == nullptr) {
            return EngineStatusCode::Fail;
        }
        if (answer != PdfVaultHandshakeAnswer(challenge)) {
            return EngineStatusCode::UnavailableAction;
        }
        *document = NewDocument();
        return EngineStatusCode::Success;
    });
}

EngineStatus PdfDocumentSetPath(PdfDocumentHandle document, const char16_t* path)
{
    return WithDocument(document, [&](Document& d) {
        return Utf8FromUtf16(path, d.path) ? EngineStatusCode::Success : EngineStatusCode::BadData;
    });
}

EngineStatus PdfDocumentLoad(PdfDocumentHandle document, const char16_t* password)
{
    return WithDocument(document, [&](Document& d) {
        return d.Load(password != nullptr ? std::u16string(password) : std::u16string());
    });
}

namespace {

// Reads one value of a live document into the caller's output; a value
// that comes from the file needs the document loaded.
enum class Needs { Document, LoadedFile };

template <class T, class Read>
EngineStatus ReadOut(PdfDocumentHandle document, T* out, Needs needs, Read&& read)
{
    return WithDocument(document, [&](Document& d) {
        if (out == nullptr) {
            return EngineStatusCode::Fail;
        }
        if (needs == Needs::LoadedFile && !d.pdf) {
            return EngineStatusCode::UnavailableAction;
        }
        *out = read(d);
        return EngineStatusCode::Success;
    });
}

// A trailer entry as an item: none when the entry is missing.
PdfItemHandle TrailerItem(Document& d, const char* key)
{
    QPDFObjectHandle entry = d.pdf->getTrailer().getKey(key);
    return entry.isNull() ? nullptr : d.items.ItemOf(entry);
}

} // namespace

EngineStatus PdfDocumentGetPermissions(PdfDocumentHandle document, uint32_t* algorithm, uint32_t* permissions,
                                       uint32_t* authenticationMode)
{
    if (permissions == nullptr || authenticationMode == nullptr) {
        return EngineStatusCode::Fail;
    }
    return ReadOut(document, algorithm, Needs::LoadedFile, [&](Document& d) {
        *permissions = d.permissions;
        *authenticationMode = d.authentication;
        return d.algorithm;
    });
}

EngineStatus PdfDocumentGetDirty(PdfDocumentHandle document, int32_t* dirty)
{
    return ReadOut(document, dirty, Needs::Document, [](Document& d) -> int32_t { return d.dirty ? 1 : 0; });
}

EngineStatus PdfDocumentSetDirty(PdfDocumentHandle document, int32_t dirty)
{
    return WithDocument(document, [&](Document& d) {
        d.dirty = dirty != 0;
        return EngineStatusCode::Success;
    });
}

EngineStatus PdfDocumentClose(PdfDocumentHandle document)
{
    return Guarded([&] { return CloseDocument(document) ? EngineStatusCode::Success : EngineStatusCode::Fail; });
}

EngineStatus PdfDocumentGetRoot(PdfDocumentHandle document, PdfItemHandle* root)
{
    return ReadOut(document, root, Needs::LoadedFile, [](Document& d) { return TrailerItem(d, "/Root"); });
}

EngineStatus PdfDocumentGetInfo(PdfDocumentHandle document, PdfItemHandle* info)
{
    return ReadOut(document, info, Needs::LoadedFile, [](Document& d) { return TrailerItem(d, "/Info"); });
}

EngineStatus PdfDocumentGetCurrentPage(PdfDocumentHandle document, int32_t* page)
{
    return ReadOut(document, page, Needs::Document, [](Document& d) { return d.currentPage; });
}

EngineStatus PdfDocumentGetObjectDB(PdfDocumentHandle document, PdfObjectDBHandle* database)
{
    return ReadOut(document, database, Needs::LoadedFile, [](Document& d) -> PdfObjectDBHandle { return &d.items; });
}
