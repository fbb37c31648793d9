// The contract of the exports of the core model, its creation options and
// its export options (see runtime/exports/runtime_exports.h).
#pragma once

#include <cstdint>

// A read-write property: Name_get and Name_set, a flag crossing as 0 or 1.
#define NF_DECLARE_MODEL_FLAG(Prefix, Name)                                                                            \
    uint32_t Prefix##_##Name##_get(void*);                                                                             \
    void Prefix##_##Name##_set(void*, uint32_t);
// The same pair with a signed 32-bit value. With the prefix P and the name Encoding it declares
// int32_t P_Encoding_get(void*) and void P_Encoding_set(void*, int32_t). The macro ends in its own
// semicolon, so its uses carry none.
#define NF_DECLARE_MODEL_NUMBER(Prefix, Name)                                                                          \
    int32_t Prefix##_##Name##_get(void*);                                                                              \
    void Prefix##_##Name##_set(void*, int32_t);
// The family of a boxed class: delete_, its casts to and from its base.
#define NF_DECLARE_MODEL_CASTS(Prefix)                                                                                 \
    void delete_##Prefix(void*);                                                                                       \
    void* Prefix##_SWIGSmartPtrUpcast(void*);                                                                          \
    void* Prefix##_DynamicCast(void*);

extern "C" {
// core_model.cpp
void* new_NorvaFramework_Model_CoreModel();
// Expects a handle to a CoreModel; handles of other classes go to the delete_ function with their
// own class name.
void delete_NorvaFramework_Model_CoreModel(void*);
// Functions with C linkage cannot be overloaded, so each overload of Create has its own numbered
// name. Renumbering them would break callers that bind by symbol name.
void* NorvaFramework_Model_CoreModel_Create__SWIG_0(const char16_t*);
// The second argument is noRepairing, passed as 0 or nonzero, and the options are the defaults.
void* NorvaFramework_Model_CoreModel_Create__SWIG_1(const char16_t*, int32_t);
void* NorvaFramework_Model_CoreModel_Create__SWIG_2(const char16_t*, void*);
// The last pointer is ignored, but it is part of the signature and callers must still pass it.
void* NorvaFramework_Model_CoreModel_Create__SWIG_3(const char16_t*, void*, void*);
// noRepairing is the fourth argument here but the second in form 1, because the options and the
// ignored pointer come before it.
void* NorvaFramework_Model_CoreModel_Create__SWIG_4(const char16_t*, void*, void*, int32_t);
// Takes an engine handle directly, unlike the functions below, whose first argument is a CoreModel
// handle.
void* NorvaFramework_Model_CoreModel_WrapNativeModel(void*);
// The three forms differ in who decides about an existing target: form 0 passes false, form 1 the
// caller's flag, and form 2 leaves it to the options object.
void NorvaFramework_Model_CoreModel_Export__SWIG_0(void*, const char16_t*);
void NorvaFramework_Model_CoreModel_Export__SWIG_1(void*, const char16_t*, int32_t);
// The last argument is a handle to ExportOptions itself; a WordOptions handle, for example, goes
// through its SWIGSmartPtrUpcast first.
void NorvaFramework_Model_CoreModel_Export__SWIG_2(void*, const char16_t*, void*);
void NorvaFramework_Model_CoreModel_Close(void*);
char16_t* NorvaFramework_Model_CoreModel_GetLanguage(void*);
int32_t NorvaFramework_Model_CoreModel_PageCount_get(void*);
uint32_t NorvaFramework_Model_CoreModel_WasOCRd_get(void*);
uint32_t NorvaFramework_Model_CoreModel_WasAutoRotated_get(void*);
// The page-level counterpart of WasOCRd_get, with the page as a signed 32-bit second argument.
uint32_t NorvaFramework_Model_CoreModel_GetPageWasOCRd(void*, int32_t);
int32_t NorvaFramework_Model_CoreModel_GetPageWasAutoRotated(void*, int32_t);
uint32_t NorvaFramework_Model_CoreModel_ConversionStatus_get(void*);
// Object ids are unsigned 64-bit values; a caller that declares this parameter as 32 bits would
// cut off the upper half of larger ids.
void* NorvaFramework_Model_CoreModel_GetNorvaObject(void*, uint64_t);
void* NorvaFramework_Model_CoreModel_GetParagraph(void*, uint64_t);
void* NorvaFramework_Model_CoreModel_GetDefaultParagraphStyleTemplate(void*);
void* NorvaFramework_Model_CoreModel_GetDefaultSection(void*);
// The fonts, lists, bookmarks, hyperlinks, topic and style template results have no new_ function.
// Each has a delete_ function of its own, declared with the object exports.
void* NorvaFramework_Model_CoreModel_GetFonts(void*);
void* NorvaFramework_Model_CoreModel_GetLists(void*);
void* NorvaFramework_Model_CoreModel_GetBookmarks(void*);
void* NorvaFramework_Model_CoreModel_GetHyperlinks(void*);
void* NorvaFramework_Model_CoreModel_GetTopic(void*);
void* NorvaFramework_Model_CoreModel_GetParagraphStyleTemplates(void*);
void* NorvaFramework_Model_CoreModel_GetLayout(void*);
// This and the next three are defined by the memory size and identity rows in core_model.cpp, not
// by hand-written bodies.
uint32_t NorvaFramework_Model_CoreModel_GetMemorySize(void*);
void NorvaFramework_Model_CoreModel_OnMemorySizeChanged(void*);
int32_t NorvaFramework_Model_CoreModel_GetNativeHashCode(void*);
// Both arguments are object handles, and the answer comes back as a 32-bit number rather than a
// C++ bool, whose size is left to the implementation.
uint32_t NorvaFramework_Model_CoreModel_IsEqual(void*, void*);

// pdf_options.cpp
void* new_NorvaFramework_Model_Plumbing_Options();
void delete_NorvaFramework_Model_Plumbing_Options(void*);
// The second argument is the converter handle. Execute is virtual, so a derived set reached
// through its base handle still writes its own keys.
void NorvaFramework_Model_Plumbing_Options_Execute(void*, void*);
// The export sets pass these type codes to the base constructor: 2 for plain export options, 3 for
// text, 4 for HTML, 5 for Word, 6 for Excel and 7 for PowerPoint.
uint32_t NorvaFramework_Model_Plumbing_Options_GetObjectType(void*);
uint32_t NorvaFramework_Model_Plumbing_Options_GetMemorySize(void*);
void NorvaFramework_Model_Plumbing_Options_OnMemorySizeChanged(void*);
int32_t NorvaFramework_Model_Plumbing_Options_GetNativeHashCode(void*);
uint32_t NorvaFramework_Model_Plumbing_Options_IsEqual(void*, void*);

// Kept outside the cast macro, which declares only the delete, the upcast and the dynamic cast, so
// a new class needs this line as well.
void* new_NorvaFramework_Model_PdfOptions();
NF_DECLARE_MODEL_CASTS(NorvaFramework_Model_PdfOptions)
void NorvaFramework_Model_PdfOptions_director_connect(void*, uint32_t (*)(), void (*)(void*), void (*)(void*));
void NorvaFramework_Model_PdfOptions_SetPassword(void*, const char16_t*);
const char16_t* NorvaFramework_Model_PdfOptions_GetPassword(void*);
void NorvaFramework_Model_PdfOptions_SetTextRecoveryLanguage(void*, const char16_t*);
const char16_t* NorvaFramework_Model_PdfOptions_GetTextRecoveryLanguage(void*);
// The range is passed as an object handle, not as two page numbers; the selected areas below are
// passed the same way.
void NorvaFramework_Model_PdfOptions_SetPageRange(void*, void*);
void* NorvaFramework_Model_PdfOptions_GetPageRange(void*);
void NorvaFramework_Model_PdfOptions_SetSelectedAreas(void*, void*);
void* NorvaFramework_Model_PdfOptions_GetSelectedAreas(void*);
void NorvaFramework_Model_PdfOptions_SetCustomData(void*, void*);
// OnProgress, OnWarning and CalcMemorySize can be overridden on the front end's side through
// director_connect. Its callback types fit them: one returns uint32_t and two take a pointer. The
// two pointer callbacks have the same type, so the compiler would not notice them being swapped.
void NorvaFramework_Model_PdfOptions_OnProgress(void*, void*);
// In SWIG's scheme the SwigExplicit form calls the class's own implementation without virtual
// dispatch. A front-end override that calls its base would otherwise be sent back to itself.
void NorvaFramework_Model_PdfOptions_OnProgressSwigExplicitPdfOptions(void*, void*);
void NorvaFramework_Model_PdfOptions_OnWarning(void*, void*);
void NorvaFramework_Model_PdfOptions_OnWarningSwigExplicitPdfOptions(void*, void*);
uint32_t NorvaFramework_Model_PdfOptions_CalcMemorySize(void*);
uint32_t NorvaFramework_Model_PdfOptions_CalcMemorySizeSwigExplicitPdfOptions(void*);
// Each row declares two functions, so the twelve number rows give twenty-four. Spelling is part of
// the symbol: TextRecoveryNSE and TextRecoveryEngineNse differ in case and must stay so.
NF_DECLARE_MODEL_NUMBER(NorvaFramework_Model_PdfOptions, ConvertMode)
NF_DECLARE_MODEL_NUMBER(NorvaFramework_Model_PdfOptions, ReconstructionMode)
NF_DECLARE_MODEL_NUMBER(NorvaFramework_Model_PdfOptions, DecimalSeparator)
NF_DECLARE_MODEL_NUMBER(NorvaFramework_Model_PdfOptions, ExcelTablesOnSheet)
NF_DECLARE_MODEL_NUMBER(NorvaFramework_Model_PdfOptions, ThousandsSeparator)
NF_DECLARE_MODEL_NUMBER(NorvaFramework_Model_PdfOptions, TextRecovery)
NF_DECLARE_MODEL_NUMBER(NorvaFramework_Model_PdfOptions, TextRecoveryNSE)
NF_DECLARE_MODEL_NUMBER(NorvaFramework_Model_PdfOptions, TextRecoveryEngine)
NF_DECLARE_MODEL_NUMBER(NorvaFramework_Model_PdfOptions, TextRecoveryEngineNse)
NF_DECLARE_MODEL_NUMBER(NorvaFramework_Model_PdfOptions, HeaderAndFooterMode)
NF_DECLARE_MODEL_NUMBER(NorvaFramework_Model_PdfOptions, FootnotesMode)
NF_DECLARE_MODEL_NUMBER(NorvaFramework_Model_PdfOptions, MarkupAnnotConversionType)
NF_DECLARE_MODEL_FLAG(NorvaFramework_Model_PdfOptions, AverageCharacterScaling)
NF_DECLARE_MODEL_FLAG(NorvaFramework_Model_PdfOptions, MergeParagraphIndents)
NF_DECLARE_MODEL_FLAG(NorvaFramework_Model_PdfOptions, AutoRotate)
NF_DECLARE_MODEL_FLAG(NorvaFramework_Model_PdfOptions, GraphicsAsImages)
NF_DECLARE_MODEL_FLAG(NorvaFramework_Model_PdfOptions, DetectSoftHyphens)
NF_DECLARE_MODEL_FLAG(NorvaFramework_Model_PdfOptions, DetectLanguage)
NF_DECLARE_MODEL_FLAG(NorvaFramework_Model_PdfOptions, KeepBackgroundColorText)
NF_DECLARE_MODEL_FLAG(NorvaFramework_Model_PdfOptions, KeepInvisibleText)
NF_DECLARE_MODEL_FLAG(NorvaFramework_Model_PdfOptions, TablesFromContent)
NF_DECLARE_MODEL_FLAG(NorvaFramework_Model_PdfOptions, KeepNonTableContent)
NF_DECLARE_MODEL_FLAG(NorvaFramework_Model_PdfOptions, PreserveColumnsInNonTableContent)
NF_DECLARE_MODEL_FLAG(NorvaFramework_Model_PdfOptions, AutoDetectSeparators)
NF_DECLARE_MODEL_FLAG(NorvaFramework_Model_PdfOptions, DetectTiledPages)
NF_DECLARE_MODEL_FLAG(NorvaFramework_Model_PdfOptions, DetectLists)
NF_DECLARE_MODEL_FLAG(NorvaFramework_Model_PdfOptions, KeepLineBreaks)
NF_DECLARE_MODEL_FLAG(NorvaFramework_Model_PdfOptions, DetectTables)
NF_DECLARE_MODEL_FLAG(NorvaFramework_Model_PdfOptions, DetectTaggedTables)
NF_DECLARE_MODEL_FLAG(NorvaFramework_Model_PdfOptions, DetectToc)
NF_DECLARE_MODEL_FLAG(NorvaFramework_Model_PdfOptions, ExposeTargetDocumentPagination)
NF_DECLARE_MODEL_FLAG(NorvaFramework_Model_PdfOptions, ExposeSourceDocumentPagination)
NF_DECLARE_MODEL_FLAG(NorvaFramework_Model_PdfOptions, TransformPrivateUnicode)

// export_options.cpp
void* new_NorvaFramework_Model_Export_ExportOptions();
// None of these take arguments, so a new set holds its member defaults, for example a line length
// of 100 and an encoding of 65001 for text, or document type 4 for Word.
void* new_NorvaFramework_Model_Export_ExcelOptions();
void* new_NorvaFramework_Model_Export_PowerPointOptions();
void* new_NorvaFramework_Model_Export_TxtOptions();
void* new_NorvaFramework_Model_Export_HtmlOptions();
void* new_NorvaFramework_Model_Export_WordOptions();
// The upcast of ExportOptions leads to Options, while those of the five format classes lead to
// ExportOptions. Reaching Options from a format class therefore takes two steps.
NF_DECLARE_MODEL_CASTS(NorvaFramework_Model_Export_ExportOptions)
NF_DECLARE_MODEL_CASTS(NorvaFramework_Model_Export_ExcelOptions)
NF_DECLARE_MODEL_CASTS(NorvaFramework_Model_Export_PowerPointOptions)
NF_DECLARE_MODEL_CASTS(NorvaFramework_Model_Export_TxtOptions)
NF_DECLARE_MODEL_CASTS(NorvaFramework_Model_Export_HtmlOptions)
NF_DECLARE_MODEL_CASTS(NorvaFramework_Model_Export_WordOptions)
void NorvaFramework_Model_Export_ExportOptions_Execute(void*, void*);
// The first argument must be a handle of the class in the function's name, and the second is the
// converter that receives the keys.
void NorvaFramework_Model_Export_ExcelOptions_Execute(void*, void*);
void NorvaFramework_Model_Export_PowerPointOptions_Execute(void*, void*);
void NorvaFramework_Model_Export_TxtOptions_Execute(void*, void*);
void NorvaFramework_Model_Export_HtmlOptions_Execute(void*, void*);
void NorvaFramework_Model_Export_WordOptions_Execute(void*, void*);
uint32_t NorvaFramework_Model_Export_ExportOptions_OverwriteMode_get(void*);
// The setter stores the number as it arrives, without reducing it to 0 or 1. It is declared for
// ExportOptions only, so a format handle is upcast before this call.
void NorvaFramework_Model_Export_ExportOptions_OverwriteMode_set(void*, uint32_t);
// Most of these setters store any number, and a bad one shows only later: a target Word format of
// 13 is accepted here and refused in WordOptions::Execute. ImageType and WordDocumentType are the
// two that can fail at once.
NF_DECLARE_MODEL_NUMBER(NorvaFramework_Model_Export_TxtOptions, LineLength)
NF_DECLARE_MODEL_NUMBER(NorvaFramework_Model_Export_TxtOptions, Encoding)
NF_DECLARE_MODEL_NUMBER(NorvaFramework_Model_Export_TxtOptions, LineTerminator)
NF_DECLARE_MODEL_NUMBER(NorvaFramework_Model_Export_HtmlOptions, WidthLimit)
NF_DECLARE_MODEL_FLAG(NorvaFramework_Model_Export_HtmlOptions, DetectLists)
NF_DECLARE_MODEL_NUMBER(NorvaFramework_Model_Export_HtmlOptions, Images)
NF_DECLARE_MODEL_NUMBER(NorvaFramework_Model_Export_HtmlOptions, ImageType)
NF_DECLARE_MODEL_NUMBER(NorvaFramework_Model_Export_HtmlOptions, HtmlNavigationType)
NF_DECLARE_MODEL_NUMBER(NorvaFramework_Model_Export_WordOptions, WordDocumentType)
NF_DECLARE_MODEL_NUMBER(NorvaFramework_Model_Export_WordOptions, TargetWordFormat)
NF_DECLARE_MODEL_NUMBER(NorvaFramework_Model_Export_WordOptions, DocxGraphicObjectWritingMode)
} // extern "C"
