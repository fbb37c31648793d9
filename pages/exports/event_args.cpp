// Exports of the organiser's event arguments.
#include "pages/exports/pages_exports.h"

#include "pages/event_args.h"
#include "pages/operations/operation.h"
#include "pages/page_holder.h"
#include "runtime/frame.h"

using namespace NorvaFramework::Model::Pdf::Pages;

// What every event class shares: delete_, identity, the memory-size
// notification and its CustomData.
#define NF_PAGES_EVENT_CLASS(Name)                                                                                     \
    NF_EXPORT_DELETE(NorvaFramework_Model_Pdf_Pages_##Name, Name)                                                      \
    NF_EXPORT_IDENTITY(NorvaFramework_Model_Pdf_Pages_##Name, Name)                                                    \
    NF_EXPORT_ON_MEMORY_SIZE_CHANGED(NorvaFramework_Model_Pdf_Pages_##Name, Name)                                      \
    NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_##Name##_GetCustomData, Name, GetCustomData)                         \
    NF_EXPORT void* new_NorvaFramework_Model_Pdf_Pages_##Name##__SWIG_0()                                              \
    {                                                                                                                  \
        return nf::create<Name>();                                                                                     \
    }
// For classes whose second constructor takes the custom data alone. Classes with other arguments
// use NF_PAGES_EVENT_CLASS and write their __SWIG_1 by hand. Using this macro for them as well
// would define the same export name twice.
#define NF_PAGES_EVENT_WITH_DATA(Name)                                                                                 \
    NF_PAGES_EVENT_CLASS(Name)                                                                                         \
    NF_EXPORT void* new_NorvaFramework_Model_Pdf_Pages_##Name##__SWIG_1(uint64_t customData)                           \
    {                                                                                                                  \
        return nf::create<Name, uint64_t>(customData);                                                                 \
    }

// Takes the plain class macro because its one-argument constructor expects an event code, not
// custom data.
NF_PAGES_EVENT_CLASS(ModelChangedEventArgs)
NF_EXPORT void* new_NorvaFramework_Model_Pdf_Pages_ModelChangedEventArgs__SWIG_1(uint32_t event)
{
    // The number becomes the event code, and the custom data stays 0. For the classes that use
    // NF_PAGES_EVENT_WITH_DATA, the export with the same suffix sets the custom data instead.
    return nf::create<ModelChangedEventArgs, uint32_t>(event);
}
NF_EXPORT void* new_NorvaFramework_Model_Pdf_Pages_ModelChangedEventArgs__SWIG_2(uint32_t event, uint64_t customData)
{
    // The listed types follow the constructor's parameter order, event first. Both values are
    // integers, so a swap would still compile, and custom data passed as the event would be cut to
    // 32 bits.
    return nf::create<ModelChangedEventArgs, uint32_t, uint64_t>(event, customData);
}
// Getters only, since the class has no setters: a front end that needs another event code builds
// new arguments. Clear and Rotation read false for any event.
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_ModelChangedEventArgs_Clear_get, ModelChangedEventArgs, GetClear)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_ModelChangedEventArgs_Rotation_get, ModelChangedEventArgs, GetRotation)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_ModelChangedEventArgs_Event_get, ModelChangedEventArgs, GetEvent)

NF_PAGES_EVENT_CLASS(PagesChangedEventArgs)
NF_EXPORT void* new_NorvaFramework_Model_Pdf_Pages_PagesChangedEventArgs__SWIG_1(void* operation, uint64_t customData)
{
    // Naming OperationSmartPtr tells nf::create how to convert the untyped pointer, and the
    // arguments then share ownership of the operation. The full Operation type comes from
    // operation.h, included above, because event_args.h only declares it.
    return nf::create<PagesChangedEventArgs, OperationSmartPtr, uint64_t>(operation, customData);
}
// The operation can be replaced after construction, unlike the custom data, which has a getter but
// no setter. Replacing it drops this object's share in the earlier operation.
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_PagesChangedEventArgs_GetOperation, PagesChangedEventArgs, GetOperation)
NF_EXPORT_SETTER(NorvaFramework_Model_Pdf_Pages_PagesChangedEventArgs_SetOperation, PagesChangedEventArgs, SetOperation)

NF_PAGES_EVENT_WITH_DATA(OfferPasswordEventArgs)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_OfferPasswordEventArgs_GetPath, OfferPasswordEventArgs, GetPath)
NF_EXPORT_SETTER(NorvaFramework_Model_Pdf_Pages_OfferPasswordEventArgs_SetPath, OfferPasswordEventArgs, SetPath)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_OfferPasswordEventArgs_GetPrompt, OfferPasswordEventArgs, GetPrompt)
NF_EXPORT_SETTER(NorvaFramework_Model_Pdf_Pages_OfferPasswordEventArgs_SetPrompt, OfferPasswordEventArgs, SetPrompt)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_OfferPasswordEventArgs_GetPassword, OfferPasswordEventArgs, GetPassword)
NF_EXPORT_SETTER(NorvaFramework_Model_Pdf_Pages_OfferPasswordEventArgs_SetPassword, OfferPasswordEventArgs, SetPassword)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_OfferPasswordEventArgs_GetPasswordWasEntered, OfferPasswordEventArgs,
               GetPasswordWasEntered)
NF_EXPORT_SETTER(NorvaFramework_Model_Pdf_Pages_OfferPasswordEventArgs_SetPasswordWasEntered, OfferPasswordEventArgs,
                 SetPasswordWasEntered)

NF_PAGES_EVENT_CLASS(PasswordEnteredEventArgs)
NF_EXPORT void* new_NorvaFramework_Model_Pdf_Pages_PasswordEnteredEventArgs__SWIG_1(const char16_t* password,
                                                                                    uint64_t customData)
{
    // The type list repeats the constructor's own parameter types, so the UTF-16 text arrives
    // there as a std::wstring. The constructor copies it into m_password, and the destructor wipes
    // that copy. The password comes first and the custom data second, which is why
    // NF_PAGES_EVENT_WITH_DATA does not fit this class.
    return nf::create<PasswordEnteredEventArgs, const std::wstring&, uint64_t>(password, customData);
}
// The setter runs PasswordEnteredEventArgs::SetPassword, so a password given at construction is
// wiped before the new one is stored. Unlike OfferPasswordEventArgs, this class has no "was
// entered" flag to keep in step with the text.
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_PasswordEnteredEventArgs_GetPassword, PasswordEnteredEventArgs,
               GetPassword)
NF_EXPORT_SETTER(NorvaFramework_Model_Pdf_Pages_PasswordEnteredEventArgs_SetPassword, PasswordEnteredEventArgs,
                 SetPassword)

NF_PAGES_EVENT_WITH_DATA(RepairFailedEventArgs)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_RepairFailedEventArgs_GetPath, RepairFailedEventArgs, GetPath)
NF_EXPORT_SETTER(NorvaFramework_Model_Pdf_Pages_RepairFailedEventArgs_SetPath, RepairFailedEventArgs, SetPath)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_RepairFailedEventArgs_GetReason, RepairFailedEventArgs, GetReason)
NF_EXPORT_SETTER(NorvaFramework_Model_Pdf_Pages_RepairFailedEventArgs_SetReason, RepairFailedEventArgs, SetReason)

NF_PAGES_EVENT_WITH_DATA(SaveProgressEventArgs)
NF_EXPORT_PROPERTY(NorvaFramework_Model_Pdf_Pages_SaveProgressEventArgs, SaveProgressEventArgs, Tick)
NF_EXPORT_PROPERTY(NorvaFramework_Model_Pdf_Pages_SaveProgressEventArgs, SaveProgressEventArgs, Maximum)
NF_EXPORT_PROPERTY(NorvaFramework_Model_Pdf_Pages_SaveProgressEventArgs, SaveProgressEventArgs, Phase)

NF_PAGES_EVENT_WITH_DATA(ThumbnailChangedEventArgs)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_ThumbnailChangedEventArgs_GetPageHolder, ThumbnailChangedEventArgs,
               GetPageHolder)
NF_EXPORT_SETTER(NorvaFramework_Model_Pdf_Pages_ThumbnailChangedEventArgs_SetPageHolder, ThumbnailChangedEventArgs,
                 SetPageHolder)
NF_EXPORT_PROPERTY(NorvaFramework_Model_Pdf_Pages_ThumbnailChangedEventArgs, ThumbnailChangedEventArgs, InvokeRequired)

#undef NF_PAGES_EVENT_CLASS
#undef NF_PAGES_EVENT_WITH_DATA
