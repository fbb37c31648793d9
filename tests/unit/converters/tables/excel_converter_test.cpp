// The Excel converter over a recording engine: the keys each run writes, in
// order, how its settings become engine values, the markup check, ConvertTo's
// choice of workbook form, and where the workbook goes.
#include "converters/tables/pdf_to_excel_converter.h"
#include "foundation/exceptions.h"
#include "tests/unit/converters/recording_engine.h"
#include "tests/unit/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace NorvaFramework;
using namespace NorvaFramework::Converters;

namespace {

// The keys of a run of a new Excel converter, after the reset, "converter.
// options." left out.
const std::vector<std::wstring> kDefaultRun = {
    // the Excel converter's own
    L"target.format=8", L"numerics.autodetectseparators=true", L"extracttables.detect.tiled.pages=true",
    L"headers.and.footers=2", L"footnotes=1", L"numerics.decimalseparator=.", L"numerics.thousandseparator=,",
    L"extracttables.createsingle=0", L"extracttables.useentirecontent=0", L"markup.annotation.conversion.type=1",
    // the office base's
    L"page.auto.rotation=true", L"ocr.language=au", L"use.ocr=2", L"use.ocr.for.nse=2", L"ocr.suspects=false",
    L"ocr.engine=0", L"nse.engine=0", L"gnse.automatic=2047",
    // the common run's
    L"page.range=all", L"replace.action=1", L"convert.graphics.to.image=false", L"keep.background.color.text=false",
    L"keep.invisible.text=false", L"detect.softhyphens=false", L"keep.line.breaks=false", L"detect.language=true"};

// Gives each test its own folder and recording engine, and two helpers: Source makes an input in
// the folder, Written looks a key up among the recorded option writes. GoogleTest builds the
// fixture anew per test, so scripted failures do not leak into the next one.
class ExcelConverterRun : public ::testing::Test {
protected:
    std::wstring Source(const std::string& name = "report.pdf") const { return m_folder.File(name); }

    // The value the last run wrote for a key ("" when none).
    std::wstring Written(const std::wstring& key) const
    {
        std::wstring value;
        // The loop runs to the end, so the last write of a key wins. That lets a test make several
        // runs without a Clear and still read the latest value.
        for (const std::wstring& write : m_engine.ShortOptionWrites()) {
            // The equals sign belongs to the match: without it use.ocr would also match
            // use.ocr.for.nse.
            if (write.rfind(key + L"=", 0) == 0) {
                value = write.substr(key.size() + 1);
            }
        }
        return value;
    }

    unit::ScratchFolder m_folder;
    unit::RecordingEngine m_engine;
};

TEST_F(ExcelConverterRun, DefaultRunWritesEveryKeyInOrderAndExtractsTablesOnce)
{
    PdfToExcelConverter converter;
    EXPECT_EQ(converter.GetObjectType(), 7u);
    EXPECT_EQ(converter.GetOutputFileExtension(), L"xlsx");
    EXPECT_EQ(converter.GetSourceFileExtension(), L"pdf");
    converter.AddSourceFile(Source());
    // Drops whatever the set-up recorded, so the lists below belong to Convert alone.
    m_engine.Clear();
    converter.Convert();
    // Compares the full list, so an added, missing or moved key fails here.
    EXPECT_EQ(m_engine.ShortOptionWrites(), kDefaultRun);
    EXPECT_EQ(m_engine.Functions().front(), "ResetOptions");
    EXPECT_EQ(m_engine.CallsOf("ExtractTablesEx").size(), 1u);
    // The workbook is made by table extraction, not by the general conversion call.
    EXPECT_TRUE(m_engine.CallsOf("ConvertEx").empty());
    ASSERT_EQ(converter.GetResults().size(), 1u);
    EXPECT_EQ(converter.GetResults()[0]->GetStatus(), 0);
    ASSERT_EQ(converter.GetResults()[0]->GetPaths().size(), 1u);
    // No output directory is set, so the converter picks the name itself and only the extension
    // can be checked.
    EXPECT_EQ(std::filesystem::path(converter.GetResults()[0]->GetPaths()[0]).extension(), ".xlsx");
}

// Each setting as the engine receives it.
TEST_F(ExcelConverterRun, SettingsBecomeTheirEngineValues)
{
    // One setter call, the key it should change and the text the engine should get for it. Numbers
    // without a known meaning to the converter differ by key: decimal separator 7 falls back to
    // the point, while header mode 9 and footnotes -4 pass through as they are.
    struct Case {
        std::function<void(PdfToExcelConverter&)> set;
        std::wstring key;
        std::wstring value;
    };
    const std::vector<Case> cases = {
        {[](PdfToExcelConverter& c) { c.SetOutputType(0); }, L"target.format", L"4"},
        {[](PdfToExcelConverter& c) { c.SetOutputType(5); }, L"target.format", L"8"},
        {[](PdfToExcelConverter& c) { c.SetDecimalSeparator(1); }, L"numerics.decimalseparator", L","},
        {[](PdfToExcelConverter& c) { c.SetDecimalSeparator(7); }, L"numerics.decimalseparator", L"."},
        {[](PdfToExcelConverter& c) { c.SetThousandsSeparator(1); }, L"numerics.thousandseparator", L"."},
        {[](PdfToExcelConverter& c) { c.SetThousandsSeparator(2); }, L"numerics.thousandseparator", L" "},
        {[](PdfToExcelConverter& c) { c.SetThousandsSeparator(3); }, L"numerics.thousandseparator", L","},
        {[](PdfToExcelConverter& c) { c.SetPreserveColumnsInNonTableContent(false); },
         L"extracttables.useentirecontent", L"0"},
        {[](PdfToExcelConverter& c) { c.SetKeepNonTableContent(true); }, L"extracttables.useentirecontent", L"2"},
        {[](PdfToExcelConverter& c) {
             // This key depends on two settings. With non-table content not kept it is 0, whatever
             // the columns say. Kept, it is 2 while columns are preserved, as they are by default,
             // and 1 when they are not. Setting tables from content also turns the keeping on.
             c.SetTablesFromContent(true);
             c.SetPreserveColumnsInNonTableContent(false);
         },
         L"extracttables.useentirecontent", L"1"},
        {[](PdfToExcelConverter& c) { c.SetAutoDetectSeparators(false); }, L"numerics.autodetectseparators", L"false"},
        {[](PdfToExcelConverter& c) { c.SetDetectTiledPages(false); }, L"extracttables.detect.tiled.pages", L"false"},
        {[](PdfToExcelConverter& c) { c.SetSingleTable(3); }, L"extracttables.createsingle", L"3"},
        {[](PdfToExcelConverter& c) { c.SetHeaderAndFooterMode(9); }, L"headers.and.footers", L"9"},
        {[](PdfToExcelConverter& c) { c.SetFootnotesMode(-4); }, L"footnotes", L"-4"},
        {[](PdfToExcelConverter& c) { c.SetTextAnnotationsAsContent(false); }, L"markup.annotation.conversion.type",
         L"0"},
    };
    for (const Case& c : cases) {
        // A new converter per case, so each setting is tested against the defaults alone.
        PdfToExcelConverter converter;
        converter.AddSourceFile(Source());
        c.set(converter);
        m_engine.Clear();
        converter.Convert();
        // The key is narrowed character by character for the message, which works because the keys
        // are plain ASCII.
        EXPECT_EQ(Written(c.key), c.value) << std::string(c.key.begin(), c.key.end());
        // A setting changes a value but neither adds nor drops a key.
        EXPECT_EQ(m_engine.ShortOptionWrites().size(), kDefaultRun.size());
    }
    PdfToExcelConverter converter;
    converter.SetOutputType(0);
    EXPECT_EQ(converter.GetOutputFileExtension(), L"xls");
    // Output type 5 gets the same extension as the default, in line with the format 8 it writes
    // above.
    converter.SetOutputType(5);
    EXPECT_EQ(converter.GetOutputFileExtension(), L"xlsx");
    converter.SetTablesFromContent(true);
    EXPECT_TRUE(converter.GetKeepNonTableContent());
}

TEST_F(ExcelConverterRun, UnsupportedMarkupConversionFailsAfterTheTableKeys)
{
    PdfToExcelConverter converter;
    converter.AddSourceFile(Source());
    // A good run first, so that there is a result list to compare with after the failed one.
    converter.Convert();
    ASSERT_EQ(converter.GetResults().size(), 1u);
    // The setter takes 3 without complaint; the value is refused only when a run comes to write
    // it. Until then it reads as annotations being content, as 1 and 2 do.
    converter.SetMarkupAnnotConversionType(3);
    EXPECT_TRUE(converter.GetTextAnnotationsAsContent());
    m_engine.Clear();
    try {
        converter.Convert();
        ADD_FAILURE() << "no failure";
    } catch (const framework_error& e) {
        // The leading space is part of the message.
        EXPECT_EQ(std::string(e.what()), " Unsupported markupAnnotConvType = 3");
    }
    const std::vector<std::wstring> writes = m_engine.ShortOptionWrites();
    // The first nine keys are written and the tenth, the markup key, is not: the check stands
    // right before its write.
    EXPECT_EQ(writes, std::vector<std::wstring>(kDefaultRun.begin(), kDefaultRun.begin() + 9));
    EXPECT_TRUE(m_engine.CallsOf("ExtractTablesEx").empty());
    // The failed run leaves the count of results where it was.
    EXPECT_EQ(converter.GetResults().size(), 1u);

    // Setting the flag to true puts type 1 in place of the 3.
    converter.SetTextAnnotationsAsContent(true);
    EXPECT_EQ(converter.GetMarkupAnnotConversionType(), 1);
    converter.SetMarkupAnnotConversionType(2);
    EXPECT_TRUE(converter.GetTextAnnotationsAsContent());
    converter.SetMarkupAnnotConversionType(0);
    EXPECT_FALSE(converter.GetTextAnnotationsAsContent());
}

// ConvertTo picks the workbook form by the target's extension for its own
// length; a failed run leaves the form chosen for it.
TEST_F(ExcelConverterRun, ConvertToChoosesTheWorkbookByExtension)
{
    struct Case {
        std::string target;
        std::wstring format;
        std::string produced;
    };
    // Extensions xls, in any case, and xml select format 4; all others, or none, select 8. The
    // name is taken as given, so out.csv is still a workbook, except that a star is replaced by
    // the converter's extension.
    const std::vector<Case> cases = {
        {"out.XLS", L"target.format=4", "out.XLS"}, {"out.xls", L"target.format=4", "out.xls"},
        {"out.xml", L"target.format=4", "out.xml"}, {"out.xlsx", L"target.format=8", "out.xlsx"},
        {"out.csv", L"target.format=8", "out.csv"}, {"out", L"target.format=8", "out"},
        {"out.*", L"target.format=8", "out.xlsx"},
    };
    // Starting from both forms shows that the target alone decides, and that the form set before
    // comes back: out.xls from an Xlsx converter writes 4 and then reads Xlsx again.
    for (const int32_t before : {ExcelOutputType::Xlsx, ExcelOutputType::Xls}) {
        for (const Case& c : cases) {
            PdfToExcelConverter converter;
            converter.SetOutputType(before);
            converter.AddSourceFile(Source());
            m_engine.Clear();
            const std::filesystem::path target = m_folder.path / c.target;
            EXPECT_EQ(converter.ConvertTo(target.wstring(), true), 0) << c.target;
            // The format is the first key of a run, so front() finds it.
            EXPECT_EQ(m_engine.ShortOptionWrites().front(), c.format) << c.target;
            EXPECT_TRUE(std::filesystem::exists(m_folder.path / c.produced)) << c.target;
            EXPECT_EQ(converter.GetOutputType(), before) << c.target;
            // The engine wrote to another path than the target, and that file is gone once
            // ConvertTo returns. Index 0 is this round's call because of the Clear above.
            const std::wstring produced = m_engine.CallsOf("ExtractTablesEx").at(0).value;
            EXPECT_FALSE(std::filesystem::exists(produced)) << c.target;
            // Frees the name for the next case: out.xlsx and out.* both end up at out.xlsx.
            std::filesystem::remove(m_folder.path / c.produced);
        }
    }
    PdfToExcelConverter failing;
    failing.AddSourceFile(Source());
    // The failing key needs its full name here, prefix included. It comes after target.format in
    // the run, so the form has been chosen by the time the write fails.
    m_engine.failKey = L"converter.options.footnotes";
    EXPECT_THROW(failing.ConvertTo((m_folder.path / "out.xls").wstring(), false), framework_error);
    EXPECT_EQ(failing.GetOutputType(), ExcelOutputType::Xls);
}

TEST_F(ExcelConverterRun, OutputDirectoryNamesTheWorkbookAfterTheSource)
{
    PdfToExcelConverter converter;
    converter.AddSourceFile(Source("report.pdf"));
    const std::filesystem::path out = m_folder.path / "out";
    std::filesystem::create_directories(out);
    converter.SetOutputDirectory(out.wstring());
    converter.SetOutputType(ExcelOutputType::Xls);
    converter.Convert();
    const std::wstring expected = (out / "report.xls").wstring();
    ASSERT_EQ(converter.GetResults().size(), 1u);
    EXPECT_EQ(converter.GetResults()[0]->GetPaths(), StringsArray{expected});
    // With an output directory the engine writes straight to the final path, with no move
    // afterwards.
    EXPECT_EQ(m_engine.CallsOf("ExtractTablesEx").at(0).value, expected);

    // Present and OverwriteMode off: refused before the engine runs.
    m_engine.Clear();
    // The workbook in the way is the one the first run made.
    EXPECT_THROW(converter.Convert(), invalid_operation);
    EXPECT_TRUE(m_engine.CallsOf("ExtractTablesEx").empty());
    EXPECT_TRUE(std::filesystem::exists(expected));
}

TEST_F(ExcelConverterRun, AFailedSourceKeepsItsStatusAndNoWorkbook)
{
    PdfToExcelConverter converter;
    converter.AddSourceFile(Source("one.pdf"));
    converter.AddSourceFile(Source("two.pdf"));
    // Statuses are handed out in source order: one.pdf gets 3, two.pdf gets 0.
    m_engine.fileStatuses = {3, 0};
    // A failed source does not throw and does not stop the one after it.
    converter.Convert();
    ASSERT_EQ(converter.GetResults().size(), 2u);
    EXPECT_EQ(converter.GetResults()[0]->GetStatus(), 3);
    EXPECT_TRUE(converter.GetResults()[0]->GetPaths().empty());
    // The name reserved for the failed workbook is not left behind.
    EXPECT_FALSE(std::filesystem::exists(m_engine.CallsOf("ExtractTablesEx").at(0).value));
    EXPECT_EQ(converter.GetResults()[1]->GetStatus(), 0);
    EXPECT_EQ(converter.GetResults()[1]->GetPaths().size(), 1u);
}

TEST_F(ExcelConverterRun, StaticConvertPicksTheWorkbookFromTheTarget)
{
    const std::filesystem::path target = m_folder.path / "one-call.Xls";
    // The static call leaves no converter to ask, so the chosen form is read from the recorded
    // writes.
    EXPECT_EQ(PdfToExcelConverter::Convert(Source(), target.wstring()), 0);
    EXPECT_EQ(Written(L"target.format"), L"4");
    EXPECT_TRUE(std::filesystem::exists(target));
    EXPECT_EQ(PdfToExcelConverter::Convert(Source(), (m_folder.path / "one-call.xlsx").wstring(), true), 0);
    // There is no Clear between the two calls; Written returns the later of the two formats.
    EXPECT_EQ(Written(L"target.format"), L"8");
}

} // namespace
