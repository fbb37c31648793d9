// The JSON writer: a document Python's json module reads, holding the
// model's content in order, its escapes, the image files beside it and the
// two paginations exactly when the options ask for them.
#include "engines/reflowcore/writers/writers.h"

#include "tests/common/temp_folder.h"
#include "tests/unit/engines/reflowcore/writer_test_document.h"

#include <gtest/gtest.h>

namespace {

using namespace writer_test;

// Runs the Python statements with `d` the parsed document; their output,
// or the parser's complaint.
std::string CheckJson(const std::filesystem::path& file, const std::filesystem::path& scratch,
                      const std::string& statements)
{
    // The script goes to the scratch folder and gets the JSON path as its first argument, so the
    // statements need no path of their own. The stream is a temporary and is closed before Python
    // starts.
    const std::filesystem::path script = scratch / "check_json.py";
    std::ofstream(script) << "import json, sys\n"
                             "d = json.load(open(sys.argv[1], encoding='utf-8'))\n"
                          << statements;
    const nf_test::ToolOutput result = nf_test::RunTool("python3 " + nf_test::ShellQuoted(script.string()) + " " +
                                                        nf_test::ShellQuoted(file.string()));
    // A failing exit code only adds a prefix; the caller's comparison with the expected text then
    // fails and shows Python's message.
    return (result.code == 0 ? "" : "failed: ") + result.text;
}

TEST(WriterJson, ParsesAndCarriesTheModel)
{
    nf_test::TempFolder folder("nf-json");
    const std::filesystem::path path = folder / "doc.json";
    Document document = RichDocument();
    // One character for each kind of escape: a tab, quotes, a backslash, the control character
    // U+0001, and U+2028, which JSON allows but JavaScript long took for a line end. Python's repr
    // makes them visible again in the expected text.
    document.paragraphs[1].runs[0].text = L"tab\there \"q\" back\\slash \x0001 line\x2028";
    // The first two values are exact in binary. The large one must come back as a number of the
    // same value, and the negative zero must be written as a plain 0.
    document.paragraphs[1].bounds = {1.5, 2.25, 1e9, -0.0};
    ASSERT_EQ(WriteJson(document, path.wstring(), OptionStore()), EngineStatusCode::Success);
    EXPECT_EQ(nf_test::RunTool("python3 -m json.tool " + nf_test::ShellQuoted(path.string()) + " >/dev/null").code, 0);
    const std::string checks = R"(
body = d['sections'][0]['body']
print([b['type'] for b in body])
print(body[0]['text'], body[0]['format']['outlineLevel'])
print(repr(body[1]['runs'][0]['text']))
print(body[1]['box'])
print(body[2]['listLabel'], body[2]['list'], body[3]['listLevel'])
t = body[5]
print(t['rows'][0]['header'], t['rows'][2]['cells'][0]['columnSpan'], t['rows'][2]['cells'][0]['fill'])
print(t['rows'][1]['cells'][0]['content'][0]['text'])
print(body[6]['file'], body[6]['pixelWidth'])
print(d['document']['title'], d['styles'][1]['name'], d['styles'][1]['text']['bold'])
print(d['hyperlinks'][1]['url'], d['bookmarks'][0]['name'])
print(d['footnotes'][0]['content'][0]['text'], d['headersFooters'][1]['content'][0]['text'])
print('sourcePagination' in d, 'targetPagination' in d)
)";
    // One line for each print above. For example "1. 0 1" is the label of the first list item, its
    // list index, and the level of the item after it, which is nested one deeper.
    EXPECT_EQ(CheckJson(path, folder.path, checks),
              "['paragraph', 'paragraph', 'paragraph', 'paragraph', 'paragraph', 'table', 'image']\n"
              "Intro <script>alert(1)</script> 1\n"
              "'tab\\there \"q\" back\\\\slash \\x01 line\\u2028'\n"
              "[1.5, 2.25, 1000000000.0, 0]\n"
              "1. 0 1\n"
              "True 2 #0080ff\n"
              "a<b\n"
              "doc_files/image1.png 8\n"
              "Report <b>\"quoted\"</b> & more Heading 1 True\n"
              "https://example.com/?a=1&b=\"2\" intro\"x\n"
              "The note. Running foot\n"
              "False False\n");
    // The path in the JSON is relative to the JSON file: doc.json puts its images into doc_files
    // beside it. Opening the picture shows that the entry leads to a real file, not just to a
    // name.
    PIX* pix = pixRead((folder / "doc_files" / "image1.png").c_str());
    ASSERT_NE(pix, nullptr);
    EXPECT_EQ(pixGetHeight(pix), 6);
    pixDestroy(&pix);
}

TEST(WriterJson, PaginationsWhenAsked)
{
    nf_test::TempFolder folder("nf-json");
    const std::filesystem::path path = folder / "doc.json";
    Document document = RichDocument();
    // Only the section changes, not the page layout. So the source pagination must still report
    // 612 by 792 from the layout, while the target pagination reports 595.28 and two columns from
    // the section.
    document.sections[0].pageWidth = 595.28;
    document.sections[0].columns = 2;
    const OptionStore options = Options({{keys::kSourcePagination, true}, {keys::kTargetPagination, true}});
    ASSERT_EQ(WriteJson(document, path.wstring(), options), EngineStatusCode::Success);
    // Each item is a kind and an index into the model's array of that kind, so the table and the
    // image both have index 0. Python prints None for the JSON null that stands for no background.
    const std::string checks = R"(
s = d['sourcePagination']
print(len(s), s[0]['width'], s[0]['height'])
print([(i['type'], i['index']) for i in s[0]['items']])
print(s[0]['items'][1]['box'])
t = d['targetPagination']
print(len(t), t[0]['pageWidth'], t[0]['columns'], t[0]['leftMargin'], t[0]['background'])
)";
    EXPECT_EQ(CheckJson(path, folder.path, checks), "1 612 792\n"
                                                    "[('paragraph', 0), ('paragraph', 1), ('table', 0), ('image', 0)]\n"
                                                    "[72, 100, 540, 120]\n"
                                                    "1 595.28 2 72 None\n");
}

TEST(WriterJson, HostileModelsEndQuicklyAndStayValid)
{
    nf_test::TempFolder folder("nf-json");
    Document document = EmptyDocument();
    // Tables nested far deeper than any page holds, a shape that is its own
    // child, and indexes that point nowhere.
    Table inner;
    inner.rows.emplace_back();
    inner.rows[0].cells.emplace_back();
    document.tables.push_back(inner);
    // The table lands at index 0 and its only cell refers to index 0, so following the reference
    // without a limit would never end.
    document.tables[0].rows[0].cells[0].content.push_back({BlockKind::Table, 0});
    Shape loop;
    loop.kind = ShapeKind::Group;
    // Index 0 is the shape itself; 5 and -1 lie outside an array of one entry.
    loop.children = {0, 5, -1};
    document.shapes.push_back(loop);
    document.sections[0].body = {
        {BlockKind::Table, 0}, {BlockKind::Shape, 0}, {BlockKind::Paragraph, 3}, {BlockKind::Image, -1}};
    document.sections[0].header = 9;
    // A chain of tables whose two cells each hold the next one: written
    // in full it would double at every step.
    for (int32_t i = 1; i <= 60; ++i) {
        // Table 1 is reached once, table 2 twice, table 3 four times, so table 60 would be written
        // 2 to the power of 59 times. A limit on nesting depth alone does not tame this; the total
        // work has to be bounded as well. The last table points back to the first, which closes
        // the chain into a ring.
        Table doubling;
        doubling.rows.emplace_back();
        doubling.rows[0].cells.resize(2);
        for (TableCell& cell : doubling.rows[0].cells)
            cell.content.push_back({BlockKind::Table, i + 1 <= 60 ? i + 1 : 1});
        document.tables.push_back(doubling);
    }
    document.sections[0].body.push_back({BlockKind::Table, 1});
    const std::filesystem::path path = folder / "doc.json";
    // Returning at all is part of the check, since a writer that expanded every reference would
    // not come back.
    ASSERT_EQ(WriteJson(document, path.wstring(), OptionStore()), EngineStatusCode::Success);
    // Of the five body entries the two that point nowhere are dropped, leaving two tables and the
    // shape. The header index 9 has no entry behind it and is written as -1.
    EXPECT_EQ(CheckJson(path, folder.path, "print(len(d['sections'][0]['body']), d['sections'][0]['header'])\n"),
              "3 -1\n");
    // The text and HTML writers get the same document, so they need the same limits on nesting and
    // repetition.
    EXPECT_EQ(WriteText(document, (folder / "doc.txt").wstring(), OptionStore()), EngineStatusCode::Success);
    EXPECT_EQ(WriteHtml(document, (folder / "doc.htm").wstring(), OptionStore()), EngineStatusCode::Success);
    EXPECT_EQ(HtmlProblems(folder / "doc.htm", folder.path), "");
    // The folder "none" does not exist, and unlike the image writer this one does not make it.
    EXPECT_EQ(WriteJson(document, (folder / "none" / "doc.json").wstring(), OptionStore()), EngineStatusCode::IOError);
}

} // namespace
