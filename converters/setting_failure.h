// The failure of a setting whose value has no engine value: framework_error
// with the value in decimal in place of %1% (" Unsupported outputType = %1%").
#pragma once

#include <cstdint>

namespace NorvaFramework::Converters {

[[noreturn]] void RaiseUnsupportedSetting(const char* format, int32_t value);

} // namespace NorvaFramework::Converters
