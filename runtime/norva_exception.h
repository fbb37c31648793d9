// The base of the framework's exceptions, which the call frame catches and
// hands to the front end's callbacks. The callback is chosen by error_kind(),
// not by the static type: framework_error derives from invalid_operation yet
// reaches its own callback. The family itself is foundation/exceptions.h.
#pragma once

#include <stdexcept>
#include <string>

namespace NorvaFramework {

// Which of the front end's callbacks a failure reaches; the values are the
// slots' order in the registration.
enum class ErrorKind : unsigned {
    General = 0,
    InvalidOperation = 1,
    FrameworkError = 2,
    FileNotFound = 3,
    NotImplemented = 4,
};

class norva_exception : public std::logic_error {
public:
    explicit norva_exception(std::string text) : std::logic_error(text) {}
    virtual ErrorKind error_kind() const { return ErrorKind::General; }
    // The path a file-not-found failure hands to the front end whole (its
    // message has it only in the default code page); null for the others.
    virtual const std::wstring* wide_path() const { return nullptr; }
};

} // namespace NorvaFramework
