/*
 * Turns glyph names into Unicode text and writes and reads the ToUnicode CMaps that carry such
 * text by character code. A name is looked up first in tables and then, when no table has it,
 * parsed as a "uni" or "u" name with hexadecimal digits; names joined by underscores are split
 * first and each part takes that same path. The writer takes UTF-32 text and emits UTF-16 digits,
 * while the reader returns UTF-16 units just as the CMap spells them. An empty string is the
 * answer for a name that cannot be resolved, so callers must test for it. The name tables made
 * here are built on first use and only read afterwards.
 */
#include "engines/archivon/archivon_unicode.h"

#include "engines/archivon/archivon_truetype.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <utility>
#include <vector>

namespace archivon {

namespace {

// The glyph names of the WinAnsi codes 32 to 255 in order; "-" where a code
// has none of its own.
constexpr const char* kWinAnsiNames =
    "space exclam quotedbl numbersign dollar percent ampersand quotesingle parenleft parenright asterisk plus "
    "comma hyphen period slash zero one two three four five six seven eight nine colon semicolon less equal "
    "greater question at A B C D E F G H I J K L M N O P Q R S T U V W X Y Z bracketleft backslash "
    "bracketright asciicircum underscore grave a b c d e f g h i j k l m n o p q r s t u v w x y z braceleft "
    "bar braceright asciitilde - Euro - quotesinglbase florin quotedblbase ellipsis dagger daggerdbl "
    "circumflex perthousand Scaron guilsinglleft OE - Zcaron - - quoteleft quoteright quotedblleft "
    "quotedblright bullet endash emdash tilde trademark scaron guilsinglright oe - zcaron Ydieresis - "
    "exclamdown cent sterling currency yen brokenbar section dieresis copyright ordfeminine guillemotleft "
    "logicalnot - registered macron degree plusminus twosuperior threesuperior acute mu paragraph "
    "periodcentered cedilla onesuperior ordmasculine guillemotright onequarter onehalf threequarters "
    "questiondown Agrave Aacute Acircumflex Atilde Adieresis Aring AE Ccedilla Egrave Eacute Ecircumflex "
    "Edieresis Igrave Iacute Icircumflex Idieresis Eth Ntilde Ograve Oacute Ocircumflex Otilde Odieresis "
    "multiply Oslash Ugrave Uacute Ucircumflex Udieresis Yacute Thorn germandbls agrave aacute acircumflex "
    "atilde adieresis aring ae ccedilla egrave eacute ecircumflex edieresis igrave iacute icircumflex "
    "idieresis eth ntilde ograve oacute ocircumflex otilde odieresis divide oslash ugrave uacute ucircumflex "
    "udieresis yacute thorn ydieresis";

// Names outside WinAnsi that text fonts use often.
const std::pair<const char*, const char32_t*> kMoreNames[] = {
    {"fi", U"fi"},
    {"fl", U"fl"},
    {"ff", U"ff"},
    {"ffi", U"ffi"},
    {"ffl", U"ffl"},
    {"dotlessi", U"\u0131"},
    {"dotlessj", U"\u0237"},
    {"minus", U"\u2212"},
    {"fraction", U"\u2044"},
    {"Lslash", U"\u0141"},
    {"lslash", U"\u0142"},
    {"breve", U"\u02D8"},
    {"caron", U"\u02C7"},
    {"dotaccent", U"\u02D9"},
    {"hungarumlaut", U"\u02DD"},
    {"ogonek", U"\u02DB"},
    {"ring", U"\u02DA"},
    {"quotedblbase", U"\u201E"},
    {"nbspace", U"\u00A0"},
    {"sfthyphen", U"\u00AD"},
    {"Gamma", U"\u0393"},
    {"Delta", U"\u0394"},
    {"Theta", U"\u0398"},
    {"Lambda", U"\u039B"},
    {"Xi", U"\u039E"},
    {"Pi", U"\u03A0"},
    {"Sigma", U"\u03A3"},
    {"Upsilon", U"\u03A5"},
    {"Phi", U"\u03A6"},
    {"Psi", U"\u03A8"},
    {"Omega", U"\u03A9"},
    {"alpha", U"\u03B1"},
    {"beta", U"\u03B2"},
    {"gamma", U"\u03B3"},
    {"delta", U"\u03B4"},
    {"epsilon", U"\u03B5"},
    {"pi", U"\u03C0"},
    {"sigma", U"\u03C3"},
    {"mu1", U"\u00B5"},
    {"quoteleftreversed", U"\u201B"},
};

// The names of the WinAnsi codes 32 to 255, "-" where a code has none.
const std::vector<std::string>& WinAnsiNames()
{
    // A name's position is its code minus 32, so the list must keep its order and its "-"
    // placeholders: "A" stands at index 33 for code 65. Dropping one entry would shift the names
    // of the codes after it.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        std::istringstream in(kWinAnsiNames);
        for (std::string name; in >> name;) {
            list.push_back(name);
        }
        return list;
    }();
    return names;
}

// Merges the WinAnsi names with the additional ones into one lookup by name. The returned
// reference stays valid, as the table is a local static.
const std::map<std::string, std::u32string>& Names()
{
    static const std::map<std::string, std::u32string> names = [] {
        std::map<std::string, std::u32string> table;
        for (int code = 32; code < 32 + static_cast<int>(WinAnsiNames().size()); ++code) {
            const std::string& name = WinAnsiNames()[static_cast<std::size_t>(code - 32)];
            // The placeholder is no glyph name, and a code without a code point would otherwise
            // map its name to U+0000.
            if (name != "-" && UnicodeOfWinAnsi(code) != 0) {
                table.emplace(name, std::u32string(1, static_cast<char32_t>(UnicodeOfWinAnsi(code))));
            }
        }
        // emplace leaves an existing entry alone, so a name found in both tables, such as
        // quotedblbase, keeps its WinAnsi value.
        for (const auto& [more, text] : kMoreNames) {
            table.emplace(more, text);
        }
        return table;
    }();
    return names;
}

// True when exactly `count` hexadecimal digits, of either case, run from `from` to the end of the
// text. The length test comes first, so a name with anything after its digits fails.
bool IsHex(const std::string& text, std::size_t from, std::size_t count)
{
    if (from + count != text.size()) {
        return false;
    }
    for (std::size_t i = from; i < text.size(); ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(text[i]))) {
            return false;
        }
    }
    return true;
}

} // namespace

// Gives an empty string for a code below 32, beyond the list or marked "-", such as 127.
std::string GlyphNameOfWinAnsi(int code)
{
    // A code below 32 wraps to a huge index here, which is why the range tests come before the
    // list is read.
    const std::size_t index = static_cast<std::size_t>(code - 32);
    if (code < 32 || index >= WinAnsiNames().size() || WinAnsiNames()[index] == "-") {
        return std::string();
    }
    return WinAnsiNames()[index];
}

// A subset tag is cut off before the comparison, so "ABCDEF+D050000L" is still recognised by its
// first eight characters. "Dingbats" may stand anywhere in the rest of the name.
bool IsDingbatsFont(const std::string& baseFont)
{
    const std::string name = baseFont.substr(baseFont.find('+') == std::string::npos ? 0 : baseFont.find('+') + 1);
    return name.find("Dingbats") != std::string::npos || name.compare(0, 8, "D050000L") == 0;
}

std::u32string UnicodeOfGlyphName(const std::string& glyph, bool dingbats)
{
    // A suffix after a period names a variant of the same character.
    const std::string name = glyph.substr(0, glyph.find('.'));
    // The Dingbats list goes first so that its meaning wins for a name the general tables also
    // hold; a name it lacks falls through to them.
    if (dingbats) {
        const auto dingbat = DingbatsGlyphList().find(name);
        if (dingbat != DingbatsGlyphList().end()) {
            return dingbat->second;
        }
    }
    const auto found = Names().find(name);
    if (found != Names().end()) {
        return found->second;
    }
    const auto listed = GlyphList().find(name);
    if (listed != GlyphList().end()) {
        return listed->second;
    }
    // "uni" and groups of four digits, each a character outside the surrogates.
    if (name.size() >= 7 && name.size() % 4 == 3 && name.compare(0, 3, "uni") == 0 && IsHex(name, 3, name.size() - 3)) {
        // The length test admits 3 plus a multiple of 4 characters: "uni00410042" has 11 and
        // yields U+0041 U+0042.
        std::u32string text;
        for (std::size_t at = 3; at < name.size(); at += 4) {
            const unsigned long c = std::strtoul(name.substr(at, 4).c_str(), nullptr, 16);
            // One surrogate group rejects the whole name, not just that character.
            if (c >= 0xD800 && c <= 0xDFFF) {
                return std::u32string();
            }
            text += static_cast<char32_t>(c);
        }
        return text;
    }
    // Takes four to six digits for a single character, so "u1F600" gives U+1F600. A surrogate or a
    // value above U+10FFFF ends in the empty result below.
    if (name.size() >= 5 && name[0] == 'u' && (IsHex(name, 1, 4) || IsHex(name, 1, 5) || IsHex(name, 1, 6))) {
        const unsigned long c = std::strtoul(name.c_str() + 1, nullptr, 16);
        if (c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF)) {
            return std::u32string(1, static_cast<char32_t>(c));
        }
    }
    return std::u32string();
}

// Resolves a ligature name part by part: "f_i.alt" loses its suffix, splits into "f" and "i" and
// gives "fi". A name with an underscore is not looked up as a whole.
std::u32string TextOfGlyphName(const std::string& glyph, bool dingbats)
{
    const std::string name = glyph.substr(0, glyph.find('.'));
    if (name.find('_') == std::string::npos) {
        return UnicodeOfGlyphName(name, dingbats);
    }
    std::u32string text;
    // The bound includes the name's size so that a trailing underscore still yields a last, empty
    // part. After the final part `from` is one past the size, which ends the loop.
    for (std::size_t from = 0; from <= name.size();) {
        const std::size_t end = std::min(name.find('_', from), name.size());
        const std::u32string part = UnicodeOfGlyphName(name.substr(from, end - from), dingbats);
        // Text with a part missing would be misleading, so one unresolved part leaves the whole
        // name without text.
        if (part.empty()) {
            return std::u32string();
        }
        text += part;
        from = end + 1;
    }
    return text;
}

// Writes a CMap for a simple font with one-byte codes. The keys must lie in 0 to 255: the mask
// below folds a larger one onto that range, where it would collide with another code. Code 65 with
// the text "A" becomes "<41> <0041>".
std::string ToUnicodeCMap(const std::map<int, std::u32string>& codes)
{
    std::string out = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                      "1 begincodespacerange\n<00> <FF>\nendcodespacerange\n";
    std::vector<std::string> entries;
    for (const auto& [code, text] : codes) {
        char entry[16];
        std::snprintf(entry, sizeof entry, "<%02X> <", code & 0xFF);
        std::string line = entry;
        for (char32_t c : text) {
            char unit[16];
            if (c >= 0x10000) {
                // Characters beyond the basic plane need a surrogate pair: U+1F600 leaves 0xF600,
                // whose upper bits give D83D and lower ten bits DE00.
                const uint32_t v = static_cast<uint32_t>(c) - 0x10000;
                std::snprintf(unit, sizeof unit, "%04X%04X", 0xD800 + (v >> 10), 0xDC00 + (v & 0x3FF));
            } else {
                std::snprintf(unit, sizeof unit, "%04X", static_cast<unsigned>(c));
            }
            line += unit;
        }
        entries.push_back(line + ">\n");
    }
    // A block holds at most 100 entries.
    for (std::size_t i = 0; i < entries.size(); i += 100) {
        // 250 entries make blocks of 100, 100 and 50, each announcing its own count.
        const std::size_t count = std::min<std::size_t>(100, entries.size() - i);
        out += std::to_string(count) + " beginbfchar\n";
        for (std::size_t k = i; k < i + count; ++k) {
            out += entries[k];
        }
        out += "endbfchar\n";
    }
    // The two closing "end" operators match the two "begin" operators of the header.
    out += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return out;
}

namespace {

// The CMap's tokens that matter to its mappings: hexadecimal strings (as
// their digits), brackets and keywords.
std::vector<std::string> CMapTokens(const std::string& cmap)
{
    std::vector<std::string> tokens;
    for (std::size_t i = 0; i < cmap.size();) {
        const char c = cmap[i];
        if (c == '%') {
            i = cmap.find_first_of("\r\n", i);
            i = i == std::string::npos ? cmap.size() : i;
        } else if (c == '<') {
            // A "<<" that opens a dictionary also lands here and becomes one odd token up to the
            // next ">". The reader acts only on what follows its two block keywords, so it passes
            // over such tokens.
            const std::size_t end = cmap.find('>', i);
            if (end == std::string::npos) {
                break;
            }
            // The leading "<" stays as a mark that tells digits from a keyword or a number; blanks
            // inside the string are dropped, so "<00 41>" becomes "<0041".
            std::string digits = "<";
            for (std::size_t k = i + 1; k < end; ++k) {
                if (std::isxdigit(static_cast<unsigned char>(cmap[k]))) {
                    digits += cmap[k];
                }
            }
            tokens.push_back(std::move(digits));
            i = end + 1;
        } else if (c == '[' || c == ']') {
            tokens.emplace_back(1, c);
            ++i;
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else {
            // A word also ends at a bracket or "<", so a keyword written against its first operand
            // is still found.
            const std::size_t end = cmap.find_first_of(" \t\r\n<[]%", i);
            tokens.push_back(cmap.substr(i, end == std::string::npos ? std::string::npos : end - i));
            i = end == std::string::npos ? cmap.size() : end;
        }
    }
    return tokens;
}

bool IsHexToken(const std::string& token)
{
    return !token.empty() && token[0] == '<';
}

// Skips the "<" mark. The number of digits is lost: "<41" and "<0041" both give 65, so codes of
// different byte lengths share one key.
unsigned CodeOfToken(const std::string& token)
{
    return static_cast<unsigned>(std::strtoul(token.c_str() + 1, nullptr, 16));
}

// Splits the digits into groups of four, one UTF-16 unit each, so "<D83DDE00" gives a surrogate
// pair. Fewer than four digits left at the end are ignored, except where two digits are the whole
// string.
std::u16string UnitsOfToken(const std::string& token)
{
    std::u16string units;
    for (std::size_t i = 1; i + 4 <= token.size(); i += 4) {
        units += static_cast<char16_t>(std::strtoul(token.substr(i, 4).c_str(), nullptr, 16));
    }
    // Two digits stand for one byte-sized value.
    if (token.size() == 3) {
        units += static_cast<char16_t>(std::strtoul(token.c_str() + 1, nullptr, 16));
    }
    return units;
}

} // namespace

// Collects the bfchar and bfrange mappings by code. The counts before the block keywords are not
// consulted: a block ends at the first token that does not fit. A code mapped twice keeps its
// later value.
std::map<unsigned, std::u16string> ReadToUnicodeCMap(const std::string& cmap)
{
    constexpr unsigned kMaxRange = 65536;
    std::map<unsigned, std::u16string> values;
    const std::vector<std::string> tokens = CMapTokens(cmap);
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i] == "beginbfchar") {
            for (++i; i + 1 < tokens.size() && IsHexToken(tokens[i]) && IsHexToken(tokens[i + 1]); i += 2) {
                values[CodeOfToken(tokens[i])] = UnitsOfToken(tokens[i + 1]);
            }
        } else if (tokens[i] == "beginbfrange") {
            // Entries differ in length, so the loop has no step of its own and each branch moves
            // `i` past what it consumed.
            for (++i; i + 2 < tokens.size() && IsHexToken(tokens[i]) && IsHexToken(tokens[i + 1]);) {
                const unsigned low = CodeOfToken(tokens[i]);
                // Bounds the map entries one wide range creates: from 0 to FFFFFF it stops at code
                // 65536.
                const unsigned high = std::min(CodeOfToken(tokens[i + 1]), low + kMaxRange);
                if (IsHexToken(tokens[i + 2])) {
                    const std::u16string first = UnitsOfToken(tokens[i + 2]);
                    // Only the last unit counts up: <20> <22> <0041> maps 32 to "A", 33 to "B" and
                    // 34 to "C". An empty first value has no last unit to change, hence the test
                    // in the condition.
                    for (unsigned code = low; code <= high && !first.empty(); ++code) {
                        std::u16string value = first;
                        value.back() = static_cast<char16_t>(value.back() + (code - low));
                        values[code] = std::move(value);
                    }
                    i += 3;
                    continue;
                }
                if (tokens[i + 2] != "[") {
                    break;
                }
                std::size_t k = i + 3;
                // The array form gives each code its own text: <05> <06> [<0041> <00420043>] maps
                // 5 to "A" and 6 to "BC". Strings beyond the high code are passed over but still
                // consumed, and codes without a string stay unmapped.
                for (unsigned code = low; k < tokens.size() && IsHexToken(tokens[k]); ++k, ++code) {
                    if (code <= high) {
                        values[code] = UnitsOfToken(tokens[k]);
                    }
                }
                // Without a closing bracket, reading resumes at the token that stopped the array.
                i = k < tokens.size() && tokens[k] == "]" ? k + 1 : k;
            }
        }
    }
    return values;
}

} // namespace archivon
