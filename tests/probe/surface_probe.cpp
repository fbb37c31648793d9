// The PDF engine's raster surfaces (the device contexts pages are drawn
// onto) and its process-wide graphics mode, for the drawing tests. The
// probe links the whole framework, so its own copies of the page exports
// draw onto these surfaces and switch this mode.
#include "tests/probe/probe_exports.h"

#include "engines/pdfvault/pdfvault.h"
#include "runtime/boundary.h"

#include <cstdint>
#include <cstring>

NF_EXPORT void* Probe_SurfaceCreate(int32_t width, int32_t height)
{
    PdfSurfaceHandle surface = nullptr;
    return PdfSurfaceCreate(width, height, &surface) == 0 ? surface : nullptr;
}
NF_EXPORT void Probe_SurfaceRelease(void* surface)
{
    PdfSurfaceRelease(surface);
}
// The pixel as 0xAARRGGBB; 0 beyond the surface.
NF_EXPORT uint32_t Probe_SurfacePixel(void* surface, int32_t x, int32_t y)
{
    const uint8_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;
    if (PdfSurfaceGetPixels(surface, &pixels, &width, &height, &stride) != 0 || x < 0 || y < 0 || x >= width ||
        y >= height) {
        return 0;
    }
    uint32_t bgra = 0;
    std::memcpy(&bgra, pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride) + 4 * x, 4);
    return bgra;
}
NF_EXPORT uint32_t Probe_SurfaceSetWorldTransform(void* surface, double m11, double m12, double m21, double m22,
                                                  double dx, double dy)
{
    const float transform[6] = {static_cast<float>(m11), static_cast<float>(m12), static_cast<float>(m21),
                                static_cast<float>(m22), static_cast<float>(dx),  static_cast<float>(dy)};
    return PdfSurfaceSetWorldTransform(surface, transform);
}
NF_EXPORT uint32_t Probe_SurfaceSetClipBox(void* surface, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    const int32_t box[4] = {left, top, right, bottom};
    return PdfSurfaceSetClipBox(surface, box);
}
NF_EXPORT int32_t Probe_GraphicsMode_get()
{
    int32_t mode = 0;
    PdfGetGraphicsMode(&mode);
    return mode;
}
NF_EXPORT uint32_t Probe_GraphicsMode_set(int32_t mode)
{
    return PdfSetGraphicsMode(mode);
}
