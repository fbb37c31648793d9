// The imaging layer's raster image: a native PixelKit image it owns, its
// size and resolution read once at construction, the page statistics it
// came with, and what the angle analysis measured in it.
#pragma once

#include "foundation/memory_size.h"
#include "runtime/crossing.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pixelkit {
class CxImage;
}
struct NorvaCGMImage;

namespace NorvaFramework::Imaging {

class Image : public MemorySized {
public:
    // Takes the native image (which may be null) and releases it when
    // destroyed.
    Image(pixelkit::CxImage* nativeImage, int32_t pageStatistics);
    ~Image() override;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    static std::shared_ptr<Image> Create(pixelkit::CxImage* nativeImage, int32_t pageStatistics);

    std::wstring GetName() const { return m_name; }
    void SetName(const std::wstring& name) { m_name = name; }

    // The angle analysis: creates the analysis object over the native
    // image, lets it measure, reads the processed values back and releases
    // it. Nothing is done once the image has component images; an analysis
    // object already held is invalid_operation. Engine failures are
    // framework_error with the call written out.
    void GetAngles();

    int32_t GetPageStatistics() const { return m_pageStatistics; }
    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    int32_t GetDpiX() const { return m_dpiX; }
    int32_t GetDpiY() const { return m_dpiY; }
    int32_t GetDx() const { return m_dx; }
    int32_t GetDy() const { return m_dy; }
    int32_t GetPaletteSize() const { return m_paletteSize; }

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

    pixelkit::CxImage* m_nativeImage = nullptr;
    NorvaCGMImage* m_analysis = nullptr;
    int32_t m_pageStatistics = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_dpiX = 0;
    int32_t m_dpiY = 0;
    int32_t m_dx = 0;
    int32_t m_dy = 0;
    int32_t m_paletteSize = 0;
    int32_t m_widthProcessed = 0;
    int32_t m_heightProcessed = 0;
    int32_t m_dpiProcessed = 0;
    double m_wasDeskewed = 0.0;
    double m_wasAutoRotated = 0.0;
    int32_t m_processed = 0;
    std::vector<std::shared_ptr<Image>> m_componentImages;
    std::wstring m_name;
};

using ImageSmartPtr = std::shared_ptr<Image>;
using ImagesCollection = std::vector<ImageSmartPtr>;

} // namespace NorvaFramework::Imaging

NF_TYPE_NAME(NorvaFramework::Imaging::Image);
