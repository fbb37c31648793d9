// Exports of the catalog, of the optional content properties, and of the
// document members that hand out the catalog; the catalog's interface
// members are reached through the ICatalog exports after an upcast.
#include "pdf/document/exports/catalog_exports.h"

#include "foundation/plumbing_interfaces.h"
#include "pdf/document/catalog.h"
#include "pdf/document/optional_content_properties.h"
#include "pdf/document/pdf_document.h"
#include "pdf/objects/pdf_array.h"
#include "pdf/objects/pdf_dictionary.h"
#include "pdf/objects/pdf_outline.h"
#include "pdf/objects/pdf_pages.h"
#include "runtime/frame.h"

using NorvaFramework::Pdf::Catalog;
using NorvaFramework::Pdf::OptionalContentProperties;
using NorvaFramework::Pdf::PdfDocument;
using NorvaFramework::Plumbing::ICatalog;

// The names the other export files give these classes, declared here too
// since this file's rows take or give them.

NF_EXPORT_CALL(NorvaFramework_Pdf_PdfDocument_GetCatalog, PdfDocument, GetCatalog)
NF_EXPORT_SETTER(NorvaFramework_Pdf_PdfDocument_Emit, PdfDocument, Emit)

NF_EXPORT void* NorvaFramework_Pdf_Catalog_Create(void* document)
{
    // Create is static, so there is no self handle to pass: call_static takes the function's
    // address and the document handle that becomes its shared_ptr<PdfDocument> argument. The
    // address carries no cast, so a second overload of Create would make it ambiguous.
    return nf::call_static(&Catalog::Create, document);
}
// The rows must yield the names declared in catalog_exports.h. Where the first argument is just
// the prefix, the macro completes it: this row gives the _DynamicCast export, the next two give
// _SWIGSmartPtrUpcast and the delete_ name. PROPERTY rows give a pair, so PageLayout becomes
// PageLayout_get and PageLayout_set over GetPageLayout and SetPageLayout. IsTagged has no setter,
// so its row is a plain CALL with _get written out.
NF_EXPORT_DYNAMIC_CAST(NorvaFramework_Pdf_Catalog, Catalog, ICatalog)
NF_EXPORT_UPCAST(NorvaFramework_Pdf_Catalog, Catalog, ICatalog)
NF_EXPORT_DELETE(NorvaFramework_Pdf_Catalog, Catalog)
NF_EXPORT_CALL(NorvaFramework_Pdf_Catalog_GetCurrentPage, Catalog, GetCurrentPage)
NF_EXPORT_SETTER(NorvaFramework_Pdf_Catalog_SetCurrentPage, Catalog, SetCurrentPage)
NF_EXPORT_CALL(NorvaFramework_Pdf_Catalog_GetPages, Catalog, GetPages)
NF_EXPORT_CALL(NorvaFramework_Pdf_Catalog_GetDests, Catalog, GetDests)
NF_EXPORT_CALL(NorvaFramework_Pdf_Catalog_GetNames, Catalog, GetNames)
NF_EXPORT_CALL(NorvaFramework_Pdf_Catalog_RemoveViewerPreferences, Catalog, RemoveViewerPreferences)
NF_EXPORT_CALL(NorvaFramework_Pdf_Catalog_GetOpenAction, Catalog, GetOpenAction)
NF_EXPORT_SETTER(NorvaFramework_Pdf_Catalog_SetOpenAction, Catalog, SetOpenAction)
NF_EXPORT_CALL(NorvaFramework_Pdf_Catalog_GetOutlines, Catalog, GetOutlines)
NF_EXPORT_CALL(NorvaFramework_Pdf_Catalog_GetOptionalContentProperties, Catalog, GetOptionalContentProperties)
NF_EXPORT_CALL(NorvaFramework_Pdf_Catalog_GetVersion, Catalog, GetVersion)
NF_EXPORT_CALL(NorvaFramework_Pdf_Catalog_GetType, Catalog, GetType)
NF_EXPORT_CALL(NorvaFramework_Pdf_Catalog_IsTagged_get, Catalog, IsTagged)
NF_EXPORT_PROPERTY(NorvaFramework_Pdf_Catalog, Catalog, PageLayout)
NF_EXPORT_PROPERTY(NorvaFramework_Pdf_Catalog, Catalog, PageMode)
NF_EXPORT_SETTER(NorvaFramework_Pdf_Catalog_Emit, Catalog, Emit)

NF_EXPORT void* NorvaFramework_Pdf_OptionalContentProperties_Create(void* catalog)
{
    // The handle here is a catalog and not a document: the properties are made from the Catalog
    // they belong to.
    return nf::call_static(&OptionalContentProperties::Create, catalog);
}
// The MEMORY_SIZE and IDENTITY rows below give two exports each: GetMemorySize with
// OnMemorySizeChanged, and GetNativeHashCode with IsEqual. Catalog has no such rows above, as its
// interface members go through ICatalog.
NF_EXPORT_CALL(NorvaFramework_Pdf_OptionalContentProperties_GetOptionalContentGroups, OptionalContentProperties,
               GetOptionalContentGroups)
NF_EXPORT_CALL(NorvaFramework_Pdf_OptionalContentProperties_GetDefault, OptionalContentProperties, GetDefault)
NF_EXPORT_CALL(NorvaFramework_Pdf_OptionalContentProperties_GetAlternateConfigurations, OptionalContentProperties,
               GetAlternateConfigurations)
NF_EXPORT_SETTER(NorvaFramework_Pdf_OptionalContentProperties_Emit, OptionalContentProperties, Emit)
NF_EXPORT_MEMORY_SIZE(NorvaFramework_Pdf_OptionalContentProperties, OptionalContentProperties)
NF_EXPORT_IDENTITY(NorvaFramework_Pdf_OptionalContentProperties, OptionalContentProperties)
NF_EXPORT_DELETE(NorvaFramework_Pdf_OptionalContentProperties, OptionalContentProperties)
