// Text of symbol fonts, whose characters sit in the private-use area
// (U+F020 to U+F0FF: the font's own byte plus 0xF000), as ordinary Unicode.
#pragma once

#include <string>

namespace norva::pal {

// The text may begin with the tag U+003C U+203D font-name U+003E naming the
// font it is written in; the tag selects the font's table (Symbol,
// Wingdings) and is not part of the result. Private-use characters of other
// fonts, or of no named font, lose the 0xF000 offset; every other
// character is kept.
std::wstring ToNoPrivates(const std::wstring& text);

} // namespace norva::pal
