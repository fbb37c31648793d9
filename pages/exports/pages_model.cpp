// Exports of the organiser model. Every model the front end makes is a
// director (pages/directors/pages_model_director.h); the SwigExplicit
// exports run the model's own operation, never the front end's callback.
#include "pages/exports/pages_exports.h"

#include "engines/npal/npal_secure_text.h"

#include "pages/directors/pages_model_director.h"
#include "pages/pages_model.h"
#include "pdf/document/pdf_document.h"
#include "runtime/director.h"
#include "runtime/frame.h"
#include "runtime/utf16.h"

using namespace NorvaFramework::Model::Pdf::Pages;
using NorvaFramework::PagesArray;
using NorvaFramework::StringsArray;
using Model = PagesModelBase;
using Director = PagesModelBaseDirector;

namespace {
// Gives the front end flat functions over the page organiser model. Each instance export takes an
// opaque self handle, and nf::call turns it into a Model reference, converts the arguments to the
// types the lambda or member pointer asks for, and passes any result back as a plain value or
// handle. Overridable operations come in pairs: the plain export dispatches virtually and can
// reach a front end override, while its SwigExplicit twin stops at Model's own version. Overloads
// are told apart by a numbered __SWIG_ suffix, and the few static functions go through
// nf::call_static with no handle at all.
constexpr const char* kSources = "NorvaFramework::Model::Pdf::Pages::IPageSourcesCollection";
// Nothing ties these strings to the C++ types at compile time. Each one travels with a void*
// handle through nf::named, so if a lambda's collection parameter changes type, the constant
// passed beside its handle has to be changed by hand as well.
constexpr const char* kHolders = "NorvaFramework::Model::Pdf::Pages::IPageHoldersCollection";
constexpr const char* kImageHolders = "NorvaFramework::Model::Pdf::Pages::ImagePageHoldersCollection";
// StringsArray and PagesArray belong to the outer NorvaFramework namespace, which is why these two
// names lack the Model::Pdf::Pages part that the collections carry.
constexpr const char* kStrings = "NorvaFramework::StringsArray";
constexpr const char* kPages = "NorvaFramework::PagesArray";
constexpr const char* kSelections = "NorvaFramework::Model::Pdf::Pages::PageSelectionsCollection";
} // namespace

// The 20 given to the connect macro equals the number of SwigExplicit exports in this file:
// CalcMemorySize 1, the events 8, InsertRange 3, OpenPDF 3, the thumbnail resolution 2, and one
// each for CreateImageDocument, Close and GetResourceString. The CalcMemorySize twin is the odd
// one out, as it goes through a Director member instead of a qualified call on Model.
NF_EXPORT_DIRECTOR_NEW(NorvaFramework_Model_Pdf_Pages_PagesModelBase, Model, Director)
NF_EXPORT_DIRECTOR_CONNECT(NorvaFramework_Model_Pdf_Pages_PagesModelBase, Model, Director, 20)
NF_EXPORT_DELETE(NorvaFramework_Model_Pdf_Pages_PagesModelBase, Model)
NF_EXPORT_IDENTITY(NorvaFramework_Model_Pdf_Pages_PagesModelBase, Model)
NF_EXPORT_MEMORY_SIZE(NorvaFramework_Model_Pdf_Pages_PagesModelBase, Model)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_PagesModelBase_CalcMemorySize, Model, CalcMemorySize)
NF_EXPORT_DIRECTOR_CALL(NorvaFramework_Model_Pdf_Pages_PagesModelBase_CalcMemorySizeSwigExplicitPagesModelBase, Model,
                        Director, CallBaseCalcMemorySize)

// The events and their explicit twins.
#define NF_PAGES_EVENT(Name, Args)                                                                                     \
    NF_EXPORT void NorvaFramework_Model_Pdf_Pages_PagesModelBase_##Name(void* self, void* args)                        \
    {                                                                                                                  \
        nf::call<Model>(                                                                                               \
            self, [](Model& m, std::shared_ptr<Args> a) { m.Name(a); }, args);                                         \
    }                                                                                                                  \
    NF_EXPORT void NorvaFramework_Model_Pdf_Pages_PagesModelBase_##Name##SwigExplicitPagesModelBase(void* self,        \
                                                                                                    void* args)        \
    {                                                                                                                  \
        nf::call<Model>(                                                                                               \
            self, [](Model& m, std::shared_ptr<Args> a) { m.Model::Name(a); }, args);                                  \
    }
NF_PAGES_EVENT(OnModelChanged, ModelChangedEventArgs)
NF_PAGES_EVENT(OnPagesChanged, PagesChangedEventArgs)
NF_PAGES_EVENT(OnSaveProgress, SaveProgressEventArgs)
NF_PAGES_EVENT(OnPasswordEntered, PasswordEnteredEventArgs)
NF_PAGES_EVENT(OnOfferPasswordPrompt, OfferPasswordEventArgs)
NF_PAGES_EVENT(OnThumbnailChanged, ThumbnailChangedEventArgs)
NF_PAGES_EVENT(OnRepairFailed, RepairFailedEventArgs)
NF_PAGES_EVENT(Initialize, NorvaFramework::Plumbing::Document)
#undef NF_PAGES_EVENT

// The overridable operations with arguments: the plain export through the
// virtual, the explicit one through the model's own.
NF_EXPORT void NorvaFramework_Model_Pdf_Pages_PagesModelBase_InsertRange__SWIG_0(void* self, int32_t index,
                                                                                 void* sources)
{
    // The lambda's parameter types do two jobs: they choose one of the three InsertRange overloads
    // and they tell nf::call what to make of the untyped handle. A bare &Model::InsertRange would
    // be ambiguous here.
    nf::call<Model>(
        self, [](Model& m, int32_t i, const IPageSourcesCollection& s) { m.InsertRange(i, s); }, index,
        nf::named(sources, kSources));
}
// A front end override that wants the base behaviour has to come through this twin. If it called
// the plain export instead, m.InsertRange would dispatch to the director, the director would call
// the override again, and the two would recurse without end.
NF_EXPORT void
NorvaFramework_Model_Pdf_Pages_PagesModelBase_InsertRangeSwigExplicitPagesModelBase__SWIG_0(void* self, int32_t index,
                                                                                            void* sources)
{
    // The Model:: qualifier is what switches virtual dispatch off. Without it the line still
    // compiles, but the twin becomes a second copy of the plain export and the recursion described
    // above returns.
    nf::call<Model>(
        self, [](Model& m, int32_t i, const IPageSourcesCollection& s) { m.Model::InsertRange(i, s); }, index,
        nf::named(sources, kSources));
}
NF_EXPORT void NorvaFramework_Model_Pdf_Pages_PagesModelBase_InsertRange__SWIG_1(void* self, int32_t index,
                                                                                 void* holders)
{
    // Sources and holders both arrive as void*, so the compiler cannot tell a caller that picked
    // the wrong overload. The reference type in the lambda and the name in nf::named must agree
    // with each other and with the suffix the front end binds to.
    nf::call<Model>(
        self, [](Model& m, int32_t i, const IPageHoldersCollection& h) { m.InsertRange(i, h); }, index,
        nf::named(holders, kHolders));
}
NF_EXPORT void
NorvaFramework_Model_Pdf_Pages_PagesModelBase_InsertRangeSwigExplicitPagesModelBase__SWIG_1(void* self, int32_t index,
                                                                                            void* holders)
{
    nf::call<Model>(
        self, [](Model& m, int32_t i, const IPageHoldersCollection& h) { m.Model::InsertRange(i, h); }, index,
        nf::named(holders, kHolders));
}
NF_EXPORT void NorvaFramework_Model_Pdf_Pages_PagesModelBase_InsertRange__SWIG_2(void* self, int32_t index, void* paths,
                                                                                 uint32_t flag)
{
    // The flag crosses the boundary as a 32-bit integer and is narrowed to bool by the lambda's
    // parameter, so the model sees only true or false and never the number the caller sent.
    nf::call<Model>(
        self, [](Model& m, int32_t i, const StringsArray& p, bool f) { m.InsertRange(i, p, f); }, index,
        nf::named(paths, kStrings), flag);
}
NF_EXPORT void
NorvaFramework_Model_Pdf_Pages_PagesModelBase_InsertRangeSwigExplicitPagesModelBase__SWIG_2(void* self, int32_t index,
                                                                                            void* paths, uint32_t flag)
{
    // Same arguments in the same order as the plain overload; only the qualified call differs. A
    // change to the signature of this overload has to be made in both exports, or an override and
    // its base call would no longer agree.
    nf::call<Model>(
        self, [](Model& m, int32_t i, const StringsArray& p, bool f) { m.Model::InsertRange(i, p, f); }, index,
        nf::named(paths, kStrings), flag);
}

NF_EXPORT void NorvaFramework_Model_Pdf_Pages_PagesModelBase_OpenPDF__SWIG_0(void* self, const char16_t* path)
{
    // Asking for const std::wstring& makes nf::call convert the UTF-16 text before the model runs,
    // so the model works on a wide string of its own width and not on the caller's buffer.
    nf::call<Model>(
        self, [](Model& m, const std::wstring& p) { m.OpenPDF(p); }, path);
}
NF_EXPORT void
NorvaFramework_Model_Pdf_Pages_PagesModelBase_OpenPDFSwigExplicitPagesModelBase__SWIG_0(void* self,
                                                                                        const char16_t* path)
{
    // Only the outer call is pinned to Model's version. Virtual functions that OpenPDF calls on
    // the same object from inside still dispatch normally and can reach front end overrides.
    nf::call<Model>(
        self, [](Model& m, const std::wstring& p) { m.Model::OpenPDF(p); }, path);
}
NF_EXPORT void NorvaFramework_Model_Pdf_Pages_PagesModelBase_OpenPDF__SWIG_1(void* self, const char16_t* path,
                                                                             const char16_t* password)
{
    // Path and password have the same type, so swapping them would compile without a warning. The
    // order in the lambda, in the argument list and in the export's own parameters must stay the
    // same.
    nf::call<Model>(
        self, [](Model& m, const std::wstring& p, const std::wstring& w) { m.OpenPDF(p, w); }, path, password);
}
NF_EXPORT void NorvaFramework_Model_Pdf_Pages_PagesModelBase_OpenPDFSwigExplicitPagesModelBase__SWIG_1(
    void* self, const char16_t* path, const char16_t* password)
{
    nf::call<Model>(
        self, [](Model& m, const std::wstring& p, const std::wstring& w) { m.Model::OpenPDF(p, w); }, path, password);
}
// In this overload the password comes last, after the two integers, whereas in the two-text
// overload it follows the path directly. The suffix alone separates the forms, so the numbers must
// not be reassigned without changing the front end's bindings.
NF_EXPORT void NorvaFramework_Model_Pdf_Pages_PagesModelBase_OpenPDF__SWIG_2(void* self, const char16_t* path,
                                                                             int32_t permissions,
                                                                             int32_t authentication,
                                                                             const char16_t* password)
{
    // Permissions and authentication are neighbouring int32_t values, so nothing but their
    // position tells them apart. In the lambda r receives permissions and a receives
    // authentication.
    nf::call<Model>(
        self,
        [](Model& m, const std::wstring& p, int32_t r, int32_t a, const std::wstring& w) { m.OpenPDF(p, r, a, w); },
        path, permissions, authentication, password);
}
NF_EXPORT void NorvaFramework_Model_Pdf_Pages_PagesModelBase_OpenPDFSwigExplicitPagesModelBase__SWIG_2(
    void* self, const char16_t* path, int32_t permissions, int32_t authentication, const char16_t* password)
{
    nf::call<Model>(
        self,
        [](Model& m, const std::wstring& p, int32_t r, int32_t a, const std::wstring& w) {
            // Qualified like the other twins, with all four arguments handed on unchanged.
            // Overload resolution happens among Model's own OpenPDF functions, and the two
            // integers in the middle select the four-argument form.
            m.Model::OpenPDF(p, r, a, w);
        },
        path, permissions, authentication, password);
}

NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetThumbnailDpi, Model, GetThumbnailDpi)
NF_EXPORT int32_t NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetThumbnailDpiSwigExplicitPagesModelBase(void* self)
{
    // A lambda is needed even though GetThumbnailDpi takes no arguments and is not overloaded.
    // Calling through the member pointer &Model::GetThumbnailDpi would still dispatch virtually;
    // only a qualified call expression bypasses the override.
    return nf::call<Model>(self, [](Model& m) { return m.Model::GetThumbnailDpi(); });
}
NF_EXPORT_SETTER(NorvaFramework_Model_Pdf_Pages_PagesModelBase_SetThumbnailDpi, Model, SetThumbnailDpi)
NF_EXPORT void NorvaFramework_Model_Pdf_Pages_PagesModelBase_SetThumbnailDpiSwigExplicitPagesModelBase(void* self,
                                                                                                       int32_t dpi)
{
    // Getter and setter are separate virtual operations, so the front end can override one without
    // the other. An override of the setter that still wants the model to take the value passes it
    // on through this twin.
    nf::call<Model>(
        self, [](Model& m, int32_t d) { m.Model::SetThumbnailDpi(d); }, dpi);
}
NF_EXPORT void* NorvaFramework_Model_Pdf_Pages_PagesModelBase_CreateImageDocument(void* self, void* holders)
{
    // Unlike InsertRange, this takes the image holder collection, whose name and type differ from
    // the general page holders. The lambda returns the new document so that nf::call can turn it
    // into the handle the caller receives; without the return the export would have nothing to
    // give back.
    return nf::call<Model>(
        self, [](Model& m, const ImagePageHoldersCollection& h) { return m.CreateImageDocument(h); },
        nf::named(holders, kImageHolders));
}
NF_EXPORT void*
NorvaFramework_Model_Pdf_Pages_PagesModelBase_CreateImageDocumentSwigExplicitPagesModelBase(void* self, void* holders)
{
    // The document comes from Model's own CreateImageDocument, so an override can call this,
    // adjust the result and return it without being entered a second time.
    return nf::call<Model>(
        self, [](Model& m, const ImagePageHoldersCollection& h) { return m.Model::CreateImageDocument(h); },
        nf::named(holders, kImageHolders));
}
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_PagesModelBase_Close, Model, Close)
NF_EXPORT void NorvaFramework_Model_Pdf_Pages_PagesModelBase_CloseSwigExplicitPagesModelBase(void* self)
{
    // An override of Close that does extra work in the front end has to end up here if the model
    // itself is to be closed, since the virtual call has already been taken over by the override.
    nf::call<Model>(self, [](Model& m) { m.Model::Close(); });
}
NF_EXPORT_CALL1(NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetResourceString, Model, GetResourceString)
NF_EXPORT char16_t*
NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetResourceStringSwigExplicitPagesModelBase(void* self,
                                                                                          const char16_t* key)
{
    // Text goes both ways: the key is converted to a wide string on the way in and the result
    // becomes char16_t text on the way out. An override can answer the keys it knows and send the
    // remaining ones here.
    return nf::call<Model>(
        self, [](Model& m, const std::wstring& k) { return m.Model::GetResourceString(k); }, key);
}

// Saving.
NF_EXPORT void NorvaFramework_Model_Pdf_Pages_PagesModelBase_Save__SWIG_0(void* self, const char16_t* path)
{
    // The four Save exports all end in the one four-argument Save and fill the missing switches
    // with false. This shortest form is declared void and its lambda returns nothing, so a caller
    // that needs the result of the save has to use one of the longer forms.
    nf::call<Model>(
        self, [](Model& m, const std::wstring& p) { m.Save(p, false, false, false); }, path);
}
NF_EXPORT uint32_t NorvaFramework_Model_Pdf_Pages_PagesModelBase_Save__SWIG_1(void* self, const char16_t* path,
                                                                              uint32_t selectedOnly)
{
    // A call with selectedOnly set to 1 becomes Save(p, true, false, false): s takes the caller's
    // value, while the copy and no-optimize switches stay off. The result is widened from the
    // model's type to a 32-bit integer for the caller.
    return nf::call<Model>(
        self, [](Model& m, const std::wstring& p, bool s) { return m.Save(p, s, false, false); }, path, selectedOnly);
}
NF_EXPORT uint32_t NorvaFramework_Model_Pdf_Pages_PagesModelBase_Save__SWIG_2(void* self, const char16_t* path,
                                                                              uint32_t selectedOnly, uint32_t saveCopy)
{
    // The second switch is saveCopy and the third remains false. The defaults live in these
    // lambdas and not in the front end, so changing one here changes what the shorter calls do for
    // existing callers.
    return nf::call<Model>(
        self, [](Model& m, const std::wstring& p, bool s, bool c) { return m.Save(p, s, c, false); }, path,
        selectedOnly, saveCopy);
}
NF_EXPORT uint32_t NorvaFramework_Model_Pdf_Pages_PagesModelBase_Save__SWIG_3(void* self, const char16_t* path,
                                                                              uint32_t selectedOnly, uint32_t saveCopy,
                                                                              uint32_t noOptimize)
{
    // Three neighbouring switches share one type, so their order is the only thing that keeps them
    // apart: s is selectedOnly, c is saveCopy and n is noOptimize. The last one is negative, so
    // the false filled in by the shorter forms leaves optimizing allowed.
    return nf::call<Model>(
        self, [](Model& m, const std::wstring& p, bool s, bool c, bool n) { return m.Save(p, s, c, n); }, path,
        selectedOnly, saveCopy, noOptimize);
}

// Sources.
NF_EXPORT void* NorvaFramework_Model_Pdf_Pages_PagesModelBase_CreateSource__SWIG_0(void* self, const char16_t* path)
{
    return nf::call<Model>(
        self, [](Model& m, const std::wstring& p) { return m.CreateSource(p); }, path);
}
NF_EXPORT void* NorvaFramework_Model_Pdf_Pages_PagesModelBase_CreateSource__SWIG_1(void* self, const char16_t* path,
                                                                                   int32_t permissions,
                                                                                   const char16_t* password)
{
    // Here the integer stands between the two texts, an order that differs from the matching
    // OpenPDF form, which also has an authentication value. The lambda's parameters must follow
    // this export's order, path, permissions, password.
    return nf::call<Model>(
        self, [](Model& m, const std::wstring& p, int32_t r, const std::wstring& w) { return m.CreateSource(p, r, w); },
        path, permissions, password);
}
NF_EXPORT void* NorvaFramework_Model_Pdf_Pages_PagesModelBase_CreateSource__SWIG_2(
    void* self, const char16_t* workingPath, const char16_t* filePath, int32_t permissions, const char16_t* password)
{
    return nf::call<Model>(
        self,
        [](Model& m, const std::wstring& wp, const std::wstring& fp, int32_t r, const std::wstring& w) {
            // The working path comes first and the file path second. Both are plain texts, so a
            // swap would compile and only show up as a source opened from or recorded under the
            // wrong path.
            return m.CreateSource(wp, fp, r, w);
        },
        workingPath, filePath, permissions, password);
}
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetSources, Model, GetSources)
NF_EXPORT_CALL2(NorvaFramework_Model_Pdf_Pages_PagesModelBase_CreateOwnerSource, Model, CreateOwnerSource)

// Security.
NF_EXPORT void NorvaFramework_Model_Pdf_Pages_PagesModelBase_ModifySecurity(void* self, int32_t algorithm,
                                                                            int32_t permissions,
                                                                            const char16_t* ownerPassword,
                                                                            const char16_t* openPassword,
                                                                            const char16_t* securityPassword)
{
    // The passwords are read into texts wiped when the call ends, not into
    // the frame's own copies.
    using Secret = norva::pal::SecureText<wchar_t>;
    // Only the two integers go through nf::call's argument list. The lambda captures the three
    // password pointers by value, which copies the pointers and not the text, so the caller's
    // buffers have to stay valid until this export returns.
    nf::call<Model>(
        self,
        [=](Model& m, int32_t a, int32_t p) {
            // The three texts are locals of the lambda, so their destructors run when it is left,
            // whether ModifySecurity returns or throws. They must outlive the call below because
            // str() is taken from them there.
            const Secret owner(nf::FromUtf16(ownerPassword));
            const Secret open(nf::FromUtf16(openPassword));
            const Secret proof(nf::FromUtf16(securityPassword));
            // The order is owner, open, then the security password, here called proof. All three
            // have the same type, so the compiler would not notice an exchange that set the wrong
            // password on the document.
            m.ModifySecurity(a, p, owner.str(), open.str(), proof.str());
        },
        algorithm, permissions);
}
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_PagesModelBase_EnterOwnerAuthenticationMode, Model,
               EnterOwnerAuthenticationMode)

// Page queries.
NF_EXPORT void* NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetPageRectangle(void* self, int32_t layout,
                                                                               int32_t index, double spacing)
{
    // This operation has no overloads and no explicit twin, so the member pointer is enough and
    // nf::call reads the argument types from it. Note that layout comes before index, both being
    // int32_t.
    return nf::call<Model>(self, &Model::GetPageRectangle, layout, index, spacing);
}
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_PagesModelBase_HasVisibleScannedPages, Model, HasVisibleScannedPages)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_PagesModelBase_HasSelectedScannedPages, Model, HasSelectedScannedPages)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetSelectedPageRange, Model, GetSelectedPageRange)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetFonts, Model, GetFonts)

// Pages.
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_PagesModelBase_Clear, Model, Clear)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_PagesModelBase_PageCount_get, Model, GetPageCount)
NF_EXPORT_CALL1(NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetPageHolder, Model, GetPageHolder)
NF_EXPORT_CALL1(NorvaFramework_Model_Pdf_Pages_PagesModelBase_FindVisiblePage, Model, GetPageHolder)
NF_EXPORT void NorvaFramework_Model_Pdf_Pages_PagesModelBase_ValidateIndices(void* self, void* indices)
{
    // The indices travel in a PagesArray, the same type SetSelection takes, hence the shared name
    // constant.
    nf::call<Model>(self, &Model::ValidateIndices, nf::named(indices, kPages));
}
NF_EXPORT_CALL1(NorvaFramework_Model_Pdf_Pages_PagesModelBase_IndexToTargetID, Model, IndexToTargetID)
NF_EXPORT_CALL1(NorvaFramework_Model_Pdf_Pages_PagesModelBase_TargetIDtoIndex, Model, TargetIDtoIndex)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetAllPages, Model, GetAllPages)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetVisiblePages, Model, GetVisiblePages)
NF_EXPORT int32_t NorvaFramework_Model_Pdf_Pages_PagesModelBase_NormalizeRotation(int32_t angle)
{
    // Static functions have no model behind them, so there is no self handle and the front end can
    // call them before it has created any model.
    return nf::call_static(&Model::NormalizeRotation, angle);
}
NF_EXPORT int32_t NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetInstance()
{
    return nf::call_static(&Model::GetInstance);
}
NF_EXPORT void NorvaFramework_Model_Pdf_Pages_PagesModelBase_SetInstance(int32_t next)
{
    // With no handle involved, the number set here belongs to the class and not to one model, so a
    // new value is seen by every later GetInstance call, whichever model the caller is working
    // with.
    nf::call_static(&Model::SetInstance, next);
}
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetNextTargetID, Model, GetNextTargetID)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_PagesModelBase_IsSinglePDFSource_get, Model, IsSinglePDFSource)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetSinglePDFSource, Model, GetSinglePDFSource)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_PagesModelBase_IsSecurityEditable, Model, IsSecurityEditable)
NF_EXPORT_CALL1(NorvaFramework_Model_Pdf_Pages_PagesModelBase_FindPageIndex, Model, FindPageIndex)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_PagesModelBase_HasVisibleNewScannedPages, Model,
               HasVisibleNewScannedPages)

// Operations and the stacks.
NF_EXPORT_CALL1(NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetOperation, Model, GetOperation)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetUndoStack, Model, GetUndoStack)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetRedoStack, Model, GetRedoStack)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_PagesModelBase_CanUndo, Model, CanUndo)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_PagesModelBase_CanRedo, Model, CanRedo)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_PagesModelBase_Undo, Model, Undo)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_PagesModelBase_Redo, Model, Redo)

// Selections and records.
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetSelection, Model, GetSelection)
NF_EXPORT void NorvaFramework_Model_Pdf_Pages_PagesModelBase_SetSelection(void* self, void* selection)
{
    // SetSelection takes a flat PagesArray, while SetPageSelections below takes a collection of
    // selections. The names are close and both handles are untyped, so the constant is the
    // quickest way to see which one is meant.
    nf::call<Model>(self, &Model::SetSelection, nf::named(selection, kPages));
}
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetPageSelections, Model, GetPageSelections)
NF_EXPORT void NorvaFramework_Model_Pdf_Pages_PagesModelBase_SetPageSelections(void* self, void* selections)
{
    // The handle is bound to the parameter type of the member pointer, so this name has to follow
    // the signature of Model::SetPageSelections if that ever changes.
    nf::call<Model>(self, &Model::SetPageSelections, nf::named(selections, kSelections));
}
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetNamedDestinations, Model, GetNamedDestinations)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetDescription, Model, GetDescription)
NF_EXPORT_SETTER(NorvaFramework_Model_Pdf_Pages_PagesModelBase_SetDescription, Model, SetDescription)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetInitialView, Model, GetInitialView)
NF_EXPORT_SETTER(NorvaFramework_Model_Pdf_Pages_PagesModelBase_SetInitialView, Model, SetInitialView)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetReadOnlyInfo, Model, GetReadOnlyInfo)

// Properties.
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_PagesModelBase_Modified_get, Model, GetModified)
NF_EXPORT_PROPERTY(NorvaFramework_Model_Pdf_Pages_PagesModelBase, Model, ReadOnly)
NF_EXPORT_PROPERTY(NorvaFramework_Model_Pdf_Pages_PagesModelBase, Model, IsUntitled)
NF_EXPORT_PROPERTY(NorvaFramework_Model_Pdf_Pages_PagesModelBase, Model, EmptyModelAllowed)
NF_EXPORT_PROPERTY(NorvaFramework_Model_Pdf_Pages_PagesModelBase, Model, UndoDisabled)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetOriginalPath, Model, GetOriginalPath)
NF_EXPORT_SETTER(NorvaFramework_Model_Pdf_Pages_PagesModelBase_SetOriginalPath, Model, SetOriginalPath)
NF_EXPORT_PROPERTY(NorvaFramework_Model_Pdf_Pages_PagesModelBase, Model, OwnerHandle)
NF_EXPORT_SETTER(NorvaFramework_Model_Pdf_Pages_PagesModelBase_SetCustomData, Model, SetCustomData)
NF_EXPORT_PROPERTY(NorvaFramework_Model_Pdf_Pages_PagesModelBase, Model, CurrentPage)
NF_EXPORT_PROPERTY(NorvaFramework_Model_Pdf_Pages_PagesModelBase, Model, ProgressFraction)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetProducer, Model, GetProducer)
NF_EXPORT_SETTER(NorvaFramework_Model_Pdf_Pages_PagesModelBase_SetProducer, Model, SetProducer)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetPopupTitle, Model, GetPopupTitle)
NF_EXPORT_SETTER(NorvaFramework_Model_Pdf_Pages_PagesModelBase_SetPopupTitle, Model, SetPopupTitle)
NF_EXPORT_PROPERTY(NorvaFramework_Model_Pdf_Pages_PagesModelBase, Model, RepairIssue)
NF_EXPORT_PROPERTY(NorvaFramework_Model_Pdf_Pages_PagesModelBase, Model, ClaimedValidationMode)
