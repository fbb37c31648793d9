// Composed files: chosen pages of open documents, in a chosen order, as a
// new PDF written beside its target name and moved there only when whole.
#include "engines/pageedit/pageedit.h"

#include "engines/npal/npal.h"
#include "engines/pageedit/pageedit_pages.h"
#include "engines/pdfvault/pdfvault_pages.h"
#include "engines/pdfvault/pdfvault_security.h"

#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <qpdf/QUtil.hh>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <unistd.h>

namespace pageedit {
namespace {

// Only non-empty texts become entries, and when nothing at all was given the trailer gets no /Info
// instead of an empty dictionary.
void WriteInfo(QPDF& pdf, const ComposedInfo& info)
{
    QPDFObjectHandle dictionary = QPDFObjectHandle::newDictionary();
    const std::pair<const char*, const std::wstring*> entries[] = {
        {"/Title", &info.title},       {"/Author", &info.author},     {"/Subject", &info.subject},
        {"/Keywords", &info.keywords}, {"/Producer", &info.producer},
    };
    for (const auto& [key, text] : entries) {
        if (!text->empty()) {
            dictionary.replaceKey(key, TextString(*text));
        }
    }
    if (!info.modificationDate.empty()) {
        // The date goes in exactly as given, without the TextString conversion the other entries
        // get, so the caller supplies it already in PDF date form.
        dictionary.replaceKey("/ModDate", QPDFObjectHandle::newString(info.modificationDate));
    }
    if (!dictionary.getKeys().empty()) {
        pdf.getTrailer().replaceKey("/Info", pdf.makeIndirectObject(dictionary));
    }
}

QPDFObjectHandle Name(const std::string& name)
{
    return QPDFObjectHandle::newName("/" + name);
}

// Runs after the pages are added, because openPage is an index into the output's own page list,
// not into a source document.
void WriteView(QPDF& pdf, const ComposedView& view)
{
    QPDFObjectHandle catalog = pdf.getRoot();
    const std::vector<QPDFObjectHandle>& pages = pdf.getAllPages();
    // An openPage outside the list is skipped without failing the write: with three pages, 0 to 2
    // set an /OpenAction, while -1 and 3 leave it out.
    if (view.openPage >= 0 && static_cast<std::size_t>(view.openPage) < pages.size()) {
        std::vector<QPDFObjectHandle> destination{pages[static_cast<std::size_t>(view.openPage)], Name(view.fit)};
        // An argument without a value keeps its place as null, since destination arguments are
        // positional: fit "XYZ" with (none, 700.5, none) becomes [page /XYZ null 700.5 null].
        for (const std::optional<double>& argument : view.arguments) {
            destination.push_back(argument ? QPDFObjectHandle::newReal(*argument, 4, true)
                                           : QPDFObjectHandle::newNull());
        }
        catalog.replaceKey("/OpenAction", QPDFObjectHandle::newArray(destination));
    }
    if (!view.pageMode.empty()) {
        catalog.replaceKey("/PageMode", Name(view.pageMode));
    }
    if (!view.pageLayout.empty()) {
        catalog.replaceKey("/PageLayout", Name(view.pageLayout));
    }
    // With neither flags nor a page mode for leaving full screen, the catalog gets no
    // /ViewerPreferences.
    if (view.viewerFlags.empty() && view.nonFullScreenPageMode.empty()) {
        return;
    }
    QPDFObjectHandle preferences = QPDFObjectHandle::newDictionary();
    for (const std::string& flag : view.viewerFlags) {
        preferences.replaceKey("/" + flag, QPDFObjectHandle::newBool(true));
    }
    if (!view.nonFullScreenPageMode.empty()) {
        preferences.replaceKey("/NonFullScreenPageMode", Name(view.nonFullScreenPageMode));
    }
    catalog.replaceKey("/ViewerPreferences", preferences);
}

// The protection of the write; false when a password cannot be encoded.
bool ApplySecurity(QPDFWriter& writer, const ComposedSecurity& security, QPDF* firstDocument)
{
    // Preserve takes over the encryption of the document that supplied the first page; later
    // documents have no say, and an unencrypted first one leaves the output unencrypted.
    if (security.mode == ComposedSecurity::Mode::Preserve) {
        if (firstDocument != nullptr && firstDocument->isEncrypted()) {
            writer.copyEncryptionParameters(*firstDocument);
        }
        return true;
    }
    pdfvault::WriteSecurity write;
    write.mode = pdfvault::WriteSecurity::Mode::Remove;
    if (security.mode == ComposedSecurity::Mode::Protect) {
        write.mode = pdfvault::WriteSecurity::Mode::Protect;
        write.algorithm = security.algorithm;
        write.permissions = security.permissions;
        // The range check comes first so that EncodePassword only ever sees algorithms 2 to 6. The
        // two calls also fill write.user and write.owner, which Apply needs afterwards.
        if (security.algorithm < 2 || security.algorithm > 6 ||
            !pdfvault::EncodePassword(security.userPassword.c_str(), security.algorithm, write.user) ||
            !pdfvault::EncodePassword(security.ownerPassword.c_str(), security.algorithm, write.owner)) {
            return false;
        }
    }
    write.Apply(writer);
    return true;
}

} // namespace

// The short form for callers with no view or protection to set: it asks for Remove explicitly, so
// encrypted sources still give an unencrypted file.
EngineStatus WriteComposedPdf(const std::vector<ComposedPage>& pages, const ComposedInfo& info,
                              const std::wstring& path)
{
    ComposedFile file;
    file.info = info;
    file.security.mode = ComposedSecurity::Mode::Remove;
    return WriteComposedPdf(pages, file, path);
}

// Pages are copied into an empty document in list order, then the info and view are set, and the
// result is written to the partial file and renamed. From mkstemp on, each failing exit unlinks
// the partial file, and a new early return must do the same.
EngineStatus WriteComposedPdf(const std::vector<ComposedPage>& pages, const ComposedFile& file,
                              const std::wstring& path)
{
    std::string target;
    if (path.empty() || !norva::pal::ToUTF8Exact(path, target)) {
        return EngineStatusCode::IOError;
    }
    // A name of our own beside the target, so that the move is one rename
    // within one file system.
    std::string partial = target + ".XXXXXX";
    // mkstemp creates the file and replaces the X's inside partial itself, so partial then holds
    // the real name. The descriptor is not needed, because QPDFWriter opens the file by that name.
    const int descriptor = ::mkstemp(partial.data());
    if (descriptor < 0) {
        return EngineStatusCode::IOError;
    }
    ::close(descriptor);
    try {
        QPDF out;
        out.emptyPDF();
        out.setSuppressWarnings(true);
        QPDFPageDocumentHelper helper(out);
        // Stays null when the page list is empty, and Preserve then adds no encryption.
        QPDF* firstDocument = nullptr;
        // Each source is read once per call, however its pages are interleaved: A1, B1, A2 reads A
        // and B once each.
        std::map<PdfDocumentHandle, DocumentPages> documents;
        for (const ComposedPage& page : pages) {
            auto found = documents.find(page.document);
            if (found == documents.end()) {
                DocumentPages read;
                const EngineStatus status = ReadDocumentPages(page.document, read);
                if (status != EngineStatusCode::Success) {
                    ::unlink(partial.c_str());
                    return status;
                }
                found = documents.emplace(page.document, std::move(read)).first;
            }
            if (page.index >= found->second.pages.size()) {
                ::unlink(partial.c_str());
                return EngineStatusCode::Fail;
            }
            if (firstDocument == nullptr) {
                firstDocument = found->second.pdf;
            }
            QPDFObjectHandle copy = CopyPage(out, found->second.pages[page.index]);
            // The false argument appends at the end, which keeps the output in the order of the
            // list.
            helper.addPage(QPDFPageObjectHelper(copy), false);
        }
        WriteInfo(out, file.info);
        WriteView(out, file.view);
        {
            // The inner scope destroys the writer before the rename, so it no longer holds the
            // partial file when that takes the target's name.
            QPDFWriter writer(out, partial.c_str());
            writer.setStaticID(false);
            if (file.optimized) {
                writer.setObjectStreamMode(qpdf_o_generate);
            }
            // Encryption has to be set before write() is called; a refusal here ends the call with
            // nothing at the target changed.
            if (!ApplySecurity(writer, file.security, firstDocument)) {
                ::unlink(partial.c_str());
                return EngineStatusCode::BadData;
            }
            writer.write();
        }
        // The rename replaces an existing target in one step; until then the old file stays
        // intact.
        if (std::rename(partial.c_str(), target.c_str()) != 0) {
            ::unlink(partial.c_str());
            return EngineStatusCode::IOError;
        }
        return EngineStatusCode::Success;
    } catch (...) {
        ::unlink(partial.c_str());
        return pdfvault::StatusOfPageException();
    }
}

} // namespace pageedit
