/*
 * Wraps a native PixelKit image and runs the engine's two analyses over it. Construction claims
 * the native image and reads its facts, and destruction gives it back. GetAngles uses an analysis
 * object only for the length of one call, to fill the processed size, resolution and angles.
 * GetComponentImages fills the same values and also cuts the image into component Images, which
 * share the analysis object with their parent. Each analysis makes the other refuse or skip its
 * work in some states, so the guards at the top of both methods belong together.
 */
#include "imaging/image.h"

#include "engines/glyphscan/glyphscan.h"
#include "engines/npal/npal.h"
#include "engines/pixelkit/pixelkit.h"
#include "foundation/engine_failure.h"
#include "foundation/path_helpers.h"

#include <stdexcept>

namespace NorvaFramework::Imaging {

namespace {
// What the image itself weighs, beside its native image and components.
constexpr uint32_t kImageBaseSize = 240;
// The angle analysis's arguments: image type, mode, sort order.
constexpr int32_t kAnglesImageType = 3;
constexpr int32_t kAnglesMode = 2;
constexpr int32_t kAnglesSortOrder = 0;

// For destructors: a failed release is traced instead of raised, because an exception leaving a
// destructor would end the process.
void ReleaseTraced(NorvaCGMImage* analysis)
{
    TraceEngineStatus(ImagingReleaseNorvaCGMImage(analysis), L"ImagingReleaseNorvaCGMImage(%1%) == %2%", analysis);
}
} // namespace

// Owns one analysis object and releases it once. It is held through shared_ptr by the parent image
// and by each component, so the object goes with the last of them. Copying is deleted because two
// copies would release the same object twice.
class AnalysisHold {
public:
    AnalysisHold() = default;
    AnalysisHold(const AnalysisHold&) = delete;
    AnalysisHold& operator=(const AnalysisHold&) = delete;
    ~AnalysisHold()
    {
        if (object != nullptr) {
            ReleaseTraced(object);
        }
    }
    // Filled by the create call through its address. While it is null the destructor has nothing
    // to release.
    NorvaCGMImage* object = nullptr;
};

Image::Image(pixelkit::CxImage* nativeImage, int32_t pageStatistics)
    : m_nativeImage(nativeImage), m_pageStatistics(pageStatistics)
{
    // Marks the native image as taken, which is what makes CreateFromHandle refuse the same
    // address a second time.
    PdfImageClaim(m_nativeImage);
    // Without a native image the calls fail and the members keep their 0.
    PdfImageGetDimensions(m_nativeImage, &m_width, &m_height, &m_dpiX, &m_dpiY);
    PdfImageGetEncodingInfo(m_nativeImage, &m_isAlphaUsed, &m_isPaletteUsed, &m_bitsPerComponent, &m_imageEncoder,
                            &m_imageType, &m_transparentIndex);
    // Without a palette the size stays 0.
    if (m_isPaletteUsed != 0) {
        PdfImageGetPaletteSize(m_nativeImage, &m_paletteSize);
    }
}

Image::~Image()
{
    // Set here only when an earlier GetAngles failed after creating its object; a successful run
    // has already released it and cleared the member.
    if (m_angleAnalysis != nullptr) {
        ReleaseTraced(m_angleAnalysis);
    }
    // The analysis was created over the native image, so this image's share in it is given up
    // before the native image is released. A component that a caller still holds keeps its own
    // share of the analysis.
    m_componentImages.clear();
    m_componentAnalysis.reset();
    if (m_nativeImage != nullptr) {
        PdfImageRelease(m_nativeImage);
    }
}

std::shared_ptr<Image> Image::Create(pixelkit::CxImage* nativeImage, int32_t pageStatistics)
{
    // The constructor accepts null, so this check is what keeps a null native image from becoming
    // an Image with no pixels behind it.
    if (nativeImage == nullptr) {
        return nullptr;
    }
    return std::make_shared<Image>(nativeImage, pageStatistics);
}

std::shared_ptr<Image> Image::CreateFromHandle(void* nativeImage, int32_t pageStatistics)
{
    // Tested on the bare address, before the cast and before anything reads through it. Null
    // passes this test and comes back from Create as an empty pointer.
    if (nativeImage != nullptr && !PdfImageIsUnclaimed(nativeImage)) {
        throw std::invalid_argument("InvalidParameter");
    }
    return Create(static_cast<pixelkit::CxImage*>(nativeImage), pageStatistics);
}

std::shared_ptr<Image> Image::Create(const std::wstring& path)
{
    // The existence test, the load and both error texts all use this one normalized spelling.
    const std::wstring normalized = NormalizePathSeparators(path);
    // A missing file is reported as file_not_found here, instead of as a failed PdfImageLoad.
    if (npal_File_Exists(normalized.c_str()) == 0) {
        throw file_not_found(normalized);
    }
    pixelkit::CxImage* loaded = nullptr;
    CheckEngineStatus(PdfImageLoad(normalized.c_str(), &loaded), "PdfImageLoad(%1%, %2%) == %3%",
                      norva::pal::ToMBCS(normalized, norva::pal::kDefaultCodePage), &loaded);
    // An image loaded from disk has no page behind it, so its page statistics are 0.
    return std::make_shared<Image>(loaded, 0);
}

Interop::Color Image::GetPaletteColor(int32_t index) const
{
    if (m_isPaletteUsed == 0) {
        throw invalid_operation("Image object hasn't a palette");
    }
    // With a palette of 16 entries, index 15 is accepted and 16 is refused.
    if (index < 0 || index >= m_paletteSize) {
        throw std::out_of_range("InvalidParameter");
    }
    uint8_t red = 0, green = 0, blue = 0, alpha = 0;
    CheckEngineStatus(ImagingGetPaletteColor(m_nativeImage, index, &red, &green, &blue, &alpha),
                      "ImagingGetPaletteColor(%1%, %2%, %3%, %4%, %5%, %6%) == %7%", m_nativeImage, index, &red, &green,
                      &blue, &alpha);
    return Interop::Color(red, green, blue, alpha);
}

Interop::Color Image::GetPixelColor(int32_t x, int32_t y) const
{
    // For a width of 100, x may be 0 to 99. An image without a native image has width and height
    // 0, so every coordinate is refused here and the engine is not called.
    if (x < 0 || x >= m_width || y < 0 || y >= m_height) {
        throw std::out_of_range("InvalidParameter");
    }
    uint8_t red = 0, green = 0, blue = 0, alpha = 0;
    CheckEngineStatus(PdfImageGetPixelColor(m_nativeImage, x, y, &red, &green, &blue, &alpha),
                      "PdfImageGetPixelColor(%1%, %2%, %3%, %4%, %5%, %6%, %7%) == %8%", m_nativeImage, x, y, &red,
                      &green, &blue, &alpha);
    return Interop::Color(red, green, blue, alpha);
}

void Image::GetAngles()
{
    // The component analysis has already stored the processed values, so there is nothing left to
    // measure.
    if (!m_componentImages.empty()) {
        return;
    }
    // An angle object is still held after a failed run. A component image holds its parent's
    // analysis from the start, so calling this on a component ends here as well.
    if (m_angleAnalysis != nullptr || m_componentAnalysis != nullptr) {
        throw invalid_operation("");
    }
    CheckEngineStatus(
        ImagingCreateNorvaCGMImage(m_nativeImage, kAnglesImageType, kAnglesMode, kAnglesSortOrder, &m_angleAnalysis),
        "ImagingCreateNorvaCGMImage(%1%,%2%,%3%,%4%,%5%) == %6%", m_nativeImage, kAnglesImageType, kAnglesMode,
        kAnglesSortOrder, &m_angleAnalysis);
    // A failure of the next two leaves the analysis object held.
    CheckEngineStatus(ImagingProcessAnglesNorvaCGMImage(m_angleAnalysis),
                      "ImagingProcessAnglesNorvaCGMImage(%1%) == %2%", m_angleAnalysis);
    CheckEngineStatus(ImagingFinalDimensionsNorvaCGMImage(m_angleAnalysis, &m_widthProcessed, &m_heightProcessed,
                                                          &m_dpiProcessed, &m_wasAutoRotated, &m_wasDeskewed),
                      "ImagingFinalDimensionsNorvaCGMImage(%1%,%2%,%3%,%4%,%5%,%6%) == %7%", m_angleAnalysis,
                      &m_widthProcessed, &m_heightProcessed, &m_dpiProcessed, &m_wasAutoRotated, &m_wasDeskewed);
    // The member is cleared before the release is checked. If the release raises, the destructor
    // will not release the object again, and a later call is not stopped by the guard above.
    NorvaCGMImage* analysis = m_angleAnalysis;
    m_angleAnalysis = nullptr;
    CheckEngineStatus(ImagingReleaseNorvaCGMImage(analysis), "ImagingReleaseNorvaCGMImage(%1%) == %2%", analysis);
    // Set last, so that after a failure the next processed getter calls GetAngles again instead of
    // returning unmeasured values.
    m_processed = 1;
}

// Returns a reference to the image's own list, so a later run with other arguments replaces what
// the caller sees through it.
std::vector<std::shared_ptr<Image>>& Image::GetComponentImages(int32_t imageType, int32_t mode, int32_t sortOrder)
{
    // The last arguments start as 0, 0, 0. Without the test for a non-empty list, a first call
    // with three zeros would match them and return before any analysis had run.
    if (imageType == m_lastImageType && mode == m_lastMode && sortOrder == m_lastSortOrder &&
        !m_componentImages.empty()) {
        return m_componentImages;
    }
    // An object left by a failed angle analysis blocks this one too.
    if (m_angleAnalysis != nullptr) {
        throw invalid_operation("");
    }
    // Built aside and taken only whole: a failure drops this run's object
    // and components and leaves the image's as they were.
    auto analysis = std::make_shared<AnalysisHold>();
    CheckEngineStatus(ImagingCreateNorvaCGMImage(m_nativeImage, imageType, mode, sortOrder, &analysis->object),
                      "ImagingCreateNorvaCGMImage(%1%,%2%,%3%,%4%,%5%) == %6%", m_nativeImage, imageType, mode,
                      sortOrder, &analysis->object);
    NorvaCGMImage* object = analysis->object;
    CheckEngineStatus(ImagingProcessNorvaCGMImage(object), "ImagingProcessNorvaCGMImage(%1%) == %2%", object);
    int32_t count = 0;
    CheckEngineStatus(ImagingCountNorvaCGMImage(object, &count), "ImagingCountNorvaCGMImage(%1%, %2%) == %3%", object,
                      &count);
    // Read into locals, because the members must keep the previous run's values until every engine
    // call has succeeded.
    int32_t width = 0, height = 0, dpi = 0;
    double autoRotated = 0, deskewed = 0;
    CheckEngineStatus(ImagingFinalDimensionsNorvaCGMImage(object, &width, &height, &dpi, &autoRotated, &deskewed),
                      "ImagingFinalDimensionsNorvaCGMImage(%1%,%2%,%3%,%4%,%5%,%6%) == %7%", object, &width, &height,
                      &dpi, &autoRotated, &deskewed);
    std::vector<std::shared_ptr<Image>> components;
    components.reserve(static_cast<std::size_t>(count));
    for (int32_t index = 0; index < count; ++index) {
        components.push_back(ReadComponent(analysis, index));
    }
    // No engine call follows, so arguments, measurements, components and analysis change together.
    m_lastImageType = imageType;
    m_lastMode = mode;
    m_lastSortOrder = sortOrder;
    m_widthProcessed = width;
    m_heightProcessed = height;
    m_dpiProcessed = dpi;
    m_wasAutoRotated = autoRotated;
    m_wasDeskewed = deskewed;
    m_processed = 1;
    // Replaces the previous components before the previous analysis share is dropped.
    m_componentImages = std::move(components);
    m_componentAnalysis = std::move(analysis);
    // The components count towards CalcMemorySize, so the new list changes the image's size.
    OnMemorySizeChanged();
    return m_componentImages;
}

// The component takes over the native image as soon as it is built, so a failure while its
// attributes are read releases that image through the destructor.
std::shared_ptr<Image> Image::ReadComponent(const std::shared_ptr<AnalysisHold>& analysis, int32_t index) const
{
    NorvaCGMImage* object = analysis->object;
    pixelkit::CxImage* native = nullptr;
    int32_t dpiX = 0, dpiY = 0, dx = 0, dy = 0;
    CheckEngineStatus(ImagingGetComponentNorvaCGMImage(object, index, &native, &dpiX, &dpiY, &dx, &dy),
                      "ImagingGetComponentNorvaCGMImage(%1%,%2%,%3%,%4%,%5%,%6%,%7%) == %8%", object, index, &native,
                      &dpiX, &dpiY, &dx, &dy);
    auto component = std::make_shared<Image>(native, m_pageStatistics);
    Image& c = *component;
    // Replaces the resolution the constructor read from the native image with the one the analysis
    // reports.
    c.m_dpiX = dpiX;
    c.m_dpiY = dpiY;
    c.m_dx = dx;
    c.m_dy = dy;
// Takes the function name once, both for the call and, as text, for the failure message, so the
// two cannot drift apart.
#define NF_READ_COMPONENT_ATTRIBUTE(Function, member)                                                                  \
    CheckEngineStatus(Function(object, index, &c.member), #Function "(%1%, %2%, %3%) == %4%", object, index, &c.member)
    NF_READ_COMPONENT_ATTRIBUTE(ImagingGetIsTextBackgroundNorvaCGMImage, m_isTextBackground);
    NF_READ_COMPONENT_ATTRIBUTE(ImagingGetIsVectorComponentNorvaCGMImage, m_isVectorComponent);
    NF_READ_COMPONENT_ATTRIBUTE(ImagingGetIsUnderlineComponentNorvaCGMImage, m_isUnderlineComponent);
    NF_READ_COMPONENT_ATTRIBUTE(ImagingGetTextAngleNorvaCGMImage, m_textAngle);
    NF_READ_COMPONENT_ATTRIBUTE(ImagingGetIsInverseComponentNorvaCGMImage, m_isInverseComponent);
    NF_READ_COMPONENT_ATTRIBUTE(ImagingGetUsesDCTNorvaCGMImage, m_usesDct);
    NF_READ_COMPONENT_ATTRIBUTE(ImagingGetDCTQualityNorvaCGMImage, m_dctQuality);
    NF_READ_COMPONENT_ATTRIBUTE(ImagingGetIsRectangleComponentNorvaCGMImage, m_isRectangleComponent);
    NF_READ_COMPONENT_ATTRIBUTE(ImagingGetMustOCRNorvaCGMImage, m_isNeedingOcr);
    // Other components keep language 0 and a null bitmap.
    if (c.m_isNeedingOcr != 0) {
        NF_READ_COMPONENT_ATTRIBUTE(ImagingGetTextLanguageNorvaCGMImage, m_textLanguage);
        NF_READ_COMPONENT_ATTRIBUTE(ImagingGetCGMBitmap, m_cgmBitmap);
    }
#undef NF_READ_COMPONENT_ATTRIBUTE
    // The component's bitmap lives in the analysis object.
    c.m_componentAnalysis = analysis;
    return component;
}

void Image::SetCGMBitmap(void* bitmap)
{
    // Setting the present value again, null included, returns before the live check.
    if (bitmap == m_cgmBitmap) {
        return;
    }
    if (bitmap != nullptr && !ImagingIsLiveCGMBitmap(bitmap)) {
        throw std::invalid_argument("InvalidParameter");
    }
    m_cgmBitmap = static_cast<CGMBitmap*>(bitmap);
}

Interop::Bitmap Image::BitmapOfNativeImage() const
{
    if (m_nativeImage == nullptr) {
        throw framework_error("Cannot create Bitmap from a native image");
    }
    Interop::Bitmap bitmap;
    // The bitmap gets a CxImage object of its own, since this image still releases m_nativeImage
    // itself.
    bitmap.SetImage(std::make_shared<pixelkit::CxImage>(*m_nativeImage));
    return bitmap;
}

Interop::Bitmap Image::ToBitmap() const
{
    return BitmapOfNativeImage();
}

std::wstring Image::ToDataURI(int32_t imageType) const
{
    return BitmapOfNativeImage().ToDataURI(imageType);
}

// Each component adds its own whole size, so nested components are included through theirs.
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
