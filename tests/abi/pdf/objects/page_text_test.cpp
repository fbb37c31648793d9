// The page's text layout, search and selection and its scanned-page flags
// through the real library: words of corpus files found where the
// reference text extractor (pdftotext -bbox) puts them, rectangle
// selections, the engine's options, the growth of the selected-text
// buffer, generated pages with and without text over an image, pages the
// engine does not know, and a closed document.
#include "tests/abi/abi_support.h"
#include "tests/abi/document_api.h"
#include "tests/abi/page_api.h"
#include "tests/abi/pdf_objects_api.h"
#include "tests/common/command_line.h"
#include "tests/common/hebrew_page.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

using namespace fe;
using nf_test::FixturePage;

namespace {

struct Sides {
    double left = 0;
    double right = 0;
    double bottom = 0;
    double top = 0;
};

std::ostream& operator<<(std::ostream& out, const Sides& s)
{
    return out << "[" << s.left << " " << s.right << " " << s.bottom << " " << s.top << "]";
}

void ExpectNear(const Sides& ours, const Sides& theirs, double tolerance)
{
    EXPECT_NEAR(ours.left, theirs.left, tolerance) << ours << " against " << theirs;
    EXPECT_NEAR(ours.right, theirs.right, tolerance) << ours << " against " << theirs;
    EXPECT_NEAR(ours.bottom, theirs.bottom, tolerance) << ours << " against " << theirs;
    EXPECT_NEAR(ours.top, theirs.top, tolerance) << ours << " against " << theirs;
}

// The words of page 1 as pdftotext -bbox places them, turned into the
// page's own space (y up) by the page height it gives.
struct ReferenceWord {
    std::string text;
    Sides box;
};

std::vector<ReferenceWord> ReferenceWords(const std::string& file)
{
    const std::string html = nf_test::CommandOutput("pdftotext -bbox -f 1 -l 1 " + nf_test::ShellQuoted(file) + " -");
    std::smatch page;
    if (!std::regex_search(html, page, std::regex(R"re(<page width="([-0-9.]+)" height="([-0-9.]+)">)re"))) {
        return {};
    }
    const double height = std::stod(page[2]);
    const std::regex word(
        R"re(<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">(.*)</word>)re");
    std::vector<ReferenceWord> words;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        words.push_back({m[5], {std::stod(m[1]), std::stod(m[3]), height - std::stod(m[4]), height - std::stod(m[2])}});
    }
    return words;
}

const char* const kCorpusTextFile = "sample-files/002-trivial-libre-office-writer/002-trivial-libre-office-writer.pdf";

// Pages over the image /Im (the whole page) and with text shown in a
// visible or an invisible render mode.
const std::vector<FixturePage> kScanPages = {
    {"0 0 200 100", "q 200 0 0 100 0 0 cm /Im Do Q"},
    {"0 0 200 100", "BT /F1 10 Tf 10 40 Td (Hello World hello helloworld) Tj ET"},
    {"0 0 200 100", "q 200 0 0 100 0 0 cm /Im Do Q BT 3 Tr /F1 20 Tf 10 40 Td (Hidden words) Tj ET"},
    {"0 0 200 100", "q 200 0 0 100 0 0 cm /Im Do Q BT /F1 20 Tf 10 40 Td (Shown words) Tj ET"},
    {"0 0 200 100", "BT 3 Tr /F1 20 Tf 10 40 Td (Hidden alone) Tj ET"},
    // An image covering a quarter of the page.
    {"0 0 200 100", "q 100 0 0 50 0 0 cm /Im Do Q"},
};

class PdfPageTextTest : public ExportTest {
protected:
    const Item& Page(std::size_t i) const { return m_file.Page(i); }

    // A RectangleF made from the four sides, freed with the test.
    void* Rect(const Sides& s)
    {
        void* rectangle = NF_FN(Lib(), new_NorvaFramework_Interop_RectangleF__SWIG_1)(s.left, s.top, s.right, s.bottom);
        m_rectangles.emplace_back(rectangle, NF_FN(Lib(), delete_NorvaFramework_Interop_RectangleF));
        return rectangle;
    }
    // The sides of a RectangleF result, which is freed.
    Sides Take(void* rectangle) const
    {
        Sides s{NF_FN(Lib(), NorvaFramework_Interop_RectangleF_getLeft)(rectangle),
                NF_FN(Lib(), NorvaFramework_Interop_RectangleF_getRight)(rectangle),
                NF_FN(Lib(), NorvaFramework_Interop_RectangleF_getBottom)(rectangle),
                NF_FN(Lib(), NorvaFramework_Interop_RectangleF_getTop)(rectangle)};
        NF_FN(Lib(), delete_NorvaFramework_Interop_RectangleF)(rectangle);
        return s;
    }

    int32_t Search(const Item& page, const std::string& text, bool matchCase, bool wholeWords) const
    {
        return page.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_SearchText), U16(text).c_str(),
                         matchCase ? 1u : 0u, wholeWords ? 1u : 0u);
    }
    bool Select(const Item& page, void* rectangle, uint32_t option) const
    {
        return page.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_SelectText), rectangle, option) != 0;
    }
    std::string Selected(const Item& page) const
    {
        char16_t* text = page.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_GetSelectedText));
        EXPECT_NE(text, nullptr);
        return Utf8(Lib().TakeString(text));
    }
    Sides SelectHit(const Item& page, int32_t index) const
    {
        void* bounds = page.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_SetTextSelection), index);
        return bounds != nullptr ? Take(bounds) : Sides{-1, -1, -1, -1};
    }
    // "scanned vector invisible" as the three getters answer.
    std::string Flags(const Item& page) const
    {
        std::ostringstream flags;
        flags << page.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_IsScanned_get)) << " "
              << page.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_IsVectorText_get)) << " "
              << page.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_HasInvisibleText_get));
        return flags.str();
    }

    PageFile m_file{Lib()};
    std::vector<std::unique_ptr<void, void (*)(void*)>> m_rectangles;
};

TEST_F(PdfPageTextTest, CorpusWordsAreFoundAndSelectedWhereTheReferenceExtractorPutsThem)
{
    if (!nf_test::HasProgram("pdftotext")) {
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    }
    const struct {
        const char* file;
        const char* word;
    } cases[] = {
        {kCorpusTextFile, "nonumy"},
        {"sample-files/004-pdflatex-4-pages/pdflatex-4-pages.pdf", "some"},
        {"sample-files/026-latex-multicolumn/multicolumn.pdf", "Maecenas"},
        {"sample-files/016-libre-office-link/libre-office-link.pdf", "awesome"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.word);
        const std::vector<ReferenceWord> reference = ReferenceWords(Corpus(c.file));
        const ReferenceWord* first = nullptr;
        for (const ReferenceWord& w : reference) {
            if (w.text == c.word) {
                first = &w;
                break;
            }
        }
        ASSERT_NE(first, nullptr);
        m_file.Open(Corpus(c.file));
        const int32_t hits = Search(Page(0), c.word, true, true);
        EXPECT_GE(hits, 1);
        // The first hit is the selection the search leaves.
        EXPECT_EQ(Selected(Page(0)), c.word);
        ExpectNear(SelectHit(Page(0), 0), first->box, 1.0);
        EXPECT_EQ(Selected(Page(0)), c.word);
        // The first option matches case: the word in capitals is found only
        // without it.
        std::string capitals = c.word;
        for (char& ch : capitals) {
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        }
        EXPECT_EQ(Search(Page(0), capitals, true, true), 0);
        EXPECT_EQ(Search(Page(0), capitals, false, true), hits);
        EXPECT_TRUE(Reports().empty()) << Reports().front().message;
    }
}

TEST_F(PdfPageTextTest, RightToLeftWordsAreSelectedAndFoundAsRead)
{
    // A Hebrew line with "ISO 9001" inside it, then an English line that
    // quotes a Hebrew name of two words (tests/common/hebrew_page.h: each
    // Hebrew word stands as its glyphs do, read from its right end).
    const std::string content = "BT /F2 7 Tf 4 200 Td (abcde fghij ) Tj /F1 7 Tf (ISO 9001 ) Tj "
                                "/F2 7 Tf (klmno) Tj ET "
                                "BT /F1 7 Tf 4 180 Td (Quoting the name ) Tj /F2 7 Tf (pqrst uvwxy ) Tj "
                                "/F1 7 Tf (in English) Tj ET";
    const std::string path = m_file.Scratch() / "hebrew.pdf";
    std::ofstream(path, std::ios::binary) << nf_test::HebrewPagePdf(content);
    m_file.Open(path);
    const Item& page = Page(0);
    using nf_test::HebrewAsRead;
    ASSERT_TRUE(Select(page, Rect({-1000, 1000, -1000, 1000}), 0));
    // The Hebrew line from its right end, "ISO 9001" left to right; the
    // name inside the English line from its right end.
    const std::u16string name = HebrewAsRead("uvwxy") + u" " + HebrewAsRead("pqrst");
    EXPECT_EQ(Selected(page), Utf8(HebrewAsRead("klmno") + u" ISO 9001 " + HebrewAsRead("fghij") + u" " +
                                   HebrewAsRead("abcde") + u"\nQuoting the name " + name + u" in English"));
    const struct {
        std::u16string text;
        int32_t hits;
    } searches[] = {
        {name, 1},
        {HebrewAsRead("pqrst") + u" " + HebrewAsRead("uvwxy"), 0},
        {u"the name " + HebrewAsRead("uvwxy"), 1},
        {u"ISO 9001 " + HebrewAsRead("fghij"), 1},
        {u"9001 ISO", 0},
    };
    for (const auto& c : searches) {
        EXPECT_EQ(Search(page, Utf8(c.text), false, false), c.hits) << Utf8(c.text);
    }
    // A hit becomes the selection, its words as read.
    ASSERT_EQ(Search(page, Utf8(name), false, false), 1);
    EXPECT_EQ(Selected(page), Utf8(name));
    EXPECT_TRUE(Reports().empty()) << Reports().front().message;
}

TEST_F(PdfPageTextTest, RectanglesSelectWordsOrCharactersAndTheirText)
{
    if (!nf_test::HasProgram("pdftotext")) {
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    }
    const std::vector<ReferenceWord> words = ReferenceWords(Corpus(kCorpusTextFile));
    ASSERT_GE(words.size(), 3u);
    ASSERT_EQ(words[0].text, "Lorem");
    ASSERT_EQ(words[2].text, "dolor");
    m_file.Open(Corpus(kCorpusTextFile));
    const Item& page = Page(0);
    const auto around = [](const Sides& first, const Sides& last) {
        return Sides{first.left - 1, last.right + 1, first.bottom - 1, first.top + 1};
    };
    const Sides threeWords = around(words[0].box, words[2].box);

    EXPECT_TRUE(Select(page, Rect(threeWords), 0));
    EXPECT_EQ(Selected(page), "Lorem ipsum dolor");
    // Sides given top below bottom and right before left: the same words.
    EXPECT_TRUE(Select(page, Rect({threeWords.right, threeWords.left, threeWords.top, threeWords.bottom}), 0));
    EXPECT_EQ(Selected(page), "Lorem ipsum dolor");

    // Option 0 replaces the selection, any other option adds to it.
    EXPECT_TRUE(Select(page, Rect(around(words[0].box, words[0].box)), 0));
    EXPECT_EQ(Selected(page), "Lorem");
    EXPECT_TRUE(Select(page, Rect(around(words[2].box, words[2].box)), 1));
    EXPECT_EQ(Selected(page), "Lorem dolor");

    // Asking whether a rectangle holds text leaves the selection.
    const auto canSelect = NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_CanSelectTextWithRect);
    EXPECT_EQ(page.Call(canSelect, Rect({0, 20, 0, 20})), 0u);
    EXPECT_EQ(page.Call(canSelect, Rect(threeWords)), 1u);
    EXPECT_EQ(Selected(page), "Lorem dolor");

    // Character by character: the left half of "Lorem" cuts the word.
    const Sides lorem = words[0].box;
    const Sides half{lorem.left - 1, (lorem.left + lorem.right) / 2, lorem.bottom - 1, lorem.top + 1};
    EXPECT_EQ(page.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_SelectTextWithRect), Rect(half), 0u), 1u);
    const std::string cut = Selected(page);
    EXPECT_FALSE(cut.empty());
    EXPECT_LT(cut.size(), 5u);
    EXPECT_EQ(std::string("Lorem").compare(0, cut.size(), cut), 0) << cut;

    // A rectangle over no text empties the selection.
    EXPECT_FALSE(Select(page, Rect({0, 20, 0, 20}), 0));
    EXPECT_EQ(Selected(page), "");
    EXPECT_TRUE(Reports().empty()) << Reports().front().message;
}

TEST_F(PdfPageTextTest, SelectedTextLongerThanTheFirstBuffersComesWhole)
{
    // Page 1 of the two-column file holds some thousands of characters, so
    // the buffer grows twice or more before the text fits.
    m_file.Open(Corpus("sample-files/026-latex-multicolumn/multicolumn.pdf"));
    const Item& page = Page(0);
    EXPECT_TRUE(Select(page, Rect({-10000, 10000, -10000, 10000}), 0));
    const std::string all = Selected(page);
    EXPECT_GT(all.size(), 2048u);
    EXPECT_EQ(all.find('\0'), std::string::npos);
    EXPECT_NE(all.find("Abstract"), std::string::npos);
    EXPECT_NE(all.find("Maecenas"), std::string::npos);
    // The last word of the page's text ends the selection.
    const std::string tail = all.substr(all.find_last_of(" \n") + 1);
    EXPECT_FALSE(tail.empty());
    EXPECT_GE(Search(page, tail, true, false), 1);
    EXPECT_TRUE(Reports().empty()) << Reports().front().message;
}

TEST_F(PdfPageTextTest, SearchOptionsCountHitsAndHitsBecomeTheSelection)
{
    m_file.Open(kScanPages);
    const Item& page = Page(1); // "Hello World hello helloworld"
    const struct {
        const char* text;
        bool matchCase;
        bool wholeWords;
        int32_t hits;
    } cases[] = {
        {"hello", false, false, 3}, {"hello", true, false, 2},      {"hello", false, true, 2},
        {"hello", true, true, 1},   {"World hello", true, true, 1}, {"absent", false, false, 0},
        {"", false, false, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Search(page, c.text, c.matchCase, c.wholeWords), c.hits)
            << "'" << c.text << "' case " << c.matchCase << " words " << c.wholeWords;
    }
    EXPECT_TRUE(Reports().empty()) << Reports().front().message;

    ASSERT_EQ(Search(page, "hello", false, false), 3);
    const Sides first = SelectHit(page, 0);
    const Sides second = SelectHit(page, 1);
    EXPECT_EQ(Selected(page), "hello");
    EXPECT_LT(first.right, second.left);
    EXPECT_NEAR(first.bottom, second.bottom, 0.5);
    // A negative index keeps the selection and gives its bounds.
    ExpectNear(SelectHit(page, -1), second, 1e-9);
    // An index past the hits fails and leaves the selection.
    const auto bounds = page.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_SetTextSelection), 3);
    EXPECT_EQ(bounds, nullptr);
    const Report failure = Single();
    EXPECT_EQ(failure.slot, "framework");
    EXPECT_TRUE(
        std::regex_match(failure.message, std::regex(R"(PdfPageSetTextSelection\(-?\d+,-?\d+,3,0,0,0,0\) == Fail)")))
        << failure.message;
    ClearReports();
    EXPECT_EQ(Selected(page), "hello");
}

TEST_F(PdfPageTextTest, LayoutAndSelectionBelongToThePageNotToTheWrapper)
{
    m_file.Open(kScanPages);
    const auto buildLayout = NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_BuildLayout);
    const auto resetLayout = NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_ResetLayout);
    const auto loadPage = NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_LoadPage);
    EXPECT_EQ(Page(1).Call(loadPage), 0);
    EXPECT_EQ(Page(1).Call(buildLayout), 0);
    ASSERT_EQ(Search(Page(1), "World", true, true), 1);

    // A second wrapper of the same page sees the selection the first made.
    std::vector<Item> again = Pages(Lib(), m_file.Document().Pdf());
    ASSERT_EQ(again.size(), m_file.Pages().size());
    EXPECT_EQ(Selected(again[1]), "World");
    EXPECT_EQ(again[1].Call(resetLayout), 0);
    EXPECT_EQ(Selected(Page(1)), "");
    // The layout is built again by the calls that need it.
    EXPECT_EQ(Search(Page(1), "World", true, true), 1);
    EXPECT_TRUE(Reports().empty()) << Reports().front().message;
}

TEST_F(PdfPageTextTest, NullRectangleArgumentsAreFourZeros)
{
    m_file.Open(kScanPages);
    const Item& page = Page(1);
    ASSERT_EQ(Search(page, "World", true, true), 1);
    // Four zeros hold no text: added to the selection they leave it, in
    // place of it they empty it; no argument is reported missing.
    EXPECT_TRUE(Select(page, nullptr, 1));
    EXPECT_EQ(Selected(page), "World");
    EXPECT_FALSE(Select(page, nullptr, 0));
    EXPECT_EQ(Selected(page), "");
    EXPECT_EQ(page.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_SelectTextWithRect), nullptr, 0u), 0u);
    EXPECT_EQ(page.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_CanSelectTextWithRect), nullptr), 0u);
    EXPECT_TRUE(Reports().empty()) << Reports().front().slot << " " << Reports().front().message;
}

TEST_F(PdfPageTextTest, ScannedPageFlagsTellImagesFromTextAndAreAskedOnce)
{
    m_file.Open(kScanPages);
    const char* const expected[] = {
        "1 0 0", // the image alone
        "0 1 0", // text alone
        "1 0 1", // a scan with its invisible text layer
        "0 1 0", // text shown over the image
        "0 0 1", // invisible text alone
        "0 0 0", // an image too small for a scan
    };
    ASSERT_EQ(m_file.Pages().size(), std::size(expected));
    for (std::size_t i = 0; i < m_file.Pages().size(); ++i) {
        EXPECT_EQ(Flags(Page(i)), expected[i]) << "page " << i + 1;
    }
    EXPECT_TRUE(Reports().empty()) << Reports().front().message;

    // The flags stay with the wrappers that loaded them, also after the
    // document is closed; a wrapper that never asked cannot ask any more.
    std::vector<Item> fresh = Pages(Lib(), m_file.Document().Pdf());
    m_file.Document().Close();
    ClearReports();
    for (std::size_t i = 0; i < m_file.Pages().size(); ++i) {
        EXPECT_EQ(Flags(Page(i)), expected[i]) << "page " << i + 1;
    }
    EXPECT_TRUE(Reports().empty()) << Reports().front().message;
    EXPECT_EQ(fresh[0].Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_HasInvisibleText_get)), 0u);
    EXPECT_EQ(TakeReport("DontUseNativeDocumentAfterClose"), "invalid");
}

TEST_F(PdfPageTextTest, PageOutsideThePageTreeReportsEachEngineFailure)
{
    m_file.Open(kScanPages);
    // A new page dictionary that no page tree lists: the engine knows no
    // such page.
    Item loose = m_file.LoosePage();
    ASSERT_TRUE(loose);
    const std::string d = R"(-?\d+)";
    const struct {
        const char* name;
        std::function<int64_t()> call;
        std::string message;
    } cases[] = {
        {"BuildLayout", [&] { return loose.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_BuildLayout)); },
         "PdfPageBuildLayout\\(" + d + ", " + d + "\\) == Fail"},
        {"ResetLayout", [&] { return loose.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_ResetLayout)); },
         "PdfPageResetLayout\\(" + d + ", " + d + "\\) == Fail"},
        {"LoadPage", [&] { return loose.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_LoadPage)); },
         "PdfPageLoad\\(" + d + ", " + d + "\\) == Fail"},
        {"SearchText", [&] { return Search(loose, "héllo", true, false); },
         "PdfPageSearchText\\(" + d + "," + d + ",héllo,1,0,0\\) == Fail"},
        {"SelectText",
         [&] {
             return int64_t{Select(loose, Rect({1, 2, 3, 4}), 1)};
         },
         "PdfPageSelectText\\(" + d + "," + d + ",1,2,3,4,1,0\\) == Fail"},
        {"SelectTextWithRect",
         [&] {
             return int64_t{loose.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_SelectTextWithRect),
                                       Rect({1.5, 2, 3, 4}), 0u)};
         },
         "PdfPageSelectTextWithRect\\(" + d + "," + d + ",1.5,2,3,4,0,0\\) == Fail"},
        {"CanSelectTextWithRect",
         [&] {
             return int64_t{loose.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_CanSelectTextWithRect),
                                       Rect({1, 2, 3, 4}))};
         },
         "PdfPageCanSelectTextWithRect\\(" + d + "," + d + ",1,2,3,4,0\\) == Fail"},
        {"SetTextSelection",
         [&] {
             return int64_t{loose.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_SetTextSelection), 0) !=
                            nullptr};
         },
         "PdfPageSetTextSelection\\(" + d + "," + d + ",0,0,0,0,0\\) == Fail"},
        // Asked again on the next getter, since the first ask failed.
        {"IsScanned",
         [&] { return int64_t{loose.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_IsScanned_get))}; },
         "PdfDocumentIsScannedPage\\(" + d + "," + d + "," + d + "," + d + "," + d + "\\) == Fail"},
        {"IsVectorText",
         [&] { return int64_t{loose.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_IsVectorText_get))}; },
         "PdfDocumentIsScannedPage\\(" + d + "," + d + "," + d + "," + d + "," + d + "\\) == Fail"},
    };
    for (const auto& c : cases) {
        ClearReports();
        EXPECT_EQ(c.call(), 0) << c.name;
        const Report report = Single();
        EXPECT_EQ(report.slot, "framework") << c.name;
        EXPECT_TRUE(std::regex_match(report.message, std::regex(c.message))) << c.name << ": " << report.message;
    }
    // The selected text of a failing engine is the empty text, not a null
    // buffer, and nothing is reported.
    ClearReports();
    EXPECT_EQ(Selected(loose), "");
    EXPECT_TRUE(Reports().empty()) << Reports().front().message;
}

TEST_F(PdfPageTextTest, ClosedDocumentRefusesEveryTextCall)
{
    m_file.Open(kScanPages);
    const Item& page = Page(1);
    void* rectangle = Rect({0, 200, 0, 100});
    m_file.Document().Close();
    ClearReports();
    const struct {
        const char* name;
        std::function<int64_t()> call;
    } cases[] = {
        {"BuildLayout", [&] { return page.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_BuildLayout)); }},
        {"ResetLayout", [&] { return page.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_ResetLayout)); }},
        {"LoadPage", [&] { return page.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_LoadPage)); }},
        {"SearchText", [&] { return Search(page, "World", false, false); }},
        {"SelectText", [&] { return int64_t{Select(page, rectangle, 0)}; }},
        {"SelectTextWithRect",
         [&] {
             return int64_t{
                 page.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_SelectTextWithRect), rectangle, 0u)};
         }},
        {"CanSelectTextWithRect",
         [&] {
             return int64_t{
                 page.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_CanSelectTextWithRect), rectangle)};
         }},
        {"SetTextSelection",
         [&] {
             return int64_t{page.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_SetTextSelection), 0) !=
                            nullptr};
         }},
        {"GetSelectedText",
         [&] {
             return int64_t{page.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_GetSelectedText)) != nullptr};
         }},
        {"IsScanned",
         [&] { return int64_t{page.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_IsScanned_get))}; }},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.call(), 0) << c.name;
        EXPECT_EQ(TakeReport("DontUseNativeDocumentAfterClose"), "invalid") << c.name;
    }
}

} // namespace
