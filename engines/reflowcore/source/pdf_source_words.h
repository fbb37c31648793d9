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

} // namespace reflowcore::source
