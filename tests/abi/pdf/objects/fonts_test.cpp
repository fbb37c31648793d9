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
#include "tests/common/command_line.h"

#include "pdf/objects/exports/pdf_fonts_exports.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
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
    std::string text =
        "type " + std::to_string(font.Call(NF_FN(lib, NorvaFramework_Pdf_Plumbing_PdfFont_PdfFontType_get))) +
        " status " + std::to_string(font.Call(NF_FN(lib, NorvaFramework_Pdf_Plumbing_PdfFont_PdfFontStatus_get)));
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
            const std::u16string key = Lib().TakeString(
                source.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDictionary_GetDictionaryKey), i));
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
    {"<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Foo /FontDescriptor @1 >>", "type 0 status 3 embedded symbolic"},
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
    {"<< /Type /Font /Subtype /TrueType /BaseFont /Foo /FontDescriptor << /Flags 36 >> >>", "type 4 status 4 symbolic"},
    {"<< /Type /Font /Subtype /TrueType /BaseFont /Foo /FontDescriptor << /Flags (4) >> >>", "type 4 status 4"},
    {"<< /Type /Font /Subtype /TrueType /BaseFont /Foo /FontDescriptor << /Flags 100000000000000000000.0 >> >>",
     "type 4 status 4"},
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
    {"<< /Type /Font /Subtype /Type0 /BaseFont /Foo /Encoding /Identity-H /ToUnicode @2 >>", "type 5 status 4 unicode"},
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
        {"type",
         [&] {
             return static_cast<uint64_t>(font.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfFont_PdfFontType_get)));
         }},
        {"status",
         [&] {
             return static_cast<uint64_t>(
                 font.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfFont_PdfFontStatus_get)));
         }},
        {"name",
         [&] {
             return reinterpret_cast<uint64_t>(
                 font.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfFont_GetBaseFontName)));
         }},
        {"builtin", [&] { return uint64_t{font.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfFont_IsBuiltIn))}; }},
        {"symbolic", [&] { return uint64_t{font.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfFont_IsSymbolic))}; }},
        {"unicode",
         [&] { return uint64_t{font.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfFont_HasToUnicode))}; }},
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

// The fonts pdffonts lists for a file, by object number.
struct ListedFont {
    std::string name;
    std::string type;
    bool embedded = false;
    bool subset = false;
};

std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(' ');
    const auto last = text.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// pdffonts prints "name type encoding emb sub uni num gen"; the name is
// padded (or longer than its column) and some types hold spaces, so a line
// is read from its end.
std::string Quoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

std::map<int, ListedFont> PdffontsList(const std::string& file, const std::string& password)
{
    static const char* const types[] = {
        "CID TrueType (OT)", "CID Type 0C (OT)", "CID TrueType", "CID Type 0C", "CID Type 0", "Type 1C (OT)",
        "TrueType (OT)",     "Type 1C",          "Type 1",       "Type 3",      "TrueType",   "unknown"};
    std::map<int, ListedFont> fonts;
    const std::string command =
        "pdffonts " + (password.empty() ? std::string() : "-upw " + Quoted(password) + " ") + Quoted(file);
    std::istringstream lines(nf_test::CommandOutput(command));
    std::string line;
    for (int header = 0; header < 2 && std::getline(lines, line); ++header) {
    }
    while (std::getline(lines, line)) {
        std::vector<std::string> words;
        std::istringstream split(line);
        for (std::string word; split >> word;) {
            words.push_back(word);
        }
        if (words.size() < 8) {
            continue;
        }
        const std::size_t n = words.size();
        ListedFont font;
        font.embedded = words[n - 5] == "yes";
        font.subset = words[n - 4] == "yes";
        // Up to the encoding: the name, then the type.
        std::string head = line.substr(0, line.rfind(words[n - 6], line.find(words[n - 5], line.size() - 40)));
        head = Trimmed(head);
        for (const char* type : types) {
            const std::string t = type;
            if (head.size() >= t.size() && head.compare(head.size() - t.size(), t.size(), t) == 0) {
                font.type = t;
                font.name = Trimmed(head.substr(0, head.size() - t.size()));
                break;
            }
        }
        fonts[std::stoi(words[n - 2])] = font;
    }
    return fonts;
}

// Our type code for a pdffonts type: pdffonts names the font program's
// kind (Type 1C for a compact Type 1 program) where we name the Subtype.
bool SameType(int32_t ours, const std::string& theirs)
{
    if (theirs.rfind("CID ", 0) == 0) {
        return ours == 5;
    }
    if (theirs.rfind("Type 1", 0) == 0) {
        return ours == 1 || ours == 3;
    }
    if (theirs == "Type 3") {
        return ours == 2;
    }
    if (theirs.rfind("TrueType", 0) == 0) {
        return ours == 4;
    }
    return false;
}

// Both tell a subset by its tag, pdffonts taking any run of capitals before
// "+", we six characters without lower case: compared where the rules meet,
// names without "+" and names with a tag of six capitals.
bool SubsetRulesMeet(const std::string& name)
{
    const auto plus = name.find('+');
    if (plus == std::string::npos) {
        return true;
    }
    return plus == 6 && name.size() > 7 &&
           std::all_of(name.begin(), name.begin() + 6, [](char c) { return c >= 'A' && c <= 'Z'; });
}

// The user password of a corpus file: the README's, or the "U=" of the
// file's name; empty for the others.
std::string UserPassword(const fs::path& file)
{
    static const std::map<std::string, std::string> known = {
        {"libreoffice-writer-password.pdf", "openpassword"},
        {"enc-long-password.pdf", "asdf asdf asdf asdf asdf asdf qwer"},
        {"c-r2.pdf", "user1"},
        {"c-r3.pdf", "user2"},
        {"c-r4.pdf", "user2"},
        {"c-r5-in.pdf", "user3"},
    };
    const std::string name = file.filename().string();
    if (auto found = known.find(name); found != known.end()) {
        return found->second;
    }
    const auto at = name.find("U=");
    if (at == std::string::npos) {
        return std::string();
    }
    const auto end = name.find_first_of(",.", at);
    return name.substr(at + 2, end - at - 2);
}

class CorpusFontsTest : public FontsTest {
protected:
    int32_t ReferenceNumber(const Item& item) const
    {
        return item && item.EngineType() == 2
                   ? item.As("PdfReference").Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfReference_ObjectId_get))
                   : 0;
    }
    bool IsDictionary(const Item& item) const { return item && item.EngineType() == 3; }
    // The elements, as stored, of the array an entry leads to; none for
    // anything else.
    std::vector<Item> Elements(const Item& entry) const
    {
        std::vector<Item> elements;
        Item array = Resolve(entry);
        if (array && array.EngineType() == 4) {
            Item view = array.As("PdfArray");
            const int32_t count = view.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfArray_Count_get));
            for (int32_t i = 0; i < count; ++i) {
                elements.push_back(view.Get(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfArray_Get), i));
            }
        }
        return elements;
    }
    // Whether to walk an entry: not too deep, and not an object walked before.
    bool Enter(const Item& entry, int depth)
    {
        const int32_t number = ReferenceNumber(entry);
        return depth <= 64 && (number == 0 || m_entered.insert(number).second);
    }

    // A page-tree node and what lies below it, each page with the resources
    // it has or inherits. Nodes and resources are entered once, so trees and
    // forms that refer back to themselves end.
    void WalkNode(const Item& entry, const Item* inherited, int depth)
    {
        if (!Enter(entry, depth)) {
            return;
        }
        Item node = Resolve(entry);
        if (!IsDictionary(node)) {
            return;
        }
        Item own = Value(node, "Resources");
        const Item* resources = own ? &own : inherited;
        Item kids = Resolve(Value(node, "Kids"));
        if (kids && kids.EngineType() == 4) {
            for (const Item& kid : Elements(kids)) {
                WalkNode(kid, resources, depth + 1);
            }
        } else {
            if (resources != nullptr) {
                WalkResources(*resources, depth + 1);
            }
            WalkAppearances(node, depth + 1);
        }
    }

    // pdffonts also lists the fonts of each annotation's normal appearance:
    // the stream under N, or the one of N that the annotation's state names.
    void WalkAppearances(const Item& page, int depth)
    {
        for (const Item& entry : Elements(Value(page, "Annots"))) {
            Item annotation = Resolve(entry);
            Item appearances = IsDictionary(annotation) ? Resolve(Value(annotation, "AP")) : Item();
            Item normal = IsDictionary(appearances) ? Resolve(Value(appearances, "N")) : Item();
            if (IsDictionary(normal)) {
                Item state = Resolve(Value(annotation, "AS"));
                normal = state && state.EngineType() == 9
                             ? Resolve(Value(normal, state.As("PdfName").Text(
                                                         NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfName_GetValue))))
                             : Item();
            }
            if (normal && normal.EngineType() == 5) {
                WalkResources(Value(normal, "Resources"), depth);
            }
        }
    }

    // The fonts of a resource dictionary, then those of the forms and
    // patterns it names, which are streams with resources of their own.
    void WalkResources(const Item& entry, int depth)
    {
        if (!Enter(entry, depth)) {
            return;
        }
        Item resources = Resolve(entry);
        if (!IsDictionary(resources)) {
            return;
        }
        Item fonts = Resolve(Value(resources, "Font"));
        for (int32_t i = 0; IsDictionary(fonts) && i < Count(fonts); ++i) {
            Item value = ValueAt(fonts, i);
            const int32_t font = ReferenceNumber(value);
            Item dictionary = Resolve(value);
            if (IsDictionary(dictionary)) {
                if (font != 0) {
                    m_fonts.emplace(font, std::move(dictionary));
                } else {
                    ++m_directFonts;
                }
            }
        }
        for (const char* key : {"XObject", "Pattern"}) {
            Item named = Resolve(Value(resources, key));
            for (int32_t i = 0; IsDictionary(named) && i < Count(named); ++i) {
                Item value = ValueAt(named, i);
                const int32_t stream = ReferenceNumber(value);
                if (stream != 0 && !m_entered.insert(-stream).second) {
                    continue;
                }
                Item target = Resolve(value);
                if (target && target.EngineType() == 5) {
                    WalkResources(Value(target, "Resources"), depth + 1);
                }
            }
        }
    }

    void Compare(const std::string& file, const std::string& password)
    {
        m_entered.clear();
        m_fonts.clear();
        m_directFonts = 0;
        Item catalog(Lib(), NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_GetCatalogDictionary)(m_document->Pdf()),
                     Classes().dictionary);
        WalkNode(Value(catalog.Up(), "Pages"), nullptr, 0);

        std::map<int, ListedFont> listed = PdffontsList(file, password);
        for (const auto& [number, dictionary] : m_fonts) {
            SCOPED_TRACE("font object " + std::to_string(number));
            auto theirs = listed.find(number);
            if (theirs == listed.end()) {
                ADD_FAILURE() << "not listed by pdffonts";
                continue;
            }
            const ListedFont& their = theirs->second;
            Item font = FontOf(dictionary);
            const std::string name = font.Text(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfFont_GetBaseFontName));
            EXPECT_EQ(name, their.name == "[none]" ? "" : their.name);
            const int32_t type = font.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfFont_PdfFontType_get));
            EXPECT_TRUE(SameType(type, their.type)) << type << " against " << their.type;
            const bool embedded = font.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfFont_IsEmbedded)) != 0;
            const bool subset = font.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfFont_IsSubset)) != 0;
            // pdffonts counts every Type 3 font embedded: its glyphs are
            // in the file, though it has no font program.
            if (their.type != "Type 3") {
                EXPECT_EQ(embedded, their.embedded);
            }
            if (SubsetRulesMeet(name)) {
                EXPECT_EQ(subset, their.subset);
            }
            const bool builtIn = font.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfFont_IsBuiltIn)) != 0;
            EXPECT_EQ(font.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfFont_PdfFontStatus_get)), subset     ? 2
                                                                                                      : embedded ? 3
                                                                                                      : builtIn  ? 1
                                                                                                                 : 4);
            ++m_compared;
        }
        for (const auto& [number, font] : listed) {
            EXPECT_TRUE(m_fonts.count(number) != 0) << "pdffonts lists font object " << number << " " << font.name;
        }
        EXPECT_TRUE(Reports().empty()) << Reports()[0].slot << " " << Reports()[0].message;
        ClearReports();
    }

    std::set<int32_t> m_entered;
    std::map<int32_t, Item> m_fonts;
    int m_directFonts = 0;
    int m_compared = 0;
};

TEST_F(CorpusFontsTest, EveryFontOfThePagesAnswersAsPdffontsReadsIt)
{
    if (std::system("command -v pdffonts >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "pdffonts (poppler-utils) is not installed";
    }
    std::vector<std::string> unopened;
    for (const auto& entry : fs::recursive_directory_iterator(NF_CORPUS_DIR)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".pdf") {
            continue;
        }
        const std::string file = entry.path().string();
        SCOPED_TRACE(file);
        const std::string password = UserPassword(entry.path());
        m_document = std::make_unique<FrontDocument>(Lib(), file.c_str());
        m_document->Open(password);
        if (!Reports().empty()) {
            // Damaged past what the engine recovers, or a password the
            // corpus does not give.
            unopened.push_back(file);
            ClearReports();
            continue;
        }
        Compare(file, password);
        m_document.reset();
    }
    EXPECT_GT(m_compared, 0);
    std::cout << m_compared << " fonts compared; not opened:";
    for (const std::string& file : unopened) {
        std::cout << " " << fs::path(file).filename().string();
    }
    std::cout << "\n";
}

} // namespace
