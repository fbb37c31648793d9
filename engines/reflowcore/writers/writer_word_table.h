// The table of the Word-family XML formats (DOCX and Word 2003 XML): the
// grid, the rows and the cells, with the limits Word reads. Each format
// writes its own table properties and cell contents; what else differs
// between the two is in `WordTableFormat`.
#pragma once

#include "engines/reflowcore/model/reflow_model.h"
#include "engines/reflowcore/writers/writer_xml.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace reflowcore::docx {

// Word keeps 63 grid columns at most and no row or column longer than a
// page may be (22 inches).
constexpr size_t kWordMaxColumns = 63;
constexpr double kWordMaxLength = 1584;

struct WordTableFormat {
    // The cell element that joins a cell to the one above, and its w:val on
    // a covered cell (empty: the bare element).
    std::string_view verticalMerge;
    std::string_view mergeContinue;
    // The w:hRule a row's height is given with (empty: none).
    std::string_view heightRule;
    // Whether a cell without borders says so (w:val "nil" on each side)
    // rather than leaving them to the reader's default.
    bool explicitNoBorders = false;
};

class WordTableParts {
public:
    // The contents of w:tblPr; `width` is the grid's in twips.
    virtual void TableProperties(const Table& table, int64_t width) = 0;
    // A cell's blocks at `depth`; returns whether the last one written is a
    // paragraph (a cell must end with one).
    virtual bool CellContent(const TableCell& cell, int depth) = 0;
    virtual void EmptyParagraph() = 0;

protected:
    ~WordTableParts() = default;
};

// The widths of the grid's columns in twips: as the table gives them, else
// an even share of its width (72 points each without one).
std::vector<int64_t> WordTableGrid(const Table& table);

// Writes w:tbl; a table without rows writes nothing.
void WriteWordTable(XmlWriter& xml, const Table& table, int depth, const WordTableFormat& format,
                    WordTableParts& parts);

} // namespace reflowcore::docx
