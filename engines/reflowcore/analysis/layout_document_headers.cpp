// Headers and footers: short blocks at the tops and bottoms of pages whose
// text, numbers aside, comes back on most pages of a stretch. One copy of
// each becomes the section's header or footer, the page number in it a
// field; the copies on the other pages stay in their pages' layouts only.
#include "engines/reflowcore/analysis/layout_document_passes.h"

#include <algorithm>
#include <cwctype>
#include <unordered_map>

namespace reflowcore::docbuild {
namespace {

constexpr double kBandShare = 0.12;    // of the page height, at the top and at the bottom
constexpr double kDeepBandShare = 0.2; // for the first and last blocks of a page
constexpr size_t kEdgeItems = 2;
constexpr size_t kMaxHeaderChars = 200;
constexpr int32_t kMaxHeaderLines = 3;

struct Occurrence {
    size_t page = 0; // ordinal in work.pages
    size_t item = 0; // into that page's body
    long pageNumber = 0;
    std::vector<long> numbers; // the numbers in its text, in order
};

struct Group {
    bool top = false;
    std::vector<Occurrence> places;
};

// Whether the group comes back on most pages of the stretch it covers;
// pages of one parity only (left and right running heads) count as a
// stretch of every other page.
bool Repeats(const Group& group)
{
    size_t distinct = 0;
    size_t last = SIZE_MAX;
    bool oneParity = true;
    for (const Occurrence& at : group.places) {
        if (at.page != last)
            ++distinct;
        if (last != SIZE_MAX && (at.page - last) % 2 != 0)
            oneParity = false;
        last = at.page;
    }
    if (distinct < 2)
        return false;
    // Numbers that change from page to page must follow the page numbers
    // (a printed numbering may start elsewhere): headings such as
    // "Section 2.3" that open several pages differ otherwise.
    const Occurrence& first = group.places.front();
    for (size_t k = 0; k < first.numbers.size(); ++k) {
        bool same = true;
        bool followsPages = true;
        for (const Occurrence& at : group.places) {
            if (at.numbers.size() != first.numbers.size())
                return false;
            same = same && at.numbers[k] == first.numbers[k];
            followsPages = followsPages && at.numbers[k] - at.pageNumber == first.numbers[k] - first.pageNumber;
        }
        if (!same && !followsPages)
            return false;
    }
    const size_t span = group.places.back().page - group.places.front().page;
    const size_t possible = oneParity ? span / 2 + 1 : span + 1;
    return distinct * 2 > possible;
}

struct NumberSpan {
    size_t start = 0;
    size_t length = 0;
    long value = 0;
};

std::vector<NumberSpan> NumbersIn(const std::wstring& text)
{
    std::vector<NumberSpan> numbers;
    for (size_t i = 0; i < text.size();) {
        if (!std::iswdigit(wint_t(text[i]))) {
            ++i;
            continue;
        }
        NumberSpan number;
        number.start = i;
        while (i < text.size() && std::iswdigit(wint_t(text[i]))) {
            if (number.value < 100000000)
                number.value = number.value * 10 + (text[i] - L'0');
            ++i;
        }
        number.length = i - number.start;
        numbers.push_back(number);
    }
    return numbers;
}

std::vector<long> NumberValues(const std::wstring& text)
{
    std::vector<long> values;
    for (const NumberSpan& number : NumbersIn(text))
        values.push_back(number.value);
    return values;
}

// Turns the number that is the page number (and a page count after it,
// "Page 3 of 9") into fields. `otherValues` are the numbers of the same
// block on another page: a page number changes with the page, by as much
// as the page does, wherever the printed numbering starts.
void MakePageFields(Paragraph& paragraph, long pageNumber, long pageCount, const std::vector<long>& otherValues,
                    long otherPageNumber)
{
    std::vector<Run> runs;
    size_t ordinal = 0;
    bool numberFound = false;
    for (Run& run : paragraph.runs) {
        size_t from = 0;
        for (const NumberSpan& number : NumbersIn(run.text)) {
            const size_t k = ordinal++;
            FieldKind field = FieldKind::None;
            const bool known = k < otherValues.size();
            const bool followsPage = known && otherValues[k] != number.value &&
                                     otherValues[k] - otherPageNumber == number.value - pageNumber;
            if (!numberFound && followsPage)
                field = FieldKind::PageNumber;
            else if (numberFound && known && number.value == pageCount && otherValues[k] == pageCount)
                field = FieldKind::PageCount;
            if (field == FieldKind::None)
                continue;
            numberFound = true;
            if (number.start > from) {
                Run before = run;
                before.text = run.text.substr(from, number.start - from);
                before.lineBreakAfter = false;
                runs.push_back(std::move(before));
            }
            Run value = run;
            value.text = run.text.substr(number.start, number.length);
            value.field = field;
            value.lineBreakAfter = false;
            runs.push_back(std::move(value));
            from = number.start + number.length;
        }
        if (from == 0) {
            runs.push_back(std::move(run));
        } else if (from < run.text.size()) {
            run.text.erase(0, from);
            runs.push_back(std::move(run));
        } else {
            runs.back().lineBreakAfter = run.lineBreakAfter;
        }
    }
    paragraph.runs = std::move(runs);
}

} // namespace

void FindHeadersAndFooters(Work& work)
{
    int32_t mode = work.options.GetInt(keys::kHeadersAndFooters, 0);
    if (mode < 0 || mode > 2)
        mode = int32_t(HeaderFooterHandling::AsHeaderFooter);
    const auto handling = HeaderFooterHandling(mode);
    if (handling == HeaderFooterHandling::KeepInFlow || work.pages.size() < 2)
        return;
    Document& doc = work.doc;

    std::unordered_map<std::wstring, Group> groups;
    for (size_t p = 0; p < work.pages.size(); ++p) {
        const PageFlow& page = work.pages[p];
        const double band = page.height * kBandShare;
        const double deepBand = page.height * kDeepBandShare;
        // A block that is all the page holds is its content, however often
        // pages of one line repeat it.
        if (page.body.size() < 2)
            continue;
        for (size_t i = 0; i < page.body.size(); ++i) {
            const FlowItem& item = page.body[i];
            if (item.block.kind != BlockKind::Paragraph || item.bounds.Empty())
                continue;
            // The bands, and a little deeper for a short line that opens or
            // closes the page's flow (page numbers set well inside the margin).
            const Paragraph& paragraph = doc.paragraphs[size_t(item.block.index)];
            const bool line = LineCount(paragraph) == 1;
            const bool opens = line && i < kEdgeItems, closes = line && i + kEdgeItems >= page.body.size();
            const bool top = item.bounds.bottom <= (opens ? deepBand : band);
            if (!top && item.bounds.top < page.height - (closes ? deepBand : band))
                continue;
            if (LineCount(paragraph) > kMaxHeaderLines)
                continue;
            const std::wstring text = paragraph.Text();
            if (text.size() > kMaxHeaderChars)
                continue;
            std::wstring key = NormalisedKey(text, true);
            if (key.empty())
                continue;
            key.insert(0, top ? L"T|" : L"B|");
            Group& group = groups[key];
            group.top = top;
            group.places.push_back({p, i, work.PageNumberOf(p), NumberValues(text)});
        }
    }

    // Per page, the repeated blocks found on it, top and bottom apart, in
    // reading order: their keys name the header (footer) the page shows.
    struct PageParts {
        std::vector<std::pair<size_t, const std::wstring*>> top, bottom; // item, key
    };
    std::vector<PageParts> parts(work.pages.size());
    for (const auto& [key, group] : groups) {
        if (!Repeats(group))
            continue;
        for (const Occurrence& at : group.places)
            (group.top ? parts[at.page].top : parts[at.page].bottom).emplace_back(at.item, &key);
    }

    std::unordered_map<std::wstring, int32_t> partIndex; // page key -> headersFooters
    struct FirstCopy {
        size_t page = 0;
        std::vector<int32_t> paragraphs;
        bool fielded = false;
    };
    std::unordered_map<std::wstring, FirstCopy> firstCopy; // page key -> where it was seen first
    const long pageCount = work.facts.pageCount > 0 ? work.facts.pageCount : long(work.pages.size());
    auto place = [&](size_t p, std::vector<std::pair<size_t, const std::wstring*>>& found, bool top) {
        if (found.empty())
            return;
        std::sort(found.begin(), found.end());
        std::wstring pageKey = top ? L"T" : L"B";
        std::vector<int32_t> paragraphs;
        for (const auto& [item, key] : found) {
            pageKey += L'\x1F';
            pageKey += *key;
            paragraphs.push_back(work.pages[p].body[item].block.index);
        }
        auto copy = firstCopy.find(pageKey);
        if (handling == HeaderFooterHandling::Drop) {
            for (int32_t paragraph : paragraphs)
                work.Drop(paragraph);
        } else if (copy == firstCopy.end()) {
            firstCopy.emplace(pageKey, FirstCopy{p, paragraphs, false});
            HeaderFooter part;
            for (int32_t paragraph : paragraphs)
                part.content.push_back({BlockKind::Paragraph, paragraph});
            partIndex[pageKey] = int32_t(doc.headersFooters.size());
            doc.headersFooters.push_back(std::move(part));
        } else {
            // Every copy keeps its own text for its page's layout; the
            // page fields of the first are settled by the second.
            FirstCopy& first = copy->second;
            for (size_t k = 0; k < paragraphs.size() && k < first.paragraphs.size(); ++k) {
                Paragraph& original = doc.paragraphs[size_t(first.paragraphs[k])];
                Paragraph& again = doc.paragraphs[size_t(paragraphs[k])];
                const std::vector<long> originalValues = NumberValues(original.Text());
                if (!first.fielded)
                    MakePageFields(original, work.PageNumberOf(first.page), pageCount, NumberValues(again.Text()),
                                   work.PageNumberOf(p));
                MakePageFields(again, work.PageNumberOf(p), pageCount, originalValues, work.PageNumberOf(first.page));
            }
            first.fielded = true;
        }
        if (handling != HeaderFooterHandling::Drop)
            (top ? work.pages[p].header : work.pages[p].footer) = partIndex[pageKey];
    };
    for (size_t p = 0; p < work.pages.size(); ++p) {
        place(p, parts[p].top, true);
        place(p, parts[p].bottom, false);
        std::vector<bool> gone(work.pages[p].body.size(), false);
        for (const auto* found : {&parts[p].top, &parts[p].bottom})
            for (const auto& entry : *found)
                gone[entry.first] = true;
        std::vector<FlowItem> body;
        for (size_t i = 0; i < work.pages[p].body.size(); ++i)
            if (!gone[i])
                body.push_back(work.pages[p].body[i]);
        work.pages[p].body = std::move(body);
    }
}

} // namespace reflowcore::docbuild
