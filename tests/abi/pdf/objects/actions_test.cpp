// The action wrappers through the real library: the class the factory picks
// from S, S and D as data, the Action element, URI text returned as stored,
// actions that would run or open something read without running it, casts,
// empty actions and closed documents.
#include "pdf/objects/exports/pdf_annotations_exports.h"
#include "tests/abi/abi_support.h"
#include "tests/abi/document_api.h"
#include "tests/abi/emitted_text.h"
#include "tests/abi/pdf_fixture_document.h"
#include "tests/abi/pdf_objects_api.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace fe;
namespace fs = std::filesystem;

namespace {

// Reads PDF actions through the plumbing exports and checks the class they get, their S, D and URI
// values and their emitted element. A test loads a list of object bodies with Load, then asks for
// one by its index with Fixture, passing the class name "Action" as a hint where the object does
// not say what it is. The resulting Item is cast with As before a class's own exports are called
// on it. Kind numbers identify the class chosen: 121 for GoTo, 122 for URI and 120 for other
// actions.
class ActionsTest : public FixtureDocumentTest {
protected:
    std::string S(const Item& item) const
    {
        return item.As("PdfAction").Text(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfAction_GetS));
    }
    std::string Uri(const Item& item) const
    {
        return item.As("PdfUriDictionary").Text(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfUriDictionary_GetUri));
    }
    // The events of the action's Emit, as "start:Action value:S=... end:",
    // through the action's export or (the same body) the item's.
    std::string Emitted(const Item& item, bool asItem = false) const
    {
        // The item's export takes the box as it is, without a cast to PdfAction, so comparing both
        // forms shows that the plain item finds the same Emit.
        if (asItem) {
            return EmittedText(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfItem_Emit), item.Box());
        }
        const Item action = item.As("PdfAction");
        return EmittedText(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfAction_Emit), action.Box());
    }
};

TEST_F(ActionsTest, FactoryPicksTheClassSNames)
{
    // The position in the list is the number passed to Fixture, and @0 stands for a reference to
    // the first entry, so object 6 takes its S from /GoTo.
    const std::vector<std::string> objects{
        "/GoTo",
        "<< /Type /Action /S /URI >>",
        "<< /Type /Action /S /Launch >>",
        "<< /S /GoTo >>",
        "<< /S (GoTo) >>",
        "<< /S <FEFF0047006F0054006F> >>",
        "<< /S @0 >>",
        "<< >>",
        "<< /S 5 >>",
        "<< /S /goto >>",
        "<< /S /G#6FTo >>",
        "<< /S /URI#20 >>",
        "<< /Type /Annot /S /GoTo >>",
        "<< /S (URI) /Type /Action >>",
        "<< /S <FEFF00E9> >>",
    };
    Load(objects);
    struct Case {
        int object;
        const char* hint;
        uint32_t kind;
        const char* s;
    };
    // Names compare after decoding and with case: /G#6FTo is GoTo because #6F is "o", while /goto
    // and "URI " with its trailing space stay at 120. A string S works like a name. Without a hint
    // or a /Type, object 3 is kind 3, and /Type /Annot outweighs the hint in object 12. A missing
    // or numeric S reads as empty text.
    const Case cases[] = {
        {1, "", 122, "URI"},          {2, "", 120, "Launch"},      {3, "Action", 121, "GoTo"},
        {3, "", 3, nullptr},          {4, "Action", 121, "GoTo"},  {5, "Action", 121, "GoTo"},
        {6, "Action", 121, "GoTo"},   {7, "Action", 120, ""},      {8, "Action", 120, ""},
        {9, "Action", 120, "goto"},   {10, "Action", 121, "GoTo"}, {11, "Action", 120, "URI "},
        {12, "Action", 140, nullptr}, {13, "", 122, "URI"},        {14, "Action", 120, "\u00e9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(objects[static_cast<std::size_t>(c.object)] + " hint " + c.hint);
        Item item = Fixture(c.object, c.hint);
        EXPECT_EQ(item.Kind(), c.kind);
        // A null s marks the cases that do not become actions, for which S and Emit are not asked.
        if (c.s != nullptr) {
            EXPECT_EQ(S(item), c.s);
            EXPECT_EQ(Emitted(item), std::string("start:Action value:S=") + c.s + " end:");
            EXPECT_EQ(Emitted(item, true), Emitted(item));
        }
    }
    EXPECT_TRUE(Reports().empty());
}

TEST_F(ActionsTest, DIsTheDirectItem)
{
    Load({"[1 0 R /Fit]", "<< /S /GoTo /D @0 >>", "<< /S /GoTo >>", "<< /S /GoTo /D /Chapter >>",
          "<< /S /GoTo /D (named) >>", "<< /S /GoTo /D 99 0 R >>"});
    struct Case {
        int object;
        uint32_t kind; // 0 for none
    };
    // A reference to an existing object is followed, so object 1 gives the array itself, kind 4. A
    // missing D gives no item at all, but the dangling 99 0 R gives an item of kind 11.
    for (const Case& c : {Case{1, 4}, Case{2, 0}, Case{3, 9}, Case{4, 8}, Case{5, 11}}) {
        Item d =
            Fixture(c.object, "Action").As("PdfAction").Get(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfAction_GetD));
        EXPECT_EQ(d ? d.Kind() : 0u, c.kind) << c.object;
    }
    Item array = Fixture(1, "Action").As("PdfAction").Get(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfAction_GetD));
    EXPECT_EQ(array.As("PdfArray").Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfArray_Count_get)), 2);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(ActionsTest, UriIsTheStoredTextWhateverItsScheme)
{
    // The first entry is the target of @0 in object 4. In the C++ source backslashes are doubled,
    // so object 8 holds two in the file, which PDF reads as one.
    const std::vector<std::string> objects{
        "(https://example.org/by/reference)",
        "<< /S /URI /URI (javascript:alert\\(1\\)) >>",
        "<< /S /URI /URI (file:///etc/passwd) >>",
        "<< /S /URI /URI (mailto:someone?subject=hi) >>",
        "<< /S /URI /URI @0 >>",
        "<< /S /URI /URI /https >>",
        "<< /S /URI >>",
        "<< /S /URI /URI <FEFF0068007400740070003A002F002F00E9> >>",
        "<< /S /URI /URI (  spaced and \\\\ back  ) >>",
        "<< /S /URI /URI 12 >>",
    };
    Load(objects);
    // A URI entry that is a name, a number or absent gives empty text without a report. The UTF-16
    // string of object 7 is decoded, and the outer spaces of object 8 are kept.
    const std::pair<int, const char*> cases[] = {
        {1, "javascript:alert(1)"},
        {2, "file:///etc/passwd"},
        {3, "mailto:someone?subject=hi"},
        {4, "https://example.org/by/reference"},
        {5, ""},
        {6, ""},
        {7, "http://\u00e9"},
        {8, "  spaced and \\ back  "},
        {9, ""},
    };
    for (const auto& [object, uri] : cases) {
        SCOPED_TRACE(objects[static_cast<std::size_t>(object)]);
        Item action = Fixture(object, "Action");
        // The class depends on S alone, so an action with an unusable URI entry is still kind 122.
        ASSERT_EQ(action.Kind(), 122u);
        EXPECT_EQ(Uri(action), uri);
        EXPECT_EQ(Emitted(action), "start:Action value:S=URI end:");
    }
    EXPECT_TRUE(Reports().empty());
}

// Actions that would run a program, a script or a viewer command are plain
// actions whose entries are read as data: reading them runs nothing.
TEST_F(ActionsTest, ActionsThatWouldRunSomethingAreOnlyRead)
{
    const std::string marker = m_scratch / "ran";
    const std::string script = m_scratch / "launch.sh";
    std::ofstream(script) << "#!/bin/sh\ntouch '" << marker << "'\n";
    // The script has to be executable; otherwise the missing marker at the end would prove nothing
    // about whether it was started.
    fs::permissions(script, fs::perms::owner_all);
    const std::vector<std::string> objects{
        "<< /S /Launch /F (" + script + ") /D [0 /Fit] >>",
        "<< /S /JavaScript /JS (app.alert\\(1\\)) >>",
        "<< /S /Named /N /Print >>",
        "<< /S /GoToR /F (" + script + ") /D (dest) /NewWindow true >>",
        "<< /S /URI /URI (file://" + script + ") >>",
    };
    Load(objects);
    // Matched to the objects by index, so an entry added to one list needs its counterpart in the
    // other.
    const std::pair<const char*, uint32_t> expected[] = {
        {"Launch", 120}, {"JavaScript", 120}, {"Named", 120}, {"GoToR", 120}, {"URI", 122}};
    for (int k = 0; k < static_cast<int>(objects.size()); ++k) {
        const auto& [s, kind] = expected[k];
        Item action = Fixture(k, "Action");
        EXPECT_EQ(action.Kind(), kind);
        EXPECT_EQ(S(action), s);
        EXPECT_EQ(Emitted(action), std::string("start:Action value:S=") + s + " end:");
        Item d = action.As("PdfAction").Get(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfAction_GetD));
        // D is returned for plain actions as well: the Launch action has an array (kind 4), the
        // GoToR action a string (kind 8), and the others have none.
        EXPECT_EQ(d ? d.Kind() : 0u, k == 0 ? 4u : k == 3 ? 8u : 0u);
        if (kind == 122) {
            EXPECT_EQ(Uri(action), "file://" + script);
        }
    }
    // Checked after all the reads, since a launch during any of them would have left the marker
    // file.
    EXPECT_FALSE(fs::exists(marker));
    EXPECT_TRUE(Reports().empty());
}

TEST_F(ActionsTest, CastsStayWithinTheActionFamily)
{
    Load({"<< /S /GoTo >>", "<< /S /URI >>", "<< /S /Launch >>"});
    struct Case {
        int object;
        const char* cls;
        bool cast;
    };
    // An action is also a dictionary, hence the last case, but the special classes do not convert
    // into each other, nor does a Launch action pass as either. A refused cast gives an empty Item
    // and no report.
    const Case cases[] = {
        {0, "PdfAction", true}, {0, "PdfGoTo", true},           {0, "PdfUriDictionary", false}, {0, "PdfAnnot", false},
        {1, "PdfAction", true}, {1, "PdfUriDictionary", true},  {1, "PdfGoTo", false},          {1, "PdfAnnot", false},
        {2, "PdfGoTo", false},  {2, "PdfUriDictionary", false}, {2, "PdfDictionary", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(static_cast<bool>(Fixture(c.object, "Action").As(c.cls)), c.cast) << c.object << " as " << c.cls;
    }
    EXPECT_TRUE(Reports().empty());
}

TEST_F(ActionsTest, EmptyActionsAndClosedDocuments)
{
    Load({"<< /S /URI /URI (u) /D [0 /Fit] >>"});
    // A newly made action has no entries: S is empty text, D is no item, and Emit still writes a
    // complete element with an empty value.
    Item empty = NewItem(Lib(), "PdfAction", Doc());
    EXPECT_EQ(S(empty), "");
    EXPECT_FALSE(empty.As("PdfAction").Get(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfAction_GetD)));
    EXPECT_EQ(Emitted(empty), "start:Action value:S= end:");
    EXPECT_EQ(Uri(NewItem(Lib(), "PdfUriDictionary", Doc())), "");
    ASSERT_TRUE(Reports().empty());

    // The wrappers are made while the document is open, so the calls after Close reach the exports
    // with objects that were good before.
    Item action = Fixture(0, "Action");
    Item asAction = action.As("PdfAction");
    Item asUri = action.As("PdfUriDictionary");
    Document().Close();
    // Call gives the raw pointer, which shows that a closed document returns null here, where the
    // empty action above gave an empty string.
    EXPECT_EQ(asAction.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfAction_GetS)), nullptr);
    EXPECT_EQ(TakeReport("DontUseNativeDocumentAfterClose"), "invalid");
    EXPECT_EQ(asAction.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfAction_GetD)), nullptr);
    EXPECT_EQ(TakeReport("DontUseNativeDocumentAfterClose"), "invalid");
    EXPECT_EQ(asUri.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfUriDictionary_GetUri)), nullptr);
    EXPECT_EQ(TakeReport("DontUseNativeDocumentAfterClose"), "invalid");
    // A failed Emit writes nothing, not half an element.
    EXPECT_EQ(Emitted(action), "");
    EXPECT_EQ(TakeReport("DontUseNativeDocumentAfterClose"), "invalid");
}

} // namespace
