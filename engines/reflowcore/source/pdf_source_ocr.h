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

    // Why the OCR engine's codes ("de", "de+en"; empty for English)
    // cannot be read, or empty when they can.
    static std::string Refusal(const std::string& language);

    // False when the language cannot be read or the engine fails; the
    // words are then left as they were. Boxes are in points.
    bool Read(const GrayPage& page, const std::string& language, std::vector<SourceWord>& words);

private:
    struct Engine;
    std::unique_ptr<Engine> m_engine;
};

} // namespace reflowcore::source
