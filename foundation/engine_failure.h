// Engine status names and the texts of failed engine calls.
//
// Each call site owns one format naming the engine function and its
// arguments with positional placeholders, the status last:
//
//     EngineStatus st = PdfDocumentSetDirty(handle, dirty);
//     CheckEngineStatus(st, "PdfDocumentSetDirty(%1%, %2%) == %3%", handle, dirty);
//
// The format is checked where it is written: its placeholders must be %1%
// up to %N+1% for N arguments, each at least once (and %% for a percent
// sign), or the call does not compile. A format handed on through a
// variable keeps its count in its type, EngineFailureFormat<N>.
//
// Handles print as signed 64-bit decimals, Booleans as 1 or 0. Wrap a
// password (or any secret) in Masked() so that it never reaches a message.
// The header only gathers the arguments; the text is made in
// engine_failure.cpp, and only for a failed call.
#pragma once

#include "engines/engine_status.h"
#include "foundation/exceptions.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace NorvaFramework {

const std::string& StatusName(EngineStatus status);
std::wstring StatusNameW(EngineStatus status);

// Stands for a secret in a failure text.
struct Masked {
    template <class T>
    explicit Masked(const T&)
    {
    }
};

// One argument of a failure text as it will be shown. Texts are views of the
// call's own arguments, which outlive the formatting.
using EngineFailureArgument = std::variant<int64_t, uint64_t, double, std::string_view, std::wstring_view>;

namespace engine_failure_detail {

inline constexpr std::size_t kUnusableFormat = static_cast<std::size_t>(-1);

// The number of arguments a format shows before the status (the highest %N%
// less one), or kUnusableFormat when it has an index 0, an index left out,
// an unterminated or non-positional directive, or no placeholder at all.
template <class Char>
constexpr std::size_t ShownArgumentCount(std::basic_string_view<Char> format)
{
    constexpr std::size_t kMaxIndex = 64;
    bool used[kMaxIndex + 1] = {};
    std::size_t highest = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != Char('%')) {
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == Char('%')) {
            ++i;
            continue;
        }
        std::size_t index = 0;
        std::size_t j = i + 1;
        for (; j < format.size() && format[j] >= Char('0') && format[j] <= Char('9'); ++j) {
            index = index * 10 + static_cast<std::size_t>(format[j] - Char('0'));
            if (index > kMaxIndex) {
                return kUnusableFormat;
            }
        }
        if (j == i + 1 || j == format.size() || format[j] != Char('%') || index == 0) {
            return kUnusableFormat;
        }
        used[index] = true;
        highest = index > highest ? index : highest;
        i = j;
    }
    for (std::size_t index = 1; index <= highest; ++index) {
        if (!used[index]) {
            return kUnusableFormat;
        }
    }
    return highest == 0 ? kUnusableFormat : highest - 1;
}

// Not constexpr on purpose: reaching it while a format is checked at
// compile time makes the call site an error that names the fault.
void EngineFailureFormatDoesNotMatchItsArguments();

template <class T>
EngineFailureArgument Shown(const T& value)
{
    using Pointee = std::remove_cv_t<std::remove_pointer_t<T>>;
    if constexpr (std::is_same_v<T, Masked>) {
        return std::string_view("***");
    } else if constexpr (std::is_same_v<T, bool>) {
        return int64_t{value ? 1 : 0};
    } else if constexpr (std::is_pointer_v<T> && std::is_same_v<Pointee, char>) {
        return value == nullptr ? std::string_view() : std::string_view(value);
    } else if constexpr (std::is_pointer_v<T> && std::is_same_v<Pointee, wchar_t>) {
        return value == nullptr ? std::wstring_view() : std::wstring_view(value);
    } else if constexpr (std::is_pointer_v<T>) {
        return static_cast<int64_t>(reinterpret_cast<intptr_t>(value));
    } else if constexpr (std::is_enum_v<T>) {
        return static_cast<int64_t>(value);
    } else if constexpr (std::is_same_v<T, char>) {
        return std::string_view(&value, 1);
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        return static_cast<int64_t>(value);
    } else if constexpr (std::is_integral_v<T>) {
        return static_cast<uint64_t>(value);
    } else if constexpr (std::is_floating_point_v<T>) {
        return static_cast<double>(value);
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return std::string_view(value);
    } else {
        static_assert(std::is_convertible_v<const T&, std::wstring_view>, "no failure-text form for this argument");
        return std::wstring_view(value);
    }
}

std::string FormatText(const char* format, EngineStatus status, std::initializer_list<EngineFailureArgument> args);
std::wstring FormatText(const wchar_t* format, EngineStatus status, std::initializer_list<EngineFailureArgument> args);
[[noreturn]] void RaiseEngineFailure(const char* format, EngineStatus status,
                                     std::initializer_list<EngineFailureArgument> args);
void TraceEngineFailure(const wchar_t* format, EngineStatus status,
                        std::initializer_list<EngineFailureArgument> args) noexcept;

} // namespace engine_failure_detail

// A failure format for calls that show `Arguments` arguments before the
// status, checked when it is made from a literal.
template <class Char, std::size_t Arguments>
class BasicEngineFailureFormat {
public:
    consteval BasicEngineFailureFormat(const Char* text) : m_text(text)
    {
        if (engine_failure_detail::ShownArgumentCount(std::basic_string_view<Char>(text)) != Arguments) {
            engine_failure_detail::EngineFailureFormatDoesNotMatchItsArguments();
        }
    }
    const Char* Text() const { return m_text; }

private:
    const Char* m_text;
};

template <std::size_t Arguments>
using EngineFailureFormat = BasicEngineFailureFormat<char, Arguments>;
template <std::size_t Arguments>
using EngineFailureFormatW = BasicEngineFailureFormat<wchar_t, Arguments>;

template <class... Args>
std::string FormatEngineFailure(std::type_identity_t<EngineFailureFormat<sizeof...(Args)>> format, EngineStatus status,
                                const Args&... args)
{
    return engine_failure_detail::FormatText(format.Text(), status, {engine_failure_detail::Shown(args)...});
}

template <class... Args>
std::wstring FormatEngineFailureW(std::type_identity_t<EngineFailureFormatW<sizeof...(Args)>> format,
                                  EngineStatus status, const Args&... args)
{
    return engine_failure_detail::FormatText(format.Text(), status, {engine_failure_detail::Shown(args)...});
}

// Raises framework_error with the call written out when the status is not 0.
template <class... Args>
void CheckEngineStatus(EngineStatus status, std::type_identity_t<EngineFailureFormat<sizeof...(Args)>> format,
                       const Args&... args)
{
    if (status != EngineStatusCode::Success) [[unlikely]] {
        engine_failure_detail::RaiseEngineFailure(format.Text(), status, {engine_failure_detail::Shown(args)...});
    }
}

// For destructors and other places that must not raise: the failure goes to
// the tracer at level 4.
void TraceEngineFailureText(const std::wstring& text);

template <class... Args>
void TraceEngineStatus(EngineStatus status, std::type_identity_t<EngineFailureFormatW<sizeof...(Args)>> format,
                       const Args&... args)
{
    if (status != EngineStatusCode::Success) {
        engine_failure_detail::TraceEngineFailure(format.Text(), status, {engine_failure_detail::Shown(args)...});
    }
}

} // namespace NorvaFramework
