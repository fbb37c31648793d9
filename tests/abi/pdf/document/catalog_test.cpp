// The catalog of a document and its optional content properties, read and
// written through the exports.
#include "pdf/document/exports/catalog_exports.h"
#include "pdf/document/exports/pdf_document_exports.h"
#include "pdf/objects/exports/pdf_outlines_exports.h"
#include "tests/abi/abi_support.h"
#include "tests/abi/corpus_walk.h"
#include "tests/abi/document_api.h"
#include "tests/abi/pdf_fixture.h"
#include "tests/abi/pdf_objects_api.h"
#include "tests/common/command_line.h"

#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <array>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <vector>

using namespace fe;

namespace {

// A box of a class outside the item family, released by its delete_.
class Held {
public:
    Held() = default;
    Held(void* box, void (*del)(void*)) : m_box(box), m_del(del) {}
    // The members start out null through their initializers, so the swap in the assignment leaves
    // the source empty. Exactly one of the two objects then releases the box.
    Held(Held&& other) noexcept { *this = std::move(other); }
    // Swapping hands the old box to the source, which releases it when it dies. In OpenFile,
    // assigning a temporary empty Held therefore frees the previous catalog at the end of that
    // statement.
    Held& operator=(Held&& other) noexcept
    {
        std::swap(m_box, other.m_box);
        std::swap(m_del, other.m_del);
        return *this;
    }
    ~Held()
    {
        // An empty Held never calls its function pointer, so the result of an export that may give
        // null can be wrapped straight away and tested as a bool afterwards.
        if (m_box != nullptr) {
            m_del(m_box);
        }
    }
    void* Box() const { return m_box; }
    explicit operator bool() const { return m_box != nullptr; }

private:
    void* m_box = nullptr;
    void (*m_del)(void*) = nullptr;
};

// The position of a name is the number the layout getter and setter use for it, so the order is
// part of the check: SinglePage is 0, OneColumn is 1 and TwoPageRight is 5. ChoiceOf relies on the
// same order, with entry 0 as the default.
const char* const kLayouts[] = {"SinglePage",     "OneColumn",   "TwoColumnLeft",
                                "TwoColumnRight", "TwoPageLeft", "TwoPageRight"};
// Indexed like the layouts: UseNone is 0, FullScreen is 3 and UseAttachments is 5.
const char* const kModes[] = {"UseNone", "UseOutlines", "UseThumbs", "FullScreen", "UseOC", "UseAttachments"};

// The index of a qpdf name (without its slash) in the table, 0 otherwise.
template <std::size_t N>
int32_t ChoiceOf(QPDFObjectHandle value, const char* const (&names)[N])
{
    // A missing entry or one of another kind gives 0, the same as a name outside the table. The
    // result can't tell a default from an explicit first name, and the getters compared with it
    // make no such difference either.
    if (!value.isName()) {
        return 0;
    }
    for (std::size_t i = 0; i < N; ++i) {
        // qpdf keeps the leading slash in a name, so it is put before the table entry. The
        // comparison is exact, and a name in other case falls through to 0.
        if (value.getName() == std::string("/") + names[i]) {
            return static_cast<int32_t>(i);
        }
    }
    return 0;
}

// Holds one open document and its catalog at a time. OpenWith builds a small file and passes it to
// OpenFile, which replaces both, so a test can go through many cases with a fresh, unmodified
// document for each.
class CatalogTest : public ExportTest {
protected:
    // Opens a file whose catalog holds the entries given in PDF syntax;
    // "@k" stands for a reference to the k-th further object.
    void OpenWith(const std::string& entries, const std::vector<std::string>& objects = {})
    {
        // The catalog is object 1 and the page tree object 2, which is why entries may name "2 0
        // R" directly. Further objects follow, so "@0" becomes "3 0 R".
        std::vector<std::string> bodies = {"<< /Type /Catalog /Pages 2 0 R " + entries + " >>",
                                           "<< /Type /Pages /Kids [] /Count 0 >>"};
        bodies.insert(bodies.end(), objects.begin(), objects.end());
        for (std::string& body : bodies) {
            // Each round replaces the marker and its single digit, two characters in all, and
            // searches again from the start. It ends because the replacement holds no further
            // marker. Only indices 0 to 9 can be written, and an at sign inside a PDF string would
            // be replaced too.
            for (std::size_t at = body.find('@'); at != std::string::npos; at = body.find('@')) {
                body.replace(at, 2, std::to_string(FixtureNumber(body[at + 1] - '0')) + " 0 R");
            }
        }
        // The counter gives each call its own file name. The previous document is still open at
        // this point, since OpenFile lets go of it only later, so its file must not be
        // overwritten.
        const std::string path = m_folder / ("catalog" + std::to_string(++m_files) + ".pdf");
        // The stream is a temporary that closes at the end of the statement, so the whole file is
        // on disk before OpenFile reads it.
        std::ofstream(path, std::ios::binary) << nf_test::PdfFileOf(bodies);
        OpenFile(path);
    }
    void OpenFile(const std::string& path)
    {
        // The old catalog is released before its document is replaced two steps further on, so no
        // box of this fixture outlives the document it came from.
        m_catalog = Held();
        m_doc = std::make_unique<FrontDocument>(Lib(), path.c_str());
        m_doc->Open();
        m_catalog = CatalogOf(*m_doc);
        ASSERT_TRUE(m_catalog);
        // The message is streamed only when the assertion fails, so front() is reached only with
        // at least one report in the list. The same pattern is used throughout the tests.
        ASSERT_TRUE(Reports().empty()) << Reports().front().message;
    }
    // Takes the document as a parameter so that tests with a document of their own can use it as
    // well. The Held is empty when the export gives null.
    Held CatalogOf(const FrontDocument& doc) const
    {
        return Held(NF_FN(Lib(), NorvaFramework_Pdf_Catalog_Create)(doc.Pdf()),
                    NF_FN(Lib(), delete_NorvaFramework_Pdf_Catalog));
    }
    void* Catalog() const { return m_catalog.Box(); }
    const FrontDocument& Doc() const { return *m_doc; }
    bool Dirty() const { return m_doc->Get(NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_IsModified_get)) != 0; }
    // Gives the engine's own text of the catalog dictionary, in which references stay references,
    // as in "/PageMode 3 0 R". Tests search it to see what was really written, apart from what the
    // getters make of it.
    std::string CatalogText() const
    {
        Item dictionary(Lib(), NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_GetCatalogDictionary)(m_doc->Pdf()),
                        Classes(Lib()).dictionary);
        return dictionary.Up().ToString();
    }
    std::string Text(char16_t* (*member)(void*)) const { return Utf8(Lib().TakeString(member(Catalog()))); }
    // A member that gives an item of the family, as a PdfItem box.
    Item Got(void* (*member)(void*), const PdfClass& cls) const
    {
        Item got(Lib(), member(Catalog()), cls);
        // An empty item, or one whose class has no base, is passed on unchanged. Anything else is
        // converted to its base class, so callers can test the result as a bool first and then ask
        // for its kind or text.
        return got && cls.base != nullptr ? got.Up() : std::move(got);
    }
    Held Properties() const
    {
        return Held(NF_FN(Lib(), NorvaFramework_Pdf_Catalog_GetOptionalContentProperties)(Catalog()),
                    NF_FN(Lib(), delete_NorvaFramework_Pdf_OptionalContentProperties));
    }

    // Declared before the document and the catalog and so destroyed after them: the files are
    // still there while a document on them is open.
    ScratchFolder m_folder;

private:
    int m_files = 0;
    std::unique_ptr<FrontDocument> m_doc;
    // Declared last so that it is destroyed first, before the document it belongs to.
    Held m_catalog;
};

TEST_F(CatalogTest, EntriesReadAsTheirTablesSay)
{
    // Layout and mode are indices into the two name tables: "/PageMode /FullScreen" expects 3. A
    // version may be a name or a number, so both /1.7 and 1.7 read as "1.7", while the string
    // (1.7) reads as the empty text.
    const struct {
        const char* entries;
        std::vector<std::string> objects;
        int32_t layout;
        int32_t mode;
        const char* version;
        // True for the boolean true, also through a reference, and for a string that spells it in
        // whatever case, such as (TrUe). A trailing blank, another word, the name /true, or a
        // MarkInfo that is an array all read as not tagged.
        bool tagged;
    } cases[] = {
        {"", {}, 0, 0, "", false},
        {"/PageLayout /OneColumn /PageMode /FullScreen /Version /1.7", {}, 1, 3, "1.7", false},
        {"/PageLayout /TwoPageRight /PageMode /UseAttachments /Version 1.7", {}, 5, 5, "1.7", false},
        // Names outside the tables, other kinds and other case read as the default.
        {"/PageLayout /Bogus /PageMode (UseOC) /Version (1.7)", {}, 0, 0, "", false},
        {"/PageLayout /onecolumn /PageMode /useoutlines /Version 2", {}, 0, 0, "2", false},
        // References are followed.
        {"/PageLayout @0 /PageMode @1 /MarkInfo @2",
         {"/TwoColumnRight", "/UseOC", "<< /Marked true >>"},
         3,
         4,
         "",
         true},
        {"/MarkInfo << /Marked false >>", {}, 0, 0, "", false},
        {"/MarkInfo << /Marked (TrUe) >>", {}, 0, 0, "", true},
        {"/MarkInfo << /Marked (true ) >>", {}, 0, 0, "", false},
        {"/MarkInfo << /Marked (yes) >>", {}, 0, 0, "", false},
        {"/MarkInfo << /Marked /true >>", {}, 0, 0, "", false},
        {"/MarkInfo [ true ]", {}, 0, 0, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entries);
        OpenWith(c.entries, c.objects);
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Catalog_PageLayout_get)(Catalog()), c.layout);
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Catalog_PageMode_get)(Catalog()), c.mode);
        // An absent version is the empty text, never a null buffer.
        char16_t* version = NF_FN(Lib(), NorvaFramework_Pdf_Catalog_GetVersion)(Catalog());
        ASSERT_NE(version, nullptr);
        EXPECT_EQ(Utf8(Lib().TakeString(version)), c.version);
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Catalog_IsTagged_get)(Catalog()), c.tagged ? 1u : 0u);
        EXPECT_EQ(Text(NF_FN(Lib(), NorvaFramework_Pdf_Catalog_GetType)), "Catalog");
        // Reading must leave the document unmodified, also where an entry was unusable and the
        // default was given instead.
        EXPECT_FALSE(Dirty());
        EXPECT_TRUE(Reports().empty()) << Reports().front().message;
    }
}

TEST_F(CatalogTest, ChoiceSettersWriteANameOnlyWhenTheValueChanges)
{
    // Both setters have the same signature, so each row can carry the one it tests, and the
    // matching getter is found later by comparing the pointer.
    auto* setLayout = NF_FN(Lib(), NorvaFramework_Pdf_Catalog_PageLayout_set);
    auto* setMode = NF_FN(Lib(), NorvaFramework_Pdf_Catalog_PageMode_set);
    const struct {
        const char* entries;
        void (*setter)(void*, int32_t);
        // A value outside the table is written as its first name: 9 over /OneColumn leaves
        // /SinglePage, which reads as 0.
        int32_t value;
        const char* written; // in the catalog afterwards
        int32_t reads;       // the getter afterwards
        // The new value is compared with what the getter reads, not with the stored name. /Bogus
        // already reads as 0, so setting 0 keeps /Bogus and the document stays unmodified, while
        // setting 4 replaces it with /TwoPageLeft.
        bool dirty;
        const char* report; // an invalid-operation report, or null
    } cases[] = {
        {"", setLayout, 0, "/Type /Catalog>>", 0, false, nullptr},
        {"", setLayout, 1, "/PageLayout /OneColumn", 1, true, nullptr},
        {"/PageLayout /OneColumn", setLayout, 9, "/PageLayout /SinglePage", 0, true, nullptr},
        {"/PageLayout /OneColumn", setLayout, 1, "/PageLayout /OneColumn", 1, false, nullptr},
        {"/PageLayout /Bogus", setLayout, 0, "/PageLayout /Bogus", 0, false, nullptr},
        {"/PageLayout /Bogus", setLayout, 4, "/PageLayout /TwoPageLeft", 4, true, nullptr},
        {"", setMode, 5, "/PageMode /UseAttachments", 5, true, nullptr},
        {"/PageMode /FullScreen", setMode, 9, "/PageMode /UseNone", 0, true, nullptr},
        // A referenced name is written where it lives.
        {"/PageMode @0", setMode, 1, "/PageMode 3 0 R", 1, true, nullptr},
        // An entry of another kind is kept and the write refused aloud.
        {"/PageLayout (OneColumn)", setLayout, 4, "/PageLayout (OneColumn)", 0, false, "PdfItemTypeInvalid"},
        {"/PageMode 3", setMode, 2, "/PageMode 3", 0, false, "PdfItemTypeInvalid"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.entries) + " <- " + std::to_string(c.value));
        // Each row gets the name /FullScreen as object 3, though only the row with "@0" refers to
        // it. There the catalog must still say "3 0 R" while the getter gives 1, which shows that
        // the referenced object was changed and not the entry.
        OpenWith(c.entries, {"/FullScreen"});
        c.setter(Catalog(), c.value);
        // The expected report is taken first, so that the check after it fails only on reports the
        // row did not announce.
        if (c.report != nullptr) {
            EXPECT_EQ(TakeReport(c.report), "invalid");
        }
        EXPECT_TRUE(Reports().empty()) << Reports().front().message;
        EXPECT_NE(CatalogText().find(c.written), std::string::npos) << CatalogText();
        auto* getter = c.setter == setLayout ? NF_FN(Lib(), NorvaFramework_Pdf_Catalog_PageLayout_get)
                                             : NF_FN(Lib(), NorvaFramework_Pdf_Catalog_PageMode_get);
        EXPECT_EQ(getter(Catalog()), c.reads);
        EXPECT_EQ(Dirty(), c.dirty);
    }
}

TEST_F(CatalogTest, OpenActionComesBackInTheClassItsContentCallsFor)
{
    const auto& classes = Classes(Lib());
    const struct {
        const char* entries;
        std::vector<std::string> objects;
        // An array gives 4, a URI action 122 and a GoTo action 121. The Named action gives 120,
        // which the corpus test below also expects for every other action dictionary. A null entry
        // counts as none.
        uint32_t kind; // 0: none
    } cases[] = {
        {"", {}, 0},
        {"/OpenAction << /S /URI /URI (https://example.org/) >>", {}, 122},
        {"/OpenAction @0", {"<< /S /GoTo /D [ 2 0 R /Fit ] >>"}, 121},
        {"/OpenAction << /S /Named /N /NextPage >>", {}, 120},
        {"/OpenAction [ 2 0 R /Fit ]", {}, 4},
        {"/OpenAction null", {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entries);
        OpenWith(c.entries, c.objects);
        Item action = Got(NF_FN(Lib(), NorvaFramework_Pdf_Catalog_GetOpenAction), classes.item);
        // Kind is asked only of an item that exists; 0 stands for no action at all.
        EXPECT_EQ(action ? action.Kind() : 0u, c.kind);
        EXPECT_TRUE(Reports().empty()) << Reports().front().message;
    }
}

TEST_F(CatalogTest, SetOpenActionIsWhatGetOpenActionGivesNext)
{
    const auto& classes = Classes(Lib());
    auto* get = NF_FN(Lib(), NorvaFramework_Pdf_Catalog_GetOpenAction);
    auto* set = NF_FN(Lib(), NorvaFramework_Pdf_Catalog_SetOpenAction);
    OpenWith("/OpenAction << /S /URI /URI (https://example.org/) >>");
    // Makes sure an action is in place first, so that what is read after the setter is a
    // replacement and not a first write.
    ASSERT_EQ(Got(get, classes.item).Kind(), 122u);

    // A new empty array made for this document, converted to the base class before its box is
    // passed on. Being empty, it reads back as "[]", which can't be confused with the URI action
    // it replaces.
    Item destination = Item(Lib(), classes.array.make(Doc().Base()), classes.array).Up();
    set(Catalog(), destination.Box());
    Item after = Got(get, classes.item);
    ASSERT_TRUE(after);
    EXPECT_EQ(after.Kind(), 4u);
    EXPECT_EQ(after.ToString(), "[]");
    EXPECT_TRUE(Dirty());

    // Clearing gives the key a null value, which the engine keeps as no
    // entry at all.
    set(Catalog(), nullptr);
    EXPECT_FALSE(Got(get, classes.item));
    // The getter giving nothing would not be enough, as it could also mean an unusable entry. The
    // dictionary text shows that the key itself is gone.
    EXPECT_EQ(CatalogText().find("OpenAction"), std::string::npos) << CatalogText();

    // A name is neither an action dictionary nor a destination array. The setter must refuse it
    // with a report and leave the catalog without the entry.
    Item name = Item(Lib(), classes.name.make(Doc().Base()), classes.name).Up();
    set(Catalog(), name.Box());
    EXPECT_EQ(TakeReport("Catalog::SetOpenAction()"), "invalid");
    EXPECT_EQ(CatalogText().find("OpenAction"), std::string::npos) << CatalogText();

    // Without the key, clearing writes nothing.
    OpenWith("");
    set(Catalog(), nullptr);
    // OpenWith has replaced the document, so the changes made above no longer count and a set flag
    // could only come from this clearing call.
    EXPECT_FALSE(Dirty());
    EXPECT_EQ(CatalogText().find("OpenAction"), std::string::npos) << CatalogText();
    EXPECT_TRUE(Reports().empty()) << Reports().front().message;
}

TEST_F(CatalogTest, RemovingViewerPreferencesClearsTheEntry)
{
    auto* remove = NF_FN(Lib(), NorvaFramework_Pdf_Catalog_RemoveViewerPreferences);
    // The preferences are a separate object here, so the removal is tested on an entry that is a
    // reference.
    OpenWith("/ViewerPreferences @0", {"<< /FitWindow true >>"});
    remove(Catalog());
    EXPECT_TRUE(Dirty());
    EXPECT_EQ(CatalogText().find("ViewerPreferences"), std::string::npos) << CatalogText();
    OpenWith("");
    remove(Catalog());
    // Removing an entry that is not there must not mark the newly opened document as modified.
    EXPECT_FALSE(Dirty());
    EXPECT_TRUE(Reports().empty()) << Reports().front().message;

    // A null handle is reported, not followed.
    remove(nullptr);
    EXPECT_EQ(Reports().size(), 1u);
    // Cleared so that the getter's own report is counted from zero; without it the next count
    // would be 2.
    ClearReports();
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Catalog_PageLayout_get)(nullptr), 0);
    EXPECT_EQ(Reports().size(), 1u);
}

TEST_F(CatalogTest, SubDictionariesAndOutlines)
{
    const auto& classes = Classes(Lib());
    const struct {
        const char* entries;
        std::vector<std::string> objects;
        // The three flags say whether the getter gives an item. Dests and Names must be
        // dictionaries, so an array or a string gives none.
        bool dests;
        bool names;
        // An outlines dictionary must also have entries: "/Outlines << >>" gives none, while one
        // with a /First item does.
        bool outlines;
    } cases[] = {
        {"", {}, false, false, false},
        {"/Dests @0 /Names << /Dests << /Names [] >> >>", {"<< /A [ 2 0 R /Fit ] >>"}, true, true, false},
        {"/Dests [ ] /Names (x) /Outlines << >>", {}, false, false, false},
        {"/Outlines @0",
         {"<< /Type /Outlines /First @1 /Last @1 /Count 1 >>", "<< /Title (a) /Parent @0 >>"},
         false,
         false,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entries);
        OpenWith(c.entries, c.objects);
        EXPECT_EQ(static_cast<bool>(Got(NF_FN(Lib(), NorvaFramework_Pdf_Catalog_GetDests), classes.dictionary)),
                  c.dests);
        EXPECT_EQ(static_cast<bool>(Got(NF_FN(Lib(), NorvaFramework_Pdf_Catalog_GetNames), classes.dictionary)),
                  c.names);
        Item outlines = Got(NF_FN(Lib(), NorvaFramework_Pdf_Catalog_GetOutlines), classes.outlines);
        EXPECT_EQ(static_cast<bool>(outlines), c.outlines);
        EXPECT_TRUE(Reports().empty()) << Reports().front().message;
    }
}

TEST_F(CatalogTest, OptionalContentPropertiesHandOutTheirEntriesAsTheyAre)
{
    const auto& classes = Classes(Lib());
    const struct {
        const char* entries;
        std::vector<std::string> objects;
        // Depends only on the catalog having a value under the key. The last row is made although
        // neither of its entries has the right kind, and its getters then give nothing.
        bool made;
        int32_t groups; // -1: no array
        bool defaults;
        bool configurations;
    } cases[] = {
        {"", {}, false, -1, false, false},
        {"/OCProperties @0",
         {"<< /OCGs [ @1 ] /D @2 /Configs [ ] >>", "<< /Type /OCG /Name (a) >>", "<< /OFF [ @1 ] >>"},
         true,
         1,
         true,
         true},
        // The engine keeps a null value as no entry.
        {"/OCProperties null", {}, false, -1, false, false},
        {"/OCProperties << /OCGs << /Type /OCG >> /D [ ] >>", {}, true, -1, false, false},
    };
    auto* groups = NF_FN(Lib(), NorvaFramework_Pdf_OptionalContentProperties_GetOptionalContentGroups);
    auto* defaults = NF_FN(Lib(), NorvaFramework_Pdf_OptionalContentProperties_GetDefault);
    auto* configurations = NF_FN(Lib(), NorvaFramework_Pdf_OptionalContentProperties_GetAlternateConfigurations);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entries);
        OpenWith(c.entries, c.objects);
        Held properties = Properties();
        // The properties can be had in two ways, from the catalog's getter and from their own
        // create export. Both must agree on whether there are any, and the two boxes must then
        // compare as equal.
        Held created(NF_FN(Lib(), NorvaFramework_Pdf_OptionalContentProperties_Create)(Catalog()),
                     NF_FN(Lib(), delete_NorvaFramework_Pdf_OptionalContentProperties));
        ASSERT_EQ(static_cast<bool>(properties), c.made);
        ASSERT_EQ(static_cast<bool>(created), c.made);
        // Without properties both boxes are null, so there is nothing to pass to the calls below.
        if (!c.made) {
            continue;
        }
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_OptionalContentProperties_IsEqual)(properties.Box(), created.Box()),
                  1u);
        Item array(Lib(), groups(properties.Box()), classes.array);
        // The -1 keeps a missing array apart from an empty one, whose count would be 0. In the
        // last row /OCGs is a dictionary and so gives -1.
        EXPECT_EQ(array ? array.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfArray_Count_get)) : -1, c.groups);
        EXPECT_EQ(static_cast<bool>(Item(Lib(), defaults(properties.Box()), classes.dictionary)), c.defaults);
        EXPECT_EQ(static_cast<bool>(Item(Lib(), configurations(properties.Box()), classes.array)), c.configurations);

        // The event list is shared by all emitting calls and keeps growing, so it is emptied first
        // to make the count and positions below belong to this call.
        XmlEvents().clear();
        // Only the address matters, as a writer handle that is not null. What was written is read
        // from the recorded events, not from this variable.
        int writer = 0;
        NF_FN(Lib(), NorvaFramework_Pdf_OptionalContentProperties_Emit)(properties.Box(), &writer);
        // Fatal on a wrong count, because the next lines index both events.
        ASSERT_EQ(XmlEvents().size(), 2u);
        EXPECT_EQ(XmlEvents()[0].kind, "start");
        EXPECT_EQ(Utf8(XmlEvents()[0].name), "OptionalContentProperties");
        EXPECT_EQ(XmlEvents()[1].kind, "end");
        EXPECT_GT(NF_FN(Lib(), NorvaFramework_Pdf_OptionalContentProperties_GetMemorySize)(properties.Box()), 0u);
        EXPECT_TRUE(Reports().empty()) << Reports().front().message;
    }
}

TEST_F(CatalogTest, CatalogCastsAndItsInterface)
{
    OpenWith("");
    Held plain(NF_FN(Lib(), new_NorvaFramework_Plumbing_ICatalog)(),
               NF_FN(Lib(), delete_NorvaFramework_Plumbing_ICatalog));
    // An interface object that is not a catalog of this kind gives null from the cast, and so does
    // a null handle. Neither counts as an error, so no report may appear.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Catalog_DynamicCast)(plain.Box()), nullptr);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Catalog_DynamicCast)(nullptr), nullptr);
    EXPECT_TRUE(Reports().empty());

    // The upcast gives a box of its own, released by the interface's delete export and not by the
    // catalog's. The cast back below likewise yields a third box with the catalog's delete.
    Held upcast(NF_FN(Lib(), NorvaFramework_Pdf_Catalog_SWIGSmartPtrUpcast)(Catalog()),
                NF_FN(Lib(), delete_NorvaFramework_Plumbing_ICatalog));
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Plumbing_ICatalog_GetObjectType)(upcast.Box()), 1u);
    EXPECT_GT(NF_FN(Lib(), NorvaFramework_Plumbing_ICatalog_GetMemorySize)(upcast.Box()), 16u);
    Held again(NF_FN(Lib(), NorvaFramework_Pdf_Catalog_DynamicCast)(upcast.Box()),
               NF_FN(Lib(), delete_NorvaFramework_Pdf_Catalog));
    ASSERT_TRUE(again);
    // The document's catalog, from either export, is one object.
    Held fromDocument(NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_GetCatalog)(Doc().Pdf()),
                      NF_FN(Lib(), delete_NorvaFramework_Plumbing_ICatalog));
    // Equality is asked of the objects behind the boxes: these two boxes come from different
    // exports and must still compare as equal.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Plumbing_ICatalog_IsEqual)(upcast.Box(), fromDocument.Box()), 1u);
    Held pages(NF_FN(Lib(), NorvaFramework_Plumbing_ICatalog_GetPages)(fromDocument.Box()),
               NF_FN(Lib(), delete_NorvaFramework_Plumbing_IPagesCollection));
    ASSERT_TRUE(pages);
    // The file made by OpenWith has an empty page tree, so the collection exists but counts no
    // pages.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Plumbing_IPagesCollection_PageCount_get)(pages.Box()), 0);
    EXPECT_TRUE(Reports().empty()) << Reports().front().message;

    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Catalog_Create)(nullptr), nullptr);
    EXPECT_EQ(Single().message, "ArgumentNull");
}

TEST_F(CatalogTest, CurrentPageStaysInsideThePageTree)
{
    OpenFile(Corpus("sample-files/004-pdflatex-4-pages/pdflatex-4-pages.pdf"));
    auto* get = NF_FN(Lib(), NorvaFramework_Pdf_Catalog_GetCurrentPage);
    auto* set = NF_FN(Lib(), NorvaFramework_Pdf_Catalog_SetCurrentPage);
    // Pages count from 1 to 4 in this document. The values just outside both ends and a negative
    // one must each be refused with a report.
    for (int32_t page : {0, 5, -1}) {
        set(Catalog(), page);
        EXPECT_EQ(TakeReport("BadDataOpeningFile"), "invalid") << page;
    }
    // Each value differs from the one before, so a setter that did nothing would be noticed. Both
    // ends of the range, 4 and 1, are included.
    for (int32_t page : {3, 4, 1}) {
        set(Catalog(), page);
        EXPECT_EQ(get(Catalog()), page);
    }
    // The current page is a state of the open catalog and not an entry of the file, so moving it
    // must not mark the document as modified.
    EXPECT_FALSE(Dirty());
    EXPECT_TRUE(Reports().empty()) << Reports().front().message;
}

TEST_F(CatalogTest, ACatalogLivesUntilItsDocumentCloses)
{
    const std::string path = Corpus("sample-files/004-pdflatex-4-pages/pdflatex-4-pages.pdf");
    FrontDocument doc(Lib(), path.c_str());
    // The document has been created but not opened yet, and this gives the same report as one that
    // has been closed.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_GetCatalog)(doc.Pdf()), nullptr);
    EXPECT_EQ(TakeReport("DontUseNativeDocumentAfterClose"), "invalid");
    doc.Open();
    auto* documentSize = NF_FN(Lib(), NorvaFramework_Plumbing_Document_GetMemorySize);
    // Must be measured before the first catalog is asked for, since the comparison below depends
    // on the document not holding one yet.
    const uint32_t withoutCatalog = documentSize(doc.Base());
    Held first = CatalogOf(doc);
    // The document counts its catalog while it holds one.
    const uint32_t withCatalog = documentSize(doc.Base());
    EXPECT_GT(withCatalog, withoutCatalog);
    Held same = CatalogOf(doc);
    auto* version = NF_FN(Lib(), NorvaFramework_Pdf_Catalog_GetVersion);
    auto* isEqual = NF_FN(Lib(), NorvaFramework_Plumbing_ICatalog_IsEqual);
    auto* upcast = NF_FN(Lib(), NorvaFramework_Pdf_Catalog_SWIGSmartPtrUpcast);
    auto* deleteBase = NF_FN(Lib(), delete_NorvaFramework_Plumbing_ICatalog);
    // The comparison is an export of the interface, so both catalogs need an upcast box first.
    // These boxes are kept because the first is compared again after the document has been
    // reopened.
    Held firstBase(upcast(first.Box()), deleteBase);
    Held sameBase(upcast(same.Box()), deleteBase);
    EXPECT_EQ(isEqual(firstBase.Box(), sameBase.Box()), 1u);
    doc.Close();
    // Starts the checks below with an empty list, so that each access answers only for its own
    // report.
    ClearReports();
    // Every engine access of a catalog kept past its document reports the
    // closed document and gives the zero value.
    void* kept = first.Box();
    const struct {
        const char* name;
        // The setters return nothing, so their rows use the comma operator to give true. For them
        // only the report is checked.
        std::function<bool()> call; // true for the zero result
    } accesses[] = {
        {"GetVersion", [&] { return version(kept) == nullptr; }},
        {"GetCurrentPage", [&] { return NF_FN(Lib(), NorvaFramework_Pdf_Catalog_GetCurrentPage)(kept) == 0; }},
        {"PageLayout_get", [&] { return NF_FN(Lib(), NorvaFramework_Pdf_Catalog_PageLayout_get)(kept) == 0; }},
        {"IsTagged_get", [&] { return NF_FN(Lib(), NorvaFramework_Pdf_Catalog_IsTagged_get)(kept) == 0; }},
        {"GetDests", [&] { return NF_FN(Lib(), NorvaFramework_Pdf_Catalog_GetDests)(kept) == nullptr; }},
        {"GetOutlines", [&] { return NF_FN(Lib(), NorvaFramework_Pdf_Catalog_GetOutlines)(kept) == nullptr; }},
        {"SetCurrentPage", [&] { return NF_FN(Lib(), NorvaFramework_Pdf_Catalog_SetCurrentPage)(kept, 1), true; }},
        {"PageMode_set", [&] { return NF_FN(Lib(), NorvaFramework_Pdf_Catalog_PageMode_set)(kept, 2), true; }},
        {"SetOpenAction", [&] { return NF_FN(Lib(), NorvaFramework_Pdf_Catalog_SetOpenAction)(kept, nullptr), true; }},
        {"RemoveViewerPreferences",
         [&] { return NF_FN(Lib(), NorvaFramework_Pdf_Catalog_RemoveViewerPreferences)(kept), true; }},
    };
    for (const auto& access : accesses) {
        EXPECT_TRUE(access.call()) << access.name;
        // Taken after every access, so that a call which stays silent can't pass on the report of
        // the one before it.
        EXPECT_EQ(TakeReport("DontUseNativeDocumentAfterClose"), "invalid") << access.name;
    }
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Catalog_Create)(doc.Pdf()), nullptr);
    EXPECT_EQ(TakeReport("DontUseNativeDocumentAfterClose"), "invalid");
    doc.Open();
    Held second = CatalogOf(doc);
    ASSERT_TRUE(second);
    Held secondBase(upcast(second.Box()), deleteBase);
    // Opening the same document again makes a new catalog. The old one does not come back to life
    // and must compare as unequal to it.
    EXPECT_EQ(isEqual(firstBase.Box(), secondBase.Box()), 0u);
    EXPECT_EQ(Utf8(Lib().TakeString(version(second.Box()))), "");
    EXPECT_TRUE(Reports().empty()) << Reports().front().message;
}

TEST_F(CatalogTest, DocumentAndCatalogWriteThemselvesInOrder)
{
    // The entries are deliberately in another order than the expected output, where layout, mode
    // and version have fixed places. The missing layout is written as its default, SinglePage, and
    // the open action does not appear at all.
    OpenWith("/OpenAction [ 2 0 R /Fit ] /Version /1.7 /PageMode /UseOC /OCProperties << /OCGs [ ] >>");
    XmlEvents().clear();
    int writer = 0;
    NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_Emit)(Doc().Pdf(), &writer);
    ASSERT_TRUE(Reports().empty()) << Reports().front().message;
    std::string events;
    for (const XmlEvent& e : XmlEvents()) {
        // Only value events carry a value, so the others are joined as kind and name. End events
        // have an empty name, which is why the expected text contains "end ; ".
        events += e.kind + " " + Utf8(e.name) + (e.kind == "value" ? "=" + Utf8(e.value) : "") + "; ";
    }
    EXPECT_EQ(events, "start PdfDocument; value EncryptionAlgorithm=Undefined; start Catalog; "
                      "value PageLayout=SinglePage; value PageMode=UseOC; value Version=1.7; "
                      "start OptionalContentProperties; end ; start Pages; start Item; end ; end ; end ; "
                      "start Info; value Author=; value Creator=; value Keywords=; value Producer=; value Subject=; "
                      "value Title=; end ; end ; ");
    // An encrypted document names its algorithm.
    const struct {
        const char* file;
        const char* algorithm;
    } encrypted[] = {{"qpdf/encrypted/V4-aes.pdf", "Acrobat7"}, {"qpdf/encrypted/enc-R2,V1,O=master.pdf", "Acrobat3"}};
    for (const auto& e : encrypted) {
        FrontDocument doc(Lib(), Corpus(e.file).c_str());
        doc.Open();
        XmlEvents().clear();
        NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_Emit)(doc.Pdf(), &writer);
        // The algorithm is expected as the second event, right after the start of the document, so
        // there must be enough events before index 1 is read.
        ASSERT_GT(XmlEvents().size(), 2u) << e.file;
        EXPECT_EQ(Utf8(XmlEvents()[1].name), "EncryptionAlgorithm") << e.file;
        EXPECT_EQ(Utf8(XmlEvents()[1].value), e.algorithm) << e.file;
    }
    // Drops the events of the last encrypted document, so that the first event is the one the
    // catalog writes when it is emitted on its own.
    XmlEvents().clear();
    NF_FN(Lib(), NorvaFramework_Pdf_Catalog_Emit)(Catalog(), &writer);
    EXPECT_EQ(XmlEvents().front().kind, "start");
    EXPECT_EQ(Utf8(XmlEvents().front().name), "Catalog");
}

// Runs a command through the shell with its error output; -1 when it did not run.
int Shell(const std::string& command, std::string& output)
{
    const nf_test::ToolOutput run = nf_test::RunTool(command);
    // Appended and not assigned, so a caller could collect the output of several commands in one
    // string.
    output += run.text;
    return run.code;
}

TEST_F(CatalogTest, WrittenEntriesSurviveASave)
{
    std::string ignored;
    // Asks the shell whether the tool can be found; a nonzero code skips the test, since the saved
    // file could not be checked.
    if (Shell("command -v qpdf", ignored) != 0) {
        GTEST_SKIP() << "qpdf is not installed";
    }
    const auto& classes = Classes(Lib());
    // The test works on a copy in its scratch folder, so the corpus file is not touched.
    const std::string source = m_folder.Copy("sample-files/006-pdflatex-outline/pdflatex-outline.pdf", "in.pdf");
    const std::string target = m_folder / "out.pdf";
    OpenFile(source);
    // By the name tables, layout 3 is TwoColumnRight and mode 1 is UseOutlines, the names expected
    // in the saved file below.
    NF_FN(Lib(), NorvaFramework_Pdf_Catalog_PageLayout_set)(Catalog(), 3);
    NF_FN(Lib(), NorvaFramework_Pdf_Catalog_PageMode_set)(Catalog(), 1);
    // An empty dictionary is enough here: the test asks only whether the entry is still a
    // dictionary after the save, not which action it is.
    Item action = Item(Lib(), classes.dictionary.make(Doc().Base()), classes.dictionary).Up();
    NF_FN(Lib(), NorvaFramework_Pdf_Catalog_SetOpenAction)(Catalog(), action.Box());
    Doc().SaveAs(target);
    ASSERT_TRUE(Reports().empty()) << Reports().front().message;

    std::string check;
    // The path is quoted for the shell. The tool exits with 0 only when it finds neither errors
    // nor warnings, and its output is shown if it does.
    EXPECT_EQ(Shell("qpdf --check '" + target + "'", check), 0) << check;
    // The saved file is read by an independent library first, so that an error the exports make
    // alike in writing and reading would still show.
    QPDF theirs;
    theirs.processFile(target.c_str());
    QPDFObjectHandle root = theirs.getRoot();
    EXPECT_EQ(root.getKey("/PageLayout").unparse(), "/TwoColumnRight");
    EXPECT_EQ(root.getKey("/PageMode").unparse(), "/UseOutlines");
    EXPECT_TRUE(root.getKey("/OpenAction").isDictionary());
    // The outlines were in the source and not touched by the test, so they must come through the
    // save unchanged in kind.
    EXPECT_TRUE(root.getKey("/Outlines").isDictionary());

    OpenFile(target);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Catalog_PageLayout_get)(Catalog()), 3);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Catalog_PageMode_get)(Catalog()), 1);
    EXPECT_TRUE(Got(NF_FN(Lib(), NorvaFramework_Pdf_Catalog_GetOpenAction), classes.item));
    EXPECT_TRUE(Got(NF_FN(Lib(), NorvaFramework_Pdf_Catalog_GetOutlines), classes.outlines));
    EXPECT_TRUE(Reports().empty()) << Reports().front().message;
}

// The exports' reading of every corpus catalog against qpdf's.
TEST_F(CatalogTest, CorpusCatalogsReadAsQpdfReadsThem)
{
    const auto& classes = Classes(Lib());
    int visited = 0;
    ForEachCorpusPdf(Lib(), [&](QPDF& theirs, const FrontDocument& doc) {
        // Counted before the first assertion, so that files which fail are included. A fatal
        // assertion or a return in this function ends the work on the current file only.
        ++visited;
        QPDFObjectHandle root = theirs.getRoot();
        Held catalog = CatalogOf(doc);
        ASSERT_TRUE(catalog);
        void* c = catalog.Box();
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Catalog_PageLayout_get)(c),
                  ChoiceOf(root.getKey("/PageLayout"), kLayouts));
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Catalog_PageMode_get)(c), ChoiceOf(root.getKey("/PageMode"), kModes));
        QPDFObjectHandle version = root.getKey("/Version");
        // Drops the slash that qpdf keeps: /1.7 gives "1.7". Without a version name the empty text
        // is expected.
        const std::string expectedVersion = version.isName() ? version.getName().substr(1) : "";
        EXPECT_EQ(Utf8(Lib().TakeString(NF_FN(Lib(), NorvaFramework_Pdf_Catalog_GetVersion)(c))), expectedVersion);
        QPDFObjectHandle marked = root.getKey("/MarkInfo");
        // The key is looked up only in a real dictionary; anything else becomes a null object,
        // which the boolean test below turns into not tagged.
        marked = marked.isDictionary() ? marked.getKey("/Marked") : QPDFObjectHandle::newNull();
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Catalog_IsTagged_get)(c),
                  marked.isBool() && marked.getBoolValue() ? 1u : 0u);

        QPDFObjectHandle open = root.getKey("/OpenAction");
        Item action(Lib(), NF_FN(Lib(), NorvaFramework_Pdf_Catalog_GetOpenAction)(c), classes.item);
        uint32_t actionKind = open.isArray() ? 4u : 0u;
        if (open.isDictionary()) {
            const std::string type = open.getKey("/S").isName() ? open.getKey("/S").getName() : "";
            // Only these two action types have a kind of their own here. Every other dictionary,
            // even one without a type, is expected as 120; an array stays 4, and other values stay
            // 0.
            actionKind = type == "/URI" ? 122u : type == "/GoTo" ? 121u : 120u;
        }
        EXPECT_EQ(action ? action.Kind() : 0u, actionKind);
        const auto present = [&](void* (*member)(void*), const PdfClass& cls) {
            return static_cast<bool>(Item(Lib(), member(c), cls));
        };
        EXPECT_EQ(present(NF_FN(Lib(), NorvaFramework_Pdf_Catalog_GetDests), classes.dictionary),
                  root.getKey("/Dests").isDictionary());
        EXPECT_EQ(present(NF_FN(Lib(), NorvaFramework_Pdf_Catalog_GetNames), classes.dictionary),
                  root.getKey("/Names").isDictionary());
        QPDFObjectHandle outlines = root.getKey("/Outlines");
        Item ours(Lib(), NF_FN(Lib(), NorvaFramework_Pdf_Catalog_GetOutlines)(c), classes.outlines);
        // An outlines dictionary without entries counts as none, as in the test of the sub
        // dictionaries. The assertion is fatal because the steps below use the item.
        ASSERT_EQ(static_cast<bool>(ours), outlines.isDictionary() && !outlines.getKeys().empty());
        if (ours && outlines.getKey("/First").isDictionary()) {
            Item first(Lib(), NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfOutlines_GetFirst)(ours.Box()),
                       classes.outlineItem);
            ASSERT_TRUE(first);
            // Compares titles as UTF-8 on both sides, so that the encoding chosen in the file
            // makes no difference.
            EXPECT_EQ(
                Utf8(Lib().TakeString(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfOutlineItem_GetTitle)(first.Box()))),
                outlines.getKey("/First").getKey("/Title").getUTF8Value());
        }

        XmlEvents().clear();
        int writer = 0;
        NF_FN(Lib(), NorvaFramework_Pdf_Catalog_Emit)(c, &writer);
        ASSERT_FALSE(XmlEvents().empty());
        EXPECT_EQ(Utf8(XmlEvents().front().name), "Catalog");
        EXPECT_EQ(XmlEvents().back().kind, "end");

        Held pages(NF_FN(Lib(), NorvaFramework_Pdf_Catalog_GetPages)(c),
                   NF_FN(Lib(), delete_NorvaFramework_Plumbing_IPagesCollection));
        QPDFObjectHandle tree = root.getKey("/Pages");
        ASSERT_EQ(static_cast<bool>(pages), tree.isDictionary());
        if (pages) {
            EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Plumbing_IPagesCollection_PageCount_get)(pages.Box()),
                      tree.getKey("/Count").getIntValueAsInt());
        }

        // Optional content: the groups and the names of the default
        // configuration's states.
        QPDFObjectHandle ocp = root.getKey("/OCProperties");
        Held properties(NF_FN(Lib(), NorvaFramework_Pdf_Catalog_GetOptionalContentProperties)(c),
                        NF_FN(Lib(), delete_NorvaFramework_Pdf_OptionalContentProperties));
        // Existence depends on the key alone, and qpdf's hasKey treats a null value as absent,
        // just as the engine does. A value that is no dictionary still gives properties, which is
        // why the next step tests the kind as well.
        ASSERT_EQ(static_cast<bool>(properties), root.hasKey("/OCProperties"));
        if (!properties || !ocp.isDictionary()) {
            return;
        }
        Item groups(
            Lib(),
            NF_FN(Lib(), NorvaFramework_Pdf_OptionalContentProperties_GetOptionalContentGroups)(properties.Box()),
            classes.array);
        EXPECT_EQ(groups ? groups.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfArray_Count_get)) : -1,
                  ocp.getKey("/OCGs").isArray() ? ocp.getKey("/OCGs").getArrayNItems() : -1);
        Item defaults(Lib(), NF_FN(Lib(), NorvaFramework_Pdf_OptionalContentProperties_GetDefault)(properties.Box()),
                      classes.dictionary);
        QPDFObjectHandle d = ocp.getKey("/D");
        ASSERT_EQ(static_cast<bool>(defaults), d.isDictionary());
        if (!defaults) {
            return;
        }
        // Both state lists are arrays of the default configuration and are compared by their
        // length, with -1 when there is none.
        for (const char* state : {"ON", "OFF"}) {
            Item value(Lib(), NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDictionary_GetDictionaryValue)(
                                  defaults.Box(), U16(std::string(state)).c_str()));
            // The value may be a reference, so it is followed before it is taken as an array. A
            // missing key gives an empty item and so the count -1.
            Item list = value ? value.Get(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfItem_GetIndirectionItem__SWIG_0))
                                    .As(classes.array)
                              : Item();
            QPDFObjectHandle theirs = d.getKey(std::string("/") + state);
            EXPECT_EQ(list ? list.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfArray_Count_get)) : -1,
                      theirs.isArray() ? theirs.getArrayNItems() : -1)
                << state;
        }
    });
    // Keeps the test from passing when the walk found no files and so compared nothing.
    EXPECT_GT(visited, 0);
}

} // namespace
