// The image converter in process: its settings and their refusals, the keys
// a run writes over the recording engine, extraction's arguments, repair and
// the files it reports, and the rendering of pages into files with their
// progress events.
#include "converters/image/pdf_to_image_converter.h"
#include "foundation/exceptions.h"
#include "foundation/page_range.h"
#include "pdf/document/pdf_document.h"
#include "tests/unit/converters/recording_engine.h"
#include "tests/unit/scratch_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

using namespace NorvaFramework;
using namespace NorvaFramework::Converters;

namespace {

namespace fs = std::filesystem;

// Reduces paths to sorted file names, so a test can compare them without knowing the order in
// which the files were found. The folder part is dropped: nested/image_3.png becomes image_3.png.
std::vector<std::wstring> Names(const StringsArray& paths)
{
    std::vector<std::wstring> names;
    for (const std::wstring& path : paths) {
        names.push_back(fs::path(path).filename().wstring());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// One progress event copied out of its arguments, so it can be compared after the run. The
// defaulted comparison lets whole event lists be checked with one EXPECT_EQ.
struct Progress {
    int progress, maximum, status;
    std::wstring text;
    bool operator==(const Progress&) const = default;
};

// The converter with its progress events kept.
class WatchedImageConverter : public PdfToImageConverter {
public:
    // The event is stored before a cancel is requested, so the list also holds the event that
    // carried the request. With cancel set, the request is repeated at each event.
    void OnProgress(ProgressEventArgsSmartPtr args) override
    {
        events.push_back(
            {args->GetProgress(), args->GetMaxProgress(), args->GetStatusCode(), args->GetStatusDescription()});
        if (cancel) {
            args->Cancel();
        }
    }
    std::vector<Progress> events;
    bool cancel = false;
};

// An extraction that writes the named files into its target folder, each
// holding `contents`, and answers `status`.
struct ScriptedExtraction {
    // The engine table holds a plain function pointer, which carries no object, so the script and
    // its records are static. They outlive a test and are therefore reset in SetUp.
    static inline std::vector<std::wstring> files;
    static inline std::string contents = "image";
    // The status reported for the one source file, not the return value of the call: Run hands it
    // out through statuses and itself answers Success.
    static inline int32_t status = 0;
    // One pair of source and target for each call, in call order, so a retry shows up as a second
    // entry.
    static inline std::vector<std::pair<std::wstring, std::wstring>> calls;
    static inline std::vector<std::pair<int32_t, int32_t>> types;

    // Stands in for ExtractImagesEx and looks at the first source and target only, which fits
    // tests that convert one file. The type arrives twice and both values are kept, so a test can
    // check that they agree.
    static EngineStatus Run(PDFCONVERTERHANDLE, int32_t, const wchar_t* const* sources, const wchar_t* const* targets,
                            const uint64_t*, int32_t type, int32_t typeAgain, int32_t* const* statuses)
    {
        calls.emplace_back(sources[0], targets[0]);
        types.emplace_back(type, typeAgain);
        for (const std::wstring& file : files) {
            const fs::path path = fs::path(targets[0]) / file;
            // A name in the script may contain a subfolder, such as nested/image_3.png, and
            // std::ofstream does not create missing folders.
            fs::create_directories(path.parent_path());
            std::ofstream(path, std::ios::binary) << contents;
        }
        *statuses[0] = status;
        // The call succeeds even when the file's status does not. A converter therefore sees a
        // damaged file here, not a failed engine call; the latter is set through
        // m_engine.convertCallStatus.
        return EngineStatusCode::Success;
    }
};

class ImageConverterRun : public ::testing::Test {
protected:
    // Restores the defaults of the static script, since what one test sets would otherwise leak
    // into the next.
    void SetUp() override
    {
        ScriptedExtraction::files.clear();
        ScriptedExtraction::contents = "image";
        ScriptedExtraction::status = 0;
        ScriptedExtraction::calls.clear();
        ScriptedExtraction::types.clear();
    }

    // The three-page fixture as report.pdf.
    std::wstring Report() const
    {
        // The copy's name gives the rendered files their stem, as in report_1.png. Tests call this
        // again just to compare paths, so an existing copy has to be overwritten without an error.
        const fs::path target = m_folder.path / "report.pdf";
        fs::copy_file(fs::path(NF_TEST_DATA_DIR) / "reflow" / "prose.pdf", target,
                      fs::copy_options::overwrite_existing);
        return target.wstring();
    }
    // Creates the folder if needed and returns its path; calling it again with the same name keeps
    // what is inside.
    std::wstring Output(const std::string& name = "out") const
    {
        const fs::path folder = m_folder.path / name;
        fs::create_directories(folder);
        return folder.wstring();
    }
    // The recording engine with the scripted extraction in its table.
    std::unique_ptr<ConversionEngineReplacement> ScriptExtraction()
    {
        // Starts from the table in use and exchanges one entry, so the other engine functions stay
        // those of the recording engine. The table is a member and so outlives the replacement,
        // which the test must keep in a local variable while it converts.
        m_table = ConversionEngine();
        m_table.ExtractImagesEx = &ScriptedExtraction::Run;
        return std::make_unique<ConversionEngineReplacement>(m_table);
    }

    unit::ScratchFolder m_folder;
    unit::RecordingEngine m_engine;
    ConversionEngineTable m_table{};
};

TEST_F(ImageConverterRun, AFreshConverterExtractsWithNoTypeChosenAndHidesTheResolution)
{
    PdfToImageConverter converter;
    EXPECT_EQ(converter.GetObjectType(), 4u);
    EXPECT_EQ(converter.GetConversionType(), 0);
    EXPECT_EQ(converter.GetOutputType(), 0);
    EXPECT_EQ(converter.GetDrawingCore(), 1);
    EXPECT_EQ(converter.GetSourceFileExtension(), L"pdf");
    // While the conversion type is extraction, even reading the resolution is refused, not just
    // setting it.
    EXPECT_THROW(converter.GetPageDPI(), invalid_operation);
    EXPECT_THROW(converter.SetPageDPI(150), invalid_operation);
    converter.SetConversionType(1);
    // The refused 150 has left no trace: the default of 96 appears once rendering is chosen.
    EXPECT_EQ(converter.GetPageDPI(), 96);
    // Only 1 is rendering for the resolution, though every other value renders.
    converter.SetConversionType(2);
    EXPECT_THROW(converter.GetPageDPI(), invalid_operation);
}

TEST_F(ImageConverterRun, AResolutionOfZeroBelowZeroOrHugeIsRefusedAndTheValueKept)
{
    PdfToImageConverter converter;
    // Rendering has to be chosen first. Otherwise the setter would throw invalid_operation for the
    // conversion type, and the value itself would not be tested.
    converter.SetConversionType(1);
    // The values include both edges of the refused ranges, 0 and one above the maximum, together
    // with the extremes of the integer type.
    for (const int32_t bad : {0, -1, -96, INT_MIN, PdfToImageConverter::kMaximumPageDpi + 1, 100000, INT_MAX}) {
        SCOPED_TRACE(bad);
        try {
            converter.SetPageDPI(bad);
            ADD_FAILURE() << "accepted";
        } catch (const invalid_operation& error) {
            EXPECT_STREQ(error.what(), "DPIValueInvalid");
        }
        EXPECT_EQ(converter.GetPageDPI(), 96);
    }
    // Both ends of the accepted range belong to it: 1 and the maximum itself.
    for (const int32_t good : {1, 72, 300, PdfToImageConverter::kMaximumPageDpi}) {
        converter.SetPageDPI(good);
        EXPECT_EQ(converter.GetPageDPI(), good);
    }
}

TEST_F(ImageConverterRun, TheOutputExtensionFollowsTheOutputType)
{
    PdfToImageConverter converter;
    // Types 1 to 5 have an extension. Type 0 and the values beyond either end, here 6 and -1, give
    // the wildcard instead of an error.
    const std::pair<int32_t, const wchar_t*> rows[] = {{0, L"*"},   {1, L"bmp"}, {2, L"jpg"}, {3, L"png"},
                                                       {4, L"tif"}, {5, L"gif"}, {6, L"*"},   {-1, L"*"}};
    for (const auto& [type, extension] : rows) {
        converter.SetOutputType(type);
        EXPECT_EQ(converter.GetOutputFileExtension(), extension) << type;
    }
}

TEST_F(ImageConverterRun, ARunWritesTheCommonKeysOnlyAndExtractsIntoTheOutputFolder)
{
    PdfToImageConverter converter;
    converter.SetOutputType(2);
    converter.AddSourceFile(Report());
    const std::wstring out = Output();
    converter.SetOutputDirectory(out);
    // Clears what was recorded during the setup, so the checks below see the calls of Convert
    // alone.
    m_engine.Clear();
    converter.Convert();
    // The common run's keys, in order; the image converter adds none.
    std::vector<std::wstring> expected;
    for (const wchar_t* key : {L"page.range=all", L"replace.action=1", L"convert.graphics.to.image=false",
                               L"keep.background.color.text=false", L"keep.invisible.text=false",
                               L"detect.softhyphens=false", L"keep.line.breaks=false", L"detect.language=true"}) {
        expected.push_back(std::wstring(L"converter.options.") + key);
    }
    // Vectors are compared, so a missing, added or reordered key fails. The output type 2 set
    // above leaves no key here; it travels as an argument of the extraction call.
    EXPECT_EQ(m_engine.OptionWrites(), expected);
    const std::vector<std::string> functions = m_engine.Functions();
    // Guards front and back below, which are undefined on an empty vector. Together they check the
    // frame of a run: options are reset before anything else, and the progress callback is
    // detached last.
    ASSERT_FALSE(functions.empty());
    EXPECT_EQ(functions.front(), "ResetOptions");
    const std::vector<unit::EngineCall> extractions = m_engine.CallsOf("ExtractImagesEx");
    ASSERT_EQ(extractions.size(), 1u);
    EXPECT_EQ(extractions.front().key, Report());
    EXPECT_EQ(extractions.front().value, out);
    EXPECT_EQ(functions.back(), "DetachProgressCallback");
}

TEST_F(ImageConverterRun, ExtractionReportsExactlyTheFilesTheEngineWrote)
{
    const auto scripted = ScriptExtraction();
    const std::wstring out = Output();
    // Left by an earlier run: one the engine writes again, and one it does not.
    std::ofstream(fs::path(out) / "image_1.png") << "old";
    std::ofstream(fs::path(out) / "page_9.png") << "old";
    ScriptedExtraction::files = {L"image_1.png", L"image_2.png", L"nested/image_3.png"};
    ScriptedExtraction::contents = "new image";
    PdfToImageConverter converter;
    converter.SetOutputType(3);
    // The folder already holds files, and without overwriting the run would be refused with
    // FileAlreadyExists before it reached the engine.
    converter.SetOverwriteMode(1);
    converter.SetOutputDirectory(out);
    converter.AddSourceFile(Report());
    converter.Convert();
    ASSERT_EQ(converter.GetResults().size(), 1u);
    const Converters::Plumbing::IConversionResultSmartPtr result = converter.GetResults().front();
    EXPECT_EQ(result->GetStatus(), 0);
    // image_1.png is reported although a file of that name existed before the run, and page_9.png
    // is left out because this run did not write it. The file in the subfolder is found as well.
    EXPECT_EQ(Names(result->GetPaths()), (std::vector<std::wstring>{L"image_1.png", L"image_2.png", L"image_3.png"}));
    ASSERT_EQ(ScriptedExtraction::types.size(), 1u);
    // The output type 3 is passed in both type arguments of the extraction call.
    EXPECT_EQ(ScriptedExtraction::types.front(), std::make_pair(3, 3));
    // The reported files are the caller's: they stay when the result goes.
    converter.GetResults().clear();
    EXPECT_TRUE(fs::exists(fs::path(out) / "nested" / "image_3.png"));
}

TEST_F(ImageConverterRun, WithoutAnOutputFolderTheImagesLieInAFreshFolderThatGoesWithTheResult)
{
    const auto scripted = ScriptExtraction();
    ScriptedExtraction::files = {L"image_1.jpg"};
    PdfToImageConverter converter;
    converter.AddSourceFile(Report());
    converter.Convert();
    ASSERT_EQ(converter.GetResults().size(), 1u);
    // The paths are copied out, because the result they come from is dropped further down.
    const StringsArray paths = converter.GetResults().front()->GetPaths();
    ASSERT_EQ(paths.size(), 1u);
    const fs::path folder = fs::path(paths.front()).parent_path();
    // The folder holding the image is the one the engine was given as its target, so the file was
    // not moved after extraction.
    EXPECT_EQ(folder.wstring(), ScriptedExtraction::calls.front().second);
    EXPECT_TRUE(fs::exists(paths.front()));
    // Dropping the result removes the temporary folder with its contents. With an output folder
    // set by the caller, the files stay instead.
    converter.GetResults().clear();
    EXPECT_FALSE(fs::exists(folder));
}

TEST_F(ImageConverterRun, AFailingExtractionCallIsAFrameworkErrorWithItsArguments)
{
    // Makes the engine call itself fail. That surfaces as an exception from Convert, whereas a bad
    // status for a single file ends up in the result.
    m_engine.convertCallStatus = EngineStatusCode::BadData;
    PdfToImageConverter converter;
    converter.SetOutputType(5);
    converter.AddSourceFile(Report());
    const std::wstring out = Output();
    converter.SetOutputDirectory(out);
    try {
        converter.Convert();
        ADD_FAILURE() << "no error";
    } catch (const framework_error& error) {
        const std::string text = error.what();
        // A search backwards from position 0 can match only at the start, so this tests that the
        // message begins with the function's name.
        EXPECT_EQ(text.rfind("PdfConverterExtractImagesEx(", 0), 0u) << text;
        // The message lists the arguments in call order. The 1 before the source path is the
        // number of files, and the output type 5 shows up twice further on.
        EXPECT_NE(text.find(",1," + fs::path(Report()).string() + "," + fs::path(out).string() + ","),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find(",5,5,"), std::string::npos) << text;
        EXPECT_NE(text.find(") == "), std::string::npos) << text;
    }
}

TEST_F(ImageConverterRun, ADamagedFileIsRepairedOnceUnlessRepairingIsOff)
{
    const auto scripted = ScriptExtraction();
    // The script answers 5 for every call, so the retry fails like the first attempt and the final
    // status is 5 with repairing on or off.
    ScriptedExtraction::status = 5;
    for (const bool noRepairing : {true, false}) {
        SCOPED_TRACE(noRepairing);
        // The list of calls is static and shared by both passes; without clearing it, the second
        // pass would count the first one's call too.
        ScriptedExtraction::calls.clear();
        PdfToImageConverter converter;
        converter.SetNoRepairing(noRepairing);
        converter.AddSourceFile(Report());
        converter.SetOutputDirectory(Output(noRepairing ? "off" : "on"));
        converter.Convert();
        const Converters::Plumbing::IConversionResultSmartPtr result = converter.GetResults().front();
        EXPECT_EQ(result->GetStatus(), 5);
        EXPECT_TRUE(result->GetPaths().empty());
        // With repairing off, the source is tried once. With it on, a second call follows the
        // first, and its failure does not lead to a third.
        ASSERT_EQ(ScriptedExtraction::calls.size(), noRepairing ? 1u : 2u);
        if (!noRepairing) {
            // The retry reads the repaired copy, which is gone afterwards.
            EXPECT_NE(ScriptedExtraction::calls.back().first, Report());
            EXPECT_FALSE(fs::exists(ScriptedExtraction::calls.back().first));
        }
    }
}

TEST_F(ImageConverterRun, AnOutputFolderHoldingAnyFileIsRefusedUnlessOverwriting)
{
    const std::wstring out = Output();
    // The file lies one level down and has a name the converter would not write, so the refusal
    // depends neither on depth nor on a clash of names.
    fs::create_directories(fs::path(out) / "deep");
    std::ofstream(fs::path(out) / "deep" / "unrelated.txt") << "x";
    for (const int32_t type : {0, 1}) {
        PdfToImageConverter converter;
        converter.SetConversionType(type);
        converter.AddSourceFile(Report());
        converter.SetOutputDirectory(out);
        m_engine.Clear();
        try {
            converter.Convert();
            ADD_FAILURE() << "converted";
        } catch (const invalid_operation& error) {
            EXPECT_STREQ(error.what(), "FileAlreadyExists");
        }
        // Neither mode has begun its work when the refusal comes: no extraction call was recorded
        // and no page was written.
        EXPECT_TRUE(m_engine.CallsOf("ExtractImagesEx").empty());
        EXPECT_FALSE(fs::exists(fs::path(out) / "report_1.png"));
    }
}

TEST_F(ImageConverterRun, RenderingWritesOneFilePerPageWithAProgressEventEach)
{
    const std::wstring out = Output();
    // Type 0, where no type was chosen, renders to png just as type 3 does, so both passes expect
    // the same names.
    for (const int32_t type : {0, 3}) {
        SCOPED_TRACE(type);
        // The pages of the first pass would make the second one fail with FileAlreadyExists. The
        // folder itself goes too, so the run also has to cope with an output folder that does not
        // exist yet.
        fs::remove_all(out);
        WatchedImageConverter converter;
        converter.SetConversionType(1);
        // At 24 DPI an inch of the page is 24 pixels, so the bitmaps stay small; the checks look
        // at names and file sizes, not at the drawing.
        converter.SetPageDPI(24);
        converter.SetOutputType(type);
        converter.AddSourceFile(Report());
        converter.SetOutputDirectory(out);
        converter.Convert();
        ASSERT_EQ(converter.GetResults().size(), 1u);
        const Converters::Plumbing::IConversionResultSmartPtr result = converter.GetResults().front();
        EXPECT_EQ(result->GetStatus(), 0);
        const StringsArray paths = result->GetPaths();
        // Compared without sorting, so the paths must come in page order.
        EXPECT_EQ(paths, (StringsArray{out + L"/report_1.png", out + L"/report_2.png", out + L"/report_3.png"}));
        for (const std::wstring& path : paths) {
            EXPECT_GT(fs::file_size(path), 0u) << fs::path(path);
        }
        // Three pages give four events: one with 0 before the first page, then one after each page
        // with the count so far.
        EXPECT_EQ(converter.events,
                  (std::vector<Progress>{
                      {0, 3, 0, L"PageInfo"}, {1, 3, 0, L"PageInfo"}, {2, 3, 0, L"PageInfo"}, {3, 3, 0, L"PageInfo"}}));
    }
}

TEST_F(ImageConverterRun, APageRangeChoosesThePagesAndCountsTheEvents)
{
    const std::wstring out = Output();
    WatchedImageConverter converter;
    converter.SetConversionType(1);
    converter.SetPageDPI(24);
    converter.SetDrawingCore(5);
    converter.SetOutputType(2);
    // The files keep the page numbers of the document, 2 and 3, while the events count the chosen
    // pages: 0, 1 and 2 of 2.
    converter.SetPageRange(PageRange::Parse(L"2-3"));
    converter.AddSourceFile(Report());
    converter.SetOutputDirectory(out);
    // A cancel request is kept, but the pages go on.
    converter.cancel = true;
    converter.Convert();
    const Converters::Plumbing::IConversionResultSmartPtr result = converter.GetResults().front();
    EXPECT_EQ(result->GetPaths(), (StringsArray{out + L"/report_2.jpg", out + L"/report_3.jpg"}));
    EXPECT_EQ(converter.events,
              (std::vector<Progress>{{0, 2, 0, L"PageInfo"}, {1, 2, 0, L"PageInfo"}, {2, 2, 0, L"PageInfo"}}));
    // The request can still be read from the converter after the run, although both pages were
    // written.
    EXPECT_TRUE(converter.IsCanceled());
}

TEST_F(ImageConverterRun, APageThatCannotBeSavedIsNoOutput)
{
    const std::wstring out = Output();
    // A folder where page 2's file would go: its save fails.
    fs::create_directories(fs::path(out) / "report_2.png");
    WatchedImageConverter converter;
    converter.SetConversionType(1);
    converter.SetPageDPI(24);
    converter.AddSourceFile(Report());
    converter.SetOutputDirectory(out);
    // Overwriting is not set, yet the run is not refused: the obstacle is an empty folder, and
    // only files count for that check.
    converter.Convert();
    const Converters::Plumbing::IConversionResultSmartPtr result = converter.GetResults().front();
    // The failure of page 2 does not end the run; page 3 is still written, and the missing page is
    // left out of the paths.
    EXPECT_EQ(result->GetPaths(), (StringsArray{out + L"/report_1.png", out + L"/report_3.png"}));
    // The error of page 2 survives the successful save of page 3, so a caller can tell from the
    // status that the list of paths is incomplete.
    EXPECT_EQ(result->GetStatus(), static_cast<int32_t>(EngineStatusCode::IOError));
    // The page that failed is counted as well: one event at the start and one for each of the
    // three pages.
    EXPECT_EQ(converter.events.size(), 4u);
}

TEST_F(ImageConverterRun, AnOpenDocumentIsRenderedWithoutACopyAndStaysOpen)
{
    auto document = std::make_shared<Pdf::PdfDocument>(Report());
    // The caller opens the document and hands it over open, so the converter must neither close it
    // nor take it over.
    document->Open();
    PdfToImageConverter converter;
    converter.SetConversionType(1);
    converter.SetPageDPI(24);
    converter.AddSourceFile(document);
    const std::wstring out = Output();
    converter.SetOutputDirectory(out);
    converter.Convert();
    EXPECT_EQ(converter.GetResults().front()->GetPaths().size(), 3u);
    EXPECT_EQ(document->GetPages().size(), 3u);
    // A native handle that is still there after the run shows that the document was not closed
    // behind the caller's back.
    EXPECT_NE(document->NativeDataBase(), nullptr);
}

TEST_F(ImageConverterRun, ASourceTheDocumentLayerRefusesGivesItsStatusAndNoPaths)
{
    // Not a PDF at all: the open fails, and no repair makes one of it.
    const std::wstring source = m_folder.File("broken.pdf");
    // Both settings must end in a result with a status rather than an exception, even where a
    // repair is attempted and fails.
    for (const bool noRepairing : {true, false}) {
        PdfToImageConverter converter;
        converter.SetConversionType(1);
        converter.SetNoRepairing(noRepairing);
        converter.AddSourceFile(source);
        converter.SetOutputDirectory(Output(noRepairing ? "off" : "on"));
        converter.Convert();
        const Converters::Plumbing::IConversionResultSmartPtr result = converter.GetResults().front();
        // Either status is accepted, 2 or 5; what matters is that the failure is reported and no
        // paths come with it.
        EXPECT_TRUE(result->GetStatus() == 2 || result->GetStatus() == 5) << result->GetStatus();
        EXPECT_TRUE(result->GetPaths().empty());
    }
}

TEST_F(ImageConverterRun, AProtectedFileIsDrawnWithTheConvertersPassword)
{
    const std::wstring source =
        (fs::path(NF_CORPUS_DIR) / "sample-files/005-libreoffice-writer-password/libreoffice-writer-password.pdf")
            .wstring();
    // Held by pointer because prepare replaces the converter for each attempt, so results and
    // settings of one attempt do not reach the next.
    auto converter = std::make_unique<PdfToImageConverter>();
    // Builds a converter ready to run, with an output folder of its own for each attempt. Changes
    // to settings must follow this call, since it discards the previous converter.
    const auto prepare = [&](const wchar_t* password, const std::string& folder) {
        converter = std::make_unique<PdfToImageConverter>();
        converter->SetConversionType(1);
        converter->SetPageDPI(24);
        converter->SetPassword(password);
        converter->AddSourceFile(source);
        converter->SetOutputDirectory(Output(folder));
        return converter->GetOutputDirectory();
    };
    const std::wstring right = prepare(L"openpassword", "right");
    converter->Convert();
    EXPECT_EQ(converter->GetResults().front()->GetStatus(), 0);
    EXPECT_EQ(converter->GetResults().front()->GetPaths(),
              (StringsArray{right + L"/libreoffice-writer-password_1.png"}));

    // Refused without repairing: a status and no pages.
    prepare(L"wrong", "off");
    // Has to come after prepare, which has just created a converter with the default setting.
    converter->SetNoRepairing(true);
    converter->Convert();
    EXPECT_EQ(converter->GetResults().front()->GetStatus(), 2);
    EXPECT_TRUE(converter->GetResults().front()->GetPaths().empty());

    // A repaired copy is opened with the same password, whose refusal ends
    // the run.
    prepare(L"wrong", "on");
    // Repairing is on by default in the new converter. The same wrong password that gave status 2
    // above now ends in an exception, so a caller has to handle both outcomes.
    try {
        converter->Convert();
        ADD_FAILURE() << "converted";
    } catch (const invalid_operation& error) {
        EXPECT_STREQ(error.what(), "WrongPassword");
    }
}

TEST_F(ImageConverterRun, ConvertToTakesTheTypeOfTheTargetForTheCallOnly)
{
    PdfToImageConverter converter;
    converter.SetConversionType(1);
    converter.SetPageDPI(24);
    converter.SetOutputType(1);
    // ConvertTo needs exactly one output file, and a range of one page provides that for the
    // three-page source.
    converter.SetPageRange(PageRange::Parse(L"2"));
    converter.AddSourceFile(Report());
    // The extension is in upper case and spelt JPEG, not the converter's own jpg, and it
    // contradicts the output type 1, which stands for bmp.
    const fs::path target = m_folder.path / "p.JPEG";
    EXPECT_EQ(converter.ConvertTo(target.wstring(), false), 0);
    ASSERT_TRUE(fs::exists(target));
    std::ifstream in(target, std::ios::binary);
    // A JPEG file begins with the bytes FF D8, so this proves the format actually written and not
    // just the file's name.
    EXPECT_EQ(in.get(), 0xFF);
    EXPECT_EQ(in.get(), 0xD8);
    EXPECT_EQ(converter.GetOutputType(), 1);

    // Without a range all three pages are converted, which cannot fit into a single target file.
    converter.SetPageRange(nullptr);
    try {
        converter.ConvertTo((m_folder.path / "all.png").wstring(), false);
        ADD_FAILURE() << "three pages into one file";
    } catch (const invalid_operation& error) {
        EXPECT_STREQ(error.what(), "ResultsFilesMustBeOne");
    }
    // The output type is restored on the way out through an exception too, not just after a
    // successful call.
    EXPECT_EQ(converter.GetOutputType(), 1);
}

} // namespace
