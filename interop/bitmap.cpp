/*
 * Loads, saves, encodes and exchanges pixels for a raster image held by shared pointer. Images
 * from files, handles and other subsystems pass through SetImage, which drops invalid ones and has
 * NormalizePixelFormat bring the rest to an accepted format; the pixel exchange relies on that
 * format. Saving and data URIs share EncodingOf and WriteAs, while both directions of pixel
 * exchange share TransferBits. Copied bitmaps point to one image, so pixels, palette or resolution
 * changed through one show in the others. Without an image the getters return zero, null or an
 * empty list.
 */
#include "interop/bitmap.h"

#include "engines/npal/npal.h"
#include "engines/pixelkit/pixelkit.h"
#include "foundation/exceptions.h"
#include "foundation/path_helpers.h"
#include "foundation/tracer.h"
#include "interop/base64.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>
#include <utility>
#include <vector>

namespace NorvaFramework::Interop {

namespace {

using pixelkit::CxImage;

// The platform layer's path buffers for the bitmap's saves.
constexpr int32_t kPathCapacity = 260;

[[noreturn]] void ThrowInvalidParameter()
{
    throw std::out_of_range("InvalidParameter");
}

// |stride|, which a 32-bit value cannot hold for the lowest stride.
uint64_t RowSpan(int32_t stride)
{
    // Widened before negating: -2^31 has no positive counterpart in 32 bits, but 2^31 fits in 64.
    return static_cast<uint64_t>(stride < 0 ? -static_cast<int64_t>(stride) : stride);
}

// False when the platform layer cannot tell the extension ("" for none).
bool ExtensionOf(const std::wstring& path, std::wstring& extension)
{
    std::array<wchar_t, kPathCapacity> buffer{};
    if (npal_Path_GetExtension(path.c_str(), kPathCapacity, buffer.data()) == 0) {
        return false;
    }
    // Forces a terminator into the last slot, so the assignment below cannot read past the buffer.
    buffer.back() = 0;
    extension = buffer.data();
    return true;
}

bool WithExtension(const std::wstring& path, const std::wstring& extension, std::wstring& result)
{
    std::array<wchar_t, kPathCapacity> buffer{};
    if (npal_Path_ChangeExtension(path.c_str(), extension.c_str(), kPathCapacity, buffer.data()) == 0) {
        return false;
    }
    buffer.back() = 0;
    result = buffer.data();
    return true;
}

// Taken by value because it is lowered in place, which makes ".JPG" and ".jpg" alike. An unknown
// or empty extension gives Default, which SaveAs then writes as PNG.
int32_t TypeOfExtension(std::wstring extension)
{
    ToLowerInPlace(extension);
    if (extension == L".jpg" || extension == L".jpeg") {
        return ImageType::Jpeg;
    }
    if (extension == L".bmp") {
        return ImageType::Bmp;
    }
    if (extension == L".tif" || extension == L".tiff") {
        return ImageType::Tiff;
    }
    if (extension == L".png") {
        return ImageType::Png;
    }
    if (extension == L".gif") {
        return ImageType::Gif;
    }
    return ImageType::Default;
}

// The PixelKit format and data-URI prefix of a file type; every type
// without one of its own is PNG.
struct Encoding {
    pixelkit::Format format;
    const wchar_t* prefix;
};

Encoding EncodingOf(int32_t type)
{
    switch (type) {
    case ImageType::Bmp:
        return {pixelkit::Format::Bmp, L"data:image/bmp;base64,"};
    case ImageType::Jpeg:
        return {pixelkit::Format::Jpeg, L"data:image/jpeg;base64,"};
    case ImageType::Tiff:
        return {pixelkit::Format::Tiff, L"data:image/tiff;base64,"};
    case ImageType::Gif:
        return {pixelkit::Format::Gif, L"data:image/gif;base64,"};
    default:
        return {pixelkit::Format::Png, L"data:image/png;base64,"};
    }
}

// GIF holds at most 8 bits per pixel: a deeper image is written from a
// lowered copy, so the bitmap's own image stays as it is.
template <class Write>
bool WriteAs(const CxImage& image, pixelkit::Format format, Write&& write)
{
    if (format != pixelkit::Format::Gif || image.GetBpp() <= 8) {
        return write(image);
    }
    CxImage lowered(image);
    if (!lowered.DecreaseBpp(8, true)) {
        TraceFormat(TraceLevel::Error, L"Bitmap: %s", lowered.LastError().c_str());
        return false;
    }
    return write(lowered);
}

} // namespace

Bitmap::Bitmap() = default;

Bitmap::Bitmap(uint32_t width, uint32_t height, int32_t format)
{
    // Leaves m_image null, and also keeps format - 1 inside the depth table below.
    if (format < BitmapFormat::Indexed1 || format > BitmapFormat::Rgb24Alpha) {
        return;
    }
    // Indexed by format - 1: format 3 gives 8 bits. Formats 4 and 5 share 24 bits and differ only
    // in the alpha channel added afterwards.
    static constexpr uint32_t kDepths[] = {1, 4, 8, 24, 24};
    auto image = std::make_shared<CxImage>();
    if (!image->Create(width, height, kDepths[format - 1]) ||
        (format == BitmapFormat::Rgb24Alpha && !image->AlphaCreate())) {
        TraceFormat(TraceLevel::Error, L"Bitmap::Bitmap(%u, %u, %d): %s", width, height, format,
                    image->LastError().c_str());
        ThrowInvalidParameter();
    }
    // Stored only once both the pixels and any alpha channel exist.
    m_image = std::move(image);
}

Bitmap::Bitmap(const Bitmap& other) : MemorySized(), m_image(other.m_image) {}

Bitmap::Bitmap(Bitmap&& other) noexcept : MemorySized(), m_image(std::move(other.m_image)) {}

Bitmap::~Bitmap() = default;

uint32_t Bitmap::CalcMemorySize()
{
    // A shared image is counted in full by each bitmap that holds it.
    return 32 + (m_image ? static_cast<uint32_t>(m_image->GetSize()) : 0);
}

int32_t Bitmap::BitmapType() const
{
    if (!m_image || !m_image->IsValid()) {
        return BitmapFormat::None;
    }
    // Depth alone does not decide the format: 1, 4 and 8 bits need a palette and 24 bits must have
    // none. An 8-bit image without a palette is therefore None, and NormalizePixelFormat raises it
    // to 24 bits.
    const bool palette = m_image->IsIndexed();
    switch (m_image->GetBpp()) {
    case 1:
        return palette ? BitmapFormat::Indexed1 : BitmapFormat::None;
    case 4:
        return palette ? BitmapFormat::Indexed4 : BitmapFormat::None;
    case 8:
        return palette ? BitmapFormat::Indexed8 : BitmapFormat::None;
    case 24:
        if (palette) {
            return BitmapFormat::None;
        }
        return m_image->AlphaIsValid() ? BitmapFormat::Rgb24Alpha : BitmapFormat::Rgb24;
    default:
        return BitmapFormat::None;
    }
}

bool Bitmap::NormalizePixelFormat()
{
    if (!m_image) {
        RefreshMemorySize();
        return false;
    }
    if (BitmapType() == BitmapFormat::None) {
        // The conversion works in place, so a shared image is cloned first; otherwise the other
        // holders would see their format change.
        if (m_image.use_count() != 1) {
            m_image = std::make_shared<CxImage>(*m_image);
        }
        m_image->IncreaseBpp(24);
    }
    // The cached size has to follow the image, which may have been replaced or deepened by now.
    RefreshMemorySize();
    return true;
}

void Bitmap::SetImage(std::shared_ptr<CxImage> image)
{
    // Moved rather than copied, so the parameter does not remain a second owner and make
    // NormalizePixelFormat clone without need.
    m_image = image && image->IsValid() ? std::move(image) : nullptr;
    NormalizePixelFormat();
}

bool Bitmap::Load(const std::wstring& path)
{
    const std::wstring file = NormalizePathSeparators(path);
    // Decoding goes into a separate image, so a failed load leaves the current one in place.
    auto image = std::make_shared<CxImage>();
    if (!image->Load(file)) {
        TraceFormat(TraceLevel::Error, L"Bitmap::Load(%ls): %s", file.c_str(), image->LastError().c_str());
        return false;
    }
    SetImage(std::move(image));
    return true;
}

bool Bitmap::LoadFromHandle(void* handle)
{
    if (handle == nullptr) {
        return false;
    }
    // The shared pointer keeps the published image alive while it is checked and copied.
    const std::shared_ptr<CxImage> source = pixelkit::FindPublishedImage(handle);
    if (!source || !source->IsValid()) {
        TraceFormat(TraceLevel::Error, L"Bitmap::LoadFromHandle(%p): not an image this library handed out", handle);
        return false;
    }
    // A deep copy: converting or editing this bitmap later does not touch the published image.
    SetImage(std::make_shared<CxImage>(*source));
    // Set from the source after normalisation, so the resolution does not depend on what a format
    // conversion keeps.
    m_image->SetXDPI(source->GetXDPI());
    m_image->SetYDPI(source->GetYDPI());
    return true;
}

bool Bitmap::SaveAs(const std::wstring& path)
{
    if (path.empty() || !m_image) {
        return false;
    }
    std::wstring extension;
    if (!ExtensionOf(NormalizePathSeparators(path), extension)) {
        return false;
    }
    // The extension only picks the type here; the other overload builds the file name and writes.
    return SaveAs(path, TypeOfExtension(extension));
}

bool Bitmap::SaveAs(const std::wstring& path, int32_t type)
{
    if (path.empty() || !m_image) {
        return false;
    }
    const std::wstring file = NormalizePathSeparators(path);
    std::wstring extension;
    if (!ExtensionOf(file, extension)) {
        return false;
    }
    // Must come before the range check below, which would refuse Default (0).
    if (type == ImageType::Default) {
        type = ImageType::Png;
    }
    if (extension.empty()) {
        extension = L"png";
    }
    // The target's extension is always lower case, so where file names are case-sensitive the
    // written name can differ from the path given.
    ToLowerInPlace(extension);
    std::wstring target;
    // The type alone decides the encoding: a path ending in .jpg with type Png gets PNG data and
    // keeps its .jpg. Unlike ToDataURI, a type outside 1 to 5 is refused and not treated as PNG.
    if (!WithExtension(file, extension, target) || type < ImageType::Bmp || type > ImageType::Gif) {
        return false;
    }
    const pixelkit::Format format = EncodingOf(type).format;
    const bool saved = WriteAs(*m_image, format, [&](const CxImage& image) {
        if (image.Save(target, format)) {
            return true;
        }
        TraceFormat(TraceLevel::Error, L"Bitmap::SaveAs(%ls): %s", target.c_str(), image.LastError().c_str());
        return false;
    });
    return saved;
}

std::wstring Bitmap::ToDataURI(int32_t type)
{
    if (!m_image) {
        throw framework_error("invalid image");
    }
    // Default and unknown types fall through to PNG, prefix included, so prefix and data always
    // match.
    const Encoding encoding = EncodingOf(type);
    std::vector<uint8_t> bytes;
    const bool encoded = WriteAs(*m_image, encoding.format, [&](const CxImage& image) {
        if (image.Encode(bytes, encoding.format)) {
            return true;
        }
        TraceFormat(TraceLevel::Error, L"Bitmap::ToDataURI(%d): %s", type, image.LastError().c_str());
        return false;
    });
    if (!encoded) {
        throw framework_error("Couldn't encode image in specified format");
    }
    const std::string text = EncodeBase64(bytes.data(), bytes.size());
    std::wstring uri(encoding.prefix);
    // Base64 text is pure ASCII, so widening character by character is exact.
    uri.append(text.begin(), text.end());
    return uri;
}

std::size_t Bitmap::ImpliedBufferSize(int32_t stride) const
{
    const uint64_t span = RowSpan(stride);
    // Equals height * |stride|, which meets the size check in TransferBits whenever a row fits the
    // stride. Without an image it is 0, and TransferBits returns false before looking at it.
    return static_cast<std::size_t>(span * GetHeight());
}

bool Bitmap::TransferBits(uint8_t* buffer, std::size_t size, int32_t stride, bool intoImage)
{
    const int32_t format = BitmapType();
    if (format == BitmapFormat::None) {
        return false;
    }
    const uint64_t height = m_image->GetHeight();
    const uint64_t width = m_image->GetWidth();
    const uint64_t span = RowSpan(stride);
    const bool withAlpha = format == BitmapFormat::Rgb24Alpha;
    // Without alpha, a stride shorter than the image's row cuts the copy: a 16-byte row at stride
    // 12 moves 12 bytes. With alpha the caller's rows hold 4 bytes per pixel, and a shorter stride
    // raises instead.
    const uint64_t rowBytes = withAlpha ? 4 * width : std::min<uint64_t>(m_image->GetEffWidth(), span);
    if (withAlpha && span < rowBytes) {
        TraceFormat(TraceLevel::Error, L"Bitmap: a stride of %d is short of a row of %llu bytes", stride,
                    static_cast<unsigned long long>(rowBytes));
        ThrowInvalidParameter();
    }
    // Reached with a stride of 0 and no alpha. Nothing is copied, so even a null buffer is
    // accepted.
    if (rowBytes == 0) {
        return true;
    }
    if (buffer == nullptr) {
        throw std::invalid_argument("ArgumentNull");
    }
    // The last row needs no padding after it: 3 rows of 16 bytes at a stride of 20 need 2 * 20 +
    // 16 = 56 bytes, not 60.
    if (static_cast<uint64_t>(size) < (height - 1) * span + rowBytes) {
        TraceFormat(TraceLevel::Error, L"Bitmap: a buffer of %llu bytes does not hold %llu rows at a stride of %d",
                    static_cast<unsigned long long>(size), static_cast<unsigned long long>(height), stride);
        ThrowInvalidParameter();
    }
    for (uint64_t r = 0; r < height; ++r) {
        // Image row 0 is the bottom one. With 3 rows at a stride of 20 it lies at offset 40, and
        // at a stride of -20 at offset 0. The buffer pointer is the lowest address in both cases;
        // the sign only picks the row order.
        uint8_t* place = buffer + (stride >= 0 ? (height - 1 - r) * span : r * span);
        const auto row = static_cast<uint32_t>(r);
        uint8_t* pixels = m_image->GetBits(row);
        if (!withAlpha) {
            if (intoImage) {
                std::memcpy(pixels, place, static_cast<std::size_t>(rowBytes));
            } else {
                std::memcpy(place, pixels, static_cast<std::size_t>(rowBytes));
            }
            continue;
        }
        // Alpha lives in a plane of its own with one byte per pixel, so it is interleaved with the
        // 3 colour bytes on the way out and split off on the way in.
        uint8_t* alpha = m_image->AlphaPointer(0, row);
        for (uint64_t x = 0; x < width; ++x) {
            uint8_t* four = place + 4 * x;
            if (intoImage) {
                std::memcpy(pixels + 3 * x, four, 3);
                alpha[x] = four[3];
            } else {
                std::memcpy(four, pixels + 3 * x, 3);
                four[3] = alpha[x];
            }
        }
    }
    return true;
}

bool Bitmap::ReadBits(const uint8_t* buffer, std::size_t size, int32_t stride)
{
    // Only the image is written; the buffer is read.
    return TransferBits(const_cast<uint8_t*>(buffer), size, stride, true);
}

bool Bitmap::WriteBits(uint8_t* buffer, std::size_t size, int32_t stride)
{
    return TransferBits(buffer, size, stride, false);
}

bool Bitmap::ReadBits(const void* buffer, int32_t stride)
{
    return ReadBits(static_cast<const uint8_t*>(buffer), ImpliedBufferSize(stride), stride);
}

bool Bitmap::WriteBits(void* buffer, int32_t stride)
{
    return WriteBits(static_cast<uint8_t*>(buffer), ImpliedBufferSize(stride), stride);
}

ColorsCollection Bitmap::GetPalette() const
{
    ColorsCollection colors;
    if (!m_image || !m_image->IsIndexed()) {
        return colors;
    }
    const uint8_t* palette = m_image->GetPalette();
    // Four bytes per entry, so a palette of 1024 bytes has 256 colours.
    const uint32_t entries = m_image->GetPaletteSize() / 4;
    const int32_t transparent = m_image->GetTransIndex();
    colors.reserve(entries);
    for (uint32_t i = 0; i < entries; ++i) {
        const uint8_t* e = palette + 4 * i;
        // Entries are stored blue, green, red. Alpha comes from the transparent index and not from
        // the fourth byte, so an alpha of 128 given to SetPalette reads back as 255.
        colors.emplace_back(e[2], e[1], e[0], static_cast<int32_t>(i) == transparent ? 0 : 255);
    }
    return colors;
}

void Bitmap::SetPalette(const ColorsCollection& colors)
{
    if (!m_image || !m_image->IsIndexed()) {
        return;
    }
    uint8_t* palette = m_image->GetPalette();
    // Surplus colours are ignored, and entries beyond a short list keep their old values.
    const std::size_t n = std::min<std::size_t>(m_image->GetPaletteSize() / 4, colors.size());
    for (std::size_t i = 0; i < n; ++i) {
        const Color& c = colors[i];
        uint8_t* e = palette + 4 * i;
        e[0] = c.getBlue();
        e[1] = c.getGreen();
        e[2] = c.getRed();
        e[3] = c.getAlpha();
        // The image has a single transparent index, so the last colour with alpha 0 wins.
        if (c.getAlpha() == 0) {
            m_image->SetTransIndex(static_cast<int32_t>(i));
        }
    }
}

const void* Bitmap::GetDIB() const
{
    return m_image ? m_image->GetDIB() : nullptr;
}

uint32_t Bitmap::GetWidth() const
{
    return m_image ? m_image->GetWidth() : 0;
}

uint32_t Bitmap::GetHeight() const
{
    return m_image ? m_image->GetHeight() : 0;
}

int32_t Bitmap::GetXDpi() const
{
    return m_image ? m_image->GetXDPI() : 0;
}

int32_t Bitmap::GetYDpi() const
{
    return m_image ? m_image->GetYDPI() : 0;
}

void Bitmap::SetResolution(int32_t dpi, bool horizontal)
{
    // Comes before the range check, so without an image, or with the value already stored, even 0
    // passes silently.
    if (!m_image || dpi == (horizontal ? m_image->GetXDPI() : m_image->GetYDPI())) {
        return;
    }
    if (dpi <= 0) {
        ThrowInvalidParameter();
    }
    if (horizontal) {
        m_image->SetXDPI(dpi);
    } else {
        m_image->SetYDPI(dpi);
    }
}

void Bitmap::SetXDpi(int32_t dpi)
{
    SetResolution(dpi, true);
}

void Bitmap::SetYDpi(int32_t dpi)
{
    SetResolution(dpi, false);
}

} // namespace NorvaFramework::Interop
