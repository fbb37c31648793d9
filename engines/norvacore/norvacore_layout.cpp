// The page layout of a model, made from what the conversion engine found on
// each page: its placed items in reading order, each paragraph's lines and
// words with their boxes.
#include "engines/norvacore/norvacore_layout.h"
#include "engines/norvacore/norvacore_store.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <tuple>

CLayoutObj::~CLayoutObj() = default;

// A plain object has its width and height set from outside, so there is nothing to work out. A
// false here would make the collection holding it fail as well.
bool CLayoutObj::CalcBounds()
{
    return true;
}

// A collection owns its children. They are freed as a tree, since a child that is itself a
// collection frees its own.
CLayoutCollection::~CLayoutCollection()
{
    for (CLayoutObj* child : *this)
        delete child;
    clear();
}

namespace {

// The axis-aligned box of a rectangle's corners mapped by a transform,
// y up: top is the larger y.
struct UpBox {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

// All four corners are mapped because under a rotation or mirroring any of them can become the
// outermost. A 10 by 4 box moved by (5, 3) gives left 5, right 15, bottom 3, top 7.
UpBox MapCorners(const CNorvaTransform& m, double width, double height)
{
    const double xs[4] = {0, width, 0, width};
    const double ys[4] = {0, 0, height, height};
    // The box starts inside out, so the first corner sets all four sides.
    UpBox box{std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
              -std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
    for (int i = 0; i < 4; ++i) {
        const double x = m.a * xs[i] + m.c * ys[i] + m.tx;
        const double y = m.b * xs[i] + m.d * ys[i] + m.ty;
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
        box.top = std::max(box.top, y);
        box.bottom = std::min(box.bottom, y);
    }
    return box;
}

} // namespace

// Works from the leaves up: each child finds its own size first, then its box is mapped into this
// collection's space and joined to the others. Children covering x from 0 to 10 and from 20 to 30
// give a width of 30. Only the width and height are set; the transform stays as it was.
bool CLayoutCollection::CalcBounds()
{
    constexpr double kMax = std::numeric_limits<double>::max();
    UpBox all{kMax, -kMax, -kMax, kMax};
    for (CLayoutObj* child : *this) {
        if (child == nullptr)
            continue;
        // One child without bounds makes the whole collection fail: what was gathered is thrown
        // away, so the test after the loop finds nothing.
        if (!child->CalcBounds()) {
            all = UpBox{kMax, -kMax, -kMax, kMax};
            break;
        }
        const UpBox box = MapCorners(child->transform, child->width, child->height);
        all.left = std::min(all.left, box.left);
        all.right = std::max(all.right, box.right);
        all.top = std::max(all.top, box.top);
        all.bottom = std::min(all.bottom, box.bottom);
    }
    // Still at its starting value, so no child contributed. The old width and height are kept.
    if (all.right == -kMax)
        return false;
    width = std::fabs(all.right - all.left);
    height = std::fabs(all.top - all.bottom);
    return true;
}

// Takes ownership of the child, which the destructor deletes. Null is refused, which lets the page
// builder pass on the result for a block it could not build without testing it first.
bool CLayoutCollection::Add(CLayoutObj* child)
{
    if (child == nullptr)
        return false;
    push_back(child);
    return true;
}

CPageLayoutObj::CPageLayoutObj(std::pair<double, double> size) : width(size.first), height(size.second) {}

CPageLayoutObj::~CPageLayoutObj() = default;

TWordLayoutObj::~TWordLayoutObj() = default;

TTextLineLayoutObj::~TTextLineLayoutObj() = default;

// The line owns its words. `first` and `last` point into those words, so they end with them.
CNorvaTextLineLayoutObj::~CNorvaTextLineLayoutObj()
{
    for (CNorvaWordEntry& entry : words)
        delete entry.word;
}

CNorvaParagraphLayoutObj::~CNorvaParagraphLayoutObj()
{
    for (CNorvaLineEntry& entry : lines)
        delete entry.line;
}

namespace {

// These rectangles have y running down, so the smaller top and the larger bottom win, the reverse
// of UpBox.
CNorvaRect UnionOf(const CNorvaRect& a, const CNorvaRect& b)
{
    return CNorvaRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                      std::max(a.bottom, b.bottom));
}

template <class Sequence, class RectOf>
CNorvaRect UnionOfAll(const Sequence& items, RectOf rectOf)
{
    if (items.empty())
        return CNorvaRect();
    // Starts from the first item's rectangle, because a default one would count as an item of its
    // own and could stretch the union.
    CNorvaRect all = rectOf(items.front());
    for (const auto& item : items)
        all = UnionOf(all, rectOf(item));
    return all;
}

} // namespace

CNorvaRect CNorvaParagraphChunkLine::GetBounds() const
{
    return UnionOfAll(*this, [](const CNorvaChunk& chunk) { return chunk.rect; });
}

CNorvaRect CNorvaParagraphChunkLines::GetBounds() const
{
    return UnionOfAll(*this, [](const CNorvaParagraphChunkLine& line) { return line.GetBounds(); });
}

CNorvaParItems::const_iterator CNorvaParagraphLayoutPart::GetFirstItem() const
{
    // A part without a layout still has to return an iterator, so it gives the end of a static
    // empty list. It must not be dereferenced.
    static const CNorvaParItems kNone;
    return m_items != nullptr ? m_items->begin() : kNone.end();
}

CNorvaParItems::const_iterator CNorvaParagraphLayoutPart::GetLastItem() const
{
    static const CNorvaParItems kNone;
    if (m_items == nullptr)
        return kNone.end();
    // This is the last item itself, not the position after it. An empty list needs its own case,
    // as there is nothing before its end to step back to.
    return m_items->empty() ? m_items->end() : std::prev(m_items->end());
}

// Only the pointers are kept, so both lists must outlive the part. Passing null for both takes the
// layout away.
void CNorvaParagraphLayoutPart::SetLayout(const CNorvaParItems* items, const CNorvaParagraphChunkLines* chunkLines)
{
    m_items = items;
    m_chunkLines = chunkLines;
}

CNorvaPaginator::~CNorvaPaginator()
{
    for (CPageLayoutObj* page : m_pages)
        delete page;
}

namespace norvacore {
namespace {

using reflowcore::Document;
using reflowcore::Rect;

// What a model's layout keeps: the paginator, and per paragraph its items
// and chunk lines, made on first request.
struct LayoutState {
    CNorvaPaginator paginator;
    // A flag of its own, since a model without pages has an empty page list even after it has been
    // built.
    bool built = false;
    std::vector<std::unique_ptr<CNorvaParItems>> items;
    std::vector<std::unique_ptr<CNorvaParagraphChunkLines>> chunkLines;
};

// The state is created on first use and kept with the store, so later calls get the same lists.
// Both lists are sized once, with a slot for each paragraph, and are indexed by paragraph number
// afterwards.
LayoutState& StateOf(ModelStore& store)
{
    auto& slot = store.extensions["layout"];
    if (!slot) {
        auto state = std::make_shared<LayoutState>();
        state->items.resize(store.Document().paragraphs.size());
        state->chunkLines.resize(store.Document().paragraphs.size());
        slot = state;
    }
    // The cast is unchecked: nothing but a LayoutState may be stored under this key.
    return *static_cast<LayoutState*>(slot.get());
}

bool ValidParagraph(const Document& document, int32_t index)
{
    return index >= 0 && static_cast<std::size_t>(index) < document.paragraphs.size();
}

// One item per run, holding the run's index. The list is made once and then reused, because word
// positions keep its address and iterators into it. The paragraph index must already have been
// checked.
const CNorvaParItems& ItemsOf(LayoutState& state, const Document& document, int32_t paragraph)
{
    std::unique_ptr<CNorvaParItems>& items = state.items[static_cast<std::size_t>(paragraph)];
    if (!items) {
        items = std::make_unique<CNorvaParItems>();
        const auto& runs = document.paragraphs[static_cast<std::size_t>(paragraph)].runs;
        for (std::size_t r = 0; r < runs.size(); ++r)
            items->push_back({static_cast<int32_t>(r)});
    }
    return *items;
}

// The offset is the corner that the result is measured from; left at 0, the rectangle stays in
// page coordinates.
CNorvaRect EngineRect(const Rect& rect, double dx = 0, double dy = 0)
{
    return CNorvaRect(rect.left - dx, rect.top - dy, rect.right - dx, rect.bottom - dy);
}

// The transform is a pure shift relative to the container's corner: bounds starting at x = 120 in
// a container starting at 100 get 20. For an object directly on the page the origin is (0, 0).
void Place(CLayoutObj& object, const Rect& bounds, double originX, double originY)
{
    object.transform = CNorvaTransform{1, 0, 0, 1, bounds.left - originX, bounds.top - originY};
    object.width = bounds.Width();
    object.height = bounds.Height();
}

// Finds where each word of a paragraph stands in its runs' text: words are
// searched for in order from where the last one ended; a word the text does
// not hold nearby (hyphens, ligatures) is placed at the start of its run.
class PositionFinder {
public:
    // Joins the runs' texts so that a word split over two runs can still be found, and notes where
    // each run begins: "Hello " and "world" start at 0 and 6.
    PositionFinder(const reflowcore::Paragraph& paragraph, const CNorvaParItems& items) : m_items(items)
    {
        for (const reflowcore::Run& run : paragraph.runs) {
            m_runStarts.push_back(m_text.size());
            m_text += run.text;
        }
    }

    std::pair<TParPosition, TParPosition> Find(const reflowcore::LayoutWord& word)
    {
        constexpr std::size_t kWindow = 64;
        // An empty word is kept out of the search: it would match at once, and the position of its
        // last character would fall before its first.
        std::size_t at = word.text.empty() ? std::wstring::npos : m_text.find(word.text, m_cursor);
        // A match more than 64 characters ahead is taken for a later occurrence. The cursor then
        // stays put, so the following words can still be found.
        if (at != std::wstring::npos && at - m_cursor <= kWindow) {
            // Moving past the match lets a repeated word find its next occurrence. Words must
            // therefore be passed in reading order.
            m_cursor = at + word.text.size();
            // The second position is that of the last character, not the one after it: "world" at
            // offset 6 of "Hello world" spans offsets 6 to 10.
            return {PositionAt(at), PositionAt(at + word.text.size() - 1)};
        }
        // The run number is forced into the range of the items. With no runs at all it becomes 0,
        // and ItemPosition then gives the end of the list.
        const int32_t run = std::clamp<int32_t>(word.run, 0, std::max<int32_t>(0, Count() - 1));
        TParPosition position = ItemPosition(run, 0);
        return {position, position};
    }

private:
    int32_t Count() const { return static_cast<int32_t>(m_items.size()); }

    TParPosition ItemPosition(int32_t run, int32_t charIndex) const
    {
        TParPosition position;
        position.paragraph = &m_items;
        position.item = std::next(m_items.begin(), std::min(run, Count()));
        position.charIndex = charIndex;
        return position;
    }

    TParPosition PositionAt(std::size_t offset) const
    {
        // Finds the first run that starts after the offset; the one before it holds the character.
        // With starts 0 and 6, offset 8 gives run 1, character 2. Of several runs starting at the
        // same offset the last is taken, which passes over empty ones.
        auto next = std::upper_bound(m_runStarts.begin(), m_runStarts.end(), offset);
        const auto run = static_cast<int32_t>(std::distance(m_runStarts.begin(), next)) - 1;
        return ItemPosition(run, static_cast<int32_t>(offset - m_runStarts[static_cast<std::size_t>(run)]));
    }

    const CNorvaParItems& m_items;
    std::wstring m_text;
    std::vector<std::size_t> m_runStarts;
    std::size_t m_cursor = 0;
};

class PageBuilder {
public:
    PageBuilder(ModelStore& store, LayoutState& state) : m_store(store), m_state(state), m_document(store.Document()) {}

    // Items are added in the order of the layout. Until the release the page is held by a smart
    // pointer, so an exception while building frees it with the children added so far.
    CPageLayoutObj* Page(const reflowcore::PageLayout& layout)
    {
        auto page = std::make_unique<CPageLayoutObj>(std::make_pair(layout.width, layout.height));
        for (const reflowcore::LayoutItem& item : layout.items)
            page->collections[0].Add(Item(item));
        return page.release();
    }

private:
    CLayoutObj* Item(const reflowcore::LayoutItem& item)
    {
        switch (item.kind) {
        case reflowcore::LayoutKind::Paragraph:
            // The item's bounds, not the paragraph's own, are passed on: they tell which part of a
            // continued paragraph belongs to this page.
            return Paragraph(item.index, &item.bounds, 0, 0);
        case reflowcore::LayoutKind::Table:
            return Table(item.index, 0, 0, 0);
        case reflowcore::LayoutKind::Image:
            return Image(item.index, 0, 0);
        case reflowcore::LayoutKind::Group:
        case reflowcore::LayoutKind::Graphic:
            return Shape(item.index, 0, 0, 0);
        case reflowcore::LayoutKind::TextBox:
            return TextBox(item.index, 0, 0);
        }
        return nullptr;
    }

    // A block of a table cell or a text box, placed in its container.
    CLayoutObj* Block(const reflowcore::BlockRef& block, double originX, double originY, int depth)
    {
        switch (block.kind) {
        case reflowcore::BlockKind::Paragraph:
            // Inside a container there is no page part to select, so null is passed and all lines
            // are kept.
            return Paragraph(block.index, nullptr, originX, originY);
        case reflowcore::BlockKind::Table:
            return Table(block.index, originX, originY, depth + 1);
        case reflowcore::BlockKind::Image:
            return Image(block.index, originX, originY);
        case reflowcore::BlockKind::Shape:
            return Shape(block.index, originX, originY, depth + 1);
        case reflowcore::BlockKind::TextBox:
            return nullptr; // text boxes sit on pages, not in the flow of another container
        }
        return nullptr;
    }

    // `onPage`: the part of the paragraph this page shows, for a paragraph
    // that continues over pages; its lines outside that part stay off it.
    CLayoutObj* Paragraph(int32_t index, const Rect* onPage, double originX, double originY)
    {
        // An index outside the model gives null, which Add drops, so the rest of the page is still
        // built.
        if (!ValidParagraph(m_document, index))
            return nullptr;
        const reflowcore::Paragraph& source = m_document.paragraphs[static_cast<std::size_t>(index)];
        const Rect bounds = onPage != nullptr ? *onPage : source.bounds;
        auto paragraph = std::make_unique<CNorvaParagraphLayoutObj>();
        paragraph->ref = m_store.IdOf(Element::Paragraph, index);
        Place(*paragraph, bounds, originX, originY);
        // Lines are filtered only for a paragraph that runs over several pages; otherwise a line
        // slightly outside the bounds would be lost.
        const bool split = onPage != nullptr && source.lastPage != source.page;
        PositionFinder positions(source, ItemsOf(m_state, m_document, index));
        for (const reflowcore::LayoutLine& sourceLine : source.lines) {
            // Positions are found for every line, so that words after a
            // page break still find their own text.
            auto line = std::make_unique<CNorvaTextLineLayoutObj>();
            // Lines and words are both measured from the corner of the paragraph's shown part, so
            // a word's rectangle is not relative to its line.
            line->rect = EngineRect(sourceLine.box, bounds.left, bounds.top);
            for (const reflowcore::LayoutWord& word : sourceLine.words)
                line->words.push_back({Word(word, bounds, positions), 0});
            // The centre decides, so a line that crosses the edge is judged as a whole. With a
            // part from 50 to 700, a line centred at 710 is left out, and leaving the loop early
            // frees it with its words.
            if (split && (sourceLine.box.CentreY() < bounds.top || sourceLine.box.CentreY() > bounds.bottom))
                continue;
            for (const CNorvaWordEntry& entry : line->words) {
                // List labels have no text positions, so they are passed over and the line's range
                // runs from its first real word to its last. The pointers lead into the word
                // objects, which stay where they are when the line is handed on.
                if (auto* word = dynamic_cast<CNorvaParWordLayoutObj*>(entry.word)) {
                    if (line->first == nullptr)
                        line->first = &word->first;
                    line->last = &word->last;
                }
            }
            paragraph->lines.push_back({line.release(), 0});
        }
        return paragraph.release();
    }

    static TWordLayoutObj* Word(const reflowcore::LayoutWord& source, const Rect& paragraph, PositionFinder& positions)
    {
        // A label does not go through the finder, so it neither gets a position nor moves the
        // cursor for the words after it.
        if (source.listLabel) {
            auto label = std::make_unique<CNorvaParListItemLayoutObj>();
            label->rect = EngineRect(source.box, paragraph.left, paragraph.top);
            label->label = source.text;
            return label.release();
        }
        auto word = std::make_unique<CNorvaParWordLayoutObj>();
        word->rect = EngineRect(source.box, paragraph.left, paragraph.top);
        word->text = source.text;
        std::tie(word->first, word->last) = positions.Find(source);
        return word.release();
    }

    CLayoutObj* Table(int32_t index, double originX, double originY, int depth)
    {
        if (index < 0 || static_cast<std::size_t>(index) >= m_document.tables.size() || depth > kMaxDepth)
            return nullptr;
        const reflowcore::Table& source = m_document.tables[static_cast<std::size_t>(index)];
        auto table = std::make_unique<CNorvaTableLayoutObj>();
        table->ref = m_store.IdOf(Element::Table, index);
        Place(*table, source.bounds, originX, originY);
        // Rows and cells get no layout objects: the blocks of all cells become direct children of
        // the table, row by row, and are placed from the table's corner rather than their cell's.
        for (const reflowcore::TableRow& row : source.rows)
            for (const reflowcore::TableCell& cell : row.cells)
                for (const reflowcore::BlockRef& block : cell.content)
                    table->Add(Block(block, source.bounds.left, source.bounds.top, depth));
        return table.release();
    }

    CLayoutObj* Image(int32_t index, double originX, double originY)
    {
        if (index < 0 || static_cast<std::size_t>(index) >= m_document.images.size())
            return nullptr;
        auto image = std::make_unique<CNorvaImageLayoutObj>();
        image->ref = m_store.IdOf(Element::Image, index);
        Place(*image, m_document.images[static_cast<std::size_t>(index)].bounds, originX, originY);
        return image.release();
    }

    CLayoutObj* Shape(int32_t index, double originX, double originY, int depth)
    {
        // Past the depth limit the branch ends with null, so groups that contain each other give a
        // deep but finite tree.
        if (index < 0 || static_cast<std::size_t>(index) >= m_document.shapes.size() || depth > kMaxDepth)
            return nullptr;
        const reflowcore::Shape& source = m_document.shapes[static_cast<std::size_t>(index)];
        // Anything but a group is a leaf. Both sorts take their reference from the same element
        // kind, as groups are kept in the list of shapes too.
        if (source.kind != reflowcore::ShapeKind::Group) {
            auto graphic = std::make_unique<CNorvaGraphicLayoutObj>();
            graphic->ref = m_store.IdOf(Element::Shape, index);
            Place(*graphic, source.bounds, originX, originY);
            return graphic.release();
        }
        auto group = std::make_unique<CNorvaGroupLayoutObj>();
        group->ref = m_store.IdOf(Element::Shape, index);
        Place(*group, source.bounds, originX, originY);
        // Children are placed from the group's corner, so their transforms have to be combined
        // with the group's to get page coordinates.
        for (int32_t child : source.children)
            group->Add(Shape(child, source.bounds.left, source.bounds.top, depth + 1));
        return group.release();
    }

    CLayoutObj* TextBox(int32_t index, double originX, double originY)
    {
        if (index < 0 || static_cast<std::size_t>(index) >= m_document.textBoxes.size())
            return nullptr;
        const reflowcore::TextBox& source = m_document.textBoxes[static_cast<std::size_t>(index)];
        auto box = std::make_unique<CNorvaTextBoxLayoutObj>();
        box->ref = m_store.IdOf(Element::TextBox, index);
        Place(*box, source.bounds, originX, originY);
        // The depth can start at 0 again, because Block gives null for a text box and so no
        // nesting leads back here.
        for (const reflowcore::BlockRef& block : source.content)
            box->Add(Block(block, source.bounds.left, source.bounds.top, 0));
        return box.release();
    }

    // Containers nest as the conversion engine found them; the bound only
    // keeps a model whose groups refer to each other from recursing.
    static constexpr int kMaxDepth = 32;

    ModelStore& m_store;
    LayoutState& m_state;
    const Document& m_document;
};

// Made on first request and kept in the state, so the pointer handed out stays the same on later
// calls.
const CNorvaParagraphChunkLines* ChunkLinesOf(LayoutState& state, const Document& document, int32_t paragraph)
{
    std::unique_ptr<CNorvaParagraphChunkLines>& chunks = state.chunkLines[static_cast<std::size_t>(paragraph)];
    if (!chunks) {
        const reflowcore::Paragraph& source = document.paragraphs[static_cast<std::size_t>(paragraph)];
        // Returns before the slot is filled: a paragraph without lines has no chunk lines, and
        // callers get null instead of an empty list.
        if (source.lines.empty())
            return nullptr;
        chunks = std::make_unique<CNorvaParagraphChunkLines>();
        // Page indices start at 0 and these numbers at 1. A paragraph that continues over pages
        // carries the number of its first page.
        chunks->pageNumber = source.page + 1;
        for (const reflowcore::LayoutLine& line : source.lines) {
            CNorvaParagraphChunkLine chunkLine;
            // No offset is given, so chunks stay in page coordinates, unlike the word rectangles
            // of the page layout.
            for (const reflowcore::LayoutWord& word : line.words)
                chunkLine.push_back({EngineRect(word.box), word.text});
            chunks->push_back(std::move(chunkLine));
        }
    }
    return chunks.get();
}

} // namespace

CNorvaPaginator& PaginatorOf(ModelStore& store)
{
    LayoutState& state = StateOf(store);
    if (!state.built) {
        // Set before the loop, so if building throws, a later call does not append the first pages
        // a second time.
        state.built = true;
        PageBuilder builder(store, state);
        for (const reflowcore::PageLayout& page : store.Document().pages)
            state.paginator.Pages().push_back(builder.Page(page));
    }
    return state.paginator;
}

void FillParagraphLayout(ModelStore& store, int32_t paragraph, CNorvaParagraphLayoutPart& part)
{
    if (!ValidParagraph(store.Document(), paragraph)) {
        // Clears whatever layout the part had before, so it cannot go on showing another
        // paragraph.
        part.SetLayout(nullptr, nullptr);
        return;
    }
    LayoutState& state = StateOf(store);
    // The items are the same list that the words' positions on the pages refer to. Both lists
    // belong to the store's state, so the part must not be used after that state is gone.
    part.SetLayout(&ItemsOf(state, store.Document(), paragraph), ChunkLinesOf(state, store.Document(), paragraph));
}

} // namespace norvacore
