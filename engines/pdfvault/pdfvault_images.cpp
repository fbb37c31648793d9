// PDF files made from image files: leptonica reads the images, qpdf writes
// the file. A JPEG file's data goes in unchanged; bilevel images become
// CCITT G4 data, all others Flate-compressed samples.
#include "engines/npal/npal.h"
#include "engines/pdfvault/pdfvault.h"

#include <leptonica/allheaders.h>
#include <qpdf/Pl_Flate.hh>
#include <qpdf/Pl_String.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <vector>

namespace {

// Reads the given images in turn, describes each future page as a PageImage and writes them all as
// one PDF. AppendImages picks a route by the format found in the data, and JpegImage, TiffImages
// or PixImage make the entries, a TIFF file giving one for each frame. WritePdf then builds one
// page per entry. Helpers report trouble by throwing ImageFailure, which
// PdfVaultCreatePdfFileFromImageFiles turns into a status. All images are read before any output
// is written, so a bad one leaves an existing target as it was.
constexpr double kDefaultImageDpi = 96;

struct ImageFailure {
    EngineStatus status;
};

struct PixDeleter {
    // pixDestroy takes the address of a pointer in order to null it, so it is given the local
    // parameter.
    void operator()(PIX* pix) const { pixDestroy(&pix); }
};
using PixPtr = std::unique_ptr<PIX, PixDeleter>;

struct CidDeleter {
    void operator()(L_COMP_DATA* cid) const { l_CIDataDestroy(&cid); }
};
using CidPtr = std::unique_ptr<L_COMP_DATA, CidDeleter>;

// One page's image as it goes into the file.
struct PageImage {
    int32_t width = 0;
    int32_t height = 0;
    double xDpi = kDefaultImageDpi;
    double yDpi = kDefaultImageDpi;
    int32_t bitsPerComponent = 8;
    std::string colorSpace = "/DeviceGray";
    std::string filter;
    // Must already be coded the way filter says: ImageStream stores it unchanged and names the
    // filter beside it.
    std::string data;
    std::string decode;      // a /Decode array, or empty
    std::string decodeParms; // a /DecodeParms dictionary, or empty
    std::string alpha;       // Flate-compressed 8-bit soft mask, or empty
};

std::string Utf8Path(const std::wstring& path)
{
    std::string utf8;
    // An empty path and one that fails to convert both count as IOError, for inputs and output
    // alike.
    if (path.empty() || !norva::pal::ToUTF8Exact(path, utf8)) {
        throw ImageFailure{EngineStatusCode::IOError};
    }
    return utf8;
}

std::string ReadFile(const std::wstring& path)
{
    std::ifstream in(Utf8Path(path), std::ios::binary);
    if (!in) {
        throw ImageFailure{EngineStatusCode::IOError};
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        throw ImageFailure{EngineStatusCode::IOError};
    }
    return bytes;
}

std::string Flate(const std::string& raw)
{
    std::string compressed;
    Pl_String sink("image data", nullptr, compressed);
    Pl_Flate deflate("image deflate", &sink, Pl_Flate::a_deflate);
    deflate.write(reinterpret_cast<const unsigned char*>(raw.data()), raw.size());
    // Pushes out what the compressor still holds; without it the end of the data would be lost.
    deflate.finish();
    return compressed;
}

double DpiOr(l_int32 resolution, double fallback)
{
    // A file without a resolution reads as 0. Callers chain the axes: x 300 and y 0 give 300 for
    // both, so pixels stay square, while 0 and 0 give 96.
    return resolution > 0 ? resolution : fallback;
}

const l_uint8* Bytes(const std::string& data)
{
    return reinterpret_cast<const l_uint8*>(data.data());
}

PageImage JpegImage(const std::string& file)
{
    l_int32 width = 0;
    l_int32 height = 0;
    l_int32 samples = 0;
    // Just the header is parsed, since the file's bytes go into the PDF as they are. Damage
    // further on in the data is not noticed here.
    if (readHeaderMemJpeg(Bytes(file), file.size(), &width, &height, &samples, nullptr, nullptr) != 0 || width <= 0 ||
        height <= 0) {
        throw ImageFailure{EngineStatusCode::BadData};
    }
    PageImage image;
    image.width = width;
    image.height = height;
    image.bitsPerComponent = 8;
    image.filter = "/DCTDecode";
    image.data = file;
    switch (samples) {
    case 1:
        image.colorSpace = "/DeviceGray";
        break;
    case 3:
        image.colorSpace = "/DeviceRGB";
        break;
    case 4:
        // CMYK JPEG files are written inverted by the common tools.
        image.colorSpace = "/DeviceCMYK";
        image.decode = "[1 0 1 0 1 0 1 0]";
        break;
    default:
        throw ImageFailure{EngineStatusCode::BadData};
    }
    l_int32 xRes = 0;
    l_int32 yRes = 0;
    readResolutionMemJpeg(Bytes(file), file.size(), &xRes, &yRes);
    image.xDpi = DpiOr(xRes, kDefaultImageDpi);
    image.yDpi = DpiOr(yRes, image.xDpi);
    return image;
}

// A decoded image: bilevel as G4, grey as 8-bit, colour as 8-bit RGB with
// its alpha channel as a soft mask.
PageImage PixImage(PIX* source)
{
    // Keeps a colormap-free copy alive to the end of the function, while pix points at the image
    // in use. The source stays the caller's.
    PixPtr owned;
    PIX* pix = source;
    if (pixGetColormap(pix) != nullptr) {
        // Without this, palette pixels would come out as bare indices. The result is grey or
        // colour depending on the colormap, so the depth must be read after this step.
        owned.reset(pixRemoveColormap(pix, REMOVE_CMAP_BASED_ON_SRC));
        pix = owned.get();
    }
    if (pix == nullptr) {
        throw ImageFailure{EngineStatusCode::BadData};
    }
    PageImage image;
    image.width = pixGetWidth(pix);
    image.height = pixGetHeight(pix);
    image.xDpi = DpiOr(pixGetXRes(pix), kDefaultImageDpi);
    image.yDpi = DpiOr(pixGetYRes(pix), image.xDpi);
    if (image.width <= 0 || image.height <= 0) {
        throw ImageFailure{EngineStatusCode::BadData};
    }
    const l_int32 depth = pixGetDepth(pix);
    if (depth == 1) {
        L_COMP_DATA* raw = nullptr;
        // The two zeros are the quality, which G4 does not use, and the ASCII85 flag, left off to
        // get binary data.
        if (pixGenerateCIData(pix, L_G4_ENCODE, 0, 0, &raw) != 0 || raw == nullptr) {
            throw ImageFailure{EngineStatusCode::BadData};
        }
        CidPtr cid(raw);
        image.bitsPerComponent = 1;
        image.filter = "/CCITTFaxDecode";
        image.data.assign(reinterpret_cast<const char*>(cid->datacomp), cid->nbytescomp);
        // The decoder needs the encoder's exact width to find the row ends; without these entries
        // PDF assumes 1728 columns and G3.
        image.decodeParms =
            "<< /K -1 /Columns " + std::to_string(image.width) + " /Rows " + std::to_string(image.height) + " >>";
        // G4 codes black runs as ones; a file that calls zero black reads
        // inverted.
        if (cid->minisblack) {
            image.decode = "[1 0]";
        }
        return image;
    }
    PixPtr converted;
    if (depth == 16) {
        converted.reset(pixConvert16To8(pix, L_MS_BYTE));
    } else if (depth != 8 && depth != 32) {
        converted.reset(pixConvertTo8(pix, 0));
    }
    if (converted) {
        pix = converted.get();
    }
    if (pix == nullptr) {
        throw ImageFailure{EngineStatusCode::BadData};
    }
    // Counts 32-bit words, to which leptonica pads its rows: five 8-bit pixels take 2 words, or 8
    // bytes, where the PDF wants 5. Hence the copy by pixel instead of by row.
    const l_int32 wpl = pixGetWpl(pix);
    const l_uint32* data = pixGetData(pix);
    const auto width = static_cast<size_t>(image.width);
    const auto height = static_cast<size_t>(image.height);
    std::string samples;
    std::string alpha;
    if (pixGetDepth(pix) == 8) {
        samples.resize(width * height);
        for (size_t y = 0; y < height; ++y) {
            const l_uint32* line = data + y * wpl;
            for (size_t x = 0; x < width; ++x) {
                // Leptonica keeps the leftmost pixel in the highest byte of a word, which is not
                // the first in memory on little-endian machines; the macro allows for that.
                samples[y * width + x] = static_cast<char>(GET_DATA_BYTE(line, x));
            }
        }
    } else {
        // A 32-bit pixel has a fourth byte in any case; a sample count of 4 tells that it holds
        // alpha.
        const bool withAlpha = pixGetSpp(pix) == 4;
        samples.resize(width * height * 3);
        if (withAlpha) {
            alpha.resize(width * height);
        }
        for (size_t y = 0; y < height; ++y) {
            const l_uint32* line = data + y * wpl;
            for (size_t x = 0; x < width; ++x) {
                const l_uint32 pixel = line[x];
                char* rgb = &samples[(y * width + x) * 3];
                rgb[0] = static_cast<char>((pixel >> L_RED_SHIFT) & 0xFF);
                rgb[1] = static_cast<char>((pixel >> L_GREEN_SHIFT) & 0xFF);
                rgb[2] = static_cast<char>((pixel >> L_BLUE_SHIFT) & 0xFF);
                if (withAlpha) {
                    alpha[y * width + x] = static_cast<char>((pixel >> L_ALPHA_SHIFT) & 0xFF);
                }
            }
        }
        image.colorSpace = "/DeviceRGB";
        // An alpha channel that is opaque throughout needs no mask.
        if (alpha.find_first_not_of('\xFF') == std::string::npos) {
            alpha.clear();
        }
    }
    image.bitsPerComponent = 8;
    image.filter = "/FlateDecode";
    image.data = Flate(samples);
    if (!alpha.empty()) {
        image.alpha = Flate(alpha);
    }
    return image;
}

// Whether every directory of a TIFF file, and every strip or tile it
// names, lies inside the file: the decoder reads a truncated frame as far as
// it goes and makes up the rest.
bool TiffLiesInside(const std::string& file)
{
    if (file.size() < 8 || (file.compare(0, 2, "II") != 0 && file.compare(0, 2, "MM") != 0)) {
        return false;
    }
    const bool little = file[0] == 'I';
    // Reads an unsigned number in the file's byte order, or returns false if it would run past the
    // end. The highest byte is taken first: 2A 00 in a little-endian file is read as 00, then 2A,
    // giving 42.
    auto read = [&](uint64_t at, int bytes, uint64_t& value) {
        if (at + bytes > file.size()) {
            return false;
        }
        value = 0;
        for (int i = 0; i < bytes; ++i) {
            const auto byte = static_cast<uint8_t>(file[at + (little ? bytes - 1 - i : i)]);
            value = (value << 8) | byte;
        }
        return true;
    };
    uint64_t magic = 0;
    uint64_t directory = 0;
    // BigTIFF (43) is left to the decoder.
    if (!read(2, 2, magic) || magic != 42 || !read(4, 4, directory)) {
        return magic == 43;
    }
    for (int frames = 0; directory != 0; ++frames) {
        uint64_t count = 0;
        // Directories are linked by offsets and may form a loop, which the cap on frames ends.
        if (frames > 65535 || !read(directory, 2, count)) {
            return false;
        }
        // Offsets (273 strips, 324 tiles) and byte counts (279, 325), each an
        // array of SHORT or LONG values in place or at an offset.
        std::vector<uint64_t> offsets;
        std::vector<uint64_t> lengths;
        for (uint64_t i = 0; i < count; ++i) {
            // Entries follow the two-byte count, 12 bytes each: tag 2, type 2, value count 4, then
            // the value or its offset 4.
            const uint64_t entry = directory + 2 + i * 12;
            uint64_t tag = 0, type = 0, n = 0;
            if (!read(entry, 2, tag) || !read(entry + 2, 2, type) || !read(entry + 4, 4, n)) {
                return false;
            }
            if (tag != 273 && tag != 279 && tag != 324 && tag != 325) {
                continue;
            }
            const int size = type == 3 ? 2 : 4;
            // A value takes at least two bytes, so a count above the file size cannot be true.
            // Refusing it here also bounds the multiplication and the loop below.
            if ((type != 3 && type != 4) || n > file.size()) {
                return false;
            }
            uint64_t at = entry + 8;
            // Up to four bytes lie in the entry itself: two SHORT values (2 * 2 = 4) do, but two
            // LONG values (8) are found at the offset stored there.
            if (n * size > 4 && !read(entry + 8, 4, at)) {
                return false;
            }
            std::vector<uint64_t>& values = (tag == 273 || tag == 324) ? offsets : lengths;
            for (uint64_t k = 0; k < n; ++k) {
                uint64_t value = 0;
                if (!read(at + k * size, size, value)) {
                    return false;
                }
                values.push_back(value);
            }
        }
        if (offsets.empty() || offsets.size() != lengths.size()) {
            return false;
        }
        for (std::size_t k = 0; k < offsets.size(); ++k) {
            // Both values come from fields of at most 32 bits, so the 64-bit sum cannot wrap.
            if (offsets[k] + lengths[k] > file.size()) {
                return false;
            }
        }
        if (!read(directory + 2 + count * 12, 4, directory)) {
            return false;
        }
    }
    return true;
}

std::vector<PageImage> TiffImages(const std::string& file)
{
    if (!TiffLiesInside(file)) {
        throw ImageFailure{EngineStatusCode::BadData};
    }
    l_int32 count = 0;
    // tiffGetCount wants a FILE, so the bytes are opened as one. The mode is read-only, so nothing
    // is written through the cast, and TiffLiesInside has ensured at least 8 bytes.
    FILE* stream = fmemopen(const_cast<char*>(file.data()), file.size(), "rb");
    if (stream == nullptr) {
        throw std::bad_alloc();
    }
    const l_int32 failed = tiffGetCount(stream, &count);
    std::fclose(stream);
    if (failed != 0 || count <= 0) {
        throw ImageFailure{EngineStatusCode::BadData};
    }
    std::vector<PageImage> images;
    for (l_int32 frame = 0; frame < count; ++frame) {
        PixPtr pix(pixReadMemTiff(Bytes(file), file.size(), frame));
        if (!pix) {
            // One unreadable frame refuses the whole file, so pages are not dropped silently.
            throw ImageFailure{EngineStatusCode::BadData};
        }
        images.push_back(PixImage(pix.get()));
    }
    return images;
}

void AppendImages(const std::wstring& path, std::vector<PageImage>& pages)
{
    const std::string file = ReadFile(path);
    // The data alone decides the format; the extension in the path plays no part.
    l_int32 format = IFF_UNKNOWN;
    // The format test reads the first twelve bytes.
    if (file.size() < 12 || findFileFormatBuffer(Bytes(file), &format) != 0 || format == IFF_UNKNOWN ||
        format == IFF_PS || format == IFF_LPDF) {
        throw ImageFailure{EngineStatusCode::BadData};
    }
    if (format == IFF_JFIF_JPEG) {
        pages.push_back(JpegImage(file));
    } else if (L_FORMAT_IS_TIFF(format)) {
        for (PageImage& image : TiffImages(file)) {
            pages.push_back(std::move(image));
        }
    } else {
        PixPtr pix(pixReadMem(Bytes(file), file.size()));
        if (!pix) {
            throw ImageFailure{EngineStatusCode::BadData};
        }
        pages.push_back(PixImage(pix.get()));
    }
}

std::string Number(double value)
{
    char buffer[32];
    // Fixed notation, since PDF numbers have no exponent form: 595.27559 becomes 595.2756.
    std::snprintf(buffer, sizeof buffer, "%.4f", value);
    return buffer;
}

QPDFObjectHandle ImageStream(QPDF& pdf, const PageImage& image, const std::string& data, const std::string& space,
                             bool mask)
{
    QPDFObjectHandle stream = QPDFObjectHandle::newStream(&pdf, data);
    QPDFObjectHandle dict = stream.getDict();
    dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
    dict.replaceKey("/Width", QPDFObjectHandle::newInteger(image.width));
    dict.replaceKey("/Height", QPDFObjectHandle::newInteger(image.height));
    dict.replaceKey("/ColorSpace", QPDFObjectHandle::newName(space));
    // A soft mask has its own coding, 8-bit Flate, whatever the picture uses. The picture's
    // /Decode and /DecodeParms are left out below for the same reason.
    dict.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(mask ? 8 : image.bitsPerComponent));
    dict.replaceKey("/Filter", QPDFObjectHandle::newName(mask ? "/FlateDecode" : image.filter));
    if (!mask && !image.decode.empty()) {
        dict.replaceKey("/Decode", QPDFObjectHandle::parse(image.decode));
    }
    if (!mask && !image.decodeParms.empty()) {
        dict.replaceKey("/DecodeParms", QPDFObjectHandle::parse(image.decodeParms));
    }
    return stream;
}

void AddPage(QPDF& pdf, const PageImage& image)
{
    QPDFObjectHandle xobject = ImageStream(pdf, image, image.data, image.colorSpace, false);
    if (!image.alpha.empty()) {
        xobject.getDict().replaceKey("/SMask", ImageStream(pdf, image, image.alpha, "/DeviceGray", true));
    }
    // A point is 1/72 inch: 1200 pixels at 300 dpi give 1200 * 72 / 300 = 288 points. DpiOr keeps
    // both divisors above 0.
    const double width = image.width * 72.0 / image.xDpi;
    const double height = image.height * 72.0 / image.yDpi;
    // PDF draws an image into the unit square, so the matrix stretches it over the whole page.
    // /Im0 must match the resource name set below.
    const std::string content = "q " + Number(width) + " 0 0 " + Number(height) + " 0 0 cm /Im0 Do Q\n";

    QPDFObjectHandle xobjects = QPDFObjectHandle::newDictionary();
    xobjects.replaceKey("/Im0", xobject);
    QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
    resources.replaceKey("/XObject", xobjects);
    QPDFObjectHandle page = QPDFObjectHandle::newDictionary();
    page.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
    page.replaceKey("/MediaBox", QPDFObjectHandle::newFromRectangle({0, 0, width, height}));
    page.replaceKey("/Resources", resources);
    page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, content));
    // The page tree refers to pages as indirect objects. The false adds the page at the end, which
    // keeps the order of the input files.
    QPDFPageDocumentHelper(pdf).addPage(pdf.makeIndirectObject(page), false);
}

std::string StagingPath(const std::string& output)
{
    thread_local std::mt19937 generator{std::random_device{}()};
    // Placed beside the output so that the later rename stays within one file system and replaces
    // the target in one step.
    return output + ".part" + std::to_string(generator());
}

void WritePdf(const std::vector<PageImage>& pages, const std::string& output)
{
    QPDF pdf;
    pdf.emptyPDF();
    for (const PageImage& image : pages) {
        AddPage(pdf, image);
    }
    const std::string staging = StagingPath(output);
    try {
        // The writer's scope ends with this block, so its file is closed before the rename or the
        // removal.
        QPDFWriter writer(pdf, staging.c_str());
        // The image data is written as it was made: a JPEG file's bytes
        // stay what they were.
        writer.setDecodeLevel(qpdf_dl_none);
        writer.write();
    } catch (...) {
        std::remove(staging.c_str());
        throw ImageFailure{EngineStatusCode::IOError};
    }
    if (std::rename(staging.c_str(), output.c_str()) != 0) {
        std::remove(staging.c_str());
        throw ImageFailure{EngineStatusCode::IOError};
    }
}

} // namespace

EngineStatus PdfVaultCreatePdfFileFromImageFiles(const std::vector<std::wstring>& images, const std::wstring& output)
{
    try {
        if (images.empty()) {
            return EngineStatusCode::Fail;
        }
        const std::string target = Utf8Path(output);
        std::vector<PageImage> pages;
        for (const std::wstring& path : images) {
            AppendImages(path, pages);
        }
        WritePdf(pages, target);
        return EngineStatusCode::Success;
    } catch (const ImageFailure& failure) {
        return failure.status;
    } catch (const std::bad_alloc&) {
        return EngineStatusCode::NotEnoughMemory;
    } catch (...) {
        // Catches what else the libraries may throw, so that no exception reaches the caller.
        return EngineStatusCode::Fail;
    }
}
