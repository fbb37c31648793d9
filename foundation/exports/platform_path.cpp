/*
 * Exposes the static path functions as C functions, with macros for the two common shapes, one
 * text in or two texts in and one text out, and written-out functions for the rest.
 */
#include "foundation/exports/foundation_exports.h"

#include "foundation/platform.h"
#include "runtime/frame.h"

using NorvaFramework::Platform::Path;

// The members that make a text of one path, and of two texts.
#define NF_PATH_TEXT_OF_ONE(Export, Member)                                                                            \
    NF_EXPORT char16_t* Export(const char16_t* path)                                                                   \
    {                                                                                                                  \
        return nf::call_static(&Path::Member, path);                                                                   \
    }
// The neutral names fit members whose second text differs in meaning: an extension, a file name or
// a further path. The order is kept, so first is the first argument of the member.
#define NF_PATH_TEXT_OF_TWO(Export, Member)                                                                            \
    NF_EXPORT char16_t* Export(const char16_t* first, const char16_t* second)                                          \
    {                                                                                                                  \
        return nf::call_static(&Path::Member, first, second);                                                          \
    }

// Each line pairs an exported name with a Path member. Nothing checks that the two belong
// together, since members of one shape are interchangeable to the compiler; a wrong pairing builds
// and returns the wrong text.
NF_PATH_TEXT_OF_ONE(NorvaFramework_Platform_Path_GetDirectoryName, GetDirectoryName)
NF_PATH_TEXT_OF_ONE(NorvaFramework_Platform_Path_GetFullPath, GetFullPath)
NF_PATH_TEXT_OF_ONE(NorvaFramework_Platform_Path_GetFileName, GetFileName)
NF_PATH_TEXT_OF_ONE(NorvaFramework_Platform_Path_GetFileNameWithoutExtension, GetFileNameWithoutExtension)
NF_PATH_TEXT_OF_ONE(NorvaFramework_Platform_Path_GetExtension, GetExtension)
NF_PATH_TEXT_OF_ONE(NorvaFramework_Platform_Path_RemoveBackslash, RemoveBackslash)
NF_PATH_TEXT_OF_TWO(NorvaFramework_Platform_Path_ChangeExtension, ChangeExtension)
NF_PATH_TEXT_OF_TWO(NorvaFramework_Platform_Path_ChangeFileName, ChangeFileName)
NF_PATH_TEXT_OF_TWO(NorvaFramework_Platform_Path_Combine, Combine)

NF_EXPORT char16_t* NorvaFramework_Platform_Path_GetExecutablePath()
{
    // This one takes no path at all, so neither macro fits.
    return nf::call_static(&Path::GetExecutablePath);
}
NF_EXPORT uint32_t NorvaFramework_Platform_Path_IsRooted(const char16_t* path)
{
    // Written out because it answers with a uint32_t, while both macros return text.
    return nf::call_static(&Path::IsRooted, path);
}
// Path is used through static members and has no creating function, hence the static variant of
// the delete macro.
NF_EXPORT_DELETE_STATIC(NorvaFramework_Platform_Path)

#undef NF_PATH_TEXT_OF_ONE
#undef NF_PATH_TEXT_OF_TWO
