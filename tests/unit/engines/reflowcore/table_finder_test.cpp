// The table finder on pages drawn here: grids of rules in the ways PDFs
// draw them (lines, thin rectangles, cell frames), merged cells, fills and
// headers, tables of aligned text, and the text that must stay text.
#include "engines/reflowcore/analysis/layout_analysis.h"
#include "engines/reflowcore/analysis/table_finder.h"
#include "engines/reflowcore/analysis/table_finder_internal.h"

#include "engines/reflowcore/source/pdf_source.h"
#include "tests/common/pdf_file.h"
#include "tests/common/temp_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace reflowcore {
namespace {

constexpr double kSize = 10;
constexpr uint32_t kBlue = 0x00F3E2D9; // Rgb(0xD9, 0xE2, 0xF3)

// A page and its text lines, drawn piece by piece.
struct PageDrawing {
    PageContent page;
    std::vector<TextLine> lines;

    PageDrawing()
    {
        page.width = 612;
        page.height = 792;
    }

    // One text line: each piece starts at its x; words of a piece are a
    // space apart, pieces as far apart as their x say.
    void Line(double top, const std::vector<std::pair<double, std::wstring>>& pieces, bool bold = false)
    {
        TextLine line;
        line.baseline = top + kSize * 0.8;
        for (const auto& [x, text] : pieces) {
            double at = x;
            size_t start = 0;
            while (start <= text.size()) {
                size_t end = text.find(L' ', start);
                if (end == std::wstring::npos)
                    end = text.size();
                if (end > start) {
                    SourceWord word;
                    word.text = text.substr(start, end - start);
                    word.box = {at, top, at + 0.5 * kSize * double(end - start), top + kSize};
                    word.baseline = line.baseline;
                    word.fontSize = kSize;
                    word.weight = bold ? 700 : 400;
                    at = word.box.right + 0.25 * kSize;
                    line.words.push_back(int32_t(page.words.size()));
                    line.box = line.box.United(word.box);
                    page.words.push_back(word);
                }
                start = end + 1;
            }
        }
        lines.push_back(line);
    }

    // Lines `pitch` apart from `top`, each row's cells at the x positions
    // given (empty cells left out).
    void Lines(double top, double pitch, const std::vector<double>& xs,
               const std::vector<std::vector<std::wstring>>& rows)
    {
        for (size_t r = 0; r < rows.size(); ++r) {
            std::vector<std::pair<double, std::wstring>> pieces;
            for (size_t c = 0; c < rows[r].size() && c < xs.size(); ++c)
                if (!rows[r][c].empty())
                    pieces.push_back({xs[c], rows[r][c]});
            Line(top + double(r) * pitch, pieces);
        }
    }

    void StrokedLine(double x0, double y0, double x1, double y1, double width = 0.5)
    {
        SourcePath path;
        path.kind = PathKind::Line;
        path.points = {{x0, y0}, {x1, y1}};
        path.box = {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
        path.stroked = true;
        path.strokeColour = 0;
        path.lineWidth = width;
        page.paths.push_back(path);
    }

    void Box(const Rect& box, bool filled, uint32_t fill, bool stroked, double width = 0.5)
    {
        SourcePath path;
        path.kind = PathKind::Rectangle;
        path.box = box;
        path.points = {{box.left, box.top}, {box.right, box.top}, {box.right, box.bottom}, {box.left, box.bottom}};
        path.closed = true;
        path.filled = filled;
        path.fillColour = fill;
        path.stroked = stroked;
        path.strokeColour = 0;
        path.lineWidth = width;
        page.paths.push_back(path);
    }
};

// Lines, thin filled rectangles, a stroked frame per cell; dashes of 2 pt
// 2 pt apart; dots (squares of half a point) 1.5 pt apart; and borders
// drawn per cell edge that stop 3.5 pt short of the corners.
enum class RuleStyle { Lines, ThinRectangles, CellFrames, Dashed, Dotted, ShortOfCorners };

// Draws the rules of a grid, each cell edge on its own; `skip(horizontal,
// edge, cell)` leaves an edge out (a merged cell). Lines and thin
// rectangles draw each inner edge once; cell frames stroke every cell.
void DrawGrid(PageDrawing& d, const std::vector<double>& xs, const std::vector<double>& ys, RuleStyle style,
              const std::function<bool(bool, size_t, size_t)>& skip = {})
{
    auto skipped = [&](bool h, size_t edge, size_t cell) { return skip && skip(h, edge, cell); };
    if (style == RuleStyle::CellFrames) {
        for (size_t r = 0; r + 1 < ys.size(); ++r)
            for (size_t c = 0; c + 1 < xs.size(); ++c)
                d.Box({xs[c], ys[r], xs[c + 1], ys[r + 1]}, false, kNoColour, true);
        return;
    }
    // One edge from `from` to `to` along `at`, across when `horizontal`.
    auto edge = [&](bool horizontal, double at, double from, double to) {
        auto line = [&](double a, double b) {
            if (horizontal)
                d.StrokedLine(a, at, b, at);
            else
                d.StrokedLine(at, a, at, b);
        };
        switch (style) {
        case RuleStyle::Lines:
            line(from - 0.25, to + 0.25);
            break;
        case RuleStyle::ShortOfCorners:
            line(from + 3.5, to - 3.5);
            break;
        case RuleStyle::Dashed:
            for (double a = from; a < to; a += 4)
                line(a, std::min(a + 2, to));
            break;
        case RuleStyle::Dotted:
            for (double a = from; a <= to; a += 1.5)
                d.Box(horizontal ? Rect{a - 0.25, at - 0.25, a + 0.25, at + 0.25}
                                 : Rect{at - 0.25, a - 0.25, at + 0.25, a + 0.25},
                      true, 0, false);
            break;
        default:
            d.Box(horizontal ? Rect{from, at - 0.25, to, at + 0.25} : Rect{at - 0.25, from, at + 0.25, to}, true, 0,
                  false);
        }
    };
    for (size_t e = 0; e < ys.size(); ++e)
        for (size_t c = 0; c + 1 < xs.size(); ++c)
            if (!skipped(true, e, c))
                edge(true, ys[e], xs[c], xs[c + 1]);
    for (size_t e = 0; e < xs.size(); ++e)
        for (size_t r = 0; r + 1 < ys.size(); ++r)
            if (!skipped(false, e, r))
                edge(false, xs[e], ys[r], ys[r + 1]);
}

// Text in every cell of a grid, the first row bold when asked.
void FillCells(PageDrawing& d, const std::vector<double>& xs, const std::vector<double>& ys, bool boldHeader)
{
    for (size_t r = 0; r + 1 < ys.size(); ++r) {
        std::vector<std::pair<double, std::wstring>> pieces;
        for (size_t c = 0; c + 1 < xs.size(); ++c)
            pieces.push_back({xs[c] + 4, L"r" + std::to_wstring(r) + L"c" + std::to_wstring(c)});
        d.Line(ys[r] + 3, pieces, boldHeader && r == 0);
    }
}

std::vector<TableGrid> Find(const PageDrawing& d)
{
    return FindTables(d.page, d.lines, OptionStore{});
}

// Every grid position is covered by exactly one cell.
void ExpectCovered(const TableGrid& grid)
{
    size_t rows = grid.rowEdges.size() - 1, columns = grid.columnEdges.size() - 1;
    std::vector<int> covered(rows * columns, 0);
    for (const TableGrid::Cell& cell : grid.cells)
        for (int32_t r = cell.row; r < cell.row + cell.rowSpan; ++r)
            for (int32_t c = cell.column; c < cell.column + cell.columnSpan; ++c) {
                ASSERT_LT(size_t(r), rows);
                ASSERT_LT(size_t(c), columns);
                ++covered[size_t(r) * columns + size_t(c)];
            }
    for (int n : covered)
        EXPECT_EQ(n, 1);
}

const TableGrid::Cell* CellAt(const TableGrid& grid, int32_t row, int32_t column)
{
    for (const TableGrid::Cell& cell : grid.cells)
        if (cell.row == row && cell.column == column)
            return &cell;
    return nullptr;
}

// The cells of a grid as text, row by row: cells apart by " | ", rows by
// a line break, spans written before the text ("{rows x columns}"); the
// words of a cell in the order of the lines.
std::wstring CellTexts(const PageContent& page, const std::vector<TextLine>& lines, const TableGrid& grid)
{
    std::wstring out;
    int32_t row = -1;
    for (const TableGrid::Cell& cell : grid.cells) {
        if (row >= 0)
            out += cell.row != row ? L"\n" : L" | ";
        row = cell.row;
        if (cell.rowSpan != 1 || cell.columnSpan != 1)
            out += L"{" + std::to_wstring(cell.rowSpan) + L"x" + std::to_wstring(cell.columnSpan) + L"}";
        Rect box{grid.columnEdges[size_t(cell.column)], grid.rowEdges[size_t(cell.row)],
                 grid.columnEdges[size_t(cell.column + cell.columnSpan)],
                 grid.rowEdges[size_t(cell.row + cell.rowSpan)]};
        std::wstring text;
        for (const TextLine& line : lines)
            for (int32_t w : line.words) {
                const SourceWord& word = page.words[size_t(w)];
                if (box.Contains({word.box.CentreX(), word.box.CentreY()}))
                    text += (text.empty() ? L"" : L" ") + word.text;
            }
        out += text;
    }
    return out;
}

std::wstring CellTexts(const PageDrawing& d, const TableGrid& grid)
{
    return CellTexts(d.page, d.lines, grid);
}

// The page holds one ruled table, of these cells (as CellTexts writes them).
void ExpectOneRuledTable(const PageDrawing& d, const std::wstring& cells)
{
    auto grids = Find(d);
    ASSERT_EQ(grids.size(), 1u);
    EXPECT_TRUE(grids[0].ruled);
    EXPECT_EQ(CellTexts(d, grids[0]), cells);
    ExpectCovered(grids[0]);
}

// The last ruled grid of those found, or none.
const TableGrid* LastRuled(const std::vector<TableGrid>& grids)
{
    const TableGrid* ruled = nullptr;
    for (const TableGrid& grid : grids)
        ruled = grid.ruled ? &grid : ruled;
    return ruled;
}

const std::vector<double> kXs{72, 180, 288, 396, 504};
const std::vector<double> kYs{100, 120, 140, 160};

TEST(TableFinderRuled, GridFromEachWayOfDrawingRules)
{
    for (RuleStyle style : {RuleStyle::Lines, RuleStyle::ThinRectangles, RuleStyle::CellFrames, RuleStyle::Dashed,
                            RuleStyle::Dotted, RuleStyle::ShortOfCorners}) {
        SCOPED_TRACE(int(style));
        PageDrawing d;
        DrawGrid(d, kXs, kYs, style);
        FillCells(d, kXs, kYs, false);
        auto grids = Find(d);
        ASSERT_EQ(grids.size(), 1u);
        const TableGrid& grid = grids[0];
        EXPECT_TRUE(grid.ruled);
        ASSERT_EQ(grid.columnEdges.size(), kXs.size());
        ASSERT_EQ(grid.rowEdges.size(), kYs.size());
        for (size_t i = 0; i < kXs.size(); ++i)
            EXPECT_NEAR(grid.columnEdges[i], kXs[i], 0.5);
        for (size_t i = 0; i < kYs.size(); ++i)
            EXPECT_NEAR(grid.rowEdges[i], kYs[i], 0.5);
        EXPECT_EQ(grid.cells.size(), 12u);
        ExpectCovered(grid);
        EXPECT_EQ(grid.headerRows, 0);
        EXPECT_EQ(grid.usedPaths.size(), d.page.paths.size());
        const TableGrid::Cell* cell = CellAt(grid, 1, 1);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->left.style, 1);
        EXPECT_NEAR(cell->top.weight, 0.5, 0.01);
    }
}

TEST(TableFinderRuled, MissingRulesMergeCells)
{
    PageDrawing d;
    // Row 1: columns 1 to 3 one cell; column 0: rows 1 and 2 one cell.
    DrawGrid(d, kXs, kYs, RuleStyle::Lines, [](bool horizontal, size_t edge, size_t cell) {
        return (!horizontal && cell == 1 && (edge == 2 || edge == 3)) || (horizontal && edge == 2 && cell == 0);
    });
    d.Line(103, {{76, L"Item"}, {184, L"Detail"}, {292, L"Cost"}, {400, L"Note"}});
    d.Line(123, {{76, L"Ink"}, {184, L"A wide cell over three columns"}});
    d.Line(143, {{184, L"Black"}, {292, L"30"}, {400, L"ok"}});
    auto grids = Find(d);
    ASSERT_EQ(grids.size(), 1u);
    const TableGrid& grid = grids[0];
    EXPECT_EQ(grid.cells.size(), 12u - 2 - 1);
    ExpectCovered(grid);
    const TableGrid::Cell* wide = CellAt(grid, 1, 1);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->columnSpan, 3);
    EXPECT_EQ(wide->rowSpan, 1);
    const TableGrid::Cell* tall = CellAt(grid, 1, 0);
    ASSERT_NE(tall, nullptr);
    EXPECT_EQ(tall->rowSpan, 2);
    EXPECT_EQ(tall->columnSpan, 1);
    EXPECT_EQ(CellAt(grid, 2, 0), nullptr);
}

TEST(TableFinderRuled, FillsAndHeaders)
{
    struct Case {
        const char* name;
        bool fillHeader;
        bool boldHeader;
        double headerRule; // weight of the rule under the first row
        int32_t headerRows;
    } cases[] = {
        {"plain", false, false, 0.5, 0},
        {"filled", true, false, 0.5, 1},
        {"bold", false, true, 0.5, 1},
        {"heavy rule", false, false, 2.0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageDrawing d;
        if (c.fillHeader)
            for (size_t col = 0; col + 1 < kXs.size(); ++col)
                d.Box({kXs[col], kYs[0], kXs[col + 1], kYs[1]}, true, kBlue, false);
        // White boxes behind the body shade nothing.
        d.Box({kXs[0], kYs[1], kXs.back(), kYs.back()}, true, Rgb(255, 255, 255), false);
        DrawGrid(d, kXs, kYs, RuleStyle::Lines,
                 [](bool horizontal, size_t edge, size_t) { return horizontal && edge == 1; });
        d.StrokedLine(kXs.front(), kYs[1], kXs.back(), kYs[1], c.headerRule);
        FillCells(d, kXs, kYs, c.boldHeader);
        auto grids = Find(d);
        ASSERT_EQ(grids.size(), 1u);
        const TableGrid& grid = grids[0];
        EXPECT_EQ(grid.headerRows, c.headerRows);
        EXPECT_EQ(CellAt(grid, 0, 2)->fill, c.fillHeader ? kBlue : kNoColour);
        EXPECT_EQ(CellAt(grid, 1, 2)->fill, kNoColour);
        EXPECT_EQ(grid.cells.size(), 12u);
        if (c.fillHeader) {
            EXPECT_EQ(grid.usedPaths.size(), d.page.paths.size());
        }
    }
}

TEST(TableFinderRuled, InnerRulesOnlyReachTheTableEdges)
{
    PageDrawing d;
    // Horizontal rules between the rows and vertical rules between the
    // columns, no frame.
    for (size_t e = 1; e + 1 < kYs.size(); ++e)
        d.StrokedLine(kXs.front(), kYs[e], kXs.back(), kYs[e]);
    for (size_t e = 1; e + 1 < kXs.size(); ++e)
        d.StrokedLine(kXs[e], kYs.front(), kXs[e], kYs.back());
    FillCells(d, kXs, kYs, false);
    auto grids = Find(d);
    ASSERT_EQ(grids.size(), 1u);
    EXPECT_EQ(grids[0].columnEdges.size(), kXs.size());
    EXPECT_EQ(grids[0].rowEdges.size(), kYs.size());
    EXPECT_EQ(grids[0].cells.size(), 12u);
    EXPECT_EQ(CellAt(grids[0], 0, 0)->left.style, 0);
}

TEST(TableFinderRuled, DrawingsThatAreNotTables)
{
    {
        SCOPED_TRACE("grid lines with no text in them");
        PageDrawing d;
        DrawGrid(d, kXs, kYs, RuleStyle::Lines);
        d.Line(200, {{72, L"A caption under the chart"}});
        EXPECT_TRUE(Find(d).empty());
    }
    {
        SCOPED_TRACE("a framed paragraph");
        PageDrawing d;
        d.Box({72, 100, 504, 140}, false, kNoColour, true);
        d.Line(105, {{76, L"A note in a box, one paragraph of text."}});
        d.Line(120, {{76, L"Its second line."}});
        EXPECT_TRUE(Find(d).empty());
    }
    {
        SCOPED_TRACE("one shaded row");
        PageDrawing d;
        for (size_t col = 0; col + 1 < kXs.size(); ++col)
            d.Box({kXs[col], kYs[0], kXs[col + 1], kYs[1]}, true, kBlue, false);
        d.Line(kYs[0] + 3, {{76, L"Heading"}});
        EXPECT_TRUE(Find(d).empty());
    }
    {
        SCOPED_TRACE("axes with tick marks and their labels");
        PageDrawing d;
        d.StrokedLine(100, 300, 400, 300);
        d.StrokedLine(250, 150, 250, 450);
        for (int i = 0; i < 7; ++i) {
            d.StrokedLine(110 + 45 * i, 298, 110 + 45 * i, 302);
            d.StrokedLine(248, 160 + 45 * i, 252, 160 + 45 * i);
            d.Line(304, {{106 + 45 * i, std::to_wstring(i)}});
        }
        d.Line(200, {{150, L"f(x)"}, {300, L"g(x)"}});
        EXPECT_TRUE(Find(d).empty());
    }
    {
        SCOPED_TRACE("a drawing whose areas hold a label or two");
        PageDrawing d;
        std::vector<double> xs{100, 200, 300}, ys{100, 180, 260};
        DrawGrid(d, xs, ys, RuleStyle::Lines);
        d.Line(130, {{140, L"U"}, {240, L"V"}});
        d.Line(210, {{140, L"W"}, {240, L"X"}});
        EXPECT_TRUE(Find(d).empty());
    }
    {
        SCOPED_TRACE("form fields that touch");
        PageDrawing d;
        d.Box({120, 100, 210, 114}, true, Rgb(255, 255, 255), true);
        d.Box({120, 114.2, 240, 130}, true, Rgb(255, 255, 255), true);
        d.Line(102, {{60, L"First Name"}, {124, L"Alice"}, {216, L"Last"}});
        d.Line(117, {{60, L"Birthday"}});
        EXPECT_TRUE(Find(d).empty());
    }
    {
        SCOPED_TRACE("hatching: many crossing rules, bounded");
        PageDrawing d;
        for (int i = 0; i < 400; ++i) {
            d.StrokedLine(10, 10 + i * 1.9, 600, 10 + i * 1.9);
            d.StrokedLine(10 + i * 1.45, 10, 10 + i * 1.45, 780);
        }
        d.Line(300, {{100, L"x"}, {300, L"y"}});
        EXPECT_TRUE(Find(d).empty());
    }
}

TEST(TableFinderRuled, InnerBordersOnSomeRowsOnlyKeepTheColumns)
{
    // Inner vertical rules on the first row only, fills on the second and
    // fourth (banded styles): the third row's text still keeps to its cells,
    // and a merged cell (one fill) whose text runs across an edge stays
    // merged.
    PageDrawing d;
    std::vector<double> ys{100, 120, 140, 160, 180};
    for (double y : ys)
        d.StrokedLine(kXs.front(), y, kXs.back(), y);
    d.StrokedLine(kXs.front(), ys.front(), kXs.front(), ys.back());
    d.StrokedLine(kXs.back(), ys.front(), kXs.back(), ys.back());
    for (size_t e = 1; e + 1 < kXs.size(); ++e)
        d.StrokedLine(kXs[e], ys[0], kXs[e], ys[1]);
    for (size_t c = 0; c + 1 < kXs.size(); ++c)
        d.Box({kXs[c], ys[1], kXs[c + 1], ys[2]}, true, kBlue, false);
    d.Box({kXs[0], ys[3], kXs[3], ys[4]}, true, kBlue, false);
    d.Box({kXs[3], ys[3], kXs[4], ys[4]}, true, kBlue, false);
    FillCells(d, kXs, {ys[0], ys[1], ys[2], ys[3]}, true);
    d.Line(ys[3] + 3, {{76, L"A note that runs on across the first three columns of the table"}, {400, L"end"}});
    auto grids = Find(d);
    ASSERT_EQ(grids.size(), 1u);
    const TableGrid& grid = grids[0];
    ASSERT_EQ(grid.rowEdges.size(), 5u);
    EXPECT_EQ(grid.cells.size(), 4u * 3 + 2);
    EXPECT_EQ(CellAt(grid, 2, 1)->columnSpan, 1);
    EXPECT_EQ(CellAt(grid, 3, 0)->columnSpan, 3);
    EXPECT_EQ(CellAt(grid, 3, 0)->fill, kBlue);
    EXPECT_EQ(grid.headerRows, 1);
    ExpectCovered(grid);
}

// A frame of two lines a hair apart (a double border round the table) is
// one edge on each side: no empty row or column between its lines.
TEST(TableFinderRuled, AFrameOfTwoLinesMakesNoEmptyRowOrColumn)
{
    PageDrawing d;
    DrawGrid(d, kXs, kYs, RuleStyle::Lines);
    const Rect outer{kXs.front() - 2, kYs.front() - 2, kXs.back() + 2, kYs.back() + 2};
    d.Box(outer, false, kNoColour, true);
    FillCells(d, kXs, kYs, false);
    auto grids = Find(d);
    ASSERT_EQ(grids.size(), 1u);
    EXPECT_EQ(grids[0].columnEdges.size(), kXs.size());
    EXPECT_EQ(grids[0].rowEdges.size(), kYs.size());
    EXPECT_EQ(CellTexts(d, grids[0]),
              L"r0c0 | r0c1 | r0c2 | r0c3\nr1c0 | r1c1 | r1c2 | r1c3\nr2c0 | r2c1 | r2c2 | r2c3");
    EXPECT_NEAR(grids[0].bounds.left, outer.left, 0.5);
    EXPECT_NEAR(grids[0].bounds.right, outer.right, 0.5);
}

// Head cells shaded cell by cell: the stub's head, shaded over both head
// rows in two fills of one colour that meet, is one cell beside a head
// over two columns and its sub-heads, unless each fill holds text of its
// own.
TEST(TableFinderRuled, ShadedCellsOfOneColourThatMeetAreOneCell)
{
    struct Case {
        const char* name;
        bool upperText;
        std::wstring cells;
    } cases[] = {
        {"one head over two rows", false,
         L"{2x1}Site | {1x2}GPS Coordinates\nNorth | East\n7 | 5429644 | 556907\n8 | 5429665 | 559270"},
        {"a head in each fill", true,
         L"No. | {1x2}GPS Coordinates\nSite | North | East\n7 | 5429644 | 556907\n8 | 5429665 | 559270"},
    };
    const std::vector<double> xs{72, 180, 288, 396};
    const std::vector<double> ys{100, 120, 140, 160, 180};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageDrawing d;
        for (const Rect& box :
             {Rect{xs[0], ys[0], xs[1], ys[1]}, Rect{xs[0], ys[1], xs[1], ys[2]}, Rect{xs[1], ys[0], xs[3], ys[1]},
              Rect{xs[1], ys[1], xs[2], ys[2]}, Rect{xs[2], ys[1], xs[3], ys[2]}})
            d.Box(box, true, kBlue, false);
        for (size_t e = 0; e < ys.size(); ++e)
            if (e != 1)
                d.StrokedLine(xs.front(), ys[e], xs.back(), ys[e]);
        d.StrokedLine(xs[1], ys[1], xs.back(), ys[1]); // under the head over two columns only
        for (size_t e = 0; e < xs.size(); ++e)
            d.StrokedLine(xs[e], e == 2 ? ys[1] : ys.front(), xs[e], ys.back());
        d.Line(ys[0] + 5, c.upperText
                              ? std::vector<std::pair<double, std::wstring>>{{76, L"No."}, {250, L"GPS Coordinates"}}
                              : std::vector<std::pair<double, std::wstring>>{{250, L"GPS Coordinates"}});
        d.Line(ys[1] + 5, {{76, L"Site"}, {184, L"North"}, {292, L"East"}});
        d.Lines(ys[2] + 5, 20, {76, 184, 292}, {{L"7", L"5429644", L"556907"}, {L"8", L"5429665", L"559270"}});
        ExpectOneRuledTable(d, c.cells);
    }
}

// Tables ruled below their head set its top line above the grid's first
// rule, which leaves the stub's head open: the years over pairs of
// columns, each standing over one column of its pair or centred over
// both, are the grid's first row, each over its pair. A title of one
// piece, or a line that runs wider than the table, stays out.
TEST(TableFinderRuled, HeadLinesAboveTheTopRuleAreItsHeadRows)
{
    const std::vector<double> xs{72, 140, 200, 260, 320, 380};
    const std::vector<double> ys{100, 120, 140, 160};
    const std::wstring body =
        L"Mill. | Part. | Mill. | Part.\nFish | 663 | 2.5% | 478 | 1.9%\nMeat | 232 | 0.9% | 241 | 0.9%";
    struct Case {
        const char* name;
        std::vector<std::pair<double, std::wstring>> above;
        std::wstring cells;
        int32_t headerRows;
    } cases[] = {
        {"years over pairs", {{205, L"2001"}, {310, L"2002"}}, L"{2x1}Item | {1x2}2001 | {1x2}2002\n" + body, 2},
        {"a title", {{150, L"Exports by year"}}, L"Item | " + body, 0},
        {"a line wider than the table", {{60, L"Wider"}, {205, L"2001"}, {310, L"2002"}}, L"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageDrawing d;
        d.StrokedLine(xs[1], ys[0], xs.back(), ys[0]);
        for (size_t e = 1; e < ys.size(); ++e)
            d.StrokedLine(xs.front(), ys[e], xs.back(), ys[e]);
        for (size_t e = 0; e < xs.size(); ++e)
            d.StrokedLine(xs[e], e == 0 ? ys[1] : ys[0], xs[e], ys.back());
        d.Line(ys[0] - 12, c.above);
        d.Line(ys[0] + 5, {{76, L"Item"}, {144, L"Mill."}, {204, L"Part."}, {264, L"Mill."}, {324, L"Part."}});
        d.Lines(ys[1] + 5, 20, {76, 144, 204, 264, 324},
                {{L"Fish", L"663", L"2.5%", L"478", L"1.9%"}, {L"Meat", L"232", L"0.9%", L"241", L"0.9%"}});
        const auto grids = Find(d);
        const TableGrid* ruled = LastRuled(grids);
        ASSERT_NE(ruled, nullptr);
        ExpectCovered(*ruled);
        if (c.cells.empty()) {
            EXPECT_NEAR(ruled->bounds.top, ys.front(), 0.5);
            continue;
        }
        EXPECT_EQ(CellTexts(d, *ruled), c.cells);
        EXPECT_EQ(ruled->headerRows, c.headerRows);
    }
}

// A head set in a box of its own a little above the ruled body, no rule
// inside the box: its names keep to the body's columns and are the
// table's head row. A note in a box above the table, across its columns,
// stays out.
TEST(TableFinderRuled, AHeadInABoxOfItsOwnAboveTheBodyIsItsHeadRow)
{
    struct Case {
        const char* name;
        std::vector<std::pair<double, std::wstring>> boxed;
        std::wstring cells;
    } cases[] = {
        {"head",
         {{76, L"Code"}, {184, L"Offense"}, {292, L"Term"}, {400, L"Type"}},
         L"Code | Offense | Term | Type\nr0c0 | r0c1 | r0c2 | r0c3\nr1c0 | r1c1 | r1c2 | r1c3\nr2c0 | r2c1 | r2c2 | "
         L"r2c3"},
        {"note",
         {{76, L"Figures for the year as the offices reported them at its end"}},
         L"r0c0 | r0c1 | r0c2 | r0c3\nr1c0 | r1c1 | r1c2 | r1c3\nr2c0 | r2c1 | r2c2 | r2c3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageDrawing d;
        d.Box({kXs.front(), 70, kXs.back(), 90}, false, kNoColour, true);
        d.Line(75, c.boxed, true);
        DrawGrid(d, kXs, kYs, RuleStyle::Lines);
        FillCells(d, kXs, kYs, false);
        const auto grids = Find(d);
        const TableGrid* ruled = LastRuled(grids);
        ASSERT_NE(ruled, nullptr);
        ExpectCovered(*ruled);
        EXPECT_EQ(CellTexts(d, *ruled), c.cells);
    }
}

// Rules between the rows and none between the columns: each band
// between two rules is one row (its cells of several lines kept whole),
// the columns are the text's gaps, and a head line close above the first
// rule is the head. Rules that frame rows set without a rule between them
// (rules above and below the body) make no such grid: that is a table of
// aligned text.
TEST(TableFinderRuled, RowsRuledApartWithoutColumnRules)
{
    const std::vector<double> xs{76, 184, 292};
    {
        PageDrawing d;
        for (double y : {100.0, 114.0, 144.0, 158.0, 172.0})
            d.StrokedLine(72, y, 400, y);
        d.Line(86, {{76, L"Animal"}, {184, L"Action"}, {292, L"Result"}});
        d.Line(102, {{76, L"Cat"}, {184, L"Says"}, {292, L"Meow"}});
        d.Line(117, {{76, L"Dogs/wolves/"}, {184, L"Says"}, {292, L"Bow-wow/"}});
        d.Line(130, {{76, L"More dogs"}, {292, L"ruff-ruff"}});
        d.Line(146, {{76, L"Donkey"}, {184, L"Says"}, {292, L"Hee-Haw"}});
        d.Line(160, {{76, L"Fox"}, {184, L"Says"}, {292, L"Wa-pa-pow"}});
        ExpectOneRuledTable(d, L"Animal | Action | Result\nCat | Says | Meow\nDogs/wolves/ More dogs | Says | Bow-wow/ "
                               L"ruff-ruff\nDonkey | Says | Hee-Haw\nFox | Says | Wa-pa-pow");
    }
    {
        PageDrawing d;
        for (double y : {100.0, 114.0, 172.0, 186.0})
            d.StrokedLine(72, y, 400, y);
        d.Line(102, {{76, L"Animal"}, {184, L"Action"}, {292, L"Result"}});
        d.Lines(116, 14, xs,
                {{L"Cat", L"Says", L"Meow"},
                 {L"Dog", L"Says", L"Woof"},
                 {L"Cow", L"Says", L"Moo"},
                 {L"Fox", L"Says", L"Ring"}});
        d.Line(174, {{76, L"Total"}, {184, L"4"}, {292, L"4"}});
        auto grids = Find(d);
        ASSERT_EQ(grids.size(), 1u);
        EXPECT_FALSE(grids[0].ruled);
        EXPECT_EQ(CellTexts(d, grids[0]),
                  L"Animal | Action | Result\nCat | Says | Meow\nDog | Says | Woof\nCow | Says | Moo\nFox | Says | "
                  L"Ring\nTotal | 4 | 4");
    }
}

TEST(TableFinderRuled, RulesOverAFillDividedTableJoinIt)
{
    // Rules above the head, below the head and below the last row only;
    // fills band the body. The head row and the plain rows between the
    // bands belong to the one table.
    PageDrawing d;
    std::vector<double> ys{100, 120, 140, 160, 180};
    d.StrokedLine(kXs.front(), ys[0], kXs.back(), ys[0]);
    d.StrokedLine(kXs.front(), ys[1], kXs.back(), ys[1]);
    d.StrokedLine(kXs.front(), ys[4], kXs.back(), ys[4]);
    for (size_t row : {1, 3})
        for (size_t c = 0; c + 1 < kXs.size(); ++c)
            d.Box({kXs[c], ys[row], kXs[c + 1], ys[row + 1]}, true, kBlue, false);
    FillCells(d, kXs, ys, true);
    d.Line(200, {{72, L"A paragraph after the table, long enough to be prose and nothing else."}});
    auto grids = Find(d);
    ASSERT_EQ(grids.size(), 1u);
    EXPECT_EQ(grids[0].rowEdges.size(), 5u);
    EXPECT_EQ(grids[0].cells.size(), 16u);
    EXPECT_EQ(grids[0].headerRows, 1);
    EXPECT_EQ(grids[0].usedPaths.size(), d.page.paths.size());
}

// Every other row shaded, no rules, and the rows between plain: the
// plain rows are the table's, each row its own. A group's label alone in
// its plain row between two bands keeps them one table; the head and the
// body's first row set plain above the first band stay two rows, and a
// plain last row under the last band is the table's too. A note's mark
// raised beside the group's label is of its line. The fills of a row meet
// with nothing drawn between them: a label alone in a shaded row keeps to
// the first column too, and a blank row between two groups leaves them
// rows of one table.
TEST(TableFinderRuled, PlainRowsBetweenAndAboveShadedRowsAreRowsOfTheTable)
{
    struct Case {
        const char* name;
        std::vector<std::vector<std::wstring>> rows;
        size_t firstShaded;
        std::wstring cells;
    };
    const std::vector<std::vector<std::wstring>> grouped{{L"Total", L"5", L"6", L"7"},
                                                         {L"Industry"},
                                                         {L"Mining", L"1", L"2", L"3"},
                                                         {L"Farming", L"4", L"5", L"6"},
                                                         {L"Fishing", L"7", L"8", L"9"}};
    const std::wstring groupedCells =
        L"Total | 5 | 6 | 7\nIndustry |  |  | \nMining | 1 | 2 | 3\nFarming | 4 | 5 | 6\nFishing | 7 | 8 | 9";
    const Case cases[] = {
        {"a group's label between bands", grouped, 0, groupedCells},
        {"a group's label in a shaded row", grouped, 1, groupedCells},
        {"the head and a plain first row above, a plain last row below",
         {{L"Area", L"Men", L"Women", L"Total"},
          {L"Ohio", L"1", L"2", L"3"},
          {L"Iowa", L"4", L"5", L"9"},
          {L"Utah", L"6", L"7", L"13"},
          {L"Idaho", L"8", L"9", L"17"},
          {L"Texas", L"3", L"2", L"5"}},
         2,
         L"Area | Men | Women | Total\nOhio | 1 | 2 | 3\nIowa | 4 | 5 | 9\nUtah | 6 | 7 | 13\nIdaho | 8 | 9 | 17\n"
         L"Texas | 3 | 2 | 5"},
        {"a blank plain row between groups",
         {{L"Mining", L"1", L"2", L"3"},
          {L"Farming", L"4", L"5", L"6"},
          {L"Fishing", L"7", L"8", L"9"},
          {},
          {L"Services"},
          {L"Retail", L"3", L"2", L"1"},
          {L"Banking", L"6", L"5", L"4"}},
         0,
         L"Mining | 1 | 2 | 3\nFarming | 4 | 5 | 6\nFishing | 7 | 8 | 9\n |  |  | \nServices |  |  | \n"
         L"Retail | 3 | 2 | 1\nBanking | 6 | 5 | 4"},
    };
    // Each case again with a raised "2" after every label alone in its row.
    for (const Case& c : cases)
        for (bool mark : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (mark ? ", a note's mark" : ""));
            PageDrawing d;
            std::wstring cells = c.cells;
            for (size_t r = c.firstShaded; r < c.rows.size(); r += 2)
                for (size_t col = 0; col + 1 < kXs.size(); ++col)
                    d.Box({kXs[col], 100 + 12 * double(r), kXs[col + 1], 112 + 12 * double(r)}, true, kBlue, false);
            for (size_t r = 0; r < c.rows.size(); ++r) {
                std::vector<std::pair<double, std::wstring>> pieces;
                for (size_t col = 0; col < c.rows[r].size(); ++col)
                    pieces.push_back({kXs[col] + 4, c.rows[r][col]});
                if (!pieces.empty())
                    d.Line(101 + 12 * double(r), pieces);
                if (mark && pieces.size() == 1) {
                    SourceWord raised;
                    raised.text = L"2";
                    const Rect& label = d.page.words.back().box;
                    raised.box = {label.right + 0.5, label.top - 2, label.right + 3.5, label.top + 4};
                    raised.baseline = label.top + 3;
                    raised.fontSize = 0.6 * kSize;
                    d.lines.back().words.push_back(int32_t(d.page.words.size()));
                    d.page.words.push_back(raised);
                    cells.replace(cells.find(pieces[0].second + L" |"), pieces[0].second.size(),
                                  pieces[0].second + L" 2");
                }
            }
            // A note right under the table is none of its rows.
            d.Line(101 + 12 * double(c.rows.size()), {{72, L"1 Includes persons who live in group quarters."}});
            auto grids = Find(d);
            ASSERT_EQ(grids.size(), 1u);
            EXPECT_EQ(CellTexts(d, grids[0]), cells);
        }
}

// A ruled grid whose row draws no rule between its first two columns,
// one fill shading both: a total's label set flush left in it, figures
// beside, keeps to the first column; a head's name so set over no
// figures spans both columns.
TEST(TableFinderRuled, ALabelFlushLeftInAFillOverTwoColumnsKeepsToItsColumn)
{
    struct Case {
        const char* name;
        size_t row; // the row shaded across its first two columns
        std::wstring cells;
    } cases[] = {
        {"a total's label", 3, L"Area | Kind | 2001 | 2002\nOhio | A | 1 | 2\nIowa | B | 3 | 4\nTotal |  | 4 | 6"},
        {"a head's name", 0, L"{1x2}Area | 2001 | 2002\nOhio | A | 1 | 2\nIowa | B | 3 | 4\nTotal |  | 4 | 6"},
    };
    const std::vector<double> ys{100, 116, 132, 148, 164};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageDrawing d;
        d.Box({kXs[0], ys[c.row], kXs[2], ys[c.row + 1]}, true, kBlue, false);
        DrawGrid(d, kXs, ys, RuleStyle::Lines,
                 [&](bool horizontal, size_t edge, size_t cell) { return !horizontal && edge == 1 && cell == c.row; });
        d.Line(ys[0] + 3,
               c.row == 0 ? std::vector<std::pair<double, std::wstring>>{{76, L"Area"}, {292, L"2001"}, {400, L"2002"}}
                          : std::vector<std::pair<double, std::wstring>>{
                                {76, L"Area"}, {184, L"Kind"}, {292, L"2001"}, {400, L"2002"}});
        d.Line(ys[1] + 3, {{76, L"Ohio"}, {184, L"A"}, {292, L"1"}, {400, L"2"}});
        d.Line(ys[2] + 3, {{76, L"Iowa"}, {184, L"B"}, {292, L"3"}, {400, L"4"}});
        d.Line(ys[3] + 3, {{76, L"Total"}, {292, L"4"}, {400, L"6"}});
        ExpectOneRuledTable(d, c.cells);
    }
}

// Head lines above a grid ruled under its head, the names of the last
// three columns on the lower line: the upper line is the head's also where
// the lines are set tight (leading under the type's height), names over
// names making cells of two lines; and a rule drawn under a name over
// those three columns, standing in the middle one, gives it the columns
// under the rule, though the name beside it stands nearer one of them.
TEST(TableFinderRuled, AHeadLineOverARuleOrSetTightIsAHeadRow)
{
    const std::wstring body = L"r0c0 | r0c1 | r0c2 | r0c3 | r0c4\nr1c0 | r1c1 | r1c2 | r1c3 | r1c4";
    struct Case {
        const char* name;
        std::vector<std::pair<double, std::wstring>> upper;
        double namesTop;
        bool rule;
        std::wstring cells;
    } cases[] = {
        {"set tight",
         {{76, L"Area"}, {164, L"Change"}, {244, L"Sales"}, {324, L"Costs"}, {404, L"Gains"}},
         113,
         false,
         L"{2x1}Area | {2x1}Change | {2x1}Sales Median | {2x1}Costs Owners | {2x1}Gains Renters\n" + body},
        {"a rule under the name",
         {{76, L"Area"}, {200, L"Change"}, {342.5, L"Housing"}},
         117,
         true,
         L"{2x1}Area | {2x1}Change | {1x3}Housing\nMedian | Owners | Renters\n" + body},
    };
    const std::vector<double> xs{72, 160, 240, 320, 400, 480};
    const std::vector<double> ys{130, 146, 162};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageDrawing d;
        DrawGrid(d, xs, ys, RuleStyle::Lines);
        FillCells(d, xs, ys, false);
        d.Line(104, c.upper);
        if (c.rule)
            d.StrokedLine(240, 115.5, 480, 115.5);
        d.Line(c.namesTop, {{244, L"Median"}, {324, L"Owners"}, {404, L"Renters"}});
        auto grids = Find(d);
        ASSERT_EQ(grids.size(), 1u);
        EXPECT_EQ(CellTexts(d, grids[0]), c.cells);
        ExpectCovered(grids[0]);
    }
}

// A head's names over a line of units ("Number", "Percent"), the stub's
// column empty on the units line: the units are a head row of their own,
// whether the two lines stand above the grid's top rule or in its head's
// shaded band. A name of two lines stays one cell.
TEST(TableFinderRuled, AHeadsUnitsLineIsARowOfItsOwn)
{
    const std::vector<std::pair<double, std::wstring>> names{
        {76, L"Area"}, {184, L"Renter"}, {292, L"Owner"}, {400, L"Median"}};
    const std::wstring body = L"Ohio | 1 | 2 | 3\nIowa | 4 | 5 | 9\nUtah | 6 | 7 | 13\nIdaho | 8 | 9 | 17";
    struct Case {
        const char* name;
        bool shadedHead;
        std::vector<std::pair<double, std::wstring>> second;
        std::wstring cells;
    } cases[] = {
        {"units above the top rule",
         false,
         {{184, L"Number"}, {292, L"Percent"}, {400, L"(dollars)"}},
         L"Area | Renter | Owner | Median\n | Number | Percent | (dollars)\n" + body},
        {"units in the shaded head",
         true,
         {{184, L"Number"}, {292, L"Percent"}, {400, L"(dollars)"}},
         L"Area | Renter | Owner | Median\n | Number | Percent | (dollars)\n" + body},
        {"a name's second line", true, {{400, L"income"}}, L"Area | Renter | Owner | Median income\n" + body},
    };
    const std::vector<std::vector<std::wstring>> rows{{L"Ohio", L"1", L"2", L"3"},
                                                      {L"Iowa", L"4", L"5", L"9"},
                                                      {L"Utah", L"6", L"7", L"13"},
                                                      {L"Idaho", L"8", L"9", L"17"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageDrawing d;
        const double top = 124; // the body's top
        if (c.shadedHead)
            for (size_t col = 0; col + 1 < kXs.size(); ++col)
                d.Box({kXs[col], 100, kXs[col + 1], top}, true, 0x00C0C0C0, false);
        else
            d.StrokedLine(kXs.front(), top, kXs.back(), top);
        for (size_t r = 0; r < rows.size(); r += 2)
            for (size_t col = 0; col + 1 < kXs.size(); ++col)
                d.Box({kXs[col], top + 12 * double(r), kXs[col + 1], top + 12 * double(r + 1)}, true, kBlue, false);
        d.Line(101, names, true);
        d.Line(112, c.second, true);
        d.Lines(top + 1, 12, {76, 184, 292, 400}, rows);
        auto grids = Find(d);
        ASSERT_EQ(grids.size(), 1u);
        EXPECT_EQ(CellTexts(d, grids[0]), c.cells);
        ExpectCovered(grids[0]);
    }
}

TEST(TableFinderRuled, ShadingInsideAShadedCellDividesNothing)
{
    // Office exports shade a cell and, inside its padding, each of its
    // text lines again in the same colour: the inner fills' edges are no
    // row or column of the grid, and the two lines of a head cell stay one
    // cell.
    PageDrawing d;
    const std::vector<double> ys{100, 124, 138, 152};
    DrawGrid(d, kXs, ys, RuleStyle::ThinRectangles);
    auto shade = [&](size_t c, double top, double bottom, const std::vector<double>& lines) {
        d.Box({kXs[c] + 0.3, top + 0.3, kXs[c + 1] - 0.3, bottom - 0.3}, true, kBlue, false);
        for (size_t l = 0; l + 1 < lines.size(); ++l)
            d.Box({kXs[c] + 5, lines[l], kXs[c + 1] - 5, lines[l + 1]}, true, kBlue, false);
    };
    for (size_t c = 1; c + 1 < kXs.size(); ++c)
        shade(c, ys[0], ys[1], {ys[0] + 0.3, 112, ys[1] - 0.3});
    for (size_t r = 1; r + 1 < ys.size(); ++r)
        shade(0, ys[r], ys[r + 1], {ys[r] + 0.3, ys[r + 1] - 0.3});
    d.Line(101, {{184, L"to air"}, {292, L"to water"}, {400, L"to land"}});
    d.Line(112, {{184, L"kg/year"}, {292, L"kg/year"}, {400, L"kg/year"}});
    d.Line(ys[1] + 2, {{76, L"Methane"}, {184, L"100"}, {292, L"-"}, {400, L"-"}});
    d.Line(ys[2] + 2, {{76, L"Ammonia"}, {184, L"10"}, {292, L"5"}, {400, L"5"}});
    ExpectOneRuledTable(d, L" | to air kg/year | to water kg/year | to land kg/year\n"
                           L"Methane | 100 | - | -\nAmmonia | 10 | 5 | 5");
    auto grids = Find(d);
    ASSERT_EQ(grids.size(), 1u);
    EXPECT_EQ(CellAt(grids[0], 0, 1)->fill, kBlue);
}

TEST(TableFinderRuled, LinesOfOneColumnBetweenRulesAreHeadingsUnlessTheyWrapped)
{
    // Rules frame the head and the body and part the columns, none parts
    // the body's rows: a short line alone in the label column heads the
    // rows below it, and a label's second line goes on in its cell only
    // where the first was full (its next word did not fit).
    PageDrawing d;
    const std::vector<double> xs{72, 240, 320, 400};
    const double top = 100, head = 116, bottom = 200;
    for (double y : {top, head, bottom})
        d.StrokedLine(xs.front(), y, xs.back(), y);
    for (double x : xs)
        d.StrokedLine(x, top, x, bottom);
    d.Line(103, {{76, L"Item"}, {244, L"2013"}, {324, L"2014"}});
    d.Lines(119, 12, {76, 244, 324},
            {{L"Consumption"},
             {L"Total", L"3.8", L"3.5"},
             {L"Private", L"2.5", L"3.1"},
             {L"Investment:"},
             {L"Dwellings and other buildings", L"1.2", L"8.6"},
             {L"in use"}});
    ExpectOneRuledTable(d, L"Item | 2013 | 2014\nConsumption |  | \nTotal | 3.8 | 3.5\nPrivate | 2.5 | 3.1\n"
                           L"Investment: |  | \nDwellings and other buildings in use | 1.2 | 8.6");
}

TEST(TableFinderRuled, RowsSetTighterThanTheirFontsBoxesAreRowsApart)
{
    // A sheet ruled around and between its columns, one rule under the
    // head, rows set so close that each line's boxes reach a little into
    // the next one's (as a font's ascent and descent do at a sheet's row
    // height): every line is a row.
    PageDrawing d;
    const std::vector<double> xs{72, 200, 280, 360};
    const double top = 100, head = 116, pitch = kSize - 0.7;
    const double bottom = head + 3 + 4 * pitch + 2;
    for (double y : {top, head, bottom})
        d.StrokedLine(xs.front(), y, xs.back(), y);
    for (double x : xs)
        d.StrokedLine(x, top, x, bottom);
    d.Line(103, {{76, L"Item"}, {204, L"Sales"}, {284, L"Share"}});
    d.Lines(head + 3, pitch, {76, 204, 284},
            {{L"Desk lamps", L"1,204", L"12.5%"},
             {L"Monitors", L"880", L"9.1%"},
             {L"Keyboards", L"3,315", L"34.4%"},
             {L"Headsets", L"4,240", L"44.0%"}});
    ExpectOneRuledTable(d, L"Item | Sales | Share\nDesk lamps | 1,204 | 12.5%\nMonitors | 880 | 9.1%\n"
                           L"Keyboards | 3,315 | 34.4%\nHeadsets | 4,240 | 44.0%");
}

TEST(TableFinderRuled, ColumnRulesStartingUnderAGroupsNameEndItsRow)
{
    // Columns ruled apart, no rule under a group's name over two of them:
    // the rule between those two starts under the name, and where it
    // starts the head's rows part; the stub's and the last column's names,
    // set midway beside both lines, span both rows.
    PageDrawing d;
    const std::vector<double> xs{72, 200, 280, 360, 440};
    const double top = 100, split = 113, head = 127, bottom = 157;
    for (double y : {top, head, bottom})
        d.StrokedLine(xs.front(), y, xs.back(), y);
    for (double x : xs)
        d.StrokedLine(x, x == xs[2] ? split : top, x, bottom);
    d.Line(102, {{262, L"In store"}});
    d.Line(108, {{76, L"Item"}, {364, L"Margin"}});
    d.Line(115, {{204, L"Price"}, {284, L"Returns"}});
    d.Lines(130, 13, {76, 204, 284, 364},
            {{L"Desk lamps", L"94.9%", L"$51,068", L"12.5"}, {L"Monitors", L"29.0%", L"$538,151", L"9.1"}});
    ExpectOneRuledTable(d, L"{2x1}Item | {1x2}In store | {2x1}Margin\nPrice | Returns\n"
                           L"Desk lamps | 94.9% | $51,068 | 12.5\nMonitors | 29.0% | $538,151 | 9.1");
}

TEST(TableFinderRuled, ALabelColumnShadedRowByRowLeavesTheRowsToTheLines)
{
    // Rules part the columns and frame groups of rows; the last column,
    // each group's label set midway down it, is shaded row by row in the
    // group's colour. The fills' edges run in that column only: every
    // line is a row of its own in every column, and the label and the
    // figures beside it keep their columns.
    PageDrawing d;
    const std::vector<double> xs{72, 180, 260, 340};
    const double top = 100, head = 116, group = 156, bottom = 196;
    for (double y : {top, head, group, bottom})
        d.StrokedLine(xs.front(), y, xs.back(), y);
    for (double x : xs)
        d.StrokedLine(x, top, x, bottom);
    constexpr uint32_t kYellow = 0x0099FFFF, kGreen = 0x00CCFFCC;
    for (int32_t r = 0; r < 6; ++r)
        d.Box({xs[2], head + 13.3 * r, xs[3], head + 13.3 * (r + 1)}, true, r < 3 ? kYellow : kGreen, false);
    d.Line(103, {{76, L"Country"}, {184, L"Share"}, {264, L"Level"}});
    d.Lines(118, 13.3, {76, 184, 264},
            {{L"Latvia", L"0.37"},
             {L"Malta", L"0.22", L"Low"},
             {L"Iceland", L"0.21"},
             {L"Cyprus", L"0.14"},
             {L"Estonia", L"0.13"},
             {L"Bulgaria", L"0.12"}});
    // Set midway between two rows, over the fills' edge (of one colour:
    // it parts nothing there): the two rows' lines read as one line, the
    // edge still parts them, and the label's cell is over both.
    d.Line(118 + 13.3 * 4 + 5, {{264, L"High"}});
    ExpectOneRuledTable(d, L"Country | Share | Level\nLatvia | 0.37 | \nMalta | 0.22 | Low\nIceland | 0.21 | \n"
                           L"Cyprus | 0.14 | \nEstonia | 0.13 | {2x1}High\nBulgaria | 0.12");
}

TEST(TableFinderRuled, AHeadOfSeveralLinesInARuledRowIsOneRow)
{
    // Every row has its rules: the head's lines are one row of cells of
    // two lines, though its second line fills the first column and others.
    PageDrawing d;
    const std::vector<double> ys{100, 124, 138, 152, 166, 180};
    DrawGrid(d, kXs, ys, RuleStyle::Lines);
    d.Line(101, {{76, L"Serial"}, {184, L"Contract"}, {292, L"Method of"}, {400, L"Date"}});
    d.Line(112, {{76, L"No."}, {184, L"amount"}, {292, L"procurement"}, {400, L"signed"}});
    for (size_t r = 1; r + 1 < ys.size(); ++r) {
        std::wstring n = std::to_wstring(r);
        d.Line(ys[r] + 2, {{76, n}, {184, n + L"00.00"}, {292, L"NCB"}, {400, L"2-Nov-11"}});
    }
    ExpectOneRuledTable(d, L"Serial No. | Contract amount | Method of procurement | Date signed\n"
                           L"1 | 100.00 | NCB | 2-Nov-11\n2 | 200.00 | NCB | 2-Nov-11\n"
                           L"3 | 300.00 | NCB | 2-Nov-11\n4 | 400.00 | NCB | 2-Nov-11");
}

TEST(TableFinderRuled, ColumnsOfTextInARuledColumnPartAtTheirGap)
{
    // One rule parts the labels from the figures, broken where double
    // rules run under the head and over the total; the figures' columns
    // come from the gaps between them, and a head cell of two lines stays
    // one cell.
    PageDrawing d;
    for (double y : {100.0, 124.0, 126.5, 170.0, 172.5})
        d.StrokedLine(72, y, 504, y, 0.4);
    d.StrokedLine(200, 100.2, 200, 123.8, 0.4);
    d.StrokedLine(200, 126.7, 200, 169.8, 0.4);
    d.StrokedLine(200, 172.7, 200, 186, 0.4);
    d.Line(102, {{210, L"Freq."}, {290, L"Percent"}, {400, L"Fraction of"}});
    d.Line(112, {{400, L"wealth lost"}});
    d.Lines(129, 14, {76, 210, 225, 290, 400},
            {{L"kept", L"$", L"344", L"75.2", L"17.4%"},
             {L"sold some", L"$", L"53", L"11.6", L"22.5%"},
             {L"sold all", L"$", L"61", L"13.2", L"22.5%"}});
    d.Line(175, {{76, L"Total"}, {210, L"$"}, {225, L"458"}, {290, L"100.0"}, {400, L"18.7%"}});
    // The signs set apart before the figures are no column of their own.
    ExpectOneRuledTable(d, L" | Freq. | Percent | Fraction of wealth lost\nkept | $ 344 | 75.2 | 17.4%\n"
                           L"sold some | $ 53 | 11.6 | 22.5%\nsold all | $ 61 | 13.2 | 22.5%\n"
                           L"Total | $ 458 | 100.0 | 18.7%");
}

// A ruled column that holds two columns of text parts at their gap even
// where a line or two across it (a signature, a total's label under the
// body) cross it; that line's cell spans both.
TEST(TableFinderRuled, AGapAFewLinesCrossStillPartsARuledColumn)
{
    PageDrawing d;
    const std::vector<double> xs{72, 300, 504};
    std::vector<double> ys;
    for (int r = 0; r <= 8; ++r)
        ys.push_back(100 + 20 * r);
    DrawGrid(d, xs, ys, RuleStyle::Lines);
    const std::vector<std::vector<std::wstring>> rows{
        {L"Company", L"Product", L"Yield"}, {L"Kruger", L"K2-1901", L"56.4"}, {L"Stine", L"19RA02", L"55.3"},
        {L"Wensman", L"W3190", L"54.5"},    {L"Hefty", L"H17Y12", L"53.7"},   {L"Titan", L"19M42", L"53.6"},
        {L"Asgrow", L"AG1832", L"52.9"}};
    d.Lines(ys[0] + 5, 20, {76, 180, 304}, rows);
    d.Line(ys[7] + 5, {{90, L"Signed by the manager"}, {304, L"8.8"}});
    ExpectOneRuledTable(d,
                        L"Company | Product | Yield\nKruger | K2-1901 | 56.4\nStine | 19RA02 | 55.3\nWensman | W3190 | "
                        L"54.5\nHefty | H17Y12 | 53.7\nTitan | 19M42 | 53.6\nAsgrow | AG1832 | 52.9\n{1x2}Signed by "
                        L"the manager | 8.8");
}

// Heads a word space apart, each over its own column of a ruled column
// that holds several ("Resist." over the marks, "Trmt." over the seeds),
// cross the gap the body leaves between them; so do the labels under the
// body, one across it, one reaching into it. The columns still part, the
// heads at their space.
TEST(TableFinderRuled, HeadsAWordSpaceApartOverTheirOwnColumnsPart)
{
    PageDrawing d;
    for (double x : {72.0, 300.0, 504.0})
        d.StrokedLine(x, 100, x, 330, 0.4);
    for (double y : {100.0, 330.0})
        d.StrokedLine(72, y, 504, y, 0.4);
    d.Line(104, {{76, L"Company"}, {160, L"SCN"}, {200, L"Seed"}, {304, L"Yield"}});
    // "Resist." ends at 195, 5 pt short of "Trmt.".
    d.Line(116, {{160, L"Resist."}, {200, L"Trmt."}, {304, L"Bu/A"}});
    const wchar_t* names[] = {L"Kruger", L"Stine", L"Wensman", L"Hefty", L"Titan", L"Asgrow"};
    const wchar_t* seeds[] = {L"Ac,PV", L"CMB", L"None"};
    std::wstring expected = L"Company | SCN Resist. | Seed Trmt. | Yield Bu/A";
    for (int r = 0; r < 12; ++r) {
        const std::wstring mark = r % 4 == 3 ? L"MR" : L"R";
        const std::wstring yield = std::to_wstring(56 - r) + L".4";
        d.Line(130 + 14 * r, {{76, names[r % 6]}, {160, mark}, {200, seeds[r % 3]}, {304, yield}});
        expected += L"\n" + std::wstring(names[r % 6]) + L" | " + mark + L" | " + seeds[r % 3] + L" | " + yield;
    }
    d.Line(300, {{76, L"Average of the trials"}, {304, L"47.6"}});
    d.Line(314, {{76, L"Least"}, {190, L"difference"}, {304, L"5.7"}});
    expected += L"\n{1x2}Average of the trials |  | 47.6\nLeast | {1x2}difference | 5.7";
    ExpectOneRuledTable(d, expected);
}

TEST(TableFinderRuled, AHeadPhraseOverAColumnEdgeSpansBothColumns)
{
    // A head over two columns of figures is one phrase whose word space
    // happens to fall on the edge between them: the head cell spans both
    // columns, not one word each side. The edge is a rule the head row
    // lacks, or the middle of the gap between the figures (270 to 315).
    struct Case {
        const char* name;
        std::vector<double> rows; // the rules across the table
        bool edgeRule;            // a rule between the figures, below the head
    } cases[] = {
        {"every row ruled", {100, 113, 128, 142, 156, 170}, true},
        {"figures parted by their gap", {100, 113, 128, 170}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageDrawing d;
        for (double y : c.rows)
            d.StrokedLine(72, y, 504, y, 0.4);
        for (double x : {72.0, 200.0, 504.0})
            d.StrokedLine(x, 100, x, 170, 0.4);
        if (c.edgeRule)
            d.StrokedLine(292.5, 113, 292.5, 170, 0.4);
        // "of" ends at 290.1, "franchisors" starts at 292.6.
        d.Line(102, {{247.6, L"number of franchisors"}});
        d.Line(115, {{250, L"1993"}, {315, L"1994"}});
        d.Lines(131, 14, {76, 250, 315},
                {{L"Austria", L"80", L"170"}, {L"Denmark", L"42", L"42"}, {L"Spain", L"150", L"160"}});
        ExpectOneRuledTable(d, L" | {1x2}number of franchisors\n | 1993 | 1994\nAustria | 80 | 170\n"
                               L"Denmark | 42 | 42\nSpain | 150 | 160");
    }
}

TEST(TableFinderRuled, AFrameWithRoundedCornersIsTheTablesBorder)
{
    // The outer border is one stroked path with rounded corners (its
    // curves flattened), the inner rules are lines.
    PageDrawing d;
    DrawGrid(d, kXs, kYs, RuleStyle::Lines, [](bool horizontal, size_t edge, size_t) {
        return horizontal ? edge == 0 || edge == kYs.size() - 1 : edge == 0 || edge == kXs.size() - 1;
    });
    const Rect frame{kXs.front(), kYs.front(), kXs.back(), kYs.back()};
    const double radius = 6;
    SourcePath path;
    path.kind = PathKind::Curve;
    const PointF corners[] = {{frame.right - radius, frame.top + radius},
                              {frame.right - radius, frame.bottom - radius},
                              {frame.left + radius, frame.bottom - radius},
                              {frame.left + radius, frame.top + radius}};
    for (int corner = 0; corner < 4; ++corner)
        for (int step = 0; step <= 8; ++step) {
            const double angle = (corner - 1 + step / 8.0) * std::acos(-1.0) / 2;
            path.points.push_back(
                {corners[corner].x + radius * std::cos(angle), corners[corner].y + radius * std::sin(angle)});
        }
    path.closed = true;
    path.box = frame;
    path.stroked = true;
    path.strokeColour = 0;
    path.lineWidth = 0.5;
    d.page.paths.push_back(path);
    FillCells(d, kXs, kYs, false);
    ExpectOneRuledTable(d, L"r0c0 | r0c1 | r0c2 | r0c3\nr1c0 | r1c1 | r1c2 | r1c3\nr2c0 | r2c1 | r2c2 | r2c3");
    auto grids = Find(d);
    ASSERT_EQ(grids.size(), 1u);
    EXPECT_EQ(CellAt(grids[0], 0, 0)->left.style, 1);
}

TEST(TableFinderRuled, HeadsOfSeveralRows)
{
    // A head cell over the three figure columns above their own heads,
    // the corner over the labels empty or one cell down both head rows;
    // and a bold head of two rows.
    const std::vector<double> ys{100, 114, 128, 142, 156};
    struct Case {
        const char* name;
        bool cornerSpans; // the corner cell reaches down both head rows
        bool bold;        // no span: both head rows bold
        int32_t headerRows;
    } cases[] = {
        {"span, empty corner", false, false, 2},
        {"span, corner over both rows", true, false, 2},
        {"two bold rows", false, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageDrawing d;
        DrawGrid(d, kXs, ys, RuleStyle::Lines, [&](bool horizontal, size_t edge, size_t cell) {
            if (c.bold)
                return false;
            if (!horizontal && cell == 0 && (edge == 2 || edge == 3))
                return true; // the spanning head
            return c.cornerSpans && horizontal && edge == 1 && cell == 0;
        });
        if (c.bold) {
            d.Line(102, {{76, L"Item"}, {184, L"Air"}, {292, L"Water"}, {400, L"Land"}}, true);
            d.Line(116, {{76, L""}, {184, L"kg"}, {292, L"kg"}, {400, L"kg"}}, true);
        } else {
            d.Line(102, {{76, c.cornerSpans ? L"Substance" : L""}, {260, L"Threshold for releases"}});
            d.Line(116, {{184, L"to air"}, {292, L"to water"}, {400, L"to land"}});
        }
        d.Line(130, {{76, L"Methane"}, {184, L"100"}, {292, L"-"}, {400, L"-"}});
        d.Line(144, {{76, L"Ammonia"}, {184, L"10"}, {292, L"5"}, {400, L"5"}});
        auto grids = Find(d);
        ASSERT_EQ(grids.size(), 1u);
        EXPECT_EQ(grids[0].rowEdges.size(), ys.size());
        EXPECT_EQ(grids[0].headerRows, c.headerRows);
    }
}

TEST(TableFinderRuled, TablesSideBySideOrOneAboveTheOther)
{
    // Each table is a grid of two columns and two rows; `offset` places the
    // second one, `caption` puts a line of text between them.
    struct Case {
        const char* name;
        double dx, dy;
        bool caption;
        size_t tables;
    } cases[] = {
        {"side by side, rows level", 236, 0, false, 2},
        {"side by side, the right one a little higher", 236, -4, false, 2},
        {"one above the other, a caption between", 0, 70, true, 2},
        {"one above the other, a space between", 0, 60, false, 2},
        {"a double rule apart: one table", 0, 42.5, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageDrawing d;
        const std::vector<double> xs{72, 152, 288}, ys{100, 120, 140};
        for (int t = 0; t < 2; ++t) {
            std::vector<double> x = xs, y = ys;
            for (double& v : x)
                v += t * c.dx;
            for (double& v : y)
                v += t * c.dy;
            DrawGrid(d, x, y, RuleStyle::Lines);
            FillCells(d, x, y, false);
        }
        if (c.caption)
            d.Line(150, {{72, L"Table 2: the second table, under its caption"}});
        auto grids = Find(d);
        EXPECT_EQ(grids.size(), c.tables);
        for (const TableGrid& grid : grids) {
            EXPECT_EQ(grid.columnEdges.size(), xs.size());
            EXPECT_TRUE(grid.ruled);
        }
        // Side by side, the left one comes first.
        if (c.dx > 0 && grids.size() == 2) {
            EXPECT_LT(grids[0].bounds.left, grids[1].bounds.left);
        }
    }
}

TEST(TableFinderRuled, DamagedCoordinatesAreLeftOut)
{
    PageDrawing d;
    DrawGrid(d, kXs, kYs, RuleStyle::Lines);
    FillCells(d, kXs, kYs, false);
    const double nan = std::nan(""), inf = HUGE_VAL;
    d.StrokedLine(nan, 110, 300, 110);
    d.StrokedLine(100, -inf, 100, inf);
    d.Box({nan, nan, nan, nan}, true, kBlue, true);
    d.Line(130, {{200, L"stray"}});
    d.page.words.back().box = {nan, 130, inf, 140};
    d.lines.push_back({{nan, nan, nan, nan}, nan, {0, 1, 2, 99999, -5}});
    auto grids = Find(d);
    ASSERT_EQ(grids.size(), 1u);
    EXPECT_EQ(grids[0].cells.size(), 12u);
}

// A page of thousands of full-width ruling lines each way (a hostile or a
// graph-paper page) ends, its grids within the bounds of rows and columns.
TEST(TableFinderRuled, ThousandsOfRulesEndWithinTheGridBounds)
{
    PageDrawing d;
    constexpr int kRules = 3000;
    for (int i = 0; i < kRules; ++i) {
        const double at = 10 + 3.0 * i;
        d.StrokedLine(10, at, 10 + 3.0 * kRules, at);
        d.StrokedLine(at, 10, at, 10 + 3.0 * kRules);
    }
    for (const TableGrid& grid : Find(d)) {
        EXPECT_LE(grid.columnEdges.size(), size_t(tables::kMaxGridColumns) + 1);
        EXPECT_LE(grid.rowEdges.size(), size_t(tables::kMaxGridRows) + 1);
    }
}

TEST(TableFinderRuled, DetectTablesOffFindsNone)
{
    PageDrawing d;
    DrawGrid(d, kXs, kYs, RuleStyle::Lines);
    FillCells(d, kXs, kYs, false);
    OptionStore options;
    options.Set(keys::kDetectTables, false);
    EXPECT_TRUE(FindTables(d.page, d.lines, options).empty());
}

TEST(TableFinderAligned, ColumnsOfTextWithoutRules)
{
    PageDrawing d;
    d.Line(80, {{72, L"An ordinary paragraph of text sits above the table and runs wide."}});
    d.Line(110, {{72, L"Name"}, {200, L"Age"}, {300, L"City"}}, true);
    d.Line(124, {{72, L"Alice"}, {200, L"34"}, {300, L"Paris"}});
    d.Line(138, {{72, L"Bob"}, {200, L"27"}, {300, L"Berlin"}});
    d.Line(152, {{72, L"Carol"}, {200, L"45"}, {300, L"Madrid"}});
    d.Line(166, {{72, L"Dave"}, {200, L"52"}, {300, L"Rome"}});
    d.Line(196, {{72, L"Another paragraph follows the table and it is long enough."}});
    auto grids = Find(d);
    ASSERT_EQ(grids.size(), 1u);
    const TableGrid& grid = grids[0];
    EXPECT_FALSE(grid.ruled);
    EXPECT_EQ(grid.columnEdges.size(), 4u);
    EXPECT_EQ(grid.rowEdges.size(), 6u);
    EXPECT_EQ(grid.cells.size(), 15u);
    EXPECT_EQ(grid.headerRows, 1);
    EXPECT_NEAR(grid.bounds.top, 110, 0.5);
    EXPECT_NEAR(grid.bounds.bottom, 176, 0.5);
    EXPECT_LT(grid.columnEdges[1], 200);
    EXPECT_GT(grid.columnEdges[1], 72 + 25);
    ExpectCovered(grid);
}

TEST(TableFinderAligned, WrappedCellTextJoinsItsRow)
{
    PageDrawing d;
    d.Line(110, {{72, L"Code"}, {160, L"Description"}, {400, L"Price"}});
    d.Line(124, {{72, L"A1"}, {160, L"Paper for the"}, {400, L"12"}});
    d.Line(135, {{160, L"printer"}});
    d.Line(149, {{72, L"B2"}, {160, L"Ink"}, {400, L"30"}});
    d.Line(163, {{72, L"C3"}, {160, L"Toner"}, {400, L"45"}});
    auto grids = Find(d);
    ASSERT_EQ(grids.size(), 1u);
    EXPECT_EQ(grids[0].rowEdges.size(), 5u); // four rows
    EXPECT_GT(grids[0].rowEdges[2], 135 + kSize - 1);
}

TEST(TableFinderAligned, RowsApartByLargerGapsKeepTheirWrappedLines)
{
    // Rows 8 pt apart, the lines of a cell 1 pt apart; the first column
    // wraps too.
    PageDrawing d;
    d.Line(100, {{72, L"Name"}, {180, L"Note"}, {300, L"Count"}}, true);
    d.Line(118, {{72, L"East gamma"}, {180, L"Alpha beta"}, {300, L"12"}});
    d.Line(129, {{72, L"item"}, {180, L"delta"}});
    d.Line(147, {{72, L"West"}, {180, L"Gamma"}, {300, L"7"}});
    d.Line(165, {{72, L"North"}, {180, L"Epsilon river"}, {300, L"31"}});
    d.Line(176, {{180, L"mountain"}});
    auto grids = Find(d);
    ASSERT_EQ(grids.size(), 1u);
    ASSERT_EQ(grids[0].rowEdges.size(), 5u); // four rows
    EXPECT_GT(grids[0].rowEdges[2], 139);
    EXPECT_NEAR(grids[0].rowEdges.back(), 186, 0.5);
}

TEST(TableFinderAligned, RulesAboveAndBelowFrameColumns)
{
    PageDrawing d;
    d.StrokedLine(72, 100, 400, 100, 1.0);
    d.Line(104, {{76, L"Quantity"}, {250, L"Value"}});
    d.StrokedLine(72, 117, 400, 117, 0.5);
    d.Line(121, {{76, L"Mass"}, {250, L"12 kg"}});
    d.Line(135, {{76, L"Length"}, {250, L"3 m"}});
    d.StrokedLine(72, 149, 400, 149, 1.0);
    auto grids = Find(d);
    ASSERT_EQ(grids.size(), 1u);
    const TableGrid& grid = grids[0];
    EXPECT_FALSE(grid.ruled);
    EXPECT_EQ(grid.columnEdges.size(), 3u);
    EXPECT_EQ(grid.rowEdges.size(), 4u);
    EXPECT_EQ(grid.headerRows, 1);
    EXPECT_NEAR(grid.bounds.left, 72, 0.5);
    EXPECT_NEAR(grid.bounds.right, 400, 0.5);
    EXPECT_NEAR(grid.bounds.top, 100, 0.5);
    EXPECT_NEAR(grid.bounds.bottom, 149, 0.5);
    EXPECT_EQ(grid.usedPaths.size(), 3u);
}

TEST(TableFinderAligned, TextThatStaysText)
{
    const std::wstring prose = L"words of ordinary prose that fill the column from side to side";
    const std::wstring shortProse = L"words of prose in a column";
    struct Case {
        const char* name;
        std::function<void(PageDrawing&)> draw;
    } cases[] = {
        {"two columns of prose",
         [&](PageDrawing& d) {
             for (int i = 0; i < 20; ++i)
                 d.Line(100 + 14 * i, {{72, prose.substr(0, 40)}, {320, prose.substr(0, 40)}});
         }},
        {"three columns of prose",
         [&](PageDrawing& d) {
             for (int i = 0; i < 20; ++i)
                 d.Line(100 + 14 * i, {{36, L"text of the first column here"},
                                       {220, L"text of the second column now"},
                                       {404, L"text of the third column too"}});
         }},
        {"a list",
         [&](PageDrawing& d) {
             for (int i = 0; i < 6; ++i)
                 d.Line(100 + 14 * i, {{72, std::to_wstring(i + 1) + L"."}, {90, L"An item of the list"}});
         }},
        {"tab-aligned lines",
         [&](PageDrawing& d) {
             d.Line(100, {{72, L"Name:"}, {150, L"John Smith"}});
             d.Line(114, {{72, L"Date:"}, {150, L"1 March"}});
             d.Line(128, {{72, L"Place:"}, {150, L"London"}});
         }},
        {"a paragraph with a tab",
         [&](PageDrawing& d) {
             d.Line(100, {{72, L"Total"}, {250, L"as the table above shows, and more text"}});
             d.Line(114, {{72, prose}});
             d.Line(128, {{72, prose}});
         }},
        {"rules at the top and bottom of a prose page",
         [&](PageDrawing& d) {
             d.StrokedLine(72, 60, 540, 60);
             for (int i = 0; i < 30; ++i)
                 d.Line(70 + 14 * i, {{72, prose}});
             d.StrokedLine(72, 700, 540, 700);
         }},
        {"a table of contents",
         [](PageDrawing& d) {
             const wchar_t* titles[] = {L"Foo", L"Bar", L"Baz", L"Qux", L"Quux"};
             for (int i = 0; i < 5; ++i)
                 d.Line(100 + 20 * i,
                        {{72, std::to_wstring(i + 1)}, {90, titles[i]}, {400, std::to_wstring(2 + i / 2)}});
         }},
        {"contents with dot leaders",
         [](PageDrawing& d) {
             for (int i = 0; i < 5; ++i)
                 d.Line(100 + 14 * i, {{72, L"Chapter"}, {200, L"........"}, {400, L"Part"}});
         }},
        {"a formula's matrix",
         [](PageDrawing& d) {
             for (int i = 0; i < 3; ++i)
                 d.Line(100 + 14 * i, {{200, L"a" + std::to_wstring(i)}, {240, L"0"}, {280, L"b"}});
         }},
        {"a numbered list in the first of two columns of prose",
         [&](PageDrawing& d) {
             for (int i = 0; i < 12; ++i)
                 d.Line(100 + 14 * i, {{72, std::to_wstring(i + 1) + L"."}, {90, shortProse}, {320, shortProse}});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageDrawing d;
        c.draw(d);
        EXPECT_TRUE(Find(d).empty());
    }
}

// Two columns without rules are a table when they read as labels and their
// values: short labels, values lined up on one edge, figures (or short
// items over more rows). Pieces of text beside text, list marks and ragged
// columns stay text.
TEST(TableFinderAligned, LabelsAndTheirValuesInTwoColumns)
{
    using Pieces = std::vector<std::pair<double, std::wstring>>;
    // A figure set flush right at 320 (words are half the text size wide a
    // character here).
    auto right = [](const std::wstring& text) { return std::make_pair(320 - 0.5 * kSize * double(text.size()), text); };
    const struct {
        const char* name;
        std::vector<Pieces> lines;
        std::wstring cells; // empty: no table
    } cases[] = {
        {"figures flush right under a head",
         {{{72, L"State"}, right(L"Population")},
          {{72, L"Alabama"}, right(L"5,024,279")},
          {{72, L"Alaska"}, right(L"733,391")},
          {{72, L"Arizona"}, right(L"7,151,502")},
          {{72, L"Arkansas"}, right(L"3,011,524")}},
         L"State | Population\nAlabama | 5,024,279\nAlaska | 733,391\nArizona | 7,151,502\nArkansas | 3,011,524"},
        {"a label run on to a line of its own",
         {{{72, L"Wheat"}, right(L"12.5")},
          {{72, L"Maize and other"}, right(L"8.1")},
          {{72, L"coarse grains"}},
          {{72, L"Rice"}, right(L"4.4")},
          {{72, L"Soybeans"}, right(L"3.9")}},
         L"Wheat | 12.5\nMaize and other coarse grains | 8.1\nRice | 4.4\nSoybeans | 3.9"},
        {"groups of rows a blank line apart, one under its label",
         {{{72, L"All persons"}, right(L"1,204.5")},
          {{72, L"In families"}, right(L"998.1")},
          {},
          {{72, L"Men"}},
          {{80, L"Employed"}, right(L"506.4")},
          {{80, L"Not employed"}, right(L"98.0")},
          {},
          {{72, L"Women"}, right(L"700.0")}},
         L"All persons | 1,204.5\nIn families | 998.1\nMen | \nEmployed | 506.4\nNot employed | 98.0\nWomen | 700.0"},
        {"short items over six rows",
         {{{72, L"Colour"}, {200, L"Red"}},
          {{72, L"Finish"}, {200, L"Matt"}},
          {{72, L"Material"}, {200, L"Oak wood"}},
          {{72, L"Handle"}, {200, L"Brass"}},
          {{72, L"Legs"}, {200, L"Four"}},
          {{72, L"Warranty"}, {200, L"Two years"}}},
         L"Colour | Red\nFinish | Matt\nMaterial | Oak wood\nHandle | Brass\nLegs | Four\nWarranty | Two years"},
        {"labels led by dots to figures",
         {{{72, L"Total ........"}, right(L"1,204.5")},
          {{72, L"Men ........"}, right(L"598.1")},
          {{72, L"Women ........"}, right(L"606.4")},
          {{72, L"Children ........"}, right(L"212.0")}},
         L"Total ........ | 1,204.5\nMen ........ | 598.1\nWomen ........ | 606.4\nChildren ........ | 212.0"},
        {"contents led by dots to their pages",
         {{{72, L"Introduction ........"}, right(L"1")},
          {{72, L"Methods ........"}, right(L"5")},
          {{72, L"Results ........"}, right(L"12")},
          {{72, L"Discussion ........"}, right(L"20")}},
         L""},
        {"labels beside sentences",
         {{{72, L"Wheat"}, {200, L"grows well in the north of the region"}},
          {{72, L"Maize"}, {200, L"needs more water than the others"}},
          {{72, L"Rice"}, {200, L"is grown on the river plains"}},
          {{72, L"Barley"}, {200, L"was sown late in the year"}}},
         L""},
        {"list marks before short items",
         {{{72, L"1."}, {120, L"Open"}},
          {{72, L"2."}, {120, L"Read"}},
          {{72, L"3."}, {120, L"Write"}},
          {{72, L"4."}, {120, L"Close"}},
          {{72, L"5."}, {120, L"Save"}},
          {{72, L"6."}, {120, L"Quit"}}},
         L""},
        {"short items over four rows",
         {{{72, L"Alice Brown"}, {200, L"Bob Jones"}},
          {{72, L"Carol White"}, {200, L"Dave Smith"}},
          {{72, L"Erin Black"}, {200, L"Frank Green"}},
          {{72, L"Grace Hall"}, {200, L"Henry King"}}},
         L""},
        {"an index in two columns, sub-entries indented under their heads",
         {{{72, L"Homotopieklasse, 47"}, {320, L"M\u00F6biustransformation, 80"}},
          {{320, L"Mannigfaltigkeit, 24"}},
          {{72, L"Inklusionsabbildung, 47"}, {332, L"differenzierbare, 29"}},
          {{72, L"Innenwinkel, 70"}, {332, L"geschlossene, 25"}},
          {{72, L"Inneres, 3"}, {332, L"glatte, 29"}},
          {{72, L"Inzidenzaxiome, 64"}, {332, L"mit Rand, 28"}},
          {{72, L"Isometrie, 6, 10"}, {320, L"Menge"}},
          {{72, L"Isometriegruppe, 10"}, {332, L"abgeschlossene, 2"}},
          {{72, L"Isomorphismus, 101"}, {332, L"offene, 2"}},
          {{72, L"Knoten, 20, 17\u201321"}, {332, L"zusammenh\u00E4ngende, 11"}}},
         L""},
        {"a ragged second column",
         {{{72, L"North"}, {150, L"12 units"}},
          {{72, L"South"}, {162, L"7 units"}},
          {{72, L"East"}, {174, L"30 units"}},
          {{72, L"West"}, {156, L"18 units"}},
          {{72, L"Centre"}, {168, L"5 units"}}},
         L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PageDrawing d;
        for (size_t l = 0; l < c.lines.size(); ++l)
            d.Line(100 + 14 * double(l), c.lines[l]);
        auto grids = Find(d);
        if (c.cells.empty()) {
            EXPECT_TRUE(grids.empty());
            continue;
        }
        ASSERT_EQ(grids.size(), 1u);
        EXPECT_EQ(CellTexts(d, grids[0]), c.cells);
        ExpectCovered(grids[0]);
    }
}

// A filled shape of points (a chart's wedge, an arrow's head).
void Shape(PageDrawing& d, const std::vector<PointF>& points, uint32_t fill)
{
    SourcePath path;
    path.kind = PathKind::Polygon;
    path.points = points;
    path.closed = true;
    path.filled = true;
    path.fillColour = fill;
    path.box = {points[0].x, points[0].y, points[0].x, points[0].y};
    for (const PointF& p : points)
        path.box = {std::min(path.box.left, p.x), std::min(path.box.top, p.y), std::max(path.box.right, p.x),
                    std::max(path.box.bottom, p.y)};
    d.page.paths.push_back(path);
}

// A wedge of the circle round (x, y), from angle a0 to a1 (radians).
void Wedge(PageDrawing& d, double x, double y, double radius, double a0, double a1, uint32_t fill)
{
    std::vector<PointF> points{{x, y}};
    for (int i = 0; i <= 16; ++i) {
        double a = a0 + (a1 - a0) * i / 16;
        points.push_back({x + radius * std::cos(a), y + radius * std::sin(a)});
    }
    Shape(d, points, fill);
}

// Labels set in columns beside or inside a drawing are the drawing's: the
// boxes of a chart of flows with arrows between them, the parts of a pie.
// The same labels with a small mark beside them are still a table.
TEST(TableFinderAligned, TheLabelsOfADrawingAreNoTable)
{
    const std::vector<double> xs{76, 200, 330, 460};
    const std::vector<std::vector<std::wstring>> flow = {
        {L"Taxes", L"State budget", L"Ministry of", L"Schools"},
        {L"collected by", L"shared out by", L"Education", L"and"},
        {L"the towns", L"the ministry", L"and its board", L"colleges"}};
    struct Case {
        const char* name;
        std::function<void(PageDrawing&)> draw;
        bool table;
    } cases[] = {
        {"boxes with arrows",
         [&](PageDrawing& d) {
             d.Lines(272, 12, xs, flow);
             for (size_t c = 0; c < xs.size(); ++c) {
                 d.Box({xs[c] - 6, 266, xs[c] + 90, 310}, false, kNoColour, true);
                 if (c + 1 < xs.size()) {
                     Shape(d,
                           {{xs[c] + 90, 287.7}, {xs[c + 1] - 12, 287.7}, {xs[c + 1] - 12, 288.3}, {xs[c] + 90, 288.3}},
                           0);
                     Shape(d, {{xs[c + 1] - 12, 285}, {xs[c + 1] - 6, 288}, {xs[c + 1] - 12, 291}}, 0);
                 }
             }
         },
         false},
        {"a pie's parts",
         [&](PageDrawing& d) {
             // Two pies in frames, one over the other: a title, the labels
             // of the small parts to the left, of the large ones at the foot.
             const uint32_t colours[] = {0x004F81BD, 0x00C0504D, 0x009BBB59, 0x008064A2};
             for (double top : {90.0, 250.0}) {
                 d.Box({280, top - 10, 560, top + 130}, false, kNoColour, true);
                 d.Line(top, {{360, L"Air passengers rights"}});
                 d.Line(top + 14, {{320, L"Unspecified"}});
                 d.Line(top + 24, {{330, L"21%"}});
                 d.Line(top + 38, {{300, L"non-EU"}});
                 d.Line(top + 48, {{305, L"6%"}});
                 d.Line(top + 100, {{300, L"Total EU-12"}, {470, L"Total EU-15"}});
                 d.Line(top + 110, {{312, L"5%"}, {480, L"68%"}});
                 for (int i = 0; i < 4; ++i)
                     Wedge(d, 400, top + 60, 45, i * 1.6, (i + 1) * 1.6, colours[i]);
             }
         },
         false},
        {"a table with a mark",
         [&](PageDrawing& d) {
             d.Lines(272, 12, xs, flow);
             Wedge(d, 60, 276, 3, 0, 6.28, 0x004F81BD);
             Shape(d, {{54, 286}, {60, 292}, {54, 292}}, 0x00C0504D);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageDrawing d;
        c.draw(d);
        EXPECT_EQ(Find(d).size(), c.table ? 1u : 0u);
    }
}

// Statistical tables lead each label to its figures with dots; a contents
// line leads its title to one page number (TextThatStaysText).
TEST(TableFinderAligned, DotLeadersBeforeFiguresAreATable)
{
    PageDrawing d;
    d.Line(100, {{72, L"Receipts"}, {300, L"2011"}, {360, L"2012"}, {420, L"2013"}});
    const wchar_t* labels[] = {L"Excise taxes ........", L"Customs duties ......", L"Estate taxes ........"};
    for (int i = 0; i < 3; ++i)
        d.Line(114 + 14 * i, {{72, labels[i]},
                              {300, std::to_wstring(72 + i)},
                              {360, std::to_wstring(80 + i)},
                              {420, std::to_wstring(87 + i)}});
    auto grids = Find(d);
    ASSERT_EQ(grids.size(), 1u);
    EXPECT_EQ(grids[0].columnEdges.size(), 5u);
    EXPECT_EQ(grids[0].rowEdges.size(), 5u);
}

// Dots set on to the label ("States......", as tab stops with leaders
// write them) run up to the figure they lead to, as long as each row
// needs: the figure is a cell of its own however close it follows, and
// the label's cell keeps the dots' word.
TEST(TableFinderAligned, LeadersRunningUpToTheFiguresEndTheLabels)
{
    // The head's name stands left of the figures, nearer the labels' end
    // than the dots' end is.
    PageDrawing d;
    d.Line(100, {{72, L"Area"}, {330, L"Total"}, {460, L"Rate"}, {520, L"Change"}});
    const std::vector<std::pair<std::wstring, std::wstring>> rows{
        {L"Ohio", L"822,420"}, {L"New York", L"14,063"}, {L"Iowa", L"2,671,884"}, {L"Utah", L"38"}};
    std::wstring expected = L"Area | Total | Rate | Change";
    for (size_t i = 0; i < rows.size(); ++i) {
        // Figures centred on x = 400; the dots reach to a space before each.
        const double figure = 400 - 2.5 * double(rows[i].second.size());
        const auto dots = size_t((figure - 3.75 - 72) / 5) - rows[i].first.size();
        const std::wstring label = rows[i].first + std::wstring(dots, L'.');
        d.Line(114 + 12 * double(i), {{72, label},
                                      {figure, rows[i].second},
                                      {460, std::to_wstring(40 + i) + L".5"},
                                      {520, L"-" + std::to_wstring(i) + L".2"}});
        expected += L"\n" + label + L" | " + rows[i].second + L" | " + std::to_wstring(40 + i) + L".5 | -" +
                    std::to_wstring(i) + L".2";
    }
    auto grids = Find(d);
    ASSERT_EQ(grids.size(), 1u);
    EXPECT_EQ(CellTexts(d, grids[0]), expected);
}

// Row heads too long for the stub go on over the lines below, each case
// one table whose labels are one cell each:
// - a label over two lines with its figures on the first: the dots its
//   tab leaves end its last line with nothing after them, which is no
//   contents entry that lacks its page;
// - lines in small letters or opening with a bracket: a group's label
//   without figures (in its own weight), a label over three lines with its
//   figures on the last, one with its figures on the first; the labels
//   under them start rows of their own.
TEST(TableFinderAligned, RowHeadsOverSeveralLinesAreOneCell)
{
    struct Line {
        double x;
        std::wstring label;
        std::vector<std::wstring> figures;
        bool bold = false;
    };
    struct Case {
        const char* name;
        std::vector<Line> lines;
        const wchar_t* cells;
    } cases[] = {
        {"dots on the label's last line",
         {{72, L"Industry", {L"2011", L"2012", L"2013"}},
          {72, L"Construction ........", {L"12", L"14", L"15"}},
          {72, L"Transportation and", {L"20", L"21", L"23"}},
          {72, L"warehousing ........", {}},
          {72, L"Utilities ........", {L"31", L"30", L"33"}},
          {72, L"Retail trade ........", {L"44", L"41", L"46"}}},
         L"Industry | 2011 | 2012 | 2013\n"
         L"Construction ........ | 12 | 14 | 15\n"
         L"Transportation and warehousing ........ | 20 | 21 | 23\n"
         L"Utilities ........ | 31 | 30 | 33\n"
         L"Retail trade ........ | 44 | 41 | 46"},
        {"lines that run on",
         {{72, L"Item", {L"Total", L"Men", L"Women"}},
          {72, L"All persons", {L"10", L"11", L"12"}},
          {72, L"Trade, transportation, and", {}, true},
          {72, L"utilities", {}, true},
          {80, L"Wholesale trade", {L"20", L"21", L"22"}},
          {80, L"Retail trade", {L"30", L"31", L"32"}},
          {72, L"Persons with a", {}},
          {80, L"disability living in", {}},
          {80, L"the community", {L"40", L"41", L"42"}},
          {72, L"Other services", {L"45", L"46", L"47"}},
          {80, L"(except public", {}},
          {80, L"administration)", {}},
          {72, L"Total", {L"50", L"51", L"52"}}},
         L"Item | Total | Men | Women\n"
         L"All persons | 10 | 11 | 12\n"
         L"Trade, transportation, and utilities |  |  | \n"
         L"Wholesale trade | 20 | 21 | 22\n"
         L"Retail trade | 30 | 31 | 32\n"
         L"Persons with a disability living in the community | 40 | 41 | 42\n"
         L"Other services (except public administration) | 45 | 46 | 47\n"
         L"Total | 50 | 51 | 52"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageDrawing d;
        for (size_t i = 0; i < c.lines.size(); ++i) {
            const Line& line = c.lines[i];
            std::vector<std::pair<double, std::wstring>> pieces{{line.x, line.label}};
            for (size_t k = 0; k < line.figures.size(); ++k)
                pieces.push_back({300 + 60 * double(k), line.figures[k]});
            d.Line(100 + 12 * double(i), pieces, line.bold);
        }
        auto grids = Find(d);
        ASSERT_EQ(grids.size(), 1u);
        EXPECT_EQ(CellTexts(d, grids[0]), c.cells);
    }
}

TEST(TableFinderAligned, RaisedTextStaysInItsRow)
{
    PageDrawing d;
    d.Line(110, {{72, L"Country"}, {200, L"Area km"}, {320, L"Capital"}}, true);
    d.Line(107, {{238, L"2"}}, true);
    d.page.words.back().box = {238, 107, 241, 113};
    d.Line(124, {{72, L"Austria"}, {200, L"83879"}, {320, L"Vienna"}});
    d.Line(138, {{72, L"Belgium"}, {200, L"30689"}, {320, L"Brussels"}});
    d.Line(152, {{72, L"Croatia"}, {200, L"56594"}, {320, L"Zagreb"}});
    auto grids = Find(d);
    ASSERT_EQ(grids.size(), 1u);
    EXPECT_EQ(grids[0].rowEdges.size(), 5u);
    EXPECT_EQ(grids[0].headerRows, 1);
}

// The head of a table without rules: the lines above the first figures,
// years over the columns among them; a group's label under the head is a
// row of the body.
TEST(TableFinderAligned, HeadRowsAboveTheFigures)
{
    using Pieces = std::vector<std::pair<double, std::wstring>>;
    const Pieces body[] = {{{72, L"Wheat"}, {200, L"1,204"}, {280, L"1,187"}, {360, L"4.2"}},
                           {{72, L"Maize"}, {200, L"2,310"}, {280, L"2,298"}, {360, L"0.9"}},
                           {{72, L"Barley"}, {200, L"894"}, {280, L"889"}, {360, L"-1.3"}}};
    const struct {
        const char* name;
        std::vector<Pieces> head;
        int32_t headerRows;
        size_t rows;
    } cases[] = {
        {"years over the columns", {{{72, L"Crop"}, {200, L"2020"}, {280, L"2021"}, {360, L"Change"}}}, 1, 4},
        {"a head over two columns above the years",
         {{{235, L"Harvest"}}, {{72, L"Crop"}, {200, L"2020"}, {280, L"2021"}, {360, L"Change"}}},
         2,
         5},
        {"a group's label under the head",
         {{{72, L"Crop"}, {200, L"Area"}, {280, L"Yield"}, {360, L"Change"}}, {{72, L"Cereals:"}}},
         1,
         5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PageDrawing d;
        double top = 100;
        for (const Pieces& line : c.head) {
            d.Line(top, line);
            top += 14;
        }
        for (const Pieces& line : body) {
            d.Line(top, line);
            top += 14;
        }
        auto grids = Find(d);
        ASSERT_EQ(grids.size(), 1u);
        EXPECT_EQ(grids[0].headerRows, c.headerRows);
        EXPECT_EQ(grids[0].rowEdges.size(), c.rows + 1);
    }
}

// A mark set apart after one figure ("(r)": revised) stands in no column
// of its own: the table keeps its columns.
TEST(TableFinderAligned, AMarkBesideOneFigureJoinsItsColumn)
{
    PageDrawing d;
    d.Line(100, {{72, L"Region"}, {200, L"Sales"}, {300, L"Costs"}, {400, L"Staff"}});
    d.Line(114, {{72, L"North"}, {200, L"120"}, {300, L"80"}, {400, L"12"}});
    d.Line(128, {{72, L"South"}, {200, L"98"}, {245, L"(r)"}, {300, L"71"}, {400, L"9"}});
    d.Line(142, {{72, L"East"}, {200, L"77"}, {300, L"52"}, {400, L"7"}});
    d.Line(156, {{72, L"West"}, {200, L"101"}, {300, L"66"}, {400, L"10"}});
    auto grids = Find(d);
    ASSERT_EQ(grids.size(), 1u);
    EXPECT_EQ(grids[0].columnEdges.size(), 5u);
    EXPECT_EQ(grids[0].rowEdges.size(), 6u);
    ExpectCovered(grids[0]);
}

// A statistical table's head: each name centred in a cell 90 pt wide over
// figures set to the cell's right, clear of them by a gap that runs down
// every row. The columns are the figures' columns and the body's rows stay
// rows. Names centred over two cells each span theirs; a line that names
// only some columns leaves each name standing in the gap left of its
// figures, one column apart: each names its own column, and none spans two.
TEST(TableFinderAligned, HeadsCentredOverFiguresSetRightNameTheirColumns)
{
    using Pieces = std::vector<std::pair<double, std::wstring>>;
    const double cells[] = {200, 290, 380, 470}; // left edges
    auto centred = [](double centre, const std::wstring& text) {
        return std::make_pair(centre - 0.5 * kSize * double(text.size()) / 2, text);
    };
    const struct {
        const char* name;
        std::vector<std::pair<double, Pieces>> head; // lines by their top
        std::wstring cells;
    } cases[] = {
        {"every column named under names over two",
         {{100, {{72, L"Area"}, centred(290, L"Harvest totals"), centred(470, L"Labour force")}},
          {114,
           {centred(cells[0] + 45, L"Standard"), centred(cells[1] + 45, L"Receipts"),
            centred(cells[2] + 45, L"Employed"), centred(cells[3] + 45, L"Salaried")}}},
         L"Area | {1x2}Harvest totals | {1x2}Labour force\n | Standard | Receipts | Employed | Salaried"},
        {"some columns named",
         {{114,
           {{72, L"Area"},
            centred(cells[0] + 45, L"Standard"),
            centred(cells[1] + 45, L"Receipts"),
            centred(cells[2] + 45, L"Employed")}}},
         L"Area | Standard | Receipts | Employed | "},
    };
    const wchar_t* regions[] = {L"North", L"South", L"East", L"West", L"Centre"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PageDrawing d;
        for (const auto& [top, pieces] : c.head)
            d.Line(top, pieces);
        std::wstring expected = c.cells;
        for (int r = 0; r < 5; ++r) {
            Pieces pieces{{72, regions[r]}};
            expected += std::wstring(L"\n") + regions[r];
            for (int k = 0; k < 4; ++k) {
                const std::wstring figure = std::to_wstring(r + 1) + L"." + std::to_wstring(k + 2);
                pieces.push_back({cells[k] + 86 - 0.5 * kSize * double(figure.size()), figure});
                expected += L" | " + figure;
            }
            d.Line(130 + 12 * r, pieces);
        }
        auto grids = Find(d);
        ASSERT_EQ(grids.size(), 1u);
        EXPECT_EQ(CellTexts(d, grids[0]), expected);
        ExpectCovered(grids[0]);
    }
}

// Two heads over three columns each, centred over the middle one, with a
// rule under them (drawn as one line under both): each spans the columns
// under the rule nearest to it.
TEST(TableFinderAligned, ARuleUnderHeadsSaysWhichColumnsTheySpan)
{
    PageDrawing d;
    const std::vector<double> xs{72, 180, 240, 300, 360, 420, 480};
    d.Line(100, {{72, L"Area"}, {218.75, L"Labour force"}, {412.5, L"Housing"}});
    d.StrokedLine(176, 112, 500, 112);
    d.Lines(114, 12, xs, {{L"", L"Paid", L"Self", L"Farm", L"Rent", L"Own", L"Free"}});
    d.Lines(130, 12, xs,
            {{L"North", L"1.1", L"1.2", L"1.3", L"1.4", L"1.5", L"1.6"},
             {L"South", L"2.1", L"2.2", L"2.3", L"2.4", L"2.5", L"2.6"},
             {L"East", L"3.1", L"3.2", L"3.3", L"3.4", L"3.5", L"3.6"}});
    auto grids = Find(d);
    ASSERT_EQ(grids.size(), 1u);
    EXPECT_EQ(CellTexts(d, grids[0]),
              L"Area | {1x3}Labour force | {1x3}Housing\n | Paid | Self | Farm | Rent | Own | Free\n"
              L"North | 1.1 | 1.2 | 1.3 | 1.4 | 1.5 | 1.6\n"
              L"South | 2.1 | 2.2 | 2.3 | 2.4 | 2.5 | 2.6\nEast | 3.1 | 3.2 | 3.3 | 3.4 | 3.5 | 3.6");
    EXPECT_EQ(grids[0].headerRows, 2);
}

// A head over several columns without a rule under it, on the line over
// the columns' own names, reaching into the figures of one of them: centred
// between two names it spans their columns; centred over one name and
// wider than it, the columns on either side too. A name whose second line
// (in small letters) stands under it spans nothing.
TEST(TableFinderAligned, AHeadCentredOverTheNamesBelowSpansTheirColumns)
{
    struct Piece {
        double centre;
        std::wstring text;
    };
    struct Case {
        const char* name;
        std::vector<Piece> upper, lower;
        std::vector<double> figures; // the left of each column's figures
        std::wstring head;
    };
    auto at = [](double centre, const std::wstring& text) { return Piece{centre, text}; };
    const std::vector<Case> cases{
        {"two columns",
         {at(107, L"Characteristic"), at(336.8, L"Not in labor force"), at(502, L"Outlays")},
         {at(290, L"Owner"), at(383.6, L"Employed")},
         {308, 396, 480},
         L"Characteristic | {1x2}Not in labor force | Outlays\n | Owner | Employed | "},
        {"three columns",
         {at(82, L"Area"), at(200, L"Number"), at(370, L"Employment status")},
         {at(290, L"Rate"), at(370, L"Payroll"), at(450, L"Owner")},
         {185, 275, 347.5, 437.5},
         L"Area | Number | {1x3}Employment status\n |  | Rate | Payroll | Owner"},
        {"a name on two lines",
         {at(82, L"Area"), at(290, L"Median household")},
         {at(200, L"Rate"), at(290, L"income"), at(370, L"Total")},
         {185, 275, 347.5},
         L"Area | Rate | Median household income | Total"},
        // Its words start where the columns' text does, the columns set
        // close: it stays whole all the same.
        {"columns set close",
         {at(82, L"Area"), at(250, L"Percent distribution")},
         {at(207.5, L"Men"), at(250, L"Women"), at(332.5, L"Total")},
         {200, 237.5, 320},
         L"Area | {1x2}Percent distribution | \n | Men | Women | Total"},
    };
    for (const Case& c : cases) {
        PageDrawing d;
        for (const auto& [line, top] : {std::make_pair(&c.upper, 100.0), std::make_pair(&c.lower, 111.0)}) {
            std::vector<std::pair<double, std::wstring>> pieces;
            for (const Piece& piece : *line)
                pieces.push_back({piece.centre - 2.5 * double(piece.text.size()), piece.text});
            d.Line(top, pieces);
        }
        std::vector<double> xs{72};
        xs.insert(xs.end(), c.figures.begin(), c.figures.end());
        std::vector<std::vector<std::wstring>> body;
        std::wstring expected = c.head;
        for (int32_t r = 0; r < 3; ++r) {
            body.push_back({std::to_wstring(1995 + r)});
            for (size_t k = 0; k < c.figures.size(); ++k)
                body.back().push_back(std::to_wstring(10 + r) + L"." + std::to_wstring(k + 1) + L"0");
            expected += L"\n";
            for (size_t k = 0; k < body.back().size(); ++k)
                expected += (k > 0 ? L" | " : L"") + body.back()[k];
        }
        d.Lines(124, 12, xs, body);
        auto grids = Find(d);
        ASSERT_EQ(grids.size(), 1u) << c.name;
        EXPECT_EQ(CellTexts(d, grids[0]), expected) << c.name;
    }
}

// Names on the head's last line that leave columns out stay whole in their
// columns: set at the left of their cells, in the gap left of their
// figures; set flush right with their figures and wider, far into the gap
// on their left.
TEST(TableFinderAligned, HeadNamesReachingIntoTheGapsStayWhole)
{
    struct Case {
        const char* name;
        std::vector<std::pair<double, std::wstring>> head;
        std::vector<double> rights; // where each column's figures end
        std::wstring expected;
    };
    const std::vector<Case> cases{
        {"in the gaps",
         {{72, L"Item"}, {262, L"Payroll"}, {372, L"Margin of error"}},
         {250, 360, 470},
         L"Item |  | Payroll | Margin of error"},
        {"flush right and wider",
         {{72, L"Item"}, {295, L"Payroll"}, {340, L"Standard error of the mean"}},
         {250, 330, 470},
         L"Item |  | Payroll | Standard error of the mean"},
    };
    for (const Case& c : cases) {
        PageDrawing d;
        d.Line(100, c.head);
        std::wstring expected = c.expected;
        for (int32_t r = 0; r < 4; ++r) {
            std::vector<std::pair<double, std::wstring>> pieces{{72, L"Area " + std::to_wstring(r + 1)}};
            expected += L"\nArea " + std::to_wstring(r + 1);
            for (size_t k = 0; k < c.rights.size(); ++k) {
                const std::wstring figure = std::to_wstring(r + 1) + L"." + std::to_wstring(k);
                pieces.push_back({c.rights[k] - 5 * double(figure.size()), figure});
                expected += L" | " + figure;
            }
            d.Line(114 + 12 * double(r), pieces);
        }
        auto grids = Find(d);
        ASSERT_EQ(grids.size(), 1u) << c.name;
        EXPECT_EQ(CellTexts(d, grids[0]), expected) << c.name;
    }
}

// A group's label between the head and the body ("2008") leaves the head's
// names as they would be right above the body: a name set from the gap
// into its column stays whole there.
TEST(TableFinderAligned, AGroupLabelUnderTheHeadKeepsItsNamesWhole)
{
    PageDrawing d;
    d.Line(100, {{72, L"Area"}, {210, L"Receipts"}, {266, L"Mean income"}, {375, L"Payroll"}});
    d.Line(114, {{72, L"2008"}});
    const std::vector<std::wstring> labels{L"Alabama", L"Alaska", L"Arizona"};
    std::wstring expected = L"Area | Receipts | Mean income | Payroll\n2008 |  |  | ";
    for (size_t r = 0; r < labels.size(); ++r) {
        const std::wstring figure = std::to_wstring(10 + r) + L".5";
        d.Line(128 + 12 * double(r), {{72, labels[r]}, {230, figure}, {310, figure}, {390, figure}});
        expected += L"\n" + labels[r] + L" | " + figure + L" | " + figure + L" | " + figure;
    }
    auto grids = Find(d);
    ASSERT_EQ(grids.size(), 1u);
    EXPECT_EQ(CellTexts(d, grids[0]), expected);
}

// Head lines set closer than the body's rows, and further from the body
// than its rows from each other, say nothing of how the body wraps: a body
// row with an empty cell, as far from the row above as the others, stays a
// row of its own. (The head's lines are one row of cells of two lines.)
TEST(TableFinderAligned, TheHeadsSpacingDoesNotWrapTheBodysRows)
{
    PageDrawing d;
    d.Line(100, {{200, L"Owners"}, {300, L"Renters"}});
    d.Line(111, {{72, L"Region"}, {200, L"Number"}, {300, L"Number"}, {400, L"Percent"}});
    const std::vector<std::vector<std::wstring>> body{{L"North", L"120", L"80", L"12.1"},
                                                      {L"South", L"98", L"", L"9.4"},
                                                      {L"East", L"77", L"52", L""},
                                                      {L"West", L"101", L"66", L"10.0"}};
    d.Lines(132, 12, {72, 200, 300, 400}, body);
    auto grids = Find(d);
    ASSERT_EQ(grids.size(), 1u);
    EXPECT_EQ(CellTexts(d, grids[0]), L"Region | Owners Number | Renters Number | Percent\n"
                                      L"North | 120 | 80 | 12.1\nSouth | 98 |  | 9.4\nEast | 77 | 52 | \n"
                                      L"West | 101 | 66 | 10.0");
}

// Rows set close, each group of them under its label a blank line below the
// group before (less than a line and a half between the boxes): one table,
// the labels rows of their own.
TEST(TableFinderAligned, GroupLabelsALineApartKeepTheTableWhole)
{
    PageDrawing d;
    const std::vector<double> xs{72, 200, 280, 360};
    d.Line(100, {{72, L"Item"}, {200, L"Number"}, {280, L"Percent"}, {360, L"Change"}});
    d.Line(112, {{72, L"Total"}, {200, L"1,204"}, {280, L"100.0"}, {360, L"4.2"}});
    d.Line(136, {{72, L"Race"}});
    d.Lines(148, 12, xs, {{L"White", L"894", L"74.3", L"3.1"}, {L"Black", L"310", L"25.7", L"-0.4"}});
    d.Line(184, {{72, L"Age"}});
    d.Lines(196, 12, xs, {{L"Young", L"512", L"42.5", L"1.9"}, {L"Older", L"692", L"57.5", L"2.0"}});
    auto grids = Find(d);
    ASSERT_EQ(grids.size(), 1u);
    EXPECT_EQ(CellTexts(d, grids[0]), L"Item | Number | Percent | Change\nTotal | 1,204 | 100.0 | 4.2\nRace |  |  | \n"
                                      L"White | 894 | 74.3 | 3.1\nBlack | 310 | 25.7 | -0.4\nAge |  |  | \n"
                                      L"Young | 512 | 42.5 | 1.9\nOlder | 692 | 57.5 | 2.0");
    EXPECT_EQ(grids[0].headerRows, 1);
}

// The same with the figures set right and the last column's name set
// apart from its first figure: a wider figure under the label covers the
// space between them, which joins no columns. The table stays one and the
// label its own.
TEST(TableFinderAligned, AWiderFigureAfterAGroupLabelKeepsTheTableWhole)
{
    PageDrawing d;
    auto right = [](double edge, const std::wstring& text) {
        return std::make_pair(edge - 0.5 * kSize * double(text.size()), text);
    };
    auto row = [&](double top, double x, const std::wstring& label, const std::wstring& a, const std::wstring& b,
                   const std::wstring& c) {
        d.Line(top, {{x, label}, right(260, a), right(340, b), right(470, c)});
    };
    d.Line(88, {{72, L"Characteristic"}, {230, L"Workers"}, {400, L"Homes"}});
    d.Line(100, {{230, L"Total"}, {310, L"Share"}, {400, L"Renter"}});
    row(112, 72, L"Total", L"980", L"12.5", L"21,382");
    d.Line(136, {{72, L"Race"}});
    row(148, 80, L"White", L"34,891", L"13.5", L"6,914,345");
    row(160, 80, L"Black", L"27,863", L"27.8", L"2,753,674");
    row(172, 80, L"Asian", L"52,724", L"2.0", L"24,105");
    d.Line(196, {{72, L"Sex"}});
    row(208, 80, L"Male", L"3,981,220", L"47.1", L"6,449,456");
    row(220, 80, L"Female", L"8,514,049", L"1.6", L"2,722,078");
    auto grids = Find(d);
    ASSERT_EQ(grids.size(), 1u);
    EXPECT_EQ(
        CellTexts(d, grids[0]),
        L"Characteristic | Workers |  | Homes\n | Total | Share | Renter\nTotal | 980 | 12.5 | 21,382\nRace |  |  | \n"
        L"White | 34,891 | 13.5 | 6,914,345\nBlack | 27,863 | 27.8 | 2,753,674\nAsian | 52,724 | 2.0 | 24,105\n"
        L"Sex |  |  | \nMale | 3,981,220 | 47.1 | 6,449,456\nFemale | 8,514,049 | 1.6 | 2,722,078");
}

// A surname as wide as its column (cut off at the cell's edge) with the
// given names right after it, no space between: the words part where the
// next column starts.
TEST(TableFinderAligned, TextUpToTheNextColumnPartsWhereItStarts)
{
    const std::vector<std::vector<std::wstring>> body{
        {L"MENA", L"JUAN", L"27.083", L"10.00"},     {L"MOLLE", L"MATIAS", L"25.348", L"10.00"},
        {L"PERAZZO", L"PABLO", L"25.348", L"10.00"}, {L"PICARDI", L"FRANCO", L"27.382", L"10.00"},
        {L"PISONI", L"CARLOS", L"26.034", L"10.00"}, {L"GRANILLO SOSA", L"JUAN", L"27.235", L"10.00"},
        {L"TAILHADE", L"LUIS", L"21.386", L"20.00"}, {L"VICENTE", L"PABLO", L"21.897", L"10.00"},
    };
    PageDrawing d;
    d.Line(100, {{72, L"Apellido"}, {150, L"Nombre"}, {230, L"Matricula"}, {300, L"Importe"}});
    d.Lines(114, 12, {72, 150, 230, 300}, body);
    // "VALSANGIA BLANCO" is 77.5 wide: it ends where the names start.
    d.Line(114 + 12 * double(body.size()),
           {{72.5, L"VALSANGIA BLANCO"}, {150, L"FERNANDO"}, {230, L"26.800"}, {300, L"10.00"}});
    auto grids = Find(d);
    ASSERT_EQ(grids.size(), 1u);
    const std::wstring cells = CellTexts(d, grids[0]);
    EXPECT_EQ(cells.substr(cells.rfind(L'\n') + 1), L"VALSANGIA BLANCO | FERNANDO | 26.800 | 10.00");
}

// A listing of names and addresses, each column set flush left, the long
// ones a space from the next column: more rows run on into the next column
// than a gap lets cross, yet the columns part where the next one's words
// start, once or twice in a row.
TEST(TableFinderAligned, ColumnsOfTextSetASpaceApartPartWhereTheyStart)
{
    // Names of 17 letters and a space fill the first column up to the
    // addresses (at 162), addresses of 19 letters and three spaces the
    // second up to the cities (at 267): one row runs on over both.
    const std::vector<std::vector<std::wstring>> body{
        {L"SOUTHWEST AIRLINES", L"7100 TERMINAL", L"OKLAHOMA CITY", L"OK", L"73159", L"680-3701"},
        {L"EXPRESSJET HOLDING", L"BOX 59975", L"TULSA", L"OK", L"74115", L"831-6302"},
        {L"SKYWEST", L"7777 EAST APACHE DRIVE", L"TULSA", L"OK", L"74115", L"767-3747"},
        {L"CONTINENTAL SKYWAY", L"WILL ROGERS", L"NORMAN", L"OK", L"73069", L"773-9745"},
        {L"DELTA", L"BOX 1200", L"LAWTON", L"OK", L"73507", L"348-4100"},
        {L"INTERNATIONAL JETS", L"6231 EAST 161ST STREET", L"TULSA", L"OK", L"74133", L"353-1201"},
        {L"UNITED", L"610 NORTH MAY", L"SHAWNEE", L"OK", L"74804", L"634-3000"},
        {L"ENDEAVOR", L"BOX 77", L"EDMOND", L"OK", L"73013", L"682-4183"},
        {L"ALLEGIANT", L"BOX 9", L"SAYRE", L"OK", L"73662", L"834-4495"},
        {L"HEFTY", L"1522 WEST LINDSEY", L"GUTHRIE", L"OK", L"73044", L"825-8309"},
    };
    PageDrawing d;
    const std::vector<double> xs{72, 162, 267, 345, 375, 420};
    const std::vector<std::wstring> head{L"Licensee", L"Address", L"City", L"ST", L"Zip", L"Phone"};
    d.Lines(100, 12, xs, {head});
    d.Lines(114, 12, xs, body);
    std::wstring expected;
    for (const auto& row : body) {
        expected += L"\n";
        for (size_t c = 0; c < row.size(); ++c)
            expected += (c > 0 ? L" | " : L"") + row[c];
    }
    auto grids = Find(d);
    ASSERT_EQ(grids.size(), 1u);
    const std::wstring cells = CellTexts(d, grids[0]);
    EXPECT_EQ(cells.substr(cells.find(L'\n')), expected);
}

// Names centred over figures set right, wider than the figures and a space
// from each other: one run of words over four columns that parts at the
// space in each gap, each name over its own column.
TEST(TableFinderAligned, NamesCentredASpaceApartOverTheFiguresPart)
{
    PageDrawing d;
    // Each name is 52.5 wide, centred over figures 35 wide that end at 200,
    // 260, 320 and 380: the names stand 7.5 apart, in the gaps between the
    // figures.
    const std::vector<std::wstring> names{L"Urban areas", L"Rural areas", L"Small towns", L"Large towns"};
    std::vector<std::pair<double, std::wstring>> head{{72, L"Region"}};
    for (size_t c = 0; c < names.size(); ++c)
        head.push_back({182.5 + 60 * double(c) - 26.25, names[c]});
    d.Line(100, head);
    std::wstring expected = L"Region";
    for (const std::wstring& name : names)
        expected += L" | " + name;
    const std::vector<std::wstring> labels{L"North", L"South", L"East", L"West", L"Centre"};
    for (size_t r = 0; r < labels.size(); ++r) {
        std::vector<std::pair<double, std::wstring>> pieces{{72, labels[r]}};
        expected += L"\n" + labels[r];
        for (size_t c = 0; c < names.size(); ++c) {
            const std::wstring figure = (r % 2 ? L"-1," : L"1,") + std::to_wstring(210 + 7 * r + c) + L".5";
            pieces.push_back({200 + 60 * double(c) - 5 * double(figure.size()), figure});
            expected += L" | " + figure;
        }
        d.Line(114 + 12 * double(r), pieces);
    }
    auto grids = Find(d);
    ASSERT_EQ(grids.size(), 1u);
    EXPECT_EQ(CellTexts(d, grids[0]), expected);
}

// A budget table: years over the figures, the labels of the first groups
// ("Outlays:", "Appropriated:") between the head and the first figures,
// rows a point apart, subtotals and group labels a little further, and a
// blank before the total (so the steps come in two sizes). Each label that
// heads the rows under it is a row of its own: outdented from the row
// above, or at its indent with the next rows further in. A label's own
// second line, indented under it, still wraps.
TEST(TableFinderAligned, GroupLabelsHeadTheRowsUnderThem)
{
    const std::vector<double> xs{0, 200, 260, 320};
    struct Line {
        double top;
        double x;
        std::vector<std::wstring> cells;
    };
    const std::vector<Line> body{
        {114, 72, {L"Outlays:"}},
        {125, 80, {L"Appropriated:"}},
        {136, 92, {L"Defense", L"699", L"709", L"700"}},
        {147, 92, {L"Civil", L"600", L"610", L"565"}},
        {160, 104, {L"Subtotal", L"1,299", L"1,319", L"1,265"}},
        {173, 80, {L"Mandatory programs:"}},
        {184, 92, {L"Health", L"725", L"773", L"820"}},
        {195, 92, {L"Pensions", L"480", L"478", L"528"}},
        {208, 80, {L"Interest", L"230", L"223", L"246"}},
        {221, 80, {L"Other receipts:"}},
        {232, 92, {L"Customs", L"30", L"31", L"34"}},
        {243, 92, {L"Deposits of the", L"83", L"81", L"80"}},
        {254, 100, {L"Reserve Bank"}},
        {272, 92, {L"Total", L"3,603", L"3,717", L"3,655"}},
    };
    PageDrawing d;
    d.Line(100, {{200, L"2011"}, {260, L"2012"}, {320, L"2013"}});
    std::wstring expected = L" | 2011 | 2012 | 2013";
    for (const Line& line : body) {
        std::vector<std::pair<double, std::wstring>> pieces{{line.x, line.cells[0]}};
        for (size_t c = 1; c < line.cells.size(); ++c)
            pieces.push_back({xs[c] + 20 - 5 * double(line.cells[c].size()), line.cells[c]});
        d.Line(line.top, pieces);
        if (line.x == 100) {
            expected.insert(expected.rfind(L" | 83"), L" " + line.cells[0]);
            continue;
        }
        expected += L"\n" + line.cells[0];
        for (size_t c = 1; c < xs.size(); ++c)
            expected += L" | " + (c < line.cells.size() ? line.cells[c] : L"");
    }
    auto grids = Find(d);
    ASSERT_EQ(grids.size(), 1u);
    EXPECT_EQ(CellTexts(d, grids[0]), expected);
}

// The same with years centred over their cells, in the gaps left of the
// figures set right, and the second label over two lines: the head and
// the three lines of labels stay the table's.
TEST(TableFinderAligned, GroupLabelsOverTwoLinesUnderAHeadCentredInItsCells)
{
    PageDrawing d;
    d.Line(100, {{230, L"2011"}, {330, L"2012"}, {430, L"2013"}});
    d.Line(114, {{72, L"Outlays:"}});
    d.Line(125, {{80, L"Appropriated"}});
    d.Line(136, {{84, L"programs:"}});
    const std::vector<std::vector<std::wstring>> body{
        {L"Defense", L"699.0", L"1,709.0", L"700.0"},      {L"Civil", L"1,600.0", L"610.0", L"565.0"},
        {L"Subtotal", L"2,299.0", L"2,319.0", L"1,265.0"}, {L"Mandatory:", L"", L"", L""},
        {L"Health", L"725.0", L"773.0", L"1,820.0"},       {L"Pensions", L"480.0", L"478.0", L"528.0"},
    };
    std::wstring expected = L" | 2011 | 2012 | 2013\nOutlays: |  |  | \nAppropriated programs: |  |  | ";
    for (size_t r = 0; r < body.size(); ++r) {
        std::vector<std::pair<double, std::wstring>> pieces{{body[r][1].empty() ? 80.0 : 92.0, body[r][0]}};
        expected += L"\n" + body[r][0];
        for (size_t c = 1; c < body[r].size(); ++c) {
            if (!body[r][c].empty())
                pieces.push_back({200 + 100 * double(c) - 5 * double(body[r][c].size()), body[r][c]});
            expected += L" | " + body[r][c];
        }
        d.Line(147 + 11 * double(r), pieces);
    }
    auto grids = Find(d);
    ASSERT_EQ(grids.size(), 1u);
    EXPECT_EQ(CellTexts(d, grids[0]), expected);
}

// A headnote in brackets centred over a table notes what it counts and
// heads no column; the units in brackets under the names are the head's
// (a row of their own), the body starts at the first figures.
TEST(TableFinderAligned, HeadnoteAndUnitsInBracketsAreNoBody)
{
    PageDrawing d;
    const std::vector<double> xs{72, 200, 280, 360};
    d.Line(100, {{190, L"[In thousands of tons]"}});
    d.Line(116, {{72, L"Crop"}, {200, L"Harvest"}, {280, L"Stocks"}, {360, L"Exports"}});
    d.Line(128, {{200, L"(1,000)"}, {280, L"(1,000)"}, {360, L"(1,000)"}});
    d.Lines(
        142, 12, xs,
        {{L"Wheat", L"1,204", L"310", L"88"}, {L"Maize", L"2,310", L"402", L"97"}, {L"Barley", L"894", L"77", L"12"}});
    auto grids = Find(d);
    ASSERT_EQ(grids.size(), 1u);
    EXPECT_EQ(CellTexts(d, grids[0]), L"Crop | Harvest | Stocks | Exports\n | (1,000) | (1,000) | (1,000)\n"
                                      L"Wheat | 1,204 | 310 | 88\nMaize | 2,310 | 402 | 97\nBarley | 894 | 77 | 12");
    EXPECT_EQ(grids[0].headerRows, 2);
}

// Under a head's names, a line of units ("Number", "Percent") in every
// column but the stub's is a row of the head of its own; a name's second
// line (in small letters, or under some names only) and a last line that
// also names the stub stay in the cells above. Units in brackets beside
// units in words open no body, under a head of four lines too.
TEST(TableFinderAligned, AUnitsLineUnderTheHeadIsARowOfItsOwn)
{
    struct Case {
        const char* name;
        std::wstring lines; // cells apart by "|", lines by "/"
        std::wstring head;
        int32_t headerRows;
        std::wstring over = L""; // a line over two columns, above the others
    };
    const std::vector<Case> cases{
        {"units", L"Year|Employed|Change|Mean/|Number|Percent|Dollars",
         L"Year | Employed | Change | Mean\n | Number | Percent | Dollars", 2},
        {"names on two lines", L"Year|Median|Standard|Margin of/|income|error|error",
         L"Year | Median income | Standard error | Margin of error", 1},
        {"some names on two lines", L"Year|Median|Rate|Total/|Income", L"Year | Median Income | Rate | Total", 1},
        {"the stub named below", L"|Owners|Renters|Both/Region|Number|Number|Number",
         L"Region | Owners Number | Renters Number | Both Number", 1},
        {"a head of four lines", L"Year|Median|Standard|Total/|income|error/|Dollars|(1,000)|Percent",
         L" | {1x2}Civilian labor force | \nYear | Median income | Standard error | Total\n | Dollars | (1,000) | "
         L"Percent",
         3, L"Civilian labor force"},
    };
    auto split = [](const std::wstring& text, wchar_t mark) {
        std::vector<std::wstring> parts{L""};
        for (wchar_t c : text)
            if (c == mark)
                parts.emplace_back();
            else
                parts.back() += c;
        return parts;
    };
    const std::vector<double> xs{72, 200, 280, 360};
    for (const Case& c : cases) {
        PageDrawing d;
        if (!c.over.empty())
            d.Line(89, {{190, c.over}});
        std::vector<std::vector<std::wstring>> lines;
        for (const std::wstring& line : split(c.lines, L'/'))
            lines.push_back(split(line, L'|'));
        d.Lines(100, 11, xs, lines);
        d.Lines(104 + 11 * double(lines.size()), 12, xs,
                {{L"2019", L"1,204", L"4.1", L"88.50"},
                 {L"2020", L"2,310", L"-0.7", L"97.25"},
                 {L"2021", L"894", L"2.2", L"12.00"}});
        auto grids = Find(d);
        ASSERT_EQ(grids.size(), 1u) << c.name;
        EXPECT_EQ(CellTexts(d, grids[0]), c.head + L"\n2019 | 1,204 | 4.1 | 88.50\n2020 | 2,310 | -0.7 | 97.25\n"
                                                   L"2021 | 894 | 2.2 | 12.00")
            << c.name;
        EXPECT_EQ(grids[0].headerRows, c.headerRows) << c.name;
    }
}

// Two tables ruled under their heads only, the rules of one width: the
// rule under the first head and the rule under the second frame no table.
// Each table is its head and its body.
TEST(TableFinderAligned, RulesUnderTwoHeadsFrameNoTableBetweenThem)
{
    PageDrawing d;
    const std::vector<double> xs{72, 200, 300, 400};
    const std::vector<std::vector<std::wstring>> body{
        {L"North", L"120", L"80", L"12"}, {L"South", L"98", L"71", L"9"}, {L"East", L"77", L"52", L"7"}};
    d.Line(80, {{72, L"Table 1. Sales"}});
    d.Lines(100, 12, xs, {{L"Region", L"Spring", L"Summer", L"Autumn"}});
    d.StrokedLine(72, 112, 450, 112);
    d.Lines(114, 12, xs, body);
    d.Line(170, {{72, L"Table 2. Costs"}});
    d.Lines(186, 12, xs, {{L"Region", L"Rent", L"Wages", L"Power"}});
    d.StrokedLine(72, 198, 450, 198);
    d.Lines(200, 12, xs, body);
    auto grids = Find(d);
    ASSERT_EQ(grids.size(), 2u);
    const std::wstring rows = L"\nNorth | 120 | 80 | 12\nSouth | 98 | 71 | 9\nEast | 77 | 52 | 7";
    EXPECT_EQ(CellTexts(d, grids[0]), L"Region | Spring | Summer | Autumn" + rows);
    EXPECT_EQ(CellTexts(d, grids[1]), L"Region | Rent | Wages | Power" + rows);
}

// Two tables each ruled above, under its head and below, the rules all of
// one width, with notes and the second one's title between them: two
// tables, the notes and the title in neither. Units in brackets under the
// next table's head ("(1,000)") are no figures of a body, also where that
// table's top rule is drawn shorter and the rules round the first table
// and under the second's head are all that frame.
TEST(TableFinderAligned, RulesOfOneWidthOverTwoTablesFrameEachApart)
{
    struct Case {
        const char* name;
        bool units;
        double secondTopRight;
    };
    const std::vector<double> xs{72, 200, 300, 400};
    const std::vector<std::vector<std::wstring>> body{
        {L"North", L"120", L"80", L"12"}, {L"South", L"98", L"71", L"9"}, {L"East", L"77", L"52", L"7"}};
    const std::vector<std::wstring> units{L"", L"(1,000)", L"(1,000)", L"Percent"};
    for (const Case& c : {Case{"names alone", false, 450}, Case{"units under the names", true, 420}}) {
        PageDrawing d;
        const double head = c.units ? 24 : 12;
        auto table = [&](double top, const std::vector<std::wstring>& names, double topRight) {
            d.StrokedLine(72, top - 2, topRight, top - 2);
            std::vector<std::vector<std::wstring>> lines{names};
            if (c.units)
                lines.push_back(units);
            d.Lines(top, 12, xs, lines);
            d.StrokedLine(72, top + head, 450, top + head);
            d.Lines(top + head + 2, 12, xs, body);
            d.StrokedLine(72, top + head + 38, 450, top + head + 38);
            return top + head + 38;
        };
        const double bottom = table(100, {L"Region", L"Spring", L"Summer", L"Autumn"}, 450);
        d.Line(bottom + 4, {{72, L"NA Not available. Z Less than half the unit."}});
        d.Line(bottom + 16, {{72, L"Source: Bureau of Statistics, annual survey."}});
        d.Line(bottom + 36, {{72, L"Table 2. Costs by region"}});
        table(bottom + 54, {L"Region", L"Rent", L"Wages", L"Power"}, c.secondTopRight);
        auto grids = Find(d);
        ASSERT_EQ(grids.size(), 2u) << c.name;
        const std::wstring head1 = c.units ? L"\n | (1,000) | (1,000) | Percent" : L"";
        const std::wstring rows = L"\nNorth | 120 | 80 | 12\nSouth | 98 | 71 | 9\nEast | 77 | 52 | 7";
        EXPECT_EQ(CellTexts(d, grids[0]), L"Region | Spring | Summer | Autumn" + head1 + rows) << c.name;
        EXPECT_EQ(grids[0].headerRows, c.units ? 2 : 1) << c.name;
        // The second's head stands above its shorter top rule: the rules
        // under it frame its body.
        const std::wstring second = CellTexts(d, grids[1]);
        EXPECT_NE(second.find(rows.substr(1)), std::wstring::npos) << c.name;
        if (!c.units) {
            EXPECT_EQ(second, L"Region | Rent | Wages | Power" + rows);
        }
    }
}

// A frame round two tables of their own columns, each under its title (a
// report's sections): the figures of the two part at other places, so the
// frame holds no one table; each is a table of its own.
TEST(TableFinderAligned, AFrameRoundTablesOfOtherColumnsHoldsNoOneTable)
{
    PageDrawing d;
    d.StrokedLine(72, 88, 520, 88);
    d.Line(92, {{72, L"Crime complaints"}});
    d.Lines(106, 12, {72, 200, 300, 400}, {{L"Offence", L"Week", L"Month", L"Year"}});
    const wchar_t* names[] = {L"Murder", L"Robbery", L"Burglary", L"Larceny"};
    for (int r = 0; r < 4; ++r)
        d.Lines(118 + 12 * r, 12, {72, 200, 300, 400},
                {{names[r], std::to_wstring(10 + r), std::to_wstring(40 + r), std::to_wstring(300 + r)}});
    d.Line(172, {{72, L"Historical perspective"}});
    d.Lines(186, 12, {72, 150, 250, 350, 450}, {{L"Offence", L"1990", L"1998", L"2001", L"2016"}});
    for (int r = 0; r < 4; ++r)
        d.Lines(198 + 12 * r, 12, {72, 150, 250, 350, 450},
                {{names[r], std::to_wstring(1240 + r), std::to_wstring(860 + r), std::to_wstring(260 + r),
                  std::to_wstring(240 + r)}});
    d.StrokedLine(72, 250, 520, 250);
    auto grids = Find(d);
    ASSERT_EQ(grids.size(), 2u);
    EXPECT_EQ(CellTexts(d, grids[0]), L"Offence | Week | Month | Year\nMurder | 10 | 40 | 300\nRobbery | 11 | 41 | "
                                      L"301\nBurglary | 12 | 42 | 302\nLarceny | 13 | 43 | 303");
    EXPECT_EQ(CellTexts(d, grids[1]), L"Offence | 1990 | 1998 | 2001 | 2016\nMurder | 1240 | 860 | 260 | 240\nRobbery "
                                      L"| 1241 | 861 | 261 | 241\nBurglary | 1242 | 862 | 262 | 242\nLarceny | 1243 | "
                                      L"863 | 263 | 243");
}

// Figures set right a space from the next column's on every line (closer
// than the gap that parts pieces) are still two columns; groups of three
// digits spaced in thousands stay one number.
TEST(TableFinderAligned, FiguresSetCloseToTheNextColumnsStayApart)
{
    struct Case {
        const char* name;
        std::vector<std::wstring> head;
        std::vector<std::vector<std::wstring>> figures; // right edges at 250 and 283
        std::wstring expected;
    };
    const std::vector<Case> cases{
        {"figures a space apart",
         {L"Week", L"% Chg"},
         {{L"0", L"-100.0"}, {L"3", L"-66.7"}, {L"25", L"-36.0"}, {L"201", L"-29.7"}, {L"1,270", L"-100.0"}},
         L"Offence | Week | % Chg | Year\nMurder | 0 | -100.0 | 10\nRape | 3 | -66.7 | 11\nRobbery | 25 | -36.0 | "
         L"12\nAssault | 201 | -29.7 | 13\nLarceny | 1,270 | -100.0 | 14"},
        {"a figure in the head, no figure beside one",
         {L"28 Day", L"% Chg"},
         {{L"0", L"***.*"}, {L"3", L"-66.7"}, {L"25", L"-36.0"}, {L"201", L"-29.7"}, {L"1,270", L"-100.0"}},
         L"Offence | 28 Day | % Chg | Year\nMurder | 0 | ***.* | 10\nRape | 3 | -66.7 | 11\nRobbery | 25 | -36.0 | "
         L"12\nAssault | 201 | -29.7 | 13\nLarceny | 1,270 | -100.0 | 14"},
        {"thousands spaced",
         {L"", L"Week"},
         {{L"", L"1 204"}, {L"", L"12 660"}, {L"", L"3 036"}, {L"", L"201 297"}, {L"", L"45 100"}},
         L"Offence | Week | Year\nMurder | 1 204 | 10\nRape | 12 660 | 11\nRobbery | 3 036 | 12\nAssault | 201 297 | "
         L"13\nLarceny | 45 100 | 14"},
    };
    // Where a piece starts to end at `right` (PageDrawing::Line's widths).
    auto at = [](double right, const std::wstring& text) {
        const auto spaces = double(std::count(text.begin(), text.end(), L' '));
        return right - 0.5 * kSize * (double(text.size()) - spaces) - 0.25 * kSize * spaces;
    };
    for (const Case& c : cases) {
        PageDrawing d;
        auto line = [&](double top, const std::wstring& stub, const std::vector<std::wstring>& pieces,
                        const std::wstring& last) {
            std::vector<std::pair<double, std::wstring>> placed{{72, stub}};
            const double rights[] = {250, 283};
            for (size_t k = 0; k < 2; ++k)
                if (!pieces[k].empty())
                    placed.push_back({at(rights[k], pieces[k]), pieces[k]});
            placed.push_back({at(400, last), last});
            d.Line(top, placed);
        };
        line(100, L"Offence", c.head, L"Year");
        const wchar_t* names[] = {L"Murder", L"Rape", L"Robbery", L"Assault", L"Larceny"};
        for (size_t r = 0; r < 5; ++r)
            line(114 + 12 * double(r), names[r], c.figures[r], std::to_wstring(10 + r));
        auto grids = Find(d);
        ASSERT_EQ(grids.size(), 1u) << c.name;
        EXPECT_EQ(CellTexts(d, grids[0]), c.expected) << c.name;
    }
}

// Heads centred over wide cells whose figures are set right, on two lines
// (the names of some columns on the upper line, of the others on the
// lower): a name in the gap left of its figures names that column alone,
// when the next name stands in the gap beyond, reaching a little into its
// own figures.
TEST(TableFinderAligned, StaggeredHeadsOverFiguresSetRightNameOneColumnEach)
{
    PageDrawing d;
    d.Line(100, {{72, L"Year"}, {440, L"Mean"}, {515, L"Establishments"}});
    d.Line(112, {{237.5, L"Owner"}, {325, L"Households"}});
    const double rights[] = {300, 400, 500, 600};
    for (int r = 0; r < 4; ++r) {
        std::vector<std::pair<double, std::wstring>> pieces{{72, std::to_wstring(2019 + r)}};
        for (int c = 0; c < 4; ++c)
            pieces.push_back({rights[c] - 20, std::to_wstring(1000 * (c + 1) + 11 * r)});
        d.Line(126 + 12 * r, pieces);
    }
    auto grids = Find(d);
    ASSERT_EQ(grids.size(), 1u);
    EXPECT_EQ(
        CellTexts(d, grids[0]),
        L"Year | Owner | Households | Mean | Establishments\n2019 | 1000 | 2000 | 3000 | 4000\n2020 | 1011 | 2011 | "
        L"3011 | 4011\n2021 | 1022 | 2022 | 3022 | 4022\n2022 | 1033 | 2033 | 3033 | 4033");
}

// Rules above and under a head, none under the body: the lines between
// the rules hold no figure and the figures follow right below, so they are
// the head of the table below, not a table of their own.
TEST(TableFinderAligned, RulesRoundAHeadAloneFrameNoTable)
{
    PageDrawing d;
    const std::vector<double> xs{72, 200, 300, 400};
    d.StrokedLine(72, 98, 450, 98);
    d.Lines(100, 12, xs,
            {{L"Area", L"Sales", L"Costs", L"Staff"},
             {L"Code", L"Gross", L"Net", L"Heads"},
             {L"Name", L"(1,000)", L"(1,000)", L"Number"}});
    d.StrokedLine(72, 136, 450, 136);
    const wchar_t* regions[] = {L"North", L"South", L"East", L"West"};
    for (int r = 0; r < 4; ++r)
        d.Line(138 + 12 * r, {{72, regions[r]},
                              {200, std::to_wstring(120 - 10 * r)},
                              {300, std::to_wstring(80 - 5 * r)},
                              {400, std::to_wstring(12 - r)}});
    auto grids = Find(d);
    ASSERT_EQ(grids.size(), 1u);
    const std::wstring cells = CellTexts(d, grids[0]);
    EXPECT_EQ(cells.substr(0, cells.find(L'\n')),
              L"Area Code Name | Sales Gross (1,000) | Costs Net (1,000) | Staff Heads Number");
    EXPECT_NE(cells.find(L"\nNorth | 120 | 80 | 12\nSouth | 110 | 75 | 11"), std::wstring::npos);
}

// Two tables of the same columns one above the other, a blank line and a
// title between them, stay two: the second starts with its head, where a
// group of the first would go on with figures.
TEST(TableFinderAligned, TablesOneAboveTheOtherStayApart)
{
    PageDrawing d;
    double top = 100;
    for (const wchar_t* title : {L"Sales", L"Costs"}) {
        d.Line(top, {{72, title}});
        d.Line(top + 14, {{72, L"Region"}, {200, L"Spring"}, {280, L"Summer"}, {360, L"Autumn"}});
        const wchar_t* regions[] = {L"North", L"South", L"East"};
        for (int r = 0; r < 3; ++r)
            d.Line(top + 28 + 14 * r, {{72, regions[r]},
                                       {200, std::to_wstring(120 + r)},
                                       {280, std::to_wstring(80 + r)},
                                       {360, std::to_wstring(12 + r)}});
        top += 28 + 14 * 3 + 14;
    }
    auto grids = Find(d);
    ASSERT_EQ(grids.size(), 2u);
    for (const TableGrid& grid : grids) {
        EXPECT_EQ(grid.rowEdges.size(), 5u);
        EXPECT_EQ(grid.headerRows, 1);
    }
}

// Two tables set side by side in one block part at the wide gap that runs
// down it when the second repeats the first one's columns; a stub with
// groups of figures beside it stays one table, however wide the gap
// between the groups.
// A bar chart's labels and values read as a table: the plot's grid
// lines, a rule down it every 22 points between rules along its top and
// bottom, divide it into no frames for the table to run across.
TEST(TableFinderAligned, AChartsGridLinesMakeNoFrames)
{
    PageDrawing d;
    d.StrokedLine(200, 100, 420, 100);
    d.StrokedLine(200, 190, 420, 190);
    for (double x = 200; x <= 420; x += 22)
        d.StrokedLine(x, 100, x, 190);
    d.Lines(106, 16, {76, 300},
            {{L"Total", L"55"}, {L"New members", L"73"}, {L"South", L"60"}, {L"West", L"57"}, {L"North", L"49"}});
    auto grids = Find(d);
    ASSERT_EQ(grids.size(), 1u);
    EXPECT_EQ(CellTexts(d, grids[0]), L"Total | 55\nNew members | 73\nSouth | 60\nWest | 57\nNorth | 49");
}

// A framed bar chart: its labels and values read as a table, but not the
// figures of its scale under the bars, which start at the scale's 0 and
// differ in length. The same figures under bands of one length that shade
// a table's rows are a row of that table.
TEST(TableFinderAligned, AChartsScaleUnderItsBarsIsNoRow)
{
    const std::vector<std::vector<std::wstring>> rows{
        {L"Total", L"55"}, {L"New members", L"73"}, {L"South", L"60"}, {L"West", L"57"}, {L"North", L"49"}};
    std::vector<std::pair<double, std::wstring>> scale;
    for (int k = 0; k <= 5; ++k) {
        const std::wstring figure = std::to_wstring(20 * k);
        scale.push_back({200 + 44.0 * k - 0.25 * kSize * double(figure.size()), figure});
    }
    for (const bool bars : {true, false}) {
        SCOPED_TRACE(bars ? "bars" : "bands");
        PageDrawing d;
        d.Box({60, 90, 480, 205}, false, kNoColour, true);
        for (size_t r = 0; r < rows.size(); ++r) {
            const double length = bars ? 2.2 * std::stod(rows[r][1]) : 220;
            d.Box({200, 105 + 16.0 * double(r), 200 + length, 115 + 16.0 * double(r)}, true, 0x00C0C0C0, false);
        }
        d.Lines(106, 16, {76, 300}, rows);
        d.Line(190, scale);
        auto grids = Find(d);
        ASSERT_EQ(grids.size(), 1u);
        const std::wstring texts = L"Total | 55\nNew members | 73\nSouth | 60\nWest | 57\nNorth | 49";
        EXPECT_EQ(CellTexts(d, grids[0]), bars ? texts : texts + L"\n0 | 20 40 60 80 100");
    }
}

// Rows of aligned text shaded in bands, each band a fill two lines high
// across the table: the fills' edges make no frames, the table stays one.
TEST(TableFinderAligned, RowsShadedInBandsStayOneTable)
{
    PageDrawing d;
    for (int band = 0; band < 3; ++band)
        d.Box({70, 112 + 56.0 * band, 450, 140 + 56.0 * band}, true, kBlue, false);
    std::vector<std::vector<std::wstring>> rows{{L"Licence", L"Name", L"City"}};
    std::wstring cells = L"Licence | Name | City";
    for (int r = 0; r < 8; ++r) {
        rows.push_back({std::to_wstring(648765 + r), L"Allegiant" + std::to_wstring(r), L"Tulsa"});
        cells += L"\n" + std::to_wstring(648765 + r) + L" | Allegiant" + std::to_wstring(r) + L" | Tulsa";
    }
    d.Lines(100, 14, {76, 200, 340}, rows);
    auto grids = Find(d);
    ASSERT_EQ(grids.size(), 1u);
    EXPECT_EQ(CellTexts(d, grids[0]), cells);
}

// A table in groups, rules above and below each group and round the
// group's name between them, no rule between the rows: one table, each
// name a row of its own in the first column. Two tables of other columns
// stacked so stay two.
TEST(TableFinderAligned, GroupsRuledApartWithTheirNamesBetweenAreOneTable)
{
    const auto draw = [](PageDrawing& d, const std::vector<double>& xs, const std::vector<double>& lower) {
        for (double y : {100.0, 128.0, 186.0, 200.0, 244.0})
            d.StrokedLine(72, y, 400, y);
        d.Line(110, {{76, L"Effect on pupils"}, {xs[1], L"Planning"}, {xs[2], L"Materials"}});
        d.Lines(132, 13, xs,
                {{L"Knowledge of cultures", L"0.2885", L"0.3974"},
                 {L"Language skills", L"0.3057", L"0.4184"},
                 {L"Social skills", L"0.3416", L"0.3369"},
                 {L"Self competence", L"0.3791", L"0.3320"}});
        d.Line(188, {{76, L"Effect on teachers"}}, true);
        d.Lines(204, 13, lower,
                {{L"Language skills", L"0.0545", L"0.0997"},
                 {L"Social skills", L"0.2558", L"0.2235"},
                 {L"Professional knowledge", L"0.2145", L"0.2319"}});
    };
    PageDrawing d;
    draw(d, {76, 250, 330}, {76, 250, 330});
    auto grids = Find(d);
    ASSERT_EQ(grids.size(), 1u);
    EXPECT_EQ(CellTexts(d, grids[0]),
              L"Effect on pupils | Planning | Materials\nKnowledge of cultures | 0.2885 | 0.3974\n"
              L"Language skills | 0.3057 | 0.4184\nSocial skills | 0.3416 | 0.3369\nSelf competence | 0.3791 | 0.3320\n"
              L"Effect on teachers |  | \nLanguage skills | 0.0545 | 0.0997\nSocial skills | 0.2558 | 0.2235\n"
              L"Professional knowledge | 0.2145 | 0.2319");
    ExpectCovered(grids[0]);
    EXPECT_EQ(grids[0].headerRows, 1);
    // The lower figures run into the upper table's last column.
    PageDrawing other;
    draw(other, {76, 250, 330}, {76, 310, 365});
    EXPECT_EQ(Find(other).size(), 2u);
}

// Blocks of results in frames side by side, their rows level with each
// other and read as one line across both: each frame holds its own table,
// whatever lines up across them.
TEST(TableFinderAligned, EachFrameHoldsItsOwnTable)
{
    PageDrawing d;
    d.Box({70, 90, 250, 160}, false, kNoColour, true);
    d.Box({270, 90, 450, 160}, false, kNoColour, true);
    d.Lines(96, 14, {76, 200, 276, 400},
            {{L"Registered Voters", L"3,623", L"Registered Voters", L"2,085"},
             {L"Ballots Cast", L"621", L"Ballots Cast", L"1,329"},
             {L"Mbeki (DEM)", L"128", L"Sorensen (REP)", L"618"},
             {L"Galloway (DEM)", L"26", L"Petrovic (NP)", L"159"}});
    auto grids = Find(d);
    ASSERT_EQ(grids.size(), 2u);
    EXPECT_EQ(CellTexts(d, grids[0]), L"Registered Voters | 3,623\nBallots Cast | 621\nMbeki (DEM) | 128\n"
                                      L"Galloway (DEM) | 26");
    EXPECT_EQ(CellTexts(d, grids[1]), L"Registered Voters | 2,085\nBallots Cast | 1,329\nSorensen (REP) | 618\n"
                                      L"Petrovic (NP) | 159");
}

TEST(TableFinderAligned, TablesSideBySidePartAtTheirGap)
{
    struct Case {
        const char* name;
        std::vector<double> xs;
        std::function<std::vector<std::wstring>(int)> row;
        int rows;
        std::vector<std::wstring> tables;
    };
    const Case cases[] = {
        {"a list of figures in two blocks",
         {72, 110, 150, 300, 338, 378},
         [](int r) {
             std::vector<std::wstring> cells{std::to_wstring(r + 1), std::to_wstring(100 + r),
                                             std::to_wstring(200 + r)};
             if (r < 4)
                 for (int k : {7, 107, 207})
                     cells.push_back(std::to_wstring(k + r));
             return cells;
         },
         6,
         {L"1 | 100 | 200\n2 | 101 | 201\n3 | 102 | 202\n4 | 103 | 203\n5 | 104 | 204\n6 | 105 | 205",
          L"7 | 107 | 207\n8 | 108 | 208\n9 | 109 | 209\n10 | 110 | 210"}},
        {"a stub and two groups of figures",
         {72, 200, 400, 440},
         [](int r) {
             return std::vector<std::wstring>{L"Region number " + std::to_wstring(r + 1) + L" all",
                                              std::to_wstring(120 - r), std::to_wstring(80 + r),
                                              std::to_wstring(30 - r)};
         },
         4,
         {L"Region number 1 all | 120 | 80 | 30\nRegion number 2 all | 119 | 81 | 29\n"
          L"Region number 3 all | 118 | 82 | 28\nRegion number 4 all | 117 | 83 | 27"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageDrawing d;
        std::vector<std::vector<std::wstring>> rows;
        for (int r = 0; r < c.rows; ++r)
            rows.push_back(c.row(r));
        d.Lines(100, 14, c.xs, rows);
        auto grids = Find(d);
        ASSERT_EQ(grids.size(), c.tables.size());
        for (size_t t = 0; t < grids.size(); ++t) {
            EXPECT_EQ(CellTexts(d, grids[t]), c.tables[t]);
            ExpectCovered(grids[t]);
        }
    }
}

// A document of two pages whose tables are drawn by the cells they hold.
struct TwoPageDocument {
    Document document;

    int32_t Paragraph(const std::wstring& text, int32_t page, double top)
    {
        reflowcore::Paragraph paragraph;
        paragraph.runs.push_back({});
        paragraph.runs[0].text = text;
        paragraph.page = paragraph.lastPage = page;
        paragraph.bounds = {72, top, 540, top + 12};
        document.paragraphs.push_back(paragraph);
        return int32_t(document.paragraphs.size()) - 1;
    }
    int32_t Table(int32_t page, const std::vector<std::vector<std::wstring>>& rows, std::vector<double> widths,
                  bool header, double top)
    {
        reflowcore::Table table;
        table.page = table.lastPage = page;
        table.columnWidths = widths;
        table.bounds = {72, top, 72 + 300, top + 20 * double(rows.size())};
        for (const auto& texts : rows) {
            TableRow row;
            row.header = header && table.rows.empty();
            for (const std::wstring& text : texts) {
                TableCell cell;
                if (!text.empty())
                    cell.content.push_back({BlockKind::Paragraph, Paragraph(text, page, top)});
                row.cells.push_back(cell);
            }
            table.rows.push_back(row);
        }
        document.tables.push_back(table);
        int32_t index = int32_t(document.tables.size()) - 1;
        document.pages[size_t(page)].items.push_back({LayoutKind::Table, index, table.bounds});
        return index;
    }
    TwoPageDocument()
    {
        document.sections.emplace_back();
        document.pages.resize(3);
        for (int32_t p = 0; p < 3; ++p) {
            document.pages[size_t(p)].sourcePage = p;
            document.pages[size_t(p)].height = 792;
        }
    }
    void Body(std::vector<BlockRef> body) { document.sections[0].body = std::move(body); }
};

BlockRef P(int32_t i)
{
    return {BlockKind::Paragraph, i};
}
BlockRef T(int32_t i)
{
    return {BlockKind::Table, i};
}

TEST(TableFinderJoin, TableOverTwoPagesBecomesOne)
{
    TwoPageDocument d;
    int32_t before = d.Paragraph(L"Before", 0, 72);
    int32_t first = d.Table(0, {{L"No", L"Name"}, {L"1", L"One"}, {L"2", L"Two"}}, {100, 200}, true, 600);
    int32_t footer = d.Paragraph(L"Page 1", 0, 750);
    int32_t header = d.Paragraph(L"Report", 1, 30);
    int32_t second = d.Table(1, {{L"No", L"Name"}, {L"3", L"Three"}}, {100.5, 199.5}, false, 72);
    int32_t after = d.Paragraph(L"After", 1, 300);
    int32_t third = d.Table(2, {{L"No", L"Name"}, {L"4", L"Four"}}, {100, 200}, false, 72);
    d.Body({P(before), T(first), P(footer), P(header), T(second), T(third), P(after)});
    // The third table follows the second in the body (the paragraph after
    // the second table is on its page, below it, but placed after here) and
    // goes on from the joined table's last page.
    JoinContinuedTables(d.document);
    const Table& joined = d.document.tables[size_t(first)];
    ASSERT_EQ(joined.rows.size(), 5u);
    EXPECT_EQ(joined.lastPage, 2);
    EXPECT_TRUE(joined.rows[0].header);
    EXPECT_EQ(d.document.paragraphs[size_t(joined.rows[3].cells[0].content[0].index)].Text(), L"3");
    EXPECT_EQ(d.document.paragraphs[size_t(joined.rows[4].cells[1].content[0].index)].Text(), L"Four");
    EXPECT_TRUE(d.document.tables[size_t(second)].rows.empty());
    EXPECT_TRUE(d.document.tables[size_t(third)].rows.empty());
    std::vector<BlockRef> expected{P(before), T(first), P(footer), P(header), P(after)};
    EXPECT_EQ(d.document.sections[0].body, expected);
    EXPECT_EQ(d.document.pages[1].items[0].index, first);
    EXPECT_EQ(d.document.pages[2].items[0].index, first);
    // Where each page's part starts, for the writers that follow the page.
    ASSERT_EQ(joined.parts.size(), 2u);
    EXPECT_EQ(joined.parts[0].firstRow, 3u);
    EXPECT_EQ(joined.parts[0].page, 1);
    EXPECT_EQ(joined.parts[0].between, (std::vector<BlockRef>{P(footer), P(header)}));
    ASSERT_EQ(joined.parts[0].repeatedHead.size(), 1u);
    EXPECT_EQ(d.document.paragraphs[size_t(joined.parts[0].repeatedHead[0].cells[1].content[0].index)].Text(), L"Name");
    EXPECT_EQ(joined.parts[1].firstRow, 4u);
    EXPECT_TRUE(joined.parts[1].between.empty());
    EXPECT_EQ(joined.parts[1].repeatedHead.size(), 1u);
}

TEST(TableFinderJoin, AHeadThatDoesNotRepeatIsBodyOnceJoined)
{
    // The part on the next page begins with a row the page's analysis took
    // for a head (bold, say) that the first part's head is not.
    TwoPageDocument d;
    int32_t first = d.Table(0, {{L"No", L"Name"}, {L"1", L"One"}}, {100, 200}, true, 600);
    int32_t second = d.Table(1, {{L"2", L"Two"}, {L"3", L"Three"}}, {100, 200}, true, 72);
    d.Body({T(first), T(second)});
    JoinContinuedTables(d.document);
    const Table& joined = d.document.tables[size_t(first)];
    ASSERT_EQ(joined.rows.size(), 4u);
    EXPECT_TRUE(joined.rows[0].header);
    EXPECT_FALSE(joined.rows[2].header);
    EXPECT_EQ(d.document.sections[0].body, std::vector<BlockRef>{T(first)});
}

TEST(TableFinderJoin, ARowThePageBreakCutIsOneRowAgain)
{
    TwoPageDocument d;
    int32_t first =
        d.Table(0, {{L"No", L"Name", L"Note"}, {L"1", L"One of the", L"Short"}}, {100, 200, 100}, true, 600);
    // The rest of row 1, then row 2; an empty cell marks the rest.
    int32_t second = d.Table(1, {{L"", L"first rows", L""}, {L"2", L"two", L"Kept"}}, {100, 200, 100}, false, 72);
    d.Body({T(first), T(second)});
    JoinContinuedTables(d.document);
    const Table& joined = d.document.tables[size_t(first)];
    ASSERT_EQ(joined.rows.size(), 3u);
    const TableCell& cut = joined.rows[1].cells[1];
    ASSERT_EQ(cut.content.size(), 1u);
    EXPECT_EQ(d.document.paragraphs[size_t(cut.content[0].index)].Text(), L"One of the first rows");
    EXPECT_EQ(d.document.paragraphs[size_t(joined.rows[2].cells[1].content[0].index)].Text(), L"two");
}

// Columns of aligned text are as wide as their longest text on the page,
// so a continued table's columns agree less closely than ruled ones do.
TEST(TableFinderJoin, AlignedTextTablesJoinWhenTheirColumnsAgree)
{
    struct Case {
        const char* name;
        bool ruled;
        std::vector<double> secondWidths;
        bool joins;
    } cases[] = {
        {"aligned text, columns a little narrower", false, {92, 185}, true},
        {"aligned text, columns elsewhere", false, {150, 150}, false},
        {"ruled, columns a little narrower", true, {92, 185}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TwoPageDocument d;
        int32_t first = d.Table(0, {{L"a", L"b"}, {L"c", L"d"}}, {100, 200}, false, 600);
        int32_t second = d.Table(1, {{L"e", L"f"}, {L"g", L"h"}}, c.secondWidths, false, 72);
        d.document.tables[size_t(first)].ruled = d.document.tables[size_t(second)].ruled = c.ruled;
        d.Body({T(first), T(second)});
        JoinContinuedTables(d.document);
        EXPECT_EQ(d.document.tables[size_t(first)].rows.size(), c.joins ? 4u : 2u);
        EXPECT_EQ(d.document.tables[size_t(second)].rows.empty(), c.joins);
    }
}

// Where a column's longest text differs from page to page, the edges
// between columns move far; the gaps between the columns' text still line
// up when the pages hold one table, and the next part has no head or the
// same one.
TEST(TableFinderJoin, AlignedTextTablesJoinWhereTheGapsBetweenTheirTextsAgree)
{
    using Extents = std::vector<std::pair<double, double>>;
    const Extents firstText{{72, 222}, {250, 300}};
    struct Case {
        const char* name;
        Extents secondText;
        std::vector<std::wstring> secondHead; // empty: none
        bool joins;
    } cases[] = {
        {"labels shorter on the next page", {{72, 132}, {250, 300}}, {}, true},
        {"the head repeated", {{72, 132}, {250, 300}}, {L"Region", L"Total"}, true},
        {"a head of its own", {{72, 132}, {250, 300}}, {L"Country", L"Count"}, false},
        {"values where the labels were", {{72, 132}, {160, 210}}, {}, false},
    };
    // Each cell's paragraph spans its column's text.
    auto place = [](TwoPageDocument& d, int32_t table, const Extents& text) {
        for (TableRow& row : d.document.tables[size_t(table)].rows)
            for (size_t c = 0; c < row.cells.size(); ++c)
                for (const BlockRef& ref : row.cells[c].content) {
                    Rect& box = d.document.paragraphs[size_t(ref.index)].bounds;
                    box.left = text[c].first;
                    box.right = text[c].second;
                }
    };
    // A table's column edges lie halfway between its columns' text.
    auto widths = [](const Extents& text) {
        const double edge = (text[0].second + text[1].first) / 2;
        return std::vector<double>{edge - text[0].first, text[1].second - edge};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TwoPageDocument d;
        int32_t first = d.Table(0, {{L"Region", L"Total"}, {L"North Eastern Area", L"120"}, {L"South", L"98"}},
                                widths(firstText), true, 600);
        std::vector<std::vector<std::wstring>> rows{{L"East", L"77"}, {L"West", L"101"}};
        if (!c.secondHead.empty())
            rows.insert(rows.begin(), c.secondHead);
        int32_t second = d.Table(1, rows, widths(c.secondText), !c.secondHead.empty(), 72);
        place(d, first, firstText);
        place(d, second, c.secondText);
        d.Body({T(first), T(second)});
        JoinContinuedTables(d.document);
        const Table& joined = d.document.tables[size_t(first)];
        ASSERT_EQ(joined.rows.size(), c.joins ? 5u : 3u);
        EXPECT_EQ(d.document.tables[size_t(second)].rows.empty(), c.joins);
        if (c.joins) {
            EXPECT_EQ(d.document.paragraphs[size_t(joined.rows[3].cells[0].content[0].index)].Text(), L"East");
        }
    }
}

// A long table set in two columns of its page goes on at the top of the
// second column: the part beside the first, level with it, as wide and
// without a head of its own, is more of its rows.
TEST(TableFinderJoin, ATableGoesOnInTheColumnBesideIt)
{
    struct Case {
        const char* name;
        double left, top;
        std::vector<double> widths;
        std::vector<std::wstring> head; // empty: none
        bool joins;
    } cases[] = {
        {"beside, level, as wide", 320, 600, {100, 200}, {}, true},
        {"beside with the same head", 320, 600, {100, 200}, {L"No", L"Name"}, true},
        {"beside with a head of its own", 320, 600, {100, 200}, {L"Year", L"Event"}, false},
        {"beside, columns of other widths", 320, 600, {160, 140}, {}, false},
        {"below, not beside", 72, 700, {100, 200}, {}, false},
        {"beside, starting lower", 320, 640, {100, 200}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TwoPageDocument d;
        int32_t first = d.Table(0, {{L"No", L"Name"}, {L"1", L"One"}, {L"2", L"Two"}}, {100, 200}, true, 600);
        d.document.tables[size_t(first)].bounds.right = 300;
        std::vector<std::vector<std::wstring>> rows{{L"3", L"Three"}};
        if (!c.head.empty())
            rows.insert(rows.begin(), c.head);
        int32_t second = d.Table(0, rows, c.widths, !c.head.empty(), c.top);
        Rect& box = d.document.tables[size_t(second)].bounds;
        box = {c.left, c.top, c.left + 280, c.top + 20 * double(rows.size())};
        d.Body({T(first), T(second)});
        JoinContinuedTables(d.document);
        const Table& joined = d.document.tables[size_t(first)];
        ASSERT_EQ(joined.rows.size(), c.joins ? 4u : 3u);
        EXPECT_EQ(d.document.tables[size_t(second)].rows.empty(), c.joins);
        EXPECT_EQ(d.document.sections[0].body.size(), c.joins ? 1u : 2u);
    }
}

// Reports repeat a continued table's title on its next page, often with a
// word that says it goes on; another table's title, or text, parts them.
TEST(TableFinderJoin, ATitleRepeatedOnTheNextPageJoinsTheParts)
{
    const struct {
        const char* name;
        std::wstring between;
        bool joins;
    } cases[] = {
        {"the title repeated, a word added", L"Table 4. Employment by age\x2014Continued", true},
        {"another table's title", L"Table 5. Employment by age", false},
        {"text between", L"Employment rose in every age group.", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TwoPageDocument d;
        // The title and a unit line above the table, both again on the
        // next page.
        int32_t title = d.Paragraph(L"Table 4. Employment by age", 0, 560);
        int32_t unit = d.Paragraph(L"[Numbers in thousands]", 0, 580);
        int32_t first = d.Table(0, {{L"Age", L"Count"}, {L"16-19", L"120"}}, {100, 200}, true, 600);
        int32_t between = d.Paragraph(c.between, 1, 90);
        int32_t unitAgain = d.Paragraph(L"[Numbers in thousands]", 1, 104);
        int32_t second = d.Table(1, {{L"Age", L"Count"}, {L"20-24", L"98"}}, {100, 200}, true, 120);
        d.Body({P(title), P(unit), T(first), P(between), P(unitAgain), T(second)});
        JoinContinuedTables(d.document);
        EXPECT_EQ(d.document.tables[size_t(first)].rows.size(), c.joins ? 3u : 2u);
        EXPECT_EQ(d.document.sections[0].body.size(), c.joins ? 5u : 6u);
    }
}

// A table of aligned text uses no rules: the rules under its head on each
// page stay lines of their own between the parts (wider than its text),
// and the parts still join. A drawing between them keeps them apart.
TEST(TableFinderJoin, RulesOfTheHeadBetweenThePartsKeepThemOne)
{
    const struct {
        const char* name;
        double height; // of the shapes between the parts
        bool joins;
    } cases[] = {{"rules", 0.5, true}, {"a drawing", 80, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TwoPageDocument d;
        auto shape = [&](int32_t page, double top) {
            reflowcore::Shape line;
            line.kind = ShapeKind::Line;
            line.page = page;
            line.bounds = {60, top, 560, top + c.height};
            d.document.shapes.push_back(line);
            return BlockRef{BlockKind::Shape, int32_t(d.document.shapes.size()) - 1};
        };
        int32_t first = d.Table(0, {{L"a", L"b"}, {L"c", L"d"}}, {100, 200}, false, 600);
        int32_t second = d.Table(1, {{L"e", L"f"}, {L"g", L"h"}}, {100, 200}, false, 72);
        d.Body({shape(0, 598), T(first), shape(0, 619), shape(1, 70), T(second), shape(1, 91)});
        JoinContinuedTables(d.document);
        EXPECT_EQ(d.document.tables[size_t(first)].rows.size(), c.joins ? 4u : 2u);
        EXPECT_EQ(d.document.tables[size_t(second)].rows.empty(), c.joins);
    }
}

TEST(TableFinderJoin, TablesThatStayApart)
{
    struct Case {
        const char* name;
        std::vector<double> secondWidths;
        int32_t secondPage;
        bool textBetween;
    } cases[] = {
        {"other widths", {150, 150}, 1, false},
        {"other column count", {100, 100, 100}, 1, false},
        {"not the next page", {100, 200}, 2, false},
        {"text between", {100, 200}, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TwoPageDocument d;
        int32_t first = d.Table(0, {{L"a", L"b"}, {L"c", L"d"}}, {100, 200}, false, 600);
        std::vector<std::wstring> row(c.secondWidths.size(), L"e");
        int32_t second = d.Table(c.secondPage, {row, row}, c.secondWidths, false, 72);
        if (c.textBetween)
            d.Body({T(first), P(d.Paragraph(L"Body text", 1, 72)), T(second)});
        else
            d.Body({T(first), T(second)});
        size_t bodySize = d.document.sections[0].body.size();
        JoinContinuedTables(d.document);
        EXPECT_EQ(d.document.tables[size_t(first)].rows.size(), 2u);
        EXPECT_EQ(d.document.tables[size_t(second)].rows.size(), 2u);
        EXPECT_EQ(d.document.sections[0].body.size(), bodySize);
    }
}

// Office documents with tables, printed to PDF by an office suite
// (tests/data/reflow_tables/make_fixtures.py writes the documents).
class TableFinderFixtures : public ::testing::Test {
protected:
    // The tables of each page, each as its cells' text: cells apart by
    // " | ", rows by a line break, spans written before the text.
    std::vector<std::vector<std::wstring>> TablesOf(const std::string& name,
                                                    std::vector<std::vector<int32_t>>* headers = nullptr)
    {
        return TablesAt(std::string(NF_TEST_DATA_DIR) + "/reflow_tables/" + name, headers);
    }

    static std::vector<std::vector<std::wstring>> TablesAt(const std::string& path,
                                                           std::vector<std::vector<int32_t>>* headers = nullptr)
    {
        const std::string& name = path;
        std::unique_ptr<PdfSource> source;
        EngineStatus status = PdfSource::Open(std::wstring(path.begin(), path.end()), L"", source);
        EXPECT_TRUE(source != nullptr) << name << " status " << status;
        std::vector<std::vector<std::wstring>> pages;
        if (!source)
            return pages;
        for (int32_t p = 0; p < source->Facts().pageCount; ++p) {
            PageContent page;
            source->ReadPage(p, ReadOptions{}, page);
            // One line per baseline, as the page analysis would give them.
            std::map<long, TextLine> byBaseline;
            for (size_t w = 0; w < page.words.size(); ++w) {
                TextLine& line = byBaseline[std::lround(page.words[w].baseline * 2)];
                line.baseline = page.words[w].baseline;
                line.box = line.box.United(page.words[w].box);
                line.words.push_back(int32_t(w));
            }
            std::vector<TextLine> lines;
            for (auto& [key, line] : byBaseline)
                lines.push_back(line);
            std::vector<std::wstring> tables;
            std::vector<int32_t> headerRows;
            for (const TableGrid& grid : FindTables(page, lines, OptionStore{})) {
                tables.push_back(Render(page, lines, grid));
                headerRows.push_back(grid.headerRows);
            }
            pages.push_back(tables);
            if (headers != nullptr)
                headers->push_back(headerRows);
        }
        return pages;
    }

    static std::wstring Render(const PageContent& page, const std::vector<TextLine>& lines, const TableGrid& grid)
    {
        return CellTexts(page, lines, grid);
    }
};

const std::wstring kFruit =
    L"Fruit | Colour | Price\nApple | Red | 1.20\nBanana | Yellow | 0.80\nCherry | Dark red | 4.50";

TEST_F(TableFinderFixtures, TablesComeBackCellByCell)
{
    struct Case {
        const char* file;
        std::vector<std::wstring> tables; // of the first page
    } cases[] = {
        {"ruled_grid.pdf",
         {L"Region | Q1 | Q2 | Q3\nNorth | 120 | 135 | 150\nSouth | 98 | 101 | 117\nEast | 77 | 80 | 93"}},
        {"merged_cells.pdf",
         {L"Item | Detail | Cost\nPaper | {1x2}Printing paper, 12\n{2x1}Ink | Black | 30\nColour | 45"}},
        {"borderless.pdf",
         {L"Name | Age | City\nAlice | 34 | Paris\nBob | 27 | Berlin\nCarol | 45 | Madrid\nDave | 52 | Rome"}},
        {"styled.pdf",
         {kFruit, kFruit, kFruit, kFruit,
          L"Term | Meaning | Example\nGap | The empty space between two columns of a table, kept clear on every line | "
          L"10 pt\n"
          L"Rule | A line drawn between cells | 0.5 pt, black, drawn by the producer"}},
        {"prose.pdf", {}},
        {"two_columns.pdf", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<std::vector<int32_t>> headers;
        auto pages = TablesOf(c.file, &headers);
        ASSERT_FALSE(pages.empty());
        ASSERT_EQ(pages[0].size(), c.tables.size());
        for (size_t t = 0; t < c.tables.size(); ++t) {
            EXPECT_EQ(pages[0][t], c.tables[t]);
            EXPECT_EQ(headers[0][t], 1);
        }
        for (size_t p = 1; p < pages.size(); ++p)
            EXPECT_TRUE(pages[p].empty());
    }
}

TEST_F(TableFinderFixtures, TableOverTwoPagesRepeatsItsHeader)
{
    std::vector<std::vector<int32_t>> headers;
    auto pages = TablesOf("two_pages.pdf", &headers);
    ASSERT_EQ(pages.size(), 2u);
    std::wstring all;
    for (size_t p = 0; p < 2; ++p) {
        ASSERT_EQ(pages[p].size(), 1u);
        EXPECT_EQ(headers[p][0], 1);
        std::wstring table = pages[p][0];
        const std::wstring head = L"Number | Name | Value\n";
        ASSERT_EQ(table.substr(0, head.size()), head);
        all += table.substr(head.size()) + L"\n";
    }
    std::wstring expected;
    for (int i = 1; i < 70; ++i)
        expected += std::to_wstring(i) + L" | Entry " + std::to_wstring(i) + L" | " + std::to_wstring(i * 7) + L"\n";
    EXPECT_EQ(all, expected);
}

// Pages written here as PDF and read back through the reader, one per
// way tables go wrong on real documents.
class GeneratedTables : public TableFinderFixtures {
protected:
    // One page of `content` (Helvetica as /F1, bold as /F2) in a
    // `width` x `height` media box; `extra` goes into the page dictionary.
    std::vector<std::vector<std::wstring>> Tables(const std::string& content, double width = 612, double height = 792,
                                                  const std::string& extra = "")
    {
        const std::string pdf = nf_test::PdfFileOf({
            "<< /Type /Catalog /Pages 2 0 R >>",
            "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(width) + " " + std::to_string(height) +
                "] " + extra + " /Resources << /Font << /F1 4 0 R /F2 5 0 R >> >> /Contents 6 0 R >>",
            "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
            "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold >>",
            "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
        });
        const std::filesystem::path path = m_folder / ("page" + std::to_string(++m_count) + ".pdf");
        std::ofstream(path, std::ios::binary) << pdf;
        return TablesAt(path.string());
    }

    // Text at (x, y) of the text space `matrix` ("a b c d" of Tm) sets up.
    static std::string Text(double x, double y, const std::string& text, const std::string& matrix = "1 0 0 1",
                            double size = 9, const char* font = "F1")
    {
        return "BT /" + std::string(font) + " " + std::to_string(size) + " Tf " + matrix + " " + std::to_string(x) +
               " " + std::to_string(y) + " Tm (" + text + ") Tj ET\n";
    }

    // Rows of cells at the x positions given, from `top` down `pitch` apart.
    static std::string Rows(const std::vector<std::vector<std::string>>& rows, const std::vector<double>& xs,
                            double top, double pitch = 14, const std::string& matrix = "1 0 0 1")
    {
        std::string content;
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < rows[r].size() && c < xs.size(); ++c)
                if (!rows[r][c].empty())
                    content += Text(xs[c], top - double(r) * pitch, rows[r][c], matrix);
        return content;
    }

    // The document's tables after the whole analysis of pages of
    // `contents` (US Letter, `font` as /F1), each as its cells' text:
    // cells apart by " | ", rows by a line break; spent tables left out.
    std::vector<std::wstring> DocumentTables(const std::vector<std::string>& contents,
                                             const std::string& font = "Helvetica")
    {
        std::vector<std::string> objects{"<< /Type /Catalog /Pages 2 0 R >>", "",
                                         "<< /Type /Font /Subtype /Type1 /BaseFont /" + font + " >>"};
        std::string kids;
        for (size_t p = 0; p < contents.size(); ++p) {
            const size_t page = objects.size() + 1;
            kids += std::to_string(page) + " 0 R ";
            objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R "
                              ">> >> /Contents " +
                              std::to_string(page + 1) + " 0 R >>");
            objects.push_back("<< /Length " + std::to_string(contents[p].size()) + " >>\nstream\n" + contents[p] +
                              "\nendstream");
        }
        objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(contents.size()) + " >>";
        const std::filesystem::path path = m_folder / ("document" + std::to_string(++m_count) + ".pdf");
        std::ofstream(path, std::ios::binary) << nf_test::PdfFileOf(objects);
        std::unique_ptr<PdfSource> source;
        PdfSource::Open(path.wstring(), L"", source);
        std::vector<std::wstring> tables;
        if (!source) {
            ADD_FAILURE() << "unreadable " << path;
            return tables;
        }
        const OptionStore options; // the builder keeps a reference
        DocumentBuilder builder(options);
        for (int32_t p = 0; p < source->Facts().pageCount; ++p) {
            PageContent page;
            source->ReadPage(p, ReadOptions{}, page);
            builder.AddPage(page);
        }
        const Document document = builder.Finish(source->Facts());
        for (const reflowcore::Table& table : document.tables) {
            if (table.rows.empty())
                continue;
            std::wstring text;
            for (const TableRow& row : table.rows) {
                text += text.empty() ? L"" : L"\n";
                for (size_t c = 0; c < row.cells.size(); ++c) {
                    text += c > 0 ? L" | " : L"";
                    std::wstring cell;
                    for (const BlockRef& ref : row.cells[c].content)
                        if (ref.kind == BlockKind::Paragraph)
                            cell += (cell.empty() ? L"" : L" ") + document.paragraphs[size_t(ref.index)].Text();
                    text += cell;
                }
            }
            tables.push_back(text);
        }
        return tables;
    }

    nf_test::TempFolder m_folder{"nf-table-finder"};
    int m_count = 0;
};

const std::vector<std::vector<std::string>> kPlanets = {{"Planet", "Moons", "Radius"},
                                                        {"Mercury", "0", "2440"},
                                                        {"Venus", "0", "6052"},
                                                        {"Earth", "1", "6371"},
                                                        {"Mars", "2", "3390"}};
const std::wstring kPlanetCells =
    L"Planet | Moons | Radius\nMercury | 0 | 2440\nVenus | 0 | 6052\nEarth | 1 | 6371\nMars | 2 | 3390";

// A table drawn sideways reads in its text's own direction: a page turned
// by /Rotate, and text set at 90 degrees on an upright page.
TEST_F(GeneratedTables, TurnedTablesReadInTheirTextsDirection)
{
    struct Case {
        const char* name;
        std::string content;
        double width, height;
        std::string extra;
    };
    // Upward-running text: its x goes up the page, its lines to the right.
    std::string upward;
    for (size_t r = 0; r < kPlanets.size(); ++r)
        for (size_t c = 0; c < 3; ++c)
            upward += Text(100 + double(r) * 14, 200 + double(c) * 90, kPlanets[r][c], "0 1 -1 0");
    const Case cases[] = {
        {"rotate 90", Rows(kPlanets, {72, 162, 252}, 500), 612, 792, "/Rotate 90"},
        {"rotate 270", Rows(kPlanets, {72, 162, 252}, 500), 612, 792, "/Rotate 270"},
        {"text at 90 degrees", upward, 612, 792, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto pages = Tables(c.content, c.width, c.height, c.extra);
        ASSERT_EQ(pages.size(), 1u);
        ASSERT_EQ(pages[0].size(), 1u);
        EXPECT_EQ(pages[0][0], kPlanetCells);
    }
}

// Tables without a rule: a head over two columns spans them, a head of
// two lines is one row, the empty cells stay empty, a table of figures
// with few words is a table, and text after it stays out.
TEST_F(GeneratedTables, UnruledHeadsSpanAndJoinTheirLines)
{
    // Sixteen rows, four with a note: a column in less than a third of them.
    std::vector<std::vector<std::string>> sparse{{"Item", "Count", "Note"}};
    std::wstring sparseCells = L"Item | Count | Note";
    for (int i = 1; i <= 16; ++i) {
        std::string note = i % 5 == 1 ? "late" : "";
        sparse.push_back({"Part " + std::to_string(i), std::to_string(i * 3), note});
        sparseCells += L"\nPart " + std::to_wstring(i) + L" | " + std::to_wstring(i * 3) + L" | " +
                       std::wstring(note.begin(), note.end());
    }
    struct Case {
        const char* name;
        std::string content;
        std::wstring cells;
    };
    const Case cases[] = {
        {"head over two columns",
         Rows({{"Group", "", ""},
               {"Substance", "to air", "to water"},
               {"Alpha", "10", "1"},
               {"Beta", "20", ""},
               {"Gamma", "30", "3"},
               {"Delta", "40", "4"}},
              {72, 200, 300}, 600) +
             Text(232, 600, "Total releases"),
         L"Group | {1x2}Total releases\nSubstance | to air | to water\nAlpha | 10 | 1\nBeta | 20 | \n"
         L"Gamma | 30 | 3\nDelta | 40 | 4"},
        {"head of two lines",
         Rows({{"", "Number of", "Mean"}, {"Planet", "moons", "radius"}}, {72, 200, 300}, 600, 11) +
             Rows(std::vector<std::vector<std::string>>(kPlanets.begin() + 1, kPlanets.end()), {72, 200, 300}, 575) +
             Text(72, 480, "The radius is given in kilometres, and the count of moons as known today."),
         L"Planet | Number of moons | Mean radius\nMercury | 0 | 2440\nVenus | 0 | 6052\nEarth | 1 | 6371\nMars | 2 | "
         L"3390"},
        {"figures only",
         Rows({{"Year", "Q1", "Q2"}, {"2001", "0.5", "0.7"}, {"2002", "0.4", "0.9"}, {"2003", "0.8", "1.2"}},
              {72, 200, 300}, 600),
         L"Year | Q1 | Q2\n2001 | 0.5 | 0.7\n2002 | 0.4 | 0.9\n2003 | 0.8 | 1.2"},
        {"a column few rows fill", Rows(sparse, {72, 200, 300}, 600), sparseCells},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto pages = Tables(c.content);
        ASSERT_EQ(pages.size(), 1u);
        ASSERT_EQ(pages[0].size(), 1u);
        EXPECT_EQ(pages[0][0], c.cells);
    }
}

// A grid ruled only around its body and between its columns holds all its
// rows between two rules: each line that fills the row's cells is a row,
// and a label wrapped onto a line of its own stays in its cell.
TEST_F(GeneratedTables, ColumnsRuledWithoutRowRulesKeepTheirRows)
{
    std::string content = "0.5 w 70 612 m 330 612 l S 70 597 m 330 597 l S 70 530 m 330 530 l S\n";
    for (double x : {70.0, 190.0, 260.0, 330.0})
        content += "0.5 w " + std::to_string(x) + " 612 m " + std::to_string(x) + " 530 l S\n";
    content += Rows({{"State", "Area", "Share"}}, {74, 194, 264}, 601) + Rows({{"Alabama", "135.8", "1.4"},
                                                                               {"Alaska", "1717.9", "17.5"},
                                                                               {"New", "24.2", "0.2"},
                                                                               {"Hampshire", "", ""},
                                                                               {"Arizona", "295.2", "3.0"}},
                                                                              {74, 194, 264}, 585, 12);
    auto pages = Tables(content);
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].size(), 1u);
    EXPECT_EQ(pages[0][0], L"State | Area | Share\nAlabama | 135.8 | 1.4\nAlaska | 1717.9 | 17.5\n"
                           L"New Hampshire | 24.2 | 0.2\nArizona | 295.2 | 3.0");
}

// A double rule under the head, its lines 2 pt apart, is one edge: no
// empty row between them.
TEST_F(GeneratedTables, RulesAHairApartMakeNoEmptyRow)
{
    std::string content = "0.5 w";
    for (double y : {612.0, 597.0, 595.0, 583.0, 571.0, 559.0})
        content += " 70 " + std::to_string(y) + " m 330 " + std::to_string(y) + " l S";
    for (double x : {70.0, 190.0, 260.0, 330.0})
        content += " " + std::to_string(x) + " 612 m " + std::to_string(x) + " 559 l S";
    content += "\n" + Rows({{"State", "Area", "Share"}}, {74, 194, 264}, 601) +
               Rows({{"Alabama", "135.8", "1.4"}, {"Alaska", "1717.9", "17.5"}, {"Arizona", "295.2", "3.0"}},
                    {74, 194, 264}, 586, 12);
    auto pages = Tables(content);
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].size(), 1u);
    EXPECT_EQ(pages[0][0],
              L"State | Area | Share\nAlabama | 135.8 | 1.4\nAlaska | 1717.9 | 17.5\nArizona | 295.2 | 3.0");
}

// Statistical tables as government reports set them, without a rule: a
// title and a unit line above, a head of several lines (an upper line
// spanning pairs of columns, or heads stacked word over word), a stub of
// row labels indented by level (one run on to a second line, group labels
// alone on their lines), figures set flush right, a blank line between
// groups, and notes under the table.
TEST_F(GeneratedTables, StatisticalTablesWithoutRulesComeBackCellByCell)
{
    const std::vector<double> rights{290, 350, 430, 490};
    // Figures flush right at `right`, with 9 pt Helvetica's widths of
    // figures, grouping commas and points.
    auto flushRight = [](double right, double y, const std::string& text) {
        double width = 0;
        for (char c : text)
            width += c >= '0' && c <= '9' ? 5.004 : 2.502;
        return Text(right - width, y, text);
    };
    struct Line {
        double indent;
        std::string label;
        std::vector<std::string> figures; // flush right at `rights`
    };
    auto draw = [&](const std::vector<Line>& lines, double y, double pitch = 11) {
        std::string content;
        for (const Line& line : lines) {
            if (!line.label.empty())
                content += Text(line.indent, y, line.label);
            for (size_t c = 0; c < line.figures.size(); ++c)
                if (!line.figures[c].empty())
                    content += flushRight(rights[c], y, line.figures[c]);
            y -= pitch;
        }
        return content;
    };
    const std::string above = Text(72, 720, "Table 4. Employment status by age and race, 2020-2021") +
                              Text(72, 708, "[Numbers in thousands]");
    const std::string notes = Text(72, 480,
                                   "NOTE: Estimates for the race groups shown do not sum to totals because "
                                   "data are not") +
                              Text(72, 469,
                                   "presented for all races. SOURCE: Current population survey, annual "
                                   "averages of monthly data.");
    struct Case {
        const char* name;
        std::string content;
        std::wstring cells;
    } cases[] = {
        {"a head over pairs of columns, a blank line and a group's label",
         Text(282, 684, "Employed") + Text(420, 684, "Unemployed") +
             draw({{72, "Characteristic", {"2020", "2021", "2020", "2021"}}}, 672) +
             draw({{72, "Total, 16 years and over", {"147,795", "152,581", "12,947", "8,623"}},
                   {80, "16 to 19 years", {"4,645", "5,176", "879", "624"}},
                   {80, "20 to 24 years", {"12,994", "13,726", "1,850", "1,211"}},
                   {80, "25 years and over, with a", {"130,156", "133,679", "10,218", "6,788"}},
                   {88, "high school diploma", {}},
                   {72, "", {}},
                   {72, "Race", {}},
                   {80, "White", {"114,311", "117,533", "9,536", "6,058"}},
                   {80, "Black", {"17,728", "18,555", "2,287", "1,609"}},
                   {80, "Asian", {"9,512", "9,856", "797", "545"}}},
                  656),
         L" | {1x2}Employed | {1x2}Unemployed\n"
         L"Characteristic | 2020 | 2021 | 2020 | 2021\n"
         L"Total, 16 years and over | 147,795 | 152,581 | 12,947 | 8,623\n"
         L"16 to 19 years | 4,645 | 5,176 | 879 | 624\n"
         L"20 to 24 years | 12,994 | 13,726 | 1,850 | 1,211\n"
         L"25 years and over, with a high school diploma | 130,156 | 133,679 | 10,218 | 6,788\n"
         L"Race |  |  |  | \n"
         L"White | 114,311 | 117,533 | 9,536 | 6,058\n"
         L"Black | 17,728 | 18,555 | 2,287 | 1,609\n"
         L"Asian | 9,512 | 9,856 | 797 | 545"},
        {"heads stacked word over word, group labels without blank lines",
         draw({{72, "", {"Civilian", "", "Not in", ""}},
               {72, "", {"labor", "Em-", "labor", "Unem-"}},
               {72, "Characteristic", {"force", "ployed", "force", "ployed"}}},
              684) +
             draw({{72, "Men:", {}},
                   {80, "16 years and over", {"84,126", "79,013", "41,300", "5,113"}},
                   {80, "20 years and over", {"81,688", "76,776", "36,508", "4,912"}},
                   {72, "Women:", {}},
                   {80, "16 years and over", {"76,615", "71,842", "58,117", "4,773"}},
                   {80, "20 years and over", {"74,332", "69,781", "52,963", "4,551"}}},
                  650),
         L"Characteristic | Civilian labor force | Em- ployed | Not in labor force | Unem- ployed\n"
         L"Men: |  |  |  | \n16 years and over | 84,126 | 79,013 | 41,300 | 5,113\n"
         L"20 years and over | 81,688 | 76,776 | 36,508 | 4,912\nWomen: |  |  |  | \n"
         L"16 years and over | 76,615 | 71,842 | 58,117 | 4,773\n20 years and over | 74,332 | 69,781 | 52,963 | 4,551"},
        {"rows a blank line apart, a label whose end carries the figures",
         draw({{72, "Year", {"Total", "Farm", "Nonfarm", "Share"}}}, 684) +
             draw({{72, "2018", {"1,204", "310", "894", "25.7"}},
                   {72, "2019", {"1,187", "298", "889", "25.1"}},
                   {72, "2020, first half of the", {}}},
                  664, 22) +
             draw({{80, "year only", {"601", "150", "451", "25.0"}}}, 609),
         L"Year | Total | Farm | Nonfarm | Share\n"
         L"2018 | 1,204 | 310 | 894 | 25.7\n"
         L"2019 | 1,187 | 298 | 889 | 25.1\n"
         L"2020, first half of the year only | 601 | 150 | 451 | 25.0"},
        {"blocks of the body under labels over the figures",
         draw({{72, "Status", {"2020", "2021", "2020", "2021"}}}, 684) + Text(340, 673, "Number of persons") +
             draw({{72, "Employed", {"84,126", "71,842", "82,011", "70,998"}},
                   {72, "Unemployed", {"5,113", "4,773", "7,320", "6,506"}}},
                  662) +
             Text(340, 640, "Percent distribution") +
             draw(
                 {{72, "Employed", {"94.3", "93.8", "91.8", "91.6"}}, {72, "Unemployed", {"5.7", "6.2", "8.2", "8.4"}}},
                 629),
         L"Status | 2020 | 2021 | 2020 | 2021\n |  | {1x2}Number of persons | \n"
         L"Employed | 84,126 | 71,842 | 82,011 | 70,998\nUnemployed | 5,113 | 4,773 | 7,320 | 6,506\n"
         L" |  | {1x2}Percent distribution | \n"
         L"Employed | 94.3 | 93.8 | 91.8 | 91.6\nUnemployed | 5.7 | 6.2 | 8.2 | 8.4"},
        {"labels led by dots, entries that are no figures",
         draw({{72, "Item", {"2019", "2020", "2021", "Change"}}}, 684) +
             draw({{72, "Receipts .............", {"3,463", "3,421", "4,047", "18.3"}},
                   {72, "Outlays ...............", {"4,447", "6,550", "6,822", "4.2"}},
                   {80, "Defense ............", {"676", "714", "(NA)", "-"}},
                   {80, "Net interest .......", {"375", "345", "352", "2.0"}},
                   {72, "Deficit ...............", {"-984", "-3,129", "-2,775", "(X)"}},
                   {72, "Source: Treasury.", {}}},
                  670),
         L"Item | 2019 | 2020 | 2021 | Change\n"
         L"Receipts ............. | 3,463 | 3,421 | 4,047 | 18.3\n"
         L"Outlays ............... | 4,447 | 6,550 | 6,822 | 4.2\n"
         L"Defense ............ | 676 | 714 | (NA) | -\n"
         L"Net interest ....... | 375 | 345 | 352 | 2.0\n"
         L"Deficit ............... | -984 | -3,129 | -2,775 | (X)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto pages = Tables(above + c.content + notes);
        ASSERT_EQ(pages.size(), 1u);
        ASSERT_EQ(pages[0].size(), 1u);
        EXPECT_EQ(pages[0][0], c.cells);
    }
}

// Lists of figures as reports set them, through the whole analysis: two
// columns of labels and figures, a list set on in the page's next column,
// and a table over two pages whose first column's longest label differs.
TEST_F(GeneratedTables, ListsOfFiguresComeBackAsOneTableEach)
{
    auto flushRight = [](double right, double y, const std::string& text) {
        double width = 0;
        for (char c : text)
            width += c >= '0' && c <= '9' ? 5.004 : 2.502;
        return Text(right - width, y, text);
    };
    const std::string prose = Text(72, 740, "The figures below are given in thousands, as reported by each region.");
    std::string labels = prose;
    std::wstring labelCells;
    const char* states[] = {"Alabama", "Alaska", "Arizona", "Arkansas", "California"};
    for (int r = 0; r < 5; ++r) {
        const std::string figure = std::to_string(5024 - 37 * r * r) + "." + std::to_string(r);
        labels += Text(72, 712 - 12.0 * r, states[r]) + flushRight(260, 712 - 12.0 * r, figure);
        labelCells += std::wstring(labelCells.empty() ? L"" : L"\n") +
                      std::wstring(states[r], states[r] + std::strlen(states[r])) + L" | " +
                      std::wstring(figure.begin(), figure.end());
    }
    // Numbers 1 to 30 with two figures each, 18 down the first column of
    // the page and 12 down the second.
    std::string snaking = prose;
    std::wstring snakingCells;
    for (int n = 1; n <= 30; ++n) {
        const double x = n <= 18 ? 72 : 320, y = 712 - 12.0 * ((n - 1) % 18);
        snaking += Text(x, y, std::to_string(n)) + Text(x + 40, y, std::to_string(100 + n)) +
                   Text(x + 80, y, std::to_string(200 + n));
        snakingCells += std::wstring(n > 1 ? L"\n" : L"") + std::to_wstring(n) + L" | " + std::to_wstring(100 + n) +
                        L" | " + std::to_wstring(200 + n);
    }
    // Regions with three figures, over two pages: the first page's labels
    // are long, the second's short.
    std::vector<std::string> pages{prose, ""};
    std::wstring pagedCells;
    const char* regions[] = {"North Eastern Coastal Area",
                             "South Western Uplands Area",
                             "Central Lowland Plains Area",
                             "East",
                             "West",
                             "Islands"};
    for (int r = 0; r < 6; ++r) {
        const int page = r < 3 ? 0 : 1;
        const double y = (page == 0 ? 640 : 740) - 12.0 * (r % 3);
        const std::string a = std::to_string(310 + 7 * r), b = std::to_string(95 - 3 * r), c = std::to_string(48 - r);
        pages[size_t(page)] +=
            Text(72, y, regions[r]) + flushRight(300, y, a) + flushRight(360, y, b) + flushRight(420, y, c);
        pagedCells += std::wstring(r > 0 ? L"\n" : L"") +
                      std::wstring(regions[r], regions[r] + std::strlen(regions[r])) + L" | " +
                      std::wstring(a.begin(), a.end()) + L" | " + std::wstring(b.begin(), b.end()) + L" | " +
                      std::wstring(c.begin(), c.end());
    }
    // Years and births under a head of two lines, the upper over the
    // figures alone.
    std::string births = prose + Text(260, 640, "Number of") + Text(72, 629, "Year") + Text(276, 629, "births");
    std::wstring birthCells = L"Year | Number of births";
    for (int r = 0; r < 5; ++r) {
        const std::string figure = std::to_string(3978 - 17 * r * r) + "," + std::to_string(497 - 31 * r);
        births += Text(72, 617 - 11.0 * r, std::to_string(2015 + r)) + flushRight(300, 617 - 11.0 * r, figure);
        birthCells += L"\n" + std::to_wstring(2015 + r) + L" | " + std::wstring(figure.begin(), figure.end());
    }
    // The same labels and figures in the first of two columns of prose,
    // the figures reaching past the end of its lines.
    std::string columns;
    for (int i = 0; i < 16; ++i) {
        const double y = 740 - 11.0 * (i < 8 ? i : i + 6);
        columns +=
            Text(72, y, "Words of the left column run on here") + Text(320, y, "Words of the right column run on too");
    }
    for (int r = 0; r < 5; ++r)
        columns += Text(72, 640 - 11.0 * r, states[r]) +
                   flushRight(280, 640 - 11.0 * r, std::to_string(5024 - 37 * r * r) + "." + std::to_string(r)) +
                   Text(320, 640 - 11.0 * r, "Words of the right column run on too");
    struct Case {
        const char* name;
        std::vector<std::string> pages;
        std::wstring cells;
    } cases[] = {
        {"labels and figures", {labels}, labelCells},
        {"a head of two lines over the figures", {births}, birthCells},
        {"labels and figures in the first of two columns of prose", {columns}, labelCells},
        {"a list set on in the next column", {snaking}, snakingCells},
        {"a table over two pages", pages, pagedCells},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::wstring> tables = DocumentTables(c.pages);
        ASSERT_EQ(tables.size(), 1u);
        EXPECT_EQ(tables[0], c.cells);
    }
}

// Labels led to their figures by dots, in Courier (every glyph 5.4 points
// wide at 9 points): dots run into the figure with no space (read as one
// word), or stop at a tab stop before figures set flush right, where the
// last word of a long label ("Columbia......") reaches nearer the figures
// than the labels' ends. Each label and figure is a cell of its own and
// the dots are in neither.
TEST_F(GeneratedTables, LabelsLedByDotsToTheirFiguresKeepBothApart)
{
    const std::vector<std::vector<std::string>> rows{{"Ohio", "822,420", "41.5"},
                                                     {"New York", "14,063", "42.5"},
                                                     {"District of Columbia", "2,671,884", "43.5"},
                                                     {"Utah", "38", "44.5"}};
    const auto flushRight = [](double right, double y, const std::string& text) {
        return Text(right - 5.4 * double(text.size()), y, text);
    };
    const auto dotted = [](const std::string& label, size_t width) {
        return label + std::string(width - label.size(), '.');
    };
    std::string intoFigures = Text(72, 700, "Area") + flushRight(255.6, 700, "Total") + flushRight(330, 700, "Rate");
    // The head over the first figures starts over the dots.
    std::string toATab = Text(72, 700, "Area") + Text(205, 700, "Total population") + flushRight(420, 700, "Rate");
    std::wstring cells = L"Area | Total | Rate";
    std::wstring cellsOfPopulation = L"Area | Total population | Rate";
    for (size_t r = 0; r < rows.size(); ++r) {
        const double y = 686 - 12.0 * double(r);
        intoFigures +=
            Text(72, y, dotted(rows[r][0], 34 - rows[r][1].size()) + rows[r][1]) + flushRight(330, y, rows[r][2]);
        toATab += Text(72, y, dotted(rows[r][0], 42)) + flushRight(360, y, rows[r][1]) + flushRight(420, y, rows[r][2]);
        std::wstring row;
        for (size_t c = 0; c < 3; ++c)
            row += (c > 0 ? L" | " : L"") + std::wstring(rows[r][c].begin(), rows[r][c].end());
        cells += L"\n" + row;
        cellsOfPopulation += L"\n" + row;
    }
    const struct {
        const char* name;
        std::string content;
        std::wstring cells;
    } cases[] = {{"dots run into the figures", intoFigures, cells},
                 {"dots stop at a tab stop before the figures", toATab, cellsOfPopulation}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::wstring> tables = DocumentTables({c.content}, "Courier");
        ASSERT_EQ(tables.size(), 1u);
        EXPECT_EQ(tables[0], c.cells);
    }
}

} // namespace
} // namespace reflowcore
