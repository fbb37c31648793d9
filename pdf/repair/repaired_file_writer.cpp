#include "pdf/repair/repaired_file_writer.h"

#include "engines/npal/npal.h"
#include "foundation/exceptions.h"
#include "pdf/repair/repair_xref.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string_view>
#include <system_error>

namespace NorvaFramework::Pdf::Repair {

namespace {

// Runs of free cross-reference entries longer than this start a new
// subsection instead, so that a hostile object number cannot blow the
// table up (every entry is 20 bytes).
constexpr int64_t kMaxFreeRun = 65536;

[[noreturn]] void ThrowSystemError(const char* what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

// A new file written beside its final path and renamed over it once
// complete; dropped when it is not committed.
class ReplacingFile {
public:
    explicit ReplacingFile(std::string target) : m_target(std::move(target))
    {
        static std::atomic<unsigned> counter{0};
        for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
            m_temporary = m_target + ".repair-";
            AppendDecimal(m_temporary, getpid());
            m_temporary.push_back('-');
            AppendDecimal(m_temporary, counter++);
            m_fd = ::open(m_temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (m_fd < 0 && errno != EEXIST) {
                break;
            }
        }
        if (m_fd < 0) {
            ThrowSystemError("creating the repaired file");
        }
        m_buffer.reserve(kFlushSize * 2);
    }

    ~ReplacingFile()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
            ::unlink(m_temporary.c_str());
        }
    }

    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    std::string& Buffer() { return m_buffer; }
    int64_t Position() const { return m_written + static_cast<int64_t>(m_buffer.size()); }

    void Append(std::string_view bytes)
    {
        if (bytes.size() >= kFlushSize) {
            Flush();
            WriteAll(bytes);
        } else {
            m_buffer.append(bytes);
            FlushIfFull();
        }
    }

    void FlushIfFull()
    {
        if (m_buffer.size() >= kFlushSize) {
            Flush();
        }
    }

    void Commit()
    {
        Flush();
        const int fd = m_fd;
        m_fd = -1;
        if (::close(fd) != 0) {
            ::unlink(m_temporary.c_str());
            ThrowSystemError("closing the repaired file");
        }
        if (::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
            const int error = errno;
            ::unlink(m_temporary.c_str());
            errno = error;
            ThrowSystemError("replacing the output file");
        }
    }

private:
    static constexpr std::size_t kFlushSize = 1 << 20;

    void Flush()
    {
        WriteAll(m_buffer);
        m_buffer.clear();
    }

    void WriteAll(std::string_view bytes)
    {
        while (!bytes.empty()) {
            const ssize_t n = ::write(m_fd, bytes.data(), bytes.size());
            if (n < 0) {
                if (errno == EINTR) {
                    continue;
                }
                ThrowSystemError("writing the repaired file");
            }
            bytes.remove_prefix(static_cast<std::size_t>(n));
            m_written += n;
        }
    }

    std::string m_target;
    std::string m_temporary;
    std::string m_buffer;
    int m_fd = -1;
    int64_t m_written = 0;
};

struct XRefEntry {
    int32_t number;
    int32_t generation;
    int64_t offset;
};

void WriteObject(const RepairXRef& file, ReplacingFile& output, const PdfObjectBits& object)
{
    std::string& out = output.Buffer();
    AppendDecimal(out, object.GetObjectNumber());
    out.push_back(' ');
    AppendDecimal(out, object.GetGeneration());
    out.append(" obj\n");
    if (object.IsParsedOk()) {
        bool afterDelimiter = true;
        object.GetRoot()->Write(out, afterDelimiter);
    } else {
        const int32_t end = object.HasStream() ? object.GetStreamKeyword()
                                               : object.GetContentStart() + object.GetBodyLength();
        output.Append(file.FileBytes().substr(object.GetContentStart(),
                                              static_cast<std::size_t>(std::max(0, end - object.GetContentStart()))));
    }
    out.push_back('\n');
    if (object.HasStream()) {
        out.append("stream\n");
        output.Append(file.FileBytes().substr(object.GetStreamStart(), object.GetStreamLength()));
        out.append("\nendstream\n");
    }
    out.append("endobj\n");
    output.FlushIfFull();
}

void WriteCrossReference(std::string& out, std::vector<XRefEntry> entries, int64_t size)
{
    // One entry per number; a later object of the same number wins.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const XRefEntry& a, const XRefEntry& b) { return a.number < b.number; });
    std::vector<XRefEntry> unique;
    for (const auto& entry : entries) {
        if (!unique.empty() && unique.back().number == entry.number) {
            unique.back() = entry;
        } else {
            unique.push_back(entry);
        }
    }
    out.append("xref\n");
    std::size_t next = 0;
    int64_t start = 0;
    while (start < size) {
        // A subsection runs until the next gap of more than kMaxFreeRun numbers.
        int64_t end = start + 1;
        for (std::size_t i = next; i < unique.size() && unique[i].number - end <= kMaxFreeRun; ++i) {
            end = unique[i].number + 1;
        }
        AppendDecimal(out, start);
        out.push_back(' ');
        AppendDecimal(out, end - start);
        out.push_back('\n');
        for (int64_t number = start; number < end; ++number) {
            if (number == 0) {
                out.append("0000000000 65535 f \n");
            } else if (next < unique.size() && unique[next].number == number) {
                AppendDecimal(out, unique[next].offset, 10);
                out.push_back(' ');
                AppendDecimal(out, unique[next].generation, 5);
                out.append(" n \n");
                ++next;
            } else {
                out.append("0000000000 00000 f \n");
            }
        }
        start = next < unique.size() ? unique[next].number : size;
    }
}

void AppendReference(std::string& out, const PdfObjectBits& object)
{
    AppendDecimal(out, object.GetObjectNumber());
    out.push_back(' ');
    AppendDecimal(out, object.GetGeneration());
    out.append(" R");
}

} // namespace

void WriteRepairedFile(const RepairXRef& file, const std::wstring& outputPath, bool overwrite,
                       const RepairedTrailer& trailer, const std::vector<PdfObjectBitsPtr>& registered)
{
    if (outputPath.empty()) {
        throw invalid_operation("PathMustBeSet");
    }
    if (npal_File_Exists(outputPath.c_str()) != 0 && !overwrite) {
        throw invalid_operation("FileAlreadyExists2");
    }
    ReplacingFile output(norva::pal::ToMBCS(outputPath, norva::pal::kDefaultCodePage));
    std::string& out = output.Buffer();
    out.append("%PDF-1.");
    AppendDecimal(out, file.GetVersion());
    out.append("\n%\xE2\xE3\xCF\xD3\n");

    std::vector<XRefEntry> entries;
    entries.reserve(registered.size());
    int32_t largest = 0;
    for (const auto& object : registered) {
        entries.push_back(XRefEntry{object->GetObjectNumber(), object->GetGeneration(), output.Position()});
        largest = std::max(largest, object->GetObjectNumber());
        WriteObject(file, output, *object);
    }

    const int64_t size = static_cast<int64_t>(largest) + 1;
    const int64_t xrefOffset = output.Position();
    WriteCrossReference(out, std::move(entries), size);

    out.append("trailer\n<</Root ");
    AppendReference(out, *trailer.catalog);
    if (trailer.info) {
        out.append("/Info ");
        AppendReference(out, *trailer.info);
    }
    out.append("/Size ");
    AppendDecimal(out, size);
    bool afterDelimiter = false;
    if (trailer.encrypt) {
        out.append("/Encrypt");
        afterDelimiter = false;
        trailer.encrypt->Write(out, afterDelimiter);
    }
    if (trailer.id) {
        out.append("/ID");
        afterDelimiter = false;
        trailer.id->Write(out, afterDelimiter);
    }
    out.append(">>\nstartxref\n");
    AppendDecimal(out, xrefOffset);
    out.append("\n%%EOF\n");
    output.Commit();
}

} // namespace NorvaFramework::Pdf::Repair
