// Text of right-to-left scripts as it is read. The renderer gives each word
// in the order its glyphs stand on the page, left to right; a Hebrew or
// Arabic word is read the other way, while the digits and Latin letters
// inside it keep their own order. The page text layer and the conversion
// engine's reader both turn words so.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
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

// Letters by their code points: the process's locale may know no letters
// past ASCII.
std::size_t Letters(const std::wstring& text);

// What a word brings to the order of a right-to-left line.
enum class Strength { RightToLeft, LeftToRight, Number, Neutral };

// A word's strength from its text as read and whether it is of a
// right-to-left script.
Strength StrengthOf(const std::wstring& text, bool rightToLeft);

// The words of a right-to-left line (given left to right as they stand) in
// pieces in the order they are read: a piece per word from the right end,
// except that a run of left-to-right words reads as one piece left to
// right. As the bidirectional algorithm sets them, such a run starts at a
// Latin word and takes the numbers and Latin words after it, with the
// punctuation between them; numbers before it and punctuation at its
// edges read right to left with the line. Each piece is [first, last] of
// the line's places; the pieces cover the line, each one standing just
// left of the piece read before it.
std::vector<std::pair<std::size_t, std::size_t>> RightToLeftPieces(const std::vector<Strength>& words);

} // namespace pdfvault
