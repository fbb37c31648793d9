/*
 * Opens a font program held in memory with FreeType, then finds glyphs by name or code and advance
 * widths by glyph or CID. The constructor does all the loading. If it fails, the face stays null,
 * Valid turns false, and the lookups answer glyph 0 or no width.
 */
#include "engines/archivon/archivon_compact.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_CID_H

namespace archivon {

struct CompactProgram::Face {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // The program's own encoding (a compact program's standard, expert or custom one).
    bool ownEncoding = false;

    // The face goes first: closing the library destroys its remaining faces, so the reverse order
    // would release the face twice.
    ~Face()
    {
        if (face != nullptr) {
            FT_Done_Face(face);
        }
        if (library != nullptr) {
            FT_Done_FreeType(library);
        }
    }
};

CompactProgram::CompactProgram(std::string data) : m_data(std::move(data)), m_face(std::make_unique<Face>())
{
    if (FT_Init_FreeType(&m_face->library) != 0) {
        m_face->library = nullptr;
        return;
    }
    // FreeType reads this buffer in place, so m_data must stay unchanged for as long as the face
    // is open.
    if (FT_New_Memory_Face(m_face->library, reinterpret_cast<const FT_Byte*>(m_data.data()),
                           static_cast<FT_Long>(m_data.size()), 0, &m_face->face) != 0) {
        m_face->face = nullptr;
        return;
    }
    // The first charmap that selects wins. With none, GlyphOfCode answers 0 instead of searching
    // whatever charmap FreeType chose on opening.
    for (const FT_Encoding encoding :
         {FT_ENCODING_ADOBE_CUSTOM, FT_ENCODING_ADOBE_STANDARD, FT_ENCODING_ADOBE_EXPERT}) {
        if (FT_Select_Charmap(m_face->face, encoding) == 0) {
            m_face->ownEncoding = true;
            break;
        }
    }
}

CompactProgram::~CompactProgram() = default;

bool CompactProgram::Valid() const
{
    return m_face->face != nullptr && m_face->face->units_per_EM != 0;
}

unsigned CompactProgram::GlyphOfName(const std::string& name) const
{
    if (!Valid() || !FT_HAS_GLYPH_NAMES(m_face->face)) {
        return 0;
    }
    return FT_Get_Name_Index(m_face->face, name.c_str());
}

unsigned CompactProgram::GlyphOfCode(unsigned code) const
{
    return Valid() && m_face->ownEncoding ? FT_Get_Char_Index(m_face->face, code) : 0;
}

std::optional<double> CompactProgram::Advance(unsigned glyph) const
{
    FT_Fixed advance = 0;
    if (!Valid() || FT_Get_Advance(m_face->face, glyph, FT_LOAD_NO_SCALE, &advance) != 0) {
        return std::nullopt;
    }
    // From font units to thousandths of an em: 1024 at 2048 units per em gives 500.
    return static_cast<double>(advance) * 1000.0 / m_face->face->units_per_EM;
}

std::optional<double> CompactProgram::AdvanceOfCid(unsigned cid) const
{
    FT_Bool keyed = 0;
    // A bare CID-keyed program is indexed by CID already; one wrapped as
    // OpenType by glyph, its CIDs in the charset.
    if (!Valid() || !FT_IS_SFNT(m_face->face) || FT_Get_CID_Is_Internally_CID_Keyed(m_face->face, &keyed) != 0 ||
        !keyed) {
        return Advance(cid);
    }
    // Built on the first such call and kept; where glyphs share a CID, emplace keeps the lowest
    // glyph.
    if (!m_cidGlyphs) {
        m_cidGlyphs.emplace();
        for (FT_Long glyph = 0; glyph < m_face->face->num_glyphs && glyph < 65536; ++glyph) {
            FT_UInt id = 0;
            if (FT_Get_CID_From_Glyph_Index(m_face->face, static_cast<FT_UInt>(glyph), &id) == 0) {
                m_cidGlyphs->emplace(id, static_cast<unsigned>(glyph));
            }
        }
    }
    const auto found = m_cidGlyphs->find(cid);
    return found == m_cidGlyphs->end() ? std::nullopt : Advance(found->second);
}

} // namespace archivon
