// TrueType fonts of the system: found with fontconfig, read for the
// metrics a simple font dictionary needs, and subset with HarfBuzz.
#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace archivon {

// The code point of a WinAnsi code (0: none), and the code of a code point ('?': none).
uint32_t UnicodeOfWinAnsi(int code);
char WinAnsiOfUnicode(uint32_t c);
// The code point of a MacRoman code (0: none).
uint32_t UnicodeOfMacRoman(int code);
// UTF-8 text in WinAnsi codes.
std::string ToWinAnsi(const std::string& utf8);

// The TrueType (glyf) font file fontconfig matches best for the family and
// style, with the family the file names; none for another format.
struct SystemFont {
    std::string path;
    std::string family;
};
std::optional<SystemFont> FindSystemFont(const std::string& family, bool bold, bool italic);
// The Type 1 font file (PFA or PFB) of the family fontconfig matches best
// for the family and style, among those with their metrics file (AFM)
// beside them.
std::optional<SystemFont> FindType1Font(const std::string& family, bool bold, bool italic);
// The metrics file beside a Type 1 program.
std::string MetricsFileOf(const std::string& program);

// The font program reduced to the glyphs of the code points (and what they
// need); the program unchanged when HarfBuzz cannot subset it.
std::string SubsetFont(const std::string& program, const std::set<uint32_t>& codePoints);

// The metrics of a TrueType file that a simple font dictionary needs.
class TrueType {
public:
    static std::optional<TrueType> Load(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            return std::nullopt;
        }
        TrueType font;
        font.m_data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (!font.Parse()) {
            return std::nullopt;
        }
        return font;
    }

    const std::string& Data() const { return m_data; }
    int UnitsPerEm() const { return m_unitsPerEm; }
    int Ascent() const { return Scaled(m_ascent); }
    int Descent() const { return Scaled(m_descent); }
    std::vector<int> BoundingBox() const
    {
        return {Scaled(m_box[0]), Scaled(m_box[1]), Scaled(m_box[2]), Scaled(m_box[3])};
    }
    // The advance of a character in thousandths of the font size.
    int Width(uint32_t c) const
    {
        const unsigned glyph = Glyph(c);
        if (m_metrics == 0) {
            return 0;
        }
        const unsigned index = glyph < m_metrics ? glyph : m_metrics - 1;
        return Scaled(static_cast<int>(U16(m_hmtx + index * 4)));
    }

private:
    unsigned U16(std::size_t at) const
    {
        return at + 2 <= m_data.size()
                   ? (static_cast<unsigned char>(m_data[at]) << 8) | static_cast<unsigned char>(m_data[at + 1])
                   : 0;
    }
    int S16(std::size_t at) const { return static_cast<int16_t>(U16(at)); }
    uint32_t U32(std::size_t at) const { return (static_cast<uint32_t>(U16(at)) << 16) | U16(at + 2); }
    int Scaled(int units) const { return m_unitsPerEm > 0 ? units * 1000 / m_unitsPerEm : units; }

    std::size_t Table(const char* tag) const
    {
        const unsigned count = U16(4);
        for (unsigned i = 0; i < count; ++i) {
            const std::size_t entry = 12 + i * 16;
            if (m_data.compare(entry, 4, tag) == 0) {
                return U32(entry + 8);
            }
        }
        return 0;
    }

    bool Parse()
    {
        const std::size_t head = Table("head");
        const std::size_t hhea = Table("hhea");
        m_hmtx = Table("hmtx");
        const std::size_t cmap = Table("cmap");
        if (head == 0 || hhea == 0 || m_hmtx == 0 || cmap == 0) {
            return false;
        }
        m_unitsPerEm = static_cast<int>(U16(head + 18));
        for (int i = 0; i < 4; ++i) {
            m_box[i] = S16(head + 36 + static_cast<std::size_t>(i) * 2);
        }
        m_ascent = S16(hhea + 4);
        m_descent = S16(hhea + 6);
        m_metrics = U16(hhea + 34);
        for (unsigned i = 0, count = U16(cmap + 2); i < count; ++i) {
            const std::size_t record = cmap + 4 + i * 8;
            if (U16(record) == 3 && U16(record + 2) == 1) {
                m_format4 = cmap + U32(record + 4);
            }
        }
        return m_format4 != 0 && U16(m_format4) == 4 && m_unitsPerEm > 0 && Table("glyf") != 0;
    }

    unsigned Glyph(uint32_t c) const
    {
        const unsigned segments = U16(m_format4 + 6) / 2;
        const std::size_t ends = m_format4 + 14;
        const std::size_t starts = ends + segments * 2 + 2;
        const std::size_t deltas = starts + segments * 2;
        const std::size_t offsets = deltas + segments * 2;
        for (unsigned s = 0; s < segments; ++s) {
            if (c > U16(ends + s * 2) || c < U16(starts + s * 2)) {
                continue;
            }
            const unsigned offset = U16(offsets + s * 2);
            if (offset == 0) {
                return (c + U16(deltas + s * 2)) & 0xFFFF;
            }
            const unsigned glyph = U16(offsets + s * 2 + offset + (c - U16(starts + s * 2)) * 2);
            return glyph == 0 ? 0 : (glyph + U16(deltas + s * 2)) & 0xFFFF;
        }
        return 0;
    }

    std::string m_data;
    int m_unitsPerEm = 0;
    int m_ascent = 0;
    int m_descent = 0;
    int m_box[4] = {0, 0, 0, 0};
    unsigned m_metrics = 0;
    std::size_t m_hmtx = 0;
    std::size_t m_format4 = 0;
};

} // namespace archivon
