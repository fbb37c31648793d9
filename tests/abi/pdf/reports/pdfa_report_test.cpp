// The PDF/A validation reports through their exports: reading the engine's
// XML report, the level, encryption and structure queries, saving, the
// collections, and the comparison of two reports.
#include "tests/abi/abi_support.h"
#include "tests/abi/document_api.h"

#include "pdf/reports/exports/pdf_reports_exports.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace fe;

namespace {

// An empty "issues" still makes a result: the file is listed and counted, with no categories in
// it. The target "PDF/A-2B" is what the level query turns into 4.
const char* const kCompliant = R"(<?xml version="1.0" encoding="UTF-8"?>
<compliance NAME="run" TARGET="PDF/A-2B" OPERATION="validate">
  <tool name="Norva Validator" version="3"/>
  <results file="/in/good.pdf"><info/><issues/></results>
</compliance>
)";

// Failures in several clauses and categories of one file, and a second file.
const char* const kFailures = R"(<?xml version="1.0" encoding="UTF-8"?>
<compliance TARGET="PDF/A-1B">
  <tool name="Norva Validator"/>
  <results file="/in/bad.pdf">
    <issues>
      <Fonts>
        <issue section="Fonts" standard=" pdfa " severity="error" clause="6.3.4" page="2">Font 'F1' is not embedded</issue>
        <issue section="Fonts" standard="pdfa" severity="warning" clause=" 6.3.5 , 6.3.6" offset="1024" traversalPath="/Page[2]">Subset</issue>
      </Fonts>
      <Metadata>
        <issue section="Metadata" standard="pdfa" severity="error" clause="6.7.2">No XMP</issue>
      </Metadata>
      <Fonts>
        <issue section="Fonts" standard="pdfa" severity="error" clause="6.3.7" page="0">Width mismatch</issue>
      </Fonts>
      <fonts>
        <issue section="Fonts" standard="pdfa" severity="error" clause="6.3.8"/>
      </fonts>
      <Zebra/>
    </issues>
  </results>
  <results file="/in/other.pdf"><issues><Actions><issue section="Actions" standard="pdfa" severity="error" clause="6.6.1">Launch</issue></Actions></issues></results>
</compliance>
)";

// The fixture hides who owns what. Handles are plain void pointers, so the compiler accepts a
// handle of one class where another is meant, and each must go to the delete helper of its own
// class. Reports can be opened in any number per test, because OpenXml gives each its own file.
class PdfAReports : public ExportTest {
protected:
    std::string Write(const std::string& name, const std::string& xml) const
    {
        const std::string path = m_folder / name;
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the path goes back and the engine opens it. Binary mode keeps the
        // bytes as given, which the non-ASCII and malformed inputs depend on.
        std::ofstream(path, std::ios::binary) << xml;
        return path;
    }
    // Returns a report handle even when the file cannot be read, so a bad path shows up in the
    // queries and not as a null here. The caller ends it with DeleteReport.
    void* Open(const std::string& path) const
    {
        return NF_FN(Lib(), new_NorvaFramework_Pdf_Reports_PdfAReport)(U16(path).c_str());
    }
    // The counter gives r0.xml, r1.xml and so on, so a second report opened in one test does not
    // overwrite the file of the first.
    void* OpenXml(const std::string& xml) const { return Open(Write("r" + std::to_string(m_count++) + ".xml", xml)); }
    // Takes the array over: the handle is deleted before the return, so a caller passes it
    // straight from the export and never uses it again.
    std::vector<std::string> Keys(void* strings) const
    {
        std::vector<std::string> keys;
        const uint32_t n = NF_FN(Lib(), NorvaFramework_StringsArray_size)(strings);
        for (uint32_t i = 0; i < n; ++i) {
            // Each item is fetched as a copy of its own and handed to TakeString, so the collected
            // keys do not depend on the array deleted below. The size is unsigned while the getter
            // wants a signed index, hence the cast.
            keys.push_back(Utf8(Lib().TakeString(
                NF_FN(Lib(), NorvaFramework_StringsArray_getitemcopy)(strings, static_cast<int32_t>(i)))));
        }
        NF_FN(Lib(), delete_NorvaFramework_StringsArray)(strings);
        return keys;
    }
    std::vector<std::string> ReportKeys(void* report) const
    {
        return Keys(NF_FN(Lib(), NorvaFramework_Pdf_Reports_PdfAReport_GetKeys)(report));
    }
    std::vector<std::string> ClassKeys(void* result) const
    {
        return Keys(NF_FN(Lib(), NorvaFramework_Pdf_Reports_PdfAResult_GetKeys)(result));
    }
    // New boxes the caller deletes.
    void* Result(void* report, const std::string& file) const
    {
        // The map handle is used without a delete, while the result taken from it is a separate
        // box. That box may outlive the report, which OnlyResult relies on. An unknown file name
        // is the caller's concern: nothing is checked here.
        void* map = NF_FN(Lib(), NorvaFramework_Pdf_Reports_PdfAReport_GetResults)(report);
        return NF_FN(Lib(), NorvaFramework_Pdf_Reports_PdfAResultsCollection_getitem)(map, U16(file).c_str());
    }
    // The key is the converted one, such as "fonts" for a "Fonts" element, and not the element
    // name as written. A key that is not there gives null and leaves a report behind.
    void* Class(void* result, const std::string& key) const
    {
        void* map = NF_FN(Lib(), NorvaFramework_Pdf_Reports_PdfAResult_GetClasses)(result);
        return NF_FN(Lib(), NorvaFramework_Pdf_Reports_PdfAProblemClassesCollection_getitem)(map, U16(key).c_str());
    }
    // Despite the "copy" in the export's name, the box refers to the same problem as the list
    // does: clearing Matched through it changes the next comparison of the category, as
    // CompareCategoriesPairOnce shows. An index out of range gives null and a report.
    void* Problem(void* category, int32_t index) const
    {
        void* list = NF_FN(Lib(), NorvaFramework_Pdf_Reports_PdfAProblemClass_GetPdfAProblems)(category);
        return NF_FN(Lib(), NorvaFramework_Pdf_Reports_PdfAProblemsCollection_getitemcopy)(list, index);
    }
    // For exports that return a writable buffer, which is handed over to TakeString. Exports that
    // return a const pointer go through View, which only reads the text. The const in the type
    // keeps a borrowed string from being passed here by mistake.
    std::string Text(char16_t* buffer) const { return Utf8(Lib().TakeString(buffer)); }
    std::string View(const char16_t* text) const { return Utf8(U16(text)); }
    // A comparison is not a pure query. It leaves the problems it pairs marked on both sides, so
    // the order of the calls in a test, and whether a result was compared before, decide the text
    // that comes back.
    std::string Compare(void* first, void* second, bool warnings) const
    {
        return Text(NF_FN(Lib(), NorvaFramework_Pdf_Reports_PdfAResult_Compare)(first, second, warnings ? 1 : 0));
    }
    // Reading the level can itself raise an error report, when the target is unknown or absent. A
    // test that expects no reports must check that before calling this, or use a known target.
    int32_t Mode(void* report) const { return NF_FN(Lib(), NorvaFramework_Pdf_Reports_PdfAReport_Mode_get)(report); }
    void DeleteReport(void* r) const { NF_FN(Lib(), delete_NorvaFramework_Pdf_Reports_PdfAReport)(r); }
    void DeleteResult(void* r) const { NF_FN(Lib(), delete_NorvaFramework_Pdf_Reports_PdfAResult)(r); }
    void DeleteClass(void* c) const { NF_FN(Lib(), delete_NorvaFramework_Pdf_Reports_PdfAProblemClass)(c); }
    void DeleteProblem(void* p) const { NF_FN(Lib(), delete_NorvaFramework_Pdf_Reports_PdfAProblem)(p); }

    // The single result of a report made of one "results" element holding
    // the given issues.
    void* OnlyResult(const std::string& issues)
    {
        // The issues are pasted in as raw markup, so they must be well formed; otherwise the whole
        // report reads as empty and the lookup below finds no file. An empty string is fine and
        // gives a result without categories.
        void* report = OpenXml("<compliance TARGET='PDF/A-2B'><results file='f.pdf'><issues>" + issues +
                               "</issues></results></compliance>");
        void* result = Result(report, "f.pdf");
        // The report goes first and the result is used afterwards, so every test built on this
        // helper also needs a result to stay valid without its report.
        DeleteReport(report);
        return result;
    }

    ScratchFolder m_folder;
    mutable int m_count = 0;
};

TEST_F(PdfAReports, CompliantReport)
{
    void* report = OpenXml(kCompliant);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Reports_PdfAReport_Count_get)(report), 1);
    EXPECT_EQ(ReportKeys(report), (std::vector<std::string>{"/in/good.pdf"}));
    EXPECT_EQ(Mode(report), 4);
    EXPECT_EQ(Text(NF_FN(Lib(), NorvaFramework_Pdf_Reports_PdfAReport_GetApplicationName)(report)), "Norva Validator");
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Reports_PdfAReport_Encrypted_get)(report), 0u);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Reports_PdfAReport_MissingStructTreeRoot_get)(report), 0u);
    void* result = Result(report, "/in/good.pdf");
    // A fatal check, because the calls below would otherwise run on a null handle and fail for a
    // reason that hides the real one.
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Reports_PdfAResult_Count_get)(result), 0);
    // With no categories on either side nothing is left over, so the text is the success line. Its
    // two leading spaces and the newline belong to the expected output.
    EXPECT_EQ(Compare(result, result, true), "  Success\n");
    EXPECT_GT(NF_FN(Lib(), NorvaFramework_Pdf_Reports_PdfAReport_GetMemorySize)(report), 0u);
    EXPECT_TRUE(Reports().empty());
    DeleteResult(result);
    DeleteReport(report);
}

TEST_F(PdfAReports, FailuresByCategoryAndProblemFields)
{
    void* report = OpenXml(kFailures);
    EXPECT_EQ(ReportKeys(report), (std::vector<std::string>{"/in/bad.pdf", "/in/other.pdf"}));
    EXPECT_EQ(Mode(report), 2);
    void* result = Result(report, "/in/bad.pdf");
    // Two "Fonts" elements and a "fonts" element feed one category; an
    // unconverted key with a capital sorts before the lower-case ones.
    EXPECT_EQ(ClassKeys(result), (std::vector<std::string>{"Zebra", "fonts", "metadata"}));
    void* fonts = Class(result, "fonts");
    // Two problems from the first "Fonts", one from the second and one from "fonts" make 2 + 1 + 1
    // = 4. The check is fatal because the loop below asks for the indices 0 to 3.
    ASSERT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Reports_PdfAProblemClass_Count_get)(fonts), 4);
    // An element without children still creates its category, so the lookup succeeds and only the
    // count is 0.
    void* empty = Class(result, "Zebra");
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Reports_PdfAProblemClass_Count_get)(empty), 0);

    struct Expected {
        const char* clause;
        const char* standard;
        const char* severity;
        const char* description;
        const char* text;
        const char* location;
    };
    // The rows follow document order across the merged elements. Blanks are trimmed, so " 6.3.5 ,
    // 6.3.6" becomes "6.3.5, 6.3.6" and " pdfa " becomes "pdfa". The path appears in the location
    // but not in the text. Page 0 is printed like any other page, so it differs from a missing
    // page, which leaves the text ending at the clause and the location empty.
    const Expected expected[] = {
        {"6.3.4", "pdfa", "error", "Font 'F1' is not embedded", "Fonts (pdfa error : 6.3.4) on page 2", "[page 2]"},
        {"6.3.5, 6.3.6", "pdfa", "warning", "Subset", "Fonts (pdfa warning : 6.3.5, 6.3.6) at offset=1024",
         "[offset=1024][path /Page[2]]"},
        {"6.3.7", "pdfa", "error", "Width mismatch", "Fonts (pdfa error : 6.3.7) on page 0", "[page 0]"},
        {"6.3.8", "pdfa", "error", "", "Fonts (pdfa error : 6.3.8)", ""},
    };
    for (int32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        void* p = Problem(fonts, i);
        const Expected& e = expected[i];
        EXPECT_EQ(View(NF_FN(Lib(), NorvaFramework_Pdf_Reports_PdfAProblem_GetClause)(p)), e.clause);
        EXPECT_EQ(View(NF_FN(Lib(), NorvaFramework_Pdf_Reports_PdfAProblem_GetStandard)(p)), e.standard);
        EXPECT_EQ(View(NF_FN(Lib(), NorvaFramework_Pdf_Reports_PdfAProblem_GetSeverity)(p)), e.severity);
        EXPECT_EQ(View(NF_FN(Lib(), NorvaFramework_Pdf_Reports_PdfAProblem_GetSection)(p)), "Fonts");
        EXPECT_EQ(View(NF_FN(Lib(), NorvaFramework_Pdf_Reports_PdfAProblem_GetDescription)(p)), e.description);
        EXPECT_EQ(Text(NF_FN(Lib(), NorvaFramework_Pdf_Reports_PdfAProblem_ToString)(p)), e.text);
        EXPECT_EQ(Text(NF_FN(Lib(), NorvaFramework_Pdf_Reports_PdfAProblem_GetLocation)(p)), e.location);
        // No comparison has run on this report, so the mark must still be unset.
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Reports_PdfAProblem_Matched_get)(p), 0u);
        DeleteProblem(p);
    }
    EXPECT_TRUE(Reports().empty());
    DeleteClass(empty);
    DeleteClass(fonts);
    DeleteResult(result);
    DeleteReport(report);
}

TEST_F(PdfAReports, ReportStructureRules)
{
    // Same file twice: the second element wins; one without "file" is skipped;
    // the last "tool" counts; the target attribute's name is read in any case.
    void* report =
        OpenXml("<compliance target='pdf/a-2b'><tool name='first'/><tool name=''/>"
                "<results file='a.pdf'><issues><Catalog><i clause='1'/></Catalog></issues></results>"
                "<results><issues><Catalog><i/></Catalog></issues></results>"
                "<results file=''/>"
                "<results file='a.pdf'><issues/><issues><Metadata><i/><i/></Metadata></issues></results></compliance>");
    // Four "results" elements leave one entry: two share a name, one has no "file" and one has an
    // empty "file", which counts as missing.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Reports_PdfAReport_Count_get)(report), 1);
    EXPECT_EQ(Mode(report), 4);
    // The last tool has an empty name, so the placeholder comes back. The earlier "first" is not
    // used as a fallback.
    EXPECT_EQ(Text(NF_FN(Lib(), NorvaFramework_Pdf_Reports_PdfAReport_GetApplicationName)(report)), "<unknown tool>");
    void* result = Result(report, "a.pdf");
    // The second "a.pdf" replaces the first and is not merged with it, so "catalog" is gone. Its
    // leading empty "issues" does not hide the one after it, which supplies "metadata".
    EXPECT_EQ(ClassKeys(result), (std::vector<std::string>{"metadata"}));
    DeleteResult(result);
    DeleteReport(report);
    EXPECT_TRUE(Reports().empty());
}

// Every child of "issues" is a category and every child of a category a
// problem, whatever it is: comments included.
TEST_F(PdfAReports, CommentsAreCategoriesAndProblems)
{
    void* result = OnlyResult("<!-- a --><Fonts><!-- b --></Fonts>");
    EXPECT_EQ(ClassKeys(result), (std::vector<std::string>{"comment", "fonts"}));
    void* fonts = Class(result, "fonts");
    void* p = Problem(fonts, 0);
    // Section, standard, severity and clause are all empty here, and only the fixed punctuation
    // between them remains: blank, bracket, blank, then the colon with its blanks.
    EXPECT_EQ(Text(NF_FN(Lib(), NorvaFramework_Pdf_Reports_PdfAProblem_ToString)(p)), " (  : )");
    EXPECT_EQ(Text(NF_FN(Lib(), NorvaFramework_Pdf_Reports_PdfAProblem_GetLocation)(p)), "");
    // The words inside the comment do not become the description.
    EXPECT_EQ(View(NF_FN(Lib(), NorvaFramework_Pdf_Reports_PdfAProblem_GetDescription)(p)), "");

    // The memory size is cached until the owner is told that it changed.
    const uint32_t before = NF_FN(Lib(), NorvaFramework_Pdf_Reports_PdfAProblemClass_GetMemorySize)(fonts);
    void* list = NF_FN(Lib(), NorvaFramework_Pdf_Reports_PdfAProblemClass_GetPdfAProblems)(fonts);
    // The list handle works on the category's own problems, so adding through it raises the
    // category's count from 1 to 2. The same problem may be in the list twice.
    NF_FN(Lib(), NorvaFramework_Pdf_Reports_PdfAProblemsCollection_Add)(list, p);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Reports_PdfAProblemClass_Count_get)(fonts), 2);
    // The earlier size call filled the cache, so the old number comes back although the count is
    // already 2. Without that first call there would be no stale value to see.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Reports_PdfAProblemClass_GetMemorySize)(fonts), before);
    NF_FN(Lib(), NorvaFramework_Pdf_Reports_PdfAProblemClass_OnMemorySizeChanged)(fonts);
    EXPECT_GT(NF_FN(Lib(), NorvaFramework_Pdf_Reports_PdfAProblemClass_GetMemorySize)(fonts), before);
    EXPECT_TRUE(Reports().empty());
    DeleteProblem(p);
    DeleteClass(fonts);
    DeleteResult(result);
}

TEST_F(PdfAReports, ModeOfEachTarget)
{
    // The numbers do not follow the letters: 3A is 8 while 3B is 7, and 1A is 3 while 1B is 2.
    // Case is ignored but blanks are not trimmed, so " PDF/A-2B" is unknown although "Pdf/A-2B" is
    // 4. An unknown, blank-led or empty target gives 0.
    const std::pair<const char*, int32_t> cases[] = {
        {"PDF/A-1A", 3}, {"pdf/a-1b", 2}, {"PDF/A-2A", 5},  {"Pdf/A-2B", 4}, {"PDF/A-2U", 6}, {"PDF/A-3A", 8},
        {"PDF/A-3B", 7}, {"pdf/a-3u", 9}, {" PDF/A-2B", 0}, {"PDF/A-4", 0},  {"", 0},
    };
    for (const auto& [target, mode] : cases) {
        SCOPED_TRACE(target);
        // Targets of level 0 leave a report behind, so each round starts from an empty list to
        // judge only its own.
        ClearReports();
        void* report = OpenXml(std::string("<compliance TARGET='") + target + "'/>");
        EXPECT_EQ(Mode(report), mode);
        // The report comes from the level query just above and not from loading, so this check has
        // to follow it.
        if (mode == 0) {
            const Report r = Single();
            EXPECT_EQ(r.slot, "invalid");
            EXPECT_EQ(r.message, "ValidationModePdfInvalid");
        } else {
            EXPECT_TRUE(Reports().empty());
        }
        DeleteReport(report);
    }
}

TEST_F(PdfAReports, EncryptedAndMissingStructure)
{
    struct Case {
        const char* issues;
        bool encrypted;
        bool missingStructure;
    };
    const Case cases[] = {
        {"<File_structure><i clause=' 6.1.3 ' standard='pdfa-2' severity='fatalError'>The 'Encrypt' key</i>"
         "</File_structure>",
         true, false},
        {"<File_structure><i clause='6.1.3' standard='pdfa' severity='error'>'Encrypt'</i></File_structure>", false,
         false},
        {"<File_structure><i clause='6.1.3,6.1.4' standard='pdfa' severity='fatalError'>'Encrypt'</i>"
         "</File_structure>",
         false, false},
        {"<File_structure><i clause='6.1.3' standard='pdfa' severity='fatalError'>Encrypt</i></File_structure>", false,
         false},
        {"<logicalStructure><i clause='6.7.3.3' standard='pdfa-3' severity='warning'/></logicalStructure>", false,
         true},
        {"<logicalStructure><i clause='6.8.3.3' standard='pdfa' severity='error'/></logicalStructure>", false, true},
        {"<logicalStructure><i clause='6.8.3.3' standard='pdfa-2' severity='error'/></logicalStructure>", false, false},
        {"<logicalStructure><i clause='6.7.3.3' standard='pdfa-2' severity='fatalError'/></logicalStructure>", false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.issues);
        // The issue sits in the second file, behind one without issues, so the report's answer
        // must come from looking past its first result. No target is given, which stays silent
        // because the level is not asked for.
        void* report = OpenXml(std::string("<compliance><results file='x.pdf'><issues/></results><results "
                                           "file='y.pdf'><issues>") +
                               c.issues + "</issues></results></compliance>");
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Reports_PdfAReport_Encrypted_get)(report), c.encrypted ? 1u : 0u);
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Reports_PdfAReport_MissingStructTreeRoot_get)(report),
                  c.missingStructure ? 1u : 0u);
        void* result = Result(report, "y.pdf");
        // The result for "y.pdf" must give the same two answers on its own as the whole report
        // did.
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Reports_PdfAResult_Encrypted_get)(result), c.encrypted ? 1u : 0u);
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Reports_PdfAResult_MissingStructTreeRoot_get)(result),
                  c.missingStructure ? 1u : 0u);
        DeleteResult(result);
        DeleteReport(report);
    }
    EXPECT_TRUE(Reports().empty());
}

// A report that cannot be read is an empty report, never a crash: the
// level query is the error that tells.
TEST_F(PdfAReports, UnreadableReportsAreEmpty)
{
    // The second text breaks off after naming a file, and that file must not show up: a partly
    // read document is dropped as a whole. The fourth is well-formed XML, but its root element is
    // not "compliance", so its result is ignored too.
    const std::string cases[] = {
        "",
        "<compliance TARGET='PDF/A-2B'><results file='a.pdf'>",
        "\x01\x02 not xml at all",
        "<other TARGET='PDF/A-2B'><results file='a.pdf'/></other>",
        std::string(100000, '<'),
    };
    // The first path is never written and the second is the folder itself, so opening fails in two
    // ways before any content matters.
    std::vector<std::string> paths{m_folder / "missing.xml", m_folder.Path().string()};
    for (const std::string& xml : cases) {
        // The list already holds two paths, so the names run from bad2.xml to bad6.xml, each
        // distinct because the list grows with every round.
        paths.push_back(Write("bad" + std::to_string(paths.size()) + ".xml", xml));
    }
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        ClearReports();
        void* report = Open(path);
        ASSERT_NE(report, nullptr);
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Reports_PdfAReport_Count_get)(report), 0);
        EXPECT_TRUE(ReportKeys(report).empty());
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Reports_PdfAReport_Encrypted_get)(report), 0u);
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Reports_PdfAReport_MissingStructTreeRoot_get)(report), 0u);
        EXPECT_EQ(Text(NF_FN(Lib(), NorvaFramework_Pdf_Reports_PdfAReport_GetApplicationName)(report)),
                  "<unknown tool>");
        // This must stand before the level query, which is the first call in the round to raise a
        // report. Loading and the other queries have to be silent.
        EXPECT_TRUE(Reports().empty());
        EXPECT_EQ(Mode(report), 0);
        EXPECT_EQ(Single().message, "ValidationModePdfInvalid");
        DeleteReport(report);
    }
    // A null path gives an empty report as well, not a null handle, so it is deleted like the
    // others.
    void* none = NF_FN(Lib(), new_NorvaFramework_Pdf_Reports_PdfAReport)(nullptr);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Reports_PdfAReport_Count_get)(none), 0);
    DeleteReport(none);
}

TEST_F(PdfAReports, NonAsciiPathsAndMessages)
{
    // The text mixes accented Latin, Chinese characters and an emoji that takes two UTF-16 units,
    // so a conversion that handles single units only would damage it. There is no XML declaration,
    // so the reader has to fall back on UTF-8.
    const std::string xml = "<compliance TARGET='PDF/A-3U'><tool name='Prüfer ✓'/>"
                            "<results file='/données/résumé 📄.pdf'><issues><Fonts>"
                            "<i section='Schrift' standard='pdfa-3' severity='error' clause='6.2.11.4'>"
                            "Police « Ünïcödé » non incorporée 字体</i></Fonts></issues></results></compliance>";
    // The file name is non-ASCII as well, which tests opening the path apart from reading the
    // content.
    const std::string path = Write("rapport é 字.xml", xml);
    void* report = Open(path);
    EXPECT_EQ(Text(NF_FN(Lib(), NorvaFramework_Pdf_Reports_PdfAReport_GetApplicationName)(report)), "Prüfer ✓");
    EXPECT_EQ(ReportKeys(report), (std::vector<std::string>{"/données/résumé 📄.pdf"}));
    void* result = Result(report, "/données/résumé 📄.pdf");
    void* fonts = Class(result, "fonts");
    void* p = Problem(fonts, 0);
    EXPECT_EQ(View(NF_FN(Lib(), NorvaFramework_Pdf_Reports_PdfAProblem_GetDescription)(p)),
              "Police « Ünïcödé » non incorporée 字体");

    // Saved and read back, the report answers the same.
    const std::string copy = m_folder / "copie ü.xml";
    NF_FN(Lib(), NorvaFramework_Pdf_Reports_PdfAReport_Save)(report, U16(copy).c_str());
    EXPECT_TRUE(Reports().empty());
    void* again = Open(copy);
    EXPECT_EQ(ReportKeys(again), ReportKeys(report));
    // The target attribute survives the save: "PDF/A-3U" still answers 9.
    EXPECT_EQ(Mode(again), 9);
    void* other = Result(again, "/données/résumé 📄.pdf");
    // The two results come from separate loads, so their problems pair by content and not by being
    // the same object.
    EXPECT_EQ(Compare(result, other, true), "  Success\n");
    DeleteResult(other);
    DeleteReport(again);
    DeleteProblem(p);
    DeleteClass(fonts);
    DeleteResult(result);
    DeleteReport(report);
}

TEST_F(PdfAReports, SaveWritesTheLoadedDocument)
{
    void* report = OpenXml(kFailures);
    // A result removed through the collection is still written.
    void* map = NF_FN(Lib(), NorvaFramework_Pdf_Reports_PdfAReport_GetResults)(report);
    // The return value 1 says that the entry was found and removed. The handle works on the
    // report's own results, so the report's count drops from 2 to 1.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Reports_PdfAResultsCollection_Remove)(map, u"/in/other.pdf"), 1u);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Reports_PdfAReport_Count_get)(report), 1);
    const std::string copy = m_folder / "saved.xml";
    NF_FN(Lib(), NorvaFramework_Pdf_Reports_PdfAReport_Save)(report, U16(copy).c_str());
    std::ifstream in(copy, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // The line break and the two-blank indent before "tool" must be in the saved text, as they are
    // in the loaded one.
    EXPECT_NE(text.str().find("\n  <tool"), std::string::npos);
    void* again = Open(copy);
    // Both files are back, although the report in memory holds only one: saving writes the
    // document that was read and not the current collection.
    EXPECT_EQ(ReportKeys(again), (std::vector<std::string>{"/in/bad.pdf", "/in/other.pdf"}));
    DeleteReport(again);
    EXPECT_TRUE(Reports().empty());

    // A file that cannot be written is a failure, not a success.
    NF_FN(Lib(), NorvaFramework_Pdf_Reports_PdfAReport_Save)(report, U16(m_folder / "no/such/x.xml").c_str());
    EXPECT_EQ(Single().message, "PdfAReportSaveFailed");
    // The failed save must not create the missing folder on its way.
    EXPECT_FALSE(std::filesystem::exists(m_folder / "no"));
    DeleteReport(report);
}

TEST_F(PdfAReports, NullHandlesAndBadIndices)
{
    // A null handle gives the neutral value of the return type, 0 here and a null string below,
    // together with an "argnull" report. The reports are cleared between steps so that each check
    // sees only its own.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Reports_PdfAReport_Count_get)(nullptr), 0);
    EXPECT_EQ(Single().slot, "argnull");
    ClearReports();
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Reports_PdfAProblem_ToString)(nullptr), nullptr);
    EXPECT_EQ(Single().slot, "argnull");
    ClearReports();

    void* result = OnlyResult("<Fonts><i clause='1'/></Fonts>");
    void* fonts = Class(result, "fonts");
    void* list = NF_FN(Lib(), NorvaFramework_Pdf_Reports_PdfAProblemClass_GetPdfAProblems)(fonts);
    // The list holds one problem, so 0 is the only valid index.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Reports_PdfAProblemsCollection_getitemcopy)(list, 5), nullptr);
    EXPECT_EQ(Single().message, "index");
    ClearReports();
    EXPECT_EQ(Class(result, "nothing"), nullptr);
    EXPECT_EQ(Reports().size(), 1u);
    ClearReports();

    // A comparison against nothing is refused and touches neither side.
    EXPECT_EQ(Compare(result, nullptr, true), "");
    EXPECT_EQ(Single().message, "NorvaFramework::Pdf::Reports::PdfAResult const & type is null");
    ClearReports();
    EXPECT_EQ(Text(NF_FN(Lib(), NorvaFramework_Pdf_Reports_PdfAProblemClass_Compare)(fonts, nullptr, 1)), "");
    EXPECT_EQ(Single().slot, "argnull");
    ClearReports();
    void* p = Problem(fonts, 0);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Reports_PdfAProblem_Matched_get)(p), 0u);
    // Null as the second problem gives 0, the same answer as for an unequal one. A problem is
    // equal to itself.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Reports_PdfAProblem_IsEqual)(p, nullptr), 0u);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Reports_PdfAProblem_IsEqual)(p, p), 1u);
    // A handle of another class is refused.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Reports_PdfAProblem_IsEqual)(p, fonts), 0u);
    // The slot is "arg" and not "argnull": the handle exists but is of the wrong class.
    EXPECT_EQ(Single().slot, "arg");
    DeleteProblem(p);
    DeleteClass(fonts);
    DeleteResult(result);
}

TEST_F(PdfAReports, CompareTexts)
{
    const std::string base = "<Fonts><i section='Fonts' standard='pdfa' severity='error' clause='6.3.4' page='1'>"
                             "Not embedded</i></Fonts>";
    // Two loads of the same text give separate problems that start unmarked, so all of them can
    // pair.
    void* first = OnlyResult(base);
    void* same = OnlyResult(base);
    EXPECT_EQ(Compare(first, same, true), "  Success\n");
    DeleteResult(same);

    // A problem added in the 2nd report (differing only in page and
    // description pairs nothing new), and a category only there.
    void* first2 = OnlyResult(base);
    // A fresh load stands on the 1st side because the problem in the earlier one is already
    // paired. Here clause 6.3.4 pairs although page 1 became 7 and the text changed, while 6.3.5
    // has no partner and is left over.
    void* added = OnlyResult(
        "<Fonts><i section='Fonts' standard='pdfa' severity='error' clause='6.3.4' page='7'>Other text</i>"
        "<i section='Fonts' standard='pdfa' severity='error' clause='6.3.5'/></Fonts>"
        "<Actions><i section='Actions' standard='pdfa' severity='error' clause='6.6.1'>Launch</i></Actions>");
    // A category on one side prints each problem's text and description. A shared one prints
    // section, text, side and location instead, so "Fonts" appears twice and the blank before the
    // newline stays when the location is empty.
    EXPECT_EQ(Compare(first2, added, false), "  'actions' problems found in 2nd report but missing from 1st report\n"
                                             "    Actions (pdfa error : 6.6.1): Launch\n"
                                             "  Unmatched 'fonts' issues:\n"
                                             "    Fonts Fonts (pdfa error : 6.3.5) in 2nd report \n");
    // Pairs stay marked: the same comparison gives the same text.
    EXPECT_EQ(Compare(first2, added, false), Compare(first2, added, false));

    // Removed: the 1st report has a category and a problem the 2nd lacks; a
    // category only in the 1st lists its warnings whatever the switch says.
    void* removed = OnlyResult("");
    void* fuller = OnlyResult(
        "<Fonts><i section='Fonts' standard='pdfa' severity='warning' clause='6.3.9' offset='5'>W</i></Fonts>"
        "<Metadata/>");
    // The empty "metadata" category still gets its heading when only the 1st report has it.
    EXPECT_EQ(Compare(fuller, removed, false),
              "  'fonts' problems found in 1st report but are not present in 2nd report\n"
              "    Fonts (pdfa warning : 6.3.9) at offset=5: W\n"
              "  'metadata' problems found in 1st report but are not present in 2nd report\n");
    // Only-in-2nd categories of warnings only: nothing without warnings.
    EXPECT_EQ(Compare(removed, fuller, false), "  Success\n");
    // With warnings on, "fonts" appears, but the empty "metadata" is not mentioned: a category
    // found only in the 2nd report needs something to list, unlike one found only in the 1st.
    EXPECT_EQ(Compare(removed, fuller, true), "  'fonts' problems found in 2nd report but missing from 1st report\n"
                                              "    Fonts (pdfa warning : 6.3.9) at offset=5: W\n");
    EXPECT_TRUE(Reports().empty());
    for (void* r : {first, first2, added, removed, fuller}) {
        DeleteResult(r);
    }
}

TEST_F(PdfAReports, CompareCategoriesPairOnce)
{
    const std::string problem = "<i section='S' standard='pdfa' severity='error' clause='1'/>";
    const std::string warning = "<i section='S' standard='pdfa' severity='warning' clause='2' traversalPath='/a'/>";
    // Two identical errors on one side meet a single one on each of the other two, which shows
    // that one problem can serve as partner only once.
    void* twice = OnlyResult("<Fonts>" + problem + problem + warning + "</Fonts>");
    void* once = OnlyResult("<Fonts>" + problem + "</Fonts>");
    void* third = OnlyResult("<Fonts>" + problem + "</Fonts>");
    void* a = Class(twice, "fonts");
    void* b = Class(once, "fonts");
    void* c = Class(third, "fonts");
    auto compare = [&](void* x, void* y, bool w) {
        return Text(NF_FN(Lib(), NorvaFramework_Pdf_Reports_PdfAProblemClass_Compare)(x, y, w ? 1 : 0));
    };
    // The first error of the 1st side takes the only partner, so the second is left over. The
    // warning is unpaired too, but is not listed with the switch off. At this level there is no
    // category heading.
    EXPECT_EQ(compare(a, b, false), "    S S (pdfa error : 1) in 1st report \n");
    // The pair from the call above still stands, so the same error is left over, and the switch
    // adds the warning with its path as the location.
    EXPECT_EQ(compare(a, b, true), "    S S (pdfa error : 1) in 1st report \n"
                                   "    S S (pdfa warning : 2) in 1st report [path /a]\n");
    // The 2nd problem of the 1st side is still free, and pairs with the 3rd report's.
    EXPECT_EQ(compare(a, c, false), "");
    void* first = Problem(a, 0);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Reports_PdfAProblem_Matched_get)(first), 1u);
    // Clearing the mark frees this problem only. Its former partner keeps its own mark.
    NF_FN(Lib(), NorvaFramework_Pdf_Reports_PdfAProblem_Matched_set)(first, 0);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Reports_PdfAProblem_Matched_get)(first), 0u);
    // The problem is free again, but the one on the other side was taken by the earlier call, so
    // there is nothing to pair with and it is listed.
    EXPECT_EQ(compare(a, c, false), "    S S (pdfa error : 1) in 1st report \n");
    // A front-end class starts empty and compares with nothing left over.
    void* fresh = NF_FN(Lib(), new_NorvaFramework_Pdf_Reports_PdfAProblemClass)();
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Reports_PdfAProblemClass_Count_get)(fresh), 0);
    EXPECT_EQ(compare(fresh, fresh, true), "");
    EXPECT_TRUE(Reports().empty());
    DeleteClass(fresh);
    DeleteProblem(first);
    for (void* x : {a, b, c}) {
        DeleteClass(x);
    }
    for (void* r : {twice, once, third}) {
        DeleteResult(r);
    }
}

// Pairs found against a 2nd report stay: against a 3rd report with the same
// problems, only the 3rd report's side is left over.
TEST_F(PdfAReports, CompareWithAThirdReport)
{
    const std::string issues = "<Fonts><i section='S' standard='pdfa' severity='error' clause='1'/></Fonts>";
    void* first = OnlyResult(issues);
    void* second = OnlyResult(issues);
    void* third = OnlyResult(issues);
    EXPECT_EQ(Compare(first, second, false), "  Success\n");
    // The 1st report's problem is already paired, so it is neither listed nor available, and the
    // problem of the other report stays alone. "2nd report" in the text means the second argument,
    // here the variable third.
    EXPECT_EQ(Compare(first, third, false), "  Unmatched 'fonts' issues:\n"
                                            "    S S (pdfa error : 1) in 2nd report \n");
    EXPECT_TRUE(Reports().empty());
    for (void* r : {first, second, third}) {
        DeleteResult(r);
    }
}

} // namespace
