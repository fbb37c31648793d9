/*
 * Reads the plain-text writer's settings from an option store and turns wide text into the bytes
 * of a chosen code page. ByteOrderMark and AppendEncoded switch on the same code, but
 * AppendEncoded writes no mark, so the mark has to go out once, before the first text. No state is
 * kept between calls, so text can be appended piece by piece.
 */
#include "engines/reflowcore/writers/writer_text_options.h"
#include "engines/reflowcore/writers/writer_xml.h"

namespace reflowcore {
namespace {

// Windows-1252 in 0x80-0x9F; 0 where the code page has no character.
constexpr char16_t kWestern80[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

char WesternByte(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    // The index of a match is the byte's offset from 0x80: U+201C is entry 19 and becomes 0x93.
    // The codes 0x80 to 0x9F themselves match no entry and end as '?'.
    for (int i = 0; i < 32; ++i)
        if (kWestern80[i] != 0 && kWestern80[i] == c)
            return char(0x80 + i);
    return '?';
}

void AppendUnit(std::string& out, char16_t unit, bool bigEndian)
{
    const char high = char(unit >> 8);
    const char low = char(unit & 0xFF);
    out += bigEndian ? high : low;
    out += bigEndian ? low : high;
}

void AppendUtf16(std::string& out, std::wstring_view text, bool bigEndian)
{
    for (const wchar_t w : text) {
        const char32_t c = char32_t(w);
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            continue;
        // Past the 16-bit range a character takes two units: U+1F600 less 0x10000 is 0xF600, whose
        // top ten bits give 0xD83D and whose low ten give 0xDE00.
        if (c >= 0x10000) {
            AppendUnit(out, char16_t(0xD800 + ((c - 0x10000) >> 10)), bigEndian);
            AppendUnit(out, char16_t(0xDC00 + ((c - 0x10000) & 0x3FF)), bigEndian);
        } else {
            AppendUnit(out, char16_t(c), bigEndian);
        }
    }
}

void AppendSingleBytes(std::string& out, std::wstring_view text, int32_t codePage)
{
    // Unicode's first 256 code points have the values of the ISO 8859-1 bytes, so these two pages
    // differ only in their upper limit.
    const char32_t last = codePage == kCodePageAscii ? 0x7F : 0xFF;
    for (const wchar_t w : text) {
        const char32_t c = char32_t(w);
        if (codePage == kCodePageWestern)
            out += WesternByte(c);
        else
            out += c <= last ? char(c) : '?';
    }
}

} // namespace

TextOptions ReadTextOptions(const OptionStore& options)
{
    TextOptions text;
    text.lineLength = options.GetInt(keys::kTextLineLength, text.lineLength);
    text.lineEnd = LineEndOf(options.GetInt(keys::kTextLineEnds, 0));
    text.encoding = options.GetInt(keys::kTextEncoding, text.encoding);
    text.rareUnicode = options.GetInt(keys::kTextRareUnicode, 0) != 0;
    // Only 2 removes them; a missing option or another number keeps them.
    text.headersAndFooters = options.GetInt(keys::kHeadersAndFooters, 1) != 2;
    text.footnotes = options.GetInt(keys::kFootnotes, 1) != 2;
    return text;
}

std::wstring LineEndOf(int32_t code)
{
    return code == 1 ? L"\n" : code == 2 ? L"\r" : L"\r\n";
}

std::string_view ByteOrderMark(int32_t codePage)
{
    switch (codePage) {
    case kCodePageUtf16Le:
        return "\xFF\xFE";
    case kCodePageUtf16Be:
        return "\xFE\xFF";
    case kUtf8WithMark:
        return "\xEF\xBB\xBF";
    default:
        return "";
    }
}

void AppendEncoded(std::string& out, std::wstring_view text, int32_t codePage)
{
    switch (codePage) {
    case kCodePageUtf16Le:
    case kCodePageUtf16Be:
        AppendUtf16(out, text, codePage == kCodePageUtf16Be);
        break;
    case kCodePageWestern:
    case kCodePageLatin1:
    case kCodePageAscii:
        AppendSingleBytes(out, text, codePage);
        break;
    default:
        AppendUtf8(out, text);
        break;
    }
}

} // namespace reflowcore
