// Text conversions of the engine: the framework's wide texts to UTF-8, and
// UTF-8 made safe for XML.
#pragma once

#include <cstdint>
#include <string>

namespace archivon {

// Appends the code point as UTF-8; a surrogate or a value beyond U+10FFFF
// becomes '?'.
void AppendUtf8(std::string& out, uint32_t code);
// A NUL-terminated wide text (UTF-32 here) as UTF-8; null gives "".
std::string ToUtf8(const wchar_t* text);
// UTF-8 as a wide text; bytes that are no UTF-8 become '?'.
std::wstring FromUtf8(const std::string& text);
// Every byte sequence that is no UTF-8 character becomes '?'.
std::string SanitizeUtf8(const std::string& text);
// Without leading and trailing blanks, tabs and line ends.
std::string Trim(const std::string& text);
// Escaped for XML character data and attribute values; characters XML 1.0
// cannot hold are dropped.
std::string XmlEscape(const std::string& text);

} // namespace archivon
