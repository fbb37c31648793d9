// The contract of the exports of the converter base classes (see
// runtime/exports/runtime_exports.h), and the declarations every converter
// class's export family shares (NF_DECLARE_CONVERTER_CLASS).
#pragma once

#include "runtime/exports/runtime_exports.h"

// Declares the eight rows that NF_EXPORT_CONVERTER_OPERATIONS defines, so the two lists must
// change together. An empty Suffix gives the virtual names, as in Prefix_Close, and SwigExplicit
// with the class name gives the twins, as in Prefix_CloseSwigExplicitPdfToWordConverter. For the
// overloaded AddSourceFile the suffix comes before __SWIG_0 and __SWIG_1. The macro carries no
// linkage of its own, so it has to be used inside an extern "C" block, or the declared names would
// be mangled.
#define NF_DECLARE_CONVERTER_FAMILY(Prefix, Suffix)                                                                    \
    void Prefix##_AddSourceFile##Suffix##__SWIG_0(void*, const char16_t*);                                             \
    void Prefix##_AddSourceFile##Suffix##__SWIG_1(void*, void*);                                                       \
    int32_t Prefix##_ConvertTo##Suffix(void*, const char16_t*, uint32_t);                                              \
    void Prefix##_Close##Suffix(void*);                                                                                \
    char16_t* Prefix##_GetSourceFileExtension##Suffix(void*);                                                          \
    char16_t* Prefix##_GetOutputFileExtension##Suffix(void*);                                                          \
    void* Prefix##_DoConversion##Suffix(void*, void*);                                                                 \
    uint32_t Prefix##_CalcMemorySize##Suffix(void*);

// The rows of NF_EXPORT_CONVERTER_CLASS and NF_EXPORT_CONVERTER_TWINS
// (converters/exports/converter_rows.h).
#define NF_DECLARE_CONVERTER_CLASS(Name, ConvertSuffix)                                                                \
    void delete_NorvaFramework_Converters_##Name(void*);                                                               \
    void* NorvaFramework_Converters_##Name##_SWIGSmartPtrUpcast(void*);                                                \
    void* NorvaFramework_Converters_##Name##_DynamicCast(void*);                                                       \
    NF_DECLARE_CONVERTER_FAMILY(NorvaFramework_Converters_##Name, )                                                    \
    NF_DECLARE_CONVERTER_FAMILY(NorvaFramework_Converters_##Name, SwigExplicit##Name)                                  \
    void NorvaFramework_Converters_##Name##_ConvertSwigExplicit##Name##ConvertSuffix(void*);

// new_ and the Convert family of a class with a static Convert.
#define NF_DECLARE_CONVERTER_NEW_AND_CONVERT(Name)                                                                     \
    void* new_NorvaFramework_Converters_##Name();                                                                      \
    void NorvaFramework_Converters_##Name##_Convert__SWIG_0(void*);                                                    \
    int32_t NorvaFramework_Converters_##Name##_Convert__SWIG_1(const char16_t*, const char16_t*);                      \
    int32_t NorvaFramework_Converters_##Name##_Convert__SWIG_2(const char16_t*, const char16_t*, uint32_t);

extern "C" {
// converter.cpp: Converter and Converter::SourceFile
void NorvaFramework_Converters_Converter_AddSourceFile__SWIG_0(void*, const char16_t*);
// The document crosses as an untyped handle, which the export turns into a shared_ptr<Document>.
// The compiler cannot tell it from other handles, so the caller must pass the right kind.
void NorvaFramework_Converters_Converter_AddSourceFile__SWIG_1(void*, void*);
// The second handle is a StringsArray holding the paths, not an array of character pointers.
void NorvaFramework_Converters_Converter_AddSourceFiles(void*, void*);
void NorvaFramework_Converters_Converter_ClearSourceFiles(void*);
void NorvaFramework_Converters_Converter_Cancel(void*);
// Truth values cross this boundary as a 32-bit unsigned integer, since the size of a C++ bool is
// left to the implementation.
uint32_t NorvaFramework_Converters_Converter_IsCanceled(void*);
void NorvaFramework_Converters_Converter_SetCustomData(void*, uint64_t);
// There is no __SWIG_ number here because the base exports a single Convert. Classes that also
// have the static form export this operation as Convert__SWIG_0.
void NorvaFramework_Converters_Converter_Convert(void*);
// Runs ConvertTo with overwrite set to false; the next export takes the flag from the caller.
int32_t NorvaFramework_Converters_Converter_ConvertTo__SWIG_0(void*, const char16_t*);
int32_t NorvaFramework_Converters_Converter_ConvertTo__SWIG_1(void*, const char16_t*, uint32_t);
// The handle stands for the results the converter itself holds, as the export passes them on by
// reference.
void* NorvaFramework_Converters_Converter_GetResults(void*);
const char16_t* NorvaFramework_Converters_Converter_GetSourceDirectory(void*);
void NorvaFramework_Converters_Converter_SetSourceDirectory(void*, const char16_t*);
const char16_t* NorvaFramework_Converters_Converter_GetOutputDirectory(void*);
void NorvaFramework_Converters_Converter_SetOutputDirectory(void*, const char16_t*);
// This pair comes from one NF_EXPORT_PROPERTY row, which is why its names end in _get and _set and
// do not begin with Get and Set.
uint32_t NorvaFramework_Converters_Converter_OverwriteMode_get(void*);
void NorvaFramework_Converters_Converter_OverwriteMode_set(void*, uint32_t);
uint32_t NorvaFramework_Converters_Converter_GetObjectType(void*);
// The second handle is the event's argument object, not a handler to register. Calling this
// delivers one event to the converter; a front end's own handler is connected as a callback
// through director_connect.
void NorvaFramework_Converters_Converter_OnProgress(void*, void*);
void NorvaFramework_Converters_Converter_OnWarning(void*, void*);
// This pair comes from the memory-size row. It is separate from CalcMemorySize, the overridable
// operation that the converter classes export in their own families.
uint32_t NorvaFramework_Converters_Converter_GetMemorySize(void*);
void NorvaFramework_Converters_Converter_OnMemorySizeChanged(void*);
// The hash code and IsEqual come from one identity row.
int32_t NorvaFramework_Converters_Converter_GetNativeHashCode(void*);
uint32_t NorvaFramework_Converters_Converter_IsEqual(void*, void*);
void delete_NorvaFramework_Converters_Converter(void*);

// The numbers tell the constructors apart: 0 makes an empty source, 1 takes a path and 2 a
// document handle. An object made here is released through delete_Converter_SourceFile.
void* new_Converter_SourceFile__SWIG_0();
void* new_Converter_SourceFile__SWIG_1(const char16_t*);
void* new_Converter_SourceFile__SWIG_2(void*);
const char16_t* Converter_SourceFile_GetPath(void*);
void* Converter_SourceFile_GetDocument(void*);
uint64_t Converter_SourceFile_GetDataBase(void*);
uint32_t Converter_SourceFile_GetMemorySize(void*);
void Converter_SourceFile_OnMemorySizeChanged(void*);
void delete_Converter_SourceFile(void*);

// engine_converters.cpp: NorvaConverterPdf and PdfToOfficeDocumentConverter
#define NF_DECLARE_CONVERTER_BASE(Prefix)                                                                              \
    void Prefix##_AddSourceFile__SWIG_0(void*, const char16_t*);                                                       \
    void Prefix##_AddSourceFile__SWIG_1(void*, void*);                                                                 \
    void Prefix##_Convert(void*);                                                                                      \
    int32_t Prefix##_ConvertTo(void*, const char16_t*, uint32_t);                                                      \
    void* Prefix##_SWIGSmartPtrUpcast(void*);                                                                          \
    void* Prefix##_DynamicCast(void*);                                                                                 \
    void delete_##Prefix(void*);
// These two intermediate classes get neither a new_ nor SwigExplicit twins from this macro, so it
// is kept apart from NF_DECLARE_CONVERTER_CLASS. Their ConvertTo has no __SWIG_ number, as it is
// exported just in the form with the overwrite flag. The macro is undefined after its two uses and
// cannot be used by headers that include this one.
NF_DECLARE_CONVERTER_BASE(NorvaFramework_Converters_NorvaConverterPdf)
NF_DECLARE_CONVERTER_BASE(NorvaFramework_Converters_PdfToOfficeDocumentConverter)
#undef NF_DECLARE_CONVERTER_BASE

const char16_t* NorvaFramework_Converters_NorvaConverterPdf_GetPassword(void*);
void NorvaFramework_Converters_NorvaConverterPdf_SetPassword(void*, const char16_t*);
// The page range and the image watermark are objects, so both directions use handles, whereas the
// password crosses as UTF-16 text.
void* NorvaFramework_Converters_NorvaConverterPdf_GetPageRange(void*);
void NorvaFramework_Converters_NorvaConverterPdf_SetPageRange(void*, void*);
void* NorvaFramework_Converters_NorvaConverterPdf_GetImageWatermark(void*);
void NorvaFramework_Converters_NorvaConverterPdf_SetImageWatermark(void*, void*);
// DetectSoftHyphens on NorvaConverterPdf, for example, becomes
// NorvaFramework_Converters_NorvaConverterPdf_DetectSoftHyphens_get and the matching _set. This
// macro and the next stay defined, so a header that includes this one can declare its own
// properties with them.
#define NF_DECLARE_CONVERTER_FLAG(Prefix, Name)                                                                        \
    uint32_t Prefix##_##Name##_get(void*);                                                                             \
    void Prefix##_##Name##_set(void*, uint32_t);
// Differs from the flag form in its signed 32-bit value. Choosing the wrong one of the two would
// declare a type that disagrees with the export's definition.
#define NF_DECLARE_CONVERTER_NUMBER(Prefix, Name)                                                                      \
    int32_t Prefix##_##Name##_get(void*);                                                                              \
    void Prefix##_##Name##_set(void*, int32_t);
NF_DECLARE_CONVERTER_FLAG(NorvaFramework_Converters_NorvaConverterPdf, DetectSoftHyphens)
NF_DECLARE_CONVERTER_FLAG(NorvaFramework_Converters_NorvaConverterPdf, NoRepairing)
NF_DECLARE_CONVERTER_FLAG(NorvaFramework_Converters_NorvaConverterPdf, GraphicsAsImages)
NF_DECLARE_CONVERTER_FLAG(NorvaFramework_Converters_NorvaConverterPdf, KeepInvisibleText)
NF_DECLARE_CONVERTER_FLAG(NorvaFramework_Converters_NorvaConverterPdf, KeepBackgroundColorText)

NF_DECLARE_CONVERTER_FLAG(NorvaFramework_Converters_PdfToOfficeDocumentConverter, AutoRotate)
NF_DECLARE_CONVERTER_FLAG(NorvaFramework_Converters_PdfToOfficeDocumentConverter, TextRecoverySuspects)
NF_DECLARE_CONVERTER_NUMBER(NorvaFramework_Converters_PdfToOfficeDocumentConverter, TextRecoveryType)
NF_DECLARE_CONVERTER_NUMBER(NorvaFramework_Converters_PdfToOfficeDocumentConverter, TextRecoveryNseType)
NF_DECLARE_CONVERTER_NUMBER(NorvaFramework_Converters_PdfToOfficeDocumentConverter, TextRecoveryEngine)
NF_DECLARE_CONVERTER_NUMBER(NorvaFramework_Converters_PdfToOfficeDocumentConverter, TextRecoveryEngineNse)
NF_DECLARE_CONVERTER_NUMBER(NorvaFramework_Converters_PdfToOfficeDocumentConverter, TextRecoveryAutomaticGNse)
const char16_t* NorvaFramework_Converters_PdfToOfficeDocumentConverter_GetTextRecoveryLanguage(void*);
void NorvaFramework_Converters_PdfToOfficeDocumentConverter_SetTextRecoveryLanguage(void*, const char16_t*);
const char16_t* NorvaFramework_Converters_PdfToOfficeDocumentConverter_GetUserProperties(void*);
void NorvaFramework_Converters_PdfToOfficeDocumentConverter_SetUserProperties(void*, const char16_t*);
// The selected areas are a single object covering the whole selection, so they are read and
// replaced through one handle and not area by area.
void* NorvaFramework_Converters_PdfToOfficeDocumentConverter_GetSelectedAreas(void*);
void NorvaFramework_Converters_PdfToOfficeDocumentConverter_SetSelectedAreas(void*, void*);
}
