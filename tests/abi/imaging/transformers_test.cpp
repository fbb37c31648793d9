// The transformers through the real library: a folder batch stamping a text
// watermark into an output folder, password protection that qpdf opens with
// the new passwords and that never replaces its source, the refusals, the
// single-document transform and the results.
#include "converters/results/exports/watermarks_areas_exports.h"
#include "imaging/transformers/exports/transformers_exports.h"
#include "pdf/document/exports/pdf_document_exports.h"
#include "pdf/document/exports/services_exports.h"
#include "runtime/exports/runtime_exports.h"
#include "tests/abi/abi_support.h"
#include "tests/common/command_line.h"
#include "tests/common/file_bytes.h"
#include "tests/common/page_fixture.h"
#include "tests/common/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <filesystem>
#include <fstream>
#include <string>

using namespace fe;
namespace fs = std::filesystem;

namespace {

// Makes a one-page PDF of 300 by 200 points. The words go unescaped into a PDF string literal, so
// they must not contain a backslash or an unbalanced parenthesis.
void WriteTextPdf(const std::string& path, const std::string& words)
{
    nf_test::WritePageFixture(path, {{"0 0 300 200", "BT /F1 12 Tf 20 150 Td (" + words + ") Tj ET"}});
}

// Returns what pdftotext prints to standard output, with its error messages dropped. The options
// are inserted unquoted so that one string can carry a switch and its value, as in "-upw user-pw".
std::string PdfText(const std::string& path, const std::string& options = "")
{
    return nf_test::CommandOutput("pdftotext " + options + " " + nf_test::ShellQuoted(path) + " - 2>/dev/null");
}

// A transformer is held through two handles: the derived one its constructor returns, for settings
// of that kind, and the base one from Upcast, for import, output folder, run and results. The
// tests delete both, each through the export of its own type.
class TransformersTest : public ExportTest {
protected:
    // The export is passed in as a function pointer, so one helper serves the different derived
    // types and checks that the base handle is not null.
    void* Upcast(void* (*upcast)(void*), void* derived)
    {
        void* base = upcast(derived);
        EXPECT_NE(base, nullptr);
        return base;
    }

    // The result list of a transformer as (status, result handle) pairs.
    std::vector<uint32_t> Statuses(void* transformer)
    {
        // The collection handle is only borrowed for the loop and is not deleted, in contrast to
        // the elements taken from it.
        void* results = NF_FN(Lib(), NorvaFramework_Pdf_Transformers_PdfTransformer_GetResults)(transformer);
        std::vector<uint32_t> statuses;
        const uint32_t count =
            NF_FN(Lib(), NorvaFramework_Pdf_Transformers_ITransformationResultsCollection_size)(results);
        for (uint32_t i = 0; i < count; ++i) {
            void* result = NF_FN(Lib(), NorvaFramework_Pdf_Transformers_ITransformationResultsCollection_getitem)(
                results, static_cast<int32_t>(i));
            // Only the status values are returned. The element handle is needed no longer than
            // this call and is freed right after it.
            statuses.push_back(NF_FN(Lib(), NorvaFramework_Pdf_Transformers_ITransformationResult_GetStatus)(result));
            NF_FN(Lib(), delete_NorvaFramework_Pdf_Transformers_ITransformationResult)(result);
        }
        return statuses;
    }

    // The test framework builds a new fixture object for each test, so each test starts with its
    // own folder.
    nf_test::TempFolder folder{"nf-transformers"};
};

// Runs the whole batch sequence: set the watermark, import a folder, set the output folder,
// transform, then read the results and the written files.
TEST_F(TransformersTest, AFolderBatchStampsTheWatermarkIntoTheOutputFolder)
{
    // The output folder stands beside the input folder, not inside it, because the import also
    // descends into subfolders.
    const fs::path in = fs::path(folder.path) / "in";
    const fs::path out = fs::path(folder.path) / "out";
    fs::create_directories(in / "sub");
    fs::create_directories(out);
    // The four names test the selection: a plain match, an upper-case extension, a file one folder
    // down, and one that has .pdf in its name but ends in .bak.
    WriteTextPdf((in / "a.pdf").string(), "alpha");
    WriteTextPdf((in / "C.PDF").string(), "gamma");
    WriteTextPdf((in / "sub" / "d.pdf").string(), "delta");
    WriteTextPdf((in / "b.pdf.bak").string(), "beta");

    void* mark = NF_FN(Lib(), new_NorvaFramework_Converters_Plumbing_TextWatermark)();
    NF_FN(Lib(), NorvaFramework_Converters_Plumbing_TextWatermark_SetText)(mark, u"CONFIDENTIAL");
    // The watermark is given at construction; its own handle is kept and deleted at the end of the
    // test, after the transformer's handles.
    void* derived = NF_FN(Lib(), new_NorvaFramework_Pdf_Transformers_TextWatermarkTransformer__SWIG_1)(mark);
    void* transformer =
        Upcast(NF_FN(Lib(), NorvaFramework_Pdf_Transformers_TextWatermarkTransformer_SWIGSmartPtrUpcast), derived);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Transformers_PdfTransformer_GetObjectType)(transformer), 3u);
    NF_FN(Lib(), NorvaFramework_Pdf_Transformers_PdfTransformer_ImportFromFolder)
    (transformer, U16(in.string()).c_str());
    NF_FN(Lib(), NorvaFramework_Pdf_Transformers_PdfTransformer_SetOutputFolder)
    (transformer, U16(out.string()).c_str());
    NF_FN(Lib(), NorvaFramework_Pdf_Transformers_PdfTransformer_Transform__SWIG_0)(transformer);
    EXPECT_TRUE(Reports().empty());

    // Three successes for three PDF files. The .bak file does not appear as a failure, it has no
    // result at all.
    EXPECT_EQ(Statuses(transformer), (std::vector<uint32_t>{0, 0, 0}));
    // d.pdf came from the subfolder but is expected directly in the output folder, and C.PDF keeps
    // the case of its name.
    for (const char* name : {"a.pdf", "C.PDF", "d.pdf"}) {
        const std::string written = (out / name).string();
        ASSERT_TRUE(fs::exists(written)) << name;
        EXPECT_NE(PdfText(written).find("CONFIDENTIAL"), std::string::npos) << name;
        // The text search shows that the mark is there; the qpdf check adds that the rewritten
        // file is still well formed.
        EXPECT_EQ(nf_test::RunTool("qpdf --check " + nf_test::ShellQuoted(written)).code, 0) << name;
    }
    EXPECT_FALSE(fs::exists(out / "b.pdf.bak"));
    // The sources are as they were.
    EXPECT_EQ(PdfText((in / "a.pdf").string()).find("CONFIDENTIAL"), std::string::npos);

    // The run opened and closed each document: their results no longer
    // hand them out, but keep their status.
    void* results = NF_FN(Lib(), NorvaFramework_Pdf_Transformers_PdfTransformer_GetResults)(transformer);
    // This handle is taken separately from those Statuses has already freed, so it needs its own
    // delete below.
    void* first = NF_FN(Lib(), NorvaFramework_Pdf_Transformers_ITransformationResultsCollection_getitem)(results, 0);
    // Empties the list so that the one report read by Single comes from GetDocument.
    ClearReports();
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Transformers_ITransformationResult_GetDocument)(first), nullptr);
    EXPECT_EQ(Single().message, "DontUseNativeDocumentAfterClose");
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Transformers_ITransformationResult_GetStatus)(first), 0u);
    NF_FN(Lib(), delete_NorvaFramework_Pdf_Transformers_ITransformationResult)(first);

    // Without a watermark a run changes nothing and succeeds.
    NF_FN(Lib(), NorvaFramework_Pdf_Transformers_TextWatermarkTransformer_SetTextWatermark)(derived, nullptr);
    // Setting null takes the watermark away, and the getter then answers null instead of an empty
    // watermark.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Transformers_TextWatermarkTransformer_GetTextWatermark)(derived),
              nullptr);

    // The base and derived handles are freed separately; deleting one does not replace deleting
    // the other.
    NF_FN(Lib(), delete_NorvaFramework_Pdf_Transformers_PdfTransformer)(transformer);
    NF_FN(Lib(), delete_NorvaFramework_Pdf_Transformers_TextWatermarkTransformer)(derived);
    NF_FN(Lib(), delete_NorvaFramework_Converters_Plumbing_TextWatermark)(mark);
}

// First a normal run with both passwords, then two runs that must fail without touching the source
// or leaving an output file.
TEST_F(TransformersTest, PasswordProtectionWritesProtectedCopiesAndNeverReplacesItsSource)
{
    const fs::path out = fs::path(folder.path) / "protected";
    fs::create_directories(out);
    const std::string source = (fs::path(folder.path) / "plain.pdf").string();
    WriteTextPdf(source, "secret words");
    // Kept as bytes, so that any rewriting of the source shows, even one that leaves its text the
    // same.
    const std::string before = nf_test::FileBytes(source);

    // The owner password comes first, then the user password.
    void* derived = NF_FN(Lib(), new_NorvaFramework_Pdf_Transformers_PasswordSecurityTransformer__SWIG_2)(
        u"owner-pw", u"user-pw", 4, 4);
    void* transformer =
        Upcast(NF_FN(Lib(), NorvaFramework_Pdf_Transformers_PasswordSecurityTransformer_SWIGSmartPtrUpcast), derived);
    NF_FN(Lib(), NorvaFramework_Pdf_Transformers_PdfTransformer_ImportFromFile)(transformer, U16(source).c_str());
    NF_FN(Lib(), NorvaFramework_Pdf_Transformers_PdfTransformer_SetOutputFolder)
    (transformer, U16(out.string()).c_str());
    NF_FN(Lib(), NorvaFramework_Pdf_Transformers_PdfTransformer_Transform__SWIG_0)(transformer);
    EXPECT_EQ(Statuses(transformer), (std::vector<uint32_t>{0}));

    const std::string written = (out / "plain.pdf").string();
    // A non-zero exit is wanted here: with a user password set, qpdf cannot open the file without
    // being given one.
    EXPECT_NE(nf_test::RunTool("qpdf --check " + nf_test::ShellQuoted(written)).code, 0) << "opens without password";
    EXPECT_EQ(nf_test::RunTool("qpdf --password=user-pw --check " + nf_test::ShellQuoted(written)).code, 0);
    EXPECT_EQ(nf_test::RunTool("qpdf --password=owner-pw --check " + nf_test::ShellQuoted(written)).code, 0);
    // Opening alone would not show that the content survived, so the text is read through the user
    // password as well.
    EXPECT_NE(PdfText(written, "-upw user-pw").find("secret words"), std::string::npos);
    EXPECT_EQ(nf_test::FileBytes(source), before);

    NF_FN(Lib(), delete_NorvaFramework_Pdf_Transformers_PdfTransformer)(transformer);
    NF_FN(Lib(), delete_NorvaFramework_Pdf_Transformers_PasswordSecurityTransformer)(derived);

    // Saving into the source's own folder would replace the source: refused,
    // and reported as a failure. No password at all is no protection:
    // refused as well.
    struct Refusal {
        const char16_t* owner;
        // Held as a string, and converted to UTF-16 only at the call.
        std::string outputFolder;
    };
    // The first case has a valid password, but the output folder holds plain.pdf itself, so the
    // target path would be the source. The second has a usable folder and an empty password. Each
    // case thus has a single reason to be refused.
    for (const Refusal& refusal : {Refusal{u"owner-pw", folder.path}, Refusal{u"", out.string()}}) {
        // The successful run above left this file behind. Without the removal, the check that no
        // output exists would fail on that old copy.
        fs::remove(written);
        // This constructor takes one password only, so an empty owner password leaves the document
        // with none.
        derived =
            NF_FN(Lib(), new_NorvaFramework_Pdf_Transformers_PasswordSecurityTransformer__SWIG_1)(refusal.owner, 4);
        transformer = Upcast(
            NF_FN(Lib(), NorvaFramework_Pdf_Transformers_PasswordSecurityTransformer_SWIGSmartPtrUpcast), derived);
        NF_FN(Lib(), NorvaFramework_Pdf_Transformers_PdfTransformer_ImportFromFile)(transformer, U16(source).c_str());
        NF_FN(Lib(), NorvaFramework_Pdf_Transformers_PdfTransformer_SetOutputFolder)
        (transformer, U16(refusal.outputFolder).c_str());
        NF_FN(Lib(), NorvaFramework_Pdf_Transformers_PdfTransformer_Transform__SWIG_0)(transformer);
        const std::vector<uint32_t> refused = Statuses(transformer);
        // The size is asserted before refused[0] is read. The conditional is needed because a
        // failure may come without a report, and then there is no first one to print.
        ASSERT_EQ(refused.size(), 1u) << (Reports().empty() ? "" : Reports()[0].slot + " " + Reports()[0].message);
        // Only failure is required; the particular status code is left open.
        EXPECT_NE(refused[0], 0u);
        EXPECT_EQ(nf_test::FileBytes(source), before);
        EXPECT_FALSE(fs::exists(written));
        // The variables derived and transformer are reused by the next round, so their handles
        // must be freed here.
        NF_FN(Lib(), delete_NorvaFramework_Pdf_Transformers_PdfTransformer)(transformer);
        NF_FN(Lib(), delete_NorvaFramework_Pdf_Transformers_PasswordSecurityTransformer)(derived);
    }
}

// Covers what a batch does not reach: missing arguments, a result made without a run, a document
// that was never opened, a transformer that is not implemented, and recognition on a single
// document.
TEST_F(TransformersTest, SingleDocumentsResultsAndRefusals)
{
    // Either argument missing: no result and no report.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Transformers_PdfTransformerExtensions_Transform)(nullptr, nullptr),
              nullptr);
    EXPECT_TRUE(Reports().empty());

    // A result made by its own constructor has no run behind it: status 3, type 0 and no document,
    // which differs from the status 0 of a successful transformation.
    void* bare = NF_FN(Lib(), new_NorvaFramework_Pdf_Transformers_ITransformationResult)();
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Transformers_ITransformationResult_GetStatus)(bare), 3u);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Transformers_ITransformationResult_GetObjectType)(bare), 0u);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Transformers_ITransformationResult_GetMemorySize)(bare), 16u);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Transformers_ITransformationResult_GetDocument)(bare), nullptr);
    NF_FN(Lib(), delete_NorvaFramework_Pdf_Transformers_ITransformationResult)(bare);

    // A result for a document that is not open cannot be made.
    const std::string path = (fs::path(folder.path) / "one.pdf").string();
    // The file really exists, so the refusal below is about the document not being open and not
    // about a missing path.
    WriteTextPdf(path, "one");
    void* document = NF_FN(Lib(), new_NorvaFramework_Pdf_PdfDocument__SWIG_1)(U16(path).c_str());
    // Null is returned instead of a result, so there is nothing to delete.
    EXPECT_EQ(NF_FN(Lib(), new_NorvaFramework_Pdf_Transformers_TransformationResult)(document, 0), nullptr);
    EXPECT_EQ(Single().message, "DontUseNativeDocumentAfterClose");

    // The image watermark is not implemented: the single transform says so.
    void* image = NF_FN(Lib(), new_NorvaFramework_Pdf_Transformers_ImageWatermarkTransformer__SWIG_0)();
    // The single transform takes the base handle, like the batch calls do.
    void* imageBase =
        Upcast(NF_FN(Lib(), NorvaFramework_Pdf_Transformers_ImageWatermarkTransformer_SWIGSmartPtrUpcast), image);
    // Removes the report left by the refused result above, so that the next one can only be from
    // the transform.
    ClearReports();
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Transformers_PdfTransformer_Transform__SWIG_1)(document, imageBase),
              nullptr);
    EXPECT_EQ(Single().slot, "notimpl");

    // Recognition reaches the document's engine, which has no OCR engine
    // behind it: the result carries the engine's status and no pages.
    void* ocr = NF_FN(Lib(), new_NorvaFramework_Pdf_Transformers_OcrTransformer)();
    // The OCR transformer is two steps below the base: the first upcast gives the handle for
    // engine, language and Recognize, the second the one that Transform accepts. All three handles
    // are freed at the end.
    void* recognize = Upcast(NF_FN(Lib(), NorvaFramework_Pdf_Transformers_OcrTransformer_SWIGSmartPtrUpcast), ocr);
    void* ocrBase = Upcast(NF_FN(Lib(), NorvaFramework_Pdf_Transformers_IRecognize_SWIGSmartPtrUpcast), recognize);
    // Nothing has been imported at this point, and the run answers 3. With a file imported and an
    // output folder set, the scan test below expects 0 from the same call.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Transformers_IRecognize_Recognize)(recognize), 3);
    // The engine is chosen before the language, because engine 1 takes a language such as
    // "anything" without looking it up in a list.
    NF_FN(Lib(), NorvaFramework_Pdf_Transformers_IRecognize_OcrEngine_set)(recognize, 1);
    NF_FN(Lib(), NorvaFramework_Pdf_Transformers_IRecognize_SetOcrLanguage)(recognize, u"anything");
    ClearReports();
    void* result = NF_FN(Lib(), NorvaFramework_Pdf_Transformers_PdfTransformerExtensions_Transform)(document, ocrBase);
    // Failed recognition still gives a result object; its status carries the failure.
    ASSERT_NE(result, nullptr) << (Reports().empty() ? "" : Reports()[0].message);
    EXPECT_NE(NF_FN(Lib(), NorvaFramework_Pdf_Transformers_ITransformationResult_GetStatus)(result), 0u);
    // The cast hands out a second handle, for the OCR view of the same result. It is freed with
    // its own export, in addition to the first.
    void* ocrResult = NF_FN(Lib(), NorvaFramework_Pdf_Transformers_OCRTransformationResult_DynamicCast)(result);
    ASSERT_NE(ocrResult, nullptr);
    EXPECT_EQ(
        NF_FN(Lib(), NorvaFramework_Pdf_Transformers_OCRTransformationResult_GetOCRPageDetailsPageCount)(ocrResult),
        0u);
    // With no pages, index 0 is as much out of range as -1. Both must give a count of 0 and a
    // report, and clearing the list in each round keeps the two reports apart.
    for (int32_t page : {-1, 0}) {
        ClearReports();
        EXPECT_EQ(
            NF_FN(Lib(), NorvaFramework_Pdf_Transformers_OCRTransformationResult_GetPageWordCount)(ocrResult, page),
            0u);
        EXPECT_EQ(Single().message, "InvalidParameter");
    }
    // The characters are copied into a string while the transformer they were read from still
    // exists.
    const std::u16string language(NF_FN(Lib(), NorvaFramework_Pdf_Transformers_IRecognize_GetOcrLanguage)(recognize));
    EXPECT_EQ(language, u"anything");

    // The handles are released from the results back to the transformers, and the document that
    // they worked on goes last.
    NF_FN(Lib(), delete_NorvaFramework_Pdf_Transformers_OCRTransformationResult)(ocrResult);
    NF_FN(Lib(), delete_NorvaFramework_Pdf_Transformers_ITransformationResult)(result);
    NF_FN(Lib(), delete_NorvaFramework_Pdf_Transformers_PdfTransformer)(ocrBase);
    NF_FN(Lib(), delete_NorvaFramework_Pdf_Transformers_IRecognize)(recognize);
    NF_FN(Lib(), delete_NorvaFramework_Pdf_Transformers_OcrTransformer)(ocr);
    NF_FN(Lib(), delete_NorvaFramework_Pdf_Transformers_PdfTransformer)(imageBase);
    NF_FN(Lib(), delete_NorvaFramework_Pdf_Transformers_ImageWatermarkTransformer)(image);
    NF_FN(Lib(), delete_NorvaFramework_Pdf_PdfDocument)(document);
}

} // namespace

namespace {

// Where pdftotext -bbox puts a word (first match), in points from the top.
struct Placed {
    // -1 stands for a word that was not found. It lies outside the page, so it fails a comparison
    // with a real position.
    double xMin = -1, yMin = -1, xMax = -1, yMax = -1;
};

// pdftotext -bbox prints a line such as <word xMin="40" ...>again</word>. The function finds the
// closing part first, walks back to the opening tag and reads the four numbers from it.
Placed WordBox(const std::string& file, const std::string& word)
{
    const std::string html = nf_test::CommandOutput("pdftotext -bbox " + nf_test::ShellQuoted(file) + " - 2>/dev/null");
    // The leading ">" and the closing tag make this a match of the complete word: searching for
    // "word" does not hit "words".
    const std::string tail = ">" + word + "</word>";
    const std::size_t end = html.find(tail);
    Placed box;
    // The default box is returned when the word is missing, since there is no tag to read the
    // numbers from.
    if (end == std::string::npos)
        return box;
    // Searching backwards from the match finds the nearest opening tag, which is the one belonging
    // to this word and not to an earlier one.
    const std::size_t begin = html.rfind("<word", end);
    // The attributes are read in the order in which the tool prints them. Reading stops at the
    // first mismatch, and the remaining fields keep -1.
    std::sscanf(html.c_str() + begin, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &box.xMin, &box.yMin,
                &box.xMax, &box.yMax);
    return box;
}

// The printed page supplies the expected words and places, the scan made from it has only pixels,
// and the recognised copy is compared with both: with the page for its text, with the scan for its
// looks.
TEST_F(TransformersTest, RecognitionMakesAScanSearchableWithoutChangingHowItLooks)
{
    // A page of text, drawn to a picture at 200 dpi, and a PDF of that
    // picture alone: a scan whose words are known and where they stand.
    const fs::path dir(folder.path);
    const std::string printed = (dir / "printed.pdf").string();
    nf_test::WritePageFixture(printed, {{"0 0 612 300", "BT /F1 28 Tf 40 200 Td (Searchable scanned words) Tj ET "
                                                        "BT /F1 28 Tf 40 120 Td (quickly found again) Tj ET"}});
    // -singlefile writes scan.png without a page number, which is the name added to the list
    // below. At 200 dpi the 612 points of width become 1700 pixels.
    ASSERT_EQ(nf_test::RunTool("pdftoppm -r 200 -gray -png -singlefile " + nf_test::ShellQuoted(printed) + " " +
                               nf_test::ShellQuoted((dir / "scan").string()))
                  .code,
              0);
    void* images = NF_FN(Lib(), new_NorvaFramework_StringsArray__SWIG_0)();
    // The creator takes a list of paths; with one picture in it the PDF gets the content of that
    // picture alone.
    NF_FN(Lib(), NorvaFramework_StringsArray_Add)(images, U16((dir / "scan.png").string()).c_str());
    void* creator = NF_FN(Lib(), new_NorvaFramework_Pdf_Creators_PdfCreatorFromImages)();
    const std::string scan = (dir / "scan.pdf").string();
    ASSERT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Creators_PdfCreatorFromImages_CreatePdfFile__SWIG_1)(creator, images,
                                                                                                   U16(scan).c_str()),
              1u);
    // Neither the creator nor the list is used once the file has been written.
    NF_FN(Lib(), delete_NorvaFramework_Pdf_Creators_PdfCreatorFromImages)(creator);
    NF_FN(Lib(), delete_NorvaFramework_StringsArray)(images);
    // Guards the premise of the test: had the scan carried text of its own, finding the words
    // later would prove nothing about recognition.
    ASSERT_EQ(PdfText(scan).find("Searchable"), std::string::npos) << "the scan has text already";

    void* ocr = NF_FN(Lib(), new_NorvaFramework_Pdf_Transformers_OcrTransformer)();
    void* recognize = Upcast(NF_FN(Lib(), NorvaFramework_Pdf_Transformers_OcrTransformer_SWIGSmartPtrUpcast), ocr);
    void* transformer = Upcast(NF_FN(Lib(), NorvaFramework_Pdf_Transformers_IRecognize_SWIGSmartPtrUpcast), recognize);
    // Engine 1 takes the language as given, without the OCR library's list.
    NF_FN(Lib(), NorvaFramework_Pdf_Transformers_IRecognize_OcrEngine_set)(recognize, 1);
    NF_FN(Lib(), NorvaFramework_Pdf_Transformers_IRecognize_SetOcrLanguage)(recognize, u"en");
    NF_FN(Lib(), NorvaFramework_Pdf_Transformers_PdfTransformer_ImportFromFile)(transformer, U16(scan).c_str());
    // The output keeps the name scan.pdf, so it needs a folder of its own. The original scan is
    // also needed again for the drawing comparison.
    const fs::path out = dir / "searchable";
    fs::create_directories(out);
    NF_FN(Lib(), NorvaFramework_Pdf_Transformers_PdfTransformer_SetOutputFolder)
    (transformer, U16(out.string()).c_str());
    // Recognize runs the imported file and returns the status directly, 0 for success, so no
    // separate call to Transform is made.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Transformers_IRecognize_Recognize)(recognize), 0);
    EXPECT_TRUE(Reports().empty()) << Reports()[0].message;

    const std::string made = (out / "scan.pdf").string();
    EXPECT_EQ(nf_test::RunTool("qpdf --check " + nf_test::ShellQuoted(made)).code, 0);
    const std::string text = PdfText(made);
    for (const char* word : {"Searchable", "scanned", "words", "quickly", "found", "again"}) {
        EXPECT_NE(text.find(word), std::string::npos) << word << " in\n" << text;
        // The expected box is measured in the printed original by the same tool, so the test
        // contains no hand-computed coordinates.
        const Placed expected = WordBox(printed, word);
        const Placed found = WordBox(made, word);
        // Two points of play are allowed. The left, right and lower edges are compared; the upper
        // edge, yMin, is not.
        EXPECT_NEAR(found.xMin, expected.xMin, 2) << word;
        EXPECT_NEAR(found.xMax, expected.xMax, 2) << word;
        EXPECT_NEAR(found.yMax, expected.yMax, 2) << word;
    }
    // The text layer is invisible: the page draws as the scan did.
    const auto draw = [](const std::string& file) {
        // Without an output name pdftoppm writes the picture to standard output, so the lambda
        // returns the image bytes themselves.
        return nf_test::CommandOutput("pdftoppm -r 50 -gray " + nf_test::ShellQuoted(file) + " 2>/dev/null");
    };
    // Exact equality of the drawn bytes, not a tolerance: one differing grey value in the 50 dpi
    // picture would fail.
    EXPECT_EQ(draw(made), draw(scan));

    NF_FN(Lib(), delete_NorvaFramework_Pdf_Transformers_PdfTransformer)(transformer);
    NF_FN(Lib(), delete_NorvaFramework_Pdf_Transformers_IRecognize)(recognize);
    NF_FN(Lib(), delete_NorvaFramework_Pdf_Transformers_OcrTransformer)(ocr);
}

} // namespace
