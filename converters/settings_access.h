// How the engine-backed converters read the image watermark and the
// selected areas they hold, and check an OCR language. The OCR engine's
// language list is the one reading that lives above the converters: the
// engine is bound at run time by the imaging layer, which installs the
// reader when it is linked in (InstallSettingsReaders), and a check no
// reader can make is refused (not_implemented) rather than left out.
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
    // The OCR engine's language codes.
    const std::vector<std::wstring>& (*ocrLanguages)() = nullptr;
};

// Replaces the readers; returns the ones installed before.
SettingsReaders InstallSettingsReaders(const SettingsReaders& readers);
const SettingsReaders& InstalledSettingsReaders();

const std::wstring& ImageWatermarkPath(const Plumbing::ImageWatermark& watermark);
uint32_t ImageWatermarkMemorySize(Plumbing::ImageWatermark& watermark);
std::vector<SelectionRectangle> SelectionRectangles(const Plumbing::SelectedAreas& areas);
uint32_t SelectedAreasMemorySize(Plumbing::SelectedAreas& areas);
// not_implemented when no reader is installed.
const std::vector<std::wstring>& OcrLanguages();
// A language in the form of the engine's codes.
std::wstring NormalizeOcrLanguage(const std::wstring& language);

} // namespace NorvaFramework::Converters
