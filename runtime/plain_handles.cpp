#include "runtime/plain_handles.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <list>
#include <mutex>
#include <new>
#include <shared_mutex>
#include <unordered_map>

namespace nf::plain_handles {

namespace {

struct Entry {
    const void* tag = nullptr;
    uint64_t serial = 0;
    bool owned = false;
    bool alive = false;
    bool retired = false; // its memory waits in the quarantine
    bool boxOwner = false;
    std::weak_ptr<const void> box;
    const void* parent = nullptr;
    uint64_t parentSerial = 0;
    std::shared_ptr<std::recursive_mutex> lock;
};

// A chain of plain owners longer than this is not something the library
// makes; reading it as dead ends a cycle of stale registrations as well.
constexpr int kOwnerDepth = 8;
constexpr std::size_t kFirstSweep = 4096;
// Deleted plain objects whose memory is not yet given back to the heap: a
// handle used soon after its delete_ still finds its object deleted, and no
// new object at its address.
constexpr std::size_t kQuarantine = 1024;

class Registry {
public:
    bool Add(const void* object, const void* tag, bool owned, const Owner* owner)
    {
        std::unique_lock lock(m_mutex);
        if (m_entries.size() >= m_sweepAt) {
            Sweep();
        }
        if (!owned) {
            // An object lent again, or lending out itself, stays what it was.
            const auto found = m_entries.find(object);
            if (found != m_entries.end() && found->second.alive && found->second.tag == tag &&
                OwnersAlive(found->second)) {
                return false;
            }
        }
        Entry entry;
        entry.tag = tag;
        entry.serial = ++m_serial;
        entry.owned = owned;
        entry.alive = true;
        if (owner != nullptr) {
            const std::weak_ptr<const void> none;
            entry.boxOwner = owner->box.owner_before(none) || none.owner_before(owner->box);
            entry.box = owner->box;
            entry.lock = owner->lock;
            if (owner->plain != nullptr) {
                const auto found = m_entries.find(owner->plain);
                entry.parent = owner->plain;
                if (found != m_entries.end()) {
                    entry.parentSerial = found->second.serial;
                    entry.lock = found->second.lock;
                }
            }
        }
        const auto [place, added] = m_entries.insert_or_assign(object, std::move(entry));
        if (!added) {
            Changed();
        }
        return true;
    }

    void End(const void* object) noexcept
    {
        std::unique_lock lock(m_mutex);
        const auto found = m_entries.find(object);
        if (found != m_entries.end()) {
            found->second.alive = false;
            found->second.box.reset();
            found->second.lock.reset();
            Changed();
        }
    }

    // At unload no handle is left that the front end may use: the memory
    // held back goes to the heap, and so does what the table holds, so that
    // nothing of it is lost with the library. An object deleted later in
    // the unload goes straight back.
    void ReleaseAtUnload() noexcept
    {
        std::unique_lock lock(m_mutex);
        m_closed = true;
        for (void* held : m_quarantine) {
            ::operator delete(held);
        }
        m_quarantine.clear();
        std::unordered_map<const void*, Entry>().swap(m_entries);
        Changed();
    }

    void Retire(void* object) noexcept
    {
        void* released = object;
        {
            std::unique_lock lock(m_mutex);
            if (m_closed) {
                m_entries.erase(object);
                lock.unlock();
                ::operator delete(object);
                return;
            }
            const auto found = m_entries.find(object);
            Changed();
            if (found != m_entries.end()) {
                found->second.alive = false;
                found->second.retired = true;
                found->second.box.reset();
                found->second.lock.reset();
            }
            try {
                m_quarantine.push_back(object);
                released = nullptr;
                if (m_quarantine.size() > kQuarantine) {
                    released = m_quarantine.front();
                    m_quarantine.pop_front();
                    const auto oldest = m_entries.find(released);
                    if (oldest != m_entries.end() && oldest->second.retired) {
                        m_entries.erase(oldest);
                    }
                }
            } catch (...) {
                // Without room to wait in, the memory goes back at once.
                if (found != m_entries.end()) {
                    m_entries.erase(found);
                }
            }
        }
        ::operator delete(released);
    }

    BoxState Inspect(const void* object, const void* tag, Ownership* ownership,
                     std::shared_ptr<std::recursive_mutex>* callLock) const noexcept
    {
        if (object == nullptr) {
            return BoxState::Null;
        }
        std::shared_lock lock(m_mutex);
        const auto found = m_entries.find(object);
        if (found == m_entries.end()) {
            return BoxState::OtherClass;
        }
        const Entry& entry = found->second;
        if (ownership != nullptr) {
            *ownership = entry.owned ? Ownership::Owned : Ownership::Borrowed;
        }
        if (!entry.alive) {
            return BoxState::Deleted;
        }
        if (entry.tag != tag) {
            return BoxState::OtherClass;
        }
        // An owned object outlives whatever it was taken from (an iterator
        // of a deleted map is still the front end's to delete).
        if (ownership != nullptr && entry.owned) {
            return BoxState::Held;
        }
        if (!OwnersAlive(entry)) {
            return BoxState::Deleted;
        }
        if (callLock != nullptr) {
            *callLock = entry.lock;
        }
        if (ownership == nullptr && !entry.boxOwner && entry.parent == nullptr) {
            t_lastHeld = LastHeld{object, tag, m_changes.load(std::memory_order_relaxed)};
        }
        return BoxState::Held;
    }

    // The object the calling thread last found alive, while no registration
    // has ended or been replaced since: collections are called element by
    // element, and each call would otherwise take the lock.
    bool StillHeld(const void* object, const void* tag) const noexcept
    {
        const LastHeld& last = t_lastHeld;
        return last.object == object && last.tag == tag && object != nullptr &&
               last.changes == m_changes.load(std::memory_order_acquire);
    }

private:
    // Under the lock.
    bool OwnersAlive(const Entry& first) const noexcept
    {
        const Entry* entry = &first;
        for (int depth = 0; depth < kOwnerDepth; ++depth) {
            if (entry->boxOwner && entry->box.expired()) {
                return false;
            }
            if (entry->parent == nullptr) {
                return true;
            }
            const auto found = m_entries.find(entry->parent);
            if (found == m_entries.end() || found->second.serial != entry->parentSerial || !found->second.alive) {
                return false;
            }
            entry = &found->second;
        }
        return false;
    }

    // Under the lock: drops what can no longer be read as alive, and lets the
    // table grow to twice what is left before the next sweep.
    void Sweep()
    {
        for (auto it = m_entries.begin(); it != m_entries.end();) {
            if (!it->second.retired && (!it->second.alive || !OwnersAlive(it->second))) {
                it = m_entries.erase(it);
            } else {
                ++it;
            }
        }
        m_sweepAt = m_entries.size() * 2 < kFirstSweep ? kFirstSweep : m_entries.size() * 2;
    }

    struct LastHeld {
        const void* object = nullptr;
        const void* tag = nullptr;
        uint64_t changes = 0;
    };
    static thread_local LastHeld t_lastHeld;

    // Under the unique lock: what StillHeld remembered may be gone.
    void Changed() noexcept { m_changes.fetch_add(1, std::memory_order_release); }

    mutable std::shared_mutex m_mutex;
    std::atomic<uint64_t> m_changes{0};
    std::unordered_map<const void*, Entry> m_entries;
    // A list, which holds no memory while empty: what it held goes back at
    // unload with nothing left over.
    std::list<void*> m_quarantine;
    bool m_closed = false;
    uint64_t m_serial = 0;
    std::size_t m_sweepAt = kFirstSweep;
};

thread_local Registry::LastHeld Registry::t_lastHeld;

// Made on first use in storage of the library's own and never destroyed:
// plain objects are registered and deleted by other process-wide objects
// until the very end of the process. What it holds goes back to the heap
// when the library is unloaded.
Registry& TheRegistry()
{
    alignas(Registry) static unsigned char storage[sizeof(Registry)];
    static Registry* const registry = new (storage) Registry;
    return *registry;
}

struct ReleasedAtUnload {
    ~ReleasedAtUnload() { TheRegistry().ReleaseAtUnload(); }
} g_releasedAtUnload;

} // namespace

void Own(const void* object, const void* tag, const Owner& owner)
{
    TheRegistry().Add(object, tag, true, &owner);
}

bool Borrow(const void* object, const void* tag, const Owner& owner)
{
    return TheRegistry().Add(object, tag, false, &owner);
}

void End(const void* object) noexcept
{
    TheRegistry().End(object);
}

void Retire(void* object) noexcept
{
    TheRegistry().Retire(object);
}

BoxState Inspect(const void* object, const void* tag, std::shared_ptr<std::recursive_mutex>* lock) noexcept
{
    Registry& registry = TheRegistry();
    // An object remembered has no owner and so no lock to hand on.
    if (registry.StillHeld(object, tag)) [[likely]] {
        if (lock != nullptr) {
            lock->reset();
        }
        return BoxState::Held;
    }
    return registry.Inspect(object, tag, nullptr, lock);
}

BoxState InspectForDelete(const void* object, const void* tag, Ownership& ownership) noexcept
{
    ownership = Ownership::Other;
    return TheRegistry().Inspect(object, tag, &ownership, nullptr);
}

} // namespace nf::plain_handles
