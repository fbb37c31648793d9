#include "engines/npal/npal.h"

#include <filesystem>
#include <system_error>

int32_t npal_File_Exists(const wchar_t* path)
{
    if (path == nullptr || *path == L'\0') {
        return 0;
    }
    std::error_code error;
    const auto status =
        std::filesystem::status(std::filesystem::path(norva::pal::ToMBCS(path, norva::pal::kDefaultCodePage)), error);
    return !error && std::filesystem::exists(status) && !std::filesystem::is_directory(status) ? 1 : 0;
}
