// The image's exports through the real library: images loaded from files
// the test writes (black and white, grey, colour), their classification and
// compression choice, palette and pixel colours, the component analysis and
// its cache, and the addresses the front end hands back (native images,
// component bitmaps, results handles), which are looked up, never read
// blindly.
#include "tests/abi/abi_support.h"
#include "tests/common/ocr_scan.h"
#include "tests/common/temp_folder.h"

#include "imaging/exports/imaging_exports.h"
#include "interop/exports/interop_exports.h"

#include <gtest/gtest.h>
#include <leptonica/allheaders.h>

#include <string>

using namespace fe;

namespace {

class ImageTest : public ExportTest {
protected:
    void* Load(const std::string& path) const
    {
        const std::u16string wide = U16(path);
        return NF_FN(Lib(), NorvaFramework_Imaging_Image_Create__SWIG_1)(wide.c_str());
    }

    // A 1-bit image of black and white stripes (or of text), a grey ramp or
    // colour bands, written as PNG.
    std::string Write(const std::string& name, int depth, bool text = false) const
    {
        const std::string path = (m_scratch / name).string();
        if (text) {
            // A page of text at 300 dpi, made black and white.
            nf_test::WriteOcrScan(path);
            PIX* grey = pixRead(path.c_str());
            PIX* ink = pixConvertTo1(grey, 128);
            pixWrite(path.c_str(), ink, IFF_PNG);
            pixDestroy(&ink);
            pixDestroy(&grey);
            return path;
        }
        PIX* pix = pixCreate(64, 48, depth);
        for (int y = 0; y < 48; ++y) {
            for (int x = 0; x < 64; ++x) {
                l_uint32 value = 0;
                if (depth == 1) {
                    value = (x / 8) % 2;
                } else if (depth == 8) {
                    value = static_cast<l_uint32>(x * 4);
                } else {
                    composeRGBPixel(x * 4, 255 - x * 4, y * 5, &value);
                }
                pixSetPixel(pix, x, y, value);
            }
        }
        pixWrite(path.c_str(), pix, IFF_PNG);
        pixDestroy(&pix);
        return path;
    }

    int32_t Int(int32_t (*getter)(void*), void* image) const { return getter(image); }

    void Delete(void* image) const { NF_FN(Lib(), delete_NorvaFramework_Imaging_Image)(image); }

    std::string OnlyMessage() const
    {
        return Reports().size() == 1 ? Reports()[0].message : "(reports: " + std::to_string(Reports().size()) + ")";
    }

    nf_test::TempFolder m_scratch{"nf-image"};
};

TEST_F(ImageTest, ImagesAreClassifiedAndGetTheirCompression)
{
    struct Case {
        int depth;
        bool text;
        int32_t kind;
        int32_t bitsPerComponent;
        int32_t encoder;
        bool palette;
    };
    // Identical rows of stripes pack better with Flate, a page of text with
    // CCITT G4;
    // images of other kinds get Flate at JPEG quality 100.
    const Case cases[] = {
        {1, false, 3, 1, 3, true}, {1, true, 3, 1, 10, true}, {8, false, 2, 8, 3, true}, {32, false, 1, 8, 3, false}};
    for (const Case& c : cases) {
        void* image = Load(Write("kind" + std::to_string(c.depth) + (c.text ? "t" : "") + ".png", c.depth, c.text));
        ASSERT_NE(image, nullptr) << c.depth << ": " << OnlyMessage();
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Imaging_Image_ImageType_get)(image), c.kind) << c.depth;
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Imaging_Image_BitsPerComponent_get)(image), c.bitsPerComponent)
            << c.depth;
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Imaging_Image_ImageEncoder_get)(image), c.encoder) << c.depth;
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Imaging_Image_IsPaletteUsed_get)(image) != 0, c.palette) << c.depth;
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Imaging_Image_DCTCompressionQuality_get)(image), 100);
        Delete(image);
    }
    EXPECT_TRUE(Reports().empty()) << OnlyMessage();
}

TEST_F(ImageTest, PaletteAndPixelColoursAreReadWithinTheImageOnly)
{
    void* stripes = Load(Write("stripes.png", 1));
    ASSERT_NE(stripes, nullptr);
    ASSERT_EQ(NF_FN(Lib(), NorvaFramework_Imaging_Image_PaletteSize_get)(stripes), 2);
    for (int32_t index : {0, 1}) {
        void* color = NF_FN(Lib(), NorvaFramework_Imaging_Image_GetPaletteColor)(stripes, index);
        ASSERT_NE(color, nullptr) << index;
        NF_FN(Lib(), delete_NorvaFramework_Interop_Color)(color);
    }
    for (int32_t index : {2, -1}) {
        ClearReports();
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Imaging_Image_GetPaletteColor)(stripes, index), nullptr);
        EXPECT_EQ(OnlyMessage(), "InvalidParameter") << index;
    }
    // Pixel (8, 0) lies in the second stripe: leptonica's 1 is black.
    void* pixel = NF_FN(Lib(), NorvaFramework_Imaging_Image_GetPixelColor)(stripes, 8, 0);
    ASSERT_NE(pixel, nullptr);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Interop_Color_getRed)(pixel), 0);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Interop_Color_getAlpha)(pixel), 255);
    NF_FN(Lib(), delete_NorvaFramework_Interop_Color)(pixel);
    for (auto [x, y] : {std::pair{64, 0}, std::pair{0, 48}, std::pair{-1, 0}}) {
        ClearReports();
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Imaging_Image_GetPixelColor)(stripes, x, y), nullptr);
        EXPECT_EQ(OnlyMessage(), "InvalidParameter") << x << ", " << y;
    }
    Delete(stripes);

    void* colour = Load(Write("colour.png", 32));
    ClearReports();
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Imaging_Image_GetPaletteColor)(colour, 0), nullptr);
    EXPECT_EQ(OnlyMessage(), "Image object hasn't a palette");
    Delete(colour);
}

TEST_F(ImageTest, AddressesFromTheFrontEndAreLookedUpNeverRead)
{
    int32_t notAnImage[64] = {};
    ClearReports();
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Imaging_Image_Create__SWIG_0)(notAnImage, 0), nullptr);
    EXPECT_EQ(OnlyMessage(), "InvalidParameter");
    // No native image: no image, and nothing to report.
    ClearReports();
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Imaging_Image_Create__SWIG_0)(nullptr, 0), nullptr);
    EXPECT_TRUE(Reports().empty());

    void* image = Load(Write("stripes.png", 1));
    ClearReports();
    NF_FN(Lib(), NorvaFramework_Imaging_Image_SetCGMBitmap)(image, notAnImage);
    EXPECT_EQ(OnlyMessage(), "InvalidParameter");
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Imaging_Image_GetCGMBitmap)(image), nullptr);
    Delete(image);

    // A results handle belongs to the results recognition made.
    void* regions = NF_FN(Lib(), new_NorvaFramework_Imaging_IOcrRegionsCollection__SWIG_0)();
    ClearReports();
    EXPECT_EQ(NF_FN(Lib(), new_NorvaFramework_Imaging_OcrResults)(nullptr, notAnImage, regions), nullptr);
    EXPECT_EQ(OnlyMessage(), "InvalidParameter");
    void* results = NF_FN(Lib(), new_NorvaFramework_Imaging_OcrResults)(notAnImage, nullptr, regions);
    EXPECT_NE(results, nullptr);
    NF_FN(Lib(), delete_NorvaFramework_Imaging_OcrResults)(results);
    NF_FN(Lib(), delete_NorvaFramework_Imaging_IOcrRegionsCollection)(regions);
}

TEST_F(ImageTest, ComponentAnalysisIsCachedAndAFailedRerunKeepsThePreviousComponents)
{
    const std::string path = (m_scratch / "page.png").string();
    nf_test::WriteOcrScan(path);
    void* page = Load(path);
    ASSERT_NE(page, nullptr);
    void* components = NF_FN(Lib(), NorvaFramework_Imaging_Image_GetComponentImages__SWIG_0)(page);
    ASSERT_NE(components, nullptr) << OnlyMessage();
    const uint32_t count = NF_FN(Lib(), NorvaFramework_Imaging_ImagesCollection_size)(components);
    ASSERT_GT(count, 0u);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Imaging_Image_GetComponentImages__SWIG_3)(page, 1, 0, 3), components);
    void* first = NF_FN(Lib(), NorvaFramework_Imaging_ImagesCollection_getitem)(components, 0);
    void* bitmap = NF_FN(Lib(), NorvaFramework_Imaging_Image_GetCGMBitmap)(first);
    EXPECT_NE(bitmap, nullptr);
    EXPECT_NE(NF_FN(Lib(), NorvaFramework_Imaging_Image_IsTextComponent_get)(first), 0u);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Imaging_Image_IsImageComponent_get)(first), 0u);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Imaging_Image_DpiX_get)(first), 300);

    // The analysis refuses a negative image type: the previous components
    // stay, and so does what the front end holds of them.
    ClearReports();
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Imaging_Image_GetComponentImages__SWIG_1)(page, -1), nullptr);
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_EQ(Reports()[0].message.rfind("ImagingCreateNorvaCGMImage(", 0), 0u) << Reports()[0].message;
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Imaging_ImagesCollection_size)(components), count);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Imaging_Image_GetComponentImages__SWIG_0)(page), components);

    // A component bitmap of a live analysis is taken; other arguments analyse
    // again, and the components held from before keep their bitmaps.
    void* other = Load(path);
    ClearReports();
    NF_FN(Lib(), NorvaFramework_Imaging_Image_SetCGMBitmap)(other, bitmap);
    EXPECT_TRUE(Reports().empty()) << OnlyMessage();
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Imaging_Image_GetCGMBitmap)(other), bitmap);
    void* again = NF_FN(Lib(), NorvaFramework_Imaging_Image_GetComponentImages__SWIG_2)(page, 2, 1);
    ASSERT_NE(again, nullptr) << OnlyMessage();
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Imaging_ImagesCollection_size)(again), count);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Imaging_Image_GetCGMBitmap)(first), bitmap);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Imaging_Image_WidthProcessed_get)(page),
              NF_FN(Lib(), NorvaFramework_Imaging_Image_Width_get)(page));
    Delete(first);
    Delete(other);
    Delete(page);
}

} // namespace
