// The OCR engine instance and its services through the real library: the
// languages of the engine, the normalisation of language names, the two
// directories, results that outlive their Ocr or the engine's release, and
// copies of the library beside a support folder without the engine, or with
// an engine that lacks an entry point (where the converters' check of a
// language against the engine's list is refused too).
#include "tests/abi/abi_support.h"
#include "tests/abi/converters/converter_api.h"
#include "tests/common/ocr_scan.h"
#include "tests/common/temp_folder.h"

#include "converters/office/exports/office_exports.h"
#include "imaging/exports/imaging_exports.h"
#include "interop/exports/interop_exports.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

using namespace fe;
namespace fs = std::filesystem;

namespace {

// Fixture for the tests that use the shared library from ExportTest and an engine that is present.
// The plain TESTs further down load a private copy through LibraryCopy instead, because they need
// the support folder to be empty, broken or replaced. Each test checks two things together: the
// value an export returns, and what it left in Reports(), which is why ClearReports() comes before
// a call whose report matters.
class OcrBindingTest : public ExportTest {
protected:
    std::string OnlyMessage() const
    {
        // Any count other than one yields a text such as "(reports: 2)", which equals no expected
        // message. A single EXPECT_EQ on the result therefore also proves that exactly one report
        // was made.
        return Reports().size() == 1 ? Reports()[0].message : "(reports: " + std::to_string(Reports().size()) + ")";
    }
    // For exports that return a non-const char16_t*. The Tesseract directory getter returns a
    // const pointer to a buffer it hands out again on the next call, so its result must not be
    // passed here.
    std::u16string Take(char16_t* text) const { return Lib().TakeString(text); }

    // The first text component of a drawn page, and the page (both to be
    // deleted by the caller).
    void* TextComponent(void*& page)
    {
        // The name is fixed, so a second call within one test would write over the first scan.
        const std::string path = (m_scratch / "page.png").string();
        nf_test::WriteOcrScan(path);
        const std::u16string wide = U16(path);
        // The page goes out through the reference and the component through the return value,
        // since the caller has to delete both.
        page = NF_FN(Lib(), NorvaFramework_Imaging_Image_Create__SWIG_1)(wide.c_str());
        void* components = NF_FN(Lib(), NorvaFramework_Imaging_Image_GetComponentImages__SWIG_0)(page);
        // Component 0 of this same scan is checked to be a text component in the image tests, and
        // Ocr_Process accepts nothing else. The handle is deleted separately from the page.
        return NF_FN(Lib(), NorvaFramework_Imaging_ImagesCollection_getitem)(components, 0);
    }

    // googletest builds a new fixture object for each TEST_F, so every test gets its own folder.
    nf_test::TempFolder m_scratch{"nf-ocr-binding"};
};

TEST_F(OcrBindingTest, LanguageNamesNormaliseToTheEngineCodes)
{
    // Outer and inner spaces and letter case do not count: "  ENG " gives en and "a u t" gives au.
    // Three-letter names shrink to two letters, with dut and deu kept apart as nl and de. Some
    // two-letter names are replaced as well (sp to es, bo to no), and zh-tw becomes zt while zh-cn
    // stays with zh. An unknown name is only lowered, as Xy to xy, and an empty one stays empty.
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"  ENG ", u"en"}, {u"ZH-TW", u"zt"}, {u"zh", u"zh"},  {u"zh-cn", u"zh"}, {u"Xy", u"xy"},
        {u"CYM", u"cu"},    {u"deu", u"de"},   {u"sp", u"es"},  {u"bo", u"no"},    {u"t\u00fcr", u"tr"},
        {u"", u""},         {u"a u t", u"au"}, {u"dut", u"nl"}, {u"suo", u"fi"},
    };
    for (const auto& [given, expected] : cases) {
        EXPECT_EQ(Take(NF_FN(Lib(), NorvaFramework_Imaging_Ocr_NormalizeOcrLanguage)(given)), expected) << Utf8(given);
    }
    // Even the unknown Xy makes no report here. An unknown language is refused only when an Ocr is
    // created with it, as the test with "xx" shows.
    EXPECT_TRUE(Reports().empty());
}

TEST_F(OcrBindingTest, TheEngineListsItsInstalledLanguagesAndTheAutomaticOne)
{
    void* languages = NF_FN(Lib(), NorvaFramework_Imaging_Ocr_GetLanguages)();
    ASSERT_NE(languages, nullptr) << OnlyMessage();
    const int32_t count = NF_FN(Lib(), NorvaFramework_Imaging_Ocr_Count_get)();
    // Fatal on a mismatch, because count bounds the loop that indexes the array below.
    ASSERT_EQ(static_cast<uint32_t>(count), NF_FN(Lib(), NorvaFramework_StringsArray_size)(languages));
    std::vector<std::u16string> codes;
    for (int32_t i = 0; i < count; ++i) {
        codes.push_back(Take(NF_FN(Lib(), NorvaFramework_StringsArray_getitemcopy)(languages, i)));
    }
    EXPECT_NE(std::find(codes.begin(), codes.end(), u"en"), codes.end());
    EXPECT_NE(std::find(codes.begin(), codes.end(), u"au"), codes.end());
    // Compares addresses, not contents. As the list is shared by the whole process, the test does
    // not delete it.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Imaging_Ocr_GetLanguages)(), languages) << "one process-wide list";
}

TEST_F(OcrBindingTest, DirectoriesReadBackWhatTheirSettersWrote)
{
    // Fetched before the setter runs, so that the comparison below can show the setter fills the
    // existing buffer instead of handing out a new one. A caller that keeps this pointer sees its
    // text change with the next set.
    const char16_t* first = NF_FN(Lib(), NorvaFramework_Imaging_Ocr_GetTesseractDataDirectoryLocation)();
    NF_FN(Lib(), NorvaFramework_Imaging_Ocr_SetTesseractDataDirectoryLocation)(u"/usr/share/tesseract-ocr/5/tessdata");
    const char16_t* second = NF_FN(Lib(), NorvaFramework_Imaging_Ocr_GetTesseractDataDirectoryLocation)();
    EXPECT_EQ(second, first) << "the same process-wide buffer";
    // Wrapped in a string so that the characters are compared; two bare pointers would compare as
    // addresses.
    EXPECT_EQ(std::u16string(second), u"/usr/share/tesseract-ocr/5/tessdata");

    NF_FN(Lib(), NorvaFramework_Imaging_Ocr_SetIRISBinaryDirectoryLocation)(u"/opt/iris/bin");
    EXPECT_EQ(Take(NF_FN(Lib(), NorvaFramework_Imaging_Ocr_GetIRISBinaryDirectoryLocation)()), u"/opt/iris/bin");
    NF_FN(Lib(), NorvaFramework_Imaging_Ocr_SetIRISBinaryDirectoryLocation)(u"");
    EXPECT_EQ(Take(NF_FN(Lib(), NorvaFramework_Imaging_Ocr_GetIRISBinaryDirectoryLocation)()), u"");
    // The directory is held for the whole process, so it is emptied again; otherwise tests that
    // run later would still look in the path set above.
    NF_FN(Lib(), NorvaFramework_Imaging_Ocr_SetTesseractDataDirectoryLocation)(u"");
    EXPECT_TRUE(Reports().empty()) << OnlyMessage();
}

TEST_F(OcrBindingTest, OnlyTextComponentsAreRecognised)
{
    void* ocr = NF_FN(Lib(), new_NorvaFramework_Imaging_Ocr__SWIG_0)();
    ASSERT_NE(ocr, nullptr) << OnlyMessage();
    EXPECT_NE(NF_FN(Lib(), NorvaFramework_Imaging_Ocr_GetOcrEngine)(ocr), nullptr);
    const std::string path = (m_scratch / "page.png").string();
    nf_test::WriteOcrScan(path);
    const std::u16string wide = U16(path);
    // The whole page, not one of its components, which is what Process has to refuse.
    void* page = NF_FN(Lib(), NorvaFramework_Imaging_Image_Create__SWIG_1)(wide.c_str());
    ClearReports();
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Imaging_Ocr_Process)(ocr, page), nullptr);
    EXPECT_EQ(OnlyMessage(), "Image must be IsTextComponent");
    ClearReports();
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Imaging_Ocr_Process)(ocr, nullptr), nullptr);
    // Only the number of reports is fixed for a null image; the wording is left open.
    EXPECT_EQ(Reports().size(), 1u);
    // An unknown language is the engine's refusal, written out.
    ClearReports();
    EXPECT_EQ(NF_FN(Lib(), new_NorvaFramework_Imaging_Ocr__SWIG_1)(u"xx"), nullptr);
    // rfind with position 0 is a "starts with" test. The rest of the message is not compared.
    EXPECT_EQ(OnlyMessage().rfind("OcrEngineCreate(xx, ", 0), 0u) << OnlyMessage();
    NF_FN(Lib(), delete_NorvaFramework_Imaging_Image)(page);
    NF_FN(Lib(), delete_NorvaFramework_Imaging_Ocr)(ocr);
}

TEST_F(OcrBindingTest, ResultsOutliveTheirOcrAndTheEnginesRelease)
{
    void* page = nullptr;
    void* component = TextComponent(page);
    ASSERT_NE(component, nullptr);
    // One Ocr makes two results from the same component: one is read and deleted while the engine
    // is loaded, the other is held until after the release.
    void* ocr = NF_FN(Lib(), new_NorvaFramework_Imaging_Ocr__SWIG_1)(u"en");
    void* kept = NF_FN(Lib(), NorvaFramework_Imaging_Ocr_Process)(ocr, component);
    void* later = NF_FN(Lib(), NorvaFramework_Imaging_Ocr_Process)(ocr, component);
    ASSERT_NE(kept, nullptr) << OnlyMessage();
    ASSERT_NE(later, nullptr);
    EXPECT_GT(NF_FN(Lib(), NorvaFramework_Imaging_OcrResults_Count_get)(kept), 0);
    // The Ocr goes first on purpose, with both results still held, so the reads below depend on
    // the results alone keeping the instance alive.
    NF_FN(Lib(), delete_NorvaFramework_Imaging_Ocr)(ocr);
    // The engine instance lives on in the results until the last goes.
    void* regions = NF_FN(Lib(), NorvaFramework_Imaging_OcrResults_GetOcrResults)(kept);
    EXPECT_GT(NF_FN(Lib(), NorvaFramework_Imaging_IOcrRegionsCollection_size)(regions), 0u);
    NF_FN(Lib(), delete_NorvaFramework_Imaging_OcrResults)(kept);

    // After the engine's release, an Ocr made before it refuses to call into
    // the library that went, and its results are dropped without a call.
    void* before = NF_FN(Lib(), new_NorvaFramework_Imaging_Ocr__SWIG_1)(u"en");
    // At this point `later` and `before` are both alive, one for each kind of object that can be
    // left over when the engine is released.
    NF_FN(Lib(), NorvaFramework_Platform_Platform_Terminate)();
    ClearReports();
    NF_FN(Lib(), NorvaFramework_Imaging_Ocr_AddWord)(before, u"quartz");
    EXPECT_EQ(OnlyMessage(), "EngineEntryPointNotFound (OcrEngineAddWord)");
    // Must come after Terminate: deleting this earlier would only repeat the case of `kept`. A
    // call into the engine from here would land in a library that is no longer loaded.
    NF_FN(Lib(), delete_NorvaFramework_Imaging_OcrResults)(later);
    NF_FN(Lib(), delete_NorvaFramework_Imaging_Ocr)(before);
    // The next use loads the engine again.
    ClearReports();
    void* after = NF_FN(Lib(), new_NorvaFramework_Imaging_Ocr__SWIG_1)(u"en");
    EXPECT_NE(after, nullptr) << OnlyMessage();
    // The same call that `before` had refused now passes without a report, which shows that the
    // new instance is bound to the newly loaded engine.
    NF_FN(Lib(), NorvaFramework_Imaging_Ocr_AddWord)(after, u"quartz");
    EXPECT_TRUE(Reports().empty()) << OnlyMessage();
    NF_FN(Lib(), delete_NorvaFramework_Imaging_Ocr)(after);
    NF_FN(Lib(), delete_NorvaFramework_Imaging_Image)(component);
    NF_FN(Lib(), delete_NorvaFramework_Imaging_Image)(page);
}

// A copy of the library in a folder of its own, its support folder holding
// the given engine or none.
class LibraryCopy {
public:
    // `engine` is the path of the file to use, whatever folder it comes from; it is always stored
    // under the one name the library looks for. An empty path leaves the support folder in place
    // but without an engine.
    explicit LibraryCopy(const std::string& engine)
    {
        fs::create_directories(m_folder.path / "support");
        // A real copy, not a link: the loader recognises a shared object by its file, and a link
        // would lead back to the library the other tests have already loaded, with its state.
        fs::copy_file(NF_LIBRARY, m_folder.path / "libNorvaFrameworkNative.so");
        if (!engine.empty()) {
            fs::copy_file(engine, m_folder.path / "support" / "libocr_norva.so");
        }
        // Created in the body, not in an initialiser, because the files must be in the folder
        // before the library is loaded from it.
        m_library = std::make_unique<Library>((m_folder.path / "libNorvaFrameworkNative.so").string());
        m_library->RegisterAll();
        // Starts each test from an empty list, so that exact counts such as the four reports below
        // hold only the test's own calls.
        ClearReports();
    }
    // The body runs before the members are destroyed, so the engine is released while the library
    // that holds it is still loaded.
    ~LibraryCopy() { NF_FN(*m_library, NorvaFramework_Platform_Platform_Terminate)(); }
    const Library& Lib() const { return *m_library; }
    // Where the copy looks for the engine.
    std::string EnginePath() const { return (m_folder.path / "support" / "libocr_norva.so").string(); }

private:
    nf_test::TempFolder m_folder{"nf-ocr-copy"};
    // Declared after the folder, and so destroyed before it: the library goes first, then the
    // files it was loaded from.
    std::unique_ptr<Library> m_library;
};

TEST(OcrEngineAbsent, WithoutTheLibraryTheEngineIsNotImplemented)
{
    LibraryCopy copy("");
    const Library& lib = copy.Lib();
    // Each of the four calls must make its own report, and the count below relies on it. Even
    // Count_get, which can return a plain 0, has to say why.
    EXPECT_EQ(NF_FN(lib, new_NorvaFramework_Imaging_Ocr__SWIG_0)(), nullptr);
    EXPECT_EQ(NF_FN(lib, new_NorvaFramework_Imaging_Ocr__SWIG_1)(u"en"), nullptr);
    EXPECT_EQ(NF_FN(lib, NorvaFramework_Imaging_Ocr_GetLanguages)(), nullptr);
    EXPECT_EQ(NF_FN(lib, NorvaFramework_Imaging_Ocr_Count_get)(), 0);
    ASSERT_EQ(Reports().size(), 4u);
    for (const Report& report : Reports()) {
        EXPECT_EQ(report.slot, "notimpl");
        EXPECT_EQ(report.message, "NotImplemented (" + copy.EnginePath() + " not found)");
    }
    // Normalising needs no engine.
    ClearReports();
    EXPECT_EQ(lib.TakeString(NF_FN(lib, NorvaFramework_Imaging_Ocr_NormalizeOcrLanguage)(u"FRA")), u"fr");
    EXPECT_TRUE(Reports().empty());
}

// The Text converter's ConvertTo of a text PDF in `language` (engine 0, the
// one that checks the language against the OCR engine's list), with text
// recovery or without; whether it wrote the target.
bool ConvertedToText(const Library& lib, int32_t recoveryType, const char16_t* language, const fs::path& target)
{
    FrontConverter text(lib, NF_FN(lib, new_NorvaFramework_Converters_PdfToTextConverter),
                        NF_FN(lib, NorvaFramework_Converters_PdfToTextConverter_SWIGSmartPtrUpcast),
                        NF_FN(lib, delete_NorvaFramework_Converters_PdfToTextConverter));
    // A second handle to the same converter, used only to reach the office settings. It is deleted
    // before the conversion, and the settings stay with the converter.
    void* office = NF_FN(lib, NorvaFramework_Converters_PdfToOfficeDocumentConverter_DynamicCast)(text.Base());
    NF_FN(lib, NorvaFramework_Converters_PdfToOfficeDocumentConverter_TextRecoveryType_set)(office, recoveryType);
    NF_FN(lib, NorvaFramework_Converters_PdfToOfficeDocumentConverter_TextRecoveryEngine_set)(office, 0);
    NF_FN(lib, NorvaFramework_Converters_PdfToOfficeDocumentConverter_SetTextRecoveryLanguage)(office, language);
    NF_FN(lib, delete_NorvaFramework_Converters_PdfToOfficeDocumentConverter)(office);
    text.Add(DataFile("reflow/prose.pdf"));
    text.ConvertTo(target.string(), true);
    // The file's existence is the only result, so the target must not exist beforehand; callers
    // pass a new name each time.
    return fs::exists(target);
}

TEST(OcrEngineAbsent, AConverterCannotCheckALanguageWithoutTheEngine)
{
    LibraryCopy copy("");
    nf_test::TempFolder scratch{"nf-ocr-absent"};
    EXPECT_FALSE(ConvertedToText(copy.Lib(), 1, u"EN", scratch.path / "checked.txt"));
    const Report report = Single();
    EXPECT_EQ(report.slot, "notimpl");
    EXPECT_EQ(report.message, "NotImplemented (" + copy.EnginePath() + " not found)");
    // Without text recovery the language is never checked.
    ClearReports();
    // The same copy, still without an engine, and the same language: only the recovery type
    // differs from the refused call above.
    EXPECT_TRUE(ConvertedToText(copy.Lib(), 0, u"EN", scratch.path / "unchecked.txt"));
    // The streamed message is evaluated only when the check fails, and then the list has at least
    // one entry to index.
    EXPECT_TRUE(Reports().empty()) << Reports()[0].message;
}

TEST(OcrEngineAbsent, ALibraryThatIsThereButDoesNotLoadIsToldFromAMissingOne)
{
    nf_test::TempFolder junk{"nf-ocr-junk"};
    const std::string broken = (junk.path / "libocr_norva.so").string();
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // LibraryCopy copies the file.
    std::ofstream(broken) << "not a shared library";
    LibraryCopy copy(broken);
    EXPECT_EQ(NF_FN(copy.Lib(), new_NorvaFramework_Imaging_Ocr__SWIG_0)(), nullptr);
    const Report report = Single();
    EXPECT_EQ(report.slot, "notimpl");
    const std::string prefix = "NotImplemented (" + copy.EnginePath() + " did not load: ";
    // Only the text up to the colon is compared, because what follows is the reason for the failed
    // load.
    EXPECT_EQ(report.message.substr(0, prefix.size()), prefix) << report.message;
}

TEST(OcrEngineAbsent, AnEntryTheLibraryLacksIsReportedNeverCalled)
{
    LibraryCopy copy(std::string(NF_TEST_SUPPORT_PARTIAL_DIR) + "/libocr_norva.so");
    const Library& lib = copy.Lib();
    void* ocr = NF_FN(lib, new_NorvaFramework_Imaging_Ocr__SWIG_0)();
    // A null handle does not prove that a report exists, so the list is tested before it is
    // indexed.
    ASSERT_NE(ocr, nullptr) << (Reports().empty() ? "" : Reports()[0].message);
    // Creating the Ocr worked although this entry is missing, so the gap shows only at the call
    // that needs it, with the same message as after a release.
    NF_FN(lib, NorvaFramework_Imaging_Ocr_AddWord)(ocr, u"word");
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_EQ(Reports()[0].message, "EngineEntryPointNotFound (OcrEngineAddWord)");
    NF_FN(lib, delete_NorvaFramework_Imaging_Ocr)(ocr);
}

TEST(OcrEngineCanned, EngineResultsArePlacedInThePageImageWithYUpwards)
{
    LibraryCopy copy(std::string(NF_TEST_SUPPORT_OCR_CANNED_DIR) + "/libocr_norva.so");
    const Library& lib = copy.Lib();
    nf_test::TempFolder scratch{"nf-ocr-canned"};
    const std::string path = (scratch.path / "page.png").string();
    nf_test::WriteOcrScan(path);
    const std::u16string wide = U16(path);
    void* page = NF_FN(lib, NorvaFramework_Imaging_Image_Create__SWIG_1)(wide.c_str());
    void* components = NF_FN(lib, NorvaFramework_Imaging_Image_GetComponentImages__SWIG_0)(page);
    void* component = NF_FN(lib, NorvaFramework_Imaging_ImagesCollection_getitem)(components, 0);
    ASSERT_NE(component, nullptr);
    // The engine counts rows down from the component's top and the page model counts up from the
    // bottom, so every expected y below needs this height as well as the component's offset.
    const int32_t height = NF_FN(lib, NorvaFramework_Imaging_Image_Height_get)(component);
    const int32_t dx = NF_FN(lib, NorvaFramework_Imaging_Image_Dx_get)(component);
    const int32_t dy = NF_FN(lib, NorvaFramework_Imaging_Image_Dy_get)(component);
    // With an offset of zero, a result that left dy out would pass the checks below.
    ASSERT_GT(dy, 0) << "a block above the page's bottom";

    void* ocr = NF_FN(lib, new_NorvaFramework_Imaging_Ocr__SWIG_0)();
    void* results = NF_FN(lib, NorvaFramework_Imaging_Ocr_Process)(ocr, component);
    ASSERT_NE(results, nullptr) << (Reports().empty() ? "" : Reports()[0].message);
    void* regions = NF_FN(lib, NorvaFramework_Imaging_OcrResults_GetOcrResults)(results);
    ASSERT_EQ(NF_FN(lib, NorvaFramework_Imaging_IOcrRegionsCollection_size)(regions), 2u);
    // A region of a type the model does not know keeps its place, empty.
    EXPECT_EQ(NF_FN(lib, NorvaFramework_Imaging_IOcrRegionsCollection_getitem)(regions, 1), nullptr);
    void* region = NF_FN(lib, NorvaFramework_Imaging_IOcrRegionsCollection_getitem)(regions, 0);
    // The cast gives a handle of its own, so both `text` and `region` are deleted at the end.
    void* text = NF_FN(lib, NorvaFramework_Imaging_OcrTextRegion_DynamicCast)(region);
    ASSERT_NE(text, nullptr);
    // Engine bounds (5, 6)-(14, 16), rows downwards.
    EXPECT_EQ(NF_FN(lib, NorvaFramework_Imaging_IOcrRegion_Dx_get)(region), 5 + dx);
    // The lower edge, row 16, becomes the region's y. In a component 40 high at dy 100 that would
    // be 40 - 16 + 100 = 124.
    EXPECT_EQ(NF_FN(lib, NorvaFramework_Imaging_IOcrRegion_Dy_get)(region), height - 16 + dy);
    // Both bounds are inclusive: 14 - 5 + 1 = 10 across, and 16 - 6 + 1 = 11 down.
    EXPECT_EQ(NF_FN(lib, NorvaFramework_Imaging_IOcrRegion_Width_get)(region), 10);
    EXPECT_EQ(NF_FN(lib, NorvaFramework_Imaging_IOcrRegion_Height_get)(region), 11);
    EXPECT_EQ(lib.TakeString(NF_FN(lib, NorvaFramework_Imaging_OcrTextRegion_GetTextLanguage)(text)), u"en");
    EXPECT_EQ(NF_FN(lib, NorvaFramework_Imaging_OcrTextRegion_OcrWordCount_get)(text), 1);
    EXPECT_EQ(NF_FN(lib, NorvaFramework_Imaging_OcrTextRegion_OcrConfidentWords_get)(text), 0) << "a suspect";
    void* lines = NF_FN(lib, NorvaFramework_Imaging_OcrTextRegion_GetOcrLines)(text);
    void* line = NF_FN(lib, NorvaFramework_Imaging_OcrLinesCollection_getitem)(lines, 0);
    void* words = NF_FN(lib, NorvaFramework_Imaging_OcrLine_GetOcrWords)(line);
    void* word = NF_FN(lib, NorvaFramework_Imaging_OcrWordsCollection_getitem)(words, 0);
    // The top-left pixel: one pixel wide and high, its lower edge the
    // component's top row.
    EXPECT_EQ(NF_FN(lib, NorvaFramework_Imaging_OcrWord_Dx_get)(word), dx);
    // The word's lower edge is row 0, so the same formula as for the region gives height - 0 + dy.
    EXPECT_EQ(NF_FN(lib, NorvaFramework_Imaging_OcrWord_Dy_get)(word), height + dy);
    EXPECT_EQ(NF_FN(lib, NorvaFramework_Imaging_OcrWord_GetWidth)(word), 1);
    EXPECT_EQ(NF_FN(lib, NorvaFramework_Imaging_OcrWord_Height_get)(word), 1);
    EXPECT_EQ(NF_FN(lib, NorvaFramework_Imaging_OcrWord_BaseLine_get)(word), height + dy);
    EXPECT_EQ(NF_FN(lib, NorvaFramework_Imaging_OcrWord_Bold_get)(word), 1u);
    EXPECT_EQ(NF_FN(lib, NorvaFramework_Imaging_OcrWord_Italic_get)(word), 1u);
    EXPECT_DOUBLE_EQ(NF_FN(lib, NorvaFramework_Imaging_OcrWord_Pts_get)(word), 10.5);
    EXPECT_EQ(NF_FN(lib, NorvaFramework_Imaging_OcrWord_Confidence_get)(word), 77);
    EXPECT_EQ(lib.TakeString(NF_FN(lib, NorvaFramework_Imaging_OcrWord_ToString)(word)), u"canned");
    void* color = NF_FN(lib, NorvaFramework_Imaging_OcrWord_GetColor)(word);
    // A component of 257, for example, would be kept as 1.
    EXPECT_EQ(NF_FN(lib, NorvaFramework_Interop_Color_getRed)(color), 1) << "kept to its low byte";
    EXPECT_EQ(NF_FN(lib, NorvaFramework_Interop_Color_getAlpha)(color), 0);
    void* background = NF_FN(lib, NorvaFramework_Imaging_OcrWord_GetBackground)(word);
    EXPECT_EQ(NF_FN(lib, NorvaFramework_Interop_Color_getAlpha)(background), 255);
    EXPECT_TRUE(Reports().empty()) << Reports()[0].message;

    // An engine failure is written out with the call.
    NF_FN(lib, NorvaFramework_Imaging_Image_SetName)(component, u"fail");
    EXPECT_EQ(NF_FN(lib, NorvaFramework_Imaging_Ocr_Process)(ocr, component), nullptr);
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_NE(Reports()[0].message.find(", fail) == Fail"), std::string::npos) << Reports()[0].message;
    EXPECT_EQ(Reports()[0].message.rfind("OcrEngineSetName(", 0), 0u) << Reports()[0].message;

    // The loop variable hides the outer `color` only inside the body; the list in braces still
    // names the outer one.
    for (void* color : {color, background}) {
        NF_FN(lib, delete_NorvaFramework_Interop_Color)(color);
    }
    // The handles obtained from getitem, from the cast and from the colour getters are deleted one
    // by one, items before the results and the Ocr they came from. The collections are not deleted
    // here.
    NF_FN(lib, delete_NorvaFramework_Imaging_OcrWord)(word);
    NF_FN(lib, delete_NorvaFramework_Imaging_OcrLine)(line);
    NF_FN(lib, delete_NorvaFramework_Imaging_OcrTextRegion)(text);
    NF_FN(lib, delete_NorvaFramework_Imaging_IOcrRegion)(region);
    NF_FN(lib, delete_NorvaFramework_Imaging_OcrResults)(results);
    NF_FN(lib, delete_NorvaFramework_Imaging_Ocr)(ocr);
    NF_FN(lib, delete_NorvaFramework_Imaging_Image)(component);
    NF_FN(lib, delete_NorvaFramework_Imaging_Image)(page);
}

} // namespace
