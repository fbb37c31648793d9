// The OCR result model as the front end builds it through the exports:
// words joined into lines and lines into text regions, the region kinds and
// their casts, and the argument-null texts of the collection constructors.
#include "tests/abi/abi_support.h"

#include "imaging/exports/imaging_exports.h"
#include "interop/exports/interop_exports.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace fe;

namespace {

// Builds OCR words, lines and regions by hand through the exports and checks what they report,
// with no recognition involved. The helpers nest: LineText calls Line, which calls Word for each
// non-null text, and the parts travel as opaque handles that are deleted explicitly. A part's
// handle is deleted as soon as the part is in its collection, so the later text checks also show
// that the collection keeps its entry without that handle. Errors raised by the library are looked
// for in Reports(), which must be empty or hold exactly the expected message.
class OcrResultsTest : public ExportTest {
protected:
    // The font, bold 1, italic 0, size 125 and confidence 90 are fixed here and expected again in
    // WordsKeepWhatTheyWereGiven, so both places must change together.
    void* Word(const char16_t* text) const
    {
        return NF_FN(Lib(), new_NorvaFramework_Imaging_OcrWord)(text, u"Serif", 1, 0, 125, nullptr, nullptr, 90);
    }
    // A line of the given words (an empty pointer for a null entry).
    void* Line(const std::vector<const char16_t*>& texts) const
    {
        void* words = NF_FN(Lib(), new_NorvaFramework_Imaging_OcrWordsCollection__SWIG_0)();
        for (const char16_t* text : texts) {
            // A null entry is added as a null handle, unlike an empty text, which becomes a real
            // word without characters.
            void* word = text != nullptr ? Word(text) : nullptr;
            NF_FN(Lib(), NorvaFramework_Imaging_OcrWordsCollection_Add)(words, word);
            if (word != nullptr) {
                NF_FN(Lib(), delete_NorvaFramework_Imaging_OcrWord)(word);
            }
        }
        // Built only once all words are in; its text is read after the collection's handle is
        // gone, so the line must not depend on that handle.
        void* line = NF_FN(Lib(), new_NorvaFramework_Imaging_OcrLine)(words);
        NF_FN(Lib(), delete_NorvaFramework_Imaging_OcrWordsCollection)(words);
        return line;
    }
    std::u16string LineText(const std::vector<const char16_t*>& texts) const
    {
        void* line = Line(texts);
        std::u16string text = Lib().TakeString(NF_FN(Lib(), NorvaFramework_Imaging_OcrLine_ToString)(line));
        NF_FN(Lib(), delete_NorvaFramework_Imaging_OcrLine)(line);
        return text;
    }
};

TEST_F(OcrResultsTest, LinesJoinTheirWordsWithBlanksAndRegionsTheirLinesWithNewlines)
{
    // A blank precedes each word once some text stands before it: "one", blank, nothing, blank,
    // "three" gives two blanks, while the empty first word of the next case adds none. A null
    // entry counts like an empty text.
    EXPECT_EQ(LineText({u"one", u"", u"three"}), u"one  three");
    EXPECT_EQ(LineText({u"", u"two"}), u"two");
    EXPECT_EQ(LineText({u"one", nullptr, u"three"}), u"one  three");
    EXPECT_EQ(LineText({}), u"");

    void* lines = NF_FN(Lib(), new_NorvaFramework_Imaging_OcrLinesCollection__SWIG_0)();
    void* empty = NF_FN(Lib(), new_NorvaFramework_Imaging_OcrTextRegion)(lines);
    // Read before any line joins the same collection, so the check holds whether or not a region
    // shares the collection it was given.
    EXPECT_EQ(Lib().TakeString(NF_FN(Lib(), NorvaFramework_Imaging_OcrTextRegion_ToString)(empty)), u"");
    // The first element names its type so that auto can deduce the list; the bare braces of the
    // second then convert to the same vector.
    for (const auto& texts : {std::vector<const char16_t*>{u"first", u"line"}, {u"second"}}) {
        void* line = Line(texts);
        NF_FN(Lib(), NorvaFramework_Imaging_OcrLinesCollection_Add)(lines, line);
        NF_FN(Lib(), delete_NorvaFramework_Imaging_OcrLine)(line);
    }
    void* region = NF_FN(Lib(), new_NorvaFramework_Imaging_OcrTextRegion)(lines);
    EXPECT_EQ(Lib().TakeString(NF_FN(Lib(), NorvaFramework_Imaging_OcrTextRegion_ToString)(region)),
              u"first line\nsecond");
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Imaging_OcrTextRegion_OcrLineCount_get)(region), 2);
    NF_FN(Lib(), delete_NorvaFramework_Imaging_OcrTextRegion)(region);
    NF_FN(Lib(), delete_NorvaFramework_Imaging_OcrTextRegion)(empty);
    NF_FN(Lib(), delete_NorvaFramework_Imaging_OcrLinesCollection)(lines);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(OcrResultsTest, WordsKeepWhatTheyWereGiven)
{
    void* word = Word(u"quartz");
    // The size goes in as tenths of a point: 125 comes back as 12.5.
    EXPECT_DOUBLE_EQ(NF_FN(Lib(), NorvaFramework_Imaging_OcrWord_Pts_get)(word), 12.5);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Imaging_OcrWord_Bold_get)(word), 1u);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Imaging_OcrWord_Italic_get)(word), 0u);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Imaging_OcrWord_Confidence_get)(word), 90);
    EXPECT_EQ(Lib().TakeString(NF_FN(Lib(), NorvaFramework_Imaging_OcrWord_GetFont)(word)), u"Serif");
    // A null colour is all-zero bytes.
    void* color = NF_FN(Lib(), NorvaFramework_Imaging_OcrWord_GetBackground)(word);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Interop_Color_getAlpha)(color), 0);
    NF_FN(Lib(), delete_NorvaFramework_Interop_Color)(color);
    // The order is left, Dy, width, height, baseline; five different numbers make a swapped pair
    // show in the getters below.
    NF_FN(Lib(), NorvaFramework_Imaging_OcrWord_SetBounds)(word, 10, 120, 30, 12, 118);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Imaging_OcrWord_Dx_get)(word), 10);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Imaging_OcrWord_Dy_get)(word), 120);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Imaging_OcrWord_GetWidth)(word), 30);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Imaging_OcrWord_Height_get)(word), 12);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Imaging_OcrWord_BaseLine_get)(word), 118);
    // Compared exactly, so a change in the size the library reports fails here even when every
    // getter still agrees.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Imaging_OcrWord_GetMemorySize)(word), 152u);
    NF_FN(Lib(), delete_NorvaFramework_Imaging_OcrWord)(word);
}

TEST_F(OcrResultsTest, RegionsReportTheirKindAndCastOnlyToIt)
{
    void* bare = NF_FN(Lib(), new_NorvaFramework_Imaging_IOcrRegion)();
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Imaging_IOcrRegion_GetObjectType)(bare), 0);
    void* image = NF_FN(Lib(), new_NorvaFramework_Imaging_OcrImageRegion)();
    void* graphic = NF_FN(Lib(), new_NorvaFramework_Imaging_OcrGraphicRegion)();
    void* imageBase = NF_FN(Lib(), NorvaFramework_Imaging_OcrImageRegion_SWIGSmartPtrUpcast)(image);
    void* graphicBase = NF_FN(Lib(), NorvaFramework_Imaging_OcrGraphicRegion_SWIGSmartPtrUpcast)(graphic);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Imaging_IOcrRegion_GetObjectType)(imageBase), 1);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Imaging_IOcrRegion_GetObjectType)(graphicBase), 3);
    // The cast goes by the region's real kind, not by the handle's type: an image region held as
    // its base gives null here.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Imaging_OcrTextRegion_DynamicCast)(imageBase), nullptr);
    void* back = NF_FN(Lib(), NorvaFramework_Imaging_OcrGraphicRegion_DynamicCast)(graphicBase);
    ASSERT_NE(back, nullptr);
    // Set through the cast handle and read back through the original and the base handle, which
    // shows that all of them refer to one region. Of the values, 4 is the height, 5 the line width
    // and 6 the graphic type.
    NF_FN(Lib(), NorvaFramework_Imaging_OcrGraphicRegion_SetBounds)(back, 1, 2, 3, 4, 5, nullptr, 6);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Imaging_OcrGraphicRegion_LineWidth_get)(graphic), 5);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Imaging_OcrGraphicRegion_GraphicType_get)(graphic), 6);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Imaging_IOcrRegion_Height_get)(graphicBase), 4);
    // Upcasts and dynamic casts hand out handles of their own, so each is deleted separately, with
    // the function that matches its type.
    for (void* box : {bare, imageBase, graphicBase}) {
        NF_FN(Lib(), delete_NorvaFramework_Imaging_IOcrRegion)(box);
    }
    NF_FN(Lib(), delete_NorvaFramework_Imaging_OcrGraphicRegion)(back);
    NF_FN(Lib(), delete_NorvaFramework_Imaging_OcrGraphicRegion)(graphic);
    NF_FN(Lib(), delete_NorvaFramework_Imaging_OcrImageRegion)(image);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(OcrResultsTest, NullCollectionsAreReportedByName)
{
    // Both constructors take one handle and return one, so one function pointer type fits them;
    // OcrResults takes three arguments and is checked after the loop.
    const std::pair<void* (*)(void*), const char*> cases[] = {
        {NF_FN(Lib(), new_NorvaFramework_Imaging_OcrLine),
         "NorvaFramework::Imaging::OcrWordsCollection const & type is null"},
        {NF_FN(Lib(), new_NorvaFramework_Imaging_OcrTextRegion),
         "NorvaFramework::Imaging::OcrLinesCollection const & type is null"},
    };
    for (const auto& [make, text] : cases) {
        // Without this the report of the previous case would still be there and the count of one
        // would fail.
        ClearReports();
        EXPECT_EQ(make(nullptr), nullptr);
        ASSERT_EQ(Reports().size(), 1u);
        EXPECT_EQ(Reports()[0].message, text);
    }
    ClearReports();
    // All three arguments are null, yet a single report is expected, the one naming the regions
    // collection.
    EXPECT_EQ(NF_FN(Lib(), new_NorvaFramework_Imaging_OcrResults)(nullptr, nullptr, nullptr), nullptr);
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_EQ(Reports()[0].message, "NorvaFramework::Imaging::IOcrRegionsCollection const & type is null");
}

} // namespace
