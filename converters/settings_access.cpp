#include "converters/settings_access.h"

#include "converters/results/selected_areas.h"
#include "converters/results/watermarks.h"
#include "engines/tessdriver/ocr_languages.h"
#include "foundation/exceptions.h"

namespace NorvaFramework::Converters {

namespace {

SettingsReaders g_readers;

} // namespace

SettingsReaders InstallSettingsReaders(const SettingsReaders& readers)
{
    SettingsReaders previous = g_readers;
    g_readers = readers;
    return previous;
}

const SettingsReaders& InstalledSettingsReaders()
{
    return g_readers;
}

const std::wstring& ImageWatermarkPath(const Plumbing::ImageWatermark& watermark)
{
    return watermark.GetPath();
}

uint32_t ImageWatermarkMemorySize(Plumbing::ImageWatermark& watermark)
{
    return watermark.GetMemorySize();
}

// In list order; an empty entry the collection's own exports let in is no
// area and passed over.
std::vector<SelectionRectangle> SelectionRectangles(const Plumbing::SelectedAreas& areas)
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

uint32_t SelectedAreasMemorySize(Plumbing::SelectedAreas& areas)
{
    return areas.GetMemorySize();
}

const std::vector<std::wstring>& OcrLanguages()
{
    if (g_readers.ocrLanguages == nullptr) {
        throw not_implemented();
    }
    return g_readers.ocrLanguages();
}

std::wstring NormalizeOcrLanguage(const std::wstring& language)
{
    return tessdriver::NormalizedOcrLanguage(language);
}

} // namespace NorvaFramework::Converters
