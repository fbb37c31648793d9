// The page wrapper through the real library, on small page trees written
// for each behaviour: the boxes with their inheritance and defaults, which
// are read without writing to the page; the visible box; rotation and user
// unit with the values they refuse; annotations; Emit; a closed document;
// Parent chains that loop, and a Parent changed under a page already read.
#include "tests/abi/abi_support.h"
#include "tests/abi/document_api.h"
#include "tests/abi/pdf_fixture.h"
#include "tests/abi/pdf_objects_api.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace fe;

namespace {

// A tree of two levels over pages of every kind of box, objects @0 to @5.
const std::vector<std::string> kTree = {
    // @0: the root holds the MediaBox, TrimBox, Rotate and Resources.
    "<< /Type /Pages /Kids [@1] /Count 2 /MediaBox [0 0 595 842] /TrimBox [10 20 30 40] /Rotate 90"
    " /Resources << /ProcSet [/PDF] >> >>",
    // @1: the middle node holds a BleedBox and a CropBox.
    "<< /Type /Pages /Parent @0 /Kids [@2 @3] /Count 2 /BleedBox [5 5 500 700] /CropBox [1 1 590 840] >>",
    // @2: a page that inherits everything.
    "<< /Type /Page /Parent @1 /Contents @5 >>",
    // @3: a page with boxes of its own, one given top-right first.
    "<< /Type /Page /Parent @1 /MediaBox [612 792 0 0] /CropBox [-10 -10 700 500] /Rotate 270.9"
    " /UserUnit /Big /Annots [@4 @4 99 0 R 7] /LastModified (D:20240102030405Z) >>",
    // @4: an annotation.
    "<< /Type /Annot /Subtype /Text /Rect [0 0 10 10] >>",
    // @5: a content stream.
    "<< /Length 0 >>\nstream\n\nendstream",
    // @6: a page alone, with no tree and no boxes.
    "<< /Type /Page >>",
    // @7: a page whose crop box lies outside its media box.
    "<< /Type /Page /MediaBox [0 0 100 100] /CropBox [200 200 300 300] /Rotate -90 /UserUnit 2.5 >>",
    // @8, @9: arrays of page @3's annotations, all of them and the first.
    "[@4 @4 99 0 R 7]",
    "[@4]",
};

class PdfPageTest : public ExportTest {
protected:
    void Load(const std::vector<std::string>& objects)
    {
        m_path = m_scratch / "pages.pdf";
        WriteFixture(m_path, objects);
        m_document = std::make_unique<FrontDocument>(Lib(), m_path.c_str());
        m_document->Open();
        ASSERT_TRUE(Reports().empty()) << Reports()[0].message;
    }
    void* Doc() const { return m_document->Base(); }

    // The k-th fixture object's content, as the factory types it.
    Item Content(int k) const
    {
        Item object = ObjectByNumber(Lib(), Doc(), FixtureNumber(k));
        return object.As("PdfObject").Get(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfObject_GetItem));
    }
    Item Page(int k) const { return Content(k).As("PdfPage"); }
    std::string Text(int k) const { return Content(k).ToString(); }
    bool Modified() const
    {
        return NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_IsModified_get)(m_document->Pdf()) != 0;
    }

    // "left top right bottom" of a rectangle box, "none" for null.
    std::string Edges(void* rectangle) const { return RectangleEdges(Lib(), rectangle); }
    Item Box(const Item& page, void* (*getter)(void*)) const { return Item(Lib(), page.Call(getter), "PdfRectangle"); }
    Item Rectangle(double x1, double y1, double x2, double y2) const
    {
        Item box(Lib(),
                 NF_FN(Lib(), new_NorvaFramework_Pdf_Plumbing_PdfRectangle__SWIG_1)(Doc(), x1, y1, x2 - x1, y2 - y1),
                 "PdfRectangle");
        return box;
    }

    ScratchFolder m_scratch;
    std::string m_path;
    std::unique_ptr<FrontDocument> m_document;
};

TEST_F(PdfPageTest, BoxesAreOwnInheritedOrDefaultAndReadingWritesNothing)
{
    Load(kTree);
    const auto media = NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_GetMediaBox);
    const auto crop = NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_GetCropBox);
    const auto bleed = NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_GetBleedBox);
    const auto trim = NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_GetTrimBox);
    const auto art = NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_GetArtBox);
    const struct {
        int page;
        void* (*getter)(void*);
        const char* edges;
    } cases[] = {
        // From the grandparent, the parent, the page; the art box falls back
        // to the crop box, the crop box to the media box.
        {2, media, "0 842 595 0"},
        {2, crop, "1 840 590 1"},
        {2, bleed, "5 700 500 5"},
        {2, trim, "10 40 30 20"},
        {2, art, "1 840 590 1"},
        {3, media, "0 792 612 0"},
        {3, crop, "-10 500 700 -10"},
        {3, bleed, "5 700 500 5"},
        {3, art, "-10 500 700 -10"},
        // No tree: the default, and every other box falls back to it.
        {6, media, "0 792 612 0"},
        {6, crop, "0 792 612 0"},
        {6, trim, "0 792 612 0"},
        {7, bleed, "200 300 300 200"},
    };
    auto texts = [&] {
        std::vector<std::string> all;
        for (int k : {0, 1, 2, 3, 6, 7}) {
            all.push_back(Text(k));
        }
        return all;
    };
    const std::vector<std::string> before = texts();
    for (const auto& c : cases) {
        EXPECT_EQ(Edges(Page(c.page).Call(c.getter)), c.edges) << "page @" << c.page;
    }
    EXPECT_EQ(texts(), before);
    EXPECT_FALSE(Modified());
    EXPECT_TRUE(Reports().empty());
}

TEST_F(PdfPageTest, InheritedAndDefaultBoxesAreCopiesInNoContainer)
{
    Load(kTree);
    const auto setValue = NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfNumber_Value_set);
    const auto element = NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfArray_Get);
    const auto media = NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_GetMediaBox);
    const auto bleed = NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_GetBleedBox);
    const struct {
        int page;
        void* (*getter)(void*);
        const char* stored;
        const char* edges;
    } cases[] = {
        {2, media, "[0 0 595 842]", "0 842 595 0"},
        {2, bleed, "[5 5 500 700]", "5 700 500 5"},
        {6, media, "[0 0 612 792]", "0 792 612 0"},
    };
    for (const auto& c : cases) {
        Item page = Page(c.page);
        Item box = Box(page, c.getter);
        Item array = box.Up();
        EXPECT_EQ(array.ToString(), c.stored);
        array.As("PdfArray").Get(element, 0).As("PdfNumber").Call(setValue, -7.0);
        EXPECT_NE(array.ToString(), c.stored); // the copy takes the change
        EXPECT_EQ(Edges(page.Call(c.getter)), c.edges) << "page @" << c.page;
    }
    EXPECT_EQ(Text(0).find("/MediaBox [0 0 595 842]") != std::string::npos, true);
    EXPECT_EQ(Text(1).find("/BleedBox [5 5 500 700]") != std::string::npos, true);
    EXPECT_EQ(Text(2), "<< /Contents 8 0 R /Parent 4 0 R /Type /Page>>");
    EXPECT_EQ(Text(6), "<< /Type /Page>>");
    // The page's own box is its entry, its corners in their order.
    Item own = Box(Page(3), media);
    EXPECT_EQ(own.Up().ToString(), "[612 792 0 0]");
    EXPECT_FALSE(Modified());
    EXPECT_TRUE(Reports().empty());
}

TEST_F(PdfPageTest, VisibleBoxIsTheCropBoxClippedToTheMediaBoxAsComputed)
{
    Load(kTree);
    const auto left = NF_FN(Lib(), NorvaFramework_Interop_RectangleF_getLeft);
    const auto top = NF_FN(Lib(), NorvaFramework_Interop_RectangleF_getTop);
    const auto right = NF_FN(Lib(), NorvaFramework_Interop_RectangleF_getRight);
    const auto bottom = NF_FN(Lib(), NorvaFramework_Interop_RectangleF_getBottom);
    const struct {
        int page;
        double left, top, right, bottom;
    } cases[] = {
        {3, 0, 500, 612, 0},     // corners given top-right first, crop wider than media
        {2, 1, 840, 590, 1},     // both boxes inherited
        {6, 0, 792, 612, 0},     // the default on its own
        {7, 200, 100, 100, 200}, // no overlap: left above right, bottom above top
    };
    for (const auto& c : cases) {
        void* visible = Page(c.page).Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_GetVisibleBox));
        ASSERT_NE(visible, nullptr);
        EXPECT_EQ(left(visible), c.left) << "page @" << c.page;
        EXPECT_EQ(top(visible), c.top) << "page @" << c.page;
        EXPECT_EQ(right(visible), c.right) << "page @" << c.page;
        EXPECT_EQ(bottom(visible), c.bottom) << "page @" << c.page;
        NF_FN(Lib(), delete_NorvaFramework_Interop_RectangleF)(visible);
    }
    EXPECT_FALSE(Modified());
}

TEST_F(PdfPageTest, BoxSettersCopyTheNumbersInOrderAndEmptyMakesTheEntryNull)
{
    Load(kTree);
    Item page = Page(6);
    const auto setMedia = NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_SetMediaBox);
    const auto setCrop = NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_SetCropBox);
    page.Call(setCrop, Rectangle(10, 20, 300, 400).Box());
    page.Call(setMedia, Rectangle(612, 792, 0, 0).Box());
    EXPECT_EQ(Text(6), "<< /CropBox [10 20 300 400] /MediaBox [612 792 0 0] /Type /Page>>");
    EXPECT_EQ(Edges(page.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_GetMediaBox))), "0 792 612 0");
    EXPECT_TRUE(Modified());
    // The page's own box given back, and a box of the page's own numbers
    // given again, leave one box of those numbers.
    page.Call(setCrop, Box(page, NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_GetCropBox)).Box());
    page.Call(setCrop, Box(Page(6), NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_GetCropBox)).Box());
    EXPECT_EQ(Text(6), "<< /CropBox [10 20 300 400] /MediaBox [612 792 0 0] /Type /Page>>");
    // Empty: the entry holds a null, which reads as absent.
    page.Call(setCrop, nullptr);
    EXPECT_EQ(Text(6), "<< /MediaBox [612 792 0 0] /Type /Page>>");
    EXPECT_EQ(Edges(page.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_GetCropBox))), "0 792 612 0");
    Item bare = Page(7);
    bare.Call(setCrop, nullptr); // present: made null
    EXPECT_EQ(Text(7).find("CropBox"), std::string::npos);
    // A rectangle holding something other than numbers is refused whole.
    Item odd = Rectangle(1, 2, 3, 4);
    Item name = NewItem(Lib(), "PdfName", Doc());
    name.As("PdfName").Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfName_SetValue), U16("X").c_str());
    odd.Up().As("PdfArray").Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfArray_Add__SWIG_1), name.Box(), 1);
    page.Call(setMedia, odd.Box());
    EXPECT_EQ(TakeReport("PdfItemTypeInvalid"), "invalid");
    EXPECT_EQ(Text(6), "<< /MediaBox [612 792 0 0] /Type /Page>>");
    EXPECT_TRUE(Reports().empty());
}

TEST_F(PdfPageTest, RotationIsReadAsStoredOrInheritedAndOnlyQuarterTurnsAreSet)
{
    Load(kTree);
    const auto get = NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_Rotation_get);
    const auto set = NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_Rotation_set);
    // Inherited from the grandparent; 270.9 truncated, not normalised; a
    // negative quarter turn as stored; none anywhere.
    const std::pair<int, int32_t> read[] = {{2, 90}, {3, 270}, {7, -90}, {6, 0}};
    for (const auto& [k, rotation] : read) {
        EXPECT_EQ(Page(k).Call(get), rotation) << "page @" << k;
    }
    EXPECT_EQ(Text(2), "<< /Contents 8 0 R /Parent 4 0 R /Type /Page>>");
    EXPECT_EQ(Text(6), "<< /Type /Page>>");
    EXPECT_FALSE(Modified());

    Item page = Page(6);
    for (int32_t refused : {45, 1, -91, 271}) {
        page.Call(set, refused);
        EXPECT_EQ(TakeReport("InvalidParameter"), "invalid") << refused;
    }
    EXPECT_EQ(Text(6), "<< /Type /Page>>");
    EXPECT_FALSE(Modified());
    for (int32_t accepted : {-90, 450, 0, 180}) {
        page.Call(set, accepted);
        EXPECT_EQ(page.Call(get), accepted);
    }
    EXPECT_EQ(Text(6), "<< /Rotate 180 /Type /Page>>");
    EXPECT_TRUE(Reports().empty());
}

TEST_F(PdfPageTest, UserUnitIsTheOwnNumberOrOneAndOnlyPositiveUnitsAreSet)
{
    Load(kTree);
    const auto get = NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_UserUnit_get);
    const auto set = NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_UserUnit_set);
    // A name, absent, a number.
    const std::pair<int, double> read[] = {{3, 1.0}, {6, 1.0}, {7, 2.5}};
    for (const auto& [k, unit] : read) {
        EXPECT_EQ(Page(k).Call(get), unit) << "page @" << k;
    }
    Item page = Page(7);
    for (double refused : {0.0, -1.0, -0.0, std::nan(""), HUGE_VAL}) {
        page.Call(set, refused);
        EXPECT_EQ(TakeReport("InvalidParameter"), "invalid") << refused;
    }
    EXPECT_EQ(page.Call(get), 2.5);
    page.Call(set, 2.5); // the same number: nothing written
    EXPECT_FALSE(Modified());
    page.Call(set, 0.75);
    EXPECT_EQ(Page(7).Call(get), 0.75);
    Item named = Page(3);
    named.Call(set, 3.0); // a name gives way to a number
    EXPECT_EQ(Page(3).Call(get), 3.0);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(PdfPageTest, RelativesContentsDateAndTheFactorysTyping)
{
    Load(kTree);
    Item page = Page(2);
    ASSERT_TRUE(page);
    EXPECT_EQ(Content(2).Kind(), 105u);
    Item parent(Lib(), page.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_GetParent)), "PdfPages");
    EXPECT_EQ(parent.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPages_PageCount_get)), 2);
    Item resources(Lib(), page.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_GetResources)), "PdfDictionary");
    EXPECT_EQ(resources.Up().ToString(), "<< /ProcSet [/PDF]>>");
    Item contents(Lib(), page.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_GetContents)));
    EXPECT_EQ(contents.EngineType(), 5u);
    EXPECT_FALSE(Item(Lib(), page.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_GetOriginalReference))));
    EXPECT_FALSE(Item(Lib(), page.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_GetLastModified))));

    Item dated = Page(3);
    void* date = dated.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_GetLastModified));
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(Utf8(Lib().TakeString(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDate_ToString)(date))),
              "D:20240102030405Z");
    NF_FN(Lib(), delete_NorvaFramework_Pdf_Plumbing_PdfDate)(date);

    // The tree reached through a Kids array with the "Page" hint, and a page
    // of no tree.
    Item kids(Lib(), parent.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPages_GetKids)), "PdfKids");
    Item kid = kids.Up().As("PdfArray").Get(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfArray_Get), 1);
    Item hinted(Lib(), NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfItem_GetIndirectionItem__SWIG_1)(
                           kid.Box(), U16("Page").c_str()));
    EXPECT_EQ(hinted.Kind(), 105u);
    Item orphan = Page(6);
    EXPECT_FALSE(Item(Lib(), orphan.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_GetParent)), "PdfPages"));
    EXPECT_FALSE(
        Item(Lib(), orphan.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_GetResources)), "PdfDictionary"));
    EXPECT_FALSE(Item(Lib(), orphan.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_GetContents))));

    // A page made anew has no entries, and reads the defaults.
    Item made(Lib(), NF_FN(Lib(), new_NorvaFramework_Pdf_Plumbing_PdfPage)(Doc()), "PdfPage");
    ASSERT_TRUE(made);
    EXPECT_EQ(made.Up().ToString(), "<<>>");
    EXPECT_EQ(Edges(made.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_GetMediaBox))), "0 792 612 0");
    EXPECT_EQ(made.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_Rotation_get)), 0);
    EXPECT_FALSE(Item(Lib(), made.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_GetOriginalReference))));
    EXPECT_EQ(made.Up().ToString(), "<<>>");
    EXPECT_FALSE(Modified());
    EXPECT_TRUE(Reports().empty());
}

TEST_F(PdfPageTest, AnnotsAreCachedAndSetAnnotsReplacesThemWithoutDuplicates)
{
    Load(kTree);
    const auto get = NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_GetAnnots);
    const auto set = NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_SetAnnots);
    const auto count = NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfArray_Count_get);
    const auto handle = NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfItem_GetHandle);
    Item none = Page(2);
    EXPECT_FALSE(Item(Lib(), none.Call(get), "PdfArray"));
    EXPECT_FALSE(Item(Lib(), none.Call(get), "PdfArray"));

    Item page = Page(3);
    Item first(Lib(), page.Call(get), "PdfArray");
    Item second(Lib(), page.Call(get), "PdfArray");
    EXPECT_EQ(first.Call(count), 4);
    EXPECT_EQ(first.Up().Call(handle), second.Up().Call(handle)); // the same array

    // The page's own array again, then a new array of the same elements:
    // one copy of each either way.
    page.Call(set, first.Box());
    EXPECT_EQ(Item(Lib(), page.Call(get), "PdfArray").Call(count), 4);
    Item same = Content(8).As("PdfArray");
    page.Call(set, same.Box());
    Item replaced(Lib(), page.Call(get), "PdfArray");
    EXPECT_EQ(replaced.Call(count), 4);
    EXPECT_EQ(replaced.Up().ToString(), "[7 0 R 7 0 R 99 0 R 7]");
    // A shorter array replaces, and the wrapper sees it at once.
    Item one = Content(9).As("PdfArray");
    page.Call(set, one.Box());
    EXPECT_EQ(Item(Lib(), page.Call(get), "PdfArray").Up().ToString(), "[7 0 R]");
    EXPECT_EQ(Text(3).find("/Annots [7 0 R]") != std::string::npos, true);
    // Empty: the entry becomes null and the page has no array any more.
    page.Call(set, nullptr);
    EXPECT_FALSE(Item(Lib(), page.Call(get), "PdfArray"));
    EXPECT_EQ(Text(3).find("Annots"), std::string::npos);
    none.Call(set, nullptr); // no entry: nothing happens
    EXPECT_EQ(Text(2), "<< /Contents 8 0 R /Parent 4 0 R /Type /Page>>");
    EXPECT_TRUE(Reports().empty());
}

TEST_F(PdfPageTest, EmitWritesThePageWithoutChangingIt)
{
    Load(kTree);
    const auto emit = NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_Emit);
    auto events = [&](int k) {
        XmlEvents().clear();
        int writer = 0;
        Page(k).Call(emit, static_cast<void*>(&writer));
        std::string text;
        for (const XmlEvent& e : XmlEvents()) {
            text += e.kind + " " + Utf8(e.name) + (e.kind == "value" ? "=" + Utf8(e.value) : "") + "\n";
        }
        return text;
    };
    EXPECT_EQ(events(3), "start Page\n"
                         "value LastModified=D:20240102030405Z\n"
                         "value MediaBox=Left = 0, Top = 792, Right = 612, Bottom = 0\n"
                         "value CropBox=Left = -10, Top = 500, Right = 700, Bottom = -10\n"
                         "value BleedBox=Left = 5, Top = 700, Right = 500, Bottom = 5\n"
                         "value TrimBox=Left = 10, Top = 40, Right = 30, Bottom = 20\n"
                         "value ArtBox=Left = -10, Top = 500, Right = 700, Bottom = -10\n"
                         "value Rotate=270\n"
                         // Two annotation dictionaries; the missing object and the number are skipped.
                         "start Annots\nstart Item\nend \nstart Item\nend \nend \n"
                         "end \n");
    EXPECT_EQ(events(6), "start Page\n"
                         "value MediaBox=Left = 0, Top = 792, Right = 612, Bottom = 0\n"
                         "value CropBox=Left = 0, Top = 792, Right = 612, Bottom = 0\n"
                         "value BleedBox=Left = 0, Top = 792, Right = 612, Bottom = 0\n"
                         "value TrimBox=Left = 0, Top = 792, Right = 612, Bottom = 0\n"
                         "value ArtBox=Left = 0, Top = 792, Right = 612, Bottom = 0\n"
                         "value Rotate=0\n"
                         "end \n");
    EXPECT_EQ(Text(6), "<< /Type /Page>>");
    EXPECT_EQ(Text(2), "<< /Contents 8 0 R /Parent 4 0 R /Type /Page>>");
    events(2);
    EXPECT_EQ(Text(2), "<< /Contents 8 0 R /Parent 4 0 R /Type /Page>>");
    EXPECT_FALSE(Modified());
    EXPECT_TRUE(Reports().empty());
}

TEST_F(PdfPageTest, AnnotsThatNameThePageItselfEndInThePlainItem)
{
    Load({"<< /Type /Page /Annots [@0 @1] >>", "<< /Type /Page /Annots [@0] >>"});
    XmlEvents().clear();
    int writer = 0;
    Page(0).Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_Emit), static_cast<void*>(&writer));
    std::string elements;
    for (const XmlEvent& e : XmlEvents()) {
        elements += e.kind == "value" ? "" : e.kind + " " + Utf8(e.name) + ";";
    }
    EXPECT_EQ(elements, "start Page;start Annots;start Item;end ;start Item;end ;end ;end ;");
    EXPECT_TRUE(Reports().empty());
}

TEST_F(PdfPageTest, AnnotsThatCannotBeStoredLeaveThePageAsItWas)
{
    Load(kTree);
    FrontDocument other(Lib(), m_path.c_str());
    other.Open();
    ASSERT_TRUE(Reports().empty());
    Item foreign = ObjectByNumber(Lib(), other.Base(), FixtureNumber(8))
                       .As("PdfObject")
                       .Get(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfObject_GetItem))
                       .As("PdfArray");
    const std::string before = Text(3);
    Page(3).Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_SetAnnots), foreign.Box());
    // The engine refuses an item of another document: a framework error.
    const Report refused = Single();
    EXPECT_EQ(refused.slot, "framework");
    EXPECT_EQ(refused.message.rfind("PdfArraySetValue(", 0), 0u) << refused.message;
    ClearReports();
    EXPECT_EQ(Text(3), before);
    EXPECT_EQ(Item(Lib(), Page(3).Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_GetAnnots)), "PdfArray")
                  .Up()
                  .ToString(),
              "[7 0 R 7 0 R 99 0 R 7]");
}

TEST_F(PdfPageTest, AClosedDocumentIsReportedByEveryMember)
{
    Load(kTree);
    Item page = Page(3);
    Item box = Rectangle(0, 0, 1, 1);
    m_document->Close();
    ClearReports();
    EXPECT_EQ(page.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_Rotation_get)), 0);
    EXPECT_EQ(TakeReport("DontUseNativeDocumentAfterClose"), "invalid");
    for (auto getter : {NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_GetMediaBox),
                        NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_GetArtBox),
                        NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_GetVisibleBox),
                        NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_GetAnnots),
                        NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_GetParent)}) {
        EXPECT_EQ(page.Call(getter), nullptr);
        EXPECT_EQ(TakeReport("DontUseNativeDocumentAfterClose"), "invalid");
    }
    EXPECT_EQ(page.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_UserUnit_get)), 0.0);
    EXPECT_EQ(TakeReport("DontUseNativeDocumentAfterClose"), "invalid");
    page.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_Rotation_set), 90);
    EXPECT_EQ(TakeReport("DontUseNativeDocumentAfterClose"), "invalid");
    page.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_SetCropBox), box.Box());
    EXPECT_EQ(TakeReport("DontUseNativeDocumentAfterClose"), "invalid");
    int writer = 0;
    XmlEvents().clear();
    page.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_Emit), static_cast<void*>(&writer));
    EXPECT_EQ(TakeReport("DontUseNativeDocumentAfterClose"), "invalid");
    EXPECT_TRUE(XmlEvents().empty());
    EXPECT_EQ(NF_FN(Lib(), new_NorvaFramework_Pdf_Plumbing_PdfPage)(Doc()), nullptr);
    EXPECT_EQ(TakeReport("DontUseNativeDocumentAfterClose"), "invalid");
}

TEST_F(PdfPageTest, ParentChainsThatLoopEnd)
{
    // @0 and @1 are each other's parent; @2 is a page below them with
    // nothing of its own; @3 a node that is its own parent.
    Load({"<< /Type /Pages /Parent @1 /Kids [@1] >>", "<< /Type /Pages /Parent @0 /Kids [@2] >>",
          "<< /Type /Page /Parent @1 >>", "<< /Type /Pages /Parent @3 /Kids [@4] >>", "<< /Type /Page /Parent @3 >>"});
    for (int k : {2, 4}) {
        Item page = Page(k);
        EXPECT_EQ(page.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_Rotation_get)), 0);
        EXPECT_EQ(Edges(page.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_GetTrimBox))), "0 792 612 0");
        EXPECT_FALSE(
            Item(Lib(), page.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_GetResources)), "PdfDictionary"));
        XmlEvents().clear();
        int writer = 0;
        page.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_Emit), static_cast<void*>(&writer));
        EXPECT_EQ(XmlEvents().size(), 8u);
    }
    EXPECT_TRUE(Reports().empty());
}

TEST_F(PdfPageTest, ABoxReadAgainFollowsAParentChangedSinceOnTheSameWrapper)
{
    Load(kTree);
    const auto bleed = NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_GetBleedBox);
    const auto value = NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDictionary_GetDictionaryValue);
    Item page = Page(2);
    Item asDictionary = page.Up().As("PdfDictionary");
    EXPECT_EQ(Edges(page.Call(bleed)), "5 700 500 5"); // the middle node's
    // The page now hangs from the root, which has no BleedBox and no
    // CropBox: the same wrapper reads the root's MediaBox.
    Item toRoot = Content(1).As("PdfDictionary").Get(value, u"Parent");
    asDictionary.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDictionary_Add), u"Parent", toRoot.Box());
    ASSERT_TRUE(Reports().empty()) << Reports()[0].message;
    EXPECT_EQ(Edges(page.Call(bleed)), "0 842 595 0");
    // And back below the middle node.
    Item toMiddle = Content(3).As("PdfDictionary").Get(value, u"Parent");
    asDictionary.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDictionary_Add), u"Parent", toMiddle.Box());
    EXPECT_EQ(Edges(page.Call(bleed)), "5 700 500 5");
    EXPECT_TRUE(Reports().empty());
}

// A wrapper keeps where it found its boxes, rotation and resources: every
// edit since, of the page or of an ancestor, is read on the same wrapper.
TEST_F(PdfPageTest, BoxesRotationAndResourcesReadAgainOnTheSameWrapperFollowEveryEdit)
{
    Load(kTree);
    const auto crop = NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_GetCropBox);
    const auto art = NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_GetArtBox);
    const auto trim = NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_GetTrimBox);
    const auto rotation = NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_Rotation_get);
    const auto resources = NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_GetResources);
    const auto add = NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDictionary_Add);
    const auto value = NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDictionary_GetDictionaryValue);
    const auto element = NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfArray_Get);
    const auto setValue = NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfNumber_Value_set);
    Item inheriting = Page(2);
    Item own = Page(3);
    auto resourcesText = [&] { return Item(Lib(), inheriting.Call(resources), "PdfDictionary").Up().ToString(); };
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(Edges(own.Call(crop)), "-10 500 700 -10");
        EXPECT_EQ(Edges(own.Call(art)), "-10 500 700 -10");
        EXPECT_EQ(Edges(inheriting.Call(trim)), "10 40 30 20");
        EXPECT_EQ(inheriting.Call(rotation), 90);
        EXPECT_EQ(resourcesText(), "<< /ProcSet [/PDF]>>");
    }
    Item root = Content(0).As("PdfDictionary");

    // The page's own crop box replaced: the crop box and the art box that
    // falls back to it.
    own.Up().As("PdfDictionary").Call(add, u"CropBox", Rectangle(2, 3, 4, 5).Up().Box());
    EXPECT_EQ(Edges(own.Call(crop)), "2 5 4 3");
    EXPECT_EQ(Edges(own.Call(art)), "2 5 4 3");
    // A number of the root's box, of which the page reads a copy.
    root.Get(value, u"TrimBox").As("PdfArray").Get(element, 0).As("PdfNumber").Call(setValue, -7.0);
    EXPECT_EQ(Edges(inheriting.Call(trim)), "-7 40 30 20");
    // The inherited rotation changed at the root.
    root.Get(value, u"Rotate").As("PdfNumber").Call(setValue, 180.0);
    EXPECT_EQ(inheriting.Call(rotation), 180);
    // Resources of its own given to the middle node, nearer than the root's.
    Item fresh(Lib(), NF_FN(Lib(), new_NorvaFramework_Pdf_Plumbing_PdfDictionary)(Doc()), "PdfDictionary");
    Content(1).As("PdfDictionary").Call(add, u"Resources", fresh.Up().Box());
    EXPECT_EQ(resourcesText(), "<<>>");
    EXPECT_TRUE(Reports().empty());
}

TEST_F(PdfPageTest, CastsAndTheUpcastKeepTheClass)
{
    Load(kTree);
    Item page = Page(3);
    Item dictionary(Lib(), page.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_SWIGSmartPtrUpcast)),
                    "PdfDictionary");
    EXPECT_TRUE(dictionary);
    EXPECT_TRUE(dictionary.Up().As("PdfPage"));
    EXPECT_FALSE(Content(0).As("PdfPage")); // a node
    EXPECT_FALSE(Content(4).As("PdfPage")); // an annotation
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_DynamicCast)(nullptr), nullptr);
    EXPECT_TRUE(Reports().empty());
}

} // namespace
