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

// A piece of a line: the words at places first..last, read left to right
// or from its right end.
struct LinePiece {
    std::size_t first = 0;
    std::size_t last = 0;
    bool fromRight = false;
};

// The words of a line (given left to right as they stand) in pieces, in the
// order they are read, as the bidirectional algorithm sets them. A
// right-to-left line reads from its right end, a piece per word, except
// that a run of left-to-right words reads as one piece left to right: it
// starts at a Latin word and takes the numbers and Latin words after it,
// with the punctuation between them; numbers before it and punctuation at
// its edges read right to left with the line. A left-to-right line reads
// from its left end, except that a run of right-to-left words (an English
// line that quotes a Hebrew name) reads from its right end: it starts at
// its rightmost word of a right-to-left script and takes the words of such
// scripts and the numbers left of it, with the punctuation between them;
// punctuation at its edges reads with the line. The pieces cover the line,
// each standing beside the piece read before it: left of it in a
// right-to-left line, right of it in the other.
std::vector<LinePiece> LinePieces(const std::vector<Strength>& words, bool rightToLeft);

// A line's words as read (LinePieces): their places in reading order, and
// for each the places of the two words on the page between which the space
// before it lies (the first's: its own place twice). Where a run read the
// other way starts or ends, the word beside it on the page is another than
// the one read before.
struct LineAsRead {
    std::vector<std::size_t> places;
    std::vector<std::pair<std::size_t, std::size_t>> spaces;
};
LineAsRead ReadLine(const std::vector<Strength>& words, bool rightToLeft);

} // namespace pdfvault
