// The engine-backed converters hold an image watermark and selected areas
// without seeing their classes (converters/settings_access.h); these are
// the readers they reach them through, installed at load.
#include "converters/results/selected_areas.h"
#include "converters/results/watermarks.h"
#include "converters/settings_access.h"

namespace NorvaFramework::Converters {

namespace {

using Plumbing::ImageWatermark;
using Plumbing::SelectedAreas;

const std::wstring& WatermarkPath(const ImageWatermark& watermark)
{
    return watermark.GetPath();
}

uint32_t WatermarkMemorySize(ImageWatermark& watermark)
{
    return watermark.GetMemorySize();
}

// In list order; an empty entry the collection's own exports let in is no
// area and passed over.
std::vector<SelectionRectangle> Rectangles(const SelectedAreas& areas)
{
    std::vector<SelectionRectangle> rectangles;
    for (const Plumbing::SelectedAreaSmartPtr& area : areas.Areas()) {
        if (area) {
            const Interop::Rectangle edges = area->GetArea();
            rectangles.push_back(
                {area->GetPage(), edges.getLeft(), edges.getRight(), edges.getTop(), edges.getBottom()});
        }
    }
    return rectangles;
}

uint32_t AreasMemorySize(SelectedAreas& areas)
{
    return areas.GetMemorySize();
}

// The reader table is constant-initialised, so it is in place before any
// dynamic initialisation runs, this one included.
const bool g_installed = [] {
    SettingsReaders readers = InstalledSettingsReaders();
    readers.imageWatermarkPath = &WatermarkPath;
    readers.imageWatermarkMemorySize = &WatermarkMemorySize;
    readers.selectionRectangles = &Rectangles;
    readers.selectedAreasMemorySize = &AreasMemorySize;
    InstallSettingsReaders(readers);
    return true;
}();

} // namespace

} // namespace NorvaFramework::Converters
