#include "pdf/document/pdf_creator_from_images.h"

#include "engines/npal/npal.h"
#include "engines/pdfvault/pdfvault.h"
#include "foundation/tracer.h"

namespace NorvaFramework::Pdf::Creators {

std::wstring PdfCreatorFromImages::CreatePdfFile(const StringsArray& images)
{
    TraceScope scope(L"PdfCreatorFromImages::CreatePdfFile()");
    const std::wstring path = norva::pal::NorvaTempFileManager(nullptr).GetTempFile(nullptr, L".pdf", nullptr);
    if (path.empty() || PdfVaultCreatePdfFileFromImageFiles(images, path) != EngineStatusCode::Success) {
        return std::wstring();
    }
    return path;
}

bool PdfCreatorFromImages::CreatePdfFile(const StringsArray& images, const std::wstring& path)
{
    TraceScope scope(L"PdfCreatorFromImages::CreatePdfFile()");
    return PdfVaultCreatePdfFileFromImageFiles(images, path) == EngineStatusCode::Success;
}

PdfDocumentSmartPtr PdfCreatorFromImages::CreatePdfDocument(const StringsArray& images)
{
    TraceScope scope(L"PdfCreatorFromImages::CreatePdfDocument()");
    const std::wstring path = CreatePdfFile(images);
    if (path.empty()) {
        return nullptr;
    }
    auto document = std::make_shared<PdfDocument>(path);
    document->Open(std::wstring());
    return document;
}

} // namespace NorvaFramework::Pdf::Creators
