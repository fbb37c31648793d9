// A set of pages named by a text: "all", "odd", "even", or single pages and
// runs ("1,3-5,9-"). A PageRange keeps only its canonical text; each query
// parses it again into a PageRunSet.
#pragma once

#include "foundation/memory_size.h"
#include "runtime/collection_types.h"
#include "runtime/crossing.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace NorvaFramework::Plumbing {
class Document;
class NativeDocument;
} // namespace NorvaFramework::Plumbing

namespace NorvaFramework::Pdf::Plumbing {
class PdfArray;
class PdfDictionary;
} // namespace NorvaFramework::Pdf::Plumbing

namespace NorvaFramework {

// The first and last page of a set and how many pages it has.
struct PageSpan {
    int64_t first = 0;
    int64_t last = 0;
    int64_t count = 0;
};

struct PageRunSet {
    // A last page of Open marks a run without end; as a bound it means none.
    static constexpr int32_t Open = INT32_MAX;
    // No document has more pages than this (its page list stops there too),
    // so a damaged page count or print range never lists billions of pages.
    static constexpr int32_t MostDocumentPages = 1000000;
    enum Kind : uint32_t { List = 0, Odd = 1, Even = 2 };

    std::map<int32_t, int32_t> runs; // first page -> last page
    uint32_t kind = List;
    int32_t bound = Open;

    // Keeps an earlier run that starts on the same page. Texts mostly list
    // their runs in order, hence the hint.
    void Add(int32_t first, int32_t last) { runs.emplace_hint(runs.end(), first, last); }
    // Removes reversed runs and everything after an open run, and merges runs
    // that overlap (runs that only touch stay apart).
    void Normalise();
};

// False, with no runs, when the text is no page range.
bool ParsePageRunSet(const std::wstring& text, PageRunSet& set);
std::wstring FormatPageRunSet(const PageRunSet& set);

// The members that read a PDF document (GetPageCount, GetCatalogDictionary,
// GetCurrentPage, PagesFromPdfArray, WriteToPdfArray) are defined in
// pdf/objects/page_range_document.cpp: the foundation may not include the
// PDF object layer, and the two halves are one library, which the linker
// joins. The rest of the document constructors (the option rules) stays here.
class PageRange : public MemorySized {
public:
    explicit PageRange(const PagesArray& pages);
    // All pages of the document, each listed alone ("1,2,3").
    explicit PageRange(const std::shared_ptr<Plumbing::Document>& document);
    // The pages the option bits choose: 1 odd, 2 even, 32 the current page
    // (alone); 4 and 8 together without 16 mean all pages. std::invalid_argument
    // "ArgumentNull" without a native document, "PortraitLandscapeNotDone",
    // "SelectedNotDone" or "CurrentIsExclusive" for options not done.
    PageRange(const std::shared_ptr<Plumbing::Document>& document, int32_t options);

    // The canonical range of the text, or empty when it does not parse.
    static std::shared_ptr<PageRange> Parse(const std::wstring& text);

    virtual std::wstring ToString();
    PagesArray ToArray(int32_t pageCount);
    bool ContainsPage(int32_t page, int32_t pageCount);
    int32_t First();
    int32_t Last();
    int32_t Count();
    bool VerifyContinuous();

    uint32_t CalcMemorySize() override { return 48; }

    // The pages of a print page range array, pairs of first and last page,
    // ascending; empty for an odd number of elements or a page below 1. A
    // pair whose first page is greater than its last gives no page.
    static PagesArray PagesFromPdfArray(const std::shared_ptr<Pdf::Plumbing::PdfArray>& array);
    // Ranges are not written into existing arrays: invalid_operation "ReadonlyObject".
    void WriteToPdfArray(const std::shared_ptr<Pdf::Plumbing::PdfArray>& array);

    // The document the range is being built from; only while a document
    // constructor runs. invalid_operation "DontUseNativeDocumentAfterClose"
    // otherwise, or when it is closed.
    int32_t GetPageCount();
    std::shared_ptr<Pdf::Plumbing::PdfDictionary> GetCatalogDictionary();
    int32_t GetCurrentPage();

private:
    void InitFromDocument(int32_t options);
    // The liveness check of the document queries; the engine handle.
    void* RequireOpenDocument() const;

    // Set only while a document constructor runs, so that a range never
    // keeps its document alive.
    std::shared_ptr<Plumbing::NativeDocument> m_document;
    explicit PageRange(std::wstring canonicalText);
    // Raises "PageRangeNotSet" when the text does not parse.
    PageRunSet ParsedSet() const;
    // First, last and number of pages up to the bound of First, Last and
    // Count; raises "PageRangeNotSet" when there is none.
    PageSpan PagesWithinQueryBound() const;

    std::wstring m_text;
};

using PageRangeSmartPtr = std::shared_ptr<PageRange>;

} // namespace NorvaFramework

NF_TYPE_NAME(NorvaFramework::PageRange);
