// The contract of the exports of the PDF object wrappers and their
// collections (see runtime/exports/runtime_exports.h).
#pragma once

#include "runtime/exports/runtime_exports.h"

extern "C" {
// pdf_array.cpp
void* NorvaFramework_Pdf_Plumbing_PdfArray_DynamicCast(void*);
// The way up to the base class, while DynamicCast is the way down from a PdfItem box. Exports take
// untyped pointers, so a box of the wrong class compiles without complaint.
void* NorvaFramework_Pdf_Plumbing_PdfArray_SWIGSmartPtrUpcast(void*);
// Each class has its own delete_ because a void* does not say what it points to; a box must not be
// given to the delete_ of another class.
void delete_NorvaFramework_Pdf_Plumbing_PdfArray(void*);
// The argument is the box of the document the new array belongs to, not an array to copy.
void* new_NorvaFramework_Pdf_Plumbing_PdfArray(void*);
char16_t* NorvaFramework_Pdf_Plumbing_PdfArray_ToString(void*);
// Signed, like the index that Get takes, so a caller can count and index with one type.
int32_t NorvaFramework_Pdf_Plumbing_PdfArray_Count_get(void*);
void* NorvaFramework_Pdf_Plumbing_PdfArray_Get(void*, int32_t);
// C linkage has no overloading, so the forms of one C++ name are told apart by suffix. This one
// returns a number; the form with an int32_t argument returns nothing.
int32_t NorvaFramework_Pdf_Plumbing_PdfArray_Add__SWIG_0(void*, void*);
void NorvaFramework_Pdf_Plumbing_PdfArray_Add__SWIG_1(void*, void*, int32_t);
void* NorvaFramework_Pdf_Plumbing_PdfArray_GetPdfArrayItemsCollection(void*);
void NorvaFramework_Pdf_Plumbing_PdfArray_Clear(void*);
// This flag and the two below carry the names of members of .NET's IList and ICollection.
uint32_t NorvaFramework_Pdf_Plumbing_PdfArray_IsReadOnly(void*);
uint32_t NorvaFramework_Pdf_Plumbing_PdfArray_IsFixedSize(void*);
uint32_t NorvaFramework_Pdf_Plumbing_PdfArray_IsSynchronized(void*);

// pdf_collections.cpp
NF_DECLARE_LIST(NorvaFramework_Pdf_Plumbing_PdfArrayItemsCollection, void*, void*)
NF_DECLARE_MAP(NorvaFramework_Pdf_Plumbing_PdfDictionaryItemsCollection)
NF_DECLARE_MAP(NorvaFramework_Pdf_Plumbing_PdfNamedDestinationsCollection)

// pdf_date.cpp
void* new_NorvaFramework_Pdf_Plumbing_PdfDate__SWIG_0();
// A date needs no document, as the form without arguments shows. PdfDate also has no upcast or
// DynamicCast here, so do not pass its box where a PdfItem box is expected.
void* new_NorvaFramework_Pdf_Plumbing_PdfDate__SWIG_1(void*);
void* new_NorvaFramework_Pdf_Plumbing_PdfDate__SWIG_2(const char16_t*);
void* NorvaFramework_Pdf_Plumbing_PdfDate_Parse(const char16_t*);
void* NorvaFramework_Pdf_Plumbing_PdfDate_SafeParse(const char16_t*);
uint32_t NorvaFramework_Pdf_Plumbing_PdfDate_IsValid_get(void*);
void* NorvaFramework_Pdf_Plumbing_PdfDate_GetDateTime(void*);
void NorvaFramework_Pdf_Plumbing_PdfDate_SetDateTime(void*, void*);
void* NorvaFramework_Pdf_Plumbing_PdfDate_GetUtcOffset(void*);
void NorvaFramework_Pdf_Plumbing_PdfDate_SetUtcOffset(void*, void*);
// Whether an offset is defined is kept apart from the offset itself, so a zero offset and an
// absent one can be told apart. PDF date strings may leave the time zone out.
uint32_t NorvaFramework_Pdf_Plumbing_PdfDate_GetUtcOffsetDefined(void*);
void NorvaFramework_Pdf_Plumbing_PdfDate_SetUtcOffsetDefined(void*, uint32_t);
char16_t* NorvaFramework_Pdf_Plumbing_PdfDate_ToString(void*);
// XMP metadata writes dates in a profile of ISO 8601, while PDF strings use the D: form, so the
// XMP text has an export of its own.
char16_t* NorvaFramework_Pdf_Plumbing_PdfDate_ToStringXmp(void*);
uint32_t NorvaFramework_Pdf_Plumbing_PdfDate_GetMemorySize(void*);
void NorvaFramework_Pdf_Plumbing_PdfDate_OnMemorySizeChanged(void*);
// Hash, equality and memory size are declared again for PdfDate because its boxes do not go
// through the PdfItem exports.
int32_t NorvaFramework_Pdf_Plumbing_PdfDate_GetNativeHashCode(void*);
// Must agree with GetNativeHashCode: two dates that are equal here need the same hash, or a hash
// table in the front end will miss one of them.
uint32_t NorvaFramework_Pdf_Plumbing_PdfDate_IsEqual(void*, void*);
void delete_NorvaFramework_Pdf_Plumbing_PdfDate(void*);

// pdf_dictionary.cpp
void* NorvaFramework_Pdf_Plumbing_PdfDictionary_DynamicCast(void*);
void* NorvaFramework_Pdf_Plumbing_PdfDictionary_SWIGSmartPtrUpcast(void*);
void delete_NorvaFramework_Pdf_Plumbing_PdfDictionary(void*);
void* new_NorvaFramework_Pdf_Plumbing_PdfDictionary(void*);
char16_t* NorvaFramework_Pdf_Plumbing_PdfDictionary_ToString(void*);
int32_t NorvaFramework_Pdf_Plumbing_PdfDictionary_Count_get(void*);
void* NorvaFramework_Pdf_Plumbing_PdfDictionary_GetPdfDictionaryItemsCollection(void*);
// Takes a position, where GetDictionaryValue takes a key. Adding or clearing entries can make a
// remembered position stale.
void* NorvaFramework_Pdf_Plumbing_PdfDictionary_GetDictionaryValueByIndex(void*, int32_t);
char16_t* NorvaFramework_Pdf_Plumbing_PdfDictionary_GetDictionaryKey(void*, int32_t);
void* NorvaFramework_Pdf_Plumbing_PdfDictionary_GetDictionaryValue(void*, const char16_t*);
void NorvaFramework_Pdf_Plumbing_PdfDictionary_SetDictionaryValue(void*, const char16_t*, void*);
void NorvaFramework_Pdf_Plumbing_PdfDictionary_Add(void*, const char16_t*, void*);
void NorvaFramework_Pdf_Plumbing_PdfDictionary_AddPdfType(void*, const char16_t*, int32_t);
// Dictionary keys are PDF names, which are case-sensitive: Type and type are two different keys.
uint32_t NorvaFramework_Pdf_Plumbing_PdfDictionary_ContainsKey(void*, const char16_t*);
char16_t* NorvaFramework_Pdf_Plumbing_PdfDictionary_GetType(void*);
void NorvaFramework_Pdf_Plumbing_PdfDictionary_Clear(void*);
uint32_t NorvaFramework_Pdf_Plumbing_PdfDictionary_ClearMetadata(void*);

// pdf_item.cpp
void delete_NorvaFramework_Pdf_Plumbing_PdfItem(void*);
// Expects a PdfItem box, as the other PdfItem exports do, so a box of a derived wrapper has to be
// upcast first.
int32_t NorvaFramework_Pdf_Plumbing_PdfItem_GetNativeHashCode(void*);
uint32_t NorvaFramework_Pdf_Plumbing_PdfItem_IsEqual(void*, void*);
// The size is a 32-bit number and so can tell at most 4294967295 bytes.
uint32_t NorvaFramework_Pdf_Plumbing_PdfItem_GetMemorySize(void*);
void NorvaFramework_Pdf_Plumbing_PdfItem_OnMemorySizeChanged(void*);
char16_t* NorvaFramework_Pdf_Plumbing_PdfItem_ToString(void*);
// Pages, outlines and outline items have an Emit export of their own, which takes a box of their
// class.
void NorvaFramework_Pdf_Plumbing_PdfItem_Emit(void*, void*);
// Not the same query as PdfObjectType_get: the two call different C++ functions and differ in
// signedness, so do not compare a number from one with a number from the other.
int32_t NorvaFramework_Pdf_Plumbing_PdfItem_GetObjectType(void*);
uint32_t NorvaFramework_Pdf_Plumbing_PdfItem_PdfObjectType_get(void*);
void* NorvaFramework_Pdf_Plumbing_PdfItem_GetHandle(void*);
void* NorvaFramework_Pdf_Plumbing_PdfItem_GetIndirectionItem__SWIG_0(void*);
void* NorvaFramework_Pdf_Plumbing_PdfItem_GetIndirectionItem__SWIG_1(void*, const char16_t*);
void* NorvaFramework_Pdf_Plumbing_PdfItem_GetIndirectionObject(void*);

// pdf_object.cpp
void* NorvaFramework_Pdf_Plumbing_PdfObject_DynamicCast(void*);
void* NorvaFramework_Pdf_Plumbing_PdfObject_SWIGSmartPtrUpcast(void*);
void delete_NorvaFramework_Pdf_Plumbing_PdfObject(void*);
void* new_NorvaFramework_Pdf_Plumbing_PdfObject(void*);
char16_t* NorvaFramework_Pdf_Plumbing_PdfObject_ToString(void*);
// Unsigned here but signed in PdfReference, so convert before comparing. Object 7 reads the same
// in both, while a number above 2147483647 would not.
uint32_t NorvaFramework_Pdf_Plumbing_PdfObject_ObjectId_get(void*);
// In PDF an indirect object is identified by object number and generation together, so compare
// both.
uint32_t NorvaFramework_Pdf_Plumbing_PdfObject_GenerationId_get(void*);
void* NorvaFramework_Pdf_Plumbing_PdfObject_GetItem(void*);

// pdf_pages.cpp
void delete_NorvaFramework_Pdf_Plumbing_PdfPages(void*);
void* NorvaFramework_Pdf_Plumbing_PdfPages_SWIGSmartPtrUpcast(void*);
void* new_NorvaFramework_Pdf_Plumbing_PdfPages(void*);
// PdfPages has two DynamicCast forms, told apart by suffix because both take a void*. The C
// signature does not show which kind of box each one expects.
void* NorvaFramework_Pdf_Plumbing_PdfPages_DynamicCast__SWIG_0(void*);
void* NorvaFramework_Pdf_Plumbing_PdfPages_DynamicCast__SWIG_1(void*);
// The interface belongs to the general Plumbing namespace, not to the PDF one, hence the prefix
// without Pdf.
void* NorvaFramework_Plumbing_IPagesCollection_DynamicCast(void*);
int32_t NorvaFramework_Pdf_Plumbing_PdfPages_PageCount_get(void*);
// In a PDF page tree the kids may be pages or further nodes, so their number is not the page
// count: a root with 2 nodes of 5 pages each has 2 kids and 10 pages.
void* NorvaFramework_Pdf_Plumbing_PdfPages_GetKids(void*);
// By the PDF standard pages can inherit the media box, crop box, rotation and resources from such
// a node, but not the bleed, trim or art box.
void* NorvaFramework_Pdf_Plumbing_PdfPages_GetMediaBox(void*);
void* NorvaFramework_Pdf_Plumbing_PdfPages_GetCropBox(void*);
void* NorvaFramework_Pdf_Plumbing_PdfPages_GetBleedBox(void*);
void* NorvaFramework_Pdf_Plumbing_PdfPages_GetTrimBox(void*);
void* NorvaFramework_Pdf_Plumbing_PdfPages_GetArtBox(void*);
// The PDF standard allows only multiples of 90 degrees for a page's rotation.
int32_t NorvaFramework_Pdf_Plumbing_PdfPages_GetRotation(void*);
// The root of a page tree has no parent, so a walk upwards has to expect an end.
void* NorvaFramework_Pdf_Plumbing_PdfPages_GetParent(void*);
void* NorvaFramework_Pdf_Plumbing_PdfPages_GetResources(void*);
void* NorvaFramework_Pdf_Plumbing_PdfKids_DynamicCast(void*);
void* NorvaFramework_Pdf_Plumbing_PdfKids_SWIGSmartPtrUpcast(void*);
void delete_NorvaFramework_Pdf_Plumbing_PdfKids(void*);
void* new_NorvaFramework_Pdf_Plumbing_PdfKids(void*);

// pdf_rectangle.cpp
void* NorvaFramework_Pdf_Plumbing_PdfRectangle_DynamicCast(void*);
void* NorvaFramework_Pdf_Plumbing_PdfRectangle_SWIGSmartPtrUpcast(void*);
void delete_NorvaFramework_Pdf_Plumbing_PdfRectangle(void*);
void* new_NorvaFramework_Pdf_Plumbing_PdfRectangle__SWIG_0(void*);
// The document box comes first. The four coordinates share one type, so a swapped pair still
// compiles.
void* new_NorvaFramework_Pdf_Plumbing_PdfRectangle__SWIG_1(void*, double, double, double, double);
double NorvaFramework_Pdf_Plumbing_PdfRectangle_Left_get(void*);
// In PDF's default user space y grows upwards, so the upper edge has the larger y.
double NorvaFramework_Pdf_Plumbing_PdfRectangle_Top_get(void*);
double NorvaFramework_Pdf_Plumbing_PdfRectangle_Right_get(void*);
double NorvaFramework_Pdf_Plumbing_PdfRectangle_Bottom_get(void*);

// pdf_reference.cpp
void* NorvaFramework_Pdf_Plumbing_PdfReference_DynamicCast(void*);
void* NorvaFramework_Pdf_Plumbing_PdfReference_SWIGSmartPtrUpcast(void*);
void delete_NorvaFramework_Pdf_Plumbing_PdfReference(void*);
void* new_NorvaFramework_Pdf_Plumbing_PdfReference(void*);
char16_t* NorvaFramework_Pdf_Plumbing_PdfReference_ToString(void*);
int32_t NorvaFramework_Pdf_Plumbing_PdfReference_ObjectId_get(void*);
// Object number and generation are set by separate calls; between them the reference names a mixed
// pair, so set both before using it.
void NorvaFramework_Pdf_Plumbing_PdfReference_ObjectId_set(void*, int32_t);
int32_t NorvaFramework_Pdf_Plumbing_PdfReference_GenerationId_get(void*);
void NorvaFramework_Pdf_Plumbing_PdfReference_GenerationId_set(void*, int32_t);
void* NorvaFramework_Pdf_Plumbing_PdfReference_GetObject(void*);

// pdf_scalars.cpp
void* NorvaFramework_Pdf_Plumbing_PdfNull_DynamicCast(void*);
void* NorvaFramework_Pdf_Plumbing_PdfNull_SWIGSmartPtrUpcast(void*);
void delete_NorvaFramework_Pdf_Plumbing_PdfNull(void*);
void* new_NorvaFramework_Pdf_Plumbing_PdfNull(void*);
char16_t* NorvaFramework_Pdf_Plumbing_PdfNull_ToString(void*);
void* NorvaFramework_Pdf_Plumbing_PdfNumber_DynamicCast(void*);
void* NorvaFramework_Pdf_Plumbing_PdfNumber_SWIGSmartPtrUpcast(void*);
void delete_NorvaFramework_Pdf_Plumbing_PdfNumber(void*);
void* new_NorvaFramework_Pdf_Plumbing_PdfNumber(void*);
char16_t* NorvaFramework_Pdf_Plumbing_PdfNumber_ToString(void*);
// One type serves PDF's integers and reals; a double holds whole numbers exactly up to 2 to the
// power of 53.
double NorvaFramework_Pdf_Plumbing_PdfNumber_Value_get(void*);
void NorvaFramework_Pdf_Plumbing_PdfNumber_Value_set(void*, double);
void* NorvaFramework_Pdf_Plumbing_PdfName_DynamicCast(void*);
void* NorvaFramework_Pdf_Plumbing_PdfName_SWIGSmartPtrUpcast(void*);
void delete_NorvaFramework_Pdf_Plumbing_PdfName(void*);
void* new_NorvaFramework_Pdf_Plumbing_PdfName(void*);
char16_t* NorvaFramework_Pdf_Plumbing_PdfName_ToString(void*);
char16_t* NorvaFramework_Pdf_Plumbing_PdfName_GetValue(void*);
void NorvaFramework_Pdf_Plumbing_PdfName_SetValue(void*, const char16_t*);
void* NorvaFramework_Pdf_Plumbing_PdfBoolean_DynamicCast(void*);
void* NorvaFramework_Pdf_Plumbing_PdfBoolean_SWIGSmartPtrUpcast(void*);
void delete_NorvaFramework_Pdf_Plumbing_PdfBoolean(void*);
char16_t* NorvaFramework_Pdf_Plumbing_PdfBoolean_ToString(void*);
// The suffix is part of the exported name that front ends bind to, so it has to stay even with a
// single form declared here.
void* new_NorvaFramework_Pdf_Plumbing_PdfBoolean__SWIG_1(void*);
uint32_t NorvaFramework_Pdf_Plumbing_PdfBoolean_Value_get(void*);
void NorvaFramework_Pdf_Plumbing_PdfBoolean_Value_set(void*, uint32_t);

// pdf_stream_object.cpp
void* NorvaFramework_Pdf_Plumbing_PdfStreamObject_DynamicCast(void*);
void* NorvaFramework_Pdf_Plumbing_PdfStreamObject_SWIGSmartPtrUpcast(void*);
void delete_NorvaFramework_Pdf_Plumbing_PdfStreamObject(void*);
void* new_NorvaFramework_Pdf_Plumbing_PdfStreamObject(void*);
// In PDF a stream's Length counts the bytes as stored, before any filter is undone, so use
// DataLength_get for the bytes behind Data_get.
int32_t NorvaFramework_Pdf_Plumbing_PdfStreamObject_Length_get(void*);
// A bare byte pointer and not a box, so it must not go to a delete_ export. The bytes may contain
// zeros, so their end cannot be found by looking for a terminator.
const uint8_t* NorvaFramework_Pdf_Plumbing_PdfStreamObject_Data_get(void*);
uint32_t NorvaFramework_Pdf_Plumbing_PdfStreamObject_DataLength_get(void*);
char16_t* NorvaFramework_Pdf_Plumbing_PdfStreamObject_GetDataAsString(void*);
void* NorvaFramework_Pdf_Plumbing_PdfStreamObject_ToBitmap(void*, void*);

// pdf_string.cpp
void* NorvaFramework_Pdf_Plumbing_PdfString_DynamicCast(void*);
void* NorvaFramework_Pdf_Plumbing_PdfString_SWIGSmartPtrUpcast(void*);
void delete_NorvaFramework_Pdf_Plumbing_PdfString(void*);
void* new_NorvaFramework_Pdf_Plumbing_PdfString(void*);
char16_t* NorvaFramework_Pdf_Plumbing_PdfString_ToString(void*);
// The raw value is passed as void* and not as text because a PDF string is a sequence of bytes
// that need not be readable characters.
void* NorvaFramework_Pdf_Plumbing_PdfString_GetRawValue(void*);
void NorvaFramework_Pdf_Plumbing_PdfString_SetRawValue(void*, void*);
char16_t* NorvaFramework_Pdf_Plumbing_PdfString_GetValue(void*);
void NorvaFramework_Pdf_Plumbing_PdfString_SetValue(void*, const char16_t*);

} // extern "C"
