// Points, sizes and rectangles through the exports.
#include "tests/abi/interop_support.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace fe;

namespace {

using Geometry = InteropTest;

// A getter read as a double: exact for int32_t, float and double alike.
struct Getter {
    // The constructor is the template, not the struct, so getters returning int32_t, float or
    // double are deduced one by one and still fit in the same vector. The lambda keeps the
    // function pointer by value and converts its result at each read.
    template <class V>
    Getter(const char* getterName, V (*get)(void*))
        : name(getterName), read([get](void* object) { return static_cast<double>(get(object)); })
    {
    }
    // Points at the string literal the macro makes from the member name, so it needs no owner. It
    // labels a failed expectation.
    const char* name;
    std::function<double(void*)> read;
};
// Pastes the class prefix and the member into one export name: NorvaFramework_Interop_Point with
// getX gives NorvaFramework_Interop_Point_getX. The prefix has to be a bare token, so a loop
// variable cannot be used here.
#define NF_GETTER(Prefix, member) Getter(#member, NF_FN(Lib(), Prefix##_##member))
// Expands to a braced list that initialises the vector of getters in a table row. The size classes
// use it too, since their exports are also named getX and getY.
#define NF_POINT_GETTERS(Prefix)                                                                                       \
    {                                                                                                                  \
        NF_GETTER(Prefix, getX), NF_GETTER(Prefix, getY)                                                               \
    }
#define NF_RECTANGLE_GETTERS(Prefix)                                                                                   \
    {                                                                                                                  \
        NF_GETTER(Prefix, getLeft), NF_GETTER(Prefix, getTop), NF_GETTER(Prefix, getRight),                            \
            NF_GETTER(Prefix, getBottom)                                                                               \
    }

// Runs one set of checks over six classes. Each row carries its own getters because the classes
// differ in coordinate type and in the number of values they hold.
TEST_F(Geometry, DefaultsHoldZerosAndSizesAreConstants)
{
    struct Case {
        ValueClassApi api;
        std::vector<Getter> getters;
        // Written out for each class because it does not follow from the fields: Point with two
        // 32-bit values and Rectangle with four both report 24.
        uint32_t memorySize;
    };
    const Case cases[] = {
        {NF_VALUE_CLASS_API(Lib(), NorvaFramework_Interop_Point), NF_POINT_GETTERS(NorvaFramework_Interop_Point), 24},
        {NF_VALUE_CLASS_API(Lib(), NorvaFramework_Interop_Size), NF_POINT_GETTERS(NorvaFramework_Interop_Size), 24},
        {NF_VALUE_CLASS_API(Lib(), NorvaFramework_Interop_PointF), NF_POINT_GETTERS(NorvaFramework_Interop_PointF), 16},
        {NF_VALUE_CLASS_API(Lib(), NorvaFramework_Interop_SizeF), NF_POINT_GETTERS(NorvaFramework_Interop_SizeF), 16},
        {NF_VALUE_CLASS_API(Lib(), NorvaFramework_Interop_Rectangle),
         NF_RECTANGLE_GETTERS(NorvaFramework_Interop_Rectangle), 24},
        {NF_VALUE_CLASS_API(Lib(), NorvaFramework_Interop_RectangleF),
         NF_RECTANGLE_GETTERS(NorvaFramework_Interop_RectangleF), 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.api.prefix);
        void* object = c.api.make();
        // A null object ends the whole test here, since the getters below need a real one. The
        // rows after it are then not tried.
        ASSERT_NE(object, nullptr);
        for (const Getter& getter : c.getters) {
            EXPECT_EQ(getter.read(object), 0.0) << getter.name;
        }
        // The second round asks again after memorySizeChanged has been called, so the notification
        // must leave the reported size as it was.
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(c.api.memorySize(object), c.memorySize);
            c.api.memorySizeChanged(object);
        }
        c.api.del(object);
    }
}

#undef NF_RECTANGLE_GETTERS
#undef NF_POINT_GETTERS
#undef NF_GETTER

// Covers both non-default constructors of the integer pair classes: SWIG_2 takes the coordinates
// and SWIG_1 takes an object to copy.
TEST_F(Geometry, PointAndSizeAreBuiltFromCoordinatesOrCopiedAndKeepWhatIsSet)
{
    const struct {
        PairApi<int32_t> api;
        void* (*copy)(void*);
    } classes[] = {
        {NF_PAIR_API(Lib(), NorvaFramework_Interop_Point, new_NorvaFramework_Interop_Point__SWIG_2),
         NF_FN(Lib(), new_NorvaFramework_Interop_Point__SWIG_1)},
        {NF_PAIR_API(Lib(), NorvaFramework_Interop_Size, new_NorvaFramework_Interop_Size__SWIG_2),
         NF_FN(Lib(), new_NorvaFramework_Interop_Size__SWIG_1)},
    };
    for (const auto& [api, copyOf] : classes) {
        SCOPED_TRACE(api.prefix);
        void* original = api.make(int32_t{-7}, int32_t{11});
        EXPECT_EQ(api.getX(original), -7);
        EXPECT_EQ(api.getY(original), 11);
        void* copy = copyOf(original);
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, original);
        // The setters run after the copy is made, so the later reads of -7 and 11 from the copy
        // mean something. The two extremes of int32_t also show that no bits or sign are lost on
        // the way through the exports.
        api.setX(original, int32_t{std::numeric_limits<int32_t>::min()});
        api.setY(original, int32_t{std::numeric_limits<int32_t>::max()});
        EXPECT_EQ(api.getX(original), std::numeric_limits<int32_t>::min());
        EXPECT_EQ(api.getY(original), std::numeric_limits<int32_t>::max());
        // The copy is independent of its source.
        EXPECT_EQ(api.getX(copy), -7);
        EXPECT_EQ(api.getY(copy), 11);
        api.del(copy);
        api.del(original);
    }
    // All the values used here have exact binary forms, so plain equality is enough. Only y is
    // set, and x must still read 1.25.
    void* f = NF_FN(Lib(), new_NorvaFramework_Interop_SizeF__SWIG_1)(1.25f, -0.5f);
    NF_FN(Lib(), NorvaFramework_Interop_SizeF_setY)(f, 3.75f);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Interop_SizeF_getX)(f), 1.25f);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Interop_SizeF_getY)(f), 3.75f);
    NF_FN(Lib(), delete_NorvaFramework_Interop_SizeF)(f);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(Geometry, CopyOfANullSourceAndANullObjectAreReportedAsMissingArguments)
{
    const struct {
        void* (*copy)(void*);
        const char* message;
    } cases[] = {
        {NF_FN(Lib(), new_NorvaFramework_Interop_Point__SWIG_1), "NorvaFramework::Interop::Point const & type is null"},
        {NF_FN(Lib(), new_NorvaFramework_Interop_Size__SWIG_1), "NorvaFramework::Interop::Size const & type is null"},
    };
    // Reports are cleared in each round so that Single reads the one from this copy call. A
    // refused copy returns null, which leaves nothing to delete.
    for (const auto& c : cases) {
        ClearReports();
        EXPECT_EQ(c.copy(static_cast<void*>(nullptr)), nullptr);
        const Report r = Single();
        EXPECT_EQ(r.slot, "argnull");
        EXPECT_EQ(r.message, c.message);
    }
    ClearReports();
    // Zero is also the width of a real rectangle whose left and right edges meet, so the report is
    // what marks the failure. A null object has its own text, "self handle is null", unlike the
    // null argument of a copy.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Interop_Rectangle_getWidth)(static_cast<void*>(nullptr)), 0);
    EXPECT_EQ(Single().message, "NorvaFramework::Interop::Rectangle self handle is null");
    ClearReports();
    NF_FN(Lib(), NorvaFramework_Interop_PointF_setX)(static_cast<void*>(nullptr), 1.0f);
    EXPECT_EQ(Single().slot, "argnull");
    // Deleting null has to return normally. The report from the setter above is still held at this
    // point, so a check on reports here would need ClearReports first.
    NF_FN(Lib(), delete_NorvaFramework_Interop_RectangleF)(nullptr);
}

// Width is right minus left and height is top minus bottom, with the sign kept. The first row
// gives 30 - 10 = 20 and 50 - 20 = 30; swapping top and bottom in the second gives 20 - 50 = -30.
TEST_F(Geometry, RectangleStoresEdgesAsGivenAndMeasuresSignedIntegerDifferences)
{
    // In the last row the width is 2147483647 - (-2147483648) = 4294967295, which is -1 in 32
    // bits. The height meets the same two extremes and gives -1 as well.
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    const struct {
        int32_t left, top, right, bottom;
        int32_t width, height;
    } cases[] = {
        {10, 50, 30, 20, 20, 30},
        {10, 20, 30, 50, 20, -30}, // upside down: nothing normalises it
        {30, 0, 10, 0, -20, 0},
        {-5, -1, -5, -1, 0, 0},
        // Edges further apart than 32 bits hold wrap as two's complement does.
        {kMin, kMax, kMax, kMin, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << "," << c.top << "," << c.right << "," << c.bottom);
        void* r = NF_FN(Lib(), new_NorvaFramework_Interop_Rectangle__SWIG_1)(c.left, c.top, c.right, c.bottom);
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Interop_Rectangle_getLeft)(r), c.left);
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Interop_Rectangle_getTop)(r), c.top);
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Interop_Rectangle_getRight)(r), c.right);
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Interop_Rectangle_getBottom)(r), c.bottom);
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Interop_Rectangle_getWidth)(r), c.width);
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Interop_Rectangle_getHeight)(r), c.height);
        NF_FN(Lib(), delete_NorvaFramework_Interop_Rectangle)(r);
    }
}

// Unlike the integer rectangle, the sign is dropped: edges 30 and 10 give a width of 20, not -20,
// and top 20 with bottom 50 gives 30. The edges are doubles, and the fractions chosen are exact in
// binary, so the results compare with plain equality.
TEST_F(Geometry, RectangleFMeasuresAbsoluteDifferencesAndSettersTouchOneEdge)
{
    const struct {
        double left, top, right, bottom;
        double width, height;
    } cases[] = {
        {10, 50, 30, 20, 20, 30},
        {30, 20, 10, 50, 20, 30},
        {-0.5, 0.25, 0.5, -0.25, 1, 0.5},
    };
    for (const auto& c : cases) {
        void* r = NF_FN(Lib(), new_NorvaFramework_Interop_RectangleF__SWIG_1)(c.left, c.top, c.right, c.bottom);
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Interop_RectangleF_getWidth)(r), c.width);
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Interop_RectangleF_getHeight)(r), c.height);
        NF_FN(Lib(), delete_NorvaFramework_Interop_RectangleF)(r);
    }
    // Each edge gets a different value and all are read only after the last setter, so a setter
    // that disturbed an edge set before it would show.
    void* r = NF_FN(Lib(), new_NorvaFramework_Interop_RectangleF__SWIG_0)();
    NF_FN(Lib(), NorvaFramework_Interop_RectangleF_setLeft)(r, 1.5);
    NF_FN(Lib(), NorvaFramework_Interop_RectangleF_setTop)(r, 2.5);
    NF_FN(Lib(), NorvaFramework_Interop_RectangleF_setRight)(r, 3.5);
    NF_FN(Lib(), NorvaFramework_Interop_RectangleF_setBottom)(r, 4.5);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Interop_RectangleF_getLeft)(r), 1.5);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Interop_RectangleF_getTop)(r), 2.5);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Interop_RectangleF_getRight)(r), 3.5);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Interop_RectangleF_getBottom)(r), 4.5);
    NF_FN(Lib(), delete_NorvaFramework_Interop_RectangleF)(r);
}

// The result is 0 for equal and 1 for anything else, so it cannot be used for sorting. Zero and
// -0.0 are equal, and a NaN coordinate makes a point unequal even to one built from the same
// values.
TEST_F(Geometry, PointFCompareToTellsEqualFromUnequalOnly)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float x1, y1, x2, y2;
        int32_t result;
    } cases[] = {
        {1.5f, -2.0f, 1.5f, -2.0f, 0}, {0.0f, 0.0f, -0.0f, 0.0f, 0},
        {1.0f, 2.0f, 2.0f, 1.0f, 1},   {3.0f, 1.0f, 1.0f, 1.0f, 1}, // greater is no -1 or 1 of an order: just unequal
        {nan, 1.0f, nan, 1.0f, 1},
    };
    for (const auto& c : cases) {
        void* a = NF_FN(Lib(), new_NorvaFramework_Interop_PointF__SWIG_1)(c.x1, c.y1);
        void* b = NF_FN(Lib(), new_NorvaFramework_Interop_PointF__SWIG_1)(c.x2, c.y2);
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Interop_PointF_CompareTo)(a, b), c.result) << c.x1 << "," << c.y1;
        // The swapped call must give the same answer. An ordering would turn 1 into -1 here, as
        // with x of 3 against 1.
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Interop_PointF_CompareTo)(b, a), c.result);
        NF_FN(Lib(), delete_NorvaFramework_Interop_PointF)(a);
        NF_FN(Lib(), delete_NorvaFramework_Interop_PointF)(b);
    }
    void* p = NF_FN(Lib(), new_NorvaFramework_Interop_PointF__SWIG_0)();
    // A null other point counts as unequal and is not an error: the result is 1 and the report
    // list stays empty, whereas the copy constructors report a null source.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Interop_PointF_CompareTo)(p, static_cast<void*>(nullptr)), 1);
    NF_FN(Lib(), delete_NorvaFramework_Interop_PointF)(p);
    EXPECT_TRUE(Reports().empty());
}

} // namespace
