// An image XObject of a document as a raster image: its samples decoded by
// qpdf (every filter qpdf decodes, DCT included), then turned into 24-bit
// blue-green-red rows from the colour space the image names.
#include "engines/pdfvault/pdfvault.h"
#include "engines/pdfvault/pdfvault_pages.h"
#include "engines/pixelkit/pixelkit.h"

#include <qpdf/Pl_Buffer.hh>
#include <qpdf/Pl_Flate.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Finds an item of the document, checks that it is an image stream and hands the caller a new
// 24-bit raster. PdfDocumentGetImage guards the result pointer and the exceptions, while Decode
// does the work: it checks the dictionary, asks qpdf for plain samples, gets a colour model from
// ModelOf and walks each row with a SampleReader. When qpdf throws on the filters, DecodeCoded
// takes over and passes JPEG data, or fax data wrapped by FaxAsTiff, to the raster library. Size
// and depth are checked before either path, so both can count on a positive width and height.
constexpr EngineStatus kSuccess = EngineStatusCode::Success;
constexpr EngineStatus kFail = EngineStatusCode::Fail;
constexpr EngineStatus kUnsupported = EngineStatusCode::UnavailableAction;
constexpr EngineStatus kBadData = EngineStatusCode::BadData;

// How the samples of one pixel become a colour.
struct ColourModel {
    int components = 0;           // samples per pixel
    bool cmyk = false;            // four samples subtracted from white
    bool ink = false;             // one sample of ink (a separation): more is darker
    // Three bytes an entry. A palette that is not empty takes precedence over the component count
    // when pixels are drawn.
    std::vector<uint8_t> palette; // an indexed image's base colours, RGB
};

int ComponentsOfName(const std::string& name)
{
    if (name == "/DeviceGray" || name == "/CalGray" || name == "/G") {
        return 1;
    }
    if (name == "/DeviceRGB" || name == "/CalRGB" || name == "/RGB") {
        return 3;
    }
    if (name == "/DeviceCMYK" || name == "/CMYK") {
        return 4;
    }
    return 0;
}

// The number of samples of a colour space that is no indexed one: 0 for a
// space this reader does not turn into colours (Lab, Separation, DeviceN,
// Pattern).
int ComponentsOf(QPDFObjectHandle space)
{
    if (space.isName()) {
        return ComponentsOfName(space.getName());
    }
    if (space.isArray() && space.getArrayNItems() >= 2 && space.getArrayItem(0).isName()) {
        const std::string family = space.getArrayItem(0).getName();
        if (family == "/ICCBased") {
            QPDFObjectHandle profile = space.getArrayItem(1);
            // The profile itself is not read: /N alone gives the count, so a profile with /N 3 is
            // treated as plain RGB.
            QPDFObjectHandle n = profile.isStream() ? profile.getDict().getKey("/N") : QPDFObjectHandle::newNull();
            return n.isInteger() ? static_cast<int>(n.getIntValue()) : 0;
        }
        return ComponentsOfName(family);
    }
    return 0;
}

// Fills the model and returns false for a space that cannot be drawn. Special cases come first,
// because ComponentsOf gives 0 for Indexed and Separation arrays and would refuse them. The model
// must be fresh: fields that a case does not need are left as they are.
bool ModelOf(QPDFObjectHandle dict, ColourModel& model)
{
    // A stencil mask has no colour space, so it is settled before /ColorSpace is looked up.
    if (dict.getKey("/ImageMask").isBool() && dict.getKey("/ImageMask").getBoolValue()) {
        model.components = 1;
        return true;
    }
    QPDFObjectHandle space = dict.getKey("/ColorSpace");
    if (space.isNull()) {
        space = QPDFObjectHandle::newName("/DeviceGray"); // JPEG 2000 aside, images name one
    }
    if (space.isArray() && space.getArrayNItems() == 4 && space.getArrayItem(0).isName() &&
        (space.getArrayItem(0).getName() == "/Indexed" || space.getArrayItem(0).getName() == "/I")) {
        const int base = ComponentsOf(space.getArrayItem(1));
        QPDFObjectHandle hival = space.getArrayItem(2);
        QPDFObjectHandle lookup = space.getArrayItem(3);
        if ((base != 1 && base != 3 && base != 4) || !hival.isInteger()) {
            return false;
        }
        std::string table;
        if (lookup.isString()) {
            table = lookup.getStringValue();
        } else if (lookup.isStream()) {
            const std::shared_ptr<Buffer> data = lookup.getStreamData(qpdf_dl_generalized);
            table.assign(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
        } else {
            return false;
        }
        // The stored number is the highest index, not a count: 15 gives 16 entries. The clamp
        // keeps the count between 1 and 256, so a negative or huge value neither empties the
        // palette nor causes a large allocation.
        const auto entries = static_cast<std::size_t>(std::clamp<long long>(hival.getIntValue(), 0, 255) + 1);
        model.components = 1;
        model.palette.assign(entries * 3, 0);
        for (std::size_t i = 0; i < entries; ++i) {
            auto at = [&](std::size_t k) {
                // Entries follow one another, base bytes each: with a CMYK base, the black of
                // entry 2 is byte 2 * 4 + 3 = 11. Bytes past the end of a short table read as 0.
                const std::size_t index = i * static_cast<std::size_t>(base) + k;
                return index < table.size() ? static_cast<uint8_t>(table[index]) : uint8_t{0};
            };
            if (base == 1) {
                model.palette[i * 3] = model.palette[i * 3 + 1] = model.palette[i * 3 + 2] = at(0);
            } else if (base == 3) {
                for (std::size_t k = 0; k < 3; ++k) {
                    model.palette[i * 3 + k] = at(k);
                }
            } else {
                // With inks 100, 0, 0 and black 200, red is 255 - 100 - 200 = -45, held at 0, and
                // green and blue are 55. Without the max, -45 would wrap to a bright 211.
                const int black = at(3);
                for (std::size_t k = 0; k < 3; ++k) {
                    model.palette[i * 3 + k] = static_cast<uint8_t>(std::max(0, 255 - at(k) - black));
                }
            }
        }
        return true;
    }
    if (space.isArray() && space.getArrayNItems() >= 2 && space.getArrayItem(0).isName() &&
        space.getArrayItem(0).getName() == "/Separation") {
        // The tint transform is not evaluated: the ink is drawn as grey whatever its name, and
        // Decode inverts it.
        model.components = 1;
        model.ink = true;
        return true;
    }
    // An ICC profile may claim any count, so the return line lets through just the three that the
    // pixel loop in Decode can read.
    model.components = ComponentsOf(space);
    model.cmyk = model.components == 4;
    return model.components == 1 || model.components == 3 || model.components == 4;
}

// Reads samples of 1, 2, 4, 8 or 16 bits from one row, most significant
// bits first; 16-bit samples keep their high byte.
class SampleReader {
public:
    // The row is borrowed and its length is not known here: the caller must not ask for more
    // samples than it holds. Each row needs a new reader, since rows start on a whole byte.
    SampleReader(const uint8_t* row, int bits) : m_row(row), m_bits(bits) {}
    uint32_t Next()
    {
        if (m_bits == 8) {
            return m_row[m_position++];
        }
        if (m_bits == 16) {
            const uint32_t high = m_row[m_position];
            m_position += 2;
            return high;
        }
        const uint32_t byte = m_row[m_bit / 8];
        // 1, 2 and 4 divide 8, so a sample never straddles two bytes. With 4-bit samples the first
        // has shift 8 - 4 - 0 = 4 and takes the high half, the second 8 - 4 - 4 = 0 and takes the
        // low half.
        const int shift = 8 - m_bits - static_cast<int>(m_bit % 8);
        m_bit += static_cast<std::size_t>(m_bits);
        return (byte >> shift) & ((1u << m_bits) - 1);
    }

private:
    const uint8_t* m_row;
    int m_bits;
    std::size_t m_position = 0;
    std::size_t m_bit = 0;
};

// A sample stretched to 0..255.
uint8_t Level(uint32_t sample, int bits)
{
    if (bits >= 8) {
        return static_cast<uint8_t>(sample);
    }
    // The largest sample must reach exactly 255, which a plain shift would miss: for 2 bits, 3
    // gives 255 and 2 gives 510 / 3 = 170.
    return static_cast<uint8_t>(sample * 255 / ((1u << bits) - 1));
}

// The last filter of the stream and its parameters, when the stream has
// filters at all.
std::pair<std::string, QPDFObjectHandle> LastFilter(QPDFObjectHandle dict)
{
    QPDFObjectHandle filter = dict.getKey("/Filter");
    QPDFObjectHandle parms = dict.getKey("/DecodeParms");
    // Filters are listed in decoding order, so in [/FlateDecode /DCTDecode] the last is the image
    // codec. Parameters pair up with filters by index, and a parameter array that is too short
    // gives null.
    if (filter.isArray() && filter.getArrayNItems() > 0) {
        const int last = filter.getArrayNItems() - 1;
        return {filter.getArrayItem(last).isName() ? filter.getArrayItem(last).getName() : std::string(),
                parms.isArray() && parms.getArrayNItems() > last ? parms.getArrayItem(last)
                                                                 : QPDFObjectHandle::newNull()};
    }
    return {filter.isName() ? filter.getName() : std::string(), parms};
}

void PutShort(std::string& out, uint16_t v)
{
    // Low byte first, to match the "II" mark of the TIFF header: 0x0103 goes out as 03 01.
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

void PutLong(std::string& out, uint32_t v)
{
    PutShort(out, static_cast<uint16_t>(v & 0xFFFF));
    PutShort(out, static_cast<uint16_t>(v >> 16));
}

int64_t IntegerOf(QPDFObjectHandle parms, const char* key, int64_t fallback)
{
    QPDFObjectHandle v = parms.isDictionary() ? parms.getKey(key) : QPDFObjectHandle::newNull();
    return v.isInteger() ? v.getIntValue() : fallback;
}

// Fax-coded samples wrapped in a one-strip TIFF file, which the raster
// engine's codecs decode: G4 for K < 0, G3 (2-D for K > 0) otherwise. The
// coder writes white runs as 0 bits, hence "min is white".
std::string FaxAsTiff(const std::string& coded, QPDFObjectHandle parms, uint32_t width, uint32_t height)
{
    const int64_t k = IntegerOf(parms, "/K", 0);
    const auto columns = static_cast<uint32_t>(IntegerOf(parms, "/Columns", width));
    const auto rows = static_cast<uint32_t>(std::max<int64_t>(IntegerOf(parms, "/Rows", height), 1));
    const bool byteAlign = parms.isDictionary() && parms.getKey("/EncodedByteAlign").isBool() &&
                           parms.getKey("/EncodedByteAlign").getBoolValue();
    // TIFF wants directory entries in ascending order of tag, so a new one has to go in at its
    // place. Type 3 is SHORT, type 4 is LONG, and each entry holds one value.
    const struct {
        uint16_t tag, type;
        uint32_t value;
    } entries[] = {
        {256, 4, columns},
        {257, 4, rows},
        {258, 3, 1},
        {259, 3, k < 0 ? 4u : 3u},
        {262, 3, 0},
        {273, 4, 0 /* the strip, after the directory */},
        {277, 3, 1},
        {278, 4, rows},
        {279, 4, static_cast<uint32_t>(coded.size())},
        {k < 0 ? uint16_t{293} : uint16_t{292}, 4, (k > 0 ? 1u : 0u) | (byteAlign && k >= 0 ? 4u : 0u)},
    };
    const uint32_t count = sizeof(entries) / sizeof(entries[0]);
    // Header 8, entry count 2, ten entries of 12 and the next-directory offset 4: 8 + 2 + 120 + 4
    // = 134, where the coded data starts. The sum must follow any change to what is written below.
    const uint32_t stripAt = 8 + 2 + count * 12 + 4;
    std::string tiff = "II*";
    // Pushed separately because a zero inside the literal would end it early. With the asterisk it
    // forms the TIFF magic number 42.
    tiff.push_back('\0');
    PutLong(tiff, 8);
    PutShort(tiff, static_cast<uint16_t>(count));
    for (const auto& e : entries) {
        PutShort(tiff, e.tag);
        PutShort(tiff, e.type);
        PutLong(tiff, 1);
        if (e.type == 3) {
            PutShort(tiff, static_cast<uint16_t>(e.value));
            // A SHORT fills the first half of the four-byte value field; this pads the rest, so
            // that entries stay 12 bytes long.
            PutShort(tiff, 0);
        } else {
            PutLong(tiff, e.tag == 273 ? stripAt : e.value);
        }
    }
    PutLong(tiff, 0);
    return tiff + coded;
}

// Images whose last filter qpdf leaves coded (JPEG when qpdf does not
// decode it, fax): the samples before that filter, handed to the raster
// engine's codecs.
EngineStatus DecodeCoded(QPDFObjectHandle stream, pixelkit::CxImage& image)
{
    QPDFObjectHandle dict = stream.getDict();
    const auto [filter, parms] = LastFilter(dict);
    if (filter != "/DCTDecode" && filter != "/DCT" && filter != "/CCITTFaxDecode" && filter != "/CCF") {
        return kUnsupported;
    }
    // qpdf decodes nothing of a stream it cannot decode whole: the coded
    // samples are the raw data with the filters before the last (Flate
    // only, as producers write them) undone here.
    QPDFObjectHandle filters = dict.getKey("/Filter");
    const int before = filters.isArray() ? filters.getArrayNItems() - 1 : 0;
    std::shared_ptr<Buffer> raw = stream.getRawStreamData();
    std::string coded(reinterpret_cast<const char*>(raw->getBuffer()), raw->getSize());
    for (int i = 0; i < before; ++i) {
        QPDFObjectHandle f = filters.getArrayItem(i);
        if (!f.isName() || (f.getName() != "/FlateDecode" && f.getName() != "/Fl")) {
            return kUnsupported;
        }
        Pl_Buffer inflated("inflated");
        Pl_Flate flate("inflate", &inflated, Pl_Flate::a_inflate);
        flate.write(reinterpret_cast<const unsigned char*>(coded.data()), coded.size());
        // The pipeline must be finished before getBuffer may be called. The buffer then belongs to
        // this code, and its bytes become the input of the next round.
        flate.finish();
        std::unique_ptr<Buffer> out(inflated.getBuffer());
        coded.assign(reinterpret_cast<const char*>(out->getBuffer()), out->getSize());
    }
    if (filter == "/CCITTFaxDecode" || filter == "/CCF") {
        coded = FaxAsTiff(coded, parms, static_cast<uint32_t>(dict.getKey("/Width").getIntValue()),
                          static_cast<uint32_t>(dict.getKey("/Height").getIntValue()));
    }
    if (!image.Decode(reinterpret_cast<const uint8_t*>(coded.data()), coded.size())) {
        return kBadData;
    }
    // Replaces whatever resolution the coded data carried, so that both decoding paths report 72.
    image.SetXDPI(72);
    image.SetYDPI(72);
    return kSuccess;
}

EngineStatus Decode(QPDFObjectHandle stream, pixelkit::CxImage& image)
{
    QPDFObjectHandle dict = stream.getDict();
    QPDFObjectHandle width = dict.getKey("/Width");
    QPDFObjectHandle height = dict.getKey("/Height");
    if (!width.isInteger() || !height.isInteger() || width.getIntValue() <= 0 || height.getIntValue() <= 0 ||
        width.getIntValue() > 0x7FFFFFFF || height.getIntValue() > 0x7FFFFFFF) {
        return kBadData;
    }
    const auto w = static_cast<uint64_t>(width.getIntValue());
    const auto h = static_cast<uint64_t>(height.getIntValue());
    // Both sides are below 2^31, so the product stays under 3 * 2^62 and fits 64 bits. The limit
    // is tested before samples are decoded or rows allocated.
    if (w * h * 3 > pixelkit::kMaxImageBytes) {
        return EngineStatusCode::NotEnoughMemory;
    }
    const bool mask = dict.getKey("/ImageMask").isBool() && dict.getKey("/ImageMask").getBoolValue();
    QPDFObjectHandle bpc = dict.getKey("/BitsPerComponent");
    // A mask has one bit whatever /BitsPerComponent says; for other images a missing value counts
    // as 8.
    const int bits = mask ? 1 : bpc.isInteger() ? static_cast<int>(bpc.getIntValue()) : 8;
    if (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 16) {
        return kBadData;
    }
    // A mask paints where its samples are 0 unless its Decode array turns
    // that round; a one-bit grey image is read the same way.
    QPDFObjectHandle decode = dict.getKey("/Decode");
    const bool inverted = decode.isArray() && decode.getArrayNItems() >= 2 && decode.getArrayItem(0).isNumber() &&
                          decode.getArrayItem(0).getNumericValue() > decode.getArrayItem(1).getNumericValue();
    std::shared_ptr<Buffer> data;
    try {
        data = stream.getStreamData(qpdf_dl_all);
    } catch (const std::exception&) {
        // A filter qpdf does not decode: JPEG and fax through the raster
        // engine; JPEG 2000 and JBIG2 are left unread.
        return DecodeCoded(stream, image);
    }
    ColourModel model;
    if (!ModelOf(dict, model)) {
        return kUnsupported;
    }
    // Rows are padded to whole bytes: 10 one-bit samples need (10 + 7) / 8 = 2 bytes. SampleReader
    // does no bounds checks and relies on the size test below; surplus bytes at the end are
    // ignored.
    const uint64_t rowBytes = (w * static_cast<uint64_t>(model.components) * static_cast<uint64_t>(bits) + 7) / 8;
    if (data->getSize() < rowBytes * h) {
        return kBadData;
    }
    const std::size_t stride = static_cast<std::size_t>(w) * 3;
    std::vector<uint8_t> rows(stride * static_cast<std::size_t>(h));
    const uint8_t* samples = data->getBuffer();
    for (uint64_t y = 0; y < h; ++y) {
        SampleReader reader(samples + y * rowBytes, bits);
        uint8_t* out = rows.data() + y * stride;
        for (uint64_t x = 0; x < w; ++x, out += 3) {
            uint8_t r = 0, g = 0, b = 0;
            if (!model.palette.empty()) {
                // Indices are not intensities, so Level is not applied. One past the table takes
                // the last entry: 20 with 16 entries reads entry 15.
                const std::size_t index = std::min<std::size_t>(reader.Next(), model.palette.size() / 3 - 1);
                r = model.palette[index * 3];
                g = model.palette[index * 3 + 1];
                b = model.palette[index * 3 + 2];
            } else if (model.components == 1) {
                uint8_t level = Level(reader.Next(), bits);
                // Ink and a reversed /Decode cancel out, hence the comparison. For a mask without
                // /Decode, sample 0 becomes 255 here and then 0, black, below; sample 1 ends as
                // white.
                if (mask ? !inverted : inverted != model.ink) {
                    level = static_cast<uint8_t>(255 - level);
                }
                // A mask's painted samples show black on white.
                r = g = b = mask ? static_cast<uint8_t>(255 - level) : level;
            } else if (model.components == 3) {
                r = Level(reader.Next(), bits);
                g = Level(reader.Next(), bits);
                b = Level(reader.Next(), bits);
            } else {
                // Each call moves the reader, so the calls must stay in the order in which the
                // samples are stored.
                const int c = Level(reader.Next(), bits), m = Level(reader.Next(), bits);
                const int yellow = Level(reader.Next(), bits), k = Level(reader.Next(), bits);
                r = static_cast<uint8_t>(std::max(0, 255 - c - k));
                g = static_cast<uint8_t>(std::max(0, 255 - m - k));
                b = static_cast<uint8_t>(std::max(0, 255 - yellow - k));
            }
            out[0] = b;
            out[1] = g;
            out[2] = r;
        }
    }
    return image.CreateFromBuffer(rows.data(), rows.size(), static_cast<uint32_t>(w), static_cast<uint32_t>(h), 24,
                                  static_cast<int32_t>(stride), 72, 72)
               ? kSuccess
               : kBadData;
}

} // namespace

EngineStatus PdfDocumentGetImage(PdfDocumentHandle document, PdfItemHandle item, pixelkit::CxImage** image)
{
    if (image == nullptr) {
        return kFail;
    }
    *image = nullptr;
    try {
        QPDFObjectHandle stream;
        const EngineStatus found = pdfvault::ItemObject(document, item, stream);
        if (found != kSuccess) {
            return found;
        }
        if (!stream.isStream()) {
            return kFail;
        }
        QPDFObjectHandle subtype = stream.getDict().getKey("/Subtype");
        if (!subtype.isName() || subtype.getName() != "/Image") {
            return kBadData;
        }
        // Held here until decoding succeeds, so a failure or an exception frees it and the
        // caller's pointer stays null. On success the caller owns the image.
        auto made = std::make_unique<pixelkit::CxImage>();
        const EngineStatus status = Decode(stream, *made);
        if (status == kSuccess) {
            *image = made.release();
        }
        return status;
    } catch (const std::bad_alloc&) {
        // Has to be caught ahead of std::exception, its base class, or lack of memory would be
        // reported as bad data.
        return EngineStatusCode::NotEnoughMemory;
    } catch (const std::exception&) {
        return kBadData;
    }
}
