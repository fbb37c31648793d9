// Reads a PDF for the conversion engine: opens it from a path (with its
// password) or from the PDF engine's open document, and hands out each
// page's content and the document's facts.
#pragma once

#include "engines/engine_status.h"
#include "engines/reflowcore/source/page_content.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace reflowcore {

struct ReadOptions {
    bool keepInvisibleText = false;
    // 0 never, 1 scanned pages (and pages without text), 2 automatic: pages
    // found scanned. OCR replaces the words of such a page.
    int32_t useOcr = 0;
    std::wstring ocrLanguage; // the OCR engine's codes joined by '+'; empty for English
    bool autoRotate = true;
    // Image bytes (JPEG or PNG) are read only when asked; boxes and sizes always.
    bool wantImages = true;
};

class PdfSource {
public:
    virtual ~PdfSource() = default;

    // Statuses (EngineStatusCode): 0, WrongPassword (31) for a missing or wrong password,
    // BadData (5) for a file that is no PDF or cannot be read, IOError (6)
    // for a file that cannot be opened.
    static EngineStatus Open(const std::wstring& path, const std::wstring& password,
                             std::unique_ptr<PdfSource>& source);
    // `database` is the PDF engine's object database of an open document
    // (PdfDocumentGetObjectDB); the document is read as it stands in memory.
    static EngineStatus OpenDatabase(uint64_t database, std::unique_ptr<PdfSource>& source);

    virtual const SourceFacts& Facts() const = 0;
    // BadData for a page that cannot be read; the content is then empty.
    virtual EngineStatus ReadPage(int32_t index, const ReadOptions& options, PageContent& page) = 0;

    // The pages about to be read, in order, all with `options`: a reader
    // may read ahead of the caller (on other threads). Pages asked for out
    // of the plan are read as they come.
    virtual void Plan(const std::vector<int32_t>& /*pages*/, const ReadOptions& /*options*/) {}
};

} // namespace reflowcore
