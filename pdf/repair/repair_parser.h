// The forgiving parser of object bodies. It reads the raw file bytes at a
// position that only grows and never consumes the byte at the bound (the
// first byte after the body). A body that fails part-way keeps what was
// parsed and has its parsedOk flag cleared, so the writer copies it byte for
// byte instead.
#pragma once

#include "pdf/repair/pdf_object_bits.h"
#include "pdf/repair/repair_object.h"

#include <cstdint>
#include <exception>
#include <string_view>

namespace NorvaFramework::Pdf::Repair {

// Ends the whole repair (status 7): nesting deeper than kMaxNestingDepth, or
// a dictionary under a key the repair refuses.
class RepairAbort : public std::exception {
public:
    explicit RepairAbort(const char* reason) : m_reason(reason) {}
    const char* what() const noexcept override { return m_reason; }

private:
    const char* m_reason;
};

inline constexpr int kMaxNestingDepth = 256;

class RepairParser {
public:
    // References are interned in `references`, the repair's one list, so
    // that every object naming "n g R" shares its entry.
    RepairParser(PdfObjectBits& bits, std::string_view data, RepairReferenceList& references)
        : m_bits(bits), m_data(data), m_references(references)
    {
    }

    static bool SkipWhitespaceAndComments(std::string_view data, int32_t& p, int32_t bound);

    RepairObjectPtr ParseObject(int32_t& p, int32_t bound, std::string_view parentKey);
    // p on the byte after '/'.
    RepairObjectPtr ParseName(int32_t& p, int32_t bound);
    // p on '(' or '<'.
    RepairObjectPtr ParseString(int32_t& p, int32_t bound);
    RepairObjectPtr ParseNumberOrReference(int32_t& p, int32_t bound);

private:
    RepairObjectPtr ParseArray(int32_t& p, int32_t bound, std::string_view parentKey);
    RepairObjectPtr ParseDictionary(int32_t& p, int32_t bound, std::string_view parentKey);
    RepairObjectPtr ParseHexString(int32_t& p, int32_t bound);
    RepairObjectPtr ParseLiteralString(int32_t& p, int32_t bound);

    unsigned char At(int32_t p) const
    {
        return p >= 0 && static_cast<std::size_t>(p) < m_data.size() ? static_cast<unsigned char>(m_data[p]) : 255;
    }
    bool AtEnd(int32_t p) const { return p < 0 || static_cast<std::size_t>(p) >= m_data.size(); }

    PdfObjectBits& m_bits;
    std::string_view m_data;
    RepairReferenceList& m_references;
    int m_depth = 0;
};

} // namespace NorvaFramework::Pdf::Repair
