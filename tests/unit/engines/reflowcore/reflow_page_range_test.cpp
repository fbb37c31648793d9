// The page-range texts a conversion reads, against documents of a few
// sizes.
#include "engines/reflowcore/page_range.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One row: the text and page count go in, and the other three fields are what must come out.
struct Case {
    const wchar_t* text;
    int32_t pageCount;
    bool valid;
    std::vector<int32_t> pages; // 0-based
    // Set when the text names a page past the end or page 0. Such a text is still valid: "2-9"
    // over 3 pages gives pages 1 and 2 and sets this.
    bool outside;
};

TEST(ReflowPageRange, SelectsThePagesTheTextNames)
{
    // Pages come out ascending and without repeats, whatever the order of the text: "3,1,3" gives
    // 0 and 2, and the reversed "4-2" reads as 2 to 4.
    const Case cases[] = {
        {L"all", 3, true, {0, 1, 2}, false},
        {L"", 2, true, {0, 1}, false},
        {L"ALL", 1, true, {0}, false},
        {L"odd", 5, true, {0, 2, 4}, false},
        {L"Even", 5, true, {1, 3}, false},
        {L"even", 1, true, {}, false},
        {L"2", 3, true, {1}, false},
        {L"1-3,5,7-", 8, true, {0, 1, 2, 4, 6, 7}, false},
        {L" 1 - 2 , 4 ", 5, true, {0, 1, 3}, false},
        {L"1 3", 4, true, {0, 2}, false},
        {L"-2", 5, true, {0, 1}, false},
        {L"-", 3, true, {0, 1, 2}, false},
        {L"4-2", 5, true, {1, 2, 3}, false},
        {L"2-4,3-5,1", 6, true, {0, 1, 2, 3, 4}, false},
        {L"3,1,3", 3, true, {0, 2}, false},
        {L"7-", 3, true, {}, true},
        {L"2-9", 3, true, {1, 2}, true},
        {L"5", 3, true, {}, true},
        {L"0,1", 3, true, {0}, true},
        {L"99999999999999999999-", 3, true, {}, true},
        {L"1,,2", 3, true, {0, 1}, false},
        {L"1-2-3", 5, false, {}, false},
        {L"--", 5, false, {}, false},
        {L"1;2", 5, false, {}, false},
        {L"first", 5, false, {}, false},
        {L"2", 0, true, {}, true},
    };
    for (const Case& c : cases) {
        const std::wstring text = c.text;
        SCOPED_TRACE(std::string(text.begin(), text.end()));
        reflowcore::PageSelection selection;
        EXPECT_EQ(reflowcore::IsPageRangeText(c.text), c.valid);
        EXPECT_EQ(reflowcore::SelectPages(c.text, c.pageCount, selection), c.valid);
        // Checked for refused texts too: they must leave the fresh selection empty, with nothing
        // marked outside.
        EXPECT_EQ(selection.pages, c.pages);
        EXPECT_EQ(selection.pagesOutside, c.outside);
    }
}

// Many overlapping runs over a long document cost their number plus the
// pages, and still list each page once.
TEST(ReflowPageRange, OverlappingRunsListEachPageOnce)
{
    // Listing each run in full before dropping repeats would make 20000 times 1000000 entries. The
    // text also ends in a comma, which must be accepted.
    std::wstring text;
    for (int i = 0; i < 20000; ++i)
        text += L"1-1000000,";
    reflowcore::PageSelection selection;
    ASSERT_TRUE(reflowcore::SelectPages(text, 1000000, selection));
    ASSERT_EQ(selection.pages.size(), 1000000u);
    EXPECT_EQ(selection.pages.front(), 0);
    EXPECT_EQ(selection.pages.back(), 999999);
}

} // namespace
