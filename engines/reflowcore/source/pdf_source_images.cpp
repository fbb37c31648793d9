// Image XObjects as files: a JPEG the viewer can show as it is stays the
// PDF's own bytes; anything else is decoded by qpdf and written as PNG.
// JBIG2, JPX and CCITT images, which qpdf does not decode, keep their box
// and size without bytes.
#include "engines/reflowcore/model/reflow_options.h"
#include "engines/reflowcore/source/pdf_source_objects.h"

#include <qpdf/Buffer.hh>

#include <leptonica/allheaders.h>
#include <libdeflate.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace reflowcore::source {

namespace {

bool IsPlainJpeg(QPDFObjectHandle dict, const ColourSpace& space)
{
    QPDFObjectHandle filter = dict.getKey("/Filter");
    if (filter.isArray() && filter.getArrayNItems() == 1) {
        filter = filter.getArrayItem(0);
    }
    if (!filter.isNameAndEquals("/DCTDecode")) {
        return false;
    }
    // A Decode array would change what the JPEG's own samples mean.
    return (space.kind == SpaceKind::Gray || space.kind == SpaceKind::Rgb) && !dict.hasKey("/Decode");
}

// The raw value of sample `x` of a row of `bits`-bit samples (an index
// into a palette); of 16-bit samples the high byte.
inline uint32_t RawSample(const unsigned char* row, size_t x, int bits)
{
    switch (bits) {
    case 8:
        return row[x];
    case 16:
        return row[2 * x];
    case 1:
        return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 2:
        return (row[x >> 2] >> (6 - 2 * (x & 3))) & 3;
    case 4:
        return (row[x >> 1] >> (4 - 4 * (x & 1))) & 15;
    default:
        return 0;
    }
}

// Sample `x` as 0..255.
inline uint32_t Sample(const unsigned char* row, size_t x, int bits)
{
    const uint32_t raw = RawSample(row, x, bits);
    return bits >= 8 ? raw : raw * (255u / ((1u << bits) - 1));
}

// How each sample (or pair of samples) becomes a pixel, worked out once per
// image: the colour conversion runs through doubles and a switch on the
// space, far too slow to repeat for every pixel of a photograph. The tables
// hold exactly what that conversion gives for every possible 8-bit input.
struct PixelTables {
    enum class Kind { Gray, Palette, Rgb, Cmyk, Generic } kind = Kind::Generic;
    std::vector<uint32_t> table; // Gray: byte; Palette: colour; Rgb: byte; Cmyk: byte of (c, k)
};

double UnitOf(uint32_t sample, bool inverted)
{
    const double v = sample / 255.0;
    return inverted ? 1 - v : v;
}

PixelTables TablesFor(int bits, const ColourSpace& space, bool mask, bool gray, bool inverted)
{
    PixelTables tables;
    if (gray) {
        tables.kind = PixelTables::Kind::Gray;
        tables.table.resize(256);
        // A mask paints where its sample is 0; a spot colour's tint is ink,
        // so 1 is dark.
        const bool flip = inverted != (mask || space.kind == SpaceKind::Tint);
        for (uint32_t v = 0; v < 256; ++v) {
            tables.table[v] = flip ? 255 - v : v;
        }
    } else if (space.kind == SpaceKind::Indexed) {
        tables.kind = PixelTables::Kind::Palette;
        const uint32_t entries = bits >= 8 ? 256u : 1u << bits;
        tables.table.resize(entries);
        for (uint32_t i = 0; i < entries; ++i) {
            const double index = i;
            tables.table[i] = ColourIn(space, &index, 1);
        }
    } else if (space.kind == SpaceKind::Rgb) {
        tables.kind = PixelTables::Kind::Rgb;
        tables.table.resize(256);
        for (uint32_t s = 0; s < 256; ++s) {
            const double v[3] = {UnitOf(s, inverted), 0, 0};
            tables.table[s] = RedOf(ColourIn(space, v, 3));
        }
    } else if (space.kind == SpaceKind::Cmyk) {
        tables.kind = PixelTables::Kind::Cmyk;
        tables.table.resize(256 * 256);
        for (uint32_t c = 0; c < 256; ++c) {
            for (uint32_t k = 0; k < 256; ++k) {
                const double v[4] = {UnitOf(c, inverted), 0, 0, UnitOf(k, inverted)};
                tables.table[c * 256 + k] = RedOf(ColourIn(space, v, 4));
            }
        }
    }
    return tables;
}

// The colour of the pixel whose first sample is sample `at` of the row.
uint32_t ColourAt(const PixelTables& tables, const unsigned char* row, size_t at, int bits, const ColourSpace& space,
                  int comps, bool inverted)
{
    switch (tables.kind) {
    case PixelTables::Kind::Palette:
        return tables.table[RawSample(row, at, bits)];
    case PixelTables::Kind::Rgb:
        return Rgb(uint8_t(tables.table[Sample(row, at, bits)]), uint8_t(tables.table[Sample(row, at + 1, bits)]),
                   uint8_t(tables.table[Sample(row, at + 2, bits)]));
    case PixelTables::Kind::Cmyk: {
        const uint32_t k = Sample(row, at + 3, bits);
        return Rgb(uint8_t(tables.table[Sample(row, at, bits) * 256 + k]),
                   uint8_t(tables.table[Sample(row, at + 1, bits) * 256 + k]),
                   uint8_t(tables.table[Sample(row, at + 2, bits) * 256 + k]));
    }
    default:
        break;
    }
    double v[4];
    for (int c = 0; c < comps && c < 4; ++c) {
        v[c] = UnitOf(Sample(row, at + static_cast<size_t>(c), bits), inverted);
    }
    if (space.kind == SpaceKind::Lab) {
        v[0] *= 100;
    }
    return ColourIn(space, v, comps);
}

PIX* PixOfSamples(const unsigned char* bytes, size_t size, int32_t width, int32_t height, int bits,
                  const ColourSpace& space, bool mask, bool inverted)
{
    const int comps = mask ? 1 : space.kind == SpaceKind::Indexed ? 1 : space.Components();
    const size_t rowBytes =
        (static_cast<size_t>(width) * static_cast<size_t>(comps) * static_cast<size_t>(bits) + 7) / 8;
    if (size < rowBytes * static_cast<size_t>(height)) {
        return nullptr;
    }
    const bool gray = mask || (space.kind != SpaceKind::Indexed && comps == 1);
    const PixelTables tables = TablesFor(bits, space, mask, gray, inverted);
    PIX* pix = pixCreate(width, height, gray ? 8 : 32);
    if (pix == nullptr) {
        return nullptr;
    }
    l_uint32* lines = pixGetData(pix);
    const l_int32 wpl = pixGetWpl(pix);
    for (int32_t y = 0; y < height; ++y) {
        const unsigned char* row = bytes + rowBytes * static_cast<size_t>(y);
        l_uint32* line = lines + static_cast<size_t>(y) * static_cast<size_t>(wpl);
        if (gray) {
            for (int32_t x = 0; x < width; ++x) {
                SET_DATA_BYTE(line, x, tables.table[Sample(row, static_cast<size_t>(x), bits)]);
            }
            continue;
        }
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t colour = ColourAt(tables, row, static_cast<size_t>(x) * static_cast<size_t>(comps), bits,
                                             space, comps, inverted);
            l_uint32 pixel = 0;
            composeRGBPixel(RedOf(colour), GreenOf(colour), BlueOf(colour), &pixel);
            line[x] = pixel;
        }
    }
    return pix;
}

// Rows of PNG samples get the Sub filter: cheap and good for photographs
// and flat areas alike. `bpp` is the bytes of one pixel.
void SubFilter(unsigned char* row, size_t rowBytes, size_t bpp)
{
    row[0] = 1;
    unsigned char* samples = row + 1;
    for (size_t i = rowBytes; i-- > bpp;) {
        samples[i] = static_cast<unsigned char>(samples[i] - samples[i - bpp]);
    }
}

// A PNG file of filtered rows (each starting with its filter byte), with
// zlib's fastest level: the adaptive filter search and the default level of
// a general encoder cost several times the decoding of the image for a few
// per cent of size. `palette` is for colour type 3.
bool PngOfRows(const std::vector<unsigned char>& rows, size_t width, size_t height, int depth, int colourType,
               const std::vector<uint32_t>& palette, std::vector<uint8_t>& png)
{
    // libdeflate's fastest level packs as tightly as zlib's and takes a
    // fraction of its time; its compressor is made once per thread.
    thread_local std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)> compressor(
        libdeflate_alloc_compressor(1), &libdeflate_free_compressor);
    if (!compressor) {
        return false;
    }
    std::vector<unsigned char> packed(libdeflate_zlib_compress_bound(compressor.get(), rows.size()));
    const size_t packedSize =
        libdeflate_zlib_compress(compressor.get(), rows.data(), rows.size(), packed.data(), packed.size());
    if (packedSize == 0) {
        return false;
    }
    png.clear();
    png.reserve(packedSize + 3 * palette.size() + 80);
    const auto put32 = [&png](uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            png.push_back(static_cast<uint8_t>(v >> shift));
        }
    };
    const auto chunk = [&png, &put32](const char* type, const unsigned char* data, size_t size) {
        put32(static_cast<uint32_t>(size));
        const size_t start = png.size();
        png.insert(png.end(), type, type + 4);
        png.insert(png.end(), data, data + size);
        put32(static_cast<uint32_t>(crc32(0, png.data() + start, static_cast<uInt>(size + 4))));
    };
    static const unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    png.insert(png.end(), kSignature, kSignature + sizeof kSignature);
    unsigned char header[13] = {};
    for (int i = 0; i < 4; ++i) {
        header[i] = static_cast<unsigned char>(width >> (24 - 8 * i));
        header[4 + i] = static_cast<unsigned char>(height >> (24 - 8 * i));
    }
    header[8] = static_cast<unsigned char>(depth);
    header[9] = static_cast<unsigned char>(colourType); // deflate, row filters, no interlace
    chunk("IHDR", header, sizeof header);
    if (colourType == 3) {
        std::vector<unsigned char> entries;
        entries.reserve(3 * palette.size());
        for (const uint32_t colour : palette) {
            entries.push_back(static_cast<unsigned char>(RedOf(colour)));
            entries.push_back(static_cast<unsigned char>(GreenOf(colour)));
            entries.push_back(static_cast<unsigned char>(BlueOf(colour)));
        }
        chunk("PLTE", entries.data(), entries.size());
    }
    chunk("IDAT", packed.data(), packedSize);
    chunk("IEND", nullptr, 0);
    return true;
}

// The pixels as a PNG file, gray or RGB.
bool PngOf(PIX* pix, bool gray, std::vector<uint8_t>& png)
{
    const auto width = static_cast<size_t>(pixGetWidth(pix));
    const auto height = static_cast<size_t>(pixGetHeight(pix));
    const size_t channels = gray ? 1 : 3;
    const size_t rowBytes = width * channels;
    std::vector<unsigned char> rows((rowBytes + 1) * height);
    const l_uint32* lines = pixGetData(pix);
    const l_int32 wpl = pixGetWpl(pix);
    for (size_t y = 0; y < height; ++y) {
        const l_uint32* line = lines + y * static_cast<size_t>(wpl);
        unsigned char* row = rows.data() + y * (rowBytes + 1);
        unsigned char* samples = row + 1;
        for (size_t x = 0; x < width; ++x) {
            if (gray) {
                samples[x] = static_cast<unsigned char>(GET_DATA_BYTE(line, x));
                continue;
            }
            const l_uint32 pixel = line[x];
            samples[3 * x] = static_cast<unsigned char>(pixel >> L_RED_SHIFT);
            samples[3 * x + 1] = static_cast<unsigned char>(pixel >> L_GREEN_SHIFT);
            samples[3 * x + 2] = static_cast<unsigned char>(pixel >> L_BLUE_SHIFT);
        }
        SubFilter(row, rowBytes, channels);
    }
    return PngOfRows(rows, width, height, 8, gray ? 0 : 2, {}, png);
}

// Images PNG can hold as their samples stand, written without going through
// pixels: an indexed image keeps its indices (at its own depth) and its
// palette; 8-bit gray and RGB samples only pass through the exact colour
// tables. False for any other image.
bool PngOfSamples(const unsigned char* bytes, size_t size, int32_t width, int32_t height, int bits,
                  const ColourSpace& space, bool inverted, std::vector<uint8_t>& png)
{
    const bool indexed = space.kind == SpaceKind::Indexed && bits <= 8;
    const bool gray = space.kind != SpaceKind::Indexed && space.Components() == 1 && space.kind != SpaceKind::Lab;
    const bool rgb = space.kind == SpaceKind::Rgb;
    if (!indexed && !(bits == 8 && (gray || rgb))) {
        return false;
    }
    const size_t channels = indexed || gray ? 1 : 3;
    const size_t rowBytes = (static_cast<size_t>(width) * channels * static_cast<size_t>(bits) + 7) / 8;
    if (size < rowBytes * static_cast<size_t>(height)) {
        return false;
    }
    const PixelTables tables = TablesFor(bits, space, false, gray, inverted);
    std::vector<unsigned char> rows((rowBytes + 1) * static_cast<size_t>(height));
    for (size_t y = 0; y < static_cast<size_t>(height); ++y) {
        const unsigned char* in = bytes + y * rowBytes;
        unsigned char* row = rows.data() + y * (rowBytes + 1);
        if (indexed) {
            row[0] = 0; // indices do not predict each other
            std::memcpy(row + 1, in, rowBytes);
            continue;
        }
        for (size_t i = 0; i < rowBytes; ++i) {
            row[1 + i] = static_cast<unsigned char>(tables.table[in[i]]);
        }
        SubFilter(row, rowBytes, channels);
    }
    return PngOfRows(rows, static_cast<size_t>(width), static_cast<size_t>(height), indexed ? bits : 8,
                     indexed ? 3
                     : gray  ? 0
                             : 2,
                     indexed ? tables.table : std::vector<uint32_t>{}, png);
}

// Whether the stream's only filter is FlateDecode without a predictor.
bool PlainFlate(QPDFObjectHandle dict)
{
    QPDFObjectHandle filter = dict.getKey("/Filter");
    if (filter.isArray() && filter.getArrayNItems() == 1) {
        filter = filter.getArrayItem(0);
    }
    if (!filter.isNameAndEquals("/FlateDecode")) {
        return false;
    }
    QPDFObjectHandle parms = dict.getKey("/DecodeParms");
    if (parms.isArray() && parms.getArrayNItems() == 1) {
        parms = parms.getArrayItem(0);
    }
    return parms.isNull() || (parms.isDictionary() && !parms.hasKey("/Predictor"));
}

// The image's samples: a plain Flate stream of the size its dictionary
// gives is inflated by libdeflate straight into its buffer, several times
// faster than a pipeline of qpdf's; anything else (other filters, damaged or
// short data, which qpdf recovers what it can of) goes through qpdf.
std::shared_ptr<Buffer> Decoded(QPDFObjectHandle image, QPDFObjectHandle dict, size_t expected)
{
    if (expected > 0 && PlainFlate(dict)) {
        thread_local std::unique_ptr<libdeflate_decompressor, decltype(&libdeflate_free_decompressor)> inflater(
            libdeflate_alloc_decompressor(), &libdeflate_free_decompressor);
        const std::shared_ptr<Buffer> raw = image.getRawStreamData();
        auto samples = std::make_shared<Buffer>(expected);
        size_t written = 0;
        if (inflater &&
            libdeflate_zlib_decompress(inflater.get(), raw->getBuffer(), raw->getSize(), samples->getBuffer(), expected,
                                       &written) == LIBDEFLATE_SUCCESS &&
            written == expected) {
            return samples;
        }
    }
    return image.getStreamData(qpdf_dl_all);
}

} // namespace

void EncodeImage(QPDFObjectHandle image, QPDFObjectHandle resources, SourceImage& out)
{
    out.format.clear();
    out.encoded.clear();
    if (out.pixelWidth <= 0 || out.pixelHeight <= 0 ||
        int64_t(out.pixelWidth) * int64_t(out.pixelHeight) > kMaxImagePixels) {
        return;
    }
    try {
        QPDFObjectHandle dict = image.getDict();
        const ColourSpace space = SpaceOf(dict.getKey("/ColorSpace"), resources);
        if (!out.isMask && IsPlainJpeg(dict, space)) {
            std::shared_ptr<Buffer> raw = image.getRawStreamData();
            out.encoded.assign(raw->getBuffer(), raw->getBuffer() + raw->getSize());
            out.format = "jpeg";
            return;
        }
        int bits = out.isMask ? 1 : static_cast<int>(NumberOf(dict.getKey("/BitsPerComponent"), 8));
        if (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 16) {
            return;
        }
        const int comps = out.isMask ? 1 : space.kind == SpaceKind::Indexed ? 1 : space.Components();
        const size_t expected =
            (static_cast<size_t>(out.pixelWidth) * static_cast<size_t>(comps) * static_cast<size_t>(bits) + 7) / 8 *
            static_cast<size_t>(out.pixelHeight);
        const std::shared_ptr<Buffer> decoded = Decoded(image, dict, expected);
        QPDFObjectHandle decode = dict.getKey("/Decode");
        bool inverted = false;
        if (decode.isArray() && decode.getArrayNItems() >= 2 && space.kind != SpaceKind::Indexed) {
            inverted = NumberOf(decode.getArrayItem(0), 0) > NumberOf(decode.getArrayItem(1), 1);
        }
        if (!out.isMask && PngOfSamples(decoded->getBuffer(), decoded->getSize(), out.pixelWidth, out.pixelHeight, bits,
                                        space, inverted, out.encoded)) {
            out.format = "png";
            return;
        }
        PIX* pix = PixOfSamples(decoded->getBuffer(), decoded->getSize(), out.pixelWidth, out.pixelHeight, bits, space,
                                out.isMask, inverted);
        if (pix == nullptr) {
            return;
        }
        const bool gray = pixGetDepth(pix) == 8;
        const bool written = PngOf(pix, gray, out.encoded);
        pixDestroy(&pix);
        if (written) {
            out.format = "png";
        } else {
            out.encoded.clear();
        }
    } catch (const std::bad_alloc&) {
        out.encoded.clear();
        out.format.clear();
    } catch (...) {
        // A filter qpdf cannot decode (JBIG2, JPX, CCITT) or broken data:
        // the image keeps its place without bytes.
        out.encoded.clear();
        out.format.clear();
    }
}

} // namespace reflowcore::source
