// What the analysis's sources share: the analysis object and the
// leptonica helpers they read native images through.
#pragma once

#include "engines/glyphscan/cgm_bitmap.h"
#include "engines/glyphscan/glyphscan.h"

#include <leptonica/allheaders.h>

#include <memory>
#include <vector>

// One part of a page image the component analysis found.
struct GlyphScanComponent {
    // Its bounds in the page image, rows counting downwards.
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool mustOcr = false;
    bool isVector = false;
    bool isUnderline = false;
    bool isRectangle = false;
    bool isInverse = false;
    bool isTextBackground = false;
    // Parts are cut from the upright image, so their text stands level (0);
    // the analysis tells no languages (0, unknown).
    int32_t textAngle = 0;
    int32_t textLanguage = 0;
    // Parts are grey levels cut losslessly: none asks for JPEG (the bitmap's
    // quality flag is clear).
    std::vector<uint8_t> pixels; // the grey crop behind `bitmap`
    CGMBitmap bitmap;
};

struct NorvaCGMImage {
    int32_t marker = glyphscan::kNorvaCGMImageMarker;
    pixelkit::CxImage* image = nullptr;
    int32_t imageType = 0;
    uint32_t flags = 0;
    int32_t sortOrder = 0;
    bool measured = false;
    int32_t quarterTurns = 0; // counter-clockwise
    double deskew = 0;
    bool processed = false;
    // Held by pointer so that a component's bitmap keeps its address.
    std::vector<std::unique_ptr<GlyphScanComponent>> components;
};

namespace glyphscan {

struct PixDeleter {
    void operator()(PIX* pix) const { pixDestroy(&pix); }
};
using PixPtr = std::unique_ptr<PIX, PixDeleter>;

// Ink is what is darker than this grey level.
inline constexpr int kInkThreshold = 128;

// The image's grey levels, top row first, whatever its depth.
PixPtr GreyOf(const pixelkit::CxImage& image);

inline bool Usable(const NorvaCGMImage* object)
{
    return object != nullptr && object->marker == kNorvaCGMImageMarker;
}

// Nothing thrown inside a call leaves it: an exception is Fail.
template <class Body>
EngineStatus Guarded(Body&& body) noexcept
{
    try {
        return body() ? EngineStatusCode::Success : EngineStatusCode::Fail;
    } catch (...) {
        return EngineStatusCode::Fail;
    }
}

// The component analysis (glyphscan_components.cpp): fills the object's
// components from its image.
bool FindComponents(NorvaCGMImage& object);
// Unlists the bitmaps of an object about to be released.
void ForgetComponents(NorvaCGMImage& object);
// Measures the angles (glyphscan_measure.cpp).
bool Measure(NorvaCGMImage& object);
// Palette entries, counting the grey ramp an 8-bit image without a palette
// stands for (glyphscan_images.cpp).
uint32_t PaletteEntries(const pixelkit::CxImage& image);
// A new listed image, not claimed yet (glyphscan_images.cpp).
pixelkit::CxImage* ListNewImage(std::unique_ptr<pixelkit::CxImage> image);

} // namespace glyphscan
