// The bitmap through its exports: the formats it makes and refuses, files of
// every type written and read back pixel for pixel, the file type chosen by
// extension, data URIs, the caller's pixel rows at positive and negative
// strides, palettes, resolution, and the faults a front end can cause (files
// that are no images, addresses that are no images, buffers too short).
#include "tests/abi/collection_api.h"
#include "tests/abi/interop_support.h"
#include "tests/common/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace fe;

namespace {

// The bitmap's exports, typed by the contract.
#define NF_BITMAP_FN(member, name) decltype(&::name) member = NF_FN(Lib(), name)
// A member takes its pointer type from the export's declaration, and its initialiser looks the
// export up in Lib(). Building one object therefore fetches the whole table, and calls through it
// are checked against the declared signatures.
struct BitmapApi {
    NF_BITMAP_FN(make0, new_NorvaFramework_Interop_Bitmap__SWIG_0);
    NF_BITMAP_FN(make, new_NorvaFramework_Interop_Bitmap__SWIG_1);
    NF_BITMAP_FN(del, delete_NorvaFramework_Interop_Bitmap);
    NF_BITMAP_FN(load, NorvaFramework_Interop_Bitmap_Load);
    NF_BITMAP_FN(loadFromHandle, NorvaFramework_Interop_Bitmap_LoadFromHandle);
    NF_BITMAP_FN(saveAs, NorvaFramework_Interop_Bitmap_SaveAs__SWIG_0);
    NF_BITMAP_FN(saveAsType, NorvaFramework_Interop_Bitmap_SaveAs__SWIG_1);
    NF_BITMAP_FN(dataUri, NorvaFramework_Interop_Bitmap_ToDataURI__SWIG_0);
    NF_BITMAP_FN(dataUriPng, NorvaFramework_Interop_Bitmap_ToDataURI__SWIG_1);
    // The two names are seen from the bitmap's side: ReadBits takes pixels out of the caller's
    // buffer into the bitmap, WriteBits puts the bitmap's pixels into the caller's buffer.
    NF_BITMAP_FN(readBits, NorvaFramework_Interop_Bitmap_ReadBits);
    NF_BITMAP_FN(writeBits, NorvaFramework_Interop_Bitmap_WriteBits);
    NF_BITMAP_FN(type, NorvaFramework_Interop_Bitmap_BitmapType);
    NF_BITMAP_FN(getPalette, NorvaFramework_Interop_Bitmap_GetPalette);
    NF_BITMAP_FN(setPalette, NorvaFramework_Interop_Bitmap_SetPalette);
    NF_BITMAP_FN(dib, NorvaFramework_Interop_Bitmap_GetDIB);
    NF_BITMAP_FN(width, NorvaFramework_Interop_Bitmap_Width_get);
    NF_BITMAP_FN(height, NorvaFramework_Interop_Bitmap_Height_get);
    NF_BITMAP_FN(xDpi, NorvaFramework_Interop_Bitmap_XDpi_get);
    NF_BITMAP_FN(yDpi, NorvaFramework_Interop_Bitmap_YDpi_get);
    NF_BITMAP_FN(setXDpi, NorvaFramework_Interop_Bitmap_XDpi_set);
    NF_BITMAP_FN(setYDpi, NorvaFramework_Interop_Bitmap_YDpi_set);
    NF_BITMAP_FN(memorySize, NorvaFramework_Interop_Bitmap_GetMemorySize);
    NF_BITMAP_FN(memorySizeChanged, NorvaFramework_Interop_Bitmap_OnMemorySizeChanged);
};
#undef NF_BITMAP_FN

// The table is built on the first call, which happens inside a running test, and is then shared by
// the later ones.
const BitmapApi& Api()
{
    static const BitmapApi api;
    return api;
}

// Bytes per stored row: PixelKit pads rows to 4 bytes.
uint32_t RowSize(uint32_t width, int32_t format)
{
    // Indexed by format, so only 0 to 5 may be passed. Format 5 counts 24 bits here and 32 in
    // PixelBytes; the callers that need its buffer rows use 4 * w instead of this function.
    static constexpr uint32_t kBits[] = {0, 1, 4, 8, 24, 24};
    // Rounds up to whole 32-bit words: five pixels of format 4 are 120 bits, (120 + 31) / 32 is 4
    // words, so 16 bytes.
    return (width * kBits[format] + 31) / 32 * 4;
}

// Bytes of a row of the caller's buffer that carry pixels.
uint32_t PixelBytes(uint32_t width, int32_t format)
{
    static constexpr uint32_t kBits[] = {0, 1, 4, 8, 24, 32};
    // Rounds up to whole bytes: five 4-bit pixels are 20 bits and take 3 bytes, the last one half
    // used.
    return (width * kBits[format] + 7) / 8;
}

// A file that cannot be opened gives an empty vector, which Signature then calls "unknown".
std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Collects six bits per character and gives out a byte as soon as eight are there. "QUI=" has the
// values 16, 20 and 8: after the second, 1044 >> 4 is 65, after the third the low byte of 66824 >>
// 2 is 66, so the result is "AB".
std::vector<uint8_t> DecodeBase64(const std::string& text)
{
    static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::vector<uint8_t> bytes;
    uint32_t group = 0;
    int bits = 0;
    for (const char c : text) {
        // Padding ends the data; the leftover bits, fewer than eight, are dropped.
        if (c == '=') {
            break;
        }
        const auto at = alphabet.find(c);
        EXPECT_NE(at, std::string::npos) << "not of the standard alphabet: " << c;
        // The group is not reset between bytes. Used bits move up and out of the 32-bit value, and
        // the cast to uint8_t below cuts off those still there.
        group = group << 6 | static_cast<uint32_t>(at);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<uint8_t>(group >> bits));
        }
    }
    return bytes;
}

// The file type a file's first bytes show.
std::string Signature(const std::vector<uint8_t>& bytes)
{
    // The length is checked before the comparison, so a file shorter than the magic bytes is not
    // read past its end.
    const auto starts = [&](std::initializer_list<uint8_t> magic) {
        return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
    };
    if (starts({0x89, 'P', 'N', 'G'})) {
        return "png";
    }
    if (starts({0xFF, 0xD8, 0xFF})) {
        return "jpeg";
    }
    if (starts({'B', 'M'})) {
        return "bmp";
    }
    // TIFF files come in two byte orders, little-endian "II" and big-endian "MM", and the number
    // 42 is stored accordingly.
    if (starts({'I', 'I', 42, 0}) || starts({'M', 'M', 0, 42})) {
        return "tiff";
    }
    if (starts({'G', 'I', 'F', '8'})) {
        return "gif";
    }
    return "unknown";
}

// Runs a checker program on a file when it is installed; true otherwise.
bool ToolAccepts(const char* tool, const std::filesystem::path& file)
{
    const std::string probe = std::string("command -v ") + tool + " >/dev/null 2>&1";
    // A missing tool counts as acceptance, so the tests also run on machines without the checkers.
    if (std::system(probe.c_str()) != 0) {
        return true;
    }
    // The path is put between single quotes, so it must not contain one itself.
    const std::string run = std::string(tool) + " '" + file.string() + "' >/dev/null 2>&1";
    return std::system(run.c_str()) == 0;
}

// Bitmaps made through Make and MakeEmpty are recorded in m_bitmaps and freed in TearDown, so a
// test must not delete them itself. The other helpers fill a bitmap with known bytes and read it
// back as colours.
class BitmapExports : public InteropTest {
protected:
    void TearDown() override
    {
        for (void* b : m_bitmaps) {
            Api().del(b);
        }
    }

    // A bitmap deleted with the test.
    void* Make(uint32_t w, uint32_t h, int32_t format)
    {
        void* b = Api().make(w, h, format);
        // A null from a refused size is passed on to the test but not recorded, so TearDown deals
        // only with real handles.
        if (b != nullptr) {
            m_bitmaps.push_back(b);
        }
        return b;
    }
    void* MakeEmpty()
    {
        void* b = Api().make0();
        m_bitmaps.push_back(b);
        return b;
    }

    // A bitmap whose pixel bytes are a pattern, written through ReadBits at
    // the buffer's own row length; for formats 1 to 3 the palette gets
    // distinct colours.
    void* Patterned(uint32_t w, uint32_t h, int32_t format)
    {
        void* b = Make(w, h, format);
        // The caller's rows for format 5 have four bytes per pixel, which RowSize does not give,
        // hence the separate case.
        const uint32_t stride = format == 5 ? 4 * w : RowSize(w, format);
        std::vector<uint8_t> bytes(h * stride);
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            // 29 is odd, so the values do not repeat within 256 bytes. The pattern starts 7, 36,
            // 65, and a shifted or swapped row shows.
            bytes[i] = static_cast<uint8_t>(i * 29 + 7);
        }
        if (format == 5) {
            // Every fourth byte, from offset 3, is alpha. Its own sequence starts 9, 21, 33, so
            // the pixels get differing transparency.
            for (std::size_t i = 3; i < bytes.size(); i += 4) {
                bytes[i] = static_cast<uint8_t>(i * 3);
            }
        }
        EXPECT_EQ(Api().readBits(b, bytes.data(), static_cast<int32_t>(stride)), 1u);
        if (format <= 3) {
            // The number of colours fills the palette of the format completely: 2, 16 or 256
            // entries.
            SetColours(b, Distinct(format == 1 ? 2 : format == 2 ? 16 : 256));
        }
        return b;
    }

    // Green is 255 - i, which alone makes up to 256 colours distinct; the first two are (1, 255,
    // 0) and (8, 254, 3). The caller gets the handles and must free them, which SetColours does.
    static std::vector<void*> Distinct(int n)
    {
        const auto color = NF_FN(Lib(), new_NorvaFramework_Interop_Color__SWIG_1);
        std::vector<void*> colors;
        for (int i = 0; i < n; ++i) {
            colors.push_back(color(static_cast<uint8_t>(i * 7 + 1), static_cast<uint8_t>(255 - i),
                                   static_cast<uint8_t>(i * 3), 255));
        }
        return colors;
    }

    // Takes over the colour handles and deletes them, so a caller must not use them afterwards.
    void SetColours(void* bitmap, const std::vector<void*>& colors)
    {
        const ListApi<void*> list = NF_LIST_API(Lib(), NorvaFramework_Interop_ColorsCollection);
        void* collection = list.new0();
        for (void* c : colors) {
            // The colour is deleted straight after being added, before the palette is set, so the
            // collection has to hold a copy of its own.
            list.Add(collection, c);
            NF_FN(Lib(), delete_NorvaFramework_Interop_Color)(c);
        }
        Api().setPalette(bitmap, collection);
        list.del(collection);
    }

    struct Rgba {
        uint8_t r, g, b, a;
        // Compares the four channels, which lets whole vectors of pixels be checked with one
        // EXPECT_EQ.
        bool operator==(const Rgba&) const = default;
    };

    // Turns the library's collection into plain values and frees it. A bitmap without a palette
    // gives an empty vector.
    static std::vector<Rgba> Palette(void* bitmap)
    {
        const ListApi<void*> list = NF_LIST_API(Lib(), NorvaFramework_Interop_ColorsCollection);
        void* collection = Api().getPalette(bitmap);
        std::vector<Rgba> colours;
        for (uint32_t i = 0; i < list.size(collection); ++i) {
            void* c = list.getitem(collection, static_cast<int32_t>(i));
            colours.push_back({NF_FN(Lib(), NorvaFramework_Interop_Color_getRed)(c),
                               NF_FN(Lib(), NorvaFramework_Interop_Color_getGreen)(c),
                               NF_FN(Lib(), NorvaFramework_Interop_Color_getBlue)(c),
                               NF_FN(Lib(), NorvaFramework_Interop_Color_getAlpha)(c)});
            // An element comes out as a copy the caller owns.
            NF_FN(Lib(), delete_NorvaFramework_Interop_Color)(c);
        }
        list.del(collection);
        return colours;
    }

    // Every pixel's colour, top row first, read through WriteBits and the
    // palette, so that images of different layouts compare.
    static std::vector<Rgba> Colours(void* bitmap)
    {
        const int32_t format = Api().type(bitmap);
        const uint32_t w = Api().width(bitmap), h = Api().height(bitmap);
        // The stride is positive, so the rows arrive with the top one first, and it is large
        // enough for the whole pixel row of the format.
        const uint32_t stride = format == 5 ? 4 * w : RowSize(w, format);
        std::vector<uint8_t> bytes(h * stride);
        EXPECT_EQ(Api().writeBits(bitmap, bytes.data(), static_cast<int32_t>(stride)), 1u);
        const std::vector<Rgba> palette = Palette(bitmap);
        std::vector<Rgba> colours;
        for (uint32_t y = 0; y < h; ++y) {
            const uint8_t* row = bytes.data() + y * stride;
            for (uint32_t x = 0; x < w; ++x) {
                if (format >= 4) {
                    const uint8_t* p = row + (format == 5 ? 4 : 3) * x;
                    // The buffer holds blue, green, red, so the bytes 30, 140, 220 become red 220,
                    // green 140, blue 30. Format 4 has no alpha byte and counts as opaque.
                    colours.push_back({p[2], p[1], p[0], format == 5 ? p[3] : uint8_t{255}});
                    continue;
                }
                uint32_t index = 0;
                if (format == 1) {
                    // The leftmost pixel is in the highest bit: x = 0 shifts by 7, and x = 9 takes
                    // the second byte and shifts by 6.
                    index = (row[x / 8] >> (7 - x % 8)) & 1;
                } else if (format == 2) {
                    // Two pixels share a byte, the left one in the high half: 0x2B gives index 2
                    // for even x and 11 for odd x.
                    index = x % 2 != 0 ? row[x / 2] & 0x0F : row[x / 2] >> 4;
                } else {
                    index = row[x];
                }
                // at() throws if an index lies beyond the palette, where operator[] would read
                // outside it.
                colours.push_back(palette.at(index));
            }
        }
        return colours;
    }

    // Loads into a bitmap that had no image, so the type and size seen afterwards come from the
    // file.
    void* Loaded(const std::filesystem::path& file)
    {
        void* b = MakeEmpty();
        EXPECT_EQ(Api().load(b, U16(file.string()).c_str()), 1u) << file;
        return b;
    }

    std::u16string Path(const std::string& name) const { return U16((m_dir / name).string()); }

    nf_test::TempFolder m_dir{"nf-bitmap-abi"};
    std::vector<void*> m_bitmaps;
};

// The format number decides whether there is an image. For 0, 6 and -1 a bitmap handle still comes
// back, only empty: type 0, no size, no block and a resolution of 0.
TEST_F(BitmapExports, FormatsMakeTheirImagesAndOthersNone)
{
    struct Case {
        int32_t format;
        int32_t type;
        // Does double duty: 3 is the requested width, and 0 marks the cases where no image is
        // expected, for which the height must be 0 as well.
        uint32_t width;
        std::size_t paletteSize;
    };
    for (const Case c : {Case{0, 0, 0, 0}, Case{1, 1, 3, 2}, Case{2, 2, 3, 16}, Case{3, 3, 3, 256}, Case{4, 4, 3, 0},
                         Case{5, 5, 3, 0}, Case{6, 0, 0, 0}, Case{-1, 0, 0, 0}}) {
        void* b = Make(3, 2, c.format);
        ASSERT_NE(b, nullptr) << c.format;
        EXPECT_EQ(Api().type(b), c.type) << c.format;
        EXPECT_EQ(Api().width(b), c.width) << c.format;
        EXPECT_EQ(Api().height(b), c.width == 0 ? 0u : 2u) << c.format;
        EXPECT_EQ(Palette(b).size(), c.paletteSize) << c.format;
        EXPECT_EQ(Api().dib(b) == nullptr, c.type == 0) << c.format;
        EXPECT_EQ(Api().xDpi(b), c.type == 0 ? 0 : 96) << c.format;
    }
    EXPECT_TRUE(Reports().empty());
}

TEST_F(BitmapExports, WithoutAnImageNothingIsWrittenAndTheDataUriFails)
{
    // Three ways to a bitmap without an image: the constructor without arguments, format 0, and a
    // format outside the known range. They must behave alike.
    for (void* b : {MakeEmpty(), Make(4, 4, 0), Make(4, 4, 6)}) {
        EXPECT_EQ(Api().dataUri(b, 3), nullptr);
        EXPECT_EQ(Single().slot, "framework");
        EXPECT_EQ(Single().message, "invalid image");
        // Only the data URI raises a report. Clearing it here lets the empty check at the end of
        // the round prove that the other calls fail silently.
        ClearReports();
        EXPECT_EQ(Api().saveAs(b, Path("none.png").c_str()), 0u);
        EXPECT_EQ(Api().saveAsType(b, Path("none.png").c_str(), 3), 0u);
        // 64 bytes hold four rows of 16, so a refusal is due to the absent image and not to the
        // buffer.
        uint8_t buffer[64] = {};
        EXPECT_EQ(Api().writeBits(b, buffer, 16), 0u);
        EXPECT_EQ(Api().readBits(b, buffer, 16), 0u);
        Api().setXDpi(b, 150);
        EXPECT_EQ(Api().xDpi(b), 0);
        // 32 is the count for a bitmap without an image; later tests find the header, palette and
        // rows added on top of it.
        EXPECT_EQ(Api().memorySize(b), 32u);
        EXPECT_TRUE(Reports().empty());
    }
    EXPECT_FALSE(std::filesystem::exists(m_dir / "none.png"));
}

// A bad size gives null and a report, in contrast to an unknown format, which gives an empty
// bitmap and none.
TEST_F(BitmapExports, SizesThatCannotBeAnImageAreInvalidParameters)
{
    struct Case {
        uint32_t width, height;
        int32_t format;
    };
    // Besides zero sides the cases sit at overflow limits: 46341 squared is 2147488281, just above
    // the signed 32-bit maximum, and 70000 squared is 4.9 billion, above the unsigned one. A
    // product computed in 32 bits could wrap to a small size and be accepted.
    for (const Case c : {Case{0, 5, 4}, Case{5, 0, 1}, Case{0, 0, 5}, Case{100000, 100000, 4}, Case{0xFFFFFFFFu, 1, 1},
                         Case{46341, 46341, 5}, Case{70000, 70000, 3}}) {
        ClearReports();
        EXPECT_EQ(Api().make(c.width, c.height, c.format), nullptr) << c.width << "x" << c.height;
        const Report r = Single();
        EXPECT_EQ(r.slot, "general");
        EXPECT_EQ(r.message, "InvalidParameter");
    }
}

struct FileCase {
    // Becomes part of the test's name, so it must be unique in the table and use only letters,
    // digits or underscores.
    const char* name;
    int32_t format;
    const char* file;
    const char* signature;
    int32_t loadedType;  // the format the file reads back as
    const char* checker; // a program that validates the file, when installed
};

// Joins the bitmap helpers with the parameter, so one test body runs once for each row of the
// table below.
class BitmapFiles : public BitmapExports, public ::testing::WithParamInterface<FileCase> {};

TEST_P(BitmapFiles, SavedAndReadBackPixelForPixel)
{
    const FileCase& c = GetParam();
    // Seven pixels make an awkward width: at 1 bit the row ends inside its first byte, at 4 bits
    // inside its fourth, and the rows need padding.
    void* b = Patterned(7, 5, c.format);
    // The two resolutions differ so that mixing up the axes would show.
    Api().setXDpi(b, 150);
    Api().setYDpi(b, 300);
    ASSERT_EQ(Api().saveAs(b, Path(c.file).c_str()), 1u);
    const std::vector<uint8_t> bytes = ReadFileBytes(m_dir / c.file);
    EXPECT_EQ(Signature(bytes), c.signature);
    if (c.checker != nullptr) {
        EXPECT_TRUE(ToolAccepts(c.checker, m_dir / c.file)) << c.checker << " rejects " << c.file;
    }
    void* back = Loaded(m_dir / c.file);
    EXPECT_EQ(Api().type(back), c.loadedType);
    EXPECT_EQ(Api().width(back), 7u);
    EXPECT_EQ(Api().height(back), 5u);
    // Compares colours and not stored bytes, because a file may read back in another format than
    // it was written from, as the 1-bit PNG does.
    EXPECT_EQ(Colours(back), Colours(b));
    // A GIF file has no field for dots per inch, so there is no resolution to compare.
    if (std::string(c.signature) != "gif") {
        EXPECT_EQ(Api().xDpi(back), 150);
        EXPECT_EQ(Api().yDpi(back), 300);
    }
    EXPECT_TRUE(Reports().empty());
}

// Only Png1 reads back as a different format, 4 instead of 1; the other rows keep theirs. Alpha is
// expected to survive in both PNG and TIFF. Rows with nullptr have no checker program and rely on
// the signature and the read back.
INSTANTIATE_TEST_SUITE_P(
    EveryType, BitmapFiles,
    ::testing::Values(
        FileCase{"Png1", 1, "a.png", "png", 4, "pngcheck"}, FileCase{"Png4", 2, "a.png", "png", 2, "pngcheck"},
        FileCase{"Png8", 3, "a.png", "png", 3, "pngcheck"}, FileCase{"Png24", 4, "a.png", "png", 4, "pngcheck"},
        FileCase{"Png24Alpha", 5, "a.png", "png", 5, "pngcheck"}, FileCase{"Bmp1", 1, "a.bmp", "bmp", 1, nullptr},
        FileCase{"Bmp4", 2, "a.bmp", "bmp", 2, nullptr}, FileCase{"Bmp8", 3, "a.bmp", "bmp", 3, nullptr},
        FileCase{"Bmp24", 4, "a.bmp", "bmp", 4, nullptr}, FileCase{"Tiff8", 3, "a.tif", "tiff", 3, "tiffinfo"},
        FileCase{"Tiff24", 4, "a.tiff", "tiff", 4, "tiffinfo"},
        FileCase{"Tiff24Alpha", 5, "a.tif", "tiff", 5, "tiffinfo"}, FileCase{"Gif8", 3, "a.gif", "gif", 3, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BitmapExports, JpegKeepsSizeResolutionAndColoursClosely)
{
    void* b = Make(16, 8, 4);
    std::vector<uint8_t> rows(16 * 8 * 3);
    for (std::size_t i = 0; i < rows.size(); i += 3) {
        // The order is blue, green, red. The first 192 of 384 bytes, four of the eight rows, get
        // red 220 and the rest red 20, so an upside-down result would be noticed.
        rows[i] = 30, rows[i + 1] = 140, rows[i + 2] = i < rows.size() / 2 ? 220 : 20;
    }
    // 48 is 16 pixels of three bytes, already a multiple of four, so the rows need no padding.
    ASSERT_EQ(Api().readBits(b, rows.data(), 48), 1u);
    Api().setXDpi(b, 200);
    ASSERT_EQ(Api().saveAs(b, Path("photo.jpeg").c_str()), 1u);
    void* back = Loaded(m_dir / "photo.jpeg");
    EXPECT_EQ(Api().type(back), 4);
    EXPECT_EQ(Api().xDpi(back), 200);
    const std::vector<Rgba> colours = Colours(back);
    ASSERT_EQ(colours.size(), 128u);
    // JPEG is lossy, hence the margin of 10. Index 5 lies in the top row and index 120 in the
    // bottom one, both away from the border between the halves.
    EXPECT_NEAR(colours[5].r, 220, 10) << "the top rows come first";
    EXPECT_NEAR(colours[120].r, 20, 10);
    EXPECT_NEAR(colours[120].g, 140, 10);

    // Palette images and alpha are written as plain colour.
    for (const int32_t format : {1, 2, 3, 5}) {
        void* other = Patterned(6, 3, format);
        ASSERT_EQ(Api().saveAs(other, Path("other.jpg").c_str()), 1u) << format;
        void* read = Loaded(m_dir / "other.jpg");
        EXPECT_EQ(Api().type(read), 4) << format;
        EXPECT_EQ(Api().width(read), 6u) << format;
    }
    EXPECT_TRUE(Reports().empty());
}

TEST_F(BitmapExports, TheExtensionChoosesTheTypeAndIsLowerCased)
{
    struct Case {
        // The name asked for; the field "written" holds the name expected on disk, with its
        // extension in lower case or added.
        const char* path;
        int32_t type; // -1: by extension (SaveAs__SWIG_0)
        const char* written;
        const char* signature;
    };
    // Without a given type, an unknown extension is kept and the content is PNG, and a missing one
    // becomes .png. A given type wins over the extension: q.jpg with type 3 holds PNG, and "q"
    // with type 2 becomes q.png holding JPEG. Type 0 means PNG.
    const Case cases[] = {
        {"picture.JPG", -1, "picture.jpg", "jpeg"},
        {"picture.dat", -1, "picture.dat", "png"},
        {"picture", -1, "picture.png", "png"},
        {"p.TIFF", -1, "p.tiff", "tiff"},
        {"p.Bmp", -1, "p.bmp", "bmp"},
        {"p.gif", -1, "p.gif", "gif"},
        {"p.jpeg", -1, "p.jpeg", "jpeg"},
        {"q.jpg", 3, "q.jpg", "png"},
        {"q", 2, "q.png", "jpeg"},
        {"q.BMP", 0, "q.bmp", "png"},
        {"r.Tif", 4, "r.tif", "tiff"},
    };
    void* b = Patterned(5, 3, 4);
    for (const Case& c : cases) {
        const uint32_t saved =
            c.type < 0 ? Api().saveAs(b, Path(c.path).c_str()) : Api().saveAsType(b, Path(c.path).c_str(), c.type);
        EXPECT_EQ(saved, 1u) << c.path;
        EXPECT_EQ(Signature(ReadFileBytes(m_dir / c.written)), c.signature) << c.path;
    }
    // Shows that the file was really created under the lower-case name, on a file system that
    // tells the cases apart.
    EXPECT_FALSE(std::filesystem::exists(m_dir / "picture.JPG"));
    // Here -1 is passed on as a type and refused, unlike in the table above, where it selects the
    // other export.
    for (const int32_t type : {6, 9, -1}) {
        EXPECT_EQ(Api().saveAsType(b, Path("refused.png").c_str(), type), 0u) << type;
    }
    // An empty path, a null path and a folder that does not exist return 0 without a report.
    EXPECT_EQ(Api().saveAsType(b, u"", 3), 0u);
    EXPECT_EQ(Api().saveAs(b, nullptr), 0u);
    EXPECT_EQ(Api().saveAs(b, Path("no-such-folder/x.png").c_str()), 0u);
    EXPECT_FALSE(std::filesystem::exists(m_dir / "refused.png"));
    EXPECT_TRUE(Reports().empty());
}

// The decoded URI must equal, byte for byte, a file saved from the same bitmap with the matching
// type.
TEST_F(BitmapExports, DataUrisArePrefixedBase64OfTheFileBytes)
{
    struct Case {
        int32_t type;
        const char* prefix;
        // The explicit type for the comparison file. It differs from the first field for 0 and 9:
        // the data URI falls back to PNG for both, whereas SaveAs refuses 9.
        int32_t saveType;
    };
    void* b = Patterned(6, 4, 4);
    for (const Case c : {Case{0, "data:image/png;base64,", 3}, Case{1, "data:image/bmp;base64,", 1},
                         Case{2, "data:image/jpeg;base64,", 2}, Case{3, "data:image/png;base64,", 3},
                         Case{4, "data:image/tiff;base64,", 4}, Case{5, "data:image/gif;base64,", 5},
                         Case{9, "data:image/png;base64,", 3}}) {
        // TakeString takes over the string the export returned; the prefix is then checked before
        // it is cut off.
        const std::string uri = Utf8(Lib().TakeString(Api().dataUri(b, c.type)));
        ASSERT_EQ(uri.rfind(c.prefix, 0), 0u) << c.type << ": " << uri.substr(0, 40);
        const std::string text = uri.substr(std::strlen(c.prefix));
        // Padded base64 comes in groups of four characters.
        EXPECT_EQ(text.size() % 4, 0u);
        // The extension .bin has no influence because the type is given, so one file name can be
        // overwritten in each round.
        ASSERT_EQ(Api().saveAsType(b, Path("uri.bin").c_str(), c.saveType), 1u);
        EXPECT_EQ(DecodeBase64(text), ReadFileBytes(m_dir / "uri.bin")) << c.type;
    }
    EXPECT_EQ(Utf8(Lib().TakeString(Api().dataUriPng(b))), Utf8(Lib().TakeString(Api().dataUri(b, 0))));
    EXPECT_EQ(Api().type(b), 4) << "a GIF of a 24-bit bitmap leaves it 24-bit";
    EXPECT_TRUE(Reports().empty());
}

TEST_F(BitmapExports, RowsOfATwoByTwoImageAtStridesEightSixAndMinusEight)
{
    // Two pixels of three bytes make 6 bytes, and the stored row has 8.
    void* b = Make(2, 2, 4);
    uint8_t in[16];
    for (uint8_t i = 0; i < 16; ++i) {
        in[i] = i;
    }
    // The input is the numbers 0 to 15 at stride 8, so bytes 6, 7, 14 and 15 are padding. They are
    // expected back below, which shows that padding is stored along with the pixels.
    ASSERT_EQ(Api().readBits(b, in, 8), 1u);
    struct Case {
        int32_t stride;
        std::vector<uint8_t> expected; // both rows at the stride; 0xEE: left alone
    };
    // At stride 6 the padding is cut off. At -8 the bottom row comes first. At 10 the eight stored
    // bytes are copied and the last two of each row stay 0xEE.
    const Case cases[] = {
        {8, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {6, {0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13}},
        {-8, {8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7}},
        {10, {0, 1, 2, 3, 4, 5, 6, 7, 0xEE, 0xEE, 8, 9, 10, 11, 12, 13, 14, 15, 0xEE, 0xEE}},
    };
    for (const Case& c : cases) {
        // The buffer holds both rows at the stride, as the export's contract asks.
        std::vector<uint8_t> out(c.expected.size(), 0xEE);
        ASSERT_EQ(Api().writeBits(b, out.data(), c.stride), 1u);
        EXPECT_EQ(out, c.expected) << c.stride;
    }
    std::vector<uint8_t> untouched(4, 0xEE);
    // Success with nothing copied holds for format 4. A stride of 0 is refused for format 5, as a
    // later test shows.
    EXPECT_EQ(Api().writeBits(b, untouched.data(), 0), 1u) << "a stride of 0 transfers nothing";
    EXPECT_EQ(untouched, std::vector<uint8_t>(4, 0xEE));
}

struct StrideCase {
    const char* name;
    int32_t format;
    // Negative values make the row shorter than its pixels: 24-bit at width 5 has 15 bytes, and -4
    // leaves 11.
    int32_t extra; // bytes beyond the row's pixel bytes (may be negative)
    bool fromBottom;
};

class BitmapStrides : public BitmapExports, public ::testing::WithParamInterface<StrideCase> {};

// Sends a pattern in and out at the same stride, and works out for each byte whether it must be
// copied or left at the fill value.
TEST_P(BitmapStrides, ReadThenWriteReproducesThePixelBytes)
{
    const StrideCase& c = GetParam();
    const uint32_t w = 5, h = 3;
    const int32_t span = static_cast<int32_t>(PixelBytes(w, c.format)) + c.extra;
    const int32_t stride = c.fromBottom ? -span : span;
    // A row moves as many bytes as both sides have. Bits8Padded has a span of 12 and a stored row
    // of 8, so 4 bytes stay untouched. For format 5 only the 20 pixel bytes count, whatever the
    // span.
    const uint32_t moved = c.format == 5 ? 4 * w : std::min<uint32_t>(RowSize(w, c.format), span);
    std::vector<uint8_t> in(h * span);
    for (std::size_t i = 0; i < in.size(); ++i) {
        in[i] = static_cast<uint8_t>(i * 13 + 5);
    }
    void* b = Make(w, h, c.format);
    ASSERT_EQ(Api().readBits(b, in.data(), stride), 1u);
    std::vector<uint8_t> out(h * span, 0xEE);
    ASSERT_EQ(Api().writeBits(b, out.data(), stride), 1u);
    for (uint32_t row = 0; row < h; ++row) {
        for (int32_t i = 0; i < span; ++i) {
            const std::size_t at = row * span + i;
            const bool copied = static_cast<uint32_t>(i) < moved;
            // Checks both directions of error: a byte that should have been copied and was not,
            // and one written beyond the row.
            ASSERT_EQ(out[at], copied ? in[at] : 0xEE) << "row " << row << " byte " << i;
        }
    }
    if (c.fromBottom) {
        // A negative stride lists the bottom row first: the same rows at a
        // positive stride come in the other order.
        std::vector<uint8_t> topFirst(h * span, 0xEE);
        // The top row of this buffer must equal the last row of the one written from the bottom,
        // at offset 2 * span for three rows.
        ASSERT_EQ(Api().writeBits(b, topFirst.data(), span), 1u);
        EXPECT_TRUE(std::equal(topFirst.begin(), topFirst.begin() + moved, out.begin() + (h - 1) * span));
    }
}

// Format 5 has no case with a negative extra, because strides shorter than its pixels are refused
// and not cut.
INSTANTIATE_TEST_SUITE_P(
    EveryFormat, BitmapStrides,
    ::testing::Values(StrideCase{"Bits1", 1, 3, false}, StrideCase{"Bits1FromBottom", 1, 3, true},
                      StrideCase{"Bits4Tight", 2, 0, false}, StrideCase{"Bits4FromBottom", 2, 5, true},
                      StrideCase{"Bits8Tight", 3, 0, false}, StrideCase{"Bits8Padded", 3, 7, false},
                      StrideCase{"Bits8FromBottom", 3, 3, true}, StrideCase{"Bits24Tight", 4, 0, false},
                      StrideCase{"Bits24ShortOfTheRow", 4, -4, false}, StrideCase{"Bits24FromBottom", 4, 1, true},
                      StrideCase{"Bgra", 5, 0, false}, StrideCase{"BgraPadded", 5, 4, false},
                      StrideCase{"BgraFromBottom", 5, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

// For format 5 a row of four pixels needs 16 bytes. A stride of 15 is one too few in either
// direction, and the call must fail before it writes anything.
TEST_F(BitmapExports, BuffersThatCannotHoldTheRowsAreRefusedUntouched)
{
    void* b = Make(4, 2, 5);
    std::vector<uint8_t> buffer(64, 0xEE);
    for (const int32_t stride : {15, -15, 0, 1}) {
        ClearReports();
        EXPECT_EQ(Api().writeBits(b, buffer.data(), stride), 0u) << stride;
        EXPECT_EQ(Single().message, "InvalidParameter") << stride;
        ClearReports();
        EXPECT_EQ(Api().readBits(b, buffer.data(), stride), 0u) << stride;
        EXPECT_EQ(Single().message, "InvalidParameter") << stride;
    }
    EXPECT_EQ(buffer, std::vector<uint8_t>(64, 0xEE));
    ClearReports();
    // The stride is valid here, so the report can only be about the null buffer; it has its own
    // message.
    EXPECT_EQ(Api().writeBits(b, nullptr, 16), 0u);
    EXPECT_EQ(Single().slot, "general");
    EXPECT_EQ(Single().message, "ArgumentNull");
}

TEST_F(BitmapExports, PaletteEntriesTheirTransparencyAndTheirCount)
{
    void* b = Make(2, 2, 3);
    std::vector<Rgba> palette = Palette(b);
    ASSERT_EQ(palette.size(), 256u);
    // A new 8-bit bitmap starts with a grey ramp from black to white; entry 2, checked further
    // down, is (2, 2, 2).
    EXPECT_EQ(palette[0], (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(palette[255], (Rgba{255, 255, 255, 255}));

    const auto color = NF_FN(Lib(), new_NorvaFramework_Interop_Color__SWIG_1);
    // SetColours frees these handles, so they can be made inside the call.
    SetColours(b, {color(10, 20, 30, 255), color(40, 50, 60, 0)});
    palette = Palette(b);
    EXPECT_EQ(palette[0], (Rgba{10, 20, 30, 255}));
    EXPECT_EQ(palette[1], (Rgba{40, 50, 60, 0})) << "alpha 0 makes the transparent index";
    EXPECT_EQ(palette[2], (Rgba{2, 2, 2, 255})) << "entries beyond the colours stay";

    // Several transparent colours: the last is the index; opaque ones leave it.
    SetColours(b, {color(1, 1, 1, 0), color(2, 2, 2, 128), color(3, 3, 3, 0)});
    palette = Palette(b);
    // An 8-bit bitmap keeps one transparent index. It moves from entry 1 to entry 2, and the alpha
    // of 128 is not kept but reads back as 255.
    EXPECT_EQ(palette[0].a, 255);
    EXPECT_EQ(palette[1].a, 255);
    EXPECT_EQ(palette[2].a, 0);
    // The only colour given has alpha 200, not 0, so the transparent index set before remains at
    // entry 2.
    SetColours(b, {color(5, 5, 5, 200)});
    EXPECT_EQ(Palette(b)[2].a, 0);

    // More colours than entries: only the palette's own entries change.
    void* two = Make(9, 1, 1);
    // Five colours for two entries: the surplus is ignored, and the palette does not grow.
    SetColours(two, Distinct(5));
    EXPECT_EQ(Palette(two).size(), 2u);

    void* rgb = Make(2, 2, 4);
    // A 24-bit image has no palette; the call changes nothing and raises no report.
    SetColours(rgb, Distinct(3));
    EXPECT_TRUE(Palette(rgb).empty());
    EXPECT_TRUE(Reports().empty());

    // A null collection is caught as a missing argument, in another slot than a wrong value would
    // be.
    Api().setPalette(b, nullptr);
    EXPECT_EQ(Single().slot, "argnull");
    EXPECT_EQ(Single().message, "NorvaFramework::Interop::ColorsCollection const & type is null");
}

TEST_F(BitmapExports, FilesThatAreNoImagesLeaveTheBitmapAndReturnFalse)
{
    std::ofstream(m_dir / "text.png") << "not an image, only text";
    // Opening the stream is enough to create an empty file.
    std::ofstream(m_dir / "empty.bmp");
    std::filesystem::create_directory(m_dir / "folder.png");
    // A valid picture is made first so that it can be cut: the lambda saves it and returns its
    // bytes.
    const std::vector<uint8_t> png = [&] {
        void* source = Patterned(8, 8, 4);
        EXPECT_EQ(Api().saveAs(source, Path("whole.png").c_str()), 1u);
        return ReadFileBytes(m_dir / "whole.png");
    }();
    // The first 70 bytes keep the PNG signature, so this file is recognised as PNG and must fail
    // later, while it is being read.
    std::ofstream(m_dir / "cut.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()), 70);

    // Format 2 at 3 by 2 differs from the 8 by 8 picture in format 4, so a partly loaded file
    // would show in the type or the width.
    void* b = Make(3, 2, 2);
    for (const char* name : {"text.png", "empty.bmp", "folder.png", "absent.png", "cut.png"}) {
        EXPECT_EQ(Api().load(b, Path(name).c_str()), 0u) << name;
        EXPECT_EQ(Api().type(b), 2) << name;
        EXPECT_EQ(Api().width(b), 3u) << name;
    }
    EXPECT_EQ(Api().load(b, nullptr), 0u);
    EXPECT_EQ(Api().load(b, u""), 0u);
    EXPECT_EQ(Api().width(b), 3u);
    EXPECT_TRUE(Reports().empty()) << "a failed load is traced, not raised";
}

TEST_F(BitmapExports, GreyLevelsWithoutAPaletteAreRaisedToTwentyFourBits)
{
    // A binary PGM header for 3 by 1 pixels with a maximum of 255, followed by three grey bytes.
    // The format has no palette.
    std::ofstream(m_dir / "grey.pgm", std::ios::binary) << "P5\n3 1\n255\n" << '\x10' << '\x80' << '\xF0';
    void* b = Loaded(m_dir / "grey.pgm");
    EXPECT_EQ(Api().type(b), 4);
    const std::vector<Rgba> colours = Colours(b);
    ASSERT_EQ(colours.size(), 3u);
    EXPECT_EQ(colours[1], (Rgba{0x80, 0x80, 0x80, 255}));
    // 40 bytes of header, and 12 for one row of three 24-bit pixels, 9 bytes padded to 12.
    EXPECT_EQ(Api().memorySize(b), 32u + 40 + 12) << "the cache follows the image taken in";
}

// LoadFromHandle must decide whether an address is an image without following it; a read through
// some of these would end the test program.
TEST_F(BitmapExports, AddressesThatAreNoPublishedImageAreNeverRead)
{
    void* b = Make(4, 4, 3);
    void* other = Make(2, 2, 4);
    int local = 7;
    std::vector<uint8_t> lookalike(4096, 0x41);
    // The list mixes readable memory (a local, a block of filler, a real image block, a bitmap
    // object) with addresses near the bottom and top of the address space.
    for (void* address : {static_cast<void*>(&local), static_cast<void*>(lookalike.data()), Api().dib(other), other,
                          reinterpret_cast<void*>(uintptr_t{0x10}), reinterpret_cast<void*>(~uintptr_t{0} - 15)}) {
        EXPECT_EQ(Api().loadFromHandle(b, address), 0u);
    }
    EXPECT_EQ(Api().loadFromHandle(b, nullptr), 0u);
    // The bitmap still has its own image, so a refused handle does not clear it first.
    EXPECT_EQ(Api().type(b), 3);
    EXPECT_EQ(Api().width(b), 4u);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(BitmapExports, ResolutionChangesOnlyWhenThereIsAnImageAndAPositiveValue)
{
    void* b = Make(2, 2, 4);
    EXPECT_EQ(Api().xDpi(b), 96);
    Api().setXDpi(b, 150);
    // Setting the same value again must be harmless; the value and the empty report list are
    // checked after it.
    Api().setXDpi(b, 150);
    EXPECT_EQ(Api().xDpi(b), 150);
    // The axes are independent: changing x leaves y at its default.
    EXPECT_EQ(Api().yDpi(b), 96);
    Api().setYDpi(b, 72);
    EXPECT_EQ(Api().yDpi(b), 72);
    EXPECT_TRUE(Reports().empty());
    for (const int32_t bad : {0, -300}) {
        ClearReports();
        Api().setXDpi(b, bad);
        EXPECT_EQ(Single().message, "InvalidParameter");
    }
    // The refused values 0 and -300 left the earlier setting in place.
    EXPECT_EQ(Api().xDpi(b), 150);
    // The block's header carries the resolution as pixels per metre.
    uint32_t perMetre = 0;
    // memcpy is used because the block is addressed by bytes. 150 dots per inch divided by 0.0254
    // is 5905.5, which is rounded up to 5906.
    std::memcpy(&perMetre, static_cast<const uint8_t*>(Api().dib(b)) + 24, 4);
    EXPECT_EQ(perMetre, 5906u);
}

// Checks the memory that GetDIB exposes against the standard bitmap header: width at offset 4,
// height at 8, bits per pixel at 14.
TEST_F(BitmapExports, TheBlockHoldsHeaderPaletteAndTheRowsFromTheBottom)
{
    void* b = Patterned(3, 2, 3);
    const auto* dib = static_cast<const uint8_t*>(Api().dib(b));
    ASSERT_NE(dib, nullptr);
    uint32_t field = 0;
    std::memcpy(&field, dib + 4, 4);
    EXPECT_EQ(field, 3u);
    std::memcpy(&field, dib + 8, 4);
    EXPECT_EQ(field, 2u);
    EXPECT_EQ(dib[14], 8);
    // Two rows of three 8-bit pixels, each padded to four bytes.
    uint8_t rows[8] = {};
    ASSERT_EQ(Api().writeBits(b, rows, 4), 1u);
    // The pixels start after the 40-byte header and 256 palette entries of four bytes. WriteBits
    // lists the top row first, so its second row, at rows + 4, must be the first one in the block.
    EXPECT_EQ(std::memcmp(dib + 40 + 1024, rows + 4, 4), 0) << "the bottom row first";
    EXPECT_EQ(Api().memorySize(b), 32u + 40 + 1024 + 8);
    // The recount must arrive at the same 1104 bytes, not add them a second time.
    Api().memorySizeChanged(b);
    EXPECT_EQ(Api().memorySize(b), 32u + 40 + 1024 + 8);
}

} // namespace
