// The members of PageRange that read a PDF document (declared with the class
// in the foundation, see foundation/page_range.h).
#include "foundation/page_range.h"

#include "engines/pdfvault/pdfvault.h"
#include "foundation/exceptions.h"
#include "foundation/native_document.h"
#include "foundation/tracer.h"
#include "pdf/objects/pdf_array.h"
#include "pdf/objects/pdf_dictionary.h"
#include "pdf/objects/pdf_number.h"
#include "pdf/objects/pdf_pages.h"

#include <algorithm>
#include <cmath>

namespace NorvaFramework {

using Pdf::Plumbing::PdfArray;
using Pdf::Plumbing::PdfDictionary;
using Pdf::Plumbing::PdfItem;
using Pdf::Plumbing::PdfNumber;
using Pdf::Plumbing::PdfPages;

// Answers what a page range needs from its PDF document: the current page, the page count, and the
// pages listed in an array of number pairs. Document reads first pass through RequireOpenDocument,
// which yields the engine handle or throws; the page count goes from there to the catalog and on
// to its Pages entry. PagesFromPdfArray works only on the array it is given, and writing back to
// an array always throws.
void* PageRange::RequireOpenDocument() const
{
    if (!m_document || !Plumbing::NativeDocument::IsValidNativeDocument(*m_document)) {
        throw invalid_operation("DontUseNativeDocumentAfterClose");
    }
    return m_document->GetHandle();
}

int32_t PageRange::GetCurrentPage()
{
    TraceScope scope(L"PageRange::GetCurrentPage()");
    void* handle = RequireOpenDocument();
    int32_t page = 0;
    CheckEngineStatus(PdfDocumentGetCurrentPage(handle, &page), "PdfDocumentGetCurrentPage(%1%, %2%) == %3%", handle,
                      page);
    return page;
}

std::shared_ptr<PdfDictionary> PageRange::GetCatalogDictionary()
{
    TraceScope scope(L"PageRange::GetCatalogDictionary()");
    void* handle = RequireOpenDocument();
    void* root = nullptr;
    const EngineStatus status = PdfDocumentGetRoot(handle, &root);
    // No root is a failure too, written with the status the engine gave.
    if (status != EngineStatusCode::Success || root == nullptr) {
        throw framework_error(FormatEngineFailure("PdfDocumentGetRoot(%1%, %2%) == %3%", status, handle, root));
    }
    // The root is resolved before the cast in case it is held as a reference. The result is empty
    // when it resolves to something other than a dictionary, so callers must test it.
    return PdfDictionary::DynamicCast(PdfItem::GetIndirectionItem(Pdf::Plumbing::MakePdfItem(root, m_document)));
}

// A catalog that is no dictionary, or a Pages entry that is no page-tree node, counts as 0 pages.
// A closed document or a failed root lookup still throws.
int32_t PageRange::GetPageCount()
{
    TraceScope scope(L"PageRange::GetPageCount()");
    std::shared_ptr<PdfDictionary> catalog = GetCatalogDictionary();
    if (!catalog) {
        return 0;
    }
    static const std::wstring hint = L"Pages";
    auto pages = PdfPages::DynamicCast(
        PdfItem::GetIndirectionItem(catalog->GetDictionaryValue(std::string("Pages"), hint), hint));
    return pages ? static_cast<Plumbing::IPagesCollection&>(*pages).GetPageCount() : 0;
}

// Reads pairs of first and last page, both ends included: [2 4 7 7] gives 2, 3, 4, 7. An odd count
// gives no pages, and one page number below 1 drops the whole result, not just its pair. A pair
// that runs backwards adds nothing. Overlaps keep their duplicates: [1 3 2 4] gives 1, 2, 2, 3, 3,
// 4.
PagesArray PageRange::PagesFromPdfArray(const std::shared_ptr<PdfArray>& array)
{
    PagesArray pages;
    const int32_t count = array ? array->GetCount() : 0;
    if (count % 2 != 0) {
        return pages;
    }
    auto pageAt = [&array](int32_t index) -> int64_t {
        auto number = PdfNumber::DynamicCast(PdfItem::GetIndirectionItem(array->Get(index)));
        // Fractions are cut toward zero, so 3.9 reads as page 3 and 0.5 as 0. An item that is no
        // number also gives 0, which the loop below rejects.
        const double value = number ? std::trunc(number->GetValue()) : 0;
        // Past the greatest page a document can have reads as that page.
        return std::isnan(value) ? 0 : static_cast<int64_t>(std::min<double>(value, PageRunSet::MostDocumentPages));
    };
    for (int32_t i = 0; i < count; i += 2) {
        const int64_t first = pageAt(i);
        const int64_t last = pageAt(i + 1);
        if (first <= 0 || last <= 0) {
            return PagesArray();
        }
        // The counter has 64 bits so that the last step past the end cannot overflow, even if last
        // were the greatest int32_t.
        for (int64_t page = first; page <= last; ++page) {
            pages.push_back(static_cast<int32_t>(page));
        }
    }
    std::sort(pages.begin(), pages.end());
    return pages;
}

void PageRange::WriteToPdfArray(const std::shared_ptr<PdfArray>&)
{
    throw invalid_operation("ReadonlyObject");
}

} // namespace NorvaFramework
