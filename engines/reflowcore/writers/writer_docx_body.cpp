// The blocks of a DOCX part: paragraphs and runs, tables, pictures, shapes
// and text boxes, the table of contents.
#include "engines/reflowcore/writers/writer_docx_internal.h"
#include "engines/reflowcore/writers/writer_drawingml.h"
#include "engines/reflowcore/writers/writer_word_table.h"

#include <cstdio>

namespace reflowcore::docx {
namespace {

// A null result covers both "no reference" (-1) and an index past the end, so callers test the
// pointer once instead of checking ranges. The sign is tested before the cast, since a negative
// index turned into size_t would be huge. The pointer is into the vector and holds only while that
// vector is not resized.
template <typename T>
const T* At(const std::vector<T>& items, int32_t index)
{
    return index >= 0 && size_t(index) < items.size() ? &items[size_t(index)] : nullptr;
}

// XML readers may drop outer spaces and fold repeated ones unless the element says
// xml:space="preserve"; this finds the pieces that need it. "a b" does not, while " a", "a " and
// "a  b" do.
bool HasEdgeSpace(std::wstring_view text)
{
    return !text.empty() &&
           (text.front() == L' ' || text.back() == L' ' || text.find(L"  ") != std::wstring_view::npos);
}

// Only ASCII digits count, and an empty text passes, so callers that care about an empty mark test
// for it themselves.
bool AllDigits(std::wstring_view text)
{
    for (wchar_t c : text)
        if (c < L'0' || c > L'9')
            return false;
    return true;
}

} // namespace

// The shown size of a picture: as placed, else its box, else its pixels at
// 96 per inch; never nothing, never past what a page can hold.
std::pair<int64_t, int64_t> ShownSize(const Image& image)
{
    double width = image.width > 0 ? image.width : image.bounds.Width();
    double height = image.height > 0 ? image.height : image.bounds.Height();
    // The negated comparison also catches NaN, which "width <= 0" would let through. Pixels at 96
    // per inch are 0.75 points each, so 640 pixels give 480 points; with no pixel size either, the
    // side becomes 72 points, one inch.
    if (!(width > 0))
        width = image.pixelWidth > 0 ? image.pixelWidth * 0.75 : 72;
    if (!(height > 0))
        height = image.pixelHeight > 0 ? image.pixelHeight * 0.75 : 72;
    constexpr double kLargest = 1584; // 22 inches
    // The minimum is taken in points before the conversion, so a huge or infinite size never
    // reaches it; the lower bound of 1 keeps a tiny side from rounding to an extent of zero.
    return {std::clamp<int64_t>(Emu(std::min(width, kLargest)), 1, Emu(kLargest)),
            std::clamp<int64_t>(Emu(std::min(height, kLargest)), 1, Emu(kLargest))};
}

namespace {

// Formats a VML length, 12.5 as "12.50pt". Infinity and NaN would print as words that are no
// length, so they become 0.00pt.
std::string Points(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2fpt", std::isfinite(value) ? value : 0.0);
    return text;
}

// Bounds the path text one VML shape can produce; segments past it are left out.
constexpr size_t kMaxSegmentsPerShape = 100000;

} // namespace

// Writes the blocks in order and tells whether the last thing written was a paragraph. Table cells
// and text boxes have to end with one, so their writers add an empty paragraph on false. An empty
// list gives false, and a block that is skipped leaves the answer as it was.
bool PartWriter::Blocks(const std::vector<BlockRef>& blocks, int depth)
{
    bool endsWithParagraph = false;
    for (size_t i = 0; i < blocks.size(); ++i) {
        const BlockRef block = blocks[i];
        switch (block.kind) {
        case BlockKind::Paragraph:
            if (At(m_context.document.paragraphs, block.index) != nullptr) {
                Paragraph(block.index, nullptr);
                endsWithParagraph = true;
            }
            break;
        case BlockKind::Table:
            // The mark is set before the table is written, not after: a cell whose content leads
            // back to this table then finds it marked and the recursion ends. It also means a
            // table referenced twice is written at the first place only.
            if (At(m_context.document.tables, block.index) != nullptr && depth < kMaxNesting &&
                !m_context.tableWritten[size_t(block.index)]) {
                m_context.tableWritten[size_t(block.index)] = 1;
                Table(block.index, depth);
                endsWithParagraph = false;
            }
            break;
        case BlockKind::Image:
        case BlockKind::Shape:
        case BlockKind::TextBox: {
            // Pictures and drawings side by side share one paragraph.
            m_xml.Start("w:p");
            Drawing(block, depth, false);
            // The inner loop moves the outer index along, so no block is drawn twice. For picture,
            // shape, paragraph it writes one w:p with two drawings and the outer loop goes on at
            // the paragraph. The w:p is there even if Drawing writes nothing, hence the answer
            // true below.
            while (i + 1 < blocks.size() && blocks[i + 1].kind != BlockKind::Paragraph &&
                   blocks[i + 1].kind != BlockKind::Table)
                Drawing(blocks[++i], depth, false);
            m_xml.End();
            endsWithParagraph = true;
            break;
        }
        }
    }
    return endsWithParagraph;
}

// WordprocessingML keeps a section's properties in the last paragraph of that section, so an
// otherwise empty paragraph can carry them. The string goes in unescaped and has to be finished
// XML.
void PartWriter::EmptyParagraph(const std::string* sectionProperties)
{
    m_xml.Start("w:p");
    if (sectionProperties != nullptr)
        m_xml.Start("w:pPr").Raw(*sectionProperties).End();
    m_xml.End();
}

void PartWriter::Paragraph(int32_t index, const ParagraphExtras* extras)
{
    ParagraphBody(index, extras, nullptr);
}

void PartWriter::FootnoteParagraph(int32_t index, const Footnote& note)
{
    ParagraphBody(index, nullptr, &note);
}

// The common body of Paragraph and FootnoteParagraph; a non-null note puts the note's mark ahead
// of the text. The properties must be the first child of w:p, so style and numbering are settled
// before anything else is written.
void PartWriter::ParagraphBody(int32_t index, const ParagraphExtras* extras, const Footnote* note)
{
    const reflowcore::Paragraph* paragraph = At(m_context.document.paragraphs, index);
    if (paragraph == nullptr)
        return;
    // Works on a copy, as the paragraph's own style and list are filled in below and the caller's
    // extras must stay unchanged.
    ParagraphExtras own = extras != nullptr ? *extras : ParagraphExtras{};
    // The paragraph's own style wins over one given in the extras. A note paragraph without a
    // style takes the footnote text style, and otherwise the extras' style stands.
    if (const std::string* id = At(m_context.styleIds, paragraph->style))
        own.styleId = *id;
    else if (note != nullptr)
        own.styleId = m_context.footnoteTextStyleId;
    // A numId of 0 means "no numbering" in WordprocessingML, so list 0 becomes 1, list 1 becomes
    // 2, and so on. The label test further down relies on 0 meaning that no list numbers this
    // paragraph.
    if (At(m_context.document.lists, paragraph->list) != nullptr) {
        own.numId = paragraph->list + 1;
        own.level = paragraph->listLevel;
    }
    m_xml.Start("w:p");
    WriteParagraphProperties(m_xml, paragraph->format, &m_context.BaseFormat(paragraph->style), own);
    // These bookmarks enclose all the runs. The index was checked against the paragraphs above,
    // and this vector must have an entry for each of them.
    const std::vector<int32_t>& covering = m_context.paragraphBookmarks[size_t(index)];
    for (int32_t bookmark : covering)
        BookmarkStart(bookmark);
    const TextStyle& base = m_context.BaseText(paragraph->style);
    if (note != nullptr) {
        m_xml.Start("w:r");
        WriteRunProperties(m_xml, m_context, base, &base, m_context.footnoteReferenceStyleId);
        // An empty or numeric mark is left to the reader's automatic numbering, so "3" is not
        // written as text, while "*" is. FootnoteReference makes the same test; the two must
        // agree, or the mark in the text and the one at the note would differ.
        if (note->mark.empty() || AllDigits(note->mark))
            m_xml.Empty("w:footnoteRef");
        else
            RunText(note->mark);
        m_xml.End();
        // Separates the mark from the note's text. A lone space needs xml:space="preserve" to
        // survive.
        m_xml.Start("w:r").Start("w:t").Attr("xml:space", "preserve").Raw(" ").End().End();
    }
    if (own.numId == 0 && !paragraph->listLabel.empty()) {
        // A label that no list numbers (an item inside a table cell) is
        // text of the paragraph, as printed.
        reflowcore::Run label;
        label.text = paragraph->listLabel + L' ';
        // The label borrows the look of the first run, so "2." before bold text is bold too; with
        // no runs it has the paragraph's base style.
        label.style = paragraph->runs.empty() ? base : paragraph->runs.front().style;
        Run(label, base, false);
    }
    Runs(*paragraph, base);
    for (int32_t bookmark : covering)
        BookmarkEnd(bookmark);
    m_xml.End();
}

// Neighbouring runs with the same link share one w:hyperlink: links -1, 4, 4, -1 give a plain run,
// one element around two runs, and a plain run. A change of link closes the open element first, as
// hyperlinks must not nest.
void PartWriter::Runs(const reflowcore::Paragraph& paragraph, const TextStyle& base)
{
    int32_t openLink = -1;
    bool linkOpen = false;
    for (const reflowcore::Run& run : paragraph.runs) {
        if (run.hyperlink != openLink) {
            if (linkOpen)
                m_xml.End();
            // The index is remembered even when OpenHyperlink refuses the link, so later runs of
            // the same link are not tried again; linkOpen alone says whether there is an element
            // to close.
            openLink = run.hyperlink;
            linkOpen = OpenHyperlink(run.hyperlink);
        }
        // A bookmark's start and end are separate empty elements matched by id, so they may fall
        // inside different hyperlinks without upsetting the nesting.
        for (int32_t bookmark : run.bookmarkStarts)
            BookmarkStart(bookmark);
        Run(run, base, linkOpen);
        for (int32_t bookmark : run.bookmarkEnds)
            BookmarkEnd(bookmark);
    }
    if (linkOpen)
        m_xml.End();
}

// Returns true exactly when it has left a w:hyperlink open, which the caller then has to end. A
// URL is stored as a relationship of the part and named by its id, while a bookmark is named
// directly. A URL that is not allowed gives plain text, even if the link also has a bookmark.
bool PartWriter::OpenHyperlink(int32_t index)
{
    const Hyperlink* link = At(m_context.document.hyperlinks, index);
    if (link == nullptr)
        return false;
    if (!link->url.empty()) {
        if (!AllowedUrl(link->url))
            return false;
        const std::string id = m_relationships.Add(rel::kHyperlink, link->url, true);
        m_xml.Start("w:hyperlink").Attr("r:id", std::string_view(id)).Attr("w:history", "1");
        return true;
    }
    const Bookmark* target = At(m_context.document.bookmarks, link->bookmark);
    if (target == nullptr || target->name.empty())
        return false;
    m_xml.Start("w:hyperlink").Attr("w:anchor", std::wstring_view(target->name)).Attr("w:history", "1");
    return true;
}

// bookmarkState goes from 0 (not met) to 1 (open) to 2 (closed) and never back. Ids and names must
// be unique in the document, and a bookmark may be asked for by several paragraphs or runs, so
// only the first request writes a start.
void PartWriter::BookmarkStart(int32_t bookmark)
{
    const Bookmark* mark = At(m_context.document.bookmarks, bookmark);
    if (mark == nullptr || m_context.bookmarkState[size_t(bookmark)] != 0)
        return;
    m_context.bookmarkState[size_t(bookmark)] = 1;
    m_xml.Start("w:bookmarkStart").Attr("w:id", bookmark).Attr("w:name", std::wstring_view(mark->name)).End();
}

// Writes an end only for a bookmark that is open, which makes repeated ends and ends without a
// start harmless to the pairing.
void PartWriter::BookmarkEnd(int32_t bookmark)
{
    if (At(m_context.document.bookmarks, bookmark) == nullptr || m_context.bookmarkState[size_t(bookmark)] != 1)
        return;
    m_context.bookmarkState[size_t(bookmark)] = 2;
    m_xml.Empty("w:bookmarkEnd", "w:id", bookmark);
}

// Gives an end to each start that is still waiting for one. The ends are written at the current
// position, so the element open at that moment must be one that may hold them.
void PartWriter::CloseOpenBookmarks()
{
    for (size_t b = 0; b < m_context.bookmarkState.size(); ++b)
        if (m_context.bookmarkState[b] == 1)
            BookmarkEnd(int32_t(b));
}

// A run is one thing only, tried in this order: picture, footnote reference, field, text. The
// first match returns, so the text of a run with a picture or a footnote is not written.
void PartWriter::Run(const reflowcore::Run& run, const TextStyle& base, bool inLink)
{
    // The run's own character style wins over the hyperlink style. The view points into strings
    // the context owns, so nothing is copied.
    std::string_view characterStyle;
    if (const std::string* id = At(m_context.styleIds, run.characterStyle))
        characterStyle = *id;
    else if (inLink)
        characterStyle = m_context.hyperlinkStyleId;
    // Drawing writes a w:r of its own, so this has to come before one is opened here. Passing
    // inLink on keeps it from opening a second hyperlink inside the current one.
    if (At(m_context.document.images, run.inlineImage) != nullptr) {
        Drawing(BlockRef{BlockKind::Image, run.inlineImage}, 0, inLink);
        return;
    }
    if (At(m_context.document.footnotes, run.footnote) != nullptr) {
        FootnoteReference(run, base);
        return;
    }
    if (run.field != FieldKind::None) {
        m_xml.Start("w:fldSimple").Attr("w:instr", run.field == FieldKind::PageCount ? " NUMPAGES " : " PAGE ");
        m_xml.Start("w:r");
        WriteRunProperties(m_xml, m_context, run.style, &base, characterStyle);
        // The text inside a field is its stored result, shown until the reader recalculates it;
        // "1" stands in when there is none, so that the field is not blank.
        RunText(run.text.empty() ? std::wstring_view(L"1") : std::wstring_view(run.text));
        m_xml.End().End();
        return;
    }
    // An empty run is dropped unless it carries a line break, which has to be kept.
    if (run.text.empty() && !run.lineBreakAfter)
        return;
    m_xml.Start("w:r");
    WriteRunProperties(m_xml, m_context, run.style, &base, characterStyle);
    RunText(run.text);
    if (run.lineBreakAfter)
        m_xml.Empty("w:br");
    m_xml.End();
}

// Control characters cannot stand as such in w:t, so the text is cut at them and each becomes an
// element: "a", tab, "b", CR, LF, "c" gives w:t, w:tab, w:t, w:br, w:t. The caller must have a w:r
// open with its properties already written.
void PartWriter::RunText(std::wstring_view text)
{
    size_t start = 0;
    // Writes what lies between the last special character and `end`. Two special characters in a
    // row leave nothing between them, and no empty w:t is written.
    auto flush = [&](size_t end) {
        if (end > start) {
            const std::wstring_view piece = text.substr(start, end - start);
            m_xml.Start("w:t");
            if (HasEdgeSpace(piece))
                m_xml.Attr("xml:space", "preserve");
            m_xml.Text(piece).End();
        }
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        const char* element = nullptr;
        switch (c) {
        case L'\t':
            element = "w:tab";
            break;
        case L'\n':
        case L'\r':
        case L'\v':
        case 0x2028:
            element = "w:br";
            break;
        case L'\f':
            // Not an element name: a page break is written separately below, as w:br with a type.
            element = "page";
            break;
        case 0x00AD:
            element = "w:softHyphen";
            break;
        default:
            continue;
        }
        flush(i);
        // CR followed by LF is one line break. Stepping over the LF here also moves `start` past
        // it.
        if (c == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n')
            ++i;
        if (c == L'\f')
            m_xml.Empty("w:br", "w:type", "page");
        else
            m_xml.Empty(element);
        start = i + 1;
    }
    flush(text.size());
}

// Needs a valid run.footnote, which Run has checked. Ids are the index plus one, so note 0 is
// referred to as 1, and the notes themselves must be numbered the same way.
void PartWriter::FootnoteReference(const reflowcore::Run& run, const TextStyle& base)
{
    const Footnote& note = m_context.document.footnotes[size_t(run.footnote)];
    const bool custom = !note.mark.empty() && !AllDigits(note.mark);
    m_xml.Start("w:r");
    WriteRunProperties(m_xml, m_context, base, &base, m_context.footnoteReferenceStyleId);
    m_xml.Start("w:footnoteReference").Attr("w:id", run.footnote + 1);
    // Tells the reader not to show a number of its own, because the mark follows as text in the
    // same run. It must be set while the reference element is still open.
    if (custom)
        m_xml.Attr("w:customMarkFollows", "1");
    m_xml.End();
    if (custom)
        RunText(note.mark);
    m_xml.End();
}

// Joins this writer to the shared table writer: WriteWordTable lays out rows and cells and calls
// back through Parts for what is particular to DOCX. Cell content comes back into Blocks, so
// tables nest through this call. The index must be valid.
void PartWriter::Table(int32_t index, int depth)
{
    struct Parts final : WordTableParts {
        PartWriter& writer;
        explicit Parts(PartWriter& to) : writer(to) {}
        // The elements must come in this order, as the schema fixes the sequence inside w:tblPr; a
        // new property has to be put in at its own place.
        void TableProperties(const reflowcore::Table& table, int64_t width) override
        {
            XmlWriter& xml = writer.m_xml;
            bool anyBorder = false;
            for (const TableRow& row : table.rows)
                for (const TableCell& cell : row.cells)
                    for (const Border* border : {&cell.left, &cell.top, &cell.right, &cell.bottom})
                        anyBorder = anyBorder || (border->style != 0 && border->weight > 0);
            // The table style supplies the rules only where the table is known to be ruled but no
            // cell has a border with both a style and a weight. One such border anywhere is enough
            // to leave the style out.
            if (table.ruled && !anyBorder && !writer.m_context.tableStyleId.empty())
                xml.Empty("w:tblStyle", "w:val", std::string_view(writer.m_context.tableStyleId));
            xml.Start("w:tblW").Attr("w:w", width).Attr("w:type", "dxa").End();
            if (table.alignment == Alignment::Center || table.alignment == Alignment::Right)
                xml.Empty("w:jc", "w:val", table.alignment == Alignment::Center ? "center" : "right");
            // The spacing applies to each cell's side, so two neighbours add up: a gap of 6 points
            // is written as 3 points, 60 twips.
            if (table.cellsGap > 0)
                xml.Start("w:tblCellSpacing").Attr("w:w", Twips(table.cellsGap / 2)).Attr("w:type", "dxa").End();
            // Fixed layout keeps the given column widths instead of letting the reader fit them to
            // the content.
            xml.Empty("w:tblLayout", "w:type", "fixed");
            xml.Empty("w:tblLook", "w:val", "0000");
        }
        bool CellContent(const TableCell& cell, int at) override { return writer.Blocks(cell.content, at); }
        void EmptyParagraph() override { writer.EmptyParagraph(); }
    };
    static constexpr WordTableFormat kFormat{"w:vMerge", {}, "atLeast", false};
    Parts parts(*this);
    WriteWordTable(m_xml, m_context.document.tables[size_t(index)], depth, kFormat, parts);
}

// Shapes and text boxes float always. A picture floats only outside a text box, when the options
// do not put all pictures inline and its own wrapping is not inline. An image block must have a
// valid index.
bool PartWriter::Floating(BlockRef block) const
{
    if (block.kind != BlockKind::Image)
        return true;
    const Image& image = m_context.document.images[size_t(block.index)];
    return !m_inTextBox && m_context.imagePlacement != ImagePlacement::AllInline && image.wrapping != Wrapping::Inline;
}

// Opens wp:inline or wp:anchor and writes the children that come before the graphic, in the order
// the schema demands. The frame stays open: the caller adds the graphic and then ends it.
void PartWriter::FrameStart(bool inlined, const Rect& bounds, int64_t cx, int64_t cy, Wrapping wrapping,
                            std::wstring_view name, std::wstring_view description)
{
    if (inlined) {
        m_xml.Start("wp:inline").Attr("distT", 0).Attr("distB", 0).Attr("distL", 0).Attr("distR", 0);
        m_xml.Start("wp:extent").Attr("cx", cx).Attr("cy", cy).End();
    } else {
        // Placement relative to the paragraph needs the section's left margin, so without a
        // section the page is used. With a left edge at 100 points and a margin of 72, the offset
        // from the column is 28 points; vertically the frame starts at the anchoring paragraph
        // itself.
        const bool toParagraph = m_context.imagePlacement == ImagePlacement::ToParagraph && m_section != nullptr;
        m_xml.Start("wp:anchor")
            .Attr("distT", 0)
            .Attr("distB", 0)
            .Attr("distL", 114300)
            .Attr("distR", 114300)
            .Attr("simplePos", 0)
            .Attr("relativeHeight", m_context.nextZOrder++)
            .Attr("behindDoc", wrapping == Wrapping::Behind ? 1 : 0)
            .Attr("locked", 0)
            .Attr("layoutInCell", 1)
            .Attr("allowOverlap", 1);
        m_xml.Start("wp:simplePos").Attr("x", 0).Attr("y", 0).End();
        m_xml.Start("wp:positionH")
            .Attr("relativeFrom", toParagraph ? "column" : "page")
            .Start("wp:posOffset")
            .Raw(std::to_string(Emu(toParagraph ? bounds.left - m_section->leftMargin : bounds.left)))
            .End()
            .End();
        m_xml.Start("wp:positionV")
            .Attr("relativeFrom", toParagraph ? "paragraph" : "page")
            .Start("wp:posOffset")
            .Raw(std::to_string(toParagraph ? 0 : Emu(bounds.top)))
            .End()
            .End();
        m_xml.Start("wp:extent").Attr("cx", cx).Attr("cy", cy).End();
    }
    m_xml.Start("wp:effectExtent").Attr("l", 0).Attr("t", 0).Attr("r", 0).Attr("b", 0).End();
    // An anchor must name one kind of wrapping. Shapes and text boxes are anchored even when their
    // wrapping is Inline, and then text is kept above and below them, the nearest to standing in
    // line.
    if (!inlined) {
        if (wrapping == Wrapping::Square)
            m_xml.Empty("wp:wrapSquare", "wrapText", "bothSides");
        else if (wrapping == Wrapping::TopBottom || wrapping == Wrapping::Inline)
            m_xml.Empty("wp:wrapTopAndBottom");
        else
            m_xml.Empty("wp:wrapNone");
    }
    // Taken from a counter in the context, so each frame written gets a different id; it also
    // serves as a name when none is given.
    const uint32_t id = m_context.nextDrawingId++;
    m_xml.Start("wp:docPr").Attr("id", id);
    if (name.empty())
        m_xml.Attr("name", std::string_view("Drawing " + std::to_string(id)));
    else
        m_xml.Attr("name", name);
    if (!description.empty())
        m_xml.Attr("descr", description);
    m_xml.End();
}

// Adds at most one drawing to the paragraph that is already open, in a run of its own, or several
// for a group. A reference that leads nowhere, or a picture without media, writes nothing.
// Pictures are dealt with first, so they remain possible inside text boxes.
void PartWriter::Drawing(BlockRef block, int depth, bool inLink)
{
    if (block.kind == BlockKind::Image) {
        if (At(m_context.document.images, block.index) == nullptr || m_context.MediaFor(block.index).empty())
            return;
        const bool linked = !inLink && OpenHyperlink(m_context.document.images[size_t(block.index)].hyperlink);
        m_xml.Start("w:r").Start("w:drawing");
        ImageDrawing(block.index, !Floating(block));
        m_xml.End().End();
        if (linked)
            m_xml.End();
        return;
    }
    if (m_inTextBox || depth >= kMaxNesting)
        return; // a text box holds no drawings of its own
    if (block.kind == BlockKind::Shape) {
        const Shape* shape = At(m_context.document.shapes, block.index);
        if (shape == nullptr)
            return;
        if (shape->kind == ShapeKind::Group) {
            // A group's shapes are drawn one by one, each where it stands.
            for (int32_t child : shape->children) {
                if (At(m_context.document.shapes, child) == nullptr || m_context.shapeGrouped[size_t(child)])
                    continue;
                // Marked before the descent, so a group that contains itself, directly or through
                // another, ends. A shape listed in two groups is drawn for the first only.
                m_context.shapeGrouped[size_t(child)] = 1;
                Drawing(BlockRef{BlockKind::Shape, child}, depth + 1, inLink);
            }
            return;
        }
    } else if (At(m_context.document.textBoxes, block.index) == nullptr) {
        return;
    }
    m_xml.Start("w:r");
    if (m_context.graphicMode == GraphicMode::VmlOnly) {
        m_xml.Start("w:pict");
        VmlShape(block, depth);
        m_xml.End().End();
        return;
    }
    // A reader that knows the wps namespace takes the Choice and ignores the Fallback; others do
    // the reverse. The same block is therefore written twice in WithFallback mode, as DrawingML
    // and as VML.
    m_xml.Start("mc:AlternateContent").Start("mc:Choice").Attr("Requires", "wps").Start("w:drawing");
    if (block.kind == BlockKind::Shape)
        ShapeDrawing(block.index);
    else
        TextBoxDrawing(block.index, depth);
    m_xml.End().End();
    if (m_context.graphicMode == GraphicMode::WithFallback) {
        m_xml.Start("mc:Fallback").Start("w:pict");
        VmlShape(block, depth);
        m_xml.End().End();
    }
    // Closes mc:AlternateContent and the run; the drawing and its Choice were closed before the
    // fallback, which has to be the Choice's sibling.
    m_xml.End().End();
}

void PartWriter::ImageDrawing(int32_t index, bool forceInline)
{
    const Image& image = m_context.document.images[size_t(index)];
    const std::string& media = m_context.MediaFor(index);
    // The relationship ids are kept per part, one slot for each image, so a picture shown three
    // times in a part has one relationship. The resize must come before the reference below is
    // taken, as it may move the strings.
    if (m_relationships.images.size() < m_context.document.images.size())
        m_relationships.images.resize(m_context.document.images.size());
    std::string& id = m_relationships.images[size_t(index)];
    if (id.empty())
        id = m_relationships.Add(rel::kImage, media);
    const auto [cx, cy] = ShownSize(image);
    const std::wstring name = L"Picture " + std::to_wstring(index + 1);
    FrameStart(forceInline, image.bounds, cx, cy, image.wrapping, name, image.altText);
    m_xml.Start("wp:cNvGraphicFramePr").Start("a:graphicFrameLocks").Attr("noChangeAspect", 1).End().End();
    m_xml.Start("a:graphic")
        .Start("a:graphicData")
        .Attr("uri", "http://schemas.openxmlformats.org/drawingml/2006/picture");
    m_xml.Start("pic:pic").Start("pic:nvPicPr");
    // Only the file name is shown: "media/image1.png" gives "image1.png". Without a slash rfind
    // returns npos, npos + 1 wraps to 0, and the whole string is used.
    m_xml.Start("pic:cNvPr").Attr("id", 0).Attr("name", std::string_view(media.substr(media.rfind('/') + 1))).End();
    m_xml.Empty("pic:cNvPicPr").End();
    m_xml.Start("pic:blipFill").Empty("a:blip", "r:embed", std::string_view(id));
    m_xml.Start("a:stretch").Empty("a:fillRect").End().End();
    m_xml.Start("pic:spPr").Start("a:xfrm");
    m_xml.Start("a:off").Attr("x", 0).Attr("y", 0).End().Start("a:ext").Attr("cx", cx).Attr("cy", cy).End();
    m_xml.End().Start("a:prstGeom").Attr("prst", "rect").Empty("a:avLst").End().End();
    m_xml.End().End().End(); // pic:pic, a:graphicData, a:graphic
    m_xml.End();             // the frame
}

void PartWriter::ShapeGeometry(const Shape& shape)
{
    DrawingGeometry(m_xml, shape);
}

// Leaves wps:spPr open after the transform, so the caller adds geometry, fill and line in that
// order, ends it, writes the body properties and calls WpsEnd.
void PartWriter::WpsStart(const Rect& bounds, Wrapping wrapping, double rotation, bool textBox)
{
    // A horizontal or vertical line has a side of zero; at least 1 keeps the extent positive.
    const int64_t cx = std::max<int64_t>(Emu(bounds.Width()), 1);
    const int64_t cy = std::max<int64_t>(Emu(bounds.Height()), 1);
    FrameStart(false, bounds, cx, cy, wrapping, L"", L"");
    m_xml.Empty("wp:cNvGraphicFramePr");
    m_xml.Start("a:graphic")
        .Start("a:graphicData")
        .Attr("uri", "http://schemas.microsoft.com/office/word/2010/wordprocessingShape");
    m_xml.Start("wps:wsp").Start("wps:cNvSpPr");
    if (textBox)
        m_xml.Attr("txBox", 1);
    m_xml.End().Start("wps:spPr").Start("a:xfrm");
    // DrawingML counts rotation in 60000ths of a degree. fmod takes off full turns and keeps the
    // sign, so 450 degrees becomes 90 and is written as 5400000.
    if (rotation != 0 && std::isfinite(rotation))
        m_xml.Attr("rot", int64_t(std::llround(std::fmod(rotation, 360.0) * 60000)));
    m_xml.Start("a:off").Attr("x", 0).Attr("y", 0).End().Start("a:ext").Attr("cx", cx).Attr("cy", cy).End().End();
}

void PartWriter::WpsEnd()
{
    // The four ends match what WpsStart left open, apart from wps:spPr, which the caller must have
    // ended already.
    m_xml.End().End().End().End(); // wps:wsp, a:graphicData, a:graphic, the frame
}

void PartWriter::ShapeDrawing(int32_t index)
{
    const Shape& shape = m_context.document.shapes[size_t(index)];
    WpsStart(shape.bounds, shape.wrapping, shape.rotation, false);
    ShapeGeometry(shape);
    // A line encloses no area, so its fill colour is ignored.
    DrawingFill(m_xml, shape.kind == ShapeKind::Line ? kNoColour : shape.fill);
    DrawingLine(m_xml, "a:ln", shape.lineColour, shape.lineWeight, shape.lineStyle);
    m_xml.End().Empty("wps:bodyPr");
    WpsEnd();
}

// Used for both the DrawingML and the VML form of a box. While the flag is set, Drawing refuses
// shapes and further text boxes, and Floating makes pictures inline. The earlier value is put
// back, not simply false, so that nested calls leave the flag right.
void PartWriter::TextBoxContent(const TextBox& box, int depth)
{
    m_xml.Start("w:txbxContent");
    const bool outer = m_inTextBox;
    m_inTextBox = true;
    // The content must hold a paragraph at its end, so an empty box or one ending in a table gets
    // an empty one.
    if (!Blocks(box.content, depth + 1))
        EmptyParagraph();
    m_inTextBox = outer;
    m_xml.End();
}

void PartWriter::TextBoxDrawing(int32_t index, int depth)
{
    const TextBox& box = m_context.document.textBoxes[size_t(index)];
    WpsStart(box.bounds, box.wrapping, 0, true);
    m_xml.Start("a:prstGeom").Attr("prst", "rect").Empty("a:avLst").End();
    DrawingFill(m_xml, box.fill);
    DrawingLine(m_xml, "a:ln", box.border.colour, box.border.weight, box.border.style);
    m_xml.End();
    m_xml.Start("wps:txbx");
    TextBoxContent(box, depth);
    m_xml.End();
    // Zero insets and no autofit make the text area exactly the box's bounds, where the defaults
    // would add margins.
    m_xml.Start("wps:bodyPr")
        .Attr("rot", 0)
        .Attr("vert", box.textDirection == 1   ? "vert"
                      : box.textDirection == 2 ? "vert270"
                                               : "horz")
        .Attr("wrap", "square")
        .Attr("lIns", 0)
        .Attr("tIns", 0)
        .Attr("rIns", 0)
        .Attr("bIns", 0)
        .Attr("anchor", "t")
        .Empty("a:noAutofit")
        .End();
    WpsEnd();
}

// Exactly one of shape and box is non-null below, and every choice between them relies on that:
// the block must be a shape or a text box with a valid index, as Drawing has checked.
void PartWriter::VmlShape(BlockRef block, int depth)
{
    const Shape* shape = block.kind == BlockKind::Shape ? &m_context.document.shapes[size_t(block.index)] : nullptr;
    const TextBox* box =
        block.kind == BlockKind::TextBox ? &m_context.document.textBoxes[size_t(block.index)] : nullptr;
    const Rect& bounds = shape != nullptr ? shape->bounds : box->bounds;
    const Wrapping wrapping = shape != nullptr ? shape->wrapping : box->wrapping;
    const uint32_t fill = shape != nullptr ? shape->fill : box->fill;
    const uint32_t line = shape != nullptr ? shape->lineColour : box->border.colour;
    const double weight = shape != nullptr ? shape->lineWeight : box->border.weight;
    const bool stroked =
        line != kNoColour && weight > 0 && (shape != nullptr ? shape->lineStyle : box->border.style) != 0;
    // A path needs two segments, a start and something drawn from it, before it can show anything;
    // with fewer the shape is written as a rectangle of its bounds.
    const bool drawn = shape != nullptr && (shape->kind == ShapeKind::Line || shape->kind == ShapeKind::Path) &&
                       shape->path.size() >= 2;
    const char* element = drawn                                                   ? "v:shape"
                          : shape != nullptr && shape->kind == ShapeKind::Ellipse ? "v:oval"
                                                                                  : "v:rect";
    const int32_t z = int32_t(m_context.nextZOrder++);
    // VML takes position and size from a CSS-like style. A negative z-index puts the shape behind
    // the text, and its number comes from the same counter as the anchors' relativeHeight. Sides
    // are at least 0.05 points, so a flat line still has an extent.
    std::string style = "position:absolute;margin-left:" + Points(bounds.left) + ";margin-top:" + Points(bounds.top) +
                        ";width:" + Points(std::max(bounds.Width(), 0.05)) +
                        ";height:" + Points(std::max(bounds.Height(), 0.05)) +
                        ";z-index:" + std::to_string(wrapping == Wrapping::Behind ? -z : z) +
                        ";mso-position-horizontal-relative:page;mso-position-vertical-relative:page";
    if (shape != nullptr && shape->rotation != 0 && std::isfinite(shape->rotation))
        style += ";rotation:" + std::to_string(std::llround(std::fmod(shape->rotation, 360.0)));
    m_xml.Start(element).Attr("style", std::string_view(style));
    if (drawn) {
        // The path has its own whole-number coordinates, 100 to the point, with the origin at the
        // top left of the bounds. A box 50.5 points wide has a coordsize of 5050, and with its
        // left edge at 10 a point at x = 30.25 becomes 2025. Points outside the bounds are clamped
        // to the edge.
        const int64_t width = std::max<int64_t>(std::llround(bounds.Width() * 100), 1);
        const int64_t height = std::max<int64_t>(std::llround(bounds.Height() * 100), 1);
        m_xml.Attr("coordsize", std::string_view(std::to_string(width) + "," + std::to_string(height)));
        std::string path;
        auto point = [&](const PointF& p) {
            path += std::to_string(std::clamp<int64_t>(std::llround((p.x - bounds.left) * 100), 0, width)) + "," +
                    std::to_string(std::clamp<int64_t>(std::llround((p.y - bounds.top) * 100), 0, height));
        };
        bool started = false;
        const size_t count = std::min(shape->path.size(), kMaxSegmentsPerShape);
        for (size_t s = 0; s < count; ++s) {
            const PathSegment& segment = shape->path[s];
            // Lines, curves and closes need a current point, so whatever precedes the first MoveTo
            // is skipped.
            if (segment.kind != PathSegmentKind::MoveTo && !started)
                continue;
            switch (segment.kind) {
            case PathSegmentKind::MoveTo:
                path += "m";
                point(segment.points[0]);
                started = true;
                break;
            case PathSegmentKind::LineTo:
                path += "l";
                point(segment.points[0]);
                break;
            // One curve is two control points and the end point, six numbers separated by commas.
            case PathSegmentKind::CurveTo:
                path += "c";
                for (int k = 0; k < 3; ++k) {
                    if (k > 0)
                        path += ",";
                    point(segment.points[k]);
                }
                break;
            case PathSegmentKind::Close:
                path += "x";
                break;
            }
        }
        // "e" ends the whole path, whereas "x" only closes the current figure.
        path += "e";
        m_xml.Attr("path", std::string_view(path));
    }
    const bool filled = fill != kNoColour && !(shape != nullptr && shape->kind == ShapeKind::Line);
    m_xml.Attr("filled", filled ? "t" : "f");
    if (filled)
        m_xml.Attr("fillcolor", std::string_view(std::string("#").append(HexColour(fill))));
    m_xml.Attr("stroked", stroked ? "t" : "f");
    if (stroked)
        m_xml.Attr("strokecolor", std::string_view(std::string("#").append(HexColour(line))))
            .Attr("strokeweight", std::string_view(Points(weight)));
    const int32_t dash = shape != nullptr ? shape->lineStyle : box->border.style;
    // Only the dotted and dashed styles need an element of their own; other stroked shapes keep
    // VML's default solid line.
    if (stroked && (dash == 3 || dash == 4))
        m_xml.Empty("v:stroke", "dashstyle", dash == 3 ? "dot" : "dash");
    if (box != nullptr) {
        m_xml.Start("v:textbox").Attr("inset", "0,0,0,0");
        if (box->textDirection != 0)
            m_xml.Attr("style", box->textDirection == 1 ? "layout-flow:vertical"
                                                        : "layout-flow:vertical;mso-layout-flow-alt:bottom-to-top");
        TextBoxContent(*box, depth);
        m_xml.End();
    }
    if (wrapping == Wrapping::Square || wrapping == Wrapping::TopBottom)
        m_xml.Empty("w10:wrap", "type", wrapping == Wrapping::Square ? "square" : "topAndBottom");
    m_xml.End();
}

// All entries together are the result of a single TOC field: it begins in the first paragraph and
// ends in the last, so the reader can replace the whole list when it updates. Without entries
// nothing is written, not even the field.
void PartWriter::Toc()
{
    const std::vector<TocEntry>& entries = m_context.document.toc;
    // The text width of the section in points. Without a section it is 468, a page 612 wide less
    // two margins of 72.
    const double width =
        m_section != nullptr ? m_section->pageWidth - m_section->leftMargin - m_section->rightMargin : 468;
    for (size_t i = 0; i < entries.size(); ++i) {
        const TocEntry& entry = entries[i];
        m_xml.Start("w:p").Start("w:pPr");
        // There are nine table of contents styles, so a level of 12 uses the last one and a
        // negative level the first.
        const std::string& style = m_context.tocStyleIds[size_t(std::clamp(entry.level, 0, 8))];
        m_xml.Empty("w:pStyle", "w:val", std::string_view(style));
        // Page numbers line up at the right end of the text, after a dotted leader; 468 points is
        // position 9360. The minimum of 720 twips keeps the tab usable when the margins leave
        // little or no width.
        m_xml.Start("w:tabs")
            .Start("w:tab")
            .Attr("w:val", "right")
            .Attr("w:leader", "dot")
            .Attr("w:pos", std::max<int64_t>(Twips(width), 720))
            .End()
            .End();
        m_xml.End();
        if (i == 0) {
            m_xml.Start("w:r").Empty("w:fldChar", "w:fldCharType", "begin").End();
            m_xml.Start("w:r")
                .Start("w:instrText")
                .Attr("xml:space", "preserve")
                .Raw(" TOC \\o \"1-9\" \\h \\z \\u ")
                .End()
                .End();
            m_xml.Start("w:r").Empty("w:fldChar", "w:fldCharType", "separate").End();
        }
        const Bookmark* target = At(m_context.document.bookmarks, entry.bookmark);
        const bool linked = target != nullptr && !target->name.empty();
        if (linked)
            m_xml.Start("w:hyperlink").Attr("w:anchor", std::wstring_view(target->name)).Attr("w:history", "1");
        m_xml.Start("w:r");
        RunText(entry.title);
        m_xml.End();
        // Pages count from 0, so page 0 is shown as 1. A negative page is unknown, and the entry
        // then has neither tab nor number.
        if (entry.page >= 0) {
            m_xml.Start("w:r").Empty("w:tab").End();
            m_xml.Start("w:r").Start("w:t").Raw(std::to_string(entry.page + 1)).End().End();
        }
        if (linked)
            m_xml.End();
        // A lone entry is both first and last and holds the field's begin and end.
        if (i + 1 == entries.size())
            m_xml.Start("w:r").Empty("w:fldChar", "w:fldCharType", "end").End();
        m_xml.End();
    }
}

// Style 0 and unknown codes give "nil", no border. The codes 3 and 4 mean dotted and dashed here
// as in VmlShape, so a change to them has to be made in both places.
const char* BorderValue(int32_t style)
{
    switch (style) {
    case 1:
        return "single";
    case 2:
        return "double";
    case 3:
        return "dotted";
    case 4:
        return "dashed";
    default:
        return "nil";
    }
}

// The larger of the number of given widths and the widest row, counted in spans. With two widths
// and a row of spans 2, 0 and 1, the zero counts as 1, the row reaches 4, and the answer is 4. The
// limit of 1000 per cell keeps a wild span from inflating the sum. A table with neither widths nor
// cells gives 0.
size_t GridColumns(const reflowcore::Table& table)
{
    size_t columns = table.columnWidths.size();
    for (const TableRow& row : table.rows) {
        size_t reached = 0;
        for (const TableCell& cell : row.cells)
            reached += size_t(std::clamp(cell.columnSpan, 1, 1000));
        columns = std::max(columns, reached);
    }
    return columns;
}

} // namespace reflowcore::docx
