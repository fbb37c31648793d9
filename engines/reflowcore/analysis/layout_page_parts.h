// The stages of the page analysis (layout_page.cpp runs them): words seen in
// the frame of their text direction, lines, the reading order of the blocks
// and the paragraphs built from the lines of one column.
//
// Every stage works in a "frame" where the text of its direction runs left to
// right and lines stack downwards; for upright text the frame is the page.
#pragma once

#include "engines/reflowcore/analysis/layout_page.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace reflowcore::page_parts {

// One word seen in the frame of its direction.
struct FrameWord {
    Rect box;            // frame space
    double baseline = 0; // frame y
    double size = 0;     // font size as it shows, never below 1
    int32_t rotation = 0;
};

// Boxes between the page and the frame of one rotation (0, 90, 180, 270,
// text direction clockwise).
Rect ToFrame(const Rect& page, int32_t rotation);
Rect FromFrame(const Rect& frame, int32_t rotation);
int32_t NormalRotation(int32_t rotation);

std::vector<FrameWord> MakeFrameWords(const PageContent& page);

// A line (or a piece of one cut at a wide gap) in its frame.
struct FrameLine {
    Rect box;
    double baseline = 0;
    double size = 0; // the size most of its characters have
    int32_t rotation = 0;
    std::vector<int32_t> words; // into PageContent::words, left to right
    std::vector<double> rises;  // per word: its baseline above the line's, points
};

// Vertical rules of the page (x, top, bottom) that cut a line in two where
// it crosses them: cells of a ruled table stay apart even when close.
struct VerticalRule {
    double x = 0;
    double top = 0;
    double bottom = 0;
};

// Lines of the given words (all of one rotation), top to bottom; each line
// is cut where the gap between two words is wide enough to be a column
// gutter or a cell boundary, or where a rule crosses it.
std::vector<FrameLine> BuildLines(const std::vector<FrameWord>& frame, const PageContent& page,
                                  const std::vector<int32_t>& words, const std::vector<VerticalRule>& rules);

// Whether one of the rules (sorted by x) stands between left and right
// over most of the height from top to bottom.
bool RuleBetween(const std::vector<VerticalRule>& rules, double left, double right, double top, double bottom);

// The line of the given words of one baseline: its words left to right, its
// box, baseline, size and rises.
FrameLine SettledLine(const std::vector<FrameWord>& frame, const PageContent& page, std::vector<int32_t> words);

// Where numbers alone on their line pieces, each the first of its row,
// count the lines (LineNumberStep), a line that opens with a number in
// their column, at least an em before its next word, and of the value the
// count gives its place, is cut after that number: the line of a number
// printed too close to its text to be cut off (a numbered line under a
// blank one, whose neighbours show no gap running down).
void SplitLineNumbers(const std::vector<FrameWord>& frame, const PageContent& page, std::vector<FrameLine>& lines);

// Joins lines of one column that lie on one baseline (pieces cut at tabs)
// back into one line; never across one of the rules.
std::vector<FrameLine> JoinLinePieces(std::vector<FrameLine> lines, const std::vector<VerticalRule>& rules = {});

// Lines that run on across a column gutter cut at it: at a gap of 0.6 em
// or more between two words where the rows above and below (up to four
// each way, within 8 em) leave it open with text on both sides, three of
// them or more with one on each side of the line, or four on one side. A
// row that reaches into the gap ends the search that way. Lines `apart`
// (a table's) are neither cut nor looked at; the pieces cut off are added
// at the end, and `apart` grows with them.
void CutAtGutters(std::vector<FrameLine>& lines, std::vector<bool>& apart, const std::vector<FrameWord>& frame);

// The gutters that run down the lines (gaps open through many rows, with
// text on both sides of most of them), each as a rule over the rows it
// runs through: pieces of a line on the two sides of one are never joined
// again, whatever columns a part of the page was found to have.
std::vector<VerticalRule> GutterRules(const std::vector<FrameLine>& lines, double emSize);

// What the paragraph builder reads besides the lines.
struct ParagraphContext {
    const PageContent& page;
    const std::vector<FrameWord>& frame;
    const std::vector<bool>& underlined; // per page word
    bool keepLineBreaks = false;
    bool softHyphens = false;
    bool detectLists = true;
    // Link boxes of the page in y bins, and the page link each source link
    // became (-1 until a run uses it).
    std::vector<std::vector<int32_t>> linkBins;
    double linkBinHeight = 16;
    std::vector<int32_t> linkOfSource;
    // The model's name of each PDF font met on the page, made once: a page
    // of tables builds the paragraphs of every cell apart.
    std::map<std::wstring, std::wstring> fontNames;
};

ParagraphContext MakeParagraphContext(const PageContent& page, const std::vector<FrameWord>& frame,
                                      const std::vector<bool>& underlined, const OptionStore& options);

// The paragraphs of the lines of one column (top to bottom, one rotation),
// appended to analysis.paragraphs; returns their indexes. `column` is the
// column's box in the lines' frame.
std::vector<int32_t> BuildParagraphs(ParagraphContext& context, const std::vector<FrameLine>& lines, const Rect& column,
                                     PageAnalysis& analysis);

// A paragraph that ends a column without ending its sentence, and one
// that opens the next column in lower case with the same look, are one.
bool ContinuesParagraph(const Paragraph& previous, const Paragraph& next);
void JoinParagraphs(Paragraph& into, Paragraph&& next, const ParagraphContext& context);

// The model's font name of a PDF base font ("Arial,Bold" -> "Arial",
// "TimesNewRomanPS-BoldMT" -> "Times New Roman").
std::wstring ModelFontName(const std::wstring& font);

// The length of the list label a paragraph's first word is, 0 when none
// ("1.", "iv)", "(a)", a bullet).
size_t ListLabelLength(const std::wstring& word, bool symbolicFont);

// How numbers down a page (each its position down the page and its value)
// count lines (layout_line_numbers.cpp): 1 where, three or more, each is
// mostly one more than the one above; k where every k-th line is numbered
// (5, 10, 15: k more each, k lines of at least `lineHeight` below); 0 where
// they count no lines (row labels of a chart or a table: years, amounts).
int32_t LineNumberStep(std::vector<std::pair<double, int32_t>> numbers, double lineHeight);
bool CountsLines(std::vector<std::pair<double, int32_t>> numbers, double lineHeight);

// Letters of a line's words of right-to-left scripts less those of its
// other words: a line that leans to the right-to-left side reads from its
// right end, and columns of mostly such lines from the right one.
int32_t RightToLeftLean(const PageContent& page, const FrameLine& line);

// Something of the flow that takes part in the reading order.
struct FlowItem {
    BlockKind kind = BlockKind::Paragraph; // Paragraph: a line
    int32_t index = -1;                    // the line, table or image
    Rect box;
    double coreTop = 0; // the part that must not overlap the row above (lines: baseline - ascent)
    double coreBottom = 0;
    // A line that is only a line number or a margin mark (":", ")", "|"):
    // a narrow column of these is kept apart from the text beside it.
    bool marker = false;
    int32_t words = 1;           // words of a line
    int32_t number = -1;         // the value of a line number, -1 for none
    int32_t rightToLeftLean = 0; // RightToLeftLean of a line
};

// One run of the reading order: consecutive items of one column.
struct OrderedGroup {
    std::vector<int32_t> items; // into the items given, in reading order
    Rect column;                // the column the group sits in
    int32_t columnIndex = 0;    // 0 the first read of its band (leftmost, or rightmost in a right-to-left script)
    bool markers = false;       // a column of line numbers or margin marks
};

struct ReadingOrder {
    std::vector<OrderedGroup> groups;
    std::vector<Rect> columns; // the columns of the band that has the most
};

// Frames drawn around parts of the page: rectangles stroked as one path,
// and boxes closed by four rules (each side maybe drawn in pieces), of the
// first `count` paths. A table's rules count: a table set in a box of
// results is read with the box. Frames inside frames are kept too.
std::vector<Rect> FindFrames(const std::vector<SourcePath>& paths, size_t count);

// The flow cut by the whitespace that runs down it (column_gaps.h):
// regions top to bottom, columns left to right in each, top to bottom in a
// column. `textArea` gives single-column regions their width. `rules`: the
// horizontal rules drawn on the page (not a table's, not underlines); one
// drawn across a gap between two rows ends the gap there. `frames`
// (FindFrames): where frames holding text stand side by side (boxes of
// results), each frame is read whole before the next.
ReadingOrder OrderFlow(const std::vector<FlowItem>& items, const Rect& textArea, double emSize,
                       std::vector<Rect> rules = {}, const std::vector<Rect>& frames = {});

} // namespace reflowcore::page_parts
