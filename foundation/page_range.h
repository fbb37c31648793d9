// A set of pages named by a text: "all", "odd", "even", or single pages and
// runs ("1,3-5,9-"). A PageRange keeps only its canonical text; each query
// parses it again into a PageRunSet.
#pragma once

#include "foundation/memory_size.h"
#include "runtime/collection_types.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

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

class PageRange : public MemorySized {
public:
    explicit PageRange(const PagesArray& pages);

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

private:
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
