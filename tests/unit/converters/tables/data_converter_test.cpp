// The data converter over a recording engine: the keys of a run in their
// order, the settings that change them, where DoConversion extracts to,
// ConvertTo's refusals and what it puts back; and the UTF-8 byte-order mark
// over real files.
#include "converters/office/pdf_to_word_converter.h"
#include "converters/tables/pdf_to_data_converter.h"
#include "foundation/exceptions.h"
#include "tests/common/file_bytes.h"
#include "tests/unit/converters/recording_engine.h"
#include "tests/unit/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace NorvaFramework;
using namespace NorvaFramework::Converters;
using nf_test::FileBytes;
using nf_test::WriteFileBytes;

namespace {

namespace fs = std::filesystem;

// The writes of a run up to the office base's first key, without the
// "converter.options." prefix.
std::vector<std::wstring> OwnKeys(const unit::RecordingEngine& engine)
{
    // The loop keeps the write order, so a caller can compare the whole list or index into it.
    std::vector<std::wstring> own;
    for (const std::wstring& write : engine.OptionWrites()) {
        // The prefix is cut by length and not checked, so each write up to the stop has to carry
        // it. A write shorter than the prefix would make substr throw.
        const std::wstring key = write.substr(std::wstring(L"converter.options.").size());
        // rfind from position 0 is a starts-with test. The first key of either kind ends the list;
        // a run that writes neither returns all its writes.
        if (key.rfind(L"use.ocr", 0) == 0 || key.rfind(L"page.", 0) == 0) {
            break;
        }
        own.push_back(key);
    }
    return own;
}

// Runs the call and returns the text of the invalid_operation it raises. Another exception type
// passes through and fails the test, and a call that raises nothing gives a text that matches no
// expected key, so the comparison shows it.
std::string InvalidOperationKey(const std::function<void()>& call)
{
    try {
        call();
    } catch (const invalid_operation& e) {
        return e.what();
    }
    return "(nothing raised)";
}

// GoogleTest builds this fixture anew for each test, so recorded calls, scripted statuses and
// files do not carry over. Members go in reverse order: the engine first, then the folder its
// targets were written to.
class DataConverterTest : public ::testing::Test {
protected:
    unit::ScratchFolder m_folder;
    unit::RecordingEngine m_engine;
};

TEST_F(DataConverterTest, DefaultsWriteTheKeysInOrder)
{
    PdfToDataConverter converter;
    EXPECT_EQ(converter.GetObjectType(), 9u);
    converter.AddSourceFile(m_folder.File("a.pdf"));
    // Cleared after the set-up, so the lists below hold the calls of Convert alone and
    // ResetOptions can be checked as the very first.
    m_engine.Clear();
    converter.Convert();
    EXPECT_EQ(m_engine.Functions().front(), "ResetOptions");
    // Comparing whole vectors pins the number and order of the keys as well as their values.
    EXPECT_EQ(OwnKeys(m_engine), (std::vector<std::wstring>{
                                     L"target.format=9", L"data.format=0", L"csv.encoding=65001", L"csv.line.ends=0",
                                     L"csv.delimiter=0", L"extracttables.createsingle=0",
                                     L"numerics.autodetectseparators=true", L"extracttables.detect.tiled.pages=true",
                                     L"numerics.decimalseparator=.", L"numerics.thousandseparator=,"}));
    // One source file makes one extraction call.
    ASSERT_EQ(m_engine.CallsOf("ExtractTablesEx").size(), 1u);
}

TEST_F(DataConverterTest, SettingsReachTheirKeysAndChooseTheSeparators)
{
    PdfToDataConverter converter;
    converter.AddSourceFile(m_folder.File("a.pdf"));
    converter.SetExportFormat(7);
    converter.SetEncoding(1252);
    converter.SetLineTerminator(2);
    converter.SetDelimiterOption(3);
    converter.SetSingleTable(1);
    converter.SetAutoDetectSeparators(false);
    converter.SetDetectTiledPages(false);
    converter.SetOutputType(5); // read by no step
    m_engine.Clear();
    converter.Convert();
    // target.format stays 9 although the output type was set to 5; the export format 7 goes to
    // data.format. The separators were not touched and keep their defaults.
    EXPECT_EQ(OwnKeys(m_engine), (std::vector<std::wstring>{
                                     L"target.format=9", L"data.format=7", L"csv.encoding=1252", L"csv.line.ends=2",
                                     L"csv.delimiter=3", L"extracttables.createsingle=1",
                                     L"numerics.autodetectseparators=false", L"extracttables.detect.tiled.pages=false",
                                     L"numerics.decimalseparator=.", L"numerics.thousandseparator=,"}));

    struct Case {
        int32_t decimal, thousands;
        const wchar_t *decimalText, *thousandsText;
    };
    // Decimal 1 is a comma, while 2 and -1 both give the point. Thousands 1 is a point, 2 a space
    // and 3 a comma. The same converter serves each round, so both separators are set every time.
    for (const Case& c : {Case{1, 1, L",", L"."}, Case{2, 2, L".", L" "}, Case{-1, 3, L".", L","}}) {
        converter.SetDecimalSeparator(c.decimal);
        converter.SetThousandsSeparator(c.thousands);
        m_engine.Clear();
        converter.Convert();
        const std::vector<std::wstring> own = OwnKeys(m_engine);
        // The separators are the last two of the ten own keys. The count is asserted first because
        // indexes 8 and 9 would otherwise reach past a shorter list.
        ASSERT_EQ(own.size(), 10u);
        EXPECT_EQ(own[8], std::wstring(L"numerics.decimalseparator=") + c.decimalText) << c.decimal;
        EXPECT_EQ(own[9], std::wstring(L"numerics.thousandseparator=") + c.thousandsText) << c.thousands;
    }
}

TEST_F(DataConverterTest, OutputExtensionFollowsTheExportFormat)
{
    PdfToDataConverter converter;
    EXPECT_EQ(converter.GetSourceFileExtension(), L"pdf");
    // Formats 2 and 3 share one extension, and 7 and -1 get csv just as 0 does.
    const std::vector<std::pair<int32_t, std::wstring>> cases{{0, L"csv"}, {1, L"xlsx"}, {2, L"sql"},
                                                              {3, L"sql"}, {7, L"csv"},  {-1, L"csv"}};
    for (const auto& [format, extension] : cases) {
        converter.SetExportFormat(format);
        EXPECT_EQ(converter.GetOutputFileExtension(), extension) << format;
    }
}

TEST_F(DataConverterTest, DynamicCastTellsTheClassApart)
{
    // Both are held as the base type, so only the object itself can tell them apart. The matching
    // cast returns the same object; another class or a null pointer gives null.
    const std::shared_ptr<Converter> data = std::make_shared<PdfToDataConverter>();
    const std::shared_ptr<Converter> word = std::make_shared<PdfToWordConverter>();
    EXPECT_EQ(PdfToDataConverter::DynamicCast(data), data);
    EXPECT_EQ(PdfToDataConverter::DynamicCast(word), nullptr);
    EXPECT_EQ(PdfToDataConverter::DynamicCast(nullptr), nullptr);
}

TEST_F(DataConverterTest, DoConversionExtractsIntoTheOutputDirectoryOrTemporaryStorage)
{
    const std::wstring source = m_folder.File("report.pdf");
    const fs::path out = m_folder.path / "out";
    fs::create_directories(out);
    PdfToDataConverter converter;

    // With an output directory: a workbook, or a folder, named after the
    // source; an existing one is refused unless overwriting.
    converter.SetOutputDirectory(out.wstring());
    converter.SetExportFormat(1);
    // The steps of this test build on each other: the workbook written here is what the second
    // call is refused for.
    auto result = converter.DoConversion(Converter::SourceFile(source));
    ASSERT_EQ(result->GetStatus(), 0);
    EXPECT_EQ(result->GetPaths(), StringsArray{(out / "report.xlsx").wstring()});
    EXPECT_TRUE(fs::exists(out / "report.xlsx"));
    // The refusal comes as an exception and not as a status in a result.
    EXPECT_EQ(InvalidOperationKey([&] { converter.DoConversion(Converter::SourceFile(source)); }), "FileAlreadyExists");
    converter.SetOverwriteMode(1);
    EXPECT_EQ(converter.DoConversion(Converter::SourceFile(source))->GetStatus(), 0);

    // Overwriting has to be off again, or the folder made below would not be refused.
    converter.SetOverwriteMode(0);
    converter.SetExportFormat(2);
    // A folder at the target path counts as existing just as a file does.
    fs::create_directories(out / "report.sql");
    EXPECT_EQ(InvalidOperationKey([&] { converter.DoConversion(Converter::SourceFile(source)); }), "FileAlreadyExists");
    // Frees the path, so the same call now goes through with unchanged settings.
    fs::remove_all(out / "report.sql");
    result = converter.DoConversion(Converter::SourceFile(source));
    // The engine is not cleared between the steps, so back() picks the call of the latest
    // conversion.
    EXPECT_EQ(m_engine.CallsOf("ExtractTablesEx").back().value, (out / "report.sql").wstring());
    // The folder is not made here: what stands at its path (this engine's
    // single file) is the engine's.
    EXPECT_TRUE(fs::is_regular_file(out / "report.sql"));
    EXPECT_EQ(result->GetPaths(), StringsArray{(out / "report.sql").wstring()});

    // Without one: a temporary folder the result owns, and no path for a
    // source the engine failed.
    converter.SetOutputDirectory(L"");
    converter.SetExportFormat(0);
    result = converter.DoConversion(Converter::SourceFile(source));
    ASSERT_EQ(result->GetPaths().size(), 1u);
    const fs::path temporary(result->GetPaths().front());
    EXPECT_TRUE(fs::is_directory(temporary));
    // This drops the last reference to the result, and the temporary folder goes with it. The path
    // was copied out before, so it can still be checked.
    result.reset();
    EXPECT_FALSE(fs::exists(temporary));

    // The queue holds one status, which the next conversion uses up; later ones would answer 0
    // again.
    m_engine.fileStatuses = {15};
    result = converter.DoConversion(Converter::SourceFile(source));
    EXPECT_EQ(result->GetStatus(), 15);
    EXPECT_TRUE(result->GetPaths().empty());
    // The path handed to the engine is already gone while the failed result is still held, so the
    // clean-up does not wait for the result's end.
    EXPECT_FALSE(fs::exists(m_engine.CallsOf("ExtractTablesEx").back().value));
}

TEST_F(DataConverterTest, ConvertToRefusesAnythingButOneSourceAndPutsItsSettingsBack)
{
    PdfToDataConverter converter;
    EXPECT_EQ(InvalidOperationKey([&] { converter.ConvertTo(L"x.csv", true); }), "SourceFilesNotDefined");
    // A source directory alone changes the refusal: sources are now defined, but they are not one
    // file.
    converter.SetSourceDirectory(m_folder.path.wstring());
    EXPECT_EQ(InvalidOperationKey([&] { converter.ConvertTo(L"x.csv", true); }), "SourceFilesMustBeOne");
    converter.AddSourceFile(m_folder.File("a.pdf"));
    converter.AddSourceFile(m_folder.File("b.pdf"));
    EXPECT_EQ(InvalidOperationKey([&] { converter.ConvertTo(L"x.csv", true); }), "SourceFilesMustBeOne");
    // None of the three refusals got as far as the engine.
    EXPECT_TRUE(m_engine.CallsOf("ExtractTablesEx").empty());

    // A fresh converter, because the first one still holds its directory and two files.
    PdfToDataConverter one;
    one.AddSourceFile(m_folder.File("a.pdf"));
    const fs::path kept = m_folder.path / "kept";
    fs::create_directories(kept);
    one.SetOutputDirectory(kept.wstring());
    one.SetOverwriteMode(0);
    // The recording engine writes no table: the placement's status comes
    // back as the one result's.
    const int32_t status = one.ConvertTo((m_folder.path / "t.csv").wstring(), true);
    EXPECT_NE(status, 0);
    EXPECT_EQ(one.GetResults().size(), 1u);
    EXPECT_EQ(one.GetResults().front()->GetStatus(), status);
    // The output directory and the overwrite mode read as they were set before the call, even
    // though the conversion failed.
    EXPECT_EQ(one.GetOutputDirectory(), kept.wstring());
    EXPECT_EQ(one.GetOverwriteMode(), 0u);
    // The failed placement leaves nothing at the target.
    EXPECT_FALSE(fs::exists(m_folder.path / "t.csv"));
}

// The fault: the rewrite of a CSV with a byte above 127 must keep every
// byte the engine wrote behind the mark, line ends included.
TEST(DataConverterByteOrderMark, GivenOnlyToCsvFilesThatNeedIt)
{
    unit::ScratchFolder folder;
    // Holds bytes above 127 (C3 A9 and C3 BC, two letters in UTF-8), both kinds of line end and an
    // empty last line, so a rewrite in text mode or line by line would show.
    const std::string accented = "name;city\r\nJos\xC3\xA9;Z\xC3\xBCrich\r\n\n";
    struct Case {
        std::string name, bytes;
        bool marked;
    };
    // A file gets the mark when its extension is .csv in lower case and it holds a byte above 127,
    // in subfolders too. Plain ASCII, .CSV, .sql and an empty file stay as they are.
    const std::vector<Case> cases{
        {"Table 1.csv", accented, true},        {"Table 2.csv", "plain;ascii\r\n1;2\n", false},
        {"nested/Table 3.csv", accented, true}, {"Table 4.CSV", accented, false},
        {"Table 5.sql", accented, false},       {"empty.csv", "", false},
    };
    for (const Case& c : cases) {
        fs::create_directories((folder.path / c.name).parent_path());
        WriteFileBytes(folder.path / c.name, c.bytes);
    }
    // One call on the top folder covers the whole tree.
    AddUtf8ByteOrderMarks(folder.path.wstring());
    for (const Case& c : cases) {
        // A marked file must be EF BB BF followed by the old bytes unchanged, so it is three bytes
        // longer.
        EXPECT_EQ(FileBytes(folder.path / c.name), c.marked ? "\xEF\xBB\xBF" + c.bytes : c.bytes) << c.name;
    }
    // A missing folder is no failure.
    AddUtf8ByteOrderMarks((folder.path / "missing").wstring());
}

} // namespace
