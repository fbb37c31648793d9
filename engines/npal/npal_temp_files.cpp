// Temporary files and whole-file replacement.
#include "engines/npal/npal.h"
#include "engines/npal/npal_internal.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace norva::pal::detail {

namespace {

// A write may accept fewer bytes than asked: if 100 are requested and 60 written, the loop goes on
// with the last 40. An interrupted call is retried.
bool WriteAll(int fd, const char* data, ssize_t size)
{
    while (size > 0) {
        const ssize_t written = write(fd, data, static_cast<size_t>(size));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        // Zero counts as failure too, since retrying without progress could loop forever.
        if (written <= 0) {
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

bool CopyContents(int from, int to)
{
    // In the kernel first: no round trip of the bytes through this process.
    for (;;) {
        // Null offsets make the call use and advance both file positions. If it stops working
        // partway, the read loop below therefore continues at the right byte.
        const ssize_t copied = copy_file_range(from, nullptr, to, nullptr, size_t(1) << 30, 0);
        if (copied > 0) {
            continue;
        }
        if (copied == 0) {
            return true;
        }
        if (errno == EINTR) {
            continue;
        }
        // These errors mean the kernel cannot do this kind of copy here, for example across file
        // systems, so plain reads and writes take over. Others, such as a full disk, end the copy.
        if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP) {
            return false;
        }
        break;
    }
    std::array<char, 1 << 16> buffer;
    for (;;) {
        const ssize_t got = read(from, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return got == 0;
        }
        if (!WriteAll(to, buffer.data(), got)) {
            return false;
        }
    }
}

} // namespace

// Copies into a new file beside the destination and renames it into place. Being in the same
// directory keeps the rename within one file system. On failure the destination keeps its old
// contents.
bool ReplaceWithCopy(const std::filesystem::path& source, const std::filesystem::path& destination)
{
    const int from = open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (from < 0) {
        return false;
    }
    std::string staging;
    int to = -1;
    for (int attempt = 0; attempt < 16 && to < 0; ++attempt) {
        staging = destination.string() + ".nfcopy-" + norva::pal::RandomName();
        // O_EXCL guarantees that the name was not in use; only a name clash leads to another
        // attempt.
        to = open(staging.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (to < 0 && errno != EEXIST) {
            break;
        }
    }
    if (to < 0) {
        close(from);
        return false;
    }
    // The rename over the destination makes the copy appear whole or not at
    // all; like the platform's own file copy, it does not force the bytes to
    // the disk.
    bool ok = CopyContents(from, to);
    close(from);
    // close comes before ok in the expression so that it runs even after a failed copy. It can
    // also report a late write error, which must prevent the rename.
    ok = close(to) == 0 && ok;
    struct stat existing {};
    if (ok && stat(destination.c_str(), &existing) == 0) {
        // An existing destination passes its permission bits on: 0640 stays 0640. A new one keeps
        // 0666 reduced by the umask.
        ok = chmod(staging.c_str(), existing.st_mode & 07777) == 0;
    }
    ok = ok && rename(staging.c_str(), destination.c_str()) == 0;
    if (!ok) {
        unlink(staging.c_str());
    }
    return ok;
}

} // namespace norva::pal::detail

namespace norva::pal {

// Builds twelve hex digits from the low 48 bits, lowest digit first, so bits ending in 0x3A start
// the name with "a3". Each thread has its own generator and needs no lock. Names can repeat, so
// callers create files with O_EXCL.
std::string RandomName()
{
    thread_local std::mt19937_64 generator{std::random_device{}()};
    static const char digits[] = "0123456789abcdef";
    std::string name;
    uint64_t bits = generator();
    for (int i = 0; i < 12; ++i, bits >>= 4) {
        name += digits[bits & 0xF];
    }
    return name;
}

NorvaTempFileManager::NorvaTempFileManager(const wchar_t*) {}

// Creates an empty file, readable and writable by its owner only, and returns its path, or an
// empty string on failure. Folder "/tmp", prefix "doc" and extension ".tmp" give "/tmp/doc-" plus
// twelve digits plus ".tmp"; the extension must bring its own dot. The file is left for the caller
// to delete.
std::wstring NorvaTempFileManager::GetTempFile(const wchar_t* prefix, const wchar_t* extension, const wchar_t* folder)
{
    std::wstring directory = folder != nullptr ? folder : L"";
    if (directory.empty()) {
        std::array<wchar_t, 520> buffer{};
        if (npal_Directory_GetNorvaTempDirectory(buffer.data(), static_cast<int32_t>(buffer.size())) == 0) {
            return {};
        }
        directory = buffer.data();
    }
    const std::wstring head = directory + L"/" + (prefix != nullptr ? prefix : L"") + L"-";
    const std::wstring tail = extension != nullptr ? extension : L"";
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::wstring path = head + ToUCS2(RandomName(), kUtf8CodePage) + tail;
        // Asked again on every attempt, because each has a new path, and before creation, so a
        // refusal leaves no file behind.
        if (!NotifyTempFileIsAboutToBeCreated(path)) {
            return {};
        }
        const int fd = open(detail::FsPath(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            close(fd);
            return path;
        }
        if (errno != EEXIST) {
            return {};
        }
    }
    return {};
}

} // namespace norva::pal
