// The in-memory raster image handed to and from the front end: a PixelKit
// image held by shared pointer, with the framework's rules on top (accepted
// pixel formats, file types by extension, data URIs, the caller's row
// layout, the palette as colours). Copies share one image.
#pragma once

#include "foundation/memory_size.h"
#include "interop/color.h"
#include "runtime/crossing.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace pixelkit {
class CxImage;
}

namespace NorvaFramework::Interop {

// The pixel formats a bitmap accepts (BitmapType) and the file types
// (ImageType) it writes.
namespace BitmapFormat {
inline constexpr int32_t None = 0;
inline constexpr int32_t Indexed1 = 1;
inline constexpr int32_t Indexed4 = 2;
inline constexpr int32_t Indexed8 = 3;
inline constexpr int32_t Rgb24 = 4;
inline constexpr int32_t Rgb24Alpha = 5;
} // namespace BitmapFormat

namespace ImageType {
inline constexpr int32_t Default = 0;
inline constexpr int32_t Bmp = 1;
inline constexpr int32_t Jpeg = 2;
inline constexpr int32_t Png = 3;
inline constexpr int32_t Tiff = 4;
inline constexpr int32_t Gif = 5;
} // namespace ImageType

class Bitmap : public MemorySized {
public:
    Bitmap();
    // Formats 1 to 5 make an image (24 bits and an alpha channel for 5);
    // any other format none. A width or height of 0 (or beyond 2^31 - 1), or
    // an image beyond 2^31 bytes, raises std::out_of_range "InvalidParameter".
    Bitmap(uint32_t width, uint32_t height, int32_t format);
    // Shares the image; the cache starts anew.
    Bitmap(const Bitmap& other);
    // Takes the image; the source is left without one.
    Bitmap(Bitmap&& other) noexcept;
    Bitmap& operator=(const Bitmap&) = delete;
    Bitmap& operator=(Bitmap&&) = delete;
    ~Bitmap() override;

    uint32_t CalcMemorySize() override;

    // False, with the reason traced and the bitmap as it was, when the file
    // cannot be read or is no image PixelKit decodes.
    bool Load(const std::wstring& path);
    // Only an image PixelKit lists as published (pixelkit::PublishImage) is
    // taken; any other address is false, traced, and never read.
    bool LoadFromHandle(void* handle);
    bool SaveAs(const std::wstring& path);
    bool SaveAs(const std::wstring& path, int32_t type);
    std::wstring ToDataURI(int32_t type);

    // The caller's buffer of |stride|-byte rows, from the top for a stride of
    // 0 or more, from the bottom otherwise, `size` bytes in all: a buffer too
    // small for the rows, a stride too short for 4-byte pixels (format 5) or
    // a null buffer raises instead of copying. False for a bitmap without an
    // image of an accepted format.
    bool ReadBits(const uint8_t* buffer, std::size_t size, int32_t stride);
    bool WriteBits(uint8_t* buffer, std::size_t size, int32_t stride);
    // As above, for a buffer the caller promises holds every row at that
    // stride (the export's contract, which passes no size).
    bool ReadBits(const void* buffer, int32_t stride);
    bool WriteBits(void* buffer, int32_t stride);

    int32_t BitmapType() const;
    ColorsCollection GetPalette() const;
    void SetPalette(const ColorsCollection& colors);
    // PixelKit's block (header, palette, rows); null without an image.
    const void* GetDIB() const;
    uint32_t GetWidth() const;
    uint32_t GetHeight() const;
    int32_t GetXDpi() const;
    int32_t GetYDpi() const;
    // Stored only with an image and a changed value; a new value of 0 or
    // less raises std::out_of_range "InvalidParameter".
    void SetXDpi(int32_t dpi);
    void SetYDpi(int32_t dpi);

    // For the subsystems that make images: the bitmap takes `image` (an
    // empty or invalid one leaves it without an image) and normalises it.
    void SetImage(std::shared_ptr<pixelkit::CxImage> image);
    // Raises an image of a format outside 1 to 5 to 24 bits (on a copy of its
    // own when the image is shared); whether the bitmap holds an image.
    bool NormalizePixelFormat();
    const std::shared_ptr<pixelkit::CxImage>& Image() const { return m_image; }

private:
    bool TransferBits(uint8_t* buffer, std::size_t size, int32_t stride, bool intoImage);
    // The byte count the export's contract promises: every row at |stride|.
    std::size_t ImpliedBufferSize(int32_t stride) const;
    void SetResolution(int32_t dpi, bool horizontal);

    std::shared_ptr<pixelkit::CxImage> m_image;
};

} // namespace NorvaFramework::Interop

NF_PLAIN_CLASS(NorvaFramework::Interop::Bitmap);
