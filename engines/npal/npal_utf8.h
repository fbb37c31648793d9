// The one UTF-8 encoder and decoder of the engines: the bytes of one code
// point, and the code point of one sequence. Each caller decides what becomes
// of a value UTF-8 cannot hold (a lone surrogate, a value past U+10FFFF) and
// of bytes that are no UTF-8: replaced, dropped or refused.
#pragma once

#include <cstddef>

namespace norva::pal {

// The number of UTF-8 bytes of `c` (a value UTF-8 can hold).
inline std::size_t Utf8Length(char32_t c)
{
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

// Writes the UTF-8 bytes of `c` (a value UTF-8 can hold) at `p`; returns
// the end.
inline char* EncodeUtf8(char* p, char32_t c)
{
    if (c < 0x80) {
        *p++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *p++ = static_cast<char>(0xC0 | (c >> 6));
        *p++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *p++ = static_cast<char>(0xE0 | (c >> 12));
        *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *p++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *p++ = static_cast<char>(0xF0 | (c >> 18));
        *p++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *p++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return p;
}

// Appends the UTF-8 bytes of `c` (a value UTF-8 can hold).
template <class Bytes>
void AppendUtf8(Bytes& out, char32_t c)
{
    char bytes[4];
    out.append(bytes, static_cast<std::size_t>(EncodeUtf8(bytes, c) - bytes));
}

// What `DecodeUtf8At` gives for bytes that begin no well-formed sequence.
inline constexpr char32_t kNotUtf8 = 0xFFFFFFFF;

// The code point of the sequence at the start of the `size` bytes at `p`
// (`size` > 0), its length in `length`. A stray or cut sequence, an overlong
// form, a surrogate or a value past U+10FFFF gives `kNotUtf8` with a length
// of 1, so that a reader resumes at the next byte.
inline char32_t DecodeUtf8At(const unsigned char* p, std::size_t size, std::size_t& length)
{
    length = 1;
    const unsigned char lead = p[0];
    std::size_t extra = 0;
    char32_t c = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        c = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        c = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        c = lead & 0x07;
        minimum = 0x10000;
    } else {
        return kNotUtf8;
    }
    if (extra >= size) {
        return kNotUtf8;
    }
    for (std::size_t k = 1; k <= extra; ++k) {
        if ((p[k] & 0xC0) != 0x80) {
            return kNotUtf8;
        }
        c = (c << 6) | (p[k] & 0x3F);
    }
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        return kNotUtf8;
    }
    length = extra + 1;
    return c;
}

} // namespace norva::pal
