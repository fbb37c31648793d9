// The memory-size cache of framework objects: an estimate for the front
// end's bookkeeping, filled on first use and refreshed on request. Nothing
// in the library depends on its value.
#pragma once

#include <cstdint>

namespace NorvaFramework {

class MemorySized {
public:
    virtual ~MemorySized() = default;

    uint32_t GetMemorySize()
    {
        if (m_memorySize == 0) {
            m_memorySize = CalcMemorySize();
        }
        return m_memorySize;
    }

    // An exception from CalcMemorySize leaves the cache as it was.
    void OnMemorySizeChanged() { m_memorySize = CalcMemorySize(); }

    virtual uint32_t CalcMemorySize() = 0;

protected:
    MemorySized() = default;
    MemorySized(const MemorySized&) = default;
    MemorySized& operator=(const MemorySized&) = default;

    // For members that change what the object owns.
    void RefreshMemorySize() { m_memorySize = CalcMemorySize(); }

private:
    uint32_t m_memorySize = 0;
};

} // namespace NorvaFramework
