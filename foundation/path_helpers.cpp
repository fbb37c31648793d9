#include "foundation/path_helpers.h"

#include "engines/npal/npal.h"

#include <array>

namespace NorvaFramework {

bool SupportPlatformIndependentPaths = false;

namespace {

constexpr int32_t kCapacity = 520;
using Buffer = std::array<wchar_t, kCapacity>;

// Copies the input into the zeroed buffer, as the platform functions that
// work in place expect; false when it does not fit.
bool Preload(Buffer& buffer, const std::wstring& path)
{
    if (norva::pal::Utf16Units(path) + 1 > static_cast<std::size_t>(kCapacity)) {
        return false;
    }
    std::copy(path.begin(), path.end(), buffer.begin());
    return true;
}

template <class Call>
std::wstring Run(const std::wstring* preload, Call&& platformCall)
{
    Buffer buffer{};
    if (preload != nullptr && !Preload(buffer, *preload)) {
        return {};
    }
    if (platformCall(kCapacity, buffer.data()) == 0) {
        return {};
    }
    buffer[kCapacity - 1] = 0;
    return std::wstring(buffer.data());
}

} // namespace

std::wstring NormalizePathSeparators(const std::wstring& path)
{
    std::wstring copy = path;
    if (!SupportPlatformIndependentPaths || copy.empty()) {
        return copy;
    }
    for (wchar_t& c : copy) {
        if (c == L'\\') {
            c = L'/';
        }
    }
    return copy;
}

std::wstring GetDirectoryName(const std::wstring& path)
{
    return Run(nullptr, [&](int32_t n, wchar_t* out) { return npal_Path_GetDirectoryName(path.c_str(), n, out); });
}

std::wstring GetFullPath(const std::wstring& path)
{
    return Run(&path, [&](int32_t n, wchar_t* out) { return npal_Path_GetFullPath(path.c_str(), n, out); });
}

std::wstring GetFileName(const std::wstring& path)
{
    return Run(&path, [&](int32_t n, wchar_t* out) { return npal_Path_GetFileName(path.c_str(), n, out); });
}

std::wstring GetFileNameWithoutExtension(const std::wstring& path)
{
    return Run(&path,
               [&](int32_t n, wchar_t* out) { return npal_Path_GetFileNameWithoutExtension(path.c_str(), n, out); });
}

std::wstring GetExtension(const std::wstring& path)
{
    return Run(&path, [&](int32_t n, wchar_t* out) { return npal_Path_GetExtension(path.c_str(), n, out); });
}

std::wstring ChangeExtension(const std::wstring& path, const std::wstring& extension)
{
    return Run(nullptr, [&](int32_t n, wchar_t* out) {
        return npal_Path_ChangeExtension(path.c_str(), extension.c_str(), n, out);
    });
}

std::wstring Combine(const std::wstring& first, const std::wstring& second)
{
    return Run(nullptr,
               [&](int32_t n, wchar_t* out) { return npal_Path_Combine(first.c_str(), second.c_str(), n, out); });
}

std::wstring& ToLowerInPlace(std::wstring& text)
{
    for (wchar_t& c : text) {
        const auto code = static_cast<int32_t>(c);
        const bool letter = norva::pal::IsWAlpha(code) != 0 || code == 0x0237;
        const bool upper = norva::pal::IsWUpper(code) != 0 || code == 0x00DF;
        if (letter && upper) {
            c = static_cast<wchar_t>(norva::pal::WToLower(code));
        }
    }
    return text;
}

bool EqualsIgnoreCase(const std::wstring& a, const std::wstring& b)
{
    if (a.size() != b.size()) {
        return false;
    }
    std::wstring x = a;
    std::wstring y = b;
    return ToLowerInPlace(x) == ToLowerInPlace(y);
}

} // namespace NorvaFramework
