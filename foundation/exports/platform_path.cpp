#include "foundation/platform.h"
#include "runtime/frame.h"

using NorvaFramework::Platform::Path;

NF_EXPORT char16_t* NorvaFramework_Platform_Path_GetDirectoryName(const char16_t* path)
{
    return nf::call_static(&Path::GetDirectoryName, path);
}
NF_EXPORT char16_t* NorvaFramework_Platform_Path_GetFullPath(const char16_t* path)
{
    return nf::call_static(&Path::GetFullPath, path);
}
NF_EXPORT char16_t* NorvaFramework_Platform_Path_GetFileName(const char16_t* path)
{
    return nf::call_static(&Path::GetFileName, path);
}
NF_EXPORT char16_t* NorvaFramework_Platform_Path_GetFileNameWithoutExtension(const char16_t* path)
{
    return nf::call_static(&Path::GetFileNameWithoutExtension, path);
}
NF_EXPORT char16_t* NorvaFramework_Platform_Path_GetExtension(const char16_t* path)
{
    return nf::call_static(&Path::GetExtension, path);
}
NF_EXPORT char16_t* NorvaFramework_Platform_Path_ChangeExtension(const char16_t* path, const char16_t* extension)
{
    return nf::call_static(&Path::ChangeExtension, path, extension);
}
NF_EXPORT char16_t* NorvaFramework_Platform_Path_ChangeFileName(const char16_t* path, const char16_t* fileName)
{
    return nf::call_static(&Path::ChangeFileName, path, fileName);
}
NF_EXPORT char16_t* NorvaFramework_Platform_Path_Combine(const char16_t* first, const char16_t* second)
{
    return nf::call_static(&Path::Combine, first, second);
}
NF_EXPORT char16_t* NorvaFramework_Platform_Path_GetExecutablePath()
{
    return nf::call_static(&Path::GetExecutablePath);
}
NF_EXPORT char16_t* NorvaFramework_Platform_Path_RemoveBackslash(const char16_t* path)
{
    return nf::call_static(&Path::RemoveBackslash, path);
}
NF_EXPORT uint32_t NorvaFramework_Platform_Path_IsRooted(const char16_t* path)
{
    return nf::call_static(&Path::IsRooted, path);
}
NF_EXPORT_DELETE_STATIC(NorvaFramework_Platform_Path)
