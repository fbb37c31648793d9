// The matrix through its exports: concatenation, inversion, transforms and
// queries, with the single-precision narrowing of the linear coefficients.
#include "tests/abi/interop_support.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

using namespace fe;

namespace {

using Six = std::array<double, 6>;
using Floats = std::array<float, 6>;

// Through a volatile: the optimiser must not fold the round trip away.
double f(double v)
{
    // The result comes back widened to double, so expected values can be worked out in double
    // arithmetic from coefficients already rounded to float: f(0.1) is about 0.1000000015, not
    // 0.1.
    volatile float narrowed = static_cast<float>(v);
    return narrowed;
}

// Fixture that owns the matrices a test builds. Make records each handle and TearDown deletes it.
// Boxes returned by the transforms, and the points, sizes and rectangles passed to them, are not
// recorded, so each test deletes those itself.
class MatrixTest : public InteropTest {
protected:
    // Takes the coefficients in the order A, B, C, D, Tx, Ty. A point maps as x' = A*x + C*y + Tx
    // and y' = B*x + D*y + Ty, so {0, 1, -1, 0, 0, 0} turns (3, 4) into (-4, 3).
    void* Make(const Six& v)
    {
        void* m = NF_FN(Lib(), new_NorvaFramework_Interop_Matrix__SWIG_1)(v[0], v[1], v[2], v[3], v[4], v[5]);
        // Recorded at once, so the matrix is still deleted when a later ASSERT ends the test
        // early.
        made.push_back(m);
        return m;
    }

    // Reads a matrix back through its six single-precision getters. The result can only be
    // compared with expected values that were rounded to float as well, which is the work of
    // Narrowed.
    static Floats Values(void* m)
    {
        Floats out{};
        // The order has to match that of Six, because the loop pairs getter i with element i.
        float (*const getters[])(void*) = {
            NF_FN(Lib(), NorvaFramework_Interop_Matrix_A),  NF_FN(Lib(), NorvaFramework_Interop_Matrix_B),
            NF_FN(Lib(), NorvaFramework_Interop_Matrix_C),  NF_FN(Lib(), NorvaFramework_Interop_Matrix_D),
            NF_FN(Lib(), NorvaFramework_Interop_Matrix_Tx), NF_FN(Lib(), NorvaFramework_Interop_Matrix_Ty)};
        for (int i = 0; i < 6; ++i) {
            out[i] = getters[i](m);
        }
        return out;
    }

    // Rounds expected doubles to float one by one, so that comparison with Values can be exact. An
    // array holding NaN never compares equal this way; the inversion test therefore compares
    // element by element.
    static Floats Narrowed(const Six& v)
    {
        Floats out{};
        for (int i = 0; i < 6; ++i) {
            out[i] = static_cast<float>(v[i]);
        }
        return out;
    }

    // Runs after a failed assertion too. It deletes every recorded handle once, so a test must not
    // delete a matrix that it got from Make or pushed itself.
    void TearDown() override
    {
        for (void* m : made) {
            NF_FN(Lib(), delete_NorvaFramework_Interop_Matrix)(m);
        }
    }

    // Owned matrix handles, in order of creation.
    std::vector<void*> made;
};

TEST_F(MatrixTest, DefaultIsTheIdentity)
{
    void* m = NF_FN(Lib(), new_NorvaFramework_Interop_Matrix__SWIG_0)();
    // Make uses the constructor with six values, so a matrix from the default constructor has to
    // be recorded by hand.
    made.push_back(m);
    EXPECT_EQ(Values(m), (Floats{1, 0, 0, 1, 0, 0}));
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Interop_Matrix_IsIdentity)(m), 1u);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Interop_Matrix_IsOrthoBasis)(m), 1u);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Interop_Matrix_IsFlipped)(m), 0u);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Interop_Matrix_GetXRotation)(m), 0.0);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Interop_Matrix_GetYRotation)(m), 0.0);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Interop_Matrix_GetSkew)(m), 0.0);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Interop_Matrix_GetXScale)(m), 1.0);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Interop_Matrix_GetYScale)(m), 1.0);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Interop_Matrix_GetMemorySize)(m), 64u);
    // 0.1f is not an exact decimal value, so any extra rounding on the way through the identity
    // would show. The point is created through RealLibrary and read by Lib, so both have to accept
    // the same point handles.
    void* p = NF_FN(RealLibrary(), new_NorvaFramework_Interop_PointF__SWIG_1)(0.1f, -7.25f);
    void* q = NF_FN(Lib(), NorvaFramework_Interop_Matrix_Transform__SWIG_3)(m, p);
    // p still holds the original coordinates, which makes it the expected value for q.
    EXPECT_EQ(NF_FN(RealLibrary(), NorvaFramework_Interop_PointF_CompareTo)(p, q), 0);
    NF_FN(RealLibrary(), delete_NorvaFramework_Interop_PointF)(q);
    NF_FN(RealLibrary(), delete_NorvaFramework_Interop_PointF)(p);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(MatrixTest, GettersAndGetValuesHandOutSinglePrecision)
{
    // Values that react differently to narrowing: 0.1, -0.2 and 1/3 are rounded, 1e-40 survives
    // only as a subnormal float, 16777217 (2^24 + 1) becomes 16777216, and -2.5 is exact.
    const Six v{0.1, -0.2, 1.0 / 3, 1e-40, 16777217.0, -2.5};
    void* m = Make(v);
    EXPECT_EQ(Values(m), Narrowed(v));
    // Widened back to double, the getter's result keeps the float rounding error and so differs
    // from the double 0.1 that was passed in.
    EXPECT_NE(static_cast<double>(NF_FN(Lib(), NorvaFramework_Interop_Matrix_A)(m)), 0.1);
    // The values come in a new FloatsArray (a std::vector<float>) owned by the caller.
    auto* values = static_cast<std::vector<float>*>(NF_FN(Lib(), NorvaFramework_Interop_Matrix_GetValues)(m));
    // Stops the test here, as the comparison below dereferences the pointer.
    ASSERT_NE(values, nullptr);
    const Floats narrowed = Narrowed(v);
    EXPECT_EQ(*values, std::vector<float>(narrowed.begin(), narrowed.end()));
    // Deleting the vector directly requires the test and the library to share one heap and one
    // std::vector layout.
    delete values;
}

// Concat gives self * other for row vectors, ConcatRight gives other * self. In the third case A
// is 1*7 + 2*9 = 25 for Concat and 7*1 + 8*3 = 31 for ConcatRight. Translation passes through the
// matrix applied second: Tx is 5*7 + 6*9 + 11 = 100 in one order and 11*1 + 12*3 + 5 = 52 in the
// other.
TEST_F(MatrixTest, ConcatAppliesThisFirstAndConcatRightTheOtherFirst)
{
    const struct {
        Six self, other, concat, concatRight;
    } cases[] = {
        {{2, 0, 0, 3, 0, 0}, {1, 0, 0, 1, 5, 7}, {2, 0, 0, 3, 5, 7}, {2, 0, 0, 3, 10, 21}},
        {{0, 1, -1, 0, 0, 0}, {1, 0, 0, 1, 3, 4}, {0, 1, -1, 0, 3, 4}, {0, 1, -1, 0, -4, 3}},
        {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}, {25, 28, 57, 64, 100, 112}, {31, 46, 39, 58, 52, 76}},
        {{1, 2, 3, 4, 5, 6}, {1, 0, 0, 1, 0, 0}, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}},
    };
    for (const auto& c : cases) {
        // Both operations overwrite their first argument, so each needs its own copy of self.
        void* left = Make(c.self);
        void* right = Make(c.self);
        void* other = Make(c.other);
        NF_FN(Lib(), NorvaFramework_Interop_Matrix_Concat)(left, other);
        NF_FN(Lib(), NorvaFramework_Interop_Matrix_ConcatRight)(right, other);
        EXPECT_EQ(Values(left), Narrowed(c.concat));
        EXPECT_EQ(Values(right), Narrowed(c.concatRight));
        // The second operand must come out unchanged, since both calls share it.
        EXPECT_EQ(Values(other), Narrowed(c.other));
    }
    EXPECT_TRUE(Reports().empty());
}

// With the same handle on both sides, the product has to be complete before anything is written
// back. B is 1*2 + 2*4 = 10; if A had already been overwritten with 7, it would come out as 7*2 +
// 2*4 = 22. Both orders give the same square.
TEST_F(MatrixTest, ConcatWithItselfSquaresAndWithNullChangesNothing)
{
    void* m = Make({1, 2, 3, 4, 5, 6});
    NF_FN(Lib(), NorvaFramework_Interop_Matrix_Concat)(m, m);
    EXPECT_EQ(Values(m), (Floats{7, 10, 15, 22, 28, 40}));
    void* r = Make({1, 2, 3, 4, 5, 6});
    NF_FN(Lib(), NorvaFramework_Interop_Matrix_ConcatRight)(r, r);
    EXPECT_EQ(Values(r), (Floats{7, 10, 15, 22, 28, 40}));
    // m goes through both calls in turn, so it must still hold the square after each of them.
    for (auto* op : {NF_FN(Lib(), NorvaFramework_Interop_Matrix_Concat),
                     NF_FN(Lib(), NorvaFramework_Interop_Matrix_ConcatRight)}) {
        op(m, static_cast<void*>(nullptr));
        EXPECT_EQ(Values(m), (Floats{7, 10, 15, 22, 28, 40}));
    }
    EXPECT_TRUE(Reports().empty()); // a null other matrix is the identity, not a missing argument
}

// Invert changes the matrix in place and returns 1, or returns 0 and leaves the coefficients as
// they were. In the third case x' = 3 - y and y' = x, so the way back is x = y' and y = 3 - x',
// which is {0, -1, 1, 0, 0, 3}. The fourth has determinant 1*4 - 2*2 = 0. For 1e30 the product
// 1e60 lies beyond the float maximum of about 3.4e38, and dividing by that infinity would give
// zeros.
TEST_F(MatrixTest, InvertWorksInSinglePrecisionAndRefusesSingularMatrices)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        Six value;
        bool inverted;
        Six expected; // the value itself when not inverted
    } cases[] = {
        {{2, 0, 0, 2, 10, 10}, true, {0.5, 0, 0, 0.5, -5, -5}},
        {{4, 0, 0, 0.5, 8, -2}, true, {0.25, 0, 0, 2, -2, 4}},
        {{0, 1, -1, 0, 3, 0}, true, {0, -1, 1, 0, 0, 3}},
        {{1, 2, 2, 4, 0, 0}, false, {1, 2, 2, 4, 0, 0}},
        {{1e-7, 0, 0, 1e-7, 1, 1}, false, {1e-7, 0, 0, 1e-7, 1, 1}}, // determinant about 1e-14
        {{nan, 0, 0, 1, 0, 0}, false, {nan, 0, 0, 1, 0, 0}},
        // The single-precision products overflow: no inverse, not zeros.
        {{1e30, 0, 0, 1e30, 0, 0}, false, {1e30, 0, 0, 1e30, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value[0] << " " << c.value[1] << " " << c.value[2] << " " << c.value[3]);
        void* m = Make(c.value);
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Interop_Matrix_Invert)(m), c.inverted ? 1u : 0u);
        const Floats got = Values(m);
        // The expected coefficients are doubles such as 1e-7, so they are rounded like the getter
        // results before the exact comparison.
        const Floats want = Narrowed(c.expected);
        for (int i = 0; i < 6; ++i) {
            // NaN is unequal to itself, so it needs a test of its own. For the other values the
            // comparison treats -0 and 0 as equal, so the sign of a zero in the inverse does not
            // matter.
            if (std::isnan(want[i])) {
                EXPECT_TRUE(std::isnan(got[i]));
            } else {
                EXPECT_EQ(got[i], want[i]) << i;
            }
        }
    }
    EXPECT_TRUE(Reports().empty());
}

TEST_F(MatrixTest, InverseIsOnlyAsAccurateAsTheNarrowedTranslation)
{
    // 2^24 + 1 has no single-precision form: the inverse undoes 2^24 only.
    void* m = Make({1, 0, 0, 1, 16777217.0, 0});
    // A refused inversion would leave the translation positive and make the check below
    // meaningless, so the test stops here.
    ASSERT_EQ(NF_FN(Lib(), NorvaFramework_Interop_Matrix_Invert)(m), 1u);
    void* p = NF_FN(RealLibrary(), new_NorvaFramework_Interop_Point__SWIG_2)(int32_t{16777217}, int32_t{0});
    void* q = NF_FN(Lib(), NorvaFramework_Interop_Matrix_Transform__SWIG_2)(m, p);
    // The inverse holds Tx = -16777216, so 16777217 maps to 1. A translation inverted in double
    // would give 0, and so would a point coordinate that was itself rounded to float before the
    // addition.
    EXPECT_EQ(NF_FN(RealLibrary(), NorvaFramework_Interop_Point_getX)(q), 1);
    NF_FN(RealLibrary(), delete_NorvaFramework_Interop_Point)(q);
    NF_FN(RealLibrary(), delete_NorvaFramework_Interop_Point)(p);
}

// Both overloads multiply coefficient by coefficient and are not matrix products. One factor
// applies to A to D alike; four factors apply to A, B, C and D in that order, so {2, 4, 6, 8} with
// 1, -1, 0.5, 0.25 becomes {2, -4, 3, 2}. Tx and Ty stay at 5 and 6.
TEST_F(MatrixTest, MultiScalesTheLinearPartOnly)
{
    void* m = Make({1, 2, 3, 4, 5, 6});
    NF_FN(Lib(), NorvaFramework_Interop_Matrix_Multi__SWIG_0)(m, 2.0);
    EXPECT_EQ(Values(m), (Floats{2, 4, 6, 8, 5, 6}));
    NF_FN(Lib(), NorvaFramework_Interop_Matrix_Multi__SWIG_1)(m, 1.0, -1.0, 0.5, 0.25);
    EXPECT_EQ(Values(m), (Floats{2, -4, 3, 2, 5, 6}));
}

struct IntPair {
    int32_t x, y;
};

// Sizes and points share one table because both transforms include the translation. Fractions are
// cut off and not floored: -2.7 gives -2, and -3 * 0.5 = -1.5 gives -1. Converting an out-of-range
// or NaN double to int32_t is undefined in C++, so the limits and the zero must be settled before
// the cast. NaN affects only the coordinate it reaches: y is still 1 in the last case.
TEST_F(MatrixTest, PointsAndSizesMoveByThePointRuleAndTruncateTowardZero)
{
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        Six matrix;
        IntPair in, out;
    } cases[] = {
        {{1, 0, 0, 1, 5, 5}, {10, 20}, {15, 25}}, // a size moves like a point
        {{1, 0, 0, 1, -2.7, 3.9}, {0, 0}, {-2, 3}},
        {{0, 1, -1, 0, 0, 0}, {3, 4}, {-4, 3}},
        {{0.5, 0, 0, 0.5, 0, 0}, {-3, 3}, {-1, 1}},
        // Beyond the 32-bit range the result stops at its ends; NaN gives 0.
        {{1e10, 0, 0, -1e10, 0, 0}, {1, 1}, {kMax, kMin}},
        {{nan, 0, 0, 1, 0, 0}, {1, 1}, {0, 1}},
    };
    // Each row ties the accessors of one box type to the overload that takes that type. The
    // handles are plain void pointers, so the compiler would not notice a mismatched pair.
    const struct {
        const char* kind;
        PairApi<int32_t> api;
        void* (*transform)(void*, void*);
    } kinds[] = {
        {"Size", NF_PAIR_API(Lib(), NorvaFramework_Interop_Size, new_NorvaFramework_Interop_Size__SWIG_2),
         NF_FN(Lib(), NorvaFramework_Interop_Matrix_Transform__SWIG_0)},
        {"Point", NF_PAIR_API(Lib(), NorvaFramework_Interop_Point, new_NorvaFramework_Interop_Point__SWIG_2),
         NF_FN(Lib(), NorvaFramework_Interop_Matrix_Transform__SWIG_2)},
    };
    for (const auto& [kind, api, transform] : kinds) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << kind << " " << c.in.x << "," << c.in.y);
            void* m = Make(c.matrix);
            void* in = api.make(c.in.x, c.in.y);
            void* out = transform(m, in);
            // The getters below need a real box, so a null result ends the test here.
            ASSERT_NE(out, nullptr);
            EXPECT_EQ(api.getX(out), c.out.x);
            EXPECT_EQ(api.getY(out), c.out.y);
            // The transform returns a new box and leaves its input alone, which is why both are
            // deleted.
            EXPECT_EQ(api.getX(in), c.in.x);
            api.del(out);
            api.del(in);
        }
    }
    EXPECT_TRUE(Reports().empty());
}

// The linear coefficients are rounded to float first, but the translation enters as the full
// double. The sum is rounded to float once, at the end. SizeF and PointF follow the same formula.
TEST_F(MatrixTest, FloatPointsUseNarrowedCoefficientsAndFullTranslation)
{
    const struct {
        Six matrix;
        float x, y;
    } cases[] = {
        {{0.1, 0, 0, 1, 0, 0}, 3.0f, 0.0f},
        {{1, 0.3, -0.7, 1, 1e-9, 0.125}, 1024.5f, -3.0f},
    };
    const struct {
        PairApi<float> api;
        void* (*transform)(void*, void*);
    } kinds[] = {
        {NF_PAIR_API(Lib(), NorvaFramework_Interop_SizeF, new_NorvaFramework_Interop_SizeF__SWIG_1),
         NF_FN(Lib(), NorvaFramework_Interop_Matrix_Transform__SWIG_1)},
        {NF_PAIR_API(Lib(), NorvaFramework_Interop_PointF, new_NorvaFramework_Interop_PointF__SWIG_1),
         NF_FN(Lib(), NorvaFramework_Interop_Matrix_Transform__SWIG_3)},
    };
    for (const auto& [api, transform] : kinds) {
        for (const auto& c : cases) {
            const Six& v = c.matrix;
            // f returns double, so the products and the sum are computed in double. Float
            // arithmetic here would add intermediate roundings and could change the last bit of
            // the expected value.
            const float x = static_cast<float>(f(v[0]) * c.x + f(v[2]) * c.y + v[4]);
            const float y = static_cast<float>(f(v[1]) * c.x + f(v[3]) * c.y + v[5]);
            void* m = Make(v);
            void* in = api.make(c.x, c.y);
            void* out = transform(m, in);
            EXPECT_EQ(api.getX(out), x);
            EXPECT_EQ(api.getY(out), y);
            api.del(out);
            api.del(in);
        }
    }
}

// The result is the box around the mapped corners, with top as the larger y and bottom as the
// smaller, whatever the order of the input edges. Mirroring y sends top 10 and bottom 0 to -10 and
// 0, so the new top is 0 and the new bottom -10. For the shear, x' = 2x + y reaches from 0 to 2 +
// 1 = 3.
TEST_F(MatrixTest, RectanglesBecomeTheBoundingBoxOfTheirMappedCornersTopAbove)
{
    const struct {
        Six matrix;
        std::array<double, 4> in;  // left, top, right, bottom
        std::array<double, 4> out; // left, top, right, bottom
        // Each edge of the mapped box is cut toward zero on its own, not rounded outward: -1.5
        // becomes -1, 2.5 becomes 2 and -0.75 becomes 0.
        std::array<int32_t, 4> outInteger;
    } cases[] = {
        {{0, 1, -1, 0, 0, 0}, {0, 20, 10, 0}, {-20, 10, 0, 0}, {-20, 10, 0, 0}},
        {{1, 0, 0, -1, 0, 0}, {0, 10, 5, 0}, {0, 0, 5, -10}, {0, 0, 5, -10}},
        {{0.5, 0, 0, 0.5, 0, 0}, {-3, 5, 3, -5}, {-1.5, 2.5, 1.5, -2.5}, {-1, 2, 1, -2}},
        {{1, 0, 0, 1, 0.75, -0.75}, {30, 0, 10, 20}, {10.75, 19.25, 30.75, -0.75}, {10, 19, 30, 0}},
        {{2, 0, 1, 1, 0, 0}, {0, 1, 1, 0}, {0, 1, 3, 0}, {0, 1, 3, 0}}, // a shear: corner path
    };
    for (const auto& c : cases) {
        void* m = Make(c.matrix);
        void* rf =
            NF_FN(RealLibrary(), new_NorvaFramework_Interop_RectangleF__SWIG_1)(c.in[0], c.in[1], c.in[2], c.in[3]);
        void* outF = NF_FN(Lib(), NorvaFramework_Interop_Matrix_Transform__SWIG_5)(m, rf);
        // Names for the failure messages, shared by both loops. The two getter tables must keep
        // this order, which is also that of the expected arrays.
        const char* edges[] = {"getLeft", "getTop", "getRight", "getBottom"};
        double (*const edgesF[])(void*) = {NF_FN(Lib(), NorvaFramework_Interop_RectangleF_getLeft),
                                           NF_FN(Lib(), NorvaFramework_Interop_RectangleF_getTop),
                                           NF_FN(Lib(), NorvaFramework_Interop_RectangleF_getRight),
                                           NF_FN(Lib(), NorvaFramework_Interop_RectangleF_getBottom)};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(edgesF[i](outF), c.out[i]) << edges[i];
        }
        // The input edges are whole numbers, so these casts lose nothing and both rectangle types
        // start from the same box.
        void* ri = NF_FN(RealLibrary(), new_NorvaFramework_Interop_Rectangle__SWIG_1)(
            static_cast<int32_t>(c.in[0]), static_cast<int32_t>(c.in[1]), static_cast<int32_t>(c.in[2]),
            static_cast<int32_t>(c.in[3]));
        void* outI = NF_FN(Lib(), NorvaFramework_Interop_Matrix_Transform__SWIG_4)(m, ri);
        int32_t (*const edgesI[])(void*) = {NF_FN(Lib(), NorvaFramework_Interop_Rectangle_getLeft),
                                            NF_FN(Lib(), NorvaFramework_Interop_Rectangle_getTop),
                                            NF_FN(Lib(), NorvaFramework_Interop_Rectangle_getRight),
                                            NF_FN(Lib(), NorvaFramework_Interop_Rectangle_getBottom)};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(edgesI[i](outI), c.outInteger[i]) << edges[i];
        }
        NF_FN(RealLibrary(), delete_NorvaFramework_Interop_RectangleF)(outF);
        NF_FN(RealLibrary(), delete_NorvaFramework_Interop_RectangleF)(rf);
        NF_FN(RealLibrary(), delete_NorvaFramework_Interop_Rectangle)(outI);
        NF_FN(RealLibrary(), delete_NorvaFramework_Interop_Rectangle)(ri);
    }
}

// The edges are read as doubles, yet the mapped value passes through float: 0 + 0.1 comes back as
// f(0.1). The results in the table of the previous test are exact in float, so this rounding
// cannot be seen there.
TEST_F(MatrixTest, RectangleFResultIsNarrowedToSinglePrecision)
{
    void* m = Make({1, 0, 0, 1, 0.1, 0});
    void* r = NF_FN(RealLibrary(), new_NorvaFramework_Interop_RectangleF__SWIG_1)(0.0, 1.0, 1.0, 0.0);
    void* out = NF_FN(Lib(), NorvaFramework_Interop_Matrix_Transform__SWIG_5)(m, r);
    EXPECT_EQ(NF_FN(RealLibrary(), NorvaFramework_Interop_RectangleF_getLeft)(out), f(0.1));
    EXPECT_NE(NF_FN(RealLibrary(), NorvaFramework_Interop_RectangleF_getLeft)(out), 0.1);
    NF_FN(RealLibrary(), delete_NorvaFramework_Interop_RectangleF)(out);
    NF_FN(RealLibrary(), delete_NorvaFramework_Interop_RectangleF)(r);
}

// A null argument yields a null result and a report naming the expected type, unlike Concat, which
// accepts a null matrix silently. The overload numbers run through Size, SizeF, Point, PointF,
// Rectangle and RectangleF, and the message must follow that order.
TEST_F(MatrixTest, NullTransformArgumentsAreReportedWithTheirType)
{
    void* m = Make({1, 0, 0, 1, 0, 0});
    const struct {
        void* (*transform)(void*, void*);
        const char* type;
    } cases[] = {
        {NF_FN(Lib(), NorvaFramework_Interop_Matrix_Transform__SWIG_0), "Size"},
        {NF_FN(Lib(), NorvaFramework_Interop_Matrix_Transform__SWIG_1), "SizeF"},
        {NF_FN(Lib(), NorvaFramework_Interop_Matrix_Transform__SWIG_2), "Point"},
        {NF_FN(Lib(), NorvaFramework_Interop_Matrix_Transform__SWIG_3), "PointF"},
        {NF_FN(Lib(), NorvaFramework_Interop_Matrix_Transform__SWIG_4), "Rectangle"},
        {NF_FN(Lib(), NorvaFramework_Interop_Matrix_Transform__SWIG_5), "RectangleF"},
    };
    for (const auto& c : cases) {
        // Cleared on each pass, so that Single looks at the report of this call and not at one
        // from the case before.
        ClearReports();
        EXPECT_EQ(c.transform(m, static_cast<void*>(nullptr)), nullptr);
        const Report r = Single();
        EXPECT_EQ(r.slot, "argnull");
        EXPECT_EQ(r.message, std::string("NorvaFramework::Interop::") + c.type + " const & type is null");
    }
    ClearReports();
    // A null matrix returns 0, just as a singular one does. Only the report tells the two apart,
    // and its text differs from that for a null argument.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Interop_Matrix_Invert)(nullptr), 0u);
    EXPECT_EQ(Single().message, "NorvaFramework::Interop::Matrix self handle is null");
}

// A matrix counts as flipped when its determinant is negative. Once the x axis is turned back to
// its normal direction, the mirroring is left in the y axis, so flipped cases here are vertical
// and none is horizontal. {0, 1, 1, 0} has its x axis at a quarter turn; undoing that moves the y
// axis from (1, 0) to (0, -1). A plain half turn has determinant 1 and is no flip.
TEST_F(MatrixTest, FlipsTellMirroringAfterTheRotationIsUndone)
{
    const struct {
        Six matrix;
        bool flipped, horizontal, vertical;
    } cases[] = {
        {{1, 0, 0, -1, 0, 0}, true, false, true},
        // Its x rotation is a half turn, which the un-rotation removes.
        {{-1, 0, 0, 1, 0, 0}, true, false, true},
        {{-1, 0, 0, -1, 0, 0}, false, false, false},
        {{0, 1, 1, 0, 4, 4}, true, false, true},
        {{2, 0, 0, 3, -9, 9}, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.matrix[0] << " " << c.matrix[1] << " " << c.matrix[2] << " "
                                        << c.matrix[3]);
        void* m = Make(c.matrix);
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Interop_Matrix_IsFlipped)(m), c.flipped ? 1u : 0u);
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Interop_Matrix_IsFlippedHor)(m), c.horizontal ? 1u : 0u);
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Interop_Matrix_IsFlippedVert)(m), c.vertical ? 1u : 0u);
    }
}

// The x rotation is atan2(B, A) and the y rotation atan2(C, D), while the scales are the lengths
// of (A, B) and (C, D). So {3, 4, 0, 2} has x scale 5 and y scale 2. Expected values start from
// narrowed coefficients, as the exact doubles would differ in the later digits.
TEST_F(MatrixTest, RotationsScalesAndToleranceQueries)
{
    const double pi = std::acos(-1.0);
    const double s = std::sin(pi / 6);
    const double k = std::cos(pi / 6);
    const struct {
        Six matrix;
        double xRotation, yRotation, xScale, yScale;
        // The two flags have separate tolerances. C = 0.004 still counts as orthogonal and 0.0041
        // does not, though the latter still passes as identity. A translation of 0.01 passes as
        // identity as well, and 0.0101 does not.
        bool ortho, identity;
    } cases[] = {
        {{k, s, -s, k, 0, 0},
         std::atan2(f(s), f(k)),
         std::atan2(f(-s), f(k)),
         std::sqrt(f(k) * f(k) + f(s) * f(s)),
         std::sqrt(f(k) * f(k) + f(s) * f(s)),
         true,
         false},
        {{1, 0, 1, 1, 0, 0}, 0, pi / 4, 1, std::sqrt(2.0), false, false},
        {{3, 4, 0, 2, 7, 7}, std::atan2(4.0, 3.0), 0, 5, 2, false, false},
        // Snapped to 0 within 0.001 of the unrotated x axis, bounds included.
        {{0.9995, 0.0005, 0, 1, 0, 0}, 0, 0, std::sqrt(f(0.9995) * f(0.9995) + f(0.0005) * f(0.0005)), 1, true, true},
        {{0.998, 0.0005, 0, 1, 0, 0},
         std::atan2(f(0.0005), f(0.998)),
         0,
         std::sqrt(f(0.998) * f(0.998) + f(0.0005) * f(0.0005)),
         1,
         true,
         true},
        {{1, 0, 0.004, 1, 0, 0}, 0, std::atan2(f(0.004), 1.0), 1, std::sqrt(f(0.004) * f(0.004) + 1), true, true},
        {{1, 0, 0.0041, 1, 0, 0.01},
         0,
         std::atan2(f(0.0041), 1.0),
         1,
         std::sqrt(f(0.0041) * f(0.0041) + 1),
         false,
         true},
        {{1, 0, 0, 1, 0.0101, 0}, 0, 0, 1, 1, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.matrix[0] << " " << c.matrix[1] << " " << c.matrix[2] << " " << c.matrix[3]
                                        << " " << c.matrix[4] << " " << c.matrix[5]);
        void* m = Make(c.matrix);
        // EXPECT_DOUBLE_EQ allows a difference of four units in the last place, which leaves room
        // for a different order of operations but not for float rounding.
        EXPECT_DOUBLE_EQ(NF_FN(Lib(), NorvaFramework_Interop_Matrix_GetXRotation)(m), c.xRotation);
        EXPECT_DOUBLE_EQ(NF_FN(Lib(), NorvaFramework_Interop_Matrix_GetYRotation)(m), c.yRotation);
        // Skew is the plain sum of the two rotations, so it includes any snapping to 0 that was
        // applied to them.
        EXPECT_DOUBLE_EQ(NF_FN(Lib(), NorvaFramework_Interop_Matrix_GetSkew)(m), c.xRotation + c.yRotation);
        EXPECT_DOUBLE_EQ(NF_FN(Lib(), NorvaFramework_Interop_Matrix_GetXScale)(m), c.xScale);
        EXPECT_DOUBLE_EQ(NF_FN(Lib(), NorvaFramework_Interop_Matrix_GetYScale)(m), c.yScale);
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Interop_Matrix_IsOrthoBasis)(m), c.ortho ? 1u : 0u);
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Interop_Matrix_IsIdentity)(m), c.identity ? 1u : 0u);
    }
    // Without snapping, the angle would be about 0.0005. The comparison is exact, as the result
    // must be 0 itself.
    void* snapped = Make({0.9995, 0.0005, 0, 1, 0, 0});
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Interop_Matrix_GetXRotation)(snapped), 0.0);
    void* rotation = Make({k, s, -s, k, 0, 0});
    // In a pure rotation the two angles are +30 and -30 degrees and cancel out, so the axes stay
    // perpendicular and the skew vanishes.
    EXPECT_NEAR(NF_FN(Lib(), NorvaFramework_Interop_Matrix_GetSkew)(rotation), 0.0, 1e-7);
}

} // namespace
