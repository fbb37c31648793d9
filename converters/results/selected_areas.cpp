/*
 * Keeps a selection of page rectangles and turns it into text and back. An area holds its page and
 * four edges; width and height are worked out from the edges, which may be stored in either order.
 * Parsing a list cuts the text at ";" and hands each piece to the single-area parser, which cuts
 * it at "," and reads integers; writing takes the reverse path.
 */
#include "converters/results/selected_areas.h"

#include "converters/results/text_numbers.h"
#include "foundation/exceptions.h"

#include <algorithm>
#include <cstdlib>

namespace NorvaFramework::Converters::Plumbing {

std::vector<std::wstring> SplitString(const std::wstring& text, const std::wstring& separator)
{
    std::vector<std::wstring> pieces;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t found = text.find(separator, start);
        if (found == std::wstring::npos) {
            pieces.push_back(text.substr(start));
            break;
        }
        // Two separators in a row give no piece, so a missing field moves the later ones up:
        // "3,,10,20,30,40" reads as page 3 at 10,20 with size 30 by 40.
        if (found > start) {
            pieces.push_back(text.substr(start, found - start));
        }
        start = found + separator.size();
    }
    return pieces;
}

namespace {

// 32-bit sums and differences wrap as the engine's integers do.
int32_t Wrapped(int64_t value)
{
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

// Subtracts in 64 bits, as the gap between two 32-bit edges can reach 4294967295, which then wraps
// to -1.
int32_t Distance(int32_t a, int32_t b)
{
    return Wrapped(std::llabs(int64_t{a} - int64_t{b}));
}

} // namespace

// A negative size is stored as reversed edges: x 10 with width -4 keeps 10 and 6, and is later
// reported as location 6, width 4.
SelectedArea::SelectedArea(int32_t page, int32_t x, int32_t y, int32_t width, int32_t height)
    : m_page(page), m_area(x, y, Wrapped(int64_t{x} + width), Wrapped(int64_t{y} + height))
{
}

SelectedArea::SelectedArea(int32_t page, const Interop::Point& location, int32_t width, int32_t height)
    : SelectedArea(page, location.getX(), location.getY(), width, height)
{
}

SelectedArea::SelectedArea(int32_t page, const Interop::Rectangle& area) : m_page(page), m_area(area) {}

void SelectedArea::SetArea(const Interop::Rectangle& area)
{
    if (area.getLeft() != m_area.getLeft() || area.getRight() != m_area.getRight() ||
        area.getTop() != m_area.getTop() || area.getBottom() != m_area.getBottom()) {
        m_area = area;
    }
}

Interop::Point SelectedArea::GetLocation() const
{
    return Interop::Point(std::min(m_area.getLeft(), m_area.getRight()), std::min(m_area.getTop(), m_area.getBottom()));
}

int32_t SelectedArea::GetWidth() const
{
    return Distance(m_area.getLeft(), m_area.getRight());
}

int32_t SelectedArea::GetHeight() const
{
    return Distance(m_area.getTop(), m_area.getBottom());
}

std::wstring SelectedArea::ToString() const
{
    const Interop::Point location = GetLocation();
    return FormatNumber(m_page) + L',' + FormatNumber(location.getX()) + L',' + FormatNumber(location.getY()) + L',' +
           FormatNumber(GetWidth()) + L',' + FormatNumber(GetHeight());
}

std::shared_ptr<SelectedArea> SelectedArea::Parse(const std::wstring& text)
{
    const std::vector<std::wstring> pieces = SplitString(text, L",");
    // Pieces past the fifth are ignored, and a piece without digits counts as 0.
    if (pieces.size() < 5) {
        throw invalid_operation("InvalidSelectedArea");
    }
    return std::make_shared<SelectedArea>(ReadInteger(pieces[0]), ReadInteger(pieces[1]), ReadInteger(pieces[2]),
                                          ReadInteger(pieces[3]), ReadInteger(pieces[4]));
}

uint32_t SelectedAreas::CalcMemorySize()
{
    uint32_t size = sizeof(*this);
    for (const SelectedAreaSmartPtr& area : m_areas) {
        // The collection's own exports can put an empty entry in the list.
        if (area) {
            size += area->GetMemorySize();
        }
    }
    return size;
}

void SelectedAreas::Add(const SelectedAreaSmartPtr& area)
{
    if (!area) {
        throw invalid_operation("ArgumentNull");
    }
    m_areas.push_back(area);
    RefreshMemorySize();
}

std::wstring SelectedAreas::ToString() const
{
    std::wstring text;
    for (const SelectedAreaSmartPtr& area : m_areas) {
        if (!area) {
            continue;
        }
        // Tests the text rather than a position, so skipped empty entries leave no stray ";".
        if (!text.empty()) {
            text += L';';
        }
        text += area->ToString();
    }
    return text;
}

// One invalid piece throws and the whole list is lost; empty text gives an empty list.
std::shared_ptr<SelectedAreas> SelectedAreas::Parse(const std::wstring& text)
{
    auto areas = std::make_shared<SelectedAreas>();
    for (const std::wstring& piece : SplitString(text, L";")) {
        areas->Add(SelectedArea::Parse(piece));
    }
    return areas;
}

} // namespace NorvaFramework::Converters::Plumbing
