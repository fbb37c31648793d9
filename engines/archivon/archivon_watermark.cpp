// The watermark: a TrueType font of the system embedded whole, with the
// WinAnsi encoding (which maps its codes to Unicode for every level), and
// one more content stream on each page.
#include "engines/archivon/archivon_watermark.h"

#include "engines/archivon/archivon_pdf.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

namespace archivon {

namespace {

const char* const kSansFonts[] = {
    "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};
const char* const kSerifFonts[] = {
    "/usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf",
};

// The code points of WinAnsi codes 128 to 159 (0: none).
constexpr uint16_t kWinAnsiHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2014, 0x2013, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

uint32_t UnicodeOfCode(int code)
{
    return code >= 128 && code < 160 ? kWinAnsiHigh[code - 128] : static_cast<uint32_t>(code);
}

char CodeOfUnicode(uint32_t c)
{
    if ((c >= 32 && c < 127) || (c >= 160 && c <= 255)) {
        return static_cast<char>(c);
    }
    for (int i = 0; i < 32; ++i) {
        if (kWinAnsiHigh[i] != 0 && kWinAnsiHigh[i] == c) {
            return static_cast<char>(128 + i);
        }
    }
    return '?';
}

std::string ToWinAnsi(const std::string& utf8)
{
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        uint32_t c = length == 1 ? lead : lead & (0xFFu >> (length + 1));
        for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k) {
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        }
        out += CodeOfUnicode(c);
        i += length;
    }
    return out;
}

// The metrics of a TrueType file that a simple font dictionary needs.
class TrueType {
public:
    static std::optional<TrueType> Load(const char* path)
    {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            return std::nullopt;
        }
        TrueType font;
        font.m_data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (!font.Parse()) {
            return std::nullopt;
        }
        return font;
    }

    const std::string& Data() const { return m_data; }
    int UnitsPerEm() const { return m_unitsPerEm; }
    int Ascent() const { return Scaled(m_ascent); }
    int Descent() const { return Scaled(m_descent); }
    std::vector<int> BoundingBox() const
    {
        return {Scaled(m_box[0]), Scaled(m_box[1]), Scaled(m_box[2]), Scaled(m_box[3])};
    }
    // The advance of a character in thousandths of the font size.
    int Width(uint32_t c) const
    {
        const unsigned glyph = Glyph(c);
        if (m_metrics == 0) {
            return 0;
        }
        const unsigned index = glyph < m_metrics ? glyph : m_metrics - 1;
        return Scaled(static_cast<int>(U16(m_hmtx + index * 4)));
    }

private:
    unsigned U16(std::size_t at) const
    {
        return at + 2 <= m_data.size()
                   ? (static_cast<unsigned char>(m_data[at]) << 8) | static_cast<unsigned char>(m_data[at + 1])
                   : 0;
    }
    int S16(std::size_t at) const { return static_cast<int16_t>(U16(at)); }
    uint32_t U32(std::size_t at) const { return (static_cast<uint32_t>(U16(at)) << 16) | U16(at + 2); }
    int Scaled(int units) const { return m_unitsPerEm > 0 ? units * 1000 / m_unitsPerEm : units; }

    std::size_t Table(const char* tag) const
    {
        const unsigned count = U16(4);
        for (unsigned i = 0; i < count; ++i) {
            const std::size_t entry = 12 + i * 16;
            if (m_data.compare(entry, 4, tag) == 0) {
                return U32(entry + 8);
            }
        }
        return 0;
    }

    bool Parse()
    {
        const std::size_t head = Table("head");
        const std::size_t hhea = Table("hhea");
        m_hmtx = Table("hmtx");
        const std::size_t cmap = Table("cmap");
        if (head == 0 || hhea == 0 || m_hmtx == 0 || cmap == 0) {
            return false;
        }
        m_unitsPerEm = static_cast<int>(U16(head + 18));
        for (int i = 0; i < 4; ++i) {
            m_box[i] = S16(head + 36 + static_cast<std::size_t>(i) * 2);
        }
        m_ascent = S16(hhea + 4);
        m_descent = S16(hhea + 6);
        m_metrics = U16(hhea + 34);
        for (unsigned i = 0, count = U16(cmap + 2); i < count; ++i) {
            const std::size_t record = cmap + 4 + i * 8;
            if (U16(record) == 3 && U16(record + 2) == 1) {
                m_format4 = cmap + U32(record + 4);
            }
        }
        return m_format4 != 0 && U16(m_format4) == 4 && m_unitsPerEm > 0;
    }

    unsigned Glyph(uint32_t c) const
    {
        const unsigned segments = U16(m_format4 + 6) / 2;
        const std::size_t ends = m_format4 + 14;
        const std::size_t starts = ends + segments * 2 + 2;
        const std::size_t deltas = starts + segments * 2;
        const std::size_t offsets = deltas + segments * 2;
        for (unsigned s = 0; s < segments; ++s) {
            if (c > U16(ends + s * 2) || c < U16(starts + s * 2)) {
                continue;
            }
            const unsigned offset = U16(offsets + s * 2);
            if (offset == 0) {
                return (c + U16(deltas + s * 2)) & 0xFFFF;
            }
            const unsigned glyph = U16(offsets + s * 2 + offset + (c - U16(starts + s * 2)) * 2);
            return glyph == 0 ? 0 : (glyph + U16(deltas + s * 2)) & 0xFFFF;
        }
        return 0;
    }

    std::string m_data;
    int m_unitsPerEm = 0;
    int m_ascent = 0;
    int m_descent = 0;
    int m_box[4] = {0, 0, 0, 0};
    unsigned m_metrics = 0;
    std::size_t m_hmtx = 0;
    std::size_t m_format4 = 0;
};

QPDFObjectHandle IntegerArray(const std::vector<int>& values)
{
    QPDFObjectHandle array = QPDFObjectHandle::newArray();
    for (int value : values) {
        array.appendItem(QPDFObjectHandle::newInteger(value));
    }
    return array;
}

QPDFObjectHandle FontDictionary(QPDF& pdf, const TrueType& font, const std::string& name,
                                std::vector<int>& widths)
{
    for (int code = 32; code <= 255; ++code) {
        widths.push_back(font.Width(UnicodeOfCode(code)));
    }
    QPDFObjectHandle program = QPDFObjectHandle::newStream(&pdf, font.Data());
    program.getDict().replaceKey("/Length1", QPDFObjectHandle::newInteger(static_cast<long long>(font.Data().size())));
    QPDFObjectHandle descriptor = QPDFObjectHandle::newDictionary();
    descriptor.replaceKey("/Type", QPDFObjectHandle::newName("/FontDescriptor"));
    descriptor.replaceKey("/FontName", QPDFObjectHandle::newName("/" + name));
    descriptor.replaceKey("/Flags", QPDFObjectHandle::newInteger(32)); // non-symbolic
    descriptor.replaceKey("/FontBBox", IntegerArray(font.BoundingBox()));
    descriptor.replaceKey("/ItalicAngle", QPDFObjectHandle::newInteger(0));
    descriptor.replaceKey("/Ascent", QPDFObjectHandle::newInteger(font.Ascent()));
    descriptor.replaceKey("/Descent", QPDFObjectHandle::newInteger(font.Descent()));
    descriptor.replaceKey("/CapHeight", QPDFObjectHandle::newInteger(font.Ascent()));
    descriptor.replaceKey("/StemV", QPDFObjectHandle::newInteger(80));
    descriptor.replaceKey("/FontFile2", program);
    QPDFObjectHandle dictionary = QPDFObjectHandle::newDictionary();
    dictionary.replaceKey("/Type", QPDFObjectHandle::newName("/Font"));
    dictionary.replaceKey("/Subtype", QPDFObjectHandle::newName("/TrueType"));
    dictionary.replaceKey("/BaseFont", QPDFObjectHandle::newName("/" + name));
    dictionary.replaceKey("/FirstChar", QPDFObjectHandle::newInteger(32));
    dictionary.replaceKey("/LastChar", QPDFObjectHandle::newInteger(255));
    dictionary.replaceKey("/Widths", IntegerArray(widths));
    dictionary.replaceKey("/Encoding", QPDFObjectHandle::newName("/WinAnsiEncoding"));
    dictionary.replaceKey("/FontDescriptor", pdf.makeIndirectObject(descriptor));
    return pdf.makeIndirectObject(dictionary);
}

// The colour operators of the watermark in the output intent's space.
std::string ColourOperators(int32_t colour, ProfileSpace intent)
{
    const double r = (colour & 0xFF) / 255.0;
    const double g = ((colour >> 8) & 0xFF) / 255.0;
    const double b = ((colour >> 16) & 0xFF) / 255.0;
    char text[160];
    if (intent == ProfileSpace::Cmyk) {
        const double k = 1 - std::max(r, std::max(g, b));
        const double d = k < 1 ? 1 - k : 1;
        std::snprintf(text, sizeof text, "%.3f %.3f %.3f %.3f k %.3f %.3f %.3f %.3f K", (1 - r - k) / d,
                      (1 - g - k) / d, (1 - b - k) / d, k, (1 - r - k) / d, (1 - g - k) / d, (1 - b - k) / d, k);
    } else if (intent == ProfileSpace::Gray) {
        const double y = 0.299 * r + 0.587 * g + 0.114 * b;
        std::snprintf(text, sizeof text, "%.3f g %.3f G", y, y);
    } else {
        std::snprintf(text, sizeof text, "%.3f %.3f %.3f rg %.3f %.3f %.3f RG", r, g, b, r, g, b);
    }
    return text;
}

std::string PdfString(const std::string& bytes)
{
    std::string out = "(";
    for (char c : bytes) {
        if (c == '(' || c == ')' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + ")";
}

// A link over the watermark's area, the text's box turned by the angle.
void AddLink(QPDF& pdf, QPDFObjectHandle page, const std::string& url, double cx, double cy, double halfX,
             double halfY)
{
    QPDFObjectHandle action = QPDFObjectHandle::newDictionary();
    action.replaceKey("/S", QPDFObjectHandle::newName("/URI"));
    action.replaceKey("/URI", QPDFObjectHandle::newString(url));
    QPDFObjectHandle link = QPDFObjectHandle::newDictionary();
    link.replaceKey("/Type", QPDFObjectHandle::newName("/Annot"));
    link.replaceKey("/Subtype", QPDFObjectHandle::newName("/Link"));
    link.replaceKey("/Rect", QPDFObjectHandle::newArray(
                                 QPDFObjectHandle::Rectangle(cx - halfX, cy - halfY, cx + halfX, cy + halfY)));
    link.replaceKey("/F", QPDFObjectHandle::newInteger(kAnnotationPrint));
    link.replaceKey("/Border", IntegerArray({0, 0, 0}));
    link.replaceKey("/A", action);
    QPDFObjectHandle annotations = page.getKey("/Annots");
    if (!annotations.isArray()) {
        annotations = QPDFObjectHandle::newArray();
        page.replaceKey("/Annots", annotations);
    }
    annotations.appendItem(pdf.makeIndirectObject(link));
}

} // namespace

void ApplyWatermark(QPDF& pdf, const Watermark& watermark, ProfileSpace intent, Findings& findings)
{
    std::optional<TrueType> font;
    std::string path;
    for (const char* candidate : watermark.serif ? kSerifFonts : kSansFonts) {
        font = TrueType::Load(candidate);
        if (font) {
            path = candidate;
            break;
        }
    }
    if (!font) {
        findings.Add(Rule::WatermarkFont, "the watermark was not applied");
        return;
    }
    std::string name = path.substr(path.rfind('/') + 1);
    name = name.substr(0, name.rfind('.'));
    std::vector<int> widths;
    QPDFObjectHandle fontObject = FontDictionary(pdf, *font, name, widths);
    const std::string codes = ToWinAnsi(watermark.text);
    double units = 0;
    for (char c : codes) {
        const unsigned code = static_cast<unsigned char>(c);
        units += code >= 32 ? widths[code - 32] : 0;
    }
    const double radians = watermark.angle * 3.14159265358979 / 180.0;
    const double cosine = std::cos(radians);
    const double sine = std::sin(radians);
    const int mode = watermark.fill && watermark.stroke ? 2 : (watermark.stroke ? 1 : 0);
    for (QPDFObjectHandle page : pdf.getAllPages()) {
        QPDFPageObjectHelper helper(page);
        const QPDFObjectHandle::Rectangle box = helper.getTrimBox().getArrayAsRectangle();
        const double width = box.urx - box.llx;
        const double height = box.ury - box.lly;
        double size = units > 0 ? 0.6 * std::min(width, height) * 1000.0 / units : 12;
        size = std::max(6.0, std::min(size, 160.0));
        const double length = units * size / 1000.0;
        const double cx = box.llx + width / 2;
        const double cy = box.lly + height / 2;
        // The text's centre, half a length back along the baseline and a third of the size down.
        const double x = cx - cosine * length / 2 + sine * size / 3;
        const double y = cy - sine * length / 2 - cosine * size / 3;
        char matrix[160];
        std::snprintf(matrix, sizeof matrix, "%.4f %.4f %.4f %.4f %.2f %.2f Tm", cosine, sine, -sine, cosine, x, y);
        char setup[64];
        std::snprintf(setup, sizeof setup, "%.2f w /ArchivonWm %.2f Tf %d Tr ", watermark.lineWeight, size, mode);
        const std::string content = "q " + ColourOperators(watermark.colour, intent) + " " + setup + "BT " + matrix +
                                    " " + PdfString(codes) + " Tj ET Q\n";
        QPDFObjectHandle resources = helper.getAttribute("/Resources", true);
        if (!resources.isDictionary()) {
            resources = QPDFObjectHandle::newDictionary();
            page.replaceKey("/Resources", resources);
        }
        QPDFObjectHandle fonts = resources.getKey("/Font");
        if (!fonts.isDictionary()) {
            fonts = QPDFObjectHandle::newDictionary();
            resources.replaceKey("/Font", fonts);
        }
        fonts.replaceKey("/ArchivonWm", fontObject);
        if (watermark.background) {
            helper.addPageContents(QPDFObjectHandle::newStream(&pdf, content), true);
        } else {
            // The page's own graphics state is closed before the watermark is drawn.
            helper.addPageContents(QPDFObjectHandle::newStream(&pdf, "q\n"), true);
            helper.addPageContents(QPDFObjectHandle::newStream(&pdf, "Q\n" + content), false);
        }
        if (!watermark.url.empty()) {
            AddLink(pdf, page, watermark.url, cx, cy,
                    std::fabs(cosine) * length / 2 + std::fabs(sine) * size / 2,
                    std::fabs(sine) * length / 2 + std::fabs(cosine) * size / 2);
        }
    }
}

} // namespace archivon
