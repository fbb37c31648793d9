// Texts read from the platform layer through a zeroed buffer of a fixed
// capacity (UTF-16 units, terminator included): the path helpers use 520,
// the Platform classes 260. A failed call, an input that does not fit (for
// the calls that work on their input in place) and a result that does not
// fit all read as the empty text.
#pragma once

#include "engines/npal/npal.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

namespace NorvaFramework::platform_text {

// (input, capacity, output buffer), as the npal path functions take them.
using PathQuery = int32_t (*)(const wchar_t*, int32_t, wchar_t*);
// (output buffer, capacity), as the npal getters take them.
using BufferQuery = int32_t (*)(wchar_t*, int32_t);

// `call(capacity, buffer)` returns non-zero on success. With `preload`, the
// buffer starts with that text, as the functions that work in place expect.
template <int32_t Capacity, class Call>
std::wstring Read(const std::wstring* preload, Call&& call)
{
    std::array<wchar_t, Capacity> buffer{};
    if (preload != nullptr) {
        if (norva::pal::Utf16Units(*preload) + 1 > static_cast<std::size_t>(Capacity)) {
            return {};
        }
        std::copy(preload->begin(), preload->end(), buffer.begin());
    }
    if (call(Capacity, buffer.data()) == 0) {
        return {};
    }
    buffer[Capacity - 1] = 0;
    return std::wstring(buffer.data());
}

// GetFullPath, GetFileName, GetFileNameWithoutExtension and GetExtension
// start from their input in the buffer; GetDirectoryName does not.
template <int32_t Capacity>
std::wstring Query(PathQuery query, const std::wstring& path, bool preload)
{
    return Read<Capacity>(preload ? &path : nullptr,
                          [&](int32_t capacity, wchar_t* out) { return query(path.c_str(), capacity, out); });
}

template <int32_t Capacity>
std::wstring Query(BufferQuery query)
{
    return Read<Capacity>(nullptr, [&](int32_t capacity, wchar_t* out) { return query(out, capacity); });
}

template <int32_t Capacity>
std::wstring ChangeExtension(const std::wstring& path, const std::wstring& extension)
{
    return Read<Capacity>(nullptr, [&](int32_t capacity, wchar_t* out) {
        return npal_Path_ChangeExtension(path.c_str(), extension.c_str(), capacity, out);
    });
}

template <int32_t Capacity>
std::wstring Combine(const std::wstring& first, const std::wstring& second)
{
    return Read<Capacity>(nullptr, [&](int32_t capacity, wchar_t* out) {
        return npal_Path_Combine(first.c_str(), second.c_str(), capacity, out);
    });
}

} // namespace NorvaFramework::platform_text
