/*
 * Encodes the model's images and stores them as files or data: URIs. EncodeImage is the shared
 * core: it finds the type from the bytes, passes them through untouched where it can, and
 * otherwise decodes, scales, adjusts the depth and re-encodes with Leptonica, falling back to the
 * original bytes on failure. WriteImages calls it for a whole document, while CompanionImages
 * calls it on demand and caches one reference per image. Because of the fallback, callers must
 * take the extension from the result, not from the type they asked for.
 */
#include "engines/reflowcore/writers/writer_images.h"

#include "engines/reflowcore/writers/writer_paths.h"
#include "engines/reflowcore/writers/writers.h"

#include <leptonica/allheaders.h>

#include <climits>
#include <filesystem>
#include <memory>
#include <string_view>
#include <system_error>

namespace reflowcore {
namespace {

struct PixDeleter {
    // pixDestroy wants the address of a pointer, which it sets to null; the by-value parameter
    // gives it one.
    void operator()(PIX* pix) const { pixDestroy(&pix); }
};
using PixPtr = std::unique_ptr<PIX, PixDeleter>;

struct TypeInfo {
    const char* extension;
    const char* mime;
};

TypeInfo InfoOf(ImageFileType type)
{
    switch (type) {
    case ImageFileType::Bmp:
        return {"bmp", "image/bmp"};
    case ImageFileType::Jpeg:
        return {"jpg", "image/jpeg"};
    case ImageFileType::Tiff:
        return {"tif", "image/tiff"};
    case ImageFileType::Gif:
        return {"gif", "image/gif"};
    default:
        return {"png", "image/png"};
    }
}

// Leading bytes win over the model's format text, and each size test guards the reads after it.
// Data with no known signature counts as JPEG if the format says so, and as PNG otherwise.
ImageFileType TypeOfData(const Image& image)
{
    const std::vector<uint8_t>& d = image.data;
    if (d.size() >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF)
        return ImageFileType::Jpeg;
    if (d.size() >= 4 && d[0] == 0x89 && d[1] == 'P' && d[2] == 'N' && d[3] == 'G')
        return ImageFileType::Png;
    if (d.size() >= 2 && d[0] == 'B' && d[1] == 'M')
        return ImageFileType::Bmp;
    if (d.size() >= 3 && d[0] == 'G' && d[1] == 'I' && d[2] == 'F')
        return ImageFileType::Gif;
    if (d.size() >= 4 && ((d[0] == 'I' && d[1] == 'I') || (d[0] == 'M' && d[1] == 'M')))
        return ImageFileType::Tiff;
    return image.format == "jpeg" || image.format == "jpg" ? ImageFileType::Jpeg : ImageFileType::Png;
}

void KeepOwnBytes(const Image& image, ImageFileType own, EncodedImage& out)
{
    const TypeInfo info = InfoOf(own);
    out.bytes = image.data;
    out.extension = info.extension;
    out.mimeType = info.mime;
    out.pixelWidth = image.pixelWidth;
    out.pixelHeight = image.pixelHeight;
}

// The pixels in a depth the chosen format can write.
PixPtr Writable(PixPtr pix, ImageFileType type)
{
    // Takes ownership and returns either the same pix or a converted one, with the input then
    // destroyed. A failed conversion comes back as null, which EncodeImage checks.
    const l_int32 depth = pixGetDepth(pix.get());
    const bool mapped = pixGetColormap(pix.get()) != nullptr;
    // JPEG is given 8-bit or 32-bit pixels without a palette, so a 1-bit scan becomes 32-bit
    // first.
    if (type == ImageFileType::Jpeg && (mapped || (depth != 8 && depth != 32)))
        return PixPtr(pixConvertTo32(pix.get()));
    if (type == ImageFileType::Gif && depth > 8)
        return PixPtr(pixConvertRGBToColormap(pix.get(), 1));
    if (type == ImageFileType::Bmp && depth == 16)
        return PixPtr(pixConvertTo32(pix.get()));
    return pix;
}

l_int32 LeptonicaFormat(ImageFileType type, const PIX* pix)
{
    switch (type) {
    case ImageFileType::Bmp:
        return IFF_BMP;
    case ImageFileType::Jpeg:
        return IFF_JFIF_JPEG;
    case ImageFileType::Tiff:
        // G4 codes only 1-bit images, so other depths use LZW; the depth must be that of the pix
        // after Writable.
        return pixGetDepth(const_cast<PIX*>(pix)) == 1 ? IFF_TIFF_G4 : IFF_TIFF_LZW;
    case ImageFileType::Gif:
        return IFF_GIF;
    default:
        return IFF_PNG;
    }
}

std::string_view FileNameOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string_view(path) : std::string_view(path).substr(slash + 1);
}

} // namespace

bool EncodeImage(const Image& image, ImageFileType type, int32_t widthLimit, EncodedImage& out)
{
    if (image.data.empty())
        return false;
    const ImageFileType own = TypeOfData(image);
    const bool scale = widthLimit > 0 && image.pixelWidth > widthLimit;
    const ImageFileType target = type == ImageFileType::Own ? own : type;
    // Nothing is decoded on this path, so a JPEG asked for as JPEG is not compressed a second
    // time.
    if (target == own && !scale) {
        KeepOwnBytes(image, own, out);
        return true;
    }
    PixPtr pix(pixReadMem(image.data.data(), image.data.size()));
    // The product is taken in 64 bits, as 50000 by 50000 pixels would overflow 32. An image over
    // the limit keeps its own bytes and size, whatever widthLimit says.
    if (!pix || int64_t(pixGetWidth(pix.get())) * pixGetHeight(pix.get()) > kMaxImagePixels) {
        KeepOwnBytes(image, own, out);
        return true;
    }
    // Measured on the decoded image, whose width may differ from the model's. A limit of 800 on
    // 1600 by 1200 gives a factor of 0.5 and 800 by 600; if scaling fails, the full size goes on.
    if (widthLimit > 0 && pixGetWidth(pix.get()) > widthLimit) {
        const float factor = float(widthLimit) / float(pixGetWidth(pix.get()));
        PixPtr scaled(pixScale(pix.get(), factor, factor));
        if (scaled)
            pix = std::move(scaled);
    }
    pix = Writable(std::move(pix), target);
    l_uint8* data = nullptr;
    size_t size = 0;
    if (!pix || pixWriteMem(&data, &size, pix.get(), LeptonicaFormat(target, pix.get())) != 0 || data == nullptr) {
        lept_free(data);
        KeepOwnBytes(image, own, out);
        return true;
    }
    const TypeInfo info = InfoOf(target);
    out.bytes.assign(data, data + size);
    lept_free(data);
    out.extension = info.extension;
    out.mimeType = info.mime;
    out.pixelWidth = pixGetWidth(pix.get());
    out.pixelHeight = pixGetHeight(pix.get());
    return true;
}

// The document is held by reference and must outlive this object. The vectors are not resized
// later, so the references handed out stay valid.
CompanionImages::CompanionImages(const Document& document, const std::wstring& pagePath, ImageExport mode,
                                 ImageFileType type, int32_t widthLimit)
    : m_document(document), m_pagePath(pagePath), m_mode(mode), m_type(type), m_widthLimit(widthLimit),
      m_references(document.images.size()), m_done(document.images.size(), false)
{
}

const std::string& CompanionImages::Reference(int32_t index)
{
    static const std::string none;
    if (m_mode == ImageExport::None || index < 0 || size_t(index) >= m_references.size())
        return none;
    if (m_done[size_t(index)])
        return m_references[size_t(index)];
    // Marked before encoding, so an image without data is not tried again: later calls return its
    // empty entry.
    m_done[size_t(index)] = true;
    EncodedImage encoded;
    if (!EncodeImage(m_document.images[size_t(index)], m_type, m_widthLimit, encoded))
        return none;
    std::string& reference = m_references[size_t(index)];
    if (m_mode == ImageExport::Embedded) {
        reference = "data:" + encoded.mimeType + ";base64," + Base64(encoded.bytes);
        return reference;
    }
    const CompanionFolder companion = CompanionFolderOf(m_pagePath);
    if (!m_folderMade) {
        // Set before the attempt, so a failed folder is not retried; the failure stays in m_status
        // and stops the writes below.
        m_folderMade = true;
        if (const EngineStatus status = MakeFolders(companion.folder, false); status != EngineStatusCode::Success)
            m_status = status;
    }
    const std::string name = "image" + std::to_string(index + 1) + "." + encoded.extension;
    const std::string_view bytes(reinterpret_cast<const char*>(encoded.bytes.data()), encoded.bytes.size());
    // After the first failure no more files are written, yet references are still returned, so the
    // caller must check Status() at the end.
    if (m_status == EngineStatusCode::Success) {
        if (const EngineStatus status = WriteWholeFile(companion.folder + "/" + name, bytes);
            status != EngineStatusCode::Success)
            m_status = status;
    }
    reference = companion.href + name;
    return reference;
}

std::string Base64(const std::vector<uint8_t>& bytes)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const uint32_t n = (uint32_t(bytes[i]) << 16) | (uint32_t(bytes[i + 1]) << 8) | bytes[i + 2];
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += alphabet[(n >> 6) & 63];
        out += alphabet[n & 63];
    }
    // One or two bytes are left over and are filled up with zero bits and '='. "Ma" gives n =
    // 0x4D6100 and "TWE="; "M" alone gives "TQ==".
    if (i < bytes.size()) {
        const bool two = i + 1 < bytes.size();
        const uint32_t n = (uint32_t(bytes[i]) << 16) | (two ? uint32_t(bytes[i + 1]) << 8 : 0);
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += two ? alphabet[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

EngineStatus WriteImages(const Document& document, const std::wstring& target, int32_t imageType, const OptionStore&)
{
    if (target.empty() || PathTooLong(target))
        return EngineStatusCode::IOError;
    if (imageType < 0 || imageType > int32_t(ImageFileType::Gif))
        return EngineStatusCode::BadData;
    // A target that exists as a folder, ends in a separator or has no
    // extension is a folder; anything else names the files' base.
    std::string native = NativePath(target);
    std::error_code error;
    const std::filesystem::path targetPath(native);
    // A native path "out/pics" gives out/pics/image_1 and so on, and "out/scan.png" gives
    // out/scan_1, each with the extension of the encoded data. The error_code overload keeps a
    // path that cannot be queried from throwing.
    const bool folder =
        native.back() == '/' || std::filesystem::is_directory(targetPath, error) || !targetPath.has_extension();
    std::string base;
    if (folder) {
        while (native.size() > 1 && native.back() == '/')
            native.pop_back();
        base = native + "/image";
    } else {
        native = targetPath.parent_path().string();
        base = (targetPath.parent_path() / targetPath.stem()).string();
    }
    if (!native.empty()) {
        if (const EngineStatus status = MakeFolders(native); status != EngineStatusCode::Success)
            return status;
    }
    // The 24 covers what is added per file: '_', up to 10 digits, the dot and a short extension.
    // Testing it here fails before any file is written.
    if (FileNameOf(base).size() + 24 > NAME_MAX)
        return EngineStatusCode::IOError;
    int32_t number = 0;
    for (const Image& image : document.images) {
        EncodedImage encoded;
        if (!EncodeImage(image, ImageFileType(imageType), 0, encoded))
            continue;
        // The number rises only for images with data, so file names have no gaps but may not match
        // image indexes.
        const std::string path = base + "_" + std::to_string(++number) + "." + encoded.extension;
        const std::string_view bytes(reinterpret_cast<const char*>(encoded.bytes.data()), encoded.bytes.size());
        if (const EngineStatus status = WriteWholeFile(path, bytes); status != EngineStatusCode::Success)
            return status;
    }
    return EngineStatusCode::Success;
}

} // namespace reflowcore
