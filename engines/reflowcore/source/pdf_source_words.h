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
