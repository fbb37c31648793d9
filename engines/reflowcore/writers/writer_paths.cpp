/*
 * Converts wide paths to UTF-8 and does disk work on the converted bytes, reporting file-system
 * failures as IOError. Callers run NativePath first, since WriteWholeFile and MakeFolders take its
 * result. CompanionFolderOf combines FileStem and UrlEncoded, so a page's folder and its link come
 * from one stem. No state is kept between calls.
 */
#include "engines/reflowcore/writers/writer_paths.h"

#include "engines/reflowcore/writers/writer_xml.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace reflowcore {

namespace {

bool NativePathTooLong(std::string_view native)
{
    // PATH_MAX counts the terminating null, so a path of exactly that many bytes is already too
    // long.
    if (native.size() >= PATH_MAX)
        return true;
    size_t component = 0;
    for (const char c : native) {
        component = c == '/' ? 0 : component + 1;
        if (component > NAME_MAX)
            return true;
    }
    return false;
}

} // namespace

bool PathTooLong(const std::wstring& path)
{
    return NativePathTooLong(NativePath(path));
}

std::string NativePath(const std::wstring& path)
{
    return ToUtf8(path);
}

EngineStatus WriteWholeFile(const std::string& nativePath, std::string_view bytes)
{
    if (nativePath.empty() || NativePathTooLong(nativePath))
        return EngineStatusCode::IOError;
    std::FILE* file = std::fopen(nativePath.c_str(), "wb");
    if (file == nullptr)
        return EngineStatusCode::IOError;
    // An empty view may hold a null pointer, so fwrite is skipped and an empty file results.
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Closing flushes buffered bytes and can fail on a full disk, so it counts towards success; it
    // runs even after a short write.
    const bool closed = std::fclose(file) == 0;
    return written && closed ? EngineStatusCode::Success : EngineStatusCode::IOError;
}

EngineStatus MakeFolders(const std::string& nativePath, bool parents)
{
    std::error_code error;
    const std::filesystem::path folder(nativePath);
    if (std::filesystem::is_directory(folder, error))
        return EngineStatusCode::Success;
    if (parents)
        std::filesystem::create_directories(folder, error);
    else
        std::filesystem::create_directory(folder, error);
    // Success is judged by what now exists, so a folder made meanwhile by another process still
    // counts.
    return std::filesystem::is_directory(folder, error) ? EngineStatusCode::Success : EngineStatusCode::IOError;
}

std::wstring FileStem(const std::wstring& path)
{
    const size_t slash = path.rfind(L'/');
    const size_t start = slash == std::wstring::npos ? 0 : slash + 1;
    const size_t dot = path.rfind(L'.');
    // A dot in a folder name ("a.b/page") or leading the file name (".page") starts no extension,
    // so the whole name is kept.
    const size_t end = dot == std::wstring::npos || dot <= start ? path.size() : dot;
    return path.substr(start, end - start);
}

CompanionFolder CompanionFolderOf(const std::wstring& pagePath)
{
    const std::filesystem::path page(NativePath(pagePath));
    const std::string stem = ToUtf8(FileStem(pagePath));
    CompanionFolder companion;
    companion.folder = (page.parent_path() / (stem + "_files")).string();
    companion.href = UrlEncoded(stem + "_files/");
    return companion;
}

std::string UrlEncoded(std::string_view utf8)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(utf8.size());
    for (const char c : utf8) {
        const unsigned char b = static_cast<unsigned char>(c);
        const bool plain = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '-' ||
                           b == '_' || b == '.' || b == '~' || b == '/';
        if (plain) {
            out += c;
        } else {
            // Each byte is encoded separately: a space becomes "%20", and a two-byte character
            // becomes two such groups.
            out += '%';
            out += hex[b >> 4];
            out += hex[b & 0xF];
        }
    }
    return out;
}

} // namespace reflowcore
