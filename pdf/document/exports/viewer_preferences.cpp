// Exports of the viewer preferences, and the catalog's getter of them; there
// is no new_, cast or upcast.
#include "pdf/document/exports/info_exports.h"

#include "foundation/page_range.h"
#include "pdf/document/viewer_preferences.h"
#include "runtime/frame.h"

using NorvaFramework::Pdf::ViewerPreferences;


// Objects come from a catalog.
#include "pdf/document/catalog.h"

using NorvaFramework::Pdf::Catalog;

NF_EXPORT void* NorvaFramework_Pdf_ViewerPreferences_Create(void* catalog)
{
    return nf::call_static(&ViewerPreferences::Create, catalog);
}
NF_EXPORT void* NorvaFramework_Pdf_Catalog_GetViewerPreferences__SWIG_0(void* self)
{
    return nf::call<Catalog>(self, [](Catalog& c) { return c.GetViewerPreferences(); });
}
NF_EXPORT void* NorvaFramework_Pdf_Catalog_GetViewerPreferences__SWIG_1(void* self, uint32_t create)
{
    return nf::call<Catalog>(
        self, [](Catalog& c, bool make) { return c.GetViewerPreferences(make); }, create);
}

NF_EXPORT_CALL(NorvaFramework_Pdf_ViewerPreferences_DisplayDocumentTitle_get, ViewerPreferences,
               GetDisplayDocumentTitle)
NF_EXPORT_SETTER(NorvaFramework_Pdf_ViewerPreferences_DisplayDocumentTitle_set, ViewerPreferences,
                 SetDisplayDocumentTitle)
NF_EXPORT_CALL(NorvaFramework_Pdf_ViewerPreferences_CenterWindow_get, ViewerPreferences, GetCenterWindow)
NF_EXPORT_SETTER(NorvaFramework_Pdf_ViewerPreferences_CenterWindow_set, ViewerPreferences, SetCenterWindow)
NF_EXPORT_CALL(NorvaFramework_Pdf_ViewerPreferences_FitWindow_get, ViewerPreferences, GetFitWindow)
NF_EXPORT_SETTER(NorvaFramework_Pdf_ViewerPreferences_FitWindow_set, ViewerPreferences, SetFitWindow)
NF_EXPORT_CALL(NorvaFramework_Pdf_ViewerPreferences_HideToolBar_get, ViewerPreferences, GetHideToolBar)
NF_EXPORT_SETTER(NorvaFramework_Pdf_ViewerPreferences_HideToolBar_set, ViewerPreferences, SetHideToolBar)
NF_EXPORT_CALL(NorvaFramework_Pdf_ViewerPreferences_HideMenuBar_get, ViewerPreferences, GetHideMenuBar)
NF_EXPORT_SETTER(NorvaFramework_Pdf_ViewerPreferences_HideMenuBar_set, ViewerPreferences, SetHideMenuBar)
NF_EXPORT_CALL(NorvaFramework_Pdf_ViewerPreferences_HideWindowUI_get, ViewerPreferences, GetHideWindowUI)
NF_EXPORT_SETTER(NorvaFramework_Pdf_ViewerPreferences_HideWindowUI_set, ViewerPreferences, SetHideWindowUI)
NF_EXPORT_CALL(NorvaFramework_Pdf_ViewerPreferences_PickTrayByPdfSize_get, ViewerPreferences, GetPickTrayByPdfSize)
NF_EXPORT_SETTER(NorvaFramework_Pdf_ViewerPreferences_PickTrayByPdfSize_set, ViewerPreferences, SetPickTrayByPdfSize)
NF_EXPORT_CALL(NorvaFramework_Pdf_ViewerPreferences_NumberOfCopies_get, ViewerPreferences, GetNumberOfCopies)
NF_EXPORT_SETTER(NorvaFramework_Pdf_ViewerPreferences_NumberOfCopies_set, ViewerPreferences, SetNumberOfCopies)
NF_EXPORT_CALL(NorvaFramework_Pdf_ViewerPreferences_NonFullScreenPageMode_get, ViewerPreferences,
               GetNonFullScreenPageMode)
NF_EXPORT_SETTER(NorvaFramework_Pdf_ViewerPreferences_NonFullScreenPageMode_set, ViewerPreferences,
                 SetNonFullScreenPageMode)
NF_EXPORT_CALL(NorvaFramework_Pdf_ViewerPreferences_ReadingDirection_get, ViewerPreferences, GetReadingDirection)
NF_EXPORT_SETTER(NorvaFramework_Pdf_ViewerPreferences_ReadingDirection_set, ViewerPreferences, SetReadingDirection)
NF_EXPORT_CALL(NorvaFramework_Pdf_ViewerPreferences_ViewArea_get, ViewerPreferences, GetViewArea)
NF_EXPORT_SETTER(NorvaFramework_Pdf_ViewerPreferences_ViewArea_set, ViewerPreferences, SetViewArea)
NF_EXPORT_CALL(NorvaFramework_Pdf_ViewerPreferences_ViewClip_get, ViewerPreferences, GetViewClip)
NF_EXPORT_SETTER(NorvaFramework_Pdf_ViewerPreferences_ViewClip_set, ViewerPreferences, SetViewClip)
NF_EXPORT_CALL(NorvaFramework_Pdf_ViewerPreferences_PrintArea_get, ViewerPreferences, GetPrintArea)
NF_EXPORT_SETTER(NorvaFramework_Pdf_ViewerPreferences_PrintArea_set, ViewerPreferences, SetPrintArea)
NF_EXPORT_CALL(NorvaFramework_Pdf_ViewerPreferences_PrintClip_get, ViewerPreferences, GetPrintClip)
NF_EXPORT_SETTER(NorvaFramework_Pdf_ViewerPreferences_PrintClip_set, ViewerPreferences, SetPrintClip)
NF_EXPORT_CALL(NorvaFramework_Pdf_ViewerPreferences_PrintScaling_get, ViewerPreferences, GetPrintScaling)
NF_EXPORT_SETTER(NorvaFramework_Pdf_ViewerPreferences_PrintScaling_set, ViewerPreferences, SetPrintScaling)
NF_EXPORT_CALL(NorvaFramework_Pdf_ViewerPreferences_Duplex_get, ViewerPreferences, GetDuplex)
NF_EXPORT_SETTER(NorvaFramework_Pdf_ViewerPreferences_Duplex_set, ViewerPreferences, SetDuplex)

NF_EXPORT_CALL(NorvaFramework_Pdf_ViewerPreferences_GetPrintPageRange, ViewerPreferences, GetPrintPageRange)
NF_EXPORT_SETTER(NorvaFramework_Pdf_ViewerPreferences_SetPrintPageRange, ViewerPreferences, SetPrintPageRange)
NF_EXPORT_SETTER(NorvaFramework_Pdf_ViewerPreferences_Emit, ViewerPreferences, Emit)

NF_EXPORT_MEMORY_SIZE(NorvaFramework_Pdf_ViewerPreferences, ViewerPreferences)
NF_EXPORT_IDENTITY(NorvaFramework_Pdf_ViewerPreferences, ViewerPreferences)
NF_EXPORT_DELETE(NorvaFramework_Pdf_ViewerPreferences, ViewerPreferences)
