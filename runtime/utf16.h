// Conversions between the boundary's NUL-terminated UTF-16 text and the
// library's std::wstring (UTF-32 on this platform). These are the only
// places where the two meet.
#pragma once

#include <cstddef>
#include <string>

namespace nf {

// Null reads as the empty string. Surrogate pairs become one code point; a
// lone surrogate is kept as its code-unit value so that the text round-trips.
std::wstring FromUtf16(const char16_t* text);
std::wstring FromUtf16(const char16_t* text, std::size_t length);

std::u16string ToUtf16(const std::wstring& text);

// Whether the text holds a lone surrogate (kept by FromUtf16 as its
// code-unit value). Such a text has no UTF-8 form: where it must become
// UTF-8 to name something (a path, a key, a PDF name) the call fails rather
// than name something else, and only texts a person reads (messages, the
// trace) show U+FFFD in its place.
bool HasLoneSurrogate(const std::wstring& text);

// Number of UTF-16 code units the text needs (without the terminator).
std::size_t Utf16Length(const std::wstring& text);

// The order of texts as the front end sees them: their UTF-16 forms compared
// unit by unit as unsigned values, a prefix first. It differs from the order
// of std::wstring here for characters beyond U+FFFF, whose lead surrogate
// sorts below U+E000..U+FFFF.
bool Utf16Less(const std::wstring& a, const std::wstring& b);
struct Utf16Order {
    bool operator()(const std::wstring& a, const std::wstring& b) const { return Utf16Less(a, b); }
};

// Buffers handed to the front end: (length + 1) units from the library's one
// allocator, freed by FreeWBuffer (SWIG_DeleteWBuffer).
char16_t* NewWBuffer(const std::wstring& text);
char16_t* CopyWBuffer(const char16_t* text);
void FreeWBuffer(char16_t* buffer);

// UTF-16 view of a text for `const std::wstring&` results: valid until the
// next such result on the calling thread.
const char16_t* ThreadUtf16(const std::wstring& text);

} // namespace nf
