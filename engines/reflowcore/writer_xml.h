// Text for the XML, HTML and JSON writers: UTF-8 from the model's wide
// strings, with the escapes each format needs.
#pragma once

#include <string>
#include <string_view>

namespace reflowcore {

// UTF-8 of a wide string; characters that XML 1.0 cannot hold (controls
// other than tab, line feed and carriage return, lone surrogates, U+FFFE,
// U+FFFF) are dropped when `xmlSafe` is set.
std::string ToUtf8(std::wstring_view text, bool xmlSafe = false);
// Appends the text escaped for XML/HTML element content (& < >) or, with
// `attribute`, for a quoted attribute value (also " and ').
void AppendXmlEscaped(std::string& out, std::wstring_view text, bool attribute = false);
// Appends the text as the inside of a JSON string (quotes, backslash and
// controls escaped).
void AppendJsonEscaped(std::string& out, std::wstring_view text);

} // namespace reflowcore
