// Text that the aligned-text finder sees in columns but a reader reads as
// text: columns of running prose side by side, and the same small table
// repeated side by side (boxes of results, one under another in each
// column), which a reader takes box by box.
#pragma once

#include "engines/reflowcore/analysis/table_finder.h"
#include "engines/reflowcore/source/page_content.h"

#include <vector>

namespace reflowcore::tables {

// True where the grid's text is columns of prose, or a set of boxes that
// repeat the same labels side by side, rather than one table.
bool ReadsAsTextColumns(const PageContent& page, const std::vector<TextLine>& lines, const TableGrid& grid);

// True where the grid is a list: marks alone in its first column, the
// items' text in the second.
bool ReadsAsList(const PageContent& page, const std::vector<TextLine>& lines, const TableGrid& grid);

// True where most of the grid's lines are justified prose whose widened
// spaces happen to line up from line to line: its columns part nothing.
// `columns` then receives the grid's box parted only at the gutters of the
// text columns it spans.
bool ReadsAsJustifiedLines(const PageContent& page, const std::vector<TextLine>& lines, const TableGrid& grid,
                           TableGrid& columns);

} // namespace reflowcore::tables
