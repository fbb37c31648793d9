// Platform of the Platform facade: the engines' environment and Terminate.
#include "foundation/platform.h"

#include "engines/norvacore/norvacore.h"
#include "engines/npal/npal.h"
#include "engines/pdfwerk/pdfwerk_fonts.h"
#include "engines/reflowcore/reflowcore.h"
#include "foundation/exceptions.h"
#include "foundation/path_helpers.h"
#include "foundation/platform_text.h"
#include "foundation/terminate_hooks.h"
#include "foundation/tracer.h"

#include <string>

namespace NorvaFramework::Platform {

namespace {

constexpr int32_t kCapacity = 260;

// Decimal, no leading zeros. (std::to_wstring and std::to_string would
// leave libstdc++'s unique template data in the library's dynamic table.)
std::wstring Number(uint32_t value)
{
    std::wstring digits;
    // The test comes last so that 0 still gives "0". Digits arrive lowest first and are put in
    // front: 305 gives "5", "05", "305".
    do {
        digits.insert(digits.begin(), static_cast<wchar_t>(L'0' + value % 10));
        value /= 10;
    } while (value != 0);
    return digits;
}

} // namespace

// The settings the platform layer reports as they are, and those it takes
// with the path normalised and no further check.
#define NF_PLATFORM_SETTING_GETTER(Member, query)                                                                      \
    std::wstring Platform::Member()                                                                                    \
    {                                                                                                                  \
        return platform_text::Query<kCapacity>(query);                                                                 \
    }
// The normalised text is a temporary that lasts for the setter call only. A lone surrogate raises
// before the setter runs, so the old setting stays.
#define NF_PLATFORM_PATH_SETTER(Member, setter)                                                                        \
    void Platform::Member(const std::wstring& path)                                                                    \
    {                                                                                                                  \
        setter(NormalizePathSeparators(path).c_str());                                                                 \
    }

NF_PLATFORM_SETTING_GETTER(GetSupportDirectory, npal_Directory_GetSupportDirectory)
NF_PLATFORM_SETTING_GETTER(GetAppDataDirectory, npal_Directory_GetAppDataDirectory)
NF_PLATFORM_SETTING_GETTER(GetCMapDirectory, npal_Directory_GetCMapDirectory)
NF_PLATFORM_SETTING_GETTER(GetColorProfileDirectory, npal_Directory_GetColorProfileDirectory)
NF_PLATFORM_SETTING_GETTER(GetFontDirectory, npal_Directory_GetFontDirectory)
NF_PLATFORM_SETTING_GETTER(GetFontsDataBaseFile, npal_Path_GetFontsDataBaseFile)
NF_PLATFORM_SETTING_GETTER(GetTempDirectory, npal_Directory_GetNorvaTempDirectory)

NF_PLATFORM_PATH_SETTER(SetAppDataDirectory, npal_Directory_SetAppDataDirectory)
NF_PLATFORM_PATH_SETTER(SetColorProfileDirectory, npal_Directory_SetColorProfileDirectory)
NF_PLATFORM_PATH_SETTER(SetFontDirectory, npal_Directory_SetFontDirectory)

void Platform::SetCMapDirectory(const std::wstring& path)
{
    // The check runs on the normalised path and before anything is stored, so a refused directory
    // leaves the former one set. An empty text gets no exemption here, unlike in
    // SetFontsDataBaseFile.
    const std::wstring directory = NormalizePathSeparators(path);
    if (npal_Directory_Exists(directory.c_str()) == 0) {
        throw invalid_operation("DirectoryNotFound");
    }
    npal_Directory_SetCMapDirectory(directory.c_str());
}

void Platform::SetFontsDataBaseFile(const std::wstring& path)
{
    const std::wstring file = NormalizePathSeparators(path);
    // The database already set changes nothing, not even when its file has
    // gone since. Paths are compared exactly: on this file system another
    // letter case names another file.
    if (file == GetFontsDataBaseFile()) {
        return;
    }
    // An empty text skips this check because it takes the database away. A missing file raises
    // before anything has changed.
    if (!file.empty() && npal_File_Exists(file.c_str()) == 0) {
        throw file_not_found("FontsDataBaseNotFound", file);
    }
    // From here on the new file is set; a build that fails below raises without putting the former
    // one back.
    npal_Path_SetFontsDataBaseFile(file.c_str());
    // A list already loaded came from the former setting, so it is dropped before the new one is
    // built.
    if (CFontsListHelper::IsFontListLoaded()) {
        CFontsListHelper::ClearFontList();
    }
    // Without a database there is nothing to build from here; the list stays cleared.
    if (file.empty()) {
        return;
    }
    try {
        // Whatever the build throws reaches the caller as the one error "InvalidFontsDataBase".
        CFontsListHelper::BuildAllAvailableFontsList(nullptr);
    } catch (...) {
        throw invalid_operation("InvalidFontsDataBase");
    }
    // A build can also return normally without having used the database, which counts as the same
    // failure.
    if (!CFontsListHelper::IsUsingFontDataBase()) {
        throw invalid_operation("InvalidFontsDataBase");
    }
}

std::wstring Platform::GetVersion()
{
    return Number(npal_Version_GetVersionMajor()) + L"." + Number(npal_Version_GetVersionMinor());
}

std::wstring Platform::GetFullVersion()
{
    return GetVersion() + L"." + Number(npal_Version_GetBuildMajor()) + L"." + Number(npal_Version_GetBuildMinor());
}

std::wstring Platform::GetBuild()
{
    return Number(npal_Version_GetBuildMajor());
}

void Platform::SetNativeTempFileIsAboutToBeCreatedCallback(TempFileIsAboutToBeCreatedCallback callback)
{
    npal_SetTempFileIsAboutToBeCreated(callback);
}

std::wstring Platform::GetLogFilename()
{
    // The engine takes the buffer before its capacity and answers with a status code, so the
    // lambda swaps the arguments and turns Success into 1 and anything else into 0.
    return platform_text::Read<kCapacity>(nullptr, [](int32_t capacity, wchar_t* out) {
        return PdfConverterGetLogFileName(out, capacity) == EngineStatusCode::Success ? 1 : 0;
    });
}

void Platform::SetLogFilename(const std::wstring& path)
{
    PdfConverterSetLogFileName(NormalizePathSeparators(path).c_str());
}

void Platform::WriteToLog(const std::wstring& text)
{
    // The text is no path and goes out unnormalised, so its backslashes stay whatever the switch
    // says.
    PdfConverterWriteLogFile(text.c_str());
}

bool Platform::SetWarningLevel(int32_t level)
{
    return PdfConverterSetWarningLevel(level) == EngineStatusCode::Success;
}

int32_t Platform::GetWarningLevel()
{
    int32_t level = 0;
    // A failed query also gives 0, so callers cannot tell it from a level of 0.
    return PdfConverterGetWarningLevel(&level) == EngineStatusCode::Success ? level : 0;
}

// The assignment needs the full ::NorvaFramework:: name: inside this member the bare name finds
// the function itself, not the switch.
void Platform::SupportPlatformIndependentPaths(bool on)
{
    ::NorvaFramework::SupportPlatformIndependentPaths = on;
}

// The hooks run while the core is still up, and the core is shut down after them; keep that order.
// A null core is skipped, so the call also works when there is none. The trace scope is declared
// first and therefore ends last, spanning both steps.
void Platform::Terminate()
{
    TraceScope scope(L"Platform::Terminate()");
    RunTerminateHooks();
    if (CNorvaApplication* core = GetAppCoreLoaded()) {
        core->Terminate();
    }
}

} // namespace NorvaFramework::Platform

#undef NF_PLATFORM_SETTING_GETTER
#undef NF_PLATFORM_PATH_SETTER
