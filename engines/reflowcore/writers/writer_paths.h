// File-system helpers shared by the HTML, JSON, text and image writers:
// paths of the model's wide strings as the system's UTF-8 bytes, whole-file
// writes that report a status, and the companion folder of a page.
#pragma once

#include "engines/engine_status.h"

#include <string>
#include <string_view>

namespace reflowcore {

// True when the system cannot hold the path: longer than PATH_MAX bytes, or
// a component longer than NAME_MAX bytes (as UTF-8). The flat API turns an
// IOError of a writer into "converter.result.path.too.long" with it.
bool PathTooLong(const std::wstring& path);

// The path as the file system spells it (UTF-8 bytes).
std::string NativePath(const std::wstring& path);

// Writes the bytes over the file (made or truncated). IOError when the
// path is too long or the file cannot be written.
EngineStatus WriteWholeFile(const std::string& nativePath, std::string_view bytes);

// Makes the folder (and, with `parents`, its missing parents); IOError when
// that fails or a file stands in the way.
EngineStatus MakeFolders(const std::string& nativePath, bool parents = true);

// The file name without its folder and extension ("a/report.htm": "report").
std::wstring FileStem(const std::wstring& path);

// The companion folder of a page "<dir>/<name>.<ext>": its native path
// "<dir>/<name>_files" and the page-relative reference "<name>_files/",
// percent-encoded for use in a URL.
struct CompanionFolder {
    std::string folder;
    std::string href;
};
CompanionFolder CompanionFolderOf(const std::wstring& pagePath);

// Percent-encodes every byte of UTF-8 text outside the unreserved URL
// characters (and '/', which separates the folder from the file).
std::string UrlEncoded(std::string_view utf8);

} // namespace reflowcore
