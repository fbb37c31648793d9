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

template <typename T>
const T* At(const std::vector<T>& items, int32_t index)
{
    return index >= 0 && size_t(index) < items.size() ? &items[size_t(index)] : nullptr;
}

std::string Points(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2fpt", std::isfinite(value) ? std::clamp(value, 0.05, 1584.0) : 72.0);
    return text;
}

int64_t Bounded(double points, double lowest, double highest)
{
    return Twips(std::isfinite(points) ? std::clamp(points, lowest, highest) : 0.0);
}

class DocumentWriter {
public:
    explicit DocumentWriter(const Document& document) : document_(document), xml_(out_)
    {
        tableWritten_.assign(document.tables.size(), 0);
        bookmarkStarted_.assign(document.bookmarks.size(), 0);
        endedByRun_.assign(document.bookmarks.size(), 0);
        for (const reflowcore::Paragraph& paragraph : document.paragraphs)
            for (const reflowcore::Run& run : paragraph.runs)
                for (int32_t bookmark : run.bookmarkEnds)
                    if (bookmark >= 0 && size_t(bookmark) < endedByRun_.size())
                        endedByRun_[size_t(bookmark)] = 1;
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
        xml_.Raw({});
        const std::string_view out(out_);
        return out.size() >= 6 && (out.substr(out.size() - 6) == "</w:p>" || out.substr(out.size() - 6) == "<w:p/>");
    }

    // The paragraph style's look, or Normal's when it has none.
    const Style* StyleOrNormal(int32_t style) const
    {
        const Style* found = At(document_.styles, style);
        return found != nullptr ? found : At(document_.styles, 0);
    }
    const TextStyle& BaseText(int32_t style) const
    {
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

    const Document& document_;
    std::string out_;
    XmlWriter xml_;
    std::vector<std::string> styleIds_;
    std::set<std::wstring> fonts_;
    std::vector<uint8_t> tableWritten_;
    std::vector<uint8_t> bookmarkStarted_; // 1 started, 2 ended
    std::vector<uint8_t> endedByRun_;
    std::set<int32_t> openBoxes_;
    int32_t nextImage_ = 1;
    int32_t nextShape_ = 1025;
    bool inFootnote_ = false;
};

void DocumentWriter::AssignStyleIds()
{
    docx::StyleIds ids;
    styleIds_.reserve(document_.styles.size());
    for (const Style& style : document_.styles)
        styleIds_.push_back(ids.Unique(style.name));
    for (const Style& style : document_.styles)
        if (!style.text.font.empty())
            fonts_.insert(OfficeFontName(style.text));
    for (const reflowcore::Paragraph& paragraph : document_.paragraphs)
        for (const reflowcore::Run& run : paragraph.runs)
            if (!run.style.font.empty())
                fonts_.insert(OfficeFontName(run.style));
    fonts_.erase(L"");
}

void DocumentWriter::Properties()
{
    xml_.Start("o:DocumentProperties");
    const std::pair<const char*, const std::wstring*> fields[] = {{"o:Title", &document_.title},
                                                                  {"o:Subject", &document_.subject},
                                                                  {"o:Author", &document_.author},
                                                                  {"o:Keywords", &document_.keywords}};
    for (const auto& [name, value] : fields)
        if (!value->empty())
            xml_.Start(name).Text(*value).End();
    xml_.End();
}

void DocumentWriter::Fonts()
{
    xml_.Start("w:fonts");
    for (const std::wstring& font : fonts_)
        xml_.Start("w:font")
            .Attr("w:name", std::wstring_view(font))
            .Empty("w:family", "w:val", "auto")
            .Empty("w:pitch", "w:val", "variable")
            .End();
    xml_.End();
}

// One list definition per list of the model, and one list (its "ilfo",
// 1-based) pointing at it. Bullets are the reader's own; a numbered level
// draws no number of its own, and each item carries its label as printed
// (a number the reader counted again could differ from the page, and
// some readers of the format draw a numbered level's text wrongly).
void DocumentWriter::Lists()
{
    if (document_.lists.empty())
        return;
    xml_.Start("w:lists");
    for (size_t l = 0; l < document_.lists.size(); ++l) {
        xml_.Start("w:listDef").Attr("w:listDefId", int64_t(l));
        const std::vector<ListLevel>& levels = document_.lists[l].levels;
        for (size_t v = 0; v < std::min<size_t>(levels.size(), 9); ++v) {
            const ListLevel& level = levels[v];
            const bool bullet = level.format == ListFormat::Bullet;
            xml_.Start("w:lvl").Attr("w:ilvl", int64_t(v));
            xml_.Empty("w:start", "w:val", std::clamp(level.start, 0, 32767));
            xml_.Empty("w:nfc", "w:val", bullet ? 23 : 255);
            xml_.Start("w:lvlText").Attr("w:val", bullet ? std::wstring_view(level.bullet) : std::wstring_view()).End();
            xml_.Start("w:pPr")
                .Start("w:ind")
                .Attr("w:left", Bounded(level.indent, 0, 1584))
                .Attr("w:hanging", Bounded(level.hanging, 0, 1584))
                .End()
                .End();
            if (bullet && !level.labelStyle.font.empty()) {
                const std::wstring font = OfficeFontName(level.labelStyle);
                xml_.Start("w:rPr")
                    .Start("w:rFonts")
                    .Attr("w:ascii", std::wstring_view(font))
                    .Attr("w:h-ansi", std::wstring_view(font))
                    .End()
                    .End();
            }
            xml_.End();
        }
        xml_.End();
    }
    for (size_t l = 0; l < document_.lists.size(); ++l)
        xml_.Start("w:list").Attr("w:ilfo", int64_t(l + 1)).Empty("w:ilst", "w:val", int64_t(l)).End();
    xml_.End();
}

// The label a list item prints itself: the item's own, where its level
// draws no bullet.
std::wstring DocumentWriter::PrintedLabel(const reflowcore::Paragraph& paragraph) const
{
    const List* list = At(document_.lists, paragraph.list);
    if (list == nullptr || paragraph.listLabel.empty())
        return {};
    const ListLevel* level = At(list->levels, std::clamp(paragraph.listLevel, 0, 8));
    return level != nullptr && level->format == ListFormat::Bullet ? std::wstring() : paragraph.listLabel + L"\t";
}

void DocumentWriter::Styles()
{
    xml_.Start("w:styles");
    for (size_t s = 0; s < document_.styles.size(); ++s) {
        const Style& style = document_.styles[s];
        const char* type = style.kind == StyleKind::Character ? "character"
                           : style.kind == StyleKind::Table   ? "table"
                           : style.kind == StyleKind::List    ? "list"
                                                              : "paragraph";
        xml_.Start("w:style").Attr("w:type", type);
        if (s == 0)
            xml_.Attr("w:default", "on");
        xml_.Attr("w:styleId", std::string_view(styleIds_[s]));
        xml_.Start("w:name").Attr("w:val", std::wstring_view(docx::StyleName(style.name))).End();
        if (const Style* base = At(document_.styles, style.basedOn); base != nullptr && size_t(style.basedOn) != s)
            xml_.Empty("w:basedOn", "w:val", std::string_view(styleIds_[size_t(style.basedOn)]));
        if (style.kind == StyleKind::Paragraph) {
            reflowcore::Paragraph shape;
            shape.format = style.paragraph;
            shape.style = -1;
            ParagraphProperties(shape, nullptr);
        }
        if (style.kind == StyleKind::Paragraph || style.kind == StyleKind::Character)
            RunProperties(style.text, nullptr, {});
        xml_.End();
    }
    xml_.End();
}

void DocumentWriter::RunProperties(const TextStyle& style, const TextStyle* base, std::string_view characterStyle)
{
    xml_.Raw({});
    const size_t mark = out_.size();
    xml_.Start("w:rPr");
    const size_t empty = out_.size();
    auto differs = [&](auto member) { return base == nullptr || style.*member != base->*member; };
    // Off is said only against a base that is on: some readers take the
    // element for on whatever its value.
    auto onOff = [&](const char* name, bool value) {
        if (value)
            xml_.Empty(name);
        else if (base != nullptr)
            xml_.Empty(name, "w:val", "off");
    };
    if (!characterStyle.empty())
        xml_.Empty("w:rStyle", "w:val", characterStyle);
    if (differs(&TextStyle::font) && !style.font.empty()) {
        const std::wstring font = OfficeFontName(style);
        xml_.Start("w:rFonts")
            .Attr("w:ascii", std::wstring_view(font))
            .Attr("w:fareast", std::wstring_view(font))
            .Attr("w:h-ansi", std::wstring_view(font))
            .Attr("w:cs", std::wstring_view(font))
            .End();
    }
    if (base == nullptr ? style.Bold() : style.Bold() != base->Bold())
        onOff("w:b", style.Bold());
    if (differs(&TextStyle::italic))
        onOff("w:i", style.italic);
    if (differs(&TextStyle::smallCaps))
        onOff("w:smallCaps", style.smallCaps);
    if (differs(&TextStyle::strikeThrough))
        onOff("w:strike", style.strikeThrough);
    if (differs(&TextStyle::colour))
        xml_.Empty("w:color", "w:val", style.colour == kNoColour ? std::string("auto") : HexColour(style.colour));
    if (differs(&TextStyle::charSpacing) && std::isfinite(style.charSpacing))
        xml_.Empty("w:spacing", "w:val", Bounded(style.charSpacing, -100, 100));
    if (differs(&TextStyle::textScale) && style.textScale > 0)
        xml_.Empty("w:w", "w:val", std::clamp(style.textScale, 1, 600));
    if (differs(&TextStyle::size) && style.size > 0 && std::isfinite(style.size)) {
        const int64_t halfPoints = std::clamp<int64_t>(std::llround(style.size * 2), 2, 3276);
        xml_.Empty("w:sz", "w:val", halfPoints);
        xml_.Empty("w:sz-cs", "w:val", halfPoints);
    }
    if (differs(&TextStyle::underline))
        xml_.Empty("w:u", "w:val", UnderlineValue(style.underline));
    if (differs(&TextStyle::highlight) && style.highlight != kNoColour)
        xml_.Start("w:shd")
            .Attr("w:val", "clear")
            .Attr("w:color", "auto")
            .Attr("w:fill", std::string_view(HexColour(style.highlight)))
            .End();
    const bool raised =
        std::isfinite(style.textRise) && style.textRise != 0 && std::abs(style.textRise) >= style.size * 0.2;
    if (raised)
        xml_.Empty("w:vertAlign", "w:val", style.textRise > 0 ? "superscript" : "subscript");
    if (differs(&TextStyle::rightToLeft))
        onOff("w:rtl", style.rightToLeft);
    if (base == nullptr && !document_.language.empty())
        xml_.Start("w:lang").Attr("w:val", std::wstring_view(document_.language)).End();
    xml_.End();
    if (out_.size() == empty + 2) // only "/>" closed it
        out_.resize(mark);
}

void DocumentWriter::ParagraphProperties(const reflowcore::Paragraph& paragraph, const std::string* sectionProperties)
{
    const ParagraphFormat& format = paragraph.format;
    const Style* style = At(document_.styles, paragraph.style);
    const ParagraphFormat* base = paragraph.style >= 0 ? &BaseFormat(paragraph.style) : nullptr;
    auto differs = [&](auto member) { return base == nullptr || format.*member != base->*member; };
    xml_.Raw({});
    const size_t mark = out_.size();
    xml_.Start("w:pPr");
    const size_t empty = out_.size();
    if (style != nullptr)
        xml_.Empty("w:pStyle", "w:val", std::string_view(styleIds_[size_t(paragraph.style)]));
    if (differs(&ParagraphFormat::keepWithNext) && format.keepWithNext)
        xml_.Empty("w:keepNext");
    if (differs(&ParagraphFormat::pageBreakBefore) && format.pageBreakBefore)
        xml_.Empty("w:pageBreakBefore");
    if (At(document_.lists, paragraph.list) != nullptr)
        xml_.Start("w:listPr")
            .Empty("w:ilvl", "w:val", std::clamp(paragraph.listLevel, 0, 8))
            .Empty("w:ilfo", "w:val", paragraph.list + 1)
            .End();
    if (differs(&ParagraphFormat::tabs) && !format.tabs.empty()) {
        xml_.Start("w:tabs");
        for (const TabStop& tab : format.tabs)
            xml_.Start("w:tab")
                .Attr("w:val", docx::TabValue(tab.alignment))
                .Attr("w:leader", docx::LeaderValue(tab.leader))
                .Attr("w:pos", Bounded(tab.position, 0, 1584))
                .End();
        xml_.End();
    }
    if (differs(&ParagraphFormat::rightToLeft) && format.rightToLeft)
        xml_.Empty("w:bidi");
    if (differs(&ParagraphFormat::spaceBefore) || differs(&ParagraphFormat::spaceAfter) ||
        differs(&ParagraphFormat::lineSpacing) || differs(&ParagraphFormat::lineSpacingType)) {
        xml_.Start("w:spacing")
            .Attr("w:before", Bounded(format.spaceBefore, 0, 1584))
            .Attr("w:after", Bounded(format.spaceAfter, 0, 1584));
        if (format.lineSpacingType == LineSpacingType::Multiple)
            xml_.Attr("w:line",
                      int64_t(std::llround(
                          std::clamp(std::isfinite(format.lineSpacing) ? format.lineSpacing : 1.0, 0.1, 132.0) * 240)))
                .Attr("w:line-rule", "auto");
        else
            xml_.Attr("w:line", Bounded(format.lineSpacing, 1, 1584))
                .Attr("w:line-rule", format.lineSpacingType == LineSpacingType::Exactly ? "exact" : "at-least");
        xml_.End();
    }
    if (differs(&ParagraphFormat::leftIndent) || differs(&ParagraphFormat::rightIndent) ||
        differs(&ParagraphFormat::firstLineIndent)) {
        xml_.Start("w:ind")
            .Attr("w:left", Bounded(format.leftIndent, -1584, 1584))
            .Attr("w:right", Bounded(format.rightIndent, -1584, 1584));
        if (format.firstLineIndent < 0)
            xml_.Attr("w:hanging", Bounded(-format.firstLineIndent, 0, 1584));
        else
            xml_.Attr("w:first-line", Bounded(format.firstLineIndent, 0, 1584));
        xml_.End();
    }
    if (differs(&ParagraphFormat::alignment))
        xml_.Empty("w:jc", "w:val", Justification(format.alignment));
    if (differs(&ParagraphFormat::outlineLevel) && format.outlineLevel >= 1 && format.outlineLevel <= 9)
        xml_.Empty("w:outlineLvl", "w:val", format.outlineLevel - 1);
    if (sectionProperties != nullptr)
        xml_.Raw(*sectionProperties);
    xml_.End();
    if (out_.size() == empty + 2)
        out_.resize(mark);
}

void DocumentWriter::Text(std::wstring_view text)
{
    // Tabs and line feeds are elements of their own.
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != L'\t' && text[i] != L'\n')
            continue;
        if (i > start)
            xml_.Start("w:t").Text(text.substr(start, i - start)).End();
        if (i < text.size())
            xml_.Empty(text[i] == L'\t' ? "w:tab" : "w:br");
        start = i + 1;
    }
}

void DocumentWriter::BookmarkStart(int32_t bookmark)
{
    if (At(document_.bookmarks, bookmark) == nullptr || bookmarkStarted_[size_t(bookmark)] != 0)
        return;
    bookmarkStarted_[size_t(bookmark)] = 1;
    xml_.Start("aml:annotation")
        .Attr("aml:id", bookmark)
        .Attr("w:type", "Word.Bookmark.Start")
        .Attr("w:name", std::wstring_view(document_.bookmarks[size_t(bookmark)].name))
        .End();
}

void DocumentWriter::BookmarkEnd(int32_t bookmark)
{
    if (At(document_.bookmarks, bookmark) == nullptr || bookmarkStarted_[size_t(bookmark)] != 1)
        return;
    bookmarkStarted_[size_t(bookmark)] = 2;
    xml_.Start("aml:annotation").Attr("aml:id", bookmark).Attr("w:type", "Word.Bookmark.End").End();
}

void DocumentWriter::Picture(int32_t index)
{
    const Image* image = At(document_.images, index);
    if (image == nullptr || image->data.empty() || (image->format != "png" && image->format != "jpeg"))
        return;
    const double width = image->width > 0 ? image->width : image->bounds.Width() > 0 ? image->bounds.Width() : 72;
    const double height = image->height > 0 ? image->height : image->bounds.Height() > 0 ? image->bounds.Height() : 72;
    const std::string name =
        "wordml://" + std::to_string(nextImage_++) + "." + (image->format == "png" ? "png" : "jpg");
    xml_.Start("w:r").Start("w:pict");
    xml_.Start("w:binData").Attr("w:name", std::string_view(name)).Raw(Base64(image->data)).End();
    xml_.Start("v:shape")
        .Attr("id", std::string_view("_x0000_i" + std::to_string(nextShape_++)))
        .Attr("type", "#_x0000_t75")
        .Attr("style", std::string_view("width:" + Points(width) + ";height:" + Points(height)));
    xml_.Start("v:imagedata").Attr("src", std::string_view(name));
    if (!image->altText.empty())
        xml_.Attr("o:title", std::wstring_view(image->altText));
    xml_.End().End().End().End();
}

void DocumentWriter::Run(const reflowcore::Run& run, const TextStyle& base)
{
    for (int32_t bookmark : run.bookmarkStarts)
        BookmarkStart(bookmark);
    if (run.inlineImage >= 0) {
        Picture(run.inlineImage);
    } else if (const Footnote* note = At(document_.footnotes, run.footnote); note != nullptr && !inFootnote_) {
        // The note's text stands inside its reference; a note never holds
        // another.
        xml_.Start("w:r");
        TextStyle mark = run.style;
        mark.textRise = std::max(mark.size, 1.0);
        RunProperties(mark, &base, {});
        xml_.Start("w:footnote");
        inFootnote_ = true;
        Blocks(note->content, 1);
        if (!EndsWithParagraph())
            xml_.Empty("w:p");
        inFootnote_ = false;
        xml_.End().End();
    } else if (run.field != FieldKind::None) {
        xml_.Start("w:fldSimple").Attr("w:instr", run.field == FieldKind::PageNumber ? " PAGE " : " NUMPAGES ");
        xml_.Start("w:r");
        RunProperties(run.style, &base, {});
        Text(run.text);
        xml_.End().End();
    } else if (!run.text.empty()) {
        xml_.Start("w:r");
        RunProperties(run.style, &base, {});
        Text(run.text);
        xml_.End();
    }
    if (run.lineBreakAfter)
        xml_.Start("w:r").Empty("w:br").End();
    for (int32_t bookmark : run.bookmarkEnds)
        BookmarkEnd(bookmark);
}

void DocumentWriter::Runs(const reflowcore::Paragraph& paragraph)
{
    const TextStyle& base = BaseText(paragraph.style);
    for (size_t r = 0; r < paragraph.runs.size();) {
        const int32_t link = paragraph.runs[r].hyperlink;
        const Hyperlink* hyperlink = At(document_.hyperlinks, link);
        const Bookmark* target = hyperlink != nullptr ? At(document_.bookmarks, hyperlink->bookmark) : nullptr;
        const bool external = hyperlink != nullptr && !hyperlink->url.empty() && docx::AllowedUrl(hyperlink->url);
        const bool internal = hyperlink != nullptr && hyperlink->url.empty() && target != nullptr;
        if (external || internal) {
            xml_.Start("w:hlink");
            if (external)
                xml_.Attr("w:dest", std::wstring_view(hyperlink->url));
            else
                xml_.Attr("w:bookmark", std::wstring_view(target->name));
        }
        // The runs of one link in a row share its element.
        do {
            Run(paragraph.runs[r], base);
            ++r;
        } while (r < paragraph.runs.size() && paragraph.runs[r].hyperlink == link && (external || internal));
        if (external || internal)
            xml_.End();
    }
}

void DocumentWriter::Paragraph(int32_t index, const std::string* sectionProperties)
{
    const reflowcore::Paragraph& paragraph = document_.paragraphs[size_t(index)];
    xml_.Start("w:p");
    ParagraphProperties(paragraph, sectionProperties);
    for (size_t b = 0; b < document_.bookmarks.size(); ++b)
        if (document_.bookmarks[b].paragraph == index)
            BookmarkStart(int32_t(b));
    if (const std::wstring label = PrintedLabel(paragraph); !label.empty()) {
        xml_.Start("w:r");
        if (!paragraph.runs.empty())
            RunProperties(paragraph.runs.front().style, &BaseText(paragraph.style), {});
        Text(label);
        xml_.End();
    }
    Runs(paragraph);
    CloseBookmarks(false);
    xml_.End();
}

// Bookmarks still open: the ones no run ends, at the end of the paragraph
// they began in; with `all`, every one (the document's end).
void DocumentWriter::CloseBookmarks(bool all)
{
    for (size_t b = 0; b < bookmarkStarted_.size(); ++b)
        if (bookmarkStarted_[b] == 1 && (all || !endedByRun_[b]))
            BookmarkEnd(int32_t(b));
}

void DocumentWriter::Table(int32_t index, int depth)
{
    struct Parts final : docx::WordTableParts {
        DocumentWriter& writer;
        explicit Parts(DocumentWriter& to) : writer(to) {}
        void TableProperties(const reflowcore::Table& table, int64_t) override
        {
            XmlWriter& xml = writer.xml_;
            xml.Start("w:tblW").Attr("w:w", 0).Attr("w:type", "auto").End();
            if (table.alignment != Alignment::Left)
                xml.Empty("w:jc", "w:val", Justification(table.alignment));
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
        void EmptyParagraph() override { writer.xml_.Empty("w:p"); }
    };
    static constexpr docx::WordTableFormat kFormat{"w:vmerge", "continue", {}, true};
    Parts parts(*this);
    docx::WriteWordTable(xml_, document_.tables[size_t(index)], depth, kFormat, parts);
}

void DocumentWriter::Blocks(const std::vector<BlockRef>& blocks, int depth)
{
    if (depth >= kMaxNesting)
        return;
    for (size_t i = 0; i < blocks.size(); ++i) {
        const BlockRef block = blocks[i];
        switch (block.kind) {
        case BlockKind::Paragraph:
            if (At(document_.paragraphs, block.index) != nullptr)
                Paragraph(block.index, nullptr);
            break;
        case BlockKind::Table:
            if (At(document_.tables, block.index) != nullptr && !tableWritten_[size_t(block.index)]) {
                tableWritten_[size_t(block.index)] = 1;
                Table(block.index, depth);
            }
            break;
        case BlockKind::Image:
            if (At(document_.images, block.index) != nullptr) {
                xml_.Start("w:p");
                Picture(block.index);
                xml_.End();
            }
            break;
        case BlockKind::TextBox:
            // A box inside itself is read once.
            if (const TextBox* box = At(document_.textBoxes, block.index);
                box != nullptr && openBoxes_.insert(block.index).second) {
                Blocks(box->content, depth + 1);
                openBoxes_.erase(block.index);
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
    const reflowcore::HeaderFooter* part = At(document_.headersFooters, index);
    if (part == nullptr)
        return;
    for (const bool copy : {false, true}) {
        if (copy && (!first || part->firstPageOnly))
            break;
        xml_.Start(element).Attr("w:type", part->firstPageOnly || copy ? "first" : "odd");
        Blocks(part->content, 1);
        if (!EndsWithParagraph())
            xml_.Empty("w:p");
        xml_.End();
    }
}

// The section's properties, written where the section ends: inside the
// properties of its last paragraph, or for the last section in the body.
void DocumentWriter::SectionProperties(const Section& section)
{
    xml_.Start("w:sectPr");
    bool titlePage = false;
    const bool first = !document_.sections.empty() && &section == &document_.sections.front();
    HeaderFooter("w:hdr", section.header, first);
    HeaderFooter("w:ftr", section.footer, first);
    for (int32_t index : {section.header, section.footer})
        if (const reflowcore::HeaderFooter* part = At(document_.headersFooters, index))
            titlePage = titlePage || part->firstPageOnly;
    const bool landscape = section.landscape || section.pageWidth > section.pageHeight;
    xml_.Start("w:pgSz")
        .Attr("w:w", std::clamp<int64_t>(Twips(section.pageWidth), 240, 31680))
        .Attr("w:h", std::clamp<int64_t>(Twips(section.pageHeight), 240, 31680));
    if (landscape)
        xml_.Attr("w:orient", "landscape");
    xml_.End();
    xml_.Start("w:pgMar")
        .Attr("w:top", Bounded(section.topMargin, 0, 1584))
        .Attr("w:right", Bounded(section.rightMargin, 0, 1584))
        .Attr("w:bottom", Bounded(section.bottomMargin, 0, 1584))
        .Attr("w:left", Bounded(section.leftMargin, 0, 1584))
        .Attr("w:header", Bounded(std::min(36.0, section.topMargin / 2), 0, 36))
        .Attr("w:footer", Bounded(std::min(36.0, section.bottomMargin / 2), 0, 36))
        .Attr("w:gutter", 0)
        .End();
    xml_.Start("w:cols").Attr("w:space", Bounded(section.columnSpacing, 0, 1584));
    if (section.columns > 1)
        xml_.Attr("w:num", std::clamp(section.columns, 1, 45));
    xml_.End();
    if (titlePage)
        xml_.Empty("w:titlePg");
    xml_.End();
}

void DocumentWriter::Body()
{
    xml_.Start("w:body");
    const Section fallback;
    for (size_t s = 0; s < document_.sections.size(); ++s) {
        const Section& section = document_.sections[s];
        const bool last = s + 1 == document_.sections.size();
        std::vector<BlockRef> blocks = section.body;
        // A section ends in a paragraph that carries its break.
        BlockRef closing;
        if (!last && !blocks.empty() && blocks.back().kind == BlockKind::Paragraph &&
            At(document_.paragraphs, blocks.back().index) != nullptr) {
            closing = blocks.back();
            blocks.pop_back();
        }
        Blocks(blocks, 0);
        if (!last) {
            // The properties are made apart, to be placed in the closing
            // paragraph's own.
            xml_.Raw({});
            std::string properties;
            properties.swap(out_);
            SectionProperties(section);
            properties.swap(out_);
            if (closing.index >= 0)
                Paragraph(closing.index, &properties);
            else
                xml_.Start("w:p").Start("w:pPr").Raw(properties).End().End();
        }
    }
    if (std::find(bookmarkStarted_.begin(), bookmarkStarted_.end(), uint8_t(1)) != bookmarkStarted_.end()) {
        xml_.Start("w:p");
        CloseBookmarks(true);
        xml_.End();
    }
    SectionProperties(document_.sections.empty() ? fallback : document_.sections.back());
    xml_.End();
}

std::string DocumentWriter::Write()
{
    out_.reserve(4096 + document_.paragraphs.size() * 256);
    out_ = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<?mso-application "
           "progid=\"Word.Document\"?>\r\n";
    xml_.Start("w:wordDocument")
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
    xml_.Start("w:docPr")
        .Empty("w:view", "w:val", "print")
        .Empty("w:zoom", "w:percent", 100)
        .Empty("w:defaultTabStop", "w:val", 720)
        .End();
    Body();
    xml_.End();
    return std::move(out_);
}

} // namespace
} // namespace wordxml

EngineStatus WriteWordXml(const Document& document, const std::wstring& path, const OptionStore&)
{
    if (path.empty() || PathTooLong(path))
        return EngineStatusCode::IOError;
    try {
        wordxml::DocumentWriter writer(document);
        return WriteWholeFile(NativePath(path), writer.Write());
    } catch (const std::bad_alloc&) {
        return EngineStatusCode::NotEnoughMemory;
    } catch (const std::exception&) {
        return EngineStatusCode::Fail;
    }
}

} // namespace reflowcore
