// The text wrappers over a model built in the test: paragraphs and runs,
// styles, templates, fonts, lists, links and bookmarks as the engine hands
// them out; index checks, link comparisons that stay antisymmetric, long
// texts, and nothing reaching the engine once the model is closed.
#include "engines/norvacore/norvacore_store.h"
#include "foundation/exceptions.h"
#include "model/native_model.h"
#include "model/objects/bookmark.h"
#include "model/objects/font.h"
#include "model/objects/hyperlink.h"
#include "model/objects/image_shape.h"
#include "model/objects/list.h"
#include "model/objects/paragraph.h"
#include "model/objects/style_template.h"
#include "model/objects/toc.h"
#include "model/topic.h"
#include "tests/unit/engines/norvacore/norvacore_model_text_sample.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace NorvaFramework::Model::Plumbing;
namespace Plumbing = NorvaFramework::Model::Plumbing;
using norvacore::Element;
using NorvaFramework::framework_error;
using NorvaFramework::invalid_operation;
using NorvaFramework::Model::NativeModel;
using NorvaFramework::Model::NativeModelPtr;
using NorvaFramework::Model::NativeModelsCollection;

// Builds the model while holding the registry lock and gives that lock back on both exits. The
// last argument makes the model own its engine handle, so closing it also deletes the engine
// model.
NativeModelPtr Open(NORVAMODELHANDLE handle, bool transformPrivateUnicode)
{
    NativeModelsCollection& models = NativeModelsCollection::Instance();
    models.Lock();
    try {
        auto model = std::make_shared<NativeModel>(handle, transformPrivateUnicode, true);
        models.Unlock();
        return model;
    } catch (...) {
        // The lock is released by hand, so without this branch a constructor that throws would
        // leave the registry locked for whatever opens next.
        models.Unlock();
        throw;
    }
}

// An open model over the sample (or a document of the test's own) and the
// wrappers of its objects, made by the factory from their IDs.
class ModelText : public ::testing::Test {
protected:
    void SetUp() override { OpenDocument(norvacore_test::TextDocument()); }
    // closeNativeModel empties the pointer it is given, so a test that has closed the model itself
    // leaves null here, and closing null does nothing.
    void TearDown() override { NativeModel::closeNativeModel(model); }

    // Replaces the fixture's model. Wrappers made before this call belong to the closed model, so
    // a test that opens its own document has to make its wrappers again afterwards.
    void OpenDocument(reflowcore::Document document, bool transformPrivateUnicode = false)
    {
        // On the call from SetUp the pointer is still null. Later the old model has to go before
        // handle and model are overwritten, while the fixture still refers to it.
        if (model) {
            NativeModel::closeNativeModel(model);
        }
        handle = reflowcore::AdoptModelDocument(std::move(document));
        model = Open(handle, transformPrivateUnicode);
    }

    // Asks the store behind the current handle, so an ID is good for the document open at the time
    // of the call and not for one opened later.
    uint64_t Id(Element element, int32_t index = 0) { return norvacore::StoreOf(handle)->IdOf(element, index); }
    // Turns an element's position into its ID, lets the factory build the wrapper and casts it to
    // the type the test expects. A factory result of null and one of another type both end as
    // null. The failure recorded for it is not fatal, so the null still goes back to the caller,
    // and the message gives the element and index that were asked for.
    template <class T>
    std::shared_ptr<T> Make(Element element, int32_t index = 0)
    {
        auto object = std::dynamic_pointer_cast<T>(MakeModelObject(model, Id(element, index), 0));
        EXPECT_NE(object, nullptr) << static_cast<int>(element) << " " << index;
        return object;
    }
    // Looks the font up by name first, so tests do not depend on where a font stands in the store.
    std::shared_ptr<Font> FontNamed(const wchar_t* name)
    {
        return Make<Font>(Element::Font, norvacore::StoreOf(handle)->FontIndex(name));
    }

    // The engine's handle for the open document. The owning model deletes what it refers to, but
    // the variable keeps its old value after a close, so Id, Make and FontNamed belong before that
    // point.
    NORVAMODELHANDLE handle = nullptr;
    NativeModelPtr model;
};

TEST_F(ModelText, RunsInOrderWithTheirTextAndFormatting)
{
    const auto body = Make<Paragraph>(Element::Paragraph, 1);
    // The count is asked before GetRuns is called for the first time, so it cannot come from a
    // collection that an earlier call filled.
    ASSERT_EQ(body->GetCount(), 5);
    RunsCollection& runs = body->GetRuns();
    // Fatal on purpose: the loop below indexes expected with the positions of runs, and a sixth
    // run would read past the table.
    ASSERT_EQ(runs.size(), 5u);
    // Compares addresses, not contents: a second call hands out the same collection, which is why
    // the reference held in runs can be used through the rest of the test.
    EXPECT_EQ(&body->GetRuns(), &runs);
    // One row for each run, in document order. The page number run still carries text of its own,
    // "7", and the last run has empty text but remains a run with a full style.
    const struct {
        std::wstring text;
        uint32_t weight;
        bool italic;
        double size;
        int32_t underline;
        int32_t position;
        bool pageNumber;
    } expected[] = {
        {L"Plain ", 400, false, 11, -1, 0, false}, {L"bold", 700, false, 11, -1, 0, false},
        {L" italic", 400, true, 9.5, 2, 1, false}, {L"7", 400, false, 11, 1, 2, true},
        {L"", 400, false, 11, -1, 0, false},
    };
    for (size_t i = 0; i < runs.size(); ++i) {
        // Adds the run's position to any failure below, since the checks themselves do not name
        // it.
        SCOPED_TRACE(i);
        Plumbing::Run& run = *runs[i];
        EXPECT_EQ(run.Index(), i);
        EXPECT_EQ(run.GetText(), expected[i].text);
        const TextStyleSmartPtr style = run.GetTextStyle();
        EXPECT_EQ(style->GetObjectType(), 1);
        EXPECT_EQ(style->GetFontWeight(), expected[i].weight);
        EXPECT_EQ(style->GetItalic(), expected[i].italic);
        EXPECT_DOUBLE_EQ(style->GetFontSize(), expected[i].size);
        EXPECT_EQ(style->GetUnderlineType(), expected[i].underline);
        EXPECT_EQ(style->GetCharacterPosition(), expected[i].position);
        EXPECT_EQ(run.GetIsPageNumberField(), expected[i].pageNumber);
    }
    // Colours in the engine's order, alpha 255 when set.
    const TextStyleSmartPtr italic = runs[2]->GetTextStyle();
    ASSERT_TRUE(italic->GetHasTextColor());
    const NorvaFramework::Interop::Color red = italic->GetTextColor();
    EXPECT_EQ(std::vector<int>({red.getRed(), red.getGreen(), red.getBlue(), red.getAlpha()}),
              std::vector<int>({255, 0, 0, 255}));
    const TextStyleSmartPtr plain = runs[0]->GetTextStyle();
    // The getter may still be called when no highlight is set. It then gives white with alpha 0,
    // so callers tell "no colour" from real white by the flag or the alpha, not by red, green and
    // blue.
    EXPECT_FALSE(plain->GetHasHighlightColor());
    const NorvaFramework::Interop::Color none = plain->GetHighlightColor();
    EXPECT_EQ(std::vector<int>({none.getRed(), none.getGreen(), none.getBlue(), none.getAlpha()}),
              std::vector<int>({255, 255, 255, 0}));
    EXPECT_TRUE(italic->GetStrikeThrough());
    EXPECT_TRUE(italic->GetSmallCaps());
}

TEST_F(ModelText, RunReferencesAndTheirMemorySize)
{
    const auto paragraph = Make<Paragraph>(Element::Paragraph, 1);
    RunsCollection& runs = paragraph->GetRuns();
    Plumbing::Run& plain = *runs[0];
    EXPECT_EQ(plain.GetHyperlink(), nullptr);
    // Measured on a run whose hyperlink lookup gave null, as the base to compare the linked run
    // with further down.
    const uint32_t ownSize = plain.GetMemorySize();
    EXPECT_EQ(plain.CalcMemorySize(), ownSize);
    // Start and end are looked up separately: this run opens a bookmark and closes none, so one
    // getter gives an object and the other null.
    ASSERT_NE(plain.GetBookmarkStart(), nullptr);
    EXPECT_EQ(plain.GetBookmarkStart()->GetName(), L"_GoBack");
    EXPECT_EQ(plain.GetBookmarkEnd(), nullptr);

    Plumbing::Run& bold = *runs[1];
    const HyperlinkSmartPtr link = bold.GetHyperlink();
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(bold.GetHyperlink(), link); // kept
    EXPECT_EQ(link->GetObjectType(), 42u);
    // The bold run now holds its link and has to report more than the plain one. Its text is the
    // shorter of the two, four characters against six, so text length does not explain the
    // difference.
    EXPECT_GT(bold.GetMemorySize(), ownSize);
    EXPECT_EQ(ExternalHyperlink::DynamicCast(link)->GetDestination(), L"https://example.org/a");
    EXPECT_EQ(ExternalHyperlink::DynamicCast(link)->GetUrl().getUri(), L"https://example.org/a");

    const auto first = runs[4]->GetInlineShape();
    const auto second = runs[4]->GetInlineShape();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second); // made anew
    // Each call wraps the same engine shape in a new object, so whether two shapes are the same
    // has to be decided by GetRef and not by comparing pointers.
    EXPECT_EQ(first->GetRef(), second->GetRef());
    EXPECT_NE(ImageShape::DynamicCast(first), nullptr);
    EXPECT_EQ(runs[0]->GetInlineShape(), nullptr);

    // Based on the character style, whose template is a text style template.
    const TextStyleTemplateSmartPtr base = bold.GetTextStyle()->GetBasedOn();
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->GetName(), L"Strong");
    // DynamicCast answers a mismatch with null and does not raise, which makes it usable as a test
    // for the kind of template.
    EXPECT_EQ(ParagraphStyleTemplate::DynamicCast(base), nullptr);
    const TextStyleTemplateSmartPtr paragraphBase = plain.GetTextStyle()->GetBasedOn();
    ASSERT_NE(paragraphBase, nullptr);
    // The plain run is based on a paragraph template, so GetBasedOn can give either kind and a
    // caller needs the cast to tell them apart.
    EXPECT_NE(ParagraphStyleTemplate::DynamicCast(paragraphBase), nullptr);
    ASSERT_NE(plain.GetTextStyle()->GetFont(), nullptr);
    EXPECT_EQ(plain.GetTextStyle()->GetFont()->GetName(), L"Liberation Serif");
}

TEST_F(ModelText, ParagraphLevelFormattingTabsAndList)
{
    const auto body = Make<Paragraph>(Element::Paragraph, 1);
    const ParagraphStyleSmartPtr style = body->GetParagraphStyle();
    EXPECT_EQ(style->GetObjectType(), 2);
    // The style reports kParagraphLevel where a run reports its position in the paragraph, which
    // sets formatting of the whole paragraph apart from that of a run.
    EXPECT_EQ(style->Index(), kParagraphLevel);
    EXPECT_EQ(style->GetAlignment(), 3);
    EXPECT_EQ(style->GetLineSpacingType(), 2);
    EXPECT_DOUBLE_EQ(style->GetLeftIndent(), 36);
    // A negative value hangs the first line out to the left of the others: with a left indent of
    // 36 and -18 here, it starts at 18.
    EXPECT_DOUBLE_EQ(style->GetFirstLineIndent(), -18);
    EXPECT_DOUBLE_EQ(style->GetBeforeSpacing(), 6);
    EXPECT_DOUBLE_EQ(style->GetAfterSpacing(), 12);
    EXPECT_DOUBLE_EQ(style->GetLineSpacing(), 14);
    EXPECT_EQ(Make<Paragraph>(Element::Paragraph, 0)->GetParagraphStyle()->GetOutlineLevel(), 1);

    TabStopCollection& tabs = body->GetTabStops();
    // Stops the test if the number of tabs differs, because expected has four rows and is indexed
    // by the tab's position. The order of the stops is therefore checked too.
    ASSERT_EQ(tabs.size(), 4u);
    const struct {
        double position;
        uint32_t alignment;
        uint32_t leader;
    } expected[] = {{36, 2, 1}, {72, 1, 0}, {108, 0, 3}, {144.5, 0, 2}};
    for (size_t i = 0; i < tabs.size(); ++i) {
        EXPECT_DOUBLE_EQ(tabs[i]->GetTabPosition(), expected[i].position) << i;
        EXPECT_EQ(tabs[i]->GetAlignment(), expected[i].alignment) << i;
        EXPECT_EQ(tabs[i]->GetLeader(), expected[i].leader) << i;
    }
    EXPECT_EQ(body->GetAttachedList(), nullptr);
    // Level 0 is also the answer for a paragraph in no list, so the level means something only
    // once GetAttachedList has given a list.
    EXPECT_EQ(body->GetAttachedListLevel(), 0u);
    const auto nested = Make<Paragraph>(Element::Paragraph, 3);
    ASSERT_NE(nested->GetAttachedList(), nullptr);
    // The list is recognised by its engine ID, as the wrapper from the paragraph need not be the
    // object the factory would make for the same list.
    EXPECT_EQ(nested->GetAttachedList()->GetRef(), Id(Element::List));
    EXPECT_EQ(nested->GetAttachedListLevel(), 1u);
    // A paragraph without tab stops gives an empty collection, so callers can loop over it without
    // a check.
    EXPECT_TRUE(nested->GetTabStops().empty());
}

// Needs no open model and so no fixture: a TabStop is worked out from the three engine numbers
// alone.
TEST(TabStops, FromTheEngineTabulator)
{
    // Positions come out divided by 20: 720 gives 36, 10 gives 0.5, and -40 stays negative as -2.
    // Kinds 1 and 2 swap to alignments 2 and 1, while 0, 3 and the unknown 9 give 0. Leaders 1 and
    // 5 pass through unchanged, but 6 and -1 lie outside the accepted range and become 0.
    const struct {
        int32_t position, kind, leader;
        double tabPosition;
        uint32_t alignment, leaderCode;
    } cases[] = {
        {720, 1, 1, 36, 2, 1}, {720, 2, 5, 36, 1, 5}, {0, 3, 6, 0, 0, 0}, {-40, 0, -1, -2, 0, 0}, {10, 9, 0, 0.5, 0, 0},
    };
    for (const auto& c : cases) {
        const TabStop tab(c.position, c.kind, c.leader);
        EXPECT_DOUBLE_EQ(tab.GetTabPosition(), c.tabPosition);
        EXPECT_EQ(tab.GetAlignment(), c.alignment);
        EXPECT_EQ(tab.GetLeader(), c.leaderCode);
    }
}

TEST_F(ModelText, TemplatesAndTheirChain)
{
    const auto heading = Make<ParagraphStyleTemplate>(Element::Style, 1);
    EXPECT_EQ(heading->GetObjectType(), 4u);
    EXPECT_EQ(heading->GetName(), L"Heading 1");
    EXPECT_EQ(heading->GetOutlineLevel(), 1);
    EXPECT_TRUE(heading->GetRightToLeftWriting());
    // The writing direction can be read from the template or from its text style, and the two have
    // to agree.
    EXPECT_EQ(heading->GetTextStyle()->GetRightToLeft(), heading->GetRightToLeftWriting());
    EXPECT_DOUBLE_EQ(heading->GetTextStyle()->GetFontSize(), 16);
    const StyleTemplateSmartPtr base = heading->GetStyleBasedOn();
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->GetName(), L"Normal");
    // The chain ends with null at the template that is based on nothing, which is what stops a
    // caller walking upwards.
    EXPECT_EQ(base->GetStyleBasedOn(), nullptr);
    const auto strong = Make<TextStyleTemplate>(Element::Style, 2);
    // The object type separates the two kinds of template: 3 for a text style here, 4 for the
    // paragraph style above.
    EXPECT_EQ(strong->GetObjectType(), 3u);
    EXPECT_EQ(strong->GetTextStyle()->GetFontWeight(), 700u);
}

TEST_F(ModelText, FontsAndPrivateText)
{
    const auto serif = FontNamed(L"Liberation Serif");
    EXPECT_EQ(serif->GetName(), L"Liberation Serif");
    EXPECT_FALSE(serif->GetBold());
    EXPECT_FALSE(serif->GetItalic());
    EXPECT_FALSE(serif->GetEastAsiaFont());
    EXPECT_DOUBLE_EQ(serif->GetGlyphWidth('W'), 944);
    // This model was opened with the transform switched off, yet a direct call still converts. For
    // this font the low byte is the character: 0xF041 gives 0x41, "A".
    EXPECT_EQ(serif->TransformPrivateToUnicode(L"\xF041"), L"A");
    EXPECT_EQ(serif->TransformPrivateToUnicode(L""), L"");

    // A caller's text of any length comes back whole.
    const std::wstring longText(200000, L'x');
    EXPECT_EQ(serif->TransformPrivateToUnicode(longText), longText);

    // The sample is changed before it is opened: a title run and a bullet get private codes in the
    // Symbol font, so the conversion can be seen in run text and in a list template.
    reflowcore::Document symbols = norvacore_test::TextDocument();
    symbols.paragraphs[0].runs[0].style.font = L"Symbol";
    symbols.paragraphs[0].runs[0].text = L"\xF061\xF062";
    symbols.paragraphs[0].runs[0].style.weight = 700;
    symbols.lists[0].levels[0].labelStyle.font = L"Symbol";
    symbols.lists[0].levels[0].format = reflowcore::ListFormat::Bullet;
    symbols.lists[0].levels[0].bullet = L"\xF0B7";
    // Opened with the transform on, so the getters below convert by themselves. This also closes
    // the first model, and serif must not be used from here on.
    OpenDocument(symbols, true);
    const auto title = Make<Paragraph>(Element::Paragraph, 0);
    // The result depends on the font: in Symbol, 0xF061 is the Greek alpha and not the letter "a"
    // its low byte would give elsewhere.
    EXPECT_EQ(title->GetRuns()[0]->GetText(), L"\x03B1\x03B2");
    const auto levels = Make<List>(Element::List)->GetListLevels();
    ASSERT_NE(levels, nullptr);
    EXPECT_EQ(levels->GetListStyle(0)->GetTemplate(), L"\x2022");
    const auto symbol = FontNamed(L"Symbol");
    // One private character after 200000 ordinary ones: the conversion has to reach the end of the
    // text and change just that one.
    EXPECT_EQ(symbol->TransformPrivateToUnicode(longText + L"\xF061"), longText + L"\x03B1");
}

TEST_F(ModelText, ListsTheirItemsAndLevels)
{
    const auto list = Make<List>(Element::List);
    // The wrapper counts the paragraphs it has fetched, not those in the engine, so the count is 0
    // until GetAttachedParagraphs has run.
    EXPECT_EQ(list->GetCount(), 0);
    ParagraphsCollection& items = list->GetAttachedParagraphs();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(list->GetCount(), 3);
    EXPECT_EQ(list->GetAttachedParagraphs().size(), 3u); // refilled, not appended
    // The second item sits one level deeper, where numbering starts at 3 in letters with the
    // template "%2)", so it reads "c)" and its value is 3. The outer level then goes on from 1 to
    // 2, undisturbed by the nested item.
    const std::wstring labels[] = {L"1.", L"c)", L"2."};
    const uint32_t numbers[] = {1, 3, 2};
    for (size_t i = 0; i < items.size(); ++i) {
        ASSERT_NE(items[i], nullptr);
        EXPECT_EQ(list->GenerateLevelText(items[i]), labels[i]);
        EXPECT_EQ(list->CalculateNumericValue(items[i]), numbers[i]);
    }
    EXPECT_THROW(list->CalculateNumericValue(nullptr), std::invalid_argument);
    ASSERT_NE(list->GetTopic(), nullptr);
    EXPECT_EQ(list->GetTopic()->GetObjectType(), 10u);

    const ListLevelsSmartPtr levels = list->GetListLevels();
    ASSERT_NE(levels, nullptr);
    ASSERT_EQ(levels->GetCount(), 9);
    for (int32_t level = 0; level < 9; ++level) {
        const ListStyleSmartPtr style = levels->GetListStyle(level);
        EXPECT_EQ(style->Index(), static_cast<uint32_t>(level));
        EXPECT_EQ(style->GetObjectType(), 3);
        // Both ways to a level's style lead to the same object and not to equal copies, hence the
        // comparison of raw pointers.
        EXPECT_EQ(style.get(), levels->GetListStyles()[static_cast<size_t>(level)].get());
    }
    EXPECT_EQ(levels->GetListStyle(1)->GetFormat(), 2);
    EXPECT_EQ(levels->GetListStyle(1)->GetStartValue(), 3);
    EXPECT_EQ(levels->GetListStyle(1)->GetTemplate(), L"%2)");
    EXPECT_DOUBLE_EQ(levels->GetListStyle(1)->GetLeftIndent(), 72);
    // Valid levels run from 0 to 8. The cases are the first index past the end, a negative one
    // that must not wrap round to a large unsigned value, and one far outside.
    for (const int32_t index : {9, -1, 1000}) {
        EXPECT_THROW(levels->GetListStyle(index), std::out_of_range) << index;
    }
}

TEST_F(ModelText, BookmarksAndTheirChildren)
{
    const auto title = Make<Bookmark>(Element::Bookmark, 0);
    EXPECT_EQ(title->GetName(), L"_Toc1");
    EXPECT_EQ(title->GetType(), 2);
    EXPECT_TRUE(title->GetIsHidden());
    EXPECT_EQ(title->GetPageNumber(), 1);
    ASSERT_EQ(title->GetCount(), 1u);
    const BookmarkSmartPtr sub = title->GetChild(0);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->GetName(), L"Sub");
    EXPECT_EQ(sub->GetType(), 1);
    EXPECT_EQ(sub->GetPageNumber(), 2);
    // With one child, 0 is the sole valid index. The exception is caught by hand because its text
    // is checked too, and a call that returns is recorded before the loop goes on to the next
    // index.
    for (const int32_t index : {1, -1}) {
        try {
            title->GetChild(index);
            ADD_FAILURE() << index;
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), "index");
        }
    }
    const auto toc = Make<TOC>(Element::Toc);
    // Has to be fatal, as the next line reads the second entry without a check of its own.
    ASSERT_EQ(toc->Count(), 2);
    EXPECT_NE(Bookmark::DynamicCast(toc->GetNorvaObjects()[1]), nullptr);
}

TEST_F(ModelText, LinksCompareAntisymmetrically)
{
    reflowcore::Document document = norvacore_test::TextDocument();
    document.bookmarks = {{L"Alpha", 0}, {L"alpha", 5}, {L"Beta", 1}};
    // Each entry is an address and the position of a bookmark, with -1 for none. Links 3 and 5
    // share "Alpha", link 4 points at "alpha", and 6 and 7 have neither address nor target.
    document.hyperlinks = {
        {L"https://example.org/a", -1},
        {L"https://example.org/a/", -1},
        {L"https://example.org/a", -1},
        {L"", 0},
        {L"", 1},
        {L"", 0},
        {L"", -1},
        {L"", -1},
    };
    OpenDocument(document);
    std::vector<HyperlinkSmartPtr> links;
    for (int32_t i = 0; i < 8; ++i) {
        links.push_back(Make<Hyperlink>(Element::Hyperlink, i));
    }
    // Built directly and not by the factory, so it is neither an internal nor an external link.
    const auto plain = std::make_shared<Hyperlink>(model);
    // The expected value is for Compare(first, second). The loop derives the reversed result, so
    // each pair is listed in one direction.
    const struct {
        HyperlinkSmartPtr first, second;
        int32_t expected;
    } cases[] = {
        {nullptr, nullptr, 0},    {links[0], nullptr, 1},   {links[0], links[1], -1}, // a prefix sorts first
        {links[0], links[2], 0},  {links[3], links[4], -1}, // "Alpha" before "alpha": the smaller code unit
        {links[3], links[5], 0},                            // the same bookmark
        {links[6], links[7], 0},                            // no target either side
        {links[6], links[3], -1},                           // no target before a named one
        {links[3], links[0], -1},                           // internal before external
        {links[0], plain, 1},                               // a link of no kind sorts after
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Hyperlink::Compare(c.first, c.second), c.expected);
        // Swapping the arguments must flip the sign, for two links here and for pairs with a null
        // in the branch below. The pair with plain is left out because it gives 1 whichever side
        // plain is on, as the check after the loop shows.
        if (c.second && c.first && c.second != plain) {
            EXPECT_EQ(Hyperlink::Compare(c.second, c.first), -c.expected);
        } else if (!c.first || !c.second) {
            EXPECT_EQ(Hyperlink::Compare(c.second, c.first), -c.expected);
        }
    }
    EXPECT_EQ(plain->Compare(links[0]), 1);

    const auto internal = InternalHyperlink::DynamicCast(links[4]);
    ASSERT_NE(internal, nullptr);
    ASSERT_NE(internal->GetBookmark(), nullptr);
    EXPECT_EQ(internal->GetBookmark()->GetName(), L"alpha");
    // The ID is the link's position plus one: 5 for link 4 here, and 2 for the external link 1
    // below.
    EXPECT_EQ(internal->GetAnnotID(), 5);
    // A link with no address and no target is still made as an internal link, so its bookmark has
    // to be checked for null.
    EXPECT_EQ(InternalHyperlink::DynamicCast(links[6])->GetBookmark(), nullptr);
    EXPECT_EQ(ExternalHyperlink::DynamicCast(links[1])->GetAnnotID(), 2);
}

// After the model closes, every operation that would hand a kept engine
// handle to the engine raises "DontUseCoreModelAfterClose" instead.
TEST_F(ModelText, NothingReachesTheEngineAfterClose)
{
    const auto body = Make<Paragraph>(Element::Paragraph, 1);
    // Copies the collection, though its elements stay shared, so the operations below can reach
    // the runs without asking the paragraph again.
    RunsCollection runs = body->GetRuns();
    ASSERT_NE(runs[1]->GetHyperlink(), nullptr); // kept before the close
    const auto heading = Make<ParagraphStyleTemplate>(Element::Style, 1);
    const auto font = FontNamed(L"Liberation Serif");
    const auto list = Make<List>(Element::List);
    const ListLevelsSmartPtr levels = list->GetListLevels();
    const auto bookmark = Make<Bookmark>(Element::Bookmark, 0);
    // Two separate wrappers of one engine link, so Compare gets two real arguments. The link has
    // to be an internal one, since two operations use the result of the cast without a check.
    const auto link = Make<Hyperlink>(Element::Hyperlink, 1);
    const auto other = Make<Hyperlink>(Element::Hyperlink, 1);
    // Fetched before the close so that the list operations get a real paragraph and cannot fail on
    // a null argument instead. It also fills the list, which the count at the end relies on.
    const ParagraphSmartPtr item = list->GetAttachedParagraphs()[0];
    // Empties the fixture's pointer as well. The wrappers above stay alive and are what the
    // operations now call.
    NativeModel::closeNativeModel(model);

    // Each name is printed when its operation fails. The lambdas capture the locals by reference,
    // so they have to run inside this test. Fetching a level's style works after the close, as the
    // end of the test shows, so in the ListStyle rows it is the getter after it that must raise.
    const std::pair<const char*, std::function<void()>> operations[] = {
        {"Run::GetText", [&] { runs[0]->GetText(); }},
        {"Run::IsPageNumberField", [&] { runs[0]->GetIsPageNumberField(); }},
        {"Run::GetHyperlink", [&] { runs[1]->GetHyperlink(); }},
        {"Run::GetBookmarkStart", [&] { runs[0]->GetBookmarkStart(); }},
        {"Run::GetInlineShape", [&] { runs[4]->GetInlineShape(); }},
        {"TextStyle::FontSize", [&] { runs[0]->GetTextStyle()->GetFontSize(); }},
        {"TextStyle::Italic", [&] { runs[0]->GetTextStyle()->GetItalic(); }},
        {"TextStyle::GetFont", [&] { runs[0]->GetTextStyle()->GetFont(); }},
        {"TextStyle::GetBasedOn", [&] { runs[0]->GetTextStyle()->GetBasedOn(); }},
        {"Paragraph::Count", [&] { body->GetCount(); }},
        {"Paragraph::GetTabStops", [&] { body->GetTabStops(); }},
        {"Paragraph::GetAttachedList", [&] { body->GetAttachedList(); }},
        {"Paragraph::AttachedListLevel", [&] { body->GetAttachedListLevel(); }},
        {"StyleTemplate::GetName", [&] { heading->GetName(); }},
        {"StyleTemplate::GetStyleBasedOn", [&] { heading->GetStyleBasedOn(); }},
        {"ParagraphStyleTemplate::OutlineLevel", [&] { heading->GetOutlineLevel(); }},
        {"Font::GetName", [&] { font->GetName(); }},
        {"Font::GetGlyphWidth", [&] { font->GetGlyphWidth('A'); }},
        {"Font::Bold", [&] { font->GetBold(); }},
        {"Font::TransformPrivateToUnicode", [&] { font->TransformPrivateToUnicode(L"x"); }},
        {"List::GetAttachedParagraphs", [&] { list->GetAttachedParagraphs(); }},
        {"List::CalculateNumericValue", [&] { list->CalculateNumericValue(item); }},
        {"List::GenerateLevelText", [&] { list->GenerateLevelText(item); }},
        {"List::GetTopic", [&] { list->GetTopic(); }},
        {"List::GetListLevels", [&] { list->GetListLevels(); }},
        {"ListStyle::Format", [&] { levels->GetListStyle(0)->GetFormat(); }},
        {"ListStyle::GetTemplate", [&] { levels->GetListStyle(0)->GetTemplate(); }},
        {"ListStyle::LeftIndent", [&] { levels->GetListStyle(0)->GetLeftIndent(); }},
        {"Bookmark::Type", [&] { bookmark->GetType(); }},
        {"Bookmark::Count", [&] { bookmark->GetCount(); }},
        {"Bookmark::GetChild", [&] { bookmark->GetChild(0); }},
        {"Bookmark::GetName", [&] { bookmark->GetName(); }},
        {"Hyperlink::Compare", [&] { Hyperlink::Compare(link, other); }},
        {"InternalHyperlink::GetBookmark", [&] { InternalHyperlink::DynamicCast(link)->GetBookmark(); }},
        {"InternalHyperlink::GetAnnotID", [&] { InternalHyperlink::DynamicCast(link)->GetAnnotID(); }},
    };
    for (const auto& [name, operation] : operations) {
        try {
            operation();
            // Not fatal, so one operation that gets through does not hide the result of those
            // after it.
            ADD_FAILURE() << name << " did not raise";
        } catch (const invalid_operation& e) {
            EXPECT_STREQ(e.what(), "DontUseCoreModelAfterClose") << name;
        } catch (const std::exception& e) {
            ADD_FAILURE() << name << " raised " << e.what();
        }
    }
    // What the wrappers hold without the engine is still theirs.
    EXPECT_EQ(body->GetRuns().size(), 5u);
    EXPECT_EQ(levels->GetListStyle(8)->Index(), 8u);
    EXPECT_EQ(list->GetCount(), 3);
}

} // namespace
