// std::dynamic_pointer_cast with the common answers first. Whether an
// object is a Derived, and where its Derived is, follows from its most
// derived class alone, so the full cast (a walk of the class hierarchy)
// is needed once per class: an object of the target class itself is cast
// at once, and a class the full cast found to be a Derived at the address a
// static cast gives is kept in a few slots and cast statically after.
// Within this library each class has one type_info object (its classes
// are hidden from every other module): comparing addresses is exact when it
// says yes, and a no only costs the full cast.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace nf {

namespace detail {

inline constexpr std::size_t kKnownCastClasses = 4;

// The classes found to be a Derived, per pair of classes; a slot once set
// keeps its class.
template <class Derived, class Base>
inline std::atomic<const std::type_info*> known_cast_classes[kKnownCastClasses] = {};

} // namespace detail

template <class Derived, class Base>
std::shared_ptr<Derived> SharedCast(std::shared_ptr<Base>&& base) noexcept
{
    if constexpr (std::is_polymorphic_v<Base> && requires(Base * b) { static_cast<Derived*>(b); }) {
        if (!base) {
            return nullptr;
        }
        const std::type_info* type = &typeid(*base);
        if (type == &typeid(Derived)) [[likely]] {
            return std::static_pointer_cast<Derived>(std::move(base));
        }
        auto& known = detail::known_cast_classes<Derived, Base>;
        for (const auto& slot : known) {
            const std::type_info* kept = slot.load(std::memory_order_relaxed);
            if (kept == type) {
                return std::static_pointer_cast<Derived>(std::move(base));
            }
            if (kept == nullptr) {
                break;
            }
        }
        Derived* derived = dynamic_cast<Derived*>(base.get());
        if (derived == nullptr) {
            return nullptr;
        }
        if (derived == static_cast<Derived*>(base.get())) {
            for (auto& slot : known) {
                const std::type_info* empty = nullptr;
                if (slot.compare_exchange_strong(empty, type, std::memory_order_relaxed) || empty == type) {
                    break;
                }
            }
        }
        return std::shared_ptr<Derived>(std::move(base), derived);
    } else {
        return std::dynamic_pointer_cast<Derived>(std::move(base));
    }
}

template <class Derived, class Base>
std::shared_ptr<Derived> SharedCast(const std::shared_ptr<Base>& base) noexcept
{
    return SharedCast<Derived>(std::shared_ptr<Base>(base));
}

} // namespace nf
