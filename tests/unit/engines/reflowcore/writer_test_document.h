// Documents built in the writer tests, the bytes of the files the writers
// made, and small PNG pictures drawn with leptonica.
#pragma once

#include "engines/reflowcore/model/reflow_model.h"
#include "engines/reflowcore/model/reflow_options.h"
#include "engines/reflowcore/reflowcore.h"
#include "tests/common/command_line.h"

#include <leptonica/allheaders.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace writer_test {

using namespace reflowcore;

// Reads in binary, so archives and pictures come back unchanged. A file that cannot be opened
// gives an empty string and no error.
inline std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A width x height PNG of an opaque colour gradient.
inline OptionStore Options(std::initializer_list<std::pair<const wchar_t*, OptionStore::Value>> values)
{
    // Starts from a default store and sets the pairs in the order given, so options that are not
    // named keep their defaults.
    OptionStore options;
    for (const auto& [key, value] : values)
        options.Set(key, value);
    return options;
}

// The fragments that the text does not hold, one a line; empty when it
// holds them all.
inline std::string Missing(const std::string& text, std::initializer_list<std::string> fragments)
{
    // Each fragment is searched for on its own as a plain, case-sensitive substring; their order
    // and number in the text play no part. Returning the misses lets a comparison with "" name
    // them when it fails.
    std::string missing;
    for (const std::string& fragment : fragments)
        if (text.find(fragment) == std::string::npos)
            missing += fragment + "\n";
    return missing;
}

// Draws the picture pixel by pixel and returns it as PNG bytes. Red follows x and green follows y,
// both wrapped to 8 bits: at x = 6 red is 240, at x = 7 it is 280 & 255 = 24. Neighbouring pixels
// differ, so a mirrored or shifted picture can be told from the right one.
inline std::vector<uint8_t> PngPicture(int width, int height)
{
    PIX* pix = pixCreate(width, height, 32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixSetRGBPixel(pix, x, y, (x * 40) & 0xFF, (y * 60) & 0xFF, 128);
    // Leptonica allocates this buffer in pixWriteMem, so the bytes are copied into the vector
    // before lept_free releases it.
    l_uint8* data = nullptr;
    size_t size = 0;
    pixWriteMem(&data, &size, pix, IFF_PNG);
    pixDestroy(&pix);
    std::vector<uint8_t> bytes(data, data + size);
    lept_free(data);
    return bytes;
}

// Builds a model image whose size on the page is 0.75 of its pixel size: 8 x 6 pixels give 6 x
// 4.5, and bounds from (72, 72) to (78, 76.5).
inline Image Picture(int width, int height)
{
    Image image;
    image.format = "png";
    image.data = PngPicture(width, height);
    image.pixelWidth = width;
    image.pixelHeight = height;
    image.width = width * 0.75;
    image.height = height * 0.75;
    image.bounds = {72, 72, 72 + image.width, 72 + image.height};
    return image;
}

// Only the text is set. Callers that need a style, a link or a note mark change the returned run
// before adding it to a paragraph.
inline Run TextRun(const std::wstring& text)
{
    Run run;
    run.text = text;
    return run;
}

// Appends a paragraph of the runs to the document and returns its block.
inline BlockRef AddParagraph(Document& document, std::vector<Run> runs, int32_t outlineLevel = 0)
{
    Paragraph paragraph;
    paragraph.runs = std::move(runs);
    paragraph.format.outlineLevel = outlineLevel;
    // Any outline level above 0 takes style 1 and the rest style 0, which fits the order of the
    // styles in EmptyDocument. A document with other styles needs at least two entries for these
    // indexes to be valid.
    paragraph.style = outlineLevel > 0 ? 1 : 0;
    document.paragraphs.push_back(std::move(paragraph));
    // The block holds an index and not a pointer, so it stays right when later paragraphs make the
    // vector grow.
    return {BlockKind::Paragraph, int32_t(document.paragraphs.size() - 1)};
}

inline BlockRef AddListItem(Document& document, const std::wstring& label, const std::wstring& text, int32_t list,
                            int32_t level)
{
    const BlockRef block = AddParagraph(document, {TextRun(text)});
    // The paragraph just added is the last one. The reference must not be used after another
    // paragraph is added, since the vector may move its elements.
    Paragraph& paragraph = document.paragraphs.back();
    paragraph.list = list;
    paragraph.listLevel = level;
    // The label is kept apart from the runs, so the paragraph's text does not contain it.
    paragraph.listLabel = label;
    return block;
}

// A table of one paragraph per cell; the first row a header when asked.
inline BlockRef AddTable(Document& document, const std::vector<std::vector<std::wstring>>& cells, bool header)
{
    Table table;
    for (const std::vector<std::wstring>& rowText : cells) {
        TableRow row;
        // The row is appended only at the end of the loop, so the list is empty just while the
        // first row is built, and no later row can become a header.
        row.header = header && table.rows.empty();
        for (const std::wstring& text : rowText) {
            TableCell cell;
            // The cell's paragraph goes into the document's common list and the cell keeps only
            // its index. A table therefore moves on the index of every paragraph added after it.
            cell.content.push_back(AddParagraph(document, {TextRun(text)}));
            cell.top.weight = 0.5;
            cell.top.style = 1;
            row.cells.push_back(std::move(cell));
        }
        table.rows.push_back(std::move(row));
    }
    document.tables.push_back(std::move(table));
    return {BlockKind::Table, int32_t(document.tables.size() - 1)};
}

// A document with one section and the two styles every fixture uses.
inline Document EmptyDocument()
{
    Document document;
    document.language = L"en-GB";
    Style normal;
    normal.name = L"Normal";
    Style heading;
    heading.name = L"Heading 1";
    heading.text.size = 16;
    heading.text.weight = 700;
    heading.paragraph.outlineLevel = 1;
    // The order is relied on elsewhere: AddParagraph picks 0 or 1, and RichDocument copies the
    // text style of entry 1.
    document.styles = {normal, heading};
    document.sections.emplace_back();
    return document;
}

// Everything the page writers must carry: hostile text, links of every
// kind, a bookmark, a footnote, nested lists, a table with a header row and
// a span, an image, a header and a footer, and the layout of one page.
inline Document RichDocument()
{
    // Items refer to each other by their position in the document's lists, so the order of the
    // calls below decides which number belongs to what.
    Document document = EmptyDocument();
    document.title = L"Report <b>\"quoted\"</b> & more";
    // A reference into the sections vector: adding a section while it is in use could leave it
    // dangling.
    std::vector<BlockRef>& body = document.sections[0].body;

    document.bookmarks.push_back({L"intro\"x", 0});
    Run heading = TextRun(L"Intro <script>alert(1)</script>");
    heading.style = document.styles[1].text;
    // Bookmark 0 begins at this run; its name contains a quote that would end an attribute value
    // if written unescaped.
    heading.bookmarkStarts.push_back(0);
    body.push_back(AddParagraph(document, {heading}, 1));

    // Runs name these links by position, 0 to 3. The last one has leading spaces and mixed case,
    // so a plain comparison with "javascript:" would not recognise it. The third has no address
    // and carries a 0 where the others have -1.
    document.hyperlinks.push_back({L"javascript:alert(1)", -1});
    document.hyperlinks.push_back({L"https://example.com/?a=1&b=\"2\"", -1});
    document.hyperlinks.push_back({L"", 0});
    document.hyperlinks.push_back({L"  JaVaScRiPt:alert(2)", -1});
    Run bold = TextRun(L"bold");
    bold.style.weight = 700;
    Run evil = TextRun(L"evil link");
    evil.hyperlink = 0;
    Run good = TextRun(L"good link");
    good.hyperlink = 1;
    Run inner = TextRun(L"back to intro");
    inner.hyperlink = 2;
    Run sneaky = TextRun(L"sneaky");
    sneaky.hyperlink = 3;
    Run note = TextRun(L"1");
    // Points to footnote 0, which is added further down; the index only has to be valid once the
    // document is complete.
    note.footnote = 0;
    Run font = TextRun(L"odd font");
    // The quote and the closing tag would break out of a style attribute or a style element if the
    // font name were written raw.
    font.style.font = L"Evil\"</style><script>x</script>";
    font.style.colour = Rgb(255, 0, 0);
    body.push_back(AddParagraph(document, {TextRun(L"Plain & "), bold, TextRun(L" "), evil, TextRun(L" "), good,
                                           TextRun(L" "), inner, TextRun(L" "), sneaky, note, TextRun(L" "), font}));

    List numbered;
    ListLevel decimal;
    decimal.format = ListFormat::Decimal;
    ListLevel bullet;
    // Level 0 is decimal, while level 1 keeps the default format. The labels are passed in with
    // the items, so "2." follows the nested item without being counted here.
    numbered.levels = {decimal, bullet};
    document.lists.push_back(numbered);
    body.push_back(AddListItem(document, L"1.", L"first item", 0, 0));
    body.push_back(AddListItem(document, L"\x2022", L"nested item", 0, 1));
    body.push_back(AddListItem(document, L"2.", L"second item", 0, 0));

    // The third row has one cell, which is widened to two columns below so that it fills the
    // table's width. The five cells take paragraphs 5 to 9, after the heading, the text and three
    // list items.
    body.push_back(AddTable(document, {{L"Name", L"Value"}, {L"a<b", L"1"}, {L"spanning"}}, true));
    Table& table = document.tables.back();
    table.rows[2].cells[0].columnSpan = 2;
    table.rows[2].cells[0].fill = Rgb(0, 128, 255);

    document.images.push_back(Picture(8, 6));
    document.images.back().altText = L"a \"picture\"";
    body.push_back({BlockKind::Image, 0});

    Footnote footnote;
    footnote.mark = L"1";
    footnote.content.push_back(AddParagraph(document, {TextRun(L"The note.")}));
    document.footnotes.push_back(footnote);

    HeaderFooter header;
    header.content.push_back(AddParagraph(document, {TextRun(L"Running head")}));
    HeaderFooter footer;
    footer.content.push_back(AddParagraph(document, {TextRun(L"Running foot")}));
    document.headersFooters = {header, footer};
    // Header and footer share one list, so the section tells them apart by index: 0 and 1.
    document.sections[0].header = 0;
    document.sections[0].footer = 1;

    PageLayout page;
    page.width = 612;
    page.height = 792;
    // Paragraphs 0 and 1 are the heading and the text with the links, because they were added
    // first. The list items have no entry in the layout. The image's box is 6 x 4.5, the size that
    // Picture gave it.
    page.items.push_back({LayoutKind::Paragraph, 0, {72, 72, 300, 90}});
    page.items.push_back({LayoutKind::Paragraph, 1, {72, 100, 540, 120}});
    page.items.push_back({LayoutKind::Table, 0, {72, 200, 400, 260}});
    page.items.push_back({LayoutKind::Image, 0, {72, 300, 78, 304.5}});
    document.pages.push_back(page);
    return document;
}

// Python's HTML parser over the page: tags that do not close in order,
// duplicate ids, event-handler attributes, script elements and javascript:
// URLs are reported one a line; empty when the page is clean.
inline std::string HtmlProblems(const std::filesystem::path& page, const std::filesystem::path& scratch)
{
    // The checker is written to the scratch folder anew on each call and run with the page as its
    // argument. It keeps a stack of open tags and leaves void elements off it. Python's parser
    // reports <br/> as a start and an end, so a void element written that way is listed as an
    // unexpected end tag.
    const std::filesystem::path script = scratch / "check_html.py";
    std::ofstream(script) << R"(import sys
from html.parser import HTMLParser
VOID = {'area','base','br','col','embed','hr','img','input','link','meta','source','track','wbr'}
class Check(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.stack, self.errors, self.ids = [], [], set()
    def handle_starttag(self, tag, attrs):
        if tag == 'script':
            self.errors.append('script element')
        for name, value in attrs:
            value = value or ''
            if name.startswith('on'):
                self.errors.append('handler ' + name)
            if name in ('href', 'src') and value.strip().lower().startswith(('javascript', 'vbscript')):
                self.errors.append('script url ' + value)
            if name == 'id':
                if value in self.ids:
                    self.errors.append('duplicate id ' + value)
                self.ids.add(value)
        if tag not in VOID:
            self.stack.append(tag)
    def handle_endtag(self, tag):
        if not self.stack or self.stack[-1] != tag:
            self.errors.append('unexpected </%s> with %s open' % (tag, self.stack[-3:]))
        else:
            self.stack.pop()
text = open(sys.argv[1], encoding='utf-8', errors='strict').read()
if not text.startswith('<!DOCTYPE html>'):
    print('no doctype')
check = Check()
check.feed(text)
check.close()
if check.stack:
    check.errors.append('unclosed %s' % check.stack)
print('\n'.join(check.errors))
)";
    const nf_test::ToolOutput result = nf_test::RunTool("python3 " + nf_test::ShellQuoted(script.string()) + " " +
                                                        nf_test::ShellQuoted(page.string()));
    // The page is read as strict UTF-8, so invalid bytes stop the script with an error. That is
    // reported as text, so it cannot pass for an empty list of problems.
    if (result.code != 0)
        return "checker failed: " + result.text;
    std::string problems = result.text;
    // Python's print ends with a line break even when there is nothing to list, so the breaks are
    // removed to make that case an empty string.
    while (!problems.empty() && (problems.back() == '\n' || problems.back() == '\r'))
        problems.pop_back();
    return problems;
}

// One PDF through the engine's flat functions into `format` (with the
// password, when not empty): the file's status, or -1 when a call itself
// failed.
inline int32_t ConvertedByEngine(const std::filesystem::path& source, const std::filesystem::path& target,
                                 TargetFormat format, const std::wstring& password = L"")
{
    // Once created, the converter is closed on every path, whether or not the options were
    // accepted.
    PDFCONVERTERHANDLE converter = nullptr;
    if (PdfConverterCreate(&converter) != 0)
        return -1;
    int32_t status = -1;
    const std::wstring from = source.wstring();
    const std::wstring to = target.wstring();
    const wchar_t* sources[] = {from.c_str()};
    const wchar_t* targets[] = {to.c_str()};
    // 0 means that there is no open document to take, so the source is read from its path.
    const uint64_t databases[] = {0};
    int32_t* statuses[] = {&status};
    bool ready = PdfConverterSetOptionInt(converter, keys::kTargetFormat, int32_t(format)) == 0;
    if (ready && !password.empty())
        ready = PdfConverterSetOptionString(converter, keys::kPassword, password.c_str(), 0) == 0;
    // When an option was refused, the conversion is not started at all. When the call itself
    // fails, the -1 replaces whatever it may have stored in status.
    if (!ready || PdfConverterConvertEx(converter, 1, sources, targets, databases, statuses) != 0)
        status = -1;
    PdfConverterClose(converter);
    return status;
}

} // namespace writer_test
