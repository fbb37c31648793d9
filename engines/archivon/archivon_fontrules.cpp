// The font rules, for the fonts the content selects. Programs are read
// here only as far as the rules need: a TrueType program's tables (cmap
// subtables, glyph locations, advance widths), a Type 1 program's
// encrypted CharStrings (glyph names and hsbw widths).
#include "engines/archivon/archivon_fontrules.h"

#include "engines/archivon/archivon_cmap.h"
#include "engines/archivon/archivon_compact.h"
#include "engines/archivon/archivon_pdf.h"
#include "engines/archivon/archivon_truetype.h"
#include "engines/archivon/archivon_unicode.h"

#include <qpdf/QPDFObjectHandle.hh>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <optional>

namespace archivon {

namespace {

// The symbolic bit of a font descriptor's Flags entry, so Flags 4 and 6 have it and 32 does not.
// It decides whether a TrueType font's codes go to the cmap directly or by way of glyph names, and
// which encoding rules apply.
constexpr int kFlagSymbolic = 4;

// The 14 fonts whose metrics a PDF reader supplies itself. CheckDictionary excuses such a font
// from FirstChar, LastChar and Widths while it has no program. CheckEmbedded does not ask this
// function, so the name alone excuses no font from embedding.
bool IsStandard14(const std::string& name)
{
    return OneOf(name, {"Courier", "Courier-Bold", "Courier-Oblique", "Courier-BoldOblique", "Helvetica",
                        "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique", "Times-Roman", "Times-Bold",
                        "Times-Italic", "Times-BoldItalic", "Symbol", "ZapfDingbats"});
}

// The character collection (Adobe's Ordering) of each CMap PDF predefines,
// which a file need not embed; empty for any other name.
std::string CollectionOfPredefinedCMap(const std::string& name)
{
    // The map is built once, on the first call, and later calls only look a name up.
    static const std::map<std::string, std::string> collections = [] {
        // These names do not come in the usual pair: three are listed in their horizontal form
        // only, and H and V have no stem to add a suffix to. They are therefore spelled out
        // instead of being made by the loop below.
        std::map<std::string, std::string> list{{"83pv-RKSJ-H", "Japan1"},
                                                {"90pv-RKSJ-H", "Japan1"},
                                                {"KSCpc-EUC-H", "Korea1"},
                                                {"H", "Japan1"},
                                                {"V", "Japan1"}};
        const std::pair<const char*, std::vector<const char*>> stems[] = {
            {"Identity", {"Identity"}},
            {"GB1", {"GB-EUC", "GBpc-EUC", "GBK-EUC", "GBKp-EUC", "GBK2K", "UniGB-UCS2", "UniGB-UTF16"}},
            {"CNS1", {"B5pc", "HKscs-B5", "ETen-B5", "ETenms-B5", "CNS-EUC", "UniCNS-UCS2", "UniCNS-UTF16"}},
            {"Japan1",
             {"90ms-RKSJ", "90msp-RKSJ", "Add-RKSJ", "EUC", "Ext-RKSJ", "UniJIS-UCS2", "UniJIS-UCS2-HW",
              "UniJIS-UTF16"}},
            {"Korea1", {"KSC-EUC", "KSCms-UHC", "KSCms-UHC-HW", "UniKS-UCS2", "UniKS-UTF16"}},
        };
        for (const auto& [collection, names] : stems) {
            for (const char* stem : names) {
                // Each stem stands for a horizontal and a vertical CMap: "GBK-EUC" enters
                // "GBK-EUC-H" and "GBK-EUC-V", both with GB1. A stem must therefore be listed
                // without its suffix.
                list[std::string(stem) + "-H"] = collection;
                list[std::string(stem) + "-V"] = collection;
            }
        }
        return list;
    }();
    const auto found = collections.find(name);
    return found == collections.end() ? std::string() : found->second;
}

// Identity-H and Identity-V count as predefined too, because the list gives them the collection
// "Identity" and not an empty string.
bool IsPredefinedCMap(const std::string& name)
{
    return !CollectionOfPredefinedCMap(name).empty();
}

// Tells a subset by its tag, six capital letters and a plus sign, as in "ABCDEF+Courier". The
// CharSet and CIDSet rules depend on it. Lower-case letters or digits in the tag make the name an
// ordinary one.
bool IsSubsetName(const std::string& name)
{
    // Eight characters are the six letters, the plus sign and at least one character of the name
    // proper. Testing the size first also keeps the read of name[6] within the string.
    if (name.size() < 8 || name[6] != '+') {
        return false;
    }
    for (int i = 0; i < 6; ++i) {
        if (name[static_cast<std::size_t>(i)] < 'A' || name[static_cast<std::size_t>(i)] > 'Z') {
            return false;
        }
    }
    return true;
}

// The tables of a TrueType (sfnt) program that the rules read.
class Sfnt {
public:
    // Reads the table directory and then the cmap's subtable records once, so that the other
    // methods work from offsets already found. Nothing is rejected here: a short or foreign
    // program leaves the maps empty, and Valid tells the caller.
    explicit Sfnt(std::string data) : m_data(std::move(data))
    {
        const unsigned count = U16(4);
        // The directory starts after a 12-byte header and has 16 bytes per entry. The size test
        // stops at the last whole entry when the header promises more tables than the data holds.
        for (unsigned i = 0; i < count && 12 + i * 16 + 16 <= m_data.size(); ++i) {
            const std::size_t entry = 12 + i * 16;
            m_tables[m_data.substr(entry, 4)] = {U32(entry + 8), U32(entry + 12)};
        }
        const std::size_t cmap = Offset("cmap");
        // Offset gives 0 for a missing cmap, which makes the count 0. The limit of 64 keeps a
        // damaged count from filling the list with meaningless records.
        for (unsigned i = 0, n = cmap ? U16(cmap + 2) : 0; i < n && i < 64; ++i) {
            const std::size_t record = cmap + 4 + i * 8;
            // A record holds its subtable's offset from the start of the cmap table. Adding the
            // table's own position here makes it an offset into the whole program, which is what
            // Lookup expects.
            m_subtables.push_back({U16(record), U16(record + 2), cmap + U32(record + 4)});
        }
    }

    // Only head and maxp are asked for, as the em size and the glyph count come from them. A
    // program may be valid and still have no cmap, glyf or hmtx, so callers test for those
    // separately.
    bool Valid() const { return Offset("head") != 0 && Offset("maxp") != 0; }
    struct Subtable {
        unsigned platform;
        unsigned encoding;
        std::size_t offset;
    };
    const std::vector<Subtable>& Subtables() const { return m_subtables; }
    bool HasSubtable(unsigned platform, unsigned encoding) const
    {
        for (const Subtable& s : m_subtables) {
            if (s.platform == platform && s.encoding == encoding) {
                return true;
            }
        }
        return false;
    }
    unsigned GlyphCount() const { return Offset("maxp") ? U16(Offset("maxp") + 4) : 0; }

    // Whether the glyph has an outline (its location range is not empty); true without glyf.
    bool HasOutline(unsigned glyph) const
    {
        const std::size_t loca = Offset("loca");
        // Without location data an outline cannot be ruled out, so any glyph in the program's
        // range counts as having one. A glyph number beyond the count has none in either case.
        if (loca == 0 || Offset("glyf") == 0 || glyph >= GlyphCount()) {
            return glyph < GlyphCount();
        }
        // The field at byte 50 of head gives the format of loca: 1 for 32-bit byte offsets, else
        // 16-bit offsets stored halved.
        const bool longOffsets = Offset("head") && S16(Offset("head") + 50) == 1;
        // In the short format, stored values 50 and 80 mean bytes 100 to 160 of glyf. The glyph
        // ends where the next one starts, so equal values are an empty glyph such as a space.
        const std::size_t a = longOffsets ? U32(loca + glyph * 4) : U16(loca + glyph * 2) * 2u;
        const std::size_t b = longOffsets ? U32(loca + glyph * 4 + 4) : U16(loca + glyph * 2 + 2) * 2u;
        return b > a;
    }

    // The advance in thousandths of the em, or none.
    std::optional<double> Advance(unsigned glyph) const
    {
        const std::size_t hhea = Offset("hhea");
        const std::size_t hmtx = Offset("hmtx");
        const std::size_t head = Offset("head");
        // A zero em size is turned away here because it is the divisor of the result below.
        if (hhea == 0 || hmtx == 0 || head == 0 || U16(head + 18) == 0) {
            return std::nullopt;
        }
        const unsigned metrics = U16(hhea + 34);
        if (metrics == 0) {
            return std::nullopt;
        }
        // Glyphs past the last full metric share its advance, which is how monospaced fonts save
        // space: with 3 metrics, glyph 7 reads entry 2. The zero count was returned above, so the
        // subtraction cannot wrap.
        const unsigned index = glyph < metrics ? glyph : metrics - 1;
        // A metric takes four bytes, the advance and then the side bearing. With 2048 units to the
        // em, an advance of 1024 becomes 500, the scale that the PDF width entries use.
        return U16(hmtx + index * 4) * 1000.0 / U16(head + 18);
    }

    // The glyph of a code through a subtable (formats 0, 4, 6 and 12); 0 for none.
    unsigned Lookup(const Subtable& table, uint32_t code) const
    {
        const std::size_t t = table.offset;
        switch (U16(t)) {
        case 0:
            return code < 256 ? static_cast<unsigned char>(At(t + 6 + code)) : 0;
        case 6: {
            const unsigned first = U16(t + 6);
            const unsigned count = U16(t + 8);
            // Format 6 is one dense run of codes: with a first code of 32 and a count of 95, code
            // 65 reads entry 33 and code 127 gives 0.
            return code >= first && code < first + count ? U16(t + 10 + (code - first) * 2) : 0;
        }
        case 4: {
            const unsigned segments = U16(t + 6) / 2;
            const std::size_t ends = t + 14;
            // Four parallel arrays follow one another, each with two bytes per segment. The extra
            // 2 is the padding word that the format puts between the end codes and the start
            // codes.
            const std::size_t starts = ends + segments * 2 + 2;
            const std::size_t deltas = starts + segments * 2;
            const std::size_t ranges = deltas + segments * 2;
            for (unsigned i = 0; i < segments; ++i) {
                // Segments are ordered by end code, so the first one that ends at or after the
                // code is the only one that can hold it. If it starts after the code, the code
                // lies in a gap and has no glyph.
                if (code > U16(ends + i * 2)) {
                    continue;
                }
                const unsigned start = U16(starts + i * 2);
                if (code < start) {
                    return 0;
                }
                const unsigned range = U16(ranges + i * 2);
                if (range == 0) {
                    // The delta is added modulo 65536, which is how it expresses a negative step:
                    // code 0x41 with delta 0xFFC3 gives 0x10004, masked to glyph 4.
                    return (code + U16(deltas + i * 2)) & 0xFFFF;
                }
                // The range offset counts from its own position in the array, hence the address of
                // that entry within the sum. A glyph of 0 found there stays 0 and must not have
                // the delta added, or a missing glyph would look like a real one.
                const unsigned glyph = U16(ranges + i * 2 + range + (code - start) * 2);
                return glyph == 0 ? 0 : (glyph + U16(deltas + i * 2)) & 0xFFFF;
            }
            return 0;
        }
        case 12: {
            const uint32_t groups = U32(t + 12);
            // The group count is 32 bits wide and comes from the file, so the cap bounds the time
            // a damaged subtable can take.
            for (uint32_t i = 0; i < groups && i < 65536; ++i) {
                const std::size_t g = t + 16 + i * 12;
                if (code >= U32(g) && code <= U32(g + 4)) {
                    // A group maps a run of codes to a run of glyphs: for codes 0x4E00 to 0x4E10
                    // starting at glyph 100, code 0x4E03 gives 103.
                    return U32(g + 8) + (code - U32(g));
                }
            }
            return 0;
        }
        default:
            return 0;
        }
    }

private:
    // Every read of the program ends here, and bytes past the end read as zero. That lets the
    // methods above follow offsets from the file without testing each one.
    char At(std::size_t at) const { return at < m_data.size() ? m_data[at] : '\0'; }
    unsigned U16(std::size_t at) const
    {
        return (static_cast<unsigned char>(At(at)) << 8) | static_cast<unsigned char>(At(at + 1));
    }
    int S16(std::size_t at) const { return static_cast<int16_t>(U16(at)); }
    uint32_t U32(std::size_t at) const { return (static_cast<uint32_t>(U16(at)) << 16) | U16(at + 2); }
    std::size_t Offset(const std::string& tag) const
    {
        const auto found = m_tables.find(tag);
        // Zero stands for "no such table". It cannot be mistaken for a real position, as the start
        // of the program holds the header. A table said to begin beyond the data counts as missing
        // too.
        return found == m_tables.end() || found->second.first >= m_data.size() ? 0 : found->second.first;
    }

    std::string m_data;
    std::map<std::string, std::pair<std::size_t, std::size_t>> m_tables;
    std::vector<Subtable> m_subtables;
};

// What the rules read of a compact (CFF) program: its glyph count and the
// charset's identifiers of glyphs 1 on (string identifiers of a named
// font, CIDs of a CID-keyed one).
struct Cff {
    unsigned glyphs = 0;
    bool cidKeyed = false;
    // Glyph 0 is left out, so element 0 belongs to glyph 1. For a CID-keyed font these are the
    // CIDs the CIDSet has to list.
    std::vector<unsigned> charset;
};

// Walks the header, the Name INDEX and the Top DICT to find the charset and CharStrings offsets,
// then reads the glyph count and the identifiers. It gives nullopt when the major version is not 1
// or when no usable Top DICT or CharStrings offset is found.
std::optional<Cff> ReadCff(const std::string& data)
{
    const auto u8 = [&data](std::size_t at) -> unsigned {
        return at < data.size() ? static_cast<unsigned char>(data[at]) : 0u;
    };
    const auto u16 = [&u8](std::size_t at) { return (u8(at) << 8) | u8(at + 1); };
    // An INDEX at `at`: its element count, where its elements' data begins and where it ends.
    struct Index {
        unsigned count = 0;
        std::size_t first = 0;
        std::size_t end = 0;
    };
    const auto index = [&](std::size_t at) {
        Index result;
        result.count = u16(at);
        // An empty INDEX is just its two-byte count, with no offset size or offsets after it. The
        // next structure therefore begins two bytes on.
        if (result.count == 0) {
            result.end = at + 2;
            return result;
        }
        const unsigned size = u8(at + 2);
        const auto offset = [&](unsigned i) {
            std::size_t value = 0;
            for (unsigned b = 0; b < size; ++b) {
                value = (value << 8) | u8(at + 3 + i * size + b);
            }
            return value;
        };
        // Offsets in an INDEX count from the byte before its data, so the first element has offset
        // 1; hence the final minus one. With a count of 1 and one-byte offsets at position 10, the
        // base is 14 and the data starts at 15.
        result.first = at + 3 + (result.count + 1) * size - 1;
        // The end has to be worked out while result.first still holds the base. The next line
        // moves it on to the first element's data.
        result.end = result.first + offset(result.count);
        result.first += offset(0);
        return result;
    };
    if (data.size() < 4 || u8(0) != 1) {
        return std::nullopt;
    }
    // The byte at 2 is the header's size, where the Name INDEX begins. The Top DICT INDEX follows
    // directly, so the names are read only to learn where they end.
    const Index names = index(u8(2));
    const Index top = index(names.end);
    if (top.count == 0 || top.end > data.size()) {
        return std::nullopt;
    }
    Cff cff;
    std::size_t charsetAt = 0;
    std::size_t charStringsAt = 0;
    std::vector<double> operands;
    // A DICT puts the operands before their operator. Numbers are collected until an operator byte
    // comes, which uses them and clears the list.
    for (std::size_t p = top.first; p < top.end;) {
        const unsigned b = u8(p);
        if (b == 28) {
            operands.push_back(static_cast<int16_t>(u16(p + 1)));
            p += 3;
        } else if (b == 29) {
            operands.push_back(static_cast<int32_t>((u16(p + 1) << 16) | u16(p + 3)));
            p += 5;
        } else if (b == 30) {
            ++p;
            // A real number is packed as two digits to a byte and ends at the first nibble of 15,
            // in either half. The loop stops on that byte and the step after it passes over it.
            while (p < top.end && (u8(p) & 0x0F) != 0x0F && (u8(p) >> 4) != 0x0F) {
                ++p;
            }
            ++p;
            // The value of a real number is not needed, since the offsets looked for are integers.
            // The zero only keeps the operand's place.
            operands.push_back(0);
        } else if (b >= 32 && b <= 246) {
            // One byte covers -107 to 107: byte 139 is 0 and byte 239 is 100.
            operands.push_back(static_cast<int>(b) - 139);
            ++p;
        } else if (b >= 247 && b <= 250) {
            // Two bytes continue the positive range from 108 to 1131: 247 with 0 gives 108, and
            // 250 with 255 gives 768 + 255 + 108. The next branch mirrors this for -108 to -1131.
            operands.push_back((static_cast<int>(b) - 247) * 256 + static_cast<int>(u8(p + 1)) + 108);
            p += 2;
        } else if (b >= 251 && b <= 254) {
            operands.push_back(-(static_cast<int>(b) - 251) * 256 - static_cast<int>(u8(p + 1)) - 108);
            p += 2;
        } else {
            // Operators that begin with the escape byte 12 are numbered from 1200 to keep them
            // apart from the one-byte ones. The pair 12 30, which marks a CID-keyed font, becomes
            // 1230.
            const unsigned op = b == 12 ? 1200 + u8(p + 1) : b;
            p += b == 12 ? 2 : 1;
            if (op == 15 && !operands.empty()) {
                charsetAt = static_cast<std::size_t>(operands.back());
            } else if (op == 17 && !operands.empty()) {
                charStringsAt = static_cast<std::size_t>(operands.back());
            } else if (op == 1230) {
                cff.cidKeyed = true;
            }
            operands.clear();
        }
    }
    // A missing CharStrings operator leaves the offset at 0. Without that INDEX there is no glyph
    // count, so the program is given up.
    if (charStringsAt == 0 || charStringsAt >= data.size()) {
        return std::nullopt;
    }
    cff.glyphs = index(charStringsAt).count;
    // Offsets 0 to 2 name predefined charsets and do not point into the data. The identifiers are
    // then taken to be the glyph numbers themselves, also when the operator is absent.
    if (charsetAt <= 2) {
        for (unsigned g = 1; g < cff.glyphs; ++g) {
            cff.charset.push_back(g);
        }
        return cff;
    }
    const unsigned format = u8(charsetAt);
    std::size_t p = charsetAt + 1;
    // The charset stores no count of its own, so reading ends when every glyph but glyph 0 has an
    // identifier. The test on the position ends it for truncated data.
    while (cff.charset.size() + 1 < cff.glyphs && p < data.size()) {
        if (format == 0) {
            cff.charset.push_back(u16(p));
            p += 2;
        } else {
            const unsigned first = u16(p);
            const unsigned left = format == 1 ? u8(p + 2) : u16(p + 2);
            p += format == 1 ? 3 : 4;
            // A range gives its first identifier and how many follow it: first 100 with 3 left
            // stands for 100, 101, 102 and 103. Formats 1 and 2 differ only in the width of that
            // second number.
            for (unsigned i = 0; i <= left && cff.charset.size() + 1 < cff.glyphs; ++i) {
                cff.charset.push_back(first + i);
            }
        }
    }
    return cff;
}

// Type 1 decryption, with the key of the private part (55665) or of a charstring (4330).
std::string Decrypted(const std::string& cipher, unsigned short key)
{
    std::string plain(cipher.size(), '\0');
    for (std::size_t i = 0; i < cipher.size(); ++i) {
        const auto c = static_cast<unsigned char>(cipher[i]);
        plain[i] = static_cast<char>(c ^ (key >> 8));
        // The next key depends on the cipher byte, not on the decrypted one, and is cut to 16 bits
        // at each step. Bytes must therefore be decrypted in order from the start of the part.
        key = static_cast<unsigned short>((c + key) * 52845u + 22719u);
    }
    return plain;
}

// The decrypted private part of a Type 1 program (eexec, key 55665), or "".
std::string DecryptedPrivate(const std::string& program)
{
    const std::size_t eexec = program.find("eexec");
    if (eexec == std::string::npos) {
        return std::string();
    }
    std::size_t p = eexec + 5;
    // The white space between the eexec operator and the encrypted bytes is not part of the
    // cipher. One byte too many at the front would put every key after it out of step.
    while (p < program.size() &&
           (program[p] == '\r' || program[p] == '\n' || program[p] == ' ' || program[p] == '\t')) {
        ++p;
    }
    std::string cipher = program.substr(p);
    // A PFA program keeps the encrypted part in hexadecimal.
    bool hex = cipher.size() >= 4;
    // The first four bytes tell the two forms apart: if all are hexadecimal digits the part is
    // text, else binary. Fewer than four bytes count as binary.
    for (std::size_t i = 0; i < 4 && i < cipher.size(); ++i) {
        hex = hex && std::isxdigit(static_cast<unsigned char>(cipher[i]));
    }
    if (hex) {
        std::string bytes;
        int high = -1;
        for (char c : cipher) {
            // Line breaks and other characters between the digits are passed over, so a pair may
            // be split across lines. A last digit without a partner is dropped.
            if (!std::isxdigit(static_cast<unsigned char>(c))) {
                continue;
            }
            const int value = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (std::tolower(c) - 'a' + 10);
            if (high < 0) {
                high = value;
            } else {
                bytes.push_back(static_cast<char>(high * 16 + value));
                high = -1;
            }
        }
        cipher = bytes;
    }
    const std::string plain = Decrypted(cipher, 55665);
    // The first four decrypted bytes are random filler that the Type 1 format puts before the real
    // text. A part of four bytes or fewer holds nothing to read.
    return plain.size() > 4 ? plain.substr(4) : std::string();
}

// Each glyph of the CharStrings dictionary with its charstring (still encrypted).
std::map<std::string, std::string> CharStrings(const std::string& program)
{
    std::map<std::string, std::string> glyphs;
    const std::string plain = DecryptedPrivate(program);
    std::size_t p = plain.find("/CharStrings");
    if (p == std::string::npos) {
        return glyphs;
    }
    // The search for names starts after the dictionary's begin, so that the slash of /CharStrings
    // itself is not taken for a glyph.
    p = plain.find("begin", p);
    while (p != std::string::npos && p < plain.size()) {
        p = plain.find('/', p);
        if (p == std::string::npos) {
            break;
        }
        std::size_t nameEnd = p + 1;
        while (nameEnd < plain.size() && !std::isspace(static_cast<unsigned char>(plain[nameEnd]))) {
            ++nameEnd;
        }
        const std::string name = plain.substr(p + 1, nameEnd - p - 1);
        char* after = nullptr;
        // An entry reads "/name length RD bytes", so a number must follow the name. Anything else
        // there ends the reading, and the glyphs collected so far are kept.
        const long length = std::strtol(plain.c_str() + nameEnd, &after, 10);
        std::size_t q = static_cast<std::size_t>(after - plain.c_str());
        if (length <= 0 || q == nameEnd) {
            break;
        }
        while (q < plain.size() && plain[q] == ' ') {
            ++q;
        }
        // The word before the bytes is a procedure whose name differs between fonts, so it is
        // skipped by its extent and not compared.
        while (q < plain.size() && !std::isspace(static_cast<unsigned char>(plain[q]))) {
            ++q; // RD or -|
        }
        // Exactly one blank separates that word from the data. Skipping more could swallow an
        // encrypted byte that happens to look like white space.
        ++q;
        if (q + static_cast<std::size_t>(length) > plain.size()) {
            break;
        }
        glyphs[name] = plain.substr(q, static_cast<std::size_t>(length));
        // The search goes on after the charstring's data, as its bytes may contain a slash that
        // would be read as a glyph name.
        p = q + static_cast<std::size_t>(length);
    }
    return glyphs;
}

// The advance of a Type 1 charstring (its hsbw or sbw), in glyph units.
std::optional<double> CharStringWidth(const std::string& encrypted)
{
    const std::string plain = Decrypted(encrypted, 4330);
    std::vector<double> stack;
    // The four leading filler bytes are skipped here as in the private part. Only the start of the
    // charstring is interpreted, since the width operator comes before any drawing.
    for (std::size_t i = 4; i < plain.size();) {
        const int v = static_cast<unsigned char>(plain[i]);
        if (v >= 32) {
            if (v <= 246) {
                stack.push_back(v - 139);
                i += 1;
            } else if (v <= 250) {
                stack.push_back((v - 247) * 256 + static_cast<unsigned char>(plain[i + 1]) + 108);
                i += 2;
            } else if (v <= 254) {
                stack.push_back(-(v - 251) * 256 - static_cast<unsigned char>(plain[i + 1]) - 108);
                i += 2;
            } else if (i + 4 < plain.size()) {
                const uint32_t n = (static_cast<uint32_t>(static_cast<unsigned char>(plain[i + 1])) << 24) |
                                   (static_cast<uint32_t>(static_cast<unsigned char>(plain[i + 2])) << 16) |
                                   (static_cast<uint32_t>(static_cast<unsigned char>(plain[i + 3])) << 8) |
                                   static_cast<unsigned char>(plain[i + 4]);
                // The four bytes form a signed number, so the cast restores negative values. Such
                // large numbers usually come with div: 1201 and 2 pushed before it give a width of
                // 600.5.
                stack.push_back(static_cast<int32_t>(n));
                i += 5;
            } else {
                break;
            }
            continue;
        }
        if (v == 13 && stack.size() >= 2) { // hsbw: sbx wx
            return stack[1];
        }
        if (v == 12 && i + 1 < plain.size() && static_cast<unsigned char>(plain[i + 1]) == 7 && stack.size() >= 4) {
            return stack[2]; // sbw: sbx sby wx wy
        }
        if (v == 12 && i + 1 < plain.size() && static_cast<unsigned char>(plain[i + 1]) == 12 && stack.size() >= 2) {
            const double b = stack.back();
            stack.pop_back();
            // A zero divisor yields 0, which avoids a division by zero. The quotient replaces both
            // operands, so a later hsbw finds its width in the usual place on the stack.
            stack.back() = b != 0 ? stack.back() / b : 0; // div
            i += 2;
            continue;
        }
        // Any other operator before the width means it cannot be told without running the program.
        // The caller then makes no comparison for this glyph.
        return std::nullopt;
    }
    return std::nullopt;
}

// The encoding a Type 1 program's clear-text part defines ("dup code /name put").
std::map<unsigned, std::string> BuiltinEncoding(const std::string& program)
{
    std::map<unsigned, std::string> names;
    // Only the text before eexec is readable. If the word is missing, find gives npos and the
    // whole program is searched.
    const std::string clear = program.substr(0, program.find("eexec"));
    for (std::size_t at = clear.find("dup "); at != std::string::npos; at = clear.find("dup ", at + 4)) {
        char* end = nullptr;
        const long code = std::strtol(clear.c_str() + at + 4, &end, 10);
        // The name may follow the code with or without blanks ("dup 32/space put").
        const std::size_t slash = clear.find_first_not_of(" \t", static_cast<std::size_t>(end - clear.c_str()));
        // Skips any "dup" that is not followed by a code from 0 to 255 and a name, as in other
        // arrays of the font. An end pointer that has not moved means that no number was there.
        if (end == clear.c_str() + at + 4 || code < 0 || code > 255 || slash == std::string::npos ||
            clear[slash] != '/') {
            continue;
        }
        const std::size_t stop = clear.find_first_of(" \r\n\t/[]{}()<>", slash + 1);
        // The first name given for a code is kept, as emplace does not overwrite. A program that
        // only names StandardEncoding has no such lines and yields an empty map.
        names.emplace(static_cast<unsigned>(code), clear.substr(slash + 1, stop - slash - 1));
    }
    return names;
}

// The glyph names of a simple font's codes: its Differences over its base
// encoding. The base is WinAnsi's names where the font names a standard
// encoding (or is TrueType without one), else the program's own encoding
// when it is known; codes of neither have no name here.
std::map<unsigned, std::string> GlyphNamesOfCodes(QPDFObjectHandle font,
                                                  const std::map<unsigned, std::string>& builtin = {})
{
    std::map<unsigned, std::string> names;
    QPDFObjectHandle encoding = font.getKey("/Encoding");
    QPDFObjectHandle base = encoding.isDictionary() ? encoding.getKey("/BaseEncoding") : encoding;
    // An Encoding may be a name or a dictionary with a BaseEncoding, and both end up in base. With
    // neither, a TrueType font gets WinAnsi's names unless the caller passed the program's own
    // encoding.
    const bool standard = base.isName() || (builtin.empty() && NameOf(font, "/Subtype") == "TrueType");
    if (standard) {
        for (unsigned code = 0; code < 256; ++code) {
            const std::string name = GlyphNameOfWinAnsi(static_cast<int>(code));
            if (!name.empty()) {
                names[code] = name;
            }
        }
    } else {
        names = builtin;
    }
    QPDFObjectHandle differences =
        encoding.isDictionary() ? encoding.getKey("/Differences") : QPDFObjectHandle::newNull();
    // A Differences array mixes numbers and names: a number sets the code, and each name takes the
    // current code and moves it on. [65 /alpha /beta 97 /gamma] names codes 65, 66 and 97,
    // replacing what the base gave them.
    unsigned code = 0;
    for (int i = 0; differences.isArray() && i < differences.getArrayNItems(); ++i) {
        QPDFObjectHandle item = differences.getArrayItem(i);
        if (item.isInteger()) {
            code = static_cast<unsigned>(item.getIntValue());
        } else if (item.isName()) {
            names[code++] = item.getName().substr(1);
        }
    }
    return names;
}

// Finds the embedded program whichever of the three keys holds it, and reports the key through
// kind, since the key tells the format. The first stream found wins. With no descriptor or no
// program, the result is null and kind is empty.
QPDFObjectHandle ProgramOf(QPDFObjectHandle descriptor, std::string& kind)
{
    for (const char* key : {"/FontFile", "/FontFile2", "/FontFile3"}) {
        QPDFObjectHandle file = descriptor.isDictionary() ? descriptor.getKey(key) : QPDFObjectHandle::newNull();
        if (file.isStream()) {
            // Steps over the slash, so kind reads "FontFile2" and the like; the callers compare it
            // without the slash.
            kind = key + 1;
            return file;
        }
    }
    kind.clear();
    return QPDFObjectHandle::newNull();
}

// The Widths entry of a code, counted from FirstChar: with FirstChar 32, code 65 is element 33.
// The flag found separates a true width of 0 from a code outside the array or an entry that is no
// number. Callers must test it before using the result.
double WidthOf(QPDFObjectHandle font, unsigned code, bool& found)
{
    QPDFObjectHandle widths = font.getKey("/Widths");
    const long long first = static_cast<long long>(NumberOf(font, "/FirstChar", 0));
    const long long index = static_cast<long long>(code) - first;
    found = widths.isArray() && index >= 0 && index < widths.getArrayNItems() &&
            widths.getArrayItem(static_cast<int>(index)).isNumber();
    return found ? widths.getArrayItem(static_cast<int>(index)).getNumericValue() : 0;
}

// The glyph of a simple TrueType font's code: through the (3,1) cmap by the
// code's glyph name, else the (3,0) or (1,0) cmap by the code itself. A
// symbolic font may have one cmap subtable of any kind, which then maps the
// codes themselves.
unsigned GlyphOf(const Sfnt& sfnt, unsigned code, bool symbolic, const std::map<unsigned, std::string>& names)
{
    if (symbolic && sfnt.Subtables().size() == 1 && !sfnt.HasSubtable(3, 0) && !sfnt.HasSubtable(1, 0)) {
        const Sfnt::Subtable& only = sfnt.Subtables().front();
        const unsigned glyph = sfnt.Lookup(only, code);
        // Windows symbol fonts often place their codes in the range from 0xF000, so code 0x41 is
        // tried a second time as 0xF041. This applies to platform 3 only; for other platforms the
        // first answer stands.
        return glyph != 0 || only.platform != 3 ? glyph : sfnt.Lookup(only, 0xF000 + code);
    }
    for (const Sfnt::Subtable& table : sfnt.Subtables()) {
        if (((table.platform == 3 && table.encoding == 1) || table.platform == 0) && !symbolic) {
            const auto name = names.find(code);
            const std::u32string text = name == names.end() ? std::u32string() : UnicodeOfGlyphName(name->second);
            // A cmap takes one character at a time, so a name without a value, or with a value of
            // several characters, cannot be looked up. The code then falls through to the (3,0) or
            // (1,0) subtable below.
            if (text.size() == 1) {
                return sfnt.Lookup(table, text[0]);
            }
        }
    }
    for (const Sfnt::Subtable& table : sfnt.Subtables()) {
        if (table.platform == 3 && table.encoding == 0) {
            // The shifted code comes first here, then the plain one, because a (3,0) subtable may
            // use either range. The first (3,0) or (1,0) subtable in the program's order settles
            // the result, even when that is 0.
            const unsigned glyph = sfnt.Lookup(table, 0xF000 + code);
            return glyph != 0 ? glyph : sfnt.Lookup(table, code);
        }
        if (table.platform == 1 && table.encoding == 0) {
            return sfnt.Lookup(table, code);
        }
    }
    return 0;
}

// Checks one font as the content uses it. Run reads the names and then goes from the dictionary to
// the program's glyphs and widths, and last to Unicode. What to report depends on the level's
// part, the codes shown and whether the text is visible. Most checks stop at their first bad code,
// so one fault does not fill the report.
class FontChecker {
public:
    // The FontUse and the Findings are held by reference, so both must outlive the checker.
    // CheckFonts makes one checker per font, which also keeps the cached CIDs from passing to
    // another font.
    FontChecker(const FontUse& use, Findings& findings)
        : m_use(use), m_font(use.font), m_findings(findings), m_part(findings.GetLevel().part)
    {
    }

    // The name and the dingbats flag must be set first, as the checks below use them. A finding on
    // the dictionary does not end the run: the program and the Unicode values are still looked at.
    void Run()
    {
        const std::string subtype = NameOf(m_font, "/Subtype");
        m_name = NameOf(m_font, "/BaseFont");
        m_dingbats = IsDingbatsFont(m_name);
        CheckDictionary(subtype);
        if (subtype == "Type0") {
            CheckComposite();
        } else if (subtype == "Type3") {
            CheckType3Widths();
        } else {
            CheckSimple(subtype);
        }
        if (!m_findings.GetLevel().NeedsUnicode()) {
            return;
        }
        if (m_part >= 2) {
            CheckUnicodeOfCodes(subtype);
        } else if (!m_use.codes.empty() && !m_font.hasKey("/ToUnicode") && !MapsToUnicodeAtPartOne(subtype)) {
            Add(Rule::ToUnicode);
        }
    }

private:
    // Each finding carries the font's name and the page of this use. A detail, where there is one,
    // follows the name after a colon.
    void Add(Rule rule, const std::string& detail = std::string())
    {
        m_findings.Add(rule, detail.empty() ? m_name : m_name + ": " + detail, m_use.page);
    }

    // Every code shown has a Unicode value: its ToUnicode map's, else (a
    // simple font's) its glyph name's, else (a composite font's) that of a
    // predefined CMap of a CJK collection. The map's values are no U+0000,
    // U+FEFF or U+FFFE.
    void CheckUnicodeOfCodes(const std::string& subtype)
    {
        QPDFObjectHandle map = m_font.getKey("/ToUnicode");
        // A map given by name (Identity-H, say) maps every code.
        if (map.isName()) {
            return;
        }
        std::map<unsigned, std::u16string> values;
        // Without a map stream the values stay empty, and each code has to get its text from its
        // glyph name or from the composite font's collection.
        if (map.isStream()) {
            values = ReadToUnicodeCMap(StreamText(map));
        }
        const std::map<unsigned, std::string> names =
            subtype != "Type0" ? GlyphNames(subtype) : std::map<unsigned, std::string>{};
        const bool collection = subtype == "Type0" && EncodingMapsToUnicode(m_font);
        if (m_findings.GetLevel().Accessible()) {
            CheckPrivateUse(values, names);
        }
        bool valueReported = false;
        for (unsigned code : m_use.codes) {
            const auto value = values.find(code);
            if (value != values.end()) {
                // The length of 3 is passed because the searched set starts with U+0000, which
                // would otherwise end the string at once and leave nothing to search for.
                const bool invalid = value->second.find_first_of(u"\u0000\uFEFF\uFFFE", 0, 3) != std::u16string::npos;
                if (invalid && !valueReported) {
                    Add(Rule::ToUnicodeValue, "code " + std::to_string(code));
                    valueReported = true;
                }
                // A code the map covers is done even if its value is a forbidden one: it is not
                // also reported as unmapped. The loop goes on, as a later code may still have no
                // value at all.
                continue;
            }
            const auto name = names.find(code);
            if (collection || (name != names.end() && !TextOfGlyphName(name->second, m_dingbats).empty())) {
                continue;
            }
            Add(Rule::ToUnicode, "code " + std::to_string(code));
            return;
        }
    }

    // The glyph names of a simple font's codes: Differences over the base
    // encoding, a Type 1 program's own, or for a non-symbolic font of no
    // encoding of its own the standard encoding's.
    std::map<unsigned, std::string> GlyphNames(const std::string& subtype)
    {
        std::string kind;
        QPDFObjectHandle program = ProgramOf(m_font.getKey("/FontDescriptor"), kind);
        std::map<unsigned, std::string> names = GlyphNamesOfCodes(
            m_font, kind == "FontFile" ? BuiltinEncoding(StreamText(program)) : std::map<unsigned, std::string>{});
        const int flags = static_cast<int>(NumberOf(m_font.getKey("/FontDescriptor"), "/Flags", 0));
        // The descriptor's flags decide here because no other source gave a name. A symbolic
        // font's codes mean whatever its program says, so standard names would be a guess for it.
        if (names.empty() && subtype != "Type3" && (flags & kFlagSymbolic) == 0) {
            for (unsigned code = 0; code < 256; ++code) {
                if (const std::string name = GlyphNameOfWinAnsi(static_cast<int>(code)); !name.empty()) {
                    names[code] = name;
                }
            }
        }
        return names;
    }

    // Part 1 takes a font without ToUnicode as mapped when it uses the
    // MacRoman, MacExpert or WinAnsi encoding or an Identity CMap, when it
    // is a composite font of a CJK collection, or when it is a Type 1 font
    // whose codes shown name glyphs of the standard glyph list.
    bool MapsToUnicodeAtPartOne(const std::string& subtype)
    {
        QPDFObjectHandle encoding = m_font.getKey("/Encoding");
        if (subtype == "Type0") {
            QPDFObjectHandle descendants = m_font.getKey("/DescendantFonts");
            QPDFObjectHandle info = descendants.isArray() && descendants.getArrayNItems() > 0
                                        ? descendants.getArrayItem(0).getKey("/CIDSystemInfo")
                                        : QPDFObjectHandle::newNull();
            // Gives an empty string for a missing dictionary or a value that is no string, so the
            // comparisons below fail without further tests.
            const auto text = [&info](const char* key) {
                return info.isDictionary() && info.getKey(key).isString() ? info.getKey(key).getStringValue()
                                                                          : std::string();
            };
            return IsNamed(encoding, "/Identity-H") || IsNamed(encoding, "/Identity-V") ||
                   (text("/Registry") == "Adobe" && OneOf(text("/Ordering"), {"GB1", "CNS1", "Japan1", "Korea1"}));
        }
        QPDFObjectHandle base = encoding.isDictionary() ? encoding.getKey("/BaseEncoding") : encoding;
        if (IsNamed(base, "/WinAnsiEncoding") || IsNamed(base, "/MacRomanEncoding") ||
            IsNamed(base, "/MacExpertEncoding")) {
            return true;
        }
        if (subtype != "Type1" && subtype != "MMType1") {
            return false;
        }
        // The standard Latin and Symbol names, not the dingbats ones.
        const std::map<unsigned, std::string> names = GlyphNames(subtype);
        // One shown code without a name, or with a name outside the list, makes the whole font
        // count as unmapped. The caller has already ruled out an empty set of codes, for which
        // all_of would be true.
        return std::all_of(m_use.codes.begin(), m_use.codes.end(), [&names](unsigned code) {
            const auto name = names.find(code);
            return name != names.end() && !UnicodeOfGlyphName(name->second).empty();
        });
    }

    // Text of the Private Use Area means nothing to a reader without the
    // ActualText that says what it stands for.
    void CheckPrivateUse(const std::map<unsigned, std::u16string>& values, const std::map<unsigned, std::string>& names)
    {
        const auto privateUse = [](char32_t c) {
            return (c >= 0xE000 && c <= 0xF8FF) || (c >= 0xF0000 && c <= 0xFFFFD) || (c >= 0x100000 && c <= 0x10FFFD);
        };
        for (unsigned code : m_use.codesWithoutActualText) {
            std::u32string text;
            // The ToUnicode value comes before the glyph name, so a font whose glyph names are
            // private passes if its map gives real text.
            if (const auto value = values.find(code); value != values.end()) {
                text = Utf16ToCodePoints(value->second);
            } else if (const auto name = names.find(code); name != names.end()) {
                text = TextOfGlyphName(name->second, m_dingbats);
            }
            if (std::any_of(text.begin(), text.end(), privateUse)) {
                Add(Rule::UnicodePrivateUse, "code " + std::to_string(code));
                return;
            }
        }
    }

    static std::u32string Utf16ToCodePoints(const std::u16string& units)
    {
        std::u32string text;
        for (std::size_t i = 0; i < units.size(); ++i) {
            const char32_t unit = units[i];
            if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
                units[i + 1] <= 0xDFFF) {
                // Joins a surrogate pair: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 =
                // 0x1F600. Without this the private planes 15 and 16 would be missed. A surrogate
                // without its partner is kept as it is by the other branch.
                text.push_back(0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00));
                ++i;
            } else {
                text.push_back(unit);
            }
        }
        return text;
    }

    // Checks the entries the font dictionary itself must have. A wrong type or a missing name is
    // reported alone, since the width entries mean little after that. A Type0 font stops here
    // because its widths belong to its CIDFont.
    void CheckDictionary(const std::string& subtype)
    {
        const bool known = OneOf(subtype, {"Type1", "MMType1", "TrueType", "Type3", "Type0"});
        if (NameOf(m_font, "/Type") != "Font" || !known ||
            (subtype != "Type3" && !m_font.getKey("/BaseFont").isName())) {
            Add(Rule::FontDictionary, "Type, Subtype or BaseFont");
            return;
        }
        if (subtype == "Type0") {
            return;
        }
        std::string kind;
        const bool embedded = ProgramOf(m_font.getKey("/FontDescriptor"), kind).isStream();
        // Only the standard fonts without a program may leave out the width entries. Once a
        // program is embedded they are asked for like those of any other font.
        if (subtype != "Type3" && IsStandard14(m_name) && !embedded) {
            return;
        }
        QPDFObjectHandle first = m_font.getKey("/FirstChar");
        QPDFObjectHandle last = m_font.getKey("/LastChar");
        QPDFObjectHandle widths = m_font.getKey("/Widths");
        // Widths must have one entry for each code from FirstChar to LastChar, both included: 32
        // to 126 needs 95. The types are tested first, so the subtraction is made on integers
        // only.
        if (!first.isInteger() || !last.isInteger() || !widths.isArray() ||
            widths.getArrayNItems() != last.getIntValue() - first.getIntValue() + 1) {
            Add(Rule::FontDictionary, "FirstChar, LastChar or Widths");
        }
    }

    // True only when a program is embedded and its format suits the font type, so callers may read
    // it by that type. For a CIDFont, subtype is the descendant's. The missing program and the
    // mismatch are reported for visible text only, but they stop the caller either way.
    bool CheckEmbedded(QPDFObjectHandle descriptor, std::string& kind, const std::string& subtype)
    {
        QPDFObjectHandle program = ProgramOf(descriptor, kind);
        if (!program.isStream()) {
            if (m_use.visible) {
                Add(Rule::FontNotEmbedded);
            }
            return false;
        }
        // The program's format has to be the font's.
        const std::string format = kind == "FontFile3" ? NameOf(program.getDict(), "/Subtype") : kind;
        // PDF 1.7 names three formats of FontFile3 streams, whatever the font
        // shows; PDF 1.4, which part 1 builds on, only the two compact ones.
        const bool openType = m_part >= 2 && format == "OpenType";
        if (kind == "FontFile3" && !format.empty() && !openType && !OneOf(format, {"Type1C", "CIDFontType0C"})) {
            Add(Rule::FontDictionary, "a FontFile3 program of Subtype " + format);
        }
        // Type 1 fonts take a Type 1 or a bare compact program, TrueType fonts a TrueType one, and
        // each CIDFont type its own counterpart. OpenType suits them all from part 2, as openType
        // is already false at part 1.
        const bool matches =
            (OneOf(subtype, {"Type1", "MMType1"}) && (OneOf(format, {"FontFile", "Type1C"}) || openType)) ||
            (subtype == "TrueType" && (format == "FontFile2" || openType)) ||
            (subtype == "CIDFontType0" && (format == "CIDFontType0C" || openType)) ||
            (subtype == "CIDFontType2" && (format == "FontFile2" || openType));
        if (!matches && m_use.visible) {
            Add(Rule::FontNotEmbedded, "the embedded program is not of the font's type");
        }
        return matches;
    }

    void CheckSimple(const std::string& subtype)
    {
        QPDFObjectHandle descriptor = m_font.getKey("/FontDescriptor");
        std::string kind;
        // The match also settles which reader is right below: after this point a TrueType font
        // does not hold a Type 1 program, nor the reverse.
        if (!CheckEmbedded(descriptor, kind, subtype)) {
            return;
        }
        QPDFObjectHandle program = ProgramOf(descriptor, kind);
        const std::string data = StreamText(program);
        if (subtype == "TrueType") {
            CheckTrueType(descriptor, data);
            return;
        }
        if (kind == "FontFile") {
            CheckType1(descriptor, data);
            return;
        }
        // No encoding of the program is passed, so codes without a name in the dictionary stay
        // unnamed, and the CharSet check lets them pass.
        CheckCharSet(descriptor, GlyphNamesOfCodes(m_font));
        CheckCompact(data);
    }

    // The font with only the Differences of its encoding, none of its base.
    static QPDFObjectHandle DifferencesOnly(QPDFObjectHandle font)
    {
        QPDFObjectHandle copy = QPDFObjectHandle::newDictionary();
        // The copy is called Type1 so that GlyphNamesOfCodes does not fill in WinAnsi's names, as
        // it would for a TrueType font without an encoding. What comes back is then just the
        // Differences.
        copy.replaceKey("/Subtype", QPDFObjectHandle::newName("/Type1"));
        QPDFObjectHandle encoding = font.getKey("/Encoding");
        if (encoding.isDictionary() && encoding.getKey("/Differences").isArray()) {
            QPDFObjectHandle own = QPDFObjectHandle::newDictionary();
            own.replaceKey("/Differences", encoding.getKey("/Differences"));
            copy.replaceKey("/Encoding", own);
        }
        return copy;
    }

    // A simple font's compact program: the codes shown reach glyphs of
    // the program (by the encoding's glyph names, else the program's own
    // encoding) whose advances are the dictionary's widths.
    void CheckCompact(const std::string& data)
    {
        const CompactProgram program(data);
        if (!program.Valid()) {
            // A program that cannot be read is no proof of wrong widths, so this is a warning and
            // not a finding.
            if (m_use.visible) {
                m_findings.AddWarning(Rule::FontWidthsUnchecked, m_name + " (a compact font program)");
            }
            return;
        }
        const std::map<unsigned, std::string> names = GlyphNamesOfCodes(m_font);
        // The names are WinAnsi's for any base encoding: of another base only
        // those of the codes both share, and of the Differences, are sure.
        QPDFObjectHandle encoding = m_font.getKey("/Encoding");
        QPDFObjectHandle base = encoding.isDictionary() ? encoding.getKey("/BaseEncoding") : encoding;
        const bool otherBase = base.isName() && !IsNamed(base, "/WinAnsiEncoding");
        const std::map<unsigned, std::string> differences = GlyphNamesOfCodes(DifferencesOnly(m_font));
        for (unsigned code : m_use.codes) {
            // Printable ASCII is taken as common to the bases, except 39 and 96: StandardEncoding
            // has curly quotes there, WinAnsi a straight quote and a grave accent. Other codes are
            // skipped unless the Differences name them, as the WinAnsi name might be the wrong
            // one.
            if (otherBase && differences.count(code) == 0 && (code < 32 || code > 126 || code == 39 || code == 96)) {
                continue;
            }
            const auto name = names.find(code);
            const unsigned glyph = name != names.end() ? program.GlyphOfName(name->second) : program.GlyphOfCode(code);
            if (glyph == 0) {
                Add(Rule::NotdefGlyph, "code " + std::to_string(code));
                // A code that is explicitly named .notdef is a use of .notdef but no missing
                // glyph, since the font asked for just that. GlyphMissing is for visible codes
                // that meant something else or had no name.
                if (m_use.visible && (name == names.end() || name->second != ".notdef")) {
                    Add(Rule::GlyphMissing, "code " + std::to_string(code));
                }
                return;
            }
            bool found = false;
            const double width = WidthOf(m_font, code, found);
            const std::optional<double> advance = program.Advance(glyph);
            // A difference of up to one thousandth of the em is let through as rounding: 500.4
            // against 500 passes, 502 does not. A width or advance that is unknown is not
            // compared.
            if (m_use.visible && found && advance && std::fabs(*advance - width) > 1.0) {
                Add(Rule::FontWidths, "code " + std::to_string(code));
                return;
            }
        }
    }

    // A subset's CharSet names every glyph its text shows.
    void CheckCharSet(QPDFObjectHandle descriptor, const std::map<unsigned, std::string>& names)
    {
        QPDFObjectHandle charSet = descriptor.getKey("/CharSet");
        // Part 1 asks a CharSet of every subset and checks any CharSet given;
        // from part 2 a CharSet is optional, and only a subset's is checked.
        const bool checked =
            m_part == 1 ? charSet.isString() || IsSubsetName(m_name) : charSet.isString() && IsSubsetName(m_name);
        if (!checked) {
            return;
        }
        const std::set<std::string> listed = CharSetNames(charSet);
        // An empty list is never complete, so a part 1 subset without a CharSet fails even if no
        // code has a name. Unnamed codes and .notdef do not count against a list.
        bool complete = !listed.empty();
        for (unsigned code : m_use.codes) {
            const auto name = names.find(code);
            complete =
                complete && (name == names.end() || name->second == ".notdef" || listed.count(name->second) != 0);
        }
        if (!complete) {
            Add(Rule::FontCharSet);
        }
    }

    static std::set<std::string> CharSetNames(QPDFObjectHandle charSet)
    {
        const std::string listed = charSet.isString() ? charSet.getStringValue() : std::string();
        std::set<std::string> names;
        for (std::size_t p = listed.find('/'); p != std::string::npos; p = listed.find('/', p + 1)) {
            std::size_t end = p + 1;
            // A name ends at the next slash or at white space, so "/A/B" and "/A /B" both give A
            // and B.
            while (end < listed.size() && listed[end] != '/' &&
                   !std::isspace(static_cast<unsigned char>(listed[end]))) {
                ++end;
            }
            names.insert(listed.substr(p + 1, end - p - 1));
        }
        return names;
    }

    // Checks a Type 1 program in three steps: the CharSet, then the glyphs of the codes shown,
    // then their widths. The names come from the dictionary's Differences over the program's own
    // encoding, so all three steps see the same names.
    void CheckType1(QPDFObjectHandle descriptor, const std::string& data)
    {
        const std::map<std::string, std::string> glyphs = CharStrings(data);
        const std::map<unsigned, std::string> builtin = BuiltinEncoding(data);
        const std::map<unsigned, std::string> names = GlyphNamesOfCodes(m_font, builtin);
        CheckCharSet(descriptor, names);
        // Over the program's own encoding a code that neither it nor the
        // Differences name selects .notdef, as the program's encoding array
        // holds .notdef wherever it names nothing. Over a named base the names
        // here are WinAnsi's, so an unnamed code is left unjudged.
        QPDFObjectHandle encoding = m_font.getKey("/Encoding");
        QPDFObjectHandle base = encoding.isDictionary() ? encoding.getKey("/BaseEncoding") : encoding;
        const bool unnamedIsNotdef = !base.isName() && !builtin.empty();
        // An empty glyph map means the CharStrings could not be read. The loop then runs over an
        // empty set, since otherwise every code would be reported as missing.
        for (unsigned code : glyphs.empty() ? std::set<unsigned>{} : m_use.codes) {
            const auto name = names.find(code);
            if (name == names.end() && unnamedIsNotdef) {
                Add(Rule::NotdefGlyph, "code " + std::to_string(code));
                break;
            }
            // Selecting a name the program does not hold shows .notdef, so both cases count as its
            // use. Only a real name that is absent is also reported as missing, and only for
            // visible text.
            if (name != names.end() && (name->second == ".notdef" || glyphs.count(name->second) == 0)) {
                Add(Rule::NotdefGlyph, "code " + std::to_string(code));
                if (name->second != ".notdef" && m_use.visible) {
                    Add(Rule::GlyphMissing, "code " + std::to_string(code) + " (" + name->second + ")");
                }
                break;
            }
        }
        if (glyphs.empty() || !m_use.visible) {
            return;
        }
        CompareWidths(names, [&glyphs](const std::string& name) {
            const auto glyph = glyphs.find(name);
            return glyph == glyphs.end() ? std::nullopt : CharStringWidth(glyph->second);
        });
    }

    // The widths of the codes shown, named by `names`, against the advances
    // the program gives those glyph names; the first that differs is a finding.
    void CompareWidths(const std::map<unsigned, std::string>& names,
                       const std::function<std::optional<double>(const std::string&)>& advanceOf)
    {
        for (unsigned code : m_use.codes) {
            const auto name = names.find(code);
            bool found = false;
            const double width = WidthOf(m_font, code, found);
            // A code without a name or a Widths entry is passed over: there is nothing to compare,
            // and missing entries belong to other checks.
            if (name == names.end() || !found) {
                continue;
            }
            const std::optional<double> advance = advanceOf(name->second);
            if (advance && std::fabs(*advance - width) > 1.0) {
                Add(Rule::FontWidths, "code " + std::to_string(code));
                return;
            }
        }
    }

    // First judges the encoding, by different rules for symbolic and other fonts, and then the
    // glyph and width of each code. The encoding rules apply even if the program cannot be read,
    // but the glyph part needs a valid one.
    void CheckTrueType(QPDFObjectHandle descriptor, const std::string& data)
    {
        const Sfnt sfnt(data);
        const bool symbolic = (static_cast<int>(NumberOf(descriptor, "/Flags", 0)) & kFlagSymbolic) != 0;
        QPDFObjectHandle encoding = m_font.getKey("/Encoding");
        if (symbolic) {
            if (!encoding.isNull()) {
                Add(Rule::TrueTypeSymbolic, "a symbolic font with an Encoding");
            }
            // A symbolic font needs exactly one cmap subtable, so that there is no doubt which one
            // its codes use. From part 2 several are accepted if one is (3,0), which GlyphOf tries
            // for symbolic fonts.
            if (sfnt.Valid() && sfnt.Subtables().size() != 1 && !(m_part >= 2 && sfnt.HasSubtable(3, 0))) {
                Add(Rule::TrueTypeSymbolic, "its cmap");
            }
        } else {
            QPDFObjectHandle base = encoding.isDictionary() ? encoding.getKey("/BaseEncoding") : encoding;
            const bool standard = IsNamed(base, "/WinAnsiEncoding") || IsNamed(base, "/MacRomanEncoding");
            const bool differences = encoding.isDictionary() && encoding.hasKey("/Differences");
            bool namesKnown = true;
            if (differences) {
                QPDFObjectHandle list = encoding.getKey("/Differences");
                for (int i = 0; list.isArray() && i < list.getArrayNItems(); ++i) {
                    if (list.getArrayItem(i).isName() &&
                        UnicodeOfGlyphName(list.getArrayItem(i).getName().substr(1)).empty()) {
                        namesKnown = false;
                    }
                }
            }
            // At part 1 any Differences fail. From part 2 they need known names and a (3,1)
            // subtable to look them up in. If the program is not valid, its cmap is not held
            // against the font.
            const bool differencesAllowed =
                !differences || (m_part >= 2 && namesKnown && (!sfnt.Valid() || sfnt.HasSubtable(3, 1)));
            // From part 2 Differences of known names need no base encoding.
            const bool encodingAllowed = standard || (m_part >= 2 && differences);
            if (!encodingAllowed || !differencesAllowed) {
                Add(Rule::TrueTypeEncoding);
            } else if (m_part >= 2 && sfnt.Valid() && sfnt.Subtables().empty()) {
                Add(Rule::TrueTypeEncoding, "its program has no cmap");
            }
        }
        if (!sfnt.Valid()) {
            return;
        }
        const std::map<unsigned, std::string> names = GlyphNamesOfCodes(m_font);
        bool notdef = false;
        for (unsigned code : m_use.codes) {
            bool found = false;
            const double width = WidthOf(m_font, code, found);
            const unsigned glyph = GlyphOf(sfnt, code, symbolic, names);
            // Only the first code without a glyph is reported, but the loop goes on because a
            // later code may have a wrong width. A program without any subtable is left out here,
            // as its codes would all give 0.
            if (glyph == 0 && !sfnt.Subtables().empty() && !notdef) {
                Add(Rule::NotdefGlyph, "code " + std::to_string(code));
                if (m_use.visible) {
                    Add(Rule::GlyphMissing, "code " + std::to_string(code));
                }
                notdef = true;
            }
            if (!found || glyph == 0 || !m_use.visible) {
                continue;
            }
            const std::optional<double> advance = sfnt.Advance(glyph);
            if (advance && std::fabs(*advance - width) > 1.0) {
                Add(Rule::FontWidths, "code " + std::to_string(code));
                return;
            }
        }
    }

    void CheckType3Widths()
    {
        QPDFObjectHandle procs = m_font.getKey("/CharProcs");
        if (!procs.isDictionary() || !m_use.visible) {
            return;
        }
        const std::map<unsigned, std::string> names = GlyphNamesOfCodes(m_font);
        // A Type 3 font's glyphs are its procedures: a code shown that names none draws nothing.
        for (unsigned code : m_use.codes) {
            const auto name = names.find(code);
            // The name becomes a key of CharProcs by putting the slash back. CompareWidths below
            // still runs after this finding, and codes without a procedure give it no advance to
            // compare.
            if (name == names.end() || !procs.getKey("/" + name->second).isStream()) {
                Add(Rule::GlyphMissing, "code " + std::to_string(code) + " has no glyph procedure");
                break;
            }
        }
        // The operand of d0 or d1 and the Widths entries are both in the Type 3 font's glyph
        // space, so they are compared without scaling.
        CompareWidths(names, [&procs](const std::string& name) {
            QPDFObjectHandle proc = procs.getKey("/" + name);
            return proc.isStream() ? GlyphProcWidth(proc) : std::nullopt;
        });
    }

    // The wx operand of a glyph procedure's d0 or d1.
    static std::optional<double> GlyphProcWidth(QPDFObjectHandle proc)
    {
        class FirstOperator final : public QPDFObjectHandle::ParserCallbacks {
        public:
            void handleObject(QPDFObjectHandle object) override
            {
                // Only the first operator counts, as d0 or d1 must open a glyph procedure. Later
                // objects are ignored, so a d0 further on does not become the width.
                if (done) {
                    return;
                }
                if (!object.isOperator()) {
                    operands.push_back(object);
                    return;
                }
                const std::string op = object.getOperatorValue();
                if ((op == "d0" || op == "d1") && !operands.empty() && operands[0].isNumber()) {
                    width = operands[0].getNumericValue();
                }
                done = true;
            }
            void handleEOF() override {}
            std::vector<QPDFObjectHandle> operands;
            std::optional<double> width;
            bool done = false;
        } reader;
        try {
            proc.parseAsContents(&reader);
        } catch (const std::exception&) {
            // A procedure that cannot be parsed gives no width, and so no width finding; the check
            // goes on with the other codes.
            return std::nullopt;
        }
        return reader.width;
    }

    // Goes from the Type0 font to its single CIDFont, which holds the descriptor, the widths and
    // the glyph map. The CMap is checked before the program, so its findings appear even when
    // nothing is embedded. The CIDSet comes last, and several returns there end only that part.
    void CheckComposite()
    {
        QPDFObjectHandle descendants = m_font.getKey("/DescendantFonts");
        QPDFObjectHandle cid = descendants.isArray() && descendants.getArrayNItems() > 0 ? descendants.getArrayItem(0)
                                                                                         : QPDFObjectHandle::newNull();
        if (!cid.isDictionary()) {
            Add(Rule::FontDictionary, "DescendantFonts");
            return;
        }
        const std::string subtype = NameOf(cid, "/Subtype");
        if (!OneOf(subtype, {"CIDFontType0", "CIDFontType2"})) {
            Add(Rule::FontDictionary, "the CIDFont's Subtype");
            return;
        }
        CheckCMap(cid);
        if (subtype == "CIDFontType2" && m_use.visible) {
            QPDFObjectHandle map = cid.getKey("/CIDToGIDMap");
            // A CIDFont of type 2 must state how CIDs become TrueType glyphs, even when they are
            // equal. An absent map is reported here, although the glyph checks below read it as
            // the identity.
            if (!map.isStream() && !IsNamed(map, "/Identity")) {
                Add(Rule::FontCidToGidMap);
            }
        }
        QPDFObjectHandle descriptor = cid.getKey("/FontDescriptor");
        std::string kind;
        if (!CheckEmbedded(descriptor, kind, subtype)) {
            return;
        }
        if (kind == "FontFile2") {
            CheckCidNotdef(Sfnt(StreamText(ProgramOf(descriptor, kind))), cid.getKey("/CIDToGIDMap"));
        } else if (kind == "FontFile3" &&
                   NameOf(ProgramOf(descriptor, kind).getDict(), "/Subtype") == "CIDFontType0C") {
            CheckCompactCids(CompactProgram(StreamText(ProgramOf(descriptor, kind))));
        }
        CheckCidWidths(cid, descriptor, kind);
        QPDFObjectHandle cidSet = descriptor.getKey("/CIDSet");
        // A CIDSet is demanded only of a subset at part 1. At other parts, or for a font that is
        // no subset, one that is present is still checked for completeness.
        const bool required = m_part == 1 && IsSubsetName(m_name);
        if (!cidSet.isStream() && !required) {
            return;
        }
        const std::string bits = cidSet.isStream() ? StreamText(cidSet) : std::string();
        if (bits.empty()) {
            Add(Rule::FontCidSet, cidSet.isStream() ? "an empty CIDSet" : "no CIDSet");
            return;
        }
        const auto listed = [&bits](unsigned cid) {
            // The bits run from the highest in each byte: CID 10 is in byte 1 under the mask 0x80
            // >> 2 = 0x20. CIDs beyond the stream's end count as not listed.
            return cid / 8 < bits.size() && (static_cast<unsigned char>(bits[cid / 8]) & (0x80u >> (cid % 8))) != 0;
        };
        if (kind != "FontFile2") {
            const std::optional<Cff> cff = ReadCff(StreamText(ProgramOf(descriptor, kind)));
            // Only a CID-keyed program has CIDs in its charset; for a named font the numbers are
            // string identifiers and would be compared wrongly. CID 0 is not in the charset, so it
            // is not demanded.
            for (unsigned id : cff && cff->cidKeyed ? cff->charset : std::vector<unsigned>{}) {
                if (!listed(id)) {
                    Add(Rule::FontCidSet, "CID " + std::to_string(id) + " is not identified");
                    return;
                }
            }
            return;
        }
        // A TrueType program's glyphs with outlines are its CIDs (through an identity map).
        QPDFObjectHandle map = cid.getKey("/CIDToGIDMap");
        // With a map stream the glyph numbers are not the CIDs, so the set cannot be compared with
        // the glyphs one to one.
        if (!IsNamed(map, "/Identity") && !map.isNull()) {
            return;
        }
        const Sfnt sfnt(StreamText(ProgramOf(descriptor, kind)));
        for (unsigned glyph = 1; glyph < sfnt.GlyphCount() && glyph < 65536; ++glyph) {
            // Glyphs without an outline may be left out of the set, since subsetting tools often
            // keep their numbers while emptying them. The cheap bit test comes first, so outlines
            // are looked up only for CIDs not listed.
            if (!listed(glyph) && sfnt.HasOutline(glyph)) {
                Add(Rule::FontCidSet, "CID " + std::to_string(glyph) + " is not identified");
                return;
            }
        }
    }

    // The W (or DW) widths of the CIDs shown against the program's advances
    // (a TrueType program's through the CIDToGIDMap), the CIDs those of the
    // codes through the font's CMap.
    void CheckCidWidths(QPDFObjectHandle cid, QPDFObjectHandle descriptor, const std::string& kind)
    {
        if (!m_use.visible || m_use.codes.empty()) {
            return;
        }
        std::string programKind;
        QPDFObjectHandle file = ProgramOf(descriptor, programKind);
        const std::string data = StreamText(file);
        const std::string format = kind == "FontFile3" ? NameOf(file.getDict(), "/Subtype") : kind;
        // A Type 2 CIDFont's OpenType program is read as its TrueType one is;
        // a Type 0 CIDFont's as a compact program.
        const bool sfntOutlines =
            kind == "FontFile2" || (format == "OpenType" && NameOf(cid, "/Subtype") == "CIDFontType2");
        // By this point the format has passed CheckEmbedded. An OpenType program that is not read
        // through its TrueType tables is therefore handed to the compact reader.
        const bool compact = !sfntOutlines && (format == "CIDFontType0C" || format == "OpenType");
        std::optional<CompactProgram> program;
        if (compact) {
            program.emplace(data);
        }
        if (!sfntOutlines && !(program && program->Valid())) {
            m_findings.AddWarning(Rule::FontWidthsUnchecked, m_name + " (a CIDFont of this program)");
            return;
        }
        const std::optional<std::set<unsigned>> shown = ShownCids();
        if (!shown) {
            m_findings.AddWarning(Rule::FontWidthsUnchecked, m_name + " (a CMap that cannot be read)");
            return;
        }
        const std::set<unsigned>& cids = *shown;
        std::map<unsigned, double> widths;
        QPDFObjectHandle w = cid.getKey("/W");
        // W mixes two forms: [10 [500 600] 20 22 700] gives CID 10 the width 500, CID 11 the width
        // 600, and CIDs 20 to 22 the width 700. The first takes two entries, the second three, and
        // anything else ends the reading with what was gathered.
        for (int i = 0; w.isArray() && i + 1 < w.getArrayNItems();) {
            QPDFObjectHandle first = w.getArrayItem(i);
            QPDFObjectHandle next = w.getArrayItem(i + 1);
            if (!first.isNumber()) {
                break;
            }
            const auto start = static_cast<unsigned>(first.getNumericValue());
            if (next.isArray()) {
                for (int k = 0; k < next.getArrayNItems() && k < 65536; ++k) {
                    if (next.getArrayItem(k).isNumber()) {
                        widths[start + static_cast<unsigned>(k)] = next.getArrayItem(k).getNumericValue();
                    }
                }
                i += 2;
            } else if (i + 2 < w.getArrayNItems() && next.isNumber() && w.getArrayItem(i + 2).isNumber()) {
                const auto end = static_cast<unsigned>(next.getNumericValue());
                // The cap of 65536 entries keeps a huge end value in the file from filling memory.
                for (unsigned c = start; c <= end && c - start < 65536; ++c) {
                    widths[c] = w.getArrayItem(i + 2).getNumericValue();
                }
                i += 3;
            } else {
                break;
            }
        }
        // CIDs that W does not mention have the default width, which is 1000 where the CIDFont
        // gives none. They are compared like the others.
        const double fallback = NumberOf(cid, "/DW", 1000);
        // The TrueType reader gets an empty string for a compact program, so it parses nothing.
        // The advances then come from the compact reader alone.
        const Sfnt sfnt(compact ? std::string() : data);
        QPDFObjectHandle map = cid.getKey("/CIDToGIDMap");
        // A compact program is read by CID.
        const std::optional<std::string> gids =
            map.isStream() && !compact ? std::optional<std::string>(StreamText(map)) : std::nullopt;
        for (unsigned code : cids) {
            const unsigned glyph = GlyphOfCid(gids, code);
            const auto found = widths.find(code);
            const double width = found == widths.end() ? fallback : found->second;
            // Glyph 0 has no advance to compare here, as a CID that leads to it is the business of
            // the .notdef checks.
            const std::optional<double> advance =
                glyph == 0 ? std::nullopt : (compact ? program->AdvanceOfCid(glyph) : sfnt.Advance(glyph));
            if (advance && std::fabs(*advance - width) > 1.0) {
                Add(Rule::FontWidths, "CID " + std::to_string(code));
                return;
            }
        }
    }

    // The CIDs of the codes shown: the codes themselves through an Identity
    // CMap, else those the font's CMap gives the strings shown; nullopt when
    // the CMap cannot be read.
    const std::optional<std::set<unsigned>>& ShownCids()
    {
        if (m_cidsRead) {
            return m_cids;
        }
        // Set before the reading is tried, so that a CMap that cannot be read is also tried only
        // once. The unset m_cids then repeats the answer to each later caller.
        m_cidsRead = true;
        QPDFObjectHandle encoding = m_font.getKey("/Encoding");
        if (IsNamed(encoding, "/Identity-H") || IsNamed(encoding, "/Identity-V")) {
            m_cids = m_use.codes;
            return m_cids;
        }
        const std::optional<CidCMap> cmap = CidCMap::Of(encoding);
        if (cmap) {
            m_cids.emplace();
            // The strings are needed here and not the set of codes, because the CMap itself
            // decides how many bytes of a string make up one code.
            for (const std::string& shown : m_use.strings) {
                for (unsigned id : cmap->Cids(shown)) {
                    m_cids->insert(id);
                }
            }
        }
        return m_cids;
    }

    // CID 0 and the CIDs a compact program lacks are .notdef.
    void CheckCompactCids(const CompactProgram& program)
    {
        const std::optional<std::set<unsigned>>& cids = ShownCids();
        if (!program.Valid() || !cids) {
            return;
        }
        for (unsigned code : *cids) {
            if (code == 0 || !program.Advance(code)) {
                Add(Rule::NotdefGlyph, "CID " + std::to_string(code));
                if (code != 0 && m_use.visible) {
                    Add(Rule::GlyphMissing, "CID " + std::to_string(code));
                }
                return;
            }
        }
    }

    // The glyph of a CID through a CIDToGIDMap stream's data (none: the identity).
    static unsigned GlyphOfCid(const std::optional<std::string>& gids, unsigned cid)
    {
        if (!gids) {
            return cid;
        }
        // The map holds two bytes for each CID, the high one first: CID 5 is read from bytes 10
        // and 11, and 0x01 0x02 there means glyph 258. A CID beyond the map's end gets glyph 0.
        return cid * 2 + 1 < gids->size() ? (static_cast<unsigned char>((*gids)[cid * 2]) << 8) |
                                                static_cast<unsigned char>((*gids)[cid * 2 + 1])
                                          : 0;
    }

    // CID 0, and CIDs whose glyph (through the CIDToGIDMap) is glyph 0 or
    // beyond the program's glyphs, are .notdef.
    void CheckCidNotdef(const Sfnt& sfnt, QPDFObjectHandle gidMap)
    {
        const std::optional<std::set<unsigned>>& cids = ShownCids();
        // Nothing is judged when the CIDs are unknown or the map is neither absent, Identity nor a
        // stream, as the glyphs could not be told.
        if (!cids || !(gidMap.isNull() || IsNamed(gidMap, "/Identity") || gidMap.isStream())) {
            return;
        }
        const std::optional<std::string> gids =
            gidMap.isStream() ? std::optional<std::string>(StreamText(gidMap)) : std::nullopt;
        for (unsigned code : *cids) {
            const unsigned glyph = GlyphOfCid(gids, code);
            const bool beyond = sfnt.Valid() && glyph >= sfnt.GlyphCount();
            if (code == 0 || glyph == 0 || beyond) {
                Add(Rule::NotdefGlyph, "CID " + std::to_string(code));
                // A glyph number beyond the program is a missing glyph. CID 0 or a map entry of 0
                // inside the program selects .notdef on purpose, so it is reported just as that.
                if (beyond && m_use.visible) {
                    Add(Rule::GlyphMissing, "CID " + std::to_string(code));
                }
                return;
            }
        }
    }

    // Checks the font's CMap by how it is given. Identity CMaps need no more tests, another name
    // must be a predefined one and from part 2, and a stream is compared with the CIDFont and
    // examined for its base CMap, WMode and largest CID.
    void CheckCMap(QPDFObjectHandle cid)
    {
        QPDFObjectHandle encoding = m_font.getKey("/Encoding");
        if (IsNamed(encoding, "/Identity-H") || IsNamed(encoding, "/Identity-V")) {
            return;
        }
        const SystemInfo font = SystemInfo::Of(cid.getKey("/CIDSystemInfo"));
        if (encoding.isName()) {
            // Parts 2 and 3 take the predefined CMaps without their programs.
            const std::string name = encoding.getName().substr(1);
            const std::string collection = CollectionOfPredefinedCMap(name);
            if (m_part == 1 || collection.empty()) {
                Add(Rule::FontCMapEmbedded, name);
                return;
            }
            // A predefined CMap's Supplement is its installed file's; without the file it is not compared.
            const std::optional<long long> supplement = CidCMap::PredefinedSupplement(name);
            CheckSystemInfo(font, SystemInfo{"Adobe", collection, supplement}, supplement.has_value(), name);
            return;
        }
        if (!encoding.isStream()) {
            Add(Rule::FontCMapEmbedded);
            return;
        }
        CheckSystemInfo(font, SystemInfo::Of(encoding.getDict().getKey("/CIDSystemInfo")), true, std::string());
        const std::string program = StreamText(encoding);
        CheckUsedCMap(encoding, program);
        const std::size_t wmode = program.find("/WMode");
        // The writing direction is stated in the stream's dictionary and again in the CMap
        // program, and the two must agree. The comparison is made only when both are there. The 6
        // is the length of "/WMode".
        if (wmode != std::string::npos && encoding.getDict().getKey("/WMode").isInteger() &&
            std::atoi(program.c_str() + wmode + 6) != encoding.getDict().getKey("/WMode").getIntValue()) {
            Add(Rule::FontCMapEmbedded, "its WMode");
        }
        CheckCidLimit(program);
    }

    // The character collection a CIDFont or a CMap is made for. Missing or mistyped strings are
    // empty and a missing Supplement is nullopt, so that the comparison can tell absence from the
    // valid value 0.
    struct SystemInfo {
        std::string registry;
        std::string ordering;
        std::optional<long long> supplement;

        static SystemInfo Of(QPDFObjectHandle info)
        {
            const auto text = [&info](const char* key) {
                QPDFObjectHandle value = info.isDictionary() ? info.getKey(key) : QPDFObjectHandle::newNull();
                return value.isString() ? value.getStringValue() : std::string();
            };
            QPDFObjectHandle supplement =
                info.isDictionary() ? info.getKey("/Supplement") : QPDFObjectHandle::newNull();
            return SystemInfo{text("/Registry"), text("/Ordering"),
                              supplement.isInteger() ? std::optional<long long>(supplement.getIntValue())
                                                     : std::nullopt};
        }
    };

    // The CIDFont's Registry and Ordering are the CMap's; from part 2 both
    // give a Supplement, the CIDFont's at most the CMap's (`compare` false:
    // the CMap's is not known).
    void CheckSystemInfo(const SystemInfo& font, const SystemInfo& cmap, bool compare, const std::string& name)
    {
        // An empty Registry or Ordering of the CIDFont fails even if the CMap's is empty too,
        // since two absent values are no agreement.
        if (font.registry.empty() || font.ordering.empty() || font.registry != cmap.registry ||
            font.ordering != cmap.ordering) {
            Add(Rule::FontCidSystemInfo, name);
        } else if (m_part >= 2 && (!font.supplement || (compare && !cmap.supplement))) {
            // This branch must come before the next one: it guarantees that both supplements have
            // values when they are read there.
            Add(Rule::FontCidSystemInfo, "a Supplement is missing");
        } else if (m_part >= 2 && compare && *font.supplement > *cmap.supplement) {
            // The CIDFont may not need characters of a later supplement than its CMap gives.
            Add(Rule::FontCidSystemInfo, "its Supplement exceeds the CMap's");
        }
    }

    // From part 2 an embedded CMap may build on a predefined CMap only
    // (its UseCMap entry, or "/Name usecmap" in the program).
    void CheckUsedCMap(QPDFObjectHandle encoding, const std::string& program)
    {
        if (m_part == 1) {
            return;
        }
        QPDFObjectHandle used = encoding.getDict().getKey("/UseCMap");
        std::string name = used.isName() ? used.getName().substr(1) : std::string();
        if (used.isStream()) {
            name = NameOf(used.getDict(), "/CMapName");
        }
        const std::size_t at = program.find("usecmap");
        if (name.empty() && at != std::string::npos) {
            // The operand stands before the operator, as in "/GBK-EUC-H usecmap", so the name is
            // found by searching backwards for the nearest slash. The program is consulted only
            // when the dictionary gave no name.
            const std::size_t slash = program.rfind('/', at);
            if (slash != std::string::npos) {
                name = program.substr(slash + 1, program.find_first_of(" \t\r\n", slash) - slash - 1);
            }
        }
        // A CMap is used if either the entry or the operator is there. If no name could be found
        // for it, the empty name is not predefined and is reported as well.
        if ((!used.isNull() || at != std::string::npos) && !IsPredefinedCMap(name)) {
            Add(Rule::FontCMapEmbedded, "it uses the CMap " + name);
        }
    }

    // CIDs of cidrange and cidchar entries beyond 65535.
    void CheckCidLimit(const std::string& program)
    {
        for (const char* section : {"begincidrange", "begincidchar"}) {
            const bool range = std::string(section) == "begincidrange";
            // A program may have many sections of each kind, and each one ends at its own "endcid"
            // word. A section without an end is not read.
            for (std::size_t p = program.find(section); p != std::string::npos; p = program.find(section, p + 1)) {
                const std::size_t end = program.find("endcid", p);
                std::size_t q = p + std::strlen(section);
                while (q < end && end != std::string::npos) {
                    const std::size_t open1 = program.find('<', q);
                    if (open1 == std::string::npos || open1 >= end) {
                        break;
                    }
                    const std::size_t close1 = program.find('>', open1);
                    const unsigned long low = std::strtoul(program.c_str() + open1 + 1, nullptr, 16);
                    unsigned long high = low;
                    std::size_t after = close1 + 1;
                    if (range) {
                        const std::size_t open2 = program.find('<', after);
                        const std::size_t close2 = open2 == std::string::npos ? open2 : program.find('>', open2);
                        if (close2 == std::string::npos || close2 >= end) {
                            break;
                        }
                        // A range entry has two codes before its CID, a cidchar entry just one,
                        // for which high stays equal to low.
                        high = std::strtoul(program.c_str() + open2 + 1, nullptr, 16);
                        after = close2 + 1;
                    }
                    char* next = nullptr;
                    const unsigned long cid = std::strtoul(program.c_str() + after, &next, 10);
                    // Only the first CID of a range is written, so the last one is that plus the
                    // range's length: <0000> <00FF> 65300 ends at 65555, beyond the limit. A range
                    // whose end lies below its start counts by its first CID only.
                    if (cid + (high >= low ? high - low : 0) > 65535) {
                        m_findings.Add(Rule::LimitCid, m_name, m_use.page);
                        return;
                    }
                    q = static_cast<std::size_t>(next - program.c_str());
                }
            }
        }
    }

    const FontUse& m_use;
    QPDFObjectHandle m_font;
    Findings& m_findings;
    int m_part;
    std::string m_name;
    // A dingbats font's glyph names have the dingbats list's values.
    bool m_dingbats = false;
    // A composite font's CIDs shown, read once.
    bool m_cidsRead = false;
    // Stays unset until ShownCids has run, and also afterwards if the CMap cannot be read. The
    // checks go through ShownCids and do not read this field directly.
    std::optional<std::set<unsigned>> m_cids;
};

} // namespace

void CheckFonts(const std::vector<FontUse>& fonts, Findings& findings)
{
    for (const FontUse& use : fonts) {
        FontChecker(use, findings).Run();
    }
}

// Gives the advance the embedded program has for each code from FirstChar to LastChar, found in
// the same way as the checks above find it. Codes without a glyph or a readable width are left
// out, so callers must not expect an entry for each code.
std::map<unsigned, double> ProgramWidths(QPDFObjectHandle font)
{
    std::map<unsigned, double> widths;
    std::string kind;
    QPDFObjectHandle descriptor = font.getKey("/FontDescriptor");
    QPDFObjectHandle program = ProgramOf(descriptor, kind);
    const long long first = static_cast<long long>(NumberOf(font, "/FirstChar", 0));
    // The default of -1 makes the range empty, so a font without LastChar yields no widths.
    const long long last = static_cast<long long>(NumberOf(font, "/LastChar", -1));
    // Simple fonts have one-byte codes, so a range outside 0 to 255 is refused as a whole and not
    // cut to fit.
    if (!program.isStream() || first < 0 || last > 255) {
        return widths;
    }
    const std::string data = StreamText(program);
    // Only TrueType and plain Type 1 programs are read. For a compact program, or a TrueType
    // program in a font of another type, the result is empty.
    if (kind == "FontFile2" && NameOf(font, "/Subtype") == "TrueType") {
        const Sfnt sfnt(data);
        const bool symbolic = (static_cast<int>(NumberOf(descriptor, "/Flags", 0)) & kFlagSymbolic) != 0;
        const std::map<unsigned, std::string> names = GlyphNamesOfCodes(font);
        for (long long code = first; code <= last && sfnt.Valid(); ++code) {
            const unsigned glyph = GlyphOf(sfnt, static_cast<unsigned>(code), symbolic, names);
            if (const std::optional<double> advance = glyph != 0 ? sfnt.Advance(glyph) : std::nullopt) {
                widths[static_cast<unsigned>(code)] = *advance;
            }
        }
    } else if (kind == "FontFile") {
        const std::map<std::string, std::string> glyphs = CharStrings(data);
        const std::map<unsigned, std::string> names = GlyphNamesOfCodes(font, BuiltinEncoding(data));
        for (long long code = first; code <= last; ++code) {
            const auto name = names.find(static_cast<unsigned>(code));
            // A code without a name is given the end iterator of glyphs, so one test below covers
            // both an unnamed code and a name the program does not hold.
            const auto glyph = name == names.end() ? glyphs.end() : glyphs.find(name->second);
            if (const std::optional<double> advance =
                    glyph != glyphs.end() ? CharStringWidth(glyph->second) : std::nullopt) {
                widths[static_cast<unsigned>(code)] = *advance;
            }
        }
    }
    return widths;
}

} // namespace archivon
