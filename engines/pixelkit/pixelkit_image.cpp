// The image's own layout: the block, its palette, rows and alpha channel,
// and the depth changes that need no codec.
#include "engines/pixelkit/pixelkit.h"
#include "engines/pixelkit/pixelkit_bytes.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace pixelkit {

namespace {

using bytes::Put16;
using bytes::Put32;

// Sides stay within int32_t because the BMP reader takes the header's width and height as signed
// numbers.
constexpr uint32_t kMaxSide = static_cast<uint32_t>(std::numeric_limits<int32_t>::max());

// Pixels per metre, as the block's header keeps the resolution.
uint32_t DotsPerMetre(int32_t dpi)
{
    // An inch is 0.0254 m, so this is dpi * 10000 / 254 rounded to nearest: 96 gives 960127 / 254
    // = 3780. The 64-bit product cannot overflow.
    return static_cast<uint32_t>((static_cast<int64_t>(dpi) * 10000 + 127) / 254);
}

// The palette index of pixel x of a row of 1, 4 or 8 bits per pixel.
uint8_t IndexAt(const uint8_t* row, uint32_t x, uint16_t bpp)
{
    switch (bpp) {
    case 1:
        // The leftmost pixel sits in the highest bit: x = 10 is byte 1, shifted right by 5.
        return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4:
        // Even pixels take the high half of the byte, odd ones the low half.
        return (x & 1) != 0 ? row[x >> 1] & 0x0F : row[x >> 1] >> 4;
    default:
        return row[x];
    }
}

// The grey level an index stands for in an image of that depth without a
// palette.
uint8_t GreyOf(uint8_t index, uint16_t bpp)
{
    switch (bpp) {
    case 1:
        return index != 0 ? 255 : 0;
    case 4:
        // 17 spreads 0 to 15 over the full range, as 15 * 17 = 255.
        return static_cast<uint8_t>(index * 17);
    default:
        return index;
    }
}

struct Layout {
    uint64_t rowSize;
    uint64_t blockBytes;
    uint64_t alphaBytes;
};

// Rows are padded to 32 bits; all in 64 bits, so no side of up to 2^31 - 1
// overflows.
Layout LayoutOf(uint32_t width, uint32_t height, uint16_t bpp, uint32_t paletteEntries, bool alpha)
{
    // A 24-bit row 5 pixels wide has 120 bits; (120 + 31) / 32 = 4 words, so 16 bytes with one of
    // padding.
    const uint64_t rowSize = (static_cast<uint64_t>(width) * bpp + 31) / 32 * 4;
    return Layout{rowSize, kDibHeaderSize + uint64_t{paletteEntries} * 4 + rowSize * height,
                  alpha ? static_cast<uint64_t>(width) * height : 0};
}

} // namespace

// Const so that const methods can report too, which is why m_lastError is mutable; the constant
// false lets callers return the call directly.
bool CxImage::Fail(std::string reason) const
{
    m_lastError = std::move(reason);
    return false;
}

bool CxImage::LayoutFits(uint32_t width, uint32_t height, uint16_t bpp, uint32_t paletteEntries, bool alpha) const
{
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) {
        return Fail("InvalidParameter: width and height must be between 1 and 2^31 - 1");
    }
    const Layout layout = LayoutOf(width, height, bpp, paletteEntries, alpha);
    // The limit covers block and alpha together. It also keeps the row size and the header's
    // 32-bit image size in range.
    if (layout.blockBytes + layout.alphaBytes > kMaxImageBytes) {
        return Fail("InvalidParameter: the image would exceed 2^31 bytes");
    }
    return true;
}

bool CxImage::Allocate(uint32_t width, uint32_t height, uint16_t bpp, uint32_t paletteEntries, bool alpha)
{
    if (!LayoutFits(width, height, bpp, paletteEntries, alpha)) {
        return false;
    }
    const Layout layout = LayoutOf(width, height, bpp, paletteEntries, alpha);
    const uint64_t rowSize = layout.rowSize;
    const uint64_t blockBytes = layout.blockBytes;
    const uint64_t alphaBytes = layout.alphaBytes;
    // Both buffers are made before a member changes, so an allocation that throws leaves the image
    // intact. They start zeroed, which also clears row padding and the spare palette bytes.
    std::vector<uint8_t> dib(static_cast<std::size_t>(blockBytes), 0);
    std::vector<uint8_t> alphaChannel(static_cast<std::size_t>(alphaBytes), 0);
    m_dib = std::move(dib);
    m_alpha = std::move(alphaChannel);
    m_width = width;
    m_height = height;
    m_bpp = bpp;
    m_rowSize = static_cast<uint32_t>(rowSize);
    m_paletteEntries = paletteEntries;
    // An index past the new palette would point at nothing; a layout without a palette always ends
    // up with -1.
    if (m_transIndex >= static_cast<int32_t>(paletteEntries)) {
        m_transIndex = -1;
    }
    // The header takes its resolution from the members, so callers that want another one than the
    // default set it before allocating.
    WriteHeader();
    return true;
}

void CxImage::WriteHeader()
{
    // An empty image has no header to update; a resolution set on it stays in its member until a
    // block is allocated.
    if (m_dib.empty()) {
        return;
    }
    uint8_t* h = m_dib.data();
    Put32(h, kDibHeaderSize);
    Put32(h + 4, m_width);
    // A positive height: the rows follow from the bottom up.
    Put32(h + 8, m_height);
    Put16(h + 12, 1);
    Put16(h + 14, m_bpp);
    Put32(h + 16, 0);
    // The product fits in 32 bits because LayoutFits capped the whole block at 2^31 bytes.
    Put32(h + 20, m_rowSize * m_height);
    Put32(h + 24, DotsPerMetre(m_xDpi));
    Put32(h + 28, DotsPerMetre(m_yDpi));
    Put32(h + 32, m_paletteEntries);
    Put32(h + 36, 0);
}

bool CxImage::Create(uint32_t width, uint32_t height, uint32_t bitsPerPixel)
{
    if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8 && bitsPerPixel != 24) {
        return Fail("InvalidParameter: bits per pixel must be 1, 4, 8 or 24");
    }
    // Building in a separate image keeps this one unchanged on failure. On success the move
    // replaces everything, so resolution, transparent index and last error return to their
    // defaults.
    CxImage made;
    const uint32_t entries = bitsPerPixel <= 8 ? 1u << bitsPerPixel : 0;
    if (!made.Allocate(width, height, static_cast<uint16_t>(bitsPerPixel), entries, false)) {
        return Fail(made.m_lastError);
    }
    uint8_t* palette = made.GetPalette();
    for (uint32_t i = 0; i < entries; ++i) {
        // Levels are evenly spaced: 16 entries step by 17, two entries give 0 and 255. At 24 bits
        // there are no entries, so the loop, with its division and the null palette, is skipped.
        const auto grey = static_cast<uint8_t>(i * 255 / (entries - 1));
        std::memset(palette + 4 * i, grey, 3);
    }
    *this = std::move(made);
    return true;
}

bool CxImage::CreateFromBuffer(const uint8_t* bytes, std::size_t size, uint32_t width, uint32_t height,
                               uint32_t bitsPerPixel, int32_t stride, int32_t xDpi, int32_t yDpi)
{
    if (bitsPerPixel != 24 && bitsPerPixel != 32) {
        return Fail("InvalidParameter: a buffer holds 24 or 32 bits per pixel");
    }
    if (xDpi <= 0 || yDpi <= 0) {
        return Fail("InvalidParameter: the resolution must be positive");
    }
    const uint32_t pixelBytes = bitsPerPixel / 8;
    // Widening before the negation lets even the lowest int32_t, -2^31, become 2^31 without
    // overflow.
    const uint64_t span =
        stride < 0 ? uint64_t{0} - static_cast<uint64_t>(static_cast<int64_t>(stride)) : static_cast<uint64_t>(stride);
    const uint64_t rowBytes = static_cast<uint64_t>(width) * pixelBytes;
    // The last row needs its pixels but not the rest of its stride: 3 rows of 2 pixels at 24 bits
    // with stride 8 need 2 * 8 + 6 = 22 bytes. Zero height is ruled out before height - 1 is
    // computed.
    if (bytes == nullptr || width == 0 || height == 0 || span < rowBytes ||
        static_cast<uint64_t>(size) < (height - uint64_t{1}) * span + rowBytes) {
        return Fail("InvalidParameter: the buffer does not hold the rows its stride and size describe");
    }
    CxImage made;
    made.m_xDpi = xDpi;
    made.m_yDpi = yDpi;
    // 32-bit input is stored as 24-bit pixels, with its fourth bytes in the separate alpha
    // channel.
    if (!made.Allocate(width, height, 24, 0, bitsPerPixel == 32)) {
        return Fail(made.m_lastError);
    }
    for (uint32_t r = 0; r < height; ++r) {
        // Row 0 of the block is the bottom one. With 3 rows and a span of 8 it is read from offset
        // 16 when the stride is positive, and from offset 0 when it is negative.
        const uint64_t at = stride >= 0 ? (height - 1 - uint64_t{r}) * span : r * span;
        const uint8_t* source = bytes + at;
        uint8_t* target = made.GetBits(r);
        if (bitsPerPixel == 24) {
            // Copies the pixels without the caller's padding, as the two row sizes may differ; the
            // block's own padding stays zero.
            std::memcpy(target, source, static_cast<std::size_t>(rowBytes));
            continue;
        }
        uint8_t* alpha = made.AlphaPointer(0, r);
        for (uint32_t x = 0; x < width; ++x) {
            std::memcpy(target + 3 * x, source + 4 * x, 3);
            alpha[x] = source[4 * x + 3];
        }
    }
    *this = std::move(made);
    return true;
}

// Assigning a fresh image also resets the resolution, the transparent index and the last error.
void CxImage::Clear()
{
    *this = CxImage();
}

uint8_t* CxImage::GetBits(uint32_t row)
{
    return const_cast<uint8_t*>(std::as_const(*this).GetBits(row));
}

const uint8_t* CxImage::GetBits(uint32_t row) const
{
    if (m_dib.empty() || row >= m_height) {
        return nullptr;
    }
    // The rows start right after the palette, so their offset depends on the number of entries: 40
    // + 1024 bytes for 256 entries, 40 for none.
    return m_dib.data() + kDibHeaderSize + m_paletteEntries * 4 + static_cast<std::size_t>(row) * m_rowSize;
}

uint8_t* CxImage::GetPalette()
{
    return const_cast<uint8_t*>(std::as_const(*this).GetPalette());
}

const uint8_t* CxImage::GetPalette() const
{
    return m_paletteEntries == 0 || m_dib.empty() ? nullptr : m_dib.data() + kDibHeaderSize;
}

void CxImage::SetTransIndex(int32_t index)
{
    // An index outside the palette is not reported as an error but turns transparency off, as does
    // every index on an image without a palette.
    m_transIndex = index >= 0 && index < static_cast<int32_t>(m_paletteEntries) ? index : -1;
}

bool CxImage::AlphaCreate()
{
    if (m_dib.empty() || m_bpp != 24) {
        return Fail("the alpha channel needs a 24-bit image");
    }
    // An existing channel keeps its values; a new one starts fully opaque.
    if (m_alpha.empty()) {
        m_alpha.assign(static_cast<std::size_t>(m_width) * m_height, 255);
    }
    return true;
}

uint8_t* CxImage::AlphaPointer(uint32_t x, uint32_t row)
{
    return const_cast<uint8_t*>(std::as_const(*this).AlphaPointer(x, row));
}

const uint8_t* CxImage::AlphaPointer(uint32_t x, uint32_t row) const
{
    if (m_alpha.empty() || x >= m_width || row >= m_height) {
        return nullptr;
    }
    // Alpha rows have no padding, unlike pixel rows, so the step is the width: with width 5, pixel
    // 1 of row 2 is at 11.
    return m_alpha.data() + static_cast<std::size_t>(row) * m_width + x;
}

// Changes one resolution member and rewrites the header, so that the block handed out by GetDIB
// agrees with it.
bool CxImage::SetResolution(int32_t& field, int32_t dpi)
{
    if (dpi <= 0) {
        return Fail("InvalidParameter: the resolution must be positive");
    }
    field = dpi;
    WriteHeader();
    return true;
}

bool CxImage::SetXDPI(int32_t dpi)
{
    return SetResolution(m_xDpi, dpi);
}

bool CxImage::SetYDPI(int32_t dpi)
{
    return SetResolution(m_yDpi, dpi);
}

bool CxImage::IncreaseBpp(uint32_t bitsPerPixel)
{
    if (bitsPerPixel != 24 || m_dib.empty()) {
        return Fail("only an image can be raised, and only to 24 bits per pixel");
    }
    // Returning here is what keeps an alpha channel, since AlphaCreate and CreateFromBuffer give
    // one to 24-bit images alone.
    if (m_bpp == 24) {
        return true;
    }
    // The source rows and palette lie in this image's own block, so the result is built apart and
    // moved in after the last row. The resolution is carried over by hand; the transparent index
    // is not.
    CxImage raised;
    raised.m_xDpi = m_xDpi;
    raised.m_yDpi = m_yDpi;
    if (!raised.Allocate(m_width, m_height, 24, 0, false)) {
        return Fail(raised.m_lastError);
    }
    const uint8_t* palette = GetPalette();
    for (uint32_t r = 0; r < m_height; ++r) {
        const uint8_t* source = GetBits(r);
        uint8_t* target = raised.GetBits(r);
        for (uint32_t x = 0; x < m_width; ++x) {
            const uint8_t index = IndexAt(source, x, m_bpp);
            if (palette != nullptr) {
                // Copies blue, green and red and leaves out the entry's spare fourth byte.
                std::memcpy(target + 3 * x, palette + 4 * index, 3);
            } else {
                std::memset(target + 3 * x, GreyOf(index, m_bpp), 3);
            }
        }
    }
    *this = std::move(raised);
    return true;
}

} // namespace pixelkit
