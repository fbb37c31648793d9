// The contract of the exports of the conversion results (see
// runtime/exports/runtime_exports.h).
#pragma once

#include "runtime/exports/runtime_exports.h"

extern "C" {
// conversion_result.cpp
void* new_NorvaFramework_Converters_Plumbing_IConversionResult();
// With extern "C" the parameter types are no part of the symbol name, so a caller that declares
// them differently still links and passes wrong arguments.
void* new_NorvaFramework_Converters_Plumbing_ConversionResult(const char16_t* source, int32_t status);
void* new_NorvaFramework_Converters_Plumbing_PdfAConversionResult(const char16_t* source, int32_t status,
                                                                  int32_t pdfAStatus, int32_t pdfType);
// The handle given must be of the class in the name; upcast and downcast handles are deleted under
// the class they were cast to.
void delete_NorvaFramework_Converters_Plumbing_IConversionResult(void*);
void delete_NorvaFramework_Converters_Plumbing_ConversionResult(void*);
void delete_NorvaFramework_Converters_Plumbing_PdfAConversionResult(void*);

// Bools cross as uint32_t, both the temporary argument and the answer of RemoveTemporary, and the
// path collection crosses as an untyped handle.
#define NF_DECLARE_CONVERSION_RESULT_MEMBERS(Prefix)                                                                   \
    void Prefix##_AddTemporaryFolder(void*, const char16_t*);                                                          \
    void Prefix##_AddTemporaryFile(void*, const char16_t*);                                                            \
    uint32_t Prefix##_RemoveTemporary(void*, const char16_t*);                                                         \
    void Prefix##_AddResult(void*, const char16_t*, uint32_t);                                                         \
    void Prefix##_AddResultFolder(void*, const char16_t*, uint32_t);                                                   \
    const char16_t* Prefix##_GetSource(void*);                                                                         \
    void Prefix##_SetSource(void*, const char16_t*);                                                                   \
    void* Prefix##_GetPaths(void*);                                                                                    \
    void Prefix##_SetPaths(void*, void*);                                                                              \
    int32_t Prefix##_GetStatus(void*);                                                                                 \
    void Prefix##_SetStatus(void*, int32_t);
// Both classes get identical signatures. The macro is undefined right after, so it does not reach
// the files that include this header.
NF_DECLARE_CONVERSION_RESULT_MEMBERS(NorvaFramework_Converters_Plumbing_IConversionResult)
NF_DECLARE_CONVERSION_RESULT_MEMBERS(NorvaFramework_Converters_Plumbing_ConversionResult)
#undef NF_DECLARE_CONVERSION_RESULT_MEMBERS

uint32_t NorvaFramework_Converters_Plumbing_IConversionResult_GetMemorySize(void*);
// Defined together with GetMemorySize by the NF_EXPORT_MEMORY_SIZE row.
void NorvaFramework_Converters_Plumbing_IConversionResult_OnMemorySizeChanged(void*);
// Gives 0, 1 or 2 for a plain, a general or a PDF/A result, which tells a caller which DynamicCast
// fits.
int32_t NorvaFramework_Converters_Plumbing_IConversionResult_GetObjectType(void*);
// This and IsEqual come from the NF_EXPORT_IDENTITY row.
int32_t NorvaFramework_Converters_Plumbing_IConversionResult_GetNativeHashCode(void*);
uint32_t NorvaFramework_Converters_Plumbing_IConversionResult_IsEqual(void*, void*);

// The result holds no OCR step result until SetOcrStepResults has been called.
void* NorvaFramework_Converters_Plumbing_ConversionResult_GetOcrStepResults(void*);
void NorvaFramework_Converters_Plumbing_ConversionResult_SetOcrStepResults(void*, void*);
// Takes an IConversionResult handle, not one of its own class.
void* NorvaFramework_Converters_Plumbing_ConversionResult_DynamicCast(void*);
void* NorvaFramework_Converters_Plumbing_ConversionResult_SWIGSmartPtrUpcast(void*);
void* NorvaFramework_Converters_Plumbing_PdfAConversionResult_DynamicCast(void*);
// Leads to ConversionResult, so reaching IConversionResult from a PDF/A handle takes a second
// upcast.
void* NorvaFramework_Converters_Plumbing_PdfAConversionResult_SWIGSmartPtrUpcast(void*);
// There is no matching set export, as the value is fixed by the constructor.
int32_t NorvaFramework_Converters_Plumbing_PdfAConversionResult_PdfAStatus_get(void*);
int32_t NorvaFramework_Converters_Plumbing_PdfAConversionResult_PdfType_get(void*);

// results_collection.cpp
NF_DECLARE_LIST(NorvaFramework_Converters_Plumbing_IConversionResultsCollection, void*, void*)
}
