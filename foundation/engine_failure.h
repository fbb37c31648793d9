// Engine status names and the texts of failed engine calls.
//
// Each call site owns one Boost.Format format naming the engine function and
// its arguments with positional placeholders, the status last:
//
//     EngineStatus st = PdfDocumentSetDirty(handle, dirty);
//     CheckEngineStatus(st, "PdfDocumentSetDirty(%1%, %2%) == %3%", handle, dirty);
//
// Handles print as signed 64-bit decimals, Booleans as 1 or 0. Wrap a
// password (or any secret) in Masked() so that it never reaches a message.
#pragma once

#include "engines/engine_status.h"
#include "foundation/exceptions.h"

#include <boost/format.hpp>

#include <cstdint>
#include <string>
#include <type_traits>

namespace NorvaFramework {

const std::string& StatusName(EngineStatus status);
std::wstring StatusNameW(EngineStatus status);

// Stands for a secret in a failure text.
struct Masked {
    template <class T>
    explicit Masked(const T&) {}
};

namespace engine_failure_detail {

template <class T>
decltype(auto) Printable(const T& value)
{
    if constexpr (std::is_same_v<T, Masked>) {
        return "***";
    } else if constexpr (std::is_same_v<T, bool>) {
        return value ? 1 : 0;
    } else if constexpr (std::is_pointer_v<T> && !std::is_same_v<std::remove_cv_t<std::remove_pointer_t<T>>, char> &&
                         !std::is_same_v<std::remove_cv_t<std::remove_pointer_t<T>>, wchar_t>) {
        return static_cast<int64_t>(reinterpret_cast<intptr_t>(value));
    } else if constexpr (std::is_enum_v<T>) {
        return static_cast<int64_t>(value);
    } else if constexpr (std::is_same_v<T, unsigned char> || std::is_same_v<T, signed char>) {
        return static_cast<int>(value);
    } else {
        return (value);
    }
}

template <class Char, class... Args>
std::basic_string<Char> Format(const Char* format, const std::basic_string<Char>& status, const Args&... args)
{
    boost::basic_format<Char> f(format);
    ((f % Printable(args)), ...);
    f % status;
    return f.str();
}

} // namespace engine_failure_detail

template <class... Args>
std::string FormatEngineFailure(const char* format, EngineStatus status, const Args&... args)
{
    return engine_failure_detail::Format<char>(format, StatusName(status), args...);
}

template <class... Args>
std::wstring FormatEngineFailureW(const wchar_t* format, EngineStatus status, const Args&... args)
{
    return engine_failure_detail::Format<wchar_t>(format, StatusNameW(status), args...);
}

// Raises framework_error with the call written out when the status is not 0.
template <class... Args>
void CheckEngineStatus(EngineStatus status, const char* format, const Args&... args)
{
    if (status != EngineStatusCode::Success) {
        throw framework_error(FormatEngineFailure(format, status, args...));
    }
}

// For destructors and other places that must not raise: the failure goes to
// the tracer at level 4.
void TraceEngineFailureText(const std::wstring& text);

template <class... Args>
void TraceEngineStatus(EngineStatus status, const wchar_t* format, const Args&... args)
{
    if (status != EngineStatusCode::Success) {
        try {
            TraceEngineFailureText(FormatEngineFailureW(format, status, args...));
        } catch (...) {
            // a trace line is never worth an exception
        }
    }
}

} // namespace NorvaFramework
