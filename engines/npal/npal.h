// Platform layer: the flat npal_ functions and the norva::pal helpers the
// framework calls. Results are non-zero on success; texts come back in
// caller buffers whose capacity counts UTF-16 code units (the terminator
// included), so a text fits exactly when it would fit the front end's buffer.
#pragma once

#include <cstdint>
#include <string>

// Paths. `out` receives the NUL-terminated result.
int32_t npal_Path_GetDirectoryName(const wchar_t* path, int32_t capacity, wchar_t* out);
int32_t npal_Path_GetFullPath(const wchar_t* path, int32_t capacity, wchar_t* out);
int32_t npal_Path_GetFileName(const wchar_t* path, int32_t capacity, wchar_t* out);
int32_t npal_Path_GetFileNameWithoutExtension(const wchar_t* path, int32_t capacity, wchar_t* out);
int32_t npal_Path_GetExtension(const wchar_t* path, int32_t capacity, wchar_t* out);
int32_t npal_Path_ChangeExtension(const wchar_t* path, const wchar_t* extension, int32_t capacity, wchar_t* out);
int32_t npal_Path_Combine(const wchar_t* first, const wchar_t* second, int32_t capacity, wchar_t* out);

// Numbers. A decimal text with an optional leading '+' or '-' and nothing
// else (no blanks) that fits a signed 32-bit integer: *value receives it.
int32_t npal_Integer_TryParse(const wchar_t* text, int32_t* value);

// The machine's offset of local time from UTC at this moment (local time
// minus UTC) in *seconds.
int32_t npal_Time_GetLocalUtcOffset(int32_t* seconds);

// Time. Without a start tick: the current tick. With one: the tick too, and
// the milliseconds elapsed since the start tick in *elapsedMs.
uint64_t npal_GetHiResTickCount(const uint64_t* startTick, double* elapsedMs);

// The current UTC time, to the millisecond; dayOfWeek counts from Sunday = 0.
struct npal_SystemTime {
    uint16_t year;
    uint16_t month;
    uint16_t dayOfWeek;
    uint16_t day;
    uint16_t hour;
    uint16_t minute;
    uint16_t second;
    uint16_t milliseconds;
};
int32_t npal_GetSystemTime(npal_SystemTime* time);

// The calling thread's id, unique among the threads alive at the moment
// (an id can come back after its thread ended). Never 0.
uint32_t npal_GetCurrentThreadId();

namespace norva::pal {

// Code page 0 (the system default) and 65001 are UTF-8; others go through iconv.
inline constexpr uint32_t kDefaultCodePage = 0;
inline constexpr uint32_t kUtf8CodePage = 65001;

std::wstring ToUCS2(const std::string& bytes, uint32_t codePage);
// Decodes bytes of a character set named as documents name it ("windows-1252",
// "ISO-8859-15"). False when the name is unknown or not every byte decodes.
bool ToUCS2(const std::string& bytes, const std::string& charset, std::wstring& out);
std::string ToMBCS(const std::wstring& text, uint32_t codePage);
// For texts only a person reads (messages, logs): a lone surrogate or a value
// beyond U+10FFFF becomes U+FFFD.
std::string ToUTF8(const std::wstring& text);

// The one text rule of the engines, as of the framework: inside, a lone
// UTF-16 surrogate is kept as its code-unit value, so that text crossing
// back out is unchanged; a text that names something in UTF-8 (a path, a
// key) cannot hold one, and its conversion fails rather than naming
// something else. False, `out` empty, for such a text.
bool ToUTF8Exact(const std::wstring& text, std::string& out);
// Null reads as empty; pairs become one character, lone surrogates stay.
std::wstring FromUTF16(const char16_t* text);
std::u16string ToUTF16(const std::wstring& text);

int32_t IsWAlpha(int32_t c);
int32_t IsWUpper(int32_t c);
int32_t WToLower(int32_t c);

// '0' to '9' only, whatever other digits Unicode knows.
int32_t IsDigit0to9(int32_t c);

// Length of the text in UTF-16 code units.
std::size_t Utf16Units(const std::wstring& text);

// Twelve hexadecimal digits nobody can predict, for names of new files.
std::string RandomName();

} // namespace norva::pal

// Paths (continued).
int32_t npal_Path_GetExecutablePath(wchar_t* out, int32_t capacity);
wchar_t npal_Path_DirectorySeparatorChar();
int32_t npal_Path_IsRooted(const wchar_t* path);

// Directories.
int32_t npal_Directory_GetCurrentDirectory(wchar_t* out, int32_t capacity);
int32_t npal_Directory_Exists(const wchar_t* path);
int32_t npal_Directory_CreateDirectory(const wchar_t* path);
int32_t npal_Directory_Delete(const wchar_t* path, bool recursive);
// Called once per entry with the entry's path; returning 0 ends the walk.
using npal_TraverseCallback = int32_t (*)(const wchar_t* entry, void* context);
// `reserved` must be 0. Either callback may be null.
int32_t npal_Directory_Traverse(const wchar_t* path, void* context, npal_TraverseCallback onFile,
                                npal_TraverseCallback onFolder, int32_t recursive, int32_t reserved);

// Files. Texts are written as UTF-8 bytes, without translation of line ends.
int32_t npal_File_Exists(const wchar_t* path);
int32_t npal_File_Delete(const wchar_t* path);
// Takes the owner's write permission away (true) or gives it back (false);
// 0 for a path that is no file.
int32_t npal_File_SetReadOnly(const wchar_t* path, bool readOnly);
// A rename where it can be one; across file systems a copy as
// npal_File_Copy makes it, then the source deleted.
int32_t npal_File_Move(const wchar_t* source, const wchar_t* destination, bool overwrite);
// With `overwrite` an existing destination is replaced as a whole: the copy
// is written beside it and renamed over it once complete, so a copy that
// fails leaves the destination as it was, and a reader of the old file (an
// engine reading its input lazily) keeps reading the old file.
// A destination that another holds locked exclusively (flock) is refused,
// as the engine refuses to open a file so held.
int32_t npal_File_Copy(const wchar_t* source, const wchar_t* destination, bool overwrite);
// Why the calling thread's last npal_File_Copy or npal_File_Move failed, as
// an errno value (EISDIR for a folder as destination, EEXIST for one that
// must not be replaced, EWOULDBLOCK for a locked one); 0 after a success.
int32_t npal_File_GetLastError();
// `replace` true empties the file first, false appends.
int32_t npal_File_WriteAllText(const wchar_t* path, const wchar_t* text, bool replace);

// Engine directories and the fonts database file, kept per process. A
// setter given an empty text restores the default (for the fonts database:
// none).
int32_t npal_Directory_GetSupportDirectory(wchar_t* out, int32_t capacity);
int32_t npal_Directory_GetAppDataDirectory(wchar_t* out, int32_t capacity);
int32_t npal_Directory_SetAppDataDirectory(const wchar_t* path);
int32_t npal_Directory_GetCMapDirectory(wchar_t* out, int32_t capacity);
int32_t npal_Directory_SetCMapDirectory(const wchar_t* path);
int32_t npal_Directory_GetColorProfileDirectory(wchar_t* out, int32_t capacity);
int32_t npal_Directory_SetColorProfileDirectory(const wchar_t* path);
int32_t npal_Directory_GetFontDirectory(wchar_t* out, int32_t capacity);
int32_t npal_Directory_SetFontDirectory(const wchar_t* path);
int32_t npal_Directory_GetNorvaTempDirectory(wchar_t* out, int32_t capacity);
int32_t npal_Path_GetFontsDataBaseFile(wchar_t* out, int32_t capacity);
int32_t npal_Path_SetFontsDataBaseFile(const wchar_t* path);

// Version of the framework build.
uint32_t npal_Version_GetVersionMajor();
uint32_t npal_Version_GetVersionMinor();
uint32_t npal_Version_GetBuildMajor();
uint32_t npal_Version_GetBuildMinor();

// The front end's notification before a temporary file is created: it gets
// the file's path and answers non-zero when the file may be created.
using npal_TempFileCallback = int32_t (*)(const char16_t* path);
void npal_SetTempFileIsAboutToBeCreated(npal_TempFileCallback callback);

// Libraries bound at run time. `path` is absolute and names the library
// without the platform's prefix and suffix ("/dir/Archivon" loads
// "/dir/libArchivon.so"); anything else is refused, so that nothing is ever
// looked up along the library search path.
using npal_Module = void*;
npal_Module npal_LoadLibraryW(const wchar_t* path);
// Why the calling thread's last npal_LoadLibraryW gave null, naming the file
// it looked for ("/dir/libName.so not found", "/dir/libName.so did not load:
// <loader's reason>"); empty after one that loaded.
std::string npal_LoadLibraryFailure();
void* npal_GetProcAddress(npal_Module module, const char* name);
int32_t npal_FreeLibrary(npal_Module module);

namespace norva::pal {

class NorvaTempFileManager {
public:
    explicit NorvaTempFileManager(const wchar_t* reserved = nullptr);

    // Creates a new empty file, readable and writable by its owner alone,
    // under a name nobody can predict, and returns its path; empty when none
    // can be made or the front end refuses it. `prefix` starts the file name,
    // `extension` (with its dot) ends it; an empty `folder` is the temporary
    // directory. The caller deletes the file.
    std::wstring GetTempFile(const wchar_t* prefix, const wchar_t* extension, const wchar_t* folder);

    // Whether a temporary file may be created at `path`: the front end's
    // answer, or true when it registered no callback.
    static bool NotifyTempFileIsAboutToBeCreated(const std::wstring& path);
};

} // namespace norva::pal
