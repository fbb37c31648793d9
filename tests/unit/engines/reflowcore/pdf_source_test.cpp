// The conversion engine's PDF reader: hand-written pages whose every word,
// path, image and link is known, the corpus read end to end, passwords,
// the open document of the PDF engine, OCR of a page that is only an image,
// and the bounds on hostile nesting.
#include "engines/pdfvault/pdfvault.h"
#include "engines/reflowcore/analysis/layout_page.h"
#include "engines/reflowcore/model/reflow_options.h"
#include "engines/reflowcore/source/pdf_source.h"
#include "engines/reflowcore/source/pdf_source_words.h"
#include "engines/reflowcore/writers/writer_xml.h"
#include "tests/common/pdf_file.h"
#include "tests/common/temp_folder.h"

#include <gtest/gtest.h>
#include <leptonica/allheaders.h>
#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-image.h>
#include <poppler/cpp/poppler-page-renderer.h>
#include <poppler/cpp/poppler-page.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace reflowcore;
namespace fs = std::filesystem;

// Builds the body of a PDF stream object. /Length is data.size(), so samples that hold zero bytes
// must come in as a std::string built with an explicit length; a plain literal would be cut at the
// first zero and /Length would shrink with it. The newline before endstream is not counted. An
// empty dict is fine when the stream needs no further keys.
std::string Stream(const std::string& dict, const std::string& data)
{
    return "<< " + dict + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

// Joins `times` copies of text end to end; zero or a negative count gives an empty string.
std::string Repeated(const std::string& text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += text;
    }
    return out;
}

// Widens char by char without decoding anything, so the result is right for ASCII only. It serves
// for corpus paths, whose literal parts here are plain ASCII.
std::wstring Wide(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

// Shared steps of the tests: bytes become a file, the file a PdfSource, and a page index a
// PageContent. The helpers record a failed status with EXPECT and return what they have, because
// gtest's ASSERT macros cannot be used in a function that returns a value. A caller therefore has
// to check the returned pointer itself before it uses it.
class PdfSourceTest : public ::testing::Test {
protected:
    // Puts the bytes in the test's folder and returns the full path. A second call with the same
    // name replaces the file, which the table-driven tests below rely on when they write one name
    // for each case.
    std::wstring Write(const std::string& name, const std::string& bytes)
    {
        const fs::path path = m_folder / name;
        // Binary mode keeps newlines as they are, since a PDF finds its objects by byte offset.
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a test opens it.
        std::ofstream(path, std::ios::binary) << bytes;
        return path.wstring();
    }

    // Null is possible here: a failed open is reported through EXPECT_EQ and the untouched pointer
    // goes back to the caller.
    std::unique_ptr<PdfSource> OpenOk(const std::wstring& path, const std::wstring& password = L"")
    {
        std::unique_ptr<PdfSource> source;
        EXPECT_EQ(PdfSource::Open(path, password, source), EngineStatusCode::Success) << fs::path(path).string();
        return source;
    }

    // Reads with default options unless told otherwise. The page starts empty, so after a failed
    // read the test goes on with whatever ReadPage left in it.
    static PageContent Read(PdfSource& source, int32_t index, const ReadOptions& options = {})
    {
        PageContent page;
        EXPECT_EQ(source.ReadPage(index, options, page), EngineStatusCode::Success);
        return page;
    }

    // The first page of a file written here (no words when it cannot be read).
    PageContent FirstPageOf(const std::string& name, const std::string& pdf)
    {
        std::unique_ptr<PdfSource> source = OpenOk(Write(name, pdf));
        // The source dies when this returns, and the PageContent goes on being used by the tests,
        // so it must hold its words, boxes and bytes itself.
        return source ? Read(*source, 0) : PageContent{};
    }

    // gtest builds a fresh fixture for each test, so the tests that all write known.pdf each do so
    // through their own TempFolder object.
    nf_test::TempFolder m_folder{"nf-pdf-source"};
};

// Three pages: text in two fonts and colours with an invisible line, a
// stroked rectangle, a line, a filled triangle, an image and three links;
// a page with an inline image and a word whose font's style only its
// descriptor gives (a link's target); a page turned by /Rotate 90.
std::string KnownPdf()
{
    // PDF coordinates run up from the bottom left of a 200 by 100 page, while the reader's boxes
    // run down from the top, so every expected y is 100 minus the y here: the text at 80 has its
    // baseline at 20. "3 Tr" is the invisible render mode, and "n" ends a path without painting
    // it. The image's matrix spreads a unit square to 40 by 20 points at (120, 10).
    const std::string content = "BT /F1 12 Tf 1 0 0 rg 10 80 Td (Hello) Tj ET\n"
                                "BT /F2 12 Tf 0 g 60 80 Td (World) Tj ET\n"
                                "BT /F1 12 Tf 3 Tr 10 60 Td (Hidden) Tj ET\n"
                                "0 0 1 RG 2 w 20 10 50 30 re S\n"
                                "0 1 0 RG 1 w 100 50 m 150 50 l S\n"
                                "0.5 g 100 20 m 120 20 l 110 35 l h f\n"
                                "10 10 m 20 20 l n\n"
                                "q 40 0 0 20 120 10 cm /Im1 Do Q\n";
    // Two rows of two RGB pixels: red and green, then blue and white. The length 12 is spelled out
    // because the data holds zero bytes.
    const std::string pixels("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\xFF\xFF\xFF", 12);
    // An object's number is its place in this list, counted from 1: the pages are 3 to 5, the
    // image 8, the outline root 12, the descriptor 18. An object put in the middle shifts every
    // later one, so new objects belong at the end, or each "n 0 R" after them and the object
    // number the test expects must change too.
    return nf_test::PdfFileOf({
        "<< /Type /Catalog /Pages 2 0 R /Lang (de-DE) /MarkInfo << /Marked true >> /Outlines 12 0 R >>",
        "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Resources << /Font << /F1 6 0 R /F2 7 0 R >> "
        "/XObject << /Im1 8 0 R >> >> /Contents 9 0 R /Annots [10 0 R 11 0 R 13 0 R] >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Resources << /Font << /F3 17 0 R >> >> "
        "/Contents 14 0 R >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Rotate 90 /Resources << /Font << /F1 6 0 R >> >> "
        "/Contents 15 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold >>",
        Stream("/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 8", pixels),
        Stream("", content),
        "<< /Type /Annot /Subtype /Link /Rect [10 10 60 30] /A << /S /URI /URI (  http://example.com/  ) >> >>",
        "<< /Type /Annot /Subtype /Link /Rect [10 40 60 50] /A << /S /URI /URI (javascript:alert\\(1\\)) >> >>",
        "<< /Type /Outlines /First 16 0 R /Last 16 0 R /Count 1 >>",
        "<< /Type /Annot /Subtype /Link /Rect [70 10 90 20] /Dest [4 0 R /XYZ 0 50 0] >>",
        Stream("", "q 30 0 0 10 5 5 cm BI /W 3 /H 1 /BPC 8 /CS /G /F /AHx ID 00807F> EI Q\n"
                   "BT /F3 10 Tf 50 50 Td (Thick) Tj ET"),
        Stream("", "BT /F1 12 Tf 10 50 Td (Turned) Tj ET"),
        "<< /Title <FEFF00DC0062006500720073006900630068007400> /Parent 12 0 R /Dest [4 0 R /XYZ 0 30 0] >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /CMR10 /FontDescriptor 18 0 R >>",
        "<< /Type /FontDescriptor /FontName /CMR10 /Flags 64 /ItalicAngle -14 /StemV 120 /Ascent 700 /Descent -200 "
        "/CapHeight 680 /FontBBox [0 -250 1000 750] >>",
    });
}

// Compares the four edges separately, so a failure names the edge that is off. Boxes are in page
// space with y running down, hence top is the smaller number.
void ExpectBox(const Rect& box, const Rect& expected, double tolerance = 0.01)
{
    EXPECT_NEAR(box.left, expected.left, tolerance);
    EXPECT_NEAR(box.top, expected.top, tolerance);
    EXPECT_NEAR(box.right, expected.right, tolerance);
    EXPECT_NEAR(box.bottom, expected.bottom, tolerance);
}

TEST_F(PdfSourceTest, KnownPageGivesExactlyItsContent)
{
    auto source = OpenOk(Write("known.pdf", KnownPdf()));
    ASSERT_TRUE(source);
    const PageContent page = Read(*source, 0);
    EXPECT_EQ(page.width, 200);
    EXPECT_EQ(page.height, 100);
    EXPECT_FALSE(page.scanned);

    // Three words are drawn, yet two are expected: by default the one in invisible render mode is
    // left out.
    ASSERT_EQ(page.words.size(), 2u);
    const SourceWord& hello = page.words[0];
    EXPECT_EQ(hello.text, L"Hello");
    EXPECT_EQ(hello.font, L"Helvetica");
    EXPECT_EQ(hello.weight, 400);
    EXPECT_DOUBLE_EQ(hello.fontSize, 12);
    EXPECT_EQ(hello.colour, Rgb(255, 0, 0));
    // Drawn at y 80 on a page 100 high, so 100 - 80 = 20.
    EXPECT_NEAR(hello.baseline, 20, 0.01);
    EXPECT_NEAR(hello.box.left, 10, 0.5);
    // The box must straddle the baseline, with room above it for ascenders and below it for
    // descenders; a box that merely rested on the baseline would fail the next check.
    EXPECT_LT(hello.box.top, 20);
    EXPECT_GT(hello.box.bottom, 20);
    // One box for each character of the word, which later code can use to cut a word between two
    // glyphs.
    EXPECT_EQ(hello.charBoxes.size(), 5u);
    EXPECT_EQ(hello.rotation, 0);
    const SourceWord& world = page.words[1];
    EXPECT_EQ(world.text, L"World");
    EXPECT_EQ(world.weight, 700);
    EXPECT_EQ(world.colour, Rgb(0, 0, 0));
    EXPECT_NEAR(world.box.left, 60, 0.5);

    // The path ended by n adds nothing.
    ASSERT_EQ(page.paths.size(), 3u);
    // "20 10 50 30 re" covers x 20 to 70 and y 10 to 40, which is 60 to 90 counted from the top.
    // The box is that of the path itself: the line width of 2 does not widen it.
    const SourcePath& rect = page.paths[0];
    EXPECT_EQ(rect.kind, PathKind::Rectangle);
    ExpectBox(rect.box, {20, 60, 70, 90});
    EXPECT_TRUE(rect.stroked);
    EXPECT_FALSE(rect.filled);
    EXPECT_EQ(rect.strokeColour, Rgb(0, 0, 255));
    // A path that is only stroked carries kNoColour as its fill, so that it cannot be mistaken for
    // one filled with black, the fill colour in force when it is drawn.
    EXPECT_EQ(rect.fillColour, kNoColour);
    EXPECT_DOUBLE_EQ(rect.lineWidth, 2);
    const SourcePath& line = page.paths[1];
    EXPECT_EQ(line.kind, PathKind::Line);
    // A horizontal line has a box of zero height. It must be kept all the same, so an empty box is
    // no sign of a path to drop.
    ExpectBox(line.box, {100, 50, 150, 50});
    EXPECT_EQ(line.strokeColour, Rgb(0, 255, 0));
    EXPECT_DOUBLE_EQ(line.lineWidth, 1);
    const SourcePath& triangle = page.paths[2];
    EXPECT_EQ(triangle.kind, PathKind::Polygon);
    EXPECT_TRUE(triangle.filled);
    EXPECT_TRUE(triangle.closed);
    EXPECT_FALSE(triangle.stroked);
    // Half gray is 0.5 * 255 = 127.5, which is rounded up to 128.
    EXPECT_EQ(triangle.fillColour, Rgb(128, 128, 128));
    // Closing the path sets the closed flag and does not repeat the first corner as a fourth
    // point.
    EXPECT_EQ(triangle.points.size(), 3u);
    ExpectBox(triangle.box, {100, 65, 120, 80});

    ASSERT_EQ(page.images.size(), 1u);
    const SourceImage& image = page.images[0];
    ExpectBox(image.box, {120, 70, 160, 90});
    EXPECT_EQ(image.pixelWidth, 2);
    EXPECT_EQ(image.pixelHeight, 2);
    // The image is the eighth object in KnownPdf's list.
    EXPECT_EQ(image.objectNumber, 8);
    EXPECT_FALSE(image.isMask);
    EXPECT_EQ(image.format, "png");
    // Eight bytes is the length of the PNG signature, so this also makes the four-byte comparison
    // below stay within the data.
    ASSERT_GT(image.encoded.size(), 8u);
    EXPECT_EQ(std::string(image.encoded.begin(), image.encoded.begin() + 4), "\x89PNG");

    // javascript: is dropped; the URI is trimmed; the destination's top is
    // in the target page's space.
    ASSERT_EQ(page.links.size(), 2u);
    EXPECT_EQ(page.links[0].uri, L"http://example.com/");
    // A link has either a URI or a destination page; -1 stands for no destination, because 0 is a
    // valid page index.
    EXPECT_EQ(page.links[0].destinationPage, -1);
    ExpectBox(page.links[0].box, {10, 70, 60, 90});
    EXPECT_EQ(page.links[1].uri, L"");
    // Page indexes count from 0: the destination names object 4, the second page, so the index is
    // 1.
    EXPECT_EQ(page.links[1].destinationPage, 1);
    EXPECT_DOUBLE_EQ(page.links[1].destinationTop, 50);
    ExpectBox(page.links[1].box, {70, 80, 90, 90});
}

// Each kind of sample layout and colour space comes out of the PNG it is
// written as with the colours the PDF means, read back by an independent
// decoder.
TEST_F(PdfSourceTest, ImagesKeepTheirColours)
{
    // One image to embed and what must come back: the dictionary entries that describe its
    // samples, the raw sample bytes, the colours, and the PNG colour type the encoder has to
    // choose.
    struct Case {
        const char* what;
        std::string dict;
        std::string samples;
        // These are the pixels of the top row, left to right, so the count must equal the image's
        // width. The 2 by 2 case lists two colours.
        std::vector<uint32_t> expected; // one colour per pixel
        int pngType = 2;                // 0 gray, 2 RGB, 3 a palette: indexed images keep theirs
    };
    // How some samples become colours: inverted gray C8 is 200, so 255 - 200 = 55. In the last
    // CMYK pixel black is 80 hex, 128, which leaves 127 of red and blue while full magenta removes
    // green. The 1-bit byte A0 starts with bits 1, 0, 1, giving palette entries blue, red, blue.
    // The 4-bit bytes 21 00 hold the indexes 2, 1, 0 and a padding nibble. At 16 bits the value
    // 8000 comes out as 128.
    const std::vector<Case> cases = {
        {"rgb",
         "/Width 3 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8",
         std::string("\xFF\x00\x00\x00\x80\xFF\x0A\x14\x1E", 9),
         {Rgb(255, 0, 0), Rgb(0, 128, 255), Rgb(10, 20, 30)},
         2},
        {"rgb, deflated",
         "/Width 3 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode",
         std::string("\x78\x9C\xFB\xCF\xC0\xC0\xD0\xF0\x9F\x4B\x44\x0E\x00\x0F\xE0\x02\xBB", 17),
         {Rgb(255, 0, 0), Rgb(0, 128, 255), Rgb(10, 20, 30)},
         2},
        {"gray",
         "/Width 2 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8",
         std::string("\x00\xC8", 2),
         {Rgb(0, 0, 0), Rgb(200, 200, 200)},
         0},
        {"inverted gray",
         "/Width 2 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 /Decode [1 0]",
         std::string("\x00\xC8", 2),
         {Rgb(255, 255, 255), Rgb(55, 55, 55)},
         0},
        {"cmyk",
         "/Width 3 /Height 1 /ColorSpace /DeviceCMYK /BitsPerComponent 8",
         std::string("\x00\x00\x00\x00\xFF\x00\x00\x00\x00\xFF\x00\x80", 12),
         {Rgb(255, 255, 255), Rgb(0, 255, 255), Rgb(127, 0, 127)}},
        {"indexed 1-bit",
         "/Width 3 /Height 1 /ColorSpace [/Indexed /DeviceRGB 1 <FF00000000FF>] /BitsPerComponent 1",
         std::string("\xA0", 1),
         {Rgb(0, 0, 255), Rgb(255, 0, 0), Rgb(0, 0, 255)},
         3},
        {"indexed 4-bit",
         "/Width 3 /Height 1 /ColorSpace [/Indexed /DeviceRGB 2 <FF000000FF000000FF>] /BitsPerComponent 4",
         std::string("\x21\x00", 2),
         {Rgb(0, 0, 255), Rgb(0, 255, 0), Rgb(255, 0, 0)},
         3},
        {"indexed 8-bit over gray",
         "/Width 2 /Height 2 /ColorSpace [/Indexed /DeviceGray 1 <00C8>] /BitsPerComponent 8",
         std::string("\x01\x00\x00\x01", 4),
         {Rgb(200, 200, 200), Rgb(0, 0, 0)},
         3},
        {"gray 4-bit",
         "/Width 2 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 4",
         std::string("\xF0", 1),
         {Rgb(255, 255, 255), Rgb(0, 0, 0)},
         0},
        {"rgb 16-bit",
         "/Width 1 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 16",
         std::string("\xFF\x00\x00\x00\x80\x00", 6),
         {Rgb(255, 0, 128)}},
    };
    std::string content, xobjects;
    // Objects 3 and 4, the page and its content, need the names and numbers gathered in the loop.
    // Their slots are reserved empty now so that the images are numbered from 5 on.
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>",
                                        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>", "", ""};
    for (size_t i = 0; i < cases.size(); ++i) {
        const std::string name = "/Im" + std::to_string(i);
        // Each image takes a 10 point square with 5 points between neighbours. The tenth starts at
        // 10 + 15 * 9 = 145 and ends at 155, still on the 200 point page; many more cases would
        // run off it.
        content += "q 10 0 0 10 " + std::to_string(10 + 15 * i) + " 10 cm " + name + " Do Q\n";
        // The number of the object about to be added is the current size plus one, so this must
        // run before the push_back: for the first image the list holds 4 objects and the number is
        // 5.
        xobjects += name + " " + std::to_string(objects.size() + 1) + " 0 R ";
        objects.push_back(Stream("/Type /XObject /Subtype /Image " + cases[i].dict, cases[i].samples));
    }
    // Index 2 is object 3 and index 3 is object 4, the slots left empty above.
    objects[2] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Resources << /XObject << " + xobjects +
                 ">> >> /Contents 4 0 R >>";
    objects[3] = Stream("", content);
    std::unique_ptr<PdfSource> source = OpenOk(Write("colours.pdf", nf_test::PdfFileOf(objects)));
    ASSERT_NE(source, nullptr);
    const PageContent page = Read(*source, 0);
    // Images come back in the order they are drawn, one for each case, which lets the loop below
    // pair page.images[i] with cases[i].
    ASSERT_EQ(page.images.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        const SourceImage& image = page.images[i];
        ASSERT_EQ(image.format, "png") << cases[i].what;
        // Decoding is left to Leptonica, so an error in the reader's own encoder cannot cancel
        // itself out. The PIX belongs to the caller and is released with pixDestroy.
        PIX* pix = pixReadMem(image.encoded.data(), image.encoded.size());
        ASSERT_NE(pix, nullptr) << cases[i].what;
        ASSERT_GT(image.encoded.size(), 25u) << cases[i].what;
        // Byte 25 is the colour type in a PNG header: 8 bytes of signature, 4 of chunk length, 4
        // of chunk name, 4 of width, 4 of height and 1 of bit depth come before it. It shows that
        // gray stays gray and indexed stays indexed, which decoded colours alone could not tell.
        EXPECT_EQ(image.encoded[25], cases[i].pngType) << cases[i].what;
        if (cases[i].pngType == 3) {
            // Leptonica keeps a palette image's colour map: read its colours.
            PIX* colours = pixRemoveColormap(pix, REMOVE_CMAP_TO_FULL_COLOR);
            // The conversion hands back a PIX of its own to release, so the first one is let go
            // before the variable is reused.
            pixDestroy(&pix);
            pix = colours;
            ASSERT_NE(pix, nullptr) << cases[i].what;
        }
        ASSERT_EQ(pixGetWidth(pix), static_cast<l_int32>(cases[i].expected.size())) << cases[i].what;
        ASSERT_GE(pixGetHeight(pix), 1) << cases[i].what;
        for (size_t x = 0; x < cases[i].expected.size(); ++x) {
            l_int32 r = 0, g = 0, b = 0;
            // A full colour image is decoded to 32 bits a pixel. At other depths the pixel is a
            // single gray level used for all three channels, and it has to be on the 0 to 255
            // scale: in the 4-bit gray case the sample F is expected as 255.
            if (pixGetDepth(pix) == 32) {
                pixGetRGBPixel(pix, static_cast<l_int32>(x), 0, &r, &g, &b);
            } else {
                l_uint32 v = 0;
                pixGetPixel(pix, static_cast<l_int32>(x), 0, &v);
                r = g = b = static_cast<l_int32>(v);
            }
            EXPECT_EQ(Rgb(uint8_t(r), uint8_t(g), uint8_t(b)), cases[i].expected[x]) << cases[i].what << " pixel " << x;
        }
        pixDestroy(&pix);
    }
}

// Both options are turned away from their defaults on the same known page, so the counts can be
// set against the ones of the default read: three words instead of two, and still one image.
TEST_F(PdfSourceTest, OptionsKeepInvisibleTextAndLeaveImageBytesOut)
{
    auto source = OpenOk(Write("known.pdf", KnownPdf()));
    ASSERT_TRUE(source);
    ReadOptions options;
    options.keepInvisibleText = true;
    options.wantImages = false;
    const PageContent page = Read(*source, 0, options);
    ASSERT_EQ(page.words.size(), 3u);
    for (const SourceWord& word : page.words) {
        // Kept invisible text has to stay recognisable: the flag must be set on "Hidden" and clear
        // on the two visible words.
        EXPECT_EQ(word.invisible, word.text == L"Hidden") << ToUtf8(word.text);
    }
    // Without image bytes the image is still listed with its size in pixels, so the layout can
    // still account for it; only the encoded data is empty.
    ASSERT_EQ(page.images.size(), 1u);
    EXPECT_EQ(page.images[0].pixelWidth, 2);
    EXPECT_TRUE(page.images[0].encoded.empty());
}

TEST_F(PdfSourceTest, FactsAndTurnedPage)
{
    auto source = OpenOk(Write("known.pdf", KnownPdf()));
    ASSERT_TRUE(source);
    const SourceFacts& facts = source->Facts();
    // The language, the tagged flag and the outline all hang off the catalog in KnownPdf: /Lang,
    // /MarkInfo and /Outlines.
    EXPECT_EQ(facts.pageCount, 3);
    EXPECT_EQ(facts.language, L"de-DE");
    EXPECT_TRUE(facts.tagged);
    ASSERT_EQ(facts.outline.size(), 1u);
    // The title is stored as UTF-16 behind the byte order mark FEFF, where 00DC is the first
    // letter. Read byte by byte it would come out as garbage.
    EXPECT_EQ(facts.outline[0].title, L"\u00DCbersicht");
    EXPECT_EQ(facts.outline[0].level, 0);
    EXPECT_EQ(facts.outline[0].page, 1);
    // The entry points to y 30 on a page 100 high, so 100 - 30 = 70 from the top. Its page is
    // object 4, which has index 1.
    EXPECT_DOUBLE_EQ(facts.outline[0].top, 70);

    // Turned clockwise: the page shows 100 wide and 200 high, the text runs
    // down from y 10 with its baseline at x 50.
    ReadOptions asShown;
    // With autoRotate off, only the page's own /Rotate is applied, and the text stays sideways as
    // a viewer shows it.
    asShown.autoRotate = false;
    // Turned 90 degrees clockwise, a point (x, y) of the PDF page is shown at x = y and, counted
    // down from the top, y = x. The text start (10, 50) therefore lands at (50, 10), and the
    // direction that was up now points right, which puts the taller part of the glyphs at x above
    // 50.
    const PageContent turned = Read(*source, 2, asShown);
    EXPECT_EQ(turned.rotation, 90);
    EXPECT_EQ(turned.autoRotation, 0);
    EXPECT_EQ(turned.width, 100);
    EXPECT_EQ(turned.height, 200);
    ASSERT_EQ(turned.words.size(), 1u);
    const SourceWord& word = turned.words[0];
    EXPECT_EQ(word.text, L"Turned");
    EXPECT_EQ(word.rotation, 90);
    EXPECT_DOUBLE_EQ(word.fontSize, 12);
    EXPECT_NEAR(word.box.top, 10, 0.5);
    EXPECT_LT(word.box.left, 50);
    EXPECT_GT(word.box.right, 56);

    // Read the way its text runs (the default), the page is upright again:
    // 200 wide, the word left to right on its baseline at y 50.
    const PageContent upright = Read(*source, 2);
    EXPECT_EQ(upright.rotation, 90);
    // The two rotations are kept apart: rotation is what the file asks for, autoRotation the
    // further turn that brings the text upright. Coordinates of the page already include both.
    EXPECT_EQ(upright.autoRotation, 90);
    EXPECT_EQ(upright.width, 200);
    EXPECT_EQ(upright.height, 100);
    ASSERT_EQ(upright.words.size(), 1u);
    EXPECT_EQ(upright.words[0].rotation, 0);
    EXPECT_NEAR(upright.words[0].box.left, 10, 0.5);
    EXPECT_NEAR(upright.words[0].baseline, 50, 1);
    ASSERT_EQ(upright.words[0].charBoxes.size(), 6u);
    // After the turn the character boxes must run left to right as well; turning only the word's
    // box would leave the first letter level with the last.
    EXPECT_LT(upright.words[0].charBoxes[0].right, upright.words[0].charBoxes[5].left);

    // The inline image is scaled to 30 by 10 points at (5, 5), so it covers y 5 to 15 in the PDF
    // and 85 to 95 from the top.
    const PageContent inlined = Read(*source, 1);
    ASSERT_EQ(inlined.images.size(), 1u);
    ExpectBox(inlined.images[0].box, {5, 85, 35, 95});
    // An inline image is part of the content stream and no object of its own, so its number is 0.
    EXPECT_EQ(inlined.images[0].objectNumber, 0);
    EXPECT_EQ(inlined.images[0].pixelWidth, 3);
    EXPECT_EQ(inlined.images[0].pixelHeight, 1);
    EXPECT_EQ(inlined.images[0].format, "png");
    EXPECT_FALSE(inlined.images[0].encoded.empty());
    ASSERT_EQ(inlined.words.size(), 1u);
    EXPECT_EQ(inlined.words[0].text, L"Thick");
    EXPECT_EQ(inlined.words[0].font, L"CMR10");
    // The name CMR10 says nothing of bold or italic. The weight can come only from the
    // descriptor's stem width of 120, and the slant from its italic flag and angle.
    EXPECT_EQ(inlined.words[0].weight, 700);
    EXPECT_TRUE(inlined.words[0].italic);

    PageContent page;
    // Three pages have the indexes 0 to 2, so 3 is the first one past the end. Both bad indexes
    // give a status and leave the page as it was.
    EXPECT_EQ(source->ReadPage(3, {}, page), EngineStatusCode::BadData);
    EXPECT_EQ(source->ReadPage(-1, {}, page), EngineStatusCode::BadData);
    EXPECT_TRUE(page.words.empty());
}

TEST_F(PdfSourceTest, FontNamesGiveStyle)
{
    struct Case {
        const char* name;
        const wchar_t* family;
        int32_t weight;
        bool italic;
        bool monospace;
        bool symbolic;
    };
    // A subset tag is six capitals and a plus sign, so "Abcdef+Name" keeps its prefix as part of
    // the name. Endings such as PS and MT are dropped, and the joined words of a family are
    // parted, though "DejaVu" stays whole. Semibold gives 600, while Black is held to 700. Oblique
    // counts as italic.
    const Case cases[] = {
        {"ABCDEF+LiberationSerif-Bold", L"Liberation Serif", 700, false, false, false},
        {"TimesNewRomanPS-BoldItalicMT", L"Times New Roman", 700, true, false, false},
        {"Arial-ItalicMT", L"Arial", 400, true, false, false},
        {"MinionPro-SemiboldIt", L"Minion Pro", 600, true, false, false},
        {"DejaVuSansMono-Oblique", L"DejaVu Sans Mono", 400, true, true, false},
        {"Courier", L"Courier", 400, false, true, false},
        {"Helvetica-Black", L"Helvetica", 700, false, false, false},
        {"ZapfDingbats", L"Zapf Dingbats", 400, false, false, true},
        {"Symbol", L"Symbol", 400, false, false, true},
        {"Abcdef+Name", L"Abcdef+Name", 400, false, false, false},
    };
    for (const Case& c : cases) {
        // Called directly, with no PDF around it, because the name is the only input.
        const source::FontTraits traits = source::TraitsOfFontName(c.name);
        EXPECT_EQ(traits.family, c.family) << c.name;
        EXPECT_EQ(traits.weight, c.weight) << c.name;
        EXPECT_EQ(traits.italic, c.italic) << c.name;
        EXPECT_EQ(traits.monospace, c.monospace) << c.name;
        EXPECT_EQ(traits.symbolic, c.symbolic) << c.name;
    }
}

// Each word takes the style of the show whose baseline runs through it:
// neighbours on one line, a show turned down the page, an invisible one,
// and a word no show explains.
TEST_F(PdfSourceTest, WordsTakeTheirShowsStyle)
{
    // PageObjects is filled by hand, so the matching of words to shows is tested without any
    // parsing before it.
    source::PageObjects objects;
    // The last field of a show is an index into this list. A weight of 0 means that the font
    // states none, and the word must then come out as 400.
    objects.fonts = {{"Times-Roman", 0, false, false}, {"ABCDEF+CMR10", 700, true, false}};
    // start, end, size, colour, render mode, font
    objects.shows = {
        {{10, 20}, {40, 20}, 10, Rgb(255, 0, 0), 0, 0},
        {{40, 20}, {80, 20}, 10, Rgb(0, 0, 255), 0, 1},
        {{50, 100}, {50, 160}, 12, Rgb(0, 255, 0), 0, 0},
        {{10, 60}, {60, 60}, 8, Rgb(0, 0, 0), 3, 0},
    };
    // Sets only the box and the rotation. Colour, font, weight, size and the invisible flag keep
    // their defaults until MatchShows fills them, so a value found later came from a show or is
    // the default.
    const auto word = [](Rect box, int32_t rotation) {
        SourceWord w;
        w.box = box;
        w.rotation = rotation;
        return w;
    };
    // The first two boxes have the same height and differ only in x: 12 to 38 lies within the show
    // from 10 to 40, and 42 to 78 within the one from 40 to 80. The third is turned by 90 and
    // spans x 49 to 60 around a baseline running down at x 50. The fourth lies on the show with
    // render mode 3, and the last is far from every show.
    std::vector<SourceWord> words = {
        word({12, 11, 38, 23}, 0), word({42, 11, 78, 23}, 0),     word({49, 110, 60, 150}, 90),
        word({12, 53, 58, 62}, 0), word({150, 300, 174, 312}, 0),
    };
    source::MatchShows(words, objects);
    EXPECT_EQ(words[0].colour, Rgb(255, 0, 0));
    // The font goes through the same kind of name clean-up as above: "Times-Roman" becomes
    // "Times", and the second font loses its subset tag.
    EXPECT_EQ(words[0].font, L"Times");
    EXPECT_EQ(words[0].weight, 400);
    EXPECT_DOUBLE_EQ(words[0].baseline, 20);
    EXPECT_DOUBLE_EQ(words[0].fontSize, 10);
    EXPECT_EQ(words[1].colour, Rgb(0, 0, 255));
    EXPECT_EQ(words[1].font, L"CMR10");
    EXPECT_EQ(words[1].weight, 700);
    EXPECT_TRUE(words[1].italic);
    EXPECT_EQ(words[2].colour, Rgb(0, 255, 0));
    EXPECT_DOUBLE_EQ(words[2].fontSize, 12);
    EXPECT_TRUE(words[3].invisible);
    EXPECT_FALSE(words[0].invisible);
    // A word without a show must still be usable, so it is black, 10 points in size and has an
    // empty font name.
    EXPECT_EQ(words[4].colour, Rgb(0, 0, 0));
    EXPECT_TRUE(words[4].font.empty());
    EXPECT_DOUBLE_EQ(words[4].fontSize, 10);
}

// Producers make bold and italic from a regular face for fonts that have
// neither (most Chinese fonts): glyphs filled and stroked over, and glyphs
// drawn slanted. Words so drawn keep their bold and italic.
TEST_F(PdfSourceTest, MadeUpBoldAndItalicAreBoldAndItalic)
{
    // "2 Tr" fills and strokes each glyph, and the 0.33 in the text matrix leans them. The render
    // mode outlives ET, so the lines that should be plain set "0 Tr" again. The last matrix, 0 1
    // -1 0, is a pure quarter turn: its off-diagonal numbers are not zero either, yet it has no
    // slant, so a test of the third number alone would wrongly call it italic.
    const std::string content = "BT /F1 12 Tf 10 80 Td (Plain) Tj ET\n"
                                "BT /F1 12 Tf 2 Tr 0.3 w 60 80 Td (Heavy) Tj ET\n"
                                "BT /F1 12 Tf 0 Tr 1 0 0.33 1 120 80 Tm (Leaning) Tj ET\n"
                                "BT /F1 12 Tf 2 Tr 0.3 w 1 0 0.33 1 10 40 Tm (Both) Tj ET\n"
                                "BT /F1 12 Tf 0 Tr 0 1 -1 0 190 20 Tm (Turned) Tj ET\n";
    const std::string pdf = nf_test::PdfFileOf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Resources << /Font << /F1 4 0 R >> >> "
        "/Contents 5 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        Stream("", content),
    });
    const PageContent page = FirstPageOf("made-up.pdf", pdf);
    const struct {
        const wchar_t* text;
        int32_t weight;
        bool italic;
    } expected[] = {
        {L"Plain", 400, false}, {L"Heavy", 700, false},  {L"Leaning", 400, true},
        {L"Both", 700, true},   {L"Turned", 400, false},
    };
    for (const auto& e : expected) {
        // Looked up by text, so the check does not depend on the order in which upright and turned
        // words are returned.
        const auto word =
            std::find_if(page.words.begin(), page.words.end(), [&](const SourceWord& w) { return w.text == e.text; });
        // The message narrows the text char by char, which works because these words are ASCII.
        ASSERT_NE(word, page.words.end()) << std::string(e.text, e.text + std::wstring(e.text).size());
        EXPECT_EQ(word->weight, e.weight) << std::string(e.text, e.text + std::wstring(e.text).size());
        EXPECT_EQ(word->italic, e.italic) << std::string(e.text, e.text + std::wstring(e.text).size());
    }
}

// The same for Chinese text in a CID-keyed font the machine need not have:
// bold from the font's name (",Bold"), from glyphs filled and stroked over,
// italic from slanted glyphs, and a regular run beside them; the page's
// runs keep each style.
TEST_F(PdfSourceTest, ChineseRunsKeepTheirBoldAndItalic)
{
    // 中文 (plain), 粗体 (bold by name and drawn bold), 斜体 (slanted), 中体 (both).
    const std::string cmap = "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
                             "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                             "/CMapName /Adobe-Identity-UCS def /CMapType 2 def\n"
                             "1 begincodespacerange <0000> <FFFF> endcodespacerange\n"
                             "5 beginbfchar <0001> <4E2D> <0002> <6587> <0003> <7C97> <0004> <4F53> <0005> <659C>\n"
                             "endbfchar endcmap CMapName currentdict /CMap defineresource pop end end";
    // The codes are those of the mapping above: 0003 0004 is the pair meant as bold, 0005 0004 the
    // slanted one. On a page 200 high the baselines 170, 140, 110, 80 and 50 become 30, 60, 90,
    // 120 and 150 from the top.
    const std::string content = "BT /F1 12 Tf 10 170 Td <00010002> Tj ET\n"
                                "BT /F2 12 Tf 10 140 Td <00030004> Tj ET\n"
                                "BT /F1 12 Tf 2 Tr 0.3 w 10 110 Td <00030004> Tj ET\n"
                                "BT /F1 12 Tf 0 Tr 1 0 0.33 1 10 80 Tm <00050004> Tj ET\n"
                                "BT /F1 12 Tf 2 Tr 0.3 w 1 0 0.33 1 10 50 Tm <00010004> Tj ET\n";
    // The outer font, which holds the mapping to Unicode in object 8. Its descendant is given by
    // object number, so the numbers passed below have to follow the order of the list.
    const auto type0 = [](const std::string& name, int descendant) {
        return "<< /Type /Font /Subtype /Type0 /BaseFont /" + name + " /Encoding /Identity-H /DescendantFonts [" +
               std::to_string(descendant) + " 0 R] /ToUnicode 8 0 R >>";
    };
    // The inner font. No font program is embedded, and /DW 1000 gives each glyph a full em, so the
    // advances do not depend on which fonts the machine has.
    const auto cid = [](const std::string& name) {
        return "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + name +
               " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor 9 0 R "
               "/DW 1000 >>";
    };
    // Both inner fonts share descriptor 9, whose name and stem width are those of the regular
    // face. The second line can thus be bold only through ",Bold" in its font name.
    const std::string pdf = nf_test::PdfFileOf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << /Font << /F1 4 0 R /F2 5 0 R >> >> "
        "/Contents 10 0 R >>",
        type0("STSong-Light", 6),
        type0("STSong-Light,Bold", 7),
        cid("STSong-Light"),
        cid("STSong-Light,Bold"),
        Stream("", cmap),
        "<< /Type /FontDescriptor /FontName /STSong-Light /Flags 6 /FontBBox [0 -200 1000 900] /ItalicAngle 0 "
        "/Ascent 880 /Descent -120 /CapHeight 700 /StemV 80 >>",
        Stream("", content),
    });
    const PageContent page = FirstPageOf("chinese.pdf", pdf);
    const struct {
        // Used as the key, because the second and third lines have the same text and differ only
        // in how they are made bold.
        double baseline; // page space, y down
        const wchar_t* text;
        int32_t weight;
        bool italic;
    } expected[] = {
        {30, L"\u4E2D\u6587", 400, false}, {60, L"\u7C97\u4F53", 700, false}, {90, L"\u7C97\u4F53", 700, false},
        {120, L"\u659C\u4F53", 400, true}, {150, L"\u4E2D\u4F53", 700, true},
    };
    // The style must also survive the layout analysis, so the same page is checked twice: as words
    // and as runs of paragraphs.
    const PageAnalysis analysis = AnalysePage(page, {});
    for (const auto& e : expected) {
        const auto word = std::find_if(page.words.begin(), page.words.end(),
                                       [&](const SourceWord& w) { return std::abs(w.baseline - e.baseline) < 1; });
        ASSERT_NE(word, page.words.end()) << e.baseline;
        EXPECT_EQ(word->text, e.text) << e.baseline;
        EXPECT_EQ(word->weight, e.weight) << e.baseline;
        EXPECT_EQ(word->italic, e.italic) << e.baseline;
        bool found = false;
        // The text is searched for within the runs, since a run may hold more than the one word.
        // Text, weight and slant must agree in the same run; a match spread over two runs does not
        // count.
        for (const Paragraph& paragraph : analysis.paragraphs)
            for (const reflowcore::Run& run : paragraph.runs)
                if (run.text.find(e.text) != std::wstring::npos && run.style.weight == e.weight &&
                    run.style.italic == e.italic)
                    found = true;
        EXPECT_TRUE(found) << e.baseline;
    }
}

// A one-page file of `content` with Helvetica as /F1 and the form /Fm: the
// line "Inside" within its bounding box, "Outside" above it.
std::string ClipPdf(const std::string& content)
{
    // Td moves from the start of the current line, so the second text is at y 20 + 40 = 60, above
    // the box's upper edge at 40. It is drawn only if the page's content calls /Fm.
    const std::string form = "BT /F1 10 Tf 10 20 Td (Inside) Tj 0 40 Td (Outside) Tj ET";
    return nf_test::PdfFileOf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Resources << /Font << /F1 4 0 R >> "
        "/XObject << /Fm 6 0 R >> >> /Contents 5 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        Stream("", content),
        Stream("/Type /XObject /Subtype /Form /BBox [0 0 100 40] /Resources << /Font << /F1 4 0 R >> >>", form),
    });
}

// Sorted by character code, so tests can compare whole lists whatever the reading order is: digits
// come before capitals, and capitals before small letters.
std::vector<std::wstring> TextsOf(const PageContent& page)
{
    std::vector<std::wstring> texts;
    for (const SourceWord& word : page.words)
        texts.push_back(word.text);
    std::sort(texts.begin(), texts.end());
    return texts;
}

// Runs are joined with nothing between them, so each space in the result comes from the analysis
// itself. Every paragraph ends with a newline, and a page without paragraphs gives an empty
// string.
std::wstring ParagraphTexts(const PageContent& page)
{
    std::wstring text;
    for (const Paragraph& paragraph : AnalysePage(page, {}).paragraphs) {
        for (const reflowcore::Run& run : paragraph.runs)
            text += run.text;
        text += L"\n";
    }
    return text;
}

// Words as the clips in force show them (Helvetica 10 pt from x = 10:
// "Eliza" ends at 31.67, "b" at 37.23, "Elizabeth" at 51.13). A clip's edge
// between two glyphs ends a word; a glyph the clip hides wholly is not
// read, one it cuts through stays with its word; clips to the page, round
// clips and W without a path hide nothing; a form shows only its box.
TEST_F(PdfSourceTest, ClipsHideGlyphsAndEndWords)
{
    // In the first case the clip ends at 25 + 10 = 35 and cuts through "b" (31.67 to 37.23), which
    // still joins "Eliza", while "2165" starts exactly where "b" ends and must not join. In the
    // second the clip ends at 10 + 28.5 = 38.5: "e" begins at 37.23 and is cut, so it stays; "t"
    // begins beyond the edge and goes. In the fourth the triangle is 160 points wide at y 20, far
    // wider than the text.
    const struct {
        const char* name;
        const char* content;
        std::vector<std::wstring> words; // sorted
        const wchar_t* text;             // the paragraphs, one a line
    } cases[] = {
        {"the last glyph of a cell under the cell's clip, the next cell's word drawn on at once",
         "BT /F1 10 Tf 10 50 Td (Eliza) Tj ET q 25 45 10 15 re W n BT /F1 10 Tf 31.67 50 Td (b) Tj ET Q "
         "BT /F1 10 Tf 37.23 50 Td (2165) Tj ET",
         {L"2165", L"Elizab"},
         L"Elizab 2165\n"},
        {"a cell's word cut off by its clip, the next cell's word right after it",
         "q 10 45 28.5 15 re W n BT /F1 10 Tf 10 50 Td (Elizabeth) Tj ET Q BT /F1 10 Tf 52 50 Td (2165) Tj ET",
         {L"2165", L"Elizabe"},
         L"Elizabe 2165\n"},
        {"text under a clip elsewhere on the page",
         "q 100 10 20 20 re W n BT /F1 10 Tf 10 50 Td (Hidden) Tj ET Q BT /F1 10 Tf 10 70 Td (Shown) Tj ET",
         {L"Shown"},
         L"Shown\n"},
        {"a clip to the page, a triangle around the text, W without a path",
         "q 0 0 200 100 re W n 0 0 m 200 0 l 100 100 l h W n W n BT /F1 10 Tf 60 20 Td (Plain text) Tj ET Q",
         {L"Plain", L"text"},
         L"Plain text\n"},
        {"a form's bounding box", "q 1 0 0 1 0 0 cm /Fm Do Q", {L"Inside"}, L"Inside\n"},
    };
    for (const auto& c : cases) {
        const PageContent page = FirstPageOf("clip.pdf", ClipPdf(c.content));
        EXPECT_EQ(TextsOf(page), c.words) << c.name;
        // The words alone would not show whether the analysis puts a space between the two cells,
        // so the joined text is checked as well.
        EXPECT_EQ(ParagraphTexts(page), c.text) << c.name;
    }
}

// Text drawn again over itself, as producers do when they paint a line in
// slices (each copy under a thin clip, holding only the glyphs that show in
// it, spaced to fall where the full line puts them) or twice for a bold:
// every glyph is read once and the space between "Oct" and "3" stays.
TEST_F(PdfSourceTest, GlyphsDrawnOverThemselvesAreReadOnce)
{
    // The slice puts its glyphs where the full line has them. With 5 points of extra spacing "t"
    // starts at 10 + 7.78 + 5 = 22.78, just as after "O" and "c". Then 22.78 + 2.78 + 5 = 30.56,
    // and the kern of 222 takes back 2.22, so "3" starts at 28.34, where the full line has it
    // after the space. Q also restores the spacing, so the next line is set normally.
    const std::string content =
        // The top slice: "O", "t" and "3" of "Oct 3" (O 7.78, c 5, t 2.78
        // and a space 2.78 wide at 10 pt), the rest of the line hidden.
        "q 10 56 40 1.5 re W n BT /F1 10 Tf 10 50 Td 5 Tc [(Ot) 222 (3)] TJ ET Q\n"
        "q 10 47 40 12 re W n BT /F1 10 Tf 10 50 Td (Oct 3) Tj ET Q\n"
        "BT /F1 10 Tf 10 20 Td (Twice over) Tj ET BT /F1 10 Tf 10 20 Td (Twice over) Tj ET\n";
    const PageContent page = FirstPageOf("overdrawn.pdf", ClipPdf(content));
    // Nothing is doubled: neither the three glyphs of the slice nor the whole line drawn twice at
    // the same place.
    EXPECT_EQ(TextsOf(page), (std::vector<std::wstring>{L"3", L"Oct", L"Twice", L"over"}));
    EXPECT_EQ(ParagraphTexts(page), L"Oct 3\nTwice over\n");
}

// Figures set flush right by a kern that moves back over them, after the
// label of their line: the show runs on to their end, so they take its
// colour and font (Courier: every glyph 6 points wide at 10 points).
TEST_F(PdfSourceTest, AShowReachesAsFarAsItsGlyphs)
{
    // The pen ends short of the figures' right edge. "Total" runs from 10 to 40, the kern of -3000
    // moves on by 30 to 70, "99" reaches 82, and the kern of 1200 moves back by 12 to 70. A show
    // measured by its final pen position would end where "99" begins and leave that word without
    // colour and font.
    const std::string pdf = nf_test::PdfFileOf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Resources << /Font << /F1 4 0 R >> >> "
        "/Contents 5 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>",
        Stream("", "BT /F1 10 Tf 1 0 0 rg 10 50 Td [(Total) -3000 (99) 1200] TJ ET"),
    });
    const PageContent page = FirstPageOf("flush-right.pdf", pdf);
    ASSERT_EQ(TextsOf(page), (std::vector<std::wstring>{L"99", L"Total"}));
    for (const SourceWord& word : page.words) {
        EXPECT_EQ(word.colour, Rgb(255, 0, 0)) << std::string(word.text.begin(), word.text.end());
        EXPECT_EQ(word.font, L"Courier") << std::string(word.text.begin(), word.text.end());
    }
}

// Dots that lead a label to its figure with no space before it part the
// figure from the label and its dots, with no space between them (the
// line reads as printed); dots that lead to no figure, or too few to be a
// leader, stay in their word. An ellipsis (\274 in Helvetica's encoding)
// is three dots.
TEST_F(PdfSourceTest, DotsRunIntoAFigurePartItFromTheLabel)
{
    // Four dots are the fewest that count as a leader in these cases. In the C++ text \274 is an
    // octal escape of at most three digits, so the 12 after it is read as figures. The expected
    // \x2026 has no such limit and would swallow a following 1 and 2, which is why that literal is
    // split in two.
    const struct {
        const char* name;
        const char* shown;
        std::vector<std::wstring> words; // in the order drawn
        const wchar_t* text;
    } cases[] = {
        {"label, dots and figure", "(Total.....5,659,457)", {L"Total.....", L"5,659,457"}, L"Total.....5,659,457\n"},
        {"dots and a figure in brackets after the label's word",
         "(Net .....\\(1,234\\))",
         {L"Net", L".....", L"(1,234)"},
         L"Net .....(1,234)\n"},
        {"a leader of ellipses",
         "(Total\274\27412)",
         {L"Total\x2026\x2026", L"12"},
         L"Total\x2026\x2026"
         L"12\n"},
        {"figures led on to figures",
         "(Rate....1.5....2.5)",
         {L"Rate....", L"1.5....", L"2.5"},
         L"Rate....1.5....2.5\n"},
        {"three dots are no leader", "(Total...5)", {L"Total...5"}, L"Total...5\n"},
        {"dots that lead to a word", "(Contents.....Intro)", {L"Contents.....Intro"}, L"Contents.....Intro\n"},
        {"a figure with points", "(1.2.3.4)", {L"1.2.3.4"}, L"1.2.3.4\n"},
    };
    for (const auto& c : cases) {
        const PageContent page =
            FirstPageOf("leader.pdf", ClipPdf("BT /F1 10 Tf 10 50 Td " + std::string(c.shown) + " Tj ET"));
        std::vector<std::wstring> words;
        // Kept in the order drawn, unlike in TextsOf, because the figure must come after its
        // label.
        for (const SourceWord& word : page.words)
            words.push_back(word.text);
        EXPECT_EQ(words, c.words) << c.name;
        EXPECT_EQ(ParagraphTexts(page), c.text) << c.name;
        // A word cut from another must get its own part of the box. If both halves kept the whole
        // box, their left edges would be equal and this would fail. With a single word the loop
        // has nothing to do.
        for (size_t w = 1; w < page.words.size(); ++w)
            EXPECT_GT(page.words[w].box.left, page.words[w - 1].box.left) << c.name;
    }
}

TEST_F(PdfSourceTest, OpenStatuses)
{
    std::unique_ptr<PdfSource> source;
    // The statuses separate a file that cannot be read from one that is read but is no PDF.
    EXPECT_EQ(PdfSource::Open((m_folder / "missing.pdf").wstring(), L"", source), EngineStatusCode::IOError);
    EXPECT_EQ(PdfSource::Open(Write("text.pdf", "this is no PDF at all\n"), L"", source), EngineStatusCode::BadData);
    EXPECT_FALSE(source);

    // A corpus file with two passwords, each of which must open it. No password and a wrong one
    // are answered alike, so a caller can ask again in both cases.
    const std::wstring locked = Wide(std::string(NF_CORPUS_DIR) +
                                     "/sample-files/005-libreoffice-writer-password/libreoffice-writer-password.pdf");
    EXPECT_EQ(PdfSource::Open(locked, L"", source), EngineStatusCode::WrongPassword);
    EXPECT_EQ(PdfSource::Open(locked, L"wrong", source), EngineStatusCode::WrongPassword);
    // A refused open leaves the pointer null, so a caller never holds a half-opened source.
    EXPECT_FALSE(source);
    for (const wchar_t* password : {L"openpassword", L"permissionpassword"}) {
        auto opened = OpenOk(locked, password);
        ASSERT_TRUE(opened);
        EXPECT_FALSE(Read(*opened, 0).words.empty());
    }
}

// A planned run reads ahead on other threads: what every page gives must not
// depend on it, also when the caller skips pages, leaves the plan, or drops
// the reader halfway.
TEST_F(PdfSourceTest, ReadingAheadOnThreadsGivesWhatReadingOnDemandGives)
{
    const std::wstring path = (fs::path(NF_TEST_DATA_DIR) / "reflow" / "long.pdf").wstring();
    const std::wstring geotopo =
        Wide(std::string(NF_CORPUS_DIR) + "/sample-files/009-pdflatex-geotopo/GeoTopo-komprimiert.pdf");
    // The words are compared in full, the images by their bytes, and paths and links by number. A
    // failed ASSERT leaves only this lambda, so the remaining pages are still compared. The sizes
    // are checked first because the loops index both pages with one counter.
    const auto same = [](const PageContent& a, const PageContent& b, const std::string& what) {
        ASSERT_EQ(a.words.size(), b.words.size()) << what;
        for (size_t i = 0; i < a.words.size(); ++i) {
            ASSERT_EQ(a.words[i].text, b.words[i].text) << what << " word " << i;
            ExpectBox(a.words[i].box, b.words[i].box, 1e-9);
            ASSERT_EQ(a.words[i].font, b.words[i].font) << what << " word " << i;
            ASSERT_EQ(a.words[i].fontSize, b.words[i].fontSize) << what << " word " << i;
        }
        ASSERT_EQ(a.paths.size(), b.paths.size()) << what;
        ASSERT_EQ(a.images.size(), b.images.size()) << what;
        for (size_t i = 0; i < a.images.size(); ++i) {
            EXPECT_EQ(a.images[i].encoded, b.images[i].encoded) << what << " image " << i;
        }
        EXPECT_EQ(a.links.size(), b.links.size()) << what;
    };
    for (const std::wstring& file : {path, geotopo}) {
        const std::string name = fs::path(file).filename().string();
        // Two sources on the same file, so the one that reads on demand has no plan and cannot
        // profit from pages read ahead.
        std::unique_ptr<PdfSource> onDemand = OpenOk(file);
        std::unique_ptr<PdfSource> ahead = OpenOk(file);
        ASSERT_TRUE(onDemand && ahead);
        // The cap keeps long files quick. The indexes asked for below go up to count / 2 + 4, so a
        // file needs at least nine pages for all of them to exist.
        const int32_t count = std::min(onDemand->Facts().pageCount, 40);
        std::vector<int32_t> plan;
        for (int32_t i = 0; i < count; ++i) {
            plan.push_back(i);
        }
        ReadOptions options;
        // The plan gets the same options as the later reads, so a page prepared ahead is the page
        // that is asked for.
        ahead->Plan(plan, options);
        // In plan order, then a skip, a page from before, and pages past the
        // plan's end: each reads the same.
        std::vector<int32_t> asked;
        // With 40 pages this asks for 0 to 19, jumps over 20 to 22 to 23 and 24, goes back to 1,
        // which was already delivered, and then on to 39, the last page of the plan.
        for (int32_t i = 0; i < count / 2; ++i) {
            asked.push_back(i);
        }
        asked.push_back(count / 2 + 3);
        asked.push_back(count / 2 + 4);
        asked.push_back(1);
        asked.push_back(count - 1);
        for (const int32_t index : asked) {
            same(Read(*ahead, index, options), Read(*onDemand, index, options),
                 name + " page " + std::to_string(index));
        }
        // A run that stops early drops a reader with pages still in flight.
        std::unique_ptr<PdfSource> dropped = OpenOk(file);
        dropped->Plan(plan, options);
        Read(*dropped, 0, options);
        // Only page 0 of the plan was taken. The destructor has to deal with the threads'
        // unfinished work by itself; a hang or a crash here is the failure this looks for.
        dropped.reset();
    }
}

// Every corpus file opens or fails with a status, and every page of those
// that open reads; files with a user password refuse the empty one.
TEST_F(PdfSourceTest, CorpusReadsWithoutCrash)
{
    int opened = 0;
    for (const auto& entry : fs::recursive_directory_iterator(NF_CORPUS_DIR)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".pdf") {
            continue;
        }
        const std::string name = entry.path().filename().string();
        std::unique_ptr<PdfSource> source;
        const EngineStatus status = PdfSource::Open(entry.path().wstring(), L"", source);
        // Files with "U=" in their name have a user password, as has the one named in full, so the
        // empty password must be refused rather than taken for damage.
        if (name.find("U=") != std::string::npos || name == "libreoffice-writer-password.pdf") {
            EXPECT_EQ(status, EngineStatusCode::WrongPassword) << name;
        }
        // IOError is not accepted, since every path comes from the directory listing and the file
        // is there.
        ASSERT_TRUE(status == EngineStatusCode::Success || status == EngineStatusCode::BadData ||
                    status == EngineStatusCode::WrongPassword)
            << name << " " << status;
        if (status != EngineStatusCode::Success) {
            continue;
        }
        ++opened;
        for (int32_t i = 0; i < source->Facts().pageCount; ++i) {
            PageContent page;
            const EngineStatus read = source->ReadPage(i, {}, page);
            // A damaged page may fail with BadData without ending the run; the pages after it are
            // still read.
            EXPECT_TRUE(read == EngineStatusCode::Success || read == EngineStatusCode::BadData) << name << " " << i;
            for (const SourceImage& image : page.images) {
                EXPECT_TRUE(image.encoded.empty() || image.format == "png" || image.format == "jpeg") << name;
            }
        }
    }
    // Without a lower bound the test would pass on an empty or missing set of files, having
    // checked nothing.
    EXPECT_GT(opened, 40);
}

// Every page's words of a corpus file with output intents (the PDF/A
// files), from the copy the word side reads instead, are poppler's words
// of the file itself, box for box; the copy opens as the file does, without
// intents. Files without intents, and encrypted ones, get no copy.
TEST_F(PdfSourceTest, OutputIntentsLeftOutLeaveEveryWord)
{
    const auto readBytes = [](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    // Turns every page into one string of its words, boxes, rotations and spaces, so two documents
    // can be compared with a single ==.
    const auto wordsOf = [](const std::string& bytes) {
        std::vector<std::string> pages;
        // Poppler works on the caller's buffer without copying it. The bytes must outlive the
        // document, which holds here because the argument lives longer than this local.
        std::unique_ptr<poppler::document> document(
            poppler::document::load_from_raw_data(bytes.data(), static_cast<int>(bytes.size())));
        // A document that did not load is null, and the list of pages is then empty.
        for (int i = 0; document && i < document->pages(); ++i) {
            std::unique_ptr<poppler::page> page(document->create_page(i));
            std::string words;
            for (const poppler::text_box& box : page->text_list()) {
                const poppler::byte_array text = box.text().to_utf8();
                words.append(text.begin(), text.end());
                char place[160];
                const poppler::rectf r = box.bbox();
                // %a writes a double exactly, in hexadecimal. Equal strings therefore mean equal
                // coordinates to the last bit, where a rounded decimal could hide a small shift.
                std::snprintf(place, sizeof place, " %a %a %a %a %d%d|", r.left(), r.top(), r.right(), r.bottom(),
                              box.rotation(), int(box.has_space_after()));
                words += place;
                for (size_t c = 0; c < box.text().size(); ++c) {
                    const poppler::rectf g = box.char_bbox(c);
                    std::snprintf(place, sizeof place, "%a %a %a %a;", g.left(), g.top(), g.right(), g.bottom());
                    words += place;
                }
            }
            pages.push_back(words);
        }
        return pages;
    };
    int lean = 0, kept = 0;
    for (const auto& entry : fs::recursive_directory_iterator(NF_CORPUS_DIR)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".pdf") {
            continue;
        }
        const std::string name = entry.path().filename().string();
        const std::string file = readBytes(entry.path());
        source::ObjectSide objects;
        // Files that do not open with an empty password, or not at all, have nothing to compare
        // and are skipped.
        if (objects.OpenBytes(entry.path().string(), file, "") != EngineStatusCode::Success) {
            continue;
        }
        std::string copy;
        if (!objects.WithoutOutputIntents(file, copy)) {
            EXPECT_TRUE(copy.empty()) << name;
            // Adds 1 when the file has no /OutputIntents in its plain bytes, or when its name
            // starts with "enc-", the encrypted ones. It is only a tally for the check at the end:
            // a file whose bytes do name intents but which gets no copy is not counted.
            kept += file.find("/OutputIntents") == std::string::npos || name.rfind("enc-", 0) == 0;
            continue;
        }
        ++lean;
        // Compared with poppler's reading of the file itself, not with the reader's own words, so
        // both sides go through the same code and only the bytes differ.
        EXPECT_EQ(wordsOf(copy), wordsOf(file)) << name;
        source::ObjectSide again;
        ASSERT_EQ(again.OpenBytes(name, copy, ""), EngineStatusCode::Success) << name;
        EXPECT_EQ(again.PageCount(), objects.PageCount()) << name;
        // Asking for a copy of the copy must give nothing, which shows that no output intents are
        // left in it.
        std::string twice;
        EXPECT_FALSE(again.WithoutOutputIntents(copy, twice)) << name;
    }
    // Lower bounds for both outcomes, so the test cannot pass because all files took the same
    // branch.
    EXPECT_GT(lean, 400);
    EXPECT_GT(kept, 40);
}

TEST_F(PdfSourceTest, CorpusFacts)
{
    const std::string corpus = std::string(NF_CORPUS_DIR) + "/sample-files/";
    auto geotopo = OpenOk(Wide(corpus + "009-pdflatex-geotopo/GeoTopo-komprimiert.pdf"));
    ASSERT_TRUE(geotopo);
    EXPECT_EQ(geotopo->Facts().title, L"Geometrie und Topologie");
    EXPECT_EQ(geotopo->Facts().author, L"Martin Thoma");

    auto outline = OpenOk(Wide(corpus + "006-pdflatex-outline/pdflatex-outline.pdf"));
    ASSERT_TRUE(outline);
    // The outline is a flat list in reading order; the nesting is kept in each entry's level,
    // counted from 0.
    ASSERT_EQ(outline->Facts().outline.size(), 9u);
    EXPECT_EQ(outline->Facts().outline[0].title, L"Foo");
    EXPECT_EQ(outline->Facts().outline[0].page, 1);
    EXPECT_GT(outline->Facts().outline[0].top, 0);

    // Nested entries whose destinations are named.
    auto named = OpenOk(Wide(corpus + "014-outlines/mistitled_outlines_example.pdf"));
    ASSERT_TRUE(named);
    // A reference into the source's facts, valid only as long as `named` lives.
    const std::vector<SourceOutlineEntry>& entries = named->Facts().outline;
    ASSERT_EQ(entries.size(), 27u);
    EXPECT_EQ(entries[1].title, L"Second");
    EXPECT_EQ(entries[1].level, 1);
    EXPECT_EQ(entries[4].level, 2);
    // These destinations are given by name, so a right page and top show that the name was looked
    // up and the point turned into page space.
    EXPECT_EQ(entries[4].page, 2);
    EXPECT_NEAR(entries[4].top, 272.3, 0.1);

    auto link = OpenOk(Wide(corpus + "016-libre-office-link/libre-office-link.pdf"));
    ASSERT_TRUE(link);
    const PageContent page = Read(*link, 0);
    ASSERT_EQ(page.links.size(), 1u);
    EXPECT_EQ(page.links[0].uri, L"https://martin-thoma.com/");
}

// The PDF engine's open document reads as the file does.
TEST_F(PdfSourceTest, OpenDocumentOfThePdfEngine)
{
    const std::wstring path = Write("known.pdf", KnownPdf());
    PdfDocumentHandle document = nullptr;
    // The engine wants an answer that matches the number given, so the same 5 goes into both
    // arguments.
    ASSERT_EQ(PdfDocumentCreate(&document, 5, PdfVaultHandshakeAnswer(5)), 0u);
    const std::string narrow = fs::path(path).string();
    // The path is widened char by char to UTF-16, which holds for an ASCII path. The temporary
    // string lives until the call is over, so its c_str() is valid throughout.
    ASSERT_EQ(PdfDocumentSetPath(document, std::u16string(narrow.begin(), narrow.end()).c_str()), 0u);
    ASSERT_EQ(PdfDocumentLoad(document, u""), 0u);
    PdfObjectDBHandle database = nullptr;
    // The database can be had only after the path is set and the document loaded, hence the order
    // of these calls.
    ASSERT_EQ(PdfDocumentGetObjectDB(document, &database), 0u);
    {
        // The block ends the source's life before the document is closed, because the source reads
        // from the document's own database.
        std::unique_ptr<PdfSource> source;
        ASSERT_EQ(PdfSource::OpenDatabase(reinterpret_cast<uint64_t>(database), source), EngineStatusCode::Success);
        EXPECT_EQ(source->Facts().pageCount, 3);
        const PageContent page = Read(*source, 0);
        ASSERT_EQ(page.words.size(), 2u);
        EXPECT_EQ(page.words[0].text, L"Hello");
        EXPECT_EQ(page.paths.size(), 3u);
        EXPECT_EQ(page.links.size(), 2u);
    }
    EXPECT_EQ(PdfDocumentClose(document), 0u);

    std::unique_ptr<PdfSource> source;
    // The handle is stale now that its document is closed. It must be refused with a status, as
    // must 0, and the source stays null.
    EXPECT_NE(PdfSource::OpenDatabase(reinterpret_cast<uint64_t>(database), source), EngineStatusCode::Success);
    EXPECT_NE(PdfSource::OpenDatabase(0, source), EngineStatusCode::Success);
    EXPECT_FALSE(source);
}

// A chain of Form XObjects, each drawing the next `fanOut` times, the last a
// square; and a form that draws itself.
std::string NestedPdf(int depth, int fanOut = 1)
{
    // The objects are: 4 the form that draws itself, 5 to 4 + depth the chain, and 5 + depth the
    // page's content. Form 4 calls itself before it paints its square, so a reader without a stop
    // would never get as far as the square.
    std::vector<std::string> bodies = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Resources << /XObject << /X 5 0 R /S 4 0 R >> >> "
        "/Contents " +
            std::to_string(5 + depth) + " 0 R >>",
        Stream("/Type /XObject /Subtype /Form /BBox [0 0 200 100] /Resources << /XObject << /S 4 0 R >> >>",
               "/S Do 50 50 5 5 re f"),
    };
    // Form k is object 5 + k and draws object 6 + k. Each one's matrix moves its content 1 point
    // to the right, so the square's place tells how many forms were passed through. Only the last
    // one paints.
    for (int k = 0; k < depth; ++k) {
        const bool last = k + 1 == depth;
        bodies.push_back(Stream("/Type /XObject /Subtype /Form /BBox [0 0 200 100] /Matrix [1 0 0 1 1 0] "
                                "/Resources << /XObject << /X " +
                                    std::to_string(6 + k) + " 0 R >> >>",
                                last ? std::string("0 0 10 10 re f") : Repeated("/X Do ", fanOut)));
    }
    bodies.push_back(Stream("", "/X Do /S Do"));
    return nf_test::PdfFileOf(bodies);
}

TEST_F(PdfSourceTest, FormNestingIsBounded)
{
    {
        auto source = OpenOk(Write("shallow.pdf", NestedPdf(10)));
        ASSERT_TRUE(source);
        const PageContent page = Read(*source, 0);
        // The square, moved 1 point right by each of the ten forms, and the
        // self-drawing form's square once.
        ASSERT_EQ(page.paths.size(), 2u);
        // The square starts at x 0 and ten forms move it to 10. It is 10 points high at the foot
        // of the page, so it covers 90 to 100 from the top.
        ExpectBox(page.paths[0].box, {10, 90, 20, 100});
        ExpectBox(page.paths[1].box, {50, 45, 55, 50});
    }
    {
        // The chain is 20 forms deeper than the limit, so its square is never reached. The page as
        // a whole still reads with Success, and the form drawn after the chain is not lost.
        auto source = OpenOk(Write("deep.pdf", NestedPdf(kMaxNesting + 20)));
        ASSERT_TRUE(source);
        const PageContent page = Read(*source, 0);
        ASSERT_EQ(page.paths.size(), 1u);
        ExpectBox(page.paths[0].box, {50, 45, 55, 50});
    }
    // Forty forms each drawing the next twice: 2^39 squares unbounded.
    auto source = OpenOk(Write("wide.pdf", NestedPdf(40, 2)));
    ASSERT_TRUE(source);
    const PageContent page = Read(*source, 0);
    // The limit cuts the drawing short rather than throwing it away: some squares must have come
    // through, but no more than the cap for a page.
    EXPECT_GT(page.paths.size(), 1u);
    EXPECT_LE(page.paths.size(), size_t(kMaxPathsPerPage));
}

// A page that is only a gray image of rendered text: found scanned, and
// OCR reads its words back where they were drawn.
TEST_F(PdfSourceTest, OcrReadsScannedPage)
{
    // This first PDF exists only to be rendered. The scan made from it has no text at all, so any
    // word found later can come only from OCR.
    const std::string text = nf_test::PdfFileOf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 100] /Resources << /Font << /F1 4 0 R >> >> /Contents 5 0 R "
        ">>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        Stream("", "BT /F1 28 Tf 20 40 Td (Quick brown fox) Tj ET"),
    });
    std::unique_ptr<poppler::document> rendered(poppler::document::load_from_raw_data(text.data(), int(text.size())));
    ASSERT_TRUE(rendered);
    std::unique_ptr<poppler::page> first(rendered->create_page(0));
    poppler::page_renderer renderer;
    renderer.set_render_hints(poppler::page_renderer::antialiasing | poppler::page_renderer::text_antialiasing);
    renderer.set_image_format(poppler::image::format_gray8);
    // At 150 dots per inch the 300 by 100 point page is about 625 by 208 pixels, and the 28 point
    // text is large enough to be recognised.
    const poppler::image image = renderer.render_page(first.get(), 150, 150);
    ASSERT_TRUE(image.is_valid());
    std::string pixels;
    for (int y = 0; y < image.height(); ++y) {
        // A rendered row may be padded, so its stride is bytes_per_row while only width bytes are
        // taken. Rows of 8-bit gray in a PDF have no padding; copying the stride would skew the
        // picture.
        pixels.append(image.const_data() + size_t(y) * size_t(image.bytes_per_row()), size_t(image.width()));
    }
    // The image's matrix stretches it over the whole page, so a place on the scan equals the place
    // where the text was drawn.
    const std::string scan = nf_test::PdfFileOf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 100] /Resources << /XObject << /Im 4 0 R >> >> /Contents 5 0 "
        "R >>",
        Stream("/Type /XObject /Subtype /Image /Width " + std::to_string(image.width()) + " /Height " +
                   std::to_string(image.height()) + " /ColorSpace /DeviceGray /BitsPerComponent 8",
               pixels),
        Stream("", "q 300 0 0 100 0 0 cm /Im Do Q"),
    });
    auto source = OpenOk(Write("scan.pdf", scan));
    ASSERT_TRUE(source);
    const PageContent plain = Read(*source, 0);
    // Without an OCR mode the page is only reported as scanned; it gives no words, and ocrApplied
    // stays false.
    EXPECT_TRUE(plain.scanned);
    EXPECT_TRUE(plain.words.empty());
    EXPECT_FALSE(plain.ocrApplied);

    // Mode 1 reads pages without visible text, mode 2 pages found scanned:
    // this page is both.
    for (int32_t mode : {1, 2}) {
        ReadOptions options;
        options.useOcr = mode;
        // Leaving out the image bytes must not keep OCR from seeing the image.
        options.wantImages = false;
        const PageContent page = Read(*source, 0, options);
        EXPECT_TRUE(page.ocrApplied) << mode;
        ASSERT_EQ(page.words.size(), 3u) << mode;
        EXPECT_EQ(page.words[0].text, L"Quick");
        EXPECT_EQ(page.words[1].text, L"brown");
        EXPECT_EQ(page.words[2].text, L"fox");
        // The text was drawn at (20, 40), so its left edge is near 20 and its baseline near 100 -
        // 40 = 60. The tolerances are wide because OCR measures pixels, the font size above all.
        EXPECT_NEAR(page.words[0].box.left, 20, 3);
        EXPECT_NEAR(page.words[0].baseline, 60, 3);
        EXPECT_NEAR(page.words[0].fontSize, 28, 8);
        // A space is marked between words of the line and not after the last one.
        EXPECT_TRUE(page.words[0].spaceAfter);
        EXPECT_FALSE(page.words[2].spaceAfter);
    }
}

} // namespace
