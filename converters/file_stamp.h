// What a file was before an engine ran: a file that is new afterwards, or
// whose time or size changed, is one the engine wrote.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace NorvaFramework::Converters {

struct FileStamp {
    std::filesystem::file_time_type time;
    std::uintmax_t size = 0;
    bool operator==(const FileStamp&) const = default;
};

// False when there is no file at `path` (or its time or size cannot be read).
bool StampOf(const std::wstring& path, FileStamp& stamp);

} // namespace NorvaFramework::Converters
