// The image-file writer: every image of the model in the type asked for,
// read back by leptonica, named "<base>_<n>", into folders it makes.
#include "engines/reflowcore/writers/writer_images.h"
#include "engines/reflowcore/writers/writers.h"

#include "tests/common/temp_folder.h"
#include "tests/unit/engines/reflowcore/writer_test_document.h"

#include <gtest/gtest.h>

namespace {

using namespace writer_test;

// Sends small in-memory documents through WriteImages into a fresh temporary folder for each case,
// then checks the returned status and what lies on disk. The document built here has two pictures
// of different sizes and one image without data, so a test can tell order, naming and skipping
// apart. The targets cover a folder still to be made, a path that names a file, and paths that
// must be refused.
Document TwoImages()
{
    Document document = EmptyDocument();
    document.images.push_back(Picture(12, 7));
    document.images.push_back(Picture(5, 9));
    Image empty;
    document.images.push_back(empty); // no data: no file
    return document;
}

TEST(WriterImages, EveryTypeReadsBack)
{
    struct Case {
        int32_t type;
        const char* extension;
        l_int32 format;
    };
    // Types 0 and 3 both give PNG. With -1 and 6 refused in the last test, the accepted range is 0
    // to 5.
    const Case cases[] = {
        {0, "png", IFF_PNG}, {1, "bmp", IFF_BMP},      {2, "jpg", IFF_JFIF_JPEG},
        {3, "png", IFF_PNG}, {4, "tif", IFF_TIFF_LZW}, {5, "gif", IFF_GIF},
    };
    for (const Case& c : cases) {
        nf_test::TempFolder folder("nf-images");
        // Neither level exists yet and the path has no extension, so the writer must take it as a
        // folder, make both levels and fall back to the base name "image".
        const std::filesystem::path target = folder / "made" / "here";
        ASSERT_EQ(WriteImages(TwoImages(), target.wstring(), c.type, OptionStore()), EngineStatusCode::Success)
            << c.type;
        // Same order as the images in the document. File numbers start at 1, hence the index n -
        // 1: image_2 must be 5 by 9.
        const std::pair<int, int> sizes[] = {{12, 7}, {5, 9}};
        for (int n = 1; n <= 2; ++n) {
            const std::filesystem::path file = target / ("image_" + std::to_string(n) + "." + c.extension);
            PIX* pix = pixRead(file.c_str());
            ASSERT_NE(pix, nullptr) << file;
            EXPECT_EQ(pixGetWidth(pix), sizes[n - 1].first) << file;
            EXPECT_EQ(pixGetHeight(pix), sizes[n - 1].second) << file;
            // Leptonica takes this format from the bytes of the file, so a wrong encoding under
            // the right extension fails here.
            EXPECT_EQ(pixGetInputFormat(pix), c.format) << file;
            pixDestroy(&pix);
        }
        EXPECT_FALSE(std::filesystem::exists(target / ("image_3." + std::string(c.extension))));
    }
}

TEST(WriterImages, FileTargetNamesTheBaseAndOverwrites)
{
    nf_test::TempFolder folder("nf-images");
    const std::filesystem::path stale = folder / "pic_1.png";
    // The temporary stream closes at the end of the statement, so the old bytes are on disk before
    // the writer runs.
    std::ofstream(stale) << "old bytes that are no picture";
    // The target's extension only marks it as a file name and is dropped: type 0 decides, so
    // "pic.jpg" leads to pic_1.png and pic_2.png.
    ASSERT_EQ(WriteImages(TwoImages(), (folder / "pic.jpg").wstring(), 0, OptionStore()), EngineStatusCode::Success);
    // A PNG file starts with one byte outside ASCII followed by the letters "PNG", so the
    // comparison begins at index 1.
    EXPECT_EQ(ReadBytes(stale).substr(1, 3), "PNG");
    EXPECT_TRUE(std::filesystem::exists(folder / "pic_2.png"));
    EXPECT_FALSE(std::filesystem::exists(folder / "pic.jpg"));
}

TEST(WriterImages, OneBitImagesAsTiffAndUndecodableData)
{
    nf_test::TempFolder folder("nf-images");
    Document document = EmptyDocument();
    PIX* bits = pixCreate(16, 4, 1);
    pixSetPixel(bits, 3, 1, 1);
    l_uint8* data = nullptr;
    size_t size = 0;
    // Leptonica allocates the buffer; it is freed with lept_free once the bytes are copied into
    // the image.
    pixWriteMem(&data, &size, bits, IFF_PNG);
    pixDestroy(&bits);
    Image bilevel;
    bilevel.data.assign(data, data + size);
    lept_free(data);
    document.images.push_back(bilevel);
    Image broken;
    broken.format = "jpeg";
    broken.data = {0xFF, 0xD8, 0xFF, 0x00, 0x01};
    document.images.push_back(broken);
    ASSERT_EQ(WriteImages(document, folder.path.wstring(), 4, OptionStore()), EngineStatusCode::Success);
    PIX* pix = pixRead((folder / "image_1.tif").c_str());
    ASSERT_NE(pix, nullptr);
    // Type 4 picks its compression by depth: G4 for this one-bit image, LZW for the pictures of
    // the first test.
    EXPECT_EQ(pixGetInputFormat(pix), IFF_TIFF_G4);
    l_uint32 value = 0;
    pixGetPixel(pix, 3, 1, &value);
    EXPECT_EQ(value, 1u);
    pixDestroy(&pix);
    // Bytes that cannot be decoded are kept as they came, not lost.
    EXPECT_EQ(ReadBytes(folder / "image_2.jpg"), std::string("\xFF\xD8\xFF\x00\x01", 5));
}

TEST(WriterImages, RefusedTargetsAndTypes)
{
    nf_test::TempFolder folder("nf-images");
    // An ordinary file stands where the target needs a folder, so "file/sub" cannot be made.
    std::ofstream(folder / "file") << "x";
    EXPECT_EQ(WriteImages(TwoImages(), (folder / "file" / "sub").wstring(), 0, OptionStore()),
              EngineStatusCode::IOError);
    EXPECT_EQ(WriteImages(TwoImages(), L"", 0, OptionStore()), EngineStatusCode::IOError);
    EXPECT_EQ(WriteImages(TwoImages(), folder.path.wstring(), 6, OptionStore()), EngineStatusCode::BadData);
    EXPECT_EQ(WriteImages(TwoImages(), folder.path.wstring(), -1, OptionStore()), EngineStatusCode::BadData);
    // The target's own name has 254 characters, but with "_1" added the file name has 250 + 2 + 4
    // = 256, one more than the 255 that common file systems take.
    const std::wstring longName = folder.path.wstring() + L"/" + std::wstring(250, L'b') + L".png";
    EXPECT_EQ(WriteImages(TwoImages(), longName, 0, OptionStore()), EngineStatusCode::IOError);
}

} // namespace
