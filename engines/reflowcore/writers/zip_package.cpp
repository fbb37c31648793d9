/*
 * Collects named byte strings in memory and writes them out as one zip archive through libzip.
 * Both Add overloads end in the same list, and Commit walks it in order. A failure on the way
 * removes the temporary file and returns IOError, so the target changes only at the final rename.
 */
#include "engines/reflowcore/writers/zip_package.h"

#include <zip.h>

#include <cstdio>

namespace reflowcore {

void ZipPackage::Add(std::string name, std::string data, bool compress)
{
    m_entries.push_back(Entry{std::move(name), std::move(data), compress});
}

void ZipPackage::Add(std::string name, const std::vector<uint8_t>& data, bool compress)
{
    Add(std::move(name), std::string(data.begin(), data.end()), compress);
}

EngineStatus ZipPackage::Commit(const std::string& path) const
{
    const std::string temporary = path + ".tmp";
    int error = 0;
    zip_t* archive = zip_open(temporary.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (archive == nullptr)
        return EngineStatusCode::IOError;
    // 1980-01-01 00:00 in DOS form: the earliest time a zip entry holds.
    constexpr zip_uint16_t kDosTime = 0;
    // The year since 1980 sits above bit 9, the month above bit 5 and the day in the low five
    // bits: 0, 1 and 1 give 33.
    constexpr zip_uint16_t kDosDate = (0 << 9) | (1 << 5) | 1;
    bool ok = true;
    for (const Entry& entry : m_entries) {
        // The entries outlive the archive's close, where libzip reads them.
        zip_source_t* source = zip_source_buffer(archive, entry.data.data(), entry.data.size(), 0);
        if (source == nullptr) {
            ok = false;
            break;
        }
        const zip_int64_t index = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // The archive owns the source only once the add succeeds, so a failed add must free it
            // here.
            zip_source_free(source);
            ok = false;
            break;
        }
        const zip_uint64_t at = zip_uint64_t(index);
        if (zip_set_file_compression(archive, at, entry.compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE,
                                     entry.compress ? 1 : 0) != 0 ||
            zip_file_set_dostime(archive, at, kDosTime, kDosDate, 0) != 0) {
            ok = false;
            break;
        }
    }
    if (!ok) {
        zip_discard(archive);
        std::remove(temporary.c_str());
        return EngineStatusCode::IOError;
    }
    if (zip_close(archive) != 0) {
        // A failed close leaves the archive open, so it still has to be discarded.
        zip_discard(archive);
        std::remove(temporary.c_str());
        return EngineStatusCode::IOError;
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return EngineStatusCode::IOError;
    }
    return EngineStatusCode::Success;
}

} // namespace reflowcore
