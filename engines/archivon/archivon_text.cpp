/*
 * Converts text between wide strings and UTF-8, and prepares UTF-8 for XML output. What cannot be
 * converted becomes a question mark instead of an error. FromUtf8 and SanitizeUtf8 both step
 * through their input with CharacterLength, so they agree on which bytes to replace, and XmlEscape
 * sanitizes before it escapes. No state is kept between calls.
 */
#include "engines/archivon/archivon_text.h"
#include "engines/npal/npal_utf8.h"
#include "engines/npal/npal_xml_escape.h"

#include <cstdint>

namespace archivon {

void AppendUtf8(std::string& out, uint32_t c)
{
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        out += '?';
    } else {
        norva::pal::AppendUtf8(out, c);
    }
}

namespace {

// The length of the UTF-8 character at `i`, 0 when the bytes there are none.
std::size_t CharacterLength(const std::string& text, std::size_t i)
{
    const auto byte = [&text](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    // C0 and C1 are left out because they could only spell ASCII in two bytes, and leads above F4
    // because they would pass 10FFFF.
    if (lead < 0x80) {
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
    } else {
        return 0;
    }
    if (i + length > text.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            return 0;
        }
    }
    return length;
}

} // namespace

std::string ToUtf8(const wchar_t* text)
{
    std::string out;
    if (text == nullptr) {
        return out;
    }
    for (; *text != L'\0'; ++text) {
        AppendUtf8(out, static_cast<uint32_t>(*text));
    }
    return out;
}

std::wstring FromUtf8(const std::string& text)
{
    std::wstring out;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = CharacterLength(text, i);
        // Only one byte is given up, so reading resumes at the very next: E2 82 41 gives two
        // question marks and then A.
        if (length == 0) {
            out += L'?';
            ++i;
            continue;
        }
        uint32_t c = static_cast<unsigned char>(text[i]);
        if (length > 1) {
            // Keeps the lead byte's payload: 1F for two bytes, 0F for three, 07 for four. C3 A9
            // gives 3, then 3 << 6 | 29 = E9.
            c &= 0xFFu >> (length + 1);
            for (std::size_t k = 1; k < length; ++k) {
                c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
            }
        }
        out += static_cast<wchar_t>(c);
        i += length;
    }
    return out;
}

std::string SanitizeUtf8(const std::string& text)
{
    std::string out;
    // Exact, as each bad byte is replaced by one character.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = CharacterLength(text, i);
        if (length == 0) {
            out += '?';
            ++i;
        } else {
            out.append(text, i, length);
            i += length;
        }
    }
    return out;
}

std::string Trim(const std::string& text)
{
    const std::size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos) {
        return std::string();
    }
    // For two spaces, "ab" and a space, begin is 2 and the last kept index 3, so 2 characters
    // remain.
    return text.substr(begin, text.find_last_not_of(" \t\r\n") - begin + 1);
}

std::string XmlEscape(const std::string& text)
{
    using namespace norva::pal;
    // One escape serves text and attribute values alike: quotes are
    // references everywhere, white space stays as it is.
    return XmlEscaped(SanitizeUtf8(text),
                      {.quotes = XmlQuotes::BothEverywhere, .carriageReturn = XmlCarriageReturn::AsIsInText});
}

} // namespace archivon
