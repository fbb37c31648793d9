// The plain-text writer: the document's text in reading order, one
// paragraph per line (wrapped at word boundaries when a line length is
// set), table rows as tab-separated cells, in the encoding and with the
// line ends the options ask for.
#include "engines/reflowcore/writers/writer_json_values.h"
#include "engines/reflowcore/writers/writer_paths.h"
#include "engines/reflowcore/writers/writer_text_options.h"
#include "engines/reflowcore/writers/writers.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace reflowcore {
namespace {

// Replacements of characters that rarely belong in plain text (ligatures,
// typographic spaces and hyphens, invisible marks, private glyphs) unless
// the options keep them. Empty: drop the character.
bool RareReplacement(wchar_t c, std::wstring_view& replacement)
{
    switch (c) {
    case 0xFB00:
        replacement = L"ff";
        return true;
    case 0xFB01:
        replacement = L"fi";
        return true;
    case 0xFB02:
        replacement = L"fl";
        return true;
    case 0xFB03:
        replacement = L"ffi";
        return true;
    case 0xFB04:
        replacement = L"ffl";
        return true;
    case 0xFB05:
    case 0xFB06:
        replacement = L"st";
        return true;
    case 0x00A0:
    case 0x202F:
    case 0x205F:
    case 0x3000:
        replacement = L" ";
        return true;
    case 0x2010:
    case 0x2011:
    case 0x2212:
        replacement = L"-";
        return true;
    case 0x00AD:
    case 0x200B:
    case 0x200C:
    case 0x200D:
    case 0x2060:
    case 0xFEFF:
    case 0xFFFD:
        replacement = L"";
        return true;
    default:
        break;
    }
    if (c >= 0x2000 && c <= 0x200A) {
        replacement = L" ";
        return true;
    }
    if ((c >= 0xE000 && c <= 0xF8FF) || (c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF ||
        (c < 0x20 && c != L'\t')) {
        replacement = L"";
        return true;
    }
    return false;
}

// A paragraph of this many lines in a table cell is a passage (a finding,
// a description) that a reader reads through before the cells beside it.
constexpr size_t kPassageLines = 4;

// A line of a table cell as it shows on the page.
struct CellLine {
    size_t cell = 0;
    double left = 0;
    double coreTop = 0; // what must not overlap the line above
    double baseline = 0;
    std::wstring text;
};

class TextBuilder {
public:
    TextBuilder(const Document& document, const TextOptions& options)
        : m_document(document), m_options(options), m_tableWritten(document.tables.size()),
          m_boxWritten(document.textBoxes.size()), m_moved(document.paragraphs.size())
    {
        size_t estimate = 0;
        for (const Paragraph& paragraph : document.paragraphs)
            for (const Run& run : paragraph.runs)
                estimate += run.text.size() + 1;
        m_bytes.reserve(estimate + estimate / 8 + 64);
        m_characterWidth = CharacterWidth(document);
        m_bytes += ByteOrderMark(options.encoding);
        AppendEncoded(m_lineEnd, options.lineEnd, options.encoding);
    }

    // Footnotes follow the page they are printed on, where a reader meets
    // them, before that section's footer; a note of no known page comes
    // at the end.
    std::string Build()
    {
        if (m_options.footnotes)
            for (size_t n = 0; n < m_document.footnotes.size(); ++n)
                m_notes.emplace_back(NotePage(m_document.footnotes[n]), n);
        std::stable_sort(m_notes.begin(), m_notes.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const Section& section : m_document.sections) {
            if (m_options.headersAndFooters)
                HeaderFooter(section.header);
            for (const BlockRef& block : section.body) {
                if (block.kind == BlockKind::Paragraph && Valid(block.index, m_moved.size()) &&
                    m_moved[size_t(block.index)])
                    continue;
                NotesBefore(PageOfBlock(m_document, block));
                Block(block, 0);
            }
            NotesBefore(section.lastPage + 1);
            if (m_options.headersAndFooters)
                HeaderFooter(section.footer);
        }
        NotesBefore(std::numeric_limits<int32_t>::max());
        return std::move(m_bytes);
    }

private:
    // The notes printed on pages before `page`, not yet written.
    void NotesBefore(int32_t page)
    {
        while (m_nextNote < m_notes.size() && m_notes[m_nextNote].first < page) {
            const Footnote& footnote = m_document.footnotes[m_notes[m_nextNote++].second];
            m_line = footnote.mark;
            m_line += L' ';
            FootnoteBlocks(footnote.content);
        }
    }

    int32_t NotePage(const Footnote& footnote) const
    {
        for (const BlockRef& block : footnote.content)
            if (PageOfBlock(m_document, block) >= 0)
                return PageOfBlock(m_document, block);
        return std::numeric_limits<int32_t>::max() - 1;
    }

    void HeaderFooter(int32_t index)
    {
        if (index >= 0 && size_t(index) < m_document.headersFooters.size())
            Blocks(m_document.headersFooters[size_t(index)].content, 0);
    }

    // The footnote's mark starts its first line.
    void FootnoteBlocks(const std::vector<BlockRef>& content)
    {
        for (const BlockRef& block : content) {
            if (block.kind == BlockKind::Paragraph && Valid(block.index, m_document.paragraphs.size())) {
                ParagraphText(m_document.paragraphs[size_t(block.index)], m_line);
                EndLine();
            } else {
                if (!m_line.empty())
                    EndLine();
                Block(block, 0);
            }
        }
        if (!m_line.empty())
            EndLine();
    }

    static bool Valid(int32_t index, size_t size) { return index >= 0 && size_t(index) < size; }

    void Blocks(const std::vector<BlockRef>& blocks, int32_t depth)
    {
        for (const BlockRef& block : blocks)
            Block(block, depth);
    }

    void Block(const BlockRef& block, int32_t depth)
    {
        if (depth > kMaxNesting)
            return;
        switch (block.kind) {
        case BlockKind::Paragraph:
            if (Valid(block.index, m_document.paragraphs.size())) {
                const Paragraph& paragraph = m_document.paragraphs[size_t(block.index)];
                size_t first = 0, rest = 0;
                Indents(paragraph, first, rest);
                m_line.assign(first, L' ');
                ParagraphText(paragraph, m_line);
                EndLine(true, rest);
            }
            break;
        case BlockKind::Table:
            if (Valid(block.index, m_document.tables.size()) && FirstTime(m_tableWritten, block.index))
                TableText(m_document.tables[size_t(block.index)], depth);
            break;
        case BlockKind::TextBox:
            if (Valid(block.index, m_document.textBoxes.size()) && FirstTime(m_boxWritten, block.index))
                Blocks(m_document.textBoxes[size_t(block.index)].content, depth + 1);
            break;
        case BlockKind::Image:
        case BlockKind::Shape:
            break;
        }
    }

    // A paragraph's indents in characters, as a reader sees them on the
    // page (a transcript's questions and answers, a speaker's name, a
    // quotation set in): the points of its indent over the width of a
    // character of its size in the document's type. A list item's label
    // stands where it was set, at least as far in as its level; a centred
    // or right-set paragraph has no indent.
    void Indents(const Paragraph& paragraph, size_t& first, size_t& rest) const
    {
        first = rest = 0;
        const ParagraphFormat& format = paragraph.format;
        if (format.rightToLeft || (format.alignment != Alignment::Left && format.alignment != Alignment::Justify) ||
            paragraph.lines.empty() || paragraph.runs.empty() || m_characterWidth <= 0)
            return;
        const double character = m_characterWidth * std::max(1.0, paragraph.runs.front().style.size);
        auto count = [&](double points) {
            return points > 0 ? size_t(std::min(40.0, std::round(points / character))) : size_t(0);
        };
        first = count(format.leftIndent + format.firstLineIndent);
        rest = count(format.leftIndent);
        // The label's own spaces (ParagraphText) count towards its indent.
        if (!paragraph.listLabel.empty())
            first -= std::min(first, LevelIndent(paragraph));
    }

    static size_t LevelIndent(const Paragraph& paragraph)
    {
        return size_t(std::max(0, std::min(paragraph.listLevel, 9))) * 2;
    }

    // A paragraph's text with its list label; kept line breaks end lines.
    void ParagraphText(const Paragraph& paragraph, std::wstring& out)
    {
        if (!paragraph.listLabel.empty()) {
            out.append(LevelIndent(paragraph), L' ');
            out += paragraph.listLabel;
            out += L' ';
        }
        for (const Run& run : paragraph.runs) {
            // A note's reference mark goes with the note.
            if (run.footnote >= 0 && !m_options.footnotes)
                continue;
            Append(out, run.text);
            if (!run.lineBreakAfter || &run == &paragraph.runs.back())
                continue;
            if (&out == &m_line)
                EndLine();
            else
                out += L' ';
        }
    }

    // A cell's paragraphs on one line, so that a row stays one line.
    void CellText(const std::vector<BlockRef>& content, std::wstring& out, int32_t depth)
    {
        if (depth > kMaxNesting)
            return;
        for (const BlockRef& block : content) {
            const size_t before = out.size();
            if (block.kind == BlockKind::Paragraph && Valid(block.index, m_document.paragraphs.size())) {
                ParagraphText(m_document.paragraphs[size_t(block.index)], out);
            } else if (block.kind == BlockKind::Table && Valid(block.index, m_document.tables.size()) &&
                       FirstTime(m_tableWritten, block.index)) {
                for (const TableRow& row : m_document.tables[size_t(block.index)].rows)
                    for (const TableCell& cell : row.cells)
                        CellText(cell.content, out, depth + 1);
            } else if (block.kind == BlockKind::TextBox && Valid(block.index, m_document.textBoxes.size()) &&
                       FirstTime(m_boxWritten, block.index)) {
                CellText(m_document.textBoxes[size_t(block.index)].content, out, depth + 1);
            }
            if (out.size() > before && out.back() != L' ')
                out += L' ';
        }
        while (!out.empty() && out.back() == L' ')
            out.pop_back();
        for (wchar_t& c : out)
            if (c == L'\t')
                c = L' ';
    }

    // A row whose cells hold several lines reads as it shows, line by
    // line across its cells with the cells' pieces tab-separated, when
    // nothing but rules sets the rows apart (rows follow each other at the
    // pitch of the lines inside them): a reader's eye then runs along the
    // lines. Rows set apart by space read cell by cell, each cell's text
    // on the row's one line; so does a ruled row with a passage in a cell
    // (the values beside it belong to the whole passage, not to its first
    // line), while captions of a few lines (a name over its unit, a label
    // wrapped once) still read across with the lines beside them. In a
    // table found from aligned text a cell's lines may be those of several
    // printed rows, so its rows always read as they show. A cell whose
    // paragraphs have no layout to go by (or that holds a table or a box)
    // gives its whole text to the row's first line.
    void TableText(const Table& table, int32_t depth)
    {
        // A table joined over pages reads as its pages show it: each later
        // part after the blocks printed between the parts, under its page's
        // repeated head.
        std::vector<const TableRow*> rows;
        std::vector<std::pair<size_t, const TablePart*>> breaks;
        rows.reserve(table.rows.size());
        size_t next = 0;
        for (size_t r = 0; r < table.rows.size(); ++r) {
            for (; next < table.parts.size() && table.parts[next].firstRow <= r; ++next) {
                breaks.emplace_back(rows.size(), &table.parts[next]);
                for (const TableRow& head : table.parts[next].repeatedHead)
                    rows.push_back(&head);
            }
            rows.push_back(&table.rows[r]);
        }
        std::vector<std::vector<CellLine>> rowLines(rows.size());
        std::vector<std::vector<std::wstring>> whole(rows.size());
        std::vector<bool> passage(rows.size());
        for (size_t r = 0; r < rows.size(); ++r) {
            const TableRow& row = *rows[r];
            whole[r].assign(row.cells.size(), std::wstring());
            for (size_t c = 0; c < row.cells.size(); ++c) {
                const TableCell& cell = row.cells[c];
                if (cell.merged)
                    continue;
                const size_t before = rowLines[r].size();
                size_t longest = 0;
                if (!CellLines(cell.content, c, rowLines[r], longest)) {
                    rowLines[r].resize(before);
                    CellText(cell.content, whole[r][c], depth + 1);
                } else if (longest >= kPassageLines) {
                    passage[r] = true;
                }
            }
        }
        const bool across = !table.ruled || RowsAtLinePitch(rowLines);
        const bool fromRight = RightToLeft(table);
        std::vector<std::vector<const TableCell*>> placed(rows.size());
        for (size_t r = 0; r < rows.size(); ++r)
            for (const TableCell& cell : rows[r]->cells)
                placed[r].push_back(cell.merged ? nullptr : &cell);
        if (!across)
            PlaceSpanningCells(rows, rowLines, breaks, placed);
        std::vector<std::wstring> cells;
        auto breakAt = breaks.begin();
        for (size_t r = 0; r < rows.size(); ++r) {
            for (; breakAt != breaks.end() && breakAt->first == r; ++breakAt)
                for (const BlockRef& block : breakAt->second->between)
                    if (block.kind == BlockKind::Paragraph && Valid(block.index, m_document.paragraphs.size()) &&
                        !m_moved[size_t(block.index)]) {
                        Block(block, depth);
                        m_moved[size_t(block.index)] = true;
                    }
            if (across && !(table.ruled && passage[r])) {
                WriteRowLines(rowLines[r], whole[r], fromRight);
                continue;
            }
            cells.assign(placed[r].size(), std::wstring());
            for (size_t c = 0; c < placed[r].size(); ++c)
                if (placed[r][c])
                    CellText(placed[r][c]->content, cells[c], depth + 1);
            WriteCells(cells, fromRight);
        }
    }

    // A head cell that spans rows is read where a reader meets it: with the
    // row beside its first line, in its column's covered place there, when
    // the rows above that hold nothing but captions over several columns (a
    // head of two levels: the name set in the middle comes after the top
    // row's caption). A label that opens a group of body rows stays with
    // the group's first row. Rows of a later page's part are never reached.
    static void PlaceSpanningCells(const std::vector<const TableRow*>& rows,
                                   const std::vector<std::vector<CellLine>>& rowLines,
                                   const std::vector<std::pair<size_t, const TablePart*>>& breaks,
                                   std::vector<std::vector<const TableCell*>>& placed)
    {
        auto top = [&](size_t r) {
            double value = std::numeric_limits<double>::infinity();
            for (const TableCell& cell : rows[r]->cells)
                if (!cell.merged && cell.rowSpan <= 1 && !cell.bounds.Empty())
                    value = std::min(value, cell.bounds.top);
            return value;
        };
        // Nothing but captions over several columns (empty cells and cells
        // that span rows aside).
        auto captionsOnly = [&](size_t r) {
            bool caption = false;
            for (const TableCell& cell : rows[r]->cells) {
                if (cell.merged || cell.rowSpan > 1 || cell.content.empty())
                    continue;
                if (cell.columnSpan <= 1)
                    return false;
                caption = true;
            }
            return caption;
        };
        auto cellAtColumn = [&](size_t r, int64_t column) -> size_t {
            int64_t at = 0;
            for (size_t c = 0; c < rows[r]->cells.size(); ++c) {
                if (at == column)
                    return c;
                at += std::max(1, rows[r]->cells[c].columnSpan);
            }
            return rows[r]->cells.size();
        };
        for (size_t r = 0; r < rows.size(); ++r) {
            size_t partEnd = rows.size();
            for (const auto& part : breaks)
                if (part.first > r) {
                    partEnd = part.first;
                    break;
                }
            int64_t column = 0;
            for (size_t c = 0; c < rows[r]->cells.size(); column += std::max(1, rows[r]->cells[c].columnSpan), ++c) {
                const TableCell& cell = rows[r]->cells[c];
                if (cell.merged || cell.rowSpan <= 1)
                    continue;
                double baseline = std::numeric_limits<double>::infinity();
                for (const CellLine& line : rowLines[r])
                    if (line.cell == c)
                        baseline = std::min(baseline, line.baseline);
                if (!std::isfinite(baseline))
                    continue;
                size_t beside = r;
                for (size_t k = r + 1; k < std::min(partEnd, r + size_t(cell.rowSpan)) && captionsOnly(k - 1); ++k)
                    if (top(k) <= baseline)
                        beside = k;
                if (beside == r)
                    continue;
                const size_t covered = cellAtColumn(beside, column);
                if (covered < placed[beside].size() && rows[beside]->cells[covered].merged) {
                    placed[beside][covered] = &cell;
                    placed[r][c] = nullptr;
                }
            }
        }
    }

    // A row's cells tab-separated, from the right in a table of a
    // right-to-left script (as its reader reads the row), as one line.
    void WriteCells(std::vector<std::wstring>& cells, bool fromRight)
    {
        for (size_t k = 0; k < cells.size(); ++k) {
            if (k > 0)
                m_line += L'\t';
            std::wstring& cell = cells[fromRight ? cells.size() - 1 - k : k];
            m_line += cell;
            cell.clear();
        }
        EndLine(false);
    }

    // More of the table's paragraphs of words read from the right than
    // from the left (numbers alone read either way and do not count).
    bool RightToLeft(const Table& table) const
    {
        size_t rtl = 0, ltr = 0;
        for (const TableRow& row : table.rows)
            for (const TableCell& cell : row.cells)
                for (const BlockRef& block : cell.content) {
                    if (block.kind != BlockKind::Paragraph || !Valid(block.index, m_document.paragraphs.size()))
                        continue;
                    const Paragraph& paragraph = m_document.paragraphs[size_t(block.index)];
                    if (paragraph.format.rightToLeft)
                        ++rtl;
                    else if (std::any_of(paragraph.runs.begin(), paragraph.runs.end(), [](const Run& run) {
                                 return std::any_of(run.text.begin(), run.text.end(), [](wchar_t c) {
                                     return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || c >= 0xC0;
                                 });
                             }))
                        ++ltr;
                }
        return rtl > ltr;
    }

    // Whether the rows follow each other at the pitch of the lines inside
    // their cells (medians of both; a step to the next row within a
    // quarter more than a line's).
    static bool RowsAtLinePitch(const std::vector<std::vector<CellLine>>& rowLines)
    {
        std::vector<double> inside, between;
        double lastBottom = 0;
        bool any = false;
        for (const std::vector<CellLine>& lines : rowLines) {
            if (lines.empty())
                continue;
            double top = lines.front().baseline, bottom = top;
            for (size_t i = 0; i < lines.size(); ++i) {
                top = std::min(top, lines[i].baseline);
                bottom = std::max(bottom, lines[i].baseline);
                if (i > 0 && lines[i].cell == lines[i - 1].cell && lines[i].baseline > lines[i - 1].baseline)
                    inside.push_back(lines[i].baseline - lines[i - 1].baseline);
            }
            if (any && top > lastBottom)
                between.push_back(top - lastBottom);
            lastBottom = bottom;
            any = true;
        }
        if (inside.empty() || between.empty())
            return false;
        auto median = [](std::vector<double>& v) {
            std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
            return v[v.size() / 2];
        };
        return median(between) <= 1.25 * median(inside);
    }

    // The row's lines top to bottom: lines of different cells whose cores
    // overlap in height share a line of text.
    void WriteRowLines(std::vector<CellLine>& lines, const std::vector<std::wstring>& whole, bool fromRight)
    {
        std::stable_sort(lines.begin(), lines.end(),
                         [](const CellLine& a, const CellLine& b) { return a.baseline < b.baseline; });
        std::vector<std::wstring> pieces(whole);
        size_t first = 0;
        bool written = false;
        while (first < lines.size() || !written) {
            size_t last = first;
            double bottom = first < lines.size() ? lines[first].baseline : 0;
            while (last < lines.size() && (last == first || lines[last].coreTop < bottom)) {
                bottom = std::max(bottom, lines[last].baseline);
                ++last;
            }
            std::vector<const CellLine*> band;
            for (size_t i = first; i < last; ++i)
                band.push_back(&lines[i]);
            std::stable_sort(band.begin(), band.end(), [](const CellLine* a, const CellLine* b) {
                return a->cell < b->cell || (a->cell == b->cell && a->left < b->left);
            });
            for (const CellLine* line : band) {
                std::wstring& piece = pieces[line->cell];
                if (!piece.empty())
                    piece += L' ';
                piece += line->text;
            }
            WriteCells(pieces, fromRight);
            written = true;
            first = last;
        }
    }

    // The lines of a cell's paragraphs as they show, appended to `lines`,
    // and the most lines one of them runs to; false when the layout does
    // not tell them.
    bool CellLines(const std::vector<BlockRef>& content, size_t cell, std::vector<CellLine>& lines, size_t& longest)
    {
        for (const BlockRef& block : content) {
            if (block.kind != BlockKind::Paragraph || !Valid(block.index, m_document.paragraphs.size()))
                return false;
            const Paragraph& paragraph = m_document.paragraphs[size_t(block.index)];
            if (!ParagraphLines(paragraph, cell, lines))
                return false;
            longest = std::max(longest, paragraph.lines.size());
        }
        return true;
    }

    // A paragraph's text cut where each of its layout lines begins: each
    // line's words are found in turn in the runs' text (a hyphen the line
    // end dropped may be missing). False when a word is not found there or
    // the paragraph runs past its page.
    bool ParagraphLines(const Paragraph& paragraph, size_t cell, std::vector<CellLine>& lines)
    {
        if (paragraph.lines.empty() || paragraph.lastPage != paragraph.page ||
            std::any_of(paragraph.lines.begin(), paragraph.lines.end(), [](const LayoutLine& line) {
                return !std::isfinite(line.baseline) || !std::isfinite(line.box.top) || !std::isfinite(line.box.left);
            }))
            return false;
        std::wstring raw;
        std::vector<size_t> runStarts;
        for (const Run& run : paragraph.runs) {
            runStarts.push_back(raw.size());
            raw += run.text;
        }
        runStarts.push_back(raw.size());
        std::vector<size_t> lineStarts;
        size_t cursor = 0;
        for (const LayoutLine& line : paragraph.lines) {
            bool firstWord = true;
            for (const LayoutWord& word : line.words) {
                if (word.listLabel || word.text.empty())
                    continue;
                size_t at = raw.find(word.text, cursor);
                if (at == std::wstring::npos && word.text.size() > 1 && word.text.back() == L'-')
                    at = raw.find(std::wstring_view(word.text).substr(0, word.text.size() - 1), cursor);
                if (at == std::wstring::npos)
                    return false;
                // A word the paragraph joined over the line end (a hyphen
                // kept or dropped) stays whole on the line it starts on.
                if (firstWord && !lineStarts.empty() && at > 0 && raw[at - 1] != L' ')
                    at = std::min(raw.size(), raw.find(L' ', at));
                if (firstWord)
                    lineStarts.push_back(lineStarts.empty() ? 0 : std::max(at, lineStarts.back()));
                firstWord = false;
                cursor = at + 1;
            }
            if (firstWord)
                lineStarts.push_back(lineStarts.empty() ? 0 : cursor);
        }
        lineStarts.push_back(raw.size());
        for (size_t k = 0; k < paragraph.lines.size(); ++k) {
            const LayoutLine& layout = paragraph.lines[k];
            CellLine line;
            line.cell = cell;
            line.left = layout.box.left;
            line.baseline = layout.baseline;
            line.coreTop = layout.baseline - 0.6 * std::max(0.0, layout.baseline - layout.box.top);
            if (k == 0 && !paragraph.listLabel.empty()) {
                line.text = paragraph.listLabel;
                line.text += L' ';
            }
            for (size_t r = 0; r < paragraph.runs.size(); ++r) {
                const Run& run = paragraph.runs[r];
                const size_t from = std::max(runStarts[r], lineStarts[k]);
                const size_t to = std::min(runStarts[r + 1], lineStarts[k + 1]);
                if (run.footnote >= 0 && !m_options.footnotes)
                    continue;
                if (from < to)
                    Append(line.text, std::wstring_view(raw).substr(from, to - from));
                if (run.lineBreakAfter && runStarts[r + 1] > lineStarts[k] && runStarts[r + 1] < lineStarts[k + 1])
                    line.text += L' ';
            }
            for (wchar_t& c : line.text)
                if (c == L'\t')
                    c = L' ';
            const size_t begin = line.text.find_first_not_of(L' ');
            if (begin == std::wstring::npos)
                continue;
            line.text.erase(0, begin);
            line.text.erase(line.text.find_last_not_of(L' ') + 1);
            lines.push_back(std::move(line));
        }
        return true;
    }

    void Append(std::wstring& out, std::wstring_view text) const
    {
        if (m_options.rareUnicode) {
            out += text;
            return;
        }
        // Most text is plain: copy it in spans, looking closer only at
        // controls and characters past Latin-1's printable range start.
        size_t plain = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            const wchar_t c = text[i];
            if ((c >= 0x20 && c < 0x7F) || (c > 0xAD && c < 0x2000))
                continue;
            std::wstring_view replacement;
            if (!RareReplacement(c, replacement))
                continue;
            out.append(text.substr(plain, i - plain));
            out += replacement;
            plain = i + 1;
        }
        out.append(text.substr(plain));
    }

    // Moves the current line into the text, wrapped at word boundaries
    // when a line length is set (a word longer than a line stands alone);
    // the wrapped lines keep `indent` spaces of the paragraph's indent.
    void EndLine(bool wrap = true, size_t indent = 0)
    {
        const size_t limit = m_options.lineLength > 0 ? size_t(m_options.lineLength) : 0;
        indent = std::min(indent, limit / 2);
        std::wstring_view rest(m_line);
        size_t room = limit;
        while (wrap && limit > 0 && rest.size() > room) {
            // Never cut inside the indent that opens the line.
            const size_t lead = std::min(rest.size(), rest.find_first_not_of(L' '));
            size_t cut = rest.rfind(L' ', room);
            if (cut == std::wstring_view::npos || cut <= lead) {
                cut = rest.find(L' ', std::max(room, lead));
                if (cut == std::wstring_view::npos)
                    break;
            }
            AppendEncoded(m_bytes, rest.substr(0, cut), m_options.encoding);
            m_bytes += m_lineEnd;
            rest.remove_prefix(cut);
            while (!rest.empty() && rest.front() == L' ')
                rest.remove_prefix(1);
            if (!rest.empty() && indent > 0) {
                AppendEncoded(m_bytes, std::wstring(indent, L' '), m_options.encoding);
                room = limit - indent;
            }
        }
        AppendEncoded(m_bytes, rest, m_options.encoding);
        m_bytes += m_lineEnd;
        m_line.clear();
    }

    // The width of a character in the document's type, per point of size:
    // the widths of its laid-out words over their characters and sizes.
    static double CharacterWidth(const Document& document)
    {
        double width = 0, points = 0;
        for (const Paragraph& paragraph : document.paragraphs)
            for (const LayoutLine& line : paragraph.lines)
                for (const LayoutWord& word : line.words) {
                    if (word.run < 0 || size_t(word.run) >= paragraph.runs.size() || word.box.Width() <= 0)
                        continue;
                    width += word.box.Width();
                    points += double(word.text.size()) * std::max(1.0, paragraph.runs[size_t(word.run)].style.size);
                }
        return points > 0 ? width / points : 0;
    }

    const Document& m_document;
    double m_characterWidth = 0;
    const TextOptions& m_options;
    std::string m_bytes; // the file, encoded line by line
    std::string m_lineEnd;
    std::wstring m_line;
    std::vector<std::pair<int32_t, size_t>> m_notes; // (page, footnote) in page order
    size_t m_nextNote = 0;
    std::vector<bool> m_tableWritten;
    std::vector<bool> m_boxWritten;
    std::vector<bool> m_moved; // paragraphs written between the parts of a joined table
};

} // namespace

int32_t PageOfBlock(const Document& document, const BlockRef& block)
{
    auto page = [&](const auto& objects) {
        return block.index >= 0 && size_t(block.index) < objects.size() ? objects[size_t(block.index)].page : -1;
    };
    switch (block.kind) {
    case BlockKind::Paragraph:
        return page(document.paragraphs);
    case BlockKind::Table:
        return page(document.tables);
    case BlockKind::Image:
        return page(document.images);
    case BlockKind::Shape:
        return page(document.shapes);
    case BlockKind::TextBox:
        return page(document.textBoxes);
    }
    return -1;
}

EngineStatus WriteText(const Document& document, const std::wstring& path, const OptionStore& options)
{
    if (path.empty() || PathTooLong(path))
        return EngineStatusCode::IOError;
    const TextOptions textOptions = ReadTextOptions(options);
    return WriteWholeFile(NativePath(path), TextBuilder(document, textOptions).Build());
}

} // namespace reflowcore
