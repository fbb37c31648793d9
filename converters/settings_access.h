// How the engine-backed converters read the image watermark and the
// selected areas they hold, and put an OCR language in the form of the OCR
// engine's codes (the list of those codes is the engine's own,
// OcrEngineLanguages in foundation/ocr_engine.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace NorvaFramework::Converters::Plumbing {
class ImageWatermark;
class SelectedAreas;
} // namespace NorvaFramework::Converters::Plumbing

namespace NorvaFramework::Converters {

// One selected area of a page, as its rectangle's four sides.
struct SelectionRectangle {
    int32_t page = 0;
    int32_t left = 0;
    int32_t right = 0;
    int32_t top = 0;
    int32_t bottom = 0;
};

const std::wstring& ImageWatermarkPath(const Plumbing::ImageWatermark& watermark);
uint32_t ImageWatermarkMemorySize(Plumbing::ImageWatermark& watermark);
std::vector<SelectionRectangle> SelectionRectangles(const Plumbing::SelectedAreas& areas);
uint32_t SelectedAreasMemorySize(Plumbing::SelectedAreas& areas);
// A language in the form of the engine's codes.
std::wstring NormalizeOcrLanguage(const std::wstring& language);

} // namespace NorvaFramework::Converters
