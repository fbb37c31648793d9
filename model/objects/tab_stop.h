// One tab stop of a paragraph: plain values made from one engine tabulator.
#pragma once

#include "foundation/memory_size.h"
#include "runtime/crossing.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace NorvaFramework::Model::Plumbing {

class TabStop : public MemorySized {
public:
    // From the engine's tabulator: position in twentieths of a point, tab
    // kind 1 right and 2 centre, leader kinds 1 to 5.
    TabStop(int32_t position, int32_t kind, int32_t leader);

    uint32_t CalcMemorySize() override { return sizeof(TabStop); }

    double GetTabPosition() const { return m_position; }  // points
    uint32_t GetAlignment() const { return m_alignment; } // 0 left, 1 centre, 2 right
    uint32_t GetLeader() const { return m_leader; }

private:
    double m_position = 0;
    uint32_t m_alignment = 0;
    uint32_t m_leader = 0;
};

using TabStopSmartPtr = std::shared_ptr<TabStop>;
using TabStopCollection = std::vector<TabStopSmartPtr>;

} // namespace NorvaFramework::Model::Plumbing

NF_TYPE_NAME(NorvaFramework::Model::Plumbing::TabStop);
