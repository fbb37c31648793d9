// The call frame every export goes through.
//
//     NF_EXPORT int NorvaFramework_Pdf_PdfDocument_AuthenticationMode_get(void* self) {
//         return nf::call<PdfDocument>(self, &PdfDocument::GetAuthenticationMode);
//     }
//
// The member's own signature drives the conversions: the frame tests the
// required (plain-pointer) arguments first and reports a null one through the
// argument-null callback, unboxes the object and its shared-pointer
// arguments, copies string arguments (null reads as empty), calls the member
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
// How a type crosses is decided by the traits below: classes declared with
// NF_PLAIN_CLASS (value classes) and the standard containers (collections)
// cross as plain pointers, every other class as a box holding its
// std::shared_ptr.
#pragma once

#include "foundation/exceptions.h"
#include "interop/xml_writer.h"
#include "runtime/boundary.h"
#include "runtime/callbacks.h"
#include "runtime/utf16.h"
#include "runtime/xml_writer_bridge.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace nf {

// ---------------------------------------------------------------- type traits

// Classes that cross as plain pointers owned by the front end.
template <class T>
struct PlainClass : std::false_type {};
template <class T, class A>
struct PlainClass<std::vector<T, A>> : std::true_type {};
template <class K, class V, class C, class A>
struct PlainClass<std::map<K, V, C, A>> : std::true_type {};

// The type text of argument-null messages, as the exports declare the type.
template <class T>
struct TypeName {
    static constexpr bool known = false;
    static std::string Get() { return "object"; }
};

#define NF_TYPE_NAME_AS(T, text)                                                                                       \
    template <>                                                                                                        \
    struct nf::TypeName<T> {                                                                                           \
        static constexpr bool known = true;                                                                            \
        static std::string Get() { return text; }                                                                      \
    }

// Declares a class (fully qualified, at global scope) that crosses as a
// plain pointer; its type text is its qualified name.
#define NF_PLAIN_CLASS(T)                                                                                              \
    template <>                                                                                                        \
    struct nf::PlainClass<T> : std::true_type {};                                                                      \
    NF_TYPE_NAME_AS(T, #T)

// Declares a boxed class's type text (used in messages about it).
#define NF_TYPE_NAME(T) NF_TYPE_NAME_AS(T, #T)

template <>
struct TypeName<int> {
    static constexpr bool known = true;
    static std::string Get() { return "int"; }
};
template <>
struct TypeName<float> {
    static constexpr bool known = true;
    static std::string Get() { return "float"; }
};
template <>
struct TypeName<unsigned char> {
    static constexpr bool known = true;
    static std::string Get() { return "unsigned char"; }
};
template <>
struct TypeName<std::wstring> {
    static constexpr bool known = true;
    static std::string Get() { return "std::wstring"; }
};
template <class T>
struct TypeName<std::shared_ptr<T>> {
    static constexpr bool known = TypeName<T>::known;
    static std::string Get() { return TypeName<T>::Get() + "SmartPtr"; }
};
template <class T, class A>
struct TypeName<std::vector<T, A>> {
    static constexpr bool known = TypeName<T>::known;
    static std::string Get() { return "std::vector< " + TypeName<T>::Get() + " >"; }
};
template <class V>
struct TypeName<std::map<std::wstring, std::shared_ptr<V>>> {
    static constexpr bool known = TypeName<V>::known;
    static std::string Get()
    {
        return "std::map< std::wstring,std::shared_ptr< " + TypeName<V>::Get() + " >,std::less< std::wstring > >";
    }
};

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
struct is_shared_ptr : std::false_type {};
template <class T>
struct is_shared_ptr<std::shared_ptr<T>> : std::true_type {};

template <class T>
inline constexpr bool is_string = std::is_same_v<bare<T>, std::wstring>;
template <class T>
inline constexpr bool is_plain = std::is_class_v<bare<T>> && PlainClass<bare<T>>::value;
template <class T>
inline constexpr bool is_writer = std::is_same_v<bare<T>, NorvaFramework::Interop::IXmlWriter>;
// A class held by shared pointer and passed as a reference or value.
template <class T>
inline constexpr bool is_boxed_object =
    std::is_class_v<bare<T>> && !is_plain<T> && !is_string<T> && !is_writer<T> && !is_shared_ptr<bare<T>>::value;

template <class... T>
struct TypeList {};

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
struct Callable<R (C::*)(A...) const> : Callable<R (C::*)(A...)> {};
template <class R, class C, class... A>
struct Callable<R (C::*)(A...) noexcept> : Callable<R (C::*)(A...)> {};
template <class R, class C, class... A>
struct Callable<R (C::*)(A...) const noexcept> : Callable<R (C::*)(A...)> {};
template <class R, class... A>
struct Callable<R (*)(A...)> {
    using result = R;
    using params = TypeList<A...>;
    static constexpr bool member = false;
};
template <class R, class... A>
struct Callable<R (*)(A...) noexcept> : Callable<R (*)(A...)> {};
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

// Rule 1: a null plain pointer where the member takes a value-class or
// collection, or a null box where it takes a boxed class by value, is
// reported with the message its declaration gives.
template <class P, class B>
bool Present(const B& b)
{
    if constexpr (is_plain<P> || is_boxed_value<P>) {
        void* pointer = PointerOf(b);
        if constexpr (is_boxed_value<P>) {
            if (pointer != nullptr && *static_cast<std::shared_ptr<bare<P>>*>(pointer)) {
                return true;
            }
        } else if (pointer != nullptr) {
            return true;
        }
        static_assert(TypeName<bare<P>>::known, "declare the type with NF_PLAIN_CLASS or pass nf::named");
        const char* declared = TypeTextOf(b);
        const std::string type = declared != nullptr ? std::string(declared) : TypeName<bare<P>>::Get();
        std::string message;
        if constexpr (!std::is_reference_v<P>) {
            message = "Attempt to dereference null " + type + " const";
        } else if constexpr (std::is_const_v<std::remove_reference_t<P>>) {
            message = type + " const & type is null";
        } else {
            message = type + " & type is null";
        }
        ReportArgumentNull(message.c_str());
        return false;
    } else {
        return true;
    }
}

template <class P>
using storage_t = std::conditional_t<
    is_string<P>, std::wstring,
    std::conditional_t<is_writer<P>, SWIG_IXmlWriter,
                       std::conditional_t<is_plain<P>, bare<P>*,
                                          std::conditional_t<is_boxed_object<P>, std::shared_ptr<bare<P>>, bare<P>>>>>;

template <class P, class B>
storage_t<P> Convert(const B& b)
{
    using D = bare<P>;
    if constexpr (is_string<P>) {
        return FromUtf16(b);
    } else if constexpr (is_writer<P>) {
        return SWIG_IXmlWriter(PointerOf(b));
    } else if constexpr (is_plain<P>) {
        return static_cast<D*>(PointerOf(b));
    } else if constexpr (is_shared_ptr<D>::value) {
        void* box = PointerOf(b);
        return box != nullptr ? *static_cast<D*>(box) : D();
    } else if constexpr (is_boxed_object<P>) {
        void* box = PointerOf(b);
        return box != nullptr ? *static_cast<std::shared_ptr<D>*>(box) : std::shared_ptr<D>();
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
    } else if constexpr (is_string<P>) {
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
using member_argument_t =
    argument_t<std::tuple_element_t<I, typename detail::AsTuple<typename detail::Callable<decltype(Member)>::params>::type>>;

namespace detail {

template <class R, class V>
boundary_t<R> ToBoundary(V&& value)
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
        return value ? static_cast<void*>(new D(std::forward<V>(value))) : nullptr;
    } else if constexpr (std::is_pointer_v<D>) {
        using Pointee = std::remove_cv_t<std::remove_pointer_t<D>>;
        if constexpr (std::is_class_v<Pointee> && !PlainClass<Pointee>::value) {
            return value != nullptr ? static_cast<void*>(new std::shared_ptr<Pointee>(
                                          const_cast<Pointee*>(value), SWIG_null_deleter()))
                                    : nullptr;
        } else {
            return const_cast<void*>(static_cast<const void*>(value));
        }
    } else if constexpr (is_plain<R> && std::is_reference_v<R>) {
        return const_cast<void*>(static_cast<const void*>(&value));
    } else if constexpr (is_plain<R>) {
        return new D(std::forward<V>(value));
    } else if constexpr (std::is_reference_v<R>) {
        return new std::shared_ptr<D>(const_cast<D*>(&value), SWIG_null_deleter());
    } else {
        // A boxed value class (DateTime, TimeSpan) returned by value: a new
        // box owning the result.
        return new std::shared_ptr<D>(std::make_shared<D>(std::forward<V>(value)));
    }
}

template <class R, class... P, std::size_t... I, class Invoke, class Held>
decltype(auto) InvokeHeld(TypeList<P...>, std::index_sequence<I...>, Invoke& invoke, Held& held)
{
    return invoke(Pass<P>(std::get<I>(held))...);
}

// The frame itself: the only try block of the boundary.
template <class R, class... P, class Guard, class Invoke, class... B>
boundary_t<R> Frame(TypeList<P...> params, Guard&& guard, Invoke&& invoke, const B&... b)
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
            return ToBoundary<R>(InvokeHeld<R>(params, std::index_sequence_for<P...>{}, invoke, held));
        }
    } catch (const NorvaFramework::norva_exception& e) {
        SetPendingNorvaException(e);
    } catch (const std::exception& e) {
        SetPendingStdException(e);
    }
    return boundary_t<R>();
}

template <class Self>
Self* Unbox(void* self)
{
    if constexpr (PlainClass<Self>::value) {
        return static_cast<Self*>(self);
    } else {
        return self != nullptr ? static_cast<std::shared_ptr<Self>*>(self)->get() : nullptr;
    }
}

template <class Self>
bool ReportNullSelf()
{
    const std::string message =
        TypeName<Self>::known ? TypeName<Self>::Get() + " self handle is null" : std::string("self handle is null");
    ReportArgumentNull(message.c_str());
    return false;
}

} // namespace detail

// --------------------------------------------------------------- entry points

template <class Self, class F, class... B>
auto call(void* self, F f, const B&... b) -> boundary_t<typename detail::Callable<F>::result>
{
    using C = detail::Callable<F>;
    using R = typename C::result;
    Self* object = nullptr;
    auto guard = [&] {
        object = detail::Unbox<Self>(self);
        return object != nullptr || detail::ReportNullSelf<Self>();
    };
    if constexpr (C::member) {
        return detail::Frame<R>(typename C::params{}, guard,
                                [&](auto&&... a) -> R { return (object->*f)(std::forward<decltype(a)>(a)...); }, b...);
    } else {
        return detail::Frame<R>(typename detail::DropFirst<typename C::params>::type{}, guard,
                                [&](auto&&... a) -> R { return f(*object, std::forward<decltype(a)>(a)...); }, b...);
    }
}

template <class F, class... B>
auto call_static(F f, const B&... b) -> boundary_t<typename detail::Callable<F>::result>
{
    using C = detail::Callable<F>;
    using R = typename C::result;
    return detail::Frame<R>(typename C::params{}, [] { return true; },
                            [&](auto&&... a) -> R { return f(std::forward<decltype(a)>(a)...); }, b...);
}

template <class T, class... Params, class... B>
void* create(const B&... b)
{
    if constexpr (PlainClass<T>::value) {
        return detail::Frame<T*>(detail::TypeList<Params...>{}, [] { return true; },
                                 [](auto&&... a) {
                                     // Braces for aggregates: clang before 16 has no parenthesised
                                     // aggregate initialisation.
                                     if constexpr (std::is_aggregate_v<T>) {
                                         return new T{std::forward<decltype(a)>(a)...};
                                     } else {
                                         return new T(std::forward<decltype(a)>(a)...);
                                     }
                                 },
                                 b...);
    } else {
        return detail::Frame<std::shared_ptr<T>>(
            detail::TypeList<Params...>{}, [] { return true; },
            [](auto&&... a) { return std::make_shared<T>(std::forward<decltype(a)>(a)...); }, b...);
    }
}

// ------------------------------------------------------ generic class members

template <class T>
void Destroy(void* self) noexcept
{
    if constexpr (PlainClass<T>::value) {
        delete static_cast<T*>(self);
    } else {
        delete static_cast<std::shared_ptr<T>*>(self);
    }
}

template <class Derived, class Base>
void* Upcast(void* self) noexcept
{
    if (self == nullptr) {
        return nullptr;
    }
    try {
        return new std::shared_ptr<Base>(*static_cast<std::shared_ptr<Derived>*>(self));
    } catch (...) {
        return nullptr;
    }
}

template <class Base, class Derived>
void* DynamicCastBox(void* other) noexcept
{
    if (other == nullptr) {
        return nullptr;
    }
    try {
        auto derived = std::dynamic_pointer_cast<Derived>(*static_cast<std::shared_ptr<Base>*>(other));
        return derived ? new std::shared_ptr<Derived>(std::move(derived)) : nullptr;
    } catch (...) {
        return nullptr;
    }
}

template <class T>
int32_t NativeHashCodeOf(const T* object) noexcept
{
    return static_cast<int32_t>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(object)));
}

template <class T>
int32_t NativeHashCode(void* self) noexcept
{
    return NativeHashCodeOf(detail::Unbox<T>(self));
}

template <class T>
uint32_t IsEqualBox(void* self, void* other) noexcept
{
    T* theirs = detail::Unbox<T>(other);
    if (theirs == nullptr) {
        return 0;
    }
    return NativeHashCode<T>(self) == NativeHashCodeOf(theirs) ? 1u : 0u;
}

} // namespace nf

// Per-class generic exports; Prefix is the export name of the class
// (NorvaFramework_Pdf_PdfDocument), T its C++ class.
#define NF_EXPORT_DELETE(Prefix, T)                                                                                    \
    NF_EXPORT void delete_##Prefix(void* self) { ::nf::Destroy<T>(self); }

// Classes with static members only have no instances and no new_ export:
// no pointer the front end holds can be one of theirs, so their delete_
// frees nothing, whatever it is given.
#define NF_EXPORT_DELETE_STATIC(Prefix)                                                                                \
    NF_EXPORT void delete_##Prefix(void*) {}

#define NF_EXPORT_UPCAST(Prefix, T, Base)                                                                              \
    NF_EXPORT void* Prefix##_SWIGSmartPtrUpcast(void* self) { return ::nf::Upcast<T, Base>(self); }

#define NF_EXPORT_DYNAMIC_CAST(Prefix, T, Base)                                                                        \
    NF_EXPORT void* Prefix##_DynamicCast(void* other) { return ::nf::DynamicCastBox<Base, T>(other); }

#define NF_EXPORT_IDENTITY(Prefix, T)                                                                                  \
    NF_EXPORT int32_t Prefix##_GetNativeHashCode(void* self) { return ::nf::NativeHashCode<T>(self); }                 \
    NF_EXPORT uint32_t Prefix##_IsEqual(void* self, void* other) { return ::nf::IsEqualBox<T>(self, other); }

#define NF_EXPORT_GET_MEMORY_SIZE(Prefix, T)                                                                           \
    NF_EXPORT uint32_t Prefix##_GetMemorySize(void* self) { return ::nf::call<T>(self, &T::GetMemorySize); }

#define NF_EXPORT_ON_MEMORY_SIZE_CHANGED(Prefix, T)                                                                    \
    NF_EXPORT void Prefix##_OnMemorySizeChanged(void* self) { ::nf::call<T>(self, &T::OnMemorySizeChanged); }

#define NF_EXPORT_MEMORY_SIZE(Prefix, T)                                                                               \
    NF_EXPORT_GET_MEMORY_SIZE(Prefix, T)                                                                               \
    NF_EXPORT_ON_MEMORY_SIZE_CHANGED(Prefix, T)

// One-line exports of members that are not overloaded; the boundary types
// follow from the member's signature. Prefix_Name calls T::Member with the
// object alone (a getter, a query, or an action without arguments):
#define NF_EXPORT_CALL(Prefix, Name, T, Member)                                                                        \
    NF_EXPORT ::nf::member_result_t<&T::Member> Prefix##_##Name(void* self) { return ::nf::call<T>(self, &T::Member); }

// Prefix_Name calls T::Member with one argument and returns nothing (a setter).
#define NF_EXPORT_SETTER(Prefix, Name, T, Member)                                                                      \
    NF_EXPORT void Prefix##_##Name(void* self, ::nf::member_argument_t<&T::Member> value)                              \
    {                                                                                                                  \
        ::nf::call<T>(self, &T::Member, value);                                                                        \
    }

// A read-write property: Prefix_Name_get and Prefix_Name_set.
#define NF_EXPORT_PROPERTY(Prefix, Name, T, Getter, Setter)                                                            \
    NF_EXPORT_CALL(Prefix, Name##_get, T, Getter)                                                                      \
    NF_EXPORT_SETTER(Prefix, Name##_set, T, Setter)
