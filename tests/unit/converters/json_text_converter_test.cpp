// The JSON and text converters over a recording engine: the keys a new
// converter writes before the office base's, and the settings that change
// them.
#include "converters/office/pdf_to_json_converter.h"
#include "converters/office/pdf_to_text_converter.h"
#include "foundation/exceptions.h"
#include "tests/unit/converters/recording_engine.h"
#include "tests/unit/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace NorvaFramework;
using namespace NorvaFramework::Converters;

namespace {

// The writes of a run up to the office base's first key, without the
// "converter.options." prefix.
std::vector<std::wstring> OwnKeys(const unit::RecordingEngine& engine)
{
    std::vector<std::wstring> own;
    for (const std::wstring& write : engine.OptionWrites()) {
        // The prefix is 18 characters and is cut off by length, not checked: a recorded write
        // shorter than that makes substr throw std::out_of_range. The key behind it keeps its
        // "=value" part.
        const std::wstring key = write.substr(std::wstring(L"converter.options.").size());
        // The marker itself is left out. If a run stops before the office base writes it, the loop
        // reaches the end and the result is whatever was written so far.
        if (key == L"page.auto.rotation=true") {
            break;
        }
        own.push_back(key);
    }
    return own;
}

// Each test gets its own folder and recorder. Converters are locals of the test bodies, so they
// are destroyed before the recorder they report to.
class JsonAndTextConverters : public ::testing::Test {
protected:
    unit::ScratchFolder m_folder;
    unit::RecordingEngine m_engine;
};

TEST_F(JsonAndTextConverters, JsonRunExposesBothPaginations)
{
    PdfToJsonConverter converter;
    converter.AddSourceFile(m_folder.File("a.pdf"));
    // Mode 3 is set on purpose to differ from the reconstruction.mode=2 expected below: the JSON
    // run sends 2 whatever this setting holds.
    converter.SetReconstructionMode(3);
    // Drops what was recorded while the converter was set up, so the list below belongs to this
    // Convert alone.
    m_engine.Clear();
    converter.Convert();
    // Whole vectors are compared, so a missing, extra or reordered key fails the test as much as a
    // wrong value does.
    EXPECT_EQ(OwnKeys(m_engine), (std::vector<std::wstring>{L"expose.source.document.pagination=true",
                                                            L"expose.target.document.pagination=true",
                                                            L"target.format=11",
                                                            L"detect.lists=true",
                                                            L"detect.styles=true",
                                                            L"detect.toc=true",
                                                            L"support.rtl.writing.direction=true",
                                                            L"reconstruction.mode=2",
                                                            L"markup.annotation.conversion.type=1",
                                                            L"image.anchoring=1",
                                                            L"headers.and.footers=0",
                                                            L"footnotes=1",
                                                            L"char.spacing=true",
                                                            L"average.character.scaling=true",
                                                            L"merge.paragraph.indents=true",
                                                            L"detect.tables=true",
                                                            L"detect.tagged.tables=true",
                                                            L"extracttables.detect.tiled.pages=true",
                                                            L"use.ocr.for.nse=2",
                                                            L"use.ocr=2"}));
    EXPECT_EQ(converter.GetObjectType(), 12u);
    // The recorder keeps the source path as the key of a conversion call and the target path as
    // its value. With no such call, at(0) throws and the test fails.
    EXPECT_EQ(std::filesystem::path(m_engine.CallsOf("ConvertEx").at(0).value).extension(), ".json");

    // The setter accepts 4; the refusal comes from the next Convert.
    converter.SetImageAnchoringMode(4);
    m_engine.Clear();
    try {
        converter.Convert();
        // Reached only if Convert returned. It notes a failure without throwing, so the handler
        // below does not see it.
        ADD_FAILURE();
    } catch (const framework_error& e) {
        EXPECT_STREQ(e.what(), " Unsupported imageAnchoringMode = 4");
    }
    // In the successful run image.anchoring follows the markup key. Ending on the markup key shows
    // that the mode is checked just before its own key would be written, with the earlier keys
    // already sent.
    EXPECT_EQ(OwnKeys(m_engine).back(), L"markup.annotation.conversion.type=1");
}

TEST_F(JsonAndTextConverters, TextRunSendsItsSettingsUnchanged)
{
    PdfToTextConverter converter;
    converter.AddSourceFile(m_folder.File("a.pdf"));
    EXPECT_FALSE(converter.GetDetectAndRemoveFootnotes());
    m_engine.Clear();
    converter.Convert();
    // Switches travel as numbers here: the two detect-and-remove settings are 1 when off, and
    // annotations as content is 0 when off.
    const std::vector<std::wstring> defaults = {L"target.format=2",
                                                L"reconstruction.mode=2",
                                                L"extract.text.line.length=100",
                                                L"extract.text.line.ends=0",
                                                L"extract.text.encoding=65001",
                                                L"headers.and.footers=1",
                                                L"footnotes=1",
                                                L"markup.annotation.conversion.type=0",
                                                L"extract.text.rare.unicode=0"};
    EXPECT_EQ(OwnKeys(m_engine), defaults);

    // Turned on, the footnote and header settings become 2 and the annotation setting becomes 1.
    // Line ends are not touched and stay 0.
    converter.SetDetectAndRemoveFootnotes(true);
    converter.SetDetectAndRemoveHeadersAndFooters(true);
    converter.SetEncoding(1252);
    // A negative length is not clamped or refused; -3 reaches the engine as it is.
    converter.SetLineLength(-3);
    converter.SetTextAnnotationsAsContent(true);
    m_engine.Clear();
    converter.Convert();
    EXPECT_EQ(OwnKeys(m_engine),
              (std::vector<std::wstring>{L"target.format=2", L"reconstruction.mode=2", L"extract.text.line.length=-3",
                                         L"extract.text.line.ends=0", L"extract.text.encoding=1252",
                                         L"headers.and.footers=2", L"footnotes=2",
                                         L"markup.annotation.conversion.type=1", L"extract.text.rare.unicode=0"}));
    converter.SetDetectAndRemoveFootnotes(false);
    m_engine.Clear();
    converter.Convert();
    // Index 6 is the footnotes key, counting target.format as 0. Going from 2 back to 1 shows the
    // value is worked out anew in each run.
    EXPECT_EQ(OwnKeys(m_engine)[6], L"footnotes=1");
    EXPECT_EQ(converter.GetObjectType(), 8u);
    EXPECT_EQ(converter.GetOutputFileExtension(), L"txt");
}

} // namespace
