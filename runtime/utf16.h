// Conversions between the boundary's NUL-terminated UTF-16 text and the
// library's std::wstring (UTF-32 on this platform). These are the only
// places where the two meet.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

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

// Buffers handed to the front end: (length + 1) units, freed by FreeWBuffer
// (SWIG_DeleteWBuffer) alone: how each was allocated is kept before it.
char16_t* NewWBuffer(const std::wstring& text);
char16_t* CopyWBuffer(const char16_t* text);
void FreeWBuffer(char16_t* buffer);

// A text argument that names something (a dictionary key): a short ASCII
// text is held as its bytes in place, so that the common key reaches the
// engine with no heap and no wide copy; any other text (non-ASCII, long,
// null) is read as FromUtf16 reads it when asked. Valid while the call
// lasts: it points at the caller's text.
class KeyText {
public:
    static constexpr std::size_t kInline = 24;

    explicit KeyText(const char16_t* text) noexcept : m_text(text)
    {
        if (text == nullptr) {
            return;
        }
        std::size_t n = 0;
        for (; text[n] != 0; ++n) {
            if (n == kInline - 1 || text[n] >= 0x80) {
                return;
            }
            m_bytes[n] = static_cast<char>(text[n]);
        }
        m_bytes[n] = 0;
        m_length = n;
        m_narrow = true;
    }
    // Whether Bytes() holds the whole text (ASCII, NUL-terminated).
    bool Narrow() const { return m_narrow; }
    std::string_view Bytes() const { return std::string_view(m_bytes, m_length); }
    const char* CString() const { return m_bytes; }
    std::wstring Wide() const { return FromUtf16(m_text); }

private:
    const char16_t* m_text;
    char m_bytes[kInline] = {};
    std::size_t m_length = 0;
    bool m_narrow = false;
};

// UTF-16 view of a text for `const std::wstring&` results: valid until the
// next such result on the calling thread.
const char16_t* ThreadUtf16(const std::wstring& text);

} // namespace nf
