/*
 * Converts text between the program's wide strings, which hold one code point per element, and
 * UTF-8, UTF-16 and other charsets, and classifies characters. UTF-8 is handled by the project's
 * own coder and other encodings go through iconv. Conversions come in two kinds: the lenient ones
 * replace or skip what does not fit and still return text, while ToUTF8Exact and the charset-name
 * overload of ToUCS2 report failure and give no text. Character classes use a private locale
 * object, so the host's locale is neither read nor changed.
 */
#include "engines/npal/npal.h"
#include "engines/npal/npal_utf8.h"

#include <iconv.h>

#include <cctype>
#include <cerrno>
#include <clocale>
#include <cwctype>
#include <locale.h>
#include <string>
#include <wctype.h>

namespace norva::pal {
namespace {

// For texts a person reads: what UTF-8 cannot hold becomes U+FFFD.
void AppendReadableUtf8(std::string& out, char32_t c)
{
    AppendUtf8(out, c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) ? char32_t{0xFFFD} : c);
}

// Invalid sequences decode to U+FFFD, one per offending byte.
std::wstring DecodeUtf8(const std::string& bytes)
{
    std::wstring out;
    out.reserve(bytes.size());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    // The decoder sets length to the bytes it consumed, and the loop advances by that amount.
    for (std::size_t i = 0, length = 0; i < bytes.size(); i += length) {
        const char32_t c = DecodeUtf8At(p + i, bytes.size() - i, length);
        out.push_back(static_cast<wchar_t>(c == kNotUtf8 ? char32_t{0xFFFD} : c));
    }
    return out;
}

std::string CodePageName(uint32_t codePage)
{
    return "CP" + std::to_string(codePage);
}

// Runs iconv over the whole input; unconvertible input is skipped.
std::string Iconv(const char* to, const char* from, const char* data, std::size_t size)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return {};
    }
    std::string out;
    char buffer[4096];
    auto* in = const_cast<char*>(data);
    std::size_t inLeft = size;
    while (inLeft > 0) {
        char* dst = buffer;
        std::size_t dstLeft = sizeof buffer;
        const std::size_t r = iconv(cd, &in, &inLeft, &dst, &dstLeft);
        // Output is appended before the error is examined, because a call that stops early may
        // already have converted part of the input.
        out.append(buffer, sizeof buffer - dstLeft);
        // E2BIG only means that the 4096-byte buffer is full; the next round continues with it
        // empty.
        if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
            if (inLeft == 0) {
                break;
            }
            ++in; // skip the byte that does not convert
            --inLeft;
        }
    }
    iconv_close(cd);
    return out;
}

} // namespace

// Counts the units ToUTF16 would produce, so the two must agree: U+1F600 counts as two, and a
// value above 0x10FFFF as one, since it becomes a single U+FFFD.
std::size_t Utf16Units(const std::wstring& text)
{
    std::size_t n = 0;
    for (wchar_t c : text) {
        n += (static_cast<uint32_t>(c) >= 0x10000 && static_cast<uint32_t>(c) <= 0x10FFFF) ? 2 : 1;
    }
    return n;
}

std::string ToUTF8(const std::wstring& text)
{
    std::string out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        AppendReadableUtf8(out, static_cast<char32_t>(c));
    }
    return out;
}

// Succeeds only if the text survives unchanged. A surrogate or a value above 0x10FFFF clears what
// was already written, so no partial text is left.
bool ToUTF8Exact(const std::wstring& text, std::string& out)
{
    out.clear();
    for (wchar_t c : text) {
        const auto code = static_cast<char32_t>(c);
        if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            out.clear();
            return false;
        }
        AppendUtf8(out, code);
    }
    return true;
}

std::wstring FromUTF16(const char16_t* text)
{
    std::wstring out;
    for (const char16_t* p = text; p != nullptr && *p != 0; ++p) {
        const char32_t unit = *p;
        // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        // Reading p[1] stays in bounds because the current unit is not the terminator. A lone
        // surrogate is kept as it is.
        if (unit >= 0xD800 && unit <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
            out.push_back(static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (p[1] - 0xDC00)));
            ++p;
        } else {
            out.push_back(static_cast<wchar_t>(unit));
        }
    }
    return out;
}

std::u16string ToUTF16(const std::wstring& text)
{
    std::u16string out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        const auto code = static_cast<uint32_t>(c);
        if (code >= 0x10000 && code <= 0x10FFFF) {
            // The reverse of the join in FromUTF16: 0x1F600 less 0x10000 is 0xF600, whose upper
            // bits give D83D and lower ten bits DE00.
            out.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(code > 0x10FFFF ? 0xFFFD : code));
        }
    }
    return out;
}

std::string ToMBCS(const std::wstring& text, uint32_t codePage)
{
    if (codePage == kDefaultCodePage || codePage == kUtf8CodePage) {
        return ToUTF8(text);
    }
    const std::string name = CodePageName(codePage);
    // WCHAR_T is iconv's name for the platform's own wchar_t encoding. Sizes are passed in bytes,
    // hence the multiplication.
    return Iconv(name.c_str(), "WCHAR_T", reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
}

std::wstring ToUCS2(const std::string& bytes, uint32_t codePage)
{
    if (codePage == kDefaultCodePage || codePage == kUtf8CodePage) {
        return DecodeUtf8(bytes);
    }
    const std::string name = CodePageName(codePage);
    const std::string wide = Iconv("WCHAR_T", name.c_str(), bytes.data(), bytes.size());
    return std::wstring(reinterpret_cast<const wchar_t*>(wide.data()), wide.size() / sizeof(wchar_t));
}

// Unlike the code-page overload, this one rejects the whole text if any part does not convert; out
// is then empty.
bool ToUCS2(const std::string& bytes, const std::string& charset, std::wstring& out)
{
    out.clear();
    // The name comes from the document being read: only a plain charset
    // name reaches iconv.
    if (charset.empty() || charset.size() > 40) {
        return false;
    }
    for (char c : charset) {
        const auto u = static_cast<unsigned char>(c);
        // Keeping out the slash also keeps out iconv suffixes such as //IGNORE, which would let
        // bad input pass as converted.
        if (!(std::isalnum(u) || c == '-' || c == '_' || c == '.' || c == ':')) {
            return false;
        }
    }
    iconv_t cd = iconv_open("WCHAR_T", charset.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return false;
    }
    // Room for one wide character per input byte and one to spare. A conversion that needs more
    // fails with E2BIG and is reported as incomplete.
    std::string wide(bytes.size() * sizeof(wchar_t) + sizeof(wchar_t), '\0');
    auto* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char* dst = wide.data();
    std::size_t dstLeft = wide.size();
    const std::size_t r = iconv(cd, &in, &inLeft, &dst, &dstLeft);
    // The second iconv call, with null input, writes out anything a stateful charset still holds.
    // It must come before iconv_close and before dstLeft is used to measure the result.
    const bool complete = r != static_cast<std::size_t>(-1) && inLeft == 0 &&
                          iconv(cd, nullptr, nullptr, &dst, &dstLeft) != static_cast<std::size_t>(-1);
    iconv_close(cd);
    if (!complete) {
        return false;
    }
    out.assign(reinterpret_cast<const wchar_t*>(wide.data()), (wide.size() - dstLeft) / sizeof(wchar_t));
    return true;
}

// Character classes follow Unicode whatever locale the host program set.
namespace {
// Freed at unload, so that a leak check of a host that unloads the library
// finds nothing of ours.
class OwnedLocale {
public:
    OwnedLocale()
    {
        m_locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        // Where C.UTF-8 is not installed, the plain C locale stands in, with its narrower
        // character classes.
        if (m_locale == static_cast<locale_t>(nullptr)) {
            m_locale = newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(nullptr));
        }
    }
    ~OwnedLocale()
    {
        if (m_locale != static_cast<locale_t>(nullptr)) {
            freelocale(m_locale);
        }
    }
    // A copy would make two destructors free the same locale.
    OwnedLocale(const OwnedLocale&) = delete;
    OwnedLocale& operator=(const OwnedLocale&) = delete;
    locale_t Get() const { return m_locale; }

private:
    locale_t m_locale;
};

locale_t UnicodeLocale()
{
    // Created on first use; the language makes that initialisation happen once across threads.
    static const OwnedLocale locale;
    return locale.Get();
}
} // namespace

int32_t IsWAlpha(int32_t c)
{
    return iswalpha_l(static_cast<wint_t>(c), UnicodeLocale()) ? 1 : 0;
}

int32_t IsWUpper(int32_t c)
{
    return iswupper_l(static_cast<wint_t>(c), UnicodeLocale()) ? 1 : 0;
}

int32_t WToLower(int32_t c)
{
    return static_cast<int32_t>(towlower_l(static_cast<wint_t>(c), UnicodeLocale()));
}

} // namespace norva::pal

namespace norva::pal {

// Accepts the ten ASCII digits alone, so digits of other scripts are refused.
int32_t IsDigit0to9(int32_t c)
{
    return c >= L'0' && c <= L'9' ? 1 : 0;
}

} // namespace norva::pal

// Accepts an optional sign and then digits to the end of the string, with no spaces. On failure it
// returns 0 and leaves the caller's value untouched.
int32_t npal_Integer_TryParse(const wchar_t* text, int32_t* value)
{
    if (text == nullptr || value == nullptr) {
        return 0;
    }
    const wchar_t* p = text;
    const bool negative = *p == L'-';
    if (*p == L'+' || *p == L'-') {
        ++p;
    }
    // Rejects both an empty string and a sign with nothing after it.
    if (*p == 0) {
        return 0;
    }
    // Accumulated as a negative number so that INT32_MIN fits.
    int64_t magnitude = 0;
    for (; *p != 0; ++p) {
        if (!norva::pal::IsDigit0to9(*p)) {
            return 0;
        }
        magnitude = magnitude * 10 + (*p - L'0');
        // Checked after each digit, so the 64-bit sum cannot overflow however long the text is.
        // The limit lets 2147483648 through, because with a minus sign it is INT32_MIN.
        if (magnitude > int64_t{INT32_MAX} + 1) {
            return 0;
        }
    }
    const int64_t result = negative ? -magnitude : magnitude;
    // Without a minus sign, 2147483648 is rejected here.
    if (result > INT32_MAX) {
        return 0;
    }
    *value = static_cast<int32_t>(result);
    return 1;
}
