// The PowerPoint converter over a recording engine: the keys a run writes,
// in order, before and after the office base's, the two checked settings,
// and the speaker-notes view of the markup annotation type.
#include "converters/office/pdf_to_powerpoint_converter.h"
#include "foundation/exceptions.h"
#include "tests/unit/converters/recording_engine.h"
#include "tests/unit/scratch_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace NorvaFramework;
using namespace NorvaFramework::Converters;

namespace {

// Keys removes this from the front of a write, so expected lists can use the short names.
const std::wstring kPrefix = L"converter.options.";

// The writes of a run without the prefix, up to (not with) the office
// base's first key when ownOnly.
std::vector<std::wstring> Keys(const unit::RecordingEngine& engine, bool ownOnly)
{
    std::vector<std::wstring> keys;
    for (const std::wstring& write : engine.OptionWrites()) {
        // rfind with position 0 tests just the start of the string. A write without the prefix is
        // kept whole instead of losing its first characters.
        const std::wstring key = write.rfind(kPrefix, 0) == 0 ? write.substr(kPrefix.size()) : write;
        // Without ownOnly the marker is an ordinary key and stays in the list together with all
        // that follows it.
        if (ownOnly && key == L"page.auto.rotation=true") {
            break;
        }
        keys.push_back(key);
    }
    return keys;
}

class PowerPointConverter : public ::testing::Test {
protected:
    unit::ScratchFolder m_folder;
    unit::RecordingEngine m_engine;
};

TEST_F(PowerPointConverter, DefaultRunWritesThePresentationKeysThenTheOfficeBase)
{
    PdfToPowerPointConverter converter;
    EXPECT_EQ(converter.GetObjectType(), 10u);
    EXPECT_EQ(converter.GetSourceFileExtension(), L"pdf");
    EXPECT_EQ(converter.GetOutputFileExtension(), L"pptx");
    converter.AddSourceFile(m_folder.File("deck.pdf"));
    // Empties the record so that front() below is the first call made by Convert itself.
    m_engine.Clear();
    converter.Convert();

    EXPECT_EQ(Keys(m_engine, true),
              (std::vector<std::wstring>{L"target.format=10", L"reconstruction.mode=3", L"use.ocr.for.nse=0",
                                         L"use.ocr=0", L"detect.lists=true", L"extracttables.detect.tiled.pages=true",
                                         L"markup.annotation.conversion.type=1", L"embed.fonts.mode=0"}));
    // Functions lists calls of every kind, not just option writes, so this proves nothing at all
    // reached the engine before the reset.
    EXPECT_EQ(m_engine.Functions().front(), "ResetOptions");
    // The office base's OCR keys come later, so they are the ones the
    // conversion uses.
    const std::vector<std::wstring> all = Keys(m_engine, false);
    // The converter's own writes carry the value 0 for both OCR keys, so searching for the value 2
    // finds the office base's writes and not the earlier ones.
    const auto ocr = std::find(all.begin(), all.end(), L"use.ocr=2");
    const auto nse = std::find(all.begin(), all.end(), L"use.ocr.for.nse=2");
    // Both must be found before they are compared: an end iterator would make the order checks
    // below meaningless.
    ASSERT_NE(ocr, all.end());
    ASSERT_NE(nse, all.end());
    EXPECT_LT(ocr, nse);
    // The eight own keys hold positions 0 to 7 and page.auto.rotation holds 8, so a position above
    // 8 lies within the office base's part.
    EXPECT_GT(ocr - all.begin(), 8);

    const std::vector<unit::EngineCall> runs = m_engine.CallsOf("ConvertEx");
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(std::filesystem::path(runs[0].value).extension(), ".pptx");
    ASSERT_EQ(converter.GetResults().size(), 1u);
}

TEST_F(PowerPointConverter, SettingsChangeTheirKeysAndResetStartsEachRun)
{
    PdfToPowerPointConverter converter;
    converter.AddSourceFile(m_folder.File("deck.pdf"));
    converter.SetDetectLists(false);
    converter.SetSplitTiledSlides(false);
    converter.SetMarkupAnnotConversionType(2);
    converter.SetEmbedFontsMode(2);
    // Shows up as use.ocr=1 in the full list checked further down.
    converter.SetTextRecoveryType(1);
    m_engine.Clear();
    converter.Convert();
    const std::vector<std::wstring> own = Keys(m_engine, true);
    // Must stop the test on a mismatch, because own.begin() + 4 is valid only with enough
    // elements.
    ASSERT_EQ(own.size(), 8u);
    // Skips target.format, reconstruction.mode and the two OCR keys, leaving the four that the
    // first four setters above change.
    EXPECT_EQ(std::vector<std::wstring>(own.begin() + 4, own.end()),
              (std::vector<std::wstring>{L"detect.lists=false", L"extracttables.detect.tiled.pages=false",
                                         L"markup.annotation.conversion.type=2", L"embed.fonts.mode=2"}));
    const std::vector<std::wstring> all = Keys(m_engine, false);
    EXPECT_NE(std::find(all.begin(), all.end(), L"use.ocr=1"), all.end());

    // A second run starts again from reset options and the same keys.
    m_engine.Clear();
    converter.Convert();
    EXPECT_EQ(m_engine.Functions().front(), "ResetOptions");
    EXPECT_EQ(Keys(m_engine, true), own);
}

// No separate flag is kept: the getter is true for the non-zero types tried here (1, 2 and -7),
// and the setter stores 1 or 0. Setting true over type 2 therefore replaces it with 1 and the 2 is
// lost.
TEST_F(PowerPointConverter, TextAnnotationsAsSpeakerNotesIsAViewOfTheMarkupType)
{
    PdfToPowerPointConverter converter;
    EXPECT_TRUE(converter.GetTextAnnotationsAsSpeakerNotes());
    EXPECT_EQ(converter.GetMarkupAnnotConversionType(), 1);
    converter.SetTextAnnotationsAsSpeakerNotes(false);
    EXPECT_EQ(converter.GetMarkupAnnotConversionType(), 0);
    EXPECT_FALSE(converter.GetTextAnnotationsAsSpeakerNotes());
    converter.SetMarkupAnnotConversionType(2);
    EXPECT_TRUE(converter.GetTextAnnotationsAsSpeakerNotes());
    converter.SetTextAnnotationsAsSpeakerNotes(true);
    EXPECT_EQ(converter.GetMarkupAnnotConversionType(), 1);
    // The setter stores what it is given; Convert checks it.
    converter.SetMarkupAnnotConversionType(-7);
    EXPECT_EQ(converter.GetMarkupAnnotConversionType(), -7);
    EXPECT_TRUE(converter.GetTextAnnotationsAsSpeakerNotes());
}

TEST_F(PowerPointConverter, RefusedSettingsStopTheRunAfterTheKeysBeforeThem)
{
    struct Case {
        int32_t markup;
        int32_t fonts;
        const char* message;
        std::wstring lastKey;
    };
    // Each setting is checked right before its own key is written, so lastKey is the key in front
    // of the refused one. With markup 1 and fonts 1 the markup key still goes out, and the run
    // stops before embed.fonts.mode. Font mode 1 is refused although 0 and 2 are accepted.
    const std::vector<Case> cases = {
        {3, 0, " Unsupported markupAnnotConvType = 3", L"extracttables.detect.tiled.pages=true"},
        {-1, 0, " Unsupported markupAnnotConvType = -1", L"extracttables.detect.tiled.pages=true"},
        {1, 1, " Unsupported embedFontsMode = 1", L"markup.annotation.conversion.type=1"},
        {0, 3, " Unsupported embedFontsMode = 3", L"markup.annotation.conversion.type=0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        PdfToPowerPointConverter converter;
        converter.AddSourceFile(m_folder.File("deck.pdf"));
        // A good run with default settings comes first, so that there is a result whose survival
        // can be checked after the refused run.
        converter.Convert();
        ASSERT_EQ(converter.GetResults().size(), 1u);
        converter.SetMarkupAnnotConversionType(c.markup);
        converter.SetEmbedFontsMode(c.fonts);
        m_engine.Clear();
        try {
            converter.Convert();
            ADD_FAILURE() << "no failure";
        } catch (const framework_error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        // Looks at the full list, not just the own keys, so it also proves that none of the office
        // base's keys were sent.
        EXPECT_EQ(Keys(m_engine, false).back(), c.lastKey);
        EXPECT_TRUE(m_engine.CallsOf("ConvertEx").empty());
        // The previous run's result is still held.
        EXPECT_EQ(converter.GetResults().size(), 1u);
    }
}

TEST_F(PowerPointConverter, AnEngineRefusingAKeyStopsTheRun)
{
    PdfToPowerPointConverter converter;
    converter.AddSourceFile(m_folder.File("deck.pdf"));
    // The recorder compares the raw key, so the prefix has to be spelled out here. The setting
    // itself is valid; the failure comes from the engine's status alone.
    m_engine.failKey = L"converter.options.embed.fonts.mode";
    m_engine.Clear();
    EXPECT_THROW(converter.Convert(), framework_error);
    EXPECT_TRUE(m_engine.CallsOf("ConvertEx").empty());
}

TEST_F(PowerPointConverter, DynamicCastKeepsOnlyPowerPointConverters)
{
    const std::shared_ptr<Converter> deck = std::make_shared<PdfToPowerPointConverter>();
    EXPECT_EQ(PdfToPowerPointConverter::DynamicCast(deck).get(), deck.get());
    EXPECT_EQ(PdfToPowerPointConverter::DynamicCast(nullptr), nullptr);
    PdfToPowerPointConverter plain;
    // The right side is the bare size of two bools and two int32_t, 10 bytes where a bool takes
    // one. The result must exceed it, so it has to count more than these settings.
    EXPECT_GT(plain.CalcMemorySize(), static_cast<uint32_t>(sizeof(bool) * 2 + sizeof(int32_t) * 2));
}

} // namespace
