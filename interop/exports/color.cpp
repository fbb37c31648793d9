/*
 * Exposes Color as plain functions: construction from four channels or one 32-bit value, access to
 * the channels, and comparison.
 */
#include "interop/exports/interop_exports.h"

#include "interop/color.h"

#include "interop/exports/value_exports.h"

using namespace NorvaFramework::Interop;

NF_EXPORT_VALUE_CLASS(NorvaFramework_Interop_Color, Color)

NF_EXPORT void* new_NorvaFramework_Interop_Color__SWIG_1(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha)
{
    // The four types select the constructor that takes separate channels; the order is red, green,
    // blue, alpha.
    return nf::create<Color, uint8_t, uint8_t, uint8_t, uint8_t>(red, green, blue, alpha);
}

NF_EXPORT void* new_NorvaFramework_Interop_Color__SWIG_2(uint32_t value)
{
    return nf::create<Color, uint32_t>(value);
}

NF_EXPORT_ACCESSORS(NorvaFramework_Interop_Color, Color, Red)
NF_EXPORT_ACCESSORS(NorvaFramework_Interop_Color, Color, Green)
NF_EXPORT_ACCESSORS(NorvaFramework_Interop_Color, Color, Blue)
NF_EXPORT_ACCESSORS(NorvaFramework_Interop_Color, Color, Alpha)

// Either colour may be null.
NF_EXPORT int32_t NorvaFramework_Interop_Color_Compare(void* first, void* second)
{
    // Compare has no self, so both colours go through call_static as ordinary arguments.
    return nf::call_static(&Color::Compare, first, second);
}

NF_EXPORT int32_t NorvaFramework_Interop_Color_CompareTo(void* self, void* other)
{
    return nf::call<Color>(self, &Color::CompareTo, other);
}
