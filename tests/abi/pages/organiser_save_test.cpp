// The organiser's save through the real ABI: its progress in three phases,
// the initial view and document information written into the file, and
// the optimised and plain writes, judged by qpdf.
#include "tests/abi/pages/organiser_front_end.h"

#include "tests/common/command_line.h"
#include "tests/common/page_fixture.h"
#include "tests/common/temp_folder.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <functional>
#include <regex>

namespace {

using fe::Organiser;

// Operation codes given to Execute as its first argument. They cross the ABI as plain numbers, so
// the compiler cannot notice when one no longer matches the library.
constexpr int32_t kMove = 2, kRotate = 4, kDelete = 5;

using Progress = std::vector<std::vector<uint32_t>>;

// Keeps what a test makes in one temporary folder: WritePages builds the input there, the saves go
// to Saved(), and the tests read that file back with QPDF or the qpdf tool instead of trusting the
// model's own account of it.
class OrganiserSaveTest : public fe::ExportTest {
protected:
    std::string WritePages(int n, const std::string& name)
    {
        std::vector<nf_test::FixturePage> pages;
        for (int i = 0; i < n; ++i) {
            // The pages share their text and differ in width alone: page i is 101 + i wide, so a
            // five-page file runs from 101 to 105.
            pages.push_back({"0 0 " + std::to_string(101 + i) + " 100", "BT /F1 12 Tf 10 10 Td (p) Tj ET"});
        }
        const std::string path = (folder / name).string();
        nf_test::WritePageFixture(path, pages);
        return path;
    }

    // One fixed path for the whole test. A later save replaces the earlier result, so a test has
    // to read the file before it saves again.
    std::string Saved() const { return (folder / "saved.pdf").string(); }

    // Needed where a test chooses the flags itself. The three bools stand side by side and convert
    // silently, so swapping two of them still compiles and asks for a different kind of save.
    bool SaveWith(Organiser& model, bool selectedOnly, bool saveCopy, bool noOptimize)
    {
        return NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PagesModelBase_Save__SWIG_3)(
                   model.Handle(), fe::U16(Saved()).c_str(), selectedOnly, saveCopy, noOptimize) != 0;
    }

    // Edits the model's initial view through its exports.
    static void EditView(Organiser& model, const std::function<void(void*)>& edit)
    {
        // The handle is released as soon as the edit is done, and the save comes later. The tests
        // therefore also depend on the setters reaching the model's own view and not just this
        // handle.
        void* view = NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetInitialView)(model.Handle());
        edit(view);
        NF_FN(Lib(), delete_NorvaFramework_Model_Pdf_Pages_Plumbing_InitialView)(view);
    }

    // The saved file's catalog entry (resolved and written out), "" when absent.
    static std::string Catalog(QPDF& pdf, const std::string& key)
    {
        QPDFObjectHandle value = pdf.getRoot().getKey(key);
        // QPDF returns a null object for a missing key, which is how an absent entry becomes the
        // empty string. A plain unparse would print an indirect value as a reference, and the
        // comparison needs its content.
        return value.isNull() ? std::string() : value.unparseResolved();
    }

    // Finds the zero-based position of a page by its object and generation number, since a
    // destination refers to the page object and holds no index. The result is -1 when the object
    // is not among the pages of the document.
    static int PageNumberOf(QPDF& pdf, QPDFObjectHandle page)
    {
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
        for (std::size_t i = 0; i < pages.size(); ++i) {
            if (pages[i].getObjectHandle().getObjGen() == page.getObjGen()) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    // GoogleTest builds a new fixture for each test, so the tests share no files. The models are
    // locals of the test bodies and are gone before this member is destroyed.
    nf_test::TempFolder folder{"nf-organiser-save"};
};

TEST_F(OrganiserSaveTest, ProgressCountsTheHoldersThenTheRunsOfPagesThenEnds)
{
    // Pages 2, 3 then 0, 1 of one file are two runs; one deleted page is
    // a holder the gathering passes but does not count.
    Organiser model;
    model.Open(WritePages(5, "five.pdf"));
    model.Select({4});
    ASSERT_TRUE(model.Execute(kDelete, 0, false));
    model.Select({2, 3});
    // Puts the order at 2, 3, 0, 1. Without the move the four remaining pages would follow one
    // another in the file and form a single run.
    ASSERT_TRUE(model.Execute(kMove, 0));
    // This 3 is the factor in both expected maxima. It has to be set before the save that raises
    // the events.
    NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PagesModelBase_ProgressFraction_set)(model.Handle(), 3);
    // Hidden holders (the deleted page, the moved pages' old places) count
    // in the maximum, not in the ticks.
    const uint32_t holders = NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_IPageHoldersCollection_size)(
        NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetAllPages)(model.Handle()));
    // Makes sure hidden holders really are in the collection, otherwise a maximum built from the
    // four visible pages would pass as well. The count is taken before the save because a full
    // save reopens the model on the written file.
    ASSERT_GT(holders, 4u);
    ASSERT_TRUE(model.Save(Saved()));
    // Worked out from the live count, not fixed: with 7 holders, for example, the maximum would be
    // 7 x 3 x 2 = 42.
    const uint32_t gathering = holders * 3 * 2;
    const Progress expected = {
        {1, 0, gathering}, {1, 1, gathering}, {1, 2, gathering}, {1, 3, gathering},
        {1, 4, gathering}, {2, 2, 12},        {2, 3, 12},        {2, 4, 12}, // two runs x 3 x 2
        {3, 4, 12},
    };
    // Each entry is phase, position, maximum. The whole list is compared, so a missing, repeated
    // or reordered event fails too. The first phase climbs to 4 for the four visible pages, the
    // second starts at 2 and gains one for each run, and the third reports 4 once more.
    EXPECT_EQ(model.Events().saveProgress, expected);
    EXPECT_TRUE(fe::Reports().empty());

    // Nothing to save raises nothing and writes nothing.
    model.Events().saveProgress.clear();
    // It is the empty selection together with selectedOnly that leaves nothing to save; the model
    // itself still has its pages.
    model.Select({});
    EXPECT_FALSE(SaveWith(model, true, false, false));
    EXPECT_TRUE(model.Events().saveProgress.empty());
}

TEST_F(OrganiserSaveTest, TheInitialViewIsWrittenIntoTheCatalog)
{
    struct Case {
        const char* what;
        std::function<void(void*)> edit;
        int openPage; // -1: no open action
        // The items of the open action after the page, joined by single spaces.
        std::string fit;
        // Catalog entries as Catalog() returns them, so an empty string demands that the key is
        // absent.
        std::string pageMode, pageLayout, preferences;
    };
    using namespace std::placeholders;
    // Binds a setter export to a value and leaves the view open, because the view exists only once
    // EditView has fetched it from an opened model.
    auto set = [](auto setter, auto value) { return [setter, value](void* view) { setter(view, value); }; };
    // Runs two edits in order; rows that need more nest it. The edits are captured by copy, so the
    // result can outlive the temporaries it was built from.
    auto both = [](std::function<void(void*)> a, std::function<void(void*)> b) {
        return [a, b](void* view) {
            a(view);
            b(view);
        };
    };
    auto percent = set(NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Plumbing_InitialView_Percent_set), 100.0);
    // The rows use two kinds: 1 writes the percentage as a zoom, so 150 becomes 1.5 in /XYZ, and 3
    // writes /FitH and leaves the percentage out.
    auto magnification = [&](uint32_t kind) {
        return set(NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Plumbing_InitialView_Magnification_set), kind);
    };
    // Each row sets a percentage, and 100 alone must not produce an open action. /PageMode holds a
    // single value, so in the full screen row the navigation tab moves to /NonFullScreenPageMode.
    // Preferences are compared as text, in the key order in which QPDF prints a dictionary, not
    // the order of the setters.
    const std::vector<Case> cases = {
        {"the default view", percent, -1, "", "/UseNone", "/SinglePage", ""},
        {"the second page at the viewer's zoom",
         both(percent,
              set(NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Plumbing_InitialView_OpenToPageTargetID_set), 1u)),
         1, "/XYZ null null null", "/UseNone", "/SinglePage", ""},
        {"150 percent",
         both(set(NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Plumbing_InitialView_Percent_set), 150.0),
              magnification(1)),
         0, "/XYZ -32768 -32768 1.5", "/UseNone", "/SinglePage", ""},
        {"fit the width", both(percent, magnification(3)), 0, "/FitH -32768", "/UseNone", "/SinglePage", ""},
        {"full screen with thumbnails beside it",
         both(both(percent,
                   set(NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Plumbing_InitialView_OpenInFullScreenMode_set), 1u)),
              set(NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Plumbing_InitialView_NavigationTab_set), 2u)),
         -1, "", "/FullScreen", "/SinglePage", "<< /NonFullScreenPageMode /UseThumbs >>"},
        {"two columns, outlines, window flags",
         both(both(percent,
                   set(NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Plumbing_InitialView_InitialPageLayout_set), 3u)),
              both(set(NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Plumbing_InitialView_NavigationTab_set), 1u),
                   both(set(NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Plumbing_InitialView_HideMenuBar_set), 1u),
                        set(NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Plumbing_InitialView_CenterWindowOnScreen_set),
                            1u)))),
         -1, "", "/UseOutlines", "/TwoColumnLeft", "<< /CenterWindow true /HideMenubar true >>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Organiser model;
        model.Open(WritePages(2, "two.pdf"));
        EditView(model, c.edit);
        ASSERT_TRUE(model.Save(Saved()));
        ASSERT_TRUE(fe::Reports().empty()) << fe::Reports().front().message;
        // Lives for one round, so the reader has let go of the file before the next row saves over
        // the same path.
        QPDF pdf;
        pdf.processFile(Saved().c_str());
        QPDFObjectHandle action = pdf.getRoot().getKey("/OpenAction");
        if (c.openPage < 0) {
            EXPECT_TRUE(action.isNull()) << action.unparse();
        } else {
            ASSERT_TRUE(action.isArray()) << action.unparse();
            EXPECT_EQ(PageNumberOf(pdf, action.getArrayItem(0)), c.openPage);
            std::string rest;
            // Starts at 1 because item 0 is the page, checked above. An array of page, /XYZ and
            // three nulls gives "/XYZ null null null".
            for (int i = 1; i < action.getArrayNItems(); ++i) {
                rest += (rest.empty() ? "" : " ") + action.getArrayItem(i).unparse();
            }
            EXPECT_EQ(rest, c.fit);
        }
        EXPECT_EQ(Catalog(pdf, "/PageMode"), c.pageMode);
        EXPECT_EQ(Catalog(pdf, "/PageLayout"), c.pageLayout);
        EXPECT_EQ(Catalog(pdf, "/ViewerPreferences"), c.preferences);
    }
}

TEST_F(OrganiserSaveTest, AFullSaveReopensTheWrittenFileAndTheOtherSavesLeaveTheModelAsItWas)
{
    // An edit recorded and the description changed, then each kind of save:
    // the full save leaves the model on the written file with nothing to
    // undo and nothing modified; the selection and the copy leave the model
    // on its file with its edit still to undo.
    struct Case {
        const char* kind;
        bool selectedOnly;
        bool saveCopy;
        // Drives the expectations below: true means that the model now stands on the written file,
        // false that it is still on the original with its edit pending.
        bool reopened;
    };
    const Case cases[] = {
        {"full", false, false, true},
        {"selection", true, false, false},
        {"copy", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Named after the kind of save, so the path the model reports later can be told from that
        // of another round.
        const std::string original = WritePages(3, std::string(c.kind) + ".pdf");
        Organiser model;
        model.Open(original);
        model.Select({0, 1});
        ASSERT_TRUE(model.Execute(kRotate, 90));
        void* description = NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetDescription)(model.Handle());
        NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Plumbing_Description_SetTitle)(description, u"Edited");
        NF_FN(Lib(), delete_NorvaFramework_Model_Pdf_Pages_Plumbing_Description)(description);
        // Drops the events of the first open and of the edits, so that what is found after the
        // save was raised by the save.
        model.Events().modelChanged.clear();

        ASSERT_TRUE(SaveWith(model, c.selectedOnly, c.saveCopy, false));
        ASSERT_TRUE(fe::Reports().empty()) << fe::Reports().front().message;
        const std::string path = fe::Utf8(
            fe::U16(NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetOriginalPath)(model.Handle())));
        EXPECT_EQ(path, c.reopened ? Saved() : original);
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PagesModelBase_CanUndo)(model.Handle()),
                  c.reopened ? 0u : 1u);
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PagesModelBase_CanRedo)(model.Handle()), 0u);
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PagesModelBase_Modified_get)(model.Handle()),
                  c.reopened ? 0u : 1u);
        // The reopening is an open like any: its last event is the end of the open.
        EXPECT_EQ(!model.Events().modelChanged.empty() && model.Events().modelChanged.back() == 4u, c.reopened);
        // Holds for the selection save as well: writing two of the three pages must not shrink the
        // model.
        EXPECT_EQ(model.PageCount(), 3);
        EXPECT_EQ(model.Rotations(), (std::vector<int32_t>{90, 90, 0}));

        // After the full save there is nothing to undo, so the call has to leave the rotations as
        // read from the file and report nothing. After the other two it must take the recorded
        // rotation back to 0, 0, 0.
        model.Undo();
        EXPECT_EQ(model.Rotations(), c.reopened ? (std::vector<int32_t>{90, 90, 0}) : (std::vector<int32_t>{0, 0, 0}));
        EXPECT_TRUE(fe::Reports().empty()) << fe::Reports().front().message;
    }
}

TEST_F(OrganiserSaveTest, TheDescriptionProducerAndModificationDateAreWritten)
{
    Organiser model;
    model.Open(WritePages(1, "one.pdf"));
    void* description = NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetDescription)(model.Handle());
    NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Plumbing_Description_SetTitle)(description, u"A title");
    NF_FN(Lib(), delete_NorvaFramework_Model_Pdf_Pages_Plumbing_Description)(description);
    ASSERT_TRUE(model.Save(Saved()));
    QPDF pdf;
    pdf.processFile(Saved().c_str());
    QPDFObjectHandle info = pdf.getTrailer().getKey("/Info");
    EXPECT_EQ(info.getKey("/Title").getUTF8Value(), "A title");
    EXPECT_EQ(info.getKey("/Producer").getUTF8Value(), "Norva Framework") << "an empty producer on a full save";
    // Asks for fourteen digits, a sign, then hours and minutes of the offset, each followed by an
    // apostrophe. A time written with Z for UTC would not match.
    EXPECT_TRUE(std::regex_match(info.getKey("/ModDate").getUTF8Value(), std::regex(R"(D:\d{14}[+-]\d\d'\d\d')")))
        << info.getKey("/ModDate").getUTF8Value();
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PagesModelBase_Modified_get)(model.Handle()), 0u);

    // A copy keeps the producer of the file and leaves the model as it is.
    NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PagesModelBase_SetProducer)(model.Handle(), u"Ours");
    // The full save above moved the model onto saved.pdf, so this copy is written over the very
    // file the model stands on.
    ASSERT_TRUE(SaveWith(model, false, true, false));
    QPDF copy;
    copy.processFile(Saved().c_str());
    // A file with no producer passes too; what must not appear is the one just set on the model.
    // The type is tested first because getUTF8Value expects a string.
    EXPECT_FALSE(copy.getTrailer().getKey("/Info").getKey("/Producer").isString() &&
                 copy.getTrailer().getKey("/Info").getKey("/Producer").getUTF8Value() == "Ours");
}

TEST_F(OrganiserSaveTest, TheOptimisedSaveWritesObjectStreamsAndThePlainOneDoesNot)
{
    Organiser model;
    model.Open(WritePages(3, "three.pdf"));
    // The order matters. The first save leaves the model on the optimised file, so the plain save
    // starts from a file with object streams and has to write it without them.
    for (const bool noOptimize : {false, true}) {
        SCOPED_TRACE(noOptimize ? "plain" : "optimised");
        ASSERT_TRUE(SaveWith(model, false, false, noOptimize));
        const nf_test::ToolOutput check = nf_test::RunTool("qpdf --check " + nf_test::ShellQuoted(Saved()));
        EXPECT_EQ(check.code, 0) << check.text;
        const nf_test::ToolOutput xref = nf_test::RunTool("qpdf --show-xref " + nf_test::ShellQuoted(Saved()));
        // qpdf lists an object kept inside an object stream as "compressed; stream", so finding
        // one such entry tells the two kinds of file apart.
        EXPECT_EQ(xref.text.find("compressed; stream") != std::string::npos, !noOptimize) << xref.text;
    }
}

} // namespace
