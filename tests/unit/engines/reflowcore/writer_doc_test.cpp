// The Word 97 writer: the file information block and the streams it
// locates, read back here, and LibreOffice's reading of a large document
// (skipped where the tool is missing). What LibreOffice reads in its files
// is judged with the RTF writer's, in writer_word_family_test.cpp.
#include "engines/reflowcore/writers/writers.h"

#include "tests/unit/engines/reflowcore/writer_test_document.h"
#include "tests/unit/engines/reflowcore/writer_word_judges.h"
#include "tests/unit/scratch_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace writer_test;
namespace fs = std::filesystem;

namespace {

class WriterDoc : public ::testing::Test {
protected:
    fs::path Write(const Document& document, const std::string& name = "out.doc")
    {
        const fs::path path = scratch.path / name;
        EXPECT_EQ(WriteDoc(document, path.wstring(), OptionStore()), 0);
        return path;
    }

    unit::ScratchFolder scratch;
};

// The streams of a compound file by name, read with Python's own parser
// of the container (olefile) when it is there.
std::string StreamSummary(const fs::path& file)
{
    const std::string script =
        "import sys, struct, olefile\n"
        "o = olefile.OleFileIO(sys.argv[1])\n"
        "w = o.openstream('WordDocument').read(); t = o.openstream('1Table').read()\n"
        "ident, nfib = struct.unpack_from('<HH', w, 0); flags = struct.unpack_from('<H', w, 10)[0]\n"
        "print('FIB %04x %04x which=%d' % (ident, nfib, (flags >> 9) & 1))\n"
        "ccp = struct.unpack_from('<I', w, 64 + 12)[0]; cbmac = struct.unpack_from('<I', w, 64)[0]\n"
        "print('ccpText %d cbMac %d size %d' % (ccp, cbmac, len(w)))\n"
        "fc, lcb = struct.unpack_from('<II', w, 154 + 33 * 8)\n"
        "clx = t[fc:fc + lcb]\n"
        "cps = struct.unpack_from('<II', clx, 5); pfc = struct.unpack_from('<I', clx, 15)[0]\n"
        "print('piece %d %d at %d' % (cps[0], cps[1], pfc))\n"
        "print('TEXT ' + w[pfc:pfc + 2 * cps[1]].decode('utf-16-le').replace('\\r', '|').replace('\\x07', '#'))\n";
    const nf_test::ToolOutput run = nf_test::RunTool(word_judges::Python() + " -c " + nf_test::ShellQuoted(script) +
                                                     " " + nf_test::ShellQuoted(file.string()));
    return run.text;
}

TEST_F(WriterDoc, FileInformationLocatesTheText)
{
    if (word_judges::Python().empty() || nf_test::RunTool(word_judges::Python() + " -c 'import olefile'").code != 0)
        GTEST_SKIP() << "python3 with olefile missing";
    std::string expected;
    const Document document = word_judges::ProseDocument(expected);
    const fs::path doc = Write(document);
    // The same model gives the same bytes.
    EXPECT_EQ(ReadBytes(Write(document, "again.doc")), ReadBytes(doc));
    const std::string summary = StreamSummary(doc);
    EXPECT_EQ(Missing(summary, {"FIB a5ec 00c1 which=1\n", "piece 0 ", "TEXT Quarterly results and the outlook|",
                                "Region#Revenue##North#120##South#95##|"}),
              "")
        << summary;
}

TEST_F(WriterDoc, BoundsHostileModels)
{
    Document document = EmptyDocument();
    document.tables.emplace_back();
    document.tables[0].rows.emplace_back();
    TableCell self;
    self.content.push_back({BlockKind::Table, 0});
    document.tables[0].rows[0].cells.push_back(self);
    document.textBoxes.emplace_back();
    document.textBoxes[0].content.push_back({BlockKind::TextBox, 0});
    std::vector<std::vector<std::wstring>> wide(1);
    for (int c = 0; c < 100; ++c)
        wide[0].push_back(L"c" + std::to_wstring(c));
    std::vector<BlockRef>& body = document.sections[0].body;
    body = {{BlockKind::Table, 0},
            {BlockKind::TextBox, 0},
            AddTable(document, wide, false),
            {BlockKind::Paragraph, 999},
            {BlockKind::Image, -4}};
    // Narrow columns past the first cells, so that the last cell, which
    // takes the cells past the limit, stays on the page.
    document.tables.back().columnWidths.assign(100, 1);
    std::fill_n(document.tables.back().columnWidths.begin(), 19, 24);
    // Fills, borders and tab stops in every cell of it: more than a row's
    // properties can say.
    for (TableCell& cell : document.tables.back().rows[0].cells) {
        cell.fill = Rgb(200, 220, 240);
        cell.bottom = {1, Rgb(255, 0, 0), 2};
        for (int t = 0; t < 100; ++t)
            document.paragraphs[size_t(cell.content[0].index)].format.tabs.push_back(
                {double(t), TabAlignment::Right, TabLeader::Dots});
    }
    // Enough formatted runs to need many pages of properties.
    std::vector<reflowcore::Run> runs;
    for (int r = 0; r < 3000; ++r) {
        reflowcore::Run run = TextRun(L"w" + std::to_wstring(r) + L" ");
        run.style.size = 8 + r % 7;
        run.style.weight = r % 2 ? 700 : 400;
        runs.push_back(run);
    }
    body.push_back(AddParagraph(document, runs));
    document.paragraphs.back().style = 57;
    for (int p = 0; p < 2000; ++p)
        body.push_back(AddParagraph(document, {TextRun(L"p")}, p % 3));
    const fs::path doc = Write(document);
    EXPECT_GT(fs::file_size(doc), 20000u);
    EXPECT_EQ(WriteDoc(document, (scratch.path / "missing" / "out.doc").wstring(), OptionStore()), 6);
    EXPECT_EQ(WriteDoc(document, L"", OptionStore()), 6);
    EXPECT_EQ(WriteDoc(Document(), (scratch.path / "empty.doc").wstring(), OptionStore()), 0);
    if (!nf_test::HasProgram("soffice") || !nf_test::HasProgram("pdftotext"))
        return;
    const fs::path pdf = word_judges::Soffice(doc, scratch.path, "pdf");
    ASSERT_FALSE(pdf.empty()) << "LibreOffice cannot read " << doc;
    const std::string text = word_judges::PdfText(pdf);
    EXPECT_EQ(Missing(text, {"w0 w1 w2", "w2999", "c0", "c99"}), "");
    // A document of nothing still opens.
    EXPECT_FALSE(word_judges::Soffice(scratch.path / "empty.doc", scratch.path, "pdf").empty());
}

} // namespace
