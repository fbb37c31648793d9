// The RTF writer: its escapes and the groups it writes for each part of the
// model. What LibreOffice reads in its files is judged with the Word 97
// writer's, in writer_word_family_test.cpp.
#include "engines/reflowcore/writers/writer_rtf.h"
#include "engines/reflowcore/writers/writers.h"

#include "tests/unit/engines/reflowcore/writer_test_document.h"
#include "tests/unit/scratch_folder.h"

#include <gtest/gtest.h>

#include <string>

using namespace writer_test;
namespace fs = std::filesystem;

namespace {

// Judges RTF as bytes, without a program that reads the format. Single strings go straight through
// AppendRtfText; whole documents are written to a scratch folder, read back, and checked by
// GroupFault for balanced groups and by Missing for the fragments each part of the model should
// leave. Balance and fragments complement each other, since a file may hold all the right words
// and still lose its structure through one stray brace. The last test feeds in models that refer
// to themselves or to nothing.
TEST(RtfText, EscapesWhatTheFormatReserves)
{
    const struct {
        std::wstring text;
        std::string rtf;
    } cases[] = {
        {L"plain text", "plain text"},
        {L"a\\b{c}d", "a\\\\b\\{c\\}d"},
        {L"tab\there", "tab\\tab here"},
        {L"one\ntwo\r\nthree\rfour\x2028"
         L"five",
         "one\\line two\\line three\\line four\\line five"},
        {L"\x00E9t\x00E9", "\\u233\\'e9t\\u233\\'e9"},
        {L"\x20AC 5", "\\u8364? 5"},
        {L"\xFFFD", "\\u-3?"},
        {L"\x4E2D", "\\u20013?"},
        {std::wstring(1, wchar_t(0x1F600)), "\\u-10179?\\u-8704?"},
        {std::wstring(1, wchar_t(0x10FFFF)), "\\u-9217?\\u-8193?"},
        {L"a\x01\x02\x1F\x7F"
         L"b",
         "ab"},
        {std::wstring(L"x") + wchar_t(0xD800) + wchar_t(0x110000) + L"y", "xy"},
        {L"non\x00A0"
         L"break soft\x00AD"
         L"hyphen\x2011"
         L"dash",
         "non\\~break soft\\-hyphen\\_dash"},
        {L"page\fbreak", "page\\page break"},
    };
    for (const auto& c : cases) {
        std::string out;
        AppendRtfText(out, c.text);
        EXPECT_EQ(out, c.rtf) << c.rtf;
    }
}

// Whether every group the file opens closes, escapes and binary-free hex
// taken into account; the first fault, or empty.
std::string GroupFault(const std::string& rtf)
{
    int depth = 0;
    for (size_t i = 0; i < rtf.size(); ++i) {
        const char c = rtf[i];
        // The cast matters where char is signed: there a byte such as 0xE9 is negative and would
        // never reach 0x80.
        if (static_cast<unsigned char>(c) >= 0x80)
            return "a byte past ASCII at " + std::to_string(i);
        // Skipping one character is enough: it hides an escaped brace or backslash from the count,
        // and the rest of a control word has no braces.
        if (c == '\\') {
            ++i;
            continue;
        }
        if (c == '{') {
            ++depth;
        } else if (c == '}') {
            if (--depth < 0)
                return "a group closed twice at " + std::to_string(i);
        } else if (depth == 0 && c != '\n') {
            // Depth 0 means before the first group or after the last one closed, where only line
            // breaks are accepted.
            return "text after the document at " + std::to_string(i);
        }
    }
    return depth == 0 ? "" : "groups left open: " + std::to_string(depth);
}

class WriterRtf : public ::testing::Test {
protected:
    fs::path Write(const Document& document, const std::string& name = "out.rtf")
    {
        const fs::path path = scratch.path / name;
        EXPECT_EQ(WriteRtf(document, path.wstring(), OptionStore()), 0);
        return path;
    }

    unit::ScratchFolder scratch;
};

TEST_F(WriterRtf, WritesEveryPartOfTheModel)
{
    Document document = RichDocument();
    document.author = L"A. {Writer}";
    document.styles[1].basedOn = 0;
    document.lists[0].levels[0].start = 3;
    // The span and the merged mark on the cell below belong together: the first gives \clvmgf,
    // which starts a vertical merge, the second \clvmrg, which continues it.
    document.tables[0].rows[0].cells[1].rowSpan = 2;
    document.tables[0].rows[1].cells[1].merged = true;
    document.sections[0].columns = 2;
    document.sections[0].landscape = true;
    // RTF counts 20 twips to a point, so the sizes looked for are 792 * 20 = 15840 and 612 * 20 =
    // 12240.
    document.sections[0].pageWidth = 792;
    document.sections[0].pageHeight = 612;
    // The name is qualified because a test body is a member of a class derived from testing::Test,
    // which has a member function Run that would be found first.
    reflowcore::Run page;
    page.field = FieldKind::PageNumber;
    page.text = L"1";
    // headersFooters[1] is the footer. Its content holds references, so the run is added to the
    // paragraph array at the index found there.
    document.paragraphs[document.headersFooters[1].content[0].index].runs.push_back(page);
    const std::string rtf = ReadBytes(Write(document));
    // Searching backwards from position 0 can match only at the start, so this tests the file's
    // first bytes.
    ASSERT_EQ(rtf.rfind("{\\rtf1\\ansi\\ansicpg1252\\deff0", 0), 0u) << rtf.substr(0, 80);
    EXPECT_EQ(GroupFault(rtf), "");
    // Missing gives back an empty string when each fragment is found. Some numbers are derived:
    // the picture's 8 by 6 pixels become 120 by 90 twips, 15 to a pixel, or 96 pixels to an inch.
    // In the level text \'02 is the label's length, the number's placeholder and a dot. The quote
    // in the bookmark name becomes an underscore and the one in the URL %22.
    EXPECT_EQ(Missing(rtf, {"{\\fonttbl{\\f0\\fnil\\fcharset0 Times New Roman;}",
                            "Evil\"</style><script>x</script>;}",
                            "{\\colortbl;",
                            "\\red255\\green0\\blue0;",
                            "{\\stylesheet{\\s0",
                            " Normal;}",
                            "{\\s1\\ql\\outlinelevel0",
                            "\\sbasedon",
                            " Heading 1;}",
                            "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc0",
                            "\\levelstartat3",
                            "{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}",
                            "{\\leveltext\\'01\\u8226?;}",
                            "{\\listoverride\\listid1\\listoverridecount0\\ls1}",
                            "{\\info{\\title Report <b>\"quoted\"</b> & more}{\\author A. \\{Writer\\}}}",
                            "\\pgwsxn15840\\pghsxn12240",
                            "\\lndscpsxn",
                            "\\cols2\\colsx720",
                            "{\\header \\pard\\plain",
                            "Running head",
                            "{\\footer ",
                            "{\\field{\\*\\fldinst{ PAGE }}{\\fldrslt{",
                            "{\\*\\bkmkstart intro_x}",
                            "{\\*\\bkmkend intro_x}",
                            "{\\field{\\*\\fldinst{HYPERLINK \"https://example.com/?a=1&b=%222%22\"}}",
                            "HYPERLINK \\\\l \"intro_x\"",
                            "\\ls1\\ilvl1",
                            "{\\listtext\\pard\\plain",
                            "\\super \\chftn{\\footnote\\pard\\plain",
                            "The note.",
                            "\\trowd\\trgaph108\\trleft0\\trhdr",
                            "\\clvmgf",
                            "\\clvmrg",
                            "\\clcbpat",
                            "\\cell\n",
                            "\\row\n",
                            "{\\pict\\pngblip\\picw8\\pich6",
                            "\\picwgoal120\\pichgoal90",
                            "Intro <script>alert(1)</script>",
                            "\\fs22\\b bold}"}),
              "");
    // Only the links of the allowed schemes become fields; the others keep
    // their text.
    EXPECT_EQ(rtf.find("javascript"), std::string::npos);
    // The search minds case, so the second spelling in the model needs its own check.
    EXPECT_EQ(rtf.find("JaVaScRiPt"), std::string::npos);
    EXPECT_EQ(Missing(rtf, {"evil link", "sneaky"}), "");
    // The spanning cell of the last row reaches across both columns.
    const size_t lastRow = rtf.rfind("\\trowd");
    ASSERT_NE(lastRow, std::string::npos);
    const size_t lastCell = rtf.find("\\cellx", lastRow);
    // The next \cellx after the row's first must come after the cell's text, or not exist at all:
    // npos is the largest size_t, so the comparison holds then too.
    EXPECT_EQ(rtf.find("\\cellx", lastCell + 1) > rtf.find("spanning", lastRow), true) << rtf.substr(lastRow, 300);
    // The same model gives the same bytes.
    EXPECT_EQ(ReadBytes(Write(document, "again.rtf")), rtf);
}

TEST_F(WriterRtf, BoundsHostileModels)
{
    Document document = EmptyDocument();
    // A table that holds itself, a text box that holds itself, a footnote
    // whose text refers to the note, and a row wider than readers take.
    document.tables.emplace_back();
    document.tables[0].rows.emplace_back();
    TableCell self;
    self.content.push_back({BlockKind::Table, 0});
    document.tables[0].rows[0].cells.push_back(self);
    document.textBoxes.emplace_back();
    document.textBoxes[0].content.push_back({BlockKind::TextBox, 0});
    reflowcore::Run mark = TextRun(L"1");
    // The same run is used in the body and inside the note itself, so writing the note meets its
    // own mark again.
    mark.footnote = 0;
    Footnote note;
    note.content.push_back(AddParagraph(document, {TextRun(L"note"), mark}));
    document.footnotes.push_back(note);
    std::vector<std::vector<std::wstring>> wide(1);
    for (int c = 0; c < 100; ++c)
        wide[0].push_back(L"c" + std::to_wstring(c));
    std::vector<BlockRef>& body = document.sections[0].body;
    body = {
        {BlockKind::Table, 0},           {BlockKind::TextBox, 0},     AddParagraph(document, {TextRun(L"text"), mark}),
        AddTable(document, wide, false), {BlockKind::Paragraph, 999}, {BlockKind::Image, -4}};
    // Neither index has an entry behind it; the paragraph must be written without them.
    document.paragraphs[0].style = 57;
    document.paragraphs[0].list = 9;
    const std::string rtf = ReadBytes(Write(document));
    EXPECT_EQ(GroupFault(rtf), "");
    size_t cells = 0;
    // Each search starts one past the last match, so every cell boundary is counted once.
    for (size_t at = rtf.find("\\cellx"); at != std::string::npos; at = rtf.find("\\cellx", at + 1))
        ++cells;
    // One cell for the table that holds itself, the wide row cut to 63.
    EXPECT_EQ(cells, 1u + 63u);
    // The row is cut in cells but not in text: c99 lies far beyond the 63rd cell and must still be
    // in the file.
    EXPECT_EQ(Missing(rtf, {"c62", "c99"}), "");
    // The first and the last match are at the same place, so the note is not written a second time
    // for the mark in its own text.
    EXPECT_EQ(rtf.find("{\\footnote"), rtf.rfind("{\\footnote"));

    EXPECT_EQ(WriteRtf(document, (scratch.path / "missing" / "out.rtf").wstring(), OptionStore()), 6);
    EXPECT_EQ(WriteRtf(document, L"", OptionStore()), 6);
    // A default document, without the section the other tests start from, must still give a file
    // with balanced groups.
    EXPECT_EQ(WriteRtf(Document(), (scratch.path / "empty.rtf").wstring(), OptionStore()), 0);
    EXPECT_EQ(GroupFault(ReadBytes(scratch.path / "empty.rtf")), "");
}

} // namespace
