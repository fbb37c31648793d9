// The document the conversion engine recovers from a PDF: one model, built
// once per conversion, that every writer and the document-model classes
// read. Objects live in the document's arrays and refer to each other by
// index (-1 for none), so that each has a stable identity for the
// document-model views; containers list their content as BlockRefs.
//
// Units: points; positions in page space (origin at the page's top left, y
// down). Colours as in reflow_geometry.h. See README.md for the shape.
#pragma once

#include "engines/reflowcore/model/reflow_geometry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace reflowcore {

enum class Alignment : int32_t { Left = 0, Center = 1, Right = 2, Justify = 3 };
enum class Underline : int32_t { None = 0, Single = 1, Double = 2, Dotted = 3, Dashed = 4, Wave = 5 };
enum class VerticalAlignment : int32_t { Top = 0, Center = 1, Bottom = 2 };
enum class LineSpacingType : int32_t { Multiple = 0, AtLeast = 1, Exactly = 2 };

// Character formatting of a run or a text style.
enum class FontKind : int32_t { Unknown = 0, Serif = 1, Sans = 2, FixedPitch = 3, Symbol = 4 };

struct TextStyle {
    std::wstring font = L"Times New Roman";
    double size = 11;
    int32_t weight = 400; // 700 bold
    bool italic = false;
    Underline underline = Underline::None;
    uint32_t underlineColour = kNoColour;
    bool strikeThrough = false;
    bool smallCaps = false;
    uint32_t colour = 0; // black
    uint32_t highlight = kNoColour;
    double charSpacing = 0; // extra points between characters
    double wordSpacing = 0;
    double textRise = 0;     // baseline shift, positive up (superscript)
    int32_t textScale = 100; // horizontal scale, percent
    bool rightToLeft = false;
    // What the PDF's font says of its face, so that a writer can name an
    // office family of the same kind for a font the reader's machine lacks.
    FontKind fontKind = FontKind::Unknown;

    bool Bold() const { return weight >= 600; }
    bool operator==(const TextStyle&) const = default;
};

enum class TabAlignment : int32_t { Left = 0, Center = 1, Right = 2, Decimal = 3 };
enum class TabLeader : int32_t { None = 0, Dots = 1, Hyphens = 2, Underline = 3 };

struct TabStop {
    double position = 0; // from the left margin
    TabAlignment alignment = TabAlignment::Left;
    TabLeader leader = TabLeader::None;
    bool operator==(const TabStop&) const = default;
};

// Paragraph formatting of a paragraph or a paragraph style.
struct ParagraphFormat {
    Alignment alignment = Alignment::Left;
    double leftIndent = 0;
    double rightIndent = 0;
    double firstLineIndent = 0; // negative for a hanging indent
    double spaceBefore = 0;
    double spaceAfter = 0;
    LineSpacingType lineSpacingType = LineSpacingType::Multiple;
    double lineSpacing = 1;   // a multiple, or points for AtLeast and Exactly
    int32_t outlineLevel = 0; // 0 body text, 1 to 9 heading levels
    bool rightToLeft = false;
    bool keepWithNext = false;
    bool pageBreakBefore = false;
    std::vector<TabStop> tabs;
    bool operator==(const ParagraphFormat&) const = default;
};

enum class StyleKind : int32_t { Paragraph = 0, Character = 1, List = 2, Table = 3 };

// A named style of the document's style sheet ("Normal", "Heading 1", ...).
struct Style {
    std::wstring name;
    StyleKind kind = StyleKind::Paragraph;
    int32_t basedOn = -1; // index into Document::styles
    TextStyle text;
    ParagraphFormat paragraph;
};

// What a container holds, in order.
enum class BlockKind : int32_t { Paragraph = 0, Table = 1, Image = 2, Shape = 3, TextBox = 4 };
struct BlockRef {
    BlockKind kind = BlockKind::Paragraph;
    int32_t index = -1; // into the Document array of that kind
    bool operator==(const BlockRef&) const = default;
};

// Layout geometry of a paragraph as it was found on its page.
struct LayoutWord {
    std::wstring text;
    Rect box;
    int32_t run = -1; // the run of the paragraph the word begins in
    bool listLabel = false;
};
struct LayoutLine {
    Rect box;
    double baseline = 0;
    std::vector<LayoutWord> words;
};

enum class FieldKind : int32_t { None = 0, PageNumber = 1, PageCount = 2 };

struct Run {
    std::wstring text;
    TextStyle style;
    int32_t characterStyle = -1; // index into Document::styles
    int32_t hyperlink = -1;      // index into Document::hyperlinks
    FieldKind field = FieldKind::None;
    int32_t inlineImage = -1;            // index into Document::images: the run is that picture
    int32_t footnote = -1;               // index into Document::footnotes: the run is its reference mark
    std::vector<int32_t> bookmarkStarts; // indexes into Document::bookmarks, starting before this run
    std::vector<int32_t> bookmarkEnds;   // ending after it
    bool lineBreakAfter = false;         // a kept line break (keep.line.breaks)
};

struct Paragraph {
    std::vector<Run> runs;
    ParagraphFormat format;
    int32_t style = -1;     // paragraph style, index into Document::styles
    int32_t list = -1;      // index into Document::lists
    int32_t listLevel = 0;  // 0-based
    std::wstring listLabel; // the label as printed ("1.", "•", "a)")
    // Where it was found: the first and last page (0-based) it covers and
    // its box on the first page.
    int32_t page = 0;
    int32_t lastPage = 0;
    Rect bounds;
    std::vector<LayoutLine> lines;

    std::wstring Text() const
    {
        std::wstring text;
        for (const Run& run : runs)
            text += run.text;
        return text;
    }
};

enum class ListFormat : int32_t {
    Bullet = 0,
    Decimal = 1,
    LowerLetter = 2,
    UpperLetter = 3,
    LowerRoman = 4,
    UpperRoman = 5,
};

struct ListLevel {
    ListFormat format = ListFormat::Bullet;
    std::wstring bullet = L"\x2022"; // the bullet character for Bullet
    std::wstring prefix;             // text before the number ("(")
    std::wstring suffix = L".";      // text after it (".", ")")
    int32_t start = 1;
    double indent = 36;  // left indent of the item text
    double hanging = 18; // how far the label stands left of the text
    TextStyle labelStyle;
};

struct List {
    std::vector<ListLevel> levels; // at least one
};

struct Border {
    double weight = 0; // points, 0 none
    uint32_t colour = 0;
    int32_t style = 0; // 0 none, 1 single, 2 double, 3 dotted, 4 dashed
    bool operator==(const Border&) const = default;
};

struct TableCell {
    std::vector<BlockRef> content; // paragraphs, nested tables, images
    int32_t columnSpan = 1;
    // Rows this cell spans; a cell covered by a span above it stays in its
    // row with `merged` set and no content.
    int32_t rowSpan = 1;
    bool merged = false;
    Rect bounds;
    uint32_t fill = kNoColour;
    Border left, top, right, bottom;
    VerticalAlignment verticalAlignment = VerticalAlignment::Top;
};

struct TableRow {
    std::vector<TableCell> cells; // one per grid column reached, spans included once
    double height = 0;
    bool header = false; // repeated on each page
};

// Where a later page's part of a table joined over pages starts, for the
// writers that follow the page: the head rows that page repeated (left out
// of the table's rows) and the blocks printed between the parts (a repeated
// title, a running header), which stay in the body after the table.
struct TablePart {
    size_t firstRow = 0;
    int32_t page = 0;
    std::vector<TableRow> repeatedHead;
    std::vector<BlockRef> between;
};

struct Table {
    std::vector<TableRow> rows;
    std::vector<TablePart> parts; // of a joined table, in order, after the first
    std::vector<double> columnWidths;
    int32_t page = 0;
    int32_t lastPage = 0; // a table that continued over pages
    Rect bounds;
    bool ruled = false; // found from ruling lines rather than aligned text
    double cellsGap = 0;
    Alignment alignment = Alignment::Left;
};

enum class Wrapping : int32_t { Inline = 0, Square = 1, TopBottom = 2, Behind = 3, InFront = 4 };

struct Image {
    int32_t page = 0;
    Rect bounds;      // where it shows on its page
    double width = 0; // size it is shown at, points
    double height = 0;
    int32_t pixelWidth = 0;
    int32_t pixelHeight = 0;
    std::string format; // "jpeg" or "png"
    std::vector<uint8_t> data;
    Wrapping wrapping = Wrapping::Inline;
    std::wstring altText;
    int32_t hyperlink = -1;
    int32_t sourceObject = 0; // the PDF image XObject, 0 when none
};

enum class ShapeKind : int32_t { Rectangle = 0, Line = 1, Ellipse = 2, Path = 3, Group = 4 };

enum class PathSegmentKind : int32_t { MoveTo = 0, LineTo = 1, CurveTo = 2, Close = 3 };
struct PathSegment {
    PathSegmentKind kind = PathSegmentKind::MoveTo;
    PointF points[3]; // LineTo and MoveTo use the first, CurveTo all three
};

struct Shape {
    ShapeKind kind = ShapeKind::Rectangle;
    int32_t page = 0;
    Rect bounds;
    double rotation = 0; // degrees
    uint32_t lineColour = kNoColour;
    double lineWeight = 0;
    int32_t lineStyle = 1;
    uint32_t fill = kNoColour;
    std::vector<PathSegment> path; // in page space, for Path and Line
    std::vector<int32_t> children; // shapes of a Group
    Wrapping wrapping = Wrapping::InFront;
};

// Text placed in a box of its own (side notes, call-outs, text that does
// not belong to the flow).
struct TextBox {
    int32_t page = 0;
    Rect bounds;
    std::vector<BlockRef> content;
    int32_t textDirection = 0; // 0 horizontal, 1 rotated 90, 2 rotated 270
    uint32_t fill = kNoColour;
    Border border;
    Wrapping wrapping = Wrapping::InFront;
};

struct Hyperlink {
    std::wstring url;      // external target; empty for an internal one
    int32_t bookmark = -1; // internal target, index into Document::bookmarks
};

struct Bookmark {
    std::wstring name;      // unique in the document ("_Toc1", "Heading_2")
    int32_t paragraph = -1; // the paragraph it starts at
};

struct TocEntry {
    std::wstring title;
    int32_t level = 0;     // 0 top
    int32_t bookmark = -1; // the heading it points to
    int32_t page = -1;     // 0-based page of the target
};

struct Footnote {
    std::vector<BlockRef> content;
    std::wstring mark; // the reference mark as printed ("1", "*")
};

// Text repeated at the top or bottom of pages.
struct HeaderFooter {
    std::vector<BlockRef> content;
    bool firstPageOnly = false;
};

struct Section {
    double pageWidth = 612;
    double pageHeight = 792;
    double leftMargin = 72;
    double rightMargin = 72;
    double topMargin = 72;
    double bottomMargin = 72;
    int32_t columns = 1;
    double columnSpacing = 36;
    std::vector<double> columnWidths; // empty for equal columns
    std::vector<BlockRef> body;
    int32_t header = -1; // index into Document::headersFooters
    int32_t footer = -1;
    int32_t firstPage = 0; // source pages it covers, 0-based
    int32_t lastPage = 0;
    bool landscape = false;
    uint32_t background = kNoColour;
};

// The layout of one source page: what was placed where, in reading order.
enum class LayoutKind : int32_t {
    Image = 1,
    Table = 2,
    Group = 3,
    Graphic = 4,
    TextBox = 5,
    Paragraph = 6,
};
struct LayoutItem {
    LayoutKind kind = LayoutKind::Paragraph;
    int32_t index = -1; // into the Document array of that kind (Graphic: shapes)
    Rect bounds;
};
struct PageLayout {
    double width = 0;
    double height = 0;
    int32_t sourcePage = 0;
    bool ocred = false;
    int32_t autoRotation = 0;
    std::vector<LayoutItem> items;
};

struct Document {
    std::wstring language; // BCP 47 ("en-US"); empty when unknown
    std::wstring title;
    std::wstring author;
    std::wstring subject;
    std::wstring keywords;
    std::vector<Section> sections;
    std::vector<Paragraph> paragraphs;
    std::vector<Table> tables;
    std::vector<Image> images;
    std::vector<Shape> shapes;
    std::vector<TextBox> textBoxes;
    std::vector<Style> styles; // styles[0] is "Normal"
    std::vector<List> lists;
    std::vector<Hyperlink> hyperlinks;
    std::vector<Bookmark> bookmarks;
    std::vector<TocEntry> toc;
    std::vector<Footnote> footnotes;
    std::vector<HeaderFooter> headersFooters;
    std::vector<PageLayout> pages; // one per converted source page
    bool ocred = false;
    bool autoRotated = false;
};

} // namespace reflowcore
