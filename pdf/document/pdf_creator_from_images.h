// Makes a PDF file from image files, one engine call; the images' decoding,
// the page layout and the writing are the PDF engine's.
#pragma once

#include "foundation/memory_size.h"
#include "pdf/document/pdf_document.h"
#include "runtime/collection_types.h"
#include "runtime/crossing.h"

#include <memory>
#include <string>

namespace NorvaFramework::Pdf::Creators {

class PdfCreatorFromImages : public MemorySized {
public:
    // A new temporary ".pdf" file with the images, or the empty text when
    // the engine fails. The caller owns the file.
    std::wstring CreatePdfFile(const StringsArray& images);
    // True when the engine wrote the images to the path.
    bool CreatePdfFile(const StringsArray& images, const std::wstring& path);
    // The temporary file of CreatePdfFile, opened; empty when no file was
    // made. A file that does not open raises, and stays on disk.
    PdfDocumentSmartPtr CreatePdfDocument(const StringsArray& images);

    uint32_t CalcMemorySize() override { return 16; }
};

} // namespace NorvaFramework::Pdf::Creators

NF_TYPE_NAME(NorvaFramework::Pdf::Creators::PdfCreatorFromImages);
