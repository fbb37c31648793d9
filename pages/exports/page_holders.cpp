// Exports of the page holders and page sources.
#include "pages/exports/pages_exports.h"

#include "interop/bitmap.h"
#include "pages/page_holder.h"
#include "pages/page_source.h"
#include "pages/pages_model.h"
#include "pdf/document/pdf_document.h"
#include "runtime/frame.h"

using namespace NorvaFramework::Model::Pdf::Pages;

// The base rows cover what both holder classes share: size, thumbnail, index, target ID and
// visibility. ImagePageHolder and PdfPageHolder export again just Clone, GenerateThumbnail and the
// rotation pair, so for the rest a derived handle goes through its upcast first.
// NF_EXPORT_PROPERTY makes a pair of symbols, for example TargetID_get and TargetID_set, whereas
// CurrentIndex, Width and Height have a getter row alone and cannot be written from the front end.
NF_EXPORT_DELETE(NorvaFramework_Model_Pdf_Pages_IPageHolder, IPageHolder)
NF_EXPORT_IDENTITY(NorvaFramework_Model_Pdf_Pages_IPageHolder, IPageHolder)
NF_EXPORT_MEMORY_SIZE(NorvaFramework_Model_Pdf_Pages_IPageHolder, IPageHolder)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_IPageHolder_Clone, IPageHolder, Clone)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_IPageHolder_CurrentIndex_get, IPageHolder, GetCurrentIndex)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_IPageHolder_GenerateThumbnail, IPageHolder, GenerateThumbnail)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_IPageHolder_GetModel, IPageHolder, GetModel)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_IPageHolder_GetObjectType, IPageHolder, GetObjectType)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_IPageHolder_GetRotation, IPageHolder, GetRotation)
NF_EXPORT_SETTER(NorvaFramework_Model_Pdf_Pages_IPageHolder_SetRotation, IPageHolder, SetRotation)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_IPageHolder_GetSize, IPageHolder, GetSize)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_IPageHolder_GetThumbnail, IPageHolder, GetThumbnail)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_IPageHolder_Width_get, IPageHolder, GetWidth)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_IPageHolder_Height_get, IPageHolder, GetHeight)
NF_EXPORT_PROPERTY(NorvaFramework_Model_Pdf_Pages_IPageHolder, IPageHolder, TargetID)
NF_EXPORT_PROPERTY(NorvaFramework_Model_Pdf_Pages_IPageHolder, IPageHolder, ThumbnailGenerated)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_IPageHolder_ToString, IPageHolder, ToString)
NF_EXPORT_PROPERTY(NorvaFramework_Model_Pdf_Pages_IPageHolder, IPageHolder, Visible)

NF_EXPORT_DELETE(NorvaFramework_Model_Pdf_Pages_ImagePageHolder, ImagePageHolder)
NF_EXPORT_UPCAST(NorvaFramework_Model_Pdf_Pages_ImagePageHolder, ImagePageHolder, IPageHolder)
NF_EXPORT_DYNAMIC_CAST(NorvaFramework_Model_Pdf_Pages_ImagePageHolder, ImagePageHolder, IPageHolder)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_ImagePageHolder_Clone, ImagePageHolder, Clone)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_ImagePageHolder_GenerateThumbnail, ImagePageHolder, GenerateThumbnail)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_ImagePageHolder_GetPath, ImagePageHolder, GetPath)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_ImagePageHolder_GetRotation, ImagePageHolder, GetRotation)
NF_EXPORT_SETTER(NorvaFramework_Model_Pdf_Pages_ImagePageHolder_SetRotation, ImagePageHolder, SetRotation)

NF_EXPORT_DELETE(NorvaFramework_Model_Pdf_Pages_PdfPageHolder, PdfPageHolder)
NF_EXPORT_UPCAST(NorvaFramework_Model_Pdf_Pages_PdfPageHolder, PdfPageHolder, IPageHolder)
NF_EXPORT_DYNAMIC_CAST(NorvaFramework_Model_Pdf_Pages_PdfPageHolder, PdfPageHolder, IPageHolder)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_PdfPageHolder_Clone, PdfPageHolder, Clone)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_PdfPageHolder_GenerateThumbnail, PdfPageHolder, GenerateThumbnail)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_PdfPageHolder_GetOriginalIndex, PdfPageHolder, GetOriginalIndex)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_PdfPageHolder_GetPdfVisibleBox, PdfPageHolder, GetPdfVisibleBox)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_PdfPageHolder_GetRotation, PdfPageHolder, GetRotation)
NF_EXPORT_SETTER(NorvaFramework_Model_Pdf_Pages_PdfPageHolder_SetRotation, PdfPageHolder, SetRotation)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_PdfPageHolder_GetSource, PdfPageHolder, GetSource)

NF_EXPORT_DELETE(NorvaFramework_Model_Pdf_Pages_IPageSource, IPageSource)
NF_EXPORT_IDENTITY(NorvaFramework_Model_Pdf_Pages_IPageSource, IPageSource)
NF_EXPORT_MEMORY_SIZE(NorvaFramework_Model_Pdf_Pages_IPageSource, IPageSource)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_IPageSource_GetObjectType, IPageSource, GetObjectType)

NF_EXPORT_DELETE(NorvaFramework_Model_Pdf_Pages_ImagePageSource, ImagePageSource)
NF_EXPORT_UPCAST(NorvaFramework_Model_Pdf_Pages_ImagePageSource, ImagePageSource, IPageSource)
NF_EXPORT_DYNAMIC_CAST(NorvaFramework_Model_Pdf_Pages_ImagePageSource, ImagePageSource, IPageSource)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_ImagePageSource_GetImagePages, ImagePageSource, GetImagePages)
NF_EXPORT_PROPERTY(NorvaFramework_Model_Pdf_Pages_ImagePageSource, ImagePageSource, RepairIssue)

NF_EXPORT_DELETE(NorvaFramework_Model_Pdf_Pages_PdfPageSource, PdfPageSource)
NF_EXPORT_UPCAST(NorvaFramework_Model_Pdf_Pages_PdfPageSource, PdfPageSource, IPageSource)
NF_EXPORT_DYNAMIC_CAST(NorvaFramework_Model_Pdf_Pages_PdfPageSource, PdfPageSource, IPageSource)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_PdfPageSource_GetDocument, PdfPageSource, GetDocument)
NF_EXPORT_PROPERTY(NorvaFramework_Model_Pdf_Pages_PdfPageSource, PdfPageSource, RepairIssue)
NF_EXPORT_PROPERTY(NorvaFramework_Model_Pdf_Pages_PdfPageSource, PdfPageSource, WasRepaired)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_PdfPageSource_GetTempPath, PdfPageSource, GetTempPath)
// The source's own characters, or null: a password is never copied into a
// buffer that outlives the source.
NF_EXPORT const char16_t* NorvaFramework_Model_Pdf_Pages_PdfPageSource_GetPassword(void* self)
{
    // The lambda's return type is spelled const void* on purpose. It hides from nf::call that the
    // result is text, so the call handles it as a plain pointer and not as a string to hand over;
    // the static_cast then restores the character type. Letting the lambda deduce its type, or
    // using an NF_EXPORT_CALL row as GetTempPath does, would give nf::call a different type to
    // work on and could lose the rule stated above.
    return static_cast<const char16_t*>(
        nf::call<PdfPageSource>(self, [](PdfPageSource& s) -> const void* { return s.GetPassword(); }));
}
// A static factory: there is no self, and model is an ordinary argument in third place. Three of
// the five arguments are const char16_t*, so swapping path, temporaryPath and password still
// compiles; the order must match PdfPageSource::CreateSource and the declaration in
// pages_exports.h.
NF_EXPORT void* NorvaFramework_Model_Pdf_Pages_PdfPageSource_CreateSource(const char16_t* path,
                                                                          const char16_t* temporaryPath, void* model,
                                                                          const char16_t* password,
                                                                          uint32_t permissionsRequired)
{
    // Passing the member's address, not a lambda, lets nf::call_static see the real parameter
    // types and convert model from void* accordingly. This works while CreateSource is a single
    // function; adding an overload would make the address ambiguous and call for a lambda with
    // explicit types, as the DynamicCast macro in operation_rows.h uses.
    return nf::call_static(&PdfPageSource::CreateSource, path, temporaryPath, model, password, permissionsRequired);
}
