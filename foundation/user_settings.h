// Per-user settings that stand in for the values under
// HKEY_CURRENT_USER "Software\Quillmark\": one text file of "name=value"
// lines at $XDG_CONFIG_HOME/Quillmark/settings.conf (or
// ~/.config/Quillmark/settings.conf). Lines starting with '#' are comments.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace NorvaFramework {

std::string UserSettingsPath();
std::optional<std::wstring> ReadUserSettingString(const std::wstring& name);
std::optional<uint32_t> ReadUserSettingNumber(const std::wstring& name);

} // namespace NorvaFramework
