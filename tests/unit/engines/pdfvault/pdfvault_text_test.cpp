// Text layout, search and selection of the PDF engine stand-in: a
// generated page with known words and places, and the corpus against the
// reference text extractor (pdftotext -bbox).
#include "tests/common/hebrew_page.h"
#include "tests/unit/engines/pdfvault/page_fixture.h"

#include <cmath>
#include <cstring>
#include <regex>

namespace {

using namespace pagetest;
using Scratch = unit::ScratchFolder;

// Helvetica 20 on a page of 200 x 260 points: "World" starts at
// 20 + 20 * 2.556 and ends 20 * 2.611 further (the font's widths).
// A third line holds letters beyond ASCII: "École été naïve".
const char* const kLines =
    "BT /F1 20 Tf 20 200 Td (Hello World) Tj ET BT /F1 20 Tf 20 150 Td (Second line hello) Tj ET "
    "BT /F1 20 Tf 20 100 Td (\311cole \351t\351 na\357ve) Tj ET";
constexpr double kWorldLeft = 20 + 20 * 2.556;
constexpr double kWorldRight = kWorldLeft + 20 * 2.611;

struct Rect {
    double left = 0, right = 0, bottom = 0, top = 0;
};

class TextPage : public ::testing::Test {
protected:
    void Open(const std::string& pageEntries = "")
    {
        WriteFile(scratch / "text.pdf", OnePagePdf(kLines, "", {}, pageEntries));
        pdf = std::make_unique<OpenPdf>((scratch / "text.pdf").string());
        ASSERT_EQ(pdf->status, 0u);
        page = pdf->Page(0);
    }
    void SetUp() override { Open(); }

    std::wstring Selected()
    {
        std::vector<wchar_t> buffer(256, L'\0');
        int32_t length = 256;
        EXPECT_EQ(PdfPageGetSelectedText(pdf->document, page, buffer.data(), &length), 0u);
        return buffer.data();
    }
    Rect Selection(int32_t index, EngineStatus expected = 0)
    {
        Rect r;
        EXPECT_EQ(PdfPageSetTextSelection(pdf->document, page, index, &r.left, &r.right, &r.bottom, &r.top), expected);
        return r;
    }
    int32_t Search(const std::u16string& text, uint8_t matchCase = 0, uint8_t wholeWords = 0)
    {
        int32_t hits = -1;
        EXPECT_EQ(PdfPageSearchText(pdf->document, page, text.c_str(), matchCase, wholeWords, &hits), 0u);
        return hits;
    }
    bool Select(Rect r, uint8_t option, bool characters = false)
    {
        uint8_t selected = 2;
        const auto call = characters ? &PdfPageSelectTextWithRect : &PdfPageSelectText;
        EXPECT_EQ(call(pdf->document, page, r.left, r.right, r.bottom, r.top, option, &selected), 0u);
        return selected == 1;
    }

    Scratch scratch;
    std::unique_ptr<OpenPdf> pdf;
    PdfItemHandle page = nullptr;
};

TEST_F(TextPage, SearchCountsHits)
{
    const struct {
        const char16_t* text;
        uint8_t matchCase, wholeWords;
        int32_t hits;
    } cases[] = {
        {u"hello", 0, 0, 2},  {u"Hello", 1, 0, 1}, {u"LINE", 1, 0, 0},  {u"hell", 0, 0, 2},
        {u"hell", 0, 1, 0},   {u"hello", 0, 1, 2}, {u"o", 0, 0, 5},     {u"World Second", 0, 0, 1},
        {u"absent", 0, 0, 0}, {u"", 0, 0, 0},      {u"école", 0, 0, 1}, {u"ÉTÉ NAÏVE", 0, 0, 1},
        {u"ÉCOLE", 1, 0, 0},  {u"École", 1, 1, 1}, {u"t", 0, 1, 0},     {u"na", 0, 1, 0},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        EXPECT_EQ(Search(c.text, c.matchCase, c.wholeWords), c.hits) << "case " << i;
    }
}

TEST_F(TextPage, FirstHitBecomesTheSelectionWithItsPlace)
{
    ASSERT_EQ(Search(u"world"), 1);
    EXPECT_EQ(Selected(), L"World");
    const Rect r = Selection(-1);
    EXPECT_NEAR(r.left, kWorldLeft, 1.0);
    EXPECT_NEAR(r.right, kWorldRight, 1.0);
    EXPECT_LT(r.bottom, 200);
    EXPECT_GT(r.top, 200);
    EXPECT_LT(r.top - r.bottom, 25);
    // A hit may cross words and lines; its text keeps the line break.
    ASSERT_EQ(Search(u"world second"), 1);
    EXPECT_EQ(Selected(), L"World\nSecond");
    // Nothing found: nothing selected.
    ASSERT_EQ(Search(u"absent"), 0);
    EXPECT_EQ(Selected(), L"");
    const Rect none = Selection(-1);
    EXPECT_EQ(none.right - none.left, 0);
}

TEST_F(TextPage, SetTextSelectionWalksTheHits)
{
    ASSERT_EQ(Search(u"hello"), 2);
    const Rect first = Selection(0);
    const Rect second = Selection(1);
    EXPECT_EQ(Selected(), L"hello");
    EXPECT_GT(first.bottom, 190);
    EXPECT_LT(second.bottom, 150);
    EXPECT_GT(second.top, 150);
    const Rect past = Selection(2, 3u);
    EXPECT_EQ(past.left + past.right + past.bottom + past.top, 0);
    EXPECT_EQ(Selected(), L"hello");
}

TEST_F(TextPage, RectangleSelections)
{
    const Rect secondLine{0, 200, 140, 170};
    EXPECT_TRUE(Select(secondLine, 0));
    EXPECT_EQ(Selected(), L"Second line hello");
    // Sides given reversed: the same rectangle.
    EXPECT_TRUE(Select(Rect{200, 0, 170, 140}, 0));
    EXPECT_EQ(Selected(), L"Second line hello");
    // Option 1 adds to the selection; the text stays in reading order.
    EXPECT_TRUE(Select(Rect{0, 200, 190, 220}, 1));
    EXPECT_EQ(Selected(), L"Hello World\nSecond line hello");
    // Only words whose centres are inside count.
    EXPECT_TRUE(Select(Rect{0, kWorldLeft + 10, 190, 220}, 0));
    EXPECT_EQ(Selected(), L"Hello");
    EXPECT_FALSE(Select(Rect{0, 10, 0, 10}, 0));
    EXPECT_EQ(Selected(), L"");
    // Character by character: the rectangle cuts "World" after "Wo".
    const Rect cut{kWorldLeft - 1, kWorldLeft + 29, 190, 215};
    EXPECT_TRUE(Select(cut, 0, true));
    EXPECT_EQ(Selected(), L"Wo");
    uint8_t selectable = 2;
    ASSERT_EQ(PdfPageCanSelectTextWithRect(pdf->document, page, 0, 10, 0, 10, &selectable), 0u);
    EXPECT_EQ(selectable, 0);
    ASSERT_EQ(PdfPageCanSelectTextWithRect(pdf->document, page, cut.left, cut.right, cut.bottom, cut.top, &selectable),
              0u);
    EXPECT_EQ(selectable, 1);
    EXPECT_EQ(Selected(), L"Wo");
}

TEST_F(TextPage, SelectedTextBufferProtocol)
{
    ASSERT_TRUE(Select(Rect{0, 200, 140, 170}, 0));
    const struct {
        int32_t capacity;
        std::wstring text; // what the buffer holds after the call
    } cases[] = {
        {0, L"xxxxx"}, {5, L"xxxxx"}, {17, L"xxxxx"}, {18, L"Second line hello"}, {1000, L"Second line hello"}};
    for (const auto& c : cases) {
        std::vector<wchar_t> buffer(1000, L'x');
        buffer[5] = L'\0';
        int32_t length = c.capacity;
        ASSERT_EQ(PdfPageGetSelectedText(pdf->document, page, buffer.data(), &length), 0u) << c.capacity;
        EXPECT_EQ(length, 18) << c.capacity;
        EXPECT_EQ(std::wstring(buffer.data()), c.text) << c.capacity;
    }
    // Failures give length 0, which ends a caller's loop of growing buffers.
    std::vector<wchar_t> buffer(8);
    int32_t length = 8;
    EXPECT_EQ(PdfPageGetSelectedText(pdf->document, nullptr, buffer.data(), &length), 3u);
    EXPECT_EQ(length, 0);
    length = 8;
    EXPECT_EQ(PdfPageGetSelectedText(pdf->document, page, nullptr, &length), 3u);
    EXPECT_EQ(length, 0);
}

TEST_F(TextPage, ResetLayoutForgetsHitsAndSelection)
{
    ASSERT_EQ(PdfPageBuildLayout(pdf->document, page), 0u);
    ASSERT_EQ(PdfPageLoad(pdf->document, page), 0u);
    ASSERT_EQ(Search(u"hello"), 2);
    ASSERT_EQ(PdfPageResetLayout(pdf->document, page), 0u);
    EXPECT_EQ(Selected(), L"");
    Selection(0, 3u);
    for (const auto call : {&PdfPageBuildLayout, &PdfPageResetLayout, &PdfPageLoad}) {
        EXPECT_EQ(call(pdf->document, nullptr), 3u);
        EXPECT_EQ(call(nullptr, page), 3u);
    }
}

// The layout follows the document's edits, saved or not: a media box cut
// below the first line leaves that line off the page.
TEST_F(TextPage, LayoutFollowsEdits)
{
    ASSERT_EQ(Search(u"world"), 1);
    PdfItemHandle mediaBox = nullptr, top = nullptr;
    ASSERT_EQ(PdfDictionaryGetValueByKey(page, "MediaBox", &mediaBox), 0u);
    ASSERT_EQ(PdfArrayGetValue(mediaBox, 3, &top), 0u);
    ASSERT_EQ(PdfNumberSetValue(top, 180), 0u);
    EXPECT_EQ(Search(u"world"), 0);
    EXPECT_EQ(Search(u"second"), 1);
}

// Word boxes are in the page's own space, whatever way the page is turned.
TEST_F(TextPage, WordBoxesStayInThePageSpaceWhenTurned)
{
    for (const int rotation : {0, 90, 180, 270, -90}) {
        Open("/Rotate " + std::to_string(rotation));
        int32_t count = 0;
        ASSERT_EQ(PdfPageGetLayoutWordCount(pdf->document, page, &count), 0u);
        ASSERT_EQ(count, 8) << rotation;
        // Reading order follows the page as it shows: found by its text.
        wchar_t text[16] = {};
        int32_t length = 16;
        Rect r;
        for (int32_t i = 0; i < count && std::wstring(text) != L"World"; ++i) {
            length = 16;
            ASSERT_EQ(PdfPageGetLayoutWord(pdf->document, page, i, text, &length, &r.left, &r.right, &r.bottom, &r.top),
                      0u);
        }
        ASSERT_EQ(std::wstring(text), L"World") << rotation;
        EXPECT_NEAR(r.left, kWorldLeft, 1.0) << rotation;
        EXPECT_NEAR(r.right, kWorldRight, 1.0) << rotation;
        EXPECT_LT(r.bottom, 200) << rotation;
        EXPECT_GT(r.top, 200) << rotation;
        for (const int32_t index : {-1, 8}) {
            length = 16;
            EXPECT_EQ(
                PdfPageGetLayoutWord(pdf->document, page, index, text, &length, &r.left, &r.right, &r.bottom, &r.top),
                3u);
        }
    }
}

// Text as a reader sees it: words a wide gap apart on one line (table
// cells, a contents line and its page number) keep a space between them;
// lines drawn at 90 and 180 degrees read as lines, in their own direction,
// and search finds their words.
TEST_F(TextPage, WideGapsAndTurnedLinesReadAsTheyShow)
{
    const struct {
        const char* name;
        std::string content;
        std::wstring selected;
        std::u16string found;
    } cases[] = {
        {"cells", "BT /F1 10 Tf 20 200 Td (r1-a) Tj 60 0 Td (r1-b) Tj 60 0 Td (r1-c) Tj ET", L"r1-a r1-b r1-c",
         u"r1-b r1-c"},
        {"contents", "BT /F1 10 Tf 20 200 Td (Foo) Tj 140 0 Td (2) Tj ET", L"Foo 2", u"Foo 2"},
        {"turned 90", "BT /F1 12 Tf 0 1 -1 0 100 40 Tm (Rotated words here) Tj ET", L"Rotated words here",
         u"words here"},
        {"turned 180", "BT /F1 12 Tf -1 0 0 -1 180 150 Tm (Upside down line) Tj ET", L"Upside down line", u"down line"},
        {"turned 270", "BT /F1 12 Tf 0 -1 1 0 100 220 Tm (Going down) Tj ET", L"Going down", u"Going down"},
        // A sliver of a word painted again over it is another drawing.
        {"drawn over", "BT /F1 10 Tf 20 200 Td (Hefty) Tj ET BT /F1 10 Tf 20 200 Td (He) Tj ET", L"He Hefty", u"Hefty"},
        // A note's number raised in small type before a word is a word; a
        // raised ending after one belongs to it.
        {"raised ending", "BT /F1 12 Tf 20 200 Td (the 1) Tj 6 Ts /F1 7 Tf (st) Tj 0 Ts /F1 12 Tf ( day) Tj ET",
         L"the 1st day", u"1st"},
        {"note mark", "BT /F1 12 Tf 20 200 Td (see) Tj 30 0 Td 6 Ts /F1 7 Tf (12) Tj 0 Ts /F1 12 Tf (Deaton) Tj ET",
         L"see 12 Deaton", u"Deaton"},
        // A word broken at a line end reads whole, the line break after it.
        {"broken word", "BT /F1 10 Tf 20 200 Td (con-) Tj 0 -12 Td (sectetur elit) Tj ET", L"con-sectetur\nelit",
         u"elit"},
        {"new sentence", "BT /F1 10 Tf 20 200 Td (Pro-) Tj 0 -12 Td (Sed elit) Tj ET", L"Pro-\nSed elit", u"elit"},
        {"dash apart", "BT /F1 10 Tf 20 200 Td (pages 1 -) Tj 0 -12 Td (and more) Tj ET", L"pages 1 -\nand more",
         u"more"},
    };
    for (const auto& c : cases) {
        WriteFile(scratch / "case.pdf", OnePagePdf(c.content, ""));
        pdf = std::make_unique<OpenPdf>((scratch / "case.pdf").string());
        ASSERT_EQ(pdf->status, 0u) << c.name;
        page = pdf->Page(0);
        EXPECT_TRUE(Select({-1000, 1000, -1000, 1000}, 0)) << c.name;
        EXPECT_EQ(Selected(), c.selected) << c.name;
        EXPECT_EQ(Search(c.found), 1) << c.name;
        EXPECT_EQ(Search(c.found, 0, 1), 1) << c.name;
    }
}

// A Hebrew line with English inside it (tests/common/hebrew_page.h): the
// page shows each Hebrew word as its glyphs stand, the reverse of how it is
// read.
std::wstring HebrewAsRead(const std::string& shown)
{
    const std::u16string read = nf_test::HebrewAsRead(shown);
    return std::wstring(read.begin(), read.end());
}

TEST_F(TextPage, LatinRunsOfARightToLeftLineReadInTheirOwnOrder)
{
    // Left to right as it stands: two Hebrew words, "ISO 9001", one Hebrew
    // word, "New York", one Hebrew word; then a Hebrew line of one word and
    // a number.
    const std::string content = "BT /F2 7 Tf 4 200 Td (abcde fghij ) Tj /F1 7 Tf (ISO 9001 ) Tj "
                                "/F2 7 Tf (klmno ) Tj /F1 7 Tf (New York ) Tj /F2 7 Tf (pqrst) Tj ET "
                                "BT /F2 7 Tf 100 180 Td (uvwxy ) Tj /F1 7 Tf (12) Tj ET";
    WriteFile(scratch / "rtl.pdf", nf_test::HebrewPagePdf(content));
    pdf = std::make_unique<OpenPdf>((scratch / "rtl.pdf").string());
    ASSERT_EQ(pdf->status, 0u);
    page = pdf->Page(0);
    ASSERT_TRUE(Select({-1000, 1000, -1000, 1000}, 0));
    // From the right end; the Latin runs left to right, each gap between
    // the words it stands between.
    EXPECT_EQ(Selected(), HebrewAsRead("pqrst") + L" New York " + HebrewAsRead("klmno") + L" ISO 9001 " +
                              HebrewAsRead("fghij") + L" " + HebrewAsRead("abcde") + L"\n12 " + HebrewAsRead("uvwxy"));
    const struct {
        std::u16string text;
        int32_t hits;
    } searches[] = {{u"New York", 1}, {u"York New", 0}, {u"ISO 9001", 1}, {u"9001 ISO", 0}};
    for (const auto& c : searches) {
        EXPECT_EQ(Search(c.text), c.hits) << std::string(c.text.begin(), c.text.end());
    }
    ASSERT_EQ(Search(u"New York"), 1);
    EXPECT_EQ(Selected(), L"New York");
}

std::string Utf8(const std::wstring& text)
{
    std::string out;
    for (const wchar_t wc : text) {
        const auto c = static_cast<uint32_t>(wc);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string Unescaped(std::string text)
{
    const std::pair<const char*, const char*> entities[] = {{"&lt;", "<"},   {"&gt;", ">"},  {"&quot;", "\""},
                                                            {"&apos;", "'"}, {"&#39;", "'"}, {"&amp;", "&"}};
    for (const auto& [entity, character] : entities) {
        for (std::size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1)) {
            text.replace(at, std::strlen(entity), character);
        }
    }
    return text;
}

struct PlacedWord {
    std::string text;
    Rect box; // as the page shows: left, right, and bottom/top as y down from the top
};

// The engine's words as the page shows them (points from the top left of
// the turned crop box, y down), as the reference extractor gives them.
std::vector<PlacedWord> EngineWords(const OpenPdf& pdf, PdfItemHandle page)
{
    Rect crop;
    int32_t rotation = 0;
    EXPECT_EQ(PdfPageGetDisplayBox(pdf.document, page, &crop.left, &crop.right, &crop.bottom, &crop.top, &rotation),
              0u);
    // A clockwise turn (y down) about the crop box's centre.
    const double angle = rotation * M_PI / 180;
    const double cosA = std::round(std::cos(angle)), sinA = std::round(std::sin(angle));
    const auto shown = [&](double x, double y) {
        // Page space, y down from the crop box's top, then turned about
        // the page's centre and moved back to the top left.
        const double cx = (crop.left + crop.right) / 2, cy = (crop.top + crop.bottom) / 2;
        const double dx = x - cx, dy = cy - y;
        const double w = rotation % 180 == 0 ? crop.right - crop.left : crop.top - crop.bottom;
        const double h = rotation % 180 == 0 ? crop.top - crop.bottom : crop.right - crop.left;
        return std::make_pair(dx * cosA - dy * sinA + w / 2, dx * sinA + dy * cosA + h / 2);
    };
    int32_t count = 0;
    EXPECT_EQ(PdfPageGetLayoutWordCount(pdf.document, page, &count), 0u);
    std::vector<PlacedWord> words;
    for (int32_t i = 0; i < count; ++i) {
        std::vector<wchar_t> text(4096);
        int32_t length = 4096;
        Rect r;
        EXPECT_EQ(
            PdfPageGetLayoutWord(pdf.document, page, i, text.data(), &length, &r.left, &r.right, &r.bottom, &r.top),
            0u);
        const auto a = shown(r.left, r.bottom), b = shown(r.right, r.top);
        words.push_back({Utf8(text.data()),
                         {std::min(a.first, b.first), std::max(a.first, b.first), std::max(a.second, b.second),
                          std::min(a.second, b.second)}});
    }
    return words;
}

TEST(PdfVaultTextCorpus, WordsMatchTheReferenceExtractor)
{
    Scratch scratch;
    const std::regex wordPattern(
        R"re(<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">(.*)</word>)re");
    std::size_t total = 0, found = 0;
    for (const std::string& file : CorpusFiles()) {
        const std::string password = CorpusPassword(file);
        OpenPdf pdf(file, password);
        PdfItemHandle page = pdf.status == 0 ? pdf.Page(0) : nullptr;
        const std::filesystem::path reference = scratch / "words.html";
        const std::string options = password.empty() ? "" : " -opw " + Quoted(password) + " -upw " + Quoted(password);
        if (page == nullptr || !RunQuietly("pdftotext -cropbox -bbox -f 1 -l 1" + options + " " + Quoted(file) + " " +
                                           Quoted(reference.string()))) {
            continue;
        }
        const std::vector<PlacedWord> ours = EngineWords(pdf, page);
        const std::string html = ReadFile(reference);
        std::size_t fileTotal = 0, fileFound = 0;
        for (auto it = std::sregex_iterator(html.begin(), html.end(), wordPattern); it != std::sregex_iterator();
             ++it) {
            const std::smatch& m = *it;
            const Rect box{std::stod(m[1]), std::stod(m[3]), std::stod(m[4]), std::stod(m[2])};
            const std::string text = Unescaped(m[5]);
            ++fileTotal;
            const bool match = std::any_of(ours.begin(), ours.end(), [&](const PlacedWord& w) {
                return w.text == text && std::fabs(w.box.left - box.left) <= 1 &&
                       std::fabs(w.box.right - box.right) <= 1 && std::fabs(w.box.top - box.top) <= 1 &&
                       std::fabs(w.box.bottom - box.bottom) <= 1;
            });
            fileFound += match ? 1 : 0;
        }
        if (fileFound != fileTotal) {
            std::cout << file << ": " << fileFound << " of " << fileTotal << " words\n";
        }
        total += fileTotal;
        found += fileFound;
    }
    std::cout << "words found: " << found << " of " << total << "\n";
    ASSERT_GT(total, 0u);
    EXPECT_GE(double(found) / double(total), 0.99) << found << " of " << total;
}

} // namespace
