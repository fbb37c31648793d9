// An image stream read as a bitmap through the exports: the colour spaces
// and sample depths images use, masks, and the streams that are no image
// or cannot be decoded, which report and give no bitmap.
#include "tests/abi/corpus_walk.h"
#include "tests/abi/pdf_fixture_document.h"

#include "interop/exports/interop_exports.h"

#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

using namespace fe;

namespace {

using Rgb = std::array<uint8_t, 3>;

// An image XObject of the given entries whose samples are written in hex.
std::string ImageStream(const std::string& entries, const std::string& hex)
{
    // /Length counts the ">" that ends the hex data, hence the + 1, but not the line break before
    // "endstream". "FF0000" gives 6 digits and /Length 7.
    return "<< /Type /XObject /Subtype /Image " + entries + " /Filter /ASCIIHexDecode /Length " +
           std::to_string(hex.size() + 1) + " >>\nstream\n" + hex + ">\nendstream";
}

// BitmapOf hands its caller a raw box and Pixels only reads from it, so a test that gets a bitmap
// must delete it itself, once, after the last read.
class StreamBitmapTest : public FixtureDocumentTest {
protected:
    // The fixture's stream as a bitmap box (null after a failure).
    void* BitmapOf(int k) const
    {
        Item stream = Fixture(k).As("PdfStreamObject");
        return NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfStreamObject_ToBitmap)(stream.Box(), nullptr);
    }
    // Every pixel, top row first.
    std::vector<Rgb> Pixels(void* bitmap) const
    {
        const uint32_t w = NF_FN(Lib(), NorvaFramework_Interop_Bitmap_Width_get)(bitmap);
        const uint32_t h = NF_FN(Lib(), NorvaFramework_Interop_Bitmap_Height_get)(bitmap);
        // The checks here are EXPECT rather than ASSERT because a fatal assertion cannot be used
        // in a function that returns a value; after a failure the pixels are still collected and
        // compared.
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Interop_Bitmap_BitmapType)(bitmap), 4);
        // Rows hold 24 bits per pixel, rounded up to a multiple of 4 bytes. Width 3 gives (72 +
        // 31) / 32 * 4 = 12 bytes: 9 of samples and 3 of padding.
        const uint32_t stride = (w * 24 + 31) / 32 * 4;
        std::vector<uint8_t> bytes(static_cast<std::size_t>(h) * stride);
        EXPECT_EQ(
            NF_FN(Lib(), NorvaFramework_Interop_Bitmap_WriteBits)(bitmap, bytes.data(), static_cast<int32_t>(stride)),
            1u);
        std::vector<Rgb> pixels;
        for (uint32_t y = 0; y < h; ++y) {
            for (uint32_t x = 0; x < w; ++x) {
                // The row offset uses the padded stride, not 3 * w; with 3 * w, each row after the
                // first would start inside the padding of the one before.
                const uint8_t* p = bytes.data() + y * stride + 3 * x;
                // The buffer stores blue, green, red, so the bytes are turned round to match Rgb.
                pixels.push_back({p[2], p[1], p[0]});
            }
        }
        return pixels;
    }
};

constexpr Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255}, kBlack{0, 0, 0};

// Each case is a document with one image, compared pixel for pixel. The expected colours follow
// from the bits: "A0" at depth 1 is 1010 0000, so four pixels read white, black, white, black and
// the low four bits are padding. In CMYK, 00FFFF00 is full magenta and yellow, which is red. The
// separation's tint function is 0 0 R, which can name no object, so its colours must come without
// one.
TEST_F(StreamBitmapTest, ImagesOfEachColourSpaceReadAsTheirColours)
{
    const struct {
        const char* name;
        std::string entries;
        // The samples, packed from the high bit down, with each row starting on a whole byte.
        std::string hex;
        // Row by row from the top, Width * Height entries: the vectors are compared whole, so a
        // wrong bitmap size fails too.
        std::vector<Rgb> pixels;
    } cases[] = {
        {"rgb",
         "/Width 3 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8",
         "FF000000FF000000FF",
         {kRed, kGreen, kBlue}},
        {"rgb two rows",
         "/Width 1 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 8",
         "FF00000000FF",
         {kRed, kBlue}},
        {"grey 8", "/Width 2 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8", "00FF", {kBlack, kWhite}},
        {"grey 1",
         "/Width 4 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 1",
         "A0",
         {kWhite, kBlack, kWhite, kBlack}},
        {"grey 1 decoded the other way",
         "/Width 2 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 1 /Decode [1 0]",
         "80",
         {kBlack, kWhite}},
        {"grey 4", "/Width 2 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 4", "0F", {kBlack, kWhite}},
        {"grey 16", "/Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 16", "FFFF", {kWhite}},
        {"cmyk", "/Width 2 /Height 1 /ColorSpace /DeviceCMYK /BitsPerComponent 8", "00FFFF00000000FF", {kRed, kBlack}},
        {"indexed rgb",
         "/Width 3 /Height 1 /ColorSpace [/Indexed /DeviceRGB 2 <FF000000FF000000FF>] /BitsPerComponent 8",
         "020100",
         {kBlue, kGreen, kRed}},
        {"indexed 1 bit",
         "/Width 2 /Height 1 /ColorSpace [/Indexed /DeviceRGB 1 <00FF00FF0000>] /BitsPerComponent 1",
         "40",
         {kGreen, kRed}},
        // An index past the palette's end takes its last colour.
        {"indexed past the end",
         "/Width 1 /Height 1 /ColorSpace [/Indexed /DeviceGray 0 <80>] /BitsPerComponent 8",
         "05",
         {{128, 128, 128}}},
        // A separation's samples are ink: more is darker.
        {"separation",
         "/Width 2 /Height 1 /ColorSpace [/Separation /Black /DeviceCMYK 0 0 R] /BitsPerComponent 8",
         "00FF",
         {kWhite, kBlack}},
        // A mask paints (black) where its samples are 0.
        {"mask", "/Width 2 /Height 1 /ImageMask true", "40", {kBlack, kWhite}},
        {"mask decoded the other way", "/Width 2 /Height 1 /ImageMask true /Decode [1 0]", "40", {kWhite, kBlack}},
    };
    for (const auto& c : cases) {
        Load({ImageStream(c.entries, c.hex)});
        void* bitmap = BitmapOf(0);
        // Ends the whole test at the first case without a bitmap, since Pixels needs one; the
        // first report, if there is one, tells why.
        ASSERT_NE(bitmap, nullptr) << c.name << ": " << (Reports().empty() ? "" : Reports()[0].message);
        EXPECT_EQ(Pixels(bitmap), c.pixels) << c.name;
        NF_FN(Lib(), delete_NorvaFramework_Interop_Bitmap)(bitmap);
        // Checked after the delete, so that a report raised while reading or freeing the bitmap
        // fails the case as well.
        EXPECT_TRUE(Reports().empty()) << c.name;
    }
}

// The profile stream is empty, so only its /N 3 can tell how to read the samples: 00 FF 00 as
// three components is green.
TEST_F(StreamBitmapTest, AnICCBasedSpaceReadsAsItsComponentCount)
{
    Load({ImageStream("/Width 1 /Height 1 /ColorSpace [/ICCBased @1] /BitsPerComponent 8", "00FF00"),
          "<< /N 3 /Length 0 >>\nstream\n\nendstream"});
    void* bitmap = BitmapOf(0);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(Pixels(bitmap), std::vector<Rgb>{kGreen});
    // A PDF image's entries give samples but no resolution, so the bitmap has to bring this value
    // itself.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Interop_Bitmap_XDpi_get)(bitmap), 72);
    NF_FN(Lib(), delete_NorvaFramework_Interop_Bitmap)(bitmap);
}

TEST_F(StreamBitmapTest, StreamsThatGiveNoImageAreReported)
{
    const struct {
        const char* name;
        // The whole stream object, not just its entries, because the form and the /JPXDecode case
        // need a dictionary that ImageStream cannot write.
        std::string stream;
    } cases[] = {
        {"a form", "<< /Type /XObject /Subtype /Form /BBox [0 0 1 1] /Length 0 >>\nstream\n\nendstream"},
        {"no width", ImageStream("/Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8", "00")},
        {"width 0", ImageStream("/Width 0 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8", "00")},
        {"samples too short", ImageStream("/Width 4 /Height 4 /ColorSpace /DeviceRGB /BitsPerComponent 8", "FF")},
        {"depth 3", ImageStream("/Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 3", "00")},
        {"a colour space not read", ImageStream("/Width 1 /Height 1 /ColorSpace /Pattern /BitsPerComponent 8", "00")},
        {"a filter not decoded",
         "<< /Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 "
         "/Filter /JPXDecode /Length 1 >>\nstream\n0\nendstream"},
        // Its size would pass what an image may hold; nothing is allocated.
        {"too large", ImageStream("/Width 100000 /Height 100000 /ColorSpace /DeviceRGB /BitsPerComponent 8", "00")},
    };
    // Each failure must give null and exactly one report. "samples too short" needs 4 * 4 * 3 = 48
    // bytes and has 1; "too large" would need 30,000,000,000 bytes, more than 32 bits can count.
    for (const auto& c : cases) {
        Load({c.stream});
        EXPECT_EQ(BitmapOf(0), nullptr) << c.name;
        // Fatal, because the lines below index the first report.
        ASSERT_EQ(Reports().size(), 1u) << c.name;
        EXPECT_EQ(Reports()[0].slot, "framework") << c.name;
        // Only the start of the call's name is matched, so the arguments after the bracket may
        // differ from case to case.
        EXPECT_NE(Reports()[0].message.find("PdfDocumentGetImage("), std::string::npos) << Reports()[0].message;
        ClearReports();
    }
}

TEST_F(StreamBitmapTest, AClosedDocumentIsReported)
{
    Load({ImageStream("/Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8", "00")});
    // Taken while the document is open: the test is about a stream object that is still held when
    // its document closes.
    Item stream = Fixture(0).As("PdfStreamObject");
    Document().Close();
    // Drops whatever closing may have reported, so the count below belongs to ToBitmap alone.
    ClearReports();
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfStreamObject_ToBitmap)(stream.Box(), nullptr), nullptr);
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_EQ(Reports()[0].message, "DontUseNativeDocumentAfterClose");
}

} // namespace

namespace {

// Filters this reader leaves to others: a stream with one of them is
// reported, any other image becomes a bitmap of its own size.
bool UndecodedFilter(QPDFObjectHandle dict)
{
    QPDFObjectHandle filter = dict.getKey("/Filter");
    // /Filter may be a name, an array or absent. qpdf gives a null object for an absent key, which
    // becomes a list of one and fails the isName test below.
    std::vector<QPDFObjectHandle> filters = filter.isArray() ? filter.getArrayAsVector() : std::vector{filter};
    for (QPDFObjectHandle f : filters) {
        // One such filter anywhere in the chain is enough: [/FlateDecode /JPXDecode] counts as
        // undecoded.
        if (f.isName() && (f.getName() == "/JPXDecode" || f.getName() == "/JBIG2Decode")) {
            return true;
        }
    }
    return false;
}

class StreamBitmapCorpusTest : public ExportTest {};

// qpdf is the reference: it finds the images and gives the expected sizes, while the library opens
// the same object by number and generation. Only sizes are compared, not pixels.
TEST_F(StreamBitmapCorpusTest, EveryImageOfTheCorpusReadsAtItsSize)
{
    int images = 0;
    const auto skipped = ForEachCorpusPdf(Lib(), [&](QPDF& theirs, FrontDocument& doc) {
        for (QPDFObjectHandle object : theirs.getAllObjects()) {
            // isStream comes first because the dictionary is asked for only on streams. Images
            // without a whole-number width and height are passed over, as there would be no size
            // to compare.
            if (!object.isStream() || !object.getDict().getKey("/Subtype").isNameAndEquals("/Image") ||
                !object.getDict().getKey("/Width").isInteger() || !object.getDict().getKey("/Height").isInteger()) {
                continue;
            }
            SCOPED_TRACE(object.getObjectID());
            Item stream = ObjectByNumber(Lib(), doc.Base(), object.getObjectID(), object.getGeneration())
                              .As("PdfObject")
                              .Get(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfObject_GetItem))
                              .As("PdfStreamObject");
            void* bitmap = NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfStreamObject_ToBitmap)(stream.Box(), nullptr);
            if (UndecodedFilter(object.getDict())) {
                EXPECT_EQ(bitmap, nullptr);
                // The report is expected here; left in place, it could show up as the reason for a
                // later image's failure.
                ClearReports();
                continue;
            }
            // Inside the lambda a fatal failure returns from the lambda only: the other images of
            // this document are left out, but the test itself goes on.
            ASSERT_NE(bitmap, nullptr) << (Reports().empty() ? "" : Reports()[0].message);
            EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Interop_Bitmap_Width_get)(bitmap),
                      object.getDict().getKey("/Width").getIntValue());
            EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Interop_Bitmap_Height_get)(bitmap),
                      object.getDict().getKey("/Height").getIntValue());
            NF_FN(Lib(), delete_NorvaFramework_Interop_Bitmap)(bitmap);
            ++images;
        }
    });
    std::printf("%d images read; files skipped: %zu\n", images, skipped.size());
    // Without this the test would pass on a corpus that is empty or skipped as a whole. Images
    // with an undecoded filter do not count.
    EXPECT_GT(images, 0);
}

} // namespace
