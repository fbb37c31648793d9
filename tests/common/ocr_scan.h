// Scans with known words for the recognition tests: lines of text drawn
// with leptonica's bitmap font at 150 dpi and scaled smoothly to 300 dpi,
// with the place of every word recorded, optionally with noise, a skew and
// quarter turns; written as an 8-bit grey PNG.
#pragma once

#include <leptonica/allheaders.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace nf_test {

inline constexpr int kOcrScanDpi = 300;

// A word as drawn, in the upright scan's pixels, rows counting downwards.
struct DrawnWord {
    std::string text;
    int left = 0;
    int right = 0;
    int baseline = 0;
};

struct OcrScan {
    std::vector<DrawnWord> words;
    int width = 0;
    int height = 0;
};

inline const std::vector<std::string>& OcrScanLines()
{
    // A page's worth of lines: the angle analysis needs a few to tell which
    // way text stands.
    static const std::vector<std::string> lines = [] {
        const char* const kPangrams[] = {
            "The quick brown fox jumps over the lazy dog",
            "Pack my box with five dozen liquor jugs",
            "Sphinx of black quartz judge my vow",
            "Bright vixens jump while dozy fowl quack",
        };
        std::vector<std::string> all;
        for (int i = 0; i < 12; ++i) {
            all.emplace_back(kPangrams[i % 4]);
        }
        return all;
    }();
    return lines;
}

// Draws the lines; `noise` flips that share of the pixels to a random grey,
// `skewDegrees` turns clockwise, then `clockwiseQuarterTurns`. The words'
// places are those of the upright, level scan.
inline OcrScan WriteOcrScan(const std::string& path, double noise = 0, double skewDegrees = 0,
                            int clockwiseQuarterTurns = 0)
{
    constexpr int kScale = 2;
    constexpr int kMargin = 40;
    constexpr int kLineStep = 50;
    OcrScan scan;
    const std::vector<std::string>& lines = OcrScanLines();
    PIX* small = pixCreate(1000, kMargin * 2 + kLineStep * static_cast<int>(lines.size()), 8);
    pixSetAllArbitrary(small, 255);
    L_BMF* font = bmfCreate(nullptr, 10);
    l_int32 space = 0;
    bmfGetWidth(font, ' ', &space);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int baseline = kMargin + kLineStep * static_cast<int>(i) + 20;
        // Word by word, so that each word's place is the place it was drawn.
        int x = kMargin;
        std::size_t start = 0;
        while (start < lines[i].size()) {
            std::size_t end = lines[i].find(' ', start);
            if (end == std::string::npos) {
                end = lines[i].size();
            }
            const std::string word = lines[i].substr(start, end - start);
            l_int32 width = 0, overflow = 0;
            pixSetTextline(small, font, word.c_str(), 0, x, baseline, &width, &overflow);
            scan.words.push_back({word, x * kScale, (x + width) * kScale, baseline * kScale});
            x += width + space;
            start = end + 1;
        }
    }
    bmfDestroy(&font);
    PIX* page = pixScaleGrayLI(small, kScale, kScale);
    pixDestroy(&small);
    if (noise > 0) {
        std::mt19937 random(7);
        std::uniform_real_distribution<double> chance(0, 1);
        std::uniform_int_distribution<int> grey(0, 255);
        for (l_int32 y = 0; y < static_cast<l_int32>(pixGetHeight(page)); ++y) {
            for (l_int32 x = 0; x < static_cast<l_int32>(pixGetWidth(page)); ++x) {
                if (chance(random) < noise) {
                    pixSetPixel(page, x, y, static_cast<l_uint32>(grey(random)));
                }
            }
        }
    }
    if (skewDegrees != 0) {
        PIX* skewed = pixRotate(page, static_cast<l_float32>(skewDegrees * 3.14159265358979 / 180.0), L_ROTATE_AREA_MAP,
                                L_BRING_IN_WHITE, 0, 0);
        pixDestroy(&page);
        page = skewed;
    }
    scan.width = static_cast<int>(pixGetWidth(page));
    scan.height = static_cast<int>(pixGetHeight(page));
    PIX* turned = pixRotateOrth(page, ((clockwiseQuarterTurns % 4) + 4) % 4);
    pixDestroy(&page);
    pixSetResolution(turned, kOcrScanDpi, kOcrScanDpi);
    pixWrite(path.c_str(), turned, IFF_PNG);
    pixDestroy(&turned);
    return scan;
}

} // namespace nf_test
