// The converter base over a recording engine: the sources of a run, the
// repair and retry of damaged files, the progress and warning adapters with
// cancelling, and the callbacks detached however a run ends.
#include "converters/office/pdf_to_word_converter.h"
#include "foundation/exceptions.h"
#include "foundation/path_helpers.h"
#include "tests/unit/converters/recording_engine.h"
#include "tests/unit/scratch_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace NorvaFramework;
using namespace NorvaFramework::Converters;

namespace {

// The corpus root is fixed when the tests are built. The argument has to be relative, because
// joining an absolute path would replace the root.
std::filesystem::path CorpusFile(const std::string& relative)
{
    return std::filesystem::path(NF_CORPUS_DIR) / relative;
}

std::string Utf8Of(const std::filesystem::path& path)
{
    return path.string();
}

// The framework builds a new fixture for each test, so recorded calls and scratch files do not
// carry over. A converter local to a test body is destroyed before the engine and the folder it
// used.
class ConverterBase : public ::testing::Test {
protected:
    unit::ScratchFolder m_folder;
    unit::RecordingEngine m_engine;
};

// A Word converter whose handlers a test chooses.
class HandledConverter : public PdfToWordConverter {
public:
    std::function<void(ProgressEventArgs&)> onProgress;
    std::function<void(WarningEventArgs&)> onWarning;
    void OnProgress(ProgressEventArgsSmartPtr args) override
    {
        // Calling an empty std::function throws std::bad_function_call, so an unset handler is
        // skipped. The cancel test relies on this when it sets the handler to nullptr for its
        // second run.
        if (onProgress) {
            onProgress(*args);
        }
    }
    void OnWarning(WarningEventArgsSmartPtr args) override
    {
        if (onWarning) {
            onWarning(*args);
        }
    }
};

TEST_F(ConverterBase, SourcesAreKeptOnceByTheirExactPath)
{
    PdfToWordConverter converter;
    const std::wstring a = m_folder.File("a.pdf");
    const std::wstring upper = m_folder.File("A.pdf");
    converter.AddSourceFile(a);
    converter.AddSourceFile(a);
    // This path differs from the first in case alone and still counts as a second source, while
    // the repeated exact path does not: three adds leave two entries.
    converter.AddSourceFile(upper);
    EXPECT_EQ(converter.GetSourceFiles().size(), 2u);
    // The exception is caught by hand because its text is checked too. rfind with position 0
    // returning 0 means that the message starts with the given key.
    try {
        converter.AddSourceFile(m_folder.path.wstring() + L"/missing.pdf");
        ADD_FAILURE();
    } catch (const file_not_found& e) {
        EXPECT_EQ(std::string(e.what()).rfind("SourceFileNotFound (", 0), 0u);
    }
    // The null pointer is typed so that the document overload is chosen rather than the path one.
    EXPECT_THROW(converter.AddSourceFile(std::shared_ptr<NorvaFramework::Plumbing::Document>()), std::invalid_argument);
    // An error on one path of a list leaves the ones before it added.
    converter.ClearSourceFiles();
    // The first path is accepted, the second raises, and the third is never reached, which leaves
    // one source. An all-or-nothing add would leave none.
    EXPECT_THROW(converter.AddSourceFiles({a, L"/no/such.pdf", upper}), file_not_found);
    EXPECT_EQ(converter.GetSourceFiles().size(), 1u);
}

TEST_F(ConverterBase, SourceDirectoryIsScannedForTheSourceExtensionThenTheListFollows)
{
    PdfToWordConverter converter;
    // With neither a directory nor a listed file there is nothing to enumerate, and that is an
    // error rather than an empty result.
    EXPECT_THROW(converter.GetSourceFiles(), invalid_operation);
    const std::filesystem::path in = m_folder.path / "in";
    std::filesystem::create_directories(in / "sub");
    for (const char* name : {"in/a.pdf", "in/b.PDF", "in/c.pdf.bak", "in/d.txt", "in/sub/e.pdf"}) {
        m_folder.File(name);
    }
    const std::wstring report = m_folder.File("report");
    converter.SetSourceDirectory(in.wstring() + L"/");
    EXPECT_EQ(converter.GetSourceDirectory(), in.wstring());
    // A source gone from its path is found with the source extension added.
    converter.AddSourceFile(report);
    // Adding a path requires the file to exist, so it is created and added first and taken away
    // afterwards. The lookup with the extension happens when the sources are listed.
    std::filesystem::remove(report);
    m_folder.File("report.pdf");
    std::vector<std::wstring> found;
    for (const auto& source : converter.GetSourceFiles()) {
        found.push_back(source.GetPath());
    }
    // The directory's files first, in the platform's order, then the list.
    ASSERT_EQ(found.size(), 5u);
    EXPECT_EQ(found.back(), (m_folder.path / "report.pdf").wstring());
    // Directory iteration has no specified order, so the scanned part is sorted before it is
    // compared. The last entry is left out because its place was checked on its own.
    std::vector<std::wstring> scanned(found.begin(), found.end() - 1);
    std::sort(scanned.begin(), scanned.end());
    // Four of the five files match: the case of the extension is ignored, subfolders are searched,
    // and c.pdf.bak is taken although .pdf is not its last extension. Just d.txt is left out.
    const std::vector<std::wstring> expected = {(in / "a.pdf").wstring(), (in / "b.PDF").wstring(),
                                                (in / "c.pdf.bak").wstring(), (in / "sub/e.pdf").wstring()};
    EXPECT_EQ(scanned, expected);

    // The setter accepts a directory that does not exist; the error comes when the sources are
    // listed.
    converter.SetSourceDirectory((m_folder.path / "absent").wstring());
    EXPECT_THROW(converter.GetSourceFiles(), invalid_operation);
    converter.SetSourceDirectory(L"");
    std::filesystem::remove(m_folder.path / "report.pdf");
    EXPECT_THROW(converter.GetSourceFiles(), file_not_found);
}

TEST_F(ConverterBase, ConvertToNeedsExactlyOneSource)
{
    PdfToWordConverter converter;
    // Turns the outcome into a string so that the cases compare in one line. An exception of
    // another type escapes the lambda and fails the test.
    auto keyOf = [&] {
        try {
            converter.ConvertTo((m_folder.path / "x.docx").wstring(), false);
        } catch (const invalid_operation& e) {
            return std::string(e.what());
        }
        return std::string("converted");
    };
    EXPECT_EQ(keyOf(), "SourceFilesNotDefined");
    converter.SetSourceDirectory(m_folder.path.wstring());
    EXPECT_EQ(keyOf(), "SourceFilesMustBeOne");
    converter.AddSourceFile(m_folder.File("a.pdf"));
    converter.AddSourceFile(m_folder.File("b.pdf"));
    EXPECT_EQ(keyOf(), "SourceFilesMustBeOne");
    EXPECT_TRUE(m_engine.CallsOf("ConvertEx").empty());
}

// The per-file statuses: 2 and 5 repair a copy once and retry unless
// NoRepairing; any other status, the wrong password included, is final.
TEST_F(ConverterBase, DamagedFilesAreRepairedOnceAndRetried)
{
    // The statuses are what the engine reports for successive conversions, and repairable chooses
    // between a real damaged PDF and a scratch file that cannot be mended. The last two fields are
    // the final status and the number of engine conversions.
    struct Case {
        std::vector<int32_t> statuses;
        bool noRepairing;
        bool repairable;
        int32_t expected;
        std::size_t calls;
    };
    // Traced for {5, 0}: the first conversion reports 5, a copy is repaired, and the retry reports
    // 0, so there are two calls and a final 0. For {5, 5} the second 5 is final, because a repair
    // is tried once. With repairing off, or with a file that cannot be mended, the first 5 stands
    // after one call.
    const std::vector<Case> cases = {
        {{5, 0}, false, true, 0, 2}, {{2, 20}, false, true, 20, 2}, {{5, 5}, false, true, 5, 2},
        {{5}, true, true, 5, 1},     {{5}, false, false, 5, 1},     {{31}, false, true, 31, 1},
        {{3}, false, true, 3, 1},
    };
    for (const Case& c : cases) {
        const std::filesystem::path source = m_folder.path / "damaged.pdf";
        if (c.repairable) {
            std::filesystem::copy_file(CorpusFile("qpdf/damaged/bad7.pdf"), source,
                                       std::filesystem::copy_options::overwrite_existing);
        } else {
            std::filesystem::remove(source);
            m_folder.File("damaged.pdf");
        }
        PdfToWordConverter converter;
        converter.SetNoRepairing(c.noRepairing);
        converter.AddSourceFile(source.wstring());
        // Drops the calls recorded for earlier cases, so the count below belongs to this case
        // alone.
        m_engine.Clear();
        m_engine.fileStatuses.assign(c.statuses.begin(), c.statuses.end());
        converter.Convert();
        const auto conversions = m_engine.CallsOf("ConvertEx");
        // An assertion that ends the test, because the block below indexes the second conversion.
        ASSERT_EQ(conversions.size(), c.calls) << c.expected;
        EXPECT_EQ(converter.GetResults().at(0)->GetStatus(), c.expected);
        // Status 20 yields an output path just as 0 does; the other final statuses in the table
        // leave the result without paths.
        EXPECT_EQ(converter.GetResults().at(0)->GetPaths().size(), c.expected == 0 || c.expected == 20 ? 1u : 0u);
        if (c.calls == 2) {
            // The retry read the repaired copy, which is gone afterwards.
            EXPECT_NE(conversions[1].key, source.wstring());
            EXPECT_EQ(std::filesystem::path(conversions[1].key).extension(), ".pdf");
            EXPECT_FALSE(std::filesystem::exists(conversions[1].key));
        }
    }
}

// A retry whose engine call fails raises the call written out with the
// copy as its source, and the copy is gone all the same.
TEST_F(ConverterBase, RepairCopyIsRemovedWhenTheRetryFails)
{
    const std::filesystem::path source = m_folder.path / "damaged.pdf";
    std::filesystem::copy_file(CorpusFile("qpdf/damaged/bad7.pdf"), source);
    PdfToWordConverter converter;
    converter.AddSourceFile(source.wstring());
    m_engine.fileStatuses = {5};
    m_engine.convertCallStatus = EngineStatusCode::BadData;
    // The failing call is numbered from the engine's running count. If no conversion has run yet,
    // that is number 2: the first call reports status 5 and triggers the repair, and the retry is
    // the one that fails.
    m_engine.failingConversion = m_engine.conversions + 2;
    try {
        converter.Convert();
        ADD_FAILURE();
    } catch (const framework_error& e) {
        EXPECT_EQ(std::string(e.what()).rfind("PdfConverterConvertEx(", 0), 0u) << e.what();
        EXPECT_EQ(std::string(e.what()).find(Utf8Of(source)), std::string::npos) << e.what();
    }
    const auto conversions = m_engine.CallsOf("ConvertEx");
    ASSERT_EQ(conversions.size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(conversions[1].key));
    EXPECT_EQ(m_engine.Functions().back(), "DetachProgressCallback");
}

TEST_F(ConverterBase, CancelStopsEachFurtherSourceAtItsFirstEvent)
{
    HandledConverter converter;
    for (const char* name : {"a.pdf", "b.pdf", "c.pdf"}) {
        converter.AddSourceFile(m_folder.File(name));
    }
    int events = 0;
    converter.onProgress = [&](ProgressEventArgs& args) {
        ++events;
        if (events == 1) {
            EXPECT_FALSE(args.IsCanceled());
            args.Cancel();
        } else {
            EXPECT_TRUE(args.IsCanceled());
        }
    };
    // Two events for each of three sources make six answers. The engine double sends the second
    // event even after a 0, and the cancelled sources still get a result.
    m_engine.progressEvents = 2;
    converter.Convert();
    EXPECT_EQ(converter.GetResults().size(), 3u);
    EXPECT_TRUE(converter.IsCanceled());
    EXPECT_EQ(m_engine.progressAnswers, (std::vector<int32_t>(6, 0)));
    // The next run starts uncancelled.
    m_engine.progressAnswers.clear();
    // The handler has to go before the second run. Its counter is past 1, so it would expect the
    // new run's events to be cancelled already.
    converter.onProgress = nullptr;
    converter.Convert();
    EXPECT_FALSE(converter.IsCanceled());
    EXPECT_EQ(m_engine.progressAnswers, (std::vector<int32_t>(6, 1)));
}

TEST_F(ConverterBase, AdaptersWithoutAConverterAndTheWarningAnswer)
{
    // Without a converter the two adapters answer differently: progress returns 0, which stops the
    // run, and a warning returns 1, which lets it go on.
    EXPECT_EQ(Converter::OnEngineProgress(1, 2, 0, nullptr, nullptr), 0);
    EXPECT_EQ(Converter::OnEngineWarning(L"converter.warning.cjk.font", nullptr), 1);
    HandledConverter converter;
    converter.SetCustomData(42);
    std::wstring key;
    uint64_t custom = 0;
    converter.onWarning = [&](WarningEventArgs& args) {
        key = args.GetDescription();
        custom = args.GetCustomData();
    };
    // A null key must reach the handler as an empty description.
    EXPECT_EQ(Converter::OnEngineWarning(nullptr, &converter), 1);
    EXPECT_EQ(key, L"");
    EXPECT_EQ(Converter::OnEngineWarning(L"converter.warning.symbolic.font", &converter), 1);
    EXPECT_EQ(key, L"converter.warning.symbolic.font");
    EXPECT_EQ(custom, 42u);
}

// A handler's exception cannot cross the engine: it cancels the run, and the
// run raises it once the engine returned, with the callbacks detached.
TEST_F(ConverterBase, HandlerExceptionsEndTheRunAfterTheEngine)
{
    HandledConverter converter;
    converter.AddSourceFile(m_folder.File("a.pdf"));
    converter.AddSourceFile(m_folder.File("b.pdf"));
    converter.onProgress = [](ProgressEventArgs&) { throw std::runtime_error("handler failed"); };
    m_engine.progressEvents = 2;
    m_engine.Clear();
    try {
        converter.Convert();
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "handler failed");
    }
    EXPECT_EQ(m_engine.progressAnswers, (std::vector<int32_t>{0, 0}));
    // The second source is never handed to the engine after the exception. A plain cancel differs,
    // as there the remaining sources are still converted and stop through their events.
    EXPECT_EQ(m_engine.CallsOf("ConvertEx").size(), 1u);
    EXPECT_EQ(m_engine.Functions().back(), "DetachProgressCallback");
}

TEST_F(ConverterBase, CallbacksAreDetachedWhenAConversionRaises)
{
    PdfToWordConverter converter;
    converter.AddSourceFile(m_folder.File("report.pdf"));
    converter.SetOutputDirectory(m_folder.path.wstring());
    // The output already exists and no overwrite mode is set, so the run raises before it can
    // finish. The attach has happened by then and must still be undone.
    m_folder.File("report.docx");
    m_engine.Clear();
    EXPECT_THROW(converter.Convert(), invalid_operation);
    const std::vector<std::string> functions = m_engine.Functions();
    EXPECT_EQ(functions.back(), "DetachProgressCallback");
    EXPECT_EQ(std::count(functions.begin(), functions.end(), "AttachProgressCallback"), 1);
}

TEST_F(ConverterBase, CloseReleasesTheHandleOnce)
{
    PdfToWordConverter converter;
    m_engine.Clear();
    converter.Close();
    converter.Close();
    // Counted while the converter is alive, so the number covers the two explicit calls and not
    // its destruction.
    EXPECT_EQ(m_engine.CallsOf("Close").size(), 1u);
    EXPECT_EQ(converter.GetEngineHandle(), nullptr);
}

} // namespace
