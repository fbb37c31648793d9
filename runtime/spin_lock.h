// A lock held for a few pointer moves at a time (the pools of boxes and of
// text buffers): cheaper than a mutex when it is hardly ever contended. The
// wait is out of line, so that a holder stays a leaf function of a few
// moves with no frame to set up for a wait that hardly ever comes.
#pragma once

#include <atomic>
#include <thread>

namespace nf {

class SpinGuard {
public:
    explicit SpinGuard(std::atomic<bool>& locked) noexcept : m_locked(locked)
    {
        if (m_locked.exchange(true, std::memory_order_acquire)) [[unlikely]] {
            Wait(m_locked);
        }
    }
    ~SpinGuard() { m_locked.store(false, std::memory_order_release); }
    SpinGuard(const SpinGuard&) = delete;
    SpinGuard& operator=(const SpinGuard&) = delete;

private:
    [[gnu::cold, gnu::noinline]] static void Wait(std::atomic<bool>& locked) noexcept
    {
        do {
            while (locked.load(std::memory_order_relaxed)) {
                std::this_thread::yield();
            }
        } while (locked.exchange(true, std::memory_order_acquire));
    }

    std::atomic<bool>& m_locked;
};

} // namespace nf
