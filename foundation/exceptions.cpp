#include "foundation/exceptions.h"

#include "engines/npal/npal.h"

namespace NorvaFramework {

// The message carries the path in the default code page (lossy); the wide
// path, kept whole, is what the boundary hands to the front end.
file_not_found::file_not_found(std::wstring path)
    : norva_exception("File not found (" + norva::pal::ToMBCS(path, norva::pal::kDefaultCodePage) + ")"),
      m_path(std::move(path))
{
}

file_not_found::file_not_found(std::string key, std::wstring path)
    : norva_exception(key + " (" + norva::pal::ToMBCS(path, norva::pal::kDefaultCodePage) + ")"),
      m_path(std::move(path))
{
}

} // namespace NorvaFramework
