/*
 * Builds the list of available fonts, from a text database or a directory scan, and keeps it with
 * its state flags in one shared record behind a mutex. A build asks the platform layer for the
 * database file first; with no file name, or when the contents are rejected, it walks the font
 * directory instead. The files are read and progress is reported before the lock is taken, and the
 * finished list replaces the old one in a single step. An exception during the build therefore
 * leaves the earlier list and flags as they were.
 */
#include "engines/pdfwerk/pdfwerk_fonts.h"

#include "engines/npal/npal.h"

#include <algorithm>
#include <array>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr int32_t kCapacity = 260;
constexpr const char* kDataBaseHeader = "NorvaFontsDataBase 1";

struct FontList {
    std::mutex lock;
    bool loaded = false;
    bool fromDataBase = false;
    CFontsList fonts;
};

// The record is created on first use, and C++ makes that initialisation thread-safe; its fields
// are read and written under its lock.
FontList& TheList()
{
    static FontList list;
    return list;
}

std::wstring PlatformText(int32_t (*query)(wchar_t*, int32_t))
{
    std::array<wchar_t, kCapacity> buffer{};
    return query(buffer.data(), kCapacity) != 0 ? std::wstring(buffer.data()) : std::wstring();
}

std::string TrimLineEnd(std::string line)
{
    // The file is opened in binary mode and getline removes just the '\n', so a line ending in
    // "\r\n" still carries its '\r' here.
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) {
        line.pop_back();
    }
    return line;
}

// The database is UTF-8 text: the header line, then one "family<TAB>file"
// line per font. Empty when the file is no such database.
std::optional<CFontsList> ReadDataBase(const std::wstring& file)
{
    std::ifstream in(norva::pal::ToUTF8(file), std::ios::binary);
    if (!in) {
        throw std::runtime_error("fonts database cannot be read");
    }
    std::string line;
    if (!std::getline(in, line) || TrimLineEnd(line) != kDataBaseHeader) {
        return std::nullopt;
    }
    CFontsList fonts;
    while (std::getline(in, line)) {
        line = TrimLineEnd(line);
        if (line.empty()) {
            continue;
        }
        const auto tab = line.find('\t');
        // Both sides of the first tab must be non-empty; one malformed line rejects the whole
        // file, not just that line.
        if (tab == std::string::npos || tab == 0 || tab + 1 == line.size()) {
            return std::nullopt;
        }
        fonts.push_back(CFontInfo{norva::pal::ToUCS2(line.substr(0, tab), norva::pal::kUtf8CodePage),
                                  norva::pal::ToUCS2(line.substr(tab + 1), norva::pal::kUtf8CodePage)});
    }
    // A file with a valid header and no entries gives an empty list that still has a value, so the
    // directory is not scanned.
    return fonts;
}

bool IsFontFile(const fs::path& file)
{
    std::string extension = file.extension().string();
    // The cast to unsigned char matters: tolower is undefined for negative char values.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* known : {".ttf", ".otf", ".ttc", ".otc", ".pfb", ".pfa"}) {
        if (extension == known) {
            return true;
        }
    }
    return false;
}

CFontsList ScanFontDirectory(const std::wstring& directory)
{
    CFontsList fonts;
    if (directory.empty()) {
        return fonts;
    }
    std::error_code ec;
    const auto options = fs::directory_options::skip_permission_denied;
    // Errors go to ec instead of being thrown; a failed step ends the walk and keeps the fonts
    // found so far.
    for (fs::recursive_directory_iterator it(norva::pal::ToUTF8(directory), options, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (it->is_regular_file(ec) && IsFontFile(it->path())) {
            // The font itself is not opened: the family is the file name without its extension, so
            // "Sample.ttf" is listed as "Sample".
            fonts.push_back(CFontInfo{norva::pal::ToUCS2(it->path().stem().string(), norva::pal::kUtf8CodePage),
                                      norva::pal::ToUCS2(it->path().string(), norva::pal::kUtf8CodePage)});
        }
    }
    // Directory iteration has no specified order; sorting by path makes the result repeatable.
    std::sort(fonts.begin(), fonts.end(), [](const CFontInfo& a, const CFontInfo& b) { return a.path < b.path; });
    return fonts;
}

} // namespace

bool CFontsListHelper::IsFontListLoaded()
{
    std::lock_guard<std::mutex> guard(TheList().lock);
    return TheList().loaded;
}

bool CFontsListHelper::IsUsingFontDataBase()
{
    std::lock_guard<std::mutex> guard(TheList().lock);
    return TheList().loaded && TheList().fromDataBase;
}

void CFontsListHelper::ClearFontList()
{
    std::lock_guard<std::mutex> guard(TheList().lock);
    TheList().loaded = false;
    TheList().fromDataBase = false;
    TheList().fonts.clear();
}

CFontsList CFontsListHelper::BuildAllAvailableFontsList(FontsListProgressCallback progress)
{
    const std::wstring dataBase = PlatformText(npal_Path_GetFontsDataBaseFile);
    std::optional<CFontsList> fonts = dataBase.empty() ? std::nullopt : ReadDataBase(dataBase);
    const bool fromDataBase = fonts.has_value();
    if (!fromDataBase) {
        fonts = ScanFontDirectory(PlatformText(npal_Directory_GetFontDirectory));
    }
    // The calls come after the list is complete, one per font and none for an empty list. The
    // mutex is not recursive, so reporting before it is taken lets a callback query this class.
    if (progress != nullptr) {
        const auto total = static_cast<int32_t>(fonts->size());
        for (int32_t done = 1; done <= total; ++done) {
            progress(done, total, 0);
        }
    }
    std::lock_guard<std::mutex> guard(TheList().lock);
    TheList().loaded = true;
    TheList().fromDataBase = fromDataBase;
    TheList().fonts = *fonts;
    // The caller's copy is made while the guard is still held.
    return TheList().fonts;
}
