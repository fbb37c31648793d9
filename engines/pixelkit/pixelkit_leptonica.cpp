// The image's codecs, colour reduction, resampling and rotation over
// leptonica. Leptonica keeps rows from the top, each a run of 32-bit words
// whose pixels run from the word's most significant bits down; the block
// keeps rows from the bottom as bytes, so an indexed row is its leptonica
// row with each word's bytes in the other order.
#include "engines/npal/npal.h"
#include "engines/pixelkit/pixelkit.h"

#include <leptonica/allheaders.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

namespace pixelkit {

namespace {

// Turns encoded image data into a CxImage and back, and changes an image's depth, size or
// orientation, with leptonica doing the pixel work. ImageAccess is the bridge: ToPix copies an
// image into a PIX, FromPix fills a fresh image from one, and Apply runs a leptonica call between
// the two. Load reads a file and hands its bytes to Decode; Save writes the bytes that Encode
// returns. The operations that change an image build their result aside and move it in at the end,
// so a failure leaves the old pixels in place.
struct PixDeleter {
    void operator()(PIX* pix) const { pixDestroy(&pix); }
};
using PixPtr = std::unique_ptr<PIX, PixDeleter>;

const char* FormatName(Format format)
{
    switch (format) {
    case Format::Bmp:
        return "BMP";
    case Format::Gif:
        return "GIF";
    case Format::Jpeg:
        return "JPEG";
    case Format::Png:
        return "PNG";
    case Format::Tiff:
        return "TIFF";
    default:
        return "unknown";
    }
}

// IFF_UNKNOWN marks a format without an encoder, and Encode tests for it before it looks at the
// image. TIFF goes out ZIP-compressed, which loses nothing.
int LeptonicaFormat(Format format)
{
    switch (format) {
    case Format::Bmp:
        return IFF_BMP;
    case Format::Gif:
        return IFF_GIF;
    case Format::Jpeg:
        return IFF_JFIF_JPEG;
    case Format::Png:
        return IFF_PNG;
    case Format::Tiff:
        return IFF_TIFF_ZIP;
    default:
        return IFF_UNKNOWN;
    }
}

// An empty path is refused here, as is one that ToUTF8Exact rejects; Load and Save report both as
// a path that names no file.
bool Utf8Path(const std::wstring& path, std::string& out)
{
    return !path.empty() && norva::pal::ToUTF8Exact(path, out);
}

} // namespace

// The conversions between the image and leptonica's PIX, with access to
// the image's layout.
struct ImageAccess {
    // withAlpha: a 24-bit image with an alpha channel gives four samples per
    // pixel, else three.
    static PixPtr ToPix(const CxImage& image, bool withAlpha)
    {
        const auto w = static_cast<l_int32>(image.m_width);
        const auto h = static_cast<l_int32>(image.m_height);
        // Leptonica keeps an RGB pixel in a 32-bit word of its own, so a 24-bit image needs a PIX
        // of depth 32. Other depths carry over unchanged.
        const l_int32 depth = image.m_bpp == 24 ? 32 : image.m_bpp;
        PixPtr pix(pixCreate(w, h, depth));
        if (!pix) {
            return nullptr;
        }
        pixSetResolution(pix.get(), image.m_xDpi, image.m_yDpi);
        l_uint32* data = pixGetData(pix.get());
        const l_int32 wpl = pixGetWpl(pix.get());
        if (image.m_bpp != 24) {
            for (l_int32 y = 0; y < h; ++y) {
                // Rows turn over on the way: with a height of 10, PIX row 0 takes image row 9. The
                // bytes go in as they lie, and the swap after the loop puts the whole PIX into
                // leptonica's word order.
                std::memcpy(data + static_cast<std::size_t>(y) * wpl, image.GetBits(image.m_height - 1 - y),
                            image.m_rowSize);
            }
            pixEndianByteSwap(pix.get());
            if (image.IsIndexed()) {
                PIXCMAP* cmap = pixcmapCreate(depth);
                const uint8_t* palette = image.GetPalette();
                // A palette entry is four bytes, blue first, so red comes from e[2]. Entries are
                // added by rising index because the pixels refer to them by position.
                for (uint32_t i = 0; i < image.m_paletteEntries; ++i) {
                    const uint8_t* e = palette + 4 * i;
                    // An opaque colour map keeps the palette through leptonica's
                    // readers; one with a transparent entry reads back as RGBA.
                    if (image.m_transIndex >= 0) {
                        pixcmapAddRGBA(cmap, e[2], e[1], e[0], static_cast<int32_t>(i) == image.m_transIndex ? 0 : 255);
                    } else {
                        pixcmapAddColor(cmap, e[2], e[1], e[0]);
                    }
                }
                // The PIX owns the colour map from here on and frees it with itself.
                pixSetColormap(pix.get(), cmap);
            }
            return pix;
        }
        const bool alpha = withAlpha && image.AlphaIsValid();
        // The sample count says whether the fourth byte of a pixel means alpha. FromPix reads it
        // back to decide whether the new image gets an alpha channel.
        pixSetSpp(pix.get(), alpha ? 4 : 3);
        for (l_int32 y = 0; y < h; ++y) {
            const uint32_t row = image.m_height - 1 - y;
            const uint8_t* source = image.GetBits(row);
            const uint8_t* a = alpha ? image.AlphaPointer(0, row) : nullptr;
            l_uint32* line = data + static_cast<std::size_t>(y) * wpl;
            for (l_int32 x = 0; x < w; ++x) {
                const uint8_t* p = source + 3 * x;
                composeRGBAPixel(p[2], p[1], p[0], a != nullptr ? a[x] : 255, line + x);
            }
        }
        return pix;
    }

    // Fills `out` (a fresh image) from a PIX of any depth leptonica reads.
    static bool FromPix(PIX* source, CxImage& out)
    {
        PixPtr converted;
        PIX* pix = source;
        // Depths the image has no layout for are widened first. Without a colour map, the 2-bit
        // levels 0 to 3 spread to 0, 85, 170 and 255. A 16-bit sample keeps its high byte, so
        // 0x1234 becomes 0x12.
        switch (pixGetDepth(pix)) {
        case 2:
            converted.reset(pixConvert2To8(pix, 0, 85, 170, 255, 1));
            break;
        case 16:
            converted.reset(pixConvert16To8(pix, L_MS_BYTE));
            break;
        case 24:
            converted.reset(pixConvert24To32(pix));
            break;
        default:
            break;
        }
        if (converted) {
            pix = converted.get();
        }
        const l_int32 depth = pixGetDepth(pix);
        // A conversion that failed above ends here too: `pix` still points at the source, whose
        // depth of 2, 16 or 24 is not in this list.
        if (depth != 1 && depth != 4 && depth != 8 && depth != 32) {
            return out.Fail("an image of " + std::to_string(depth) + " bits per pixel is not supported");
        }
        l_int32 xRes = pixGetXRes(pix);
        l_int32 yRes = pixGetYRes(pix);
        // A PIX that carries no resolution reports 0, and the default takes its place.
        out.m_xDpi = xRes > 0 ? xRes : kDefaultDpi;
        out.m_yDpi = yRes > 0 ? yRes : kDefaultDpi;
        const auto width = static_cast<uint32_t>(pixGetWidth(pix));
        const auto height = static_cast<uint32_t>(pixGetHeight(pix));
        PIXCMAP* cmap = pixGetColormap(pix);
        if (depth == 32) {
            const bool alpha = pixGetSpp(pix) == 4;
            if (!out.Allocate(width, height, 24, 0, alpha)) {
                return false;
            }
            const l_uint32* data = pixGetData(pix);
            const l_int32 wpl = pixGetWpl(pix);
            for (uint32_t y = 0; y < height; ++y) {
                const uint32_t row = height - 1 - y;
                uint8_t* target = out.GetBits(row);
                uint8_t* a = alpha ? out.AlphaPointer(0, row) : nullptr;
                const l_uint32* line = data + static_cast<std::size_t>(y) * wpl;
                for (uint32_t x = 0; x < width; ++x) {
                    l_int32 r = 0, g = 0, b = 0, av = 0;
                    extractRGBAValues(line[x], &r, &g, &b, &av);
                    target[3 * x] = static_cast<uint8_t>(b);
                    target[3 * x + 1] = static_cast<uint8_t>(g);
                    target[3 * x + 2] = static_cast<uint8_t>(r);
                    if (a != nullptr) {
                        a[x] = static_cast<uint8_t>(av);
                    }
                }
            }
            return true;
        }
        // 8 bits without a colour map stay grey levels without a palette;
        // shallower depths always get one (leptonica's 1 bit is black on white).
        const uint32_t entries = cmap != nullptr || depth < 8 ? 1u << depth : 0;
        // The palette gets 2 entries for 1 bit, 16 for 4 bits, and for 8 bits either 256 with a
        // colour map or none. The loop over the colour map stops at this number, so it cannot run
        // past the palette.
        if (!out.Allocate(width, height, static_cast<uint16_t>(depth), entries, false)) {
            return false;
        }
        uint8_t* palette = out.GetPalette();
        if (cmap != nullptr) {
            const l_int32 count = pixcmapGetCount(cmap);
            for (l_int32 i = 0; i < count && i < static_cast<l_int32>(entries); ++i) {
                l_int32 r = 0, g = 0, b = 0, a = 255;
                pixcmapGetRGBA(cmap, i, &r, &g, &b, &a);
                uint8_t* e = palette + 4 * i;
                e[0] = static_cast<uint8_t>(b);
                e[1] = static_cast<uint8_t>(g);
                e[2] = static_cast<uint8_t>(r);
                // The image has room for one transparent index, so the first fully transparent
                // entry takes it. Entries that are partly transparent keep their colour and lose
                // their alpha.
                if (a == 0 && out.m_transIndex < 0) {
                    out.m_transIndex = i;
                }
            }
        } else if (depth == 1) {
            // Leptonica's bit 0 is white when there is no colour map, so entry 0 is set to white.
            std::memset(palette, 255, 3);
        } else if (depth == 4) {
            // Spreads 16 grey levels over the full range: entry 0 is 0, entry 8 is 136 and entry
            // 15 is 255.
            for (uint32_t i = 0; i < entries; ++i) {
                std::memset(palette + 4 * i, static_cast<int>(i * 17), 3);
            }
        }
        // The swap makes a copy, because `pix` may be the caller's own PIX and must keep its word
        // order.
        PixPtr swapped(pixEndianByteSwapNew(pix));
        if (!swapped) {
            return out.Fail("out of memory");
        }
        const l_uint32* data = pixGetData(swapped.get());
        const l_int32 wpl = pixGetWpl(swapped.get());
        for (uint32_t y = 0; y < height; ++y) {
            std::memcpy(out.GetBits(height - 1 - y), data + static_cast<std::size_t>(y) * wpl, out.m_rowSize);
        }
        return true;
    }

    // Copies the alpha channel into an 8-bit grey PIX, top row first, and scales that. The result
    // is null when either PIX cannot be made, which Resample treats as an error. The image must
    // have a valid alpha channel.
    static PixPtr ScaledAlpha(const CxImage& image, uint32_t width, uint32_t height)
    {
        PixPtr alpha(pixCreate(static_cast<l_int32>(image.m_width), static_cast<l_int32>(image.m_height), 8));
        if (!alpha) {
            return nullptr;
        }
        for (uint32_t y = 0; y < image.m_height; ++y) {
            const uint8_t* a = image.AlphaPointer(0, image.m_height - 1 - y);
            for (uint32_t x = 0; x < image.m_width; ++x) {
                pixSetPixel(alpha.get(), static_cast<l_int32>(x), static_cast<l_int32>(y), a[x]);
            }
        }
        return PixPtr(pixScaleToSize(alpha.get(), static_cast<l_int32>(width), static_cast<l_int32>(height)));
    }

    // Replaces `image` by the result of `transform` on its PIX (alpha kept
    // as four samples), keeping its palette's spare bytes.
    template <class Transform>
    static bool Apply(CxImage& image, Transform&& transform, bool swapResolution)
    {
        // The image is replaced only after both conversions and the transform have succeeded.
        // `transform` returns a new PIX, which Apply then owns, and leaves its argument to be
        // freed here.
        if (!image.IsValid()) {
            return image.Fail("empty image");
        }
        PixPtr pix = ToPix(image, true);
        PixPtr result(pix ? transform(pix.get()) : nullptr);
        CxImage made;
        if (!result || !FromPix(result.get(), made)) {
            // FromPix leaves its own message in `made`; an empty one means that ToPix or the
            // transform gave nothing.
            return image.Fail(made.m_lastError.empty() ? "the image could not be transformed" : made.m_lastError);
        }
        // Leptonica's colour map has no place for the fourth palette byte, so an unchanged palette
        // size means the old palette is copied back whole, with its transparent index.
        if (made.m_paletteEntries == image.m_paletteEntries && made.IsIndexed()) {
            std::memcpy(made.GetPalette(), image.GetPalette(), image.GetPaletteSize());
            made.m_transIndex = image.m_transIndex;
        }
        // The resolution comes from the old image, not from the PIX. After a quarter turn the axes
        // change places: 300 by 150 dpi becomes 150 by 300.
        made.m_xDpi = swapResolution ? image.m_yDpi : image.m_xDpi;
        made.m_yDpi = swapResolution ? image.m_xDpi : image.m_yDpi;
        made.WriteHeader();
        image = std::move(made);
        return true;
    }
};

bool CxImage::Decode(const uint8_t* data, std::size_t size)
{
    // findFileFormatBuffer gets no length, so the buffer must be known to hold the leading bytes
    // it looks at before the call.
    if (data == nullptr || size < 12) {
        return Fail("the data is too short for an image");
    }
    l_int32 format = IFF_UNKNOWN;
    if (findFileFormatBuffer(data, &format) != 0 || format == IFF_UNKNOWN) {
        return Fail("the data is no image of a known format");
    }
    // DecodeBmp gets the first try at a BMP. When it sets `handled` its answer is final, success
    // or failure; otherwise the data goes on to leptonica.
    if (format == IFF_BMP) {
        bool handled = false;
        const bool decoded = DecodeBmp(data, size, handled);
        if (handled) {
            return decoded;
        }
    }
    // The header's size is judged before leptonica allocates for it: a small
    // file may claim a huge picture.
    l_int32 headerFormat = 0, w = 0, h = 0, bps = 0, spp = 0, colormapped = 0;
    if (pixReadHeaderMem(data, size, &headerFormat, &w, &h, &bps, &spp, &colormapped) == 0) {
        // Three or more samples are counted as a 32-bit pixel, the form a PIX gives them. Rows
        // round up to whole words: 33 pixels of 1 bit make (33 + 31) / 32 * 4 = 8 bytes. The sums
        // are done in 64 bits, since a claimed width and height can overflow 32.
        const uint64_t depth = spp >= 3 ? 32 : static_cast<uint64_t>(std::max(bps * spp, 1));
        const uint64_t rowBytes = (static_cast<uint64_t>(std::max(w, 0)) * depth + 31) / 32 * 4;
        if (w <= 0 || h <= 0 || rowBytes * static_cast<uint64_t>(h) > kMaxImageBytes) {
            return Fail("InvalidParameter: the image would exceed 2^31 bytes");
        }
    }
    PixPtr pix(pixReadMem(data, size));
    if (!pix) {
        return Fail("the image data is damaged or of an unsupported kind");
    }
    // Decoding goes into a separate image, so this one keeps its content if FromPix fails; just
    // the message is carried over.
    CxImage made;
    if (!ImageAccess::FromPix(pix.get(), made)) {
        return Fail(made.m_lastError);
    }
    *this = std::move(made);
    return true;
}

bool CxImage::Load(const std::wstring& path)
{
    std::string file;
    if (!Utf8Path(path, file)) {
        return Fail("the path names no file");
    }
    // The stream is closed by its owner on each return below.
    std::unique_ptr<FILE, int (*)(FILE*)> stream(std::fopen(file.c_str(), "rb"), &std::fclose);
    if (!stream) {
        return Fail("cannot open " + file + ": " + std::strerror(errno));
    }
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, stream.get())) > 0) {
        // The limit is checked before the buffer grows, so an endless source stops at
        // kMaxImageBytes.
        if (bytes.size() + got > kMaxImageBytes) {
            return Fail("the file " + file + " is larger than 2^31 bytes");
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    // fread gives 0 both at the end of the file and on an error, and ferror tells the two apart.
    // An empty file passes this test and is then turned down by Decode for its length.
    if (std::ferror(stream.get()) != 0) {
        return Fail("cannot read " + file + ": " + std::strerror(errno));
    }
    if (!Decode(bytes.data(), bytes.size())) {
        return Fail(file + ": " + m_lastError);
    }
    return true;
}

bool CxImage::Encode(std::vector<uint8_t>& out, Format format) const
{
    const int iff = LeptonicaFormat(format);
    if (iff == IFF_UNKNOWN) {
        return Fail("no encoder for that format");
    }
    if (!IsValid()) {
        return Fail("empty image");
    }
    if (format == Format::Bmp) {
        return EncodeBmp(out);
    }
    // JPEG keeps no alpha and no palette; GIF only a palette.
    PixPtr pix = ImageAccess::ToPix(*this, format != Format::Jpeg);
    // The colour map goes first, giving grey or RGB pixels according to its colours. Whatever is
    // still shallower than 8 bits is widened next, since JPEG samples here are 8 bits deep. The
    // depth test must therefore follow the removal.
    if (pix && format == Format::Jpeg && pixGetColormap(pix.get()) != nullptr) {
        pix.reset(pixRemoveColormap(pix.get(), REMOVE_CMAP_BASED_ON_SRC));
    }
    if (pix && format == Format::Jpeg && pixGetDepth(pix.get()) < 8) {
        pix.reset(pixConvertTo8(pix.get(), 0));
    }
    // GIF holds at most 256 colours, so an RGB picture is reduced to a colour map, with dithering
    // turned on.
    if (pix && format == Format::Gif && pixGetDepth(pix.get()) == 32) {
        pix.reset(pixConvertRGBToColormap(pix.get(), 1));
    }
    if (!pix) {
        return Fail("out of memory");
    }
    l_uint8* data = nullptr;
    std::size_t size = 0;
    // pixWriteMem allocates the buffer and the caller frees it. It is released on both paths,
    // after its bytes have been copied to `out` on success.
    if (pixWriteMem(&data, &size, pix.get(), iff) != 0 || data == nullptr) {
        lept_free(data);
        return Fail(std::string("the image cannot be encoded as ") + FormatName(format));
    }
    out.assign(data, data + size);
    lept_free(data);
    return true;
}

bool CxImage::Save(const std::wstring& path, Format format) const
{
    std::string file;
    if (!Utf8Path(path, file)) {
        return Fail("the path names no file");
    }
    std::vector<uint8_t> bytes;
    // Encoding comes before the file is opened, because opening with "wb" empties a file that
    // already exists.
    if (!Encode(bytes, format)) {
        return false;
    }
    FILE* stream = std::fopen(file.c_str(), "wb");
    if (stream == nullptr) {
        return Fail("cannot create " + file + ": " + std::strerror(errno));
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
    // Buffered bytes may reach the disk only at fclose, so its result counts as much as that of
    // fwrite. The stream is closed even after a short write, and then the partial file is removed.
    const bool closed = std::fclose(stream) == 0;
    if (!written || !closed) {
        std::remove(file.c_str());
        return Fail("cannot write " + file);
    }
    return true;
}

bool CxImage::DecreaseBpp(uint32_t bitsPerPixel, bool errorDiffusion)
{
    if (bitsPerPixel != 8 || !IsValid()) {
        return Fail("only an image can be lowered, and only to 8 bits per pixel");
    }
    // An image already at 8 bits or fewer is left as it is and counts as done, so a 4-bit image
    // stays at 4 bits.
    if (m_bpp <= 8) {
        return true;
    }
    const bool done = ImageAccess::Apply(
        *this,
        [errorDiffusion](PIX* pix) -> PIX* {
            // A picture of few colours may come back with fewer than 8 bits per pixel, so the
            // second step widens it to 8 and keeps the colour map. `mapped` frees the intermediate
            // PIX.
            PixPtr mapped(pixConvertRGBToColormap(pix, errorDiffusion ? 1 : 0));
            return mapped ? pixConvertTo8(mapped.get(), 1) : nullptr;
        },
        false);
    m_transIndex = -1;
    return done;
}

bool CxImage::Resample(uint32_t width, uint32_t height)
{
    if (!IsValid()) {
        return Fail("empty image");
    }
    if (!LayoutFits(width, height, 24, 0, AlphaIsValid())) {
        return false;
    }
    // All work is done on a copy, so this image is untouched if a step fails. It is raised to 24
    // bits because scaling blends neighbouring pixels, and blended palette indexes would name
    // unrelated colours.
    CxImage source(*this);
    if (!source.IncreaseBpp(24)) {
        return Fail(source.m_lastError);
    }
    PixPtr alpha = source.AlphaIsValid() ? ImageAccess::ScaledAlpha(source, width, height) : nullptr;
    if (source.AlphaIsValid() && !alpha) {
        return Fail("the alpha channel could not be scaled");
    }
    // The channel goes only after ScaledAlpha has read it. Colour and alpha are scaled apart, and
    // from here `alpha` alone tells whether there was a channel.
    source.AlphaDelete();
    const auto w = static_cast<l_int32>(width);
    const auto h = static_cast<l_int32>(height);
    if (!ImageAccess::Apply(
            source, [w, h](PIX* pix) { return pixScaleToSize(pix, w, h); }, false)) {
        return Fail(source.m_lastError);
    }
    if (alpha) {
        // Apply has given `source` the new size by now, so the channel is created anew at that
        // size. Rows turn over again: with a height of 4, PIX row 0 fills image row 3.
        source.AlphaCreate();
        for (uint32_t y = 0; y < height; ++y) {
            uint8_t* a = source.AlphaPointer(0, height - 1 - y);
            for (uint32_t x = 0; x < width; ++x) {
                l_uint32 value = 255;
                pixGetPixel(alpha.get(), static_cast<l_int32>(x), static_cast<l_int32>(y), &value);
                a[x] = static_cast<uint8_t>(value);
            }
        }
    }
    *this = std::move(source);
    return true;
}

// One clockwise quarter turn. Width and height change places, and so do the two resolutions: 200
// by 100 pixels become 100 by 200.
bool CxImage::RotateRight()
{
    return ImageAccess::Apply(
        *this, [](PIX* pix) { return pixRotateOrth(pix, 1); }, true);
}

// Three clockwise quarter turns make one to the left, so the resolutions are exchanged here as
// well.
bool CxImage::RotateLeft()
{
    return ImageAccess::Apply(
        *this, [](PIX* pix) { return pixRotateOrth(pix, 3); }, true);
}

// A half turn keeps each axis in its direction, so the resolutions stay as they are.
bool CxImage::Rotate180()
{
    return ImageAccess::Apply(
        *this, [](PIX* pix) { return pixRotateOrth(pix, 2); }, false);
}

} // namespace pixelkit
