// The colour and point collections: value objects held by copy, null values
// rejected with their class's text, colours equal without regard to alpha.
// They exist once their element classes are in the library.
#include "tests/abi/abi_support.h"
#include "tests/abi/collection_api.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace fe;

namespace {

// The static is built on the first call, so the library is opened once, when a test first asks for
// it, and every test in this file shares that one instance.
Library& Lib()
{
    static Library lib(NF_LIBRARY);
    return lib;
}

class InteropCollections : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One export stands in for the whole group. The skip returns from SetUp, so neither the
        // registration nor the test body runs when it is absent.
        if (!HasExport(Lib(), "NorvaFramework_Interop_ColorsCollection_Add")) {
            GTEST_SKIP() << "the colour and point classes are not in this build";
        }
        Lib().RegisterAll();
        ClearReports();
    }
};

// The list holds green at 0 and red at 1. Changing the source's alpha to 7 after Add must leave
// the stored 255 alone, and a red of alpha 128 still finds and removes that element.
TEST_F(InteropCollections, ColoursAreCopiesAndCompareWithoutAlpha)
{
    const ListApi<void*> a = NF_LIST_API(Lib(), NorvaFramework_Interop_ColorsCollection);
    const auto color = NF_FN(Lib(), new_NorvaFramework_Interop_Color__SWIG_1);
    const auto alpha = NF_FN(Lib(), NorvaFramework_Interop_Color_getAlpha);
    const auto setAlpha = NF_FN(Lib(), NorvaFramework_Interop_Color_setAlpha);
    const auto del = NF_FN(Lib(), delete_NorvaFramework_Interop_Color);
    void* opaqueRed = color(255, 0, 0, 255);
    void* halfRed = color(255, 0, 0, 128);
    void* green = color(0, 255, 0, 255);

    void* h = a.new0();
    a.Add(h, green);
    a.Add(h, opaqueRed);
    setAlpha(opaqueRed, 7);
    void* item = a.getitem(h, 1);
    ASSERT_NE(item, nullptr);
    EXPECT_NE(item, opaqueRed);
    EXPECT_EQ(alpha(item), 255);
    EXPECT_EQ(a.Contains(h, halfRed), 1u);
    EXPECT_EQ(a.Remove(h, halfRed), 1u);
    EXPECT_EQ(a.size(h), 1u);
    EXPECT_EQ(a.IndexOf(h, halfRed), -1);
    EXPECT_TRUE(Reports().empty());

    // Returns 0, the same value as a hit on the first element, so only the report tells the two
    // apart.
    EXPECT_EQ(a.IndexOf(h, nullptr), 0);
    EXPECT_EQ(Single().message, "NorvaFramework::Interop::Color const & type is null");
    ClearReports();
    // Index 9 is also past the end of the one-element list, but the null range is what gets
    // reported.
    a.InsertRange(h, 9, nullptr);
    EXPECT_EQ(Single().message, "std::vector< NorvaFramework::Interop::Color > const & type is null");
    ClearReports();
    // Red was removed, so index 1 is now just past the end.
    EXPECT_EQ(a.getitem(h, 1), nullptr);
    EXPECT_EQ(Single().message, "index");

    for (void* c : {opaqueRed, halfRed, green, item}) {
        del(c);
    }
    a.del(h);
}

// NaN equals nothing, itself included, while 0.0 equals -0.0. The two NaN points sit at 0 and 1,
// so the zero point is found at 2.
TEST_F(InteropCollections, PointsCompareEachCoordinateByIeeeEquality)
{
    const ListApi<void*> a = NF_LIST_API(Lib(), NorvaFramework_Interop_PointFsCollection);
    const auto point = NF_FN(Lib(), new_NorvaFramework_Interop_PointF__SWIG_1);
    const auto x = NF_FN(Lib(), NorvaFramework_Interop_PointF_getX);
    const auto del = NF_FN(Lib(), delete_NorvaFramework_Interop_PointF);
    void* nan = point(std::numeric_limits<float>::quiet_NaN(), 1);
    void* zero = point(0.0f, 2);
    void* negativeZero = point(-0.0f, 2);

    void* h = a.Repeat(nan, 2);
    a.Add(h, zero);
    EXPECT_EQ(a.Contains(h, nan), 0u);
    EXPECT_EQ(a.IndexOf(h, negativeZero), 2);
    // Reading the NaN back shows that the failed Contains comes from the comparison and not from a
    // lost value.
    void* item = a.getitemcopy(h, 0);
    EXPECT_TRUE(std::isnan(x(item)));
    EXPECT_TRUE(Reports().empty());
    a.Add(h, nullptr);
    EXPECT_EQ(Single().message, "NorvaFramework::Interop::PointF const & type is null");
    ClearReports();
    EXPECT_EQ(a.new1(nullptr), nullptr);
    EXPECT_EQ(Single().message, "std::vector< NorvaFramework::Interop::PointF > const & type is null");

    for (void* p : {nan, zero, negativeZero, item}) {
        del(p);
    }
    a.del(h);
}

} // namespace
