#include "foundation/stream_buffers.h"

#include "engines/npal/npal.h"

namespace NorvaFramework {

// Paths are UTF-8 on this platform; text mode would change nothing here, so
// every file is opened as bytes.
NorvaFilebuf* NorvaFilebuf::open(const std::wstring& path, std::ios_base::openmode mode)
{
    if (path.empty()) {
        return nullptr;
    }
    return std::basic_filebuf<char>::open(norva::pal::ToUTF8(path), mode | std::ios_base::binary) != nullptr ? this
                                                                                                             : nullptr;
}

} // namespace NorvaFramework
