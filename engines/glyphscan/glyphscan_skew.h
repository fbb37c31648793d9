// The skew of a scanned page's lines, for other engines that level a page
// image before they read it.
#pragma once

#include <optional>

struct Pix;

namespace glyphscan {

// Below this confidence leptonica's skew is noise (a blank page, a
// photograph): the lines read as level.
inline constexpr float kMinSkewConfidence = 3.0f;

// The clockwise turn, in degrees, that levels the lines of the 1-bit image
// `ink`: 0 when the skew found is less sure than `minConfidence`, nothing
// when none can be measured.
std::optional<float> LevellingTurn(Pix* ink, float minConfidence = kMinSkewConfidence);

} // namespace glyphscan
