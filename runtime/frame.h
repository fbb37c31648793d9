// The call frame every export goes through.
//
//     NF_EXPORT int NorvaFramework_Pdf_PdfDocument_AuthenticationMode_get(void* self) {
//         return nf::call<PdfDocument>(self, &PdfDocument::GetAuthenticationMode);
//     }
//
// The member's own signature drives the conversions: the frame tests the
// required (plain-pointer) arguments first and reports a null one through the
// argument-null callback, unboxes the object and its shared-pointer
// arguments, copies string arguments (null reads as empty; a member that
// takes nf::KeyText gets a short ASCII key as bytes in place), calls the member
// inside one try block, converts the result, and turns any exception into
// exactly one callback followed by the zero value of the result type.
//
// Entry points:
//   call<Self>(self, member-or-lambda, args...)  a member of a boxed or plain object
//   call_static(function-or-lambda, args...)     a static member or free function
//   create<T, CtorParams...>(args...)            a new_ export
//   named(pointer, "type text")                  a required argument whose export
//                                                declares another type text
//
// How a type crosses is decided by the traits of runtime/crossing.h and
// those below: classes declared with NF_PLAIN_CLASS (value classes) and the
// standard containers (collections) cross as plain pointers, every other
// class as a box holding its std::shared_ptr (runtime/box.h). Every plain
// object the frame hands out is registered (runtime/plain_handles.h), so that
// plain handles are checked before they are read as boxes are: a handle of
// another class or a deleted one is reported through the argument callback,
// like a null one.
#pragma once

#include "runtime/boundary.h"
#include "runtime/box.h"
#include "runtime/callbacks.h"
#include "runtime/crossing.h"
#include "runtime/norva_exception.h"
#include "runtime/plain_handles.h"
#include "runtime/shared_cast.h"
#include "runtime/utf16.h"
#include "runtime/xml_writer.h"
#include "runtime/xml_writer_bridge.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace nf {

// ------------------------------------------------- traits of the standard types

// The standard containers are collections: plain pointers.
template <class T, class A>
struct PlainClass<std::vector<T, A>> : std::true_type {
};
template <class K, class V, class C, class A>
struct PlainClass<std::map<K, V, C, A>> : std::true_type {
};

template <>
struct TypeName<std::wstring> {
    static constexpr bool known = true;
    static constexpr const char* text = "std::wstring";
};

template <class T>
std::string TypeText();

template <class T>
struct TypeName<std::shared_ptr<T>> {
    static constexpr bool known = TypeName<T>::known;
    static std::string Get() { return TypeText<T>() + "SmartPtr"; }
};
template <class T, class A>
struct TypeName<std::vector<T, A>> {
    static constexpr bool known = TypeName<T>::known;
    static std::string Get() { return "std::vector< " + TypeText<T>() + " >"; }
};
template <class V>
struct TypeName<std::map<std::wstring, std::shared_ptr<V>>> {
    static constexpr bool known = TypeName<V>::known;
    static std::string Get()
    {
        return "std::map< std::wstring,std::shared_ptr< " + TypeText<V>() + " >,std::less< std::wstring > >";
    }
};

// The type text of T: its literal, or the text its specialisation composes.
template <class T>
std::string TypeText()
{
    if constexpr (requires { TypeName<T>::Get(); }) {
        return TypeName<T>::Get();
    } else {
        return TypeName<T>::text;
    }
}

// A required pointer argument together with the type text its export declares.
struct Named {
    void* pointer;
    const char* type;
};
inline Named named(void* pointer, const char* type)
{
    return Named{pointer, type};
}

// Deleter of non-owning boxes: a plain-pointer result of a reference class.
struct SWIG_null_deleter {
    void operator()(const void*) const noexcept {}
};

namespace detail {

template <class T>
using bare = std::remove_cvref_t<T>;

template <class T>
struct is_shared_ptr : std::false_type {
};
template <class T>
struct is_shared_ptr<std::shared_ptr<T>> : std::true_type {
};

template <class T>
inline constexpr bool is_string = std::is_same_v<bare<T>, std::wstring>;
template <class T>
inline constexpr bool is_key = std::is_same_v<bare<T>, KeyText>;
template <class T>
inline constexpr bool is_plain = std::is_class_v<bare<T>>&& PlainClass<bare<T>>::value;
template <class T>
inline constexpr bool is_writer = std::is_same_v<bare<T>, NorvaFramework::Interop::IXmlWriter>;
// A plain object taken by pointer: null is allowed, anything else is checked.
template <class T>
inline constexpr bool is_plain_pointer =
    std::is_pointer_v<bare<T>>&& std::is_class_v<std::remove_cv_t<std::remove_pointer_t<bare<T>>>>&&
        PlainClass<std::remove_cv_t<std::remove_pointer_t<bare<T>>>>::value;
// A class held by shared pointer and passed as a reference or value.
template <class T>
inline constexpr bool is_boxed_object = std::is_class_v<bare<T>> && !is_plain<T> && !is_string<T> && !is_key<T> &&
                                        !is_writer<T> && !is_shared_ptr<bare<T>>::value;

template <class... T>
struct TypeList {
};

template <class List>
struct DropFirst;
template <class First, class... Rest>
struct DropFirst<TypeList<First, Rest...>> {
    using type = TypeList<Rest...>;
};

// Signatures of members, functions and (non-generic) lambdas.
template <class F, class = void>
struct Callable;
template <class R, class C, class... A>
struct Callable<R (C::*)(A...)> {
    using result = R;
    using params = TypeList<A...>;
    static constexpr bool member = true;
};
template <class R, class C, class... A>
struct Callable<R (C::*)(A...) const> : Callable<R (C::*)(A...)> {
};
template <class R, class C, class... A>
struct Callable<R (C::*)(A...) noexcept> : Callable<R (C::*)(A...)> {
};
template <class R, class C, class... A>
struct Callable<R (C::*)(A...) const noexcept> : Callable<R (C::*)(A...)> {
};
template <class R, class... A>
struct Callable<R (*)(A...)> {
    using result = R;
    using params = TypeList<A...>;
    static constexpr bool member = false;
};
template <class R, class... A>
struct Callable<R (*)(A...) noexcept> : Callable<R (*)(A...)> {
};
template <class F>
struct Callable<F, std::void_t<decltype(&F::operator())>> {
    using result = typename Callable<decltype(&F::operator())>::result;
    using params = typename Callable<decltype(&F::operator())>::params;
    static constexpr bool member = false;
};

inline void* PointerOf(void* p)
{
    return p;
}
inline void* PointerOf(const void* p)
{
    return const_cast<void*>(p);
}
inline void* PointerOf(const Named& n)
{
    return n.pointer;
}
inline void* PointerOf(std::nullptr_t)
{
    return nullptr;
}
inline const char* TypeTextOf(const Named& n)
{
    return n.type;
}
template <class B>
const char* TypeTextOf(const B&)
{
    return nullptr;
}

// ------------------------------------------------------------ argument rules

// A boxed class the member takes by value (DateTime, TimeSpan): its box is
// as required as a plain value-class pointer.
template <class P>
inline constexpr bool is_boxed_value = is_boxed_object<P> && !std::is_reference_v<P>;

// A handle argument: a box of a class, whether the member takes the shared
// pointer or the object.
template <class P>
inline constexpr bool is_box_argument = is_shared_ptr<bare<P>>::value || is_boxed_object<P>;

template <class P, class = void>
struct BoxedClass {
    using type = bare<P>;
};
template <class P>
struct BoxedClass<P, std::enable_if_t<is_shared_ptr<bare<P>>::value>> {
    using type = typename bare<P>::element_type;
};

// A handle that is not a live box of the class expected is reported and
// never read; role is "self handle" or "handle". The generic members call
// this outside a frame, so it throws nothing: without memory for the text,
// the report goes without the class's name.
template <class T>
[[gnu::cold, gnu::noinline]] bool ReportBadBox(BoxState state, const char* role) noexcept
{
    const char* what = state == BoxState::Deleted ? " has been deleted" : " is of another class";
    try {
        std::string message = TypeName<T>::known ? TypeText<T>() + " " : std::string();
        message += role;
        message += what;
        ReportArgument(message.c_str());
    } catch (...) {
        ReportArgument(state == BoxState::Deleted ? "handle has been deleted" : "handle is of another class");
    }
    return false;
}

template <class P>
void ReportNullArgument(const char* declared)
{
    static_assert(TypeName<bare<P>>::known, "declare the type with NF_PLAIN_CLASS or pass nf::named");
    const std::string type = declared != nullptr ? std::string(declared) : TypeText<bare<P>>();
    std::string message;
    if constexpr (!std::is_reference_v<P>) {
        message = "Attempt to dereference null " + type + " const";
    } else if constexpr (std::is_const_v<std::remove_reference_t<P>>) {
        message = type + " const & type is null";
    } else {
        message = type + " & type is null";
    }
    ReportArgumentNull(message.c_str());
}

// A plain handle that is not a live object of class T, reported as a bad
// box is.
template <class T>
bool PlainPresent(void* pointer)
{
    const BoxState state = plain_handles::Inspect(pointer, BoxClass<T>());
    return state == BoxState::Held || ReportBadBox<T>(state, "handle");
}

// Rule 1: a null plain pointer where the member takes a value-class or
// collection, or a null box where it takes a boxed class by value, is
// reported with the message its declaration gives; a box of another class
// or a deleted box, wherever a box is taken, and a plain handle that is
// not a live object of its class, are reported as such.
template <class P, class B>
bool Present(const B& b)
{
    if constexpr (is_box_argument<P>) {
        using T = typename BoxedClass<P>::type;
        const BoxState state = Inspect<T>(PointerOf(b));
        if (state == BoxState::Held) {
            return true;
        }
        if (state != BoxState::Null) {
            return ReportBadBox<T>(state, "handle");
        }
        if constexpr (is_boxed_value<P>) {
            ReportNullArgument<P>(TypeTextOf(b));
            return false;
        } else {
            return true;
        }
    } else if constexpr (is_plain<P>) {
        if (PointerOf(b) != nullptr) {
            return PlainPresent<bare<P>>(PointerOf(b));
        }
        ReportNullArgument<P>(TypeTextOf(b));
        return false;
    } else if constexpr (is_plain_pointer<P>) {
        return PointerOf(b) == nullptr || PlainPresent<std::remove_cv_t<std::remove_pointer_t<bare<P>>>>(PointerOf(b));
    } else {
        return true;
    }
}

template <class P>
using storage_t = std::conditional_t<
    is_string<P>, std::wstring,
    std::conditional_t<is_key<P>, KeyText,
                       std::conditional_t<is_writer<P>, SWIG_IXmlWriter,
                                          std::conditional_t<is_plain<P>, bare<P>*,
                                                             std::conditional_t<is_boxed_object<P>,
                                                                                std::shared_ptr<bare<P>>, bare<P>>>>>>;

template <class P, class B>
storage_t<P> Convert(const B& b)
{
    using D = bare<P>;
    if constexpr (is_string<P>) {
        return FromUtf16(b);
    } else if constexpr (is_key<P>) {
        return KeyText(b);
    } else if constexpr (is_writer<P>) {
        return SWIG_IXmlWriter(PointerOf(b));
    } else if constexpr (is_plain<P>) {
        return static_cast<D*>(PointerOf(b));
    } else if constexpr (is_box_argument<P>) {
        // Present found the box live and of the class.
        using T = typename BoxedClass<P>::type;
        void* box = PointerOf(b);
        return box != nullptr ? Held<T>(box) : std::shared_ptr<T>();
    } else if constexpr (std::is_same_v<D, bool>) {
        return b != 0;
    } else if constexpr (std::is_pointer_v<D> && std::is_function_v<std::remove_pointer_t<D>>) {
        // A callback the front end hands in, passed on as it came.
        if constexpr (std::is_same_v<B, D>) {
            return b;
        } else {
            return reinterpret_cast<D>(PointerOf(b));
        }
    } else if constexpr (std::is_pointer_v<D>) {
        return static_cast<D>(PointerOf(b));
    } else {
        return static_cast<D>(b);
    }
}

template <class P>
decltype(auto) Pass(storage_t<P>& held)
{
    if constexpr (is_plain<P>) {
        return static_cast<P>(*held);
    } else if constexpr (is_boxed_object<P>) {
        if (!held) {
            throw std::invalid_argument("ArgumentNull");
        }
        return static_cast<P>(*held);
    } else if constexpr (std::is_reference_v<P>) {
        return static_cast<P>(held);
    } else {
        return std::move(held);
    }
}

// ------------------------------------------------------------- result rules

template <class R>
constexpr auto BoundaryTag()
{
    using D = bare<R>;
    if constexpr (std::is_void_v<R>) {
        return std::type_identity<void>{};
    } else if constexpr (std::is_same_v<D, bool>) {
        return std::type_identity<uint32_t>{};
    } else if constexpr (std::is_enum_v<D>) {
        return std::type_identity<int32_t>{};
    } else if constexpr (std::is_arithmetic_v<D>) {
        return std::type_identity<D>{};
    } else if constexpr (is_string<R> && std::is_reference_v<R>) {
        return std::type_identity<const char16_t*>{};
    } else if constexpr (is_string<R>) {
        return std::type_identity<char16_t*>{};
    } else {
        return std::type_identity<void*>{};
    }
}

} // namespace detail

// The type a member's result has at the boundary.
template <class R>
using boundary_t = typename decltype(detail::BoundaryTag<R>())::type;

namespace detail {

template <class P>
constexpr auto ArgumentTag()
{
    using D = bare<P>;
    if constexpr (std::is_same_v<D, bool>) {
        return std::type_identity<uint32_t>{};
    } else if constexpr (std::is_enum_v<D>) {
        return std::type_identity<int32_t>{};
    } else if constexpr (std::is_arithmetic_v<D>) {
        return std::type_identity<D>{};
    } else if constexpr (is_string<P> || is_key<P>) {
        return std::type_identity<const char16_t*>{};
    } else if constexpr (std::is_pointer_v<D> && std::is_function_v<std::remove_pointer_t<D>>) {
        return std::type_identity<D>{};
    } else {
        return std::type_identity<void*>{};
    }
}

template <class List>
struct AsTuple;
template <class... A>
struct AsTuple<TypeList<A...>> {
    using type = std::tuple<A...>;
};

} // namespace detail

// The type a member's parameter has at the boundary.
template <class P>
using argument_t = typename decltype(detail::ArgumentTag<P>())::type;

// Boundary types of a (non-overloaded) member's result and I-th parameter,
// for the one-line export macros below.
template <auto Member>
using member_result_t = boundary_t<typename detail::Callable<decltype(Member)>::result>;
template <auto Member, std::size_t I = 0>
using member_argument_t = argument_t<
    std::tuple_element_t<I, typename detail::AsTuple<typename detail::Callable<decltype(Member)>::params>::type>>;

namespace detail {

// The lock that serialises the calls on an object: a class names it with a
// SerialisingLock(const T&) found by argument-dependent lookup, and an object
// taken from a document (one with GetNativeDocument) has the lock of its
// engine document. Null for an object of no document.
template <class T>
const std::shared_ptr<std::recursive_mutex>* SerialisingLockOf(const T& object)
{
    if constexpr (requires { SerialisingLock(object); }) {
        return &SerialisingLock(object);
    } else if constexpr (requires { object.GetNativeDocument(); }) {
        static_assert(
            requires { SerialisingLock(*object.GetNativeDocument()); },
            "the engine document's lock is declared beside the engine document's class");
        const auto& document = object.GetNativeDocument();
        return document ? &SerialisingLock(*document) : nullptr;
    } else {
        return nullptr;
    }
}

// Who lends what a member returns by reference: the object the member ran
// on. A plain result handed out by reference is registered as borrowed from
// it, alive while it is.
struct Lender {
    void* self = nullptr;
    plain_handles::Owner (*owner)(void* self) = nullptr;

    plain_handles::Owner Get() const { return owner != nullptr ? owner(self) : plain_handles::Owner{}; }
};

template <class T>
plain_handles::Owner LenderOf(void* self)
{
    if constexpr (PlainClass<T>::value) {
        return plain_handles::OwnerOfPlain(self);
    } else {
        const std::shared_ptr<T>& object = Held<T>(self);
        const std::shared_ptr<std::recursive_mutex>* lock = SerialisingLockOf(*object);
        return plain_handles::Owner{object, nullptr, lock != nullptr ? *lock : nullptr};
    }
}

// A new plain object the front end owns, registered before it crosses.
template <class D, class... A>
void* NewPlain(const plain_handles::Owner& owner, A&&... a)
{
    std::unique_ptr<D> object;
    if constexpr (std::is_aggregate_v<D>) {
        // Braces for aggregates: clang before 16 has no parenthesised
        // aggregate initialisation.
        object.reset(new D{std::forward<A>(a)...});
    } else {
        object.reset(new D(std::forward<A>(a)...));
    }
    plain_handles::Own(object.get(), BoxClass<D>(), owner);
    return object.release();
}

template <class D>
void* LendPlain(const D* object, const Lender& lender)
{
    plain_handles::Borrow(object, BoxClass<D>(), lender.Get());
    return const_cast<void*>(static_cast<const void*>(object));
}

template <class R, class V>
boundary_t<R> ToBoundary(V&& value, const Lender& lender)
{
    using D = bare<R>;
    if constexpr (std::is_same_v<D, bool>) {
        return value ? 1u : 0u;
    } else if constexpr (std::is_enum_v<D>) {
        return static_cast<int32_t>(value);
    } else if constexpr (std::is_arithmetic_v<D>) {
        return value;
    } else if constexpr (is_string<R> && std::is_reference_v<R>) {
        return ThreadUtf16(value);
    } else if constexpr (is_string<R>) {
        return NewWBuffer(value);
    } else if constexpr (is_shared_ptr<D>::value) {
        return value ? NewBox(std::forward<V>(value)) : nullptr;
    } else if constexpr (std::is_pointer_v<D>) {
        using Pointee = std::remove_cv_t<std::remove_pointer_t<D>>;
        if constexpr (std::is_class_v<Pointee> && !PlainClass<Pointee>::value) {
            return value != nullptr ? NewBox(std::shared_ptr<Pointee>(const_cast<Pointee*>(value), SWIG_null_deleter()))
                                    : nullptr;
        } else if constexpr (std::is_class_v<Pointee>) {
            // A new plain object the member made for the front end (a map's
            // key iterator): the front end's to delete, readable while what
            // it was made from lives.
            if (value != nullptr) {
                std::unique_ptr<Pointee> owned(const_cast<Pointee*>(value));
                plain_handles::Own(owned.get(), BoxClass<Pointee>(), lender.Get());
                return owned.release();
            }
            return nullptr;
        } else {
            return const_cast<void*>(static_cast<const void*>(value));
        }
    } else if constexpr (is_plain<R> && std::is_reference_v<R>) {
        return LendPlain<D>(&value, lender);
    } else if constexpr (is_plain<R>) {
        return NewPlain<D>(plain_handles::Owner{}, std::forward<V>(value));
    } else if constexpr (std::is_reference_v<R>) {
        return NewBox(std::shared_ptr<D>(const_cast<D*>(&value), SWIG_null_deleter()));
    } else {
        // A boxed value class (DateTime, TimeSpan) returned by value: a new
        // box owning the result.
        return NewBox(std::make_shared<D>(std::forward<V>(value)));
    }
}

template <class R, class... P, std::size_t... I, class Invoke, class Held>
decltype(auto) InvokeHeld(TypeList<P...>, std::index_sequence<I...>, Invoke& invoke, Held& held)
{
    return invoke(Pass<P>(std::get<I>(held))...);
}

// The frame itself: the only try block of the boundary.
template <class R, class... P, class Guard, class Invoke, class... B>
boundary_t<R> Frame(TypeList<P...> params, const Lender& lender, Guard&& guard, Invoke&& invoke, const B&... b)
{
    static_assert(sizeof...(P) == sizeof...(B), "the export passes another number of arguments than the member takes");
    try {
        if (!(Present<P>(b) && ...) || !guard()) {
            return boundary_t<R>();
        }
        std::tuple<storage_t<P>...> held{Convert<P>(b)...};
        if constexpr (std::is_void_v<R>) {
            InvokeHeld<R>(params, std::index_sequence_for<P...>{}, invoke, held);
        } else {
            return ToBoundary<R>(InvokeHeld<R>(params, std::index_sequence_for<P...>{}, invoke, held), lender);
        }
    } catch (const NorvaFramework::norva_exception& e) {
        SetPendingNorvaException(e);
    } catch (const std::exception& e) {
        SetPendingStdException(e);
    }
    return boundary_t<R>();
}

template <class Self>
bool ReportNullSelf()
{
    const std::string message =
        TypeName<Self>::known ? TypeText<Self>() + " self handle is null" : std::string("self handle is null");
    ReportArgumentNull(message.c_str());
    return false;
}

// The object a handle stands for, or null: a null handle reported only when
// reportNull says so, a box of another class or a deleted box always, and
// never read.
template <class T>
[[gnu::cold, gnu::noinline]] void ReportUnboxed(void* handle, const char* role, bool reportNull)
{
    BoxState state = BoxState::Null;
    if constexpr (PlainClass<T>::value) {
        state = plain_handles::Inspect(handle, BoxClass<T>());
    } else {
        state = Inspect<T>(handle);
    }
    if (state == BoxState::OtherClass || state == BoxState::Deleted) {
        ReportBadBox<T>(state, role);
    } else if (reportNull) {
        ReportNullSelf<T>();
    }
}

// For a plain object, lock (when given) receives the lock of the object it
// is borrowed from.
template <class T>
[[gnu::always_inline]] inline T* Unbox(void* handle, const char* role, bool reportNull,
                                       std::shared_ptr<std::recursive_mutex>* lock = nullptr)
{
    T* object = nullptr;
    if constexpr (PlainClass<T>::value) {
        if (plain_handles::Inspect(handle, BoxClass<T>(), lock) == BoxState::Held) [[likely]] {
            object = static_cast<T*>(handle);
        }
    } else if (Inspect<T>(handle) == BoxState::Held) [[likely]] {
        object = Held<T>(handle).get();
    }
    if (object == nullptr) [[unlikely]] {
        ReportUnboxed<T>(handle, role, reportNull);
    }
    return object;
}

} // namespace detail

// --------------------------------------------------------------- entry points

template <class Self, class F, class... B>
auto call(void* self, F f, const B&... b) -> boundary_t<typename detail::Callable<F>::result>
{
    using C = detail::Callable<F>;
    using R = typename C::result;
    Self* object = nullptr;
    // A plain object lent by a document is serialised with the document.
    std::shared_ptr<std::recursive_mutex> lentLock;
    // Released after the result has crossed: it may still read the object.
    std::unique_lock<std::recursive_mutex> serialised;
    auto guard = [&] {
        object = detail::Unbox<Self>(self, "self handle", true, &lentLock);
        if (object == nullptr) {
            return false;
        }
        const std::shared_ptr<std::recursive_mutex>* lock = &lentLock;
        if constexpr (!PlainClass<Self>::value) {
            lock = detail::SerialisingLockOf(*object);
        }
        if (lock != nullptr && *lock) {
            serialised = std::unique_lock(**lock);
        }
        return true;
    };
    const detail::Lender lender{self, &detail::LenderOf<Self>};
    if constexpr (C::member) {
        return detail::Frame<R>(
            typename C::params{}, lender, guard,
            [&](auto&&... a) -> R { return (object->*f)(std::forward<decltype(a)>(a)...); }, b...);
    } else {
        return detail::Frame<R>(
            typename detail::DropFirst<typename C::params>::type{}, lender, guard,
            [&](auto&&... a) -> R { return f(*object, std::forward<decltype(a)>(a)...); }, b...);
    }
}

template <class F, class... B>
auto call_static(F f, const B&... b) -> boundary_t<typename detail::Callable<F>::result>
{
    using C = detail::Callable<F>;
    using R = typename C::result;
    return detail::Frame<R>(
        typename C::params{}, detail::Lender{}, [] { return true; },
        [&](auto&&... a) -> R { return f(std::forward<decltype(a)>(a)...); }, b...);
}

template <class T, class... Params, class... B>
void* create(const B&... b)
{
    if constexpr (PlainClass<T>::value) {
        return detail::Frame<void*>(
            detail::TypeList<Params...>{}, detail::Lender{}, [] { return true; },
            [](auto&&... a) { return detail::NewPlain<T>(plain_handles::Owner{}, std::forward<decltype(a)>(a)...); },
            b...);
    } else {
        return detail::Frame<std::shared_ptr<T>>(
            detail::TypeList<Params...>{}, detail::Lender{}, [] { return true; },
            [](auto&&... a) { return std::make_shared<T>(std::forward<decltype(a)>(a)...); }, b...);
    }
}

// ------------------------------------------------------ generic class members

// delete_: a handle of another class, a deleted one, or a plain object the
// front end only borrows frees nothing.
template <class T>
void Destroy(void* self) noexcept
{
    if constexpr (PlainClass<T>::value) {
        plain_handles::Ownership ownership = plain_handles::Ownership::Other;
        const BoxState state = plain_handles::InspectForDelete(self, BoxClass<T>(), ownership);
        if (state == BoxState::Held && ownership == plain_handles::Ownership::Owned) {
            static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__,
                          "plain objects come from the plain operator new");
            static_cast<T*>(self)->~T();
            plain_handles::Retire(self);
        } else if (state == BoxState::Held) {
            detail::ReportBadBox<T>(BoxState::OtherClass, "handle");
        } else if (state != BoxState::Null) {
            detail::ReportBadBox<T>(state, "handle");
        }
    } else {
        const BoxState state = Inspect<T>(self);
        if (state == BoxState::Held) {
            FreeBox<T>(self);
        } else if (state != BoxState::Null) {
            detail::ReportBadBox<T>(state, "handle");
        }
    }
}

// A new box of the base sharing the object; null for a null box. Through
// the frame: a bad box or a failure to make the new one is reported once.
template <class Derived, class Base>
void* Upcast(void* self) noexcept
{
    return detail::Frame<std::shared_ptr<Base>>(
        detail::TypeList<std::shared_ptr<Derived>>{}, detail::Lender{}, [] { return true; },
        [](std::shared_ptr<Derived> derived) -> std::shared_ptr<Base> { return derived; }, self);
}

// A new box of Derived when the base box's object is one, else null without
// a report: asking is not failing.
template <class Base, class Derived>
void* DynamicCastBox(void* other) noexcept
{
    return detail::Frame<std::shared_ptr<Derived>>(
        detail::TypeList<std::shared_ptr<Base>>{}, detail::Lender{}, [] { return true; },
        [](std::shared_ptr<Base> base) { return SharedCast<Derived>(std::move(base)); }, other);
}

// Both halves of the address go into the hash: objects whose addresses
// differ only above the low 32 bits do not share it by construction.
template <class T>
int32_t NativeHashCodeOf(const T* object) noexcept
{
    const auto address = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(object));
    return static_cast<int32_t>(static_cast<uint32_t>(address ^ (address >> 32)));
}

template <class T>
int32_t NativeHashCode(void* self) noexcept
{
    return NativeHashCodeOf(detail::Unbox<T>(self, "self handle", false));
}

template <class T>
uint32_t IsEqualBox(void* self, void* other) noexcept
{
    T* theirs = detail::Unbox<T>(other, "handle", false);
    if (theirs == nullptr) {
        return 0;
    }
    // The objects themselves, not their hashes: a hash is narrower than an
    // address.
    const T* mine = detail::Unbox<T>(self, "self handle", false);
    return mine != nullptr && mine == theirs ? 1u : 0u;
}

} // namespace nf

// The rows are part of the frame to every export file that includes it.
#include "runtime/export_rows.h"
