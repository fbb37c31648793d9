/*
 * Exposes the static file functions as C functions that pass their paths, texts and flags through
 * nf::call_static to the File member they stand for.
 */
#include "foundation/exports/foundation_exports.h"

#include "foundation/platform.h"
#include "runtime/frame.h"

#include <string>

using NorvaFramework::Platform::File;

NF_EXPORT char16_t* NorvaFramework_Platform_File_ReadAllText(const char16_t* path)
{
    // The file's text is the whole result, so there is no separate success value as in the
    // functions below.
    return nf::call_static(&File::ReadAllText, path);
}
NF_EXPORT uint32_t NorvaFramework_Platform_File_WriteAllText(const char16_t* path, const char16_t* text)
{
    // Path and text have the same type and are passed on as they come, so their order here must
    // match that of File::WriteAllText.
    return nf::call_static(&File::WriteAllText, path, text);
}
NF_EXPORT uint32_t NorvaFramework_Platform_File_Exists(const char16_t* path)
{
    return nf::call_static(&File::Exists, path);
}
NF_EXPORT uint32_t NorvaFramework_Platform_File_Delete(const char16_t* path)
{
    return nf::call_static(&File::Delete, path);
}

// Move and Copy: __SWIG_0 with the overwrite flag, __SWIG_1 never overwriting.
#define NF_FILE_TRANSFER(WithFlag, WithoutFlag, Member)                                                                \
    NF_EXPORT uint32_t WithFlag(const char16_t* source, const char16_t* destination, uint32_t overwrite)               \
    {                                                                                                                  \
        return nf::call_static(&File::Member, source, destination, overwrite);                                         \
    }                                                                                                                  \
    NF_EXPORT uint32_t WithoutFlag(const char16_t* source, const char16_t* destination)                                \
    {                                                                                                                  \
        return nf::call_static([](const std::wstring& s, const std::wstring& d) { return File::Member(s, d, false); }, \
                               source, destination);                                                                   \
    }

// Both functions of a pair end in the same File member, so a change to Move or Copy reaches the
// two of them. For example, Move__SWIG_1(a, b) runs File::Move(a, b, false). The form with the
// flag must be named first; exchanged names would clash with the header's C declarations and fail
// to compile.
NF_FILE_TRANSFER(NorvaFramework_Platform_File_Move__SWIG_0, NorvaFramework_Platform_File_Move__SWIG_1, Move)
NF_FILE_TRANSFER(NorvaFramework_Platform_File_Copy__SWIG_0, NorvaFramework_Platform_File_Copy__SWIG_1, Copy)
NF_EXPORT_DELETE_STATIC(NorvaFramework_Platform_File)

#undef NF_FILE_TRANSFER
