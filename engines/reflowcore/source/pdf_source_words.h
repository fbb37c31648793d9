// The reader's word logic that needs no PDF library: what a font's name
// says of its style, and the colour and render mode of each word from the
// text-showing operators the content pass saw.
#pragma once

#include "engines/reflowcore/source/page_content.h"
#include "engines/reflowcore/source/pdf_source_qpdf.h"

#include <string>
#include <vector>

namespace reflowcore::source {

struct FontTraits {
    std::wstring family; // subset prefix and style suffix removed, words spaced
    int32_t weight = 400;
    bool italic = false;
    bool monospace = false;
    bool symbolic = false;
    bool serif = false;
};
FontTraits TraitsOfFontName(const std::string& name);

// Font, size, colour, render mode (invisible) and baseline of each word from
// the show that drew it: the show whose baseline runs through the word's
// box. Words no show explains stay black and visible, their size guessed
// from their height.
void MatchShows(std::vector<SourceWord>& words, const PageObjects& objects);

// Words as the clips in force show them, before MatchShows: a glyph that
// shows less than a sliver through the clip of the show that drew it is
// dropped, and a word ends where a clip's edge parts two of its glyphs (a
// cell's text cut off at its edge runs on into the next cell's).
void CutAtClips(std::vector<SourceWord>& words, const PageObjects& objects);

// A glyph drawn again over itself (the same character starting at the same
// place, in another word of the same direction and visibility) is read
// once: the longer word keeps it, and a word that loses glyphs is cut where
// they were. Spaces between the glyphs that stay are as drawn.
void DropOverdrawn(std::vector<SourceWord>& words);

// A word in which a dot leader runs into a figure ("Total.....5,659,457",
// "Total\u2026\u20265,659"): the PDF set a tab's dots with no space
// before the figure, so it is read as two words, the label with its
// leader and the figure, with no space between them. The leader is at
// least four dots (an ellipsis counts three) and the figure starts with a
// digit, after at most a sign, a bracket or a currency sign.
void SplitLeaders(std::vector<SourceWord>& words);

// One image covers at least 80% of the page and no visible word is drawn.
bool LooksScanned(const PageContent& page);

// The direction (0, 90, 180 or 270, clockwise) that most of the page's
// visible text runs in, by characters; 0 unless a turned direction holds
// more than half of them.
int32_t TextTurn(const PageContent& page);

// Turns the whole page by `turn` degrees counter-clockwise, so that text
// that ran in that direction reads upright: words (boxes, character boxes,
// baselines, directions), paths, images and links, and the page's size.
// The turn is kept in `autoRotation`.
void TurnPage(PageContent& page, int32_t turn);

} // namespace reflowcore::source
