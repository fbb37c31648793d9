// The text watermark the engine stamps on each page of the files it
// converts, in an embedded TrueType font.
#pragma once

#include "engines/archivon/archivon_icc.h"
#include "engines/archivon/archivon_rules.h"

#include <cstdint>
#include <string>

class QPDF;

namespace archivon {

struct Watermark {
    std::string text; // UTF-8
    std::string url;  // empty: no link
    bool serif = false;
    float angle = 0;
    bool fill = true;
    int32_t colour = 0; // red | green << 8 | blue << 16
    bool stroke = false;
    float lineWeight = 1;
    bool background = false;
};

// Stamps every page; a font that cannot be found or read is recorded in
// `findings` and the pages are left as they were.
void ApplyWatermark(QPDF& pdf, const Watermark& watermark, ProfileSpace intent, Findings& findings);

} // namespace archivon
