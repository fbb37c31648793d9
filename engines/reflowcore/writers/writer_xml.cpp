/*
 * Turns wide strings into UTF-8, plain or escaped for XML and JSON, and streams XML elements into
 * a string the caller owns. XmlWriter leaves each start tag open until content, a child or End
 * arrives, which is how attributes can follow Start and how an element without content closes as
 * "/>". Model text passes through the escapes, while names, narrow attribute values and raw markup
 * are copied as they are.
 */
#include "engines/reflowcore/writers/writer_xml.h"
#include "engines/npal/npal_utf8.h"
#include "engines/npal/npal_xml_escape.h"

#include <cstdio>

namespace reflowcore {
namespace {

using norva::pal::AppendUtf8;
using norva::pal::EncodeUtf8;
using norva::pal::Utf8Length;

} // namespace

void AppendUtf8(std::string& out, std::wstring_view text)
{
    // The first pass measures, the second writes through a bare pointer, and the last resize trims
    // what dropped characters left over. The measure must not fall below what is written, or the
    // pointer would run past the buffer.
    size_t size = 0;
    for (const wchar_t w : text) {
        const char32_t c = char32_t(w);
        size += Utf8Length(c);
    }
    const size_t start = out.size();
    out.resize(start + size);
    char* p = out.data() + start;
    for (const wchar_t w : text) {
        const char32_t c = char32_t(w);
        if (c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF))
            p = EncodeUtf8(p, c);
    }
    out.resize(size_t(p - out.data()));
}

std::string ToUtf8(std::wstring_view text, bool xmlSafe)
{
    std::string out;
    if (!xmlSafe) {
        AppendUtf8(out, text);
        return out;
    }
    // One byte a character is exact for ASCII; other text makes the string grow.
    out.reserve(text.size());
    for (wchar_t w : text) {
        const char32_t c = char32_t(w);
        if (norva::pal::XmlAllows(c))
            AppendUtf8(out, c);
    }
    return out;
}

void AppendXmlEscaped(std::string& out, std::wstring_view text, bool attribute)
{
    using namespace norva::pal;
    // The documents these writers made have always kept a carriage return
    // in text raw and written both quote marks in attribute values.
    norva::pal::AppendXmlEscaped(out, text,
                                 {.place = attribute ? XmlPlace::Attribute : XmlPlace::Text,
                                  .quotes = XmlQuotes::BothInAttributes,
                                  .carriageReturn = XmlCarriageReturn::AsIsInText});
}

void AppendJsonEscaped(std::string& out, std::wstring_view text)
{
    static const char hex[] = "0123456789abcdef";
    for (wchar_t w : text) {
        const char32_t c = char32_t(w);
        switch (c) {
        case U'"':
            out += "\\\"";
            break;
        case U'\\':
            out += "\\\\";
            break;
        case U'\n':
            out += "\\n";
            break;
        case U'\r':
            out += "\\r";
            break;
        case U'\t':
            out += "\\t";
            break;
        default:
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

XmlWriter& XmlWriter::Declaration()
{
    m_out += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
    return *this;
}

XmlWriter& XmlWriter::Start(std::string_view name)
{
    CloseStartTag();
    m_out += '<';
    m_out += name;
    // Keeps a view, not a copy, so the name must stay alive until End writes it again.
    m_open.push_back(name);
    m_startOpen = true;
    return *this;
}

// Valid only straight after Start or another Attr: nothing here checks that the tag is still open,
// and after content the attribute would land in the text. A quote or ampersand in the value would
// break the markup.
XmlWriter& XmlWriter::Attr(std::string_view name, std::string_view value)
{
    m_out += ' ';
    m_out += name;
    m_out += "=\"";
    m_out += value;
    m_out += '"';
    return *this;
}

XmlWriter& XmlWriter::Attr(std::string_view name, std::wstring_view value)
{
    m_out += ' ';
    m_out += name;
    m_out += "=\"";
    AppendXmlEscaped(m_out, value, true);
    m_out += '"';
    return *this;
}

XmlWriter& XmlWriter::Attr(std::string_view name, int64_t value)
{
    // The longest value has 19 digits and a sign, which fits with the closing zero.
    char digits[24];
    const int n = std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(value));
    return Attr(name, std::string_view(digits, size_t(n)));
}

XmlWriter& XmlWriter::End()
{
    // An End without an open element writes nothing.
    if (m_open.empty())
        return *this;
    if (m_startOpen) {
        m_out += "/>";
        m_startOpen = false;
    } else {
        m_out += "</";
        m_out += m_open.back();
        m_out += '>';
    }
    m_open.pop_back();
    return *this;
}

XmlWriter& XmlWriter::Text(std::wstring_view text)
{
    // Even empty text closes the start tag, so the element then ends with a full end tag instead
    // of "/>".
    CloseStartTag();
    AppendXmlEscaped(m_out, text);
    return *this;
}

XmlWriter& XmlWriter::Raw(std::string_view markup)
{
    CloseStartTag();
    m_out += markup;
    return *this;
}

} // namespace reflowcore
