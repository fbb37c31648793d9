// The watermark: a subset of a TrueType font of the system, with the
// WinAnsi encoding (which maps its codes to Unicode for every level), and
// one more content stream on each page.
#include "engines/archivon/archivon_watermark.h"

#include "engines/archivon/archivon_fonts.h"
#include "engines/archivon/archivon_pdf.h"
#include "engines/archivon/archivon_truetype.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <optional>
#include <set>
#include <vector>

namespace archivon {

namespace {

// A simple font of the program's subset for the codes of the text.
QPDFObjectHandle FontDictionary(QPDF& pdf, const TrueType& font, const std::string& name, const std::string& codes)
{
    // The subset is chosen by Unicode code point while the text is in WinAnsi codes, so each code
    // is mapped first. The set folds repeated letters into one entry.
    std::set<uint32_t> codePoints;
    for (char c : codes) {
        // Without the unsigned cast, a code above 127 could become a negative char and map to the
        // wrong character.
        codePoints.insert(UnicodeOfWinAnsi(static_cast<unsigned char>(c)));
    }
    QPDFObjectHandle dictionary = QPDFObjectHandle::newDictionary();
    dictionary.replaceKey("/Type", QPDFObjectHandle::newName("/Font"));
    dictionary.replaceKey("/Subtype", QPDFObjectHandle::newName("/TrueType"));
    dictionary.replaceKey("/BaseFont", QPDFObjectHandle::newName("/" + name));
    // Widths must hold LastChar - FirstChar + 1 = 224 entries, the first for code 32. The same
    // base of 32 goes to the descriptor and is used when the text is measured, so the three change
    // together.
    dictionary.replaceKey("/FirstChar", QPDFObjectHandle::newInteger(32));
    dictionary.replaceKey("/LastChar", QPDFObjectHandle::newInteger(255));
    dictionary.replaceKey("/Widths", IntegerArray(WinAnsiWidths(font)));
    dictionary.replaceKey("/Encoding", QPDFObjectHandle::newName("/WinAnsiEncoding"));
    dictionary.replaceKey("/FontDescriptor",
                          TrueTypeDescriptor(pdf, font, SubsetFont(font.Data(), codePoints), name, 32));
    // Being indirect, the one font object is referred to from every page instead of being written
    // again for each.
    return pdf.makeIndirectObject(dictionary);
}

// The colour operators of the watermark in the output intent's space.
std::string ColourOperators(int32_t colour, ProfileSpace intent)
{
    // Red sits in the lowest byte, so 0x0000FF is pure red. The masks drop the top byte.
    const double r = (colour & 0xFF) / 255.0;
    const double g = ((colour >> 8) & 0xFF) / 255.0;
    const double b = ((colour >> 16) & 0xFF) / 255.0;
    char text[160];
    if (intent == ProfileSpace::Cmyk) {
        // Black takes up what all three colours lack, and the rest is scaled by 1 - k. Pure red
        // gives k = 0 and 0 1 1 0. Black gives k = 1, where d is set to 1 to avoid dividing by
        // zero, and the result is 0 0 0 1.
        const double k = 1 - std::max(r, std::max(g, b));
        const double d = k < 1 ? 1 - k : 1;
        // The lower-case operator sets the fill colour and the upper-case one the stroke colour.
        // Both are written because the text rendering mode decides later which is used.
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
        // An unescaped parenthesis or backslash could end the literal string early or change the
        // character after it.
        if (c == '(' || c == ')' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + ")";
}

// A link over the watermark's area, the text's box turned by the angle.
void AddLink(QPDF& pdf, QPDFObjectHandle page, const std::string& url, double cx, double cy, double halfX, double halfY)
{
    QPDFObjectHandle action = QPDFObjectHandle::newDictionary();
    action.replaceKey("/S", QPDFObjectHandle::newName("/URI"));
    action.replaceKey("/URI", QPDFObjectHandle::newString(url));
    QPDFObjectHandle link = QPDFObjectHandle::newDictionary();
    link.replaceKey("/Type", QPDFObjectHandle::newName("/Annot"));
    link.replaceKey("/Subtype", QPDFObjectHandle::newName("/Link"));
    link.replaceKey("/Rect", QPDFObjectHandle::newArray(
                                 QPDFObjectHandle::Rectangle(cx - halfX, cy - halfY, cx + halfX, cy + halfY)));
    // PDF/A wants the print flag on annotations, so the link carries it although it draws nothing.
    link.replaceKey("/F", QPDFObjectHandle::newInteger(kAnnotationPrint));
    // A border of zero width keeps viewers from drawing their default frame around the link.
    link.replaceKey("/Border", IntegerArray({0, 0, 0}));
    link.replaceKey("/A", action);
    QPDFObjectHandle annotations = page.getKey("/Annots");
    // A page without annotations returns a null object here, so a new array is attached before the
    // link is appended.
    if (!annotations.isArray()) {
        annotations = QPDFObjectHandle::newArray();
        page.replaceKey("/Annots", annotations);
    }
    annotations.appendItem(pdf.makeIndirectObject(link));
}

} // namespace

// Font, codes and text width are worked out once. The loop then fits size and position to each
// page's box and adds the stream, the font resource and, if wanted, the link.
void ApplyWatermark(QPDF& pdf, const Watermark& watermark, ProfileSpace intent, Findings& findings)
{
    const std::optional<SystemFont> system =
        FindSystemFont(watermark.serif ? "Liberation Serif" : "Liberation Sans", false, false);
    const std::optional<TrueType> font = system ? TrueType::Load(system->path) : std::nullopt;
    if (!font) {
        findings.Add(Rule::WatermarkFont, "the watermark was not applied");
        return;
    }
    // Only letters and digits go into the font name: "Liberation Sans" becomes
    // ARCWMK+LiberationSans. Six capitals and a plus sign are the PDF mark of a subset.
    std::string name;
    for (char c : system->family) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            name += c;
        }
    }
    const std::string codes = ToWinAnsi(watermark.text);
    QPDFObjectHandle fontObject = FontDictionary(pdf, *font, "ARCWMK+" + name, codes);
    const std::vector<int> widths = WinAnsiWidths(*font);
    double units = 0;
    for (char c : codes) {
        const unsigned code = static_cast<unsigned char>(c);
        // Widths are in thousandths of the font size and start at code 32; control codes add
        // nothing.
        units += code >= 32 ? widths[code - 32] : 0;
    }
    const double radians = watermark.angle * 3.14159265358979 / 180.0;
    const double cosine = std::cos(radians);
    const double sine = std::sin(radians);
    // These are the PDF text rendering modes: 0 fills, 1 strokes, 2 does both. With neither flag
    // set the text is filled.
    const int mode = watermark.fill && watermark.stroke ? 2 : (watermark.stroke ? 1 : 0);
    for (QPDFObjectHandle page : pdf.getAllPages()) {
        QPDFPageObjectHelper helper(page);
        const QPDFObjectHandle::Rectangle box = helper.getTrimBox().getArrayAsRectangle();
        const double width = box.urx - box.llx;
        const double height = box.ury - box.lly;
        // The text should span 0.6 of the shorter side. With 5000 units on a page 595 wide, the
        // size is 0.6 * 595 * 1000 / 5000 = 71.4. Text without width gets 12, which avoids a
        // division by zero.
        double size = units > 0 ? 0.6 * std::min(width, height) * 1000.0 / units : 12;
        size = std::max(6.0, std::min(size, 160.0));
        // Computed after the clamp, so centring and link area follow the size really used.
        const double length = units * size / 1000.0;
        const double cx = box.llx + width / 2;
        const double cy = box.lly + height / 2;
        // The text's centre, half a length back along the baseline and a third of the size down.
        const double x = cx - cosine * length / 2 + sine * size / 3;
        // At 90 degrees this gives x = cx + size / 3 and y = cy - length / 2, so the text runs
        // upwards through the centre.
        const double y = cy - sine * length / 2 - cosine * size / 3;
        char matrix[160];
        std::snprintf(matrix, sizeof matrix, "%.4f %.4f %.4f %.4f %.2f %.2f Tm", cosine, sine, -sine, cosine, x, y);
        char setup[64];
        std::snprintf(setup, sizeof setup, "%.2f w /ArchivonWm %.2f Tf %d Tr ", watermark.lineWeight, size, mode);
        const std::string content = "q " + ColourOperators(watermark.colour, intent) + " " + setup + "BT " + matrix +
                                    " " + PdfString(codes) + " Tj ET Q\n";
        // The true argument makes qpdf give this page its own shallow copy of inherited or
        // indirect resources, so that the change below is not made in a dictionary other pages
        // use.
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
        // The key must match the name that the Tf operator selects in the content stream.
        fonts.replaceKey("/ArchivonWm", fontObject);
        if (watermark.background) {
            // Put first in the page's contents, the watermark is painted before the page and lies
            // under it.
            helper.addPageContents(QPDFObjectHandle::newStream(&pdf, content), true);
        } else {
            // The page's own graphics state is closed before the watermark is drawn.
            helper.addPageContents(QPDFObjectHandle::newStream(&pdf, "q\n"), true);
            helper.addPageContents(QPDFObjectHandle::newStream(&pdf, "Q\n" + content), false);
        }
        if (!watermark.url.empty()) {
            // Half the sides of the upright box around the turned text: at 0 degrees length / 2 by
            // size / 2, at 90 degrees the two swapped.
            AddLink(pdf, page, watermark.url, cx, cy, std::fabs(cosine) * length / 2 + std::fabs(sine) * size / 2,
                    std::fabs(sine) * length / 2 + std::fabs(cosine) * size / 2);
        }
    }
}

} // namespace archivon
