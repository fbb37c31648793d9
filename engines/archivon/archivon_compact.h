// What the font rules read of a compact (CFF) or OpenType font program:
// its glyphs by name, by the program's own encoding and (CID-keyed
// programs) by CID, and their advances.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace archivon {

class CompactProgram {
public:
    explicit CompactProgram(std::string data);
    ~CompactProgram();
    CompactProgram(const CompactProgram&) = delete;
    CompactProgram& operator=(const CompactProgram&) = delete;

    bool Valid() const;
    // The glyph of a glyph name; 0 for none.
    unsigned GlyphOfName(const std::string& name) const;
    // The glyph the program's own encoding gives a code; 0 for none.
    unsigned GlyphOfCode(unsigned code) const;
    // The advance of a glyph (of a CID, for a CID-keyed program) in
    // thousandths of the em; none for a glyph the program lacks.
    std::optional<double> Advance(unsigned glyph) const;
    // The advance of a CIDFont's CID: in a CID-keyed program wrapped as
    // OpenType the glyph its charset gives the CID, else the CID's own.
    std::optional<double> AdvanceOfCid(unsigned cid) const;

private:
    struct Face;
    std::string m_data;
    std::unique_ptr<Face> m_face;
    // The glyphs of the CIDs of a wrapped CID-keyed program, read on first use.
    mutable std::optional<std::map<unsigned, unsigned>> m_cidGlyphs;
};

} // namespace archivon
