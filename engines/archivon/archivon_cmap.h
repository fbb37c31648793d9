// CMaps that map a composite font's character codes to CIDs: an embedded
// CMap stream, or a predefined CMap read from the CMap files installed on
// the system (poppler-data's), each built on the CMap it uses.
#pragma once

#include <qpdf/QPDFObjectHandle.hh>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace archivon {

class CidCMap {
public:
    // The font's Encoding (a name or a stream); nullopt when it cannot be
    // read: an unknown name, a predefined CMap whose file is not installed,
    // a stream without code space.
    static std::optional<CidCMap> Of(QPDFObjectHandle encoding);
    // The CMap a program text gives, and what it uses; `depth` bounds the chain.
    static std::optional<CidCMap> Parse(const std::string& text, int depth = 0);

    // The Supplement a predefined CMap's installed file gives its
    // character collection; nullopt when the file is not installed.
    static std::optional<long long> PredefinedSupplement(const std::string& name);

    // The CIDs of the codes a string shows, in order; a code no range
    // maps is CID 0.
    std::vector<unsigned> Cids(const std::string& bytes) const;

private:
    struct Range {
        unsigned low = 0;
        unsigned high = 0;
        unsigned length = 0;
        unsigned cid = 0;
    };
    // The length of the code that begins at `at`; 0 when none of the code
    // space ranges takes it.
    unsigned CodeLength(const std::string& bytes, std::size_t at) const;
    std::optional<unsigned> Lookup(unsigned code, unsigned length) const;

    std::vector<std::pair<std::string, std::string>> m_spaces;
    std::vector<Range> m_ranges;
    std::shared_ptr<const CidCMap> m_used;
};

} // namespace archivon
