// A conversion-engine document with one of every frame kind, for the tests
// of the engine's frame members and of their wrappers.
#pragma once

#include "engines/pixelkit/pixelkit.h"
#include "engines/reflowcore/model/reflow_model.h"

#include <string>
#include <vector>

namespace frames_test {

using namespace reflowcore;

inline Paragraph TextParagraph(const std::wstring& text, Rect bounds = {}, FieldKind field = FieldKind::None)
{
    Paragraph paragraph;
    Run run;
    run.text = text;
    run.field = field;
    paragraph.runs.push_back(run);
    paragraph.bounds = bounds;
    return paragraph;
}

// Encodes a real picture of 4 x 3 pixels, so decoding it works. Its size differs on purpose from
// the 144 x 108 of the image that carries it, which shows whether a reader took the pixels or the
// placed size.
inline std::vector<uint8_t> SmallPng()
{
    pixelkit::CxImage image;
    image.Create(4, 3, 24);
    std::vector<uint8_t> bytes;
    image.Encode(bytes, pixelkit::Format::Png);
    return bytes;
}

// Paragraphs: 0 body, 1 header, 2 footer (page number), 3-5 cell texts,
// 6 text box. Section 0: US Letter, margins 72/54/36/18, two columns; body:
// paragraph 0, table 0, image 0, shape 0 (a group of shapes 1 and 2),
// text box 0. Section 1: nothing but its page size.
inline Document FramesDocument()
{
    Document document;
    // Order matters, as blocks refer to these by index. In the last text the hex escape ends at
    // "l", which is no hex digit, so the string starts with the single character U+F041; read
    // through a cell it becomes "Alpha".
    document.paragraphs = {TextParagraph(L"Body"),
                           TextParagraph(L"Header", {72, 30, 540, 44}),
                           TextParagraph(L"Page ", {72, 750, 540, 770}, FieldKind::PageNumber),
                           TextParagraph(L" 1,234.50 $ "),
                           TextParagraph(L"Name"),
                           TextParagraph(L"\xF041lpha")};
    document.paragraphs.push_back(TextParagraph(L"Boxed"));

    Section section;
    section.pageWidth = 612;
    section.pageHeight = 792;
    section.leftMargin = 72;
    section.rightMargin = 54;
    section.topMargin = 36;
    section.bottomMargin = 18;
    section.columns = 2;
    section.columnSpacing = 36;
    // The low byte is red: this reads back as red 0x40, green 0x80, blue 0xFF.
    section.background = 0x00FF8040;
    // These are indexes into document.headersFooters, whose two entries in turn name paragraphs 1
    // and 2.
    section.header = 0;
    section.footer = 1;
    // Counted from zero, so the wrapper reports original page number 3.
    section.firstPage = 2;
    // Paragraph 99 doesn't exist. The wrapper tests count on it yielding no child.
    section.body = {{BlockKind::Paragraph, 0}, {BlockKind::Table, 0},   {BlockKind::Image, 0},
                    {BlockKind::Shape, 0},     {BlockKind::TextBox, 0}, {BlockKind::Paragraph, 99}};
    Section plain;
    // In twentieths of a point this is the whole number 16838, so it survives that unit exactly.
    plain.pageWidth = 841.9;
    plain.pageHeight = 595.3;
    plain.body = {{BlockKind::Image, 1}};
    document.sections = {section, plain};
    document.headersFooters = {{{{BlockKind::Paragraph, 1}}, false}, {{{BlockKind::Paragraph, 2}}, false}};

    Table table;
    table.bounds = {72, 100, 372, 160};
    table.cellsGap = 1.5;
    table.alignment = Alignment::Center;
    TableRow header;
    header.header = true;
    header.height = 20;
    TableCell number;
    number.content = {{BlockKind::Paragraph, 3}};
    number.bounds = {72, 100, 172, 120};
    number.fill = 0x0000FF00;
    // Each border is a weight, a colour and a line style. The wrappers read style 2 as compound
    // type 2 and style 4 as dash type 2.
    number.left = {0.5, 0x00112233, 1};
    number.top = {2.0, 0x00000000, 2};
    number.bottom = {1.0, 0x00000000, 4};
    number.right = {1.0, kNoColour, 1}; // no colour: no line
    number.verticalAlignment = VerticalAlignment::Center;
    TableCell name;
    name.content = {{BlockKind::Paragraph, 4}};
    name.bounds = {172, 100, 372, 120};
    header.cells = {number, name};
    TableRow body;
    body.height = 40;
    TableCell wide;
    wide.columnSpan = 2;
    wide.content = {{BlockKind::Paragraph, 5}};
    wide.bounds = {72, 120, 372, 160};
    TableCell none;
    // A span of 0 covers no grid column: the cell is listed in its row but can't be found by
    // column.
    none.columnSpan = 0;
    body.cells = {wide, none};
    table.rows = {header, body};
    document.tables = {table};

    Image image;
    image.bounds = {100, 200, 244, 308};
    image.width = 144;
    image.height = 108;
    image.wrapping = Wrapping::Square;
    image.altText = L"A picture";
    image.format = "png";
    image.data = SmallPng();
    Image broken = image;
    // These bytes are no picture, while size and placement are copied from the good image, so only
    // loading the picture fails.
    broken.data = {1, 2, 3};
    document.images = {image, broken};

    Shape group;
    group.kind = ShapeKind::Group;
    group.bounds = {300, 300, 400, 400};
    // The last index is the group itself. It must not be followed as a child, and the group is
    // expected to count two.
    group.children = {1, 2, 0};
    Shape path;
    path.kind = ShapeKind::Path;
    path.bounds = {300, 300, 350, 350};
    path.lineColour = 0x000000FF;
    path.lineWeight = 1.25;
    path.lineStyle = 2;
    path.rotation = 30;
    // The second MoveTo starts a new path, so there are two: one closed, of three points and a
    // curve, and one open line.
    path.path = {{PathSegmentKind::MoveTo, {{0.1, 0}}}, {PathSegmentKind::LineTo, {{10, 0}}},
                 {PathSegmentKind::LineTo, {{10, 10}}}, {PathSegmentKind::CurveTo, {{8, 12}, {2, 12}, {0, 10}}},
                 {PathSegmentKind::Close, {}},          {PathSegmentKind::MoveTo, {{20, 20}}},
                 {PathSegmentKind::LineTo, {{30, 30}}}};
    Shape box;
    box.kind = ShapeKind::Rectangle;
    box.bounds = {350, 350, 400, 400};
    box.fill = 0x80FF8040; // half transparent
    // Style 0 means that the box has no line at all.
    box.lineStyle = 0;
    document.shapes = {group, path, box};

    TextBox textBox;
    textBox.bounds = {400, 500, 520, 560};
    textBox.content = {{BlockKind::Paragraph, 6}};
    textBox.textDirection = 1;
    textBox.fill = 0x00FFFFFF;
    textBox.border = {0.75, 0x00000000, 3};
    document.textBoxes = {textBox};
    return document;
}

} // namespace frames_test
