// How a line is drawn: a shape's outline, a section's page border, one side
// of a cell. Built whole from engine values, never changed.
#pragma once

#include "foundation/memory_size.h"
#include "interop/color.h"
#include "runtime/crossing.h"

#include <cstdint>
#include <memory>

namespace NorvaFramework::Model::Plumbing {

class LineStyle : public MemorySized {
public:
    LineStyle(double weight, const Interop::Color& color, uint32_t dashType, uint32_t compoundType)
        : m_weight(weight), m_color(color), m_dashType(dashType), m_compoundType(compoundType)
    {
    }

    double GetWeight() const { return m_weight; }
    Interop::Color GetColor() const { return m_color; }
    uint32_t GetDashType() const { return m_dashType; }
    uint32_t GetCompoundType() const { return m_compoundType; }

    uint32_t CalcMemorySize() override { return sizeof(*this); }

private:
    double m_weight;
    Interop::Color m_color;
    uint32_t m_dashType;
    uint32_t m_compoundType;
};

using LineStyleSmartPtr = std::shared_ptr<LineStyle>;

// The engine's colour value as a colour: red in the lowest byte, then
// green, blue and alpha.
Interop::Color EngineColor(uint32_t value);
// The value with all bits set stands for no colour.
inline bool IsNoColor(uint32_t value)
{
    return value == 0xFFFFFFFFu;
}

} // namespace NorvaFramework::Model::Plumbing

NF_TYPE_NAME(NorvaFramework::Model::Plumbing::LineStyle);
