// The data converter through its exports on real files: the tables of a
// PDF as CSV, SQL and XLSX files named and placed after the source or the
// target, the UTF-8 byte-order mark on CSV text that needs it, and a PDF
// without a table answered with a status and no file.
#include "converters/directors/exports/converter_directors_exports.h"
#include "converters/tables/exports/data_exports.h"
#include "tests/abi/converters/converter_api.h"
#include "tests/abi/document_api.h"
#include "tests/abi/private_temporary_folder.h"
#include "tests/common/file_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using namespace fe;

namespace {

namespace fs = std::filesystem;

// The tests drive one converter through the library's C exports, each looked up by NF_FN, and
// judge it by its results, the reports raised and the bytes on disk. The fixture holds two handles
// to that converter: the derived one takes sources, settings and Convert, the base one takes the
// output directory and gives the results. A test adds sources, sets a format, converts, then reads
// result 0 as a FrontResult. The checks for leftover temporaries come last, once results and
// mostly the converter too are released.
const std::string kBom = "\xEF\xBB\xBF";

// Resolves against the test data directory, where Corpus resolves against the separate corpus
// directory.
std::string DataFile(const std::string& relative)
{
    return std::string(NF_TEST_DATA_DIR) + "/" + relative;
}

// Bare names, not recursive. They are sorted because directory_iterator promises no order and the
// tests compare the whole list.
std::vector<std::string> Listing(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class DataConverter : public PrivateTemporaryFolderTest {
protected:
    void SetUp() override
    {
        PrivateTemporaryFolderTest::SetUp();
        NewConverter();
    }
    // Starts again from default settings and no sources. It may be called at any time: the current
    // converter is dropped first, and in SetUp, with m_data still null, that drop does nothing.
    void NewConverter()
    {
        DropConverter();
        m_data = NF_FN(Lib(), new_NorvaFramework_Converters_PdfToDataConverter)();
        // A second handle to the same converter, typed as its base; it needs a delete of its own.
        m_base = NF_FN(Lib(), NorvaFramework_Converters_PdfToDataConverter_SWIGSmartPtrUpcast)(m_data);
    }
    void TearDown() override
    {
        // The converter goes before the folder, the reverse of SetUp.
        DropConverter();
        PrivateTemporaryFolderTest::TearDown();
    }
    void DropConverter()
    {
        // m_data alone tells whether a converter exists, so a test may drop it early and TearDown
        // can call this again. m_base keeps its old value after a drop and must not be used until
        // NewConverter sets it.
        if (m_data != nullptr) {
            NF_FN(Lib(), delete_NorvaFramework_Converters_Converter)(m_base);
            NF_FN(Lib(), delete_NorvaFramework_Converters_PdfToDataConverter)(m_data);
            m_data = nullptr;
        }
    }
    void Add(const std::string& path) const
    {
        NF_FN(Lib(), NorvaFramework_Converters_PdfToDataConverter_AddSourceFile__SWIG_0)(m_data, U16(path).c_str());
    }
    void SetFormat(int32_t format) const
    {
        NF_FN(Lib(), NorvaFramework_Converters_PdfToDataConverter_ExportFormat_set)(m_data, format);
    }
    // Asking twice for the same name gives the same folder, since create_directories accepts one
    // that exists.
    fs::path Out(const std::string& name = "out") const
    {
        const fs::path out = m_scratch.Path() / name;
        fs::create_directories(out);
        return out;
    }
    std::string NoReports() const { return Reports().empty() ? "" : Reports()[0].message; }

    void* m_data = nullptr;
    void* m_base = nullptr;
};

// One table of a real PDF, in every format: a single file in the output
// directory named after the source with the format's extension.
TEST_F(DataConverter, ACorpusTableArrivesAsOneFileOfEachFormat)
{
    const std::string source = Corpus("sample-files/011-google-doc-document/google-doc-document.pdf");
    struct Case {
        int32_t format;
        const char* extension;
    };
    // Formats 2 and 3 share the sql extension. Each round therefore has its own folder, out0 to
    // out3, so that a listing with one file can only be that round's work.
    for (const Case& c : {Case{0, "csv"}, Case{2, "sql"}, Case{3, "sql"}, Case{1, "xlsx"}}) {
        SCOPED_TRACE(c.format);
        const fs::path out = Out(std::string("out") + std::to_string(c.format));
        NewConverter();
        Add(source);
        SetFormat(c.format);
        NF_FN(Lib(), NorvaFramework_Converters_Converter_SetOutputDirectory)(m_base, U16(out.string()).c_str());
        NF_FN(Lib(), NorvaFramework_Converters_PdfToDataConverter_Convert)(m_data);
        EXPECT_TRUE(Reports().empty()) << NoReports();
        // Fatal, because the block below reads result 0.
        ASSERT_EQ(ResultCount(Lib(), m_base), 1u);
        const fs::path expected = out / (std::string("google-doc-document.") + c.extension);
        {
            // The result is released at the end of this block and the converter soon after. The
            // file must outlast both, which separates a file in an output directory from a
            // temporary one.
            FrontResult result(Lib(), m_base, 0);
            ASSERT_EQ(result.Status(), 0);
            EXPECT_EQ(result.Paths(), std::vector<std::string>{expected.string()});
        }
        EXPECT_EQ(Listing(out), std::vector<std::string>{expected.filename().string()});
        const std::string bytes = nf_test::FileBytes(expected);
        ASSERT_FALSE(bytes.empty());
        // An XLSX file is a zip package and starts with PK. The text formats must not, which
        // catches a workbook written under a csv or sql name.
        if (c.format == 1) {
            EXPECT_EQ(bytes.substr(0, 2), "PK");
        } else {
            EXPECT_NE(bytes.substr(0, 2), "PK");
        }
        DropConverter();
        EXPECT_TRUE(fs::exists(expected));
        EXPECT_TRUE(TemporaryFolderEmpty());
    }
}

// Later tables take "_2" onward; only the CSV text with a byte above 127
// gets the mark, followed by exactly what the engine wrote.
TEST_F(DataConverter, TablesAreNumberedAndOnlyUtf8CsvThatNeedsItIsMarked)
{
    const fs::path out = Out();
    Add(DataFile("reflow_data/two_tables.pdf"));
    NF_FN(Lib(), NorvaFramework_Converters_Converter_SetOutputDirectory)(m_base, U16(out.string()).c_str());
    NF_FN(Lib(), NorvaFramework_Converters_PdfToDataConverter_Convert)(m_data);
    EXPECT_TRUE(Reports().empty()) << NoReports();
    {
        // One source gives one result however many tables it has; the paths come in table order,
        // the first without a number.
        FrontResult result(Lib(), m_base, 0);
        ASSERT_EQ(result.Status(), 0);
        EXPECT_EQ(result.Paths(),
                  (std::vector<std::string>{(out / "two_tables.csv").string(), (out / "two_tables_2.csv").string()}));
    }
    // Comparing the whole file also pins the defaults: comma, CRLF after every row, no quotes.
    // This table is plain ASCII and stays unmarked although the same run marks the next one, so
    // the mark is decided for each file.
    EXPECT_EQ(nf_test::FileBytes(out / "two_tables.csv"), "Region,Q1,Q2\r\nNorth,120,135\r\nSouth,98,101\r\n");
    // A hex escape swallows every hex digit that follows it. These literals work because the
    // letters after the escapes, r and o, are not hex digits; a name with a to f there would have
    // to be split.
    EXPECT_EQ(nf_test::FileBytes(out / "two_tables_2.csv"),
              kBom + "Name,City\r\nJos\xC3\xA9,Z\xC3\xBCrich\r\nChlo\xC3\xA9,Besan\xC3\xA7on\r\n");

    // Another code page, or SQL text: no mark.
    const fs::path other = Out("other");
    // The same converter goes on with the same source; only the folder changes, so the files
    // checked above are left alone.
    NF_FN(Lib(), NorvaFramework_Converters_Converter_SetOutputDirectory)(m_base, U16(other.string()).c_str());
    // The second table still has its accented letters here, so the missing mark comes from the
    // encoding and not from plain text.
    NF_FN(Lib(), NorvaFramework_Converters_PdfToDataConverter_SetEncoding)(m_data, 1252);
    NF_FN(Lib(), NorvaFramework_Converters_PdfToDataConverter_Convert)(m_data);
    // UTF-8 is restored before the SQL run, so that there the missing mark is due to the format
    // alone.
    NF_FN(Lib(), NorvaFramework_Converters_PdfToDataConverter_SetEncoding)(m_data, 65001);
    SetFormat(2);
    NF_FN(Lib(), NorvaFramework_Converters_PdfToDataConverter_Convert)(m_data);
    EXPECT_TRUE(Reports().empty()) << NoReports();
    // Both runs share the folder without a clash, since two tables in two formats give four
    // different names. The unnumbered files sort first because a dot comes before an underscore in
    // ASCII.
    EXPECT_EQ(Listing(other),
              (std::vector<std::string>{"two_tables.csv", "two_tables.sql", "two_tables_2.csv", "two_tables_2.sql"}));
    for (const std::string& name : Listing(other)) {
        const std::string bytes = nf_test::FileBytes(other / name);
        // Checked first because an empty file would pass the test for a missing mark.
        EXPECT_FALSE(bytes.empty()) << name;
        EXPECT_NE(bytes.substr(0, 3), kBom) << name;
    }
    EXPECT_TRUE(TemporaryFolderEmpty());
}

// Without an output directory the tables are temporaries of the result.
TEST_F(DataConverter, WithoutOutputDirectoryTheTablesGoWithTheirResult)
{
    Add(DataFile("reflow_data/two_tables.pdf"));
    NF_FN(Lib(), NorvaFramework_Converters_PdfToDataConverter_Convert)(m_data);
    EXPECT_TRUE(Reports().empty()) << NoReports();
    // Declared outside the block so that the paths can still be looked up after the result is
    // gone.
    std::vector<std::string> produced;
    {
        FrontResult result(Lib(), m_base, 0);
        ASSERT_EQ(result.Status(), 0);
        produced = result.Paths();
        ASSERT_EQ(produced.size(), 2u);
        // The converter goes first here, while the result is alive: the files must stay, because
        // they belong to the result and not to the converter.
        DropConverter();
        for (const std::string& path : produced) {
            EXPECT_TRUE(fs::is_regular_file(path)) << path;
        }
        EXPECT_EQ(fs::path(produced[0]).extension(), ".csv");
        // The second table is the one with accented letters, so the mark is written to temporary
        // files too.
        EXPECT_EQ(nf_test::FileBytes(produced[1]).substr(0, 3), kBom);
    }
    // Leaving the block released the result, and its files must have gone with it.
    for (const std::string& path : produced) {
        EXPECT_FALSE(fs::exists(path)) << path;
    }
    EXPECT_TRUE(TemporaryFolderEmpty());
}

// A PDF with no table: a non-zero status, no path, no file anywhere.
TEST_F(DataConverter, APdfWithoutTablesGivesAStatusAndNoFile)
{
    for (int32_t format : {0, 1, 2}) {
        SCOPED_TRACE(format);
        const fs::path out = Out(std::string("out") + std::to_string(format));
        NewConverter();
        Add(DataFile("reflow_tables/prose.pdf"));
        SetFormat(format);
        NF_FN(Lib(), NorvaFramework_Converters_Converter_SetOutputDirectory)(m_base, U16(out.string()).c_str());
        NF_FN(Lib(), NorvaFramework_Converters_PdfToDataConverter_Convert)(m_data);
        EXPECT_TRUE(Reports().empty()) << NoReports();
        // A source that yields nothing still has its result. The failure is read from there, and
        // no report is raised.
        ASSERT_EQ(ResultCount(Lib(), m_base), 1u);
        {
            FrontResult result(Lib(), m_base, 0);
            EXPECT_NE(result.Status(), 0);
            EXPECT_TRUE(result.Paths().empty());
        }
        EXPECT_TRUE(fs::is_empty(out));
        DropConverter();
        EXPECT_TRUE(TemporaryFolderEmpty());
    }
}

// ConvertTo names the files after the target, its extension winning over
// the format's, and puts the converter's settings back.
TEST_F(DataConverter, ConvertToNamesTheFilesAfterTheTarget)
{
    const fs::path kept = Out("kept");
    const fs::path out = Out();
    // A decoy: ConvertTo must neither write into this folder nor leave the setting changed.
    NF_FN(Lib(), NorvaFramework_Converters_Converter_SetOutputDirectory)(m_base, U16(kept.string()).c_str());
    Add(DataFile("reflow_data/two_tables.pdf"));
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_PdfToDataConverter_ConvertTo)(
                  m_data, U16((out / "named.sql").string()).c_str(), 0),
              0);
    EXPECT_TRUE(Reports().empty()) << NoReports();
    EXPECT_EQ(Listing(out), (std::vector<std::string>{"named.sql", "named_2.sql"}));
    // The text is still CSV, since ExportFormat was left at 0: the target's extension decides the
    // name, not the content. The twelve characters are the first header row without its line end.
    EXPECT_EQ(nf_test::FileBytes(out / "named.sql").substr(0, 12), "Region,Q1,Q2");
    EXPECT_TRUE(fs::is_empty(kept));
    EXPECT_EQ(U16(NF_FN(Lib(), NorvaFramework_Converters_Converter_GetOutputDirectory)(m_base)), U16(kept.string()));
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_Converter_OverwriteMode_get)(m_base), 0u);
    ASSERT_EQ(ResultCount(Lib(), m_base), 1u);
    {
        FrontResult result(Lib(), m_base, 0);
        EXPECT_EQ(result.Paths(),
                  (std::vector<std::string>{(out / "named.sql").string(), (out / "named_2.sql").string()}));
    }

    // A target that exists is refused without the overwrite flag, and
    // replaced with it.
    EXPECT_NE(NF_FN(Lib(), NorvaFramework_Converters_PdfToDataConverter_ConvertTo)(
                  m_data, U16((out / "named.sql").string()).c_str(), 0),
              0);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_PdfToDataConverter_ConvertTo)(
                  m_data, U16((out / "named.sql").string()).c_str(), 1),
              0);
    // Replacing reuses both names, and neither the refused call nor the repeated one adds a
    // further number.
    EXPECT_EQ(Listing(out), (std::vector<std::string>{"named.sql", "named_2.sql"}));

    // An empty target: the current directory, the source's name, the
    // output extension.
    const fs::path previous = fs::current_path();
    // The current directory belongs to the whole process, so the status is kept in a variable and
    // the directory put back before anything is checked.
    fs::current_path(out);
    SetFormat(1);
    const int32_t status = NF_FN(Lib(), NorvaFramework_Converters_PdfToDataConverter_ConvertTo)(m_data, u"", 1);
    fs::current_path(previous);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(fs::is_regular_file(out / "two_tables.xlsx"));
    EXPECT_TRUE(Reports().empty()) << NoReports();
    DropConverter();
    EXPECT_TRUE(TemporaryFolderEmpty());
}

// Tries no source, then a source directory, then two files. TakeReport clears the report each
// time, so every step sees only its own. The relative target would land in the current directory,
// where the last line looks for it.
TEST_F(DataConverter, ConvertToWantsExactlyOneSource)
{
    const auto convertTo = [this] {
        return NF_FN(Lib(), NorvaFramework_Converters_PdfToDataConverter_ConvertTo)(m_data, u"x.csv", 1);
    };
    convertTo();
    EXPECT_EQ(TakeReport("SourceFilesNotDefined"), "invalid");
    // A source directory does not count as one source, and even this empty one changes the message
    // from "not defined" to "must be one".
    NF_FN(Lib(), NorvaFramework_Converters_Converter_SetSourceDirectory)(m_base, U16(Out().string()).c_str());
    convertTo();
    EXPECT_EQ(TakeReport("SourceFilesMustBeOne"), "invalid");
    Add(DataFile("reflow_data/two_tables.pdf"));
    Add(DataFile("reflow_tables/prose.pdf"));
    convertTo();
    EXPECT_EQ(TakeReport("SourceFilesMustBeOne"), "invalid");
    EXPECT_FALSE(fs::exists("x.csv"));
}

TEST_F(DataConverter, PropertiesReadBackThroughTheExports)
{
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_Converter_GetObjectType)(m_base), 9u);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_PdfToDataConverter_GetEncoding)(m_data), 65001);
    EXPECT_EQ(
        Lib().TakeString(NF_FN(Lib(), NorvaFramework_Converters_PdfToDataConverter_GetSourceFileExtension)(m_data)),
        u"pdf");
    // Pairs a getter with its setter, so that all the integer properties go through one loop; the
    // name labels a failure.
    struct Number {
        const char* name;
        int32_t (*get)(void*);
        void (*set)(void*, int32_t);
    };
// Builds the label and both export names from one word: OutputType gives "OutputType", then the
// exports ending in OutputType_get and OutputType_set.
#define NF_NUMBER_ROW(Name)                                                                                            \
    Number                                                                                                             \
    {                                                                                                                  \
#Name, NF_FN(Lib(), NorvaFramework_Converters_PdfToDataConverter_##Name##_get),                                \
            NF_FN(Lib(), NorvaFramework_Converters_PdfToDataConverter_##Name##_set)                                    \
    }
    const Number numbers[] = {NF_NUMBER_ROW(ExportFormat),     NF_NUMBER_ROW(OutputType),
                              NF_NUMBER_ROW(LineTerminator),   NF_NUMBER_ROW(DelimiterOption),
                              NF_NUMBER_ROW(DecimalSeparator), NF_NUMBER_ROW(ThousandsSeparator),
                              NF_NUMBER_ROW(SingleTable)};
#undef NF_NUMBER_ROW
    for (const Number& n : numbers) {
        EXPECT_EQ(n.get(m_data), 0) << n.name;
        // The setters store the number as given. The loop leaves ExportFormat at 3, which is why
        // the output extension below reads sql.
        n.set(m_data, 3);
        EXPECT_EQ(n.get(m_data), 3) << n.name;
    }
    EXPECT_EQ(
        Lib().TakeString(NF_FN(Lib(), NorvaFramework_Converters_PdfToDataConverter_GetOutputFileExtension)(m_data)),
        u"sql");
    // Flags start at 1 and are normalised: 0 reads back as 0, and 7, like other non-zero values,
    // as 1.
    for (auto [get, set] :
         {std::pair{NF_FN(Lib(), NorvaFramework_Converters_PdfToDataConverter_AutoDetectSeparators_get),
                    NF_FN(Lib(), NorvaFramework_Converters_PdfToDataConverter_AutoDetectSeparators_set)},
          std::pair{NF_FN(Lib(), NorvaFramework_Converters_PdfToDataConverter_DetectTiledPages_get),
                    NF_FN(Lib(), NorvaFramework_Converters_PdfToDataConverter_DetectTiledPages_set)}}) {
        EXPECT_EQ(get(m_data), 1u);
        set(m_data, 0);
        EXPECT_EQ(get(m_data), 0u);
        set(m_data, 7);
        EXPECT_EQ(get(m_data), 1u);
    }
    // The cast gives a further handle to the converter, deleted on its own; the fixture's two stay
    // valid for TearDown.
    void* cast = NF_FN(Lib(), NorvaFramework_Converters_PdfToDataConverter_DynamicCast)(m_base);
    ASSERT_NE(cast, nullptr);
    NF_FN(Lib(), delete_NorvaFramework_Converters_PdfToDataConverter)(cast);
    EXPECT_TRUE(Reports().empty()) << NoReports();
}

} // namespace
