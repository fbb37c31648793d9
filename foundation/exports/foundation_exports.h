// The contract of the exports of the documents, event arguments, language
// detection, page ranges and the platform facade (see
// runtime/exports/runtime_exports.h).
#pragma once

#include "runtime/exports/runtime_exports.h"

// The callback the platform calls before it makes a temporary file.
typedef int32_t (*NfTempFileCallback)(const char16_t* path);

extern "C" {
// document.cpp
void delete_NorvaFramework_Plumbing_Document(void*);
// Handles are plain void*, so the compiler cannot tell a document from a catalog. Passing the
// right kind of handle is up to the caller.
int32_t NorvaFramework_Plumbing_Document_GetNativeHashCode(void*);
// Yes-or-no answers and flags cross as uint32_t, whose width is fixed, while the size of a C++
// bool is left to the compiler.
uint32_t NorvaFramework_Plumbing_Document_IsEqual(void*, void*);
uint32_t NorvaFramework_Plumbing_Document_GetMemorySize(void*);
void NorvaFramework_Plumbing_Document_OnMemorySizeChanged(void*);
// Close returns a value, while Create, Open and the save functions return nothing.
uint32_t NorvaFramework_Plumbing_Document_Close(void*);
void NorvaFramework_Plumbing_Document_Create(void*);
void* NorvaFramework_Plumbing_Document_GetCatalog(void*);
const char16_t* NorvaFramework_Plumbing_Document_GetExtension(void*);
// For the document, __SWIG_0 is the shortest form and higher numbers add arguments. C linkage puts
// no parameter types into the symbol, so binding the wrong number is not noticed when linking.
void NorvaFramework_Plumbing_Document_Open__SWIG_0(void*);
void NorvaFramework_Plumbing_Document_Open__SWIG_1(void*, const char16_t*);
// The text getters of documents and event arguments return const char16_t*, the language, page
// range and platform functions a plain char16_t*. A definition with the other return type would
// not compile against this header.
const char16_t* NorvaFramework_Plumbing_Document_GetPath(void*);
void NorvaFramework_Plumbing_Document_SetPath(void*, const char16_t*);
void NorvaFramework_Plumbing_Document_SetTemporaryPath(void*, const char16_t*);
// The arguments grow from none to mode to mode plus optimization flag; the SaveAs group follows
// the same steps after its path.
void NorvaFramework_Plumbing_Document_Save__SWIG_0(void*);
void NorvaFramework_Plumbing_Document_Save__SWIG_1(void*, int32_t);
void NorvaFramework_Plumbing_Document_Save__SWIG_2(void*, int32_t, uint32_t);
void NorvaFramework_Plumbing_Document_SaveAs__SWIG_0(void*, const char16_t*);
void NorvaFramework_Plumbing_Document_SaveAs__SWIG_1(void*, const char16_t*, int32_t);
void NorvaFramework_Plumbing_Document_SaveAs__SWIG_2(void*, const char16_t*, int32_t, uint32_t);
// The optimized saves take no flag, so their longest forms end with the mode.
void NorvaFramework_Plumbing_Document_SaveOptimized__SWIG_0(void*);
void NorvaFramework_Plumbing_Document_SaveOptimized__SWIG_1(void*, int32_t);
void NorvaFramework_Plumbing_Document_SaveOptimizedAs__SWIG_0(void*, const char16_t*);
void NorvaFramework_Plumbing_Document_SaveOptimizedAs__SWIG_1(void*, const char16_t*, int32_t);
uint32_t NorvaFramework_Plumbing_Document_GetLastError(void*);
uint32_t NorvaFramework_Plumbing_Document_GetObjectType(void*);
uint32_t NorvaFramework_Plumbing_Document_IsLoaded_get(void*);
// A property is a _get and _set pair in which the value type of the getter is the last parameter
// type of the setter; the two have to change together.
uint32_t NorvaFramework_Plumbing_Document_RequiresOptimization_get(void*);
void NorvaFramework_Plumbing_Document_RequiresOptimization_set(void*, uint32_t);
int32_t NorvaFramework_Plumbing_Document_OverwriteMode_get(void*);
void NorvaFramework_Plumbing_Document_OverwriteMode_set(void*, int32_t);
uint32_t NorvaFramework_Plumbing_Document_Dirty_get(void*);
void NorvaFramework_Plumbing_Document_Dirty_set(void*, uint32_t);
// The catalog and the pages collection have creating functions, unlike the document above.
void* new_NorvaFramework_Plumbing_ICatalog();
void delete_NorvaFramework_Plumbing_ICatalog(void*);
int32_t NorvaFramework_Plumbing_ICatalog_GetNativeHashCode(void*);
uint32_t NorvaFramework_Plumbing_ICatalog_IsEqual(void*, void*);
uint32_t NorvaFramework_Plumbing_ICatalog_GetMemorySize(void*);
void NorvaFramework_Plumbing_ICatalog_OnMemorySizeChanged(void*);
int32_t NorvaFramework_Plumbing_ICatalog_GetCurrentPage(void*);
// The result is a handle again, not an array or a count; a count comes from PageCount_get of the
// collection.
void* NorvaFramework_Plumbing_ICatalog_GetPages(void*);
uint32_t NorvaFramework_Plumbing_ICatalog_GetObjectType(void*);
void* new_NorvaFramework_Plumbing_IPagesCollection();
void delete_NorvaFramework_Plumbing_IPagesCollection(void*);
int32_t NorvaFramework_Plumbing_IPagesCollection_GetNativeHashCode(void*);
uint32_t NorvaFramework_Plumbing_IPagesCollection_IsEqual(void*, void*);
// Counts and page numbers are signed int32_t, unlike the unsigned flags.
int32_t NorvaFramework_Plumbing_IPagesCollection_PageCount_get(void*);

// event_args.cpp
void* new_NorvaFramework_ProgressEventArgs__SWIG_0();
// The order is progress, maximum, status code, description, custom data. The first three share one
// type, so swapping them compiles without a warning.
void* new_NorvaFramework_ProgressEventArgs__SWIG_1(int32_t, int32_t, int32_t, const char16_t*, uint64_t);
void NorvaFramework_ProgressEventArgs_Cancel(void*);
// The getter has no setter beside it: through these functions a caller can cancel, but cannot take
// the cancellation back.
uint32_t NorvaFramework_ProgressEventArgs_IsCanceled_get(void*);
int32_t NorvaFramework_ProgressEventArgs_Progress_get(void*);
void NorvaFramework_ProgressEventArgs_Progress_set(void*, int32_t);
int32_t NorvaFramework_ProgressEventArgs_MaxProgress_get(void*);
void NorvaFramework_ProgressEventArgs_MaxProgress_set(void*, int32_t);
int32_t NorvaFramework_ProgressEventArgs_StatusCode_get(void*);
void NorvaFramework_ProgressEventArgs_StatusCode_set(void*, int32_t);
const char16_t* NorvaFramework_ProgressEventArgs_GetStatusDescription(void*);
void NorvaFramework_ProgressEventArgs_SetStatusDescription(void*, const char16_t*);
// The 64-bit value is handed in at creation and can be read back here, with no function to replace
// it later.
uint64_t NorvaFramework_ProgressEventArgs_GetCustomData(void*);
void delete_NorvaFramework_ProgressEventArgs(void*);
int32_t NorvaFramework_ProgressEventArgs_GetNativeHashCode(void*);
uint32_t NorvaFramework_ProgressEventArgs_IsEqual(void*, void*);
void NorvaFramework_ProgressEventArgs_OnMemorySizeChanged(void*);
void* new_NorvaFramework_WarningEventArgs(const char16_t*, uint64_t);
const char16_t* NorvaFramework_WarningEventArgs_GetDescription(void*);
void NorvaFramework_WarningEventArgs_SetDescription(void*, const char16_t*);
uint64_t NorvaFramework_WarningEventArgs_GetCustomData(void*);
uint32_t NorvaFramework_WarningEventArgs_GetObjectType(void*);
// Warning is read-only at this boundary, whereas the description can be replaced.
uint32_t NorvaFramework_WarningEventArgs_Warning_get(void*);
void delete_NorvaFramework_WarningEventArgs(void*);
int32_t NorvaFramework_WarningEventArgs_GetNativeHashCode(void*);
uint32_t NorvaFramework_WarningEventArgs_IsEqual(void*, void*);
void NorvaFramework_WarningEventArgs_OnMemorySizeChanged(void*);
void* new_NorvaFramework_PdfAWarningEventArgs(const char16_t*, uint64_t);
// DynamicCast and SWIGSmartPtrUpcast are the two ways between the warning types: the first takes a
// base handle, the second a derived one.
void* NorvaFramework_PdfAWarningEventArgs_DynamicCast(void*);
void delete_NorvaFramework_PdfAWarningEventArgs(void*);
void* NorvaFramework_PdfAWarningEventArgs_SWIGSmartPtrUpcast(void*);

// language.cpp
void* new_NorvaFramework_Language_Language();
// Here the numbering runs the other way from the document: __SWIG_0 is the full form and __SWIG_1
// leaves out the option.
char16_t* NorvaFramework_Language_Language_Detect__SWIG_0(void*, const char16_t*, uint32_t);
char16_t* NorvaFramework_Language_Language_Detect__SWIG_1(void*, const char16_t*);
// Nothing is returned, so findings can come back only through the last two handles, the languages
// and then the scores. The caller has to create both arrays before the call.
void NorvaFramework_Language_Language_DetectLanguages(void*, const char16_t*, uint32_t, void*, void*);
uint32_t NorvaFramework_Language_Language_IsWord(void*, const char16_t*, const char16_t*);
// Three texts of the same type follow the handle: first part, second part, language. The compiler
// cannot notice a wrong order.
uint32_t NorvaFramework_Language_Language_IsSoftHyphen(void*, const char16_t*, const char16_t*, const char16_t*);
uint32_t NorvaFramework_Language_Language_HarvestWords(void*, const char16_t*, const char16_t*);
void delete_NorvaFramework_Language_Language(void*);
int32_t NorvaFramework_Language_Language_GetNativeHashCode(void*);
uint32_t NorvaFramework_Language_Language_IsEqual(void*, void*);
uint32_t NorvaFramework_Language_Language_GetMemorySize(void*);
void NorvaFramework_Language_Language_OnMemorySizeChanged(void*);

// page_range.cpp
void* new_NorvaFramework_PageRange__SWIG_3(void*);
void* new_NorvaFramework_PageRange__SWIG_4(void*);
// The form with options takes the same document handle as __SWIG_4, followed by a signed number.
void* new_NorvaFramework_PageRange__SWIG_5(void*, int32_t);
// Parse and SafeParse have the same signature and differ on unreadable text: Parse raises
// InvalidPageRangeFormat, SafeParse passes the empty result on.
void* NorvaFramework_PageRange_Parse(const char16_t*);
void* NorvaFramework_PageRange_SafeParse(const char16_t*);
void* NorvaFramework_PageRange_ToArray(void*, int32_t);
// The full form takes the page and then the page count; the short form stands for a page count of
// -1.
uint32_t NorvaFramework_PageRange_ContainsPage__SWIG_0(void*, int32_t, int32_t);
uint32_t NorvaFramework_PageRange_ContainsPage__SWIG_1(void*, int32_t);
uint32_t NorvaFramework_PageRange_VerifyContinuous(void*);
// Parse is the counterpart that takes a text and returns a handle.
char16_t* NorvaFramework_PageRange_ToString(void*);
int32_t NorvaFramework_PageRange_Count_get(void*);
int32_t NorvaFramework_PageRange_First_get(void*);
int32_t NorvaFramework_PageRange_Last_get(void*);
uint32_t NorvaFramework_PageRange_GetMemorySize(void*);
void NorvaFramework_PageRange_OnMemorySizeChanged(void*);
int32_t NorvaFramework_PageRange_GetNativeHashCode(void*);
uint32_t NorvaFramework_PageRange_IsEqual(void*, void*);
void delete_NorvaFramework_PageRange(void*);

// platform_directory.cpp
char16_t* NorvaFramework_Platform_Directory_GetCurrentDirectory();
uint32_t NorvaFramework_Platform_Directory_Exists(const char16_t*);
uint32_t NorvaFramework_Platform_Directory_CreateDirectory(const char16_t*);
// The form without the flag deletes without recursion, as if 0 had been passed.
uint32_t NorvaFramework_Platform_Directory_Delete__SWIG_0(const char16_t*, uint32_t);
uint32_t NorvaFramework_Platform_Directory_Delete__SWIG_1(const char16_t*);
// The listings have no short form, so the recursion flag must be given on each call; the result is
// a handle.
void* NorvaFramework_Platform_Directory_GetFiles(const char16_t*, uint32_t);
void* NorvaFramework_Platform_Directory_GetFolders(const char16_t*, uint32_t);
void* NorvaFramework_Platform_Directory_GetContents(const char16_t*, uint32_t);
// Directory, File, Path and Platform have a delete_ function here though nothing in this header
// creates them.
void delete_NorvaFramework_Platform_Directory(void*);

// platform_file.cpp
char16_t* NorvaFramework_Platform_File_ReadAllText(const char16_t*);
// The path comes before the text. Both have the same type, so exchanged arguments compile and
// would use the content as a path.
uint32_t NorvaFramework_Platform_File_WriteAllText(const char16_t*, const char16_t*);
uint32_t NorvaFramework_Platform_File_Exists(const char16_t*);
uint32_t NorvaFramework_Platform_File_Delete(const char16_t*);
// Source comes before destination, then the overwrite flag; the short forms act as if the flag
// were 0.
uint32_t NorvaFramework_Platform_File_Move__SWIG_0(const char16_t*, const char16_t*, uint32_t);
uint32_t NorvaFramework_Platform_File_Move__SWIG_1(const char16_t*, const char16_t*);
uint32_t NorvaFramework_Platform_File_Copy__SWIG_0(const char16_t*, const char16_t*, uint32_t);
uint32_t NorvaFramework_Platform_File_Copy__SWIG_1(const char16_t*, const char16_t*);
void delete_NorvaFramework_Platform_File(void*);

// platform_path.cpp
char16_t* NorvaFramework_Platform_Path_GetDirectoryName(const char16_t*);
char16_t* NorvaFramework_Platform_Path_GetFullPath(const char16_t*);
char16_t* NorvaFramework_Platform_Path_GetFileName(const char16_t*);
char16_t* NorvaFramework_Platform_Path_GetFileNameWithoutExtension(const char16_t*);
char16_t* NorvaFramework_Platform_Path_GetExtension(const char16_t*);
char16_t* NorvaFramework_Platform_Path_RemoveBackslash(const char16_t*);
// The two-text functions are not symmetric: the path to work on is first, the replacement or
// second part follows.
char16_t* NorvaFramework_Platform_Path_ChangeExtension(const char16_t*, const char16_t*);
char16_t* NorvaFramework_Platform_Path_ChangeFileName(const char16_t*, const char16_t*);
char16_t* NorvaFramework_Platform_Path_Combine(const char16_t*, const char16_t*);
char16_t* NorvaFramework_Platform_Path_GetExecutablePath();
uint32_t NorvaFramework_Platform_Path_IsRooted(const char16_t*);
void delete_NorvaFramework_Platform_Path(void*);

// platform_settings.cpp
char16_t* NorvaFramework_Platform_Platform_GetSupportDirectory();
char16_t* NorvaFramework_Platform_Platform_GetAppDataDirectory();
char16_t* NorvaFramework_Platform_Platform_GetCMapDirectory();
char16_t* NorvaFramework_Platform_Platform_GetColorProfileDirectory();
char16_t* NorvaFramework_Platform_Platform_GetFontDirectory();
char16_t* NorvaFramework_Platform_Platform_GetFontsDataBaseFile();
char16_t* NorvaFramework_Platform_Platform_GetTempDirectory();
char16_t* NorvaFramework_Platform_Platform_GetFullVersion();
char16_t* NorvaFramework_Platform_Platform_GetVersion();
char16_t* NorvaFramework_Platform_Platform_GetBuild();
char16_t* NorvaFramework_Platform_Platform_GetLogFilename();
void NorvaFramework_Platform_Platform_SetAppDataDirectory(const char16_t*);
void NorvaFramework_Platform_Platform_SetCMapDirectory(const char16_t*);
void NorvaFramework_Platform_Platform_SetColorProfileDirectory(const char16_t*);
void NorvaFramework_Platform_Platform_SetFontDirectory(const char16_t*);
void NorvaFramework_Platform_Platform_SetFontsDataBaseFile(const char16_t*);
void NorvaFramework_Platform_Platform_SetLogFilename(const char16_t*);
void NorvaFramework_Platform_Platform_WriteToLog(const char16_t*);
// The callback gets a path and nothing else, so state of the caller has to be reached some other
// way. The function must stay callable while it is registered.
void NorvaFramework_Platform_Platform_SetNativeTempFileIsAboutToBeCreatedCallback(NfTempFileCallback);
// Unlike the directory and file name setters, this one returns a value.
uint32_t NorvaFramework_Platform_Platform_SetWarningLevel(int32_t);
int32_t NorvaFramework_Platform_Platform_GetWarningLevel();
// The argument is a signed int32_t, not the uint32_t of the flags above; a binding has to declare
// it so.
void NorvaFramework_Platform_Platform_SupportPlatformIndependentPaths(int32_t);
void NorvaFramework_Platform_Platform_Terminate();
void delete_NorvaFramework_Platform_Platform(void*);

} // extern "C"
