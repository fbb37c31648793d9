// Native images: the list of the images the engines made (so that an
// address coming back from outside is never read unless it is one of them),
// their classification and the compression chosen for them.
#include "engines/glyphscan/glyphscan_internal.h"

#include <zlib.h>

#include <algorithm>
#include <mutex>
#include <unordered_map>

namespace glyphscan {
namespace {

// Keeps a process-wide table, keyed by image address, of what is known about each listed image:
// whether it was claimed, its cached classification and its JPEG quality. Loading or cloning lists
// an image, claiming marks it once, and releasing unlists and deletes it. The encoding query
// classifies an image by palette and pixels, then picks a compression: black-and-white images are
// encoded both ways and the sizes compared, the others go by their JPEG quality. One mutex guards
// the table, while the slow pixel work runs outside it.
struct ImageFacts {
    bool claimed = false;
    Classification classification;
    uint8_t jpegQuality = 100;
};

// Built on first use, so the order of static initialisation does not matter. The mutex is not
// recursive: code holding it must not call another function here that takes it.
std::mutex& ImagesLock()
{
    static std::mutex lock;
    return lock;
}

// Callers hold ImagesLock() for as long as they use the map or an iterator into it.
std::unordered_map<const void*, ImageFacts>& Images()
{
    static std::unordered_map<const void*, ImageFacts> images;
    return images;
}

int32_t BitsPerSample(const pixelkit::CxImage& image)
{
    const uint32_t n = PaletteEntries(image);
    if (n == 0) {
        return image.GetBpp();
    }
    // The count is rounded up to the next sample width: 2 entries give 1 bit, 16 give 4, 17 give
    // 8.
    return n < 3 ? 1 : n < 5 ? 2 : n < 17 ? 4 : 8;
}

bool PaletteEntryIsGrey(const uint8_t* entry)
{
    return entry[0] == entry[1] && entry[1] == entry[2];
}

// The entries of the palette, as blue, green, red and spare bytes; an
// 8-bit image without a palette reads through the grey ramp it stands for.
std::vector<uint8_t> PaletteOf(const pixelkit::CxImage& image)
{
    const uint8_t* palette = image.GetPalette();
    if (palette != nullptr) {
        return std::vector<uint8_t>(palette, palette + image.GetPaletteSize());
    }
    std::vector<uint8_t> ramp;
    if (image.IsValid() && image.GetBpp() == 8) {
        // resize() zeroes the buffer and the fill writes three bytes of every four, so the spare
        // byte stays 0: entry 200 is 200, 200, 200, 0.
        ramp.resize(4 * 256);
        for (uint32_t i = 0; i < 256; ++i) {
            std::fill_n(ramp.begin() + 4 * i, 3, static_cast<uint8_t>(i));
        }
    }
    return ramp;
}

bool IsBlackAndWhite(const pixelkit::CxImage& image)
{
    const std::vector<uint8_t> entries = PaletteOf(image);
    const uint8_t* palette = entries.data();
    // Eight bytes are exactly two entries. The size is tested before `palette` is read, since the
    // vector may be empty.
    if (!image.IsValid() || entries.size() != 8) {
        return false;
    }
    for (uint32_t i = 0; i < 2; ++i) {
        const uint8_t* e = palette + 4 * i;
        if (!PaletteEntryIsGrey(e) || (e[0] != 0 && e[0] != 255)) {
            return false;
        }
    }
    return true;
}

bool IsGreyPalette(const pixelkit::CxImage& image)
{
    const std::vector<uint8_t> entries = PaletteOf(image);
    const uint8_t* palette = entries.data();
    const auto n = static_cast<uint32_t>(entries.size() / 4);
    // n & (n - 1) is 0 only for powers of two: 16 & 15 is 0 and passes, 17 & 16 is 16 and fails.
    if (!image.IsValid() || n < 2 || n > 256 || (n & (n - 1)) != 0) {
        return false;
    }
    for (uint32_t i = 0; i < n; ++i) {
        if (!PaletteEntryIsGrey(palette + 4 * i)) {
            return false;
        }
    }
    return true;
}

// The test behind the palette flag of 8-bit grey palettes and of 24-bit
// images: whether every pixel is a grey level, so that the image could be
// written as one grey sample a pixel.
bool AllPixelsGrey(const pixelkit::CxImage& image)
{
    // Below 24 bits the palette alone decides; the pixels are not read.
    if (image.GetBpp() != 24) {
        return IsGreyPalette(image);
    }
    for (uint32_t y = 0; y < image.GetHeight(); ++y) {
        const uint8_t* row = image.GetBits(y);
        for (uint32_t x = 0; x < image.GetWidth(); ++x) {
            if (!PaletteEntryIsGrey(row + 3 * x)) {
                return false;
            }
        }
    }
    return true;
}

Classification Compute(const pixelkit::CxImage& image)
{
    Classification c;
    c.bitsPerSample = BitsPerSample(image);
    // The order matters: a palette of pure black and white also passes IsGreyPalette, so it has to
    // be tested first.
    if (IsBlackAndWhite(image)) {
        c.kind = kKindBlackAndWhite;
        c.paletteFlag = 1;
    } else if (IsGreyPalette(image)) {
        c.kind = kKindGreyPalette;
        c.paletteFlag = c.bitsPerSample == 8 ? (AllPixelsGrey(image) ? 1 : 0) : 1;
    } else {
        c.kind = kKindColour;
        // The flag is 0 only for a valid 24-bit image with at least one coloured pixel. The tests
        // short-circuit, so the full pixel scan runs only when the cheaper ones have not settled
        // it.
        c.paletteFlag = !image.IsValid() || image.IsIndexed() || image.GetBpp() != 24 || AllPixelsGrey(image);
        c.alphaFlag = image.AlphaIsValid() ? 1 : 0;
    }
    // Classify reuses a stored result only when this is non-zero.
    c.valid = 1;
    c.last = 0;
    return c;
}

// The image as PDF's 1-bit samples (1 white), rows from the top, and as a
// leptonica image for the G4 encoder.
PixPtr OneBitOf(const pixelkit::CxImage& image)
{
    // Leptonica sets the bit for levels below the threshold: grey 127 becomes 1 (ink), 128 becomes
    // 0. A failed grey conversion is passed on as null.
    PixPtr grey = GreyOf(image);
    return PixPtr(grey ? pixConvertTo1(grey.get(), kInkThreshold) : nullptr);
}

} // namespace

uint32_t PaletteEntries(const pixelkit::CxImage& image)
{
    return static_cast<uint32_t>(PaletteOf(image).size() / 4);
}

// Returns the stored result if there is one, without looking at the pixels again. An image that is
// not listed is computed anew on each call.
Classification Classify(const pixelkit::CxImage& image)
{
    {
        std::lock_guard<std::mutex> guard(ImagesLock());
        auto found = Images().find(&image);
        if (found != Images().end() && found->second.classification.valid != 0) {
            return found->second.classification;
        }
    }
    // Computed without the lock, so a large image does not hold up other threads. Two threads may
    // both compute the same image; each then stores its result.
    const Classification c = Compute(image);
    std::lock_guard<std::mutex> guard(ImagesLock());
    // Looked up again because the entry may have been erased, or the table rehashed, while the
    // lock was free.
    auto found = Images().find(&image);
    if (found != Images().end()) {
        found->second.classification = c;
    }
    return c;
}

uint8_t JpegQuality(const pixelkit::CxImage& image)
{
    std::lock_guard<std::mutex> guard(ImagesLock());
    auto found = Images().find(&image);
    return found == Images().end() ? 100 : found->second.jpegQuality;
}

// Does nothing for an image that is not listed.
void SetJpegQuality(const pixelkit::CxImage& image, uint8_t quality)
{
    std::lock_guard<std::mutex> guard(ImagesLock());
    auto found = Images().find(&image);
    if (found != Images().end()) {
        found->second.jpegQuality = quality;
    }
}

EncodedSizes EncodeBlackAndWhite(const pixelkit::CxImage& image)
{
    EncodedSizes sizes;
    PixPtr ink = OneBitOf(image);
    if (!ink) {
        return sizes;
    }
    // Flate: the packed rows as a PDF 1-bit image holds them (1 is white),
    // at zlib's default level.
    PixPtr inverted(pixInvert(nullptr, ink.get()));
    const l_int32 width = pixGetWidth(ink.get()), height = pixGetHeight(ink.get());
    // PDF rows are padded to whole bytes, leptonica's to 32-bit words: a width of 10 takes 2 bytes
    // here but 4 there.
    const std::size_t rowBytes = (static_cast<std::size_t>(width) + 7) / 8;
    std::vector<uint8_t> rows(rowBytes * static_cast<std::size_t>(height));
    for (l_int32 y = 0; y < height; ++y) {
        const l_uint32* line = pixGetData(inverted.get()) + y * pixGetWpl(inverted.get());
        for (std::size_t b = 0; b < rowBytes; ++b) {
            // Leptonica keeps the leftmost pixel in a word's highest bit, so shifting gives the
            // same bytes on any byte order: byte 5 is word 1 shifted right by 16.
            rows[y * rowBytes + b] = static_cast<uint8_t>(line[b / 4] >> (24 - 8 * (b % 4)));
        }
    }
    // compressBound gives the worst case, so the buffer cannot be too small. compress2 then
    // replaces flateSize with the real length.
    uLongf flateSize = compressBound(static_cast<uLong>(rows.size()));
    std::vector<uint8_t> flate(flateSize);
    if (compress2(flate.data(), &flateSize, rows.data(), static_cast<uLong>(rows.size()), Z_DEFAULT_COMPRESSION) ==
        Z_OK) {
        sizes.flate = flateSize;
    }
    L_COMP_DATA* g4 = nullptr;
    // The encoder gets the ink image, not the inverted one. Its result belongs to this function,
    // which must destroy it after taking the size.
    if (pixGenerateCIData(ink.get(), L_G4_ENCODE, 0, 0, &g4) == 0 && g4 != nullptr) {
        sizes.ccitt = g4->nbytescomp;
        l_CIDataDestroy(&g4);
    }
    return sizes;
}

bool IsFlateBetterThanCCITT(const pixelkit::CxImage& image)
{
    const EncodedSizes sizes = EncodeBlackAndWhite(image);
    // A tie goes to CCITT.
    return sizes.flate < sizes.ccitt;
}

// Both trial encodings run again on each call for a black-and-white image; only the classification
// is cached. For the rest, quality 100 means lossless Flate and any other value means DCT.
int32_t ChooseCompression(const pixelkit::CxImage& image)
{
    if (Classify(image).kind == kKindBlackAndWhite) {
        return IsFlateBetterThanCCITT(image) ? kEncoderFlate : kEncoderCcittFax;
    }
    return JpegQuality(image) == 100 ? kEncoderFlate : kEncoderDct;
}

pixelkit::CxImage* ListNewImage(std::unique_ptr<pixelkit::CxImage> image)
{
    std::lock_guard<std::mutex> guard(ImagesLock());
    pixelkit::CxImage* listed = image.release();
    // Assigning replaces any entry left under the same address, so a new image starts unclaimed,
    // unclassified and at quality 100.
    Images()[listed] = ImageFacts{};
    return listed;
}

} // namespace glyphscan

using namespace glyphscan;

bool PdfImageClaim(pixelkit::CxImage* image)
{
    if (image == nullptr) {
        return false;
    }
    std::lock_guard<std::mutex> guard(ImagesLock());
    // operator[] adds an entry when the address has none, so claiming also lists the image.
    ImageFacts& facts = Images()[image];
    if (facts.claimed) {
        return false;
    }
    facts.claimed = true;
    return true;
}

// Only compares the address, so it may be called with any pointer value. The answer can be
// outdated once the lock is released; PdfImageClaim tests and sets the mark in one step.
bool PdfImageIsUnclaimed(const void* address)
{
    std::lock_guard<std::mutex> guard(ImagesLock());
    auto found = Images().find(address);
    return found != Images().end() && !found->second.claimed;
}

EngineStatus PdfImageRelease(pixelkit::CxImage* image)
{
    if (image == nullptr) {
        return EngineStatusCode::Fail;
    }
    {
        // Unlisted before it is deleted: the other way round, a new image could be given the freed
        // address and lose its own entry to this erase.
        std::lock_guard<std::mutex> guard(ImagesLock());
        Images().erase(image);
    }
    delete image;
    return EngineStatusCode::Success;
}

EngineStatus PdfImageLoad(const wchar_t* path, pixelkit::CxImage** image)
{
    if (path == nullptr || image == nullptr) {
        return EngineStatusCode::Fail;
    }
    return Guarded([&] {
        // PixelKit tells the format by the file's bytes; an unreadable file
        // leaves the image empty.
        auto loaded = std::make_unique<pixelkit::CxImage>();
        // A failed load still ends in Success with an empty listed image, so callers must check
        // the image itself. Fail means a null argument or an exception.
        if (!loaded->Load(path)) {
            loaded->Clear();
        }
        *image = ListNewImage(std::move(loaded));
        return true;
    });
}

// The copy gets facts of its own: it is unclaimed and at quality 100, whatever the source has.
EngineStatus SafeImageCloneExtFromCxImage(const pixelkit::CxImage* source, pixelkit::CxImage** image)
{
    if (source == nullptr || image == nullptr) {
        return EngineStatusCode::Fail;
    }
    return Guarded([&] {
        *image = ListNewImage(std::make_unique<pixelkit::CxImage>(*source));
        return true;
    });
}

EngineStatus PdfImageGetEncodingInfo(pixelkit::CxImage* image, int32_t* alphaUsed, int32_t* paletteUsed,
                                     int32_t* bitsPerComponent, int32_t* encoder, int32_t* kind,
                                     int32_t* transparentIndex)
{
    if (image == nullptr || alphaUsed == nullptr || paletteUsed == nullptr || bitsPerComponent == nullptr ||
        encoder == nullptr || kind == nullptr || transparentIndex == nullptr) {
        return EngineStatusCode::Fail;
    }
    return Guarded([&] {
        const Classification c = Classify(*image);
        *alphaUsed = c.alphaFlag;
        *paletteUsed = c.paletteFlag;
        *kind = c.kind;
        // Depths of 24 and 32 bits count the whole pixel, so each component has 8; smaller depths
        // pass unchanged.
        const int32_t bits = c.bitsPerSample == 24 || c.bitsPerSample == 32 ? 8 : c.bitsPerSample;
        *bitsPerComponent = bits & 0xFF;
        *transparentIndex = c.paletteFlag != 0 ? image->GetTransIndex() : -1;
        *encoder = ChooseCompression(*image);
        return true;
    });
}

EngineStatus ImagingGetPaletteColor(pixelkit::CxImage* image, int32_t index, uint8_t* red, uint8_t* green,
                                    uint8_t* blue, uint8_t* alpha)
{
    if (image == nullptr || red == nullptr || green == nullptr || blue == nullptr || alpha == nullptr) {
        return EngineStatusCode::Fail;
    }
    // Only the low byte counts: 257 reads entry 1, and -1 reads entry 255, which fails on a
    // shorter palette.
    const uint32_t entry = static_cast<uint8_t>(index);
    const std::vector<uint8_t> palette = PaletteOf(*image);
    if (entry >= palette.size() / 4) {
        return EngineStatusCode::Fail;
    }
    const uint8_t* e = palette.data() + 4 * entry;
    *blue = e[0];
    *green = e[1];
    *red = e[2];
    *alpha = e[3];
    return EngineStatusCode::Success;
}

EngineStatus PdfImageGetPixelColor(pixelkit::CxImage* image, int32_t x, int32_t y, uint8_t* red, uint8_t* green,
                                   uint8_t* blue, uint8_t* alpha)
{
    if (image == nullptr || red == nullptr || green == nullptr || blue == nullptr || alpha == nullptr || x < 0 ||
        y < 0 || static_cast<uint32_t>(x) >= image->GetWidth() || static_cast<uint32_t>(y) >= image->GetHeight()) {
        return EngineStatusCode::Fail;
    }
    // y counts from the top, as the rows are shown; PixelKit's rows count
    // from the bottom.
    const uint32_t row = image->GetHeight() - 1 - static_cast<uint32_t>(y);
    const uint8_t* bits = image->GetBits(row);
    const uint16_t bpp = image->GetBpp();
    const auto px = static_cast<uint32_t>(x);
    // Stays -1 for 24-bit pixels, which keeps them out of the transparent-index test below.
    int32_t index = -1;
    if (bpp == 24) {
        *blue = bits[3 * px];
        *green = bits[3 * px + 1];
        *red = bits[3 * px + 2];
    } else {
        // The leftmost pixel sits in the high bits. At 4 bits, x = 5 is the low half of byte 2; at
        // 1 bit, x = 10 is byte 1 shifted right by 5.
        index = bpp == 8   ? bits[px]
                : bpp == 4 ? (bits[px / 2] >> (px % 2 == 0 ? 4 : 0)) & 0xF
                           : (bits[px / 8] >> (7 - px % 8)) & 1;
        const std::vector<uint8_t> palette = PaletteOf(*image);
        // An index beyond the palette reads as black instead of running past the vector.
        if (static_cast<std::size_t>(index) < palette.size() / 4) {
            *blue = palette[4 * index];
            *green = palette[4 * index + 1];
            *red = palette[4 * index + 2];
        } else {
            *red = *green = *blue = 0;
        }
    }
    *alpha = 255;
    if (image->AlphaIsValid()) {
        *alpha = *image->AlphaPointer(px, row);
    }
    // Comes last so that the transparent index overrides the alpha channel's value.
    if (image->GetTransIndex() != -1 && index >= 0 && (index & 0xFF) == image->GetTransIndex()) {
        *alpha = 0;
    }
    return EngineStatusCode::Success;
}
