// Text as RTF spells it, for the RTF writer and its tests.
#pragma once

#include <string>
#include <string_view>

namespace reflowcore {

// Appends the text for an RTF group: backslash and braces escaped, tab and
// line breaks as control words, ASCII as it is, everything else as a
// signed 16-bit \uN (characters past the BMP as their two surrogates)
// followed by one fallback character for readers without Unicode.
// Other controls, lone surrogates and values past U+10FFFF are dropped.
void AppendRtfText(std::string& out, std::wstring_view text);

} // namespace reflowcore
