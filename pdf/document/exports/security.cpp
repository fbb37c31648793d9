// Exports of the security handlers and of the PDF document's protection.
// The password handler's algorithm and permission getters run the same
// members as the base's, on a box of their own class.
#include "pdf/document/exports/security_exports.h"

#include "pdf/document/pdf_document.h"
#include "pdf/document/pdf_security_handler.h"
#include "runtime/frame.h"

using NorvaFramework::Pdf::EncryptionAlgorithm;
using NorvaFramework::Pdf::PdfCertificateSecurityHandler;
using NorvaFramework::Pdf::PdfDocument;
using NorvaFramework::Pdf::PdfPasswordSecurityHandler;
using NorvaFramework::Pdf::PdfSecurityHandler;
using NorvaFramework::Pdf::PdfSecurityHandlerSmartPtr;
using NorvaFramework::Plumbing::OverwriteMode;

NF_EXPORT uint32_t NorvaFramework_Pdf_PdfDocument_EnterOwnerAuthenticationMode(void* self, const char16_t* password)
{
    // A plain member pointer is enough here: the member's own signature says that the password is
    // to become a string, so no lambda has to name the types.
    return nf::call<PdfDocument>(self, &PdfDocument::EnterOwnerAuthenticationMode, password);
}
// Answers with text, where the neighbouring password exports answer with a number.
NF_EXPORT char16_t* NorvaFramework_Pdf_PdfDocument_InquireUserPasswordByOwnerPassword(void* self,
                                                                                      const char16_t* password)
{
    return nf::call<PdfDocument>(self, &PdfDocument::InquireUserPasswordByOwnerPassword, password);
}
NF_EXPORT uint32_t NorvaFramework_Pdf_PdfDocument_CheckOwnerPassword(void* self, const char16_t* password)
{
    return nf::call<PdfDocument>(self, &PdfDocument::CheckOwnerPassword, password);
}
NF_EXPORT uint32_t NorvaFramework_Pdf_PdfDocument_CheckUserPassword(void* self, const char16_t* password)
{
    return nf::call<PdfDocument>(self, &PdfDocument::CheckUserPassword, password);
}

// A null handler box is no handler: the file is written without protection.
NF_EXPORT void NorvaFramework_Pdf_PdfDocument_SaveProtected__SWIG_0(void* self, void* handler, int32_t mode,
                                                                    uint32_t optimized)
{
    // The lambda's parameter types say what each raw argument becomes: the void* a handler smart
    // pointer, the int32_t an OverwriteMode and the uint32_t a bool, so that 0 for optimized
    // arrives as false.
    nf::call<PdfDocument>(
        self, [](PdfDocument& d, PdfSecurityHandlerSmartPtr h, OverwriteMode m, bool o) { d.SaveProtected(h, m, o); },
        handler, mode, optimized);
}
// A C export can't have default arguments, so each shorter form is a function of its own that
// fills in the rest; this one fixes optimized to false.
NF_EXPORT void NorvaFramework_Pdf_PdfDocument_SaveProtected__SWIG_1(void* self, void* handler, int32_t mode)
{
    nf::call<PdfDocument>(
        self, [](PdfDocument& d, PdfSecurityHandlerSmartPtr h, OverwriteMode m) { d.SaveProtected(h, m, false); },
        handler, mode);
}
NF_EXPORT void NorvaFramework_Pdf_PdfDocument_SaveProtected__SWIG_2(void* self, void* handler)
{
    // Fixes the mode to 0 and optimized to false, so a call with (self, handler) does the same as
    // SWIG_0 with (self, handler, 0, 0). The literal 0 would need a cast if OverwriteMode became a
    // scoped enum.
    nf::call<PdfDocument>(
        self, [](PdfDocument& d, PdfSecurityHandlerSmartPtr h) { d.SaveProtected(h, 0, false); }, handler);
}
NF_EXPORT void NorvaFramework_Pdf_PdfDocument_SaveAsProtected__SWIG_0(void* self, const char16_t* path, void* handler,
                                                                      int32_t mode, uint32_t optimized)
{
    // Arguments are matched to the lambda by position, so path, handler, mode and optimized must
    // stay in the order of its parameters. Mode and optimized are both integers, and a swap of the
    // two would convert without an error.
    nf::call<PdfDocument>(
        self,
        [](PdfDocument& d, const std::wstring& p, PdfSecurityHandlerSmartPtr h, OverwriteMode m, bool o) {
            d.SaveAsProtected(p, h, m, o);
        },
        path, handler, mode, optimized);
}
// Leaves out optimized, as the middle form of SaveProtected does.
NF_EXPORT void NorvaFramework_Pdf_PdfDocument_SaveAsProtected__SWIG_1(void* self, const char16_t* path, void* handler,
                                                                      int32_t mode)
{
    nf::call<PdfDocument>(
        self,
        [](PdfDocument& d, const std::wstring& p, PdfSecurityHandlerSmartPtr h, OverwriteMode m) {
            d.SaveAsProtected(p, h, m, false);
        },
        path, handler, mode);
}
NF_EXPORT void NorvaFramework_Pdf_PdfDocument_SaveAsProtected__SWIG_2(void* self, const char16_t* path, void* handler)
{
    // The shortest form: a call with (self, path, handler) equals SWIG_0 with (self, path,
    // handler, 0, 0). A change to these defaults has to be made in SaveProtected as well if the
    // two families are to stay alike.
    nf::call<PdfDocument>(
        self,
        [](PdfDocument& d, const std::wstring& p, PdfSecurityHandlerSmartPtr h) { d.SaveAsProtected(p, h, 0, false); },
        path, handler);
}

// The base has no new_ export; a handler gets here as the base class, for instance through the
// upcast of one of the two concrete handlers below. The memory size macro yields GetMemorySize and
// OnMemorySizeChanged, the identity macro GetNativeHashCode and IsEqual.
NF_EXPORT_DELETE(NorvaFramework_Pdf_PdfSecurityHandler, PdfSecurityHandler)
NF_EXPORT_CALL(NorvaFramework_Pdf_PdfSecurityHandler_EncryptionAlgorithm_get, PdfSecurityHandler,
               GetEncryptionAlgorithm)
NF_EXPORT_CALL(NorvaFramework_Pdf_PdfSecurityHandler_Permissions_get, PdfSecurityHandler, GetPermissions)
NF_EXPORT_CALL(NorvaFramework_Pdf_PdfSecurityHandler_IsOwner_get, PdfSecurityHandler, GetIsOwner)
NF_EXPORT_CALL(NorvaFramework_Pdf_PdfSecurityHandler_GetObjectType, PdfSecurityHandler, GetObjectType)
NF_EXPORT_MEMORY_SIZE(NorvaFramework_Pdf_PdfSecurityHandler, PdfSecurityHandler)
NF_EXPORT_IDENTITY(NorvaFramework_Pdf_PdfSecurityHandler, PdfSecurityHandler)

NF_EXPORT void* new_NorvaFramework_Pdf_PdfPasswordSecurityHandler()
{
    // The handler starts from its default constructor, without any settings from the caller.
    // Passwords, algorithm and permissions follow through the setters below, and have to be set
    // before the handler is given to one of the protected saves for that save to use them.
    return nf::create<PdfPasswordSecurityHandler>();
}
// The passwords are exported as separate Get and Set functions, while NF_EXPORT_PROPERTY yields a
// pair with the suffixes _get and _set. On the base handler the algorithm and permissions can only
// be read; writing them takes this class.
NF_EXPORT_DELETE(NorvaFramework_Pdf_PdfPasswordSecurityHandler, PdfPasswordSecurityHandler)
NF_EXPORT_CALL(NorvaFramework_Pdf_PdfPasswordSecurityHandler_GetOpenPassword, PdfPasswordSecurityHandler,
               GetOpenPassword)
NF_EXPORT_SETTER(NorvaFramework_Pdf_PdfPasswordSecurityHandler_SetOpenPassword, PdfPasswordSecurityHandler,
                 SetOpenPassword)
NF_EXPORT_CALL(NorvaFramework_Pdf_PdfPasswordSecurityHandler_GetOwnerPassword, PdfPasswordSecurityHandler,
               GetOwnerPassword)
NF_EXPORT_SETTER(NorvaFramework_Pdf_PdfPasswordSecurityHandler_SetOwnerPassword, PdfPasswordSecurityHandler,
                 SetOwnerPassword)
NF_EXPORT_PROPERTY(NorvaFramework_Pdf_PdfPasswordSecurityHandler, PdfPasswordSecurityHandler, EncryptionAlgorithm)
NF_EXPORT_PROPERTY(NorvaFramework_Pdf_PdfPasswordSecurityHandler, PdfPasswordSecurityHandler, Permissions)
NF_EXPORT_DYNAMIC_CAST(NorvaFramework_Pdf_PdfPasswordSecurityHandler, PdfPasswordSecurityHandler, PdfSecurityHandler)
NF_EXPORT_UPCAST(NorvaFramework_Pdf_PdfPasswordSecurityHandler, PdfPasswordSecurityHandler, PdfSecurityHandler)

NF_EXPORT void* new_NorvaFramework_Pdf_PdfCertificateSecurityHandler()
{
    return nf::create<PdfCertificateSecurityHandler>();
}
// Only delete_ and the casts are exported for this class besides new_, so its algorithm,
// permissions and owner flag are read through the base's exports after an upcast.
NF_EXPORT_DELETE(NorvaFramework_Pdf_PdfCertificateSecurityHandler, PdfCertificateSecurityHandler)
NF_EXPORT_DYNAMIC_CAST(NorvaFramework_Pdf_PdfCertificateSecurityHandler, PdfCertificateSecurityHandler,
                       PdfSecurityHandler)
NF_EXPORT_UPCAST(NorvaFramework_Pdf_PdfCertificateSecurityHandler, PdfCertificateSecurityHandler, PdfSecurityHandler)
