// GlyphScan: the page-image analysis engine, and the binding the imaging
// layer reaches it and PixelKit through. Every function returns a status
// (0 Success, 3 Fail), checks its pointers before use and writes its
// outputs only after the checks; nothing thrown inside leaves a call.
#pragma once

#include "engines/engine_status.h"
#include "engines/pixelkit/pixelkit.h"

#include <cstdint>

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

// Native images, allocated by the engines and released only here.
EngineStatus PdfImageRelease(pixelkit::CxImage* image);
// A full copy of an image (pixels, palette, alpha channel, resolution) into
// a new image the caller releases with PdfImageRelease; 3 for a null out
// pointer or when the copy cannot be made (nothing is handed out then).
EngineStatus SafeImageCloneExtFromCxImage(const pixelkit::CxImage* source, pixelkit::CxImage** copy);
EngineStatus PdfImageGetDimensions(pixelkit::CxImage* image, int32_t* width, int32_t* height, int32_t* xDpi,
                                   int32_t* yDpi);
EngineStatus PdfImageGetPaletteSize(pixelkit::CxImage* image, int32_t* entries);
