// The memory of the wrappers the factory makes: a walk makes and drops a
// wrapper per value, deeper than the allocator's per-thread cache holds, so
// that most frees would take its slow path. Blocks are kept per thread and
// per size for the next wrappers of that thread.
#pragma once

#include <cstddef>
#include <memory>
#include <new>

namespace NorvaFramework::Pdf::Plumbing {

namespace item_pool {

void* Allocate(std::size_t bytes);
void Deallocate(void* block, std::size_t bytes) noexcept;

} // namespace item_pool

template <class T>
struct ItemPoolAllocator {
    using value_type = T;

    ItemPoolAllocator() = default;
    template <class U>
    ItemPoolAllocator(const ItemPoolAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t n) { return static_cast<T*>(item_pool::Allocate(n * sizeof(T))); }
    void deallocate(T* block, std::size_t n) noexcept { item_pool::Deallocate(block, n * sizeof(T)); }

    template <class U>
    bool operator==(const ItemPoolAllocator<U>&) const noexcept
    {
        return true;
    }
};

// std::make_shared with the wrapper pool.
template <class T, class... Args>
std::shared_ptr<T> MakePooled(Args&&... args)
{
    return std::allocate_shared<T>(ItemPoolAllocator<T>(), std::forward<Args>(args)...);
}

} // namespace NorvaFramework::Pdf::Plumbing
