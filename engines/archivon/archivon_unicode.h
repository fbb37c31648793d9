// Glyph names to Unicode, and the ToUnicode maps made from them.
#pragma once

#include <map>
#include <string>

namespace archivon {

// The text a glyph name stands for: the WinAnsi names, the f-ligatures as
// their letters, the names of the standard glyph list, "uniXXXX[XXXX...]" and
// "uXXXX[XX]"; empty for a name it does not know. A dingbats font's
// names (`dingbats`) are read through the dingbats list first.
std::u32string UnicodeOfGlyphName(const std::string& name, bool dingbats = false);

// The text of a glyph name whose components, joined by underscores (a
// ligature's "f_f_i"), each name a character as UnicodeOfGlyphName reads
// them; empty when one does not.
std::u32string TextOfGlyphName(const std::string& name, bool dingbats = false);

// The standard glyph list: each name and the Unicode text it stands for.
const std::map<std::string, std::u32string>& GlyphList();
// A glyph list written as "name XXXX[ XXXX];" entries.
std::map<std::string, std::u32string> ReadGlyphList(const char* list);
// The ITC Zapf Dingbats glyph list, whose names (a1 ... a206) only a
// dingbats font gives those values.
const std::map<std::string, std::u32string>& DingbatsGlyphList();
// Whether a font of this BaseFont (a subset's included) is a dingbats font.
bool IsDingbatsFont(const std::string& baseFont);

// The glyph name of a WinAnsi code; empty for a code without one.
std::string GlyphNameOfWinAnsi(int code);

// A ToUnicode CMap of one-byte codes.
std::string ToUnicodeCMap(const std::map<int, std::u32string>& codes);

// The UTF-16 values a ToUnicode CMap gives its codes (bfchar and bfrange
// entries); a range's single value counts up in its last unit.
std::map<unsigned, std::u16string> ReadToUnicodeCMap(const std::string& cmap);

} // namespace archivon
