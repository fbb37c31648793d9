// The one UTF-8 encoder of the engines: the bytes of one code point. Each
// caller decides first what becomes of a value UTF-8 cannot hold (a lone
// surrogate, a value past U+10FFFF): replaced, dropped or refused.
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

} // namespace norva::pal
