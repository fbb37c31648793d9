// Words of a rendered page read by the OCR engine, for pages that draw
// their text only as an image.
#pragma once

#include "engines/reflowcore/source/page_content.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace reflowcore::source {

// An 8-bit gray image of the page as it shows, `dpi` pixels per inch.
struct GrayPage {
    const uint8_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;
    double dpi = 300;
};

class OcrReader {
public:
    OcrReader();
    ~OcrReader();
    OcrReader(const OcrReader&) = delete;
    OcrReader& operator=(const OcrReader&) = delete;

    // False when the engine or the language's data is not there; the
    // words are then left as they were. Boxes are in points.
    bool Read(const GrayPage& page, const std::string& language, std::vector<SourceWord>& words);

private:
    struct Engine;
    std::unique_ptr<Engine> m_;
};

} // namespace reflowcore::source
