// The XLSX writer read back by openpyxl and opened by a spreadsheet
// program, and the tables of office-made PDFs extracted through the flat
// function against the workbooks they were printed from.
#include "engines/reflowcore/model/reflow_options.h"
#include "engines/reflowcore/reflowcore.h"
#include "engines/reflowcore/writers/workbook_model.h"
#include "engines/reflowcore/writers/writer_tables_internal.h"
#include "engines/reflowcore/writers/writers.h"
#include "tests/common/page_fixture.h"
#include "tests/unit/engines/reflowcore/writer_test_document.h"
#include "tests/unit/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

namespace fs = std::filesystem;
using namespace writer_test;

namespace {

// Yields the first interpreter command that can import openpyxl, tested by running the import and
// looking at the exit code. An empty result means none can, and each caller skips its test on it.
std::string PythonWithOpenpyxl()
{
    // The fixed path goes first; the bare name then finds whatever python3 stands first on PATH,
    // which may be another installation with other modules.
    for (const char* python : {"/usr/bin/python3", "python3"})
        if (nf_test::RunTool(std::string(python) + " -c 'import openpyxl'").code == 0)
            return python;
    return {};
}

// The files reach the script as sys.argv[1], sys.argv[2] and so on, in the order of the list, so a
// caller's list and its script must agree on positions.
nf_test::ToolOutput RunPython(const std::string& python, const std::string& script,
                              std::initializer_list<fs::path> files)
{
    // Quoting makes the whole script one shell argument, with its line breaks and both kinds of
    // quotes intact. The interpreter name goes in unquoted, as it comes from PythonWithOpenpyxl.
    std::string command = python + " -c " + nf_test::ShellQuoted(script);
    for (const fs::path& file : files)
        command += " " + nf_test::ShellQuoted(file.string());
    return nf_test::RunTool(command);
}

// Two tables that become the sheets 'Table 1' and 'Table 2'. The tests below check fixed cell
// references and texts, so a row, column or value changed here has to be changed in their
// expectations too.
Document Sample()
{
    Document document = EmptyDocument();
    std::vector<BlockRef>& body = document.sections[0].body;
    // All four rows list three cells, even the third, whose first cell is hidden by the span set
    // below: "covered" only holds its place, so that "(12.00)" stays in column B.
    body.push_back(AddTable(document,
                            {{L"Item", L"Cost", L"Date"},
                             {L"Ink", L"1,234.50", L"2024-03-05"},
                             {L"covered", L"(12.00)", L"5 March 2024"},
                             {L"00123", L"12.5%", L"=HYPERLINK(\"x\")"}},
                            true));
    // Holds only until the next AddTable, which appends to document.tables and can move its
    // elements. That is why the second table is reached through back() again instead of through
    // this reference.
    Table& table = document.tables.back();
    // The first width, 96, is the one the column check reads back from the sheet as 17.6.
    table.columnWidths = {96, 48, 72};
    // A span down needs both sides set: the upper cell counts its rows, and the cell beneath is
    // marked merged and emptied. Rows 1 and 2 counted from zero are sheet rows 2 and 3, hence the
    // range A2:A3.
    table.rows[1].cells[0].rowSpan = 2;
    table.rows[2].cells[0].merged = true;
    table.rows[2].cells[0].content.clear();
    // Comes back as FFFF0000: openpyxl gives the colour with the alpha byte in front of red, green
    // and blue.
    table.rows[3].cells[0].fill = Rgb(255, 0, 0);
    // The second row has a single cell, which the span of 2 below stretches over both columns,
    // giving A2:B2. The last argument is false here, and A1 of this sheet is expected not to be
    // bold, unlike A1 of the first.
    body.push_back(AddTable(document, {{L"A", L"B"}, {L"wide"}}, false));
    document.tables.back().rows[1].cells[0].columnSpan = 2;
    return document;
}

TEST(XlsxWriter, CellsKeepTheirTypesFormatsAndSpans)
{
    const std::string python = PythonWithOpenpyxl();
    if (python.empty())
        GTEST_SKIP() << "openpyxl missing";
    unit::ScratchFolder scratch;
    const fs::path file = scratch.path / "book.xlsx";
    ASSERT_EQ(WriteXlsx(Sample(), file.wstring(), OptionStore{}), EngineStatusCode::Success);
    // Counts the entries of the scratch folder, which started out empty; exactly one, the
    // workbook, may remain, so a temporary file the writer forgot would make it two.
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch.path), fs::directory_iterator()), 1)
        << "nothing left beside the workbook";
    // Prints one line per cell with type, value, number format and bold, then the span's text, the
    // fill, the merged ranges and the width. The ranges are sorted because their order in the set
    // is not fixed.
    const nf_test::ToolOutput out = RunPython(python,
                                              "import sys, openpyxl\n"
                                              "book = openpyxl.load_workbook(sys.argv[1])\n"
                                              "print(book.sheetnames)\n"
                                              "s = book['Table 1']\n"
                                              "for ref in ('A1', 'B2', 'C2', 'B3', 'C3', 'A4', 'B4', 'C4'):\n"
                                              "    c = s[ref]\n"
                                              "    print(ref, c.data_type, repr(c.value), c.number_format, c.font.b)\n"
                                              "print(s['A2'].value, s['A4'].fill.fgColor.rgb)\n"
                                              "print(sorted(str(r) for r in s.merged_cells.ranges))\n"
                                              "print(round(s.column_dimensions['A'].width, 1))\n"
                                              "t = book['Table 2']\n"
                                              "print(sorted(str(r) for r in t.merged_cells.ranges), t['A1'].font.b)\n",
                                              {file});
    ASSERT_EQ(out.code, 0) << out.text;
    // Each text turns into a value plus a format that shows it as it was: "(12.00)" is -12 under
    // 0.00;(0.00), "12.5%" is 0.125 under 0.0%, and both date spellings are the same day under
    // different formats. "00123" stays text, since as a number it would lose its zeros.
    EXPECT_EQ(out.text, "['Table 1', 'Table 2']\n"
                        "A1 s 'Item' General True\n"
                        "B2 n 1234.5 #,##0.00 False\n"
                        "C2 d datetime.datetime(2024, 3, 5, 0, 0) yyyy-mm-dd False\n"
                        "B3 n -12 0.00;(0.00) False\n"
                        "C3 d datetime.datetime(2024, 3, 5, 0, 0) d mmmm yyyy False\n"
                        "A4 s '00123' General False\n"
                        "B4 n 0.125 0.0% False\n"
                        "C4 s '=HYPERLINK(\"x\")' General False\n"
                        "Ink FFFF0000\n"
                        "['A2:A3']\n"
                        "17.6\n"
                        "['A2:B2'] False\n");
}

// Looks at the package's XML directly, so the result does not depend on how a reading library
// classifies the cell. The write is checked before the skip, so a failing writer is reported even
// where unzip is not installed.
TEST(XlsxWriter, FormulaTextStaysAString)
{
    unit::ScratchFolder scratch;
    const fs::path file = scratch.path / "book.xlsx";
    ASSERT_EQ(WriteXlsx(Sample(), file.wstring(), OptionStore{}), EngineStatusCode::Success);
    if (!nf_test::HasProgram("unzip"))
        GTEST_SKIP() << "unzip missing";
    const nf_test::ToolOutput sheet =
        nf_test::RunTool("unzip -p " + nf_test::ShellQuoted(file.string()) + " xl/worksheets/sheet1.xml");
    // An <f> element is what would make the cell a formula; the sheet must have none at all.
    EXPECT_EQ(sheet.text.find("<f>"), std::string::npos) << sheet.text;
    const nf_test::ToolOutput strings =
        nf_test::RunTool("unzip -p " + nf_test::ShellQuoted(file.string()) + " xl/sharedStrings.xml");
    // The text has to sit whole in the shared strings, equals sign included, with its quotes
    // unescaped, as element text allows.
    EXPECT_NE(strings.text.find("<t>=HYPERLINK(\"x\")</t>"), std::string::npos) << strings.text;
}

// A sheet that reaches the writer without a name gets one by its place:
// spreadsheet programs refuse a workbook with an empty sheet name.
TEST(XlsxWriter, ASheetWithoutANameIsNamedByItsPlace)
{
    if (!nf_test::HasProgram("unzip"))
        GTEST_SKIP() << "unzip missing";
    unit::ScratchFolder scratch;
    const fs::path file = scratch.path / "book.xlsx";
    Workbook workbook;
    // Only the middle sheet gets a name. The third must then become Sheet3, from its position, and
    // not Sheet2, as counting the unnamed sheets would give.
    workbook.sheets.resize(3);
    workbook.sheets[1].name = L"Data";
    for (Worksheet& sheet : workbook.sheets)
        sheet.cells.push_back(WorkbookCell{});
    ASSERT_EQ(WriteWorkbookXlsx(workbook, file.wstring()), EngineStatusCode::Success);
    const nf_test::ToolOutput book =
        nf_test::RunTool("unzip -p " + nf_test::ShellQuoted(file.string()) + " xl/workbook.xml");
    // Matches the complete sheets element as one string, so attribute order, the absence of white
    // space and the running sheetId and rId numbers are all part of what is checked.
    EXPECT_NE(book.text.find("<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/>"
                             "<sheet name=\"Data\" sheetId=\"2\" r:id=\"rId2\"/>"
                             "<sheet name=\"Sheet3\" sheetId=\"3\" r:id=\"rId3\"/></sheets>"),
              std::string::npos)
        << book.text;
}

TEST(XlsxWriter, ASpreadsheetProgramPrintsIt)
{
    if (!nf_test::HasProgram("soffice") || !nf_test::HasProgram("pdftotext"))
        GTEST_SKIP() << "soffice or pdftotext missing";
    unit::ScratchFolder scratch;
    const fs::path file = scratch.path / "book.xlsx";
    ASSERT_EQ(WriteXlsx(Sample(), file.wstring(), OptionStore{}), EngineStatusCode::Success);
    // A profile folder inside the scratch folder keeps this run apart from the user's own settings
    // and from an instance already open. The timeout ends a conversion that hangs, after 180
    // seconds.
    const nf_test::ToolOutput converted =
        nf_test::RunTool("timeout 180 soffice --headless -env:UserInstallation=file://" +
                         (scratch.path / "lo").string() + " --convert-to pdf " + nf_test::ShellQuoted(file.string()) +
                         " --outdir " + nf_test::ShellQuoted(scratch.path.string()));
    // Success is judged by the PDF being there, not by the exit code; without it the text check
    // below would have nothing to read, so the test stops here.
    ASSERT_TRUE(fs::is_regular_file(scratch.path / "book.pdf")) << converted.text;
    const nf_test::ToolOutput text =
        nf_test::RunTool("pdftotext -layout " + nf_test::ShellQuoted((scratch.path / "book.pdf").string()) + " -");
    // These are the texts as displayed, so they prove the number formats in use: the stored -12
    // must print as (12.00) and 0.125 as 12.5%.
    EXPECT_EQ(Missing(text.text, {"Item", "1,234.50", "(12.00)", "2024-03-05", "12.5%", "00123"}), "");
}

TEST(XlsxWriter, AnUnwritableTargetIsAnIOError)
{
    unit::ScratchFolder scratch;
    // The parent folder does not exist. The writer has to report that and, as the next check
    // shows, must not create the folder on its way to failing.
    EXPECT_EQ(WriteXlsx(Sample(), (scratch.path / "missing" / "book.xlsx").wstring(), OptionStore{}),
              EngineStatusCode::IOError);
    EXPECT_FALSE(fs::exists(scratch.path / "missing"));
    EXPECT_EQ(WriteXlsx(Sample(), L"", OptionStore{}), EngineStatusCode::IOError);
}

// A flat function (ExtractTablesEx unless `call` says ConvertEx) on PDFs an
// office suite printed; `options` set on the converter first. The file's
// status.
using PerFileCall = decltype(&PdfConverterExtractTablesEx);
// Runs one file through the flat interface: create, set options, call, close. Two results come out
// of a call: its own return value, expected to be 0 even when the file fails, and the file's
// status, which is handed back for the test to judge.
int32_t ExtractTables(const fs::path& source, const fs::path& target,
                      std::initializer_list<std::pair<const wchar_t*, int32_t>> options,
                      PerFileCall call = &PdfConverterExtractTablesEx)
{
    PDFCONVERTERHANDLE converter = nullptr;
    // EXPECT and not ASSERT, because gtest's fatal checks return without a value and so work only
    // in functions returning void.
    EXPECT_EQ(PdfConverterCreate(&converter), 0u);
    // Set before the caller's options so that an entry for the same key replaces it; the ConvertEx
    // tests pass Xlsx or Docx that way.
    PdfConverterSetOptionInt(converter, keys::kTargetFormat, int32_t(TargetFormat::Data));
    for (const auto& [key, value] : options)
        PdfConverterSetOptionInt(converter, key, value);
    // Named strings, because the arrays below hold only pointers into them and they must live
    // until the call has returned.
    const std::wstring from = source.wstring();
    const std::wstring to = target.wstring();
    const wchar_t* sources[] = {from.c_str()};
    const wchar_t* targets[] = {to.c_str()};
    const uint64_t databases[] = {0};
    // Starts at a value that is not success, so a call that never writes the status cannot pass
    // for one that returned 0.
    int32_t status = -1;
    int32_t* statuses[] = {&status};
    EXPECT_EQ(call(converter, 1, sources, targets, databases, statuses), 0u);
    PdfConverterClose(converter);
    return status;
}

fs::path Fixture(const std::string& name)
{
    return fs::path(NF_TEST_DATA_DIR) / "reflow_tables" / name;
}

// Cells of the printed workbook found again: the extracted sheet is lined
// up with the source by its first cell's text, then every non-empty source
// cell is compared by value (numbers to 1e-6, dates as dates).
TEST(TableExtraction, WorkbooksPrintedToPdfComeBackCellForCell)
{
    const std::string python = PythonWithOpenpyxl();
    if (python.empty())
        GTEST_SKIP() << "openpyxl missing";
    unit::ScratchFolder scratch;
    // Each name stands for a pair in the fixture folder: the PDF to extract and the workbook it
    // was printed from, which serves as the expected result.
    for (const char* name : {"xlsx_numbers", "xlsx_dates", "xlsx_merged"}) {
        const fs::path target = scratch.path / (std::string(name) + ".xlsx");
        ASSERT_EQ(ExtractTables(Fixture(std::string(name) + ".pdf"), target, {{L"converter.options.data.format", 1}}),
                  0)
            << name;
        // The offset allows for a sheet that begins elsewhere: if the source's A1 text is found in
        // A3, off is (2, 0) and source B2 is compared with B4. When it is not found the offset is
        // (0, 0). Each mismatch prints a 'differs' line, and the four counts come last.
        const nf_test::ToolOutput out =
            RunPython(python,
                      "import sys, openpyxl, datetime, numbers\n"
                      "src = openpyxl.load_workbook(sys.argv[1]).active\n"
                      "got = openpyxl.load_workbook(sys.argv[2]).worksheets[0]\n"
                      "first = src.cell(1, 1).value\n"
                      "off = next(((c.row - 1, c.column - 1) for row in got.iter_rows() for c in row if c.value == "
                      "first), (0, 0))\n"
                      "same = total = num_ok = num_total = 0\n"
                      "for row in src.iter_rows():\n"
                      "    for c in row:\n"
                      "        if c.value is None or c.value == '':\n"
                      "            continue\n"
                      "        total += 1\n"
                      "        g = got.cell(c.row + off[0], c.column + off[1]).value\n"
                      "        if isinstance(c.value, (datetime.date, datetime.datetime)):\n"
                      "            ok = isinstance(g, datetime.datetime) and g.date() == (c.value.date() if "
                      "isinstance(c.value, datetime.datetime) else c.value)\n"
                      "        elif isinstance(c.value, numbers.Number):\n"
                      "            num_total += 1\n"
                      "            ok = isinstance(g, numbers.Number) and abs(g - c.value) < 1e-6\n"
                      "            num_ok += ok\n"
                      "        else:\n"
                      "            ok = g == c.value\n"
                      "        if not ok:\n"
                      "            print('differs', c.coordinate, repr(c.value), repr(g))\n"
                      "        same += ok\n"
                      "print(same, total, num_ok, num_total)\n",
                      {Fixture(std::string(name) + ".xlsx"), target});
        ASSERT_EQ(out.code, 0) << name << ": " << out.text;
        // Cuts out the last line. The output ends in a line break, so the search starts one
        // character before it and finds the break that ends the previous line. With a single line
        // rfind gives npos, and npos + 1 wraps to 0, which takes the whole text.
        std::istringstream last(out.text.substr(out.text.rfind('\n', out.text.size() - 2) + 1));
        int same = 0, total = 0, numbersOk = 0, numbersTotal = 0;
        last >> same >> total >> numbersOk >> numbersTotal;
        // With nothing to compare, the percentage below would hold as 0 >= 0, so an empty source
        // must fail here.
        ASSERT_GT(total, 0) << name << ": " << out.text;
        // At least 95 percent in whole numbers, without rounding: 19 of 20 gives 1900 >= 1900 and
        // passes, 18 of 20 gives 1800 and fails.
        EXPECT_GE(same * 100, total * 95) << name << ": " << out.text;
        // Numbers are held to the same share on their own, so that many matching texts cannot hide
        // wrong figures. A workbook without numbers passes as 0 >= 0.
        EXPECT_GE(numbersOk * 100, numbersTotal * 95) << name << ": " << out.text;
    }
}

// The Excel conversion that keeps the text: the paragraphs around the
// table in rows of their own, in reading order.
TEST(TableExtraction, AWholeDocumentWorkbookKeepsTheTextAroundTables)
{
    const std::string python = PythonWithOpenpyxl();
    if (python.empty())
        GTEST_SKIP() << "openpyxl missing";
    unit::ScratchFolder scratch;
    const fs::path target = scratch.path / "whole.xlsx";
    ASSERT_EQ(ExtractTables(Fixture("ruled_grid.pdf"), target,
                            {{keys::kTargetFormat, int32_t(TargetFormat::Xlsx)},
                             {L"converter.options.extracttables.useentirecontent", 2}},
                            &PdfConverterConvertEx),
              0);
    // Prints each row without its empty cells, so a blank row shows as [] and the gaps between
    // text and table are checked along with the contents.
    const nf_test::ToolOutput out = RunPython(python,
                                              "import sys, openpyxl\n"
                                              "s = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
                                              "for row in s.iter_rows(values_only=True):\n"
                                              "    print([v for v in row if v is not None])\n",
                                              {target});
    ASSERT_EQ(out.code, 0) << out.text;
    EXPECT_EQ(out.text, "['A ruled table of four columns follows.']\n[]\n['Region', 'Q1', 'Q2', 'Q3']\n"
                        "['North', 120, 135, 150]\n['South', 98, 101, 117]\n['East', 77, 80, 93]\n[]\n"
                        "['Text after the table.']\n");
}

// Every table writer reads the same table objects: the CSV file, the
// workbook's sheet and the Word document's table of one PDF hold the same
// cells, row by row.
TEST(TableExtraction, CsvXlsxAndDocxOfOneFileHoldTheSameCells)
{
    const std::string python = PythonWithOpenpyxl();
    if (python.empty() || nf_test::RunTool(python + " -c 'import docx'").code != 0)
        GTEST_SKIP() << "openpyxl or python-docx missing";
    // A ruled table whose cells open with the marks of a list item, which
    // no list inside a cell numbers: every output keeps them as printed.
    unit::ScratchFolder labels;
    // Lives in a folder outside the loop, since the scratch folder inside is a new one for each
    // PDF.
    const fs::path labelled = labels.path / "labelled_cells.pdf";
    // Three vertical and five horizontal rules make a grid of two columns and four rows, each 20
    // units high, from y 700 down to 620.
    std::string content = "0.5 w\n";
    for (const int x : {72, 200, 420})
        content += std::to_string(x) + " 700 m " + std::to_string(x) + " 620 l S\n";
    for (const int y : {700, 680, 660, 640, 620})
        content += "72 " + std::to_string(y) + " m 420 " + std::to_string(y) + " l S\n";
    // The octal escape is the single byte 0xB7, a raised dot in the Latin encodings, standing
    // where a bullet would.
    const char* rows[][2] = {
        {"Crop", "Note"}, {"Wheat", "- Sown in spring"}, {"Barley", "- 2014/12/03"}, {"Oats", "\267 Kept dry"}};
    // Text starts 4 units right of its column's left rule, at 76 or 204. Baselines run from 686
    // down to 626, each 6 above the rule under its row: row 0 lies between 700 and 680, row 3
    // between 640 and 620.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 2; ++c)
            content += "BT /F1 10 Tf " + std::to_string(c == 0 ? 76 : 204) + " " + std::to_string(686 - 20 * r) +
                       " Td (" + rows[r][c] + ") Tj ET\n";
    nf_test::WritePageFixture(labelled.string(), {{"0 0 612 792", content}});
    for (const fs::path& pdf :
         {Fixture("ruled_grid.pdf"), Fixture("borderless.pdf"), Fixture("merged_cells.pdf"), labelled}) {
        SCOPED_TRACE(pdf.filename().string());
        unit::ScratchFolder scratch;
        ASSERT_EQ(ExtractTables(pdf, scratch.path / "csv", {}), 0);
        ASSERT_EQ(ExtractTables(pdf, scratch.path / "book.xlsx", {{L"converter.options.data.format", 1}}), 0);
        ASSERT_EQ(ExtractTables(pdf, scratch.path / "text.docx", {{keys::kTargetFormat, int32_t(TargetFormat::Docx)}},
                                &PdfConverterConvertEx),
                  0);
        // Brings three formats to one shape: values become strings, white space collapses and
        // empty cells drop out, so the number 120 equals the CSV's '120' and a span's blank places
        // do not count. python-docx lists a spanned cell once for every grid place it fills, so
        // repeats from the left or from the row above are left out.
        const nf_test::ToolOutput out = RunPython(
            python,
            "import sys, csv, openpyxl, docx\n"
            "def clean(rows):\n"
            "    return [[' '.join(str(v).split()) for v in r if v not in (None, '')] for r in rows]\n"
            "# a text a spreadsheet would run as a formula is written behind an apostrophe\n"
            "guarded = {\"'\" + c for c in '=+-@'}\n"
            "with open(sys.argv[1] + '/Table 1.csv', newline='', encoding='utf-8-sig') as f:\n"
            "    a = clean([[v[1:] if v[:2] in guarded else v for v in r] for r in csv.reader(f)])\n"
            "b = clean(openpyxl.load_workbook(sys.argv[2]).worksheets[0].iter_rows(values_only=True))\n"
            "t = docx.Document(sys.argv[3]).tables[0]\n"
            "c, above = [], []\n"
            "for row in t.rows:\n"
            "    cells = []\n"
            "    for cell in row.cells:\n"
            "        # a span across repeats its cell, a span down the one above\n"
            "        if (not cells or cell._tc is not cells[-1]._tc) and all(cell._tc is not a for a in above):\n"
            "            cells.append(cell)\n"
            "    above = [cell._tc for cell in row.cells]\n"
            "    c.append([cell.text for cell in cells])\n"
            "c = clean(c)\n"
            "print(a == b, a == c)\n"
            "print(a)\nprint(b)\nprint(c)\n",
            {scratch.path / "csv", scratch.path / "book.xlsx", scratch.path / "text.docx"});
        ASSERT_EQ(out.code, 0) << out.text;
        // The first line holds the two comparisons; the rows printed after it serve only to
        // explain a failure.
        EXPECT_EQ(out.text.substr(0, out.text.find('\n')), "True True") << out.text;
    }
}

TEST(TableExtraction, OfficeTablesBecomeCsvFilesAndProseNone)
{
    unit::ScratchFolder scratch;
    const fs::path folder = scratch.path / "ruled";
    ASSERT_EQ(ExtractTables(Fixture("ruled_grid.pdf"), folder, {}), 0);
    // Compares the whole file, which fixes the CRLF after every row, the last included, and the
    // absence of quotes around plain values.
    EXPECT_EQ(ReadBytes(folder / "Table 1.csv"),
              "Region,Q1,Q2,Q3\r\nNorth,120,135,150\r\nSouth,98,101,117\r\nEast,77,80,93\r\n");
    EXPECT_FALSE(fs::exists(folder / "Table 2.csv"));

    const fs::path joined = scratch.path / "joined";
    ASSERT_EQ(ExtractTables(Fixture("two_pages.pdf"), joined, {{L"converter.options.data.format", 2}}), 0);
    const std::string sql = ReadBytes(joined / "Table 1.sql");
    // Column types follow the cells: Number and Value are NUMERIC and stand bare in the INSERT,
    // Name is TEXT and stands in single quotes.
    EXPECT_EQ(Missing(sql, {"CREATE TABLE \"Table 1\" (\"Number\" NUMERIC, \"Name\" TEXT, \"Value\" NUMERIC);",
                            "INSERT INTO \"Table 1\" VALUES (69, 'Entry 69', 483);"}),
              "");
    EXPECT_FALSE(fs::exists(joined / "Table 2.sql")) << "the table continued over the page is one";

    // A head of two rows, one cell spanning both and one spanning three
    // columns, that the page does not mark: its bold first row tells.
    const fs::path spanned = scratch.path / "spanned";
    ASSERT_EQ(ExtractTables(Fixture("xlsx_merged.pdf"), spanned, {{L"converter.options.data.format", 2}}), 0);
    // Column names join the head from top to bottom: "Sales 2024" over "Q1" gives "Sales 2024 Q1",
    // while Region, which spans both rows, is named once.
    EXPECT_EQ(Missing(ReadBytes(spanned / "Table 1.sql"),
                      {"CREATE TABLE \"Table 1\" (\"Region\" TEXT, \"Sales 2024 Q1\" NUMERIC, \"Sales 2024 Q2\" "
                       "NUMERIC, \"Sales 2024 Q3\" NUMERIC);",
                       "INSERT INTO \"Table 1\" VALUES ('North', 120, 135, 150);"}),
              "");

    const fs::path none = scratch.path / "prose";
    // A document without tables is a failure of the file, not of the call, and must leave no empty
    // folder behind.
    EXPECT_EQ(ExtractTables(Fixture("prose.pdf"), none, {}), int32_t(EngineStatusCode::UnavailableAction));
    EXPECT_FALSE(fs::exists(none));
}

// A table over two pages whose second page repeats its title and head: the
// table files hold one table with one head; the text reads as the pages
// show, the second page's title and head again before its rows.
TEST(TableExtraction, ATableOverPagesIsOneTableButReadsPageByPage)
{
    // Builds one page's content: title at y 740, head at 710, then a row every 16 units from 690.
    // District n has 10 + n schools and 1000 + 37n pupils, so 30 gives 40 and 2110, and 31 gives
    // 41 and 2147.
    auto page = [](const std::string& title, int first, int count) {
        std::string content = "BT /F1 10 Tf\n1 0 0 1 72 740 Tm (" + title + ") Tj\n";
        // Appends to the enclosing content by reference. Every text sets its full matrix with Tm,
        // so positions are absolute and do not add up from one cell to the next.
        auto row = [&](int y, const std::string& a, const std::string& b, const std::string& c) {
            const std::string at = " " + std::to_string(y) + " Tm (";
            content += "1 0 0 1 72" + at + a + ") Tj\n1 0 0 1 260" + at + b + ") Tj\n1 0 0 1 400" + at + c + ") Tj\n";
        };
        row(710, "District", "Schools", "Pupils");
        for (int r = 0; r < count; ++r)
            row(690 - 16 * r, "District " + std::to_string(first + r), std::to_string(10 + first + r),
                std::to_string(1000 + 37 * (first + r)));
        return content + "ET";
    };
    unit::ScratchFolder scratch;
    const fs::path pdf = scratch.path / "in.pdf";
    // Districts 1 to 30 go on the first page and 31 to 36 on the second. Only the second title
    // contains "continued", which the text check below relies on.
    nf_test::WritePageFixture(pdf.string(), {{"0 0 612 792", page("Table 3. Schools by district", 1, 30)},
                                             {"0 0 612 792", page("Table 3. Schools by district, continued", 31, 6)}});

    ASSERT_EQ(ExtractTables(pdf, scratch.path / "csv", {}), 0);
    const std::string csv = ReadBytes(scratch.path / "csv" / "Table 1.csv");
    EXPECT_FALSE(fs::exists(scratch.path / "csv" / "Table 2.csv")) << "the table continued over the page is one";
    EXPECT_EQ(csv.find("District,Schools,Pupils\r\n"), 0u) << csv;
    // Starting at offset 1 steps past the head already found at 0, so any hit is a repeated one.
    EXPECT_EQ(csv.find("District,Schools", 1), std::string::npos) << "one head: " << csv;
    // The last row of page one and the first of page two must touch, which also proves that the
    // repeated title did not become a row between them.
    EXPECT_NE(csv.find("District 30,40,2110\r\nDistrict 31,41,2147\r\n"), std::string::npos) << csv;

    ASSERT_EQ(ConvertedByEngine(pdf, scratch.path / "out.txt", TargetFormat::Text), 0);
    const std::string text = ReadBytes(scratch.path / "out.txt");
    // "Pupils" is searched from District 30 onwards, because a search from the start would find
    // the first page's head. The expected order is District 30, title, head, District 31.
    const size_t last = text.find("District 30"), title = text.find("continued"), head = text.find("Pupils", last),
                 next = text.find("District 31");
    // Checked first because npos is the largest size_t: if District 31 were not found, head < next
    // would hold for any head that was.
    ASSERT_NE(next, std::string::npos) << text;
    EXPECT_LT(last, title) << text;
    EXPECT_LT(title, head) << text;
    EXPECT_LT(head, next) << text;
    EXPECT_EQ(text.find("continued", next), std::string::npos) << "the title stands once, before its part: " << text;
}

} // namespace
