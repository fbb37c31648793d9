// The creation and export options: the keys, values and order they write
// into a converter, where each stops on a value it refuses, and the
// progress and warning calls of a model's creation.
#include "converters/results/selected_areas.h"
#include "foundation/exceptions.h"
#include "foundation/page_range.h"
#include "model/export_options.h"
#include "model/pdf_options.h"
#include "tests/unit/converters/recording_engine.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace NorvaFramework;
namespace ModelPlumbing = NorvaFramework::Model::Plumbing;
using namespace NorvaFramework::Model;
using namespace NorvaFramework::Model::Export;

namespace {

using Writes = std::vector<std::wstring>;

// Both the values and the order count, because the first test compares this whole list with what a
// new PdfOptions writes. A setting added to the creation options, or moved, has to be added or
// moved here as well. There is no pwd or target.format entry, since those are written only for a
// set password or for certain convert modes.
const Writes kDefaultCreation = {
    L"prompt.for.pwd=0",
    L"convert.mode=0",
    L"reconstruction.mode=0",
    L"ocr.engine=0",
    L"nse.engine=0",
    L"headers.and.footers=0",
    L"footnotes=1",
    L"markup.annotation.conversion.type=1",
    L"average.character.scaling=true",
    L"merge.paragraph.indents=true",
    L"page.auto.rotation=true",
    L"convert.graphics.to.image=false",
    L"keep.background.color.text=false",
    L"keep.invisible.text=false",
    L"detect.softhyphens=false",
    L"detect.language=true",
    L"extracttables.detect.tiled.pages=true",
    L"expose.target.document.pagination=false",
    L"expose.source.document.pagination=false",
    L"page.range=all",
    L"ocr.language=au",
    L"use.ocr=2",
    L"use.ocr.for.nse=2",
    L"detect.lists=true",
    L"keep.line.breaks=false",
    L"detect.tables=true",
    L"detect.tagged.tables=true",
    L"detect.toc=true",
};

// GoogleTest builds a new fixture for each test, so recorded calls and an injected failure do not
// pass from one test to the next. Within a test the engine is shared by all Run calls.
class ModelOptions : public ::testing::Test {
protected:
    // Runs the set's Execute on a converter of the recording engine and
    // returns the failure text, empty when it succeeded.
    std::string Run(ModelPlumbing::Options& options)
    {
        PDFCONVERTERHANDLE converter = nullptr;
        // EXPECT is used because the ASSERT macros return without a value and so do not compile in
        // a function that returns a string.
        EXPECT_EQ(PdfConverterCreate(&converter), EngineStatusCode::Success);
        // Clearing after the creation makes the log begin with Execute's own first call, which is
        // why tests can expect ResetOptions at the front. It must leave failKey alone, since the
        // password test sets that before calling Run.
        m_engine.Clear();
        std::string failure;
        try {
            options.Execute(converter);
        } catch (const framework_error& error) {
            failure = error.what();
        }
        // Standing after the try block, the close is reached both when Execute succeeds and when
        // it refuses a value. Tests read the log after this point, so the records must outlive the
        // handle, and the check that AddSelectionRectangle comes last needs the close to add no
        // entry.
        PdfConverterClose(converter);
        return failure;
    }

    // Holds the option writes of the latest Run only, because each Run clears the log first. Other
    // calls such as ResetOptions do not appear here and are looked up through Functions or
    // CallsOf.
    Writes Written() const { return m_engine.ShortOptionWrites(); }

    unit::RecordingEngine m_engine;
};

// The writes of a set from its first differing key on, to compare a case
// with the defaults where it departs from them.
Writes From(const Writes& writes, const std::wstring& firstKey)
{
    for (auto it = writes.begin(); it != writes.end(); ++it) {
        // The added equals sign makes the key match as a whole: use.ocr finds "use.ocr=2" but not
        // "use.ocr.for.nse=2". With position 0, rfind tests only the start of the text.
        if (it->rfind(firstKey + L"=", 0) == 0) {
            return Writes(it, writes.end());
        }
    }
    // A key that was not written gives an empty list, which the size check in the settings test
    // then reports.
    return {};
}

} // namespace

TEST_F(ModelOptions, NewCreationOptionsWriteEveryDefaultInOrderAfterTheReset)
{
    PdfOptions options;
    EXPECT_EQ(Run(options), "");
    EXPECT_EQ(m_engine.Functions().front(), "ResetOptions");
    EXPECT_EQ(Written(), kDefaultCreation);
    // Without selected areas Execute does not touch the engine's rectangles at all. An empty set
    // of areas behaves differently, as the selected areas test shows.
    EXPECT_TRUE(m_engine.CallsOf("ClearSelectionRectangles").empty());
    EXPECT_EQ(options.GetObjectType(), 1u);
}

TEST_F(ModelOptions, CreationSettingsMapToTheirKeysOrStopWithTheirText)
{
    // One setting, or a small group, changed on otherwise default options. How expected is
    // compared depends on failure: a run of consecutive writes when Execute succeeds, the complete
    // list when it stops.
    struct Case {
        const char* name;
        std::function<void(PdfOptions&)> set;
        std::string failure; // empty: Execute succeeds
        Writes expected;     // the writes from expected's first key on (all of them for a failure)
    };
    const Case cases[] = {
        {"convert mode 3 is the slides form",
         [](PdfOptions& o) {
             // Mode 3 is not written as 3. It becomes convert.mode=0 with reconstruction.mode=3
             // and target.format=10, the format PowerPointOptions also writes. The 9 stored next
             // appears nowhere, so this mode ignores the reconstruction setting.
             o.SetConvertMode(3);
             o.SetReconstructionMode(9);
         },
         "",
         {L"convert.mode=0", L"reconstruction.mode=3", L"target.format=10", L"ocr.engine=0"}},
        {"convert mode 4",
         [](PdfOptions& o) { o.SetConvertMode(4); },
         "Unsupported convertMode = 4",
         {L"prompt.for.pwd=0"}},
        {"convert mode -1",
         [](PdfOptions& o) { o.SetConvertMode(-1); },
         "Unsupported convertMode = -1",
         {L"prompt.for.pwd=0"}},
        {"convert mode 1 writes nothing further",
         [](PdfOptions& o) { o.SetConvertMode(1); },
         "",
         {L"convert.mode=1", L"ocr.engine=0"}},
        {"excel with sheets 3 fails after the mode",
         [](PdfOptions& o) {
             // The mode is written before the sheet setting is checked, so convert.mode=2 is
             // already in the converter when Execute throws. A refusal does not undo earlier
             // writes.
             o.SetConvertMode(2);
             o.SetExcelTablesOnSheet(3);
         },
         "Unsupported excelTablesOnSheet = 3",
         {L"prompt.for.pwd=0", L"convert.mode=2"}},
        {"excel separators and content",
         [](PdfOptions& o) {
             o.SetConvertMode(2);
             o.SetExcelTablesOnSheet(1);
             // The 7 is written as a point without a failure, so this setting is not range checked
             // the way the sheet setting is. In the next case 1 gives a comma. For thousands, 2
             // gives a space and 1 a point.
             o.SetDecimalSeparator(7);
             o.SetThousandsSeparator(2);
             o.SetTablesFromContent(true);
             // Turning the columns off gives useentirecontent=1. The next case leaves this setter
             // out and gets 2, so keeping the columns is the default.
             o.SetPreserveColumnsInNonTableContent(false);
         },
         "",
         {L"convert.mode=2", L"extracttables.createsingle=1", L"extracttables.useentirecontent=1",
          L"numerics.autodetectseparators=true", L"numerics.decimalseparator=.", L"numerics.thousandseparator= ",
          L"target.format=8", L"ocr.engine=0"}},
        {"excel comma decimals, dot thousands, columns kept",
         [](PdfOptions& o) {
             o.SetConvertMode(2);
             o.SetDecimalSeparator(1);
             o.SetThousandsSeparator(1);
             o.SetTablesFromContent(true);
         },
         "",
         {L"extracttables.useentirecontent=2", L"numerics.autodetectseparators=true", L"numerics.decimalseparator=,",
          L"numerics.thousandseparator=."}},
        {"reconstruction 1 is 3",
         [](PdfOptions& o) { o.SetReconstructionMode(1); },
         "",
         {L"reconstruction.mode=3", L"ocr.engine=0"}},
        {"reconstruction 4 is 4", [](PdfOptions& o) { o.SetReconstructionMode(4); }, "", {L"reconstruction.mode=4"}},
        {"reconstruction 5",
         [](PdfOptions& o) { o.SetReconstructionMode(5); },
         "Unsupported reconstructionMode = 5",
         {L"prompt.for.pwd=0", L"convert.mode=0"}},
        {"reconstruction 5 outside mode 0 is not read",
         [](PdfOptions& o) {
             // The same 5 is refused in the case above, where the convert mode is 0. Mode 1 skips
             // the reconstruction step, so the stored value is neither checked nor written.
             o.SetConvertMode(1);
             o.SetReconstructionMode(5);
         },
         "",
         {L"convert.mode=1"}},
        {"ocr engine 1",
         [](PdfOptions& o) { o.SetTextRecoveryEngine(1); },
         "Unsupported textRecoveryengine = 1",
         {L"prompt.for.pwd=0", L"convert.mode=0", L"reconstruction.mode=0"}},
        {"ocr engine 3", [](PdfOptions& o) { o.SetTextRecoveryEngine(3); }, "", {L"ocr.engine=3", L"nse.engine=0"}},
        {"nse engine 3",
         [](PdfOptions& o) { o.SetTextRecoveryEngineNse(3); },
         "Unsupported nseRecoveryengine = 3",
         {L"prompt.for.pwd=0", L"convert.mode=0", L"reconstruction.mode=0", L"ocr.engine=0"}},
        {"headers 3",
         [](PdfOptions& o) { o.SetHeaderAndFooterMode(3); },
         "Unsupported HeaderAndFooterMode = 3",
         {L"prompt.for.pwd=0", L"convert.mode=0", L"reconstruction.mode=0", L"ocr.engine=0", L"nse.engine=0"}},
        {"footnotes -1",
         [](PdfOptions& o) { o.SetFootnotesMode(-1); },
         "Unsupported FootnotesMode = -1",
         {L"prompt.for.pwd=0", L"convert.mode=0", L"reconstruction.mode=0", L"ocr.engine=0", L"nse.engine=0",
          L"headers.and.footers=0"}},
        {"markup 3",
         [](PdfOptions& o) { o.SetMarkupAnnotConversionType(3); },
         "Unsupported MarkupAnnotConversionType = 3",
         {L"prompt.for.pwd=0", L"convert.mode=0", L"reconstruction.mode=0", L"ocr.engine=0", L"nse.engine=0",
          L"headers.and.footers=0", L"footnotes=1"}},
        {"source pagination exposes both",
         [](PdfOptions& o) { o.SetExposeSourceDocumentPagination(true); },
         "",
         {L"expose.target.document.pagination=true", L"expose.source.document.pagination=true"}},
        {"target pagination alone",
         [](PdfOptions& o) { o.SetExposeTargetDocumentPagination(true); },
         "",
         {L"expose.target.document.pagination=true", L"expose.source.document.pagination=false"}},
        {"password",
         [](PdfOptions& o) { o.SetPassword(L"open sesame"); },
         "",
         {L"pwd=open sesame", L"prompt.for.pwd=2", L"convert.mode=0"}},
        {"page range",
         [](PdfOptions& o) { o.SetPageRange(PageRange::Parse(L"1-3,5")); },
         "",
         {L"page.range=1-3,5", L"ocr.language=au"}},
        {"recovery values as stored",
         [](PdfOptions& o) {
             // Neither value is checked, in the setter or in Execute: 9 and -4 arrive in the
             // converter unchanged.
             o.SetTextRecovery(9);
             o.SetTextRecoveryNSE(-4);
         },
         "",
         {L"use.ocr=9", L"use.ocr.for.nse=-4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // New options for each case keep one case's settings out of the next, so every difference
        // from the defaults comes from that case's own setters.
        PdfOptions options;
        c.set(options);
        EXPECT_EQ(Run(options), c.failure);
        if (c.failure.empty()) {
            // The search uses only the key, cut off before the equals sign. A wrong value is
            // therefore reported as a difference between two lists and not as a missing key.
            const Writes tail = From(Written(), c.expected.front().substr(0, c.expected.front().find(L'=')));
            // Guards the iterator arithmetic on the next line, which would run past the end of a
            // shorter tail. As an ASSERT it also ends the whole test, so later cases do not run
            // after it fails.
            ASSERT_GE(tail.size(), c.expected.size());
            // Only as many writes as the case lists are compared. For "ocr engine 3" these are
            // ocr.engine=3 and nse.engine=0, and whatever follows is left unchecked.
            EXPECT_EQ(Writes(tail.begin(), tail.begin() + static_cast<std::ptrdiff_t>(c.expected.size())), c.expected);
        } else {
            // A failing case is compared in full, which proves that nothing is written after the
            // refused value and that the refused value itself is not written.
            EXPECT_EQ(Written(), c.expected);
        }
    }
}

TEST_F(ModelOptions, APasswordTheEngineRefusesNeverReachesTheFailureText)
{
    PdfOptions options;
    options.SetPassword(L"hunter2-secret");
    // The injected failure takes the full key, while the recorded writes show the same option as
    // plain pwd.
    m_engine.failKey = L"converter.options.pwd";
    const std::string failure = Run(options);
    EXPECT_NE(failure.find("converter.options.pwd"), std::string::npos) << failure;
    EXPECT_EQ(failure.find("hunter2"), std::string::npos) << failure;
    // The password travels through its own call, SetOptionSecret, and the refused attempt is still
    // recorded. The count of one also shows that it is not tried again.
    ASSERT_EQ(m_engine.CallsOf("SetOptionSecret").size(), 1u);
}

TEST_F(ModelOptions, SelectedAreasReplaceTheEngineRectanglesOnlyWhenSet)
{
    PdfOptions options;
    // An empty set is not the same as no set: it still clears the engine's rectangles and then
    // adds none.
    options.SetSelectedAreas(std::make_shared<Converters::Plumbing::SelectedAreas>());
    EXPECT_EQ(Run(options), "");
    EXPECT_EQ(m_engine.CallsOf("ClearSelectionRectangles").size(), 1u);
    EXPECT_TRUE(m_engine.CallsOf("AddSelectionRectangle").empty());

    auto areas = std::make_shared<Converters::Plumbing::SelectedAreas>();
    areas->Add(std::make_shared<Converters::Plumbing::SelectedArea>(2, 10, 20, 40, 30));
    options.SetSelectedAreas(areas);
    EXPECT_EQ(Run(options), "");
    // The count covers the second Run alone, as the log was cleared in between. The area's five
    // numbers are passed on in constructor order, without conversion.
    ASSERT_EQ(m_engine.CallsOf("AddSelectionRectangle").size(), 1u);
    EXPECT_EQ(m_engine.CallsOf("AddSelectionRectangle")[0].value, L"2,10,20,40,30");
    // The rectangles come after every option write, so they are the last thing Execute sends to
    // the converter.
    EXPECT_EQ(m_engine.Functions().back(), "AddSelectionRectangle");
}

TEST_F(ModelOptions, ARecoveryLanguageTakesTheEnginesCode)
{
    PdfOptions options;
    // A name the language table does not know is only lower-cased.
    options.SetTextRecoveryLanguage(L"German");
    EXPECT_EQ(options.GetTextRecoveryLanguage(), L"german");
    // The lookup ignores case and happens in the setter, so the getter already returns the
    // engine's code and not the text that was given.
    options.SetTextRecoveryLanguage(L"GER");
    EXPECT_EQ(options.GetTextRecoveryLanguage(), L"de");
    options.SetTextRecoveryLanguage(L"");
    EXPECT_EQ(options.GetTextRecoveryLanguage(), L"");
    EXPECT_EQ(Run(options), "");
    EXPECT_EQ(From(Written(), L"ocr.language").front(), L"ocr.language=au");
}

namespace {

// Records what a handler sees on each call and cancels at one chosen progress value, so a test can
// tell a cancellation made in this call from one carried over from an earlier call.
class CancellingOptions : public PdfOptions {
public:
    void OnProgress(ProgressEventArgsSmartPtr args) override
    {
        ++progressCalls;
        if (args->GetProgress() == cancelAt) {
            args->Cancel();
        }
        // Read after the possible Cancel, so the cancelling call records true for itself.
        seenCanceled.push_back(args->IsCanceled());
        customData = args->GetCustomData();
    }
    void OnWarning(WarningEventArgsSmartPtr args) override { warnings.push_back(args->GetDescription()); }

    int cancelAt = 2;
    int progressCalls = 0;
    std::vector<bool> seenCanceled;
    std::vector<std::wstring> warnings;
    uint64_t customData = 0;
};

} // namespace

TEST_F(ModelOptions, ACancelledProgressStopsEveryLaterCallUntilCleared)
{
    CancellingOptions options;
    int marker = 0;
    options.SetCustomData(&marker);
    // The callback returns 1 to go on and 0 to stop. Its last argument is the options object whose
    // handler is called.
    EXPECT_EQ(PdfOptions::ProgressCallback(1, 3, 0, nullptr, &options), 1);
    EXPECT_EQ(PdfOptions::ProgressCallback(2, 3, 0, L"page", &options), 0);
    // Progress 3 does not match cancelAt, yet the answer is 0. The cancelled state is kept in the
    // options object and handed to the next event arguments, so the handler is still called and
    // sees true.
    EXPECT_EQ(PdfOptions::ProgressCallback(3, 3, 0, nullptr, &options), 0);
    EXPECT_EQ(options.seenCanceled, (std::vector<bool>{false, true, true}));
    EXPECT_EQ(options.customData, reinterpret_cast<uint64_t>(&marker));
    EXPECT_TRUE(options.IsCanceled());
    options.ClearCanceled();
    // Progress 4 is used because 2 would make the handler cancel again. The 1 returned here
    // therefore comes from the cleared state alone.
    EXPECT_EQ(PdfOptions::ProgressCallback(4, 4, 0, nullptr, &options), 1);

    // With no options object a progress call stops the work, whereas the warning call below lets
    // it continue.
    EXPECT_EQ(PdfOptions::ProgressCallback(1, 1, 0, nullptr, nullptr), 0);
    EXPECT_EQ(PdfOptions::WarningCallback(L"converter.warning.font", &options), 1);
    // A null text still reaches the handler and adds an entry. The call without an options object
    // adds none, which leaves two warnings from three calls.
    EXPECT_EQ(PdfOptions::WarningCallback(nullptr, &options), 1);
    EXPECT_EQ(PdfOptions::WarningCallback(L"x", nullptr), 1);
    EXPECT_EQ(options.warnings, (std::vector<std::wstring>{L"converter.warning.font", L""}));
}

TEST_F(ModelOptions, AHandlerThatThrowsCancelsInsteadOfCrossingTheEngine)
{
    class Throwing : public PdfOptions {
    public:
        // A plain standard exception, to show that the callback stops more than the framework's
        // own error type. It returns 0 and marks the options as cancelled, so later progress calls
        // stop too.
        void OnProgress(ProgressEventArgsSmartPtr) override { throw std::runtime_error("handler"); }
    } options;
    EXPECT_EQ(PdfOptions::ProgressCallback(1, 1, 0, nullptr, &options), 0);
    EXPECT_TRUE(options.IsCanceled());
}

TEST_F(ModelOptions, ExportSetsWriteTheirTargetFormatAndSettingsInOrder)
{
    // Returns a factory instead of an object. The inner lambda copies the three numbers, because
    // it is called in the loop long after Word has returned.
    const auto Word = [](int32_t type, int32_t format, int32_t graphics) {
        return [=]() -> ModelPlumbing::OptionsSmartPtr {
            auto word = std::make_shared<WordOptions>();
            // These setters store 2, 13 and 3 without complaint. The refusal comes from Execute,
            // so the failing cases can build their object normally and get their message through
            // Run.
            word->SetWordDocumentType(type);
            word->SetTargetWordFormat(format);
            word->SetDocxGraphicObjectWritingMode(graphics);
            return word;
        };
    };
    struct Case {
        const char* name;
        std::function<ModelPlumbing::OptionsSmartPtr()> make;
        std::string failure;
        Writes expected;
    };
    // Every list starts with replace.action=1, the single write of a plain ExportOptions, and the
    // derived sets add theirs after it. Word types are translated for target.format: 4 becomes 7,
    // 3 becomes 1 and 1 becomes 0.
    const Case cases[] = {
        {"export options", [] { return std::make_shared<ExportOptions>(); }, "", {L"replace.action=1"}},
        {"excel", [] { return std::make_shared<ExcelOptions>(); }, "", {L"replace.action=1", L"target.format=8"}},
        {"powerpoint",
         [] { return std::make_shared<PowerPointOptions>(); },
         "",
         {L"replace.action=1", L"target.format=10"}},
        {"text",
         [] { return std::make_shared<TxtOptions>(); },
         "",
         {L"replace.action=1", L"target.format=2", L"extract.text.line.length=100", L"extract.text.line.ends=0",
          L"extract.text.encoding=65001"}},
        {"html",
         [] {
             // The expected order is Execute's own and not that of the setter calls.
             // Reconstruction, headers and footnotes have no setter call here and are written with
             // the same values in all three HTML cases.
             auto html = std::make_shared<HtmlOptions>();
             html->SetImages(1);
             html->SetWidthLimit(640);
             html->SetHtmlNavigationType(2);
             return html;
         },
         "",
         {L"replace.action=1", L"target.format=5", L"reconstruction.mode=1", L"headers.and.footers=2", L"footnotes=2",
          L"html.image.export=1", L"html.image.format=0", L"html.image.width.limit=640", L"detect.lists=true",
          L"html.compose.navigation=2"}},
        {"html png",
         [] {
             auto html = std::make_shared<HtmlOptions>();
             html->SetImageType(3);
             html->SetDetectLists(false);
             return html;
         },
         "",
         {L"replace.action=1", L"target.format=5", L"reconstruction.mode=1", L"headers.and.footers=2", L"footnotes=2",
          L"html.image.export=0", L"html.image.format=3", L"html.image.width.limit=0", L"detect.lists=false",
          L"html.compose.navigation=0"}},
        {"html negative image type is 0",
         [] {
             // The setter accepts a negative type, and it is written as html.image.format=0.
             auto html = std::make_shared<HtmlOptions>();
             html->SetImageType(-2);
             return html;
         },
         "",
         {L"replace.action=1", L"target.format=5", L"reconstruction.mode=1", L"headers.and.footers=2", L"footnotes=2",
          L"html.image.export=0", L"html.image.format=0", L"html.image.width.limit=0", L"detect.lists=true",
          L"html.compose.navigation=0"}},
        {"word",
         Word(4, 0, 0),
         "",
         {L"replace.action=1", L"target.format=7", L"msword.compatibility.version=0",
          L"docx.graphic.object.writing.mode=0"}},
        {"word 97",
         Word(3, 14, 0),
         "",
         {L"replace.action=1", L"target.format=1", L"msword.compatibility.version=14",
          L"docx.graphic.object.writing.mode=0"}},
        {"rtf",
         Word(1, 0, 2),
         "",
         {L"replace.action=1", L"target.format=0", L"msword.compatibility.version=0",
          L"docx.graphic.object.writing.mode=2"}},
        {"word type 2", Word(2, 0, 0), "Unsupported outputType = 2", {L"replace.action=1"}},
        {"word format 13",
         Word(4, 13, 0),
         "Unsupported Target Word Format = 13",
         {L"replace.action=1", L"target.format=7"}},
        {"word graphics mode 3",
         Word(4, 0, 3),
         "Unsupported Docx Graphic Object Writing Mode = 3",
         {L"replace.action=1", L"target.format=7", L"msword.compatibility.version=0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ModelPlumbing::OptionsSmartPtr options = c.make();
        EXPECT_EQ(Run(*options), c.failure);
        // Whole lists are compared here, for successes too, so an extra write by an export set
        // fails its case.
        EXPECT_EQ(Written(), c.expected);
        // Holds for the refused cases as well: the reset comes before any value is checked.
        EXPECT_EQ(m_engine.Functions().front(), "ResetOptions");
    }
}

TEST_F(ModelOptions, TheCheckedSettersOfTheExportSets)
{
    HtmlOptions html;
    // Starting from 2, which is not the default, shows that a refused value leaves the earlier one
    // in place and does not reset it.
    html.SetImageType(2);
    for (const int32_t refused : {1, 4}) {
        EXPECT_THROW(html.SetImageType(refused), invalid_operation);
        EXPECT_EQ(html.GetImageType(), 2);
    }
    html.SetImageType(5);
    // 5 is accepted although 4 is refused, so the check picks out particular values and is not a
    // simple upper limit.
    EXPECT_EQ(html.GetImageType(), 5);

    // A thread in the multithreaded apartment fails the Word 97 form and
    // keeps the value; a fresh thread passes.
    std::thread([] {
        // The apartment belongs to the thread, so a separate thread keeps this state away from the
        // test runner's thread and from the cases that follow.
        EnterThreadApartment(ThreadApartment::MultiThreaded);
        WordOptions word;
        EXPECT_THROW(word.SetWordDocumentType(3), invalid_operation);
        // Unlike the HTML image type, the value is stored before the check throws, so the object
        // holds 3 even though the setter failed.
        EXPECT_EQ(word.GetWordDocumentType(), 3);
        word.SetWordDocumentType(4);
    }).join();
    std::thread([] {
        WordOptions word;
        EXPECT_NO_THROW(word.SetWordDocumentType(3));
        // The single-threaded apartment passes just like a thread that has entered none. Only the
        // multithreaded one is refused.
        EnterThreadApartment(ThreadApartment::SingleThreaded);
        EXPECT_NO_THROW(word.SetWordDocumentType(3));
    }).join();
}

TEST_F(ModelOptions, DynamicCastsTellTheSetsApart)
{
    const ModelPlumbing::OptionsSmartPtr word = std::make_shared<WordOptions>();
    const ModelPlumbing::OptionsSmartPtr creation = std::make_shared<PdfOptions>();
    // Comparing raw pointers shows that the cast returns the same object and not a copy. It works
    // for the object's own class and for its base ExportOptions, and gives null for a sibling such
    // as HtmlOptions.
    EXPECT_EQ(WordOptions::DynamicCast(word).get(), word.get());
    EXPECT_EQ(ExportOptions::DynamicCast(word).get(), word.get());
    EXPECT_EQ(HtmlOptions::DynamicCast(word), nullptr);
    EXPECT_EQ(PdfOptions::DynamicCast(word), nullptr);
    EXPECT_EQ(PdfOptions::DynamicCast(creation).get(), creation.get());
    // The creation options are not a kind of export options, although both derive from the common
    // Options.
    EXPECT_EQ(ExportOptions::DynamicCast(creation), nullptr);
    const uint32_t codes[] = {ModelPlumbing::Options().GetObjectType(),
                              PdfOptions().GetObjectType(),
                              ExportOptions().GetObjectType(),
                              TxtOptions().GetObjectType(),
                              HtmlOptions().GetObjectType(),
                              WordOptions().GetObjectType(),
                              ExcelOptions().GetObjectType(),
                              PowerPointOptions().GetObjectType()};
    // Each class must return its position in the array above, from 0 for the base Options to 7 for
    // PowerPointOptions. The array order is therefore part of the check, and a repeated or changed
    // code fails.
    for (uint32_t i = 0; i < 8; ++i) {
        EXPECT_EQ(codes[i], i);
    }
}
