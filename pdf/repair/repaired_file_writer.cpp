/*
 * Turns a list of registered objects and a trailer into the bytes of a new PDF, sent either to a
 * string or to a file that replaces its target at the end. Both entry points share one writing
 * routine, which sees the destination only as a buffered output with a running position. That
 * position is noted before each object and again before the cross-reference table, so bytes must
 * pass through the output strictly in file order. The file variant must be committed after
 * writing; without that its destructor deletes the temporary file.
 */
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
// subsection instead (its header costs about one entry), so that the table
// stays within a small multiple of the input whatever the object numbers
// are (every entry is 20 bytes, each object at least some 10 input bytes).
constexpr int64_t kMaxFreeRun = 16;

// Reads errno at the moment of the call, so a caller that cleans up first has to save the value
// and put it back.
[[noreturn]] void ThrowSystemError(const char* what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

// Where the repaired bytes go: they gather in a buffer that is drained
// whenever it grows past kFlushSize.
class RepairedOutput {
public:
    virtual ~RepairedOutput() = default;

    // Callers may append here directly. Such bytes count in Position at once, but the buffer is
    // drained only by a later Append, FlushIfFull or Flush.
    std::string& Buffer() { return m_buffer; }
    // Counted from the first byte of this output, not from the start of a string that already had
    // content. With 1048600 bytes drained and 40 buffered the result is 1048640.
    int64_t Position() const { return m_drained + static_cast<int64_t>(m_buffer.size()); }

    void Append(std::string_view bytes)
    {
        // A large piece, such as a long stream, goes out without being copied into the buffer. The
        // earlier buffered bytes must be flushed first or the two would change places.
        if (bytes.size() >= kFlushSize) {
            Flush();
            DrainCounted(bytes);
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

    void Flush()
    {
        DrainCounted(m_buffer);
        m_buffer.clear();
    }

protected:
    static constexpr std::size_t kFlushSize = 1 << 20;

    virtual void Drain(std::string_view bytes) = 0;

private:
    void DrainCounted(std::string_view bytes)
    {
        Drain(bytes);
        // Added only after Drain returns, so bytes whose write raised an exception are not counted
        // as drained.
        m_drained += static_cast<int64_t>(bytes.size());
    }

    std::string m_buffer;
    int64_t m_drained = 0;
};

class MemoryOutput final : public RepairedOutput {
public:
    explicit MemoryOutput(std::string& out) : m_out(out) {}

private:
    void Drain(std::string_view bytes) override { m_out.append(bytes); }

    std::string& m_out;
};

// A new file written beside its final path and renamed over it once
// complete; removed whenever it is not committed, so a failed repair leaves
// nothing behind.
class ReplacingFile final : public RepairedOutput {
public:
    explicit ReplacingFile(std::string target) : m_target(std::move(target))
    {
        // Everything that can fail without the file comes first: once it
        // exists, only the destructor removes it.
        Buffer().reserve(kFlushSize * 2);
        // The process id keeps names of different processes apart and the atomic counter those of
        // threads within one process.
        static std::atomic<unsigned> counter{0};
        std::string name;
        for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
            name = m_target + ".repair-";
            AppendDecimal(name, getpid());
            name.push_back('-');
            AppendDecimal(name, counter++);
            // O_EXCL makes the call fail rather than open a file that already exists. The name
            // extends the target's own path, so the later rename stays within one directory.
            m_fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            // Only a name already taken is worth another try with the next counter value. Any
            // other error ends the loop at once, with errno still set for the exception below.
            if (m_fd < 0 && errno != EEXIST) {
                break;
            }
        }
        if (m_fd < 0) {
            ThrowSystemError("creating the repaired file");
        }
        // A swap allocates nothing and cannot throw. An exception here would leave the file
        // behind, because the destructor does not run for an object whose constructor failed.
        m_temporary.swap(name);
    }

    ~ReplacingFile() override
    {
        if (m_fd >= 0) {
            ::close(m_fd);
            ::unlink(m_temporary.c_str());
        }
    }

    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // If the flush raises, m_fd is still open and the destructor removes the temporary file. From
    // the close onward this method does the removal itself.
    void Commit()
    {
        Flush();
        const int fd = m_fd;
        // Cleared before the close, so the destructor cannot close the same descriptor again or
        // unlink after the rename.
        m_fd = -1;
        if (::close(fd) != 0) {
            // The unlink may overwrite errno, and the exception should report the close.
            const int error = errno;
            ::unlink(m_temporary.c_str());
            errno = error;
            ThrowSystemError("closing the repaired file");
        }
        // Rename puts the new file in place of an existing target in one step, so the target's
        // name never refers to a half-written file.
        if (::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
            const int error = errno;
            ::unlink(m_temporary.c_str());
            errno = error;
            ThrowSystemError("replacing the output file");
        }
    }

private:
    void Drain(std::string_view bytes) override
    {
        while (!bytes.empty()) {
            const ssize_t n = ::write(m_fd, bytes.data(), bytes.size());
            if (n < 0) {
                if (errno == EINTR) {
                    continue;
                }
                ThrowSystemError("writing the repaired file");
            }
            // A write may accept fewer bytes than asked, so the loop goes on with the rest.
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
    }

    std::string m_target;
    std::string m_temporary;
    int m_fd = -1;
};

struct XRefEntry {
    int32_t number;
    int32_t generation;
    int64_t offset;
};

void WriteObject(const RepairXRef& file, RepairedOutput& output, const PdfObjectBits& object)
{
    // This reference stays valid across Append, since a flush empties the same string and never
    // replaces it.
    std::string& out = output.Buffer();
    AppendDecimal(out, object.GetObjectNumber());
    out.push_back(' ');
    AppendDecimal(out, object.GetGeneration());
    out.append(" obj\n");
    // An object that parsed is written anew from its tree. Otherwise its input bytes are copied,
    // up to the stream keyword if it has a stream, or else to the end of its body.
    if (object.IsParsedOk()) {
        // True because the newline after "obj" already separates tokens; the trailer passes false
        // after a bare name such as /Encrypt.
        bool afterDelimiter = true;
        object.GetRoot()->Write(out, afterDelimiter);
    } else {
        const int32_t end =
            object.HasStream() ? object.GetStreamKeyword() : object.GetContentStart() + object.GetBodyLength();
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

void WriteCrossReference(RepairedOutput& output, std::vector<XRefEntry> entries, int64_t size)
{
    // One entry per number; a later object of the same number wins.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const XRefEntry& a, const XRefEntry& b) { return a.number < b.number; });
    // The stable sort keeps equal numbers in registration order, so overwriting the last element
    // leaves the latest one.
    std::vector<XRefEntry> unique;
    for (const auto& entry : entries) {
        if (!unique.empty() && unique.back().number == entry.number) {
            unique.back() = entry;
        } else {
            unique.push_back(entry);
        }
    }
    std::string& out = output.Buffer();
    out.append("xref\n");
    std::size_t next = 0;
    // 64-bit throughout: the number after the largest object number does
    // not fit 32 bits.
    int64_t start = 0;
    while (start < size) {
        // A subsection runs until the next gap of more than kMaxFreeRun numbers.
        int64_t end = start + 1;
        // For objects 1, 2 and 25 the first subsection ends at 3, because 25 - 3 = 22 exceeds 16.
        // The headers are then "0 3" and "25 1". With 19 in place of 25 the gap is 16, and the
        // numbers between are written as free entries.
        for (std::size_t i = next; i < unique.size() && unique[i].number - end <= kMaxFreeRun; ++i) {
            end = int64_t{unique[i].number} + 1;
        }
        AppendDecimal(out, start);
        out.push_back(' ');
        AppendDecimal(out, end - start);
        out.push_back('\n');
        for (int64_t number = start; number < end; ++number) {
            // Number 0 is the head of the free list, which the PDF format gives generation 65535.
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
        output.FlushIfFull();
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

void WriteRepairedBytes(const RepairXRef& file, RepairedOutput& output, const RepairedTrailer& trailer,
                        const std::vector<PdfObjectBitsPtr>& registered)
{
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

    // The trailer's /Size is one more than the largest number, so objects 1 and 25 give 26. With
    // no objects it is 1 and the table holds just entry 0.
    const int64_t size = static_cast<int64_t>(largest) + 1;
    // Must be taken before the table is written, as startxref has to point at the "xref" keyword.
    const int64_t xrefOffset = output.Position();
    WriteCrossReference(output, std::move(entries), size);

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
    // The destructors do not flush, so without this the tail of a repair into memory would be
    // lost.
    output.Flush();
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
    // The checks above run before any file is created. From here on an exception unwinds through
    // the destructor, which removes the temporary file.
    ReplacingFile output(norva::pal::ToMBCS(outputPath, norva::pal::kDefaultCodePage));
    WriteRepairedBytes(file, output, trailer, registered);
    output.Commit();
}

// Offsets count from where this call starts appending. If an exception is raised midway, bytes
// already drained stay in `out`.
void WriteRepairedMemory(const RepairXRef& file, std::string& out, const RepairedTrailer& trailer,
                         const std::vector<PdfObjectBitsPtr>& registered)
{
    MemoryOutput output(out);
    WriteRepairedBytes(file, output, trailer, registered);
}

} // namespace NorvaFramework::Pdf::Repair
