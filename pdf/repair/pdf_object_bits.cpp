/*
 * Reads one object's body out of the damaged file: its raw text, its parsed tree and the extent of
 * its stream data. Positions are offsets into the owner's bytes, so the owner has to outlive the
 * object. FindStreamData has to find a stream first; until then DropStream does nothing and
 * LengthFitsData answers false.
 */
#include "pdf/repair/pdf_object_bits.h"

#include "pdf/repair/repair_parser.h"
#include "pdf/repair/repair_xref.h"

namespace NorvaFramework::Pdf::Repair {

std::string PdfObjectBits::GetRawText() const
{
    std::string text(static_cast<std::size_t>(m_bodyLength > 0 ? m_bodyLength : 0), '\0');
    for (int32_t i = 0; i < m_bodyLength; ++i) {
        text[i] = static_cast<char>(m_owner->ByteAt(m_contentStart + i));
    }
    return text;
}

void PdfObjectBits::ParseBody()
{
    m_references.clear();
    // Set before the parser runs: the parser is handed this object, so a ClearParsedOk made during
    // the parse is kept.
    m_parsedOk = true;
    int32_t p = m_contentStart;
    RepairParser parser(*this, m_owner->FileBytes(), m_owner->References());
    m_root = parser.ParseObject(p, m_contentStart + m_bodyLength, std::string_view());
    if (!m_root) {
        m_parsedOk = false;
    }
    // Set last, so a first parse that throws leaves IsParsed false.
    m_parsed = true;
}

void PdfObjectBits::FindStreamData()
{
    const RepairXRef& file = *m_owner;
    int32_t e = m_contentStart + m_bodyLength;
    while (e >= 0 && e < file.FileLength() && file.IsWhiteAt(e)) {
        --e;
    }
    if (!file.MatchKeyword(e - 8, "endstream")) {
        return;
    }
    // One EOL ahead of the keyword is not data. LF is tested before CR so that CR LF goes as a
    // pair.
    int32_t dataEnd = e - 9;
    if (file.ByteAt(dataEnd) == '\n') {
        --dataEnd;
    }
    if (file.ByteAt(dataEnd) == '\r') {
        --dataEnd;
    }
    const int32_t keyword = file.FindKeyword(m_contentStart, m_contentStart + m_bodyLength, "stream");
    if (keyword < 0) {
        return;
    }
    int32_t start = keyword + 6;
    if (file.ByteAt(start) == '\r' && file.ByteAt(start + 1) == '\n') {
        start += 2;
    } else if (file.ByteAt(start) == '\n' || file.ByteAt(start) == '\r') {
        start += 1;
    }
    // For "stream" LF "ABC" LF "endstream" with the keyword at 100, start is 107, dataEnd 109 and
    // the length 3; m_streamEnd is 111, the first byte of "endstream".
    m_hasStream = true;
    m_streamKeyword = keyword;
    m_streamEnd = e - 8;
    m_streamStart = start;
    // "stream" EOL "endstream" measures -1 or -2: an empty stream.
    m_streamLength = dataEnd - start + 1 > 0 ? dataEnd - start + 1 : 0;
}

void PdfObjectBits::DropStream()
{
    if (!m_hasStream) {
        return;
    }
    int32_t end = m_streamKeyword;
    while (end > m_contentStart && m_owner->IsWhiteAt(end - 1)) {
        --end;
    }
    m_bodyLength = end - m_contentStart;
    m_hasStream = false;
    m_streamStart = 0;
    m_streamLength = 0;
    m_streamKeyword = 0;
    m_streamEnd = 0;
}

bool PdfObjectBits::LengthFitsData(int64_t length) const
{
    if (!m_hasStream || length < 0 || m_streamStart + length > m_streamEnd) {
        return false;
    }
    // With data at 107 and "endstream" at 111, length 4 leaves gap 0 and fits, length 3 leaves gap
    // 1 and needs CR or LF at 110, and length 1 leaves gap 3 and is refused.
    const auto gap = static_cast<int32_t>(m_streamEnd - (m_streamStart + length));
    const RepairXRef& file = *m_owner;
    const auto at = [&](int32_t i) { return file.ByteAt(m_streamEnd - gap + i); };
    return gap == 0 || (gap == 1 && (at(0) == '\n' || at(0) == '\r')) || (gap == 2 && at(0) == '\r' && at(1) == '\n');
}

uint32_t PdfObjectBits::CalcMemorySize()
{
    uint32_t size = sizeof(PdfObjectBits) + static_cast<uint32_t>(m_references.capacity() * sizeof(RepairReferencePtr));
    if (m_root) {
        size += m_root->GetMemorySize();
    }
    for (const auto& reference : m_references) {
        size += reference->GetMemorySize();
    }
    return size;
}

} // namespace NorvaFramework::Pdf::Repair
