// Shared helpers of the platform layer's own sources (not part of its interface).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace norva::pal::detail {

// Writes the text with its terminator when it fits `capacity` UTF-16 units;
// 0 (and nothing written) otherwise.
int32_t WriteText(const std::wstring& text, int32_t capacity, wchar_t* out);

// File-system paths are UTF-8 bytes whatever locale the host program set.
std::filesystem::path FsPath(const std::wstring& path);
std::filesystem::path FsPath(const wchar_t* path);
std::wstring WidePath(const std::filesystem::path& path);

// Copies `source` into a new file beside `destination` and renames it over
// the destination, which keeps its permission bits; false (destination
// untouched, nothing left behind) when any step fails.
bool ReplaceWithCopy(const std::filesystem::path& source, const std::filesystem::path& destination);

} // namespace norva::pal::detail
