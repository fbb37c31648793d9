// The front end's view of the file system and of the engines' environment:
// static classes over the platform layer. Path arguments pass through
// NormalizePathSeparators first; texts come back through 260-unit buffers.
// A platform failure is never an exception: the answer is false, an empty
// text or an empty list.
#pragma once

#include "runtime/collection_types.h"

#include <cstdint>
#include <string>

namespace NorvaFramework::Platform {

class Directory {
public:
    static std::wstring GetCurrentDirectory();
    static bool Exists(const std::wstring& path);
    static bool CreateDirectory(const std::wstring& path);
    static bool Delete(const std::wstring& path, bool recursive);
    // Entries as the platform layer delivers them, each usable as the
    // entry's path.
    static StringsArray GetFiles(const std::wstring& path, bool recursive);
    static StringsArray GetFolders(const std::wstring& path, bool recursive);
    static StringsArray GetContents(const std::wstring& path, bool recursive);
};

class File {
public:
    // The file's bytes decoded as UTF-8; empty on any failure.
    static std::wstring ReadAllText(const std::wstring& path);
    static bool WriteAllText(const std::wstring& path, const std::wstring& text);
    static bool Exists(const std::wstring& path);
    static bool Delete(const std::wstring& path);
    static bool Move(const std::wstring& source, const std::wstring& destination, bool overwrite);
    static bool Copy(const std::wstring& source, const std::wstring& destination, bool overwrite);
};

class Path {
public:
    static std::wstring GetDirectoryName(const std::wstring& path);
    static std::wstring GetFullPath(const std::wstring& path);
    static std::wstring GetFileName(const std::wstring& path);
    static std::wstring GetFileNameWithoutExtension(const std::wstring& path);
    static std::wstring GetExtension(const std::wstring& path);
    // The extension is passed as given, never normalised.
    static std::wstring ChangeExtension(const std::wstring& path, const std::wstring& extension);
    static std::wstring ChangeFileName(const std::wstring& path, const std::wstring& fileName);
    static std::wstring Combine(const std::wstring& first, const std::wstring& second);
    static std::wstring GetExecutablePath();
    // Drops one trailing platform separator.
    static std::wstring RemoveBackslash(const std::wstring& path);
    static bool IsRooted(const std::wstring& path);
};

// The front end's notification before a temporary file is created (the
// platform layer's callback type).
using TempFileIsAboutToBeCreatedCallback = int32_t (*)(const char16_t* path);

class Platform {
public:
    static std::wstring GetSupportDirectory();
    static std::wstring GetAppDataDirectory();
    static void SetAppDataDirectory(const std::wstring& path);
    static std::wstring GetCMapDirectory();
    // "DirectoryNotFound" when the directory does not exist.
    static void SetCMapDirectory(const std::wstring& path);
    static std::wstring GetColorProfileDirectory();
    static void SetColorProfileDirectory(const std::wstring& path);
    static std::wstring GetFontDirectory();
    static void SetFontDirectory(const std::wstring& path);
    static std::wstring GetFontsDataBaseFile();
    // Stores the file and rebuilds the font list from it; see the
    // implementation for the order of checks.
    static void SetFontsDataBaseFile(const std::wstring& path);
    static std::wstring GetTempDirectory();
    static std::wstring GetVersion();
    static std::wstring GetFullVersion();
    static std::wstring GetBuild();
    static void SetNativeTempFileIsAboutToBeCreatedCallback(TempFileIsAboutToBeCreatedCallback callback);
    static std::wstring GetLogFilename();
    static void SetLogFilename(const std::wstring& path);
    static void WriteToLog(const std::wstring& text);
    static bool SetWarningLevel(int32_t level);
    static int32_t GetWarningLevel();
    static void SupportPlatformIndependentPaths(bool on);
    // Releases the engines bound at run time (the front end has released
    // every object holding one of their handles) and shuts down the
    // document-model engine's core.
    static void Terminate();
};

} // namespace NorvaFramework::Platform
