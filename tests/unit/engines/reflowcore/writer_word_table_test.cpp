// The Word-family table both XML writers share, through each writer: a
// table wider than Word's 63 columns and a row taller than a page.
#include "engines/reflowcore/writers/writers.h"

#include "tests/unit/engines/reflowcore/writer_test_document.h"
#include "tests/unit/scratch_folder.h"

#include <gtest/gtest.h>

#include <regex>

namespace fs = std::filesystem;
using namespace writer_test;

namespace {

struct WordWriter {
    const char* name;
    const char* file;
    EngineStatus (*write)(const Document&, const std::wstring&, const OptionStore&);
};

// The document's body markup: the file itself, or the DOCX package's part.
std::string BodyMarkup(const WordWriter& writer, const fs::path& file)
{
    if (std::string_view(writer.file).ends_with(".docx"))
        return nf_test::CommandOutput("unzip -p " + nf_test::ShellQuoted(file.string()) + " word/document.xml");
    return ReadBytes(file);
}

std::vector<int> Values(const std::string& xml, const std::string& element)
{
    std::vector<int> values;
    const std::regex pattern("<" + element + " w:val=\"(-?[0-9]+)\"");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), pattern); it != std::sregex_iterator(); ++it)
        values.push_back(std::stoi((*it)[1]));
    return values;
}

size_t Count(const std::string& xml, const std::string& what)
{
    size_t n = 0;
    for (size_t at = xml.find(what); at != std::string::npos; at = xml.find(what, at + 1))
        ++n;
    return n;
}

TEST(WriterWordTable, WideTableAndTallRowKeepWordsLimitsInBothFormats)
{
    if (!nf_test::HasProgram("unzip") || !nf_test::HasProgram("python3"))
        GTEST_SKIP() << "unzip or python3 missing";
    // Row 1: 70 cells, taller than a page; row 2: one cell over all 70
    // columns and down one row; row 3: the cell it covers.
    Document document = EmptyDocument();
    Table table;
    TableRow wide;
    wide.height = 5000;
    for (int c = 0; c < 70; ++c) {
        TableCell cell;
        cell.content.push_back(AddParagraph(document, {TextRun(L"col" + std::to_wstring(c) + L"x")}));
        wide.cells.push_back(cell);
    }
    TableRow spanning;
    spanning.cells.resize(1);
    spanning.cells[0].columnSpan = 70;
    spanning.cells[0].rowSpan = 2;
    spanning.cells[0].content.push_back(AddParagraph(document, {TextRun(L"spanning")}));
    TableRow covered;
    covered.cells.resize(1);
    covered.cells[0].merged = true;
    table.rows = {wide, spanning, covered};
    document.tables.push_back(table);
    document.sections[0].body.push_back({BlockKind::Table, 0});

    unit::ScratchFolder scratch;
    for (const WordWriter& writer :
         {WordWriter{"docx", "wide.docx", &WriteDocx}, WordWriter{"word xml", "wide.xml", &WriteWordXml}}) {
        SCOPED_TRACE(writer.name);
        const fs::path file = scratch.path / writer.file;
        ASSERT_EQ(writer.write(document, file.wstring(), OptionStore{}), int32_t(EngineStatusCode::Success));
        const std::string xml = BodyMarkup(writer, file);
        EXPECT_EQ(Count(xml, "<w:gridCol "), 63u);
        EXPECT_EQ(Values(xml, "w:gridSpan"), (std::vector<int>{63, 63})) << "the covering cell and the one it covers";
        EXPECT_EQ(Values(xml, "w:trHeight"), (std::vector<int>{31680})) << "22 inches at most";
        // Nothing of the cells past the grid is lost: the last column holds it.
        for (const char* text : {"col0x", "col62x", "col63x", "col69x", "spanning"})
            EXPECT_EQ(Count(xml, text), 1u) << text;
        const fs::path body = scratch.path / "body.xml";
        std::ofstream(body, std::ios::binary) << xml;
        const nf_test::ToolOutput parsed =
            nf_test::RunTool("/usr/bin/python3 -c 'import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.argv[1])' " +
                             nf_test::ShellQuoted(body.string()));
        EXPECT_EQ(parsed.code, 0) << parsed.text;
    }
}

} // namespace
