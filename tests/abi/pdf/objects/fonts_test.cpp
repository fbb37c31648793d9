// The font wrapper through the real library: its classification of small
// font dictionaries written for each rule, its casts and failures, its
// collection, and its answers on every font of the corpus against what
// pdffonts prints for the same file.
//
// The factory never makes a font, and new_ makes an empty one: the tests,
// like a front end, read a font dictionary as a font by copying its entries
// into a new font of the same document (the entries are the same engine
// items, so the answers are those of the dictionary itself).
#include "tests/abi/abi_support.h"
#include "tests/abi/collection_api.h"
#include "tests/abi/document_api.h"
#include "tests/abi/pdf_fixture.h"
#include "tests/abi/pdf_objects_api.h"

#include "pdf/objects/exports/pdf_fonts_exports.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

using namespace fe;
namespace fs = std::filesystem;

namespace {

// What the exports answer for one font, in words: the type and status
// codes, then the names of the predicates that hold.
std::string Answers(const Library& lib, const Item& font)
{
    std::string text = "type " + std::to_string(font.Call(NF_FN(lib, NorvaFramework_Pdf_Plumbing_PdfFont_PdfFontType_get))) +
                       " status " +
                       std::to_string(font.Call(NF_FN(lib, NorvaFramework_Pdf_Plumbing_PdfFont_PdfFontStatus_get)));
    const std::pair<const char*, uint32_t (*)(void*)> predicates[] = {
        {"builtin", NF_FN(lib, NorvaFramework_Pdf_Plumbing_PdfFont_IsBuiltIn)},
        {"subset", NF_FN(lib, NorvaFramework_Pdf_Plumbing_PdfFont_IsSubset)},
        {"embedded", NF_FN(lib, NorvaFramework_Pdf_Plumbing_PdfFont_IsEmbedded)},
        {"symbolic", NF_FN(lib, NorvaFramework_Pdf_Plumbing_PdfFont_IsSymbolic)},
        {"predefined", NF_FN(lib, NorvaFramework_Pdf_Plumbing_PdfFont_IsPredefinedEncoding)},
        {"unicode", NF_FN(lib, NorvaFramework_Pdf_Plumbing_PdfFont_HasToUnicode)},
    };
    for (const auto& [name, predicate] : predicates) {
        if (font.Call(predicate) != 0) {
            text += std::string(" ") + name;
        }
    }
    return text;
}

class FontsTest : public ExportTest {
protected:
    void Load(const std::vector<std::string>& objects)
    {
        m_path = m_scratch / "fixture.pdf";
        WriteFixture(m_path, objects);
        Open(m_path);
    }
    void Open(const std::string& path)
    {
        m_document = std::make_unique<FrontDocument>(Lib(), path.c_str());
        m_document->Open();
    }
    void* Doc() const { return m_document->Base(); }
    const PdfClasses& Classes() const { return fe::Classes(Lib()); }

    Item Resolve(const Item& item) const
    {
        return Item(Lib(), NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfItem_GetIndirectionItem__SWIG_0)(item.Box()));
    }
    Item Value(const Item& dictionary, const std::string& key) const
    {
        return dictionary.As("PdfDictionary")
            .Get(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDictionary_GetDictionaryValue), U16(key).c_str());
    }
    int32_t Count(const Item& dictionary) const
    {
        return dictionary.As("PdfDictionary").Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDictionary_Count_get));
    }
    Item ValueAt(const Item& dictionary, int32_t index) const
    {
        return dictionary.As("PdfDictionary")
            .Get(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDictionary_GetDictionaryValueByIndex), index);
    }
    // The content of the k-th fixture object.
    Item Content(int k) const
    {
        return ObjectByNumber(Lib(), Doc(), FixtureNumber(k))
            .As("PdfObject")
            .Get(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfObject_GetItem));
    }

    Item NewFont() const { return Item(Lib(), Classes().font.make(Doc()), Classes().font); }
    // A new font holding the dictionary's entries as they are stored. A new
    // dictionary takes a document's items only once it is in the document:
    // the font is stored into the catalog first, and filled through the
    // catalog's view of it, which shares its entries.
    Item FontOf(const Item& dictionary) const
    {
        Item font = NewFont();
        Item catalog(Lib(), NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_GetCatalogDictionary)(m_document->Pdf()),
                     Classes().dictionary);
        Item view(Lib(), font.Call(Classes().font.upcast), Classes().dictionary);
        const std::u16string slot = U16("FontUnderTest");
        catalog.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDictionary_SetDictionaryValue), slot.c_str(),
                     view.Up().Box());
        Item stored = Value(catalog.Up(), "FontUnderTest");
        Item source = dictionary.As("PdfDictionary");
        Item target = stored.As("PdfDictionary");
        for (int32_t i = 0; i < Count(dictionary); ++i) {
            const std::u16string key =
                Lib().TakeString(source.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDictionary_GetDictionaryKey), i));
            Item value = ValueAt(dictionary, i);
            target.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDictionary_SetDictionaryValue), key.c_str(),
                      value.Box());
        }
        return font;
    }

    ScratchFolder m_scratch;
    std::string m_path;
    std::unique_ptr<FrontDocument> m_document;
};

// The objects the font cases refer to, numbered from 0 ("@k").
const std::vector<std::string> kSharedObjects = {
    // 0: a descendant CIDFont, 1: its descriptor with a program, 2: a stream.
    "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Foo /FontDescriptor @1 >>",
    "<< /Type /FontDescriptor /FontName /Foo /Flags 4 /FontFile2 @2 >>",
    "<< /Length 0 >>\nstream\n\nendstream",
    // 3: an explicit null object (a font entry naming it is dropped when
    // stored, as PDF allows: the wrapper's own reading of such an entry is
    // a unit test), 4: an encoding name kept as an object.
    "null",
    "/MacRomanEncoding",
    // 5: a stream whose dictionary names a descriptor (no font for that).
    "<< /Length 0 /FontDescriptor @1 >>\nstream\n\nendstream",
    // 6 and 7: two references to each other.
    "@7",
    "@6",
    // 8: a subtype name kept as an object.
    "/Type1",
};

struct FontCase {
    const char* dictionary;
    const char* answers;
};

// Helvetica with WinAnsiEncoding and nothing else is the built-in font;
// each case changes one thing of it or of another font.
const FontCase kFontCases[] = {
    // The built-in rules: an Encoding, a family word, only the allowed keys.
    {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
     "type 1 status 1 builtin predefined unicode"},
    {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>", "type 1 status 4"},
    {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding /FontBBox [0 0 1 1] >>",
     "type 1 status 4 predefined unicode"},
    {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>",
     "type 1 status 1 builtin predefined unicode"},
    {"<< /Type /Font /Subtype /TrueType /BaseFont /ArialNarrow /Encoding /WinAnsiEncoding >>",
     "type 4 status 1 builtin predefined unicode"},
    {"<< /Type /Font /Subtype /TrueType /BaseFont /Arial#20Black /Encoding /WinAnsiEncoding >>",
     "type 4 status 4 predefined unicode"},
    {"<< /Type /Font /Subtype /TrueType /BaseFont /Arial#20Narrow,Bold /Encoding /WinAnsiEncoding >>",
     "type 4 status 4 predefined unicode"},
    {"<< /Type /Font /Subtype /Type1 /BaseFont /helvetica /Encoding /WinAnsiEncoding >>",
     "type 1 status 4 predefined unicode"},
    {"<< /Type /Font /Subtype /Type1 /BaseFont (Helvetica) /Encoding /WinAnsiEncoding >>",
     "type 1 status 4 predefined unicode"},
    // Every allowed key at once, the encoding a dictionary; the descriptor
    // of a built-in font holds no program and its Flags are not read.
    {"<< /Type /Font /Subtype /Type1 /Name /F1 /BaseFont /Times-Roman /FirstChar 32 /LastChar 33 /Widths [250 333] "
     "/Encoding << /Differences [32 /space] >> /ToUnicode @2 /FontDescriptor << /Flags 4 >> >>",
     "type 1 status 1 builtin unicode"},
    // Subset tags: six characters without lower case, "+", at least one more.
    {"<< /Type /Font /Subtype /TrueType /BaseFont /ABCDEF+Arial /Encoding /WinAnsiEncoding >>",
     "type 4 status 2 subset predefined unicode"},
    {"<< /Type /Font /Subtype /TrueType /BaseFont /AbCDEF+Arial /Encoding /WinAnsiEncoding >>",
     "type 4 status 1 builtin predefined unicode"},
    {"<< /Type /Font /Subtype /Type1 /BaseFont /AB12CD+Foo >>", "type 1 status 2 subset"},
    {"<< /Type /Font /Subtype /Type1 /BaseFont /ABCDEF+ >>", "type 1 status 4"},
    {"<< /Type /Font /Subtype /Type1 /BaseFont /ABCDE+Foo >>", "type 1 status 4"},
    // Type needs the name Font; the five subtypes compare exactly.
    {"<< /Type /Font /Subtype /MMType1 /BaseFont /Foo >>", "type 3 status 4"},
    {"<< /Subtype /MMType1 /BaseFont /Foo >>", "type 0 status 4"},
    {"<< /Type (Font) /Subtype /Type1 /BaseFont /Foo >>", "type 0 status 4"},
    {"<< /Type /Font /Subtype /Type3 >>", "type 2 status 4"},
    {"<< /Type /Font /Subtype /type1 >>", "type 0 status 4"},
    {"<< /Type /Font /Subtype /MMType >>", "type 0 status 4"},
    {"<< /Type /Font /Subtype @8 >>", "type 1 status 4"},
    {"<< /Type /XObject /Subtype /Type1 >>", "type 0 status 4"},
    // The descriptor: the font's own, else its first descendant's, taken
    // as stored (a dictionary or a reference to one).
    {"<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Foo /FontDescriptor @1 >>",
     "type 0 status 3 embedded symbolic"},
    {"<< /Type /Font /Subtype /Type0 /BaseFont /Foo /Encoding /Identity-H /DescendantFonts [@0] >>",
     "type 5 status 3 embedded symbolic"},
    {"<< /Type /Font /Subtype /Type0 /BaseFont /ABCDEF+Foo /DescendantFonts [@0] >>",
     "type 5 status 2 subset embedded symbolic"},
    {"<< /Type /Font /Subtype /Type0 /BaseFont /Foo /DescendantFonts [<< /FontDescriptor @1 >>] >>",
     "type 5 status 3 embedded symbolic"},
    {"<< /Type /Font /Subtype /Type0 /BaseFont /Foo /FontDescriptor 12 /DescendantFonts [@0] >>", "type 5 status 4"},
    {"<< /Type /Font /Subtype /Type0 /BaseFont /Foo /DescendantFonts [@5] >>", "type 5 status 4"},
    {"<< /Type /Font /Subtype /Type0 /BaseFont /Foo /DescendantFonts [/F0 @0] >>", "type 5 status 4"},
    {"<< /Type /Font /Subtype /Type0 /BaseFont /Foo /DescendantFonts [] >>", "type 5 status 4"},
    {"<< /Type /Font /Subtype /Type0 /BaseFont /Foo /DescendantFonts @0 >>", "type 5 status 4"},
    {"<< /Type /Font /Subtype /TrueType /BaseFont /Foo /FontDescriptor @6 >>", "type 4 status 4"},
    {"<< /Type /Font /Subtype /Type1 /BaseFont /Foo /FontDescriptor << /FontFile null >> >>", "type 1 status 4"},
    {"<< /Type /Font /Subtype /Type1 /BaseFont /Foo /FontDescriptor << /FontFile3 @3 >> >>",
     "type 1 status 3 embedded"},
    // Flags of a font that is not built in: the Symbolic bit of the value
    // truncated toward zero.
    {"<< /Type /Font /Subtype /TrueType /BaseFont /Foo /FontDescriptor << /Flags 32 >> >>", "type 4 status 4"},
    {"<< /Type /Font /Subtype /TrueType /BaseFont /Foo /FontDescriptor << /Flags 4.7 >> >>",
     "type 4 status 4 symbolic"},
    {"<< /Type /Font /Subtype /TrueType /BaseFont /Foo /FontDescriptor << /Flags 3.9 >> >>", "type 4 status 4"},
    {"<< /Type /Font /Subtype /TrueType /BaseFont /Foo /FontDescriptor << /Flags 36 >> >>",
     "type 4 status 4 symbolic"},
    {"<< /Type /Font /Subtype /TrueType /BaseFont /Foo /FontDescriptor << /Flags (4) >> >>", "type 4 status 4"},
    {"<< /Type /Font /Subtype /TrueType /BaseFont /Foo /FontDescriptor << /Flags 100000000000000000000.0 >> >>", "type 4 status 4"},
    // A built-in font is symbolic by its name or its encoding name.
    {"<< /Type /Font /Subtype /Type1 /BaseFont /Symbol /Encoding /StandardEncoding >>",
     "type 1 status 1 builtin symbolic predefined unicode"},
    {"<< /Type /Font /Subtype /Type1 /BaseFont /ZapfDingBats /Encoding << >> >>", "type 1 status 1 builtin symbolic"},
    {"<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding /SymbolSetEncoding >>",
     "type 1 status 1 builtin symbolic predefined unicode"},
    {"<< /Type /Font /Subtype /Type1 /BaseFont /Symbol >>", "type 1 status 4"},
    // Encodings and ToUnicode: a stream maps, a name does not; an encoding
    // dictionary maps through a predefined BaseEncoding.
    {"<< /Type /Font /Subtype /Type1 /BaseFont /Foo /Encoding << /BaseEncoding /WinAnsiEncoding /Differences [32 "
     "/space] >> >>",
     "type 1 status 4 unicode"},
    {"<< /Type /Font /Subtype /Type1 /BaseFont /Foo /Encoding << /BaseEncoding @4 >> >>", "type 1 status 4 unicode"},
    {"<< /Type /Font /Subtype /Type1 /BaseFont /Foo /Encoding << /BaseEncoding /Custom >> >>", "type 1 status 4"},
    {"<< /Type /Font /Subtype /Type1 /BaseFont /Foo /Encoding << /Differences [] >> >>", "type 1 status 4"},
    {"<< /Type /Font /Subtype /Type1 /BaseFont /Foo /Encoding @4 >>", "type 1 status 4 predefined unicode"},
    {"<< /Type /Font /Subtype /Type1 /BaseFont /Foo /Encoding /winansiencoding >>", "type 1 status 4"},
    {"<< /Type /Font /Subtype /Type0 /BaseFont /Foo /Encoding /Identity-H /ToUnicode /Identity-H >>",
     "type 5 status 4"},
    {"<< /Type /Font /Subtype /Type0 /BaseFont /Foo /Encoding /Identity-H /ToUnicode @2 >>",
     "type 5 status 4 unicode"},
    {"<< /Type /Font /Subtype /Type1 /BaseFont /Foo /ToUnicode @5 >>", "type 1 status 4 unicode"},
    // An empty dictionary is a font of no kind.
    {"<< >>", "type 0 status 4"},
};

TEST_F(FontsTest, FontDictionariesAreClassifiedByTheirEntries)
{
    std::vector<std::string> objects = kSharedObjects;
    for (const FontCase& c : kFontCases) {
        objects.push_back(c.dictionary);
    }
    Load(objects);
    ASSERT_TRUE(Reports().empty()) << Reports()[0].message;
    for (std::size_t i = 0; i < std::size(kFontCases); ++i) {
        Item font = FontOf(Content(static_cast<int>(kSharedObjects.size() + i)));
        EXPECT_EQ(Answers(Lib(), font), kFontCases[i].answers) << kFontCases[i].dictionary;
    }
    EXPECT_TRUE(Reports().empty()) << Reports()[0].message;
}

TEST_F(FontsTest, BaseFontNameIsTheDecodedNameOrEmpty)
{
    Load({"<< /BaseFont /Arial#20Black >>", "<< /BaseFont (Helvetica) >>", "<< /BaseFont @3 >>", "/Caf#C3#A9+Sans",
          "<< >>"});
    const std::pair<int, const char*> cases[] = {{0, "Arial Black"}, {1, ""}, {2, "Caf\xC3\xA9+Sans"}, {4, ""}};
    for (const auto& [k, name] : cases) {
        Item font = FontOf(Content(k));
        EXPECT_EQ(font.Text(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfFont_GetBaseFontName)), name) << k;
    }
    EXPECT_TRUE(Reports().empty());
}

TEST_F(FontsTest, NewFontIsAnEmptyDictionaryOfKind102)
{
    Load({});
    Item font = NewFont();
    ASSERT_TRUE(font);
    EXPECT_EQ(Answers(Lib(), font), "type 0 status 4");
    Item item = font.Up();
    EXPECT_EQ(item.Kind(), 102u);
    EXPECT_EQ(item.EngineType(), 3u);
    EXPECT_EQ(item.ToString(), "<<>>");
    EXPECT_TRUE(Reports().empty());
}

TEST_F(FontsTest, OnlyFontsCastToFonts)
{
    Load({"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"});
    auto cast = NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfFont_DynamicCast);
    // The factory makes a plain dictionary of a font dictionary.
    Item read = Content(0);
    EXPECT_EQ(read.Kind(), 3u);
    EXPECT_EQ(cast(read.Box()), nullptr);
    EXPECT_EQ(cast(nullptr), nullptr);
    EXPECT_TRUE(Reports().empty());

    // A font's item box casts back to a font of the same object.
    Item font = FontOf(read);
    Item item = font.Up();
    Item again = item.As("PdfFont");
    ASSERT_TRUE(again);
    EXPECT_EQ(again.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfFont_IsBuiltIn)), 1u);
    EXPECT_EQ(Item(Lib(), again.Call(Classes().font.upcast), Classes().dictionary)
                  .Up()
                  .Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfItem_GetHandle)),
              item.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfItem_GetHandle)));
    EXPECT_TRUE(Reports().empty());

    // The cast takes an item box: a dictionary box is of another class.
    Item view(Lib(), font.Call(Classes().font.upcast), Classes().dictionary);
    EXPECT_EQ(cast(view.Box()), nullptr);
    EXPECT_EQ(Single().slot, "arg");
}

TEST_F(FontsTest, FailuresAreReportedWithTheZeroResult)
{
    Load({"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"});
    Item font = FontOf(Content(0));
    Item view(Lib(), font.Call(Classes().font.upcast), Classes().dictionary);

    // A box of another class, or none, is not read.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfFont_IsBuiltIn)(view.Box()), 0u);
    EXPECT_EQ(Single().message, "NorvaFramework::Pdf::Plumbing::PdfFont self handle is of another class");
    ClearReports();
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfFont_PdfFontStatus_get)(nullptr), 0);
    EXPECT_EQ(Single().slot, "argnull");
    ClearReports();

    m_document->Close();
    ClearReports();
    // Every member reads the document, the status through the predicates.
    const std::pair<const char*, std::function<uint64_t()>> members[] = {
        {"type", [&] { return static_cast<uint64_t>(font.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfFont_PdfFontType_get))); }},
        {"status", [&] { return static_cast<uint64_t>(font.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfFont_PdfFontStatus_get))); }},
        {"name", [&] { return reinterpret_cast<uint64_t>(font.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfFont_GetBaseFontName))); }},
        {"builtin", [&] { return uint64_t{font.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfFont_IsBuiltIn))}; }},
        {"symbolic", [&] { return uint64_t{font.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfFont_IsSymbolic))}; }},
        {"unicode", [&] { return uint64_t{font.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfFont_HasToUnicode))}; }},
    };
    for (const auto& [name, member] : members) {
        EXPECT_EQ(member(), 0u) << name;
        EXPECT_EQ(TakeReport("DontUseNativeDocumentAfterClose"), "invalid") << name;
    }
    EXPECT_EQ(Classes().font.make(Doc()), nullptr);
    EXPECT_EQ(TakeReport("DontUseNativeDocumentAfterClose"), "invalid");
}

TEST_F(FontsTest, FontsCollectionHoldsFontBoxes)
{
    Load({"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"});
    using Fonts = ListApi<void*>;
    const Fonts api = NF_LIST_API(Lib(), NorvaFramework_Pdf_Plumbing_PdfFontsCollection);
    Item font = FontOf(Content(0));
    void* fonts = api.new0();
    api.Add(fonts, font.Box());
    api.Add(fonts, nullptr);
    EXPECT_EQ(api.size(fonts), 2u);
    // An element comes out as a font box of the same object.
    Item first(Lib(), api.getitem(fonts, 0), Classes().font);
    EXPECT_EQ(Answers(Lib(), first), "type 1 status 1 builtin predefined unicode");
    EXPECT_EQ(api.IndexOf(fonts, first.Box()), 0);
    EXPECT_EQ(api.IndexOf(fonts, nullptr), 1);
    EXPECT_EQ(api.getitem(fonts, 1), nullptr);
    EXPECT_TRUE(Reports().empty());

    // A box of another class is no font; a missing collection is reported
    // by its element type.
    Item view(Lib(), font.Call(Classes().font.upcast), Classes().dictionary);
    api.Add(fonts, view.Box());
    EXPECT_EQ(Single().slot, "arg");
    EXPECT_EQ(api.size(fonts), 2u);
    ClearReports();
    EXPECT_EQ(api.new1(nullptr), nullptr);
    EXPECT_EQ(Single().message, "std::vector< NorvaFramework::Pdf::Plumbing::PdfFontSmartPtr > const & type is null");
    ClearReports();
    api.del(fonts);

    // The collection keeps its font alive after the front end's box is gone.
    void* kept = api.new0();
    {
        Item only = FontOf(Content(0));
        api.Add(kept, only.Box());
    }
    Item survivor(Lib(), api.getitem(kept, 0), Classes().font);
    EXPECT_EQ(survivor.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfFont_IsBuiltIn)), 1u);
    api.del(kept);
    EXPECT_TRUE(Reports().empty());
}

} // namespace
