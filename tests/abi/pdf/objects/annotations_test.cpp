// The annotation wrappers through the real library: the class the factory
// picks from the Subtype, the entries read through the writer engine's typed
// annotation and through the dictionary, parents and replies, a link's
// action and destination, casts across the family, objects made empty,
// closed documents, and every annotation of the corpus against qpdf.
#include "pdf/objects/exports/pdf_annotations_exports.h"
#include "tests/abi/abi_support.h"
#include "tests/abi/corpus_walk.h"
#include "tests/abi/document_api.h"
#include "tests/abi/pdf_fixture_document.h"
#include "tests/abi/pdf_objects_api.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

using namespace fe;

namespace {

using Edges = std::array<double, 4>; // left, top, right, bottom

// The annotation classes the factory makes, by Subtype, with their kinds.
const std::map<std::string, uint32_t>& SubtypeKinds()
{
    // Built on the first call and shared afterwards. A std::map iterates in key order, so two
    // loops over it meet the subtypes in the same sequence, which the factory test uses to number
    // its fixtures. A Subtype missing here, such as Widget or Markup, is expected to give the
    // plain annotation kind 140.
    static const std::map<std::string, uint32_t> kinds{
        {"Link", 141},      {"Popup", 142},          {"Text", 151},      {"FreeText", 152}, {"Line", 153},
        {"Square", 154},    {"Circle", 155},         {"Polygon", 156},   {"PolyLine", 157}, {"Highlight", 158},
        {"Underline", 159}, {"Squiggly", 160},       {"StrikeOut", 161}, {"Stamp", 162},    {"Caret", 163},
        {"Ink", 164},       {"FileAttachment", 165}, {"Sound", 166},
    };
    return kinds;
}

// Adds the readers shared by the tests below and by the corpus test. Each one casts the item to
// the wrapper class that owns the export before calling it, so callers can pass an annotation of a
// derived class as it came from the factory.
class AnnotationsTest : public FixtureDocumentTest {
protected:
    std::string Subtype(const Item& item) const
    {
        return item.As("PdfAnnot").Text(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfAnnot_GetSubtype));
    }
    // Copies the edges out of the library's rectangle object and deletes that object before
    // returning. A null result is recorded as a failure without stopping the test, so the zero
    // edges returned then cannot pass for a valid empty rectangle.
    Edges Rect(const Item& item) const
    {
        void* rect = item.As("PdfAnnot").Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfAnnot_GetRect));
        if (rect == nullptr) {
            ADD_FAILURE() << "no rectangle";
            return Edges{};
        }
        // The order here is the order of Edges: left, top, right, bottom. It differs from a PDF
        // Rect array, which lists two corners as x, y pairs.
        Edges edges{NF_FN(Lib(), NorvaFramework_Interop_RectangleF_getLeft)(rect),
                    NF_FN(Lib(), NorvaFramework_Interop_RectangleF_getTop)(rect),
                    NF_FN(Lib(), NorvaFramework_Interop_RectangleF_getRight)(rect),
                    NF_FN(Lib(), NorvaFramework_Interop_RectangleF_getBottom)(rect)};
        // The rectangle belongs to the caller, so it is deleted here, after the last edge was
        // read.
        NF_FN(Lib(), delete_NorvaFramework_Interop_RectangleF)(rect);
        return edges;
    }
    // The object number of the parent an export of the class gives.
    uint32_t Parent(const Item& item, const char* cls, void* (*member)(void*)) const
    {
        // Tests compare the result with an object number, and 0 stands for no parent.
        return ObjectNumber(item.As(cls).Call(member));
    }
};

TEST_F(AnnotationsTest, FactoryPicksTheClassTheSubtypeNames)
{
    // A case names its fixture by position in this list, and @n inside a fixture is a reference to
    // fixture n. The first three are bare values that serve as targets: through them fixtures 10,
    // 11 and 16 have a Subtype that is a referenced name, number and string.
    std::vector<std::string> objects{
        "/Link",
        "12",
        "(Link)",
        "<< /Type /Annot /Subtype /Widget >>",
        "<< /Type /Annot /Subtype /Link >>",
        "<< /Subtype /Link >>",
        "<< /Subtype /Li#6Ek >>",
        "<< /Subtype /link >>",
        "<< /Subtype (Link) >>",
        "<< >>",
        "<< /Subtype @0 >>",
        "<< /Subtype @1 >>",
        "<< /Type /Annot /Subtype /Markup >>",
        "<< /Type /Font /Subtype /Link >>",
        "<< /Type /Annot >>",
        "<< /Type /Annot /Subtype /Caf#C3#A9 >>",
        "<< /Subtype @2 >>",
    };
    // Taken before the loop appends, this is the index of the first generated fixture: 17 fixed
    // entries, so the first subtype in map order is fixture 17.
    const int firstSubtype = static_cast<int>(objects.size());
    for (const auto& [subtype, kind] : SubtypeKinds()) {
        objects.push_back("<< /Subtype /" + subtype + " >>");
    }
    // The list has to be complete here, since the document is made from it and later lookups go by
    // index.
    Load(objects);
    // An empty hint means that the reader names no expected type. A null subtype marks a result
    // that is no annotation, so the annotation getter is not called on it.
    struct Case {
        int object;
        const char* hint;
        uint32_t kind;
        const char* subtype;
    };
    // Type /Annot makes an annotation without a hint, as fixture 4 shows. Without a Type the hint
    // decides and must match in case: fixture 5 is 141 with "Annot" but 3 with "annot". A
    // different Type beats the hint, so the Font in fixture 13 stays 3. Subtype names are compared
    // after unescaping, where Li#6Ek becomes Link, and case counts too: /link gives 140 and reads
    // back as "link".
    const Case cases[] = {
        {3, "", 140, "Widget"},   {4, "", 141, "Link"},       {5, "Annot", 141, "Link"}, {5, "", 3, nullptr},
        {5, "annot", 3, nullptr}, {6, "Annot", 141, "Link"},  {7, "Annot", 140, "link"}, {8, "Annot", 140, ""},
        {9, "Annot", 140, ""},    {10, "Annot", 141, "Link"}, {11, "Annot", 140, ""},    {16, "Annot", 140, ""},
        {12, "", 140, "Markup"},  {13, "Annot", 3, nullptr},  {14, "", 140, ""},         {15, "", 140, "Caf\u00e9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(objects[static_cast<std::size_t>(c.object)] + " hint " + c.hint);
        Item item = Fixture(c.object, c.hint);
        EXPECT_EQ(item.Kind(), c.kind);
        if (c.subtype != nullptr) {
            EXPECT_EQ(Subtype(item), c.subtype);
        }
    }
    // Walks the map in the order that appended the fixtures, so k stays in step with the subtype.
    // These dictionaries carry no Type, hence the hint.
    int k = firstSubtype;
    for (const auto& [subtype, kind] : SubtypeKinds()) {
        Item item = Fixture(k++, "Annot");
        EXPECT_EQ(item.Kind(), kind) << subtype;
        EXPECT_EQ(Subtype(item), subtype);
    }
    // An odd or absent Subtype is an ordinary answer and not an error, so nothing may have been
    // reported.
    EXPECT_TRUE(Reports().empty());
}

TEST_F(AnnotationsTest, AnAnnotationWrittenInlineInAnnotsIsTypedAsAReferencedOneIs)
{
    // Elements of one /Annots array, inline and referenced, none with /Type:
    // followed with the hint "Annot" each has the class of its Subtype;
    // without the hint each stays a plain dictionary.
    Load({"<< /Subtype /Link /Rect [0 0 10 10] >>",
          "<< /Type /Page /Annots [<< /Subtype /Link /Rect [1 2 3 4] >> << /Subtype /Text >> @0"
          " << /Subtype /Widget >> << /Type /Font /Subtype /Link >> 12] >>"});
    // Read without a hint, the page is a plain dictionary, and its Annots array is written inline,
    // so the entry can be cast to an array without resolving it first.
    Item page = Fixture(1);
    Item annots = page.As("PdfDictionary")
                      .Get(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDictionary_GetDictionaryValue), u"Annots");
    struct Case {
        const char* element;
        uint32_t withHint;
        uint32_t withoutHint;
    };
    // The last two rows limit what the hint can do: a dictionary whose Type is Font stays 3, and a
    // number stays 7, with the hint or without it.
    const Case cases[] = {
        {"inline link", 141, 3},   {"inline text", 151, 3}, {"referenced link", 141, 3},
        {"inline widget", 140, 3}, {"inline font", 3, 3},   {"a number", 7, 7},
    };
    // The count is asserted because the loop below indexes the array by row of the table; with
    // fewer elements the lookups would run past its end.
    ASSERT_EQ(annots.As("PdfArray").Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfArray_Count_get)),
              static_cast<int32_t>(std::size(cases)));
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(cases)); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.element);
        // The array gives the element as it is stored, which may be a reference. The class is
        // picked when the element is resolved, so the same element can be resolved twice with
        // different outcomes.
        Item element = annots.As("PdfArray").Get(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfArray_Get), i);
        EXPECT_EQ(Resolve(element, "Annot").Kind(), c.withHint);
        EXPECT_EQ(Resolve(element).Kind(), c.withoutHint);
    }
    Item inlineLink =
        Resolve(annots.As("PdfArray").Get(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfArray_Get), 0), "Annot");
    EXPECT_EQ(Subtype(inlineLink), "Link");
    // Rect [1 2 3 4] has corners (1, 2) and (3, 4). The y axis points up, so top is the larger y,
    // 4, and bottom is 2.
    EXPECT_EQ(Rect(inlineLink), (Edges{1, 4, 3, 2}));
    EXPECT_TRUE(Reports().empty());
}

TEST_F(AnnotationsTest, RectContentsAndModifiedAreReadThroughTheTypedAnnotation)
{
    // Fixtures 0 to 4 are values for the references in the later ones; the annotations start at
    // index 5.
    const std::vector<std::string> objects{
        "10",
        "[5 6 7 8]",
        "(by reference)",
        "/Name",
        "(text)",
        "<< /Rect [10 20 110 220] /Contents (plain) /M (D:20240101120000+01'00') >>",
        "<< /Rect [110 220 10 20] /Contents <FEFF00480069> >>",
        "<< >>",
        "<< /Rect [1 2 3] /Contents 12 >>",
        "<< /Rect [1 2 3 /x] /Contents /Name /M 20240101 >>",
        "<< /Rect [@0 20 110 220] /Contents @2 >>",
        "<< /Rect @1 /Contents (caf\\351) >>",
        "<< /Rect /R /Contents () >>",
        "<< /Rect [-1.5 0 2.25 -3] /M <FEFF0044003A0032> >>",
        "<< /Rect [1 2 3 4 5] /Contents @3 >>",
        "<< /Rect [@3 0 1 1] >>",
    };
    Load(objects);
    struct Case {
        int object;
        Edges rect;
        const char* contents;
        const char* modified;
    };
    // A rectangle is put in order whichever corners the file names: [110 220 10 20] gives left 10,
    // top 220, right 110, bottom 20, the same as [10 20 110 220]. Anything but four numbers gives
    // zeros, so three elements, five elements or a name among them lose the whole rectangle and
    // not just one edge. Text is decoded from either PDF form: the byte \351 becomes é, and
    // FEFF00480069 becomes "Hi". M comes back as plain text, without being parsed as a date, so
    // "D:2" is returned as it stands.
    const Case cases[] = {
        {5, {10, 220, 110, 20}, "plain", "D:20240101120000+01'00'"},
        {6, {10, 220, 110, 20}, "Hi", ""},
        {7, {0, 0, 0, 0}, "", ""},
        {8, {0, 0, 0, 0}, "", ""},
        {9, {0, 0, 0, 0}, "", ""},
        {10, {10, 220, 110, 20}, "by reference", ""},
        {11, {5, 8, 7, 6}, "caf\u00e9", ""},
        {12, {0, 0, 0, 0}, "", ""},
        {13, {-1.5, 0, 2.25, -3}, "", "D:2"},
        // References to values of another kind count as those kinds.
        {14, {0, 0, 0, 0}, "", ""},
        {15, {0, 0, 0, 0}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(objects[static_cast<std::size_t>(c.object)]);
        Item annot = Fixture(c.object, "Annot");
        EXPECT_EQ(Rect(annot), c.rect);
        EXPECT_EQ(annot.As("PdfAnnot").Text(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfAnnot_GetContents)),
                  c.contents);
        EXPECT_EQ(annot.As("PdfAnnot").Text(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfAnnot_GetModified)),
                  c.modified);
    }
    // Malformed entries read like absent ones and leave no report behind.
    EXPECT_TRUE(Reports().empty());
}

TEST_F(AnnotationsTest, MarkupEntriesAreTextStringsOnly)
{
    // The second annotation holds a name, a number and an array where strings belong, and each
    // must read as empty, as must its absent CreationDate. The third reaches its T through a
    // reference to the last fixture, and that string is followed.
    Load({"<< /Subtype /Text /T (Alice) /RC (<p>rich</p>) /CreationDate (D:20231231235959+05'30') "
          "/Subj <FEFF00C9> >>",
          "<< /Subtype /Ink /T /Alice /Subj 5 /RC [(x)] >>", "<< /Subtype /Highlight /T @3 >>", "(Bob)"});
    struct Case {
        int object;
        const char* t;
        const char* rc;
        const char* creationDate;
        const char* subj;
    };
    // The creation date keeps its full spelling, time zone included, and the UTF-16 string
    // FEFF00C9 is decoded to É.
    const Case cases[] = {
        {0, "Alice", "<p>rich</p>", "D:20231231235959+05'30'", "\u00c9"},
        {1, "", "", "", ""},
        {2, "Bob", "", "", ""},
    };
    for (const Case& c : cases) {
        Item markup = Fixture(c.object, "Annot").As("PdfMarkupAnnot");
        // Stops at a failed cast, because the getters below need a markup wrapper to be called on.
        ASSERT_TRUE(markup) << c.object;
        EXPECT_EQ(markup.Text(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfMarkupAnnot_GetT)), c.t);
        EXPECT_EQ(markup.Text(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfMarkupAnnot_GetRC)), c.rc);
        EXPECT_EQ(markup.Text(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfMarkupAnnot_GetCreationDate)),
                  c.creationDate);
        EXPECT_EQ(markup.Text(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfMarkupAnnot_GetSubj)), c.subj);
    }
    EXPECT_TRUE(Reports().empty());
}

TEST_F(AnnotationsTest, ParentsFollowTheClassNotTheExportName)
{
    // The class decides which entry names the parent: Parent for a pop-up, IRT for a markup
    // annotation, and neither for a widget or a link. Fixtures 13 to 15 carry entries that must be
    // ignored for that reason. Fixtures 8 to 10 and 12 carry the right entry with an unusable
    // value: an inline dictionary, a reference to an object that does not exist, a string and a
    // name.
    const std::vector<std::string> objects{
        "<< /Subtype /Text /IRT @1 /Popup @2 >>",
        "<< /Subtype /Text /IRT @0 >>",
        "<< /Subtype /Popup /Parent @0 >>",
        "<< /Subtype /Popup /Parent @3 >>",
        "<< /Subtype /Text /IRT @4 >>",
        "<< /Subtype /Square >>",
        "<< /Subtype /Popup /Parent @0 >>",
        "<< /Subtype /Popup >>",
        "<< /Subtype /Popup /Parent << /Subtype /Text >> >>",
        "<< /Subtype /Popup /Parent 99 0 R >>",
        "<< /Subtype /Popup /Parent (parent) >>",
        "<< /Subtype /Popup /Parent @5 >>",
        "<< /Subtype /StrikeOut /IRT /Name >>",
        "<< /Subtype /Widget /Parent @0 /IRT @0 >>",
        "<< /Subtype /Link /Parent @0 /IRT @0 >>",
        "<< /Subtype /Text /Parent @0 >>",
    };
    Load(objects);
    // The three exports are kept in variables because the table pairs each fixture with the one of
    // its own class, and the loop uses the base one for each row as well.
    const auto annotParent = NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfAnnot_GetParentAnnotationObj);
    const auto markupParent = NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfMarkupAnnot_GetParentAnnotationObj);
    const auto popupParent = NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPopupAnnot_GetParentAnnotationObj);
    struct Case {
        int object;
        const char* cls; // the class's own export, besides PdfAnnot's
        void* (*own)(void*);
        int parent; // fixture index, -1 for none
    };
    const Case cases[] = {
        // Annotations that name each other, and a pop-up that names itself:
        // each answer is one step, whatever the chain does further on.
        {0, "PdfMarkupAnnot", markupParent, 1},
        {1, "PdfMarkupAnnot", markupParent, 0},
        {2, "PdfPopupAnnot", popupParent, 0},
        {3, "PdfPopupAnnot", popupParent, 3},
        {4, "PdfMarkupAnnot", markupParent, 4},
        {5, "PdfMarkupAnnot", markupParent, -1},
        {6, "PdfPopupAnnot", popupParent, 0},
        {7, "PdfPopupAnnot", popupParent, -1},
        {8, "PdfPopupAnnot", popupParent, -1},
        {9, "PdfPopupAnnot", popupParent, -1},
        {10, "PdfPopupAnnot", popupParent, -1},
        {11, "PdfPopupAnnot", popupParent, 5},
        {12, "PdfMarkupAnnot", markupParent, -1},
        {13, "PdfAnnot", annotParent, -1},
        {14, "PdfAnnot", annotParent, -1},
        // A markup annotation answers from IRT only.
        {15, "PdfMarkupAnnot", markupParent, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(objects[static_cast<std::size_t>(c.object)]);
        Item annot = Fixture(c.object, "Annot");
        // Turns the fixture index into the object number the document gave it. The value -1
        // becomes 0, the answer for no parent.
        const uint32_t expected = c.parent < 0 ? 0 : static_cast<uint32_t>(FixtureNumber(c.parent));
        EXPECT_EQ(Parent(annot, c.cls, c.own), expected);
        // Asking through the base class must not change the answer: a pop-up still answers from
        // Parent and a markup annotation from IRT. Rows 13 and 14 name the base export as their
        // own, so they ask it twice.
        EXPECT_EQ(Parent(annot, "PdfAnnot", annotParent), expected);
    }
    EXPECT_TRUE(Reports().empty());
}

TEST_F(AnnotationsTest, LinkActionIsCachedCountedAndNeverRefreshed)
{
    // Fixture 3 has an inline GoTo action and a Dest, while fixture 0 is a URI action to be
    // swapped in later. Their kinds differ, 121 against 122, so a link that looked again would be
    // noticed. Fixtures 1, 2 and 9 are targets of references from the other links.
    Load({"<< /S /URI /URI (https://example.org/) >>", "12", "<< /Type /Font /S /GoTo >>",
          "<< /Subtype /Link /A << /S /GoTo /D [0 /Fit] >> /Dest /Chapter1 >>", "<< /Subtype /Link >>",
          "<< /Subtype /Link /A @0 /Dest (named) >>", "<< /Subtype /Link /A @1 >>",
          "<< /Subtype /Link /A /NotAnAction /Dest @9 >>", "<< /Subtype /Square >>", "[1 0 R /Fit]",
          "<< /Subtype /Link /A @2 >>"});
    const auto getA = NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfLink_GetA);
    const auto isEqual = NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfItem_IsEqual);

    Item link = Fixture(3, "Annot");
    // A link holds a cached action more than a plain annotation does.
    EXPECT_EQ(MemorySize(link), MemorySize(Fixture(8, "Annot")) + 16);
    // Measured before the first GetA call, since that call fills the cache and so changes the
    // size.
    const uint32_t before = MemorySize(link);
    // GetA gives a PdfAction, so the pointer is wrapped under that class name and then taken up to
    // the base item, on which kind, size and equality are asked.
    Item first = Item(Lib(), link.As("PdfLink").Call(getA), "PdfAction").Up();
    ASSERT_TRUE(first);
    EXPECT_EQ(first.Kind(), 121u);
    // The link's size includes the cached action, so the first call makes it grow by exactly what
    // the action itself measures.
    EXPECT_EQ(MemorySize(link), before + MemorySize(first));
    Item second = Item(Lib(), link.As("PdfLink").Call(getA), "PdfAction").Up();
    // Equality here is identity of the item, not of its contents: two wrappers of one file object
    // compare unequal in the ownership test further down. An equal result therefore means that the
    // second call returned the cached action.
    EXPECT_EQ(isEqual(first.Box(), second.Box()), 1u);

    // A new A in the file is not seen by a link that found one already.
    Item dictionary = link.As("PdfDictionary");
    NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDictionary_SetDictionaryValue)
    (dictionary.Box(), u"A", Fixture(0).Box());
    Item third = Item(Lib(), link.As("PdfLink").Call(getA), "PdfAction").Up();
    EXPECT_EQ(isEqual(first.Box(), third.Box()), 1u);
    // Still the GoTo kind; reading the replaced entry would have given 122.
    EXPECT_EQ(third.Kind(), 121u);

    struct Case {
        int object;
        uint32_t action; // 0 for none
        uint32_t dest;   // kind of the direct item, 0 for none
    };
    // No A, an action by reference, a number, a name, and a dictionary of
    // another type: only an action is one.
    const Case cases[] = {{4, 0, 0}, {5, 122, 8}, {6, 0, 0}, {7, 0, 4}, {10, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        Item other = Fixture(c.object, "Annot");
        const uint32_t size = MemorySize(other);
        // Asked twice so that the answer is checked both before and after the first call had a
        // chance to store something.
        for (int call = 0; call < 2; ++call) {
            Item action = Item(Lib(), other.As("PdfLink").Call(getA), "PdfAction");
            EXPECT_EQ(action ? action.Up().Kind() : 0u, c.action);
        }
        // A search that finds no action must leave the link as it was, so its size may not change.
        // Fixture 5 is left out because its action is found and cached.
        if (c.action == 0) {
            EXPECT_EQ(MemorySize(other), size);
        }
        // The destination is returned as stored, without following it. The string of fixture 5 has
        // kind 8, and the reference of fixture 7 has kind 4 although it points at an array.
        Item dest = other.As("PdfLink").Get(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfLink_GetDest));
        EXPECT_EQ(dest ? dest.Kind() : 0u, c.dest);
    }
    // Fixture 3 has both an A and a Dest; finding and caching the action does not hide the
    // destination.
    Item dest = link.As("PdfLink").Get(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfLink_GetDest));
    EXPECT_EQ(dest.As("PdfName").Text(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfName_GetValue)), "Chapter1");
    EXPECT_TRUE(Reports().empty());
}

// Two wrappers of one file object are made and one is dropped. The other must still read its
// entries, which would fail if both leaned on a typed annotation that went away with the first.
TEST_F(AnnotationsTest, EachWrapperOwnsItsTypedAnnotation)
{
    Load({"<< /Subtype /Link /Rect [0 0 10 10] /Contents (kept) >>"});
    Item first = Fixture(0, "Annot");
    Item second = Fixture(0, "Annot");
    // Makes sure that there really are two wrappers; with a shared one the rest of the test would
    // prove nothing.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfItem_IsEqual)(first.Box(), second.Box()), 0u);
    // Replaces the first wrapper with an empty item, so the reads below happen after it has been
    // let go.
    first = Item();
    EXPECT_EQ(Subtype(second), "Link");
    EXPECT_EQ(Rect(second), (Edges{0, 10, 10, 0}));
    EXPECT_EQ(second.As("PdfAnnot").Text(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfAnnot_GetContents)), "kept");
    EXPECT_TRUE(Reports().empty());
}

// What a typed annotation found is kept only while nothing is edited: the
// Subtype and a Rect element edited through the dictionary are read anew,
// by the wrapper that read them before and by the factory.
TEST_F(AnnotationsTest, EntriesReadAfterAnEditSeeIt)
{
    Load({"<< /Subtype /Link /Rect [0 0 10 10] >>"});
    Item annot = Fixture(0, "Annot");
    // These three reads come before the edit on purpose of the check: they give the typed
    // annotation values it could wrongly hold on to.
    EXPECT_EQ(annot.Kind(), 141u);
    EXPECT_EQ(Subtype(annot), "Link");
    EXPECT_EQ(Rect(annot), (Edges{0, 10, 10, 0}));

    // Fetched without a hint, this is a plain dictionary over the same file object, so the edits
    // below go around the annotation wrapper.
    Item dictionary = Fixture(0).As("PdfDictionary");
    Item name = NewItem(Lib(), "PdfName", Doc());
    name.As("PdfName").Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfName_SetValue), U16("Text").c_str());
    // Subtype exists already, and adding it again puts the new name in place of Link.
    dictionary.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDictionary_Add), U16("Subtype").c_str(), name.Box());
    Item rect = Resolve(dictionary.Get(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDictionary_GetDictionaryValue),
                                       U16("Rect").c_str()));
    Item corner = rect.As("PdfArray").Get(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfArray_Get), 0);
    // Changes the number through its own wrapper, with nothing stored back into the array. The
    // Rect becomes [25 0 10 10].
    corner.As("PdfNumber").Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfNumber_Value_set), 25.0);

    EXPECT_EQ(Subtype(annot), "Text");
    // The first corner's x moved from 0 to 25, past the second corner's 10, so the edges are
    // ordered anew: left is now 10 and right is 25, while top and bottom stay 10 and 0.
    EXPECT_EQ(Rect(annot), (Edges{10, 10, 25, 0}));
    Item again = Fixture(0, "Annot");
    // The kind is chosen when a wrapper is made, so a fresh one gets the Text class, 151, from the
    // edited name.
    EXPECT_EQ(again.Kind(), 151u);
    EXPECT_EQ(Subtype(again), "Text");
    EXPECT_TRUE(Reports().empty());
}

// Every class of the family: its new_ gives its kind, and each cast of it
// succeeds exactly for the class and its bases.
TEST_F(AnnotationsTest, CastsAcrossTheFamilyFollowTheClassTree)
{
    // No fixtures are needed; the document is there for the new items to belong to.
    Load({});
    const PdfClasses& c = Classes(Lib());
    // Actions take the kinds from 120 and annotations those from 140, with 150 for the markup
    // base. All of them sit in one table so that casts between the two groups are tried as well.
    const std::pair<const PdfClass*, uint32_t> family[] = {
        {&c.action, 120},         {&c.goTo, 121},
        {&c.uriDictionary, 122},  {&c.annot, 140},
        {&c.link, 141},           {&c.popupAnnot, 142},
        {&c.markupAnnot, 150},    {&c.textAnnot, 151},
        {&c.freeTextAnnot, 152},  {&c.lineAnnot, 153},
        {&c.squareAnnot, 154},    {&c.circleAnnot, 155},
        {&c.polygonAnnot, 156},   {&c.polyLineAnnot, 157},
        {&c.highlightAnnot, 158}, {&c.underlineAnnot, 159},
        {&c.squigglyAnnot, 160},  {&c.strikeOutAnnot, 161},
        {&c.stampAnnot, 162},     {&c.caretAnnot, 163},
        {&c.inkAnnot, 164},       {&c.fileAttachmentAnnot, 165},
        {&c.soundAnnot, 166},
    };
    // Walks the base pointers from the class up to the root and counts the class itself as its own
    // base, so a cast to the same class is expected to succeed.
    auto derives = [](const PdfClass* cls, const PdfClass* base) {
        for (; cls != nullptr; cls = cls->base) {
            if (cls == base) {
                return true;
            }
        }
        return false;
    };
    for (const auto& [made, kind] : family) {
        SCOPED_TRACE(made->name);
        Item item = NewItem(Lib(), *made, Doc());
        ASSERT_TRUE(item);
        EXPECT_EQ(item.Kind(), kind);
        EXPECT_TRUE(item.As(c.dictionary));
        // Tries the item against the whole table, so a cast that wrongly succeeds, to a sibling
        // for example, fails the test just as a refused base would.
        for (const auto& [target, unused] : family) {
            EXPECT_EQ(static_cast<bool>(item.As(*target)), derives(made, target)) << "as " << target->name;
        }
        // A cast of null must give null and not be refused with a report, which the check after
        // the loop covers.
        EXPECT_EQ(made->cast(nullptr), nullptr);
    }
    EXPECT_TRUE(Reports().empty());
}

TEST_F(AnnotationsTest, EmptyAnnotationsAnswerAsForAbsentEntries)
{
    Load({});
    Item text = NewItem(Lib(), "PdfTextAnnot", Doc());
    Item dictionary = text.As("PdfDictionary");
    // The class of a new annotation is not written into it: no Type and no Subtype, just an empty
    // dictionary.
    EXPECT_EQ(dictionary.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDictionary_Count_get)), 0);
    // Entries stored later are read through the dictionary only: an empty
    // annotation has no typed annotation to read them through.
    Item name = NewItem(Lib(), "PdfName", Doc());
    NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfName_SetValue)(name.As("PdfName").Box(), u"Text");
    NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDictionary_Add)(dictionary.Box(), u"Subtype", name.Box());
    EXPECT_EQ(Subtype(text), "");
    EXPECT_EQ(Rect(text), (Edges{0, 0, 0, 0}));
    EXPECT_EQ(text.As("PdfAnnot").Text(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfAnnot_GetContents)), "");
    EXPECT_EQ(text.As("PdfAnnot").Text(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfAnnot_GetModified)), "");
    EXPECT_EQ(
        Parent(text, "PdfMarkupAnnot", NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfMarkupAnnot_GetParentAnnotationObj)),
        0u);
    EXPECT_TRUE(Reports().empty());

    // Stored in the document it is a plain dictionary to a reader without
    // a hint: the kind was the wrapper's, not the file's.
    Item catalog = ObjectByNumber(Lib(), Doc(), 1)
                       .As("PdfObject")
                       .Get(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfObject_GetItem));
    // Nothing in the stored dictionary has a Type; the Subtype added above is not enough to make
    // it an annotation without the hint.
    NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDictionary_Add)(catalog.As("PdfDictionary").Box(), u"Note", text.Box());
    Item stored = catalog.As("PdfDictionary")
                      .Get(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDictionary_GetDictionaryValue), u"Note");
    EXPECT_EQ(stored.Kind(), 3u);
    EXPECT_TRUE(Reports().empty());

    // No document: the same refusal as a closed one.
    const PdfClass& cls = Classes(Lib()).annot;
    // Calls the class's factory function directly with a null document and expects null back plus
    // the report taken on the next line.
    EXPECT_EQ(cls.make(nullptr), nullptr);
    EXPECT_EQ(TakeReport("DontUseNativeDocumentAfterClose"), "invalid");
    // From here on the document is closed, while Doc() and the wrapper made earlier are still
    // passed to the library to see them refused.
    Document().Close();
    // Covers annotation and action classes alike. The report is taken after each call, so a
    // refusal that reported nothing is pinned to its class.
    for (const char* name : {"PdfAnnot", "PdfLink", "PdfPopupAnnot", "PdfMarkupAnnot", "PdfTextAnnot", "PdfSoundAnnot",
                             "PdfAction", "PdfGoTo", "PdfUriDictionary"}) {
        EXPECT_EQ(Classes(Lib()).Named(name).make(Doc()), nullptr) << name;
        EXPECT_EQ(TakeReport("DontUseNativeDocumentAfterClose"), "invalid") << name;
    }
    // An empty annotation of a closed document is refused like any other.
    EXPECT_EQ(text.As("PdfAnnot").Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfAnnot_GetSubtype)), nullptr);
    EXPECT_EQ(TakeReport("DontUseNativeDocumentAfterClose"), "invalid");
}

TEST_F(AnnotationsTest, GettersOfAClosedDocumentReportInsteadOfReading)
{
    // The first and last fixtures hold the entries they are asked for, so null after closing
    // cannot come from a missing entry. The pop-up has no Parent, and there the report is what
    // tells a refusal from an ordinary empty answer.
    Load({"<< /Subtype /Text /Rect [0 0 1 1] /Contents (c) /M (m) /T (t) /IRT @1 >>", "<< /Subtype /Popup >>",
          "<< /Subtype /Link /A << /S /GoTo >> /Dest /D >>"});
    // Wrappers and casts are made while the document is open, which leaves the getter as the one
    // call made after closing.
    Item text = Fixture(0, "Annot");
    Item popup = Fixture(1, "Annot");
    Item link = Fixture(2, "Annot");
    Item typed = text.As("PdfAnnot");
    Item markup = text.As("PdfMarkupAnnot");
    Item popupAnnot = popup.As("PdfPopupAnnot");
    Item linkAnnot = link.As("PdfLink");
    // Nothing may be reported yet, otherwise an earlier report could be mistaken for the first
    // getter's.
    ASSERT_TRUE(Reports().empty());
    Document().Close();
    struct Case {
        const char* what;
        const Item* item;
        void* (*member)(void*);
    };
    auto text16 = [](char16_t* (*member)(void*)) { return reinterpret_cast<void* (*)(void*)>(member); };
    const Case cases[] = {
        {"GetSubtype", &typed, text16(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfAnnot_GetSubtype))},
        {"GetRect", &typed, NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfAnnot_GetRect)},
        {"GetContents", &typed, text16(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfAnnot_GetContents))},
        {"GetModified", &typed, text16(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfAnnot_GetModified))},
        {"GetT", &markup, text16(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfMarkupAnnot_GetT))},
        {"GetParentAnnotationObj", &markup,
         NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfMarkupAnnot_GetParentAnnotationObj)},
        {"GetParentAnnotationObj", &popupAnnot,
         NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPopupAnnot_GetParentAnnotationObj)},
        {"GetA", &linkAnnot, NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfLink_GetA)},
        {"GetDest", &linkAnnot, NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfLink_GetDest)},
    };
    // Each getter has to do both: return null and leave its own report.
    for (const Case& c : cases) {
        EXPECT_EQ(c.item->Call(c.member), nullptr) << c.what;
        EXPECT_EQ(TakeReport("DontUseNativeDocumentAfterClose"), "invalid") << c.what;
    }
}

// The corpus: for every page, each annotation reached as a page's Annots
// element with the hint "Annot" has the class of its Subtype, and its Rect,
// Contents and (for a link) action type match qpdf's reading of the file.
class AnnotationsCorpusTest : public AnnotationsTest {
protected:
    // Tallies for one file or for the whole run. They show that the walk really met annotations,
    // links and actions.
    struct Counts {
        int annotations = 0;
        int links = 0;
        int actions = 0;
    };

    // Works out the kind from qpdf's view by the factory's rules: a Subtype that is not a name, or
    // one not in the table, gives 140.
    static uint32_t ExpectedKind(QPDFObjectHandle annot)
    {
        QPDFObjectHandle subtype = annot.getKey("/Subtype");
        if (!subtype.isName()) {
            return 140;
        }
        // A qpdf name starts with its slash and the table keys do not, so /Link is looked up as
        // Link.
        auto row = SubtypeKinds().find(subtype.getName().substr(1));
        return row != SubtypeKinds().end() ? row->second : 140;
    }
    // States the rectangle rule a second time, independently of the library: exactly four numbers
    // or zeros, then ordered edges. For [110 220 10 20] it gives 10, 220, 110, 20.
    static Edges ExpectedRect(QPDFObjectHandle annot)
    {
        QPDFObjectHandle rect = annot.getKey("/Rect");
        if (!rect.isArray() || rect.getArrayNItems() != 4) {
            return Edges{};
        }
        std::array<double, 4> n{};
        for (int i = 0; i < 4; ++i) {
            QPDFObjectHandle value = rect.getArrayItem(i);
            if (!value.isNumber()) {
                return Edges{};
            }
            n[static_cast<std::size_t>(i)] = value.getNumericValue();
        }
        return Edges{std::min(n[0], n[2]), std::max(n[1], n[3]), std::max(n[0], n[2]), std::min(n[1], n[3])};
    }
    // Gives the action kind a link should have, with 0 for none. A missing Type is accepted, but a
    // Type other than Action rules the dictionary out.
    static uint32_t ExpectedAction(QPDFObjectHandle link)
    {
        QPDFObjectHandle action = link.getKey("/A");
        if (!action.isDictionary()) {
            return 0;
        }
        QPDFObjectHandle type = action.getKey("/Type");
        if (type.isName() && type.getName() != "/Action") {
            return 0;
        }
        QPDFObjectHandle s = action.getKey("/S");
        // S may be a name or a string, and both spellings select the same class. Anything but URI
        // and GoTo, including a missing S, falls to the general action kind 120.
        const std::string name = s.isName() ? s.getName().substr(1) : s.isString() ? s.getUTF8Value() : "";
        return name == "URI" ? 122 : name == "GoTo" ? 121 : 120;
    }

    // Compares one Annots element with qpdf's reading of it. It returns nothing and adds to counts
    // by reference because ASSERT_EQ can be used only in a function returning void.
    void CheckAnnotation(const Item& element, QPDFObjectHandle theirs, Counts& counts)
    {
        Item annot =
            Item(Lib(),
                 NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfItem_GetIndirectionItem__SWIG_1)(element.Box(), u"Annot"));
        QPDFObjectHandle type = theirs.getKey("/Type");
        // Elements that are not annotations, either no dictionary or one with a different Type,
        // are neither counted nor compared.
        if (!theirs.isDictionary() || (type.isName() && type.getName() != "/Annot")) {
            return;
        }
        ++counts.annotations;
        const uint32_t kind = ExpectedKind(theirs);
        // A wrong kind ends the check of this annotation alone, as the reads below depend on its
        // class; the walk goes on with the next element.
        ASSERT_EQ(annot.Kind(), kind);
        EXPECT_EQ(Rect(annot), ExpectedRect(theirs));
        QPDFObjectHandle contents = theirs.getKey("/Contents");
        EXPECT_EQ(annot.As("PdfAnnot").Text(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfAnnot_GetContents)),
                  contents.isString() ? contents.getUTF8Value() : "");
        if (kind == 141) {
            ++counts.links;
            Item action(Lib(), annot.As("PdfLink").Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfLink_GetA)),
                        "PdfAction");
            const uint32_t expected = ExpectedAction(theirs);
            EXPECT_EQ(action ? action.Up().Kind() : 0u, expected);
            // Counts actions by qpdf's reading, so the total does not depend on what the library
            // found.
            counts.actions += expected != 0 ? 1 : 0;
        }
    }

    // Goes through the pages as qpdf lists them and fetches the matching objects from the library,
    // so that both sides look at the same annotation at the same index.
    Counts Walk(QPDF& theirs, const FrontDocument& doc)
    {
        Counts counts;
        for (QPDFObjectHandle page : theirs.getAllPages()) {
            QPDFObjectHandle annots = page.getKey("/Annots");
            if (!annots.isArray()) {
                continue;
            }
            // Object number and generation identify the page in both readers.
            Item ours = ObjectByNumber(Lib(), doc.Base(), page.getObjectID(), page.getGeneration())
                            .As("PdfObject")
                            .Get(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfObject_GetItem));
            // Annots may be a reference as well as an inline array, so it is resolved before the
            // cast. No hint is needed for an array.
            Item array =
                Item(Lib(),
                     NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfItem_GetIndirectionItem__SWIG_0)(
                         ours.As("PdfDictionary")
                             .Get(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDictionary_GetDictionaryValue), u"Annots")
                             .Box()))
                    .As("PdfArray");
            // If the library found no array the count is -1: the comparison with qpdf fails and
            // the loop below does not run.
            const int32_t count = array ? array.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfArray_Count_get)) : -1;
            EXPECT_EQ(count, annots.getArrayNItems());
            for (int32_t i = 0; i < count; ++i) {
                SCOPED_TRACE("page object " + std::to_string(page.getObjectID()) + " annotation " + std::to_string(i));
                // The element is passed on as stored, because CheckAnnotation resolves it with the
                // hint that decides its class.
                CheckAnnotation(array.Get(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfArray_Get), i),
                                annots.getArrayItem(i), counts);
            }
        }
        return counts;
    }
};

TEST_F(AnnotationsCorpusTest, EveryAnnotationOfTheCorpusMatchesQpdf)
{
    Counts total;
    // The callback runs once for each file the walk opens, and adds that file's tallies to the
    // total. The names returned are those of the files passed over.
    const std::vector<std::string> skipped = ForEachCorpusPdf(Lib(), [&](QPDF& theirs, const FrontDocument& doc) {
        const Counts counts = Walk(theirs, doc);
        total.annotations += counts.annotations;
        total.links += counts.links;
        total.actions += counts.actions;
    });
    // Without these three checks a walk that met no annotations, no links or no actions would pass
    // with nothing compared.
    EXPECT_GT(total.annotations, 0);
    EXPECT_GT(total.links, 0);
    EXPECT_GT(total.actions, 0);
    std::string names;
    for (const std::string& name : skipped) {
        names += " " + name;
    }
    // Skipped files do not fail the test, so they are named in the output, where a growing list
    // can be noticed.
    std::printf("%d annotations, %d links, %d link actions; %zu files that do not open skipped:%s\n", total.annotations,
                total.links, total.actions, skipped.size(), names.c_str());
}

} // namespace
