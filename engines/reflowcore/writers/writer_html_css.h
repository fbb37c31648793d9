// Inline CSS and link targets of the HTML writer.
#pragma once

#include "engines/reflowcore/model/reflow_model.h"

#include <string>

namespace reflowcore {

// The URL when it is one a page may link to (http, https, mailto, ftp),
// without the controls and blanks that could hide its scheme; empty for
// any other (javascript:, file:, data:, relative).
std::wstring SafeUrl(const std::wstring& url);

// Declarations separated by ';'. With a base, only what differs from it
// (a paragraph's style, the paragraph style's text).
void AppendTextCss(std::string& css, const TextStyle& text, const TextStyle* base);
void AppendParagraphCss(std::string& css, const ParagraphFormat& format, const ParagraphFormat* base);
// What the run's tags (b, i, u, s, sup, sub) do not say: font, size,
// colour, highlight and the base's emphasis turned off.
void AppendRunCss(std::string& css, const TextStyle& run, const TextStyle& base);
void AppendCellCss(std::string& css, const TableCell& cell);
void AppendBoxCss(std::string& css, uint32_t fill, const Border& border);
// Absolute placement on a page of exact mode.
void AppendPlacement(std::string& css, const Rect& bounds);
void AppendShapeCss(std::string& css, const Shape& shape);

} // namespace reflowcore
