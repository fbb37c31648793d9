// The office font family a PDF font is written as. A PDF names the fonts
// it embeds (the standard 14, TeX's Computer Modern and Latin Modern, the
// URW and Liberation clones, subset names); a reader of the office file
// has none of those embedded and substitutes its own guess, often a sans
// face for a serif one. The office writers name the family that office
// installs carry for the same kind of face, so that serif stays serif and
// fixed pitch stays fixed.
#pragma once

#include "engines/reflowcore/model/reflow_model.h"

#include <string>

namespace reflowcore {

// The family to name for the style's font: an office family kept as it
// is, a known PDF family mapped to its office equivalent (Times New Roman,
// Arial, Courier New, Symbol and their narrow or book cousins), else by
// the PDF font's flags (serif, fixed pitch, symbolic); a font that says
// nothing of itself keeps its name.
std::wstring OfficeFontName(const TextStyle& style);
std::wstring OfficeFontName(const std::wstring& font, FontKind kind = FontKind::Unknown);

} // namespace reflowcore
