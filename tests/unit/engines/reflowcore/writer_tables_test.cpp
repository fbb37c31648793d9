// The table writer: cells typed from their text, the sheets laid out from
// the model's tables, and the CSV and SQL files read back by Python's csv
// module and by SQLite to the same cells.
#include "engines/reflowcore/writers/workbook_model.h"
#include "engines/reflowcore/writers/writer_tables_internal.h"
#include "engines/reflowcore/writers/writer_xml.h"
#include "engines/reflowcore/writers/writers.h"
#include "tests/unit/engines/reflowcore/writer_test_document.h"
#include "tests/unit/scratch_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace writer_test;

namespace {

// Checks the path from a model's tables to written cells in three stages. TypeCell turns printed
// text into a kind, a number and a number format, with separators and date order taken from the
// options or from a column's texts. BuildTableWorkbook and BuildDocumentWorkbook lay the typed
// cells out on sheets, where rows, columns and page fields count from 0 while sheet names and
// table numbers count from 1. WriteTables then puts the result on disk, and the file tests judge
// it by its bytes, by Python's csv module or by loading it into SQLite. TwoTables and HostileTable
// build the documents that several tests share.
constexpr const wchar_t* kDataFormat = L"converter.options.data.format";
constexpr const wchar_t* kCreateSingle = L"converter.options.extracttables.createsingle";
constexpr const wchar_t* kAutoDetect = L"converter.options.numerics.autodetectseparators";

// One text with the separators it is read under and the cell it must become. For Text and Empty
// rows the value is a filler that the loop doesn't compare, but the format is compared for every
// row, so an empty one there asserts that no format was set.
struct TypedCase {
    const wchar_t* text;
    wchar_t decimal;
    wchar_t thousands;
    CellKind kind;
    double value;
    const wchar_t* format;
};

TEST(WorkbookCells, TextIsTypedAsPrinted)
{
    // The stored value is the meaning, the format brings back the print: "12.5%" is kept as 0.125
    // with 0.0%, and "(1,200.00)" as -1200 with a second format section that draws the
    // parentheses. Text that only resembles a figure stays Text, such as "00123", whose leading
    // zeros a number would lose, or "1,23,456", whose groups are not of three digits. Dates are
    // day serials, so 31.12.1999 is 36525, and "2023-02-29" is Text because that day doesn't
    // exist.
    const TypedCase cases[] = {
        {L"42", L'.', L',', CellKind::Number, 42, L""},
        {L"1,234.56", L'.', L',', CellKind::Number, 1234.56, L"#,##0.00"},
        {L"1.234,56", L',', L'.', CellKind::Number, 1234.56, L"#,##0.00"},
        {L"1 234,5", L',', L' ', CellKind::Number, 1234.5, L"#,##0.0"},
        {L"1\u202F234", L',', L' ', CellKind::Number, 1234, L"#,##0"},
        {L"  -12.5 ", L'.', L',', CellKind::Number, -12.5, L"0.0"},
        {L"(1,200.00)", L'.', L',', CellKind::Number, -1200, L"#,##0.00;(#,##0.00)"},
        {L"$1,200", L'.', L',', CellKind::Number, 1200, L"\"$\"#,##0"},
        {L"-$3.50", L'.', L',', CellKind::Number, -3.5, L"\"$\"0.00"},
        {L"12,50 \u20AC", L',', L'.', CellKind::Number, 12.5, L"0.00 \"\u20AC\""},
        {L"12.5%", L'.', L',', CellKind::Number, 0.125, L"0.0%"},
        // A space after a currency sign, a sign other than the hyphen and a
        // sign after the figure are shown as printed.
        {L"$ 10.000,00", L',', L'.', CellKind::Number, 10000, L"\"$\" #,##0.00"},
        {L"12\u20AC", L',', L'.', CellKind::Number, 12, L"0\"\u20AC\""},
        {L"\u201338", L'.', L',', CellKind::Number, -38, L"0;\"\u2013\"0"},
        {L"\u22121,234.5", L'.', L',', CellKind::Number, -1234.5, L"#,##0.0;\"\u2212\"#,##0.0"},
        {L"1,234.00-", L'.', L',', CellKind::Number, -1234, L"#,##0.00;#,##0.00\"-\""},
        {L"0.75", L'.', L',', CellKind::Number, 0.75, L"0.00"},
        // Signs and missing zeros stay as printed.
        {L"+14", L'.', L',', CellKind::Number, 14, L"+0;-0"},
        {L"+2.5%", L'.', L',', CellKind::Number, 0.025, L"+0.0%;-0.0%"},
        {L".9%", L'.', L',', CellKind::Number, 0.009, L"#.0%"},
        {L"-,25", L',', L'.', CellKind::Number, -0.25, L"#.00"},
        {L"00123", L'.', L',', CellKind::Text, 0, L""},
        {L"+44 20 7946 0958", L'.', L',', CellKind::Text, 0, L""},
        {L"555-123-4567", L'.', L',', CellKind::Text, 0, L""},
        {L"4111111111111111", L'.', L',', CellKind::Text, 0, L""},
        {L"1,23,456", L'.', L',', CellKind::Text, 0, L""},
        {L"1.234,56", L'.', L',', CellKind::Text, 0, L""},
        {L"12 apples", L'.', L',', CellKind::Text, 0, L""},
        {L"2024-03-05", L'.', L',', CellKind::Date, 45356, L"yyyy-mm-dd"},
        {L"5 March 2024", L'.', L',', CellKind::Date, 45356, L"d mmmm yyyy"},
        {L"Mar 5, 2024", L'.', L',', CellKind::Date, 45356, L"mmm d, yyyy"},
        {L"05-Mar-24", L'.', L',', CellKind::Date, 45356, L"d-mmm-yy"},
        {L"31.12.1999", L',', L'.', CellKind::Date, 36525, L"dd.mm.yyyy"},
        {L"2023-02-29", L'.', L',', CellKind::Text, 0, L""},
        // A mark printed before or after a date is not one of its parts.
        {L"2014/12/03", L'.', L',', CellKind::Date, 41976, L"yyyy/mm/dd"},
        {L"- 2014/12/03", L'.', L',', CellKind::Text, 0, L""},
        {L"5 March 2024.", L'.', L',', CellKind::Text, 0, L""},
        {L"/2024-03-05", L'.', L',', CellKind::Text, 0, L""},
        // Dates keep the widths they are printed in; one whose day and
        // month could be either way round, its column undecided, stays text.
        {L"1.12.2009", L',', L'.', CellKind::Text, 0, L""},
        {L"13.1.2009", L',', L'.', CellKind::Date, 39826, L"dd.m.yyyy"},
        {L"3/25/24", L'.', L',', CellKind::Date, 45376, L"m/dd/yy"},
        {L"05/05/2024", L'.', L',', CellKind::Date, 45417, L"dd/mm/yyyy"},
        {L"2024-3-5", L'.', L',', CellKind::Date, 45356, L"yyyy-m-d"},
        {L"=SUM(A1:A3)", L'.', L',', CellKind::Text, 0, L""},
        {L"", L'.', L',', CellKind::Empty, 0, L""},
    };
    for (const TypedCase& c : cases) {
        WorkbookCell cell;
        cell.text = c.text;
        // The order is Unknown on purpose: a date whose day and month can be swapped has to stay
        // text here, while "13.1.2009" settles itself because 13 is no month.
        TypeCell(cell, NumberSeparators{c.decimal, c.thousands}, DateOrder::Unknown);
        EXPECT_EQ(cell.kind, c.kind) << ToUtf8(c.text);
        if (c.kind == CellKind::Number || c.kind == CellKind::Date) {
            // The tolerance is enough to tell a right reading from a wrong one; exact equality is
            // the subject of the next test.
            EXPECT_NEAR(cell.number, c.value, 1e-9) << ToUtf8(c.text);
        }
        EXPECT_EQ(ToUtf8(cell.numberFormat), ToUtf8(c.format)) << ToUtf8(c.text);
    }
}

// A reader shows the stored value: it is the double nearest the printed
// decimal, not one a digit-by-digit sum rounded away from it.
TEST(WorkbookCells, NumbersAreTheNearestValueToTheirDigits)
{
    // The expected values are literals, which the compiler rounds once from the decimal. A percent
    // is the risky case: scaling "66.1%" in a second rounding step may end on a neighbour of
    // 0.661.
    const struct {
        const wchar_t* text;
        double value;
    } cases[] = {{L"0.6", 0.6},
                 {L"66.1%", 0.661},
                 {L"0.9%", 0.009},
                 {L"1,234.57", 1234.57},
                 {L"-0.0001", -0.0001},
                 {L"99.99", 99.99},
                 {L"123456789.123456", 123456789.123456}};
    for (const auto& c : cases) {
        WorkbookCell cell;
        cell.text = c.text;
        TypeCell(cell, NumberSeparators{L'.', L','}, DateOrder::Unknown);
        ASSERT_EQ(cell.kind, CellKind::Number) << ToUtf8(c.text);
        // EXPECT_EQ on doubles is intended. A tolerance, or EXPECT_DOUBLE_EQ with its few units of
        // slack, would let through the last-digit error this test looks for.
        EXPECT_EQ(cell.number, c.value) << ToUtf8(c.text);
    }
}

TEST(WorkbookCells, SeparatorsAndDateOrderComeFromTheWholeColumn)
{
    const NumberSeparators dot{L'.', L','};
    // With both options given and different from each other, they are taken as they are.
    const NumberSeparators read =
        ReadNumberSeparators(Options({{L"converter.options.numerics.decimalseparator", L","},
                                      {L"converter.options.numerics.thousandseparator", L" "}}));
    EXPECT_EQ(read.decimal, L',');
    EXPECT_EQ(read.thousands, L' ');
    EXPECT_EQ(ReadNumberSeparators(Options({{L"converter.options.numerics.thousandseparator", L"."}})).decimal, L'.');
    // The decimal option is left unset and stays at the dot, so asking for a dot between thousands
    // would give one mark two meanings. The request is dropped and the comma kept.
    EXPECT_EQ(ReadNumberSeparators(Options({{L"converter.options.numerics.thousandseparator", L"."}})).thousands, L',')
        << "a thousands separator equal to the decimal one is not taken";
    // The second argument is what the caller would use without evidence. "1.234,56" shows both
    // marks with the comma last, and "7,5" has too few digits after its comma for a thousands
    // group, so the column overrides the dot; "12" says nothing either way.
    EXPECT_EQ(DetectSeparators({L"1.234,56", L"7,5", L"12"}, dot).decimal, L',');
    EXPECT_EQ(DetectSeparators({L"1,234.56", L"7.5"}, NumberSeparators{L',', L'.'}).decimal, L'.');
    // "1,234" reads as a grouped 1234 or as a decimal with three places, and "North" holds no
    // figure, so the passed-in separators stay.
    EXPECT_EQ(DetectSeparators({L"1,234", L"North"}, NumberSeparators{L',', L'.'}).decimal, L',') << "undecided";
    // The first date fits both orders; the 25 in the second can't be a month, and that one value
    // decides for the whole column. The next check mirrors it with the 25 in second place.
    EXPECT_EQ(DetectDateOrder({L"03/04/2024", L"25/04/2024"}), DateOrder::DayFirst);
    EXPECT_EQ(DetectDateOrder({L"03/04/2024", L"04/25/2024"}), DateOrder::MonthFirst);
    EXPECT_EQ(DetectDateOrder({L"03/04/2024"}), DateOrder::Unknown);

    // The same cell is typed again and again below, so TypeCell must replace the number and format
    // of an earlier call, not keep them.
    WorkbookCell cell;
    cell.text = L"03/04/2024";
    TypeCell(cell, dot, DateOrder::DayFirst);
    double april3 = 0;
    // DateSerial hands the serial back through its last argument and reports success as its
    // result. The ASSERT stops the test on failure, so the cell is not compared with the initial
    // 0.
    ASSERT_TRUE(DateSerial(2024, 4, 3, april3));
    EXPECT_EQ(cell.number, april3);
    TypeCell(cell, dot, DateOrder::MonthFirst);
    double march4 = 0;
    ASSERT_TRUE(DateSerial(2024, 3, 4, march4));
    EXPECT_EQ(cell.number, march4);
    EXPECT_EQ(ToUtf8(cell.numberFormat), "mm/dd/yyyy");
    // The column decides what the date alone cannot; the widths stay.
    cell.text = L"1.12.2009";
    // Under DateOrder::Unknown this same text stays Text, as the first test's table shows. The
    // known order makes it a date, and the format keeps one digit for the day and two for the
    // month.
    TypeCell(cell, NumberSeparators{L',', L'.'}, DateOrder::DayFirst);
    EXPECT_EQ(cell.kind, CellKind::Date);
    EXPECT_EQ(ToUtf8(cell.numberFormat), "d.mm.yyyy");
}

// Two tables, the second on page 2 with a comma-decimal body, a span across
// and a span down, and a spent (joined) table between them.
Document TwoTables()
{
    Document document = EmptyDocument();
    // The reference stays valid while the helpers append to the document's other vectors; adding a
    // section would invalidate it.
    std::vector<BlockRef>& body = document.sections[0].body;
    body.push_back(AddTable(document, {{L"Region", L"Sales"}, {L"North", L"1,234.50"}, {L"South", L"99"}}, true));
    document.tables.back().columnWidths = {120, 60};
    // No block in the body refers to this entry. It takes index 1 in document.tables, so the
    // second real table has index 2, yet its sheet and number must still be 2 and not 3.
    document.tables.emplace_back(); // spent by a join
    body.push_back(AddParagraph(document, {TextRun(L"Between the tables")}));
    body.push_back(AddTable(
        document, {{L"Item", L"Cost", L"Date"}, {L"Ink", L"1.234,5", L"25/12/2024"}, {L"", L"7,25", L"26/12/2024"}},
        true));
    // This refers into document.tables, so no table may be added after it for as long as it is
    // used.
    Table& second = document.tables.back();
    // Pages count from 0, so this is the page whose sheet is later named "Page 2".
    second.page = 1;
    // A span down leaves a placeholder: "Ink" covers rows 1 and 2, and the cell beneath it stays
    // in its row, marked merged and emptied, so that the cells after it keep their columns.
    second.rows[1].cells[0].rowSpan = 2;
    second.rows[2].cells[0].merged = true;
    second.rows[2].cells[0].content.clear();
    // A span across is held differently. The covered cell is removed from the row, so the "Date"
    // head goes and the two cells left still fill three columns.
    second.rows[0].cells[1].columnSpan = 2;
    second.rows[0].cells.pop_back();
    return document;
}

// Finds a cell by the position of its top left corner, so a place covered by a span gives nullptr.
// The result points into the sheet and lives no longer than its cells; tests assert that it isn't
// null before they read through it.
const WorkbookCell* At(const Worksheet& sheet, int32_t row, int32_t column)
{
    for (const WorkbookCell& cell : sheet.cells)
        if (cell.row == row && cell.column == column)
            return &cell;
    return nullptr;
}

TEST(WorkbookLayout, TablesBecomeTypedSheetsWithSpansAndHeads)
{
    const Document document = TwoTables();
    // Detection is switched on because the two tables use opposite decimal marks, which no single
    // pair of separator options could read.
    const Workbook book = BuildTableWorkbook(document, Options({{kAutoDetect, true}}));
    ASSERT_EQ(book.sheets.size(), 2u);
    EXPECT_EQ(ToUtf8(book.sheets[0].name), "Table 1");
    EXPECT_EQ(ToUtf8(book.sheets[1].name), "Table 2");
    const Worksheet& first = book.sheets[0];
    EXPECT_EQ(first.rows, 3);
    EXPECT_EQ(first.columns, 2);
    EXPECT_EQ(first.columnWidths, (std::vector<double>{120, 60}));
    ASSERT_NE(At(first, 0, 0), nullptr);
    EXPECT_TRUE(At(first, 0, 0)->bold);
    EXPECT_EQ(At(first, 0, 0)->kind, CellKind::Text);
    ASSERT_NE(At(first, 1, 1), nullptr);
    EXPECT_EQ(At(first, 1, 1)->kind, CellKind::Number);
    EXPECT_DOUBLE_EQ(At(first, 1, 1)->number, 1234.5);
    EXPECT_FALSE(At(first, 1, 1)->bold);

    const Worksheet& second = book.sheets[1];
    ASSERT_EQ(second.tables.size(), 1u);
    // Numbering counts the tables laid out, not their index in the model, where this one is at 2
    // behind the spent entry.
    EXPECT_EQ(second.tables[0].number, 2);
    EXPECT_EQ(second.tables[0].headerRows, 1);
    ASSERT_NE(At(second, 0, 1), nullptr);
    EXPECT_EQ(At(second, 0, 1)->columnSpan, 2);
    ASSERT_NE(At(second, 1, 0), nullptr);
    EXPECT_EQ(At(second, 1, 0)->rowSpan, 2);
    EXPECT_EQ(At(second, 2, 0), nullptr) << "the covered cell is not written again";
    ASSERT_NE(At(second, 1, 1), nullptr);
    EXPECT_DOUBLE_EQ(At(second, 1, 1)->number, 1234.5) << "comma decimals found for this table only";
    ASSERT_NE(At(second, 2, 2), nullptr);
    // The column holds 25/12/2024 and 26/12/2024; neither 25 nor 26 can be a month, so the day
    // comes first.
    EXPECT_EQ(At(second, 2, 2)->kind, CellKind::Date);
    EXPECT_EQ(ToUtf8(At(second, 2, 2)->numberFormat), "dd/mm/yyyy");

    const Workbook single = BuildTableWorkbook(document, Options({{kCreateSingle, 1}}));
    ASSERT_EQ(single.sheets.size(), 1u);
    // Three rows, one empty row and three rows make 7, and the second table therefore starts at
    // row 4, counted from 0.
    EXPECT_EQ(single.sheets[0].rows, 7) << "two tables an empty row apart";
    ASSERT_EQ(single.sheets[0].tables.size(), 2u);
    EXPECT_EQ(single.sheets[0].tables[1].firstRow, 4);
    // With the value 2 tables are gathered by page. The second table is on page index 1, so its
    // sheet is "Page 2".
    const Workbook perPage = BuildTableWorkbook(document, Options({{kCreateSingle, 2}}));
    ASSERT_EQ(perPage.sheets.size(), 2u);
    EXPECT_EQ(ToUtf8(perPage.sheets[1].name), "Page 2");

    const Workbook whole = BuildDocumentWorkbook(document, Options({{kCreateSingle, 1}}));
    ASSERT_EQ(whole.sheets.size(), 1u);
    // The whole-document workbook also carries paragraphs. The first table fills rows 0 to 2, row
    // 3 is left empty and the paragraph stands in row 4.
    const WorkbookCell* between = At(whole.sheets[0], 4, 0);
    ASSERT_NE(between, nullptr);
    EXPECT_EQ(ToUtf8(between->text), "Between the tables");
    EXPECT_EQ(BuildDocumentWorkbook(document, OptionStore{}).sheets.size(), 2u) << "a sheet per page";
}

TEST(WorkbookLayout, AnUnmarkedHeadIsTakenFromTextOverValues)
{
    struct Case {
        std::vector<std::vector<std::wstring>> cells;
        bool boldFirstRow;
        int32_t head;
    };
    // The first row counts as a head when its texts stand over values, as "Qty" does over 12 and
    // 3. Text over text proves nothing unless the first row is bold. A first row that holds
    // figures itself, such as 2023 and 2024 or "Ink" and 12, is data.
    const Case cases[] = {
        {{{L"Name", L"Qty"}, {L"Ink", L"12"}, {L"Pen", L"3"}}, false, 1},
        {{{L"Name", L"Colour"}, {L"Ink", L"Black"}}, false, 0},
        {{{L"Name", L"Colour"}, {L"Ink", L"Black"}}, true, 1},
        {{{L"2023", L"2024"}, {L"1", L"2"}}, false, 0},
        {{{L"Ink", L"12"}, {L"Pen", L"3"}}, false, 0},
    };
    for (const Case& c : cases) {
        Document document = EmptyDocument();
        // The last argument leaves the head unmarked, so the writer has to work it out; TwoTables
        // passes true instead.
        document.sections[0].body.push_back(AddTable(document, c.cells, false));
        if (c.boldFirstRow)
            for (const TableCell& cell : document.tables[0].rows[0].cells)
                document.paragraphs[size_t(cell.content[0].index)].runs[0].style.weight = 700;
        const Workbook book = BuildTableWorkbook(document, OptionStore{});
        ASSERT_EQ(book.sheets.size(), 1u);
        EXPECT_EQ(book.sheets[0].tables[0].headerRows, c.head) << ToUtf8(c.cells[0][0] + L" " + c.cells[0][1]);
        // A detected head is shown bold even when its own runs are not, as in the first case.
        EXPECT_EQ(At(book.sheets[0], 0, 0)->bold, c.head > 0 || c.boldFirstRow);
    }
}

TEST(WorkbookLayout, TablesOfOnePageShareItsSheet)
{
    Document document = TwoTables();
    // Index 2 is the second real table, index 1 being the spent one. Moving it to page 0 puts both
    // tables on one page, and no sheet may be left over for page 1.
    document.tables[2].page = 0;
    Workbook book = BuildTableWorkbook(document, Options({{kCreateSingle, 2}}));
    ASSERT_EQ(book.sheets.size(), 1u);
    EXPECT_EQ(ToUtf8(book.sheets[0].name), "Page 1");
    ASSERT_EQ(book.sheets[0].tables.size(), 2u);
    EXPECT_EQ(book.sheets[0].tables[1].number, 2);
}

TEST(WorkbookLayout, TooManyCellsEndWithAStatus)
{
    Document document = EmptyDocument();
    Table table;
    // Seventy cells in the model cover 70 times kMaxSheetColumns places on the sheet, so the limit
    // has to be measured on the area the spans cover and not on the number of cells stored.
    for (int r = 0; r < 70; ++r) {
        TableRow& row = table.rows.emplace_back();
        row.cells.emplace_back().columnSpan = kMaxSheetColumns;
    }
    document.tables.push_back(table);
    document.sections[0].body.push_back({BlockKind::Table, 0});
    EXPECT_TRUE(BuildTableWorkbook(document, OptionStore{}).overLimit);
    unit::ScratchFolder scratch;
    EXPECT_EQ(WriteTables(document, (scratch.path / "out").wstring(), OptionStore{}),
              EngineStatusCode::NotEnoughMemory);
    // The refusal comes before anything is created, so a failed run leaves no folder behind.
    EXPECT_FALSE(fs::exists(scratch.path / "out"));
}

TEST(WorkbookLayout, ATableInsideACellReadsAsTextAndOneHoldingItselfEnds)
{
    Document document = EmptyDocument();
    document.sections[0].body.push_back(AddTable(document, {{L"outer", L""}}, false));
    // The returned block is not put in the body, so this table, index 1, is reached only through
    // the outer table's cell.
    AddTable(document, {{L"a", L"b"}, {L"c", L""}}, false);
    document.tables[0].rows[0].cells[1].content = {{BlockKind::Table, 1}};
    Workbook book = BuildTableWorkbook(document, OptionStore{});
    ASSERT_EQ(book.sheets.size(), 1u) << "the inner table has no sheet of its own";
    ASSERT_NE(At(book.sheets[0], 0, 1), nullptr);
    // Inside a cell, columns are parted by a tab and rows by a line break. The empty last cell
    // leaves no tab after "c".
    EXPECT_EQ(ToUtf8(At(book.sheets[0], 0, 1)->text), "a\tb\nc");

    // Each cell of the inner table holds it twice again.
    document.tables[1].rows[1].cells[1].content = {{BlockKind::Table, 1}, {BlockKind::Table, 1}};
    // Every level doubles the copies, so ten levels down there would already be 1024 and the
    // nesting has no end. The text limit must stop the walk itself, since cutting the finished
    // text would come too late.
    book = BuildTableWorkbook(document, OptionStore{});
    ASSERT_EQ(book.sheets.size(), 1u);
    ASSERT_NE(At(book.sheets[0], 0, 1), nullptr);
    // The margin of 100 lets the text run slightly past kMaxCellText, so the writer needn't stop
    // on the exact character.
    EXPECT_LE(At(book.sheets[0], 0, 1)->text.size(), kMaxCellText + 100);
}

// The cells no reader may see differently: quotes, delimiters, line
// breaks, spaces at the ends, formula starts, NUL.
Document HostileTable()
{
    // The repeated and the empty head name matter to SQL, which needs distinct column names. The
    // NUL cell is built with an explicit length of 8, because a plain wide literal would end at
    // the NUL and leave just "nul".
    Document document = EmptyDocument();
    document.sections[0].body.push_back(AddTable(document,
                                                 {{L"Name", L"Name", L""},
                                                  {L"say \"hi\"", L"a,b;c", L"two\nlines"},
                                                  {L"=1+1", L"-12.5", L"@cmd"},
                                                  {L"x'); DROP TABLE t; --", L" padded", std::wstring(L"nul\0here", 8)},
                                                  {L"/* open", L"+5 items", L"caf\u00E9"}},
                                                 true));
    return document;
}

// Gives the first interpreter that can import every module the scripts use, or an empty string
// when none can, in which case the callers skip their test.
std::string Python()
{
    for (const char* python : {"/usr/bin/python3", "python3"})
        if (nf_test::RunTool(std::string(python) + " -c 'import csv, sqlite3, json'").code == 0)
            return python;
    return {};
}

// The script and the path are quoted for the shell, since the scripts hold quotes and line breaks
// and the file names a space. The script finds the path in sys.argv[1].
nf_test::ToolOutput RunPython(const std::string& python, const std::string& script, const fs::path& file)
{
    return nf_test::RunTool(python + " -c " + nf_test::ShellQuoted(script) + " " + nf_test::ShellQuoted(file.string()));
}

TEST(TableFiles, CsvGuardsFieldsASpreadsheetWouldReadAsFormulas)
{
    // A dash alone (a table's "nothing here") is no formula: it stays as
    // printed. Anything after a leading sign may be one.
    const std::pair<std::wstring, std::string> cases[] = {
        {L"-", "-"}, {L"-x", "\"'-x\""}, {L"--", "\"'--\""}, {L"+", "\"'+\""}, {L"=", "\"'=\""},
    };
    for (const auto& [field, written] : cases) {
        SCOPED_TRACE(ToUtf8(field));
        unit::ScratchFolder scratch;
        Document document = EmptyDocument();
        document.sections[0].body.push_back(AddTable(document, {{L"Crop", L"Change"}, {L"Rye", field}}, true));
        // Nothing exists at this path yet, so despite its extension it becomes a folder with one
        // file per table.
        const fs::path folder = scratch.path / "out.csv";
        ASSERT_EQ(WriteTables(document, folder.wstring(), OptionStore{}), EngineStatusCode::Success);
        const std::string bytes = ReadBytes(folder / "Table 1.csv");
        // The text before and the line end after pin the whole field. A lone "-" written with a
        // guard would not match.
        EXPECT_NE(bytes.find("Rye," + written + "\r\n"), std::string::npos) << bytes;
    }
}

TEST(TableFiles, CsvReadsBackToTheSameCells)
{
    const std::string python = Python();
    if (python.empty())
        GTEST_SKIP() << "python3 missing";
    unit::ScratchFolder scratch;
    const fs::path folder = scratch.path / "out.csv";
    ASSERT_EQ(WriteTables(HostileTable(), folder.wstring(), OptionStore{}), EngineStatusCode::Success);
    ASSERT_TRUE(fs::is_regular_file(folder / "Table 1.csv"));
    const std::string bytes = ReadBytes(folder / "Table 1.csv");
    // Here the absence of a UTF-8 byte order mark is asserted.
    EXPECT_NE(bytes.substr(0, 3), "\xEF\xBB\xBF") << "the data converter adds the mark";
    const nf_test::ToolOutput out =
        RunPython(python,
                  "import csv, json, sys\n"
                  "rows = list(csv.reader(open(sys.argv[1], newline='', encoding='utf-8')))\n"
                  "print(json.dumps(rows, ensure_ascii=True))",
                  folder / "Table 1.csv");
    ASSERT_EQ(out.code, 0) << out.text;
    // The guard is an apostrophe before "=1+1", "@cmd" and "+5 items". "-12.5" goes without one
    // because it is a plain number, and the NUL is dropped, which leaves "nulhere".
    EXPECT_EQ(out.text, "[[\"Name\", \"Name\", \"\"], [\"say \\\"hi\\\"\", \"a,b;c\", \"two\\nlines\"], "
                        "[\"'=1+1\", \"-12.5\", \"'@cmd\"], [\"x'); DROP TABLE t; --\", \" padded\", \"nulhere\"], "
                        "[\"/* open\", \"'+5 items\", \"caf\\u00e9\"]]\n");

    // Semicolons, LF and UTF-16 with its mark, as the options ask.
    const fs::path other = scratch.path / "other";
    // A semicolon delimiter makes "a,b;c" the telling cell: it has to be quoted now because of its
    // semicolon, where the default run quoted it because of its comma.
    ASSERT_EQ(WriteTables(HostileTable(), other.wstring(),
                          Options({{L"converter.options.csv.delimiter", 1},
                                   {L"converter.options.csv.line.ends", 1},
                                   {L"converter.options.csv.encoding", 1200}})),
              EngineStatusCode::Success);
    const nf_test::ToolOutput utf16 =
        RunPython(python,
                  "import csv, json, sys\n"
                  "raw = open(sys.argv[1], 'rb').read()\n"
                  "assert raw[:2] == b'\\xff\\xfe' and b'\\r' not in raw.replace(b'\\r\\x00\\n', b''), raw[:40]\n"
                  "rows = list(csv.reader(raw[2:].decode('utf-16-le').splitlines(True), delimiter=';'))\n"
                  "print(rows[1][1], rows[4][2])",
                  other / "Table 1.csv");
    ASSERT_EQ(utf16.code, 0) << utf16.text;
    EXPECT_EQ(utf16.text, "a,b;c caf\xC3\xA9\n");
}

TEST(TableFiles, SqlLoadsIntoSqliteAsTheSameRows)
{
    const std::string python = Python();
    if (python.empty())
        GTEST_SKIP() << "python3 missing";
    unit::ScratchFolder scratch;
    for (const int32_t form : {2, 3}) {
        const fs::path folder = scratch.path / ("form" + std::to_string(form));
        Document document = HostileTable();
        // This table gives the SQL types something to show: 1 and 2.5 in one column must load as
        // numbers, not as strings.
        document.sections[0].body.push_back(
            AddTable(document, {{L"n", L"label"}, {L"1", L"one"}, {L"2.5", L"-"}}, true));
        ASSERT_EQ(WriteTables(document, folder.wstring(), Options({{kDataFormat, form}})), EngineStatusCode::Success);
        const fs::path first = folder / "Table 1.sql";
        ASSERT_TRUE(fs::is_regular_file(first));
        ASSERT_TRUE(fs::is_regular_file(folder / "Table 2.sql"));
        // Form 3 runs twice over one database: it drops what it made.
        const nf_test::ToolOutput out =
            RunPython(python,
                      "import sqlite3, json, sys, os\n"
                      "db = sqlite3.connect(':memory:')\n"
                      "folder = os.path.dirname(sys.argv[1])\n"
                      "for n in (1, 2):\n"
                      "    script = open(os.path.join(folder, 'Table %d.sql' % n), encoding='utf-8').read()\n"
                      "    db.executescript(script)\n" +
                          std::string(form == 3 ? "    db.executescript(script)\n" : "") +
                          "cols = [c[1] for c in db.execute('PRAGMA table_info(\"Table 1\")')]\n"
                          "rows = db.execute('SELECT * FROM \"Table 1\"').fetchall()\n"
                          "nums = db.execute('SELECT n, typeof(n) FROM \"Table 2\"').fetchall()\n"
                          "print(json.dumps([cols, rows, nums], ensure_ascii=True))",
                      first);
        ASSERT_EQ(out.code, 0) << out.text;
        // The second "Name" becomes "Name 2" and the empty head "Column 3", after its position.
        // Values carry no apostrophe guard here, unlike in CSV, and "-12.5" stays a string in a
        // column that also holds words. typeof shows 1 stored as an integer and 2.5 as a real.
        EXPECT_EQ(out.text, "[[\"Name\", \"Name 2\", \"Column 3\"], [[\"say \\\"hi\\\"\", \"a,b;c\", \"two\\nlines\"], "
                            "[\"=1+1\", \"-12.5\", \"@cmd\"], [\"x'); DROP TABLE t; --\", \" padded\", \"nulhere\"], "
                            "[\"/* open\", \"+5 items\", \"caf\\u00e9\"]], [[1, \"integer\"], [2.5, \"real\"]]]\n")
            << "form " << form;
    }
}

TEST(TableFiles, PlacementFollowsTheOptions)
{
    unit::ScratchFolder scratch;
    const Document document = TwoTables();
    const fs::path perTable = scratch.path / "per_table";
    fs::create_directories(perTable);
    // The temporary stream closes at the end of its statement, so the file is complete before
    // WriteTables runs. With two tables to write, numbers 3 and 4 are left over from earlier and
    // must go, the .sql one too although this run writes CSV.
    std::ofstream(perTable / "Table 3.csv") << "from an earlier run";
    std::ofstream(perTable / "Table 4.sql") << "from an earlier run";
    ASSERT_EQ(WriteTables(document, perTable.wstring(), OptionStore{}), EngineStatusCode::Success);
    EXPECT_TRUE(fs::is_regular_file(perTable / "Table 1.csv"));
    EXPECT_TRUE(fs::is_regular_file(perTable / "Table 2.csv"));
    EXPECT_FALSE(fs::exists(perTable / "Table 3.csv"));
    EXPECT_FALSE(fs::exists(perTable / "Table 4.sql"));
    // CSV keeps the printed text, "1,234.50" and not the typed 1234.5, and quotes it because it
    // contains the delimiter.
    EXPECT_EQ(ReadBytes(perTable / "Table 1.csv"), "Region,Sales\r\nNorth,\"1,234.50\"\r\nSouth,99\r\n");

    const fs::path single = scratch.path / "single";
    ASSERT_EQ(WriteTables(document, single.wstring(), Options({{kCreateSingle, 1}})), EngineStatusCode::Success);
    EXPECT_TRUE(fs::is_regular_file(single / "Table 1.csv"));
    EXPECT_FALSE(fs::exists(single / "Table 2.csv"));

    const fs::path file = scratch.path / "one.csv";
    // The path must already be a regular file for this case; a path not there yet becomes a
    // folder, as "out.csv" does in the CSV tests.
    std::ofstream(file) << "old";
    ASSERT_EQ(WriteTables(document, file.wstring(), OptionStore{}), EngineStatusCode::Success);
    EXPECT_EQ(ReadBytes(file).rfind("Region,Sales\r\n", 0), 0u) << "an existing file takes every table";
    // An empty line parts the tables. The head "Cost" spans two columns, and the covered one is
    // written as an empty field, hence the trailing comma.
    EXPECT_NE(ReadBytes(file).find("\r\n\r\nItem,Cost,\r\n"), std::string::npos);

    const fs::path workbook = scratch.path / "tables.xlsx";
    ASSERT_EQ(WriteTables(document, workbook.wstring(), Options({{kDataFormat, 1}})), EngineStatusCode::Success);
    // An .xlsx workbook is a ZIP archive, and those begin with the letters PK.
    EXPECT_EQ(ReadBytes(workbook).substr(0, 2), "PK");

    Document none = EmptyDocument();
    none.sections[0].body.push_back(AddParagraph(none, {TextRun(L"No table here")}));
    const fs::path empty = scratch.path / "none";
    // A document without tables gets a status of its own, and no empty folder is made for it.
    EXPECT_EQ(WriteTables(none, empty.wstring(), OptionStore{}), EngineStatusCode::UnavailableAction);
    EXPECT_FALSE(fs::exists(empty));
    // A regular file stands where a parent folder would be needed, so the output folder can't be
    // created, whatever rights the test runs with.
    std::ofstream(scratch.path / "blocker") << "x";
    EXPECT_EQ(WriteTables(document, (scratch.path / "blocker" / "in").wstring(), OptionStore{}),
              EngineStatusCode::IOError);
}

} // namespace
