/*
 * Exposes the static members of Platform as exported functions that the front end calls by name.
 * Each body is one nf::call_static, given the member's address and the export's arguments, so no
 * export holds logic or state of its own. The members that pass a single text are stamped out by
 * two macros, one for each direction, and the rest are written out because their types differ.
 * Both macros are undefined at the end, so their names do not reach code after them.
 */
#include "foundation/exports/foundation_exports.h"

#include "foundation/platform.h"
#include "runtime/frame.h"

using NorvaFramework::Platform::Platform;

// The members that return a text, and those that take one.
#define NF_PLATFORM_TEXT_GETTER(Export, Member)                                                                        \
    NF_EXPORT char16_t* Export()                                                                                       \
    {                                                                                                                  \
        return nf::call_static(&Platform::Member);                                                                     \
    }
// Export is the symbol the front end looks up and Member the Platform function behind it. Nothing
// ties the two names together, so a line that pairs the wrong ones still compiles when the
// signatures agree.
#define NF_PLATFORM_TEXT_SETTER(Export, Member)                                                                        \
    NF_EXPORT void Export(const char16_t* text)                                                                        \
    {                                                                                                                  \
        nf::call_static(&Platform::Member, text);                                                                      \
    }

// A new text getter needs one line here, provided its Platform member is static and takes no
// argument.
NF_PLATFORM_TEXT_GETTER(NorvaFramework_Platform_Platform_GetSupportDirectory, GetSupportDirectory)
NF_PLATFORM_TEXT_GETTER(NorvaFramework_Platform_Platform_GetAppDataDirectory, GetAppDataDirectory)
NF_PLATFORM_TEXT_GETTER(NorvaFramework_Platform_Platform_GetCMapDirectory, GetCMapDirectory)
NF_PLATFORM_TEXT_GETTER(NorvaFramework_Platform_Platform_GetColorProfileDirectory, GetColorProfileDirectory)
NF_PLATFORM_TEXT_GETTER(NorvaFramework_Platform_Platform_GetFontDirectory, GetFontDirectory)
NF_PLATFORM_TEXT_GETTER(NorvaFramework_Platform_Platform_GetFontsDataBaseFile, GetFontsDataBaseFile)
NF_PLATFORM_TEXT_GETTER(NorvaFramework_Platform_Platform_GetTempDirectory, GetTempDirectory)
NF_PLATFORM_TEXT_GETTER(NorvaFramework_Platform_Platform_GetFullVersion, GetFullVersion)
NF_PLATFORM_TEXT_GETTER(NorvaFramework_Platform_Platform_GetVersion, GetVersion)
NF_PLATFORM_TEXT_GETTER(NorvaFramework_Platform_Platform_GetBuild, GetBuild)
NF_PLATFORM_TEXT_GETTER(NorvaFramework_Platform_Platform_GetLogFilename, GetLogFilename)

NF_PLATFORM_TEXT_SETTER(NorvaFramework_Platform_Platform_SetAppDataDirectory, SetAppDataDirectory)
NF_PLATFORM_TEXT_SETTER(NorvaFramework_Platform_Platform_SetCMapDirectory, SetCMapDirectory)
NF_PLATFORM_TEXT_SETTER(NorvaFramework_Platform_Platform_SetColorProfileDirectory, SetColorProfileDirectory)
NF_PLATFORM_TEXT_SETTER(NorvaFramework_Platform_Platform_SetFontDirectory, SetFontDirectory)
NF_PLATFORM_TEXT_SETTER(NorvaFramework_Platform_Platform_SetFontsDataBaseFile, SetFontsDataBaseFile)
NF_PLATFORM_TEXT_SETTER(NorvaFramework_Platform_Platform_SetLogFilename, SetLogFilename)
NF_PLATFORM_TEXT_SETTER(NorvaFramework_Platform_Platform_WriteToLog, WriteToLog)

NF_EXPORT void NorvaFramework_Platform_Platform_SetNativeTempFileIsAboutToBeCreatedCallback(
    NorvaFramework::Platform::TempFileIsAboutToBeCreatedCallback callback)
{
    nf::call_static(&Platform::SetNativeTempFileIsAboutToBeCreatedCallback, callback);
}
// The result is an unsigned 32-bit value, while GetWarningLevel returns a signed one. The caller's
// declarations must keep the two apart.
NF_EXPORT uint32_t NorvaFramework_Platform_Platform_SetWarningLevel(int32_t level)
{
    return nf::call_static(&Platform::SetWarningLevel, level);
}
NF_EXPORT int32_t NorvaFramework_Platform_Platform_GetWarningLevel()
{
    return nf::call_static(&Platform::GetWarningLevel);
}
// The switch crosses the boundary as a 32-bit integer, so the caller must declare it with that
// width and not as a one-byte bool.
NF_EXPORT void NorvaFramework_Platform_Platform_SupportPlatformIndependentPaths(int32_t on)
{
    nf::call_static(&Platform::SupportPlatformIndependentPaths, on);
}
// Other sources hang clean-up on this call through RegisterTerminateHook; the OCR engine, for one,
// releases its live instances then.
NF_EXPORT void NorvaFramework_Platform_Platform_Terminate()
{
    nf::call_static(&Platform::Terminate);
}
NF_EXPORT_DELETE_STATIC(NorvaFramework_Platform_Platform)

#undef NF_PLATFORM_TEXT_GETTER
#undef NF_PLATFORM_TEXT_SETTER
