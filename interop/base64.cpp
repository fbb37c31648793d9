/*
 * Turns bytes into Base64 text, three bytes to four characters, with a padded group for what is
 * left over.
 */
#include "interop/base64.h"

namespace NorvaFramework::Interop {

std::string EncodeBase64(const uint8_t* data, std::size_t size)
{
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    // Rounds up to whole groups: 5 bytes give 7 / 3 * 4 = 8 characters.
    text.reserve((size + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= size; i += 3) {
        const uint32_t group = uint32_t{data[i]} << 16 | uint32_t{data[i + 1]} << 8 | data[i + 2];
        for (int shift = 18; shift >= 0; shift -= 6) {
            text.push_back(kAlphabet[(group >> shift) & 0x3F]);
        }
    }
    const std::size_t rest = size - i;
    if (rest != 0) {
        // Absent bytes count as zero bits. The single byte 0x4D yields indexes 19 and 16, hence
        // "TQ==".
        const uint32_t group = uint32_t{data[i]} << 16 | (rest == 2 ? uint32_t{data[i + 1]} << 8 : 0);
        text.push_back(kAlphabet[(group >> 18) & 0x3F]);
        text.push_back(kAlphabet[(group >> 12) & 0x3F]);
        text.push_back(rest == 2 ? kAlphabet[(group >> 6) & 0x3F] : '=');
        text.push_back('=');
    }
    return text;
}

} // namespace NorvaFramework::Interop
