// Rectangles of pages to which a conversion is limited, with the comma and
// semicolon text forms the front end stores a selection in.
#pragma once

#include "foundation/memory_size.h"
#include "interop/geometry.h"
#include "runtime/crossing.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace NorvaFramework::Converters::Plumbing {

// The non-empty pieces of text between occurrences of separator (never
// empty), in order.
std::vector<std::wstring> SplitString(const std::wstring& text, const std::wstring& separator);

class SelectedArea : public MemorySized {
public:
    SelectedArea(int32_t page, int32_t x, int32_t y, int32_t width, int32_t height);
    SelectedArea(int32_t page, const Interop::Point& location, int32_t width, int32_t height);
    SelectedArea(int32_t page, const Interop::Rectangle& area);

    uint32_t CalcMemorySize() override { return sizeof(*this); }

    int32_t GetPage() const { return m_page; }
    void SetPage(int32_t page) { m_page = page; }
    Interop::Rectangle GetArea() const { return m_area; }
    void SetArea(const Interop::Rectangle& area);

    // The corner with the smallest coordinates and the edges' distances,
    // whatever order the edges are stored in.
    Interop::Point GetLocation() const;
    int32_t GetWidth() const;
    int32_t GetHeight() const;

    // "page,x,y,width,height"
    std::wstring ToString() const;
    // Five integers are needed; a text with fewer non-empty pieces is
    // invalid_operation "InvalidSelectedArea".
    static std::shared_ptr<SelectedArea> Parse(const std::wstring& text);

private:
    int32_t m_page;
    Interop::Rectangle m_area;
};

using SelectedAreaSmartPtr = std::shared_ptr<SelectedArea>;
using SelectedAreasCollection = std::vector<SelectedAreaSmartPtr>;

class SelectedAreas : public MemorySized {
public:
    SelectedAreas() = default;

    uint32_t CalcMemorySize() override;

    // The list holds areas only: an empty pointer is invalid_operation
    // "ArgumentNull" and the list stays as it was.
    void Add(const SelectedAreaSmartPtr& area);
    SelectedAreasCollection& GetSelectedAreas() { return m_areas; }
    const SelectedAreasCollection& Areas() const { return m_areas; }
    int32_t GetCount() const { return static_cast<int32_t>(m_areas.size()); }

    // The areas' forms joined by ";"; an empty list is the empty text.
    std::wstring ToString() const;
    static std::shared_ptr<SelectedAreas> Parse(const std::wstring& text);

private:
    SelectedAreasCollection m_areas;
};

} // namespace NorvaFramework::Converters::Plumbing

NF_TYPE_NAME(NorvaFramework::Converters::Plumbing::SelectedArea);
NF_TYPE_NAME(NorvaFramework::Converters::Plumbing::SelectedAreas);
