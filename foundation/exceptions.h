// The framework's exception family. The boundary chooses the front end's
// callback by error_kind(), not by the static type: framework_error derives
// from invalid_operation yet reaches its own callback.
#pragma once

#include <stdexcept>
#include <string>

namespace NorvaFramework {

class norva_exception : public std::logic_error {
public:
    explicit norva_exception(std::string text) : std::logic_error(text) {}
    virtual unsigned error_kind() const { return 0; }
};

class invalid_operation : public norva_exception {
public:
    invalid_operation() : norva_exception(std::string()) {}
    explicit invalid_operation(std::string key) : norva_exception(std::move(key)) {}
    unsigned error_kind() const override { return 1; }
};

class framework_error : public invalid_operation {
public:
    framework_error() : invalid_operation("UnknownFrameworkError") {}
    explicit framework_error(std::string text) : invalid_operation(std::move(text)) {}
    unsigned error_kind() const override { return 2; }
};

class file_not_found : public norva_exception {
public:
    explicit file_not_found(std::wstring path);
    file_not_found(std::string key, std::wstring path);
    unsigned error_kind() const override { return 3; }
    const std::wstring& path() const { return m_path; }

private:
    std::wstring m_path;
};

class not_implemented : public norva_exception {
public:
    not_implemented() : norva_exception("NotImplemented") {}
    unsigned error_kind() const override { return 4; }
};

} // namespace NorvaFramework
