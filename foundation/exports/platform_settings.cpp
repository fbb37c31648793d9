#include "foundation/platform.h"
#include "runtime/frame.h"

using NorvaFramework::Platform::Platform;

NF_EXPORT char16_t* NorvaFramework_Platform_Platform_GetSupportDirectory()
{
    return nf::call_static(&Platform::GetSupportDirectory);
}
NF_EXPORT char16_t* NorvaFramework_Platform_Platform_GetAppDataDirectory()
{
    return nf::call_static(&Platform::GetAppDataDirectory);
}
NF_EXPORT void NorvaFramework_Platform_Platform_SetAppDataDirectory(const char16_t* path)
{
    nf::call_static(&Platform::SetAppDataDirectory, path);
}
NF_EXPORT char16_t* NorvaFramework_Platform_Platform_GetCMapDirectory()
{
    return nf::call_static(&Platform::GetCMapDirectory);
}
NF_EXPORT void NorvaFramework_Platform_Platform_SetCMapDirectory(const char16_t* path)
{
    nf::call_static(&Platform::SetCMapDirectory, path);
}
NF_EXPORT char16_t* NorvaFramework_Platform_Platform_GetColorProfileDirectory()
{
    return nf::call_static(&Platform::GetColorProfileDirectory);
}
NF_EXPORT void NorvaFramework_Platform_Platform_SetColorProfileDirectory(const char16_t* path)
{
    nf::call_static(&Platform::SetColorProfileDirectory, path);
}
NF_EXPORT char16_t* NorvaFramework_Platform_Platform_GetFontDirectory()
{
    return nf::call_static(&Platform::GetFontDirectory);
}
NF_EXPORT void NorvaFramework_Platform_Platform_SetFontDirectory(const char16_t* path)
{
    nf::call_static(&Platform::SetFontDirectory, path);
}
NF_EXPORT char16_t* NorvaFramework_Platform_Platform_GetFontsDataBaseFile()
{
    return nf::call_static(&Platform::GetFontsDataBaseFile);
}
NF_EXPORT void NorvaFramework_Platform_Platform_SetFontsDataBaseFile(const char16_t* path)
{
    nf::call_static(&Platform::SetFontsDataBaseFile, path);
}
NF_EXPORT char16_t* NorvaFramework_Platform_Platform_GetTempDirectory()
{
    return nf::call_static(&Platform::GetTempDirectory);
}
NF_EXPORT char16_t* NorvaFramework_Platform_Platform_GetFullVersion()
{
    return nf::call_static(&Platform::GetFullVersion);
}
NF_EXPORT char16_t* NorvaFramework_Platform_Platform_GetVersion()
{
    return nf::call_static(&Platform::GetVersion);
}
NF_EXPORT char16_t* NorvaFramework_Platform_Platform_GetBuild()
{
    return nf::call_static(&Platform::GetBuild);
}
NF_EXPORT void NorvaFramework_Platform_Platform_SetNativeTempFileIsAboutToBeCreatedCallback(
    NorvaFramework::Platform::TempFileIsAboutToBeCreatedCallback callback)
{
    nf::call_static(&Platform::SetNativeTempFileIsAboutToBeCreatedCallback, callback);
}
NF_EXPORT char16_t* NorvaFramework_Platform_Platform_GetLogFilename()
{
    return nf::call_static(&Platform::GetLogFilename);
}
NF_EXPORT void NorvaFramework_Platform_Platform_SetLogFilename(const char16_t* path)
{
    nf::call_static(&Platform::SetLogFilename, path);
}
NF_EXPORT void NorvaFramework_Platform_Platform_WriteToLog(const char16_t* text)
{
    nf::call_static(&Platform::WriteToLog, text);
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
