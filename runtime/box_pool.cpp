#include "runtime/box.h"
#include "runtime/load_order.h"
#include "runtime/spin_lock.h"

#include <atomic>
#include <cstddef>
#include <new>
#include <utility>

namespace nf {

namespace {

// Deleted boxes wait in a queue, oldest handed out first, and none is handed
// out while fewer than this many wait: a handle used soon after its delete_
// still finds its box dead.
constexpr std::size_t kQuarantine = 1024;
constexpr std::size_t kChunkBoxes = 2048;

struct Chunk {
    Chunk* next = nullptr;
    Box boxes[kChunkBoxes];
};

Box*& Link(Box* box) noexcept
{
    return *std::launder(reinterpret_cast<Box**>(box->held));
}

// Boxes are made and freed on every thread; the lock is held for a few
// pointer moves only (and for the allocation of a new chunk).
class BoxPool {
public:
    constexpr BoxPool() = default;
    BoxPool(const BoxPool&) = delete;
    BoxPool& operator=(const BoxPool&) = delete;

    // At unload the front end holds no handle any more that it may use: the
    // memory goes back to the heap, boxes live or deleted alike.
    ~BoxPool()
    {
        while (m_chunks != nullptr) {
            delete std::exchange(m_chunks, m_chunks->next);
        }
    }

    Box* Take()
    {
        if (m_failTakes.load(std::memory_order_relaxed) > 0) [[unlikely]] {
            FailTake();
        }
        SpinGuard guard(m_locked);
        if (m_waiting > kQuarantine) [[likely]] {
            Box* box = m_oldest;
            m_oldest = Link(box);
            --m_waiting;
            return box;
        }
        if (m_unused == 0) [[unlikely]] {
            AddChunk();
        }
        return &m_chunks->boxes[kChunkBoxes - m_unused--];
    }

    void Give(Box* box) noexcept
    {
        SpinGuard guard(m_locked);
        new (box->held) Box*(nullptr);
        if (m_waiting == 0) {
            m_oldest = box;
        } else {
            Link(m_newest) = box;
        }
        m_newest = box;
        ++m_waiting;
    }

    void FailNextTakes(int count) noexcept { m_failTakes.store(count, std::memory_order_relaxed); }

private:
    [[gnu::cold, gnu::noinline]] void FailTake()
    {
        if (m_failTakes.fetch_sub(1) > 0) {
            throw std::bad_alloc();
        }
    }

    // Under the lock; throws std::bad_alloc.
    [[gnu::noinline]] void AddChunk()
    {
        auto* chunk = new Chunk;
        chunk->next = m_chunks;
        m_chunks = chunk;
        m_unused = kChunkBoxes;
    }

    std::atomic<bool> m_locked{false};
    std::atomic<int> m_failTakes{0};
    Chunk* m_chunks = nullptr;
    std::size_t m_unused = 0;
    Box* m_oldest = nullptr;
    Box* m_newest = nullptr;
    std::size_t m_waiting = 0;
};

// Built before and destroyed after every other process-wide object: a box
// may be made or freed by any of them.
constinit BoxPool g_boxPool NF_LOAD_ORDER(load_order::Boxes);

} // namespace

Box* box_pool::Take()
{
    return g_boxPool.Take();
}

void box_pool::Give(Box* box) noexcept
{
    g_boxPool.Give(box);
}

void box_pool::FailNextTakesForTesting(int count) noexcept
{
    g_boxPool.FailNextTakes(count);
}

} // namespace nf
