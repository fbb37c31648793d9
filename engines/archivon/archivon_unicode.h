// Glyph names to Unicode, and the ToUnicode maps made from them.
#pragma once

#include <map>
#include <string>

namespace archivon {

// The text a glyph name stands for: the WinAnsi names, the common
// ligatures and accents, "uniXXXX" and "uXXXX[XX]"; empty for a name it
// does not know.
std::u32string UnicodeOfGlyphName(const std::string& name);

// The glyph name of a WinAnsi code; empty for a code without one.
std::string GlyphNameOfWinAnsi(int code);

// A ToUnicode CMap of one-byte codes.
std::string ToUnicodeCMap(const std::map<int, std::u32string>& codes);

} // namespace archivon
