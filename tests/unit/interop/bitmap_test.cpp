// The bitmap's members that no export reaches: copies that share one image,
// the normalisation of images taken in, published PixelKit images, the
// checked pixel copies with the buffer's size, the trace of a failed load,
// and the Base64 of the data URIs.
#include "interop/bitmap.h"

#include "engines/pixelkit/pixelkit.h"
#include "foundation/tracer.h"
#include "interop/base64.h"
#include "tests/common/temp_folder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace NorvaFramework;
using namespace NorvaFramework::Interop;
using pixelkit::CxImage;

namespace {

// An 8-bit image without a palette: a format the bitmap does not accept.
std::shared_ptr<CxImage> GreyImage()
{
    // Leptonica keeps grey levels of PNM files as 8 bits without a colour map.
    const std::string pgm = std::string("P5\n2 1\n255\n") + '\x11' + '\x22';
    // The header describes two pixels in one row with a maximum of 255, so the two bytes after it,
    // 0x11 and 0x22, are the whole image.
    auto grey = std::make_shared<CxImage>();
    EXPECT_TRUE(grey->Decode(reinterpret_cast<const uint8_t*>(pgm.data()), pgm.size())) << grey->LastError();
    EXPECT_EQ(grey->GetBpp(), 8);
    EXPECT_FALSE(grey->IsIndexed());
    return grey;
}

TEST(BitmapSharing, CopiesShareTheImageAndStartTheirOwnCache)
{
    Bitmap original(2, 2, BitmapFormat::Indexed8);
    // 32 is also what a bitmap without an image reports. The 1024 are 256 palette entries of four
    // bytes, and the 8 are two rows of two pixels, each row padded to four bytes.
    EXPECT_EQ(original.GetMemorySize(), 32u + 40 + 1024 + 8);
    Bitmap copy(original);
    EXPECT_EQ(copy.Image(), original.Image());
    // Resolution and palette belong to the shared image, so a change made through the copy is seen
    // through the original. Code that wants an independent bitmap cannot rely on the copy
    // constructor.
    copy.SetXDpi(300);
    EXPECT_EQ(original.GetXDpi(), 300);
    copy.SetPalette({Color(1, 2, 3, 255)});
    EXPECT_EQ(original.GetPalette()[0].getRed(), 1);

    // Moving hands the image over and leaves the source as an empty bitmap, which can still be
    // asked for its image and its type.
    Bitmap moved(std::move(copy));
    EXPECT_EQ(moved.Image(), original.Image());
    EXPECT_EQ(copy.Image(), nullptr);
    EXPECT_EQ(copy.BitmapType(), BitmapFormat::None);
}

TEST(BitmapSharing, NormalisingASharedImageGivesTheBitmapItsOwn)
{
    Bitmap first;
    first.SetImage(GreyImage());
    EXPECT_EQ(first.BitmapType(), BitmapFormat::Rgb24);

    // A shared image outside the accepted formats: the converting bitmap
    // copies first, so the other holder keeps its 8 bits.
    const std::shared_ptr<CxImage> grey = GreyImage();
    Bitmap second;
    second.SetImage(grey);
    // Converting in place would have changed `grey` under its other holder, so the bitmap must end
    // up with an image of its own.
    EXPECT_NE(second.Image(), grey);
    EXPECT_EQ(grey->GetBpp(), 8);
    EXPECT_EQ(second.Image()->GetBpp(), 24);
    // Conversion to 24 bits repeats the grey level in the colour channels, so the first byte of
    // the row is still 0x11.
    EXPECT_EQ(second.Image()->GetBits(0)[0], 0x11);
    EXPECT_EQ(second.GetMemorySize(), 32u + second.Image()->GetSize());

    Bitmap none;
    // A default-made image has no pixels and is treated like none at all: the size falls back to
    // the bare 32 and normalising reports false.
    none.SetImage(std::make_shared<CxImage>());
    EXPECT_EQ(none.Image(), nullptr) << "an empty image is no image";
    EXPECT_FALSE(none.NormalizePixelFormat());
    EXPECT_EQ(none.GetMemorySize(), 32u);
}

TEST(BitmapSharing, ACopyMadeBeforeALoadKeepsTheOldImage)
{
    nf_test::TempFolder dir("nf-bitmap");
    Bitmap source(3, 1, BitmapFormat::Rgb24);
    ASSERT_TRUE(source.SaveAs((dir / "three.png").wstring()));

    Bitmap bitmap(5, 5, BitmapFormat::Indexed4);
    const Bitmap copy(bitmap);
    // Load puts a new image into this bitmap and does not overwrite the shared one, so the copy
    // keeps its width of 5 and its 4-bit format.
    ASSERT_TRUE(bitmap.Load((dir / "three.png").wstring()));
    EXPECT_EQ(bitmap.GetWidth(), 3u);
    EXPECT_EQ(copy.GetWidth(), 5u);
    EXPECT_EQ(copy.BitmapType(), BitmapFormat::Indexed4);
}

TEST(BitmapHandles, OnlyPublishedImagesAreTakenAsCopiesWithTheirResolution)
{
    auto image = std::make_shared<CxImage>();
    ASSERT_TRUE(image->Create(4, 3, 8));
    ASSERT_TRUE(image->SetXDPI(200));
    ASSERT_TRUE(image->SetYDPI(50));
    Bitmap bitmap;
    // The pointer is a valid image, yet it is refused because it has not been published. Being
    // published, not being a real object, is what makes a handle acceptable.
    EXPECT_FALSE(bitmap.LoadFromHandle(image.get())) << "not published";
    EXPECT_EQ(bitmap.Image(), nullptr);

    void* handle = pixelkit::PublishImage(image);
    ASSERT_TRUE(bitmap.LoadFromHandle(handle));
    EXPECT_NE(bitmap.Image(), image);
    EXPECT_EQ(bitmap.BitmapType(), BitmapFormat::Indexed8);
    EXPECT_EQ(bitmap.GetXDpi(), 200);
    EXPECT_EQ(bitmap.GetYDpi(), 50);
    // Changes the source after the load. Had the bitmap kept the published image itself, its first
    // pixel would now read 9.
    image->GetBits(0)[0] = 9;
    EXPECT_EQ(bitmap.Image()->GetBits(0)[0], 0) << "a copy, not the image";

    // A grey image is raised on the copy and keeps its resolution.
    const std::shared_ptr<CxImage> grey = GreyImage();
    ASSERT_TRUE(grey->SetXDPI(120));
    ASSERT_TRUE(bitmap.LoadFromHandle(pixelkit::PublishImage(grey)));
    EXPECT_EQ(bitmap.BitmapType(), BitmapFormat::Rgb24);
    EXPECT_EQ(bitmap.GetXDpi(), 120);
    EXPECT_EQ(grey->GetBpp(), 8);

    // Publishing ends here, so the same pointer value that was accepted before is refused,
    // although `image` still keeps the object alive.
    pixelkit::WithdrawImage(handle);
    EXPECT_FALSE(bitmap.LoadFromHandle(handle));
    EXPECT_EQ(bitmap.GetXDpi(), 120) << "a refused handle leaves the bitmap";
}

// The stride is signed and counts bytes from row to row, while `size` is the length told to the
// bitmap, not the real length of the test's buffer.
struct CheckedCase {
    const char* name;
    int32_t format;
    int32_t stride;
    std::size_t size;
    bool accepted;
};

class CheckedBuffers : public ::testing::TestWithParam<CheckedCase> {};

// A 3 x 2 bitmap (row size 12 for 24 bits): the buffer must hold every row
// the stride places, and nothing beyond `size` is touched.
TEST_P(CheckedBuffers, TheBufferMustHoldEveryRowItsStridePlaces)
{
    const CheckedCase& c = GetParam();
    Bitmap bitmap(3, 2, c.format);
    // The 16 extra bytes lie past the size given to the calls and keep the value 0xAB unless
    // something writes too far. The loop at the end checks them for accepted and refused cases
    // alike.
    std::vector<uint8_t> buffer(c.size + 16, 0xAB);
    if (!c.accepted) {
        EXPECT_THROW(bitmap.WriteBits(buffer.data(), c.size, c.stride), std::out_of_range);
        EXPECT_THROW(bitmap.ReadBits(buffer.data(), c.size, c.stride), std::out_of_range);
    } else {
        EXPECT_TRUE(bitmap.WriteBits(buffer.data(), c.size, c.stride));
        EXPECT_TRUE(bitmap.ReadBits(buffer.data(), c.size, c.stride));
    }
    for (std::size_t i = c.size; i < buffer.size(); ++i) {
        ASSERT_EQ(buffer[i], 0xAB) << "byte " << i << " beyond the buffer was written";
    }
}

// The rows before the last take a full stride each, and the last takes the smaller of stride and
// row size. For two rows of 12 bytes, stride 100 needs 100 + 12 = 112 and stride 9 needs 9 + 9 =
// 18. A negative stride needs as much as a positive one. INT32_MIN has no positive counterpart in
// 32 bits, so its size must be worked out in a wider type. The alpha format also demands a stride
// of at least 3 * 4 = 12, even when the buffer is large enough.
INSTANTIATE_TEST_SUITE_P(
    PositiveAndNegativeStrides, CheckedBuffers,
    ::testing::Values(CheckedCase{"Exact", BitmapFormat::Rgb24, 12, 24, true},
                      CheckedCase{"ShortOfTheLastRowsPadding", BitmapFormat::Rgb24, 12, 23, false},
                      CheckedCase{"NegativeExact", BitmapFormat::Rgb24, -12, 24, true},
                      CheckedCase{"NegativeShort", BitmapFormat::Rgb24, -12, 20, false},
                      CheckedCase{"NarrowStrideNeedsLess", BitmapFormat::Rgb24, 9, 18, true},
                      CheckedCase{"WideStrideLastRowNeedsOnlyTheRow", BitmapFormat::Rgb24, 100, 112, true},
                      CheckedCase{"WideStrideShort", BitmapFormat::Rgb24, 100, 111, false},
                      CheckedCase{"HugeNegativeStride", BitmapFormat::Rgb24, INT32_MIN, 64, false},
                      CheckedCase{"AlphaExact", BitmapFormat::Rgb24Alpha, 12, 24, true},
                      CheckedCase{"AlphaStrideShortOfFourBytesAPixel", BitmapFormat::Rgb24Alpha, 11, 64, false},
                      CheckedCase{"AlphaZeroStride", BitmapFormat::Rgb24Alpha, 0, 64, false},
                      CheckedCase{"AlphaNegativeShort", BitmapFormat::Rgb24Alpha, -12, 23, false},
                      CheckedCase{"ZeroStrideTransfersNothing", BitmapFormat::Indexed1, 0, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CheckedBuffersNull, ANullBufferIsRefusedUnlessNothingIsCopied)
{
    Bitmap bitmap(3, 2, BitmapFormat::Rgb24);
    EXPECT_THROW(bitmap.WriteBits(nullptr, 100, 12), std::invalid_argument);
    // Nothing is to be copied with 0 here, so the null pointer is accepted. The call above asks
    // for rows of 12 bytes and must have a real buffer.
    EXPECT_TRUE(bitmap.ReadBits(static_cast<const void*>(nullptr), 0));
    Bitmap none;
    std::vector<uint8_t> buffer(64);
    // A bitmap without an image reports false instead of throwing, even though the buffer is
    // valid.
    EXPECT_FALSE(none.WriteBits(buffer.data(), buffer.size(), 12));
}

TEST(BitmapTrace, AFailedLoadTracesItsReason)
{
    auto* record = const_cast<TraceRecord*>(CurrentTraceRecord());
    ASSERT_NE(record, nullptr) << "no trace record for this process";
    // The record serves the whole process, so it is copied here and put back after the load. No
    // ASSERT stands between the change and the restore, since its early return would leave the
    // altered settings to later tests.
    const TraceRecord saved = *record;
    record->level = TraceLevel::Error;
    record->outputMode = TraceOutput::Debugger;
    record->eventLogOff = 1;

    nf_test::TempFolder dir("nf-bitmap");
    std::ofstream(dir / "note.png") << "plain text, no picture";
    Bitmap bitmap(2, 2, BitmapFormat::Rgb24);
    testing::internal::CaptureStderr();
    // The result is held back and checked only after the capture has ended and the record is
    // restored.
    const bool loaded = bitmap.Load((dir / "note.png").wstring());
    const std::string err = testing::internal::GetCapturedStderr();
    *record = saved;

    EXPECT_FALSE(loaded);
    EXPECT_NE(err.find("Bitmap::Load("), std::string::npos) << err;
    EXPECT_NE(err.find("no image of a known format"), std::string::npos) << err;
    // The old 2 x 2 image survives the failed load.
    EXPECT_EQ(bitmap.GetWidth(), 2u);
}

TEST(Base64, PaddingAndTheFullAlphabet)
{
    // Both fields are std::string, so the input can contain zero bytes. Those cases pass a length
    // of 3, as the constructor would otherwise stop at the first zero.
    struct Case {
        std::string bytes;
        std::string text;
    };
    // The lengths 1, 2 and 3 give two, one and no padding signs, and the longer words repeat this
    // after a full group. The bytes fb ff bf split into the six-bit values 62, 63, 62, 63, which
    // reach the last two signs of the alphabet, and three zero bytes reach the first.
    const Case cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\xfb\xff\xbf", 3), "+/+/"},
        {std::string("\0\0\0", 3), "AAAA"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncodeBase64(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()), c.text);
    }
}

} // namespace
