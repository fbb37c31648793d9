// How the engine-backed converters read the image watermark and the
// selected areas they hold, and check an OCR language. Those classes and the
// OCR engine's language list live in other areas, which install the readers
// when they are linked in (InstallSettingsReaders); a converter only holds
// the settings, so a build without them still links, and a setting no reader
// can read is refused (not_implemented) rather than left out.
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

struct SettingsReaders {
    const std::wstring& (*imageWatermarkPath)(const Plumbing::ImageWatermark& watermark) = nullptr;
    uint32_t (*imageWatermarkMemorySize)(Plumbing::ImageWatermark& watermark) = nullptr;
    std::vector<SelectionRectangle> (*selectionRectangles)(const Plumbing::SelectedAreas& areas) = nullptr;
    uint32_t (*selectedAreasMemorySize)(Plumbing::SelectedAreas& areas) = nullptr;
    // The OCR engine's language codes, and a language in the form of those
    // codes.
    const std::vector<std::wstring>& (*ocrLanguages)() = nullptr;
    std::wstring (*normalizeOcrLanguage)(const std::wstring& language) = nullptr;
};

// Replaces the readers; returns the ones installed before.
SettingsReaders InstallSettingsReaders(const SettingsReaders& readers);
const SettingsReaders& InstalledSettingsReaders();

// The readings themselves; not_implemented when no reader is installed.
const std::wstring& ImageWatermarkPath(const Plumbing::ImageWatermark& watermark);
uint32_t ImageWatermarkMemorySize(Plumbing::ImageWatermark& watermark);
std::vector<SelectionRectangle> SelectionRectangles(const Plumbing::SelectedAreas& areas);
uint32_t SelectedAreasMemorySize(Plumbing::SelectedAreas& areas);
const std::vector<std::wstring>& OcrLanguages();
std::wstring NormalizeOcrLanguage(const std::wstring& language);

} // namespace NorvaFramework::Converters
