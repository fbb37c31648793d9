/*
 * Turns the model's text, paragraph, cell, box and shape formatting into inline CSS, and filters
 * link targets. The Append functions add to a string the caller owns, so several can be chained on
 * one style value, and the helpers put the separators between them. Where a base is passed, it
 * stands for what already applies to the element, so a value equal to the base is left out. No
 * state is kept between calls; the string itself shows whether a separator is due.
 */
#include "engines/reflowcore/writers/writer_html_css.h"

#include "engines/reflowcore/writers/writer_json_values.h"
#include "engines/reflowcore/writers/writer_xml.h"

#include <cmath>
#include <cwctype>

namespace reflowcore {
namespace {

// The separator goes before a declaration, not after it, so the text ends without ';' and a later
// call can go on from there. The caller must append a value straight after, since only "property:"
// is written.
void Declaration(std::string& css, const char* property)
{
    if (!css.empty())
        css += ';';
    css += property;
    css += ':';
}

void Points(std::string& css, const char* property, double value)
{
    Declaration(css, property);
    AppendNumber(css, value);
    css += "pt";
}

void Colour(std::string& css, const char* property, uint32_t colour)
{
    Declaration(css, property);
    AppendColour(css, colour);
}

// A font name as a quoted CSS string: only characters that cannot end the
// string, the declaration or the element around it are kept.
void FontFamily(std::string& css, const std::wstring& font)
{
    std::wstring safe;
    // Characters are dropped rather than escaped, which can change the name: "O'Neil Sans" becomes
    // 'ONeil Sans'.
    for (const wchar_t c : font) {
        const bool plain = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') ||
                           c == L' ' || c == L'-' || c == L'_' || c == L'.' || c == L',' ||
                           (c >= 0xA0 && c != 0x2028 && c != 0x2029);
        if (plain)
            safe += c;
    }
    // A name with nothing left gives no declaration at all, so the inherited font stays in force.
    if (safe.empty())
        return;
    Declaration(css, "font-family");
    css += "'";
    css += ToUtf8(safe, true);
    css += "'";
}

// Maps the model's line style number; 1 and any unlisted number come out solid. BorderCss returns
// before it gets here with 0.
const char* BorderStyle(int32_t style)
{
    switch (style) {
    case 2:
        return "double";
    case 3:
        return "dotted";
    case 4:
        return "dashed";
    default:
        return "solid";
    }
}

void BorderCss(std::string& css, const char* property, const Border& border)
{
    if (border.weight <= 0 || border.style == 0)
        return;
    Declaration(css, property);
    AppendNumber(css, border.weight);
    css += "pt ";
    css += BorderStyle(border.style);
    css += ' ';
    // A visible border without a colour is drawn in 0, which is black, rather than dropped.
    AppendColour(css, border.colour == kNoColour ? 0 : border.colour);
}

bool StartsWithNoCase(const std::wstring& text, const wchar_t* prefix)
{
    size_t i = 0;
    // The length test comes before text[i] is read, so a text shorter than the prefix is no match.
    // Only the text is lowered, so the prefix must be given in lower case.
    for (; prefix[i] != 0; ++i)
        if (i >= text.size() || std::towlower(wint_t(text[i])) != wint_t(prefix[i]))
            return false;
    return true;
}

} // namespace

std::wstring SafeUrl(const std::wstring& url)
{
    std::wstring clean;
    clean.reserve(url.size());
    for (const wchar_t c : url)
        if (c > 0x20 && c != 0x7F && !(c >= 0x80 && c <= 0x9F) && c != 0x2028 && c != 0x2029)
            clean += c;
    for (const wchar_t* scheme : {L"http://", L"https://", L"mailto:", L"ftp://"})
        if (StartsWithNoCase(clean, scheme))
            return clean;
    return {};
}

void AppendTextCss(std::string& css, const TextStyle& text, const TextStyle* base)
{
    if (!base || text.font != base->font)
        FontFamily(css, text.font);
    if ((!base || text.size != base->size) && text.size > 0)
        Points(css, "font-size", text.size);
    if (!base || text.colour != base->colour)
        Colour(css, "color", text.colour == kNoColour ? 0 : text.colour);
    if (text.highlight != kNoColour && (!base || text.highlight != base->highlight))
        Colour(css, "background-color", text.highlight);
    if (text.charSpacing != 0 && (!base || text.charSpacing != base->charSpacing))
        Points(css, "letter-spacing", text.charSpacing);
    if (text.wordSpacing != 0 && (!base || text.wordSpacing != base->wordSpacing))
        Points(css, "word-spacing", text.wordSpacing);
    if (text.smallCaps && (!base || !base->smallCaps)) {
        Declaration(css, "font-variant");
        css += "small-caps";
    }
    if (!base) {
        if (text.Bold()) {
            Declaration(css, "font-weight");
            css += "bold";
        }
        if (text.italic) {
            Declaration(css, "font-style");
            css += "italic";
        }
        if (text.underline != Underline::None || text.strikeThrough) {
            Declaration(css, "text-decoration");
            css += text.underline != Underline::None ? "underline" : "line-through";
        }
    }
}

void AppendRunCss(std::string& css, const TextStyle& run, const TextStyle& base)
{
    AppendTextCss(css, run, &base);
    // The run sits inside text that already carries the base's bold, so only an explicit normal
    // ends it.
    if (!run.Bold() && base.Bold()) {
        Declaration(css, "font-weight");
        css += "normal";
    }
    if (!run.italic && base.italic) {
        Declaration(css, "font-style");
        css += "normal";
    }
    if ((run.underline == Underline::None && base.underline != Underline::None) ||
        (!run.strikeThrough && base.strikeThrough)) {
        Declaration(css, "text-decoration");
        css += "none";
    }
    if (run.rightToLeft && !base.rightToLeft) {
        Declaration(css, "direction");
        css += "rtl";
    }
}

void AppendParagraphCss(std::string& css, const ParagraphFormat& format, const ParagraphFormat* base)
{
    static const char* const alignments[] = {"left", "center", "right", "justify"};
    if (!base || format.alignment != base->alignment) {
        Declaration(css, "text-align");
        // The array is indexed by the enum's number, so its order must follow the enum; the clamp
        // turns an out-of-range 7 into 3, justify.
        css += alignments[std::clamp(int32_t(format.alignment), 0, 3)];
    }
    // Without a base, zero spacing is written too, since browsers give elements such as p margins
    // of their own.
    if (!base || format.spaceBefore != base->spaceBefore)
        Points(css, "margin-top", format.spaceBefore);
    if (!base || format.spaceAfter != base->spaceAfter)
        Points(css, "margin-bottom", format.spaceAfter);
    // Without a base a zero indent is the default and is left out, but with one it must be written
    // when it differs: over a base of 36, an indent of 0 gives a margin-left of 0.
    if ((!base && format.leftIndent != 0) || (base && format.leftIndent != base->leftIndent))
        Points(css, "margin-left", format.leftIndent);
    if ((!base && format.rightIndent != 0) || (base && format.rightIndent != base->rightIndent))
        Points(css, "margin-right", format.rightIndent);
    if ((!base && format.firstLineIndent != 0) || (base && format.firstLineIndent != base->firstLineIndent))
        Points(css, "text-indent", format.firstLineIndent);
    const bool spacing =
        !base || format.lineSpacing != base->lineSpacing || format.lineSpacingType != base->lineSpacingType;
    if (spacing && format.lineSpacing > 0) {
        // A multiple becomes a unitless factor of the font size: 1.5 gives 1.725. Other spacings
        // are lengths in points, and those that are not exact set only a lower bound, through
        // min-height.
        if (format.lineSpacingType == LineSpacingType::Multiple) {
            Declaration(css, "line-height");
            AppendNumber(css, format.lineSpacing * 1.15);
        } else {
            Points(css, format.lineSpacingType == LineSpacingType::Exactly ? "line-height" : "min-height",
                   format.lineSpacing);
        }
    }
    if (format.rightToLeft && (!base || !base->rightToLeft)) {
        Declaration(css, "direction");
        css += "rtl";
    }
}

void AppendCellCss(std::string& css, const TableCell& cell)
{
    BorderCss(css, "border-left", cell.left);
    BorderCss(css, "border-top", cell.top);
    BorderCss(css, "border-right", cell.right);
    BorderCss(css, "border-bottom", cell.bottom);
    if (cell.fill != kNoColour)
        Colour(css, "background-color", cell.fill);
    if (cell.verticalAlignment != VerticalAlignment::Top) {
        Declaration(css, "vertical-align");
        css += cell.verticalAlignment == VerticalAlignment::Center ? "middle" : "bottom";
    }
}

void AppendBoxCss(std::string& css, uint32_t fill, const Border& border)
{
    BorderCss(css, "border", border);
    if (fill != kNoColour)
        Colour(css, "background-color", fill);
}

void AppendPlacement(std::string& css, const Rect& bounds)
{
    Points(css, "left", bounds.left);
    Points(css, "top", bounds.top);
    // CSS rejects a negative width or height, so an inverted rectangle is given size 0; left and
    // top may be negative.
    Points(css, "width", std::max(0.0, bounds.Width()));
    Points(css, "height", std::max(0.0, bounds.Height()));
}

void AppendShapeCss(std::string& css, const Shape& shape)
{
    if (shape.lineColour != kNoColour && shape.lineWeight > 0) {
        // The line goes through a Border so that the rules of BorderCss apply: a lineStyle of 0
        // gives no border even when weight and colour are set.
        Border border;
        border.weight = shape.lineWeight;
        border.colour = shape.lineColour;
        border.style = shape.lineStyle;
        BorderCss(css, "border", border);
    }
    if (shape.fill != kNoColour)
        Colour(css, "background-color", shape.fill);
    if (shape.kind == ShapeKind::Ellipse) {
        Declaration(css, "border-radius");
        css += "50%";
    }
    // NaN compares unequal to 0, so the finite test is what keeps NaN and infinity out of the
    // text.
    if (shape.rotation != 0 && std::isfinite(shape.rotation)) {
        Declaration(css, "transform");
        css += "rotate(";
        AppendNumber(css, shape.rotation);
        css += "deg)";
    }
}

} // namespace reflowcore
