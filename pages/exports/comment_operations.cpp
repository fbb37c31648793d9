// Exports of the comment operations and their parameters.
#include "pages/exports/export_defaults.h"
#include "pages/exports/operation_rows.h"
#include "pages/exports/pages_exports.h"

#include "pages/operations/comment_operations.h"
#include "pages/pages_model.h"

using namespace NorvaFramework::Model::Pdf::Pages;
using NorvaFramework::Interop::Color;
using NorvaFramework::Interop::PointF;
using Plumbing::CommentSmartPtr;
namespace Ops = NorvaFramework::Model::Pdf::Pages::Operations;
using Points = std::vector<PointF>;
using namespace NorvaFramework::Model::Pdf::Pages::ExportDefaults;

// Each operation has two rows, one for the class and one for its Execute export. The parameter
// classes follow below and pair up by name, such as AddComment with AddCommentParameter.
NF_PAGES_OPERATION(AddComment)
NF_PAGES_EXECUTE_WITH(AddComment_Execute, AddComment)
NF_PAGES_OPERATION(DeleteComment)
NF_PAGES_EXECUTE_WITH(DeleteComment_Execute, DeleteComment)
NF_PAGES_OPERATION(ModifyComment)
NF_PAGES_EXECUTE_WITH(ModifyComment_Execute, ModifyComment)

// The getters the add and modify parameters share: fresh copies.
#define NF_COMMENT_PARAMETER_VALUES(Name)                                                                              \
    NF_EXPORT void* NorvaFramework_Model_Pdf_Pages_Operations_##Name##_GetPosition(void* self)                         \
    {                                                                                                                  \
        return nf::call<Ops::Name>(self, [](Ops::Name& p) { return Points(p.GetPosition()); });                        \
    }                                                                                                                  \
    NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_Operations_##Name##_GetColor, Ops::Name, GetColor)                   \
    NF_EXPORT char16_t* NorvaFramework_Model_Pdf_Pages_Operations_##Name##_GetTitle(void* self)                        \
    {                                                                                                                  \
        return nf::call<Ops::Name>(self, [](Ops::Name& p) { return std::wstring(p.GetTitle()); });                     \
    }                                                                                                                  \
    NF_EXPORT char16_t* NorvaFramework_Model_Pdf_Pages_Operations_##Name##_GetContent(void* self)                      \
    {                                                                                                                  \
        return nf::call<Ops::Name>(self, [](Ops::Name& p) { return std::wstring(p.GetContent()); });                   \
    }                                                                                                                  \
    NF_EXPORT_DELETE(NorvaFramework_Model_Pdf_Pages_Operations_##Name, Ops::Name)                                      \
    NF_EXPORT_UPCAST(NorvaFramework_Model_Pdf_Pages_Operations_##Name, Ops::Name, Parameter)                           \
    NF_EXPORT_DYNAMIC_CAST(NorvaFramework_Model_Pdf_Pages_Operations_##Name, Ops::Name, Parameter)

NF_COMMENT_PARAMETER_VALUES(AddCommentParameter)
NF_COMMENT_PARAMETER_VALUES(ModifyCommentParameter)
#undef NF_COMMENT_PARAMETER_VALUES

NF_EXPORT void* new_NorvaFramework_Model_Pdf_Pages_Operations_AddCommentParameter__SWIG_0(void* holder, uint32_t type,
                                                                                          void* points, void* color,
                                                                                          const char16_t* title,
                                                                                          const char16_t* content)
{
    // There is no object yet, so this goes through call_static and not through nf::call with a
    // self. The lambda makes room for PointsOr and ColorOr between the crossing and the
    // constructor, which nf::create, as used for the delete parameter, would leave no place for.
    return nf::call_static(
        [](IPageHolderSmartPtr h, uint32_t t, const Points* p, const Color* c, const std::wstring& ti,
           const std::wstring& text) {
            // The type number is handed on as it came; this export does not check its range.
            return std::make_shared<Ops::AddCommentParameter>(h, t, PointsOr(p), ColorOr(c), ti, text);
        },
        holder, type, points, color, title, content);
}
NF_EXPORT void* new_NorvaFramework_Model_Pdf_Pages_Operations_AddCommentParameter__SWIG_1(void* comment,
                                                                                          const char16_t* title,
                                                                                          const char16_t* content)
{
    // The form for a comment added to an existing one: it takes that comment and the texts, with
    // no holder, type, points or colour.
    return nf::call_static(
        [](CommentSmartPtr c, const std::wstring& ti, const std::wstring& text) {
            return std::make_shared<Ops::AddCommentParameter>(c, ti, text);
        },
        comment, title, content);
}
// These two getters belong to the add parameter alone, so they stand outside the shared macro. The
// modify parameter has GetModifiedComment instead.
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_Operations_AddCommentParameter_Type_get, Ops::AddCommentParameter,
               GetType)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_Operations_AddCommentParameter_GetIPageHolder, Ops::AddCommentParameter,
               GetIPageHolder)

NF_EXPORT void* new_NorvaFramework_Model_Pdf_Pages_Operations_DeleteCommentParameter(void* comment)
{
    // The constructor's parameter type has to be named, since a void* does not say what it points
    // to. CommentSmartPtr tells nf::create how to convert it. No default needs filling in, so no
    // lambda is needed.
    return nf::create<Ops::DeleteCommentParameter, CommentSmartPtr>(comment);
}
// Written out by hand because NF_COMMENT_PARAMETER_VALUES would also add getters for position,
// colour, title and content, while this parameter is built from a comment alone.
NF_EXPORT_DELETE(NorvaFramework_Model_Pdf_Pages_Operations_DeleteCommentParameter, Ops::DeleteCommentParameter)
NF_EXPORT_UPCAST(NorvaFramework_Model_Pdf_Pages_Operations_DeleteCommentParameter, Ops::DeleteCommentParameter,
                 Parameter)
NF_EXPORT_DYNAMIC_CAST(NorvaFramework_Model_Pdf_Pages_Operations_DeleteCommentParameter, Ops::DeleteCommentParameter,
                       Parameter)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_Operations_DeleteCommentParameter_GetDeletedComment,
               Ops::DeleteCommentParameter, GetDeletedComment)

NF_EXPORT void* new_NorvaFramework_Model_Pdf_Pages_Operations_ModifyCommentParameter__SWIG_0(void* comment,
                                                                                             void* points, void* color,
                                                                                             const char16_t* title,
                                                                                             const char16_t* content)
{
    // The full form, with points, colour and both texts. The three exports after it each take the
    // comment and one part of this: the points, the colour, or the two texts.
    return nf::call_static(
        [](CommentSmartPtr c, const Points* p, const Color* colour, const std::wstring& ti, const std::wstring& text) {
            return std::make_shared<Ops::ModifyCommentParameter>(c, PointsOr(p), ColorOr(colour), ti, text);
        },
        comment, points, color, title, content);
}
// This export and __SWIG_2 have the same outer signature, two void* pointers, so only the export
// name says whether the second is a list of points or a colour. Calling the wrong one compiles and
// has the object read as the wrong type.
NF_EXPORT void* new_NorvaFramework_Model_Pdf_Pages_Operations_ModifyCommentParameter__SWIG_1(void* comment,
                                                                                             void* points)
{
    return nf::call_static(
        [](CommentSmartPtr c, const Points* p) {
            // The type that PointsOr returns selects the constructor for points; in the next
            // export, ColorOr does the same for the colour.
            return std::make_shared<Ops::ModifyCommentParameter>(c, PointsOr(p));
        },
        comment, points);
}
NF_EXPORT void* new_NorvaFramework_Model_Pdf_Pages_Operations_ModifyCommentParameter__SWIG_2(void* comment, void* color)
{
    // Null still means a default colour here: ColorOr runs before the parameter is built, so the
    // constructor receives a colour in either case.
    return nf::call_static(
        [](CommentSmartPtr c, const Color* colour) {
            return std::make_shared<Ops::ModifyCommentParameter>(c, ColorOr(colour));
        },
        comment, color);
}
NF_EXPORT void* new_NorvaFramework_Model_Pdf_Pages_Operations_ModifyCommentParameter__SWIG_3(void* comment,
                                                                                             const char16_t* title,
                                                                                             const char16_t* content)
{
    // Title and content travel together. No export changes just one of them, so a caller who wants
    // a new title has to pass the content as well.
    return nf::call_static(
        [](CommentSmartPtr c, const std::wstring& ti, const std::wstring& text) {
            return std::make_shared<Ops::ModifyCommentParameter>(c, ti, text);
        },
        comment, title, content);
}
// Completes the modify parameter: the shared macro covers the new values, and this getter gives
// the comment they are meant for.
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_Operations_ModifyCommentParameter_GetModifiedComment,
               Ops::ModifyCommentParameter, GetModifiedComment)
