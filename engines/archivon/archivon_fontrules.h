// The checks of the fonts a file's content uses: their dictionaries, the
// programs they embed, the CMaps and encodings that reach the glyphs, the
// subsets' glyph lists and the widths against the programs.
#pragma once

#include "engines/archivon/archivon_content.h"
#include "engines/archivon/archivon_rules.h"

#include <qpdf/QPDFObjectHandle.hh>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace archivon {

void CheckFonts(const std::vector<FontUse>& fonts, Findings& findings);

// The advances an embedded TrueType or Type 1 program of a simple font
// gives the codes FirstChar to LastChar, in thousandths of the text size;
// codes it cannot map are left out.
std::map<unsigned, double> ProgramWidths(QPDFObjectHandle font);

} // namespace archivon
