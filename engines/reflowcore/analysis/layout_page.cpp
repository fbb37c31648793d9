// The analysis of one page: the words worth reading, their lines, the
// tables among them, the reading order of lines, tables and images across
// columns, the paragraphs of each column, rotated text in boxes of its own,
// the drawings that are neither table rules nor underlines, and the page's
// statistics.
#include "engines/reflowcore/analysis/layout_page.h"

#include "engines/reflowcore/analysis/layout_page_parts.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string_view>

namespace reflowcore {

using namespace page_parts;

namespace {

// Line numbers stand at least this far (in ems) before the text of their
// row; a number closer to it numbers that line (a section, an item).
constexpr double kLineNumberGapEm = 2;
// Numbers that also number blank lines, or only every fifth line, are line
// numbers from this far before the text (as close as a word processor sets
// them by default); a list of contents does neither.
constexpr double kNearLineNumberGapEm = 1;
// A number alone on its line that stands where this many lines of text
// start numbers a note or an item, not the page's lines.
constexpr size_t kTextStartsAtNumber = 3;
// A note's text starts at most this far (in ems) after its number.
constexpr double kNoteGapEm = 3;

// The shortest horizontal rule that sets parts of a page apart.
constexpr double kMinRuleEm = 8;

bool FiniteRect(const Rect& r)
{
    return std::isfinite(r.left) && std::isfinite(r.top) && std::isfinite(r.right) && std::isfinite(r.bottom);
}

bool InSelection(const std::vector<Rect>& areas, const Rect& box)
{
    if (areas.empty())
        return true;
    PointF centre{box.CentreX(), box.CentreY()};
    return std::any_of(areas.begin(), areas.end(), [&](const Rect& a) { return a.Contains(centre); });
}

bool NearWhite(uint32_t colour)
{
    return colour != kNoColour && RedOf(colour) >= 250 && GreenOf(colour) >= 250 && BlueOf(colour) >= 250;
}

bool Visible(const SourcePath& path)
{
    return (path.stroked && path.strokeColour != kNoColour) || (path.filled && path.fillColour != kNoColour);
}

// A rule drawn across the text direction (a thin line or a thin box).
bool IsVertical(const SourcePath& path)
{
    const Rect& b = path.box;
    return b.Height() > 4 && b.Width() <= 2 && (path.kind == PathKind::Line || path.kind == PathKind::Rectangle);
}

bool IsHorizontal(const SourcePath& path)
{
    const Rect& b = path.box;
    return b.Width() >= 2 && b.Height() <= 1.5 && (path.kind == PathKind::Line || path.kind == PathKind::Rectangle);
}

size_t GridColumns(const TableGrid& grid)
{
    return grid.columnEdges.size() < 2 ? 0 : grid.columnEdges.size() - 1;
}
size_t GridRows(const TableGrid& grid)
{
    return grid.rowEdges.size() < 2 ? 0 : grid.rowEdges.size() - 1;
}

bool UsableGrid(const TableGrid& grid)
{
    size_t columns = GridColumns(grid);
    size_t rows = GridRows(grid);
    return columns > 0 && rows > 0 && rows * columns <= 1000000 && !grid.cells.empty() && FiniteRect(grid.bounds);
}

// Where the dots that lead a cell's label to the figures beside it start
// (". . . ." or "......", at least four, spaces between allowed), or npos.
// Dots alone in a cell ("..", "...": not available) are its content.
size_t LeaderStart(const std::wstring& text)
{
    size_t at = text.size(), dots = 0;
    while (at > 0 && (IsLeaderMark(text[at - 1]) || text[at - 1] == L' ')) {
        --at;
        dots += LeaderDotsOf(text[at]);
    }
    const bool label = text.find_first_not_of(L" ") < at;
    return dots >= 4 && label ? at : std::wstring::npos;
}

// Where a word stands among a table's columns: the middle of its text
// without the dots that lead from it ("Columbia......." stands where the
// label is, not nearer the figures its dots reach to).
double ColumnPlace(const std::wstring& text, const Rect& box)
{
    const size_t kept = text.find_last_not_of(kLeaderMarks);
    if (kept == std::wstring::npos || LeaderStart(text) == std::wstring::npos)
        return box.CentreX();
    return box.left + 0.5 * box.Width() * double(kept + 1) / double(text.size());
}

// A cell's label keeps its text, not the dots that lead from it across the
// cell: the runs lose them, and the layout's last line its leader words.
void DropLeader(Paragraph& paragraph)
{
    size_t cut = LeaderStart(paragraph.Text());
    if (cut == std::wstring::npos || paragraph.lines.empty())
        return;
    size_t at = 0;
    for (Run& run : paragraph.runs) {
        const size_t end = at + run.text.size();
        if (end > cut)
            run.text.resize(cut > at ? cut - at : 0);
        at = end;
    }
    while (!paragraph.runs.empty() && paragraph.runs.back().text.empty() && paragraph.runs.back().inlineImage < 0)
        paragraph.runs.pop_back();
    std::vector<LayoutWord>& words = paragraph.lines.back().words;
    while (!words.empty()) {
        LayoutWord& word = words.back();
        const size_t start = word.text.find_last_not_of(kLeaderMarks);
        if (start == std::wstring::npos) {
            words.pop_back();
            continue;
        }
        if (start + 1 < word.text.size()) {
            const double share = double(start + 1) / double(word.text.size());
            word.box.right = word.box.left + share * word.box.Width();
            word.text.resize(start + 1);
        }
        break;
    }
    if (words.empty())
        return;
    Rect& line = paragraph.lines.back().box;
    line.right = words.back().box.right;
    Rect bounds;
    for (const LayoutLine& l : paragraph.lines)
        bounds = bounds.United(l.box);
    paragraph.bounds = bounds;
}

struct PageRun {
    const PageContent& page;
    const OptionStore& options;
    PageAnalysis analysis;
    std::vector<Rect> areas;
    std::vector<FrameWord> frame;
    std::vector<int32_t> kept;    // words worth reading
    std::vector<bool> pathUsed;   // table rules and underlines
    std::vector<bool> underlined; // per word
    std::vector<bool> noteNumber; // per word: a number that numbers a note, not a line
    std::vector<VerticalRule> rules;
    size_t pathCount = 0;

    PageRun(const PageContent& p, const OptionStore& o) : page(p), options(o) {}

    void Select()
    {
        for (const SelectionRectangle& s : options.selection)
            if (s.page == page.index + 1 && s.width > 0 && s.height > 0) {
                // Areas are chosen on the page as it shows; a page read
                // turned upright turns them with it.
                Rect area{double(s.x), double(s.y), double(s.x) + s.width, double(s.y) + s.height};
                bool across = page.autoRotation == 90 || page.autoRotation == 270;
                areas.push_back(TurnRect(area, page.autoRotation, across ? page.height : page.width,
                                         across ? page.width : page.height));
            }
        frame = MakeFrameWords(page);
        bool invisibleToo = options.GetBool(keys::kKeepInvisibleText, false) || page.ocrApplied;
        for (size_t i = 0; i < frame.size(); ++i) {
            const SourceWord& word = page.words[i];
            if ((word.invisible && !invisibleToo) || !FiniteRect(word.box) || !InSelection(areas, word.box))
                continue;
            if (word.text.find_first_not_of(L" \t\r\n\x00A0") == std::wstring::npos)
                continue;
            kept.push_back(int32_t(i));
        }
        underlined.assign(frame.size(), false);
        pathCount = std::min(page.paths.size(), size_t(kMaxPathsPerPage));
        pathUsed.assign(pathCount, false);
        for (size_t i = 0; i < pathCount; ++i) {
            const SourcePath& path = page.paths[i];
            if (!FiniteRect(path.box) || !InSelection(areas, path.box))
                pathUsed[i] = true; // neither drawn nor read
            else if (IsVertical(path) && Visible(path))
                rules.push_back({path.box.CentreX(), path.box.top, path.box.bottom});
        }
        std::sort(rules.begin(), rules.end(), [](const VerticalRule& a, const VerticalRule& b) { return a.x < b.x; });
    }

    // The sides of a box drawn round text (a sidebar, a boxed note) part
    // the lines as rules do: the box's text and the text beside it are
    // read apart, however close. A box no taller than a line or two (a
    // word boxed inside its line) parts nothing.
    void AddFrameSides(const std::vector<Rect>& frames, double em)
    {
        constexpr double kMinBoxEm = 2.5;
        for (const Rect& box : frames)
            if (box.Height() >= kMinBoxEm * em)
                for (const double x : {box.left, box.right})
                    rules.push_back({x, box.top, box.bottom});
        std::sort(rules.begin(), rules.end(), [](const VerticalRule& a, const VerticalRule& b) { return a.x < b.x; });
    }

    // Thin rules just under the baseline of upright words are their underline.
    void FindUnderlines(const std::vector<FrameLine>& lines)
    {
        struct Low {
            double y;
            size_t path;
        };
        std::vector<Low> lows;
        for (size_t i = 0; i < pathCount; ++i)
            if (!pathUsed[i] && IsHorizontal(page.paths[i]) && Visible(page.paths[i]))
                lows.push_back({page.paths[i].box.CentreY(), i});
        if (lows.empty())
            return;
        std::sort(lows.begin(), lows.end(), [](const Low& a, const Low& b) { return a.y < b.y; });
        for (const FrameLine& line : lines) {
            for (int32_t w : line.words) {
                const FrameWord& f = frame[w];
                auto it = std::lower_bound(lows.begin(), lows.end(), f.baseline - 1,
                                           [](const Low& l, double y) { return l.y < y; });
                for (int scanned = 0; it != lows.end() && it->y <= f.baseline + 0.25 * f.size && scanned < 32;
                     ++it, ++scanned) {
                    const Rect& rule = page.paths[it->path].box;
                    if (rule.left < line.box.left - line.size || rule.right > line.box.right + line.size)
                        continue;
                    if (rule.OverlapX(f.box) >= 0.6 * f.box.Width()) {
                        underlined[w] = true;
                        pathUsed[it->path] = true;
                    }
                }
            }
        }
    }

    // Lines of text found set in columns are joined back, column by
    // column, where the wide spaces of justified lines cut them: the
    // reading order then sees each column's lines whole, the gutters the
    // only gaps that run down them. The columns found there may miss a
    // gutter (a heading or a caption of short lines beside it leaves it
    // ragged): a rule, or a gutter that runs on down the page, between
    // two pieces still keeps them apart (`apart`).
    void JoinColumnPieces(const TableGrid& columns, std::vector<FrameLine>& lines,
                          const std::vector<VerticalRule>& apart)
    {
        const std::vector<double>& edges = columns.columnEdges;
        if (edges.size() < 2)
            return;
        std::vector<std::vector<FrameLine>> inColumn(edges.size() - 1);
        std::vector<FrameLine> kept;
        for (FrameLine& line : lines) {
            const PointF centre{line.box.CentreX(), line.box.CentreY()};
            if (!columns.bounds.Contains(centre)) {
                kept.push_back(std::move(line));
                continue;
            }
            size_t c = size_t(std::upper_bound(edges.begin(), edges.end(), centre.x) - edges.begin());
            inColumn[std::clamp<size_t>(c == 0 ? 0 : c - 1, 0, edges.size() - 2)].push_back(std::move(line));
        }
        for (std::vector<FrameLine>& column : inColumn)
            for (FrameLine& line : JoinLinePieces(std::move(column), apart))
                kept.push_back(std::move(line));
        std::sort(kept.begin(), kept.end(), [](const FrameLine& a, const FrameLine& b) {
            return a.baseline < b.baseline || (a.baseline == b.baseline && a.box.left < b.box.left);
        });
        lines = std::move(kept);
    }

    // Tables found in the upright lines; their lines leave the flow.
    // The grids of the page; their rules are no underlines and no shapes.
    std::vector<TableGrid> Grids(std::vector<FrameLine>& lines)
    {
        if (!options.GetBool(keys::kDetectTables, true) || lines.empty())
            return {};
        std::vector<TextLine> textLines;
        textLines.reserve(lines.size());
        for (const FrameLine& line : lines)
            textLines.push_back({line.box, line.baseline, line.words});
        std::vector<TableGrid> textColumns;
        std::vector<TableGrid> grids = FindTables(page, textLines, options, &textColumns);
        std::vector<VerticalRule> apart;
        if (!textColumns.empty()) {
            apart = GutterRules(lines, analysis.dominantFontSize > 0 ? analysis.dominantFontSize : 12);
            apart.insert(apart.end(), rules.begin(), rules.end());
            std::sort(apart.begin(), apart.end(),
                      [](const VerticalRule& a, const VerticalRule& b) { return a.x < b.x; });
        }
        for (const TableGrid& columns : textColumns)
            JoinColumnPieces(columns, lines, apart);
        grids.erase(std::remove_if(grids.begin(), grids.end(), [](const TableGrid& g) { return !UsableGrid(g); }),
                    grids.end());
        for (const TableGrid& grid : grids)
            for (int32_t p : grid.usedPaths)
                if (p >= 0 && size_t(p) < pathCount)
                    pathUsed[size_t(p)] = true;
        return grids;
    }

    std::vector<bool> Tables(std::vector<TableGrid> grids, const std::vector<FrameLine>& lines,
                             ParagraphContext& context)
    {
        std::vector<bool> inTable(lines.size(), false);
        for (TableGrid& grid : grids) {
            size_t columns = GridColumns(grid);
            size_t rows = GridRows(grid);
            // Which cell covers each grid position.
            std::vector<int32_t> owner(rows * columns, -1);
            for (size_t c = 0; c < grid.cells.size(); ++c) {
                const TableGrid::Cell& cell = grid.cells[c];
                for (int32_t r = std::max(0, cell.row); r < cell.row + cell.rowSpan && size_t(r) < rows; ++r)
                    for (int32_t k = std::max(0, cell.column); k < cell.column + cell.columnSpan && size_t(k) < columns;
                         ++k)
                        owner[size_t(r) * columns + size_t(k)] = int32_t(c);
            }
            std::vector<std::vector<int32_t>> cellWords(grid.cells.size());
            auto index = [](const std::vector<double>& edges, double v) {
                size_t i = size_t(std::upper_bound(edges.begin(), edges.end(), v) - edges.begin());
                return std::clamp<size_t>(i == 0 ? 0 : i - 1, 0, edges.size() - 2);
            };
            bool any = false;
            for (size_t l = 0; l < lines.size(); ++l) {
                PointF centre{lines[l].box.CentreX(), lines[l].box.CentreY()};
                if (inTable[l] || !grid.bounds.Contains(centre))
                    continue;
                inTable[l] = true;
                any = true;
                for (int32_t w : lines[l].words) {
                    const Rect& box = frame[w].box;
                    size_t at = index(grid.rowEdges, box.CentreY()) * columns +
                                index(grid.columnEdges, ColumnPlace(page.words[size_t(w)].text, box));
                    int32_t cell = owner[at] >= 0 ? owner[at] : 0;
                    cellWords[size_t(cell)].push_back(w);
                }
            }
            if (!any && grid.usedPaths.empty())
                continue;
            PageTable table;
            table.cellParagraphs.resize(grid.cells.size());
            for (size_t c = 0; c < grid.cells.size(); ++c) {
                const TableGrid::Cell& cell = grid.cells[c];
                size_t r0 = std::min<size_t>(size_t(std::max(0, cell.row)), rows - 1);
                size_t k0 = std::min<size_t>(size_t(std::max(0, cell.column)), columns - 1);
                size_t r1 = std::min<size_t>(r0 + size_t(std::max(1, cell.rowSpan)), rows);
                size_t k1 = std::min<size_t>(k0 + size_t(std::max(1, cell.columnSpan)), columns);
                Rect box{grid.columnEdges[k0], grid.rowEdges[r0], grid.columnEdges[k1], grid.rowEdges[r1]};
                std::vector<FrameLine> cellLines = JoinLinePieces(BuildLines(frame, page, cellWords[c], rules));
                size_t before = analysis.paragraphs.size();
                BuildParagraphs(context, cellLines, box, analysis);
                auto made = analysis.paragraphs.begin() + std::ptrdiff_t(before);
                if (made != analysis.paragraphs.end())
                    DropLeader(analysis.paragraphs.back());
                table.cellParagraphs[c].assign(std::make_move_iterator(made),
                                               std::make_move_iterator(analysis.paragraphs.end()));
                analysis.paragraphs.erase(made, analysis.paragraphs.end());
            }
            AlignColumns(grid, table.cellParagraphs);
            table.grid = std::move(grid);
            analysis.tables.push_back(std::move(table));
        }
        return inTable;
    }

    // A cell's box is its grid column, which rarely meets its text: the
    // alignment of a column's cells shows in their texts together, not in
    // each alone (the widest spans its column and reads as set right, a
    // short one set left in a wide column may sit near its middle). Lines
    // that share their left ends were set left; that share their right ends
    // (or their centres) while their left ends scatter, set right (or
    // centred); ragged both ways, left. Only single-line cells vote and
    // change; a cell that disagrees keeps what it had.
    static void AlignColumns(const TableGrid& grid, std::vector<std::vector<Paragraph>>& cellParagraphs)
    {
        const size_t columns = grid.columnEdges.size() > 1 ? grid.columnEdges.size() - 1 : 0;
        for (size_t k = 0; k < columns; ++k) {
            std::vector<Paragraph*> voters;
            const Paragraph* setLeft = nullptr; // one that has the column's indent
            for (size_t c = 0; c < grid.cells.size(); ++c) {
                const TableGrid::Cell& cell = grid.cells[c];
                std::vector<Paragraph>& made = cellParagraphs[c];
                if (size_t(cell.column) == k && cell.columnSpan == 1 && made.size() == 1 && made[0].lines.size() == 1 &&
                    made[0].format.alignment != Alignment::Justify && !made[0].bounds.Empty()) {
                    voters.push_back(&made[0]);
                    if (setLeft == nullptr && made[0].format.alignment == Alignment::Left)
                        setLeft = &made[0];
                }
            }
            if (voters.size() < 3)
                continue;
            auto spread = [&](auto edge) {
                double low = edge(voters[0]->bounds), high = low;
                for (const Paragraph* p : voters) {
                    low = std::min(low, edge(p->bounds));
                    high = std::max(high, edge(p->bounds));
                }
                return high - low;
            };
            const double lefts = spread([](const Rect& r) { return r.left; });
            const double rights = spread([](const Rect& r) { return r.right; });
            // Cells of one width tell nothing.
            if (lefts <= 2 && rights <= 2)
                continue;
            Alignment alignment = Alignment::Left;
            if (lefts > 2 && rights <= 1)
                alignment = Alignment::Right;
            else if (lefts > 2 && spread([](const Rect& r) { return r.CentreX(); }) <= 1)
                alignment = Alignment::Center;
            for (Paragraph* p : voters) {
                if (p->format.alignment == alignment)
                    continue;
                p->format.alignment = alignment;
                const bool left = alignment == Alignment::Left && setLeft != nullptr;
                p->format.leftIndent = left ? setLeft->format.leftIndent : 0;
                p->format.firstLineIndent = left ? setLeft->format.firstLineIndent : 0;
            }
        }
    }

    bool HasText() const { return !kept.empty(); }

    // Horizontal rules that set parts of the page apart: neither a table's
    // nor an underline, and as long as a column is wide (a fraction's bar,
    // a dash or the sample of a chart's legend is shorter).
    std::vector<Rect> HorizontalRules(double em) const
    {
        std::vector<Rect> found;
        for (size_t i = 0; i < pathCount; ++i)
            if (!pathUsed[i] && IsHorizontal(page.paths[i]) && Visible(page.paths[i]) &&
                page.paths[i].box.Width() >= kMinRuleEm * em)
                found.push_back(page.paths[i].box);
        return found;
    }

    // The height a column of line numbers counts: from its first number to
    // its last, and where only every k-th line is numbered, up over the
    // lines above the first number that it counts too (lines 1 to 4 over
    // a 5).
    static std::pair<double, double> NumberedBand(const OrderedGroup& group, const std::vector<FlowItem>& items,
                                                  double em)
    {
        std::vector<std::pair<double, int32_t>> numbers;
        for (int32_t id : group.items)
            if (items[size_t(id)].number >= 0)
                numbers.emplace_back(items[size_t(id)].coreBottom, items[size_t(id)].number);
        std::pair<double, double> band{group.column.top, group.column.bottom};
        const int32_t step = LineNumberStep(numbers, em);
        if (step <= 1)
            return band;
        const auto [first, last] = std::minmax_element(numbers.begin(), numbers.end());
        if (last->second <= first->second)
            return band;
        const double pitch = (last->first - first->first) / (last->second - first->second);
        band.first -= std::min(first->second - 1, step - 1) * pitch;
        return band;
    }

    // The paragraphs of a column's lines; a line beside a column of line
    // numbers (its baseline within the numbers' height) stands alone.
    std::vector<int32_t> NumberedParagraphs(std::vector<FrameLine> lines,
                                            const std::vector<std::pair<double, double>>& numbered, const Rect& column,
                                            ParagraphContext& context)
    {
        auto counted = [&](const FrameLine& line) {
            return std::any_of(numbered.begin(), numbered.end(), [&](const std::pair<double, double>& band) {
                return line.baseline >= band.first && line.baseline <= band.second + 0.5 * line.size;
            });
        };
        if (numbered.empty() || std::none_of(lines.begin(), lines.end(), counted))
            return BuildParagraphs(context, lines, column, analysis);
        std::vector<int32_t> made;
        std::vector<FrameLine> free;
        auto build = [&](std::vector<FrameLine> some) {
            for (int32_t p : BuildParagraphs(context, some, column, analysis))
                made.push_back(p);
        };
        for (FrameLine& line : lines) {
            if (!counted(line)) {
                free.push_back(std::move(line));
                continue;
            }
            if (!free.empty())
                build(std::move(free));
            free.clear();
            build({std::move(line)});
        }
        if (!free.empty())
            build(std::move(free));
        return made;
    }

    // A line number (at most four digits) or a margin mark, alone on its
    // line piece.
    // The value of a line piece that is a number of at most four digits.
    int32_t Number(const FrameLine& line) const
    {
        if (line.words.size() != 1)
            return -1;
        const std::wstring& text = page.words[size_t(line.words[0])].text;
        if (text.empty() || text.size() > 4 || text.find_first_not_of(L"0123456789") != std::wstring::npos)
            return -1;
        return std::stoi(text);
    }

    bool Mark(const FrameLine& line) const
    {
        return line.words.size() == 1 &&
               page.words[size_t(line.words[0])].text.find_first_not_of(L":)(|") == std::wstring::npos;
    }

    bool Marker(const FrameLine& line) const
    {
        if (line.words.size() == 1 && !noteNumber.empty() && noteNumber[size_t(line.words[0])])
            return false;
        std::wstring text;
        for (int32_t w : line.words)
            text += page.words[size_t(w)].text;
        if (text.empty())
            return false;
        bool digits =
            text.size() <= 4 && std::all_of(text.begin(), text.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
        bool marks = text.size() <= 2 && text.find_first_not_of(L":)(|") == std::wstring::npos;
        return digits || marks;
    }

    // Line numbers stand in the margin, clear of where the text's lines
    // start. A word processor hangs a note's number in the margin of the
    // note's own text, where the lines of the column over the notes start:
    // such numbers go up by one a line as line numbers do, but are read
    // with the notes they stand before.
    void FindNoteNumbers(const std::vector<FrameLine>& lines)
    {
        noteNumber.assign(page.words.size(), false);
        for (const FrameLine& line : lines) {
            if (Number(line) < 0)
                continue;
            // The note's text follows close after its number (a page
            // number at the head of the page stands far from the title).
            const bool noteAfter = std::any_of(lines.begin(), lines.end(), [&](const FrameLine& text) {
                return text.words.size() > 1 && std::abs(text.baseline - line.baseline) <= 0.2 * line.size &&
                       text.box.left > line.box.right && text.box.left - line.box.right <= kNoteGapEm * line.size;
            });
            if (!noteAfter)
                continue;
            size_t starting = 0;
            for (const FrameLine& other : lines)
                if (other.words.size() > 1 && std::abs(other.box.left - line.box.left) <= 0.5 * line.size &&
                    std::abs(other.baseline - line.baseline) > 0.5 * line.size && ++starting == kTextStartsAtNumber)
                    break;
            noteNumber[size_t(line.words[0])] = starting >= kTextStartsAtNumber;
        }
    }

    void Images()
    {
        double pageArea = std::max(1.0, page.width * page.height);
        for (const SourceImage& source : page.images) {
            const Rect& box = source.box;
            if (source.isMask || source.encoded.empty() || !FiniteRect(box) || box.Width() < 4 || box.Height() < 4 ||
                source.pixelWidth < 4 || source.pixelHeight < 4 ||
                int64_t(source.pixelWidth) * source.pixelHeight > kMaxImagePixels || !InSelection(areas, box))
                continue;
            Rect shown{std::max(0.0, box.left), std::max(0.0, box.top), std::min(page.width, box.right),
                       std::min(page.height, box.bottom)};
            // A scan or a backdrop under the page's text is not content.
            if (HasText() && !shown.Empty() && shown.Width() * shown.Height() >= 0.8 * pageArea)
                continue;
            Image image;
            image.page = page.index;
            image.bounds = box;
            image.width = box.Width();
            image.height = box.Height();
            image.pixelWidth = source.pixelWidth;
            image.pixelHeight = source.pixelHeight;
            image.format = source.format;
            image.data = source.encoded;
            image.sourceObject = source.objectNumber;
            analysis.images.push_back(std::move(image));
        }
    }

    void Shapes()
    {
        const size_t most = 2000;
        const size_t mostPoints = 10000;
        double pageArea = std::max(1.0, page.width * page.height);
        for (size_t i = 0; i < pathCount && analysis.shapes.size() < most; ++i) {
            const SourcePath& path = page.paths[i];
            if (pathUsed[i] || !Visible(path))
                continue;
            bool stroke = path.stroked && path.strokeColour != kNoColour;
            bool fill = path.filled && path.fillColour != kNoColour;
            // White on white shows nothing, and dots are clutter.
            if (!stroke && NearWhite(path.fillColour))
                continue;
            if (fill && !stroke && path.box.Width() * path.box.Height() >= 0.9 * pageArea && NearWhite(path.fillColour))
                continue;
            if (path.box.Width() < 1.5 && path.box.Height() < 1.5)
                continue;
            Shape shape;
            shape.page = page.index;
            shape.bounds = path.box;
            shape.lineColour = stroke ? path.strokeColour : kNoColour;
            shape.lineWeight = stroke ? std::max(0.25, path.lineWidth) : 0;
            shape.fill = fill ? path.fillColour : kNoColour;
            shape.wrapping = fill ? Wrapping::Behind : Wrapping::InFront;
            if (path.kind == PathKind::Rectangle) {
                shape.kind = ShapeKind::Rectangle;
            } else {
                shape.kind = path.kind == PathKind::Line ? ShapeKind::Line : ShapeKind::Path;
                size_t count = std::min(path.points.size(), mostPoints);
                for (size_t p = 0; p < count; ++p) {
                    PathSegment segment;
                    segment.kind = p == 0 ? PathSegmentKind::MoveTo : PathSegmentKind::LineTo;
                    segment.points[0] = path.points[p];
                    shape.path.push_back(segment);
                }
                if (path.closed && count > 0)
                    shape.path.push_back({PathSegmentKind::Close, {}});
                if (shape.kind == ShapeKind::Line && shape.path.empty()) {
                    shape.path.push_back({PathSegmentKind::MoveTo, {{path.box.left, path.box.top}}});
                    shape.path.push_back({PathSegmentKind::LineTo, {{path.box.right, path.box.bottom}}});
                }
            }
            analysis.shapes.push_back(std::move(shape));
        }
    }

    // Rotated words: each block of adjacent lines becomes a text box.
    std::vector<PageBlock> RotatedText(const std::map<int32_t, std::vector<int32_t>>& byRotation,
                                       ParagraphContext& context)
    {
        std::vector<PageBlock> blocks;
        for (const auto& [rotation, words] : byRotation) {
            if (rotation == 0)
                continue;
            std::vector<FrameLine> lines = JoinLinePieces(BuildLines(frame, page, words, {}));
            size_t first = 0;
            for (size_t i = 1; i <= lines.size(); ++i) {
                if (i < lines.size()) {
                    const FrameLine& p = lines[i - 1];
                    const FrameLine& c = lines[i];
                    if (c.baseline - p.baseline <= 2 * std::max(p.size, c.size) && c.box.OverlapX(p.box) > 0)
                        continue;
                }
                std::vector<FrameLine> block(lines.begin() + std::ptrdiff_t(first), lines.begin() + std::ptrdiff_t(i));
                Rect area;
                for (const FrameLine& line : block)
                    area = area.United(line.box);
                TextBox box;
                box.page = page.index;
                box.bounds = FromFrame(area, rotation);
                box.textDirection = rotation == 90 ? 1 : rotation == 270 ? 2 : 0;
                for (int32_t p : BuildParagraphs(context, block, area, analysis))
                    box.content.push_back({BlockKind::Paragraph, p});
                blocks.push_back({BlockKind::TextBox, int32_t(analysis.textBoxes.size()), box.bounds, 0});
                analysis.textBoxes.push_back(std::move(box));
                first = i;
            }
        }
        return blocks;
    }

    void Statistics()
    {
        std::map<double, size_t> sizes;
        std::map<std::wstring, size_t> fonts;
        for (int32_t w : kept) {
            size_t n = page.words[w].text.size();
            sizes[std::round(frame[w].size * 2) / 2] += n;
            fonts[page.words[w].font] += n;
        }
        analysis.dominantFontSize = MostCounted(sizes, analysis.dominantFontSize);
        const std::wstring font = MostCounted(fonts, std::wstring());
        if (!font.empty())
            analysis.dominantFont = ModelFontName(font);
    }

    // Shapes and text boxes join the reading order before the first block
    // that lies below their top.
    void Place(std::vector<PageBlock> extras)
    {
        std::stable_sort(extras.begin(), extras.end(),
                         [](const PageBlock& a, const PageBlock& b) { return a.bounds.top < b.bounds.top; });
        // The highest top so far rises along the order, so the first block
        // below a top is found by a binary search on it.
        std::vector<double> highest(analysis.order.size());
        for (size_t i = 0; i < highest.size(); ++i)
            highest[i] = std::max(i == 0 ? -1e300 : highest[i - 1], analysis.order[i].bounds.top);
        std::vector<std::vector<PageBlock>> before(analysis.order.size() + 1);
        for (PageBlock& extra : extras) {
            size_t at = size_t(std::upper_bound(highest.begin(), highest.end(), extra.bounds.top) - highest.begin());
            before[at].push_back(std::move(extra));
        }
        std::vector<PageBlock> order;
        for (size_t i = 0; i <= analysis.order.size(); ++i) {
            order.insert(order.end(), before[i].begin(), before[i].end());
            if (i < analysis.order.size())
                order.push_back(analysis.order[i]);
        }
        analysis.order = std::move(order);
    }

    void Run()
    {
        analysis.sourcePage = page.index;
        analysis.width = page.width;
        analysis.height = page.height;
        analysis.ocred = page.ocrApplied;
        analysis.autoRotation = page.autoRotation;
        Select();
        Statistics();
        const double em = analysis.dominantFontSize > 0 ? analysis.dominantFontSize : 12;
        const std::vector<Rect> frames = FindFrames(page.paths, pathCount);
        AddFrameSides(frames, em);
        std::map<int32_t, std::vector<int32_t>> byRotation;
        for (int32_t w : kept)
            byRotation[frame[w].rotation].push_back(w);
        std::vector<FrameLine> upright = BuildLines(frame, page, byRotation[0], rules);
        SplitLineNumbers(frame, page, upright);
        std::vector<TableGrid> grids = Grids(upright);
        FindUnderlines(upright);
        ParagraphContext context = MakeParagraphContext(page, frame, underlined, options);
        std::vector<bool> inTable = Tables(std::move(grids), upright, context);
        CutAtGutters(upright, inTable, frame);
        FindNoteNumbers(upright);
        Images();

        Rect textArea;
        for (const FrameLine& line : upright)
            textArea = textArea.United(line.box);
        analysis.textArea = textArea;
        if (textArea.Empty())
            textArea = {0, 0, page.width, page.height};
        std::vector<FlowItem> items;
        for (size_t l = 0; l < upright.size(); ++l)
            if (!inTable[l])
                items.push_back({BlockKind::Paragraph, int32_t(l), upright[l].box,
                                 upright[l].baseline - 0.7 * upright[l].size, upright[l].baseline, Marker(upright[l]),
                                 int32_t(upright[l].words.size()), Number(upright[l]),
                                 RightToLeftLean(page, upright[l])});
        for (size_t t = 0; t < analysis.tables.size(); ++t) {
            const Rect& b = analysis.tables[t].grid.bounds;
            items.push_back({BlockKind::Table, int32_t(t), b, b.top, b.bottom});
        }
        for (size_t i = 0; i < analysis.images.size(); ++i) {
            const Rect& b = analysis.images[i].bounds;
            items.push_back({BlockKind::Image, int32_t(i), b, b.top, b.bottom});
        }
        ReadingOrder order = OrderFlow(items, textArea, em, HorizontalRules(em), frames);
        analysis.columns = order.columns;
        // Where a column of line numbers counts the lines (a transcript, a
        // filing), the numbers fix the lines: each is a line of its own,
        // with its own indent, never run into the next.
        std::vector<std::pair<double, double>> numbered;
        for (const OrderedGroup& group : order.groups) {
            const auto counted = std::count_if(group.items.begin(), group.items.end(),
                                               [&](int32_t id) { return items[size_t(id)].number >= 0; });
            if (group.markers && counted >= 3)
                numbered.push_back(NumberedBand(group, items, em));
        }
        const OrderedGroup* previousGroup = nullptr;
        for (const OrderedGroup& group : order.groups) {
            std::vector<FrameLine> lines;
            // The block that ends the column before this one.
            bool afterColumn = previousGroup != nullptr && !previousGroup->markers && !group.markers &&
                               group.columnIndex == previousGroup->columnIndex + 1;
            auto flush = [&]() {
                if (lines.empty())
                    return;
                int32_t removed = 0;
                std::vector<int32_t> paragraphs;
                // Each number or mark stands for its own line; one that
                // shares its row with text (a colon between a caption's
                // parties and its case number) is kept out of that text.
                std::vector<FrameLine> marks;
                if (group.markers) {
                    marks = std::move(lines);
                    lines.clear();
                    afterColumn = false;
                } else {
                    std::vector<bool> apart(lines.size(), false);
                    // Numbers in the margin, well clear of their rows' text,
                    // and numbers alone on their rows (the blank lines of a
                    // transcript): line numbers only when they count the
                    // lines. Row labels of a chart (years before their bars)
                    // read with their rows.
                    std::vector<bool> inMargin(lines.size(), false);
                    std::vector<bool> nearMargin(lines.size(), false);
                    std::vector<std::pair<double, int32_t>> numbers, nearNumbers;
                    bool blankNumbered = false;
                    for (size_t l = 0; l < lines.size(); ++l) {
                        auto sameRow = [&](size_t o) {
                            return std::abs(lines[o].baseline - lines[l].baseline) <=
                                   0.2 * std::max(lines[o].size, lines[l].size);
                        };
                        // A number counts only before the text of its row
                        // and in the margin, well clear of it (a line
                        // number); one close before its text numbers it (a
                        // section in a list of contents), and after text
                        // it is a value.
                        const bool before = l + 1 < lines.size() && sameRow(l + 1) && !Marker(lines[l + 1]);
                        const bool after = l > 0 && sameRow(l - 1) && !Marker(lines[l - 1]);
                        const bool first = l == 0 || !sameRow(l - 1);
                        const double gap = before ? (lines[l + 1].box.left - lines[l].box.right) /
                                                        std::max(lines[l].size, lines[l + 1].size)
                                                  : 0;
                        inMargin[l] = first && before && gap >= kLineNumberGapEm;
                        nearMargin[l] = first && before && gap >= kNearLineNumberGapEm;
                        const bool alone = first && (l + 1 == lines.size() || !sameRow(l + 1));
                        const int32_t number = Number(lines[l]);
                        if (number >= 0 && (inMargin[l] || alone))
                            numbers.emplace_back(lines[l].baseline, number);
                        if (number >= 0 && (nearMargin[l] || alone))
                            nearNumbers.emplace_back(lines[l].baseline, number);
                        blankNumbered = blankNumbered || (number >= 0 && alone);
                        apart[l] = Marker(lines[l]) && Mark(lines[l]) && (before || after);
                    }
                    const bool counting = CountsLines(std::move(numbers), em);
                    const int32_t nearStep = LineNumberStep(std::move(nearNumbers), em);
                    const bool nearCounting = nearStep > 1 || (nearStep == 1 && blankNumbered);
                    for (size_t l = 0; l < lines.size(); ++l)
                        apart[l] =
                            apart[l] || (Marker(lines[l]) && !Mark(lines[l]) &&
                                         ((inMargin[l] && (counting || l == 0)) || (nearMargin[l] && nearCounting)));
                    // A number that opens the run (the page number at the
                    // head of a running header) is read before its row's
                    // text; the others after the text they stand beside.
                    if (apart[0] && Number(lines[0]) >= 0)
                        paragraphs = BuildParagraphs(context, {lines[0]}, group.column, analysis);
                    std::vector<FrameLine> text;
                    for (size_t l = paragraphs.empty() ? 0 : 1; l < lines.size(); ++l)
                        (apart[l] ? marks : text).push_back(std::move(lines[l]));
                    if (!text.empty())
                        for (int32_t made : NumberedParagraphs(JoinLinePieces(std::move(text), rules), numbered,
                                                               group.column, context))
                            paragraphs.push_back(made);
                }
                for (FrameLine& line : marks)
                    for (int32_t made : BuildParagraphs(context, {std::move(line)}, group.column, analysis))
                        paragraphs.push_back(made);
                for (int32_t made : paragraphs) {
                    int32_t p = made - removed;
                    PageBlock* last = analysis.order.empty() ? nullptr : &analysis.order.back();
                    if (afterColumn && last != nullptr && last->kind == BlockKind::Paragraph &&
                        ContinuesParagraph(analysis.paragraphs[size_t(last->index)], analysis.paragraphs[size_t(p)])) {
                        // Only the paragraphs made just now lie past p, and
                        // nothing points at them yet.
                        JoinParagraphs(analysis.paragraphs[size_t(last->index)],
                                       std::move(analysis.paragraphs[size_t(p)]), context);
                        analysis.paragraphs.erase(analysis.paragraphs.begin() + p);
                        removed = 1;
                        afterColumn = false;
                        continue;
                    }
                    afterColumn = false;
                    analysis.order.push_back(
                        {BlockKind::Paragraph, p, analysis.paragraphs[size_t(p)].bounds, group.columnIndex});
                }
                lines.clear();
            };
            for (int32_t id : group.items) {
                const FlowItem& item = items[size_t(id)];
                if (item.kind == BlockKind::Paragraph) {
                    lines.push_back(upright[size_t(item.index)]);
                    continue;
                }
                flush();
                afterColumn = false;
                analysis.order.push_back({item.kind, item.index, item.box, group.columnIndex});
            }
            flush();
            previousGroup = &group;
        }

        std::vector<PageBlock> extras = RotatedText(byRotation, context);
        Shapes();
        for (size_t s = 0; s < analysis.shapes.size(); ++s)
            extras.push_back({BlockKind::Shape, int32_t(s), analysis.shapes[s].bounds, 0});
        Place(std::move(extras));
    }
};

} // namespace

PageAnalysis AnalysePage(const PageContent& page, const OptionStore& options)
{
    PageRun run(page, options);
    run.Run();
    return std::move(run.analysis);
}

} // namespace reflowcore
