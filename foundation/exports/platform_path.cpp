#include "foundation/platform.h"
#include "runtime/frame.h"

using NorvaFramework::Platform::Path;

// The members that make a text of one path, and of two texts.
#define NF_PATH_TEXT_OF_ONE(Member)                                                                                    \
    NF_EXPORT char16_t* NorvaFramework_Platform_Path_##Member(const char16_t* path)                                    \
    {                                                                                                                  \
        return nf::call_static(&Path::Member, path);                                                                   \
    }
#define NF_PATH_TEXT_OF_TWO(Member)                                                                                    \
    NF_EXPORT char16_t* NorvaFramework_Platform_Path_##Member(const char16_t* first, const char16_t* second)           \
    {                                                                                                                  \
        return nf::call_static(&Path::Member, first, second);                                                          \
    }

NF_PATH_TEXT_OF_ONE(GetDirectoryName)
NF_PATH_TEXT_OF_ONE(GetFullPath)
NF_PATH_TEXT_OF_ONE(GetFileName)
NF_PATH_TEXT_OF_ONE(GetFileNameWithoutExtension)
NF_PATH_TEXT_OF_ONE(GetExtension)
NF_PATH_TEXT_OF_ONE(RemoveBackslash)
NF_PATH_TEXT_OF_TWO(ChangeExtension)
NF_PATH_TEXT_OF_TWO(ChangeFileName)
NF_PATH_TEXT_OF_TWO(Combine)

NF_EXPORT char16_t* NorvaFramework_Platform_Path_GetExecutablePath()
{
    return nf::call_static(&Path::GetExecutablePath);
}
NF_EXPORT uint32_t NorvaFramework_Platform_Path_IsRooted(const char16_t* path)
{
    return nf::call_static(&Path::IsRooted, path);
}
NF_EXPORT_DELETE_STATIC(NorvaFramework_Platform_Path)
