/*
 * Carries out folder and file operations through the error_code forms of std::filesystem, so a
 * failed call turns into a 0 result. Wide paths become UTF-8 paths through FsPath, and paths
 * handed out come back through WidePath. Move and Copy pass the same checks before they touch the
 * destination and end in Transferred, which keeps an errno value per thread. A caller must read
 * that value before the thread's next move or copy, because each one overwrites it.
 */
#include "engines/npal/npal.h"
#include "engines/npal/npal_internal.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/file.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using norva::pal::detail::FsPath;
using norva::pal::detail::WidePath;
using norva::pal::detail::WriteText;

namespace {

bool IsEmpty(const wchar_t* path)
{
    return path == nullptr || *path == 0;
}

bool IsDirectory(const fs::path& p)
{
    std::error_code ec;
    return fs::is_directory(p, ec);
}

bool IsFile(const fs::path& p)
{
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

bool Exists(const fs::path& p)
{
    std::error_code ec;
    // Looks at the link itself, so a link whose target is gone still counts as existing.
    return fs::exists(fs::symlink_status(p, ec));
}

// 1 when a path is given and the test holds for it.
int32_t Holds(const wchar_t* path, bool (*test)(const fs::path&))
{
    return !IsEmpty(path) && test(FsPath(path)) ? 1 : 0;
}

std::wstring JoinEntry(const std::wstring& directory, const std::wstring& name)
{
    // The walk extends the text the caller gave: "docs" yields "docs/a.txt" and "/" yields
    // "/a.txt", without a doubled slash.
    return !directory.empty() && directory.back() == L'/' ? directory + name : directory + L'/' + name;
}

struct Walk {
    void* context;
    npal_TraverseCallback onFile;
    npal_TraverseCallback onFolder;
    bool recursive;
};

// Pre-order, entries of one directory sorted by name. Linked directories are
// reported but not entered, so a link cycle cannot make the walk endless.
// False when a callback ended the walk.
bool WalkDirectory(const fs::path& directory, const std::wstring& text, const Walk& walk)
{
    std::error_code ec;
    std::vector<fs::directory_entry> entries;
    // The whole listing is read before the first callback, so a callback that adds or deletes
    // files does not disturb the iterator. A read error ends the loop, and the entries gathered up
    // to then are still reported.
    for (fs::directory_iterator it(directory, fs::directory_options::skip_permission_denied, ec), end; !ec && it != end;
         it.increment(ec)) {
        entries.push_back(*it);
    }
    std::sort(entries.begin(), entries.end(),
              [](const fs::directory_entry& a, const fs::directory_entry& b) { return a.path() < b.path(); });
    for (const fs::directory_entry& entry : entries) {
        const std::wstring entryText = JoinEntry(text, WidePath(entry.path().filename()));
        std::error_code typeError;
        // Follows links, so a link to a folder goes to onFolder. Sockets, pipes and links without
        // a target match neither test and are passed over.
        if (entry.is_directory(typeError)) {
            if (walk.onFolder != nullptr && walk.onFolder(entryText.c_str(), walk.context) == 0) {
                return false;
            }
            if (walk.recursive && !entry.is_symlink(typeError) && !WalkDirectory(entry.path(), entryText, walk)) {
                return false;
            }
        } else if (entry.is_regular_file(typeError)) {
            if (walk.onFile != nullptr && walk.onFile(entryText.c_str(), walk.context) == 0) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

int32_t npal_Directory_GetCurrentDirectory(wchar_t* out, int32_t capacity)
{
    std::error_code ec;
    const fs::path current = fs::current_path(ec);
    return ec ? 0 : WriteText(WidePath(current), capacity, out);
}

int32_t npal_Directory_Exists(const wchar_t* path)
{
    return Holds(path, IsDirectory);
}

int32_t npal_Directory_CreateDirectory(const wchar_t* path)
{
    // The result is judged by what exists afterwards, because create_directories also returns
    // false for a folder that was already there. An existing folder therefore gives 1, and a file
    // in the way gives 0.
    return Holds(path, [](const fs::path& p) {
        std::error_code ec;
        fs::create_directories(p, ec);
        return IsDirectory(p);
    });
}

int32_t npal_Directory_Delete(const wchar_t* path, bool recursive)
{
    if (IsEmpty(path)) {
        return 0;
    }
    const fs::path p = FsPath(path);
    std::error_code ec;
    // The status is that of the link itself, so a link to a folder is refused and the folder
    // behind it stays.
    if (!fs::is_directory(fs::symlink_status(p, ec))) {
        return 0;
    }
    // Resolved first, so that spellings such as "/usr/.." are recognised as the root too.
    if (fs::weakly_canonical(p, ec) == fs::path("/")) {
        return 0;
    }
    if (recursive) {
        fs::remove_all(p, ec);
    } else {
        // Fails on a folder that still has entries, which makes the result 0.
        fs::remove(p, ec);
    }
    return !ec && !Exists(p) ? 1 : 0;
}

int32_t npal_Directory_Traverse(const wchar_t* path, void* context, npal_TraverseCallback onFile,
                                npal_TraverseCallback onFolder, int32_t recursive, int32_t reserved)
{
    if (IsEmpty(path) || reserved != 0 || !IsDirectory(FsPath(path))) {
        return 0;
    }
    // A walk ended early by a callback still returns 1; a caller that needs to know must note it
    // in its context.
    WalkDirectory(FsPath(path), path, Walk{context, onFile, onFolder, recursive != 0});
    return 1;
}

int32_t npal_File_Exists(const wchar_t* path)
{
    return Holds(path, IsFile);
}

int32_t npal_File_SetReadOnly(const wchar_t* path, bool readOnly)
{
    if (IsEmpty(path) || !Holds(path, IsFile)) {
        return 0;
    }
    std::error_code ec;
    // Touches the owner's write bit alone; the other permission bits stay as they are.
    fs::permissions(FsPath(path), fs::perms::owner_write, readOnly ? fs::perm_options::remove : fs::perm_options::add,
                    ec);
    return ec ? 0 : 1;
}

int32_t npal_File_Delete(const wchar_t* path)
{
    if (IsEmpty(path)) {
        return 0;
    }
    const fs::path p = FsPath(path);
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(p, ec);
    // A link is deleted itself, not its target. Folders must be turned away here, since fs::remove
    // would delete an empty one.
    if (!fs::is_regular_file(status) && !fs::is_symlink(status)) {
        return 0;
    }
    return fs::remove(p, ec) && !ec ? 1 : 0;
}

namespace {

// Per thread, so a transfer on another thread cannot replace the reason before the caller reads
// it.
thread_local int32_t t_lastTransferError = 0;

// Records the outcome of a transfer for npal_File_GetLastError.
int32_t Transferred(bool done, int error)
{
    t_lastTransferError = done ? 0 : error;
    return done ? 1 : 0;
}

// Another process or thread holds the file locked exclusively.
bool LockedByAnother(const fs::path& p)
{
    // O_NONBLOCK keeps the open from waiting for a writer when the destination is a named pipe. A
    // file that cannot be opened counts as not locked.
    const int fd = open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    // A shared request gets along with other shared locks and fails only against an exclusive one;
    // LOCK_NB makes that an immediate EWOULDBLOCK instead of a wait. Closing the descriptor gives
    // up the lock just taken.
    const bool locked = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(fd);
    return locked;
}

// What Move and Copy share: the source is a file, the destination is no
// directory, is replaced only when asked and is not locked; 0 when the
// transfer may go ahead, else the reason.
int TransferRefusal(const fs::path& source, const fs::path& destination, bool overwrite)
{
    if (!IsFile(source)) {
        return ENOENT;
    }
    // Tested before `overwrite`, so a folder as destination gives EISDIR whether or not replacing
    // was allowed.
    if (IsDirectory(destination)) {
        return EISDIR;
    }
    if (!Exists(destination)) {
        return 0;
    }
    if (!overwrite) {
        return EEXIST;
    }
    return LockedByAnother(destination) ? EWOULDBLOCK : 0;
}

bool SameFile(const fs::path& a, const fs::path& b)
{
    std::error_code ec;
    return fs::equivalent(a, b, ec) && !ec;
}

} // namespace

int32_t npal_File_Move(const wchar_t* source, const wchar_t* destination, bool overwrite)
{
    if (IsEmpty(source) || IsEmpty(destination)) {
        return Transferred(false, EINVAL);
    }
    const fs::path from = FsPath(source);
    const fs::path to = FsPath(destination);
    if (const int refusal = TransferRefusal(from, to, overwrite)) {
        return Transferred(false, refusal);
    }
    // With `overwrite`, moving a file onto itself succeeds and changes nothing; without it, the
    // checks above have already answered EEXIST.
    if (SameFile(from, to)) {
        return Transferred(true, 0);
    }
    std::error_code ec;
    fs::rename(from, to, ec);
    if (ec == std::errc::cross_device_link) {
        // Across file systems the move is a copy, made whole beside the
        // destination as npal_File_Copy makes it, so that one that fails
        // half-way leaves both files as they were.
        errno = 0;
        if (!norva::pal::detail::ReplaceWithCopy(from, to)) {
            return Transferred(false, errno != 0 ? errno : EIO);
        }
        // Also resets `ec`, which still holds cross_device_link; otherwise a completed move would
        // be reported as failed.
        fs::remove(from, ec);
    }
    return Transferred(!ec, ec.value());
}

int32_t npal_File_Copy(const wchar_t* source, const wchar_t* destination, bool overwrite)
{
    if (IsEmpty(source) || IsEmpty(destination)) {
        return Transferred(false, EINVAL);
    }
    const fs::path from = FsPath(source);
    const fs::path to = FsPath(destination);
    if (const int refusal = TransferRefusal(from, to, overwrite)) {
        return Transferred(false, refusal);
    }
    // Copying a file onto itself would empty it.
    if (SameFile(from, to)) {
        return Transferred(false, EINVAL);
    }
    // ReplaceWithCopy returns only a bool, so the reason is taken from errno. Clearing it first
    // keeps out a stale value, and EIO stands in when none was set, so that a failure is never
    // recorded as 0.
    errno = 0;
    const bool copied = norva::pal::detail::ReplaceWithCopy(from, to);
    return Transferred(copied, errno != 0 ? errno : EIO);
}

int32_t npal_File_GetLastError()
{
    return t_lastTransferError;
}

int32_t npal_File_WriteAllText(const wchar_t* path, const wchar_t* text, bool replace)
{
    if (IsEmpty(path) || IsDirectory(FsPath(path))) {
        return 0;
    }
    const std::string bytes = norva::pal::ToUTF8(text == nullptr ? std::wstring() : std::wstring(text));
    // Both modes create a missing file. A null text counts as empty, so with `replace` it leaves
    // an empty file.
    std::ofstream out(FsPath(path), std::ios::binary | (replace ? std::ios::trunc : std::ios::app));
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a late write error shows up in good(); a failed open stays
    // recorded in the stream until then as well.
    out.close();
    return out.good() ? 1 : 0;
}
