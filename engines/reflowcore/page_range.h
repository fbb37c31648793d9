// The pages a conversion reads, from the text of
// "converter.options.page.range": "all" (or empty), "odd", "even", or a
// list of pages and runs such as "1-3,5,7-" ("-4" runs from page 1; a
// reversed run "5-2" is read as "2-5"). Page numbers are 1-based there and
// 0-based in the result.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace reflowcore {

struct PageSelection {
    std::vector<int32_t> pages; // 0-based, ascending, each once
    // The text named pages the document does not have (an open end such as
    // "7-" does not count).
    bool pagesOutside = false;
};

// False for a text that is no page range; the selection is then empty.
bool IsPageRangeText(const std::wstring& text);
bool SelectPages(const std::wstring& text, int32_t pageCount, PageSelection& selection);

} // namespace reflowcore
