// The PDF/A converter through the real ABI, against a scripted PDF/A engine:
// the library is copied into a folder of its own with the scripted engine
// (or none) in the support folder beside it, so that the converter loads
// that engine as it would load the real one. The test reaches the engine's
// script and the calls it received through the same loaded engine library.
#include "tests/abi/converters/converter_api.h"

#include "converters/directors/exports/converter_directors_exports.h"
#include "converters/pdfa/exports/pdfa_exports.h"
#include "converters/results/exports/watermarks_areas_exports.h"
#include "pdf/reports/exports/pdf_reports_exports.h"
#include "tests/common/file_bytes.h"
#include "tests/common/temp_folder.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace fe;
using nf_test::FileBytes;
namespace fs = std::filesystem;

namespace {

const std::string kProse = std::string(NF_TEST_DATA_DIR) + "/reflow/prose.pdf";

// The scripted engine's own exports.
struct FakeEngine {
    // The library later loads the engine from this same path, so both hold one loaded instance,
    // and what is scripted here is what the library meets. RTLD_NOW makes an unresolved symbol
    // fail at this point instead of in the middle of a test. The handle stays open, which keeps
    // the engine and its records loaded when the library lets go of its own.
    explicit FakeEngine(const std::string& path) : handle(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL))
    {
        if (handle == nullptr) {
            throw std::runtime_error(std::string("dlopen failed: ") + dlerror());
        }
    }
    // F has to be the export's exact C signature, because the cast from dlsym's untyped pointer
    // checks nothing.
    template <class F>
    F* Fn(const char* name) const
    {
        return reinterpret_cast<F*>(dlsym(handle, name));
    }
    // Forgets the recorded calls and the scripted statuses, but not the handle count: an engine
    // object made after a reset in mid-test gets 257 if the one before it was 256.
    void Reset() const { Fn<void()>("FakeArchivon_Reset")(); }
    // Drops the calls and keeps the script, for a test that runs a second operation over files it
    // has already described.
    void ClearCalls() const { Fn<void()>("FakeArchivon_ClearCalls")(); }
    // Handles count from 256 again.
    void ForgetHandles() const { Fn<void()>("FakeArchivon_ForgetHandles")(); }
    void EntryStatus(const char* entry, int32_t status) const
    {
        // The entry is given by its full export name, and the status is what it then returns. With
        // "PdfAConverterSetLog" and 6, for example, a run reports "PdfAConverterSetLog(256) ==
        // IOError".
        Fn<void(const char*, int32_t)>("FakeArchivon_SetEntryStatus")(entry, status);
    }
    // A file's per-file status, whether conversion writes its target, the
    // level code its metadata claims and whether its check passes.
    void File(const char* name, int32_t status, bool writes = true, int32_t claimed = 10, bool checks = true) const
    {
        // The engine finds the script by file name without folder. The default claim, 10, is the
        // code for no level: it maps to mode 1, the type reported for a file that claims nothing.
        // The flags travel as int32_t to match the C signature.
        Fn<void(const char*, int32_t, int32_t, int32_t, int32_t)>("FakeArchivon_ScriptFile")(name, status, writes,
                                                                                             claimed, checks);
    }
    void WarningsPerFile(int32_t count) const { Fn<void(int32_t)>("FakeArchivon_SetWarningsPerFile")(count); }
    void WritesLog(bool on) const { Fn<void(int32_t)>("FakeArchivon_SetWritesLog")(on ? 1 : 0); }
    // The engine keeps its calls as one text with a line for each, in the order they came. The
    // result is a copy of that moment, so later calls do not show in it, and an empty text gives
    // an empty list.
    std::vector<std::string> Calls() const
    {
        std::vector<std::string> calls;
        std::istringstream lines(Fn<const char*()>("FakeArchivon_Calls")());
        for (std::string line; std::getline(lines, line);) {
            calls.push_back(line);
        }
        return calls;
    }
    // The calls whose text starts with `prefix`.
    std::vector<std::string> Calls(const std::string& prefix) const
    {
        std::vector<std::string> matching;
        for (const std::string& call : Calls()) {
            // Searching backwards from position 0 can match nowhere but at the start, so "Create"
            // does not match a line that merely contains it.
            if (call.rfind(prefix, 0) == 0) {
                matching.push_back(call);
            }
        }
        return matching;
    }
    int32_t OpenHandles() const { return Fn<int32_t()>("FakeArchivon_OpenHandles")(); }

    void* handle;
};

// Every temporary file the library names, through the front end's
// notification before each is created.
std::vector<std::string>& TemporaryFiles()
{
    static std::vector<std::string> files;
    return files;
}
int32_t OnTempFile(const char16_t* path)
{
    // Kept as UTF-8 text of its own, because TearDown goes through the list long after the
    // notification has returned.
    TemporaryFiles().push_back(Utf8(U16(path)));
    return 1;
}

// A copy of the library whose support folder holds the engine of `engineDir`
// (none for an empty text).
class World {
public:
    explicit World(const std::string& engineDir)
    {
        fs::create_directories(folder.Path() / "support");
        fs::copy_file(NF_LIBRARY, folder / "libNorvaFrameworkNative.so");
        if (!engineDir.empty()) {
            fs::copy_file(engineDir + "/libArchivon.so", folder / "support/libArchivon.so");
            // Opened before the library is, so the script and the records are within reach before
            // the first converter asks for the engine.
            fake = std::make_unique<FakeEngine>((folder / "support/libArchivon.so").string());
        }
        // Loaded from its own path, the copy is a library apart from the build's, with its own
        // state and its own support folder. Ending the platform in one world therefore leaves the
        // others alone.
        lib = std::make_unique<Library>((folder / "libNorvaFrameworkNative.so").string());
    }

    // Members are destroyed in reverse order, so the folder has to come first: it then outlives
    // the library that was loaded from it.
    nf_test::TempFolder folder{"nf-pdfa-world"};
    std::unique_ptr<FakeEngine> fake;
    std::unique_ptr<Library> lib;
};

World& WithEngine()
{
    // One world serves all tests of the fixture, so whatever a test changes in the library or the
    // engine lasts beyond it. SetUp is what brings the engine back to a known state.
    static World world(NF_TEST_PDFA_FAKE_DIR);
    return world;
}

// The front end's overrides of a director: they record what reached them.
struct Front {
    // Tests replace the whole struct between runs, so counts and texts belong to the latest run.
    // With `cancel` set, the next progress event cancels the conversion.
    int progressEvents = 0;
    bool cancel = false;
    std::vector<std::string> warnings;
    std::vector<uint32_t> warningTypes;
};
Front& TheFront()
{
    static Front front;
    return front;
}
void OnProgress(void* event)
{
    const Library& lib = *WithEngine().lib;
    ++TheFront().progressEvents;
    // Cancelling goes through the event, so it has to happen before the event is deleted below.
    // The callback owns the event it receives.
    if (TheFront().cancel) {
        NF_FN(lib, NorvaFramework_ProgressEventArgs_Cancel)(event);
    }
    NF_FN(lib, delete_NorvaFramework_ProgressEventArgs)(event);
}
void OnWarning(void* event)
{
    const Library& lib = *WithEngine().lib;
    // The description and the type are read while the event still exists. The text is converted to
    // a string of its own, so it outlasts the deletion below.
    TheFront().warnings.push_back(Utf8(U16(NF_FN(lib, NorvaFramework_WarningEventArgs_GetDescription)(event))));
    TheFront().warningTypes.push_back(NF_FN(lib, NorvaFramework_WarningEventArgs_GetObjectType)(event));
    NF_FN(lib, delete_NorvaFramework_WarningEventArgs)(event);
}

// What a run says about one source, in a form whole runs can be compared in. In these tests a
// pdfAStatus of 0 is a success, 2 goes with engine status 20, 3 means not validated or not
// confirmed, and 4 is a failure. The paths are empty when no output was kept.
struct Outcome {
    int32_t status;
    int32_t pdfAStatus;
    int32_t pdfType;
    std::vector<std::string> paths;
    bool operator==(const Outcome&) const = default;
};
// GoogleTest prints values through this operator. Without it a failed comparison of outcomes would
// show raw bytes.
std::ostream& operator<<(std::ostream& out, const Outcome& o)
{
    out << "{" << o.status << ", " << o.pdfAStatus << ", " << o.pdfType << ", [";
    for (const std::string& path : o.paths) {
        out << path << " ";
    }
    return out << "]}";
}

// Gives each test a fresh converter on the shared world. The closing checks in TearDown are part
// of every test: whatever a run does, no temporary file and no open engine object may remain.
class PdfAConverter : public ::testing::Test {
protected:
    void SetUp() override
    {
        Lib().RegisterAll();
        NF_FN(Lib(), NorvaFramework_Platform_Platform_SetNativeTempFileIsAboutToBeCreatedCallback)(OnTempFile);
        Fake().Reset();
        // Expected texts name the first engine object as 256, so the count has to start over
        // before the converter below creates that object.
        Fake().ForgetHandles();
        ClearReports();
        TemporaryFiles().clear();
        TheFront() = Front{};
        converter = NF_FN(Lib(), new_NorvaFramework_Converters_PdfToPdfAConverter)();
        ASSERT_NE(converter, nullptr) << (Reports().empty() ? "" : Reports().front().message);
        // The upcast gives a second handle on the same converter, for the exports that belong to
        // the base class. It has to be deleted separately.
        base = NF_FN(Lib(), NorvaFramework_Converters_PdfToPdfAConverter_SWIGSmartPtrUpcast)(converter);
    }
    void TearDown() override
    {
        // Results hold temporary outputs and the converter holds an engine object, so both checks
        // below make sense only once the converter is gone.
        Drop();
        // Nothing the runs made for themselves is left behind.
        for (const std::string& file : TemporaryFiles()) {
            EXPECT_FALSE(fs::exists(file)) << file;
        }
        EXPECT_EQ(Fake().OpenHandles(), 0);
    }
    // May be called more than once: a test can drop its converter early, and TearDown then finds a
    // null and does nothing. Both handles have to go, since either one would keep the converter
    // alive.
    void Drop()
    {
        if (converter != nullptr) {
            NF_FN(Lib(), delete_NorvaFramework_Converters_Converter)(base);
            NF_FN(Lib(), delete_NorvaFramework_Converters_PdfToPdfAConverter)(converter);
            converter = nullptr;
        }
    }

    static const Library& Lib() { return *WithEngine().lib; }
    static const FakeEngine& Fake() { return *WithEngine().fake; }

    // A PDF named `name` in `folder` (the folder made first).
    std::string Source(const fs::path& folder, const std::string& name)
    {
        fs::create_directories(folder);
        const fs::path path = folder / name;
        // Overwriting lets a test that goes through several cases ask for the same source again.
        fs::copy_file(kProse, path, fs::copy_options::overwrite_existing);
        return path.string();
    }
    void Add(const std::string& path)
    {
        NF_FN(Lib(), NorvaFramework_Converters_PdfToPdfAConverter_AddSourceFile__SWIG_0)(converter, U16(path).c_str());
    }
    // Sets where targets go and what happens when one exists: 0 refuses the run with
    // "FileAlreadyExists", 1 lets it go on. The folder is made first, so a test can put a file of
    // its own at a target before the run.
    void Output(const fs::path& folder, uint32_t overwrite = 0)
    {
        fs::create_directories(folder);
        NF_FN(Lib(), NorvaFramework_Converters_Converter_SetOutputDirectory)(base, U16(folder.string()).c_str());
        NF_FN(Lib(), NorvaFramework_Converters_Converter_OverwriteMode_set)(base, overwrite);
    }
    void Convert() { NF_FN(Lib(), NorvaFramework_Converters_PdfToPdfAConverter_Convert)(converter); }
    // The level is passed with the call and is not the converter's ValidationMode, which Convert
    // uses. So 0 is accepted here as the automatic level, while Convert refuses it as a setting.
    void Validate(int32_t mode)
    {
        NF_FN(Lib(), NorvaFramework_Converters_PdfToPdfAConverter_Validate__SWIG_1)(converter, mode);
    }
    void Verify() { NF_FN(Lib(), NorvaFramework_Converters_PdfToPdfAConverter_Verify)(converter); }
    void SetMode(int32_t mode)
    {
        NF_FN(Lib(), NorvaFramework_Converters_PdfToPdfAConverter_ValidationMode_set)(converter, mode);
    }

    // Reads the results of the latest run in the order the sources were added, which is why tests
    // can compare the list with one written in that order.
    std::vector<Outcome> Outcomes()
    {
        std::vector<Outcome> outcomes;
        for (uint32_t i = 0; i < ResultCount(Lib(), base); ++i) {
            FrontResult result(Lib(), base, static_cast<int32_t>(i));
            // The cast gives a handle of its own to the PDF/A side of the same result. It is
            // deleted after its two values are read, apart from the handle FrontResult holds.
            void* pdfa =
                NF_FN(Lib(), NorvaFramework_Converters_Plumbing_PdfAConversionResult_DynamicCast)(result.Handle());
            outcomes.push_back(
                {result.Status(),
                 NF_FN(Lib(), NorvaFramework_Converters_Plumbing_PdfAConversionResult_PdfAStatus_get)(pdfa),
                 NF_FN(Lib(), NorvaFramework_Converters_Plumbing_PdfAConversionResult_PdfType_get)(pdfa),
                 result.Paths()});
            NF_FN(Lib(), delete_NorvaFramework_Converters_Plumbing_PdfAConversionResult)(pdfa);
        }
        return outcomes;
    }
    // A run without a report gives null. Otherwise the handle belongs to the caller, so it is
    // deleted even though the test asks only whether it exists.
    bool HasReport()
    {
        void* report = NF_FN(Lib(), NorvaFramework_Converters_PdfToPdfAConverter_GetReport)(converter);
        if (report != nullptr) {
            NF_FN(Lib(), delete_NorvaFramework_Pdf_Reports_PdfAReport)(report);
        }
        return report != nullptr;
    }
    void ExpectSingleReport(const char* slot, const std::string& message)
    {
        const Report r = Single();
        EXPECT_EQ(r.slot, slot);
        EXPECT_EQ(r.message, message);
        // Cleared so that a later check for no reports in the same test speaks of later calls
        // only.
        ClearReports();
    }
    nf_test::TempFolder scratch{"nf-pdfa"};
    void* converter = nullptr;
    void* base = nullptr;
};

TEST_F(PdfAConverter, ANewConverterHoldsTheInitialSettingsAndOneEngineObject)
{
    const Library& lib = Lib();
    EXPECT_EQ(NF_FN(lib, NorvaFramework_Converters_Converter_GetObjectType)(base), 2u);
    // Mode 4 is what Convert uses when a test sets nothing. The engine sees it as code 2, which is
    // the 2 in the expected Convert calls further down.
    EXPECT_EQ(NF_FN(lib, NorvaFramework_Converters_PdfToPdfAConverter_ValidationMode_get)(converter), 4);
    EXPECT_EQ(NF_FN(lib, NorvaFramework_Converters_PdfToPdfAConverter_OcrType_get)(converter), 2);
    EXPECT_EQ(NF_FN(lib, NorvaFramework_Converters_PdfToPdfAConverter_OcrEngine_get)(converter), 0);
    EXPECT_EQ(NF_FN(lib, NorvaFramework_Converters_PdfToPdfAConverter_OcrImageCompression_get)(converter), 0);
    EXPECT_EQ(NF_FN(lib, NorvaFramework_Converters_PdfToPdfAConverter_ShowWarnings_get)(converter), 1u);
    EXPECT_EQ(NF_FN(lib, NorvaFramework_Converters_PdfToPdfAConverter_OcrAlways_get)(converter), 0u);
    EXPECT_EQ(NF_FN(lib, NorvaFramework_Converters_PdfToPdfAConverter_OcrAutoRotate_get)(converter), 0u);
    EXPECT_EQ(U16(NF_FN(lib, NorvaFramework_Converters_PdfToPdfAConverter_GetReportLanguage)(converter)), u"en");
    EXPECT_EQ(U16(NF_FN(lib, NorvaFramework_Converters_PdfToPdfAConverter_GetOcrLanguage)(converter)), u"");
    EXPECT_EQ(U16(NF_FN(lib, NorvaFramework_Converters_PdfToPdfAConverter_GetLogPath)(converter)), u"");
    EXPECT_EQ(NF_FN(lib, NorvaFramework_Converters_PdfToPdfAConverter_GetTextWatermark)(converter), nullptr);
    EXPECT_FALSE(HasReport());
    EXPECT_EQ(
        lib.TakeString(NF_FN(lib, NorvaFramework_Converters_PdfToPdfAConverter_GetOutputFileExtension)(converter)),
        u"pdf");
    // Making a converter creates the engine object and nothing more. The settings reach the engine
    // when a run starts.
    EXPECT_EQ(Fake().Calls(), std::vector<std::string>{"Create"});
    EXPECT_EQ(Fake().OpenHandles(), 1);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(PdfAConverter, TheLogPathTakesThePlatformsSeparatorsAndAWatermarkCountsInTheMemorySize)
{
    const Library& lib = Lib();
    const auto logPath = [&] {
        return Utf8(U16(NF_FN(lib, NorvaFramework_Converters_PdfToPdfAConverter_GetLogPath)(converter)));
    };
    // The switch belongs to the library and not to the converter, so it has to be turned off again
    // before other tests use paths. With it on, each backslash becomes a slash; with it off,
    // "logs\\b.xml" stays as given.
    NF_FN(lib, NorvaFramework_Platform_Platform_SupportPlatformIndependentPaths)(1);
    NF_FN(lib, NorvaFramework_Converters_PdfToPdfAConverter_SetExportLogPath)(converter, u"logs\\run\\a.xml");
    // The path was set through SetExportLogPath and is read through GetLogPath: both names reach
    // one setting.
    EXPECT_EQ(logPath(), "logs/run/a.xml");
    NF_FN(lib, NorvaFramework_Platform_Platform_SupportPlatformIndependentPaths)(0);
    NF_FN(lib, NorvaFramework_Converters_PdfToPdfAConverter_SetLogPath)(converter, u"logs\\b.xml");
    EXPECT_EQ(logPath(), "logs\\b.xml");
    NF_FN(lib, NorvaFramework_Converters_PdfToPdfAConverter_SetLogPath)(converter, nullptr);
    EXPECT_EQ(logPath(), "");

    const uint32_t bare = NF_FN(lib, NorvaFramework_Converters_Converter_GetMemorySize)(base);
    void* watermark = NF_FN(lib, new_NorvaFramework_Converters_Plumbing_TextWatermark)();
    NF_FN(lib, NorvaFramework_Converters_PdfToPdfAConverter_SetTextWatermark)(converter, watermark);
    const uint32_t marked = NF_FN(lib, NorvaFramework_Converters_Converter_GetMemorySize)(base);
    // The converter's size grows by exactly the size of the watermark, and falls back to the bare
    // figure once the watermark is taken away.
    EXPECT_EQ(marked, bare + NF_FN(lib, NorvaFramework_Converters_Plumbing_TextWatermark_GetMemorySize)(watermark));
    void* held = NF_FN(lib, NorvaFramework_Converters_PdfToPdfAConverter_GetTextWatermark)(converter);
    // The getter returns a handle that the test deletes separately from the one it passed in, so
    // the two are compared by value and not by pointer.
    EXPECT_EQ(NF_FN(lib, NorvaFramework_Converters_Plumbing_TextWatermark_IsEqual)(held, watermark), 1u);
    NF_FN(lib, delete_NorvaFramework_Converters_Plumbing_TextWatermark)(held);
    NF_FN(lib, delete_NorvaFramework_Converters_Plumbing_TextWatermark)(watermark);
    NF_FN(lib, NorvaFramework_Converters_PdfToPdfAConverter_SetTextWatermark)(converter, nullptr);
    EXPECT_EQ(NF_FN(lib, NorvaFramework_Converters_Converter_GetMemorySize)(base), bare);
    EXPECT_TRUE(Reports().empty()) << Reports().front().message;
}

TEST_F(PdfAConverter, TheLevelMappingsGoBothWaysAndRefuseWhatTheyDoNotMap)
{
    // One row calls one of the two mappings. They share a signature, so a single pointer type
    // holds either, and comparing that pointer with `toCode` tells which one a row uses.
    struct Case {
        decltype(&NorvaFramework_Converters_PdfToPdfAConverter_ValidatorModeToInt) map;
        int32_t in;
        int32_t out; // -1: refused
    };
    const auto toCode = NF_FN(Lib(), NorvaFramework_Converters_PdfToPdfAConverter_ValidatorModeToInt);
    const auto toMode = NF_FN(Lib(), NorvaFramework_Converters_PdfToPdfAConverter_IntToValidatorMode);
    // Levels map there and back: mode 4 is code 2 and code 2 is mode 4. The ends do not: mode 0
    // gives code 9, but code 9 is refused, and code 10 gives mode 1, but mode 1 is refused.
    const Case cases[] = {{toCode, 0, 9},   {toCode, 2, 0},   {toCode, 4, 2},  {toCode, 9, 7},   {toCode, 1, -1},
                          {toCode, 10, -1}, {toCode, -1, -1}, {toMode, 10, 1}, {toMode, 0, 2},   {toMode, 7, 9},
                          {toMode, 2, 4},   {toMode, 8, -1},  {toMode, 9, -1}, {toMode, 11, -1}, {toMode, -1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.in) + (c.map == toCode ? " to code" : " to mode"));
        ClearReports();
        const int32_t out = c.map(c.in);
        if (c.out < 0) {
            // A refusal returns 0, which is a valid answer as well: mode 2 maps to code 0. Only
            // the report tells the two apart, so each branch checks it.
            EXPECT_EQ(out, 0);
            ExpectSingleReport("invalid", "ValidationModePdfInvalid");
        } else {
            EXPECT_EQ(out, c.out);
            EXPECT_TRUE(Reports().empty());
        }
    }
}

TEST_F(PdfAConverter, EachEngineStatusOfAFileBecomesItsOutcomeAndOnlyKeptOutputsStay)
{
    const fs::path in = scratch / "in";
    const fs::path out = scratch / "out";
    // The files differ in the status the engine gives them, except for the last, which succeeds
    // but has no output written. The scripts have to be in place before the run.
    Fake().File("kept.pdf", 0);
    Fake().File("remains.pdf", 20);
    Fake().File("damaged.pdf", 5);
    Fake().File("strange.pdf", 77);
    Fake().File("missing.pdf", 0, false);
    for (const char* name : {"kept.pdf", "remains.pdf", "damaged.pdf", "strange.pdf", "missing.pdf"}) {
        Add(Source(in, name));
    }
    Output(out);
    Convert();
    ASSERT_TRUE(Reports().empty()) << Reports().front().message;
    // Status 20 becomes a result status of 0 with PDF/A status 2, and its output is kept. Statuses
    // 5 and 77 pass through unchanged, with PDF/A status 4 and no path. A success without a file
    // keeps its status of 0 but lists no path.
    const std::vector<Outcome> expected = {
        {0, 0, 4, {(out / "kept.pdf").string()}},
        {0, 2, 1, {(out / "remains.pdf").string()}},
        {5, 4, 1, {}},
        // A status the engine gives no meaning to is a failure.
        {77, 4, 1, {}},
        {0, 0, 4, {}},
    };
    EXPECT_EQ(Outcomes(), expected);
    EXPECT_TRUE(fs::exists(out / "kept.pdf"));
    // The engine did write this target, as its script left writing on, so its absence shows that
    // the library removed the output of a failed file.
    EXPECT_FALSE(fs::exists(out / "damaged.pdf"));
    EXPECT_FALSE(fs::exists(out / "strange.pdf"));
    ASSERT_EQ(Fake().Calls("Convert").size(), 1u);
    // The five sources go to the engine in one call, not one call each. The 20 characters cover
    // handle 256, level code 2, the count 5 and the first letter of kept.pdf.
    EXPECT_EQ(Fake().Calls("Convert")[0].substr(0, 20), "Convert(256, 2, 5, k");
    EXPECT_EQ(Fake().Calls("SetLog"), std::vector<std::string>{"SetLog(256, 1, en)"});
    EXPECT_EQ(Fake().Calls("Attach").size(), 1u);
    EXPECT_EQ(Fake().Calls("Detach").size(), 1u);
    EXPECT_TRUE(HasReport());
}

TEST_F(PdfAConverter, WithoutAnOutputDirectoryTheOutputsAreTemporaryAndGoWithTheirResults)
{
    Add(Source(scratch / "in", "one.pdf"));
    Convert();
    const std::vector<Outcome> outcomes = Outcomes();
    ASSERT_EQ(outcomes.size(), 1u);
    ASSERT_EQ(outcomes[0].paths.size(), 1u);
    const std::string output = outcomes[0].paths[0];
    // The handles used to read the outcomes are gone by now. The file is still there because the
    // converter holds the result, and dropping the converter is what removes it.
    EXPECT_TRUE(fs::exists(output));
    EXPECT_EQ(fs::path(output).extension(), ".pdf");
    Drop();
    EXPECT_FALSE(fs::exists(output));
}

TEST_F(PdfAConverter, SourcesOfOneFileNameGetTargetsOfTheirOwn)
{
    const fs::path out = scratch / "out";
    // Equal names are told apart by a number that starts at 2, in the order of adding. The sources
    // keep their names, since they lie in different folders.
    Add(Source(scratch / "a", "report.pdf"));
    Add(Source(scratch / "b", "report.pdf"));
    Add(Source(scratch / "c", "report.pdf"));
    Output(out);
    Convert();
    const std::vector<Outcome> outcomes = Outcomes();
    ASSERT_EQ(outcomes.size(), 3u);
    EXPECT_EQ(outcomes[0].paths, std::vector<std::string>{(out / "report.pdf").string()});
    EXPECT_EQ(outcomes[1].paths, std::vector<std::string>{(out / "report_2.pdf").string()});
    EXPECT_EQ(outcomes[2].paths, std::vector<std::string>{(out / "report_3.pdf").string()});
}

// With the output directory the sources' own folder, a target never is the
// source, and no run deletes a file it did not make.
TEST_F(PdfAConverter, NoRunDeletesASourceOrAFileItDidNotMake)
{
    const fs::path in = scratch / "in";
    const std::string source = Source(in, "doc.pdf");
    const std::string bytes = FileBytes(source);
    // Everything goes wrong for this file at once: conversion fails with 5 after writing a target,
    // and the check of its claimed level fails too. Each run below therefore goes down its failure
    // path, where files might get deleted.
    Fake().File("doc.pdf", 5, true, 4, false);
    Add(source);
    // The output folder is the source's own and overwriting is allowed, so only the library's
    // choice of target keeps doc.pdf from being written over.
    Output(in, 1);

    Validate(4);
    EXPECT_EQ(Outcomes(), (std::vector<Outcome>{{5, 4, 4, {}}}));
    Verify();
    // Verification reports the claimed level, code 4, as type 6. The validation above reports the
    // mode it was asked for, 4, whatever the file claims.
    EXPECT_EQ(Outcomes(), (std::vector<Outcome>{{21, 3, 6, {}}}));
    Convert();
    EXPECT_EQ(Outcomes(), (std::vector<Outcome>{{5, 4, 1, {}}}));
    // The source holds the name doc.pdf, so the target moves on to doc_2.pdf even though
    // overwriting is allowed.
    EXPECT_EQ(Fake().Calls("Convert")[0].find("doc.pdf -> " + (in / "doc_2.pdf").string()) != std::string::npos, true)
        << Fake().Calls("Convert")[0];
    EXPECT_TRUE(Reports().empty()) << Reports().front().message;
    ASSERT_TRUE(fs::exists(source));
    EXPECT_EQ(FileBytes(source), bytes);
    // The engine wrote this target before failing, and the library took it away again. The source
    // next to it is unchanged.
    EXPECT_FALSE(fs::exists(in / "doc_2.pdf"));

    // A user's file at a validation's target stays too.
    std::ofstream(in / "doc_2.pdf") << "mine";
    // The name doc_2.pdf is the one a conversion would have used. This validation fails with 5 as
    // before, and its clean-up must leave alone a file that it did not write.
    Validate(4);
    EXPECT_EQ(FileBytes((in / "doc_2.pdf").string()), "mine");
}

TEST_F(PdfAConverter, ValidationAndVerificationGoByTheLevelEachFileClaims)
{
    const fs::path in = scratch / "in";
    // The claims are level codes: 2 is mode 4, 5 is mode 7, and 10 is no level. The last argument
    // is the answer of the engine's check, which verification asks for and validation does not.
    Fake().File("claims-2b.pdf", 0, true, 2, true);
    Fake().File("claims-none.pdf", 0, true, 10, true);
    Fake().File("fails-check.pdf", 0, true, 5, false);
    for (const char* name : {"claims-2b.pdf", "claims-none.pdf", "fails-check.pdf"}) {
        Add(Source(in, name));
    }
    // Mode 0 takes the level from each file's own claim. A file that claims none has nothing to be
    // validated against, so it ends as not validated without an engine call, which is why two
    // calls are expected for three files.
    Validate(0);
    EXPECT_EQ(Outcomes(), (std::vector<Outcome>{{0, 0, 4, {}}, {21, 3, 1, {}}, {0, 0, 7, {}}}));
    EXPECT_EQ(Fake().Calls("Validate"),
              (std::vector<std::string>{"Validate(256, 2, claims-2b.pdf)", "Validate(256, 5, fails-check.pdf)"}));
    EXPECT_TRUE(HasReport());

    // Reset would drop the scripted claims too, and the verification below still needs them.
    Fake().ClearCalls();
    Verify();
    // The third file differs from the validation above: its check fails, so it is now {21, 3, 7},
    // while the level it claims is still reported.
    EXPECT_EQ(Outcomes(), (std::vector<Outcome>{{0, 0, 4, {}}, {21, 3, 1, {}}, {21, 3, 7, {}}}));
    EXPECT_EQ(Fake().Calls("Check"),
              (std::vector<std::string>{"Check(256, 2, claims-2b.pdf)", "Check(256, 5, fails-check.pdf)"}));
    EXPECT_FALSE(HasReport()) << "a verify run keeps no report";

    // A validation the engine refuses leaves the file not validated.
    Fake().EntryStatus("PdfAConverterValidate", 3);
    // With a level given, the claims no longer matter: all three files are tried at mode 4 and
    // carry that type. The refusal shows in the results alone and is not reported as an error of
    // the run.
    Validate(4);
    EXPECT_EQ(Outcomes(), (std::vector<Outcome>{{21, 3, 4, {}}, {21, 3, 4, {}}, {21, 3, 4, {}}}));
    EXPECT_TRUE(Reports().empty()) << Reports().front().message;
}

TEST_F(PdfAConverter, BadSettingsAreRefusedBeforeAnyFileIsTouched)
{
    const fs::path out = scratch / "out";
    // `arrange` changes settings on a fresh converter and `run` starts the operation that must
    // refuse them. Both are plain function pointers, so the lambdas in the table cannot capture
    // anything.
    struct Case {
        const char* name;
        void (*arrange)(const Library&, void*);
        void (*run)(const Library&, void*);
        const char* slot;
        std::string message;
    };
    const auto convert = [](const Library& lib, void* c) {
        NF_FN(lib, NorvaFramework_Converters_PdfToPdfAConverter_Convert)(c);
    };
    const auto nothing = [](const Library&, void*) {};
    const Case cases[] = {
        {"automatic level",
         [](const Library& lib, void* c) {
             NF_FN(lib, NorvaFramework_Converters_PdfToPdfAConverter_ValidationMode_set)(c, 0);
         },
         convert, "invalid", "ValidationModeAutomaticInvalid"},
        {"no level", nothing,
         [](const Library& lib, void* c) {
             // Mode 1 stands for no level, as in the mapping test, so there is nothing to validate
             // against. Mode 0 would be accepted by this call.
             NF_FN(lib, NorvaFramework_Converters_PdfToPdfAConverter_Validate__SWIG_1)(c, 1);
         },
         "invalid", "ValidationModePdfInvalid"},
        {"unknown level",
         [](const Library& lib, void* c) {
             NF_FN(lib, NorvaFramework_Converters_PdfToPdfAConverter_ValidationMode_set)(c, 12);
         },
         convert, "invalid", "ValidationModePdfInvalid"},
        // The OCR language is checked against the OCR engine's list, which
        // this copy of the library, with no OCR engine beside it, lacks.
        {"OCR language",
         [](const Library& lib, void* c) {
             NF_FN(lib, NorvaFramework_Converters_PdfToPdfAConverter_SetOcrLanguage)(c, u"eng");
         },
         convert, "notimpl",
         "NotImplemented (" + (WithEngine().folder.Path() / "support/libocr_norva.so").string() + " not found)"},
        {"existing target", nothing, convert, "invalid", "FileAlreadyExists"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a new converter and an empty call record, so the fixture's own steps are
        // run by hand. Without the drop, SetUp would overwrite the handles and the engine object
        // behind them would stay open.
        Drop();
        SetUp();
        Add(Source(scratch / "in", "taken.pdf"));
        if (std::string(c.name) == "existing target") {
            Output(out, 0);
            // The file has to be there before the run starts, and Output has just made the folder
            // for it.
            std::ofstream(out / "taken.pdf") << "mine";
        }
        c.arrange(Lib(), converter);
        c.run(Lib(), converter);
        ExpectSingleReport(c.slot, c.message);
        // An empty record shows that the refusal came before any file was handed to the engine,
        // not from the engine itself.
        EXPECT_TRUE(Fake().Calls("Convert").empty());
        EXPECT_TRUE(Fake().Calls("Validate").empty());
    }
    EXPECT_EQ(FileBytes((out / "taken.pdf").string()), "mine");
}

TEST_F(PdfAConverter, AWatermarkReachesOnlyTheRunsThatHaveOne)
{
    Add(Source(scratch / "in", "marked.pdf"));
    const Library& lib = Lib();
    void* watermark = NF_FN(lib, new_NorvaFramework_Converters_Plumbing_TextWatermark)();
    NF_FN(lib, NorvaFramework_Converters_Plumbing_TextWatermark_SetText)(watermark, u"DRAFT");
    void* color = NF_FN(lib, new_NorvaFramework_Interop_Color__SWIG_1)(255, 128, 0, 255);
    NF_FN(lib, NorvaFramework_Converters_Plumbing_TextWatermark_SetColor)(watermark, color);
    // The colour handle can go as soon as it is set: the watermark still has the colour when the
    // conversion sends it below.
    NF_FN(lib, delete_NorvaFramework_Interop_Color)(color);
    NF_FN(lib, NorvaFramework_Converters_PdfToPdfAConverter_SetTextWatermark)(converter, watermark);

    Convert();
    const std::vector<std::string> sent = Fake().Calls("Watermark");
    ASSERT_EQ(sent.size(), 1u);
    // The colour arrives as one number with red in the lowest byte: 255 + 128 * 256 + 0 * 65536 =
    // 33023. The fourth component, 255, is not part of it.
    EXPECT_EQ(sent[0], "Watermark(256, DRAFT, (null), 1, 0, 1, 33023, 1, 0, 1, 1, 1)");

    // Without a watermark the next run goes to a fresh engine object, which
    // holds none.
    NF_FN(lib, NorvaFramework_Converters_PdfToPdfAConverter_SetTextWatermark)(converter, nullptr);
    // The record is emptied, but the handle count goes on, so the new engine object can be told
    // from the old one by its handle, 257.
    Fake().Reset();
    Convert();
    const std::vector<std::string> calls = Fake().Calls();
    ASSERT_GE(calls.size(), 3u);
    // The engine object that was given a watermark is closed before another is created, so no two
    // are open at once.
    EXPECT_EQ(calls[0], "Close(256)");
    EXPECT_EQ(calls[1], "Create");
    EXPECT_EQ(Fake().Calls("Convert")[0].substr(0, 12), "Convert(257,");
    EXPECT_TRUE(Fake().Calls("Watermark").empty());

    // A watermark with nothing to draw sends nothing either.
    NF_FN(lib, NorvaFramework_Converters_Plumbing_TextWatermark_Fill_set)(watermark, 0);
    NF_FN(lib, NorvaFramework_Converters_Plumbing_TextWatermark_Stroke_set)(watermark, 0);
    // The converter has a watermark again, but with neither fill nor stroke. It is treated like
    // none.
    NF_FN(lib, NorvaFramework_Converters_PdfToPdfAConverter_SetTextWatermark)(converter, watermark);
    Fake().Reset();
    Convert();
    EXPECT_TRUE(Fake().Calls("Watermark").empty());
    // Object 257 has never been given a watermark, so this run can use it again. Replacing it is
    // needed only when a watermark has to be got rid of.
    EXPECT_TRUE(Fake().Calls("Create").empty());
    NF_FN(lib, delete_NorvaFramework_Converters_Plumbing_TextWatermark)(watermark);
    EXPECT_TRUE(Reports().empty()) << Reports().front().message;
}

TEST_F(PdfAConverter, TheDirectorsOverridesGetProgressAndPdfAWarningsAndCanCancel)
{
    const Library& lib = Lib();
    // Arguments are matched to methods by position, so the nulls matter: they leave the other
    // methods to the class and put these two callbacks in the progress and warning places.
    NF_FN(lib, NorvaFramework_Converters_PdfToPdfAConverter_director_connect)
    (converter, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, OnProgress, OnWarning, nullptr);
    const fs::path in = scratch / "in";
    Add(Source(in, "first.pdf"));
    Add(Source(in, "second.pdf"));
    Fake().WarningsPerFile(2);
    Convert();
    EXPECT_EQ(TheFront().progressEvents, 2);
    // Two files with two warnings each make four, all with the same text. Progress comes once for
    // each file, hence the two events above.
    EXPECT_EQ(TheFront().warnings, std::vector<std::string>(4, "fake.warning"));
    EXPECT_EQ(TheFront().warningTypes, std::vector<uint32_t>(4, 1u));

    // Cancelled at the first file, the engine converts nothing: no file is
    // taken for converted.
    TheFront() = Front{};
    TheFront().cancel = true;
    Convert();
    EXPECT_EQ(NF_FN(lib, NorvaFramework_Converters_Converter_IsCanceled)(base), 1u);
    // The first file is not converted either, though the cancellation came with its own event.
    // Both end as not validated, with no output path.
    EXPECT_EQ(Outcomes(), (std::vector<Outcome>{{21, 3, 1, {}}, {21, 3, 1, {}}}));

    TheFront() = Front{};
    Convert();
    // A cancellation holds for its own run. The next run starts with the flag cleared and converts
    // as usual, with no new converter needed.
    EXPECT_EQ(NF_FN(lib, NorvaFramework_Converters_Converter_IsCanceled)(base), 0u);
    EXPECT_EQ(Outcomes()[0].pdfAStatus, 0);
    EXPECT_TRUE(Reports().empty()) << Reports().front().message;
}

TEST_F(PdfAConverter, EngineFailuresAreReportedAndTheRunLeavesNothingBehind)
{
    Add(Source(scratch / "in", "any.pdf"));
    struct Case {
        const char* entry;
        int32_t status;
        const char* message;
    };
    // A report names the entry, its handle argument and the name of the status: 6 reads as
    // IOError, 3 as Fail.
    const Case cases[] = {
        {"PdfAConverterSetLog", 6, "PdfAConverterSetLog(256) == IOError"},
        {"PdfAConverterDetachProgressCallback", 3, "PdfAConverterDetachProgressCallback(256) == Fail"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // Takes back the status scripted for the previous case, which would otherwise fail this
        // run at the wrong entry.
        Fake().Reset();
        Fake().EntryStatus(c.entry, c.status);
        Convert();
        ExpectSingleReport("framework", c.message);
        // The counts are compared with each other and not with a number, so the check holds
        // wherever in the run the failure struck.
        EXPECT_EQ(Fake().Calls("Attach").size(), Fake().Calls("Detach").size()) << "callbacks left attached";
    }

    Fake().Reset();
    Fake().EntryStatus("PdfAConverterAttachProgressCallback", 5);
    Convert();
    const Report r = Single();
    EXPECT_EQ(r.slot, "framework");
    // The message also contains an argument that can differ from run to run, so the fixed
    // beginning and the status at the end are checked apart from each other.
    EXPECT_EQ(r.message.rfind("PdfAConverterAttachProgressCallback(256, ", 0), 0u) << r.message;
    EXPECT_NE(r.message.find(") == BadData"), std::string::npos) << r.message;
    ClearReports();

    Fake().Reset();
    Fake().EntryStatus("PdfAConverterClose", 6);
    NF_FN(Lib(), NorvaFramework_Converters_PdfToPdfAConverter_Close)(converter);
    ExpectSingleReport("framework", "PdfAConverterClose(256) == IOError");
    // The converter gives up its handle even when closing fails. A second Close therefore has
    // nothing to close, reports nothing and does not reach the engine.
    NF_FN(Lib(), NorvaFramework_Converters_PdfToPdfAConverter_Close)(converter);
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ(Fake().Calls("Close").size(), 1u);
}

TEST_F(PdfAConverter, AFailedEngineObjectIsNoConverter)
{
    // SetUp has already made the fixture's converter, so this status meets only the one made on
    // the next line.
    Fake().EntryStatus("PdfAConverterCreate", 9);
    EXPECT_EQ(NF_FN(Lib(), new_NorvaFramework_Converters_PdfToPdfAConverter)(), nullptr);
    // The handle in the message is 0, as no engine object came into being. The caller gets null
    // and has nothing to delete.
    ExpectSingleReport("framework", "PdfAConverterCreate(0) == NotEnoughMemory");
}

TEST_F(PdfAConverter, TheLogIsCopiedWhereAskedAndACopyThatCannotBeMadeFailsTheRun)
{
    Add(Source(scratch / "in", "logged.pdf"));
    const fs::path log = scratch / "logs" / "run.xml";
    // The folder for the log is made here, so the run has only the copy itself to make.
    fs::create_directories(log.parent_path());
    NF_FN(Lib(), NorvaFramework_Converters_PdfToPdfAConverter_SetLogPath)(converter, U16(log.string()).c_str());
    EXPECT_EQ(Utf8(U16(NF_FN(Lib(), NorvaFramework_Converters_PdfToPdfAConverter_GetExportLogPath)(converter))),
              log.string());
    Convert();
    EXPECT_TRUE(Reports().empty()) << Reports().front().message;
    ASSERT_TRUE(fs::exists(log));
    EXPECT_NE(FileBytes(log.string()).find("logged.pdf"), std::string::npos);
    void* report = NF_FN(Lib(), NorvaFramework_Converters_PdfToPdfAConverter_GetReport)(converter);
    ASSERT_NE(report, nullptr);
    // The report covers the one file of this run, at the converter's initial mode.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Reports_PdfAReport_Count_get)(report), 1);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Reports_PdfAReport_Mode_get)(report), 4);
    NF_FN(Lib(), delete_NorvaFramework_Pdf_Reports_PdfAReport)(report);

    // A folder stands where the copy should go: the run fails, after its
    // results are in.
    fs::remove(log);
    // A folder at the log's own path makes the copy fail whoever runs the test, which a read-only
    // folder would not do for the superuser.
    fs::create_directories(log);
    Convert();
    const Report r = Single();
    EXPECT_EQ(r.slot, "framework");
    EXPECT_NE(r.message.find("npal_File_Copy("), std::string::npos) << r.message;
    // The message also names the file copied from, which the test does not know, so it looks for
    // the function and for the part from the target onwards.
    EXPECT_NE(r.message.find(log.string() + ", 1) == IOError"), std::string::npos) << r.message;
    ClearReports();
    // The copy comes after the conversion, so its failure is reported while the result of the
    // converted file can still be read.
    EXPECT_EQ(ResultCount(Lib(), base), 1u);

    // No log from the engine, no report.
    fs::remove(log);
    // The log path is still set from above. With no log written there is nothing to copy to it and
    // nothing to make a report from.
    Fake().WritesLog(false);
    Convert();
    EXPECT_FALSE(HasReport());
    EXPECT_FALSE(fs::exists(log));
}

TEST_F(PdfAConverter, ConvertToCopiesTheOneOutputOrReturnsTheFailure)
{
    const std::string source = Source(scratch / "in", "single.pdf");
    Add(source);
    const std::string target = (scratch / "named.pdf").string();
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_PdfToPdfAConverter_ConvertTo)(converter, U16(target).c_str(), 1),
              0);
    // The scripted engine writes its output as a copy of the source, so equal bytes show that the
    // target came through the whole run unchanged.
    EXPECT_EQ(FileBytes(target), FileBytes(source));

    fs::remove(target);
    // Scripting a file again replaces what was said of it, so one converter with one source can go
    // through each ending in turn. The target was removed first so that its absence below means
    // something.
    Fake().File("single.pdf", 5);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_PdfToPdfAConverter_ConvertTo)(converter, U16(target).c_str(), 1),
              5);
    EXPECT_FALSE(fs::exists(target));

    Fake().File("single.pdf", 0, false);
    // The return value is the status of the conversion, and that succeeded. That there was no
    // single output to copy is told by the report alone, so a caller has to look at both.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_PdfToPdfAConverter_ConvertTo)(converter, U16(target).c_str(), 1),
              0);
    ExpectSingleReport("invalid", "ResultsFilesMustBeOne");
}

TEST_F(PdfAConverter, AConverterThatOutlivesTerminateNeverReachesTheEngineAgain)
{
    Add(Source(scratch / "in", "late.pdf"));
    // Ends the platform while the fixture's converter is still alive. The engine stays loaded
    // through the test's own handle, so its call record can still be read afterwards.
    NF_FN(Lib(), NorvaFramework_Platform_Platform_Terminate)();
    Fake().Reset();
    Convert();
    // SetLog is the first entry a run needs, so the run stops there. It fails with a report and
    // does not call through an address from before.
    ExpectSingleReport("framework", "EngineEntryPointNotFound (PdfAConverterSetLog)");

    // A converter made afterwards loads the engine again; the old one's
    // handle never reaches that library.
    void* later = NF_FN(Lib(), new_NorvaFramework_Converters_PdfToPdfAConverter)();
    ASSERT_NE(later, nullptr);
    // Dropped while the engine is loaded again for the later converter, which is when a stale
    // handle could reach it. The record below has no Close(256).
    Drop();
    NF_FN(Lib(), delete_NorvaFramework_Converters_PdfToPdfAConverter)(later);
    EXPECT_EQ(Fake().Calls(), (std::vector<std::string>{"Create", "Close(257)"}));
    EXPECT_TRUE(Reports().empty());
    // The first engine object went with the library it was made by.
    EXPECT_EQ(Fake().OpenHandles(), 1);
    // Object 256 was never closed through the engine, so it still counts as open. Forgetting it
    // lets TearDown's check for open handles pass.
    Fake().ForgetHandles();
}

// Libraries without a usable engine: none at all, or one that lacks an
// entry point.
TEST(PdfAConverterEngine, WithoutTheEngineLibraryNoConverterIsMadeUntilTheLibraryIsThere)
{
    // An empty text copies the library alone. This world has its own folder and no scripted
    // engine, so `fake` is null here.
    World world("");
    world.lib->RegisterAll();
    ClearReports();
    EXPECT_EQ(NF_FN(*world.lib, new_NorvaFramework_Converters_PdfToPdfAConverter)(), nullptr);
    const Report r = Single();
    EXPECT_EQ(r.slot, "notimpl");
    // The library missing, and where it was looked for.
    EXPECT_EQ(r.message,
              "NotImplemented (" + (world.folder.Path() / "support/libArchivon.so").string() + " not found)");

    // Put in place, the engine is found by the next converter.
    ClearReports();
    // A failed load is not remembered: the same loaded library looks again when the next converter
    // is made, with no restart in between.
    fs::copy_file(std::string(NF_TEST_PDFA_FAKE_DIR) + "/libArchivon.so", world.folder / "support/libArchivon.so");
    void* converter = NF_FN(*world.lib, new_NorvaFramework_Converters_PdfToPdfAConverter)();
    EXPECT_NE(converter, nullptr);
    NF_FN(*world.lib, delete_NorvaFramework_Converters_PdfToPdfAConverter)(converter);
    // The platform is ended while the world still stands, before its library and folder go at the
    // end of the test.
    NF_FN(*world.lib, NorvaFramework_Platform_Platform_Terminate)();
    EXPECT_TRUE(Reports().empty());
}

TEST(PdfAConverterEngine, AnEntryTheEngineLacksIsReportedByNameWhenItIsNeeded)
{
    World world(NF_TEST_PDFA_FAKE_PARTIAL_DIR);
    const Library& lib = *world.lib;
    lib.RegisterAll();
    ClearReports();
    // The file has to claim a level. Without a claim, verification would finish without asking the
    // engine, and the lacking entry would not be noticed.
    world.fake->File("p.pdf", 0, true, 2, true);
    void* converter = NF_FN(lib, new_NorvaFramework_Converters_PdfToPdfAConverter)();
    ASSERT_NE(converter, nullptr);
    nf_test::TempFolder in{"nf-pdfa-partial"};
    fs::copy_file(kProse, in / "p.pdf");
    NF_FN(lib, NorvaFramework_Converters_PdfToPdfAConverter_AddSourceFile__SWIG_0)
    (converter, U16((in / "p.pdf").string()).c_str());
    NF_FN(lib, NorvaFramework_Converters_PdfToPdfAConverter_Verify)(converter);
    const Report r = Single();
    EXPECT_EQ(r.slot, "framework");
    // Making the converter succeeded with this same engine, so entries are looked up when they are
    // first needed and not all at the start.
    EXPECT_EQ(r.message, "EngineEntryPointNotFound (PdfAConverterCheck)");
    ClearReports();
    // Conversion does not use the check, so the same converter still works after the failed
    // verification.
    NF_FN(lib, NorvaFramework_Converters_PdfToPdfAConverter_Convert)(converter);
    EXPECT_TRUE(Reports().empty()) << Reports().front().message;
    NF_FN(lib, delete_NorvaFramework_Converters_PdfToPdfAConverter)(converter);
    NF_FN(lib, NorvaFramework_Platform_Platform_Terminate)();
}

} // namespace

namespace {

// With the build's own engine in its support folder (when it is built), a
// conversion's output validates and verifies at the level it was made for.
TEST(PdfAConverterBuiltEngine, AConvertedFileValidatesAndVerifiesAtItsLevel)
{
    // The engine is not part of every build, so its absence skips the test instead of failing it.
    if (!fs::exists(std::string(NF_SUPPORT_DIR) + "/libArchivon.so")) {
        GTEST_SKIP() << "no engine in the build's support folder";
    }
    const Library& lib = RealLibrary();
    lib.RegisterAll();
    ClearReports();
    nf_test::TempFolder scratch{"nf-pdfa-built"};
    fs::copy_file(kProse, scratch / "prose.pdf");
    FrontConverter converter(lib, NF_FN(lib, new_NorvaFramework_Converters_PdfToPdfAConverter),
                             NF_FN(lib, NorvaFramework_Converters_PdfToPdfAConverter_SWIGSmartPtrUpcast),
                             NF_FN(lib, delete_NorvaFramework_Converters_PdfToPdfAConverter));
    ASSERT_NE(converter.Handle(), nullptr) << Single().message;
    converter.Add((scratch / "prose.pdf").string());
    converter.ConvertInto((scratch / "out").string());
    ASSERT_TRUE(Reports().empty()) << Reports().front().message;
    const std::vector<std::string> outputs = SingleOutputs(lib, converter.Base());
    // The assertion matters for what follows: outputs[0] is the source of the second converter.
    ASSERT_EQ(outputs, std::vector<std::string>{(scratch / "out" / "prose.pdf").string()});
    void* report = NF_FN(lib, NorvaFramework_Converters_PdfToPdfAConverter_GetReport)(converter.Handle());
    EXPECT_NE(report, nullptr);
    NF_FN(lib, delete_NorvaFramework_Pdf_Reports_PdfAReport)(report);

    // A second converter judges the file, so the answer cannot come from settings or results left
    // by the conversion.
    FrontConverter check(lib, NF_FN(lib, new_NorvaFramework_Converters_PdfToPdfAConverter),
                         NF_FN(lib, NorvaFramework_Converters_PdfToPdfAConverter_SWIGSmartPtrUpcast),
                         NF_FN(lib, delete_NorvaFramework_Converters_PdfToPdfAConverter));
    check.Add(outputs[0]);
    // This overload of Validate takes no level, which gives it the same signature as Verify, so
    // one loop can hold both.
    for (auto run : {NF_FN(lib, NorvaFramework_Converters_PdfToPdfAConverter_Validate__SWIG_0),
                     NF_FN(lib, NorvaFramework_Converters_PdfToPdfAConverter_Verify)}) {
        run(check.Handle());
        ASSERT_TRUE(Reports().empty()) << Reports().front().message;
        // One source gives one result, and each run replaces the results of the run before, so
        // index 0 is right both times.
        FrontResult result(lib, check.Base(), 0);
        void* pdfa = NF_FN(lib, NorvaFramework_Converters_Plumbing_PdfAConversionResult_DynamicCast)(result.Handle());
        EXPECT_EQ(result.Status(), 0);
        EXPECT_EQ(NF_FN(lib, NorvaFramework_Converters_Plumbing_PdfAConversionResult_PdfAStatus_get)(pdfa), 0);
        // Type 4 is the initial ValidationMode, the level the first converter used because the
        // test set no other.
        EXPECT_EQ(NF_FN(lib, NorvaFramework_Converters_Plumbing_PdfAConversionResult_PdfType_get)(pdfa), 4);
        NF_FN(lib, delete_NorvaFramework_Converters_Plumbing_PdfAConversionResult)(pdfa);
    }
    // The source was read, never written.
    EXPECT_EQ(FileBytes(scratch / "prose.pdf"), FileBytes(kProse));
}

} // namespace
