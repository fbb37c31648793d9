/*
 * Turns wide strings into UTF-8 text and applies the escapes that markup and JSON need. Each
 * function walks its input one wchar_t at a time and takes each as a whole code point, so
 * surrogate values are dropped, not paired. AppendUtf8 does the encoding for all of them and
 * checks nothing, which leaves its callers to filter first.
 */
#include "engines/reflowcore/writer_xml.h"

namespace reflowcore {
namespace {

bool XmlAllowed(char32_t c)
{
    if (c < 0x20)
        return c == 0x09 || c == 0x0A || c == 0x0D;
    if (c >= 0xD800 && c <= 0xDFFF)
        return false;
    return c != 0xFFFE && c != 0xFFFF && c <= 0x10FFFF;
}

// The caller must have ruled out surrogates and values above 0x10FFFF. U+20AC takes the three-byte
// branch and gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

} // namespace

std::string ToUtf8(std::wstring_view text, bool xmlSafe)
{
    std::string out;
    out.reserve(text.size());
    for (wchar_t w : text) {
        const char32_t c = char32_t(w);
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) || (xmlSafe && !XmlAllowed(c)))
            continue;
        AppendUtf8(out, c);
    }
    return out;
}

void AppendXmlEscaped(std::string& out, std::wstring_view text, bool attribute)
{
    for (wchar_t w : text) {
        const char32_t c = char32_t(w);
        switch (c) {
        case U'&': out += "&amp;"; break;
        case U'<': out += "&lt;"; break;
        case U'>': out += "&gt;"; break;
        case U'"': out += attribute ? "&quot;" : "\""; break;
        case U'\'': out += attribute ? "&apos;" : "'"; break;
        default:
            // Characters outside the XML set are dropped, since XML 1.0 does not allow them even
            // as numeric references.
            if (XmlAllowed(c))
                AppendUtf8(out, c);
        }
    }
}

void AppendJsonEscaped(std::string& out, std::wstring_view text)
{
    static const char hex[] = "0123456789abcdef";
    for (wchar_t w : text) {
        const char32_t c = char32_t(w);
        switch (c) {
        case U'"': out += "\\\""; break;
        case U'\\': out += "\\\\"; break;
        case U'\n': out += "\\n"; break;
        case U'\r': out += "\\r"; break;
        case U'\t': out += "\\t"; break;
        default:
            // U+2028 and U+2029 are legal in JSON but ended a line in older JavaScript string
            // literals.
            if (c < 0x20 || c == 0x2028 || c == 0x2029) {
                out += "\\u00";
                out += hex[(c >> 4) & 0xF];
                out += hex[c & 0xF];
                if (c >= 0x100) { // U+2028/9: escape in full
                    out.resize(out.size() - 4);
                    out += hex[(c >> 12) & 0xF];
                    out += hex[(c >> 8) & 0xF];
                    out += hex[(c >> 4) & 0xF];
                    out += hex[c & 0xF];
                }
            } else if (c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF)) {
                AppendUtf8(out, c);
            }
        }
    }
}

} // namespace reflowcore
