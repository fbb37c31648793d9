// The Word converter over a recording engine: the keys each run writes, in
// order, the value maps and their failures, ConvertTo's choice of output
// type, and what the office conversion step leaves on disk.
#include "converters/office/pdf_to_word_converter.h"
#include "foundation/exceptions.h"
#include "tests/unit/converters/recording_engine.h"
#include "tests/unit/scratch_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace NorvaFramework;
using namespace NorvaFramework::Converters;

namespace {

// The keys of a run of a new Word converter, after the reset, "converter.
// options." left out.
const std::vector<std::wstring> kDefaultRun = {
    // the Word converter's own
    L"target.format=7", L"detect.lists=true", L"detect.styles=true", L"detect.toc=true",
    L"support.rtl.writing.direction=true", L"reconstruction.mode=0", L"markup.annotation.conversion.type=1",
    L"msword.compatibility.version=0", L"docx.graphic.object.writing.mode=0", L"image.anchoring=1",
    L"headers.and.footers=0", L"footnotes=1", L"char.spacing=true", L"average.character.scaling=true",
    L"merge.paragraph.indents=true", L"detect.tables=true", L"detect.tagged.tables=true",
    L"extracttables.detect.tiled.pages=true", L"use.ocr.for.nse=2", L"use.ocr=2",
    // the office base's
    L"page.auto.rotation=true", L"ocr.language=au", L"use.ocr=2", L"use.ocr.for.nse=2", L"ocr.suspects=false",
    L"ocr.engine=0", L"nse.engine=0", L"gnse.automatic=2047",
    // the common run's
    L"page.range=all", L"replace.action=1", L"convert.graphics.to.image=false", L"keep.background.color.text=false",
    L"keep.invisible.text=false", L"detect.softhyphens=false", L"keep.line.breaks=false", L"detect.language=true",
    // the conversion of the one source
    L"page.auto.rotation=true"};

// A test gets a fresh folder and a fresh engine, since gtest builds a new fixture object for each
// one. The converters are locals of the test bodies, so they are destroyed before these members,
// and the engine goes before the folder because members are destroyed in reverse order.
class WordConverterRun : public ::testing::Test {
protected:
    // The default name serves the tests that only need some source. The stem matters where the
    // output is named after it: report.pdf becomes report.docx.
    std::wstring Source(const std::string& name = "report.pdf") const { return m_folder.File(name); }

    unit::ScratchFolder m_folder;
    unit::RecordingEngine m_engine;
};

// Nothing is cleared before the writes are read and no run is started, so the list holds the
// constructor's writes alone.
TEST_F(WordConverterRun, ConstructorSetsTheEngineDefaultsAndConvertMode)
{
    PdfToWordConverter converter;
    EXPECT_EQ(m_engine.ShortOptionWrites(),
              (std::vector<std::wstring>{L"show.wizard=false", L"launch.viewer=0", L"close.progress.dlg=2",
                                         L"prompt.for.pwd=0", L"replace.action=1", L"convert.mode=0"}));
    EXPECT_EQ(converter.GetObjectType(), 6u);
    EXPECT_EQ(converter.GetOutputFileExtension(), L"docx");
}

TEST_F(WordConverterRun, DefaultRunWritesEveryKeyInOrderAndConvertsOnce)
{
    PdfToWordConverter converter;
    converter.AddSourceFile(Source());
    // Drops the constructor's six writes, so that what is compared below begins with the run
    // itself.
    m_engine.Clear();
    converter.Convert();
    // The whole list is compared, so order and repetition both count: use.ocr and use.ocr.for.nse
    // are written twice, the second time in the opposite order, and page.auto.rotation comes again
    // at the very end.
    EXPECT_EQ(m_engine.ShortOptionWrites(), kDefaultRun);
    const std::vector<std::string> functions = m_engine.Functions();
    // The reset has to come ahead of the run's writes, and the progress callback is detached only
    // after the conversion, as the last call of all.
    EXPECT_EQ(functions.front(), "ResetOptions");
    EXPECT_EQ(m_engine.CallsOf("ConvertEx").size(), 1u);
    EXPECT_EQ(functions.back(), "DetachProgressCallback");
    // An assertion rather than an expectation, because the next line indexes the first result and
    // must not run on an empty list.
    ASSERT_EQ(converter.GetResults().size(), 1u);
    EXPECT_EQ(converter.GetResults()[0]->GetStatus(), 0);
}

TEST_F(WordConverterRun, SharedSettingsReachTheCommonRun)
{
    PdfToWordConverter converter;
    converter.AddSourceFile(Source());
    converter.SetPassword(L"secret");
    converter.SetUserProperties(L"author=me");
    m_engine.Clear();
    converter.Convert();
    const std::vector<std::wstring> writes = m_engine.ShortOptionWrites();
    // Returns an iterator rather than a flag, so that adding one to it tests that two writes are
    // direct neighbours. A missing write gives end(), which is why the password is asserted to be
    // present before its neighbour is looked at.
    auto at = [&](const std::wstring& write) { return std::find(writes.begin(), writes.end(), write); };
    ASSERT_NE(at(L"pwd=secret"), writes.end());
    EXPECT_EQ(at(L"pwd=secret") + 1, at(L"prompt.for.pwd=2"));
    // The password goes through its own engine call, exactly once, though it is still listed among
    // the option writes.
    EXPECT_EQ(m_engine.CallsOf("SetOptionSecret").size(), 1u);
    EXPECT_EQ(at(L"user.properties=author=me") + 1, at(L"page.range=all"));
}

// Values outside their maps: the text, and the keys written before it.
TEST_F(WordConverterRun, UnsupportedValuesFailAtTheirOwnKey)
{
    // The setter runs after the source is added and before the recording is cleared, so only what
    // Convert does is judged.
    struct Case {
        std::function<void(PdfToWordConverter&)> set;
        std::string text;
        std::wstring lastWritten; // empty: nothing after the reset
    };
    // Each lastWritten is the entry of kDefaultRun just before the key whose value has no mapping.
    // Reconstruction mode -1, for example, stops the run after support.rtl.writing.direction, the
    // entry ahead of reconstruction.mode. Moving a key in the run therefore means changing its
    // neighbour here too. The texts are compared whole, including the leading space that some of
    // them have.
    const std::vector<Case> cases = {
        {[](PdfToWordConverter& c) { c.SetTargetWordFormat(13); }, "Unsupported Target Word Format = 13",
         L"markup.annotation.conversion.type=1"},
        {[](PdfToWordConverter& c) { c.SetOutputType(9); }, " Unsupported outputType = 9", L""},
        {[](PdfToWordConverter& c) { c.SetReconstructionMode(-1); }, " Unsupported reconstructionMode = -1",
         L"support.rtl.writing.direction=true"},
        {[](PdfToWordConverter& c) { c.SetImageAnchoringMode(4); }, " Unsupported imageAnchoringMode = 4",
         L"docx.graphic.object.writing.mode=0"},
        {[](PdfToWordConverter& c) { c.SetMarkupAnnotConversionType(3); }, " Unsupported markupAnnotConvType = 3",
         L"reconstruction.mode=0"},
        {[](PdfToWordConverter& c) { c.SetDocxGraphicObjectWritingMode(3); },
         "Unsupported Docx Graphic Object Writing Mode = 3", L"msword.compatibility.version=0"},
        {[](PdfToWordConverter& c) { c.SetTextRecoveryNseType(3); }, " Unsupported textRecoveryNSEMode = 3",
         L"extracttables.detect.tiled.pages=true"},
        {[](PdfToWordConverter& c) { c.SetTextRecoveryEngine(1); }, " Unsupported textRecoveryengine = 1",
         L"ocr.suspects=false"},
        {[](PdfToWordConverter& c) { c.SetTextRecoveryEngineNse(3); }, " Unsupported nseRecoveryengine = 3",
         L"ocr.engine=0"},
    };
    for (const Case& c : cases) {
        // A new converter for each case keeps the bad value of one from stopping the next at the
        // wrong key.
        PdfToWordConverter converter;
        converter.AddSourceFile(Source());
        c.set(converter);
        m_engine.Clear();
        try {
            converter.Convert();
            // Reached only if Convert returns normally, so a value that is quietly accepted is
            // reported under the text it should have raised.
            ADD_FAILURE() << c.text;
        } catch (const framework_error& e) {
            EXPECT_EQ(std::string(e.what()), c.text);
        }
        const std::vector<std::wstring> writes = m_engine.ShortOptionWrites();
        if (c.lastWritten.empty()) {
            // All calls are looked at here, not just the writes: an unknown output type is refused
            // before even the reset.
            EXPECT_TRUE(m_engine.calls.empty()) << c.text;
        } else {
            // Calling back() on an empty vector is undefined, so the test stops here when nothing
            // was written.
            ASSERT_FALSE(writes.empty()) << c.text;
            EXPECT_EQ(writes.back(), c.lastWritten) << c.text;
        }
        EXPECT_TRUE(m_engine.CallsOf("ConvertEx").empty()) << c.text;
        EXPECT_TRUE(converter.GetResults().empty()) << c.text;
    }
}

// The rule is checked from both sides: Text with the default mode 0 is refused, Docx with mode 3
// is refused, and Text with mode 3 runs.
TEST_F(WordConverterRun, PlainTextNeedsItsReconstructionModeAndOnlyIt)
{
    PdfToWordConverter converter;
    converter.AddSourceFile(Source());
    converter.SetOutputType(WordOutputType::Text);
    m_engine.Clear();
    EXPECT_THROW(converter.Convert(), invalid_operation);
    EXPECT_TRUE(m_engine.calls.empty());
    converter.SetOutputType(WordOutputType::Docx);
    converter.SetReconstructionMode(3);
    EXPECT_THROW(converter.Convert(), invalid_operation);
    converter.SetOutputType(WordOutputType::Text);
    converter.Convert();
    // The recording was last cleared before the refused runs, so the fixed positions below also
    // require that the refused Docx run wrote no option.
    const std::vector<std::wstring> writes = m_engine.ShortOptionWrites();
    EXPECT_EQ(writes[0], L"target.format=2");
    // Position 5 is where reconstruction.mode stands in kDefaultRun. The setter's 3 reaches the
    // engine as 2, so the two numberings must not be mixed up.
    EXPECT_EQ(writes[5], L"reconstruction.mode=2");
    EXPECT_EQ(converter.GetOutputFileExtension(), L"txt");
}

TEST_F(WordConverterRun, OptionFailureTextsWriteTheCallOut)
{
    PdfToWordConverter converter;
    converter.AddSourceFile(Source());
    converter.SetPassword(L"secret");
    // Makes the engine fail at one key, given with its full prefix, and returns the exception's
    // text. Each call replaces the key of the call before, so failures do not add up, and a run
    // that does not throw gives a text that matches no expectation.
    auto failureOf = [&](const std::wstring& key) {
        m_engine.failKey = key;
        try {
            converter.Convert();
        } catch (const framework_error& e) {
            return std::string(e.what());
        }
        return std::string("no failure");
    };
    // The failure texts print the handle as a decimal number, so it is converted the same way
    // here.
    const std::string handle = std::to_string(reinterpret_cast<intptr_t>(converter.GetEngineHandle()));
    // The password's value is replaced by dots in the text, whereas page.range below shows its
    // value in quotes.
    EXPECT_EQ(failureOf(L"converter.options.pwd"),
              "PdfConverterSetOptionString(" + handle + ", \"converter.options.pwd\", ...) == Fail");
    EXPECT_EQ(failureOf(L"converter.options.detect.lists"),
              "PdfConverterSetOptionBool(" + handle + ", \"converter.options.detect.lists\", true) == Fail");
    // No map refuses -9 for this key: the value goes to the engine as it is, and the text shows it
    // unchanged.
    converter.SetHeaderAndFooterMode(-9);
    // A status without a name is printed as unknown, while BadData below is printed by its name.
    m_engine.failStatus = 77;
    EXPECT_EQ(failureOf(L"converter.options.headers.and.footers"),
              "PdfConverterSetOptionInt(" + handle + ", \"converter.options.headers.and.footers\", -9) == unknown");
    m_engine.failStatus = EngineStatusCode::BadData;
    // page.range is written after headers.and.footers, so this run gets past the -9 once the
    // failing key has moved on.
    EXPECT_EQ(failureOf(L"converter.options.page.range"),
              "PdfConverterSetOptionString(" + handle + ", \"converter.options.page.range\", \"all\") == BadData");
}

// ConvertTo picks the output type by the target's extension for its own
// length, and puts the settings back even when the run fails.
TEST_F(WordConverterRun, ConvertToChoosesTheOutputTypeByExtension)
{
    struct Case {
        std::string target;
        std::wstring format;
        std::string produced;
    };
    // The extension is matched without regard to case, as out.Rtf shows. An extension that names
    // no Word output, or none at all, keeps Docx but also keeps the target's name, while a star is
    // replaced by the extension of the type in use.
    const std::vector<Case> cases = {
        {"out.docx", L"target.format=7", "out.docx"}, {"out.Rtf", L"target.format=0", "out.Rtf"},
        {"out.doc", L"target.format=1", "out.doc"},   {"out.xml", L"target.format=3", "out.xml"},
        {"out.txt", L"target.format=2", "out.txt"},   {"out.pdf", L"target.format=7", "out.pdf"},
        {"out", L"target.format=7", "out"},           {"out.*", L"target.format=7", "out.docx"},
    };
    // The delivered file has the mode of a file the user makes, not the
    // temporary file's owner-only one.
    const std::filesystem::path plain = m_folder.path / "plain";
    // The temporary stream is closed at the end of the statement, so the file exists with its
    // final mode when it is read below.
    std::ofstream(plain) << "";
    const std::filesystem::perms userMode = std::filesystem::status(plain).permissions();
    for (const Case& c : cases) {
        PdfToWordConverter converter;
        converter.AddSourceFile(Source());
        // Without this the first write would be the constructor's show.wizard rather than the
        // run's target.format.
        m_engine.Clear();
        const std::filesystem::path target = m_folder.path / c.target;
        EXPECT_EQ(converter.ConvertTo(target.wstring(), true), 0) << c.target;
        EXPECT_EQ(m_engine.ShortOptionWrites().front(), c.format) << c.target;
        EXPECT_TRUE(std::filesystem::exists(m_folder.path / c.produced)) << c.target;
        EXPECT_EQ(std::filesystem::status(m_folder.path / c.produced).permissions(), userMode) << c.target;
        // These are the values of a new converter, expected even after out.txt, whose run needs
        // Text and mode 3.
        EXPECT_EQ(converter.GetOutputType(), WordOutputType::Docx);
        EXPECT_EQ(converter.GetReconstructionMode(), 0);
        EXPECT_EQ(converter.GetOverwriteMode(), 1u);
        // The temporary output was moved, not copied and left.
        const std::wstring produced = m_engine.CallsOf("ConvertEx").front().value;
        EXPECT_FALSE(std::filesystem::exists(produced)) << c.target;
        // The first and last cases both produce out.docx, so a file left behind would let the last
        // one pass without producing anything.
        std::filesystem::remove(m_folder.path / c.produced);
    }
    PdfToWordConverter failing;
    failing.AddSourceFile(Source());
    // detect.toc is the fourth write, after target.format, so the run breaks off when the switch
    // to Text has already taken effect.
    m_engine.failKey = L"converter.options.detect.toc";
    EXPECT_THROW(failing.ConvertTo((m_folder.path / "out.txt").wstring(), false), framework_error);
    EXPECT_EQ(failing.GetOutputType(), WordOutputType::Docx);
    EXPECT_EQ(failing.GetReconstructionMode(), 0);
}

TEST_F(WordConverterRun, ConvertToReturnsAFailedStatusAndCopiesNothing)
{
    PdfToWordConverter converter;
    converter.AddSourceFile(Source());
    m_engine.fileStatuses = {3};
    const std::filesystem::path target = m_folder.path / "out.docx";
    // A file the engine could not convert is reported through the return value, not by an
    // exception, and its result stays in the list without paths.
    EXPECT_EQ(converter.ConvertTo(target.wstring(), false), 3);
    EXPECT_FALSE(std::filesystem::exists(target));
    ASSERT_EQ(converter.GetResults().size(), 1u);
    EXPECT_TRUE(converter.GetResults()[0]->GetPaths().empty());
    // The engine's target was a temporary file: it is gone with the failure.
    EXPECT_FALSE(std::filesystem::exists(m_engine.CallsOf("ConvertEx").front().value));
}

// Adds nothing to the fixture: gtest takes the suite name from the class, so this groups the tests
// below under a name of their own.
class OfficeConversionStep : public WordConverterRun {};

TEST_F(OfficeConversionStep, OutputDirectoryNamesTheOutputAfterTheSource)
{
    PdfToWordConverter converter;
    converter.AddSourceFile(Source("report.pdf"));
    const std::filesystem::path out = m_folder.path / "out";
    std::filesystem::create_directories(out);
    // The trailing slash is given on purpose: the getter returns the directory without it.
    converter.SetOutputDirectory(out.wstring() + L"/");
    EXPECT_EQ(converter.GetOutputDirectory(), out.wstring());
    converter.Convert();
    const std::wstring expected = (out / "report.docx").wstring();
    ASSERT_EQ(converter.GetResults().size(), 1u);
    EXPECT_EQ(converter.GetResults()[0]->GetPaths(), StringsArray{expected});
    // With an output directory the engine writes straight to the final path, unlike ConvertTo,
    // which moves a temporary file into place.
    EXPECT_EQ(m_engine.CallsOf("ConvertEx").front().value, expected);

    // Present and OverwriteMode off: refused before the engine runs, and
    // the file there is left as it was.
    m_engine.Clear();
    EXPECT_THROW(converter.Convert(), invalid_operation);
    EXPECT_TRUE(m_engine.CallsOf("ConvertEx").empty());
    EXPECT_TRUE(std::filesystem::exists(expected));
    converter.SetOverwriteMode(2);
    converter.Convert();
    // Counted since the clear above, so the refused run must have added no conversion of its own.
    EXPECT_EQ(m_engine.CallsOf("ConvertEx").size(), 1u);

    // The results own nothing in an output directory.
    converter.ClearSourceFiles();
    // Without sources a run is refused.
    EXPECT_THROW(converter.Convert(), invalid_operation);
    EXPECT_TRUE(std::filesystem::exists(expected));
}

TEST_F(OfficeConversionStep, TemporaryOutputLivesAsLongAsItsResult)
{
    auto converter = std::make_shared<PdfToWordConverter>();
    converter->AddSourceFile(Source());
    converter->Convert();
    Converters::Plumbing::IConversionResultSmartPtr result = converter->GetResults().at(0);
    // A copy of the path, because it is still needed after the result has been released.
    const std::wstring produced = result->GetPaths().at(0);
    EXPECT_EQ(std::filesystem::path(produced).extension(), ".docx");
    EXPECT_TRUE(std::filesystem::exists(produced));
    converter->Convert(); // the next run drops the converter's reference
    EXPECT_TRUE(std::filesystem::exists(produced));
    // This was the last reference to the first run's result, and the file goes with it.
    result.reset();
    EXPECT_FALSE(std::filesystem::exists(produced));
}

TEST_F(OfficeConversionStep, FailedConversionLeavesNothingInTheOutputDirectory)
{
    PdfToWordConverter converter;
    converter.AddSourceFile(Source());
    const std::filesystem::path out = m_folder.path / "out";
    std::filesystem::create_directories(out);
    converter.SetOutputDirectory(out.wstring());
    m_engine.fileStatuses = {5}; // damaged, and the scratch file does not repair
    // The damaged source does not make Convert throw: the status is carried by the result.
    converter.Convert();
    EXPECT_EQ(converter.GetResults().at(0)->GetStatus(), 5);
    EXPECT_TRUE(converter.GetResults().at(0)->GetPaths().empty());
    // Stronger than looking for report.docx: no partial or temporary file may be left under any
    // name either.
    EXPECT_TRUE(std::filesystem::is_empty(out));
}

} // namespace
