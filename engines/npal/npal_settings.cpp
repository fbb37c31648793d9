/*
 * Keeps the library's process-wide settings: the directories it works with, the fonts database
 * path and the callback asked before a temporary file is created. A getter returns the stored
 * value or, if there is none, a default worked out at that moment from the environment, the
 * library's own location or a fixed path. Stored values share one mutex, and the callback is a
 * separate atomic, so neither needs an initialisation call. The support directory differs in that
 * it is found once and has no setter.
 */
#include "engines/npal/npal.h"
#include "engines/npal/npal_internal.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>

namespace fs = std::filesystem;
using norva::pal::detail::FsPath;
using norva::pal::detail::WidePath;
using norva::pal::detail::WriteText;

namespace {

// The file this code was loaded from, as the kernel maps it (absolute and
// with links resolved, whatever path or working directory it was opened
// with); empty when it cannot be told.
fs::path FindModuleFile()
{
    // The function's own address lies inside the mapped module, so the mapping that contains it
    // names the file.
    const auto address = reinterpret_cast<uintptr_t>(&FindModuleFile);
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        std::istringstream fields(line);
        std::string range, permissions, offset, device, inode, file;
        // A line reads like "7f10-7f20 r-xp 00000000 08:01 1234 /opt/q/lib.so". The first five
        // fields contain no spaces; the path may, so it is read separately.
        fields >> range >> permissions >> offset >> device >> inode;
        const auto dash = range.find('-');
        if (dash == std::string::npos) {
            continue;
        }
        const uintptr_t start = std::strtoull(range.substr(0, dash).c_str(), nullptr, 16);
        const uintptr_t end = std::strtoull(range.substr(dash + 1).c_str(), nullptr, 16);
        // The end of a range is exclusive: with 7f10-7f20, address 7f20 belongs to the next
        // mapping.
        if (address < start || address >= end) {
            continue;
        }
        // Skips the padding before the path, then takes the rest of the line so that spaces in the
        // path survive.
        std::getline(fields >> std::ws, file);
        const std::string deleted = " (deleted)";
        // Anonymous mappings have no path and special ones have a bracketed name, so neither
        // starts with a slash. The kernel adds the suffix once the file is unlinked, and the path
        // then no longer leads to the loaded file.
        if (file.empty() || file.front() != '/' ||
            (file.size() > deleted.size() &&
             file.compare(file.size() - deleted.size(), deleted.size(), deleted) == 0)) {
            return {};
        }
        return fs::path(file);
    }
    return {};
}

const std::wstring& SupportDirectory()
{
    // The static is initialised once, even with several threads calling, so the maps file is
    // parsed a single time. A failed search is remembered too, as an empty string. A module at
    // /opt/q/lib.so gives /opt/q/support.
    static const std::wstring directory = [] {
        const fs::path module = FindModuleFile();
        return module.empty() ? std::wstring() : WidePath(module.parent_path() / "support");
    }();
    return directory;
}

std::wstring FromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    // Relative values are ignored because they would depend on the working directory. An unset or
    // empty variable also gives an empty result.
    return value != nullptr && value[0] == '/' ? norva::pal::ToUCS2(value, norva::pal::kUtf8CodePage) : std::wstring();
}

// XDG_DATA_HOME takes precedence over HOME. With only HOME=/home/u set, the result is
// /home/u/.local/share/Quillmark; with neither usable it is empty. The directory is not created
// here.
std::wstring DefaultAppDataDirectory()
{
    std::wstring base = FromEnvironment("XDG_DATA_HOME");
    if (base.empty()) {
        const std::wstring home = FromEnvironment("HOME");
        if (home.empty()) {
            return {};
        }
        base = home + L"/.local/share";
    }
    return base + L"/Quillmark";
}

std::wstring InSupportDirectory(const wchar_t* name)
{
    // Without this test an unknown support directory would turn "CMap" into the absolute path
    // "/CMap".
    return SupportDirectory().empty() ? std::wstring() : SupportDirectory() + L'/' + name;
}

std::wstring DefaultTempDirectory()
{
    std::error_code ec;
    std::wstring directory = WidePath(fs::temp_directory_path(ec));
    // Strips trailing slashes, so "/tmp/" becomes "/tmp", but leaves a lone "/" as the root. On
    // failure the path is empty and the loop does nothing.
    while (directory.size() > 1 && directory.back() == L'/') {
        directory.pop_back();
    }
    return ec ? std::wstring() : directory;
}

// Count must stay last: it sizes the array of stored values, which the other enumerators index.
enum class Setting { AppData, CMap, ColorProfile, Font, FontsDataBase, Count };

std::wstring DefaultOf(Setting setting)
{
    switch (setting) {
    case Setting::AppData:
        return DefaultAppDataDirectory();
    case Setting::CMap:
        return InSupportDirectory(L"CMap");
    case Setting::ColorProfile:
        return InSupportDirectory(L"ColorProfiles");
    case Setting::Font:
        return L"/usr/share/fonts";
    // The fonts database has no default path, so it ends here with an empty string.
    default:
        return {};
    }
}

struct Settings {
    std::mutex lock;
    // An empty optional means "use the default", which is worked out on reading rather than
    // stored.
    std::optional<std::wstring> values[static_cast<int>(Setting::Count)];
};

Settings& TheSettings()
{
    static Settings settings;
    return settings;
}

// Copies the value while holding the lock and writes it to the caller's buffer after releasing it,
// so a concurrent setter cannot change the string halfway. A default from the environment is
// computed afresh on each read.
int32_t GetSetting(Setting setting, wchar_t* out, int32_t capacity)
{
    Settings& s = TheSettings();
    std::wstring value;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        const auto& stored = s.values[static_cast<int>(setting)];
        value = stored ? *stored : DefaultOf(setting);
    }
    // A directory nobody can tell is no answer; no fonts database is one.
    if (value.empty() && setting != Setting::FontsDataBase) {
        return 0;
    }
    return WriteText(value, capacity, out);
}

// A null or empty path drops the stored value, so the next read gives the default again. The path
// is stored without checking that it exists.
int32_t SetSetting(Setting setting, const wchar_t* path)
{
    Settings& s = TheSettings();
    std::lock_guard<std::mutex> guard(s.lock);
    auto& stored = s.values[static_cast<int>(setting)];
    if (path == nullptr || *path == 0) {
        stored.reset();
    } else {
        stored = std::wstring(path);
    }
    return 1;
}

std::atomic<npal_TempFileCallback> g_tempFileCallback{nullptr};

} // namespace

int32_t npal_Directory_GetSupportDirectory(wchar_t* out, int32_t capacity)
{
    return SupportDirectory().empty() ? 0 : WriteText(SupportDirectory(), capacity, out);
}

// Defines a getter and setter pair for one setting; both expansions must receive the same
// enumerator, or the setter would change a value the getter does not read.
#define NPAL_SETTING(Getter, Setter, setting)                                                                          \
    int32_t Getter(wchar_t* out, int32_t capacity)                                                                     \
    {                                                                                                                  \
        return GetSetting(setting, out, capacity);                                                                     \
    }                                                                                                                  \
    int32_t Setter(const wchar_t* path)                                                                                \
    {                                                                                                                  \
        return SetSetting(setting, path);                                                                              \
    }

NPAL_SETTING(npal_Directory_GetAppDataDirectory, npal_Directory_SetAppDataDirectory, Setting::AppData)
NPAL_SETTING(npal_Directory_GetCMapDirectory, npal_Directory_SetCMapDirectory, Setting::CMap)
NPAL_SETTING(npal_Directory_GetColorProfileDirectory, npal_Directory_SetColorProfileDirectory, Setting::ColorProfile)
NPAL_SETTING(npal_Directory_GetFontDirectory, npal_Directory_SetFontDirectory, Setting::Font)
NPAL_SETTING(npal_Path_GetFontsDataBaseFile, npal_Path_SetFontsDataBaseFile, Setting::FontsDataBase)

int32_t npal_Directory_GetNorvaTempDirectory(wchar_t* out, int32_t capacity)
{
    const std::wstring directory = DefaultTempDirectory();
    return directory.empty() ? 0 : WriteText(directory, capacity, out);
}

uint32_t npal_Version_GetVersionMajor()
{
    return NPAL_VERSION_MAJOR;
}
uint32_t npal_Version_GetVersionMinor()
{
    return NPAL_VERSION_MINOR;
}
uint32_t npal_Version_GetBuildMajor()
{
    return NPAL_BUILD_MAJOR;
}
uint32_t npal_Version_GetBuildMinor()
{
    return NPAL_BUILD_MINOR;
}

// Null removes the callback. Another thread that has already loaded the old pointer may still call
// it after this returns.
void npal_SetTempFileIsAboutToBeCreated(npal_TempFileCallback callback)
{
    g_tempFileCallback.store(callback);
}

namespace norva::pal {

bool NorvaTempFileManager::NotifyTempFileIsAboutToBeCreated(const std::wstring& path)
{
    // Loaded once into a local, so the pointer tested is the pointer called even if another thread
    // replaces it in between.
    const npal_TempFileCallback callback = g_tempFileCallback.load();
    if (callback == nullptr) {
        return true;
    }
    const std::u16string text = ToUTF16(path);
    // The UTF-16 path lives only until this function returns, so a callback that keeps it must
    // copy it. A zero result refuses the file.
    return callback(text.c_str()) != 0;
}

} // namespace norva::pal

#undef NPAL_SETTING
