// Paragraphs, lines, words and list labels of the layout tree, and the
// chunk view of model paragraphs.
#include "model/layout/layout_chunks.h"
#include "model/layout/layout_objects.h"
#include "model/norva_object.h"
#include "model/objects/paragraph.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace NorvaFramework::Model::Layout {

using Interop::Matrix;
using Interop::RectangleF;
using Interop::SizeF;

namespace {

// Answers geometry, text and run positions for paragraphs, lines, words and list labels, and
// copies a paragraph's chunk layout into objects of its own. Lines, words and labels reach their
// engine object through Line(), Word() or Item(), which check that the model is open before
// handing out a pointer that may be null. Text is gathered downwards, from paragraph to lines to
// words. Run indexes go the other way: they climb the weak parent links to the paragraph's
// reference and open its store record, so an object cut off from its parents has none.
constexpr double kSinglePrecisionPi = 3.1415927410125732;

// Absolute differences make the result independent of which edge is larger: left 10, right 40, top
// 90, bottom 70 gives 30 by 20.
SizeF ExtentOf(const CNorvaRect& r)
{
    return SizeF(static_cast<float>(std::fabs(r.right - r.left)), static_cast<float>(std::fabs(r.top - r.bottom)));
}

// Moves the origin to the corner with the smaller coordinates, so the rectangle of the example
// above gives the offset (10, 70).
Matrix CornerTranslation(const CNorvaRect& r)
{
    return Matrix(1, 0, 0, 1, std::min(r.left, r.right), std::min(r.top, r.bottom));
}

// Puts the vertical pair in ascending order, whichever way up the engine rectangle is; left and
// right pass through in the order they have.
RectangleF RectangleFromEngineRect(const CNorvaRect& r)
{
    return RectangleF(r.left, std::min(r.top, r.bottom), r.right, std::max(r.top, r.bottom));
}

// The paragraph layout part of a model paragraph's store record, opened
// for the scope of one query.
class ParagraphRecord {
public:
    ParagraphRecord(uint64_t ref, bool forWrite) : m_reader(ref, forWrite) {}

    // Null when the record has no object or one of another type. The pointer is into the reader's
    // object, so use it while this record is in scope and not after.
    const CNorvaParagraphLayoutPart* Part() const
    {
        return dynamic_cast<const CNorvaParagraphLayoutPart*>(m_reader.get());
    }

private:
    Plumbing::StoreObjectReader m_reader;
};

// The 0-based item of a position, counted from the paragraph's first item;
// the last item's index when the position's item is not met before it.
int32_t RunIndexOf(uint64_t paragraphRef, const TParPosition* position)
{
    // Covers a line without a position and an object whose paragraph can no longer be reached:
    // both answer -1 and open no record.
    if (position == nullptr || paragraphRef == 0)
        return -1;
    ParagraphRecord record(paragraphRef, false);
    const CNorvaParagraphLayoutPart* part = record.Part();
    if (part == nullptr)
        return -1;
    const auto last = part->GetLastItem();
    int32_t index = 0;
    // The walk compares items by identity and stops at the last one, so a position from elsewhere
    // cannot run past the end. With five items, a position on the third stops after two steps and
    // gives 2; one that is not among them gives 4.
    for (auto item = part->GetFirstItem(); item != position->item && item != last; ++item)
        ++index;
    return index;
}

// The callback appends a child's text and returns whether the child counts. A child that does not
// count adds neither text nor separator, while one with empty text still counts. The separator is
// left out after the last index, so lines A, B and C give "A\nB\nC".
template <class Text>
std::wstring JoinChildren(const LayoutObjectsCollection& children, wchar_t separator, Text textOf)
{
    std::wstring all;
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (!textOf(children[i], all))
            continue;
        if (i + 1 < children.size())
            all += separator;
    }
    return all;
}

} // namespace

// Divides by pi rounded to single precision, so an angle of exactly that float value becomes 180;
// the double value of pi gives about 179.999995. Angles compared with these results should come
// through here too.
double EngineDegrees(double radians)
{
    return radians * 180 / kSinglePrecisionPi;
}

// ---------------------------------------------------------------------------
// LayoutParagraph

std::wstring LayoutParagraph::GetAllText()
{
    // Children that are not lines are skipped. The text is rebuilt on each call.
    return JoinChildren(m_children, L'\n', [](const LayoutObjectSmartPtr& child, std::wstring& all) {
        auto* line = dynamic_cast<LayoutParagraphLine*>(child.get());
        if (line == nullptr)
            return false;
        all += line->GetAllText();
        return true;
    });
}

// Fills the member on first use and returns a reference to it, so callers share one collection.
// Emptiness is the mark for "not loaded": a paragraph without chunks asks the store again on each
// call, and a filled one answers without touching the engine or checking the model.
LayoutChunkLinesCollection& LayoutParagraph::GetChunkLines()
{
    if (m_chunkLines.empty()) {
        if (const CNorvaParagraphLayoutObj* engine = EngineObject()) {
            // The temporary chunk paragraph goes away here; its lines live on through the shared
            // pointers taken from it.
            if (LayoutChunkParagraphSmartPtr chunks = LayoutChunkParagraph::BuildChunkParagraph(engine->ref))
                m_chunkLines = chunks->GetLines();
        }
    }
    return m_chunkLines;
}

// Prefers the rotation stored with the chunk lines and falls back to the object's own transform
// when the engine object, the layout part or the chunks are absent. Both sources go through
// EngineDegrees, so the result has one unit.
double LayoutParagraph::GetRotation()
{
    if (const CNorvaParagraphLayoutObj* engine = EngineObject()) {
        ParagraphRecord record(engine->ref, true);
        if (const CNorvaParagraphLayoutPart* part = record.Part())
            if (const CNorvaParagraphChunkLines* chunks = part->GetChunkLines())
                return EngineDegrees(chunks->rotation);
    }
    return EngineDegrees(GetTransform().GetXRotation());
}

// ---------------------------------------------------------------------------
// LayoutParagraphLine

LayoutParagraphLine::LayoutParagraphLine(LayoutObject* parent, const CNorvaTextLineLayoutObj* line)
    : LayoutObject(parent), m_line(line)
{
    SetKind(LayoutObjectType::Line);
}

// Go through here rather than m_line: the check has to come before the pointer is followed,
// because the engine object belongs to the model. Callers handle null with a default matrix, a
// zero size or -1.
const CNorvaTextLineLayoutObj* LayoutParagraphLine::Line() const
{
    CheckOpen();
    return m_line;
}

Matrix LayoutParagraphLine::GetTransform()
{
    const CNorvaTextLineLayoutObj* line = Line();
    return line != nullptr ? CornerTranslation(line->rect) : Matrix();
}

SizeF LayoutParagraphLine::GetSize()
{
    const CNorvaTextLineLayoutObj* line = Line();
    return line != nullptr ? ExtentOf(line->rect) : SizeF(0, 0);
}

// Replaces the base figure rather than adding to it, as sizeof already covers the inherited parts.
uint32_t LayoutParagraphLine::CalcMemorySize()
{
    return sizeof(LayoutParagraphLine) + ChildrenMemorySize();
}

std::wstring LayoutParagraphLine::GetAllText()
{
    return JoinChildren(m_children, L' ', [](const LayoutObjectSmartPtr& child, std::wstring& all) {
        // A list label is a LayoutParagraphWord too, so it passes this cast, and the virtual
        // GetText gives its label text in place with the words.
        auto* word = dynamic_cast<LayoutParagraphWord*>(child.get());
        if (word == nullptr)
            return false;
        all += word->GetText();
        return true;
    });
}

// A line's own GetRef is 0; the reference is its parent's. Zero here makes the run indexes -1.
uint64_t LayoutParagraphLine::GetParagraphRef()
{
    LayoutObjectSmartPtr parent = Parent();
    return parent ? parent->GetRef() : 0;
}

int32_t LayoutParagraphLine::GetFirstRunIndex()
{
    const CNorvaTextLineLayoutObj* line = Line();
    return line != nullptr ? RunIndexOf(GetParagraphRef(), line->first) : -1;
}

int32_t LayoutParagraphLine::GetLastRunIndex()
{
    const CNorvaTextLineLayoutObj* line = Line();
    return line != nullptr ? RunIndexOf(GetParagraphRef(), line->last) : -1;
}

// The character index is stored in the position itself, so unlike the run index it needs neither
// the parents nor the store record.
int32_t LayoutParagraphLine::GetFirstRunCharIndex()
{
    const CNorvaTextLineLayoutObj* line = Line();
    return line != nullptr && line->first != nullptr ? line->first->charIndex : -1;
}

int32_t LayoutParagraphLine::GetLastRunCharIndex()
{
    const CNorvaTextLineLayoutObj* line = Line();
    return line != nullptr && line->last != nullptr ? line->last->charIndex : -1;
}

// ---------------------------------------------------------------------------
// LayoutParagraphWord

LayoutParagraphWord::LayoutParagraphWord(LayoutObject* parent, const CNorvaParWordLayoutObj* word)
    : LayoutObject(parent), m_word(word)
{
    SetKind(LayoutObjectType::Word);
}

const CNorvaParWordLayoutObj* LayoutParagraphWord::Word() const
{
    CheckOpen();
    return m_word;
}

// The engine gives the word's rectangle in the same space as the line's, while a transform here is
// relative to the parent. The inverse of the line's transform takes the line's offset out, which
// would otherwise count twice when the bounds are concatenated. With the line at (10, 70) and the
// word's lower corner at (25, 72), the result is (15, 2).
Matrix LayoutParagraphWord::GetTransform()
{
    const CNorvaParWordLayoutObj* word = Word();
    if (word == nullptr)
        return Matrix();
    Matrix line = Parent() ? Parent()->GetTransform() : Matrix();
    line.Invert();
    const RectangleF q =
        line.Transform(RectangleF(word->rect.left, word->rect.top, word->rect.right, word->rect.bottom));
    // The corners are ordered after the mapping, so a rectangle with its edges in either order
    // gives the same offset.
    return Matrix(1, 0, 0, 1, std::min(q.getLeft(), q.getRight()), std::min(q.getTop(), q.getBottom()));
}

SizeF LayoutParagraphWord::GetSize()
{
    const CNorvaParWordLayoutObj* word = Word();
    return word != nullptr ? ExtentOf(word->rect) : SizeF(0, 0);
}

std::wstring LayoutParagraphWord::GetText()
{
    const CNorvaParWordLayoutObj* word = Word();
    return word != nullptr ? word->GetText() : std::wstring();
}

// Two levels up, because the parent is a line and answers 0 as its reference.
uint64_t LayoutParagraphWord::GetParagraphRef()
{
    LayoutObjectSmartPtr parent = Parent();
    LayoutObjectSmartPtr grandparent = parent ? parent->Parent() : nullptr;
    return grandparent ? grandparent->GetRef() : 0;
}

int32_t LayoutParagraphWord::GetFirstRunIndex()
{
    const CNorvaParWordLayoutObj* word = Word();
    return word != nullptr ? RunIndexOf(GetParagraphRef(), &word->first) : -1;
}

int32_t LayoutParagraphWord::GetLastRunIndex()
{
    const CNorvaParWordLayoutObj* word = Word();
    return word != nullptr ? RunIndexOf(GetParagraphRef(), &word->last) : -1;
}

int32_t LayoutParagraphWord::GetFirstRunCharIndex()
{
    const CNorvaParWordLayoutObj* word = Word();
    return word != nullptr ? word->first.charIndex : -1;
}

int32_t LayoutParagraphWord::GetLastRunCharIndex()
{
    const CNorvaParWordLayoutObj* word = Word();
    return word != nullptr ? word->last.charIndex : -1;
}

// ---------------------------------------------------------------------------
// LayoutParagraphListItem

LayoutParagraphListItem::LayoutParagraphListItem(LayoutObject* parent, const CNorvaParListItemLayoutObj* item)
    : LayoutParagraphWord(parent, nullptr), m_item(item)
{
    SetKind(LayoutObjectType::ListItem);
}

const CNorvaParListItemLayoutObj* LayoutParagraphListItem::Item() const
{
    CheckOpen();
    return m_item;
}

// Unlike a word's, this offset is not made relative to the line, which is why GetBounds must start
// above the line.
Matrix LayoutParagraphListItem::GetTransform()
{
    const CNorvaParListItemLayoutObj* item = Item();
    return item != nullptr ? CornerTranslation(item->rect) : LayoutParagraphWord::GetTransform();
}

SizeF LayoutParagraphListItem::GetSize()
{
    const CNorvaParListItemLayoutObj* item = Item();
    return item != nullptr ? ExtentOf(item->rect) : LayoutParagraphWord::GetSize();
}

// The label's rectangle is in the paragraph's space already: the line's
// transform is left out.
RectangleF LayoutParagraphListItem::GetBounds()
{
    // With the label at (5, 70) and its line at (20, 70), going through the line would put the
    // label at (25, 140). Starting at the grandparent keeps (5, 70) as the offset within the
    // paragraph.
    LayoutObjectSmartPtr parent = Parent();
    return BoundsThrough(parent ? parent->Parent() : nullptr);
}

std::wstring LayoutParagraphListItem::GetText()
{
    const CNorvaParListItemLayoutObj* item = Item();
    return item != nullptr ? item->GetText() : std::wstring();
}

// ---------------------------------------------------------------------------
// Chunks

uint32_t LayoutChunkLine::CalcMemorySize()
{
    uint32_t total = sizeof(LayoutChunkLine);
    for (const LayoutChunkSmartPtr& chunk : m_chunks)
        if (chunk)
            total += chunk->GetMemorySize();
    return total;
}

uint32_t LayoutChunkParagraph::CalcMemorySize()
{
    uint32_t total = sizeof(LayoutChunkParagraph);
    for (const LayoutChunkLineSmartPtr& line : m_lines)
        if (line)
            total += line->GetMemorySize();
    return total;
}

LayoutChunkParagraphSmartPtr
LayoutChunkParagraph::GetChunkParagraph(const std::shared_ptr<Plumbing::Paragraph>& paragraph)
{
    if (!paragraph || paragraph->GetRef() == 0)
        return nullptr;
    return BuildChunkParagraph(paragraph->GetRef());
}

// Null means that the paragraph has no layout part or no chunk lines, which differs from a result
// with an empty line list. The nesting and order of the engine's lines and chunks are kept.
LayoutChunkParagraphSmartPtr LayoutChunkParagraph::BuildChunkParagraph(uint64_t ref)
{
    // Keep the record open until the loops end: the part, its lines and their chunks are all read
    // out of it.
    ParagraphRecord record(ref, true);
    const CNorvaParagraphLayoutPart* part = record.Part();
    const CNorvaParagraphChunkLines* chunks = part != nullptr ? part->GetChunkLines() : nullptr;
    if (chunks == nullptr)
        return nullptr;
    auto paragraph = std::make_shared<LayoutChunkParagraph>(chunks->pageNumber, EngineDegrees(chunks->rotation),
                                                            RectangleFromEngineRect(chunks->GetBounds()));
    for (const CNorvaParagraphChunkLine& source : *chunks) {
        auto line = std::make_shared<LayoutChunkLine>(RectangleFromEngineRect(source.GetBounds()));
        for (const CNorvaChunk& chunk : source)
            line->GetChunks().push_back(std::make_shared<LayoutChunk>(chunk.text, RectangleFromEngineRect(chunk.rect)));
        paragraph->m_lines.push_back(line);
    }
    return paragraph;
}

} // namespace NorvaFramework::Model::Layout
