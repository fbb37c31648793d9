// The analysis of one page on its own: text lines, reading order across
// columns, paragraphs with their runs and formats, list labels, tables,
// images and the drawings that are not table rules. Objects come in page
// arrays; the document builder moves them into the Document and renumbers
// the indexes (run hyperlinks and inline images point into `links` and
// `images` of the page).
#pragma once

#include "engines/reflowcore/analysis/table_finder.h"
#include "engines/reflowcore/model/reflow_model.h"
#include "engines/reflowcore/model/reflow_options.h"
#include "engines/reflowcore/source/page_content.h"

#include <cstddef>
#include <vector>

namespace reflowcore {

struct PageTable {
    TableGrid grid;
    // For each cell of grid.cells, in the same order, its paragraphs.
    std::vector<std::vector<Paragraph>> cellParagraphs;
};

struct PageBlock {
    BlockKind kind = BlockKind::Paragraph;
    int32_t index = -1; // into the PageAnalysis array of that kind
    Rect bounds;
    int32_t column = 0; // the column (0 the leftmost) the block sits in
};

struct PageAnalysis {
    int32_t sourcePage = 0;
    double width = 0;
    double height = 0;
    bool ocred = false;
    int32_t autoRotation = 0;
    std::vector<Paragraph> paragraphs;
    std::vector<PageTable> tables;
    std::vector<Image> images;
    std::vector<Shape> shapes;
    std::vector<TextBox> textBoxes; // content indexes point into `paragraphs`
    std::vector<Hyperlink> links;   // url set; bookmark -1 (an internal link's page is in `linkPages`)
    std::vector<int32_t> linkPages; // per link: destination page (0-based) or -1
    std::vector<double> linkTops;   // per link: top of the destination on its page (page space); may be empty
    std::vector<PageBlock> order;   // every top-level block in reading order
    std::vector<Rect> columns;      // the text columns found, left to right
    Rect textArea;                  // the box of all body text
    // Statistics the document builder weighs across pages.
    double dominantFontSize = 0; // the size most characters of the page have
    std::wstring dominantFont;
};

PageAnalysis AnalysePage(const PageContent& page, const OptionStore& options);

// The key counted most often, the least of those counted equally often;
// `fallback` when nothing was counted. The page and the document both weigh
// fonts and sizes by their characters so.
template <class Counts>
typename Counts::key_type MostCounted(const Counts& counts, typename Counts::key_type fallback)
{
    bool found = false;
    size_t best = 0;
    for (const auto& [key, count] : counts) {
        if (count > best || (found && count == best && key < fallback)) {
            best = count;
            fallback = key;
            found = true;
        }
    }
    return fallback;
}

} // namespace reflowcore
