// The page-range grammar: any text either parses into a canonical text that
// parses again into itself (but for the empty one, of a text without runs,
// which reads as all pages), or is refused; the queries of a range never
// fail other than as the framework's own errors.
#include "foundation/exceptions.h"
#include "foundation/page_range.h"
#include "tests/fuzz/fuzz_target.h"

#include <algorithm>

using namespace NorvaFramework;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    // The first byte picks the document's page count for the queries: small,
    // so that an open run does not ask for billions of pages.
    const int32_t pageCount = std::max(1, static_cast<int32_t>(data[0]) * 4);
    const std::wstring text = nf_fuzz::Widened(data + 1, size - 1);

    PageRunSet set;
    if (ParsePageRunSet(text, set)) {
        const std::wstring canonical = FormatPageRunSet(set);
        PageRunSet again;
        NF_FUZZ_CHECK(ParsePageRunSet(canonical, again));
        NF_FUZZ_CHECK(canonical.empty() || FormatPageRunSet(again) == canonical);
    }

    const std::shared_ptr<PageRange> range = PageRange::Parse(text);
    if (!range) {
        return 0;
    }
    const std::wstring canonical = range->ToString();
    const std::shared_ptr<PageRange> reparsed = PageRange::Parse(canonical);
    NF_FUZZ_CHECK(reparsed && (canonical.empty() || reparsed->ToString() == canonical));
    try {
        const PagesArray pages = range->ToArray(pageCount);
        // Page 0 is listed but never contained, as callers have always seen.
        for (const int32_t page : pages) {
            NF_FUZZ_CHECK(page <= 0 || range->ContainsPage(page, pageCount));
        }
        // The pages a range lists make a range of the same pages (no pages
        // make no range).
        if (!pages.empty()) {
            PageRange fromPages(pages);
            NF_FUZZ_CHECK(fromPages.ToArray(pageCount) == pages);
        }
    } catch (const norva_exception&) {
    }
    for (auto query : {&PageRange::First, &PageRange::Last, &PageRange::Count}) {
        try {
            ((*range).*query)();
        } catch (const norva_exception&) {
        }
    }
    try {
        range->VerifyContinuous();
    } catch (const norva_exception&) {
    }
    return 0;
}
