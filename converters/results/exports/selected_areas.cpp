// Exports of the selected areas and their collection.
#include "converters/results/exports/watermarks_areas_exports.h"

#include "converters/results/selected_areas.h"
#include "runtime/collections.h"
#include "runtime/frame.h"

using NorvaFramework::Converters::Plumbing::SelectedArea;
using NorvaFramework::Converters::Plumbing::SelectedAreas;
using NorvaFramework::Interop::Point;
using NorvaFramework::Interop::Rectangle;

// A null location or rectangle reads as zeros, not as an argument-null
// report.
NF_EXPORT void* new_NorvaFramework_Converters_Plumbing_SelectedArea__SWIG_0(int32_t page, int32_t x, int32_t y,
                                                                            int32_t width, int32_t height)
{
    // All five arguments are plain numbers, so no null case arises and the general nf::create is
    // enough.
    return nf::create<SelectedArea, int32_t, int32_t, int32_t, int32_t, int32_t>(page, x, y, width, height);
}
NF_EXPORT void* new_NorvaFramework_Converters_Plumbing_SelectedArea__SWIG_1(int32_t page, void* location, int32_t width,
                                                                            int32_t height)
{
    // A lambda stands in for nf::create here because the location comes as a pointer, which can be
    // tested for null before the area is built.
    return nf::call_static(
        [](int32_t p, const Point* at, int32_t w, int32_t h) {
            // Page and size still count when the location is missing: page 2, null, 100, 50 gives
            // an area of 100 by 50 at 0, 0 on page 2.
            return std::make_shared<SelectedArea>(p, at != nullptr ? *at : Point(), w, h);
        },
        page, location, width, height);
}
NF_EXPORT void* new_NorvaFramework_Converters_Plumbing_SelectedArea__SWIG_2(int32_t page, void* area)
{
    return nf::call_static(
        [](int32_t p, const Rectangle* edges) {
            // The page is kept even without a rectangle: page 3 and null give an area of zeros on
            // page 3.
            return std::make_shared<SelectedArea>(p, edges != nullptr ? *edges : Rectangle());
        },
        page, area);
}
NF_EXPORT_DELETE(NorvaFramework_Converters_Plumbing_SelectedArea, SelectedArea)
NF_EXPORT_IDENTITY(NorvaFramework_Converters_Plumbing_SelectedArea, SelectedArea)
NF_EXPORT_MEMORY_SIZE(NorvaFramework_Converters_Plumbing_SelectedArea, SelectedArea)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_Plumbing_SelectedArea, SelectedArea, Page)
NF_EXPORT_CALL(NorvaFramework_Converters_Plumbing_SelectedArea_GetArea, SelectedArea, GetArea)
NF_EXPORT void NorvaFramework_Converters_Plumbing_SelectedArea_SetArea(void* self, void* area)
{
    // Null resets the area to zeros instead of leaving the old one in place. The page is not
    // touched. The rectangle is taken as a pointer for this reason, while the area itself arrives
    // as a reference and so has no null case.
    nf::call<SelectedArea>(
        self, [](SelectedArea& a, const Rectangle* edges) { a.SetArea(edges != nullptr ? *edges : Rectangle()); },
        area);
}
// Location, width and height are exported for reading; to change them a caller sets the whole
// rectangle through SetArea.
NF_EXPORT_CALL(NorvaFramework_Converters_Plumbing_SelectedArea_GetLocation, SelectedArea, GetLocation)
NF_EXPORT_CALL(NorvaFramework_Converters_Plumbing_SelectedArea_Width_get, SelectedArea, GetWidth)
NF_EXPORT_CALL(NorvaFramework_Converters_Plumbing_SelectedArea_Height_get, SelectedArea, GetHeight)
NF_EXPORT_CALL(NorvaFramework_Converters_Plumbing_SelectedArea_ToString, SelectedArea, ToString)
NF_EXPORT void* NorvaFramework_Converters_Plumbing_SelectedArea_Parse(const char16_t* text)
{
    // Static, so it needs no existing area; the handle returned is for the area read from the
    // text.
    return nf::call_static(&SelectedArea::Parse, text);
}

NF_EXPORT void* new_NorvaFramework_Converters_Plumbing_SelectedAreas()
{
    return nf::create<SelectedAreas>();
}
// Add takes one area handle at a time, whereas Parse below builds the whole object from a single
// text.
NF_EXPORT_DELETE(NorvaFramework_Converters_Plumbing_SelectedAreas, SelectedAreas)
NF_EXPORT_IDENTITY(NorvaFramework_Converters_Plumbing_SelectedAreas, SelectedAreas)
NF_EXPORT_MEMORY_SIZE(NorvaFramework_Converters_Plumbing_SelectedAreas, SelectedAreas)
NF_EXPORT_SETTER(NorvaFramework_Converters_Plumbing_SelectedAreas_Add, SelectedAreas, Add)
NF_EXPORT_CALL(NorvaFramework_Converters_Plumbing_SelectedAreas_GetSelectedAreas, SelectedAreas, GetSelectedAreas)
NF_EXPORT_CALL(NorvaFramework_Converters_Plumbing_SelectedAreas_Count_get, SelectedAreas, GetCount)
NF_EXPORT_CALL(NorvaFramework_Converters_Plumbing_SelectedAreas_ToString, SelectedAreas, ToString)
NF_EXPORT void* NorvaFramework_Converters_Plumbing_SelectedAreas_Parse(const char16_t* text)
{
    return nf::call_static(&SelectedAreas::Parse, text);
}

// A type apart from SelectedAreas: this is the plain vector, with list operations of its own. It
// holds smart pointers, not the areas themselves, so a change made to an area is seen through each
// entry that points to it.
NF_EXPORT_LIST(NorvaFramework_Converters_Plumbing_SelectedAreasCollection,
               NorvaFramework::Converters::Plumbing::SelectedAreasCollection,
               "std::vector< NorvaFramework::Converters::Plumbing::SelectedAreaSmartPtr >")
