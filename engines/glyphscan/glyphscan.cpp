// The analysis's flat functions: the objects over native images, their
// angles (glyphscan_measure.cpp), their parts (glyphscan_components.cpp)
// and the images' own facts (glyphscan_images.cpp).
#include "engines/glyphscan/glyphscan_internal.h"

#include <new>

namespace glyphscan {

// Creates, measures and releases analysis objects, and reads plain facts straight from native
// images. Creation stores the image pointer and settings without measuring. The angle and
// dimension calls both run Measure unless `measured` is already set, so they work in either order.
// Calls on an object first pass it through Usable, and release has to be the last of them.
uint32_t ModeFlags(int32_t mode)
{
    switch (mode) {
    case 0:
        return 0x1008;
    case 1:
        return 0x3008;
    case 2:
        return 0x10008;
    default:
        return 0x8;
    }
}

} // namespace glyphscan

using namespace glyphscan;

EngineStatus ImagingCreateNorvaCGMImage(pixelkit::CxImage* image, int32_t imageType, int32_t mode, int32_t sortOrder,
                                        NorvaCGMImage** out)
{
    // Image types are the analysis's own small numbers: a negative one names
    // none.
    if (image == nullptr || out == nullptr || imageType < 0) {
        return EngineStatusCode::Fail;
    }
    // The lambda answers with a bool, which Guarded turns into the status. On the invalid-image
    // path `*out` keeps its old value.
    return Guarded([&] {
        if (!image->IsValid()) {
            return false;
        }
        auto* object = new NorvaCGMImage;
        object->image = image;
        object->imageType = imageType;
        // An unlisted mode is not rejected: mode 7 or -1 gets 0x8, the bit the other three results
        // contain too.
        object->flags = ModeFlags(mode);
        object->sortOrder = sortOrder;
        *out = object;
        return true;
    });
}

EngineStatus ImagingReleaseNorvaCGMImage(NorvaCGMImage* object)
{
    if (!Usable(object)) {
        return EngineStatusCode::Fail;
    }
    // A released object no longer passes the check.
    object->marker = 0;
    // The live set holds addresses inside this object's parts, so they must leave it before the
    // delete. Otherwise a freed address would still count as a live bitmap.
    ForgetComponents(*object);
    delete object;
    return EngineStatusCode::Success;
}

EngineStatus ImagingProcessAnglesNorvaCGMImage(NorvaCGMImage* object)
{
    if (!Usable(object)) {
        return EngineStatusCode::Fail;
    }
    // The short circuit keeps a measured object from being measured again.
    return Guarded([&] { return object->measured || Measure(*object); });
}

EngineStatus ImagingFinalDimensionsNorvaCGMImage(NorvaCGMImage* object, int32_t* width, int32_t* height,
                                                 int32_t* resolution, double* autoRotated, double* deskewed)
{
    if (!Usable(object) || width == nullptr || height == nullptr || resolution == nullptr || autoRotated == nullptr ||
        deskewed == nullptr) {
        return EngineStatusCode::Fail;
    }
    return Guarded([&] {
        if (!object->measured && !Measure(*object)) {
            return false;
        }
        // An odd number of quarter turns swaps the sides: a 2480 by 3508 image with one or three
        // turns reports 3508 by 2480, with two turns 2480 by 3508.
        const bool sideways = object->quarterTurns % 2 != 0;
        const auto w = static_cast<int32_t>(object->image->GetWidth());
        const auto h = static_cast<int32_t>(object->image->GetHeight());
        *width = sideways ? h : w;
        *height = sideways ? w : h;
        *resolution = object->image->GetXDPI();
        *autoRotated = 90.0 * object->quarterTurns;
        *deskewed = object->deskew;
        return true;
    });
}

EngineStatus PdfImageGetDimensions(pixelkit::CxImage* image, int32_t* width, int32_t* height, int32_t* xDpi,
                                   int32_t* yDpi)
{
    // All outputs are checked before the first is written, so a failed call changes none of them.
    if (image == nullptr || width == nullptr || height == nullptr || xDpi == nullptr || yDpi == nullptr) {
        return EngineStatusCode::Fail;
    }
    *width = static_cast<int32_t>(image->GetWidth());
    *height = static_cast<int32_t>(image->GetHeight());
    *xDpi = image->GetXDPI();
    *yDpi = image->GetYDPI();
    return EngineStatusCode::Success;
}

EngineStatus PdfImageGetPaletteSize(pixelkit::CxImage* image, int32_t* entries)
{
    if (image == nullptr || entries == nullptr) {
        return EngineStatusCode::Fail;
    }
    *entries = static_cast<int32_t>(PaletteEntries(*image));
    return EngineStatusCode::Success;
}
