// The whitespace that runs down a region: gutters of columns of any number
// and width, a sidebar's gap that runs only part of the way, and what is
// no gutter (a margin, one wide space, a gap with text on one side only).
#include "engines/reflowcore/analysis/column_gaps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace reflowcore;

// Rows drawn as text: each character is 10 points wide, a row 10 high; a
// letter is ink, a space is none.
std::vector<GapRow> Rows(const std::vector<std::string>& picture)
{
    std::vector<GapRow> rows;
    for (size_t r = 0; r < picture.size(); ++r) {
        GapRow row{double(r) * 10, double(r) * 10 + 8, {}};
        const std::string& line = picture[r];
        for (size_t c = 0; c < line.size();) {
            if (line[c] == ' ') {
                ++c;
                continue;
            }
            size_t end = line.find(' ', c);
            end = end == std::string::npos ? line.size() : end;
            row.boxes.push_back({double(c) * 10, row.top, double(end) * 10, row.bottom});
            c = end;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

struct Found {
    int left, right;    // in characters
    size_t first, last; // rows
};

// The gaps of a picture across its whole width, checked against `found`.
std::vector<ColumnGap> ExpectGaps(const char* name, const std::vector<std::string>& picture,
                                  const std::vector<Found>& found, size_t maxCrossing = 0)
{
    const std::vector<GapRow> rows = Rows(picture);
    double right = 0;
    for (const GapRow& row : rows)
        for (const Rect& b : row.boxes)
            right = std::max(right, b.right);
    std::vector<ColumnGap> gaps = FindColumnGaps(rows, {0, right, 15, 2, 1, maxCrossing});
    EXPECT_EQ(gaps.size(), found.size()) << name;
    if (gaps.size() != found.size())
        return {};
    for (size_t g = 0; g < gaps.size(); ++g) {
        EXPECT_DOUBLE_EQ(gaps[g].left, found[g].left * 10) << name;
        EXPECT_DOUBLE_EQ(gaps[g].right, found[g].right * 10) << name;
        EXPECT_EQ(gaps[g].firstRow, found[g].first) << name;
        EXPECT_EQ(gaps[g].lastRow, found[g].last) << name;
    }
    return gaps;
}

TEST(ColumnGaps, GapsThatRunDownTheRows)
{
    const struct {
        const char* name;
        std::vector<std::string> picture;
        std::vector<Found> gaps;
    } cases[] = {
        {"two columns", {"aaaa aaa  bbbbbb", "aaaaaaaa  bbb bb", "aaa aaaa  bbbbbb"}, {{8, 10, 0, 2}}},
        {"three columns of unequal widths",
         {"aaaaaaaaaaaa  bbbb  cccccccc", "aaaaaaa aaaa  bbbb  cccc ccc", "aaaaaaaaaaaa  bb    cccccccc"},
         {{12, 14, 0, 2}, {18, 20, 0, 2}}},
        {"a title across the columns keeps out of the gap",
         {"tttttttttttttttt", "aaaaaaaa  bbbbbb", "aaaaaaaa  bbbbbb"},
         {{8, 10, 1, 2}}},
        {"a sidebar beside part of a column",
         {"aaaaaaaaaaaaaaaa", "aaaaaaaa   sssss", "aaaaaaaa   sssss", "aaaaaaaa   sssss", "aaaaaaaaaaaaaaaa"},
         {{8, 11, 1, 3}}},
        {"a column ends short: the gap runs on beside the longer one",
         {"aaaaaaaa  bbbbbb", "aaaaaaaa  bbbbbb", "aaaaaaaa", "aaaaaaaa"},
         {{8, 10, 0, 3}}},
        {"a line number column", {"1  aaaaaaaaa", "2  aaaaaaa", "3  aaaaaaaaa"}, {{1, 3, 0, 2}}},
        {"an indent is margin, not a gap", {"aaaaaaaa", "   aaaaa", "   aaaaa"}, {}},
        {"one row with a wide space is no gutter", {"aaaa    bbbb", "aaaaaaaaaaaa"}, {}},
        {"narrower than the least width", {"aaaa bbbb", "aaaa bbbb", "aaaa bbbb"}, {}},
    };
    for (const auto& c : cases)
        for (const ColumnGap& gap : ExpectGaps(c.name, c.picture, c.gaps)) {
            EXPECT_GE(gap.rowsLeft, 1u) << c.name;
            EXPECT_GE(gap.rowsRight, 1u) << c.name;
        }
}

TEST(ColumnGaps, TextOnBothSidesIsRequiredAsAsked)
{
    // Right of the gap there is text in one row only.
    const std::vector<GapRow> rows = Rows({"aaaaaaaa  b", "aaaaaaaa", "aaaaaaaa"});
    EXPECT_EQ(FindColumnGaps(rows, {0, 110, 15, 2, 1}).size(), 1u);
    EXPECT_TRUE(FindColumnGaps(rows, {0, 110, 15, 2, 2}).empty());
}

// A table's columns: a few rows (a head over two columns, a total set
// wide) may cross a gap without closing it, wherever they stand; more
// than that close it. The gaps then run through every row.
TEST(ColumnGaps, AFewRowsMayCrossATablesGaps)
{
    const struct {
        const char* name;
        std::vector<std::string> picture;
        size_t maxCrossing;
        std::vector<Found> gaps;
        std::vector<size_t> across;
    } cases[] = {
        {"a head centred over two columns sits in their gap",
         {"hhhh     ssss", "aaaa  bb   cc", "aaaa  bb   cc", "aaaa  bb   cc"},
         1,
         {{4, 6, 0, 3}, {8, 11, 0, 3}},
         {0, 1}},
        {"a head across the gap at the top",
         {"hhhh  sssssss", "aaaa  bb   cc", "aaaa  bb   cc"},
         1,
         {{4, 6, 0, 2}, {8, 11, 0, 2}},
         {0, 1}},
        {"a total set wide at the bottom",
         {"aaaa  bb   cc", "aaaa  bb   cc", "aaaa  bb   cc", "tttttttttt cc"},
         1,
         {{4, 6, 0, 3}, {8, 11, 0, 3}},
         {1, 1}},
        {"a wider cell reaching into the gap is its column's",
         {"aaaa   bb  cc", "aaaaa  bb  cc", "aaaa   bb  cc"},
         1,
         {{5, 7, 0, 2}, {9, 11, 0, 2}},
         {0, 0}},
        {"two rows across are one too many", {"hhhhhhhhhhhhh", "aaaa  bb   cc", "tttttttttt cc"}, 1, {}, {}},
        {"two rows across allowed",
         {"hhhhhhhhhhhhh", "aaaa  bb   cc", "tttttttttt cc"},
         2,
         {{4, 6, 0, 2}, {8, 11, 0, 2}},
         {2, 2}},
    };
    for (const auto& c : cases) {
        const std::vector<ColumnGap> gaps = ExpectGaps(c.name, c.picture, c.gaps, c.maxCrossing);
        for (size_t g = 0; g < gaps.size(); ++g)
            EXPECT_EQ(gaps[g].rowsAcross, c.across[g]) << c.name;
    }
}

} // namespace
