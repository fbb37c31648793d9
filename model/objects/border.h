// The four sides of a cell's border, each a line or none.
#pragma once

#include "model/objects/line_style.h"

struct CNorvaBorderLine;

namespace NorvaFramework::Model::Plumbing {

class Borders : public MemorySized {
public:
    Borders(LineStyleSmartPtr left, LineStyleSmartPtr top, LineStyleSmartPtr right, LineStyleSmartPtr bottom)
        : m_left(std::move(left)), m_top(std::move(top)), m_right(std::move(right)), m_bottom(std::move(bottom))
    {
    }

    LineStyleSmartPtr GetLeft() const { return m_left; }
    LineStyleSmartPtr GetTop() const { return m_top; }
    LineStyleSmartPtr GetRight() const { return m_right; }
    LineStyleSmartPtr GetBottom() const { return m_bottom; }

    // The sides' line styles are not counted.
    uint32_t CalcMemorySize() override { return sizeof(*this); }

private:
    LineStyleSmartPtr m_left;
    LineStyleSmartPtr m_top;
    LineStyleSmartPtr m_right;
    LineStyleSmartPtr m_bottom;
};

using BordersSmartPtr = std::shared_ptr<Borders>;

// The line a cell's border-line record draws; empty for no record, and for
// a record without colour, without dash kind or with compound kind 0.
LineStyleSmartPtr LineStyleFromBorderLine(const CNorvaBorderLine* line);

} // namespace NorvaFramework::Model::Plumbing

NF_TYPE_NAME(NorvaFramework::Model::Plumbing::Borders);
