// The framework's exception family over the base the call frame catches
// (runtime/norva_exception.h).
#pragma once

#include "runtime/norva_exception.h"

#include <string>

namespace NorvaFramework {

// Because error_kind is virtual, code that holds only a norva_exception reference still learns
// which kind was thrown.
class invalid_operation : public norva_exception {
public:
    invalid_operation() : norva_exception(std::string()) {}
    explicit invalid_operation(std::string key) : norva_exception(std::move(key)) {}
    ErrorKind error_kind() const override { return ErrorKind::InvalidOperation; }
};

// Handlers for invalid_operation catch this type too, so a handler for framework_error has to
// stand before one for its base.
class framework_error : public invalid_operation {
public:
    framework_error() : invalid_operation("UnknownFrameworkError") {}
    explicit framework_error(std::string text) : invalid_operation(std::move(text)) {}
    ErrorKind error_kind() const override { return ErrorKind::FrameworkError; }
};

class file_not_found : public norva_exception {
public:
    // The base is built before m_path, so the message is made from the path first and only then is
    // the path moved into the member.
    explicit file_not_found(std::wstring path);
    // The key takes the place of the fixed text: key "Missing" and path "a.pdf" give "Missing
    // (a.pdf)".
    file_not_found(std::string key, std::wstring path);
    ErrorKind error_kind() const override { return ErrorKind::FileNotFound; }
    // The pointer leads into this object, so copy the path if it must outlive the exception.
    const std::wstring* wide_path() const override { return &m_path; }
    const std::wstring& path() const { return m_path; }

private:
    std::wstring m_path;
};

class not_implemented : public norva_exception {
public:
    not_implemented() : norva_exception("NotImplemented") {}
    // "NotImplemented (detail)": what is missing.
    explicit not_implemented(const std::string& detail) : norva_exception("NotImplemented (" + detail + ")") {}
    ErrorKind error_kind() const override { return ErrorKind::NotImplemented; }
};

} // namespace NorvaFramework
