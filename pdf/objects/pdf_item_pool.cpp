#include "pdf/objects/pdf_item_pool.h"

#include <cstdint>

namespace NorvaFramework::Pdf::Plumbing::item_pool {

namespace {

// Sizes up to kLargest in steps of kStep, each with up to kKept blocks.
constexpr std::size_t kStep = 16;
constexpr std::size_t kLargest = 256;
constexpr std::size_t kClasses = kLargest / kStep;
constexpr uint32_t kKept = 256;

struct FreeBlock {
    FreeBlock* next;
};

// Trivially destructible, so that it can be used until the thread ends;
// the guard below gives its blocks back first and then closes it.
struct Lists {
    FreeBlock* heads[kClasses];
    uint32_t counts[kClasses];
    bool closed;
};

thread_local Lists t_lists;

struct Drain {
    ~Drain()
    {
        for (std::size_t c = 0; c < kClasses; ++c) {
            while (FreeBlock* block = t_lists.heads[c]) {
                t_lists.heads[c] = block->next;
                ::operator delete(block);
            }
            t_lists.counts[c] = 0;
        }
        t_lists.closed = true;
    }
};

std::size_t ClassOf(std::size_t bytes)
{
    return (bytes + kStep - 1) / kStep - 1;
}

} // namespace

void* Allocate(std::size_t bytes)
{
    if (bytes == 0 || bytes > kLargest) {
        return ::operator new(bytes);
    }
    Lists& lists = t_lists;
    const std::size_t c = ClassOf(bytes);
    if (FreeBlock* block = lists.heads[c]) {
        lists.heads[c] = block->next;
        --lists.counts[c];
        return block;
    }
    if (!lists.closed) {
        // Registers the drain of this thread's lists at its first block.
        thread_local Drain drain;
        (void)drain;
    }
    return ::operator new((c + 1) * kStep);
}

void Deallocate(void* block, std::size_t bytes) noexcept
{
    if (bytes == 0 || bytes > kLargest) {
        ::operator delete(block);
        return;
    }
    Lists& lists = t_lists;
    const std::size_t c = ClassOf(bytes);
    if (lists.closed || lists.counts[c] >= kKept) {
        ::operator delete(block);
        return;
    }
    auto* free = static_cast<FreeBlock*>(block);
    free->next = lists.heads[c];
    lists.heads[c] = free;
    ++lists.counts[c];
}

} // namespace NorvaFramework::Pdf::Plumbing::item_pool
