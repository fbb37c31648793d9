/*
 * Looks up a named value in the per-user settings file, as text or as an unsigned 32-bit number.
 * Both readers go through ReadRaw, which opens and scans the file afresh on each call, so an edit
 * is seen by the next lookup. A missing file or name and an unusable number come back as nullopt.
 */
#include "foundation/user_settings.h"

#include "engines/npal/npal.h"

#include <cstdlib>
#include <fstream>

namespace NorvaFramework {
namespace {

std::string Trim(const std::string& s)
{
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return {};
    }
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

std::optional<std::string> ReadRaw(const std::wstring& name)
{
    const std::string path = UserSettingsPath();
    if (path.empty()) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    const std::string key = norva::pal::ToUTF8(name);
    std::string line;
    while (std::getline(in, line)) {
        line = Trim(line);
        if (line.empty() || line[0] == '#') {
            continue;
        }
        const auto eq = line.find('=');
        // The first matching line wins. Only the first '=' splits, so "a=b=c" gives "a" the value
        // "b=c".
        if (eq != std::string::npos && Trim(line.substr(0, eq)) == key) {
            return Trim(line.substr(eq + 1));
        }
    }
    return std::nullopt;
}

} // namespace

std::string UserSettingsPath()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative path is ignored and HOME is tried instead.
    if (config != nullptr && *config == '/') {
        return std::string(config) + "/Quillmark/settings.conf";
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != 0) {
        return std::string(home) + "/.config/Quillmark/settings.conf";
    }
    return {};
}

std::optional<std::wstring> ReadUserSettingString(const std::wstring& name)
{
    auto raw = ReadRaw(name);
    if (!raw) {
        return std::nullopt;
    }
    return norva::pal::ToUCS2(*raw, norva::pal::kUtf8CodePage);
}

std::optional<uint32_t> ReadUserSettingNumber(const std::wstring& name)
{
    auto raw = ReadRaw(name);
    if (!raw || raw->empty()) {
        return std::nullopt;
    }
    char* end = nullptr;
    // Base 0 reads "0x1F" as 31 and "010" as octal 8. Trailing characters, as in "12k", reject the
    // value.
    const unsigned long long value = std::strtoull(raw->c_str(), &end, 0);
    if (end == nullptr || *end != 0 || value > 0xFFFFFFFFull) {
        return std::nullopt;
    }
    return static_cast<uint32_t>(value);
}

} // namespace NorvaFramework
