// Finds tables on a page, from ruling lines and filled cells first, then
// from text aligned in columns, and joins tables that continue on the next
// page.
#pragma once

#include "engines/reflowcore/model/reflow_model.h"
#include "engines/reflowcore/model/reflow_options.h"
#include "engines/reflowcore/source/page_content.h"

#include <vector>

namespace reflowcore {

// A text line of a page as the layout analysis found it.
struct TextLine {
    Rect box;
    double baseline = 0;
    std::vector<int32_t> words; // indexes into PageContent::words, left to right
};

struct TableGrid {
    Rect bounds;
    std::vector<double> columnEdges; // x of each column's left edge, then the last right edge
    std::vector<double> rowEdges;    // y of each row's top edge, then the last bottom edge
    struct Cell {
        int32_t row = 0;
        int32_t column = 0;
        int32_t rowSpan = 1;
        int32_t columnSpan = 1;
        uint32_t fill = kNoColour;
        Border left, top, right, bottom;
    };
    // Every grid position is covered by exactly one cell.
    std::vector<Cell> cells;
    bool ruled = false;
    int32_t headerRows = 0;
    // Paths used up as the table's rules and fills: the analysis does not
    // turn them into shapes.
    std::vector<int32_t> usedPaths;
};

// `textColumns`, where given, receives the grids of aligned text found to
// be columns of text (prose, boxes side by side): their column edges say
// where the page's text columns part.
std::vector<TableGrid> FindTables(const PageContent& page, const std::vector<TextLine>& lines,
                                  const OptionStore& options, std::vector<TableGrid>* textColumns = nullptr);

// A table that ends a page and one that starts the next with the same
// columns become one table (rows appended, repeated header rows dropped);
// the section bodies and page layouts are mended to match.
void JoinContinuedTables(Document& document);

} // namespace reflowcore
