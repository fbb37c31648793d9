#include "converters/pdfa/pdfa_ocr_pass.h"

#include "foundation/exceptions.h"
#include "pdf/document/pdf_document.h"

#include <atomic>
#include <cstring>

namespace NorvaFramework::Converters {

namespace {

std::atomic<PdfAOcrPass> g_pass{nullptr};

// Closes the document however the pass ends; a close that fails after the
// pass failed must not hide why the pass failed.
class OpenCopy {
public:
    explicit OpenCopy(const std::wstring& path) : document(std::make_shared<Pdf::PdfDocument>(path))
    {
        document->Open();
        document->SetOverwriteMode(1);
    }
    ~OpenCopy()
    {
        try {
            document->Close();
        } catch (...) {
        }
    }
    OpenCopy(const OpenCopy&) = delete;
    OpenCopy& operator=(const OpenCopy&) = delete;

    std::shared_ptr<Pdf::PdfDocument> document;
};

} // namespace

PdfAOcrPass InstallPdfAOcrPass(PdfAOcrPass pass)
{
    return g_pass.exchange(pass);
}

PdfAOcrPass InstalledPdfAOcrPass()
{
    return g_pass.load();
}

PdfAOcrStepResult RecogniseCopy(const std::wstring& copy, const PdfAOcrSettings& settings)
{
    const PdfAOcrPass pass = g_pass.load();
    if (pass == nullptr) {
        throw not_implemented();
    }
    OpenCopy open(copy);
    PdfAOcrStepResult result = pass(open.document, settings);
    try {
        open.document->SaveOptimizedAs(copy, 1);
    } catch (const invalid_operation& e) {
        // Nothing recognised (a page with text already): the copy is the
        // source as it was, and it is converted as such.
        if (std::strcmp(e.what(), "DocumentNotModified") != 0) {
            throw;
        }
    }
    return result;
}

} // namespace NorvaFramework::Converters
