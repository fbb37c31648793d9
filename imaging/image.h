// The imaging layer's raster image: a native PixelKit image it owns, its
// size, resolution, palette and encoding facts read once at construction,
// the page statistics it came with, what the angle analysis measured in it,
// and the parts the component analysis cut it into (each again an Image).
#pragma once

#include "foundation/memory_size.h"
#include "interop/bitmap.h"
#include "interop/color.h"
#include "runtime/crossing.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pixelkit {
class CxImage;
}
struct NorvaCGMImage;
class CGMBitmap;

namespace NorvaFramework::Imaging {

// A component analysis object, shared by the image that made it and by its
// component images: their component bitmaps live in it.
class AnalysisHold;

class Image : public MemorySized {
public:
    // Takes the native image (which may be null) and releases it when
    // destroyed.
    Image(pixelkit::CxImage* nativeImage, int32_t pageStatistics);
    ~Image() override;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Null gives an empty pointer.
    static std::shared_ptr<Image> Create(pixelkit::CxImage* nativeImage, int32_t pageStatistics);
    // A native image the front end hands back by address: only an image the
    // engines made and no image has taken is accepted; any other address is
    // std::invalid_argument "InvalidParameter" and is never read.
    static std::shared_ptr<Image> CreateFromHandle(void* nativeImage, int32_t pageStatistics);
    static std::shared_ptr<Image> Create(const std::wstring& path);

    std::wstring GetName() const { return m_name; }
    void SetName(const std::wstring& name) { m_name = name; }

    Interop::Color GetPaletteColor(int32_t index) const;
    Interop::Color GetPixelColor(int32_t x, int32_t y) const;

    // The angle analysis: creates the analysis object over the native
    // image, lets it measure, reads the processed values back and releases
    // it. Nothing is done once the image has component images; an analysis
    // object already held is invalid_operation. Engine failures are
    // framework_error with the call written out.
    void GetAngles();

    // The component analysis, run again only for other arguments (or an
    // empty list). A run that fails raises and leaves the image as it was:
    // the previous components, and no analysis object of the failed run.
    std::vector<std::shared_ptr<Image>>& GetComponentImages(int32_t imageType, int32_t mode, int32_t sortOrder);

    Interop::Bitmap ToBitmap() const;
    std::wstring ToDataURI(int32_t imageType) const;

    CGMBitmap* GetCGMBitmap() const { return m_cgmBitmap; }
    // Only a bitmap of a live analysis (or null) is taken; any other address
    // is std::invalid_argument "InvalidParameter" and is never read.
    void SetCGMBitmap(void* bitmap);

    int32_t GetPageStatistics() const { return m_pageStatistics; }
    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    int32_t GetDpiX() const { return m_dpiX; }
    int32_t GetDpiY() const { return m_dpiY; }
    int32_t GetDx() const { return m_dx; }
    int32_t GetDy() const { return m_dy; }
    int32_t GetPaletteSize() const { return m_paletteSize; }
    int32_t GetTransparentIndex() const { return m_transparentIndex; }
    int32_t GetBitsPerComponent() const { return m_bitsPerComponent; }
    int32_t GetImageEncoder() const { return m_imageEncoder; }
    int32_t GetImageType() const { return m_imageType; }
    uint8_t GetDCTCompressionQuality() const { return m_dctQuality; }
    int32_t GetTextAngle() const { return m_textAngle; }
    int32_t GetTextLanguage() const { return m_textLanguage; }
    bool IsAlphaUsed() const { return m_isAlphaUsed != 0; }
    bool IsPaletteUsed() const { return m_isPaletteUsed != 0; }
    bool IsTextBackground() const { return m_isTextBackground != 0; }
    bool IsVectorComponent() const { return m_isVectorComponent != 0; }
    bool IsUnderlineComponent() const { return m_isUnderlineComponent != 0; }
    bool IsInverseComponent() const { return m_isInverseComponent != 0; }
    bool IsRectangleComponent() const { return m_isRectangleComponent != 0; }
    bool UsesDCTCompression() const { return m_usesDct != 0; }
    bool IsNeedingOCR() const { return m_isNeedingOcr != 0; }
    bool IsImageComponent() const
    {
        return m_isVectorComponent == 0 && m_isNeedingOcr == 0 && m_isRectangleComponent == 0;
    }

    // The processed values run the angle analysis first while it has not
    // run. The angles are in degrees, counter-clockwise positive: the
    // quarter turns that brought the text upright, then the turn that
    // levelled its lines.
    int32_t GetWidthProcessed() { return Processed(m_widthProcessed); }
    int32_t GetHeightProcessed() { return Processed(m_heightProcessed); }
    int32_t GetDpiProcessed() { return Processed(m_dpiProcessed); }
    double WasAutoRotated() { return Processed(m_wasAutoRotated); }
    double WasDeskewed() { return Processed(m_wasDeskewed); }
    bool IsProcessed() const { return m_processed != 0; }

    uint32_t CalcMemorySize() override;

private:
    template <class T>
    T Processed(const T& value)
    {
        if (m_processed == 0) {
            GetAngles();
        }
        return value;
    }
    // A component of `analysis` at `index`, its attributes read.
    std::shared_ptr<Image> ReadComponent(const std::shared_ptr<AnalysisHold>& analysis, int32_t index) const;
    Interop::Bitmap BitmapOfNativeImage() const;

    pixelkit::CxImage* m_nativeImage = nullptr;
    // The angle analysis's object while it runs, and the component
    // analysis's for the life of its components.
    NorvaCGMImage* m_angleAnalysis = nullptr;
    std::shared_ptr<AnalysisHold> m_componentAnalysis;
    CGMBitmap* m_cgmBitmap = nullptr;
    int32_t m_pageStatistics = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_dpiX = 0;
    int32_t m_dpiY = 0;
    int32_t m_dx = 0;
    int32_t m_dy = 0;
    int32_t m_isTextBackground = 0;
    int32_t m_isVectorComponent = 0;
    int32_t m_isUnderlineComponent = 0;
    int32_t m_isInverseComponent = 0;
    int32_t m_isNeedingOcr = 0;
    int32_t m_usesDct = 0;
    uint8_t m_dctQuality = 100;
    int32_t m_isRectangleComponent = 0;
    int32_t m_textAngle = 0;
    int32_t m_isAlphaUsed = 0;
    int32_t m_isPaletteUsed = 0;
    int32_t m_paletteSize = 0;
    int32_t m_transparentIndex = 0;
    int32_t m_bitsPerComponent = 0;
    int32_t m_imageEncoder = 0;
    int32_t m_imageType = 0;
    int32_t m_textLanguage = 0;
    int32_t m_widthProcessed = 0;
    int32_t m_heightProcessed = 0;
    int32_t m_dpiProcessed = 0;
    double m_wasDeskewed = 0.0;
    double m_wasAutoRotated = 0.0;
    int32_t m_processed = 0;
    int32_t m_lastImageType = 0;
    int32_t m_lastMode = 0;
    int32_t m_lastSortOrder = 0;
    std::vector<std::shared_ptr<Image>> m_componentImages;
    std::wstring m_name;
};

using ImageSmartPtr = std::shared_ptr<Image>;
using ImagesCollection = std::vector<ImageSmartPtr>;

} // namespace NorvaFramework::Imaging

NF_TYPE_NAME(NorvaFramework::Imaging::Image);
