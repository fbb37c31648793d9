// The PowerPoint converter through its exports, on real files: PPTX named
// after each source in the output directory or owned by its result,
// ConvertTo by extension, the one-call Convert with and without overwrite,
// the checked settings reported through the callbacks, the casts.
#include "converters/office/exports/office_exports.h"
#include "tests/abi/converters/converter_api.h"
#include "tests/abi/private_temporary_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

using namespace fe;

namespace {

// The fixtures: a multi-column paper from the corpus, and small files of
// the test data (a sticky note on the first page of "annotated").
const std::string kMulticolumn = std::string(NF_CORPUS_DIR) + "/sample-files/026-latex-multicolumn/multicolumn.pdf";
const std::string kProse = std::string(NF_TEST_DATA_DIR) + "/reflow/prose.pdf";
const std::string kTables = std::string(NF_TEST_DATA_DIR) + "/reflow/tables.pdf";
const std::string kAnnotated = std::string(NF_TEST_DATA_DIR) + "/reflow_slides/annotated.pdf";

// Reads the whole file as raw bytes. The empty braces build the end iterator. A file that can't be
// opened gives an empty string, so a missing output fails the content checks below instead of
// throwing.
std::string Contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A presentation package: a zip whose entries (named in clear in the local
// headers) hold the presentation part and a first slide.
bool LooksLikePptx(const std::string& path)
{
    const std::string bytes = Contents(path);
    // Searching backwards from position 0 can match only at the very start, so this is a "starts
    // with" test that doesn't scan the file. An empty string, as from a missing file, fails it.
    return bytes.rfind("PK\x03\x04", 0) == 0 && bytes.find("ppt/presentation.xml") != std::string::npos &&
           bytes.find("ppt/slides/slide1.xml") != std::string::npos;
}

// Gives each test a fresh converter and two handles to it: m_deck for the PowerPoint exports,
// m_base for exports that take any converter. Both come from the FrontConverter, so the fixture
// never deletes them itself.
class PowerPointConverter : public PrivateTemporaryFolderTest {
protected:
    void SetUp() override
    {
        PrivateTemporaryFolderTest::SetUp();
        // The wrapper receives the exports themselves, not their results: how to create the
        // converter, how to get its base handle and how to delete it.
        m_converter = std::make_unique<FrontConverter>(
            Lib(), NF_FN(Lib(), new_NorvaFramework_Converters_PdfToPowerPointConverter),
            NF_FN(Lib(), NorvaFramework_Converters_PdfToPowerPointConverter_SWIGSmartPtrUpcast),
            NF_FN(Lib(), delete_NorvaFramework_Converters_PdfToPowerPointConverter));
        m_deck = m_converter->Handle();
        m_base = m_converter->Base();
    }

    void TearDown() override
    {
        // The converter goes before the base fixture is torn down, the reverse of SetUp. This also
        // runs after a test that has called DropConverter, which leaves the wrapper object in
        // place.
        m_converter.reset();
        PrivateTemporaryFolderTest::TearDown();
    }

    // Lets a test release the converter early and then look at what is left on disk. The tests
    // here make no call on m_deck or m_base afterwards.
    void DropConverter() const { m_converter->Drop(); }
    void Add(const std::string& path) const { m_converter->Add(path); }
    void Convert() const { m_converter->Convert(); }
    // Returns the export's status, which the tests expect to be 0 on success and 7 when the target
    // exists and overwrite is false.
    int32_t ConvertTo(const std::string& target, bool overwrite) const
    {
        return m_converter->ConvertTo(target, overwrite);
    }

    std::unique_ptr<FrontConverter> m_converter;
    void* m_deck = nullptr;
    void* m_base = nullptr;
};

TEST_F(PowerPointConverter, WritesPptxNamedAfterEachSourceIntoTheOutputDirectory)
{
    Add(kTables);
    Add(kMulticolumn);
    const std::string out = m_scratch / "out";
    m_converter->ConvertInto(out);
    EXPECT_TRUE(Reports().empty()) << (Reports().empty() ? "" : Reports()[0].message);
    const std::vector<std::string> outputs = SingleOutputs(Lib(), m_base);
    // Compares the whole list, so a missing, extra or reordered output fails. The order is that of
    // the Add calls: tables first, then multicolumn.
    EXPECT_EQ(outputs, (std::vector<std::string>{out + "/tables.pptx", out + "/multicolumn.pptx"}));
    for (const std::string& output : outputs) {
        EXPECT_TRUE(LooksLikePptx(output)) << output;
    }
    DropConverter();
    // A file written into an output directory outlives its converter, unlike the temporary output
    // in the ConvertTo test below.
    EXPECT_TRUE(std::filesystem::exists(out + "/tables.pptx"));
    EXPECT_TRUE(TemporaryFolderEmpty());
}

// A page per slide, the sticky note on the first page converted either way
// (the engine writes no notes pages yet: the setting reaches it and is
// accepted, nothing more).
TEST_F(PowerPointConverter, EachPageOfTheAnnotatedFixtureIsASlide)
{
    // Added once for both rounds: the source stays listed, so the same converter converts it again
    // after the setting has changed.
    Add(kAnnotated);
    for (const uint32_t notes : {1u, 0u}) {
        SCOPED_TRACE(notes);
        NF_FN(Lib(), NorvaFramework_Converters_PdfToPowerPointConverter_TextAnnotationsAsSpeakerNotes_set)
        (m_deck, notes);
        // Each round has its own target, annotated-1.pptx and then annotated-0.pptx, because
        // ConvertTo runs without overwrite and would otherwise answer 7 in the second round.
        const std::string target = m_scratch / ("annotated-" + std::to_string(notes) + ".pptx");
        ASSERT_EQ(ConvertTo(target, false), 0);
        const std::string bytes = Contents(target);
        EXPECT_TRUE(LooksLikePptx(target));
        // The fixture has two pages, so the package must name slide2.xml and must not name
        // slide3.xml.
        EXPECT_NE(bytes.find("ppt/slides/slide2.xml"), std::string::npos);
        EXPECT_EQ(bytes.find("ppt/slides/slide3.xml"), std::string::npos);
    }
    EXPECT_TRUE(Reports().empty());
}

TEST_F(PowerPointConverter, ConvertToPlacesTheTemporaryPptxByTheTargetsExtension)
{
    Add(kProse);
    Convert();
    const std::vector<std::string> outputs = SingleOutputs(Lib(), m_base);
    ASSERT_EQ(outputs.size(), 1u);
    // A copy of the path, still usable after the converter has been dropped and the file itself
    // should be gone.
    const std::string produced = outputs[0];
    EXPECT_EQ(std::filesystem::path(produced).extension(), ".pptx");
    // With no output directory set, the output lands in the test's private temporary folder.
    EXPECT_EQ(std::filesystem::path(produced).parent_path(), m_scratch / "tmp");
    // The star stands for the converter's own extension: "deck.*" must produce deck.pptx, which
    // the next line opens. The two calls after that meet this existing file, first without
    // overwrite (7), then with it (0).
    EXPECT_EQ(ConvertTo(m_scratch / "deck.*", true), 0);
    EXPECT_TRUE(LooksLikePptx(m_scratch / "deck.pptx"));
    EXPECT_EQ(ConvertTo(m_scratch / "deck.pptx", false), 7);
    EXPECT_EQ(ConvertTo(m_scratch / "deck.pptx", true), 0);
    EXPECT_TRUE(LooksLikePptx(m_scratch / "deck.pptx"));
    EXPECT_TRUE(Reports().empty());
    DropConverter();
    // The temporary output belongs to the converter's result, so dropping the converter deletes
    // it.
    EXPECT_FALSE(std::filesystem::exists(produced));
    EXPECT_TRUE(TemporaryFolderEmpty());
}

TEST_F(PowerPointConverter, OneCallConvertWithAndWithoutOverwrite)
{
    const std::string target = m_scratch / "one-call.pptx";
    // Kept in a variable because several calls use it. The temporary made by U16(target) lives
    // until the end of its full expression, which is long enough for one call.
    const std::u16string source = U16(kMulticolumn);
    // Static forms that take a source and a target and need no converter handle, so the fixture's
    // own converter plays no part in this test.
    auto once = NF_FN(Lib(), NorvaFramework_Converters_PdfToPowerPointConverter_Convert__SWIG_1);
    auto twice = NF_FN(Lib(), NorvaFramework_Converters_PdfToPowerPointConverter_Convert__SWIG_2);
    EXPECT_EQ(once(source.c_str(), U16(target).c_str()), 0);
    EXPECT_TRUE(LooksLikePptx(target));
    // Present already: __SWIG_1 is __SWIG_2 without overwrite.
    EXPECT_EQ(once(source.c_str(), U16(target).c_str()), 7);
    EXPECT_EQ(twice(source.c_str(), U16(target).c_str(), 0), 7);
    EXPECT_EQ(twice(source.c_str(), U16(target).c_str(), 1), 0);
    EXPECT_TRUE(LooksLikePptx(target));
    EXPECT_TRUE(Reports().empty());
    // The reports were empty just before, so the one read next belongs to this call. Its returned
    // status is not looked at.
    once(u"/no/such.pdf", U16(target).c_str());
    EXPECT_EQ(Single().slot, "notfound");
    EXPECT_TRUE(TemporaryFolderEmpty());
}

TEST_F(PowerPointConverter, PropertiesReadBackAndRefusedValuesWaitForConvert)
{
    // These values are read before any setter has run, so they pin down the defaults of a new
    // converter.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_PdfToPowerPointConverter_DetectLists_get)(m_deck), 1u);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_PdfToPowerPointConverter_SplitTiledSlides_get)(m_deck), 1u);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_PdfToPowerPointConverter_MarkupAnnotConversionType_get)(m_deck),
              1);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_PdfToPowerPointConverter_EmbedFontsMode_get)(m_deck), 0);
    EXPECT_EQ(
        NF_FN(Lib(), NorvaFramework_Converters_PdfToPowerPointConverter_TextAnnotationsAsSpeakerNotes_get)(m_deck), 1u);
    // The flag is normalised: 5 goes in and 1 comes back.
    NF_FN(Lib(), NorvaFramework_Converters_PdfToPowerPointConverter_DetectLists_set)(m_deck, 5);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_PdfToPowerPointConverter_DetectLists_get)(m_deck), 1u);
    NF_FN(Lib(), NorvaFramework_Converters_PdfToPowerPointConverter_SplitTiledSlides_set)(m_deck, 0);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_PdfToPowerPointConverter_SplitTiledSlides_get)(m_deck), 0u);
    // The two properties share one state. Setting the notes flag to 0 turns the conversion type
    // from 1 to 0, and setting the type to 2 makes the flag read 1 again.
    NF_FN(Lib(), NorvaFramework_Converters_PdfToPowerPointConverter_TextAnnotationsAsSpeakerNotes_set)(m_deck, 0);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_PdfToPowerPointConverter_MarkupAnnotConversionType_get)(m_deck),
              0);
    NF_FN(Lib(), NorvaFramework_Converters_PdfToPowerPointConverter_MarkupAnnotConversionType_set)(m_deck, 2);
    EXPECT_EQ(
        NF_FN(Lib(), NorvaFramework_Converters_PdfToPowerPointConverter_TextAnnotationsAsSpeakerNotes_get)(m_deck), 1u);
    EXPECT_EQ(Lib().TakeString(
                  NF_FN(Lib(), NorvaFramework_Converters_PdfToPowerPointConverter_GetOutputFileExtension)(m_deck)),
              u"pptx");
    EXPECT_EQ(Lib().TakeString(
                  NF_FN(Lib(), NorvaFramework_Converters_PdfToPowerPointConverter_GetSourceFileExtension)(m_deck)),
              u"pdf");
    EXPECT_TRUE(Reports().empty());

    // The setter stores the value without complaint, as the next line shows. The refusal comes
    // from Convert.
    NF_FN(Lib(), NorvaFramework_Converters_PdfToPowerPointConverter_EmbedFontsMode_set)(m_deck, 1);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_PdfToPowerPointConverter_EmbedFontsMode_get)(m_deck), 1);
    // The class's own exports this time, as the base's do.
    NF_FN(Lib(), NorvaFramework_Converters_PdfToPowerPointConverter_AddSourceFile__SWIG_0)
    (m_deck, U16(kProse).c_str());
    auto convert = NF_FN(Lib(), NorvaFramework_Converters_PdfToPowerPointConverter_Convert__SWIG_0);
    convert(m_deck);
    // The message is compared exactly, including its leading space.
    EXPECT_EQ(Single().message, " Unsupported embedFontsMode = 1");
    // The settings are checked before any source is converted, so a refused run leaves no result.
    EXPECT_EQ(ResultCount(Lib(), m_base), 0u);
    ClearReports();
    // Mode 2 is accepted, so the next refusal can come from the conversion type alone, here 3.
    NF_FN(Lib(), NorvaFramework_Converters_PdfToPowerPointConverter_EmbedFontsMode_set)(m_deck, 2);
    NF_FN(Lib(), NorvaFramework_Converters_PdfToPowerPointConverter_MarkupAnnotConversionType_set)(m_deck, 3);
    convert(m_deck);
    EXPECT_EQ(Single().message, " Unsupported markupAnnotConvType = 3");
    ClearReports();
    // Back to an accepted type. The source added before the refusals is still listed, so a refused
    // Convert leaves the converter usable.
    NF_FN(Lib(), NorvaFramework_Converters_PdfToPowerPointConverter_MarkupAnnotConversionType_set)(m_deck, 0);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_PdfToPowerPointConverter_ConvertTo)(
                  m_deck, U16(m_scratch / "fonts.pptx").c_str(), 0),
              0);
    EXPECT_TRUE(LooksLikePptx(m_scratch / "fonts.pptx"));
    EXPECT_TRUE(Reports().empty());
}

TEST_F(PowerPointConverter, DynamicCastKeepsOnlyPowerPointConverters)
{
    auto cast = NF_FN(Lib(), NorvaFramework_Converters_PdfToPowerPointConverter_DynamicCast);
    void* same = cast(m_base);
    ASSERT_NE(same, nullptr);
    // Written through the new handle and read through m_deck: the cast gives another handle to the
    // same converter, not a copy.
    NF_FN(Lib(), NorvaFramework_Converters_PdfToPowerPointConverter_TextAnnotationsAsSpeakerNotes_set)(same, 0);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_PdfToPowerPointConverter_MarkupAnnotConversionType_get)(m_deck),
              0);
    // Deletes just the handle the cast returned. The fixture's converter lives on until TearDown.
    NF_FN(Lib(), delete_NorvaFramework_Converters_PdfToPowerPointConverter)(same);

    void* word = NF_FN(Lib(), new_NorvaFramework_Converters_PdfToWordConverter)();
    void* wordBase = NF_FN(Lib(), NorvaFramework_Converters_PdfToWordConverter_SWIGSmartPtrUpcast)(word);
    // A Word converter is also a Converter, so its base handle is a valid argument. The cast
    // answers null and reports nothing.
    EXPECT_EQ(cast(wordBase), nullptr);
    // The upcast produced a second handle, so both need their own delete.
    NF_FN(Lib(), delete_NorvaFramework_Converters_Converter)(wordBase);
    NF_FN(Lib(), delete_NorvaFramework_Converters_PdfToWordConverter)(word);
    EXPECT_TRUE(Reports().empty());
}

} // namespace
