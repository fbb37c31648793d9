// The tagged-PDF writer end to end: PDFs converted through the flat
// functions with the tagging mode, the output read back by qpdf, poppler
// and a structure reader (tests/reflow/judge_tagged_pdf.py): a valid file
// whose structure has an element per heading, paragraph, list item and
// table of the model, every MCID owned once, the same text and the same
// look as the source.
#include "engines/pdfvault/pdfvault.h"
#include "engines/reflowcore/model/reflow_model.h"
#include "engines/reflowcore/model/reflow_options.h"
#include "engines/reflowcore/reflowcore.h"
#include "engines/reflowcore/writers/writer_xml.h"

#include "tests/common/command_line.h"
#include "tests/common/pdf_file.h"
#include "tests/unit/scratch_folder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Sources come from two roots, both given as macros: the PDFs kept with the tests, and a corpus of
// sample files that the suites address by relative path.
const fs::path kFixtures = fs::path(NF_TEST_DATA_DIR) / "reflow";
const fs::path kCorpus = fs::path(NF_CORPUS_DIR);
// The structure reader lies outside the data folder: the ".." step leaves NF_TEST_DATA_DIR, so a
// data folder /t/data gives /t/data/../reflow/judge_tagged_pdf.py.
const fs::path kJudge = fs::path(NF_TEST_DATA_DIR) / ".." / "reflow" / "judge_tagged_pdf.py";
// One fixed interpreter serves both the pdfminer probe in HaveJudges and the run in Structure.
// With two different ones, the probe could pass where the script cannot import its module.
constexpr const char* kPython = "/usr/bin/python3";

// True when each outside program that the checks start can be run. Both fixtures ask in SetUp and
// skip the test otherwise, so a machine without the tools reports skips and not failures.
bool HaveJudges()
{
    // A function-local static is set once per process, so the probing is not repeated for each
    // test. The chain stops at the first missing program.
    static const bool have = nf_test::HasProgram("qpdf") && nf_test::HasProgram("pdftotext") &&
                             nf_test::HasProgram("pdftoppm") && nf_test::HasProgram("pdfinfo") &&
                             nf_test::RunTool(std::string(kPython) + " -c 'import pdfminer'").code == 0;
    return have;
}

// Runs the call with a converter set to the tagging mode and returns what the call returns, or -1
// when the converter cannot be created or an option is refused. The converter is closed right
// after the call, so the call must not keep the handle. Tag and CountModel both go through here
// and so read a source under the same mode.
template <typename Call>
int32_t WithConverter(const std::wstring& password, Call call)
{
    PDFCONVERTERHANDLE converter = nullptr;
    if (PdfConverterCreate(&converter) != 0)
        return -1;
    bool ready =
        PdfConverterSetOptionInt(converter, reflowcore::keys::kConvertMode, reflowcore::kConvertModeCreateTags) == 0;
    // An empty password means that the option is left unset, not set to an empty string.
    if (ready && !password.empty())
        ready = PdfConverterSetOptionString(converter, reflowcore::keys::kPassword, password.c_str(), 0) == 0;
    const int32_t status = ready ? call(converter) : -1;
    PdfConverterClose(converter);
    return status;
}

// The file's status, or -1 when the call itself failed. With a database
// the source is the PDF engine's open document.
int32_t Tag(const fs::path& source, const fs::path& target, const std::wstring& password = L"", uint64_t database = 0)
{
    // A batch of one file: each array has one entry, matching the count of 1. The two strings are
    // named locals because the arrays hold pointers into them, which must stay valid until the
    // conversion returns.
    return WithConverter(password, [&](PDFCONVERTERHANDLE converter) {
        int32_t status = -1;
        const std::wstring from = source.wstring();
        const std::wstring to = target.wstring();
        // Exactly one of the two source slots is filled. A database of 0 leaves the path in use;
        // another value sends a null path beside the handle.
        const wchar_t* sources[] = {database != 0 ? nullptr : from.c_str()};
        const wchar_t* targets[] = {to.c_str()};
        const uint64_t databases[] = {database};
        int32_t* statuses[] = {&status};
        // Two results are folded into one: the return value tells whether the batch ran, status
        // how this file fared. Tests can therefore tell -1, a failed call, from a positive status
        // of the file.
        return PdfConverterConvertEx(converter, 1, sources, targets, databases, statuses) == 0 ? status : -1;
    });
}

// What the model holds that the structure must show, counted from the
// model itself: headings, body paragraphs, list items and tables, inside
// tables, text boxes and notes too.
struct ModelCounts {
    // The four counts are compared with numbers of structure elements, so a paragraph must land in
    // just one of the first three.
    int headings = 0;
    int paragraphs = 0;
    int listItems = 0;
    int tables = 0;
    // These two record only whether the document has a language and a title, not what they are.
    bool language = false;
    bool title = false;
    // Headings ("H"), paragraphs ("P") and list item bodies ("LBody") in
    // reading order, with their text.
    std::vector<std::pair<std::string, std::string>> texts;
};

// Text as the structure reader prints it, without the spaces (which PDFs
// often leave out and readers put back differently).
std::string Squeezed(const std::string& utf8)
{
    std::string out;
    for (char c : utf8) {
        // The cast matters because isspace is undefined for negative values, which bytes above
        // 0x7F are where char is signed. In the "C" locale such bytes are not spaces, so UTF-8
        // sequences pass through whole.
        if (!std::isspace(static_cast<unsigned char>(c)))
            out += c;
    }
    return out;
}

// Walks the blocks in order, adding to the counts and the texts at the same time. Table cells and
// text boxes call it again with the same counts, so nested content lands at the place where its
// container stands. Other kinds of block, such as images, add nothing. The at() calls throw on an
// index outside the document's lists.
void CountBlocks(const reflowcore::Document& document, const std::vector<reflowcore::BlockRef>& blocks,
                 ModelCounts& counts)
{
    using reflowcore::BlockKind;
    for (const reflowcore::BlockRef& block : blocks) {
        if (block.kind == BlockKind::Paragraph) {
            const reflowcore::Paragraph& paragraph = document.paragraphs.at(size_t(block.index));
            // The paragraph's own outline level goes first, and 0 means that it sets none; then
            // the level of its style counts. A paragraph with level 0 in a style of level 1 is
            // thus a heading, and a negative style index means that there is no style to ask.
            int32_t level = paragraph.format.outlineLevel;
            if (level == 0 && paragraph.style >= 0)
                level = document.styles.at(size_t(paragraph.style)).paragraph.outlineLevel;
            // The list test comes before the heading test: a paragraph in list 0 with outline
            // level 1 counts as a list item and not as a heading as well.
            if (paragraph.list >= 0) {
                ++counts.listItems;
                counts.texts.emplace_back("LBody", Squeezed(reflowcore::ToUtf8(paragraph.Text())));
            } else if (level >= 1 && level <= 9) {
                // Every level is stored as plain "H", the same name that StructureTexts gives to
                // H1 to H6, so the text comparison does not depend on the level.
                ++counts.headings;
                counts.texts.emplace_back("H", Squeezed(reflowcore::ToUtf8(paragraph.Text())));
            } else {
                ++counts.paragraphs;
                counts.texts.emplace_back("P", Squeezed(reflowcore::ToUtf8(paragraph.Text())));
            }
        } else if (block.kind == BlockKind::Table) {
            // The table adds one to the count, and a table inside one of its cells adds its own
            // through the nested call. Cells are visited row by row, which fixes the order of
            // their texts.
            ++counts.tables;
            for (const reflowcore::TableRow& row : document.tables.at(size_t(block.index)).rows) {
                for (const reflowcore::TableCell& cell : row.cells)
                    CountBlocks(document, cell.content, counts);
            }
        } else if (block.kind == BlockKind::TextBox) {
            // The box itself is not counted, only what it holds.
            CountBlocks(document, document.textBoxes.at(size_t(block.index)).content, counts);
        }
    }
}

// Reads the source into a model of its own and counts from that, apart from the conversion that
// made the tagged file. It gives no password, so it suits sources that open without one. False
// means that no model could be had, and the counts then say nothing.
bool CountModel(const fs::path& source, ModelCounts& counts)
{
    return WithConverter(L"", [&](PDFCONVERTERHANDLE converter) {
               int32_t status = -1;
               NORVAMODELHANDLE model = nullptr;
               if (NorvaModelCreate(converter, source.wstring().c_str(), &status, &model) != 0 || status != 0)
                   return -1;
               const reflowcore::Document* document = reflowcore::ModelDocument(model);
               if (document != nullptr) {
                   // The document is reached through the model handle, so everything needed is
                   // copied into the counts before the model is deleted below.
                   counts.language = !document->language.empty();
                   counts.title = !document->title.empty();
                   for (const reflowcore::Section& section : document->sections)
                       CountBlocks(*document, section.body, counts);
                   // A note's mark is printed at the start of its text.
                   for (const reflowcore::Footnote& note : document->footnotes) {
                       // Remembers where the note's texts will begin, so that the mark goes to the
                       // first of them. With 12 texts so far, a note marked "1" that reads "The
                       // note." makes texts[12] "1Thenote.". A note that adds no text leaves the
                       // size unchanged, and its mark is then not recorded.
                       const size_t first = counts.texts.size();
                       CountBlocks(*document, note.content, counts);
                       if (counts.texts.size() > first)
                           counts.texts[first].second.insert(0, Squeezed(reflowcore::ToUtf8(note.mark)));
                   }
               }
               NorvaModelDelete(model);
               return document != nullptr ? 0 : -1;
           }) == 0;
}

// The structure reader's facts ("elements.P" 12, "mcids.unowned" 0).
std::map<std::string, long> Structure(const fs::path& pdf, std::string& transcript)
{
    // Both paths are quoted for the shell, since the command is one string and a folder name may
    // contain spaces.
    const nf_test::ToolOutput run = nf_test::RunTool(
        std::string(kPython) + " " + nf_test::ShellQuoted(kJudge.string()) + " " + nf_test::ShellQuoted(pdf.string()));
    transcript = run.text;
    std::map<std::string, long> facts;
    std::istringstream lines(run.text);
    std::string name;
    long value = 0;
    // A failed run leaves the map empty whatever it printed. Otherwise reading stops at the first
    // pair that is not a name and a whole number. The transcript keeps the full output for the
    // failure messages.
    while (run.code == 0 && lines >> name >> value)
        facts[name] = value;
    return facts;
}

// Adds up the counts of several element types. Names are given without the "elements." prefix, and
// a type that the reader did not report counts as 0: with H1 at 2, H3 at 1 and no H2, the sum over
// the three is 3.
long Sum(const std::map<std::string, long>& facts, std::initializer_list<const char*> names)
{
    long total = 0;
    for (const char* name : names) {
        auto found = facts.find(std::string("elements.") + name);
        total += found == facts.end() ? 0 : found->second;
    }
    return total;
}

std::string TextOf(const fs::path& pdf)
{
    // The closing "-" makes pdftotext write to standard output, so no text file is left behind.
    return nf_test::RunTool("pdftotext -enc UTF-8 " + nf_test::ShellQuoted(pdf.string()) + " -").text;
}

// Read in binary, so that no byte is translated. A file that cannot be opened gives an empty
// string, which RenderDifference takes as a failed rendering.
std::string Bytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The share of samples that differ between page 1 of both, rendered gray.
double RenderDifference(const fs::path& a, const fs::path& b, const fs::path& folder)
{
    const auto render = [&](const fs::path& pdf, const char* name) {
        // With -singlefile, pdftoppm adds no page number to the name, so "render_a" becomes
        // render_a.pgm. The two renderings need different names because they share the folder.
        const fs::path out = folder / name;
        nf_test::RunTool("pdftoppm -r 50 -gray -f 1 -l 1 -singlefile " + nf_test::ShellQuoted(pdf.string()) + " " +
                         nf_test::ShellQuoted(out.string()));
        return Bytes(fs::path(out.string() + ".pgm"));
    };
    const std::string first = render(a, "render_a");
    const std::string second = render(b, "render_b");
    // A missing rendering or a different size counts as wholly different. This keeps two failed
    // renderings from passing as equal, and the division below from dividing by zero.
    if (first.empty() || first.size() != second.size())
        return 1;
    // Bytes are compared one to one, the short PGM header included. At 50 dpi a page of 612 x 792
    // points has 425 x 550 samples, so the limit of 0.001 used below lets up to 233 of them
    // differ.
    size_t differ = 0;
    for (size_t i = 0; i < first.size(); ++i)
        differ += first[i] != second[i] ? 1 : 0;
    return double(differ) / double(first.size());
}

// Everything a tagged output must be, whatever its source.
void ExpectFaithfulTagging(const fs::path& source, const fs::path& tagged, const fs::path& folder,
                           std::map<std::string, long>& facts)
{
    // An ASSERT leaves only this function, not the test that called it. The caller then goes on
    // with the facts as it passed them in.
    ASSERT_TRUE(fs::exists(tagged));
    const nf_test::ToolOutput check = nf_test::RunTool("qpdf --check " + nf_test::ShellQuoted(tagged.string()));
    EXPECT_EQ(check.code, 0) << check.text;
    std::string transcript;
    facts = Structure(tagged, transcript);
    // Looking up a missing name with [] gives 0, so the checks for 0 below would also hold for an
    // empty map. This check and the next one fail in that case and give the zeros their meaning.
    EXPECT_EQ(facts["marked"], 1) << transcript;
    EXPECT_GT(facts["mcids"], 0) << transcript;
    EXPECT_EQ(facts["mcids.unowned"], 0) << transcript;
    EXPECT_EQ(facts["mcids.repeated"], 0) << transcript;
    EXPECT_EQ(facts["pages.untabbed"], 0) << transcript;
    EXPECT_EQ(facts["elements.Document"], 1) << transcript;
    // Here the text is compared with its spaces and line breaks, since both sides come from the
    // same tool. Only the comparison with the model uses squeezed text.
    EXPECT_EQ(TextOf(source), TextOf(tagged));
    EXPECT_LT(RenderDifference(source, tagged, folder), 0.001);
    // The label and its padding must match pdfinfo's output to the character.
    EXPECT_NE(nf_test::RunTool("pdfinfo " + nf_test::ShellQuoted(tagged.string())).text.find("Tagged:          yes"),
              std::string::npos);
}

// Runs each TEST_P once for every source path in the suite below. GoogleTest builds a new fixture
// object per test, so the scratch folder is not shared between tests.
class TaggedPdf : public ::testing::TestWithParam<fs::path> {
protected:
    void SetUp() override
    {
        // A skip or a failed ASSERT in SetUp keeps the test body from running, so the bodies can
        // rely on the tools and the source being there.
        if (!HaveJudges())
            GTEST_SKIP() << "qpdf, poppler-utils or pdfminer missing";
        ASSERT_TRUE(fs::exists(GetParam())) << GetParam();
    }
    unit::ScratchFolder scratch;
};

TEST_P(TaggedPdf, StructureMatchesTheModelAndTheFileLooksTheSame)
{
    const fs::path tagged = scratch.path / "tagged.pdf";
    // The counts further down come from the source and not from this output, so an element lost in
    // writing shows up as a difference.
    ASSERT_EQ(Tag(GetParam(), tagged), 0);
    std::map<std::string, long> facts;
    ExpectFaithfulTagging(GetParam(), tagged, scratch.path, facts);

    ModelCounts model;
    ASSERT_TRUE(CountModel(GetParam(), model));
    EXPECT_EQ(Sum(facts, {"H1", "H2", "H3", "H4", "H5", "H6"}), model.headings);
    EXPECT_EQ(Sum(facts, {"P"}), model.paragraphs);
    EXPECT_EQ(Sum(facts, {"LI"}), model.listItems);
    EXPECT_EQ(Sum(facts, {"Table"}), model.tables);
    // Only the presence of lists is compared. The model is counted by items, which do not tell how
    // many L elements nested or separate lists make.
    EXPECT_EQ(Sum(facts, {"L"}) > 0, model.listItems > 0);
    EXPECT_EQ(facts["display_title"], model.title ? 1 : 0);
    // Checked one way only: a model without a language makes no demand on the output's "lang"
    // fact.
    if (model.language) {
        EXPECT_EQ(facts["lang"], 1);
    }
    // Every element that holds text or a picture has its marks (an empty
    // table cell or label may have none).
    for (const char* type : {"P", "H1", "H2", "H3", "H4", "H5", "H6", "LBody", "Figure"})
        EXPECT_EQ(facts[std::string("unmarked.") + type], 0) << type;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, TaggedPdf,
                         ::testing::Values(kFixtures / "prose.pdf", kFixtures / "lists.pdf", kFixtures / "tables.pdf",
                                           kFixtures / "images.pdf", kFixtures / "notes.pdf", kFixtures / "columns.pdf",
                                           kCorpus / "sample-files/026-latex-multicolumn/multicolumn.pdf",
                                           kCorpus / "sample-files/016-libre-office-link/libre-office-link.pdf"),
                         [](const ::testing::TestParamInfo<fs::path>& info) {
                             // GoogleTest allows only letters, digits and underscores here, so
                             // "libre-office-link" becomes "libre_office_link". The names must
                             // also stay distinct within the suite, which matters when adding a
                             // file with the same stem from another folder.
                             std::string name = info.param.stem().string();
                             for (char& c : name)
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

// The fixture for tests that choose or write their own source: the same skip, but no parameter
// whose existence has to be checked.
class TaggedPdfFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!HaveJudges())
            GTEST_SKIP() << "qpdf, poppler-utils or pdfminer missing";
    }
    unit::ScratchFolder scratch;
};

// The headings and paragraphs, as a reader of the structure (poppler's)
// sees them, hold the text the model gives them, in the model's order.
std::vector<std::pair<std::string, std::string>> StructureTexts(const fs::path& pdf)
{
    std::vector<std::pair<std::string, std::string>> texts;
    std::istringstream lines(nf_test::RunTool("pdfinfo -struct-text " + nf_test::ShellQuoted(pdf.string())).text);
    std::string line;
    // True while the last element line was one of the wanted types. Quoted lines are taken only
    // then, so text under other types, such as a list label, is passed over.
    bool open = false;
    while (std::getline(lines, line)) {
        const size_t begin = line.find_first_not_of(' ');
        if (begin == std::string::npos)
            continue;
        if (line[begin] == '"' && open) {
            // Drops the indent and the quote at either end: for four spaces and "Hello world" in
            // quotes, begin is 4 and the 11 characters between the quotes are kept. Several quoted
            // lines under one element join into a single text.
            texts.back().second += Squeezed(line.substr(begin + 1, line.size() - begin - 2));
            continue;
        }
        // The type runs up to the next space. On a line without one the count is larger than what
        // is left, and substr then stops at the line's end.
        const std::string type = line.substr(begin, line.find(' ', begin) - begin);
        const bool heading = type.size() == 2 && type[0] == 'H' && type[1] >= '1' && type[1] <= '6';
        // Any new element line ends the one before, whether it is wanted or not. An element
        // without text still gets an entry, so the number of entries equals the number of wanted
        // elements.
        open = heading || type == "P" || type == "LBody";
        if (open)
            texts.emplace_back(heading ? "H" : type, std::string());
    }
    return texts;
}

// The other test compares numbers; this one compares type and text, entry by entry, so swapped or
// merged elements are found even where the counts agree.
TEST_P(TaggedPdf, ElementsHoldTheTextOfTheModel)
{
    const fs::path tagged = scratch.path / "tagged.pdf";
    ASSERT_EQ(Tag(GetParam(), tagged), 0);
    ModelCounts model;
    ASSERT_TRUE(CountModel(GetParam(), model));
    const auto texts = StructureTexts(tagged);
    // This must be an ASSERT, since the loop uses one index for both lists.
    ASSERT_EQ(texts.size(), model.texts.size());
    size_t same = 0;
    // The misses are gathered and printed together, so one run shows them all, the model's text
    // above the one read back.
    std::string misses;
    for (size_t i = 0; i < texts.size(); ++i) {
        if (texts[i] == model.texts[i])
            ++same;
        else
            misses += model.texts[i].first + " " + model.texts[i].second + "\n  read " + texts[i].first + " " +
                      texts[i].second + "\n";
    }
    EXPECT_EQ(same, texts.size()) << misses;
}

// A small PDF of our own: text on the page, a Form XObject drawing text and
// a rule, an inline image and a path.
void WriteFormsAndInlineImage(const fs::path& file)
{
    // The inline image is 2 x 2 samples of 8-bit gray, so exactly four bytes stand between ID and
    // EI. The form is drawn inside its own q and Q, so its shift does not reach the later
    // operators.
    const std::string page = "BT /F1 14 Tf 72 720 Td (Text on the page itself) Tj ET\n"
                             "0 0 1 rg 72 600 200 4 re f\n"
                             "q 1 0 0 1 72 640 cm /Fm1 Do Q\n"
                             "q 40 0 0 40 72 500 cm BI /W 2 /H 2 /BPC 8 /CS /G ID \x10\x80\x80\x10 EI Q\n"
                             "BT /F1 12 Tf 72 460 Td (Text after the image) Tj ET\n";
    const std::string form = "BT /F1 12 Tf 0 10 Td (Text inside a form) Tj ET 0 0 m 150 0 l S\n";
    // References count from 1 in the order of this list: 4 0 R is the fourth entry, the page's
    // content. A new object belongs at the end, or the references have to change. The stream
    // lengths are computed, so the content can be edited freely.
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
        "/Resources << /Font << /F1 5 0 R >> /XObject << /Fm1 6 0 R >> >> >>",
        "<< /Length " + std::to_string(page.size()) + " >>\nstream\n" + page + "endstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        "<< /Type /XObject /Subtype /Form /BBox [0 -5 300 30] /Resources << /Font << /F1 5 0 R >> >> /Length " +
            std::to_string(form.size()) + " >>\nstream\n" + form + "endstream",
    };
    std::ofstream(file, std::ios::binary) << nf_test::PdfFileOf(objects);
}

TEST_F(TaggedPdfFiles, FormsAndInlineImagesStayWholeAndLookTheSame)
{
    const fs::path source = scratch.path / "forms.pdf";
    WriteFormsAndInlineImage(source);
    const fs::path tagged = scratch.path / "forms-tagged.pdf";
    ASSERT_EQ(Tag(source, tagged), 0);
    std::map<std::string, long> facts;
    ExpectFaithfulTagging(source, tagged, scratch.path, facts);
    // The form's text is a paragraph of the model: the form is drawn
    // whole inside that paragraph's sequence. The inline image stays whole.
    EXPECT_EQ(facts["unmarked.P"], 0);
    // The QDF form has its streams uncompressed, so drawing operators and image bytes can be
    // searched for as plain text.
    const std::string qdf =
        nf_test::RunTool("qpdf --qdf --object-streams=disable " + nf_test::ShellQuoted(tagged.string()) + " -").text;
    EXPECT_NE(qdf.find("ID \x10\x80\x80\x10 EI"), std::string::npos);
    // The operator is part of the search because the name /Fm1 alone also stands in the page's
    // resources.
    const size_t draw = qdf.find("/Fm1 Do");
    ASSERT_NE(draw, std::string::npos);
    // Searching backwards gives the nearest paragraph sequence opened before the form is drawn. No
    // EMC in between means that it is still open at that point, and no BMC that no plain sequence
    // was opened inside it.
    const size_t marker = qdf.rfind("/P <</MCID", draw);
    ASSERT_NE(marker, std::string::npos) << qdf;
    const std::string between = qdf.substr(marker, draw - marker);
    EXPECT_EQ(between.find("EMC"), std::string::npos) << between;
    EXPECT_EQ(between.find("BMC"), std::string::npos) << between;
}

// An untagged page whose content has marked-content IDs of its own keeps
// its content as it is: new IDs would collide with them.
TEST_F(TaggedPdfFiles, OwnMarkedContentIdsLeaveThePageAlone)
{
    const std::string content = "/P <</MCID 0>> BDC BT /F1 12 Tf 72 700 Td (Marked by its maker) Tj ET EMC\n";
    const fs::path source = scratch.path / "marked.pdf";
    std::ofstream(source, std::ios::binary) << nf_test::PdfFileOf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
        "/Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    });
    const fs::path tagged = scratch.path / "marked-tagged.pdf";
    // Leaving the page's content alone is not an error: the status is still 0 and a valid file is
    // written.
    ASSERT_EQ(Tag(source, tagged), 0);
    EXPECT_EQ(nf_test::RunTool("qpdf --check " + nf_test::ShellQuoted(tagged.string())).code, 0);
    const std::string qdf =
        nf_test::RunTool("qpdf --qdf --object-streams=disable " + nf_test::ShellQuoted(tagged.string()) + " -").text;
    // The whole content string must be found unbroken, so even a mark put between two of its
    // operators would fail here.
    EXPECT_NE(qdf.find(content), std::string::npos) << qdf;
    EXPECT_EQ(qdf.find("/Artifact"), std::string::npos);
    EXPECT_EQ(TextOf(source), TextOf(tagged));
}

// A source that carries a structure tree already keeps it: the output is
// the source written again, tree and marks unchanged.
TEST_F(TaggedPdfFiles, AlreadyTaggedSourceKeepsItsTree)
{
    const fs::path once = scratch.path / "once.pdf";
    const fs::path twice = scratch.path / "twice.pdf";
    // The tagged source is made by the writer itself in a first pass, then given to it again.
    ASSERT_EQ(Tag(kFixtures / "lists.pdf", once), 0);
    ASSERT_EQ(Tag(once, twice), 0);
    std::string first;
    std::string second;
    const std::map<std::string, long> before = Structure(once, first);
    const std::map<std::string, long> after = Structure(twice, second);
    // Two failed readings would both give empty maps and compare equal, so one of them is first
    // shown to hold something.
    EXPECT_FALSE(before.empty());
    EXPECT_EQ(before, after) << first << "\n" << second;
    EXPECT_EQ(TextOf(once), TextOf(twice));
}

// The source's encryption stays; the password opens the output too.
TEST_F(TaggedPdfFiles, EncryptedSourceStaysEncrypted)
{
    // ExpectFaithfulTagging is not used in this test, since the tools it runs are given no
    // password.
    const fs::path source = kCorpus / "sample-files/005-libreoffice-writer-password/libreoffice-writer-password.pdf";
    ASSERT_TRUE(fs::exists(source));
    const fs::path tagged = scratch.path / "secret.pdf";
    ASSERT_EQ(Tag(source, tagged, L"openpassword"), 0);
    // With this option qpdf answers through its exit code: 0 means encrypted.
    EXPECT_EQ(nf_test::RunTool("qpdf --is-encrypted " + nf_test::ShellQuoted(tagged.string())).code, 0);
    const nf_test::ToolOutput check =
        nf_test::RunTool("qpdf --password=openpassword --check " + nf_test::ShellQuoted(tagged.string()));
    EXPECT_EQ(check.code, 0) << check.text;
    EXPECT_EQ(nf_test::RunTool("pdftotext -upw openpassword " + nf_test::ShellQuoted(tagged.string()) + " -").text,
              nf_test::RunTool("pdftotext -upw openpassword " + nf_test::ShellQuoted(source.string()) + " -").text);
}

// The PDF engine's open document is tagged in place too, so that saving it
// (as the PDF-to-PDF conversion does after its tagging pass) keeps the tags.
TEST_F(TaggedPdfFiles, OpenDocumentReceivesTheTags)
{
    // Works on a copy in the scratch folder, so the engine never has the shared fixture itself
    // open.
    const fs::path source = scratch.path / "open.pdf";
    fs::copy_file(kFixtures / "prose.pdf", source);
    PdfDocumentHandle document = nullptr;
    // The last two arguments belong together: the answer is computed from the same number that is
    // passed beside it.
    ASSERT_EQ(PdfDocumentCreate(&document, 5, PdfVaultHandshakeAnswer(5)), 0u);
    const std::string narrow = source.string();
    // Each char becomes one UTF-16 unit, which is right for paths in ASCII.
    ASSERT_EQ(PdfDocumentSetPath(document, std::u16string(narrow.begin(), narrow.end()).c_str()), 0u);
    ASSERT_EQ(PdfDocumentLoad(document, u""), 0u);
    PdfObjectDBHandle database = nullptr;
    ASSERT_EQ(PdfDocumentGetObjectDB(document, &database), 0u);

    const fs::path tagged = scratch.path / "tagged.pdf";
    // The source path stays empty because Tag passes a null path when a database is given; the
    // handle travels as a 64-bit integer. The document must stay open until the call returns.
    EXPECT_EQ(Tag(fs::path(), tagged, L"", reinterpret_cast<uint64_t>(database)), 0);
    int32_t dirty = 0;
    EXPECT_EQ(PdfDocumentGetDirty(document, &dirty), 0u);
    // The tagging has to mark the open document as changed, besides writing the target file.
    EXPECT_NE(dirty, 0);
    const fs::path saved = scratch.path / "saved.pdf";
    const std::string savedPath = saved.string();
    // A new path before the save puts the result into a file of its own, apart from the one that
    // was loaded.
    ASSERT_EQ(PdfDocumentSetPath(document, std::u16string(savedPath.begin(), savedPath.end()).c_str()), 0u);
    // EXPECT and not ASSERT, so that the document is still closed when saving fails.
    EXPECT_EQ(PdfDocumentSave(document), 0u);
    EXPECT_EQ(PdfDocumentClose(document), 0u);

    std::map<std::string, long> facts;
    ExpectFaithfulTagging(kFixtures / "prose.pdf", tagged, scratch.path, facts);
    std::string transcript;
    // The converter's own output is checked in full first; the saved document must then give the
    // very same facts.
    EXPECT_EQ(Structure(saved, transcript), facts) << transcript;
}

// Damaged input and a wrong password give their status and write nothing.
TEST_F(TaggedPdfFiles, UnreadableSourcesWriteNothing)
{
    const fs::path damaged = scratch.path / "damaged.pdf";
    // The file breaks off inside its first object: no endobj, no cross-reference table, no
    // trailer, and a page tree that points to an object that does not exist.
    std::ofstream(damaged, std::ios::binary) << "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 9 0 R";
    const fs::path locked = kCorpus / "sample-files/005-libreoffice-writer-password/libreoffice-writer-password.pdf";
    for (const auto& [source, password] :
         {std::pair{damaged, std::wstring()}, std::pair{locked, std::wstring(L"wrong")}}) {
        const fs::path target = scratch.path / "out.pdf";
        // Above 0 means a status of the file itself. A plain "not 0" would also accept -1, which
        // stands for a failed call.
        EXPECT_GT(Tag(source, target, password), 0) << source;
        EXPECT_FALSE(fs::exists(target)) << source;
        // Nothing may be left under the target's name with ".tagging" added either. Both sources
        // use the same target, so a leftover from the first would also fail the second.
        EXPECT_FALSE(fs::exists(fs::path(target.string() + ".tagging"))) << source;
    }
}

} // namespace
