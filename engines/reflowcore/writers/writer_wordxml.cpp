// WriteWordXml: the model as one Word 2003 XML document (WordprocessingML
// 2003): document properties, fonts, lists, styles, then the body with a
// section break at the end of each section. Pictures are inline, their
// bytes base64 in the document; footnotes stand inside their reference
// runs; text boxes are read into the flow, and drawings are left out.
// Written in one pass into a string, then to the file at once.
#include "engines/reflowcore/writers/writer_docx_internal.h"
#include "engines/reflowcore/writers/writer_fonts.h"
#include "engines/reflowcore/writers/writer_images.h"
#include "engines/reflowcore/writers/writer_paths.h"
#include "engines/reflowcore/writers/writer_word_table.h"
#include "engines/reflowcore/writers/writers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cwctype>
#include <new>
#include <set>
#include <stdexcept>

namespace reflowcore {
namespace wordxml {
namespace {

using docx::HexColour;
using docx::Justification;
using docx::Twips;
using docx::UnderlineValue;

// Looks up a model index, giving null when it is negative or past the end. The sign is tested
// before the cast, since -1 as a size_t would become a huge number. The pointer leads into the
// document's own vector, so it stays good as long as the document is left unchanged.
template <typename T>
const T* At(const std::vector<T>& items, int32_t index)
{
    return index >= 0 && size_t(index) < items.size() ? &items[size_t(index)] : nullptr;
}

// A length for the style attribute of a VML shape. The value is held between 0.05 and 1584 points
// and 72 stands in for one that is not finite: 200.5 gives "200.50pt", 0 gives "0.05pt" and 5000
// gives "1584.00pt". The longest result is nine characters, well inside the buffer.
std::string Points(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2fpt", std::isfinite(value) ? std::clamp(value, 0.05, 1584.0) : 72.0);
    return text;
}

// Clamps a length in points to the given range, then turns it into twips (twentieths of a point),
// so 36 becomes 720. Values that are not finite are caught first, because std::clamp hands a NaN
// back unchanged; they count as 0 whatever the range is.
int64_t Bounded(double points, double lowest, double highest)
{
    return Twips(std::isfinite(points) ? std::clamp(points, lowest, highest) : 0.0);
}

// Builds the whole document in m_out through m_xml. The constructor gathers what has to be known
// before the first element is written: the style ids, the fonts and the bookmarks that some run
// ends. Write then emits the parts in order and moves the string out, so an object serves for one
// document and one call.
class DocumentWriter {
public:
    explicit DocumentWriter(const Document& document) : m_document(document), m_xml(m_out)
    {
        // The three flag vectors are as long as the lists they describe, so an index that has
        // passed At on the model can be used in them without another check.
        m_tableWritten.assign(document.tables.size(), 0);
        m_bookmarkStarted.assign(document.bookmarks.size(), 0);
        m_endedByRun.assign(document.bookmarks.size(), 0);
        // Collected ahead of writing, because CloseBookmarks must decide at the end of a paragraph
        // whether a run further on still ends the bookmark.
        for (const reflowcore::Paragraph& paragraph : document.paragraphs)
            for (const reflowcore::Run& run : paragraph.runs)
                for (int32_t bookmark : run.bookmarkEnds)
                    if (bookmark >= 0 && size_t(bookmark) < m_endedByRun.size())
                        m_endedByRun[size_t(bookmark)] = 1;
        AssignStyleIds();
    }

    std::string Write();

private:
    void AssignStyleIds();
    void Properties();
    void Fonts();
    void Lists();
    void Styles();
    void Body();
    void SectionProperties(const Section& section);
    void HeaderFooter(const char* element, int32_t index, bool first);

    void Blocks(const std::vector<BlockRef>& blocks, int depth);
    // Paragraph, Run, Table and HeaderFooter are methods here and hide the model types of the same
    // names, which is why those types are written with reflowcore:: inside the class.
    void Paragraph(int32_t index, const std::string* sectionProperties);
    void ParagraphProperties(const reflowcore::Paragraph& paragraph, const std::string* sectionProperties);
    std::wstring PrintedLabel(const reflowcore::Paragraph& paragraph) const;
    void CloseBookmarks(bool all);
    void RunProperties(const TextStyle& style, const TextStyle* base, std::string_view characterStyle);
    void Runs(const reflowcore::Paragraph& paragraph);
    void Run(const reflowcore::Run& run, const TextStyle& base);
    void Text(std::wstring_view text);
    void Picture(int32_t index);
    void Table(int32_t index, int depth);
    void BookmarkStart(int32_t bookmark);
    void BookmarkEnd(int32_t bookmark);

    // Whether the last element written is a paragraph: cells, notes,
    // headers and footers must end with one.
    bool EndsWithParagraph()
    {
        // Raw with nothing completes a start tag that is still waiting for its ">", so the text
        // looked at is finished markup.
        m_xml.Raw({});
        const std::string_view out(m_out);
        // Both forms are six characters long: the end tag of a paragraph with contents and the
        // whole of an empty one. After a table the text ends in "</w:tbl>", and a container with
        // nothing in it ends in its own start tag, so both give false.
        return out.size() >= 6 && (out.substr(out.size() - 6) == "</w:p>" || out.substr(out.size() - 6) == "<w:p/>");
    }

    // The paragraph style's look, or Normal's when it has none.
    const Style* StyleOrNormal(int32_t style) const
    {
        // Style 0 serves as Normal. The result is still null when the document has no styles at
        // all, which BaseText and BaseFormat cover with a default value.
        const Style* found = At(m_document.styles, style);
        return found != nullptr ? found : At(m_document.styles, 0);
    }
    const TextStyle& BaseText(int32_t style) const
    {
        // Static, because the method returns a reference that has to outlive the call.
        static const TextStyle plain;
        const Style* found = StyleOrNormal(style);
        return found != nullptr ? found->text : plain;
    }
    const ParagraphFormat& BaseFormat(int32_t style) const
    {
        static const ParagraphFormat plain;
        const Style* found = StyleOrNormal(style);
        return found != nullptr ? found->paragraph : plain;
    }

    // Held by reference: the document must outlive the writer and stay unchanged while it works.
    const Document& m_document;
    // Declared before m_xml, which is built on it and keeps writing into it. Members are
    // initialised in the order of declaration, so the two must not change places.
    std::string m_out;
    XmlWriter m_xml;
    // Runs parallel to the document's styles: entry s is the id of style s, used by w:styleId,
    // w:basedOn and w:pStyle alike.
    std::vector<std::string> m_styleIds;
    // A set, so that each font is listed once however many runs use it.
    std::set<std::wstring> m_fonts;
    std::vector<uint8_t> m_tableWritten;
    // A state moves from 0 to 1 to 2 and not back, so a bookmark gets at most one start and one
    // end.
    std::vector<uint8_t> m_bookmarkStarted; // 1 started, 2 ended
    std::vector<uint8_t> m_endedByRun;
    // The text boxes being read at this moment, from the outermost to the innermost.
    std::set<int32_t> m_openBoxes;
    int32_t m_nextImage = 1;
    int32_t m_nextShape = 1025;
    // True while the contents of a footnote are written; Run then takes no further footnote
    // branch.
    bool m_inFootnote = false;
};

// Makes one id per style, in the order of the styles, and collects the fonts that styles and runs
// name. Both are done before writing because w:fonts and w:styles stand ahead of the body that
// refers to them.
void DocumentWriter::AssignStyleIds()
{
    docx::StyleIds ids;
    m_styleIds.reserve(m_document.styles.size());
    for (const Style& style : m_document.styles)
        m_styleIds.push_back(ids.Unique(style.name));
    for (const Style& style : m_document.styles)
        if (!style.text.font.empty())
            m_fonts.insert(OfficeFontName(style.text));
    for (const reflowcore::Paragraph& paragraph : m_document.paragraphs)
        for (const reflowcore::Run& run : paragraph.runs)
            if (!run.style.font.empty())
                m_fonts.insert(OfficeFontName(run.style));
    // A font whose Office name comes out empty gets no w:font element.
    m_fonts.erase(L"");
}

// Writes the fields that have text. The pointers in the table refer to the document's own strings,
// so nothing is copied, and the enclosing element is written even when all four are empty.
void DocumentWriter::Properties()
{
    m_xml.Start("o:DocumentProperties");
    const std::pair<const char*, const std::wstring*> fields[] = {{"o:Title", &m_document.title},
                                                                  {"o:Subject", &m_document.subject},
                                                                  {"o:Author", &m_document.author},
                                                                  {"o:Keywords", &m_document.keywords}};
    for (const auto& [name, value] : fields)
        if (!value->empty())
            m_xml.Start(name).Text(*value).End();
    m_xml.End();
}

void DocumentWriter::Fonts()
{
    m_xml.Start("w:fonts");
    for (const std::wstring& font : m_fonts)
        m_xml.Start("w:font")
            .Attr("w:name", std::wstring_view(font))
            .Empty("w:family", "w:val", "auto")
            .Empty("w:pitch", "w:val", "variable")
            .End();
    m_xml.End();
}

// One list definition per list of the model, and one list (its "ilfo",
// 1-based) pointing at it. Bullets are the reader's own; a numbered level
// draws no number of its own, and each item carries its label as printed
// (a number the reader counted again could differ from the page, and
// some readers of the format draw a numbered level's text wrongly).
void DocumentWriter::Lists()
{
    if (m_document.lists.empty())
        return;
    m_xml.Start("w:lists");
    for (size_t l = 0; l < m_document.lists.size(); ++l) {
        // Definitions are numbered from 0 and the lists that use them from 1: list 2 of the model
        // has w:listDefId 2 and w:ilfo 3. ParagraphProperties adds the same 1, so the two places
        // have to change together.
        m_xml.Start("w:listDef").Attr("w:listDefId", int64_t(l));
        const std::vector<ListLevel>& levels = m_document.lists[l].levels;
        // Word has nine list levels, 0 to 8. Further levels of the model are dropped here, and the
        // level of a paragraph is clamped to the same range.
        for (size_t v = 0; v < std::min<size_t>(levels.size(), 9); ++v) {
            const ListLevel& level = levels[v];
            const bool bullet = level.format == ListFormat::Bullet;
            m_xml.Start("w:lvl").Attr("w:ilvl", int64_t(v));
            m_xml.Empty("w:start", "w:val", std::clamp(level.start, 0, 32767));
            // 23 marks a bullet. Any other level gets 255 together with an empty w:lvlText, so the
            // reader draws nothing there and the label from PrintedLabel is the one seen.
            m_xml.Empty("w:nfc", "w:val", bullet ? 23 : 255);
            m_xml.Start("w:lvlText")
                .Attr("w:val", bullet ? std::wstring_view(level.bullet) : std::wstring_view())
                .End();
            m_xml.Start("w:pPr")
                .Start("w:ind")
                .Attr("w:left", Bounded(level.indent, 0, 1584))
                .Attr("w:hanging", Bounded(level.hanging, 0, 1584))
                .End()
                .End();
            // A bullet character may have its shape only in a certain font, so the level names the
            // font. The other levels draw no text that would need one.
            if (bullet && !level.labelStyle.font.empty()) {
                const std::wstring font = OfficeFontName(level.labelStyle);
                m_xml.Start("w:rPr")
                    .Start("w:rFonts")
                    .Attr("w:ascii", std::wstring_view(font))
                    .Attr("w:h-ansi", std::wstring_view(font))
                    .End()
                    .End();
            }
            m_xml.End();
        }
        m_xml.End();
    }
    // A second loop, so that all definitions stand before the first list that points at one.
    for (size_t l = 0; l < m_document.lists.size(); ++l)
        m_xml.Start("w:list").Attr("w:ilfo", int64_t(l + 1)).Empty("w:ilst", "w:val", int64_t(l)).End();
    m_xml.End();
}

// The label a list item prints itself: the item's own, where its level
// draws no bullet; a label that no list numbers (an item inside a table
// cell) as printed.
std::wstring DocumentWriter::PrintedLabel(const reflowcore::Paragraph& paragraph) const
{
    const List* list = At(m_document.lists, paragraph.list);
    // Without a label there is nothing to print, whether or not the paragraph belongs to a list.
    if (paragraph.listLabel.empty())
        return {};
    // Outside a list there is no hanging indent for a tab to reach, so a plain space parts the
    // label from the text.
    if (list == nullptr)
        return paragraph.listLabel + L' ';
    // The level may still be missing after the clamp, when the list has fewer levels than the
    // paragraph asks for; the label is then printed as for a numbered level. "3." becomes "3." and
    // a tab, which Text turns into a w:tab element. A bullet level yields an empty string, as the
    // reader draws the bullet itself.
    const ListLevel* level = At(list->levels, std::clamp(paragraph.listLevel, 0, 8));
    return level != nullptr && level->format == ListFormat::Bullet ? std::wstring() : paragraph.listLabel + L"\t";
}

void DocumentWriter::Styles()
{
    m_xml.Start("w:styles");
    // Each style gets its id, name and parent. Paragraph styles add paragraph and run properties,
    // character styles run properties alone, and table and list styles neither.
    for (size_t s = 0; s < m_document.styles.size(); ++s) {
        const Style& style = m_document.styles[s];
        const char* type = style.kind == StyleKind::Character ? "character"
                           : style.kind == StyleKind::Table   ? "table"
                           : style.kind == StyleKind::List    ? "list"
                                                              : "paragraph";
        m_xml.Start("w:style").Attr("w:type", type);
        // The first style is the default one, in line with StyleOrNormal, which falls back to
        // style 0.
        if (s == 0)
            m_xml.Attr("w:default", "on");
        m_xml.Attr("w:styleId", std::string_view(m_styleIds[s]));
        m_xml.Start("w:name").Attr("w:val", std::wstring_view(docx::StyleName(style.name))).End();
        // The parent is named by its id, not by its display name. An index outside the list, or a
        // style that names itself as parent, leaves the element out.
        if (const Style* base = At(m_document.styles, style.basedOn); base != nullptr && size_t(style.basedOn) != s)
            m_xml.Empty("w:basedOn", "w:val", std::string_view(m_styleIds[size_t(style.basedOn)]));
        if (style.kind == StyleKind::Paragraph) {
            // Borrows ParagraphProperties by way of a temporary paragraph. Its style of -1 means
            // no w:pStyle and no base to compare with, so the style states its format in full
            // instead of as differences.
            reflowcore::Paragraph shape;
            shape.format = style.paragraph;
            shape.style = -1;
            ParagraphProperties(shape, nullptr);
        }
        if (style.kind == StyleKind::Paragraph || style.kind == StyleKind::Character)
            RunProperties(style.text, nullptr, {});
        m_xml.End();
    }
    m_xml.End();
}

// Writes w:rPr with the properties in which `style` differs from `base`, the look of the
// paragraph's style; without a base, as for a style definition, it states them in full. A bold run
// over a base that is otherwise equal yields w:b alone. Where nothing differs the element is taken
// out again, so ordinary text carries no properties.
void DocumentWriter::RunProperties(const TextStyle& style, const TextStyle* base, std::string_view characterStyle)
{
    // Completes the parent's start tag before the mark is taken. Otherwise its ">" would be
    // written after the mark and be lost when the output is cut back.
    m_xml.Raw({});
    const size_t mark = m_out.size();
    m_xml.Start("w:rPr");
    const size_t empty = m_out.size();
    // Takes a pointer to a data member, so one test serves fields of any type; with no base each
    // field counts as different.
    auto differs = [&](auto member) { return base == nullptr || style.*member != base->*member; };
    // Off is said only against a base that is on: some readers take the
    // element for on whatever its value.
    auto onOff = [&](const char* name, bool value) {
        if (value)
            m_xml.Empty(name);
        else if (base != nullptr)
            m_xml.Empty(name, "w:val", "off");
    };
    if (!characterStyle.empty())
        m_xml.Empty("w:rStyle", "w:val", characterStyle);
    if (differs(&TextStyle::font) && !style.font.empty()) {
        const std::wstring font = OfficeFontName(style);
        m_xml.Start("w:rFonts")
            .Attr("w:ascii", std::wstring_view(font))
            .Attr("w:fareast", std::wstring_view(font))
            .Attr("w:h-ansi", std::wstring_view(font))
            .Attr("w:cs", std::wstring_view(font))
            .End();
    }
    // Bold() is a method and not a field, so `differs` cannot take it and the comparison is
    // written out.
    if (base == nullptr ? style.Bold() : style.Bold() != base->Bold())
        onOff("w:b", style.Bold());
    if (differs(&TextStyle::italic))
        onOff("w:i", style.italic);
    if (differs(&TextStyle::smallCaps))
        onOff("w:smallCaps", style.smallCaps);
    if (differs(&TextStyle::strikeThrough))
        onOff("w:strike", style.strikeThrough);
    // A run without a colour over a coloured base needs "auto"; leaving the element out would let
    // the base's colour show.
    if (differs(&TextStyle::colour))
        m_xml.Empty("w:color", "w:val", style.colour == kNoColour ? std::string("auto") : HexColour(style.colour));
    if (differs(&TextStyle::charSpacing) && std::isfinite(style.charSpacing))
        m_xml.Empty("w:spacing", "w:val", Bounded(style.charSpacing, -100, 100));
    if (differs(&TextStyle::textScale) && style.textScale > 0)
        m_xml.Empty("w:w", "w:val", std::clamp(style.textScale, 1, 600));
    // Sizes are given in half points: 10.5 points is written as 21, and 10.3 rounds from 20.6 to
    // 21 as well. The limits of 2 and 3276 correspond to 1 and 1638 points.
    if (differs(&TextStyle::size) && style.size > 0 && std::isfinite(style.size)) {
        const int64_t halfPoints = std::clamp<int64_t>(std::llround(style.size * 2), 2, 3276);
        m_xml.Empty("w:sz", "w:val", halfPoints);
        m_xml.Empty("w:sz-cs", "w:val", halfPoints);
    }
    if (differs(&TextStyle::underline))
        m_xml.Empty("w:u", "w:val", UnderlineValue(style.underline));
    // Written as shading, which takes any RGB fill, whereas w:highlight knows a short list of
    // named colours.
    if (differs(&TextStyle::highlight) && style.highlight != kNoColour)
        m_xml.Start("w:shd")
            .Attr("w:val", "clear")
            .Attr("w:color", "auto")
            .Attr("w:fill", std::string_view(HexColour(style.highlight)))
            .End();
    // A shift off the baseline counts as superscript or subscript from a fifth of the font size
    // on. At 10 points a rise of 3 is superscript, -2.5 is subscript, and 1 is left out as too
    // small. The base plays no part in this test.
    const bool raised =
        std::isfinite(style.textRise) && style.textRise != 0 && std::abs(style.textRise) >= style.size * 0.2;
    if (raised)
        m_xml.Empty("w:vertAlign", "w:val", style.textRise > 0 ? "superscript" : "subscript");
    if (differs(&TextStyle::rightToLeft))
        onOff("w:rtl", style.rightToLeft);
    // Stated in the styles, where there is no base; runs inherit it from there and do not repeat
    // it.
    if (base == nullptr && !m_document.language.empty())
        m_xml.Start("w:lang").Attr("w:val", std::wstring_view(m_document.language)).End();
    m_xml.End();
    // Start leaves its tag open at "<w:rPr". If no child came, End adds just the two characters
    // "/>", and the whole element is cut away back to the mark. End has run by then, so the
    // writer's nesting is already balanced.
    if (m_out.size() == empty + 2) // only "/>" closed it
        m_out.resize(mark);
}

// Writes w:pPr in the same manner as RunProperties: what differs from the paragraph's style, and
// nothing at all when that leaves the element empty. The children keep the order in which they
// stand here, as the format's schema expects a fixed sequence in w:pPr.
void DocumentWriter::ParagraphProperties(const reflowcore::Paragraph& paragraph, const std::string* sectionProperties)
{
    const ParagraphFormat& format = paragraph.format;
    const Style* style = At(m_document.styles, paragraph.style);
    // A style index past the end of the list still compares with Normal, through BaseFormat, but
    // names no w:pStyle: the paragraph is then Normal to the reader too. A negative index means no
    // base, and the format is written in full.
    const ParagraphFormat* base = paragraph.style >= 0 ? &BaseFormat(paragraph.style) : nullptr;
    auto differs = [&](auto member) { return base == nullptr || format.*member != base->*member; };
    m_xml.Raw({});
    const size_t mark = m_out.size();
    m_xml.Start("w:pPr");
    const size_t empty = m_out.size();
    if (style != nullptr)
        m_xml.Empty("w:pStyle", "w:val", std::string_view(m_styleIds[size_t(paragraph.style)]));
    if (differs(&ParagraphFormat::keepWithNext) && format.keepWithNext)
        m_xml.Empty("w:keepNext");
    if (differs(&ParagraphFormat::pageBreakBefore) && format.pageBreakBefore)
        m_xml.Empty("w:pageBreakBefore");
    // Not compared with the base, since list membership belongs to the paragraph and not to its
    // format.
    if (At(m_document.lists, paragraph.list) != nullptr)
        m_xml.Start("w:listPr")
            .Empty("w:ilvl", "w:val", std::clamp(paragraph.listLevel, 0, 8))
            .Empty("w:ilfo", "w:val", paragraph.list + 1)
            .End();
    if (differs(&ParagraphFormat::tabs) && !format.tabs.empty()) {
        m_xml.Start("w:tabs");
        for (const TabStop& tab : format.tabs)
            m_xml.Start("w:tab")
                .Attr("w:val", docx::TabValue(tab.alignment))
                .Attr("w:leader", docx::LeaderValue(tab.leader))
                .Attr("w:pos", Bounded(tab.position, 0, 1584))
                .End();
        m_xml.End();
    }
    if (differs(&ParagraphFormat::rightToLeft) && format.rightToLeft)
        m_xml.Empty("w:bidi");
    // One element holds all the spacing, so a difference in any of the four values writes the
    // whole set.
    if (differs(&ParagraphFormat::spaceBefore) || differs(&ParagraphFormat::spaceAfter) ||
        differs(&ParagraphFormat::lineSpacing) || differs(&ParagraphFormat::lineSpacingType)) {
        m_xml.Start("w:spacing")
            .Attr("w:before", Bounded(format.spaceBefore, 0, 1584))
            .Attr("w:after", Bounded(format.spaceAfter, 0, 1584));
        // Multiple spacing counts in 240ths of a line: 1.5 lines give 360. The upper limit of 132
        // lines gives 31680, the same number as 1584 points in twips. The other kinds are lengths
        // and go through Bounded.
        if (format.lineSpacingType == LineSpacingType::Multiple)
            m_xml
                .Attr("w:line",
                      int64_t(std::llround(
                          std::clamp(std::isfinite(format.lineSpacing) ? format.lineSpacing : 1.0, 0.1, 132.0) * 240)))
                .Attr("w:line-rule", "auto");
        else
            m_xml.Attr("w:line", Bounded(format.lineSpacing, 1, 1584))
                .Attr("w:line-rule", format.lineSpacingType == LineSpacingType::Exactly ? "exact" : "at-least");
        m_xml.End();
    }
    if (differs(&ParagraphFormat::leftIndent) || differs(&ParagraphFormat::rightIndent) ||
        differs(&ParagraphFormat::firstLineIndent)) {
        // Side indents may be negative, which moves the text out into the margin.
        m_xml.Start("w:ind")
            .Attr("w:left", Bounded(format.leftIndent, -1584, 1584))
            .Attr("w:right", Bounded(format.rightIndent, -1584, 1584));
        // A first line that starts left of the rest is a hanging indent, and its attribute takes
        // the size without the sign: -18 points becomes w:hanging 360.
        if (format.firstLineIndent < 0)
            m_xml.Attr("w:hanging", Bounded(-format.firstLineIndent, 0, 1584));
        else
            m_xml.Attr("w:first-line", Bounded(format.firstLineIndent, 0, 1584));
        m_xml.End();
    }
    if (differs(&ParagraphFormat::alignment))
        m_xml.Empty("w:jc", "w:val", Justification(format.alignment));
    // The model counts outline levels from 1 and the format from 0, so level 1 is written as 0.
    // Values outside 1 to 9 write nothing.
    if (differs(&ParagraphFormat::outlineLevel) && format.outlineLevel >= 1 && format.outlineLevel <= 9)
        m_xml.Empty("w:outlineLvl", "w:val", format.outlineLevel - 1);
    // Finished markup made by SectionProperties, so it goes in raw; escaping it would turn the
    // tags into text.
    if (sectionProperties != nullptr)
        m_xml.Raw(*sectionProperties);
    m_xml.End();
    if (m_out.size() == empty + 2)
        m_out.resize(mark);
}

void DocumentWriter::Text(std::wstring_view text)
{
    // Tabs and line feeds are elements of their own.
    size_t start = 0;
    // Goes one step past the end so that the last piece is written by the same lines as the
    // others. "a" tab "b" gives w:t, w:tab, w:t; two tabs in a row give two w:tab and no empty w:t
    // between them. The caller must have a w:r open.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != L'\t' && text[i] != L'\n')
            continue;
        if (i > start)
            m_xml.Start("w:t").Text(text.substr(start, i - start)).End();
        if (i < text.size())
            m_xml.Empty(text[i] == L'\t' ? "w:tab" : "w:br");
        start = i + 1;
    }
}

void DocumentWriter::BookmarkStart(int32_t bookmark)
{
    // The first start wins. Both Paragraph and Run may ask for the same bookmark, and a second
    // start would give one name two places.
    if (At(m_document.bookmarks, bookmark) == nullptr || m_bookmarkStarted[size_t(bookmark)] != 0)
        return;
    m_bookmarkStarted[size_t(bookmark)] = 1;
    // The id is the bookmark's index in the model; BookmarkEnd writes the same one, which is how
    // the pair is matched.
    m_xml.Start("aml:annotation")
        .Attr("aml:id", bookmark)
        .Attr("w:type", "Word.Bookmark.Start")
        .Attr("w:name", std::wstring_view(m_document.bookmarks[size_t(bookmark)].name))
        .End();
}

void DocumentWriter::BookmarkEnd(int32_t bookmark)
{
    // An end that comes before its start is ignored. Such a bookmark counts as ended by a run, so
    // if it starts later it stays open until Body closes it at the end of the document.
    if (At(m_document.bookmarks, bookmark) == nullptr || m_bookmarkStarted[size_t(bookmark)] != 1)
        return;
    m_bookmarkStarted[size_t(bookmark)] = 2;
    m_xml.Start("aml:annotation").Attr("aml:id", bookmark).Attr("w:type", "Word.Bookmark.End").End();
}

// Writes a run with the picture's bytes and a shape that shows them. A missing image, one without
// data or one that is neither PNG nor JPEG writes nothing, so a caller cannot count on a run being
// there.
void DocumentWriter::Picture(int32_t index)
{
    const Image* image = At(m_document.images, index);
    if (image == nullptr || image->data.empty() || (image->format != "png" && image->format != "jpeg"))
        return;
    // The image's own size comes first, then that of its bounds, then 72 points; width and height
    // are chosen independently.
    const double width = image->width > 0 ? image->width : image->bounds.Width() > 0 ? image->bounds.Width() : 72;
    const double height = image->height > 0 ? image->height : image->bounds.Height() > 0 ? image->bounds.Height() : 72;
    // The name ties the shape to its bytes, so w:binData and v:imagedata must carry the same
    // string. The number goes up with each picture written, so an image used twice is stored twice
    // under different names.
    const std::string name =
        "wordml://" + std::to_string(m_nextImage++) + "." + (image->format == "png" ? "png" : "jpg");
    m_xml.Start("w:r").Start("w:pict");
    m_xml.Start("w:binData").Attr("w:name", std::string_view(name)).Raw(Base64(image->data)).End();
    m_xml.Start("v:shape")
        .Attr("id", std::string_view("_x0000_i" + std::to_string(m_nextShape++)))
        .Attr("type", "#_x0000_t75")
        .Attr("style", std::string_view("width:" + Points(width) + ";height:" + Points(height)));
    m_xml.Start("v:imagedata").Attr("src", std::string_view(name));
    if (!image->altText.empty())
        m_xml.Attr("o:title", std::wstring_view(image->altText));
    // Closes v:imagedata, v:shape, w:pict and w:r, in that order.
    m_xml.End().End().End().End();
}

// Writes the bookmark starts, one kind of content, the line break and the bookmark ends, in that
// order, so a bookmark that starts and ends on this run encloses it. An inline image takes
// precedence over a footnote, that over a field, and that over plain text; an image run's text is
// not written.
void DocumentWriter::Run(const reflowcore::Run& run, const TextStyle& base)
{
    for (int32_t bookmark : run.bookmarkStarts)
        BookmarkStart(bookmark);
    if (run.inlineImage >= 0) {
        Picture(run.inlineImage);
    } else if (const Footnote* note = At(m_document.footnotes, run.footnote); note != nullptr && !m_inFootnote) {
        // The note's text stands inside its reference; a note never holds
        // another.
        m_xml.Start("w:r");
        TextStyle mark = run.style;
        // A rise as large as the font size is far above the one-fifth limit in RunProperties, so
        // the mark comes out as superscript whatever the run says. The lower limit of 1 keeps the
        // rise above zero when the size is 0.
        mark.textRise = std::max(mark.size, 1.0);
        RunProperties(mark, &base, {});
        m_xml.Start("w:footnote");
        // Set before Blocks, which can come back to Run. A reference inside the note then falls
        // through to the field and text branches, which also stops a note that refers to itself
        // from recursing without end.
        m_inFootnote = true;
        Blocks(note->content, 1);
        // Also covers a note without any content, which still needs one paragraph.
        if (!EndsWithParagraph())
            m_xml.Empty("w:p");
        m_inFootnote = false;
        m_xml.End().End();
    } else if (run.field != FieldKind::None) {
        // The run's text goes inside the field as its present result, shown until the reader works
        // out the number anew.
        m_xml.Start("w:fldSimple").Attr("w:instr", run.field == FieldKind::PageNumber ? " PAGE " : " NUMPAGES ");
        m_xml.Start("w:r");
        RunProperties(run.style, &base, {});
        Text(run.text);
        m_xml.End().End();
    } else if (!run.text.empty()) {
        m_xml.Start("w:r");
        RunProperties(run.style, &base, {});
        Text(run.text);
        m_xml.End();
    }
    // A run of its own, because the branches above have closed theirs or, for a skipped picture,
    // opened none.
    if (run.lineBreakAfter)
        m_xml.Start("w:r").Empty("w:br").End();
    for (int32_t bookmark : run.bookmarkEnds)
        BookmarkEnd(bookmark);
}

void DocumentWriter::Runs(const reflowcore::Paragraph& paragraph)
{
    const TextStyle& base = BaseText(paragraph.style);
    // The loop header does not advance r: the inner do loop does, at least once per round, and
    // takes further runs along while they share a link. Links 3, 3, none, 3 give a w:hlink around
    // two runs, a plain run, and a second w:hlink.
    for (size_t r = 0; r < paragraph.runs.size();) {
        const int32_t link = paragraph.runs[r].hyperlink;
        const Hyperlink* hyperlink = At(m_document.hyperlinks, link);
        const Bookmark* target = hyperlink != nullptr ? At(m_document.bookmarks, hyperlink->bookmark) : nullptr;
        // An address that AllowedUrl turns down makes no link, and the link's bookmark is not used
        // in its place, as `internal` requires an empty address. The text of the runs is written
        // either way.
        const bool external = hyperlink != nullptr && !hyperlink->url.empty() && docx::AllowedUrl(hyperlink->url);
        const bool internal = hyperlink != nullptr && hyperlink->url.empty() && target != nullptr;
        if (external || internal) {
            m_xml.Start("w:hlink");
            if (external)
                m_xml.Attr("w:dest", std::wstring_view(hyperlink->url));
            else
                m_xml.Attr("w:bookmark", std::wstring_view(target->name));
        }
        // The runs of one link in a row share its element.
        do {
            Run(paragraph.runs[r], base);
            ++r;
        } while (r < paragraph.runs.size() && paragraph.runs[r].hyperlink == link && (external || internal));
        if (external || internal)
            m_xml.End();
    }
}

// The index must already be checked, as Blocks and Body do. `sectionProperties` is null except for
// the paragraph that ends a section before the last.
void DocumentWriter::Paragraph(int32_t index, const std::string* sectionProperties)
{
    const reflowcore::Paragraph& paragraph = m_document.paragraphs[size_t(index)];
    m_xml.Start("w:p");
    ParagraphProperties(paragraph, sectionProperties);
    // Bookmarks tied to this paragraph start ahead of the label and the runs; a run that names one
    // of them later finds it already started.
    for (size_t b = 0; b < m_document.bookmarks.size(); ++b)
        if (m_document.bookmarks[b].paragraph == index)
            BookmarkStart(int32_t(b));
    if (const std::wstring label = PrintedLabel(paragraph); !label.empty()) {
        m_xml.Start("w:r");
        // The label takes the look of the first run, so that it matches the text beside it. A
        // paragraph without runs leaves it to the paragraph style.
        if (!paragraph.runs.empty())
            RunProperties(paragraph.runs.front().style, &BaseText(paragraph.style), {});
        Text(label);
        m_xml.End();
    }
    Runs(paragraph);
    CloseBookmarks(false);
    m_xml.End();
}

// Bookmarks still open: the ones no run ends, at the end of the paragraph
// they began in; with `all`, every one (the document's end).
void DocumentWriter::CloseBookmarks(bool all)
{
    for (size_t b = 0; b < m_bookmarkStarted.size(); ++b)
        if (m_bookmarkStarted[b] == 1 && (all || !m_endedByRun[b]))
            BookmarkEnd(int32_t(b));
}

void DocumentWriter::Table(int32_t index, int depth)
{
    // WriteWordTable writes the grid, rows and cells and calls back here for what belongs to this
    // format. Cells lead back into Blocks, so tables and text boxes inside a cell take the same
    // path as those in the body.
    struct Parts final : docx::WordTableParts {
        DocumentWriter& writer;
        explicit Parts(DocumentWriter& to) : writer(to) {}
        void TableProperties(const reflowcore::Table& table, int64_t) override
        {
            XmlWriter& xml = writer.m_xml;
            // Type "auto" leaves the total width to the reader, who works from the columns, so the
            // width handed in is not used.
            xml.Start("w:tblW").Attr("w:w", 0).Attr("w:type", "auto").End();
            if (table.alignment != Alignment::Left)
                xml.Empty("w:jc", "w:val", Justification(table.alignment));
            // 108 twips are 5.4 points on each side of a cell.
            xml.Start("w:tblCellMar")
                .Start("w:left")
                .Attr("w:w", 108)
                .Attr("w:type", "dxa")
                .End()
                .Start("w:right")
                .Attr("w:w", 108)
                .Attr("w:type", "dxa")
                .End()
                .End();
        }
        bool CellContent(const TableCell& cell, int at) override
        {
            writer.Blocks(cell.content, at);
            return writer.EndsWithParagraph();
        }
        void EmptyParagraph() override { writer.m_xml.Empty("w:p"); }
    };
    // Covered cells say w:vmerge "continue", rows state no height rule, and a cell without borders
    // says so on each side.
    static constexpr docx::WordTableFormat kFormat{"w:vmerge", "continue", {}, true};
    Parts parts(*this);
    docx::WriteWordTable(m_xml, m_document.tables[size_t(index)], depth, kFormat, parts);
}

void DocumentWriter::Blocks(const std::vector<BlockRef>& blocks, int depth)
{
    // Text boxes and tables can hold each other, so the depth bounds the recursion; content at or
    // below the limit is left out.
    if (depth >= kMaxNesting)
        return;
    for (size_t i = 0; i < blocks.size(); ++i) {
        const BlockRef block = blocks[i];
        switch (block.kind) {
        case BlockKind::Paragraph:
            if (At(m_document.paragraphs, block.index) != nullptr)
                Paragraph(block.index, nullptr);
            break;
        case BlockKind::Table:
            if (At(m_document.tables, block.index) != nullptr && !m_tableWritten[size_t(block.index)]) {
                // Set before the table is written, so a table that turns up inside its own cells
                // is not entered again.
                m_tableWritten[size_t(block.index)] = 1;
                Table(block.index, depth);
            }
            break;
        case BlockKind::Image:
            // A picture among the blocks needs a paragraph to stand in. If Picture skips the
            // image, an empty paragraph remains in its place.
            if (At(m_document.images, block.index) != nullptr) {
                m_xml.Start("w:p");
                Picture(block.index);
                m_xml.End();
            }
            break;
        case BlockKind::TextBox:
            // A box inside itself is read once.
            if (const TextBox* box = At(m_document.textBoxes, block.index);
                box != nullptr && m_openBoxes.insert(block.index).second) {
                Blocks(box->content, depth + 1);
                // Taken off again once read, so another reference elsewhere, such as the second
                // copy of a header, still gets the box's contents.
                m_openBoxes.erase(block.index);
            }
            break;
        case BlockKind::Shape:
            break;
        }
    }
}

// A header or footer; `first` writes it again as the first page's, which
// some readers show on the first page whether or not the section asks
// for a first page of its own.
void DocumentWriter::HeaderFooter(const char* element, int32_t index, bool first)
{
    const reflowcore::HeaderFooter* part = At(m_document.headersFooters, index);
    if (part == nullptr)
        return;
    // The first pass writes the part under its own type, the second its copy for the first page.
    // An ordinary header of the first section appears as "odd" and again as "first"; a part that
    // is for the first page anyway is written once.
    for (const bool copy : {false, true}) {
        if (copy && (!first || part->firstPageOnly))
            break;
        m_xml.Start(element).Attr("w:type", part->firstPageOnly || copy ? "first" : "odd");
        Blocks(part->content, 1);
        if (!EndsWithParagraph())
            m_xml.Empty("w:p");
        m_xml.End();
    }
}

// The section's properties, written where the section ends: inside the
// properties of its last paragraph, or for the last section in the body.
void DocumentWriter::SectionProperties(const Section& section)
{
    m_xml.Start("w:sectPr");
    bool titlePage = false;
    // Compares addresses, so the caller has to pass the element of the document's own list and not
    // a copy of it.
    const bool first = !m_document.sections.empty() && &section == &m_document.sections.front();
    HeaderFooter("w:hdr", section.header, first);
    HeaderFooter("w:ftr", section.footer, first);
    // Only a part marked for the first page turns on w:titlePg below; the extra copy made for the
    // first section does not.
    for (int32_t index : {section.header, section.footer})
        if (const reflowcore::HeaderFooter* part = At(m_document.headersFooters, index))
            titlePage = titlePage || part->firstPageOnly;
    const bool landscape = section.landscape || section.pageWidth > section.pageHeight;
    // The limits of 240 and 31680 twips are 12 and 1584 points.
    m_xml.Start("w:pgSz")
        .Attr("w:w", std::clamp<int64_t>(Twips(section.pageWidth), 240, 31680))
        .Attr("w:h", std::clamp<int64_t>(Twips(section.pageHeight), 240, 31680));
    if (landscape)
        m_xml.Attr("w:orient", "landscape");
    m_xml.End();
    // Header and footer sit at half their margin, 36 points at most: a top margin of 72 gives 36
    // points (720 twips), one of 40 gives 20 points (400 twips).
    m_xml.Start("w:pgMar")
        .Attr("w:top", Bounded(section.topMargin, 0, 1584))
        .Attr("w:right", Bounded(section.rightMargin, 0, 1584))
        .Attr("w:bottom", Bounded(section.bottomMargin, 0, 1584))
        .Attr("w:left", Bounded(section.leftMargin, 0, 1584))
        .Attr("w:header", Bounded(std::min(36.0, section.topMargin / 2), 0, 36))
        .Attr("w:footer", Bounded(std::min(36.0, section.bottomMargin / 2), 0, 36))
        .Attr("w:gutter", 0)
        .End();
    m_xml.Start("w:cols").Attr("w:space", Bounded(section.columnSpacing, 0, 1584));
    if (section.columns > 1)
        m_xml.Attr("w:num", std::clamp(section.columns, 1, 45));
    m_xml.End();
    if (titlePage)
        m_xml.Empty("w:titlePg");
    m_xml.End();
}

void DocumentWriter::Body()
{
    m_xml.Start("w:body");
    const Section fallback;
    for (size_t s = 0; s < m_document.sections.size(); ++s) {
        const Section& section = m_document.sections[s];
        const bool last = s + 1 == m_document.sections.size();
        // A copy, because the closing paragraph is taken off the list so that it can be written
        // separately.
        std::vector<BlockRef> blocks = section.body;
        // A section ends in a paragraph that carries its break.
        BlockRef closing;
        if (!last && !blocks.empty() && blocks.back().kind == BlockKind::Paragraph &&
            At(m_document.paragraphs, blocks.back().index) != nullptr) {
            closing = blocks.back();
            blocks.pop_back();
        }
        Blocks(blocks, 0);
        if (!last) {
            // The properties are made apart, to be placed in the closing
            // paragraph's own.
            m_xml.Raw({});
            // The swaps lend m_xml an empty buffer. With "A" written so far, m_out is empty while
            // the section is written as "S"; the second swap leaves "A" in m_out and "S" in
            // `properties`. This holds because the start tags were completed beforehand and
            // SectionProperties closes what it opens.
            std::string properties;
            properties.swap(m_out);
            SectionProperties(section);
            properties.swap(m_out);
            // A section that is empty, or ends in something other than a paragraph, has no closing
            // index; an empty paragraph is added to carry the break.
            if (closing.index >= 0)
                Paragraph(closing.index, &properties);
            else
                m_xml.Start("w:p").Start("w:pPr").Raw(properties).End().End();
        }
    }
    // Some bookmarks wait for an end in a run that was not written or came too early. They are
    // closed in one extra paragraph, added just when such a bookmark exists.
    if (std::find(m_bookmarkStarted.begin(), m_bookmarkStarted.end(), uint8_t(1)) != m_bookmarkStarted.end()) {
        m_xml.Start("w:p");
        CloseBookmarks(true);
        m_xml.End();
    }
    // The last section's properties are a direct child of w:body and come after all its blocks. A
    // document without sections takes the defaults of Section.
    SectionProperties(m_document.sections.empty() ? fallback : m_document.sections.back());
    m_xml.End();
}

std::string DocumentWriter::Write()
{
    // A rough estimate of the final size, to spare repeated growth of the string.
    m_out.reserve(4096 + m_document.paragraphs.size() * 256);
    // The mso-application instruction tells Windows and Office to open the .xml file with Word.
    m_out = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<?mso-application "
            "progid=\"Word.Document\"?>\r\n";
    // xml:space "preserve" on the root holds for the whole document, so spaces at the edges of a
    // w:t survive without an attribute on each.
    m_xml.Start("w:wordDocument")
        .Attr("xmlns:w", "http://schemas.microsoft.com/office/word/2003/wordml")
        .Attr("xmlns:wx", "http://schemas.microsoft.com/office/word/2003/auxHint")
        .Attr("xmlns:v", "urn:schemas-microsoft-com:vml")
        .Attr("xmlns:o", "urn:schemas-microsoft-com:office:office")
        .Attr("xmlns:aml", "http://schemas.microsoft.com/aml/2001/core")
        .Attr("w:macrosPresent", "no")
        .Attr("w:embeddedObjPresent", "no")
        .Attr("w:ocxPresent", "no")
        .Attr("xml:space", "preserve");
    Properties();
    Fonts();
    Lists();
    Styles();
    m_xml.Start("w:docPr")
        .Empty("w:view", "w:val", "print")
        .Empty("w:zoom", "w:percent", 100)
        .Empty("w:defaultTabStop", "w:val", 720)
        .End();
    Body();
    m_xml.End();
    // A member is not moved on return by itself; without std::move the whole document would be
    // copied.
    return std::move(m_out);
}

} // namespace
} // namespace wordxml

// Checks the path, builds the document in memory and writes it out. Exceptions become status codes
// here and do not reach the caller.
EngineStatus WriteWordXml(const Document& document, const std::wstring& path, const OptionStore&)
{
    if (path.empty() || PathTooLong(path))
        return EngineStatusCode::IOError;
    try {
        wordxml::DocumentWriter writer(document);
        // The text is complete before WriteWholeFile is called, so a failure while building it
        // means that no write is begun.
        return WriteWholeFile(NativePath(path), writer.Write());
    } catch (const std::bad_alloc&) {
        // std::bad_alloc derives from std::exception, so its handler has to come first to be
        // reached.
        return EngineStatusCode::NotEnoughMemory;
    } catch (const std::exception&) {
        return EngineStatusCode::Fail;
    }
}

} // namespace reflowcore
