// The PDF object wrappers through the real library, on small files written
// for each behaviour: the factory's choice of class, indirection, the text
// forms, edits seen on re-read, the engine's refusals leaving containers as
// they were, references, strings, streams, rectangles and page-tree nodes.
#include "tests/abi/abi_support.h"
#include "tests/abi/document_api.h"
#include "tests/abi/pdf_fixture.h"
#include "tests/abi/pdf_fixture_document.h"
#include "tests/abi/pdf_objects_api.h"
#include "tests/common/lone_surrogates.h"
#include "tests/common/zeros_stream.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace fe;

namespace {

// The helpers look their item up again on each call, so a test that edits through one wrapper and
// checks through Content or Value checks a new lookup and not the wrapper it edited.
class PdfObjectsTest : public FixtureDocumentTest {
protected:
    // Fixture objects are counted from 0 in the order given to Load, and their numbers in the file
    // start at 3: the text tests below show @0 as 3 0 R and index 1 as 4 0 R.
    Item Object(int k) const { return ObjectByNumber(Lib(), Doc(), FixtureNumber(k)); }
    // The content of the k-th fixture object.
    Item Content(int k) const
    {
        return Object(k).As("PdfObject").Get(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfObject_GetItem));
    }
    // Gives the entry as it stands: a reference comes back as a reference of kind 2, and Resolve
    // is needed to reach its target. A missing key gives an empty Item.
    Item Value(const Item& dictionary, const std::string& key) const
    {
        return dictionary.As("PdfDictionary")
            .Get(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDictionary_GetDictionaryValue), U16(key).c_str());
    }
    bool Dirty() const { return Document().BaseGet(NF_FN(Lib(), NorvaFramework_Plumbing_Document_Dirty_get)) != 0; }
};

TEST_F(PdfObjectsTest, FactoryPicksTheClassByEngineTypeHintAndType)
{
    // The order matters, as the cases below name these objects by index: 2 to 5 vary /Kids and
    // /Type, 6 is an array, and 7 to 9 are a stream, a boolean and a string.
    Load({"<< /Type /Pages >>", "<< /Type /Catalog >>", "<< /Kids [] /Type /Page >>", "<< >>",
          "<< /Contents 1 0 R /Kids [] /Type /Pages >>", "<< /Type (Pages) /Kids [] >>", "[0 0 612 792]",
          "<< /Length 0 >>\nstream\n\nendstream", "true", "(text)"});
    struct Case {
        int object;
        const char* hint;
        uint32_t kind;
    };
    // The same array 6 becomes kind 100, 101 or 4 by its hint alone, and the hint is
    // case-sensitive: "rectanglef" leaves it a plain array. Object 3, with neither /Kids nor
    // /Type, stays a plain dictionary under "Pages|Page". In object 5 /Type is a string and not a
    // name, and it still becomes kind 106 under the hint "Pages".
    const Case cases[] = {
        {0, "", 106},         {1, "", 3},       {2, "Pages|Page", 106}, {0, "Pages|Page", 106},
        {3, "Pages|Page", 3}, {4, "Page", 106}, {5, "Pages", 106},      {6, "RectangleF", 100},
        {6, "Kids", 101},     {6, "Page", 4},   {6, "rectanglef", 4},   {7, "", 5},
        {8, "", 6},           {9, "", 8},
    };
    for (const Case& c : cases) {
        Item item = Resolve(FixtureReference(c.object), c.hint);
        EXPECT_EQ(item.Kind(), c.kind) << "object " << c.object << " hint " << c.hint;
    }
    // A reference is typed as one, and reaches its object's own kind behind it.
    Item reference = FixtureReference(0);
    EXPECT_EQ(reference.Kind(), 2u);
    EXPECT_EQ(reference.EngineType(), 2u);
    EXPECT_EQ(Object(0).Kind(), 1u);
    // The engine's type and the wrapper's kind are separate: this object is of kind 106 in the
    // first case above, yet the engine still calls it a dictionary, type 3.
    EXPECT_EQ(Resolve(Object(0)).EngineType(), 3u);
    // A hint that does not fit falls back to the plain class without any report.
    EXPECT_TRUE(Reports().empty());
}

TEST_F(PdfObjectsTest, TextFormsOfEveryKind)
{
    // Each text is PDF that reads back as the object the file holds.
    const struct {
        // The text need not equal the source. Numbers get a leading zero and no exponent,
        // dictionary keys come out in byte order, so (k) with 0x28 stands before A, escapes in
        // names use lower-case hex digits, and balanced parentheses inside a string are escaped.
        const char* source;
        const char* text;
    } cases[] = {
        {"[0 0.5 612 -12.5 595.2756 1234567 0.00001 -.002 0.1 123456.789]",
         "[0 0.5 612 -12.5 595.2756 1234567 0.00001 -0.002 0.1 123456.789]"},
        {"<< /Type /Page /Contents @0 /A#20B 1 /#28k#29 /v#2Fw >>",
         "<< /#28k#29 /v#2fw /A#20B 1 /Contents 3 0 R /Type /Page>>"},
        {"[]", "[]"},
        {"[null]", "[null]"},
        {"(a\\(b)", "(a\\(b)"},
        {"(bal(anced) \\\\ end)", "(bal\\(anced\\) \\\\ end)"},
        {"(l1\\r\\nl2\\tx)", "(l1\\r\\nl2\\tx)"},
        {"(caf\\351)", "(caf\\351)"},
        {"<00FF10>", "<00FF10>"},
        {"<FEFF00680069>", "<FEFF00680069>"},
        {"()", "()"},
        {"/N#23ame", "/N#23ame"},
        {"/caf#E9", "/caf#e9"},
        {"false", "false"},
    };
    std::vector<std::string> sources;
    for (const auto& c : cases) {
        sources.push_back(c.source);
    }
    // An empty dictionary goes in after the table, so its index equals the number of cases; it
    // serves the check of a whole object's text.
    sources.push_back("<< >>");
    Load(sources);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(Content(static_cast<int>(i)).ToString(), cases[i].text) << cases[i].source;
    }
    const int last = static_cast<int>(std::size(cases));
    // The text of an object wrapper adds the obj and endobj lines around the content; the
    // content's own text, checked in the loop, has neither.
    EXPECT_EQ(Object(last).ToString(), std::to_string(FixtureNumber(last)) + " 0 obj\n<<>>\nendobj");
    EXPECT_EQ(FixtureReference(1).ToString(), "4 0 R");
    EXPECT_TRUE(Reports().empty());
}

TEST_F(PdfObjectsTest, EmitWritesAnEmptyItemElement)
{
    Load({"<< /A 1 >>"});
    // Clears the shared event list, so that the two events counted below come from this Emit
    // alone.
    XmlEvents().clear();
    int writer = 0;
    NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfItem_Emit)(Content(0).Box(), &writer);
    ASSERT_EQ(XmlEvents().size(), 2u);
    EXPECT_EQ(XmlEvents()[0].kind, "start");
    EXPECT_EQ(XmlEvents()[0].name, U16("Item"));
    // The writer handle reaches the callbacks unchanged. Any address will do for that, so a local
    // int is enough.
    EXPECT_EQ(XmlEvents()[0].writer, &writer);
    EXPECT_EQ(XmlEvents()[1].kind, "end");
}

TEST_F(PdfObjectsTest, IndirectionEndsAtMissingObjectsAndCycles)
{
    // Object 99 does not exist, object 0 refers to itself from inside, and objects 1 and 2 consist
    // of nothing but a reference to each other. The last is a direct value for comparison.
    Load({"<< /Missing 99 0 R /Self @0 >>", "@2", "@1", "12"});
    Item missing = Value(Content(0), "Missing");
    // Reading the entry does not follow it: the reference is of kind 2 even though its target is
    // missing. Only resolving it turns up the null of kind 11.
    EXPECT_EQ(missing.Kind(), 2u);
    Item null1 = Resolve(missing);
    Item null2 = Resolve(missing);
    EXPECT_EQ(null1.Kind(), 11u);
    EXPECT_EQ(null1.ToString(), "null");
    // Every null made for a missing object is the one engine null: following
    // such a reference leaves nothing behind.
    EXPECT_EQ(null1.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfItem_GetHandle)),
              null2.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfItem_GetHandle)));
    // Both ways to the object behind a reference, the item's indirection and the reference's
    // GetObject, give nothing for a missing target, while resolving to content gives a null item.
    EXPECT_FALSE(Item(Lib(), NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfItem_GetIndirectionObject)(missing.Box()),
                      "PdfObject"));
    Item none(Lib(), missing.As("PdfReference").Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfReference_GetObject)),
              "PdfObject");
    EXPECT_FALSE(none);

    // A dictionary holding a reference to itself, and two objects naming
    // each other: each walk ends.
    Item self = Resolve(Value(Content(0), "Self"));
    EXPECT_EQ(self.Kind(), 3u);
    Item cycle = Resolve(FixtureReference(1));
    // Only that the walk ends with an item is checked here, not which item it is.
    EXPECT_TRUE(cycle);
    Item direct = Content(3);
    // Resolving an item that is no reference gives the same engine object back, and it has no
    // object behind it.
    EXPECT_EQ(Resolve(direct).Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfItem_GetHandle)),
              direct.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfItem_GetHandle)));
    EXPECT_FALSE(
        Item(Lib(), NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfItem_GetIndirectionObject)(direct.Box()), "PdfObject"));
    EXPECT_TRUE(Reports().empty());
}

TEST_F(PdfObjectsTest, IndirectionReachesTheContentAndSeesEditsBetweenReads)
{
    // Object 1 holds a second reference to object 0, object 2 is a target for repointing, and
    // object 3 is a link annotation without /Type, which leaves the choice of class to the hint.
    Load({"<< /Type /Annot /Subtype /Link >>", "[@0]", "<< /Type /Font >>", "<< /Subtype /Link >>"});
    // Wrappers are made anew for each read, so identity is checked on the engine's handle and not
    // on the wrapper.
    const auto handle = [&](const Item& item) {
        return item.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfItem_GetHandle));
    };
    // The item the two steps give, reference to object to content, of the
    // class the hint and /Type call for.
    Item object(
        Lib(),
        FixtureReference(0).As("PdfReference").Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfReference_GetObject)),
        "PdfObject");
    const auto content = handle(object.Get(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfObject_GetItem)));
    const struct {
        int fixture;
        const char* hint;
        // The kind is 141 in each row: with /Type /Annot present, neither an empty hint nor one
        // for pages changes the class.
        uint32_t kind;
    } cases[] = {{0, "", 141}, {0, "Annot", 141}, {0, "Page", 141}, {0, "Pages|Page", 141}};
    for (const auto& c : cases) {
        Item item = Resolve(FixtureReference(c.fixture), c.hint);
        EXPECT_EQ(handle(item), content) << c.fixture << " " << c.hint;
        EXPECT_EQ(item.Kind(), c.kind) << c.fixture << " " << c.hint;
    }
    // The same reference elsewhere reaches the same item.
    Item array = Fixture(1).As("PdfArray");
    EXPECT_EQ(handle(Resolve(array.Get(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfArray_Get), 0), "Annot")), content);
    // Without /Type the hint decides.
    EXPECT_EQ(Fixture(3, "Annot").Kind(), 141u);
    EXPECT_EQ(Fixture(3).Kind(), 3u);

    // Each edit is seen by the next read: the reference named another
    // object, a missing one, its first one again; the dictionary's /Type
    // replaced.
    Item reference = FixtureReference(0).As("PdfReference");
    const auto repoint = [&](int32_t number) {
        reference.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfReference_ObjectId_set), number);
    };
    repoint(FixtureNumber(2));
    // The new target has a /Type of its own, /Font, which wins over the hint "Annot", so the
    // result is a plain dictionary.
    EXPECT_EQ(Fixture(0, "Annot").Kind(), 3u);
    EXPECT_EQ(Fixture(0, "Annot").ToString(), "<< /Type /Font>>");
    repoint(99);
    EXPECT_EQ(Fixture(0, "Annot").Kind(), 11u);
    EXPECT_EQ(Resolve(FixtureReference(0)).Kind(), 11u);
    repoint(FixtureNumber(0));
    // After two detours the first target is reached again under the same handle, so repointing did
    // not replace the object.
    EXPECT_EQ(handle(Fixture(0, "Annot")), content);
    // The new name gets its value before it is stored, so the dictionary never holds a /Type
    // without one.
    Item pages = NewItem(Lib(), "PdfName", Doc());
    NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfName_SetValue)(pages.As("PdfName").Box(), u"Pages");
    NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDictionary_SetDictionaryValue)
    (Fixture(0).As("PdfDictionary").Box(), u"Type", pages.Box());
    EXPECT_EQ(Fixture(0).Kind(), 106u);
    EXPECT_EQ(Fixture(0, "Annot").Kind(), 106u);
    // Replacing /Type changes the class of the wrapper, from kind 141 to 106, but the engine
    // object behind it stays the same.
    EXPECT_EQ(handle(Fixture(0, "Annot")), content);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(PdfObjectsTest, DeepNestingEndsWithAnErrorNotACrash)
{
    Load({"[]"});
    // Built through the exports, deeper than any file nests.
    Item top = Content(0);
    Item inner = Content(0);
    // Each pass puts a new array into the innermost one and then moves on to it. After 2000 passes
    // 2001 arrays are nested, counting the one from the file, and top still holds the outermost.
    for (int depth = 0; depth < 2000; ++depth) {
        Item next = NewItem(Lib(), "PdfArray", Doc());
        inner.As("PdfArray").Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfArray_Add__SWIG_0), next.Box());
        inner = std::move(next);
    }
    // Only what ToString reports is wanted below, so anything reported while building is dropped
    // first.
    ClearReports();
    // The refusal gives an empty text and not a part of the nesting, together with one named
    // report.
    EXPECT_TRUE(top.ToString().empty());
    EXPECT_EQ(TakeReport("PdfItemNestingTooDeep"), "invalid");
    // A direct array cannot be put into itself (an indirect one is stored
    // as a reference to itself, which PDF allows).
    Item made = NewItem(Lib(), "PdfArray", Doc());
    Item holder = NewItem(Lib(), "PdfArray", Doc());
    holder.As("PdfArray").Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfArray_Add__SWIG_0), made.Box());
    // holder already contains made, so storing holder in made would close a cycle of direct
    // arrays.
    made.As("PdfArray").Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfArray_Add__SWIG_0), holder.Box());
    EXPECT_EQ(Single().slot, "framework");
    ClearReports();
    // The refused add has changed neither array: made is still empty and holder still has its one
    // element.
    EXPECT_EQ(made.ToString(), "[]");
    EXPECT_EQ(holder.ToString(), "[[]]");
}

TEST_F(PdfObjectsTest, ScalarEditsAreSeenOnReReadAndWriteOnlyChanges)
{
    Load({"<< /N 5 /B true /Name /Old /S (old) >>"});
    Item number = Value(Content(0), "N").As("PdfNumber");
    // The file holds the integer 5. Setting an equal value is no change and must not mark the
    // document as edited; the next set, to 72.25, must.
    number.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfNumber_Value_set), 5.0);
    EXPECT_FALSE(Dirty());
    number.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfNumber_Value_set), 72.25);
    EXPECT_TRUE(Dirty());
    EXPECT_EQ(Value(Content(0), "N").ToString(), "72.25");
    // In doubles the sum is 0.30000000000000004; the text form is rounded, so it reads 0.3.
    number.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfNumber_Value_set), 0.1 + 0.2);
    EXPECT_EQ(Value(Content(0), "N").ToString(), "0.3");

    Item boolean = Value(Content(0), "B").As("PdfBoolean");
    boolean.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfBoolean_Value_set), 0u);
    EXPECT_EQ(Value(Content(0), "B").ToString(), "false");
    // Any nonzero value counts as true and is read back as 1, so a 2 does not survive.
    boolean.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfBoolean_Value_set), 2u);
    EXPECT_EQ(
        Value(Content(0), "B").As("PdfBoolean").Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfBoolean_Value_get)),
        1u);

    Item name = Value(Content(0), "Name").As("PdfName");
    // The value is given and returned unescaped, "A B"; the #20 appears only in the PDF text.
    name.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfName_SetValue), U16("A B").c_str());
    EXPECT_EQ(Value(Content(0), "Name").ToString(), "/A#20B");
    EXPECT_EQ(Value(Content(0), "Name").As("PdfName").Text(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfName_GetValue)),
              "A B");
    // An empty name is refused and the old value stays, as the saved file at the end shows with
    // /A#20B.
    name.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfName_SetValue), U16("").c_str());
    EXPECT_EQ(TakeReport("InvalidParameter"), "invalid");

    Item text = Value(Content(0), "S").As("PdfString");
    text.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfString_SetValue), U16("h\u00e9").c_str());
    Item again = Value(Content(0), "S").As("PdfString");
    EXPECT_EQ(again.Text(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfString_GetValue)), "h\u00e9");
    auto* raw = static_cast<std::vector<unsigned char>*>(
        again.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfString_GetRawValue)));
    // The é makes the setter store UTF-16 with the big-endian mark FE FF, so the two characters
    // take six bytes.
    EXPECT_EQ(*raw, (std::vector<unsigned char>{0xFE, 0xFF, 0x00, 'h', 0x00, 0xE9}));
    // GetRawValue hands out an array that the caller has to delete.
    NF_FN(Lib(), delete_NorvaFramework_BytesArray)(raw);
    void* bytes = NF_FN(Lib(), new_NorvaFramework_BytesArray__SWIG_0)();
    const unsigned char hiBytes[] = {'H', 'i', 0x80};
    // The byte 0x80 is the bullet in PDFDocEncoding. Without the FE FF mark the string is read in
    // that encoding, which is why U+2022 is expected below.
    for (unsigned char byte : hiBytes) {
        NF_FN(Lib(), NorvaFramework_BytesArray_Add)(bytes, byte);
    }
    again.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfString_SetRawValue), bytes);
    // The array is deleted before the value is read back, so the string cannot depend on it any
    // more.
    NF_FN(Lib(), delete_NorvaFramework_BytesArray)(bytes);
    EXPECT_EQ(Value(Content(0), "S").As("PdfString").Text(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfString_GetValue)),
              "Hi\u2022");
    // A null array is stopped at the argument check, reported in its own slot, and the string
    // keeps its bytes.
    again.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfString_SetRawValue), static_cast<void*>(nullptr));
    EXPECT_EQ(TakeReport("NorvaFramework::BytesArray const & type is null"), "argnull");

    // The edits are in the file a save writes.
    Document().SaveAs(m_scratch / "saved.pdf", 1);
    ASSERT_TRUE(Reports().empty()) << Reports()[0].message;
    // The first document is closed before its saved copy is opened, so what is read below comes
    // from the written file.
    Document().Close();
    FrontDocument saved(Lib(), (m_scratch / "saved.pdf").c_str());
    saved.Open();
    Item reread = Resolve(FixtureReference(saved.Base(), 0));
    // The keys are in byte order, not in the order of the source, and the byte 0x80 is written as
    // the octal escape \200.
    EXPECT_EQ(reread.ToString(), "<< /B true /N 0.3 /Name /A#20B /S (Hi\\200)>>");
    EXPECT_TRUE(Reports().empty());
}

TEST_F(PdfObjectsTest, ArrayAddAppendsOrReplacesAndRefusesOtherIndices)
{
    Load({"[1 2 3]"});
    Item array = Content(0).As("PdfArray");
    Item number = NewItem(Lib(), "PdfNumber", Doc());
    number.As("PdfNumber").Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfNumber_Value_set), 9.0);
    // The form without an index appends and returns the new element's position, 3 in an array that
    // held three.
    EXPECT_EQ(array.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfArray_Add__SWIG_0), number.Box()), 3);
    array.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfArray_Add__SWIG_1), number.Box(), 0);
    // The array has four elements at this point, so 5 lies past the end and -1 before the start.
    // Both are refused with a report, and the text below shows the array unchanged.
    array.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfArray_Add__SWIG_1), number.Box(), 5);
    EXPECT_EQ(TakeReport("InvalidParameter"), "general");
    array.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfArray_Add__SWIG_1), number.Box(), -1);
    EXPECT_EQ(TakeReport("InvalidParameter"), "general");
    EXPECT_EQ(Content(0).ToString(), "[9 2 3 9]");
    // The new number stands in both places; setting it through its own
    // wrapper changes the element it was stored as last.
    number.As("PdfNumber").Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfNumber_Value_set), 7.0);
    EXPECT_EQ(Content(0).ToString(), "[7 2 3 9]");
    // Clear is refused and IsReadOnly answers 1, although the adds above have just changed the
    // array.
    array.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfArray_Clear));
    EXPECT_EQ(TakeReport("ReadonlyObject"), "invalid");
    EXPECT_EQ(array.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfArray_IsReadOnly)), 1u);
    EXPECT_EQ(array.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfArray_IsFixedSize)), 1u);
    EXPECT_EQ(array.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfArray_IsSynchronized)), 0u);
    // Reading outside the array is reported by the engine, hence the framework slot and the engine
    // function's name in the message; the Add above refused its bad index as an invalid parameter.
    array.Get(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfArray_Get), 17);
    EXPECT_EQ(Single().slot, "framework");
    EXPECT_NE(Single().message.find("PdfArrayGetValue("), std::string::npos);
}

// A key is a PDF name, whose bytes are UTF-8: a key with a lone surrogate is
// refused, never stored or looked up as another key with U+FFFD.
TEST_F(PdfObjectsTest, KeysWithALoneSurrogateAreRefused)
{
    Load({"<< /A 1 >>"});
    Item dictionary = Content(0).As("PdfDictionary");
    for (const nf_test::SurrogateCase& c : nf_test::kSurrogateCases) {
        // The leading K keeps the key from being empty and sorts it after A, so a stored key is
        // found at index 1 below.
        const std::u16string key = u"K" + c.units;
        ClearReports();
        // The 4 is the engine type for an array, so an accepted key gets an empty array as its
        // value.
        dictionary.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDictionary_AddPdfType), key.c_str(), 4);
        if (c.hasUtf8) {
            EXPECT_TRUE(Reports().empty()) << c.what;
            EXPECT_EQ(dictionary.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDictionary_ContainsKey), key.c_str()),
                      1u)
                << c.what;
            // The key comes back as the same UTF-16 units, so nothing was lost on the way through
            // UTF-8.
            EXPECT_EQ(Lib().TakeString(
                          dictionary.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDictionary_GetDictionaryKey), 1)),
                      key);
            continue;
        }
        // The refusal is checked twice, for storing and for looking up. The lookup answers 0 but
        // also reports, so a bad key does not pass for one that is merely absent.
        EXPECT_EQ(TakeReport("InvalidCharacterInName"), "invalid") << c.what;
        EXPECT_EQ(dictionary.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDictionary_ContainsKey), key.c_str()), 0u)
            << c.what;
        EXPECT_EQ(TakeReport("InvalidCharacterInName"), "invalid") << c.what;
    }
    // /A and the one key that could be encoded; a refused key that was stored after all would
    // raise the count.
    EXPECT_EQ(dictionary.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDictionary_Count_get)), 2);
}

TEST_F(PdfObjectsTest, DictionaryAddReplacesOrCreatesAndAddPdfTypeRefusesExistingKeys)
{
    Load({"<< /A 1 /Type /Thing >>", "(target)"});
    Item dictionary = Content(0).As("PdfDictionary");
    Item name = NewItem(Lib(), "PdfName", Doc());
    name.As("PdfName").Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfName_SetValue), U16("X").c_str());
    // Add on a key that exists replaces its value, here the number 1 by the name X.
    dictionary.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDictionary_Add), U16("A").c_str(), name.Box());
    // An object wrapper is stored as a reference to it, which the text below shows as 4 0 R, and
    // not as a copy of its string.
    dictionary.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDictionary_SetDictionaryValue), U16("New").c_str(),
                    Object(1).Box());
    dictionary.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDictionary_AddPdfType), U16("Arr").c_str(), 4);
    // AddPdfType only creates: unlike Add it refuses a key that is already there, and /A keeps the
    // name X.
    dictionary.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDictionary_AddPdfType), U16("A").c_str(), 7);
    EXPECT_EQ(TakeReport("PdfItemAlreadyExists"), "invalid");
    dictionary.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDictionary_Add), U16("").c_str(), name.Box());
    EXPECT_EQ(TakeReport("InvalidParameter"), "invalid");
    EXPECT_EQ(Content(0).ToString(), "<< /A /X /Arr [] /New 4 0 R /Type /Thing>>");
    EXPECT_EQ(Resolve(Value(Content(0), "New")).ToString(), "(target)");
    EXPECT_EQ(dictionary.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDictionary_Count_get)), 4);
    // Indices follow the byte order of the keys, A, Arr, New, Type, not the order in which they
    // were added.
    EXPECT_EQ(Utf8(Lib().TakeString(
                  dictionary.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDictionary_GetDictionaryKey), 1))),
              "Arr");
    EXPECT_EQ(dictionary.Text(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDictionary_GetType)), "Thing");
    EXPECT_EQ(dictionary.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDictionary_ContainsKey), U16("Arr").c_str()),
              1u);
    EXPECT_EQ(dictionary.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDictionary_ContainsKey), U16("Nope").c_str()),
              0u);
    // A key that is not there gives an empty item and, as the last check shows, no report.
    EXPECT_FALSE(Value(Content(0), "Nope"));
    // As with arrays, Clear is refused while single entries can still be changed.
    dictionary.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDictionary_Clear));
    EXPECT_EQ(TakeReport("ReadonlyObject"), "invalid");
    EXPECT_EQ(dictionary.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDictionary_ClearMetadata)), 1u);
    auto* items =
        dictionary.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDictionary_GetPdfDictionaryItemsCollection));
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDictionaryItemsCollection_size)(items), 4u);
    // The collection belongs to the caller and is deleted through its own export.
    NF_FN(Lib(), delete_NorvaFramework_Pdf_Plumbing_PdfDictionaryItemsCollection)(items);
    EXPECT_TRUE(Reports().empty());
}

// A key argument reaches the engine as its encoded bytes: escapes, long
// keys, keys that share most of their bytes and non-ASCII keys are told
// apart, and what a read found follows the edits made after it, through the
// same wrapper or another one of the same dictionary.
TEST_F(PdfObjectsTest, KeyLookupsTellKeysApartAndFollowEdits)
{
    // The keys are picked to be easy to confuse: escaped and non-ASCII names, and two long ones
    // that differ only in their last letter.
    Load({"<< /A#20B 1 /N#23 2 /FontFile2 @1 /Font_Descriptor_Key_A 3 /Font_Descriptor_Key_B 4 /caf#C3#A9 5 "
          "/Name /Old >>",
          "<< /Length 0 >>\nstream\n\nendstream"});
    Item dictionary = Content(0).As("PdfDictionary");
    const auto contains = [&](const Item& d, const std::u16string& key) {
        return d.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDictionary_ContainsKey), key.c_str());
    };
    const std::string reference = std::to_string(FixtureNumber(1)) + " 0 R";
    // A null value marks a key that must not be found. Among these are prefixes of real keys, keys
    // off by their last character, and "A#20B", which is the escaped spelling and not the key
    // itself. The empty key is simply absent here, while Add refuses it with a report.
    const struct {
        std::u16string key;
        const char* value;
    } cases[] = {
        {u"A B", "1"},
        {u"N#", "2"},
        {u"FontFile2", reference.c_str()},
        {u"Font_Descriptor_Key_A", "3"},
        {u"Font_Descriptor_Key_B", "4"},
        {u"caf\u00E9", "5"},
        {u"FontFile", nullptr},
        {u"FontFile3", nullptr},
        {u"Font_Descriptor_Key_C", nullptr},
        {u"A#20B", nullptr},
        {u"caf", nullptr},
        {u"", nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(contains(dictionary, c.key), c.value != nullptr ? 1u : 0u) << Utf8(c.key);
        Item value =
            dictionary.Get(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDictionary_GetDictionaryValue), c.key.c_str());
        // A missing value is given the text "(none)", so that presence and value are checked in
        // one comparison.
        EXPECT_EQ(value ? value.ToString() : std::string("(none)"), c.value != nullptr ? c.value : "(none)")
            << Utf8(c.key);
    }

    Item name = Value(Content(0), "Name").As("PdfName");
    // The value is read once before the edits, so that a value remembered by this wrapper would
    // show up as a stale "Old" further down.
    EXPECT_EQ(name.Text(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfName_GetValue)), "Old");
    Item newName = NewItem(Lib(), "PdfName", Doc());
    newName.As("PdfName").Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfName_SetValue), U16("Fresh Name").c_str());
    dictionary.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDictionary_Add), U16("New Key").c_str(), newName.Box());
    // A second wrapper of the same dictionary, made after the add, is used for the edits and
    // checks that follow.
    Item otherItem = Content(0);
    Item other = otherItem.As("PdfDictionary");
    EXPECT_EQ(contains(other, u"New Key"), 1u);
    EXPECT_EQ(
        Value(otherItem, "New Key").As("PdfName").Text(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfName_GetValue)),
        "Fresh Name");
    Value(otherItem, "Name")
        .As("PdfName")
        .Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfName_SetValue), U16("Renamed").c_str());
    // The rename went through another wrapper, yet the one that had already read "Old" must give
    // the new name.
    EXPECT_EQ(name.Text(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfName_GetValue)), "Renamed");
    EXPECT_EQ(Value(Content(0), "Name").As("PdfName").Text(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfName_GetValue)),
              "Renamed");
    // FontFile3 was looked up and not found in the table above, so a remembered miss would now
    // give the wrong answer.
    dictionary.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDictionary_Add), U16("FontFile3").c_str(),
                    newName.Box());
    EXPECT_EQ(contains(other, u"FontFile3"), 1u);

    // A stream's dictionary answers the same way.
    Item stream = Content(1).As("PdfDictionary");
    EXPECT_EQ(contains(stream, u"Length"), 1u);
    EXPECT_EQ(contains(stream, u"Filter"), 0u);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(PdfObjectsTest, GetTypeRefusesMissingOrNonNameTypes)
{
    Load({"<< >>", "<< /Type (Page) >>", "<< /Length 0 >>\nstream\n\nendstream"});
    // The same report arrives in different slots: a plain dictionary without /Type gives
    // "invalid", while a /Type that is a string gives "framework".
    Content(0).As("PdfDictionary").Text(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDictionary_GetType));
    EXPECT_EQ(TakeReport("PdfItemTypeInvalid"), "invalid");
    Content(1).As("PdfDictionary").Text(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDictionary_GetType));
    EXPECT_EQ(TakeReport("PdfItemTypeInvalid"), "framework");
    Item stream = Content(2);
    // A stream without /Type is reported in the framework slot, unlike the plain dictionary
    // without one.
    stream.As("PdfDictionary").Text(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDictionary_GetType));
    EXPECT_EQ(TakeReport("PdfItemTypeInvalid"), "framework");
    EXPECT_EQ(stream.ToString(), "<<>>");
}

TEST_F(PdfObjectsTest, FailedSetsLeaveNoPlaceholderBehind)
{
    Load({"<< /A 1 >>", "[1]"});
    // An item of another document cannot be stored here.
    ScratchFolder other;
    WriteFixture(other / "other.pdf", {"5"});
    FrontDocument second(Lib(), (other / "other.pdf").c_str());
    second.Open();
    Item foreign = ObjectByNumber(Lib(), second.Base(), FixtureNumber(0))
                       .As("PdfObject")
                       .Get(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfObject_GetItem));
    ASSERT_TRUE(foreign);

    Item dictionary = Content(0).As("PdfDictionary");
    dictionary.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDictionary_Add), U16("B").c_str(), foreign.Box());
    // The message names the engine call that failed, which shows that the engine itself turned the
    // item down.
    EXPECT_NE(Single().message.find("PdfDictionarySetValueByKey("), std::string::npos);
    ClearReports();
    // The refused add must not leave the key behind with some empty value, which a lookup or the
    // text would reveal.
    EXPECT_EQ(dictionary.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDictionary_ContainsKey), U16("B").c_str()),
              0u);
    EXPECT_EQ(Content(0).ToString(), "<< /A 1>>");

    Item array = Content(1).As("PdfArray");
    // The 0 returned here could be taken for an index, so the report is what tells the refusal
    // apart.
    EXPECT_EQ(array.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfArray_Add__SWIG_0), foreign.Box()), 0);
    EXPECT_NE(Single().message.find("PdfArraySetValue("), std::string::npos);
    ClearReports();
    EXPECT_EQ(Content(1).ToString(), "[1]");
}

TEST_F(PdfObjectsTest, ReferencesReadAndRepointTheirOwnSlot)
{
    // R and S name the same object, so a change that reached the target or the other entry, and
    // not R's slot alone, would show in S.
    Load({"<< /R @1 /S @1 >>", "(one)", "(two)"});
    Item reference = Value(Content(0), "R").As("PdfReference");
    EXPECT_EQ(reference.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfReference_ObjectId_get)), FixtureNumber(1));
    EXPECT_EQ(reference.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfReference_GenerationId_get)), 0);
    reference.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfReference_ObjectId_set), FixtureNumber(2));
    EXPECT_EQ(Resolve(Value(Content(0), "R")).ToString(), "(two)");
    EXPECT_EQ(Resolve(Value(Content(0), "S")).ToString(), "(one)");
    // Index 2 is object 5, as the fixture numbers start at 3.
    EXPECT_EQ(Value(Content(0), "R").ToString(), "5 0 R");
    // Goes up to the base item and down again to the reference: the new number is seen there too.
    EXPECT_EQ(
        reference.Up().As("PdfReference").Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfReference_ObjectId_get)),
        FixtureNumber(2));

    // A new reference, stored, names the object it was set to.
    Item made(Lib(), NF_FN(Lib(), new_NorvaFramework_Pdf_Plumbing_PdfReference)(Doc()), "PdfReference");
    // A reference that is not stored yet takes any number, even -1, and prints it as it is; a real
    // object number is set before it goes into the dictionary.
    made.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfReference_ObjectId_set), -1);
    EXPECT_EQ(Utf8(Lib().TakeString(made.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfReference_ToString)))),
              "-1 0 R");
    made.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfReference_ObjectId_set), FixtureNumber(1));
    Content(0)
        .As("PdfDictionary")
        .Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDictionary_Add), U16("T").c_str(), made.Up().Box());
    EXPECT_EQ(Resolve(Value(Content(0), "T")).ToString(), "(one)");
    // The object wrapper is not itself a reference, so the cast gives an empty item and no report.
    EXPECT_FALSE(Object(0).As("PdfReference"));
    EXPECT_TRUE(Reports().empty());
}

TEST_F(PdfObjectsTest, StreamDataDecodesAndStaysWithItsWrapper)
{
    // "hello" Flate-compressed, and a stream without Length.
    Load({"<< /Length @1 /Filter /ASCIIHexDecode >>\nstream\n68656C6C6F80FF>\nendstream", "15",
          "<< /Length (x) >>\nstream\n\nendstream", "<< /Length 0 >>\nstream\nendstream"});
    Item stream = Content(0).As("PdfStreamObject");
    // Length is the number from the dictionary, followed through its reference, and counts encoded
    // bytes; DataLength counts the decoded ones.
    EXPECT_EQ(stream.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfStreamObject_Length_get)), 15);
    EXPECT_EQ(stream.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfStreamObject_DataLength_get)), 7u);
    const auto* data = stream.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfStreamObject_Data_get));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), 5), "hello");
    // A second read gives the same pointer, so the decoded buffer is kept and not made again for
    // each call.
    EXPECT_EQ(stream.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfStreamObject_Data_get)), data);
    const std::u16string text =
        Lib().TakeString(stream.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfStreamObject_GetDataAsString)));
    // Each byte becomes the character with the same number, 0x80 giving U+0080. This differs from
    // PDF strings, where 0x80 is read as a bullet.
    EXPECT_EQ(text, (std::u16string{u'h', u'e', u'l', u'l', u'o', u'\u0080', u'\u00FF'}));
    // A /Length that is not a number reads as 0 and is not reported.
    EXPECT_EQ(
        Content(2).As("PdfStreamObject").Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfStreamObject_Length_get)), 0);
    Item empty = Content(3).As("PdfStreamObject");
    // An empty stream gives a null pointer with length 0 and no report, so callers have to go by
    // the length.
    EXPECT_EQ(empty.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfStreamObject_Data_get)), nullptr);
    EXPECT_EQ(empty.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfStreamObject_DataLength_get)), 0u);
    EXPECT_TRUE(Reports().empty());

    Document().Close();
    // The data had been read before the close, yet the pointer is no longer handed out: the call
    // reports and gives null.
    EXPECT_EQ(stream.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfStreamObject_Data_get)), nullptr);
    EXPECT_EQ(TakeReport("DontUseNativeDocumentAfterClose"), "invalid");
}

TEST_F(PdfObjectsTest, StreamsBeyondTheDecodeBoundsAreReportedByTheirBounds)
{
    Load({nf_test::ZerosStream()});
    Item stream = Content(0).As("PdfStreamObject");
    // Reading twice shows that the refusal is not remembered as an empty stream: the second read
    // reports again. The limit in the message, 268435456 bytes, is 256 MiB.
    for (int read = 0; read < 2; ++read) {
        EXPECT_EQ(stream.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfStreamObject_DataLength_get)), 0u);
        ASSERT_EQ(Reports().size(), 1u);
        EXPECT_EQ(Reports()[0].slot, "framework");
        EXPECT_NE(Reports()[0].message.find("== NotEnoughMemory (PdfStreamDecodedSizeLimit: decoded data is limited "
                                            "to 268435456 bytes per stream"),
                  std::string::npos)
            << Reports()[0].message;
        ClearReports();
    }
    // The data getter fails in the same way when called on its own, with null and one report.
    EXPECT_EQ(stream.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfStreamObject_Data_get)), nullptr);
    EXPECT_EQ(Reports().size(), 1u);
    ClearReports();
}

TEST_F(PdfObjectsTest, RectanglesNormaliseTheirCorners)
{
    Load({"[0 0 612 792]", "[612 792 0 0]", "[10 700 300 20]", "[0 0 612]", "[0 0 612 792 5]", "[0 0 612 /Foo]",
          "[0 0 @6 10]", "612"});
    struct Case {
        int object;
        double left, bottom, right, top;
    };
    // Opposite corners may come in any order: [10 700 300 20] gives bottom 20 and top 700. An
    // array with three or five elements gives four zeros, and an element that is not a number
    // counts as 0, so /Foo in last place makes the top 0. None of these is reported.
    const Case cases[] = {{0, 0, 0, 612, 792}, {1, 0, 0, 612, 792}, {2, 10, 20, 300, 700}, {3, 0, 0, 0, 0},
                          {4, 0, 0, 0, 0},     {5, 0, 0, 612, 0},   {6, 0, 0, 0, 10}};
    for (const Case& c : cases) {
        // The hint is what makes an array a rectangle; without it, as the check after the loop
        // shows, the cast gives nothing.
        Item rectangle = Resolve(FixtureReference(c.object), "RectangleF").As("PdfRectangle");
        ASSERT_TRUE(rectangle) << c.object;
        EXPECT_EQ(rectangle.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfRectangle_Left_get)), c.left) << c.object;
        EXPECT_EQ(rectangle.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfRectangle_Bottom_get)), c.bottom)
            << c.object;
        EXPECT_EQ(rectangle.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfRectangle_Right_get)), c.right)
            << c.object;
        EXPECT_EQ(rectangle.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfRectangle_Top_get)), c.top) << c.object;
    }
    EXPECT_FALSE(Content(0).As("PdfRectangle"));
    // The arguments are a corner, a width and a height: 100 + -200 = -100 and 50 + 300 = 350. The
    // array keeps the corners as computed, and only the edge getters put them in order, so Left is
    // -100 and Right is 100.
    Item made(Lib(), NF_FN(Lib(), new_NorvaFramework_Pdf_Plumbing_PdfRectangle__SWIG_1)(Doc(), 100, 50, -200, 300),
              "PdfRectangle");
    EXPECT_EQ(made.Up().ToString(), "[100 50 -100 350]");
    EXPECT_EQ(made.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfRectangle_Left_get)), -100);
    EXPECT_EQ(made.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfRectangle_Right_get)), 100);
    EXPECT_TRUE(Reports().empty());
}

// A rectangle keeps the numbers it read only while nothing is edited: an
// edit of an element, through another wrapper, and a new element are seen
// by the edges read after them.
TEST_F(PdfObjectsTest, RectangleEdgesReadAfterAnEditSeeIt)
{
    Load({"[0 0 612 792]"});
    Item rectangle = Resolve(FixtureReference(0), "RectangleF").As("PdfRectangle");
    ASSERT_TRUE(rectangle);
    // Calls the four getters again each time, so each comparison shows what the same wrapper
    // answers at that moment.
    auto edges = [&] {
        return std::array<double, 4>{rectangle.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfRectangle_Left_get)),
                                     rectangle.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfRectangle_Bottom_get)),
                                     rectangle.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfRectangle_Right_get)),
                                     rectangle.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfRectangle_Top_get))};
    };
    EXPECT_EQ(edges(), (std::array<double, 4>{0, 0, 612, 792}));
    Item element = Content(0).As("PdfArray").Get(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfArray_Get), 2);
    // The third element, 612, becomes -50.5. Of 0 and -50.5 the smaller is now the left edge, so
    // the edited right edge turns up as left and right becomes 0.
    element.As("PdfNumber").Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfNumber_Value_set), -50.5);
    EXPECT_EQ(edges(), (std::array<double, 4>{-50.5, 0, 0, 792}));
    Item number = NewItem(Lib(), "PdfNumber", Doc());
    // With a fifth element the array is no longer a rectangle, and the edges fall to zero.
    Content(0).As("PdfArray").Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfArray_Add__SWIG_0), number.Box());
    EXPECT_EQ(edges(), (std::array<double, 4>{0, 0, 0, 0}));
    EXPECT_TRUE(Reports().empty());
    Document().Close();
    // The edges were read before, but after the close they are not answered from memory: the
    // getter reports.
    rectangle.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfRectangle_Left_get));
    EXPECT_EQ(TakeReport("DontUseNativeDocumentAfterClose"), "invalid");
}

TEST_F(PdfObjectsTest, PageTreeNodesInheritFromTheirAncestors)
{
    // Objects 0, 1 and 2 form a chain of three nodes, object 3 holds the middle one's count, and
    // objects 4 and 5 name each other as parent.
    Load({"<< /Type /Pages /Kids [@1] /Count 12.9 /MediaBox [0 0 612 792] /Rotate 90 /Resources << >> "
          "/TrimBox [1 1 2 2] >>",
          "<< /Type /Pages /Parent @0 /Kids [@2] /Count @3 >>", "<< /Type /Pages /Parent @1 /Rotate /Name >>", "3",
          "<< /Type /Pages /Parent @5 >>", "<< /Type /Pages /Parent @4 >>"});
    Item root = Resolve(FixtureReference(0)).As("PdfPages");
    Item middle = Resolve(FixtureReference(1)).As("PdfPages");
    Item leaf = Resolve(FixtureReference(2)).As("PdfPages");
    // A fractional count is cut off, 12.9 to 12; the middle node's count is read through its
    // reference; and the leaf has none, which gives 0 and not the parent's.
    EXPECT_EQ(root.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPages_PageCount_get)), 12);
    EXPECT_EQ(middle.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPages_PageCount_get)), 3);
    EXPECT_EQ(leaf.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPages_PageCount_get)), 0);
    // Neither the leaf nor its parent has a /MediaBox, so this one comes from two levels up.
    Item box(Lib(), leaf.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPages_GetMediaBox)), "PdfRectangle");
    ASSERT_TRUE(box);
    EXPECT_EQ(box.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfRectangle_Top_get)), 792);
    Item trim(Lib(), leaf.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPages_GetTrimBox)), "PdfRectangle");
    EXPECT_EQ(trim.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfRectangle_Right_get)), 2);
    // A box that no ancestor has gives nothing; the inherited /MediaBox is not used in its place.
    EXPECT_FALSE(Item(Lib(), leaf.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPages_GetCropBox)), "PdfRectangle"));
    EXPECT_EQ(middle.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPages_GetRotation)), 90);
    // The leaf has a /Rotate of its own that is a name. It counts as 0 and still ends the search,
    // so the root's 90 is not inherited.
    EXPECT_EQ(leaf.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPages_GetRotation)), 0);
    EXPECT_TRUE(
        Item(Lib(), leaf.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPages_GetResources)), "PdfDictionary"));
    Item kids(Lib(), root.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPages_GetKids)), "PdfKids");
    ASSERT_TRUE(kids);
    EXPECT_EQ(kids.Up().Kind(), 101u);
    EXPECT_FALSE(Item(Lib(), root.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPages_GetParent)), "PdfPages"));
    // Parents that name each other: the climb ends.
    Item looping = Resolve(FixtureReference(4)).As("PdfPages");
    EXPECT_FALSE(
        Item(Lib(), looping.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPages_GetMediaBox)), "PdfRectangle"));
    EXPECT_TRUE(Reports().empty());
}

TEST_F(PdfObjectsTest, PageTreeNodeSeenAsItsPageCollection)
{
    Load({"<< /Type /Pages /Kids [] /Count 7 >>"});
    // The view is a raw pointer and not an Item, so the exports are called by hand, and each view
    // taken has to be dropped by hand.
    const auto view = NF_FN(Lib(), NorvaFramework_Plumbing_IPagesCollection_DynamicCast);
    const auto count = NF_FN(Lib(), NorvaFramework_Plumbing_IPagesCollection_PageCount_get);
    const auto hash = NF_FN(Lib(), NorvaFramework_Plumbing_IPagesCollection_GetNativeHashCode);
    const auto drop = NF_FN(Lib(), delete_NorvaFramework_Plumbing_IPagesCollection);
    // Declared outside the block so that the view outlives the items through which it was made.
    void* pages = nullptr;
    {
        Item node = Resolve(FixtureReference(0)).As("PdfPages");
        pages = view(node.Box());
        ASSERT_NE(pages, nullptr);
        // The view is a box of its own, not the node's pointer under another type.
        EXPECT_NE(pages, node.Box());
        EXPECT_EQ(count(pages), 7);
        // The view is the same object: back through the node's own cast,
        // and a second view of the node is the same collection.
        Item again(Lib(), NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPages_DynamicCast__SWIG_1)(pages), "PdfPages");
        EXPECT_EQ(again.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPages_PageCount_get)), 7);
        void* second = view(again.Box());
        // The pointers of two views may differ, so the native hash code is what shows that they
        // stand for one collection.
        EXPECT_EQ(hash(second), hash(pages));
        drop(second);
    }
    // The node's boxes are gone; the view keeps the object alive.
    EXPECT_EQ(count(pages), 7);
    drop(pages);

    // Null in gives null out without a report, unlike the box of a wrong class below.
    EXPECT_EQ(view(nullptr), nullptr);
    EXPECT_TRUE(Reports().empty());
    // A box of another class is reported, not read.
    EXPECT_EQ(view(Doc()), nullptr);
    EXPECT_EQ(Single().slot, "arg");
}

TEST_F(PdfObjectsTest, ClosedDocumentsAreReportedNotRead)
{
    Load({"<< /A 1 >>", "[null]"});
    // All three wrappers are made while the document is open, since getting them needs the engine.
    Item dictionary = Content(0);
    Item reference = FixtureReference(0).As("PdfReference");
    Item null = Content(1).As("PdfArray").Get(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfArray_Get), 0);
    Document().Close();
    EXPECT_EQ(dictionary.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfItem_ToString)), nullptr);
    EXPECT_EQ(TakeReport("DontUseNativeDocumentAfterClose"), "invalid");
    EXPECT_EQ(reference.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfReference_ToString)), nullptr);
    EXPECT_EQ(TakeReport("DontUseNativeDocumentAfterClose"), "invalid");
    // A null's text and a wrapper's kind are still answered after the close, without a report; the
    // other reads in this test are refused.
    EXPECT_EQ(null.ToString(), "null");
    EXPECT_EQ(dictionary.Kind(), 3u);
    // New items need an open document as well: nothing is made, and the same report is given.
    EXPECT_FALSE(NewItem(Lib(), "PdfNumber", Doc()));
    EXPECT_EQ(TakeReport("DontUseNativeDocumentAfterClose"), "invalid");
    // The engine's type, the dictionary's /Type and the indirection read
    // the engine too: reported alike, with the zero result.
    EXPECT_EQ(dictionary.EngineType(), 0u);
    EXPECT_EQ(TakeReport("DontUseNativeDocumentAfterClose"), "invalid");
    // The raw export is called here so that its null result can be checked directly, before any
    // conversion to text.
    EXPECT_EQ(dictionary.As("PdfDictionary").Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDictionary_GetType)),
              nullptr);
    EXPECT_EQ(TakeReport("DontUseNativeDocumentAfterClose"), "invalid");
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfItem_GetIndirectionItem__SWIG_0)(reference.Up().Box()),
              nullptr);
    EXPECT_EQ(TakeReport("DontUseNativeDocumentAfterClose"), "invalid");
    EXPECT_TRUE(Reports().empty());
}

} // namespace
