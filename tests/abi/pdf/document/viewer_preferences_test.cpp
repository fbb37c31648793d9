// The viewer preferences through their exports, reached from a catalog
// (the catalog's exports make them).
#include "pdf/document/exports/catalog_exports.h"
#include "pdf/document/exports/info_exports.h"
#include "tests/abi/abi_support.h"
#include "tests/abi/document_api.h"
#include "tests/abi/emitted_text.h"
#include "tests/abi/pdf_fixture.h"
#include "tests/common/client_tool.h"

#include <gtest/gtest.h>

#include <string>

using namespace fe;

namespace {

// Checks that viewer preferences made from a catalog can be set, read, emitted and saved through
// the exported functions. A Catalog wrapper is created from an open document, and it in turn
// creates or finds the ViewerPreferences wrapper on which the properties are set. Enumerations and
// flags cross as plain numbers, while page ranges cross as separate objects. Wrappers and ranges
// returned by the exports are freed by the test, each with its own delete function. The first test
// covers values, refusals and a closed document, the second a round trip through a saved file.
class ViewerPreferencesAbi : public ExportTest {};

TEST_F(ViewerPreferencesAbi, ACatalogMakesThemOnceAndTheyCrossAsNumbers)
{
    ScratchFolder folder;
    const std::string path = folder / "plain.pdf";
    WriteFixture(path, {});
    FrontDocument doc(Lib(), path.c_str());
    doc.Open();
    void* catalog = NF_FN(Lib(), NorvaFramework_Pdf_Catalog_Create)(doc.Pdf());
    ASSERT_NE(catalog, nullptr);
    // Reading does not create: a catalog without preferences gives null and the document stays
    // unmodified. The entry appears, and the modified flag with it, on Create.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Catalog_GetViewerPreferences__SWIG_0)(catalog), nullptr);
    EXPECT_FALSE(doc.Get(NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_IsModified_get)));

    void* vp = NF_FN(Lib(), NorvaFramework_Pdf_ViewerPreferences_Create)(catalog);
    ASSERT_NE(vp, nullptr);
    EXPECT_TRUE(doc.Get(NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_IsModified_get)));
    // A second Create finds the existing preferences instead of replacing them. IsEqual is used
    // because the handles are separate wrappers, each deleted on its own at the end.
    void* again = NF_FN(Lib(), NorvaFramework_Pdf_ViewerPreferences_Create)(catalog);
    void* got = NF_FN(Lib(), NorvaFramework_Pdf_Catalog_GetViewerPreferences__SWIG_1)(catalog, 2);
    EXPECT_TRUE(NF_FN(Lib(), NorvaFramework_Pdf_ViewerPreferences_IsEqual)(vp, again));
    EXPECT_TRUE(NF_FN(Lib(), NorvaFramework_Pdf_ViewerPreferences_IsEqual)(vp, got));
    // A null catalog gives null without a report, unlike the null page range further down, which
    // is reported.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_ViewerPreferences_Create)(nullptr), nullptr);
    EXPECT_TRUE(Reports().empty());

    // A flag is normalised on the way: 2 goes in and 1 is read back.
    NF_FN(Lib(), NorvaFramework_Pdf_ViewerPreferences_FitWindow_set)(vp, 2);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_ViewerPreferences_FitWindow_get)(vp), 1u);
    NF_FN(Lib(), NorvaFramework_Pdf_ViewerPreferences_Duplex_set)(vp, 2);
    NF_FN(Lib(), NorvaFramework_Pdf_ViewerPreferences_NumberOfCopies_set)(vp, 3);
    // 6 is refused with a report and the earlier 3 stays, so a failed set leaves the property as
    // it was.
    NF_FN(Lib(), NorvaFramework_Pdf_ViewerPreferences_NumberOfCopies_set)(vp, 6);
    EXPECT_EQ(TakeReport("InvalidParameter"), "general");
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_ViewerPreferences_NumberOfCopies_get)(vp), 3);
    NF_FN(Lib(), NorvaFramework_Pdf_ViewerPreferences_SetPrintPageRange)(vp, nullptr);
    EXPECT_EQ(TakeReport("ArgumentNull"), "general");
    // Values that were never set are emitted with their defaults; only Duplex, FitWindow and
    // NumberOfCopies come from the calls above. No page range is listed, because the null one was
    // refused. The names follow in alphabetical order, and the comparison is exact, so a new
    // property or a changed order breaks it.
    EXPECT_EQ(EmittedText(NF_FN(Lib(), NorvaFramework_Pdf_ViewerPreferences_Emit), vp),
              "start:ViewerPreferences value:CenterWindow=false value:DisplayDocumentTitle=false "
              "value:Duplex=DuplexFlipLongEdge value:FitWindow=true value:HideMenuBar=false value:HideToolBar=false "
              "value:HideWindowUI=false value:NonFullScreenPageMode=UseNone value:NumberOfCopies=3 "
              "value:PickTrayByPdfSize=false value:PrintArea=CropBox value:PrintClip=CropBox "
              "value:PrintScaling=AppDefault value:ReadingDirection=L2R value:ViewArea=CropBox "
              "value:ViewClip=CropBox end:");

    void* range = NF_FN(Lib(), NorvaFramework_PageRange_Parse)(u"2-4,7");
    NF_FN(Lib(), NorvaFramework_Pdf_ViewerPreferences_SetPrintPageRange)(vp, range);
    // The range is fetched twice and compared by value, and both results are deleted below along
    // with the parsed one.
    void* first = NF_FN(Lib(), NorvaFramework_Pdf_ViewerPreferences_GetPrintPageRange)(vp);
    void* second = NF_FN(Lib(), NorvaFramework_Pdf_ViewerPreferences_GetPrintPageRange)(vp);
    EXPECT_TRUE(NF_FN(Lib(), NorvaFramework_PageRange_IsEqual)(first, second));
    EXPECT_EQ(Utf8(Lib().TakeString(NF_FN(Lib(), NorvaFramework_PageRange_ToString)(first))), "2-4,7");
    EXPECT_TRUE(Reports().empty());

    doc.Close();
    // After the close the wrapper still exists, but the getter returns 0 and reports. A 0 alone
    // therefore does not mean that the flag is off.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_ViewerPreferences_FitWindow_get)(vp), 0u);
    EXPECT_EQ(TakeReport("DontUseNativeDocumentAfterClose"), "invalid");
    // Freeing the ranges and wrappers after the document has been closed is part of what is
    // exercised here.
    for (void* r : {range, first, second}) {
        NF_FN(Lib(), delete_NorvaFramework_PageRange)(r);
    }
    for (void* v : {vp, again, got}) {
        NF_FN(Lib(), delete_NorvaFramework_Pdf_ViewerPreferences)(v);
    }
    NF_FN(Lib(), delete_NorvaFramework_Pdf_Catalog)(catalog);
}

// What the front end sets on a document's opening view survives a save that
// qpdf then checks.
TEST_F(ViewerPreferencesAbi, PreferencesLayoutAndModeAreKeptByASave)
{
    ScratchFolder folder;
    const std::string path = folder.Copy("sample-files/004-pdflatex-4-pages/pdflatex-4-pages.pdf", "in.pdf");
    const std::string saved = folder / "out.pdf";
    {
        // The inner scope ends the first document's life before qpdf checks the output and a
        // second document opens it.
        FrontDocument doc(Lib(), path.c_str());
        doc.Open();
        void* catalog = NF_FN(Lib(), NorvaFramework_Pdf_Catalog_Create)(doc.Pdf());
        void* vp = NF_FN(Lib(), NorvaFramework_Pdf_ViewerPreferences_Create)(catalog);
        NF_FN(Lib(), NorvaFramework_Pdf_ViewerPreferences_HideToolBar_set)(vp, 1);
        NF_FN(Lib(), NorvaFramework_Pdf_ViewerPreferences_ReadingDirection_set)(vp, 1);
        NF_FN(Lib(), NorvaFramework_Pdf_ViewerPreferences_PrintScaling_set)(vp, 1);
        void* range = NF_FN(Lib(), NorvaFramework_PageRange_Parse)(u"2-3");
        NF_FN(Lib(), NorvaFramework_Pdf_ViewerPreferences_SetPrintPageRange)(vp, range);
        // The range is freed before the save, so the preferences must not need it any more once
        // SetPrintPageRange has returned.
        NF_FN(Lib(), delete_NorvaFramework_PageRange)(range);
        NF_FN(Lib(), NorvaFramework_Pdf_Catalog_PageLayout_set)(catalog, 3);
        NF_FN(Lib(), NorvaFramework_Pdf_Catalog_PageMode_set)(catalog, 2);
        doc.SaveAs(saved);
        NF_FN(Lib(), delete_NorvaFramework_Pdf_ViewerPreferences)(vp);
        NF_FN(Lib(), delete_NorvaFramework_Pdf_Catalog)(catalog);
        EXPECT_TRUE(Reports().empty()) << Reports()[0].message;
    }
    const nf_test::ToolOutput check = nf_test::RunTool("qpdf --check '" + saved + "'");
    EXPECT_EQ(check.code, 0) << check.text;

    FrontDocument doc(Lib(), saved.c_str());
    doc.Open();
    void* catalog = NF_FN(Lib(), NorvaFramework_Pdf_Catalog_Create)(doc.Pdf());
    // Uses the getter and not Create, which would make missing preferences anew and so hide their
    // loss in the save.
    void* vp = NF_FN(Lib(), NorvaFramework_Pdf_Catalog_GetViewerPreferences__SWIG_0)(catalog);
    ASSERT_NE(vp, nullptr);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_ViewerPreferences_HideToolBar_get)(vp), 1u);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_ViewerPreferences_ReadingDirection_get)(vp), 1);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_ViewerPreferences_PrintScaling_get)(vp), 1);
    void* range = NF_FN(Lib(), NorvaFramework_Pdf_ViewerPreferences_GetPrintPageRange)(vp);
    EXPECT_EQ(Utf8(Lib().TakeString(NF_FN(Lib(), NorvaFramework_PageRange_ToString)(range))), "2-3");
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Catalog_PageLayout_get)(catalog), 3);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Catalog_PageMode_get)(catalog), 2);
    NF_FN(Lib(), delete_NorvaFramework_PageRange)(range);
    NF_FN(Lib(), delete_NorvaFramework_Pdf_ViewerPreferences)(vp);
    NF_FN(Lib(), delete_NorvaFramework_Pdf_Catalog)(catalog);
    EXPECT_TRUE(Reports().empty());
}

} // namespace
