// Exports of the hyperlinks, bookmarks and the TOC.
#include "model/objects/exports/text_exports.h"

#include "model/objects/bookmark.h"
#include "model/objects/hyperlink.h"
#include "model/objects/toc.h"
#include "runtime/frame.h"

using namespace NorvaFramework::Model::Plumbing;

// Hyperlink is the shared base of the internal and external links below. Upcasts climb one level
// at a time, from InternalHyperlink to Hyperlink and then to NorvaObject, while each dynamic cast
// starts from NorvaObject.
NF_EXPORT_DELETE(NorvaFramework_Model_Plumbing_Hyperlink, Hyperlink)
NF_EXPORT_UPCAST(NorvaFramework_Model_Plumbing_Hyperlink, Hyperlink, NorvaObject)
NF_EXPORT_DYNAMIC_CAST(NorvaFramework_Model_Plumbing_Hyperlink, Hyperlink, NorvaObject)
NF_EXPORT int32_t NorvaFramework_Model_Plumbing_Hyperlink_Compare(void* first, void* second)
{
    // Written by hand because Compare is static and takes two links, where the call macros bind
    // one handle to a member. The cast names the exact signature, which picks one function should
    // Compare be overloaded. Both arguments keep their order, as swapping them could turn the
    // result around.
    return nf::call_static(static_cast<int32_t (*)(HyperlinkSmartPtr, HyperlinkSmartPtr)>(&Hyperlink::Compare), first,
                           second);
}

// A caller holding a plain Hyperlink must first go up to NorvaObject and then cast down to reach
// the bookmark or the URL. GetAnnotID is exported for both kinds separately, since the base has no
// such export.
NF_EXPORT_DELETE(NorvaFramework_Model_Plumbing_InternalHyperlink, InternalHyperlink)
NF_EXPORT_UPCAST(NorvaFramework_Model_Plumbing_InternalHyperlink, InternalHyperlink, Hyperlink)
NF_EXPORT_DYNAMIC_CAST(NorvaFramework_Model_Plumbing_InternalHyperlink, InternalHyperlink, NorvaObject)
NF_EXPORT_CALL(NorvaFramework_Model_Plumbing_InternalHyperlink_GetBookmark, InternalHyperlink, GetBookmark)
NF_EXPORT_CALL(NorvaFramework_Model_Plumbing_InternalHyperlink_GetAnnotID, InternalHyperlink, GetAnnotID)

NF_EXPORT_DELETE(NorvaFramework_Model_Plumbing_ExternalHyperlink, ExternalHyperlink)
NF_EXPORT_UPCAST(NorvaFramework_Model_Plumbing_ExternalHyperlink, ExternalHyperlink, Hyperlink)
NF_EXPORT_DYNAMIC_CAST(NorvaFramework_Model_Plumbing_ExternalHyperlink, ExternalHyperlink, NorvaObject)
NF_EXPORT_CALL(NorvaFramework_Model_Plumbing_ExternalHyperlink_GetUrl, ExternalHyperlink, GetUrl)
NF_EXPORT_CALL(NorvaFramework_Model_Plumbing_ExternalHyperlink_GetDestination, ExternalHyperlink, GetDestination)
NF_EXPORT_CALL(NorvaFramework_Model_Plumbing_ExternalHyperlink_GetAnnotID, ExternalHyperlink, GetAnnotID)

NF_EXPORT_DELETE(NorvaFramework_Model_Plumbing_Bookmark, Bookmark)
NF_EXPORT_UPCAST(NorvaFramework_Model_Plumbing_Bookmark, Bookmark, NorvaObject)
NF_EXPORT_DYNAMIC_CAST(NorvaFramework_Model_Plumbing_Bookmark, Bookmark, NorvaObject)
NF_EXPORT_CALL(NorvaFramework_Model_Plumbing_Bookmark_GetName, Bookmark, GetName)
NF_EXPORT_CALL(NorvaFramework_Model_Plumbing_Bookmark_PageNumber_get, Bookmark, GetPageNumber)
NF_EXPORT_CALL(NorvaFramework_Model_Plumbing_Bookmark_IsHidden_get, Bookmark, GetIsHidden)
NF_EXPORT_CALL(NorvaFramework_Model_Plumbing_Bookmark_Type_get, Bookmark, GetType)
NF_EXPORT_CALL(NorvaFramework_Model_Plumbing_Bookmark_Count_get, Bookmark, GetCount)
NF_EXPORT_CALL1(NorvaFramework_Model_Plumbing_Bookmark_GetChild, Bookmark, GetChild)

NF_EXPORT_DELETE(NorvaFramework_Model_Plumbing_TOC, TOC)
NF_EXPORT_UPCAST(NorvaFramework_Model_Plumbing_TOC, TOC, NorvaCollection)
NF_EXPORT_DYNAMIC_CAST(NorvaFramework_Model_Plumbing_TOC, TOC, NorvaObject)
