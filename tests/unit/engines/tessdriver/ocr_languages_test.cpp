// The OCR language table and the driver's resolution of codes into the
// tesseract data it loads, over a data folder of the test's own: what each
// request reads with, and why a request that cannot be read is refused.
#include "engines/tessdriver/ocr_languages.h"
#include "engines/tessdriver/tesseract_driver.h"
#include "tests/common/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

using tessdriver::Automatic;

// Each test gets a new folder holding three languages and the orientation data. The files contain
// a single letter, which is enough because resolution only has to find them by name and does not
// read them as OCR data.
class OcrLanguageResolution : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"deu", "eng", "ell", "osd"}) {
            // The temporary stream closes at the end of the statement, so each file is complete
            // before the test body runs.
            std::ofstream(m_data / (std::string(name) + ".traineddata")) << "x";
        }
    }

    nf_test::TempFolder m_data{"nf-tessdata"};
};

TEST_F(OcrLanguageResolution, CodesReadWithTheirDataOrAreRefusedWithTheReason)
{
    struct Case {
        const char* codes;
        Automatic automatic;
        const char* loaded; // empty: refused
        const char* reason; // a part of the reason
    };
    // A plus joins codes and keeps their order, so "de+en" loads "deu+eng"; a repeated code is
    // loaded once, and a Tesseract name such as "deu" works like its code. An empty request means
    // the same as "au". One code without data refuses the whole request, as "de+ca" shows, and
    // "osd" is refused although its file is there.
    const Case cases[] = {
        {"de", Automatic::English, "deu", ""},
        {"de+en", Automatic::English, "deu+eng", ""},
        {"deu", Automatic::English, "deu", ""},
        {"en+en", Automatic::English, "eng", ""},
        {"", Automatic::English, "eng", ""},
        {"au", Automatic::English, "eng", ""},
        // Tesseract's orientation data is no language of the table.
        {"au", Automatic::EveryInstalled, "deu+ell+eng", ""},
        {"", Automatic::EveryInstalled, "deu+ell+eng", ""},
        {"ca", Automatic::English, "", "\"ca\" is not installed (no cat.traineddata in "},
        {"de+ca", Automatic::English, "", "\"ca\" is not installed"},
        {"zu", Automatic::English, "", "\"zu\" is not one that can be recognised"},
        {"qq", Automatic::English, "", "\"qq\" is not one that can be recognised"},
        {"osd", Automatic::English, "", "\"osd\" is not one that can be recognised"},
    };
    for (const Case& c : cases) {
        // Filled beforehand so that an accepted request must really clear the reason and replace
        // the loaded names.
        std::string loaded = "left over", reason = "left over";
        const EngineStatus status =
            tessdriver::ResolveOcrLanguages(c.codes, c.automatic, m_data.Path().string(), loaded, reason);
        const bool accepted = *c.loaded != '\0';
        EXPECT_EQ(status, accepted ? EngineStatusCode::Success : EngineStatusCode::UnavailableAction) << c.codes;
        if (accepted) {
            EXPECT_EQ(loaded, c.loaded) << c.codes;
            EXPECT_EQ(reason, "") << c.codes;
        } else {
            // Only a part is compared, as the full text goes on after the words in the table.
            EXPECT_NE(reason.find(c.reason), std::string::npos) << c.codes << ": " << reason;
        }
    }
}

TEST_F(OcrLanguageResolution, TheAutomaticLanguageNeedsSomeLanguageInstalled)
{
    // Both modes fail here, but for different reasons: one finds no language to choose from, the
    // other settles on "en" and then misses its data.
    nf_test::TempFolder empty{"nf-tessdata-empty"};
    std::string loaded, reason;
    EXPECT_EQ(tessdriver::ResolveOcrLanguages("au", Automatic::EveryInstalled, empty.Path().string(), loaded, reason),
              EngineStatusCode::UnavailableAction);
    EXPECT_NE(reason.find("no OCR language is installed"), std::string::npos) << reason;
    EXPECT_EQ(tessdriver::ResolveOcrLanguages("", Automatic::English, empty.Path().string(), loaded, reason),
              EngineStatusCode::UnavailableAction);
    EXPECT_NE(reason.find("\"en\" is not installed"), std::string::npos) << reason;
}

TEST(OcrLanguageTable, EveryCodeIsOneOfItsOwnFormsAndEveryTesseractNameMapsBack)
{
    for (const tessdriver::OcrLanguage& language : tessdriver::OcrLanguages()) {
        // Codes are narrow and forms wide; widening character by character is right for plain
        // ASCII codes.
        const std::wstring code(language.code.begin(), language.code.end());
        EXPECT_EQ(tessdriver::NormalizedOcrLanguage(code), code) << language.code;
        // A form listed under two languages would fail here, since it can lead to one code only.
        for (const std::wstring& form : language.forms) {
            EXPECT_EQ(tessdriver::NormalizedOcrLanguage(form), code) << language.code;
        }
        // A language may have no Tesseract name; there is then nothing to map back, and the round
        // trip is skipped.
        if (!language.tesseract.empty()) {
            EXPECT_EQ(tessdriver::CodeOfTesseractName(language.tesseract), language.code);
            EXPECT_EQ(tessdriver::TesseractName(language.code), language.tesseract);
        }
    }
}

} // namespace
