// The plain-text writer: reading order, tables and list labels, and the
// table of its options (line length, line ends, encodings, rare
// characters, headers, footers and footnotes) judged on the bytes written.
#include "engines/reflowcore/writers/writer_paths.h"
#include "engines/reflowcore/writers/writer_text_options.h"
#include "engines/reflowcore/writers/writers.h"

#include "tests/common/page_fixture.h"
#include "tests/common/temp_folder.h"
#include "tests/unit/engines/reflowcore/writer_test_document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace writer_test;

Document TextDocument()
{
    Document document = EmptyDocument();
    std::vector<BlockRef>& body = document.sections[0].body;
    Run reference = TextRun(L"*");
    reference.footnote = 0;
    body.push_back(AddParagraph(document, {TextRun(L"Alpha beta "), TextRun(L"gamma"), reference}));
    document.lists.push_back({{ListLevel{}}});
    body.push_back(AddListItem(document, L"1.", L"One", 0, 0));
    body.push_back(AddTable(document, {{L"a", L"b"}, {L"c\td", L"e"}}, false));
    Run broken = TextRun(L"kept");
    broken.lineBreakAfter = true;
    body.push_back(AddParagraph(document, {broken, TextRun(L"break")}));
    HeaderFooter header;
    header.content.push_back(AddParagraph(document, {TextRun(L"Head")}));
    document.headersFooters.push_back(header);
    document.sections[0].header = 0;
    Footnote note;
    note.mark = L"*";
    note.content.push_back(AddParagraph(document, {TextRun(L"Note")}));
    document.footnotes.push_back(note);
    return document;
}

std::string Written(const Document& document, const OptionStore& options)
{
    nf_test::TempFolder folder("nf-text");
    const std::filesystem::path path = folder / "out.txt";
    EXPECT_EQ(WriteText(document, path.wstring(), options), EngineStatusCode::Success);
    return ReadBytes(path);
}

TEST(WriterText, ReadingOrderTablesListsAndLineEnds)
{
    struct Case {
        const char* name;
        int32_t lineEnds;
        std::string expected;
    };
    const Case cases[] = {
        {"default CR LF", 0, "Head\r\nAlpha beta gamma*\r\n1. One\r\na\tb\r\nc d\te\r\nkept\r\nbreak\r\n* Note\r\n"},
        {"LF", 1, "Head\nAlpha beta gamma*\n1. One\na\tb\nc d\te\nkept\nbreak\n* Note\n"},
        {"CR", 2, "Head\rAlpha beta gamma*\r1. One\ra\tb\rc d\te\rkept\rbreak\r* Note\r"},
        {"unknown is CR LF", 7, "Head\r\nAlpha beta gamma*\r\n1. One\r\na\tb\r\nc d\te\r\nkept\r\nbreak\r\n* Note\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Written(TextDocument(), Options({{keys::kTextLineEnds, c.lineEnds}})), c.expected) << c.name;
}

TEST(WriterText, WrapsAtWordBoundaries)
{
    Document document = EmptyDocument();
    document.sections[0].body.push_back(
        AddParagraph(document, {TextRun(L"one two three four incomprehensibilities five")}));
    struct Case {
        int32_t length;
        std::string expected;
    };
    const Case cases[] = {
        {0, "one two three four incomprehensibilities five\n"},
        {-5, "one two three four incomprehensibilities five\n"},
        {100, "one two three four incomprehensibilities five\n"},
        {9, "one two\nthree\nfour\nincomprehensibilities\nfive\n"},
        {13, "one two three\nfour\nincomprehensibilities\nfive\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Written(document, Options({{keys::kTextLineEnds, 1}, {keys::kTextLineLength, c.length}})), c.expected)
            << c.length;
}

// The document's text with `table` as its body, lines ended by LF.
std::string WrittenTable(Document& document, Table table)
{
    document.tables.push_back(std::move(table));
    document.sections[0].body.push_back({BlockKind::Table, int32_t(document.tables.size() - 1)});
    return Written(document, Options({{keys::kTextLineEnds, 1}}));
}

// A paragraph laid out on the page: one line per text, their baselines
// `pitch` apart from `top`, words a space apart starting at `left`.
BlockRef LaidOutParagraph(Document& document, const std::vector<std::wstring>& lines, double left, double top,
                          double pitch)
{
    std::wstring text;
    Paragraph paragraph;
    for (size_t k = 0; k < lines.size(); ++k) {
        LayoutLine line;
        line.baseline = top + pitch * double(k);
        double x = left;
        size_t from = 0;
        while (from <= lines[k].size()) {
            size_t to = std::min(lines[k].find(L' ', from), lines[k].size());
            LayoutWord word;
            word.text = lines[k].substr(from, to - from);
            word.box = {x, line.baseline - 9, x + 5 * double(word.text.size()), line.baseline + 2};
            x = word.box.right + 3;
            line.box = line.box.United(word.box);
            line.words.push_back(word);
            from = to + 1;
        }
        // A hyphen at a line end joins the word over it, as the paragraph
        // builder does.
        text += (k > 0 && text.back() != L'-' ? L" " : L"") + lines[k];
        paragraph.lines.push_back(std::move(line));
    }
    paragraph.runs.push_back(TextRun(text));
    document.paragraphs.push_back(std::move(paragraph));
    return {BlockKind::Paragraph, int32_t(document.paragraphs.size() - 1)};
}

// Rows of two cells, the first two lines high (a word broken over its
// line end) and `extraLines` more, the second one line,
// set `rowPitch` apart, in a table found from rules or from aligned text.
std::string TableOfTallCells(double rowPitch, bool ruled, bool rightToLeft, double firstTop, size_t extraLines)
{
    Document document = EmptyDocument();
    Table table;
    table.ruled = ruled;
    for (int r = 0; r < 2; ++r) {
        const double top = firstTop + rowPitch * r;
        const std::wstring n = std::to_wstring(r + 1);
        TableRow row;
        row.cells.resize(2);
        std::vector<std::wstring> lines = {L"first" + n + L" of-", L"row" + n};
        lines.insert(lines.end(), extraLines, L"and more");
        lines.back() += L" end";
        row.cells[0].content.push_back(LaidOutParagraph(document, lines, 50, top, 12));
        row.cells[1].content.push_back(LaidOutParagraph(document, {L"value" + n}, 200, top, 12));
        table.rows.push_back(std::move(row));
    }
    for (Paragraph& paragraph : document.paragraphs)
        paragraph.format.rightToLeft = rightToLeft;
    return WrittenTable(document, std::move(table));
}

TEST(WriterText, TableRowsReadAsTheyShow)
{
    struct Case {
        const char* name;
        double rowPitch;
        bool ruled;
        std::string expected;
        bool rightToLeft = false;
        double firstTop = 100;
        size_t extraLines = 0;
    };
    const Case cases[] = {
        // Rows at the pitch of their lines: only the rules part them, so
        // the lines read across the cells as on the page; a broken word
        // stays whole on the line it starts on.
        {"ruled, rows at line pitch", 24, true, "first1 of-row1\tvalue1\nend\t\nfirst2 of-row2\tvalue2\nend\t\n"},
        {"aligned text, rows at line pitch", 24, false,
         "first1 of-row1\tvalue1\nend\t\nfirst2 of-row2\tvalue2\nend\t\n"},
        // Found from aligned text, the cut into rows is the analysis's
        // own guess: the lines stay as the page shows them.
        {"aligned text, rows set apart", 40, false, "first1 of-row1\tvalue1\nend\t\nfirst2 of-row2\tvalue2\nend\t\n"},
        // Ruled rows set apart by space: each cell reads as one.
        {"ruled, rows set apart", 40, true, "first1 of-row1 end\tvalue1\nfirst2 of-row2 end\tvalue2\n"},
        // A passage in a ruled cell is read through before the value beside
        // it, however close the rows; a caption of three lines still reads
        // across, and so does a passage found from aligned text.
        {"ruled, a passage, rows at line pitch", 48, true,
         "first1 of-row1 and more and more end\tvalue1\nfirst2 of-row2 and more and more end\tvalue2\n", false, 100, 2},
        {"ruled, three lines, rows at line pitch", 36, true,
         "first1 of-row1\tvalue1\nand more end\t\nfirst2 of-row2\tvalue2\nand more end\t\n", false, 100, 1},
        {"aligned text, a passage", 48, false,
         "first1 of-row1\tvalue1\nand more\t\nand more end\t\nfirst2 of-row2\tvalue2\nand more\t\nand more end\t\n",
         false, 100, 2},
        // A table of a right-to-left script reads its rows from the right.
        {"right to left, ruled, rows set apart", 40, true, "value1\tfirst1 of-row1 end\nvalue2\tfirst2 of-row2 end\n",
         true},
        {"right to left, aligned text", 24, false, "value1\tfirst1 of-row1\n\tend\nvalue2\tfirst2 of-row2\n\tend\n",
         true},
        // A layout of no finite place tells no lines: each cell is whole.
        {"no usable layout", 24, false, "first1 of-row1 end\tvalue1\nfirst2 of-row2 end\tvalue2\n", false,
         std::numeric_limits<double>::quiet_NaN()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TableOfTallCells(c.rowPitch, c.ruled, c.rightToLeft, c.firstTop, c.extraLines), c.expected) << c.name;
}

// A ruled table of rows 20 points high set apart by space, whose first
// cell spans the first two rows with its line at `labelBaseline`; the
// first row's other cells are `firstRow` (one spanning two columns when
// alone), the second row's "A" and "B", a body row below.
std::string TableWithRowSpan(const std::vector<std::wstring>& firstRow, double labelBaseline)
{
    Document document = EmptyDocument();
    Table table;
    table.ruled = true;
    auto cell = [&](const std::wstring& text, double left, double top, double baseline) {
        TableCell made;
        if (!text.empty())
            made.content.push_back(LaidOutParagraph(document, {text}, left + 2, baseline, 12));
        made.bounds = {left, top, left + 100, top + 20};
        return made;
    };
    for (int r = 0; r < 3; ++r)
        table.rows.emplace_back().height = 20;
    TableCell label = cell(L"Name", 0, 100, labelBaseline);
    label.rowSpan = 2;
    label.bounds.bottom = 140;
    table.rows[0].cells.push_back(label);
    for (size_t c = 0; c < firstRow.size(); ++c)
        table.rows[0].cells.push_back(cell(firstRow[c], 100 + 100 * double(c), 100, 115));
    if (firstRow.size() == 1) {
        table.rows[0].cells.back().columnSpan = 2;
        table.rows[0].cells.back().bounds.right = 300;
    }
    table.rows[1].cells.emplace_back().merged = true;
    table.rows[1].cells.push_back(cell(L"A", 100, 120, 135));
    table.rows[1].cells.push_back(cell(L"B", 200, 120, 135));
    for (const wchar_t* text : {L"x", L"1", L"2"})
        table.rows[2].cells.push_back(cell(text, 100 * double(table.rows[2].cells.size()), 140, 155));
    return WrittenTable(document, std::move(table));
}

TEST(WriterText, CellSpanningRowsReadsWhereItsTextSits)
{
    struct Case {
        const char* name;
        std::vector<std::wstring> firstRow;
        double labelBaseline;
        std::string expected;
    };
    const Case cases[] = {
        // A head of two levels: the name set in the middle of the head
        // comes after the caption over the columns, beside their names.
        {"head name beside the lower head row", {L"Caption"}, 128, "\tCaption\nName\tA\tB\nx\t1\t2\n"},
        {"head name beside the top head row", {L"Caption"}, 115, "Name\tCaption\n\tA\tB\nx\t1\t2\n"},
        // A label opening a group of rows stays with the group's first.
        {"label of a group of rows", {L"Men", L"11.0"}, 128, "Name\tMen\t11.0\n\tA\tB\nx\t1\t2\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TableWithRowSpan(c.firstRow, c.labelBaseline), c.expected) << c.name;
}

TEST(WriterText, TranscriptKeepsItsIndents)
{
    // A numbered transcript page: the testimony at the text's margin, the
    // questions and answers set in, and the speakers back at the margin.
    struct Line {
        double x;
        const char* text;
    };
    const Line lines[] = {
        {100, "JOHN DOE, called as a witness by the State, having been first duly sworn, testified as follows:"},
        {100, "BY MR. SMITH:"},
        {150, "Q. Where were you on the night of May 5?"},
        {150, "A. At home with my family."},
        {150, "Q. Did anyone see you there?"},
        {100, "MR. JONES: Objection, Your Honor."},
        {100, "THE COURT: Overruled."},
        {150, "A. My brother did."},
    };
    std::string content = "BT /F1 10 Tf\n";
    for (size_t n = 0; n < std::size(lines); ++n) {
        const std::string y = std::to_string(700 - 24 * int(n));
        content += "1 0 0 1 50 " + y + " Tm (" + std::to_string(n + 1) + ") Tj\n";
        content += "1 0 0 1 " + std::to_string(int(lines[n].x)) + " " + y + " Tm (" + lines[n].text + ") Tj\n";
    }
    content += "ET";
    nf_test::TempFolder folder("nf-transcript");
    nf_test::WritePageFixture((folder / "in.pdf").string(), {{"0 0 612 792", content}});
    ASSERT_EQ(ConvertedByEngine(folder / "in.pdf", folder / "out.txt", TargetFormat::Text), 0);
    const std::string text = ReadBytes(folder / "out.txt");
    // Each line of the page as written, with the spaces that open it.
    auto opening = [&](const std::string& words) -> std::string {
        const size_t at = text.find(words);
        if (at == std::string::npos)
            return "missing";
        const size_t start = text.rfind('\n', at) == std::string::npos ? 0 : text.rfind('\n', at) + 1;
        return text.substr(start, at - start);
    };
    const std::string margin = opening("BY MR. SMITH:");
    const std::string setIn = opening("Q. Where were you");
    EXPECT_EQ(margin.find_first_not_of(' '), std::string::npos) << text;
    EXPECT_EQ(opening("MR. JONES:"), margin) << text;
    EXPECT_EQ(opening("THE COURT:"), margin) << text;
    // 50 points set in, about ten characters of this type.
    EXPECT_GE(setIn.size(), margin.size() + 8) << text;
    EXPECT_LE(setIn.size(), margin.size() + 12) << text;
    EXPECT_EQ(setIn.find_first_not_of(' '), std::string::npos) << text;
    for (const char* answer : {"A. At home", "Q. Did anyone", "A. My brother"})
        EXPECT_EQ(opening(answer), setIn) << answer << "\n" << text;
}

TEST(WriterText, FootnotesFollowTheirPage)
{
    // Two pages of one section with a footer; a note printed on each page
    // and one whose page is not known.
    Document document = EmptyDocument();
    std::vector<BlockRef>& body = document.sections[0].body;
    document.sections[0].lastPage = 1;
    for (int32_t page = 0; page < 2; ++page) {
        body.push_back(AddParagraph(document, {TextRun(L"Page" + std::to_wstring(page + 1))}));
        document.paragraphs.back().page = page;
        Footnote note;
        note.mark = std::to_wstring(page + 1);
        note.content.push_back(AddParagraph(document, {TextRun(L"Note on page " + std::to_wstring(page + 1))}));
        document.paragraphs.back().page = page;
        document.footnotes.push_back(note);
    }
    Footnote loose;
    loose.mark = L"*";
    loose.content.push_back(AddParagraph(document, {TextRun(L"Loose note")}));
    document.paragraphs.back().page = -1;
    document.footnotes.insert(document.footnotes.begin(), loose);
    HeaderFooter footer;
    footer.content.push_back(AddParagraph(document, {TextRun(L"Foot")}));
    document.headersFooters.push_back(footer);
    document.sections[0].footer = 0;
    EXPECT_EQ(Written(document, Options({{keys::kTextLineEnds, 1}})),
              "Page1\n1 Note on page 1\nPage2\n2 Note on page 2\nFoot\n* Loose note\n");
}

TEST(WriterText, Encodings)
{
    Document document = EmptyDocument();
    document.sections[0].body.push_back(AddParagraph(document, {TextRun(L"A\x00E9\x20AC\x03A9\U0001F600")}));
    struct Case {
        int32_t codePage;
        std::string expected;
    };
    const Case cases[] = {
        {kCodePageUtf8, "A\xC3\xA9\xE2\x82\xAC\xCE\xA9\xF0\x9F\x98\x80\n"},
        {kUtf8WithMark, "\xEF\xBB\xBF"
                        "A\xC3\xA9\xE2\x82\xAC\xCE\xA9\xF0\x9F\x98\x80\n"},
        {kCodePageUtf16Le, std::string("\xFF\xFE"
                                       "A\0\xE9\0\xAC\x20\xA9\x03\x3D\xD8\x00\xDE\n\0",
                                       16)},
        {kCodePageUtf16Be, std::string("\xFE\xFF\0A\0\xE9\x20\xAC\x03\xA9\xD8\x3D\xDE\x00\0\n", 16)},
        {kCodePageWestern, "A\xE9\x80??\n"},
        {kCodePageLatin1, "A\xE9???\n"},
        {kCodePageAscii, "A????\n"},
        {437, "A\xC3\xA9\xE2\x82\xAC\xCE\xA9\xF0\x9F\x98\x80\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Written(document, Options({{keys::kTextLineEnds, 1}, {keys::kTextEncoding, c.codePage}})), c.expected)
            << c.codePage;
}

TEST(WriterText, RareCharactersAndRemovedParts)
{
    Document document = TextDocument();
    document.paragraphs[0].runs[0].text = L"\xFB01nd\x00A0the\x00AD\x200B"
                                          L"caf\x00E9\xE000 \x2011";
    struct Case {
        const char* name;
        int32_t rare, headers, footnotes;
        std::string expected;
    };
    const std::string rest = "1. One\na\tb\nc d\te\nkept\nbreak\n";
    const Case cases[] = {
        {"replaced", 0, 1, 1, "Head\nfind thecaf\xC3\xA9 -gamma*\n" + rest + "* Note\n"},
        {"kept", 1, 1, 1,
         "Head\n\xEF\xAC\x81nd\xC2\xA0the\xC2\xAD\xE2\x80\x8B"
         "caf\xC3\xA9\xEE\x80\x80 \xE2\x80\x91gamma*\n" +
             rest + "* Note\n"},
        {"headers removed", 0, 2, 1, "find thecaf\xC3\xA9 -gamma*\n" + rest + "* Note\n"},
        {"footnotes removed", 0, 0, 2, "Head\nfind thecaf\xC3\xA9 -gamma\n" + rest},
    };
    for (const Case& c : cases) {
        const OptionStore options = Options({{keys::kTextLineEnds, 1},
                                             {keys::kTextRareUnicode, c.rare},
                                             {keys::kHeadersAndFooters, c.headers},
                                             {keys::kFootnotes, c.footnotes}});
        EXPECT_EQ(Written(document, options), c.expected) << c.name;
    }
}

TEST(WriterText, BadTargetsAndBadIndexes)
{
    nf_test::TempFolder folder("nf-text");
    Document document = TextDocument();
    document.sections[0].body.push_back({BlockKind::Paragraph, 999});
    document.sections[0].body.push_back({BlockKind::Table, -3});
    document.sections[0].footer = 42;
    const std::filesystem::path path = folder / "out.txt";
    EXPECT_EQ(WriteText(document, path.wstring(), OptionStore()), EngineStatusCode::Success);
    EXPECT_EQ(WriteText(document, (folder / "missing" / "out.txt").wstring(), OptionStore()),
              EngineStatusCode::IOError);
    EXPECT_EQ(WriteText(document, L"", OptionStore()), EngineStatusCode::IOError);
    const std::wstring longName = (folder.path / std::string(300, 'x')).wstring() + L".txt";
    EXPECT_EQ(WriteText(document, longName, OptionStore()), EngineStatusCode::IOError);
}

TEST(WriterPaths, PathTooLong)
{
    const std::wstring component(255, L'n');
    struct Case {
        std::wstring path;
        bool tooLong;
    };
    const Case cases[] = {
        {L"/tmp/short.htm", false},
        {L"/tmp/" + component, false},
        {L"/tmp/" + component + L"x", true},
        // 128 two-byte letters are 256 bytes: one more than a name may have.
        {L"/tmp/" + std::wstring(128, L'\x00E9'), true},
        {L"/tmp/" + std::wstring(127, L'\x00E9'), false},
        {std::wstring(4200, L'/'), true},
        {[&] {
             std::wstring deep;
             for (int i = 0; i < 20; ++i)
                 deep += L"/" + component;
             return deep;
         }(),
         true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PathTooLong(c.path), c.tooLong) << c.path.size();
}

} // namespace
