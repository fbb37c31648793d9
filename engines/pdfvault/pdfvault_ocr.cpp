// Text recognition of scanned pages: each page drawn at 300 dpi, turned
// upright when it was scanned turned, levelled when its lines are skewed,
// read by tesseract, and its words
// written over the page as invisible text (render mode 3), one positioned
// word at a time, so that the page can be searched and a selection covers
// each word where it shows.
#include "engines/pdfvault/pdfvault_ocr.h"
#include "engines/glyphscan/glyphscan_skew.h"
#include "engines/npal/npal.h"
#include "engines/pdfvault/pdfvault.h"
#include "engines/pdfvault/pdfvault_content.h"
#include "engines/pdfvault/pdfvault_internal.h"
#include "engines/pdfvault/pdfvault_pages.h"
#include "engines/tessdriver/tesseract_driver.h"

#include <leptonica/allheaders.h>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pdfvault {
namespace {

constexpr double kDpi = 300;
// Tesseract's confidence (0 to 100) from which a word counts as sure.
constexpr float kConfident = 70;
// Every glyph of the text layer's font is this wide (thousandths of the
// size): the horizontal scaling then makes each word exactly as wide as
// it shows.
constexpr int kGlyphWidth = 500;
// How tall capitals and ascenders stand over the baseline, in sizes of the
// font: what tells the size from a line's ink.
constexpr double kAscent = 0.72;
// A word's advance runs past its ink by the side bearings of its first and
// last letters, about this much of the size each.
constexpr double kBearing = 0.03;
// The orientation detection's confidence (the margin of its best turn over
// the next) from which its answer is taken without a second look; below it
// the turns are compared by how surely their words read.
constexpr float kSureOrientation = 2.0F;
// Turning a page on the word confidences alone needs this much more mean
// confidence than reading it as drawn: a page of few or odd words reads
// about as badly every way.
constexpr int kTurnMargin = 10;
// Leptonica's confidence in a skew it finds, from which it is taken, and
// the least skew (degrees) that the reading is levelled for.
constexpr l_float32 kSureSkew = 3.0F;
constexpr double kLeastSkew = 0.5;
constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;

struct PixDeleter {
    void operator()(PIX* pix) const { pixDestroy(&pix); }
};
using PixPtr = std::unique_ptr<PIX, PixDeleter>;

// The drawing (BGR, or BGRA) as the 8-bit grey picture tesseract reads
// anyway.
PixPtr GreyOf(const PdfRaster& raster)
{
    const int bytes = raster.bitsPerPixel == 32 ? 4 : 3;
    PixPtr grey(pixCreate(raster.width, raster.height, 8));
    if (!grey)
        return grey;
    pixSetResolution(grey.get(), static_cast<int>(kDpi), static_cast<int>(kDpi));
    l_uint32* data = pixGetData(grey.get());
    const int words = pixGetWpl(grey.get());
    for (int y = 0; y < raster.height; ++y) {
        const uint8_t* row = raster.pixels.data() + static_cast<std::ptrdiff_t>(y) * raster.stride;
        l_uint32* line = data + static_cast<std::ptrdiff_t>(y) * words;
        for (int x = 0; x < raster.width; ++x)
            SET_DATA_BYTE(line, x, (row[bytes * x] + row[bytes * x + 1] + row[bytes * x + 2]) / 3);
    }
    return grey;
}

int Resolution(PIX* pix)
{
    const int dpi = pixGetYRes(pix);
    return dpi > 0 ? dpi : static_cast<int>(kDpi);
}

void Show(tesseract::TessBaseAPI& api, PIX* pix)
{
    api.SetImage(pix);
    api.SetSourceResolution(Resolution(pix));
}

// The quarter turns clockwise that stand the drawn page's text upright,
// told by tesseract's orientation data (`osd`); without that data, or when
// it is unsure, by reading the page each way and keeping the way its words
// read most surely, both at half the resolution. A page where the data finds
// too little text to tell is read as drawn.
int UprightTurns(tesseract::TessBaseAPI& reader, tesseract::TessBaseAPI* orientation, PIX* page)
{
    // Half the resolution tells the turn as surely, in two thirds of the time.
    const PixPtr small(pixScaleAreaMap2(page));
    if (!small)
        return 0;
    pixSetResolution(small.get(), Resolution(page) / 2, Resolution(page) / 2);
    if (orientation != nullptr) {
        Show(*orientation, small.get());
        int degrees = 0;
        float confidence = 0;
        // The detected clockwise turn of the page as drawn.
        const bool found = orientation->DetectOrientationScript(&degrees, &confidence, nullptr, nullptr);
        orientation->Clear();
        if (!found)
            return 0;
        if (confidence >= kSureOrientation)
            return (4 - (degrees / 90) % 4) % 4;
    }
    int best = 0;
    int bestConfidence = 0;
    for (int quarters = 0; quarters < 4; ++quarters) {
        const PixPtr turned(pixRotateOrth(small.get(), quarters));
        if (!turned)
            continue;
        Show(reader, turned.get());
        const int confidence = reader.Recognize(nullptr) == 0 ? reader.MeanTextConf() : 0;
        reader.Clear();
        if (quarters == 0 || confidence > bestConfidence + (best == 0 ? kTurnMargin : 0)) {
            best = quarters;
            bestConfidence = confidence;
        }
    }
    return best;
}

// The skew of the upright page's lines, in degrees clockwise, or 0 when
// it is too small to matter or cannot be told. Tesseract follows a slight
// skew itself, but loses whole pages of lines a few degrees off level.
double SkewOf(PIX* upright)
{
    const PixPtr ink(pixConvertTo1(upright, 160));
    const std::optional<float> turn = glyphscan::LevellingTurn(ink.get(), kSureSkew);
    return turn && std::abs(*turn) >= kLeastSkew ? -*turn : 0;
}

PixPtr Levelled(PIX* upright, double skewDegrees)
{
    PixPtr level(pixRotate(upright, static_cast<l_float32>(-skewDegrees * kRadiansPerDegree), L_ROTATE_AREA_MAP,
                           L_BRING_IN_WHITE, 0, 0));
    if (level)
        pixCopyResolution(level.get(), upright);
    return level;
}

struct OcrWord {
    std::u16string text;
    // Pixels of the page as read (upright and level), y down.
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    // The baseline under the word and the top of its line's ink.
    double baseline = 0;
    int lineTop = 0;
    float confidence = 0;
};

std::vector<OcrWord> ReadWords(tessdriver::TesseractDriver& driver, PIX* page)
{
    std::vector<OcrWord> words;
    if (!driver.Recognise(page))
        return words;
    for (const tessdriver::RecognisedWord& read : driver.TakeWords()) {
        OcrWord word;
        word.text = norva::pal::ToUTF16(norva::pal::ToUCS2(read.text, norva::pal::kUtf8CodePage));
        word.left = read.left;
        word.top = read.top;
        word.right = read.right;
        word.bottom = read.bottom;
        word.confidence = read.confidence;
        word.baseline = read.baseline;
        word.lineTop = read.lineTop;
        if (!word.text.empty() && word.right > word.left && word.bottom > word.top)
            words.push_back(std::move(word));
    }
    return words;
}

// Points of the page as read (y down) to the page's user space: back
// through the levelling of its lines and the turn that stood the drawing
// upright, then through the page's crop box and its own quarter turn.
struct ReadToUser {
    double llx = 0, lly = 0, urx = 0, ury = 0;
    int rotation = 0;
    // The clockwise quarter turns from the drawn page to the upright one,
    // the upright page's size in points, and the clockwise skew of its
    // lines, which the levelling turned back about the page's centre.
    int quarters = 0;
    double width = 0;
    double height = 0;
    double skewDegrees = 0;

    void Map(double x, double y, double& ux, double& uy) const
    {
        const double angle = skewDegrees * kRadiansPerDegree;
        const double dx = x - width / 2, dy = y - height / 2;
        FromUpright(width / 2 + dx * std::cos(angle) - dy * std::sin(angle),
                    height / 2 + dx * std::sin(angle) + dy * std::cos(angle), ux, uy);
    }
    // The user-space directions of the upright page's right and up. Words
    // are written level on the upright page, skewed lines or not: text
    // extraction takes text a few degrees off level for a column of single
    // letters, read backwards.
    void Axes(double& a, double& b, double& c, double& d) const
    {
        double x0, y0, x1, y1, x2, y2;
        FromUpright(0, 0, x0, y0);
        FromUpright(1, 0, x1, y1);
        FromUpright(0, -1, x2, y2);
        a = x1 - x0;
        b = y1 - y0;
        c = x2 - x0;
        d = y2 - y0;
    }

private:
    void FromUpright(double x, double y, double& ux, double& uy) const
    {
        // Turning the upright page on clockwise until it is as drawn.
        double w = width, h = height;
        for (int turn = 0; turn < (4 - quarters) % 4; ++turn) {
            const double turnedX = h - y;
            y = x;
            x = turnedX;
            std::swap(w, h);
        }
        switch (rotation) {
        case 90:
            ux = llx + y;
            uy = lly + x;
            break;
        case 180:
            ux = urx - x;
            uy = lly + y;
            break;
        case 270:
            ux = urx - y;
            uy = ury - x;
            break;
        default:
            ux = llx + x;
            uy = ury - y;
            break;
        }
    }
};

ReadToUser MappingOf(QPDFPageObjectHelper& page, int quarters, double skewDegrees, PIX* upright)
{
    const QPDFObjectHandle::Rectangle box = page.getCropBox(false).getArrayAsRectangle();
    ReadToUser map;
    map.llx = std::min(box.llx, box.urx);
    map.urx = std::max(box.llx, box.urx);
    map.lly = std::min(box.lly, box.ury);
    map.ury = std::max(box.lly, box.ury);
    QPDFObjectHandle rotate = page.getAttribute("/Rotate", false);
    const long long quarter = rotate.isInteger() ? rotate.getIntValue() : 0;
    map.rotation = static_cast<int>(((quarter % 360) + 360) % 360);
    map.quarters = quarters;
    map.width = pixGetWidth(upright) * 72.0 / Resolution(upright);
    map.height = pixGetHeight(upright) * 72.0 / Resolution(upright);
    map.skewDegrees = skewDegrees;
    return map;
}

// The text layer's font: a composite font whose glyphs are all blank, so
// that any character tesseract reads can be written and copied back out.
// Each character gets the next character code of the document (two bytes,
// from 1); the font's map back to Unicode is written once every page has
// been read.
class TextLayerFont {
public:
    explicit TextLayerFont(QPDF& pdf) : m_pdf(pdf) {}

    bool Made() const { return m_font.isInitialized(); }
    QPDFObjectHandle Font();
    // The word as a hexadecimal string of its codes, and how many there are.
    std::string Codes(const std::u16string& text, std::size_t& count);
    void Finish();

private:
    QPDF& m_pdf;
    QPDFObjectHandle m_font;
    QPDFObjectHandle m_descendant;
    std::map<char32_t, uint16_t> m_codes;
    std::vector<char32_t> m_characters{0};
};

std::vector<char32_t> CodePoints(const std::u16string& text)
{
    std::vector<char32_t> points;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            points.push_back(0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit < 0xE000) {
            points.push_back(0xFFFD);
        } else {
            points.push_back(unit);
        }
    }
    return points;
}

std::string Hex4(unsigned value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04X", value & 0xFFFFU);
    return text;
}

std::string Utf16Hex(char32_t point)
{
    if (point < 0x10000)
        return Hex4(point);
    const char32_t high = 0xD800 + ((point - 0x10000) >> 10);
    const char32_t low = 0xDC00 + ((point - 0x10000) & 0x3FF);
    return Hex4(high) + Hex4(low);
}

void PutUint16(std::string& out, unsigned value)
{
    out += static_cast<char>((value >> 8) & 0xFF);
    out += static_cast<char>(value & 0xFF);
}

void PutUint32(std::string& out, uint32_t value)
{
    PutUint16(out, value >> 16);
    PutUint16(out, value & 0xFFFF);
}

uint32_t TableSum(const std::string& table)
{
    uint32_t sum = 0;
    for (std::size_t i = 0; i < table.size(); i += 4) {
        uint32_t word = 0;
        for (std::size_t j = 0; j < 4; ++j)
            word = (word << 8) | (i + j < table.size() ? static_cast<uint8_t>(table[i + j]) : 0U);
        sum += word;
    }
    return sum;
}

// A TrueType program of two glyphs, the missing glyph and a blank one,
// neither with an outline; the text layer only ever shows the blank one.
std::string BlankTrueType()
{
    std::map<std::string, std::string> tables;
    std::string& cmap = tables["cmap"];
    // One format 4 subtable that maps nothing: its closing segment alone.
    PutUint16(cmap, 0);
    PutUint16(cmap, 1);
    PutUint16(cmap, 3);
    PutUint16(cmap, 1);
    PutUint32(cmap, 12);
    for (unsigned value : {4U, 24U, 0U, 2U, 2U, 0U, 0U, 0xFFFFU, 0U, 0xFFFFU, 1U, 0U})
        PutUint16(cmap, value);
    tables["glyf"] = std::string();
    std::string& head = tables["head"];
    PutUint32(head, 0x00010000);
    PutUint32(head, 0x00010000);
    PutUint32(head, 0); // the whole file's checksum adjustment, set below
    PutUint32(head, 0x5F0F3CF5);
    PutUint16(head, 0x000B);
    PutUint16(head, 1000);
    head.append(16, '\0');
    for (unsigned value : {0U, 0U, 0U, 0U, 0U, 8U, 2U, 0U, 0U})
        PutUint16(head, value);
    std::string& hhea = tables["hhea"];
    PutUint32(hhea, 0x00010000);
    for (unsigned value :
         {718U, 0x10000U - 207U, 0U, unsigned(kGlyphWidth), 0U, 0U, 0U, 1U, 0U, 0U, 0U, 0U, 0U, 0U, 0U, 2U})
        PutUint16(hhea, value);
    std::string& hmtx = tables["hmtx"];
    for (int glyph = 0; glyph < 2; ++glyph) {
        PutUint16(hmtx, kGlyphWidth);
        PutUint16(hmtx, 0);
    }
    std::string& loca = tables["loca"];
    for (int glyph = 0; glyph <= 2; ++glyph)
        PutUint16(loca, 0);
    std::string& maxp = tables["maxp"];
    PutUint32(maxp, 0x00010000);
    for (unsigned value : {2U, 0U, 0U, 0U, 0U, 2U, 0U, 0U, 0U, 0U, 0U, 0U, 0U, 0U})
        PutUint16(maxp, value);
    std::string& name = tables["name"];
    for (unsigned value : {0U, 0U, 6U})
        PutUint16(name, value);
    std::string& post = tables["post"];
    PutUint32(post, 0x00030000);
    PutUint32(post, 0);
    PutUint16(post, 0x10000U - 100U);
    PutUint16(post, 50);
    PutUint32(post, 0);
    post.append(16, '\0');

    const unsigned count = static_cast<unsigned>(tables.size());
    std::string font;
    PutUint32(font, 0x00010000);
    unsigned power = 1, log = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++log;
    }
    for (unsigned value : {count, power * 16, log, count * 16 - power * 16})
        PutUint16(font, value);
    uint32_t offset = 12 + 16 * count;
    std::string body;
    for (const auto& [tag, table] : tables) {
        font += tag;
        PutUint32(font, TableSum(table));
        PutUint32(font, offset);
        PutUint32(font, static_cast<uint32_t>(table.size()));
        std::string padded = table;
        padded.append((4 - padded.size() % 4) % 4, '\0');
        body += padded;
        offset += static_cast<uint32_t>(padded.size());
    }
    const std::size_t headAt = 12 + 16 * count + [&] {
        std::size_t at = 0;
        for (const auto& [tag, table] : tables) {
            if (tag == "head")
                break;
            at += (table.size() + 3) / 4 * 4;
        }
        return at;
    }();
    font += body;
    const uint32_t adjustment = 0xB1B0AFBAU - TableSum(font);
    for (int i = 0; i < 4; ++i)
        font[headAt + 8 + static_cast<std::size_t>(i)] = static_cast<char>((adjustment >> (24 - 8 * i)) & 0xFF);
    return font;
}

QPDFObjectHandle TextLayerFont::Font()
{
    if (m_font.isInitialized())
        return m_font;
    const auto name = [](const char* text) { return QPDFObjectHandle::newName(text); };
    const auto integer = [](long long value) { return QPDFObjectHandle::newInteger(value); };
    QPDFObjectHandle program = QPDFObjectHandle::newStream(&m_pdf, BlankTrueType());
    QPDFObjectHandle descriptor = QPDFObjectHandle::newDictionary();
    descriptor.replaceKey("/Type", name("/FontDescriptor"));
    descriptor.replaceKey("/FontName", name("/NFBlank"));
    descriptor.replaceKey("/Flags", integer(4));
    QPDFObjectHandle bbox = QPDFObjectHandle::newArray();
    for (long long value : {0LL, -207LL, static_cast<long long>(kGlyphWidth), 718LL})
        bbox.appendItem(integer(value));
    descriptor.replaceKey("/FontBBox", bbox);
    descriptor.replaceKey("/ItalicAngle", integer(0));
    descriptor.replaceKey("/Ascent", integer(718));
    descriptor.replaceKey("/Descent", integer(-207));
    descriptor.replaceKey("/CapHeight", integer(718));
    descriptor.replaceKey("/StemV", integer(80));
    descriptor.replaceKey("/FontFile2", program);

    QPDFObjectHandle system = QPDFObjectHandle::newDictionary();
    system.replaceKey("/Registry", QPDFObjectHandle::newString("Adobe"));
    system.replaceKey("/Ordering", QPDFObjectHandle::newString("Identity"));
    system.replaceKey("/Supplement", integer(0));
    QPDFObjectHandle descendant = QPDFObjectHandle::newDictionary();
    descendant.replaceKey("/Type", name("/Font"));
    descendant.replaceKey("/Subtype", name("/CIDFontType2"));
    descendant.replaceKey("/BaseFont", name("/NFBlank"));
    descendant.replaceKey("/CIDSystemInfo", system);
    descendant.replaceKey("/FontDescriptor", m_pdf.makeIndirectObject(descriptor));
    descendant.replaceKey("/DW", integer(kGlyphWidth));
    m_descendant = m_pdf.makeIndirectObject(descendant);

    QPDFObjectHandle font = QPDFObjectHandle::newDictionary();
    font.replaceKey("/Type", name("/Font"));
    font.replaceKey("/Subtype", name("/Type0"));
    font.replaceKey("/BaseFont", name("/NFBlank"));
    font.replaceKey("/Encoding", name("/Identity-H"));
    QPDFObjectHandle descendants = QPDFObjectHandle::newArray();
    descendants.appendItem(m_descendant);
    font.replaceKey("/DescendantFonts", descendants);
    m_font = m_pdf.makeIndirectObject(font);
    return m_font;
}

std::string TextLayerFont::Codes(const std::u16string& text, std::size_t& count)
{
    std::string hex = "<";
    count = 0;
    for (const char32_t point : CodePoints(text)) {
        auto found = m_codes.find(point);
        if (found == m_codes.end()) {
            // Past the last two-byte code a character has no code of its
            // own: it shows as the missing glyph and copies as nothing.
            const uint16_t code = m_characters.size() <= 0xFFFF ? static_cast<uint16_t>(m_characters.size()) : 0;
            if (code != 0)
                m_characters.push_back(point);
            found = m_codes.emplace(point, code).first;
        }
        hex += Hex4(found->second);
        ++count;
    }
    return hex + ">";
}

void TextLayerFont::Finish()
{
    if (!m_font.isInitialized())
        return;
    std::string map = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                      "/CMapName /NFBlank-UCS def\n/CMapType 2 def\n"
                      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    // Blocks of at most 100 entries, as a CMap's grammar allows.
    for (std::size_t first = 1; first < m_characters.size(); first += 100) {
        const std::size_t last = std::min(m_characters.size(), first + 100);
        map += std::to_string(last - first) + " beginbfchar\n";
        for (std::size_t code = first; code < last; ++code)
            map += "<" + Hex4(static_cast<unsigned>(code)) + "> <" + Utf16Hex(m_characters[code]) + ">\n";
        map += "endbfchar\n";
    }
    map += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    m_font.replaceKey("/ToUnicode", QPDFObjectHandle::newStream(&m_pdf, map));
    // Code 0 is the missing glyph, every other code the blank one.
    std::string glyphs;
    for (std::size_t code = 0; code < m_characters.size(); ++code)
        PutUint16(glyphs, code == 0 ? 0 : 1);
    m_descendant.replaceKey("/CIDToGIDMap", QPDFObjectHandle::newStream(&m_pdf, glyphs));
}

// The text layer of one page's words.
std::string TextLayer(const std::vector<OcrWord>& words, const ReadToUser& map, const std::string& fontName,
                      TextLayerFont& font, int dpi)
{
    double a, b, c, d;
    map.Axes(a, b, c, d);
    std::string content = "q BT 3 Tr\n";
    for (const OcrWord& word : words) {
        std::size_t count = 0;
        const std::string codes = font.Codes(word.text, count);
        const double toPoints = 72.0 / dpi;
        const double ascender = (word.baseline - std::min(word.lineTop, word.top)) * toPoints;
        const double size = std::max(1.0, ascender / kAscent);
        const double width = (word.right - word.left) * toPoints + 2 * kBearing * size;
        const double glyphs = static_cast<double>(count) * kGlyphWidth / 1000.0 * size;
        const double scale = glyphs > 0 ? 100.0 * width / glyphs : 100.0;
        double x, y;
        map.Map(word.left * toPoints - kBearing * size, word.baseline * toPoints, x, y);
        content += fontName + " " + Number(size) + " Tf " + Number(scale) + " Tz " + Number(a) + " " + Number(b) + " " +
                   Number(c) + " " + Number(d) + " " + Number(x) + " " + Number(y) + " Tm " + codes + " Tj\n";
    }
    content += "ET Q\n";
    return content;
}

} // namespace
} // namespace pdfvault

using namespace pdfvault;

// One recognition stands behind every engine choice here.
int32_t SetupOCREngine(uint32_t /*engine*/)
{
    return 0;
}

// With the auto-rotation flag, a page scanned turned is read turned
// upright, its words placed back where they show on the page as it is: the
// page itself is never turned. Without it, pages are read as drawn.
EngineStatus PdfDocumentRecognize(PdfDocumentHandle document, const char16_t* language, uint8_t always,
                                  int32_t /*ocrType*/, uint8_t autoRotate, int32_t /*imageCompression*/, void* context)
{
    std::string code;
    if (!Utf8FromUtf16(language, code))
        return EngineStatusCode::BadData;
    auto* details = static_cast<OCRDocumentDetails*>(context);
    return WithDocument(document, [&](Document& d) -> EngineStatus {
        if (!d.pdf)
            return EngineStatusCode::UnavailableAction;
        // The automatic language reads English here; a language that
        // cannot be read fails before any page is touched.
        tessdriver::TesseractDriver driver;
        std::string reason;
        if (const EngineStatus opened = driver.Open(code, tessdriver::Automatic::English, reason);
            opened != EngineStatusCode::Success)
            return opened;
        // The orientation data is optional: without it the turns are
        // compared by reading.
        std::unique_ptr<tesseract::TessBaseAPI> orientation;
        if (autoRotate != 0) {
            orientation = std::make_unique<tesseract::TessBaseAPI>();
            if (orientation->Init(nullptr, "osd", tesseract::OEM_TESSERACT_ONLY) != 0)
                orientation.reset();
            else
                orientation->SetPageSegMode(tesseract::PSM_OSD_ONLY);
        }
        TextLayerFont font(*d.pdf);
        QPDFPageDocumentHelper pages(*d.pdf);
        // Resources a page takes from its ancestors become its own, so that
        // the font joins the page's resources without hiding the others.
        pages.pushInheritedAttributesToPage();
        for (QPDFPageObjectHelper& page : pages.getAllPages()) {
            std::vector<OcrWord> words;
            int quarters = 0;
            double skew = 0;
            PixPtr upright;
            const EngineStatus status = WithPageObject(document, page.getObjectHandle(), [&](PageContext& shown) {
                if (always == 0 && !IsScannedPage(shown))
                    return EngineStatusCode::Success;
                PdfRaster drawn;
                RenderRegion(shown, kDpi, -1, -1, -1, -1, false, true, drawn);
                if (drawn.width <= 0 || drawn.height <= 0)
                    return EngineStatusCode::Success;
                PixPtr grey = GreyOf(drawn);
                if (!grey)
                    return EngineStatusCode::NotEnoughMemory;
                quarters = autoRotate != 0 ? UprightTurns(driver.Api(), orientation.get(), grey.get()) : 0;
                upright = quarters == 0 ? std::move(grey) : PixPtr(pixRotateOrth(grey.get(), quarters));
                if (!upright)
                    return EngineStatusCode::NotEnoughMemory;
                skew = SkewOf(upright.get());
                const PixPtr level = skew != 0 ? Levelled(upright.get(), skew) : nullptr;
                if (!level)
                    skew = 0;
                words = ReadWords(driver, level ? level.get() : upright.get());
                return EngineStatusCode::Success;
            });
            if (status != EngineStatusCode::Success)
                return status;
            OCRPageDetails counts;
            counts.wordCount = static_cast<uint32_t>(words.size());
            counts.confidentWordCount = static_cast<uint32_t>(
                std::count_if(words.begin(), words.end(), [](const OcrWord& w) { return w.confidence >= kConfident; }));
            if (!words.empty()) {
                QPDFObjectHandle dict = page.getObjectHandle();
                QPDFObjectHandle resources = DirectDictionaryEntry(dict, "/Resources");
                QPDFObjectHandle fonts = DirectDictionaryEntry(resources, "/Font");
                const std::string fontName = FreeName(fonts, "/NFText");
                fonts.replaceKey(fontName, font.Font());
                page.addPageContents(QPDFObjectHandle::newStream(d.pdf.get(), "q\n"), true);
                page.addPageContents(
                    QPDFObjectHandle::newStream(d.pdf.get(),
                                                "Q\n" + TextLayer(words, MappingOf(page, quarters, skew, upright.get()),
                                                                  fontName, font, Resolution(upright.get()))),
                    false);
                NoteEdit();
                d.dirty = true;
            }
            if (details != nullptr) {
                details->pages.push_back(counts);
                details->totals.wordCount += counts.wordCount;
                details->totals.confidentWordCount += counts.confidentWordCount;
            }
        }
        font.Finish();
        return EngineStatusCode::Success;
    });
}
