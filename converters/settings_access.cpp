#include "converters/settings_access.h"

#include "foundation/exceptions.h"

namespace NorvaFramework::Converters {

namespace {

SettingsReaders g_readers;

template <class F>
F Reader(F reader)
{
    if (reader == nullptr) {
        throw not_implemented();
    }
    return reader;
}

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
    return Reader(g_readers.imageWatermarkPath)(watermark);
}

uint32_t ImageWatermarkMemorySize(Plumbing::ImageWatermark& watermark)
{
    return Reader(g_readers.imageWatermarkMemorySize)(watermark);
}

std::vector<SelectionRectangle> SelectionRectangles(const Plumbing::SelectedAreas& areas)
{
    return Reader(g_readers.selectionRectangles)(areas);
}

uint32_t SelectedAreasMemorySize(Plumbing::SelectedAreas& areas)
{
    return Reader(g_readers.selectedAreasMemorySize)(areas);
}

const std::vector<std::wstring>& OcrLanguages()
{
    return Reader(g_readers.ocrLanguages)();
}

// Without the OCR service a language stays as given: the check that needs
// the engine's list then refuses it.
std::wstring NormalizeOcrLanguage(const std::wstring& language)
{
    return g_readers.normalizeOcrLanguage != nullptr ? g_readers.normalizeOcrLanguage(language) : language;
}

} // namespace NorvaFramework::Converters
