// Whole-document services: the file identifier, the structure tree, stream
// decoding and text watermarks. They edit the document through
// qpdf, so each notes the edit for the item views (NoteEdit).
#include "engines/npal/npal.h"
#include "engines/pdfvault/pdfvault.h"
#include "engines/pdfvault/pdfvault_content.h"
#include "engines/pdfvault/pdfvault_internal.h"

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace pdfvault {

std::string WinAnsiText(const char16_t* text)
{
    std::string out;
    for (const char16_t* c = text; c != nullptr && *c != 0; ++c) {
        const bool held = (*c >= 0x20 && *c < 0x7F) || (*c >= 0xA0 && *c <= 0xFF);
        const char byte = held ? static_cast<char>(*c) : '?';
        // An unescaped parenthesis or backslash could end the string early or change its meaning:
        // a(b) comes out as a\(b\).
        if (byte == '(' || byte == ')' || byte == '\\') {
            out += '\\';
        }
        out += byte;
    }
    return out;
}

// A resource name of the dictionary that is not taken yet.
std::string FreeName(QPDFObjectHandle dictionary, const std::string& stem)
{
    std::string name = stem;
    // The bare stem is tried first, then the stem with 1, 2 and so on, so a second watermark takes
    // /NFWatermark1 rather than replacing the font the first one uses.
    for (int i = 1; dictionary.hasKey(name); ++i) {
        name = stem + std::to_string(i);
    }
    return name;
}

// Returns the dictionary under the key, putting a new empty one there when the entry is missing or
// of another type. The handle shares its object with the owner, so what the caller adds to it
// shows up in the owner. An existing dictionary is returned as it is, not copied.
QPDFObjectHandle DirectDictionaryEntry(QPDFObjectHandle owner, const std::string& key)
{
    QPDFObjectHandle entry = owner.getKey(key);
    if (!entry.isDictionary()) {
        entry = QPDFObjectHandle::newDictionary();
        owner.replaceKey(key, entry);
    }
    return entry;
}

// Formats with a fixed point because PDF numbers have no exponent form. Rounding residue, such as
// the 6e-17 that the cosine of 90 degrees yields, is written as a plain 0.0000.
std::string Number(double value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.4f", std::abs(value) < 1e-9 ? 0.0 : value);
    return buffer;
}

namespace {

// An engine call on a loaded document.
template <class F>
EngineStatus WithLoaded(PdfDocumentHandle handle, F&& body) noexcept
{
    return WithDocument(handle, [&](Document& d) -> EngineStatus {
        // The bodies dereference d.pdf without testing it, so they rely on this check.
        if (!d.pdf) {
            return EngineStatusCode::UnavailableAction;
        }
        return body(d);
    });
}

// Collects decoded data up to a bound and then refuses more, so that a
// stream that inflates without end stops at the bound.
class BoundedBuffer : public Pipeline {
public:
    explicit BoundedBuffer(uint64_t bound) : Pipeline("bounded buffer", nullptr), m_bound(bound) {}
    void write(unsigned char const* data, size_t length) override
    {
        // Comparing with the room left avoids an overflow in the sum, and the subtraction cannot
        // wrap because the held size never passes the bound. With a bound of 100 and 90 bytes
        // held, 10 more fit and 11 throw, with none of the 11 kept. Once exceeded, even a small
        // chunk is refused.
        if (m_exceeded || length > m_bound - m_data.size()) {
            m_exceeded = true;
            throw std::length_error("decoded data passes its bound");
        }
        m_data.append(reinterpret_cast<const char*>(data), length);
    }
    void finish() override {}
    bool Exceeded() const { return m_exceeded; }
    std::string& Data() { return m_data; }

private:
    uint64_t m_bound;
    bool m_exceeded = false;
    std::string m_data;
};

// The per-stream bound of the stream decodes (PdfStreamSetDecodeLimits).
uint64_t DecodeBound(QPDFObjectHandle& stream)
{
    // These values stand if the call below leaves them alone; a ratio of 0 means that only the
    // byte limit counts.
    uint64_t maxBytes = kDefaultMaxDecodedBytes;
    uint32_t ratio = 0;
    uint64_t decodes = 0;
    PdfStreamGetDecodeLimits(&maxBytes, &ratio, &decodes);
    QPDFObjectHandle length = stream.getDict().getKey("/Length");
    if (ratio != 0 && length.isInteger() && length.getIntValue() >= 0) {
        const auto encoded = static_cast<uint64_t>(length.getIntValue());
        // The product saturates instead of wrapping to a small number. A /Length of 5000 at ratio
        // 100 allows 500000 bytes, raised to kDecodeRatioFloor if that is larger, but never above
        // maxBytes.
        const uint64_t byRatio = encoded > UINT64_MAX / ratio ? UINT64_MAX : encoded * ratio;
        maxBytes = std::min(maxBytes, std::max(byRatio, kDecodeRatioFloor));
    }
    return std::min<uint64_t>(maxBytes, UINT32_MAX);
}

// Decodes into memory first and replaces the stored data only after full success, so a failure
// part way leaves the stream as it was.
void DecodeStream(QPDFObjectHandle stream)
{
    QPDFObjectHandle dict = stream.getDict();
    if (!dict.hasKey("/Filter")) {
        return;
    }
    BoundedBuffer buffer(DecodeBound(stream));
    bool filtered = false;
    try {
        // The specialized level leaves lossy filters such as DCT alone. Success by itself is not
        // enough: qpdf can also pass the data through undecoded, which only the filtered flag
        // tells.
        if (!stream.pipeStreamData(&buffer, &filtered, 0, qpdf_dl_specialized, true, false) || !filtered) {
            return;
        }
    } catch (...) {
        // Data that does not decode, or would pass the bound, stays as it
        // was stored.
        return;
    }
    // The null filter and parameters take /Filter and /DecodeParms away; left in place, they would
    // make readers decode the plain data again.
    stream.replaceStreamData(buffer.Data(), QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
}

constexpr double kPi = 3.14159265358979323846;

struct Watermark {
    // Already escaped by WinAnsiText, ready to go inside a literal string.
    std::string text;
    std::string url;
    bool serif = false;
    // In degrees, counterclockwise.
    double angle = 0;
    bool fill = true;
    bool stroke = false;
    // Red is in the lowest byte, then green, then blue: 0x0000FF is pure red.
    uint32_t color = 0;
    double lineWeight = 1;
    bool background = false;
};

// Adds the font to the page's resources, draws the text centred on the crop box and turned about
// its centre, and lays a link over it when there is a URL.
void StampPage(QPDF& pdf, QPDFPageObjectHelper page, QPDFObjectHandle font, const Watermark& mark)
{
    QPDFObjectHandle dict = page.getObjectHandle();
    QPDFObjectHandle::Rectangle box = page.getCropBox(false).getArrayAsRectangle();
    const double width = box.urx - box.llx;
    const double height = box.ury - box.lly;
    // An average glyph width of half the font size is near enough to centre
    // the text; the exact widths are the font's.
    const double ems = std::max<size_t>(mark.text.size(), 1) * 0.5;
    // The text spans 80% of the shorter side. On a 612 by 792 page, 10 plain letters make 5 ems,
    // so the size is 0.8 * 612 / 5 = 97.92. Very long text stops shrinking at size 1.
    const double size = std::max(1.0, 0.8 * std::min(std::abs(width), std::abs(height)) / ems);
    const double radians = mark.angle * kPi / 180.0;
    const double cosine = std::cos(radians);
    const double sine = std::sin(radians);
    const double cx = box.llx + width / 2;
    const double cy = box.lly + height / 2;

    QPDFObjectHandle resources = DirectDictionaryEntry(dict, "/Resources");
    QPDFObjectHandle fonts = DirectDictionaryEntry(resources, "/Font");
    const std::string fontName = FreeName(fonts, "/NFWatermark");
    fonts.replaceKey(fontName, font);

    const double red = (mark.color & 0xFF) / 255.0;
    const double green = ((mark.color >> 8) & 0xFF) / 255.0;
    const double blue = ((mark.color >> 16) & 0xFF) / 255.0;
    const std::string rgb = Number(red) + " " + Number(green) + " " + Number(blue);
    // PDF text rendering modes: 0 fills, 1 strokes, 2 does both.
    const int mode = mark.fill && mark.stroke ? 2 : (mark.stroke ? 1 : 0);
    const double textWidth = ems * size;
    // The cm matrix moves the origin to the box centre and turns the axes; Td then steps back half
    // the text width and 0.35 of the size down, so the text sits around that centre. The colour is
    // set for both fill and stroke, and q and Q keep all of it from leaking out.
    std::string content = "q " + rgb + " rg " + rgb + " RG " + Number(mark.lineWeight) + " w " + Number(cosine) + " " +
                          Number(sine) + " " + Number(-sine) + " " + Number(cosine) + " " + Number(cx) + " " +
                          Number(cy) + " cm BT " + fontName + " " + Number(size) + " Tf " + std::to_string(mode) +
                          " Tr " + Number(-textWidth / 2) + " " + Number(-size * 0.35) + " Td (" + mark.text +
                          ") Tj ET Q\n";
    // Placed first, the stamp is painted under whatever the page draws.
    if (mark.background) {
        page.addPageContents(QPDFObjectHandle::newStream(&pdf, content), true);
    } else {
        // The page's own content may leave its graphics state changed.
        page.addPageContents(QPDFObjectHandle::newStream(&pdf, "q\n"), true);
        // The leading Q pops the state saved by the q stream put before the page's content, so the
        // stamp starts from the page's initial coordinates. The two calls belong together.
        page.addPageContents(QPDFObjectHandle::newStream(&pdf, "Q\n" + content), false);
    }

    if (mark.url.empty()) {
        return;
    }
    // The link covers the turned text's bounding box.
    double left = cx, right = cx, bottom = cy, top = cy;
    // Each corner goes through the same turn and shift as the cm matrix. At 90 degrees (x, y)
    // lands on (cx - y, cy + x), so text 489.6 wide gives a rectangle 489.6 high.
    for (double x : {-textWidth / 2, textWidth / 2}) {
        for (double y : {-size * 0.35, size * 0.65}) {
            const double px = cx + cosine * x - sine * y;
            const double py = cy + sine * x + cosine * y;
            left = std::min(left, px);
            right = std::max(right, px);
            bottom = std::min(bottom, py);
            top = std::max(top, py);
        }
    }
    QPDFObjectHandle action = QPDFObjectHandle::newDictionary();
    action.replaceKey("/S", QPDFObjectHandle::newName("/URI"));
    action.replaceKey("/URI", QPDFObjectHandle::newString(mark.url));
    QPDFObjectHandle link = QPDFObjectHandle::newDictionary();
    link.replaceKey("/Type", QPDFObjectHandle::newName("/Annot"));
    link.replaceKey("/Subtype", QPDFObjectHandle::newName("/Link"));
    link.replaceKey("/Rect", QPDFObjectHandle::newFromRectangle({left, bottom, right, top}));
    // A border width of 0 keeps viewers from drawing a frame around the link.
    link.replaceKey("/Border", QPDFObjectHandle::parse("[0 0 0]"));
    link.replaceKey("/A", action);
    QPDFObjectHandle annots = dict.getKey("/Annots");
    // Existing annotations stay; the link is appended after them.
    if (!annots.isArray()) {
        annots = QPDFObjectHandle::newArray();
        dict.replaceKey("/Annots", annots);
    }
    annots.appendItem(pdf.makeIndirectObject(link));
}

} // namespace
} // namespace pdfvault

using namespace pdfvault;

// A document without an /ID gives Success with a null item, so callers must test the item as well
// as the status.
EngineStatus PdfDocumentGetID(PdfDocumentHandle document, PdfItemHandle* id)
{
    if (id == nullptr) {
        return EngineStatusCode::Fail;
    }
    return WithLoaded(document, [&](Document& d) {
        QPDFObjectHandle entry = d.pdf->getTrailer().getKey("/ID");
        *id = entry.isNull() ? nullptr : d.items.ItemOf(entry);
        return EngineStatusCode::Success;
    });
}

// Replaces both identifier strings at once. They are bytes with explicit lengths, so zero bytes
// inside them survive; null is accepted only with length 0.
EngineStatus PdfDocumentSetOutputID(PdfDocumentHandle document, const char* first, uint32_t firstLength,
                                    const char* second, uint32_t secondLength)
{
    if ((first == nullptr && firstLength != 0) || (second == nullptr && secondLength != 0)) {
        return EngineStatusCode::Fail;
    }
    return WithLoaded(document, [&](Document& d) {
        QPDFObjectHandle id = QPDFObjectHandle::newArray();
        id.appendItem(QPDFObjectHandle::newString(std::string(first == nullptr ? "" : first, firstLength)));
        id.appendItem(QPDFObjectHandle::newString(std::string(second == nullptr ? "" : second, secondLength)));
        d.pdf->getTrailer().replaceKey("/ID", id);
        NoteEdit();
        return EngineStatusCode::Success;
    });
}

// Works on the catalog through the item functions and removes just its StructTreeRoot entry; the
// tree's own objects are not touched here.
EngineStatus PdfDocumentRemoveStructTreeRoot(PdfDocumentHandle document)
{
    PdfItemHandle root = nullptr;
    EngineStatus status = PdfDocumentGetRoot(document, &root);
    if (status != EngineStatusCode::Success) {
        return status;
    }
    if (root == nullptr) {
        return EngineStatusCode::BadData;
    }
    int32_t type = 0;
    status = PdfObjectGetType(root, &type);
    // A root item of type 1 is a wrapper: the dictionary calls below need the item it leads to.
    if (status == EngineStatusCode::Success && type == 1) {
        PdfItemHandle object = root;
        root = nullptr;
        status = PdfObjectGetItem(object, &root);
    }
    if (status != EngineStatusCode::Success) {
        return status;
    }
    PdfItemHandle tree = nullptr;
    status = PdfDictionaryGetValueByKey(root, "StructTreeRoot", &tree);
    // When the lookup succeeds but finds no tree, the status returned is Success: there is nothing
    // to remove.
    if (status != EngineStatusCode::Success || tree == nullptr) {
        return status;
    }
    return PdfDictionaryRemoveKey(root, "StructTreeRoot");
}

// Streams that DecodeStream has to leave encoded are not reported; the call still returns Success.
EngineStatus PdfDocumentDecodeAllStreams(PdfDocumentHandle document)
{
    return WithLoaded(document, [&](Document& d) {
        for (QPDFObjectHandle& object : d.pdf->getAllObjects()) {
            if (object.isStream()) {
                DecodeStream(object);
            }
        }
        // The decoded data of each stream is what it was: the last one kept
        // stays right, but let it go with the edit all the same.
        d.decodedStream = nullptr;
        d.decodedData.clear();
        NoteEdit();
        d.dirty = true;
        return EngineStatusCode::Success;
    });
}

// The URL, angle and line weight are checked before the first edit, so BadData leaves the document
// unchanged. A null or empty URL means no link.
EngineStatus PdfDocumentAddTextWatermark(PdfDocumentHandle document, const char16_t* text, const char16_t* url,
                                         uint8_t serifFont, float angle, uint8_t fill, uint32_t color, uint8_t stroke,
                                         float lineWeight, int32_t placement, int32_t /*option1*/, int32_t /*option2*/,
                                         uint8_t /*reserved*/)
{
    return WithLoaded(document, [&](Document& d) -> EngineStatus {
        Watermark mark;
        mark.text = WinAnsiText(text);
        if (url != nullptr && *url != 0 && !norva::pal::ToUTF8Exact(norva::pal::FromUTF16(url), mark.url)) {
            return EngineStatusCode::BadData;
        }
        // NaN or infinity would be printed as words into the content stream, where only numbers
        // are valid.
        if (!std::isfinite(angle) || !std::isfinite(lineWeight)) {
            return EngineStatusCode::BadData;
        }
        mark.serif = serifFont != 0;
        mark.angle = angle;
        // With neither fill nor stroke asked for, the text is filled, so it does not vanish;
        // stroke alone gives outlines only.
        mark.fill = fill != 0 || stroke == 0;
        mark.stroke = stroke != 0;
        mark.color = color;
        mark.lineWeight = std::max(0.0f, lineWeight);
        mark.background = placement == 2;

        QPDFObjectHandle font = QPDFObjectHandle::newDictionary();
        font.replaceKey("/Type", QPDFObjectHandle::newName("/Font"));
        font.replaceKey("/Subtype", QPDFObjectHandle::newName("/Type1"));
        font.replaceKey("/BaseFont", QPDFObjectHandle::newName(mark.serif ? "/Times-Roman" : "/Helvetica"));
        // Must match the byte values that WinAnsiText produces.
        font.replaceKey("/Encoding", QPDFObjectHandle::newName("/WinAnsiEncoding"));
        // Being indirect, one font object serves all the pages.
        font = d.pdf->makeIndirectObject(font);

        QPDFPageDocumentHelper pages(*d.pdf);
        // Resources a page takes from its ancestors become its own, so that
        // the font goes to this page alone.
        pages.pushInheritedAttributesToPage();
        for (QPDFPageObjectHelper& page : pages.getAllPages()) {
            StampPage(*d.pdf, page, font, mark);
        }
        NoteEdit();
        return EngineStatusCode::Success;
    });
}
