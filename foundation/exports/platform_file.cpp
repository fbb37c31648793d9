#include "foundation/platform.h"
#include "runtime/frame.h"

#include <string>

using NorvaFramework::Platform::File;

NF_EXPORT char16_t* NorvaFramework_Platform_File_ReadAllText(const char16_t* path)
{
    return nf::call_static(&File::ReadAllText, path);
}
NF_EXPORT uint32_t NorvaFramework_Platform_File_WriteAllText(const char16_t* path, const char16_t* text)
{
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
NF_EXPORT uint32_t NorvaFramework_Platform_File_Move__SWIG_0(const char16_t* source, const char16_t* destination,
                                                             uint32_t overwrite)
{
    return nf::call_static(&File::Move, source, destination, overwrite);
}
NF_EXPORT uint32_t NorvaFramework_Platform_File_Move__SWIG_1(const char16_t* source, const char16_t* destination)
{
    return nf::call_static([](const std::wstring& s, const std::wstring& d) { return File::Move(s, d, false); },
                           source, destination);
}
NF_EXPORT uint32_t NorvaFramework_Platform_File_Copy__SWIG_0(const char16_t* source, const char16_t* destination,
                                                             uint32_t overwrite)
{
    return nf::call_static(&File::Copy, source, destination, overwrite);
}
NF_EXPORT uint32_t NorvaFramework_Platform_File_Copy__SWIG_1(const char16_t* source, const char16_t* destination)
{
    return nf::call_static([](const std::wstring& s, const std::wstring& d) { return File::Copy(s, d, false); },
                           source, destination);
}
NF_EXPORT_DELETE_STATIC(NorvaFramework_Platform_File)
