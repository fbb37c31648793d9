// Text of right-to-left scripts as it is read. The renderer gives each word
// in the order its glyphs stand on the page, left to right; a Hebrew or
// Arabic word is read the other way, while the digits and Latin letters
// inside it keep their own order. The page text layer and the conversion
// engine's reader both turn words so.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace pdfvault {

// A letter of a right-to-left script (Hebrew, Arabic, Syriac, Thaana, N'Ko,
// their presentation forms).
bool StrongRightToLeft(wchar_t c);

// The places of a word's characters in reading order (place i of the
// result is the character read i-th); empty when the word holds no letter
// of a right-to-left script, which reads as it stands.
std::vector<std::size_t> ReadingOrder(const std::wstring& shown);

// The word as read: its characters in ReadingOrder, and the brackets that
// stand mirrored turned back ("(" at the end of a phrase read closes it).
std::wstring AsRead(const std::wstring& shown, const std::vector<std::size_t>& order);

} // namespace pdfvault
