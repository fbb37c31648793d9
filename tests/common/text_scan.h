// Scans the tests make: lines of text drawn with leptonica's own bitmap
// font, skewed and turned by known angles, and a one-page PDF whose only
// content is such a scan.
#pragma once

#include "tests/common/pdf_file.h"

#include <leptonica/allheaders.h>

#include <cstdint>
#include <string>
#include <vector>

namespace nf_test {

// 8-bit grey pixels, top row first, one byte a pixel.
struct GreyScan {
    int width = 0;
    int height = 0;
    std::string pixels;
};

// A page of text skewed by `skewDegrees` (clockwise positive), then turned
// by `clockwiseQuarterTurns` quarter turns clockwise.
inline GreyScan TextScan(double skewDegrees, int clockwiseQuarterTurns, int width = 1200, int height = 900)
{
    static const char* const kLines[] = {
        "The quick brown fox jumps over the lazy dog and keeps running",
        "Pack my box with five dozen liquor jugs, then ship it quickly",
        "How vexingly quick daft zebras jump over the fence today",
        "Sphinx of black quartz, judge my vow; bright vixens jump high",
    };
    PIX* page = pixCreate(width, height, 8);
    pixSetAllArbitrary(page, 255);
    L_BMF* font = bmfCreate(nullptr, 10);
    for (int line = 0, y = 60; y < height - 60; ++line, y += 40) {
        l_int32 drawn = 0, overflow = 0;
        pixSetTextline(page, font, kLines[line % 4], 0, 40, y, &drawn, &overflow);
    }
    bmfDestroy(&font);
    PIX* skewed = pixRotate(page, static_cast<l_float32>(skewDegrees * 3.14159265358979 / 180.0), L_ROTATE_AREA_MAP,
                            L_BRING_IN_WHITE, 0, 0);
    PIX* turned = pixRotateOrth(skewed, ((clockwiseQuarterTurns % 4) + 4) % 4);
    GreyScan scan;
    scan.width = static_cast<int>(pixGetWidth(turned));
    scan.height = static_cast<int>(pixGetHeight(turned));
    scan.pixels.resize(static_cast<std::size_t>(scan.width) * static_cast<std::size_t>(scan.height));
    for (int y = 0; y < scan.height; ++y) {
        const l_uint32* row = pixGetData(turned) + y * pixGetWpl(turned);
        for (int x = 0; x < scan.width; ++x) {
            scan.pixels[static_cast<std::size_t>(y) * scan.width + x] = static_cast<char>(GET_DATA_BYTE(row, x));
        }
    }
    pixDestroy(&turned);
    pixDestroy(&skewed);
    pixDestroy(&page);
    return scan;
}

// The same pixels as 3-byte blue-green-red rows, top row first.
inline std::vector<uint8_t> BgrOf(const GreyScan& scan)
{
    std::vector<uint8_t> bgr;
    bgr.reserve(scan.pixels.size() * 3);
    for (char grey : scan.pixels) {
        bgr.insert(bgr.end(), 3, static_cast<uint8_t>(grey));
    }
    return bgr;
}

// Object 4 of the file is its only page, which the scan covers at `dpi`.
inline std::string ScannedPagePdf(const GreyScan& scan, double dpi = 150)
{
    const std::string w = std::to_string(scan.width * 72.0 / dpi);
    const std::string h = std::to_string(scan.height * 72.0 / dpi);
    const std::string content = "q " + w + " 0 0 " + h + " 0 0 cm /Im1 Do Q";
    return PdfFileOf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [4 0 R] /Count 1 >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + w + " " + h +
            "] /Contents 3 0 R /Resources << /XObject << /Im1 5 0 R >> >> >>",
        "<< /Type /XObject /Subtype /Image /Width " + std::to_string(scan.width) + " /Height " +
            std::to_string(scan.height) + " /ColorSpace /DeviceGray /BitsPerComponent 8 /Length " +
            std::to_string(scan.pixels.size()) + " >>\nstream\n" + scan.pixels + "\nendstream",
    });
}

} // namespace nf_test
