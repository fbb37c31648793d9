// The HTML writer: a page Python's parser reads cleanly, escaping of text
// and attributes, links kept only for safe schemes, the structures of the
// flow (headings, nested lists, tables, footnotes) and the images in the
// page's companion folder or inside the page.
#include "engines/reflowcore/writers/writer_xml.h"
#include "engines/reflowcore/writers/writers.h"

#include "tests/common/temp_folder.h"
#include "tests/unit/engines/reflowcore/writer_test_document.h"

#include <gtest/gtest.h>

namespace {

using namespace writer_test;

// Runs one export per object: the constructor writes the document into a temporary folder of its
// own and reads the page back, and the tests then check the status, the bytes and the files beside
// the page. Two exports in one test, such as a titled and an untitled document, therefore can't
// see each other's companion folders. The folder member comes first because the constructor body
// builds the output path from it.
struct Written {
    nf_test::TempFolder folder{"nf-html"};
    std::filesystem::path page;
    std::string html;
    EngineStatus status = 0;

    // `name` in UTF-8 as the file system spells it.
    Written(const Document& document, const OptionStore& options, const std::wstring& name = L"page.htm")
    {
        const std::wstring path = folder.path.wstring() + L"/" + name;
        // The same path is kept in two spellings: the wide one goes to the writer, the UTF-8 one
        // is what the tests open and hand to the parser check.
        page = ToUtf8(path);
        status = WriteHtml(document, path, options);
        // The page is read whatever the status was, so a test should check the status before it
        // draws conclusions from the text, above all from text that is absent.
        html = ReadBytes(page);
    }
    bool Has(const std::string& text) const { return html.find(text) != std::string::npos; }
};

TEST(WriterHtml, ParsesCleanlyAndEscapesEverything)
{
    Written out(RichDocument(), OptionStore());
    ASSERT_EQ(out.status, EngineStatusCode::Success);
    // HtmlProblems and Missing both report through a string that is empty when nothing is wrong.
    // Comparing with "" instead of testing a bool makes a failure print the problems themselves.
    EXPECT_EQ(HtmlProblems(out.page, out.folder.path), "");
    EXPECT_EQ(Missing(out.html,
                      {
                          "<html lang=\"en-GB\">",
                          "<meta charset=\"utf-8\">",
                          "<title>Report &lt;b&gt;\"quoted\"&lt;/b&gt; &amp; more</title>",
                          "Intro &lt;script&gt;alert(1)&lt;/script&gt;</h1>",
                          "Plain &amp; <b>bold</b>",
                          // Only the safe scheme keeps its anchor; the others stay text.
                          " evil link ",
                          "sneaky",
                          "<a href=\"https://example.com/?a=1&amp;b=&quot;2&quot;\">good link</a>",
                          // The bookmark is an id and the internal link its anchor.
                          "<a id=\"intro&quot;x\"></a>",
                          "<a href=\"#intro%22x\">back to intro</a>",
                          "color:#ff0000",
                      }),
              "");
    // The search is case-sensitive and works on raw bytes, hence the two spellings of the script
    // scheme. Escaped text passes, since "&lt;script" doesn't contain "<script".
    for (const char* banned : {"<script", "</style><", "javascript:", "JaVaScRiPt"})
        EXPECT_FALSE(out.Has(banned)) << banned;
}

TEST(WriterHtml, StructuresOfTheFlow)
{
    Written out(RichDocument(), OptionStore());
    ASSERT_EQ(out.status, EngineStatusCode::Success);
    // Nested lists: the bullet list inside the first item; the printed
    // labels give way to the list markers.
    const size_t ol = out.html.find("<ol type=\"1\">");
    const size_t first = out.html.find("first item");
    const size_t ul = out.html.find("<ul>");
    const size_t nested = out.html.find("nested item");
    const size_t closeUl = out.html.find("</ul>");
    const size_t second = out.html.find("second item");
    const size_t closeOl = out.html.find("</ol>");
    // This one check covers all seven positions. A failed find gives npos, the largest size_t, and
    // the comparisons below form a strict chain that ends at closeOl; if closeOl is a real
    // position, a missing earlier piece would break its own "less than" step.
    ASSERT_NE(closeOl, std::string::npos);
    EXPECT_LT(ol, first);
    EXPECT_LT(first, ul);
    EXPECT_LT(ul, nested);
    EXPECT_LT(nested, closeUl);
    EXPECT_LT(closeUl, second);
    EXPECT_LT(second, closeOl);
    // A printed label left in the text would show the number twice, once from the browser's marker
    // and once from the text.
    EXPECT_FALSE(out.Has("1. first"));
    EXPECT_EQ(Missing(out.html,
                      {
                          // The table: a header row, a span with its fill, escaped cell text.
                          "<thead>",
                          "<th",
                          "colspan=\"2\"",
                          "background-color:#0080ff",
                          "a&lt;b",
                          // The footnote: reference and note link to each other.
                          "<sup><a href=\"#fn1\" id=\"fnref1\">1</a></sup>",
                          "id=\"fn1\"><sup><a href=\"#fnref1\">1</a></sup>",
                          "The note.",
                          "<header>",
                          "Running foot",
                      }),
              "");
}

TEST(WriterHtml, ListNumberingContinuesAfterAnInterruption)
{
    Document document = EmptyDocument();
    ListLevel letters;
    letters.format = ListFormat::UpperLetter;
    // Numbering starts at 3, which is C in upper-case letters. The two items C and D use up 3 and
    // 4, the plain paragraph closes the list, and the item after it must open a new list at 3 + 2
    // = 5, or E. Without the start attribute the browser would begin again at A.
    letters.start = 3;
    document.lists.push_back({{letters}});
    std::vector<BlockRef>& body = document.sections[0].body;
    body.push_back(AddListItem(document, L"C.", L"c", 0, 0));
    body.push_back(AddListItem(document, L"D.", L"d", 0, 0));
    body.push_back(AddParagraph(document, {TextRun(L"between")}));
    body.push_back(AddListItem(document, L"E.", L"e", 0, 0));
    Written out(document, OptionStore());
    EXPECT_EQ(HtmlProblems(out.page, out.folder.path), "");
    EXPECT_TRUE(out.Has("<ol type=\"A\" start=\"3\">"));
    EXPECT_TRUE(out.Has("<ol type=\"A\" start=\"5\">"));
}

TEST(WriterHtml, ImagesInTheCompanionFolder)
{
    Written out(RichDocument(), OptionStore(), L"my report \x00E9.htm");
    ASSERT_EQ(out.status, EngineStatusCode::Success);
    // The reference is a URL and the folder a file name, so they are spelled differently: a space
    // becomes %20 and U+00E9 becomes its UTF-8 bytes %C3%A9 in src, while the folder on disk holds
    // the bytes C3 A9 unescaped.
    EXPECT_TRUE(out.Has("<img src=\"my%20report%20%C3%A9_files/image1.png\" alt=\"a &quot;picture&quot;\""));
    const std::filesystem::path image = out.folder / "my report \xC3\xA9_files" / "image1.png";
    // Decoding the file proves more than its existence would: the companion image has to be a
    // readable picture of the expected width. The returned PIX belongs to the caller, so it is
    // destroyed after the check.
    PIX* pix = pixRead(image.c_str());
    ASSERT_NE(pix, nullptr);
    EXPECT_EQ(pixGetWidth(pix), 8);
    pixDestroy(&pix);
    // Without a title the page is named after its file.
    Document untitled = RichDocument();
    untitled.title.clear();
    Written named(untitled, OptionStore(), L"summary.htm");
    EXPECT_TRUE(named.Has("<title>summary</title>"));
}

TEST(WriterHtml, ImageExportFormatAndWidthLimit)
{
    // One row is a setting of the three image options with its expected outcome. The two pointers
    // are independent: an embedded image has a reference but no file, and an image that isn't
    // exported has neither.
    struct Case {
        const char* name;
        int32_t exportMode, format, widthLimit;
        const char* reference; // expected in the page; nullptr: no image at all
        const char* file;      // expected in the companion folder
        int32_t fileWidth;
    };
    const Case cases[] = {
        {"own format", 0, 0, 0, "src=\"page_files/image1.png\"", "image1.png", 40},
        {"jpeg", 0, 2, 0, "src=\"page_files/image1.jpg\"", "image1.jpg", 40},
        {"gif", 0, 5, 0, "src=\"page_files/image1.gif\"", "image1.gif", 40},
        {"bmp is not a page format", 0, 1, 0, "src=\"page_files/image1.png\"", "image1.png", 40},
        {"width limit", 0, 0, 10, "width=\"10\" height=\"5\"", "image1.png", 10},
        {"embedded", 2, 0, 0, "src=\"data:image/png;base64,iVBOR", nullptr, 0},
        {"not exported", 1, 0, 0, nullptr, nullptr, 0},
    };
    for (const Case& c : cases) {
        Document document = EmptyDocument();
        document.images.push_back(Picture(40, 20));
        // Sizes in the document are points, and a CSS pixel is 1/96 inch: 30 * 96 / 72 = 40 wide
        // and 15 * 96 / 72 = 20 high, the same as the picture's own pixels. A width limit of 10
        // then scales the height to 20 * 10 / 40 = 5.
        document.images[0].width = 30; // 40 CSS pixels
        document.images[0].height = 15;
        document.sections[0].body.push_back({BlockKind::Image, 0});
        Written out(document, Options({{keys::kHtmlImageExport, c.exportMode},
                                       {keys::kHtmlImageFormat, c.format},
                                       {keys::kHtmlImageWidthLimit, c.widthLimit}}));
        ASSERT_EQ(out.status, EngineStatusCode::Success) << c.name;
        EXPECT_EQ(HtmlProblems(out.page, out.folder.path), "") << c.name;
        if (c.reference)
            EXPECT_TRUE(out.Has(c.reference)) << c.name << "\n";
        else
            EXPECT_FALSE(out.Has("<img")) << c.name;
        const std::filesystem::path folder = out.folder / "page_files";
        if (!c.file) {
            // With no file expected, even an empty companion folder counts as a failure. The loop
            // then moves on, as there is no image to open.
            EXPECT_FALSE(std::filesystem::exists(folder)) << c.name;
            continue;
        }
        PIX* pix = pixRead((folder / c.file).c_str());
        ASSERT_NE(pix, nullptr) << c.name;
        // The limit applies to the stored picture as well as to the width attribute: the limited
        // row expects a file 10 pixels wide, the other rows with a file keep all 40.
        EXPECT_EQ(pixGetWidth(pix), c.fileWidth) << c.name;
        pixDestroy(&pix);
    }
}

TEST(WriterHtml, ExactModePlacesBlocksByPage)
{
    Written out(RichDocument(), Options({{keys::kHtmlModeExact, true}}));
    ASSERT_EQ(out.status, EngineStatusCode::Success);
    EXPECT_EQ(HtmlProblems(out.page, out.folder.path), "");
    EXPECT_TRUE(out.Has("<div class=\"page\" id=\"page1\" style=\"width:612pt;height:792pt\">"));
    // Positions are points from the page's top left corner: 72 + 468 = 540, which leaves 72 of the
    // 612 points to the right of the block.
    EXPECT_TRUE(out.Has("<div style=\"left:72pt;top:100pt;width:468pt;height:20pt\">"));
    EXPECT_TRUE(out.Has("good link"));
    EXPECT_TRUE(out.Has("page_files/image1.png"));
}

TEST(WriterHtml, NavigationSplitsThePagesIntoTheFolderNamedAfterThePage)
{
    Document document = EmptyDocument();
    std::vector<BlockRef>& body = document.sections[0].body;
    document.bookmarks.push_back({L"target", 2});
    document.hyperlinks.push_back({L"", 0});
    reflowcore::Run link = TextRun(L"to the end");
    link.hyperlink = 0;
    body.push_back(AddParagraph(document, {TextRun(L"first page "), link}));
    body.push_back(AddParagraph(document, {TextRun(L"still first")}));
    // Pages count from 0 in the document and from 1 in the file names, so page 2 ends up in
    // page3.htm. back() is the paragraph just added, so the page must be set before another
    // AddParagraph call.
    document.paragraphs.back().page = 0;
    document.images.push_back(Picture(4, 4));
    document.images[0].page = 1;
    body.push_back({BlockKind::Image, 0});
    reflowcore::Run mark = TextRun(L"1");
    mark.footnote = 0;
    reflowcore::Run anchor = TextRun(L"last page");
    anchor.bookmarkStarts.push_back(0);
    const BlockRef last = AddParagraph(document, {anchor, mark});
    document.paragraphs.back().page = 2;
    // The bookmark can get its paragraph only now, once the index is known. The link on the first
    // page leads to it, which forces the writer to resolve a target on a different HTML page.
    document.bookmarks[0].paragraph = last.index;
    body.push_back(last);
    // The note's paragraph is referenced from the footnote alone and not from the body, so it has
    // to appear on the page that holds its mark, the third.
    document.footnotes.push_back({{AddParagraph(document, {TextRun(L"A note.")})}, L"1"});

    Written out(document, Options({{keys::kHtmlComposeNavigation, 1}}), L"book.htm");
    ASSERT_EQ(out.status, EngineStatusCode::Success);
    const std::filesystem::path second = out.folder / "book" / "page2.htm";
    const std::filesystem::path third = out.folder / "book" / "page3.htm";
    // The first page sits outside the folder, so its links go down into "book/".
    EXPECT_EQ(Missing(out.html, {"<nav class=\"pages\"><span>1</span> <a href=\"book/page2.htm\">2</a> "
                                 "<a href=\"book/page3.htm\">3</a></nav>",
                                 "still first", "<a href=\"book/page3.htm#target\">to the end</a>"}),
              "");
    EXPECT_FALSE(out.Has("A note."));
    // Pages inside the folder climb back with "../" to reach the first page and the images, but
    // name their siblings directly. The images stay in one companion folder beside the first page.
    EXPECT_EQ(Missing(ReadBytes(second), {"<a href=\"../book.htm\">1</a> <span>2</span> <a href=\"page3.htm\">3</a>",
                                          "src=\"../book_files/image1.png\""}),
              "");
    EXPECT_EQ(Missing(ReadBytes(third), {"<a id=\"target\"></a>last page", "href=\"#fn1\"", "A note."}), "");
    for (const std::filesystem::path& page : {out.page, second, third})
        EXPECT_EQ(HtmlProblems(page, out.folder.path), "") << page;
    EXPECT_TRUE(std::filesystem::exists(out.folder / "book_files" / "image1.png"));

    // One source page: one HTML page, no folder.
    Document single = EmptyDocument();
    single.sections[0].body.push_back(AddParagraph(single, {TextRun(L"only")}));
    Written alone(single, Options({{keys::kHtmlComposeNavigation, 1}}), L"alone.htm");
    EXPECT_FALSE(alone.Has("<nav"));
    EXPECT_FALSE(std::filesystem::exists(alone.folder / "alone"));
}

TEST(WriterHtml, RemovedPartsAndBadTargets)
{
    Written out(RichDocument(), Options({{keys::kHeadersAndFooters, 2}, {keys::kFootnotes, 2}}));
    EXPECT_FALSE(out.Has("Running head"));
    EXPECT_FALSE(out.Has("The note."));
    // "fn1" occurs in the id of the note and in the link to it, so this catches a reference left
    // behind without its note.
    EXPECT_FALSE(out.Has("fn1"));
    EXPECT_EQ(HtmlProblems(out.page, out.folder.path), "");

    Document broken = RichDocument();
    // The indexes here point past the end or below zero, and the repeated bookmark would give two
    // elements the same id. The writer must still succeed and produce a page that parses without
    // problems.
    broken.sections[0].body.push_back({BlockKind::Table, 77});
    broken.paragraphs[1].runs[0].hyperlink = 99;
    broken.paragraphs[1].runs[0].bookmarkStarts.push_back(-4);
    broken.paragraphs[1].runs[0].inlineImage = 12;
    broken.paragraphs[1].runs[1].bookmarkStarts.push_back(0); // the heading's, a second time
    Written survives(broken, OptionStore());
    EXPECT_EQ(survives.status, EngineStatusCode::Success);
    EXPECT_EQ(HtmlProblems(survives.page, survives.folder.path), "");

    nf_test::TempFolder folder("nf-html");
    // With its extension the name has 304 characters, more than the 255 that common file systems
    // allow, so the page can't be created. The second call fails because its parent folder doesn't
    // exist, and the writer isn't expected to make it.
    const std::wstring longName = (folder.path / std::string(300, 'p')).wstring() + L".htm";
    EXPECT_EQ(WriteHtml(RichDocument(), longName, OptionStore()), EngineStatusCode::IOError);
    EXPECT_EQ(WriteHtml(RichDocument(), (folder / "none" / "p.htm").wstring(), OptionStore()),
              EngineStatusCode::IOError);
    // The document has an image, so a failed export must not leave a companion folder behind
    // either.
    EXPECT_TRUE(std::filesystem::is_empty(folder.path));
}

} // namespace
