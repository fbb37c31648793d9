// Judges of the RTF and Word 97 writers' files: LibreOffice converts them,
// pdftotext and python-docx read what it made, and the text is compared the
// way the fidelity judge compares it (tests/reflow/judge_docx.py).
#pragma once

#include "engines/reflowcore/model/reflow_options.h"
#include "engines/reflowcore/writers/writer_xml.h"
#include "tests/common/command_line.h"
#include "tests/unit/engines/reflowcore/writer_test_document.h"
#include "tests/unit/scratch_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace word_judges {

namespace fs = std::filesystem;

inline const fs::path& JudgeFolder()
{
    static const fs::path folder = fs::path(NF_TEST_DATA_DIR) / ".." / "reflow";
    return folder;
}

inline const std::string& Python()
{
    static const std::string found = [] {
        for (const char* candidate : {"/usr/bin/python3", "python3"})
            if (nf_test::RunTool(std::string(candidate) + " -c 'import docx'").code == 0)
                return std::string(candidate);
        return std::string();
    }();
    return found;
}

// The file converted by LibreOffice into `format` ("pdf", "docx") in
// `folder`; empty when it could not. Each folder has a profile of its own,
// so that tests running side by side do not share one.
inline fs::path Soffice(const fs::path& file, const fs::path& folder, const std::string& format)
{
    const fs::path out = folder / ("lo_" + format);
    nf_test::RunTool("timeout 180 soffice --headless -env:UserInstallation=file://" + (folder / "lo_profile").string() +
                     " --convert-to " + format + " --outdir " + nf_test::ShellQuoted(out.string()) + " " +
                     nf_test::ShellQuoted(file.string()));
    const fs::path made = out / (file.stem().string() + "." + format);
    return fs::exists(made) && fs::file_size(made) > 0 ? made : fs::path();
}

inline std::string PdfText(const fs::path& pdf)
{
    return nf_test::CommandOutput("pdftotext -enc UTF-8 " + nf_test::ShellQuoted(pdf.string()) + " -");
}

// The judge's similarity of two UTF-8 texts, spaces normalised: 1 less
// the edit distance over the longer length.
inline double Similarity(const std::string& expected, const std::string& found, const fs::path& scratch)
{
    const fs::path a = scratch / "similarity_a.txt";
    const fs::path b = scratch / "similarity_b.txt";
    std::ofstream(a, std::ios::binary) << expected;
    std::ofstream(b, std::ios::binary) << found;
    const std::string script =
        "import sys; sys.path.insert(0, sys.argv[1]); import judge_docx as j\n"
        "a = open(sys.argv[2], encoding='utf-8').read(); b = open(sys.argv[3], encoding='utf-8').read()\n"
        "print(j.similarity(j.normalise(a), j.normalise(b)))\n";
    const nf_test::ToolOutput run = nf_test::RunTool(
        Python() + " -c " + nf_test::ShellQuoted(script) + " " + nf_test::ShellQuoted(JudgeFolder().string()) + " " +
        nf_test::ShellQuoted(a.string()) + " " + nf_test::ShellQuoted(b.string()));
    return run.code == 0 ? std::stod(run.text) : -1;
}

// What python-docx reads in a document, one fact a line:
// "P|style|text", "R|bold|italic|text", "T|rows|columns", "C|row|column|text".
inline std::string DocxFacts(const fs::path& docx)
{
    const std::string script = "import sys, docx\n"
                               "d = docx.Document(sys.argv[1])\n"
                               "for p in d.paragraphs:\n"
                               "    print('P|%s|%s' % (p.style.name, p.text))\n"
                               "    for r in p.runs:\n"
                               "        print('R|%d|%d|%s' % (bool(r.bold), bool(r.italic), r.text))\n"
                               "for t in d.tables:\n"
                               "    print('T|%d|%d' % (len(t.rows), len(t.columns)))\n"
                               "    for i, row in enumerate(t.rows):\n"
                               "        for j, cell in enumerate(row.cells):\n"
                               "            print('C|%d|%d|%s' % (i, j, cell.text))\n";
    const nf_test::ToolOutput run =
        nf_test::RunTool(Python() + " -c " + nf_test::ShellQuoted(script) + " " + nf_test::ShellQuoted(docx.string()));
    return run.code == 0 ? run.text : "python-docx failed: " + run.text;
}

// The fidelity judge's measures of `output` against the document the
// fixture's PDF was printed from.
inline std::map<std::string, double> Judge(const fs::path& truth, const fs::path& output, std::string* transcript)
{
    const nf_test::ToolOutput run = nf_test::RunTool(
        Python() + " " + nf_test::ShellQuoted((JudgeFolder() / "judge_docx.py").string()) + " --flat " +
        nf_test::ShellQuoted(truth.string()) + " " + nf_test::ShellQuoted(output.string()));
    *transcript = run.text;
    std::map<std::string, double> measures;
    if (run.code != 0)
        return measures;
    std::istringstream lines(run.text);
    std::string name;
    double value = 0;
    while (lines >> name >> value)
        measures[name] = value;
    return measures;
}

// The fixtures of tests/data/reflow, as test parameters.
inline const char* const kFixtures[] = {"prose", "lists", "tables", "images", "notes", "columns"};
inline std::string FixtureName(const ::testing::TestParamInfo<const char*>& info)
{
    return info.param;
}
class FixtureTest : public ::testing::TestWithParam<const char*> {
protected:
    unit::ScratchFolder scratch;
};

// The fixture's PDF converted through the flat functions into `format`,
// and LibreOffice's reading of that file judged against the document the
// PDF was printed from, with the fidelity test's floors. Pictures are
// judged only where the writer writes them.
inline void ExpectFixtureKept(const std::string& fixture, reflowcore::TargetFormat format, const std::string& extension,
                              const fs::path& scratch, bool pictures)
{
    if (!nf_test::HasProgram("soffice") || Python().empty())
        GTEST_SKIP() << "soffice or python-docx missing";
    const fs::path fixtures = fs::path(NF_TEST_DATA_DIR) / "reflow";
    const fs::path file = scratch / (fixture + extension);
    ASSERT_EQ(writer_test::ConvertedByEngine(fixtures / (fixture + ".pdf"), file, format), 0);
    const fs::path docx = Soffice(file, scratch, "docx");
    ASSERT_FALSE(docx.empty()) << "LibreOffice cannot read " << file;
    std::string transcript;
    const auto measures = Judge(fixtures / (fixture + ".docx"), docx, &transcript);
    std::printf("[fidelity %s] %s\n%s", extension.c_str() + 1, fixture.c_str(), transcript.c_str());
    ASSERT_FALSE(measures.empty()) << transcript;
    const std::pair<const char*, double> goals[] = {
        {"text_similarity", 0.98},      {"paragraph_order", 0.95}, {"headings.recognised", 0.9},
        {"list_items.recognised", 0.9}, {"bold.kept", 0.9},        {"italic.kept", 0.9},
        {"tables.cells_exact", 0.95},   {"footnotes.kept", 0.9},   {"headers_footers.kept", 0.9},
        {"alignment.kept", 0.9},        {"images.size_kept", 1.0},
    };
    for (const auto& [measure, floor] : goals) {
        if (!pictures && std::string(measure) == "images.size_kept")
            continue;
        const auto found = measures.find(measure);
        ASSERT_NE(found, measures.end()) << measure;
        EXPECT_GE(found->second, floor) << fixture << ": " << measure;
    }
}

// A document of prose, a heading, bold and italic runs and a table, and in
// `text` the text it shows, paragraph by paragraph.
inline reflowcore::Document ProseDocument(std::string& text)
{
    using namespace writer_test;
    Document document = EmptyDocument();
    std::vector<BlockRef>& body = document.sections[0].body;
    const std::wstring paragraphs[] = {
        L"Quarterly results and the outlook",
        L"The company reported growth in every region this quarter, with revenue up by nine percent.",
        L"Costs fell as the new plant came online; margins improved {sharply} in the second half.",
        L"Employees in Z\x00FCrich, S\x00E3o Paulo and \x00C5rhus joined the programme \x2014 caf\x00E9s included.",
        L"Back\\slash paths such as C:\\data\\report stay as they are written.",
    };
    for (size_t p = 0; p < std::size(paragraphs); ++p) {
        reflowcore::Run run = TextRun(paragraphs[p]);
        if (p == 0)
            run.style = document.styles[1].text;
        body.push_back(AddParagraph(document, {run}, p == 0 ? 1 : 0));
        text += ToUtf8(paragraphs[p]) + "\n";
    }
    reflowcore::Run bold = TextRun(L"Bold words");
    bold.style.weight = 700;
    reflowcore::Run italic = TextRun(L"italic words");
    italic.style.italic = true;
    body.push_back(AddParagraph(document, {bold, TextRun(L" and "), italic, TextRun(L" in one line.")}));
    text += "Bold words and italic words in one line.\n";
    body.push_back(AddTable(document, {{L"Region", L"Revenue"}, {L"North", L"120"}, {L"South", L"95"}}, true));
    text += "Region Revenue North 120 South 95\n";
    return document;
}

// What LibreOffice reads in the files a writer makes (`write` writes the
// document to the path and answers its status): the text, page size,
// heading, bold and italic runs and table cells of a prose document, and
// the parts of the rich test document.
template <typename Write>
void ExpectLibreOfficeReads(Write write, const fs::path& scratch, const std::string& extension)
{
    using namespace writer_test;
    if (!nf_test::HasProgram("soffice") || !nf_test::HasProgram("pdftotext") || Python().empty())
        GTEST_SKIP() << "soffice, pdftotext or python-docx missing";
    std::string expected;
    Document document = ProseDocument(expected);
    document.paragraphs[1].format.alignment = Alignment::Justify;
    document.paragraphs[2].format.leftIndent = 36;
    document.sections[0].pageWidth = 500;
    document.sections[0].pageHeight = 700;
    const fs::path file = scratch / ("prose" + extension);
    ASSERT_EQ(write(document, file), 0);
    const fs::path pdf = Soffice(file, scratch, "pdf");
    ASSERT_FALSE(pdf.empty()) << "LibreOffice cannot read " << file;
    const std::string text = PdfText(pdf);
    EXPECT_GE(Similarity(expected, text, scratch), 0.98) << text;
    const std::string info = nf_test::CommandOutput("pdfinfo " + nf_test::ShellQuoted(pdf.string()));
    double width = 0;
    double height = 0;
    const size_t at = info.find("Page size:");
    ASSERT_NE(at, std::string::npos) << info;
    ASSERT_EQ(std::sscanf(info.c_str() + at, "Page size: %lf x %lf", &width, &height), 2) << info;
    EXPECT_NEAR(width, 500, 0.5);
    EXPECT_NEAR(height, 700, 0.5);

    const fs::path docx = Soffice(file, scratch, "docx");
    ASSERT_FALSE(docx.empty());
    const std::string facts = DocxFacts(docx);
    EXPECT_EQ(Missing(facts, {"P|Heading 1|Quarterly results and the outlook\n", "R|1|0|Bold words\n",
                              "R|0|1|italic words\n", "T|3|2\n", "C|0|0|Region\n", "C|2|1|95\n",
                              "Back\\slash paths such as C:\\data\\report", "margins improved {sharply}"}),
              "")
        << facts;

    const fs::path rich = scratch / ("rich" + extension);
    ASSERT_EQ(write(RichDocument(), rich), 0);
    const fs::path richPdf = Soffice(rich, scratch, "pdf");
    ASSERT_FALSE(richPdf.empty()) << "LibreOffice cannot read " << rich;
    const std::string richText = PdfText(richPdf);
    EXPECT_EQ(Missing(richText, {"Intro <script>alert(1)</script>", "good link", "1. first item", "nested item",
                                 "2. second item", "spanning", "The note.", "Running head", "Running foot"}),
              "")
        << richText;
    // Only the link of an allowed scheme leaves the document, as a link;
    // the bookmark and the link to it stay, and so does the title.
    const fs::path richDocx = Soffice(rich, scratch, "docx");
    ASSERT_FALSE(richDocx.empty());
    const std::string script = "import sys, zipfile\n"
                               "z = zipfile.ZipFile(sys.argv[1])\n"
                               "text = ''.join(z.read(n).decode('utf-8', 'replace') for n in z.namelist()).lower()\n"
                               "print('external', 'target=\"https://example.com/?a=1&amp;b=' in text)\n"
                               "print('script', 'javascript' in text)\n"
                               "print('bookmark', 'w:name=\"intro_x\"' in text, 'w:anchor=\"intro_x\"' in text)\n"
                               "import docx; print('title', docx.Document(sys.argv[1]).core_properties.title)\n";
    const nf_test::ToolOutput links = nf_test::RunTool(Python() + " -c " + nf_test::ShellQuoted(script) + " " +
                                                       nf_test::ShellQuoted(richDocx.string()));
    EXPECT_EQ(links.text, "external True\nscript False\nbookmark True True\ntitle Report <b>\"quoted\"</b> & more\n");
}

// A table in a cell of a table, as LibreOffice reads it: the outer table
// keeps its cells and the inner one its own, inside the cell that holds it.
template <typename Write>
void ExpectNestedTables(Write write, const fs::path& scratch, const std::string& extension)
{
    using namespace writer_test;
    if (!nf_test::HasProgram("soffice") || Python().empty())
        GTEST_SKIP() << "soffice or python-docx missing";
    Document document = EmptyDocument();
    const BlockRef inner = AddTable(document, {{L"inner a", L"inner b"}, {L"inner c", L"inner d"}}, false);
    const BlockRef outer = AddTable(document, {{L"outer a", L"outer b"}, {L"outer c", L"outer d"}}, true);
    document.tables[size_t(outer.index)].rows[0].cells[1].content.push_back(inner);
    document.sections[0].body = {AddParagraph(document, {TextRun(L"Before")}), outer,
                                 AddParagraph(document, {TextRun(L"After")})};
    const fs::path file = scratch / ("nested" + extension);
    ASSERT_EQ(write(document, file), 0);
    const fs::path docx = Soffice(file, scratch, "docx");
    ASSERT_FALSE(docx.empty()) << "LibreOffice cannot read " << file;
    const std::string script = "import sys, docx\n"
                               "d = docx.Document(sys.argv[1])\n"
                               "for t in d.tables:\n"
                               "    print('T|%d|%d' % (len(t.rows), len(t.columns)))\n"
                               "    for i, row in enumerate(t.rows):\n"
                               "        for j, cell in enumerate(row.cells):\n"
                               "            for n in cell.tables:\n"
                               "                print('N|%d|%d|%d|%s' % (i, j, len(n.rows), n.cell(1, 1).text))\n"
                               "print('P|' + '|'.join(p.text for p in d.paragraphs))\n";
    const nf_test::ToolOutput run =
        nf_test::RunTool(Python() + " -c " + nf_test::ShellQuoted(script) + " " + nf_test::ShellQuoted(docx.string()));
    EXPECT_EQ(run.text, "T|2|2\nN|0|1|2|inner d\nP|Before|After\n");
}

// A table cell whose paragraph opens with a list item's label that no list
// numbers (lists are found in the body only), as LibreOffice reads it: the
// label stays in the cell's text as printed.
template <typename Write>
void ExpectCellLabelsKept(Write write, const fs::path& scratch, const std::string& extension)
{
    using namespace writer_test;
    if (!nf_test::HasProgram("soffice") || Python().empty())
        GTEST_SKIP() << "soffice or python-docx missing";
    Document document = EmptyDocument();
    const BlockRef table = AddTable(document, {{L"Crop", L"Note"}, {L"Oats", L"Kept dry"}}, true);
    document.paragraphs[size_t(document.tables[size_t(table.index)].rows[1].cells[1].content[0].index)].listLabel =
        L"\u2022";
    document.sections[0].body = {table};
    const fs::path file = scratch / ("labels" + extension);
    ASSERT_EQ(write(document, file), 0);
    const fs::path docx = Soffice(file, scratch, "docx");
    ASSERT_FALSE(docx.empty()) << "LibreOffice cannot read " << file;
    const std::string script = "import sys, docx\n"
                               "print(docx.Document(sys.argv[1]).tables[0].cell(1, 1).text)\n";
    const nf_test::ToolOutput run =
        nf_test::RunTool(Python() + " -c " + nf_test::ShellQuoted(script) + " " + nf_test::ShellQuoted(docx.string()));
    EXPECT_EQ(run.text, "\u2022 Kept dry\n");
}

} // namespace word_judges
