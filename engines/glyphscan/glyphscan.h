// GlyphScan: the page-image analysis engine, and the binding the imaging
// layer reaches it and PixelKit through. Every function returns a status
// (0 Success, 3 Fail), checks its pointers before use and writes its
// outputs only after the checks; nothing thrown inside leaves a call.
#pragma once

#include "engines/engine_status.h"
#include "engines/pixelkit/pixelkit.h"

#include <cstddef>
#include <cstdint>

class CGMBitmap;

// An analysis object over one native image. Its first 32 bits are the
// validity marker: a usable object holds kNorvaCGMImageMarker.
struct NorvaCGMImage;

namespace glyphscan {
inline constexpr int32_t kNorvaCGMImageMarker = 4246;
// Images with a side shorter than this many pixels carry too little to
// measure: their angle analysis fails.
inline constexpr uint32_t kMinAnalysedSide = 32;
// The flags the analysis is initialised with for a mode (0x1008, 0x3008,
// 0x10008, any other mode 0x8).
uint32_t ModeFlags(int32_t mode);
} // namespace glyphscan

// Analysis objects. The image is not owned and must outlive the object.
EngineStatus ImagingCreateNorvaCGMImage(pixelkit::CxImage* image, int32_t imageType, int32_t mode, int32_t sortOrder,
                                        NorvaCGMImage** out);
EngineStatus ImagingReleaseNorvaCGMImage(NorvaCGMImage* object);
// Measures the rotation and the skew of the image's text (once per object).
EngineStatus ImagingProcessAnglesNorvaCGMImage(NorvaCGMImage* object);
// The size and resolution of the image as the analysis leaves it (turned
// upright), and the two corrections it measured, in degrees,
// counter-clockwise positive: the quarter turns (0, 90, 180 or 270) that
// bring the text upright, then the turn that levels its lines. Measures
// first when the object has not measured yet.
EngineStatus ImagingFinalDimensionsNorvaCGMImage(NorvaCGMImage* object, int32_t* width, int32_t* height,
                                                 int32_t* resolution, double* autoRotated, double* deskewed);

// The component analysis: the image cut into parts (text to recognise,
// pictures, rules, frames), in the order the sort order asks (3: reading
// order, top to bottom, then left to right; any other: the order found).
// Once per object; it measures the angles too.
EngineStatus ImagingProcessNorvaCGMImage(NorvaCGMImage* object);
EngineStatus ImagingCountNorvaCGMImage(NorvaCGMImage* object, int32_t* count);
// A new native image of the part (the caller releases it), its horizontal
// and vertical resolution, and its offset in the page image: its left
// column and its lower edge counted upwards from the bottom row.
EngineStatus ImagingGetComponentNorvaCGMImage(NorvaCGMImage* object, int32_t index, pixelkit::CxImage** image,
                                              int32_t* dpiX, int32_t* dpiY, int32_t* dx, int32_t* dy);
// The part's bitmap, owned by the object and valid as long as it.
EngineStatus ImagingGetCGMBitmap(NorvaCGMImage* object, int32_t index, CGMBitmap** bitmap);
// The part's attributes: flags are 0 or 1.
EngineStatus ImagingGetMustOCRNorvaCGMImage(NorvaCGMImage* object, int32_t index, int32_t* flag);
EngineStatus ImagingGetIsVectorComponentNorvaCGMImage(NorvaCGMImage* object, int32_t index, int32_t* flag);
EngineStatus ImagingGetIsUnderlineComponentNorvaCGMImage(NorvaCGMImage* object, int32_t index, int32_t* flag);
EngineStatus ImagingGetTextAngleNorvaCGMImage(NorvaCGMImage* object, int32_t index, int32_t* angle);
EngineStatus ImagingGetTextLanguageNorvaCGMImage(NorvaCGMImage* object, int32_t index, int32_t* language);
EngineStatus ImagingGetIsInverseComponentNorvaCGMImage(NorvaCGMImage* object, int32_t index, int32_t* flag);
EngineStatus ImagingGetUsesDCTNorvaCGMImage(NorvaCGMImage* object, int32_t index, int32_t* flag);
EngineStatus ImagingGetDCTQualityNorvaCGMImage(NorvaCGMImage* object, int32_t index, uint8_t* quality);
EngineStatus ImagingGetIsRectangleComponentNorvaCGMImage(NorvaCGMImage* object, int32_t index, int32_t* flag);
EngineStatus ImagingGetIsTextBackgroundNorvaCGMImage(NorvaCGMImage* object, int32_t index, int32_t* flag);
// Whether `address` is the bitmap of a part of a live analysis object;
// nothing is read through it unless it is.
bool ImagingIsLiveCGMBitmap(const void* address);

namespace glyphscan {
// How a native image would be written into a PDF file: black and white,
// grey palette or colour, with its bits per sample and two flags. Computed
// once per image and kept while the image lives.
struct Classification {
    uint8_t valid = 0;
    int32_t kind = 0; // 1 colour, 2 grey palette, 3 black and white
    uint8_t paletteFlag = 0;
    uint8_t alphaFlag = 0;
    int32_t bitsPerSample = 0;
    uint8_t last = 1;
};
inline constexpr int32_t kKindColour = 1;
inline constexpr int32_t kKindGreyPalette = 2;
inline constexpr int32_t kKindBlackAndWhite = 3;
// Encoder ids of the PDF writer.
inline constexpr int32_t kEncoderFlate = 3;
inline constexpr int32_t kEncoderDct = 7;
inline constexpr int32_t kEncoderCcittFax = 10;

Classification Classify(const pixelkit::CxImage& image);
// Flate for black and white when it is strictly smaller than CCITT G4, else
// G4; other kinds Flate at JPEG quality 100, DCT below.
int32_t ChooseCompression(const pixelkit::CxImage& image);
// Both encodings made in memory: the bytes of each.
struct EncodedSizes {
    std::size_t flate = 0;
    std::size_t ccitt = 0;
};
EncodedSizes EncodeBlackAndWhite(const pixelkit::CxImage& image);
bool IsFlateBetterThanCCITT(const pixelkit::CxImage& image);
// The JPEG quality an image is written with (100 unless set).
uint8_t JpegQuality(const pixelkit::CxImage& image);
void SetJpegQuality(const pixelkit::CxImage& image, uint8_t quality);
} // namespace glyphscan

// Native images, allocated by the engines and released only here. The
// images the engines make are listed until released; an image an Image
// took is claimed, so that no second owner can take it.
EngineStatus PdfImageRelease(pixelkit::CxImage* image);
// Takes a listed image that no one has claimed yet (or lists and claims an
// image another engine made and hands over directly); false for an image
// claimed already.
bool PdfImageClaim(pixelkit::CxImage* image);
// Whether `address` is a listed image no one has claimed; nothing is read
// through it.
bool PdfImageIsUnclaimed(const void* address);
// Loads a file (any format PixelKit decodes) into a new image; a file that
// cannot be read gives an empty image, not a failure.
EngineStatus PdfImageLoad(const wchar_t* path, pixelkit::CxImage** image);
EngineStatus PdfImageGetEncodingInfo(pixelkit::CxImage* image, int32_t* alphaUsed, int32_t* paletteUsed,
                                     int32_t* bitsPerComponent, int32_t* encoder, int32_t* kind,
                                     int32_t* transparentIndex);
EngineStatus ImagingGetPaletteColor(pixelkit::CxImage* image, int32_t index, uint8_t* red, uint8_t* green,
                                    uint8_t* blue, uint8_t* alpha);
EngineStatus PdfImageGetPixelColor(pixelkit::CxImage* image, int32_t x, int32_t y, uint8_t* red, uint8_t* green,
                                   uint8_t* blue, uint8_t* alpha);
// A full copy of an image (pixels, palette, alpha channel, resolution), listed
// as a new image the caller claims or releases with PdfImageRelease; 3 for a
// null argument or when the copy cannot be made (nothing is handed out then).
EngineStatus SafeImageCloneExtFromCxImage(const pixelkit::CxImage* source, pixelkit::CxImage** image);
EngineStatus PdfImageGetDimensions(pixelkit::CxImage* image, int32_t* width, int32_t* height, int32_t* xDpi,
                                   int32_t* yDpi);
EngineStatus PdfImageGetPaletteSize(pixelkit::CxImage* image, int32_t* entries);
