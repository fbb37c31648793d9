// A colour of four 8-bit channels. Alpha 255 is opaque; the default colour
// is transparent black.
#pragma once

#include "interop/value_size.h"
#include "runtime/crossing.h"

#include <cstdint>
#include <vector>

namespace NorvaFramework::Interop {

class Color : public CachedValueSize<16> {
public:
    Color() = default;
    Color(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha)
        : m_red(red), m_green(green), m_blue(blue), m_alpha(alpha)
    {
    }
    // Red from bits 0-7, green 8-15, blue 16-23, alpha 24-31.
    explicit Color(uint32_t value);

    uint8_t getRed() const { return m_red; }
    void setRed(uint8_t value) { m_red = value; }
    uint8_t getGreen() const { return m_green; }
    void setGreen(uint8_t value) { m_green = value; }
    uint8_t getBlue() const { return m_blue; }
    void setBlue(uint8_t value) { m_blue = value; }
    uint8_t getAlpha() const { return m_alpha; }
    void setAlpha(uint8_t value) { m_alpha = value; }

    // The one integer engines take a colour as: red | green << 8 | blue << 16,
    // without alpha.
    uint32_t ToRgbValue() const;

    // 0 when both are null or their red, green and blue agree (alpha is not
    // compared), 1 otherwise: equality, not an order.
    static int32_t Compare(const Color* first, const Color* second);
    int32_t CompareTo(const Color* other) const { return Compare(this, other); }

private:
    uint8_t m_red = 0;
    uint8_t m_green = 0;
    uint8_t m_blue = 0;
    uint8_t m_alpha = 0;
};

using ColorsCollection = std::vector<Color>;

} // namespace NorvaFramework::Interop

NF_PLAIN_CLASS(NorvaFramework::Interop::Color);
