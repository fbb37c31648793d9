// The XLS writer: the BIFF8 stream decoded record by record here (sizes,
// sheet offsets, shared strings split over CONTINUE records, cells,
// merges, sheets beyond the format's size), a spreadsheet program reading
// every cell back, and the flat conversion of office-made PDFs agreeing
// with the XLSX writer cell for cell.
#include "engines/reflowcore/model/reflow_options.h"
#include "engines/reflowcore/reflowcore.h"
#include "engines/reflowcore/writers/cfb_writer.h"
#include "engines/reflowcore/writers/writer_xls_internal.h"
#include "engines/reflowcore/writers/writer_xml.h"
#include "engines/reflowcore/writers/writers.h"

#include "tests/common/command_line.h"
#include "tests/unit/engines/reflowcore/cfb_writer_test_reader.h"
#include "tests/unit/engines/reflowcore/writer_test_document.h"
#include "tests/unit/scratch_folder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <map>

namespace {

namespace fs = std::filesystem;
using namespace reflowcore;

// ---- a BIFF8 reader of the records this writer uses ----

struct ReadCell {
    // With both flags false the cell came from a shared string and text holds it, possibly empty.
    std::u16string text;
    double number = 0;
    bool isNumber = false;
    bool isBlank = false;
    uint16_t xf = 0;
};

struct ReadSheet {
    std::u16string name;
    // Keyed by zero-based row and column, as stored in the file, so the tests can look cells up
    // with the model's own coordinates.
    std::map<std::pair<int, int>, ReadCell> cells;
    std::vector<std::array<int, 4>> merges; // first row, last row, first column, last column
};

struct ReadBook {
    // The decoder collects what is wrong here instead of asserting, so one run can report several
    // faults and callers choose how to fail.
    std::vector<std::string> problems;
    std::vector<ReadSheet> sheets;
    std::vector<std::u16string> strings;
    size_t sstRecords = 0; // SST and its CONTINUE records
};

uint16_t U16(const std::string& b, size_t at)
{
    return cfb_test::U16(b, at);
}
uint32_t U32(const std::string& b, size_t at)
{
    return cfb_test::U32(b, at);
}

struct Record {
    uint16_t type;
    size_t at; // of the data
    std::string data;
};

// Walks one substream from the given offset. Each record is a two-byte type, a two-byte size and
// then the data, so a record at 0 with 16 bytes of data puts the next one at 20. A tail too short
// for a header ends the walk quietly.
std::vector<Record> Records(const std::string& stream, size_t from, std::vector<std::string>& problems)
{
    std::vector<Record> records;
    for (size_t at = from; at + 4 <= stream.size();) {
        const uint16_t type = U16(stream, at);
        const uint16_t size = U16(stream, at + 2);
        // An oversized record is reported but still read, since its size field is enough to find
        // the next one.
        if (size > 8224)
            problems.push_back("record over 8224 bytes: " + std::to_string(type));
        // Once a size points past the end, the position of the next record is unknown, so the walk
        // has to stop.
        if (at + 4 + size > stream.size()) {
            problems.push_back("record past the stream");
            break;
        }
        records.push_back(Record{type, at + 4, stream.substr(at + 4, size)});
        at += 4 + size;
        // The end record is already in the result when the loop stops, which lets the caller check
        // that a sheet has one. Stopping here also keeps the workbook globals from running on into
        // the first sheet.
        if (type == 0x000A)
            break;
    }
    return records;
}

// Characters of one string out of a run of SST records: a string that
// runs into the next record starts there with a new option byte.
std::u16string ReadChars(const std::vector<Record>& sst, size_t& record, size_t& at, size_t count, bool high,
                         std::vector<std::string>& problems)
{
    // count is in UTF-16 units, so a surrogate pair uses two. record and at are advanced for the
    // caller, who finds the next string's header where this string ends.
    std::u16string text;
    while (text.size() < count) {
        if (at >= sst[record].data.size()) {
            if (++record >= sst.size()) {
                problems.push_back("string runs past the SST");
                return text;
            }
            at = 0;
            // The new option byte sets the width afresh, so one string may change between one and
            // two bytes per character. For example, 9,000 one-byte characters starting at offset
            // 11 of a full 8,224-byte record leave 8,213 there and 787 behind this byte.
            high = (sst[record].data[at++] & 1) != 0;
            // Going round again repeats the bounds check, which matters when a record holds
            // nothing but its option byte.
            continue;
        }
        if (high) {
            if (at + 2 > sst[record].data.size())
                problems.push_back("character split across records");
            text.push_back(char16_t(U16(sst[record].data, at)));
            at += 2;
        } else {
            // The cast to uint8_t comes first because char may be signed: byte 0xE9 would
            // otherwise widen to 0xFFE9 instead of 0x00E9.
            text.push_back(char16_t(uint8_t(sst[record].data[at])));
            at += 1;
        }
    }
    return text;
}

// Takes the bytes of the file, not a path. The globals are read first for the sheet offsets and
// the shared strings, then the strings are decoded, and the sheets come last because their text
// cells are only indices into those strings.
ReadBook ReadWorkbook(const std::string& file)
{
    ReadBook book;
    const cfb_test::ReadFile container = cfb_test::Read(file);
    book.problems = container.problems;
    const auto found = container.streams.find(u"Workbook");
    if (found == container.streams.end()) {
        book.problems.push_back("no Workbook stream");
        return book;
    }
    const std::string& stream = found->second;
    const std::vector<Record> globals = Records(stream, 0, book.problems);
    // The emptiness test has to come first: the later conditions read the first record. They check
    // the version at offset 0 and the kind of substream at offset 2.
    if (globals.empty() || globals[0].type != 0x0809 || U16(globals[0].data, 0) != 0x0600 ||
        U16(globals[0].data, 2) != 0x0005)
        book.problems.push_back("globals do not start with a BIFF8 BOF");
    std::vector<std::pair<std::u16string, uint32_t>> boundSheets;
    std::vector<Record> sst;
    for (size_t i = 0; i < globals.size(); ++i) {
        const Record& r = globals[i];
        if (r.type == 0x0042 && U16(r.data, 0) != 1200)
            book.problems.push_back("code page not 1200");
        if (r.type == 0x0085) {
            // The sheet's offset is at byte 0, the name's length in characters at byte 6, its
            // option byte at 7 and the characters from byte 8. With two-byte characters, character
            // 3 is at 8 + 2 * 3 = 14.
            const size_t count = uint8_t(r.data[6]);
            const bool high = (r.data[7] & 1) != 0;
            std::u16string name;
            for (size_t k = 0; k < count; ++k)
                name.push_back(high ? char16_t(U16(r.data, 8 + 2 * k)) : char16_t(uint8_t(r.data[8 + k])));
            boundSheets.emplace_back(name, U32(r.data, 0));
        }
        if (r.type == 0x00FC) {
            sst.push_back(r);
            // Only the CONTINUE records directly behind the table belong to it. Advancing i here
            // takes them out of the outer loop's path.
            while (i + 1 < globals.size() && globals[i + 1].type == 0x003C)
                sst.push_back(globals[++i]);
        }
    }
    book.sstRecords = sst.size();
    if (!sst.empty()) {
        // The number of distinct strings is at byte 4 and the first string header at byte 8, which
        // is why at starts there.
        const uint32_t unique = U32(sst[0].data, 4);
        size_t record = 0;
        size_t at = 8;
        for (uint32_t s = 0; s < unique; ++s) {
            // A string header is three bytes, two for the count and one for the options, and must
            // lie whole in one record. Ending exactly at the record's end is fine; one or two
            // bytes left over is a problem.
            if (at + 3 > sst[record].data.size()) {
                if (at != sst[record].data.size())
                    book.problems.push_back("string header split across records");
                if (++record >= sst.size()) {
                    book.problems.push_back("SST shorter than its count");
                    break;
                }
                // A string that begins with the record has its own header at byte 0, without the
                // extra option byte that a string continued from the record before gets.
                at = 0;
            }
            const uint16_t count = U16(sst[record].data, at);
            const uint8_t options = uint8_t(sst[record].data[at + 2]);
            // Only the width bit may be set. Other bits announce data besides the plain
            // characters, which this reader does not skip, so the strings after it would be
            // misread.
            if ((options & ~1) != 0)
                book.problems.push_back("rich or extended string");
            at += 3;
            book.strings.push_back(ReadChars(sst, record, at, count, (options & 1) != 0, book.problems));
        }
    }
    // Offsets count from the start of the stream. A sheet whose offset is wrong is reported and
    // left out, which moves the later sheets down one index in the result.
    for (const auto& [name, offset] : boundSheets) {
        ReadSheet sheet;
        sheet.name = name;
        const std::vector<Record> records = Records(stream, offset, book.problems);
        if (records.empty() || records[0].type != 0x0809 || U16(records[0].data, 2) != 0x0010) {
            book.problems.push_back("sheet offset does not point at a worksheet BOF");
            continue;
        }
        if (records.back().type != 0x000A)
            book.problems.push_back("sheet without EOF");
        for (const Record& r : records) {
            // The cell records share this layout of row, column and format, so it is read before
            // the type is known. For other records the values are discarded.
            const std::pair<int, int> at{U16(r.data, 0), U16(r.data, 2)};
            ReadCell cell;
            cell.xf = U16(r.data, 4);
            if (r.type == 0x00FD) {
                const uint32_t index = U32(r.data, 6);
                if (index >= book.strings.size())
                    book.problems.push_back("string index past the SST");
                else
                    cell.text = book.strings[index];
            } else if (r.type == 0x0203) {
                // The eight bytes at offset 6 need not be aligned for a double, so they are copied
                // rather than read through a cast pointer.
                std::memcpy(&cell.number, r.data.data() + 6, 8);
                cell.isNumber = true;
            } else if (r.type == 0x0201) {
                cell.isBlank = true;
            } else if (r.type == 0x00E5) {
                // After the count come eight bytes per range: first row, last row, first column,
                // last column. Range 0 starts at byte 2 and range 1 at byte 10; the last row and
                // column are inclusive.
                for (size_t k = 0; k < U16(r.data, 0); ++k)
                    sheet.merges.push_back({U16(r.data, 2 + 8 * k), U16(r.data, 4 + 8 * k), U16(r.data, 6 + 8 * k),
                                            U16(r.data, 8 + 8 * k)});
                continue;
            } else {
                continue;
            }
            // emplace leaves an existing entry alone, so a second cell at the same place is
            // reported and the first one stays.
            if (!sheet.cells.emplace(at, cell).second)
                book.problems.push_back("two cells at one place");
        }
        book.sheets.push_back(std::move(sheet));
    }
    return book;
}

// ---- the workbook under test ----

WorkbookCell Text(int32_t row, int32_t column, std::wstring text)
{
    WorkbookCell cell;
    cell.row = row;
    cell.column = column;
    cell.text = std::move(text);
    return cell;
}

// Starts from a text cell with no text and then sets the kind, so the same helper makes numbers
// and dates; a date is a serial day number in the same field.
WorkbookCell Number(int32_t row, int32_t column, double value, std::wstring format, CellKind kind = CellKind::Number)
{
    WorkbookCell cell = Text(row, column, L"");
    cell.kind = kind;
    cell.number = value;
    cell.numberFormat = std::move(format);
    return cell;
}

// 9,000 one-byte characters and 10,000 UTF-16 units with surrogate pairs:
// both run over one record.
std::wstring LongLatin()
{
    std::wstring text;
    // Every 97th character is U+00E9, which is not ASCII but still fits one byte, so the string
    // can be stored in the narrow form.
    for (int i = 0; i < 9000; ++i)
        text.push_back(i % 97 == 0 ? L'\x00E9' : wchar_t(L'a' + i % 26));
    return text;
}

std::wstring LongWide()
{
    std::wstring text;
    // Where wchar_t has 32 bits the loop gives 9,000 characters, and the 220 at multiples of 41
    // need surrogate pairs. That makes 9,220 UTF-16 units or 18,440 bytes, more than two full
    // records.
    for (int i = 0; text.size() < 9000; ++i)
        text.push_back(i % 41 == 0 ? wchar_t(0x1F600) : i % 2 ? L'\x0416' : L'\x65E5');
    return text;
}

Workbook SampleWorkbook()
{
    Workbook book;
    Worksheet mixed;
    mixed.name = L"Mixed";
    for (const wchar_t* head : {L"Name", L"Value", L"When"}) {
        // The column is the number of cells added so far, 0, 1 and 2, which works only while the
        // header cells are the first ones in the sheet.
        mixed.cells.push_back(Text(0, int32_t(mixed.cells.size()), head));
        mixed.cells.back().bold = true;
        mixed.cells.back().header = true;
    }
    // The literal is split after \x00EF because a hex escape takes in every hex digit that
    // follows: the c of "code" would become part of the character.
    mixed.cells.push_back(Text(1, 0,
                               L"Zo\x00EB \x00DCn\x00EF"
                               L"code \x2713 \x65E5\x672C\x8A9E \x0001F600"));
    mixed.cells.push_back(Number(1, 1, 1234.5, L"#,##0.00"));
    mixed.cells.push_back(Number(1, 2, 45356, L"yyyy-mm-dd", CellKind::Date)); // 2024-03-05
    mixed.cells.push_back(Text(2, 0, LongLatin()));
    mixed.cells.push_back(Number(2, 1, -12, L"0.00;(0.00)"));
    // A date without a format of its own: the reader checks below expect it to come back as a date
    // shown as yyyy-mm-dd. The half is twelve hours, so the fraction has to survive too.
    mixed.cells.push_back(Number(2, 2, 45000.5, L"", CellKind::Date));
    mixed.cells.push_back(Text(3, 0, LongWide()));
    // Looks like a formula but is text, and must be read back as these four characters and not as
    // 2.
    mixed.cells.push_back(Text(3, 1, L"=1+1"));
    mixed.cells.push_back(Text(4, 0, L"merged"));
    // Two rows and three columns from row 4, column 0 cover rows 4 to 5 and columns 0 to 2, or
    // A5:C6 in a spreadsheet's own terms.
    mixed.cells.back().rowSpan = 2;
    mixed.cells.back().columnSpan = 3;
    mixed.cells.back().fill = 0x0000FF; // red in the model's byte order
    mixed.cells.push_back(Text(6, 1, L""));
    // An empty cell is still written because its fill has to show; the decoder expects a blank
    // record for it.
    mixed.cells.back().kind = CellKind::Empty;
    mixed.cells.back().fill = 0x00FF00;
    // The line break matters for the look as well: this cell is expected to come back with text
    // wrapping on.
    mixed.cells.push_back(Text(7, 0, L"two\nlines"));
    mixed.cells.back().italic = true;
    mixed.cells.back().colour = 0xFF0000; // blue
    mixed.cells.back().alignment = Alignment::Center;
    mixed.rows = 8;
    mixed.columns = 3;
    mixed.columnWidths = {96, 48, 0};
    mixed.rowHeights = {0, 30};
    book.sheets.push_back(mixed);

    Worksheet many;
    // Sheet names are compared without regard to case, so this one clashes with the first sheet
    // and comes back as "mixed (2)".
    many.name = L"mixed"; // the same name to a reader
    // 3,000 different strings fill the shared table, and multiples of 0.25 are exact in binary, so
    // the numbers can be compared for equality.
    for (int32_t r = 0; r < 3000; ++r) {
        many.cells.push_back(Text(r, 0, L"row " + std::to_wstring(r)));
        many.cells.push_back(Number(r, 1, r * 0.25, L"0.00"));
    }
    book.sheets.push_back(many);

    Worksheet odd;
    // The slash, colon, brackets and asterisk are not allowed in sheet names and become
    // underscores. The result is cut at 31 characters, which here leaves a space at the end.
    odd.name = L"Q1/Q2: [draft]* and a name far too long for a sheet";
    odd.cells.push_back(Text(0, 0, L"x"));
    book.sheets.push_back(odd);
    return book;
}

std::string Written(const Workbook& workbook, const fs::path& path)
{
    EXPECT_EQ(WriteWorkbookXls(workbook, path.wstring()), EngineStatusCode::Success);
    return writer_test::ReadBytes(path);
}

std::u16string U16s(const std::wstring& text)
{
    return ToUtf16(text);
}

// The workbook written and decoded again, every rule it breaks a failure.
ReadBook RoundTrip(const Workbook& workbook)
{
    // The scratch folder lasts only as long as this call. The decoded book is held in memory, so
    // nothing the tests use later depends on the file.
    unit::ScratchFolder scratch;
    ReadBook book = ReadWorkbook(Written(workbook, scratch.path / "book.xls"));
    for (const std::string& problem : book.problems)
        ADD_FAILURE() << problem;
    return book;
}

std::vector<std::u16string> SheetNames(const ReadBook& book)
{
    std::vector<std::u16string> names;
    for (const ReadSheet& sheet : book.sheets)
        names.push_back(sheet.name);
    return names;
}

TEST(XlsWriter, RecordsDecodeToTheSameCells)
{
    const Workbook workbook = SampleWorkbook();
    const ReadBook book = RoundTrip(workbook);
    ASSERT_TRUE(SheetNames(book) ==
                (std::vector<std::u16string>{u"Mixed", u"mixed (2)", u"Q1_Q2_ _draft__ and a name far "}));
    // The two long strings alone take 9,000 + 18,440 = 27,440 bytes, and three records hold at
    // most 3 * 8,224 = 24,672, so fewer than four would mean lost text.
    EXPECT_GE(book.sstRecords, 4u) << "long strings and many strings need CONTINUE records";
    for (size_t s = 0; s < 2; ++s) {
        SCOPED_TRACE(s);
        for (const WorkbookCell& cell : workbook.sheets[s].cells) {
            const auto found = book.sheets[s].cells.find({cell.row, cell.column});
            ASSERT_NE(found, book.sheets[s].cells.end()) << cell.row << "," << cell.column;
            const ReadCell& read = found->second;
            if (cell.kind == CellKind::Number || cell.kind == CellKind::Date) {
                EXPECT_TRUE(read.isNumber);
                // Exact equality is right here: the file stores the double's own eight bytes, so
                // nothing is rounded.
                EXPECT_EQ(read.number, cell.number);
            } else if (cell.kind == CellKind::Empty) {
                EXPECT_TRUE(read.isBlank);
            } else {
                EXPECT_TRUE(read.text == U16s(cell.text)) << cell.row << "," << cell.column;
            }
        }
    }
    EXPECT_EQ(book.sheets[0].merges, (std::vector<std::array<int, 4>>{{4, 5, 0, 2}}));
    // Distinct looks get distinct formats; one look shares one.
    const auto& cells = book.sheets[0].cells;
    // The two header cells are both bold with nothing else set, so they must share one format,
    // while a plain cell and differing number formats must not.
    EXPECT_EQ(cells.at({0, 0}).xf, cells.at({0, 1}).xf);
    EXPECT_NE(cells.at({0, 0}).xf, cells.at({3, 1}).xf);
    EXPECT_NE(cells.at({1, 1}).xf, cells.at({1, 2}).xf);
    EXPECT_EQ(cells.at({3, 1}).xf, 15) << "a plain cell uses the default cell format";
}

TEST(XlsWriter, SheetsBeyondTheFormatContinueOnNewSheets)
{
    Workbook workbook;
    Worksheet big;
    big.name = L"Big";
    for (int32_t r = 0; r < kXlsMaxRows + 10; r += 997)
        big.cells.push_back(Number(r, 0, r, L""));
    big.cells.push_back(Text(kXlsMaxRows + 5, 0, L"last"));
    big.cells.push_back(Text(3, kXlsMaxColumns + 4, L"far right"));
    // The cell far to the right was added last but lies in row 3, so the sort puts it among the
    // early rows. The edge cell is added after the sort and so reaches the writer out of row
    // order.
    std::stable_sort(big.cells.begin(), big.cells.end(), [](const WorkbookCell& a, const WorkbookCell& b) {
        return std::make_pair(a.row, a.column) < std::make_pair(b.row, b.column);
    });
    // A span over the edge stops at the edge.
    big.cells.push_back(Text(kXlsMaxRows - 1, 2, L"edge"));
    // The span would run four rows past the last one the format has. It is cut to the single row
    // that fits, and the merge is still written, as a range of one cell.
    big.cells.back().rowSpan = 5;
    workbook.sheets.push_back(big);
    workbook.sheets.push_back(Worksheet{}); // no name, no cells

    const ReadBook book = RoundTrip(workbook);
    // Cells past the last column go to the second part and cells past the last row to the third.
    // The unnamed sheet is called Sheet2 after its place in the workbook given, not its place
    // among the four written.
    ASSERT_TRUE(SheetNames(book) == (std::vector<std::u16string>{u"Big", u"Big (2)", u"Big (3)", u"Sheet2"}));
    EXPECT_TRUE(book.sheets[0].cells.at({997, 0}).isNumber);
    EXPECT_TRUE(book.sheets[0].cells.at({kXlsMaxRows - 1, 2}).text == u"edge");
    EXPECT_EQ(book.sheets[0].merges, (std::vector<std::array<int, 4>>{{kXlsMaxRows - 1, kXlsMaxRows - 1, 2, 2}}));
    // Coordinates start again on each new sheet: column kXlsMaxColumns + 4 becomes 4 while the row
    // stays 3. In the same way row kXlsMaxRows + 5 becomes 5 on the third.
    EXPECT_TRUE(book.sheets[1].cells.at({3, 4}).text == u"far right");
    EXPECT_TRUE(book.sheets[2].cells.at({5, 0}).text == u"last");
    EXPECT_TRUE(book.sheets[3].cells.empty());
}

// More looks than the format has room for: past 56 colours fills share the
// nearest, past 4,050 cell formats cells fall back to the default one.
TEST(XlsWriter, ManyLooksStayWithinTheFormatLimits)
{
    Workbook workbook;
    Worksheet sheet;
    sheet.name = L"Looks";
    for (int32_t i = 0; i < 5000; ++i) {
        // The quoted suffix makes each of the 5,000 format strings different, so no two cells can
        // share a cell format. Cell 0 gets 0.0 "x0" and cell 41 gets 0.00 "x41".
        sheet.cells.push_back(
            Number(i, 0, i, L"0." + std::wstring(size_t(1 + i % 40), L'0') + L" \"x" + std::to_wstring(i) + L"\""));
        // The product wraps in unsigned arithmetic, which is well defined. As the multiplier is
        // odd, the low 24 bits differ for each i here, giving 5,000 different colours.
        sheet.cells.back().fill = uint32_t(i * 2654435761u) & 0xFFFFFF;
    }
    workbook.sheets.push_back(sheet);
    const ReadBook book = RoundTrip(workbook);
    ASSERT_EQ(book.sheets.size(), 1u);
    ASSERT_EQ(book.sheets[0].cells.size(), 5000u);
    uint16_t highest = 0;
    for (const auto& [at, cell] : book.sheets[0].cells) {
        // Only the look may be given up at the limits; each value must still arrive in its own
        // row.
        EXPECT_EQ(cell.number, at.first);
        highest = std::max(highest, cell.xf);
    }
    EXPECT_LT(highest, 4050);
    EXPECT_EQ(book.sheets[0].cells.at({4999, 0}).xf, 15);
}

TEST(XlsWriter, StatusesOfAnOverfullBookAndAnUnwritableTarget)
{
    unit::ScratchFolder scratch;
    Workbook full = SampleWorkbook();
    // The flag alone must make the writer refuse, although this workbook is small enough to write,
    // and no file may appear.
    full.overLimit = true;
    EXPECT_EQ(WriteWorkbookXls(full, (scratch.path / "full.xls").wstring()), EngineStatusCode::NotEnoughMemory);
    EXPECT_FALSE(fs::exists(scratch.path / "full.xls"));
    EXPECT_EQ(WriteWorkbookXls(SampleWorkbook(), (scratch.path / "missing" / "book.xls").wstring()),
              EngineStatusCode::IOError);
    EXPECT_EQ(WriteWorkbookXls(SampleWorkbook(), L""), EngineStatusCode::IOError);
    // Checks the whole folder and not just the target names, so a temporary file left by one of
    // the failed writes would be noticed.
    EXPECT_TRUE(fs::is_empty(scratch.path)) << "nothing left behind";
    // No sheet at all still makes a workbook a reader opens.
    const ReadBook empty = ReadWorkbook(Written(Workbook{}, scratch.path / "empty.xls"));
    EXPECT_TRUE(empty.problems.empty());
    // A workbook needs at least one sheet, so the writer has to supply one when the model has
    // none.
    ASSERT_EQ(empty.sheets.size(), 1u);
}

// ---- judged by a spreadsheet program ----

const std::string kPython = "/usr/bin/python3";

// The script travels as a single quoted argument, and the files follow in the order given as
// sys.argv[1], sys.argv[2] and so on.
nf_test::ToolOutput RunPython(const std::string& script, std::initializer_list<fs::path> files)
{
    std::string command = kPython + " -c " + nf_test::ShellQuoted(script);
    for (const fs::path& file : files)
        command += " " + nf_test::ShellQuoted(file.string());
    return nf_test::RunTool(command);
}

bool HasPythonModule(const std::string& module)
{
    return nf_test::RunTool(kPython + " -c 'import " + module + "'").code == 0;
}

// The spreadsheet program converts the files in `out`; openpyxl reads them.
class XlsJudged : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip raised in SetUp also keeps the test body from running, so the tests need no check
        // of their own.
        if (!nf_test::HasProgram("soffice") || !HasPythonModule("openpyxl"))
            GTEST_SKIP() << "soffice or openpyxl missing";
        fs::create_directories(out);
    }

    unit::ScratchFolder scratch;
    // Must stay declared after scratch, since members are initialised in that order. The separate
    // folder keeps the program's stem.xlsx from replacing the writer's own stem.xlsx, which it is
    // compared with.
    const fs::path out = scratch.path / "out";
};

std::string Hex(const std::string& bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (const char c : bytes) {
        // The cast keeps bytes above 0x7F from being negative, where the shift would give an index
        // outside the digits. Byte 0xC3 gives "c3".
        out.push_back(digits[uint8_t(c) >> 4]);
        out.push_back(digits[uint8_t(c) & 15]);
    }
    return out;
}

// The cells a reader should find, a line each: sheet, 1-based row and
// column, kind (s text, n number, d date, e empty) and value, text as hex of
// UTF-8 so that nothing needs quoting.
void WriteExpectedCells(const Workbook& workbook, const fs::path& path)
{
    // Every line has exactly five fields without spaces inside, because the scripts split on
    // blanks; hence the hex and the dash for empty cells. Seventeen digits are enough to get the
    // same double back. The stream closes on return, before a script reads the file.
    std::ofstream expected(path);
    for (size_t s = 0; s < workbook.sheets.size(); ++s)
        for (const WorkbookCell& cell : workbook.sheets[s].cells) {
            expected << std::setprecision(17) << s << ' ' << cell.row + 1 << ' ' << cell.column + 1 << ' ';
            if (cell.kind == CellKind::Number || cell.kind == CellKind::Date)
                expected << (cell.kind == CellKind::Date ? "d " : "n ") << cell.number << '\n';
            else if (cell.kind == CellKind::Text && !cell.text.empty())
                expected << "s " << Hex(ToUtf8(cell.text, true)) << '\n';
            else
                expected << "e -\n";
        }
}

// An independent BIFF reader (xlrd, strict about the records it knows)
// reads every cell with its type, and the looks.
TEST(XlsWriter, AnIndependentReaderReadsEveryCell)
{
    if (!HasPythonModule("xlrd"))
        GTEST_SKIP() << "python3 xlrd missing";
    unit::ScratchFolder scratch;
    const Workbook workbook = SampleWorkbook();
    Written(workbook, scratch.path / "book.xls");
    WriteExpectedCells(workbook, scratch.path / "expected.txt");
    const nf_test::ToolOutput check = RunPython(
        "import sys, xlrd\n"
        "book = xlrd.open_workbook(sys.argv[1], formatting_info=True)\n"
        "print(book.sheet_names(), book.codepage, book.datemode)\n"
        "bad = 0\n"
        "kinds = {'s': xlrd.XL_CELL_TEXT, 'n': xlrd.XL_CELL_NUMBER, 'd': xlrd.XL_CELL_DATE, 'e': xlrd.XL_CELL_BLANK}\n"
        "for line in open(sys.argv[2]):\n"
        "    s, r, c, kind, value = line.split()\n"
        "    cell = book.sheet_by_index(int(s)).cell(int(r) - 1, int(c) - 1)\n"
        "    if kind == 's':\n"
        "        ok = cell.ctype == kinds[kind] and cell.value == bytes.fromhex(value).decode('utf-8')\n"
        "    elif kind == 'e':\n"
        "        ok = cell.ctype == kinds[kind]\n"
        "    else:\n"
        "        ok = cell.ctype == kinds[kind] and cell.value == float(value)\n"
        "    if not ok:\n"
        "        bad += 1\n"
        "        print('differs', s, r, c, kind, cell.ctype, repr(cell.value)[:60])\n"
        "m = book.sheet_by_index(0)\n"
        "def look(r, c):\n"
        "    xf = book.xf_list[m.cell_xf_index(r, c)]\n"
        "    font = book.font_list[xf.font_index]\n"
        "    fill = book.colour_map.get(xf.background.pattern_colour_index) if xf.background.fill_pattern else None\n"
        "    return (book.format_map[xf.format_key].format_str, font.bold, font.italic,\n"
        "            book.colour_map.get(font.colour_index), fill, xf.alignment.hor_align, xf.alignment.text_wrapped)\n"
        "print(m.merged_cells, [look(r, c) for r, c in ((0, 0), (1, 1), (2, 2), (4, 0), (6, 1), (7, 0))])\n"
        "print(round(m.colinfo_map[0].width / 256, 2), m.rowinfo_map[1].height)\n"
        "print('bad', bad)\n",
        {scratch.path / "book.xls", scratch.path / "expected.txt"});
    ASSERT_EQ(check.code, 0) << check.text;
    // xlrd gives merges with exclusive ends, so (4, 6, 0, 3) is the same range the decoder reports
    // as 4 to 5 and 0 to 2. The row height is in twentieths of a point: 30 * 20 = 600.
    EXPECT_EQ(check.text, "['Mixed', 'mixed (2)', 'Q1_Q2_ _draft__ and a name far '] 1200 0\n"
                          "[(4, 6, 0, 3)] [('General', 1, 0, None, None, 0, 0), ('#,##0.00', 0, 0, None, None, 0, 0), "
                          "('yyyy-mm-dd', 0, 0, None, None, 0, 0), ('General', 0, 0, None, (255, 0, 0), 0, 0), "
                          "('General', 0, 0, None, (0, 255, 0), 0, 0), ('General', 0, 1, (0, 0, 255), None, 2, 1)]\n"
                          "16.86 600\n"
                          "bad 0\n");
}

// Converts every file to `format` in `folder`; false with the reason when
// the program made nothing.
bool SpreadsheetConvert(const std::vector<fs::path>& files, const std::string& format, const fs::path& folder,
                        std::string& log)
{
    // All files go through one run of the program, so the time limit covers them together. The
    // profile lives in the output folder, apart from the user's own.
    std::string command = "timeout 240 soffice --headless -env:UserInstallation=file://" +
                          (folder / "lo_x-xls").string() + " --convert-to " + nf_test::ShellQuoted(format);
    for (const fs::path& file : files)
        command += " " + nf_test::ShellQuoted(file.string());
    command += " --outdir " + nf_test::ShellQuoted(folder.string());
    const nf_test::ToolOutput run = nf_test::RunTool(command);
    log = run.text;
    // Success is judged by the files made, not by the exit code. The extension is what precedes a
    // colon in the format, so "csv:Text - txt" looks for .csv and plain "xlsx" is used whole.
    for (const fs::path& file : files)
        if (!fs::exists(folder / (file.stem().string() + "." + format.substr(0, format.find(':')))))
            return false;
    return true;
}

TEST_F(XlsJudged, ASpreadsheetProgramReadsEveryCellBack)
{
    const Workbook workbook = SampleWorkbook();
    Written(workbook, scratch.path / "book.xls");

    WriteExpectedCells(workbook, scratch.path / "expected.txt");

    std::string log;
    ASSERT_TRUE(SpreadsheetConvert({scratch.path / "book.xls"}, "xlsx", out, log)) << log;
    // openpyxl hands dates back as datetime values, so the script turns them into days since
    // 1899-12-30 before comparing, with a small tolerance. A number that comes back as a date, or
    // the reverse, counts as bad.
    const nf_test::ToolOutput check =
        RunPython("import sys, openpyxl, datetime\n"
                  "book = openpyxl.load_workbook(sys.argv[1])\n"
                  "print(book.sheetnames)\n"
                  "bad = 0\n"
                  "for line in open(sys.argv[2]):\n"
                  "    s, r, c, kind, value = line.split()\n"
                  "    got = book.worksheets[int(s)].cell(int(r), int(c)).value\n"
                  "    if kind == 's':\n"
                  "        ok = got == bytes.fromhex(value).decode('utf-8')\n"
                  "    elif kind == 'e':\n"
                  "        ok = got is None\n"
                  "    else:\n"
                  "        if isinstance(got, datetime.datetime):\n"
                  "            got = (got - datetime.datetime(1899, 12, 30)).total_seconds() / 86400\n"
                  "            ok = kind == 'd' and abs(got - float(value)) < 1e-6\n"
                  "        else:\n"
                  "            ok = kind == 'n' and isinstance(got, (int, float)) and abs(got - float(value)) < 1e-9\n"
                  "    if not ok:\n"
                  "        bad += 1\n"
                  "        print('differs', s, r, c, kind, repr(got)[:60])\n"
                  "m = book.worksheets[0]\n"
                  "print(sorted(str(x) for x in m.merged_cells.ranges), m['A1'].font.b, m['A8'].font.i,\n"
                  "      m['A8'].alignment.horizontal, m['A8'].alignment.wrap_text, m['B2'].number_format,\n"
                  "      m['C2'].number_format, m['A5'].fill.fgColor.rgb, m['A8'].font.color.rgb)\n"
                  "print('bad', bad)\n",
                  {out / "book.xlsx", scratch.path / "expected.txt"});
    ASSERT_EQ(check.code, 0) << check.text;
    EXPECT_EQ(check.text, "['Mixed', 'mixed (2)', 'Q1_Q2_ _draft__ and a name far ']\n"
                          "['A5:C6'] True True center True #,##0.00 yyyy\\-mm\\-dd FFFF0000 FF0000FF\n"
                          "bad 0\n");

    // The first sheet as CSV, as the program prints its cells.
    ASSERT_TRUE(SpreadsheetConvert({scratch.path / "book.xls"}, "csv:Text - txt - csv (StarCalc):44,34,76", out, log))
        << log;
    const std::string csv = writer_test::ReadBytes(out / "book.csv");
    // The CSV holds the cells as displayed, so this tests the number formats: -12 under
    // 0.00;(0.00) prints as (12.00), and 1,234.50 is quoted because of its comma.
    EXPECT_EQ(writer_test::Missing(csv, {"Name,Value,When", "\"1,234.50\",2024-03-05", "(12.00)", "=1+1", "merged",
                                         ToUtf8(LongWide(), true), ToUtf8(LongLatin(), true)}),
              "");
}

// ---- the flat conversion ----

int32_t Convert(const fs::path& source, const fs::path& target, TargetFormat format, int32_t entireContent)
{
    PDFCONVERTERHANDLE converter = nullptr;
    EXPECT_EQ(PdfConverterCreate(&converter), 0u);
    PdfConverterSetOptionInt(converter, keys::kTargetFormat, int32_t(format));
    PdfConverterSetOptionInt(converter, L"converter.options.extracttables.useentirecontent", entireContent);
    // The arrays below hold pointers into these two strings, so both must live until the
    // conversion call returns.
    const std::wstring from = source.wstring();
    const std::wstring to = target.wstring();
    const wchar_t* sources[] = {from.c_str()};
    const wchar_t* targets[] = {to.c_str()};
    // Starts at -1 so that a status the converter never sets is not mistaken for success, which is
    // 0. The call's own result and the status of the file are separate and both count.
    int32_t status = -1;
    int32_t* statuses[] = {&status};
    EXPECT_EQ(PdfConverterConvertEx(converter, 1, sources, targets, nullptr, statuses), 0u);
    PdfConverterClose(converter);
    return status;
}

// XLS and XLSX come from one sheet layout: the program's reading of the
// XLS matches the XLSX cell for cell, for the tables alone and for the
// whole content with its columns.
TEST_F(XlsJudged, OfficePdfsConvertToTheSameCellsAsXlsx)
{
    std::vector<fs::path> xls;
    for (const auto& entry : fs::directory_iterator(fs::path(NF_TEST_DATA_DIR) / "reflow_tables")) {
        if (entry.path().extension() != ".pdf")
            continue;
        for (const int32_t entireContent : {0, 2}) {
            // The option's value is part of the name, so the two conversions of one PDF do not
            // overwrite each other.
            const std::string stem = entry.path().stem().string() + "_" + std::to_string(entireContent);
            ASSERT_EQ(Convert(entry.path(), scratch.path / (stem + ".xls"), TargetFormat::Xls, entireContent), 0)
                << stem;
            ASSERT_EQ(Convert(entry.path(), scratch.path / (stem + ".xlsx"), TargetFormat::Xlsx, entireContent), 0)
                << stem;
            const ReadBook book = ReadWorkbook(writer_test::ReadBytes(scratch.path / (stem + ".xls")));
            EXPECT_TRUE(book.problems.empty()) << stem << ": " << (book.problems.empty() ? "" : book.problems[0]);
            xls.push_back(scratch.path / (stem + ".xls"));
        }
    }
    // Without this an empty fixture folder would leave nothing to compare.
    ASSERT_FALSE(xls.empty());
    std::string log;
    ASSERT_TRUE(SpreadsheetConvert(xls, "xlsx", out, log)) << log;
    int totalCells = 0;
    for (const fs::path& file : xls) {
        const std::string stem = file.stem().string();
        // The comparison walks the XLSX cells that have a value and looks each one up in the
        // converted XLS. zip stops at the shorter list of sheets, so a missing sheet shows only
        // through the line comparing the names.
        const nf_test::ToolOutput check =
            RunPython("import sys, openpyxl\n"
                      "a = openpyxl.load_workbook(sys.argv[1])\n"
                      "b = openpyxl.load_workbook(sys.argv[2])\n"
                      "print(a.sheetnames == b.sheetnames, a.sheetnames)\n"
                      "cells = bad = 0\n"
                      "for x, y in zip(a.worksheets, b.worksheets):\n"
                      "    for row in y.iter_rows():\n"
                      "        for c in row:\n"
                      "            if c.value is None:\n"
                      "                continue\n"
                      "            cells += 1\n"
                      "            g = x.cell(c.row, c.column).value\n"
                      "            if g != c.value:\n"
                      "                bad += 1\n"
                      "                print('differs', c.coordinate, repr(c.value)[:40], repr(g)[:40])\n"
                      "    if sorted(map(str, x.merged_cells.ranges)) != sorted(map(str, y.merged_cells.ranges)):\n"
                      "        bad += 1\n"
                      "        print('merges differ', y.title)\n"
                      "print('cells', cells, 'bad', bad)\n",
                      {out / (stem + ".xlsx"), scratch.path / (stem + ".xlsx")});
        ASSERT_EQ(check.code, 0) << stem << ": " << check.text;
        EXPECT_NE(check.text.find("True"), std::string::npos) << stem << ": " << check.text;
        EXPECT_NE(check.text.find(" bad 0\n"), std::string::npos) << stem << ": " << check.text;
        const size_t at = check.text.find("cells ");
        // Skips the six characters of "cells " and lets atoi stop at the next blank: "cells 42 bad
        // 0" adds 42.
        totalCells += at == std::string::npos ? 0 : std::atoi(check.text.c_str() + at + 6);
    }
    // Two empty results would agree perfectly, so the test also asks for a fair number of compared
    // cells over the whole set.
    EXPECT_GT(totalCells, 300);
}

} // namespace
