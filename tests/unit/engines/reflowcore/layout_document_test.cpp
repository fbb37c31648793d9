// The document builder's cross-page passes over page analyses made here.
#include "engines/reflowcore/analysis/layout_analysis.h"
#include "engines/reflowcore/analysis/layout_document_passes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

using namespace reflowcore;

// Later tests lean on these defaults: plain text at 11 points, weight 400, in Liberation Serif has
// to come out as the Normal style. A bold run of the same size gets weight 700, which is enough
// for the heading test to tell it from the body.
reflowcore::Run MakeRun(const std::wstring& text, double size = 11, bool bold = false)
{
    reflowcore::Run run;
    run.text = text;
    run.style.font = L"Liberation Serif";
    run.style.size = size;
    run.style.weight = bold ? 700 : 400;
    return run;
}

// One page of analysis, built block by block in reading order.
struct PageMaker {
    // Left public so that tests can set what the helpers do not cover, such as links, tables,
    // images or other columns. Build moves it out, so a maker is spent once its document is built.
    PageAnalysis page;

    explicit PageMaker(int32_t sourcePage, double width = 612, double height = 792)
    {
        page.sourcePage = sourcePage;
        page.width = width;
        page.height = height;
        // One column inside margins of 72 points, so a default page has text from 72 to 540 across
        // and 72 to 720 down. The running heads at 30 to 42 and the feet at 750 to 762 used below
        // lie outside it.
        page.columns = {{72, 72, width - 72, height - 72}};
    }

    // A paragraph of one run; `lines` layout lines share its box.
    int32_t Add(const std::wstring& text, Rect box, double size = 11, bool bold = false, int32_t lines = 1)
    {
        Paragraph paragraph;
        paragraph.runs.push_back(MakeRun(text, size, bold));
        paragraph.bounds = box;
        for (int32_t i = 0; i < lines; ++i)
            paragraph.lines.push_back({box, box.bottom, {}});
        return Add(std::move(paragraph));
    }
    // Paragraph and order entry are added together, so the order always names a paragraph that
    // exists. The returned index counts within this page, while the finished document numbers its
    // paragraphs anew.
    int32_t Add(Paragraph paragraph, int32_t column = 0)
    {
        // The box is copied first because the paragraph is moved away in the next statement, and
        // the order entry needs it afterwards.
        const Rect box = paragraph.bounds;
        page.paragraphs.push_back(std::move(paragraph));
        const int32_t index = int32_t(page.paragraphs.size()) - 1;
        page.order.push_back({BlockKind::Paragraph, index, box, column});
        return index;
    }
    // The label is no run of the paragraph: it stands in listLabel and as the first word of the
    // line. Tests therefore look a list item up by its text alone.
    int32_t AddItem(const std::wstring& label, const std::wstring& text, double left, double top)
    {
        Paragraph paragraph;
        paragraph.runs.push_back(MakeRun(text));
        paragraph.listLabel = label;
        paragraph.bounds = {left, top, 500, top + 13};
        LayoutLine line{paragraph.bounds, top + 11, {}};
        line.words.push_back({label, {left, top, left + 8, top + 13}, -1, true});
        // The text starts 18 points right of the label's left edge. That distance is the hanging
        // indent the bullet test expects, so changing it here breaks that test.
        line.words.push_back({text, {left + 18, top, 500, top + 13}, 0, false});
        paragraph.lines.push_back(line);
        return Add(std::move(paragraph));
    }
    // Body text enough to make 11 points the body size.
    void AddBody(double top, int32_t count = 3)
    {
        // Paragraphs are 30 points high and start 40 apart, which leaves gaps of 10. AddBody(100)
        // fills 100 to 210, and callers choose the tops of what follows to stay clear of it. The
        // text ends with a period, so nothing after it reads as its continuation.
        for (int32_t i = 0; i < count; ++i)
            Add(L"Plain body text that runs along the line and ends well.", {72, top + i * 40, 540, top + i * 40 + 30},
                11, false, 2);
    }
};

// Takes the makers by value because their analyses are moved into the builder. Pages go in by the
// order of the vector, and Finish runs once after the last of them, since the passes tested here
// need to see the pages together.
Document Build(std::vector<PageMaker> pages, const OptionStore& options = {}, const SourceFacts& facts = {})
{
    DocumentBuilder builder(options);
    for (PageMaker& maker : pages)
        builder.AddAnalysis(std::move(maker.page));
    return builder.Finish(facts);
}

// Matches the whole text and returns the first hit, or -1 when there is none. With body
// paragraphs, which share one text, that is the first of them.
int32_t Find(const Document& doc, const std::wstring& text)
{
    for (size_t i = 0; i < doc.paragraphs.size(); ++i)
        if (doc.paragraphs[i].Text() == text)
            return int32_t(i);
    return -1;
}

// Follows the sections rather than the paragraph array, so it shows what is left in the flow. Text
// moved to a header, a footer or a note, or held in a table cell, does not appear even though its
// paragraph still exists.
std::vector<std::wstring> BodyTexts(const Document& doc)
{
    std::vector<std::wstring> texts;
    for (const Section& section : doc.sections)
        for (const BlockRef& block : section.body)
            if (block.kind == BlockKind::Paragraph)
                texts.push_back(doc.paragraphs[size_t(block.index)].Text());
    return texts;
}

// Cast to an unsigned size so that it compares with literals such as 0u without mixing signs.
size_t Count(const std::vector<std::wstring>& texts, const std::wstring& text)
{
    return size_t(std::count(texts.begin(), texts.end(), text));
}

// Each page has five paragraphs: the head, three of body text and the foot. The foot's text
// differs from page to page, as in "Page 2 of 3", so it can only be seen as repeated by allowing
// for its numbers.
std::vector<PageMaker> ReportPages(int32_t count)
{
    std::vector<PageMaker> pages;
    for (int32_t p = 0; p < count; ++p) {
        PageMaker page(p);
        page.Add(L"Annual Report", {250, 30, 360, 42}, 9);
        page.AddBody(100);
        page.Add(L"Page " + std::to_wstring(p + 1) + L" of " + std::to_wstring(count), {270, 750, 340, 762}, 9);
        pages.push_back(std::move(page));
    }
    return pages;
}

// The head and foot should leave the body and be held once for the section, while each page's own
// layout keeps its five items with its own number.
TEST(LayoutDocument, RepeatedHeaderAndFooterBecomeTheSectionsWithPageFields)
{
    SourceFacts facts;
    facts.pageCount = 3;
    const Document doc = Build(ReportPages(3), {}, facts);
    ASSERT_EQ(doc.sections.size(), 1u);
    const Section& section = doc.sections[0];
    ASSERT_GE(section.header, 0);
    ASSERT_GE(section.footer, 0);
    const HeaderFooter& header = doc.headersFooters[size_t(section.header)];
    ASSERT_EQ(header.content.size(), 1u);
    EXPECT_EQ(doc.paragraphs[size_t(header.content[0].index)].Text(), L"Annual Report");

    const HeaderFooter& footer = doc.headersFooters[size_t(section.footer)];
    ASSERT_EQ(footer.content.size(), 1u);
    const Paragraph& pageLine = doc.paragraphs[size_t(footer.content[0].index)];
    // The section's footer is one paragraph for three pages. It keeps the text of the first page,
    // and the fields on its runs are what make it hold for the others.
    EXPECT_EQ(pageLine.Text(), L"Page 1 of 3");
    std::vector<FieldKind> fields;
    for (const reflowcore::Run& run : pageLine.runs)
        if (run.field != FieldKind::None)
            fields.push_back(run.field);
    EXPECT_EQ(fields, (std::vector<FieldKind>{FieldKind::PageNumber, FieldKind::PageCount}));

    const std::vector<std::wstring> body = BodyTexts(doc);
    // Three pages with three body paragraphs each; the three heads and three feet are gone from
    // the flow.
    EXPECT_EQ(body.size(), 9u);
    EXPECT_EQ(Count(body, L"Annual Report"), 0u);
    // Every page's layout still shows its own header and footer.
    ASSERT_EQ(doc.pages.size(), 3u);
    for (size_t p = 0; p < doc.pages.size(); ++p) {
        const std::vector<LayoutItem>& items = doc.pages[p].items;
        ASSERT_EQ(items.size(), 5u);
        EXPECT_EQ(doc.paragraphs[size_t(items.front().index)].Text(), L"Annual Report");
        const Paragraph& bottom = doc.paragraphs[size_t(items.back().index)];
        EXPECT_EQ(bottom.Text(), L"Page " + std::to_wstring(p + 1) + L" of 3");
        // The line is split around its numbers into "Page ", "1", " of " and "3", so the fields
        // sit on the second and fourth runs.
        ASSERT_EQ(bottom.runs.size(), 4u);
        EXPECT_EQ(bottom.runs[1].field, FieldKind::PageNumber);
        EXPECT_EQ(bottom.runs[3].field, FieldKind::PageCount);
    }
}

// Besides the default of turning them into headers and footers, mode 1 leaves the text in the
// body, one copy for each of three pages, and mode 2 removes it from the document altogether.
// Neither makes a HeaderFooter.
TEST(LayoutDocument, HeaderAndFooterModesKeepOrDropThem)
{
    struct Case {
        int32_t mode;
        size_t inBody;   // copies of the header text left in the body
        bool inDocument; // any paragraph still holds it
    };
    for (const Case& c : {Case{1, 3, true}, Case{2, 0, false}}) {
        OptionStore options;
        options.Set(keys::kHeadersAndFooters, c.mode);
        const Document doc = Build(ReportPages(3), options);
        EXPECT_EQ(Count(BodyTexts(doc), L"Annual Report"), c.inBody) << c.mode;
        // Searches the whole paragraph array, not just the flow, so in mode 2 a paragraph left
        // behind without a reference would fail here.
        EXPECT_EQ(Find(doc, L"Annual Report") >= 0, c.inDocument) << c.mode;
        EXPECT_TRUE(doc.headersFooters.empty()) << c.mode;
    }
}

// Text at the top of a page becomes a header only when it repeats well enough. The cases cover too
// few pages, headings whose numbers do not move with the pages, heads that alternate between left
// and right, and a number that rises by one a page.
TEST(LayoutDocument, TopTextThatIsNoHeaderStaysInTheBody)
{
    struct Case {
        const char* name;
        std::vector<std::wstring> tops; // per page, empty for none
        size_t repeatedPages;           // pages whose top text becomes the header
    };
    const Case cases[] = {
        {"two of six pages", {L"Draft", L"", L"", L"", L"", L"Draft"}, 0},
        {"headings opening pages", {L"Section 1.1", L"Section 1.4", L"Section 2.2", L"Section 3.1"}, 0},
        {"left and right heads", {L"Book", L"Chapter", L"Book", L"Chapter", L"Book", L"Chapter"}, 6},
        {"numbers that follow the pages", {L"Report 5", L"Report 6", L"Report 7"}, 3},
    };
    for (const Case& c : cases) {
        std::vector<PageMaker> pages;
        for (size_t p = 0; p < c.tops.size(); ++p) {
            // Braces are needed: with parentheses this line would declare a function taking an
            // int32_t named p instead of making a page.
            PageMaker page{int32_t(p)};
            if (!c.tops[p].empty())
                page.Add(c.tops[p], {250, 30, 360, 42}, 9);
            page.AddBody(100);
            pages.push_back(std::move(page));
        }
        const Document doc = Build(std::move(pages));
        size_t tops = 0;
        for (const std::wstring& top : c.tops)
            tops += top.empty() ? 0 : 1;
        // Three body paragraphs a page, plus the top texts, less those taken as headers. The draft
        // case gives 18 + 2 - 0 = 20, the left and right heads 18 + 6 - 6 = 18, and the numbered
        // report 9 + 3 - 3 = 9.
        EXPECT_EQ(BodyTexts(doc).size(), c.tops.size() * 3 + tops - c.repeatedPages) << c.name;
        EXPECT_EQ(doc.sections[0].header >= 0, c.repeatedPages > 0) << c.name;
    }
}

// The number stands at 680 to 690, inside the default column that ends at 720, and far below the
// body text that ends at 250. It has to be found as a footer without lying outside the text area.
TEST(LayoutDocument, PageNumbersSetDeepInTheMarginAreFootersAndJoinNothing)
{
    // A lambda, because the makers are used up by Build and the test needs the same pages twice.
    auto pages = [] {
        std::vector<PageMaker> made;
        for (int32_t p = 0; p < 3; ++p) {
            PageMaker page(p);
            // Begins with a small letter on purpose. With the page number as the last block of the
            // page before, a careless join would give "3 continued from before and ending here."
            page.Add(L"continued from before and ending here.", {72, 100, 540, 130}, 11, false, 2);
            page.AddBody(140);
            // The printed numbering starts after a cover page.
            page.Add(std::to_wstring(p + 3), {300, 680, 310, 690});
            made.push_back(std::move(page));
        }
        return made;
    };
    const Document doc = Build(pages());
    ASSERT_GE(doc.sections[0].footer, 0);
    const HeaderFooter& footer = doc.headersFooters[size_t(doc.sections[0].footer)];
    ASSERT_EQ(footer.content.size(), 1u);
    const Paragraph& number = doc.paragraphs[size_t(footer.content[0].index)];
    ASSERT_EQ(number.runs.size(), 1u);
    // The printed numbers are 3, 4 and 5 on pages counted 0, 1 and 2. The constant offset must not
    // keep the number from becoming a field.
    EXPECT_EQ(number.runs[0].field, FieldKind::PageNumber);

    // Left in the flow, a page number does not run on into the next page.
    OptionStore keep;
    keep.Set(keys::kHeadersAndFooters, 1);
    const std::vector<std::wstring> body = BodyTexts(Build(pages(), keep));
    // Five paragraphs on each of three pages. A page number joined to the text after it would
    // lower this count, and the "4" looked for next would no longer stand alone.
    EXPECT_EQ(body.size(), 15u);
    EXPECT_EQ(Count(body, L"4"), 1u);
}

// A join needs an open end, a small letter at the start and no first-line indent. The first case
// has all three, and each of the others breaks exactly one of them.
TEST(LayoutDocument, ParagraphsJoinOverAPageBreakOnlyWhenTheSentenceGoesOn)
{
    struct Case {
        std::wstring end;   // last paragraph of the first page
        std::wstring start; // first of the second
        double indent;
        bool joined;
    };
    const Case cases[] = {
        {L"The results show that the method", L"works on every page we tried.", 0, true},
        {L"The results show that the method works.", L"another sentence begins here.", 0, false},
        {L"The results show that the method", L"Works is a capital letter here.", 0, false},
        {L"The results show that the method", L"works but the line is indented.", 18, false},
    };
    for (const Case& c : cases) {
        PageMaker first(0), second(1);
        first.AddBody(100);
        first.Add(c.end, {72, 680, 540, 720}, 11, false, 3);
        Paragraph next;
        next.runs.push_back(MakeRun(c.start));
        next.bounds = {72, 72, 540, 100};
        // The indent is given in the format only; the box starts at 72 in all the cases, so the
        // format is what has to stop the join in the last one.
        next.format.firstLineIndent = c.indent;
        next.lines.push_back({next.bounds, 90, {}});
        second.Add(std::move(next));
        second.AddBody(120);
        const Document doc = Build({std::move(first), std::move(second)});
        // The join puts one space between the two parts, so a joined paragraph can be found by
        // that text and an unjoined one gives -1.
        const int32_t joined = Find(doc, c.end + L" " + c.start);
        EXPECT_EQ(joined >= 0, c.joined) << std::string(c.start.begin(), c.start.end());
        if (joined >= 0) {
            EXPECT_EQ(doc.paragraphs[size_t(joined)].page, 0);
            EXPECT_EQ(doc.paragraphs[size_t(joined)].lastPage, 1);
            // Three lines from the first page and one from the second. The body then has seven
            // paragraphs in place of eight, and the page range of the joined one runs from 0 to 1.
            EXPECT_EQ(doc.paragraphs[size_t(joined)].lines.size(), 4u);
            EXPECT_EQ(BodyTexts(doc).size(), 7u);
            // The second page's layout points at the joined paragraph.
            EXPECT_EQ(doc.pages[1].items.front().index, joined);
        }
    }
}

// The same join within one page, from the foot of the left column to the head of the right. These
// paragraphs have no layout lines, so it has to work without them.
TEST(LayoutDocument, ParagraphsJoinOverAColumnBreak)
{
    PageMaker page(0);
    page.page.columns = {{72, 72, 296, 720}, {316, 72, 540, 720}};
    Paragraph left, right;
    left.runs.push_back(MakeRun(L"A sentence that goes on in the"));
    left.bounds = {72, 600, 296, 700};
    right.runs.push_back(MakeRun(L"next column and ends there."));
    right.bounds = {316, 72, 540, 100};
    // The column number is what marks the break between the two blocks, as both are on page 0.
    page.Add(std::move(left), 0);
    page.Add(std::move(right), 1);
    const Document doc = Build({std::move(page)});
    EXPECT_EQ(BodyTexts(doc), std::vector<std::wstring>{L"A sentence that goes on in the next column and ends there."});
}

// Several signs compete here. Size ranks 26 as the title, 18 as level 1 and 14 as level 2, and
// bold at body size comes after them as level 3. Numbering overrides size, and text that ends like
// a sentence is no heading however large.
TEST(LayoutDocument, HeadingLevelsFromSizesBoldAndNumbering)
{
    PageMaker page(0);
    page.Add(L"A Study of Things", {72, 60, 540, 90}, 26);
    page.Add(L"Introduction", {72, 110, 540, 130}, 18);
    page.AddBody(140);
    page.Add(L"Background", {72, 270, 540, 286}, 14);
    page.AddBody(300);
    page.Add(L"Some details", {72, 430, 540, 444}, 11, true);
    page.AddBody(460);
    // At 14 points this would be level 2 like "Background", but its number has three parts, so
    // level 3 is expected.
    page.Add(L"2.1.3 Deep numbering", {72, 590, 540, 604}, 14);
    page.Add(L"Large text that ends a sentence.", {72, 620, 540, 640}, 18);
    PageMaker second(1);
    second.Add(L"Conclusions", {72, 80, 540, 100}, 18);
    Paragraph numbered;
    numbered.runs.push_back(MakeRun(L"Results", 14));
    // The number comes as a list label here, not as part of the text. It has one part, so the
    // heading is level 1 in spite of its 14 points.
    numbered.listLabel = L"3.";
    numbered.bounds = {72, 104, 540, 118};
    second.Add(std::move(numbered));
    second.AddBody(120, 6);
    const Document doc = Build({std::move(page), std::move(second)});

    struct Expect {
        std::wstring text;
        int32_t outlineLevel;
        std::wstring style;
    };
    // The title has outline level 0 like plain text and differs by its style alone. "3. Results"
    // is looked up with its number, so for a heading the label has to end up in the text, unlike
    // for a list item.
    const Expect expected[] = {
        {L"A Study of Things", 0, L"Title"},
        {L"Introduction", 1, L"Heading 1"},
        {L"Background", 2, L"Heading 2"},
        {L"Some details", 3, L"Heading 3"},
        {L"2.1.3 Deep numbering", 3, L"Heading 3"},
        {L"Large text that ends a sentence.", 0, L"Normal"},
        {L"Conclusions", 1, L"Heading 1"},
        {L"3. Results", 1, L"Heading 1"},
        {L"Plain body text that runs along the line and ends well.", 0, L"Normal"},
    };
    for (const Expect& e : expected) {
        const int32_t index = Find(doc, e.text);
        ASSERT_GE(index, 0);
        const Paragraph& paragraph = doc.paragraphs[size_t(index)];
        EXPECT_EQ(paragraph.format.outlineLevel, e.outlineLevel) << std::string(e.text.begin(), e.text.end());
        ASSERT_GE(paragraph.style, 0);
        EXPECT_EQ(doc.styles[size_t(paragraph.style)].name, e.style) << std::string(e.text.begin(), e.text.end());
    }
    ASSERT_FALSE(doc.styles.empty());
    EXPECT_EQ(doc.styles[0].name, L"Normal");
    EXPECT_EQ(doc.styles[0].text.size, 11);
    EXPECT_EQ(doc.styles[0].text.font, L"Liberation Serif");

    // Bookmarks for the headings, and contents made of them without an outline.
    ASSERT_EQ(doc.toc.size(), 6u);
    // The six entries are the headings without the title. Their levels count from 0, one less than
    // the outline level, so "Introduction" with outline level 1 has level 0.
    EXPECT_EQ(doc.toc[0].title, L"Introduction");
    EXPECT_EQ(doc.toc[0].level, 0);
    EXPECT_EQ(doc.toc[1].level, 1);
    // The fifth entry is "Conclusions", the first heading of the second page; pages count from 0.
    EXPECT_EQ(doc.toc[4].page, 1);
    for (const TocEntry& entry : doc.toc) {
        ASSERT_GE(entry.bookmark, 0);
        const Bookmark& bookmark = doc.bookmarks[size_t(entry.bookmark)];
        // A result of 0 from rfind at position 0 means that the name begins with the prefix.
        EXPECT_EQ(bookmark.name.rfind(L"_Toc", 0), 0u);
        EXPECT_EQ(doc.paragraphs[size_t(bookmark.paragraph)].Text(), entry.title);
    }
}

// The author, the date and "Introduction" are all 14 points, so size cannot tell them apart. The
// first two stand close under the title, while "Introduction" has more space above it and body
// text right after it.
TEST(LayoutDocument, DisplayLinesUnderATitleAreNoHeadings)
{
    PageMaker page(0);
    page.Add(L"A Paper on Things", {72, 60, 540, 84}, 20);
    page.Add(L"Ann Author", {72, 90, 540, 104}, 14);
    page.Add(L"March 2024", {72, 106, 540, 120}, 14);
    page.Add(L"Introduction", {72, 140, 540, 156}, 14);
    page.AddBody(170, 5);
    const Document doc = Build({std::move(page)});
    EXPECT_EQ(doc.paragraphs[size_t(Find(doc, L"Ann Author"))].format.outlineLevel, 0);
    EXPECT_EQ(doc.paragraphs[size_t(Find(doc, L"March 2024"))].format.outlineLevel, 0);
    EXPECT_EQ(doc.paragraphs[size_t(Find(doc, L"Introduction"))].format.outlineLevel, 1);
    // One entry shows that the display lines stay out of the contents as well, and so does the
    // title.
    ASSERT_EQ(doc.toc.size(), 1u);
    EXPECT_EQ(doc.toc[0].title, L"Introduction");
}

// Being a title takes both a large size and the first place on the page. At 26 points after body
// text, or at 14 points in first place, the same line is a level 1 heading.
TEST(LayoutDocument, ALoneLargeFirstLineIsTheTitle)
{
    struct Case {
        double size;
        bool first; // the first block of the first page
        const wchar_t* style;
    };
    for (const Case& c : {Case{26, true, L"Title"}, Case{26, false, L"Heading 1"}, Case{14, true, L"Heading 1"}}) {
        PageMaker page(0);
        if (!c.first)
            page.AddBody(60, 2);
        // Placed at 160 in all three cases, below the two optional body paragraphs that end at
        // 130, so only the order and the size vary.
        page.Add(L"Example document", {72, 160, 540, 190}, c.size);
        page.AddBody(200, 4);
        const Document doc = Build({std::move(page)});
        const Paragraph& title = doc.paragraphs[size_t(Find(doc, L"Example document"))];
        EXPECT_EQ(doc.styles[size_t(title.style)].name, c.style) << c.size << " " << c.first;
    }
}

// The heading is large enough to be found by default. With detection off, the one style left is
// Normal, and each paragraph must still refer to it by index 0 rather than have no style.
TEST(LayoutDocument, WithoutStyleDetectionOnlyNormal)
{
    PageMaker page(0);
    page.Add(L"Introduction", {72, 60, 540, 80}, 18);
    page.AddBody(100, 5);
    OptionStore options;
    options.Set(keys::kDetectStyles, false);
    const Document doc = Build({std::move(page)}, options);
    ASSERT_EQ(doc.styles.size(), 1u);
    for (const Paragraph& paragraph : doc.paragraphs)
        EXPECT_EQ(paragraph.style, 0);
}

// An outline in the source outranks what the sizes suggest. "Overview" would be level 1 as the one
// larger line, but its outline level of 1, counted from 0, makes it 2, and a line at body size
// becomes a heading of level 1.
TEST(LayoutDocument, OutlineGivesLevelsAndContents)
{
    PageMaker page(0);
    page.Add(L"Overview", {72, 60, 540, 80}, 14);
    page.AddBody(100);
    page.Add(L"Small but listed", {72, 240, 540, 254}, 11);
    page.AddBody(270);
    SourceFacts facts;
    // An entry holds its title, its level, its page and the height on that page, the last three
    // being numbers that count from 0. The third title stands nowhere on the page, so it can only
    // be placed by its height.
    facts.outline = {{L"Overview", 1, 0, 60}, {L"Small but listed", 0, 0, 240}, {L"Not on the pages", 1, 0, 320}};
    const Document doc = Build({std::move(page)}, {}, facts);
    EXPECT_EQ(doc.paragraphs[size_t(Find(doc, L"Overview"))].format.outlineLevel, 2);
    EXPECT_EQ(doc.paragraphs[size_t(Find(doc, L"Small but listed"))].format.outlineLevel, 1);
    // The contents follow the outline in order and level, and keep the entry that matched no
    // heading.
    ASSERT_EQ(doc.toc.size(), 3u);
    EXPECT_EQ(doc.toc[0].level, 1);
    EXPECT_EQ(doc.toc[1].level, 0);
    ASSERT_GE(doc.toc[1].bookmark, 0);
    EXPECT_EQ(doc.bookmarks[size_t(doc.toc[1].bookmark)].paragraph, Find(doc, L"Small but listed"));
    // An entry without its heading lands on the paragraph at its place.
    ASSERT_GE(doc.toc[2].bookmark, 0);
    const Bookmark& landed = doc.bookmarks[size_t(doc.toc[2].bookmark)];
    // The second body block starts at 270, with paragraphs at 270 to 300, 310 to 340 and 350 to
    // 380. A height of 320 falls in the middle one, which is what these two bounds check.
    EXPECT_GE(doc.paragraphs[size_t(landed.paragraph)].bounds.bottom, 320);
    EXPECT_LE(doc.paragraphs[size_t(landed.paragraph)].bounds.top, 320);

    OptionStore noToc;
    noToc.Set(keys::kDetectToc, false);
    PageMaker again(0);
    again.Add(L"Overview", {72, 60, 540, 80}, 14);
    again.AddBody(100);
    // Turning the contents off must win even though the facts still bring an outline.
    EXPECT_TRUE(Build({std::move(again)}, noToc, facts).toc.empty());
}

// The items are split two and one over the break, with no other text between them, and should form
// one list.
TEST(LayoutDocument, BulletedListGoesOnOverAPageBreak)
{
    PageMaker first(0), second(1);
    first.AddBody(100);
    first.AddItem(L"\x2022", L"first point", 90, 650);
    first.AddItem(L"\x2022", L"second point", 90, 670);
    second.AddItem(L"\x2022", L"third point", 90, 80);
    second.AddBody(120);
    const Document doc = Build({std::move(first), std::move(second)});
    ASSERT_EQ(doc.lists.size(), 1u);
    EXPECT_EQ(doc.lists[0].levels[0].format, ListFormat::Bullet);
    EXPECT_EQ(doc.lists[0].levels[0].bullet, L"\x2022");
    // The label begins at 90 and the text at 108, as AddItem sets them.
    EXPECT_NEAR(doc.lists[0].levels[0].hanging, 18, 0.01);
    // A list of its own for the third item would give it another index than 0. The items are found
    // by their text alone, so the bullet has to stay out of it.
    for (const wchar_t* text : {L"first point", L"second point", L"third point"}) {
        const Paragraph& item = doc.paragraphs[size_t(Find(doc, text))];
        EXPECT_EQ(item.list, 0);
        EXPECT_EQ(item.listLevel, 0);
        EXPECT_EQ(doc.styles[size_t(item.style)].name, L"List Paragraph");
    }
}

// Depth comes from the left edge, 90 for the outer level and 126 for the inner. A list goes on
// after nested items, but starts anew when the number falls back to 1 or when body text stands
// between.
TEST(LayoutDocument, NestedNumberedListsAndRestarts)
{
    PageMaker page(0);
    page.AddBody(60, 1);
    page.AddItem(L"1.", L"one", 90, 120);
    page.AddItem(L"a)", L"one a", 126, 140);
    page.AddItem(L"b)", L"one b", 126, 160);
    page.AddItem(L"2.", L"two", 90, 180);
    // Its style of label differs from "a)" and "b)" at the same indent. It still belongs to level
    // 1 of the first list, and that level keeps the letter format it began with.
    page.AddItem(L"(iii)", L"two iii", 126, 200);
    page.AddItem(L"1.", L"again one", 90, 220);
    page.AddBody(260, 1);
    page.AddItem(L"3.", L"after text", 90, 320);
    const Document doc = Build({std::move(page)});

    struct Expect {
        const wchar_t* text;
        int32_t list;
        int32_t level;
    };
    // "two" is back in list 0 after the nested items, since 2 follows 1. "again one" opens list 1,
    // and "after text" opens list 2.
    for (const Expect& e : {Expect{L"one", 0, 0}, Expect{L"one a", 0, 1}, Expect{L"one b", 0, 1}, Expect{L"two", 0, 0},
                            Expect{L"two iii", 0, 1}, Expect{L"again one", 1, 0}, Expect{L"after text", 2, 0}}) {
        const Paragraph& item = doc.paragraphs[size_t(Find(doc, e.text))];
        EXPECT_EQ(item.list, e.list) << std::wstring(e.text).size();
        EXPECT_EQ(item.listLevel, e.level) << std::wstring(e.text).size();
    }
    ASSERT_EQ(doc.lists.size(), 3u);
    ASSERT_EQ(doc.lists[0].levels.size(), 2u);
    EXPECT_EQ(doc.lists[0].levels[0].format, ListFormat::Decimal);
    EXPECT_EQ(doc.lists[0].levels[0].suffix, L".");
    EXPECT_EQ(doc.lists[0].levels[1].format, ListFormat::LowerLetter);
    EXPECT_EQ(doc.lists[0].levels[1].suffix, L")");
    // The third list begins with the label "3.", so it has to start at 3 for the item to show the
    // number it had on the page.
    EXPECT_EQ(doc.lists[2].levels[0].start, 3);

    OptionStore options;
    // With detection off no list is made, and -1 marks a paragraph that belongs to none.
    options.Set(keys::kDetectLists, false);
    PageMaker plain(0);
    plain.AddItem(L"1.", L"one", 90, 120);
    const Document flat = Build({std::move(plain)}, options);
    EXPECT_TRUE(flat.lists.empty());
    EXPECT_EQ(flat.paragraphs[0].list, -1);
}

// The format has to fit both labels. "i." alone could be the ninth letter, but "ii." after it is
// the next Roman number and not the next letter, so Roman is expected.
TEST(LayoutDocument, LabelFormatsOfListLevels)
{
    struct Case {
        std::wstring first, second;
        ListFormat format;
        std::wstring prefix, suffix;
        int32_t start;
    };
    const Case cases[] = {
        {L"i.", L"ii.", ListFormat::LowerRoman, L"", L".", 1},    {L"IV)", L"V)", ListFormat::UpperRoman, L"", L")", 4},
        {L"(b)", L"(c)", ListFormat::LowerLetter, L"(", L")", 2}, {L"A.", L"B.", ListFormat::UpperLetter, L"", L".", 1},
        {L"7", L"8", ListFormat::Decimal, L"", L"", 7},
    };
    for (const Case& c : cases) {
        PageMaker page(0);
        page.AddItem(c.first, L"first", 90, 100);
        page.AddItem(c.second, L"second", 90, 120);
        const Document doc = Build({std::move(page)});
        ASSERT_EQ(doc.lists.size(), 1u) << std::string(c.first.begin(), c.first.end());
        const ListLevel& level = doc.lists[0].levels[0];
        EXPECT_EQ(level.format, c.format) << std::string(c.first.begin(), c.first.end());
        EXPECT_EQ(level.prefix, c.prefix);
        EXPECT_EQ(level.suffix, c.suffix);
        // The start is the value of the first label in its own format: "IV" gives 4, "(b)" gives 2
        // and "7" gives 7, with the signs around it kept as prefix and suffix.
        EXPECT_EQ(level.start, c.start);
    }
}

// Builds three body paragraphs, the citing one at index 3, the note at index 4 and, if asked for,
// a second note paragraph at index 5. Tests below use these indexes directly, so the order must
// stay.
PageMaker NotePage(double noteSize = 8, bool raisedMark = true, bool continued = true)
{
    PageMaker page(0);
    page.AddBody(100);
    Paragraph cited;
    cited.runs.push_back(MakeRun(L"A claim that needs a source"));
    reflowcore::Run mark = MakeRun(L"1", 7);
    // Without the raised mark the citing paragraph has two runs and no "1" in it at all. The note
    // keeps its own mark in both cases.
    if (raisedMark) {
        mark.style.textRise = 4;
        cited.runs.push_back(mark);
    }
    cited.runs.push_back(MakeRun(L" and goes on."));
    cited.bounds = {72, 240, 540, 254};
    page.Add(std::move(cited));
    // The note's own mark is raised too, in a run of its own.
    Paragraph note;
    // The mark is copied even when the text above has none, which gives a note with nothing to
    // refer to it. Its rise is set afterwards on the copy, so it does not depend on the branch
    // above.
    note.runs.push_back(mark);
    note.runs.back().style.textRise = 3;
    note.runs.push_back(MakeRun(L" Where the claim comes from.", noteSize));
    note.bounds = {72, 690, 540, 700};
    page.Add(std::move(note));
    // Begins one point below the note and has no mark, so it can be told to belong to the note
    // only by its place and size.
    if (continued)
        page.Add(L"More of the same note.", {72, 701, 540, 711}, noteSize);
    return page;
}

// By default the small text at the foot becomes a footnote, tied to the citing run by its mark,
// and both note paragraphs leave the body.
TEST(LayoutDocument, FootnoteFromASmallNoteMatchingARaisedMark)
{
    const Document doc = Build({NotePage()});
    ASSERT_EQ(doc.footnotes.size(), 1u);
    const Footnote& note = doc.footnotes[0];
    EXPECT_EQ(note.mark, L"1");
    ASSERT_EQ(note.content.size(), 2u);
    // The mark and the space after it are taken off the text, because the footnote holds the mark
    // by itself.
    EXPECT_EQ(doc.paragraphs[size_t(note.content[0].index)].Text(), L"Where the claim comes from.");
    const Paragraph& cited = doc.paragraphs[size_t(Find(doc, L"A claim that needs a source1 and goes on."))];
    EXPECT_EQ(cited.runs[1].footnote, 0);
    const std::vector<std::wstring> body = BodyTexts(doc);
    // Six paragraphs less the two of the note.
    EXPECT_EQ(body.size(), 4u);
    EXPECT_EQ(Count(body, L"More of the same note."), 0u);
    // The notes stand inside the page's text area.
    EXPECT_NEAR(doc.sections[0].bottomMargin, 792 - 711, 0.01);

    // Mode 0 leaves the note in the body with its mark, so all six paragraphs remain. Mode 2 makes
    // no footnote either but drops the note, which leaves four.
    for (int32_t mode : {0, 2}) {
        OptionStore options;
        options.Set(keys::kFootnotes, mode);
        const Document other = Build({NotePage()}, options);
        EXPECT_TRUE(other.footnotes.empty()) << mode;
        EXPECT_EQ(Find(other, L"1 Where the claim comes from.") >= 0, mode == 0) << mode;
        EXPECT_EQ(BodyTexts(other).size(), mode == 0 ? 6u : 4u) << mode;
    }
}

TEST(LayoutDocument, AReferenceMarkLosesItsLinkToTheNote)
{
    // As office programs write them: the mark links down to its note, the
    // note's mark back up to the text; both land on the same page.
    PageMaker page = NotePage();
    // A link without a URL is an internal one, and its page and height stand at the same index in
    // the two arrays set next. Link 0 goes down to the note at 690, link 1 up to the citing
    // paragraph at 240.
    page.page.links = {{L"", -1}, {L"", -1}};
    page.page.linkPages = {0, 0};
    page.page.linkTops = {690, 240};
    Paragraph& cited = page.page.paragraphs[3];
    // Stops the test if NotePage changes its order, since the indexes 3 and 4 would then name
    // other paragraphs.
    ASSERT_EQ(cited.runs[1].text, L"1");
    cited.runs[1].hyperlink = 0;
    page.page.paragraphs[4].runs[0].hyperlink = 1;
    const Document doc = Build({std::move(page)});

    ASSERT_EQ(doc.footnotes.size(), 1u);
    const Paragraph& reference = doc.paragraphs[size_t(Find(doc, L"A claim that needs a source1 and goes on."))];
    EXPECT_EQ(reference.runs[1].footnote, 0);
    // The footnote takes over the tie between text and note, so the links in both directions must
    // be gone.
    EXPECT_EQ(reference.runs[1].hyperlink, -1);
    for (const BlockRef& block : doc.footnotes[0].content)
        for (const reflowcore::Run& run : doc.paragraphs[size_t(block.index)].runs)
            EXPECT_EQ(run.hyperlink, -1) << std::string(run.text.begin(), run.text.end());
}

// A note may be as large as the body text if its mark stands raised above it. Without that mark
// even 8 points make no note, and at 14 points, larger than the body, the mark does not help.
TEST(LayoutDocument, NotesAtBodySizeNeedTheirMarkAbove)
{
    struct Case {
        double noteSize;
        bool raisedMark;
        size_t notes;
        size_t body; // of five paragraphs
    };
    for (const Case& c : {Case{11, true, 1, 4}, Case{11, false, 0, 5}, Case{8, false, 0, 5}, Case{14, true, 0, 5}}) {
        // The second note paragraph is left out, so a page has five paragraphs, and a note found
        // takes one of them from the body.
        const Document doc = Build({NotePage(c.noteSize, c.raisedMark, false)});
        EXPECT_EQ(doc.footnotes.size(), c.notes) << c.noteSize << " " << c.raisedMark;
        EXPECT_EQ(BodyTexts(doc).size(), c.body) << c.noteSize << " " << c.raisedMark;
    }
}

// Pages 0 and 1 share size and columns and form one section. Page 2 is turned to landscape and
// page 3 has two columns, so each begins a section of its own.
TEST(LayoutDocument, SectionsFollowPageSizeAndColumns)
{
    PageMaker a(0), b(1), c(2, 792, 612), d(3, 792, 612);
    a.AddBody(100);
    b.Add(L"Wider text area", {50, 60, 560, 80});
    b.AddBody(100);
    c.AddBody(100);
    d.page.columns = {{72, 72, 380, 540}, {412, 72, 720, 540}};
    d.AddBody(100);
    const Document doc = Build({std::move(a), std::move(b), std::move(c), std::move(d)});
    ASSERT_EQ(doc.sections.size(), 3u);
    EXPECT_EQ(doc.sections[0].firstPage, 0);
    EXPECT_EQ(doc.sections[0].lastPage, 1);
    EXPECT_FALSE(doc.sections[0].landscape);
    // Margins follow the widest text found on the section's pages. The block on page 1 runs from
    // 50 to 560, which leaves 50 on the left and 612 - 560 = 52 on the right, and its top at 60
    // gives the top margin.
    EXPECT_NEAR(doc.sections[0].leftMargin, 50, 0.01);
    EXPECT_NEAR(doc.sections[0].rightMargin, 52, 0.01);
    EXPECT_NEAR(doc.sections[0].topMargin, 60, 0.01);
    // Text that ends high on every page leaves the bottom like the top.
    EXPECT_NEAR(doc.sections[0].bottomMargin, 60, 0.01);
    EXPECT_EQ(doc.sections[0].body.size(), 7u);
    EXPECT_TRUE(doc.sections[1].landscape);
    EXPECT_EQ(doc.sections[1].pageWidth, 792);
    EXPECT_EQ(doc.sections[1].columns, 1);
    EXPECT_EQ(doc.sections[2].firstPage, 3);
    EXPECT_EQ(doc.sections[2].columns, 2);
    // The gap between the columns is 412 - 380 = 32. Both are 308 wide, and equal columns need no
    // widths listed.
    EXPECT_NEAR(doc.sections[2].columnSpacing, 32, 0.01);
    EXPECT_TRUE(doc.sections[2].columnWidths.empty());
}

// A single page with another column count is taken into the run around it when the pages on both
// sides agree, so that one odd page does not split the text into three sections.
TEST(LayoutDocument, APageWhoseColumnsDifferAloneBreaksNoSection)
{
    // Column counts page by page; the landscape page still breaks the run
    // however alike its columns are.
    const std::vector<int32_t> counts = {1, 2, 1, 2, 2, 1, 2, 2, 1, 1, 1};
    const size_t landscape = 9;
    std::vector<PageMaker> pages;
    for (size_t p = 0; p < counts.size(); ++p) {
        PageMaker page(int32_t(p), p == landscape ? 792 : 612, p == landscape ? 612 : 792);
        // Two columns 218 wide with a gap of 322 - 290 = 32, which is the spacing expected of the
        // merged section.
        if (counts[p] == 2)
            page.page.columns = {{72, 72, 290, 720}, {322, 72, 540, 720}};
        page.AddBody(100);
        pages.push_back(std::move(page));
    }
    const Document doc = Build(std::move(pages));

    struct Expect {
        int32_t first, last, columns;
    };
    // The lone two-column page 1 and the lone single-column page 5 go with
    // their neighbours; pages 3 to 7 are a real two-column run.
    const std::vector<Expect> expected = {{0, 2, 1}, {3, 7, 2}, {8, 8, 1}, {9, 9, 1}, {10, 10, 1}};
    // Page 8 is also alone, but the page before it has two columns and the one after is landscape,
    // so there is no run for it to go with. Page 10 is cut off from page 8 by the same landscape
    // page.
    ASSERT_EQ(doc.sections.size(), expected.size());
    for (size_t s = 0; s < expected.size(); ++s) {
        EXPECT_EQ(doc.sections[s].firstPage, expected[s].first) << s;
        EXPECT_EQ(doc.sections[s].lastPage, expected[s].last) << s;
        EXPECT_EQ(doc.sections[s].columns, expected[s].columns) << s;
    }
    EXPECT_TRUE(doc.sections[3].landscape);
    // The absorbed single-column page tells nothing of the gutter.
    EXPECT_NEAR(doc.sections[1].columnSpacing, 32, 0.01);
    EXPECT_TRUE(doc.sections[1].columnWidths.empty());
    // Every page's text is in some section, once.
    size_t blocks = 0;
    for (const Section& section : doc.sections)
        blocks += section.body.size();
    // Eleven pages with three paragraphs each give 33. Merging pages must neither lose a block nor
    // list one twice.
    EXPECT_EQ(blocks, counts.size() * 3);
}

// Runs refer to links by an index within their page, so the builder has to renumber them when it
// gathers the links of several pages, and has to turn a target page and height into a bookmark.
TEST(LayoutDocument, InternalLinksLandOnBookmarksAtTheTargetPage)
{
    PageMaker first(0), second(1), third(2);
    first.page.links = {{L"", -1}, {L"https://example.org/", -1}, {L"", -1}};
    // Links 0 and 2 lead to the third page, counted as 2, the first to its top and the other to
    // height 200. The web link has -1 because it has no page to go to.
    first.page.linkPages = {2, -1, 2};
    first.page.linkTops = {0, 0, 200};
    Paragraph linking;
    for (const wchar_t* text : {L"see page three", L" or the web", L" or further down."}) {
        linking.runs.push_back(MakeRun(text));
        // Gives the three runs the links 0, 1 and 2 in turn.
        linking.runs.back().hyperlink = int32_t(linking.runs.size()) - 1;
    }
    linking.bounds = {72, 100, 540, 114};
    first.Add(std::move(linking));
    second.page.links = {{L"https://example.com/", -1}};
    second.page.linkPages = {-1};
    Paragraph web;
    web.runs.push_back(MakeRun(L"a web link."));
    web.runs[0].hyperlink = 0;
    web.bounds = {72, 100, 540, 114};
    second.Add(std::move(web));
    third.Add(L"The target", {72, 90, 540, 104});
    third.Add(L"Further down", {72, 200, 540, 214});
    const Document doc = Build({std::move(first), std::move(second), std::move(third)});

    ASSERT_EQ(doc.hyperlinks.size(), 4u);
    const Paragraph& linked = doc.paragraphs[size_t(Find(doc, L"see page three or the web or further down."))];
    for (int32_t r = 0; r < 3; ++r)
        EXPECT_EQ(linked.runs[size_t(r)].hyperlink, r);
    // This run had link 0 on its own page. The page before brought three links, so it becomes 0 +
    // 3 = 3.
    EXPECT_EQ(doc.paragraphs[size_t(Find(doc, L"a web link."))].runs[0].hyperlink, 3);
    EXPECT_EQ(doc.hyperlinks[3].url, L"https://example.com/");
    EXPECT_EQ(doc.hyperlinks[1].bookmark, -1);
    struct Expect {
        size_t link;
        const wchar_t* target;
    };
    for (const Expect& e : {Expect{0, L"The target"}, Expect{2, L"Further down"}}) {
        ASSERT_GE(doc.hyperlinks[e.link].bookmark, 0);
        const Bookmark& target = doc.bookmarks[size_t(doc.hyperlinks[e.link].bookmark)];
        EXPECT_EQ(target.paragraph, Find(doc, e.target));
        EXPECT_FALSE(target.name.empty());
        const Paragraph& landing = doc.paragraphs[size_t(target.paragraph)];
        // The bookmark opens on the first run of the paragraph and closes on the last, so it spans
        // the whole of it.
        EXPECT_EQ(landing.runs.front().bookmarkStarts, std::vector<int32_t>{doc.hyperlinks[e.link].bookmark});
        EXPECT_EQ(landing.runs.back().bookmarkEnds, std::vector<int32_t>{doc.hyperlinks[e.link].bookmark});
    }
    // Both targets are on the same page, yet they need names that differ, as a link finds its
    // bookmark by name in the formats written from this.
    EXPECT_NE(doc.bookmarks[0].name, doc.bookmarks[1].name);
}

// The grid lists only real cells, while the document's rows also need an entry where a cell from
// above reaches down. The test checks that change, and that references the page cannot fill are
// dropped.
TEST(LayoutDocument, TablesImagesAndBadIndexesAreMovedSafely)
{
    PageMaker page(0);
    page.AddBody(60, 1);
    PageTable table;
    table.grid.bounds = {72, 120, 372, 180};
    table.grid.columnEdges = {72, 172, 372};
    table.grid.rowEdges = {120, 150, 180};
    // Cell 0 covers both rows of the first column, so the second row brings only the cell in
    // column 1.
    for (auto [row, column, rowSpan] : {std::array{0, 0, 2}, std::array{0, 1, 1}, std::array{1, 1, 1}}) {
        TableGrid::Cell cell;
        cell.row = row;
        cell.column = column;
        cell.rowSpan = rowSpan;
        table.grid.cells.push_back(cell);
    }
    table.grid.headerRows = 1;
    // One list of paragraphs for each grid cell, by the same index. The middle one stays empty,
    // which stands for a cell without text.
    table.cellParagraphs.resize(3);
    table.cellParagraphs[0].push_back(Paragraph{});
    table.cellParagraphs[0][0].runs.push_back(MakeRun(L"spanning"));
    table.cellParagraphs[2].push_back(Paragraph{});
    table.cellParagraphs[2][0].runs.push_back(MakeRun(L"lower right"));
    page.page.tables.push_back(std::move(table));
    page.page.order.push_back({BlockKind::Table, 0, {72, 120, 372, 180}, 0});
    Image image;
    image.format = "png";
    page.page.images.push_back(image);
    page.page.order.push_back({BlockKind::Image, 0, {72, 200, 172, 300}, 0});
    // Indexes the page does not have are left out, not followed.
    page.page.order.push_back({BlockKind::Paragraph, 99, {}, 0});
    // The page has one paragraph and no shapes, so 99 and 3 both lead nowhere.
    page.page.order.push_back({BlockKind::Shape, 3, {}, 0});
    const Document doc = Build({std::move(page)});

    ASSERT_EQ(doc.tables.size(), 1u);
    const Table& out = doc.tables[0];
    ASSERT_EQ(out.rows.size(), 2u);
    EXPECT_TRUE(out.rows[0].header);
    // The differences of the column edges: 172 - 72 = 100 and 372 - 172 = 200.
    EXPECT_EQ(out.columnWidths, (std::vector<double>{100, 200}));
    ASSERT_EQ(out.rows[0].cells.size(), 2u);
    EXPECT_EQ(out.rows[0].cells[0].rowSpan, 2);
    ASSERT_EQ(out.rows[0].cells[0].content.size(), 1u);
    EXPECT_EQ(doc.paragraphs[size_t(out.rows[0].cells[0].content[0].index)].Text(), L"spanning");
    ASSERT_EQ(out.rows[1].cells.size(), 2u);
    // A merged cell without content holds the place under the spanning one. That keeps "lower
    // right" in the second position of its row.
    EXPECT_TRUE(out.rows[1].cells[0].merged);
    EXPECT_TRUE(out.rows[1].cells[0].content.empty());
    EXPECT_EQ(doc.paragraphs[size_t(out.rows[1].cells[1].content[0].index)].Text(), L"lower right");
    // The paragraph, the table and the image remain of the five entries in the order.
    ASSERT_EQ(doc.sections[0].body.size(), 3u);
    EXPECT_EQ(doc.sections[0].body[1], (BlockRef{BlockKind::Table, 0}));
    EXPECT_EQ(doc.sections[0].body[2], (BlockRef{BlockKind::Image, 0}));
    EXPECT_EQ(doc.pages[0].items.size(), 3u);
}

// A document without pages still gets one section and its styles, so code that reads the first of
// either has something to find.
TEST(LayoutDocument, NoPagesGiveOneEmptySectionAndOcrFlagsCarry)
{
    const Document empty = Build({});
    ASSERT_EQ(empty.sections.size(), 1u);
    EXPECT_TRUE(empty.sections[0].body.empty());
    ASSERT_FALSE(empty.styles.empty());

    PageMaker scanned(0);
    scanned.page.ocred = true;
    scanned.page.autoRotation = 90;
    scanned.AddBody(100);
    SourceFacts facts;
    facts.title = L"Scanned";
    facts.language = L"de-DE";
    const Document doc = Build({std::move(scanned)}, {}, facts);
    // One scanned or turned page is enough to set the flag for the whole document, and the title
    // and the language are taken from the facts.
    EXPECT_TRUE(doc.ocred);
    EXPECT_TRUE(doc.autoRotated);
    EXPECT_TRUE(doc.pages[0].ocred);
    EXPECT_EQ(doc.title, L"Scanned");
    EXPECT_EQ(doc.language, L"de-DE");
}

// The language has to come from the words themselves, since the facts here name none. With
// detection off it stays empty.
TEST(LayoutDocument, LanguageDetectedFromTheBodyText)
{
    PageMaker page(0);
    page.AddBody(100, 8);
    // The long sentence adds many common English words to the repeated body text, which has few
    // different ones.
    page.Add(L"The quick brown fox jumps over the lazy dog while the farmer watches from the "
             L"window of his house and wonders whether the weather will hold until the evening.",
             {72, 500, 540, 540}, 11, false, 3);
    EXPECT_EQ(Build({std::move(page)}).language, L"en-US");

    OptionStore options;
    options.Set(keys::kDetectLanguage, false);
    PageMaker again(0);
    again.AddBody(100, 8);
    EXPECT_TRUE(Build({std::move(again)}, options).language.empty());
}

// Whatever the pages hold, every index the document keeps points into its
// arrays.
void ExpectIndexesInRange(const Document& doc)
{
    auto inRange = [&](const BlockRef& ref) {
        switch (ref.kind) {
        case BlockKind::Paragraph:
            return ref.index >= 0 && size_t(ref.index) < doc.paragraphs.size();
        case BlockKind::Table:
            return ref.index >= 0 && size_t(ref.index) < doc.tables.size();
        case BlockKind::Image:
            return ref.index >= 0 && size_t(ref.index) < doc.images.size();
        case BlockKind::Shape:
            return ref.index >= 0 && size_t(ref.index) < doc.shapes.size();
        case BlockKind::TextBox:
            return ref.index >= 0 && size_t(ref.index) < doc.textBoxes.size();
        }
        // Reached when the kind is none of those listed, which then counts as out of range.
        return false;
    };
    auto allInRange = [&](const std::vector<BlockRef>& refs) {
        // ASSERT_TRUE returns from this lambda alone, and so requires it to return nothing. The
        // rest of the document is still checked after a bad list.
        for (const BlockRef& ref : refs)
            ASSERT_TRUE(inRange(ref));
    };
    // For references that may be absent: -1 means none, and anything below that is wrong. With an
    // array of size 0, -1 is the one value allowed.
    auto optional = [](int32_t index, size_t size) { return index >= -1 && index < int32_t(size); };
    docbuild::ForEachBlockList(doc, allInRange);
    for (const Section& section : doc.sections) {
        EXPECT_TRUE(optional(section.header, doc.headersFooters.size()));
        EXPECT_TRUE(optional(section.footer, doc.headersFooters.size()));
    }
    for (const Paragraph& paragraph : doc.paragraphs) {
        EXPECT_TRUE(optional(paragraph.style, doc.styles.size()));
        EXPECT_TRUE(optional(paragraph.list, doc.lists.size()));
        if (paragraph.list >= 0) {
            // A negative level turns into a huge number in the cast and fails too, so one
            // comparison checks both ends.
            EXPECT_LT(size_t(paragraph.listLevel), doc.lists[size_t(paragraph.list)].levels.size());
        }
        for (const reflowcore::Run& run : paragraph.runs) {
            EXPECT_TRUE(optional(run.hyperlink, doc.hyperlinks.size()));
            EXPECT_TRUE(optional(run.inlineImage, doc.images.size()));
            EXPECT_TRUE(optional(run.footnote, doc.footnotes.size()));
            // No -1 is allowed here, as an absent bookmark is simply not in the list.
            for (int32_t bookmark : run.bookmarkStarts)
                EXPECT_TRUE(bookmark >= 0 && size_t(bookmark) < doc.bookmarks.size());
        }
    }
    for (const Shape& shape : doc.shapes)
        for (int32_t child : shape.children)
            EXPECT_TRUE(child >= 0 && size_t(child) < doc.shapes.size());
    for (const Hyperlink& link : doc.hyperlinks)
        EXPECT_TRUE(optional(link.bookmark, doc.bookmarks.size()));
    for (const Bookmark& bookmark : doc.bookmarks)
        EXPECT_TRUE(bookmark.paragraph >= 0 && size_t(bookmark.paragraph) < doc.paragraphs.size());
    for (const TocEntry& entry : doc.toc)
        EXPECT_TRUE(optional(entry.bookmark, doc.bookmarks.size()));
    for (const PageLayout& page : doc.pages)
        for (const LayoutItem& item : page.items)
            if (item.kind == LayoutKind::Paragraph) {
                EXPECT_TRUE(item.index >= 0 && size_t(item.index) < doc.paragraphs.size());
            }
}

// Feeds the builder pages that contradict themselves and checks the indexes of the result, not its
// content. A crash or an index out of range fails the test.
TEST(LayoutDocument, MixedUpAnalysesKeepEveryIndexInRange)
{
    // The fixed seed gives the same pages on every run of one build, so the round number in a
    // failure is enough to find it again.
    uint32_t seed = 12345;
    auto next = [&](uint32_t bound) {
        // The multiplication wraps around, which is defined for unsigned numbers. The low bits of
        // such a generator repeat after short periods, so the result is taken from the bits above
        // the lowest eight. The bound must not be 0.
        seed = seed * 1664525u + 1013904223u;
        return int32_t((seed >> 8) % bound);
    };
    const wchar_t* texts[] = {L"", L"1", L"Page 3 of 9", L"heading", L"ends here.", L"goes on", L"*", L"iv", L"  "};
    // The bounds passed to next when picking from these two arrays are their sizes, 9 and 8, and
    // have to change with them. The label of ten nines is larger than 32 bits can hold.
    const wchar_t* labels[] = {L"", L"", L"\x2022", L"1.", L"a)", L"(ii)", L"9999999999", L"-"};
    for (int32_t round = 0; round < 200; ++round) {
        std::vector<PageMaker> pages;
        const int32_t pageCount = 1 + next(5);
        for (int32_t p = 0; p < pageCount; ++p) {
            // Source pages may repeat, be missing or come out of order. A width or height of 0
            // turns the column inside out, from 72 to -72.
            PageMaker page(next(3) == 0 ? p : next(10), next(4) == 0 ? 0 : 612, next(4) == 0 ? 0 : 792);
            const int32_t paragraphs = next(8);
            for (int32_t i = 0; i < paragraphs; ++i) {
                Paragraph paragraph;
                for (int32_t r = next(4); r > 0; --r) {
                    reflowcore::Run run = MakeRun(texts[next(9)], 6 + next(20), next(2) == 0);
                    run.style.textRise = next(3) == 0 ? 3 : 0;
                    // Gives -2 to 1, so a run may name a link or an image the page lacks, or carry
                    // a negative index other than the usual -1.
                    run.hyperlink = next(4) - 2;
                    run.inlineImage = next(4) - 2;
                    paragraph.runs.push_back(run);
                }
                paragraph.listLabel = labels[next(8)];
                const double top = next(800);
                // The right edge may lie left of the left one, and the height goes from -5 to 34,
                // so boxes can be empty or upside down.
                paragraph.bounds = {double(next(300)), top, double(next(600)), top + next(40) - 5};
                page.page.paragraphs.push_back(std::move(paragraph));
            }
            // Blocks may be named twice or not at all. The index runs from -1 to 8 while a page
            // has at most seven paragraphs, and the column goes up to 2 though the page has just
            // one.
            for (int32_t i = next(10); i > 0; --i)
                page.page.order.push_back(
                    {BlockKind(next(5)), next(10) - 1, {0, double(next(792)), 600, 800}, next(3)});
            page.page.links.resize(size_t(next(3)));
            // Targets from -2 to 5 include pages the document does not have. The heights are left
            // out altogether, so the two arrays differ in length when there are links.
            for (size_t i = 0; i < page.page.links.size(); ++i)
                page.page.linkPages.push_back(next(8) - 2);
            page.page.images.resize(size_t(next(2)));
            page.page.shapes.resize(size_t(next(3)));
            // With at most two shapes, a child from -1 to 3 may be missing, may be the shape
            // itself, or may form a ring of two that hold each other.
            for (Shape& shape : page.page.shapes)
                shape.children = {next(5) - 1};
            page.page.textBoxes.resize(size_t(next(2)));
            for (TextBox& box : page.page.textBoxes)
                box.content = {{BlockKind(next(5)), next(6) - 1}};
            if (next(2) == 0) {
                PageTable table;
                table.grid.columnEdges = {0, 100, 200};
                table.grid.rowEdges = {0, 50};
                for (int32_t c = next(4); c > 0; --c) {
                    TableGrid::Cell cell;
                    // The edges make one row and two columns, so a row of -1 or 1 and a column of
                    // -1 lie outside the grid.
                    cell.row = next(3) - 1;
                    cell.column = next(3) - 1;
                    cell.rowSpan = next(4) - 1;
                    // Spans go from 0 to far more columns than the grid has, so a span has to be
                    // cut to the grid before cells are made from it.
                    cell.columnSpan = next(100000);
                    table.grid.cells.push_back(cell);
                }
                // Up to two lists for up to three cells, so a cell may have no entry here.
                table.cellParagraphs.resize(size_t(next(3)));
                page.page.tables.push_back(std::move(table));
            }
            pages.push_back(std::move(page));
        }
        SourceFacts facts;
        // The first title occurs among the texts, but its page may be -1 or past the end. The
        // second matches no text and may name a page that is not there.
        if (next(2) == 0)
            facts.outline = {{L"heading", 0, next(6) - 1, 100}, {L"missing", 3, 2, 0}};
        const Document doc = Build(std::move(pages), {}, facts);
        ExpectIndexesInRange(doc);
        // The checks run in another function and do not stop this one by themselves. Ending at the
        // first bad round keeps the report short and names the round.
        if (HasFailure())
            FAIL() << "round " << round;
    }
}

} // namespace
