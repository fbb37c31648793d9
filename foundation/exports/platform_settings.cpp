#include "foundation/platform.h"
#include "runtime/frame.h"

using NorvaFramework::Platform::Platform;

// The members that return a text, and those that take one.
#define NF_PLATFORM_TEXT_GETTER(Member)                                                                                \
    NF_EXPORT char16_t* NorvaFramework_Platform_Platform_##Member() { return nf::call_static(&Platform::Member); }
#define NF_PLATFORM_TEXT_SETTER(Member)                                                                                \
    NF_EXPORT void NorvaFramework_Platform_Platform_##Member(const char16_t* text)                                     \
    {                                                                                                                  \
        nf::call_static(&Platform::Member, text);                                                                      \
    }

NF_PLATFORM_TEXT_GETTER(GetSupportDirectory)
NF_PLATFORM_TEXT_GETTER(GetAppDataDirectory)
NF_PLATFORM_TEXT_GETTER(GetCMapDirectory)
NF_PLATFORM_TEXT_GETTER(GetColorProfileDirectory)
NF_PLATFORM_TEXT_GETTER(GetFontDirectory)
NF_PLATFORM_TEXT_GETTER(GetFontsDataBaseFile)
NF_PLATFORM_TEXT_GETTER(GetTempDirectory)
NF_PLATFORM_TEXT_GETTER(GetFullVersion)
NF_PLATFORM_TEXT_GETTER(GetVersion)
NF_PLATFORM_TEXT_GETTER(GetBuild)
NF_PLATFORM_TEXT_GETTER(GetLogFilename)

NF_PLATFORM_TEXT_SETTER(SetAppDataDirectory)
NF_PLATFORM_TEXT_SETTER(SetCMapDirectory)
NF_PLATFORM_TEXT_SETTER(SetColorProfileDirectory)
NF_PLATFORM_TEXT_SETTER(SetFontDirectory)
NF_PLATFORM_TEXT_SETTER(SetFontsDataBaseFile)
NF_PLATFORM_TEXT_SETTER(SetLogFilename)
NF_PLATFORM_TEXT_SETTER(WriteToLog)

NF_EXPORT void NorvaFramework_Platform_Platform_SetNativeTempFileIsAboutToBeCreatedCallback(
    NorvaFramework::Platform::TempFileIsAboutToBeCreatedCallback callback)
{
    nf::call_static(&Platform::SetNativeTempFileIsAboutToBeCreatedCallback, callback);
}
NF_EXPORT uint32_t NorvaFramework_Platform_Platform_SetWarningLevel(int32_t level)
{
    return nf::call_static(&Platform::SetWarningLevel, level);
}
NF_EXPORT int32_t NorvaFramework_Platform_Platform_GetWarningLevel()
{
    return nf::call_static(&Platform::GetWarningLevel);
}
NF_EXPORT void NorvaFramework_Platform_Platform_SupportPlatformIndependentPaths(int32_t on)
{
    nf::call_static(&Platform::SupportPlatformIndependentPaths, on);
}
NF_EXPORT void NorvaFramework_Platform_Platform_Terminate()
{
    nf::call_static(&Platform::Terminate);
}
NF_EXPORT_DELETE_STATIC(NorvaFramework_Platform_Platform)
