// PixelKit: the raster-image engine under the bitmap. One image class,
// CxImage, that keeps its pixels as a device-independent bitmap block
// (header, palette, rows from the bottom up) with an optional separate 8-bit
// alpha channel for 24-bit images; the codecs (BMP, GIF, JPEG, PNG, TIFF),
// resampling and rotation are leptonica's. Nothing outside engines/ sees
// leptonica.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pixelkit {

// File formats by their engine codes.
enum class Format : int32_t {
    Unknown = 0,
    Bmp = 1,
    Gif = 2,
    Jpeg = 3,
    Png = 4,
    Tiff = 6,
};

// An image's pixel data (header, palette and rows, alpha channel) may not
// exceed this many bytes: larger sizes are refused, not allocated.
inline constexpr uint64_t kMaxImageBytes = uint64_t{1} << 31;
// The resolution of images made without one, and of files that carry none.
inline constexpr int32_t kDefaultDpi = 96;
// Bytes of the block's header (a 40-byte bitmap information header).
inline constexpr uint32_t kDibHeaderSize = 40;

class CxImage {
public:
    // An empty image: not valid, width and height 0.
    CxImage() = default;
    // A full copy of pixels, palette, alpha channel and resolution.
    CxImage(const CxImage& other) = default;
    CxImage& operator=(const CxImage& other) = default;
    CxImage(CxImage&& other) noexcept = default;
    CxImage& operator=(CxImage&& other) noexcept = default;
    ~CxImage() = default;

    // A blank image of 1, 4, 8 or 24 bits per pixel; the indexed depths get a
    // grey palette (black to white), 1 bit black and white. False, the image
    // left as it was and the reason in LastError(), for another depth, a
    // width or height of 0 or beyond 2^31 - 1, or a size beyond kMaxImageBytes.
    bool Create(uint32_t width, uint32_t height, uint32_t bitsPerPixel);

    // An image from a caller's rows of 3-byte blue-green-red pixels
    // (bitsPerPixel 24) or 4-byte blue-green-red-alpha pixels (32, which
    // also fills the alpha channel). A stride of 0 or more lists the rows
    // from the top, a negative one from the bottom starting at `bytes`;
    // |stride| must hold a row and `size` every row. Resolutions must be
    // positive. False, the image left as it was, otherwise.
    bool CreateFromBuffer(const uint8_t* bytes, std::size_t size, uint32_t width, uint32_t height,
                          uint32_t bitsPerPixel, int32_t stride, int32_t xDpi, int32_t yDpi);

    // Reads a file in any of the five formats (recognised by its bytes).
    // False, the image left as it was and the reason in LastError(), when
    // the file cannot be read or is no image the engine decodes.
    bool Load(const std::wstring& path);
    bool Decode(const uint8_t* data, std::size_t size);

    // Encodes into `out` (replaced); false with the reason in LastError().
    bool Encode(std::vector<uint8_t>& out, Format format) const;
    // Encodes, then writes the file whole.
    bool Save(const std::wstring& path, Format format) const;

    // Makes the image empty.
    void Clear();
    bool IsValid() const { return !m_dib.empty(); }
    const std::string& LastError() const { return m_lastError; }

    uint32_t GetWidth() const { return m_width; }
    uint32_t GetHeight() const { return m_height; }
    uint16_t GetBpp() const { return m_bpp; }
    // Bytes of each stored row (a multiple of 4).
    uint32_t GetEffWidth() const { return m_rowSize; }
    // The first byte of a row counted from the bottom; null beyond the image.
    uint8_t* GetBits(uint32_t row);
    const uint8_t* GetBits(uint32_t row) const;

    bool IsIndexed() const { return m_paletteEntries != 0; }
    // Entries of 4 bytes (blue, green, red, spare); null without a palette.
    uint8_t* GetPalette();
    const uint8_t* GetPalette() const;
    uint32_t GetPaletteSize() const { return m_paletteEntries * 4; }
    // -1 when no entry is transparent.
    int32_t GetTransIndex() const { return m_transIndex; }
    void SetTransIndex(int32_t index);

    // The alpha channel: one byte per pixel, rows from the bottom, each row
    // `width` bytes. Only 24-bit images have one.
    bool AlphaCreate();
    void AlphaDelete() { m_alpha.clear(); }
    bool AlphaIsValid() const { return !m_alpha.empty(); }
    // The alpha of pixel (x, row); the following pixels of the row follow it.
    // Null without an alpha channel or beyond the image.
    uint8_t* AlphaPointer(uint32_t x, uint32_t row);
    const uint8_t* AlphaPointer(uint32_t x, uint32_t row) const;

    int32_t GetXDPI() const { return m_xDpi; }
    int32_t GetYDPI() const { return m_yDpi; }
    // A resolution of 0 or less is refused (false).
    bool SetXDPI(int32_t dpi);
    bool SetYDPI(int32_t dpi);

    // Bytes of the block (header, palette and rows) and the alpha channel.
    std::size_t GetSize() const { return m_dib.size() + m_alpha.size(); }
    // The block: its 40-byte header, the palette and the rows. Valid while the
    // image is unchanged; null for an empty image.
    const uint8_t* GetDIB() const { return m_dib.empty() ? nullptr : m_dib.data(); }
    std::size_t GetDIBSize() const { return m_dib.size(); }

    // To 24 bits per pixel through the palette (a depth without one reads as
    // grey levels). Only 24 is accepted; the alpha channel is kept.
    bool IncreaseBpp(uint32_t bitsPerPixel);
    // From 24 to 8 bits per pixel with a palette: exact when the image has at
    // most 256 colours, quantised otherwise (with error diffusion when asked).
    // Only 8 is accepted; an image of 8 bits or fewer is left alone. The alpha
    // channel is dropped.
    bool DecreaseBpp(uint32_t bitsPerPixel, bool errorDiffusion);

    // Scales to the given size (smoothed); the result is 24-bit (an indexed
    // image is expanded first), keeping an alpha channel.
    bool Resample(uint32_t width, uint32_t height);
    // Turns by a quarter turn clockwise, counter-clockwise or a half turn.
    bool RotateRight();
    bool RotateLeft();
    bool Rotate180();

private:
    friend struct ImageAccess;

    // Allocates the block and alpha channel for a layout; every other member
    // is kept. False with LastError() set when the layout is refused.
    bool LayoutFits(uint32_t width, uint32_t height, uint16_t bpp, uint32_t paletteEntries, bool alpha) const;
    bool Allocate(uint32_t width, uint32_t height, uint16_t bpp, uint32_t paletteEntries, bool alpha);
    void WriteHeader();
    bool SetResolution(int32_t& field, int32_t dpi);
    // BMP is the block behind a file header, written and read here; a BMP
    // of a kind this reader leaves (compressed, 16 or 32 bits) goes to
    // leptonica (`handled` false).
    bool EncodeBmp(std::vector<uint8_t>& out) const;
    bool DecodeBmp(const uint8_t* data, std::size_t size, bool& handled);
    bool Fail(std::string reason) const;

    std::vector<uint8_t> m_dib;
    std::vector<uint8_t> m_alpha;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    uint32_t m_rowSize = 0;
    uint32_t m_paletteEntries = 0;
    uint16_t m_bpp = 0;
    int32_t m_transIndex = -1;
    int32_t m_xDpi = kDefaultDpi;
    int32_t m_yDpi = kDefaultDpi;
    mutable std::string m_lastError;
};

// The images the library hands out by address. Another component publishes
// an image before it gives its address to the front end; an address that
// comes back is looked up here and never read unless it is listed and its
// image still lives.
void* PublishImage(const std::shared_ptr<CxImage>& image);
void WithdrawImage(const void* handle);
std::shared_ptr<CxImage> FindPublishedImage(const void* handle);

} // namespace pixelkit
