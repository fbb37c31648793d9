/*
 * Exposes the static directory functions as C functions, each passing its arguments through
 * nf::call_static to the Directory member it stands for.
 */
#include "foundation/exports/foundation_exports.h"

#include "foundation/platform.h"
#include "runtime/frame.h"

#include <string>

using NorvaFramework::Platform::Directory;

NF_EXPORT char16_t* NorvaFramework_Platform_Directory_GetCurrentDirectory()
{
    // The Windows headers define GetCurrentDirectory and CreateDirectory as macros. If they were
    // included between platform.h and this point, the member names here would be rewritten and no
    // longer match the class.
    return nf::call_static(&Directory::GetCurrentDirectory);
}
NF_EXPORT uint32_t NorvaFramework_Platform_Directory_Exists(const char16_t* path)
{
    return nf::call_static(&Directory::Exists, path);
}
NF_EXPORT uint32_t NorvaFramework_Platform_Directory_CreateDirectory(const char16_t* path)
{
    return nf::call_static(&Directory::CreateDirectory, path);
}
NF_EXPORT uint32_t NorvaFramework_Platform_Directory_Delete__SWIG_0(const char16_t* path, uint32_t recursive)
{
    return nf::call_static(&Directory::Delete, path, recursive);
}
NF_EXPORT uint32_t NorvaFramework_Platform_Directory_Delete__SWIG_1(const char16_t* path)
{
    // Leaving out the flag means no recursion: the call is Directory::Delete(p, false), the same
    // as __SWIG_0 with 0.
    return nf::call_static([](const std::wstring& p) { return Directory::Delete(p, false); }, path);
}
// The listings of a directory's entries.
#define NF_DIRECTORY_LISTING(Export, Member)                                                                           \
    NF_EXPORT void* Export(const char16_t* path, uint32_t recursive)                                                   \
    {                                                                                                                  \
        return nf::call_static(&Directory::Member, path, recursive);                                                   \
    }

// One macro serves the three listings because they share a signature; a listing with other
// parameters needs a function of its own. The macro is undefined below to keep it local.
NF_DIRECTORY_LISTING(NorvaFramework_Platform_Directory_GetFiles, GetFiles)
NF_DIRECTORY_LISTING(NorvaFramework_Platform_Directory_GetFolders, GetFolders)
NF_DIRECTORY_LISTING(NorvaFramework_Platform_Directory_GetContents, GetContents)
NF_EXPORT_DELETE_STATIC(NorvaFramework_Platform_Directory)

#undef NF_DIRECTORY_LISTING
