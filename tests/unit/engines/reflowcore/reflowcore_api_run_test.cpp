// The conversion run over a reader of the test's own: which pages are
// read, what progress and warnings say, how pages that fail or exceed the
// bounds end, and that nothing thrown inside a stage leaves the call.
#include "engines/reflowcore/reflowcore_api_internal.h"

#include "tests/unit/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using reflowcore::PageContent;

// A page as the fake reader will serve it. The defaults describe a readable page of three ordinary
// words, so a test names only what differs.
struct FakePage {
    // Unreadable comes back as a status, while OutOfMemory and Throws leave ReadPage as
    // exceptions, so both ways of failing are covered.
    enum Failure { None, Unreadable, OutOfMemory, Throws };
    int32_t words = 3;
    bool symbolic = false;
    Failure failure = None;
};

class FakeSource : public reflowcore::PdfSource {
public:
    // The log is held by reference and belongs to the FakeReader, which must outlive the source.
    FakeSource(std::vector<FakePage> pages, std::vector<int32_t>& read) : pages_(std::move(pages)), read_(read)
    {
        // Counted from the member, because the parameter has already been moved from.
        facts_.pageCount = static_cast<int32_t>(pages_.size());
    }
    const reflowcore::SourceFacts& Facts() const override { return facts_; }
    EngineStatus ReadPage(int32_t index, const reflowcore::ReadOptions&, PageContent& page) override
    {
        // Logged before any failure is acted on, so the log lists the pages asked for, including
        // those that fail.
        read_.push_back(index);
        const FakePage& fake = pages_.at(index);
        if (fake.failure == FakePage::OutOfMemory)
            throw std::bad_alloc();
        if (fake.failure == FakePage::Throws)
            throw std::runtime_error("no such operator");
        if (fake.failure == FakePage::Unreadable)
            return EngineStatusCode::BadData;
        page.index = index;
        page.width = 612;
        page.height = 792;
        page.words.resize(fake.words);
        for (int32_t i = 0; i < fake.words; ++i) {
            reflowcore::SourceWord& word = page.words[i];
            word.text = L"w";
            // Words stand 100 to a row, 5 wide with a gap of 0.5, in rows 5 apart. Word 250 is at
            // left 10 + 50 * 5.5 = 285 and top 10 + 2 * 5 = 20. After 150 rows the positions start
            // again at the top, which keeps even a huge word count inside the 612 by 792 page.
            const double left = 10 + (i % 100) * 5.5, top = 10 + (i / 100) % 150 * 5;
            word.box = {left, top, left + 5, top + 4};
            word.baseline = top + 4;
            word.symbolic = fake.symbolic;
        }
        return EngineStatusCode::Success;
    }

private:
    std::vector<FakePage> pages_;
    std::vector<int32_t>& read_;
    reflowcore::SourceFacts facts_;
};

// Puts the fake reader in for the test's runs, and Open back afterwards.
class FakeReader {
public:
    explicit FakeReader(std::vector<FakePage> pages, EngineStatus openStatus = EngineStatusCode::Success)
    {
        // The opener keeps a pointer to this object but its own copies of the pages and status.
        // Each open builds a new source from those pages, and all sources append to the same log.
        reflowcore::api::SetSourceOpener([this, pages, openStatus](const std::wstring&, const std::wstring& password,
                                                                   std::unique_ptr<reflowcore::PdfSource>& source) {
            // Noted before the status is looked at, so a refused open still shows which password
            // it was given.
            passwords.push_back(password);
            if (openStatus == EngineStatusCode::Success)
                source = std::make_unique<FakeSource>(pages, read);
            return openStatus;
        });
    }
    // Without this, a later run would call an opener that points to a destroyed reader.
    ~FakeReader() { reflowcore::api::SetSourceOpener({}); }

    // Grows over all runs made while this reader is in place. A test that checks a second run
    // clears it first.
    std::vector<int32_t> read;
    std::vector<std::wstring> passwords;
};

// Collects what the callbacks report. They are static functions, so the object reaches them
// through the user pointer.
struct Recorder {
    std::vector<uint32_t> progress;
    std::vector<uint32_t> maximum;
    std::vector<std::wstring> warnings;
    // The progress value at which to cancel. Reports start at 1, so the default 0 matches none and
    // the run goes to its end.
    uint32_t stopAt = 0;

    static int32_t Progress(uint32_t progress, uint32_t maximum, uint32_t, const wchar_t*, void* user)
    {
        auto* self = static_cast<Recorder*>(user);
        self->progress.push_back(progress);
        self->maximum.push_back(maximum);
        return progress == self->stopAt ? 0 : 1;
    }
    static int32_t Warning(const wchar_t* key, void* user)
    {
        static_cast<Recorder*>(user)->warnings.push_back(key);
        return 1;
    }
};

class ReflowRun : public testing::Test {
protected:
    ReflowRun()
    {
        EXPECT_EQ(PdfConverterCreate(&converter), 0u);
        // The converter keeps the address of the recorder. That holds for the whole test, as the
        // destructor's body closes the converter before the members are destroyed.
        EXPECT_EQ(PdfConverterAttachProgressCallback(converter, &Recorder::Progress, &Recorder::Warning, &recorder),
                  0u);
    }
    ~ReflowRun() override
    {
        if (model != nullptr)
            NorvaModelDelete(model);
        PdfConverterClose(converter);
    }

    // The fake file through ConvertEx in `format`; its status.
    int32_t Convert(reflowcore::TargetFormat format, const std::wstring& target)
    {
        EXPECT_EQ(PdfConverterSetOptionInt(converter, reflowcore::keys::kTargetFormat, int32_t(format)), 0u);
        const wchar_t* sources[] = {L"fake.pdf"};
        const wchar_t* targets[] = {target.c_str()};
        int32_t status = -1;
        int32_t* statuses[] = {&status};
        EXPECT_EQ(PdfConverterConvertEx(converter, 1, sources, targets, nullptr, statuses), 0u);
        return status;
    }

    bool PathTooLong()
    {
        bool tooLong = false;
        EXPECT_EQ(PdfConverterGetOptionBool(converter, reflowcore::keys::kResultPathTooLong, &tooLong), 0u);
        return tooLong;
    }

    // A model of the fake file; the conversion status.
    int32_t Create()
    {
        // Frees the model of an earlier call, so a test may create several in turn. The pointer is
        // then cleared, or the check below could take a stale one for a new model.
        if (model != nullptr)
            NorvaModelDelete(model);
        model = nullptr;
        int32_t status = -1;
        const EngineStatus made = NorvaModelCreate(converter, L"fake.pdf", &status, &model);
        // A model exists exactly when the call succeeds, and that goes with status 0 or 20. Status
        // 20 therefore still brings a model, even if no page could be read.
        EXPECT_EQ(made == 0, model != nullptr);
        EXPECT_EQ(made == 0, status == 0 || status == 20) << status;
        return status;
    }

    PDFCONVERTERHANDLE converter = nullptr;
    NORVAMODELHANDLE model = nullptr;
    Recorder recorder;
};

TEST_F(ReflowRun, PagesThatFailEndTheFileWithTheirStatus)
{
    const FakePage ok;
    struct Case {
        const char* name;
        std::vector<FakePage> pages;
        int32_t status;
        std::size_t progressCalls;
    };
    // An unreadable page or one over the word bound costs only itself: the run goes on, that page
    // still counts as progress, and the file ends with 20. An exception ends the run at once, so
    // running out of memory on the second of three pages leaves one progress call and status 9.
    const Case cases[] = {
        {"all read", {ok, ok, ok}, 0, 3},
        {"one unreadable", {ok, {3, false, FakePage::Unreadable}, ok}, 20, 3},
        {"none readable", {{3, false, FakePage::Unreadable}}, 20, 1},
        {"too many words", {ok, {reflowcore::kMaxWordsPerPage + 1}}, 20, 2},
        {"out of memory", {ok, {3, false, FakePage::OutOfMemory}, ok}, 9, 1},
        {"a stage throws", {{3, false, FakePage::Throws}, ok}, 5, 0},
        {"no pages", {}, 20, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeReader reader(c.pages);
        recorder.progress.clear();
        EXPECT_EQ(Create(), c.status);
        EXPECT_EQ(recorder.progress.size(), c.progressCalls);
    }
}

TEST_F(ReflowRun, TargetsAreWrittenOnlyForConvertedFiles)
{
    unit::ScratchFolder scratch;
    using reflowcore::TargetFormat;
    {
        // One good page and one unreadable page give 20, and the target is written all the same.
        FakeReader reader({FakePage(), {3, false, FakePage::Unreadable}});
        const std::wstring text = (scratch / "out.txt").wstring();
        EXPECT_EQ(Convert(TargetFormat::Text, text), 20);
        EXPECT_TRUE(std::filesystem::exists(text));
        const std::wstring nowhere = (scratch / "missing" / "out.txt").wstring();
        EXPECT_EQ(Convert(TargetFormat::Text, nowhere), 6);
        EXPECT_FALSE(std::filesystem::exists(nowhere));
    }
    {
        FakeReader reader(std::vector<FakePage>(3));
        // Cancels at the first of three reports, after which no target may be left behind.
        recorder.stopAt = 1;
        const std::wstring cancelled = (scratch / "cancelled.txt").wstring();
        EXPECT_EQ(Convert(TargetFormat::Text, cancelled), 3);
        EXPECT_FALSE(std::filesystem::exists(cancelled));
    }
}

TEST_F(ReflowRun, AnHtmlPathTooLongIsTheResultKey)
{
    unit::ScratchFolder scratch;
    FakeReader reader(std::vector<FakePage>(1));
    using reflowcore::TargetFormat;
    // The file name alone has 305 characters, so the result does not depend on where the scratch
    // folder lies.
    EXPECT_EQ(Convert(TargetFormat::Html, (scratch / (std::string(300, 'p') + ".html")).wstring()), 6);
    EXPECT_TRUE(PathTooLong());
    // A folder that does not exist is no path too long.
    EXPECT_EQ(Convert(TargetFormat::Html, (scratch / "missing" / "page.html").wstring()), 6);
    // The status is 6 in both cases and only this key tells them apart. It also has to be reset by
    // each run, as the one before set it.
    EXPECT_FALSE(PathTooLong());
    EXPECT_EQ(Convert(TargetFormat::Html, (scratch / "page.html").wstring()), 0);
    EXPECT_FALSE(PathTooLong());
    EXPECT_TRUE(std::filesystem::exists(scratch / "page.html"));
}

TEST_F(ReflowRun, OpenStatusesBecomeFileStatuses)
{
    const std::pair<EngineStatus, int32_t> cases[] = {
        {EngineStatusCode::WrongPassword, 31},  {EngineStatusCode::BadData, 5}, {EngineStatusCode::IOError, 2},
        {EngineStatusCode::NotEnoughMemory, 9}, {EngineStatusCode::Fail, 5},
    };
    // Set once for all the rows, so it must still be there after runs that failed.
    ASSERT_EQ(PdfConverterSetOptionString(converter, reflowcore::keys::kPassword, L"open sesame", 0), 0u);
    for (const auto& [opened, status] : cases) {
        FakeReader reader({FakePage()}, opened);
        EXPECT_EQ(Create(), status);
        // Exactly one entry: the file is opened once per run and not tried again after a failure.
        EXPECT_EQ(reader.passwords, std::vector<std::wstring>{L"open sesame"});
    }
    EXPECT_TRUE(recorder.progress.empty());
}

TEST_F(ReflowRun, TheRangeChoosesThePagesReadAndTheMaximum)
{
    FakeReader reader(std::vector<FakePage>(6));
    ASSERT_EQ(PdfConverterSetOptionString(converter, reflowcore::keys::kPageRange, L"5-,2", 1), 0u);
    EXPECT_EQ(Create(), 0);
    // "5-,2" over six pages means pages 2, 5 and 6, read in document order as indexes 1, 4 and 5.
    // The maximum is these three pages, not the document's six.
    EXPECT_EQ(reader.read, (std::vector<int32_t>{1, 4, 5}));
    EXPECT_EQ(recorder.progress, (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_EQ(recorder.maximum, (std::vector<uint32_t>{3, 3, 3}));

    // A page the document lacks is left out without a word.
    reader.read.clear();
    ASSERT_EQ(PdfConverterSetOptionString(converter, reflowcore::keys::kPageRange, L"6,9", 1), 0u);
    EXPECT_EQ(Create(), 0);
    EXPECT_EQ(reader.read, std::vector<int32_t>{5});
    ASSERT_EQ(PdfConverterSetOptionString(converter, reflowcore::keys::kPageRange, L"9-12", 1), 0u);
    // With every named page outside the document nothing is left to read, and the file ends with
    // 20 like one without pages.
    EXPECT_EQ(Create(), 20);
}

TEST_F(ReflowRun, ACancelStopsBeforeTheNextPage)
{
    FakeReader reader(std::vector<FakePage>(5));
    // Progress is reported once a page is done, so stopping at 2 means indexes 0 and 1 were read
    // and index 2 is never asked for. No model of the finished pages is handed out.
    recorder.stopAt = 2;
    EXPECT_EQ(Create(), 3);
    EXPECT_EQ(reader.read, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(model, nullptr);
}

TEST_F(ReflowRun, ASymbolicFontIsWarnedOfOncePerRun)
{
    // Two pages with three symbolic words each must still give a single warning.
    FakeReader reader({FakePage(), {3, true}, {3, true}});
    EXPECT_EQ(Create(), 0);
    EXPECT_EQ(recorder.warnings, std::vector<std::wstring>{L"converter.warning.symbolic.font"});

    recorder.warnings.clear();
    // The level is set without a converter handle, so it would carry over into other tests. It is
    // saved here and put back after the run.
    int32_t level = 0;
    ASSERT_EQ(PdfConverterGetWarningLevel(&level), 0u);
    ASSERT_EQ(PdfConverterSetWarningLevel(0), 0u);
    EXPECT_EQ(Create(), 0);
    PdfConverterSetWarningLevel(level);
    EXPECT_TRUE(recorder.warnings.empty());
}

TEST_F(ReflowRun, TheModelAnswersTheOptionsItWasMadeWith)
{
    FakeReader reader(std::vector<FakePage>(2));
    ASSERT_EQ(PdfConverterSetOptionInt(converter, reflowcore::keys::kUseOcr, 2), 0u);
    ASSERT_EQ(Create(), 0);
    // Closed while the model is still in use, to show that the model answers from options of its
    // own.
    ASSERT_EQ(PdfConverterClose(converter), 0u);
    // Gives the fixture an open handle again, since its destructor closes whatever is held here.
    EXPECT_EQ(PdfConverterCreate(&converter), 0u);
    int32_t value = 0;
    EXPECT_TRUE(model->optionSource->GetIntOption(reflowcore::keys::kUseOcr, &value));
    EXPECT_EQ(value, 2);
    EXPECT_TRUE(model->optionSource->GetIntOption(reflowcore::keys::kDetectLanguage, &value));
    // This option was not set by the test, so the 1 is its default.
    EXPECT_EQ(value, 1);
    // The page range is set as a string, and asking for it as an integer is refused, as is a null
    // key.
    EXPECT_FALSE(model->optionSource->GetIntOption(reflowcore::keys::kPageRange, &value));
    EXPECT_FALSE(model->optionSource->GetIntOption(nullptr, &value));
    EXPECT_EQ(model->marker, kNorvaModelMarker);
    const reflowcore::Document* document = reflowcore::ModelDocument(model);
    ASSERT_NE(document, nullptr);
    // The model's begin and end pointers must span as many pages as the document behind it holds.
    EXPECT_EQ(std::size_t(model->pagesEnd - model->pagesBegin), document->pages.size());
}

} // namespace
