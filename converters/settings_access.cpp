/*
 * Hands plain values out of the watermark and area classes, which settings_access.h only declares,
 * so that callers need not include their definitions; the OCR language is passed on to the
 * tessdriver helper.
 */
#include "converters/settings_access.h"

#include "converters/results/selected_areas.h"
#include "converters/results/watermarks.h"
#include "engines/tessdriver/ocr_languages.h"

namespace NorvaFramework::Converters {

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
            // The edges are copied as stored, not sorted: an area made with x 10 and width -4
            // gives left 10 and right 6, so left may exceed right.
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

std::wstring NormalizeOcrLanguage(const std::wstring& language)
{
    return tessdriver::NormalizedOcrLanguage(language);
}

} // namespace NorvaFramework::Converters
