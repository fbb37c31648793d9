// The page layout of a model: the engine's paginator made from a converted
// document, and the layout tree built over it.
#include "engines/norvacore/norvacore_layout.h"
#include "engines/norvacore/norvacore_store.h"
#include "model/layout/layout_chunks.h"
#include "model/layout/layout_objects.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>

namespace {

using namespace NorvaFramework::Model::Layout;
using NorvaFramework::Interop::RectangleF;
namespace rc = reflowcore;

// A store over a document of the test's, with IDs in request order.
class TestStore : public norvacore::ModelStore {
public:
    explicit TestStore(rc::Document document) : m_document(std::move(document)) {}

    // There is no engine model behind this store; the layout has to be made from Document() and
    // the IDs alone.
    NORVAMODELHANDLE Handle() const override { return nullptr; }
    const rc::Document& Document() const override { return m_document; }
    // An element is known by its kind, index and sub index. The parent isn't part of the key, so
    // asking again with another parent returns the first ID, and its entry keeps the first parent.
    uint64_t IdOf(norvacore::Element element, int32_t index, int32_t sub, uint64_t parent) override
    {
        // The insert happens before the size is read, so the size already counts the new element:
        // the first ID is 1, the next 2, and 0 is never given out.
        auto [at, made] = m_ids.try_emplace(std::make_tuple(element, index, sub), 0);
        if (made) {
            at->second = m_ids.size();
            m_entries[at->second] = {at->second, 0, parent, element, index, sub};
        }
        return at->second;
    }
    // Gives null for an ID that was not handed out. The entries are in a std::map, so a pointer
    // returned here stays valid when later requests add more.
    const norvacore::Entry* Find(uint64_t id) const override
    {
        auto found = m_entries.find(id);
        return found != m_entries.end() ? &found->second : nullptr;
    }
    const std::vector<std::wstring>& Fonts() const override { return m_fonts; }
    int32_t FontIndex(const std::wstring&) const override { return -1; }

private:
    rc::Document m_document;
    std::map<std::tuple<norvacore::Element, int32_t, int32_t>, uint64_t> m_ids;
    std::map<uint64_t, norvacore::Entry> m_entries;
    std::vector<std::wstring> m_fonts;
};

rc::Rect Box(double left, double top, double right, double bottom)
{
    rc::Rect rect;
    rect.left = left;
    rect.top = top;
    rect.right = right;
    rect.bottom = bottom;
    return rect;
}

rc::LayoutWord Word(const wchar_t* text, rc::Rect box, int32_t run = 0, bool label = false)
{
    return {text, box, run, label};
}

// One page: a list paragraph of two lines ("1." A B / C) over two runs, a
// picture, a table with one paragraph in its cell, and a group of two
// graphics.
rc::Document SamplePage()
{
    rc::Document doc;
    rc::Paragraph p;
    p.runs.resize(2);
    // The runs hold "A B " and "C" but not the list label. Positions within a run are therefore A
    // at 0, B at 2 and C at 0 again.
    p.runs[0].text = L"A B ";
    p.runs[1].text = L"C";
    p.bounds = Box(72, 100, 300, 130);
    rc::LayoutLine first;
    first.box = Box(72, 100, 200, 112);
    // The label is marked by its last argument only. Its run index of 0 says nothing about the
    // text, as "1." is in neither run.
    first.words = {Word(L"1.", Box(72, 100, 84, 112), 0, true), Word(L"A", Box(90, 100, 100, 112)),
                   Word(L"B", Box(104, 100, 114, 112))};
    rc::LayoutLine second;
    // The line's box ends at 110 but its only word ends at 100, so a test can tell whether line
    // bounds come from the line or from its words.
    second.box = Box(90, 118, 110, 130);
    second.words = {Word(L"C", Box(90, 118, 100, 130), 1)};
    p.lines = {first, second};
    doc.paragraphs.push_back(p);

    rc::Paragraph inCell;
    inCell.runs.resize(1);
    inCell.runs[0].text = L"cell";
    inCell.bounds = Box(80, 210, 120, 222);
    rc::LayoutLine cellLine;
    cellLine.box = inCell.bounds;
    cellLine.words = {Word(L"cell", inCell.bounds)};
    inCell.lines = {cellLine};
    // This becomes paragraph 1. It isn't among the page's items and is reached only through the
    // table cell that names it.
    doc.paragraphs.push_back(inCell);

    rc::Image image;
    image.bounds = Box(400, 100, 410, 120);
    doc.images.push_back(image);

    rc::Table table;
    table.bounds = Box(72, 200, 300, 260);
    table.rows.resize(1);
    table.rows[0].cells.resize(1);
    table.rows[0].cells[0].content = {{rc::BlockKind::Paragraph, 1}};
    doc.tables.push_back(table);

    rc::Shape group;
    group.kind = rc::ShapeKind::Group;
    group.bounds = Box(300, 300, 400, 400);
    // The indexes point into doc.shapes, where the group is 0 and the two copies of the line are 1
    // and 2.
    group.children = {1, 2};
    rc::Shape line;
    line.kind = rc::ShapeKind::Line;
    line.bounds = Box(310, 310, 390, 311);
    doc.shapes = {group, line, line};

    rc::PageLayout page;
    page.width = 612;
    page.height = 792;
    // The tests address these items by position, so the order must stay: paragraph, image, table,
    // group.
    page.items = {{rc::LayoutKind::Paragraph, 0, p.bounds},
                  {rc::LayoutKind::Image, 0, image.bounds},
                  {rc::LayoutKind::Table, 0, table.bounds},
                  {rc::LayoutKind::Group, 0, group.bounds}};
    doc.pages.push_back(page);
    return doc;
}

// The tolerance allows for edges held in single precision, while the expected values are doubles.
void ExpectBox(const RectangleF& box, double left, double top, double right, double bottom)
{
    EXPECT_NEAR(box.getLeft(), left, 1e-4);
    EXPECT_NEAR(box.getTop(), top, 1e-4);
    EXPECT_NEAR(box.getRight(), right, 1e-4);
    EXPECT_NEAR(box.getBottom(), bottom, 1e-4);
}

TEST(LayoutTree, TheEnginesPagesHoldTheConvertedItemsInTheirClasses)
{
    TestStore store(SamplePage());
    const CNorvaPaginator& paginator = norvacore::PaginatorOf(store);
    ASSERT_EQ(paginator.GetPages().size(), 1u);
    // The page's converted items are all expected in its first collection, in the order of
    // page.items.
    const CLayoutCollection& content = paginator.GetPages()[0]->collections[0];
    ASSERT_EQ(content.size(), 4u);
    EXPECT_NE(dynamic_cast<const CNorvaParagraphLayoutObj*>(content[0]), nullptr);
    EXPECT_NE(dynamic_cast<const CNorvaImageLayoutObj*>(content[1]), nullptr);
    auto* table = dynamic_cast<const CNorvaTableLayoutObj*>(content[2]);
    ASSERT_NE(table, nullptr);
    // The table's direct child is the paragraph in its cell; no row or cell object comes between
    // them.
    ASSERT_EQ(table->size(), 1u);
    EXPECT_NE(dynamic_cast<const CNorvaParagraphLayoutObj*>((*table)[0]), nullptr);
    auto* group = dynamic_cast<const CNorvaGroupLayoutObj*>(content[3]);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->size(), 2u);
    // Asking again gives the same layout.
    EXPECT_EQ(&norvacore::PaginatorOf(store), &paginator);
}

TEST(LayoutTree, WordsAndLinesComeBackWhereThePageHasThem)
{
    TestStore store(SamplePage());
    // The second argument is null in these tests, so the text, boxes and run positions checked
    // below have to come from the paginator.
    LayoutObjectsCollection pages = BuildLayoutPages(norvacore::PaginatorOf(store), nullptr);
    ASSERT_EQ(pages.size(), 1u);
    auto page = LayoutPage::DynamicCast(pages[0]);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->GetPageNumber(), 1);
    EXPECT_EQ(page->GetSize().getX(), 612.0f);
    ASSERT_EQ(page->Count(), 4);
    EXPECT_EQ(page->GetLayoutObjects()[1]->GetObjectType(), static_cast<int32_t>(LayoutObjectType::Image));
    EXPECT_EQ(page->GetLayoutObjects()[2]->GetObjectType(), static_cast<int32_t>(LayoutObjectType::Table));
    EXPECT_EQ(page->GetLayoutObjects()[3]->GetObjectType(), static_cast<int32_t>(LayoutObjectType::Group));

    auto paragraph = LayoutParagraph::DynamicCast(page->GetLayoutObjects()[0]);
    ASSERT_TRUE(paragraph);
    // Words are joined by a space and lines by a newline. The label takes part as the first word,
    // so the text differs from that of the runs, "A B C".
    EXPECT_EQ(paragraph->GetAllText(), L"1. A B\nC");
    ExpectBox(paragraph->GetBounds(), 72, 100, 300, 130);
    ASSERT_EQ(paragraph->Count(), 2);
    auto line = LayoutParagraphLine::DynamicCast(paragraph->GetLayoutObjects()[1]);
    ASSERT_TRUE(line);
    ExpectBox(line->GetBounds(), 90, 118, 110, 130);
    EXPECT_EQ(line->GetPageNumber(), 1);
    auto first = LayoutParagraphLine::DynamicCast(paragraph->GetLayoutObjects()[0]);
    ASSERT_EQ(first->Count(), 3);
    auto label = LayoutParagraphListItem::DynamicCast(first->GetLayoutObjects()[0]);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->GetText(), L"1.");
    ExpectBox(label->GetBounds(), 72, 100, 84, 112);
    // The label has no place in the run text, and -1 says so; a 0 would claim the first character
    // of the first run.
    EXPECT_EQ(label->GetFirstRunIndex(), -1);
    EXPECT_EQ(label->GetFirstRunCharIndex(), -1);
    auto b = LayoutParagraphWord::DynamicCast(first->GetLayoutObjects()[2]);
    EXPECT_EQ(b->GetText(), L"B");
    ExpectBox(b->GetBounds(), 104, 100, 114, 112);
    // "B" is the third character of the first run, "C" the first of the second.
    EXPECT_EQ(b->GetFirstRunCharIndex(), 2);
    auto c = LayoutParagraphWord::DynamicCast(line->GetLayoutObjects()[0]);
    // Counting starts anew in each run. Over the whole paragraph C would be at 4, after the four
    // characters of "A B ".
    EXPECT_EQ(c->GetFirstRunCharIndex(), 0);
    EXPECT_EQ(c->GetLastRunCharIndex(), 0);
    EXPECT_EQ(line->GetFirstRunCharIndex(), 0);

    auto table = LayoutTable::DynamicCast(page->GetLayoutObjects()[2]);
    ASSERT_EQ(table->Count(), 1);
    ExpectBox(table->GetLayoutObjects()[0]->GetBounds(), 80, 210, 120, 222);
}

TEST(LayoutTree, PagesAreIndexedUnderIdZeroTheFirstOneWinning)
{
    LayoutDocument empty;
    // With no pages set there is nothing under 0 either, so the lookup gives null.
    EXPECT_EQ(empty.FindLayoutObject(0), nullptr);

    CNorvaPaginator paginator;
    paginator.Pages() = {new CPageLayoutObj({100.0, 100.0}), new CPageLayoutObj({100.0, 100.0})};
    LayoutDocument document;
    document.SetPages(BuildLayoutPages(paginator, nullptr));
    ASSERT_EQ(document.Count(), 2);
    EXPECT_EQ(document.FindLayoutObject(0), document.GetLayoutObjects()[0]);
    EXPECT_EQ(document.FindLayoutObject(7), nullptr);
    // The number comes from the place in the list, which is the one thing that tells these two
    // equal pages apart.
    EXPECT_EQ(document.GetLayoutObjects()[1]->GetPageNumber(), 2);
}

TEST(LayoutTree, AMissingPageIsAnEmptyPageInItsPlace)
{
    CNorvaPaginator paginator;
    // A null entry must keep its place. If it were skipped, the real page would move up and be
    // numbered 1 instead of 2.
    paginator.Pages() = {nullptr, new CPageLayoutObj({100.0, 200.0})};
    LayoutObjectsCollection pages = BuildLayoutPages(paginator, nullptr);
    ASSERT_EQ(pages.size(), 2u);
    auto placeholder = LayoutPage::DynamicCast(pages[0]);
    EXPECT_EQ(placeholder->Count(), 0);
    EXPECT_EQ(placeholder->GetPageNumber(), 1);
    EXPECT_EQ(placeholder->GetSize().getX(), 0.0f);
    EXPECT_EQ(pages[1]->GetPageNumber(), 2);
    EXPECT_EQ(pages[1]->GetSize().getY(), 200.0f);
}

TEST(LayoutTree, BoundsFollowTheTransformsAndCollectionsUniteTheirChildren)
{
    // An image of 10 x 20 turned a quarter and moved to (100, 50).
    CNorvaPaginator paginator;
    auto* page = new CPageLayoutObj({612.0, 792.0});
    auto* image = new CNorvaImageLayoutObj();
    // The six values are a, b, c, d, tx, ty, so a point maps to x' = 100 - y and y' = 50 + x. The
    // corner (0, 0) goes to (100, 50) and (10, 20) goes to (80, 60), which gives the box 80, 50,
    // 100, 60. Width and height have changed places.
    image->transform = {0, 1, -1, 0, 100, 50};
    image->width = 10;
    image->height = 20;
    page->collections[0].Add(image);
    paginator.Pages() = {page};
    LayoutObjectsCollection pages = BuildLayoutPages(paginator, nullptr);
    auto* child = LayoutPage::DynamicCast(pages[0])->GetLayoutObjects()[0].get();
    ExpectBox(child->GetBounds(), 80, 50, 100, 60);

    CLayoutCollection collection;
    // An empty collection has no bounds to work out and reports that by returning false. Adding
    // null is refused in the same way.
    EXPECT_FALSE(collection.CalcBounds());
    EXPECT_FALSE(collection.Add(nullptr));
    auto* a = new CLayoutObj();
    a->width = 10;
    a->height = 10;
    auto* b = new CLayoutObj();
    // The second child covers 20 to 25 across and 0 to 30 down, the first 0 to 10 both ways.
    // Together they reach 25 by 30, so the gap between 10 and 20 counts as part of the width.
    b->transform.tx = 20;
    b->width = 5;
    b->height = 30;
    collection.Add(a);
    collection.Add(b);
    EXPECT_TRUE(collection.CalcBounds());
    EXPECT_EQ(collection.width, 25);
    EXPECT_EQ(collection.height, 30);
}

TEST(LayoutTree, EngineRotationsReadOverPiInSinglePrecision)
{
    // The input is half of pi rounded to single precision, and dividing by pi rounded in the same
    // way gives exactly 90. The double value of pi / 2 is slightly smaller than that rounded half,
    // so it comes out just under 90.
    EXPECT_DOUBLE_EQ(EngineDegrees(1.5707963705062866), 90.0);
    EXPECT_NEAR(EngineDegrees(3.141592653589793 / 2), 89.99999749552191, 1e-12);
}

} // namespace
