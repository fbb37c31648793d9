// The converter directors through the real library: the test is a front
// end that derives from the Word converter, connects its overrides and
// runs conversions of a small PDF, so that the system's own calls
// (DoConversion per source, OnProgress from the engine, the target's
// extension) reach the callbacks.
#include "tests/abi/abi_support.h"

#include "converters/directors/exports/converter_directors_exports.h"
#include "converters/exports/converters_exports.h"
#include "converters/html/exports/html_exports.h"
#include "converters/image/exports/image_exports.h"
#include "converters/office/exports/office_exports.h"
#include "converters/pdfa/exports/pdfa_exports.h"
#include "converters/results/exports/conversion_results_exports.h"
#include "converters/tables/exports/data_exports.h"
#include "converters/tables/exports/excel_exports.h"
#include "tests/common/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

using namespace fe;

namespace {

// Built while the test program starts, and used both as a conversion source and as the content of
// the files that the folder scan test copies.
const std::string kProse = std::string(NF_TEST_DATA_DIR) + "/reflow/prose.pdf";

// What the front end's overrides saw and answer; plain function pointers
// cross, so the state is the test program's own. The callbacks are not
// given the converter: a front end finds its object by its own means, here
// this record.
struct FrontEnd {
    // The same handle as the fixture's `word`, lent to the callbacks; TearDown releases it once,
    // through `word`.
    void* converter = nullptr;
    // Callback names in the order they ran. OnProgress is left out and only counted, so a test can
    // compare this list exactly without depending on how many progress events a run makes.
    std::vector<std::string> calls;
    std::vector<std::u16string> sources;
    // DoConversion: answer the class's own result (through the twin) or null.
    bool answerOwnResult = true;
    // Handles this front end returned from OnDoConversion and still has to release. They cannot be
    // released inside the callback, which is handing them back, so TearDown does it.
    std::vector<void*> answered;
    // OnProgress: cancel the run through the event.
    bool cancel = false;
    int progressEvents = 0;
    // GetOutputFileExtension: null, or the text of a new buffer.
    const char16_t* extension = nullptr;
};

// One record serves all tests of the program, so whatever a test sets here stays until the next
// SetUp replaces it.
FrontEnd& Front()
{
    static FrontEnd front;
    return front;
}

// The twin runs the class's own DoConversion, so calling it from inside the override does not come
// back here: one source gives one entry in `calls`. With answerOwnResult off, nothing is converted
// and the run gets null.
void* OnDoConversion(void* source)
{
    Front().calls.push_back("DoConversion");
    // The path is copied out now because the source handle is released before the callback
    // returns.
    Front().sources.push_back(U16(NF_FN(RealLibrary(), Converter_SourceFile_GetPath)(source)));
    void* result = nullptr;
    if (Front().answerOwnResult) {
        result = NF_FN(RealLibrary(),
                       NorvaFramework_Converters_PdfToWordConverter_DoConversionSwigExplicitPdfToWordConverter)(
            Front().converter, source);
        Front().answered.push_back(result);
    }
    // The callback owns the source handle it was given. It is released on both branches, and only
    // after the twin has used it.
    NF_FN(RealLibrary(), delete_Converter_SourceFile)(source);
    return result;
}
// The event handle is the callback's to release too, so Cancel has to come before the delete.
void OnProgress(void* event)
{
    ++Front().progressEvents;
    if (Front().cancel) {
        NF_FN(RealLibrary(), NorvaFramework_ProgressEventArgs_Cancel)(event);
    }
    NF_FN(RealLibrary(), delete_NorvaFramework_ProgressEventArgs)(event);
}
// A text answer is a new buffer made by the library for each call, not the pointer in the record,
// which refers to a literal. A null in the record is passed on as null.
char16_t* OnOutputExtension()
{
    Front().calls.push_back("GetOutputFileExtension");
    return Front().extension == nullptr ? nullptr : NF_FN(RealLibrary(), SWIG_CreateWBuffer)(Front().extension);
}

// Answers an extension other than that of the PDF the tests convert, so a scan that follows it can
// be told from one that looks for PDF files.
char16_t* OnSourceExtension()
{
    Front().calls.push_back("GetSourceFileExtension");
    return NF_FN(RealLibrary(), SWIG_CreateWBuffer)(u"txt");
}
uint32_t OnCalcMemorySize()
{
    Front().calls.push_back("CalcMemorySize");
    return 123456;
}

// Holds two handles to one converter: `word` for the exports of the Word class and `base` for
// those of Converter. A test sets Front(), connects its overrides, runs a conversion and then
// looks at the record, the results and the output folder.
class ConverterDirectors : public ExportTest {
protected:
    void SetUp() override
    {
        ExportTest::SetUp();
        // Drops what an earlier test recorded or set, before the new converter exists to call back
        // into it.
        Front() = FrontEnd{};
        word = NF_FN(Lib(), new_NorvaFramework_Converters_PdfToWordConverter)();
        ASSERT_NE(word, nullptr);
        Front().converter = word;
        // The upcast gives a second handle that needs its own release, so TearDown deletes both.
        base = NF_FN(Lib(), NorvaFramework_Converters_PdfToWordConverter_SWIGSmartPtrUpcast)(word);
        const std::u16string output = U16(out.Path().string());
        NF_FN(Lib(), NorvaFramework_Converters_Converter_SetOutputDirectory)(base, output.c_str());
        NF_FN(Lib(), NorvaFramework_Converters_Converter_OverwriteMode_set)(base, 1);
    }

    void TearDown() override
    {
        // Only handles the test has not released itself may still be listed, or they would be
        // released twice.
        for (void* result : Front().answered) {
            NF_FN(Lib(), delete_NorvaFramework_Converters_Plumbing_IConversionResult)(result);
        }
        NF_FN(Lib(), delete_NorvaFramework_Converters_Converter)(base);
        NF_FN(Lib(), delete_NorvaFramework_Converters_PdfToWordConverter)(word);
        // Checked after the releases, so a report made by one of them fails the test as well. The
        // message is read only when the check fails, so front() is not called on an empty list.
        EXPECT_TRUE(Reports().empty()) << Reports().front().message;
    }

    // The overrides a test connects; null leaves an operation to the class.
    struct Overrides {
        // The null defaults let a test name just the overrides it wants, as in `{.progress =
        // OnProgress}`.
        void* (*doConversion)(void*) = nullptr;
        void (*progress)(void*) = nullptr;
        char16_t* (*outputExtension)() = nullptr;
        char16_t* (*sourceExtension)() = nullptr;
        uint32_t (*calcMemorySize)() = nullptr;
    };
    // Five of the eleven callback slots can be filled; the other six are null. The position
    // decides the operation: both extension callbacks have the same type, so swapping them would
    // still compile. A call replaces the whole set, so an override missing from `o` is
    // disconnected.
    void Connect(const Overrides& o)
    {
        NF_FN(Lib(), NorvaFramework_Converters_PdfToWordConverter_director_connect)
        (word, nullptr, nullptr, nullptr, nullptr, nullptr, o.sourceExtension, o.outputExtension, o.doConversion,
         o.progress, nullptr, o.calcMemorySize);
    }

    // Adds the source on every call. A test that wants a second run of the same source calls
    // Convert directly instead.
    void ConvertProse()
    {
        const std::u16string source = U16(kProse);
        NF_FN(Lib(), NorvaFramework_Converters_PdfToWordConverter_AddSourceFile__SWIG_0)(word, source.c_str());
        NF_FN(Lib(), NorvaFramework_Converters_PdfToWordConverter_Convert__SWIG_0)(word);
    }

    uint32_t ResultCount()
    {
        void* results = NF_FN(Lib(), NorvaFramework_Converters_Converter_GetResults)(base);
        return NF_FN(Lib(), NorvaFramework_Converters_Plumbing_IConversionResultsCollection_size)(results);
    }
    // The status of result `index`, or -1000 for an empty result pointer.
    int32_t ResultStatus(int32_t index)
    {
        void* results = NF_FN(Lib(), NorvaFramework_Converters_Converter_GetResults)(base);
        void* result =
            NF_FN(Lib(), NorvaFramework_Converters_Plumbing_IConversionResultsCollection_getitem)(results, index);
        // An empty entry has no status to ask for and no handle to release; -1000 keeps it apart
        // from the statuses the tests expect.
        if (result == nullptr) {
            return -1000;
        }
        const int32_t status = NF_FN(Lib(), NorvaFramework_Converters_Plumbing_IConversionResult_GetStatus)(result);
        // Each getitem handle is released here, after its status has been read.
        NF_FN(Lib(), delete_NorvaFramework_Converters_Plumbing_IConversionResult)(result);
        return status;
    }
    // The run made one result of `status` and wrote only `written` into the
    // output directory (nothing for null).
    void ExpectOneResult(int32_t status, const char* written)
    {
        // A failure leaves this helper before entry 0 of a possibly empty collection is read, but
        // the calling test goes on.
        ASSERT_EQ(ResultCount(), 1u);
        EXPECT_EQ(ResultStatus(0), status);
        std::vector<std::string> files;
        // The whole listing is compared, so a stray extra file fails as surely as a missing one.
        // At most one name is expected, so the order of the listing does not matter.
        for (const auto& entry : std::filesystem::directory_iterator(out.Path())) {
            files.push_back(entry.path().filename().string());
        }
        EXPECT_EQ(files, written == nullptr ? std::vector<std::string>{} : std::vector<std::string>{written});
    }
    std::u16string Text(char16_t* buffer) { return Lib().TakeString(buffer); }

    // Being a member, the folder is made before SetUp and removed after TearDown, so it outlasts
    // the converter that writes into it.
    nf_test::TempFolder out{"nf-director"};
    void* word = nullptr;
    void* base = nullptr;
};

TEST_F(ConverterDirectors, WithoutConnectTheDirectorConvertsAsTheClass)
{
    // No Connect has been made, so the class itself answers; the later tests measure their
    // overrides against this result.
    EXPECT_EQ(Text(NF_FN(Lib(), NorvaFramework_Converters_PdfToWordConverter_GetOutputFileExtension)(word)), u"docx");
    ConvertProse();
    ExpectOneResult(0, "prose.docx");
}

TEST_F(ConverterDirectors, AnOverriddenDoConversionAnswersTheRunAndTheTwinGivesTheClassesResult)
{
    Connect({.doConversion = OnDoConversion});
    ConvertProse();
    EXPECT_EQ(Front().sources, std::vector<std::u16string>{U16(kProse)});
    // Released by the front end, the answered handle leaves the run's result whole.
    ASSERT_EQ(Front().answered.size(), 1u);
    NF_FN(Lib(), delete_NorvaFramework_Converters_Plumbing_IConversionResult)(Front().answered.at(0));
    // Keeps TearDown from releasing the same handle again.
    Front().answered.clear();
    ExpectOneResult(0, "prose.docx");
}

TEST_F(ConverterDirectors, NullAnswersOfTheOverridesAreEmptyResults)
{
    Front().answerOwnResult = false;
    Connect({.doConversion = OnDoConversion, .outputExtension = OnOutputExtension});
    // OnOutputExtension returns null because Front().extension was left null, and the export turns
    // that into an empty text. The twin below skips the override and still says docx.
    EXPECT_EQ(Text(NF_FN(Lib(), NorvaFramework_Converters_PdfToWordConverter_GetOutputFileExtension)(word)), u"");
    EXPECT_EQ(
        Text(NF_FN(Lib(),
                   NorvaFramework_Converters_PdfToWordConverter_GetOutputFileExtensionSwigExplicitPdfToWordConverter)(
            word)),
        u"docx");
    // The run keeps the empty pointer DoConversion answered, as any result.
    ConvertProse();
    // The run still counts one result, but its entry is null, so ResultStatus gives -1000, and no
    // file is written.
    ExpectOneResult(-1000, nullptr);
}

TEST_F(ConverterDirectors, TheConversionStepNamesItsTargetThroughTheOverriddenExtension)
{
    // DoConversion is not overridden here, so the class's own step runs and asks the callback for
    // the extension: prose.pdf becomes prose.odt instead of prose.docx.
    Front().extension = u"odt";
    Connect({.outputExtension = OnOutputExtension});
    ConvertProse();
    ExpectOneResult(0, "prose.odt");
}

TEST_F(ConverterDirectors, AProgressOverrideThatCancelsStopsTheRun)
{
    Front().cancel = true;
    Connect({.progress = OnProgress});
    ConvertProse();
    // Only a lower bound, since the number of events is up to the engine; the first one already
    // cancels.
    EXPECT_GE(Front().progressEvents, 1);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_Converter_IsCanceled)(base), 1u);
    // A canceled run still lists its source, with a status other than 0 and no output file.
    ASSERT_EQ(ResultCount(), 1u);
    EXPECT_NE(ResultStatus(0), 0);
    EXPECT_FALSE(std::filesystem::exists(out / "prose.docx"));
}

TEST_F(ConverterDirectors, ASecondConnectWithoutTheProgressOverrideStopsItsCalls)
{
    Connect({.progress = OnProgress});
    ConvertProse();
    const int first = Front().progressEvents;
    EXPECT_GE(first, 1);
    // All slots go in as null, which removes the progress callback connected above.
    Connect({});
    // The source added by ConvertProse is still there, so Convert alone repeats the run; the event
    // count must stay at `first` while the conversion still succeeds.
    NF_FN(Lib(), NorvaFramework_Converters_PdfToWordConverter_Convert__SWIG_0)(word);
    EXPECT_EQ(Front().progressEvents, first);
    EXPECT_EQ(ResultStatus(0), 0);
}

TEST_F(ConverterDirectors, ConvertToRunsTheOverriddenDoConversionThroughTheClassesOwnConvert)
{
    Connect({.doConversion = OnDoConversion});
    const std::u16string source = U16(kProse);
    NF_FN(Lib(), NorvaFramework_Converters_PdfToWordConverter_AddSourceFile__SWIG_0)(word, source.c_str());
    const std::u16string target = U16((out / "named.docx").string());
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_PdfToWordConverter_ConvertTo)(word, target.c_str(), 1), 0);
    // Exactly one entry: the override ran once, and the twin it called did not run it again. The
    // twin's conversion is what leaves named.docx behind.
    EXPECT_EQ(Front().calls, std::vector<std::string>{"DoConversion"});
    EXPECT_TRUE(std::filesystem::exists(out / "named.docx"));
}

TEST_F(ConverterDirectors, TheSourceDirectoryScanPicksFilesByTheOverriddenExtension)
{
    nf_test::TempFolder in{"nf-director-in"};
    for (const char* name : {"a.txt", "b.pdf", "c.txt.bak"}) {
        // All three files are copies of the same PDF, so only their names can decide which ones
        // the scan picks.
        std::filesystem::copy_file(kProse, in / name);
    }
    // Null answers are enough, as the test needs the sources the callback was given and not their
    // conversions.
    Front().answerOwnResult = false;
    Connect({.doConversion = OnDoConversion, .sourceExtension = OnSourceExtension});
    const std::u16string folder = U16(in.Path().string());
    NF_FN(Lib(), NorvaFramework_Converters_Converter_SetSourceDirectory)(base, folder.c_str());
    NF_FN(Lib(), NorvaFramework_Converters_PdfToWordConverter_Convert__SWIG_0)(word);
    std::vector<std::u16string> sources = Front().sources;
    // Sorted so that the check does not depend on the order in which the scan visits the folder.
    std::sort(sources.begin(), sources.end());
    // With "txt" as the answer, c.txt.bak is picked as well as a.txt, so the match is not limited
    // to the end of the name; b.pdf is passed over.
    EXPECT_EQ(sources, (std::vector<std::u16string>{U16((in / "a.txt").string()), U16((in / "c.txt.bak").string())}));
}

TEST_F(ConverterDirectors, AConnectedCalcMemorySizeDecidesTheSizeAndItsTwinGivesTheClasses)
{
    // Has to be read before Connect, after which the same export answers 123456.
    const uint32_t own = NF_FN(Lib(), NorvaFramework_Converters_PdfToWordConverter_CalcMemorySize)(word);
    Connect({.calcMemorySize = OnCalcMemorySize});
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_PdfToWordConverter_CalcMemorySize)(word), 123456u);
    EXPECT_EQ(
        NF_FN(Lib(), NorvaFramework_Converters_PdfToWordConverter_CalcMemorySizeSwigExplicitPdfToWordConverter)(word),
        own);
    // The memory-size query fills its empty cache through the virtual.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_Converter_GetMemorySize)(base), 123456u);
}

// Every converter's new_ makes a director: it answers as the class until
// an override is connected, its output-extension override answering null
// gives the empty text, and the twin still gives the class's.
TEST_F(ConverterDirectors, EveryConverterIsADirector)
{
    struct Row {
        const char* name;
        void* (*create)();
        // Taking the type from the Word converter's export means every other converter's connect
        // must have the same signature, or the table does not compile.
        decltype(&NorvaFramework_Converters_PdfToWordConverter_director_connect) connect;
        char16_t* (*extension)(void*);
        char16_t* (*ownExtension)(void*);
        void (*release)(void*);
        const char16_t* expected;
    };
// Builds a row from the class name alone. PdfToTextConverter, for instance, becomes the row's name
// as text, is pasted into its five exports, and appears twice in the twin's name, the second time
// after SwigExplicit.
#define NF_CONVERTER_ROW(Name, Expected)                                                                               \
    Row                                                                                                                \
    {                                                                                                                  \
#Name, NF_FN(Lib(), new_NorvaFramework_Converters_##Name),                                                     \
            NF_FN(Lib(), NorvaFramework_Converters_##Name##_director_connect),                                         \
            NF_FN(Lib(), NorvaFramework_Converters_##Name##_GetOutputFileExtension),                                   \
            NF_FN(Lib(), NorvaFramework_Converters_##Name##_GetOutputFileExtensionSwigExplicit##Name),                 \
            NF_FN(Lib(), delete_NorvaFramework_Converters_##Name), Expected                                            \
    }
    const Row rows[] = {
        NF_CONVERTER_ROW(PdfToWordConverter, u"docx"),
        NF_CONVERTER_ROW(PdfToJsonConverter, u"json"),
        NF_CONVERTER_ROW(PdfToTextConverter, u"txt"),
        NF_CONVERTER_ROW(PdfToHtmlConverter, u"htm"),
        NF_CONVERTER_ROW(PdfToImageConverter, u"*"),
        NF_CONVERTER_ROW(PdfToPowerPointConverter, u"pptx"),
        NF_CONVERTER_ROW(PdfToDataConverter, u"csv"),
        NF_CONVERTER_ROW(PdfToExcelConverter, u"xlsx"),
        // Made with the PDF/A engine of the build's support folder.
        NF_CONVERTER_ROW(PdfToPdfAConverter, u"pdf"),
    };
#undef NF_CONVERTER_ROW
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        void* converter = row.create();
        ASSERT_NE(converter, nullptr);
        EXPECT_EQ(Text(row.extension(converter)), row.expected);
        // The seventh callback slot is the output extension, the same position Connect uses. SetUp
        // left Front().extension null, so the callback answers null for every row.
        row.connect(converter, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, OnOutputExtension, nullptr,
                    nullptr, nullptr, nullptr);
        EXPECT_EQ(Text(row.extension(converter)), u"");
        EXPECT_EQ(Text(row.ownExtension(converter)), row.expected);
        row.release(converter);
    }
}

TEST_F(ConverterDirectors, ConnectingABadHandleIsReportedAndConnectsNothing)
{
    // A valid handle, but of a result and not a converter, for the second case.
    void* result = NF_FN(Lib(), new_NorvaFramework_Converters_Plumbing_IConversionResult)();
    struct Case {
        void* handle;
        const char* slot;
        const char* message;
    };
    const Case cases[] = {
        {nullptr, "argnull", "NorvaFramework::Converters::PdfToWordConverter self handle is null"},
        {result, "arg", "NorvaFramework::Converters::PdfToWordConverter self handle is of another class"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Single expects one report, so each case starts with none.
        ClearReports();
        NF_FN(Lib(), NorvaFramework_Converters_PdfToWordConverter_director_connect)
        (c.handle, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, OnOutputExtension, nullptr, nullptr, nullptr,
         nullptr);
        const Report r = Single();
        EXPECT_EQ(r.slot, c.slot);
        EXPECT_EQ(r.message, c.message);
    }
    // TearDown fails on leftover reports, so the expected ones are cleared here.
    ClearReports();
    NF_FN(Lib(), delete_NorvaFramework_Converters_Plumbing_IConversionResult)(result);
    // The fixture's own converter still answers docx, and the empty call list shows that the
    // callback passed with the bad handles never ran.
    EXPECT_EQ(Text(NF_FN(Lib(), NorvaFramework_Converters_PdfToWordConverter_GetOutputFileExtension)(word)), u"docx");
    EXPECT_TRUE(Front().calls.empty());
}

} // namespace
