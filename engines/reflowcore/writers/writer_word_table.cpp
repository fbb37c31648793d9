/*
 * Writes a table as w:tbl. WordTableGrid fixes the column widths first, and each cell's width is
 * then the sum over the grid columns it spans. WriteWordTable walks every row with a column cursor
 * and remembers the spans that reach down, while the WordTableParts callbacks add the table
 * properties and cell contents to the same output. A callback must close the elements it opens,
 * because the ones around it are closed here.
 */
#include "engines/reflowcore/writers/writer_word_table.h"

#include "engines/reflowcore/writers/writer_docx_internal.h"

#include <algorithm>

namespace reflowcore::docx {
namespace {

// The lower bound of one point keeps a row or column from vanishing; NaN and infinity take that
// bound too.
int64_t LengthTwips(double points)
{
    return Twips(std::isfinite(points) ? std::clamp(points, 1.0, kWordMaxLength) : 1.0);
}

bool Drawn(const Border& border)
{
    return border.style != 0 && border.weight > 0;
}

// Unless `explicitNone` is set, a cell with no drawn side writes nothing. Once one side is drawn,
// the undrawn ones are written as "nil" beside it.
void CellBorders(XmlWriter& xml, const TableCell& cell, bool explicitNone)
{
    const std::pair<const char*, const Border*> sides[] = {
        {"w:top", &cell.top}, {"w:left", &cell.left}, {"w:bottom", &cell.bottom}, {"w:right", &cell.right}};
    if (!explicitNone &&
        std::none_of(std::begin(sides), std::end(sides), [](const auto& side) { return Drawn(*side.second); }))
        return;
    xml.Start("w:tcBorders");
    for (const auto& [name, border] : sides) {
        xml.Start(name).Attr("w:val", Drawn(*border) ? BorderValue(border->style) : "nil");
        // w:sz counts eighths of a point, so a weight of 0.5 gives 4; thin lines are raised to 2
        // and thick ones held at 96.
        if (Drawn(*border))
            xml.Attr("w:sz", std::clamp<int64_t>(std::llround(border->weight * 8), 2, 96))
                .Attr("w:space", "0")
                .Attr("w:color", std::string_view(HexColour(border->colour)));
        xml.End();
    }
    xml.End();
}

void RowProperties(XmlWriter& xml, const TableRow& row, const WordTableFormat& format)
{
    // Written as a negated comparison so that a NaN height counts as no height.
    if (!(row.height > 0) && !row.header)
        return;
    xml.Start("w:trPr");
    if (row.height > 0) {
        xml.Start("w:trHeight").Attr("w:val", LengthTwips(row.height));
        if (!format.heightRule.empty())
            xml.Attr("w:hRule", format.heightRule);
        xml.End();
    }
    if (row.header)
        xml.Empty("w:tblHeader");
    xml.End();
}

} // namespace

std::vector<int64_t> WordTableGrid(const Table& table)
{
    const size_t columns = std::clamp<size_t>(GridColumns(table), 1, kWordMaxColumns);
    // A table 360 points wide with four columns gives 90 points to each column that has no
    // positive width of its own.
    const double share = table.bounds.Width() > 0 ? table.bounds.Width() / double(columns) : 72;
    std::vector<int64_t> grid(columns, 0);
    for (size_t c = 0; c < columns; ++c) {
        const double width = c < table.columnWidths.size() ? table.columnWidths[c] : 0;
        grid[c] = LengthTwips(width > 0 ? width : share);
    }
    return grid;
}

void WriteWordTable(XmlWriter& xml, const Table& table, int depth, const WordTableFormat& format, WordTableParts& parts)
{
    if (table.rows.empty())
        return;
    const std::vector<int64_t> grid = WordTableGrid(table);
    const size_t columns = grid.size();
    int64_t total = 0;
    for (int64_t width : grid)
        total += width;

    xml.Start("w:tbl").Start("w:tblPr");
    parts.TableProperties(table, total);
    xml.End().Start("w:tblGrid");
    for (int64_t width : grid)
        xml.Empty("w:gridCol", "w:w", width);
    xml.End();

    // The span of a cell that reaches down over later rows, by grid column,
    // so that the cells it covers take the same width.
    std::vector<int32_t> spanBelow(columns, 0);
    // The cells' properties below are written in the order the schema lists them: width, span,
    // vertical merge, borders, shading, alignment.
    for (const TableRow& row : table.rows) {
        xml.Start("w:tr");
        RowProperties(xml, row, format);
        size_t column = 0;
        for (size_t i = 0; i < row.cells.size() && column < columns; ++i) {
            const TableCell& cell = row.cells[i];
            const int32_t room = int32_t(columns - column);
            // The loop condition keeps `room` at 1 or more, which the clamp needs for its bounds
            // to be in order.
            int32_t span = std::clamp(cell.columnSpan, 1, room);
            if (cell.merged && spanBelow[column] > 0)
                span = std::clamp(spanBelow[column], 1, room);
            int64_t width = 0;
            for (size_t c = column; c < column + size_t(span); ++c)
                width += grid[c];
            xml.Start("w:tc").Start("w:tcPr");
            xml.Start("w:tcW").Attr("w:w", width).Attr("w:type", "dxa").End();
            if (span > 1)
                xml.Empty("w:gridSpan", "w:val", span);
            if (cell.merged) {
                xml.Start(format.verticalMerge);
                if (!format.mergeContinue.empty())
                    xml.Attr("w:val", format.mergeContinue);
                xml.End();
            } else if (cell.rowSpan > 1) {
                xml.Empty(format.verticalMerge, "w:val", "restart");
            }
            // A covered cell leaves the entry alone, so a span of 2 set in the first row still
            // serves the third; the next uncovered cell starting here replaces it.
            if (!cell.merged)
                spanBelow[column] = cell.rowSpan > 1 ? span : 0;
            CellBorders(xml, cell, format.explicitNoBorders);
            if (cell.fill != kNoColour)
                xml.Start("w:shd")
                    .Attr("w:val", "clear")
                    .Attr("w:color", "auto")
                    .Attr("w:fill", std::string_view(HexColour(cell.fill)))
                    .End();
            if (cell.verticalAlignment != VerticalAlignment::Top)
                xml.Empty("w:vAlign", "w:val",
                          cell.verticalAlignment == VerticalAlignment::Center ? "center" : "bottom");
            xml.End();
            // A covered cell's text is the one above's. Where the grid ends
            // before the row does, the last cell takes the text of the rest.
            const TableCell* content = &cell;
            // It carries content only, since the cell's properties are already written. In a
            // 63-column grid a row of 65 single cells puts the text of the last two into the 63rd.
            TableCell last;
            if (size_t(span) == columns - column && i + 1 < row.cells.size() && !cell.merged) {
                last.content = cell.content;
                for (size_t rest = i + 1; rest < row.cells.size(); ++rest)
                    if (!row.cells[rest].merged)
                        last.content.insert(last.content.end(), row.cells[rest].content.begin(),
                                            row.cells[rest].content.end());
                content = &last;
            }
            // For a covered cell the test stops before CellContent, so its blocks are not written
            // and the cell holds just the empty paragraph.
            if (cell.merged || !parts.CellContent(*content, depth + 1))
                parts.EmptyParagraph();
            xml.End();
            column += size_t(span);
        }
        // The substitute cell spans the full grid and takes the table's total width.
        if (row.cells.empty()) {
            // A row needs a cell.
            xml.Start("w:tc").Start("w:tcPr").Start("w:tcW").Attr("w:w", total).Attr("w:type", "dxa").End();
            if (columns > 1)
                xml.Empty("w:gridSpan", "w:val", int32_t(columns));
            xml.End();
            parts.EmptyParagraph();
            xml.End();
        }
        xml.End();
    }
    xml.End();
}

} // namespace reflowcore::docx
