// The one XML escaper of the tree, for element text and attribute values,
// over UTF-8 bytes or wide characters, written as UTF-8 bytes or wide
// characters. The documents written differ in a few details (which quote
// marks, a raw carriage return in text, the spelling of references, what
// becomes of characters XML cannot hold); each is a named choice of
// `XmlEscaping`, so that a writer states what its readers and stored files
// expect instead of carrying an escaper of its own.
#pragma once

#include "engines/npal/npal_utf8.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

namespace norva::pal {

// Where the escaped text stands. An attribute value also writes the double
// quote, tab, line feed and carriage return as references: a reader would
// end the value at the quote and turn the white space into blanks.
enum class XmlPlace { Text, Attribute };

// Which quote marks become "&quot;" and "&apos;".
enum class XmlQuotes {
    DoubleInAttributes, // the least a double-quoted value needs
    BothInAttributes,
    BothEverywhere, // in text too, for one escape that serves both places
};

// A carriage return in text: a reader turns a raw one (and a CR LF pair)
// into a line feed. In an attribute value it is always a reference.
enum class XmlCarriageReturn { Reference, AsIsInText };

// The spelling of character references: "&#13;" or "&#xD;".
enum class XmlReferences { Decimal, Hexadecimal };

// A character XML cannot hold even as a reference: a control code other than
// tab, line feed and carriage return, U+FFFE, U+FFFF, a surrogate, a value
// past U+10FFFF, or UTF-8 bytes that form no character.
enum class XmlUnfit {
    Drop, // the output stays well-formed
    Keep, // written as it came, for a tree whose contract is "every other character itself"
};

struct XmlEscaping {
    XmlPlace place = XmlPlace::Text;
    XmlQuotes quotes = XmlQuotes::DoubleInAttributes;
    XmlCarriageReturn carriageReturn = XmlCarriageReturn::Reference;
    XmlReferences references = XmlReferences::Decimal;
    XmlUnfit unfit = XmlUnfit::Drop;
};

// Whether XML 1.0 holds the character.
inline bool XmlAllows(char32_t c)
{
    if (c < 0x20) {
        return c == 0x09 || c == 0x0A || c == 0x0D;
    }
    if (c >= 0xD800 && c <= 0xDFFF) {
        return false;
    }
    return c != 0xFFFE && c != 0xFFFF && c <= 0x10FFFF;
}

// What stands for `c`: null when it is written as it is, "" when it is
// dropped, else its entity or reference (ASCII).
inline const char* XmlReplacement(char32_t c, const XmlEscaping& how)
{
    const bool attribute = how.place == XmlPlace::Attribute;
    const bool hexadecimal = how.references == XmlReferences::Hexadecimal;
    const bool quotes = how.quotes == XmlQuotes::BothEverywhere || attribute;
    switch (c) {
    case U'&':
        return "&amp;";
    case U'<':
        return "&lt;";
    case U'>':
        return "&gt;";
    case U'"':
        return quotes ? "&quot;" : nullptr;
    case U'\'':
        return quotes && how.quotes != XmlQuotes::DoubleInAttributes ? "&apos;" : nullptr;
    case U'\t':
        return !attribute ? nullptr : hexadecimal ? "&#x9;" : "&#9;";
    case U'\n':
        return !attribute ? nullptr : hexadecimal ? "&#xA;" : "&#10;";
    case U'\r':
        if (!attribute && how.carriageReturn == XmlCarriageReturn::AsIsInText) {
            return nullptr;
        }
        return hexadecimal ? "&#xD;" : "&#13;";
    default:
        return XmlAllows(c) || how.unfit == XmlUnfit::Keep ? nullptr : "";
    }
}

namespace xml_escape_detail {

// One character of the input: its value (`kNotUtf8` for bytes that form
// none) and the units it spans.
struct Character {
    char32_t value;
    std::size_t length;
};

inline Character Next(std::string_view utf8, std::size_t at)
{
    Character c{};
    c.value = DecodeUtf8At(reinterpret_cast<const unsigned char*>(utf8.data()) + at, utf8.size() - at, c.length);
    return c;
}

inline Character Next(std::wstring_view text, std::size_t at)
{
    static_assert(sizeof(wchar_t) == sizeof(char32_t), "wide characters are code points");
    return {static_cast<char32_t>(text[at]), 1};
}

// A character written as it is. The same encoding copies the units, so that
// what `XmlUnfit::Keep` keeps comes out as it came; another encoding writes
// the value, when that encoding can hold it.
template <class Out, class In>
void AppendAsIs(std::basic_string<Out>& out, std::basic_string_view<In> text, std::size_t at, Character c)
{
    if constexpr (std::is_same_v<Out, In>) {
        out.append(text.substr(at, c.length));
    } else if (c.value <= 0x10FFFF && !(c.value >= 0xD800 && c.value <= 0xDFFF)) {
        if constexpr (std::is_same_v<Out, char>) {
            AppendUtf8(out, c.value);
        } else {
            out.push_back(static_cast<Out>(c.value));
        }
    }
}

template <class Out, class In>
void AppendEscaped(std::basic_string<Out>& out, std::basic_string_view<In> text, const XmlEscaping& how)
{
    for (std::size_t at = 0; at < text.size();) {
        const Character c = Next(text, at);
        if (const char* replacement = XmlReplacement(c.value, how); replacement == nullptr) {
            AppendAsIs(out, text, at, c);
        } else {
            for (; *replacement != '\0'; ++replacement) {
                out.push_back(static_cast<Out>(*replacement));
            }
        }
        at += c.length;
    }
}

} // namespace xml_escape_detail

// Appends the text escaped; UTF-8 in, UTF-8 out.
inline void AppendXmlEscaped(std::string& out, std::string_view utf8, const XmlEscaping& how)
{
    xml_escape_detail::AppendEscaped(out, utf8, how);
}

// Appends the wide text escaped, as UTF-8.
inline void AppendXmlEscaped(std::string& out, std::wstring_view text, const XmlEscaping& how)
{
    xml_escape_detail::AppendEscaped(out, text, how);
}

// Appends the wide text escaped, as wide characters.
inline void AppendXmlEscaped(std::wstring& out, std::wstring_view text, const XmlEscaping& how)
{
    xml_escape_detail::AppendEscaped(out, text, how);
}

inline std::string XmlEscaped(std::string_view utf8, const XmlEscaping& how)
{
    std::string out;
    out.reserve(utf8.size());
    AppendXmlEscaped(out, utf8, how);
    return out;
}

inline std::wstring XmlEscaped(std::wstring_view text, const XmlEscaping& how)
{
    std::wstring out;
    out.reserve(text.size());
    AppendXmlEscaped(out, text, how);
    return out;
}

} // namespace norva::pal
