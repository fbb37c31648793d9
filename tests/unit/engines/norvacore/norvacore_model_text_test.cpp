// The engine's text kinds over a document built in the test: the members of
// paragraphs, runs, style templates, list levels, bookmarks and links by
// name and index; their store records; the single-kind calls; symbol-font
// text.
#include "engines/norvacore/norvacore_text.h"

#include "engines/norvacore/norvacore_store.h"
#include "engines/npal/npal_privates.h"
#include "tests/unit/engines/norvacore/norvacore_model_text_sample.h"
#include "tests/unit/engines/norvacore/norvacore_test_model.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace norvacore;
using norvacore_test::Model;

// The index that asks for the paragraph as a whole and not for one run. Members of runs then
// answer for the first run, Text joins all the runs, and IsPageNumberField is refused.
constexpr uint32_t kWhole = 0xFFFFFFFFu;

// The IDs of the sample's objects.
struct Ids {
    // Keeps a reference into the model's store, so the model has to outlive this object. The
    // handle must belong to a live model, since the result of StoreOf is dereferenced unchecked.
    explicit Ids(NORVAMODELHANDLE model) : store(*StoreOf(model)) {}
    uint64_t Of(Element element, int32_t index = 0) { return store.IdOf(element, index); }
    // Fonts are found by name: the store turns the name into an index, and the index into an ID.
    uint64_t Font(const wchar_t* name) { return Of(Element::Font, store.FontIndex(name)); }
    ModelStore& store;
};

// One member read: the object, the member, the index and what it reads.
template <class Value>
struct MemberCase {
    uint64_t object;
    const wchar_t* name;
    uint32_t index;
    Value expected;
};

// For failure messages only; it cuts each wide character down to a char, which suits the ASCII
// member names.
std::string Narrow(const wchar_t* name)
{
    return std::string(name, name + wcslen(name));
}

class TextKinds : public ::testing::Test {
protected:
    Model model{norvacore_test::TextDocument()};
    // Has to stay below model: members are built in the order they are declared, and this one
    // needs the finished handle.
    Ids ids{model.handle()};
};

// Some elements split into two types by content. Paragraph styles 0 and 1 are type 4 and the
// character style is 3; the link to an address is 42 and the one to a bookmark is 41. A list and
// its levels are separate objects, 40 and 38.
TEST_F(TextKinds, TypesOfTheElements)
{
    const struct {
        Element element;
        int32_t index;
        uint32_t type;
    } cases[] = {
        {Element::Paragraph, 1, 8},   {Element::Style, 0, 4},     {Element::Style, 1, 4},
        {Element::Style, 2, 3},       {Element::Font, 0, 7},      {Element::List, 0, 40},
        {Element::ListLevels, 0, 38}, {Element::Bookmark, 1, 36}, {Element::Hyperlink, 0, 42},
        {Element::Hyperlink, 1, 41},  {Element::Toc, 0, 43},
    };
    for (const auto& c : cases) {
        uint32_t type = 0;
        EXPECT_EQ(NorvaObjectGetType(ids.Of(c.element, c.index), &type), EngineStatusCode::Success);
        EXPECT_EQ(type, c.type) << static_cast<int>(c.element) << " " << c.index;
    }
}

// Page numbers are counted from 1 here and from 0 in the document: bookmark 1 stands on page 1 and
// reads 2. CharacterPosition gives only the sign of the text rise, so +3 reads as 1 and -2 as -1.
TEST_F(TextKinds, IntegralMembers)
{
    const uint64_t body = ids.Of(Element::Paragraph, 1);
    const uint64_t title = ids.Of(Element::Paragraph, 0);
    const uint64_t levels = ids.Of(Element::ListLevels);
    const uint64_t heading = ids.Of(Element::Style, 1);
    // Here -1 means not set: no highlight, no underline, no underline colour of its own. It
    // matters most for UnderlinedEffect, where 0 is a real value, the single underline of run 3,
    // and double is 2.
    const MemberCase<int32_t> cases[] = {
        {body, L"FontWeight", 0, 400},
        {body, L"FontWeight", 1, 700},
        {body, L"Italic", 1, 0},
        {body, L"Italic", 2, 1},
        {body, L"SmallCaps", 2, 1},
        {body, L"StrikeThrough", 2, 1},
        {body, L"TextColor", 0, 0},
        {body, L"TextColor", 2, 0xFF},
        {body, L"HighlightColor", 0, -1},
        {body, L"HighlightColor", 2, 0xFFFF},
        {body, L"UnderlineColor", 2, -1},
        {body, L"UnderlinedEffect", 0, -1},
        {body, L"UnderlinedEffect", 2, 2},
        {body, L"UnderlinedEffect", 3, 0},
        {body, L"CharacterPosition", 0, 0},
        {body, L"CharacterPosition", 2, 1},
        {body, L"CharacterPosition", 3, -1},
        {body, L"IsPageNumberField", 3, 1},
        {body, L"IsPageNumberField", 0, 0},
        {body, L"Alignment", kWhole, 3},
        {body, L"LineSpacingType", kWhole, 2},
        {body, L"OutlineLevel", kWhole, 0},
        {body, L"FontWeight", kWhole, 400}, // the first run's
        {title, L"OutlineLevel", kWhole, 1},
        {title, L"FontWeight", 0, 700},
        {heading, L"OutlineLevel", kWhole, 1},
        {heading, L"RightToLeft", kWhole, 1},
        {heading, L"FontWeight", kWhole, 700},
        {levels, L"FontWeight", 0, 400},
        {ids.Of(Element::Bookmark, 1), L"PageNumber", 0, 2},
        {ids.Of(Element::Bookmark, 0), L"PageNumber", 0, 1},
        {ids.Of(Element::Bookmark, 0), L"IsHidden", 0, 1},
        {ids.Of(Element::Bookmark, 1), L"IsHidden", 0, 0},
    };
    for (const auto& c : cases) {
        // A number that no case expects, so a call that reports success without writing is caught.
        int32_t value = 12345;
        EXPECT_EQ(NorvaObjectGetIntegralMember(c.object, c.name, c.index, &value), EngineStatusCode::Success)
            << c.object << " " << Narrow(c.name) << " " << c.index;
        EXPECT_EQ(value, c.expected) << Narrow(c.name) << " " << c.index;
    }
}

// A list level's hanging indent of 18 is read as a first-line indent of -18, the same form a
// paragraph uses. The font size of 11 and the text scale of 100 on run 0 are defaults, as the
// sample sets neither.
TEST_F(TextKinds, DoubleMembersInPoints)
{
    const uint64_t body = ids.Of(Element::Paragraph, 1);
    const uint64_t levels = ids.Of(Element::ListLevels);
    // The sample's levels are indented by 36 and 72 points. Going on in steps of 36 gives 108, 144
    // and then 180 for level 4.
    const MemberCase<double> cases[] = {
        {body, L"FontSize", 0, 11},
        {body, L"FontSize", 2, 9.5},
        {body, L"TextRise", 2, 3},
        {body, L"CharSpacing", 2, 0.5},
        {body, L"TextScale", 2, 90},
        {body, L"TextScale", 0, 100},
        {body, L"LeftIndent", kWhole, 36},
        {body, L"FirstLineIndent", kWhole, -18},
        {body, L"BeforeSpacing", kWhole, 6},
        {body, L"AfterSpacing", kWhole, 12},
        {body, L"LineSpacing", kWhole, 14},
        {body, L"RightIndent", kWhole, 0},
        {ids.Of(Element::Style, 1), L"FontSize", kWhole, 16},
        {levels, L"LeftIndent", 0, 36},
        {levels, L"FirstLineIndent", 0, -18},
        {levels, L"LeftIndent", 1, 72},
        {levels, L"LeftIndent", 4, 180}, // a level the list leaves out continues the indentation
    };
    for (const auto& c : cases) {
        double value = -1;
        EXPECT_EQ(NorvaObjectGetDoubleMember(c.object, c.name, c.index, &value), EngineStatusCode::Success);
        EXPECT_DOUBLE_EQ(value, c.expected) << Narrow(c.name) << " " << c.index;
    }
}

// The whole paragraph's text is its runs joined in order with nothing between them: the spaces in
// the expected string come from the runs themselves, and the 7 is the text of the page number
// field.
TEST_F(TextKinds, StringMembers)
{
    const uint64_t body = ids.Of(Element::Paragraph, 1);
    const MemberCase<std::wstring> cases[] = {
        {body, L"Text", 0, L"Plain "},
        {body, L"Text", 1, L"bold"},
        {body, L"Text", kWhole, L"Plain bold italic7"},
        {ids.Of(Element::Style, 2), L"Name", kWhole, L"Strong"},
        {ids.Of(Element::Bookmark, 1), L"Name", 0, L"Sub"},
        {ids.Of(Element::Hyperlink, 0), L"Url", 0, L"https://example.org/a"},
        {ids.Of(Element::Hyperlink, 1), L"Url", 0, L""},
        {ids.Font(L"Liberation Sans"), L"Name", 0, L"Liberation Sans"},
    };
    for (const auto& c : cases) {
        // The call has two more outputs, which this test supplies but does not check.
        uint32_t unused1 = 0;
        uint32_t unused2 = 0;
        const wchar_t* text = nullptr;
        ASSERT_EQ(NorvaObjectGetStringMember(c.object, c.name, c.index, &unused1, &unused2, &text),
                  EngineStatusCode::Success);
        // Fatal, because building a std::wstring from a null pointer is undefined.
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(std::wstring(text), c.expected);
    }
}

// A reference that is not there is a success with ID 0. That also covers the link of the whole
// paragraph: only run 1 has a link, and the whole answers for run 0.
TEST_F(TextKinds, ReferenceMembers)
{
    const uint64_t body = ids.Of(Element::Paragraph, 1);
    const uint64_t title = ids.Of(Element::Paragraph, 0);
    const MemberCase<uint64_t> cases[] = {
        {body, L"HyperLink", 1, ids.Of(Element::Hyperlink, 0)},
        {body, L"HyperLink", 0, 0},
        {body, L"HyperLink", kWhole, 0},
        {body, L"BookmarkStart", 0, ids.Of(Element::Bookmark, 2)},
        {body, L"BookmarkEnd", 0, 0},
        {body, L"BookmarkEnd", 2, ids.Of(Element::Bookmark, 2)},
        {title, L"BookmarkStart", 0, ids.Of(Element::Bookmark, 0)},
        {body, L"InlineShape", 4, ids.Of(Element::Image, 0)},
        {body, L"InlineShape", 0, 0},
        {body, L"Font", 0, ids.Font(L"Liberation Serif")},
        {title, L"Font", 0, ids.Font(L"Liberation Sans")},
        {body, L"BasedOn", 1, ids.Of(Element::Style, 2)}, // the character style
        {body, L"BasedOn", 0, ids.Of(Element::Style, 0)}, // else the paragraph's style
        {title, L"BasedOn", kWhole, ids.Of(Element::Style, 1)},
        {ids.Of(Element::Style, 1), L"BasedOn", kWhole, ids.Of(Element::Style, 0)},
        {ids.Of(Element::Style, 0), L"BasedOn", kWhole, 0},
        {ids.Of(Element::ListLevels), L"Font", 0, ids.Font(L"Liberation Serif")},
        {ids.Of(Element::Hyperlink, 1), L"Bookmark", 0, ids.Of(Element::Bookmark, 1)},
    };
    for (const auto& c : cases) {
        // Neither 0 nor an expected ID, so the cases that want 0 show that the call really wrote
        // it.
        uint64_t target = 99;
        EXPECT_EQ(NorvaObjectGetReferenceMember(model.handle(), c.object, c.name, c.index, &target),
                  EngineStatusCode::Success);
        EXPECT_EQ(target, c.expected) << Narrow(c.name) << " " << c.index;
    }
}

// The body has runs 0 to 4, which makes 5 the first bad index. List levels always number nine, 0
// to 8, although the sample defines only two, so 9 is refused.
TEST_F(TextKinds, ReadsOutsideTheObjectAreBadData)
{
    const uint64_t body = ids.Of(Element::Paragraph, 1);
    int32_t value = 0;
    EXPECT_EQ(NorvaObjectGetIntegralMember(body, L"FontWeight", 5, &value), EngineStatusCode::BadData);
    // Not every member of a run has an answer for the whole paragraph: FontWeight does, this one
    // does not.
    EXPECT_EQ(NorvaObjectGetIntegralMember(body, L"IsPageNumberField", kWhole, &value), EngineStatusCode::BadData);
    EXPECT_EQ(NorvaObjectGetIntegralMember(ids.Of(Element::ListLevels), L"FontWeight", 9, &value),
              EngineStatusCode::BadData);
    uint64_t target = 0;
    EXPECT_EQ(NorvaObjectGetReferenceMember(model.handle(), body, L"HyperLink", 5, &target), EngineStatusCode::BadData);
    // A paragraph the document does not hold.
    EXPECT_EQ(NorvaObjectGetIntegralMember(ids.Of(Element::Paragraph, 40), L"FontWeight", 0, &value),
              EngineStatusCode::BadData);
    int32_t size = 7;
    // An object of the wrong kind sets the size to 0, replacing the 7. A null output is BadData
    // here as well, unlike the table and picture calls, which answer Fail.
    EXPECT_EQ(NorvaParagraphSize(ids.Of(Element::Bookmark), &size), EngineStatusCode::BadData);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(NorvaParagraphSize(body, nullptr), EngineStatusCode::BadData);
    EXPECT_EQ(NorvaParagraphSize(body, &size), EngineStatusCode::Success);
    EXPECT_EQ(size, 5);
}

// Opens a record in a transaction of the test's own.
class Records : public TextKinds {
protected:
    // One transaction serves the whole test; the records are opened through it and closed again
    // before TearDown ends it.
    void SetUp() override { transaction = norva::storecore::transactions::ForwardOnlyTransaction::StartTransaction(); }
    void TearDown() override { transaction->EndTransaction(); }

    // Opens the object, checks that its record has the class the test expects, lends it to the
    // callback and closes it. The reference is good only inside the callback. A failed assertion
    // leaves this function but not the test that called it.
    template <class Record>
    void With(uint64_t id, const std::function<void(Record&)>& read)
    {
        CNDBObjectPtr object = transaction->OpenObject(id, false, false);
        ASSERT_TRUE(object);
        // The transaction returns a common base type, so the cast is what proves which kind of
        // record the store made for this element.
        auto* record = dynamic_cast<Record*>(object.get());
        ASSERT_NE(record, nullptr);
        read(*record);
        object->CloseObject();
    }

    CNDBTransaction* transaction = nullptr;
};

// The tabs come back keyed and sorted by position, whatever order the document lists them in. The
// stop at 72 points, centred and without leader, becomes (1440, 2, 0) and takes second place.
TEST_F(Records, ParagraphTabsInTwentiethsAndAttachedList)
{
    With<CNorvaParagraph>(ids.Of(Element::Paragraph, 1), [&](CNorvaParagraph& paragraph) {
        ASSERT_NE(paragraph.GetParTabs(), nullptr);
        // Copied into a vector of tuples so that one comparison covers positions, kinds, leaders
        // and order together.
        std::vector<std::tuple<int32_t, int32_t, int32_t>> tabs;
        for (const auto& [position, tab] : *paragraph.GetParTabs()) {
            tabs.emplace_back(position, tab.kind, tab.leader);
        }
        const std::vector<std::tuple<int32_t, int32_t, int32_t>> expected = {
            {720, 1, 1}, {1440, 2, 0}, {2160, 0, 3}, {2890, 3, 2}};
        EXPECT_EQ(tabs, expected);
        EXPECT_EQ(paragraph.GetAttachedList(), 0u);
    });
    With<CNorvaParagraph>(ids.Of(Element::Paragraph, 3), [&](CNorvaParagraph& paragraph) {
        // A paragraph without tabs has no table at all, not an empty one, so callers must test for
        // null.
        EXPECT_EQ(paragraph.GetParTabs(), nullptr);
        EXPECT_EQ(paragraph.GetAttachedList(), ids.Of(Element::List));
        EXPECT_EQ(paragraph.GetAttachedListLevel(), 1u);
    });
}

// Each level counts on its own: the nested item is 3, the start of its level, and the next item of
// level 0 goes on with 2 as if the nested one were not there. A paragraph outside the list, or ID
// 0, has the number 0.
TEST_F(Records, ListNumbersLabelsAndLevels)
{
    const uint64_t first = ids.Of(Element::Paragraph, 2);
    const uint64_t nested = ids.Of(Element::Paragraph, 3);
    const uint64_t second = ids.Of(Element::Paragraph, 4);
    With<CNorvaList>(ids.Of(Element::List), [&](CNorvaList& list) {
        EXPECT_EQ(list.GetAttachedParagraphs(), (std::vector<uint64_t>{first, nested, second}));
        EXPECT_EQ(list.CalculateNumericValue(first), 1u);
        EXPECT_EQ(list.CalculateNumericValue(nested), 3u); // the level starts at 3
        EXPECT_EQ(list.CalculateNumericValue(second), 2u);
        EXPECT_EQ(list.CalculateNumericValue(ids.Of(Element::Paragraph, 1)), 0u);
        EXPECT_EQ(list.CalculateNumericValue(0), 0u);
        EXPECT_EQ(list.GenerateLevelText(nested, false), L"c)");
        EXPECT_EQ(list.GenerateLevelText(second, false), L"2."); // made from the level when not printed
        // An ID that is not a paragraph of the list gives no text and no error.
        EXPECT_EQ(list.GenerateLevelText(ids.Of(Element::Bookmark), false), L"");
        EXPECT_EQ(list.GetListLevels(), ids.Of(Element::ListLevels));
        EXPECT_EQ(list.GetTopic(), ids.Of(Element::Topic));
    });
    // The template holds the level's number counted from 1, followed by its suffix, so level 1
    // reads %2). Level 8 is not in the sample and gets the defaults: decimal, starting at 1, with
    // a full stop. Past the ninth level there is no set, only null.
    With<CNorvaListStyle>(ids.Of(Element::ListLevels), [&](CNorvaListStyle& levels) {
        const struct {
            uint32_t level;
            int32_t format;
            int32_t start;
            std::wstring levelTemplate;
        } cases[] = {{0, 1, 1, L"%1."}, {1, 2, 3, L"%2)"}, {8, 1, 1, L"%9."}};
        for (const auto& c : cases) {
            const CNorvaListStyleSet* set = levels.GetListStyleProperty(c.level);
            ASSERT_NE(set, nullptr) << c.level;
            EXPECT_EQ(set->numberFormat, c.format);
            EXPECT_EQ(set->startValue, c.start);
            EXPECT_EQ(set->levelTemplate, c.levelTemplate);
        }
        EXPECT_EQ(levels.GetListStyleProperty(9), nullptr);
    });
}

// The record calls give the same relations as the members read by name: Strong is based on style
// 0, and Normal, based on nothing, gives 0.
TEST_F(Records, StylesBookmarksAndLinks)
{
    With<CNorvaDocStyle>(ids.Of(Element::Style, 2), [&](CNorvaDocStyle& style) {
        // Wrapped in std::wstring so that the characters are compared and not two addresses.
        EXPECT_EQ(std::wstring(style.GetStyleName()), L"Strong");
        EXPECT_EQ(style.GetStyleBasedOn(), ids.Of(Element::Style, 0));
    });
    With<CNorvaDocStyle>(ids.Of(Element::Style, 0),
                         [&](CNorvaDocStyle& style) { EXPECT_EQ(style.GetStyleBasedOn(), 0u); });
    // The bookmark's type follows its name and place: _Toc1 counts as a contents bookmark even
    // though it stands on a heading, Sub on its heading is a heading bookmark, and _GoBack on body
    // text is hidden.
    const struct {
        int32_t bookmark;
        CNorvaBookmark::BookmarkType type;
    } bookmarks[] = {{0, CNorvaBookmark::Toc}, {1, CNorvaBookmark::Heading}, {2, CNorvaBookmark::Hidden}};
    for (const auto& c : bookmarks) {
        With<CNorvaBookmark>(ids.Of(Element::Bookmark, c.bookmark), [&](CNorvaBookmark& bookmark) {
            EXPECT_EQ(bookmark.getBookmarkType(), c.type) << c.bookmark;
        });
    }
    With<CNorvaInternalHyperlink>(ids.Of(Element::Hyperlink, 1), [&](CNorvaInternalHyperlink& link) {
        EXPECT_EQ(link.getInternalRef(), ids.Of(Element::Bookmark, 1));
        EXPECT_EQ(link.GetAnnotID(), 2);
    });
    With<CNorvaExternalHyperlink>(ids.Of(Element::Hyperlink, 0), [&](CNorvaExternalHyperlink& link) {
        EXPECT_EQ(link.getExternalRef(), L"https://example.org/a");
    });
}

// Widths are in thousandths of the font size: at 10 points the serif A, 722, is 7.22 points wide.
// The ideograph 0x4E00 takes the full 1000 even in a font that is not East Asian.
TEST_F(Records, FontsByName)
{
    const struct {
        const wchar_t* name;
        uint32_t glyph;
        double width;
        bool eastAsian;
    } cases[] = {
        {L"Liberation Serif", 'A', 722, false},
        {L"Liberation Sans", 'A', 667, false},
        {L"Liberation Sans", ' ', 278, false},
        {L"Liberation Serif", 0x4E00, 1000, false},
    };
    for (const auto& c : cases) {
        With<CNorvaFont>(ids.Font(c.name), [&](CNorvaFont& font) {
            EXPECT_DOUBLE_EQ(font.GetGlyphWidth(c.glyph), c.width) << c.glyph;
            EXPECT_EQ(font.IsEastAsiaFont(), c.eastAsian);
            EXPECT_EQ(font.GetFontWeight(), 400);
            EXPECT_EQ(font.m_kind, CNorvaFont::kDocumentFont);
        });
    }
    // Built directly, with no document behind it. In a fixed-pitch font even the narrow i is 600
    // wide.
    const CNorvaFont courier(7, 0, 0, L"Courier New", 400, false);
    EXPECT_DOUBLE_EQ(courier.GetGlyphWidth('i'), 600);
    // These two differ only in the name they are given, so East Asian fonts are recognised by
    // name, in Latin letters as well as in Chinese characters.
    EXPECT_TRUE(CNorvaFont(7, 0, 0, L"MS Mincho", 400, false).IsEastAsiaFont());
    EXPECT_TRUE(CNorvaFont(7, 0, 0, L"\x5B8B\x4F53", 400, false).IsEastAsiaFont());
}

// The call takes only the low 32 bits of the ID, with the handle saying which model is meant. The
// same number in another model must therefore open nothing, and neither must 0.
TEST_F(Records, DocumentOpensItsOwnObjectsOnly)
{
    const uint64_t font = ids.Font(L"Liberation Serif");
    CNDBObjectPtr opened = CNorvaDocBase::OpenObject(model.handle(), static_cast<uint32_t>(font), 1);
    ASSERT_TRUE(opened);
    EXPECT_NE(dynamic_cast<CNorvaFont*>(opened.get()), nullptr);
    opened->CloseObject();
    Model other;
    EXPECT_FALSE(CNorvaDocBase::OpenObject(other.handle(), static_cast<uint32_t>(font), 1));
    EXPECT_FALSE(CNorvaDocBase::OpenObject(model.handle(), 0, 1));
}

// The tree is built from outline levels: Sub, level 2, comes under the title, level 1. The
// bookmark on the body paragraph is no heading and does not appear, hence a single child.
TEST_F(TextKinds, BookmarkTreeFollowsTheHeadings)
{
    uint32_t size = 9;
    ASSERT_EQ(NorvaDocObjectCollectionGetSize(ids.Of(Element::Bookmark, 0), &size), EngineStatusCode::Success);
    ASSERT_EQ(size, 1u);
    uint64_t child = 0;
    ASSERT_EQ(NorvaDocObjectCollectionGetItem(ids.Of(Element::Bookmark, 0), 0, &child), EngineStatusCode::Success);
    EXPECT_EQ(child, ids.Of(Element::Bookmark, 1));
    // Index 1 is one past the only child; the call fails and resets the output to 0.
    EXPECT_EQ(NorvaDocObjectCollectionGetItem(ids.Of(Element::Bookmark, 0), 1, &child), EngineStatusCode::BadData);
    EXPECT_EQ(child, 0u);
    ASSERT_EQ(NorvaDocObjectCollectionGetSize(ids.Of(Element::Bookmark, 1), &size), EngineStatusCode::Success);
    // A bookmark without children is a success of size 0, whereas a paragraph, which is no
    // bookmark, is BadData.
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(NorvaDocObjectCollectionGetSize(ids.Of(Element::Paragraph, 0), &size), EngineStatusCode::BadData);

    // The table of contents lists the bookmarks of its entries.
    const uint64_t toc = ids.Of(Element::Toc);
    ASSERT_EQ(NorvaCollectionGetSize(toc, &size), EngineStatusCode::Success);
    ASSERT_EQ(size, 2u);
    ASSERT_EQ(NorvaCollectionGetItem(toc, 1, &child), EngineStatusCode::Success);
    EXPECT_EQ(child, ids.Of(Element::Bookmark, 1));
}

// A tag, the character 0x203D and a font name in angle brackets, sets how the private codes after
// it are read, and is itself removed. Thus 0xF0B7 becomes a bullet after Symbol but a plain 0xB7
// with no tag, and after Arial 0xF041 is simply the letter A.
TEST(NoPrivates, SymbolFontsBecomeUnicode)
{
    // The Arial literal is split in two because a hexadecimal escape takes every hex digit that
    // follows: written in one piece, the A would become part of the character 0x203D.
    const struct {
        std::wstring text;
        std::wstring expected;
    } cases[] = {
        {L"<\x203DSymbol>\xF061\xF062 \xF0B7", L"\x03B1\x03B2 \x2022"},
        {L"<\x203DWingdings>\xF0A7\xF0FC", L"\x25AA\x2714"},
        {L"<\x203D"
         L"Arial>\xF041x",
         L"Ax"},
        {L"\xF0B7 plain", L"\x00B7 plain"},
        {L"<\x203DSymbol", L"<\x203DSymbol"}, // no tag without its end
        {L"<\x203DSymbol>", L""},
        {L"", L""},
        {L"\xE000\xF100", L"\xE000\xF100"}, // outside the symbol fonts' range
    };
    for (const auto& c : cases) {
        EXPECT_EQ(norva::pal::ToNoPrivates(c.text), c.expected);
    }
    // One tag governs everything after it, however long: all 100000 characters turn into alpha and
    // none is lost.
    const std::wstring longText(100000, 0xF061);
    EXPECT_EQ(norva::pal::ToNoPrivates(L"<\x203DSymbol>" + longText), std::wstring(100000, 0x03B1));
}

} // namespace
