// One slide: the items of a page's layout, each where the page had it.
// Paragraphs and text boxes become text shapes with no insets, so that the
// text starts where it was printed; pictures, tables and drawings keep
// their boxes.
#include "engines/reflowcore/writers/writer_drawingml.h"
#include "engines/reflowcore/writers/writer_fonts.h"
#include "engines/reflowcore/writers/writer_pptx_internal.h"

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <map>
#include <set>

namespace reflowcore::pptx {
namespace {

template <typename T>
const T* At(const std::vector<T>& items, int32_t index)
{
    return index >= 0 && size_t(index) < items.size() ? &items[size_t(index)] : nullptr;
}

// EMU of a position, kept to what a slide can mean (a hostile box is put
// at the edge of the world, not past what the format holds).
int64_t Coordinate(double points)
{
    return docx::Emu(std::isfinite(points) ? std::clamp(points, -100000.0, 100000.0) : 0.0);
}
int64_t Extent(double points)
{
    return std::max<int64_t>(Coordinate(points), 0);
}

// Text of a paragraph as the slide shows it: a stretch of one run's look.
struct Piece {
    std::wstring_view text;
    const Run* run = nullptr;
    bool breakAfter = false;
};

const char* UnderlineValue(Underline underline)
{
    switch (underline) {
    case Underline::Single:
        return "sng";
    case Underline::Double:
        return "dbl";
    case Underline::Dotted:
        return "dotted";
    case Underline::Dashed:
        return "dash";
    case Underline::Wave:
        return "wavy";
    case Underline::None:
        break;
    }
    return "none";
}

const char* AlignmentValue(Alignment alignment)
{
    switch (alignment) {
    case Alignment::Center:
        return "ctr";
    case Alignment::Right:
        return "r";
    case Alignment::Justify:
        return "just";
    case Alignment::Left:
        break;
    }
    return "l";
}

int64_t Hundredths(double points, double lowest, double highest)
{
    return std::llround(std::clamp(std::isfinite(points) ? points : lowest, lowest, highest) * 100);
}

// The value of a printed number in the list's format ("12", "c", "iv");
// 0 when the text is not one.
int32_t NumberValue(std::wstring_view text, ListFormat format)
{
    if (text.empty() || text.size() > 9)
        return 0;
    int32_t value = 0;
    if (format == ListFormat::Decimal) {
        for (wchar_t c : text) {
            if (c < L'0' || c > L'9')
                return 0;
            value = value * 10 + int32_t(c - L'0');
        }
        return value;
    }
    if (format == ListFormat::LowerLetter || format == ListFormat::UpperLetter) {
        // "aa" follows "z".
        for (wchar_t c : text)
            if (std::towlower(wint_t(c)) != std::towlower(wint_t(text[0])) || !std::iswalpha(wint_t(c)) || c > 0x7F)
                return 0;
        return int32_t(std::towlower(wint_t(text[0])) - L'a' + 1) + 26 * int32_t(text.size() - 1);
    }
    if (format == ListFormat::LowerRoman || format == ListFormat::UpperRoman) {
        int32_t previous = 0;
        for (size_t i = text.size(); i-- > 0;) {
            int32_t digit = 0;
            switch (std::towlower(wint_t(text[i]))) {
            case L'i':
                digit = 1;
                break;
            case L'v':
                digit = 5;
                break;
            case L'x':
                digit = 10;
                break;
            case L'l':
                digit = 50;
                break;
            case L'c':
                digit = 100;
                break;
            case L'd':
                digit = 500;
                break;
            case L'm':
                digit = 1000;
                break;
            default:
                return 0;
            }
            value += digit < previous ? -digit : digit;
            previous = std::max(previous, digit);
        }
        return value > 0 ? value : 0;
    }
    return 0;
}

// The automatic numbering that prints the label ("arabicPeriod" for "3."),
// with the number it starts at; null when no scheme prints it.
const char* AutoNumberScheme(std::wstring_view label, ListFormat format, int32_t& start)
{
    std::string shape;
    if (!label.empty() && label.front() == L'(') {
        shape += '(';
        label.remove_prefix(1);
    }
    if (!label.empty() && (label.back() == L'.' || label.back() == L')')) {
        shape += char(label.back());
        label.remove_suffix(1);
    }
    start = NumberValue(label, format);
    if (start <= 0 || start > 32767)
        return nullptr;
    static const std::map<std::pair<ListFormat, std::string>, const char*> schemes = {
        {{ListFormat::Decimal, "."}, "arabicPeriod"},          {{ListFormat::Decimal, ")"}, "arabicParenR"},
        {{ListFormat::Decimal, "()"}, "arabicParenBoth"},      {{ListFormat::Decimal, ""}, "arabicPlain"},
        {{ListFormat::LowerLetter, "."}, "alphaLcPeriod"},     {{ListFormat::LowerLetter, ")"}, "alphaLcParenR"},
        {{ListFormat::LowerLetter, "()"}, "alphaLcParenBoth"}, {{ListFormat::UpperLetter, "."}, "alphaUcPeriod"},
        {{ListFormat::UpperLetter, ")"}, "alphaUcParenR"},     {{ListFormat::UpperLetter, "()"}, "alphaUcParenBoth"},
        {{ListFormat::LowerRoman, "."}, "romanLcPeriod"},      {{ListFormat::LowerRoman, ")"}, "romanLcParenR"},
        {{ListFormat::LowerRoman, "()"}, "romanLcParenBoth"},  {{ListFormat::UpperRoman, "."}, "romanUcPeriod"},
        {{ListFormat::UpperRoman, ")"}, "romanUcParenR"},      {{ListFormat::UpperRoman, "()"}, "romanUcParenBoth"},
    };
    const auto found = schemes.find({format, shape});
    return found == schemes.end() ? nullptr : found->second;
}

// What the label's characters say of its format, for a paragraph whose
// list the model does not give.
ListFormat GuessedFormat(std::wstring_view label)
{
    for (wchar_t c : label) {
        if (c >= L'0' && c <= L'9')
            return ListFormat::Decimal;
        if (c >= L'a' && c <= L'z')
            return ListFormat::LowerLetter;
        if (c >= L'A' && c <= L'Z')
            return ListFormat::UpperLetter;
    }
    return ListFormat::Bullet;
}

class SlideWriter {
public:
    SlideWriter(Deck& deck, size_t slide, docx::Relationships& relationships, std::string& out)
        : deck_(deck), document_(deck.document), slide_(slide), relationships_(relationships), xml_(out)
    {
    }

    void Item(const LayoutItem& item);

private:
    int32_t NextId() { return nextId_++; }
    void Frame(const Rect& bounds, double rotation = 0);
    void NonVisual(std::string_view element, std::string_view name, std::wstring_view description = {},
                   int32_t hyperlink = -1);
    void TextShape(const Rect& bounds, const std::vector<BlockRef>* content, int32_t paragraph, const TextBox* box);
    void BodyProperties(bool wrap, int32_t direction);
    void Paragraph(int32_t index, bool placed, bool spacing,
                   const std::vector<const LayoutLine*>* placedLines = nullptr);
    bool LinesOnSlide(const reflowcore::Paragraph& paragraph, size_t index, bool placed,
                      std::vector<const LayoutLine*>& lines);
    std::wstring ParagraphProperties(const reflowcore::Paragraph& paragraph,
                                     const std::vector<const LayoutLine*>& lines, bool spacing, bool first);
    std::wstring Bullet(const reflowcore::Paragraph& paragraph);
    void TextRun(const Piece& piece);
    void RunProperties(const char* element, const TextStyle& style, int32_t hyperlink);
    void HyperlinkClick(int32_t hyperlink);
    void ContentParagraphs(const std::vector<BlockRef>& content, int depth, bool& any);
    void Picture(int32_t index, const Rect* bounds);
    std::vector<size_t> RowsOnSlide(const reflowcore::Table& table, size_t index, const Rect& bounds);
    void Table(int32_t index, const Rect& bounds);
    void Cell(const TableCell* cell, int32_t columnSpan, int32_t rowSpan, bool hMerge, bool vMerge);
    void Shape(int32_t index, int depth);
    void DeferredPictures();

    Deck& deck_;
    const Document& document_;
    size_t slide_;
    docx::Relationships& relationships_;
    XmlWriter xml_;
    int32_t nextId_ = 2;
    std::map<int32_t, std::string> imageIds_;
    std::map<int32_t, std::string> linkIds_;
    std::map<int32_t, std::string> slideIds_;
    // Pictures inside text and tables, placed on the slide after them.
    std::vector<int32_t> deferred_;
    std::set<int32_t> placedImages_; // a picture shows once on a slide
    std::set<int32_t> openBoxes_;
};

void SlideWriter::Frame(const Rect& bounds, double rotation)
{
    xml_.Start("a:xfrm");
    if (rotation != 0 && std::isfinite(rotation))
        xml_.Attr("rot", int64_t(std::llround(std::fmod(rotation, 360.0) * 60000)));
    xml_.Start("a:off").Attr("x", Coordinate(bounds.left)).Attr("y", Coordinate(bounds.top)).End();
    xml_.Start("a:ext").Attr("cx", Extent(bounds.Width())).Attr("cy", Extent(bounds.Height())).End();
    xml_.End();
}

void SlideWriter::NonVisual(std::string_view element, std::string_view name, std::wstring_view description,
                            int32_t hyperlink)
{
    const int32_t id = NextId();
    xml_.Start("p:cNvPr").Attr("id", id).Attr("name", std::string_view(std::string(name) + " " + std::to_string(id)));
    if (!description.empty())
        xml_.Attr("descr", description);
    HyperlinkClick(hyperlink);
    xml_.End();
    xml_.Start(element);
}

void SlideWriter::HyperlinkClick(int32_t hyperlink)
{
    const Hyperlink* link = At(document_.hyperlinks, hyperlink);
    if (link == nullptr)
        return;
    if (!link->url.empty()) {
        if (!docx::AllowedUrl(link->url))
            return;
        std::string& id = linkIds_[hyperlink];
        if (id.empty())
            id = relationships_.Add(docx::rel::kHyperlink, link->url, true);
        xml_.Start("a:hlinkClick").Attr("r:id", std::string_view(id)).End();
        return;
    }
    // An internal link jumps to the slide that shows its bookmark.
    const Bookmark* bookmark = At(document_.bookmarks, link->bookmark);
    if (bookmark == nullptr || bookmark->paragraph < 0 || size_t(bookmark->paragraph) >= deck_.paragraphSlide.size())
        return;
    const int32_t target = deck_.paragraphSlide[size_t(bookmark->paragraph)];
    if (target < 0)
        return;
    std::string& id = slideIds_[target];
    if (id.empty())
        id = relationships_.Add(RelType("slide"), "slide" + std::to_string(target + 1) + ".xml");
    xml_.Start("a:hlinkClick").Attr("r:id", std::string_view(id)).Attr("action", "ppaction://hlinksldjump").End();
}

void SlideWriter::BodyProperties(bool wrap, int32_t direction)
{
    xml_.Start("a:bodyPr")
        .Attr("wrap", wrap ? "square" : "none")
        .Attr("lIns", 0)
        .Attr("tIns", 0)
        .Attr("rIns", 0)
        .Attr("bIns", 0)
        .Attr("rtlCol", 0)
        .Attr("anchor", "t");
    if (direction == 1 || direction == 2)
        xml_.Attr("vert", direction == 1 ? "vert" : "vert270");
    xml_.Empty("a:noAutofit").End();
    xml_.Empty("a:lstStyle");
}

// A paragraph of the page's flow (`paragraph`), or the content of a text
// box (`content`), as one text shape.
void SlideWriter::TextShape(const Rect& found, const std::vector<BlockRef>* content, int32_t paragraph,
                            const TextBox* box)
{
    const reflowcore::Paragraph* single = At(document_.paragraphs, paragraph);
    std::vector<const LayoutLine*> lines;
    if (single != nullptr)
        LinesOnSlide(*single, size_t(paragraph), true, lines);
    // The lines break where the page broke them (Paragraph): the reader
    // never wraps them again, whatever its font metrics, so a reader whose
    // font sets a shade wider moves no word to another line.
    const bool wrap = single == nullptr || lines.empty();
    const Rect bounds = found;
    xml_.Start("p:sp").Start("p:nvSpPr");
    NonVisual("p:cNvSpPr", box != nullptr ? "Text Box" : "Text");
    xml_.Attr("txBox", 1).End().Empty("p:nvPr").End();
    xml_.Start("p:spPr");
    Frame(bounds);
    xml_.Start("a:prstGeom").Attr("prst", "rect").Empty("a:avLst").End();
    DrawingFill(xml_, box != nullptr ? box->fill : kNoColour);
    if (box != nullptr)
        DrawingLine(xml_, "a:ln", box->border.colour, box->border.weight, box->border.style);
    xml_.End();
    xml_.Start("p:txBody");
    BodyProperties(wrap, box != nullptr ? box->textDirection : 0);
    bool any = false;
    if (single != nullptr) {
        Paragraph(paragraph, true, false, &lines);
        any = true;
    } else if (content != nullptr) {
        ContentParagraphs(*content, 0, any);
    }
    if (!any)
        xml_.Empty("a:p");
    xml_.End().End();
}

// The paragraphs of a container, tables and text boxes within it read as
// their paragraphs; pictures wait for the end of the slide.
void SlideWriter::ContentParagraphs(const std::vector<BlockRef>& content, int depth, bool& any)
{
    if (depth >= kMaxNesting)
        return;
    for (const BlockRef& block : content) {
        switch (block.kind) {
        case BlockKind::Paragraph:
            if (At(document_.paragraphs, block.index) != nullptr) {
                Paragraph(block.index, false, true);
                any = true;
            }
            break;
        case BlockKind::Table:
            if (const reflowcore::Table* table = At(document_.tables, block.index);
                table != nullptr && !deck_.tableWritten[size_t(block.index)]) {
                deck_.tableWritten[size_t(block.index)] = 1;
                for (const TableRow& row : table->rows)
                    for (const TableCell& cell : row.cells)
                        ContentParagraphs(cell.content, depth + 1, any);
            }
            break;
        case BlockKind::TextBox:
            // A box inside itself is read once.
            if (const TextBox* box = At(document_.textBoxes, block.index);
                box != nullptr && openBoxes_.insert(block.index).second) {
                ContentParagraphs(box->content, depth + 1, any);
                openBoxes_.erase(block.index);
            }
            break;
        case BlockKind::Image:
            if (At(document_.images, block.index) != nullptr)
                deferred_.push_back(block.index);
            break;
        case BlockKind::Shape:
            break;
        }
    }
}

// The lines of a paragraph that this slide shows: all of them, unless the
// paragraph runs over pages (and is on the layout of each); then the lines
// that lie in the slide's box of it, and on its last page all that are
// left. Returns whether the paragraph is shared out so.
bool SlideWriter::LinesOnSlide(const reflowcore::Paragraph& paragraph, size_t index, bool placed,
                               std::vector<const LayoutLine*>& lines)
{
    const int32_t places = placed ? deck_.paragraphPlaces[index] : 1;
    if (places <= 1 || paragraph.lines.empty()) {
        for (const LayoutLine& line : paragraph.lines)
            lines.push_back(&line);
        return false;
    }
    const bool last = ++deck_.paragraphShown[index] >= places;
    size_t& next = deck_.paragraphNextLine[index];
    const Rect* box = nullptr;
    for (const LayoutItem& item : document_.pages[slide_].items)
        if (item.kind == LayoutKind::Paragraph && size_t(item.index) == index)
            box = &item.bounds;
    // Lines go down a page (or a column, then up to the next one): a line
    // that leaves the slide's box, or stands higher than the line before it
    // without moving to a column to its right, is on the next page.
    const LayoutLine* previous = nullptr;
    for (; next < paragraph.lines.size(); ++next) {
        const Rect& line = paragraph.lines[next].box;
        const bool inside = box != nullptr && line.CentreX() >= box->left - 2 && line.CentreX() <= box->right + 2 &&
                            line.CentreY() >= box->top - 2 && line.CentreY() <= box->bottom + 2;
        const bool onward =
            previous == nullptr || line.top >= previous->box.top - 2 || line.left >= previous->box.right - 2;
        if (!last && !(inside && onward))
            break;
        lines.push_back(&paragraph.lines[next]);
        previous = &paragraph.lines[next];
    }
    return true;
}

void SlideWriter::Paragraph(int32_t index, bool placed, bool spacing, const std::vector<const LayoutLine*>* placedLines)
{
    const reflowcore::Paragraph& paragraph = document_.paragraphs[size_t(index)];
    const size_t at = size_t(index);
    std::vector<const LayoutLine*> own;
    if (placedLines == nullptr) {
        for (const LayoutLine& line : paragraph.lines)
            own.push_back(&line);
    }
    const std::vector<const LayoutLine*>& lines = placedLines != nullptr ? *placedLines : own;
    // The slide shows the page's lines, each ending where the page ended
    // it: the words of each run in a row, space separated, are one piece,
    // and a line feed between lines becomes a break of the slide's own.
    // Without layout the runs are the text.
    const bool first = !placed || deck_.paragraphShown[at] <= 1;
    std::vector<Piece> pieces;
    std::wstring joined;
    std::vector<size_t> starts;
    const Run* current = nullptr;
    for (const LayoutLine* line : lines) {
        bool lineStarted = false;
        for (const LayoutWord& word : line->words) {
            if (word.listLabel || word.text.empty())
                continue;
            const Run* run = At(paragraph.runs, word.run);
            if (!joined.empty())
                joined += lineStarted ? L' ' : L'\n';
            if (pieces.empty() || run != current) {
                starts.push_back(joined.size());
                pieces.push_back({{}, run, false});
                current = run;
            }
            joined += word.text;
            lineStarted = true;
        }
    }
    for (size_t p = 0; p < pieces.size(); ++p) {
        const size_t end = p + 1 < starts.size() ? starts[p + 1] : joined.size();
        pieces[p].text = std::wstring_view(joined).substr(starts[p], end - starts[p]);
    }
    if (pieces.empty() && (!placed || deck_.paragraphPlaces[at] <= 1)) {
        pieces.reserve(paragraph.runs.size());
        for (const Run& run : paragraph.runs)
            pieces.push_back({run.text, &run, run.lineBreakAfter});
    }
    xml_.Start("a:p");
    const std::wstring label = ParagraphProperties(paragraph, lines, spacing, first);
    if (!label.empty()) {
        // A label no numbering scheme prints stays as text, a tab before
        // the item's own.
        const Run* run = paragraph.runs.empty() ? nullptr : &paragraph.runs.front();
        TextRun({label, run, false});
    }
    const TextStyle* last = nullptr;
    for (const Piece& piece : pieces) {
        if (piece.run != nullptr && piece.run->inlineImage >= 0 && At(document_.images, piece.run->inlineImage))
            deferred_.push_back(piece.run->inlineImage);
        TextRun(piece);
        if (piece.run != nullptr)
            last = &piece.run->style;
    }
    if (last != nullptr)
        RunProperties("a:endParaRPr", *last, -1);
    xml_.End();
}

std::wstring SlideWriter::ParagraphProperties(const reflowcore::Paragraph& paragraph,
                                              const std::vector<const LayoutLine*>& lines, bool spacing, bool first)
{
    const ParagraphFormat& format = paragraph.format;
    xml_.Start("a:pPr");
    const bool listed = first && !paragraph.listLabel.empty();
    int64_t margin = 0;
    int64_t indent = 0;
    if (listed) {
        const List* list = At(document_.lists, paragraph.list);
        const ListLevel* level =
            list != nullptr && !list->levels.empty()
                ? &list->levels[size_t(std::clamp<int32_t>(paragraph.listLevel, 0, int32_t(list->levels.size()) - 1))]
                : nullptr;
        margin = Extent(level != nullptr ? level->hanging : 18);
        indent = -margin;
    } else if (format.firstLineIndent < 0) {
        margin = Extent(-format.firstLineIndent);
        indent = -margin;
    } else if (first) {
        indent = Extent(format.firstLineIndent);
    }
    if (margin != 0)
        xml_.Attr("marL", std::min<int64_t>(margin, 51206400));
    if (indent != 0)
        xml_.Attr("indent", std::clamp<int64_t>(indent, -51206400, 51206400));
    xml_.Attr("algn", AlignmentValue(format.alignment));
    if (format.rightToLeft)
        xml_.Attr("rtl", 1);
    // The pitch the lines were printed at, where the page shows it: the
    // slide then sets them where they were.
    double pitch = 0;
    if (lines.size() >= 2 && lines.back()->baseline > lines.front()->baseline)
        pitch = (lines.back()->baseline - lines.front()->baseline) / double(lines.size() - 1);
    if (pitch > 0) {
        xml_.Start("a:lnSpc").Empty("a:spcPts", "val", Hundredths(pitch, 0, 1584)).End();
    } else if (format.lineSpacingType != LineSpacingType::Multiple) {
        xml_.Start("a:lnSpc").Empty("a:spcPts", "val", Hundredths(format.lineSpacing, 0, 1584)).End();
    } else if (format.lineSpacing > 0 && format.lineSpacing != 1) {
        xml_.Start("a:lnSpc")
            .Empty("a:spcPct", "val", int64_t(std::llround(std::clamp(format.lineSpacing, 0.1, 9.0) * 100000)))
            .End();
    }
    if (spacing && format.spaceBefore > 0)
        xml_.Start("a:spcBef").Empty("a:spcPts", "val", Hundredths(format.spaceBefore, 0, 1584)).End();
    if (spacing && format.spaceAfter > 0)
        xml_.Start("a:spcAft").Empty("a:spcPts", "val", Hundredths(format.spaceAfter, 0, 1584)).End();
    std::wstring label;
    if (listed)
        label = Bullet(paragraph);
    else
        xml_.Empty("a:buNone");
    xml_.End();
    return label;
}

// The list label as the bullet or number the reader draws; a label that no
// numbering scheme prints is returned, to be written as text.
std::wstring SlideWriter::Bullet(const reflowcore::Paragraph& paragraph)
{
    const List* list = At(document_.lists, paragraph.list);
    const ListLevel* level =
        list != nullptr && !list->levels.empty()
            ? &list->levels[size_t(std::clamp<int32_t>(paragraph.listLevel, 0, int32_t(list->levels.size()) - 1))]
            : nullptr;
    std::wstring label = paragraph.listLabel;
    while (!label.empty() && label.back() == L' ')
        label.pop_back();
    const ListFormat format = level != nullptr ? level->format : GuessedFormat(label);
    if (level != nullptr && level->labelStyle.colour != kNoColour)
        xml_.Start("a:buClr")
            .Empty("a:srgbClr", "val", std::string_view(docx::HexColour(level->labelStyle.colour)))
            .End();
    int32_t start = 0;
    const char* scheme = format == ListFormat::Bullet ? nullptr : AutoNumberScheme(label, format, start);
    if (scheme != nullptr) {
        xml_.Empty("a:buFontTx");
        xml_.Start("a:buAutoNum").Attr("type", scheme);
        if (start != 1)
            xml_.Attr("startAt", start);
        xml_.End();
        return {};
    }
    if (format == ListFormat::Bullet && !label.empty() && label.size() <= 2) {
        const std::wstring font =
            level != nullptr && !level->labelStyle.font.empty() ? OfficeFontName(level->labelStyle) : L"Arial";
        xml_.Start("a:buFont").Attr("typeface", std::wstring_view(font)).End();
        xml_.Start("a:buChar").Attr("char", std::wstring_view(label)).End();
        return {};
    }
    xml_.Empty("a:buNone");
    return label + L"\t";
}

void SlideWriter::RunProperties(const char* element, const TextStyle& style, int32_t hyperlink)
{
    xml_.Start(element);
    if (!document_.language.empty())
        xml_.Attr("lang", std::wstring_view(document_.language));
    xml_.Attr("sz", Hundredths(style.size > 0 ? style.size : 11, 1, 4000));
    xml_.Attr("b", style.Bold() ? 1 : 0).Attr("i", style.italic ? 1 : 0);
    if (style.underline != Underline::None)
        xml_.Attr("u", UnderlineValue(style.underline));
    if (style.strikeThrough)
        xml_.Attr("strike", "sngStrike");
    if (style.smallCaps)
        xml_.Attr("cap", "small");
    if (style.charSpacing != 0 && std::isfinite(style.charSpacing))
        xml_.Attr("spc", Hundredths(style.charSpacing, -400, 400));
    if (style.textRise != 0 && std::isfinite(style.textRise) && style.size > 0 &&
        std::abs(style.textRise) >= style.size * 0.2)
        xml_.Attr("baseline", style.textRise > 0 ? 30000 : -25000);
    xml_.Attr("dirty", 0);
    if (style.colour != kNoColour)
        DrawingFill(xml_, style.colour);
    if (style.highlight != kNoColour)
        xml_.Start("a:highlight").Empty("a:srgbClr", "val", std::string_view(docx::HexColour(style.highlight))).End();
    if (!style.font.empty()) {
        const std::wstring font = OfficeFontName(style);
        xml_.Start("a:latin").Attr("typeface", std::wstring_view(font)).End();
        xml_.Start("a:cs").Attr("typeface", std::wstring_view(font)).End();
    }
    HyperlinkClick(hyperlink);
    if (style.rightToLeft)
        xml_.Empty("a:rtl");
    xml_.End();
}

void SlideWriter::TextRun(const Piece& piece)
{
    static const TextStyle plain;
    const TextStyle& style = piece.run != nullptr ? piece.run->style : plain;
    const int32_t hyperlink = piece.run != nullptr ? piece.run->hyperlink : -1;
    std::wstring_view text = piece.text;
    // Line feeds inside the text are breaks of the slide's own.
    while (true) {
        const size_t feed = text.find(L'\n');
        const std::wstring_view part = text.substr(0, feed);
        if (!part.empty()) {
            xml_.Start("a:r");
            RunProperties("a:rPr", style, hyperlink);
            xml_.Start("a:t").Text(part).End().End();
        }
        if (feed == std::wstring_view::npos)
            break;
        xml_.Start("a:br");
        RunProperties("a:rPr", style, -1);
        xml_.End();
        text.remove_prefix(feed + 1);
    }
    if (piece.breakAfter) {
        xml_.Start("a:br");
        RunProperties("a:rPr", style, -1);
        xml_.End();
    }
}

void SlideWriter::Picture(int32_t index, const Rect* bounds)
{
    const Image& image = document_.images[size_t(index)];
    const std::string& media = deck_.MediaFor(index);
    if (media.empty() || !placedImages_.insert(index).second)
        return;
    std::string& id = imageIds_[index];
    if (id.empty())
        id = relationships_.Add(docx::rel::kImage, "../" + media);
    Rect box = bounds != nullptr && !bounds->Empty() ? *bounds : image.bounds;
    if (box.Empty())
        box = {box.left, box.top, box.left + (image.width > 0 ? image.width : 72),
               box.top + (image.height > 0 ? image.height : 72)};
    xml_.Start("p:pic").Start("p:nvPicPr");
    NonVisual("p:cNvPicPr", "Picture", image.altText, image.hyperlink);
    xml_.Start("a:picLocks").Attr("noChangeAspect", 1).End().End().Empty("p:nvPr").End();
    xml_.Start("p:blipFill").Start("a:blip").Attr("r:embed", std::string_view(id)).End();
    xml_.Start("a:stretch").Empty("a:fillRect").End().End();
    xml_.Start("p:spPr");
    Frame(box);
    xml_.Start("a:prstGeom").Attr("prst", "rect").Empty("a:avLst").End().End();
    xml_.End();
}

void SlideWriter::Cell(const TableCell* cell, int32_t columnSpan, int32_t rowSpan, bool hMerge, bool vMerge)
{
    xml_.Start("a:tc");
    if (columnSpan > 1)
        xml_.Attr("gridSpan", columnSpan);
    if (rowSpan > 1)
        xml_.Attr("rowSpan", rowSpan);
    if (hMerge)
        xml_.Attr("hMerge", 1);
    if (vMerge)
        xml_.Attr("vMerge", 1);
    xml_.Start("a:txBody");
    xml_.Start("a:bodyPr").End().Empty("a:lstStyle");
    bool any = false;
    const bool shown = cell != nullptr && !hMerge && !vMerge;
    if (shown)
        ContentParagraphs(cell->content, 1, any);
    if (!any)
        xml_.Start("a:p").Start("a:endParaRPr").Attr("sz", 800).End().End();
    xml_.End();
    // The margins that put the cell's text where the page had it: from the
    // cell's box to its first paragraph's, on the side the text keeps to.
    double left = 3.6;
    double right = 3.6;
    double top = 0;
    if (shown && !cell->content.empty() && cell->content.front().kind == BlockKind::Paragraph && !cell->bounds.Empty())
        if (const reflowcore::Paragraph* first = At(document_.paragraphs, cell->content.front().index);
            first != nullptr && !first->bounds.Empty() && cell->bounds.Intersects(first->bounds)) {
            const double room = cell->bounds.Width() / 2;
            left = first->format.alignment == Alignment::Right
                       ? 0
                       : std::clamp(first->bounds.left - cell->bounds.left, 0.0, room);
            right = first->format.alignment == Alignment::Right
                        ? std::clamp(cell->bounds.right - first->bounds.right, 0.0, room)
                        : 0;
            top = std::clamp(first->bounds.top - cell->bounds.top, 0.0, cell->bounds.Height() / 2);
        }
    xml_.Start("a:tcPr")
        .Attr("marL", Extent(left))
        .Attr("marR", Extent(right))
        .Attr("marT", Extent(top))
        .Attr("marB", 0);
    if (cell != nullptr) {
        xml_.Attr("anchor", cell->verticalAlignment == VerticalAlignment::Center   ? "ctr"
                            : cell->verticalAlignment == VerticalAlignment::Bottom ? "b"
                                                                                   : "t");
        const std::pair<const char*, const Border*> borders[] = {
            {"a:lnL", &cell->left}, {"a:lnR", &cell->right}, {"a:lnT", &cell->top}, {"a:lnB", &cell->bottom}};
        for (const auto& [element, border] : borders)
            DrawingLine(xml_, element, border->colour, border->weight, border->style);
        DrawingFill(xml_, cell->fill);
    }
    xml_.End().End();
}

// The rows of a table that this slide shows: all of them, unless the table
// runs over pages (and is on the layout of each); then the rows that lie in
// the slide's box of it, and on its last page all that are left, under the
// head rows again where the page repeated them above the rows.
std::vector<size_t> SlideWriter::RowsOnSlide(const reflowcore::Table& table, size_t index, const Rect& bounds)
{
    std::vector<size_t> rows;
    const auto rowBox = [&](size_t row) {
        Rect box;
        for (const TableCell& cell : table.rows[row].cells)
            box = box.United(cell.bounds);
        return box;
    };
    const int32_t places = deck_.tablePlaces[index];
    if (places <= 1) {
        for (size_t r = 0; r < table.rows.size(); ++r)
            rows.push_back(r);
        return rows;
    }
    const bool last = ++deck_.tableShown[index] >= places;
    size_t& next = deck_.tableNextRow[index];
    if (next > 0 && next < table.rows.size()) {
        double head = 0;
        size_t heads = 0;
        for (; heads < next && table.rows[heads].header; ++heads)
            head += rowBox(heads).Height();
        if (heads > 0 && bounds.top + head <= rowBox(next).top + 2)
            for (size_t r = 0; r < heads; ++r)
                rows.push_back(r);
    }
    // Rows go down a page: one that stands higher than the row before it
    // is on the next page.
    for (double above = -1e300; next < table.rows.size(); ++next) {
        const Rect box = rowBox(next);
        const bool inside =
            box.CentreY() >= bounds.top - 2 && box.CentreY() <= bounds.bottom + 2 && box.top >= above - 2;
        if (!last && !inside)
            break;
        rows.push_back(next);
        above = box.top;
    }
    return rows;
}

void SlideWriter::Table(int32_t index, const Rect& found)
{
    const reflowcore::Table& table = document_.tables[size_t(index)];
    const Rect bounds = found.Empty() ? table.bounds : found;
    const std::vector<size_t> rows = RowsOnSlide(table, size_t(index), bounds);
    const size_t columns = std::min<size_t>(docx::GridColumns(table), 1000);
    if (columns == 0 || rows.empty())
        return;
    // Widths as found; a grid the model does not give shares the box.
    std::vector<double> widths(columns, 0);
    double total = 0;
    for (size_t c = 0; c < columns; ++c) {
        widths[c] = c < table.columnWidths.size() && table.columnWidths[c] > 0 && std::isfinite(table.columnWidths[c])
                        ? std::min(table.columnWidths[c], 10000.0)
                        : 0;
        total += widths[c];
    }
    const bool given = std::all_of(widths.begin(), widths.end(), [](double width) { return width > 0; });
    if (!given) {
        total = bounds.Width() > 0 ? bounds.Width() : 72.0 * double(columns);
        std::fill(widths.begin(), widths.end(), total / double(columns));
    }

    xml_.Start("p:graphicFrame").Start("p:nvGraphicFramePr");
    NonVisual("p:cNvGraphicFramePr", "Table");
    xml_.Start("a:graphicFrameLocks").Attr("noGrp", 1).End().End().Empty("p:nvPr").End();
    xml_.Start("p:xfrm").Start("a:off").Attr("x", Coordinate(bounds.left)).Attr("y", Coordinate(bounds.top)).End();
    xml_.Start("a:ext").Attr("cx", Extent(total)).Attr("cy", Extent(bounds.Height())).End().End();
    xml_.Start("a:graphic")
        .Start("a:graphicData")
        .Attr("uri", "http://schemas.openxmlformats.org/drawingml/2006/table");
    xml_.Start("a:tbl").Start("a:tblPr").Attr("firstRow", table.rows[rows.front()].header ? 1 : 0).End();
    xml_.Start("a:tblGrid");
    for (double width : widths)
        xml_.Empty("a:gridCol", "w", Extent(width));
    xml_.End();
    const double rowHeight = bounds.Height() > 0 ? bounds.Height() / double(rows.size()) : 14;
    for (size_t at = 0; at < rows.size(); ++at) {
        const TableRow& row = table.rows[rows[at]];
        double height = row.height;
        if (!(height > 0))
            for (const TableCell& cell : row.cells)
                if (!cell.merged && cell.rowSpan <= 1)
                    height = std::max(height, cell.bounds.Height());
        xml_.Start("a:tr").Attr("h", Extent(height > 0 ? height : rowHeight));
        // Every row has a cell for each grid column: the ones a span
        // covers say which way they are merged. A span is cut where the
        // slide's rows end; a cell under a span from the page before
        // starts afresh.
        size_t column = 0;
        for (const TableCell& cell : row.cells) {
            if (column >= columns)
                break;
            const int32_t span =
                int32_t(std::min<size_t>(size_t(std::clamp(cell.columnSpan, 1, 1000)), columns - column));
            const bool merged = cell.merged && at > 0;
            const int32_t rowSpan =
                merged ? 1 : int32_t(std::clamp<size_t>(size_t(std::max(cell.rowSpan, 1)), 1, rows.size() - at));
            Cell(&cell, span, rowSpan, false, merged);
            for (int32_t s = 1; s < span; ++s)
                Cell(&cell, 1, 1, true, merged);
            column += size_t(span);
        }
        for (; column < columns; ++column)
            Cell(nullptr, 1, 1, false, false);
        xml_.End();
    }
    xml_.End().End().End().End();
}

void SlideWriter::Shape(int32_t index, int depth)
{
    if (At(document_.shapes, index) == nullptr || deck_.shapeWritten[size_t(index)] || depth >= kMaxNesting)
        return;
    deck_.shapeWritten[size_t(index)] = 1;
    const reflowcore::Shape& shape = document_.shapes[size_t(index)];
    if (shape.kind == ShapeKind::Group) {
        xml_.Start("p:grpSp").Start("p:nvGrpSpPr");
        NonVisual("p:cNvGrpSpPr", "Group");
        xml_.End().Empty("p:nvPr").End();
        // The children keep their page positions: the group's own frame
        // maps its box onto itself.
        xml_.Start("p:grpSpPr").Start("a:xfrm");
        for (const auto& [offset, extent] : {std::pair{"a:off", "a:ext"}, std::pair{"a:chOff", "a:chExt"}}) {
            xml_.Start(offset).Attr("x", Coordinate(shape.bounds.left)).Attr("y", Coordinate(shape.bounds.top)).End();
            xml_.Start(extent).Attr("cx", Extent(shape.bounds.Width())).Attr("cy", Extent(shape.bounds.Height())).End();
        }
        xml_.End().End();
        for (int32_t child : shape.children)
            Shape(child, depth + 1);
        xml_.End();
        return;
    }
    xml_.Start("p:sp").Start("p:nvSpPr");
    NonVisual("p:cNvSpPr", shape.kind == ShapeKind::Line ? "Line" : "Shape");
    xml_.End().Empty("p:nvPr").End();
    xml_.Start("p:spPr");
    Frame(shape.bounds, shape.rotation);
    DrawingGeometry(xml_, shape);
    DrawingFill(xml_, shape.kind == ShapeKind::Line ? kNoColour : shape.fill);
    DrawingLine(xml_, "a:ln", shape.lineColour, shape.lineWeight, shape.lineStyle);
    xml_.End().End();
}

void SlideWriter::DeferredPictures()
{
    for (size_t i = 0; i < deferred_.size(); ++i)
        Picture(deferred_[i], nullptr);
    deferred_.clear();
}

void SlideWriter::Item(const LayoutItem& item)
{
    switch (item.kind) {
    case LayoutKind::Paragraph:
        if (const reflowcore::Paragraph* paragraph = At(document_.paragraphs, item.index);
            paragraph != nullptr && !paragraph->runs.empty())
            TextShape(item.bounds.Empty() ? paragraph->bounds : item.bounds, nullptr, item.index, nullptr);
        break;
    case LayoutKind::TextBox:
        if (const TextBox* box = At(document_.textBoxes, item.index)) {
            openBoxes_.insert(item.index);
            TextShape(item.bounds.Empty() ? box->bounds : item.bounds, &box->content, -1, box);
            openBoxes_.erase(item.index);
        }
        break;
    case LayoutKind::Image:
        if (At(document_.images, item.index) != nullptr)
            Picture(item.index, &item.bounds);
        break;
    case LayoutKind::Table:
        if (At(document_.tables, item.index) != nullptr &&
            (!deck_.tableWritten[size_t(item.index)] || deck_.tablePlaces[size_t(item.index)] > 1)) {
            deck_.tableWritten[size_t(item.index)] = 1;
            Table(item.index, item.bounds);
        }
        break;
    case LayoutKind::Graphic:
    case LayoutKind::Group:
        Shape(item.index, 0);
        break;
    }
    DeferredPictures();
}

} // namespace

std::string SlideXml(Deck& deck, size_t slide, docx::Relationships& relationships)
{
    const PageLayout& page = deck.document.pages[slide];
    std::string out;
    XmlWriter xml = StartSlidePart(out, "p:sld", 2048 + page.items.size() * 1024);
    xml.Start("p:cSld").Start("p:spTree");
    EmptyShapeTree(xml);
    {
        SlideWriter writer(deck, slide, relationships, out);
        for (const LayoutItem& item : page.items)
            writer.Item(item);
    }
    xml.End().End();
    xml.Start("p:clrMapOvr").Empty("a:masterClrMapping").End();
    xml.End();
    return out;
}

} // namespace reflowcore::pptx
