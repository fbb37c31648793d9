// Directory, File and Path of the Platform facade.
#include "foundation/platform.h"

#include "engines/npal/npal.h"
#include "foundation/path_helpers.h"
#include "foundation/platform_text.h"

#include <fstream>
#include <iterator>
#include <string>

namespace NorvaFramework::Platform {

namespace {

// Half the 520 units that path_helpers.cpp gives the same queries, so the two sets of functions
// can answer differently for a long path.
constexpr int32_t kCapacity = 260;

// Called by the platform layer during a traversal. The untyped pointer must be the StringsArray
// that List passes along, since the cast checks nothing.
int32_t CollectEntry(const wchar_t* entry, void* list)
{
    static_cast<StringsArray*>(list)->emplace_back(entry);
    return 1;
}

// Chooses what is listed by which callbacks it passes: a null one leaves that kind out.
// GetContents passes CollectEntry for both, so files and folders land in one list in the order of
// delivery. No status is reported, so the caller gets whatever was collected.
StringsArray List(const std::wstring& path, bool files, bool folders, bool recursive)
{
    const std::wstring directory = NormalizePathSeparators(path);
    StringsArray entries;
    npal_Directory_Traverse(directory.c_str(), &entries, files ? CollectEntry : nullptr,
                            folders ? CollectEntry : nullptr, recursive ? 1 : 0, 0);
    return entries;
}

bool Ask(int32_t (*query)(const wchar_t*), const std::wstring& path)
{
    // The normalised temporary lives until the end of this statement, so its c_str() stays valid
    // for the whole query. A lone surrogate raises in NormalizePathSeparators, before the platform
    // layer is asked.
    return query(NormalizePathSeparators(path).c_str()) != 0;
}

std::wstring QueryPath(platform_text::PathQuery query, const std::wstring& path, bool preload)
{
    return platform_text::Query<kCapacity>(query, NormalizePathSeparators(path), preload);
}

} // namespace

std::wstring Directory::GetCurrentDirectory()
{
    return platform_text::Query<kCapacity>(npal_Directory_GetCurrentDirectory);
}

bool Directory::Exists(const std::wstring& path)
{
    return Ask(npal_Directory_Exists, path);
}

bool Directory::CreateDirectory(const std::wstring& path)
{
    return Ask(npal_Directory_CreateDirectory, path);
}

bool Directory::Delete(const std::wstring& path, bool recursive)
{
    return npal_Directory_Delete(NormalizePathSeparators(path).c_str(), recursive) != 0;
}

StringsArray Directory::GetFiles(const std::wstring& path, bool recursive)
{
    return List(path, true, false, recursive);
}

StringsArray Directory::GetFolders(const std::wstring& path, bool recursive)
{
    return List(path, false, true, recursive);
}

StringsArray Directory::GetContents(const std::wstring& path, bool recursive)
{
    return List(path, true, true, recursive);
}

std::wstring File::ReadAllText(const std::wstring& path)
{
    // Stands outside the try, so a path with a lone surrogate raises here instead of giving an
    // empty text.
    const std::wstring file = NormalizePathSeparators(path);
    if (!Exists(file)) {
        return {};
    }
    // The file may vanish after the check above. A stream that fails to open throws nothing by
    // default and simply yields no bytes; the catch is for what does throw, such as running out of
    // memory.
    try {
        // Bytes as they are: no line-end translation on this platform.
        std::ifstream in(norva::pal::ToMBCS(file, norva::pal::kDefaultCodePage), std::ios::binary);
        // With parentheses instead of braces this line would declare a function. The whole file is
        // held in memory before it is decoded.
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // Two encodings meet here: the file's name went through the default code page, its
        // contents are taken as UTF-8.
        return norva::pal::ToUCS2(bytes, norva::pal::kUtf8CodePage);
    } catch (...) {
        return {};
    }
}

bool File::WriteAllText(const std::wstring& path, const std::wstring& text)
{
    return npal_File_WriteAllText(NormalizePathSeparators(path).c_str(), text.c_str(), true) != 0;
}

bool File::Exists(const std::wstring& path)
{
    return Ask(npal_File_Exists, path);
}

bool File::Delete(const std::wstring& path)
{
    return Ask(npal_File_Delete, path);
}

bool File::Move(const std::wstring& source, const std::wstring& destination, bool overwrite)
{
    // Both names are normalised before the call, so a lone surrogate in either raises with nothing
    // moved.
    return npal_File_Move(NormalizePathSeparators(source).c_str(), NormalizePathSeparators(destination).c_str(),
                          overwrite) != 0;
}

bool File::Copy(const std::wstring& source, const std::wstring& destination, bool overwrite)
{
    return npal_File_Copy(NormalizePathSeparators(source).c_str(), NormalizePathSeparators(destination).c_str(),
                          overwrite) != 0;
}

std::wstring Path::GetDirectoryName(const std::wstring& path)
{
    return QueryPath(npal_Path_GetDirectoryName, path, false);
}

std::wstring Path::GetFullPath(const std::wstring& path)
{
    return QueryPath(npal_Path_GetFullPath, path, true);
}

std::wstring Path::GetFileName(const std::wstring& path)
{
    return QueryPath(npal_Path_GetFileName, path, true);
}

std::wstring Path::GetFileNameWithoutExtension(const std::wstring& path)
{
    return QueryPath(npal_Path_GetFileNameWithoutExtension, path, true);
}

std::wstring Path::GetExtension(const std::wstring& path)
{
    return QueryPath(npal_Path_GetExtension, path, true);
}

std::wstring Path::ChangeExtension(const std::wstring& path, const std::wstring& extension)
{
    return platform_text::ChangeExtension<kCapacity>(NormalizePathSeparators(path), extension);
}

std::wstring Path::ChangeFileName(const std::wstring& path, const std::wstring& fileName)
{
    // The path loses its last part and fileName is joined to what remains. fileName is normalised
    // only inside Combine. When the directory query answers with an empty text, fileName is joined
    // to that.
    return Combine(GetDirectoryName(NormalizePathSeparators(path)), fileName);
}

std::wstring Path::Combine(const std::wstring& first, const std::wstring& second)
{
    return platform_text::Combine<kCapacity>(NormalizePathSeparators(first), NormalizePathSeparators(second));
}

std::wstring Path::GetExecutablePath()
{
    return platform_text::Query<kCapacity>(npal_Path_GetExecutablePath);
}

std::wstring Path::RemoveBackslash(const std::wstring& path)
{
    std::wstring result = NormalizePathSeparators(path);
    // The empty test must come first, as back() on an empty text is undefined. Only one separator
    // goes: "docs//" becomes "docs/", and a path that is just "/" becomes empty. With the switch
    // on, "docs\" has already become "docs/" and ends as "docs".
    if (!result.empty() && result.back() == npal_Path_DirectorySeparatorChar()) {
        result.pop_back();
    }
    return result;
}

bool Path::IsRooted(const std::wstring& path)
{
    return Ask(npal_Path_IsRooted, path);
}

} // namespace NorvaFramework::Platform
