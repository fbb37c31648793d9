// Composed files: chosen pages of open documents, in a chosen order, as a
// new PDF written beside its target name and moved there only when whole.
#include "engines/pageedit/pageedit.h"

#include "engines/npal/npal.h"
#include "engines/pageedit/pageedit_pages.h"
#include "engines/pdfvault/pdfvault_pages.h"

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
    if (!dictionary.getKeys().empty()) {
        pdf.getTrailer().replaceKey("/Info", pdf.makeIndirectObject(dictionary));
    }
}

} // namespace

EngineStatus WriteComposedPdf(const std::vector<ComposedPage>& pages, const ComposedInfo& info,
                              const std::wstring& path)
{
    std::string target;
    if (path.empty() || !norva::pal::ToUTF8Exact(path, target)) {
        return EngineStatusCode::IOError;
    }
    // A name of our own beside the target, so that the move is one rename
    // within one file system.
    std::string partial = target + ".XXXXXX";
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
            QPDFObjectHandle copy = CopyPage(out, found->second.pages[page.index]);
            helper.addPage(QPDFPageObjectHelper(copy), false);
        }
        WriteInfo(out, info);
        {
            QPDFWriter writer(out, partial.c_str());
            writer.setStaticID(false);
            writer.write();
        }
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
