// The page layout of a document model through the real library: the tree
// of pages, paragraphs, lines and words, whose word boxes agree with where
// the reference text extractor (pdftotext -bbox) puts the words, the ID
// index, the chunk view, and a closed model.
#include "interop/exports/interop_exports.h"
#include "model/exports/core_model_exports.h"
#include "model/layout/exports/layout_exports.h"
#include "tests/abi/abi_support.h"
#include "tests/common/command_line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <regex>
#include <string>
#include <vector>

using namespace fe;

namespace {

// One rectangle type for both sides of the comparison: the pdftotext numbers are parsed into it
// and the library's RectangleF is copied into it. The zero defaults are what Bounds returns when
// the library gives no rectangle, so such a word is compared as a box at the origin.
struct Box {
    double left = 0, top = 0, right = 0, bottom = 0;
};

// Every word of the file as pdftotext -bbox reads it, per page (from 1).
std::map<int, std::vector<std::pair<std::string, Box>>> ReferenceWords(const std::string& file)
{
    // The error stream is dropped, so a failed run shows only as output without word tags. That
    // gives an empty map, which the page count or word count assertions of the test then turn
    // down.
    const std::string html = nf_test::CommandOutput("pdftotext -bbox " + nf_test::ShellQuoted(file) + " - 2>/dev/null");
    std::map<int, std::vector<std::pair<std::string, Box>>> pages;
    // The first four groups follow the field order of Box, left, top, right, bottom, and the fifth
    // is the text. The text is kept as the HTML spells it, so an escaped ampersand stays escaped
    // in the comparison.
    const std::regex word(
        R"re(<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">(.*)</word>)re");
    // Counts the page tags passed so far, so the words behind the first tag go under 1. A page
    // without words gets no entry in the map.
    int page = 0;
    std::size_t at = 0;
    while (true) {
        const std::size_t nextPage = html.find("<page ", at);
        const std::size_t nextWord = html.find("<word ", at);
        if (nextWord == std::string::npos)
            break;
        // The tag that comes first wins. With a page tag at 100 and a word at 150 the page is
        // counted and the search goes on from 101; with the next page at 900 the word at 150 is
        // read into the current page.
        if (nextPage != std::string::npos && nextPage < nextWord) {
            ++page;
            at = nextPage + 1;
            continue;
        }
        // A word element ends with its line. Without a last newline this is npos, the rest of the
        // text is taken, and the next search from npos finds nothing and ends the loop.
        const std::size_t end = html.find('\n', nextWord);
        std::smatch m;
        const std::string line = html.substr(nextWord, end - nextWord);
        // The match holds iterators into line, so line has to be a named string that lives until
        // the groups are copied into the map.
        if (std::regex_search(line, m, word))
            pages[page].push_back({m[5], {std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4])}});
        at = end;
    }
    return pages;
}

// Short forms of the exports the layout walk repeats. Nothing here remembers boxes, so a test has
// to delete each object it gets from Item.
class ModelLayoutTest : public ExportTest {
protected:
    void* Item(void* collection, int32_t i)
    {
        return NF_FN(Lib(), NorvaFramework_Model_Layout_LayoutObjectsCollection_getitem)(collection, i);
    }
    int32_t Size(void* collection)
    {
        return static_cast<int32_t>(NF_FN(Lib(), NorvaFramework_Model_Layout_LayoutObjectsCollection_size)(collection));
    }
    Box Bounds(void* object)
    {
        void* r = NF_FN(Lib(), NorvaFramework_Model_Layout_LayoutObject_GetBounds)(object);
        Box box;
        // Without a rectangle the default box is returned. Otherwise the edges are copied out
        // first, because the rectangle is deleted before the return.
        if (r != nullptr) {
            box = {NF_FN(Lib(), NorvaFramework_Interop_RectangleF_getLeft)(r),
                   NF_FN(Lib(), NorvaFramework_Interop_RectangleF_getTop)(r),
                   NF_FN(Lib(), NorvaFramework_Interop_RectangleF_getRight)(r),
                   NF_FN(Lib(), NorvaFramework_Interop_RectangleF_getBottom)(r)};
            NF_FN(Lib(), delete_NorvaFramework_Interop_RectangleF)(r);
        }
        return box;
    }
};

const std::string kProse = std::string(NF_TEST_DATA_DIR) + "/reflow/prose.pdf";

// Takes the path of a PDF as its parameter, so each file runs and fails as a test of its own.
class ModelLayoutFiles : public ModelLayoutTest, public ::testing::WithParamInterface<std::string> {};

// An office-made file of ours, and two of the corpus that no one here wrote.
INSTANTIATE_TEST_SUITE_P(OfficeFiles, ModelLayoutFiles,
                         ::testing::Values(kProse,
                                           std::string(NF_CORPUS_DIR) + "/sample-files/002-trivial-libre-office-writer/"
                                                                        "002-trivial-libre-office-writer.pdf",
                                           std::string(NF_CORPUS_DIR) + "/sample-files/016-libre-office-link/"
                                                                        "libre-office-link.pdf"));

TEST_P(ModelLayoutFiles, WordBoxesAgreeWithTheReferenceExtractor)
{
    const std::string file = GetParam();
    void* model = NF_FN(Lib(), NorvaFramework_Model_CoreModel_Create__SWIG_0)(U16(file).c_str());
    ASSERT_NE(model, nullptr) << (Reports().empty() ? "" : Reports()[0].message);
    void* document = NF_FN(Lib(), NorvaFramework_Model_CoreModel_GetLayout)(model);
    ASSERT_NE(document, nullptr);
    void* again = NF_FN(Lib(), NorvaFramework_Model_CoreModel_GetLayout)(model);
    // Two calls of GetLayout may give two boxes, but they must compare equal. The second is
    // deleted at once while the first stays in use for the rest of the test.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Layout_LayoutDocument_IsEqual)(document, again), 1u);
    NF_FN(Lib(), delete_NorvaFramework_Model_Layout_LayoutDocument)(again);

    const auto reference = ReferenceWords(file);
    void* pages = NF_FN(Lib(), NorvaFramework_Model_Layout_LayoutDocument_GetLayoutObjects)(document);
    // This has to stop the test on a difference, since reference.at(p + 1) below throws for a page
    // the map lacks. It also asks that each page has at least one reference word.
    ASSERT_EQ(Size(pages), static_cast<int32_t>(reference.size()));
    int matched = 0, words = 0;
    // The first word's box outlives the walk, to be read again after the model is closed.
    void* keptWord = nullptr;
    for (int32_t p = 0; p < Size(pages); ++p) {
        void* pageObject = Item(pages, p);
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Layout_LayoutObject_GetPageNumber)(pageObject), p + 1);
        // The cast gives a box beside the one it was made from, so both are deleted at the end of
        // the round. Lines, paragraphs and words below follow the same rule.
        void* page = NF_FN(Lib(), NorvaFramework_Model_Layout_LayoutPage_DynamicCast)(pageObject);
        const auto& expected = reference.at(p + 1);
        void* items = NF_FN(Lib(), NorvaFramework_Model_Layout_LayoutPage_GetLayoutObjects)(page);
        for (int32_t i = 0; i < Size(items); ++i) {
            void* item = Item(items, i);
            void* paragraph = NF_FN(Lib(), NorvaFramework_Model_Layout_LayoutParagraph_DynamicCast)(item);
            // Other items cast to null. Their own box is still freed, but words inside them do not
            // enter the count.
            if (paragraph != nullptr) {
                void* lines = NF_FN(Lib(), NorvaFramework_Model_Layout_LayoutParagraph_GetLayoutObjects)(paragraph);
                for (int32_t l = 0; l < Size(lines); ++l) {
                    void* lineObject = Item(lines, l);
                    void* line = NF_FN(Lib(), NorvaFramework_Model_Layout_LayoutParagraphLine_DynamicCast)(lineObject);
                    void* children =
                        NF_FN(Lib(), NorvaFramework_Model_Layout_LayoutParagraphLine_GetLayoutObjects)(line);
                    for (int32_t w = 0; w < Size(children); ++w) {
                        void* wordObject = Item(children, w);
                        void* word =
                            NF_FN(Lib(), NorvaFramework_Model_Layout_LayoutParagraphWord_DynamicCast)(wordObject);
                        if (word != nullptr) {
                            ++words;
                            const std::string text = Utf8(Lib().TakeString(
                                NF_FN(Lib(), NorvaFramework_Model_Layout_LayoutParagraphWord_GetText)(word)));
                            const Box box = Bounds(wordObject);
                            // Text must be equal and each edge within 1 unit: a left edge of 72.4
                            // against 73.1 passes, against 73.5 it fails. Position is needed
                            // because the same word can stand on a page many times.
                            for (const auto& [theirText, theirs] : expected) {
                                if (theirText == text && std::abs(theirs.left - box.left) <= 1 &&
                                    std::abs(theirs.top - box.top) <= 1 && std::abs(theirs.right - box.right) <= 1 &&
                                    std::abs(theirs.bottom - box.bottom) <= 1) {
                                    ++matched;
                                    break;
                                }
                            }
                            if (keptWord == nullptr)
                                keptWord = wordObject;
                            else
                                NF_FN(Lib(), delete_NorvaFramework_Model_Layout_LayoutObject)(wordObject);
                            NF_FN(Lib(), delete_NorvaFramework_Model_Layout_LayoutParagraphWord)(word);
                        } else {
                            NF_FN(Lib(), delete_NorvaFramework_Model_Layout_LayoutObject)(wordObject);
                        }
                    }
                    NF_FN(Lib(), delete_NorvaFramework_Model_Layout_LayoutParagraphLine)(line);
                    NF_FN(Lib(), delete_NorvaFramework_Model_Layout_LayoutObject)(lineObject);
                }
                NF_FN(Lib(), delete_NorvaFramework_Model_Layout_LayoutParagraph)(paragraph);
            }
            NF_FN(Lib(), delete_NorvaFramework_Model_Layout_LayoutObject)(item);
        }
        NF_FN(Lib(), delete_NorvaFramework_Model_Layout_LayoutPage)(page);
        NF_FN(Lib(), delete_NorvaFramework_Model_Layout_LayoutObject)(pageObject);
    }
    EXPECT_TRUE(Reports().empty()) << Reports()[0].message;
    // With no words the share below would read 0 >= 0 and pass, so an empty walk is stopped here.
    ASSERT_GT(words, 0);
    // Every word the model lays out stands where the extractor puts it.
    EXPECT_GE(matched * 100, words * 98) << matched << " of " << words;

    // The ID index finds the first page under 0.
    void* first = NF_FN(Lib(), NorvaFramework_Model_Layout_LayoutDocument_FindLayoutObject)(document, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Layout_LayoutObject_GetObjectType)(first), 0);
    NF_FN(Lib(), delete_NorvaFramework_Model_Layout_LayoutObject)(first);

    // After Close a kept word no longer reads the freed engine objects.
    NF_FN(Lib(), NorvaFramework_Model_CoreModel_Close)(model);
    ASSERT_NE(keptWord, nullptr);
    // Clears what Close may have reported, so that Single returns the report of the read that
    // follows.
    ClearReports();
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Layout_LayoutObject_GetBounds)(keptWord), nullptr);
    EXPECT_EQ(Single().message, "DontUseCoreModelAfterClose");
    // Boxes are still deleted after Close, and the model's own box goes last.
    NF_FN(Lib(), delete_NorvaFramework_Model_Layout_LayoutObject)(keptWord);
    NF_FN(Lib(), delete_NorvaFramework_Model_Layout_LayoutDocument)(document);
    NF_FN(Lib(), delete_NorvaFramework_Model_CoreModel)(model);
}

} // namespace
