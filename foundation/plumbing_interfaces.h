// The catalog and page-collection interfaces of the abstract document; the
// PDF layers implement them (the catalog, the page-tree node).
#pragma once

#include "foundation/memory_size.h"
#include "runtime/crossing.h"

#include <cstdint>
#include <memory>

namespace NorvaFramework::Plumbing {

class IPagesCollection {
public:
    IPagesCollection() = default;
    virtual ~IPagesCollection() = default;
    virtual int32_t GetPageCount() { return 0; }

protected:
    IPagesCollection(const IPagesCollection&) = default;
    IPagesCollection& operator=(const IPagesCollection&) = default;
};

class ICatalog : public MemorySized {
public:
    ICatalog() = default;
    virtual int32_t GetCurrentPage() { return 0; }
    virtual std::shared_ptr<IPagesCollection> GetPages() { return {}; }
    uint32_t CalcMemorySize() override { return 16; }
    uint32_t GetObjectType() const { return m_objectType; }

protected:
    explicit ICatalog(uint32_t objectType) : m_objectType(objectType) {}

private:
    uint32_t m_objectType = 0;
};

} // namespace NorvaFramework::Plumbing

NF_TYPE_NAME(NorvaFramework::Plumbing::ICatalog);
NF_TYPE_NAME(NorvaFramework::Plumbing::IPagesCollection);
