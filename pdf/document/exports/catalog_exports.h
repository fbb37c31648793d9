// The contract of the exports of the catalog and of the optional content
// properties (see runtime/exports/runtime_exports.h).
#pragma once

#include "runtime/exports/runtime_exports.h"

extern "C" {
// catalog.cpp
void* NorvaFramework_Pdf_PdfDocument_GetCatalog(void*);
void NorvaFramework_Pdf_PdfDocument_Emit(void*, void*);

// Objects cross as void*, which drops their type: the compiler can't tell a document handle from a
// catalog handle, so the caller must pass the kind that the C++ member takes.
void* NorvaFramework_Pdf_Catalog_Create(void*);
void* NorvaFramework_Pdf_Catalog_DynamicCast(void*);
// The ICatalog exports expect the result of this call, not the Catalog handle itself.
void* NorvaFramework_Pdf_Catalog_SWIGSmartPtrUpcast(void*);
void delete_NorvaFramework_Pdf_Catalog(void*);
int32_t NorvaFramework_Pdf_Catalog_GetCurrentPage(void*);
void NorvaFramework_Pdf_Catalog_SetCurrentPage(void*, int32_t);
void* NorvaFramework_Pdf_Catalog_GetPages(void*);
void* NorvaFramework_Pdf_Catalog_GetDests(void*);
void* NorvaFramework_Pdf_Catalog_GetNames(void*);
void NorvaFramework_Pdf_Catalog_RemoveViewerPreferences(void*);
void* NorvaFramework_Pdf_Catalog_GetOpenAction(void*);
void NorvaFramework_Pdf_Catalog_SetOpenAction(void*, void*);
void* NorvaFramework_Pdf_Catalog_GetOutlines(void*);
void* NorvaFramework_Pdf_Catalog_GetOptionalContentProperties(void*);
// The C++ method returns std::wstring; char16_t keeps the unit at 16 bits, while wchar_t is 32
// bits wide on Linux and 16 on Windows.
char16_t* NorvaFramework_Pdf_Catalog_GetVersion(void*);
char16_t* NorvaFramework_Pdf_Catalog_GetType(void*);
// A C++ bool that crosses as uint32_t, 32 bits wide whatever size the caller's own boolean has.
uint32_t NorvaFramework_Pdf_Catalog_IsTagged_get(void*);
// The enum crosses as its number: TwoColumnRight is 3 in both directions, and the named values run
// from 0 to 5.
int32_t NorvaFramework_Pdf_Catalog_PageLayout_get(void*);
void NorvaFramework_Pdf_Catalog_PageLayout_set(void*, int32_t);
int32_t NorvaFramework_Pdf_Catalog_PageMode_get(void*);
void NorvaFramework_Pdf_Catalog_PageMode_set(void*, int32_t);
void NorvaFramework_Pdf_Catalog_Emit(void*, void*);

void* NorvaFramework_Pdf_OptionalContentProperties_Create(void*);
void* NorvaFramework_Pdf_OptionalContentProperties_GetOptionalContentGroups(void*);
void* NorvaFramework_Pdf_OptionalContentProperties_GetDefault(void*);
void* NorvaFramework_Pdf_OptionalContentProperties_GetAlternateConfigurations(void*);
void NorvaFramework_Pdf_OptionalContentProperties_Emit(void*, void*);
uint32_t NorvaFramework_Pdf_OptionalContentProperties_GetMemorySize(void*);
void NorvaFramework_Pdf_OptionalContentProperties_OnMemorySizeChanged(void*);
int32_t NorvaFramework_Pdf_OptionalContentProperties_GetNativeHashCode(void*);
uint32_t NorvaFramework_Pdf_OptionalContentProperties_IsEqual(void*, void*);
void delete_NorvaFramework_Pdf_OptionalContentProperties(void*);

} // extern "C"
