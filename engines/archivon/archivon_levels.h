// The engine's conformance levels and their codes, shared by its parts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace archivon {

// A conformance level: part 1, 2 or 3 and conformance 'A', 'B' or 'U'.
struct Level {
    int part = 0;
    char conformance = 0;

    bool Accessible() const { return conformance == 'A'; }
    // Levels whose text must map to Unicode.
    bool NeedsUnicode() const { return conformance == 'A' || conformance == 'U'; }
    // "PDF/A-2B"
    std::string Name() const;
    // The standard attribute of the report: "pdfa", "pdfa-2", "pdfa-3".
    std::string Standard() const;
};

inline constexpr int32_t kCodeDetect = 9;
inline constexpr int32_t kCodeNone = 10;

// The level of an engine code 0 to 7; none for any other code.
std::optional<Level> LevelOfCode(int32_t code);
// The code of a claimed part and conformance; kCodeNone when they name no level.
int32_t CodeOfClaim(const std::string& part, const std::string& conformance);

// Per-file statuses the engine writes.
inline constexpr int32_t kFileConforms = 0;
// The file does not conform, or its conversion could not reach the level.
inline constexpr int32_t kFileFails = 2;
// The file cannot be read as PDF.
inline constexpr int32_t kFileBadData = 5;
// The file cannot be opened or written.
inline constexpr int32_t kFileIOError = 6;
// Never looked at: the run was stopped before the file.
inline constexpr int32_t kFileNotProcessed = 21;

// Statuses of the calls themselves.
inline constexpr int32_t kSuccess = 0;
inline constexpr int32_t kFail = 3;
inline constexpr int32_t kUnavailableAction = 4;
inline constexpr int32_t kBadData = 5;

} // namespace archivon
