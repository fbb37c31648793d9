// Type 1 font programs of the system and their metrics files, for the
// standard fonts a file names but lacks: embedded whole, they keep the
// file's own encoding, its differences and symbolic fonts included.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace archivon {

// A program as a font file stream holds it: the clear-text part, the
// encrypted binary part and the trailer of zeros, with their lengths.
struct Type1Program {
    std::string data;
    int length1 = 0;
    int length2 = 0;
    int length3 = 0;
};

// A PFB file (segments) or a PFA file (clear text, then the encrypted part
// in binary or hexadecimal); none when it is neither.
std::optional<Type1Program> ReadType1Program(const std::string& path);

// What a font descriptor and the Widths need, from an AFM file.
struct Type1Metrics {
    std::string fontName;
    // Advance widths by glyph name; the codes of the font's own encoding.
    std::map<std::string, int> widths;
    std::map<int, std::string> builtin;
    std::vector<int> box{0, 0, 0, 0};
    int ascender = 0;
    int descender = 0;
    int capHeight = 0;
    double italicAngle = 0;
    int stemV = 80;
    bool fixedPitch = false;
};

std::optional<Type1Metrics> ReadType1Metrics(const std::string& path);

} // namespace archivon
