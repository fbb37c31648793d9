// The PDF-to-PDF converter through the real library: the passes over a
// document (the watermark through the director's twelfth callback, the
// structure tags), what is written where, and the refusals.
#include "converters/pdf/exports/pdf_to_pdf_exports.h"
#include "converters/results/exports/watermarks_areas_exports.h"
#include "pdf/document/exports/pdf_document_exports.h"
#include "tests/abi/abi_support.h"
#include "tests/abi/converters/converter_api.h"
#include "tests/common/command_line.h"
#include "tests/common/file_bytes.h"
#include "tests/common/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

using namespace fe;
namespace fs = std::filesystem;

namespace {

const std::string kProse = std::string(NF_TEST_DATA_DIR) + "/reflow/prose.pdf";

std::string PdfText(const std::string& path)
{
    // The dash after the path makes pdftotext write to standard output instead of a file beside
    // the PDF. Its diagnostics are dropped, so what is searched is page text alone.
    return nf_test::CommandOutput("pdftotext " + nf_test::ShellQuoted(path) + " - 2>/dev/null");
}

int PageCount(const std::string& path)
{
    const std::string text = nf_test::CommandOutput("qpdf --show-npages " + nf_test::ShellQuoted(path));
    // No output means qpdf gave no count. That becomes -1, a number no document has, instead of an
    // exception from std::stoi on empty text.
    return text.empty() ? -1 : std::stoi(text);
}

// What the watermark callback shares with the test. The callback is a plain function that receives
// just the document, so the converter it must call back into has to wait here, along with what it
// saw.
struct Watermarking {
    void* converter = nullptr;
    int calls = 0;
    bool documentGiven = false;
};

Watermarking& Seen()
{
    static Watermarking seen;
    return seen;
}

// The front end's override: count the call, then run the class's own pass.
int32_t OnApplyWatermark(void* document)
{
    ++Seen().calls;
    Seen().documentGiven = document != nullptr;
    // The SwigExplicit export runs the class's own implementation without virtual dispatch. The
    // ordinary ApplyWatermark export would dispatch to the director and arrive in this callback
    // again.
    const int32_t status =
        NF_FN(RealLibrary(), NorvaFramework_Converters_PdfToPdfConverter_ApplyWatermarkSwigExplicitPdfToPdfConverter)(
            Seen().converter, document);
    // The callback owns the document handle it is given and deletes it, after the pass has used it
    // and before the status goes back.
    NF_FN(RealLibrary(), delete_NorvaFramework_Pdf_PdfDocument)(document);
    return status;
}

class PdfToPdfConverterTest : public ExportTest {
protected:
    // The wrapper gets three exports: one makes the converter, one derives the base class handle
    // that the shared Converter exports take, and one deletes the converter.
    FrontConverter Make()
    {
        return FrontConverter(Lib(), NF_FN(Lib(), new_NorvaFramework_Converters_PdfToPdfConverter),
                              NF_FN(Lib(), NorvaFramework_Converters_PdfToPdfConverter_SWIGSmartPtrUpcast),
                              NF_FN(Lib(), delete_NorvaFramework_Converters_PdfToPdfConverter));
    }

    nf_test::TempFolder folder{"nf-pdf-to-pdf"};
};

TEST_F(PdfToPdfConverterTest, TheWatermarkPassRunsThroughTheDirectorAndTheOutputKeepsThePages)
{
    FrontConverter converter = Make();
    // Naming just the converter sets the count back to 0 and the flag to false. This has to come
    // before the run, since the callback reads the converter from here.
    Seen() = Watermarking{converter.Handle()};
    // The position of an argument picks the method it overrides, and a null leaves that method to
    // the class. OnApplyWatermark has to stay last.
    NF_FN(Lib(), NorvaFramework_Converters_PdfToPdfConverter_director_connect)
    (converter.Handle(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
     nullptr, &OnApplyWatermark);
    void* mark = NF_FN(Lib(), new_NorvaFramework_Converters_Plumbing_TextWatermark)();
    NF_FN(Lib(), NorvaFramework_Converters_Plumbing_TextWatermark_SetText)(mark, u"DRAFT COPY");
    NF_FN(Lib(), NorvaFramework_Converters_PdfToPdfConverter_SetTextWatermark)(converter.Handle(), mark);

    converter.Add(kProse);
    const std::string out = (fs::path(folder.path) / "out").string();
    converter.ConvertInto(out);
    EXPECT_TRUE(Reports().empty()) << Reports()[0].message;
    // One source means one pass. A higher count would mean that the class's own pass had come back
    // through the director.
    EXPECT_EQ(Seen().calls, 1);
    EXPECT_TRUE(Seen().documentGiven);
    const std::vector<std::string> outputs = SingleOutputs(Lib(), converter.Base());
    ASSERT_EQ(outputs.size(), 1u);
    EXPECT_EQ(fs::path(outputs[0]), fs::path(out) / "prose.pdf");
    EXPECT_EQ(nf_test::RunTool("qpdf --check " + nf_test::ShellQuoted(outputs[0])).code, 0);
    EXPECT_EQ(PageCount(outputs[0]), PageCount(kProse));
    EXPECT_NE(PdfText(outputs[0]).find("DRAFT COPY"), std::string::npos);

    // The target exists now: without overwriting it is refused, and no
    // result is made.
    converter.Convert();
    EXPECT_EQ(Single().message, "FileAlreadyExists");
    // The first run's single result is gone too, so a refused run does not leave the previous
    // outcome to be read as its own.
    EXPECT_EQ(ResultCount(Lib(), converter.Base()), 0u);

    // A watermark that applies to nothing makes the pass do nothing.
    NF_FN(Lib(), NorvaFramework_Converters_PdfToPdfConverter_SetTextWatermark)(converter.Handle(), nullptr);
    // A null document is good enough here because, with no watermark set, the pass returns 0
    // before it needs one.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_PdfToPdfConverter_ApplyWatermark)(converter.Handle(), nullptr), 0);
    NF_FN(Lib(), delete_NorvaFramework_Converters_Plumbing_TextWatermark)(mark);
}

TEST_F(PdfToPdfConverterTest, TheStaticConvertWritesTheTargetAndTagsSurviveTheSave)
{
    const std::string plain = (fs::path(folder.path) / "plain.pdf").string();
    // The static form takes no converter, just the two paths as UTF-16. The assertion stops the
    // test here, since the checks below read the file it wrote.
    ASSERT_EQ(NF_FN(Lib(), NorvaFramework_Converters_PdfToPdfConverter_Convert__SWIG_1)(U16(kProse).c_str(),
                                                                                        U16(plain).c_str()),
              0);
    EXPECT_EQ(PageCount(plain), PageCount(kProse));
    EXPECT_EQ(nf_test::RunTool("qpdf --check " + nf_test::ShellQuoted(plain)).code, 0);

    // With tags the structure the engine wrote is what reaches the target.
    FrontConverter converter = Make();
    NF_FN(Lib(), NorvaFramework_Converters_PdfToPdfConverter_CreateTags_set)(converter.Handle(), 1);
    converter.Add(kProse);
    const std::string tagged = (fs::path(folder.path) / "tagged.pdf").string();
    ASSERT_EQ(converter.ConvertTo(tagged, false), 0) << (Reports().empty() ? "" : Reports()[0].message);
    const std::string json = nf_test::CommandOutput("qpdf --json " + nf_test::ShellQuoted(tagged));
    // /StructTreeRoot is the catalog key under which a tagged PDF keeps its structure. The JSON
    // form lists objects that may sit compressed in the file itself, where a plain byte search
    // would miss the key.
    EXPECT_NE(json.find("/StructTreeRoot"), std::string::npos);
    EXPECT_EQ(PageCount(tagged), PageCount(kProse));
}

TEST_F(PdfToPdfConverterTest, AFailedRecognitionLeavesNoOutput)
{
    // A language the recognition has no data for: the pass fails, the
    // watermark and the save are skipped, and the result says so.
    FrontConverter converter = Make();
    NF_FN(Lib(), NorvaFramework_Converters_PdfToPdfConverter_OcrType_set)(converter.Handle(), 1);
    NF_FN(Lib(), NorvaFramework_Converters_PdfToPdfConverter_OcrEngine_set)(converter.Handle(), 1);
    NF_FN(Lib(), NorvaFramework_Converters_PdfToPdfConverter_SetOcrLanguage)(converter.Handle(), u"no-such-language");
    converter.Add(kProse);
    const std::string out = (fs::path(folder.path) / "ocr").string();
    converter.ConvertInto(out);
    // A conversion that fails still has its one result, which carries the status. That differs
    // from the refusal of an existing target in the first test, which leaves no result at all.
    ASSERT_EQ(ResultCount(Lib(), converter.Base()), 1u);
    FrontResult result(Lib(), converter.Base(), 0);
    EXPECT_NE(result.Status(), 0);
    EXPECT_TRUE(result.Paths().empty());
    // The folder is checked as well as the result, as a file could be left on disk without being
    // listed.
    EXPECT_FALSE(fs::exists(fs::path(out) / "prose.pdf"));
}

TEST_F(PdfToPdfConverterTest, AConversionItsTargetRefusesLeavesNoSuccessResult)
{
    // The run's own output is a temporary file named with its extension.
    {
        // No output directory is set, so the run picks its own path. The scope ends this converter
        // before the refusals begin.
        FrontConverter converter = Make();
        converter.Add(kProse);
        converter.Convert();
        const std::vector<std::string> outputs = SingleOutputs(Lib(), converter.Base());
        ASSERT_EQ(outputs.size(), 1u);
        EXPECT_EQ(fs::path(outputs[0]).extension(), ".pdf") << outputs[0];
    }

    const fs::path root(folder.path);
    const std::string taken = (root / "taken.pdf").string();
    nf_test::WriteFileBytes(taken, "kept");
    fs::create_directories(root / "folder.pdf");
    fs::create_directories(root / "locked");
    // Read and execute let the folder be listed and entered, but without write no entry can be
    // made in it, so creating out.pdf fails there.
    fs::permissions(root / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    struct Case {
        const char* what;
        std::string target;
    };
    std::vector<Case> cases = {
        {"target exists, no overwrite", taken},
        {"target is a folder", (root / "folder.pdf").string()},
    };
    // The superuser writes into a read-only folder all the same.
    if (::geteuid() != 0) {
        cases.push_back({"read-only folder", (root / "locked" / "out.pdf").string()});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FrontConverter converter = Make();
        converter.Add(kProse);
        // Different causes share one status: 7 comes back from the call and stands in the result,
        // and nothing goes to the error callbacks.
        EXPECT_EQ(converter.ConvertTo(c.target, false), 7);
        EXPECT_TRUE(Reports().empty()) << Reports()[0].message;
        ASSERT_EQ(ResultCount(Lib(), converter.Base()), 1u);
        FrontResult result(Lib(), converter.Base(), 0);
        EXPECT_EQ(result.Status(), 7);
        EXPECT_TRUE(result.Paths().empty());
        ClearReports();
    }
    // The owner's rights come back before the fixture removes its temporary folder, which could
    // not empty this one without them.
    fs::permissions(root / "locked", fs::perms::owner_all);
    EXPECT_EQ(nf_test::FileBytes(taken), "kept");
}

} // namespace
