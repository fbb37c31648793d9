// BMP files: a 14-byte file header before the image's own block, so a file
// keeps the image's depth, palette, rows and resolution exactly.
#include "engines/pixelkit/pixelkit.h"
#include "engines/pixelkit/pixelkit_bytes.h"

#include <cstring>
#include <utility>

namespace pixelkit {

namespace {

constexpr std::size_t kFileHeaderSize = 14;

using bytes::Get16;
using bytes::Get32;
using bytes::Put32;

int32_t DpiOf(uint32_t perMetre)
{
    const auto dpi = static_cast<int32_t>((static_cast<uint64_t>(perMetre) * 254 + 5000) / 10000);
    return dpi > 0 ? dpi : kDefaultDpi;
}

} // namespace

bool CxImage::EncodeBmp(std::vector<uint8_t>& out) const
{
    if (m_bpp <= 8 && !IsIndexed()) {
        // A BMP of 8 bits or fewer needs a palette: grey levels become colours.
        CxImage raised(*this);
        return raised.IncreaseBpp(24) && raised.EncodeBmp(out) ? true : Fail(raised.m_lastError);
    }
    const std::size_t offset = kFileHeaderSize + kDibHeaderSize + GetPaletteSize();
    out.assign(kFileHeaderSize, 0);
    out[0] = 'B';
    out[1] = 'M';
    Put32(out.data() + 2, static_cast<uint32_t>(kFileHeaderSize + m_dib.size()));
    Put32(out.data() + 10, static_cast<uint32_t>(offset));
    out.insert(out.end(), m_dib.begin(), m_dib.end());
    return true;
}

bool CxImage::DecodeBmp(const uint8_t* data, std::size_t size, bool& handled)
{
    handled = false;
    if (size < kFileHeaderSize + kDibHeaderSize || data[0] != 'B' || data[1] != 'M') {
        return false;
    }
    const uint8_t* info = data + kFileHeaderSize;
    const uint32_t headerSize = Get32(info);
    const auto width = static_cast<int32_t>(Get32(info + 4));
    const auto height = static_cast<int32_t>(Get32(info + 8));
    const uint16_t bpp = Get16(info + 14);
    const uint32_t compression = Get32(info + 16);
    if (headerSize < kDibHeaderSize || compression != 0 || (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24) ||
        width <= 0 || height == 0 || height == INT32_MIN) {
        return false;
    }
    handled = true;
    const uint32_t rows = static_cast<uint32_t>(height < 0 ? -height : height);
    const uint32_t maxEntries = bpp <= 8 ? 1u << bpp : 0;
    const uint32_t used = Get32(info + 32);
    const uint32_t entries = used == 0 || used > maxEntries ? maxEntries : used;
    // The data must hold what the header claims before anything is allocated.
    const uint64_t paletteAt = kFileHeaderSize + uint64_t{headerSize};
    const uint64_t bitsAt = Get32(data + 10);
    const uint64_t rowSize = (static_cast<uint64_t>(width) * bpp + 31) / 32 * 4;
    if (paletteAt + uint64_t{entries} * 4 > size || bitsAt + rowSize * rows > size) {
        return Fail("the BMP data is shorter than its header says");
    }
    CxImage made;
    made.m_xDpi = DpiOf(Get32(info + 24));
    made.m_yDpi = DpiOf(Get32(info + 28));
    if (!made.Allocate(static_cast<uint32_t>(width), rows, bpp, maxEntries, false)) {
        return Fail(made.m_lastError);
    }
    if (entries != 0) {
        std::memcpy(made.GetPalette(), data + paletteAt, entries * 4);
    }
    for (uint32_t r = 0; r < rows; ++r) {
        // A negative height lists the rows from the top.
        const uint32_t stored = height < 0 ? rows - 1 - r : r;
        std::memcpy(made.GetBits(r), data + bitsAt + uint64_t{stored} * made.m_rowSize, made.m_rowSize);
    }
    *this = std::move(made);
    return true;
}

} // namespace pixelkit
