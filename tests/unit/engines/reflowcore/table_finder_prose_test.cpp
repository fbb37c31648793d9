// Text set in columns that is not a table: columns of justified prose with
// a sidebar, and boxes of results side by side; and the tables that look
// like them and must stay tables.
#include "engines/reflowcore/analysis/table_finder.h"
#include "engines/reflowcore/analysis/table_finder_prose.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace reflowcore {
namespace {

constexpr double kFontSize = 10;
constexpr double kCharWidth = 0.5 * kFontSize;

PageContent LetterPage()
{
    PageContent page;
    page.width = 612;
    page.height = 792;
    return page;
}

struct Page {
    PageContent content = LetterPage();
    std::vector<TextLine> lines;

    // Words set from `left`, `gap` apart; with `right` > 0 the gaps widen
    // so that the last word ends there (a justified line).
    void Words(double top, double left, const std::vector<std::wstring>& words, double gap = 2.5, double right = 0)
    {
        double inked = 0;
        for (const std::wstring& w : words)
            inked += kCharWidth * double(w.size());
        if (right > 0 && words.size() > 1)
            gap = (right - left - inked) / double(words.size() - 1);
        TextLine line;
        line.baseline = top + 0.8 * kFontSize;
        double at = left;
        for (const std::wstring& w : words) {
            SourceWord word;
            word.text = w;
            word.box = {at, top, at + kCharWidth * double(w.size()), top + kFontSize};
            word.baseline = line.baseline;
            word.fontSize = kFontSize;
            at = word.box.right + gap;
            line.words.push_back(int32_t(content.words.size()));
            line.box = line.box.United(word.box);
            content.words.push_back(word);
        }
        lines.push_back(line);
    }
};

// Running prose, the same for every run: sentences of several words in
// small letters, each starting with a capital and ending in a stop.
class Prose {
public:
    std::wstring Next()
    {
        static const wchar_t* const vocabulary[] = {
            L"the",     L"committee", L"would",    L"consider", L"whether", L"a",        L"further",
            L"review",  L"of",        L"present",  L"policy",   L"is",      L"needed",   L"and",
            L"members", L"agreed",    L"that",     L"regional", L"offices", L"should",   L"report",
            L"on",      L"their",     L"progress", L"before",   L"any",     L"decision", L"was",
            L"taken",   L"by",        L"council",  L"in",       L"spring",  L"while",    L"others",
            L"asked",   L"for",       L"evidence", L"from",     L"schools", L"markets",  L"growth"};
        m_state = m_state * 1103515245u + 12345u;
        std::wstring word = vocabulary[(m_state >> 16) % (sizeof(vocabulary) / sizeof(vocabulary[0]))];
        if (m_inSentence == 0)
            word[0] = wchar_t(std::towupper(word[0]));
        if (++m_inSentence >= 9 + (m_state >> 8) % 7) {
            word += L'.';
            m_inSentence = 0;
        }
        return word;
    }

private:
    uint32_t m_state = 7;
    uint32_t m_inSentence = 0;
};

// A column of justified prose between `left` and `right`, `count` lines
// from `top`, a paragraph's last line left short and a line skipped after it.
void ProseColumn(Page& page, Prose& prose, double left, double right, double top, int32_t count)
{
    const auto chars = size_t((right - left) / kCharWidth);
    std::wstring carried;
    int32_t inParagraph = 0;
    for (int32_t l = 0; l < count; ++l) {
        std::vector<std::wstring> words;
        size_t length = 0;
        if (!carried.empty()) {
            words.push_back(carried);
            length = carried.size();
            carried.clear();
        }
        while (true) {
            std::wstring word = prose.Next();
            if (length + word.size() + (words.empty() ? 0 : 1) > chars) {
                carried = word;
                break;
            }
            length += word.size() + (words.empty() ? 0 : 1);
            words.push_back(word);
        }
        const double top_ = top + 12.0 * l;
        if (++inParagraph == 9 && words.back().back() == L'.') {
            page.Words(top_, left, words);
            inParagraph = 0;
            ++l;
            continue;
        }
        page.Words(top_, left, words, 2.5, right);
    }
}

// Boxes of results in columns, one under another, a line left between
// them; each box a name, then labels with their figures set right.
void ResultBoxes(Page& page, const std::vector<double>& columns, double top, double bottom)
{
    struct Contest {
        std::vector<std::wstring> title;
        std::vector<std::vector<std::wstring>> choices;
    };
    const Contest contests[] = {
        {{L"STATE", L"SENATOR"}, {{L"LUND", L"(GRN)"}, {L"PETROVIC", L"(DEM)"}}},
        {{L"SCHOOL", L"BOARD", L"MEMBER"},
         {{L"CASTELLANO", L"(NP)"}, {L"WHITFIELD", L"(DEM)"}, {L"NAKAMURA", L"(LIB)"}}},
        {{L"MEASURE", L"A"}, {{L"YES"}, {L"NO"}}},
        {{L"MEMBER", L"OF", L"CONGRESS"}, {{L"OKAFOR", L"(NP)"}, {L"MOREAU", L"(REP)"}}},
    };
    int32_t box = 0;
    for (double x : columns) {
        double y = top + 6.0 * double(box % 3);
        while (y < bottom) {
            auto figure = [&](int32_t salt) { return std::to_wstring(100 + (box * 37 + salt * 211) % 900); };
            page.Words(y, x, {std::to_wstring(1000 + box * 13), L"OAK", L"HOLLOW"});
            y += 12;
            page.Words(y, x, {L"Registered", L"Voters"});
            page.Words(y, x + 130, {L"1," + figure(1)});
            y += 12;
            page.Words(y, x, {L"Ballots", L"Cast"});
            page.Words(y, x + 130, {figure(2)});
            y += 12;
            for (int32_t k = 0; k < 1 + box % 2; ++k) {
                const Contest& contest = contests[(box + k) % 4];
                page.Words(y, x, contest.title);
                y += 12;
                for (size_t c = 0; c < contest.choices.size(); ++c) {
                    page.Words(y, x, contest.choices[c]);
                    page.Words(y, x + 135, {figure(int32_t(c) + 3)});
                    y += 12;
                }
            }
            y += 12;
            ++box;
        }
    }
}

bool AnyTableAcross(const std::vector<TableGrid>& grids, double x)
{
    for (const TableGrid& grid : grids)
        if (grid.bounds.left < x && grid.bounds.right > x)
            return true;
    return false;
}

TEST(TableFinderProse, JustifiedColumnsWithASidebarAreText)
{
    Page page;
    Prose prose;
    for (double left : {36.0, 196.0, 356.0})
        ProseColumn(page, prose, left, left + 150, 72, 48);
    ProseColumn(page, prose, 516, 586, 72, 30);
    const std::vector<TableGrid> grids = FindTables(page.content, page.lines, OptionStore{});
    for (double gutter : {191.0, 351.0, 511.0})
        EXPECT_FALSE(AnyTableAcross(grids, gutter)) << gutter;
}

TEST(TableFinderProse, ResultBoxesSideBySideAreNotOneTable)
{
    Page page;
    ResultBoxes(page, {36, 226, 416}, 72, 680);
    const std::vector<TableGrid> grids = FindTables(page.content, page.lines, OptionStore{});
    for (double between : {206.0, 396.0})
        EXPECT_FALSE(AnyTableAcross(grids, between)) << between;
}

// Narrow justified columns widen their spaces a line at a time; over a
// few lines the words may stand at the same places by chance, the spaces
// between them open down the run as a table's gaps would be. Each line's
// spaces are all alike: the run is prose, not a table. Set alone, or with
// columns beside it whose lines share its baselines.
TEST(TableFinderProse, JustifiedLinesWhoseSpacesLineUpAreText)
{
    for (const bool beside : {false, true}) {
        Page page;
        Prose prose;
        if (beside) {
            ProseColumn(page, prose, 36, 186, 72, 30);
            ProseColumn(page, prose, 376, 526, 72, 30);
        }
        ProseColumn(page, prose, 206, 356, 72, 6);
        const std::vector<std::vector<std::wstring>> run = {{L"members", L"council", L"offices", L"the"},
                                                            {L"review", L"policy", L"report", L"and"},
                                                            {L"board", L"their", L"taken", L"was"},
                                                            {L"that", L"from", L"than", L"for"}};
        // Words at 206, 251, 296 and 341, the last ending at the column's edge.
        for (size_t l = 0; l < run.size(); ++l)
            page.Words(72 + 12.0 * double(6 + l), 206, run[l], 45 - kCharWidth * double(run[l][0].size()));
        ProseColumn(page, prose, 206, 356, 72 + 12.0 * 10, 20);
        const std::vector<TableGrid> grids = FindTables(page.content, page.lines, OptionStore{});
        EXPECT_TRUE(grids.empty()) << beside << ": " << grids.size() << " tables, the first at "
                                   << grids.front().bounds.left << ", " << grids.front().bounds.top;
    }
}

// The gutters of justified lines found to be prose part the grid's text
// again. A gutter beside short lines (a heading, a paragraph's last line)
// is ragged on that side, flush on the other, and wider than the spaces
// next to it: a gutter still. Widened spaces lined up by chance, the
// words after them starting at one x, are as wide as the line's other
// spaces: no gutter.
TEST(TableFinderProse, AGutterRaggedOnOneSideStillPartsJustifiedColumns)
{
    using Words = std::vector<std::wstring>;
    struct Row {
        Words left;
        bool justified; // the left column's line fills its column
    };
    const Row rows[] = {
        {{L"Regional", L"offices"}, false},
        {{L"and", L"markets"}, false},
        {{L"members", L"agreed", L"that", L"the", L"review"}, true},
        {{L"of", L"present", L"policies", L"were", L"needed"}, true},
        {{L"before", L"spring."}, false},
        {{L"Council", L"report"}, false},
        {{L"while", L"others", L"asked", L"for", L"evidence"}, true},
        {{L"evidence", L"from", L"the", L"schools", L"today"}, true},
    };
    const Words right[] = {
        {L"the", L"committee", L"would", L"consider", L"it"},   {L"whether", L"a", L"further", L"review", L"of"},
        {L"present", L"policy", L"is", L"needed", L"now"},      {L"and", L"members", L"agreed", L"that", L"all"},
        {L"regional", L"offices", L"should", L"report", L"on"}, {L"their", L"progress", L"before", L"any", L"vote"},
        {L"decision", L"was", L"taken", L"by", L"council"},     {L"in", L"spring", L"while", L"others", L"asked"},
    };
    Page page;
    for (size_t r = 0; r < std::size(rows); ++r) {
        const double top = 72 + 12.0 * double(r);
        page.Words(top, 36, rows[r].left, 2.5, rows[r].justified ? 186 : 0);
        page.Words(top, 196, right[r], 2.5, 346);
    }
    TableGrid grid;
    grid.bounds = {36, 72, 346, 72 + 12.0 * double(std::size(rows))};
    grid.columnEdges = {36, 191, 346};
    grid.rowEdges = {grid.bounds.top, grid.bounds.bottom};
    TableGrid columns;
    ASSERT_TRUE(tables::ReadsAsJustifiedLines(page.content, page.lines, grid, columns));
    auto edgeIn = [&](double from, double to) {
        return std::any_of(columns.columnEdges.begin(), columns.columnEdges.end(),
                           [&](double x) { return x > from && x < to; });
    };
    EXPECT_TRUE(edgeIn(186, 196));

    // Words at 206, 251, 296 and 341 on each line, every space of a line
    // alike.
    Page chance;
    const std::vector<Words> run = {{L"members", L"council", L"offices", L"the"},
                                    {L"review", L"policy", L"report", L"and"},
                                    {L"board", L"their", L"taken", L"was"},
                                    {L"that", L"from", L"than", L"for"}};
    for (size_t l = 0; l < run.size(); ++l)
        chance.Words(72 + 12.0 * double(l), 206, run[l], 45 - kCharWidth * double(run[l][0].size()));
    grid.bounds = {206, 72, 356, 72 + 12.0 * double(run.size())};
    grid.columnEdges = {206, 248, 293, 338, 356};
    grid.rowEdges = {grid.bounds.top, grid.bounds.bottom};
    ASSERT_TRUE(tables::ReadsAsJustifiedLines(chance.content, chance.lines, grid, columns));
    EXPECT_EQ(columns.columnEdges.size(), 2u);
}

// A list set in a box: a mark on each item's first line, the item's text
// beside it and running on below. The box's top and bottom frame no table
// of marks and items; nor does a list with no box.
TEST(TableFinderProse, AListOfMarksAndItemsIsText)
{
    const std::vector<std::vector<std::wstring>> items = {
        {L"Transition", L"plans"},
        {L"Demonstrated", L"experience", L"in", L"works", L"of", L"a", L"similar", L"nature", L"and"},
        {L"quality"},
        {L"Adequate", L"resources", L"and", L"personnel", L"to", L"fulfil", L"the", L"contract"},
        {L"including", L"subcontractors"},
        {L"Data", L"management", L"and", L"reporting"},
        {L"Proposed", L"installation", L"plan"},
        {L"Environmental", L"management"},
        {L"Work", L"health", L"and", L"safety"}};
    const struct {
        const char* name;
        std::wstring (*mark)(int32_t item);
    } lists[] = {{"dashes", [](int32_t) { return std::wstring(L"-"); }},
                 {"bullets", [](int32_t) { return std::wstring(L"\x2022"); }},
                 {"numbers", [](int32_t item) { return std::to_wstring(item) + L"."; }}};
    for (const auto& list : lists)
        for (const bool boxed : {true, false}) {
            SCOPED_TRACE(std::string(list.name) + (boxed ? " in a box" : " without a box"));
            Page page;
            int32_t item = 0;
            for (size_t i = 0; i < items.size(); ++i) {
                const double top = 100 + 12.0 * double(i);
                // "quality" and "including subcontractors" go on from the item above.
                if (i != 2 && i != 4)
                    page.Words(top, 80, {list.mark(++item)});
                page.Words(top, 100, items[i]);
            }
            if (boxed) {
                SourcePath frame;
                frame.kind = PathKind::Rectangle;
                frame.box = {72, 97, 480, 100 + 12.0 * double(items.size()) + 2};
                frame.points = {{72, 97}, {480, 97}, {480, frame.box.bottom}, {72, frame.box.bottom}};
                frame.closed = true;
                frame.stroked = true;
                frame.lineWidth = 0.5;
                page.content.paths.push_back(frame);
            }
            EXPECT_TRUE(FindTables(page.content, page.lines, OptionStore{}).empty());
        }
}

// Cells of one width in evenly spaced columns stand evenly apart too:
// figures, and names centred over them, are a table's.
TEST(TableFinderProse, EvenlySpacedCellsStayATable)
{
    Page page;
    const wchar_t* regions[] = {L"North", L"South", L"East", L"West", L"Centre", L"Islands"};
    page.Words(72, 36, {L"Region"});
    for (int32_t c = 0; c < 4; ++c)
        page.Words(72, 150 + 60.0 * c, {c % 2 == 0 ? L"Yes" : L"No"});
    for (int32_t r = 0; r < 6; ++r) {
        page.Words(84 + 12.0 * r, 36, {regions[r]});
        for (int32_t c = 0; c < 4; ++c)
            page.Words(84 + 12.0 * r, 150 + 60.0 * c, {std::to_wstring(10 + r) + L"." + std::to_wstring(c)});
    }
    const std::vector<TableGrid> grids = FindTables(page.content, page.lines, OptionStore{});
    ASSERT_EQ(grids.size(), 1u);
    EXPECT_EQ(grids[0].columnEdges.size(), 6u);
}

// A head repeated over groups of columns, and columns of notes beside
// names and years, are still tables.
TEST(TableFinderProse, TablesThatRepeatHeadsOrHoldSentencesStay)
{
    {
        Page page;
        page.Words(72, 200, {L"2019"});
        page.Words(72, 380, {L"2020"});
        for (double x : {170.0, 350.0})
            page.Words(84, x, {L"Full", L"time"});
        for (double x : {240.0, 420.0})
            page.Words(84, x, {L"Part", L"time"});
        const wchar_t* regions[] = {L"North", L"South", L"East", L"West", L"Centre", L"Islands"};
        for (int32_t r = 0; r < 6; ++r) {
            page.Words(96 + 12.0 * r, 36, {regions[r]});
            for (int32_t c = 0; c < 4; ++c)
                page.Words(96 + 12.0 * r, 170 + 70.0 * c + (c >= 2 ? 40 : 0),
                           {std::to_wstring(1200 + 37 * r * (c + 1))});
        }
        EXPECT_EQ(FindTables(page.content, page.lines, OptionStore{}).size(), 1u);
    }
    {
        Page page;
        Prose prose;
        const wchar_t* names[] = {L"Adams", L"Baker", L"Clark", L"Davis", L"Evans", L"Foster"};
        for (int32_t r = 0; r < 6; ++r) {
            page.Words(72 + 14.0 * r, 36, {names[r]});
            page.Words(72 + 14.0 * r, 120, {std::to_wstring(1990 + r)});
            // A note of its own in each of two columns: a sentence a cell.
            for (double x : {200.0, 400.0}) {
                std::vector<std::wstring> words = {L"Moved"};
                for (int32_t w = 0; w < 3; ++w)
                    words.push_back(prose.Next());
                words.back() += L'.';
                page.Words(72 + 14.0 * r, x, words);
            }
        }
        EXPECT_EQ(FindTables(page.content, page.lines, OptionStore{}).size(), 1u);
    }
}

} // namespace
} // namespace reflowcore
