// The text of document models through the exports, on files office
// programs made: paragraphs in reading order hold the source's text,
// headings and list items keep their levels, runs their weight, slant and
// size; and the text classes' own checks (list levels, link order) as the
// front end meets them.
#include "model/exports/core_model_exports.h"
#include "model/exports/norva_object_exports.h"
#include "model/objects/exports/text_exports.h"
#include "tests/abi/document_api.h"
#include "tests/abi/private_temporary_folder.h"
#include "tests/common/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace fe;
namespace fs = std::filesystem;

namespace {

// Both paths are relative to the sample folder and are made full by Corpus(). The tests lean on
// what is in these files: the first font of kWriterFile must be DejaVu Sans, and kLinkFile must
// hold at least one hyperlink.
const std::string kWriterFile = "sample-files/002-trivial-libre-office-writer/002-trivial-libre-office-writer.pdf";
const std::string kLinkFile = "sample-files/016-libre-office-link/libre-office-link.pdf";

// Plain values copied out of a run, so the comparisons can go on after the library's handles are
// released.
struct RunFacts {
    std::string text;
    uint32_t weight = 0;
    bool italic = false;
    double size = 0;
};

// The list fields are filled only when inList is true. Level 0 is a real level, the outermost, so
// inList is what tells a top-level item from a paragraph outside lists.
struct ParagraphFacts {
    std::string text;
    int32_t outlineLevel = 0;
    bool inList = false;
    uint32_t listLevel = 0;
    uint64_t list = 0;   // the list's engine handle
    std::string label;   // the item's label
    uint32_t number = 0; // the item's number
    std::vector<RunFacts> runs;
};

// Spaces collapsed, ends trimmed: the text as a reader compares it.
std::string Normalized(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        // Only these ASCII characters count as space. The form feed is among them because
        // pdftotext ends each page with one.
        const bool space = c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f';
        if (space) {
            // A space is added only after a non-space, which drops leading spaces and folds runs
            // of them: "  a \n b " becomes "a b " here, and the loop below removes the last space.
            if (!out.empty() && out.back() != ' ') {
                out += ' ';
            }
        } else {
            out += c;
        }
    }
    while (!out.empty() && out.back() == ' ') {
        out.pop_back();
    }
    return out;
}

// 1 - edit distance / longer length.
double Similarity(const std::string& a, const std::string& b)
{
    // Two empty texts would divide zero by zero below, so they count as equal.
    if (a.empty() && b.empty()) {
        return 1;
    }
    // One row of the edit distance table is enough: after round i, row[j] is the distance between
    // the first i bytes of a and the first j bytes of b. It counts bytes, not characters, so one
    // wrong non-ASCII letter in UTF-8 can cost more than one edit.
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) {
        row[j] = j;
    }
    for (size_t i = 1; i <= a.size(); ++i) {
        // The row is overwritten in place, so the value up and to the left must be saved before it
        // is lost. Row[0] becomes i because turning i bytes into nothing takes i deletions.
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t above = row[j];
            // The cheapest of dropping a byte of a, inserting a byte of b, or replacing one, which
            // is free when the bytes match.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    // "cat" against "cart" is one insertion over a longer length of 4, so 1 - 1/4 = 0.75.
    return 1.0 - static_cast<double>(row[b.size()]) / static_cast<double>(std::max(a.size(), b.size()));
}

// Opens models and copies their content into plain facts. Paragraphs walks from the topic through
// its sections to the paragraphs, Read turns each into a ParagraphFacts and releases it, and
// ReadParagraph calls ReadRun for the runs. Models from Create and boxes from Children belong to
// the fixture and are released in TearDown; handles got by a cast, an upcast or another getter are
// for the caller to delete.
class ModelTextApi : public PrivateTemporaryFolderTest {
protected:
    void TearDown() override
    {
        // Boxes go first, while their models are still open, and the models are then closed and
        // deleted. This also runs after a failed ASSERT has left a test early, so whatever was
        // registered is still released.
        for (void* box : m_boxes) {
            NF_FN(Lib(), delete_NorvaFramework_Model_Plumbing_NorvaObject)(box);
        }
        for (void* model : m_models) {
            NF_FN(Lib(), NorvaFramework_Model_CoreModel_Close)(model);
            NF_FN(Lib(), delete_NorvaFramework_Model_CoreModel)(model);
        }
        // The base class comes last, after the final call made through Lib() here.
        PrivateTemporaryFolderTest::TearDown();
    }

    // Returns null when the model could not be opened. A null is not registered, so TearDown only
    // meets real models, and the caller must check the result before using it.
    void* Create(const std::string& path)
    {
        void* model = NF_FN(Lib(), NorvaFramework_Model_CoreModel_Create__SWIG_0)(U16(path).c_str());
        if (model != nullptr) {
            m_models.push_back(model);
        }
        return model;
    }

    // The children of a collection box as object boxes (kept for release).
    std::vector<void*> Children(void* collection)
    {
        void* objects = NF_FN(Lib(), NorvaFramework_Model_Plumbing_NorvaCollection_GetNorvaObjects)(collection);
        std::vector<void*> children;
        const uint32_t size =
            objects != nullptr ? NF_FN(Lib(), NorvaFramework_Model_Plumbing_NorvaObjectsCollection_size)(objects) : 0;
        for (uint32_t i = 0; i < size; ++i) {
            void* child = NF_FN(Lib(), NorvaFramework_Model_Plumbing_NorvaObjectsCollection_getitem)(
                objects, static_cast<int32_t>(i));
            if (child != nullptr) {
                // The fixture now owns the child, so a caller must not delete it. A handle cast
                // from the child is a separate one, and the caller does delete that.
                m_boxes.push_back(child);
                children.push_back(child);
            }
        }
        return children;
    }

    // The paragraphs of the model's sections, in reading order.
    std::vector<void*> Paragraphs(void* model)
    {
        // The children are reached through the collection class, so the topic is first upcast.
        // That gives a second handle beside the topic, and both are released at the end.
        void* topic = NF_FN(Lib(), NorvaFramework_Model_CoreModel_GetTopic)(model);
        void* topicCollection = NF_FN(Lib(), NorvaFramework_Model_Topic_SWIGSmartPtrUpcast)(topic);
        std::vector<void*> paragraphs;
        for (void* section : Children(topicCollection)) {
            void* sectionCollection = NF_FN(Lib(), NorvaFramework_Model_Plumbing_NorvaCollection_DynamicCast)(section);
            // A child of the topic that is no collection has no blocks to look through and is
            // passed over.
            if (sectionCollection == nullptr) {
                continue;
            }
            for (void* block : Children(sectionCollection)) {
                // The cast gives null for blocks that are not paragraphs, which leaves them out.
                // The handles that pass are new ones and belong to the caller, who goes on using
                // them after the section and topic handles here are gone.
                if (void* paragraph = NF_FN(Lib(), NorvaFramework_Model_Plumbing_Paragraph_DynamicCast)(block)) {
                    paragraphs.push_back(paragraph);
                }
            }
            NF_FN(Lib(), delete_NorvaFramework_Model_Plumbing_NorvaCollection)(sectionCollection);
        }
        NF_FN(Lib(), delete_NorvaFramework_Model_Plumbing_NorvaCollection)(topicCollection);
        NF_FN(Lib(), delete_NorvaFramework_Model_Topic)(topic);
        return paragraphs;
    }

    // Releases only the style it fetched itself; the run stays with ReadParagraph, which deletes
    // it.
    RunFacts ReadRun(void* run)
    {
        RunFacts facts;
        facts.text = Utf8(Lib().TakeString(NF_FN(Lib(), NorvaFramework_Model_Plumbing_Run_GetText)(run)));
        void* style = NF_FN(Lib(), NorvaFramework_Model_Plumbing_Run_GetTextStyle)(run);
        facts.weight = NF_FN(Lib(), NorvaFramework_Model_Plumbing_TextStyle_FontWeight_get)(style);
        facts.italic = NF_FN(Lib(), NorvaFramework_Model_Plumbing_TextStyle_Italic_get)(style) != 0;
        facts.size = NF_FN(Lib(), NorvaFramework_Model_Plumbing_TextStyle_FontSize_get)(style);
        NF_FN(Lib(), delete_NorvaFramework_Model_Plumbing_TextStyle)(style);
        return facts;
    }

    ParagraphFacts ReadParagraph(void* paragraph)
    {
        ParagraphFacts facts;
        void* runs = NF_FN(Lib(), NorvaFramework_Model_Plumbing_Paragraph_GetRuns)(paragraph);
        const uint32_t count = NF_FN(Lib(), NorvaFramework_Model_Plumbing_RunsCollection_size)(runs);
        // The count is offered in two places, by the collection and by the paragraph, and they
        // must agree. It has to be an EXPECT, since an ASSERT works only in functions that return
        // void.
        EXPECT_EQ(static_cast<int32_t>(count),
                  NF_FN(Lib(), NorvaFramework_Model_Plumbing_Paragraph_Count_get)(paragraph));
        for (uint32_t i = 0; i < count; ++i) {
            void* run =
                NF_FN(Lib(), NorvaFramework_Model_Plumbing_RunsCollection_getitem)(runs, static_cast<int32_t>(i));
            facts.runs.push_back(ReadRun(run));
            // Run texts are joined with nothing between them, so the spaces between words must
            // come from the runs themselves.
            facts.text += facts.runs.back().text;
            NF_FN(Lib(), delete_NorvaFramework_Model_Plumbing_Run)(run);
        }
        void* style = NF_FN(Lib(), NorvaFramework_Model_Plumbing_Paragraph_GetParagraphStyle)(paragraph);
        facts.outlineLevel = NF_FN(Lib(), NorvaFramework_Model_Plumbing_ParagraphStyle_OutlineLevel_get)(style);
        NF_FN(Lib(), delete_NorvaFramework_Model_Plumbing_ParagraphStyle)(style);
        // Null means the paragraph is in no list, and the list fields then keep their defaults.
        // The level is asked of the paragraph, but the label and number of the list, with the
        // paragraph as argument.
        if (void* list = NF_FN(Lib(), NorvaFramework_Model_Plumbing_Paragraph_GetAttachedList)(paragraph)) {
            facts.inList = true;
            facts.listLevel = NF_FN(Lib(), NorvaFramework_Model_Plumbing_Paragraph_AttachedListLevel_get)(paragraph);
            // GetRef belongs to the object class, so the list is upcast for this one call. The
            // number it gives is kept after the handle is gone and lets paragraphs be compared by
            // the list they belong to.
            void* object = NF_FN(Lib(), NorvaFramework_Model_Plumbing_List_SWIGSmartPtrUpcast)(list);
            facts.list = NF_FN(Lib(), NorvaFramework_Model_Plumbing_NorvaObject_GetRef)(object);
            NF_FN(Lib(), delete_NorvaFramework_Model_Plumbing_NorvaObject)(object);
            facts.label = Utf8(
                Lib().TakeString(NF_FN(Lib(), NorvaFramework_Model_Plumbing_List_GenerateLevelText)(list, paragraph)));
            facts.number = NF_FN(Lib(), NorvaFramework_Model_Plumbing_List_CalculateNumericValue)(list, paragraph);
            NF_FN(Lib(), delete_NorvaFramework_Model_Plumbing_List)(list);
        }
        return facts;
    }

    // Each paragraph is released as soon as it is copied, so the result holds no library handles
    // and stays valid whatever happens to the model.
    std::vector<ParagraphFacts> Read(void* model)
    {
        std::vector<ParagraphFacts> facts;
        for (void* paragraph : Paragraphs(model)) {
            facts.push_back(ReadParagraph(paragraph));
            NF_FN(Lib(), delete_NorvaFramework_Model_Plumbing_Paragraph)(paragraph);
        }
        return facts;
    }

    static std::string Joined(const std::vector<ParagraphFacts>& paragraphs)
    {
        std::string text;
        for (const ParagraphFacts& paragraph : paragraphs) {
            // The line break keeps the last word of one paragraph from fusing with the first of
            // the next; Normalized then turns it into a single space.
            text += paragraph.text + "\n";
        }
        return Normalized(text);
    }

    // Models opened by Create. A test may close one itself, but should not delete it, as TearDown
    // does so.
    std::vector<void*> m_models;
    // Children handed out by collections, held until TearDown so that tests can keep using them.
    std::vector<void*> m_boxes;
};

// A document with headings of two levels, a bulleted list with a nested
// item, a numbered list and runs in bold, italic and a larger size.
const char kOfficeDocument[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">
 <office:automatic-styles>
  <style:style style:name="H1" style:family="paragraph"><style:text-properties fo:font-size="20pt" fo:font-weight="bold"/></style:style>
  <style:style style:name="H2" style:family="paragraph"><style:text-properties fo:font-size="15pt" fo:font-weight="bold"/></style:style>
  <style:style style:name="B" style:family="text"><style:text-properties fo:font-weight="bold"/></style:style>
  <style:style style:name="I" style:family="text"><style:text-properties fo:font-style="italic"/></style:style>
  <style:style style:name="L" style:family="text"><style:text-properties fo:font-size="18pt"/></style:style>
  <text:list-style style:name="Bullets">
   <text:list-level-style-bullet text:level="1" text:bullet-char="&#x2022;"><style:list-level-properties text:space-before="0.25in" text:min-label-width="0.25in"/></text:list-level-style-bullet>
   <text:list-level-style-bullet text:level="2" text:bullet-char="&#x25E6;"><style:list-level-properties text:space-before="0.75in" text:min-label-width="0.25in"/></text:list-level-style-bullet>
  </text:list-style>
  <text:list-style style:name="Numbers">
   <text:list-level-style-number text:level="1" style:num-format="1" style:num-suffix="."><style:list-level-properties text:space-before="0.25in" text:min-label-width="0.25in"/></text:list-level-style-number>
  </text:list-style>
 </office:automatic-styles>
 <office:body>
  <office:text>
   <text:h text:style-name="H1" text:outline-level="1">Quarterly Report on River Gardens</text:h>
   <text:p>The garden committee met on Tuesday to review the planting season and the state of the paths.</text:p>
   <text:p>Some words are <text:span text:style-name="B">strongly marked</text:span>, some are <text:span text:style-name="I">gently leaning</text:span> and some are <text:span text:style-name="L">rather large</text:span> in this sentence.</text:p>
   <text:h text:style-name="H2" text:outline-level="2">Tasks for the spring</text:h>
   <text:list text:style-name="Bullets">
    <text:list-item><text:p>Repair the north fence before April</text:p></text:list-item>
    <text:list-item><text:p>Order fresh seeds for the vegetable beds</text:p><text:list><text:list-item><text:p>Carrots and beans from the market</text:p></text:list-item></text:list></text:list-item>
   </text:list>
   <text:h text:style-name="H2" text:outline-level="2">Order of the meeting</text:h>
   <text:list text:style-name="Numbers">
    <text:list-item><text:p>Welcome and apologies from absent members</text:p></text:list-item>
    <text:list-item><text:p>Report of the treasurer on the budget</text:p></text:list-item>
    <text:list-item><text:p>Any other business raised by the members</text:p></text:list-item>
   </text:list>
   <text:p>The next meeting will take place in the old greenhouse at seven.</text:p>
  </office:text>
 </office:body>
</office:document>
)";

// What the document says, paragraph by paragraph: text, heading level,
// list level (-1 outside lists).
struct Expected {
    const char* text;
    // 0 is body text; 1 and 2 are the text:outline-level values of the document above.
    int32_t outlineLevel;
    // Counted from 0, while text:level in the document counts from 1, so the nested item "Carrots
    // and beans" is at 1.
    int32_t listLevel;
};
// Must be kept in step with kOfficeDocument, in the same order, because the test searches forward
// only. A sentence split into spans there is one string here, as a paragraph's text is its runs
// joined.
const Expected kOfficeParagraphs[] = {
    {"Quarterly Report on River Gardens", 1, -1},
    {"The garden committee met on Tuesday to review the planting season and the state of the paths.", 0, -1},
    {"Some words are strongly marked, some are gently leaning and some are rather large in this sentence.", 0, -1},
    {"Tasks for the spring", 2, -1},
    {"Repair the north fence before April", 0, 0},
    {"Order fresh seeds for the vegetable beds", 0, 0},
    {"Carrots and beans from the market", 0, 1},
    {"Order of the meeting", 2, -1},
    {"Welcome and apologies from absent members", 0, 0},
    {"Report of the treasurer on the budget", 0, 0},
    {"Any other business raised by the members", 0, 0},
    {"The next meeting will take place in the old greenhouse at seven.", 0, -1},
};

} // namespace

// Uses pdftotext as an independent reader of the same file and compares its text with the model's.
// Order matters, since a moved paragraph costs as many edits as a missing and an added one.
TEST_F(ModelTextApi, ParagraphsHoldTheTextOfAnOfficeFileInOrder)
{
    if (!nf_test::HasProgram("pdftotext")) {
        GTEST_SKIP() << "pdftotext missing";
    }
    for (const std::string& file : {kWriterFile, kLinkFile}) {
        SCOPED_TRACE(file);
        void* model = Create(Corpus(file));
        ASSERT_NE(model, nullptr) << (Reports().empty() ? "" : Reports()[0].message);
        // The final "-" sends the text to standard output. Both sides are normalized, so line
        // breaks inside a paragraph, which pdftotext writes and the model may not, do not count as
        // differences.
        const std::string source =
            Normalized(nf_test::CommandOutput("pdftotext -enc UTF-8 " + nf_test::ShellQuoted(Corpus(file)) + " -"));
        const std::string text = Joined(Read(model));
        // Two empty texts score 1, so without this check a tool that printed nothing and a model
        // without text would pass together.
        ASSERT_FALSE(source.empty());
        RecordProperty("similarity_" + fs::path(file).stem().string(), std::to_string(Similarity(text, source)));
        // Allows at most 2 edits for every 100 bytes of the longer text.
        EXPECT_GE(Similarity(text, source), 0.98) << text << "\n---\n" << source;
        // The message is evaluated only when the check fails, and then there is a first report to
        // read.
        EXPECT_TRUE(Reports().empty()) << Reports()[0].message;
    }
}

// Has LibreOffice turn kOfficeDocument into a PDF, then looks for the document's structure in the
// model: heading levels, list membership, labels and numbers, and the look of single runs.
TEST_F(ModelTextApi, HeadingsListsAndRunsOfADocumentMadeByAnOfficeProgram)
{
    if (!nf_test::HasProgram("soffice")) {
        GTEST_SKIP() << "soffice missing";
    }
    const std::string source = m_scratch / "garden.fodt";
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before soffice opens it.
    std::ofstream(source, std::ios::binary) << kOfficeDocument;
    // A profile of its own in the scratch folder keeps the conversion apart from an office already
    // running under the user's profile, and the timeout ends it after 300 seconds if it hangs.
    nf_test::RunTool("timeout 300 soffice --headless -env:UserInstallation=file://" +
                     (m_scratch.Path() / "lo_profile").string() + " --convert-to pdf --outdir " +
                     nf_test::ShellQuoted(m_scratch.Path().string()) + " " + nf_test::ShellQuoted(source));
    // LibreOffice keeps the base name of the source and changes the extension, so garden.fodt
    // gives garden.pdf.
    const std::string pdf = m_scratch / "garden.pdf";
    ASSERT_TRUE(fs::exists(pdf)) << "LibreOffice made no PDF";

    void* model = Create(pdf);
    ASSERT_NE(model, nullptr) << (Reports().empty() ? "" : Reports()[0].message);
    const std::vector<ParagraphFacts> paragraphs = Read(model);
    EXPECT_TRUE(Reports().empty()) << Reports()[0].message;

    std::string expectedText;
    for (const Expected& paragraph : kOfficeParagraphs) {
        expectedText += std::string(paragraph.text) + "\n";
    }
    // The search below steps over paragraphs it does not know. This score over the whole text is
    // what notices extra or doubled text.
    const double similarity = Similarity(Joined(paragraphs), Normalized(expectedText));
    RecordProperty("similarity", std::to_string(similarity));
    EXPECT_GE(similarity, 0.98) << Joined(paragraphs);

    // Each paragraph of the source, found in order, with its levels.
    size_t next = 0;
    // Handles of the two lists, 0 until the first item of each has been met.
    uint64_t bullets = 0;
    uint64_t numbers = 0;
    uint32_t number = 0;
    for (const Expected& expected : kOfficeParagraphs) {
        SCOPED_TRACE(expected.text);
        const auto found = std::find_if(
            paragraphs.begin() + static_cast<std::ptrdiff_t>(next), paragraphs.end(),
            [&](const ParagraphFacts& p) { return Similarity(Normalized(p.text), expected.text) >= 0.95; });
        // Must end the test: with nothing found, next would lie beyond the end and the following
        // search would start outside the vector. The limit of 0.95 also keeps labels out of the
        // text: "2. " before the 37 bytes of the treasurer's item gives 1 - 3/40 = 0.925, too low.
        ASSERT_NE(found, paragraphs.end());
        // The next search starts behind this match, so no paragraph can serve twice and the order
        // is checked as well.
        next = static_cast<size_t>(found - paragraphs.begin()) + 1;
        EXPECT_EQ(found->outlineLevel, expected.outlineLevel);
        EXPECT_EQ(found->inList, expected.listLevel >= 0);
        if (expected.listLevel < 0) {
            continue;
        }
        EXPECT_EQ(found->listLevel, static_cast<uint32_t>(expected.listLevel));
        // The table does not say which list an item is in, so words do: "members" or "budget"
        // occur in the three numbered items and in none of the bulleted ones. An item added to the
        // table must keep to this.
        const bool numbered = std::string(expected.text).find("members") != std::string::npos ||
                              std::string(expected.text).find("budget") != std::string::npos;
        // The first item of a list sets the handle and the later ones must repeat it, so the
        // nested bullet has to belong to the same list as the bullets around it.
        uint64_t& list = numbered ? numbers : bullets;
        if (list == 0) {
            list = found->list;
        }
        EXPECT_EQ(found->list, list);
        if (numbered) {
            // Counts the numbered items met so far, so they must read 1, 2, 3 with labels "1.",
            // "2.", "3."; the point is the num-suffix of the list style.
            ++number;
            EXPECT_EQ(found->number, number);
            EXPECT_EQ(found->label, std::to_string(number) + ".");
        } else {
            // A bullet only has to have some label; which character it is stays unchecked.
            EXPECT_FALSE(found->label.empty());
        }
    }
    EXPECT_NE(bullets, numbers);

    // The runs of the formatted sentence: bold, italic and 18 points in a
    // 12-point regular text.
    const auto sentence = std::find_if(paragraphs.begin(), paragraphs.end(),
                                       [](const ParagraphFacts& p) { return p.text.rfind("Some words", 0) == 0; });
    // The sentence is dereferenced in the loop below, so a missing one must stop the test here.
    ASSERT_NE(sentence, paragraphs.end());
    const struct {
        const char* words;
        uint32_t weight;
        bool italic;
        double size;
    } runs[] = {{"Some words are", 400, false, 12},
                {"strongly marked", 700, false, 12},
                {"gently leaning", 400, true, 12},
                {"rather large", 400, false, 18},
                {"in this sentence", 400, false, 12}};
    for (const auto& expected : runs) {
        SCOPED_TRACE(expected.words);
        // Looks for a run that contains the words, not one equal to them, because a run may also
        // carry the spaces at its ends.
        const auto run = std::find_if(sentence->runs.begin(), sentence->runs.end(), [&](const RunFacts& r) {
            return r.text.find(expected.words) != std::string::npos;
        });
        ASSERT_NE(run, sentence->runs.end());
        // Only the side of 600 counts: any weight from 600 up passes as bold, and any below as
        // regular.
        EXPECT_EQ(run->weight >= 600, expected.weight >= 600);
        EXPECT_EQ(run->italic, expected.italic);
        EXPECT_NEAR(run->size, expected.size, 0.5);
    }
    // Headings are larger than the body.
    EXPECT_NEAR(paragraphs[0].runs.at(0).size, 20, 0.5);
    // The title is styled H1 in the document, 20 points and bold. Reading paragraphs[0] is
    // possible because the loop above has already found paragraphs.
    EXPECT_GE(paragraphs[0].runs.at(0).weight, 600u);
}

// Checks the range of list levels on a freshly converted document, then the order of links on a
// sample file, where null stands for an empty link.
TEST_F(ModelTextApi, ListLevelsAreCheckedAndLinksCompareBothWays)
{
    if (!nf_test::HasProgram("soffice")) {
        GTEST_SKIP() << "soffice missing";
    }
    const std::string source = m_scratch / "levels.fodt";
    std::ofstream(source, std::ios::binary) << kOfficeDocument;
    nf_test::RunTool("timeout 300 soffice --headless -env:UserInstallation=file://" +
                     (m_scratch.Path() / "lo_profile").string() + " --convert-to pdf --outdir " +
                     nf_test::ShellQuoted(m_scratch.Path().string()) + " " + nf_test::ShellQuoted(source));
    void* model = Create(m_scratch / "levels.pdf");
    ASSERT_NE(model, nullptr);
    void* lists = NF_FN(Lib(), NorvaFramework_Model_CoreModel_GetLists)(model);
    void* listsCollection = NF_FN(Lib(), NorvaFramework_Model_ListsCollection_SWIGSmartPtrUpcast)(lists);
    const std::vector<void*> items = Children(listsCollection);
    ASSERT_FALSE(items.empty());
    // The first list is expected to be the bulleted one, which the format check further down
    // relies on.
    void* list = NF_FN(Lib(), NorvaFramework_Model_Plumbing_List_DynamicCast)(items[0]);
    ASSERT_NE(list, nullptr);
    void* levels = NF_FN(Lib(), NorvaFramework_Model_Plumbing_List_GetListLevels)(list);
    ASSERT_NE(levels, nullptr);
    // There are nine levels although the document styles only two for its bullets, so valid
    // indexes run from 0 to 8.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Plumbing_ListLevels_Count_get)(levels), 9);
    void* last = NF_FN(Lib(), NorvaFramework_Model_Plumbing_ListLevels_GetListStyle)(levels, 8);
    EXPECT_NE(last, nullptr);
    NF_FN(Lib(), delete_NorvaFramework_Model_Plumbing_ListStyle)(last);
    EXPECT_TRUE(Reports().empty());
    // One past the end and one below the start. Each must give null and exactly one report, and
    // clearing it lets the next round count from none again.
    for (const int32_t index : {9, -1}) {
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Plumbing_ListLevels_GetListStyle)(levels, index), nullptr);
        // The first report is read next, so the wrong number of them must end the test.
        ASSERT_EQ(Reports().size(), 1u) << index;
        EXPECT_EQ(Reports()[0].message, "index");
        ClearReports();
    }
    void* first = NF_FN(Lib(), NorvaFramework_Model_Plumbing_ListLevels_GetListStyle)(levels, 0);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Plumbing_ListStyle_Format_get)(first), 0); // bullets
    NF_FN(Lib(), delete_NorvaFramework_Model_Plumbing_ListStyle)(first);
    NF_FN(Lib(), delete_NorvaFramework_Model_Plumbing_ListLevels)(levels);
    NF_FN(Lib(), delete_NorvaFramework_Model_Plumbing_List)(list);
    NF_FN(Lib(), delete_NorvaFramework_Model_Plumbing_NorvaCollection)(listsCollection);
    NF_FN(Lib(), delete_NorvaFramework_Model_ListsCollection)(lists);

    // An empty link sorts before any other, on either side.
    void* linkModel = Create(Corpus(kLinkFile));
    ASSERT_NE(linkModel, nullptr);
    void* links = NF_FN(Lib(), NorvaFramework_Model_CoreModel_GetHyperlinks)(linkModel);
    void* linksCollection = NF_FN(Lib(), NorvaFramework_Model_HyperlinksCollection_SWIGSmartPtrUpcast)(links);
    const std::vector<void*> found = Children(linksCollection);
    // Two empty links are equal. This needs no link from the file, so it stands before the check
    // that there is one.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Plumbing_Hyperlink_Compare)(nullptr, nullptr), 0);
    ASSERT_FALSE(found.empty());
    {
        void* link = NF_FN(Lib(), NorvaFramework_Model_Plumbing_Hyperlink_DynamicCast)(found[0]);
        ASSERT_NE(link, nullptr);
        // Swapping the arguments must swap the sign, 1 against -1, and a link must equal itself; a
        // sort by this order depends on both.
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Plumbing_Hyperlink_Compare)(link, nullptr), 1);
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Plumbing_Hyperlink_Compare)(nullptr, link), -1);
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Plumbing_Hyperlink_Compare)(link, link), 0);
        // The box is cast a second time, to the narrower class. Null means the first link is not
        // external, and the address is then not checked.
        if (void* external = NF_FN(Lib(), NorvaFramework_Model_Plumbing_ExternalHyperlink_DynamicCast)(found[0])) {
            const std::string url = Utf8(Lib().TakeString(
                NF_FN(Lib(), NorvaFramework_Model_Plumbing_ExternalHyperlink_GetDestination)(external)));
            // Searching backwards from position 0 can match only at the very start, so this is a
            // prefix test, and "https" passes too.
            EXPECT_EQ(url.rfind("http", 0), 0u) << url;
            NF_FN(Lib(), delete_NorvaFramework_Model_Plumbing_ExternalHyperlink)(external);
        }
        NF_FN(Lib(), delete_NorvaFramework_Model_Plumbing_Hyperlink)(link);
    }
    EXPECT_TRUE(Reports().empty());
    NF_FN(Lib(), delete_NorvaFramework_Model_Plumbing_NorvaCollection)(linksCollection);
    NF_FN(Lib(), delete_NorvaFramework_Model_HyperlinksCollection)(links);
}

// Walks up and down the style classes by casts, then closes the model while template handles are
// still held, to see how calls on them fail.
TEST_F(ModelTextApi, FontsStylesAndTemplatesAtTheBoundary)
{
    void* model = Create(Corpus(kWriterFile));
    ASSERT_NE(model, nullptr);
    void* fonts = NF_FN(Lib(), NorvaFramework_Model_CoreModel_GetFonts)(model);
    void* fontsCollection = NF_FN(Lib(), NorvaFramework_Model_FontsCollection_SWIGSmartPtrUpcast)(fonts);
    const std::vector<void*> items = Children(fontsCollection);
    ASSERT_FALSE(items.empty());
    void* font = NF_FN(Lib(), NorvaFramework_Model_Plumbing_Font_DynamicCast)(items[0]);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(Utf8(Lib().TakeString(NF_FN(Lib(), NorvaFramework_Model_Plumbing_Font_GetName)(font))), "DejaVu Sans");
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Plumbing_Font_Bold_get)(font), 0u);
    // Compares two widths instead of fixing either: in a proportional font "m" is wider than "i",
    // so a single width for all glyphs would fail.
    EXPECT_GT(NF_FN(Lib(), NorvaFramework_Model_Plumbing_Font_GetGlyphWidth)(font, 'm'),
              NF_FN(Lib(), NorvaFramework_Model_Plumbing_Font_GetGlyphWidth)(font, 'i'));
    // A null text reads as empty; the font's tag is not part of the result.
    EXPECT_EQ(
        Lib().TakeString(NF_FN(Lib(), NorvaFramework_Model_Plumbing_Font_TransformPrivateToUnicode)(font, nullptr)),
        u"");
    // U+F041 lies in the private use area and comes back as U+0041, "A", while the "z" is
    // unchanged. The letter after the escape must not be a hex digit, or the compiler would read
    // it as part of the number.
    EXPECT_EQ(
        Lib().TakeString(NF_FN(Lib(), NorvaFramework_Model_Plumbing_Font_TransformPrivateToUnicode)(font, u"\xF041z")),
        u"Az");
    EXPECT_TRUE(Reports().empty());
    NF_FN(Lib(), delete_NorvaFramework_Model_Plumbing_Font)(font);
    NF_FN(Lib(), delete_NorvaFramework_Model_Plumbing_NorvaCollection)(fontsCollection);
    NF_FN(Lib(), delete_NorvaFramework_Model_FontsCollection)(fonts);

    // The template is upcast twice, from paragraph style template to text style template to style
    // template, because the name and the base style are asked of the last. All three handles are
    // kept past the close below.
    void* normal = NF_FN(Lib(), NorvaFramework_Model_CoreModel_GetDefaultParagraphStyleTemplate)(model);
    ASSERT_NE(normal, nullptr);
    void* text = NF_FN(Lib(), NorvaFramework_Model_Plumbing_ParagraphStyleTemplate_SWIGSmartPtrUpcast)(normal);
    void* plain = NF_FN(Lib(), NorvaFramework_Model_Plumbing_TextStyleTemplate_SWIGSmartPtrUpcast)(text);
    EXPECT_EQ(Utf8(Lib().TakeString(NF_FN(Lib(), NorvaFramework_Model_Plumbing_StyleTemplate_GetName)(plain))),
              "Normal");
    // Normal is based on no other style, so null is the right answer here and not a failure.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Plumbing_StyleTemplate_GetStyleBasedOn)(plain), nullptr);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Plumbing_ParagraphStyleTemplate_OutlineLevel_get)(normal), 0);
    void* style = NF_FN(Lib(), NorvaFramework_Model_Plumbing_ParagraphStyleTemplate_GetParagraphStyle)(normal);
    void* textStyle = NF_FN(Lib(), NorvaFramework_Model_Plumbing_ParagraphStyle_SWIGSmartPtrUpcast)(style);
    void* base = NF_FN(Lib(), NorvaFramework_Model_Plumbing_TextStyle_SWIGSmartPtrUpcast)(textStyle);
    // After two upcasts the box still answers for the paragraph style it came from, with 2.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Plumbing_Style_GetObjectType)(base), 2);
    // A box of one style class is no box of another.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Plumbing_Style_GetObjectType)(style), 0);
    // The wrong box was refused with 0 and one report. Clearing it lets the later checks for no
    // reports hold.
    EXPECT_EQ(Reports().size(), 1u);
    ClearReports();
    // The way back down works from the base box because the object really is a paragraph style. A
    // cast to an unrelated class gives plain null without a report, unlike the call with the wrong
    // box above.
    void* cast = NF_FN(Lib(), NorvaFramework_Model_Plumbing_ParagraphStyle_DynamicCast)(base);
    EXPECT_NE(cast, nullptr);
    NF_FN(Lib(), delete_NorvaFramework_Model_Plumbing_ParagraphStyle)(cast);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Plumbing_ListStyle_DynamicCast)(base), nullptr);
    EXPECT_TRUE(Reports().empty());
    NF_FN(Lib(), delete_NorvaFramework_Model_Plumbing_Style)(base);
    NF_FN(Lib(), delete_NorvaFramework_Model_Plumbing_TextStyle)(textStyle);
    NF_FN(Lib(), delete_NorvaFramework_Model_Plumbing_ParagraphStyle)(style);
    EXPECT_TRUE(Reports().empty());

    // After the close, the wrappers still held reach nothing.
    NF_FN(Lib(), NorvaFramework_Model_CoreModel_Close)(model);
    ClearReports();
    // A getter that returns text fails with null and one that returns a number with 0, each
    // leaving one report, hence the two expected below.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Plumbing_StyleTemplate_GetName)(plain), nullptr);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Plumbing_ParagraphStyleTemplate_LeftIndent_get)(normal), 0.0);
    ASSERT_EQ(Reports().size(), 2u);
    EXPECT_EQ(Reports()[0].message, "DontUseCoreModelAfterClose");
    EXPECT_EQ(Reports()[1].message, "DontUseCoreModelAfterClose");
    ClearReports();
    // Releasing handles must still work once their model is closed.
    NF_FN(Lib(), delete_NorvaFramework_Model_Plumbing_StyleTemplate)(plain);
    NF_FN(Lib(), delete_NorvaFramework_Model_Plumbing_TextStyleTemplate)(text);
    NF_FN(Lib(), delete_NorvaFramework_Model_Plumbing_ParagraphStyleTemplate)(normal);
}
