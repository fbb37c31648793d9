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

// Time. Without a start tick: the current tick. With one: the tick too, and
// the milliseconds elapsed since the start tick in *elapsedMs.
uint64_t npal_GetHiResTickCount(const uint64_t* startTick, double* elapsedMs);

namespace norva::pal {

// Code page 0 (the system default) and 65001 are UTF-8; others go through iconv.
inline constexpr uint32_t kDefaultCodePage = 0;
inline constexpr uint32_t kUtf8CodePage = 65001;

std::wstring ToUCS2(const std::string& bytes, uint32_t codePage);
// Decodes bytes of a character set named as documents name it ("windows-1252",
// "ISO-8859-15"). False when the name is unknown or not every byte decodes.
bool ToUCS2(const std::string& bytes, const std::string& charset, std::wstring& out);
std::string ToMBCS(const std::wstring& text, uint32_t codePage);
std::string ToUTF8(const std::wstring& text);

int32_t IsWAlpha(int32_t c);
int32_t IsWUpper(int32_t c);
int32_t WToLower(int32_t c);

// Length of the text in UTF-16 code units.
std::size_t Utf16Units(const std::wstring& text);

} // namespace norva::pal
