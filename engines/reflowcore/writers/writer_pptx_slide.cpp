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

// Looks up a model index and returns null when it is negative (the model's -1 for none) or past
// the end, so broken references are skipped. The sign is tested before the cast, since -1 as
// size_t would be a huge number. The pointer leads into the vector itself and lasts as long as
// that vector is unchanged.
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
// A size may not be negative in the format, so a box whose right edge lies left of its left edge
// gets a width of 0. Positions go through Coordinate directly and may be negative.
int64_t Extent(double points)
{
    return std::max<int64_t>(Coordinate(points), 0);
}

// Text of a paragraph as the slide shows it: a stretch of one run's look.
struct Piece {
    // A view, not a copy: it points into the joined text built in Paragraph, into a run's own text
    // or into a label. That string must stay alive and unchanged until TextRun has written the
    // piece.
    std::wstring_view text;
    // Null when the word names no valid run; TextRun then writes the text in a default style,
    // without a link.
    const Run* run = nullptr;
    // Set from the run's own line break when the text comes straight from the runs. Text taken
    // from layout lines carries its breaks as line feeds instead.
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

// Sizes and spacings are written in hundredths of a point: 12.5 gives 1250. The clamp comes before
// the rounding, so a huge value cannot overflow llround, and a value that is not finite becomes
// the lowest one allowed.
int64_t Hundredths(double points, double lowest, double highest)
{
    return std::llround(std::clamp(std::isfinite(points) ? points : lowest, lowest, highest) * 100);
}

// The value of a printed number in the list's format ("12", "c", "iv");
// 0 when the text is not one.
int32_t NumberValue(std::wstring_view text, ListFormat format)
{
    // Nine digits is the longest decimal that surely fits: 999999999 is below the int32_t limit,
    // so the loop below cannot overflow.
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
        // The letter gives 1 to 26 and each repetition adds a full alphabet: "c" is 3, "aa" is 1 +
        // 26 = 27, "bb" is 28. Mixed letters such as "ab" have already returned 0.
        return int32_t(std::towlower(wint_t(text[0])) - L'a' + 1) + 26 * int32_t(text.size() - 1);
    }
    if (format == ListFormat::LowerRoman || format == ListFormat::UpperRoman) {
        int32_t previous = 0;
        // Read from the right, a digit smaller than the largest one seen so far is subtracted,
        // otherwise added. "xiv" runs +5, -1, +10 and gives 14. The order of the digits is not
        // checked further.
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
    // The shape collects the punctuation around the number: "(c)" leaves "c" with shape "()", "3."
    // leaves "3" with shape ".". A lone opening bracket gives "(", which the table does not hold,
    // so such a label ends up as text.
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
    // 32767 is the highest start number the format accepts. Zero covers both a printed "0" and a
    // text that is no number in this format.
    if (start <= 0 || start > 32767)
        return nullptr;
    // Built on the first call and kept. Bare numbers have a scheme in decimal alone; a bare letter
    // or roman numeral is not found and returns null.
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
    // The first ASCII letter or digit decides, so roman numerals are taken for letters. "i."
    // becomes letter 9, which still prints as "i."; "iv." fails in NumberValue because its letters
    // differ, and is then written as text. A label without letters or digits counts as a bullet.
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

// Writes the shapes of one slide, one layout item at a time in the order given, which is also
// their stacking order. What must not repeat within a slide is kept here; what is shared out
// between slides is kept in the Deck, so slides have to be written in page order and each one
// once.
class SlideWriter {
public:
    SlideWriter(Deck& deck, size_t slide, docx::Relationships& relationships, std::string& out)
        : m_deck(deck), m_document(deck.document), m_slide(slide), m_relationships(relationships), m_xml(out)
    {
    }

    void Item(const LayoutItem& item);

private:
    int32_t NextId() { return m_nextId++; }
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

    Deck& m_deck;
    const Document& m_document;
    size_t m_slide;
    docx::Relationships& m_relationships;
    XmlWriter m_xml;
    // Numbers every shape, picture, table and group of the slide through NextId, so no two of them
    // share an id. It starts at 2 because the counter does not cover the root of the shape tree,
    // which EmptyShapeTree writes.
    int32_t m_nextId = 2;
    // The relationship ids already handed out, by image, by hyperlink and by target slide. An
    // empty string means not added yet, so a link used by ten runs adds one relationship.
    std::map<int32_t, std::string> m_imageIds;
    std::map<int32_t, std::string> m_linkIds;
    std::map<int32_t, std::string> m_slideIds;
    // Pictures inside text and tables, placed on the slide after them.
    std::vector<int32_t> m_deferred;
    std::set<int32_t> m_placedImages; // a picture shows once on a slide
    // The text boxes being read at this moment, from the outermost inwards. An index leaves the
    // set when its box is done, so the same box may be read again later but not inside itself.
    std::set<int32_t> m_openBoxes;
};

void SlideWriter::Frame(const Rect& bounds, double rotation)
{
    m_xml.Start("a:xfrm");
    // Angles are in 60000ths of a degree and fmod keeps the sign: 450 degrees becomes 90 and is
    // written as 5400000, -90 as -5400000.
    if (rotation != 0 && std::isfinite(rotation))
        m_xml.Attr("rot", int64_t(std::llround(std::fmod(rotation, 360.0) * 60000)));
    m_xml.Start("a:off").Attr("x", Coordinate(bounds.left)).Attr("y", Coordinate(bounds.top)).End();
    m_xml.Start("a:ext").Attr("cx", Extent(bounds.Width())).Attr("cy", Extent(bounds.Height())).End();
    m_xml.End();
}

// Writes the shape's id, name and link, then leaves the given element open so that the caller can
// add its own attributes or locks. The caller must end that element. The id is part of the name,
// which keeps names such as "Text 5" distinct.
void SlideWriter::NonVisual(std::string_view element, std::string_view name, std::wstring_view description,
                            int32_t hyperlink)
{
    const int32_t id = NextId();
    m_xml.Start("p:cNvPr").Attr("id", id).Attr("name", std::string_view(std::string(name) + " " + std::to_string(id)));
    if (!description.empty())
        m_xml.Attr("descr", description);
    // The link is a child element, so it has to follow the last attribute of p:cNvPr.
    HyperlinkClick(hyperlink);
    m_xml.End();
    m_xml.Start(element);
}

// Writes the click action of a run or shape as a child of the element that is open. When the link
// cannot be resolved or its address is not allowed, nothing is written and the text or picture
// stays without a link.
void SlideWriter::HyperlinkClick(int32_t hyperlink)
{
    const Hyperlink* link = At(m_document.hyperlinks, hyperlink);
    if (link == nullptr)
        return;
    if (!link->url.empty()) {
        if (!docx::AllowedUrl(link->url))
            return;
        std::string& id = m_linkIds[hyperlink];
        if (id.empty())
            id = m_relationships.Add(docx::rel::kHyperlink, link->url, true);
        m_xml.Start("a:hlinkClick").Attr("r:id", std::string_view(id)).End();
        return;
    }
    // An internal link jumps to the slide that shows its bookmark.
    const Bookmark* bookmark = At(m_document.bookmarks, link->bookmark);
    if (bookmark == nullptr || bookmark->paragraph < 0 || size_t(bookmark->paragraph) >= m_deck.paragraphSlide.size())
        return;
    // The target is the first slide that shows the bookmark's paragraph. It is counted from 0
    // while the part names count from 1, so target 2 is "slide3.xml". Bookmarks on the same slide
    // share one relationship, since the cache is keyed by slide.
    const int32_t target = m_deck.paragraphSlide[size_t(bookmark->paragraph)];
    if (target < 0)
        return;
    std::string& id = m_slideIds[target];
    if (id.empty())
        id = m_relationships.Add(RelType("slide"), "slide" + std::to_string(target + 1) + ".xml");
    m_xml.Start("a:hlinkClick").Attr("r:id", std::string_view(id)).Attr("action", "ppaction://hlinksldjump").End();
}

// The insets are written as zeros because leaving them out gives the format's default margins,
// which would move the text off its printed position. Automatic fitting is off, so the reader
// changes neither the box nor the text size.
void SlideWriter::BodyProperties(bool wrap, int32_t direction)
{
    m_xml.Start("a:bodyPr")
        .Attr("wrap", wrap ? "square" : "none")
        .Attr("lIns", 0)
        .Attr("tIns", 0)
        .Attr("rIns", 0)
        .Attr("bIns", 0)
        .Attr("rtlCol", 0)
        .Attr("anchor", "t");
    if (direction == 1 || direction == 2)
        m_xml.Attr("vert", direction == 1 ? "vert" : "vert270");
    m_xml.Empty("a:noAutofit").End();
    m_xml.Empty("a:lstStyle");
}

// A paragraph of the page's flow (`paragraph`), or the content of a text
// box (`content`), as one text shape.
void SlideWriter::TextShape(const Rect& found, const std::vector<BlockRef>* content, int32_t paragraph,
                            const TextBox* box)
{
    // Null for a text box, which passes -1 here and its blocks in the content argument.
    const reflowcore::Paragraph* single = At(m_document.paragraphs, paragraph);
    std::vector<const LayoutLine*> lines;
    // This must run before Paragraph: it takes the paragraph's next lines and counts this slide in
    // paragraphShown, which Paragraph reads to tell the first slide from a later one. A second
    // call for the same item would take lines that belong to a later slide.
    if (single != nullptr)
        LinesOnSlide(*single, size_t(paragraph), true, lines);
    // The lines break where the page broke them (Paragraph): the reader
    // never wraps them again, whatever its font metrics, so a reader whose
    // font sets a shade wider moves no word to another line.
    const bool wrap = single == nullptr || lines.empty();
    const Rect bounds = found;
    m_xml.Start("p:sp").Start("p:nvSpPr");
    NonVisual("p:cNvSpPr", box != nullptr ? "Text Box" : "Text");
    m_xml.Attr("txBox", 1).End().Empty("p:nvPr").End();
    m_xml.Start("p:spPr");
    Frame(bounds);
    m_xml.Start("a:prstGeom").Attr("prst", "rect").Empty("a:avLst").End();
    // The order of position, geometry, fill and outline is fixed by the schema, and a reader may
    // reject the slide if it changes.
    DrawingFill(m_xml, box != nullptr ? box->fill : kNoColour);
    if (box != nullptr)
        DrawingLine(m_xml, "a:ln", box->border.colour, box->border.weight, box->border.style);
    m_xml.End();
    m_xml.Start("p:txBody");
    BodyProperties(wrap, box != nullptr ? box->textDirection : 0);
    bool any = false;
    if (single != nullptr) {
        // Spacing before and after is left out, because the frame already stands where the
        // paragraph was printed and extra space would push the text down. Paragraphs stacked
        // inside a box do get it.
        Paragraph(paragraph, true, false, &lines);
        any = true;
    } else if (content != nullptr) {
        ContentParagraphs(*content, 0, any);
    }
    // A text body needs at least one paragraph, even when the box has no content or its blocks
    // gave none.
    if (!any)
        m_xml.Empty("a:p");
    m_xml.End().End();
}

// The paragraphs of a container, tables and text boxes within it read as
// their paragraphs; pictures wait for the end of the slide.
void SlideWriter::ContentParagraphs(const std::vector<BlockRef>& content, int depth, bool& any)
{
    // Tables and boxes may hold each other to any depth in the model; content below this limit is
    // dropped so that the recursion ends.
    if (depth >= kMaxNesting)
        return;
    for (const BlockRef& block : content) {
        switch (block.kind) {
        case BlockKind::Paragraph:
            if (At(m_document.paragraphs, block.index) != nullptr) {
                // Not placed and with spacing: the paragraph is written whole, outside the sharing
                // of lines between slides, and its distance to its neighbours comes from its
                // format because no frame positions it.
                Paragraph(block.index, false, true);
                any = true;
            }
            break;
        case BlockKind::Table:
            if (const reflowcore::Table* table = At(m_document.tables, block.index);
                table != nullptr && !m_deck.tableWritten[size_t(block.index)]) {
                // Marked before its cells are read, so a table that contains itself is not entered
                // twice. The mark lasts for the whole deck, and Item checks it too.
                m_deck.tableWritten[size_t(block.index)] = 1;
                for (const TableRow& row : table->rows)
                    for (const TableCell& cell : row.cells)
                        ContentParagraphs(cell.content, depth + 1, any);
            }
            break;
        case BlockKind::TextBox:
            // A box inside itself is read once.
            if (const TextBox* box = At(m_document.textBoxes, block.index);
                box != nullptr && m_openBoxes.insert(block.index).second) {
                ContentParagraphs(box->content, depth + 1, any);
                m_openBoxes.erase(block.index);
            }
            break;
        case BlockKind::Image:
            if (At(m_document.images, block.index) != nullptr)
                m_deferred.push_back(block.index);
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
    // Content of a box or cell counts as one place, so it is written whole and touches none of the
    // deck's counters.
    const int32_t places = placed ? m_deck.paragraphPlaces[index] : 1;
    if (places <= 1 || paragraph.lines.empty()) {
        for (const LayoutLine& line : paragraph.lines)
            lines.push_back(&line);
        return false;
    }
    // Counts this slide as one more that shows the paragraph. For a paragraph on three pages the
    // calls count 1, 2 and 3, and the third is the last. This holds only if the slides are written
    // in page order.
    const bool last = ++m_deck.paragraphShown[index] >= places;
    size_t& next = m_deck.paragraphNextLine[index];
    const Rect* box = nullptr;
    for (const LayoutItem& item : m_document.pages[m_slide].items)
        if (item.kind == LayoutKind::Paragraph && size_t(item.index) == index)
            box = &item.bounds;
    // Lines go down a page (or a column, then up to the next one): a line
    // that leaves the slide's box, or stands higher than the line before it
    // without moving to a column to its right, is on the next page.
    const LayoutLine* previous = nullptr;
    for (; next < paragraph.lines.size(); ++next) {
        const Rect& line = paragraph.lines[next].box;
        // A line belongs to the box when its centre does, with 2 points to spare for rounding.
        // Without a box nothing counts as inside, and the lines wait for a later slide.
        const bool inside = box != nullptr && line.CentreX() >= box->left - 2 && line.CentreX() <= box->right + 2 &&
                            line.CentreY() >= box->top - 2 && line.CentreY() <= box->bottom + 2;
        const bool onward =
            previous == nullptr || line.top >= previous->box.top - 2 || line.left >= previous->box.right - 2;
        // The last page takes whatever is left without testing it, so a line whose position fits
        // no page is still shown somewhere.
        if (!last && !(inside && onward))
            break;
        lines.push_back(&paragraph.lines[next]);
        previous = &paragraph.lines[next];
    }
    return true;
}

void SlideWriter::Paragraph(int32_t index, bool placed, bool spacing, const std::vector<const LayoutLine*>* placedLines)
{
    const reflowcore::Paragraph& paragraph = m_document.paragraphs[size_t(index)];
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
    const bool first = !placed || m_deck.paragraphShown[at] <= 1;
    std::vector<Piece> pieces;
    std::wstring joined;
    std::vector<size_t> starts;
    const Run* current = nullptr;
    for (const LayoutLine* line : lines) {
        bool lineStarted = false;
        for (const LayoutWord& word : line->words) {
            // The printed label is skipped because ParagraphProperties puts it back as a bullet, a
            // number or text; keeping it here would show it twice.
            if (word.listLabel || word.text.empty())
                continue;
            const Run* run = At(paragraph.runs, word.run);
            // The separator goes in before a new piece starts, so it ends the piece before it:
            // "Hello" and "world" in two runs of one line become "Hello " and "world", starting at
            // 0 and 6. A line without usable words adds no break.
            if (!joined.empty())
                joined += lineStarted ? L' ' : L'\n';
            // The test for an empty list matters when the first word has no valid run: both
            // pointers are then null, and no piece would be started for it.
            if (pieces.empty() || run != current) {
                starts.push_back(joined.size());
                pieces.push_back({{}, run, false});
                current = run;
            }
            joined += word.text;
            lineStarted = true;
        }
    }
    // Offsets are turned into views only now, because appending to the joined text may move its
    // storage. It must not be changed after this loop.
    for (size_t p = 0; p < pieces.size(); ++p) {
        const size_t end = p + 1 < starts.size() ? starts[p + 1] : joined.size();
        pieces[p].text = std::wstring_view(joined).substr(starts[p], end - starts[p]);
    }
    // The runs stand in for missing layout words only when the paragraph is on one page. For a
    // shared one, a slide that got no lines would otherwise print the whole paragraph again.
    if (pieces.empty() && (!placed || m_deck.paragraphPlaces[at] <= 1)) {
        pieces.reserve(paragraph.runs.size());
        for (const Run& run : paragraph.runs)
            pieces.push_back({run.text, &run, run.lineBreakAfter});
    }
    m_xml.Start("a:p");
    // The properties have to be the first child of the paragraph, before any run. The result is
    // empty when the label became a real bullet or number, or when there is none to show.
    const std::wstring label = ParagraphProperties(paragraph, lines, spacing, first);
    if (!label.empty()) {
        // A label no numbering scheme prints stays as text, a tab before
        // the item's own.
        const Run* run = paragraph.runs.empty() ? nullptr : &paragraph.runs.front();
        TextRun({label, run, false});
    }
    const TextStyle* last = nullptr;
    for (const Piece& piece : pieces) {
        if (piece.run != nullptr && piece.run->inlineImage >= 0 && At(m_document.images, piece.run->inlineImage))
            m_deferred.push_back(piece.run->inlineImage);
        TextRun(piece);
        if (piece.run != nullptr)
            last = &piece.run->style;
    }
    // The properties of the paragraph's end, taken from the last run that has a style, so that
    // text typed there keeps its look. They must follow the runs, and they carry no link.
    if (last != nullptr)
        RunProperties("a:endParaRPr", *last, -1);
    m_xml.End();
}

std::wstring SlideWriter::ParagraphProperties(const reflowcore::Paragraph& paragraph,
                                              const std::vector<const LayoutLine*>& lines, bool spacing, bool first)
{
    const ParagraphFormat& format = paragraph.format;
    m_xml.Start("a:pPr");
    const bool listed = first && !paragraph.listLabel.empty();
    int64_t margin = 0;
    int64_t indent = 0;
    if (listed) {
        const List* list = At(m_document.lists, paragraph.list);
        // The level is clamped into the list's range, so a paragraph at level 7 of a three-level
        // list uses the third level.
        const ListLevel* level =
            list != nullptr && !list->levels.empty()
                ? &list->levels[size_t(std::clamp<int32_t>(paragraph.listLevel, 0, int32_t(list->levels.size()) - 1))]
                : nullptr;
        // The whole item moves right by the hanging width and its first line back by the same
        // amount, so the label stands at the edge of the box and the text after it lines up. A
        // hang of 18 points gives 228600 and -228600 EMU; 18 is also used when no level is known.
        margin = Extent(level != nullptr ? level->hanging : 18);
        indent = -margin;
    } else if (format.firstLineIndent < 0) {
        margin = Extent(-format.firstLineIndent);
        indent = -margin;
    } else if (first) {
        // A later slide of the same paragraph begins in the middle of it, so its first line there
        // gets no indent.
        indent = Extent(format.firstLineIndent);
    }
    // 51206400 EMU, or 4032 points, is the largest margin or indent the format allows.
    if (margin != 0)
        m_xml.Attr("marL", std::min<int64_t>(margin, 51206400));
    if (indent != 0)
        m_xml.Attr("indent", std::clamp<int64_t>(indent, -51206400, 51206400));
    m_xml.Attr("algn", AlignmentValue(format.alignment));
    if (format.rightToLeft)
        m_xml.Attr("rtl", 1);
    // The pitch the lines were printed at, where the page shows it: the
    // slide then sets them where they were.
    double pitch = 0;
    // The mean distance from the first baseline to the last: baselines at 100, 114 and 128 give
    // (128 - 100) / 2 = 14 points, written as 1400. When the last line stands no lower than the
    // first, as after a change of column, no pitch is taken and the format's line spacing applies.
    if (lines.size() >= 2 && lines.back()->baseline > lines.front()->baseline)
        pitch = (lines.back()->baseline - lines.front()->baseline) / double(lines.size() - 1);
    if (pitch > 0) {
        // From here on the order of the children (line spacing, space before, space after, bullet)
        // is the schema's.
        m_xml.Start("a:lnSpc").Empty("a:spcPts", "val", Hundredths(pitch, 0, 1584)).End();
    } else if (format.lineSpacingType != LineSpacingType::Multiple) {
        m_xml.Start("a:lnSpc").Empty("a:spcPts", "val", Hundredths(format.lineSpacing, 0, 1584)).End();
    } else if (format.lineSpacing > 0 && format.lineSpacing != 1) {
        m_xml.Start("a:lnSpc")
            .Empty("a:spcPct", "val", int64_t(std::llround(std::clamp(format.lineSpacing, 0.1, 9.0) * 100000)))
            .End();
    }
    if (spacing && format.spaceBefore > 0)
        m_xml.Start("a:spcBef").Empty("a:spcPts", "val", Hundredths(format.spaceBefore, 0, 1584)).End();
    if (spacing && format.spaceAfter > 0)
        m_xml.Start("a:spcAft").Empty("a:spcPts", "val", Hundredths(format.spaceAfter, 0, 1584)).End();
    std::wstring label;
    // Bullet writes into the open paragraph properties, so it must run before they are ended.
    if (listed)
        label = Bullet(paragraph);
    else
        m_xml.Empty("a:buNone");
    m_xml.End();
    return label;
}

// The list label as the bullet or number the reader draws; a label that no
// numbering scheme prints is returned, to be written as text.
std::wstring SlideWriter::Bullet(const reflowcore::Paragraph& paragraph)
{
    const List* list = At(m_document.lists, paragraph.list);
    const ListLevel* level =
        list != nullptr && !list->levels.empty()
            ? &list->levels[size_t(std::clamp<int32_t>(paragraph.listLevel, 0, int32_t(list->levels.size()) - 1))]
            : nullptr;
    std::wstring label = paragraph.listLabel;
    while (!label.empty() && label.back() == L' ')
        label.pop_back();
    // The list level knows whether "i." is a roman numeral or a letter; without a level the
    // characters themselves have to tell.
    const ListFormat format = level != nullptr ? level->format : GuessedFormat(label);
    // The colour comes before the font, and the font before the bullet or number itself; the
    // schema allows no other order.
    if (level != nullptr && level->labelStyle.colour != kNoColour)
        m_xml.Start("a:buClr")
            .Empty("a:srgbClr", "val", std::string_view(docx::HexColour(level->labelStyle.colour)))
            .End();
    int32_t start = 0;
    const char* scheme = format == ListFormat::Bullet ? nullptr : AutoNumberScheme(label, format, start);
    if (scheme != nullptr) {
        m_xml.Empty("a:buFontTx");
        m_xml.Start("a:buAutoNum").Attr("type", scheme);
        // The start is the number that was printed. A placed item sits alone in its text shape, so
        // without this attribute the item "3." would be drawn as "1."; 1 is the default and needs
        // no attribute.
        if (start != 1)
            m_xml.Attr("startAt", start);
        m_xml.End();
        return {};
    }
    // Two characters leave room for a symbol that takes a surrogate pair. A longer bullet goes out
    // as text below.
    if (format == ListFormat::Bullet && !label.empty() && label.size() <= 2) {
        const std::wstring font =
            level != nullptr && !level->labelStyle.font.empty() ? OfficeFontName(level->labelStyle) : L"Arial";
        m_xml.Start("a:buFont").Attr("typeface", std::wstring_view(font)).End();
        m_xml.Start("a:buChar").Attr("char", std::wstring_view(label)).End();
        return {};
    }
    // The reader is told to draw no bullet, since the label returned here becomes the paragraph's
    // first run.
    m_xml.Empty("a:buNone");
    return label + L"\t";
}

// Writes the look of a run, a break or a paragraph's end under the element name given. The
// attributes come first, then the children in the schema's order: fill, highlight, fonts, link,
// direction.
void SlideWriter::RunProperties(const char* element, const TextStyle& style, int32_t hyperlink)
{
    m_xml.Start(element);
    if (!m_document.language.empty())
        m_xml.Attr("lang", std::wstring_view(m_document.language));
    // Sizes run from 1 to 4000 points, written as 100 to 400000. A size of zero or less counts as
    // unknown and becomes 11 points.
    m_xml.Attr("sz", Hundredths(style.size > 0 ? style.size : 11, 1, 4000));
    m_xml.Attr("b", style.Bold() ? 1 : 0).Attr("i", style.italic ? 1 : 0);
    if (style.underline != Underline::None)
        m_xml.Attr("u", UnderlineValue(style.underline));
    if (style.strikeThrough)
        m_xml.Attr("strike", "sngStrike");
    if (style.smallCaps)
        m_xml.Attr("cap", "small");
    if (style.charSpacing != 0 && std::isfinite(style.charSpacing))
        m_xml.Attr("spc", Hundredths(style.charSpacing, -400, 400));
    // A small shift is ignored as noise of the layout: at 10 points, a rise of 2 or more becomes
    // superscript and a drop of 2 or more becomes subscript. The amount is fixed at 30 percent up
    // or 25 percent down, whatever the real shift.
    if (style.textRise != 0 && std::isfinite(style.textRise) && style.size > 0 &&
        std::abs(style.textRise) >= style.size * 0.2)
        m_xml.Attr("baseline", style.textRise > 0 ? 30000 : -25000);
    m_xml.Attr("dirty", 0);
    if (style.colour != kNoColour)
        DrawingFill(m_xml, style.colour);
    if (style.highlight != kNoColour)
        m_xml.Start("a:highlight").Empty("a:srgbClr", "val", std::string_view(docx::HexColour(style.highlight))).End();
    if (!style.font.empty()) {
        const std::wstring font = OfficeFontName(style);
        m_xml.Start("a:latin").Attr("typeface", std::wstring_view(font)).End();
        m_xml.Start("a:cs").Attr("typeface", std::wstring_view(font)).End();
    }
    HyperlinkClick(hyperlink);
    if (style.rightToLeft)
        m_xml.Empty("a:rtl");
    m_xml.End();
}

// Splits the text at its line feeds: "a\nb" gives a run, a break and a run. An empty stretch gives
// no run, so two feeds in a row are simply two breaks.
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
            m_xml.Start("a:r");
            RunProperties("a:rPr", style, hyperlink);
            m_xml.Start("a:t").Text(part).End().End();
        }
        if (feed == std::wstring_view::npos)
            break;
        m_xml.Start("a:br");
        // A break carries the run's style too, so that its line gets the same height, but no link,
        // since there is nothing to click.
        RunProperties("a:rPr", style, -1);
        m_xml.End();
        text.remove_prefix(feed + 1);
    }
    if (piece.breakAfter) {
        m_xml.Start("a:br");
        RunProperties("a:rPr", style, -1);
        m_xml.End();
    }
}

// The index must be valid; the callers check it with At. Null bounds mean that the picture was
// found inside text or a table and stands where the image itself says.
void SlideWriter::Picture(int32_t index, const Rect* bounds)
{
    const Image& image = m_document.images[size_t(index)];
    const std::string& media = m_deck.MediaFor(index);
    // The media is asked for first, so an image without any is not marked as placed. The insert
    // then lets the first use on the slide decide the position and drops later ones.
    if (media.empty() || !m_placedImages.insert(index).second)
        return;
    std::string& id = m_imageIds[index];
    // Slides lie one folder below ppt/, and media names are relative to ppt/, which is why the
    // path goes up one level.
    if (id.empty())
        id = m_relationships.Add(docx::rel::kImage, "../" + media);
    // The box comes from the layout, then from the image. If both are empty, the image's corner is
    // kept and its width and height are used, with 72 points (one inch) for a side that has none.
    Rect box = bounds != nullptr && !bounds->Empty() ? *bounds : image.bounds;
    if (box.Empty())
        box = {box.left, box.top, box.left + (image.width > 0 ? image.width : 72),
               box.top + (image.height > 0 ? image.height : 72)};
    m_xml.Start("p:pic").Start("p:nvPicPr");
    NonVisual("p:cNvPicPr", "Picture", image.altText, image.hyperlink);
    m_xml.Start("a:picLocks").Attr("noChangeAspect", 1).End().End().Empty("p:nvPr").End();
    m_xml.Start("p:blipFill").Start("a:blip").Attr("r:embed", std::string_view(id)).End();
    m_xml.Start("a:stretch").Empty("a:fillRect").End().End();
    m_xml.Start("p:spPr");
    Frame(box);
    m_xml.Start("a:prstGeom").Attr("prst", "rect").Empty("a:avLst").End().End();
    m_xml.End();
}

// Writes one grid position. A null cell fills a column that the row does not describe; a position
// covered by a span keeps its borders and fill but not its text, which stays in the cell where the
// span starts.
void SlideWriter::Cell(const TableCell* cell, int32_t columnSpan, int32_t rowSpan, bool hMerge, bool vMerge)
{
    m_xml.Start("a:tc");
    if (columnSpan > 1)
        m_xml.Attr("gridSpan", columnSpan);
    if (rowSpan > 1)
        m_xml.Attr("rowSpan", rowSpan);
    if (hMerge)
        m_xml.Attr("hMerge", 1);
    if (vMerge)
        m_xml.Attr("vMerge", 1);
    m_xml.Start("a:txBody");
    m_xml.Start("a:bodyPr").End().Empty("a:lstStyle");
    bool any = false;
    const bool shown = cell != nullptr && !hMerge && !vMerge;
    // Depth starts at 1 because the table itself is already one level of nesting.
    if (shown)
        ContentParagraphs(cell->content, 1, any);
    // Every cell needs a paragraph. Its size of 8 points keeps an empty cell from forcing its row
    // higher, as the larger default size could.
    if (!any)
        m_xml.Start("a:p").Start("a:endParaRPr").Attr("sz", 800).End().End();
    m_xml.End();
    // The margins that put the cell's text where the page had it: from the
    // cell's box to its first paragraph's, on the side the text keeps to.
    double left = 3.6;
    double right = 3.6;
    double top = 0;
    if (shown && !cell->content.empty() && cell->content.front().kind == BlockKind::Paragraph && !cell->bounds.Empty())
        if (const reflowcore::Paragraph* first = At(m_document.paragraphs, cell->content.front().index);
            first != nullptr && !first->bounds.Empty() && cell->bounds.Intersects(first->bounds)) {
            // A margin may take half the cell at most, so the text keeps some room. In a cell 80
            // wide with its left edge at 100, a paragraph starting at 106 gets a left margin of 6;
            // one starting at 150 gets 40, not 50.
            const double room = cell->bounds.Width() / 2;
            left = first->format.alignment == Alignment::Right
                       ? 0
                       : std::clamp(first->bounds.left - cell->bounds.left, 0.0, room);
            right = first->format.alignment == Alignment::Right
                        ? std::clamp(cell->bounds.right - first->bounds.right, 0.0, room)
                        : 0;
            top = std::clamp(first->bounds.top - cell->bounds.top, 0.0, cell->bounds.Height() / 2);
        }
    m_xml.Start("a:tcPr")
        .Attr("marL", Extent(left))
        .Attr("marR", Extent(right))
        .Attr("marT", Extent(top))
        .Attr("marB", 0);
    if (cell != nullptr) {
        m_xml.Attr("anchor", cell->verticalAlignment == VerticalAlignment::Center   ? "ctr"
                             : cell->verticalAlignment == VerticalAlignment::Bottom ? "b"
                                                                                    : "t");
        const std::pair<const char*, const Border*> borders[] = {
            {"a:lnL", &cell->left}, {"a:lnR", &cell->right}, {"a:lnT", &cell->top}, {"a:lnB", &cell->bottom}};
        // Left, right, top, bottom and then the fill is the order the schema demands.
        for (const auto& [element, border] : borders)
            DrawingLine(m_xml, element, border->colour, border->weight, border->style);
        DrawingFill(m_xml, cell->fill);
    }
    m_xml.End().End();
}

// The rows of a table that this slide shows: all of them, unless the table
// runs over pages (and is on the layout of each); then the rows that lie in
// the slide's box of it, and on its last page all that are left, under the
// head rows again where the page repeated them above the rows.
std::vector<size_t> SlideWriter::RowsOnSlide(const reflowcore::Table& table, size_t index, const Rect& bounds)
{
    std::vector<size_t> rows;
    // A row has no box of its own here; it is the union of the boxes of its cells.
    const auto rowBox = [&](size_t row) {
        Rect box;
        for (const TableCell& cell : table.rows[row].cells)
            box = box.United(cell.bounds);
        return box;
    };
    const int32_t places = m_deck.tablePlaces[index];
    if (places <= 1) {
        for (size_t r = 0; r < table.rows.size(); ++r)
            rows.push_back(r);
        return rows;
    }
    // The same counting as in LinesOnSlide: one call for each slide that shows the table, in page
    // order, with the next row kept in the deck.
    const bool last = ++m_deck.tableShown[index] >= places;
    size_t& next = m_deck.tableNextRow[index];
    if (next > 0 && next < table.rows.size()) {
        double head = 0;
        size_t heads = 0;
        // Counts the header rows at the top of the table that an earlier slide has already shown,
        // and adds up their height.
        for (; heads < next && table.rows[heads].header; ++heads)
            head += rowBox(heads).Height();
        // The head is repeated when there is room for it between the top of the box and the next
        // row. With a head 20 high and a box starting at 50, a next row at 70 leaves that room;
        // one at 50 does not, so the page had no repeated head.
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
    const reflowcore::Table& table = m_document.tables[size_t(index)];
    const Rect bounds = found.Empty() ? table.bounds : found;
    // Runs before the early return below, so this slide is counted even if no table is written.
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
    // One column without a usable width discards the others too, and the box is divided evenly:
    // 300 points over three columns gives 100 each. Mixing real and guessed widths could exceed
    // the box.
    const bool given = std::all_of(widths.begin(), widths.end(), [](double width) { return width > 0; });
    if (!given) {
        total = bounds.Width() > 0 ? bounds.Width() : 72.0 * double(columns);
        std::fill(widths.begin(), widths.end(), total / double(columns));
    }

    m_xml.Start("p:graphicFrame").Start("p:nvGraphicFramePr");
    NonVisual("p:cNvGraphicFramePr", "Table");
    m_xml.Start("a:graphicFrameLocks").Attr("noGrp", 1).End().End().Empty("p:nvPr").End();
    // The frame of a table uses p:xfrm instead of a:xfrm, so Frame cannot write it. Its width is
    // the sum of the columns, which keeps frame and grid in agreement.
    m_xml.Start("p:xfrm").Start("a:off").Attr("x", Coordinate(bounds.left)).Attr("y", Coordinate(bounds.top)).End();
    m_xml.Start("a:ext").Attr("cx", Extent(total)).Attr("cy", Extent(bounds.Height())).End().End();
    m_xml.Start("a:graphic")
        .Start("a:graphicData")
        .Attr("uri", "http://schemas.openxmlformats.org/drawingml/2006/table");
    m_xml.Start("a:tbl").Start("a:tblPr").Attr("firstRow", table.rows[rows.front()].header ? 1 : 0).End();
    m_xml.Start("a:tblGrid");
    for (double width : widths)
        m_xml.Empty("a:gridCol", "w", Extent(width));
    m_xml.End();
    const double rowHeight = bounds.Height() > 0 ? bounds.Height() / double(rows.size()) : 14;
    for (size_t at = 0; at < rows.size(); ++at) {
        const TableRow& row = table.rows[rows[at]];
        // The height is the row's own, then that of its tallest cell that does not span rows, then
        // an equal share of the box: 60 points over four rows gives 15. Cells that span rows are
        // left out because they would make a single row too high.
        double height = row.height;
        if (!(height > 0))
            for (const TableCell& cell : row.cells)
                if (!cell.merged && cell.rowSpan <= 1)
                    height = std::max(height, cell.bounds.Height());
        m_xml.Start("a:tr").Attr("h", Extent(height > 0 ? height : rowHeight));
        // Every row has a cell for each grid column: the ones a span
        // covers say which way they are merged. A span is cut where the
        // slide's rows end; a cell under a span from the page before
        // starts afresh.
        size_t column = 0;
        for (const TableCell& cell : row.cells) {
            if (column >= columns)
                break;
            // A span is cut at the last grid column: a cell at column 3 of four that spans three
            // covers just one. The difference cannot wrap below zero, since the loop stops once
            // the column reaches the count.
            const int32_t span =
                int32_t(std::min<size_t>(size_t(std::clamp(cell.columnSpan, 1, 1000)), columns - column));
            // On the slide's first row there is nothing above to merge with, so a covered cell is
            // written as an ordinary one.
            const bool merged = cell.merged && at > 0;
            // With five rows on the slide, a span of four that starts at index 3 becomes 2. The
            // bound is at least 1 because the current row is always among the rows.
            const int32_t rowSpan =
                merged ? 1 : int32_t(std::clamp<size_t>(size_t(std::max(cell.rowSpan, 1)), 1, rows.size() - at));
            Cell(&cell, span, rowSpan, false, merged);
            // The covered columns repeat the same cell so that its borders and fill run across the
            // span. In a row under a vertical span they are marked as merged both ways.
            for (int32_t s = 1; s < span; ++s)
                Cell(&cell, 1, 1, true, merged);
            column += size_t(span);
        }
        for (; column < columns; ++column)
            Cell(nullptr, 1, 1, false, false);
        m_xml.End();
    }
    m_xml.End().End().End().End();
}

void SlideWriter::Shape(int32_t index, int depth)
{
    if (At(m_document.shapes, index) == nullptr || m_deck.shapeWritten[size_t(index)] || depth >= kMaxNesting)
        return;
    // Marked before the children are written, so a group that leads back to itself finds the mark
    // and stops. The mark covers the whole deck: a shape listed on a second page is not drawn
    // again.
    m_deck.shapeWritten[size_t(index)] = 1;
    const reflowcore::Shape& shape = m_document.shapes[size_t(index)];
    if (shape.kind == ShapeKind::Group) {
        m_xml.Start("p:grpSp").Start("p:nvGrpSpPr");
        NonVisual("p:cNvGrpSpPr", "Group");
        m_xml.End().Empty("p:nvPr").End();
        // The children keep their page positions: the group's own frame
        // maps its box onto itself.
        m_xml.Start("p:grpSpPr").Start("a:xfrm");
        // Equal outer and child boxes mean a scale of 1 and no shift, so the children can be
        // written in page coordinates like any other shape.
        for (const auto& [offset, extent] : {std::pair{"a:off", "a:ext"}, std::pair{"a:chOff", "a:chExt"}}) {
            m_xml.Start(offset).Attr("x", Coordinate(shape.bounds.left)).Attr("y", Coordinate(shape.bounds.top)).End();
            m_xml.Start(extent)
                .Attr("cx", Extent(shape.bounds.Width()))
                .Attr("cy", Extent(shape.bounds.Height()))
                .End();
        }
        m_xml.End().End();
        for (int32_t child : shape.children)
            Shape(child, depth + 1);
        m_xml.End();
        return;
    }
    m_xml.Start("p:sp").Start("p:nvSpPr");
    NonVisual("p:cNvSpPr", shape.kind == ShapeKind::Line ? "Line" : "Shape");
    m_xml.End().Empty("p:nvPr").End();
    m_xml.Start("p:spPr");
    Frame(shape.bounds, shape.rotation);
    DrawingGeometry(m_xml, shape);
    // A line encloses no area, so its fill is left out whatever the model holds.
    DrawingFill(m_xml, shape.kind == ShapeKind::Line ? kNoColour : shape.fill);
    DrawingLine(m_xml, "a:ln", shape.lineColour, shape.lineWeight, shape.lineStyle);
    m_xml.End().End();
}

// Item calls this after the shape or table is closed, because a picture cannot be written inside a
// text body. The pictures land on top of the item that held them and below the items that follow.
void SlideWriter::DeferredPictures()
{
    for (size_t i = 0; i < m_deferred.size(); ++i)
        Picture(m_deferred[i], nullptr);
    m_deferred.clear();
}

// Writes one layout item, falling back on the model's own bounds when the item has none. An index
// the model does not hold is skipped, and so is a paragraph without runs.
void SlideWriter::Item(const LayoutItem& item)
{
    switch (item.kind) {
    case LayoutKind::Paragraph:
        if (const reflowcore::Paragraph* paragraph = At(m_document.paragraphs, item.index);
            paragraph != nullptr && !paragraph->runs.empty())
            TextShape(item.bounds.Empty() ? paragraph->bounds : item.bounds, nullptr, item.index, nullptr);
        break;
    case LayoutKind::TextBox:
        if (const TextBox* box = At(m_document.textBoxes, item.index)) {
            // The outer box is opened here by hand, so that ContentParagraphs does not read it
            // again if it is found among its own content.
            m_openBoxes.insert(item.index);
            TextShape(item.bounds.Empty() ? box->bounds : item.bounds, &box->content, -1, box);
            m_openBoxes.erase(item.index);
        }
        break;
    case LayoutKind::Image:
        if (At(m_document.images, item.index) != nullptr)
            Picture(item.index, &item.bounds);
        break;
    case LayoutKind::Table:
        // A table is written once, unless it runs over pages and each of them has rows of it to
        // show. One already read as the content of a container is skipped in the same way.
        if (At(m_document.tables, item.index) != nullptr &&
            (!m_deck.tableWritten[size_t(item.index)] || m_deck.tablePlaces[size_t(item.index)] > 1)) {
            m_deck.tableWritten[size_t(item.index)] = 1;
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

// The slide index must be valid. Call this once for each page, in page order: it moves the deck's
// counters for shared paragraphs and tables, so a repeated or reordered call gives the wrong lines
// and rows.
std::string SlideXml(Deck& deck, size_t slide, docx::Relationships& relationships)
{
    const PageLayout& page = deck.document.pages[slide];
    std::string out;
    // The last argument is just an estimate of the size, about 1 KB for each item: ten items give
    // 12288 bytes.
    XmlWriter xml = StartSlidePart(out, "p:sld", 2048 + page.items.size() * 1024);
    xml.Start("p:cSld").Start("p:spTree");
    EmptyShapeTree(xml);
    {
        // This writer appends to the same string as the one above, inside the shape tree left open
        // there. It must end the elements it starts, since the outer writer then closes the tree
        // around them.
        SlideWriter writer(deck, slide, relationships, out);
        for (const LayoutItem& item : page.items)
            writer.Item(item);
    }
    xml.End().End();
    // The slide uses the colour mapping of its master; this element follows the slide's content in
    // the schema.
    xml.Start("p:clrMapOvr").Empty("a:masterClrMapping").End();
    xml.End();
    return out;
}

} // namespace reflowcore::pptx
