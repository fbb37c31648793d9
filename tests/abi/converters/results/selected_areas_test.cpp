// Selected areas, their list and its collection through the exports: the
// comma and semicolon text forms, the derived location and size, and the
// refusals of texts and entries the list cannot hold.
#include "tests/abi/abi_support.h"
#include "tests/abi/collection_api.h"

#include "converters/results/exports/watermarks_areas_exports.h"

#include <array>
#include <cstdint>
#include <string>

using namespace fe;

namespace {

// Checks how a selected area moves between its text, its stored edges and its derived location and
// size, and how a list holds areas. Parsing turns page, x, y, width and height into a page and
// four edges; writing derives the numbers back from the edges, so the text that comes out can
// differ from the text that went in. EdgesOf and DerivedOf read these two views of one area. A
// refused text shows as a null handle together with a report.
class SelectedAreas : public ExportTest {
protected:
    static void DeleteArea(void* area) { NF_FN(Lib(), delete_NorvaFramework_Converters_Plumbing_SelectedArea)(area); }
    static void DeleteList(void* list) { NF_FN(Lib(), delete_NorvaFramework_Converters_Plumbing_SelectedAreas)(list); }
    static std::u16string Written(void* area)
    {
        return Lib().TakeString(NF_FN(Lib(), NorvaFramework_Converters_Plumbing_SelectedArea_ToString)(area));
    }
    static std::u16string ListWritten(void* list)
    {
        return Lib().TakeString(NF_FN(Lib(), NorvaFramework_Converters_Plumbing_SelectedAreas_ToString)(list));
    }
};

using Edges = std::array<int32_t, 4>;   // left, right, top, bottom
using Derived = std::array<int32_t, 4>; // location x, y, width, height

// The result is ordered left, right, top, bottom, while the rectangle constructor takes left, top,
// right, bottom, so expected values must be rearranged. The rectangle handle from GetArea is
// released here; the area itself stays with the caller.
Edges EdgesOf(void* area)
{
    Library& lib = RealLibrary();
    void* r = NF_FN(lib, NorvaFramework_Converters_Plumbing_SelectedArea_GetArea)(area);
    const Edges e{NF_FN(lib, NorvaFramework_Interop_Rectangle_getLeft)(r),
                  NF_FN(lib, NorvaFramework_Interop_Rectangle_getRight)(r),
                  NF_FN(lib, NorvaFramework_Interop_Rectangle_getTop)(r),
                  NF_FN(lib, NorvaFramework_Interop_Rectangle_getBottom)(r)};
    NF_FN(lib, delete_NorvaFramework_Interop_Rectangle)(r);
    return e;
}

// The location comes as a Point handle that has to be released here, whereas width and height are
// plain numbers read from the area.
Derived DerivedOf(void* area)
{
    Library& lib = RealLibrary();
    void* at = NF_FN(lib, NorvaFramework_Converters_Plumbing_SelectedArea_GetLocation)(area);
    const Derived d{NF_FN(lib, NorvaFramework_Interop_Point_getX)(at),
                    NF_FN(lib, NorvaFramework_Interop_Point_getY)(at),
                    NF_FN(lib, NorvaFramework_Converters_Plumbing_SelectedArea_Width_get)(area),
                    NF_FN(lib, NorvaFramework_Converters_Plumbing_SelectedArea_Height_get)(area)};
    NF_FN(lib, delete_NorvaFramework_Interop_Point)(at);
    return d;
}

TEST_F(SelectedAreas, ParseReadsFiveIntegersAndToStringWritesTheNormalisedArea)
{
    // Right is x plus width and bottom is y plus height: "1,10,20,30,40" gives 10 + 30 = 40 and 20
    // + 40 = 60. Empty pieces are skipped, so "1,,2,3,4,5" reads x 2, y 3, width 4, height 5 and
    // edges 2, 6, 3, 8. Blanks around a number do no harm, and pieces after the fifth, such as
    // "99" and "x", are ignored.
    const struct {
        std::u16string text;
        int32_t page;
        Edges edges;
        std::u16string written;
    } cases[] = {
        {u"1,10,20,30,40", 1, {10, 40, 20, 60}, u"1,10,20,30,40"},
        // A negative width stores the edges the other way round.
        {u"1,40,20,-30,40", 1, {40, 10, 20, 60}, u"1,10,20,30,40"},
        {u"1,,2,3,4,5", 1, {2, 6, 3, 8}, u"1,2,3,4,5"},
        {u" 2, 5 ,6,7,8", 2, {5, 12, 6, 14}, u"2,5,6,7,8"},
        {u"-3,-1,-2,1,1,99,x", -3, {-1, 0, -2, -1}, u"-3,-1,-2,1,1"},
    };
    for (const auto& c : cases) {
        void* area = NF_FN(Lib(), NorvaFramework_Converters_Plumbing_SelectedArea_Parse)(c.text.c_str());
        ASSERT_NE(area, nullptr) << Utf8(c.text);
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_Plumbing_SelectedArea_Page_get)(area), c.page);
        EXPECT_EQ(EdgesOf(area), c.edges) << Utf8(c.text);
        EXPECT_EQ(Written(area), c.written);
        DeleteArea(area);
    }
    EXPECT_TRUE(Reports().empty());
}

TEST_F(SelectedAreas, LocationAndSizeComeFromTheEdgesInWhateverOrderTheyAre)
{
    // Left 50 lies to the right of right 20 on purpose, to separate the stored edges from the
    // derived values.
    void* rect = NF_FN(Lib(), new_NorvaFramework_Interop_Rectangle__SWIG_1)(50, 5, 20, 30); // left, top, right, bottom
    void* area = NF_FN(Lib(), new_NorvaFramework_Converters_Plumbing_SelectedArea__SWIG_2)(4, rect);
    EXPECT_EQ(EdgesOf(area), (Edges{50, 20, 5, 30}));
    // The location takes the smaller edge on each axis and the size is the distance between them:
    // x 20, width 50 - 20 = 30, y 5, height 30 - 5 = 25. The stored edges stay reversed.
    EXPECT_EQ(DerivedOf(area), (Derived{20, 5, 30, 25}));
    // Null rectangles and points read as zeros, without a report.
    NF_FN(Lib(), NorvaFramework_Converters_Plumbing_SelectedArea_SetArea)(area, nullptr);
    EXPECT_EQ(EdgesOf(area), (Edges{0, 0, 0, 0}));
    NF_FN(Lib(), NorvaFramework_Converters_Plumbing_SelectedArea_SetArea)(area, rect);
    EXPECT_EQ(EdgesOf(area), (Edges{50, 20, 5, 30}));
    DeleteArea(area);
    area = NF_FN(Lib(), new_NorvaFramework_Converters_Plumbing_SelectedArea__SWIG_2)(1, nullptr);
    EXPECT_EQ(EdgesOf(area), (Edges{0, 0, 0, 0}));
    DeleteArea(area);

    void* at = NF_FN(Lib(), new_NorvaFramework_Interop_Point__SWIG_2)(7, 8);
    area = NF_FN(Lib(), new_NorvaFramework_Converters_Plumbing_SelectedArea__SWIG_1)(2, at, 3, 4);
    // From the point 7, 8 and the size 3 by 4, right is 7 + 3 = 10 and bottom is 8 + 4 = 12.
    EXPECT_EQ(EdgesOf(area), (Edges{7, 10, 8, 12}));
    DeleteArea(area);
    area = NF_FN(Lib(), new_NorvaFramework_Converters_Plumbing_SelectedArea__SWIG_1)(2, nullptr, 3, 4);
    // Only the missing point falls back to 0, 0; the width and height passed beside it are kept.
    EXPECT_EQ(DerivedOf(area), (Derived{0, 0, 3, 4}));
    DeleteArea(area);
    area = NF_FN(Lib(), new_NorvaFramework_Converters_Plumbing_SelectedArea__SWIG_0)(9, 1, 2, 3, 4);
    EXPECT_EQ(DerivedOf(area), (Derived{1, 2, 3, 4}));
    // Changing the page leaves the edges alone, so only the first number of the text differs.
    NF_FN(Lib(), NorvaFramework_Converters_Plumbing_SelectedArea_Page_set)(area, 11);
    EXPECT_EQ(Written(area), u"11,1,2,3,4");
    DeleteArea(area);
    NF_FN(Lib(), delete_NorvaFramework_Interop_Point)(at);
    NF_FN(Lib(), delete_NorvaFramework_Interop_Rectangle)(rect);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(SelectedAreas, AListReadsItsPiecesAndWritesThemBack)
{
    void* list = NF_FN(Lib(), new_NorvaFramework_Converters_Plumbing_SelectedAreas)();
    EXPECT_EQ(ListWritten(list), u"");
    DeleteList(list);
    // The doubled and the trailing semicolon make empty pieces, which are skipped: two areas are
    // read, and the text written back has neither.
    list = NF_FN(Lib(), NorvaFramework_Converters_Plumbing_SelectedAreas_Parse)(u"1,0,0,10,10;;2,5,5,1,1;");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_Plumbing_SelectedAreas_Count_get)(list), 2);
    EXPECT_EQ(ListWritten(list), u"1,0,0,10,10;2,5,5,1,1");
    void* area = NF_FN(Lib(), new_NorvaFramework_Converters_Plumbing_SelectedArea__SWIG_0)(3, 0, 0, 1, 1);
    // Taken before the Add, so that the new area must show up as growth.
    const uint32_t before = NF_FN(Lib(), NorvaFramework_Converters_Plumbing_SelectedAreas_GetMemorySize)(list);
    NF_FN(Lib(), NorvaFramework_Converters_Plumbing_SelectedAreas_Add)(list, area);
    EXPECT_GT(NF_FN(Lib(), NorvaFramework_Converters_Plumbing_SelectedAreas_GetMemorySize)(list), before);
    // The list shares the area with the caller.
    NF_FN(Lib(), NorvaFramework_Converters_Plumbing_SelectedArea_Page_set)(area, 4);
    EXPECT_EQ(ListWritten(list), u"1,0,0,10,10;2,5,5,1,1;4,0,0,1,1");
    // The caller gives up its handle, but the list holds one of its own, so the area is still
    // written, with the page 4 that was set through the caller's handle.
    DeleteArea(area);
    EXPECT_EQ(ListWritten(list), u"1,0,0,10,10;2,5,5,1,1;4,0,0,1,1");
    DeleteList(list);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(SelectedAreas, TooFewFieldsAndEmptyEntriesAreRefused)
{
    // Empty pieces do not count towards the five fields: "1,,2,,3,4," has only 1, 2, 3 and 4, and
    // is refused just like "1,2,3,4".
    for (const std::u16string text : {u"", u"1,2,3,4", u"1,,2,,3,4,", u"a"}) {
        // Cleared on each pass so that Single() sees the report of this text alone.
        ClearReports();
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_Plumbing_SelectedArea_Parse)(text.c_str()), nullptr);
        const Report r = Single();
        EXPECT_EQ(r.slot, "invalid") << Utf8(text);
        EXPECT_EQ(r.message, "InvalidSelectedArea");
    }
    ClearReports();
    // One bad piece refuses the whole list. The first area is valid, but "2,5" has two fields, and
    // no partial list is returned.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_Plumbing_SelectedAreas_Parse)(u"1,0,0,10,10;2,5"), nullptr);
    EXPECT_EQ(Single().message, "InvalidSelectedArea");

    void* list = NF_FN(Lib(), NorvaFramework_Converters_Plumbing_SelectedAreas_Parse)(u"1,0,0,10,10");
    ClearReports();
    // The list's own Add refuses null and leaves the count at 1, unlike the Add of its collection
    // further down.
    NF_FN(Lib(), NorvaFramework_Converters_Plumbing_SelectedAreas_Add)(list, nullptr);
    const Report r = Single();
    EXPECT_EQ(r.slot, "invalid");
    EXPECT_EQ(r.message, "ArgumentNull");
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_Plumbing_SelectedAreas_Count_get)(list), 1);
    ClearReports();

    // The collection itself takes an empty entry; the list's own readers
    // pass over it.
    const ListApi<void*> api = NF_LIST_API(Lib(), NorvaFramework_Converters_Plumbing_SelectedAreasCollection);
    void* areas = NF_FN(Lib(), NorvaFramework_Converters_Plumbing_SelectedAreas_GetSelectedAreas)(list);
    ASSERT_NE(areas, nullptr);
    api.Add(areas, nullptr);
    // The null entry counts in the collection, although the text of the list still shows one area.
    EXPECT_EQ(api.size(areas), 2u);
    EXPECT_EQ(ListWritten(list), u"1,0,0,10,10");
    // Has the list deal with a change of its memory size while one entry is empty; this must raise
    // no report.
    NF_FN(Lib(), NorvaFramework_Converters_Plumbing_SelectedAreas_OnMemorySizeChanged)(list);
    EXPECT_GT(NF_FN(Lib(), NorvaFramework_Converters_Plumbing_SelectedAreas_GetMemorySize)(list), 0u);
    EXPECT_TRUE(Reports().empty());

    ClearReports();
    // A null entry is allowed, but a null range is not: it stands for a C++ reference, and the
    // message names the type that was expected.
    api.AddRange(areas, nullptr);
    EXPECT_EQ(Single().message,
              "std::vector< NorvaFramework::Converters::Plumbing::SelectedAreaSmartPtr > const & type is null");
    DeleteList(list);
}

} // namespace
