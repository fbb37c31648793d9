// A CMap program is read token by token for its code space ranges, its cid
// ranges and cid characters and the CMap it uses; the rest (notdef
// ranges, the PostScript around them) maps nothing the widths need.
#include "engines/archivon/archivon_cmap.h"

#include "engines/archivon/archivon_pdf.h"

#include <qpdf/QPDFObjectHandle.hh>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace archivon {

namespace {

constexpr const char* kCMapFolder = "/usr/share/poppler/cMap/";
// Parse accepts depths 0 to 8, so a CMap that names itself, or a ring of them, ends in nullopt
// instead of recursing without end.
constexpr int kMaxUsedDepth = 8;

// The CMap's tokens: hexadecimal strings as "<...>" with their digits,
// names as "/...", other words as they stand; comments skipped.
std::vector<std::string> Tokens(const std::string& text)
{
    std::vector<std::string> tokens;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (std::isspace(static_cast<unsigned char>(c)) != 0) {
            ++i;
        } else if (c == '%') {
            while (i < text.size() && text[i] != '\n' && text[i] != '\r') {
                ++i;
            }
        } else if (c == '<' && i + 1 < text.size() && text[i + 1] != '<') {
            const std::size_t end = text.find('>', i);
            if (end == std::string::npos) {
                break;
            }
            std::string digits = "<";
            // Whatever is not a hexadecimal digit is dropped, so "<81 40>" gives the same token as
            // "<8140>", namely "<8140" without its closing bracket.
            for (std::size_t k = i + 1; k < end; ++k) {
                if (std::isxdigit(static_cast<unsigned char>(text[k])) != 0) {
                    digits += text[k];
                }
            }
            tokens.push_back(digits);
            i = end + 1;
        } else if (c == '(') {
            // Strings (the registry and ordering) matter to no range.
            int depth = 0;
            for (; i < text.size(); ++i) {
                // A backslash takes the next character with it, so an escaped parenthesis does not
                // change the depth. In "(a\)b)" the string ends at the last character.
                if (text[i] == '\\') {
                    ++i;
                } else if (text[i] == '(') {
                    ++depth;
                } else if (text[i] == ')' && --depth == 0) {
                    ++i;
                    break;
                }
            }
            tokens.emplace_back("()");
        } else if (std::string("[]{}<>").find(c) != std::string::npos) {
            tokens.emplace_back(1, c);
            ++i;
        } else {
            // The first character is taken without a test. That keeps the slash in a name token,
            // and it makes the loop move on even when a stray delimiter such as ")" stands here.
            const std::size_t start = i++;
            while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])) == 0 &&
                   std::string("[]{}<>()%/").find(text[i]) == std::string::npos) {
                ++i;
            }
            tokens.push_back(text.substr(start, i - start));
        }
    }
    return tokens;
}

// The bytes of a "<...>" token.
std::string HexBytes(const std::string& token)
{
    std::string bytes;
    // Index 0 is the bracket, so pairs start at 1: "<8140" gives the bytes 0x81 and 0x40. A last
    // digit without a partner would be left out, but IsHex turns such tokens away first.
    for (std::size_t i = 1; i + 2 <= token.size(); i += 2) {
        bytes.push_back(static_cast<char>(std::strtoul(token.substr(i, 2).c_str(), nullptr, 16)));
    }
    return bytes;
}

// Big-endian: the bytes 0x81 0x40 give 0x8140. Codes of one to four bytes fit; the length is lost
// here, which is why Range keeps it separately.
unsigned CodeOf(const std::string& bytes)
{
    unsigned code = 0;
    for (const char c : bytes) {
        code = (code << 8) | static_cast<unsigned char>(c);
    }
    return code;
}

// The bracket counts as one character, so an odd size means an even number of digits, and a size
// of at most 9 means at most four bytes, the longest code that CodeOf can hold.
bool IsHex(const std::string& token)
{
    return !token.empty() && token[0] == '<' && token.size() > 1 && token.size() % 2 == 1 && token.size() <= 9;
}

// A file that cannot be opened gives an empty string, which PredefinedText takes as not installed.
std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The installed file of a predefined CMap, read by its name; "" when none.
std::string PredefinedText(const std::string& name)
{
    // The name comes from the file: it names a file of the folder, never a path.
    if (name.empty() || name[0] == '.' || name.find_first_of(std::string("/\\\0", 3)) != std::string::npos) {
        return std::string();
    }
    // The name alone does not tell the collection, so the folders are tried in this order and the
    // first file with any text wins.
    for (const char* collection : {"Japan1", "GB1", "CNS1", "Korea1", "KR", "Japan2"}) {
        std::string text = FileText(std::string(kCMapFolder) + "Adobe-" + collection + "/" + name);
        if (!text.empty()) {
            return text;
        }
    }
    return std::string();
}

} // namespace

std::optional<CidCMap> CidCMap::Parse(const std::string& text, int depth)
{
    if (depth > kMaxUsedDepth) {
        return std::nullopt;
    }
    CidCMap cmap;
    const std::vector<std::string> tokens = Tokens(text);
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const std::string& token = tokens[i];
        // The operand stands before its operator, as in "/H usecmap", so the name is the previous
        // token. A used CMap that cannot be read fails the whole parse, because codes it maps
        // would otherwise quietly become CID 0.
        if (token == "usecmap" && i > 0 && tokens[i - 1].size() > 1 && tokens[i - 1][0] == '/') {
            const std::string used = PredefinedText(tokens[i - 1].substr(1));
            std::optional<CidCMap> parent = used.empty() ? std::nullopt : Parse(used, depth + 1);
            if (!parent) {
                return std::nullopt;
            }
            cmap.m_used = std::make_shared<const CidCMap>(std::move(*parent));
        } else if (token == "begincodespacerange") {
            // This loop and the two below step past the keyword and stop at the first token that
            // does not fit, normally the closing keyword. The outer loop's own increment then
            // skips that token.
            for (++i; i + 1 < tokens.size() && IsHex(tokens[i]) && IsHex(tokens[i + 1]); i += 2) {
                cmap.m_spaces.emplace_back(HexBytes(tokens[i]), HexBytes(tokens[i + 1]));
            }
        } else if (token == "begincidrange") {
            // Each entry is three tokens: first code, last code and the CID of the first in
            // decimal. The entry "<20> <7e> 1" becomes low 0x20, high 0x7E, length 1, cid 1.
            for (++i; i + 2 < tokens.size() && IsHex(tokens[i]) && IsHex(tokens[i + 1]); i += 3) {
                const std::string low = HexBytes(tokens[i]);
                const auto cid = static_cast<unsigned>(std::strtoul(tokens[i + 2].c_str(), nullptr, 10));
                cmap.m_ranges.push_back(
                    Range{CodeOf(low), CodeOf(HexBytes(tokens[i + 1])), static_cast<unsigned>(low.size()), cid});
            }
        } else if (token == "begincidchar") {
            for (++i; i + 1 < tokens.size() && IsHex(tokens[i]); i += 2) {
                const std::string code = HexBytes(tokens[i]);
                const auto cid = static_cast<unsigned>(std::strtoul(tokens[i + 1].c_str(), nullptr, 10));
                // A single character is stored as a range whose ends are equal, so Lookup needs
                // only one kind of entry.
                cmap.m_ranges.push_back(Range{CodeOf(code), CodeOf(code), static_cast<unsigned>(code.size()), cid});
            }
        }
    }
    if (cmap.m_spaces.empty() && !(cmap.m_used && !cmap.m_used->m_spaces.empty())) {
        return std::nullopt;
    }
    return cmap;
}

std::optional<CidCMap> CidCMap::Of(QPDFObjectHandle encoding)
{
    if (encoding.isName()) {
        const std::string text = PredefinedText(encoding.getName().substr(1));
        return text.empty() ? std::nullopt : Parse(text);
    }
    if (!encoding.isStream()) {
        return std::nullopt;
    }
    std::string text = StreamText(encoding);
    // A UseCMap entry stands for the program's usecmap.
    QPDFObjectHandle used = encoding.getDict().getKey("/UseCMap");
    if (used.isName()) {
        // Putting the name in front as a usecmap line lets Parse load the parent in the same way
        // as for a program that names it itself.
        text = used.getName() + " usecmap\n" + text;
    } else if (used.isStream()) {
        const std::optional<CidCMap> parent = Parse(StreamText(used), 1);
        std::optional<CidCMap> cmap = Parse(text);
        if (!parent || !cmap) {
            return std::nullopt;
        }
        cmap->m_used = std::make_shared<const CidCMap>(*parent);
        return cmap;
    }
    return Parse(text);
}

std::optional<long long> CidCMap::PredefinedSupplement(const std::string& name)
{
    const std::string text = PredefinedText(name);
    const std::size_t at = text.find("/Supplement");
    if (at == std::string::npos) {
        return std::nullopt;
    }
    // Eleven is the length of "/Supplement", so reading starts just behind the key; strtoll skips
    // the blank. "/Supplement 6 def" gives 6.
    return std::strtoll(text.c_str() + at + 11, nullptr, 10);
}

unsigned CidCMap::CodeLength(const std::string& bytes, std::size_t at) const
{
    // Lengths are tried from one byte up, each through the whole chain of used CMaps, so the
    // shortest match wins. Codes cut off by the end of the string are not tried.
    for (unsigned length = 1; length <= 4 && at + length <= bytes.size(); ++length) {
        for (const CidCMap* cmap = this; cmap != nullptr; cmap = cmap->m_used.get()) {
            for (const auto& [low, high] : cmap->m_spaces) {
                if (low.size() != length) {
                    continue;
                }
                bool inside = true;
                // Each byte must lie between the same byte of low and high; comparing whole
                // numbers is not enough. With <8140> to <9FFC>, the bytes 0x82 0x30 fail, since
                // 0x30 is below 0x40, although 0x8230 lies between the ends.
                for (unsigned k = 0; k < length && inside; ++k) {
                    const auto b = static_cast<unsigned char>(bytes[at + k]);
                    inside = b >= static_cast<unsigned char>(low[k]) && b <= static_cast<unsigned char>(high[k]);
                }
                if (inside) {
                    return length;
                }
            }
        }
    }
    return 0;
}

std::optional<unsigned> CidCMap::Lookup(unsigned code, unsigned length) const
{
    // Later definitions, and the CMap's own before those it uses, take precedence.
    for (auto range = m_ranges.rbegin(); range != m_ranges.rend(); ++range) {
        // The length must match too, because <20> and <0020> are different codes of equal value.
        // With low 0x20 and cid 1, the code 0x41 gives 1 + 33 = 34.
        if (range->length == length && code >= range->low && code <= range->high) {
            return range->cid + (code - range->low);
        }
    }
    return m_used ? m_used->Lookup(code, length) : std::nullopt;
}

std::vector<unsigned> CidCMap::Cids(const std::string& bytes) const
{
    std::vector<unsigned> cids;
    std::size_t at = 0;
    while (at < bytes.size()) {
        unsigned length = CodeLength(bytes, at);
        // A code outside every range is read as one byte, and shows CID 0.
        const bool valid = length != 0;
        // Taking one byte for an unknown code also guarantees that the loop moves on. With spaces
        // <00> to <80> and <8140> to <9FFC>, the bytes 41 81 40 are read as one code of one byte
        // and one of two.
        length = valid ? length : 1;
        const unsigned code = CodeOf(bytes.substr(at, length));
        cids.push_back(valid ? Lookup(code, length).value_or(0) : 0);
        at += length;
    }
    return cids;
}

} // namespace archivon
