// Writing a document. The file is written beside its target under a fresh
// name and renamed over the target once complete, so a failed write leaves
// the target as it was; and the document's own input file, which qpdf keeps
// reading from, is never rewritten in place. An empty target is the one
// exception (CreateStaging).
#include "engines/npal/npal.h"
#include "engines/pdfvault/pdfvault_internal.h"
#include "engines/pdfvault/pdfvault_security.h"

#include <qpdf/QPDFCryptoProvider.hh>
#include <qpdf/QPDFWriter.hh>
#include <qpdf/QUtil.hh>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace pdfvault {

namespace {

// qpdf builds its crypto provider and its random source on first use, behind
// a static of its own. They are built here, while the library loads, so a
// first save made on several threads at once finds them ready rather than
// racing to see them built.
[[maybe_unused]] const bool g_qpdfProcessStateReady = [] {
    QPDFCryptoProvider::getImpl();
    QUtil::getRandomDataProvider();
    return true;
}();

// Creates the staging file beside `target`; -1 when none can be made. An
// empty regular file (the temporary file the framework makes for each save)
// is written in place: there is nothing in it a failed write could lose,
// and it cannot be the input of an open document. `staging` stays empty.
// It is opened without O_TRUNC: on ext4 a truncation marks the file to be
// flushed when closed, which a fresh file (as qpdf's own output) is not.
int CreateStaging(const std::string& target, std::string& staging)
{
    staging.clear();
    struct stat existing {};
    if (stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode) && existing.st_size == 0) {
        const int fd = open(target.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd >= 0) {
            return fd;
        }
    }
    for (int attempt = 0; attempt < 16; ++attempt) {
        staging = target + ".nfsave-" + norva::pal::RandomName();
        const int fd = open(staging.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

// Whether a stream names a crypt filter of its own in /Filter, as the
// encrypted attachments of a file whose /EFF differs from its /StmF do.
bool HasCryptFilter(QPDFObjectHandle stream)
{
    QPDFObjectHandle filter = stream.getDict().getKey("/Filter");
    if (filter.isName()) {
        return filter.getName() == "/Crypt";
    }
    if (filter.isArray()) {
        for (QPDFObjectHandle name : filter.aitems()) {
            if (name.isName() && name.getName() == "/Crypt") {
                return true;
            }
        }
    }
    return false;
}

bool HasCryptFilteredStream(QPDF& pdf)
{
    for (QPDFObjectHandle object : pdf.getAllObjects()) {
        if (object.isStream() && HasCryptFilter(object)) {
            return true;
        }
    }
    return false;
}

void Configure(QPDFWriter& writer, bool optimized)
{
    if (optimized) {
        writer.setObjectStreamMode(qpdf_o_generate);
        writer.setCompressStreams(true);
        writer.setDecodeLevel(qpdf_dl_generalized);
    } else {
        writer.setObjectStreamMode(qpdf_o_preserve);
        writer.setCompressStreams(false);
        writer.setDecodeLevel(qpdf_dl_none);
    }
}

} // namespace

EngineStatus Document::Save(bool optimized)
{
    // Taken first, so that a protection asked for applies to this save alone.
    const WriteSecurity security = TakeWriteSecurity(*this);
    if (!pdf) {
        return EngineStatusCode::UnavailableAction;
    }
    if (path.empty()) {
        return EngineStatusCode::IOError;
    }
    std::string staging;
    const int fd = CreateStaging(path, staging);
    if (fd < 0) {
        return errno == ENOMEM ? EngineStatusCode::NotEnoughMemory : EngineStatusCode::IOError;
    }
    FILE* out = fdopen(fd, "wb");
    if (out == nullptr) {
        close(fd);
        unlink(staging.c_str());
        return EngineStatusCode::IOError;
    }
    // qpdf hands the file many small pieces: a buffer larger than stdio's
    // block-sized default makes them fewer system calls. It stays below
    // malloc's mapping threshold, so that a save reuses heap memory rather
    // than mapping pages of its own and faulting them in. It outlives the
    // fclose below.
    constexpr std::size_t kOutputBuffer = std::size_t(64) << 10;
    const std::unique_ptr<char[]> buffer(new (std::nothrow) char[kOutputBuffer]);
    if (buffer) {
        setvbuf(out, buffer.get(), _IOFBF, kOutputBuffer);
    }
    EngineStatus status = Guarded([&] {
        QPDFWriter writer(*pdf);
        writer.setOutputFile(staging.c_str(), out, false);
        Configure(writer, optimized);
        // qpdf cannot encrypt anew a stream it copies raw whose filters name
        // a crypt filter of its own: new protection over such streams
        // decodes what it can and compresses it again, so that each stream
        // is written under the new protection alone.
        if (security.mode == WriteSecurity::Mode::Protect && HasCryptFilteredStream(*pdf)) {
            writer.setCompressStreams(true);
            writer.setDecodeLevel(qpdf_dl_generalized);
        }
        security.Apply(writer);
        writer.write();
        return EngineStatusCode::Success;
    });
    if (std::fclose(out) != 0 && status == EngineStatusCode::Success) {
        status = EngineStatusCode::IOError;
    }
    if (staging.empty()) {
        if (status != EngineStatusCode::Success && truncate(path.c_str(), 0) != 0) {
            status = EngineStatusCode::IOError;
        }
        return status;
    }
    if (status == EngineStatusCode::Success) {
        struct stat existing {};
        if (stat(path.c_str(), &existing) == 0) {
            chmod(staging.c_str(), existing.st_mode & 07777);
        }
        if (rename(staging.c_str(), path.c_str()) != 0) {
            status = EngineStatusCode::IOError;
        }
    }
    if (status != EngineStatusCode::Success) {
        unlink(staging.c_str());
    }
    return status;
}

} // namespace pdfvault

using namespace pdfvault;

EngineStatus PdfDocumentSave(PdfDocumentHandle document)
{
    return WithDocument(document, [](Document& d) { return d.Save(false); });
}

EngineStatus PdfOptimizedDocumentSave(PdfDocumentHandle document)
{
    return WithDocument(document, [](Document& d) { return d.Save(true); });
}
