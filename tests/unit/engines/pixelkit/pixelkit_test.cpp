// The image engine: its layout (rows from the bottom, padded rows, the
// block's header), its codecs judged by leptonica reading our bytes on its
// own, images from callers' buffers, the depth changes, resampling and
// rotation, the limits it refuses and the registry of published images.
#include "engines/pixelkit/pixelkit.h"

#include "tests/common/temp_folder.h"

#include <leptonica/allheaders.h>

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>
#include <vector>

using pixelkit::CxImage;
using pixelkit::Format;

namespace {

// Builds images with known pixels through Pattern, puts them through the CxImage calls under test
// and compares the results pixel by pixel. OurPixel and LeptonicaPixel both reduce a pixel to an
// Rgba whatever its depth or palette, so ExpectSamePixels can set our image beside a PIX, and
// ExpectSameImage can compare two of ours that differ in depth. Several tests of refused input
// start from a valid image and check that the call fails, that LastError gives the reason and that
// the old picture is still there. PixPtr owns the PIX objects, so they are destroyed even when an
// ASSERT leaves a test early.
struct PixDeleter {
    void operator()(PIX* pix) const { pixDestroy(&pix); }
};
using PixPtr = std::unique_ptr<PIX, PixDeleter>;

// Channels are ints in the range 0 to 255. The defaulted comparison covers all four, so a wrong
// alpha fails a test just as a wrong colour does.
struct Rgba {
    int r, g, b, a;
    bool operator==(const Rgba&) const = default;
};

// Pixel (x, y from the top) as leptonica reads it: through its colour map
// when it has one; alpha 255 without an alpha sample.
Rgba LeptonicaPixel(PIX* pix, int x, int y)
{
    l_uint32 value = 0;
    pixGetPixel(pix, x, y, &value);
    // With a colour map the value read is an index into it, not a grey level, so this case has to
    // come before the depth is looked at.
    if (PIXCMAP* cmap = pixGetColormap(pix)) {
        Rgba c{0, 0, 0, 255};
        pixcmapGetRGBA(cmap, static_cast<l_int32>(value), &c.r, &c.g, &c.b, &c.a);
        return c;
    }
    if (pixGetDepth(pix) == 32) {
        Rgba c{};
        extractRGBAValues(value, &c.r, &c.g, &c.b, &c.a);
        // A 32-bit PIX has room for a fourth byte in every pixel, but that byte is alpha only when
        // the PIX says it has 4 samples per pixel. Otherwise it is ignored and the pixel counts as
        // opaque.
        return {c.r, c.g, c.b, pixGetSpp(pix) == 4 ? c.a : 255};
    }
    // In a 1-bit PIX without a colour map a set bit is black, so 1 gives 0 and 0 gives 255. At
    // greater depths the value is taken as the grey level itself.
    const int grey = pixGetDepth(pix) == 1 ? (value != 0 ? 0 : 255) : static_cast<int>(value);
    return {grey, grey, grey, 255};
}

// Pixel (x, row from the bottom) of our image, resolved the same way.
Rgba OurPixel(const CxImage& image, uint32_t x, uint32_t row)
{
    // Neither the row nor x is checked here, so callers must stay inside the image: GetBits gives
    // null for a row past the top.
    const uint8_t* bits = image.GetBits(row);
    if (image.GetBpp() == 24) {
        const uint8_t* p = bits + 3 * x;
        const uint8_t* a = image.AlphaPointer(x, row);
        // Pixels are stored blue, green, red, hence the reversed indices. Alpha lies in a channel
        // of its own, and a null pointer means the image has none.
        return {p[2], p[1], p[0], a != nullptr ? *a : 255};
    }
    int index = 0;
    if (image.GetBpp() == 1) {
        // The leftmost pixel is the highest bit of its byte: x 10 is in byte 1, shifted right by
        // 5.
        index = (bits[x / 8] >> (7 - x % 8)) & 1;
    } else if (image.GetBpp() == 4) {
        // Two pixels share a byte, the even x in the high half: x 4 is the high half of byte 2 and
        // x 5 the low half.
        index = x % 2 != 0 ? bits[x / 2] & 0x0F : bits[x / 2] >> 4;
    } else {
        index = bits[x];
    }
    if (!image.IsIndexed()) {
        return {index, index, index, 255};
    }
    const uint8_t* e = image.GetPalette() + 4 * index;
    // Palette entries take 4 bytes, with blue first. An image without a transparent index reports
    // -1, which no index equals, so all its pixels come out opaque.
    return {e[2], e[1], e[0], index == image.GetTransIndex() ? 0 : 255};
}

// An image whose every pixel differs from its neighbours: indices cycling
// through the palette (whose entries get distinct colours), or colours and
// alpha values from the position.
CxImage Pattern(uint32_t bpp, bool alpha, uint32_t width = 7, uint32_t height = 5)
{
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has to
    // return an image.
    CxImage image;
    EXPECT_TRUE(image.Create(width, height, bpp));
    if (alpha) {
        EXPECT_TRUE(image.AlphaCreate());
    }
    // Green is 255 - i, so no two of up to 256 entries are alike; entry 1 is red 14, green 254,
    // blue 37. A 24-bit image has a palette size of 0 and skips the loop.
    for (uint32_t i = 0; i < image.GetPaletteSize() / 4; ++i) {
        uint8_t* e = image.GetPalette() + 4 * i;
        e[0] = static_cast<uint8_t>(i * 37);
        e[1] = static_cast<uint8_t>(255 - i);
        e[2] = static_cast<uint8_t>(i * 11 + 3);
    }
    const uint32_t entries = image.GetPaletteSize() / 4;
    for (uint32_t row = 0; row < height; ++row) {
        uint8_t* bits = image.GetBits(row);
        for (uint32_t x = 0; x < width; ++x) {
            // Pixels are numbered row by row from the bottom left. In the default 7 by 5 image v
            // runs from 0 to 34, so red, 255 - v, alone tells all the pixels apart; in larger
            // images the casts wrap at 256.
            const uint32_t v = row * width + x;
            if (bpp == 24) {
                bits[3 * x] = static_cast<uint8_t>(v * 9);
                bits[3 * x + 1] = static_cast<uint8_t>(v * 5 + 1);
                bits[3 * x + 2] = static_cast<uint8_t>(255 - v);
                if (alpha) {
                    *image.AlphaPointer(x, row) = static_cast<uint8_t>(v * 7);
                }
            } else if (bpp == 8) {
                bits[x] = static_cast<uint8_t>(v % entries);
            } else if (bpp == 4) {
                // The OR needs rows that start as zeros, which Create has to provide. With 16
                // entries, pixel 17 gets index 1 and, at x 3 of row 2 in a 7-wide image, goes into
                // the low half of byte 1.
                bits[x / 2] |= static_cast<uint8_t>((v % entries) << (x % 2 != 0 ? 0 : 4));
            } else if (v % 2 != 0) {
                // Odd pixel numbers set their bit. With an odd width such as 7 this makes a
                // checkerboard, since the pixel above v is v + 7; with an even width it would make
                // vertical stripes.
                bits[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
            }
        }
    }
    return image;
}

// The ASSERTs leave only this helper at the first difference, so a broken image gives one message
// instead of hundreds, and the calling test carries on after it.
void ExpectSamePixels(const CxImage& ours, PIX* theirs, bool compareAlpha)
{
    ASSERT_EQ(pixGetWidth(theirs), static_cast<l_int32>(ours.GetWidth()));
    ASSERT_EQ(pixGetHeight(theirs), static_cast<l_int32>(ours.GetHeight()));
    for (uint32_t row = 0; row < ours.GetHeight(); ++row) {
        for (uint32_t x = 0; x < ours.GetWidth(); ++x) {
            Rgba expected = OurPixel(ours, x, row);
            // Leptonica counts rows from the top: with a height of 5, our row 0 is its y 4.
            Rgba got = LeptonicaPixel(theirs, static_cast<int>(x), static_cast<int>(ours.GetHeight() - 1 - row));
            if (!compareAlpha) {
                // Both sides are set to 255, so a format that drops alpha is still judged on its
                // colours.
                expected.a = got.a = 255;
            }
            ASSERT_EQ(got, expected) << "pixel " << x << " of row " << row << " (from the bottom)";
        }
    }
}

// Compares resolved colours and alpha, not depth or palette. That lets an indexed image be checked
// against its 24-bit version, but a test that cares about the depth must check it separately.
void ExpectSameImage(const CxImage& a, const CxImage& b)
{
    ASSERT_EQ(a.GetWidth(), b.GetWidth());
    ASSERT_EQ(a.GetHeight(), b.GetHeight());
    for (uint32_t row = 0; row < a.GetHeight(); ++row) {
        for (uint32_t x = 0; x < a.GetWidth(); ++x) {
            ASSERT_EQ(OurPixel(a, x, row), OurPixel(b, x, row)) << x << "," << row;
        }
    }
}

// One row of the codec table: the picture to build and what may be expected after a round trip.
// The name becomes part of the test's name, so it must be unique and made of letters and digits.
struct CodecCase {
    const char* name;
    uint32_t bpp;
    bool alpha;
    Format format;
    bool keepsAlpha; // the format carries the alpha channel
    // Read back at the depth it was written (leptonica turns a 1-bit image
    // of colours other than black and white into full colour).
    bool keepsDepth;
};

class LosslessCodecs : public ::testing::TestWithParam<CodecCase> {};

// Leptonica reads the bytes before our own decoder does. A mistake made alike by Encode and Decode
// would cancel out in the round trip, but not in leptonica's reading.
TEST_P(LosslessCodecs, LeptonicaReadsOurBytesAndWeReadThemBackPixelForPixel)
{
    const CodecCase& c = GetParam();
    const CxImage image = Pattern(c.bpp, c.alpha);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(image.Encode(bytes, c.format)) << image.LastError();

    PixPtr theirs(pixReadMem(bytes.data(), bytes.size()));
    ASSERT_TRUE(theirs);
    ExpectSamePixels(image, theirs.get(), c.keepsAlpha);

    CxImage back;
    ASSERT_TRUE(back.Decode(bytes.data(), bytes.size())) << back.LastError();
    if (c.keepsDepth) {
        EXPECT_EQ(back.GetBpp(), image.GetBpp());
        EXPECT_EQ(back.IsIndexed(), image.IsIndexed());
    }
    // A channel is expected only if the picture had one and the format carries it: Png24 can carry
    // alpha but was given none, so none may appear.
    EXPECT_EQ(back.AlphaIsValid(), c.alpha && c.keepsAlpha);
    if (c.keepsAlpha) {
        ExpectSameImage(image, back);
    } else {
        back.AlphaDelete();
        // The source image is const, so alpha is removed from a copy, and both sides are then
        // compared as opaque pictures.
        CxImage opaque(image);
        opaque.AlphaDelete();
        ExpectSameImage(opaque, back);
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryDepth, LosslessCodecs,
    ::testing::Values(
        CodecCase{"Png1", 1, false, Format::Png, true, false}, CodecCase{"Png4", 4, false, Format::Png, true, true},
        CodecCase{"Png8", 8, false, Format::Png, true, true}, CodecCase{"Png24", 24, false, Format::Png, true, true},
        CodecCase{"Png24Alpha", 24, true, Format::Png, true, true},
        CodecCase{"Bmp1", 1, false, Format::Bmp, false, true}, CodecCase{"Bmp4", 4, false, Format::Bmp, false, true},
        CodecCase{"Bmp8", 8, false, Format::Bmp, false, true}, CodecCase{"Bmp24", 24, false, Format::Bmp, false, true},
        CodecCase{"Tiff1", 1, false, Format::Tiff, true, false}, CodecCase{"Tiff4", 4, false, Format::Tiff, true, true},
        CodecCase{"Tiff8", 8, false, Format::Tiff, true, true},
        CodecCase{"Tiff24", 24, false, Format::Tiff, true, true},
        CodecCase{"Tiff24Alpha", 24, true, Format::Tiff, true, true},
        CodecCase{"Gif1", 1, false, Format::Gif, false, false}, CodecCase{"Gif4", 4, false, Format::Gif, false, false},
        CodecCase{"Gif8", 8, false, Format::Gif, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// JPEG is lossy, so the picture is two flat bands, and the colours are compared with a tolerance
// of 8 rather than exactly.
TEST(PixelKitCodecs, JpegKeepsSizeResolutionAndColoursClosely)
{
    CxImage image;
    ASSERT_TRUE(image.Create(32, 16, 24));
    for (uint32_t row = 0; row < 16; ++row) {
        for (uint32_t x = 0; x < 32; ++x) {
            uint8_t* p = image.GetBits(row) + 3 * x;
            // Blue 40 and green 120 are the same everywhere; only red changes, between rows 7 and
            // 8. The rows sampled below, 1 and 14, keep well away from that edge, where the coding
            // may blur.
            p[0] = 40, p[1] = 120, p[2] = static_cast<uint8_t>(row < 8 ? 200 : 60);
        }
    }
    ASSERT_TRUE(image.SetXDPI(150));
    ASSERT_TRUE(image.SetYDPI(300));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(image.Encode(bytes, Format::Jpeg));
    // The size must be known before the bytes are indexed. FF D8 is the marker every JPEG stream
    // starts with.
    ASSERT_GT(bytes.size(), 3u);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xD8);
    CxImage back;
    ASSERT_TRUE(back.Decode(bytes.data(), bytes.size()));
    EXPECT_EQ(back.GetWidth(), 32u);
    EXPECT_EQ(back.GetHeight(), 16u);
    EXPECT_EQ(back.GetXDPI(), 150);
    EXPECT_EQ(back.GetYDPI(), 300);
    // Row 0 is the bottom: red 200 there, 60 at the top.
    EXPECT_NEAR(OurPixel(back, 5, 1).r, 200, 8);
    EXPECT_NEAR(OurPixel(back, 5, 14).r, 60, 8);
    EXPECT_NEAR(OurPixel(back, 5, 14).g, 120, 8);
}

TEST(PixelKitCodecs, ResolutionSurvivesTheFormatsThatCarryIt)
{
    for (const Format format : {Format::Png, Format::Tiff, Format::Bmp}) {
        CxImage image = Pattern(24, false);
        // The two resolutions differ so that swapped axes show. PNG and BMP store whole pixels per
        // metre: 150 DPI is about 5905.5 of them, so the value must be rounded, not cut off, to
        // come back as exactly 150.
        ASSERT_TRUE(image.SetXDPI(150));
        ASSERT_TRUE(image.SetYDPI(72));
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(image.Encode(bytes, format));
        PixPtr theirs(pixReadMem(bytes.data(), bytes.size()));
        ASSERT_TRUE(theirs);
        EXPECT_EQ(pixGetXRes(theirs.get()), 150) << static_cast<int>(format);
        EXPECT_EQ(pixGetYRes(theirs.get()), 72) << static_cast<int>(format);
        CxImage back;
        ASSERT_TRUE(back.Decode(bytes.data(), bytes.size()));
        EXPECT_EQ(back.GetXDPI(), 150) << static_cast<int>(format);
        EXPECT_EQ(back.GetYDPI(), 72) << static_cast<int>(format);
    }
}

TEST(PixelKitCodecs, LeptonicaFilesOfOtherDepthsDecode)
{
    // Grey levels without a palette stay 8 bits without one (the bitmap
    // raises those); 2 and 16 bits become 8; 1 bit without a colour map gets
    // black on white.
    struct Case {
        l_int32 depth;
        uint16_t bpp;
        bool indexed;
    };
    for (const Case c : {Case{8, 8, false}, Case{2, 8, true}, Case{16, 8, false}, Case{1, 1, true}}) {
        PixPtr pix(pixCreate(3, 2, c.depth));
        if (c.depth == 2) {
            // Four evenly spaced greys from black to white, so index 3 is white. With a colour map
            // the file decodes as an indexed image.
            pixSetColormap(pix.get(), pixcmapCreateLinear(2, 4));
        }
        // Sets the one pixel at the top right to the highest value of the depth: 1, 3, 255 or
        // 0xFFFF. The others keep the 0 that pixCreate gives them.
        pixSetPixel(pix.get(), 2, 0, c.depth == 16 ? 0xFFFF : (1u << c.depth) - 1);
        l_uint8* data = nullptr;
        size_t size = 0;
        ASSERT_EQ(pixWriteMem(&data, &size, pix.get(), IFF_PNG), 0);
        CxImage image;
        const bool decoded = image.Decode(data, size);
        // The buffer belongs to leptonica's allocator. It is freed before the ASSERT below, which
        // would otherwise leave the test and leak it.
        lept_free(data);
        ASSERT_TRUE(decoded) << c.depth << ": " << image.LastError();
        EXPECT_EQ(image.GetBpp(), c.bpp) << c.depth;
        EXPECT_EQ(image.IsIndexed(), c.indexed) << c.depth;
        // (2, top) is the deepest level, the others 0.
        const Rgba top = OurPixel(image, 2, 1);
        const Rgba other = OurPixel(image, 0, 1);
        // One bit without a colour map goes the other way from the rest: the highest value, 1, is
        // black and 0 is white.
        if (c.depth == 1) {
            EXPECT_EQ(top, (Rgba{0, 0, 0, 255}));
            EXPECT_EQ(other, (Rgba{255, 255, 255, 255}));
        } else {
            EXPECT_EQ(top, (Rgba{255, 255, 255, 255})) << c.depth;
            EXPECT_EQ(other, (Rgba{0, 0, 0, 255})) << c.depth;
        }
    }
}

TEST(PixelKitCodecs, ATransparentPaletteEntryComesBackAsAlpha)
{
    CxImage image = Pattern(8, false);
    // In the 7 by 5 pattern only the pixel at x 3 of row 0 has index 3, so exactly one pixel must
    // come back with alpha 0. Its colour must survive too, since Rgba compares all four channels.
    image.SetTransIndex(3);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(image.Encode(bytes, Format::Png));
    PixPtr theirs(pixReadMem(bytes.data(), bytes.size()));
    ASSERT_TRUE(theirs);
    ExpectSamePixels(image, theirs.get(), true);
    CxImage back;
    ASSERT_TRUE(back.Decode(bytes.data(), bytes.size()));
    EXPECT_TRUE(back.AlphaIsValid());
    ExpectSameImage(image, back);
}

TEST(PixelKitCodecs, WhatIsNoImageIsRefusedAndLeavesTheImage)
{
    nf_test::TempFolder dir("nf-pixelkit");
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before Load opens it. The write of the cut file below relies on the same.
    std::ofstream(dir / "text.png") << "this is not an image at all";
    CxImage image = Pattern(8, false);
    std::vector<uint8_t> png;
    ASSERT_TRUE(image.Encode(png, Format::Png));
    // 60 bytes hold the 8-byte signature and the 25-byte IHDR chunk and end somewhere after them.
    // The file is thus recognised as a PNG and fails as damaged, not as an unknown format.
    std::ofstream(dir / "cut.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()), 60);

    struct Case {
        std::wstring path;
        const char* reason; // part of the reason
    };
    for (const Case& c : {Case{(dir / "text.png").wstring(), "no image of a known format"},
                          Case{(dir / "cut.png").wstring(), "damaged"},
                          Case{(dir / "absent.png").wstring(), "cannot open"}, Case{L"", "names no file"}}) {
        // A fresh 4-bit target for every case, so the checks for 4 bits and width 7 show that this
        // very failure left the picture alone.
        CxImage target = Pattern(4, false);
        EXPECT_FALSE(target.Load(c.path));
        EXPECT_NE(target.LastError().find(c.reason), std::string::npos) << target.LastError();
        EXPECT_EQ(target.GetBpp(), 4);
        EXPECT_EQ(target.GetWidth(), 7u);
    }
    // An image that was never created has nothing to encode, and decoding no bytes must fail
    // rather than read through the null pointer.
    CxImage empty;
    EXPECT_FALSE(empty.Decode(nullptr, 0));
    std::vector<uint8_t> out;
    EXPECT_FALSE(empty.Encode(out, Format::Png));
    EXPECT_FALSE(image.Encode(out, Format::Unknown));
}

// The CRC-32 that PNG chunks carry, worked out bit by bit without a table. It covers a chunk's
// type and data but not its length, so callers pass the type in front of the data.
uint32_t Crc32(const std::string& bytes)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        // The cast keeps a char above 127 from being sign-extended, which would disturb the upper
        // 24 bits.
        crc ^= static_cast<uint8_t>(c);
        for (int k = 0; k < 8; ++k) {
            // 0 - (crc & 1) is all ones when the lowest bit is set and zero otherwise, so the
            // polynomial is applied only when a 1 is shifted out.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
        }
    }
    return ~crc;
}

// PNG's byte order, always four chars with zeros included: 13 gives 00 00 00 0D.
std::string BigEndian32(uint32_t v)
{
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

// BMP's byte order: 54 gives 36 00 00 00.
std::string LittleEndian32(uint32_t v)
{
    return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
}

// A PNG file of that size, RGB, whose rows are missing.
std::string PngHeader(uint32_t width, uint32_t height)
{
    // The length 5 is spelled out because the literal contains zero bytes, at which it would
    // otherwise end. The five are depth 8, colour type 2 (RGB) and zeros for compression, filter
    // and interlace.
    const std::string body = "IHDR" + BigEndian32(width) + BigEndian32(height) + std::string("\x08\x02\0\0\0", 5);
    // 13 is the length of the IHDR data: 4 + 4 + 5, without the type. The checksums are right, so
    // a decoder has no reason to stop at them before it sees the size.
    return std::string("\x89PNG\r\n\x1a\n", 8) + BigEndian32(13) + body + BigEndian32(Crc32(body)) + BigEndian32(0) +
           "IEND" + BigEndian32(Crc32("IEND"));
}

// A BMP file's headers for a 24-bit picture of that size, without its rows.
std::string BmpHeader(uint32_t width, uint32_t height)
{
    // 54 is the 14-byte file header plus the 40-byte info header, and so also where the rows would
    // start. The 4-byte literal holds 1 plane and 24 bits per pixel, and its length is given
    // because of its zeros.
    return "BM" + LittleEndian32(54) + LittleEndian32(0) + LittleEndian32(54) + LittleEndian32(40) +
           LittleEndian32(width) + LittleEndian32(height) + std::string("\x01\0\x18\0", 4) + std::string(24, '\0');
}

TEST(PixelKitCodecs, SmallFilesClaimingHugePicturesAreRefusedBeforeAllocation)
{
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    // The expected reasons tell which check refuses a file. 100000 x 100000 x 3 is 30 billion
    // bytes, and a PNG is refused for that size. 60000 x 60000 x 3 is 10.8 billion, yet the BMP is
    // refused for its missing rows, as is the one within the limit.
    const Case cases[] = {
        {"PNG beyond 2^31 bytes", PngHeader(100000, 100000), "InvalidParameter"},
        {"PNG of width 2^31 - 1", PngHeader(0x7FFFFFFF, 1), "InvalidParameter"},
        // Within the limit (1.7 GB) but with no rows behind the header.
        {"BMP without its rows", BmpHeader(30000, 20000), "shorter than its header says"},
        {"BMP beyond 2^31 bytes", BmpHeader(60000, 60000), "shorter than its header says"},
    };
    for (const Case& c : cases) {
        CxImage image = Pattern(8, false);
        EXPECT_FALSE(image.Decode(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size())) << c.name;
        EXPECT_NE(image.LastError().find(c.reason), std::string::npos) << c.name << ": " << image.LastError();
        EXPECT_EQ(image.GetBpp(), 8) << c.name;
    }
}

TEST(PixelKitCodecs, SaveWritesTheEncodedBytes)
{
    nf_test::TempFolder dir("nf-pixelkit");
    const CxImage image = Pattern(24, true);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(image.Encode(bytes, Format::Tiff));
    ASSERT_TRUE(image.Save((dir / "a.tif").wstring(), Format::Tiff));
    std::ifstream in(dir / "a.tif", std::ios::binary);
    const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(file, bytes);
    // Save does not make missing folders. Its reason can be read even from a const image.
    EXPECT_FALSE(image.Save((dir / "missing" / "a.tif").wstring(), Format::Tiff));
    EXPECT_NE(image.LastError().find("cannot create"), std::string::npos);
}

TEST(PixelKitLayout, RowsFromTheBottomPaddedToFourBytesAfterHeaderAndPalette)
{
    struct Case {
        uint32_t width, bpp, rowSize, entries;
    };
    // Rows are rounded up to whole 4-byte words: 3 pixels of 24 bits are 9 bytes and take 12, 33
    // pixels of 1 bit need 33 bits and take 8 bytes, and 9 pixels of 4 bits need 36 bits and also
    // take 8.
    for (const Case c :
         {Case{2, 24, 8, 0}, Case{3, 24, 12, 0}, Case{33, 1, 8, 2}, Case{9, 4, 8, 16}, Case{5, 8, 8, 256}}) {
        CxImage image;
        ASSERT_TRUE(image.Create(c.width, 3, c.bpp));
        EXPECT_EQ(image.GetEffWidth(), c.rowSize) << c.width << "x" << c.bpp;
        EXPECT_EQ(image.GetPaletteSize(), 4 * c.entries);
        const uint8_t* dib = image.GetDIB();
        ASSERT_NE(dib, nullptr);
        // The block is one piece of memory: a 40-byte header, 4 bytes per palette entry, then the
        // rows. For 8 bits the bottom row therefore starts at byte 1064.
        EXPECT_EQ(image.GetBits(0), dib + 40 + 4 * c.entries);
        EXPECT_EQ(image.GetBits(2), image.GetBits(0) + 2 * c.rowSize);
        // The image has 3 rows, so row 3 is the first one outside it and gives null instead of a
        // pointer past the block.
        EXPECT_EQ(image.GetBits(3), nullptr);
        EXPECT_EQ(image.GetDIBSize(), 40 + 4 * c.entries + 3 * c.rowSize);
        uint32_t field = 0;
        // Header fields are copied out rather than read through a cast pointer, which avoids
        // alignment and aliasing trouble. The offsets are those of the Windows bitmap header:
        // width at 4, height at 8, depth at 14, colours used at 32.
        std::memcpy(&field, dib + 4, 4);
        EXPECT_EQ(field, c.width);
        std::memcpy(&field, dib + 8, 4);
        EXPECT_EQ(field, 3u); // positive: bottom-up
        EXPECT_EQ(dib[14], c.bpp);
        std::memcpy(&field, dib + 32, 4);
        EXPECT_EQ(field, c.entries);
    }
    // Row 0 is the picture's bottom row, as leptonica sees it.
    CxImage image;
    ASSERT_TRUE(image.Create(2, 2, 24));
    // Byte 2 of a pixel is red, so this makes the bottom left pixel pure red. Leptonica must find
    // it at y 1, the lower of its two rows.
    image.GetBits(0)[2] = 0xFF;
    std::vector<uint8_t> png;
    ASSERT_TRUE(image.Encode(png, Format::Png));
    PixPtr pix(pixReadMem(png.data(), png.size()));
    EXPECT_EQ(LeptonicaPixel(pix.get(), 0, 1), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(LeptonicaPixel(pix.get(), 0, 0), (Rgba{0, 0, 0, 255}));
}

TEST(PixelKitLayout, ResolutionIsPositiveAndInTheHeader)
{
    CxImage image;
    ASSERT_TRUE(image.Create(1, 1, 8));
    EXPECT_EQ(image.GetXDPI(), pixelkit::kDefaultDpi);
    // 254 is chosen because it converts exactly: 254 / 0.0254 is 10000 pixels per metre, the unit
    // of the header field at offset 24.
    EXPECT_TRUE(image.SetXDPI(254));
    uint32_t perMetre = 0;
    std::memcpy(&perMetre, image.GetDIB() + 24, 4);
    EXPECT_EQ(perMetre, 10000u);
    // A refused value changes nothing: x stays at 254, and y at the default it had from Create.
    EXPECT_FALSE(image.SetXDPI(0));
    EXPECT_FALSE(image.SetYDPI(-5));
    EXPECT_EQ(image.GetXDPI(), 254);
    EXPECT_EQ(image.GetYDPI(), pixelkit::kDefaultDpi);
}

TEST(PixelKitLimits, SizesBeyondTheLimitAreRefusedBeforeAnyAllocation)
{
    struct Case {
        uint32_t width, height, bpp;
    };
    // 50000 x 50000 at 24 bits is 7.5 billion bytes, and 65536 x 32768 at 8 bits is exactly 2^31.
    // The last case is tiny and fails for its depth of 16 instead.
    for (const Case c : {Case{0, 5, 24}, Case{5, 0, 8}, Case{0x80000000u, 1, 1}, Case{1, 0xFFFFFFFFu, 1},
                         Case{50000, 50000, 24}, Case{65536, 32768, 8}, Case{7, 7, 16}}) {
        CxImage image = Pattern(4, false);
        EXPECT_FALSE(image.Create(c.width, c.height, c.bpp)) << c.width << "x" << c.height;
        EXPECT_NE(image.LastError().find("InvalidParameter"), std::string::npos);
        EXPECT_EQ(image.GetWidth(), 7u);
    }
    // Rows of exactly 2^31 bytes: the header and palette take it beyond.
    CxImage image;
    EXPECT_FALSE(image.Create(262144, 65536, 1));
    // Resampling has to obey the same limit as Create: it is asked for 7.5 billion bytes and must
    // leave the 7-pixel picture as it was.
    CxImage resized = Pattern(24, true);
    EXPECT_FALSE(resized.Resample(50000, 50000));
    EXPECT_EQ(resized.GetWidth(), 7u);
}

// One buffer layout. The padding is the number of bytes between the end of a row's pixels and the
// next row; fromBottom makes the stride negative.
struct BufferCase {
    const char* name;
    uint32_t bpp;
    int32_t stride; // 0: the row's own length
    std::size_t padding;
    bool fromBottom;
};

class FromBuffer : public ::testing::TestWithParam<BufferCase> {};

TEST_P(FromBuffer, RowsAndAlphaLandWhereTheStrideSays)
{
    const BufferCase& c = GetParam();
    const uint32_t w = 3, h = 2, pixelBytes = c.bpp / 8;
    const int32_t span = static_cast<int32_t>(w * pixelBytes + c.padding);
    // Filled with 0xEE (238), which no pixel byte uses, the highest being 123. A padding byte
    // taken for a pixel therefore shows up at once.
    std::vector<uint8_t> buffer(h * span, 0xEE);
    // Buffer row 0 is the top row for a positive stride.
    for (uint32_t bufferRow = 0; bufferRow < h; ++bufferRow) {
        for (uint32_t x = 0; x < w; ++x) {
            uint8_t* p = buffer.data() + bufferRow * span + x * pixelBytes;
            for (uint32_t k = 0; k < pixelBytes; ++k) {
                // Every byte tells where it belongs: row 1, pixel 2, byte 1 gives 100 + 20 + 1 =
                // 121.
                p[k] = static_cast<uint8_t>(bufferRow * 100 + x * 10 + k);
            }
        }
    }
    CxImage image;
    // The pointer is the lowest address of the buffer for both signs of the stride. A negative
    // stride only says that the first row in memory is the bottom one.
    ASSERT_TRUE(
        image.CreateFromBuffer(buffer.data(), buffer.size(), w, h, c.bpp, c.fromBottom ? -span : span, 200, 100))
        << image.LastError();
    // A 32-bit buffer also becomes a 24-bit image, its fourth byte going to the separate alpha
    // channel.
    EXPECT_EQ(image.GetBpp(), 24);
    EXPECT_EQ(image.AlphaIsValid(), c.bpp == 32);
    EXPECT_EQ(image.GetXDPI(), 200);
    EXPECT_EQ(image.GetYDPI(), 100);
    for (uint32_t row = 0; row < h; ++row) {
        // Image rows count from the bottom. With a positive stride and 2 rows, image row 0 is
        // therefore buffer row 1; with a negative one the numbers agree.
        const uint32_t bufferRow = c.fromBottom ? row : h - 1 - row;
        for (uint32_t x = 0; x < w; ++x) {
            const uint8_t* p = image.GetBits(row) + 3 * x;
            EXPECT_EQ(p[0], bufferRow * 100 + x * 10);
            EXPECT_EQ(p[2], bufferRow * 100 + x * 10 + 2);
            if (c.bpp == 32) {
                EXPECT_EQ(*image.AlphaPointer(x, row), bufferRow * 100 + x * 10 + 3);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BgrAndBgra, FromBuffer,
                         ::testing::Values(BufferCase{"Bgr", 24, 0, 0, false}, BufferCase{"BgrPadded", 24, 0, 3, false},
                                           BufferCase{"BgrFromBottom", 24, 0, 0, true},
                                           BufferCase{"Bgra", 32, 0, 0, false},
                                           BufferCase{"BgraFromBottomPadded", 32, 0, 4, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FromBufferRefusals, EachBadDescriptionLeavesTheImage)
{
    std::vector<uint8_t> bytes(64, 1);
    struct Case {
        const char* name;
        const uint8_t* data;
        std::size_t size;
        uint32_t width, height, bpp;
        int32_t stride, xDpi, yDpi;
    };
    // Each case breaks one rule. Two rows of 6 bytes need 12, so 11 is short; two of 8 need 16, so
    // 15 is short; a 32-bit row of 2 pixels needs 8, so a stride of 7 is too small. In the last
    // case two strides plus a 3-byte row make 2^32 + 1, which would wrap to 1 in 32 bits and seem
    // to fit into 64.
    const Case cases[] = {
        {"null bytes", nullptr, 64, 2, 2, 24, 6, 96, 96},
        {"size short of the last row", bytes.data(), 11, 2, 2, 24, 6, 96, 96},
        {"negative stride, size short", bytes.data(), 15, 2, 2, 32, -8, 96, 96},
        {"stride short of a row", bytes.data(), 64, 2, 2, 32, 7, 96, 96},
        {"zero stride", bytes.data(), 64, 2, 2, 24, 0, 96, 96},
        {"zero width", bytes.data(), 64, 0, 2, 24, 6, 96, 96},
        {"zero height", bytes.data(), 64, 2, 0, 24, 6, 96, 96},
        {"16 bits", bytes.data(), 64, 2, 2, 16, 6, 96, 96},
        {"zero resolution", bytes.data(), 64, 2, 2, 24, 6, 0, 96},
        {"negative resolution", bytes.data(), 64, 2, 2, 24, 6, 96, -1},
        {"stride beyond the size", bytes.data(), 64, 1, 3, 24, 0x7FFFFFFF, 96, 96},
    };
    for (const Case& c : cases) {
        CxImage image = Pattern(8, false);
        EXPECT_FALSE(image.CreateFromBuffer(c.data, c.size, c.width, c.height, c.bpp, c.stride, c.xDpi, c.yDpi))
            << c.name;
        EXPECT_NE(image.LastError().find("InvalidParameter"), std::string::npos) << c.name;
        EXPECT_EQ(image.GetBpp(), 8) << c.name;
    }
    CxImage exact;
    // 14 is one full stride of 8 plus the 6 pixel bytes of the last row; asking for 16 would
    // refuse valid buffers.
    EXPECT_TRUE(exact.CreateFromBuffer(bytes.data(), 14, 2, 2, 24, 8, 96, 96)) << "the last row needs no padding";
}

TEST(PixelKitDepths, RaisingExpandsThroughThePaletteAndKeepsTheResolution)
{
    for (const uint32_t bpp : {1u, 4u, 8u}) {
        CxImage image = Pattern(bpp, false);
        ASSERT_TRUE(image.SetXDPI(300));
        // The comparison needs an independent copy taken before the change; its pixels are
        // resolved through the palette the raised image no longer has.
        const CxImage before(image);
        ASSERT_TRUE(image.IncreaseBpp(24));
        EXPECT_EQ(image.GetBpp(), 24);
        EXPECT_FALSE(image.IsIndexed());
        EXPECT_EQ(image.GetXDPI(), 300);
        ExpectSameImage(before, image);
    }
    CxImage image = Pattern(8, false);
    // 24 is the deepest an image gets: even 32-bit buffers are held as 24 bits plus an alpha
    // channel.
    EXPECT_FALSE(image.IncreaseBpp(32));
}

TEST(PixelKitDepths, LoweringIsExactForFewColoursAndLeavesShallowImages)
{
    CxImage image = Pattern(4, false);
    // Raising a 4-bit pattern gives a 24-bit picture of at most 16 colours. They all fit into a
    // 256-entry palette, so lowering it again must not change a single one.
    ASSERT_TRUE(image.IncreaseBpp(24));
    ASSERT_TRUE(image.AlphaCreate());
    const CxImage before(image);
    ASSERT_TRUE(image.DecreaseBpp(8, true));
    EXPECT_EQ(image.GetBpp(), 8);
    EXPECT_TRUE(image.IsIndexed());
    EXPECT_FALSE(image.AlphaIsValid());
    CxImage opaque(before);
    opaque.AlphaDelete();
    ExpectSameImage(opaque, image);

    CxImage shallow = Pattern(1, false);
    // An image already at or below the target depth counts as a success and is left at 1 bit,
    // whereas a target of 4 is refused.
    EXPECT_TRUE(shallow.DecreaseBpp(8, false));
    EXPECT_EQ(shallow.GetBpp(), 1);
    EXPECT_FALSE(shallow.DecreaseBpp(4, false));

    // Many colours are quantised to a palette of at most 256.
    CxImage rich = Pattern(24, false, 64, 64);
    ASSERT_TRUE(rich.DecreaseBpp(8, true));
    EXPECT_EQ(rich.GetBpp(), 8);
    // 256 entries of 4 bytes each.
    EXPECT_EQ(rich.GetPaletteSize(), 1024u);
}

TEST(PixelKitGeometry, QuarterTurnsMovePixelsAndSwapTheResolution)
{
    for (const uint32_t bpp : {1u, 8u, 24u}) {
        // Unequal sides and unequal resolutions make a forgotten swap visible. Alpha is asked for
        // only at 24 bits, the one depth that can have it.
        CxImage image = Pattern(bpp, bpp == 24, 3, 2);
        ASSERT_TRUE(image.SetXDPI(100));
        ASSERT_TRUE(image.SetYDPI(200));
        const CxImage before(image);
        ASSERT_TRUE(image.RotateRight());
        ASSERT_EQ(image.GetWidth(), 2u);
        ASSERT_EQ(image.GetHeight(), 3u);
        EXPECT_EQ(image.GetXDPI(), 200);
        EXPECT_EQ(image.GetYDPI(), 100);
        EXPECT_EQ(image.GetBpp(), bpp);
        EXPECT_EQ(image.AlphaIsValid(), before.AlphaIsValid()) << bpp;
        // Clockwise: the old top-left (x 0, row 1) is the new top-right (x 1, row 2).
        EXPECT_EQ(OurPixel(image, 1, 2), OurPixel(before, 0, 1)) << bpp;
        // The old bottom-right (x 2, row 0) is the new bottom-left.
        EXPECT_EQ(OurPixel(image, 0, 0), OurPixel(before, 2, 0)) << bpp;
        // Turning back must restore every pixel, which also covers those the two corner checks
        // above do not look at.
        ASSERT_TRUE(image.RotateLeft());
        ExpectSameImage(before, image);
        // A half turn keeps the size and sends the top right pixel, x 2 of row 1, to the bottom
        // left.
        ASSERT_TRUE(image.Rotate180());
        EXPECT_EQ(OurPixel(image, 0, 0), OurPixel(before, 2, 1)) << bpp;
    }
}

TEST(PixelKitGeometry, ResamplingGivesTwentyFourBitsOfTheNewSizeWithAlpha)
{
    CxImage flat;
    ASSERT_TRUE(flat.Create(4, 4, 8));
    // Sets only the three colour bytes of entry 0. The untouched pixels all have index 0, so the
    // picture is one flat grey, and any correct interpolation must give that same grey.
    std::memset(flat.GetPalette(), 0x40, 3);
    ASSERT_TRUE(flat.Resample(9, 3));
    EXPECT_EQ(flat.GetWidth(), 9u);
    EXPECT_EQ(flat.GetHeight(), 3u);
    EXPECT_EQ(flat.GetBpp(), 24);
    EXPECT_EQ(OurPixel(flat, 4, 1), (Rgba{0x40, 0x40, 0x40, 255}));

    CxImage image = Pattern(24, true, 4, 4);
    for (uint32_t row = 0; row < 4; ++row) {
        // Fills a row of 4 alpha samples in one go, which relies on them lying side by side. With
        // 128 everywhere, resampling must give 128 whichever samples it blends.
        std::memset(image.AlphaPointer(0, row), 128, 4);
    }
    ASSERT_TRUE(image.Resample(2, 2));
    ASSERT_TRUE(image.AlphaIsValid());
    EXPECT_EQ(*image.AlphaPointer(1, 1), 128);
    CxImage empty;
    EXPECT_FALSE(empty.Resample(2, 2));
    EXPECT_FALSE(empty.RotateLeft());
}

TEST(PixelKitAlpha, OnlyTwentyFourBitImagesHaveOne)
{
    CxImage image = Pattern(8, false);
    EXPECT_FALSE(image.AlphaCreate());
    EXPECT_EQ(image.AlphaPointer(0, 0), nullptr);
    ASSERT_TRUE(image.IncreaseBpp(24));
    ASSERT_TRUE(image.AlphaCreate());
    EXPECT_EQ(*image.AlphaPointer(6, 4), 255) << "a new channel is opaque";
    // The image is 7 wide, so x 7 is just outside and gives null, not the first sample of the next
    // row.
    EXPECT_EQ(image.AlphaPointer(7, 0), nullptr);
    EXPECT_EQ(image.AlphaPointer(1, 2), image.AlphaPointer(0, 2) + 1);
    // GetSize counts the alpha channel as well: 7 x 5 pixels of one byte make 35.
    EXPECT_EQ(image.GetSize(), image.GetDIBSize() + 35);
}

TEST(PixelKitPalette, TransparentIndexStaysInsideThePalette)
{
    CxImage image = Pattern(4, false);
    image.SetTransIndex(15);
    EXPECT_EQ(image.GetTransIndex(), 15);
    // The palette has 16 entries, so 16 is one too far. It clears the index to -1 rather than
    // keeping the earlier 15.
    image.SetTransIndex(16);
    EXPECT_EQ(image.GetTransIndex(), -1);
    CxImage rgb = Pattern(24, false);
    // Without a palette even index 0 is out of range.
    rgb.SetTransIndex(0);
    EXPECT_EQ(rgb.GetTransIndex(), -1);
    EXPECT_EQ(rgb.GetPalette(), nullptr);
}

TEST(PixelKitRegistry, OnlyPublishedLiveImagesAreFound)
{
    auto image = std::make_shared<CxImage>(Pattern(8, false));
    // The handle is the image's own address, but only publishing makes it valid: the address of a
    // live image that was not published is not found either.
    void* handle = pixelkit::PublishImage(image);
    EXPECT_EQ(handle, image.get());
    EXPECT_EQ(pixelkit::FindPublishedImage(handle), image);

    CxImage unpublished = Pattern(8, false);
    EXPECT_EQ(pixelkit::FindPublishedImage(&unpublished), nullptr);
    // A handle may be any pointer, so the lookup must compare addresses and not read what they
    // point to.
    int notAnImage = 0;
    EXPECT_EQ(pixelkit::FindPublishedImage(&notAnImage), nullptr);
    EXPECT_EQ(pixelkit::FindPublishedImage(nullptr), nullptr);
    EXPECT_EQ(pixelkit::PublishImage(nullptr), nullptr);

    pixelkit::WithdrawImage(handle);
    EXPECT_EQ(pixelkit::FindPublishedImage(handle), nullptr);
    // Publishing again after a withdrawal is allowed. The registry must not keep the image alive,
    // so resetting the only owner makes the handle stale; from then on it serves only as a key.
    pixelkit::PublishImage(image);
    image.reset();
    EXPECT_EQ(pixelkit::FindPublishedImage(handle), nullptr) << "a dead image is not found";

    // Many short-lived images: the dead ones are swept, the live one stays.
    auto kept = std::make_shared<CxImage>();
    void* keptHandle = pixelkit::PublishImage(kept);
    for (int i = 0; i < 1000; ++i) {
        // Each temporary image dies at the end of its statement and leaves a dead entry behind. A
        // later one may get the same address, so publishing must cope with a key that was used
        // before.
        pixelkit::PublishImage(std::make_shared<CxImage>());
    }
    EXPECT_EQ(pixelkit::FindPublishedImage(keptHandle), kept);
}

TEST(PixelKitRegistry, ThreadsPublishFindAndCodeTheirOwnImagesAtOnce)
{
    // Each thread has its images; the registry is the one table they share.
    std::vector<std::thread> threads;
    // Each thread writes only its own element and the vector never changes size, so the counters
    // need no lock.
    std::vector<int> failures(8, 0);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([t, &failures] {
            for (int i = 0; i < 40; ++i) {
                // Even threads use 8 bits, threads 1 and 5 use 24 bits with alpha, and 3 and 7 use
                // 24 without. Alpha is never asked for at 8 bits, where it would be refused.
                auto image = std::make_shared<CxImage>(Pattern(t % 2 == 0 ? 8 : 24, t % 4 == 1, 9, 7));
                void* handle = pixelkit::PublishImage(image);
                std::vector<uint8_t> png;
                CxImage back;
                const bool ok = pixelkit::FindPublishedImage(handle) == image && image->Encode(png, Format::Png) &&
                                back.Decode(png.data(), png.size()) && back.GetWidth() == 9;
                failures[t] += ok ? 0 : 1;
                // Half the images are withdrawn; the others stay published and die at the end of
                // the turn, so live, withdrawn and dead entries mix while other threads use the
                // table.
                if (i % 2 == 0) {
                    pixelkit::WithdrawImage(handle);
                }
            }
        });
    }
    // The counters may be read only after every thread has ended. Joining also keeps the captured
    // vector alive for as long as it is used.
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(failures, std::vector<int>(8, 0));
}

} // namespace
