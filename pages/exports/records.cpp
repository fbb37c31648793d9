// Exports of the description, the initial view and the read-only facts.
#include "pages/exports/pages_exports.h"

#include "pages/pages_model.h"
#include "pages/records.h"
#include "runtime/frame.h"

using namespace NorvaFramework::Model::Pdf::Pages::Plumbing;

// Exposes three small records that accompany the model: the editable description, the editable
// initial view and the read-only facts of a document. Most exports are macro lines that forward
// one getter or setter through the handle, with a release export for each record. Description and
// ReadOnlyInfo can be created from here, while InitialView has no creating export and is reached
// through the model's GetInitialView. ReadOnlyInfo offers getters only, so changes flow back
// through the other two, which the front end hands to the model's SetDescription and
// SetInitialView. The one hand-written query compares a view against a model.
NF_EXPORT void* new_NorvaFramework_Model_Pdf_Pages_Plumbing_Description()
{
    // The record starts from its default constructor and is tied to no model. Setting its fields
    // changes this object; the model's SetDescription is the export that hands a description over.
    return nf::create<Description>();
}
// The handle made by the creating export is given up through this delete export. The text fields
// use separate Get and Set names, while Modified is declared as a property, so the front end binds
// to two naming patterns on the same record.
NF_EXPORT_DELETE(NorvaFramework_Model_Pdf_Pages_Plumbing_Description, Description)
NF_EXPORT_IDENTITY(NorvaFramework_Model_Pdf_Pages_Plumbing_Description, Description)
NF_EXPORT_MEMORY_SIZE(NorvaFramework_Model_Pdf_Pages_Plumbing_Description, Description)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_Plumbing_Description_GetTitle, Description, GetTitle)
NF_EXPORT_SETTER(NorvaFramework_Model_Pdf_Pages_Plumbing_Description_SetTitle, Description, SetTitle)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_Plumbing_Description_GetAuthor, Description, GetAuthor)
NF_EXPORT_SETTER(NorvaFramework_Model_Pdf_Pages_Plumbing_Description_SetAuthor, Description, SetAuthor)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_Plumbing_Description_GetSubject, Description, GetSubject)
NF_EXPORT_SETTER(NorvaFramework_Model_Pdf_Pages_Plumbing_Description_SetSubject, Description, SetSubject)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_Plumbing_Description_GetKeywords, Description, GetKeywords)
NF_EXPORT_SETTER(NorvaFramework_Model_Pdf_Pages_Plumbing_Description_SetKeywords, Description, SetKeywords)
NF_EXPORT_PROPERTY(NorvaFramework_Model_Pdf_Pages_Plumbing_Description, Description, Modified)

NF_EXPORT_DELETE(NorvaFramework_Model_Pdf_Pages_Plumbing_InitialView, InitialView)
NF_EXPORT_IDENTITY(NorvaFramework_Model_Pdf_Pages_Plumbing_InitialView, InitialView)
NF_EXPORT_MEMORY_SIZE(NorvaFramework_Model_Pdf_Pages_Plumbing_InitialView, InitialView)
NF_EXPORT_PROPERTY(NorvaFramework_Model_Pdf_Pages_Plumbing_InitialView, InitialView, Percent)
NF_EXPORT_PROPERTY(NorvaFramework_Model_Pdf_Pages_Plumbing_InitialView, InitialView, Modified)
NF_EXPORT_PROPERTY(NorvaFramework_Model_Pdf_Pages_Plumbing_InitialView, InitialView, HideMenuBar)
NF_EXPORT_PROPERTY(NorvaFramework_Model_Pdf_Pages_Plumbing_InitialView, InitialView, HideToolBars)
NF_EXPORT_PROPERTY(NorvaFramework_Model_Pdf_Pages_Plumbing_InitialView, InitialView, HideWindowControls)
NF_EXPORT_PROPERTY(NorvaFramework_Model_Pdf_Pages_Plumbing_InitialView, InitialView, CenterWindowOnScreen)
NF_EXPORT_PROPERTY(NorvaFramework_Model_Pdf_Pages_Plumbing_InitialView, InitialView, DisplayDocumentTitle)
NF_EXPORT_PROPERTY(NorvaFramework_Model_Pdf_Pages_Plumbing_InitialView, InitialView, OpenInFullScreenMode)
NF_EXPORT_PROPERTY(NorvaFramework_Model_Pdf_Pages_Plumbing_InitialView, InitialView, ResizeWindowToInitialPage)
NF_EXPORT_PROPERTY(NorvaFramework_Model_Pdf_Pages_Plumbing_InitialView, InitialView, OpenToPageTargetID)
NF_EXPORT_PROPERTY(NorvaFramework_Model_Pdf_Pages_Plumbing_InitialView, InitialView, NavigationTab)
NF_EXPORT_PROPERTY(NorvaFramework_Model_Pdf_Pages_Plumbing_InitialView, InitialView, InitialPageLayout)
NF_EXPORT_PROPERTY(NorvaFramework_Model_Pdf_Pages_Plumbing_InitialView, InitialView, Magnification)

NF_EXPORT void* new_NorvaFramework_Model_Pdf_Pages_Plumbing_ReadOnlyInfo()
{
    // A record made this way is default-constructed and no setter is exported for it, so the front
    // end cannot fill it in. One that describes an actual document comes from the model's
    // GetReadOnlyInfo.
    return nf::create<ReadOnlyInfo>();
}
// Names ending in _get are bound as properties and the Get names as methods, though both forward
// to a getter without arguments. The exported name need not match the C++ one: IsTagged_get, for
// example, calls GetIsTagged. Renaming the C++ getter is harmless as long as the exported name
// stays as it is.
NF_EXPORT_DELETE(NorvaFramework_Model_Pdf_Pages_Plumbing_ReadOnlyInfo, ReadOnlyInfo)
NF_EXPORT_IDENTITY(NorvaFramework_Model_Pdf_Pages_Plumbing_ReadOnlyInfo, ReadOnlyInfo)
NF_EXPORT_MEMORY_SIZE(NorvaFramework_Model_Pdf_Pages_Plumbing_ReadOnlyInfo, ReadOnlyInfo)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_Plumbing_ReadOnlyInfo_AccessPermissions_get, ReadOnlyInfo,
               GetAccessPermissions)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_Plumbing_ReadOnlyInfo_AuthenticationMode_get, ReadOnlyInfo,
               GetAuthenticationMode)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_Plumbing_ReadOnlyInfo_EncryptionAlgorithm_get, ReadOnlyInfo,
               GetEncryptionAlgorithm)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_Plumbing_ReadOnlyInfo_FirstPageHeight_get, ReadOnlyInfo,
               GetFirstPageHeight)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_Plumbing_ReadOnlyInfo_FirstPageWidth_get, ReadOnlyInfo, GetFirstPageWidth)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_Plumbing_ReadOnlyInfo_GetCreationDate, ReadOnlyInfo, GetCreationDate)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_Plumbing_ReadOnlyInfo_GetModificationDate, ReadOnlyInfo,
               GetModificationDate)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_Plumbing_ReadOnlyInfo_GetCreator, ReadOnlyInfo, GetCreator)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_Plumbing_ReadOnlyInfo_GetProducer, ReadOnlyInfo, GetProducer)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_Plumbing_ReadOnlyInfo_GetVersion, ReadOnlyInfo, GetVersion)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_Plumbing_ReadOnlyInfo_GetOpenPassword, ReadOnlyInfo, GetOpenPassword)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_Plumbing_ReadOnlyInfo_IsLinearized_get, ReadOnlyInfo, GetIsLinearized)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_Plumbing_ReadOnlyInfo_IsTagged_get, ReadOnlyInfo, GetIsTagged)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_Plumbing_ReadOnlyInfo_SizeInBytes_get, ReadOnlyInfo, GetSizeInBytes)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_Plumbing_ReadOnlyInfo_WasRepaired_get, ReadOnlyInfo, GetWasRepaired)

// A null model handle is no model: IsDefault reports it as closed.
NF_EXPORT uint32_t NorvaFramework_Model_Pdf_Pages_Plumbing_InitialView_GetIsDefault(void* self, void* model)
{
    // The view is taken by reference because the question makes no sense without one, while the
    // model is taken as a shared_ptr, which can be empty. Taking the model by reference would
    // leave no way to express the closed state.
    return nf::call<InitialView>(
        self,
        [](InitialView& view, std::shared_ptr<NorvaFramework::Model::Pdf::Pages::PagesModelBase> owner) {
            // IsDefault receives a raw pointer that is only borrowed. The owner parameter shares
            // ownership until the lambda returns, so the model cannot be destroyed during the
            // comparison even if the front end releases its own handle meanwhile. An empty owner
            // yields a null pointer here.
            return view.IsDefault(owner.get());
        },
        model);
}
