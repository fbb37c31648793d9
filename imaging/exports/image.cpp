// Exports of the imaging layer's image and of its collection.
#include "imaging/exports/imaging_exports.h"

#include "imaging/image.h"
#include "runtime/collections.h"
#include "runtime/frame.h"

using NorvaFramework::Imaging::Image;

// These three macros supply the functions that imaging_exports.h declares under this prefix for
// lifetime, identity and size: delete_, GetNativeHashCode, IsEqual, GetMemorySize and
// OnMemorySizeChanged. The first argument is pasted into the exported names, the second is the C++
// class behind the handle.
NF_EXPORT_DELETE(NorvaFramework_Imaging_Image, Image)
NF_EXPORT_IDENTITY(NorvaFramework_Imaging_Image, Image)
NF_EXPORT_MEMORY_SIZE(NorvaFramework_Imaging_Image, Image)

NF_EXPORT void* NorvaFramework_Imaging_Image_Create__SWIG_0(void* nativeImage, int32_t pageStatistics)
{
    // The function's address can be passed as it stands because CreateFromHandle is a single
    // function. Were it overloaded, the template could not deduce which one is meant and a lambda
    // like the one below would be needed.
    return nf::call_static(&Image::CreateFromHandle, nativeImage, pageStatistics);
}
NF_EXPORT void* NorvaFramework_Imaging_Image_Create__SWIG_1(const char16_t* path)
{
    // The lambda's parameter type makes the UTF-16 path arrive as a std::wstring and picks the
    // Create that takes a path.
    return nf::call_static([](const std::wstring& p) { return Image::Create(p); }, path);
}

// The macro's third argument is the member called, and the suffix 1 or 2 is the number of
// arguments after the handle. The exported name and the member name are given separately, so a
// member can be renamed without changing the exported symbol.
NF_EXPORT_CALL(NorvaFramework_Imaging_Image_GetName, Image, GetName)
NF_EXPORT_SETTER(NorvaFramework_Imaging_Image_SetName, Image, SetName)
NF_EXPORT_CALL1(NorvaFramework_Imaging_Image_GetPaletteColor, Image, GetPaletteColor)
NF_EXPORT_CALL2(NorvaFramework_Imaging_Image_GetPixelColor, Image, GetPixelColor)
NF_EXPORT_CALL(NorvaFramework_Imaging_Image_GetAngles, Image, GetAngles)

// The analysis's defaults: image type 1, mode 0, sort order 3 (reading
// order).
NF_EXPORT void* NorvaFramework_Imaging_Image_GetComponentImages__SWIG_0(void* self)
{
    // The trailing auto& keeps the reference that GetComponentImages returns. A lambda without it
    // would deduce a plain value and hand nf::call a copy of the collection.
    return nf::call<Image>(
        self, [](Image & image) -> auto& { return image.GetComponentImages(1, 0, 3); });
}
NF_EXPORT void* NorvaFramework_Imaging_Image_GetComponentImages__SWIG_1(void* self, int32_t imageType)
{
    // The caller picks the image type while mode and sort order keep the defaults: a type of 2
    // becomes GetComponentImages(2, 0, 3).
    return nf::call<Image>(
        self, [](Image & image, int32_t type) -> auto& { return image.GetComponentImages(type, 0, 3); }, imageType);
}
NF_EXPORT void* NorvaFramework_Imaging_Image_GetComponentImages__SWIG_2(void* self, int32_t imageType, int32_t mode)
{
    // Sort order 3 is the one default left here, so type 2 and mode 1 become GetComponentImages(2,
    // 1, 3). The defaults are repeated in each shorter overload and have to be changed together.
    return nf::call<Image>(
        self, [](Image & image, int32_t type, int32_t m) -> auto& { return image.GetComponentImages(type, m, 3); },
        imageType, mode);
}
NF_EXPORT void* NorvaFramework_Imaging_Image_GetComponentImages__SWIG_3(void* self, int32_t imageType, int32_t mode,
                                                                        int32_t sortOrder)
{
    // With the three arguments supplied, the member pointer is enough. The shorter forms need
    // lambdas because a call through a member pointer cannot fill in arguments.
    return nf::call<Image>(self, &Image::GetComponentImages, imageType, mode, sortOrder);
}

// The bitmap leaves as an untyped handle, declared void* in the header.
NF_EXPORT_CALL(NorvaFramework_Imaging_Image_ToBitmap, Image, ToBitmap)
NF_EXPORT char16_t* NorvaFramework_Imaging_Image_ToDataURI__SWIG_0(void* self, int32_t imageType)
{
    // The member's text result crosses the boundary as UTF-16, which is why the export returns
    // char16_t* and not a handle.
    return nf::call<Image>(self, &Image::ToDataURI, imageType);
}
NF_EXPORT char16_t* NorvaFramework_Imaging_Image_ToDataURI__SWIG_1(void* self)
{
    // Leaving the type out is the same as passing 0 to the overload above, so both forms end in
    // one member.
    return nf::call<Image>(self, [](const Image& image) { return image.ToDataURI(0); });
}

NF_EXPORT void* NorvaFramework_Imaging_Image_GetCGMBitmap(void* self)
{
    // The explicit void* return type fixes what nf::call sees as the result: a bare pointer,
    // whatever pointer type the member itself returns.
    return nf::call<Image>(self, [](const Image& image) -> void* { return image.GetCGMBitmap(); });
}
// The same setter macro serves SetName, which takes text, and this one, which takes a pointer; the
// parameter follows from the member. The getters below take just the handle, and their return
// types must agree with the header.
NF_EXPORT_SETTER(NorvaFramework_Imaging_Image_SetCGMBitmap, Image, SetCGMBitmap)

NF_EXPORT_CALL(NorvaFramework_Imaging_Image_PageStatistics_get, Image, GetPageStatistics)
NF_EXPORT_CALL(NorvaFramework_Imaging_Image_Width_get, Image, GetWidth)
NF_EXPORT_CALL(NorvaFramework_Imaging_Image_Height_get, Image, GetHeight)
NF_EXPORT_CALL(NorvaFramework_Imaging_Image_DpiX_get, Image, GetDpiX)
NF_EXPORT_CALL(NorvaFramework_Imaging_Image_DpiY_get, Image, GetDpiY)
NF_EXPORT_CALL(NorvaFramework_Imaging_Image_Dx_get, Image, GetDx)
NF_EXPORT_CALL(NorvaFramework_Imaging_Image_Dy_get, Image, GetDy)
NF_EXPORT_CALL(NorvaFramework_Imaging_Image_PaletteSize_get, Image, GetPaletteSize)
NF_EXPORT_CALL(NorvaFramework_Imaging_Image_TransparentIndex_get, Image, GetTransparentIndex)
NF_EXPORT_CALL(NorvaFramework_Imaging_Image_BitsPerComponent_get, Image, GetBitsPerComponent)
NF_EXPORT_CALL(NorvaFramework_Imaging_Image_ImageEncoder_get, Image, GetImageEncoder)
NF_EXPORT_CALL(NorvaFramework_Imaging_Image_ImageType_get, Image, GetImageType)
NF_EXPORT_CALL(NorvaFramework_Imaging_Image_DCTCompressionQuality_get, Image, GetDCTCompressionQuality)
NF_EXPORT_CALL(NorvaFramework_Imaging_Image_TextAngle_get, Image, GetTextAngle)
NF_EXPORT_CALL(NorvaFramework_Imaging_Image_TextLanguage_get, Image, GetTextLanguage)
NF_EXPORT_CALL(NorvaFramework_Imaging_Image_IsAlphaUsed_get, Image, IsAlphaUsed)
NF_EXPORT_CALL(NorvaFramework_Imaging_Image_IsPaletteUsed_get, Image, IsPaletteUsed)
NF_EXPORT_CALL(NorvaFramework_Imaging_Image_IsTextBackground_get, Image, IsTextBackground)
NF_EXPORT_CALL(NorvaFramework_Imaging_Image_IsVectorComponent_get, Image, IsVectorComponent)
NF_EXPORT_CALL(NorvaFramework_Imaging_Image_IsUnderlineComponent_get, Image, IsUnderlineComponent)
NF_EXPORT_CALL(NorvaFramework_Imaging_Image_IsInverseComponent_get, Image, IsInverseComponent)
NF_EXPORT_CALL(NorvaFramework_Imaging_Image_IsRectangleComponent_get, Image, IsRectangleComponent)
NF_EXPORT_CALL(NorvaFramework_Imaging_Image_UsesDCTCompression_get, Image, UsesDCTCompression)
NF_EXPORT_CALL(NorvaFramework_Imaging_Image_IsNeedingOCR_get, Image, IsNeedingOCR)
NF_EXPORT_CALL(NorvaFramework_Imaging_Image_IsTextComponent_get, Image, IsNeedingOCR)
NF_EXPORT_CALL(NorvaFramework_Imaging_Image_IsImageComponent_get, Image, IsImageComponent)
NF_EXPORT_CALL(NorvaFramework_Imaging_Image_WidthProcessed_get, Image, GetWidthProcessed)
NF_EXPORT_CALL(NorvaFramework_Imaging_Image_HeightProcessed_get, Image, GetHeightProcessed)
NF_EXPORT_CALL(NorvaFramework_Imaging_Image_DpiProcessed_get, Image, GetDpiProcessed)
NF_EXPORT_CALL(NorvaFramework_Imaging_Image_WasAutoRotated_get, Image, WasAutoRotated)
NF_EXPORT_CALL(NorvaFramework_Imaging_Image_WasDeskewed_get, Image, WasDeskewed)

NF_EXPORT_LIST(NorvaFramework_Imaging_ImagesCollection, NorvaFramework::Imaging::ImagesCollection,
               "std::vector< NorvaFramework::Imaging::ImageSmartPtr >")
