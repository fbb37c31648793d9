// The contract of the exports of the page organiser (see
// runtime/exports/runtime_exports.h).
#pragma once

#include "runtime/exports/runtime_exports.h"

extern "C" {
// pages_model.cpp
void* new_NorvaFramework_Model_Pdf_Pages_PagesModelBase();
// Connects the front end's overrides to a model. After the model handle come 20 function pointers,
// as many as there are SwigExplicit exports below, and their shapes follow the same order except
// that the one shaped like CalcMemorySize, uint32_t with no arguments, comes last. The first eight
// pointers all have the type void (*)(void*) and the next two also share a type, so the compiler
// cannot notice two of them exchanged. Adding, removing or moving an overridable method means
// changing this list, its definition and the front end together. None of the callbacks receives
// the model handle.
void NorvaFramework_Model_Pdf_Pages_PagesModelBase_director_connect(
    void*, void (*)(void*), void (*)(void*), void (*)(void*), void (*)(void*), void (*)(void*), void (*)(void*),
    void (*)(void*), void (*)(void*), void (*)(int32_t, void*), void (*)(int32_t, void*),
    void (*)(int32_t, void*, uint8_t), void (*)(const char16_t*), void (*)(const char16_t*, const char16_t*),
    void (*)(const char16_t*, int32_t, int32_t, const char16_t*), int32_t (*)(), void (*)(int32_t), void* (*)(void*),
    void (*)(), char16_t* (*)(const char16_t*), uint32_t (*)());
// Objects cross this interface as void*, with no trace of their class. A handle passed to the
// delete_ or method of another class compiles without a word, so the caller has to remember which
// class a handle belongs to and use that class's exports.
void delete_NorvaFramework_Model_Pdf_Pages_PagesModelBase(void*);
// The hash has 32 bits, so different objects can share one. Equal hashes are at most a hint, and
// IsEqual, which takes both handles, gives the answer.
int32_t NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetNativeHashCode(void*);
uint32_t NorvaFramework_Model_Pdf_Pages_PagesModelBase_IsEqual(void*, void*);
// GetMemorySize and CalcMemorySize are separate entries. CalcMemorySize can be overridden by the
// front end, as its SwigExplicit twin and the last director callback show, while GetMemorySize has
// neither. Both results are uint32_t and cannot express more than 4,294,967,295.
uint32_t NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetMemorySize(void*);
void NorvaFramework_Model_Pdf_Pages_PagesModelBase_OnMemorySizeChanged(void*);
uint32_t NorvaFramework_Model_Pdf_Pages_PagesModelBase_CalcMemorySize(void*);
// By SWIG's director convention a SwigExplicit export calls the named class's own implementation
// without virtual dispatch. A front end override that wants the base behaviour has to use this
// form: the plain export would dispatch to the override again and recurse without end. The plain
// form is for callers that want whatever override is connected. The pairs below must therefore
// keep identical parameter lists, differing in the name alone.
uint32_t NorvaFramework_Model_Pdf_Pages_PagesModelBase_CalcMemorySizeSwigExplicitPagesModelBase(void*);
// The seven On... methods from here to OnRepairFailed share one shape: the model handle, then the
// handle of an event argument object. The compiler cannot tell one kind of argument from another,
// so passing a PagesChangedEventArgs handle where a ModelChangedEventArgs handle belongs is not
// caught at build time.
void NorvaFramework_Model_Pdf_Pages_PagesModelBase_OnModelChanged(void*, void*);
void NorvaFramework_Model_Pdf_Pages_PagesModelBase_OnModelChangedSwigExplicitPagesModelBase(void*, void*);
void NorvaFramework_Model_Pdf_Pages_PagesModelBase_OnPagesChanged(void*, void*);
void NorvaFramework_Model_Pdf_Pages_PagesModelBase_OnPagesChangedSwigExplicitPagesModelBase(void*, void*);
void NorvaFramework_Model_Pdf_Pages_PagesModelBase_OnSaveProgress(void*, void*);
void NorvaFramework_Model_Pdf_Pages_PagesModelBase_OnSaveProgressSwigExplicitPagesModelBase(void*, void*);
void NorvaFramework_Model_Pdf_Pages_PagesModelBase_OnPasswordEntered(void*, void*);
void NorvaFramework_Model_Pdf_Pages_PagesModelBase_OnPasswordEnteredSwigExplicitPagesModelBase(void*, void*);
// The method returns nothing, so the argument object is what remains to carry an answer.
// OfferPasswordEventArgs has setters for the password and for the flag that one was entered, and
// both can be read back from the same object after the call.
void NorvaFramework_Model_Pdf_Pages_PagesModelBase_OnOfferPasswordPrompt(void*, void*);
void NorvaFramework_Model_Pdf_Pages_PagesModelBase_OnOfferPasswordPromptSwigExplicitPagesModelBase(void*, void*);
void NorvaFramework_Model_Pdf_Pages_PagesModelBase_OnThumbnailChanged(void*, void*);
void NorvaFramework_Model_Pdf_Pages_PagesModelBase_OnThumbnailChangedSwigExplicitPagesModelBase(void*, void*);
void NorvaFramework_Model_Pdf_Pages_PagesModelBase_OnRepairFailed(void*, void*);
void NorvaFramework_Model_Pdf_Pages_PagesModelBase_OnRepairFailedSwigExplicitPagesModelBase(void*, void*);
// Initialize fills the eighth and last void (*)(void*) place in director_connect, right after the
// seven event methods. Its shape equals theirs, so a shift by one place in that list would go
// unnoticed by the compiler.
void NorvaFramework_Model_Pdf_Pages_PagesModelBase_Initialize(void*, void*);
void NorvaFramework_Model_Pdf_Pages_PagesModelBase_InitializeSwigExplicitPagesModelBase(void*, void*);
// Overloads 0 and 1 have exactly the same C signature and differ in what kind of object the last
// handle refers to. The suffix is the sole distinction, so choosing the wrong one compiles and
// links but has the handle read as another type. Overloads need such suffixes because C linkage
// allows one function per name.
void NorvaFramework_Model_Pdf_Pages_PagesModelBase_InsertRange__SWIG_0(void*, int32_t, void*);
void NorvaFramework_Model_Pdf_Pages_PagesModelBase_InsertRangeSwigExplicitPagesModelBase__SWIG_0(void*, int32_t, void*);
void NorvaFramework_Model_Pdf_Pages_PagesModelBase_InsertRange__SWIG_1(void*, int32_t, void*);
void NorvaFramework_Model_Pdf_Pages_PagesModelBase_InsertRangeSwigExplicitPagesModelBase__SWIG_1(void*, int32_t, void*);
// The flag is uint32_t in this export but uint8_t in the matching director callback. The front end
// needs two different declarations for the same C++ bool: four bytes when it calls in, one byte
// when it is called back.
void NorvaFramework_Model_Pdf_Pages_PagesModelBase_InsertRange__SWIG_2(void*, int32_t, void*, uint32_t);
void NorvaFramework_Model_Pdf_Pages_PagesModelBase_InsertRangeSwigExplicitPagesModelBase__SWIG_2(void*, int32_t, void*,
                                                                                                 uint32_t);
void NorvaFramework_Model_Pdf_Pages_PagesModelBase_OpenPDF__SWIG_0(void*, const char16_t*);
void NorvaFramework_Model_Pdf_Pages_PagesModelBase_OpenPDFSwigExplicitPagesModelBase__SWIG_0(void*, const char16_t*);
// Compared with overload 0 this adds a second string. Both are const char16_t*, so exchanging them
// is not detected; the front end binding must keep the C++ order.
void NorvaFramework_Model_Pdf_Pages_PagesModelBase_OpenPDF__SWIG_1(void*, const char16_t*, const char16_t*);
void NorvaFramework_Model_Pdf_Pages_PagesModelBase_OpenPDFSwigExplicitPagesModelBase__SWIG_1(void*, const char16_t*,
                                                                                             const char16_t*);
// The two int32_t values stand between the two strings here, so this is not overload 1 with
// arguments appended. A binding that extends the shorter form at its end would pass a string
// pointer where an integer is read.
void NorvaFramework_Model_Pdf_Pages_PagesModelBase_OpenPDF__SWIG_2(void*, const char16_t*, int32_t, int32_t,
                                                                   const char16_t*);
void NorvaFramework_Model_Pdf_Pages_PagesModelBase_OpenPDFSwigExplicitPagesModelBase__SWIG_2(void*, const char16_t*,
                                                                                             int32_t, int32_t,
                                                                                             const char16_t*);
// Getter and setter are both overridable and each has its own director callback, int32_t (*)() and
// void (*)(int32_t). An override of one alone leaves the other with the base behaviour, so the two
// can disagree unless they are overridden as a pair.
int32_t NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetThumbnailDpi(void*);
int32_t NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetThumbnailDpiSwigExplicitPagesModelBase(void*);
void NorvaFramework_Model_Pdf_Pages_PagesModelBase_SetThumbnailDpi(void*, int32_t);
void NorvaFramework_Model_Pdf_Pages_PagesModelBase_SetThumbnailDpiSwigExplicitPagesModelBase(void*, int32_t);
// The one overridable method that returns an object: its callback has the type void* (*)(void*),
// so an override in the front end has to hand a handle back across the interface, not just accept
// one.
void* NorvaFramework_Model_Pdf_Pages_PagesModelBase_CreateImageDocument(void*, void*);
void* NorvaFramework_Model_Pdf_Pages_PagesModelBase_CreateImageDocumentSwigExplicitPagesModelBase(void*, void*);
// Close is overridable and fills the void (*)() callback; Clear, further down, has no SwigExplicit
// twin and cannot be replaced by the front end. Neither is the delete_ export, which remains the
// call for giving up the handle.
void NorvaFramework_Model_Pdf_Pages_PagesModelBase_Close(void*);
void NorvaFramework_Model_Pdf_Pages_PagesModelBase_CloseSwigExplicitPagesModelBase(void*);
// The text returned here is char16_t* without const, in the export and in its director callback
// alike, whereas getters such as GetOriginalPath return const char16_t*. The two kinds of string
// result should not be given the same treatment in a binding.
char16_t* NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetResourceString(void*, const char16_t*);
char16_t* NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetResourceStringSwigExplicitPagesModelBase(void*,
                                                                                                    const char16_t*);
// Overload 0 returns nothing, while overloads 1 to 3 return a uint32_t. A caller that wants a
// result must therefore use one of the longer forms. Each of these adds one uint32_t argument to
// the one before: one, two, then three after the path.
void NorvaFramework_Model_Pdf_Pages_PagesModelBase_Save__SWIG_0(void*, const char16_t*);
uint32_t NorvaFramework_Model_Pdf_Pages_PagesModelBase_Save__SWIG_1(void*, const char16_t*, uint32_t);
uint32_t NorvaFramework_Model_Pdf_Pages_PagesModelBase_Save__SWIG_2(void*, const char16_t*, uint32_t, uint32_t);
uint32_t NorvaFramework_Model_Pdf_Pages_PagesModelBase_Save__SWIG_3(void*, const char16_t*, uint32_t, uint32_t,
                                                                    uint32_t);
// These three are methods of a model and take its handle first. The static
// PdfPageSource_CreateSource below has the model in third place instead and ends with a uint32_t
// of permissions, so the two families are not interchangeable despite the shared name.
void* NorvaFramework_Model_Pdf_Pages_PagesModelBase_CreateSource__SWIG_0(void*, const char16_t*);
void* NorvaFramework_Model_Pdf_Pages_PagesModelBase_CreateSource__SWIG_1(void*, const char16_t*, int32_t,
                                                                         const char16_t*);
// The extra string compared with overload 1 comes second, before the integer, and not at the end.
// The order is string, string, integer, string.
void* NorvaFramework_Model_Pdf_Pages_PagesModelBase_CreateSource__SWIG_2(void*, const char16_t*, const char16_t*,
                                                                         int32_t, const char16_t*);
void* NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetSources(void*);
void NorvaFramework_Model_Pdf_Pages_PagesModelBase_Clear(void*);
// The endings _get and _set mark C++ accessors that the front end shows as properties. PageCount
// has no _set: the number of pages follows from what is done to the model and cannot be assigned.
int32_t NorvaFramework_Model_Pdf_Pages_PagesModelBase_PageCount_get(void*);
void* NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetPageHolder(void*, int32_t);
void* NorvaFramework_Model_Pdf_Pages_PagesModelBase_FindVisiblePage(void*, int32_t);
// Nothing is returned, so a caller cannot learn from a result value whether the indices were
// accepted; the list itself is passed as a handle.
void NorvaFramework_Model_Pdf_Pages_PagesModelBase_ValidateIndices(void*, void*);
// Positions and target IDs are both plain int32_t, so the compiler accepts one for the other. This
// pair converts between them. On a page holder CurrentIndex can just be read, while TargetID can
// also be set, which is one more reason to keep the two kinds of number apart.
int32_t NorvaFramework_Model_Pdf_Pages_PagesModelBase_IndexToTargetID(void*, int32_t);
int32_t NorvaFramework_Model_Pdf_Pages_PagesModelBase_TargetIDtoIndex(void*, int32_t);
void* NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetAllPages(void*);
void* NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetVisiblePages(void*);
// This function and the GetInstance and SetInstance pair take no model handle. They are static, so
// a value stored through SetInstance belongs to no particular model. The instance is an int32_t
// and not a handle: it must not be passed to the exports that expect a model.
int32_t NorvaFramework_Model_Pdf_Pages_PagesModelBase_NormalizeRotation(int32_t);
int32_t NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetInstance();
void NorvaFramework_Model_Pdf_Pages_PagesModelBase_SetInstance(int32_t);
int32_t NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetNextTargetID(void*);
// Both the question and the object are exported. The flag lets a caller decide first, without
// receiving a source handle that it would then have to manage.
uint32_t NorvaFramework_Model_Pdf_Pages_PagesModelBase_IsSinglePDFSource_get(void*);
void* NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetSinglePDFSource(void*);
void* NorvaFramework_Model_Pdf_Pages_PagesModelBase_CreateOwnerSource(void*, const char16_t*, const char16_t*);
// Two integers are followed by three strings, and within each group the types are the same.
// Exchanged strings would compile and apply the wrong values to the document's security, so the
// order has to be copied with care. There is no return value to check.
void NorvaFramework_Model_Pdf_Pages_PagesModelBase_ModifySecurity(void*, int32_t, int32_t, const char16_t*,
                                                                  const char16_t*, const char16_t*);
uint32_t NorvaFramework_Model_Pdf_Pages_PagesModelBase_EnterOwnerAuthenticationMode(void*);
// The one call on the model that mixes integers with a double. The double travels in a floating
// point register on common 64-bit platforms, so a binding that declares it as an integer or a
// float passes a wrong value, not a rounded one.
void* NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetPageRectangle(void*, int32_t, int32_t, double);
uint32_t NorvaFramework_Model_Pdf_Pages_PagesModelBase_HasVisibleScannedPages(void*);
uint32_t NorvaFramework_Model_Pdf_Pages_PagesModelBase_HasSelectedScannedPages(void*);
void* NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetSelectedPageRange(void*);
void* NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetFonts(void*);
uint32_t NorvaFramework_Model_Pdf_Pages_PagesModelBase_IsSecurityEditable(void*);
// Takes and returns int32_t like the two ID conversions above, so the result can be fed to the
// wrong one of them without a diagnostic. FindVisiblePage, with the same arguments, returns a page
// handle instead of a number.
int32_t NorvaFramework_Model_Pdf_Pages_PagesModelBase_FindPageIndex(void*, int32_t);
uint32_t NorvaFramework_Model_Pdf_Pages_PagesModelBase_HasVisibleNewScannedPages(void*);
// The selector is an int32_t, the same type that GetModelOperation returns on an operation, so the
// value needs no conversion in either direction. Operations have no new_ export, which makes this
// model call the way to a handle for one.
void* NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetOperation(void*, int32_t);
void* NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetUndoStack(void*);
void* NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetRedoStack(void*);
// CanUndo and CanRedo tell beforehand whether there is something to do. Undo and Redo on the model
// return nothing, in contrast to the Execute exports of the operations with the same names, which
// return a uint32_t. Code that needs a result should go through the operation.
uint32_t NorvaFramework_Model_Pdf_Pages_PagesModelBase_CanUndo(void*);
uint32_t NorvaFramework_Model_Pdf_Pages_PagesModelBase_CanRedo(void*);
void NorvaFramework_Model_Pdf_Pages_PagesModelBase_Undo(void*);
void NorvaFramework_Model_Pdf_Pages_PagesModelBase_Redo(void*);
// Selection and page selections are two separate properties with their own getter and setter. A
// page selection, as built in operations.cpp, is a page holder together with a rectangle on it.
// Both setters accept any void*, so mixing up the two collections is not caught by the compiler.
void* NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetSelection(void*);
void NorvaFramework_Model_Pdf_Pages_PagesModelBase_SetSelection(void*, void*);
void* NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetPageSelections(void*);
void NorvaFramework_Model_Pdf_Pages_PagesModelBase_SetPageSelections(void*, void*);
void* NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetNamedDestinations(void*);
void* NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetDescription(void*);
void NorvaFramework_Model_Pdf_Pages_PagesModelBase_SetDescription(void*, void*);
void* NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetInitialView(void*);
void NorvaFramework_Model_Pdf_Pages_PagesModelBase_SetInitialView(void*, void*);
// Description and InitialView can be read and replaced; this one has a getter alone. The class
// behind it also declares no setters, so its values can be shown by the front end but not changed
// through this interface.
void* NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetReadOnlyInfo(void*);
// Modified can be read but not set on the model. The Modified flags of Description and InitialView
// do have setters, so those are separate flags, and clearing one of them is not the same as
// writing this one.
uint32_t NorvaFramework_Model_Pdf_Pages_PagesModelBase_Modified_get(void*);
uint32_t NorvaFramework_Model_Pdf_Pages_PagesModelBase_ReadOnly_get(void*);
void NorvaFramework_Model_Pdf_Pages_PagesModelBase_ReadOnly_set(void*, uint32_t);
uint32_t NorvaFramework_Model_Pdf_Pages_PagesModelBase_IsUntitled_get(void*);
void NorvaFramework_Model_Pdf_Pages_PagesModelBase_IsUntitled_set(void*, uint32_t);
uint32_t NorvaFramework_Model_Pdf_Pages_PagesModelBase_EmptyModelAllowed_get(void*);
void NorvaFramework_Model_Pdf_Pages_PagesModelBase_EmptyModelAllowed_set(void*, uint32_t);
uint32_t NorvaFramework_Model_Pdf_Pages_PagesModelBase_UndoDisabled_get(void*);
void NorvaFramework_Model_Pdf_Pages_PagesModelBase_UndoDisabled_set(void*, uint32_t);
const char16_t* NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetOriginalPath(void*);
void NorvaFramework_Model_Pdf_Pages_PagesModelBase_SetOriginalPath(void*, const char16_t*);
// A window or object handle is passed as uint64_t and not as a pointer type, so the signature is
// the same in 32-bit and 64-bit processes and the front end needs one declaration.
uint64_t NorvaFramework_Model_Pdf_Pages_PagesModelBase_OwnerHandle_get(void*);
void NorvaFramework_Model_Pdf_Pages_PagesModelBase_OwnerHandle_set(void*, uint64_t);
// The model has a setter but no getter for this value. It has the same uint64_t type as the custom
// data that the event argument classes take in their constructors and return from GetCustomData,
// so a pointer-sized value fits without loss.
void NorvaFramework_Model_Pdf_Pages_PagesModelBase_SetCustomData(void*, uint64_t);
int32_t NorvaFramework_Model_Pdf_Pages_PagesModelBase_CurrentPage_get(void*);
void NorvaFramework_Model_Pdf_Pages_PagesModelBase_CurrentPage_set(void*, int32_t);
// Despite the name the value is an int32_t, so it cannot hold something like 0.5. Callers have to
// work in whole units and must not declare it as a floating point number.
int32_t NorvaFramework_Model_Pdf_Pages_PagesModelBase_ProgressFraction_get(void*);
void NorvaFramework_Model_Pdf_Pages_PagesModelBase_ProgressFraction_set(void*, int32_t);
// The repair issue is int32_t here but uint32_t on ImagePageSource and PdfPageSource. The bits are
// the same, yet a negative value changes its look: -1 on this side reads as 4294967295 on the
// other. Convert before comparing the two.
int32_t NorvaFramework_Model_Pdf_Pages_PagesModelBase_RepairIssue_get(void*);
void NorvaFramework_Model_Pdf_Pages_PagesModelBase_RepairIssue_set(void*, int32_t);
int32_t NorvaFramework_Model_Pdf_Pages_PagesModelBase_ClaimedValidationMode_get(void*);
void NorvaFramework_Model_Pdf_Pages_PagesModelBase_ClaimedValidationMode_set(void*, int32_t);
// The producer can be set here, while ReadOnlyInfo offers a producer with a getter alone. They are
// distinct entries; writing this one is the only way this interface gives to change a producer.
const char16_t* NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetProducer(void*);
void NorvaFramework_Model_Pdf_Pages_PagesModelBase_SetProducer(void*, const char16_t*);
const char16_t* NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetPopupTitle(void*);
void NorvaFramework_Model_Pdf_Pages_PagesModelBase_SetPopupTitle(void*, const char16_t*);

// page_holders.cpp
void delete_NorvaFramework_Model_Pdf_Pages_IPageHolder(void*);
// The identity and memory size exports exist for the base class and not for ImagePageHolder or
// PdfPageHolder. Handles of those classes have to be upcast first, so comparisons between an image
// page and a PDF page also meet on the common base type.
int32_t NorvaFramework_Model_Pdf_Pages_IPageHolder_GetNativeHashCode(void*);
uint32_t NorvaFramework_Model_Pdf_Pages_IPageHolder_IsEqual(void*, void*);
uint32_t NorvaFramework_Model_Pdf_Pages_IPageHolder_GetMemorySize(void*);
void NorvaFramework_Model_Pdf_Pages_IPageHolder_OnMemorySizeChanged(void*);
void* NorvaFramework_Model_Pdf_Pages_IPageHolder_Clone(void*);
int32_t NorvaFramework_Model_Pdf_Pages_IPageHolder_CurrentIndex_get(void*);
void NorvaFramework_Model_Pdf_Pages_IPageHolder_GenerateThumbnail(void*);
void* NorvaFramework_Model_Pdf_Pages_IPageHolder_GetModel(void*);
uint32_t NorvaFramework_Model_Pdf_Pages_IPageHolder_GetObjectType(void*);
int32_t NorvaFramework_Model_Pdf_Pages_IPageHolder_GetRotation(void*);
void NorvaFramework_Model_Pdf_Pages_IPageHolder_SetRotation(void*, int32_t);
void* NorvaFramework_Model_Pdf_Pages_IPageHolder_GetSize(void*);
void* NorvaFramework_Model_Pdf_Pages_IPageHolder_GetThumbnail(void*);
// Page sizes are float here, but the first page's width and height in ReadOnlyInfo are double.
// Most decimal fractions differ slightly between the two types, so comparing a holder's width with
// that value needs a tolerance.
float NorvaFramework_Model_Pdf_Pages_IPageHolder_Width_get(void*);
float NorvaFramework_Model_Pdf_Pages_IPageHolder_Height_get(void*);
int32_t NorvaFramework_Model_Pdf_Pages_IPageHolder_TargetID_get(void*);
void NorvaFramework_Model_Pdf_Pages_IPageHolder_TargetID_set(void*, int32_t);
uint32_t NorvaFramework_Model_Pdf_Pages_IPageHolder_ThumbnailGenerated_get(void*);
void NorvaFramework_Model_Pdf_Pages_IPageHolder_ThumbnailGenerated_set(void*, uint32_t);
char16_t* NorvaFramework_Model_Pdf_Pages_IPageHolder_ToString(void*);
uint32_t NorvaFramework_Model_Pdf_Pages_IPageHolder_Visible_get(void*);
void NorvaFramework_Model_Pdf_Pages_IPageHolder_Visible_set(void*, uint32_t);
void delete_NorvaFramework_Model_Pdf_Pages_ImagePageHolder(void*);
// The upcast turns a derived handle into one for the base class, and DynamicCast goes the other
// way, from a base handle to the derived type. A void* holds no class, so a cast in the front end
// would merely relabel the pointer; the conversion has to run in C++ code that knows both types.
void* NorvaFramework_Model_Pdf_Pages_ImagePageHolder_SWIGSmartPtrUpcast(void*);
void* NorvaFramework_Model_Pdf_Pages_ImagePageHolder_DynamicCast(void*);
void* NorvaFramework_Model_Pdf_Pages_ImagePageHolder_Clone(void*);
void NorvaFramework_Model_Pdf_Pages_ImagePageHolder_GenerateThumbnail(void*);
const char16_t* NorvaFramework_Model_Pdf_Pages_ImagePageHolder_GetPath(void*);
int32_t NorvaFramework_Model_Pdf_Pages_ImagePageHolder_GetRotation(void*);
void NorvaFramework_Model_Pdf_Pages_ImagePageHolder_SetRotation(void*, int32_t);
void delete_NorvaFramework_Model_Pdf_Pages_PdfPageHolder(void*);
void* NorvaFramework_Model_Pdf_Pages_PdfPageHolder_SWIGSmartPtrUpcast(void*);
void* NorvaFramework_Model_Pdf_Pages_PdfPageHolder_DynamicCast(void*);
void* NorvaFramework_Model_Pdf_Pages_PdfPageHolder_Clone(void*);
void NorvaFramework_Model_Pdf_Pages_PdfPageHolder_GenerateThumbnail(void*);
// The original index is exported for PDF pages alone and has no setter. It is not the CurrentIndex
// of the base class, and both are int32_t, so keep them apart when a page is looked up by number.
int32_t NorvaFramework_Model_Pdf_Pages_PdfPageHolder_GetOriginalIndex(void*);
void* NorvaFramework_Model_Pdf_Pages_PdfPageHolder_GetPdfVisibleBox(void*);
int32_t NorvaFramework_Model_Pdf_Pages_PdfPageHolder_GetRotation(void*);
void NorvaFramework_Model_Pdf_Pages_PdfPageHolder_SetRotation(void*, int32_t);
void* NorvaFramework_Model_Pdf_Pages_PdfPageHolder_GetSource(void*);
void delete_NorvaFramework_Model_Pdf_Pages_IPageSource(void*);
int32_t NorvaFramework_Model_Pdf_Pages_IPageSource_GetNativeHashCode(void*);
uint32_t NorvaFramework_Model_Pdf_Pages_IPageSource_IsEqual(void*, void*);
uint32_t NorvaFramework_Model_Pdf_Pages_IPageSource_GetMemorySize(void*);
void NorvaFramework_Model_Pdf_Pages_IPageSource_OnMemorySizeChanged(void*);
uint32_t NorvaFramework_Model_Pdf_Pages_IPageSource_GetObjectType(void*);
void delete_NorvaFramework_Model_Pdf_Pages_ImagePageSource(void*);
void* NorvaFramework_Model_Pdf_Pages_ImagePageSource_SWIGSmartPtrUpcast(void*);
void* NorvaFramework_Model_Pdf_Pages_ImagePageSource_DynamicCast(void*);
void* NorvaFramework_Model_Pdf_Pages_ImagePageSource_GetImagePages(void*);
uint32_t NorvaFramework_Model_Pdf_Pages_ImagePageSource_RepairIssue_get(void*);
void NorvaFramework_Model_Pdf_Pages_ImagePageSource_RepairIssue_set(void*, uint32_t);
void delete_NorvaFramework_Model_Pdf_Pages_PdfPageSource(void*);
void* NorvaFramework_Model_Pdf_Pages_PdfPageSource_SWIGSmartPtrUpcast(void*);
void* NorvaFramework_Model_Pdf_Pages_PdfPageSource_DynamicCast(void*);
void* NorvaFramework_Model_Pdf_Pages_PdfPageSource_GetDocument(void*);
uint32_t NorvaFramework_Model_Pdf_Pages_PdfPageSource_RepairIssue_get(void*);
void NorvaFramework_Model_Pdf_Pages_PdfPageSource_RepairIssue_set(void*, uint32_t);
// WasRepaired can be written on a source, but the flag of the same name in ReadOnlyInfo can just
// be read.
uint32_t NorvaFramework_Model_Pdf_Pages_PdfPageSource_WasRepaired_get(void*);
void NorvaFramework_Model_Pdf_Pages_PdfPageSource_WasRepaired_set(void*, uint32_t);
void* NorvaFramework_Model_Pdf_Pages_PdfPageSource_CreateSource(const char16_t*, const char16_t*, void*,
                                                                const char16_t*, uint32_t);
// The password and the temporary path have the same return type but different rows in
// page_holders.cpp: the password is deliberately passed as a raw pointer to the source's
// characters. Copy or use it while the source is alive, and do not free it.
const char16_t* NorvaFramework_Model_Pdf_Pages_PdfPageSource_GetPassword(void*);
const char16_t* NorvaFramework_Model_Pdf_Pages_PdfPageSource_GetTempPath(void*);

// operations.cpp
void delete_NorvaFramework_Model_Pdf_Pages_Operation(void*);
int32_t NorvaFramework_Model_Pdf_Pages_Operation_GetNativeHashCode(void*);
uint32_t NorvaFramework_Model_Pdf_Pages_Operation_IsEqual(void*, void*);
uint32_t NorvaFramework_Model_Pdf_Pages_Operation_GetMemorySize(void*);
void NorvaFramework_Model_Pdf_Pages_Operation_OnMemorySizeChanged(void*);
uint32_t NorvaFramework_Model_Pdf_Pages_Operation_GetEnabled(void*);
void* NorvaFramework_Model_Pdf_Pages_Operation_GetModel(void*);
int32_t NorvaFramework_Model_Pdf_Pages_Operation_GetModelOperation(void*);
char16_t* NorvaFramework_Model_Pdf_Pages_Operation_GetName(void*);
uint32_t NorvaFramework_Model_Pdf_Pages_Operation_GetObjectType(void*);
// Suffix 0 is the call without a parameter, suffix 1 the call with one. Both are on the base
// class, so they work for a handle of any operation that has been upcast to Operation.
uint32_t NorvaFramework_Model_Pdf_Pages_Operation_Execute__SWIG_0(void*);
uint32_t NorvaFramework_Model_Pdf_Pages_Operation_Execute__SWIG_1(void*, void*);
void delete_NorvaFramework_Model_Pdf_Pages_Operations_Insert(void*);
void* NorvaFramework_Model_Pdf_Pages_Operations_Insert_SWIGSmartPtrUpcast(void*);
void* NorvaFramework_Model_Pdf_Pages_Operations_Insert_DynamicCast(void*);
uint32_t NorvaFramework_Model_Pdf_Pages_Operations_Insert_GetEnabled(void*);
int32_t NorvaFramework_Model_Pdf_Pages_Operations_Insert_GetModelOperation(void*);
char16_t* NorvaFramework_Model_Pdf_Pages_Operations_Insert_GetName(void*);
// Execute has no number here because Insert exports a single form. Move, Copy and Rotate follow
// the same layout of seven symbols, and the definitions come from two macro rows per class in
// operations.cpp. A change to the macro has to be repeated in these declarations for each
// operation.
uint32_t NorvaFramework_Model_Pdf_Pages_Operations_Insert_Execute(void*, void*);
void delete_NorvaFramework_Model_Pdf_Pages_Operations_Move(void*);
void* NorvaFramework_Model_Pdf_Pages_Operations_Move_SWIGSmartPtrUpcast(void*);
void* NorvaFramework_Model_Pdf_Pages_Operations_Move_DynamicCast(void*);
uint32_t NorvaFramework_Model_Pdf_Pages_Operations_Move_GetEnabled(void*);
int32_t NorvaFramework_Model_Pdf_Pages_Operations_Move_GetModelOperation(void*);
char16_t* NorvaFramework_Model_Pdf_Pages_Operations_Move_GetName(void*);
uint32_t NorvaFramework_Model_Pdf_Pages_Operations_Move_Execute(void*, void*);
void delete_NorvaFramework_Model_Pdf_Pages_Operations_Copy(void*);
void* NorvaFramework_Model_Pdf_Pages_Operations_Copy_SWIGSmartPtrUpcast(void*);
void* NorvaFramework_Model_Pdf_Pages_Operations_Copy_DynamicCast(void*);
uint32_t NorvaFramework_Model_Pdf_Pages_Operations_Copy_GetEnabled(void*);
int32_t NorvaFramework_Model_Pdf_Pages_Operations_Copy_GetModelOperation(void*);
char16_t* NorvaFramework_Model_Pdf_Pages_Operations_Copy_GetName(void*);
uint32_t NorvaFramework_Model_Pdf_Pages_Operations_Copy_Execute(void*, void*);
void delete_NorvaFramework_Model_Pdf_Pages_Operations_Rotate(void*);
void* NorvaFramework_Model_Pdf_Pages_Operations_Rotate_SWIGSmartPtrUpcast(void*);
void* NorvaFramework_Model_Pdf_Pages_Operations_Rotate_DynamicCast(void*);
uint32_t NorvaFramework_Model_Pdf_Pages_Operations_Rotate_GetEnabled(void*);
int32_t NorvaFramework_Model_Pdf_Pages_Operations_Rotate_GetModelOperation(void*);
char16_t* NorvaFramework_Model_Pdf_Pages_Operations_Rotate_GetName(void*);
uint32_t NorvaFramework_Model_Pdf_Pages_Operations_Rotate_Execute(void*, void*);
void delete_NorvaFramework_Model_Pdf_Pages_Operations_Delete(void*);
void* NorvaFramework_Model_Pdf_Pages_Operations_Delete_SWIGSmartPtrUpcast(void*);
void* NorvaFramework_Model_Pdf_Pages_Operations_Delete_DynamicCast(void*);
uint32_t NorvaFramework_Model_Pdf_Pages_Operations_Delete_GetEnabled(void*);
int32_t NorvaFramework_Model_Pdf_Pages_Operations_Delete_GetModelOperation(void*);
char16_t* NorvaFramework_Model_Pdf_Pages_Operations_Delete_GetName(void*);
// The one operation with two Execute exports, so both carry a suffix. Renaming them to match the
// other operations would break the front end's binding, which finds them by name.
uint32_t NorvaFramework_Model_Pdf_Pages_Operations_Delete_Execute__SWIG_0(void*);
uint32_t NorvaFramework_Model_Pdf_Pages_Operations_Delete_Execute__SWIG_1(void*, void*);
void delete_NorvaFramework_Model_Pdf_Pages_Operations_Undo(void*);
void* NorvaFramework_Model_Pdf_Pages_Operations_Undo_SWIGSmartPtrUpcast(void*);
void* NorvaFramework_Model_Pdf_Pages_Operations_Undo_DynamicCast(void*);
uint32_t NorvaFramework_Model_Pdf_Pages_Operations_Undo_GetEnabled(void*);
int32_t NorvaFramework_Model_Pdf_Pages_Operations_Undo_GetModelOperation(void*);
char16_t* NorvaFramework_Model_Pdf_Pages_Operations_Undo_GetName(void*);
// Undo and Redo take no parameter, so Execute has the handle alone. They also add a ToString,
// which the five other operations declared in this group do not have.
uint32_t NorvaFramework_Model_Pdf_Pages_Operations_Undo_Execute(void*);
char16_t* NorvaFramework_Model_Pdf_Pages_Operations_Undo_ToString(void*);
void delete_NorvaFramework_Model_Pdf_Pages_Operations_Redo(void*);
void* NorvaFramework_Model_Pdf_Pages_Operations_Redo_SWIGSmartPtrUpcast(void*);
void* NorvaFramework_Model_Pdf_Pages_Operations_Redo_DynamicCast(void*);
uint32_t NorvaFramework_Model_Pdf_Pages_Operations_Redo_GetEnabled(void*);
int32_t NorvaFramework_Model_Pdf_Pages_Operations_Redo_GetModelOperation(void*);
char16_t* NorvaFramework_Model_Pdf_Pages_Operations_Redo_GetName(void*);
uint32_t NorvaFramework_Model_Pdf_Pages_Operations_Redo_Execute(void*);
char16_t* NorvaFramework_Model_Pdf_Pages_Operations_Redo_ToString(void*);
void* new_NorvaFramework_Model_Pdf_Pages_Parameter();
void delete_NorvaFramework_Model_Pdf_Pages_Parameter(void*);
int32_t NorvaFramework_Model_Pdf_Pages_Parameter_GetNativeHashCode(void*);
uint32_t NorvaFramework_Model_Pdf_Pages_Parameter_IsEqual(void*, void*);
uint32_t NorvaFramework_Model_Pdf_Pages_Parameter_GetMemorySize(void*);
void NorvaFramework_Model_Pdf_Pages_Parameter_OnMemorySizeChanged(void*);
uint32_t NorvaFramework_Model_Pdf_Pages_Parameter_GetObjectType(void*);
void* new_NorvaFramework_Model_Pdf_Pages_IntParameter(int32_t);
void delete_NorvaFramework_Model_Pdf_Pages_IntParameter(void*);
void* NorvaFramework_Model_Pdf_Pages_IntParameter_SWIGSmartPtrUpcast(void*);
void* NorvaFramework_Model_Pdf_Pages_IntParameter_DynamicCast(void*);
int32_t NorvaFramework_Model_Pdf_Pages_IntParameter_Value_get(void*);
// Both constructors have the same C signature. By the definitions in operations.cpp, suffix 0
// expects a handle to one page source and suffix 1 a handle to a collection of them. Passing a
// collection to suffix 0 compiles, but the handle is then read as the wrong type.
void* new_NorvaFramework_Model_Pdf_Pages_Operations_InsertParameter__SWIG_0(int32_t, void*);
void* new_NorvaFramework_Model_Pdf_Pages_Operations_InsertParameter__SWIG_1(int32_t, void*);
void delete_NorvaFramework_Model_Pdf_Pages_Operations_InsertParameter(void*);
// Insert_Execute converts its second argument to a ParameterSmartPtr, the base class. A handle
// made by the constructors above is for InsertParameter, so it has to go through this upcast
// before it is passed on.
void* NorvaFramework_Model_Pdf_Pages_Operations_InsertParameter_SWIGSmartPtrUpcast(void*);
void* NorvaFramework_Model_Pdf_Pages_Operations_InsertParameter_DynamicCast(void*);
int32_t NorvaFramework_Model_Pdf_Pages_Operations_InsertParameter_Position_get(void*);
void delete_NorvaFramework_Model_Pdf_Pages_Transaction(void*);
int32_t NorvaFramework_Model_Pdf_Pages_Transaction_GetNativeHashCode(void*);
uint32_t NorvaFramework_Model_Pdf_Pages_Transaction_IsEqual(void*, void*);
uint32_t NorvaFramework_Model_Pdf_Pages_Transaction_GetMemorySize(void*);
void NorvaFramework_Model_Pdf_Pages_Transaction_OnMemorySizeChanged(void*);
void* NorvaFramework_Model_Pdf_Pages_Transaction_GetOperation(void*);
// A transaction holds an operation and the parameter it was run with, and both can be replaced.
// The setters have the same shape, so the compiler does not notice an operation passed as a
// parameter. No constructor is declared for this class.
void NorvaFramework_Model_Pdf_Pages_Transaction_SetOperation(void*, void*);
void* NorvaFramework_Model_Pdf_Pages_Transaction_GetParameter(void*);
void NorvaFramework_Model_Pdf_Pages_Transaction_SetParameter(void*, void*);
// The first handle is the page holder and the second the rectangle. The selection has getters for
// both but no setters, so a different area means building a new selection.
void* new_NorvaFramework_Model_Pdf_Pages_PageSelection(void*, void*);
void delete_NorvaFramework_Model_Pdf_Pages_PageSelection(void*);
int32_t NorvaFramework_Model_Pdf_Pages_PageSelection_GetNativeHashCode(void*);
uint32_t NorvaFramework_Model_Pdf_Pages_PageSelection_IsEqual(void*, void*);
uint32_t NorvaFramework_Model_Pdf_Pages_PageSelection_GetMemorySize(void*);
void NorvaFramework_Model_Pdf_Pages_PageSelection_OnMemorySizeChanged(void*);
void* NorvaFramework_Model_Pdf_Pages_PageSelection_GetArea(void*);
void* NorvaFramework_Model_Pdf_Pages_PageSelection_GetPage(void*);

// event_args.cpp
void delete_NorvaFramework_Model_Pdf_Pages_ModelChangedEventArgs(void*);
// All seven event argument classes follow this pattern: identity, OnMemorySizeChanged and
// GetCustomData, but no GetMemorySize. The custom data has no setter; it is given as the last
// argument of the longest constructor, and an object made without arguments leaves the front end
// no way to supply it later.
int32_t NorvaFramework_Model_Pdf_Pages_ModelChangedEventArgs_GetNativeHashCode(void*);
uint32_t NorvaFramework_Model_Pdf_Pages_ModelChangedEventArgs_IsEqual(void*, void*);
void NorvaFramework_Model_Pdf_Pages_ModelChangedEventArgs_OnMemorySizeChanged(void*);
uint64_t NorvaFramework_Model_Pdf_Pages_ModelChangedEventArgs_GetCustomData(void*);
void* new_NorvaFramework_Model_Pdf_Pages_ModelChangedEventArgs__SWIG_0();
// Suffix 1 passes the event value alone and suffix 2 adds the custom data. Event, Clear and
// Rotation have getters and no setters, so the constructor is where such an object gets its
// values.
void* new_NorvaFramework_Model_Pdf_Pages_ModelChangedEventArgs__SWIG_1(uint32_t);
void* new_NorvaFramework_Model_Pdf_Pages_ModelChangedEventArgs__SWIG_2(uint32_t, uint64_t);
uint32_t NorvaFramework_Model_Pdf_Pages_ModelChangedEventArgs_Clear_get(void*);
uint32_t NorvaFramework_Model_Pdf_Pages_ModelChangedEventArgs_Rotation_get(void*);
uint32_t NorvaFramework_Model_Pdf_Pages_ModelChangedEventArgs_Event_get(void*);
void delete_NorvaFramework_Model_Pdf_Pages_PagesChangedEventArgs(void*);
int32_t NorvaFramework_Model_Pdf_Pages_PagesChangedEventArgs_GetNativeHashCode(void*);
uint32_t NorvaFramework_Model_Pdf_Pages_PagesChangedEventArgs_IsEqual(void*, void*);
void NorvaFramework_Model_Pdf_Pages_PagesChangedEventArgs_OnMemorySizeChanged(void*);
uint64_t NorvaFramework_Model_Pdf_Pages_PagesChangedEventArgs_GetCustomData(void*);
void* new_NorvaFramework_Model_Pdf_Pages_PagesChangedEventArgs__SWIG_0();
// The handle comes first and the custom data second. The operation can still be changed later
// through SetOperation, but the custom data cannot.
void* new_NorvaFramework_Model_Pdf_Pages_PagesChangedEventArgs__SWIG_1(void*, uint64_t);
void* NorvaFramework_Model_Pdf_Pages_PagesChangedEventArgs_GetOperation(void*);
void NorvaFramework_Model_Pdf_Pages_PagesChangedEventArgs_SetOperation(void*, void*);
void delete_NorvaFramework_Model_Pdf_Pages_OfferPasswordEventArgs(void*);
int32_t NorvaFramework_Model_Pdf_Pages_OfferPasswordEventArgs_GetNativeHashCode(void*);
uint32_t NorvaFramework_Model_Pdf_Pages_OfferPasswordEventArgs_IsEqual(void*, void*);
void NorvaFramework_Model_Pdf_Pages_OfferPasswordEventArgs_OnMemorySizeChanged(void*);
uint64_t NorvaFramework_Model_Pdf_Pages_OfferPasswordEventArgs_GetCustomData(void*);
void* new_NorvaFramework_Model_Pdf_Pages_OfferPasswordEventArgs__SWIG_0();
void* new_NorvaFramework_Model_Pdf_Pages_OfferPasswordEventArgs__SWIG_1(uint64_t);
const char16_t* NorvaFramework_Model_Pdf_Pages_OfferPasswordEventArgs_GetPath(void*);
void NorvaFramework_Model_Pdf_Pages_OfferPasswordEventArgs_SetPath(void*, const char16_t*);
const char16_t* NorvaFramework_Model_Pdf_Pages_OfferPasswordEventArgs_GetPrompt(void*);
void NorvaFramework_Model_Pdf_Pages_OfferPasswordEventArgs_SetPrompt(void*, const char16_t*);
const char16_t* NorvaFramework_Model_Pdf_Pages_OfferPasswordEventArgs_GetPassword(void*);
void NorvaFramework_Model_Pdf_Pages_OfferPasswordEventArgs_SetPassword(void*, const char16_t*);
// The flag is stored apart from the text, so an entered but empty password can be told from no
// entry at all. Whoever answers the prompt should set both.
uint32_t NorvaFramework_Model_Pdf_Pages_OfferPasswordEventArgs_GetPasswordWasEntered(void*);
void NorvaFramework_Model_Pdf_Pages_OfferPasswordEventArgs_SetPasswordWasEntered(void*, uint32_t);
void delete_NorvaFramework_Model_Pdf_Pages_PasswordEnteredEventArgs(void*);
int32_t NorvaFramework_Model_Pdf_Pages_PasswordEnteredEventArgs_GetNativeHashCode(void*);
uint32_t NorvaFramework_Model_Pdf_Pages_PasswordEnteredEventArgs_IsEqual(void*, void*);
void NorvaFramework_Model_Pdf_Pages_PasswordEnteredEventArgs_OnMemorySizeChanged(void*);
uint64_t NorvaFramework_Model_Pdf_Pages_PasswordEnteredEventArgs_GetCustomData(void*);
void* new_NorvaFramework_Model_Pdf_Pages_PasswordEnteredEventArgs__SWIG_0();
// The password is an argument of the constructor here, whereas an OfferPasswordEventArgs is
// created without one and receives it through SetPassword.
void* new_NorvaFramework_Model_Pdf_Pages_PasswordEnteredEventArgs__SWIG_1(const char16_t*, uint64_t);
const char16_t* NorvaFramework_Model_Pdf_Pages_PasswordEnteredEventArgs_GetPassword(void*);
void NorvaFramework_Model_Pdf_Pages_PasswordEnteredEventArgs_SetPassword(void*, const char16_t*);
void delete_NorvaFramework_Model_Pdf_Pages_RepairFailedEventArgs(void*);
int32_t NorvaFramework_Model_Pdf_Pages_RepairFailedEventArgs_GetNativeHashCode(void*);
uint32_t NorvaFramework_Model_Pdf_Pages_RepairFailedEventArgs_IsEqual(void*, void*);
void NorvaFramework_Model_Pdf_Pages_RepairFailedEventArgs_OnMemorySizeChanged(void*);
uint64_t NorvaFramework_Model_Pdf_Pages_RepairFailedEventArgs_GetCustomData(void*);
void* new_NorvaFramework_Model_Pdf_Pages_RepairFailedEventArgs__SWIG_0();
void* new_NorvaFramework_Model_Pdf_Pages_RepairFailedEventArgs__SWIG_1(uint64_t);
const char16_t* NorvaFramework_Model_Pdf_Pages_RepairFailedEventArgs_GetPath(void*);
void NorvaFramework_Model_Pdf_Pages_RepairFailedEventArgs_SetPath(void*, const char16_t*);
const char16_t* NorvaFramework_Model_Pdf_Pages_RepairFailedEventArgs_GetReason(void*);
void NorvaFramework_Model_Pdf_Pages_RepairFailedEventArgs_SetReason(void*, const char16_t*);
void delete_NorvaFramework_Model_Pdf_Pages_SaveProgressEventArgs(void*);
int32_t NorvaFramework_Model_Pdf_Pages_SaveProgressEventArgs_GetNativeHashCode(void*);
uint32_t NorvaFramework_Model_Pdf_Pages_SaveProgressEventArgs_IsEqual(void*, void*);
void NorvaFramework_Model_Pdf_Pages_SaveProgressEventArgs_OnMemorySizeChanged(void*);
uint64_t NorvaFramework_Model_Pdf_Pages_SaveProgressEventArgs_GetCustomData(void*);
void* new_NorvaFramework_Model_Pdf_Pages_SaveProgressEventArgs__SWIG_0();
void* new_NorvaFramework_Model_Pdf_Pages_SaveProgressEventArgs__SWIG_1(uint64_t);
// Tick and Maximum are whole numbers, so a percentage has to be multiplied before it is divided:
// with Tick 3 and Maximum 4, 3 / 4 gives 0 but 3 * 100 / 4 gives 75. Check Maximum for zero first,
// since it can be set to any uint32_t value.
uint32_t NorvaFramework_Model_Pdf_Pages_SaveProgressEventArgs_Tick_get(void*);
void NorvaFramework_Model_Pdf_Pages_SaveProgressEventArgs_Tick_set(void*, uint32_t);
uint32_t NorvaFramework_Model_Pdf_Pages_SaveProgressEventArgs_Maximum_get(void*);
void NorvaFramework_Model_Pdf_Pages_SaveProgressEventArgs_Maximum_set(void*, uint32_t);
uint32_t NorvaFramework_Model_Pdf_Pages_SaveProgressEventArgs_Phase_get(void*);
void NorvaFramework_Model_Pdf_Pages_SaveProgressEventArgs_Phase_set(void*, uint32_t);
void delete_NorvaFramework_Model_Pdf_Pages_ThumbnailChangedEventArgs(void*);
int32_t NorvaFramework_Model_Pdf_Pages_ThumbnailChangedEventArgs_GetNativeHashCode(void*);
uint32_t NorvaFramework_Model_Pdf_Pages_ThumbnailChangedEventArgs_IsEqual(void*, void*);
void NorvaFramework_Model_Pdf_Pages_ThumbnailChangedEventArgs_OnMemorySizeChanged(void*);
uint64_t NorvaFramework_Model_Pdf_Pages_ThumbnailChangedEventArgs_GetCustomData(void*);
void* new_NorvaFramework_Model_Pdf_Pages_ThumbnailChangedEventArgs__SWIG_0();
void* new_NorvaFramework_Model_Pdf_Pages_ThumbnailChangedEventArgs__SWIG_1(uint64_t);
void* NorvaFramework_Model_Pdf_Pages_ThumbnailChangedEventArgs_GetPageHolder(void*);
// The page holder has no place in the constructors, so code that raises this event creates the
// object first and then sets the holder before passing it on.
void NorvaFramework_Model_Pdf_Pages_ThumbnailChangedEventArgs_SetPageHolder(void*, void*);
uint32_t NorvaFramework_Model_Pdf_Pages_ThumbnailChangedEventArgs_InvokeRequired_get(void*);
void NorvaFramework_Model_Pdf_Pages_ThumbnailChangedEventArgs_InvokeRequired_set(void*, uint32_t);

// records.cpp
void* new_NorvaFramework_Model_Pdf_Pages_Plumbing_Description();
void delete_NorvaFramework_Model_Pdf_Pages_Plumbing_Description(void*);
int32_t NorvaFramework_Model_Pdf_Pages_Plumbing_Description_GetNativeHashCode(void*);
uint32_t NorvaFramework_Model_Pdf_Pages_Plumbing_Description_IsEqual(void*, void*);
uint32_t NorvaFramework_Model_Pdf_Pages_Plumbing_Description_GetMemorySize(void*);
void NorvaFramework_Model_Pdf_Pages_Plumbing_Description_OnMemorySizeChanged(void*);
const char16_t* NorvaFramework_Model_Pdf_Pages_Plumbing_Description_GetTitle(void*);
void NorvaFramework_Model_Pdf_Pages_Plumbing_Description_SetTitle(void*, const char16_t*);
const char16_t* NorvaFramework_Model_Pdf_Pages_Plumbing_Description_GetAuthor(void*);
void NorvaFramework_Model_Pdf_Pages_Plumbing_Description_SetAuthor(void*, const char16_t*);
const char16_t* NorvaFramework_Model_Pdf_Pages_Plumbing_Description_GetSubject(void*);
void NorvaFramework_Model_Pdf_Pages_Plumbing_Description_SetSubject(void*, const char16_t*);
const char16_t* NorvaFramework_Model_Pdf_Pages_Plumbing_Description_GetKeywords(void*);
void NorvaFramework_Model_Pdf_Pages_Plumbing_Description_SetKeywords(void*, const char16_t*);
// Modified is an ordinary property with a setter, so the front end can mark a description as
// changed or unchanged independently of the text setters above.
uint32_t NorvaFramework_Model_Pdf_Pages_Plumbing_Description_Modified_get(void*);
void NorvaFramework_Model_Pdf_Pages_Plumbing_Description_Modified_set(void*, uint32_t);
void delete_NorvaFramework_Model_Pdf_Pages_Plumbing_InitialView(void*);
int32_t NorvaFramework_Model_Pdf_Pages_Plumbing_InitialView_GetNativeHashCode(void*);
uint32_t NorvaFramework_Model_Pdf_Pages_Plumbing_InitialView_IsEqual(void*, void*);
uint32_t NorvaFramework_Model_Pdf_Pages_Plumbing_InitialView_GetMemorySize(void*);
void NorvaFramework_Model_Pdf_Pages_Plumbing_InitialView_OnMemorySizeChanged(void*);
// Percent is a double while Magnification below is a uint32_t. They are two separate properties,
// and setting one through this interface is not a call to set the other.
double NorvaFramework_Model_Pdf_Pages_Plumbing_InitialView_Percent_get(void*);
void NorvaFramework_Model_Pdf_Pages_Plumbing_InitialView_Percent_set(void*, double);
uint32_t NorvaFramework_Model_Pdf_Pages_Plumbing_InitialView_Modified_get(void*);
void NorvaFramework_Model_Pdf_Pages_Plumbing_InitialView_Modified_set(void*, uint32_t);
uint32_t NorvaFramework_Model_Pdf_Pages_Plumbing_InitialView_HideMenuBar_get(void*);
void NorvaFramework_Model_Pdf_Pages_Plumbing_InitialView_HideMenuBar_set(void*, uint32_t);
uint32_t NorvaFramework_Model_Pdf_Pages_Plumbing_InitialView_HideToolBars_get(void*);
void NorvaFramework_Model_Pdf_Pages_Plumbing_InitialView_HideToolBars_set(void*, uint32_t);
uint32_t NorvaFramework_Model_Pdf_Pages_Plumbing_InitialView_HideWindowControls_get(void*);
void NorvaFramework_Model_Pdf_Pages_Plumbing_InitialView_HideWindowControls_set(void*, uint32_t);
uint32_t NorvaFramework_Model_Pdf_Pages_Plumbing_InitialView_CenterWindowOnScreen_get(void*);
void NorvaFramework_Model_Pdf_Pages_Plumbing_InitialView_CenterWindowOnScreen_set(void*, uint32_t);
uint32_t NorvaFramework_Model_Pdf_Pages_Plumbing_InitialView_DisplayDocumentTitle_get(void*);
void NorvaFramework_Model_Pdf_Pages_Plumbing_InitialView_DisplayDocumentTitle_set(void*, uint32_t);
uint32_t NorvaFramework_Model_Pdf_Pages_Plumbing_InitialView_OpenInFullScreenMode_get(void*);
void NorvaFramework_Model_Pdf_Pages_Plumbing_InitialView_OpenInFullScreenMode_set(void*, uint32_t);
uint32_t NorvaFramework_Model_Pdf_Pages_Plumbing_InitialView_ResizeWindowToInitialPage_get(void*);
void NorvaFramework_Model_Pdf_Pages_Plumbing_InitialView_ResizeWindowToInitialPage_set(void*, uint32_t);
// The target ID is uint32_t here and int32_t on IPageHolder. Identical bits can look different: -1
// there is 4294967295 here. Convert to one type before matching a page against this property.
uint32_t NorvaFramework_Model_Pdf_Pages_Plumbing_InitialView_OpenToPageTargetID_get(void*);
void NorvaFramework_Model_Pdf_Pages_Plumbing_InitialView_OpenToPageTargetID_set(void*, uint32_t);
uint32_t NorvaFramework_Model_Pdf_Pages_Plumbing_InitialView_NavigationTab_get(void*);
void NorvaFramework_Model_Pdf_Pages_Plumbing_InitialView_NavigationTab_set(void*, uint32_t);
uint32_t NorvaFramework_Model_Pdf_Pages_Plumbing_InitialView_InitialPageLayout_get(void*);
void NorvaFramework_Model_Pdf_Pages_Plumbing_InitialView_InitialPageLayout_set(void*, uint32_t);
uint32_t NorvaFramework_Model_Pdf_Pages_Plumbing_InitialView_Magnification_get(void*);
void NorvaFramework_Model_Pdf_Pages_Plumbing_InitialView_Magnification_set(void*, uint32_t);
// Named like a simple getter, but it takes a second handle besides the object itself. A binding
// that treats it as a property without arguments would leave that argument undefined.
uint32_t NorvaFramework_Model_Pdf_Pages_Plumbing_InitialView_GetIsDefault(void*, void*);
void* new_NorvaFramework_Model_Pdf_Pages_Plumbing_ReadOnlyInfo();
void delete_NorvaFramework_Model_Pdf_Pages_Plumbing_ReadOnlyInfo(void*);
int32_t NorvaFramework_Model_Pdf_Pages_Plumbing_ReadOnlyInfo_GetNativeHashCode(void*);
uint32_t NorvaFramework_Model_Pdf_Pages_Plumbing_ReadOnlyInfo_IsEqual(void*, void*);
uint32_t NorvaFramework_Model_Pdf_Pages_Plumbing_ReadOnlyInfo_GetMemorySize(void*);
void NorvaFramework_Model_Pdf_Pages_Plumbing_ReadOnlyInfo_OnMemorySizeChanged(void*);
uint32_t NorvaFramework_Model_Pdf_Pages_Plumbing_ReadOnlyInfo_AccessPermissions_get(void*);
uint32_t NorvaFramework_Model_Pdf_Pages_Plumbing_ReadOnlyInfo_AuthenticationMode_get(void*);
uint32_t NorvaFramework_Model_Pdf_Pages_Plumbing_ReadOnlyInfo_EncryptionAlgorithm_get(void*);
// From here on the class has getters alone, even though the front end can create an instance with
// new_. An object made that way cannot be filled through this interface.
double NorvaFramework_Model_Pdf_Pages_Plumbing_ReadOnlyInfo_FirstPageHeight_get(void*);
double NorvaFramework_Model_Pdf_Pages_Plumbing_ReadOnlyInfo_FirstPageWidth_get(void*);
// Dates come back as handles to objects and not as numbers or text, so they need the exports of
// their own class to be read.
void* NorvaFramework_Model_Pdf_Pages_Plumbing_ReadOnlyInfo_GetCreationDate(void*);
void* NorvaFramework_Model_Pdf_Pages_Plumbing_ReadOnlyInfo_GetModificationDate(void*);
const char16_t* NorvaFramework_Model_Pdf_Pages_Plumbing_ReadOnlyInfo_GetCreator(void*);
const char16_t* NorvaFramework_Model_Pdf_Pages_Plumbing_ReadOnlyInfo_GetProducer(void*);
const char16_t* NorvaFramework_Model_Pdf_Pages_Plumbing_ReadOnlyInfo_GetVersion(void*);
const char16_t* NorvaFramework_Model_Pdf_Pages_Plumbing_ReadOnlyInfo_GetOpenPassword(void*);
uint32_t NorvaFramework_Model_Pdf_Pages_Plumbing_ReadOnlyInfo_IsLinearized_get(void*);
uint32_t NorvaFramework_Model_Pdf_Pages_Plumbing_ReadOnlyInfo_IsTagged_get(void*);
// The size is 64 bits wide, so a file of 5 GiB, 5368709120 bytes, is reported in full; a uint32_t
// would wrap to 1073741824.
uint64_t NorvaFramework_Model_Pdf_Pages_Plumbing_ReadOnlyInfo_SizeInBytes_get(void*);
uint32_t NorvaFramework_Model_Pdf_Pages_Plumbing_ReadOnlyInfo_WasRepaired_get(void*);

// collections.cpp
NF_DECLARE_LIST(NorvaFramework_Model_Pdf_Pages_IPageHoldersCollection, void*, void*)
NF_DECLARE_LIST(NorvaFramework_Model_Pdf_Pages_IPageSourcesCollection, void*, void*)
NF_DECLARE_LIST(NorvaFramework_Model_Pdf_Pages_ImagePageHoldersCollection, void*, void*)
NF_DECLARE_LIST(NorvaFramework_Model_Pdf_Pages_ImagePageSourcesCollection, void*, void*)
NF_DECLARE_LIST(NorvaFramework_Model_Pdf_Pages_PdfPageHoldersCollection, void*, void*)
NF_DECLARE_LIST(NorvaFramework_Model_Pdf_Pages_PdfPageSourcesCollection, void*, void*)
NF_DECLARE_LIST(NorvaFramework_Model_Pdf_Pages_TransactionCollection, void*, void*)
NF_DECLARE_LIST_CORE(NorvaFramework_Model_Pdf_Pages_PageSelectionsCollection, void*, void*)
// annotations.cpp
void delete_NorvaFramework_Model_Pdf_Pages_Plumbing_Annotation(void*);
// Identity, memory size, color, text, date and drawing are declared on this base class. Links and
// comments reach them through their upcasts, one level at a time: a HighlightComment first becomes
// a Comment and then an Annotation.
int32_t NorvaFramework_Model_Pdf_Pages_Plumbing_Annotation_GetNativeHashCode(void*);
uint32_t NorvaFramework_Model_Pdf_Pages_Plumbing_Annotation_IsEqual(void*, void*);
uint32_t NorvaFramework_Model_Pdf_Pages_Plumbing_Annotation_GetMemorySize(void*);
void NorvaFramework_Model_Pdf_Pages_Plumbing_Annotation_OnMemorySizeChanged(void*);
uint32_t NorvaFramework_Model_Pdf_Pages_Plumbing_Annotation_IsActive(void*);
void* NorvaFramework_Model_Pdf_Pages_Plumbing_Annotation_GetIPageHolder(void*);
void* NorvaFramework_Model_Pdf_Pages_Plumbing_Annotation_GetColor(void*);
const char16_t* NorvaFramework_Model_Pdf_Pages_Plumbing_Annotation_GetText(void*);
void* NorvaFramework_Model_Pdf_Pages_Plumbing_Annotation_GetModificationDate(void*);
// The object type is int32_t here, while page holders, sources, operations and parameters return
// it as uint32_t. A shared helper in the front end has to convert one of the two.
int32_t NorvaFramework_Model_Pdf_Pages_Plumbing_Annotation_GetObjectType(void*);
int32_t NorvaFramework_Model_Pdf_Pages_Plumbing_Annotation_BorderStyle_get(void*);
double NorvaFramework_Model_Pdf_Pages_Plumbing_Annotation_LineWidth_get(void*);
char16_t* NorvaFramework_Model_Pdf_Pages_Plumbing_Annotation_ToString(void*);
// Draw takes two more handles besides the annotation and returns nothing; GetCanvasRectangle takes
// one. As all are void*, their order is checked by neither the compiler nor the linker.
void NorvaFramework_Model_Pdf_Pages_Plumbing_Annotation_Draw(void*, void*, void*);
void* NorvaFramework_Model_Pdf_Pages_Plumbing_Annotation_GetCanvasRectangle(void*, void*);
void delete_NorvaFramework_Model_Pdf_Pages_Plumbing_Link(void*);
void* NorvaFramework_Model_Pdf_Pages_Plumbing_Link_SWIGSmartPtrUpcast(void*);
void* NorvaFramework_Model_Pdf_Pages_Plumbing_Link_DynamicCast(void*);
// URILink and GoToLink can be created, their base Link cannot. The same holds for Comment below
// and its four concrete kinds. A base handle is therefore obtained from an upcast or from a call
// that returns one.
void* new_NorvaFramework_Model_Pdf_Pages_Plumbing_URILink();
void delete_NorvaFramework_Model_Pdf_Pages_Plumbing_URILink(void*);
void* NorvaFramework_Model_Pdf_Pages_Plumbing_URILink_SWIGSmartPtrUpcast(void*);
void* NorvaFramework_Model_Pdf_Pages_Plumbing_URILink_DynamicCast(void*);
const char16_t* NorvaFramework_Model_Pdf_Pages_Plumbing_URILink_GetURI(void*);
void NorvaFramework_Model_Pdf_Pages_Plumbing_URILink_SetURI(void*, const char16_t*);
uint32_t NorvaFramework_Model_Pdf_Pages_Plumbing_URILink_IsSafe_get(void*);
void* new_NorvaFramework_Model_Pdf_Pages_Plumbing_GoToLink();
void delete_NorvaFramework_Model_Pdf_Pages_Plumbing_GoToLink(void*);
void* NorvaFramework_Model_Pdf_Pages_Plumbing_GoToLink_SWIGSmartPtrUpcast(void*);
void* NorvaFramework_Model_Pdf_Pages_Plumbing_GoToLink_DynamicCast(void*);
int32_t NorvaFramework_Model_Pdf_Pages_Plumbing_GoToLink_Index_get(void*);
void delete_NorvaFramework_Model_Pdf_Pages_Plumbing_Comment(void*);
void* NorvaFramework_Model_Pdf_Pages_Plumbing_Comment_SWIGSmartPtrUpcast(void*);
void* NorvaFramework_Model_Pdf_Pages_Plumbing_Comment_DynamicCast(void*);
const char16_t* NorvaFramework_Model_Pdf_Pages_Plumbing_Comment_GetLabel(void*);
void* NorvaFramework_Model_Pdf_Pages_Plumbing_Comment_GetCreationDate(void*);
void* NorvaFramework_Model_Pdf_Pages_Plumbing_Comment_GetChildren(void*);
// The number of children is available without asking for the collection, which saves a handle when
// just the count is needed.
int32_t NorvaFramework_Model_Pdf_Pages_Plumbing_Comment_Count_get(void*);
void* NorvaFramework_Model_Pdf_Pages_Plumbing_Comment_GetLocation(void*);
void* new_NorvaFramework_Model_Pdf_Pages_Plumbing_HighlightComment();
void delete_NorvaFramework_Model_Pdf_Pages_Plumbing_HighlightComment(void*);
void* NorvaFramework_Model_Pdf_Pages_Plumbing_HighlightComment_SWIGSmartPtrUpcast(void*);
void* NorvaFramework_Model_Pdf_Pages_Plumbing_HighlightComment_DynamicCast(void*);
char16_t* NorvaFramework_Model_Pdf_Pages_Plumbing_HighlightComment_ToString(void*);
void* new_NorvaFramework_Model_Pdf_Pages_Plumbing_StrikeOutComment();
void delete_NorvaFramework_Model_Pdf_Pages_Plumbing_StrikeOutComment(void*);
void* NorvaFramework_Model_Pdf_Pages_Plumbing_StrikeOutComment_SWIGSmartPtrUpcast(void*);
void* NorvaFramework_Model_Pdf_Pages_Plumbing_StrikeOutComment_DynamicCast(void*);
char16_t* NorvaFramework_Model_Pdf_Pages_Plumbing_StrikeOutComment_ToString(void*);
void* new_NorvaFramework_Model_Pdf_Pages_Plumbing_UnderlineComment();
void delete_NorvaFramework_Model_Pdf_Pages_Plumbing_UnderlineComment(void*);
void* NorvaFramework_Model_Pdf_Pages_Plumbing_UnderlineComment_SWIGSmartPtrUpcast(void*);
void* NorvaFramework_Model_Pdf_Pages_Plumbing_UnderlineComment_DynamicCast(void*);
char16_t* NorvaFramework_Model_Pdf_Pages_Plumbing_UnderlineComment_ToString(void*);
void* new_NorvaFramework_Model_Pdf_Pages_Plumbing_TextComment();
void delete_NorvaFramework_Model_Pdf_Pages_Plumbing_TextComment(void*);
void* NorvaFramework_Model_Pdf_Pages_Plumbing_TextComment_SWIGSmartPtrUpcast(void*);
void* NorvaFramework_Model_Pdf_Pages_Plumbing_TextComment_DynamicCast(void*);
char16_t* NorvaFramework_Model_Pdf_Pages_Plumbing_TextComment_ToString(void*);
// These belong to PdfPageHolder but are defined with the annotations, so they are not among the
// class's rows in page_holders.cpp. An image page has no counterpart: a base handle needs
// PdfPageHolder_DynamicCast before it can be used here.
void* NorvaFramework_Model_Pdf_Pages_PdfPageHolder_GetComment(void*, int32_t);
void* NorvaFramework_Model_Pdf_Pages_PdfPageHolder_GetLink(void*, int32_t);
int32_t NorvaFramework_Model_Pdf_Pages_PdfPageHolder_CommentCount_get(void*);
int32_t NorvaFramework_Model_Pdf_Pages_PdfPageHolder_LinkCount_get(void*);
// The three markup calls and the first text comment call have the same signature: the page, two
// object handles and two strings. They differ in name alone, and neither the two handles nor the
// two strings can be told apart by the compiler.
void* NorvaFramework_Model_Pdf_Pages_PdfPageHolder_AddHighlightComment(void*, void*, void*, const char16_t*,
                                                                       const char16_t*);
void* NorvaFramework_Model_Pdf_Pages_PdfPageHolder_AddStrikeOutComment(void*, void*, void*, const char16_t*,
                                                                       const char16_t*);
void* NorvaFramework_Model_Pdf_Pages_PdfPageHolder_AddUnderlineComment(void*, void*, void*, const char16_t*,
                                                                       const char16_t*);
void* NorvaFramework_Model_Pdf_Pages_PdfPageHolder_AddTextComment__SWIG_0(void*, void*, void*, const char16_t*,
                                                                          const char16_t*);
// This form has one object handle fewer than suffix 0, so the strings move up by one place.
// Calling one form with the other's arguments shifts each following value.
void* NorvaFramework_Model_Pdf_Pages_PdfPageHolder_AddTextComment__SWIG_1(void*, void*, const char16_t*,
                                                                          const char16_t*);
// The comment is identified by its handle and not by an index, so a position obtained earlier is
// of no use here. Deleting and modifying return a uint32_t, whereas the Add calls return a handle.
uint32_t NorvaFramework_Model_Pdf_Pages_PdfPageHolder_DeleteComment(void*, void*);
uint32_t NorvaFramework_Model_Pdf_Pages_PdfPageHolder_ModifyComment(void*, void*, void*, void*, const char16_t*,
                                                                    const char16_t*);

// comment_operations.cpp
void delete_NorvaFramework_Model_Pdf_Pages_Operations_AddComment(void*);
void* NorvaFramework_Model_Pdf_Pages_Operations_AddComment_SWIGSmartPtrUpcast(void*);
void* NorvaFramework_Model_Pdf_Pages_Operations_AddComment_DynamicCast(void*);
uint32_t NorvaFramework_Model_Pdf_Pages_Operations_AddComment_GetEnabled(void*);
int32_t NorvaFramework_Model_Pdf_Pages_Operations_AddComment_GetModelOperation(void*);
char16_t* NorvaFramework_Model_Pdf_Pages_Operations_AddComment_GetName(void*);
// The three comment operations have the form with a parameter and no other. Each has its own
// parameter class below, but the second argument is a plain void*, so the compiler does not check
// that the two belong together.
uint32_t NorvaFramework_Model_Pdf_Pages_Operations_AddComment_Execute(void*, void*);
void delete_NorvaFramework_Model_Pdf_Pages_Operations_DeleteComment(void*);
void* NorvaFramework_Model_Pdf_Pages_Operations_DeleteComment_SWIGSmartPtrUpcast(void*);
void* NorvaFramework_Model_Pdf_Pages_Operations_DeleteComment_DynamicCast(void*);
uint32_t NorvaFramework_Model_Pdf_Pages_Operations_DeleteComment_GetEnabled(void*);
int32_t NorvaFramework_Model_Pdf_Pages_Operations_DeleteComment_GetModelOperation(void*);
char16_t* NorvaFramework_Model_Pdf_Pages_Operations_DeleteComment_GetName(void*);
uint32_t NorvaFramework_Model_Pdf_Pages_Operations_DeleteComment_Execute(void*, void*);
void delete_NorvaFramework_Model_Pdf_Pages_Operations_ModifyComment(void*);
void* NorvaFramework_Model_Pdf_Pages_Operations_ModifyComment_SWIGSmartPtrUpcast(void*);
void* NorvaFramework_Model_Pdf_Pages_Operations_ModifyComment_DynamicCast(void*);
uint32_t NorvaFramework_Model_Pdf_Pages_Operations_ModifyComment_GetEnabled(void*);
int32_t NorvaFramework_Model_Pdf_Pages_Operations_ModifyComment_GetModelOperation(void*);
char16_t* NorvaFramework_Model_Pdf_Pages_Operations_ModifyComment_GetName(void*);
uint32_t NorvaFramework_Model_Pdf_Pages_Operations_ModifyComment_Execute(void*, void*);
void* NorvaFramework_Model_Pdf_Pages_Operations_AddCommentParameter_GetPosition(void*);
void* NorvaFramework_Model_Pdf_Pages_Operations_AddCommentParameter_GetColor(void*);
// Title and content are returned as char16_t* without const, unlike the label and text of a
// comment, which are const char16_t*. The parameter's getters and the comment's getters therefore
// need separate treatment in a binding.
char16_t* NorvaFramework_Model_Pdf_Pages_Operations_AddCommentParameter_GetTitle(void*);
char16_t* NorvaFramework_Model_Pdf_Pages_Operations_AddCommentParameter_GetContent(void*);
void* NorvaFramework_Model_Pdf_Pages_Operations_ModifyCommentParameter_GetPosition(void*);
void* NorvaFramework_Model_Pdf_Pages_Operations_ModifyCommentParameter_GetColor(void*);
char16_t* NorvaFramework_Model_Pdf_Pages_Operations_ModifyCommentParameter_GetTitle(void*);
char16_t* NorvaFramework_Model_Pdf_Pages_Operations_ModifyCommentParameter_GetContent(void*);
void delete_NorvaFramework_Model_Pdf_Pages_Operations_AddCommentParameter(void*);
void* NorvaFramework_Model_Pdf_Pages_Operations_AddCommentParameter_SWIGSmartPtrUpcast(void*);
void* NorvaFramework_Model_Pdf_Pages_Operations_AddCommentParameter_DynamicCast(void*);
void delete_NorvaFramework_Model_Pdf_Pages_Operations_DeleteCommentParameter(void*);
void* NorvaFramework_Model_Pdf_Pages_Operations_DeleteCommentParameter_SWIGSmartPtrUpcast(void*);
void* NorvaFramework_Model_Pdf_Pages_Operations_DeleteCommentParameter_DynamicCast(void*);
void delete_NorvaFramework_Model_Pdf_Pages_Operations_ModifyCommentParameter(void*);
void* NorvaFramework_Model_Pdf_Pages_Operations_ModifyCommentParameter_SWIGSmartPtrUpcast(void*);
void* NorvaFramework_Model_Pdf_Pages_Operations_ModifyCommentParameter_DynamicCast(void*);
// The uint32_t after the first handle is the comment type, which Type_get returns. It sits between
// handles, so on a platform with 64-bit pointers a binding must not declare it as one more
// pointer.
void* new_NorvaFramework_Model_Pdf_Pages_Operations_AddCommentParameter__SWIG_0(void*, uint32_t, void*, void*,
                                                                                const char16_t*, const char16_t*);
// The short form has neither the type nor the two further handles, just one object and the two
// strings.
void* new_NorvaFramework_Model_Pdf_Pages_Operations_AddCommentParameter__SWIG_1(void*, const char16_t*,
                                                                                const char16_t*);
uint32_t NorvaFramework_Model_Pdf_Pages_Operations_AddCommentParameter_Type_get(void*);
void* NorvaFramework_Model_Pdf_Pages_Operations_AddCommentParameter_GetIPageHolder(void*);
// Takes a single handle, which GetDeletedComment gives access to afterwards. There is no setter,
// so one parameter object describes one deletion.
void* new_NorvaFramework_Model_Pdf_Pages_Operations_DeleteCommentParameter(void*);
void* NorvaFramework_Model_Pdf_Pages_Operations_DeleteCommentParameter_GetDeletedComment(void*);
// The four constructors cover a full change and partial ones: suffix 0 takes two more handles and
// both strings, suffixes 1 and 2 one more handle, and suffix 3 the strings alone.
void* new_NorvaFramework_Model_Pdf_Pages_Operations_ModifyCommentParameter__SWIG_0(void*, void*, void*, const char16_t*,
                                                                                   const char16_t*);
void* new_NorvaFramework_Model_Pdf_Pages_Operations_ModifyCommentParameter__SWIG_1(void*, void*);
// Suffixes 1 and 2 have the same C signature and stand for different kinds of second object.
// Nothing but the suffix separates them, so the wrong choice compiles and the object is read as
// the other type.
void* new_NorvaFramework_Model_Pdf_Pages_Operations_ModifyCommentParameter__SWIG_2(void*, void*);
void* new_NorvaFramework_Model_Pdf_Pages_Operations_ModifyCommentParameter__SWIG_3(void*, const char16_t*,
                                                                                   const char16_t*);
void* NorvaFramework_Model_Pdf_Pages_Operations_ModifyCommentParameter_GetModifiedComment(void*);

// collections.cpp: the annotation collections
NF_DECLARE_LIST(NorvaFramework_Model_Pdf_Pages_Plumbing_AnnotationsCollection, void*, void*)
NF_DECLARE_LIST(NorvaFramework_Model_Pdf_Pages_Plumbing_CommentsCollection, void*, void*)
NF_DECLARE_LIST(NorvaFramework_Model_Pdf_Pages_Plumbing_LinksCollection, void*, void*)
NF_DECLARE_LIST(NorvaFramework_Model_Pdf_Pages_Plumbing_HighlightCommentsCollection, void*, void*)
NF_DECLARE_LIST(NorvaFramework_Model_Pdf_Pages_Plumbing_StrikeOutCommentsCollection, void*, void*)
NF_DECLARE_LIST(NorvaFramework_Model_Pdf_Pages_Plumbing_UnderlineCommentsCollection, void*, void*)
NF_DECLARE_LIST(NorvaFramework_Model_Pdf_Pages_Plumbing_TextCommentsCollection, void*, void*)
}
