// Rebuilds a damaged PDF file from the objects found in its bytes: a new
// file with those objects, repaired stream lengths, one classic
// cross-reference section and a new trailer. It is the last resort when the
// PDF engine cannot open a file and calls no engine itself.
#pragma once

#include "foundation/memory_size.h"
#include "pdf/repair/repair_object.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace NorvaFramework::Pdf::Repair {

namespace RepairStatus {
inline constexpr int32_t Repaired = 1;
inline constexpr int32_t NoPageTree = 2;
inline constexpr int32_t NoCatalog = 3;
inline constexpr int32_t NotPdf = 4; // also a missing, unreadable or empty input
inline constexpr int32_t UnresolvedDuplicates = 6;
inline constexpr int32_t Abandoned = 7; // anything raised while repairing
} // namespace RepairStatus

// First occurrence of `text` starting in [from, last], or -1.
int32_t FindBytes(std::string_view bytes, std::string_view text, int32_t from,
                  int32_t last = std::numeric_limits<int32_t>::max());
// Every occurrence of `text`, overlapping ones included, in file order.
std::vector<int32_t> FindAllBytes(std::string_view bytes, std::string_view text);

class RepairXRef : public MemorySized {
public:
    RepairXRef(std::wstring inputPath, std::wstring outputPath, bool overwrite);

    // Repairs `input` into `output`; the same path repairs in place. An
    // existing output is replaced only with `overwrite`, and only once the
    // new file is complete, so a failed repair leaves the input and any
    // existing output as they were.
    static int32_t Rebuild(const std::wstring& input, const std::wstring& output, bool overwrite);
    // The same repair from bytes in memory, its output appended to `out`
    // (left empty unless the status is Repaired). No file is read or made.
    static int32_t RebuildFromBytes(const uint8_t* data, std::size_t size, std::string& out);
    // Whether "%PDF-" occurs in the first 1023 bytes of the file.
    static bool IsPDF(const std::wstring& path);

    // The digit written after "%PDF-1.".
    uint32_t GetVersion() const { return m_minorVersion; }
    void SetVersion(uint32_t version) { m_minorVersion = version; }

    int32_t RepairGuarded();
    int32_t Repair();

    // The input as read (given bytes are used instead of the input path).
    // Scans see it through the printable copy: bytes other than 32 to 127,
    // TAB, LF and CR read as '?'.
    void SetFileBytes(std::string bytes);
    std::string_view FileBytes() const { return m_fileBytes; }
    int32_t FileLength() const { return m_fileLength; }
    // The byte of the printable copy, 255 outside the file.
    unsigned char ByteAt(int32_t p) const
    {
        return p >= 0 && p < m_fileLength ? m_printable[static_cast<unsigned char>(m_fileBytes[p])] : 255;
    }
    bool IsWhiteAt(int32_t p) const { return ClassAt(p, kWhite); }
    bool IsDigitAt(int32_t p) const { return ClassAt(p, kDigit); }

    bool MatchKeyword(int32_t p, std::string_view keyword) const;
    // `name` with or without its leading '/'.
    bool MatchNameToken(int32_t p, std::string_view name) const;
    // First position in [from, last] where the matcher accepts, or -1.
    int32_t FindKeyword(int32_t from, int32_t last, std::string_view keyword) const;
    int32_t FindNameToken(int32_t from, int32_t last, std::string_view name) const;
    // Past the white space from p on.
    int32_t SkipWhite(int32_t p) const;

    RepairReferenceList& References() { return m_references; }

    uint32_t CalcMemorySize() override { return sizeof(RepairXRef); }

private:
    static constexpr uint8_t kWhite = 1;
    static constexpr uint8_t kDigit = 2;

    bool ClassAt(int32_t p, uint8_t flag) const
    {
        return p >= 0 && p < m_fileLength && (m_classes[static_cast<unsigned char>(m_fileBytes[p])] & flag) != 0;
    }
    bool ReadInput();
    void UseBytes(std::string_view bytes);
    template <class Match>
    int32_t FindMatch(int32_t from, int32_t last, std::string_view text, Match match) const;

    int32_t m_fileLength = 0;
    uint32_t m_minorVersion = 5;
    bool m_overwrite;
    bool m_bytesGiven = false;
    // Where a repair from memory writes, instead of the output path.
    std::string* m_memoryOutput = nullptr;
    // The bytes live in one of the two stores; m_fileBytes views them.
    std::string m_givenBytes;
    std::unique_ptr<char[]> m_readBytes;
    std::string_view m_fileBytes;
    std::wstring m_inputPath;
    std::wstring m_outputPath;
    RepairReferenceList m_references;
    // Per input byte: its printable-copy byte, and that byte's classes.
    const unsigned char* m_printable;
    const uint8_t* m_classes;
};

} // namespace NorvaFramework::Pdf::Repair
