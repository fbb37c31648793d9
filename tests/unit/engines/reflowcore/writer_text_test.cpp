// The plain-text writer: reading order, tables and list labels, and the
// table of its options (line length, line ends, encodings, rare
// characters, headers, footers and footnotes) judged on the bytes written.
#include "engines/reflowcore/writers/writer_paths.h"
#include "engines/reflowcore/writers/writer_text_options.h"
#include "engines/reflowcore/writers/writers.h"

#include "tests/common/temp_folder.h"
#include "tests/unit/engines/reflowcore/writer_test_document.h"

#include <gtest/gtest.h>

namespace {

using namespace writer_test;

Document TextDocument()
{
    Document document = EmptyDocument();
    std::vector<BlockRef>& body = document.sections[0].body;
    Run reference = TextRun(L"*");
    reference.footnote = 0;
    body.push_back(AddParagraph(document, {TextRun(L"Alpha beta "), TextRun(L"gamma"), reference}));
    document.lists.push_back({{ListLevel{}}});
    body.push_back(AddListItem(document, L"1.", L"One", 0, 0));
    body.push_back(AddTable(document, {{L"a", L"b"}, {L"c\td", L"e"}}, false));
    Run broken = TextRun(L"kept");
    broken.lineBreakAfter = true;
    body.push_back(AddParagraph(document, {broken, TextRun(L"break")}));
    HeaderFooter header;
    header.content.push_back(AddParagraph(document, {TextRun(L"Head")}));
    document.headersFooters.push_back(header);
    document.sections[0].header = 0;
    Footnote note;
    note.mark = L"*";
    note.content.push_back(AddParagraph(document, {TextRun(L"Note")}));
    document.footnotes.push_back(note);
    return document;
}

std::string Written(const Document& document, const OptionStore& options)
{
    nf_test::TempFolder folder("nf-text");
    const std::filesystem::path path = folder / "out.txt";
    EXPECT_EQ(WriteText(document, path.wstring(), options), EngineStatusCode::Success);
    return ReadBytes(path);
}

TEST(WriterText, ReadingOrderTablesListsAndLineEnds)
{
    struct Case {
        const char* name;
        int32_t lineEnds;
        std::string expected;
    };
    const Case cases[] = {
        {"default CR LF", 0, "Head\r\nAlpha beta gamma*\r\n1. One\r\na\tb\r\nc d\te\r\nkept\r\nbreak\r\n* Note\r\n"},
        {"LF", 1, "Head\nAlpha beta gamma*\n1. One\na\tb\nc d\te\nkept\nbreak\n* Note\n"},
        {"CR", 2, "Head\rAlpha beta gamma*\r1. One\ra\tb\rc d\te\rkept\rbreak\r* Note\r"},
        {"unknown is CR LF", 7, "Head\r\nAlpha beta gamma*\r\n1. One\r\na\tb\r\nc d\te\r\nkept\r\nbreak\r\n* Note\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Written(TextDocument(), Options({{keys::kTextLineEnds, c.lineEnds}})), c.expected) << c.name;
}

TEST(WriterText, WrapsAtWordBoundaries)
{
    Document document = EmptyDocument();
    document.sections[0].body.push_back(
        AddParagraph(document, {TextRun(L"one two three four incomprehensibilities five")}));
    struct Case {
        int32_t length;
        std::string expected;
    };
    const Case cases[] = {
        {0, "one two three four incomprehensibilities five\n"},
        {-5, "one two three four incomprehensibilities five\n"},
        {100, "one two three four incomprehensibilities five\n"},
        {9, "one two\nthree\nfour\nincomprehensibilities\nfive\n"},
        {13, "one two three\nfour\nincomprehensibilities\nfive\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Written(document, Options({{keys::kTextLineEnds, 1}, {keys::kTextLineLength, c.length}})), c.expected)
            << c.length;
}

TEST(WriterText, Encodings)
{
    Document document = EmptyDocument();
    document.sections[0].body.push_back(AddParagraph(document, {TextRun(L"A\x00E9\x20AC\x03A9\U0001F600")}));
    struct Case {
        int32_t codePage;
        std::string expected;
    };
    const Case cases[] = {
        {kCodePageUtf8, "A\xC3\xA9\xE2\x82\xAC\xCE\xA9\xF0\x9F\x98\x80\n"},
        {kUtf8WithMark, "\xEF\xBB\xBF"
                        "A\xC3\xA9\xE2\x82\xAC\xCE\xA9\xF0\x9F\x98\x80\n"},
        {kCodePageUtf16Le, std::string("\xFF\xFE"
                                       "A\0\xE9\0\xAC\x20\xA9\x03\x3D\xD8\x00\xDE\n\0",
                                       16)},
        {kCodePageUtf16Be, std::string("\xFE\xFF\0A\0\xE9\x20\xAC\x03\xA9\xD8\x3D\xDE\x00\0\n", 16)},
        {kCodePageWestern, "A\xE9\x80??\n"},
        {kCodePageLatin1, "A\xE9???\n"},
        {kCodePageAscii, "A????\n"},
        {437, "A\xC3\xA9\xE2\x82\xAC\xCE\xA9\xF0\x9F\x98\x80\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Written(document, Options({{keys::kTextLineEnds, 1}, {keys::kTextEncoding, c.codePage}})), c.expected)
            << c.codePage;
}

TEST(WriterText, RareCharactersAndRemovedParts)
{
    Document document = TextDocument();
    document.paragraphs[0].runs[0].text = L"\xFB01nd\x00A0the\x00AD\x200B"
                                          L"caf\x00E9\xE000 \x2011";
    struct Case {
        const char* name;
        int32_t rare, headers, footnotes;
        std::string expected;
    };
    const std::string rest = "1. One\na\tb\nc d\te\nkept\nbreak\n";
    const Case cases[] = {
        {"replaced", 0, 1, 1, "Head\nfind thecaf\xC3\xA9 -gamma*\n" + rest + "* Note\n"},
        {"kept", 1, 1, 1,
         "Head\n\xEF\xAC\x81nd\xC2\xA0the\xC2\xAD\xE2\x80\x8B"
         "caf\xC3\xA9\xEE\x80\x80 \xE2\x80\x91gamma*\n" +
             rest + "* Note\n"},
        {"headers removed", 0, 2, 1, "find thecaf\xC3\xA9 -gamma*\n" + rest + "* Note\n"},
        {"footnotes removed", 0, 0, 2, "Head\nfind thecaf\xC3\xA9 -gamma\n" + rest},
    };
    for (const Case& c : cases) {
        const OptionStore options = Options({{keys::kTextLineEnds, 1},
                                             {keys::kTextRareUnicode, c.rare},
                                             {keys::kHeadersAndFooters, c.headers},
                                             {keys::kFootnotes, c.footnotes}});
        EXPECT_EQ(Written(document, options), c.expected) << c.name;
    }
}

TEST(WriterText, BadTargetsAndBadIndexes)
{
    nf_test::TempFolder folder("nf-text");
    Document document = TextDocument();
    document.sections[0].body.push_back({BlockKind::Paragraph, 999});
    document.sections[0].body.push_back({BlockKind::Table, -3});
    document.sections[0].footer = 42;
    const std::filesystem::path path = folder / "out.txt";
    EXPECT_EQ(WriteText(document, path.wstring(), OptionStore()), EngineStatusCode::Success);
    EXPECT_EQ(WriteText(document, (folder / "missing" / "out.txt").wstring(), OptionStore()),
              EngineStatusCode::IOError);
    EXPECT_EQ(WriteText(document, L"", OptionStore()), EngineStatusCode::IOError);
    const std::wstring longName = (folder.path / std::string(300, 'x')).wstring() + L".txt";
    EXPECT_EQ(WriteText(document, longName, OptionStore()), EngineStatusCode::IOError);
}

TEST(WriterPaths, PathTooLong)
{
    const std::wstring component(255, L'n');
    struct Case {
        std::wstring path;
        bool tooLong;
    };
    const Case cases[] = {
        {L"/tmp/short.htm", false},
        {L"/tmp/" + component, false},
        {L"/tmp/" + component + L"x", true},
        // 128 two-byte letters are 256 bytes: one more than a name may have.
        {L"/tmp/" + std::wstring(128, L'\x00E9'), true},
        {L"/tmp/" + std::wstring(127, L'\x00E9'), false},
        {std::wstring(4200, L'/'), true},
        {[&] {
             std::wstring deep;
             for (int i = 0; i < 20; ++i)
                 deep += L"/" + component;
             return deep;
         }(),
         true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PathTooLong(c.path), c.tooLong) << c.path.size();
}

} // namespace
