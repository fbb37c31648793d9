/*
 * Puts a converted HTML page and its companion folders, name and name_files, in their final place
 * and keeps the links between them working. Placement copies the page first, then moves the
 * folders, and rewrites links only if the folders had to arrive under another name. Rewriting
 * works on raw bytes in the page's own encoding and replaces a file only when its content really
 * changed. The same link rules serve rebasing of a page on disk and of text held in memory.
 * Overlong paths and bad folder names raise invalid_operation, while failed copies come back as
 * false.
 */
#include "converters/html/html_placement.h"

#include "engines/npal/npal.h"
#include "foundation/exceptions.h"
#include "foundation/path_helpers.h"
#include "foundation/platform.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace NorvaFramework::Converters {

namespace {

// Capacities in characters for the path buffers: the larger one serves CombinePathChecked, the
// smaller one the folders and files that are actually created or walked.
constexpr int32_t kLongPath = 520;
constexpr int32_t kPath = 260;
constexpr int kTemporaryFolderAttempts = 99;

bool CombineInto(const std::wstring& first, const std::wstring& second, int32_t capacity, std::wstring& out)
{
    // The callee fills a fixed buffer, so its size is the length limit. On failure out keeps its
    // old value.
    std::wstring buffer(static_cast<std::size_t>(capacity), L'\0');
    if (npal_Path_Combine(first.c_str(), second.c_str(), capacity, buffer.data()) == 0) {
        return false;
    }
    // The buffer still has its full capacity, so it is cut at the first null; otherwise the
    // padding would become part of the path and spoil later comparisons and joins.
    buffer.resize(std::wcslen(buffer.c_str()));
    out = std::move(buffer);
    return true;
}

std::wstring CombineOrTooLong(const std::wstring& first, const std::wstring& second, int32_t capacity)
{
    std::wstring out;
    if (!CombineInto(first, second, capacity, out)) {
        throw invalid_operation("PathTooLong");
    }
    return out;
}

bool DirectoryNameInto(const std::wstring& path, std::wstring& out)
{
    std::wstring buffer(static_cast<std::size_t>(kPath), L'\0');
    if (npal_Path_GetDirectoryName(path.c_str(), kPath, buffer.data()) == 0) {
        return false;
    }
    buffer.resize(std::wcslen(buffer.c_str()));
    out = std::move(buffer);
    return true;
}

bool IsHtmlPage(const std::wstring& path)
{
    // The extension is lowered first, so PAGE.HTM counts as a page too.
    std::wstring extension = GetExtension(path);
    ToLowerInPlace(extension);
    return extension == L".htm" || extension == L".html";
}

// ------------------------------------------------------- the page's bytes

template <class S>
S Ascii(const char* text)
{
    // Widens each char to the character type of S, which is correct only for ASCII literals such
    // as those used below. It lets one set of rules serve bytes, UTF-16 units and wide text.
    return S(text, text + std::strlen(text));
}

template <class S>
void ReplaceAllIn(S& text, const S& search, const S& replacement)
{
    // The search resumes behind the inserted text, so a replacement containing the search text is
    // not replaced again: x to xx turns xax into xxaxx and stops. The search text must not be
    // empty, since an empty one matches at every position and the loop would not end.
    for (std::size_t at = text.find(search); at != S::npos; at = text.find(search, at + replacement.size())) {
        text.replace(at, search.size(), replacement);
    }
}

// With companions, the links into oldName_files follow too: the placement
// renames both folders of a page, the front end's rebasing only the first.
template <class S>
void RewriteIn(S& text, const S& oldName, const S& newName, bool companions)
{
    // Names are matched only together with their delimiters, so renaming doc to doc_2 changes
    // "doc/1.png" but leaves "mydoc/1.png" alone.
    const S quote = Ascii<S>("\"");
    const S slash = Ascii<S>("/");
    ReplaceAllIn(text, Ascii<S>("<title>") + oldName + Ascii<S>("</title>"),
                 Ascii<S>("<title>") + newName + Ascii<S>("</title>"));
    ReplaceAllIn(text, quote + oldName + slash, quote + newName + slash);
    ReplaceAllIn(text, slash + oldName + slash, slash + newName + slash);
    // The pattern stops at .htm and therefore covers .html as well. It needs a slash in front, so
    // a link written as "doc.htm" is not touched.
    ReplaceAllIn(text, slash + oldName + Ascii<S>(".htm"), slash + newName + Ascii<S>(".htm"));
    if (companions) {
        // The patterns above expect a slash right after the name and so cannot match doc_files/,
        // which needs its own pair.
        const S files = Ascii<S>("_files/");
        ReplaceAllIn(text, quote + oldName + files, quote + newName + files);
        ReplaceAllIn(text, slash + oldName + files, slash + newName + files);
    }
}

// Checks lead bytes and the number of continuation bytes after them. Plain ASCII passes, while an
// 8-bit page usually fails: 0xE9 followed by the letter a lacks its continuation bytes.
bool IsUtf8(const std::string& bytes)
{
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        std::size_t extra = 0;
        if (lead < 0x80) {
            extra = 0;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3;
        } else {
            return false;
        }
        // The last byte of the sequence must exist. With two bytes in all and a lead of 0xE2 at 0,
        // extra is 2 and 0 + 2 >= 2 rejects the cut-off sequence before anything past the end is
        // read.
        if (i + extra >= bytes.size()) {
            return false;
        }
        for (std::size_t k = 1; k <= extra; ++k) {
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += extra + 1;
    }
    return true;
}

bool IsAscii(const std::wstring& text)
{
    for (const wchar_t c : text) {
        if (c >= 0x80) {
            return false;
        }
    }
    return true;
}

std::u16string Utf16Units(const std::string& bytes, bool bigEndian)
{
    std::u16string units;
    // Starts at 2 to skip the byte-order mark, which Utf16Bytes puts back. The bytes 00 41 in
    // big-endian order and 41 00 in little-endian order both give 0x0041.
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        units.push_back(static_cast<char16_t>(bigEndian ? (a << 8 | b) : (b << 8 | a)));
    }
    return units;
}

std::string Utf16Bytes(const std::string& bom, const std::u16string& units, bool bigEndian)
{
    std::string bytes = bom;
    for (const char16_t u : units) {
        const char high = static_cast<char>(u >> 8);
        const char low = static_cast<char>(u & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

// The page rewritten in its own encoding: UTF-16 with its byte-order mark,
// UTF-8, or else an 8-bit code page, which is safe to change byte by byte
// only for names of ASCII characters. False when the page is left as it is.
bool RewrittenBytes(std::string& bytes, const std::wstring& oldName, const std::wstring& newName, bool companions)
{
    const bool bigEndian = bytes.rfind("\xFE\xFF", 0) == 0;
    // UTF-16 needs whole two-byte units, so an odd length does not qualify for this branch.
    if ((bigEndian || bytes.rfind("\xFF\xFE", 0) == 0) && bytes.size() % 2 == 0) {
        std::u16string units = Utf16Units(bytes, bigEndian);
        RewriteIn(units, norva::pal::ToUTF16(oldName), norva::pal::ToUTF16(newName), companions);
        bytes = Utf16Bytes(bytes.substr(0, 2), units, bigEndian);
        return true;
    }
    // UTF-8 pages may take any name that converts. For other pages both names must be ASCII,
    // because the UTF-8 bytes of a name like é would not match the page's single-byte form and
    // would insert foreign bytes.
    if (IsUtf8(bytes) || (IsAscii(oldName) && IsAscii(newName))) {
        std::string oldBytes;
        std::string newBytes;
        if (!norva::pal::ToUTF8Exact(oldName, oldBytes) || !norva::pal::ToUTF8Exact(newName, newBytes)) {
            return false;
        }
        RewriteIn(bytes, oldBytes, newBytes, companions);
        return true;
    }
    return false;
}

bool ReadBytes(const std::wstring& path, std::string& bytes)
{
    std::string name;
    if (npal_File_Exists(path.c_str()) == 0 || !norva::pal::ToUTF8Exact(path, name)) {
        return false;
    }
    std::ifstream in(name, std::ios::binary);
    if (!in) {
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Reaching the end of the file is normal here; only a real read error sets bad, and then the
    // partial content must not be used.
    return !in.bad();
}

// Writes a complete new file beside path under a name of its own and moves
// it over path; on any failure path is left as it was.
void ReplaceFileContent(const std::wstring& path, const std::string& bytes)
{
    std::wstring folder;
    if (!DirectoryNameInto(path, folder)) {
        return;
    }
    // A short name of its own, whatever the length of the page's name.
    const std::string random = norva::pal::RandomName();
    // The temporary lies in the page's own folder, so the final move does not cross into another
    // directory.
    const std::wstring wideTemporary = Combine(folder, L".~" + std::wstring(random.begin(), random.end()) + L".tmp");
    std::string target;
    std::string temporary;
    if (wideTemporary.empty() || !norva::pal::ToUTF8Exact(path, target) ||
        !norva::pal::ToUTF8Exact(wideTemporary, temporary)) {
        return;
    }
    // The x mode makes fopen fail if the name already exists, so a file belonging to someone else
    // is never truncated.
    std::FILE* file = std::fopen(temporary.c_str(), "wbx");
    if (file == nullptr) {
        return;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Buffered data may reach the disk only on closing, so a full disk can show up here although
    // fwrite reported success. The close runs whether or not the write succeeded.
    const bool closed = std::fclose(file) == 0;
    std::error_code ec;
    // The new file takes the place of the old one, so it is given the old permissions first. A
    // failure here is ignored and does not stop the replacement.
    std::filesystem::permissions(temporary, std::filesystem::status(target, ec).permissions(), ec);
    // The tests short-circuit: an incomplete temporary is never moved over the page, and after any
    // of the three failures it is deleted.
    if (!written || !closed || npal_File_Move(wideTemporary.c_str(), path.c_str(), true) == 0) {
        npal_File_Delete(wideTemporary.c_str());
    }
}

void RewritePage(const std::wstring& path, const std::wstring& oldName, const std::wstring& newName, bool companions)
{
    std::string bytes;
    if (!IsHtmlPage(path) || !ReadBytes(path, bytes)) {
        return;
    }
    // Rewriting works on a copy because RewrittenBytes can return true without having changed
    // anything; comparing with the original avoids replacing such a page.
    std::string rewritten = bytes;
    if (RewrittenBytes(rewritten, oldName, newName, companions) && rewritten != bytes) {
        ReplaceFileContent(path, rewritten);
    }
}

// The page, then every HTML page under the folder newName beside it.
void RewritePages(const std::wstring& page, const std::wstring& oldName, const std::wstring& newName, bool companions)
{
    // The folder is looked up under newName, so the move or rename must be finished before this is
    // called. If that folder is missing or its path too long, only the page itself is rewritten.
    RewritePage(page, oldName, newName, companions);
    std::wstring directory;
    std::wstring folder;
    if (!DirectoryNameInto(page, directory) || !CombineInto(directory, newName, kPath, folder) ||
        npal_Directory_Exists(folder.c_str()) == 0) {
        return;
    }
    for (const std::wstring& file : Platform::Directory::GetFiles(folder, true)) {
        RewritePage(file, oldName, newName, companions);
    }
}

bool IsEntry(const std::wstring& folder, const std::wstring& name)
{
    const std::wstring path = Combine(folder, name);
    // A plain file occupies the name just as a folder does.
    return npal_Directory_Exists(path.c_str()) != 0 || npal_File_Exists(path.c_str()) != 0;
}

// The name under which a page's companion folders arrive in folder: their
// own, or the first name + "_k" (k from 2) at which neither folder nor its
// "_files" partner is taken, so that the files of another page are never
// replaced or mixed in.
std::wstring FreeCompanionName(const std::wstring& folder, const std::wstring& name)
{
    std::wstring candidate = name;
    // Both names must be free under the same suffix. If folder holds doc and doc_2_files, then doc
    // and doc_2 are both refused and doc_3 is returned.
    for (int k = 2; IsEntry(folder, candidate) || IsEntry(folder, candidate + L"_files"); ++k) {
        candidate = name + L'_' + std::to_wstring(k);
    }
    return candidate;
}

bool MoveFolder(const std::wstring& source, const std::wstring& destination, bool overwrite)
{
    // A page without this companion has nothing to move, and a folder already in place must not be
    // copied onto itself and then deleted, so both count as success.
    if (npal_Directory_Exists(source.c_str()) == 0 || source == destination) {
        return true;
    }
    // The result is dropped on purpose: the call throws if not even a one-character file name
    // would fit, before any folder is created.
    CombineOrTooLong(destination, L"a", kPath);
    npal_Directory_CreateDirectory(destination.c_str());
    bool allCopied = true;
    const std::wstring prefix = source + L'/';
    for (const std::wstring& file : Platform::Directory::GetFiles(source, true)) {
        // The folder's own layout: img/1.png stays img/1.png, so that two
        // files of one name in different subfolders both arrive.
        const std::wstring relative =
            file.compare(0, prefix.size(), prefix) == 0 ? file.substr(prefix.size()) : GetFileName(file);
        // This can still throw for a longer file name midway. Files copied so far then remain at
        // the destination, and the source is complete because it is deleted only at the end.
        const std::wstring copy = CombineOrTooLong(destination, relative, kPath);
        std::wstring folder;
        if (DirectoryNameInto(copy, folder)) {
            npal_Directory_CreateDirectory(folder.c_str());
        }
        // One failed copy does not stop the loop; the remaining files are still copied, and the
        // result reports the failure.
        if (npal_File_Copy(file.c_str(), copy.c_str(), overwrite) == 0) {
            allCopied = false;
        }
    }
    // A file that did not arrive stays where it was.
    if (allCopied) {
        npal_Directory_Delete(source.c_str(), true);
    }
    return allCopied;
}

// The name is joined to the page's directory to find the folder to walk, so it must be a single
// component that cannot lead elsewhere. Two dots are refused anywhere, even in a..b. Only the
// forward slash is tested, so separators must be normalized beforehand.
void CheckFolderName(const std::wstring& name)
{
    if (name.empty() || name == L"." || name.find(L'/') != std::wstring::npos ||
        name.find(L"..") != std::wstring::npos) {
        throw invalid_operation("InvalidFolderName");
    }
}

} // namespace

std::wstring CombinePathChecked(const std::wstring& first, const std::wstring& second)
{
    return CombineOrTooLong(first, second, kLongPath);
}

// Returns an empty string on failure instead of throwing, so callers must test for it.
std::wstring CreateTemporaryFolder()
{
    for (int attempt = 0; attempt < kTemporaryFolderAttempts; ++attempt) {
        const std::wstring path = norva::pal::NorvaTempFileManager(nullptr).GetTempFile(nullptr, L"", nullptr);
        if (path.empty()) {
            return {};
        }
        // The name comes from a temporary-file service, so a file at that path has to go before a
        // directory can take the name.
        npal_File_Delete(path.c_str());
        std::string name;
        std::error_code ec;
        // Created here, not found: a folder someone else made is never
        // taken for a fresh one.
        if (norva::pal::ToUTF8Exact(path, name) && std::filesystem::create_directory(name, ec)) {
            return path;
        }
    }
    return {};
}

bool MoveCompanionFolder(const std::wstring& from, const std::wstring& to, bool overwrite, const std::wstring& name)
{
    // Both joins are checked before the move begins, so a path that is too long throws with
    // nothing moved.
    return MoveFolder(CombinePathChecked(from, name), CombinePathChecked(to, name), overwrite);
}

bool MoveHtmlOutput(const std::wstring& produced, const std::wstring& target, bool overwrite)
{
    // With no target the output stays where it was produced, which counts as success.
    if (target.empty()) {
        return true;
    }
    const std::wstring targetFolder = GetDirectoryName(target);
    npal_Directory_CreateDirectory(targetFolder.c_str());
    // The page is copied, so the produced file stays behind. If the copy fails, no companion
    // folder has been touched yet.
    if (produced != target && npal_File_Copy(produced.c_str(), target.c_str(), overwrite) == 0) {
        return false;
    }
    const std::wstring fromFolder = GetDirectoryName(produced);
    const std::wstring name = GetFileNameWithoutExtension(produced);
    const bool moving = IsEntry(fromFolder, name) || IsEntry(fromFolder, name + L"_files");
    // The companions keep the name of the produced page, not of the target, because its links use
    // that name. Moving /tmp/doc.html to /out/report.html when /out/doc exists gives /out/doc_2
    // and /out/doc_2_files. Within one folder nothing needs a new name, as each companion is
    // already in place.
    const std::wstring arrival = moving && fromFolder != targetFolder ? FreeCompanionName(targetFolder, name) : name;
    // The second folder is moved only if the first arrived completely. A false result can
    // therefore mean that the page is at the target but some companions are not.
    const bool moved =
        MoveFolder(CombinePathChecked(fromFolder, name), CombinePathChecked(targetFolder, arrival), overwrite) &&
        MoveFolder(CombinePathChecked(fromFolder, name + L"_files"),
                   CombinePathChecked(targetFolder, arrival + L"_files"), overwrite);
    // Links are changed only once both folders stand under the new name; in the example above
    // "doc/ becomes "doc_2/ in report.html.
    if (moved && arrival != name) {
        RewritePages(target, name, arrival, true);
    }
    return moved;
}

void RebaseHtml(const std::wstring& path, const std::wstring& oldName, const std::wstring& newName)
{
    const std::wstring page = NormalizePathSeparators(path);
    const std::wstring oldFolder = NormalizePathSeparators(oldName);
    const std::wstring newFolder = NormalizePathSeparators(newName);
    // Both names are checked before the page is looked for, so an invalid name throws even when
    // the page is missing, whereas a missing page alone is silently accepted.
    CheckFolderName(oldFolder);
    CheckFolderName(newFolder);
    if (npal_File_Exists(page.c_str()) == 0) {
        return;
    }
    // The folder must already bear the new name on disk; this call changes links and renames
    // nothing.
    RewritePages(page, oldFolder, newFolder, false);
}

void RewriteHtmlReferences(std::wstring& text, const std::wstring& oldName, const std::wstring& newName)
{
    // Applies the title, folder and page rules to text in memory and leaves links into the _files
    // folder as they are.
    RewriteIn(text, oldName, newName, false);
}

void ReplaceAll(std::wstring& text, const std::wstring& search, const std::wstring& replacement)
{
    ReplaceAllIn(text, search, replacement);
}

} // namespace NorvaFramework::Converters
