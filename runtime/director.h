// Directors: the subclasses through which the front end overrides the
// virtual operations of our classes.
//
// A director derives from its class first and from Swig::Director second,
// holds one callback per overridable operation in a DirectorSlots table (in
// the order director_connect receives them) and overrides each virtual in
// one line: with the slot connected it converts the arguments, calls the
// callback and converts its result; otherwise it runs the class's own
// implementation. Since the override sits in the virtual itself, a
// connected callback also answers the calls the system makes on its own.
//
//     class GadgetDirector : public Gadget, public Swig::Director {
//     public:
//         nf::DirectorSlots<void (*)(), char16_t* (*)()> slots;
//         void Run() override { slots.Dispatch<0>(NF_OWN(Gadget::Run)); }
//         std::wstring Name() override { return slots.Dispatch<1>(NF_OWN(Gadget::Name)); }
//         std::wstring NameExplicit() { return Gadget::Name(); }
//     };
//
// What crosses, decided by the operation's own types and the callback's:
//   argument  text                the UTF-16 characters, valid during the call
//             shared pointer      a new box the front end releases; null when empty
//             value class         a new owned copy the front end releases
//             collection          the caller's own container, valid during the call
//             bool, enum, number  the callback's integer type (0 or 1 for bool)
//   result    text                a buffer the director copies and then releases
//                                 (SWIG_DeleteWBuffer); null is the empty text
//             shared pointer      a box the front end keeps: its pointer is copied
//                                 out (one more owner); null is an empty pointer
//             bool, enum, number  converted from the callback's integer
//
// The export rows at the end make a director's new_, its director_connect
// and the exports that reach it through the run-time cast (the protected
// operations and the SwigExplicit twins).
#pragma once

#include "runtime/frame.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace Swig {
// The second base of every director; it carries nothing.
class Director {};
} // namespace Swig

namespace nf {

// The classes a callback receives as the caller's own object (its address,
// valid during the call) rather than as a copy: the collections. The
// standard containers are; a collection class of another shape says so
// with a specialisation.
template <class T>
struct DirectorPassesAddress : std::false_type {
};
template <class T, class A>
struct DirectorPassesAddress<std::vector<T, A>> : std::true_type {
};
template <class K, class V, class C, class A>
struct DirectorPassesAddress<std::map<K, V, C, A>> : std::true_type {
};

namespace director_detail {

using detail::bare;

// Each outgoing argument is first made in full (a text converted, a box or
// a copy allocated), all of them before the callback runs, so that a failed
// allocation releases what was made before; Pass then hands the value over
// and the front end owns it.
struct TextArgument {
    std::u16string text;
    const char16_t* Pass() const noexcept { return text.c_str(); }
};

template <class T>
class BoxArgument {
public:
    explicit BoxArgument(const std::shared_ptr<T>& object) : m_box(object ? NewBox(object) : nullptr) {}
    BoxArgument(BoxArgument&& other) noexcept : m_box(std::exchange(other.m_box, nullptr)) {}
    BoxArgument(const BoxArgument&) = delete;
    BoxArgument& operator=(const BoxArgument&) = delete;
    BoxArgument& operator=(BoxArgument&&) = delete;
    ~BoxArgument()
    {
        if (m_box != nullptr) {
            FreeBox<std::remove_cv_t<T>>(m_box);
        }
    }
    void* Pass() noexcept { return std::exchange(m_box, nullptr); }

private:
    void* m_box;
};

// Registered when made, so that the front end's handle checks as soon as it
// has it.
template <class T>
struct CopyArgument {
    explicit CopyArgument(const T& value) : copy(std::make_unique<T>(value))
    {
        plain_handles::Own(copy.get(), BoxClass<T>());
    }
    CopyArgument(CopyArgument&&) noexcept = default;
    CopyArgument(const CopyArgument&) = delete;
    CopyArgument& operator=(const CopyArgument&) = delete;
    CopyArgument& operator=(CopyArgument&&) = delete;
    ~CopyArgument()
    {
        if (copy) {
            plain_handles::End(copy.get());
        }
    }
    void* Pass() noexcept { return copy.release(); }

    std::unique_ptr<T> copy;
};

// The caller's own container, lent for the call: its handle reads as
// deleted once the call is over.
template <class T>
class AddressArgument {
public:
    explicit AddressArgument(const T& object)
        : m_object(plain_handles::Borrow(&object, BoxClass<T>(), plain_handles::Owner{}) ? &object : nullptr),
          m_address(&object)
    {
    }
    AddressArgument(AddressArgument&& other) noexcept
        : m_object(std::exchange(other.m_object, nullptr)), m_address(other.m_address)
    {
    }
    AddressArgument(const AddressArgument&) = delete;
    AddressArgument& operator=(const AddressArgument&) = delete;
    AddressArgument& operator=(AddressArgument&&) = delete;
    ~AddressArgument()
    {
        if (m_object != nullptr) {
            plain_handles::End(m_object);
        }
    }
    void* Pass() const noexcept { return const_cast<void*>(static_cast<const void*>(m_address)); }

private:
    const T* m_object; // set while this loan is the one to end
    const T* m_address;
};

template <class P>
struct ValueArgument {
    P value;
    P Pass() const noexcept { return value; }
};

// The outgoing form of an argument of type A for a callback parameter P.
template <class P, class A>
auto Outgoing(const A& value)
{
    using D = bare<A>;
    if constexpr (detail::is_string<D>) {
        return TextArgument{ToUtf16(value)};
    } else if constexpr (detail::is_shared_ptr<D>::value) {
        return BoxArgument<typename D::element_type>(value);
    } else if constexpr (DirectorPassesAddress<D>::value) {
        return AddressArgument<D>(value);
    } else if constexpr (std::is_class_v<D>) {
        static_assert(PlainClass<D>::value, "a class argument crosses as a shared pointer or a value class");
        return CopyArgument<D>(value);
    } else if constexpr (std::is_same_v<D, bool>) {
        return ValueArgument<P>{static_cast<P>(value ? 1 : 0)};
    } else {
        return ValueArgument<P>{static_cast<P>(value)};
    }
}

template <class F>
struct CallbackOf;
template <class Q, class... P>
struct CallbackOf<Q (*)(P...)> {
    using result = Q;
    using params = detail::TypeList<P...>;
};

// The operation's result R from the callback's result q.
template <class R, class Q>
R Incoming(Q q)
{
    if constexpr (detail::is_string<R>) {
        if (q == nullptr) {
            return R();
        }
        // Owned before it is read: released once, also when the copy fails.
        const std::unique_ptr<char16_t[], void (*)(char16_t*)> buffer(q, &FreeWBuffer);
        return FromUtf16(buffer.get());
    } else if constexpr (detail::is_shared_ptr<R>::value) {
        using T = std::remove_cv_t<typename R::element_type>;
        const BoxState state = Inspect<T>(q);
        if (state == BoxState::Held) {
            return Held<T>(const_cast<void*>(static_cast<const void*>(q)));
        }
        if (state != BoxState::Null) {
            detail::ReportBadBox<T>(state, "handle");
        }
        return R();
    } else if constexpr (std::is_same_v<R, bool>) {
        return q != 0;
    } else {
        return static_cast<R>(q);
    }
}

template <class R, class Q, class... P, class... A>
R Forward(Q (*callback)(P...), detail::TypeList<P...>, const A&... args)
{
    static_assert(sizeof...(P) == sizeof...(A), "the callback takes another number of arguments than the operation");
    std::tuple<decltype(Outgoing<P>(args))...> outgoing{Outgoing<P>(args)...};
    if constexpr (std::is_void_v<R>) {
        std::apply([&](auto&... a) { callback(a.Pass()...); }, outgoing);
    } else {
        return Incoming<R>(std::apply([&](auto&... a) { return callback(a.Pass()...); }, outgoing));
    }
}

} // namespace director_detail

// The callbacks of one director, in the order director_connect takes them;
// all null until the first connect.
template <class... Callbacks>
class DirectorSlots {
public:
    static constexpr std::size_t size = sizeof...(Callbacks);
    template <std::size_t I>
    using slot_t = std::tuple_element_t<I, std::tuple<Callbacks...>>;

    // Replaces every slot; null disconnects its operation.
    void Connect(Callbacks... callbacks) noexcept { m_slots = std::tuple<Callbacks...>(callbacks...); }

    // The operation behind slot I: its callback when connected, else own,
    // the class's implementation, with the same arguments.
    template <std::size_t I, class Own, class... A>
    std::invoke_result_t<Own&, A&...> Dispatch(Own&& own, A&&... args) const
    {
        using R = std::invoke_result_t<Own&, A&...>;
        static_assert(!std::is_reference_v<R>, "a callback's answer cannot stand behind a reference");
        using Callback = slot_t<I>;
        const Callback callback = std::get<I>(m_slots);
        if (callback == nullptr) {
            return std::invoke(own, args...);
        }
        return director_detail::Forward<std::remove_cvref_t<R>>(
            callback, typename director_detail::CallbackOf<Callback>::params{}, args...);
    }

private:
    std::tuple<Callbacks...> m_slots{};
};

// The class's own implementation of an operation, for Dispatch: a qualified
// call from inside the director, which never dispatches virtually.
#define NF_OWN(QualifiedMember)                                                                                        \
    [this](auto&&... nf_own_args) -> decltype(auto) {                                                                  \
        return this->QualifiedMember(std::forward<decltype(nf_own_args)>(nf_own_args)...);                             \
    }

// The director behind a handle's object. The front end's handles all come
// from new_ exports and so are directors; any other object is refused
// through the dispatch rather than cast blindly.
template <class Director, class T>
Director& DirectorOf(T& object)
{
    auto* director = dynamic_cast<Director*>(&object);
    if (director == nullptr) {
        const std::string name = TypeName<T>::known ? TypeText<T>() : std::string("object");
        throw std::invalid_argument(name + " handle is not a director");
    }
    return *director;
}

// A director's member as a callable of the frame over the handle's class T:
// the run-time cast, then the member.
template <class T, auto Member>
struct ViaDirector;
template <class T, class D, class R, class... A, R (D::*Member)(A...)>
struct ViaDirector<T, Member> {
    R operator()(T& object, A... args) const { return (DirectorOf<D>(object).*Member)(std::forward<A>(args)...); }
};
template <class T, class D, class R, class... A, R (D::*Member)(A...) const>
struct ViaDirector<T, Member> {
    R operator()(T& object, A... args) const { return (DirectorOf<D>(object).*Member)(std::forward<A>(args)...); }
};

// new_: a director with no callback connected, boxed as its class T.
template <class T, class Director>
void* CreateDirector()
{
    static_assert(std::is_base_of_v<T, Director> && std::is_base_of_v<Swig::Director, Director>);
    return detail::Frame<std::shared_ptr<T>>(
        detail::TypeList<>{}, detail::Lender{}, [] { return true; },
        []() -> std::shared_ptr<T> { return std::make_shared<Director>(); });
}

// director_connect: a null handle, a box of another class or an object that
// is no director is reported and connects nothing.
template <class T, class Director, class... Callbacks>
void ConnectDirector(void* self, Callbacks... callbacks)
{
    call<T>(self, [&](T& object) { DirectorOf<Director>(object).slots.Connect(callbacks...); });
}

// The type of a director's I-th callback, for the rows' parameter lists.
template <class Director, std::size_t I>
using director_slot_t = typename decltype(Director::slots)::template slot_t<I>;

} // namespace nf

// ------------------------------------------------------------ export rows

// new_<Prefix>: the director of class T.
#define NF_EXPORT_DIRECTOR_NEW(Prefix, T, Director)                                                                    \
    NF_EXPORT void* new_##Prefix()                                                                                     \
    {                                                                                                                  \
        return ::nf::CreateDirector<T, Director>();                                                                    \
    }

// <Prefix>_director_connect (handle, Count callbacks in slot order); Count
// is the director's number of slots, written out so that the parameter list
// can be.
#define NF_EXPORT_DIRECTOR_CONNECT(Prefix, T, Director, Count)                                                         \
    static_assert(decltype(Director::slots)::size == Count, "director_connect takes every slot");                      \
    NF_EXPORT void Prefix##_director_connect(void* self, NF_DIRECTOR_PARAMS_##Count(Director))                         \
    {                                                                                                                  \
        ::nf::ConnectDirector<T, Director>(self, NF_DIRECTOR_ARGS_##Count);                                            \
    }

// An export reaching Director::Member (without arguments) through the
// run-time cast of the handle's object of class T: the protected operations
// (the director's public override, so a callback answers) and the
// SwigExplicit twins (the director's explicit operation).
#define NF_EXPORT_DIRECTOR_CALL(Export, T, Director, Member)                                                           \
    NF_EXPORT ::nf::member_result_t<&Director::Member> Export(void* self)                                              \
    {                                                                                                                  \
        return ::nf::call<T>(self, ::nf::ViaDirector<T, &Director::Member>{});                                         \
    }

#define NF_DIRECTOR_SLOT(D, I) ::nf::director_slot_t<D, I> cb##I
#define NF_DIRECTOR_PARAMS_1(D) NF_DIRECTOR_SLOT(D, 0)
#define NF_DIRECTOR_PARAMS_2(D) NF_DIRECTOR_PARAMS_1(D), NF_DIRECTOR_SLOT(D, 1)
#define NF_DIRECTOR_PARAMS_3(D) NF_DIRECTOR_PARAMS_2(D), NF_DIRECTOR_SLOT(D, 2)
#define NF_DIRECTOR_PARAMS_4(D) NF_DIRECTOR_PARAMS_3(D), NF_DIRECTOR_SLOT(D, 3)
#define NF_DIRECTOR_PARAMS_5(D) NF_DIRECTOR_PARAMS_4(D), NF_DIRECTOR_SLOT(D, 4)
#define NF_DIRECTOR_PARAMS_6(D) NF_DIRECTOR_PARAMS_5(D), NF_DIRECTOR_SLOT(D, 5)
#define NF_DIRECTOR_PARAMS_7(D) NF_DIRECTOR_PARAMS_6(D), NF_DIRECTOR_SLOT(D, 6)
#define NF_DIRECTOR_PARAMS_8(D) NF_DIRECTOR_PARAMS_7(D), NF_DIRECTOR_SLOT(D, 7)
#define NF_DIRECTOR_PARAMS_9(D) NF_DIRECTOR_PARAMS_8(D), NF_DIRECTOR_SLOT(D, 8)
#define NF_DIRECTOR_PARAMS_10(D) NF_DIRECTOR_PARAMS_9(D), NF_DIRECTOR_SLOT(D, 9)
#define NF_DIRECTOR_PARAMS_11(D) NF_DIRECTOR_PARAMS_10(D), NF_DIRECTOR_SLOT(D, 10)
#define NF_DIRECTOR_PARAMS_12(D) NF_DIRECTOR_PARAMS_11(D), NF_DIRECTOR_SLOT(D, 11)
#define NF_DIRECTOR_PARAMS_13(D) NF_DIRECTOR_PARAMS_12(D), NF_DIRECTOR_SLOT(D, 12)
#define NF_DIRECTOR_PARAMS_14(D) NF_DIRECTOR_PARAMS_13(D), NF_DIRECTOR_SLOT(D, 13)
#define NF_DIRECTOR_PARAMS_15(D) NF_DIRECTOR_PARAMS_14(D), NF_DIRECTOR_SLOT(D, 14)
#define NF_DIRECTOR_PARAMS_16(D) NF_DIRECTOR_PARAMS_15(D), NF_DIRECTOR_SLOT(D, 15)
#define NF_DIRECTOR_PARAMS_17(D) NF_DIRECTOR_PARAMS_16(D), NF_DIRECTOR_SLOT(D, 16)
#define NF_DIRECTOR_PARAMS_18(D) NF_DIRECTOR_PARAMS_17(D), NF_DIRECTOR_SLOT(D, 17)
#define NF_DIRECTOR_PARAMS_19(D) NF_DIRECTOR_PARAMS_18(D), NF_DIRECTOR_SLOT(D, 18)
#define NF_DIRECTOR_PARAMS_20(D) NF_DIRECTOR_PARAMS_19(D), NF_DIRECTOR_SLOT(D, 19)
#define NF_DIRECTOR_ARGS_1 cb0
#define NF_DIRECTOR_ARGS_2 NF_DIRECTOR_ARGS_1, cb1
#define NF_DIRECTOR_ARGS_3 NF_DIRECTOR_ARGS_2, cb2
#define NF_DIRECTOR_ARGS_4 NF_DIRECTOR_ARGS_3, cb3
#define NF_DIRECTOR_ARGS_5 NF_DIRECTOR_ARGS_4, cb4
#define NF_DIRECTOR_ARGS_6 NF_DIRECTOR_ARGS_5, cb5
#define NF_DIRECTOR_ARGS_7 NF_DIRECTOR_ARGS_6, cb6
#define NF_DIRECTOR_ARGS_8 NF_DIRECTOR_ARGS_7, cb7
#define NF_DIRECTOR_ARGS_9 NF_DIRECTOR_ARGS_8, cb8
#define NF_DIRECTOR_ARGS_10 NF_DIRECTOR_ARGS_9, cb9
#define NF_DIRECTOR_ARGS_11 NF_DIRECTOR_ARGS_10, cb10
#define NF_DIRECTOR_ARGS_12 NF_DIRECTOR_ARGS_11, cb11
#define NF_DIRECTOR_ARGS_13 NF_DIRECTOR_ARGS_12, cb12
#define NF_DIRECTOR_ARGS_14 NF_DIRECTOR_ARGS_13, cb13
#define NF_DIRECTOR_ARGS_15 NF_DIRECTOR_ARGS_14, cb14
#define NF_DIRECTOR_ARGS_16 NF_DIRECTOR_ARGS_15, cb15
#define NF_DIRECTOR_ARGS_17 NF_DIRECTOR_ARGS_16, cb16
#define NF_DIRECTOR_ARGS_18 NF_DIRECTOR_ARGS_17, cb17
#define NF_DIRECTOR_ARGS_19 NF_DIRECTOR_ARGS_18, cb18
#define NF_DIRECTOR_ARGS_20 NF_DIRECTOR_ARGS_19, cb19
