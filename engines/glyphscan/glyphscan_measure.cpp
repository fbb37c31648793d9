// The measurement over leptonica: the image as 1-bit ink, its skew
// measured along both axes, each axis levelled and asked which way its text
// stands; the axis whose text answers more clearly wins.
#include "engines/glyphscan/glyphscan_internal.h"
#include "engines/glyphscan/glyphscan_skew.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace glyphscan {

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
