/*
 * Translates between conformance levels and the engine's integer codes. One table, kLevels, serves
 * both directions, LevelOfCode and CodeOfClaim, so a row added there is known to both.
 */
#include "engines/archivon/archivon_levels.h"

namespace archivon {

namespace {

struct CodedLevel {
    int32_t code;
    Level level;
};

constexpr CodedLevel kLevels[] = {
    {0, {1, 'B'}}, {1, {1, 'A'}}, {2, {2, 'B'}}, {3, {2, 'A'}},
    {4, {2, 'U'}}, {5, {3, 'B'}}, {6, {3, 'A'}}, {7, {3, 'U'}},
};

} // namespace

std::string Level::Name() const
{
    // Adding to '0' works for a part of one digit: 2 gives '2'.
    return std::string("PDF/A-") + static_cast<char>('0' + part) + conformance;
}

std::string Level::Standard() const
{
    return part == 1 ? std::string("pdfa") : std::string("pdfa-") + static_cast<char>('0' + part);
}

std::optional<Level> LevelOfCode(int32_t code)
{
    for (const CodedLevel& entry : kLevels) {
        if (entry.code == code) {
            return entry.level;
        }
    }
    return std::nullopt;
}

int32_t CodeOfClaim(const std::string& part, const std::string& conformance)
{
    if (part.size() != 1 || conformance.size() != 1) {
        return kCodeNone;
    }
    // Clearing bit 0x20 turns a lower-case letter into its capital: 'b' (0x62) becomes 'B' (0x42).
    const char c = static_cast<char>(conformance[0] & ~0x20); // XMP writers differ in case
    for (const CodedLevel& entry : kLevels) {
        // A character that is no digit gives a number that no row has, so it ends in kCodeNone.
        if (entry.level.part == part[0] - '0' && entry.level.conformance == c) {
            return entry.code;
        }
    }
    return kCodeNone;
}

} // namespace archivon
