// The analysis over leptonica: the image as 1-bit ink, its skew measured
// along both axes, each axis levelled and asked which way its text stands;
// the axis whose text answers more clearly wins.
#include "engines/glyphscan/glyphscan_internal.h"
#include "engines/glyphscan/glyphscan_skew.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

namespace glyphscan {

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

namespace {

constexpr float kRadiansPerDegree = 3.14159265358979f / 180.0f;
// Below this confidence the up-down reading is noise: the image is left
// upright rather than turned by chance.
constexpr float kMinUprightConfidence = 4.0f;

} // namespace

PixPtr GreyOf(const pixelkit::CxImage& image)
{
    const uint32_t width = image.GetWidth(), height = image.GetHeight();
    PixPtr pix(pixCreate(static_cast<l_int32>(width), static_cast<l_int32>(height), 8));
    if (!pix) {
        return nullptr;
    }
    const uint8_t* palette = image.GetPalette();
    const uint32_t entries = image.GetPaletteSize() / 4;
    const uint16_t bpp = image.GetBpp();
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* row = image.GetBits(height - 1 - y);
        l_uint32* line = pixGetData(pix.get()) + y * pixGetWpl(pix.get());
        for (uint32_t x = 0; x < width; ++x) {
            int grey = 255;
            if (bpp == 24) {
                const uint8_t* p = row + 3 * x;
                grey = (p[0] * 29 + p[1] * 150 + p[2] * 77) >> 8;
            } else {
                uint32_t index = 0;
                if (bpp == 8) {
                    index = row[x];
                } else if (bpp == 4) {
                    index = (row[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0xF;
                } else if (bpp == 1) {
                    index = (row[x / 8] >> (7 - x % 8)) & 1;
                }
                if (palette != nullptr && index < entries) {
                    const uint8_t* e = palette + 4 * index;
                    grey = (e[0] * 29 + e[1] * 150 + e[2] * 77) >> 8;
                } else {
                    grey = static_cast<int>(bpp == 1 ? index * 255 : bpp == 4 ? index * 17 : index);
                }
            }
            SET_DATA_BYTE(line, x, grey);
        }
    }
    return pix;
}

namespace {

struct AxisReading {
    float skew = 0;    // leptonica's: the clockwise turn that levels the lines
    float upright = 0; // positive when the levelled text stands upright
};

// The up-down test reads ascenders and descenders at about 150 dpi: finer
// scans are halved (an ink pixel where any of four was) until they are
// near it.
constexpr int32_t kUprightDpi = 150;

PixPtr AtUprightResolution(PIX* ink, int32_t dpi)
{
    PixPtr reduced(pixClone(ink));
    for (; dpi >= 2 * kUprightDpi - kUprightDpi / 2 && reduced; dpi /= 2) {
        reduced.reset(pixReduceRankBinary2(reduced.get(), 1, nullptr));
    }
    return reduced;
}

bool ReadAxis(PIX* ink, int32_t dpi, AxisReading& reading)
{
    const std::optional<float> turn = LevellingTurn(ink);
    if (!turn) {
        return false;
    }
    reading.skew = *turn;
    PixPtr level(pixRotate(ink, reading.skew * kRadiansPerDegree, L_ROTATE_SHEAR, L_BRING_IN_WHITE, 0, 0));
    if (!level) {
        return false;
    }
    PixPtr reduced = AtUprightResolution(level.get(), dpi);
    // Ink without letters of text gives no answer: it stays upright.
    if (!reduced || pixUpDownDetect(reduced.get(), &reading.upright, 0, 0, 0) != 0) {
        reading.upright = 0;
    }
    return true;
}

} // namespace

std::optional<float> LevellingTurn(Pix* ink, float minConfidence)
{
    float angle = 0, confidence = 0;
    if (ink == nullptr || pixFindSkew(ink, &angle, &confidence) != 0) {
        return std::nullopt;
    }
    return confidence < minConfidence ? 0.0f : angle;
}

bool Measure(NorvaCGMImage& object)
{
    const pixelkit::CxImage& image = *object.image;
    if (image.GetWidth() < kMinAnalysedSide || image.GetHeight() < kMinAnalysedSide) {
        return false;
    }
    PixPtr grey = GreyOf(image);
    PixPtr ink(grey ? pixConvertTo1(grey.get(), kInkThreshold) : nullptr);
    l_int32 blank = 0;
    if (ink && pixZero(ink.get(), &blank) == 0 && blank != 0) {
        // Nothing to level or turn.
        object.quarterTurns = 0;
        object.deskew = 0;
        object.measured = true;
        return true;
    }
    PixPtr turned(ink ? pixRotateOrth(ink.get(), 1) : nullptr);
    const int32_t dpi = image.GetXDPI() > 0 ? image.GetXDPI() : pixelkit::kDefaultDpi;
    AxisReading across, down;
    if (!turned || !ReadAxis(ink.get(), dpi, across) || !ReadAxis(turned.get(), dpi, down)) {
        return false;
    }
    // Text read along the wrong axis answers the up-down question weakly;
    // when neither answers clearly the image keeps its axis and its side.
    const bool decided = std::max(std::fabs(across.upright), std::fabs(down.upright)) >= kMinUprightConfidence;
    const bool sideways = decided && std::fabs(down.upright) > std::fabs(across.upright);
    const AxisReading& chosen = sideways ? down : across;
    const int clockwise = decided ? (sideways ? 1 : 0) + (chosen.upright < 0 ? 2 : 0) : 0;
    object.quarterTurns = (4 - clockwise) % 4;
    object.deskew = -static_cast<double>(chosen.skew);
    object.measured = true;
    return true;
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
    return Guarded([&] {
        if (!image->IsValid()) {
            return false;
        }
        auto* object = new NorvaCGMImage;
        object->image = image;
        object->imageType = imageType;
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
    ForgetComponents(*object);
    delete object;
    return EngineStatusCode::Success;
}

EngineStatus ImagingProcessAnglesNorvaCGMImage(NorvaCGMImage* object)
{
    if (!Usable(object)) {
        return EngineStatusCode::Fail;
    }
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
