/*
 * Converts between wide text and file-system paths and takes path texts apart or joins them. Most
 * functions work on the text alone; the full path also needs the current directory, and the
 * executable's path comes from /proc. Results leave through WriteText, so a buffer that is null or
 * too small gives 0 and stays unwritten. The slash is the one separator, and a backslash is an
 * ordinary character.
 */
#include "engines/npal/npal.h"
#include "engines/npal/npal_internal.h"

#include <cwchar>
#include <filesystem>
#include <string>
#include <system_error>

namespace norva::pal::detail {

int32_t WriteText(const std::wstring& text, int32_t capacity, wchar_t* out)
{
    // Capacity counts UTF-16 units plus the terminator: a letter followed by a character beyond
    // U+FFFF needs 1 + 2 + 1 = 4. That count is at least the number of wchar_t copied below, so
    // the copy stays within `capacity`.
    if (out == nullptr || capacity <= 0 || Utf16Units(text) + 1 > static_cast<std::size_t>(capacity)) {
        return 0;
    }
    std::wmemcpy(out, text.c_str(), text.size() + 1);
    return 1;
}

// A path with a lone surrogate has no UTF-8 form: it becomes the empty path,
// which names no file, so the operation fails instead of reaching the file
// whose name has U+FFFD in its place.
std::filesystem::path FsPath(const std::wstring& path)
{
    std::string bytes;
    return ToUTF8Exact(path, bytes) ? std::filesystem::path(bytes) : std::filesystem::path();
}

std::filesystem::path FsPath(const wchar_t* path)
{
    return path == nullptr ? std::filesystem::path() : FsPath(std::wstring(path));
}

std::wstring WidePath(const std::filesystem::path& path)
{
    return ToUCS2(path.native(), kUtf8CodePage);
}

} // namespace norva::pal::detail

namespace {

using norva::pal::detail::FsPath;
using norva::pal::detail::WidePath;
using norva::pal::detail::WriteText;

constexpr wchar_t kSeparator = L'/';

std::wstring::size_type LastSeparator(const std::wstring& path)
{
    return path.find_last_of(kSeparator);
}

std::wstring FileNamePart(const std::wstring& path)
{
    const auto slash = LastSeparator(path);
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// Position of the extension's dot inside `path`, or npos when the file name has none.
std::wstring::size_type ExtensionDot(const std::wstring& path)
{
    const auto slash = LastSeparator(path);
    const auto dot = path.find_last_of(L'.');
    // A dot in a folder name does not count: in "/a.b/c" the dot is at 2 and the last slash at 4,
    // so there is no extension.
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash)) {
        return std::wstring::npos;
    }
    return dot;
}

} // namespace

int32_t npal_Path_GetDirectoryName(const wchar_t* path, int32_t capacity, wchar_t* out)
{
    if (path == nullptr || *path == 0) {
        return 0;
    }
    const std::wstring p(path);
    const auto slash = LastSeparator(p);
    if (slash == std::wstring::npos) {
        return WriteText(L"", capacity, out);
    }
    // "/a" gives "/" rather than an empty text, while "/" itself gives 0. Elsewhere the slash is
    // dropped: "/a/b" gives "/a".
    if (slash == 0) {
        // The root has no directory part of its own.
        return p.size() == 1 ? 0 : WriteText(L"/", capacity, out);
    }
    return WriteText(p.substr(0, slash), capacity, out);
}

int32_t npal_Path_GetFullPath(const wchar_t* path, int32_t capacity, wchar_t* out)
{
    if (path == nullptr || *path == 0) {
        return 0;
    }
    const std::filesystem::path given = FsPath(path);
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(given, ec);
    // A path without a UTF-8 form arrives here empty and must fail, not stand for the current
    // directory.
    if (given.empty() || ec) {
        return 0;
    }
    // Works on the text alone: "/a/b/../c" becomes "/a/c", links are not resolved and the file
    // need not exist.
    std::wstring full = WidePath(absolute.lexically_normal());
    // Normalising "/a/b/.." leaves "/a/"; the slash is removed unless the caller's path ended in
    // one. The size test keeps the root "/" whole.
    if (full.size() > 1 && full.back() == kSeparator && std::wstring(path).back() != kSeparator) {
        full.pop_back();
    }
    return WriteText(full, capacity, out);
}

int32_t npal_Path_GetFileName(const wchar_t* path, int32_t capacity, wchar_t* out)
{
    if (path == nullptr) {
        return 0;
    }
    return WriteText(FileNamePart(path), capacity, out);
}

int32_t npal_Path_GetFileNameWithoutExtension(const wchar_t* path, int32_t capacity, wchar_t* out)
{
    if (path == nullptr) {
        return 0;
    }
    const std::wstring name = FileNamePart(path);
    const auto dot = name.find_last_of(L'.');
    // Cuts at the last dot: "a.tar.gz" gives "a.tar", and ".profile" gives an empty text.
    return WriteText(dot == std::wstring::npos ? name : name.substr(0, dot), capacity, out);
}

int32_t npal_Path_GetExtension(const wchar_t* path, int32_t capacity, wchar_t* out)
{
    if (path == nullptr) {
        return 0;
    }
    const std::wstring p(path);
    const auto dot = ExtensionDot(p);
    // A trailing dot is no extension.
    if (dot == std::wstring::npos || dot + 1 == p.size()) {
        return WriteText(L"", capacity, out);
    }
    return WriteText(p.substr(dot), capacity, out);
}

int32_t npal_Path_ChangeExtension(const wchar_t* path, const wchar_t* extension, int32_t capacity, wchar_t* out)
{
    if (path == nullptr) {
        return 0;
    }
    std::wstring p(path);
    const auto dot = ExtensionDot(p);
    if (dot != std::wstring::npos) {
        p.erase(dot);
    }
    const std::wstring ext = extension == nullptr ? std::wstring() : std::wstring(extension);
    // "zip" and ".zip" have the same effect: "a.tar.gz" becomes "a.tar.zip". A null or empty
    // extension only removes the old one.
    if (!ext.empty()) {
        if (ext.front() != L'.') {
            p.push_back(L'.');
        }
        p += ext;
    }
    return WriteText(p, capacity, out);
}

int32_t npal_Path_Combine(const wchar_t* first, const wchar_t* second, int32_t capacity, wchar_t* out)
{
    const std::wstring a = first == nullptr ? std::wstring() : std::wstring(first);
    const std::wstring b = second == nullptr ? std::wstring() : std::wstring(second);
    if (b.empty()) {
        return WriteText(a, capacity, out);
    }
    // A rooted second path replaces the first: "/a" with "/b" gives "/b", whereas "/a" with "b"
    // gives "/a/b".
    if (a.empty() || b.front() == kSeparator) {
        return WriteText(b, capacity, out);
    }
    return WriteText(a.back() == kSeparator ? a + b : a + kSeparator + b, capacity, out);
}

int32_t npal_Path_GetExecutablePath(wchar_t* out, int32_t capacity)
{
    std::error_code ec;
    // Linux keeps this link to the running program, so the answer depends neither on the current
    // directory nor on how the program was started.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? 0 : WriteText(WidePath(exe), capacity, out);
}

wchar_t npal_Path_DirectorySeparatorChar()
{
    return kSeparator;
}

int32_t npal_Path_IsRooted(const wchar_t* path)
{
    return path != nullptr && path[0] == kSeparator ? 1 : 0;
}
