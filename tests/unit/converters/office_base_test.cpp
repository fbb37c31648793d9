// The office base's settings that other areas' classes carry (selected
// areas, the image watermark, the OCR language list). The OCR engine bound
// here is the stand-in of the test support folder, which lists no
// language: each test puts the languages it offers in the engine's
// process-wide list, so the keys each language makes are seen without the
// real engine.
#include "converters/office/pdf_to_word_converter.h"
#include "converters/results/selected_areas.h"
#include "converters/results/watermarks.h"
#include "foundation/exceptions.h"
#include "foundation/ocr_engine.h"
#include "tests/unit/converters/recording_engine.h"
#include "tests/unit/scratch_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace NorvaFramework::Converters;
using NorvaFramework::invalid_operation;
using NorvaFramework::OcrEngineLanguages;

namespace {

class OfficeBase : public ::testing::Test {
protected:
    void SetUp() override
    {
        OcrEngineLanguages() = {L"en", L"de"};
        m_converter.AddSourceFile(m_folder.File("a.pdf"));
        m_engine.Clear();
    }
    // An empty list is read from the engine again at its next use.
    void TearDown() override { OcrEngineLanguages().clear(); }

    std::vector<std::wstring> Writes() const
    {
        std::vector<std::wstring> writes;
        for (const unit::EngineCall& call : m_engine.calls) {
            if (call.function == "AddSelectionRectangle" || call.function == "ClearSelectionRectangles") {
                writes.push_back(std::wstring(call.function.begin(), call.function.end()) + L":" + call.value);
            } else if (call.function.rfind("SetOption", 0) == 0) {
                writes.push_back(call.key + L"=" + call.value);
            }
        }
        return writes;
    }
    static std::size_t IndexOf(const std::vector<std::wstring>& writes, const std::wstring& write)
    {
        return static_cast<std::size_t>(std::find(writes.begin(), writes.end(), write) - writes.begin());
    }

    unit::ScratchFolder m_folder;
    unit::RecordingEngine m_engine;
    PdfToWordConverter m_converter;
};

TEST_F(OfficeBase, SelectedAreasAreSentNormalisedAfterThePageRotation)
{
    // Page, left, top, width, height: the first area drawn from its right
    // bottom corner.
    const std::shared_ptr<Plumbing::SelectedAreas> areas =
        Plumbing::SelectedAreas::Parse(L"2,300,50,-200,-30;1,0,0,10,10");
    m_converter.SetSelectedAreas(areas);
    m_converter.Convert();
    const std::vector<std::wstring> writes = Writes();
    const std::size_t rotation = IndexOf(writes, L"converter.options.page.auto.rotation=true");
    ASSERT_LT(rotation + 3, writes.size());
    EXPECT_EQ(writes[rotation + 1], L"ClearSelectionRectangles:");
    EXPECT_EQ(writes[rotation + 2], L"AddSelectionRectangle:2,100,20,200,30");
    EXPECT_EQ(writes[rotation + 3], L"AddSelectionRectangle:1,0,0,10,10");
    EXPECT_EQ(writes[rotation + 4], L"converter.options.ocr.language=au");

    // An empty list clears the engine's areas and adds none.
    areas->GetSelectedAreas().clear();
    m_engine.Clear();
    m_converter.Convert();
    EXPECT_EQ(m_engine.CallsOf("ClearSelectionRectangles").size(), 1u);
    EXPECT_TRUE(m_engine.CallsOf("AddSelectionRectangle").empty());
}

TEST_F(OfficeBase, ShortOcrLanguagesMustBeTheEnginesOwn)
{
    struct Case {
        std::wstring language;
        std::vector<std::wstring> offered;
        std::wstring sent; // empty: refused
    };
    const std::vector<Case> cases = {
        {L"EN", {L"en", L"de"}, L"en"},
        {L"fr", {L"en", L"de"}, L""},
        {L"en", {}, L""},
        {L"deu", {}, L"deu"}, // three letters go unchecked
        {L"", {}, L"au"},
    };
    for (const Case& c : cases) {
        PdfToWordConverter converter;
        converter.AddSourceFile(m_folder.File("a.pdf"));
        converter.SetTextRecoveryLanguage(c.language);
        OcrEngineLanguages() = c.offered;
        m_engine.Clear();
        if (c.sent.empty()) {
            try {
                converter.Convert();
                ADD_FAILURE() << std::string(c.language.begin(), c.language.end());
            } catch (const invalid_operation& e) {
                EXPECT_STREQ(e.what(), "IncorrectOcrLanguage");
            }
            EXPECT_EQ(IndexOf(Writes(), L"converter.options.use.ocr=2"), 19u); // only the Word converter's
            continue;
        }
        converter.Convert();
        const std::vector<std::wstring> writes = Writes();
        EXPECT_LT(IndexOf(writes, L"converter.options.ocr.language=" + c.sent), writes.size());
    }
    // No text recovery: the language is not checked.
    PdfToWordConverter converter;
    converter.AddSourceFile(m_folder.File("a.pdf"));
    converter.SetTextRecoveryType(0);
    converter.SetTextRecoveryLanguage(L"xx");
    EXPECT_NO_THROW(converter.Convert());
}

TEST_F(OfficeBase, ImageWatermarkSendsItsPathOnlyWhenItHasOne)
{
    auto watermark = std::make_shared<Plumbing::ImageWatermark>();
    m_converter.SetImageWatermark(watermark);
    m_converter.Convert();
    const std::wstring key = L"converter.options.image.trial.watermark.file.name";
    EXPECT_TRUE(m_engine.CallsOf("SetOptionString").size() == 2u); // ocr.language, page.range
    watermark->SetPath(L"/marks/logo.png");
    m_engine.Clear();
    m_converter.Convert();
    const std::vector<std::wstring> writes = Writes();
    EXPECT_EQ(IndexOf(writes, key + L"=/marks/logo.png") + 1, IndexOf(writes, L"converter.options.replace.action=1"));
}

} // namespace
