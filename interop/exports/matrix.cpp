#include "interop/matrix.h"

#include "interop/exports/value_exports.h"

using namespace NorvaFramework::Interop;

namespace {

// Concat and ConcatRight take the other matrix by value, so a null one is a
// default matrix, the identity, and is not reported.
const Matrix& OrIdentity(const Matrix* other)
{
    static const Matrix identity;
    return other != nullptr ? *other : identity;
}

} // namespace

NF_EXPORT_VALUE_CLASS(NorvaFramework_Interop_Matrix, Matrix)

NF_EXPORT void* new_NorvaFramework_Interop_Matrix__SWIG_1(double a, double b, double c, double d, double tx, double ty)
{
    return nf::create<Matrix, double, double, double, double, double, double>(a, b, c, d, tx, ty);
}

NF_EXPORT_CALL(NorvaFramework_Interop_Matrix, A, Matrix, A)
NF_EXPORT_CALL(NorvaFramework_Interop_Matrix, B, Matrix, B)
NF_EXPORT_CALL(NorvaFramework_Interop_Matrix, C, Matrix, C)
NF_EXPORT_CALL(NorvaFramework_Interop_Matrix, D, Matrix, D)
NF_EXPORT_CALL(NorvaFramework_Interop_Matrix, Tx, Matrix, Tx)
NF_EXPORT_CALL(NorvaFramework_Interop_Matrix, Ty, Matrix, Ty)
NF_EXPORT_CALL(NorvaFramework_Interop_Matrix, GetValues, Matrix, GetValues)
NF_EXPORT_CALL(NorvaFramework_Interop_Matrix, Invert, Matrix, Invert)
NF_EXPORT_CALL(NorvaFramework_Interop_Matrix, IsOrthoBasis, Matrix, IsOrthoBasis)
NF_EXPORT_CALL(NorvaFramework_Interop_Matrix, IsIdentity, Matrix, IsIdentity)
NF_EXPORT_CALL(NorvaFramework_Interop_Matrix, IsFlipped, Matrix, IsFlipped)
NF_EXPORT_CALL(NorvaFramework_Interop_Matrix, IsFlippedHor, Matrix, IsFlippedHor)
NF_EXPORT_CALL(NorvaFramework_Interop_Matrix, IsFlippedVert, Matrix, IsFlippedVert)
NF_EXPORT_CALL(NorvaFramework_Interop_Matrix, GetXScale, Matrix, GetXScale)
NF_EXPORT_CALL(NorvaFramework_Interop_Matrix, GetYScale, Matrix, GetYScale)
NF_EXPORT_CALL(NorvaFramework_Interop_Matrix, GetXRotation, Matrix, GetXRotation)
NF_EXPORT_CALL(NorvaFramework_Interop_Matrix, GetYRotation, Matrix, GetYRotation)
NF_EXPORT_CALL(NorvaFramework_Interop_Matrix, GetSkew, Matrix, GetSkew)

NF_EXPORT void NorvaFramework_Interop_Matrix_Concat(void* self, void* other)
{
    nf::call<Matrix>(self, [](Matrix& m, const Matrix* o) { m.Concat(OrIdentity(o)); }, other);
}

NF_EXPORT void NorvaFramework_Interop_Matrix_ConcatRight(void* self, void* other)
{
    nf::call<Matrix>(self, [](Matrix& m, const Matrix* o) { m.ConcatRight(OrIdentity(o)); }, other);
}

NF_EXPORT void NorvaFramework_Interop_Matrix_Multi__SWIG_0(void* self, double s)
{
    nf::call<Matrix>(self, [](Matrix& m, double factor) { m.Multi(factor); }, s);
}

NF_EXPORT void NorvaFramework_Interop_Matrix_Multi__SWIG_1(void* self, double sa, double sb, double sc, double sd)
{
    nf::call<Matrix>(self, [](Matrix& m, double a, double b, double c, double d) { m.Multi(a, b, c, d); }, sa, sb, sc,
                     sd);
}

// One overload of Transform per value class.
#define NF_EXPORT_MATRIX_TRANSFORM(Suffix, T)                                                                          \
    NF_EXPORT void* NorvaFramework_Interop_Matrix_Transform##Suffix(void* self, void* value)                           \
    {                                                                                                                  \
        return nf::call<Matrix>(self, static_cast<T (Matrix::*)(const T&) const>(&Matrix::Transform), value);          \
    }

NF_EXPORT_MATRIX_TRANSFORM(__SWIG_0, Size)
NF_EXPORT_MATRIX_TRANSFORM(__SWIG_1, SizeF)
NF_EXPORT_MATRIX_TRANSFORM(__SWIG_2, Point)
NF_EXPORT_MATRIX_TRANSFORM(__SWIG_3, PointF)
NF_EXPORT_MATRIX_TRANSFORM(__SWIG_4, Rectangle)
NF_EXPORT_MATRIX_TRANSFORM(__SWIG_5, RectangleF)
