// The organiser's page queries through the real ABI: page rectangles in one
// and two columns, scanned pages on corpus files, the selected page range,
// the fonts of its documents, the default initial view, and the object
// layer's page rotation after the organiser's edits.
#include "tests/abi/pages/organiser_front_end.h"

#include "pdf/document/exports/pdf_document_exports.h"
#include "pdf/document/exports/pdf_document_pages_exports.h"
#include "pdf/objects/exports/pdf_fonts_exports.h"
#include "pdf/objects/exports/pdf_page_exports.h"

#include "tests/common/page_fixture.h"
#include "tests/common/temp_folder.h"

#include <filesystem>

namespace {

using fe::Organiser;

// Operation codes for Organiser::Execute. The tests run kRotate with a turn in degrees and kDelete
// without a value.
constexpr int32_t kRotate = 4, kDelete = 5;

std::string Corpus(const std::string& path)
{
    return std::string(NF_CORPUS_DIR) + "/" + path;
}

// The order is left, right, top, bottom, which the expected values below follow. The comparison is
// exact, which suits the whole numbers the tests expect.
struct Sides {
    double left, right, top, bottom;
    bool operator==(const Sides& o) const
    {
        return left == o.left && right == o.right && top == o.top && bottom == o.bottom;
    }
};

// Lets a failed EXPECT_EQ print the four sides; without it GoogleTest would show raw bytes.
std::ostream& operator<<(std::ostream& out, const Sides& s)
{
    return out << "{" << s.left << ", " << s.right << ", " << s.top << ", " << s.bottom << "}";
}

// The static helpers wrap the model's exports and delete the handles they receive, so the tests
// compare plain values. GoogleTest builds a new fixture, and with it a new folder object, for
// every test.
class OrganiserQueriesTest : public fe::ExportTest {
protected:
    // Pages of the sizes given, as "width height".
    std::string WriteSized(const std::vector<std::string>& sizes, const std::string& name = "sized.pdf")
    {
        std::vector<nf_test::FixturePage> pages;
        for (const std::string& size : sizes) {
            // "600 800" becomes the box "0 0 600 800". The line of text gives the page a font,
            // which the font test expects as Helvetica, and makes it a text page for the scan
            // test.
            pages.push_back({"0 0 " + size, "BT /F1 12 Tf 10 10 Td (page) Tj ET"});
        }
        const std::string path = (folder / name).string();
        nf_test::WritePageFixture(path, pages);
        return path;
    }

    static Sides Rectangle(Organiser& model, int32_t layout, int32_t index, double spacing)
    {
        void* box = NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetPageRectangle)(model.Handle(), layout,
                                                                                                 index, spacing);
        // EXPECT rather than ASSERT, since GoogleTest's ASSERT macros return without a value and
        // so cannot stand in a function that returns one.
        EXPECT_NE(box, nullptr);
        const Sides sides{NF_FN(Lib(), NorvaFramework_Interop_RectangleF_getLeft)(box),
                          NF_FN(Lib(), NorvaFramework_Interop_RectangleF_getRight)(box),
                          NF_FN(Lib(), NorvaFramework_Interop_RectangleF_getTop)(box),
                          NF_FN(Lib(), NorvaFramework_Interop_RectangleF_getBottom)(box)};
        NF_FN(Lib(), delete_NorvaFramework_Interop_RectangleF)(box);
        return sides;
    }

    // Puts the pages of the file before the page now at the index. InsertRange takes a collection,
    // so the one source is wrapped in one. Both handles go afterwards, and the tests still find
    // the inserted pages in the model.
    static void Insert(Organiser& model, int32_t index, const std::string& path)
    {
        void* source = NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PagesModelBase_CreateSource__SWIG_1)(
            model.Handle(), fe::U16(path).c_str(), 0, nullptr);
        ASSERT_NE(source, nullptr);
        void* sources = NF_FN(Lib(), new_NorvaFramework_Model_Pdf_Pages_IPageSourcesCollection__SWIG_0)();
        NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_IPageSourcesCollection_Add)(sources, source);
        NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PagesModelBase_InsertRange__SWIG_0)(model.Handle(), index, sources);
        NF_FN(Lib(), delete_NorvaFramework_Model_Pdf_Pages_IPageSourcesCollection)(sources);
        NF_FN(Lib(), delete_NorvaFramework_Model_Pdf_Pages_IPageSource)(source);
    }

    static bool Visible(Organiser& model)
    {
        return NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PagesModelBase_HasVisibleScannedPages)(model.Handle()) != 0;
    }
    static bool Selected(Organiser& model)
    {
        return NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PagesModelBase_HasSelectedScannedPages)(model.Handle()) != 0;
    }

    static std::string SelectedRange(Organiser& model)
    {
        void* range = NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetSelectedPageRange)(model.Handle());
        EXPECT_NE(range, nullptr);
        const std::string text = fe::Utf8(Lib().TakeString(NF_FN(Lib(), NorvaFramework_PageRange_ToString)(range)));
        NF_FN(Lib(), delete_NorvaFramework_PageRange)(range);
        return text;
    }

    // Sorted, so that a comparison does not depend on the order in which the model lists the
    // fonts. Repeats are left in: a font listed twice gives a longer vector and fails the test.
    static std::vector<std::string> Fonts(Organiser& model)
    {
        void* fonts = NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetFonts)(model.Handle());
        std::vector<std::string> names;
        const int32_t count = NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfFontsCollection_size)(fonts);
        for (int32_t i = 0; i < count; ++i) {
            void* font = NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfFontsCollection_getitem)(fonts, i);
            names.push_back(
                fe::Utf8(Lib().TakeString(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfFont_GetBaseFontName)(font))));
            NF_FN(Lib(), delete_NorvaFramework_Pdf_Plumbing_PdfFont)(font);
        }
        NF_FN(Lib(), delete_NorvaFramework_Pdf_Plumbing_PdfFontsCollection)(fonts);
        std::sort(names.begin(), names.end());
        return names;
    }

    nf_test::TempFolder folder{"nf-organiser-queries"};
};

TEST_F(OrganiserQueriesTest, PageRectanglesInOneAndTwoColumns)
{
    Organiser model;
    model.Open(WriteSized({"600 800", "400 600"}));
    // The pages are 600 by 800 and 400 by 600, the spacing 10. In one column the second starts at
    // (600 - 400) / 2 = 100 across and 800 + 10 = 810 down. From the left it starts at 600 + 10 =
    // 610 across and (800 - 600) / 2 = 100 down. From the right the first page starts at 400 + 10
    // = 410, and the second opens a new row on the left. Index 7 gives an empty rectangle at the
    // middle, 300, and at 1410 + 10 = 1420 down.
    const struct {
        const char* what;
        int32_t layout, index;
        Sides expected;
    } cases[] = {
        {"one column, first page centred", 0, 0, {0, 600, 0, 800}},
        {"one column, below the first and its gap", 1, 1, {100, 500, 810, 1410}},
        {"two columns from the left, flush against the gutter", 2, 0, {0, 600, 0, 800}},
        {"two columns from the left, right of the gutter, centred in the row", 3, 1, {610, 1010, 100, 700}},
        {"two columns from the right, the first page alone", 4, 0, {410, 1010, 0, 800}},
        {"two columns from the right, the second row", 5, 1, {0, 400, 810, 1410}},
        {"an index of no page has no size", 0, 7, {300, 300, 1420, 1420}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Rectangle(model, c.layout, c.index, 10), c.expected) << c.what;
    }
    // A quarter turn stands the page on its side.
    model.Select({1});
    ASSERT_TRUE(model.Execute(kRotate, 90));
    // Turned, the second page is 600 wide and 400 high: it fills the column from 0 to 600 and ends
    // at 810 + 400 = 1210.
    EXPECT_EQ(Rectangle(model, 0, 1, 10), (Sides{0, 600, 810, 1210}));
    EXPECT_TRUE(fe::Reports().empty());
}

TEST_F(OrganiserQueriesTest, ScannedPagesAreImagePagesOfTheCorpusShownOrSelected)
{
    const struct {
        const char* file;
        bool scanned;
    } files[] = {
        {"sample-files/019-grayscale-image/grayscale-image.pdf", true},
        {"sample-files/001-trivial/minimal-document.pdf", false},
        {"sample-files/003-pdflatex-image/pdflatex-image.pdf", false},
    };
    for (const auto& f : files) {
        Organiser model;
        model.Open(Corpus(f.file));
        // Stops a model without pages from passing the rows that expect no scan.
        ASSERT_GT(model.PageCount(), 0) << f.file;
        EXPECT_EQ(Visible(model), f.scanned) << f.file;
    }

    // Two text pages before one scan.
    Organiser model;
    model.Open(Corpus(files[0].file));
    // The insertion moves the scan from index 0 to index 2, which the selections below rely on.
    Insert(model, 0, WriteSized({"200 200", "200 200"}));
    ASSERT_EQ(model.PageCount(), 3);
    EXPECT_FALSE(Selected(model)) << "nothing selected";
    model.Select({0, 1});
    EXPECT_FALSE(Selected(model));
    model.Select({1, 2});
    EXPECT_TRUE(Selected(model));
    model.Select({7});
    EXPECT_FALSE(Selected(model)) << "an index of no page names no page";
    // Replaces the selection, so the deletion takes only the scan and leaves both text pages.
    model.Select({2});
    ASSERT_TRUE(model.Execute(kDelete, 0, false));
    EXPECT_FALSE(Visible(model)) << "a deleted scan is not shown";
    model.Undo();
    EXPECT_TRUE(Visible(model));
    EXPECT_TRUE(fe::Reports().empty());
}

TEST_F(OrganiserQueriesTest, TheSelectedRangeIsTheSelectionOnceEachOrEveryPage)
{
    Organiser model;
    model.Open(WriteSized({"100 100", "100 100", "100 100", "100 100"}));
    EXPECT_EQ(SelectedRange(model), "1-4");
    // Indices count from 0 and the range from 1: the selection 2, 0, 2 names pages 3, 1 and 3,
    // which come back in page order without the repeat. With nothing selected, as above, the range
    // covers the whole document.
    model.Select({2, 0, 2});
    EXPECT_EQ(SelectedRange(model), "1,3");
}

TEST_F(OrganiserQueriesTest, FontsOfTwoSourcesWithTheSameFontAreListedOnce)
{
    const std::string file = Corpus("sample-files/004-pdflatex-4-pages/pdflatex-4-pages.pdf");
    Organiser one;
    one.Open(file);
    const std::vector<std::string> fonts = Fonts(one);
    // Two empty lists would be equal too, so the comparisons below need at least one font.
    ASSERT_FALSE(fonts.empty());
    Organiser two;
    two.Open(file);
    // The same file is now in the model as two sources, so without merging each name would come
    // back twice.
    Insert(two, 0, file);
    EXPECT_EQ(Fonts(two), fonts);
    Insert(two, 0, WriteSized({"100 100"}));
    std::vector<std::string> more = fonts;
    more.push_back("Helvetica");
    std::sort(more.begin(), more.end());
    EXPECT_EQ(Fonts(two), more);
}

TEST_F(OrganiserQueriesTest, TheDefaultViewOpensAtTheFirstPageAtOneHundredPercentAndNothingElse)
{
    Organiser model;
    model.Open(WriteSized({"100 100", "100 100"}));
    void* view = NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetInitialView)(model.Handle());
    auto isDefault = [&](void* owner) {
        return NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Plumbing_InitialView_GetIsDefault)(view, owner) != 0;
    };
    EXPECT_FALSE(isDefault(model.Handle())) << "a new view has 0 percent";
    NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Plumbing_InitialView_Percent_set)(view, 100);
    EXPECT_TRUE(isDefault(model.Handle()));
    // From here each step changes one field of a view that was just the default, so this field is
    // put back to 0 before the next one is tried.
    NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Plumbing_InitialView_OpenToPageTargetID_set)(view, 1);
    EXPECT_FALSE(isDefault(model.Handle()));
    NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Plumbing_InitialView_OpenToPageTargetID_set)(view, 0);
    NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Plumbing_InitialView_HideMenuBar_set)(view, 1);
    EXPECT_FALSE(isDefault(model.Handle()));
    // Checked before the null owner is passed, since that call is expected to leave a report.
    EXPECT_TRUE(fe::Reports().empty());
    EXPECT_FALSE(isDefault(nullptr));
    // The menu bar is still hidden, so false alone would not show that the null owner was noticed;
    // the message does.
    EXPECT_EQ(fe::Single().message, "DontUsePagesModelAfterClose");
    NF_FN(Lib(), delete_NorvaFramework_Model_Pdf_Pages_Plumbing_InitialView)(view);
}

TEST_F(OrganiserQueriesTest, TheObjectLayersPageRotationFollowsTheOrganisersRotateUndoAndRedo)
{
    Organiser model;
    model.Open(WriteSized({"100 200", "100 200"}));
    void* document = NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetSinglePDFSource)(model.Handle());
    ASSERT_NE(document, nullptr);
    // The document's own page list: it stays the document's.
    void* pages = NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_GetPages__SWIG_0)(document);
    // This one handle is kept through all the edits, so the readings show that the organiser's
    // changes reach an object fetched before them.
    void* page = NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPagesCollection_getitem)(pages, 0);
    auto rotation = [&] { return NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_Rotation_get)(page); };
    // Read once before, so that whatever the page keeps is kept.
    EXPECT_EQ(rotation(), 0);
    model.Select({0});
    ASSERT_TRUE(model.Execute(kRotate, 90));
    EXPECT_EQ(rotation(), 90);
    // The value is added to the present rotation: 90 + 180 = 270.
    ASSERT_TRUE(model.Execute(kRotate, 180));
    EXPECT_EQ(rotation(), 270);
    // Takes back only the last turn, 270 - 180 = 90; the first one stays.
    model.Undo();
    EXPECT_EQ(rotation(), 90);
    model.Redo();
    EXPECT_EQ(rotation(), 270);
    // GoogleTest evaluates the streamed message only on failure, so front() is not called on an
    // empty list.
    EXPECT_TRUE(fe::Reports().empty()) << fe::Reports().front().message;
    NF_FN(Lib(), delete_NorvaFramework_Pdf_Plumbing_PdfPage)(page);
    NF_FN(Lib(), delete_NorvaFramework_Pdf_PdfDocument)(document);
}

} // namespace
