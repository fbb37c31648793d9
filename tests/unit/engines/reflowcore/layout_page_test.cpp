// The page analysis on pages built here word by word: reading order over
// columns, paragraph boundaries and formats, list labels, runs and their
// styles, hyphens at line ends, raised marks, links, rotated text, images
// and drawings, the filters and hostile values.
#include "engines/reflowcore/analysis/layout_page.h"
#include "engines/reflowcore/analysis/layout_page_parts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cwchar>
#include <cwctype>
#include <limits>
#include <sstream>

namespace {

using namespace reflowcore;

struct Look {
    double size = 12;
    int32_t weight = 400;
    bool italic = false;
    std::wstring font = L"Liberation Serif";
    bool symbolic = false;
};

// Pages of a fixed-pitch model: each character is half the size wide, a
// space a quarter; boxes run from 0.8 size above the baseline to 0.2 below.
class PageBuilder {
public:
    PageBuilder() : page_{}
    {
        page_.width = 612;
        page_.height = 792;
    }

    // Words of `text` from x on a baseline; returns where the last ends.
    double Text(double x, double baseline, const std::wstring& text, const Look& look = {})
    {
        std::wistringstream in(text);
        std::wstring token;
        bool first = true;
        while (in >> token) {
            if (!first) {
                page_.words.back().spaceAfter = true;
                x += 0.25 * look.size;
            }
            first = false;
            x = Word(x, baseline, token, look);
        }
        return x;
    }

    double Word(double x, double baseline, const std::wstring& token, const Look& look = {})
    {
        SourceWord word;
        word.text = token;
        double width = 0.5 * look.size * double(token.size());
        word.box = {x, baseline - 0.8 * look.size, x + width, baseline + 0.2 * look.size};
        word.baseline = baseline;
        word.font = look.font;
        word.fontSize = look.size;
        word.weight = look.weight;
        word.italic = look.italic;
        word.symbolic = look.symbolic;
        page_.words.push_back(word);
        return x + width;
    }

    // Words named by a prefix and a number ("A3w1 A3w2 ...") filling the
    // width from x: each line's words stay recognisable.
    double Fill(double x, double baseline, double width, const std::wstring& prefix, const Look& look = {})
    {
        std::wstring text;
        double used = 0;
        for (int n = 1;; ++n) {
            std::wstring token = prefix + L"w" + std::to_wstring(n);
            double add = 0.5 * look.size * double(token.size()) + (text.empty() ? 0 : 0.25 * look.size);
            if (used + add > width)
                break;
            used += add;
            text += (text.empty() ? L"" : L" ") + token;
        }
        return Text(x, baseline, text, look);
    }

    // A word whose width the caller measured.
    void Placed(double left, double right, double baseline, const std::wstring& token, const Look& look = {})
    {
        Word(left, baseline, token, look);
        page_.words.back().box.right = right;
    }

    PageContent& Page() { return page_; }
    PageAnalysis Analyse(const OptionStore& options = {}) const { return AnalysePage(page_, options); }

private:
    PageContent page_;
};

std::wstring Texts(const PageAnalysis& analysis)
{
    std::wstring all;
    for (const PageBlock& block : analysis.order)
        if (block.kind == BlockKind::Paragraph)
            all += analysis.paragraphs[size_t(block.index)].Text() + L"|";
    return all;
}

std::wstring ParagraphText(const PageAnalysis& analysis, const PageBlock& block)
{
    return analysis.paragraphs[size_t(block.index)].Text();
}

const Paragraph& Ordered(const PageAnalysis& analysis, size_t n)
{
    size_t seen = 0;
    for (const PageBlock& block : analysis.order)
        if (block.kind == BlockKind::Paragraph && seen++ == n)
            return analysis.paragraphs[size_t(block.index)];
    static const Paragraph none;
    ADD_FAILURE() << "no paragraph " << n;
    return none;
}

TEST(LayoutPage, TwoColumnsReadLeftColumnFirstUnderAFullWidthTitle)
{
    PageBuilder b;
    b.Text(250, 80, L"Title Of The Page", {18, 700});
    for (int i = 0; i < 8; ++i) {
        double y = 130 + 14.4 * i;
        b.Fill(72, y, 220, L"L" + std::to_wstring(i));
        b.Fill(320, y, 220, L"R" + std::to_wstring(i));
    }
    PageAnalysis a = b.Analyse();
    ASSERT_EQ(a.columns.size(), 2u);
    EXPECT_LT(a.columns[0].right, a.columns[1].left);
    std::wstring text = Texts(a);
    EXPECT_EQ(text.find(L"Title Of The Page|"), 0u) << text;
    size_t leftEnd = text.find(L"L7w");
    size_t rightStart = text.find(L"R0w1");
    ASSERT_NE(leftEnd, std::wstring::npos);
    ASSERT_NE(rightStart, std::wstring::npos);
    EXPECT_LT(leftEnd, rightStart) << text;
    // The right column's text never ends up inside a left column line.
    EXPECT_EQ(text.find(L"L0w1"), text.find(L"L0w1 ")) << text;
    ASSERT_GE(a.order.size(), 3u);
    EXPECT_EQ(a.order.back().column, 1);
}

TEST(LayoutPage, AnIndexOfShortEntriesReadsColumnByColumn)
{
    // An index in two columns: entries of a term and its pages, some sub
    // entries set in, one long entry per column; the entries fill little
    // of their columns' width.
    PageBuilder b;
    for (int i = 0; i < 12; ++i) {
        const double y = 100 + 14 * i;
        const std::wstring n = std::to_wstring(i);
        const double in = i % 3 == 1 ? 12 : 0;
        b.Text(72 + in, y, i == 5 ? L"Transformationsgruppe projektive, 8" + n : L"Left" + n + L", 1" + n);
        b.Text(330 + in, y, i == 7 ? L"Weingarten-Abbildungen zweite, 9" + n : L"Right" + n + L", 2" + n);
    }
    const PageAnalysis a = b.Analyse();
    const std::wstring text = Texts(a);
    EXPECT_LT(text.find(L"Left11"), text.find(L"Right0")) << text;
    for (const PageBlock& block : a.order) {
        const std::wstring entry = ParagraphText(a, block);
        EXPECT_FALSE(entry.find(L"Left") != std::wstring::npos && entry.find(L"Right") != std::wstring::npos) << entry;
    }
}

TEST(LayoutPage, AListOfSymbolsInTwoColumnsReadsColumnByColumn)
{
    // Two columns of entries, each a symbol and its meaning set apart, under
    // a line of text across the column. The right column's lines keep
    // baselines of their own: each column reads down, each symbol with its
    // meaning. Set on the left's baselines, as a table's cells are, the
    // same pieces read row by row.
    struct Case {
        double offset; // of the right column's baselines
        bool columns;
    };
    for (const Case& c : {Case{5, true}, Case{0, false}}) {
        PageBuilder b;
        for (int side = 0; side < 2; ++side) {
            const double x = side == 0 ? 72 : 330;
            const std::wstring name = side == 0 ? L"L" : L"R";
            const double top = 100 + side * c.offset;
            b.Text(x, top, L"Let " + name + L" be the sets we use in all that follows");
            for (int i = 0; i < 10; ++i) {
                const double y = top + 14 * (i + 1);
                const std::wstring n = std::to_wstring(i);
                b.Text(x, y, name + n + (i % 3 == 0 ? L"(x)" : L""));
                b.Text(x + 50, y, L"Mean" + name + n + L" of it");
            }
        }
        OptionStore flowOnly;
        flowOnly.Set(keys::kDetectTables, false);
        const PageAnalysis a = b.Analyse(flowOnly);
        const std::wstring text = Texts(a);
        if (c.columns) {
            EXPECT_EQ(a.columns.size(), 2u) << text;
            EXPECT_LT(text.find(L"MeanL9"), text.find(L"Let R")) << text;
            for (int i = 0; i < 10; ++i)
                for (const wchar_t* side : {L"L", L"R"}) {
                    const std::wstring n = side + std::to_wstring(i);
                    const size_t symbol = text.find(n), meaning = text.find(L"Mean" + n);
                    ASSERT_NE(meaning, std::wstring::npos) << text;
                    // Nothing of another entry between a symbol and its meaning.
                    EXPECT_EQ(text.substr(symbol, meaning - symbol).find(L"Mean"), std::wstring::npos) << text;
                }
        } else {
            EXPECT_LT(text.find(L"MeanR0"), text.find(L"MeanL1")) << text;
        }
    }
}

TEST(LayoutPage, AJustifiedLineWithWideSpacesOverATableHeadStaysWhole)
{
    // A caption set justified, its spaces 0.7 em wide, its second line
    // short; under it a table's head and first row leave the place of one
    // of those spaces open, and a paragraph across the page follows. The caption
    // still reads line by line.
    PageBuilder b;
    double x = 72, gap = 0;
    for (const wchar_t* word : {L"Table", L"10:", L"Indicators", L"of", L"funding", L"for", L"upper", L"secondary"}) {
        if (std::wstring(word) == L"for")
            gap = x;
        x = b.Word(x, 100, word) + 8.4;
    }
    b.Text(130, 114, L"education and training");
    b.Text(x - 30, 128, L"(%)");
    b.Text(130, 142, L"Indicators");
    b.Text(gap + 6, 142, L"Weight of indicator in 2006");
    b.Text(72, 156, L"Effectiveness");
    b.Fill(72, 174, 420, L"P");
    const std::wstring text = Texts(b.Analyse());
    EXPECT_NE(text.find(L"Table 10: Indicators of funding for upper secondary"), std::wstring::npos) << text;
    EXPECT_LT(text.find(L"secondary"), text.find(L"education")) << text;
}

TEST(LayoutPage, AHeadingBesideTheTopOfTheNextColumnReadsWithItsOwn)
{
    // Two columns under a centred title; the left one opens with a heading
    // level with the right column's first line, then a short line, and its
    // text starts a line lower. The right column goes on from the left's
    // end, so the heading, the left column and then the right are read.
    PageBuilder b;
    b.Text(200, 60, L"A Title Over Both Columns", {18, 700});
    b.Text(72, 100, L"Heading", {14, 700});
    b.Text(72, 114, L"A short opening.");
    for (int i = 0; i < 10; ++i) {
        const double y = 100 + 14 * i;
        if (i >= 2)
            b.Fill(72, y, 220, L"L" + std::to_wstring(i));
        b.Fill(320, y, i == 1 ? 120 : 220, L"R" + std::to_wstring(i));
    }
    const std::wstring text = Texts(b.Analyse());
    EXPECT_LT(text.find(L"Heading"), text.find(L"L2w1")) << text;
    EXPECT_LT(text.find(L"L9w1"), text.find(L"R0w1")) << text;
    EXPECT_EQ(text.find(L"Heading|"), text.find(L"Heading")) << text;
}

TEST(LayoutPage, NarrowGutterAndAColumnThatStartsHigher)
{
    // Columns 10 points apart (less than the gap that cuts any line), the
    // left one opening with a short heading beside the right one's text.
    PageBuilder b;
    Look body{10};
    // Above the columns, a full-width paragraph whose last line is short.
    b.Fill(72, 60, 468, L"F", body);
    b.Page().words.back().box.right = 540;
    b.Text(72, 72, L"short end", body);
    b.Text(72, 100, L"Heading", {12, 700});
    b.Fill(310, 100, 230, L"R0", body);
    b.Page().words.back().box.right = 540;
    for (int i = 1; i < 10; ++i) {
        double y = 100 + 12 * i;
        b.Fill(72, y, 228, L"L" + std::to_wstring(i), body);
        b.Page().words.back().box.right = 300;
        b.Fill(310, y, 230, L"R" + std::to_wstring(i), body);
        b.Page().words.back().box.right = 540;
    }
    PageAnalysis a = b.Analyse();
    ASSERT_EQ(a.columns.size(), 2u) << Texts(a);
    std::wstring text = Texts(a);
    EXPECT_EQ(text.find(L"Fw1"), 0u) << text;
    EXPECT_NE(text.find(L"short end|Heading|L1w1"), std::wstring::npos) << text;
    EXPECT_LT(text.find(L"L9w"), text.find(L"R0w1")) << text;
    EXPECT_EQ(text.find(L"R0w1"), text.find(L"|R0w1") + 1) << text;
}

TEST(LayoutPage, ATitleOverBlocksSideBySideIsReadBeforeThem)
{
    // A title in large type centred at the top, a name under a seal on the
    // left and one on the right that start lower, then text across the
    // page. Set as the top of a middle column that runs on down beside the
    // others, the same lines are that column's and read after the left one.
    struct Case {
        bool column;
        const wchar_t* expected;
    };
    for (const Case& c : {Case{false, L"Police Department City of New York|Left Side Name|Mayor|Right Side Name"},
                          Case{true, L"Left Side Name|Mayor|Police Department City of New York|M0w1"}}) {
        PageBuilder b;
        b.Text(187, 70, L"Police Department", {28, 700});
        b.Text(194, 104, L"City of New York", {28, 700});
        b.Text(90, 114, L"Left Side Name", {10});
        b.Text(100, 127.6, L"Mayor", {10});
        b.Text(450, 121.7, L"Right Side Name", {10});
        b.Text(450, 135, L"Police Commissioner", {10});
        if (c.column)
            for (int i = 0; i < 4; ++i)
                b.Fill(190, 130 + 14 * i, 225, L"M" + std::to_wstring(i), {10});
        for (int i = 0; i < 3; ++i)
            b.Fill(60, 200 + 12 * i, 490, L"F" + std::to_wstring(i), {10});
        const std::wstring text = Texts(b.Analyse());
        EXPECT_EQ(text.find(c.expected), 0u) << text;
    }
}

TEST(LayoutPage, ALabelBetweenPiecesOfABaselineJoinsTheirLine)
{
    // Labels of a diagram on one line, set far apart; one in larger type
    // sits a little lower, between two others. It is read in its place on
    // that line, not on a line of its own after it.
    PageBuilder b;
    b.Fill(72, 160, 400, L"A", {9});
    b.Text(72, 200, L"4x32 bit", {9});
    b.Text(150, 200, L"Store", {9});
    b.Text(196, 201.4, L"64", {11});
    b.Text(240, 200, L"Store", {9});
    b.Fill(72, 240, 400, L"B", {9});
    OptionStore flowOnly;
    flowOnly.Set(keys::kDetectTables, false);
    const std::wstring text = Texts(b.Analyse(flowOnly));
    EXPECT_NE(text.find(L"|4x32 bit Store 64 Store|"), std::wstring::npos) << text;
}

TEST(LayoutPage, AParagraphRunsOnIntoTheNextColumn)
{
    // The left column's last sentence goes on at the top of the right one;
    // the right column's second paragraph starts a sentence of its own.
    PageBuilder b;
    for (int i = 0; i < 6; ++i) {
        double y = 100 + 14.4 * i;
        b.Fill(72, y, 220, L"L" + std::to_wstring(i));
        b.Page().words.back().box.right = 292;
        if (i < 3) {
            b.Fill(320, y, 220, i == 0 ? L"r" : L"R" + std::to_wstring(i));
            b.Page().words.back().box.right = 540;
            if (i == 2)
                b.Page().words.back().text += L".";
        }
    }
    b.Text(320, 100 + 14.4 * 4, L"New sentence here.");
    PageAnalysis a = b.Analyse();
    ASSERT_EQ(a.columns.size(), 2u) << Texts(a);
    std::wstring text = Texts(a);
    EXPECT_NE(text.find(L"L5w8 rw1"), std::wstring::npos) << text;
    EXPECT_NE(text.find(L"|New sentence here.|"), std::wstring::npos) << text;
    ASSERT_EQ(a.order.size(), 2u) << text;
    for (const PageBlock& block : a.order)
        EXPECT_LT(size_t(block.index), a.paragraphs.size());
    EXPECT_EQ(a.paragraphs.size(), 2u);
    const Paragraph& joined = a.paragraphs[size_t(a.order[0].index)];
    EXPECT_EQ(joined.lines.size(), 9u);
    EXPECT_EQ(joined.runs.size(), 1u) << "one look, one run";
    EXPECT_EQ(joined.lines.back().words.back().run, 0);
}

TEST(LayoutPage, TranscriptLineNumbersAndColonColumnStayApart)
{
    // A transcript page: a running header over the text, numbers 1 to 25
    // down the left margin, the text beside them (some lines indented, the
    // last ones blank), and a caption whose parties and case number a
    // column of colons divides.
    PageBuilder b;
    Look body{12, 400, false, L"Courier"};
    b.Text(190, 50, L"Official - Subject to Review", body);
    const std::wstring caption[] = {L"UNITED STATES OF AMERICA,", L"Petitioner,", L"v.", L"JOHN DOE ROE,"};
    for (int n = 1; n <= 25; ++n) {
        const double y = 80 + 26 * (n - 1);
        b.Text(40, y, std::to_wstring(n), body);
        if (n >= 3 && n <= 6) {
            b.Text(100, y, caption[n - 3], body);
            b.Text(330, y, L":", body);
            if (n == 4)
                b.Text(370, y, L"No. 12-345", body);
        } else if (n < 21) {
            // Many short lines, as a transcript's answers are.
            b.Fill(n % 4 == 0 ? 136 : 100, y, n % 2 == 0 ? 90 : 440, L"T" + std::to_wstring(n), body);
        }
    }
    PageAnalysis a = b.Analyse();
    std::vector<std::wstring> numbers;
    for (const PageBlock& block : a.order) {
        if (block.kind != BlockKind::Paragraph)
            continue;
        const std::wstring text = ParagraphText(a, block);
        const bool digits = text.find_first_not_of(L"0123456789") == std::wstring::npos;
        if (digits)
            numbers.push_back(text);
        // No number is read into the text, nor a colon into the caption.
        EXPECT_TRUE(digits || !std::iswdigit(text[0]) || text.rfind(L"No.", 0) == 0) << text;
        EXPECT_TRUE(text == L":" || text.find(L':') == std::wstring::npos) << text;
    }
    ASSERT_EQ(numbers.size(), 25u) << Texts(a);
    for (int n = 1; n <= 25; ++n)
        EXPECT_EQ(numbers[size_t(n - 1)], std::to_wstring(n));
    // The header comes first, over the numbers as over the text; the text
    // reads top to bottom, line 20 after line 7, and keeps its indent.
    std::wstring text = Texts(a);
    EXPECT_EQ(text.find(L"Official - Subject to Review|"), 0u) << text;
    EXPECT_LT(text.find(L"T7w1"), text.find(L"T20w1")) << text;
    EXPECT_LT(text.find(L"UNITED STATES"), text.find(L"JOHN DOE")) << text;
    ASSERT_LE(a.columns.size(), 2u) << "numbers are no column of the section";
}

// The paragraphs of a page that are numbers alone, in reading order; unless
// `intoText`, every other paragraph must not open with a number (none is
// read into the text).
std::vector<std::wstring> NumbersApart(const PageAnalysis& a, bool intoText = false)
{
    std::vector<std::wstring> numbers;
    for (const PageBlock& block : a.order) {
        if (block.kind != BlockKind::Paragraph)
            continue;
        const std::wstring text = ParagraphText(a, block);
        if (text.find_first_not_of(L"0123456789") == std::wstring::npos)
            numbers.push_back(text);
        else
            EXPECT_TRUE(intoText || !std::iswdigit(text[0])) << text;
    }
    return numbers;
}

TEST(LayoutPage, LineNumbersCloseToShortLinesStayApart)
{
    // A transcript's first page: a caption of short lines and blank lines
    // at its foot, the numbers (right-aligned) only 1.5 em before the text,
    // as closely as word processors set them. They number blank lines too,
    // which no list of contents does: a column of numbers, not the lines'
    // first words.
    PageBuilder b;
    Look body{12, 400, false, L"Courier"};
    const std::wstring caption[] = {L"IN THE SUPREME COURT",
                                    L"- - - - - - - - x",
                                    L"JANE ROE,",
                                    L"Petitioner,",
                                    L"v.",
                                    L"CITY OF ELM GROVE,",
                                    L"Respondent.",
                                    L"- - - - - - - - x",
                                    L"Maple Bend, Montana",
                                    L"Wednesday, January 23, 2023",
                                    L"",
                                    L"The above-entitled matter came on for argument",
                                    L"before the Court at 11:58 a.m.",
                                    L"APPEARANCES:",
                                    L"ALICE OKAFOR, ESQ., on behalf of the",
                                    L"Petitioner."};
    for (int n = 1; n <= 25; ++n) {
        const double y = 80 + 25 * (n - 1);
        b.Text(n < 10 ? 56 : 50, y, std::to_wstring(n), body);
        if (n <= 16)
            b.Text(n == 1 ? 180 : n == 4 || n == 7 ? 130 : 80, y, caption[n - 1], body);
        // The caption's parties stand left of a column of bars, the
        // docket number right of it.
        if (n >= 3 && n <= 7)
            b.Text(300, y, L"|", body);
        if (n == 5)
            b.Text(330, y, L"No. 24-7177", body);
    }
    const PageAnalysis a = b.Analyse();
    const std::vector<std::wstring> numbers = NumbersApart(a);
    ASSERT_EQ(numbers.size(), 25u) << Texts(a);
    for (int n = 1; n <= 25; ++n)
        EXPECT_EQ(numbers[size_t(n - 1)], std::to_wstring(n));
    const std::wstring text = Texts(a);
    EXPECT_LT(text.find(L"JANE ROE"), text.find(L"Respondent.")) << text;
}

TEST(LayoutPage, LinesNumberedEveryFifthLineStayApart)
{
    // A filing numbered on every fifth line only (5, 10, ... 25), the
    // numbers 1.5 em before the text: they count the lines five at a time,
    // five lines apart, and stand apart from the text however short its
    // lines are. The first four lines fill the column.
    PageBuilder b;
    Look body{12, 400, false, L"Times"};
    for (int n = 1; n <= 25; ++n) {
        const double y = 80 + 24 * (n - 1);
        const std::wstring name = L"L" + std::to_wstring(n);
        if (n % 5 == 0)
            b.Text(n < 10 ? 56 : 50, y, std::to_wstring(n), body);
        if (n <= 4)
            b.Fill(80, y, 440, name, body);
        else if (n % 7 != 3)
            b.Text(n % 3 == 0 ? 116 : 80, y, name + L" short line", body);
    }
    const PageAnalysis a = b.Analyse();
    const std::vector<std::wstring> numbers = NumbersApart(a);
    EXPECT_EQ(numbers, (std::vector<std::wstring>{L"5", L"10", L"15", L"20", L"25"})) << Texts(a);
    // Every line the numbers count is a paragraph of its own, in order,
    // the four over the first number too.
    std::vector<std::wstring> opening;
    for (const PageBlock& block : a.order) {
        const std::wstring text = ParagraphText(a, block);
        if (block.kind == BlockKind::Paragraph && text[0] == L'L')
            opening.push_back(text.substr(0, text.find_first_of(L"w ")));
    }
    std::vector<std::wstring> lines;
    for (int n = 1; n <= 25; ++n)
        if (n % 7 != 3 || n <= 4)
            lines.push_back(L"L" + std::to_wstring(n));
    EXPECT_EQ(opening, lines) << Texts(a);
}

TEST(LayoutPage, ContentsSectionNumbersAnEmBeforeTheirTitlesStayWithThem)
{
    // A list of contents whose section numbers stand 1.5 em before their
    // titles, as closely as line numbers may: they number no blank line
    // and count by one, so they are the entries' own.
    PageBuilder b;
    for (int n = 1; n <= 8; ++n) {
        const double y = 130 + 16 * (n - 1);
        b.Text(125, y, std::to_wstring(n));
        b.Text(149, y, L"Title" + std::to_wstring(n));
    }
    const PageAnalysis a = b.Analyse();
    EXPECT_TRUE(NumbersApart(a, true).empty()) << Texts(a);
    const std::wstring text = Texts(a);
    for (int n = 1; n <= 8; ++n)
        EXPECT_NE(text.find(std::to_wstring(n) + L" Title" + std::to_wstring(n)), std::wstring::npos) << text;
}

TEST(LayoutPage, NumbersThatCountLines)
{
    // Numbers down a page (position, value) and the step they count lines
    // by, lines at least 12 points high.
    using Numbers = std::vector<std::pair<double, int32_t>>;
    const struct {
        const char* what;
        Numbers numbers;
        int32_t step;
    } cases[] = {
        {"every line", {{10, 1}, {24, 2}, {38, 3}, {52, 4}}, 1},
        {"every line, given out of order", {{38, 3}, {10, 1}, {24, 2}}, 1},
        {"every fifth line", {{70, 5}, {140, 10}, {210, 15}, {280, 20}}, 5},
        {"every fifth line, one missed", {{70, 5}, {140, 10}, {280, 20}, {350, 25}, {420, 30}, {490, 35}}, 5},
        {"years over a chart's rows", {{10, 2005}, {32, 2010}, {54, 2015}, {76, 2020}}, 0},
        {"every fifth line, unevenly", {{70, 5}, {100, 10}, {210, 15}, {230, 20}}, 0},
        {"amounts", {{10, 12}, {24, 40}, {38, 7}}, 0},
        {"two numbers", {{10, 1}, {24, 2}}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(page_parts::LineNumberStep(c.numbers, 12), c.step) << c.what;
}

TEST(LayoutPage, ChartRowLabelsInTheMarginReadWithTheirRows)
{
    // A bar chart drawn as text: a year before each bar, well clear of the
    // values printed on it, then the page's text. Years count no lines:
    // each reads before its row's values, not after the page's text. (Read
    // as text, as a chart is where no table is found in it.)
    PageBuilder b;
    b.Text(72, 80, L"Figure 1: Population by age group");
    const int years[] = {2001, 2005, 2010, 2015, 2030};
    for (int r = 0; r < 5; ++r) {
        const double y = 110 + 22 * r;
        b.Text(84, y, std::to_wstring(years[r]));
        b.Text(150 - 2 * r, y, L"3" + std::to_wstring(r) + L".5");
        b.Text(300 - 3 * r, y, L"4" + std::to_wstring(r) + L".0");
        b.Text(450, y, L"2" + std::to_wstring(r) + L".4");
    }
    for (int i = 0; i < 4; ++i)
        b.Fill(72, 260 + 14 * i, 440, L"T" + std::to_wstring(i));
    OptionStore flowOnly;
    flowOnly.Set(keys::kDetectTables, false);
    std::wstring text = Texts(b.Analyse(flowOnly));
    std::replace(text.begin(), text.end(), L'|', L' ');
    std::wistringstream in(text);
    std::wstring all, word;
    while (in >> word)
        all += word + L" ";
    std::wstring rows;
    for (int r = 0; r < 5; ++r)
        rows += std::to_wstring(years[r]) + L" 3" + std::to_wstring(r) + L".5 4" + std::to_wstring(r) + L".0 2" +
                std::to_wstring(r) + L".4 ";
    EXPECT_NE(all.find(rows + L"T0w1"), std::wstring::npos) << all;
}

TEST(LayoutPage, APageNumberThatOpensARunningHeaderIsReadFirst)
{
    // A book's even page: its number at the left of the head, the chapter's
    // title further right, then the text. The number stands apart from the
    // title and is read before it, not after the page's text.
    PageBuilder b;
    b.Text(72, 60, L"4");
    b.Text(250, 60, L"1.1. TOPOLOGICAL SPACES");
    for (int i = 0; i < 5; ++i)
        b.Fill(72, 100 + 14 * i, 440, L"T" + std::to_wstring(i));
    const std::wstring text = Texts(b.Analyse());
    EXPECT_EQ(text.find(L"4|1.1. TOPOLOGICAL SPACES|"), 0u) << text;
}

TEST(LayoutPage, ARuleUnderTheRunningHeaderEndsTheGapsBelowIt)
{
    // A book's page: its number and the chapter's title set right over a
    // rule, then a short line, and a line whose formula stands apart after
    // a wide space under the title. Whitespace runs down from the head to
    // that formula; the rule sets the head apart, so the title is read
    // with its number, before the text. A rule that stops short of the
    // text beside the gap (a chart's grid line) sets nothing apart.
    struct Case {
        double ruleLeft;
        bool titleFirst;
    };
    for (const Case c : {Case{72, true}, Case{200, false}}) {
        PageBuilder b;
        // The head stands close over the text: no blank line sets it apart.
        b.Text(72, 56, L"14");
        b.Text(432, 56, L"1.4. CONNECTEDNESS");
        SourcePath rule;
        rule.kind = PathKind::Rectangle;
        rule.box = {c.ruleLeft, 59, 540, 59.4};
        rule.filled = true;
        rule.fillColour = 0;
        b.Page().paths.push_back(rule);
        b.Text(72, 70, L"Proof: by contradiction.");
        b.Text(90, 84, L"Assume A = A1 u A2, Ai closed,");
        b.Text(340, 84, L"A1 n A2 = 0");
        for (int i = 0; i < 4; ++i)
            b.Fill(72, 100 + 14 * i, 468, L"T" + std::to_wstring(i));
        const std::wstring text = Texts(b.Analyse());
        EXPECT_EQ(text.find(L"1.4. CONNECTEDNESS") < text.find(L"Proof"), c.titleFirst) << text;
        EXPECT_LT(text.find(L"Assume"), text.find(L"T0w1")) << text;
    }
}

TEST(LayoutPage, ContentsEntriesKeepTheirNumbersAndStandApart)
{
    // A list of contents: section numbers a little before their titles,
    // page numbers at the far right. The numbers are read with their
    // entries (no column of line numbers), one paragraph per entry.
    PageBuilder b;
    b.Text(125, 100, L"Contents", Look{17});
    const std::wstring titles[] = {L"Foo", L"Bar", L"Baz", L"Qux", L"Quux"};
    for (int n = 1; n <= 5; ++n) {
        const double y = 130 + 22 * (n - 1);
        b.Text(125, y, std::to_wstring(n));
        b.Text(140, y, titles[n - 1]);
        b.Text(463, y, std::to_wstring(n + 1));
    }
    const PageAnalysis a = b.Analyse();
    EXPECT_EQ(Texts(a), L"Contents|1 Foo 2|2 Bar 3|3 Baz 4|4 Qux 5|5 Quux 6|");
}

TEST(LayoutPage, ContentsPageNumbersAfterLeadersStayWithTheirEntries)
{
    // Entries led by dots across the column to their page numbers, which a
    // gap down the page sets apart: the numbers are the entries', not a
    // column read after them.
    PageBuilder b;
    for (int n = 1; n <= 8; ++n) {
        const double y = 100 + 14 * n;
        double x = b.Text(n % 3 == 0 ? 125 : 140, y, L"1." + std::to_wstring(n) + L" Entry" + std::to_wstring(n));
        while (x < 450)
            x = b.Text(x + 3, y, L".");
        b.Text(462, y, std::to_wstring(10 * n));
    }
    const std::wstring text = Texts(b.Analyse());
    for (int n = 1; n <= 8; ++n) {
        const std::wstring number = L" " + std::to_wstring(10 * n) + L"|";
        const size_t entry = text.find(L"Entry" + std::to_wstring(n) + L" ");
        ASSERT_NE(entry, std::wstring::npos) << text;
        EXPECT_EQ(text.find(L"|", entry), text.find(number, entry) + number.size() - 1) << text;
    }
}

TEST(LayoutPage, ThreeColumnsOfUnequalWidthsAndASidebar)
{
    // A title across the page, three columns (the first wider), a sidebar of
    // short lines in the margin beside part of the third, and a footer line
    // across the page under them.
    PageBuilder b;
    Look body{10};
    b.Text(200, 60, L"The Precinct Bulletin", {20, 700});
    for (int i = 0; i < 14; ++i) {
        const double y = 100 + 12 * i;
        b.Fill(40, y, 200, L"A" + std::to_wstring(i), body);
        b.Fill(255, y, 130, L"B" + std::to_wstring(i), body);
        b.Fill(400, y, 110, L"C" + std::to_wstring(i), body);
        if (i >= 3 && i < 8)
            b.Fill(525, y, 80, L"S" + std::to_wstring(i), body);
    }
    b.Fill(40, 300, 540, L"F", body);
    PageAnalysis a = b.Analyse();
    const std::wstring text = Texts(a);
    // The sidebar is a block beside the third column, not a fourth column.
    ASSERT_EQ(a.columns.size(), 3u) << text;
    EXPECT_EQ(text.find(L"The Precinct Bulletin|"), 0u) << text;
    size_t at = 0;
    for (const wchar_t* column : {L"A", L"B", L"C", L"S"}) {
        const size_t first = text.find(std::wstring(column) + L"0w1") != std::wstring::npos
                                 ? text.find(std::wstring(column) + L"0w1")
                                 : text.find(std::wstring(column) + L"3w1");
        size_t last = 0;
        for (int i = 13; i >= 0 && last == 0; --i) {
            size_t found = text.rfind(std::wstring(column) + std::to_wstring(i) + L"w");
            last = found == std::wstring::npos ? 0 : found;
        }
        ASSERT_NE(first, std::wstring::npos) << column;
        EXPECT_GE(first, at) << column << " " << text;
        at = last;
    }
    EXPECT_GT(text.find(L"Fw1"), at) << text;
    // The sidebar is a block of its own, never inside a column's paragraph.
    for (const PageBlock& block : a.order)
        if (block.kind == BlockKind::Paragraph) {
            const std::wstring p = ParagraphText(a, block);
            if (p.find(L"S3w1") != std::wstring::npos) {
                EXPECT_EQ(p.find(L"C"), std::wstring::npos) << p;
            }
        }
}

// Whether every word with one of the prefixes comes before any with the
// next, and no paragraph holds words of two of them.
void ExpectColumnByColumn(const PageAnalysis& a, const std::vector<std::wstring>& prefixes)
{
    const std::wstring text = Texts(a);
    size_t at = 0;
    for (const std::wstring& prefix : prefixes) {
        const size_t first = text.find(L" " + prefix), last = text.rfind(L" " + prefix);
        const size_t start = text.find(L"|" + prefix) < first ? text.find(L"|" + prefix) : first;
        ASSERT_NE(start, std::wstring::npos) << prefix << " " << text;
        EXPECT_GE(start, at) << prefix << " " << text;
        at = std::max(last == std::wstring::npos ? start : last, start);
    }
    for (const PageBlock& block : a.order)
        if (block.kind == BlockKind::Paragraph) {
            const std::wstring p = L" " + ParagraphText(a, block);
            size_t held = 0;
            for (const std::wstring& prefix : prefixes)
                held += p.find(L" " + prefix) != std::wstring::npos ? 1 : 0;
            EXPECT_LE(held, 1u) << p;
        }
}

SourcePath FilledRule(const Rect& box)
{
    SourcePath rule;
    rule.kind = PathKind::Rectangle;
    rule.box = box;
    rule.filled = true;
    rule.fillColour = 0;
    return rule;
}

TEST(LayoutPage, ATitleOverTheMiddleColumnsIsReadBeforeAllOfThem)
{
    // A sidebar in smaller type, then three columns; the title and its
    // authors stand over the first two columns only, so the gaps beside
    // the sidebar and before the last column run on up through them, and
    // make no columns alone (the part between them holds the title over
    // two columns). The title is read first, then the sidebar and the
    // columns one after another.
    PageBuilder b;
    b.Text(200, 50, L"Need With Were Make", {18, 700});
    b.Text(215, 72, L"Grace Halvorsen, Thomas Okafor");
    const Look small{9};
    for (int i = 0; i < 14; ++i) {
        const double y = 100 + 14 * i;
        if (i < 12)
            b.Fill(36, y, 104, L"S" + std::to_wstring(i), small);
        b.Fill(160, y, 140, L"A" + std::to_wstring(i));
        b.Fill(320, y, 120, L"B" + std::to_wstring(i));
        b.Fill(460, y, 120, L"C" + std::to_wstring(i));
    }
    const PageAnalysis a = b.Analyse();
    const std::wstring text = Texts(a);
    EXPECT_EQ(text.find(L"Need With Were Make|Grace Halvorsen, Thomas Okafor|"), 0u) << text;
    ExpectColumnByColumn(a, {L"S", L"A", L"B", L"C"});
}

TEST(LayoutPage, ThreeNarrowRuledColumnsUnderARunningHeader)
{
    // A register's page: a running header across the top (its text over
    // the first two columns, the page number at the right edge), then
    // three narrow columns with a rule in each narrow gutter, a bold
    // heading and short lines among them. No line joins across a rule, and
    // the header is read first, its number after its text.
    PageBuilder b;
    const Look body{8.5};
    const Look bold{8.5, 700};
    b.Text(36, 40, L"National Register / Vol. 79, No. 200 / Tuesday, October 9, 2022 / Notices", body);
    b.Text(549, 40, L"44147", body);
    const double lefts[] = {36, 223, 403};
    const wchar_t* names[] = {L"A", L"B", L"C"};
    for (int i = 0; i < 30; ++i) {
        const double y = 70 + 10.2 * i;
        for (int c = 0; c < 3; ++c) {
            const std::wstring prefix = names[c] + std::to_wstring(i);
            if (i == 12)
                b.Text(lefts[c], y, prefix + L"w1 DEPARTMENT OF LABOR", bold);
            else
                b.Fill(lefts[c], y, i % 7 == 6 ? 60 : 170, prefix, body);
        }
    }
    b.Page().paths.push_back(FilledRule({215.75, 60, 216.25, 380}));
    b.Page().paths.push_back(FilledRule({395.75, 60, 396.25, 380}));
    const PageAnalysis a = b.Analyse();
    const std::wstring text = Texts(a);
    EXPECT_EQ(text.find(L"National Register / Vol. 79, No. 200 / Tuesday, October 9, 2022 / Notices 44147|"), 0u)
        << text;
    ExpectColumnByColumn(a, {L"A", L"B", L"C"});
}

SourcePath StrokedLine(double left, double top, double right, double bottom)
{
    SourcePath line;
    line.kind = PathKind::Line;
    line.box = {left, top, right, bottom};
    line.points = {{left, top}, {right, bottom}};
    line.stroked = true;
    line.strokeColour = 0;
    line.lineWidth = 0.5;
    return line;
}

// A box of precinct results as a bulletin draws it: `rows` lines at a
// pitch of 10 from its top, each a label ("B3r2 VOTERS") with its count
// set right, its sides drawn in a piece per line (as the borders of
// consecutive paragraphs are) and its top and bottom across, or the whole
// box stroked as one rectangle.
void ResultsBox(PageBuilder& b, double left, double top, int box, int rows, bool oneRectangle = false)
{
    const double width = 170;
    const Look small{7.5};
    std::vector<SourcePath>& paths = b.Page().paths;
    const Look bold{7.5, 700};
    static const wchar_t* const labels[] = {
        L"Registered Voters", L"Ballots Cast",           L"STATE SENATOR", L"ABERNATHY (GRN)",
        L"NAKAMURA (LIB)",    L"MEASURE A - PARKS BOND", L"YES",           L"NO"};
    for (int r = 0; r < rows; ++r) {
        const double baseline = top + 10 * (r + 1);
        const std::wstring label = r == 0 ? L"PRECINCT" : labels[(r - 1) % 8];
        const bool heading = r == 0 || label.back() == L'R' || label.back() == L'D';
        b.Text(left + 4, baseline, L"B" + std::to_wstring(box) + L"r" + std::to_wstring(r) + L" " + label,
               heading ? bold : small);
        if (!heading) {
            const std::wstring count = std::to_wstring((box * 37 + r * 211) % 3000 + 10);
            b.Text(left + width - 4 - 3.75 * double(count.size()), baseline, count, small);
        }
        const double from = r == 0 ? top : top + 10 * r + 2.5;
        const double to = r + 1 == rows ? top + 10 * rows + 5 : top + 10 * (r + 1) + 2.5;
        if (!oneRectangle)
            for (const double x : {left, left + width})
                paths.push_back(StrokedLine(x, from, x, to));
    }
    const double bottom = top + 10 * rows + 5;
    if (oneRectangle) {
        SourcePath frame = StrokedLine(left, top, left + width, bottom);
        frame.kind = PathKind::Rectangle;
        paths.push_back(frame);
        return;
    }
    paths.push_back(StrokedLine(left, top, left + width, top));
    paths.push_back(StrokedLine(left, bottom, left + width, bottom));
}

// The boxes ("B<n>r<row>") in the order the page is read.
std::vector<int> BoxesRead(const PageAnalysis& a)
{
    std::vector<int> boxes;
    std::wstring text = Texts(a);
    std::replace(text.begin(), text.end(), L'|', L' ');
    std::wistringstream in(text);
    std::wstring word;
    while (in >> word) {
        const size_t r = word.find(L'r');
        if (word.size() > 2 && word[0] == L'B' && r != std::wstring::npos && r > 1 && std::iswdigit(word[1]) &&
            (boxes.empty() || boxes.back() != std::stoi(word.substr(1, r - 1))))
            boxes.push_back(std::stoi(word.substr(1, r - 1)));
    }
    return boxes;
}

TEST(LayoutPage, BoxesOfResultsAreReadBoxByBox)
{
    // Boxes of results under a title, their lines on one pitch down the
    // whole page so that the rows of boxes side by side share baselines,
    // as a table's cells would. Stacked in columns of unequal heights (the
    // ends of all three columns' boxes meet once across the page), they
    // are read column by column; set in rows of boxes side by side, row by
    // row. Each box is read whole: its head, then its rows. (The boxes
    // in columns are stroked as rectangles, those in rows drawn in pieces.)
    // Where the other columns ran out, the boxes left run on down theirs.
    struct Case {
        const char* name;
        std::vector<std::vector<int>> rows; // per column, its boxes' rows top to bottom
        bool grid;                          // boxes of a row share their top
        bool oneRectangle;
        std::vector<int> expected;
    };
    const std::vector<Case> cases = {
        {"columns", {{6, 5, 7}, {4, 7, 8}, {11, 7}}, false, true, {0, 1, 2, 3, 4, 5, 6, 7}},
        {"rows", {{6, 5}, {4, 7}, {5, 3}}, true, false, {0, 2, 4, 1, 3, 5}},
        // The second column holds one box, shorter than the first column's
        // first: the two meet at their tops alone, no row of a grid.
        {"one column runs on", {{8, 6, 7, 5}, {6}}, false, true, {0, 1, 2, 3, 4}},
        // The columns' first two boxes are of one height each, so they
        // meet across the page as a grid's rows would; the boxes under
        // them are staggered.
        {"columns level at the top", {{5, 5, 9, 6}, {5, 5, 12, 4}}, false, true, {0, 1, 2, 3, 4, 5, 6, 7}},
    };
    for (const Case& c : cases) {
        PageBuilder b;
        b.Text(200, 50, L"OFFICIAL RESULTS", {14, 700});
        int box = 0;
        std::vector<double> rowTops = {70};
        if (c.grid)
            for (size_t k = 0; k + 1 < c.rows[0].size(); ++k) {
                int tallest = 0;
                for (const std::vector<int>& column : c.rows)
                    tallest = std::max(tallest, column[k]);
                rowTops.push_back(rowTops.back() + 10 * tallest + 10);
            }
        for (size_t column = 0; column < c.rows.size(); ++column) {
            double top = 70;
            for (size_t k = 0; k < c.rows[column].size(); ++k) {
                if (c.grid)
                    top = rowTops[k];
                ResultsBox(b, 36 + 180 * double(column), top, box++, c.rows[column][k], c.oneRectangle);
                top += 10 * c.rows[column][k] + 10;
            }
        }
        const PageAnalysis a = b.Analyse();
        EXPECT_EQ(BoxesRead(a), c.expected) << c.name << ": " << Texts(a);
        EXPECT_EQ(Texts(a).find(L"OFFICIAL RESULTS|"), 0u) << c.name;
    }
}

// The blocks (each item's label) in the order the groups read them.
std::vector<int> BlocksRead(const page_parts::ReadingOrder& order, const std::vector<int>& label)
{
    std::vector<int> read;
    for (const page_parts::OrderedGroup& group : order.groups)
        for (int32_t id : group.items)
            if (read.empty() || read.back() != label[size_t(id)])
                read.push_back(label[size_t(id)]);
    return read;
}

TEST(LayoutPage, ATableUnderAColumnOfBoxesIsReadWithItsColumn)
{
    // Boxes of results stacked in two columns; under the first column's
    // last box, with no frame round it, a table (boxes the table finder
    // took as one) runs on down that column below the second column's
    // end; the page's footer stands far below. The table is read at the
    // foot of its column, before the second column; the footer last.
    using page_parts::FlowItem;
    const std::vector<Rect> frames = {{36, 52, 208, 168},  {36, 173, 208, 290},  {36, 294, 208, 385},
                                      {219, 52, 386, 185}, {219, 189, 386, 248}, {219, 252, 386, 343}};
    std::vector<FlowItem> items;
    std::vector<int> label; // the frame of each item; 6 the table, 7 the footer
    for (size_t f = 0; f < frames.size(); ++f)
        for (int r = 1; r <= 3; ++r) {
            const double baseline = frames[f].top + 10 * r;
            items.push_back({BlockKind::Paragraph, int32_t(items.size()),
                             Rect{frames[f].left + 4, baseline - 7, frames[f].right - 4, baseline + 2}, baseline - 5,
                             baseline, false, 3});
            label.push_back(int(f));
        }
    items.push_back({BlockKind::Table, 0, Rect{36, 385, 208, 639}, 385, 639});
    label.push_back(6);
    items.push_back({BlockKind::Paragraph, int32_t(items.size()), Rect{36, 757, 122, 764}, 759, 764, false, 4});
    label.push_back(7);
    const page_parts::ReadingOrder order = page_parts::OrderFlow(items, {36, 52, 386, 764}, 7, {}, frames);
    EXPECT_EQ(BlocksRead(order, label), (std::vector<int>{0, 1, 2, 6, 3, 4, 5, 7}));
}

TEST(LayoutPage, BoxesOfResultsHoldingTablesAreReadBoxByBox)
{
    // Boxes of results in two columns where the table finder took most
    // boxes' rows as tables: a box holds its head line and a table, or a
    // table alone. Only one box in each column still holds lines of its
    // own, and the two do not stand side by side; the boxes holding
    // tables stand beside them. Each box is read whole, column by column.
    using page_parts::FlowItem;
    const std::vector<Rect> frames = {
        {29, 52, 203, 195}, {29, 199, 203, 342}, {29, 346, 203, 408}, {214, 52, 383, 114}, {214, 118, 383, 180}};
    std::vector<FlowItem> items;
    std::vector<int> label; // the frame of each item
    auto line = [&](double left, double right, double baseline, int32_t words, int frame) {
        items.push_back({BlockKind::Paragraph, int32_t(items.size()), Rect{left, baseline - 7, right, baseline + 2},
                         baseline - 5, baseline, false, words, -1, -5 * words});
        label.push_back(frame);
    };
    auto table = [&](const Rect& box, int frame) {
        items.push_back({BlockKind::Table, int32_t(items.size()), box, box.top, box.bottom});
        label.push_back(frame);
    };
    line(33, 88, 63, 2, 0);
    table({33, 65, 186, 192}, 0);
    table({29, 199, 203, 342}, 1);
    for (int r = 0; r < 6; ++r) {
        const double baseline = 357 + 9 * r;
        line(33, 100, baseline, 2, 2);
        if (r > 0) {
            line(127, 146, baseline, 1, 2);
            line(160, 186, baseline, 1, 2);
        }
        if (r < 5) {
            line(218, 280, baseline - 294, 2, 3);
            if (r > 0)
                line(313, 332, baseline - 294, 1, 3);
            if (r > 1)
                line(346, 371, baseline - 294, 1, 3);
        }
    }
    line(218, 289, 129, 2, 4);
    table({218, 128, 371, 177}, 4);
    const page_parts::ReadingOrder order = page_parts::OrderFlow(items, {29, 52, 383, 408}, 7.5, {}, frames);
    EXPECT_EQ(BlocksRead(order, label), (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(LayoutPage, FramesDrawnAsOutlines)
{
    // Closed outlines stroked as one path: a rectangle's four corners, and
    // one started in the middle of its bottom side (a point more at each
    // end), are frames; an L and a shape with a slanted side are none.
    auto framed = [](const std::vector<PointF>& points) {
        SourcePath path;
        path.kind = PathKind::Polygon;
        path.points = points;
        path.closed = true;
        path.stroked = true;
        path.strokeColour = 0x345ea4;
        path.box = {1e9, 1e9, -1e9, -1e9};
        for (const PointF& p : points)
            path.box = {std::min(path.box.left, p.x), std::min(path.box.top, p.y), std::max(path.box.right, p.x),
                        std::max(path.box.bottom, p.y)};
        return page_parts::FindFrames({path}, 1).size() == 1;
    };
    EXPECT_TRUE(framed({{426, 76}, {541, 76}, {541, 162}, {426, 162}}));
    EXPECT_TRUE(framed({{484, 162}, {426, 162}, {426, 76}, {541, 76}, {541, 162}, {484, 162}}));
    EXPECT_FALSE(framed({{426, 76}, {541, 76}, {541, 120}, {480, 120}, {480, 162}, {426, 162}}));
    EXPECT_FALSE(framed({{426, 76}, {541, 76}, {530, 162}, {426, 162}}));
}

// Words set justified from left to right: the spaces share what the words
// leave of the width.
void Justified(PageBuilder& b, double left, double right, double baseline, const std::vector<std::wstring>& words)
{
    const Look look;
    double used = 0;
    for (const std::wstring& word : words)
        used += 0.5 * look.size * double(word.size());
    const double space = words.size() > 1 ? (right - left - used) / double(words.size() - 1) : 0;
    double x = left;
    for (size_t k = 0; k < words.size(); ++k) {
        if (k > 0)
            b.Page().words.back().spaceAfter = true;
        x = b.Word(x, baseline, words[k], look) + space;
    }
}

TEST(LayoutPage, ANarrowJustifiedColumnIsReadAfterTheOneItsLinesRunInto)
{
    // Three justified columns, the third 5 em wide with two words a line
    // a space wider than the gutter before it apart. In the first two rows
    // the second column's words are spaced wider than that gutter too, so
    // each of those rows is one line across it: cut there, the three
    // columns are read one after another.
    PageBuilder b;
    for (int i = 0; i < 12; ++i) {
        const double y = 100 + 14 * i;
        const std::wstring row = (i < 10 ? L"0" : L"") + std::to_wstring(i);
        std::vector<std::wstring> a, m, c = {L"C" + row + (i % 2 ? L"xx" : L"x"), L"C" + row + (i % 2 ? L"" : L"y")};
        for (int k = 1; k <= 5; ++k) {
            a.push_back(L"A" + row + L"w" + std::to_wstring(k));
            if (i >= 2 || k < 5)
                m.push_back(L"B" + row + L"w" + std::to_wstring(k));
        }
        Justified(b, 72, 232, y, a);
        Justified(b, 244, 404, y, m);
        Justified(b, 414, 474, y, c);
    }
    const PageAnalysis a = b.Analyse();
    ExpectColumnByColumn(a, {L"A", L"B", L"C"});
}

// Flow items of lines of Latin text whose places a test sets out (11 pt
// type), each labelled with its block, and the blocks in the order they
// are read.
struct PlacedLines {
    std::vector<page_parts::FlowItem> items;
    std::vector<int> label;

    void Line(double left, double right, double baseline, int32_t words, int block)
    {
        items.push_back({BlockKind::Paragraph, int32_t(items.size()), Rect{left, baseline - 9, right, baseline + 3},
                         baseline - 7.7, baseline, false, words, -1, -5 * words});
        label.push_back(block);
    }

    std::vector<int> Read(const std::vector<Rect>& frames = {}) const
    {
        Rect area;
        for (const page_parts::FlowItem& item : items)
            area = area.United(item.box);
        return BlocksRead(page_parts::OrderFlow(items, area, 11, {}, frames), label);
    }
};

TEST(LayoutPage, ANarrowJustifiedColumnHoldingABoxedNoteIsAColumn)
{
    // A sidebar of ragged lines (0), a column 7.5 em wide of justified
    // lines of two or three words (1) holding a boxed note whose lines
    // stand in from the box, ragged (2), the column going on under it (3),
    // and a wide column (4). The note's lines are the box's, not the
    // column's: the column is read down, note and all, before the next.
    PlacedLines p;
    for (int r = 0; r < 30; ++r) {
        const double baseline = 100 + 13 * r;
        if (r < 12)
            p.Line(43, 120 + 20 * (r % 2), baseline, 4, 0);
        const int block = r < 6 ? 1 : r < 16 ? 2 : 3;
        if (block == 2)
            p.Line(166, 205 + 9 * (r % 4), baseline, 2, 2);
        else
            p.Line(162, r == 5 || r == 29 ? 200 : 244, baseline, r % 3 ? 2 : 3, block);
        p.Line(265, 392, baseline, 4, 4);
    }
    EXPECT_EQ(p.Read({{162, 170, 244, 306}}), (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(LayoutPage, ANarrowColumnOfJustifiedLinesAndLongWordsAloneIsAColumn)
{
    // Between two wide columns (0, 2), one 5 em wide (1): justified lines
    // of two words reach across it, and between them words too long to
    // share a line stand alone, flush left, more of them than of the
    // others. It is a column of text, read down between the other two.
    PlacedLines p;
    for (int r = 0; r < 30; ++r) {
        const double baseline = 100 + 13 * r;
        p.Line(72, 188, baseline, 3, 0);
        if (r % 5 < 2)
            p.Line(210, 267, baseline, 2, 1);
        else
            p.Line(210, 232 + 7 * (r % 4), baseline, 1, 1);
        p.Line(289, 405, baseline, 3, 2);
    }
    EXPECT_EQ(p.Read(), (std::vector<int>{0, 1, 2}));
}

TEST(LayoutPage, ColumnsOnBaselinesOfTheirOwnAreReadOneByOne)
{
    // A caption across the page (3) over three columns; the first starts
    // lower, under a picture, on baselines of its own four tenths of a line
    // below the others', so that each of its lines overlaps one line of
    // the second column and the next. Read as one row from there down, the
    // page would have no gutter there; each column is read down in turn.
    PlacedLines p;
    p.Line(131, 480, 86, 14, 3);
    for (int r = 0; r < 20; ++r) {
        const double baseline = 100 + 11 * r;
        if (r >= 5)
            p.Line(43, 189, baseline + 4.4, 7, 0);
        p.Line(207, 343, baseline, 6, 1);
        p.Line(361, 550, baseline, 8, 2);
    }
    EXPECT_EQ(p.Read(), (std::vector<int>{3, 0, 1, 2}));
}

TEST(LayoutPage, ABoxedNoteBesideABoxedSidebarIsReadWithTheFlow)
{
    // Two columns (0, 1 above and 3 below a boxed note 2 in the first) and
    // a boxed sidebar (4) beside the second. The two boxes stand side by
    // side, but most of the page's lines are the columns': the page is read
    // as its flow is, column by column, the note where it stands.
    PlacedLines p;
    for (int r = 0; r < 24; ++r) {
        const double baseline = 100 + 13 * r;
        const int first = r < 6 ? 0 : r < 11 ? 2 : 3;
        if (first == 2)
            p.Line(58, 250, baseline, 8, 2);
        else
            p.Line(54, 259, baseline, 9, first);
        p.Line(273, 430, baseline, 7, 1);
        if (r < 12)
            p.Line(443, 536, baseline, 4, 4);
    }
    EXPECT_EQ(p.Read({{54, 170, 259, 240}, {439, 88, 540, 258}}), (std::vector<int>{0, 2, 3, 1, 4}));
}

TEST(LayoutPage, AHeadingBesideTheFirstLineOfABoxedSidebarStaysApart)
{
    // A column's heading in larger type, on the baseline of the first line
    // of a sidebar in a stroked box beside the column, less than one and
    // a half of its ems from it; the column's lines under the heading
    // reach past the middle of that gap. The heading is not read as one
    // line with the sidebar's first: the box's side parts them.
    PageBuilder b;
    b.Placed(280, 410, 100, L"c0w1", {14, 700});
    for (int r = 0; r < 10; ++r) {
        const std::wstring row = std::to_wstring(r);
        const double baseline = 100 + 14 * r;
        std::vector<std::wstring> line;
        for (int k = 1; k <= 5; ++k)
            line.push_back(L"c" + row + L"w" + std::to_wstring(k));
        if (r > 0)
            Justified(b, 280, 420, baseline, line);
        std::wstring side = r == 0 ? L"S" : L"";
        for (int k = 1; k <= 3 + r % 2; ++k)
            side += L" s" + row + L"w" + std::to_wstring(k);
        b.Text(429, baseline, side);
    }
    SourcePath box = StrokedLine(426, 86, 545, 236);
    box.kind = PathKind::Rectangle;
    b.Page().paths.push_back(box);
    ExpectColumnByColumn(b.Analyse(), {L"c", L"s"});
}

// The words of each line the line builder makes, space separated.
std::vector<std::wstring> BuiltLines(const PageContent& page)
{
    const std::vector<page_parts::FrameWord> frame = page_parts::MakeFrameWords(page);
    std::vector<int32_t> all(page.words.size());
    for (size_t i = 0; i < all.size(); ++i)
        all[i] = int32_t(i);
    std::vector<std::wstring> texts;
    for (const page_parts::FrameLine& line : page_parts::BuildLines(frame, page, all, {})) {
        std::wstring text;
        for (int32_t w : line.words)
            text += (text.empty() ? L"" : L" ") + page.words[size_t(w)].text;
        texts.push_back(text);
    }
    return texts;
}

TEST(LayoutLines, JustifiedLinesOpeningOrEndingInWordsOfOneLengthStayWhole)
{
    // Six justified lines, their spaces about an em wide, each opening, or
    // ending, with a word of four letters: those words' gaps stand one
    // under another, as a gutter's would, yet each line is one. The words
    // between differ in length from line to line, so no other gap runs
    // down them.
    for (const bool opening : {false, true}) {
        PageBuilder b;
        std::vector<std::wstring> expected;
        for (int i = 0; i < 6; ++i) {
            std::vector<std::wstring> words;
            if (opening)
                words.push_back(L"s" + std::to_wstring(i) + L"zz");
            for (int k = 0; k < 6; ++k)
                words.push_back(L"w" + std::to_wstring(i) + std::wstring(size_t(3 + (i + 2 * k) % 5), L'x'));
            if (!opening)
                words.push_back(L"e" + std::to_wstring(i) + L"zz");
            Justified(b, 72, 400, 100 + 14 * double(i), words);
            std::wstring line;
            for (const std::wstring& word : words)
                line += (line.empty() ? L"" : L" ") + word;
            expected.push_back(line);
        }
        EXPECT_EQ(BuiltLines(b.Page()), expected) << "opening " << opening;
    }
}

TEST(LayoutLines, AScriptJoinsThePieceOfTheLineItStandsOver)
{
    // A line cut in two where its gap runs down the lines below, its
    // second piece a little higher on the page (a symbol's baseline): the
    // numerator set over the first piece, with the exponent after it, is
    // that piece's. Taken by the second, it would make the second overlap
    // the first, and the two would never be one line again.
    PageBuilder b;
    const double x = b.Text(72, 100, L"so that (");
    b.Word(x + 1, 96, L"b", {8});
    b.Word(x + 6, 100, L")");
    b.Word(x + 12, 96, L"2", {8});
    b.Text(x + 20, 99.7, L"+ 1 holds");
    for (double baseline : {114.0, 128.0}) {
        b.Text(72, baseline, baseline < 120 ? L"first word" : L"next line");
        b.Text(x + 20, baseline, L"and more");
    }
    const std::vector<std::wstring> lines = BuiltLines(b.Page());
    EXPECT_NE(std::find(lines.begin(), lines.end(), L"so that ( b ) 2"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), L"+ 1 holds"), lines.end());
}

TEST(LayoutLines, AParagraphsLastWordAloneInTheNextColumnStandsApart)
{
    // Two justified columns whose spaces are wider than the gutter between
    // them; in one row the right column holds only a paragraph's last
    // word, short of the column's end. The gutter before it runs down the
    // rows beside, and the word is a piece of its own.
    PageBuilder b;
    for (int i = 0; i < 8; ++i) {
        const double y = 100 + 14 * i;
        const std::wstring row = std::to_wstring(i);
        std::vector<std::wstring> a, m;
        // Words of three to five letters, the longer ones moving along
        // the line from row to row: no space runs down the rows.
        for (int k = 1; k <= 4; ++k) {
            const std::wstring tail(size_t((i + 2 * k) % 3 + 1), L'x');
            a.push_back(L"A" + row + L"w" + tail);
            m.push_back(L"B" + row + L"w" + tail);
        }
        Justified(b, 72, 232, y, a);
        if (i == 4)
            b.Text(242, y, L"B4end");
        else
            Justified(b, 242, 402, y, m);
    }
    const std::vector<std::wstring> lines = BuiltLines(b.Page());
    EXPECT_NE(std::find(lines.begin(), lines.end(), L"B4end"), lines.end()) << ::testing::PrintToString(lines);
}

TEST(LayoutPage, AHeadingBesideJustifiedLinesPastARuleStaysInItsColumn)
{
    // Two columns of a register with a rule between them, the words as a
    // page sets them: an agency's heading of short lines in the first, on
    // baselines a part of a line below those of the justified lines
    // beside it, whose widened spaces line up for a few rows. The aligned
    // text there reads as justified prose, and its lines, cut at those
    // spaces, are joined again inside its columns; the rule between the
    // two columns keeps each heading line apart from the line beside it.
    struct Placed {
        double left, right, baseline;
        const wchar_t* text;
    };
    const Placed words[] = {
        {223.3, 247.1, 243.8, L"some"},
        {254.3, 294.6, 243.8, L"interest?"},
        {301.7, 325.8, 243.8, L"Word"},
        {333.0, 354.6, 243.8, L"local"},
        {361.7, 381.5, 243.8, L"thus"},
        {223.3, 271.4, 254.3, L"Castellano"},
        {274.2, 304.5, 254.3, L"looked"},
        {307.3, 336.0, 254.3, L"rather"},
        {338.8, 367.6, 254.3, L"under."},
        {223.3, 296.8, 270.8, L"DEPARTMENT"},
        {299.9, 314.2, 270.8, L"OF"},
        {223.3, 299.1, 281.4, L"AGRICULTURE"},
        {223.3, 243.3, 291.9, L"Pine"},
        {246.2, 262.6, 291.9, L"Hill"},
        {265.4, 333.4, 291.9, L"Administration"},
        {223.3, 234.7, 302.4, L"26"},
        {237.6, 257.4, 302.4, L"CFR"},
        {260.3, 279.3, 302.4, L"Part"},
        {282.1, 299.3, 302.4, L"460"},
        {396.1, 407.6, 237.0, L"II."},
        {410.8, 432.0, 237.0, L"Part"},
        {435.2, 480.5, 237.0, L"Kowalski"},
        {483.6, 496.1, 237.0, L"34"},
        {404.8, 428.9, 247.5, L"Word"},
        {433.8, 450.1, 247.5, L"five"},
        {455.0, 472.6, 247.5, L"feet"},
        {477.4, 502.7, 247.5, L"white"},
        {507.6, 537.8, 247.5, L"should"},
        {542.7, 561.5, 247.5, L"four"},
        {396.1, 426.1, 258.1, L"called."},
        {436.1, 452.4, 258.1, L"Too"},
        {462.3, 490.8, 258.1, L"where"},
        {500.8, 531.5, 258.1, L"review"},
        {541.5, 561.4, 258.1, L"field"},
        {396.1, 423.3, 268.6, L"which"},
        {433.7, 452.6, 268.6, L"own"},
        {462.8, 494.7, 268.6, L"system"},
        {505.0, 520.4, 268.6, L"per"},
        {530.7, 561.5, 268.6, L"matter"},
        {396.1, 426.3, 279.1, L"during"},
        {429.7, 465.4, 279.1, L"thought"},
        {468.8, 485.2, 279.1, L"few"},
        {488.5, 518.9, 279.1, L"appeal"},
        {522.2, 535.2, 279.1, L"far"},
        {538.6, 561.5, 279.1, L"1916"},
        {396.1, 421.9, 289.6, L"death"},
        {431.1, 450.9, 289.6, L"took"},
        {460.1, 489.6, 289.6, L"asked;"},
        {498.6, 531.3, 289.6, L"Record"},
        {540.3, 561.4, 289.6, L"does"},
        {396.1, 427.8, 300.1, L"system"},
        {436.2, 458.8, 300.1, L"itself"},
        {467.1, 505.1, 300.1, L"problem"},
        {513.5, 561.4, 300.1, L"Nakamura"},
    };
    PageBuilder b;
    for (const Placed& w : words)
        b.Placed(w.left, w.right, w.baseline, w.text, {9});
    b.Page().paths.push_back(FilledRule({388.55, 230, 389.05, 310}));
    const PageAnalysis a = b.Analyse();
    const std::wstring text = Texts(a);
    EXPECT_NE(text.find(L"|DEPARTMENT OF AGRICULTURE|"), std::wstring::npos) << text;
    EXPECT_LT(text.find(L"26 CFR Part 460"), text.find(L"II. Part Kowalski 34")) << text;
}

TEST(LayoutPage, PiecesOnTheTwoSidesOfAGutterStayApart)
{
    // Two columns, the second's lines two points above the first's. In
    // the first a caption ends short beside a line of the second, and four
    // justified lines are spaced wider than a line is cut at, their wide
    // spaces lined up. Joined again as one column's pieces (as they are
    // where the gutter beside a ragged caption goes unseen), the pieces of
    // each justified line make one line, while the gutter, open down all
    // the rows, keeps the caption apart from the line beside it.
    PageBuilder b;
    for (int i = 0; i < 16; ++i) {
        const double y = 100 + 14 * i;
        const std::wstring row = std::to_wstring(i);
        if (i == 8)
            b.Text(72, y, L"Figure 2. Would while", {12});
        else if (i >= 3 && i < 7)
            Justified(b, 72, 272, y, {L"l" + row + L"a", L"l" + row + L"bb", L"l" + row + L"c"});
        else
            b.Fill(72, y, 200, L"l" + row);
        b.Fill(300, y - 2, 200, L"r" + row);
    }
    const PageContent& page = b.Page();
    const std::vector<page_parts::FrameWord> frame = page_parts::MakeFrameWords(page);
    std::vector<int32_t> all(page.words.size());
    for (size_t w = 0; w < all.size(); ++w)
        all[w] = int32_t(w);
    std::vector<page_parts::FrameLine> lines = page_parts::BuildLines(frame, page, all, {});
    ASSERT_GT(lines.size(), 32u);
    const std::vector<page_parts::VerticalRule> gutters = page_parts::GutterRules(lines, 12);
    ASSERT_EQ(gutters.size(), 1u);
    EXPECT_GT(gutters[0].x, 272);
    EXPECT_LT(gutters[0].x, 300);
    lines = page_parts::JoinLinePieces(std::move(lines), gutters);
    EXPECT_EQ(lines.size(), 32u);
    for (const page_parts::FrameLine& line : lines) {
        const bool left = page.words[size_t(line.words.front())].box.left < 280;
        for (int32_t w : line.words)
            EXPECT_EQ(page.words[size_t(w)].box.left < 280, left) << page.words[size_t(w)].text;
    }
}

TEST(LayoutPage, ARunningHeaderInTwoPartsIsReadFirst)
{
    // A journal's page: its name left, its volume right over the second
    // column, a blank line, then two columns. Where the columns' first
    // lines follow the top row closely, that row is the columns' own.
    for (const double below : {30.0, 13.2}) {
        PageBuilder b;
        b.Text(72, 60, L"Quarterly Field Notes");
        b.Text(414, 60, L"Vol. 54, No. 4 (2025)");
        for (int i = 0; i < 10; ++i) {
            const double y = 60 + below + 13.2 * i;
            b.Fill(72, y, 220, L"L" + std::to_wstring(i));
            b.Fill(320, y, 220, L"R" + std::to_wstring(i));
        }
        const PageAnalysis a = b.Analyse();
        const std::wstring text = Texts(a);
        if (below > 20) {
            EXPECT_EQ(text.find(L"Quarterly Field Notes Vol. 54, No. 4 (2025)|"), 0u) << text;
            ExpectColumnByColumn(a, {L"L", L"R"});
        } else {
            EXPECT_EQ(text.find(L"Quarterly Field Notes"), 0u) << text;
            EXPECT_LT(text.find(L"L9w"), text.find(L"Vol. 54")) << text;
        }
    }
}

TEST(LayoutPage, NotesAtThePageFootAreReadAfterTheColumns)
{
    // Balanced columns, a blank, then the page's notes in smaller type.
    // Under two columns the first note is short enough to stand under the
    // left column alone, the second runs across the gutter. Under three
    // both notes are that short and the page number stands under the
    // second column, so the gutters run on down past them. Either way the
    // notes are read after the last column, in their order, and the
    // number after them.
    struct Case {
        std::vector<double> lefts;
        double width;
        double pitch;
        std::vector<std::wstring> notes; // at 300, 311
        const wchar_t* number;           // under the second column, or none
    };
    const std::vector<Case> cases = {
        {{72, 320},
         220,
         13.2,
         {L"1 First note of the page, short.",
          L"2 Second note of the page runs on across the gutter into the right column's place."},
         nullptr},
        {{72, 230, 388}, 140, 14, {L"1 First note, short.", L"2 Second note, short too."}, L"17"},
    };
    const wchar_t* const names[] = {L"A", L"B", L"C"};
    for (const Case& c : cases) {
        PageBuilder b;
        for (int i = 0; i < 12; ++i)
            for (size_t k = 0; k < c.lefts.size(); ++k)
                b.Fill(c.lefts[k], 100 + c.pitch * i, c.width, names[k] + std::to_wstring(i));
        const Look small{9};
        b.Text(72, 300, c.notes[0], small);
        b.Text(72, 311, c.notes[1], small);
        if (c.number != nullptr)
            b.Text(297, 330, c.number);
        const PageAnalysis a = b.Analyse();
        const std::wstring text = Texts(a);
        std::vector<std::wstring> prefixes(names, names + c.lefts.size());
        ExpectColumnByColumn(a, prefixes);
        EXPECT_LT(text.rfind(prefixes.back() + L"11w"), text.find(L"First note")) << text;
        EXPECT_LT(text.find(L"First note"), text.find(L"Second note")) << text;
        if (c.number != nullptr) {
            EXPECT_LT(text.find(L"Second note"), text.find(std::wstring(c.number) + L"|")) << text;
        }
    }
}

TEST(LayoutPage, ALoneFooterCentredUnderTheColumnsIsReadAfterThem)
{
    // Two columns in the page's own type, a blank, then the page's footer
    // centred under them without notes: a number alone small enough to
    // stand in the gutter, a number in words that reaches into one column
    // (the left is set narrower), or a short running footer over the
    // gutter. Read left to right or right to left, the footer comes after
    // both columns.
    struct Case {
        const char* name;
        double gutterLeft; // the left column runs from 72 to here, the right from 28 further
        const wchar_t* footer;
        bool rightToLeft;
    };
    const std::vector<Case> cases = {
        {"a number in the gutter", 292, L"7", false},
        {"a number in the gutter, read from the right", 292, L"7", true},
        {"a page number in words", 250, L"Page 7", false},
        {"a running footer", 292, L"Annual report 7", true},
    };
    for (const Case& c : cases) {
        PageBuilder b;
        const Look look{12, 400, false, L"Arial"};
        for (int i = 0; i < 12; ++i) {
            const double y = 100 + 14.4 * i;
            const size_t first = b.Page().words.size();
            b.Fill(72, y, c.gutterLeft - 72, L"L" + std::to_wstring(i), look);
            b.Fill(c.gutterLeft + 28, y, 540 - c.gutterLeft - 28, L"R" + std::to_wstring(i), look);
            for (size_t w = first; w < b.Page().words.size(); ++w)
                b.Page().words[w].rightToLeft = c.rightToLeft;
        }
        const double width = 0.5 * 12 * double(std::wcslen(c.footer));
        b.Text(306 - width / 2, 300, c.footer, look);
        const PageAnalysis a = b.Analyse();
        const std::wstring text = Texts(a);
        const size_t footer = text.find(std::wstring(c.footer) + L"|");
        ASSERT_NE(footer, std::wstring::npos) << c.name << ": " << text;
        EXPECT_GT(footer, text.rfind(L"L11w")) << c.name << ": " << text;
        EXPECT_GT(footer, text.rfind(L"R11w")) << c.name << ": " << text;
        EXPECT_EQ(text.find(L"R0w") < text.find(L"L0w"), c.rightToLeft) << c.name << ": " << text;
    }
}

TEST(LayoutPage, RightToLeftLinesReadFromTheirRightEnd)
{
    // A Hebrew line as the reader gives it: each word as read, marked
    // right to left, the words standing left to right on the page, so the
    // line reads from its right end; a year among them is a word as well.
    PageBuilder b;
    Look hebrew{12, 400, false, L"Arial"};
    // Read: "שלום עולם 2009", shown: "2009 עולם שלום" from the left.
    b.Text(300, 100, L"2009 \x05E2\x05D5\x05DC\x05DD \x05E9\x05DC\x05D5\x05DD", hebrew);
    for (size_t w = 1; w < 3; ++w)
        b.Page().words[w].rightToLeft = true;
    b.Text(72, 140, L"Left to right stays", hebrew);
    PageAnalysis a = b.Analyse();
    ASSERT_GE(a.paragraphs.size(), 2u);
    const Paragraph& rtl = Ordered(a, 0);
    EXPECT_EQ(rtl.Text(), L"\x05E9\x05DC\x05D5\x05DD \x05E2\x05D5\x05DC\x05DD 2009");
    EXPECT_TRUE(rtl.format.rightToLeft);
    ASSERT_FALSE(rtl.runs.empty());
    EXPECT_TRUE(rtl.runs.front().style.rightToLeft);
    EXPECT_EQ(Ordered(a, 1).Text(), L"Left to right stays");
    EXPECT_FALSE(Ordered(a, 1).format.rightToLeft);
}

TEST(LayoutPage, RunsOfTheOtherDirectionInsideALineKeepTheirOrder)
{
    // Each line as it stands on the page, left to right ("<" marks a
    // Hebrew word), and as it is read. A Hebrew line from the right, but
    // Latin words and the numbers and punctuation between them read left
    // to right; an English line quoting Hebrew from the left, but a run of
    // Hebrew words, with the numbers and punctuation between them and the
    // numbers left of it, from its right end.
    const std::wstring aleph = L"\x05D0\x05D1\x05D2\x05D3\x05D4\x05D5\x05D6",
                       bet = L"\x05D1\x05D2\x05D3\x05D4\x05D5\x05D6\x05D7",
                       gimel = L"\x05D2\x05D3\x05D4\x05D5\x05D6\x05D7\x05D8";
    struct Case {
        std::vector<std::wstring> shown;
        std::wstring read;
        bool rightToLeft = true;
    };
    const std::vector<Case> cases = {
        {{L"<g", L"New", L"York", L"<b", L"<a"}, L"a b New York g"},
        {{L"<g", L"ISO", L"9001", L"<b", L"<a"}, L"a b ISO 9001 g"},
        {{L"<g", L"Microsoft", L"-", L"Word", L"<b", L"<a"}, L"a b Microsoft - Word g"},
        // Punctuation at a run's edge reads with the line.
        {{L"<g", L"-", L"World", L"Bank", L"<b", L"<a"}, L"a b World Bank - g"},
        {{L"<g", L"World", L"Bank", L":", L"<b", L"<a"}, L"a b : World Bank g"},
        // Numbers with no Latin word before them read right to left.
        {{L"<g", L"2021", L"-", L"2020", L"<b", L"<a"}, L"a b 2020 - 2021 g"},
        // Runs at the line's ends, and two runs apart.
        {{L"Bank", L"World", L"<g", L"<b", L"Open", L"Office", L"<a"}, L"a Open Office b g Bank World"},
        // English lines.
        {{L"Quoting", L"the", L"name", L"<b", L"<a", L"in", L"English"}, L"Quoting the name a b in English", false},
        {{L"Address:", L"12", L"<b", L"<a", L"Street", L"downtown"}, L"Address: a b 12 Street downtown", false},
        {{L"Quoting", L"(", L"<b", L"<a", L")", L"in", L"English"}, L"Quoting ( a b ) in English", false},
        {{L"<a", L"and", L"<g", L"<b", L"written", L"together", L"here"}, L"a and b g written together here", false},
    };
    for (bool spaced : {true, false})
        for (const Case& c : cases) {
            PageBuilder b;
            Look look{12, 400, false, L"Arial"};
            double x = 72;
            for (const std::wstring& shown : c.shown) {
                const bool hebrew = shown[0] == L'<';
                const std::wstring text = !hebrew ? shown : shown[1] == L'a' ? aleph : shown[1] == L'b' ? bet : gimel;
                x = b.Word(x, 100, text, look) + 3;
                b.Page().words.back().rightToLeft = hebrew;
                // Without the reader's spaces the gaps on the page tell
                // where words part.
                b.Page().words.back().spaceAfter = spaced;
            }
            PageAnalysis a = b.Analyse();
            ASSERT_EQ(a.paragraphs.size(), 1u);
            std::wstring text = Ordered(a, 0).Text();
            for (const auto& [letter, word] : {std::pair{L'a', aleph}, {L'b', bet}, {L'g', gimel}})
                for (size_t at = text.find(word); at != std::wstring::npos; at = text.find(word))
                    text.replace(at, word.size(), 1, letter);
            EXPECT_EQ(text, c.read) << "spaced " << spaced;
            EXPECT_EQ(Ordered(a, 0).format.rightToLeft, c.rightToLeft);
        }
}

TEST(LayoutPage, ALineOfMostlyLatinLettersInsideARightToLeftParagraphReadsWithIt)
{
    // Three lines of a Hebrew paragraph; the second opens (at its right
    // end, read first) with an English name of more Latin letters than its
    // three Hebrew words hold. It reads from its right end as the
    // paragraph's other lines do: the name, then the Hebrew words.
    PageBuilder b;
    Look look{12, 400, false, L"Arial"};
    const std::wstring first = L"\x05D0\x05D1\x05D2\x05D3\x05D4", second = L"\x05D1\x05D2\x05D3\x05D4\x05D5",
                       third = L"\x05D2\x05D3\x05D4\x05D5\x05D6";
    b.Fill(72, 100, 400,
           L"\x05D0"
           L"A",
           look);
    double x = 72;
    for (const std::wstring& word : {third, second, first})
        x = b.Word(x, 114, word, look) + 3;
    const size_t name = b.Page().words.size();
    const std::wstring english = L"Oxford University Press of the Cambridge Books Limited";
    b.Text(x, 114, english, look);
    const size_t after = b.Page().words.size();
    b.Fill(72, 128, 400,
           L"\x05D0"
           L"C",
           look);
    for (size_t w = 0; w < b.Page().words.size(); ++w)
        b.Page().words[w].rightToLeft = w < name || w >= after;
    const PageAnalysis a = b.Analyse();
    ASSERT_EQ(a.paragraphs.size(), 1u) << Texts(a);
    const std::wstring text = Ordered(a, 0).Text();
    EXPECT_TRUE(Ordered(a, 0).format.rightToLeft);
    EXPECT_NE(text.find(english + L" " + first + L" " + second + L" " + third + L" "), std::wstring::npos) << text;
}

TEST(LayoutPage, ARightToLeftParagraphSetFlushLeftKeepsItsLastLine)
{
    // A Hebrew paragraph set flush left, its lines ragged at their starts
    // (on the right). Its last line ends (on the left) with a full stop
    // alone, narrow enough for the end of the line before, but the line
    // opens (on the right) with a word too wide for it: the paragraph goes
    // on. After a short line, that word would have fitted: a new paragraph.
    for (const bool shortBefore : {false, true}) {
        PageBuilder b;
        Look look{12, 400, false, L"Arial"};
        // Words of four letters from the left, the last one as long as
        // brings the line to `end`.
        auto line = [&](double baseline, double end) {
            double x = 72;
            while (x + 27 + 24 <= end)
                x = b.Word(x, baseline, L"\x05D0\x05D1\x05D2\x05D3", look) + 3;
            b.Word(x, baseline, std::wstring(size_t(std::max(1.0, (end - x) / 6)), L'\x05D4'), look);
        };
        line(100, 290);
        line(114, 300);
        line(128, shortBefore ? 180 : 284);
        const double stop = b.Word(72, 142, L".", look);
        b.Word(stop + 3, 142, L"\x05D3\x05D4\x05D5\x05D6\x05D7", look);
        for (SourceWord& word : b.Page().words)
            word.rightToLeft = word.text != L".";
        const PageAnalysis a = b.Analyse();
        EXPECT_EQ(a.paragraphs.size(), shortBefore ? 2u : 1u) << Texts(a);
    }
}

TEST(LayoutPage, ColumnsOfARightToLeftScriptReadFromTheRight)
{
    // Two columns of Hebrew under a title: the right column is read first.
    // The title is read first wherever it stands over the columns, also set
    // flush over the left column, the one read last; a line of the text's
    // own type over the left column's top stays in that column.
    struct Case {
        const char* name;
        double titleLeft;
        double titleSize;
        bool titleFirst;
    };
    for (const Case& c : {Case{"centred", 250, 18, true}, Case{"over the left column", 72, 18, true},
                          Case{"over the right column", 440, 18, true}, Case{"of the text's type", 72, 12, false}}) {
        PageBuilder b;
        Look look{12, 400, false, L"Arial"};
        b.Text(c.titleLeft, 105, L"\x05DB\x05D5\x05EA\x05E8\x05EA \x05D4\x05D3\x05E3",
               {c.titleSize, 700, false, L"Arial"});
        for (int i = 0; i < 8; ++i) {
            double y = 130 + 14.4 * i;
            b.Fill(72, y, 220, L"\x05D0L" + std::to_wstring(i), look);
            b.Fill(320, y, 220, L"\x05D0R" + std::to_wstring(i), look);
        }
        for (SourceWord& word : b.Page().words)
            word.rightToLeft = true;
        PageAnalysis a = b.Analyse();
        ASSERT_EQ(a.columns.size(), 2u) << c.name;
        EXPECT_LT(a.columns[0].right, a.columns[1].left) << "the columns' boxes stay left to right";
        const std::wstring text = Texts(a);
        const size_t title = text.find(L"\x05D4\x05D3\x05E3");
        const size_t rightEnd = text.find(L"R7w1");
        const size_t leftStart = text.find(L"L0w");
        ASSERT_NE(rightEnd, std::wstring::npos);
        ASSERT_NE(leftStart, std::wstring::npos);
        EXPECT_LT(rightEnd, leftStart) << c.name << ": " << text;
        if (c.titleFirst) {
            EXPECT_EQ(title, 0u) << c.name << ": " << text;
        } else {
            EXPECT_LT(rightEnd, title) << c.name << ": " << text;
        }
        // Columns are counted as they are read.
        for (const PageBlock& block : a.order)
            if (ParagraphText(a, block).find(L"R0w1") != std::wstring::npos) {
                EXPECT_EQ(block.column, 0);
            }
    }
}

TEST(LayoutPage, MixedColumnsReadAsTheyWereFilled)
{
    // A page of a Hebrew document with passages in English, its left
    // column short: the text ran out there, so the right column came first.
    // With too few Hebrew lines the page reads left to right all the same.
    struct Case {
        int hebrewOnRight;
        bool rightFirst;
    };
    for (const Case& c : {Case{2, true}, Case{0, false}}) {
        PageBuilder b;
        Look look{12, 400, false, L"Arial"};
        for (int i = 0; i < 8; ++i) {
            const double y = 100 + 14.4 * i;
            const bool hebrew = i < c.hebrewOnRight;
            const size_t first = b.Page().words.size();
            b.Fill(320, y, 220, hebrew ? L"\x05D0R" + std::to_wstring(i) : L"R" + std::to_wstring(i), look);
            for (size_t w = first; w < b.Page().words.size(); ++w)
                b.Page().words[w].rightToLeft = hebrew;
            if (i < 3) {
                const size_t left = b.Page().words.size();
                b.Fill(72, y, 220, L"\x05D0L" + std::to_wstring(i), look);
                for (size_t w = left; w < b.Page().words.size(); ++w)
                    b.Page().words[w].rightToLeft = true;
            }
        }
        PageAnalysis a = b.Analyse();
        const std::wstring text = Texts(a);
        const size_t right = text.find(L"R7w1"), left = text.find(L"L0w");
        ASSERT_NE(right, std::wstring::npos);
        ASSERT_NE(left, std::wstring::npos);
        EXPECT_EQ(right < left, c.rightFirst) << text;
    }
}

TEST(LayoutPage, CentredTitleHeadingAndJustifiedBody)
{
    PageBuilder b;
    b.Text(243.5, 100, L"Centred Title", {20});
    // A centred paragraph of two lines, the first almost as wide as the column.
    b.Fill(76, 130, 460, L"C");
    b.Text(264, 144, L"its second line");
    b.Text(72, 160, L"Heading", {14, 700});
    // Body lines reach both margins (72..540), the last one ends early.
    for (int i = 0; i < 3; ++i) {
        b.Fill(72, 200 + 14 * i, 468, L"B" + std::to_wstring(i));
        b.Page().words.back().box.right = 540;
    }
    b.Text(72, 200 + 14 * 3, L"last words.");
    PageAnalysis a = b.Analyse();
    ASSERT_EQ(a.paragraphs.size(), 4u) << Texts(a);
    EXPECT_EQ(Ordered(a, 0).Text(), L"Centred Title");
    EXPECT_EQ(Ordered(a, 0).format.alignment, Alignment::Center);
    EXPECT_EQ(Ordered(a, 1).lines.size(), 2u);
    EXPECT_EQ(Ordered(a, 1).format.alignment, Alignment::Center);
    EXPECT_EQ(Ordered(a, 2).Text(), L"Heading");
    EXPECT_EQ(Ordered(a, 2).runs[0].style.weight, 700);
    const Paragraph& body = Ordered(a, 3);
    EXPECT_EQ(body.lines.size(), 4u);
    EXPECT_EQ(body.format.alignment, Alignment::Justify);
    EXPECT_NE(body.Text().find(L"B0w1 B0w2"), std::wstring::npos);
    EXPECT_NE(body.Text().find(L" B1w1"), std::wstring::npos) << "a line end reads as one space";
    EXPECT_GT(body.format.spaceBefore, 0);
    EXPECT_NEAR(body.format.lineSpacing, 14 / (1.15 * 12), 0.05);
    EXPECT_DOUBLE_EQ(a.dominantFontSize, 12);
    EXPECT_EQ(a.dominantFont, L"Liberation Serif");
}

TEST(LayoutPage, AlignmentFromWhereTheLinesEnd)
{
    // Paragraphs of a column 72..540, 30 points apart; each case gives where
    // its lines end (the last one ends early unless told).
    struct Case {
        const char* name;
        std::vector<double> ends;
        Alignment expected;
    };
    const std::vector<Case> cases = {
        // The last glyph's box of a justified line ends a point or two off
        // the edge, either side.
        {"justified, scattered", {540, 538.6, 539.4, 537.9, 300}, Alignment::Justify},
        {"ragged", {540, 521, 531, 525, 300}, Alignment::Left},
        // One full line alone must meet the edge: 1.3 short is a ragged line
        // that happened to end near it.
        {"two lines, first 1.3 short", {538.7, 300}, Alignment::Left},
    };
    for (const Case& c : cases) {
        PageBuilder b;
        // A line that sets the column's right edge.
        b.Fill(72, 100, 468, L"Edge");
        b.Page().words.back().box.right = 540;
        double baseline = 150;
        for (size_t k = 0; k < c.ends.size(); ++k, baseline += 14) {
            b.Fill(72, baseline, c.ends[k] - 72, L"L" + std::to_wstring(k));
            b.Page().words.back().box.right = c.ends[k];
        }
        const PageAnalysis a = b.Analyse();
        ASSERT_EQ(a.paragraphs.size(), 2u) << c.name << ": " << Texts(a);
        const Paragraph& paragraph = Ordered(a, 1);
        EXPECT_EQ(paragraph.lines.size(), c.ends.size()) << c.name;
        EXPECT_EQ(paragraph.format.alignment, c.expected) << c.name;
    }
}

TEST(LayoutPage, TableColumnAlignmentFromItsCellsTogether)
{
    // A borderless table: names set left, amounts set right on 300, codes
    // centred on 420, notes set left from 480. The widest cell of a column
    // spans it, and alone would read as set right.
    const std::vector<std::array<std::wstring, 4>> rows = {
        {L"Item", L"Amount", L"Code", L"Note"}, {L"Apples", L"5.00", L"A", L"red"},
        {L"Pears", L"120.00", L"BBB", L"ripe"}, {L"Plums", L"3400.00", L"CCCCC", L"dried"},
        {L"Figs", L"7.50", L"DD", L"fresh"},    {L"Dates", L"12.25", L"EEEE", L"sweetest"},
    };
    PageBuilder b;
    b.Text(72, 80, L"An ordinary paragraph of text sits above the table and runs wide.");
    double baseline = 110;
    for (const auto& row : rows) {
        b.Text(72, baseline, row[0]);
        b.Text(300 - 6.0 * double(row[1].size()), baseline, row[1]);
        b.Text(420 - 3.0 * double(row[2].size()), baseline, row[2]);
        b.Text(480, baseline, row[3]);
        baseline += 14;
    }
    b.Text(72, baseline + 30, L"Another paragraph follows the table and it is long enough.");
    const PageAnalysis a = b.Analyse();
    ASSERT_EQ(a.tables.size(), 1u) << Texts(a);
    const PageTable& table = a.tables[0];
    ASSERT_EQ(table.grid.columnEdges.size(), 5u);
    const Alignment expected[] = {Alignment::Left, Alignment::Right, Alignment::Center, Alignment::Left};
    size_t checked = 0;
    for (size_t c = 0; c < table.grid.cells.size(); ++c) {
        const TableGrid::Cell& cell = table.grid.cells[c];
        ASSERT_EQ(table.cellParagraphs[c].size(), 1u) << c;
        const Paragraph& paragraph = table.cellParagraphs[c][0];
        EXPECT_EQ(paragraph.format.alignment, expected[cell.column]) << paragraph.Text();
        if (cell.column == 1 || cell.column == 2) {
            // Set off the column's edge by its alignment, not by an indent.
            EXPECT_EQ(paragraph.format.leftIndent, 0) << paragraph.Text();
            EXPECT_EQ(paragraph.format.firstLineIndent, 0) << paragraph.Text();
        }
        ++checked;
    }
    EXPECT_EQ(checked, rows.size() * 4);
}

// Dots that lead a row's label to its figures fill the label's cell: the
// cell holds the label. Dots alone in a cell (not available) stay.
TEST(LayoutPage, DotLeadersStayOutOfTheLabelsCell)
{
    const std::vector<std::array<std::wstring, 3>> rows = {
        {L"Item", L"2020", L"2021"},
        {L"Wheat.............", L"1,204", L"1,187"},
        {L"Barley . . . . . .", L"894", L".."},
        {L"Rye, all kinds....", L"77", L"81"},
        {L"Oats\x2026\x2026\x2026\x2026", L"310", L"322"},
    };
    PageBuilder b;
    double baseline = 110;
    for (const auto& row : rows) {
        b.Text(72, baseline, row[0]);
        b.Text(300 - 6.0 * double(row[1].size()), baseline, row[1]);
        b.Text(400 - 6.0 * double(row[2].size()), baseline, row[2]);
        baseline += 14;
    }
    const PageAnalysis a = b.Analyse();
    ASSERT_EQ(a.tables.size(), 1u) << Texts(a);
    const PageTable& table = a.tables[0];
    std::wstring cells;
    for (size_t c = 0; c < table.grid.cells.size(); ++c) {
        cells += table.grid.cells[c].column == 0 ? L"\n" : L" | ";
        for (const Paragraph& paragraph : table.cellParagraphs[c]) {
            cells += paragraph.Text();
            EXPECT_LE(paragraph.bounds.right, paragraph.lines.back().words.back().box.right + 0.01);
        }
    }
    EXPECT_EQ(cells, L"\nItem | 2020 | 2021\nWheat | 1,204 | 1,187\nBarley | 894 | ..\nRye, all kinds | 77 | 81\n"
                     L"Oats | 310 | 322");
}

TEST(LayoutPage, FiguresSetOneUnderAnotherAreItemsOfTheirOwn)
{
    // A chart's axis: its values set right, one under another at the
    // leading of text. Each is an item of its own (a label beside the axis
    // can come between them), not a line of running text.
    PageBuilder b;
    const std::wstring ticks[] = {L"0.2", L"0.18", L"0.16", L"0.14", L"-5%"};
    for (int i = 0; i < 5; ++i)
        b.Text(120 - 6 * double(ticks[i].size()), 100 + 14 * i, ticks[i]);
    const PageAnalysis a = b.Analyse();
    EXPECT_EQ(Texts(a), L"0.2|0.18|0.16|0.14|-5%|");
}

TEST(LayoutPage, FirstLineIndentStartsEachParagraph)
{
    PageBuilder b;
    double y = 100;
    for (int p = 0; p < 2; ++p) {
        std::wstring name = L"P" + std::to_wstring(p);
        b.Fill(90, y, 450, name + L"a");
        b.Fill(72, y += 14, 468, name + L"b");
        b.Fill(72, y += 14, 468, name + L"c");
        y += 14;
    }
    PageAnalysis a = b.Analyse();
    ASSERT_EQ(a.paragraphs.size(), 2u) << Texts(a);
    for (size_t p = 0; p < 2; ++p) {
        EXPECT_EQ(Ordered(a, p).lines.size(), 3u);
        EXPECT_NEAR(Ordered(a, p).format.firstLineIndent, 18, 0.5);
        EXPECT_NEAR(Ordered(a, p).format.leftIndent, 0, 0.5);
    }
    EXPECT_EQ(Ordered(a, 1).Text().find(L"P1aw1"), 0u);
}

TEST(LayoutPage, BulletedAndNumberedItemsGetLabelsAndLevels)
{
    PageBuilder b;
    b.Text(72, 100, L"Some introduction text here.");
    b.Word(90, 120, L"\x2022");
    b.Text(108, 120, L"first bullet item");
    b.Word(90, 134, L"\xF0B7", {12, 400, false, L"Symbol", true}); // shows as a bullet
    b.Fill(108, 134, 432, L"long");
    b.Text(108, 148, L"continued here");
    b.Word(126, 162, L"o", {12, 400, false, L"Courier New"});
    b.Page().words.back().text = L"\x25E6";
    b.Text(144, 162, L"nested item");
    b.Word(90, 176, L"1.");
    b.Text(108, 176, L"numbered one");
    b.Word(90, 190, L"(b)");
    b.Text(114, 190, L"lettered");
    b.Text(72, 210, L"3 apples are not a list.");
    PageAnalysis a = b.Analyse();
    ASSERT_EQ(a.paragraphs.size(), 7u) << Texts(a);
    struct Expected {
        std::wstring label;
        int32_t level;
        std::wstring start;
    };
    const Expected expected[] = {{L"", 0, L"Some"},           {L"\x2022", 0, L"first bullet item"},
                                 {L"\x2022", 0, L"longw1"},   {L"\x25E6", 1, L"nested item"},
                                 {L"1.", 0, L"numbered one"}, {L"(b)", 0, L"lettered"}};
    for (size_t i = 0; i < std::size(expected); ++i) {
        const Paragraph& p = Ordered(a, i);
        EXPECT_EQ(p.listLabel, expected[i].label) << i;
        EXPECT_EQ(p.Text().find(expected[i].start), 0u) << i << ": " << std::string(p.Text().begin(), p.Text().end());
        if (!p.listLabel.empty()) {
            EXPECT_TRUE(p.lines[0].words[0].listLabel);
            EXPECT_LT(p.format.firstLineIndent, 0) << i;
        }
    }
    EXPECT_NE(Ordered(a, 2).Text().find(L"continued here"), std::wstring::npos);
    EXPECT_EQ(Ordered(a, 3).listLevel, 1);
    // The sentence that starts with a number stays one paragraph of text.
    EXPECT_EQ(a.paragraphs.back().Text().substr(0, 1), L"3");
}

TEST(LayoutPage, ListLabelsAndFontNames)
{
    using reflowcore::page_parts::ListLabelLength;
    using reflowcore::page_parts::ModelFontName;
    const std::pair<std::wstring, bool> labels[] = {
        {L"1.", true},     {L"12)", true},    {L"(a)", true}, {L"a.", true},   {L"iv.", true},    {L"IV)", true},
        {L"2.3.", true},   {L"\x2022", true}, {L"-", true},   {L"1", false},   {L"word.", false}, {L"(1.", false},
        {L"1234.", false}, {L"iV.", false},   {L"", false},   {L"ab.", false},
    };
    for (const auto& [word, label] : labels)
        EXPECT_EQ(ListLabelLength(word, false) > 0, label) << std::string(word.begin(), word.end());
    EXPECT_EQ(ListLabelLength(L"\xF0B7", false), 1u) << "a symbol font's private glyph";
    const std::pair<std::wstring, std::wstring> fonts[] = {
        {L"Arial,Bold", L"Arial"},
        {L"ABCDEF+TimesNewRomanPS-BoldMT", L"Times New Roman"},
        {L"ArialMT", L"Arial"},
        {L"Liberation Serif", L"Liberation Serif"},
        {L"Liberation Sans Bold", L"Liberation Sans"},
        {L"CourierNew", L"Courier New"},
        {L"OpenSymbol", L"OpenSymbol"},
        {L"", L"Times New Roman"},
    };
    for (const auto& [font, name] : fonts)
        EXPECT_EQ(ModelFontName(font), name) << std::string(font.begin(), font.end());
}

TEST(LayoutPage, HyphenAtALineEndAndKeptLineBreaks)
{
    PageBuilder b;
    b.Fill(72, 100, 440, L"A");
    b.Word(b.Page().words.back().box.right + 3, 100, L"exam-");
    b.Text(72, 114, L"ple follows");
    OptionStore plain;
    EXPECT_NE(b.Analyse(plain).paragraphs.at(0).Text().find(L"exam-ple follows"), std::wstring::npos);
    OptionStore soft;
    soft.Set(keys::kDetectSoftHyphens, true);
    PageAnalysis a = b.Analyse(soft);
    ASSERT_EQ(a.paragraphs.size(), 1u);
    EXPECT_NE(a.paragraphs[0].Text().find(L"example follows"), std::wstring::npos);
    // A dash standing alone at the end of a line joins no word: the space stays.
    PageBuilder dash;
    dash.Fill(72, 100, 440, L"A");
    dash.Word(dash.Page().words.back().box.right + 3, 100, L"Cantonments");
    dash.Word(dash.Page().words.back().box.right + 3, 100, L"\x2010");
    dash.Text(72, 114, L"Accra follows");
    for (const OptionStore* options : {&plain, &soft})
        EXPECT_NE(dash.Analyse(*options).paragraphs.at(0).Text().find(L"Cantonments \x2010 Accra follows"),
                  std::wstring::npos);
    b.Page().words[b.Page().words.size() - 2].text = L"\x00E9t\x00E9"; // lower case beyond ASCII
    EXPECT_NE(b.Analyse(soft).paragraphs.at(0).Text().find(L"exam\x00E9t\x00E9 follows"), std::wstring::npos);
    b.Page().words[b.Page().words.size() - 2].text = L"ple";
    OptionStore breaks;
    breaks.Set(keys::kKeepLineBreaks, true);
    b.Page().words[b.Page().words.size() - 3].text = L"word";
    a = b.Analyse(breaks);
    ASSERT_EQ(a.paragraphs.size(), 1u);
    ASSERT_FALSE(a.paragraphs[0].runs.empty());
    EXPECT_TRUE(a.paragraphs[0].runs[0].lineBreakAfter);
    EXPECT_EQ(a.paragraphs[0].runs[0].text.back(), L'd') << "a kept break adds no space";
}

TEST(LayoutPage, StackedWordsOfAFractionStayTwoWords)
{
    // A formula in a line: a fraction of small type (numerator over
    // denominator, each overlapping the other's width), and a sign drawn
    // as two glyphs over each other on the line's own baseline.
    struct Case {
        const char* name;
        double numeratorRise; // baseline above the line's
        double denominatorDrop;
        std::wstring expected;
    };
    const Case cases[] = {
        {"a fraction", 4, 3, L"so that dy dx is"},
        {"one sign drawn over itself", 0, 0, L"so that dydx is"},
    };
    for (const Case& c : cases) {
        PageBuilder b;
        const Look small{8};
        double x = b.Text(72, 100, L"so that");
        b.Word(x + 3, 100 - c.numeratorRise, L"dy", small);
        x = b.Word(x + 3.5, 100 + c.denominatorDrop, L"dx", small);
        b.Text(x + 3, 100, L"is");
        const PageAnalysis a = b.Analyse();
        ASSERT_EQ(a.order.size(), 1u) << c.name << ": " << Texts(a);
        EXPECT_EQ(ParagraphText(a, a.order[0]), c.expected) << c.name;
    }
    // An index and a prime stacked over it on the letter the index touches
    // are that letter's: one word.
    PageBuilder b;
    double x = b.Word(b.Text(72, 100, L"so that") + 3, 100, L"\x03B3");
    b.Word(x, 103, L"1", {8});
    b.Word(x + 0.3, 96, L"\x2032", {8});
    b.Text(x + 8, 100, L"is");
    EXPECT_EQ(Texts(b.Analyse()), L"so that \x03B3"
                                  L"1\x2032 is|");
}

TEST(LayoutPage, AFractionInALineReadsItsNumeratorFirst)
{
    // A fraction of small type in a line, its numerator centred over its
    // denominator: the one whose words start further left must not pull
    // its words in among the other's.
    struct Case {
        const char* name;
        std::vector<std::wstring> numerator; // words set close, the second of "ij" lowered
        std::wstring denominator;
        std::wstring expected;
    };
    const Case cases[] = {
        {"a wider numerator with an index", {L"det(A", L"ij", L")"}, L"det A", L"then det(Aij) det A is"},
        {"a wider denominator", {L"1"}, L"n+1", L"then 1 n+1 is"},
    };
    for (const Case& c : cases) {
        PageBuilder b;
        const Look small{8};
        const Look tiny{5};
        const double at = b.Text(72, 100, L"then") + 2;
        double numerator = 0;
        for (const std::wstring& w : c.numerator)
            numerator += 0.5 * (w == L"ij" ? tiny.size : small.size) * double(w.size());
        const double denominator = 0.5 * small.size * double(c.denominator.size());
        const double wider = std::max(numerator, denominator);
        double x = at + (wider - numerator) / 2;
        for (const std::wstring& w : c.numerator)
            x = w == L"ij" ? b.Word(x, 97.5, w, tiny) : b.Word(x, 96, w, small);
        b.Text(at + (wider - denominator) / 2, 106, c.denominator, small);
        b.Text(at + wider + 2, 100, L"is");
        const PageAnalysis a = b.Analyse();
        EXPECT_EQ(Texts(a), c.expected + L"|") << c.name;
        // The line's own type keeps its baseline, however many characters
        // the fraction holds: "then" and "is" are not raised, the
        // numerator is and the denominator is lowered.
        ASSERT_FALSE(a.order.empty()) << c.name;
        const Paragraph& p = Ordered(a, 0);
        ASSERT_GE(p.runs.size(), 3u) << c.name;
        EXPECT_EQ(p.runs.front().style.textRise, 0) << c.name;
        EXPECT_EQ(p.runs.back().style.textRise, 0) << c.name;
        EXPECT_GT(p.runs[1].style.textRise, 0) << c.name;
        EXPECT_LT(p.runs[p.runs.size() - 2].style.textRise, 0) << c.name;
    }
}

TEST(LayoutPage, StyledRunsAndARaisedMark)
{
    PageBuilder b;
    double x = b.Text(72, 100, L"plain words");
    x = b.Text(x + 3, 100, L"bold part", {12, 700});
    x = b.Text(x + 3, 100, L"slanted", {12, 400, true});
    // A footnote mark: smaller and raised by a third of the size.
    b.Word(x, 96, L"1", {7});
    b.Text(x + 6, 100, L"after.");
    PageAnalysis a = b.Analyse();
    ASSERT_EQ(a.paragraphs.size(), 1u) << Texts(a);
    const Paragraph& p = a.paragraphs[0];
    EXPECT_EQ(p.lines.size(), 1u);
    EXPECT_EQ(p.Text(), L"plain words bold part slanted1 after.");
    ASSERT_EQ(p.runs.size(), 5u);
    EXPECT_EQ(p.runs[0].text, L"plain words ");
    EXPECT_EQ(p.runs[1].style.weight, 700);
    EXPECT_TRUE(p.runs[2].style.italic);
    EXPECT_EQ(p.runs[3].text, L"1");
    EXPECT_DOUBLE_EQ(p.runs[3].style.textRise, 4);
    EXPECT_DOUBLE_EQ(p.runs[3].style.size, 7);
    EXPECT_EQ(p.runs[4].style.textRise, 0);
}

TEST(LayoutPage, AnExponentOverAnIndexReadsAsItWasSet)
{
    // A long formula line of symbols, each with an exponent set over its
    // index at one x: exponent first, as it was drawn, for every symbol.
    PageBuilder b;
    double x = 72;
    std::wstring expected;
    for (int k = 1; k <= 12; ++k) {
        x = b.Word(x, 100, L"K") + 0.5;
        b.Word(x, 96, L"n", {7});
        x = b.Word(x, 103, std::to_wstring(k % 10), {7}) + 12;
        expected += L"Kn" + std::to_wstring(k % 10);
    }
    const PageAnalysis a = b.Analyse();
    ASSERT_EQ(a.paragraphs.size(), 1u) << Texts(a);
    std::wstring words;
    for (const LayoutWord& word : a.paragraphs[0].lines.at(0).words)
        words += word.text;
    EXPECT_EQ(words, expected);
}

TEST(LayoutPage, AWordWhoseBaselineIsItsAccentStaysInItsLine)
{
    // A letter with a tilde drawn over it: the reader gives the word the
    // accent's baseline, a quarter of the size above the line's, while its
    // box is level with the words beside it. Once it sits between words
    // close by, once where the gap it leaves would cut the line. A short
    // line of the column beside, set as high with its box, stays apart.
    struct Case {
        double before; // space before the word
        bool level;    // its box level with the line's words
        std::wstring text;
    };
    for (const Case& c : {Case{3, true, L"a map p : X~ onto X here|"}, Case{14, true, L"a map p : X~ onto X here|"},
                          Case{14, false, L"X~ onto|a map p :|"}}) {
        PageBuilder b;
        double x = b.Text(72, 100, L"a map p :");
        if (c.level) {
            x = b.Word(x + c.before, 100, L"X~");
            b.Page().words.back().baseline = 97;
            b.Text(x + 3, 100, L"onto X here");
        } else {
            b.Text(x + c.before, 97, L"X~ onto");
        }
        const PageAnalysis a = b.Analyse();
        EXPECT_EQ(Texts(a), c.text);
        for (const Paragraph& p : a.paragraphs)
            for (const reflowcore::Run& run : p.runs)
                EXPECT_EQ(run.style.textRise, 0) << run.text;
    }
}

TEST(LayoutPage, ARelationDrawnAsATildeOverEqualsStaysInItsLine)
{
    // "Is isomorphic to", a tilde over an equals sign between two groups:
    // both glyphs are set on a raised baseline, the tilde in a symbol
    // font's box that runs well above and below the letters. They stand
    // between the line's words, not on a line of their own.
    PageBuilder b;
    double x = b.Text(72, 100, L"then pi1 (S, 1)");
    const double at = x + 3;
    b.Word(at, 100, L"\x223C");
    b.Page().words.back().box = {at, 86.6, at + 8.5, 105.6};
    b.Page().words.back().baseline = 96.3;
    b.Word(at, 100, L"=");
    b.Page().words.back().baseline = 96.3;
    // A capital of another font after it, a shorter box than the sign's.
    b.Text(at + 11.5, 100, L"Z holds.");
    b.Page().words[b.Page().words.size() - 2].box.top += 2.5;
    for (int i = 0; i < 2; ++i)
        b.Fill(72, 116 + 14 * i, 440, L"T" + std::to_wstring(i));
    const PageAnalysis a = b.Analyse();
    ASSERT_FALSE(a.paragraphs.empty());
    const Paragraph& first = Ordered(a, 0);
    ASSERT_FALSE(first.lines.empty()) << Texts(a);
    std::wstring line;
    for (const LayoutWord& word : first.lines[0].words)
        line += word.text + L" ";
    EXPECT_EQ(line, L"then pi1 (S, 1) \x223C = Z holds. ") << Texts(a);
}

TEST(LayoutPage, ALogoOfRaisedAndLoweredLettersStaysInItsLine)
{
    // A logo set in the line: a small raised "LA", then "TEX" whose lowered
    // "E" gives it a baseline a fifth of the size below the line's. The
    // raised letters come first by height; the line still holds them all.
    PageBuilder b;
    double x = b.Text(72, 100, L"set with");
    x = b.Word(x + 3, 98, L"LA", {8.8});
    x = b.Word(x, 102.6, L"TEX");
    b.Text(x + 3, 100, L"by hand");
    EXPECT_EQ(Texts(b.Analyse()), L"set with LATEX by hand|");
}

TEST(LayoutPage, AFootnoteNumberSetCloseToItsTextStandsApart)
{
    // A note at the foot of a page: its raised number touches the first
    // word of its text. The same mark at the end of a word, or a raised
    // word that is no mark, stays with what it touches.
    struct Case {
        const char* name;
        std::wstring lead; // words before the raised one, on its line
        std::wstring mark;
        std::wstring expected;
    };
    const Case cases[] = {
        {"a note's number", L"", L"11", L"11 The reference statistic"},
        {"a note's dagger", L"", L"\u2020", L"\u2020 The reference statistic"},
        {"a mark after a word", L"Euros.", L"14", L"Euros.14The reference statistic"},
        {"a raised word", L"", L"th", L"thThe reference statistic"},
    };
    for (const Case& c : cases) {
        PageBuilder b;
        double x = c.lead.empty() ? 72 : b.Text(72, 100, c.lead);
        x = b.Word(x, 96, c.mark, {7});
        b.Text(x, 100, L"The reference statistic");
        const PageAnalysis a = b.Analyse();
        ASSERT_EQ(a.paragraphs.size(), 1u) << c.name << ": " << Texts(a);
        EXPECT_EQ(a.paragraphs[0].Text(), c.expected) << c.name;
    }
}

TEST(LayoutPage, NotesNumberedInTheMarginOfTheirTextAreReadWithIt)
{
    // A word processor's notes: each number hangs in the text's margin, a
    // gap before its note, one note a line, so that the numbers go up by
    // one a line as line numbers do. The text over them starts where the
    // numbers stand, so they number notes, not the page's lines: each is
    // read with its note, in the notes' order, after the columns.
    for (const std::vector<double>& lefts : {std::vector<double>{72}, std::vector<double>{72, 320}}) {
        PageBuilder b;
        const double width = lefts.size() == 1 ? 468 : 220;
        const wchar_t* const names[] = {L"A", L"B"};
        for (int i = 0; i < 20; ++i)
            for (size_t k = 0; k < lefts.size(); ++k)
                b.Fill(lefts[k] + (i % 5 == 0 ? 10 : 0), 100 + 14 * i, width - (i % 5 == 0 ? 10 : 0),
                       names[k] + std::to_wstring(i));
        const Look small{9};
        for (int n = 1; n <= 4; ++n) {
            b.Text(72, 400 + 11 * n, std::to_wstring(n + 4), small);
            b.Text(86.4, 400 + 11 * n, L"Note N" + std::to_wstring(n) + L" of the page, short.", small);
        }
        const PageAnalysis a = b.Analyse();
        const std::wstring text = Texts(a);
        for (int n = 1; n <= 4; ++n) {
            const std::wstring note = std::to_wstring(n + 4) + L" Note N" + std::to_wstring(n);
            EXPECT_NE(text.find(note), std::wstring::npos) << note << " in " << text;
            EXPECT_LT(text.rfind(std::wstring(names[lefts.size() - 1]) + L"19w"), text.find(note)) << text;
        }
    }
}

TEST(LayoutPage, LinksKeepSafeTargetsOnly)
{
    PageBuilder b;
    b.Text(72, 100, L"see the site and page two and this");
    PageContent& page = b.Page();
    page.links.push_back({page.words[2].box, L"https://example.org/", -1, 0});
    page.links.push_back({page.words[5].box, L"", 1, 640});
    page.links.push_back({page.words[7].box, L"javascript:alert(1)", -1, 0});
    PageAnalysis a = b.Analyse();
    ASSERT_EQ(a.links.size(), 2u);
    EXPECT_EQ(a.links[0].url, L"https://example.org/");
    EXPECT_EQ(a.linkPages[0], -1);
    EXPECT_EQ(a.links[1].url, L"");
    EXPECT_EQ(a.linkPages[1], 1);
    // Where on its page the link lands, for the bookmark there.
    ASSERT_EQ(a.linkTops.size(), 2u);
    EXPECT_EQ(a.linkTops[1], 640);
    const Paragraph& p = a.paragraphs.at(0);
    std::vector<std::pair<std::wstring, int32_t>> runs;
    for (const reflowcore::Run& run : p.runs)
        runs.push_back({run.text, run.hyperlink});
    const std::vector<std::pair<std::wstring, int32_t>> expected = {
        {L"see the ", -1}, {L"site", 0}, {L" and page ", -1}, {L"two", 1}, {L" and this", -1}};
    EXPECT_EQ(runs, expected);
}

TEST(LayoutPage, RotatedLineBecomesATextBox)
{
    PageBuilder b;
    b.Text(72, 100, L"upright text");
    // Two words running down the page (turned 90 degrees clockwise).
    for (auto [text, top] : {std::pair{L"Side", 300.0}, std::pair{L"note", 328.0}}) {
        SourceWord word;
        word.text = text;
        word.box = {500, top, 512, top + 24};
        word.baseline = 502;
        word.fontSize = 12;
        word.rotation = 90;
        word.font = L"Arial";
        b.Page().words.push_back(word);
    }
    PageAnalysis a = b.Analyse();
    ASSERT_EQ(a.textBoxes.size(), 1u);
    const TextBox& box = a.textBoxes[0];
    EXPECT_EQ(box.textDirection, 1);
    ASSERT_EQ(box.content.size(), 1u);
    EXPECT_EQ(a.paragraphs[size_t(box.content[0].index)].Text(), L"Side note");
    EXPECT_NEAR(box.bounds.left, 500, 0.01);
    EXPECT_NEAR(box.bounds.bottom, 352, 0.01);
    bool listed = false;
    for (const PageBlock& block : a.order)
        listed = listed || block.kind == BlockKind::TextBox;
    EXPECT_TRUE(listed);
}

TEST(LayoutPage, InvisibleWordsAndSelectedAreas)
{
    PageBuilder b;
    b.Text(72, 100, L"top line");
    b.Text(72, 400, L"lower line");
    b.Text(72, 600, L"hidden");
    b.Page().words.back().invisible = true;
    EXPECT_EQ(Texts(b.Analyse()), L"top line|lower line|");
    OptionStore options;
    options.Set(keys::kKeepInvisibleText, true);
    EXPECT_EQ(Texts(b.Analyse(options)), L"top line|lower line|hidden|");
    options.selection.push_back({1, 50, 350, 300, 100});
    options.selection.push_back({2, 50, 50, 300, 100}); // another page's area
    EXPECT_EQ(Texts(b.Analyse(options)), L"lower line|");
}

TEST(LayoutPage, ImagesShapesAndUnderlines)
{
    PageBuilder b;
    b.Text(72, 100, L"underlined words here");
    PageContent& page = b.Page();
    auto image = [](Rect box, bool mask) {
        SourceImage i;
        i.box = box;
        i.pixelWidth = 100;
        i.pixelHeight = 80;
        i.format = "png";
        i.encoded = {1, 2, 3};
        i.isMask = mask;
        return i;
    };
    page.images.push_back(image({0, 0, 612, 792}, false)); // a backdrop under the text
    page.images.push_back(image({72, 200, 272, 360}, false));
    page.images.push_back(image({300, 200, 400, 300}, true));
    auto path = [](PathKind kind, Rect box, uint32_t fill, uint32_t stroke) {
        SourcePath p;
        p.kind = kind;
        p.box = box;
        p.filled = fill != kNoColour;
        p.fillColour = fill;
        p.stroked = stroke != kNoColour;
        p.strokeColour = stroke;
        p.lineWidth = 0.5;
        p.points = {{box.left, box.top}, {box.right, box.bottom}};
        return p;
    };
    page.paths.push_back(path(PathKind::Rectangle, {0, 0, 612, 792}, Rgb(255, 255, 255), kNoColour));
    page.paths.push_back(path(PathKind::Line, {72, 101.5, 180, 102}, kNoColour, 0)); // under "underlined words"
    page.paths.push_back(path(PathKind::Line, {72, 500, 540, 500.5}, kNoColour, 0)); // a rule
    page.paths.push_back(path(PathKind::Rectangle, {72, 600, 200, 650}, Rgb(200, 0, 0), kNoColour));
    PageAnalysis a = b.Analyse();
    ASSERT_EQ(a.images.size(), 1u);
    EXPECT_NEAR(a.images[0].width, 200, 0.01);
    EXPECT_EQ(a.images[0].pixelWidth, 100);
    ASSERT_EQ(a.shapes.size(), 2u);
    EXPECT_EQ(a.shapes[0].kind, ShapeKind::Line);
    EXPECT_EQ(a.shapes[1].kind, ShapeKind::Rectangle);
    EXPECT_EQ(a.shapes[1].fill, Rgb(200, 0, 0));
    const Paragraph& p = a.paragraphs.at(0);
    ASSERT_GE(p.runs.size(), 2u);
    EXPECT_EQ(p.runs[0].style.underline, Underline::Single);
    EXPECT_EQ(p.runs[0].text, L"underlined words") << "the space after stays out of the underline";
    EXPECT_EQ(p.runs.back().style.underline, Underline::None);
    // Text, image, rule and box, top to bottom.
    std::vector<BlockKind> kinds;
    for (const PageBlock& block : a.order)
        kinds.push_back(block.kind);
    const std::vector<BlockKind> expected = {BlockKind::Paragraph, BlockKind::Image, BlockKind::Shape,
                                             BlockKind::Shape};
    EXPECT_EQ(kinds, expected);
}

TEST(LayoutPage, HostileValuesEndQuietly)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    PageBuilder b;
    EXPECT_TRUE(b.Analyse().order.empty());
    b.Text(72, 100, L"fine words");
    b.Text(72, 120, L"nan");
    b.Page().words.back().box.left = nan;
    b.Text(72, 140, L"tiny");
    b.Page().words.back().fontSize = 0;
    b.Text(72, 160, L"huge");
    b.Page().words.back().fontSize = inf;
    b.Page().words.back().baseline = nan;
    b.Text(72, 180, L"odd turn");
    b.Page().words.back().rotation = -450;
    SourceLink link;
    link.box = {nan, nan, inf, inf};
    link.uri = L"http://x/";
    b.Page().links.push_back(link);
    SourcePath path;
    path.box = {nan, 0, 1, 1};
    path.stroked = true;
    path.strokeColour = 0;
    b.Page().paths.push_back(path);
    PageAnalysis a = b.Analyse();
    std::wstring text = Texts(a);
    EXPECT_NE(text.find(L"fine words"), std::wstring::npos);
    EXPECT_NE(text.find(L"tiny"), std::wstring::npos);
    EXPECT_EQ(text.find(L"nan"), std::wstring::npos);
    EXPECT_TRUE(a.shapes.empty());
}

TEST(LayoutPage, StaggeredPiecesReadEachWordOnce)
{
    // Thousands of short lines that step across the page and back, with
    // columns of two and three pieces between them: gaps open and close on
    // every row. Each word is read once, in an order from top to bottom
    // within each piece of the page.
    PageBuilder b;
    size_t expected = 0;
    for (int i = 0; i < 3000; ++i) {
        const double y = 20 + 14 * i;
        b.Text(72 + (i % 7) * 60, y, L"s" + std::to_wstring(i));
        ++expected;
        if (i % 5 < 2) {
            b.Text(500, y, L"t" + std::to_wstring(i));
            ++expected;
        }
    }
    b.Page().height = 20 + 14 * 3001;
    PageAnalysis a = b.Analyse();
    size_t words = 0;
    for (const Paragraph& p : a.paragraphs)
        for (const LayoutLine& line : p.lines)
            words += line.words.size();
    EXPECT_EQ(words, expected);
    const std::wstring text = Texts(a);
    EXPECT_LT(text.find(L"s0"), text.find(L"s2999")) << text.substr(0, 200);
}

TEST(LayoutPage, PartsOfAWordDrawnAgainOverItAreReadOnce)
{
    // Letters of a word painted a second time over it (a sliver under a
    // clip, a shadow) are not more words: "H" and "ft" over "Hefty" read
    // "Hefty", never "H Heftyft". Words beside each other, and a short word
    // that only starts inside a longer one, stay.
    struct Case {
        std::vector<std::pair<int, std::wstring>> words; // character offset, text
        std::wstring expected;
    };
    const Case cases[] = {
        {{{0, L"H"}, {2, L"ft"}, {0, L"Hefty"}}, L"Hefty"},
        {{{0, L"Hefty"}, {0, L"H"}, {2, L"ft"}}, L"Hefty"},
        {{{0, L"K2"}, {3, L"1901"}, {0, L"K2-1901"}}, L"K2-1901"},
        {{{0, L"Prairie"}, {0, L"P"}, {4, L"i"}, {6, L"e"}, {8, L"Brand"}, {8, L"B"}}, L"Prairie Brand"},
        {{{0, L"Stine"}, {6, L"Kruger"}}, L"Stine Kruger"},
    };
    for (const Case& c : cases) {
        PageBuilder b;
        for (const auto& [offset, text] : c.words)
            b.Word(72 + 6.0 * offset, 100, text);
        for (size_t i = 0; i + 1 < b.Page().words.size(); ++i)
            b.Page().words[i].spaceAfter = true;
        const PageAnalysis a = b.Analyse();
        EXPECT_EQ(Texts(a), c.expected + L"|") << c.expected;
    }
}

TEST(LayoutPage, LinesOfSmallTypeBesideALargeNumberStayLines)
{
    // A footer of two lines in small type beside a large page number: the
    // number may take a raised mark into its line, never a line of words,
    // whose words would be shuffled into its own.
    PageBuilder b;
    b.Fill(72, 100, 450, L"A");
    b.Fill(72, 114, 450, L"B");
    Look small;
    small.size = 8;
    Look large;
    large.size = 20;
    b.Text(441, 810.6, L"Working Paper Series No 1299", small);
    b.Text(464, 819.2, L"Febuary 2011", small);
    b.Text(553, 819.3, L"37", large);
    b.Text(580, 812, L"a", small);
    b.Page().height = 842;
    const std::wstring text = Texts(b.Analyse());
    EXPECT_NE(text.find(L"Working Paper Series No 1299"), std::wstring::npos) << text;
    EXPECT_NE(text.find(L"Febuary 2011"), std::wstring::npos) << text;
    EXPECT_NE(text.find(L"37 a"), std::wstring::npos) << text;
}

TEST(LayoutPage, ManyWordsOnOneBaselineStayLinear)
{
    PageBuilder b;
    // Thousands of words on few baselines and in one spot: nothing quadratic
    // may blow up, and every word is read once.
    for (int i = 0; i < 20000; ++i)
        b.Word(72 + (i % 200) * 2.5, 100 + (i / 200) % 5 * 14, L"x");
    // And as many apart on one baseline: each its own piece of the line.
    for (int i = 0; i < 20000; ++i)
        b.Word(72 + i * 40.0, 300, L"y");
    PageAnalysis a = b.Analyse();
    size_t words = 0;
    for (const Paragraph& p : a.paragraphs)
        for (const LayoutLine& line : p.lines)
            words += line.words.size();
    EXPECT_LE(words, 40000u);
    EXPECT_GE(words, 20000u);
    EXPECT_GT(words, 0u);
}

} // namespace
