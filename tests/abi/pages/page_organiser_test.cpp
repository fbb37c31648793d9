// The page organiser through the real ABI: opening plain, encrypted and
// image files, copying, moving, rotating and deleting pages with undo and
// redo, and saving, judged by qpdf.
#include "tests/abi/pages/organiser_front_end.h"

#include "tests/common/command_line.h"
#include "tests/common/page_fixture.h"
#include "tests/common/pdf_file.h"
#include "tests/common/temp_folder.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <leptonica/allheaders.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace {

using fe::Organiser;

// These are the operation codes that Execute and GetOperation take. The naming test below ties
// them to their names: 1 is Insert, so Move starts at 2, and 6 and 7 are Undo and Redo.
constexpr int32_t kMove = 2, kCopy = 3, kRotate = 4, kDelete = 5;

// The path is taken relative to the corpus folder that the build passes in as NF_CORPUS_DIR, so it
// must not start with a slash.
std::string Corpus(const std::string& path)
{
    return std::string(NF_CORPUS_DIR) + "/" + path;
}

// A file of n pages told apart by their widths: page i is 101 + i wide.
std::string WriteNumberedPages(const nf_test::TempFolder& folder, int n, const std::string& name = "pages.pdf")
{
    std::vector<nf_test::FixturePage> pages;
    for (int i = 0; i < n; ++i) {
        // The box starts at 0, so its third number is the page width: page 2 gets "0 0 103 100".
        // The same number is also drawn as text on the page.
        pages.push_back(
            {"0 0 " + std::to_string(101 + i) + " 100", "BT /F1 12 Tf 10 10 Td (" + std::to_string(i) + ") Tj ET"});
    }
    // Files with the same name share one path in the folder. A test that needs two files at once,
    // or one per case, has to pass its own name.
    const std::string path = (folder / name).string();
    nf_test::WritePageFixture(path, pages);
    return path;
}

// A page as the tests compare it. The 101 must stay the same here, in WriteNumberedPages and in
// ReadSaved, or the numbers no longer match.
struct SavedPage {
    int number; // width - 101: the page of the fixture it shows
    int rotation;
    // EXPECT_EQ on two vectors of pages needs this comparison.
    bool operator==(const SavedPage& other) const { return number == other.number && rotation == other.rotation; }
};

// What qpdf reads in a saved file, after `qpdf --check` passed on it.
std::vector<SavedPage> ReadSaved(const std::string& path)
{
    const nf_test::ToolOutput check = nf_test::RunTool("qpdf --check " + nf_test::ShellQuoted(path));
    // An ASSERT cannot be used in a function that returns a value, so a failed check is recorded
    // and the reading still goes on. If qpdf then cannot parse the file, processFile throws and
    // the test fails there.
    EXPECT_EQ(check.code, 0) << check.text;
    QPDF pdf;
    pdf.processFile(path.c_str());
    std::vector<SavedPage> pages;
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
        // getAttribute also finds values inherited from the page tree, so a box or rotation that
        // the saved file keeps on a parent node is read as well. The false means that a shared
        // value is not copied first, which is enough for reading.
        QPDFObjectHandle box = page.getAttribute("/MediaBox", false);
        QPDFObjectHandle rotate = page.getAttribute("/Rotate", false);
        // A width of 103 gives page 2. A page without /Rotate counts as rotation 0, so a missing
        // entry and an explicit 0 compare equal.
        pages.push_back({static_cast<int>(box.getArrayItem(2).getNumericValue()) - 101,
                         rotate.isInteger() ? static_cast<int>(rotate.getIntValue()) : 0});
    }
    return pages;
}

// Builds the expected pages for cases without rotation, in the order given. Repeated numbers are
// kept, since a copied page shows up twice.
std::vector<SavedPage> Plain(std::initializer_list<int> numbers)
{
    std::vector<SavedPage> pages;
    for (int number : numbers) {
        pages.push_back({number, 0});
    }
    return pages;
}

// GoogleTest makes a new fixture object for each test, so no test sees the files of another. Cases
// looped over within one test do share the folder.
class PageOrganiserTest : public fe::ExportTest {
protected:
    nf_test::TempFolder folder{"nf-organiser"};
};

TEST_F(PageOrganiserTest, OpensAPlainPdfWithOneHolderPerPageAndEndsWithEventFour)
{
    const std::string path = WriteNumberedPages(folder, 4);
    Organiser model;
    model.Open(path);
    EXPECT_TRUE(fe::Reports().empty());
    EXPECT_EQ(model.PageCount(), 4);
    // The TargetIDs of a newly opened file run from 0 in page order. Later tests rely on this to
    // tell kept holders from new ones.
    EXPECT_EQ(model.TargetIds(), (std::vector<int32_t>{0, 1, 2, 3}));
    // Cleared, the insertion's two, then the end of the open.
    EXPECT_EQ(model.Events().modelChanged, (std::vector<uint32_t>{0, 2, 3, 4}));
    EXPECT_TRUE(model.Events().prompts.empty());
    // The open inserts the pages but leaves nothing to undo, so the user cannot undo a file back
    // to an empty model.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PagesModelBase_CanUndo)(model.Handle()), 0u);
    // The caller's file is neither changed nor removed by the model.
    EXPECT_TRUE(std::filesystem::exists(path));
}

TEST_F(PageOrganiserTest, AUserPasswordWithoutTheAssemblyRightAsksForTheOwnerPasswordAfterTheUserPassword)
{
    Organiser model;
    // The answers must be set before Open, because the prompts come while it runs. They are used
    // in order: the first for the user password, the second for the owner password.
    model.Events().answers = {u"openpassword", u"permissionpassword"};
    model.Open(Corpus("sample-files/005-libreoffice-writer-password/libreoffice-writer-password.pdf"));
    EXPECT_EQ(model.Events().prompts, (std::vector<std::string>{"PasswordPrompt", "NeedOwnerPasswordPrompt"}));
    // Although two passwords were given, the event names just the second one, the password that
    // the open ended with.
    EXPECT_EQ(model.Events().passwordsEntered, (std::vector<std::string>{"permissionpassword"}));
    EXPECT_GT(model.PageCount(), 0);
    // The info comes back as a handle that the caller has to delete, so it is released once the
    // mode has been read.
    void* info = NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetReadOnlyInfo)(model.Handle());
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Plumbing_ReadOnlyInfo_AuthenticationMode_get)(info), 2u);
    NF_FN(Lib(), delete_NorvaFramework_Model_Pdf_Pages_Plumbing_ReadOnlyInfo)(info);
}

// No answers are set here, so the first prompt is declined. The second prompt must then not
// appear, since there is no user password to go on from.
TEST_F(PageOrganiserTest, DecliningThePasswordPromptLeavesTheModelEmptyAndStillEndsTheOpen)
{
    Organiser model;
    model.Open(Corpus("sample-files/005-libreoffice-writer-password/libreoffice-writer-password.pdf"));
    EXPECT_EQ(model.Events().prompts, (std::vector<std::string>{"PasswordPrompt"}));
    EXPECT_EQ(model.PageCount(), 0);
    // The end event still has to come, so that a front end waiting for the open to finish is not
    // left hanging.
    EXPECT_EQ(model.Events().modelChanged.back(), 4u);
    // A declined password must not be reported as a damaged file whose repair failed.
    EXPECT_TRUE(model.Events().repairsFailed.empty());
}

TEST_F(PageOrganiserTest, EveryPageOperationIsUndoneAndRedoneAndSavedInItsOrder)
{
    // Selection, operation and value; the pages shown after it; the file
    // saved after undo, then after redo, shows the same as before and after.
    struct Case {
        const char* name;
        std::vector<int32_t> selection;
        int32_t code;
        int32_t value;
        std::vector<SavedPage> after;
    };
    // Move and copy take an insertion position counted in the list before the operation. Moving
    // {0, 1} to 4 therefore means behind the old last page and gives 2, 3, 0, 1. A rotation is
    // added to the page's own and kept within 0 to 270, so -90 on an unrotated page is saved as
    // 270. Delete works on the selection, and its 0 is just a filler.
    const std::vector<Case> cases = {
        {"copy two pages to the front", {1, 3}, kCopy, 0, Plain({1, 3, 0, 1, 2, 3})},
        {"move the last page to the front", {3}, kMove, 0, Plain({3, 0, 1, 2})},
        {"move the first two pages to the end", {0, 1}, kMove, 4, Plain({2, 3, 0, 1})},
        {"rotate two pages", {0, 2}, kRotate, 90, {{0, 90}, {1, 0}, {2, 90}, {3, 0}}},
        {"rotate backwards", {1}, kRotate, -90, {{0, 0}, {1, 270}, {2, 0}, {3, 0}}},
        {"delete two pages", {1, 2}, kDelete, 0, Plain({0, 3})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder is shared by the cases, so each source file is named after its case and does
        // not replace one that an earlier case used.
        const std::string path = WriteNumberedPages(folder, 4, std::string(c.name) + ".pdf");
        Organiser model;
        model.Open(path);
        model.Select(c.selection);
        // A failed ASSERT ends the whole test, so the cases after it are not run either. The steps
        // below would mean nothing without the edit.
        ASSERT_TRUE(model.Execute(c.code, c.value, c.code != kDelete));
        EXPECT_TRUE(fe::Reports().empty()) << (fe::Reports().empty() ? "" : fe::Reports().front().message);
        const std::string edited = (folder / "edited.pdf").string();
        // The model is saved after each step and stays open, so this also shows that saving a copy
        // leaves undo and redo usable. The three target names are reused by the following cases,
        // which save over the files already there.
        ASSERT_TRUE(model.SaveCopy(edited));
        EXPECT_EQ(ReadSaved(edited), c.after);

        model.Undo();
        const std::string undone = (folder / "undone.pdf").string();
        ASSERT_TRUE(model.SaveCopy(undone));
        // Each case makes just one edit, so a single undo has to bring back the four pages in
        // their first order and without rotation.
        EXPECT_EQ(ReadSaved(undone), Plain({0, 1, 2, 3}));
        EXPECT_EQ(model.PageCount(), 4);

        model.Redo();
        const std::string redone = (folder / "redone.pdf").string();
        ASSERT_TRUE(model.SaveCopy(redone));
        EXPECT_EQ(ReadSaved(redone), c.after);
        EXPECT_EQ(model.Rotations().size(), c.after.size());
        // The model's own rotations must agree with what qpdf read from the file. The loop stops
        // at the shorter list, because the size check above does not end the test when it fails.
        for (std::size_t i = 0; i < c.after.size() && i < model.Rotations().size(); ++i) {
            EXPECT_EQ(model.Rotations()[i], c.after[i].rotation);
        }
    }
}

TEST_F(PageOrganiserTest, RepeatedSelectedIndicesMakeNoExtraPages)
{
    Organiser model;
    model.Open(WriteNumberedPages(folder, 3));
    // Three mentions of page 2 count as one: copying it to the front of 3 pages gives 4 pages, in
    // the order 2, 0, 1, 2.
    model.Select({2, 2, 2});
    ASSERT_TRUE(model.Execute(kCopy, 0));
    EXPECT_EQ(model.PageCount(), 4);
    const std::string saved = (folder / "saved.pdf").string();
    ASSERT_TRUE(model.Save(saved));
    EXPECT_EQ(ReadSaved(saved), Plain({2, 0, 1, 2}));
}

TEST_F(PageOrganiserTest, AMovedPageKeepsItsShownPlaceWhenMovedOrCopiedAgain)
{
    // The last page moved to the front is the engine's last copy; moved or
    // copied again together with the page after it, it still comes first.
    struct Case {
        const char* name;
        int32_t code;
        std::vector<SavedPage> after;
    };
    // After the first move the order is 5, 0, 1, 2, 3, 4. Positions 0 and 1 are then pages 5 and
    // 0, and position 4 lies just before page 3. Moving them there gives 1, 2, 5, 0, 3, 4. Copying
    // them leaves the originals in front and gives 5, 0, 1, 2, 5, 0, 3, 4.
    const std::vector<Case> cases = {
        {"move", kMove, Plain({1, 2, 5, 0, 3, 4})},
        {"copy", kCopy, Plain({5, 0, 1, 2, 5, 0, 3, 4})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Organiser model;
        model.Open(WriteNumberedPages(folder, 6, std::string(c.name) + ".pdf"));
        model.Select({5});
        ASSERT_TRUE(model.Execute(kMove, 0));
        // Select takes positions in the order now shown, not TargetIDs or page numbers of the
        // file, so 0 here means the page that was just moved.
        model.Select({0, 1});
        ASSERT_TRUE(model.Execute(c.code, 4));
        EXPECT_TRUE(fe::Reports().empty()) << (fe::Reports().empty() ? "" : fe::Reports().front().message);
        const std::string edited = (folder / "edited.pdf").string();
        ASSERT_TRUE(model.Save(edited));
        EXPECT_EQ(ReadSaved(edited), c.after);

        // One undo takes back the second operation alone and the first move stays, so the redo
        // starts from the same order as the edit did.
        model.Undo();
        model.Redo();
        const std::string redone = (folder / "redone.pdf").string();
        ASSERT_TRUE(model.Save(redone));
        EXPECT_EQ(ReadSaved(redone), c.after);
    }
}

TEST_F(PageOrganiserTest, AnIndexPastTheLastPageIsAnErrorNotTheFirstPage)
{
    Organiser model;
    model.Open(WriteNumberedPages(folder, 2));
    // With 2 pages the valid indices are 0 and 1, so 2 is the first one past the end. The export
    // answers null and reports an error.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetPageHolder)(model.Handle(), 2), nullptr);
    EXPECT_EQ(fe::Single().message, "InvalidParameter");
    // The first report is cleared so that the next check sees what the call with -1 reported, and
    // not what was left from the call with 2.
    fe::ClearReports();
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetPageHolder)(model.Handle(), -1), nullptr);
    EXPECT_EQ(fe::Single().message, "InvalidParameter");
}

TEST_F(PageOrganiserTest, AReadOnlyModelRefusesEditsButMayCopy)
{
    Organiser model;
    model.Open(WriteNumberedPages(folder, 3));
    // The flag is set after the open, on a model that already has its pages, so the refusal below
    // comes from the operation itself.
    NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PagesModelBase_ReadOnly_set)(model.Handle(), 1);
    model.Select({0});
    EXPECT_FALSE(model.Execute(kRotate, 90));
    EXPECT_EQ(fe::Single().message, "OperationNotPermitted");
    fe::ClearReports();
    // A refused edit must leave the pages alone as well as report, so the rotations are compared
    // too.
    EXPECT_EQ(model.Rotations(), (std::vector<int32_t>{0, 0, 0}));
    // Copying is still allowed on a read-only model. Position 3 is behind the last of the 3 pages,
    // so the new page is appended.
    EXPECT_TRUE(model.Execute(kCopy, 3));
    EXPECT_EQ(model.PageCount(), 4);
}

TEST_F(PageOrganiserTest, AnEmptySaveDeletesNothingAndReportsFailure)
{
    Organiser model;
    model.Open(WriteNumberedPages(folder, 2));
    // The delete below takes out both pages, so the model is first told that it may become empty.
    NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PagesModelBase_EmptyModelAllowed_set)(model.Handle(), 1);
    model.Select({0, 1});
    ASSERT_TRUE(model.Execute(kDelete, 0, false));
    EXPECT_EQ(model.PageCount(), 0);
    const std::string target = (folder / "kept.pdf").string();
    // The target already holds a good file. Its one page lets the test see whether the failed save
    // removed or overwrote it.
    std::filesystem::copy_file(WriteNumberedPages(folder, 1, "one.pdf"), target);
    EXPECT_FALSE(model.Save(target));
    EXPECT_EQ(ReadSaved(target), Plain({0}));
}

// Images of known sizes, written by leptonica.
std::string WriteImage(const nf_test::TempFolder& folder, const std::string& name, int format, int frames = 1)
{
    const std::string path = (folder / name).string();
    for (int frame = 0; frame < frames; ++frame) {
        // Each frame is 10 pixels wider than the one before, 200, 210 and 220, so the frames of
        // one file are not the same image repeated.
        PIX* pix = pixCreate(200 + 10 * frame, 100, 32);
        pixSetAllArbitrary(pix, 0x80402000);
        pixSetResolution(pix, 100, 100);
        if (format == IFF_TIFF_ZIP) {
            // Mode "w" starts a new file and "a" adds a further image to it, which is how the TIFF
            // gets its frames. The other formats used here hold one image per file, so for them
            // frames has to stay 1.
            pixWriteTiff(path.c_str(), pix, IFF_TIFF_ZIP, frame == 0 ? "w" : "a");
        } else {
            pixWrite(path.c_str(), pix, format);
        }
        pixDestroy(&pix);
    }
    return path;
}

TEST_F(PageOrganiserTest, ImageFilesOpenWithOnePagePerImageOrFrame)
{
    // The frame count is also the number of pages expected: the TIFF with 3 frames must open as 3
    // pages.
    const struct {
        const char* name;
        int format;
        int frames;
    } images[] = {{"one.png", IFF_PNG, 1}, {"one.jpg", IFF_JFIF_JPEG, 1}, {"three.tif", IFF_TIFF_ZIP, 3}};
    for (const auto& image : images) {
        SCOPED_TRACE(image.name);
        Organiser model;
        model.Open(WriteImage(folder, image.name, image.format, image.frames));
        EXPECT_TRUE(fe::Reports().empty()) << (fe::Reports().empty() ? "" : fe::Reports().front().message);
        EXPECT_EQ(model.PageCount(), image.frames);
        // A page of an image turns like any other.
        model.Select({0});
        ASSERT_TRUE(model.Execute(kRotate, 90));
        EXPECT_EQ(model.Rotations().front(), 90);
        // The undo has to bring the angle back to 0, which shows that pages made from images take
        // part in the undo stack too.
        model.Undo();
        EXPECT_EQ(model.Rotations().front(), 0);
    }
}

} // namespace

namespace {

// The document behind the model's only source, closed under it.
void CloseSourceDocument(fe::Library& lib, Organiser& model)
{
    void* document = NF_FN(lib, NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetSinglePDFSource)(model.Handle());
    // This ASSERT leaves just this helper. The calling test goes on and then fails at its own
    // checks.
    ASSERT_NE(document, nullptr);
    // The model still refers to this document, so its later engine calls run into a closed one.
    // The close needs a live handle, so the handle is deleted afterwards.
    NF_FN(lib, NorvaFramework_Pdf_PdfDocument_Close)(document);
    NF_FN(lib, delete_NorvaFramework_Pdf_PdfDocument)(document);
}

TEST_F(PageOrganiserTest, AnEditTheEngineCannotMakeLeavesHoldersAndStacksAsTheyWere)
{
    Organiser model;
    model.Open(WriteNumberedPages(folder, 3));
    model.Select({0});
    // One edit is made while the document is still open, so that there is a transaction on the
    // undo stack for the failing undo further down.
    ASSERT_TRUE(model.Execute(kRotate, 90));
    const std::vector<int32_t> ids = model.TargetIds();
    CloseSourceDocument(Lib(), model);
    fe::ClearReports();

    model.Select({1});
    EXPECT_FALSE(model.Execute(kCopy, 0));
    EXPECT_EQ(fe::Single().message, "DontUseNativeDocumentAfterClose");
    fe::ClearReports();
    // The failed copy must not leave a holder for a page that was never made, so the ids are
    // compared with those noted before the close.
    EXPECT_EQ(model.TargetIds(), ids);

    // The undo that fails keeps its transaction where it was.
    model.Undo();
    EXPECT_EQ(fe::Single().message, "DontUseNativeDocumentAfterClose");
    // The rotation can still be undone and nothing has gone to the redo stack. Had the transaction
    // been moved before the engine call failed, these two values would be the other way round.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PagesModelBase_CanUndo)(model.Handle()), 1u);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PagesModelBase_CanRedo)(model.Handle()), 0u);
}

TEST_F(PageOrganiserTest, ASourceOverTheCallersFileNeitherRepairsNorDeletesIt)
{
    // A file whose trailer names no catalog: it opens only after a repair,
    // which finds the catalog among the objects.
    std::string bytes =
        nf_test::PdfFileOf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] >>"});
    // The file has objects 1 to 3, so object 9 does not exist. Both texts are 11 characters long,
    // which keeps the byte offsets in the file as they were: the catalog reference is the one
    // thing wrong. If the text were not found, replace would throw.
    bytes.replace(bytes.find("/Root 1 0 R"), 11, "/Root 9 0 R");
    const std::string path = (folder / "damaged.pdf").string();
    // The stream is a temporary that closes at the end of this statement, so the bytes are on disk
    // before the model opens the file.
    std::ofstream(path, std::ios::binary) << bytes;
    {
        // The model and its source live in this inner block. The file is read after both are gone,
        // so a change or deletion made while they are torn down would be noticed too.
        Organiser model;
        const std::u16string wide = fe::U16(path);
        void* source = NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PagesModelBase_CreateSource__SWIG_2)(
            model.Handle(), wide.c_str(), wide.c_str(), 3900, u"");
        // The repair made it open, on a copy of ours.
        ASSERT_NE(source, nullptr);
        // The cast gives a second handle to the same source. Both handles are deleted below, each
        // with the function for its own type.
        void* pdf = NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PdfPageSource_DynamicCast)(source);
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PdfPageSource_WasRepaired_get)(pdf), 1u);
        NF_FN(Lib(), delete_NorvaFramework_Model_Pdf_Pages_PdfPageSource)(pdf);
        NF_FN(Lib(), delete_NorvaFramework_Model_Pdf_Pages_IPageSource)(source);
    }
    std::ifstream in(path, std::ios::binary);
    // Reading through the buffer iterators keeps whitespace and binary bytes as they are, which a
    // byte for byte comparison needs. The extra brackets around the first argument stop the line
    // from being parsed as a function declaration.
    const std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(after, bytes);
}

} // namespace

namespace {

// A one-page file whose catalog has the XMP text as its metadata, written
// by qpdf with the stream Flate-compressed or as it is.
std::string WriteWithMetadata(const nf_test::TempFolder& folder, const std::string& name, const std::string& xmp,
                              bool compressed)
{
    QPDF pdf;
    pdf.emptyPDF();
    // The page must be an indirect object before it can go into the page tree. The false appends
    // it instead of putting it first, which makes no difference in an empty document.
    QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(
                                            QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 200 100] >>"))),
                                        false);
    QPDFObjectHandle metadata = QPDFObjectHandle::newStream(&pdf, xmp);
    metadata.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/Metadata"));
    metadata.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/XML"));
    // A qpdf stream made for a document is an indirect object, so the catalog gets a reference to
    // it, as the PDF format requires for streams.
    pdf.getRoot().replaceKey("/Metadata", metadata);
    const std::string path = (folder / name).string();
    QPDFWriter writer(pdf, path.c_str());
    writer.setCompressStreams(compressed);
    writer.write();
    return path;
}

TEST_F(PageOrganiserTest, InitializeReadsTheClaimedPdfALevelWhateverTheMetadataFilter)
{
    // The level may be written as elements or as attributes, and part and letter together choose
    // the mode: 1 with B gives 2, 2 with U gives 6, 3 with A gives 8. The letter counts in upper
    // case alone, so part 1 with a small b gives 1, the same as a file with no claim.
    const struct {
        const char* name;
        std::string xmp;
        bool compressed;
        int32_t mode;
    } cases[] = {
        {"elements", "<pdfaid:part>1</pdfaid:part> <pdfaid:conformance>B</pdfaid:conformance>", false, 2},
        {"compressed elements", "<pdfaid:part>2</pdfaid:part><pdfaid:conformance>U</pdfaid:conformance>", true, 6},
        {"attributes", "<rdf:Description pdfaid:part=\"3\" pdfaid:conformance=\"A\"/>", true, 8},
        {"lower case", "<pdfaid:part>1</pdfaid:part><pdfaid:conformance>b</pdfaid:conformance>", false, 1},
        {"no claim", "<x:xmpmeta/>", true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Organiser model;
        model.Open(WriteWithMetadata(folder, std::string(c.name) + ".pdf", c.xmp, c.compressed));
        void* document = NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetSinglePDFSource)(model.Handle());
        ASSERT_NE(document, nullptr);
        // Initialize takes the handle of the base document type, so the PDF document handle is
        // converted first. The two handles are released separately at the end of the case.
        void* base = NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_SWIGSmartPtrUpcast)(document);
        // A second Initialize reads the same facts again, nothing more.
        for (int round = 0; round < 2; ++round) {
            NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PagesModelBase_Initialize)(model.Handle(), base);
            EXPECT_TRUE(fe::Reports().empty()) << (fe::Reports().empty() ? "" : fe::Reports().front().message);
            EXPECT_EQ(
                NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PagesModelBase_ClaimedValidationMode_get)(model.Handle()),
                c.mode);
        }
        QPDF written;
        written.processFile((folder / (std::string(c.name) + ".pdf")).string().c_str());
        // FindPageIndex looks a page up by its PDF object number. qpdf chose that number while
        // writing, so the file is read again to learn it.
        const int page = QPDFPageDocumentHelper(written).getAllPages().front().getObjectHandle().getObjectID();
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PagesModelBase_FindPageIndex)(model.Handle(), page), 0);
        // The file has far fewer than 999 objects, so no page can have this number, and the answer
        // is -1 instead of an index.
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PagesModelBase_FindPageIndex)(model.Handle(), 999), -1);
        NF_FN(Lib(), delete_NorvaFramework_Plumbing_Document)(base);
        NF_FN(Lib(), delete_NorvaFramework_Pdf_PdfDocument)(document);
    }
}

TEST_F(PageOrganiserTest, OperationsAreNamedAndUndoTellsWhatItWouldUndo)
{
    Organiser model;
    model.Open(WriteNumberedPages(folder, 2));
    // The list is in code order starting at code 1, so the name of code 4, Rotate, is at index 3.
    const char* names[] = {"Insert", "Move", "Copy",       "Rotate",        "Delete",
                           "Undo",   "Redo", "AddComment", "DeleteComment", "ModifyComment"};
    for (int32_t code = 1; code <= 10; ++code) {
        void* operation =
            NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetOperation)(model.Handle(), code);
        EXPECT_EQ(fe::Utf8(Lib().TakeString(NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Operation_GetName)(operation))),
                  names[code - 1]);
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Operation_GetModelOperation)(operation), code);
        NF_FN(Lib(), delete_NorvaFramework_Model_Pdf_Pages_Operation)(operation);
    }
    // One past the last known code gives a null handle, which must not be used as an operation.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetOperation)(model.Handle(), 11), nullptr);

    model.Select({1});
    ASSERT_TRUE(model.Execute(kRotate, 180));
    // The events after an edit differ from those of an open: the last model change is 1 instead of
    // 4, and the single rotated page gives one page change.
    EXPECT_EQ(model.Events().modelChanged.back(), 1u);
    EXPECT_EQ(model.Events().pagesChanged, 1);
    // Code 6 is Undo. Its text names the operation on top of the undo stack, so it is asked for
    // after the rotation. ToString belongs to the derived type, so the handle is cast first.
    void* operation = NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetOperation)(model.Handle(), 6);
    void* undo = NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Operations_Undo_DynamicCast)(operation);
    EXPECT_EQ(fe::Utf8(Lib().TakeString(NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Operations_Undo_ToString)(undo))),
              "Undo Rotate");
    NF_FN(Lib(), delete_NorvaFramework_Model_Pdf_Pages_Operations_Undo)(undo);
    NF_FN(Lib(), delete_NorvaFramework_Model_Pdf_Pages_Operation)(operation);
}

TEST_F(PageOrganiserTest, EachExecuteExportRunsItsOwnFormOfTheOperation)
{
    // The form without a parameter is __SWIG_0, the form with the parameter
    // handle __SWIG_1, on the base class and on Delete alike; an operation
    // without the form asked for says so and changes nothing.
    using Call = std::function<uint32_t(void* operation, void* parameter)>;
    const Call baseWithout = [&](void* operation, void*) {
        return NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Operation_Execute__SWIG_0)(operation);
    };
    const Call baseWith = [&](void* operation, void* parameter) {
        return NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Operation_Execute__SWIG_1)(operation, parameter);
    };
    const auto onDelete = [&](bool withParameter) -> Call {
        // The inner function runs after onDelete has returned, so it must hold withParameter by
        // value. A reference would point at an argument that no longer exists.
        return [withParameter](void* operation, void* parameter) {
            void* remove = NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Operations_Delete_DynamicCast)(operation);
            const uint32_t done =
                withParameter
                    ? NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Operations_Delete_Execute__SWIG_1)(remove, parameter)
                    : NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Operations_Delete_Execute__SWIG_0)(remove);
            // This releases the handle made by the cast. The operation handle passed in belongs to
            // the loop below, which deletes it itself.
            NF_FN(Lib(), delete_NorvaFramework_Model_Pdf_Pages_Operations_Delete)(remove);
            return done;
        };
    };
    struct Case {
        const char* name;
        int32_t code;
        int32_t value;
        Call call;
        bool done;
        std::vector<int32_t> targetIds;
        std::vector<int32_t> rotations;
        const char* report; // the invalid-operation message, or none
    };
    // Pages 1 and 2 of 4 are selected in each case. A move makes new holders with the next free
    // ids, so moving to the front gives 4, 5, 0, 3, while a rotation keeps the ids. Delete without
    // a parameter removes the selection and leaves 0 and 3. With index 0 it removes page 0 instead
    // and ignores the selection, leaving 1, 2, 3.
    const std::vector<Case> cases = {
        {"rotate with its angle", kRotate, 90, baseWith, true, {0, 1, 2, 3}, {0, 90, 90, 0}, nullptr},
        {"move with its position, as new holders", kMove, 0, baseWith, true, {4, 5, 0, 3}, {0, 0, 0, 0}, nullptr},
        {"copy with its position", kCopy, 4, baseWith, true, {0, 1, 2, 3, 4, 5}, {0, 0, 0, 0, 0, 0}, nullptr},
        {"delete the selection", kDelete, 0, baseWithout, true, {0, 3}, {0, 0}, nullptr},
        {"rotate has no form without a parameter",
         kRotate,
         0,
         baseWithout,
         false,
         {0, 1, 2, 3},
         {0, 0, 0, 0},
         "Operation::Execute() must be overriden"},
        {"delete's own form without a parameter", kDelete, 0, onDelete(false), true, {0, 3}, {0, 0}, nullptr},
        {"delete's own form with the index", kDelete, 0, onDelete(true), true, {1, 2, 3}, {0, 0, 0}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reports outlive a single case, and the rotate case without a parameter leaves one on
        // purpose. Without this line the following case would see it as its own.
        fe::ClearReports();
        Organiser model;
        model.Open(WriteNumberedPages(folder, 4, std::string(c.name) + ".pdf"));
        model.Select({1, 2});
        void* operation =
            NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetOperation)(model.Handle(), c.code);
        void* parameter = NF_FN(Lib(), new_NorvaFramework_Model_Pdf_Pages_IntParameter)(c.value);
        // Execute takes the base parameter type, so the number is wrapped in an IntParameter and
        // converted. Both handles must stay alive until the call has returned.
        void* base = NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_IntParameter_SWIGSmartPtrUpcast)(parameter);
        EXPECT_EQ(c.call(operation, base) != 0, c.done);
        NF_FN(Lib(), delete_NorvaFramework_Model_Pdf_Pages_Parameter)(base);
        NF_FN(Lib(), delete_NorvaFramework_Model_Pdf_Pages_IntParameter)(parameter);
        NF_FN(Lib(), delete_NorvaFramework_Model_Pdf_Pages_Operation)(operation);
        if (c.report == nullptr) {
            EXPECT_TRUE(fe::Reports().empty()) << fe::Reports().front().message;
        } else {
            // A missing form is reported as an invalid operation, and the ids and rotations below
            // must then be those of the untouched file.
            const fe::Report report = fe::Single();
            EXPECT_EQ(report.slot, "invalid");
            EXPECT_EQ(report.message, c.report);
        }
        EXPECT_EQ(model.TargetIds(), c.targetIds);
        EXPECT_EQ(model.Rotations(), c.rotations);
    }
}

} // namespace

namespace {

struct DirectorCalls {
    std::vector<std::string> opened;
};
// The callbacks are plain functions with no argument for user data, so they reach the test's
// record through this pointer. It must be set before the model can call back.
DirectorCalls* g_calls = nullptr;

// Records the call and opens nothing, so the paths in the test need not exist. The brackets make
// an empty password visible, as in "a.pdf 3900 2 []".
void OpenWithFour(const char16_t* path, int32_t permissions, int32_t authentication, const char16_t* password)
{
    g_calls->opened.push_back(fe::Utf8(fe::U16(path)) + " " + std::to_string(permissions) + " " +
                              std::to_string(authentication) + " [" + fe::Utf8(fe::U16(password)) + "]");
}

char16_t* Localized(const char16_t* key)
{
    // Just the rotate key has a translation. For any other key the callback hands the key itself
    // back.
    const std::u16string text = fe::U16(key) == u"ModelOperationRotate" ? u"Drehen" : fe::U16(key);
    // The local text is gone once the function returns, so the answer is copied into a buffer made
    // by the library.
    return NF_FN(fe::RealLibrary(), SWIG_CreateWBuffer)(text.c_str());
}

TEST_F(PageOrganiserTest, TheDirectorAnswersTheModelsOwnCallsToItsVirtuals)
{
    DirectorCalls calls;
    g_calls = &calls;
    void* model = NF_FN(Lib(), new_NorvaFramework_Model_Pdf_Pages_PagesModelBase)();
    // The callbacks are told apart by their position in this list, so adding or removing an entry
    // would connect a function to another virtual. The two given here are the open with four
    // arguments and the lookup of resource strings.
    NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PagesModelBase_director_connect)
    (model, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
     nullptr, OpenWithFour, nullptr, nullptr, nullptr, nullptr, Localized, nullptr);
    NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PagesModelBase_OpenPDF__SWIG_0)(model, u"a.pdf");
    NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PagesModelBase_OpenPDF__SWIG_1)(model, u"b.pdf", u"pw");
    // Both shorter forms of OpenPDF end in the one with four arguments. The first fills in 3900, 2
    // and an empty password, the second passes its password on.
    EXPECT_EQ(calls.opened, (std::vector<std::string>{"a.pdf 3900 2 []", "b.pdf 3900 2 [pw]"}));

    // Rotate takes its translated name from the callback. For Move the callback returns the bare
    // key, and the operation then keeps its built-in English name.
    const struct {
        int32_t code;
        const char* name;
    } names[] = {{4, "Drehen"}, {2, "Move"}};
    for (const auto& n : names) {
        void* operation = NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetOperation)(model, n.code);
        EXPECT_EQ(fe::Utf8(Lib().TakeString(NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Operation_GetName)(operation))),
                  n.name);
        NF_FN(Lib(), delete_NorvaFramework_Model_Pdf_Pages_Operation)(operation);
    }
    // The explicit twin runs the model's own, past the callback.
    EXPECT_EQ(fe::Utf8(Lib().TakeString(NF_FN(
                  Lib(), NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetResourceStringSwigExplicitPagesModelBase)(
                  model, u"ModelOperationRotate"))),
              "ModelOperationRotate");
    // The model is deleted while g_calls is still set, since it may call back as long as it lives.
    // The pointer is cleared before the local record goes out of scope.
    NF_FN(Lib(), delete_NorvaFramework_Model_Pdf_Pages_PagesModelBase)(model);
    EXPECT_TRUE(fe::Reports().empty());
    g_calls = nullptr;
}

} // namespace

namespace {

TEST_F(PageOrganiserTest, TheOpenActionGivesTheInitialPageAndZoom)
{
    // Objects 3 to 6 are the four pages.
    const struct {
        const char* name;
        std::string action;
        uint32_t page; // the TargetID the view opens at
        uint32_t magnification;
        double percent;
    } cases[] = {
        {"xyz", "[6 0 R /XYZ 0 792 2.5]", 3, 1, 250},
        {"small zoom", "[5 0 R /XYZ 0 792 0.01]", 2, 1, 8},
        {"large zoom", "[4 0 R /XYZ null null 100]", 1, 1, 6400},
        {"no zoom", "[4 0 R /XYZ 0 0 0]", 1, 0, 0},
        {"fit b", "[5 0 R /FitB]", 2, 5, 0},
        {"go-to action", "<< /S /GoTo /D [4 0 R /FitH 10] >>", 1, 3, 0},
        {"no such page", "[9 0 R /Fit]", 0, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] >>";
        const std::string path = (folder / (std::string(c.name) + ".pdf")).string();
        // The objects are numbered in the order given: catalog 1, page tree 2, then the pages from
        // 3 on. The actions in the table depend on this order.
        std::ofstream(path, std::ios::binary) << nf_test::PdfFileOf(
            {"<< /Type /Catalog /Pages 2 0 R /OpenAction " + c.action + " >>",
             "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R 6 0 R] /Count 4 >>", page, page, page, page});
        Organiser model;
        model.Open(path);
        void* view = NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetInitialView)(model.Handle());
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Plumbing_InitialView_OpenToPageTargetID_get)(view),
                  c.page);
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Plumbing_InitialView_Magnification_get)(view),
                  c.magnification);
        EXPECT_DOUBLE_EQ(NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Plumbing_InitialView_Percent_get)(view),
                         c.percent);
        // A view read from the file does not count as changed by the user.
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Plumbing_InitialView_Modified_get)(view), 0u);
        NF_FN(Lib(), delete_NorvaFramework_Model_Pdf_Pages_Plumbing_InitialView)(view);
    }
}

} // namespace

namespace {

TEST_F(PageOrganiserTest, AThumbnailIsMadeOnceAndFollowsTheRotation)
{
    Organiser model;
    // 101 by 100 points: landscape, fitted to 8.5 inches high at 30 DPI.
    model.Open(WriteNumberedPages(folder, 1));
    void* holder = NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetPageHolder)(model.Handle(), 0);
    // Each GetThumbnail call returns a bitmap handle of its own, so the size is read and the
    // handle deleted in one place.
    auto size = [&](void* bitmap) {
        const std::pair<uint32_t, uint32_t> wh{NF_FN(Lib(), NorvaFramework_Interop_Bitmap_Width_get)(bitmap),
                                               NF_FN(Lib(), NorvaFramework_Interop_Bitmap_Height_get)(bitmap)};
        NF_FN(Lib(), delete_NorvaFramework_Interop_Bitmap)(bitmap);
        return wh;
    };
    const auto first = size(NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_IPageHolder_GetThumbnail)(holder));
    // 8.5 inches at 30 DPI are 255 pixels. The width follows from the page's shape, about 257
    // pixels for 101 by 100 points, so the test just asks for more than the height.
    EXPECT_EQ(first.second, 255u);
    EXPECT_GT(first.first, first.second);
    // Asking again gives the same size and no second event, which shows that the first thumbnail
    // was kept.
    EXPECT_EQ(size(NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_IPageHolder_GetThumbnail)(holder)), first);
    EXPECT_EQ(model.Events().thumbnailsChanged, 1);

    model.Select({0});
    ASSERT_TRUE(model.Execute(kRotate, 90));
    // Rotating keeps the holder, so the handle from before the edit still works. A quarter turn
    // swaps width and height, and making the new image raises the second event.
    const auto turned = size(NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_IPageHolder_GetThumbnail)(holder));
    EXPECT_EQ(turned, std::make_pair(first.second, first.first));
    EXPECT_EQ(model.Events().thumbnailsChanged, 2);
    NF_FN(Lib(), delete_NorvaFramework_Model_Pdf_Pages_IPageHolder)(holder);
    EXPECT_TRUE(fe::Reports().empty()) << (fe::Reports().empty() ? "" : fe::Reports().front().message);
}

} // namespace

namespace {

TEST_F(PageOrganiserTest, ClosingAnUntitledModelLeavesTheCallersFile)
{
    const std::string path = WriteNumberedPages(folder, 2);
    Organiser model;
    model.Open(path);
    NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PagesModelBase_IsUntitled_set)(model.Handle(), 1);
    // Marking the model as untitled makes it count as modified, although no page has been edited.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PagesModelBase_Modified_get)(model.Handle()), 1u);
    NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PagesModelBase_Close)(model.Handle());
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(model.PageCount(), 0);
    EXPECT_TRUE(fe::Reports().empty());
}

} // namespace

namespace {

TEST_F(PageOrganiserTest, PagesOfAnotherModelArePastedThroughATemporaryFileAndUndone)
{
    Organiser other;
    // The source has 4 pages so that the pasted pages 2 and 3 have widths that the 2 pages of the
    // receiving model do not have.
    other.Open(WriteNumberedPages(folder, 4, "other.pdf"));
    // The other model's pages 2 and 3 (widths 103 and 104).
    void* holders = NF_FN(Lib(), new_NorvaFramework_Model_Pdf_Pages_IPageHoldersCollection__SWIG_0)();
    for (int32_t index : {2, 3}) {
        void* holder = NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetPageHolder)(other.Handle(), index);
        // The holder handle is deleted right after it is added, so the collection does not depend
        // on the caller's handle.
        NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_IPageHoldersCollection_Add)(holders, holder);
        NF_FN(Lib(), delete_NorvaFramework_Model_Pdf_Pages_IPageHolder)(holder);
    }
    Organiser model;
    model.Open(WriteNumberedPages(folder, 2));
    NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PagesModelBase_InsertRange__SWIG_1)(model.Handle(), 1, holders);
    // The collection is released before saving, undo and redo, so none of these steps may rely on
    // it.
    NF_FN(Lib(), delete_NorvaFramework_Model_Pdf_Pages_IPageHoldersCollection)(holders);
    EXPECT_TRUE(fe::Reports().empty()) << (fe::Reports().empty() ? "" : fe::Reports().front().message);
    EXPECT_EQ(model.PageCount(), 4);

    const std::string saved = (folder / "saved.pdf").string();
    ASSERT_TRUE(model.SaveCopy(saved));
    // Position 1 lies between the model's own two pages, so the pasted pages appear there in their
    // own order: 0, 2, 3, 1.
    EXPECT_EQ(ReadSaved(saved), Plain({0, 2, 3, 1}));
    model.Undo();
    ASSERT_TRUE(model.SaveCopy(saved));
    EXPECT_EQ(ReadSaved(saved), Plain({0, 1}));
    // The redo has to bring the pasted pages back from what the model itself kept, since the list
    // of holders is gone by now.
    model.Redo();
    ASSERT_TRUE(model.SaveCopy(saved));
    EXPECT_EQ(ReadSaved(saved), Plain({0, 2, 3, 1}));
}

} // namespace
