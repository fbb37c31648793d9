/*
 * Packs colours into integers, unpacks them and tests them for equality; Compare goes through
 * ToRgbValue, which is why alpha has no say in it.
 */
#include "interop/color.h"

namespace NorvaFramework::Interop {

// 0x80102030 gives red 0x30, green 0x20, blue 0x10, alpha 0x80.
Color::Color(uint32_t value)
    : m_red(static_cast<uint8_t>(value)), m_green(static_cast<uint8_t>(value >> 8)),
      m_blue(static_cast<uint8_t>(value >> 16)), m_alpha(static_cast<uint8_t>(value >> 24))
{
}

uint32_t Color::ToRgbValue() const
{
    return static_cast<uint32_t>(m_red) | static_cast<uint32_t>(m_green) << 8 | static_cast<uint32_t>(m_blue) << 16;
}

int32_t Color::Compare(const Color* first, const Color* second)
{
    if (first == nullptr || second == nullptr) {
        return first == second ? 0 : 1;
    }
    return first->ToRgbValue() == second->ToRgbValue() ? 0 : 1;
}

} // namespace NorvaFramework::Interop
