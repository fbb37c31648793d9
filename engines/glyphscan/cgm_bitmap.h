// A component bitmap of the page-image analysis: the grey pixels of one part
// of a page image, as the analysis cut it out. The OCR engine reads it
// across a library boundary, so it is a plain record: no member that
// allocates, nothing compiler-specific in its layout. The analysis object
// owns it and its pixels.
#pragma once

#include <cstdint>

// Every bitmap the analysis hands out starts with this value; anything else
// is not one of its bitmaps.
inline constexpr uint32_t kCGMBitmapMarker = 0x43474D42; // "CGMB"

class CGMBitmap {
public:
    uint32_t marker = kCGMBitmapMarker;
    // Size in pixels and resolution in dots per inch.
    int32_t width = 0;
    int32_t height = 0;
    int32_t dpiX = 0;
    int32_t dpiY = 0;
    // Grey levels (0 black, 255 white), one byte a pixel, `stride` bytes a
    // row, the top row first.
    const uint8_t* pixels = nullptr;
    int32_t stride = 0;
    // Where the part lies in its page image: its left column, and its lower
    // edge counted upwards from the page image's bottom row.
    int32_t placementX = 0;
    int32_t placementY = 0;
    // The JPEG quality the part is to be written with, when `hasQuality`.
    uint8_t quality = 100;
    uint8_t hasQuality = 0;
};
