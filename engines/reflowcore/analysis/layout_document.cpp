// The document builder: keeps the page analyses, then moves them into one
// Document and runs the cross-page passes over it.
#include "engines/reflowcore/analysis/layout_analysis.h"
#include "engines/reflowcore/analysis/layout_document_passes.h"
#include "engines/reflowcore/analysis/table_finder.h"

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <utility>

namespace reflowcore {
namespace docbuild {

// Gathers page analyses and turns them into one Document. Each page numbers its paragraphs,
// images, links and so on from zero; MovePages appends them to the document's arrays and shifts
// the references to match. The later passes work on those arrays through the shared Work, where
// paragraphAlias records which paragraph each one has become part of. Compact then drops
// paragraphs that are joined or not held and renumbers the references to the rest. The small text
// helpers at the top give blank, key, size and weight tests one common meaning.
bool IsBlankChar(wchar_t c)
{
    // Beyond the ASCII blanks these are the no-break space, the thin space and the zero-width
    // space, so text made up of nothing else counts as empty in the helpers below.
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r' || c == 0x00A0 || c == 0x2009 || c == 0x200B;
}

// Text of blanks alone gives an empty string: the first loop then runs to the end, and the second
// has nothing left to do.
std::wstring Trimmed(const std::wstring& text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsBlankChar(text[begin]))
        ++begin;
    while (end > begin && IsBlankChar(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

// Gives text a form for comparison: lower case, blanks run together and, with `foldDigits`, each
// run of digits as one '#'. "Page 9 of 12" and " page 10  of 12" both become "page # of #", while
// "12 34" keeps its blank and becomes "# #".
std::wstring NormalisedKey(const std::wstring& text, bool foldDigits)
{
    std::wstring key;
    key.reserve(text.size());
    bool pendingBlank = false;
    for (wchar_t c : text) {
        if (IsBlankChar(c)) {
            // A blank is only noted here and is written before the next visible character. Blanks
            // at the start find the key empty and blanks at the end find no successor, so neither
            // gets in.
            pendingBlank = !key.empty();
            continue;
        }
        if (pendingBlank)
            key += L' ';
        pendingBlank = false;
        if (foldDigits && std::iswdigit(wint_t(c))) {
            if (key.empty() || key.back() != L'#')
                key += L'#';
            continue;
        }
        key += wchar_t(std::towlower(wint_t(c)));
    }
    return key;
}

// Removes a leading number made of digits and dots, with the blanks around it: "2.1 Scope" gives
// "Scope". A blank must follow the number, so "2024" and "3rd" come back whole, with any leading
// blanks they had.
std::wstring WithoutNumbering(const std::wstring& text)
{
    size_t i = 0;
    while (i < text.size() && IsBlankChar(text[i]))
        ++i;
    const size_t start = i;
    while (i < text.size() && (std::iswdigit(wint_t(text[i])) || text[i] == L'.'))
        ++i;
    if (i == start || i >= text.size() || !IsBlankChar(text[i]))
        return text;
    while (i < text.size() && IsBlankChar(text[i]))
        ++i;
    return text.substr(i);
}

// The size that most of the visible characters have, or 0 when there are none. Blank characters
// carry no weight, so a large run of spaces does not decide.
double ParagraphSize(const Paragraph& paragraph)
{
    // Few distinct sizes per paragraph: a short linear tally is enough.
    std::vector<std::pair<double, size_t>> tally;
    for (const Run& run : paragraph.runs) {
        size_t visible = 0;
        for (wchar_t c : run.text)
            visible += IsBlankChar(c) ? 0 : 1;
        if (visible == 0)
            continue;
        // Sizes are rounded to the nearest half so that small differences fall together: 11.8 * 2
        // = 23.6 rounds to 24 and gives 12.
        double size = std::round(run.style.size * 2) / 2;
        auto found = std::find_if(tally.begin(), tally.end(), [&](const auto& t) { return t.first == size; });
        if (found == tally.end())
            tally.emplace_back(size, visible);
        else
            found->second += visible;
    }
    double best = 0;
    size_t bestCount = 0;
    // The comparison is strict, so on equal counts the size met first in the paragraph wins.
    for (const auto& [size, count] : tally)
        if (count > bestCount) {
            best = size;
            bestCount = count;
        }
    return best;
}

// True when all runs with visible text are bold. Blank runs are passed over whatever their style,
// and a paragraph without visible text is not bold.
bool ParagraphBold(const Paragraph& paragraph)
{
    bool any = false;
    for (const Run& run : paragraph.runs) {
        if (Trimmed(run.text).empty())
            continue;
        if (!run.style.Bold())
            return false;
        any = true;
    }
    return any;
}

// A paragraph without recorded lines counts as one line, so the result is at least 1.
int32_t LineCount(const Paragraph& paragraph)
{
    return paragraph.lines.empty() ? 1 : int32_t(paragraph.lines.size());
}

namespace {

LayoutKind LayoutKindOf(BlockKind kind)
{
    switch (kind) {
    case BlockKind::Paragraph:
        return LayoutKind::Paragraph;
    case BlockKind::Table:
        return LayoutKind::Table;
    case BlockKind::Image:
        return LayoutKind::Image;
    case BlockKind::Shape:
        return LayoutKind::Graphic;
    case BlockKind::TextBox:
        return LayoutKind::TextBox;
    }
    // Reached only by a value outside the enumeration, as the switch returns for the kinds it
    // lists.
    return LayoutKind::Paragraph;
}

// Moves an index within a page to its place in the document. With 5 items on the page and 40 in
// the document before it, index 2 becomes 42, while 5 and -1 both give -1. The sign is tested
// before the cast, which would turn -1 into a huge number.
int32_t Rebased(int32_t index, size_t count, size_t base)
{
    return index >= 0 && size_t(index) < count ? int32_t(base + size_t(index)) : -1;
}

// The Document index of a page block, or -1 when the page's own index is
// out of range.
struct PageBases {
    // How many items of each kind the document held before this page's were added.
    size_t paragraphs = 0, tables = 0, images = 0, shapes = 0, textBoxes = 0;
    // How many items the page itself brings; an index at or above its count maps to -1.
    size_t paragraphCount = 0, tableCount = 0, imageCount = 0, shapeCount = 0, textBoxCount = 0;

    int32_t Map(BlockKind kind, int32_t index) const
    {
        switch (kind) {
        case BlockKind::Paragraph:
            return Rebased(index, paragraphCount, paragraphs);
        case BlockKind::Table:
            return Rebased(index, tableCount, tables);
        case BlockKind::Image:
            return Rebased(index, imageCount, images);
        case BlockKind::Shape:
            return Rebased(index, shapeCount, shapes);
        case BlockKind::TextBox:
            return Rebased(index, textBoxCount, textBoxes);
        }
        return -1;
    }
};

int32_t AddParagraph(Work& work, Paragraph paragraph, int32_t sourcePage, size_t linkBase, size_t linkCount,
                     size_t imageBase, size_t imageCount)
{
    for (Run& run : paragraph.runs) {
        run.hyperlink = Rebased(run.hyperlink, linkCount, linkBase);
        run.inlineImage = Rebased(run.inlineImage, imageCount, imageBase);
        // Footnotes, bookmarks and lists are matters of the whole document, so what the page had
        // here is cleared before the cross-page passes run.
        run.footnote = -1;
        run.bookmarkStarts.clear();
        run.bookmarkEnds.clear();
    }
    paragraph.page = sourcePage;
    paragraph.lastPage = sourcePage;
    paragraph.list = -1;
    const int32_t index = int32_t(work.doc.paragraphs.size());
    work.doc.paragraphs.push_back(std::move(paragraph));
    // An entry that names itself marks a paragraph standing on its own. paragraphAlias must grow
    // with doc.paragraphs, since Compact uses one index for both.
    work.paragraphAlias.push_back(index);
    return index;
}

Table TableFromGrid(Work& work, PageTable& pageTable, int32_t sourcePage, size_t linkBase, size_t linkCount,
                    size_t imageBase, size_t imageCount)
{
    const TableGrid& grid = pageTable.grid;
    Table table;
    table.page = table.lastPage = sourcePage;
    table.bounds = grid.bounds;
    table.ruled = grid.ruled;
    // A grid of n rows has n + 1 edges. Fewer than two edges give no rows, and the test keeps the
    // unsigned subtraction from wrapping.
    const size_t rowCount = grid.rowEdges.size() > 1 ? grid.rowEdges.size() - 1 : 0;
    const size_t columnCount = grid.columnEdges.size() > 1 ? grid.columnEdges.size() - 1 : 0;
    for (size_t c = 0; c < columnCount; ++c)
        table.columnWidths.push_back(grid.columnEdges[c + 1] - grid.columnEdges[c]);
    // Per row, the cells that start in it and the places spans from above cover.
    std::vector<std::vector<std::pair<int32_t, TableCell>>> rows(rowCount);
    for (size_t i = 0; i < grid.cells.size(); ++i) {
        const TableGrid::Cell& cell = grid.cells[i];
        // A cell that starts outside the grid is skipped before anything is added, so its
        // paragraphs do not enter the document either.
        if (cell.row < 0 || size_t(cell.row) >= rowCount || cell.column < 0 || size_t(cell.column) >= columnCount)
            continue;
        // A span below 1 counts as 1, and one that runs over the grid is cut: from row 3 of 5, a
        // span of 4 becomes 2. The start lies inside the grid, so the upper bound is at least 1,
        // and the edge lookups for `bounds` stay in range.
        const size_t rowSpan = std::clamp<size_t>(size_t(std::max(cell.rowSpan, 1)), 1, rowCount - size_t(cell.row));
        const size_t columnSpan =
            std::clamp<size_t>(size_t(std::max(cell.columnSpan, 1)), 1, columnCount - size_t(cell.column));
        TableCell out;
        out.columnSpan = int32_t(columnSpan);
        out.rowSpan = int32_t(rowSpan);
        out.fill = cell.fill;
        out.left = cell.left;
        out.top = cell.top;
        out.right = cell.right;
        out.bottom = cell.bottom;
        out.bounds = {grid.columnEdges[size_t(cell.column)], grid.rowEdges[size_t(cell.row)],
                      grid.columnEdges[size_t(cell.column) + columnSpan], grid.rowEdges[size_t(cell.row) + rowSpan]};
        // cellParagraphs runs parallel to the cells but may be shorter; cells beyond its end stay
        // empty.
        if (i < pageTable.cellParagraphs.size())
            for (Paragraph& paragraph : pageTable.cellParagraphs[i])
                out.content.push_back({BlockKind::Paragraph, AddParagraph(work, std::move(paragraph), sourcePage,
                                                                          linkBase, linkCount, imageBase, imageCount)});
        // The rows below get a placeholder where the span covers them. A cell in row 1 with a row
        // span of 3 puts one in rows 2 and 3, marked merged, without content and as many columns
        // wide.
        for (size_t r = 1; r < rowSpan; ++r) {
            TableCell covered;
            covered.columnSpan = out.columnSpan;
            covered.merged = true;
            covered.bounds = out.bounds;
            covered.fill = out.fill;
            rows[size_t(cell.row) + r].emplace_back(cell.column, std::move(covered));
        }
        // The cell itself is moved last, because the placeholders copy its span, bounds and fill.
        rows[size_t(cell.row)].emplace_back(cell.column, std::move(out));
    }
    for (size_t r = 0; r < rowCount; ++r) {
        // Placeholders enter a row when the cell above is met, not in column order, so each row is
        // sorted by starting column.
        std::stable_sort(rows[r].begin(), rows[r].end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        TableRow row;
        row.height = grid.rowEdges[r + 1] - grid.rowEdges[r];
        // The first `headerRows` rows are the header, so with 2 these are rows 0 and 1.
        row.header = int32_t(r) < grid.headerRows;
        for (auto& placed : rows[r])
            row.cells.push_back(std::move(placed.second));
        table.rows.push_back(std::move(row));
    }
    return table;
}

} // namespace

void MovePages(Work& work, std::vector<PageAnalysis>& analyses)
{
    Document& doc = work.doc;
    for (PageAnalysis& page : analyses) {
        PageBases bases;
        // These sizes must be read before the page adds anything, or the page's references would
        // be shifted too far.
        bases.images = doc.images.size();
        bases.shapes = doc.shapes.size();
        bases.textBoxes = doc.textBoxes.size();
        bases.tables = doc.tables.size();
        bases.imageCount = page.images.size();
        bases.shapeCount = page.shapes.size();
        bases.textBoxCount = page.textBoxes.size();
        bases.tableCount = page.tables.size();
        const size_t linkBase = doc.hyperlinks.size();
        const size_t linkCount = page.links.size();
        for (size_t i = 0; i < page.links.size(); ++i) {
            Hyperlink link = std::move(page.links[i]);
            // Links move before images and paragraphs, which are given link indexes in the
            // document as they follow. The bookmark a link leads to is not known yet.
            link.bookmark = -1;
            doc.hyperlinks.push_back(std::move(link));
            // Both arrays grow by one for each link, keeping them in step with doc.hyperlinks even
            // if the page gave fewer values.
            work.linkPages.push_back(i < page.linkPages.size() ? page.linkPages[i] : -1);
            work.linkTops.push_back(i < page.linkTops.size() ? page.linkTops[i] : 0);
        }
        for (Image& image : page.images) {
            image.page = page.sourcePage;
            image.hyperlink = Rebased(image.hyperlink, linkCount, linkBase);
            doc.images.push_back(std::move(image));
        }
        for (Shape& shape : page.shapes) {
            shape.page = page.sourcePage;
            std::vector<int32_t> children;
            // The children are shapes of the same page, so they can be mapped before those shapes
            // have moved; one out of range is left out.
            for (int32_t child : shape.children)
                if (int32_t mapped = Rebased(child, bases.shapeCount, bases.shapes); mapped >= 0)
                    children.push_back(mapped);
            shape.children = std::move(children);
            doc.shapes.push_back(std::move(shape));
        }
        // Page paragraphs first so that text boxes and the order can point at them.
        bases.paragraphs = doc.paragraphs.size();
        // The count is taken before table cells add their paragraphs behind these. With 100
        // paragraphs before the page and 8 on it, page index 7 maps to 107, and the cells'
        // paragraphs start at 108.
        bases.paragraphCount = page.paragraphs.size();
        for (Paragraph& paragraph : page.paragraphs)
            AddParagraph(work, std::move(paragraph), page.sourcePage, linkBase, linkCount, bases.images,
                         bases.imageCount);
        for (PageTable& pageTable : page.tables)
            doc.tables.push_back(
                TableFromGrid(work, pageTable, page.sourcePage, linkBase, linkCount, bases.images, bases.imageCount));
        for (TextBox& box : page.textBoxes) {
            box.page = page.sourcePage;
            std::vector<BlockRef> content;
            for (const BlockRef& ref : box.content)
                // A text box holds only page content, never another text box.
                if (int32_t mapped = bases.Map(ref.kind, ref.index); mapped >= 0 && ref.kind != BlockKind::TextBox)
                    content.push_back({ref.kind, mapped});
            box.content = std::move(content);
            doc.textBoxes.push_back(std::move(box));
        }

        PageLayout layout;
        layout.width = page.width;
        layout.height = page.height;
        layout.sourcePage = page.sourcePage;
        layout.ocred = page.ocred;
        layout.autoRotation = page.autoRotation;
        PageFlow flow;
        flow.sourcePage = page.sourcePage;
        flow.width = page.width;
        flow.height = page.height;
        flow.columns = std::move(page.columns);
        flow.textArea = page.textArea;
        for (const PageBlock& block : page.order) {
            // The flow's body and the layout's items take the same blocks in the same order with
            // the same index. The flow stays in Work for the passes, and the layout goes into the
            // document.
            const int32_t mapped = bases.Map(block.kind, block.index);
            if (mapped < 0)
                continue;
            flow.body.push_back({{block.kind, mapped}, block.bounds, block.column});
            layout.items.push_back({LayoutKindOf(block.kind), mapped, block.bounds});
        }
        doc.ocred = doc.ocred || page.ocred;
        doc.autoRotated = doc.autoRotated || page.autoRotation != 0;
        doc.pages.push_back(std::move(layout));
        work.pages.push_back(std::move(flow));
        page = PageAnalysis{}; // the page's memory goes as soon as it is moved
    }
}

namespace {

// Rewrites one block list to the new paragraph numbers; blocks of other kinds stay as they are. If
// old paragraphs 4 and 5 both map to 3, the list 4, 5 becomes a single 3. With a table between
// them both references stay, as only direct neighbours are compared.
void RemapParagraphRefs(std::vector<BlockRef>& refs, const std::vector<int32_t>& finalIndex)
{
    std::vector<BlockRef> kept;
    kept.reserve(refs.size());
    for (const BlockRef& ref : refs) {
        if (ref.kind != BlockKind::Paragraph) {
            kept.push_back(ref);
            continue;
        }
        const int32_t mapped =
            ref.index >= 0 && size_t(ref.index) < finalIndex.size() ? finalIndex[size_t(ref.index)] : -1;
        // A paragraph joined into the one before it appears once.
        if (mapped < 0 || (!kept.empty() && kept.back() == BlockRef{BlockKind::Paragraph, mapped}))
            continue;
        kept.push_back({BlockKind::Paragraph, mapped});
    }
    refs = std::move(kept);
}

} // namespace

// Works in four steps: mark the paragraphs that are held, number the survivors, follow each alias
// to its survivor, then rewrite the references in block lists, bookmarks and page layouts. `count`
// stays the old number of paragraphs throughout, because the references are in the old numbering
// until they are rewritten.
void Compact(Work& work)
{
    Document& doc = work.doc;
    const size_t count = doc.paragraphs.size();
    // A paragraph that neither a container nor a page layout holds (the
    // page left it out of its order) would only be seen by those who walk
    // the array: it goes.
    std::vector<bool> held(count, false);
    ForEachBlockList(std::as_const(doc), [&](const std::vector<BlockRef>& refs) {
        for (const BlockRef& ref : refs)
            if (ref.kind == BlockKind::Paragraph && ref.index >= 0 && size_t(ref.index) < count)
                held[size_t(ref.index)] = true;
    });
    for (const PageLayout& page : doc.pages)
        for (const LayoutItem& item : page.items)
            if (item.kind == LayoutKind::Paragraph && item.index >= 0 && size_t(item.index) < count)
                held[size_t(item.index)] = true;
    // Only paragraphs that stand for themselves are dropped here. One that was joined to another
    // keeps its alias, so references to it can still be led on.
    for (size_t i = 0; i < count; ++i)
        if (!held[i] && work.paragraphAlias[i] == int32_t(i))
            work.paragraphAlias[i] = -1;
    std::vector<int32_t> newIndex(count, -1);
    std::vector<Paragraph> kept;
    kept.reserve(count);
    // Survivors keep their order. If 0, 2 and 3 of four paragraphs survive, they become 0, 1 and
    // 2, and newIndex of 1 stays -1.
    for (size_t i = 0; i < count; ++i)
        if (work.paragraphAlias[i] == int32_t(i)) {
            newIndex[i] = int32_t(kept.size());
            kept.push_back(std::move(doc.paragraphs[i]));
        }
    // Aliases point at paragraphs that survive or at other aliases; the
    // chain is short, but a bound keeps a cycle from hanging.
    std::vector<int32_t> finalIndex(count, -1);
    // With 7 joined to 6 and 6 to 5, the walk goes 7, 6, 5 and stops where the alias names itself,
    // so all three get the new index of 5. A chain that ends at -1, or has not settled after 64
    // steps, gives -1.
    for (size_t i = 0; i < count; ++i) {
        int32_t at = int32_t(i);
        for (int32_t step = 0; step < 64 && at >= 0 && work.paragraphAlias[size_t(at)] != at; ++step)
            at = work.paragraphAlias[size_t(at)];
        finalIndex[i] = at >= 0 && work.paragraphAlias[size_t(at)] == at ? newIndex[size_t(at)] : -1;
    }
    doc.paragraphs = std::move(kept);
    ForEachBlockList(doc, [&](std::vector<BlockRef>& refs) { RemapParagraphRefs(refs, finalIndex); });
    // A bookmark whose paragraph is gone gets -1 and stays in the list, so the indexes of other
    // bookmarks do not move.
    for (Bookmark& bookmark : doc.bookmarks)
        if (bookmark.paragraph >= 0 && size_t(bookmark.paragraph) < count)
            bookmark.paragraph = finalIndex[size_t(bookmark.paragraph)];
    for (PageLayout& page : doc.pages) {
        std::vector<LayoutItem> items;
        items.reserve(page.items.size());
        for (LayoutItem item : page.items) {
            if (item.kind == LayoutKind::Paragraph) {
                // Unlike in the block lists, repeats are kept here: a paragraph joined over two
                // pages keeps an item, with its own bounds, on each.
                item.index = item.index >= 0 && size_t(item.index) < count ? finalIndex[size_t(item.index)] : -1;
                if (item.index < 0)
                    continue;
            }
            items.push_back(item);
        }
        page.items = std::move(items);
    }
    // The aliases are in the old numbering and would mislead anyone who read them after this.
    work.paragraphAlias.clear();
}

} // namespace docbuild

struct DocumentBuilder::State {
    // Held by reference, so the options must outlive the builder.
    const OptionStore& options;
    std::vector<PageAnalysis> analyses;
};

DocumentBuilder::DocumentBuilder(const OptionStore& options) : m_state(new State{options, {}}) {}
DocumentBuilder::~DocumentBuilder() = default;

void DocumentBuilder::AddPage(const PageContent& page)
{
    // The limit is tested before the costly analysis. AddAnalysis tests it again because it can
    // also be called directly. Pages beyond it are dropped without an error.
    if (m_state->analyses.size() >= size_t(kMaxPages))
        return;
    AddAnalysis(AnalysePage(page, m_state->options));
}

void DocumentBuilder::AddAnalysis(PageAnalysis analysis)
{
    if (m_state->analyses.size() >= size_t(kMaxPages))
        return;
    m_state->analyses.push_back(std::move(analysis));
}

Document DocumentBuilder::Finish(const SourceFacts& facts)
{
    using namespace docbuild;
    // The passes share `work` and run in a fixed order. MovePages comes first, since it fills the
    // arrays the others use.
    Work work(m_state->options, facts);
    MovePages(work, m_state->analyses);
    // MovePages has emptied the analyses by now, so only hollow entries are released here.
    m_state->analyses.clear();
    FindHeadersAndFooters(work);
    MeasureBody(work);
    FindFootnotes(work);
    JoinContinuedParagraphs(work);
    FindHeadings(work);
    BuildStyles(work);
    BuildLists(work);
    BuildSections(work);
    BuildBookmarksAndToc(work);
    // Compact must follow the passes that join or refer to paragraphs by the old numbers, for it
    // renumbers them and clears the aliases. What runs after it sees the final indexes.
    Compact(work);
    JoinContinuedTables(work.doc);
    work.doc.title = facts.title;
    work.doc.author = facts.author;
    work.doc.subject = facts.subject;
    work.doc.keywords = facts.keywords;
    DetectDocumentLanguage(work);
    // The document is a member of `work`, not a local variable, so without the move the return
    // would copy it.
    return std::move(work.doc);
}

} // namespace reflowcore
