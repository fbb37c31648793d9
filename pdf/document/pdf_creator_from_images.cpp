/*
 * Passes the image list and a target path to the engine and turns its status into a plain result:
 * a bool, an empty path or a null document. Both CreatePdfFile overloads end in Created, and
 * CreatePdfDocument builds on the one that picks a temporary path.
 */
#include "pdf/document/pdf_creator_from_images.h"

#include "engines/npal/npal.h"
#include "engines/pdfvault/pdfvault.h"
#include "foundation/engine_failure.h"
#include "foundation/tracer.h"

namespace NorvaFramework::Pdf::Creators {

namespace {

// A failure is no exception here: the caller sees an empty result, and the
// trace says why (a missing image, a file that is no image, a damaged one).
bool Created(const StringsArray& images, const std::wstring& path)
{
    const EngineStatus status = PdfVaultCreatePdfFileFromImageFiles(images, path);
    if (status != EngineStatusCode::Success) {
        TraceFormat(TraceLevel::Warning, L"PdfVaultCreatePdfFileFromImageFiles(%u images) == %ls",
                    static_cast<unsigned>(images.size()), StatusNameW(status).c_str());
    }
    return status == EngineStatusCode::Success;
}

} // namespace

std::wstring PdfCreatorFromImages::CreatePdfFile(const StringsArray& images)
{
    TraceScope scope(L"PdfCreatorFromImages::CreatePdfFile()");
    const std::wstring path = norva::pal::NorvaTempFileManager(nullptr).GetTempFile(nullptr, L".pdf", nullptr);
    // The path is tested first, so without a temporary name the engine is not called.
    if (path.empty() || !Created(images, path)) {
        return std::wstring();
    }
    return path;
}

bool PdfCreatorFromImages::CreatePdfFile(const StringsArray& images, const std::wstring& path)
{
    TraceScope scope(L"PdfCreatorFromImages::CreatePdfFile()");
    return Created(images, path);
}

PdfDocumentSmartPtr PdfCreatorFromImages::CreatePdfDocument(const StringsArray& images)
{
    TraceScope scope(L"PdfCreatorFromImages::CreatePdfDocument()");
    const std::wstring path = CreatePdfFile(images);
    // Empty stands for both a missing temporary name and an engine failure; only the latter is
    // traced by Created.
    if (path.empty()) {
        return nullptr;
    }
    auto document = std::make_shared<PdfDocument>(path);
    // Constructing the document only hands over the path, so Open has to succeed before the
    // document is returned.
    document->Open(std::wstring());
    return document;
}

} // namespace NorvaFramework::Pdf::Creators
