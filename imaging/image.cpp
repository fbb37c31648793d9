#include "imaging/image.h"

#include "engines/glyphscan/glyphscan.h"
#include "foundation/engine_failure.h"

namespace NorvaFramework::Imaging {

namespace {
// What the image itself weighs, beside its native image and components.
constexpr uint32_t kImageBaseSize = 240;
// The angle analysis's arguments: image type, mode, sort order.
constexpr int32_t kAnglesImageType = 3;
constexpr int32_t kAnglesMode = 2;
constexpr int32_t kAnglesSortOrder = 0;
} // namespace

Image::Image(pixelkit::CxImage* nativeImage, int32_t pageStatistics)
    : m_nativeImage(nativeImage), m_pageStatistics(pageStatistics)
{
    // Without a native image the calls fail and the members keep their 0.
    PdfImageGetDimensions(m_nativeImage, &m_width, &m_height, &m_dpiX, &m_dpiY);
    PdfImageGetPaletteSize(m_nativeImage, &m_paletteSize);
}

Image::~Image()
{
    if (m_analysis != nullptr) {
        TraceEngineStatus(ImagingReleaseNorvaCGMImage(m_analysis), L"ImagingReleaseNorvaCGMImage(%1%) == %2%",
                          m_analysis);
    }
    m_componentImages.clear();
    if (m_nativeImage != nullptr) {
        PdfImageRelease(m_nativeImage);
    }
}

std::shared_ptr<Image> Image::Create(pixelkit::CxImage* nativeImage, int32_t pageStatistics)
{
    return std::make_shared<Image>(nativeImage, pageStatistics);
}

void Image::GetAngles()
{
    if (!m_componentImages.empty()) {
        return;
    }
    if (m_analysis != nullptr) {
        throw invalid_operation("");
    }
    CheckEngineStatus(
        ImagingCreateNorvaCGMImage(m_nativeImage, kAnglesImageType, kAnglesMode, kAnglesSortOrder, &m_analysis),
        "ImagingCreateNorvaCGMImage(%1%,%2%,%3%,%4%,%5%) == %6%", m_nativeImage, kAnglesImageType, kAnglesMode,
        kAnglesSortOrder, &m_analysis);
    // A failure of the next two leaves the analysis object held.
    CheckEngineStatus(ImagingProcessAnglesNorvaCGMImage(m_analysis), "ImagingProcessAnglesNorvaCGMImage(%1%) == %2%",
                      m_analysis);
    CheckEngineStatus(ImagingFinalDimensionsNorvaCGMImage(m_analysis, &m_widthProcessed, &m_heightProcessed,
                                                          &m_dpiProcessed, &m_wasAutoRotated, &m_wasDeskewed),
                      "ImagingFinalDimensionsNorvaCGMImage(%1%,%2%,%3%,%4%,%5%,%6%) == %7%", m_analysis,
                      &m_widthProcessed, &m_heightProcessed, &m_dpiProcessed, &m_wasAutoRotated, &m_wasDeskewed);
    NorvaCGMImage* analysis = m_analysis;
    m_analysis = nullptr;
    CheckEngineStatus(ImagingReleaseNorvaCGMImage(analysis), "ImagingReleaseNorvaCGMImage(%1%) == %2%", analysis);
    m_processed = 1;
}

uint32_t Image::CalcMemorySize()
{
    uint32_t size = kImageBaseSize;
    for (const auto& component : m_componentImages) {
        size += component->GetMemorySize();
    }
    if (m_nativeImage != nullptr) {
        size += static_cast<uint32_t>(m_nativeImage->GetSize());
    }
    return size;
}

} // namespace NorvaFramework::Imaging
