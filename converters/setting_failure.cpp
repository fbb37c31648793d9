/*
 * Throws the format text with its first %1% replaced by the decimal value; a format without %1% is
 * thrown as it stands.
 */
#include "converters/setting_failure.h"

#include "foundation/exceptions.h"

#include <string>

namespace NorvaFramework::Converters {

void RaiseUnsupportedSetting(const char* format, int32_t value)
{
    std::string text = format;
    const std::string::size_type at = text.find("%1%");
    if (at != std::string::npos) {
        text.replace(at, 3, std::to_string(value));
    }
    throw framework_error(text);
}

} // namespace NorvaFramework::Converters
