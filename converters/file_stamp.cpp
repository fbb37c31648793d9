/*
 * Records a file's last write time and size so that two moments can be compared, reporting any
 * failure as false instead of throwing.
 */
#include "converters/file_stamp.h"

#include "engines/npal/npal.h"

#include <system_error>

namespace NorvaFramework::Converters {

bool StampOf(const std::wstring& path, FileStamp& stamp)
{
    std::string native;
    if (!norva::pal::ToUTF8Exact(path, native)) {
        return false;
    }
    // The error_code overloads are used because the plain ones throw when the file is missing,
    // which is an ordinary answer here.
    std::error_code ec;
    stamp.time = std::filesystem::last_write_time(native, ec);
    if (ec) {
        return false;
    }
    stamp.size = std::filesystem::file_size(native, ec);
    // If only the size fails, the time has already been stored, so a stamp may be used only after
    // a true result.
    return !ec;
}

} // namespace NorvaFramework::Converters
