// The outline classes through the real library: getters, kept links and
// memory size on small files written per behaviour, the XML form with the
// count of visible items, cycles and very long chains that end, closed
// documents; and every outline of the corpus read as qpdf reads it.
#include "tests/abi/abi_support.h"
#include "tests/abi/document_api.h"
#include "tests/abi/pdf_fixture.h"
#include "tests/abi/pdf_objects_api.h"

#include "pdf/objects/exports/pdf_annotations_exports.h"
#include "pdf/objects/exports/pdf_outlines_exports.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFOutlineDocumentHelper.hh>

#include <gtest/gtest.h>

#include <pthread.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace fe;
namespace fs = std::filesystem;

namespace {

// Runs the outline root and item exports against PDF files and checks what comes back. Load writes
// a list of object texts to a scratch file and opens it; Node then fetches an object by its place
// in that list, and small helpers read its title, links, action, identity and size. The Emit
// exports send their output to a shared event list, which the helpers turn into one line of text
// for comparison. The corpus class derived from this one instead walks real files and uses qpdf's
// outline tree as the expected result. The document must be loaded before Node is called, and
// wrappers used after closing must be fetched before it.
class OutlinesTest : public ExportTest {
protected:
    // Writes the texts as the objects of a new file and opens it. An @k in a text refers to the
    // k-th entry of the list, counted from 0, whose object number is k + 3: /First @4 reads back
    // as number 7.
    void Load(const std::vector<std::string>& objects)
    {
        // The name is the same for each Load in a test, so tests that load repeatedly drop the old
        // document before the next file is written over it.
        m_path = m_scratch / "outline.pdf";
        WriteFixture(m_path, objects);
        m_document = std::make_unique<FrontDocument>(Lib(), m_path.c_str());
        m_document->Open();
        // The message is streamed only when the assertion fails, so Reports()[0] is not touched
        // while the list is empty. The same pattern is used throughout.
        ASSERT_TRUE(Reports().empty()) << Reports()[0].message;
    }
    // Read from m_document at each call rather than stored, since Load replaces the document.
    void* Doc() const { return m_document->Base(); }

    // The k-th fixture object as an outline item, or with root as the
    // outline root: reached through its reference with the hint the
    // outline getters use.
    Item Node(int k, bool root = false) const
    {
        // Object 1 is the catalog, and its Fixtures array holds the references in the order of the
        // list given to Load, so index k finds the k-th text without knowing its number.
        Item catalog = ObjectByNumber(Lib(), Doc(), 1)
                           .As("PdfObject")
                           .Get(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfObject_GetItem));
        Item fixtures = catalog.As("PdfDictionary")
                            .Get(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDictionary_GetDictionaryValue),
                                 U16("Fixtures").c_str());
        Item reference = fixtures.As("PdfArray").Get(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfArray_Get), k);
        // The hint matters because most outline dictionaries here carry no Type: without it they
        // would come back as plain dictionaries. A recognised Type wins over the hint.
        Item item(Lib(), NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfItem_GetIndirectionItem__SWIG_1)(
                             reference.Box(), root ? u"Outlines" : u"OutlineItem"));
        // The cast gives an empty Item when the object turned out to be of another class, which
        // the tests use to check the typing.
        return item.As(root ? "PdfOutlines" : "PdfOutlineItem");
    }
    // A link getter's result in its own class.
    static Item Linked(const Item& item, void* (*getter)(void*))
    {
        return Item(Lib(), getter(item.Box()), "PdfOutlineItem");
    }
    static Item ActionOf(const Item& item)
    {
        // Describes the action class for Item: its name, its base, and the cast, upcast and delete
        // exports. Being a function static, it is built at the first call and outlives the Items
        // made with it.
        static const PdfClass action{"PdfAction",
                                     &Classes(Lib()).dictionary,
                                     nullptr,
                                     NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfAction_DynamicCast),
                                     NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfAction_SWIGSmartPtrUpcast),
                                     NF_FN(Lib(), delete_NorvaFramework_Pdf_Plumbing_PdfAction)};
        return Item(Lib(), NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfOutlineItem_GetA)(item.Box()), action);
    }
    static std::string Title(const Item& item)
    {
        return item.Text(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfOutlineItem_GetTitle));
    }
    // Two wrappers with the same native hash are taken to stand for the same native object, which
    // is how the tests tell a kept link from one made anew.
    static int32_t HashOf(const Item& item)
    {
        return item.Up().Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfItem_GetNativeHashCode));
    }
    static uint32_t SizeOf(const Item& item)
    {
        return item.Up().Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfItem_GetMemorySize));
    }
    // The elements an Emit export writes, as (Name key=value ... children).
    static std::string Emitted(void (*emit)(void*, void*), const Item& item)
    {
        // The event list is shared by all emitting calls, so it is emptied before the call and
        // again after it; otherwise events of one call would show up in the next text.
        XmlEvents().clear();
        // Only the address of this variable counts: it is passed as the writer and must come back
        // unchanged with each event.
        int writer = 0;
        emit(item.Box(), &writer);
        std::string text;
        for (const XmlEvent& e : XmlEvents()) {
            EXPECT_EQ(e.writer, &writer);
            // A start opens a bracket, a value adds name=value, and anything else closes the
            // bracket. An empty root thus becomes "(Outlines Count=0)" from three events.
            text += e.kind == "start"   ? "(" + Utf8(e.name)
                    : e.kind == "value" ? " " + Utf8(e.name) + "=" + Utf8(e.value)
                                        : ")";
        }
        XmlEvents().clear();
        return text;
    }
    static std::string EmitRoot(const Item& root)
    {
        return Emitted(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfOutlines_Emit), root);
    }
    static std::string EmitItem(const Item& item)
    {
        return Emitted(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfOutlineItem_Emit), item);
    }

    // Declared before m_document and so destroyed after it: the document goes away before the
    // folder its file lies in.
    ScratchFolder m_scratch;
    std::string m_path;
    // The document of the latest Load. Doc() needs it to be set.
    std::unique_ptr<FrontDocument> m_document;
};

TEST_F(OutlinesTest, ItemsReadTheirTitlesCountsLinksAndDestinations)
{
    // Each item has an awkward value on purpose: an octal escape and a UTF-16 title, a title that
    // is a name, counts that are a real, a name and a number beyond 32 bits, and destinations
    // given as array, name and reference to a string.
    Load({"<< /Type /Outlines /First @1 /Last @3 /Count 5 >>",
          "<< /Title (caf\\351) /Parent @0 /Next @2 /First @4 /Last @4 /Count -3 /Dest [@1 /Fit] >>",
          "<< /Title <FEFF00480069> /Parent @0 /Prev @1 /Next @3 /Count 2.9 /Dest /Chapter >>",
          "<< /Title /NotAString /Parent @0 /Prev @2 /Count /Open /Dest @6 /A @5 >>",
          "<< /Title (child) /Parent @1 /Count 99999999999 >>", "<< /S /GoTo /D [@1 /Fit] >>", "(named)"});
    // Expected results per fixture item. Titles are UTF-8, so the octal 351 becomes the two bytes
    // c3 a9. A Count of 2.9 is cut to 2, a name gives 0, and 99999999999 is held at INT32_MAX.
    const struct {
        int k;
        const char* title;
        int32_t openItems;
        // 4 is an array, 9 a name and 8 a string; the string of item 3 is reached through its
        // reference.
        uint32_t destKind; // 0: no Dest
        // Object numbers, with 0 for an absent link. Item 1 has First and Last @4, so 7 for both,
        // and Next @2, so 5.
        int32_t firstId, nextId, lastId, prevId;
    } cases[] = {
        {1, "caf\xc3\xa9", -3, 4, 7, 5, 7, 0},
        {2, "Hi", 2, 9, 0, 6, 0, 4},
        {3, "", 0, 8, 0, 0, 0, 5},
        {4, "child", INT32_MAX, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.k);
        Item item = Node(c.k);
        ASSERT_TRUE(item);
        EXPECT_EQ(Title(item), c.title);
        EXPECT_EQ(item.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfOutlineItem_OpenItems_get)), c.openItems);
        Item dest = item.Get(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfOutlineItem_GetDest));
        EXPECT_EQ(dest ? dest.Kind() : 0u, c.destKind);
        EXPECT_EQ(item.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfOutlineItem_GetFirstID)), c.firstId);
        EXPECT_EQ(item.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfOutlineItem_GetNextID)), c.nextId);
        EXPECT_EQ(item.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfOutlineItem_GetLastID)), c.lastId);
        EXPECT_EQ(item.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfOutlineItem_GetPrevID)), c.prevId);
    }

    Item root = Node(0, true);
    EXPECT_EQ(root.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfOutlines_OpenItems_get)), 5);
    EXPECT_EQ(Title(Linked(root, NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfOutlines_GetFirst))), "caf\xc3\xa9");
    // Last is item 3, whose Title is a name and therefore reads as empty.
    EXPECT_EQ(Title(Linked(root, NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfOutlines_GetLast))), "");
    Item first = Node(1);
    EXPECT_EQ(Title(Linked(first, NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfOutlineItem_GetFirst))), "child");
    EXPECT_EQ(Title(Linked(first, NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfOutlineItem_GetLast))), "child");
    EXPECT_EQ(Title(Linked(first, NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfOutlineItem_GetNext))), "Hi");
    EXPECT_EQ(Title(Linked(Node(2), NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfOutlineItem_GetPrev))), "caf\xc3\xa9");
    EXPECT_FALSE(Linked(Node(3), NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfOutlineItem_GetNext)));
    EXPECT_FALSE(Linked(first, NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfOutlineItem_GetPrev)));

    // Parent as the factory types it without hint: the root by its Type, an
    // item (no Type) as a plain dictionary; absent gives null.
    EXPECT_EQ(first.Get(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfOutlineItem_GetParent)).Kind(), 104u);
    EXPECT_EQ(Node(4).Get(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfOutlineItem_GetParent)).Kind(), 3u);
    // Entry 5 is the action's dictionary, fetched here under the item hint because it has no
    // Parent.
    EXPECT_FALSE(Node(5).Get(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfOutlineItem_GetParent)));

    // A through the hint "Action"; absent gives null.
    Item action = ActionOf(Node(3));
    ASSERT_TRUE(action);
    EXPECT_EQ(Utf8(Lib().TakeString(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfAction_GetS)(action.Box()))), "GoTo");
    EXPECT_FALSE(ActionOf(first));
    EXPECT_TRUE(Reports().empty()) << Reports()[0].message;
}

TEST_F(OutlinesTest, TheFactoryAndTheCastsTellItemsFromRootsAndOtherDictionaries)
{
    // Entry 0 mixes a direct First with a Next that points at a root; the others differ in their
    // Type: Outlines, none, OutlineItem and Outline.
    Load({"<< /First << /Title (direct) >> /Next @1 >>", "<< /Type /Outlines /First @2 >>", "<< /Title (x) >>",
          "<< /Type /OutlineItem >>", "<< /Type /Outline /Title (typed) >>"});
    // First written directly: no object number, but still an item.
    Item item = Node(0);
    EXPECT_EQ(item.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfOutlineItem_GetFirstID)), 0);
    EXPECT_EQ(Title(Linked(item, NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfOutlineItem_GetFirst))), "direct");
    // Next names a dictionary typed Outlines: the factory makes a root of
    // it, which is no item.
    EXPECT_EQ(item.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfOutlineItem_GetNextID)), FixtureNumber(1));
    EXPECT_FALSE(Linked(item, NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfOutlineItem_GetNext)));
    // Asked for as an item, entry 1 still becomes a root because of its Type, and the cast to the
    // item class fails.
    EXPECT_FALSE(Node(1));
    EXPECT_TRUE(Node(1, true));

    // Without a hint, by Type alone.
    auto kindWithoutHint = [&](int k) {
        Item object = ObjectByNumber(Lib(), Doc(), FixtureNumber(k));
        return object.As("PdfObject").Get(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfObject_GetItem)).Kind();
    };
    // 104 is the root class, 103 the item class and 3 a plain dictionary. Entry 2 has no Type, so
    // without a hint nothing marks it as an item.
    EXPECT_EQ(kindWithoutHint(1), 104u);
    EXPECT_EQ(kindWithoutHint(2), 3u);
    EXPECT_EQ(kindWithoutHint(3), 103u);
    // The Type some producers give items.
    EXPECT_EQ(kindWithoutHint(4), 103u);
    EXPECT_EQ(Title(Node(4)), "typed");

    // Casts: null for a null box, with no report; null for another class.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfOutlineItem_DynamicCast)(nullptr), nullptr);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfOutlines_DynamicCast)(nullptr), nullptr);
    EXPECT_TRUE(Reports().empty());
    // Root and item are separate classes, neither derived from the other, so a cast from one to
    // the other through the base gives nothing.
    EXPECT_FALSE(Node(1, true).Up().As("PdfOutlineItem"));
    EXPECT_FALSE(Node(0).Up().As("PdfOutlines"));
    EXPECT_TRUE(Reports().empty()) << Reports()[0].message;
}

TEST_F(OutlinesTest, LinksAreKeptAndOnlyTheActionChangesTheMemorySize)
{
    Load({"<< /Title (one) /Next @1 /A << /S /URI /URI (https://example.org/) >> >>", "<< /Title (two) >>",
          "<< /Title (three) >>"});
    // A plain item's size (its own and the document's) is the unit of the
    // outline sizes: an item adds 80 to it, and the sizes of what it keeps.
    const uint32_t plain = ObjectByNumber(Lib(), Doc(), 1)
                               .As("PdfObject")
                               .Get(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfObject_GetItem))
                               .Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfItem_GetMemorySize));
    Item item = Node(0);
    // Taken before any link or action is read. The item goes on reporting this figure until
    // ActionOf is called below.
    const uint32_t before = SizeOf(item);
    EXPECT_EQ(before, plain + 80);
    Item next = Linked(item, NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfOutlineItem_GetNext));
    Item again = Linked(item, NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfOutlineItem_GetNext));
    // Both calls hand out the same native item, so the second one did not build a new one.
    EXPECT_EQ(HashOf(next), HashOf(again));
    // Next is kept by now, but the size is not computed again for it.
    EXPECT_EQ(SizeOf(item), before);

    // The kept Next stays after the entry changes; a new wrapper reads it anew.
    Item reference = Node(2).Up();
    item.Up()
        .As("PdfDictionary")
        .Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDictionary_SetDictionaryValue), u"Next", reference.Box());
    EXPECT_EQ(Title(Linked(item, NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfOutlineItem_GetNext))), "two");
    // Node makes a new wrapper over the same dictionary, so it sees the changed entry, while item
    // above still answers with the link it read first.
    EXPECT_EQ(Title(Linked(Node(0), NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfOutlineItem_GetNext))), "three");

    Item action = ActionOf(item);
    ASSERT_TRUE(action);
    EXPECT_EQ(HashOf(ActionOf(item)), HashOf(action));
    // Recomputed once the action is found: the kept Next and the action.
    EXPECT_EQ(SizeOf(item), before + (plain + 80) + plain);
    Item root(Lib(), NF_FN(Lib(), new_NorvaFramework_Pdf_Plumbing_PdfOutlines)(Doc()), "PdfOutlines");
    // A root adds 32 where an item adds 80.
    EXPECT_EQ(SizeOf(root), plain + 32);
    EXPECT_TRUE(Reports().empty()) << Reports()[0].message;
}

TEST_F(OutlinesTest, EmitWritesTheTreeWithTheCountOfVisibleItems)
{
    // T1 is open (Count 2): C1 and C2 show, G1 under the closed C2 does not;
    // T2 is closed, T3 has no Count. Visible: T1, C1, C2, T2, T3. The root's
    // own Count entry (9) and its number of entries (4) are neither.
    Load({"<< /Type /Outlines /First @1 /Last @3 /Count 9 >>", "<< /Title (T1) /Count 2 /First @4 /Last @5 /Next @2 >>",
          "<< /Title (T2) /Count -1 /First @7 /Last @7 /Prev @1 /Next @3 >>", "<< /Title (T3) /Prev @2 >>",
          "<< /Title (C1) /Next @5 /A << /S /URI /URI (https://example.org/) >> >>",
          "<< /Title (C2) /Count -1 /First @6 /Last @6 /Prev @4 >>", "<< /Title (G1) >>", "<< /Title (C3) >>",
          "<< /Type /Outlines >>", "<< /Title (lone) /Count -3 >>"});
    // Children of closed items are left out of Count but still written: G1 and C3 both appear. The
    // action stands inside its item and shows S alone, not its URI.
    EXPECT_EQ(EmitRoot(Node(0, true)), "(Outlines Count=5"
                                       "(OutlineItem Title=T1 OpenItems=2"
                                       "(OutlineItem Title=C1 OpenItems=0(Action S=URI))"
                                       "(OutlineItem Title=C2 OpenItems=-1(OutlineItem Title=G1 OpenItems=0)))"
                                       "(OutlineItem Title=T2 OpenItems=-1(OutlineItem Title=C3 OpenItems=0))"
                                       "(OutlineItem Title=T3 OpenItems=0))");
    // An item writes its children inside it and then its following siblings.
    EXPECT_EQ(EmitItem(Node(2)), "(OutlineItem Title=T2 OpenItems=-1(OutlineItem Title=C3 OpenItems=0))"
                                 "(OutlineItem Title=T3 OpenItems=0)");
    // Count is written as it stands in the file, even for an item without children.
    EXPECT_EQ(EmitItem(Node(9)), "(OutlineItem Title=lone OpenItems=-3)");
    // With no First there is nothing to walk, and the count is still written as 0.
    EXPECT_EQ(EmitRoot(Node(8, true)), "(Outlines Count=0)");
    EXPECT_TRUE(Reports().empty()) << Reports()[0].message;
}

TEST_F(OutlinesTest, CyclesEndAndEachItemIsWrittenOnce)
{
    const struct {
        const char* what;
        std::vector<std::string> objects;
        // Count takes each item once. In the third case A and B both have Count 1 and so are open;
        // B's First leads back to A, where the walk stops, giving 1 + 1 = 2. In the fourth the
        // root itself must count as already met, or it would be written as an item under A.
        const char* emitted;
    } cases[] = {
        {"Next back to the first item",
         {"<< /Type /Outlines /First @1 >>", "<< /Title (A) /Next @2 >>", "<< /Title (B) /Next @1 /Prev @1 >>"},
         "(Outlines Count=2(OutlineItem Title=A OpenItems=0)(OutlineItem Title=B OpenItems=0))"},
        {"an item its own Next",
         {"<< /Type /Outlines /First @1 >>", "<< /Title (A) /Next @1 >>"},
         "(Outlines Count=1(OutlineItem Title=A OpenItems=0))"},
        {"a child whose First is its parent",
         {"<< /Type /Outlines /First @1 >>", "<< /Title (A) /Count 1 /First @2 >>",
          "<< /Title (B) /Count 1 /First @1 /Parent @2 >>"},
         "(Outlines Count=2(OutlineItem Title=A OpenItems=1(OutlineItem Title=B OpenItems=1)))"},
        {"an item whose First is the root, which has no Type",
         {"<< /First @1 >>", "<< /Title (A) /Count 1 /First @0 /Next @0 /Parent @1 >>"},
         "(Outlines Count=1(OutlineItem Title=A OpenItems=1))"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Load(c.objects);
        Item root = Node(0, true);
        // The first walk reads the links from the file and leaves them kept in the wrappers.
        EXPECT_EQ(EmitRoot(root), c.emitted);
        // Written again from the kept links, the same.
        EXPECT_EQ(EmitRoot(root), c.emitted);
        // The size is summed over kept links, which form a cycle here, so that the call returns at
        // all is part of the check.
        EXPECT_GT(SizeOf(root), 0u);
        // Parent is one step, whatever it names.
        Item first = Linked(root, NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfOutlines_GetFirst));
        // The result is not used; the call has to return without raising a report.
        first.Get(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfOutlineItem_GetParent));
        EXPECT_TRUE(Reports().empty()) << Reports()[0].message;
        // Lets go of the document before the next Load writes the same path. root and first are
        // still alive and are released at the end of the loop body, after it.
        m_document.reset();
    }
}

// Runs body on a thread whose stack is far smaller than one call level per
// item would need, so that a walk or a release that recursed would fault.
void OnSmallStack(const std::function<void()>& body)
{
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    // 512 KiB over the 40000 items of the test below leaves about 13 bytes per item, less than any
    // call frame needs.
    pthread_attr_setstacksize(&attributes, 512 * 1024);
    pthread_t thread;
    // Captures nothing, so it converts to the plain function pointer pthread_create takes; body
    // travels through the void pointer, hence the const_cast below and the cast back here.
    auto run = [](void* f) -> void* {
        (*static_cast<const std::function<void()>*>(f))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&body)), 0);
    // The caller waits, so body and the locals it captures by reference stay alive for as long as
    // the thread runs.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

TEST_F(OutlinesTest, VeryLongChainsEndWithoutExhaustingTheStack)
{
    constexpr int kItems = 40000;
    // Writes a reference in PDF syntax: entry 1 is object 4, so "4 0 R".
    const auto ref = [](int k) { return std::to_string(FixtureNumber(k)) + " 0 R"; };
    // The two shapes load different paths: a long row of siblings tests following Next, a deep
    // nest tests going down through First.
    for (const bool nested : {false, true}) {
        SCOPED_TRACE(nested ? "each item the First of the one before" : "one chain of siblings");
        std::vector<std::string> objects{"<< /Type /Outlines /First " + ref(1) + " >>"};
        for (int k = 1; k <= kItems; ++k) {
            std::string item = "<< /Title (" + std::to_string(k) + ")";
            // The last item gets no link, which ends the chain. Nested items need a positive Count
            // to be open; that way all of them are visible and both shapes give the same total.
            if (k < kItems) {
                item += nested ? " /Count 1 /First " + ref(k + 1) : " /Next " + ref(k + 1);
            }
            objects.push_back(item + " >>");
        }
        Load(objects);
        // root is created inside the body so that it is also destroyed on the small stack,
        // together with the chain of links it keeps.
        OnSmallStack([&] {
            Item root = Node(0, true);
            XmlEvents().clear();
            int writer = 0;
            NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfOutlines_Emit)(root.Box(), &writer);
            // Outlines: start, Count, end; each item: start, Title, OpenItems, end.
            ASSERT_EQ(XmlEvents().size(), 3u + 4u * kItems);
            // Event 0 is the start of Outlines, so event 1 is its Count.
            EXPECT_EQ(XmlEvents()[1].value, U16(std::to_string(kItems)));
            // Searched from the back because the number of closing events after the last title
            // depends on the shape: two for siblings, one per open level when nested.
            const auto lastTitle = std::find_if(XmlEvents().rbegin(), XmlEvents().rend(),
                                                [](const XmlEvent& e) { return e.name == u"Title"; });
            EXPECT_EQ(lastTitle->value, U16(std::to_string(kItems)));
            XmlEvents().clear();
            // The sizes of everything the walk kept, and the release of it all.
            EXPECT_GT(SizeOf(root), 48u * kItems);
        });
        EXPECT_TRUE(Reports().empty()) << Reports()[0].message;
        // The next shape is written to the same path, so the document is dropped first.
        m_document.reset();
    }
}

TEST_F(OutlinesTest, CreatedAndClosedOutlines)
{
    Load({"<< /Type /Outlines /First @1 >>", "<< /Title (A) /Next @2 /First @2 /Prev @2 /Last @2 /A @3 >>",
          "<< /Title (B) >>", "<< /S /GoTo >>"});
    Item made(Lib(), NF_FN(Lib(), new_NorvaFramework_Pdf_Plumbing_PdfOutlineItem)(Doc()), "PdfOutlineItem");
    Item madeRoot(Lib(), NF_FN(Lib(), new_NorvaFramework_Pdf_Plumbing_PdfOutlines)(Doc()), "PdfOutlines");
    EXPECT_EQ(made.Up().Kind(), 103u);
    EXPECT_EQ(madeRoot.Up().Kind(), 104u);
    // A new item has no entries, yet its title and count are written, as empty and 0.
    EXPECT_EQ(EmitItem(made), "(OutlineItem Title= OpenItems=0)");
    EXPECT_EQ(EmitRoot(madeRoot), "(Outlines Count=0)");
    EXPECT_FALSE(Linked(made, NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfOutlineItem_GetFirst)));
    EXPECT_TRUE(Reports().empty()) << Reports()[0].message;

    Item root = Node(0, true);
    Item item = Node(1);
    // First is the one link read from this item before the close, so it is the one that is kept.
    // root has read none.
    Item kept = Linked(item, NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfOutlineItem_GetFirst));
    m_document->Close();
    // Starts from an empty list, so the reports taken below come from the calls made after the
    // close.
    ClearReports();
    // Every getter that reads the file reports the closed document and
    // gives its zero; a kept link is still handed out.
    const std::vector<std::pair<const char*, std::function<bool()>>> getters = {
        {"GetTitle", [&] { return Title(item).empty(); }},
        {"GetNext", [&] { return !Linked(item, NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfOutlineItem_GetNext)); }},
        {"GetNextID",
         [&] { return item.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfOutlineItem_GetNextID)) == 0; }},
        {"GetParent", [&] { return !item.Get(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfOutlineItem_GetParent)); }},
        {"GetA", [&] { return !ActionOf(item); }},
        {"GetDest", [&] { return !item.Get(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfOutlineItem_GetDest)); }},
        {"OpenItems",
         [&] { return item.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfOutlineItem_OpenItems_get)) == 0; }},
        {"root GetLast", [&] { return !Linked(root, NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfOutlines_GetLast)); }},
        {"new_", [&] { return NF_FN(Lib(), new_NorvaFramework_Pdf_Plumbing_PdfOutlineItem)(Doc()) == nullptr; }},
    };
    for (const auto& [what, zero] : getters) {
        SCOPED_TRACE(what);
        EXPECT_TRUE(zero());
        EXPECT_EQ(TakeReport("DontUseNativeDocumentAfterClose"), "invalid");
    }
    // Answered from the kept link, hence not among the getters above: the same native item comes
    // back although the document is closed.
    EXPECT_EQ(HashOf(Linked(item, NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfOutlineItem_GetFirst))), HashOf(kept));
    // Emit stops at the first read, leaving what it wrote.
    EXPECT_EQ(EmitRoot(root), "(Outlines");
    EXPECT_EQ(TakeReport("DontUseNativeDocumentAfterClose"), "invalid");
}

// What the corpus walk met, over all files.
struct CorpusCounts {
    // Files whose outline root was found and compared; files without an outline are counted
    // neither here nor as skipped.
    int files = 0;
    // Runs on over all files, so Walk takes the difference to get the items of one file.
    int items = 0;
    int destinations = 0;
    int actions = 0;
    int skipped = 0; // files with an outline that do not open without a password, or that qpdf cannot read
};

class OutlinesCorpusTest : public OutlinesTest {
protected:
    // Translates qpdf's type into the kind numbers our items report. qpdf returns a null object
    // for an absent key, which gives 0, the value used for no Dest; 99 covers the types not
    // expected here.
    static uint32_t KindOf(QPDFObjectHandle value)
    {
        return value.isArray() ? 4u : value.isName() ? 9u : value.isString() ? 8u : value.isNull() ? 0u : 99u;
    }

    // The items of our chain from first against qpdf's kids, each with its
    // children; returns how many items a viewer shows of them.
    int Compare(Item first, std::vector<QPDFOutlineObjectHelper> kids, CorpusCounts& counts)
    {
        int visible = 0;
        Item item = std::move(first);
        for (QPDFOutlineObjectHelper& theirs : kids) {
            SCOPED_TRACE(theirs.getTitle());
            // Our chain is shorter than qpdf's: the mismatch is recorded and the rest of this
            // level is left out, since there is nothing to compare it with.
            if (!item) {
                ADD_FAILURE() << "chain ends before qpdf's";
                return visible;
            }
            ++counts.items;
            ++visible;
            QPDFObjectHandle dictionary = theirs.getObjectHandle();
            EXPECT_EQ(Title(item), theirs.getTitle());
            const int32_t open = item.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfOutlineItem_OpenItems_get));
            EXPECT_EQ(open, theirs.getCount());
            Item dest = item.Get(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfOutlineItem_GetDest));
            EXPECT_EQ(dest ? dest.Kind() : 0u, KindOf(dictionary.getKey("/Dest")));
            counts.destinations += dest ? 1 : 0;
            QPDFObjectHandle a = dictionary.getKey("/A");
            Item action = ActionOf(item);
            // An A that is not a dictionary must give no action, just like an absent one.
            EXPECT_EQ(static_cast<bool>(action), a.isDictionary());
            if (action) {
                ++counts.actions;
                QPDFObjectHandle s = a.getKey("/S");
                // qpdf returns names with their slash, so "/GoTo" is cut to "GoTo" before
                // comparing.
                EXPECT_EQ(
                    Utf8(Lib().TakeString(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfAction_GetS)(action.Box()))),
                    s.isName() ? s.getName().substr(1) : std::string());
            }
            // Children are compared for closed items too, so that they are checked and counted
            // among the items.
            const int below = Compare(Linked(item, NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfOutlineItem_GetFirst)),
                                      theirs.getKids(), counts);
            // Those below show only under an open item: one with Count 2 and two plain children
            // adds 1 + 2 = 3, a closed one adds 1.
            visible += open > 0 ? below : 0;
            item = Linked(item, NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfOutlineItem_GetNext));
        }
        // After qpdf's last item ours must have no Next, or the chain is longer.
        EXPECT_FALSE(item) << "chain goes on after qpdf's ends";
        return visible;
    }

    // Compares one file's outline with qpdf's, then checks Emit against the totals of that
    // comparison. qpdf's exceptions pass through to the caller.
    void Walk(const std::string& file, CorpusCounts& counts)
    {
        QPDF theirs;
        theirs.setSuppressWarnings(true);
        // Throws if qpdf cannot read the file, before our library has touched it.
        theirs.processFile(file.c_str());
        QPDFOutlineDocumentHelper outlines(theirs);
        if (!outlines.hasOutlines()) {
            return;
        }
        FrontDocument doc(Lib(), file.c_str());
        doc.Open();
        // qpdf has opened the file by now, so a report here concerns our side alone and counts the
        // file as skipped.
        if (!Reports().empty()) {
            // Encrypted with a password we are not given.
            ClearReports();
            ++counts.skipped;
            return;
        }
        Item catalog(Lib(), NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_GetCatalogDictionary)(doc.Pdf()),
                     Classes(Lib()).dictionary);
        Item entry =
            catalog.Get(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDictionary_GetDictionaryValue), u"Outlines");
        // Follows the catalog's entry with the root hint, so that a root without a Type is still
        // made as one.
        Item root =
            Item(Lib(),
                 NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfItem_GetIndirectionItem__SWIG_1)(entry.Box(), u"Outlines"))
                .As("PdfOutlines");
        ASSERT_TRUE(root);
        ++counts.files;
        const int itemsBefore = counts.items;
        const int visible = Compare(Linked(root, NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfOutlines_GetFirst)),
                                    outlines.getTopLevelOutlines(), counts);
        XmlEvents().clear();
        int writer = 0;
        NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfOutlines_Emit)(root.Box(), &writer);
        // Start, Count and end are the least a root writes; the check also guards the access to
        // event 1 below.
        ASSERT_GE(XmlEvents().size(), 3u);
        // Count must equal the visible items worked out from the compared tree, not the root's own
        // Count entry.
        EXPECT_EQ(XmlEvents()[1].value, U16(std::to_string(visible)));
        // Hidden items are written as well, so the number of item elements is that of all items
        // compared in this file.
        EXPECT_EQ(std::count_if(XmlEvents().begin(), XmlEvents().end(),
                                [](const XmlEvent& e) { return e.kind == "start" && e.name == u"OutlineItem"; }),
                  counts.items - itemsBefore);
        XmlEvents().clear();
        EXPECT_TRUE(Reports().empty()) << Reports()[0].message;
        ClearReports();
    }
};

TEST_F(OutlinesCorpusTest, EveryOutlineOfTheCorpusReadsAsQpdfReadsIt)
{
    CorpusCounts counts;
    for (const auto& entry : fs::recursive_directory_iterator(NF_CORPUS_DIR)) {
        // The extension is compared exactly, so a file ending in ".PDF" is passed over.
        if (!entry.is_regular_file() || entry.path().extension() != ".pdf") {
            continue;
        }
        SCOPED_TRACE(entry.path().string());
        // One unreadable file must not end the run, so its exception is caught here and the walk
        // goes on.
        try {
            Walk(entry.path().string(), counts);
        } catch (const std::exception&) {
            // qpdf itself cannot read the file (a password, or damage).
            ClearReports();
            ++counts.skipped;
        }
    }
    // Without these lower bounds the test would pass on an empty folder or with every file
    // skipped.
    EXPECT_GE(counts.files, 2);
    EXPECT_GT(counts.destinations + counts.actions, 0);
    // Shows how much was really compared, since skipped files do not fail the test.
    std::printf("outlines of %d files, %d items, %d destinations, %d actions; %d files skipped\n", counts.files,
                counts.items, counts.destinations, counts.actions, counts.skipped);
}

} // namespace
