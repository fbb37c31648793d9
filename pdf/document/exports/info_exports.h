// The contract of the exports of the document information and the viewer
// preferences (see runtime/exports/runtime_exports.h).
#pragma once

#include "runtime/exports/runtime_exports.h"

extern "C" {
// info.cpp
void* NorvaFramework_Pdf_PdfDocument_GetInfo(void*);
// Functions with C linkage can't be overloaded, so a definition in info.cpp whose types differ
// from its row here fails to compile. A caller that binds by name gets no such check, as the
// symbol holds no parameter types, and must be changed along with the row.
void* NorvaFramework_Pdf_Info_Create(void*);
char16_t* NorvaFramework_Pdf_Info_GetTitle(void*);
// Text goes in as const char16_t* and comes out of the getters as a non-const char16_t*.
void NorvaFramework_Pdf_Info_SetTitle(void*, const char16_t*);
char16_t* NorvaFramework_Pdf_Info_GetAuthor(void*);
void NorvaFramework_Pdf_Info_SetAuthor(void*, const char16_t*);
char16_t* NorvaFramework_Pdf_Info_GetSubject(void*);
void NorvaFramework_Pdf_Info_SetSubject(void*, const char16_t*);
char16_t* NorvaFramework_Pdf_Info_GetKeywords(void*);
void NorvaFramework_Pdf_Info_SetKeywords(void*, const char16_t*);
char16_t* NorvaFramework_Pdf_Info_GetCreator(void*);
void NorvaFramework_Pdf_Info_SetCreator(void*, const char16_t*);
char16_t* NorvaFramework_Pdf_Info_GetProducer(void*);
void NorvaFramework_Pdf_Info_SetProducer(void*, const char16_t*);
// Dates cross as object handles and not as text, so both date getters return void* and both
// setters take it.
void* NorvaFramework_Pdf_Info_GetCreationDate(void*);
void NorvaFramework_Pdf_Info_SetCreationDate(void*, void*);
void* NorvaFramework_Pdf_Info_GetModificationDate(void*);
void NorvaFramework_Pdf_Info_SetModificationDate(void*, void*);
void NorvaFramework_Pdf_Info_Emit(void*, void*);
// The five declarations from here come from three macro rows in info.cpp: MEMORY_SIZE gives this
// one and OnMemorySizeChanged, IDENTITY gives the hash code and IsEqual, and DELETE gives the
// last.
uint32_t NorvaFramework_Pdf_Info_GetMemorySize(void*);
void NorvaFramework_Pdf_Info_OnMemorySizeChanged(void*);
int32_t NorvaFramework_Pdf_Info_GetNativeHashCode(void*);
uint32_t NorvaFramework_Pdf_Info_IsEqual(void*, void*);
void delete_NorvaFramework_Pdf_Info(void*);

// viewer_preferences.cpp
void* NorvaFramework_Pdf_ViewerPreferences_Create(void*);
// Catalog::GetViewerPreferences has a default argument, which C lacks, so it takes two exports.
// This one stands for create = false: when the key is absent, no dictionary is added.
void* NorvaFramework_Pdf_Catalog_GetViewerPreferences__SWIG_0(void*);
// A nonzero second argument means create = true, which adds an empty dictionary when the key is
// absent, so this getter can change the document.
void* NorvaFramework_Pdf_Catalog_GetViewerPreferences__SWIG_1(void*, uint32_t);
// From here to PickTrayByPdfSize the preferences are flags, which cross as uint32_t in both
// directions.
uint32_t NorvaFramework_Pdf_ViewerPreferences_DisplayDocumentTitle_get(void*);
void NorvaFramework_Pdf_ViewerPreferences_DisplayDocumentTitle_set(void*, uint32_t);
uint32_t NorvaFramework_Pdf_ViewerPreferences_CenterWindow_get(void*);
void NorvaFramework_Pdf_ViewerPreferences_CenterWindow_set(void*, uint32_t);
uint32_t NorvaFramework_Pdf_ViewerPreferences_FitWindow_get(void*);
void NorvaFramework_Pdf_ViewerPreferences_FitWindow_set(void*, uint32_t);
uint32_t NorvaFramework_Pdf_ViewerPreferences_HideToolBar_get(void*);
void NorvaFramework_Pdf_ViewerPreferences_HideToolBar_set(void*, uint32_t);
uint32_t NorvaFramework_Pdf_ViewerPreferences_HideMenuBar_get(void*);
void NorvaFramework_Pdf_ViewerPreferences_HideMenuBar_set(void*, uint32_t);
uint32_t NorvaFramework_Pdf_ViewerPreferences_HideWindowUI_get(void*);
void NorvaFramework_Pdf_ViewerPreferences_HideWindowUI_set(void*, uint32_t);
uint32_t NorvaFramework_Pdf_ViewerPreferences_PickTrayByPdfSize_get(void*);
void NorvaFramework_Pdf_ViewerPreferences_PickTrayByPdfSize_set(void*, uint32_t);
// From here to Duplex the values are signed int32_t, not the uint32_t of the flags above.
int32_t NorvaFramework_Pdf_ViewerPreferences_NumberOfCopies_get(void*);
void NorvaFramework_Pdf_ViewerPreferences_NumberOfCopies_set(void*, int32_t);
int32_t NorvaFramework_Pdf_ViewerPreferences_NonFullScreenPageMode_get(void*);
void NorvaFramework_Pdf_ViewerPreferences_NonFullScreenPageMode_set(void*, int32_t);
int32_t NorvaFramework_Pdf_ViewerPreferences_ReadingDirection_get(void*);
void NorvaFramework_Pdf_ViewerPreferences_ReadingDirection_set(void*, int32_t);
int32_t NorvaFramework_Pdf_ViewerPreferences_ViewArea_get(void*);
void NorvaFramework_Pdf_ViewerPreferences_ViewArea_set(void*, int32_t);
int32_t NorvaFramework_Pdf_ViewerPreferences_ViewClip_get(void*);
void NorvaFramework_Pdf_ViewerPreferences_ViewClip_set(void*, int32_t);
int32_t NorvaFramework_Pdf_ViewerPreferences_PrintArea_get(void*);
void NorvaFramework_Pdf_ViewerPreferences_PrintArea_set(void*, int32_t);
int32_t NorvaFramework_Pdf_ViewerPreferences_PrintClip_get(void*);
void NorvaFramework_Pdf_ViewerPreferences_PrintClip_set(void*, int32_t);
int32_t NorvaFramework_Pdf_ViewerPreferences_PrintScaling_get(void*);
void NorvaFramework_Pdf_ViewerPreferences_PrintScaling_set(void*, int32_t);
int32_t NorvaFramework_Pdf_ViewerPreferences_Duplex_get(void*);
void NorvaFramework_Pdf_ViewerPreferences_Duplex_set(void*, int32_t);
// The page range is an object and not a number, so it crosses as void* and has Get and Set in its
// names in place of the _get and _set endings.
void* NorvaFramework_Pdf_ViewerPreferences_GetPrintPageRange(void*);
void NorvaFramework_Pdf_ViewerPreferences_SetPrintPageRange(void*, void*);
void NorvaFramework_Pdf_ViewerPreferences_Emit(void*, void*);
uint32_t NorvaFramework_Pdf_ViewerPreferences_GetMemorySize(void*);
void NorvaFramework_Pdf_ViewerPreferences_OnMemorySizeChanged(void*);
int32_t NorvaFramework_Pdf_ViewerPreferences_GetNativeHashCode(void*);
uint32_t NorvaFramework_Pdf_ViewerPreferences_IsEqual(void*, void*);
void delete_NorvaFramework_Pdf_ViewerPreferences(void*);

} // extern "C"
