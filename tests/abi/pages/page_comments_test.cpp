// Comments and links of the page organiser through the real ABI: reading
// them from corpus files, adding each kind of comment with the operations,
// changing and deleting them with undo and redo, saving (judged by qpdf)
// and reading the saved file back; the refusals and the failures that must
// leave everything as it was.
#include "tests/abi/pages/organiser_front_end.h"

#include "interop/exports/interop_exports.h"
#include "tests/common/command_line.h"
#include "tests/common/page_fixture.h"
#include "tests/common/temp_folder.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <chrono>
#include <memory>

namespace {

using fe::Organiser;

// Operation codes passed to GetOperation or Execute. They are a separate number set from the
// comment kinds below, although the values overlap: 5 is kDelete here and kHighlight there, and 8
// is kAddComment here and kText there. Swapping one for the other compiles without complaint.
constexpr int32_t kDelete = 5, kAddComment = 8, kDeleteComment = 9, kModifyComment = 10;
// Comment kinds. The same numbers go in as the type of an AddCommentParameter and come back from
// GetObjectType, so a test can compare what it asked for with what it reads.
constexpr int32_t kHighlight = 5, kStrikeOut = 6, kUnderline = 7, kText = 8;

// NF_CORPUS_DIR is a macro set outside this file. It is wrapped in std::string first so that +
// joins strings and does not add pointers.
std::string Corpus(const std::string& path)
{
    return std::string(NF_CORPUS_DIR) + "/" + path;
}

using Owned = std::unique_ptr<void, void (*)(void*)>;

// Fixture whose static helpers wrap the raw exports. A handle returned as Owned is released by the
// export chosen when it was made. A raw void* in a test body has to be released by hand with the
// delete export of its own type. The helpers take models and handles as arguments and keep no
// state between calls.
class PageCommentsTest : public fe::ExportTest {
protected:
    // gtest builds a new fixture object for each test, so fixed file names such as pages.pdf in
    // one test do not meet those of another.
    nf_test::TempFolder folder{"nf-comments"};

    // Writes n letter pages, page i showing the text "page i", and returns the path. A second call
    // with the same name in one test would write to the same path, so a test with two models open
    // passes two names.
    std::string Pages(int n, const std::string& name = "pages.pdf")
    {
        std::vector<nf_test::FixturePage> pages;
        for (int i = 0; i < n; ++i) {
            // The size is the four numbers of the page box; the text uses font F1, which the
            // fixture writer has to supply.
            pages.push_back({"0 0 612 792", "BT /F1 12 Tf 72 700 Td (page " + std::to_string(i) + ") Tj ET"});
        }
        const std::string path = (folder / name).string();
        nf_test::WritePageFixture(path, pages);
        return path;
    }

    // Builds the list through the library's own collection. The result may be dropped as soon as
    // the parameter or comment made from it is finished with.
    static Owned Points(std::initializer_list<std::pair<float, float>> points)
    {
        // The deleter is stored as a function pointer beside the handle. unique_ptr does not call
        // it for a null handle, so helpers may wrap a null result without a check.
        Owned list(NF_FN(Lib(), new_NorvaFramework_Interop_PointFsCollection__SWIG_0)(),
                   NF_FN(Lib(), delete_NorvaFramework_Interop_PointFsCollection));
        for (auto [x, y] : points) {
            void* point = NF_FN(Lib(), new_NorvaFramework_Interop_PointF__SWIG_1)(x, y);
            NF_FN(Lib(), NorvaFramework_Interop_PointFsCollection_Add)(list.get(), point);
            // The point's own handle is released right after Add, while the list goes on being
            // used: the list does not depend on this handle.
            NF_FN(Lib(), delete_NorvaFramework_Interop_PointF)(point);
        }
        return list;
    }
    // The fourth argument is fixed at 255, so colours made here differ in red, green and blue
    // alone.
    static Owned Colour(uint8_t r, uint8_t g, uint8_t b)
    {
        return Owned(NF_FN(Lib(), new_NorvaFramework_Interop_Color__SWIG_1)(r, g, b, 255),
                     NF_FN(Lib(), delete_NorvaFramework_Interop_Color));
    }
    // The PDF holder of a visible page.
    static Owned Holder(Organiser& model, int32_t index)
    {
        // Two handles come into being here: one for the interface and one from the cast. The
        // interface handle is released at once and the cast one goes to the caller, who therefore
        // has a single handle to look after.
        void* holder = NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetPageHolder)(model.Handle(), index);
        void* pdf = NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PdfPageHolder_DynamicCast)(holder);
        NF_FN(Lib(), delete_NorvaFramework_Model_Pdf_Pages_IPageHolder)(holder);
        return Owned(pdf, NF_FN(Lib(), delete_NorvaFramework_Model_Pdf_Pages_PdfPageHolder));
    }
    // The way back from Holder: AddCommentParameter wants the interface type, so the PDF holder is
    // upcast into a second handle with its own delete export. The caller keeps both and both are
    // released.
    static Owned IHolder(void* pdfHolder)
    {
        return Owned(NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PdfPageHolder_SWIGSmartPtrUpcast)(pdfHolder),
                     NF_FN(Lib(), delete_NorvaFramework_Model_Pdf_Pages_IPageHolder));
    }
    static int32_t CommentCount(Organiser& model, int32_t page = 0)
    {
        // The temporary Owned lives until the end of the full expression, which is after the
        // export has returned. Storing the .get() of such a temporary in a variable first would
        // leave a dangling handle.
        return NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PdfPageHolder_CommentCount_get)(Holder(model, page).get());
    }
    // The comment's handle outlives the temporary page holder it was asked from. For an index
    // outside the list the export gives null, which Owned carries without trouble, so tests that
    // need a comment check the count or the pointer first.
    static Owned Comment(Organiser& model, int32_t index, int32_t page = 0)
    {
        return Owned(
            NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PdfPageHolder_GetComment)(Holder(model, page).get(), index),
            NF_FN(Lib(), delete_NorvaFramework_Model_Pdf_Pages_Plumbing_Comment));
    }
    // Exports named Annotation_... expect the base type's handle. A Comment handle must pass
    // through this upcast first: both are void*, so the compiler cannot catch a mix-up.
    static Owned AsAnnotation(void* comment)
    {
        return Owned(NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Plumbing_Comment_SWIGSmartPtrUpcast)(comment),
                     NF_FN(Lib(), delete_NorvaFramework_Model_Pdf_Pages_Plumbing_Annotation));
    }
    // Takes an annotation handle, unlike Label, Type and Replies, which take the comment handle.
    // Callers wrap the comment in AsAnnotation first.
    static std::string Text(void* annotation)
    {
        return fe::Utf8(fe::U16(NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Plumbing_Annotation_GetText)(annotation)));
    }
    static std::string Label(void* comment)
    {
        return fe::Utf8(fe::U16(NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Plumbing_Comment_GetLabel)(comment)));
    }
    static int32_t Type(void* comment)
    {
        return NF_FN(Lib(),
                     NorvaFramework_Model_Pdf_Pages_Plumbing_Annotation_GetObjectType)(AsAnnotation(comment).get());
    }
    // Counts the direct children of one comment. Replies are not part of CommentCount, which
    // covers the page's top level.
    static int32_t Replies(void* comment)
    {
        return NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Plumbing_Comment_Count_get)(comment);
    }
    // Compares through the library and not by pointer, because two requests for the same comment
    // may give two different handles.
    static bool Same(void* comment, void* other)
    {
        return NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Plumbing_Annotation_IsEqual)(AsAnnotation(comment).get(),
                                                                                        AsAnnotation(other).get()) != 0;
    }
    // ToString's result goes through TakeString, as do the string getters of
    // ModifyCommentParameter further down, whereas GetText and GetLabel are read directly with
    // fe::U16. Keep each export with the reader it has here.
    static std::string TextForm(void* comment)
    {
        return fe::Utf8(Lib().TakeString(
            NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Plumbing_Annotation_ToString)(AsAnnotation(comment).get())));
    }
    // The depth of the undo stack shows whether an edit was recorded: a refused or failed edit
    // must leave it unchanged, and a successful operation adds one entry.
    static int32_t UndoCount(Organiser& model)
    {
        return static_cast<int32_t>(NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_TransactionCollection_size)(
            NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetUndoStack)(model.Handle())));
    }

    // Runs the operation of the code with the parameter (a box of its own
    // class, upcast here); the operation's result.
    static bool Run(Organiser& model, int32_t code, void* parameter, void* (*upcast)(void*))
    {
        void* operation =
            NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetOperation)(model.Handle(), code);
        // Execute takes the base Parameter, so the box is upcast into a further handle. That
        // handle and the operation's are released here, after the result has been read into done,
        // so a false result leaks nothing.
        void* base = upcast(parameter);
        const bool done = NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Operation_Execute__SWIG_1)(operation, base) != 0;
        NF_FN(Lib(), delete_NorvaFramework_Model_Pdf_Pages_Parameter)(base);
        NF_FN(Lib(), delete_NorvaFramework_Model_Pdf_Pages_Operation)(operation);
        return done;
    }
    // Adds a comment by way of the operation, so a success is recorded for undo. The points and
    // colour are the same for each kind, which lets later tests rely on four points and a red of
    // 200.
    static bool Add(Organiser& model, int32_t page, uint32_t type, const std::u16string& title,
                    const std::u16string& content)
    {
        Owned holder = Holder(model, page);
        Owned base = IHolder(holder.get());
        // The corners run top left, top right, bottom left, bottom right: a band from x 100 to 300
        // and y 700 to 720, in page space where y grows upwards. Going round the rectangle instead
        // would be a different order.
        Owned points = Points({{100, 720}, {300, 720}, {100, 700}, {300, 700}});
        Owned colour = Colour(200, 100, 50);
        // The holder, points, colour and both strings are locals or arguments that live until
        // after the parameter has been deleted below, so nothing the parameter refers to goes away
        // while the operation runs.
        void* parameter = NF_FN(Lib(), new_NorvaFramework_Model_Pdf_Pages_Operations_AddCommentParameter__SWIG_0)(
            base.get(), type, points.get(), colour.get(), title.c_str(), content.c_str());
        const bool done =
            Run(model, kAddComment, parameter,
                NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Operations_AddCommentParameter_SWIGSmartPtrUpcast));
        NF_FN(Lib(), delete_NorvaFramework_Model_Pdf_Pages_Operations_AddCommentParameter)(parameter);
        return done;
    }
    // A reply runs the same operation code as a new comment. What makes it a reply is the other
    // constructor, which takes the parent comment in place of a page, kind, points and colour. The
    // page then has to come from the parent.
    static bool Reply(Organiser& model, void* comment, const std::u16string& content)
    {
        void* parameter = NF_FN(Lib(), new_NorvaFramework_Model_Pdf_Pages_Operations_AddCommentParameter__SWIG_1)(
            comment, u"Replier", content.c_str());
        const bool done =
            Run(model, kAddComment, parameter,
                NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Operations_AddCommentParameter_SWIGSmartPtrUpcast));
        NF_FN(Lib(), delete_NorvaFramework_Model_Pdf_Pages_Operations_AddCommentParameter)(parameter);
        return done;
    }
    // Uses the constructor that takes texts. Its siblings __SWIG_1 and __SWIG_2 take points and a
    // colour instead, and the last test checks what those fill in from the comment.
    static bool Modify(Organiser& model, void* comment, const std::u16string& title, const std::u16string& content)
    {
        void* parameter = NF_FN(Lib(), new_NorvaFramework_Model_Pdf_Pages_Operations_ModifyCommentParameter__SWIG_3)(
            comment, title.c_str(), content.c_str());
        const bool done =
            Run(model, kModifyComment, parameter,
                NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Operations_ModifyCommentParameter_SWIGSmartPtrUpcast));
        NF_FN(Lib(), delete_NorvaFramework_Model_Pdf_Pages_Operations_ModifyCommentParameter)(parameter);
        return done;
    }
    // The comment handle stays the caller's after a successful delete. Tests go on using it, to
    // delete again after an undo or to provoke a failure, and still have to release it.
    static bool Remove(Organiser& model, void* comment)
    {
        void* parameter = NF_FN(Lib(), new_NorvaFramework_Model_Pdf_Pages_Operations_DeleteCommentParameter)(comment);
        const bool done =
            Run(model, kDeleteComment, parameter,
                NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Operations_DeleteCommentParameter_SWIGSmartPtrUpcast));
        NF_FN(Lib(), delete_NorvaFramework_Model_Pdf_Pages_Operations_DeleteCommentParameter)(parameter);
        return done;
    }
};

// What a saved annotation is judged by. The equality below lets EXPECT_EQ compare whole vectors,
// so a missing, extra or misplaced annotation fails the test as well as a wrong text.
struct SavedAnnotation {
    std::string subtype;
    std::string title;
    std::string contents;
    bool operator==(const SavedAnnotation& other) const
    {
        return subtype == other.subtype && title == other.title && contents == other.contents;
    }
};

// The annotations of the first page of a saved file, after `qpdf --check`
// passed on it and its JSON form names them.
std::vector<SavedAnnotation> ReadSavedAnnotations(const std::string& path)
{
    const nf_test::ToolOutput check = nf_test::RunTool("qpdf --check " + nf_test::ShellQuoted(path));
    // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and cannot be
    // used in a function that returns one.
    EXPECT_EQ(check.code, 0) << check.text;
    const nf_test::ToolOutput json = nf_test::RunTool("qpdf --json --json-key=qpdf " + nf_test::ShellQuoted(path));
    // This demands a highlight in the file, so the function suits only tests that save one. A test
    // that ends with no highlight has to check its file another way, for instance by opening it
    // again.
    EXPECT_NE(json.text.find("\"/Subtype\": \"/Highlight\""), std::string::npos);
    QPDF pdf;
    pdf.processFile(path.c_str());
    std::vector<SavedAnnotation> annotations;
    QPDFObjectHandle annots = QPDFPageDocumentHelper(pdf).getAllPages().front().getObjectHandle().getKey("/Annots");
    for (QPDFObjectHandle annotation : annots.getArrayAsVector()) {
        annotations.push_back({annotation.getKey("/Subtype").getName(), annotation.getKey("/T").getUTF8Value(),
                               annotation.getKey("/Contents").getUTF8Value()});
    }
    return annotations;
}

TEST_F(PageCommentsTest, CorpusCommentsAreReadAndTheOtherAnnotationsAreNotCounted)
{
    Organiser model;
    model.Open(Corpus("sample-files/024-annotations/annotated_pdf.pdf"));
    // Opening returns nothing that is checked here, so a failed open shows up as a wrong page
    // count; the first report is printed to tell why.
    ASSERT_EQ(model.PageCount(), 1) << (fe::Reports().empty() ? "" : fe::Reports().front().message);
    // A text note and a highlight; the ink drawing is no comment.
    ASSERT_EQ(CommentCount(model), 2);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PdfPageHolder_LinkCount_get)(Holder(model, 0).get()), 0);
    Owned note = Comment(model, 0);
    Owned highlight = Comment(model, 1);
    EXPECT_EQ(Type(note.get()), kText);
    EXPECT_EQ(Text(AsAnnotation(note.get()).get()), "This is a text annotation.");
    EXPECT_EQ(Type(highlight.get()), kHighlight);
    EXPECT_EQ(Text(AsAnnotation(highlight.get()).get()), "Highlight comment");
    void* date = NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Plumbing_Annotation_GetModificationDate)(
        AsAnnotation(highlight.get()).get());
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Interop_DateTime_getYear)(date), 1990);
    NF_FN(Lib(), delete_NorvaFramework_Interop_DateTime)(date);
    void* location = NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Plumbing_Comment_GetLocation)(highlight.get());
    // Four points are one quadrilateral, the corners of a single marked stretch of text.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Interop_PointFsCollection_size)(location), 4u);
    NF_FN(Lib(), delete_NorvaFramework_Interop_PointFsCollection)(location);
    // A comment's holder is the model's own.
    void* holder =
        NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Plumbing_Annotation_GetIPageHolder)(AsAnnotation(note.get()).get());
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_IPageHolder_CurrentIndex_get)(holder), 0);
    NF_FN(Lib(), delete_NorvaFramework_Model_Pdf_Pages_IPageHolder)(holder);

    // An index outside the lists is an empty pointer, never comment 0.
    Owned page = Holder(model, 0);
    // The count is 2, so the valid indexes are 0 and 1: -1 is just before the list, 2 just past it
    // and 1000 far out. The page has no links, so the same indexes lie outside that list too. The
    // check after the loop shows that a bad index is not reported as an error either.
    for (int32_t index : {-1, 2, 1000}) {
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PdfPageHolder_GetComment)(page.get(), index), nullptr);
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PdfPageHolder_GetLink)(page.get(), index), nullptr);
    }
    EXPECT_TRUE(fe::Reports().empty());

    // The file's annotations are direct objects of its /Annots: they are
    // changed and removed all the same.
    ASSERT_TRUE(Modify(model, highlight.get(), u"Reader", u"Highlight changed"));
    ASSERT_TRUE(Remove(model, note.get()));
    EXPECT_EQ(CommentCount(model), 1);
    model.Undo();
    EXPECT_EQ(CommentCount(model), 2);
    // The handle from before the first delete is used again. After the undo it must still name the
    // restored comment, otherwise this second delete would fail.
    ASSERT_TRUE(Remove(model, note.get()));
    const std::string saved = (folder / "annotated.pdf").string();
    ASSERT_TRUE(model.Save(saved));
    // The note is gone, the highlight carries the new title and text, and the ink drawing is
    // untouched although the model does not count it as a comment. A save that rewrote /Annots
    // from the comment list alone would lose it.
    const std::vector<SavedAnnotation> expected = {{"/Highlight", "Reader", "Highlight changed"},
                                                   {"/Ink", "Lucas", "Hello world!"}};
    EXPECT_EQ(ReadSavedAnnotations(saved), expected);
    EXPECT_TRUE(fe::Reports().empty()) << (fe::Reports().empty() ? "" : fe::Reports().front().message);
}

TEST_F(PageCommentsTest, CorpusLinksAreDataWithTheirTargets)
{
    Organiser uri;
    uri.Open(Corpus("sample-files/016-libre-office-link/libre-office-link.pdf"));
    Owned page = Holder(uri, 0);
    ASSERT_EQ(NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PdfPageHolder_LinkCount_get)(page.get()), 1);
    void* link = NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PdfPageHolder_GetLink)(page.get(), 0);
    // One link is reached through three handles: the link, its upcast to the base annotation and
    // the cast down to the concrete kind. DynamicCast starts from the base handle, so the upcast
    // cannot be skipped, and each of the three needs its own delete below.
    void* annotation = NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Plumbing_Link_SWIGSmartPtrUpcast)(link);
    // 2 is the object type of a link here, below the comment kinds 5 to 8.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Plumbing_Annotation_GetObjectType)(annotation), 2);
    void* uriLink = NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Plumbing_URILink_DynamicCast)(annotation);
    ASSERT_NE(uriLink, nullptr);
    EXPECT_EQ(fe::Utf8(fe::U16(NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Plumbing_URILink_GetURI)(uriLink))),
              "https://martin-thoma.com/");
    EXPECT_TRUE(NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Plumbing_URILink_IsSafe_get)(uriLink));
    NF_FN(Lib(), delete_NorvaFramework_Model_Pdf_Pages_Plumbing_URILink)(uriLink);
    NF_FN(Lib(), delete_NorvaFramework_Model_Pdf_Pages_Plumbing_Annotation)(annotation);
    NF_FN(Lib(), delete_NorvaFramework_Model_Pdf_Pages_Plumbing_Link)(link);

    // Links to named destinations of the outline file: each goes to a page
    // of the model.
    Organiser named;
    named.Open(Corpus("sample-files/006-pdflatex-outline/pdflatex-outline.pdf"));
    int32_t links = 0;
    // Walks the links of the whole document, since the outline file has them on more than a page
    // the test could name in advance.
    for (int32_t p = 0; p < named.PageCount(); ++p) {
        Owned holder = Holder(named, p);
        const int32_t count = NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PdfPageHolder_LinkCount_get)(holder.get());
        for (int32_t i = 0; i < count; ++i) {
            void* goTo = NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PdfPageHolder_GetLink)(holder.get(), i);
            void* base = NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Plumbing_Link_SWIGSmartPtrUpcast)(goTo);
            void* typed = NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Plumbing_GoToLink_DynamicCast)(base);
            // A link of any other kind casts to null and stops the test here, before Index_get is
            // called on a null handle.
            ASSERT_NE(typed, nullptr);
            const int32_t index = NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Plumbing_GoToLink_Index_get)(typed);
            // A target that could not be resolved would give -1, as the next test shows for a
            // deleted page, so the lower bound is a real check and not a formality.
            EXPECT_GE(index, 0);
            EXPECT_LT(index, named.PageCount());
            NF_FN(Lib(), delete_NorvaFramework_Model_Pdf_Pages_Plumbing_GoToLink)(typed);
            NF_FN(Lib(), delete_NorvaFramework_Model_Pdf_Pages_Plumbing_Annotation)(base);
            NF_FN(Lib(), delete_NorvaFramework_Model_Pdf_Pages_Plumbing_Link)(goTo);
        }
        links += count;
    }
    // The fixed total keeps the loop honest: if no links were read, the checks inside it would not
    // run at all and the test would pass empty.
    EXPECT_EQ(links, 9);
    EXPECT_TRUE(fe::Reports().empty());
}

// A file whose first page links to its third page by an explicit
// destination; the second page carries annotations whose replies and
// popups point at each other in loops.
std::string WriteLinkedAndLooped(const nf_test::TempFolder& folder)
{
    std::vector<nf_test::FixturePage> pages(3, {"0 0 612 792", "BT /F1 12 Tf 72 700 Td (x) Tj ET"});
    const std::string plain = (folder / "plain.pdf").string();
    nf_test::WritePageFixture(plain, pages);
    QPDF pdf;
    pdf.processFile(plain.c_str());
    std::vector<QPDFPageObjectHelper> all = QPDFPageDocumentHelper(pdf).getAllPages();
    auto annotation = [&](const char* subtype, const char* contents) {
        // The annotations must be indirect objects. A loop needs references such as "this one
        // replies to that one", and a direct object is written out in place and cannot be pointed
        // at.
        QPDFObjectHandle made = QPDFObjectHandle::parse(std::string("<< /Type /Annot /Subtype /") + subtype +
                                                        " /Rect [10 10 50 50] /Contents (" + contents + ") >>");
        return pdf.makeIndirectObject(made);
    };
    QPDFObjectHandle link = annotation("Link", "");
    QPDFObjectHandle destination = QPDFObjectHandle::newArray();
    // The destination names the page object itself and not a page number, so the reader has to
    // turn the object into an index. Page 3 of the file is index 2.
    destination.appendItem(all[2].getObjectHandle());
    destination.appendItem(QPDFObjectHandle::newName("/Fit"));
    link.replaceKey("/Dest", destination);
    all[0].getObjectHandle().replaceKey("/Annots", QPDFObjectHandle::newArray({link}));

    QPDFObjectHandle first = annotation("Text", "first");
    QPDFObjectHandle second = annotation("Text", "second");
    QPDFObjectHandle popup = annotation("Popup", "");
    // The two notes reply to each other, so neither is plainly the parent. Following /IRT upwards
    // in search of a top comment would go round for ever without a mark for the ones already seen.
    first.replaceKey("/IRT", second);
    second.replaceKey("/IRT", first);
    first.replaceKey("/Popup", popup);
    // The popup points back to its owner by /Popup as well as by /Parent, which closes a second
    // loop: first, popup, first.
    popup.replaceKey("/Popup", first);
    popup.replaceKey("/Parent", first);
    QPDFObjectHandle selfReply = annotation("Highlight", "self");
    // The shortest loop: an annotation that is its own reply and its own popup.
    selfReply.replaceKey("/IRT", selfReply);
    selfReply.replaceKey("/Popup", selfReply);
    all[1].getObjectHandle().replaceKey("/Annots", QPDFObjectHandle::newArray({first, second, popup, selfReply}));
    // The output goes to a new name because qpdf reads objects from its input lazily: plain.pdf is
    // still in use until write() has returned, so it cannot be written over.
    const std::string path = (folder / "linked.pdf").string();
    QPDFWriter writer(pdf, path.c_str());
    writer.write();
    return path;
}

TEST_F(PageCommentsTest, LinkIndexFollowsItsPageAndLoopsOfRepliesEnd)
{
    Organiser model;
    // The clock is started before the file is made and opened, so the limit below covers the
    // reading of the loops as well as the walk over the results.
    const auto started = std::chrono::steady_clock::now();
    model.Open(WriteLinkedAndLooped(folder));
    // Every annotation of the loops is read once: two text notes (one the
    // other's reply) and the highlight that replies to itself.
    const int32_t comments = CommentCount(model, 1);
    EXPECT_GE(comments, 1);
    int32_t notes = 0;
    for (int32_t i = 0; i < comments; ++i) {
        Owned comment = Comment(model, i, 1);
        // Each top comment counts as one plus its direct replies. With one note as the other's
        // reply this gives (1 + 1) for the notes and (1 + 0) for the highlight, 3 in all. The test
        // does not fix which of the two notes becomes the parent. The popup adds nothing.
        notes += 1 + Replies(comment.get());
    }
    EXPECT_EQ(notes, 3);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));

    Owned page = Holder(model, 0);
    ASSERT_EQ(NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PdfPageHolder_LinkCount_get)(page.get()), 1);
    void* link = NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PdfPageHolder_GetLink)(page.get(), 0);
    void* base = NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Plumbing_Link_SWIGSmartPtrUpcast)(link);
    void* goTo = NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Plumbing_GoToLink_DynamicCast)(base);
    // Asks the same link handle afresh at each call, so the checks below show that the index is
    // worked out from the current page order and was not stored when the link was read.
    auto index = [&] { return NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Plumbing_GoToLink_Index_get)(goTo); };
    EXPECT_EQ(index(), 2);
    // Page 1 lies before the target, so the target moves from index 2 to 1. The second delete of
    // index 1 then hits the target itself and the link has no page: -1. Two undos bring both pages
    // back, and the index with them.
    ASSERT_TRUE(model.Execute(kDelete, 1));
    EXPECT_EQ(index(), 1);
    ASSERT_TRUE(model.Execute(kDelete, 1));
    EXPECT_EQ(index(), -1);
    model.Undo();
    model.Undo();
    EXPECT_EQ(index(), 2);
    NF_FN(Lib(), delete_NorvaFramework_Model_Pdf_Pages_Plumbing_GoToLink)(goTo);
    NF_FN(Lib(), delete_NorvaFramework_Model_Pdf_Pages_Plumbing_Annotation)(base);
    NF_FN(Lib(), delete_NorvaFramework_Model_Pdf_Pages_Plumbing_Link)(link);
    EXPECT_TRUE(fe::Reports().empty());
}

TEST_F(PageCommentsTest, EachKindIsAddedModifiedDeletedUndoneRedoneSavedAndReadBack)
{
    Organiser model;
    model.Open(Pages(2));
    // The order matters: the saved file is expected to list the annotations in the order they were
    // added, and kinds[i] is compared with comment i after reopening.
    const std::pair<uint32_t, const char*> kinds[] = {
        {kHighlight, "Highlight"}, {kStrikeOut, "StrikeOut"}, {kUnderline, "Underline"}, {kText, "Text"}};
    int32_t count = 0;
    for (const auto& [type, subtype] : kinds) {
        SCOPED_TRACE(subtype);
        ASSERT_TRUE(Add(model, 0, type, u"Author", fe::U16(std::string("about ") + subtype)));
        // The new comment goes to the end of the list, which is why it is fetched at count - 1.
        // The undo below has to take off just this one and leave the earlier kinds in place.
        ASSERT_EQ(CommentCount(model), ++count);
        Owned added = Comment(model, count - 1);
        EXPECT_EQ(Type(added.get()), static_cast<int32_t>(type));
        EXPECT_EQ(Label(added.get()), "Author");
        void* colour =
            NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Plumbing_Annotation_GetColor)(AsAnnotation(added.get()).get());
        // Red is 200 in the colour that Add passes; a reader that mixed up the channels would give
        // 100 or 50.
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Interop_Color_getRed)(colour), 200);
        NF_FN(Lib(), delete_NorvaFramework_Interop_Color)(colour);
        model.Undo();
        EXPECT_EQ(CommentCount(model), count - 1);
        model.Redo();
        ASSERT_EQ(CommentCount(model), count);

        // A change reaches the file, not the object; its undo and redo
        // replay the engine.
        ASSERT_TRUE(Modify(model, added.get(), u"Editor", fe::U16(std::string("changed ") + subtype)));
        // The object keeps the old title by design of this contract, so a caller who wants the new
        // values has to open the saved file. The "Editor" labels are checked there, further down.
        EXPECT_EQ(Label(added.get()), "Author");
        model.Undo();
        // Redo leaves the changed state in force. If either step did nothing or went wrong, the
        // saved file would show "Author" or the wrong text in the comparison below.
        model.Redo();
    }
    // Deleting the second comment and undoing puts it back in its place.
    Owned second = Comment(model, 1);
    ASSERT_TRUE(Remove(model, second.get()));
    EXPECT_EQ(CommentCount(model), 3);
    model.Undo();
    ASSERT_EQ(CommentCount(model), 4);
    // Index 1 is compared and not just the count, because a comment put back at the end would also
    // give 4. Redo and a last undo follow, so all four are there when the file is saved.
    EXPECT_TRUE(Same(Comment(model, 1).get(), second.get()));
    model.Redo();
    EXPECT_EQ(CommentCount(model), 3);
    model.Undo();
    EXPECT_TRUE(fe::Reports().empty()) << (fe::Reports().empty() ? "" : fe::Reports().front().message);

    const std::string saved = (folder / "saved.pdf").string();
    ASSERT_TRUE(model.Save(saved));
    const std::vector<SavedAnnotation> expected = {{"/Highlight", "Editor", "changed Highlight"},
                                                   {"/StrikeOut", "Editor", "changed StrikeOut"},
                                                   {"/Underline", "Editor", "changed Underline"},
                                                   {"/Text", "Editor", "changed Text"}};
    EXPECT_EQ(ReadSavedAnnotations(saved), expected);

    Organiser reopened;
    reopened.Open(saved);
    ASSERT_EQ(CommentCount(reopened), 4);
    for (int32_t i = 0; i < 4; ++i) {
        Owned comment = Comment(reopened, i);
        EXPECT_EQ(Type(comment.get()), static_cast<int32_t>(kinds[i].first));
        EXPECT_EQ(Label(comment.get()), "Editor");
        EXPECT_EQ(Text(AsAnnotation(comment.get()).get()), expected[static_cast<std::size_t>(i)].contents);
    }
    // The second page was not touched: a comment filed under the wrong page would show here.
    EXPECT_EQ(CommentCount(reopened, 1), 0);
}

TEST_F(PageCommentsTest, RepliesJoinTheirParentAndLeaveIt)
{
    Organiser model;
    model.Open(Pages(1));
    ASSERT_TRUE(Add(model, 0, kHighlight, u"Author", u"marked"));
    Owned parent = Comment(model, 0);
    // The reply hangs on its parent and the page's own count stays at 1. Both numbers are checked
    // after each step below, because a reply wrongly placed on the page would raise the one and
    // not the other.
    ASSERT_TRUE(Reply(model, parent.get(), u"agreed"));
    EXPECT_EQ(CommentCount(model), 1);
    ASSERT_EQ(Replies(parent.get()), 1);
    // A comment whose reply has text shows the reply.
    EXPECT_EQ(TextForm(parent.get()).rfind("Replier\n\nagreed\n\n", 0), 0u) << TextForm(parent.get());
    model.Undo();
    EXPECT_EQ(Replies(parent.get()), 0);
    model.Redo();
    ASSERT_EQ(Replies(parent.get()), 1);

    void* children = NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Plumbing_Comment_GetChildren)(parent.get());
    // The reply is reached as a base annotation from the children and then cast to a comment,
    // since the delete parameter wants a comment handle. Both handles are released further down.
    void* reply = NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Plumbing_AnnotationsCollection_getitemcopy)(children, 0);
    void* replyComment = NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Plumbing_Comment_DynamicCast)(reply);
    // A reply is a text note whatever its parent is; here the parent is a highlight.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Plumbing_Annotation_GetObjectType)(reply), kText);
    ASSERT_TRUE(Remove(model, replyComment));
    // The parent loses its reply and the page's list stays as it was. The undo below must hang the
    // reply back on the parent and not add it to the page.
    EXPECT_EQ(Replies(parent.get()), 0);
    EXPECT_EQ(CommentCount(model), 1);
    model.Undo();
    EXPECT_EQ(Replies(parent.get()), 1);
    EXPECT_EQ(CommentCount(model), 1);
    NF_FN(Lib(), delete_NorvaFramework_Model_Pdf_Pages_Plumbing_Comment)(replyComment);
    NF_FN(Lib(), delete_NorvaFramework_Model_Pdf_Pages_Plumbing_Annotation)(reply);

    // A saved reply stays its parent's reply.
    const std::string withReply = (folder / "with-reply.pdf").string();
    // SaveCopy is used here and Save at the end, because the same model goes on being edited in
    // between.
    ASSERT_TRUE(model.SaveCopy(withReply));
    {
        Organiser reopened;
        reopened.Open(withReply);
        ASSERT_EQ(CommentCount(reopened), 1);
        EXPECT_EQ(Replies(Comment(reopened, 0).get()), 1);
    }

    // Deleting the parent takes its reply with it, in the file too.
    ASSERT_TRUE(Remove(model, parent.get()));
    const std::string saved = (folder / "replies.pdf").string();
    ASSERT_TRUE(model.Save(saved));
    Organiser reopened;
    reopened.Open(saved);
    EXPECT_EQ(CommentCount(reopened), 0);
    EXPECT_TRUE(fe::Reports().empty()) << (fe::Reports().empty() ? "" : fe::Reports().front().message);
}

TEST_F(PageCommentsTest, RefusedAndFailedEditsLeaveListsStacksAndFileAsTheyWere)
{
    Organiser model;
    model.Open(Pages(1));
    ASSERT_TRUE(Add(model, 0, kText, u"Author", u"note"));
    Owned note = Comment(model, 0);
    // One entry, for the add. The checks below count from here.
    ASSERT_EQ(UndoCount(model), 1);

    // A kind that is no comment kind.
    for (uint32_t type : {0u, 4u, 9u}) {
        // Reports gather until they are cleared, so each attempt starts from none and fe::Single
        // then speaks of this attempt.
        fe::ClearReports();
        EXPECT_FALSE(Add(model, 0, type, u"Author", u"bad"));
        EXPECT_EQ(fe::Single().message, "InvalidParameter");
        EXPECT_EQ(CommentCount(model), 1);
        EXPECT_EQ(UndoCount(model), 1);
    }

    // A deleted comment's handle: its edits are reported failures, and the
    // lists and stacks stay.
    ASSERT_TRUE(Remove(model, note.get()));
    // The add and the delete. The two failing edits below must leave it at 2: an entry for an edit
    // that was not made would later undo something that did not happen.
    ASSERT_EQ(UndoCount(model), 2);
    // Round 0 tries to change the deleted comment, round 1 to delete it again. Both go through
    // operations and must fail in the same reported way.
    for (int round = 0; round < 2; ++round) {
        fe::ClearReports();
        const bool modified = round == 0 ? Modify(model, note.get(), u"x", u"y") : Remove(model, note.get());
        EXPECT_FALSE(modified);
        const fe::Report report = fe::Single();
        EXPECT_EQ(report.slot, "framework");
        EXPECT_NE(report.message.find("Fail"), std::string::npos) << report.message;
        EXPECT_EQ(CommentCount(model), 0);
        EXPECT_EQ(UndoCount(model), 2);
    }
    fe::ClearReports();
    Owned holder = Holder(model, 0);
    // The same edit by way of the holder's member and not an operation: it answers false and
    // reports nothing. Callers of the member have the result alone to go by.
    EXPECT_FALSE(NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PdfPageHolder_ModifyComment)(
        holder.get(), note.get(), nullptr, nullptr, u"x", u"y"));
    EXPECT_TRUE(fe::Reports().empty());
    // Takes back the delete, which is still the top entry because the failed edits added none. One
    // entry, the add, is left.
    model.Undo();
    EXPECT_EQ(CommentCount(model), 1);

    // A read-only model refuses the edits and their undo.
    NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PagesModelBase_ReadOnly_set)(model.Handle(), 1);
    fe::ClearReports();
    EXPECT_FALSE(Add(model, 0, kHighlight, u"Author", u"refused"));
    EXPECT_EQ(fe::Single().message, "OperationNotPermitted");
    fe::ClearReports();
    model.Undo();
    EXPECT_EQ(fe::Single().message, "OperationNotPermitted");
    EXPECT_EQ(CommentCount(model), 1);
    // The refused undo must not take its entry off the stack, otherwise the add could not be
    // undone once the model is writable again.
    EXPECT_EQ(UndoCount(model), 1);
}

TEST_F(PageCommentsTest, TheRightToModifyAnnotationsIsTestedBitByBit)
{
    // Made once and not encrypted; each case below makes its own encrypted copy from it.
    const std::string plain = Pages(1);
    // qpdf's own switches: --annotate is the annotations bit, --modify-other
    // the bit of other changes.
    const struct {
        const char* restrictions;
        bool permitted;
    } cases[] = {
        {"--annotate=n", false},
        {"--modify-other=n", true},
        {"--print=none --extract=n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.restrictions);
        // The cases share one file name. The model is local to the loop body and so is gone before
        // the next case writes the file again.
        const std::string locked = (folder / "locked.pdf").string();
        const nf_test::ToolOutput made =
            nf_test::RunTool("qpdf --encrypt user owner 256 " + std::string(c.restrictions) + " -- " +
                             nf_test::ShellQuoted(plain) + " " + nf_test::ShellQuoted(locked));
        ASSERT_EQ(made.code, 0) << made.text;
        Organiser model;
        // Opens with the user password. The owner password would lift the restrictions, and the
        // first case could then not be refused.
        NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PagesModelBase_OpenPDF__SWIG_2)
        (model.Handle(), fe::U16(locked).c_str(), 0, 0, u"user");
        ASSERT_EQ(model.PageCount(), 1);
        fe::ClearReports();
        EXPECT_EQ(Add(model, 0, kUnderline, u"Author", u"under"), c.permitted);
        // The list is checked as well as the result, so an edit that is refused after it was half
        // made would be noticed.
        EXPECT_EQ(CommentCount(model), c.permitted ? 1 : 0);
        if (!c.permitted) {
            EXPECT_EQ(fe::Single().message, "OperationNotPermitted");
        }
    }
}

TEST_F(PageCommentsTest, OnlyNavigationalUrisAreSafe)
{
    const struct {
        const char16_t* uri;
        bool safe;
    } cases[] = {
        {u"https://example.org/", true},   {u"HTTP://EXAMPLE.ORG", true},  {u"ftp://host/file", true},
        {u"news:comp.lang", true},         {u"www.example.org", true},     {u"mailto:someone@example.org", true},
        {u"javascript:alert(1)", false},   {u"file:///etc/passwd", false}, {u"data:text/html,x", false},
        {u"HTTPexample", false},           {u"/relative/path", false},     {u"", false},
        {u" http://leading.blank", false},
    };
    void* link = NF_FN(Lib(), new_NorvaFramework_Model_Pdf_Pages_Plumbing_URILink)();
    // A link that has not been given a URI answers as the empty string in the table does.
    EXPECT_FALSE(NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Plumbing_URILink_IsSafe_get)(link));
    for (const auto& c : cases) {
        SCOPED_TRACE(fe::Utf8(std::u16string(c.uri)));
        // One link object serves for the whole table, so SetURI must replace the earlier answer
        // each time; one that stuck at true would fail from the first refused entry on.
        NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Plumbing_URILink_SetURI)(link, c.uri);
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Plumbing_URILink_IsSafe_get)(link) != 0, c.safe);
    }
    // Null is taken as empty. The link still holds the last entry of the table, so the empty
    // result shows that the old text was replaced and not kept.
    NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Plumbing_URILink_SetURI)(link, nullptr);
    EXPECT_EQ(fe::U16(NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Plumbing_URILink_GetURI)(link)), u"");
    NF_FN(Lib(), delete_NorvaFramework_Model_Pdf_Pages_Plumbing_URILink)(link);

    // Objects made by the front end have no page.
    void* goTo = NF_FN(Lib(), new_NorvaFramework_Model_Pdf_Pages_Plumbing_GoToLink)();
    // The same -1 as for a link whose target page was deleted: a caller cannot tell the two apart
    // by the index.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Plumbing_GoToLink_Index_get)(goTo), -1);
    void* text = NF_FN(Lib(), new_NorvaFramework_Model_Pdf_Pages_Plumbing_TextComment)();
    void* base = NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Plumbing_TextComment_SWIGSmartPtrUpcast)(text);
    void* annotation = NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Plumbing_Comment_SWIGSmartPtrUpcast)(base);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Plumbing_Annotation_GetIPageHolder)(annotation), nullptr);
    // A cast to the wrong kind gives null and no report, so callers can probe for the kind by
    // trying casts.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Plumbing_HighlightComment_DynamicCast)(annotation), nullptr);
    // Checked before the next call, because that one is meant to report.
    EXPECT_TRUE(fe::Reports().empty());
    // Asking for the page holder gives a quiet null, but asking for a rectangle, which needs a
    // page to map from, gives null and a report.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Plumbing_Annotation_GetCanvasRectangle)(annotation, nullptr),
              nullptr);
    EXPECT_EQ(fe::Single().message, "DontUsePageHolderAfterClose");
    NF_FN(Lib(), delete_NorvaFramework_Model_Pdf_Pages_Plumbing_Annotation)(annotation);
    NF_FN(Lib(), delete_NorvaFramework_Model_Pdf_Pages_Plumbing_Comment)(base);
    NF_FN(Lib(), delete_NorvaFramework_Model_Pdf_Pages_Plumbing_TextComment)(text);
    NF_FN(Lib(), delete_NorvaFramework_Model_Pdf_Pages_Plumbing_GoToLink)(goTo);
}

// One letter page with one highlight whose rectangle is given as
// x1 y1 x2 y2 = 100 700 200 720, with a modification date that is none.
std::string WriteHighlighted(const nf_test::TempFolder& folder)
{
    const std::string plain = (folder / "plain.pdf").string();
    nf_test::WritePageFixture(plain, {{"0 0 612 792", "BT /F1 12 Tf 72 700 Td (x) Tj ET"}});
    QPDF pdf;
    pdf.processFile(plain.c_str());
    // /C is pure red in PDF's range of 0 to 1. /M starts like a date and then breaks off into
    // letters, whereas /CreationDate is well formed, so one annotation covers both outcomes.
    QPDFObjectHandle highlight = pdf.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /Annot /Subtype /Highlight /Rect [100 700 200 720] /C [1 0 0] /Contents (h) /M (D:2024xx) "
        "/CreationDate (D:20240131120000Z) >>"));
    QPDFPageDocumentHelper(pdf).getAllPages().front().getObjectHandle().replaceKey(
        "/Annots", QPDFObjectHandle::newArray({highlight}));
    const std::string path = (folder / "highlighted.pdf").string();
    QPDFWriter writer(pdf, path.c_str());
    writer.write();
    return path;
}

TEST_F(PageCommentsTest, CanvasRectangleFollowsThePageRotation)
{
    Organiser model;
    model.Open(WriteHighlighted(folder));
    Owned highlight = Comment(model, 0);
    ASSERT_NE(highlight.get(), nullptr);
    Owned annotation = AsAnnotation(highlight.get());
    // Left, right, top, bottom on the canvas left 10, right 622, top 20,
    // bottom 812, at 0, 90, 180 and 270 degrees.
    const double expected[4][4] = {
        {110, 210, 92, 112}, {710, 730, 120, 220}, {422, 522, 720, 740}, {82, 102, 432, 532}};
    // The constructor takes left, top, right, bottom, while the rows of the table above are in the
    // order left, right, top, bottom.
    void* canvas = NF_FN(Lib(), new_NorvaFramework_Interop_RectangleF__SWIG_1)(10, 20, 622, 812);
    // The rotation in the loop acts on the selected pages, so the page has to be selected before
    // it.
    model.Select({0});
    for (int turn = 0; turn < 4; ++turn) {
        SCOPED_TRACE(turn * 90);
        void* mapped = NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Plumbing_Annotation_GetCanvasRectangle)(
            annotation.get(), canvas);
        ASSERT_NE(mapped, nullptr);
        EXPECT_DOUBLE_EQ(NF_FN(Lib(), NorvaFramework_Interop_RectangleF_getLeft)(mapped), expected[turn][0]);
        EXPECT_DOUBLE_EQ(NF_FN(Lib(), NorvaFramework_Interop_RectangleF_getRight)(mapped), expected[turn][1]);
        EXPECT_DOUBLE_EQ(NF_FN(Lib(), NorvaFramework_Interop_RectangleF_getTop)(mapped), expected[turn][2]);
        EXPECT_DOUBLE_EQ(NF_FN(Lib(), NorvaFramework_Interop_RectangleF_getBottom)(mapped), expected[turn][3]);
        NF_FN(Lib(), delete_NorvaFramework_Interop_RectangleF)(mapped);
        // The turn comes after the checks, so round 0 sees the page as it was opened. Each call
        // adds 90 degrees to what is there, and the fourth brings the page back to its start.
        ASSERT_TRUE(model.Execute(4, 90));
    }
    NF_FN(Lib(), delete_NorvaFramework_Interop_RectangleF)(canvas);
    // The date that is none is left unset; the other one is read.
    void* modified =
        NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Plumbing_Annotation_GetModificationDate)(annotation.get());
    // Year 1 is what an unset date reads as. The broken date must not come out as 2024 from its
    // readable first digits.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Interop_DateTime_getYear)(modified), 1);
    NF_FN(Lib(), delete_NorvaFramework_Interop_DateTime)(modified);
    void* created = NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Plumbing_Comment_GetCreationDate)(highlight.get());
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Interop_DateTime_getYear)(created), 2024);
    NF_FN(Lib(), delete_NorvaFramework_Interop_DateTime)(created);
    // Without quadrilateral points the location is the rectangle's corners.
    void* location = NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Plumbing_Comment_GetLocation)(highlight.get());
    void* first = NF_FN(Lib(), NorvaFramework_Interop_PointFsCollection_getitem)(location, 0);
    // The first point is the top left corner in page space: x from the left edge, 100, and y from
    // the upper edge, 720. It is not shifted by the canvas.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Interop_PointF_getX)(first), 100.0f);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Interop_PointF_getY)(first), 720.0f);
    NF_FN(Lib(), delete_NorvaFramework_Interop_PointF)(first);
    NF_FN(Lib(), delete_NorvaFramework_Interop_PointFsCollection)(location);
    EXPECT_TRUE(fe::Reports().empty());
}

TEST_F(PageCommentsTest, HolderMembersEditOutsideOperationsWithDefaultsForNullValues)
{
    Organiser model;
    model.Open(Pages(1));
    Owned holder = Holder(model, 0);
    // The four nulls are points, colour, title and content. The call still makes a comment and
    // returns a handle to it, which the caller releases.
    void* added = NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PdfPageHolder_AddHighlightComment)(
        holder.get(), nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(CommentCount(model), 1);
    // No points: the quadrilateral is all zeros, and so is the location.
    void* location = NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Plumbing_Comment_GetLocation)(added);
    // Index 3 is the fourth and last point, so this shows that a full quadrilateral is there and
    // not an empty list.
    void* point = NF_FN(Lib(), NorvaFramework_Interop_PointFsCollection_getitem)(location, 3);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Interop_PointF_getX)(point), 0.0f);
    NF_FN(Lib(), delete_NorvaFramework_Interop_PointF)(point);
    NF_FN(Lib(), delete_NorvaFramework_Interop_PointFsCollection)(location);
    // Three points are no quadrilateral either; a reply with a null parent
    // is nothing.
    Owned three = Points({{1, 2}, {3, 4}, {5, 6}});
    void* strike = NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PdfPageHolder_AddStrikeOutComment)(
        holder.get(), three.get(), Colour(1, 2, 3).get(), u"t", u"c");
    ASSERT_NE(strike, nullptr);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PdfPageHolder_AddTextComment__SWIG_1)(holder.get(), nullptr,
                                                                                                u"t", u"c"),
              nullptr);
    // The new title alone is given; null stands for points, colour and content. The true result
    // shows that a partial change is accepted, and the title is checked in the reopened file.
    EXPECT_TRUE(NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PdfPageHolder_ModifyComment)(
        holder.get(), strike, nullptr, nullptr, u"new title", nullptr));
    EXPECT_TRUE(NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PdfPageHolder_DeleteComment)(holder.get(), added));
    EXPECT_EQ(CommentCount(model), 1);
    // A second delete finds nothing to take off.
    EXPECT_FALSE(NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PdfPageHolder_DeleteComment)(holder.get(), added));
    // Two adds, a change and a delete have been made by now and none was recorded: edits by way of
    // the holder's members cannot be undone, unlike the same edits run as operations.
    EXPECT_EQ(UndoCount(model), 0);
    NF_FN(Lib(), delete_NorvaFramework_Model_Pdf_Pages_Plumbing_Comment)(strike);
    // Deleting the comment from the page did not release this handle, which the test used once
    // more in between.
    NF_FN(Lib(), delete_NorvaFramework_Model_Pdf_Pages_Plumbing_Comment)(added);
    EXPECT_TRUE(fe::Reports().empty()) << (fe::Reports().empty() ? "" : fe::Reports().front().message);

    const std::string saved = (folder / "direct.pdf").string();
    ASSERT_TRUE(model.Save(saved));
    Organiser reopened;
    reopened.Open(saved);
    // What remains is the strike-out: the highlight was added and deleted before the save, so it
    // must not reach the file.
    ASSERT_EQ(CommentCount(reopened), 1);
    EXPECT_EQ(Label(Comment(reopened, 0).get()), "new title");
    EXPECT_EQ(Type(Comment(reopened, 0).get()), kStrikeOut);
}

TEST_F(PageCommentsTest, WithUndoDisabledEditsAreMadeAndNothingIsRecorded)
{
    Organiser model;
    model.Open(Pages(1));
    // Set after opening and before the first edit, so there is no earlier entry on the stack that
    // could blur the count of 0 below.
    NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PagesModelBase_UndoDisabled_set)(model.Handle(), 1);
    ASSERT_TRUE(Add(model, 0, kUnderline, u"Author", u"under"));
    EXPECT_EQ(CommentCount(model), 1);
    EXPECT_EQ(UndoCount(model), 0);
    Owned comment = Comment(model, 0);
    ASSERT_TRUE(Remove(model, comment.get()));
    EXPECT_EQ(CommentCount(model), 0);
    // With nothing recorded, undo has nothing to do. It must neither bring the deleted comment
    // back nor report an error.
    model.Undo();
    EXPECT_EQ(CommentCount(model), 0);
    EXPECT_TRUE(fe::Reports().empty());
}

TEST_F(PageCommentsTest, CommentsOfAnotherOrAClosedModelNameNoPageOfThisOne)
{
    Organiser other;
    // A function pointer deleter has no useful default, so it is given at once although the handle
    // is still null. The assignment below moves in the comment's handle along with its deleter.
    Owned foreign(nullptr, NF_FN(Lib(), delete_NorvaFramework_Model_Pdf_Pages_Plumbing_Comment));
    {
        Organiser first;
        first.Open(Pages(1, "first.pdf"));
        ASSERT_TRUE(Add(first, 0, kHighlight, u"Author", u"first"));
        foreign = Comment(first, 0);
        other.Open(Pages(1, "other.pdf"));
        // This model does not edit the other's pages.
        EXPECT_FALSE(Remove(other, foreign.get()));
        EXPECT_FALSE(Modify(other, foreign.get(), u"x", u"y"));
        EXPECT_EQ(CommentCount(first), 1);
        EXPECT_EQ(UndoCount(other), 0);
    }
    // The first model is gone, and with it the comment's page.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Plumbing_Annotation_GetIPageHolder)(
                  AsAnnotation(foreign.get()).get()),
              nullptr);
    void* reply = NF_FN(Lib(), new_NorvaFramework_Model_Pdf_Pages_Operations_AddCommentParameter__SWIG_1)(
        foreign.get(), nullptr, nullptr);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Operations_AddCommentParameter_GetIPageHolder)(reply),
              nullptr);
    // The kind of a reply is set by the constructor, so it is 8, a text note, even though the
    // parent's page is gone and both strings are null.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Operations_AddCommentParameter_Type_get)(reply), 8u);
    // With no page to work on the operation answers false, and no report is made.
    EXPECT_FALSE(Run(other, kAddComment, reply,
                     NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Operations_AddCommentParameter_SWIGSmartPtrUpcast)));
    NF_FN(Lib(), delete_NorvaFramework_Model_Pdf_Pages_Operations_AddCommentParameter)(reply);
    EXPECT_FALSE(Remove(other, foreign.get()));
    EXPECT_TRUE(fe::Reports().empty()) << (fe::Reports().empty() ? "" : fe::Reports().front().message);
}

TEST_F(PageCommentsTest, ParametersTakeWhatIsNotGivenFromTheComment)
{
    Organiser model;
    model.Open(Pages(1));
    ASSERT_TRUE(Add(model, 0, kHighlight, u"Author", u"marked"));
    Owned comment = Comment(model, 0);
    auto title = [&](void* p) {
        return fe::Utf8(Lib().TakeString(
            NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Operations_ModifyCommentParameter_GetTitle)(p)));
    };
    auto content = [&](void* p) {
        return fe::Utf8(Lib().TakeString(
            NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Operations_ModifyCommentParameter_GetContent)(p)));
    };
    // The list returned is a new handle to release, so the lambda reads the size, deletes the list
    // and passes on the number alone. The colour getter below is handled the same way.
    auto points = [&](void* p) {
        void* list = NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Operations_ModifyCommentParameter_GetPosition)(p);
        const uint32_t size = NF_FN(Lib(), NorvaFramework_Interop_PointFsCollection_size)(list);
        NF_FN(Lib(), delete_NorvaFramework_Interop_PointFsCollection)(list);
        return size;
    };
    auto red = [&](void* p) {
        void* colour = NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Operations_ModifyCommentParameter_GetColor)(p);
        const uint8_t value = NF_FN(Lib(), NorvaFramework_Interop_Color_getRed)(colour);
        NF_FN(Lib(), delete_NorvaFramework_Interop_Color)(colour);
        return value;
    };
    Owned blue = Colour(0, 0, 255);
    Owned two = Points({{1, 1}, {2, 2}});
    // Gives the colour alone: title, content and points must then come from the comment as Add
    // made it, "Author", "marked" and four points. Red is 0 because the given blue replaces the
    // comment's 200.
    void* byColour = NF_FN(Lib(), new_NorvaFramework_Model_Pdf_Pages_Operations_ModifyCommentParameter__SWIG_2)(
        comment.get(), blue.get());
    EXPECT_EQ(title(byColour), "Author");
    EXPECT_EQ(content(byColour), "marked");
    EXPECT_EQ(points(byColour), 4u);
    EXPECT_EQ(red(byColour), 0);
    // The other way round: two points given, so the count is 2 and not the comment's 4, while red
    // is still the comment's 200. The number of points is not checked by the parameter.
    void* byPoints = NF_FN(Lib(), new_NorvaFramework_Model_Pdf_Pages_Operations_ModifyCommentParameter__SWIG_1)(
        comment.get(), two.get());
    EXPECT_EQ(points(byPoints), 2u);
    EXPECT_EQ(red(byPoints), 200);
    EXPECT_EQ(title(byPoints), "Author");
    // With no comment there is nothing to take values from: the getters answer with an empty list
    // and an empty string and do not fail.
    void* empty = NF_FN(Lib(), new_NorvaFramework_Model_Pdf_Pages_Operations_ModifyCommentParameter__SWIG_3)(
        nullptr, nullptr, nullptr);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Operations_ModifyCommentParameter_GetModifiedComment)(empty),
              nullptr);
    EXPECT_EQ(points(empty), 0u);
    EXPECT_EQ(title(empty), "");
    // A parameter without a comment names no page: nothing runs.
    EXPECT_FALSE(
        Run(model, kModifyComment, empty,
            NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Operations_ModifyCommentParameter_SWIGSmartPtrUpcast)));
    // The first two parameters were made and read but not run, so the comment itself is unchanged
    // by this test.
    for (void* p : {byColour, byPoints, empty}) {
        NF_FN(Lib(), delete_NorvaFramework_Model_Pdf_Pages_Operations_ModifyCommentParameter)(p);
    }

    // Here the page is what is missing. The kind is kept as given, but without a page holder the
    // operation below has nowhere to add the comment and answers false.
    void* added = NF_FN(Lib(), new_NorvaFramework_Model_Pdf_Pages_Operations_AddCommentParameter__SWIG_0)(
        nullptr, kUnderline, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Operations_AddCommentParameter_Type_get)(added),
              static_cast<uint32_t>(kUnderline));
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Operations_AddCommentParameter_GetIPageHolder)(added),
              nullptr);
    EXPECT_FALSE(Run(model, kAddComment, added,
                     NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Operations_AddCommentParameter_SWIGSmartPtrUpcast)));
    NF_FN(Lib(), delete_NorvaFramework_Model_Pdf_Pages_Operations_AddCommentParameter)(added);
    // The one entry is the add at the start. The two operations that answered false have left the
    // stack alone.
    EXPECT_EQ(UndoCount(model), 1);
    EXPECT_TRUE(fe::Reports().empty()) << (fe::Reports().empty() ? "" : fe::Reports().front().message);
}

} // namespace
