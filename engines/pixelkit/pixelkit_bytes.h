// Little-endian fields of the block's and the BMP file's headers.
#pragma once

#include <cstdint>

namespace pixelkit::bytes {

inline void Put16(uint8_t* at, uint16_t value)
{
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

// Shifting gives the same byte order on every host: 40 is stored as 28 00 00 00 in hex.
inline void Put32(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

inline uint16_t Get16(const uint8_t* at)
{
    return static_cast<uint16_t>(at[0] | at[1] << 8);
}

inline uint32_t Get32(const uint8_t* at)
{
    // Each byte is widened first, so shifting by 24 cannot reach an int's sign bit.
    return uint32_t{at[0]} | uint32_t{at[1]} << 8 | uint32_t{at[2]} << 16 | uint32_t{at[3]} << 24;
}

} // namespace pixelkit::bytes
