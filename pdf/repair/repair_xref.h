// Rebuilds a damaged PDF file from the objects found in its bytes: a new
// file with those objects, repaired stream lengths, one classic
// cross-reference section and a new trailer. It is the last resort when the
// PDF engine cannot open a file and calls no engine itself.
#pragma once

#include "foundation/memory_size.h"
#include "pdf/repair/repair_object.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace NorvaFramework::Pdf::Repair {

namespace RepairStatus {
inline constexpr int32_t Repaired = 1;
inline constexpr int32_t NoPageTree = 2;
inline constexpr int32_t NoCatalog = 3;
inline constexpr int32_t NotPdf = 4; // also a missing, unreadable or empty input
inline constexpr int32_t UnresolvedDuplicates = 6;
inline constexpr int32_t Abandoned = 7; // anything raised while repairing
} // namespace RepairStatus

class RepairXRef : public MemorySized {
public:
    RepairXRef(std::wstring inputPath, std::wstring outputPath, bool overwrite);

    // Repairs `input` into `output`; the same path repairs in place. An
    // existing output is replaced only with `overwrite`, and only once the
    // new file is complete, so a failed repair leaves the input and any
    // existing output as they were.
    static int32_t Rebuild(const std::wstring& input, const std::wstring& output, bool overwrite);
    // Whether "%PDF-" occurs in the first 1023 bytes of the file.
    static bool IsPDF(const std::wstring& path);

    // The digit written after "%PDF-1.".
    uint32_t GetVersion() const { return m_minorVersion; }
    void SetVersion(uint32_t version) { m_minorVersion = version; }

    int32_t RepairGuarded();
    int32_t Repair();

    // The input as read. Scans see it through the printable copy: bytes
    // other than 32 to 127, TAB, LF and CR read as '?'.
    void SetFileBytes(std::string bytes);
    std::string_view FileBytes() const { return m_fileBytes; }
    int32_t FileLength() const { return m_fileLength; }
    // The byte of the printable copy, 255 outside the file.
    unsigned char ByteAt(int32_t p) const;
    bool IsWhiteAt(int32_t p) const;
    bool IsDigitAt(int32_t p) const;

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
    bool ReadInput();
    template <class Match>
    int32_t FindMatch(int32_t from, int32_t last, std::string_view text, Match match) const;

    int32_t m_fileLength = 0;
    uint32_t m_minorVersion = 5;
    bool m_overwrite;
    std::string m_fileBytes;
    std::wstring m_inputPath;
    std::wstring m_outputPath;
    RepairReferenceList m_references;
};

} // namespace NorvaFramework::Pdf::Repair
