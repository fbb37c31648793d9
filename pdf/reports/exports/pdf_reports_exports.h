// The contract of the exports of the PDF/A validation reports (see
// runtime/exports/runtime_exports.h).
#pragma once

#include "runtime/exports/runtime_exports.h"

extern "C" {
// pdfa_report.cpp
void* new_NorvaFramework_Pdf_Reports_PdfAReport(const char16_t*);
void delete_NorvaFramework_Pdf_Reports_PdfAReport(void*);
// Hands out the map of results, one entry for each file named in the report; the
// PdfAResultsCollection exports work on it.
void* NorvaFramework_Pdf_Reports_PdfAReport_GetResults(void*);
void* NorvaFramework_Pdf_Reports_PdfAReport_GetKeys(void*);
// Raises an error if the file still cannot be written after repeated attempts.
void NorvaFramework_Pdf_Reports_PdfAReport_Save(void*, const char16_t*);
// Gives "<unknown tool>" when the report names no tool.
char16_t* NorvaFramework_Pdf_Reports_PdfAReport_GetApplicationName(void*);
int32_t NorvaFramework_Pdf_Reports_PdfAReport_Count_get(void*);
// Derived from the report's target text on each call. A report without a known target, an empty
// one included, raises an error instead of returning a number.
int32_t NorvaFramework_Pdf_Reports_PdfAReport_Mode_get(void*);
// Nonzero as soon as one result has a problem that reports encryption; an empty report gives 0.
uint32_t NorvaFramework_Pdf_Reports_PdfAReport_Encrypted_get(void*);
uint32_t NorvaFramework_Pdf_Reports_PdfAReport_MissingStructTreeRoot_get(void*);
uint32_t NorvaFramework_Pdf_Reports_PdfAReport_GetMemorySize(void*);
void NorvaFramework_Pdf_Reports_PdfAReport_OnMemorySizeChanged(void*);
int32_t NorvaFramework_Pdf_Reports_PdfAReport_GetNativeHashCode(void*);
uint32_t NorvaFramework_Pdf_Reports_PdfAReport_IsEqual(void*, void*);

// There is no matching constructor export, because results are built while a report is read.
void delete_NorvaFramework_Pdf_Reports_PdfAResult(void*);
void* NorvaFramework_Pdf_Reports_PdfAResult_GetClasses(void*);
void* NorvaFramework_Pdf_Reports_PdfAResult_GetKeys(void*);
int32_t NorvaFramework_Pdf_Reports_PdfAResult_Count_get(void*);
uint32_t NorvaFramework_Pdf_Reports_PdfAResult_Encrypted_get(void*);
uint32_t NorvaFramework_Pdf_Reports_PdfAResult_MissingStructTreeRoot_get(void*);
// The second pointer is the other result and must not be empty: that case is reported through the
// argument-null callback and yields an empty text. The last argument is a flag passed as an
// integer, as flags are throughout these exports.
char16_t* NorvaFramework_Pdf_Reports_PdfAResult_Compare(void*, void*, uint32_t);
uint32_t NorvaFramework_Pdf_Reports_PdfAResult_GetMemorySize(void*);
void NorvaFramework_Pdf_Reports_PdfAResult_OnMemorySizeChanged(void*);
int32_t NorvaFramework_Pdf_Reports_PdfAResult_GetNativeHashCode(void*);
uint32_t NorvaFramework_Pdf_Reports_PdfAResult_IsEqual(void*, void*);

// Unlike results and problems, a category can be created from outside, and it is created without
// arguments.
void* new_NorvaFramework_Pdf_Reports_PdfAProblemClass();
void delete_NorvaFramework_Pdf_Reports_PdfAProblemClass(void*);
void* NorvaFramework_Pdf_Reports_PdfAProblemClass_GetPdfAProblems(void*);
int32_t NorvaFramework_Pdf_Reports_PdfAProblemClass_Count_get(void*);
char16_t* NorvaFramework_Pdf_Reports_PdfAProblemClass_Compare(void*, void*, uint32_t);
uint32_t NorvaFramework_Pdf_Reports_PdfAProblemClass_GetMemorySize(void*);
void NorvaFramework_Pdf_Reports_PdfAProblemClass_OnMemorySizeChanged(void*);
int32_t NorvaFramework_Pdf_Reports_PdfAProblemClass_GetNativeHashCode(void*);
uint32_t NorvaFramework_Pdf_Reports_PdfAProblemClass_IsEqual(void*, void*);

void delete_NorvaFramework_Pdf_Reports_PdfAProblem(void*);
const char16_t* NorvaFramework_Pdf_Reports_PdfAProblem_GetSection(void*);
const char16_t* NorvaFramework_Pdf_Reports_PdfAProblem_GetStandard(void*);
const char16_t* NorvaFramework_Pdf_Reports_PdfAProblem_GetSeverity(void*);
const char16_t* NorvaFramework_Pdf_Reports_PdfAProblem_GetClause(void*);
const char16_t* NorvaFramework_Pdf_Reports_PdfAProblem_GetDescription(void*);
// Assembled on each call from the offset, page and traversal path, leaving out those that are
// absent; it is empty when none is known.
char16_t* NorvaFramework_Pdf_Reports_PdfAProblem_GetLocation(void*);
char16_t* NorvaFramework_Pdf_Reports_PdfAProblem_ToString(void*);
uint32_t NorvaFramework_Pdf_Reports_PdfAProblem_Matched_get(void*);
void NorvaFramework_Pdf_Reports_PdfAProblem_Matched_set(void*, uint32_t);
// Bound to the problem's own comparison method, where the other types here use a shared identity
// export.
uint32_t NorvaFramework_Pdf_Reports_PdfAProblem_IsEqual(void*, void*);
uint32_t NorvaFramework_Pdf_Reports_PdfAProblem_GetMemorySize(void*);
void NorvaFramework_Pdf_Reports_PdfAProblem_OnMemorySizeChanged(void*);
int32_t NorvaFramework_Pdf_Reports_PdfAProblem_GetNativeHashCode(void*);

// pdfa_collections.cpp
NF_DECLARE_LIST(NorvaFramework_Pdf_Reports_PdfAProblemsCollection, void*, void*)
NF_DECLARE_MAP(NorvaFramework_Pdf_Reports_PdfAResultsCollection)
NF_DECLARE_MAP(NorvaFramework_Pdf_Reports_PdfAProblemClassesCollection)
}
