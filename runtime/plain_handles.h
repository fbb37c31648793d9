// Plain handles: what the front end's handle of a value class or a
// collection points at is the object itself, with no box around it. So that
// such a handle can be checked like a box before it is read, every plain
// object the library hands out is registered here with the tag of its exact
// class (BoxClass<T>) and whether it is still alive:
//
//   owned     the front end owns the object (a new_, a value result, a copy
//             given to a callback) until its delete_;
//   borrowed  the object lives inside another one (a collection a member
//             returns by reference, a container a callback reads in place):
//             it is alive while its owner is, a box's object (tracked by a
//             weak pointer) or another plain object (tracked by its
//             registration), or until the library ends the loan.
//
// A handle never registered, or of another class, reads OtherClass; a
// handle whose object was deleted (or whose owner is gone) reads Deleted.
// Registrations of dead objects are kept for a while so that a stale handle
// is told as deleted, and dropped in sweeps as the table grows.
#pragma once

#include "runtime/box.h"

#include <memory>
#include <mutex>

namespace nf::plain_handles {

// Who keeps a borrowed object alive, and the lock that serialises the calls
// on it (the owner's, when it has one).
struct Owner {
    std::weak_ptr<const void> box; // the object of a box, when the owner is boxed
    const void* plain = nullptr;   // a registered plain object, when it is plain
    std::shared_ptr<std::recursive_mutex> lock;
};

// Both throw std::bad_alloc; a new registration of an address replaces the
// one before (the heap hands addresses out again). An owned object made from
// another (a map's key iterator) names it as its owner: it is read only
// while that lives, and deleted by the front end whenever.
void Own(const void* object, const void* tag, const Owner& owner = {});
// Borrow keeps a live registration of the object as it is and says so
// with false: only the one who made a loan ends it.
bool Borrow(const void* object, const void* tag, const Owner& owner);

// The loan is over, or the object is gone.
void End(const void* object) noexcept;
// The delete_ of an owned object whose destructor has run: its memory (from
// the global operator new) goes back to the heap only after many other
// deletes, so that its handle reads as deleted meanwhile.
void Retire(void* object) noexcept;

// What a handle is, for a reader that expects an object of the tagged class;
// for a Held one, lock (when asked for) receives the lock of its owner.
BoxState Inspect(const void* object, const void* tag, std::shared_ptr<std::recursive_mutex>* lock = nullptr) noexcept;

// What a handle is for its delete_: Held only for a live object of the class
// that the front end owns; a borrowed one reads Borrowed.
enum class Ownership { Owned, Borrowed, Other };
BoxState InspectForDelete(const void* object, const void* tag, Ownership& ownership) noexcept;

// The owner to give to what a plain object lends out: the object itself.
inline Owner OwnerOfPlain(const void* object)
{
    return Owner{{}, object, nullptr};
}

} // namespace nf::plain_handles
