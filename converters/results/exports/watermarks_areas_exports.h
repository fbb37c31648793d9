// The contract of the exports of the watermark and selected-area classes
// (see runtime/exports/runtime_exports.h).
#pragma once

#include "runtime/exports/runtime_exports.h"

extern "C" {
// watermarks.cpp
void* new_NorvaFramework_Converters_Plumbing_TextWatermark();
// Pairs with the constructor above and with Parse, which also hands out a text watermark handle.
void delete_NorvaFramework_Converters_Plumbing_TextWatermark(void*);
// Declared for NF_EXPORT_IDENTITY, whose one row also supplies IsEqual.
int32_t NorvaFramework_Converters_Plumbing_TextWatermark_GetNativeHashCode(void*);
uint32_t NorvaFramework_Converters_Plumbing_TextWatermark_IsEqual(void*, void*);
uint32_t NorvaFramework_Converters_Plumbing_TextWatermark_GetMemorySize(void*);
void NorvaFramework_Converters_Plumbing_TextWatermark_OnMemorySizeChanged(void*);
// Takes text instead of a handle because it makes the watermark.
void* NorvaFramework_Converters_Plumbing_TextWatermark_Parse(const char16_t*);
char16_t* NorvaFramework_Converters_Plumbing_TextWatermark_ToString(void*);
const char16_t* NorvaFramework_Converters_Plumbing_TextWatermark_GetText(void*);
void NorvaFramework_Converters_Plumbing_TextWatermark_SetText(void*, const char16_t*);
const char16_t* NorvaFramework_Converters_Plumbing_TextWatermark_GetUrl(void*);
void NorvaFramework_Converters_Plumbing_TextWatermark_SetUrl(void*, const char16_t*);
void* NorvaFramework_Converters_Plumbing_TextWatermark_GetColor(void*);
// The second argument may be null, which sets the default colour.
void NorvaFramework_Converters_Plumbing_TextWatermark_SetColor(void*, void*);
// From here to LineWeight_set the names follow the property pattern: a _get that takes the handle,
// and a _set that takes the handle and the value.
int32_t NorvaFramework_Converters_Plumbing_TextWatermark_Angle_get(void*);
void NorvaFramework_Converters_Plumbing_TextWatermark_Angle_set(void*, int32_t);
// Fill, Stroke, SerifFont and Background cross as full 32-bit values, so a caller that declares a
// one-byte bool would disagree on the width.
uint32_t NorvaFramework_Converters_Plumbing_TextWatermark_Fill_get(void*);
void NorvaFramework_Converters_Plumbing_TextWatermark_Fill_set(void*, uint32_t);
uint32_t NorvaFramework_Converters_Plumbing_TextWatermark_Stroke_get(void*);
void NorvaFramework_Converters_Plumbing_TextWatermark_Stroke_set(void*, uint32_t);
uint32_t NorvaFramework_Converters_Plumbing_TextWatermark_SerifFont_get(void*);
void NorvaFramework_Converters_Plumbing_TextWatermark_SerifFont_set(void*, uint32_t);
uint32_t NorvaFramework_Converters_Plumbing_TextWatermark_Background_get(void*);
void NorvaFramework_Converters_Plumbing_TextWatermark_Background_set(void*, uint32_t);
// The one floating-point property; declaring it as an integer on the calling side would read the
// value from the wrong kind of register on common platforms.
float NorvaFramework_Converters_Plumbing_TextWatermark_LineWeight_get(void*);
void NorvaFramework_Converters_Plumbing_TextWatermark_LineWeight_set(void*, float);
void* new_NorvaFramework_Converters_Plumbing_ImageWatermark();
// Not interchangeable with the text watermark's delete, although both take an untyped pointer and
// the compiler cannot tell them apart.
void delete_NorvaFramework_Converters_Plumbing_ImageWatermark(void*);
int32_t NorvaFramework_Converters_Plumbing_ImageWatermark_GetNativeHashCode(void*);
uint32_t NorvaFramework_Converters_Plumbing_ImageWatermark_IsEqual(void*, void*);
uint32_t NorvaFramework_Converters_Plumbing_ImageWatermark_GetMemorySize(void*);
void NorvaFramework_Converters_Plumbing_ImageWatermark_OnMemorySizeChanged(void*);
const char16_t* NorvaFramework_Converters_Plumbing_ImageWatermark_GetPath(void*);
void NorvaFramework_Converters_Plumbing_ImageWatermark_SetPath(void*, const char16_t*);

// selected_areas.cpp
void* new_NorvaFramework_Converters_Plumbing_SelectedArea__SWIG_0(int32_t, int32_t, int32_t, int32_t, int32_t);
// C names cannot be overloaded, so the three constructors are told apart by the number at the end.
// This one takes the location as a handle, which may be null.
void* new_NorvaFramework_Converters_Plumbing_SelectedArea__SWIG_1(int32_t, void*, int32_t, int32_t);
// Takes page and rectangle; a null rectangle counts as zeros.
void* new_NorvaFramework_Converters_Plumbing_SelectedArea__SWIG_2(int32_t, void*);
void delete_NorvaFramework_Converters_Plumbing_SelectedArea(void*);
int32_t NorvaFramework_Converters_Plumbing_SelectedArea_GetNativeHashCode(void*);
// The answer comes back as uint32_t, and both arguments are handles.
uint32_t NorvaFramework_Converters_Plumbing_SelectedArea_IsEqual(void*, void*);
uint32_t NorvaFramework_Converters_Plumbing_SelectedArea_GetMemorySize(void*);
void NorvaFramework_Converters_Plumbing_SelectedArea_OnMemorySizeChanged(void*);
// Page is the one property of an area that can be set alone.
int32_t NorvaFramework_Converters_Plumbing_SelectedArea_Page_get(void*);
void NorvaFramework_Converters_Plumbing_SelectedArea_Page_set(void*, int32_t);
void* NorvaFramework_Converters_Plumbing_SelectedArea_GetArea(void*);
// Replaces location and size together; null sets them to zeros.
void NorvaFramework_Converters_Plumbing_SelectedArea_SetArea(void*, void*);
void* NorvaFramework_Converters_Plumbing_SelectedArea_GetLocation(void*);
// Width and Height have no set export, so a new size goes through SetArea.
int32_t NorvaFramework_Converters_Plumbing_SelectedArea_Width_get(void*);
int32_t NorvaFramework_Converters_Plumbing_SelectedArea_Height_get(void*);
char16_t* NorvaFramework_Converters_Plumbing_SelectedArea_ToString(void*);
// The counterpart of ToString for one area; SelectedAreas has its own pair for the whole set.
void* NorvaFramework_Converters_Plumbing_SelectedArea_Parse(const char16_t*);
void* new_NorvaFramework_Converters_Plumbing_SelectedAreas();
// Deletes the handle of the set, which is a different type from the SelectedAreasCollection list
// declared at the end.
void delete_NorvaFramework_Converters_Plumbing_SelectedAreas(void*);
int32_t NorvaFramework_Converters_Plumbing_SelectedAreas_GetNativeHashCode(void*);
uint32_t NorvaFramework_Converters_Plumbing_SelectedAreas_IsEqual(void*, void*);
uint32_t NorvaFramework_Converters_Plumbing_SelectedAreas_GetMemorySize(void*);
void NorvaFramework_Converters_Plumbing_SelectedAreas_OnMemorySizeChanged(void*);
// The second argument is a SelectedArea handle.
void NorvaFramework_Converters_Plumbing_SelectedAreas_Add(void*, void*);
// Gives the areas as a collection handle, to be read with the list exports below.
void* NorvaFramework_Converters_Plumbing_SelectedAreas_GetSelectedAreas(void*);
int32_t NorvaFramework_Converters_Plumbing_SelectedAreas_Count_get(void*);
char16_t* NorvaFramework_Converters_Plumbing_SelectedAreas_ToString(void*);
void* NorvaFramework_Converters_Plumbing_SelectedAreas_Parse(const char16_t*);
// Both the set and this list deal in SelectedArea handles, passed as void*, so the element type is
// up to the caller to keep right.
NF_DECLARE_LIST(NorvaFramework_Converters_Plumbing_SelectedAreasCollection, void*, void*)
}
