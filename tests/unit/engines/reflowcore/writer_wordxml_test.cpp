// The Word 2003 XML writer against documents built here: the document
// parsed, its markup checked for what each part of the model became and
// for escaping, and LibreOffice's reading of it printed and compared with
// the model's text; a fixture's PDF converted end to end. Checks whose
// tool is missing are skipped.
#include "engines/reflowcore/writers/writers.h"

#include "tests/unit/engines/reflowcore/writer_test_document.h"
#include "tests/unit/scratch_folder.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <sstream>

namespace fs = std::filesystem;
using namespace writer_test;

namespace {

// The judge script sits in a reflow folder beside the test data folder, not in the reflow folder
// inside it that holds the fixture PDF.
const fs::path kJudge = fs::path(NF_TEST_DATA_DIR) / ".." / "reflow" / "judge_pdf_pages.py";
// LibreOffice picks its Word 2003 XML reader only when told to.
const char* const kFilter = "--infilter='MS Word 2003 XML'";

class WriterWordXml : public ::testing::Test {
protected:
    // A failed write is recorded as a failure but the path is still returned, so the checks after
    // it run and report too. A second call with the same name in one test replaces the first file.
    fs::path Write(const Document& document, const char* name = "out.xml")
    {
        const fs::path target = scratch.path / name;
        EXPECT_EQ(WriteWordXml(document, target.wstring(), OptionStore{}), 0);
        return target;
    }

    // The parser's complaint, or empty when the file is well-formed.
    static std::string Malformed(const fs::path& file)
    {
        // The path reaches the script as sys.argv[1], so the shell quoting is the only quoting it
        // needs. minidom raises on malformed markup, which makes python exit with a nonzero code.
        const nf_test::ToolOutput out =
            nf_test::RunTool("/usr/bin/python3 -c 'import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.argv[1])' " +
                             nf_test::ShellQuoted(file.string()));
        // The added space keeps the result non-empty when the tool fails without printing
        // anything; otherwise such a failure would look like a well-formed file.
        return out.code == 0 ? std::string() : out.text + " ";
    }

    // The text LibreOffice prints from the file, judged against `expected`.
    double PrintedSimilarity(const fs::path& file, const std::string& expected)
    {
        // The profile folder inside the scratch folder keeps this run apart from the user's own
        // LibreOffice settings and instances. The exit code is not looked at: whether the PDF
        // exists decides.
        nf_test::RunTool("cd " + nf_test::ShellQuoted(scratch.path.string()) +
                         " && timeout 180 soffice --headless -env:UserInstallation=file://" +
                         (scratch.path / "lo_profile").string() + " " + kFilter + " --convert-to pdf --outdir lo " +
                         nf_test::ShellQuoted(file.string()));
        const fs::path pdf = scratch.path / "lo" / (file.stem().string() + ".pdf");
        // -1 lies below the thresholds the tests compare with, so a conversion that made nothing
        // fails the test instead of passing unnoticed.
        if (!fs::exists(pdf))
            return -1;
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the judge opens it.
        std::ofstream(scratch.path / "expected.txt") << expected;
        const nf_test::ToolOutput judged = nf_test::RunTool(
            "/usr/bin/python3 " + nf_test::ShellQuoted(kJudge.string()) + " --text " +
            nf_test::ShellQuoted((scratch.path / "expected.txt").string()) + " " + nf_test::ShellQuoted(pdf.string()));
        // The judge's output is read as a word followed by a number. With no output value stays
        // -1, and with something other than a number in second place it becomes 0; both fail the
        // comparison.
        std::istringstream lines(judged.text);
        std::string name;
        double value = -1;
        lines >> name >> value;
        // Kept only for the failure message, so that a low score shows what was really printed.
        printed = nf_test::CommandOutput("pdftotext " + nf_test::ShellQuoted(pdf.string()) + " -");
        return value;
    }

    unit::ScratchFolder scratch;
    std::string printed;
};

// Besides the two programs, python must be able to import docx; without it the judge script is
// taken to be unable to run and the tests skip.
bool HasLibreOffice()
{
    return nf_test::HasProgram("soffice") && nf_test::HasProgram("pdftotext") &&
           nf_test::RunTool("/usr/bin/python3 -c 'import docx'").code == 0;
}

TEST_F(WriterWordXml, DocumentCarriesTheModelEscaped)
{
    Document document = RichDocument();
    document.author = L"A. <Writer>";
    document.styles[1].basedOn = 0;
    // U+0001 and U+FFFE are not allowed in XML 1.0 even as character references, so they have to
    // be dropped. What remains is "Plain & ", expected below as "Plain &amp; " with its trailing
    // space kept.
    document.paragraphs[1].runs[0].text = L"Plain\x01\xFFFE & ";
    const fs::path file = Write(document);
    // Only the well-formedness check needs python; the comparisons on the raw bytes below run
    // without it.
    if (nf_test::HasProgram("python3")) {
        EXPECT_EQ(Malformed(file), "");
    }
    const std::string xml = ReadBytes(file);
    // Position 0 means that no byte order mark or blank may come first. Windows uses the
    // mso-application instruction to open the file in Word rather than in an XML viewer.
    EXPECT_EQ(xml.find("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<?mso-application "
                       "progid=\"Word.Document\"?>"),
              0u);
    // These are literal substrings, so a change in attribute order or spacing breaks them even
    // when the XML means the same. Page sizes are in twentieths of a point: 612 by 792 points
    // gives 12240 by 15840.
    for (const char* markup : {"<w:wordDocument xmlns:w=\"http://schemas.microsoft.com/office/word/2003/wordml\"",
                               "<o:Title>Report &lt;b&gt;\"quoted\"&lt;/b&gt; &amp; more</o:Title>",
                               "<o:Author>A. &lt;Writer&gt;</o:Author>",
                               "<w:style w:type=\"paragraph\" w:styleId=\"Heading1\"><w:name w:val=\"heading 1\"/>",
                               "<w:basedOn w:val=\"Normal\"/>",
                               "<w:listDef w:listDefId=\"0\">",
                               "<w:nfc w:val=\"255\"/><w:lvlText w:val=\"\"/>",
                               "<w:t>1.</w:t><w:tab/>",
                               "<w:nfc w:val=\"23\"/><w:lvlText w:val=\"\xE2\x80\xA2\"/>",
                               "<w:list w:ilfo=\"1\"><w:ilst w:val=\"0\"/></w:list>",
                               "<w:listPr><w:ilvl w:val=\"1\"/><w:ilfo w:val=\"1\"/></w:listPr>",
                               "<w:pStyle w:val=\"Heading1\"/>",
                               "<w:t>Intro &lt;script&gt;alert(1)&lt;/script&gt;</w:t>",
                               "<aml:annotation aml:id=\"0\" w:type=\"Word.Bookmark.Start\" w:name=\"intro&quot;x\"/>",
                               "<aml:annotation aml:id=\"0\" w:type=\"Word.Bookmark.End\"/>",
                               "<w:hlink w:dest=\"https://example.com/?a=1&amp;b=&quot;2&quot;\">",
                               "<w:hlink w:bookmark=\"intro&quot;x\">",
                               "<w:t>Plain &amp; </w:t>",
                               "<w:b/>",
                               "<w:color w:val=\"FF0000\"/>",
                               "<w:rFonts w:ascii=\"Evil&quot;&lt;/style&gt;&lt;script&gt;x&lt;/script&gt;\"",
                               "<w:footnote><w:p><w:pPr><w:pStyle w:val=\"Normal\"/></w:pPr><w:r><w:t>The note.</w:t>",
                               "<w:vertAlign w:val=\"superscript\"/>",
                               "<w:tblHeader/>",
                               "<w:gridSpan w:val=\"2\"/>",
                               "<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"0080FF\"/>",
                               "<w:top w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"000000\"/>",
                               "<w:binData w:name=\"wordml://1.png\">iVBORw0KGgo",
                               "<v:imagedata src=\"wordml://1.png\" o:title=\"a &quot;picture&quot;\"/>",
                               "style=\"width:6.00pt;height:4.50pt\"",
                               "<w:hdr w:type=\"odd\">",
                               "<w:hdr w:type=\"first\">",
                               "<w:t>Running head</w:t>",
                               "<w:ftr w:type=\"odd\">",
                               "<w:pgSz w:w=\"12240\" w:h=\"15840\"/>"})
        EXPECT_NE(xml.find(markup), std::string::npos) << markup;
    // Only web and mail links leave the document; no character XML cannot hold.
    for (const char* absent : {"javascript", "JaVaScRiPt", "\x01", "\xEF\xBF\xBE"})
        EXPECT_EQ(xml.find(absent), std::string::npos) << absent;
}

TEST_F(WriterWordXml, HostileModelStillWellFormed)
{
    if (!nf_test::HasProgram("python3"))
        GTEST_SKIP() << "python3 missing";
    Document document = RichDocument();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Table 0 now contains itself, so a writer that followed the reference without a guard would
    // recurse until the stack ran out.
    document.tables[0].rows[1].cells[0].content.push_back({BlockKind::Table, 0});
    document.tables[0].rows[0].cells[0].columnSpan = 1000000;
    document.tables[0].rows[0].cells[1].merged = true;
    // Block indices past the end and below zero must be skipped or replaced, not used to index the
    // model's vectors.
    document.sections[0].body.push_back({BlockKind::Paragraph, 999});
    document.sections[0].body.push_back({BlockKind::Image, -1});
    document.sections[0].header = 77;
    // A NaN fails every ordered comparison, so a plain range check may let it through, and
    // converting it to an integer is undefined behaviour.
    document.sections[0].pageWidth = nan;
    document.paragraphs[0].runs[0].bookmarkStarts = {0, 0, 55};
    document.paragraphs[0].runs[0].footnote = 0;
    document.footnotes[0].content.push_back({BlockKind::Paragraph, 1}); // a note whose text refers to notes
    document.paragraphs[2].list = 9;
    document.paragraphs[3].format.lineSpacing = nan;
    // A style based on itself is the shortest cycle in the style chain.
    document.styles[1].basedOn = 1;
    document.lists[0].levels.clear();
    TextBox box;
    // When this box is the document's first, index 0 is the box itself, named twice. Unguarded
    // expansion would then double at each level, not merely go deeper.
    box.content = {{BlockKind::TextBox, 0}, {BlockKind::TextBox, 0}, {BlockKind::Table, 0}};
    document.textBoxes.push_back(box);
    document.sections[0].body.push_back({BlockKind::TextBox, 0});
    Section second;
    second.body = {{BlockKind::Table, 0}};
    document.sections.push_back(second);
    const fs::path file = Write(document);
    EXPECT_EQ(Malformed(file), "");
    // A document with no sections, styles or paragraphs at all must still give a parseable file.
    EXPECT_EQ(Malformed(Write(Document{}, "empty.xml")), "");

    // The parent folder does not exist: the writer is expected to report that, not to create the
    // folder.
    EXPECT_EQ(WriteWordXml(RichDocument(), (scratch.path / "no" / "such.xml").wstring(), OptionStore{}),
              int32_t(EngineStatusCode::IOError));
    EXPECT_EQ(WriteWordXml(RichDocument(), L"", OptionStore{}), int32_t(EngineStatusCode::IOError));
}

TEST_F(WriterWordXml, LibreOfficePrintsTheModelText)
{
    if (!HasLibreOffice())
        GTEST_SKIP() << "soffice, pdftotext or the judges' python missing";
    Document document = RichDocument();
    Section landscape;
    // 792 by 612 points is 11 by 8.5 inches. The sides are already swapped here, and the landscape
    // flag is set as well.
    landscape.pageWidth = 792;
    landscape.pageHeight = 612;
    landscape.landscape = true;
    landscape.body.push_back(AddParagraph(document, {TextRun(L"Second section")}));
    document.sections.push_back(landscape);
    const fs::path file = Write(document, "rich.doc");
    // As printed: the head, the body, the note at the foot of the page,
    // the foot. (This reader lets the second section run on the first
    // page, before the note.)
    const std::string expected =
        "Running head\nIntro <script>alert(1)</script>\nPlain & bold evil link good link back to intro sneaky1 "
        "odd font\n1. first item\n\xE2\x80\xA2 nested item\n2. second item\nName Value\na<b 1\nspanning\n"
        "Second section\n1 The note.\nRunning foot\n";
    const double similarity = PrintedSimilarity(file, expected);
    EXPECT_GE(similarity, 0.98) << printed;
}

TEST_F(WriterWordXml, FixtureConvertsEndToEnd)
{
    if (!HasLibreOffice())
        GTEST_SKIP() << "soffice, pdftotext or the judges' python missing";
    const fs::path pdf = fs::path(NF_TEST_DATA_DIR) / "reflow" / "prose.pdf";
    const fs::path target = scratch.path / "prose.doc";
    // Fatal on failure, because the checks below all read the converted file.
    ASSERT_EQ(ConvertedByEngine(pdf, target, TargetFormat::WordXml), 0);
    EXPECT_EQ(Malformed(target), "");
    // Both sides of the comparison go through pdftotext, so its habits of ordering and spacing
    // affect source and result alike.
    const std::string source = nf_test::CommandOutput("pdftotext " + nf_test::ShellQuoted(pdf.string()) + " -");
    EXPECT_GE(PrintedSimilarity(target, source), 0.98) << printed;
}

} // namespace
