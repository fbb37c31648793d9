// The PPTX writer: the package of a document built here parsed part by
// part and shown by LibreOffice Impress, a hostile model, and the
// fixtures' PDFs converted end to end and judged page by page against the
// source (tests/reflow/judge_pdf_pages.py). Checks whose tool is missing
// are skipped.
#include "engines/reflowcore/writers/writers.h"

#include "tests/unit/engines/reflowcore/writer_test_document.h"
#include "tests/unit/scratch_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <sstream>

namespace fs = std::filesystem;
using namespace writer_test;

namespace {

// Writes decks from documents built in memory or from fixture PDFs, then checks them at growing
// distance from the writer. Inspect and the raw slide XML look into the package itself;
// PrintedByImpress turns a deck into a PDF, which a Python judge compares with expected text or
// with the source PDF. Inspect and the judge both answer in lines of text: the first is searched
// for facts and faults, the second becomes a map through Measures. Every deck goes into the test's
// scratch folder, and the tests that need outside tools look for them first and skip without them.
const fs::path kFixtures = fs::path(NF_TEST_DATA_DIR) / "reflow";
// The script lies outside the data folder, in the "reflow" folder beside it, hence the step up.
const fs::path kJudge = fs::path(NF_TEST_DATA_DIR) / ".." / "reflow" / "judge_pdf_pages.py";

// Asks the interpreter at the fixed path that later runs the judge, and asks it to import docx,
// because another Python on the search path may have the module when this one does not.
bool HasJudges()
{
    return nf_test::RunTool("/usr/bin/python3 -c 'import docx'").code == 0 && nf_test::HasProgram("pdftotext");
}

// Reads pairs split by white space, so a line "text_similarity 0.99" becomes one entry. Reading
// stops at the first value that is not a number, and a repeated name keeps its last value. A name
// that was not printed reads as 0 through the map's index operator, which fails the minimum
// checks.
std::map<std::string, double> Measures(const std::string& output)
{
    std::map<std::string, double> measures;
    std::istringstream lines(output);
    std::string name;
    double value = 0;
    while (lines >> name >> value)
        measures[name] = value;
    return measures;
}

// What a reader of the package finds: every XML part parsed, the slides the
// presentation lists, each slide's text in order, the relationships that
// point at nothing. Lines "name|value".
std::string Inspect(const fs::path& pptx)
{
    // A part that does not parse is reported and left out of docs, so a broken presentation.xml
    // also ends the script with an error when it is looked up. A relationship target is resolved
    // from the folder above _rels: for ppt/slides/_rels/slide1.xml.rels the base is ppt/slides,
    // and "../media/image1.png" becomes ppt/media/image1.png. Slides are read by number from 1 up
    // to the first gap, while the "slides" line counts what the presentation lists.
    const std::string script = R"(import sys, zipfile, xml.dom.minidom, posixpath
z = zipfile.ZipFile(sys.argv[1])
names = set(z.namelist())
A = 'http://schemas.openxmlformats.org/drawingml/2006/main'
docs = {}
for n in z.namelist():
    if n.endswith('.xml') or n.endswith('.rels'):
        try:
            docs[n] = xml.dom.minidom.parseString(z.read(n))
        except Exception as e:
            print('malformed|%s|%s' % (n, e))
    print('part|' + n)
for n, d in docs.items():
    if not n.endswith('.rels'):
        continue
    base = posixpath.dirname(posixpath.dirname(n))
    for r in d.getElementsByTagName('Relationship'):
        if r.getAttribute('TargetMode') == 'External':
            print('external|' + r.getAttribute('Target'))
            continue
        target = posixpath.normpath(posixpath.join(base, r.getAttribute('Target')))
        if target not in names:
            print('dangling|%s|%s' % (n, target))
types = docs['[Content_Types].xml']
overrides = {o.getAttribute('PartName') for o in types.getElementsByTagName('Override')}
pres = docs['ppt/presentation.xml']
print('slides|%d' % len(pres.getElementsByTagName('p:sldId')))
size = pres.getElementsByTagName('p:sldSz')[0]
print('size|%s|%s' % (size.getAttribute('cx'), size.getAttribute('cy')))
k = 1
while 'ppt/slides/slide%d.xml' % k in docs:
    name = 'ppt/slides/slide%d.xml' % k
    if '/' + name not in overrides:
        print('untyped|' + name)
    slide = docs[name]
    texts = []
    for p in slide.getElementsByTagNameNS(A, 'p'):
        texts.append(''.join(t.firstChild.data if t.firstChild else '' for t in p.getElementsByTagNameNS(A, 't')))
    print('text|%d|%s' % (k, ' / '.join(x for x in texts if x)))
    for kind in ('p:sp', 'p:pic', 'p:graphicFrame', 'p:grpSp'):
        print('count|%d|%s|%d' % (k, kind, len(slide.getElementsByTagName(kind))))
    ids = [c.getAttribute('id') for c in slide.getElementsByTagName('p:cNvPr')]
    if len(ids) != len(set(ids)):
        print('duplicate ids|%d' % k)
    k += 1
core = docs['docProps/core.xml'].getElementsByTagName('dc:title')
print('title|' + (core[0].firstChild.data if core else ''))
)";
    const nf_test::ToolOutput out = nf_test::RunTool("/usr/bin/python3 -c " + nf_test::ShellQuoted(script) + " " +
                                                     nf_test::ShellQuoted(pptx.string()));
    // EXPECT rather than ASSERT, because ASSERT needs a function that returns nothing. The output
    // is still returned, so the caller's own messages can show it.
    EXPECT_EQ(out.code, 0) << out.text;
    return out.text;
}

// The file as LibreOffice Impress prints it; empty when it cannot.
fs::path PrintedByImpress(const fs::path& file, const fs::path& folder)
{
    // A profile of its own in the scratch folder keeps this run apart from the user's settings and
    // from an Impress that is already open. The timeout ends a conversion that hangs. The exit
    // code is not looked at; the PDF decides.
    nf_test::RunTool("timeout 180 soffice --headless -env:UserInstallation=file://" + (folder / "lo_profile").string() +
                     " --convert-to pdf --outdir " + nf_test::ShellQuoted((folder / "lo").string()) + " " +
                     nf_test::ShellQuoted(file.string()));
    // soffice names its output after the input's stem, so deck.pptx becomes lo/deck.pdf.
    const fs::path pdf = folder / "lo" / (file.stem().string() + ".pdf");
    return fs::exists(pdf) && fs::file_size(pdf) > 0 ? pdf : fs::path();
}

// The rich document on two pages: the second with the drawings, a text
// box, and the end of a paragraph that began on the first.
Document TwoPageDocument()
{
    Document document = RichDocument();
    document.author = L"A. Writer";
    LayoutLine heading;
    // Left, top, right and bottom in points. The slide markup counts 12700 units to a point, so
    // the tests expect an offset of 72 * 12700 = 914400, a width of 228 * 12700 = 2895600 and a
    // height of 18 * 12700 = 228600.
    heading.box = {72, 72, 300, 90};
    heading.baseline = 86;
    heading.words = {{L"Intro", {}, 0}, {L"<script>alert(1)</script>", {}, 0}};
    document.paragraphs[0].lines = {heading};
    Paragraph& running = document.paragraphs[1];
    LayoutLine top;
    top.box = {72, 100, 540, 110};
    top.baseline = 108;
    // The number is the index of the run in the paragraph that the word belongs to. Words of the
    // same run are joined on the slide: "good" and "link" both name run 5 and come out as one text
    // "good link ". An index that no longer matched the rich document's runs would give a word the
    // looks and link of another.
    const std::pair<const wchar_t*, int32_t> words[] = {{L"Plain", 0}, {L"&", 0},      {L"bold", 1}, {L"evil", 3},
                                                        {L"good", 5},  {L"link", 5},   {L"back", 7}, {L"to", 7},
                                                        {L"intro", 7}, {L"sneaky", 9}, {L"odd", 12}, {L"font", 12}};
    for (const auto& [word, run] : words)
        top.words.push_back({word, {}, run});
    // This line's top of 60 is less than the 100 of the line before, because each line is measured
    // on its own page. Together with lastPage, which counts pages from 0, that places it on the
    // second page.
    LayoutLine bottom;
    bottom.box = {72, 60, 300, 70};
    bottom.baseline = 68;
    bottom.words.push_back({L"continued", {}, 0});
    running.lines = {top, bottom};
    running.lastPage = 1;
    // The list items, which the rich document leaves out of its layout.
    std::vector<LayoutItem>& first = document.pages[0].items;
    // Inserting at positions 2, 3 and 4 puts the items after the second paragraph and before the
    // table, so the page stays in reading order. Their tops are 130, 150 and 170, each box 14
    // points high.
    for (int32_t item = 2; item <= 4; ++item)
        first.insert(first.begin() + item,
                     {LayoutKind::Paragraph, item, {72, 130.0 + 20 * (item - 2), 400, 144.0 + 20 * (item - 2)}});

    Shape rectangle;
    rectangle.page = 1;
    rectangle.bounds = {100, 100, 200, 150};
    rectangle.fill = Rgb(0, 128, 0);
    rectangle.lineColour = Rgb(0, 0, 0);
    rectangle.lineWeight = 1;
    // The shapes below are copies of the rectangle, so they share its page, bounds and line and
    // differ only in what is set afterwards.
    Shape path = rectangle;
    path.kind = ShapeKind::Path;
    path.fill = kNoColour;
    // A curve carries three points, two controls and its end, where a move or a line carries one
    // and a close none.
    path.path = {{PathSegmentKind::MoveTo, {{100, 100}}},
                 {PathSegmentKind::LineTo, {{200, 150}}},
                 {PathSegmentKind::CurveTo, {{210, 150}, {220, 140}, {200, 100}}},
                 {PathSegmentKind::Close, {}}};
    Shape ellipse = rectangle;
    ellipse.kind = ShapeKind::Ellipse;
    Shape group = rectangle;
    group.kind = ShapeKind::Group;
    // Child 2 is the ellipse. Index 3 is the group's own place in the array, named twice, so the
    // group claims to hold itself and the writer must not follow it.
    group.children = {2, 3, 3};
    // The order is fixed by the indexes used elsewhere: the group's children and the page's
    // graphic items both count from this array.
    document.shapes = {rectangle, path, ellipse, group};

    TextBox box;
    box.page = 1;
    box.bounds = {300, 300, 500, 360};
    // One point of red, which the slide markup must show as a line of width 12700 in FF0000.
    box.border = {1, Rgb(255, 0, 0), 1};
    box.content.push_back(AddParagraph(document, {TextRun(L"Boxed text")}));
    document.textBoxes.push_back(box);

    PageLayout page;
    page.width = 612;
    page.height = 792;
    // The graphic items name shapes 0, 1 and 3. The ellipse, shape 2, has no item of its own and
    // reaches the slide only through the group.
    page.items = {{LayoutKind::Paragraph, 1, {72, 60, 300, 70}},
                  {LayoutKind::Graphic, 0, rectangle.bounds},
                  {LayoutKind::Graphic, 1, path.bounds},
                  {LayoutKind::Graphic, 3, group.bounds},
                  {LayoutKind::TextBox, 0, box.bounds}};
    document.pages.push_back(page);
    return document;
}

// Gives each test a scratch folder of its own. Tests that write more than one deck must pass
// different names, or the second would replace the first.
class WriterPptx : public ::testing::Test {
protected:
    fs::path Write(const Document& document, const char* name = "deck.pptx")
    {
        const fs::path target = scratch.path / name;
        // A failed write is recorded but does not stop the test, since a function that returns a
        // value cannot use ASSERT. The path comes back either way, and the later checks then
        // report what is absent.
        EXPECT_EQ(WritePptx(document, target.wstring(), OptionStore{}), 0);
        return target;
    }

    unit::ScratchFolder scratch;
};

TEST_F(WriterPptx, PackageParsesWithOneSlidePerPage)
{
    if (!nf_test::HasProgram("python3"))
        GTEST_SKIP() << "python3 missing";
    const fs::path pptx = Write(TwoPageDocument());
    const std::string found = Inspect(pptx);
    // The facts end with a line break so that a longer value cannot pass for a shorter one, as
    // "slides|20" would for "slides|2". The size is the page of 612 by 792 points at 12700 units
    // each: 7772400 by 10058400.
    for (const char* fact :
         {"part|[Content_Types].xml\n", "part|_rels/.rels\n", "part|docProps/core.xml\n", "part|docProps/app.xml\n",
          "part|ppt/presentation.xml\n", "part|ppt/slideMasters/slideMaster1.xml\n",
          "part|ppt/slideLayouts/slideLayout1.xml\n", "part|ppt/theme/theme1.xml\n", "part|ppt/presProps.xml\n",
          "part|ppt/viewProps.xml\n", "part|ppt/tableStyles.xml\n", "part|ppt/media/image1.png\n", "slides|2\n",
          "size|7772400|10058400\n", "title|Report <b>\"quoted\"</b> & more\n",
          "external|https://example.com/?a=1&b=\"2\"\n",
          // The first slide in reading order: heading, the paragraph's
          // first line, the list, the table's cells.
          "text|1|Intro <script>alert(1)</script> / Plain & bold evil good link back to intro sneaky odd font / first "
          "item / nested item / second item / Name / "
          "Value / a<b / 1 / spanning\n",
          // The paragraph's last line, then the text box.
          "text|2|continued / Boxed text\n", "count|1|p:pic|1\n", "count|1|p:graphicFrame|1\n", "count|2|p:grpSp|1\n",
          // Two shapes on their own and the group's two children, each once.
          "count|2|p:sp|5\n"})
        EXPECT_NE(found.find(fact), std::string::npos) << fact << " in\n" << found;
    // The model has links with a javascript scheme, one of them with leading spaces and mixed
    // case. Both spellings are searched because the comparison is exact, and neither may become an
    // external relationship.
    for (const char* fault :
         {"malformed|", "dangling|", "untyped|", "duplicate ids|", "external|javascript", "external|  JaVaScRiPt"})
        EXPECT_EQ(found.find(fault), std::string::npos) << fault << " in\n" << found;
}

TEST_F(WriterPptx, SlideMarkupCarriesLooksListsTablesAndDrawings)
{
    const fs::path pptx = Write(TwoPageDocument());
    const std::string slide1 =
        nf_test::CommandOutput("unzip -p " + nf_test::ShellQuoted(pptx.string()) + " ppt/slides/slide1.xml");
    const std::string slide2 =
        nf_test::CommandOutput("unzip -p " + nf_test::ShellQuoted(pptx.string()) + " ppt/slides/slide2.xml");
    // This test reads the package with unzip instead of Python, and empty output is taken to mean
    // that the tool is absent.
    if (slide1.empty())
        GTEST_SKIP() << "unzip missing";
    for (const char* markup :
         {// The heading where the page had it, in hundredths of a point.
          "<a:off x=\"914400\" y=\"914400\"/><a:ext cx=\"2895600\" cy=\"228600\"/>",
          "<a:bodyPr wrap=\"none\" lIns=\"0\" tIns=\"0\" rIns=\"0\" bIns=\"0\"", "<a:noAutofit/>",
          "sz=\"1600\" b=\"1\"", "<a:latin typeface=\"Evil&quot;&lt;/style&gt;&lt;script&gt;x&lt;/script&gt;\"/>",
          "<a:solidFill><a:srgbClr val=\"FF0000\"/></a:solidFill>", "lang=\"en-GB\"",
          "<a:buAutoNum type=\"arabicPeriod\"/>", "<a:buAutoNum type=\"arabicPeriod\" startAt=\"2\"/>",
          "<a:buChar char=\"\xE2\x80\xA2\"/>", "marL=\"228600\" indent=\"-228600\"",
          // The run over two pages: its first line's pitch is unknown, so
          // no spacing; the slide shows the words of the first line only.
          "<a:t>Plain &amp; </a:t>", "<a:t>good link </a:t>",
          "<a:tblGrid><a:gridCol w=\"2082800\"/><a:gridCol w=\"2082800\"/></a:tblGrid>", "<a:tc gridSpan=\"2\">",
          "<a:tc hMerge=\"1\">", "<a:lnT w=\"6350\">", "<a:srgbClr val=\"0080FF\"/>", "<a:tblPr firstRow=\"1\"/>",
          "<p:pic>", "descr=\"a &quot;picture&quot;\"", "<a:blip r:embed=\"rId", "action=\"ppaction://hlinksldjump\""})
        EXPECT_NE(slide1.find(markup), std::string::npos) << markup;
    // The group's child offset of 1270000 is 100 points, the group's own left and top, so its
    // children keep their page coordinates.
    for (const char* markup :
         {"<a:prstGeom prst=\"rect\">", "<a:prstGeom prst=\"ellipse\">", "<a:custGeom>", "<a:cubicBezTo>", "<a:close/>",
          "<a:chOff x=\"1270000\" y=\"1270000\"/>", "<a:ln w=\"12700\"><a:solidFill><a:srgbClr val=\"FF0000\"/>",
          "txBox=\"1\"", "<a:t>continued</a:t>"})
        EXPECT_NE(slide2.find(markup), std::string::npos) << markup;
    // The paragraph has lines on both pages, and each slide may show only its own; the end must
    // not turn up on the first slide too.
    EXPECT_EQ(slide1.find("continued"), std::string::npos);
    const std::string rels =
        nf_test::CommandOutput("unzip -p " + nf_test::ShellQuoted(pptx.string()) + " ppt/slides/_rels/slide1.xml.rels");
    // A link to a bookmark becomes a relationship to the slide that holds the bookmark, here the
    // very slide the link is on.
    EXPECT_NE(rels.find("Target=\"slide1.xml\""), std::string::npos) << rels;
    EXPECT_NE(rels.find("Target=\"../media/image1.png\""), std::string::npos) << rels;
}

TEST_F(WriterPptx, TableOverTwoPagesSharesItsRowsAndRepeatsItsHead)
{
    if (!nf_test::HasProgram("python3"))
        GTEST_SKIP() << "python3 missing";
    Document document = EmptyDocument();
    AddTable(document, {{L"Head"}, {L"r1"}, {L"r2"}, {L"r3"}, {L"r4"}}, true);
    Table& table = document.tables[0];
    // Rows 0 to 2 on the first page, 3 and 4 on the second, 20 points
    // below the top of the table's box there: room for the head again.
    const double tops[] = {100, 120, 140, 92, 112};
    for (size_t r = 0; r < 5; ++r)
        table.rows[r].cells[0].bounds = {72, tops[r], 300, tops[r] + 20};
    // The table is a single object that both pages refer to. Its last page and the row bounds are
    // what let the writer tell which rows go on which slide.
    table.lastPage = 1;
    // The first box is 60 points high and holds three rows of 20. The second is also 60 high but
    // only two rows lie in it, so the first 20 points, from 72 to 92, are left for the repeated
    // head.
    for (const Rect& box : {Rect{72, 100, 300, 160}, Rect{72, 72, 300, 132}}) {
        PageLayout page;
        page.width = 612;
        page.height = 792;
        page.items.push_back({LayoutKind::Table, 0, box});
        document.pages.push_back(page);
    }
    const std::string found = Inspect(Write(document));
    // The line break right after r2 shows that no later row slipped onto the first slide.
    EXPECT_NE(found.find("text|1|Head / r1 / r2\n"), std::string::npos) << found;
    EXPECT_NE(found.find("text|2|Head / r3 / r4\n"), std::string::npos) << found;
}

TEST_F(WriterPptx, SameDocumentSameBytes)
{
    const Document document = TwoPageDocument();
    // Anything that changes between two runs, such as a time stored in the package or an unstable
    // order of parts, could make the bytes differ.
    EXPECT_EQ(ReadBytes(Write(document, "a.pptx")), ReadBytes(Write(document, "b.pptx")));
}

TEST_F(WriterPptx, ImpressShowsTheModelText)
{
    if (!nf_test::HasProgram("soffice") || !HasJudges())
        GTEST_SKIP() << "soffice, pdftotext or the judges' python missing";
    Document document = TwoPageDocument();
    const fs::path pdf = PrintedByImpress(Write(document), scratch.path);
    ASSERT_FALSE(pdf.empty()) << "Impress printed nothing";
    // Two slides must give two printed pages. A slide that Impress refused or split would change
    // the count before any text is compared.
    EXPECT_EQ(nf_test::CommandOutput("pdfinfo " + nf_test::ShellQuoted(pdf.string()) + " | awk '/^Pages:/{print $2}'"),
              "2\n");
    // What the slides should show, in order: the list labels as drawn.
    const std::string expected = "Intro <script>alert(1)</script>\nPlain & bold evil good link back to intro sneaky "
                                 "odd font\n1. first item\n\xE2\x80\xA2 nested item\n2. second item\n"
                                 "Name\nValue\na<b\n1\nspanning\ncontinued\nBoxed text\n";
    // The list labels are part of the expected text here but not in Inspect's lines, because the
    // package stores them as numbering and bullet markup and Impress draws them. The stream is
    // closed at the end of the statement, before the judge opens the file.
    std::ofstream(scratch.path / "expected.txt") << expected;
    // With --text the judge takes a plain text file as its reference; the end-to-end test below
    // gives it two PDFs instead.
    const nf_test::ToolOutput judged = nf_test::RunTool(
        "/usr/bin/python3 " + nf_test::ShellQuoted(kJudge.string()) + " --text " +
        nf_test::ShellQuoted((scratch.path / "expected.txt").string()) + " " + nf_test::ShellQuoted(pdf.string()));
    ASSERT_EQ(judged.code, 0) << judged.text;
    EXPECT_GE(Measures(judged.text)["text_similarity"], 0.98)
        << judged.text << "\n"
        << nf_test::CommandOutput("pdftotext " + pdf.string() + " -");
}

TEST_F(WriterPptx, HostileModelStillMakesAValidPackage)
{
    if (!nf_test::HasProgram("python3"))
        GTEST_SKIP() << "python3 missing";
    Document document = RichDocument();
    // A comparison with NaN is false, so a range check written as "less than the minimum" lets it
    // through. The huge value is still finite after scaling to slide units but fits no integer
    // type, and converting it unchecked is undefined in C++.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double huge = 1e300;
    // Text XML cannot hold, a table inside itself, a group inside itself,
    // indexes past every array, boxes of no size or of no number.
    document.paragraphs[0].runs[0].text = L"bad\x01\xFFFE char\x1F";
    document.tables[0].rows[1].cells[0].content.push_back({BlockKind::Table, 0});
    // Far more columns than the table has, and below it a negative row span; neither may be used
    // as a count or a loop limit as it stands.
    document.tables[0].rows[0].cells[0].columnSpan = 1000000;
    document.tables[0].rows[0].cells[1].rowSpan = -5;
    Shape group;
    group.kind = ShapeKind::Group;
    group.children = {0, 7, -1};
    group.bounds = {nan, huge, -huge, nan};
    document.shapes.push_back(group);
    document.images.push_back(Image{}); // no bytes
    document.images[0].format = "tiff";
    // The list items still refer to this list, so looking up their level must cope with an empty
    // array.
    document.lists[0].levels.clear();
    document.hyperlinks.push_back({L"", 99});
    document.paragraphs[2].runs[0].hyperlink = 4;
    document.paragraphs[3].listLabel = L"(iv)";
    PageLayout& page = document.pages[0];
    // The page must still become a slide, as the count of one below demands, so its width cannot
    // be carried over as it is.
    page.width = nan;
    page.items.push_back({LayoutKind::Graphic, 0, {}});
    // Items that point outside their arrays have nothing to draw and must be passed over without
    // ending the slide.
    page.items.push_back({LayoutKind::Paragraph, 1000, {}});
    page.items.push_back({LayoutKind::Table, -3, {}});
    page.items.push_back({LayoutKind::Image, 1, {huge, huge, nan, nan}});
    page.items.push_back({LayoutKind::TextBox, 5, {}});
    // A box that holds itself, twice over: read once.
    TextBox box;
    box.content = {{BlockKind::TextBox, 0}, {BlockKind::TextBox, 0}, {BlockKind::Paragraph, 2}};
    document.textBoxes.push_back(box);
    page.items.push_back({LayoutKind::TextBox, 0, {10, 10, 100, 100}});
    // The rich document's layout already places this table, so the same table is now placed twice
    // on one page, this time with an empty box. The shape ids must stay unique even so.
    page.items.push_back({LayoutKind::Table, 0, {}});
    const std::string found = Inspect(Write(document));
    EXPECT_NE(found.find("slides|1\n"), std::string::npos) << found;
    EXPECT_NE(found.find("text|1|bad char"), std::string::npos) << found;
    for (const char* fault : {"malformed|", "dangling|", "duplicate ids|"})
        EXPECT_EQ(found.find(fault), std::string::npos) << fault << " in\n" << found;

    // A model without pages is a deck without slides; a target that cannot
    // be written is an I/O error that leaves nothing behind.
    EXPECT_NE(Inspect(Write(EmptyDocument(), "empty.pptx")).find("slides|0\n"), std::string::npos);
    // Neither "no" nor "such" exists. The check on the parent folder after the write shows that
    // the writer did not create them on its way to failing.
    const fs::path missing = scratch.path / "no" / "such" / "deck.pptx";
    EXPECT_EQ(WritePptx(RichDocument(), missing.wstring(), OptionStore{}), int32_t(EngineStatusCode::IOError));
    EXPECT_FALSE(fs::exists(missing.parent_path()));
    EXPECT_EQ(WritePptx(RichDocument(), L"", OptionStore{}), int32_t(EngineStatusCode::IOError));
}

// One fixture's PDF through the flat functions into a deck; the deck as
// Impress prints it against the PDF, page by page.
class PptxEndToEnd : public ::testing::TestWithParam<const char*> {
protected:
    unit::ScratchFolder scratch;
};

TEST_P(PptxEndToEnd, SlidesShowEachPageTextInOrderWhereItWas)
{
    if (!nf_test::HasProgram("soffice") || !HasJudges())
        GTEST_SKIP() << "soffice, pdftotext or the judges' python missing";
    const fs::path pdf = kFixtures / (std::string(GetParam()) + ".pdf");
    const fs::path pptx = scratch.path / (std::string(GetParam()) + ".pptx");
    // The fixture's name runs through the whole chain: "prose" reads prose.pdf, writes prose.pptx
    // and is printed to lo/prose.pdf. The printed file has the same name as the source but lies in
    // the scratch folder.
    ASSERT_EQ(ConvertedByEngine(pdf, pptx, TargetFormat::Pptx), 0);

    const fs::path printed = PrintedByImpress(pptx, scratch.path);
    ASSERT_FALSE(printed.empty()) << "Impress printed nothing";
    // The source PDF comes first and the printed deck second; the measures tell the two apart as
    // "source" and "output".
    const nf_test::ToolOutput judged =
        nf_test::RunTool("/usr/bin/python3 " + nf_test::ShellQuoted(kJudge.string()) + " " +
                         nf_test::ShellQuoted(pdf.string()) + " " + nf_test::ShellQuoted(printed.string()));
    ASSERT_EQ(judged.code, 0) << judged.text;
    std::map<std::string, double> measures = Measures(judged.text);
    EXPECT_EQ(measures["pages.output"], measures["pages.source"]) << judged.text;
    EXPECT_GE(measures["text_similarity"], 0.98) << judged.text;
    // The lowest value of all pages has to pass as well, so one bad page cannot hide behind many
    // good ones in the overall figure.
    EXPECT_GE(measures["page_similarity.min"], 0.98) << judged.text;
    EXPECT_GE(measures["words.matched"], 0.98) << judged.text;
    // The reader spaces the words of a justified line its own way: words
    // late in such a line may sit a few points off.
    EXPECT_GE(measures["positions.kept"], 0.95) << judged.text;
}

// Each name must match a PDF in the fixtures folder. Every one runs as a test of its own, with a
// new scratch folder.
INSTANTIATE_TEST_SUITE_P(Fixtures, PptxEndToEnd,
                         ::testing::Values("prose", "lists", "tables", "images", "columns", "notes", "long"));

} // namespace
