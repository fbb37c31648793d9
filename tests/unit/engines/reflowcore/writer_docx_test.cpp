// The DOCX writer against documents built here: the package it writes is
// read back by a Word-document reader (python-docx), parsed part by part,
// and converted by LibreOffice; those checks are skipped where the tool is
// missing.
#include "engines/reflowcore/writers/writers.h"

#include "tests/common/command_line.h"
#include "tests/unit/scratch_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

using namespace reflowcore;

namespace {

// A 4 x 4 red picture.
const std::vector<uint8_t> kPng = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00,
    0x04, 0x00, 0x00, 0x00, 0x04, 0x08, 0x02, 0x00, 0x00, 0x00, 0x26, 0x93, 0x09, 0x29, 0x00, 0x00, 0x00, 0x10, 0x49,
    0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0x00, 0x47, 0x0c, 0xc4, 0x71, 0x00, 0xae, 0x93, 0x0f, 0xf1,
    0xd0, 0x5f, 0x23, 0x9e, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// Collects a document model piece by piece. Each adder appends to one of the document's vectors
// and returns the index of the new entry, because the model refers to styles, paragraphs and
// pictures by index. Entries are never removed here, so an index stays good, while a reference to
// an element may dangle once its vector grows. Callers therefore index again, as in
// d.styles[size_t(heading)].
class DocumentBuilder {
public:
    Document document;

    // The result is what paragraphs, runs and other styles store to name this style. The first
    // style added gets index 0, which is also the default style of AddParagraph and AddText, so a
    // test that wants a real body style must add it before the others. A basedOn of -1 stands for
    // no parent.
    int32_t AddStyle(const wchar_t* name, StyleKind kind, int32_t basedOn = -1)
    {
        Style style;
        style.name = name;
        style.kind = kind;
        style.basedOn = basedOn;
        style.text.font = L"Liberation Serif";
        document.styles.push_back(style);
        return int32_t(document.styles.size() - 1);
    }
    // Stores the paragraph without placing it anywhere. It takes part in the text once a section,
    // cell, text box, note, header or footer lists the returned index in its content. The style
    // index is not checked, which lets a test pass one that does not exist.
    int32_t AddParagraph(std::vector<reflowcore::Run> runs, int32_t style = 0)
    {
        Paragraph paragraph;
        paragraph.runs = std::move(runs);
        paragraph.style = style;
        document.paragraphs.push_back(paragraph);
        return int32_t(document.paragraphs.size() - 1);
    }
    int32_t AddText(const std::wstring& text, int32_t style = 0) { return AddParagraph({Plain(text)}, style); }
    // Names the same font as AddStyle does, so a plain run agrees with its style in this respect.
    // Callers change the copy they get back before adding it to a paragraph.
    static reflowcore::Run Plain(const std::wstring& text)
    {
        reflowcore::Run run;
        run.text = text;
        run.style.font = L"Liberation Serif";
        return run;
    }
    // Wraps a paragraph index for use in any list of blocks. The index is taken as it is, so a
    // negative one makes a deliberately broken reference.
    static BlockRef P(int32_t index) { return {BlockKind::Paragraph, index}; }
    // The pixel size matches the 4 x 4 data, while width and height are the size on the page in
    // points. The bounds start at a fixed place, so 60 x 60 gives {100, 400, 160, 460}. Every call
    // stores its own copy of the picture data, and two calls are expected to give two media parts,
    // image1.png and image2.png.
    int32_t AddImage(Wrapping wrapping, double width, double height)
    {
        Image image;
        image.format = "png";
        image.data = kPng;
        image.pixelWidth = image.pixelHeight = 4;
        image.width = width;
        image.height = height;
        image.bounds = {100, 400, 100 + width, 400 + height};
        image.wrapping = wrapping;
        image.altText = L"a red square";
        document.images.push_back(image);
        return int32_t(document.images.size() - 1);
    }
};

// A document that uses every part of the format the writer knows.
Document RichDocument()
{
    DocumentBuilder b;
    // An alias for the builder's document, so entries can go in through the builder or directly.
    // The indexes used below depend on the order of these additions: a reference may be set before
    // its target exists, as with the footnote, as long as the target is in place when the document
    // is written.
    Document& d = b.document;
    d.title = L"Report <draft> & \"notes\"";
    d.author = L"A. Writer";
    d.subject = L"Testing";
    d.keywords = L"docx, writer";
    d.language = L"en-US";

    // Must come first, since paragraphs added without a style point at index 0.
    const int32_t normal = b.AddStyle(L"Normal", StyleKind::Paragraph);
    d.styles[size_t(normal)].paragraph.spaceAfter = 6;
    const int32_t heading = b.AddStyle(L"Heading 1", StyleKind::Paragraph, normal);
    d.styles[size_t(heading)].text.size = 16;
    d.styles[size_t(heading)].text.weight = 700;
    // Counts from one here, whereas the file counts from zero: the package test expects this level
    // 1 as w:outlineLvl 0.
    d.styles[size_t(heading)].paragraph.outlineLevel = 1;
    d.styles[size_t(heading)].paragraph.keepWithNext = true;
    const int32_t strong = b.AddStyle(L"Strong Words", StyleKind::Character);
    d.styles[size_t(strong)].text.weight = 700;
    const int32_t listStyle = b.AddStyle(L"List Paragraph", StyleKind::List, normal);
    b.AddStyle(L"Grid Table", StyleKind::Table);

    d.bookmarks.push_back({L"_Toc1", 0});
    d.hyperlinks.push_back({L"https://example.com/a?b=1&c=2", -1});
    // The two links show both kinds of target. The first has an address and -1 for the bookmark;
    // this one has an empty address and bookmark 0, and is expected as a w:anchor that names
    // _Toc1.
    d.hyperlinks.push_back({L"", 0});

    reflowcore::Run title = DocumentBuilder::Plain(L"Introduction");
    // These are indexes into the document's bookmarks. Starting and ending bookmark 0 on the same
    // run makes it enclose just the heading's text.
    title.bookmarkStarts = {0};
    title.bookmarkEnds = {0};
    const int32_t p0 = b.AddParagraph({title}, heading);

    std::vector<reflowcore::Run> runs;
    runs.push_back(DocumentBuilder::Plain(L"Plain "));
    reflowcore::Run bold = DocumentBuilder::Plain(L"bold");
    bold.style.weight = 700;
    runs.push_back(bold);
    reflowcore::Run italic = DocumentBuilder::Plain(L" italic ");
    italic.style.italic = true;
    italic.style.underline = Underline::Single;
    italic.style.underlineColour = Rgb(255, 0, 0);
    italic.style.colour = Rgb(0, 0, 255);
    runs.push_back(italic);
    // A small size together with a rise above the baseline is how the model shows a superscript.
    // There is no flag for it, so the writer has to conclude w:vertAlign from the two values.
    reflowcore::Run raised = DocumentBuilder::Plain(L"2");
    raised.style.size = 7;
    raised.style.textRise = 4;
    runs.push_back(raised);
    reflowcore::Run marked = DocumentBuilder::Plain(L" marked");
    // Deliberately a little off pure yellow. Word's highlight takes a name from a fixed list and
    // not an RGB value, so the expected "yellow" shows that the colour is matched to a near name.
    marked.style.highlight = Rgb(250, 250, 10);
    marked.style.strikeThrough = true;
    marked.style.smallCaps = true;
    marked.style.charSpacing = 0.5;
    marked.style.textScale = 90;
    marked.characterStyle = strong;
    runs.push_back(marked);
    reflowcore::Run link = DocumentBuilder::Plain(L" a link");
    link.hyperlink = 0;
    runs.push_back(link);
    reflowcore::Run note = DocumentBuilder::Plain(L"1");
    // Points at the footnote added further down. Index 0 is expected in the file as footnote id 1.
    note.footnote = 0;
    runs.push_back(note);
    // The tab and the line feed inside one run's text have to come out as w:tab and w:br elements,
    // with the words around them kept.
    runs.push_back(DocumentBuilder::Plain(L" tab\there\nnext line"));
    const int32_t p1 = b.AddParagraph(runs);
    d.paragraphs[size_t(p1)].format.alignment = Alignment::Justify;
    // A negative first line with an equal left indent makes a hanging indent. At 20 twips a point,
    // 18 becomes left 360 and hanging 360, and the exact line spacing of 14 below becomes 280.
    d.paragraphs[size_t(p1)].format.firstLineIndent = -18;
    d.paragraphs[size_t(p1)].format.leftIndent = 18;
    d.paragraphs[size_t(p1)].format.lineSpacingType = LineSpacingType::Exactly;
    d.paragraphs[size_t(p1)].format.lineSpacing = 14;
    d.paragraphs[size_t(p1)].format.tabs = {{200, TabAlignment::Right, TabLeader::Dots}};

    List numbered;
    ListLevel decimal;
    decimal.format = ListFormat::Decimal;
    decimal.suffix = L".";
    decimal.start = 3;
    numbered.levels = {decimal};
    // Copied from the decimal level, so it also starts at 3. The prefix and suffix give the level
    // text "(%2)", where the number in the pattern is the level counted from one, and the indent
    // of 72 points becomes 1440 twips.
    ListLevel roman = decimal;
    roman.format = ListFormat::LowerRoman;
    roman.prefix = L"(";
    roman.suffix = L")";
    roman.indent = 72;
    numbered.levels.push_back(roman);
    d.lists.push_back(numbered);
    // A list made of one default level, which the numbering checks expect as a bullet. Being at
    // index 1, it is expected as w:num 2 over abstract numbering 1: instance numbers count from
    // one, abstract ones from zero.
    d.lists.push_back(List{{ListLevel{}}});
    const int32_t item1 = b.AddText(L"First item", listStyle);
    d.paragraphs[size_t(item1)].list = 0;
    const int32_t item2 = b.AddText(L"Nested item", listStyle);
    d.paragraphs[size_t(item2)].list = 0;
    d.paragraphs[size_t(item2)].listLevel = 1;
    const int32_t bullet = b.AddText(L"Bullet item", listStyle);
    d.paragraphs[size_t(bullet)].list = 1;

    reflowcore::Run back = DocumentBuilder::Plain(L"Back to the start");
    back.hyperlink = 1;
    const int32_t p2 = b.AddParagraph({DocumentBuilder::Plain(L"See: "), back});

    // A run that carries a picture and no text. At 12700 EMU a point, 144 x 72 points is the
    // extent 1828800 x 914400 that the package test looks for.
    reflowcore::Run picture;
    picture.inlineImage = b.AddImage(Wrapping::Inline, 144, 72);
    const int32_t p3 = b.AddParagraph({DocumentBuilder::Plain(L"Picture: "), picture});

    Table table;
    // In points; the grid is expected in twips as 2000 and 3000.
    table.columnWidths = {100, 150};
    table.ruled = true;
    TableRow head;
    head.header = true;
    head.height = 20;
    TableCell a;
    a.rowSpan = 2;
    a.content = {DocumentBuilder::P(b.AddText(L"Spanning cell"))};
    a.fill = Rgb(200, 220, 240);
    a.verticalAlignment = VerticalAlignment::Center;
    a.top = a.left = a.right = a.bottom = Border{1, 0, 1};
    TableCell c;
    c.content = {DocumentBuilder::P(b.AddText(L"Right top"))};
    head.cells = {a, c};
    TableRow next;
    TableCell covered;
    // Keeps the place of the cell that spans down from the row above. Without it "Right bottom"
    // would be the row's first cell and land in the wrong column. In the file the spanning cell
    // has the vertical merge that restarts and this one the merge that continues.
    covered.merged = true;
    TableCell d2;
    d2.content = {DocumentBuilder::P(b.AddText(L"Right bottom"))};
    next.cells = {covered, d2};
    table.rows = {head, next};
    d.tables.push_back(table);

    // The second picture, placed as a block of the section's body and not inside a run. Its square
    // wrapping asks for an anchored drawing, in contrast to the inline picture above.
    const int32_t floating = b.AddImage(Wrapping::Square, 60, 60);
    Shape box;
    box.bounds = {300, 500, 400, 560};
    box.fill = Rgb(0, 255, 0);
    box.lineColour = 0;
    box.lineWeight = 1;
    d.shapes.push_back(box);
    Shape path;
    path.kind = ShapeKind::Path;
    path.bounds = {50, 600, 150, 650};
    path.lineColour = Rgb(255, 0, 0);
    path.lineWeight = 2;
    path.lineStyle = 4;
    // A segment uses as many points as its kind needs: one for a move or a line, three for a
    // curve, none for the close. Together they call for a custom geometry, which the plain box
    // does not.
    PathSegment move;
    move.points[0] = {50, 600};
    PathSegment line;
    line.kind = PathSegmentKind::LineTo;
    line.points[0] = {150, 650};
    PathSegment curve;
    curve.kind = PathSegmentKind::CurveTo;
    curve.points[0] = {120, 600};
    curve.points[1] = {80, 650};
    curve.points[2] = {50, 600};
    path.path = {move, line, curve, PathSegment{PathSegmentKind::Close, {}}};
    d.shapes.push_back(path);
    TextBox text;
    text.bounds = {400, 100, 550, 160};
    text.content = {DocumentBuilder::P(b.AddText(L"Boxed text"))};
    text.border = Border{0.5, 0, 1};
    text.wrapping = Wrapping::Square;
    d.textBoxes.push_back(text);

    Footnote footnote;
    footnote.mark = L"1";
    footnote.content = {DocumentBuilder::P(b.AddText(L"The note itself."))};
    d.footnotes.push_back(footnote);

    HeaderFooter header;
    header.content = {DocumentBuilder::P(b.AddText(L"Running head"))};
    // Headers and footers share one vector, so the header is entry 0 and the footer entry 1. The
    // part names number them by that position, which is why the footer is expected as footer2.xml
    // although there is one footer.
    d.headersFooters.push_back(header);
    // The text of a field run is the value as printed. The field kind is what should turn it into
    // a live PAGE or NUMPAGES instruction in the footer part.
    reflowcore::Run page = DocumentBuilder::Plain(L"1");
    page.field = FieldKind::PageNumber;
    reflowcore::Run count = DocumentBuilder::Plain(L"2");
    count.field = FieldKind::PageCount;
    HeaderFooter footer;
    footer.content = {DocumentBuilder::P(
        b.AddParagraph({DocumentBuilder::Plain(L"Page "), page, DocumentBuilder::Plain(L" of "), count}))};
    d.headersFooters.push_back(footer);

    // The last value is the page counted from zero: 0 and 1 here belong to the printed numbers 1
    // and 2 in the lines below.
    d.toc.push_back({L"Introduction", 0, 0, 0});
    d.toc.push_back({L"Second section", 0, -1, 1});
    // The contents as printed, which the live table replaces.
    const int32_t printed1 = b.AddText(L"Introduction . . . . . 1");
    // Printed with a tab in place of leader dots, so that both usual ways of setting a contents
    // line have to be recognised.
    const int32_t printed2 = b.AddText(L"Second section\t2");

    Section first;
    // The printed contents stand first, so the live table that replaces them must come before the
    // running text. Paragraphs of cells, the text box, the note, the header and the footer are not
    // listed, since they are reached through the object that holds them.
    first.body = {DocumentBuilder::P(printed1), DocumentBuilder::P(printed2), DocumentBuilder::P(p0),
                  DocumentBuilder::P(p1),       DocumentBuilder::P(item1),    DocumentBuilder::P(item2),
                  DocumentBuilder::P(bullet),   DocumentBuilder::P(p2),       DocumentBuilder::P(p3),
                  {BlockKind::Table, 0},        {BlockKind::Image, floating}, {BlockKind::Shape, 0},
                  {BlockKind::Shape, 1},        {BlockKind::TextBox, 0}};
    first.header = 0;
    first.footer = 1;
    Section second;
    // The page is wider than it is high and the landscape flag agrees with that. The first section
    // leaves its size at the defaults, which the reader test expects as 612 x 792 portrait, so the
    // two sections must each keep their own page setup.
    second.pageWidth = 792;
    second.pageHeight = 612;
    second.landscape = true;
    second.columns = 2;
    second.columnSpacing = 24;
    second.body = {DocumentBuilder::P(b.AddText(L"Second section"))};
    d.sections = {first, second};
    return d;
}

// Opened in binary so that packages can be compared byte for byte. A file that cannot be opened
// gives an empty string and no error, so a caller that compares two results has to rule out
// emptiness first.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A Python that has the Word-document reader, or nothing.
std::string PythonWithDocx()
{
    // Tries the python3 found on the path and then the system's own, as the module may be
    // installed for just one of them. An empty result tells the caller to skip.
    for (const char* python : {"python3", "/usr/bin/python3"})
        if (nf_test::RunTool(std::string(python) + " -c 'import docx'").code == 0)
            return python;
    return {};
}

// With -p, unzip sends the content of the part to standard output without listing names. It reads
// the name as a pattern, so one with square brackets, such as [Content_Types].xml, would not be
// matched letter for letter.
std::string Part(const std::filesystem::path& docx, const std::string& name)
{
    return nf_test::CommandOutput("unzip -p " + nf_test::ShellQuoted(docx.string()) + " " + nf_test::ShellQuoted(name));
}

class WriterDocx : public testing::Test {
protected:
    // Failure is recorded with EXPECT, so the path comes back even when the write went wrong and
    // the test goes on. Writing twice under the same name replaces the earlier package, so a test
    // that needs two at once passes different names.
    std::filesystem::path Write(const Document& document, const OptionStore& options = {},
                                const char* name = "out.docx")
    {
        const std::filesystem::path path = scratch / name;
        EXPECT_EQ(WriteDocx(document, path.wstring(), options), EngineStatusCode::Success);
        return path;
    }
    // Every XML part parses, and the names of the parts.
    std::string CheckWellFormed(const std::filesystem::path& docx)
    {
        // Parses each .xml and .rels entry and prints every entry's name on a line of its own, in
        // the order of the archive. A part that does not parse raises an exception, which ends
        // Python with a code other than zero, and the traceback in the output tells why.
        const std::string script = "import sys, zipfile, xml.dom.minidom\n"
                                   "z = zipfile.ZipFile(sys.argv[1])\n"
                                   "for n in z.namelist():\n"
                                   "    if n.endswith('.xml') or n.endswith('.rels'):\n"
                                   "        xml.dom.minidom.parseString(z.read(n))\n"
                                   "    print(n)\n";
        const nf_test::ToolOutput out =
            nf_test::RunTool("python3 -c " + nf_test::ShellQuoted(script) + " " + nf_test::ShellQuoted(docx.string()));
        EXPECT_EQ(out.code, 0) << out.text;
        return out.text;
    }

    unit::ScratchFolder scratch;
};

TEST_F(WriterDocx, PackageHoldsEveryPartAndParses)
{
    if (!nf_test::HasProgram("unzip") || !nf_test::HasProgram("python3"))
        GTEST_SKIP() << "unzip or python3 missing";
    const std::filesystem::path docx = Write(RichDocument());
    const std::string names = CheckWellFormed(docx);
    // The line break added to each name keeps the match to the end of the line, so a longer name
    // that begins the same way does not count.
    for (const char* part : {"[Content_Types].xml", "_rels/.rels", "docProps/core.xml", "docProps/app.xml",
                             "word/document.xml", "word/_rels/document.xml.rels", "word/styles.xml",
                             "word/numbering.xml", "word/settings.xml", "word/fontTable.xml", "word/footnotes.xml",
                             "word/header1.xml", "word/footer2.xml", "word/media/image1.png", "word/media/image2.png"})
        EXPECT_NE(names.find(std::string(part) + "\n"), std::string::npos) << part << " in\n" << names;
    // Searching backwards from position 0 can match at the very start and nowhere else, so this is
    // a test for a prefix.
    EXPECT_EQ(names.rfind("[Content_Types].xml", 0), 0u) << "the content types come first";
    EXPECT_FALSE(std::filesystem::exists(scratch / "out.docx.tmp"));

    const std::string body = Part(docx, "word/document.xml");
    // Each entry ties to one feature of RichDocument. Lengths are in twips, 20 to the point,
    // except drawing extents in EMU: the fill Rgb(200, 220, 240) reads C8DCF0, and the second
    // section's column gap of 24 points reads 480.
    for (const char* markup : {"<w:bookmarkStart w:id=\"0\" w:name=\"_Toc1\"/>",
                               "<w:hyperlink w:anchor=\"_Toc1\"",
                               "<w:footnoteReference w:id=\"1\"/>",
                               "<w:vertAlign w:val=\"superscript\"/>",
                               "<w:highlight w:val=\"yellow\"/>",
                               "<w:u w:val=\"single\" w:color=\"FF0000\"/>",
                               "<w:tab/>",
                               "<w:br/>",
                               "<w:vMerge w:val=\"restart\"/>",
                               "<w:vMerge/>",
                               "<w:tblHeader/>",
                               "<w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"3000\"/>",
                               "<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"C8DCF0\"/>",
                               "<w:numId w:val=\"1\"/>",
                               "<wp:inline",
                               "<wp:extent cx=\"1828800\" cy=\"914400\"/>",
                               "<wp:anchor",
                               "<wp:wrapSquare wrapText=\"bothSides\"/>",
                               "<w:txbxContent>",
                               "mc:AlternateContent",
                               "<a:custGeom>",
                               "<w:orient=",
                               "w:fldCharType=\"begin\"",
                               "TOC \\o",
                               "<w:cols w:space=\"480\" w:num=\"2\"/>",
                               "<w:headerReference w:type=\"default\"",
                               "<w:footerReference w:type=\"default\"",
                               "<w:ind w:left=\"360\" w:right=\"0\" w:hanging=\"360\"/>",
                               "<w:spacing w:before=\"0\" w:after=\"0\" w:line=\"280\" w:lineRule=\"exact\"/>",
                               "<w:jc w:val=\"both\"/>"}) {
        // This entry is a marker and not markup to be found: the orientation is an attribute of
        // the page size element, so the check looks for the attribute with its value instead.
        if (std::string(markup) == "<w:orient=")
            EXPECT_NE(body.find("w:orient=\"landscape\""), std::string::npos);
        else
            EXPECT_NE(body.find(markup), std::string::npos) << markup;
    }
    EXPECT_NE(Part(docx, "word/footer2.xml").find("w:instr=\" NUMPAGES \""), std::string::npos);
    EXPECT_NE(Part(docx, "word/footer2.xml").find("w:instr=\" PAGE \""), std::string::npos);
    // The address of an outside link stands in the relationships part, with its ampersand escaped,
    // and must be marked External so that it is not taken for a part of the package.
    EXPECT_NE(Part(docx, "word/_rels/document.xml.rels")
                  .find("Target=\"https://example.com/a?b=1&amp;c=2\" TargetMode=\"External\""),
              std::string::npos);

    const std::string styles = Part(docx, "word/styles.xml");
    // Style ids drop the space that the names have. The heading's name is expected in lower case,
    // as Word spells its built-in styles. RichDocument defines no Hyperlink style, so the writer
    // has to supply that one itself.
    for (const char* markup :
         {"<w:docDefaults>", "w:styleId=\"Heading1\"", "<w:name w:val=\"heading 1\"/>", "<w:outlineLvl w:val=\"0\"/>",
          "<w:next w:val=\"Normal\"/>", "w:type=\"character\" w:styleId=\"StrongWords\"", "w:styleId=\"Hyperlink\"",
          "w:type=\"table\" w:styleId=\"GridTable\"", "<w:lang w:val=\"en-US\""})
        EXPECT_NE(styles.find(markup), std::string::npos) << markup;
    const std::string numbering = Part(docx, "word/numbering.xml");
    for (const char* markup :
         {"<w:start w:val=\"3\"/>", "<w:numFmt w:val=\"decimal\"/>", "<w:lvlText w:val=\"%1.\"/>",
          "<w:numFmt w:val=\"lowerRoman\"/>", "<w:lvlText w:val=\"(%2)\"/>",
          "<w:ind w:left=\"1440\" w:hanging=\"360\"/>", "<w:numFmt w:val=\"bullet\"/>",
          "<w:lvlText w:val=\"\xE2\x80\xA2\"/>", "<w:num w:numId=\"2\"><w:abstractNumId w:val=\"1\"/></w:num>"})
        EXPECT_NE(numbering.find(markup), std::string::npos) << markup;
    const std::string core = Part(docx, "docProps/core.xml");
    // In element text the angle brackets and the ampersand are escaped while the quotation marks
    // stay as they are. Inside attributes the quotation mark has to be escaped as well.
    EXPECT_NE(core.find("<dc:title>Report &lt;draft&gt; &amp; \"notes\"</dc:title>"), std::string::npos) << core;
    EXPECT_NE(core.find("<dc:creator>A. Writer</dc:creator>"), std::string::npos);
    EXPECT_NE(Part(docx, "word/settings.xml")
                  .find("w:name=\"compatibilityMode\" w:uri=\"http://schemas.microsoft.com/office/word\" w:val=\"15\""),
              std::string::npos);
}

TEST_F(WriterDocx, WordReaderSeesTextStylesTablesPicturesAndSections)
{
    const std::string python = PythonWithDocx();
    if (python.empty())
        GTEST_SKIP() << "python-docx missing";
    const std::filesystem::path docx = Write(RichDocument());
    // Prints one fact a line behind a letter for its kind, so the checks below are plain searches.
    // Line breaks and tabs in a paragraph's text are turned into visible \n and \t, since a real
    // line break would split the fact in two. Page and picture sizes are rounded to whole points.
    const std::string script =
        "import sys, docx\n"
        "d = docx.Document(sys.argv[1])\n"
        "for p in d.paragraphs:\n"
        "    print('P|%s|%s' % (p.style.name, p.text.replace('\\n', '\\\\n').replace('\\t', '\\\\t')))\n"
        "    for r in p.runs:\n"
        "        print('R|%d|%d|%s' % (bool(r.bold), bool(r.italic), r.text))\n"
        "for t in d.tables:\n"
        "    print('T|%d|%d' % (len(t.rows), len(t.columns)))\n"
        "    for i, row in enumerate(t.rows):\n"
        "        for j, cell in enumerate(row.cells):\n"
        "            print('C|%d|%d|%s' % (i, j, cell.text))\n"
        "for s in d.sections:\n"
        "    print('S|%d|%d|%s' % (round(s.page_width.pt), round(s.page_height.pt), s.orientation))\n"
        "for i in d.inline_shapes:\n"
        "    print('I|%d|%d' % (round(i.width.pt), round(i.height.pt)))\n"
        "print('M|%s|%s|%s' % (d.core_properties.title, d.core_properties.author, d.core_properties.keywords))\n"
        "for s in d.styles:\n"
        "    print('Y|%s|%s' % (s.name, s.type))\n";
    const nf_test::ToolOutput out =
        nf_test::RunTool(python + " -c " + nf_test::ShellQuoted(script) + " " + nf_test::ShellQuoted(docx.string()));
    ASSERT_EQ(out.code, 0) << out.text;
    // The spanning cell is expected at both 0,0 and 1,0, because python-docx gives a merged cell
    // for every grid position it covers. "Heading 1" has its capital again, as the reader
    // translates Word's lower-case built-in name.
    for (const char* fact : {"P|Heading 1|Introduction\n",
                             "P|Normal|Plain bold italic 2 marked tab\\there\\nnext line\n",
                             "R|1|0|bold\n",
                             "R|0|1| italic \n",
                             "P|List Paragraph|First item\n",
                             "P|List Paragraph|Nested item\n",
                             "T|2|2\n",
                             "C|0|0|Spanning cell\n",
                             "C|1|0|Spanning cell\n",
                             "C|0|1|Right top\n",
                             "C|1|1|Right bottom\n",
                             "S|612|792|PORTRAIT (0)\n",
                             "S|792|612|LANDSCAPE (1)\n",
                             "I|144|72\n",
                             "P|Normal|Second section\n",
                             "M|Report <draft> & \"notes\"|A. Writer|docx, writer\n",
                             "Y|Strong Words|CHARACTER (2)\n",
                             "Y|Grid Table|TABLE (3)\n",
                             "Y|Hyperlink|CHARACTER (2)\n",
                             "P|toc 1|"}) {
        EXPECT_NE(out.text.find(fact), std::string::npos) << fact << " in\n" << out.text;
    }
}

TEST_F(WriterDocx, LibreOfficeConvertsIt)
{
    if (!nf_test::HasProgram("soffice") || !nf_test::HasProgram("pdftotext"))
        GTEST_SKIP() << "soffice or pdftotext missing";
    const std::filesystem::path docx = Write(RichDocument());
    // Runs inside the scratch folder because soffice writes the PDF to its current folder. The
    // name out.docx must match the default name in Write. A profile of its own keeps the run apart
    // from a LibreOffice that is already open, and the timeout stops a conversion that hangs after
    // 180 seconds.
    const nf_test::ToolOutput converted = nf_test::RunTool(
        "cd " + nf_test::ShellQuoted(scratch.path.string()) +
        " && timeout 180 soffice --headless -env:UserInstallation=file:///tmp/lo_docx --convert-to pdf out.docx");
    // The PDF itself is the sign of success here, and the converter's output is shown when it is
    // absent. ASSERT ends the test, as there would be no text to look at.
    ASSERT_TRUE(std::filesystem::exists(scratch / "out.pdf")) << converted.text;
    const std::string text =
        nf_test::CommandOutput("pdftotext " + nf_test::ShellQuoted((scratch / "out.pdf").string()) + " -");
    for (const char* expected : {"Introduction", "bold", "First item", "Spanning cell", "Right bottom", "Boxed text",
                                 "The note itself.", "Running head", "Second section", "Page 1 of 2"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " in\n" << text;
}

TEST_F(WriterDocx, EscapesTextAndKeepsOnlySafeLinks)
{
    if (!nf_test::HasProgram("unzip") || !nf_test::HasProgram("python3"))
        GTEST_SKIP() << "unzip or python3 missing";
    DocumentBuilder b;
    b.AddStyle(L"Normal", StyleKind::Paragraph);
    // The cases cover schemes to drop and to keep, each also in unusual case, so the scheme must
    // be compared without regard to case. The five entries match the loop below, which makes one
    // run for each link.
    b.document.hyperlinks = {{L"javascript:alert(1)", -1},
                             {L"JaVaScRiPt:x", -1},
                             {L"file:///etc/passwd", -1},
                             {L"mailto:a@b.c", -1},
                             {L"FTP://files.example", -1}};
    std::vector<reflowcore::Run> runs;
    // Mixes characters that XML needs escaped with some that XML 1.0 forbids even in escaped form.
    // The forbidden ones have to vanish, leaving c' and then " end". The space after FFFE also
    // ends the hexadecimal escape, which would otherwise take in a following letter from a to f.
    runs.push_back(DocumentBuilder::Plain(std::wstring(L"a<b>&\"c'\x01\x02\x1F\xFFFE end")));
    for (int32_t link = 0; link < 5; ++link) {
        reflowcore::Run run = DocumentBuilder::Plain(L" link" + std::to_wstring(link));
        run.hyperlink = link;
        runs.push_back(run);
    }
    reflowcore::Run bad = DocumentBuilder::Plain(L"x");
    // A font name is written as an attribute value, so here an unescaped quotation mark would end
    // the value early and spoil the whole part.
    bad.style.font = L"Evil\"<Font>";
    runs.push_back(bad);
    const int32_t p = b.AddParagraph(runs);
    Section section;
    section.body = {DocumentBuilder::P(p)};
    b.document.sections = {section};
    b.document.title = L"T\x01<";
    reflowcore::Run picture;
    picture.inlineImage = b.AddImage(Wrapping::Inline, 10, 10);
    // Alternative text goes into an attribute, where an XML parser turns a raw line break or tab
    // into a space. They survive as the character references &#10; and &#9;, which the check below
    // asks for.
    b.document.images[0].altText = L"two\nlines\tand <tags>";
    // The paragraph was stored before the picture existed, so the run is added to the document's
    // copy. Adding it to the local runs would change nothing.
    b.document.paragraphs[size_t(p)].runs.push_back(picture);
    const std::filesystem::path docx = Write(b.document);
    CheckWellFormed(docx);
    const std::string body = Part(docx, "word/document.xml");
    EXPECT_NE(body.find("a&lt;b&gt;&amp;\"c' end"), std::string::npos) << body;
    EXPECT_NE(body.find("w:ascii=\"Evil&quot;&lt;Font&gt;\""), std::string::npos);
    EXPECT_NE(body.find("descr=\"two&#10;lines&#9;and &lt;tags&gt;\""), std::string::npos);
    const std::string links = Part(docx, "word/_rels/document.xml.rels");
    // Looks in the relationships part because that is where an address would end up. Finding
    // mailto and FTP there as well shows that the part was read and not just empty.
    EXPECT_EQ(links.find("javascript"), std::string::npos) << links;
    EXPECT_EQ(links.find("JaVaScRiPt"), std::string::npos) << links;
    EXPECT_EQ(links.find("file:"), std::string::npos) << links;
    EXPECT_NE(links.find("mailto:a@b.c"), std::string::npos) << links;
    EXPECT_NE(links.find("FTP://files.example"), std::string::npos) << links;
    // The dropped links keep their text.
    EXPECT_NE(body.find(" link0"), std::string::npos);
    EXPECT_NE(Part(docx, "docProps/core.xml").find("<dc:title>T&lt;</dc:title>"), std::string::npos);
}

TEST_F(WriterDocx, TableOfContentsTakesThePlaceOfThePrintedOneOnly)
{
    if (!nf_test::HasProgram("unzip"))
        GTEST_SKIP() << "unzip missing";
    const std::filesystem::path docx = Write(RichDocument());
    const std::string body = Part(docx, "word/document.xml");
    EXPECT_EQ(body.find(". . . . ."), std::string::npos) << "the printed line is replaced";
    const size_t field = body.find("TOC \\o");
    ASSERT_NE(field, std::string::npos);
    // "Plain " is the start of the first paragraph after the heading, so the field has to stand
    // before the running text.
    EXPECT_LT(field, body.find("<w:t>Plain </w:t>")) << "where the contents were printed";
    EXPECT_NE(body.find("<w:pStyle w:val=\"TOC1\"/>"), std::string::npos);
    // The entry's page is 1 counted from zero and is shown as 2, set off from the title by a tab.
    EXPECT_NE(body.find("<w:t>Second section</w:t></w:r><w:r><w:tab/></w:r><w:r><w:t>2</w:t>"), std::string::npos);

    // Entries from the outline alone add nothing to the text.
    DocumentBuilder b;
    b.AddStyle(L"Normal", StyleKind::Paragraph);
    // Both titles also occur in the body, but not as contents lines. "Chapter 12" is the bare
    // heading, whose 12 belongs to the title, and "Appendix 3" ends in a 3 where page index 3
    // would be printed as 4. Neither may be taken for printed contents and replaced.
    b.document.toc.push_back({L"Chapter 12", 0, -1, 0});
    b.document.toc.push_back({L"Appendix", 0, -1, 3});
    Section section;
    section.body = {DocumentBuilder::P(b.AddText(L"Chapter 12")), DocumentBuilder::P(b.AddText(L"Appendix 3"))};
    b.document.sections = {section};
    const std::string plain = Part(Write(b.document, {}, "plain.docx"), "word/document.xml");
    EXPECT_EQ(plain.find("TOC \\o"), std::string::npos);
    EXPECT_NE(plain.find("<w:t>Appendix 3</w:t>"), std::string::npos);
    // A title that ends in digits of its own still finds its line.
    section.body.insert(section.body.begin(), {DocumentBuilder::P(b.AddText(L"Chapter 12 ..... 1")),
                                               DocumentBuilder::P(b.AddText(L"Appendix ..... 4"))});
    // The document holds a copy of the section, so the changed body has to be assigned again.
    b.document.sections = {section};
    EXPECT_NE(Part(Write(b.document, {}, "printed.docx"), "word/document.xml").find("TOC \\o"), std::string::npos);
}

TEST_F(WriterDocx, SameDocumentSameBytes)
{
    const Document document = RichDocument();
    const std::string first = ReadFile(Write(document, {}, "a.docx"));
    const std::string second = ReadFile(Write(document, {}, "b.docx"));
    // Two files that could not be read would both be empty and compare equal, so this has to come
    // before the comparison.
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, second);
}

TEST_F(WriterDocx, OptionsChoosePlacementDrawingsAndCompatibility)
{
    if (!nf_test::HasProgram("unzip") || !nf_test::HasProgram("python3"))
        GTEST_SKIP() << "unzip or python3 missing";
    const Document document = RichDocument();
    // Each row gives three option values and the markup that must and must not appear. Drawing
    // mode 0 writes the modern form with a VML fallback, 1 the modern form alone and 2 VML alone.
    // Anchoring 2 places relative to the paragraph and 3 relative to the page.
    const struct {
        int32_t anchoring;
        int32_t graphics;
        int32_t compatibility;
        std::vector<const char*> present;
        std::vector<const char*> absent;
    } cases[] = {
        {0, 0, 0, {"<mc:Fallback>", "<v:rect", "<v:shape", "<v:textbox"}, {}},
        {2, 1, 14, {"relativeFrom=\"paragraph\"", "mc:Choice"}, {"<mc:Fallback>", "<w:pict>"}},
        {3, 2, 12, {"<w:pict>", "relativeFrom=\"page\""}, {"mc:AlternateContent", "wps:wsp"}},
    };
    for (const auto& c : cases) {
        // Made anew for each case, so no value carries over from the one before.
        OptionStore options;
        options.Set(keys::kImageAnchoring, c.anchoring);
        options.Set(L"converter.options.docx.graphic.object.writing.mode", c.graphics);
        options.Set(L"converter.options.msword.compatibility.version", c.compatibility);
        const std::filesystem::path docx = Write(document, options);
        CheckWellFormed(docx);
        const std::string body = Part(docx, "word/document.xml");
        for (const char* markup : c.present)
            EXPECT_NE(body.find(markup), std::string::npos) << c.anchoring << " " << c.graphics << ": " << markup;
        for (const char* markup : c.absent)
            EXPECT_EQ(body.find(markup), std::string::npos) << c.anchoring << " " << c.graphics << ": " << markup;
        const std::string settings = Part(docx, "word/settings.xml");
        // Compatibility 0 leaves the choice to the writer, which is expected to be 15; other
        // values pass through, such as 14. The closing tag in the pattern ties the value to the
        // last setting in the block, so another setting with the same number does not match.
        const std::string mode =
            "w:val=\"" + std::to_string(c.compatibility == 0 ? 15 : c.compatibility) + "\"/></w:compat>";
        EXPECT_NE(settings.find(mode), std::string::npos) << settings;
        // RichDocument has two pictures, one in a run and one floating. The first is in line in
        // every mode, so the count is 2 with anchoring 0 and 1 otherwise.
        size_t inlined = 0;
        for (size_t at = body.find("<wp:inline"); at != std::string::npos; at = body.find("<wp:inline", at + 1))
            ++inlined;
        EXPECT_EQ(inlined, c.anchoring == 0 ? 2u : 1u) << "only the first mode puts the floating picture in line";
    }
}

TEST_F(WriterDocx, BrokenReferencesAndDeepNestingStillMakeAValidPackage)
{
    if (!nf_test::HasProgram("unzip") || !nf_test::HasProgram("python3"))
        GTEST_SKIP() << "unzip or python3 missing";
    DocumentBuilder b;
    Document& d = b.document; // no styles at all
    reflowcore::Run run = DocumentBuilder::Plain(L"text");
    // No links, notes, styles, lists or bookmarks exist in this document, so each index here and
    // in the next lines points at nothing. The run's text must still be written.
    run.hyperlink = 99;
    run.footnote = 7;
    run.characterStyle = 42;
    run.bookmarkStarts = {5, -1};
    run.bookmarkEnds = {3};
    const int32_t p = b.AddParagraph({run}, 17);
    d.paragraphs[size_t(p)].list = 9;
    // A table nested in itself far past any sensible depth.
    Table nested;
    nested.rows.resize(1);
    nested.rows[0].cells.resize(1);
    // Table 0 holds itself twice, so following the references blindly would never end, and a depth
    // limit alone would still double the work at each level. The paragraph after them gives the
    // cell something that can be written.
    nested.rows[0].cells[0].content = {{BlockKind::Table, 0}, {BlockKind::Table, 0}, DocumentBuilder::P(p)};
    nested.rows[0].cells[0].columnSpan = 1000000;
    nested.rows.push_back(TableRow{}); // a row without cells
    d.tables.push_back(nested);
    // And a chain of tables, each in the cell of the one before, deeper than
    // any reader follows.
    for (int32_t level = 1; level <= 200; ++level) {
        Table link;
        link.rows.resize(1);
        link.rows[0].cells.resize(1);
        // Table 0 is already stored, so the table made at each level gets that level as its index
        // and level + 1 names the next one. The last has a cell without content, which must be
        // written too.
        if (level < 200)
            link.rows[0].cells[0].content = {{BlockKind::Table, level + 1}};
        d.tables.push_back(link);
    }
    // Groups that hold each other, twice over.
    Shape group;
    group.kind = ShapeKind::Group;
    // Besides a missing child, each group lists the other twice and itself once. Three valid
    // children at each step would make 59049 visits after ten levels, so a depth limit alone would
    // not keep the work small.
    group.children = {1, 1, 0, 5};
    d.shapes.push_back(group);
    group.children = {0, 0, 1, -1};
    d.shapes.push_back(group);
    Image empty;
    empty.format = "gif";
    d.images.push_back(empty);
    Section section;
    // Every kind of block appears with an index out of range: there are 201 tables, so 400 is past
    // the end, and -3 lies before the start. The valid ones lead to the nested and empty objects
    // above.
    section.body = {DocumentBuilder::P(p),   {BlockKind::Table, 0}, {BlockKind::Table, 1}, {BlockKind::Table, 400},
                    {BlockKind::Image, 0},   {BlockKind::Image, 3}, {BlockKind::Shape, 0}, {BlockKind::Shape, 1},
                    {BlockKind::TextBox, 2}, DocumentBuilder::P(-3)};
    section.header = 8;
    section.columns = -4;
    section.pageWidth = -1;
    // The same section twice, so every block is reached a second time from another place.
    d.sections = {section, section};
    const std::filesystem::path docx = Write(d);
    const std::string names = CheckWellFormed(docx);
    EXPECT_EQ(names.find("word/media/"), std::string::npos) << "a picture without data is left out";
    EXPECT_EQ(names.find("header"), std::string::npos);
    const std::string body = Part(docx, "word/document.xml");
    EXPECT_NE(body.find("text"), std::string::npos);
    size_t tables = 0;
    for (size_t at = body.find("<w:tbl>"); at != std::string::npos; at = body.find("<w:tbl>", at + 1))
        ++tables;
    // Table 0 counts once, as the references to itself are dropped, and the chain adds one table
    // for each level kept. Both sections list the same tables, yet the total is that of a single
    // pass, so a table must not be written again for the second one. The chain of 200 has to stay
    // longer than kMaxNesting for this to test the limit.
    EXPECT_EQ(tables, size_t(1 + kMaxNesting)) << "the first table, and the chain down to the deepest level kept";

    // A document with nothing in it is still a document.
    const std::filesystem::path blank = Write(Document{}, {}, "blank.docx");
    // There is no section, style or paragraph to write from here, yet the main part must exist and
    // every part must parse.
    EXPECT_NE(CheckWellFormed(blank).find("word/document.xml"), std::string::npos);
}

TEST_F(WriterDocx, UnwritableTargetIsAnIoErrorAndLeavesNothing)
{
    const std::filesystem::path missing = scratch / "no-such-folder" / "out.docx";
    // The writer must report the missing folder and not create it. The empty path below has to end
    // in the same error.
    EXPECT_EQ(WriteDocx(RichDocument(), missing.wstring(), {}), EngineStatusCode::IOError);
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_EQ(WriteDocx(RichDocument(), L"", {}), EngineStatusCode::IOError);

    // An existing target stays whole until the new package is complete,
    // then is replaced.
    const std::filesystem::path target = scratch / "kept.docx";
    // The stream is a temporary that closes at the end of this statement, so the old content is on
    // disk before the writer opens the target.
    std::ofstream(target) << "old";
    EXPECT_EQ(WriteDocx(RichDocument(), target.wstring(), {}), EngineStatusCode::Success);
    // A zip archive begins with the letters PK, so this prefix shows that the old content has been
    // replaced by a package.
    EXPECT_EQ(ReadFile(target).rfind("PK", 0), 0u);
    // The new package is built beside the target under this added suffix, and nothing of it may
    // remain after a successful write.
    EXPECT_FALSE(std::filesystem::exists(scratch / "kept.docx.tmp"));
}

} // namespace
