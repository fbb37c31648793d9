/*
 * Exposes Matrix as plain functions on void* objects. Getters and tests come from NF_EXPORT_CALL,
 * while methods with overloads or an optional matrix argument pass through a lambda or a cast that
 * settles which C++ form is meant. Transform gets one exported function per value class, all
 * generated from one macro.
 */
#include "interop/exports/interop_exports.h"

#include "interop/matrix.h"

#include "interop/exports/value_exports.h"

using namespace NorvaFramework::Interop;

namespace {

// Concat and ConcatRight take the other matrix by value, so a null one is a
// default matrix, the identity, and is not reported.
const Matrix& OrIdentity(const Matrix* other)
{
    // Built on the first use and kept until the program ends. The function returns a reference,
    // which would dangle if it named an ordinary local matrix; const keeps callers from altering
    // the shared one.
    static const Matrix identity;
    // A given matrix is returned by reference, so it must stay alive until the caller has finished
    // with it.
    return other != nullptr ? *other : identity;
}

} // namespace

NF_EXPORT_VALUE_CLASS(NorvaFramework_Interop_Matrix, Matrix)

NF_EXPORT void* new_NorvaFramework_Interop_Matrix__SWIG_1(double a, double b, double c, double d, double tx, double ty)
{
    // The first four values are the linear part and the last two the translation.
    return nf::create<Matrix, double, double, double, double, double, double>(a, b, c, d, tx, ty);
}

NF_EXPORT_CALL(NorvaFramework_Interop_Matrix_A, Matrix, A)
NF_EXPORT_CALL(NorvaFramework_Interop_Matrix_B, Matrix, B)
NF_EXPORT_CALL(NorvaFramework_Interop_Matrix_C, Matrix, C)
NF_EXPORT_CALL(NorvaFramework_Interop_Matrix_D, Matrix, D)
NF_EXPORT_CALL(NorvaFramework_Interop_Matrix_Tx, Matrix, Tx)
NF_EXPORT_CALL(NorvaFramework_Interop_Matrix_Ty, Matrix, Ty)
NF_EXPORT_CALL(NorvaFramework_Interop_Matrix_GetValues, Matrix, GetValues)
NF_EXPORT_CALL(NorvaFramework_Interop_Matrix_Invert, Matrix, Invert)
NF_EXPORT_CALL(NorvaFramework_Interop_Matrix_IsOrthoBasis, Matrix, IsOrthoBasis)
NF_EXPORT_CALL(NorvaFramework_Interop_Matrix_IsIdentity, Matrix, IsIdentity)
NF_EXPORT_CALL(NorvaFramework_Interop_Matrix_IsFlipped, Matrix, IsFlipped)
NF_EXPORT_CALL(NorvaFramework_Interop_Matrix_IsFlippedHor, Matrix, IsFlippedHor)
NF_EXPORT_CALL(NorvaFramework_Interop_Matrix_IsFlippedVert, Matrix, IsFlippedVert)
NF_EXPORT_CALL(NorvaFramework_Interop_Matrix_GetXScale, Matrix, GetXScale)
NF_EXPORT_CALL(NorvaFramework_Interop_Matrix_GetYScale, Matrix, GetYScale)
NF_EXPORT_CALL(NorvaFramework_Interop_Matrix_GetXRotation, Matrix, GetXRotation)
NF_EXPORT_CALL(NorvaFramework_Interop_Matrix_GetYRotation, Matrix, GetYRotation)
NF_EXPORT_CALL(NorvaFramework_Interop_Matrix_GetSkew, Matrix, GetSkew)

NF_EXPORT void NorvaFramework_Interop_Matrix_Concat(void* self, void* other)
{
    // The lambda takes a pointer because a C++ reference has no null state. A null argument thus
    // reaches OrIdentity, and joining with the identity leaves the matrix as it was.
    nf::call<Matrix>(
        self, [](Matrix& m, const Matrix* o) { m.Concat(OrIdentity(o)); }, other);
}

NF_EXPORT void NorvaFramework_Interop_Matrix_ConcatRight(void* self, void* other)
{
    // Null is handled as in Concat. For two real matrices the order of a product matters, so the
    // two functions are not interchangeable.
    nf::call<Matrix>(
        self, [](Matrix& m, const Matrix* o) { m.ConcatRight(OrIdentity(o)); }, other);
}

NF_EXPORT void NorvaFramework_Interop_Matrix_Multi__SWIG_0(void* self, double s)
{
    // Multi has a form with one factor and one with four. The lambda's call picks the form by its
    // argument count, which a bare &Matrix::Multi would leave open.
    nf::call<Matrix>(
        self, [](Matrix& m, double factor) { m.Multi(factor); }, s);
}

NF_EXPORT void NorvaFramework_Interop_Matrix_Multi__SWIG_1(void* self, double sa, double sb, double sc, double sd)
{
    nf::call<Matrix>(
        self, [](Matrix& m, double a, double b, double c, double d) { m.Multi(a, b, c, d); }, sa, sb, sc, sd);
}

// One overload of Transform per value class.
#define NF_EXPORT_MATRIX_TRANSFORM(Export, T)                                                                          \
    NF_EXPORT void* Export(void* self, void* value)                                                                    \
    {                                                                                                                  \
        return nf::call<Matrix>(self, static_cast<T (Matrix::*)(const T&) const>(&Matrix::Transform), value);          \
    }

// Since Transform is overloaded, its bare address is ambiguous; the cast in the macro picks the
// overload that takes and returns T. This line yields Size in and Size out. The cast also names a
// const method, so transforming a value leaves the matrix unchanged. The pairing of number and
// class must stay as it is, because callers rely on it.
NF_EXPORT_MATRIX_TRANSFORM(NorvaFramework_Interop_Matrix_Transform__SWIG_0, Size)
NF_EXPORT_MATRIX_TRANSFORM(NorvaFramework_Interop_Matrix_Transform__SWIG_1, SizeF)
NF_EXPORT_MATRIX_TRANSFORM(NorvaFramework_Interop_Matrix_Transform__SWIG_2, Point)
NF_EXPORT_MATRIX_TRANSFORM(NorvaFramework_Interop_Matrix_Transform__SWIG_3, PointF)
NF_EXPORT_MATRIX_TRANSFORM(NorvaFramework_Interop_Matrix_Transform__SWIG_4, Rectangle)
NF_EXPORT_MATRIX_TRANSFORM(NorvaFramework_Interop_Matrix_Transform__SWIG_5, RectangleF)

#undef NF_EXPORT_MATRIX_TRANSFORM
