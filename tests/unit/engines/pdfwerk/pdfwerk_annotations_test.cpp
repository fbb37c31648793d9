// The writer engine's typed annotation and rectangle, and the object
// database's resolving operation they read through, called directly on a
// small file: what resolves, what is refused, and what is left untouched.
#include "engines/pdfvault/pdfvault.h"
#include "engines/pdfwerk/pdfwerk_annotations.h"

#include "tests/abi/pdf_fixture.h"
#include "tests/unit/scratch_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A fixture file open in the engine, closed at the end.
class EngineFixture {
public:
    // The checks are EXPECT because the ASSERT forms return from the function, which a constructor
    // does not allow. A failed step is therefore reported and the next ones still run.
    explicit EngineFixture(const std::vector<std::string>& objects)
    {
        const std::string path = (m_scratch.path / "fixture.pdf").string();
        fe::WriteFixture(path, objects);
        EXPECT_EQ(PdfDocumentCreate(&document, 5, PdfVaultHandshakeAnswer(5)), 0u);
        EXPECT_EQ(PdfDocumentSetPath(document, std::u16string(path.begin(), path.end()).c_str()), 0u);
        EXPECT_EQ(PdfDocumentLoad(document, u""), 0u);
        // Asked for last, once the document is loaded; tests pass this handle wherever a value has
        // to be resolved.
        EXPECT_EQ(PdfDocumentGetObjectDB(document, &database), 0u);
    }
    // The body runs before the members are destroyed, so the document is closed while the scratch
    // folder object still exists.
    ~EngineFixture() { PdfDocumentClose(document); }
    // A copy would hold the same document handle, and each destructor would close it.
    EngineFixture(const EngineFixture&) = delete;
    EngineFixture& operator=(const EngineFixture&) = delete;

    // The reference to the k-th fixture object in the catalog's /Fixtures.
    PdfItemHandle FixtureReference(int k) const
    {
        // The path goes from the root object to its dictionary, to the /Fixtures array, to element
        // k, counted from 0. The element is returned unresolved, for tests that need the reference
        // itself.
        PdfItemHandle root = nullptr, catalog = nullptr, fixtures = nullptr, reference = nullptr;
        EXPECT_EQ(PdfDocumentGetRoot(document, &root), 0u);
        EXPECT_EQ(PdfObjectGetItem(root, &catalog), 0u);
        EXPECT_EQ(PdfDictionaryGetValueByKey(catalog, "Fixtures", &fixtures), 0u);
        EXPECT_EQ(PdfArrayGetValue(fixtures, k, &reference), 0u);
        return reference;
    }
    // Resolves through the same operation that the first test checks directly, so a fault there
    // shows in the other tests too.
    PdfItemHandle Fixture(int k) const
    {
        PdfItemHandle item = nullptr;
        EXPECT_EQ(PdfObjectDBResolveValue(database, FixtureReference(k), &item), 0u);
        return item;
    }

    PdfDocumentHandle document = nullptr;
    PdfObjectDBHandle database = nullptr;

private:
    unit::ScratchFolder m_scratch;
};

// The status is not looked at, and the type starts at 0, the number the tables below use for no
// result. Types met in these tests are 3 dictionary, 4 array, 7 number, 8 string and 9 name.
int32_t TypeOf(PdfItemHandle item)
{
    int32_t type = 0;
    PdfObjectGetType(item, &type);
    return type;
}

TEST(WerkAnnotations, TheDatabaseResolvesOnlyItsOwnValues)
{
    // No object 99 is among the fixtures, so /Missing is a well-formed reference that leads
    // nowhere, while /Direct holds its number in place.
    EngineFixture file({"<< /Missing 99 0 R /Direct 5 >>", "(text)"});
    PdfItemHandle dictionary = file.Fixture(0);
    ASSERT_EQ(TypeOf(dictionary), 3);
    PdfItemHandle missing = nullptr, direct = nullptr, root = nullptr;
    PdfDictionaryGetValueByKey(dictionary, "Missing", &missing);
    PdfDictionaryGetValueByKey(dictionary, "Direct", &direct);
    PdfDocumentGetRoot(file.document, &root);

    PdfItemHandle loose = nullptr;
    // Made as a dictionary, a type that is accepted when it comes from the file, so the refusal
    // rests on the item belonging to no document.
    ASSERT_EQ(PdfItemCreate(3, &loose), 0u);
    // Stays open until the end of the test, so the foreign reference is a live handle that is
    // refused for its owner, not for being stale.
    EngineFixture other({"<< >>"});
    const PdfItemHandle foreign = other.FixtureReference(0);

    struct Case {
        const char* what;
        PdfObjectDBHandle database;
        PdfItemHandle value;
        EngineStatus status;
        int32_t type; // of the result, 0 for none
    };
    // Two results without an item are told apart: no value and a missing object succeed with null,
    // while a null database or a value from elsewhere gives status 3. An indirect object is
    // accepted as well as a reference and yields the item it holds.
    const Case cases[] = {
        {"no value", file.database, nullptr, 0, 0},
        {"a reference", file.database, file.FixtureReference(1), 0, 8},
        {"a direct value", file.database, direct, 0, 7},
        {"a reference to a missing object", file.database, missing, 0, 0},
        {"an indirect object", file.database, root, 0, 3},
        {"no database", nullptr, direct, 3, 0},
        {"a loose item", file.database, loose, 3, 0},
        {"a value of another document", file.database, foreign, 3, 0},
    };
    for (const Case& c : cases) {
        // Starts as a pointer no engine call returned, so a null found afterwards was written by
        // the call.
        PdfItemHandle item = reinterpret_cast<PdfItemHandle>(1);
        EXPECT_EQ(PdfObjectDBResolveValue(c.database, c.value, &item), c.status) << c.what;
        EXPECT_EQ(item == nullptr ? 0 : TypeOf(item), c.type) << c.what;
    }
    // The database and the value are both good here, so the status 3 comes from the null result
    // pointer alone.
    EXPECT_EQ(PdfObjectDBResolveValue(file.database, direct, nullptr), 3u);
}

TEST(WerkAnnotations, EntriesComeOnlyOfTheTypeAsked)
{
    // In a PDF name #6E is the byte 6E, the letter n, so /Li#6Ek reads as Link. @1 stands for a
    // reference to the second fixture object, so /Contents is found only if references are
    // followed.
    EngineFixture file({"<< /Subtype /Li#6Ek /Contents @1 /Rect [0 0 1 1] /N 3 >>", "<FEFF0041>"});
    using Pdfwerk_Annotations::CPdfAnnot;
    EXPECT_EQ(CPdfAnnot::CreateTypedAnnotation(nullptr, file.Fixture(0)), nullptr);
    EXPECT_EQ(CPdfAnnot::CreateTypedAnnotation(file.database, nullptr), nullptr);
    auto annot = CPdfAnnot::CreateTypedAnnotation(file.database, file.Fixture(0));
    ASSERT_NE(annot, nullptr);

    struct Case {
        const char* key;
        int32_t type;
        bool found;
        std::string bytes; // a name's as the engine holds it (escapes it needs none of resolved)
    };
    // The same key is found as type 9 and not as type 8, so a type mismatch counts as absent. Keys
    // are compared with case, as "subtype" shows. The string needs its length of 4 because it
    // holds a zero byte: FE FF 00 41.
    const Case cases[] = {
        {"Subtype", 9, true, "Link"}, {"Subtype", 8, false, ""}, {"Contents", 8, true, std::string("\xFE\xFF\0A", 4)},
        {"Rect", 4, true, ""},        {"N", 4, false, ""},       {"Missing", 9, false, ""},
        {"subtype", 9, false, ""},
    };
    for (const Case& c : cases) {
        // New for each case, so bytes of an earlier hit such as Link cannot stand in for the empty
        // bytes a miss must leave.
        CPdfItem entry;
        EXPECT_EQ(annot->GetEntry(c.key, c.type, entry), c.found) << c.key;
        EXPECT_EQ(entry.bytes, c.bytes) << c.key;
    }
    // Closed, the engine refuses every lookup and nothing is read.
    PdfDocumentClose(file.document);
    CPdfItem entry;
    // This very entry was found before the close, so an answer kept from then must not be given
    // now.
    EXPECT_FALSE(annot->GetEntry("Subtype", 9, entry));
}

// Entries found are kept only while no item is edited: an edited name and
// a removed key are read anew, also by another typed annotation.
TEST(WerkAnnotations, EntriesAreReadAnewAfterAnEdit)
{
    EngineFixture file({"<< /Subtype /Link /Rect [0 0 1 1] >>"});
    using Pdfwerk_Annotations::CPdfAnnot;
    const PdfItemHandle dictionary = file.Fixture(0);
    auto annot = CPdfAnnot::CreateTypedAnnotation(file.database, dictionary);
    ASSERT_NE(annot, nullptr);
    CPdfItem subtype;
    CPdfItem rect;
    // Both entries are read before the edits, so that there is something found earlier which could
    // wrongly be given again.
    ASSERT_TRUE(annot->GetEntry("Subtype", 9, subtype));
    ASSERT_TRUE(annot->GetEntry("Rect", 4, rect));
    // The edit goes through the handle that the lookup returned, so it must name the dictionary's
    // own item for the new value to be seen below.
    ASSERT_EQ(PdfNameSetValue(subtype.handle, "Text"), 0u);
    ASSERT_EQ(PdfDictionaryRemoveKey(dictionary, "Rect"), 0u);
    auto again = CPdfAnnot::CreateTypedAnnotation(file.database, dictionary);
    // One annotation was made before the edits and the other after them; both must see the new
    // name and miss the removed key.
    for (const CPdfAnnot* typed : {annot.get(), again.get()}) {
        CPdfItem entry;
        EXPECT_TRUE(typed->GetEntry("Subtype", 9, entry));
        EXPECT_EQ(entry.bytes, "Text");
        EXPECT_FALSE(typed->GetEntry("Rect", 4, entry));
    }
}

TEST(WerkAnnotations, RectanglesAreNormalisedOrLeftAlone)
{
    EngineFixture file(
        {"<< /A [10 20 110 220] /B [110 220 10 20] /C [1 2 3] /D [1 2 3 /x] /E [@1 0 1 -1] /F [1 2 3 4 5] "
         "/G (text) >>",
         "-2.5"});
    struct Rect {
        // A value that no case expects from a conversion. Where a case gives {} for its rectangle,
        // all four sides must still be -7, so a refused array may not write even part of it: /D
        // has three good numbers before the name.
        double left = -7, top = -7, right = -7, bottom = -7;
    };
    struct Case {
        const char* key;
        int32_t status;
        Rect rect;
    };
    // The corners may come in either order: for /B, [110 220 10 20], left is the smaller of 110
    // and 10, right the larger, top the larger of 220 and 20, bottom the smaller. Status 5 is for
    // an array of the wrong length or with a non-number, status 3 for a value that is no array.
    const Case cases[] = {
        {"A", 0, {10, 220, 110, 20}},
        {"B", 0, {10, 220, 110, 20}},
        {"C", 5, {}},
        {"D", 5, {}},
        {"E", 0, {-2.5, 0, 1, -1}},
        {"F", 5, {}},
        {"G", 3, {}},
    };
    PdfItemHandle dictionary = file.Fixture(0);
    for (const Case& c : cases) {
        PdfItemHandle value = nullptr;
        PdfDictionaryGetValueByKey(dictionary, c.key, &value);
        // Built by hand with the value's real type instead of through GetEntry, so the string
        // under /G reaches the conversion too. The database goes along because the first number of
        // /E is a reference.
        CPdfItem item{file.database, value, TypeOf(value), ""};
        Rect rect;
        EXPECT_EQ(PdfItemToRect(item, rect), c.status) << c.key;
        // Exact comparison is fine, as whole numbers of this size and -2.5 have exact doubles.
        EXPECT_EQ(rect.left, c.rect.left) << c.key;
        EXPECT_EQ(rect.top, c.rect.top) << c.key;
        EXPECT_EQ(rect.right, c.rect.right) << c.key;
        EXPECT_EQ(rect.bottom, c.rect.bottom) << c.key;
    }
}

} // namespace
