/*
 * Exposes Bitmap to callers outside C++ as plain functions that take the object as a void* and
 * pass the work to nf::create or nf::call. Overloads of one method become separate functions with
 * numbered suffixes, and lambdas choose the C++ form where a member pointer alone would not do.
 * The simple getters and setters come from macros.
 */
#include "interop/exports/interop_exports.h"

#include "interop/bitmap.h"

#include "interop/exports/value_exports.h"

using namespace NorvaFramework::Interop;

NF_EXPORT void* new_NorvaFramework_Interop_Bitmap__SWIG_0()
{
    return nf::create<Bitmap>();
}

NF_EXPORT void* new_NorvaFramework_Interop_Bitmap__SWIG_1(uint32_t width, uint32_t height, int32_t format)
{
    return nf::create<Bitmap, uint32_t, uint32_t, int32_t>(width, height, format);
}

// Together with the default constructor above, these two macros give Bitmap the set of functions
// that NF_EXPORT_VALUE_CLASS gives Color or Matrix in one line.
NF_EXPORT_MEMORY_SIZE(NorvaFramework_Interop_Bitmap, Bitmap)
NF_EXPORT_DELETE(NorvaFramework_Interop_Bitmap, Bitmap)

NF_EXPORT uint32_t NorvaFramework_Interop_Bitmap_Load(void* self, const char16_t* path)
{
    return nf::call<Bitmap>(self, &Bitmap::Load, path);
}

// The address of a PixelKit image: only an image the library published is
// read.
NF_EXPORT uint32_t NorvaFramework_Interop_Bitmap_LoadFromHandle(void* self, void* image)
{
    return nf::call<Bitmap>(self, &Bitmap::LoadFromHandle, image);
}

NF_EXPORT uint32_t NorvaFramework_Interop_Bitmap_SaveAs__SWIG_0(void* self, const char16_t* path)
{
    // SaveAs can be called with or without a type. A bare member pointer carries no default
    // argument and cannot choose between overloads, so the lambda fixes the call with the path
    // alone.
    return nf::call<Bitmap>(
        self, [](Bitmap& b, const std::wstring& p) { return b.SaveAs(p); }, path);
}

NF_EXPORT uint32_t NorvaFramework_Interop_Bitmap_SaveAs__SWIG_1(void* self, const char16_t* path, int32_t type)
{
    return nf::call<Bitmap>(
        self, [](Bitmap& b, const std::wstring& p, int32_t t) { return b.SaveAs(p, t); }, path, type);
}

NF_EXPORT char16_t* NorvaFramework_Interop_Bitmap_ToDataURI__SWIG_0(void* self, int32_t type)
{
    return nf::call<Bitmap>(self, &Bitmap::ToDataURI, type);
}

NF_EXPORT char16_t* NorvaFramework_Interop_Bitmap_ToDataURI__SWIG_1(void* self)
{
    // The form without a type is the same call as __SWIG_0 with ImageType::Default.
    return nf::call<Bitmap>(self, [](Bitmap& b) { return b.ToDataURI(ImageType::Default); });
}

// The buffer holds the image's height in rows at |stride| bytes each: the
// front end passes no size.
NF_EXPORT uint32_t NorvaFramework_Interop_Bitmap_ReadBits(void* self, void* buffer, int32_t stride)
{
    // The lambda takes the buffer as const, so here the caller's memory is the source; WriteBits
    // below takes it as writable.
    return nf::call<Bitmap>(
        self, [](Bitmap& b, const void* bits, int32_t s) { return b.ReadBits(bits, s); }, buffer, stride);
}

NF_EXPORT uint32_t NorvaFramework_Interop_Bitmap_WriteBits(void* self, void* buffer, int32_t stride)
{
    return nf::call<Bitmap>(
        self, [](Bitmap& b, void* bits, int32_t s) { return b.WriteBits(bits, s); }, buffer, stride);
}

NF_EXPORT_CALL(NorvaFramework_Interop_Bitmap_BitmapType, Bitmap, BitmapType)
NF_EXPORT_CALL(NorvaFramework_Interop_Bitmap_GetPalette, Bitmap, GetPalette)

NF_EXPORT void NorvaFramework_Interop_Bitmap_SetPalette(void* self, void* colors)
{
    // The pointer is passed on under this name, which is not the std::vector text that
    // collections.cpp gives for its ColorsCollection exports.
    nf::call<Bitmap>(self, &Bitmap::SetPalette, nf::named(colors, "NorvaFramework::Interop::ColorsCollection"));
}

NF_EXPORT_CALL(NorvaFramework_Interop_Bitmap_GetDIB, Bitmap, GetDIB)
NF_EXPORT_CALL(NorvaFramework_Interop_Bitmap_Width_get, Bitmap, GetWidth)
NF_EXPORT_CALL(NorvaFramework_Interop_Bitmap_Height_get, Bitmap, GetHeight)
NF_EXPORT_CALL(NorvaFramework_Interop_Bitmap_XDpi_get, Bitmap, GetXDpi)
NF_EXPORT_CALL(NorvaFramework_Interop_Bitmap_YDpi_get, Bitmap, GetYDpi)
NF_EXPORT_SETTER(NorvaFramework_Interop_Bitmap_XDpi_set, Bitmap, SetXDpi)
NF_EXPORT_SETTER(NorvaFramework_Interop_Bitmap_YDpi_set, Bitmap, SetYDpi)
