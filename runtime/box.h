// Boxes: what the front end's handle of a reference class points at. A box
// holds one std::shared_ptr of the class, the tag of that exact class and a
// live marker, so that the frame can tell a box of the class it expects from
// a box of another class or a box already deleted before it reads the
// object; to the front end a box is an opaque void*.
//
// Boxes come from a pool of our own and go back to it when deleted: a
// deleted box stays readable memory, so checking a stale handle reads a
// dead marker instead of freed heap. The pool hands a deleted box out again
// only after many others were deleted since, which keeps a stale handle
// reading "deleted" for as long as the pool can afford.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace nf {

struct Box {
    std::atomic<uint32_t> marker{0};
    const void* tag = nullptr;
    // A std::shared_ptr of the tagged class while live; the pool's link to
    // the next free box while deleted.
    alignas(std::shared_ptr<void>) unsigned char held[sizeof(std::shared_ptr<void>)];
};

inline constexpr uint32_t kLiveBox = 0x6E66426Fu;
inline constexpr uint32_t kDeletedBox = 0x6E666478u;

// One address per class; not const, so that no linker folds two tags into one.
template <class T>
inline constinit char box_class_tag = 0;

template <class T>
const void* BoxClass() noexcept
{
    return &box_class_tag<std::remove_cv_t<T>>;
}

enum class BoxState { Held, Null, OtherClass, Deleted };

namespace box_pool {
// A box whose marker and tag the caller sets; throws std::bad_alloc.
Box* Take();
void Give(Box* box) noexcept;
// The next count takes fail as an exhausted heap would (for the tests of
// the failure paths).
void FailNextTakesForTesting(int count) noexcept;
} // namespace box_pool

// What a handle is, for a reader that expects a box of T.
template <class T>
BoxState Inspect(const void* handle) noexcept
{
    if (handle == nullptr) {
        return BoxState::Null;
    }
    const Box* box = static_cast<const Box*>(handle);
    const uint32_t marker = box->marker.load(std::memory_order_relaxed);
    if (marker == kLiveBox && box->tag == BoxClass<T>()) [[likely]] {
        return BoxState::Held;
    }
    return marker == kDeletedBox ? BoxState::Deleted : BoxState::OtherClass;
}

// The shared pointer of a handle Inspect<T> found Held.
template <class T>
std::shared_ptr<T>& Held(void* handle) noexcept
{
    return *std::launder(reinterpret_cast<std::shared_ptr<T>*>(static_cast<Box*>(handle)->held));
}

// A new box of class T holding object.
template <class T>
void* NewBox(std::shared_ptr<T> object)
{
    static_assert(sizeof(std::shared_ptr<T>) == sizeof(std::shared_ptr<void>));
    using Class = std::remove_cv_t<T>;
    Box* box = box_pool::Take();
    new (box->held) std::shared_ptr<Class>(std::const_pointer_cast<Class>(std::move(object)));
    box->tag = BoxClass<Class>();
    box->marker.store(kLiveBox, std::memory_order_relaxed);
    return box;
}

// Frees a handle Inspect<T> found Held. The object's last reference goes
// after the box is back in the pool: its destructor may free boxes itself.
template <class T>
void FreeBox(void* handle) noexcept
{
    Box* box = static_cast<Box*>(handle);
    std::shared_ptr<T>& held = Held<T>(handle);
    std::shared_ptr<T> last = std::move(held);
    held.~shared_ptr();
    box->marker.store(kDeletedBox, std::memory_order_relaxed);
    box_pool::Give(box);
}

} // namespace nf
