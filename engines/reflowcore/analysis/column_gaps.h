// Whitespace that runs down the page: the gutters between columns of text
// (any number, of unequal widths), the gap beside a sidebar or a margin
// note, and the gaps between the columns of a table set without rules.
// The reading order and the table finder both read the page's columns
// from here, so that a page has one idea of its columns.
#pragma once

#include "engines/reflowcore/model/reflow_geometry.h"

#include <cstddef>
#include <vector>

namespace reflowcore {

// One row of the region: the boxes that share its height, in any order.
struct GapRow {
    double top = 0;
    double bottom = 0;
    std::vector<Rect> boxes;
};

// A gap open through rows firstRow..lastRow (inclusive) of the rows given:
// left and right bound the x no box of those rows reaches.
struct ColumnGap {
    double left = 0;
    double right = 0;
    double top = 0;    // the top of its first row
    double bottom = 0; // the bottom of its last row
    size_t firstRow = 0;
    size_t lastRow = 0;
    // Rows of the run with a box left of the gap, and right of it.
    size_t rowsLeft = 0;
    size_t rowsRight = 0;
    // Rows of the run that crossed it (GapSearch::maxCrossing).
    size_t rowsAcross = 0;
    size_t Rows() const { return lastRow - firstRow + 1; }
};

struct GapSearch {
    double left = 0; // the region's sides: space beyond them is margin, no gap
    double right = 0;
    double minWidth = 1;    // the narrowest gap that counts
    size_t minRows = 2;     // the fewest rows it must run through
    size_t minSideRows = 1; // the fewest of them with text on each side
    // Rows that may cross a gap and leave it open: a table's head over two
    // columns, a total written wide. A page's gutters allow none.
    size_t maxCrossing = 0;
};

// Gaps that run down through consecutive rows (rows top to bottom). A gap
// is followed down while rows leave it open, narrowed by the boxes that
// reach into it; one row may split it in two. A row with nothing at the
// gap's place (the short last line of a column, the blank beside a heading
// that ends short) keeps it open. Gaps come by their first row, left to
// right. Where a few rows may cross (`maxCrossing`), gaps run through all
// the rows: the x ranges into which no more than that many rows reach.
std::vector<ColumnGap> FindColumnGaps(const std::vector<GapRow>& rows, const GapSearch& search);

// The x intervals no box reaches between left and right, at least minWidth
// wide, left to right.
std::vector<ColumnGap> OpenIntervals(const std::vector<Rect>& boxes, double left, double right, double minWidth);

} // namespace reflowcore
