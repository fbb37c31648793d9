// The store records of the frame kinds: what the framework reads of shapes,
// graphics, fills, tables and cells once it has opened them.
#include "engines/norvacore/norvacore_frames.h"

#include <algorithm>
#include <cmath>
#include <cwctype>

CNorvaShape::CNorvaShape(uint32_t typeCode, uint64_t id, uint64_t parent, std::wstring altText, uint32_t annotId)
    : CNDBObject(typeCode, id, parent), m_altText(std::move(altText)), m_annotId(annotId)
{
}

std::vector<CNorvaSubpath> SubpathsOf(const reflowcore::Shape& shape)
{
    using reflowcore::PathSegmentKind;
    std::vector<CNorvaSubpath> subpaths;
    // Without a path, just a line yields something: one open subpath from the box's left top to
    // its right bottom. Other kinds give an empty list.
    if (shape.path.empty()) {
        if (shape.kind == reflowcore::ShapeKind::Line) {
            CNorvaSubpath line;
            line.m_segments.emplace_back(
                std::vector<std::pair<double, double>>{{shape.bounds.left, shape.bounds.top},
                                                       {shape.bounds.right, shape.bounds.bottom}},
                true);
            subpaths.push_back(std::move(line));
        }
        return subpaths;
    }
    std::pair<double, double> current{0, 0};
    // Cleared by a close and set by `startAt`. While it is true, `subpaths.back()` is the subpath
    // being drawn.
    bool open = false; // a subpath takes segments
    auto startAt = [&](std::pair<double, double> point) {
        subpaths.emplace_back();
        current = point;
        open = true;
    };
    for (const reflowcore::PathSegment& segment : shape.path) {
        // The target of a move or line, but the first control point of a curve, whose end is the
        // third point.
        const std::pair<double, double> first{segment.points[0].x, segment.points[0].y};
        switch (segment.kind) {
        case PathSegmentKind::MoveTo:
            startAt(first);
            break;
        case PathSegmentKind::LineTo: {
            // A line or curve with no open subpath begins one at the current point; before any
            // move that is (0, 0). This also ensures that `subpaths.back()` exists.
            if (!open) {
                startAt(current);
            }
            auto& segments = subpaths.back().m_segments;
            // A line extends the polyline before it. At the start of a subpath or after a curve a
            // new polyline begins with the current point, so the pieces join: move (0,0), line
            // (10,0), line (10,5) gives one segment of three points.
            if (segments.empty() || !segments.back().IsStraight()) {
                segments.emplace_back(std::vector<std::pair<double, double>>{current}, true);
            }
            segments.back().m_points.push_back(first);
            current = first;
            break;
        }
        case PathSegmentKind::CurveTo: {
            if (!open) {
                startAt(current);
            }
            const std::pair<double, double> end{segment.points[2].x, segment.points[2].y};
            // The curve repeats the current point as its first, so each curve segment can be drawn
            // without looking at the one before.
            subpaths.back().m_segments.emplace_back(
                std::vector<std::pair<double, double>>{current, first, {segment.points[1].x, segment.points[1].y}, end},
                false);
            current = end;
            break;
        }
        case PathSegmentKind::Close:
            // A close with no open subpath, such as a second one in a row, changes nothing.
            if (open) {
                subpaths.back().SetClosed(true);
                open = false;
            }
            break;
        }
    }
    return subpaths;
}

std::unique_ptr<CNorvaImageFillWrap> CNorvaFill::GetImageFillWrap() const
{
    return m_kind == Picture ? std::make_unique<CNorvaImageFillWrap>(m_image) : nullptr;
}

// ---------------------------------------------------------------------------
// Tables

CNorvaTable::CNorvaTable(uint64_t id, uint64_t parent, const reflowcore::Table& table)
    : CNorvaShape(norvacore::kTableType, id, parent, std::wstring(), 0), m_table(&table)
{
}

// Counts just the unbroken run of header rows at the top: flags true, true, false, true give 2.
int32_t CNorvaTable::GetHeaderRowCount() const
{
    int32_t count = 0;
    while (size_t(count) < m_table->rows.size() && m_table->rows[size_t(count)].header) {
        ++count;
    }
    return count;
}

double CNorvaTable::GetRowHeight(uint32_t row) const
{
    return row < m_table->rows.size() ? m_table->rows[row].height : 0.0;
}

// The thickest top and bottom borders are taken separately and may come from different cells. A
// row 20 high with a top border of 1 and a bottom border of 0.5 gives 20 + 1.5 / 2 = 20.75.
double CNorvaTable::GetRowHeightWithBorders(uint32_t row) const
{
    if (row >= m_table->rows.size()) {
        return 0.0;
    }
    double top = 0;
    double bottom = 0;
    for (const reflowcore::TableCell& cell : m_table->rows[row].cells) {
        // A border of style 0 draws nothing, so its weight must not count.
        top = std::max(top, cell.top.style != 0 ? cell.top.weight : 0.0);
        bottom = std::max(bottom, cell.bottom.style != 0 ? cell.bottom.weight : 0.0);
    }
    return m_table->rows[row].height + (top + bottom) / 2;
}

int32_t CNorvaTable::GetRowHeightRule(uint32_t row) const
{
    // Derived from the height alone: a known height is a minimum, no height means automatic. A row
    // beyond the table has height 0 and so gives 1; 2 is not returned here.
    return GetRowHeight(row) > 0 ? 0 : 1;
}

double CExcelLayouter::EstimateExcelRowHeight(const CNorvaTable* table, uint32_t row, std::map<uint32_t, double>* cache)
{
    constexpr double kDefaultRowHeight = 15.0;
    constexpr double kPixel = 0.75;
    if (table == nullptr || row >= table->Table().rows.size()) {
        return 0.0;
    }
    // The key is the row number alone, so a cache must not be shared between tables.
    if (cache != nullptr) {
        if (auto found = cache->find(row); found != cache->end()) {
            return found->second;
        }
    }
    // The floor for the result: a row without cells, or a table without its document, ends at 15
    // points.
    double tallest = kDefaultRowHeight;
    const reflowcore::Document* document = table->m_document;
    for (const reflowcore::TableCell& cell : table->Table().rows[row].cells) {
        double height = 0;
        for (const reflowcore::BlockRef& block : cell.content) {
            // Blocks other than paragraphs, and indices outside the document, add no height.
            if (document == nullptr || block.kind != reflowcore::BlockKind::Paragraph || block.index < 0 ||
                size_t(block.index) >= document->paragraphs.size()) {
                continue;
            }
            const reflowcore::Paragraph& paragraph = document->paragraphs[size_t(block.index)];
            // The largest run size is used for every line of the paragraph, whichever line that
            // run is on.
            double size = 0;
            for (const reflowcore::Run& run : paragraph.runs) {
                size = std::max(size, run.style.size);
            }
            // A paragraph without lines still counts as one line, so it keeps its height from the
            // run size.
            height += double(std::max<size_t>(1, paragraph.lines.size())) * size * 1.25;
        }
        tallest = std::max(tallest, height + 3.0);
    }
    // Rounds up to whole pixels. One line at 11 points gives 11 * 1.25 + 3 = 16.75, which is 22.33
    // pixels, so 23 pixels or 17.25 points.
    const double estimate = std::ceil(tallest / kPixel) * kPixel;
    if (cache != nullptr) {
        (*cache)[row] = estimate;
    }
    return estimate;
}

// ---------------------------------------------------------------------------
// Cells

namespace {

// The slots follow the order of the `sides` array in CNorvaCell's constructor; change both
// together, or a side returns another side's line. A value that names no side gives -1.
int SideSlot(CNorvaBorderStylePropertyID side)
{
    switch (side) {
    case kBorderLeft:
        return 0;
    case kBorderTop:
        return 1;
    case kBorderRight:
        return 2;
    case kBorderBottom:
        return 3;
    }
    return -1;
}

void AppendCellText(const reflowcore::Document& document, const std::vector<reflowcore::BlockRef>& content,
                    std::wstring& text, int depth)
{
    // Tables nest only as deep as the page allows; a cycle in a damaged
    // model must not recurse for ever.
    if (depth > 16) {
        return;
    }
    for (const reflowcore::BlockRef& block : content) {
        if (block.index < 0) {
            continue;
        }
        const size_t index = size_t(block.index);
        if (block.kind == reflowcore::BlockKind::Paragraph && index < document.paragraphs.size()) {
            // The separator goes before a paragraph and only when text is already there, so none
            // precedes the first text or follows the last.
            if (!text.empty()) {
                text += L'\n';
            }
            text += document.paragraphs[index].Text();
        } else if (block.kind == reflowcore::BlockKind::Table && index < document.tables.size()) {
            for (const reflowcore::TableRow& row : document.tables[index].rows) {
                for (const reflowcore::TableCell& cell : row.cells) {
                    // The nested cell appends to the same string, which keeps reading order and
                    // lets the separator test see the text of the outer cell.
                    AppendCellText(document, cell.content, text, depth + 1);
                }
            }
        }
    }
}

std::wstring CellText(const reflowcore::Document& document, const reflowcore::TableCell& cell)
{
    std::wstring text;
    AppendCellText(document, cell.content, text, 0);
    return text;
}

} // namespace

// The document, the cell and the edits are held by reference and must outlive the record. The text
// properties refer back to this very object, so they are bound to its address.
CNorvaCell::CNorvaCell(uint64_t id, uint64_t parent, const reflowcore::Document& document,
                       const reflowcore::TableCell& cell, CNorvaCellEdits& edits, bool forWrite)
    : CNDBObject(norvacore::kCellType, id, parent), m_document(document), m_cell(cell), m_edits(edits),
      m_textProperties(*this), m_forWrite(forWrite)
{
    const reflowcore::Border* sides[4] = {&cell.left, &cell.top, &cell.right, &cell.bottom};
    for (int i = 0; i < 4; ++i) {
        // Border lines are worked out once here; `m_hasLine` tells a side without a line from one
        // whose entry merely holds default values.
        m_hasLine[i] = norvacore::BorderLineOf(*sides[i], m_lines[i]);
    }
}

const CNorvaBorderLine* CNorvaCell::GetBorderLine(CNorvaBorderStylePropertyID side) const
{
    const int slot = SideSlot(side);
    // The pointer leads into this record and is valid only as long as the record is.
    return slot >= 0 && m_hasLine[slot] ? &m_lines[slot] : nullptr;
}

std::wstring CNorvaCell::GetText(bool transformPrivateUnicode) const
{
    std::wstring text = CellText(m_document, m_cell);
    return transformPrivateUnicode ? norvacore::WithoutPrivateUse(std::move(text)) : text;
}

std::wstring CNorvaCell::GetValue() const
{
    // Private use characters are left as they are, so a digit stored as U+F031 does not turn the
    // text into a number.
    return norvacore::CellValueOf(GetText(false));
}

int32_t CNorvaCell::GetVerticalAlignment() const
{
    // A written alignment takes precedence over the one in the model, whose cell is const here and
    // stays unchanged.
    return m_edits.verticalAlignmentSet ? m_edits.verticalAlignment : int32_t(m_cell.verticalAlignment);
}

void CNorvaCell::RequireWrite() const
{
    // A closed record refuses writes even if it was opened for writing.
    if (!m_forWrite || IsClosed()) {
        throw CNDBAccessException();
    }
}

void CNorvaCell::SetVerticalAlignment(int32_t alignment)
{
    // Checked before anything is stored, so a refused call leaves the edits as they were.
    RequireWrite();
    m_edits.verticalAlignmentSet = true;
    m_edits.verticalAlignment = alignment;
}

int32_t CNorvaCellTextProperties::GetTextType() const
{
    // The flag, not the value, tells whether a type was written, so a written 0 also overrides the
    // guess from the text.
    if (m_cell.m_edits.textTypeSet) {
        return m_cell.m_edits.textType;
    }
    return norvacore::IsCellNumber(m_cell.GetText(false)) ? 2 : 0;
}

void CNorvaCellTextProperties::SetTextType(int32_t textType)
{
    m_cell.RequireWrite();
    m_cell.m_edits.textTypeSet = true;
    m_cell.m_edits.textType = textType;
}

namespace norvacore {

namespace {

// Text of nothing but white space gives an empty string: the first loop stops at `end` and the
// second has nothing left to do.
std::wstring Trimmed(const std::wstring& text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && std::iswspace(wint_t(text[begin]))) {
        ++begin;
    }
    while (end > begin && std::iswspace(wint_t(text[end - 1]))) {
        --end;
    }
    return text.substr(begin, end - begin);
}

// The number a text writes, without grouping, currency and spaces; false
// when the text is no number.
bool NumberOf(const std::wstring& text, std::wstring& number)
{
    // `number` is also filled while scanning a text that is then refused, so it may be used only
    // when the result is true.
    number.clear();
    bool digits = false;
    bool point = false;
    for (const wchar_t c : text) {
        if (c >= L'0' && c <= L'9') {
            number += c;
            digits = true;
        } else if (c == L'.' && !point) {
            // The first point is kept; a second one falls through to the refusal, so "1.2.3" is no
            // number.
            number += c;
            point = true;
        } else if ((c == L'-' || c == L'+') && number.empty()) {
            // A sign is taken only before any kept character, though skipped ones may precede it:
            // "$ -5" gives "-5", while "5-" is refused.
            number += c;
        } else if (c == L',' && digits && !point) {
            // A comma counts as grouping only after a digit and before the point, so ",5" and
            // "1.2,3" are no numbers.
            continue;
        } else if (c == L' ' || c == L'$' || c == L'\x20AC' || c == L'\xA3' || c == L'\xA0') {
            // Spaces, no-break spaces and the dollar, euro and pound signs are dropped wherever
            // they stand.
            continue;
        } else {
            return false;
        }
    }
    // At least one digit is needed, so "-", "." and "$" alone are texts.
    return digits;
}

} // namespace

std::wstring CellValueOf(const std::wstring& text)
{
    const std::wstring trimmed = Trimmed(text);
    std::wstring number;
    return NumberOf(trimmed, number) ? number : trimmed;
}

bool IsCellNumber(const std::wstring& text)
{
    std::wstring number;
    return NumberOf(Trimmed(text), number);
}

bool BorderLineOf(const reflowcore::Border& border, CNorvaBorderLine& line)
{
    // On this path `line` is left untouched; the caller must go by the result.
    if (border.style == 0 || border.weight <= 0 || border.colour == reflowcore::kNoColour) {
        return false;
    }
    line.colour = border.colour;
    line.weight = border.weight;
    // Style 2 becomes a double solid line, 3 a single dotted one and 4 a single dashed one; other
    // nonzero styles become single and solid.
    line.compound = border.style == 2 ? 2 : 1;
    line.dash = border.style == 3 ? 1 : border.style == 4 ? 2 : 0;
    return true;
}

std::wstring WithoutPrivateUse(std::wstring text)
{
    for (wchar_t& c : text) {
        if (c >= 0xF020 && c <= 0xF0FF) {
            // Each character is replaced in place, so the length stays the same: U+F041 becomes
            // U+0041, the letter A.
            c = wchar_t(c - 0xF000);
        }
    }
    return text;
}

} // namespace norvacore
