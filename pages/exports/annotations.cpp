// Exports of the annotations, comments and links of the page holders, and
// the holders' comment members.
#include "pages/exports/export_defaults.h"
#include "pages/exports/pages_exports.h"

#include "pages/annotations.h"
#include "pages/page_holder.h"
#include "runtime/frame.h"

using namespace NorvaFramework::Model::Pdf::Pages;
using namespace NorvaFramework::Model::Pdf::Pages::Plumbing;
using NorvaFramework::Interop::Color;
using NorvaFramework::Interop::PointF;
using NorvaFramework::Interop::RectangleF;
using Points = std::vector<PointF>;
using namespace NorvaFramework::Model::Pdf::Pages::ExportDefaults;

// ------------------------------------------------------------- Annotation

NF_EXPORT_DELETE(NorvaFramework_Model_Pdf_Pages_Plumbing_Annotation, Annotation)
NF_EXPORT_IDENTITY(NorvaFramework_Model_Pdf_Pages_Plumbing_Annotation, Annotation)
NF_EXPORT_MEMORY_SIZE(NorvaFramework_Model_Pdf_Pages_Plumbing_Annotation, Annotation)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_Plumbing_Annotation_IsActive, Annotation, IsActive)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_Plumbing_Annotation_GetIPageHolder, Annotation, GetIPageHolder)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_Plumbing_Annotation_GetColor, Annotation, GetColor)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_Plumbing_Annotation_GetText, Annotation, GetText)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_Plumbing_Annotation_GetModificationDate, Annotation, GetModificationDate)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_Plumbing_Annotation_GetObjectType, Annotation, GetObjectType)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_Plumbing_Annotation_BorderStyle_get, Annotation, GetBorderStyle)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_Plumbing_Annotation_LineWidth_get, Annotation, GetLineWidth)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_Plumbing_Annotation_ToString, Annotation, ToString)
NF_EXPORT void NorvaFramework_Model_Pdf_Pages_Plumbing_Annotation_Draw(void* self, void* deviceContext, void* area)
{
    // Written out instead of using NF_EXPORT_CALL, because the rectangle needs a step between the
    // crossing and the member. The lambda takes it as a pointer, so a missing rectangle can reach
    // RectangleOr, which turns the pointer into what Draw expects. The device context is passed on
    // untouched as a void*.
    nf::call<Annotation>(
        self, [](Annotation& a, void* dc, const RectangleF* r) { a.Draw(dc, RectangleOr(r)); }, deviceContext, area);
}
NF_EXPORT void* NorvaFramework_Model_Pdf_Pages_Plumbing_Annotation_GetCanvasRectangle(void* self, void* canvas)
{
    // Uses the same RectangleOr step as Draw. The lambda's deduced return type drops any
    // reference, so nf::call receives a rectangle value of its own and not a reference into the
    // annotation.
    return nf::call<Annotation>(
        self, [](Annotation& a, const RectangleF* c) { return a.GetCanvasRectangle(RectangleOr(c)); }, canvas);
}

// ------------------------------------------------------------ the classes

// Each class of the family: its delete_ and casts (DynamicCast from any
// annotation, the upcast to the class above it).
#define NF_ANNOTATION_CLASS(Name, Base)                                                                                \
    NF_EXPORT_DELETE(NorvaFramework_Model_Pdf_Pages_Plumbing_##Name, Name)                                             \
    NF_EXPORT_UPCAST(NorvaFramework_Model_Pdf_Pages_Plumbing_##Name, Name, Base)                                       \
    NF_EXPORT_DYNAMIC_CAST(NorvaFramework_Model_Pdf_Pages_Plumbing_##Name, Name, Annotation)
// The classes the front end makes itself.
#define NF_ANNOTATION_NEW(Name)                                                                                        \
    NF_EXPORT void* new_NorvaFramework_Model_Pdf_Pages_Plumbing_##Name()                                               \
    {                                                                                                                  \
        return nf::create<Name>();                                                                                     \
    }

// The second argument is the class directly above, so upcasts climb one level at a time: a URILink
// reaches Annotation through Link. The dynamic cast goes the other way in one step, from
// Annotation straight to the named class. Link and Comment have no NF_ANNOTATION_NEW row, so no
// constructor is exported for them here, while the concrete kinds below have one.
NF_ANNOTATION_CLASS(Link, Annotation)

NF_ANNOTATION_NEW(URILink)
NF_ANNOTATION_CLASS(URILink, Link)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_Plumbing_URILink_GetURI, URILink, GetURI)
NF_EXPORT_SETTER(NorvaFramework_Model_Pdf_Pages_Plumbing_URILink_SetURI, URILink, SetURI)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_Plumbing_URILink_IsSafe_get, URILink, GetIsSafe)

NF_ANNOTATION_NEW(GoToLink)
NF_ANNOTATION_CLASS(GoToLink, Link)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_Plumbing_GoToLink_Index_get, GoToLink, GetIndex)

NF_ANNOTATION_CLASS(Comment, Annotation)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_Plumbing_Comment_GetLabel, Comment, GetLabel)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_Plumbing_Comment_GetCreationDate, Comment, GetCreationDate)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_Plumbing_Comment_GetChildren, Comment, GetChildren)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_Plumbing_Comment_Count_get, Comment, GetCount)
NF_EXPORT void* NorvaFramework_Model_Pdf_Pages_Plumbing_Comment_GetLocation(void* self)
{
    // Points(...) builds a separate vector. The list given to the front end therefore does not
    // follow later changes to the comment, and editing that list does not move the comment.
    return nf::call<Comment>(self, [](Comment& c) { return Points(c.GetLocation()); });
}

// The four comment kinds share their text form.
#define NF_COMMENT_KIND(Name)                                                                                          \
    NF_ANNOTATION_NEW(Name)                                                                                            \
    NF_ANNOTATION_CLASS(Name, Comment)                                                                                 \
    NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_Plumbing_##Name##_ToString, Name, ToString)
// Each row gives a constructor, the delete_ export, the upcast to Comment, the dynamic cast from
// Annotation and a ToString of the kind's own. For HighlightComment, the constructor's name ends
// in Plumbing_HighlightComment and the text export's in HighlightComment_ToString.
// NF_ANNOTATION_NEW and NF_ANNOTATION_CLASS are expanded here, not where NF_COMMENT_KIND is
// defined, so their #undef lines must stay below these rows.
NF_COMMENT_KIND(HighlightComment)
NF_COMMENT_KIND(StrikeOutComment)
NF_COMMENT_KIND(UnderlineComment)
NF_COMMENT_KIND(TextComment)
#undef NF_COMMENT_KIND
#undef NF_ANNOTATION_NEW
#undef NF_ANNOTATION_CLASS

// ------------------------------------------- the holders' comment members

NF_EXPORT_CALL1(NorvaFramework_Model_Pdf_Pages_PdfPageHolder_GetComment, PdfPageHolder, GetComment)
NF_EXPORT_CALL1(NorvaFramework_Model_Pdf_Pages_PdfPageHolder_GetLink, PdfPageHolder, GetLink)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_PdfPageHolder_CommentCount_get, PdfPageHolder, GetCommentCount)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_PdfPageHolder_LinkCount_get, PdfPageHolder, GetLinkCount)

// The add members with points: points, colour and texts as the front end
// gives them, a null pointer for the default.
#define NF_HOLDER_ADD_COMMENT(Export, Member)                                                                          \
    NF_EXPORT void* NorvaFramework_Model_Pdf_Pages_PdfPageHolder_##Export(                                             \
        void* self, void* points, void* color, const char16_t* title, const char16_t* content)                         \
    {                                                                                                                  \
        return nf::call<PdfPageHolder>(                                                                                \
            self,                                                                                                      \
            [](PdfPageHolder& h, const Points* p, const Color* c, const std::wstring& t, const std::wstring& text) {   \
                return h.Member(PointsOr(p), ColorOr(c), t, text);                                                     \
            },                                                                                                         \
            points, color, title, content);                                                                            \
    }
NF_HOLDER_ADD_COMMENT(AddHighlightComment, AddHighlightComment)
NF_HOLDER_ADD_COMMENT(AddStrikeOutComment, AddStrikeOutComment)
NF_HOLDER_ADD_COMMENT(AddUnderlineComment, AddUnderlineComment)
NF_HOLDER_ADD_COMMENT(AddTextComment__SWIG_0, AddTextComment)
#undef NF_HOLDER_ADD_COMMENT

NF_EXPORT void* NorvaFramework_Model_Pdf_Pages_PdfPageHolder_AddTextComment__SWIG_1(void* self, void* parent,
                                                                                    const char16_t* title,
                                                                                    const char16_t* content)
{
    // The second form of AddTextComment, told apart by its suffix because each export needs a name
    // of its own. It takes a parent comment in place of points and colour, so neither PointsOr nor
    // ColorOr is involved.
    return nf::call<PdfPageHolder>(
        self,
        [](PdfPageHolder& h, CommentSmartPtr p, const std::wstring& t, const std::wstring& text) {
            // The C++ overload is chosen by the type of the first argument: a CommentSmartPtr
            // selects the parent form, while the points given by the __SWIG_0 export select the
            // other.
            return h.AddTextComment(p, t, text);
        },
        parent, title, content);
}
NF_EXPORT uint32_t NorvaFramework_Model_Pdf_Pages_PdfPageHolder_DeleteComment(void* self, void* comment)
{
    // The comment crosses as a CommentSmartPtr, so it is held at least for the length of the call.
    // The holder's result goes back to the caller as a number. Releasing the front end's own
    // comment object is a separate step, through the delete_ export of its class.
    return nf::call<PdfPageHolder>(
        self, [](PdfPageHolder& h, CommentSmartPtr c) { return h.DeleteComment(c); }, comment);
}
// Each call carries the whole set of values: points, colour, title and content. Null points or
// colour are replaced before the holder is called, so ModifyComment sees what PointsOr and ColorOr
// return and cannot tell that a value was left out.
NF_EXPORT uint32_t NorvaFramework_Model_Pdf_Pages_PdfPageHolder_ModifyComment(void* self, void* comment, void* points,
                                                                              void* color, const char16_t* title,
                                                                              const char16_t* content)
{
    // The lambda captures nothing, so each value has to come through the argument list, in the
    // order of the lambda's parameters. Keep the two lists in step: comment, points and color are
    // all void* on the outside, and the compiler would accept them swapped and have them read as
    // the wrong type. Inside the lambda, comment is the converted smart pointer and not the raw
    // pointer of the same name.
    return nf::call<PdfPageHolder>(
        self,
        [](PdfPageHolder& h, CommentSmartPtr comment, const Points* p, const Color* c, const std::wstring& t,
           const std::wstring& text) { return h.ModifyComment(comment, PointsOr(p), ColorOr(c), t, text); },
        comment, points, color, title, content);
}
