// Text recovery in a language other than English through the exports: the
// Text converter and the document's own recognition read a German scan
// with the two-letter code "de"; every engine reads a code with the same
// data; and a language that cannot be recognised (no data installed, no
// data at all, a code no table knows) fails in the check before a run and
// in the recognition itself, never as a success that recognised nothing.
#include "converters/office/exports/office_exports.h"
#include "imaging/transformers/exports/transformers_exports.h"
#include "pdf/document/exports/services_exports.h"
#include "tests/abi/converters/converter_api.h"
#include "tests/abi/document_api.h"
#include "tests/abi/private_temporary_folder.h"
#include "tests/common/command_line.h"
#include "tests/common/pdf_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using namespace fe;
namespace fs = std::filesystem;

namespace {

// Tesseract's OpenMP threads spin on a machine shared by parallel builds;
// the limit is read when the library is loaded, before any test runs.
[[maybe_unused]] const int kOneThread = setenv("OMP_THREAD_LIMIT", "1", 0);

// Words whose letters English data does not hold.
constexpr const char* kGermanLines[] = {
    "Die Stra\u00dfe f\u00fchrt \u00fcber die Br\u00fccke",
    "F\u00fcnf B\u00fccher f\u00fcr J\u00fcrgen",
    "Gr\u00f6\u00dfere \u00c4pfel schmecken s\u00fc\u00df",
};
constexpr const char* kEnglishLines[] = {
    "Searchable scanned words",
    "quickly found again",
};
constexpr const char* kGermanWords[] = {"Stra\u00dfe", "f\u00fchrt",        "\u00fcber",  "Br\u00fccke",
                                        "B\u00fccher", "Gr\u00f6\u00dfere", "\u00c4pfel", "s\u00fc\u00df"};

// The WinAnsi bytes of UTF-8 text whose letters are all Latin-1.
std::string WinAnsi(const std::string& utf8)
{
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte >= 0xC2 && byte <= 0xC3 && i + 1 < utf8.size()) {
            out += static_cast<char>(((byte & 0x1F) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
        } else {
            out += utf8[i];
        }
    }
    return out;
}

std::string Contents(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class OcrLanguage : public PrivateTemporaryFolderTest {
protected:
    // The lines printed, drawn at 300 dpi and made a PDF of that picture
    // alone: a page with no text but the scan's.
    template <std::size_t N>
    std::string Scan(const char* const (&lines)[N])
    {
        std::string content;
        int y = 300;
        for (const char* line : lines) {
            content += "BT /F1 26 Tf 40 " + std::to_string(y) + " Td (" + WinAnsi(line) + ") Tj ET\n";
            y -= 60;
        }
        const std::string printed = m_scratch / "printed.pdf";
        std::ofstream(printed, std::ios::binary) << nf_test::PdfFileOf({
            "<< /Type /Catalog /Pages 2 0 R >>",
            "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 380] /Contents 4 0 R "
            "/Resources << /Font << /F1 5 0 R >> >> >>",
            "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream",
            "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        });
        const std::string picture = m_scratch / "scan";
        EXPECT_EQ(nf_test::RunTool("pdftoppm -r 300 -gray -png -singlefile " + nf_test::ShellQuoted(printed) + " " +
                                   nf_test::ShellQuoted(picture))
                      .code,
                  0);
        void* images = NF_FN(Lib(), new_NorvaFramework_StringsArray__SWIG_0)();
        NF_FN(Lib(), NorvaFramework_StringsArray_Add)(images, U16(picture + ".png").c_str());
        void* creator = NF_FN(Lib(), new_NorvaFramework_Pdf_Creators_PdfCreatorFromImages)();
        const std::string scan = m_scratch / "scan.pdf";
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Creators_PdfCreatorFromImages_CreatePdfFile__SWIG_1)(
                      creator, images, U16(scan).c_str()),
                  1u);
        NF_FN(Lib(), delete_NorvaFramework_Pdf_Creators_PdfCreatorFromImages)(creator);
        NF_FN(Lib(), delete_NorvaFramework_StringsArray)(images);
        return scan;
    }

    // The Text converter's ConvertTo of the scan with text recovery in
    // `language` by `engine` (0 checks the language against the OCR
    // engine's list first, 3 hands it on as given).
    int32_t ConvertToText(const std::string& scan, const char16_t* language, int32_t engine, const std::string& target)
    {
        FrontConverter text(Lib(), NF_FN(Lib(), new_NorvaFramework_Converters_PdfToTextConverter),
                            NF_FN(Lib(), NorvaFramework_Converters_PdfToTextConverter_SWIGSmartPtrUpcast),
                            NF_FN(Lib(), delete_NorvaFramework_Converters_PdfToTextConverter));
        void* office = NF_FN(Lib(), NorvaFramework_Converters_PdfToOfficeDocumentConverter_DynamicCast)(text.Base());
        NF_FN(Lib(), NorvaFramework_Converters_PdfToOfficeDocumentConverter_TextRecoveryType_set)(office, 1);
        NF_FN(Lib(), NorvaFramework_Converters_PdfToOfficeDocumentConverter_TextRecoveryEngine_set)(office, engine);
        NF_FN(Lib(), NorvaFramework_Converters_PdfToOfficeDocumentConverter_SetTextRecoveryLanguage)(office, language);
        NF_FN(Lib(), delete_NorvaFramework_Converters_PdfToOfficeDocumentConverter)(office);
        text.Add(scan);
        return text.ConvertTo(target, true);
    }

    // The OCR transformer's recognition of the scan in `language` by
    // `engine` (0 checks against the OCR engine's list, 1 takes it as
    // given); its status.
    int32_t Transform(const std::string& scan, const char16_t* language, int32_t engine)
    {
        void* ocr = NF_FN(Lib(), new_NorvaFramework_Pdf_Transformers_OcrTransformer)();
        void* recognize = NF_FN(Lib(), NorvaFramework_Pdf_Transformers_OcrTransformer_SWIGSmartPtrUpcast)(ocr);
        void* transformer = NF_FN(Lib(), NorvaFramework_Pdf_Transformers_IRecognize_SWIGSmartPtrUpcast)(recognize);
        NF_FN(Lib(), NorvaFramework_Pdf_Transformers_IRecognize_OcrEngine_set)(recognize, engine);
        NF_FN(Lib(), NorvaFramework_Pdf_Transformers_IRecognize_SetOcrLanguage)(recognize, language);
        NF_FN(Lib(), NorvaFramework_Pdf_Transformers_PdfTransformer_ImportFromFile)(transformer, U16(scan).c_str());
        const fs::path out = m_scratch / "searchable";
        fs::create_directories(out);
        NF_FN(Lib(), NorvaFramework_Pdf_Transformers_PdfTransformer_SetOutputFolder)
        (transformer, U16(out.string()).c_str());
        const int32_t status = NF_FN(Lib(), NorvaFramework_Pdf_Transformers_IRecognize_Recognize)(recognize);
        NF_FN(Lib(), delete_NorvaFramework_Pdf_Transformers_PdfTransformer)(transformer);
        NF_FN(Lib(), delete_NorvaFramework_Pdf_Transformers_IRecognize)(recognize);
        NF_FN(Lib(), delete_NorvaFramework_Pdf_Transformers_OcrTransformer)(ocr);
        return status;
    }

    // The document's own recognition of the scan; its status.
    int32_t RecognizeDocument(const std::string& scan, const char16_t* language)
    {
        FrontDocument doc(Lib(), scan.c_str());
        doc.Open();
        const int32_t status =
            NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_RecognizeDocument)(doc.Pdf(), language, 1, 0, 0, 1);
        doc.Close();
        return status;
    }
};

TEST_F(OcrLanguage, TheTwoLetterCodeReadsAGermanScan)
{
    const std::string scan = Scan(kGermanLines);
    for (const int32_t engine : {0, 3}) {
        const fs::path target = m_scratch / ("german-" + std::to_string(engine) + ".txt");
        EXPECT_EQ(ConvertToText(scan, u"de", engine, target), 0) << "engine " << engine;
        EXPECT_TRUE(Reports().empty()) << Reports()[0].message;
        const std::string text = Contents(target);
        for (const char* word : kGermanWords) {
            EXPECT_NE(text.find(word), std::string::npos) << "engine " << engine << ": " << word << " in\n" << text;
        }
    }
    EXPECT_EQ(RecognizeDocument(scan, u"de"), 0);
    EXPECT_TRUE(Reports().empty()) << Reports()[0].message;
}

TEST_F(OcrLanguage, ALanguageThatCannotBeRecognisedFailsWithItsReason)
{
    const std::string scan = Scan(kGermanLines);
    struct Case {
        const char16_t* language;
        const char* why;
    };
    const Case cases[] = {
        {u"ca", "Catalan's data is not installed"},
        {u"zu", "tesseract has no Zulu data"},
        {u"qq", "no table knows the code"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The check before the run (engine 0) and the engine's own refusal
        // (engine 3) give the front end the same reason.
        for (const int32_t engine : {0, 3}) {
            const fs::path target = m_scratch / "refused.txt";
            ConvertToText(scan, c.language, engine, target);
            EXPECT_EQ(Single().message, "IncorrectOcrLanguage") << "engine " << engine;
            EXPECT_EQ(Reports()[0].slot, "invalid");
            EXPECT_FALSE(fs::exists(target)) << "engine " << engine;
            ClearReports();
        }
        // The transformer answers each document with its status.
        for (const int32_t engine : {0, 1}) {
            EXPECT_NE(Transform(scan, c.language, engine), 0) << "transformer engine " << engine;
            EXPECT_TRUE(Reports().empty()) << Reports()[0].message;
        }
        // The recognition itself, unchecked: a failure status, not 0.
        EXPECT_EQ(RecognizeDocument(scan, c.language), 4);
        EXPECT_TRUE(Reports().empty()) << Reports()[0].message;
    }
    EXPECT_TRUE(TemporaryFolderEmpty());
}

// The transformer and the conversion read a code with the data the OCR
// engine lists it by: "ca" reads with cat.traineddata (here English data
// under that name, in a data folder of the test's own).
TEST_F(OcrLanguage, EveryEngineReadsACodeWithTheSameData)
{
    const fs::path tessdata = m_scratch / "tessdata";
    fs::create_directories(tessdata);
    fs::copy_file("/usr/share/tesseract-ocr/5/tessdata/eng.traineddata", tessdata / "eng.traineddata");
    fs::copy_file("/usr/share/tesseract-ocr/5/tessdata/eng.traineddata", tessdata / "cat.traineddata");
    fs::copy_file("/usr/share/tesseract-ocr/5/tessdata/osd.traineddata", tessdata / "osd.traineddata");
    const char* previous = std::getenv("TESSDATA_PREFIX");
    const std::string kept = previous != nullptr ? previous : "";
    setenv("TESSDATA_PREFIX", tessdata.c_str(), 1);
    const std::string scan = Scan(kEnglishLines);

    // Engines 3 and 1 take the code as given, without the OCR engine's list.
    const fs::path target = m_scratch / "catalan.txt";
    EXPECT_EQ(ConvertToText(scan, u"ca", 3, target), 0);
    EXPECT_EQ(Transform(scan, u"ca", 1), 0);
    EXPECT_TRUE(Reports().empty()) << Reports()[0].message;
    const std::string converted = Contents(target);
    const std::string layer = nf_test::CommandOutput(
        "pdftotext " + nf_test::ShellQuoted((fs::path(m_scratch / "searchable") / "scan.pdf").string()) +
        " - 2>/dev/null");
    for (const char* word : {"Searchable", "scanned", "quickly", "found"}) {
        EXPECT_NE(converted.find(word), std::string::npos) << word << " in\n" << converted;
        EXPECT_NE(layer.find(word), std::string::npos) << word << " in\n" << layer;
    }
    if (previous != nullptr) {
        setenv("TESSDATA_PREFIX", kept.c_str(), 1);
    } else {
        unsetenv("TESSDATA_PREFIX");
    }
}

} // namespace
