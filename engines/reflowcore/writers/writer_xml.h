// Text for the XML, HTML and JSON writers: UTF-8 from the model's wide
// strings, with the escapes each format needs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace reflowcore {

// UTF-8 of a wide string; characters that XML 1.0 cannot hold (controls
// other than tab, line feed and carriage return, lone surrogates, U+FFFE,
// U+FFFF) are dropped when `xmlSafe` is set.
std::string ToUtf8(std::wstring_view text, bool xmlSafe = false);
// Appends the UTF-8 of the text (lone surrogates and values past U+10FFFF
// dropped), sized once: whole outputs pass through here.
void AppendUtf8(std::string& out, std::wstring_view text);
// Appends the text escaped for XML/HTML element content (& < >) or, with
// `attribute`, for a quoted attribute value (also " and ', and tab, line
// feed and carriage return as character references, which a reader would
// otherwise turn into spaces).
void AppendXmlEscaped(std::string& out, std::wstring_view text, bool attribute = false);
// Appends the text as the inside of a JSON string (quotes, backslash and
// controls escaped).
void AppendJsonEscaped(std::string& out, std::wstring_view text);

// A streaming element writer over a string: no tree is kept, only the
// names of the open elements. Element and attribute names are ASCII the
// caller spells (literals, or strings that outlive the element); values
// and text from the model go through the escapes above.
class XmlWriter {
public:
    explicit XmlWriter(std::string& out) : m_out(out) {}

    // The XML declaration (UTF-8, standalone).
    XmlWriter& Declaration();
    XmlWriter& Start(std::string_view name);
    // Attributes of the element just started. The narrow form writes the
    // value as given (ASCII the writer itself made: numbers, ids, names).
    XmlWriter& Attr(std::string_view name, std::string_view value);
    XmlWriter& Attr(std::string_view name, const char* value) { return Attr(name, std::string_view(value)); }
    XmlWriter& Attr(std::string_view name, std::wstring_view value);
    XmlWriter& Attr(std::string_view name, int64_t value);
    XmlWriter& Attr(std::string_view name, int32_t value) { return Attr(name, int64_t(value)); }
    XmlWriter& Attr(std::string_view name, uint32_t value) { return Attr(name, int64_t(value)); }
    // Ends the innermost open element ("/>" when it has no content).
    XmlWriter& End();
    // An element with one attribute and no content.
    template <typename Value>
    XmlWriter& Empty(std::string_view name, std::string_view attribute, Value value)
    {
        return Start(name).Attr(attribute, value).End();
    }
    XmlWriter& Empty(std::string_view name) { return Start(name).End(); }
    XmlWriter& Text(std::wstring_view text);
    // Markup written as given (a fragment another writer made).
    XmlWriter& Raw(std::string_view markup);
    size_t Depth() const { return m_open.size(); }
    std::string& Out() { return m_out; }

private:
    void CloseStartTag()
    {
        if (m_startOpen) {
            m_out += '>';
            m_startOpen = false;
        }
    }

    std::string& m_out;
    std::vector<std::string_view> m_open;
    bool m_startOpen = false;
};

} // namespace reflowcore
