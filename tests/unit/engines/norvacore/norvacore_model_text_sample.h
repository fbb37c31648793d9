// A document with every text kind for the tests of the engine's text kinds
// and of their wrappers: headings with bookmarks, a body paragraph whose
// runs carry every kind of formatting and reference, a two-level numbered
// list, links to the outside and to a heading, a table of contents.
#pragma once

#include "engines/reflowcore/model/reflow_model.h"

namespace norvacore_test {

// Paragraphs: 0 heading "Title" (level 1), 1 body with five runs, 2 to 4
// the list's items (levels 0, 1, 0), 5 heading "Sub" (level 2) linking to
// its own bookmark.
inline reflowcore::Document TextDocument()
{
    using namespace reflowcore;
    // Parts of the document refer to each other by position in its lists, never by pointer.
    // Inserting an entry anywhere but at the end shifts the numbers used below and in the tests
    // that read this sample.
    Document document;
    Style normal;
    normal.name = L"Normal";
    normal.text.font = L"Liberation Serif";
    Style heading;
    heading.name = L"Heading 1";
    heading.basedOn = 0;
    heading.text.font = L"Liberation Sans";
    heading.text.size = 16;
    heading.text.weight = 700;
    heading.paragraph.outlineLevel = 1;
    heading.paragraph.rightToLeft = true;
    Style strong;
    strong.name = L"Strong";
    strong.kind = StyleKind::Character;
    strong.basedOn = 0;
    strong.text.weight = 700;
    // This order fixes the numbers: 0 Normal, 1 Heading 1, 2 Strong. The title uses style 1 and
    // the bold run character style 2.
    document.styles = {normal, heading, strong};

    Paragraph title;
    title.style = 1;
    title.format.outlineLevel = 1;
    Run titleRun;
    titleRun.text = L"Title";
    titleRun.style = heading.text;
    // Bookmark 0 opens and closes on the same run, so it covers just the title.
    titleRun.bookmarkStarts = {0};
    titleRun.bookmarkEnds = {0};
    title.runs = {titleRun};

    Paragraph body;
    body.style = 0;
    body.page = 0;
    body.format.alignment = Alignment::Justify;
    body.format.leftIndent = 36;
    body.format.firstLineIndent = -18;
    body.format.spaceBefore = 6;
    body.format.spaceAfter = 12;
    body.format.lineSpacingType = LineSpacingType::Exactly;
    body.format.lineSpacing = 14;
    // The stops are not in order of position, while the engine's record lists them sorted and in
    // twentieths of a point: 36 becomes 720 and comes first, and 144.5 becomes 2890.
    body.format.tabs = {{72, TabAlignment::Center, TabLeader::None},
                        {36, TabAlignment::Right, TabLeader::Dots},
                        {108, TabAlignment::Left, TabLeader::Underline},
                        {144.5, TabAlignment::Decimal, TabLeader::Hyphens}};
    Run plain;
    plain.text = L"Plain ";
    plain.style = normal.text;
    plain.bookmarkStarts = {2};
    // Each later run starts as a copy of the plain one and so inherits the start of bookmark 2. It
    // has to be cleared, or the bookmark would open again on every run.
    Run bold = plain;
    bold.bookmarkStarts.clear();
    bold.text = L"bold";
    bold.style.weight = 700;
    bold.characterStyle = 2;
    bold.hyperlink = 0;
    Run italic = plain;
    italic.bookmarkStarts.clear();
    italic.text = L" italic";
    italic.style.italic = true;
    italic.style.size = 9.5;
    italic.style.colour = 0x0000FF;
    italic.style.highlight = 0x00FFFF;
    italic.style.underline = Underline::Double;
    italic.style.textRise = 3;
    italic.style.strikeThrough = true;
    italic.style.smallCaps = true;
    italic.style.charSpacing = 0.5;
    italic.style.textScale = 90;
    // Closes the bookmark that the plain run opened, so bookmark 2 spans runs 0 to 2.
    italic.bookmarkEnds = {2};
    Run field = plain;
    field.bookmarkStarts.clear();
    field.text = L"7";
    field.field = FieldKind::PageNumber;
    // Below the baseline, against +3 on the italic run: the two signs are read back as character
    // positions -1 and 1.
    field.style.textRise = -2;
    field.style.underline = Underline::Single;
    Run picture = plain;
    picture.bookmarkStarts.clear();
    picture.text = L"";
    // The picture is a run of its own, so the paragraph counts five runs and run 4 leads to image
    // 0.
    picture.inlineImage = 0;
    body.runs = {plain, bold, italic, field, picture};

    List list;
    ListLevel first;
    first.format = ListFormat::Decimal;
    first.suffix = L".";
    first.indent = 36;
    first.hanging = 18;
    first.labelStyle.font = L"Liberation Serif";
    ListLevel second;
    second.format = ListFormat::LowerLetter;
    second.suffix = L")";
    // Starting at 3 makes the first nested item c) and not a).
    second.start = 3;
    second.indent = 72;
    second.hanging = 18;
    // Only two levels are given; levels beyond these are for the engine to fill in.
    list.levels = {first, second};
    document.lists = {list};
    // Makes a paragraph of list 0 with a single run, leaving the run's style at its defaults.
    const auto item = [](const wchar_t* text, int32_t level, const wchar_t* label) {
        Paragraph paragraph;
        paragraph.list = 0;
        paragraph.listLevel = level;
        paragraph.listLabel = label;
        Run run;
        run.text = text;
        paragraph.runs = {run};
        return paragraph;
    };

    Paragraph sub;
    sub.format.outlineLevel = 2;
    sub.page = 1;
    Run subRun;
    subRun.text = L"Sub";
    // Link 1 points at bookmark 1, which stands on paragraph 5, this very paragraph.
    subRun.hyperlink = 1;
    sub.runs = {subRun};

    document.paragraphs = {title, body, item(L"First", 0, L"1."), item(L"Nested", 1, L"c)"), item(L"Second", 0, L""),
                           sub};
    document.images.resize(1);
    // Each bookmark names the paragraph it stands on: the title, the Sub heading and the body.
    document.bookmarks = {{L"_Toc1", 0}, {L"Sub", 5}, {L"_GoBack", 1}};
    document.hyperlinks = {{L"https://example.org/a", -1}, {L"", 1}};
    document.toc = {{L"Title", 0, 0, 0}, {L"Sub", 1, 1, 1}};
    document.sections.resize(1);
    // One block for each of the six paragraphs above, in order; the bound has to follow when a
    // paragraph is added.
    for (int32_t i = 0; i < 6; ++i) {
        document.sections[0].body.push_back({BlockKind::Paragraph, i});
    }
    return document;
}

} // namespace norvacore_test
