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

namespace norva::pal {

// Code page 0 (the system default) and 65001 are UTF-8; others go through iconv.
inline constexpr uint32_t kDefaultCodePage = 0;
inline constexpr uint32_t kUtf8CodePage = 65001;

std::wstring ToUCS2(const std::string& bytes, uint32_t codePage);
std::string ToMBCS(const std::wstring& text, uint32_t codePage);
std::string ToUTF8(const std::wstring& text);

int32_t IsWAlpha(int32_t c);
int32_t IsWUpper(int32_t c);
int32_t WToLower(int32_t c);

// '0' to '9' only, whatever other digits Unicode knows.
int32_t IsDigit0to9(int32_t c);

// Length of the text in UTF-16 code units.
std::size_t Utf16Units(const std::wstring& text);

} // namespace norva::pal
