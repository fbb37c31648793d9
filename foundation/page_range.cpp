/*
 * Turns page range texts such as "1-3,7-" or "odd" into sets of runs and back, and answers queries
 * about the pages they name. A PageRange keeps only its text: every query parses it again, then
 * walks the runs up to a bound. That bound comes from the caller's page count, from the set itself
 * or from a default for open ranges. Parsing reads the list, then sorts out overlaps with
 * Normalise, and the lookups rely on that order.
 */
#include "foundation/page_range.h"

#include "foundation/exceptions.h"
#include "foundation/native_document.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

namespace NorvaFramework {
namespace {

constexpr int32_t kOpen = PageRunSet::Open;
// The bound of a query that has none.
constexpr int32_t kDefaultQueryBound = 0x10000;

bool IsBlank(wchar_t c)
{
    return c == L' ' || c == L'\t';
}

bool IsDigit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}

// Digits only; a value past the greatest page reads as the open end.
int32_t ReadPage(std::wstring_view digits)
{
    // Wider than a page number, so one more digit cannot overflow before the test against the
    // greatest page stops the loop.
    int64_t value = 0;
    for (const wchar_t c : digits) {
        value = value * 10 + (c - L'0');
        if (value >= kOpen) {
            return kOpen;
        }
    }
    return static_cast<int32_t>(value);
}

// Reads the list form. State A expects a first page, state B has one; the
// dash flag tells whether a run's dash has been read.
bool ParseList(std::wstring_view text, PageRunSet& set)
{
    bool haveFirst = false;
    bool dash = false;
    int32_t first = 0;
    std::size_t digitsStart = 0;
    std::size_t digitsLength = 0;
    auto digits = [&] { return ReadPage(text.substr(digitsStart, digitsLength)); };
    auto startDigits = [&](std::size_t i) {
        digitsStart = i;
        digitsLength = 1;
    };
    // The text is read with one ',' appended, which ends the last entry.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const wchar_t c = i < text.size() ? text[i] : L',';
        if (!haveFirst && digitsLength == 0) {
            if (IsBlank(c) || c == L',') {
                dash = false;
            } else if (c == L'-') {
                // A dash with no number before it starts at page 1: "-5" reads as 1-5, and "-"
                // alone as every page.
                first = 1;
                dash = true;
                haveFirst = true;
            } else if (IsDigit(c)) {
                startDigits(i);
            } else {
                return false;
            }
        } else if (!haveFirst) {
            if (IsDigit(c)) {
                ++digitsLength;
            } else if (c == L',') {
                const int32_t page = digits();
                set.Add(page, page);
                digitsLength = 0;
            } else if (IsBlank(c) || c == L'-') {
                // A blank does not end the entry yet, because a dash may follow: "3 - 7" is one
                // run. What comes next decides.
                first = digits();
                digitsLength = 0;
                dash = c == L'-';
                haveFirst = true;
            } else {
                return false;
            }
        } else if (digitsLength == 0) {
            if (IsBlank(c)) {
                continue;
            }
            if (c == L',') {
                // "5-" runs to the open end, while "5 " followed by a comma is page 5 alone.
                set.Add(first, dash ? kOpen : first);
                dash = false;
                haveFirst = false;
            } else if (c == L'-') {
                if (dash) {
                    return false;
                }
                dash = true;
            } else if (IsDigit(c)) {
                // Without a dash the number read before was a page of its own, and this digit
                // begins the next entry: "3 7" gives pages 3 and 7. With a dash the digit begins
                // the run's last page.
                if (!dash) {
                    set.Add(first, first);
                    haveFirst = false;
                }
                startDigits(i);
            } else {
                return false;
            }
        } else {
            if (IsDigit(c)) {
                ++digitsLength;
            } else if (IsBlank(c) || c == L',') {
                const int32_t last = digits();
                // The ends may come in either order: "7-3" reads as 3-7.
                set.Add(std::min(first, last), std::max(first, last));
                digitsLength = 0;
                haveFirst = false;
            } else {
                return false;
            }
        }
    }
    return true;
}

// Changes A to Z only, whatever the locale, which is enough to match "All" or "ODD" against the
// keywords.
std::wstring FoldAsciiCase(const std::wstring& text)
{
    std::wstring folded = text;
    for (wchar_t& c : folded) {
        if (c >= L'A' && c <= L'Z') {
            c = static_cast<wchar_t>(c - L'A' + L'a');
        }
    }
    return folded;
}

// Plain decimal; std::to_wstring goes through a wide printf, which is the
// greater part of formatting a long range.
void AppendNumber(std::wstring& text, int64_t value)
{
    // Room for the longest 64-bit value, 19 digits and a sign. The digits are written from the
    // back, as the lowest comes first.
    wchar_t digits[24];
    wchar_t* end = digits + 24;
    wchar_t* p = end;
    const bool negative = value < 0;
    // Negated as unsigned, since the most negative value has no positive counterpart in int64_t.
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    do {
        *--p = static_cast<wchar_t>(L'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative) {
        *--p = L'-';
    }
    text.append(p, end);
}

// An open run is written "5-" only where the text form says so; page
// numbers that reach the greatest page are written out.
void AppendRun(std::wstring& text, int64_t first, int64_t last, bool openEnd)
{
    if (!text.empty()) {
        text += L',';
    }
    AppendNumber(text, first);
    if (openEnd && last == kOpen) {
        text += L'-';
    } else if (last != first) {
        text += L'-';
        AppendNumber(text, last);
    }
}

// How the pages of a set are walked: in each run from its start up to its
// limit, one page (or, for odd and even sets, two) at a time.
struct RunWalk {
    int64_t start;
    int64_t limit;
    int64_t step;

    bool Empty() const { return start > limit; }
    // For the even pages up to 7 the walk has start 2, limit 7 and step 2: (7 - 2) / 2 + 1 = 3
    // pages, and LastPage gives 6, not the limit.
    int64_t Count() const { return Empty() ? 0 : (limit - start) / step + 1; }
    int64_t LastPage() const { return start + (limit - start) / step * step; }
};

// Calls visit for each run that starts within the bound, cut off at that bound. A visitor must
// expect an empty walk, because the shift for even pages can put the start past the run's end.
template <class Visit>
void WalkRuns(const PageRunSet& set, int32_t bound, Visit visit)
{
    const int64_t step = set.kind == PageRunSet::List ? 1 : 2;
    bool firstRun = true;
    for (const auto& [first, last] : set.runs) {
        // Odd and even sets are stored as one run from page 1, so the even walk begins one page
        // later. The sum is 64-bit so that it cannot overflow.
        const int64_t start = int64_t{first} + (firstRun && set.kind == PageRunSet::Even ? 1 : 0);
        firstRun = false;
        // Runs are ordered by first page, so all later ones lie past the bound too.
        if (start > bound) {
            return;
        }
        visit(RunWalk{start, std::min<int64_t>(last, bound), step});
    }
}

} // namespace

// Leaves the runs ordered and free of overlap, which ContainsPage needs. Runs that share a page
// are joined, so 3-5 and 5-8 become 3-8; runs that merely touch, such as 1-3 and 4-6, stay apart.
void PageRunSet::Normalise()
{
    for (auto it = runs.begin(); it != runs.end();) {
        if (it->second < it->first) {
            it = runs.erase(it);
            continue;
        }
        // Nothing can lie beyond an open run, so whatever follows it is dropped.
        if (it->second == Open) {
            runs.erase(std::next(it), runs.end());
            return;
        }
        auto next = std::next(it);
        while (next != runs.end() && next->first <= it->second) {
            it->second = std::max(it->second, next->second);
            next = runs.erase(next);
        }
        it = next;
    }
}

// Replaces the set in every case. Empty text means all pages, as "all" does. Text that cannot be
// read returns false and leaves no runs, even when its first entries were good.
bool ParsePageRunSet(const std::wstring& text, PageRunSet& set)
{
    set = PageRunSet();
    const std::wstring folded = FoldAsciiCase(text);
    if (folded.empty() || folded == L"all" || folded == L"odd" || folded == L"even") {
        set.kind = folded == L"odd" ? PageRunSet::Odd : folded == L"even" ? PageRunSet::Even : PageRunSet::List;
        set.Add(1, kOpen);
        return true;
    }
    if (!ParseList(folded, set)) {
        set.runs.clear();
        return false;
    }
    set.Normalise();
    // With no open run the set ends at its last page: "2,5-9" gets the bound 9. After Normalise
    // the last run also holds the greatest page.
    if (set.bound == kOpen && !set.runs.empty() && set.runs.rbegin()->second != kOpen) {
        set.bound = set.runs.rbegin()->second;
    }
    return true;
}

std::wstring FormatPageRunSet(const PageRunSet& set)
{
    if (set.kind == PageRunSet::Odd) {
        return L"odd";
    }
    if (set.kind == PageRunSet::Even) {
        return L"even";
    }
    if (set.runs.size() == 1 && set.runs.begin()->first <= 1 && set.runs.begin()->second == kOpen) {
        return L"all";
    }
    std::wstring text;
    for (const auto& [first, last] : set.runs) {
        AppendRun(text, first, last, true);
    }
    return text;
}

PageRange::PageRange(std::wstring canonicalText) : m_text(std::move(canonicalText)) {}

// Gathers consecutive pages into runs: {5, 1, 2, 3} becomes "1-3,5". Sorting a copy leaves the
// caller's array alone, and negative numbers are skipped. A repeated page ends its run and starts
// another, so {3, 3} gives "3,3", which parsing joins again.
PageRange::PageRange(const PagesArray& pages)
{
    PagesArray sorted = pages;
    std::sort(sorted.begin(), sorted.end());
    bool inRun = false;
    int64_t first = 0;
    int64_t previous = 0;
    for (const int32_t page : sorted) {
        if (page < 0) {
            continue;
        }
        if (inRun && page == previous + 1) {
            previous = page;
            continue;
        }
        if (inRun) {
            AppendRun(m_text, first, previous, false);
        }
        first = previous = page;
        inRun = true;
    }
    if (inRun) {
        AppendRun(m_text, first, previous, false);
    }
}

// Option 3 is odd and even together, thus every page.
PageRange::PageRange(const std::shared_ptr<Plumbing::Document>& document) : PageRange(document, 3) {}

PageRange::PageRange(const std::shared_ptr<Plumbing::Document>& document, int32_t options)
    : m_document(Plumbing::NativeDocument::FromDocument(document))
{
    InitFromDocument(options);
    // The document is needed only while the text is built; keeping it would hold the native
    // document alive as long as the range.
    m_document.reset();
}

void PageRange::InitFromDocument(int32_t options)
{
    constexpr int32_t odd = 1, even = 2, portrait = 4, landscape = 8, selected = 16, current = 32;
    if (!m_document) {
        throw std::invalid_argument("ArgumentNull");
    }
    // Both orientations together mean all pages, so the options are replaced and the checks below
    // pass. With the selected flag also set this is skipped, and the next check raises.
    if ((options & (portrait | landscape | selected)) == (portrait | landscape)) {
        options = odd | even;
    }
    if ((options & (portrait | landscape)) == (portrait | landscape)) {
        throw std::invalid_argument("PortraitLandscapeNotDone");
    }
    if ((options & selected) != 0) {
        throw std::invalid_argument("SelectedNotDone");
    }
    if ((options & current) != 0) {
        if (options != current) {
            throw std::invalid_argument("CurrentIsExclusive");
        }
        m_text = std::to_wstring(GetCurrentPage());
        return;
    }
    // Every page taken is a run of its own: "1,3,5", never "1-3".
    PageRunSet set;
    const int32_t count = std::min(GetPageCount(), PageRunSet::MostDocumentPages);
    // The 64-bit counter can step past the greatest 32-bit page number without overflow.
    for (int64_t page = 1; page <= count; ++page) {
        if ((options & (page % 2 != 0 ? odd : even)) != 0) {
            set.Add(static_cast<int32_t>(page), static_cast<int32_t>(page));
        }
    }
    m_text = FormatPageRunSet(set);
}

std::shared_ptr<PageRange> PageRange::Parse(const std::wstring& text)
{
    PageRunSet set;
    if (!ParsePageRunSet(text, set)) {
        return {};
    }
    // The text is stored in its formatted form, not as given: "7-3, 5" is kept as "3-7".
    return std::shared_ptr<PageRange>(new PageRange(FormatPageRunSet(set)));
}

PageRunSet PageRange::ParsedSet() const
{
    PageRunSet set;
    if (!ParsePageRunSet(m_text, set)) {
        throw framework_error("PageRangeNotSet");
    }
    return set;
}

PageSpan PageRange::PagesWithinQueryBound() const
{
    const PageRunSet set = ParsedSet();
    PageSpan span;
    // A set without a bound is cut at 65536, so "5-" has first page 5, last page 65536 and count
    // 65532.
    WalkRuns(set, set.bound == kOpen ? kDefaultQueryBound : set.bound, [&](const RunWalk& run) {
        if (run.Empty()) {
            return;
        }
        if (span.count == 0) {
            span.first = run.start;
        }
        span.last = run.LastPage();
        span.count += run.Count();
    });
    if (span.count == 0) {
        throw framework_error("PageRangeNotSet");
    }
    return span;
}

std::wstring PageRange::ToString()
{
    return m_text;
}

// A page count of 1 or more can only lower the bound: "2-9" with 5 pages gives 2 to 5. Zero or
// less sets no limit, and a range that is then still open gives an empty array.
PagesArray PageRange::ToArray(int32_t pageCount)
{
    const PageRunSet set = ParsedSet();
    int32_t bound = set.bound;
    if (pageCount >= 1 && (bound == kOpen || bound > pageCount)) {
        bound = pageCount;
    }
    PagesArray pages;
    if (bound == kOpen) {
        return pages;
    }
    // One allocation of the exact size: a range of billions of pages fails
    // here, reported, rather than after growing through most of memory.
    int64_t count = 0;
    WalkRuns(set, bound, [&](const RunWalk& run) { count += run.Count(); });
    pages.reserve(static_cast<std::size_t>(count));
    WalkRuns(set, bound, [&](const RunWalk& run) {
        for (int64_t page = run.start; page <= run.limit; page += run.step) {
            pages.push_back(static_cast<int32_t>(page));
        }
    });
    return pages;
}

bool PageRange::ContainsPage(int32_t page, int32_t pageCount)
{
    const PageRunSet set = ParsedSet();
    // Unlike in ToArray, a positive page count replaces the set's own bound, even with a greater
    // one; the runs still decide below.
    int32_t bound = pageCount > 0 ? pageCount : set.bound;
    if (bound == kOpen) {
        bound = kDefaultQueryBound;
    }
    if (page <= 0 || page > bound) {
        return false;
    }
    if ((set.kind == PageRunSet::Odd && page % 2 == 0) || (set.kind == PageRunSet::Even && page % 2 != 0)) {
        return false;
    }
    // Finds the first run that starts after the page, so the one before it is the only run that
    // can hold it. For "2-4,8" and page 5 that is 2-4, which ends too early.
    auto run = set.runs.upper_bound(page);
    if (run == set.runs.begin()) {
        return false;
    }
    --run;
    return run->second >= page;
}

int32_t PageRange::First()
{
    return static_cast<int32_t>(PagesWithinQueryBound().first);
}

int32_t PageRange::Last()
{
    return static_cast<int32_t>(PagesWithinQueryBound().last);
}

int32_t PageRange::Count()
{
    return static_cast<int32_t>(PagesWithinQueryBound().count);
}

bool PageRange::VerifyContinuous()
{
    PageRunSet set;
    // The result can be ignored, as a failed parse leaves no runs and the answer is false.
    // Touching runs count separately, so "1-3,4-6" is not continuous here.
    ParsePageRunSet(m_text, set);
    return set.runs.size() == 1;
}

} // namespace NorvaFramework
