/*
 * Reads Type 1 font programs and their AFM metrics into the structures used for embedding a font.
 * ReadType1Program loads the whole file and picks a reader by its first byte: one joins the
 * segments of a PFB, the other finds the part boundaries in a PFA and decodes hexadecimal data.
 * Both yield the same layout of clear text, binary part and trailer, with lengths that add up to
 * the data. ReadType1Metrics is independent of this and goes through its file line by line.
 */
#include "engines/archivon/archivon_type1.h"

#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>

namespace archivon {

namespace {

// A file that cannot be opened gives the same empty string as an empty one; ReadType1Program
// reports none for both.
std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return in ? std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) : std::string();
}

// PFB: segments of a 6-byte header (0x80, type, little-endian length);
// type 1 is text, 2 binary, 3 the end.
std::optional<Type1Program> FromSegments(const std::string& bytes)
{
    Type1Program program;
    std::string parts[3];
    int part = 0;
    for (std::size_t at = 0; at + 2 <= bytes.size();) {
        const auto byte = [&bytes](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
        if (byte(at) != 0x80) {
            return std::nullopt;
        }
        const int type = byte(at + 1);
        if (type == 3) {
            break;
        }
        // Checked only after the end marker has been handled, because that marker is two bytes
        // long and has no length field.
        if (at + 6 > bytes.size()) {
            return std::nullopt;
        }
        // Least significant byte first: 34 12 00 00 is 0x1234, or 4660 bytes. The top byte is
        // widened before its shift, as a value of 0x80 or more would not fit a signed int.
        const std::size_t length =
            byte(at + 2) | byte(at + 3) << 8 | byte(at + 4) << 16 | static_cast<std::size_t>(byte(at + 5)) << 24;
        if (at + 6 + length > bytes.size()) {
            return std::nullopt;
        }
        // Text before the binary part is the clear text, after it the trailer.
        part = type == 2 ? 1 : part == 0 ? 0 : 2;
        // Neighbouring segments of one kind are joined: types 1, 2, 2, 1 fill the clear text once,
        // the binary part twice and then the trailer.
        parts[part] += bytes.substr(at + 6, length);
        at += 6 + length;
    }
    // The trailer may be missing, which leaves length3 at 0; the other two parts are required.
    if (parts[0].empty() || parts[1].empty()) {
        return std::nullopt;
    }
    program.data = parts[0] + parts[1] + parts[2];
    program.length1 = static_cast<int>(parts[0].size());
    program.length2 = static_cast<int>(parts[1].size());
    program.length3 = static_cast<int>(parts[2].size());
    return program;
}

// PFA: the clear text ends after "eexec" and its line end; the trailer is
// the run of zeros (and line ends) before "cleartomark".
std::optional<Type1Program> FromText(const std::string& bytes)
{
    std::size_t clear = bytes.find("eexec");
    if (bytes.rfind("%!", 0) != 0 || clear == std::string::npos) {
        return std::nullopt;
    }
    clear += 5;
    while (clear < bytes.size() && (bytes[clear] == '\r' || bytes[clear] == '\n')) {
        ++clear;
    }
    // Searched from the end, so that a chance match in the encrypted bytes is not taken for the
    // real one.
    std::size_t trailer = bytes.rfind("cleartomark");
    if (trailer == std::string::npos || trailer < clear) {
        return std::nullopt;
    }
    while (trailer > clear && (bytes[trailer - 1] == '0' || bytes[trailer - 1] == '\r' || bytes[trailer - 1] == '\n' ||
                               bytes[trailer - 1] == ' ')) {
        --trailer;
    }
    std::string binary = bytes.substr(clear, trailer - clear);
    // The encrypted part counts as hexadecimal when its first four bytes are all hexadecimal
    // digits; otherwise it is kept as it is.
    bool hex = binary.size() >= 4;
    for (std::size_t i = 0; hex && i < 4; ++i) {
        hex = std::isxdigit(static_cast<unsigned char>(binary[i])) != 0;
    }
    if (hex) {
        std::string decoded;
        // The first digit of a pair waits here, and -1 means none is waiting. Line ends between
        // digits are skipped, and an unpaired last digit is dropped.
        int high = -1;
        for (const char c : binary) {
            if (!std::isxdigit(static_cast<unsigned char>(c))) {
                continue;
            }
            const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10;
            if (high < 0) {
                high = digit;
            } else {
                decoded += static_cast<char>(high << 4 | digit);
                high = -1;
            }
        }
        binary = decoded;
    }
    Type1Program program;
    const std::string end = bytes.substr(trailer);
    program.data = bytes.substr(0, clear) + binary + end;
    program.length1 = static_cast<int>(clear);
    // The size after decoding, since that is the form stored in the data.
    program.length2 = static_cast<int>(binary.size());
    program.length3 = static_cast<int>(end.size());
    return program;
}

} // namespace

std::optional<Type1Program> ReadType1Program(const std::string& path)
{
    const std::string bytes = FileBytes(path);
    if (bytes.empty()) {
        return std::nullopt;
    }
    return static_cast<unsigned char>(bytes[0]) == 0x80 ? FromSegments(bytes) : FromText(bytes);
}

std::optional<Type1Metrics> ReadType1Metrics(const std::string& path)
{
    std::ifstream in(path);
    if (!in) {
        return std::nullopt;
    }
    Type1Metrics metrics;
    for (std::string line; std::getline(in, line);) {
        // Extracting words skips all white space, so a carriage return left at the end of a line
        // does no harm.
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "FontName") {
            words >> metrics.fontName;
        } else if (key == "FontBBox") {
            words >> metrics.box[0] >> metrics.box[1] >> metrics.box[2] >> metrics.box[3];
        } else if (key == "Ascender") {
            words >> metrics.ascender;
        } else if (key == "Descender") {
            words >> metrics.descender;
        } else if (key == "CapHeight") {
            words >> metrics.capHeight;
        } else if (key == "ItalicAngle") {
            words >> metrics.italicAngle;
        } else if (key == "StdVW") {
            words >> metrics.stemV;
        } else if (key == "IsFixedPitch") {
            std::string value;
            words >> value;
            metrics.fixedPitch = value == "true";
        } else if (key == "C") {
            // C code ; WX width ; N name ; ...
            int code = -1;
            int width = 0;
            std::string name;
            // Read before the split at semicolons. "C 65 ; WX 722 ; N A ;" gives code 65, then
            // width 722 under the name A, and A as the built-in name of 65.
            words >> code;
            for (std::string item; std::getline(words, item, ';');) {
                std::istringstream fields(item);
                std::string field;
                fields >> field;
                if (field == "WX") {
                    fields >> width;
                } else if (field == "N") {
                    fields >> name;
                }
            }
            if (!name.empty()) {
                metrics.widths[name] = width;
                // A glyph outside the font's own encoding has code -1: it keeps its width but gets
                // no code.
                if (code >= 0 && code <= 255) {
                    metrics.builtin[code] = name;
                }
            }
        }
    }
    if (metrics.widths.empty()) {
        return std::nullopt;
    }
    // Values that are absent or have an unusable sign come from the bounding box: its top for the
    // ascender, its bottom for the descender. The capital height falls back on the ascender, so it
    // has to come last.
    if (metrics.ascender <= 0) {
        metrics.ascender = metrics.box[3];
    }
    if (metrics.descender >= 0) {
        metrics.descender = metrics.box[1];
    }
    if (metrics.capHeight <= 0) {
        metrics.capHeight = metrics.ascender;
    }
    return metrics;
}

} // namespace archivon
