// styles.xml and numbering.xml of a DOCX package: the model's style sheet
// and lists, and the few styles the writer itself refers to.
#include "engines/reflowcore/writers/writer_docx_internal.h"

#include <algorithm>
#include <cwctype>

namespace reflowcore::docx {
namespace {

// Folds one character at a time by the current C locale, so the result has the same length as the
// input and positions in it can be compared directly.
std::wstring Lower(std::wstring_view text)
{
    std::wstring out(text);
    for (wchar_t& c : out)
        c = wchar_t(std::towlower(wint_t(c)));
    return out;
}

} // namespace

// The names the format gives its built-in styles in lower case; a style
// spelled that way is the built-in one (headings keep their outline level
// in other programs that way).
std::wstring StyleName(const std::wstring& name)
{
    const std::wstring lower = Lower(name);
    // Just one digit may follow the prefix: "Heading 1" becomes "heading 1", while "Heading 10" is
    // one character too long and keeps the model's spelling.
    for (const wchar_t* prefix : {L"heading ", L"toc "})
        if (lower.rfind(prefix, 0) == 0 && lower.size() == std::wcslen(prefix) + 1 &&
            std::iswdigit(wint_t(lower.back())))
            return lower;
    if (lower == L"caption" || lower == L"footnote text" || lower == L"footnote reference" || lower == L"header" ||
        lower == L"footer")
        return lower;
    return name;
}

namespace {

// Gives 0 for a name that is not a heading. The size of 9 is the eight characters of "heading "
// and one digit, so "Heading 3" gives 3, while "Heading 0" and "Heading 12" give 0.
int32_t HeadingLevel(const std::wstring& name)
{
    const std::wstring lower = Lower(name);
    if (lower.rfind(L"heading ", 0) == 0 && lower.size() == 9 && lower[8] >= L'1' && lower[8] <= L'9')
        return lower[8] - L'0';
    return 0;
}

// The first style of that kind wins, compared without regard to case, and -1 means none. The kind
// has to match because a paragraph style that happens to be called "Hyperlink" cannot serve as a
// character style.
int32_t FindStyle(const Document& document, std::wstring_view name, StyleKind kind)
{
    const std::wstring wanted = Lower(name);
    for (size_t i = 0; i < document.styles.size(); ++i)
        if (document.styles[i].kind == kind && Lower(document.styles[i].name) == wanted)
            return int32_t(i);
    return -1;
}

// Either the model's own style of that name or a new id the writer adds.
std::string Provide(Context& context, StyleIds& ids, std::wstring_view name, StyleKind kind)
{
    // The index found is used in styleIds, so the ids of all model styles have to be in place
    // before the first call.
    const int32_t found = FindStyle(context.document, name, kind);
    return found >= 0 ? context.styleIds[size_t(found)] : ids.Unique(std::wstring(name));
}

// Tells whether an id from Provide came from the model. An id newly made by Unique differs from
// those given before it, so its absence from styleIds means that StylesXml has to write the
// definition itself.
bool OwnedByModel(const Context& context, const std::string& id)
{
    return std::find(context.styleIds.begin(), context.styleIds.end(), id) != context.styleIds.end();
}

const char* StyleType(StyleKind kind)
{
    switch (kind) {
    case StyleKind::Character:
        return "character";
    case StyleKind::Table:
        return "table";
    case StyleKind::Paragraph:
    case StyleKind::List:
        break; // a list style of the model is the style of its items' paragraphs
    }
    return "paragraph";
}

// Expects an open w:style and leaves it open. Widths count eighths of a point, so 4 is a
// half-point line, and insideH and insideV draw the rules between cells.
void TableBorders(XmlWriter& xml)
{
    xml.Start("w:tblPr").Start("w:tblBorders");
    for (const char* side : {"w:top", "w:left", "w:bottom", "w:right", "w:insideH", "w:insideV"})
        xml.Start(side).Attr("w:val", "single").Attr("w:sz", 4).Attr("w:space", 0).Attr("w:color", "auto").End();
    xml.End().End();
}

// A style the writer adds when the model has none of that name.
void AddedStyle(XmlWriter& xml, const char* type, const std::string& id, const char* name, const char* basedOn,
                const char* properties)
{
    // The properties go out raw, so they must be well-formed XML with special characters already
    // escaped. They come last because the schema fixes the order within a style: name, basedOn,
    // uiPriority, unhideWhenUsed, then the formatting.
    xml.Start("w:style").Attr("w:type", type).Attr("w:styleId", std::string_view(id));
    xml.Empty("w:name", "w:val", name);
    if (basedOn != nullptr)
        xml.Empty("w:basedOn", "w:val", basedOn);
    xml.Empty("w:uiPriority", "w:val", 99).Empty("w:unhideWhenUsed");
    xml.Raw(properties);
    xml.End();
}

} // namespace

// Has to run once, before StylesXml: it appends to styleIds and tocStyleIds, so a second run would
// shift what their positions mean.
void AssignStyleIds(Context& context)
{
    const Document& document = context.document;
    StyleIds ids;
    context.styleIds.reserve(document.styles.size());
    // Model styles take their ids first and in order, so styleIds[i] belongs to styles[i], and a
    // style the writer adds gets the number when two names clash.
    for (const Style& style : document.styles)
        context.styleIds.push_back(ids.Unique(style.name));
    context.hyperlinkStyleId = Provide(context, ids, L"Hyperlink", StyleKind::Character);
    context.footnoteReferenceStyleId = Provide(context, ids, L"Footnote Reference", StyleKind::Character);
    context.footnoteTextStyleId = Provide(context, ids, L"Footnote Text", StyleKind::Paragraph);
    for (int level = 1; level <= 9; ++level)
        context.tocStyleIds.push_back(Provide(context, ids, L"TOC " + std::to_wstring(level), StyleKind::Paragraph));
    // The model's first table style serves ruled tables. Without one the id is made from "Table
    // Grid", and StylesXml finds it missing from the model's ids and adds the style.
    for (size_t i = 0; i < document.styles.size(); ++i)
        if (document.styles[i].kind == StyleKind::Table) {
            context.tableStyleId = context.styleIds[i];
            break;
        }
    if (context.tableStyleId.empty())
        context.tableStyleId = ids.Unique(L"Table Grid");
}

// Needs the ids from AssignStyleIds. The order is the defaults, the built-in table style, the
// model's styles by index, and then those additions whose ids the model does not own.
std::string StylesXml(Context& context)
{
    const Document& document = context.document;
    std::string out;
    XmlWriter xml = StartPart(out, "w:styles", 4096 + document.styles.size() * 600);
    xml.Attr("xmlns:r", "http://schemas.openxmlformats.org/officeDocument/2006/relationships")
        .Attr("xmlns:w", "http://schemas.openxmlformats.org/wordprocessingml/2006/main");

    // The document's defaults are its Normal style, so that every other
    // style and every paragraph says only how it differs.
    const Style* normal = context.StyleAt(0);
    const TextStyle normalText = normal != nullptr ? normal->text : TextStyle{};
    const ParagraphFormat normalFormat = normal != nullptr ? normal->paragraph : ParagraphFormat{};
    xml.Start("w:docDefaults").Start("w:rPrDefault");
    // With no base to compare against, the properties are written in full. The document's language
    // is passed here alone; the styles below leave it out and inherit it.
    WriteRunProperties(xml, context, normalText, nullptr, {}, document.language);
    xml.End().Start("w:pPrDefault");
    WriteParagraphProperties(xml, normalFormat, nullptr, ParagraphExtras{});
    xml.End().End();

    // With an empty style sheet there is still a default paragraph style, because the added
    // footnote and TOC styles name "Normal" as their parent.
    if (normal == nullptr)
        xml.Start("w:style")
            .Attr("w:type", "paragraph")
            .Attr("w:default", 1)
            .Attr("w:styleId", "Normal")
            .Empty("w:name", "w:val", "Normal")
            .Empty("w:qFormat")
            .End();
    // The default table style has no borders and pads cells by 108 twips, or 5.4 points, on the
    // left and right. The added Table Grid is based on it and takes its padding from here.
    xml.Start("w:style")
        .Attr("w:type", "table")
        .Attr("w:default", 1)
        .Attr("w:styleId", "TableNormal")
        .Empty("w:name", "w:val", "Normal Table")
        .Empty("w:uiPriority", "w:val", 99)
        .Empty("w:semiHidden")
        .Empty("w:unhideWhenUsed")
        .Raw("<w:tblPr><w:tblInd w:w=\"0\" w:type=\"dxa\"/><w:tblCellMar><w:top w:w=\"0\" w:type=\"dxa\"/>"
             "<w:left w:w=\"108\" w:type=\"dxa\"/><w:bottom w:w=\"0\" w:type=\"dxa\"/>"
             "<w:right w:w=\"108\" w:type=\"dxa\"/></w:tblCellMar></w:tblPr>")
        .End();

    // The conditional makes a temporary string in either case, and binding it to the reference
    // keeps it alive to the end of the function.
    const std::string& normalId = normal != nullptr ? context.styleIds[0] : std::string("Normal");
    for (size_t i = 0; i < document.styles.size(); ++i) {
        const Style& style = document.styles[i];
        const std::string& id = context.styleIds[i];
        xml.Start("w:style").Attr("w:type", StyleType(style.kind));
        if (i == 0)
            xml.Attr("w:default", 1);
        xml.Attr("w:styleId", std::string_view(id));
        xml.Empty("w:name", "w:val", std::wstring_view(StyleName(style.name)));
        // A style that names itself as parent, or an index outside the sheet, counts as having no
        // parent.
        const Style* basedOn = style.basedOn != int32_t(i) ? context.StyleAt(style.basedOn) : nullptr;
        // A parent of another kind is dropped, and basedOn is cleared with it so that the
        // comparison below uses the defaults. Were the two to disagree, properties shared with the
        // unwritten parent would be left out and lost.
        if (basedOn != nullptr && basedOn->kind == style.kind)
            xml.Empty("w:basedOn", "w:val", std::string_view(context.styleIds[size_t(style.basedOn)]));
        else
            basedOn = nullptr;
        ParagraphFormat format = style.paragraph;
        const int32_t heading = HeadingLevel(style.name);
        // A level set in the model wins; the name fills in just a missing one. "Heading 2" with
        // level 0 gets 2, in a copy, as the model is const.
        if (heading > 0 && format.outlineLevel == 0)
            format.outlineLevel = heading;
        const bool paragraphStyle = style.kind == StyleKind::Paragraph || style.kind == StyleKind::List;
        // A paragraph begun after a heading returns to the default style. Style 0 is left out, as
        // it is that default style itself. The element has to stand between w:basedOn and
        // w:qFormat.
        if (paragraphStyle && format.outlineLevel > 0 && i != 0)
            xml.Empty("w:next", "w:val", std::string_view(normalId));
        xml.Empty("w:qFormat");
        // The style's own format and text against what it inherits: its
        // parent style, else the defaults.
        const ParagraphFormat& parentFormat = basedOn != nullptr ? basedOn->paragraph : normalFormat;
        // A first style without a parent is compared with its own text, so it repeats nothing that
        // the defaults already say.
        const TextStyle& parentText = basedOn != nullptr ? basedOn->text : normalText;
        // Paragraph properties come before run properties, as the schema orders them. Character
        // styles get run properties alone, and table styles get nothing but the borders.
        if (paragraphStyle)
            WriteParagraphProperties(xml, format, &parentFormat, ParagraphExtras{});
        if (style.kind != StyleKind::Table)
            WriteRunProperties(xml, context, style.text, &parentText, {});
        if (style.kind == StyleKind::Table)
            TableBorders(xml);
        xml.End();
    }

    // Added whether or not a link uses it, while the footnote and TOC styles below depend on the
    // document having such content. It has no parent, because a character style cannot be based on
    // the paragraph style Normal.
    if (!OwnedByModel(context, context.hyperlinkStyleId))
        AddedStyle(xml, "character", context.hyperlinkStyleId, "Hyperlink", nullptr,
                   "<w:rPr><w:color w:val=\"0563C1\"/><w:u w:val=\"single\"/></w:rPr>");
    if (!document.footnotes.empty()) {
        if (!OwnedByModel(context, context.footnoteReferenceStyleId))
            AddedStyle(xml, "character", context.footnoteReferenceStyleId, "footnote reference", nullptr,
                       "<w:rPr><w:vertAlign w:val=\"superscript\"/></w:rPr>");
        // Sizes are in half-points, so 20 is 10 points, and a line of 240 with the "auto" rule is
        // single spacing.
        if (!OwnedByModel(context, context.footnoteTextStyleId))
            AddedStyle(xml, "paragraph", context.footnoteTextStyleId, "footnote text", normalId.c_str(),
                       "<w:pPr><w:spacing w:after=\"0\" w:line=\"240\" w:lineRule=\"auto\"/></w:pPr>"
                       "<w:rPr><w:sz w:val=\"20\"/><w:szCs w:val=\"20\"/></w:rPr>");
    }
    if (!document.toc.empty())
        for (int level = 1; level <= 9; ++level) {
            // The ids are stored from 0 for levels from 1. Each level is indented 220 twips, or 11
            // points, more than the one before: level 3 gets 440.
            const std::string& id = context.tocStyleIds[size_t(level - 1)];
            if (OwnedByModel(context, id))
                continue;
            const std::string name = "toc " + std::to_string(level);
            const std::string properties = "<w:pPr><w:spacing w:after=\"100\"/><w:ind w:left=\"" +
                                           std::to_string((level - 1) * 220) + "\"/></w:pPr>";
            AddedStyle(xml, "paragraph", id, name.c_str(), normalId.c_str(), properties.c_str());
        }
    // Written out here instead of through AddedStyle, since its borders come from TableBorders and
    // not from a ready string.
    if (!OwnedByModel(context, context.tableStyleId)) {
        xml.Start("w:style").Attr("w:type", "table").Attr("w:styleId", std::string_view(context.tableStyleId));
        xml.Empty("w:name", "w:val", "Table Grid")
            .Empty("w:basedOn", "w:val", "TableNormal")
            .Empty("w:uiPriority", "w:val", 59);
        TableBorders(xml);
        xml.End();
    }
    xml.End();
    return out;
}

namespace {

// Bullet leaves the switch and shares the final return with any value outside the enumeration, so
// the result is a valid word in either case.
const char* NumberFormat(ListFormat format)
{
    switch (format) {
    case ListFormat::Decimal:
        return "decimal";
    case ListFormat::LowerLetter:
        return "lowerLetter";
    case ListFormat::UpperLetter:
        return "upperLetter";
    case ListFormat::LowerRoman:
        return "lowerRoman";
    case ListFormat::UpperRoman:
        return "upperRoman";
    case ListFormat::Bullet:
        break;
    }
    return "bullet";
}

// "%" is the format's placeholder mark: a literal one cannot stand in a
// level's text.
std::wstring WithoutPercent(const std::wstring& text)
{
    std::wstring out;
    for (wchar_t c : text)
        if (c != L'%')
            out += c;
    return out;
}

// ilvl counts from 0 but the placeholder from 1: level 2 with prefix "(" and suffix ")" is written
// as "(%3)". A label shows its own level's number, not those of the levels above.
void Level(XmlWriter& xml, Context& context, const ListLevel& level, int32_t ilvl, double extraIndent)
{
    xml.Start("w:lvl").Attr("w:ilvl", ilvl);
    xml.Empty("w:start", "w:val", std::max(level.start, 0));
    xml.Empty("w:numFmt", "w:val", NumberFormat(level.format));
    std::wstring text;
    if (level.format == ListFormat::Bullet)
        text = level.bullet.empty() ? std::wstring(L"\x2022") : WithoutPercent(level.bullet);
    else
        text = WithoutPercent(level.prefix) + L"%" + std::to_wstring(ilvl + 1) + WithoutPercent(level.suffix);
    xml.Empty("w:lvlText", "w:val", std::wstring_view(text));
    xml.Empty("w:lvlJc", "w:val", "left");
    xml.Start("w:pPr")
        .Start("w:ind")
        .Attr("w:left", Twips(level.indent + extraIndent))
        .Attr("w:hanging", std::max<int64_t>(0, Twips(level.hanging)))
        .End()
        .End();
    // A copy, so that the font can be replaced without touching the model. The test for empty text
    // below is needed because a bullet made of "%" alone has nothing left once the mark is
    // dropped.
    TextStyle label = level.labelStyle;
    // Bullets from the symbol fonts' private range show only in such a font.
    if (level.format == ListFormat::Bullet && !text.empty() && text[0] >= 0xF000 && text[0] <= 0xF0FF)
        label.font = L"Symbol";
    WriteRunProperties(xml, context, label, nullptr, {});
    xml.End();
}

} // namespace

// Each list becomes one abstract definition and one w:num that points to it. The schema wants all
// abstract definitions before the first w:num, hence two loops.
std::string NumberingXml(Context& context)
{
    const Document& document = context.document;
    std::string out;
    XmlWriter xml = StartPart(out, "w:numbering", 1024 + document.lists.size() * 3000);
    xml.Attr("xmlns:w", "http://schemas.openxmlformats.org/wordprocessingml/2006/main");
    for (size_t l = 0; l < document.lists.size(); ++l) {
        const List& list = document.lists[l];
        xml.Start("w:abstractNum").Attr("w:abstractNumId", int32_t(l));
        xml.Empty("w:multiLevelType", "w:val", list.levels.size() > 1 ? "multilevel" : "hybridMultilevel");
        const ListLevel fallback;
        // Nine levels are written however many the list has; levels of the model past the ninth
        // are not.
        for (int32_t ilvl = 0; ilvl < 9; ++ilvl) {
            // Levels past the model's repeat its deepest one, a step further in.
            const size_t given = list.levels.size();
            if (size_t(ilvl) < given) {
                Level(xml, context, list.levels[size_t(ilvl)], ilvl, 0);
            } else {
                const ListLevel& last = given > 0 ? list.levels[given - 1] : fallback;
                // With two levels given, ilvl 4 repeats the second one and adds 36 * (5 - 2) = 108
                // points of indent. A list without levels uses a default ListLevel, and its first
                // level already moves in by 36.
                Level(xml, context, last, ilvl, 36.0 * double(size_t(ilvl) + 1 - given));
            }
        }
        xml.End();
    }
    // Numbers start at 1 because a numId of 0 means no list: list 0 of the model is numId 1.
    for (size_t l = 0; l < document.lists.size(); ++l)
        xml.Start("w:num").Attr("w:numId", int32_t(l + 1)).Empty("w:abstractNumId", "w:val", int32_t(l)).End();
    xml.End();
    return out;
}

// "Heading 1" gives "Heading1", and a later "Heading-1" gives "Heading12", the 2 being the first
// number tried. That result is recorded too, so a style named "Heading 12" then becomes
// "Heading122". Names without ASCII letters or digits become "Style", "Style2" and so on.
std::string StyleIds::Unique(const std::wstring& name)
{
    std::string id;
    for (wchar_t c : name)
        if ((c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9'))
            id += char(c);
    if (id.empty())
        id = "Style";
    std::string unique = id;
    for (int n = 2; !m_taken.insert(unique).second; ++n)
        unique = id + std::to_string(n);
    return unique;
}

} // namespace reflowcore::docx
