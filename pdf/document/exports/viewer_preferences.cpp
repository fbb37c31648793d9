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
    // Create is a static member, so there is no self: the catalog is an ordinary argument, and
    // call_static is used in place of call.
    return nf::call_static(&ViewerPreferences::Create, catalog);
}
NF_EXPORT void* NorvaFramework_Pdf_Catalog_GetViewerPreferences__SWIG_0(void* self)
{
    // The lambda makes the call without an argument, so the catalog's own choice for that case
    // applies. A bare member pointer couldn't do this: it would be ambiguous between overloads or
    // drop a default argument.
    return nf::call<Catalog>(self, [](Catalog& c) { return c.GetViewerPreferences(); });
}
NF_EXPORT void* NorvaFramework_Pdf_Catalog_GetViewerPreferences__SWIG_1(void* self, uint32_t create)
{
    // The bool parameter turns the caller's uint32_t into the flag the catalog expects, with 0 as
    // false.
    return nf::call<Catalog>(
        self, [](Catalog& c, bool make) { return c.GetViewerPreferences(make); }, create);
}

// Each line yields two exports, a _get and a _set, from the one property name, as with
// CenterWindow_get and CenterWindow_set. The page range further down is exported under its full
// Get and Set names instead, which takes one NF_EXPORT_CALL and one NF_EXPORT_SETTER. Emit uses
// the setter macro too, because that macro fits a member with one argument and no result.
NF_EXPORT_PROPERTY(NorvaFramework_Pdf_ViewerPreferences, ViewerPreferences, DisplayDocumentTitle)
NF_EXPORT_PROPERTY(NorvaFramework_Pdf_ViewerPreferences, ViewerPreferences, CenterWindow)
NF_EXPORT_PROPERTY(NorvaFramework_Pdf_ViewerPreferences, ViewerPreferences, FitWindow)
NF_EXPORT_PROPERTY(NorvaFramework_Pdf_ViewerPreferences, ViewerPreferences, HideToolBar)
NF_EXPORT_PROPERTY(NorvaFramework_Pdf_ViewerPreferences, ViewerPreferences, HideMenuBar)
NF_EXPORT_PROPERTY(NorvaFramework_Pdf_ViewerPreferences, ViewerPreferences, HideWindowUI)
NF_EXPORT_PROPERTY(NorvaFramework_Pdf_ViewerPreferences, ViewerPreferences, PickTrayByPdfSize)
NF_EXPORT_PROPERTY(NorvaFramework_Pdf_ViewerPreferences, ViewerPreferences, NumberOfCopies)
NF_EXPORT_PROPERTY(NorvaFramework_Pdf_ViewerPreferences, ViewerPreferences, NonFullScreenPageMode)
NF_EXPORT_PROPERTY(NorvaFramework_Pdf_ViewerPreferences, ViewerPreferences, ReadingDirection)
NF_EXPORT_PROPERTY(NorvaFramework_Pdf_ViewerPreferences, ViewerPreferences, ViewArea)
NF_EXPORT_PROPERTY(NorvaFramework_Pdf_ViewerPreferences, ViewerPreferences, ViewClip)
NF_EXPORT_PROPERTY(NorvaFramework_Pdf_ViewerPreferences, ViewerPreferences, PrintArea)
NF_EXPORT_PROPERTY(NorvaFramework_Pdf_ViewerPreferences, ViewerPreferences, PrintClip)
NF_EXPORT_PROPERTY(NorvaFramework_Pdf_ViewerPreferences, ViewerPreferences, PrintScaling)
NF_EXPORT_PROPERTY(NorvaFramework_Pdf_ViewerPreferences, ViewerPreferences, Duplex)

NF_EXPORT_CALL(NorvaFramework_Pdf_ViewerPreferences_GetPrintPageRange, ViewerPreferences, GetPrintPageRange)
NF_EXPORT_SETTER(NorvaFramework_Pdf_ViewerPreferences_SetPrintPageRange, ViewerPreferences, SetPrintPageRange)
NF_EXPORT_SETTER(NorvaFramework_Pdf_ViewerPreferences_Emit, ViewerPreferences, Emit)

NF_EXPORT_MEMORY_SIZE(NorvaFramework_Pdf_ViewerPreferences, ViewerPreferences)
NF_EXPORT_IDENTITY(NorvaFramework_Pdf_ViewerPreferences, ViewerPreferences)
NF_EXPORT_DELETE(NorvaFramework_Pdf_ViewerPreferences, ViewerPreferences)
