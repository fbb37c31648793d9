// Font programs embedded by the engine: the fonts a file names but lacks,
// where the system has the same family or one with the same metrics, and
// the watermark's font.
#pragma once

#include "engines/archivon/archivon_rules.h"
#include "engines/archivon/archivon_truetype.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <string>
#include <vector>

namespace archivon {

// A font descriptor of `program` (embedded as FontFile2) with the metrics of `font`.
QPDFObjectHandle TrueTypeDescriptor(QPDF& pdf, const TrueType& font, const std::string& program,
                                    const std::string& name, int flags);
// The widths of the WinAnsi codes 32 to 255, in thousandths of the size.
std::vector<int> WinAnsiWidths(const TrueType& font);
// The widths of the codes 32 to 255 of an encoding (code to code point, 0 for none).
std::vector<int> CodeWidths(const TrueType& font, uint32_t (*unicodeOf)(int));
QPDFObjectHandle IntegerArray(const std::vector<int>& values);

// Embeds a system font for each simple font that is not embedded, when the
// system has its family or a metric-compatible one, and its encoding is
// WinAnsi or the standard one; each embedding is a warning of the file.
void EmbedMissingFonts(QPDF& pdf, Findings& findings);

// Gives each simple font whose codes do not map to Unicode a ToUnicode map
// made from the glyph names of its Differences (and, for a non-symbolic
// font, of the standard encoding's ASCII codes), where those names are
// known; each map made is a warning of the file.
void AddUnicodeMaps(QPDF& pdf, Findings& findings);

} // namespace archivon
