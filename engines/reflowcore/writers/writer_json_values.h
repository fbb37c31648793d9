// What the text, HTML and JSON writers share: numbers as they spell them
// ('.' for decimals whatever the locale, the shortest form that reads back
// the same, at most four decimals), colours as "#rrggbb", and the guard that
// keeps their walks over the model bounded.
#pragma once

#include "engines/reflowcore/model/reflow_geometry.h"

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

namespace reflowcore {

inline void AppendNumber(std::string& out, double value)
{
    if (!std::isfinite(value))
        value = 0;
    value = std::round(value * 10000) / 10000;
    if (value == 0)
        value = 0; // no "-0"
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

inline void AppendColour(std::string& out, uint32_t colour)
{
    static const char hex[] = "0123456789abcdef";
    out += '#';
    for (const uint8_t channel : {RedOf(colour), GreenOf(colour), BlueOf(colour)}) {
        out += hex[channel >> 4];
        out += hex[channel & 0xF];
    }
}

// A container (table, text box, shape group) is written where it first
// stands, once: a model whose containers hold each other again cannot
// multiply the work. False when `index` was written before.
inline bool FirstTime(std::vector<bool>& written, int32_t index)
{
    if (written[size_t(index)])
        return false;
    written[size_t(index)] = true;
    return true;
}

} // namespace reflowcore
