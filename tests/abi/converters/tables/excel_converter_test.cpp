// The Excel converter through its exports, on real files: workbooks named
// after each source in an output directory, XLS or XLSX by OutputType or by
// the target's extension, the number separators reaching the cells, the
// one-call Convert, and the settings' failures reported to the front end.
#include "converters/tables/exports/excel_exports.h"
#include "tests/abi/converters/converter_api.h"
#include "tests/abi/private_temporary_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

using namespace fe;

namespace {

// Workbooks are checked here as raw bytes, by their signature and by a search for text, without a
// spreadsheet reader. A file that cannot be opened reads as an empty string, so the signature
// checks simply fail on it. The fixture wraps one converter in a derived and a base handle. Its
// tests either run Convert and read one result per source, or call ConvertTo or the static
// Convert, which name one target and return a status. Errors in settings or arguments arrive as
// reports instead, so both channels are looked at.
std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// XLSX is a zip package; XLS a compound file.
bool LooksLikeXlsx(const std::string& path)
{
    // Searching backwards from position 0 can match only there, so this asks whether the file
    // starts with the signature, without scanning the rest.
    return Bytes(path).rfind(std::string("PK\x03\x04", 4), 0) == 0;
}

bool LooksLikeXls(const std::string& path)
{
    return Bytes(path).rfind(std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8), 0) == 0;
}

// Whether an XLS holds the text as a string cell, in either of the forms a
// shared string may take (one byte or two per character).
bool XlsHoldsText(const std::string& path, const std::string& text)
{
    // The two-byte form puts a zero after each character: "Stapler" becomes 14 bytes, S, 0, t, 0
    // and so on. This holds for ASCII text only.
    std::string wide;
    for (const char c : text) {
        wide += c;
        wide += '\0';
    }
    const std::string bytes = Bytes(path);
    // Works because XLS keeps its strings uncompressed. The parts of an XLSX are normally
    // deflated, so the tests that look for text write .xls files.
    return bytes.find(text) != std::string::npos || bytes.find(wide) != std::string::npos;
}

// Holds the word "Stapler" and the number "1,234.50", which the tests search for.
const std::string kNumbers = "reflow_tables/xlsx_numbers.pdf";

// Owns both handles to one converter, made after the temporary folder and dropped before it. The
// small methods hide the export names and the conversion of paths to UTF-16.
class ExcelConverter : public PrivateTemporaryFolderTest {
protected:
    void SetUp() override
    {
        PrivateTemporaryFolderTest::SetUp();
        m_excel = NF_FN(Lib(), new_NorvaFramework_Converters_PdfToExcelConverter)();
        m_base = NF_FN(Lib(), NorvaFramework_Converters_PdfToExcelConverter_SWIGSmartPtrUpcast)(m_excel);
    }
    void TearDown() override
    {
        DropConverter();
        PrivateTemporaryFolderTest::TearDown();
    }
    // Deletes both handles, as each holds the converter. Tests call it before looking for
    // leftovers, and TearDown calls it again, which the null check turns into nothing.
    void DropConverter()
    {
        if (m_excel != nullptr) {
            NF_FN(Lib(), delete_NorvaFramework_Converters_Converter)(m_base);
            NF_FN(Lib(), delete_NorvaFramework_Converters_PdfToExcelConverter)(m_excel);
            m_excel = nullptr;
        }
    }
    void Add(const std::string& path) const
    {
        NF_FN(Lib(), NorvaFramework_Converters_PdfToExcelConverter_AddSourceFile__SWIG_0)(m_excel, U16(path).c_str());
    }
    // Returns no status: the outcome of each source is in its result.
    void Convert() const { NF_FN(Lib(), NorvaFramework_Converters_PdfToExcelConverter_Convert__SWIG_0)(m_excel); }
    // Returns 0 once the target is written, and 7 when it exists and overwrite is false.
    int32_t ConvertTo(const std::string& target, bool overwrite) const
    {
        return NF_FN(Lib(), NorvaFramework_Converters_PdfToExcelConverter_ConvertTo)(m_excel, U16(target).c_str(),
                                                                                     overwrite ? 1 : 0);
    }
    int32_t OutputType() const
    {
        return NF_FN(Lib(), NorvaFramework_Converters_PdfToExcelConverter_OutputType_get)(m_excel);
    }

    void* m_excel = nullptr;
    // Valid only while m_excel is not null, since dropping does not reset it.
    void* m_base = nullptr;
};

TEST_F(ExcelConverter, WritesAWorkbookNamedAfterEachSourceInEitherForm)
{
    // Ties an OutputType to the extension and the signature it must produce: 1 for XLSX, 0 for
    // XLS.
    struct Form {
        int32_t outputType;
        const char* extension;
        bool (*looksRight)(const std::string&);
    };
    for (const Form form : {Form{1, "xlsx", LooksLikeXlsx}, Form{0, "xls", LooksLikeXls}}) {
        SCOPED_TRACE(form.extension);
        const std::string out = m_scratch / (std::string("out-") + form.extension);
        std::filesystem::create_directories(out);
        // One converter serves both rounds. Without this the second would start with the two
        // sources of the first and convert four.
        NF_FN(Lib(), NorvaFramework_Converters_Converter_ClearSourceFiles)(m_base);
        Add(DataFile(kNumbers));
        Add(CorpusFile("sample-files/026-latex-multicolumn/multicolumn.pdf"));
        NF_FN(Lib(), NorvaFramework_Converters_Converter_SetOutputDirectory)(m_base, U16(out).c_str());
        NF_FN(Lib(), NorvaFramework_Converters_PdfToExcelConverter_OutputType_set)(m_excel, form.outputType);
        Convert();
        EXPECT_TRUE(Reports().empty()) << (Reports().empty() ? "" : Reports()[0].message);
        // Still 2 in the second round, so each Convert replaces the earlier results and does not
        // add to them.
        ASSERT_EQ(ResultCount(Lib(), m_base), 2u);
        // Results follow the order in which the sources were added, so the index serves for both.
        const std::string names[] = {std::string("xlsx_numbers.") + form.extension,
                                     std::string("multicolumn.") + form.extension};
        for (int32_t i = 0; i < 2; ++i) {
            FrontResult result(Lib(), m_base, i);
            EXPECT_EQ(result.Status(), 0);
            ASSERT_EQ(result.Paths(), std::vector<std::string>{out + "/" + names[i]});
            EXPECT_TRUE(form.looksRight(result.Paths()[0]));
        }
    }
    // Looks inside a cell, since a file with the right signature could still be empty of content.
    EXPECT_TRUE(XlsHoldsText(m_scratch / "out-xls/xlsx_numbers.xls", "Stapler"));
    DropConverter();
    EXPECT_TRUE(std::filesystem::exists(m_scratch / "out-xlsx/xlsx_numbers.xlsx"));
    EXPECT_TRUE(TemporaryFolderEmpty());
}

TEST_F(ExcelConverter, ConvertToPicksTheFormByTheTargetsExtension)
{
    Add(DataFile(kNumbers));
    struct Case {
        const char* target;
        bool xls;
    };
    // Case is ignored, "xls" and "xml" give the old form, and anything else, even "csv" or no
    // extension at all, gives XLSX. The file keeps exactly the name asked for; no extension is
    // appended.
    for (const Case c : {Case{"numbers.XLS", true}, Case{"numbers.xml", true}, Case{"numbers.xlsx", false},
                         Case{"numbers.csv", false}, Case{"numbers", false}}) {
        EXPECT_EQ(ConvertTo(m_scratch / c.target, false), 0) << c.target;
        EXPECT_TRUE(c.xls ? LooksLikeXls(m_scratch / c.target) : LooksLikeXlsx(m_scratch / c.target)) << c.target;
        // The extension counts for that call only: OutputType stays at its default of 1 even after
        // an XLS was written.
        EXPECT_EQ(OutputType(), 1) << c.target;
    }
    // Present already, without overwrite: the copy fails and says so.
    EXPECT_EQ(ConvertTo(m_scratch / "numbers.xlsx", false), 7);
    // The opposite case: the property says XLS, the target says .xlsx. The target wins again and
    // the property keeps its 0.
    NF_FN(Lib(), NorvaFramework_Converters_PdfToExcelConverter_OutputType_set)(m_excel, 0);
    EXPECT_EQ(ConvertTo(m_scratch / "again.xlsx", false), 0);
    EXPECT_TRUE(LooksLikeXlsx(m_scratch / "again.xlsx"));
    EXPECT_EQ(OutputType(), 0);
    EXPECT_TRUE(Reports().empty());
    DropConverter();
    EXPECT_TRUE(TemporaryFolderEmpty());
}

// With the default automatic separators "1,234.50" is a number; with the
// decimal comma and thousands point forced it no longer reads as one and
// stays text.
TEST_F(ExcelConverter, NumberSeparatorsDecideWhatIsANumber)
{
    Add(DataFile(kNumbers));
    ASSERT_EQ(ConvertTo(m_scratch / "auto.xls", false), 0);
    // Shows that the search finds text in this file, without which the next check would prove
    // nothing.
    EXPECT_TRUE(XlsHoldsText(m_scratch / "auto.xls", "Stapler"));
    // A numeric cell stores a binary value, so the digits as printed are not in the file.
    EXPECT_FALSE(XlsHoldsText(m_scratch / "auto.xls", "1,234.50"));
    // Detection is switched off along with setting both separators. Read with a decimal comma,
    // "1,234.50" has a thousands point after the decimals, which no number can have.
    NF_FN(Lib(), NorvaFramework_Converters_PdfToExcelConverter_AutoDetectSeparators_set)(m_excel, 0);
    NF_FN(Lib(), NorvaFramework_Converters_PdfToExcelConverter_DecimalSeparator_set)(m_excel, 1);
    NF_FN(Lib(), NorvaFramework_Converters_PdfToExcelConverter_ThousandsSeparator_set)(m_excel, 1);
    ASSERT_EQ(ConvertTo(m_scratch / "comma.xls", false), 0);
    EXPECT_TRUE(XlsHoldsText(m_scratch / "comma.xls", "1,234.50"));
    EXPECT_TRUE(Reports().empty());
}

// Only the tables by default; the whole page with KeepNonTableContent.
TEST_F(ExcelConverter, KeepNonTableContentBringsThePagesText)
{
    Add(DataFile("reflow_tables/prose.pdf"));
    // Succeeds although this PDF has no table: a workbook is written all the same, where the data
    // converter answers the same source with a non-zero status and no file.
    ASSERT_EQ(ConvertTo(m_scratch / "tables.xls", false), 0);
    EXPECT_FALSE(XlsHoldsText(m_scratch / "tables.xls", "ordinary paragraph"));
    NF_FN(Lib(), NorvaFramework_Converters_PdfToExcelConverter_KeepNonTableContent_set)(m_excel, 1);
    ASSERT_EQ(ConvertTo(m_scratch / "content.xls", false), 0);
    EXPECT_TRUE(XlsHoldsText(m_scratch / "content.xls", "ordinary paragraph"));
    EXPECT_TRUE(Reports().empty());
}

// A source the engine cannot read is its result's status, with no workbook
// and nothing left of the name reserved for it.
TEST_F(ExcelConverter, AnUnreadableSourceIsAResultWithoutAWorkbook)
{
    const std::string notPdf = m_scratch / "not.pdf";
    // The unnamed stream closes at the end of the statement, so the text is on disk before Convert
    // reads it.
    std::ofstream(notPdf) << "plain text, no PDF header";
    // Added first, so that the good source after it shows that one failure does not stop the rest.
    Add(notPdf);
    Add(DataFile(kNumbers));
    Convert();
    ASSERT_EQ(ResultCount(Lib(), m_base), 2u);
    {
        FrontResult failed(Lib(), m_base, 0);
        EXPECT_EQ(failed.Status(), 2);
        EXPECT_TRUE(failed.Paths().empty());
        FrontResult converted(Lib(), m_base, 1);
        EXPECT_EQ(converted.Status(), 0);
        EXPECT_EQ(converted.Paths().size(), 1u);
    }
    // A failed source is not a report; only its status tells.
    EXPECT_TRUE(Reports().empty());
    // No output directory was set, so the good workbook was a temporary of its result, released
    // with the block above.
    DropConverter();
    EXPECT_TRUE(TemporaryFolderEmpty());
}

// These exports take a source and a target and need no converter; the one from the fixture stays
// unused. The mixed-case extension checks again that case is ignored.
TEST_F(ExcelConverter, StaticConvertUsesTheDefaultsAndTheTargetsExtension)
{
    const std::u16string source = U16(DataFile(kNumbers));
    const std::string xls = m_scratch / "one-call.Xls";
    EXPECT_EQ(
        NF_FN(Lib(), NorvaFramework_Converters_PdfToExcelConverter_Convert__SWIG_1)(source.c_str(), U16(xls).c_str()),
        0);
    EXPECT_TRUE(LooksLikeXls(xls));
    // This form has no overwrite argument and does not replace a file: the same call now returns
    // 7.
    EXPECT_EQ(
        NF_FN(Lib(), NorvaFramework_Converters_PdfToExcelConverter_Convert__SWIG_1)(source.c_str(), U16(xls).c_str()),
        7);
    const std::string xlsx = m_scratch / "one-call.xlsx";
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_PdfToExcelConverter_Convert__SWIG_2)(source.c_str(),
                                                                                          U16(xlsx).c_str(), 1),
              0);
    EXPECT_TRUE(LooksLikeXlsx(xlsx));
    EXPECT_TRUE(Reports().empty());
    // A missing source is raised as a report, so the returned value is not looked at.
    NF_FN(Lib(), NorvaFramework_Converters_PdfToExcelConverter_Convert__SWIG_2)(u"/no/such.pdf", U16(xlsx).c_str(), 1);
    EXPECT_EQ(Single().slot, "notfound");
    ClearReports();
    // Returns 0, the same as success, although nothing could be converted. A caller has to look at
    // the reports before trusting the status.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_PdfToExcelConverter_Convert__SWIG_1)(nullptr, nullptr), 0);
    EXPECT_FALSE(Reports().empty());
    EXPECT_TRUE(TemporaryFolderEmpty());
}

TEST_F(ExcelConverter, PropertiesReadBackAndMarkupConversionIsChecked)
{
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_Converter_GetObjectType)(m_base), 7u);
    EXPECT_EQ(
        Lib().TakeString(NF_FN(Lib(), NorvaFramework_Converters_PdfToExcelConverter_GetSourceFileExtension)(m_excel)),
        u"pdf");
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_PdfToExcelConverter_HeaderAndFooterMode_get)(m_excel), 2);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_PdfToExcelConverter_FootnotesMode_get)(m_excel), 1);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_PdfToExcelConverter_SingleTable_get)(m_excel), 0);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_PdfToExcelConverter_DecimalSeparator_get)(m_excel), 0);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_PdfToExcelConverter_ThousandsSeparator_get)(m_excel), 0);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_PdfToExcelConverter_AutoDetectSeparators_get)(m_excel), 1u);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_PdfToExcelConverter_DetectTiledPages_get)(m_excel), 1u);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_PdfToExcelConverter_PreserveColumnsInNonTableContent_get)(m_excel),
              1u);
    // One field behind two names.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_PdfToExcelConverter_KeepNonTableContent_get)(m_excel), 0u);
    // Flags are normalised, so 5 set through one name reads as 1 through the other.
    NF_FN(Lib(), NorvaFramework_Converters_PdfToExcelConverter_TablesFromContent_set)(m_excel, 5);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_PdfToExcelConverter_KeepNonTableContent_get)(m_excel), 1u);
    NF_FN(Lib(), NorvaFramework_Converters_PdfToExcelConverter_KeepNonTableContent_set)(m_excel, 0);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_PdfToExcelConverter_TablesFromContent_get)(m_excel), 0u);
    // The setter takes a value outside 0 and 1, and the extension then falls to xlsx. It stays at
    // 5 for the conversions below.
    NF_FN(Lib(), NorvaFramework_Converters_PdfToExcelConverter_OutputType_set)(m_excel, 5);
    EXPECT_EQ(
        Lib().TakeString(NF_FN(Lib(), NorvaFramework_Converters_PdfToExcelConverter_GetOutputFileExtension)(m_excel)),
        u"xlsx");

    // The setter accepts 3 without complaint; Convert is what refuses it, before any source gets a
    // result.
    NF_FN(Lib(), NorvaFramework_Converters_PdfToExcelConverter_MarkupAnnotConversionType_set)(m_excel, 3);
    Add(DataFile(kNumbers));
    Convert();
    const Report report = Single();
    EXPECT_EQ(report.slot, "framework");
    EXPECT_EQ(report.message, " Unsupported markupAnnotConvType = 3");
    EXPECT_EQ(ResultCount(Lib(), m_base), 0u);
    ClearReports();
    // The flag and the conversion type are two views of one setting. Setting the flag to 7 turns
    // the refused 3 into 1, type 2 reads as flag 1, and flag 0 gives type 0, which Convert accepts
    // again.
    NF_FN(Lib(), NorvaFramework_Converters_PdfToExcelConverter_TextAnnotationsAsContent_set)(m_excel, 7);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_PdfToExcelConverter_MarkupAnnotConversionType_get)(m_excel), 1);
    NF_FN(Lib(), NorvaFramework_Converters_PdfToExcelConverter_MarkupAnnotConversionType_set)(m_excel, 2);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_PdfToExcelConverter_TextAnnotationsAsContent_get)(m_excel), 1u);
    NF_FN(Lib(), NorvaFramework_Converters_PdfToExcelConverter_TextAnnotationsAsContent_set)(m_excel, 0);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_PdfToExcelConverter_MarkupAnnotConversionType_get)(m_excel), 0);
    Convert();
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ(ResultCount(Lib(), m_base), 1u);

    void* again = NF_FN(Lib(), NorvaFramework_Converters_PdfToExcelConverter_DynamicCast)(m_base);
    EXPECT_NE(again, nullptr);
    NF_FN(Lib(), delete_NorvaFramework_Converters_PdfToExcelConverter)(again);
    // A null handle is reported as a null argument; the returned number means nothing here.
    NF_FN(Lib(), NorvaFramework_Converters_PdfToExcelConverter_OutputType_get)(nullptr);
    EXPECT_EQ(Single().slot, "argnull");
}

} // namespace
