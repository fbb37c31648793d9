/*
 * Writes settings into the conversion engine under a converter's handle and raises an exception
 * when a call fails. Each function makes its engine call, then hands the status to
 * CheckEngineStatus with a format whose last placeholder takes the status. The setters look at the
 * status first, so that the message arguments are built just for a failure. The selection
 * rectangles are a list rather than a keyed option, so they are cleared before they are written
 * again.
 */
#include "converters/engine_options.h"

#include "converters/conversion_engine.h"
#include "converters/settings_access.h"
#include "engines/npal/npal.h"
#include "foundation/engine_failure.h"

#include <algorithm>
#include <cstdlib>

namespace NorvaFramework::Converters {

namespace {

// Serves the failure texts alone: the engine receives the wide string itself, so a character lost
// in this narrowing cannot change an option.
std::string Multibyte(const std::wstring& text)
{
    return norva::pal::ToMBCS(text, 0);
}

} // namespace

void ResetEngineOptions(PDFCONVERTERHANDLE handle)
{
    CheckEngineStatus(ConversionEngine().ResetOptions(handle), "PdfConverterResetOptions(%1%) == %2%",
                      HandleNumber(handle));
}

void SetEngineOptionBool(PDFCONVERTERHANDLE handle, const std::wstring& key, bool value)
{
    const EngineStatus status = ConversionEngine().SetOptionBool(handle, key.c_str(), value);
    // Arguments are evaluated before a call, so without this test each successful write would
    // still convert the key to multibyte.
    if (status != EngineStatusCode::Success) {
        CheckEngineStatus(status, "PdfConverterSetOptionBool(%1%, \"%2%\", %3%) == %4%", HandleNumber(handle),
                          Multibyte(key), value ? "true" : "false");
    }
}

void SetEngineOptionInt(PDFCONVERTERHANDLE handle, const std::wstring& key, int32_t value)
{
    const EngineStatus status = ConversionEngine().SetOptionInt(handle, key.c_str(), value);
    if (status != EngineStatusCode::Success) {
        CheckEngineStatus(status, "PdfConverterSetOptionInt(%1%, \"%2%\", %3%) == %4%", HandleNumber(handle),
                          Multibyte(key), value);
    }
}

void SetEngineOptionString(PDFCONVERTERHANDLE handle, const std::wstring& key, const std::wstring& value, bool loggable)
{
    const EngineStatus status =
        ConversionEngine().SetOptionString(handle, key.c_str(), value.c_str(), loggable ? 1 : 0);
    if (status == EngineStatusCode::Success) {
        return;
    }
    // For a loggable value this check raises, which keeps control from reaching the masked form
    // below.
    if (loggable) {
        CheckEngineStatus(status, "PdfConverterSetOptionString(%1%, \"%2%\", \"%3%\") == %4%", HandleNumber(handle),
                          Multibyte(key), Multibyte(value));
    }
    CheckEngineStatus(status, "PdfConverterSetOptionString(%1%, \"%2%\", ...) == %3%", HandleNumber(handle),
                      Multibyte(key));
}

void WriteSelectionRectangles(PDFCONVERTERHANDLE handle, const Plumbing::SelectedAreas& areas)
{
    // The add call below appends, so rectangles of an earlier run would otherwise remain. Empty
    // areas leave the list cleared.
    CheckEngineStatus(ConversionEngine().ClearSelectionRectangles(handle),
                      "PdfConverterClearSelectionRectangles(%1%) == %2%", HandleNumber(handle));
    for (const SelectionRectangle& area : SelectionRectangles(areas)) {
        // The corners may come in either order: left 300, right 100, top 50 and bottom 250 give x
        // 100, y 50, width 200 and height 200.
        const int32_t x = std::min(area.left, area.right);
        const int32_t y = std::min(area.top, area.bottom);
        const int32_t width = std::abs(area.left - area.right);
        const int32_t height = std::abs(area.top - area.bottom);
        CheckEngineStatus(ConversionEngine().AddSelectionRectangle(handle, area.page, x, y, width, height),
                          "PdfConverterAddSelectionRectangle(%1%,%2%,%3%,%4%,%5%,%6%) == %7%", HandleNumber(handle),
                          area.page, x, y, width, height);
    }
}

} // namespace NorvaFramework::Converters
