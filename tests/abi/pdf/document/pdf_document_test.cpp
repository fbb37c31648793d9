// The PDF document through the real library: construction, opening with
// and without a password, the failures of opening, the security getters and
// closing.
#include "tests/abi/abi_support.h"
#include "tests/abi/document_api.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

using namespace fe;

namespace {

// Drives one PDF document through its life: made, opened, refused, closed and opened again. Get
// calls exports on the PDF handle and BaseGet on the base document handle; both reach the same
// object, so state set through one shows through the other. Failures arrive as reports with a slot
// and a message, not as return values, so a test takes or clears the reports it expects before it
// checks that none are left. The security state is compared as one line of text.
const char* const kFourPages = "sample-files/004-pdflatex-4-pages/pdflatex-4-pages.pdf";
// Opens with the password "view"; an empty password, "View" and "wrong" are all refused.
const char* const kUserAndOwner = "qpdf/encrypted/enc-R3,V2,U=view,O=master.pdf";

// Both the PDF and the base getter for the extension go through the helper here, so the handle
// passed must be the one that the getter belongs to: Pdf() for the first, Base() for the second.
class PdfDocumentTest : public ExportTest {
protected:
    // The extension is a view the library keeps, not a buffer to free.
    static std::u16string Extension(const char16_t* (*getter)(void*), void* self) { return U16(getter(self)); }
};

TEST_F(PdfDocumentTest, NewDocumentHoldsNothingAndClosesQuietly)
{
    FrontDocument doc(Lib());
    ASSERT_NE(doc.Pdf(), nullptr);
    EXPECT_EQ(doc.Security(), "loaded 0, mode 0, algorithm 0, permissions 0");
    EXPECT_EQ(doc.BaseGet(NF_FN(Lib(), NorvaFramework_Plumbing_Document_IsLoaded_get)), 0u);
    EXPECT_EQ(doc.BaseGet(NF_FN(Lib(), NorvaFramework_Plumbing_Document_GetLastError)), 0u);
    EXPECT_EQ(doc.BaseGet(NF_FN(Lib(), NorvaFramework_Plumbing_Document_GetObjectType)), 0u);
    // The size without a loaded file; the next test expects 56 more once one is open.
    EXPECT_EQ(doc.BaseGet(NF_FN(Lib(), NorvaFramework_Plumbing_Document_GetMemorySize)), 224u);
    EXPECT_EQ(Extension(NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_GetExtension), doc.Pdf()), u".pdf");
    EXPECT_EQ(Extension(NF_FN(Lib(), NorvaFramework_Plumbing_Document_GetExtension), doc.Base()), u".pdf");
    EXPECT_EQ(doc.Path(), "");
    // Closing is harmless on a document that was never opened, and again when repeated: both calls
    // return 0 and nothing is reported.
    EXPECT_EQ(doc.Close(), 0u);
    EXPECT_EQ(doc.Close(), 0u);
    EXPECT_TRUE(Reports().empty());

    EXPECT_EQ(doc.BaseGet(NF_FN(Lib(), NorvaFramework_Plumbing_Document_Dirty_get)), 0u);
    EXPECT_EQ(TakeReport("DontUseNativeDocumentAfterClose"), "invalid");
    // The same closed state is reported in different words: the Dirty getter says
    // DontUseNativeDocumentAfterClose, this one DocumentMustBeOpen. Each getter still returns a
    // neutral value, 0 or null.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_NativeDataBase)(doc.Pdf()), nullptr);
    EXPECT_EQ(TakeReport("DocumentMustBeOpen"), "invalid");
}

TEST_F(PdfDocumentTest, OpenedFileIsLoadedCleanAndClosesForEveryHolder)
{
    const std::string path = Corpus(kFourPages);
    FrontDocument doc(Lib(), path.c_str());
    EXPECT_EQ(doc.Path(), path);
    doc.Open();
    ASSERT_TRUE(Reports().empty()) << Reports().front().message;
    EXPECT_EQ(doc.Security(), "loaded 1, mode 0, algorithm 0, permissions f3c");
    EXPECT_EQ(doc.BaseGet(NF_FN(Lib(), NorvaFramework_Plumbing_Document_IsLoaded_get)), 1u);
    EXPECT_EQ(doc.BaseGet(NF_FN(Lib(), NorvaFramework_Plumbing_Document_Dirty_get)), 0u);
    EXPECT_EQ(doc.Get(NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_IsModified_get)), 0u);
    EXPECT_EQ(doc.BaseGet(NF_FN(Lib(), NorvaFramework_Plumbing_Document_GetMemorySize)), 224u + 56u);

    auto database = NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_NativeDataBase);
    void* first = database(doc.Pdf());
    EXPECT_NE(first, nullptr);
    // The pointer is stable while the document stays open; a second call gives the same one.
    EXPECT_EQ(database(doc.Pdf()), first);

    // A second box of the same document is the same object.
    void* again = NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_SWIGSmartPtrUpcast)(doc.Pdf());
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Plumbing_Document_IsEqual)(doc.Base(), again), 1u);
    // The upcast made a box of its own that the caller must delete. Deleting it does not end the
    // document, which is used further below.
    NF_FN(Lib(), delete_NorvaFramework_Plumbing_Document)(again);

    // Set through the base handle, read through the PDF handle: Dirty and IsModified agree.
    doc.BaseSet(NF_FN(Lib(), NorvaFramework_Plumbing_Document_Dirty_set), 1);
    EXPECT_EQ(doc.Get(NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_IsModified_get)), 1u);
    EXPECT_TRUE(Reports().empty());

    // The document is marked modified here, yet closing still returns 0.
    EXPECT_EQ(doc.Close(), 0u);
    EXPECT_EQ(doc.Get(NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_IsPdfLoaded)), 0u);
    EXPECT_EQ(doc.BaseGet(NF_FN(Lib(), NorvaFramework_Plumbing_Document_IsLoaded_get)), 0u);
    EXPECT_EQ(doc.BaseGet(NF_FN(Lib(), NorvaFramework_Plumbing_Document_GetMemorySize)),
              224u + 56u); // the cache keeps its value until refreshed
    // Recomputes the cached size, which falls from 280 (224 + 56) back to 224.
    NF_FN(Lib(), NorvaFramework_Plumbing_Document_OnMemorySizeChanged)(doc.Base());
    EXPECT_EQ(doc.BaseGet(NF_FN(Lib(), NorvaFramework_Plumbing_Document_GetMemorySize)), 224u);
    // Called only for the report it causes; the value is not checked. Both reports are taken here
    // so that the list can be empty after the document is opened again.
    doc.BaseGet(NF_FN(Lib(), NorvaFramework_Plumbing_Document_Dirty_get));
    TakeReport("DontUseNativeDocumentAfterClose");
    doc.Get(NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_IsModified_get));
    TakeReport("DontUseNativeDocumentAfterClose");

    // Closed, the document opens again.
    doc.Open();
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ(doc.Get(NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_IsPdfLoaded)), 1u);
}

TEST_F(PdfDocumentTest, OpenFailuresReachTheirCallbacks)
{
    ScratchFolder scratch;
    // The accented letter makes the not-found report show that a path beyond ASCII comes back
    // intact.
    const std::string missing = scratch / "missing \u00e9.pdf";
    // An encrypted file whose security handler no engine has (the name has
    // the standard one's length, so the offsets stay right).
    const std::string unknownHandler = scratch / "unknown-handler.pdf";
    std::string bytes = FileBytes(Corpus("qpdf/encrypted/enc-R2,V1.pdf"));
    const std::size_t filter = bytes.find("/Filter /Standard");
    // Without this stop, a sample lacking the text would send npos to replace, which throws
    // std::out_of_range.
    ASSERT_NE(filter, std::string::npos);
    // Both names fill 17 bytes: "/Filter" is 7, the space 1, "/Standard" and "/NorvaLok" 9 each. A
    // longer or shorter name would shift every later object away from its cross-reference offset.
    bytes.replace(filter, 17, "/Filter /NorvaLok");
    // The unnamed stream is destroyed at the end of this statement, so the bytes are flushed and
    // the file closed before the library opens it.
    std::ofstream(unknownHandler, std::ios::binary) << bytes;
    struct Case {
        std::string path;
        std::string password;
        std::string slot;
        std::string message;
        uint32_t lastError;
    };
    // The first three rows fail with the last error still 0; the others leave a nonzero code. A
    // folder counts as not found, just like a missing file, while an image that exists is bad
    // data. "View" is refused where "view" would open the file, so passwords are case-sensitive.
    const Case cases[] = {
        {"", "", "invalid", "PathMustBeSet", 0},
        {missing, "", "notfound", "", 0},
        {scratch.Path().string(), "", "notfound", "", 0},
        {Corpus("qpdf/damaged/bad1.pdf"), "", "invalid", "BadDataOpeningFile", 5},
        {Corpus(kUserAndOwner), "", "framework", "WrongPassword", 31},
        {Corpus(kUserAndOwner), "View", "framework", "WrongPassword", 31},
        {Corpus("sample-files/007-imagemagick-images/smile.png"), "", "invalid", "BadDataOpeningFile", 5},
        {unknownHandler, "", "framework", "UnsupportedSecurityHandler", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " [" + c.password + "]");
        FrontDocument doc(Lib(), c.path.c_str());
        // Drops whatever came before, so that the report read next is the one from Open.
        ClearReports();
        doc.Open(c.password);
        const Report report = Single();
        EXPECT_EQ(report.slot, c.slot);
        EXPECT_EQ(report.message, c.message);
        // Only the not-found rows compare the path, in UTF-16 as the callback received it.
        if (c.slot == "notfound") {
            EXPECT_EQ(report.path, U16(c.path));
        }
        EXPECT_EQ(doc.BaseGet(NF_FN(Lib(), NorvaFramework_Plumbing_Document_GetLastError)), c.lastError);
        EXPECT_EQ(doc.Get(NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_IsPdfLoaded)), 0u);
        EXPECT_EQ(doc.BaseGet(NF_FN(Lib(), NorvaFramework_Plumbing_Document_IsLoaded_get)), 0u);
    }
}

// A refused password does not return the document to its unopened state. Even the right password
// is then answered with DocumentAlreadyOpen, so a caller must close before trying again.
TEST_F(PdfDocumentTest, WrongPasswordKeepsTheEngineDocumentUntilClosed)
{
    FrontDocument doc(Lib(), Corpus(kUserAndOwner).c_str());
    doc.Open("wrong");
    EXPECT_EQ(TakeReport("WrongPassword"), "framework");
    doc.Open("view");
    EXPECT_EQ(TakeReport("DocumentAlreadyOpen"), "invalid");
    EXPECT_EQ(doc.Close(), 0u);
    doc.Open("view");
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ(doc.Security(), "loaded 1, mode 1, algorithm 3, permissions 320");
    // The earlier wrong password leaves no trace in the last error after the close and the
    // successful open.
    EXPECT_EQ(doc.BaseGet(NF_FN(Lib(), NorvaFramework_Plumbing_Document_GetLastError)), 0u);
}

TEST_F(PdfDocumentTest, PathChangeOfALoadedDocumentMarksItModified)
{
    FrontDocument doc(Lib(), Corpus(kFourPages).c_str());
    doc.Open();
    EXPECT_EQ(doc.BaseGet(NF_FN(Lib(), NorvaFramework_Plumbing_Document_Dirty_get)), 0u);
    // Setting an equal path is no change, so Dirty stays 0; only the different path below turns it
    // to 1. That path is just stored: nothing is reported although no file is opened or written
    // there.
    doc.SetPath(Corpus(kFourPages));
    EXPECT_EQ(doc.BaseGet(NF_FN(Lib(), NorvaFramework_Plumbing_Document_Dirty_get)), 0u);
    doc.SetPath("/elsewhere/copy.pdf");
    EXPECT_EQ(doc.BaseGet(NF_FN(Lib(), NorvaFramework_Plumbing_Document_Dirty_get)), 1u);
    EXPECT_EQ(doc.Path(), "/elsewhere/copy.pdf");
    EXPECT_TRUE(Reports().empty());
}

TEST_F(PdfDocumentTest, PlainPropertiesAndCasts)
{
    // Never opened: these properties can be set and read without a loaded file.
    FrontDocument doc(Lib());
    EXPECT_EQ(doc.BaseGet(NF_FN(Lib(), NorvaFramework_Plumbing_Document_OverwriteMode_get)), 0u);
    doc.BaseSet(NF_FN(Lib(), NorvaFramework_Plumbing_Document_OverwriteMode_set), 2);
    EXPECT_EQ(doc.BaseGet(NF_FN(Lib(), NorvaFramework_Plumbing_Document_OverwriteMode_get)), 2u);
    doc.BaseSet(NF_FN(Lib(), NorvaFramework_Plumbing_Document_RequiresOptimization_set), 1);
    EXPECT_EQ(doc.BaseGet(NF_FN(Lib(), NorvaFramework_Plumbing_Document_RequiresOptimization_get)), 1u);

    auto cast = NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_DynamicCast);
    EXPECT_EQ(cast(nullptr), nullptr);
    // The cast gives a new box on the same document, and the upcast below gives another. Both are
    // deleted here, separately from the handles that doc holds.
    void* back = cast(doc.Base());
    ASSERT_NE(back, nullptr);
    // The same object: its document view equals the document's.
    void* up = NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_SWIGSmartPtrUpcast)(back);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Plumbing_Document_IsEqual)(doc.Base(), up), 1u);
    NF_FN(Lib(), delete_NorvaFramework_Plumbing_Document)(up);
    NF_FN(Lib(), delete_NorvaFramework_Pdf_PdfDocument)(back);

    // The base Create has nothing to do for this document and answers through the notimpl slot.
    NF_FN(Lib(), NorvaFramework_Plumbing_Document_Create)(doc.Base());
    EXPECT_EQ(TakeReport("NotImplemented"), "notimpl");
    // The PDF document's own catalog, which an unopened document has not.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Plumbing_Document_GetCatalog)(doc.Base()), nullptr);
    EXPECT_EQ(TakeReport("DontUseNativeDocumentAfterClose"), "invalid");
}

TEST_F(PdfDocumentTest, CatalogAndPageCollectionInterfaces)
{
    // Built directly, without a document behind them, these interface objects answer with
    // defaults: page 0, no pages, type 0.
    void* catalog = NF_FN(Lib(), new_NorvaFramework_Plumbing_ICatalog)();
    ASSERT_NE(catalog, nullptr);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Plumbing_ICatalog_GetCurrentPage)(catalog), 0);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Plumbing_ICatalog_GetPages)(catalog), nullptr);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Plumbing_ICatalog_GetObjectType)(catalog), 0u);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Plumbing_ICatalog_GetMemorySize)(catalog), 16u);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Plumbing_ICatalog_IsEqual)(catalog, catalog), 1u);
    // Comparing with null is a plain "not equal"; the check at the end of the test shows that it
    // is not reported.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Plumbing_ICatalog_IsEqual)(catalog, nullptr), 0u);

    void* pages = NF_FN(Lib(), new_NorvaFramework_Plumbing_IPagesCollection)();
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Plumbing_IPagesCollection_PageCount_get)(pages), 0);
    // The hash has no fixed value to compare with, so anything but 0 passes.
    EXPECT_NE(NF_FN(Lib(), NorvaFramework_Plumbing_IPagesCollection_GetNativeHashCode)(pages), 0);
    NF_FN(Lib(), delete_NorvaFramework_Plumbing_IPagesCollection)(pages);
    NF_FN(Lib(), delete_NorvaFramework_Plumbing_ICatalog)(catalog);
    EXPECT_TRUE(Reports().empty());
}

} // namespace
