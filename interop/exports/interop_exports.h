// The contract of the exports of the Interop value classes and their
// collections (see runtime/exports/runtime_exports.h).
#pragma once

#include "runtime/exports/runtime_exports.h"

extern "C" {
// bitmap.cpp
void* new_NorvaFramework_Interop_Bitmap__SWIG_0();
// C linkage allows one function per name, so the overloads of a constructor or method are told
// apart by the __SWIG_ number. The number is part of the name that callers bind to, and
// renumbering would break them.
void* new_NorvaFramework_Interop_Bitmap__SWIG_1(uint32_t, uint32_t, int32_t);
// This function, OnMemorySizeChanged and the delete_ function recur for each class below. An
// object made by a new_ function goes to the delete_ function of the same class.
uint32_t NorvaFramework_Interop_Bitmap_GetMemorySize(void*);
void NorvaFramework_Interop_Bitmap_OnMemorySizeChanged(void*);
void delete_NorvaFramework_Interop_Bitmap(void*);
uint32_t NorvaFramework_Interop_Bitmap_Load(void*, const char16_t*);
uint32_t NorvaFramework_Interop_Bitmap_LoadFromHandle(void*, void*);
uint32_t NorvaFramework_Interop_Bitmap_SaveAs__SWIG_0(void*, const char16_t*);
uint32_t NorvaFramework_Interop_Bitmap_SaveAs__SWIG_1(void*, const char16_t*, int32_t);
// Here __SWIG_0 is the longer form, with the image type, and __SWIG_1 the shorter one. For SaveAs
// above it is the other way round, so the number says nothing about the argument count.
char16_t* NorvaFramework_Interop_Bitmap_ToDataURI__SWIG_0(void*, int32_t);
char16_t* NorvaFramework_Interop_Bitmap_ToDataURI__SWIG_1(void*);
// The last argument is the stride in bytes. As no buffer size is passed, the caller must provide
// height times stride bytes: 10 rows at a stride of 400 need 4000.
uint32_t NorvaFramework_Interop_Bitmap_ReadBits(void*, void*, int32_t);
uint32_t NorvaFramework_Interop_Bitmap_WriteBits(void*, void*, int32_t);
int32_t NorvaFramework_Interop_Bitmap_BitmapType(void*);
void* NorvaFramework_Interop_Bitmap_GetPalette(void*);
void NorvaFramework_Interop_Bitmap_SetPalette(void*, void*);
void* NorvaFramework_Interop_Bitmap_GetDIB(void*);
// Properties carry the suffix _get or _set. Width and height can only be read, while both
// resolutions can also be set.
uint32_t NorvaFramework_Interop_Bitmap_Width_get(void*);
uint32_t NorvaFramework_Interop_Bitmap_Height_get(void*);
int32_t NorvaFramework_Interop_Bitmap_XDpi_get(void*);
int32_t NorvaFramework_Interop_Bitmap_YDpi_get(void*);
void NorvaFramework_Interop_Bitmap_XDpi_set(void*, int32_t);
void NorvaFramework_Interop_Bitmap_YDpi_set(void*, int32_t);

// collections.cpp
NF_DECLARE_LIST(NorvaFramework_Interop_ColorsCollection, void*, void*)
NF_DECLARE_LIST(NorvaFramework_Interop_PointFsCollection, void*, void*)

// color.cpp
uint32_t NorvaFramework_Interop_Color_GetMemorySize(void*);
void NorvaFramework_Interop_Color_OnMemorySizeChanged(void*);
void delete_NorvaFramework_Interop_Color(void*);
void* new_NorvaFramework_Interop_Color__SWIG_0();
// Each channel is one byte, 0 to 255, in the order red, green, blue, alpha.
void* new_NorvaFramework_Interop_Color__SWIG_1(uint8_t, uint8_t, uint8_t, uint8_t);
// How the channels are packed into the value is decided by the Color constructor, not by this
// declaration.
void* new_NorvaFramework_Interop_Color__SWIG_2(uint32_t);
uint8_t NorvaFramework_Interop_Color_getRed(void*);
void NorvaFramework_Interop_Color_setRed(void*, uint8_t);
uint8_t NorvaFramework_Interop_Color_getGreen(void*);
void NorvaFramework_Interop_Color_setGreen(void*, uint8_t);
uint8_t NorvaFramework_Interop_Color_getBlue(void*);
void NorvaFramework_Interop_Color_setBlue(void*, uint8_t);
uint8_t NorvaFramework_Interop_Color_getAlpha(void*);
void NorvaFramework_Interop_Color_setAlpha(void*, uint8_t);
// Takes two colours and no self. The result is 0 when red, green and blue agree, so two colours
// that differ only in alpha count as equal.
int32_t NorvaFramework_Interop_Color_Compare(void*, void*);
int32_t NorvaFramework_Interop_Color_CompareTo(void*, void*);

// datetime.cpp
uint32_t NorvaFramework_Interop_DateTime_GetMemorySize(void*);
void NorvaFramework_Interop_DateTime_OnMemorySizeChanged(void*);
void delete_NorvaFramework_Interop_DateTime(void*);
void* new_NorvaFramework_Interop_DateTime__SWIG_0();
// The last argument is the local-time flag. Booleans cross this boundary as uint32_t, both as
// arguments and as results, so their width does not depend on how a caller's language stores a
// bool.
void* new_NorvaFramework_Interop_DateTime__SWIG_1(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, uint32_t);
void* new_NorvaFramework_Interop_DateTime__SWIG_2(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t);
int32_t NorvaFramework_Interop_DateTime_getYear(void*);
int32_t NorvaFramework_Interop_DateTime_getMonth(void*);
int32_t NorvaFramework_Interop_DateTime_getDay(void*);
int32_t NorvaFramework_Interop_DateTime_getHour(void*);
int32_t NorvaFramework_Interop_DateTime_getMinute(void*);
int32_t NorvaFramework_Interop_DateTime_getSecond(void*);
uint32_t NorvaFramework_Interop_DateTime_isLocalTime(void*);
// The class produces std::wstring, whose characters are 2 or 4 bytes wide depending on the
// platform. The exported type is char16_t on all of them, so callers need only one text
// declaration.
char16_t* NorvaFramework_Interop_DateTime_ToISOString(void*);
char16_t* NorvaFramework_Interop_DateTime_ToSortableString(void*);
void NorvaFramework_Interop_DateTime_setIsLocalTime(void*, uint32_t);
// Parse and SafeParse have the same signature, so only the name tells a caller whether bad text is
// a failure or an empty result.
void* NorvaFramework_Interop_DateTime_Parse(const char16_t*);
void* NorvaFramework_Interop_DateTime_SafeParse(const char16_t*);
void* NorvaFramework_Interop_DateTime_Now();
uint32_t NorvaFramework_Interop_TimeSpan_GetMemorySize(void*);
void NorvaFramework_Interop_TimeSpan_OnMemorySizeChanged(void*);
void delete_NorvaFramework_Interop_TimeSpan(void*);
void* new_NorvaFramework_Interop_TimeSpan__SWIG_0();
// Hours, minutes and seconds in that order; 1, 2 and 5 give a total of 3725 seconds.
void* new_NorvaFramework_Interop_TimeSpan__SWIG_1(int32_t, int32_t, int32_t);
void* new_NorvaFramework_Interop_TimeSpan__SWIG_2(int32_t);
int32_t NorvaFramework_Interop_TimeSpan_getHour(void*);
int32_t NorvaFramework_Interop_TimeSpan_getMinute(void*);
int32_t NorvaFramework_Interop_TimeSpan_getSecond(void*);
// The whole length in minutes with the rest dropped, not the minute part: 3725 seconds give 62
// here and 2 from getMinute.
int32_t NorvaFramework_Interop_TimeSpan_getTotalMinutes(void*);
int32_t NorvaFramework_Interop_TimeSpan_getTotalSeconds(void*);

// geometry.cpp
uint32_t NorvaFramework_Interop_Point_GetMemorySize(void*);
void NorvaFramework_Interop_Point_OnMemorySizeChanged(void*);
int32_t NorvaFramework_Interop_Point_getX(void*);
int32_t NorvaFramework_Interop_Point_getY(void*);
void NorvaFramework_Interop_Point_setX(void*, int32_t);
void NorvaFramework_Interop_Point_setY(void*, int32_t);
void delete_NorvaFramework_Interop_Point(void*);
void* new_NorvaFramework_Interop_Point__SWIG_0();
// The two coordinates. The numbers here follow the overloads and not the order of the lines:
// __SWIG_1, the copy constructor, comes next.
void* new_NorvaFramework_Interop_Point__SWIG_2(int32_t, int32_t);
// The argument is a pointer to the Point to copy, not a coordinate.
void* new_NorvaFramework_Interop_Point__SWIG_1(void*);
uint32_t NorvaFramework_Interop_Size_GetMemorySize(void*);
void NorvaFramework_Interop_Size_OnMemorySizeChanged(void*);
// Size is generated by the same macro as Point, so its two values are reached as X and Y too.
int32_t NorvaFramework_Interop_Size_getX(void*);
int32_t NorvaFramework_Interop_Size_getY(void*);
void NorvaFramework_Interop_Size_setX(void*, int32_t);
void NorvaFramework_Interop_Size_setY(void*, int32_t);
void delete_NorvaFramework_Interop_Size(void*);
void* new_NorvaFramework_Interop_Size__SWIG_0();
void* new_NorvaFramework_Interop_Size__SWIG_2(int32_t, int32_t);
void* new_NorvaFramework_Interop_Size__SWIG_1(void*);
uint32_t NorvaFramework_Interop_PointF_GetMemorySize(void*);
void NorvaFramework_Interop_PointF_OnMemorySizeChanged(void*);
// PointF and SizeF use float, where the integer classes use int32_t and RectangleF uses double.
// Calling conventions commonly pass these types differently, so a caller's declaration must match
// exactly or the value arrives garbled.
float NorvaFramework_Interop_PointF_getX(void*);
float NorvaFramework_Interop_PointF_getY(void*);
void NorvaFramework_Interop_PointF_setX(void*, float);
void NorvaFramework_Interop_PointF_setY(void*, float);
void delete_NorvaFramework_Interop_PointF(void*);
void* new_NorvaFramework_Interop_PointF__SWIG_0();
void* new_NorvaFramework_Interop_PointF__SWIG_1(float, float);
uint32_t NorvaFramework_Interop_SizeF_GetMemorySize(void*);
void NorvaFramework_Interop_SizeF_OnMemorySizeChanged(void*);
float NorvaFramework_Interop_SizeF_getX(void*);
float NorvaFramework_Interop_SizeF_getY(void*);
void NorvaFramework_Interop_SizeF_setX(void*, float);
void NorvaFramework_Interop_SizeF_setY(void*, float);
void delete_NorvaFramework_Interop_SizeF(void*);
void* new_NorvaFramework_Interop_SizeF__SWIG_0();
void* new_NorvaFramework_Interop_SizeF__SWIG_1(float, float);
uint32_t NorvaFramework_Interop_Rectangle_GetMemorySize(void*);
void NorvaFramework_Interop_Rectangle_OnMemorySizeChanged(void*);
int32_t NorvaFramework_Interop_Rectangle_getBottom(void*);
// Width and height have getters but no setters; a caller resizes a rectangle by moving its edges.
int32_t NorvaFramework_Interop_Rectangle_getHeight(void*);
int32_t NorvaFramework_Interop_Rectangle_getLeft(void*);
int32_t NorvaFramework_Interop_Rectangle_getRight(void*);
int32_t NorvaFramework_Interop_Rectangle_getTop(void*);
int32_t NorvaFramework_Interop_Rectangle_getWidth(void*);
void NorvaFramework_Interop_Rectangle_setBottom(void*, int32_t);
void NorvaFramework_Interop_Rectangle_setLeft(void*, int32_t);
void NorvaFramework_Interop_Rectangle_setRight(void*, int32_t);
void NorvaFramework_Interop_Rectangle_setTop(void*, int32_t);
void delete_NorvaFramework_Interop_Rectangle(void*);
void* new_NorvaFramework_Interop_Rectangle__SWIG_0();
// Left, top, right and bottom. The last two are edges and not a size: a rectangle 100 wide that
// starts at 10 has its right edge at 110.
void* new_NorvaFramework_Interop_Rectangle__SWIG_1(int32_t, int32_t, int32_t, int32_t);
uint32_t NorvaFramework_Interop_RectangleF_GetMemorySize(void*);
void NorvaFramework_Interop_RectangleF_OnMemorySizeChanged(void*);
double NorvaFramework_Interop_RectangleF_getBottom(void*);
double NorvaFramework_Interop_RectangleF_getHeight(void*);
double NorvaFramework_Interop_RectangleF_getLeft(void*);
double NorvaFramework_Interop_RectangleF_getRight(void*);
double NorvaFramework_Interop_RectangleF_getTop(void*);
double NorvaFramework_Interop_RectangleF_getWidth(void*);
void NorvaFramework_Interop_RectangleF_setBottom(void*, double);
void NorvaFramework_Interop_RectangleF_setLeft(void*, double);
void NorvaFramework_Interop_RectangleF_setRight(void*, double);
void NorvaFramework_Interop_RectangleF_setTop(void*, double);
void delete_NorvaFramework_Interop_RectangleF(void*);
void* new_NorvaFramework_Interop_RectangleF__SWIG_0();
void* new_NorvaFramework_Interop_RectangleF__SWIG_1(double, double, double, double);
// The first pointer is the object itself; only the second may be null.
int32_t NorvaFramework_Interop_PointF_CompareTo(void*, void*);

// matrix.cpp
uint32_t NorvaFramework_Interop_Matrix_GetMemorySize(void*);
void NorvaFramework_Interop_Matrix_OnMemorySizeChanged(void*);
void delete_NorvaFramework_Interop_Matrix(void*);
void* new_NorvaFramework_Interop_Matrix__SWIG_0();
void* new_NorvaFramework_Interop_Matrix__SWIG_1(double, double, double, double, double, double);
float NorvaFramework_Interop_Matrix_A(void*);
float NorvaFramework_Interop_Matrix_B(void*);
float NorvaFramework_Interop_Matrix_C(void*);
float NorvaFramework_Interop_Matrix_D(void*);
float NorvaFramework_Interop_Matrix_Tx(void*);
float NorvaFramework_Interop_Matrix_Ty(void*);
void* NorvaFramework_Interop_Matrix_GetValues(void*);
uint32_t NorvaFramework_Interop_Matrix_Invert(void*);
uint32_t NorvaFramework_Interop_Matrix_IsOrthoBasis(void*);
uint32_t NorvaFramework_Interop_Matrix_IsIdentity(void*);
uint32_t NorvaFramework_Interop_Matrix_IsFlipped(void*);
uint32_t NorvaFramework_Interop_Matrix_IsFlippedHor(void*);
uint32_t NorvaFramework_Interop_Matrix_IsFlippedVert(void*);
double NorvaFramework_Interop_Matrix_GetXScale(void*);
double NorvaFramework_Interop_Matrix_GetYScale(void*);
double NorvaFramework_Interop_Matrix_GetXRotation(void*);
double NorvaFramework_Interop_Matrix_GetYRotation(void*);
double NorvaFramework_Interop_Matrix_GetSkew(void*);
// Concat and ConcatRight return nothing; their outcome is found in the first matrix.
void NorvaFramework_Interop_Matrix_Concat(void*, void*);
void NorvaFramework_Interop_Matrix_ConcatRight(void*, void*);
void NorvaFramework_Interop_Matrix_Multi__SWIG_0(void*, double);
// Takes four separate factors, where __SWIG_0 takes a single one.
void NorvaFramework_Interop_Matrix_Multi__SWIG_1(void*, double, double, double, double);
// The number selects the class of the second argument: 0 Size, 1 SizeF, 2 Point, 3 PointF, 4
// Rectangle, 5 RectangleF. All six have the same signature, so no compiler notices a value passed
// to the wrong one. The result is a new value of the same class.
void* NorvaFramework_Interop_Matrix_Transform__SWIG_0(void*, void*);
void* NorvaFramework_Interop_Matrix_Transform__SWIG_1(void*, void*);
void* NorvaFramework_Interop_Matrix_Transform__SWIG_2(void*, void*);
void* NorvaFramework_Interop_Matrix_Transform__SWIG_3(void*, void*);
void* NorvaFramework_Interop_Matrix_Transform__SWIG_4(void*, void*);
void* NorvaFramework_Interop_Matrix_Transform__SWIG_5(void*, void*);

// uri.cpp
uint32_t NorvaFramework_Interop_Uri_GetMemorySize(void*);
void NorvaFramework_Interop_Uri_OnMemorySizeChanged(void*);
void delete_NorvaFramework_Interop_Uri(void*);
void* new_NorvaFramework_Interop_Uri__SWIG_0();
void* new_NorvaFramework_Interop_Uri__SWIG_1(const char16_t*);
// The one text result in this header that is const: callers read it and must not write through it.
const char16_t* NorvaFramework_Interop_Uri_getUri(void*);
void NorvaFramework_Interop_Uri_setUri(void*, const char16_t*);

} // extern "C"
