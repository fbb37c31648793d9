/*
 * Generates the plain functions for the point, size and rectangle classes from three macros local
 * to this source. A macro's scalar argument serves both as the parameter type of the exported
 * function and as the constructor type given to nf::create, so the integer and floating-point
 * classes share one text. The comparison of PointF is the one function written out by hand. The
 * macros are undefined at the end, which keeps their names out of whatever follows in the same
 * translation unit.
 */
#include "interop/exports/interop_exports.h"

#include "interop/exports/value_exports.h"
#include "interop/geometry.h"

using namespace NorvaFramework::Interop;

// Point, Size, PointF and SizeF; FromXY is the overload suffix of new_ (x, y).
#define NF_EXPORT_COORDINATES(Prefix, T, Scalar, FromXY)                                                               \
    NF_EXPORT_VALUE_CLASS(Prefix, T)                                                                                   \
    NF_EXPORT void* new_##Prefix##FromXY(Scalar x, Scalar y)                                                           \
    {                                                                                                                  \
        return ::nf::create<T, Scalar, Scalar>(x, y);                                                                  \
    }                                                                                                                  \
    NF_EXPORT_ACCESSORS(Prefix, T, X)                                                                                  \
    NF_EXPORT_ACCESSORS(Prefix, T, Y)

// The copy constructors take their source by pointer.
#define NF_EXPORT_COPY(Export, T)                                                                                      \
    NF_EXPORT void* Export(void* source)                                                                               \
    {                                                                                                                  \
        return ::nf::create<T, const T&>(source);                                                                      \
    }

// Rectangle and RectangleF.
#define NF_EXPORT_EDGES(Prefix, T, Scalar)                                                                             \
    NF_EXPORT_VALUE_CLASS(Prefix, T)                                                                                   \
    NF_EXPORT void* new_##Prefix##__SWIG_1(Scalar left, Scalar top, Scalar right, Scalar bottom)                       \
    {                                                                                                                  \
        return ::nf::create<T, Scalar, Scalar, Scalar, Scalar>(left, top, right, bottom);                              \
    }                                                                                                                  \
    NF_EXPORT_ACCESSORS(Prefix, T, Left)                                                                               \
    NF_EXPORT_ACCESSORS(Prefix, T, Top)                                                                                \
    NF_EXPORT_ACCESSORS(Prefix, T, Right)                                                                              \
    NF_EXPORT_ACCESSORS(Prefix, T, Bottom)                                                                             \
    NF_EXPORT_CALL(Prefix##_getWidth, T, getWidth)                                                                     \
    NF_EXPORT_CALL(Prefix##_getHeight, T, getHeight)

// The last argument is pasted onto the constructor's name: this line defines
// new_NorvaFramework_Interop_Point__SWIG_2(int32_t x, int32_t y). Point and Size use __SWIG_2 for
// it because their copy constructors hold __SWIG_1; PointF and SizeF export no copy constructor,
// so their coordinate form is __SWIG_1. A wrong suffix would define a name twice or leave a
// declared one undefined. NF_EXPORT_COPY takes the complete function name instead of a prefix.
NF_EXPORT_COORDINATES(NorvaFramework_Interop_Point, Point, int32_t, __SWIG_2)
NF_EXPORT_COPY(new_NorvaFramework_Interop_Point__SWIG_1, Point)
NF_EXPORT_COORDINATES(NorvaFramework_Interop_Size, Size, int32_t, __SWIG_2)
NF_EXPORT_COPY(new_NorvaFramework_Interop_Size__SWIG_1, Size)
NF_EXPORT_COORDINATES(NorvaFramework_Interop_PointF, PointF, float, __SWIG_1)
NF_EXPORT_COORDINATES(NorvaFramework_Interop_SizeF, SizeF, float, __SWIG_1)
NF_EXPORT_EDGES(NorvaFramework_Interop_Rectangle, Rectangle, int32_t)
NF_EXPORT_EDGES(NorvaFramework_Interop_RectangleF, RectangleF, double)

// The other point may be null (it is then unequal).
NF_EXPORT int32_t NorvaFramework_Interop_PointF_CompareTo(void* self, void* other)
{
    // A result of 0 means equal. The list searches in collections.cpp rely on the same method, so
    // a change to its result also changes what they find.
    return nf::call<PointF>(self, &PointF::CompareTo, other);
}

#undef NF_EXPORT_COORDINATES
#undef NF_EXPORT_COPY
#undef NF_EXPORT_EDGES
