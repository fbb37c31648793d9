#include "engines/npal/npal.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Narrow(const wchar_t* path)
{
    return path != nullptr ? norva::pal::ToUTF8(path) : std::string();
}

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

bool WriteAll(int fd, const char* data, ssize_t size)
{
    while (size > 0) {
        const ssize_t written = write(fd, data, static_cast<size_t>(size));
        if (written < 0 && errno == EINTR) {
            continue;
        }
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
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = read(from, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return false;
        }
        if (got == 0) {
            return true;
        }
        if (!WriteAll(to, buffer, got)) {
            return false;
        }
    }
}

// Writes `source` into a new file beside `destination` and renames it over
// the destination; the destination keeps its permission bits.
bool ReplaceWithCopy(const std::string& source, const std::string& destination)
{
    const int from = open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (from < 0) {
        return false;
    }
    std::string staging;
    int to = -1;
    for (int attempt = 0; attempt < 16 && to < 0; ++attempt) {
        staging = destination + ".nfcopy-" + RandomName();
        to = open(staging.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (to < 0 && errno != EEXIST) {
            break;
        }
    }
    if (to < 0) {
        close(from);
        return false;
    }
    bool ok = CopyContents(from, to) && fsync(to) == 0;
    close(from);
    ok = close(to) == 0 && ok;
    struct stat existing {};
    if (ok && stat(destination.c_str(), &existing) == 0) {
        chmod(staging.c_str(), existing.st_mode & 07777);
    }
    ok = ok && rename(staging.c_str(), destination.c_str()) == 0;
    if (!ok) {
        unlink(staging.c_str());
    }
    return ok;
}

} // namespace

int32_t npal_File_Exists(const wchar_t* path)
{
    struct stat info {};
    const std::string narrow = Narrow(path);
    return !narrow.empty() && stat(narrow.c_str(), &info) == 0 && S_ISREG(info.st_mode) ? 1 : 0;
}

int32_t npal_File_Delete(const wchar_t* path)
{
    const std::string narrow = Narrow(path);
    return !narrow.empty() && unlink(narrow.c_str()) == 0 ? 1 : 0;
}

int32_t npal_File_Copy(const wchar_t* source, const wchar_t* destination, bool overwrite)
{
    const std::string from = Narrow(source);
    const std::string to = Narrow(destination);
    if (from.empty() || to.empty() || npal_File_Exists(source) == 0) {
        return 0;
    }
    struct stat existing {};
    if (!overwrite && lstat(to.c_str(), &existing) == 0) {
        return 0;
    }
    return ReplaceWithCopy(from, to) ? 1 : 0;
}

int32_t npal_Directory_CreateDirectory(const wchar_t* path)
{
    const std::string narrow = Narrow(path);
    if (narrow.empty()) {
        return 0;
    }
    if (mkdir(narrow.c_str(), 0777) == 0) {
        return 1;
    }
    struct stat info {};
    return errno == EEXIST && stat(narrow.c_str(), &info) == 0 && S_ISDIR(info.st_mode) ? 1 : 0;
}

namespace norva::pal {

NorvaTempFileManager::NorvaTempFileManager(const wchar_t*) {}

std::wstring NorvaTempFileManager::GetTempFile(const wchar_t* prefix, const wchar_t* extension, const wchar_t* folder)
{
    std::string directory = Narrow(folder);
    if (directory.empty()) {
        std::error_code error;
        directory = std::filesystem::temp_directory_path(error).string();
        if (error || directory.empty()) {
            return {};
        }
    }
    const std::string suffix = Narrow(extension);
    std::string name = directory + "/" + Narrow(prefix) + "-XXXXXX" + suffix;
    const int fd = mkstemps(name.data(), static_cast<int>(suffix.size()));
    if (fd < 0) {
        return {};
    }
    close(fd);
    return ToUCS2(name, kUtf8CodePage);
}

} // namespace norva::pal
