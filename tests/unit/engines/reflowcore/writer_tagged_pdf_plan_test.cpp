// The tagged-PDF writer's plan of a model: the element tree (list nesting,
// header cells, figures, notes) and the page boxes each element owns.
#include "engines/reflowcore/writers/writer_tagged_pdf_plan.h"
#include "tests/unit/engines/reflowcore/writer_test_document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using namespace writer_test;
using reflowcore::tagging::BuildTagPlan;
using reflowcore::tagging::TagPlan;

// The tree as "Type(kids...)", children in plan order.
std::string Tree(const TagPlan& plan, int32_t parent = -1)
{
    std::string out;
    for (size_t e = 0; e < plan.elements.size(); ++e) {
        if (plan.elements[e].parent != parent)
            continue;
        if (!out.empty())
            out += ' ';
        out += plan.elements[e].type;
        const std::string kids = Tree(plan, int32_t(e));
        if (!kids.empty())
            out += "(" + kids + ")";
    }
    return out;
}

TEST(TaggedPdfPlan, ElementsFollowTheModel)
{
    const Document document = RichDocument();
    const TagPlan plan = BuildTagPlan(document);
    EXPECT_EQ(Tree(plan), "H1 P L(LI(Lbl LBody(L(LI(Lbl LBody)))) LI(Lbl LBody)) "
                          "Table(TR(TH(P) TH(P)) TR(TD(P) TD(P)) TR(TD(P))) Figure Note(P)");
    EXPECT_EQ(plan.language, "en-GB");
    EXPECT_TRUE(plan.hasTitle);
    const auto figure = std::find_if(plan.elements.begin(), plan.elements.end(),
                                     [](const auto& element) { return element.type == "Figure"; });
    ASSERT_NE(figure, plan.elements.end());
    EXPECT_EQ(figure->alt, "a \"picture\"");
    ASSERT_EQ(figure->figures.size(), 1u);
}

// Heading levels from the paragraph or its style, deep levels as H6; a
// span-covered cell has no element; a run's picture is a figure of its
// paragraph.
TEST(TaggedPdfPlan, HeadingsCellsAndInlinePictures)
{
    Document document = EmptyDocument();
    std::vector<BlockRef>& body = document.sections[0].body;
    body.push_back(AddParagraph(document, {TextRun(L"styled")}));
    document.paragraphs.back().style = 1;
    body.push_back(AddParagraph(document, {TextRun(L"deep")}, 8));
    body.push_back(AddTable(document, {{L"a", L"b"}, {L"c", L"d"}}, false));
    document.tables.back().rows[1].cells[1].merged = true;
    document.tables.back().rows[1].cells[1].content.clear();
    document.images.push_back(Picture(4, 4));
    reflowcore::Run picture = TextRun(L"");
    picture.inlineImage = 0;
    body.push_back(AddParagraph(document, {TextRun(L"see "), picture}));
    EXPECT_EQ(Tree(BuildTagPlan(document)), "H1 H6 Table(TR(TD(P) TD(P)) TR(TD(P))) P(Figure)");
}

// A paragraph's lines are its boxes, a line above the one before it on the
// next page; a list item's label words go to its Lbl.
TEST(TaggedPdfPlan, LinesGiveBoxesOnTheirPages)
{
    Document document = EmptyDocument();
    std::vector<BlockRef>& body = document.sections[0].body;
    body.push_back(AddListItem(document, L"1.", L"over two pages", 0, 0));
    document.lists.emplace_back().levels.emplace_back();
    Paragraph& item = document.paragraphs.back();
    item.page = 2;
    item.lastPage = 3;
    LayoutLine first;
    first.box = {72, 700, 300, 712};
    first.words = {{L"1.", {72, 701, 80, 711}, 0, true}, {L"over", {90, 701, 120, 711}, 0, false}};
    LayoutLine second;
    second.box = {72, 80, 300, 92};
    second.words = {{L"pages", {90, 81, 130, 91}, 0, false}};
    item.lines = {first, second};

    const TagPlan plan = BuildTagPlan(document);
    ASSERT_EQ(Tree(plan), "L(LI(Lbl LBody))");
    const auto& label = plan.elements[2];
    const auto& text = plan.elements[3];
    ASSERT_EQ(label.text.size(), 1u);
    EXPECT_EQ(label.text[0].page, 2);
    EXPECT_DOUBLE_EQ(label.text[0].box.right, 80);
    EXPECT_DOUBLE_EQ(label.text[0].box.top, 700); // the line's height
    ASSERT_EQ(text.text.size(), 2u);
    EXPECT_EQ(text.text[0].page, 2);
    EXPECT_DOUBLE_EQ(text.text[0].box.left, 90);
    EXPECT_EQ(text.text[1].page, 3);
}

// A page the reader turned to read its text upright is marked where its
// content shows: each box is turned back.
TEST(TaggedPdfPlan, BoxesOfATurnedPageAreWhereTheContentShows)
{
    Document document = EmptyDocument();
    document.sections[0].body.push_back(AddParagraph(document, {TextRun(L"Turned")}));
    Paragraph& paragraph = document.paragraphs.back();
    paragraph.page = paragraph.lastPage = 0;
    paragraph.bounds = {10, 40, 50, 52};
    // Shown 100 wide and 200 high, read as 200 wide and 100 high.
    PageLayout layout;
    layout.sourcePage = 0;
    layout.width = 200;
    layout.height = 100;
    for (int32_t turn : {0, 90, 270}) {
        SCOPED_TRACE(turn);
        layout.autoRotation = turn;
        document.pages = {layout};
        const TagPlan plan = BuildTagPlan(document);
        ASSERT_EQ(plan.elements.size(), 1u);
        ASSERT_EQ(plan.elements[0].text.size(), 1u);
        const Rect box = plan.elements[0].text[0].box;
        const Rect expected = turn == 0    ? Rect{10, 40, 50, 52}
                              : turn == 90 ? Rect{48, 10, 60, 50}    // shown at x = 100 - y, y = x
                                           : Rect{40, 150, 52, 190}; // shown at x = y, y = 200 - x
        EXPECT_DOUBLE_EQ(box.left, expected.left);
        EXPECT_DOUBLE_EQ(box.top, expected.top);
        EXPECT_DOUBLE_EQ(box.right, expected.right);
        EXPECT_DOUBLE_EQ(box.bottom, expected.bottom);
    }
}

} // namespace
