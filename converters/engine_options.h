// The option setters every converter writes the conversion engine's keys
// through: one engine call each, a failure raised as framework_error with
// the call written out (the handle, the key, the value, the status name).
#pragma once

#include "engines/reflowcore/reflowcore.h"

#include <cstdint>
#include <string>

namespace NorvaFramework::Converters {

namespace Plumbing {
class SelectedAreas;
}

void ResetEngineOptions(PDFCONVERTERHANDLE handle);
void SetEngineOptionBool(PDFCONVERTERHANDLE handle, const std::wstring& key, bool value);
void SetEngineOptionInt(PDFCONVERTERHANDLE handle, const std::wstring& key, int32_t value);
// A value that is not loggable (the password) never reaches the failure
// text: "..." stands in its place.
void SetEngineOptionString(PDFCONVERTERHANDLE handle, const std::wstring& key, const std::wstring& value,
                           bool loggable);

// Replaces the converter's selection rectangles by the areas', each as its
// smallest corner and its extent.
void WriteSelectionRectangles(PDFCONVERTERHANDLE handle, const Plumbing::SelectedAreas& areas);

// The handle as the failure texts show it.
inline int64_t HandleNumber(PDFCONVERTERHANDLE handle)
{
    return static_cast<int64_t>(reinterpret_cast<intptr_t>(handle));
}

} // namespace NorvaFramework::Converters
