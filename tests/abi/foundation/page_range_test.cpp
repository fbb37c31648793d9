// Page ranges through the exports: texts in, canonical texts out, and the
// queries over them.
#include "tests/abi/abi_support.h"
#include "tests/abi/collection_api.h"
#include "tests/abi/document_api.h"
#include "tests/abi/pdf_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace fe;

namespace {

using PagesArray = std::vector<int32_t>;

// Exercises the library's page range exports through raw handles: a text, an array of page numbers
// or a document goes in, and the canonical text, the page list or a query result is compared with
// tables of expected values. Handles from Range() are freed at tear-down, while handles a test
// makes itself it must pass to Delete. Failures arrive through two channels, the return value and
// the recorded reports, so the tests check both and clear the reports before provoking the next
// failure. The document fixture further down reuses these helpers and adds one that turns a new
// range and its report into plain values.
class PageRangeAbi : public ExportTest {
protected:
    static void* SafeParse(const char16_t* text) { return NF_FN(Lib(), NorvaFramework_PageRange_SafeParse)(text); }
    static void Delete(void* range) { NF_FN(Lib(), delete_NorvaFramework_PageRange)(range); }
    static std::u16string Text(void* range)
    {
        return Lib().TakeString(NF_FN(Lib(), NorvaFramework_PageRange_ToString)(range));
    }
    static const ListApi<int32_t>& Pages()
    {
        // Bound once, on first use, and kept for the whole process, so the function table is not
        // looked up again for each number added or read.
        static const ListApi<int32_t> api = NF_LIST_API(Lib(), NorvaFramework_PagesArray);
        return api;
    }
    // The library's PagesArray of these numbers, owned by the caller.
    static void* NewPages(const PagesArray& numbers)
    {
        void* pages = Pages().new0();
        for (const int32_t n : numbers) {
            Pages().Add(pages, n);
        }
        return pages;
    }
    // The numbers of a PagesArray, which is freed.
    static PagesArray TakePages(void* pages)
    {
        PagesArray numbers;
        // The size is asked again on each pass, which is fine because nothing is removed while
        // reading; the array is deleted after the last copy has been taken.
        for (uint32_t i = 0; i < Pages().size(pages); ++i) {
            numbers.push_back(Pages().getitemcopy(pages, static_cast<int32_t>(i)));
        }
        Pages().del(pages);
        return numbers;
    }
    static PagesArray ToArray(void* range, int32_t pageCount)
    {
        void* pages = NF_FN(Lib(), NorvaFramework_PageRange_ToArray)(range, pageCount);
        // EXPECT does not leave the function, so the null check below is still needed to keep
        // TakePages away from a null handle.
        EXPECT_NE(pages, nullptr);
        return pages != nullptr ? TakePages(pages) : PagesArray{};
    }

    // A range parsed from a text that must parse; freed at tear-down.
    void* Range(const char16_t* text)
    {
        void* range = SafeParse(text);
        EXPECT_NE(range, nullptr) << testing::PrintToString(std::u16string(text));
        // A failed parse is recorded but not fatal: the caller then gets null and goes on, and
        // nothing is queued for freeing.
        if (range != nullptr) {
            owned.push_back(range);
        }
        return range;
    }

    void TearDown() override
    {
        // Runs after the test body even when an ASSERT left it early, so ranges from Range() are
        // not leaked. A test must not call Delete on them itself, or they would be freed twice.
        for (void* range : owned) {
            Delete(range);
        }
    }

    std::vector<void*> owned;
};

TEST_F(PageRangeAbi, TextsParseIntoTheirCanonicalForm)
{
    // Runs are sorted and merged when they share a page: 1-3,3-4 becomes 1-4, but 1-3,4-5 merely
    // touches and stays as two runs. An open end swallows what follows, so 4-,1-2,9 becomes
    // 1-2,4-. A number too large for 32 bits ends as an open run, and so does 2147483647 itself. A
    // text of separators alone parses to an empty range, unlike the empty text, which means all
    // pages.
    const struct {
        const char16_t* text;
        const char16_t* canonical;
    } cases[] = {
        {u"", u"all"},
        {u"all", u"all"},
        {u"ALL", u"all"},
        {u"Odd", u"odd"},
        {u"EVEN", u"even"},
        {u"-", u"all"},
        {u"1-", u"all"},
        {u"0-", u"all"},
        {u"-5", u"1-5"},
        {u"5-", u"5-"},
        {u"3-1", u"1-3"},
        {u"1-3,2-5", u"1-5"},
        {u"1-3,3-4", u"1-4"},
        {u"1-3,4-5", u"1-3,4-5"},
        {u"3-5,3-7", u"3-5"},
        {u"1 2 3", u"1,2,3"},
        {u"1 - 3", u"1-3"},
        {u",", u""},
        {u" , ,", u""},
        {u"5-99999999999", u"5-"},
        {u"2147483647", u"2147483647-"},
        {u"7,3,5", u"3,5,7"},
        {u"2-4,1-9,12", u"1-9,12"},
        {u"4-,1-2,9", u"1-2,4-"},
        {u"1-2,2-", u"all"},
        {u"\t8\t,", u"8"},
        {u"1-3 5", u"1-3,5"},
        {u"007", u"7"},
        {u"0", u"0"},
        {u"2 -", u"2-"},
        {u"10-,2", u"2,10-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::u16string(c.text)));
        void* parsed = NF_FN(Lib(), NorvaFramework_PageRange_Parse)(c.text);
        // Fatal, because Text and Delete below need a real handle.
        ASSERT_NE(parsed, nullptr);
        EXPECT_EQ(Text(parsed), c.canonical);
        // The canonical text is a fixed point; the empty one reads as all pages.
        void* again = SafeParse(Text(parsed).c_str());
        ASSERT_NE(again, nullptr);
        // An empty range prints as an empty text, and that text parses as all pages, so this one
        // form does not survive the round trip.
        EXPECT_EQ(Text(again), *c.canonical == 0 ? u"all" : c.canonical);
        Delete(again);
        Delete(parsed);
    }
    EXPECT_TRUE(Reports().empty());
}

TEST_F(PageRangeAbi, TextsThatAreNoRangeFailOnlyThroughParse)
{
    // Blanks are accepted between numbers but not around a keyword, a keyword cannot be mixed with
    // numbers, and a digit outside ASCII is refused.
    for (const char16_t* text : {u" all", u"all ", u"1-2-3", u"1--2", u"a", u"1;2", u"--", u"1-a", u"odd,1", u"+1",
                                 u"1 -- 2", u"1-2-", u"\u0661"}) {
        SCOPED_TRACE(testing::PrintToString(std::u16string(text)));
        // Drops the report of the previous text; otherwise the check that SafeParse stays silent
        // would see it and fail.
        ClearReports();
        EXPECT_EQ(SafeParse(text), nullptr);
        EXPECT_TRUE(Reports().empty());
        // The same text through the other export: null again, but now with a report. The order
        // matters, since the silent call has to be checked before this one leaves its report.
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_PageRange_Parse)(text), nullptr);
        const Report r = Single();
        EXPECT_EQ(r.slot, "invalid");
        EXPECT_EQ(r.message, "InvalidPageRangeFormat");
    }
    // A null text reads as the empty text: all pages.
    void* range = Range(nullptr);
    EXPECT_EQ(Text(range), u"all");
}

TEST_F(PageRangeAbi, PageNumbersBecomeRuns)
{
    // The constructor overload that takes a PagesArray handle.
    auto create = NF_FN(Lib(), new_NorvaFramework_PageRange__SWIG_3);
    // Numbers are sorted, negative ones dropped and zero kept. A run grows only by the next higher
    // number, so a repeated page starts a new run: 3,1,2,7,7 gives 1-3,7,7. The largest 32-bit
    // number stays a closed end here, whereas the parser turns it into an open one.
    const struct {
        PagesArray pages;
        const char16_t* text;
    } cases[] = {
        {{3, 1, 2, 7, 7}, u"1-3,7,7"},
        {{-2, 0, 1}, u"0-1"},
        {{}, u""},
        {{-5, -4}, u""},
        {{5}, u"5"},
        {{9, 8, 7, 1, 3}, u"1,3,7-9"},
        {{2147483646, 2147483647}, u"2147483646-2147483647"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.pages));
        void* pages = NewPages(c.pages);
        void* range = create(pages);
        ASSERT_NE(range, nullptr);
        EXPECT_EQ(Text(range), c.text);
        // TakePages also frees the array. The range is still alive here and is deleted on its own
        // afterwards.
        EXPECT_EQ(TakePages(pages), c.pages); // the caller's array is not touched
        Delete(range);
    }
    EXPECT_TRUE(Reports().empty());

    // A null array is not treated as an empty one: it yields no range and an argument report.
    EXPECT_EQ(create(nullptr), nullptr);
    const Report r = Single();
    EXPECT_EQ(r.slot, "argnull");
    EXPECT_EQ(r.message, "NorvaFramework::PagesArray const & type is null");
}

TEST_F(PageRangeAbi, ToArrayStopsAtThePageCountOrTheLastClosedRun)
{
    // A positive count cuts off higher pages, so 1-2,5-6 with 3 pages leaves 1,2. With a count of
    // zero or less, closed runs are listed in full, but a range with an open end gives nothing at
    // all: 3,5- with 0 loses even page 3.
    const struct {
        const char16_t* text;
        int32_t pageCount;
        PagesArray pages;
    } cases[] = {
        {u"odd", 10, {1, 3, 5, 7, 9}},
        {u"even", 10, {2, 4, 6, 8, 10}},
        {u"even", 1, {}},
        {u"all", 0, {}},
        {u"all", -1, {}},
        {u"all", 3, {1, 2, 3}},
        {u"1-2,5-6", 3, {1, 2}},
        {u"1-2,5-6", 0, {1, 2, 5, 6}},
        {u"1-2,5-6", 100, {1, 2, 5, 6}},
        {u"3,5-", 7, {3, 5, 6, 7}},
        {u"3,5-", 0, {}},
        {u"0-1", 5, {0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::u16string(c.text)) + " count " + std::to_string(c.pageCount));
        // Range() keeps the handle for tear-down, so the temporary use here leaks nothing.
        EXPECT_EQ(ToArray(Range(c.text), c.pageCount), c.pages);
    }
    EXPECT_TRUE(Reports().empty());
}

TEST_F(PageRangeAbi, FirstLastAndCountWithoutPageCountStopAtPage65536)
{
    // Without a page count an open end is taken as page 65536: 5- holds 65536 - 5 + 1 = 65532
    // pages, and odd ends at 65535 with half of 65536, 32768 pages. Closed runs are not capped, so
    // 70000 and 1-2000000000 keep their own ends. The last row also needs the count to come from
    // the bounds, not from listing two billion pages.
    const struct {
        const char16_t* text;
        int32_t first, last, count;
    } cases[] = {
        {u"all", 1, 65536, 65536},   {u"odd", 1, 65535, 32768},    {u"even", 2, 65536, 32768},
        {u"5-", 5, 65536, 65532},    {u"1-3,7", 1, 7, 4},          {u"2,4-6,10", 2, 10, 5},
        {u"70000", 70000, 70000, 1}, {u"65530-", 65530, 65536, 7}, {u"1-2000000000", 1, 2000000000, 2000000000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::u16string(c.text)));
        void* range = Range(c.text);
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_PageRange_First_get)(range), c.first);
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_PageRange_Last_get)(range), c.last);
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_PageRange_Count_get)(range), c.count);
    }
    EXPECT_TRUE(Reports().empty());
}

TEST_F(PageRangeAbi, ContainsPage)
{
    auto contains = NF_FN(Lib(), NorvaFramework_PageRange_ContainsPage__SWIG_0);
    // This overload takes no page count and has to answer as the other one does with -1, which the
    // loop checks for the rows that use -1.
    auto containsAnyCount = NF_FN(Lib(), NorvaFramework_PageRange_ContainsPage__SWIG_1);
    // A positive count bounds the answer even for a closed run: page 3 of 1-3,7 is refused with 2
    // pages. With -1 or 0 an open run reaches page 65536, so 5- does not hold 70000, though it
    // does once the count is 80000. Page 0 is refused even where the text names it, as in 0-3.
    const struct {
        const char16_t* text;
        int32_t page, pageCount;
        bool expected;
    } cases[] = {
        {u"all", 0, 10, false},    {u"all", 10, 10, true},      {u"all", 11, 10, false},  {u"odd", 4, 10, false},
        {u"odd", 5, 10, true},     {u"even", 4, 10, true},      {u"even", 3, 10, false},  {u"all", 70000, -1, false},
        {u"all", 65536, -1, true}, {u"1-3,7", 5, -1, false},    {u"1-3,7", 7, -1, true},  {u"1-3,7", 8, 100, false},
        {u"1-3,7", 3, 2, false},   {u"70000", 70000, -1, true}, {u"5-", 70000, 0, false}, {u"5-", 70000, 80000, true},
        {u"0-3", 0, 10, false},    {u"2-4", 1, 10, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::u16string(c.text)) + " page " + std::to_string(c.page) + " count " +
                     std::to_string(c.pageCount));
        void* range = Range(c.text);
        EXPECT_EQ(contains(range, c.page, c.pageCount), c.expected ? 1u : 0u);
        if (c.pageCount == -1) {
            EXPECT_EQ(containsAnyCount(range, c.page), c.expected ? 1u : 0u);
        }
    }
    EXPECT_TRUE(Reports().empty());
}

TEST_F(PageRangeAbi, VerifyContinuous)
{
    auto continuous = NF_FN(Lib(), NorvaFramework_PageRange_VerifyContinuous);
    // Continuous means at most one run, not gapless pages: 1-3,4-6 is refused because touching
    // runs are not merged, while odd and the empty range pass.
    const struct {
        const char16_t* text;
        bool expected;
    } cases[] = {{u"1-3,4-6", false}, {u"odd", true}, {u"all", true},  {u"5-", true},
                 {u"2-9", true},      {u"4", true},   {u"1,3", false}, {u",", true}};
    for (const auto& c : cases) {
        EXPECT_EQ(continuous(Range(c.text)), c.expected ? 1u : 0u) << testing::PrintToString(std::u16string(c.text));
    }
}

TEST_F(PageRangeAbi, GenericMembersAndNullHandles)
{
    // Two separate ranges with the same text, to tell identity from equal content in the checks
    // below.
    void* a = Range(u"1-3");
    void* b = Range(u"1-3");
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_PageRange_GetMemorySize)(a), 48u);
    // The notification must leave the reported size as it was.
    NF_FN(Lib(), NorvaFramework_PageRange_OnMemorySizeChanged)(a);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_PageRange_GetMemorySize)(a), 48u);
    auto isEqual = NF_FN(Lib(), NorvaFramework_PageRange_IsEqual);
    auto hash = NF_FN(Lib(), NorvaFramework_PageRange_GetNativeHashCode);
    EXPECT_EQ(isEqual(a, a), 1u);
    EXPECT_EQ(isEqual(a, b), 0u); // identity, not equal texts
    EXPECT_NE(hash(a), hash(b));
    EXPECT_TRUE(Reports().empty());

    // A null handle gives the neutral value of the return type plus a report: zero for a number, a
    // null pointer for a text.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_PageRange_Count_get)(nullptr), 0);
    Report r = Single();
    EXPECT_EQ(r.slot, "argnull");
    EXPECT_EQ(r.message, "NorvaFramework::PageRange self handle is null");
    // The ToString call below raises a report of its own, and Single() is to see that one alone.
    ClearReports();
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_PageRange_ToString)(nullptr), nullptr);
    EXPECT_EQ(Single().slot, "argnull");
    // No check follows: deleting null merely has to return.
    Delete(nullptr);
}

// The text of a range made from a document, freed; with the report it
// raised ("" when none), which is cleared.
struct FromDocument {
    std::u16string text;
    std::string report;
    std::string slot;
};

// Adds ranges built from a document, where a range or a report may come back, but not both.
class PageRangeDocumentAbi : public PageRangeAbi {
protected:
    static FromDocument Made(void* range)
    {
        // Takes ownership of the handle. Text and report are copied out before the handle is freed
        // and the reports are cleared, so the result stays valid and the next call starts clean.
        FromDocument made;
        if (range != nullptr) {
            made.text = Text(range);
            Delete(range);
        }
        if (!Reports().empty()) {
            made.report = Reports().front().message;
            made.slot = Reports().front().slot;
            // A failed construction must leave exactly one report and no handle.
            EXPECT_EQ(Reports().size(), 1u);
            EXPECT_EQ(range, nullptr);
        }
        ClearReports();
        return made;
    }
    static FromDocument WithOptions(void* document, int32_t options)
    {
        return Made(NF_FN(Lib(), new_NorvaFramework_PageRange__SWIG_5)(document, options));
    }
};

TEST_F(PageRangeDocumentAbi, OptionsChooseThePagesOfADocument)
{
    FrontDocument doc(Lib(), Corpus("sample-files/026-latex-multicolumn/multicolumn.pdf").c_str());
    doc.Open();
    // Opening must have been silent, or Made() would take a leftover report for one raised by the
    // range constructor.
    ASSERT_TRUE(Reports().empty());
    // Options are bits that add up: 1 picks odd pages, 2 even ones, and 3 = 1 + 2 all three pages.
    // 28 = 4 + 8 + 16 is refused with another report than 16 alone, and 33 = 32 + 1 because the
    // current page cannot be combined with odd.
    const struct {
        int32_t options;
        const char16_t* text;
        const char* report;
    } cases[] = {
        {3, u"1,2,3", ""},
        {1, u"1,3", ""},
        {2, u"2", ""},
        // No odd, even or current bit: no page, which reads as all pages.
        {0, u"", ""},
        {4, u"", ""},
        {5, u"1,3", ""},
        // Portrait and landscape together, without selected, are all pages.
        {12, u"1,2,3", ""},
        {13, u"1,2,3", ""},
        // The stand-in engine has no current page but the first it names, 0.
        {32, u"0", ""},
        {28, u"", "PortraitLandscapeNotDone"},
        {16, u"", "SelectedNotDone"},
        {48, u"", "SelectedNotDone"},
        {33, u"", "CurrentIsExclusive"},
        {34, u"", "CurrentIsExclusive"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        const FromDocument made = WithOptions(doc.Base(), c.options);
        EXPECT_EQ(made.text, c.text);
        EXPECT_EQ(made.report, c.report);
        // std::invalid_argument is a standard exception to the front end.
        if (*c.report != '\0') {
            EXPECT_EQ(made.slot, "general");
        }
    }
    // The overload without options has to give the same pages as options 3.
    EXPECT_EQ(Made(NF_FN(Lib(), new_NorvaFramework_PageRange__SWIG_4)(doc.Base())).text, u"1,2,3");
}

TEST_F(PageRangeDocumentAbi, MissingClosedAndEmptyDocuments)
{
    // No document, and a document that was never opened (no native
    // document behind it): argument errors, before anything is read.
    const FromDocument none = Made(NF_FN(Lib(), new_NorvaFramework_PageRange__SWIG_4)(nullptr));
    EXPECT_EQ(none.report, "ArgumentNull");
    EXPECT_EQ(none.slot, "general");
    FrontDocument unopened(Lib());
    EXPECT_EQ(WithOptions(unopened.Base(), 3).report, "ArgumentNull");

    ScratchFolder scratch;
    const std::string path = scratch / "no-pages.pdf";
    // Written with an empty page list, to give a document that opens but has no pages.
    WriteFixture(path, {});
    FrontDocument empty(Lib(), path.c_str());
    empty.Open();
    ASSERT_TRUE(Reports().empty());
    // No pages is not an error: the range is made, empty and without a report.
    const FromDocument noPages = WithOptions(empty.Base(), 3);
    EXPECT_EQ(noPages.text, u"");
    EXPECT_EQ(noPages.report, "");

    // A closed document has let its native document go: it is refused as
    // one that holds none, before the options are looked at.
    empty.Close();
    // Drops whatever closing may have reported, so Made() sees just the constructor's report.
    ClearReports();
    // 3 and 1 work on an open document and 28 has its own error there; here they share one report,
    // which shows the document is checked first.
    for (const int32_t options : {3, 1, 32, 28}) {
        SCOPED_TRACE(options);
        const FromDocument closed = WithOptions(empty.Base(), options);
        EXPECT_EQ(closed.report, "ArgumentNull");
        EXPECT_EQ(closed.slot, "general");
    }
}

} // namespace
