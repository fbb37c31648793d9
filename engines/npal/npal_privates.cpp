// Symbol-font private-use characters as ordinary Unicode.
#include "engines/npal/npal_privates.h"

#include <algorithm>
#include <cwctype>
#include <string_view>

namespace norva::pal {

namespace {

struct Mapping {
    wchar_t code; // the font's byte
    wchar_t unicode;
};

// The Greek letters and the signs that Symbol holds where Latin fonts hold
// other characters; its digits and punctuation are those of Latin fonts.
constexpr Mapping kSymbol[] = {
    {L'A', 0x0391}, {L'B', 0x0392}, {L'C', 0x03A7}, {L'D', 0x0394}, {L'E', 0x0395}, {L'F', 0x03A6}, {L'G', 0x0393},
    {L'H', 0x0397}, {L'I', 0x0399}, {L'J', 0x03D1}, {L'K', 0x039A}, {L'L', 0x039B}, {L'M', 0x039C}, {L'N', 0x039D},
    {L'O', 0x039F}, {L'P', 0x03A0}, {L'Q', 0x0398}, {L'R', 0x03A1}, {L'S', 0x03A3}, {L'T', 0x03A4}, {L'U', 0x03A5},
    {L'V', 0x03C2}, {L'W', 0x03A9}, {L'X', 0x039E}, {L'Y', 0x03A8}, {L'Z', 0x0396}, {L'a', 0x03B1}, {L'b', 0x03B2},
    {L'c', 0x03C7}, {L'd', 0x03B4}, {L'e', 0x03B5}, {L'f', 0x03C6}, {L'g', 0x03B3}, {L'h', 0x03B7}, {L'i', 0x03B9},
    {L'j', 0x03D5}, {L'k', 0x03BA}, {L'l', 0x03BB}, {L'm', 0x03BC}, {L'n', 0x03BD}, {L'o', 0x03BF}, {L'p', 0x03C0},
    {L'q', 0x03B8}, {L'r', 0x03C1}, {L's', 0x03C3}, {L't', 0x03C4}, {L'u', 0x03C5}, {L'v', 0x03D6}, {L'w', 0x03C9},
    {L'x', 0x03BE}, {L'y', 0x03C8}, {L'z', 0x03B6}, {0xA3, 0x2264}, {0xA5, 0x221E}, {0xA7, 0x2663}, {0xAC, 0x2190},
    {0xAD, 0x2191}, {0xAE, 0x2192}, {0xAF, 0x2193}, {0xB0, 0x00B0}, {0xB1, 0x00B1}, {0xB3, 0x2265}, {0xB4, 0x00D7},
    {0xB7, 0x2022}, {0xB8, 0x00F7}, {0xB9, 0x2260}, {0xBA, 0x2261}, {0xBB, 0x2248}, {0xD6, 0x221A}, {0xD7, 0x22C5},
    {0xE5, 0x2211}, {0xF2, 0x222B},
};

// The bullets and check marks lists take from Wingdings.
constexpr Mapping kWingdings[] = {
    {L'l', 0x25CF}, {L'n', 0x25A0}, {L'q', 0x2751}, {L'v', 0x2756}, {0xA7, 0x25AA}, {0xD8, 0x27A2}, {0xFC, 0x2714},
};

// The array bound N is deduced from the table, so one function serves tables of different lengths.
template <std::size_t N>
wchar_t Find(const Mapping (&table)[N], wchar_t code)
{
    const auto found =
        std::find_if(std::begin(table), std::end(table), [code](const Mapping& m) { return m.code == code; });
    return found != std::end(table) ? found->unicode : code;
}

// Lowercases the name but not the part, so callers must pass the part in lower case. The match is
// on a substring: "ABCDEF+SymbolMT" contains "symbol". An empty name matches neither font.
bool NameHas(std::wstring_view name, std::wstring_view part)
{
    std::wstring lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
    return lower.find(part) != std::wstring::npos;
}

} // namespace

// Reads the optional font tag, then maps one character to one character. With a Symbol tag U+F061
// becomes 0x61, found in the table as U+03B1; with no tag it becomes plain 'a'.
std::wstring ToNoPrivates(const std::wstring& text)
{
    std::wstring_view rest(text);
    std::wstring_view font;
    // The size test must come first, because the two indexed reads need two characters.
    if (rest.size() >= 2 && rest[0] == L'<' && rest[1] == 0x203D) {
        const std::size_t end = rest.find(L'>', 2);
        // A tag that is never closed is treated as ordinary text and stays in the result.
        if (end != std::wstring_view::npos) {
            // The name must be taken before the prefix is removed, since end counts from the old
            // start. Both views point into text, so font stays valid afterwards.
            font = rest.substr(2, end - 2);
            rest.remove_prefix(end + 1);
        }
    }
    const bool symbol = NameHas(font, L"symbol");
    const bool wingdings = NameHas(font, L"wingdings");
    std::wstring result;
    result.reserve(rest.size());
    for (wchar_t c : rest) {
        if (c >= 0xF020 && c <= 0xF0FF) {
            const auto code = static_cast<wchar_t>(c - 0xF000);
            // Symbol wins if the name contains both words.
            c = symbol ? Find(kSymbol, code) : wingdings ? Find(kWingdings, code) : code;
        }
        result.push_back(c);
    }
    return result;
}

} // namespace norva::pal
