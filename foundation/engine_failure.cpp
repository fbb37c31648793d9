/*
 * Turns engine status codes into names and failed engine calls into readable text. A raised or
 * traced failure passes through FormatText into one Format template, which fills the placeholders
 * with the arguments in order and the status name last; the char form ends up in framework_error,
 * the wchar_t form in the tracer.
 */
#include "foundation/engine_failure.h"

#include "engines/npal/npal.h"
#include "foundation/tracer.h"

#include <boost/format.hpp>

namespace NorvaFramework {

// Codes missing from the table give "unknown": 6 yields "IOError", while 8 falls through the loop.
// The strings are static, so the returned reference stays valid after the call.
const std::string& StatusName(EngineStatus status)
{
    struct Entry {
        EngineStatus code;
        std::string name;
    };
    static const Entry names[] = {
        {0, "Success"},        {3, "Fail"},           {4, "UnavailableAction"}, {5, "BadData"},
        {6, "IOError"},        {7, "IOFileLocked"},   {9, "NotEnoughMemory"},   {10, "FileHasCopyProtection"},
        {30, "AlreadyLoaded"}, {31, "WrongPassword"}, {32, "NoUserNoOwner"},    {33, "NoUserOwner"},
        {35, "UserOwner"}};
    static const std::string unknown = "unknown";
    for (const Entry& e : names) {
        if (e.code == status) {
            return e.name;
        }
    }
    return unknown;
}

std::wstring StatusNameW(EngineStatus status)
{
    return norva::pal::ToUCS2(StatusName(status), norva::pal::kDefaultCodePage);
}

void TraceEngineFailureText(const std::wstring& text)
{
    TraceText(TraceLevel::Information, text);
}

namespace engine_failure_detail {
namespace {

// A text argument in the other width than its format goes through the
// default code page, as the failure texts' other wide parts do.
std::string InWidth(std::wstring_view text, const char*)
{
    return norva::pal::ToMBCS(std::wstring(text), norva::pal::kDefaultCodePage);
}
std::wstring InWidth(std::string_view text, const wchar_t*)
{
    return norva::pal::ToUCS2(std::string(text), norva::pal::kDefaultCodePage);
}
// Chosen when text and format share a width; for the mixed cases the two plain overloads above
// match just as well and win over a template.
template <class Text, class Char>
Text InWidth(Text text, const Char*)
{
    return text;
}

// Boost throws on a malformed format or a wrong argument count, so the format must have one
// placeholder more than args has entries. "PdfDocumentSetDirty(%1%, %2%) == %3%" with 1234, true
// and status 6 becomes "PdfDocumentSetDirty(1234, 1) == IOError".
template <class Char>
std::basic_string<Char> Format(const Char* format, const std::basic_string<Char>& status,
                               std::initializer_list<EngineFailureArgument> args)
{
    boost::basic_format<Char> f(format);
    for (const EngineFailureArgument& arg : args) {
        std::visit(
            [&](const auto& value) {
                using Value = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<Value, std::string_view> || std::is_same_v<Value, std::wstring_view>) {
                    f % InWidth(value, format);
                } else {
                    f % value;
                }
            },
            arg);
    }
    f % status;
    return f.str();
}

} // namespace

std::string FormatText(const char* format, EngineStatus status, std::initializer_list<EngineFailureArgument> args)
{
    return Format(format, StatusName(status), args);
}

std::wstring FormatText(const wchar_t* format, EngineStatus status, std::initializer_list<EngineFailureArgument> args)
{
    return Format(format, StatusNameW(status), args);
}

void RaiseEngineFailure(const char* format, EngineStatus status, std::initializer_list<EngineFailureArgument> args)
{
    throw framework_error(FormatText(format, status, args));
}

void TraceEngineFailure(const wchar_t* format, EngineStatus status,
                        std::initializer_list<EngineFailureArgument> args) noexcept
{
    // Formatting can throw as well as tracing, and an exception leaving a noexcept function would
    // end the process.
    try {
        TraceEngineFailureText(FormatText(format, status, args));
    } catch (...) {
        // a trace line is never worth an exception
    }
}

} // namespace engine_failure_detail

} // namespace NorvaFramework
