// Memory sizes of the small Interop value classes: each reports one constant
// of its class. Most keep it in the cache every framework object carries;
// the smallest (Rectangle, RectangleF, PointF, SizeF, DateTime) keep no cache
// field at all and answer anew on every call.
#pragma once

#include "foundation/memory_size.h"

#include <cstdint>

namespace NorvaFramework::Interop {

template <uint32_t Bytes>
class CachedValueSize : public MemorySized {
public:
    uint32_t CalcMemorySize() override { return Bytes; }
};

template <uint32_t Bytes>
class UncachedValueSize {
public:
    virtual ~UncachedValueSize() = default;

    uint32_t GetMemorySize() { return CalcMemorySize(); }
    void OnMemorySizeChanged() {}

    virtual uint32_t CalcMemorySize() { return Bytes; }
};

} // namespace NorvaFramework::Interop
