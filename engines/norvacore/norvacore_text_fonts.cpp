// The font records: widths from the metrics of the standard font families
// (sans serif, serif, fixed pitch) that a font's name resembles, and the
// East Asian test. The fonts of a recovered document are named as the PDF
// names them, and those usually stand for one of the standard families;
// their own metrics are not in the model.
#include "engines/norvacore/norvacore_text.h"

#include <algorithm>
#include <array>
#include <cwctype>
#include <string_view>

namespace {

// Widths of U+0020 to U+007E in thousandths of the em.
constexpr std::array<uint16_t, 95> kSansWidths = {
    278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333,  278, 278, 556, 556, 556,
    556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556, 1015, 667, 667, 722, 722, 667,
    611, 778, 722, 278, 500, 667, 556, 833, 722, 778, 667, 778, 722, 667,  611, 722, 667, 944, 667,
    667, 611, 278, 278, 278, 469, 556, 333, 556, 556, 500, 556, 556, 278,  556, 556, 222, 222, 500,
    222, 833, 556, 556, 556, 556, 333, 500, 278, 556, 500, 722, 500, 500,  500, 334, 260, 334, 584};
constexpr std::array<uint16_t, 95> kSerifWidths = {
    250, 333, 408, 500, 500, 833, 778, 180, 333, 333, 500, 564, 250, 333, 250, 278, 500, 500, 500,
    500, 500, 500, 500, 500, 500, 500, 278, 278, 564, 564, 564, 444, 921, 722, 667, 667, 722, 611,
    556, 722, 722, 333, 389, 722, 611, 889, 722, 722, 556, 722, 667, 556, 611, 722, 722, 944, 722,
    722, 611, 333, 278, 333, 469, 500, 333, 444, 500, 444, 500, 444, 333, 500, 500, 278, 278, 500,
    278, 778, 500, 500, 500, 500, 333, 389, 278, 500, 500, 722, 500, 500, 444, 480, 200, 480, 541};
constexpr uint16_t kFixedWidth = 600;
constexpr uint16_t kEastAsianWidth = 1000;

std::wstring Lower(std::wstring_view text)
{
    std::wstring lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
    return lower;
}

bool HasAny(const std::wstring& lower, std::initializer_list<std::wstring_view> parts)
{
    return std::any_of(parts.begin(), parts.end(),
                       [&](std::wstring_view part) { return lower.find(part) != std::wstring::npos; });
}

bool IsFixedPitch(const std::wstring& lower)
{
    return HasAny(lower, {L"courier", L"mono", L"consolas", L"typewriter", L"fixed"});
}

bool IsSerif(const std::wstring& lower)
{
    if (HasAny(lower, {L"sans", L"arial", L"helvetica", L"calibri", L"verdana", L"tahoma", L"segoe", L"gothic"})) {
        return false;
    }
    return HasAny(lower, {L"times", L"serif", L"roman", L"georgia", L"garamond", L"cambria", L"book", L"palatino",
                          L"minion", L"mincho", L"batang", L"song"});
}

} // namespace

CNorvaFont::CNorvaFont(uint32_t typeCode, uint64_t id, uint64_t parent, std::wstring name, int32_t weight, bool italic)
    : CNDBObject(typeCode, id, parent), m_name(std::move(name)), m_weight(weight), m_italic(italic)
{
}

bool CNorvaFont::IsEastAsiaFont() const
{
    if (std::any_of(m_name.begin(), m_name.end(), [](wchar_t c) { return c >= 0x2E80; })) {
        return true;
    }
    return HasAny(Lower(m_name), {L"mincho", L"gothic", L"simsun", L"simhei", L"mingliu", L"batang", L"gulim", L"dotum",
                                  L"malgun", L"meiryo", L"yahei", L"jhenghei", L"cjk", L"source han", L"kaiti",
                                  L"fangsong", L"hiragino", L"wenquanyi", L"droid sans fallback"});
}

double CNorvaFont::GetGlyphWidth(uint32_t glyph) const
{
    const std::wstring lower = Lower(m_name);
    if (IsFixedPitch(lower)) {
        return kFixedWidth;
    }
    const bool serif = IsSerif(lower);
    if (glyph >= 0x20 && glyph <= 0x7E) {
        return (serif ? kSerifWidths : kSansWidths)[glyph - 0x20];
    }
    // Ideographs, kana and hangul fill the em; other characters take the
    // family's width of a digit, its most common width.
    if ((glyph >= 0x2E80 && glyph <= 0x9FFF) || (glyph >= 0xAC00 && glyph <= 0xD7AF) ||
        (glyph >= 0xF900 && glyph <= 0xFAFF)) {
        return kEastAsianWidth;
    }
    return serif ? 500 : 556;
}
