// PDF files made from image files, judged by poppler's image list and qpdf's
// check of the written file.
#include "pdf/document/exports/services_exports.h"
#include "tests/abi/abi_support.h"
#include "tests/abi/collection_api.h"
#include "tests/abi/document_api.h"
#include "tests/common/command_line.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace fe;

namespace {

// A baseline TIFF file with one uncompressed frame per entry: 1-bit
// (white is zero), 8-bit grey or 24-bit RGB, with its resolution in dots per
// inch.
struct TiffFrame {
    uint32_t width;
    uint32_t height;
    uint16_t bits;
    uint32_t xDpi;
    uint32_t yDpi;
};

// Builds the whole file in memory, little-endian, frame after frame: pixel data, then the values
// too long for a directory entry, then the directory itself. Each directory offset is known only
// after its data is written, so the link that points to it starts as zero and is patched later.
// With no frames the first link stays zero.
std::string TiffFileOf(const std::vector<TiffFrame>& frames)
{
    std::string file = "II*";
    // Appended on its own because a string made from a literal ends at the first zero byte.
    file += '\0';
    // Writes the low byte first, as the II byte order mark demands; bits above the lowest 16 are
    // dropped.
    auto put16 = [](std::string& out, uint32_t v) {
        out += static_cast<char>(v & 0xFF);
        out += static_cast<char>((v >> 8) & 0xFF);
    };
    auto put32 = [&](std::string& out, uint32_t v) {
        put16(out, v & 0xFFFF);
        put16(out, v >> 16);
    };
    // Overwrites four bytes already in the string, so the position must be at most size minus
    // four.
    auto patch32 = [](std::string& out, std::size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
        }
    };
    // Position of the link still to be filled in: first the header's, at offset 4, later the one
    // that closes the latest directory.
    std::size_t nextLink = file.size();
    put32(file, 0);
    for (const TiffFrame& frame : frames) {
        const uint16_t samples = frame.bits == 24 ? 3 : 1;
        // One-bit rows are padded to whole bytes, so a width of 64 takes 8 bytes; 40 grey pixels
        // take 40 bytes and 20 RGB pixels take 60.
        const uint32_t rowBytes = frame.bits == 1 ? (frame.width + 7) / 8 : frame.width * samples;
        // A diagonal band, so that the frame is no flat colour.
        const uint32_t dataAt = static_cast<uint32_t>(file.size());
        for (uint32_t y = 0; y < frame.height; ++y) {
            for (uint32_t x = 0; x < rowBytes; ++x) {
                file += static_cast<char>(((x + y) / 3) % 2 ? 0xFF : 0x10);
            }
        }
        // The block holds two rationals of 8 bytes, horizontal then vertical resolution, and three
        // 16-bit sample depths from offset 16. It has the same 22 bytes for each kind of frame,
        // though only RGB frames refer to the depths.
        const uint32_t extrasAt = static_cast<uint32_t>(file.size());
        put32(file, frame.xDpi);
        put32(file, 1);
        put32(file, frame.yDpi);
        put32(file, 1);
        put16(file, 8);
        put16(file, 8);
        put16(file, 8);
        // TIFF wants a directory to begin at an even offset. Here the padding is needed only when
        // the pixel data has an odd length.
        if (file.size() % 2) {
            file += '\0';
        }
        const uint32_t ifdAt = static_cast<uint32_t>(file.size());
        // Ties this directory into the chain. For a first frame of 40 by 30 grey pixels, the data
        // fills 8 to 1208 and the extra values end at 1230, so the header link becomes 1230.
        patch32(file, nextLink, ifdAt);
        // Zero means white is zero, 1 means black is zero and 2 means RGB.
        const uint16_t photometric = frame.bits == 1 ? 0 : (samples == 3 ? 2 : 1);
        struct Entry {
            uint16_t tag, type;
            uint32_t count, value;
        };
        // TIFF requires entries in ascending tag order. A value of up to four bytes stands in the
        // entry itself, while three sample depths or a rational need an offset into the extra
        // block. Rows per strip equals the height, so the frame is a single strip and one offset
        // and one byte count describe it.
        const std::vector<Entry> entries = {
            {256, 4, 1, frame.width},
            {257, 4, 1, frame.height},
            {258, 3, samples, samples == 3 ? extrasAt + 16 : static_cast<uint32_t>(frame.bits == 24 ? 8 : frame.bits)},
            {259, 3, 1, 1},
            {262, 3, 1, photometric},
            {273, 4, 1, dataAt},
            {277, 3, 1, samples},
            {278, 4, 1, frame.height},
            {279, 4, 1, rowBytes * frame.height},
            {282, 5, 1, extrasAt},
            {283, 5, 1, extrasAt + 8},
            {296, 3, 1, 2},
        };
        put16(file, static_cast<uint32_t>(entries.size()));
        for (const Entry& e : entries) {
            put16(file, e.tag);
            put16(file, e.type);
            put32(file, e.count);
            // A 16-bit value also goes out as four bytes: in little-endian order its two bytes
            // come first, where a reader looks for them, and zeros fill the rest.
            put32(file, e.value);
        }
        // Remembers where the closing link lies. It stays zero, which ends the chain, unless
        // another frame follows and patches it.
        nextLink = file.size();
        put32(file, 0);
    }
    return file;
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file can be read straight after. Binary mode keeps line-end bytes as they are.
    std::ofstream(path, std::ios::binary) << bytes;
}

// One row of `pdfimages -list`.
struct ListedImage {
    int page = 0;
    std::string type;
    int width = 0;
    int height = 0;
    std::string color;
    std::string encoding;
    int xPpi = 0;
    int yPpi = 0;
};

// Runs pdfimages and turns each table row into a ListedImage. A failing exit code is recorded as a
// non-fatal failure, since the fatal gtest macros cannot be used in a function that returns a
// value; the caller then gets whatever rows were printed.
std::vector<ListedImage> ListImages(const std::string& pdf)
{
    const nf_test::ToolOutput listed = nf_test::RunTool("pdfimages -list '" + pdf + "'");
    EXPECT_EQ(listed.code, 0) << listed.text;
    std::vector<ListedImage> images;
    std::istringstream lines(listed.text);
    std::string line;
    // Skips the column titles and the line of dashes under them.
    for (int header = 0; header < 2 && std::getline(lines, line); ++header) {
    }
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        ListedImage image;
        std::string ignored;
        // Extraction goes by column position. The ignored columns are the image number, then
        // components and bits per component, then interpolation and the two parts of the object
        // id; the size and ratio after the resolutions are left unread.
        fields >> image.page >> ignored >> image.type >> image.width >> image.height >> image.color >> ignored >>
            ignored >> image.encoding >> ignored >> ignored >> ignored >> image.xPpi >> image.yPpi;
        // A line that does not fit the columns is dropped, so it shows up in the tests as a wrong
        // row count.
        if (fields) {
            images.push_back(image);
        }
    }
    return images;
}

// The temporary files the platform layer announces, so that a test can
// remove those a failed creation leaves behind.
std::vector<std::string>& AnnouncedTempFiles()
{
    // Lives as long as the process, so entries carry over from one test to the next unless the
    // list is cleared first.
    static std::vector<std::string> paths;
    return paths;
}

// The callback is a plain function pointer with no room for a fixture, hence the shared list it
// writes to. The path is converted to an owned string before it is stored.
int32_t RecordTempFile(const char16_t* path)
{
    AnnouncedTempFiles().push_back(Utf8(U16(path)));
    return 1;
}

// Holds one creator and one reusable list of image paths per test, and wraps the two file-making
// exports so that tests can work with plain strings and a bool.
class PdfCreatorFromImages : public ExportTest {
protected:
    void SetUp() override
    {
        ExportTest::SetUp();
        if (!nf_test::HasProgram("pdfimages") || !nf_test::HasProgram("qpdf")) {
            // Skipping returns from SetUp here, before the two handles exist, yet gtest still runs
            // TearDown.
            GTEST_SKIP() << "pdfimages (poppler-utils) or qpdf is missing";
        }
        m_creator = NF_FN(Lib(), new_NorvaFramework_Pdf_Creators_PdfCreatorFromImages)();
        m_images = m_strings.new0();
    }
    void TearDown() override
    {
        // Null when SetUp skipped the test; the same goes for the creator below.
        if (m_images != nullptr) {
            m_strings.del(m_images);
        }
        if (m_creator != nullptr) {
            NF_FN(Lib(), delete_NorvaFramework_Pdf_Creators_PdfCreatorFromImages)(m_creator);
        }
    }

    void SetImages(const std::vector<std::string>& paths)
    {
        // Cleared first, so that a loop over cases can reuse the list without dragging along the
        // images of the case before.
        m_strings.Clear(m_images);
        for (const std::string& path : paths) {
            m_strings.Add(m_images, U16(path).c_str());
        }
    }
    // Takes the overload with an output path and turns its integer result into success or failure.
    bool CreateAt(const std::string& output)
    {
        return NF_FN(Lib(), NorvaFramework_Pdf_Creators_PdfCreatorFromImages_CreatePdfFile__SWIG_1)(
                   m_creator, m_images, U16(output).c_str()) != 0;
    }
    // Takes the overload that picks the output path itself and returns that path. The tests read
    // an empty result as failure; after a success the caller has to remove the file.
    std::string CreateTemporary()
    {
        return Utf8(Lib().TakeString(
            NF_FN(Lib(), NorvaFramework_Pdf_Creators_PdfCreatorFromImages_CreatePdfFile__SWIG_0)(m_creator, m_images)));
    }

    ListApi<const char16_t*, char16_t*> m_strings = NF_LIST_API(Lib(), NorvaFramework_StringsArray);
    void* m_creator = nullptr;
    void* m_images = nullptr;
    ScratchFolder m_folder;
};

TEST_F(PdfCreatorFromImages, EachImageBecomesAPageOfItsSizeAndResolution)
{
    const std::string tiff = m_folder / "frames.tiff";
    // The second frame has different horizontal and vertical resolutions, 200 and 100, so swapped
    // axes would be noticed.
    WriteBytes(tiff, TiffFileOf({{40, 30, 8, 150, 150}, {64, 16, 1, 200, 100}, {20, 20, 24, 72, 72}}));
    // Expected rows stand in page order. A transparent image gives two rows on the same page, the
    // picture and its soft mask, and the PNG without a resolution is expected at 96 dots per inch.
    const struct {
        const char* name;
        std::vector<std::string> images;
        std::vector<ListedImage> expected;
    } cases[] = {
        {"JPEG kept as DCT, at its resolution",
         {Corpus("sample-files/003-pdflatex-image/image.jpg")},
         {{1, "image", 300, 200, "rgb", "jpeg", 72, 72}}},
        {"PNG at its resolution",
         {Corpus("sample-files/007-imagemagick-images/smile.png")},
         {{1, "image", 16, 16, "rgb", "image", 300, 300}}},
        {"grey PNG without a resolution",
         {Corpus("sample-files/019-grayscale-image/page-0-X0.png")},
         {{1, "image", 324, 450, "gray", "image", 96, 96}}},
        {"PNG with an alpha channel",
         {Corpus("sample-files/025-attachment/image.png")},
         {{1, "image", 320, 223, "rgb", "image", 96, 96}, {1, "smask", 320, 223, "gray", "image", 96, 96}}},
        {"every frame of a TIFF file, bilevel as CCITT",
         {tiff},
         {{1, "image", 40, 30, "gray", "image", 150, 150},
          {2, "image", 64, 16, "gray", "ccitt", 200, 100},
          {3, "image", 20, 20, "rgb", "image", 72, 72}}},
        {"several files in their order",
         {Corpus("sample-files/007-imagemagick-images/smile-lzw.tiff"),
          Corpus("sample-files/007-imagemagick-images/smile.jpg")},
         {{1, "image", 16, 16, "rgb", "image", 300, 300}, {2, "image", 16, 16, "rgb", "jpeg", 300, 300}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string output = m_folder / "out.pdf";
        SetImages(c.images);
        // Fatal, because the checks below need the written file.
        ASSERT_TRUE(CreateAt(output));
        EXPECT_TRUE(Reports().empty());
        const nf_test::ToolOutput check = nf_test::RunTool("qpdf --check '" + output + "'");
        EXPECT_EQ(check.code, 0) << check.text;
        const std::vector<ListedImage> listed = ListImages(output);
        // Must be fatal: the loop below indexes the expected rows by the listed count.
        ASSERT_EQ(listed.size(), c.expected.size());
        for (std::size_t i = 0; i < listed.size(); ++i) {
            const ListedImage& want = c.expected[i];
            EXPECT_EQ(listed[i].page, want.page);
            EXPECT_EQ(listed[i].type, want.type);
            EXPECT_EQ(listed[i].encoding, want.encoding);
            EXPECT_EQ(listed[i].width, want.width);
            EXPECT_EQ(listed[i].height, want.height);
            EXPECT_EQ(listed[i].color, want.color);
            EXPECT_EQ(listed[i].xPpi, want.xPpi);
            EXPECT_EQ(listed[i].yPpi, want.yPpi);
        }
        // Removed so that the next case cannot be judged by this one's file.
        std::filesystem::remove(output);
    }
}

TEST_F(PdfCreatorFromImages, JpegDataIsEmbeddedUnchanged)
{
    const std::string jpeg = Corpus("sample-files/007-imagemagick-images/smile.jpg");
    const std::string output = m_folder / "jpeg.pdf";
    SetImages({jpeg});
    ASSERT_TRUE(CreateAt(output));
    // A PDF can carry JPEG data as it is in a DCT stream, so the whole source file must appear as
    // one unbroken run of bytes; re-encoding it would break the match.
    EXPECT_NE(FileBytes(output).find(FileBytes(jpeg)), std::string::npos);
}

TEST_F(PdfCreatorFromImages, BadInputIsAFailureWithoutAFile)
{
    const std::string text = m_folder / "notes.png";
    WriteBytes(text, "this is no image at all, only some words\n");
    const std::string tiff = Corpus("sample-files/007-imagemagick-images/smile.tiff");
    const std::string bytes = FileBytes(tiff);
    const std::string truncated = m_folder / "truncated.tiff";
    WriteBytes(truncated, bytes.substr(0, 60));
    const std::string frames = TiffFileOf({{40, 30, 8, 150, 150}, {64, 16, 1, 200, 100}});
    const std::string lastFrameCut = m_folder / "last-frame-cut.tiff";
    // The file is 1680 bytes long and its second directory starts at 1530. Dropping 20 bytes takes
    // the closing link, the last entry and four bytes of the entry before it, while the first
    // frame stays whole.
    WriteBytes(lastFrameCut, frames.substr(0, frames.size() - 20));
    const std::string badOffsets = m_folder / "bad-offsets.tiff";
    WriteBytes(badOffsets, "II*\0\xF0\xFF\xFF\x7F" + bytes.substr(8));
    const std::string empty = m_folder / "empty.jpg";
    WriteBytes(empty, "");
    // Every list here must fail as a whole: one bad file among good ones yields no partial
    // document, and an empty list yields no empty one.
    const struct {
        const char* name;
        std::vector<std::string> images;
    } cases[] = {
        {"missing image", {(m_folder / "missing.jpg")}},
        {"no image", {text}},
        {"empty file", {empty}},
        {"TIFF cut inside its first strip", {truncated}},
        {"multi-frame TIFF cut inside its last directory", {lastFrameCut}},
        {"TIFF with a directory past its end", {badOffsets}},
        {"a bad file among good ones", {Corpus("sample-files/007-imagemagick-images/smile.jpg"), text}},
        {"a folder", {m_folder.Path().string()}},
        {"no images", {}},
    };
    // The list outlives single tests, so older entries would spoil the count below.
    AnnouncedTempFiles().clear();
    NF_FN(Lib(), NorvaFramework_Platform_Platform_SetNativeTempFileIsAboutToBeCreatedCallback)(&RecordTempFile);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string output = m_folder / "out.pdf";
        SetImages(c.images);
        EXPECT_FALSE(CreateAt(output));
        std::filesystem::remove(output);
        EXPECT_FALSE(std::filesystem::exists(output));
        EXPECT_EQ(CreateTemporary(), "");
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Creators_PdfCreatorFromImages_CreatePdfDocument)(m_creator, m_images),
                  nullptr);
        // Bad images are told by the return value alone, unlike a null list, which also raises a
        // report.
        EXPECT_TRUE(Reports().empty());
    }
    // Detached again so that later creations are not recorded.
    NF_FN(Lib(), NorvaFramework_Platform_Platform_SetNativeTempFileIsAboutToBeCreatedCallback)(nullptr);
    // The temporary name of each failed creation stays, empty, for its
    // caller to remove.
    EXPECT_EQ(AnnouncedTempFiles().size(), std::size(cases) * 2);
    for (const std::string& path : AnnouncedTempFiles()) {
        // This overload of file_size throws when the file is missing, so the line also demands
        // that the file exists.
        EXPECT_EQ(std::filesystem::file_size(path), 0u) << path;
        std::filesystem::remove(path);
    }
    // An output the engine cannot write, and a null path (the empty text).
    SetImages({Corpus("sample-files/007-imagemagick-images/smile.jpg")});
    EXPECT_FALSE(CreateAt(m_folder / "no-such-folder/out.pdf"));
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Creators_PdfCreatorFromImages_CreatePdfFile__SWIG_1)(m_creator, m_images,
                                                                                                   nullptr),
              0u);
    EXPECT_TRUE(Reports().empty());
}

// All three exports must refuse a null list with the same report and a null or zero result. Each
// report is taken before the next call, so each call is shown to raise its own.
TEST_F(PdfCreatorFromImages, NullImageListIsReportedAndNothingIsMade)
{
    const std::string message = "NorvaFramework::StringsArray const & type is null";
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Creators_PdfCreatorFromImages_CreatePdfFile__SWIG_0)(m_creator, nullptr),
              nullptr);
    EXPECT_EQ(TakeReport(message), "argnull");
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Creators_PdfCreatorFromImages_CreatePdfFile__SWIG_1)(
                  m_creator, nullptr, U16(m_folder / "out.pdf").c_str()),
              0u);
    EXPECT_EQ(TakeReport(message), "argnull");
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Creators_PdfCreatorFromImages_CreatePdfDocument)(m_creator, nullptr),
              nullptr);
    EXPECT_EQ(TakeReport(message), "argnull");
    // The refusal has to come before the output file is created.
    EXPECT_FALSE(std::filesystem::exists(m_folder / "out.pdf"));
}

TEST_F(PdfCreatorFromImages, TemporaryFilesAreFreshAndOpenAsDocuments)
{
    SetImages({Corpus("sample-files/007-imagemagick-images/smile.png")});
    // Two calls with the same list must give two different paths, so a later result cannot
    // overwrite an earlier one.
    const std::string first = CreateTemporary();
    const std::string second = CreateTemporary();
    ASSERT_NE(first, "");
    EXPECT_NE(first, second);
    for (const std::string& path : {first, second}) {
        EXPECT_EQ(std::filesystem::path(path).extension(), ".pdf");
        EXPECT_EQ(nf_test::RunTool("qpdf --check '" + path + "'").code, 0);
        std::filesystem::remove(path);
    }

    void* pdf = NF_FN(Lib(), NorvaFramework_Pdf_Creators_PdfCreatorFromImages_CreatePdfDocument)(m_creator, m_images);
    ASSERT_NE(pdf, nullptr);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_IsPdfLoaded)(pdf), 1u);
    // A document just made from images counts as unmodified, although nobody opened it from a path
    // of their own.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_IsModified_get)(pdf), 0u);
    // The upcast makes a second handle to the same document, so both handles are deleted below.
    void* base = NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_SWIGSmartPtrUpcast)(pdf);
    // Copied into a string now, because the path is still needed after the document is closed and
    // its handles are gone.
    const std::string path = Utf8(U16(NF_FN(Lib(), NorvaFramework_Plumbing_Document_GetPath)(base)));
    EXPECT_EQ(std::filesystem::path(path).extension(), ".pdf");
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_Close)(pdf), 0u);
    NF_FN(Lib(), delete_NorvaFramework_Plumbing_Document)(base);
    NF_FN(Lib(), delete_NorvaFramework_Pdf_PdfDocument)(pdf);
    // The creator leaves the file to its caller.
    EXPECT_TRUE(std::filesystem::exists(path));
    std::filesystem::remove(path);
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Creators_PdfCreatorFromImages_GetMemorySize)(m_creator), 16u);
}

} // namespace
