// The page's members that make or read its scanned image. They are
// defined here, above the object layer, because they need the image class.
#include "engines/pdfvault/pdfvault.h"
#include "engines/pixelkit/pixelkit.h"
#include "foundation/engine_failure.h"
#include "imaging/image.h"
#include "pdf/objects/pdf_page.h"

#include <algorithm>
#include <cmath>

namespace NorvaFramework::Pdf::Plumbing {

using Imaging::Image;
using Imaging::ImageSmartPtr;

namespace {

// Lets unique_ptr give the raster back through the engine's own release function instead of
// delete.
struct RasterRelease {
    void operator()(PdfRaster* raster) const { PdfRasterRelease(raster); }
};

// Rounds to the nearest whole number but never below 1: 299.6 gives 300, while 0.2 rounds to 0 and
// is raised to 1.
int32_t WholeDpi(double dpi)
{
    return static_cast<int32_t>(std::max(1L, std::lround(dpi)));
}

// The engine's pixels as a native image the image class owns.
pixelkit::CxImage* NativeImageOf(const PdfRaster& raster)
{
    // Held by unique_ptr until the pixels are in, so the throw below frees it; release() then
    // passes ownership to the caller.
    auto native = std::make_unique<pixelkit::CxImage>();
    if (!native->CreateFromBuffer(raster.pixels.data(), raster.pixels.size(), static_cast<uint32_t>(raster.width),
                                  static_cast<uint32_t>(raster.height), static_cast<uint32_t>(raster.bitsPerPixel),
                                  raster.stride, WholeDpi(raster.xDpi), WholeDpi(raster.yDpi))) {
        throw framework_error("CxImage::CreateFromBuffer: " + native->LastError());
    }
    return native.release();
}

// The image with its angle analysis run, or empty.
ImageSmartPtr Analysed(ImageSmartPtr image)
{
    // GetAngles() is called for its effect on the image; its result is not used here.
    if (image && !image->IsProcessed()) {
        image->GetAngles();
    }
    return image;
}

} // namespace

// An engine failure is reported as a null image, not an exception, and leaves pageStatistics
// untouched. A failure to build the native image does throw.
ImageSmartPtr PdfPage::GetScannedImage(int32_t& pageStatistics)
{
    RequireOpen();
    PdfRaster* raster = nullptr;
    int32_t statistics = 0;
    if (PdfDocumentGetScannedPageImage(NativeDocument::GetHandle(GetNativeDocument()), m_handle, &raster,
                                       &statistics) != EngineStatusCode::Success) {
        return nullptr;
    }
    // Owned before the conversion, so the raster is released even when NativeImageOf throws.
    const std::unique_ptr<PdfRaster, RasterRelease> owned(raster);
    ImageSmartPtr image = Image::Create(NativeImageOf(*owned), statistics);
    pageStatistics = statistics;
    return image;
}

ImageSmartPtr PdfPage::GetScannedImage()
{
    int32_t statistics = 0;
    return GetScannedImage(statistics);
}

// Fetches and builds the whole scanned image just to read the number, so it costs as much as
// GetScannedImage(). The result is 0 when the engine gives no image.
int32_t PdfPage::GetPageStatistics()
{
    int32_t statistics = 0;
    GetScannedImage(statistics);
    return statistics;
}

// A result of 0 also stands for a page without a scanned image. The page itself is not changed
// here; the value is read from the analysed image.
int32_t PdfPage::AutoRotate()
{
    RequireHandle();
    RequireOpen();
    const ImageSmartPtr image = Analysed(GetScannedImage());
    return image ? static_cast<int32_t>(image->WasAutoRotated()) : 0;
}

// Works like AutoRotate(): the analysis has to run before WasDeskewed() is read, and 0.0 also
// covers a page with no image.
double PdfPage::Deskew()
{
    RequireHandle();
    RequireOpen();
    const ImageSmartPtr image = Analysed(GetScannedImage());
    return image ? image->WasDeskewed() : 0.0;
}

} // namespace NorvaFramework::Pdf::Plumbing
