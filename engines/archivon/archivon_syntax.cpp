// A small lexer over the file's own bytes: qpdf reads the same objects
// leniently, and what it forgives (extra white space, a Length that does
// not fit, an odd hexadecimal string) is what these rules are about.
#include "engines/archivon/archivon_syntax.h"

#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFXRefEntry.hh>

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>

namespace archivon {

namespace {

// NUL counts as white space, and Lexer::At returns NUL past the end of the data. A loop that skips
// white space must therefore test the size itself, or it would never stop at the end of the file.
bool IsWhite(char c)
{
    return c == 0 || c == 9 || c == 10 || c == 12 || c == 13 || c == 32;
}

bool IsEol(char c)
{
    return c == 10 || c == 13;
}

bool IsDelimiter(char c)
{
    // strchr also matches the terminator of its string, so without the second test a NUL byte
    // would pass as a delimiter.
    return std::strchr("()<>[]{}/%", c) != nullptr && c != 0;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsHexDigit(char c)
{
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The helpers that take `p` by reference leave it just past what they read, so CheckObject can go
// on with the next token. After an unclosed string `p` may lie beyond the data, which is why the
// loops compare it with the size. Both members are references: the data and the findings must
// outlive the lexer.
class Lexer {
public:
    Lexer(const std::string& data, Findings& findings) : m_data(data), m_findings(findings) {}

    void CheckXrefChain(std::size_t offset)
    {
        std::set<std::size_t> seen;
        // Ends at an offset outside the file, at one met before (Prev entries that form a loop),
        // or after 255 sections.
        while (offset < m_data.size() && seen.insert(offset).second && seen.size() < 256) {
            if (m_data.compare(offset, 4, "xref") != 0) {
                return; // a cross-reference stream
            }
            std::size_t p = offset + 4;
            // One EOL marker, then at once a digit: "xref", CR LF, "0 6" passes, while a space
            // before the EOL or a blank line after it is reported.
            if (!SkipOneEol(p) || !IsDigit(At(p))) {
                m_findings.Add(Rule::XrefSyntax, "after the xref keyword", -1, static_cast<long long>(offset));
            }
            while (p < m_data.size() && IsWhite(m_data[p])) {
                ++p;
            }
            while (IsDigit(At(p))) {
                const std::size_t header = p;
                while (IsDigit(At(p))) {
                    ++p;
                }
                // A single space parts the two numbers: "0 6" passes, "0" and "6" two spaces apart
                // are reported. The extra spaces are skipped next, so the count is still read.
                if (At(p) != ' ' || !IsDigit(At(p + 1))) {
                    m_findings.Add(Rule::XrefSyntax, "a subsection header", -1, static_cast<long long>(header));
                }
                while (At(p) == ' ') {
                    ++p;
                }
                std::size_t count = 0;
                // Stops taking digits once the count reaches 2^24, which bounds the product with
                // 20 below however long the number is.
                while (IsDigit(At(p)) && count < (1u << 24)) {
                    count = count * 10 + static_cast<std::size_t>(At(p) - '0');
                    ++p;
                }
                while (p < m_data.size() && IsWhite(m_data[p]) && !IsDigit(At(p))) {
                    ++p;
                }
                // The entries are stepped over unread, at the format's fixed 20 bytes each: the
                // header "0 3" moves 60 bytes on. A digit found after them starts another
                // subsection.
                p += count * 20;
                while (p < m_data.size() && IsWhite(m_data[p])) {
                    ++p;
                }
            }
            const std::size_t trailer = m_data.find("trailer", p);
            const std::size_t end =
                trailer == std::string::npos ? std::string::npos : m_data.find("startxref", trailer);
            const std::size_t prev = trailer == std::string::npos ? std::string::npos : m_data.find("/Prev", trailer);
            // Only a Prev between this section's trailer and the next startxref counts; one
            // further on belongs to another section of the file.
            if (prev == std::string::npos || (end != std::string::npos && prev > end)) {
                return;
            }
            std::size_t q = prev + 5;
            while (q < m_data.size() && IsWhite(m_data[q])) {
                ++q;
            }
            offset = static_cast<std::size_t>(std::strtoull(m_data.c_str() + q, nullptr, 10));
        }
    }

    // The object at `offset`, whose stream (if any) has `length` bytes (negative: unknown).
    void CheckObject(std::size_t offset, long long length)
    {
        std::size_t p = offset;
        const auto digits = [&] {
            const std::size_t start = p;
            while (IsDigit(At(p))) {
                ++p;
            }
            return p > start;
        };
        // Exactly one white-space byte. Two in a row fail, and so does the end of the data, where
        // At gives NUL.
        const auto oneWhite = [&] {
            if (!IsWhite(At(p)) || IsWhite(At(p + 1))) {
                return false;
            }
            ++p;
            return true;
        };
        // Each step moves `p` to where the next one starts, so their order matters. For "12 0 obj"
        // at offset 0, `p` goes to 2, 3, 4 and 5, where obj is compared.
        bool header = digits() && oneWhite() && digits() && oneWhite() && m_data.compare(p, 3, "obj") == 0;
        // The object number begins a line: the byte before it is an EOL marker.
        if (header && offset > 0 && !IsEol(At(offset - 1))) {
            m_findings.Add(Rule::ObjectSyntax, "no EOL before the object number", -1, static_cast<long long>(offset));
        }
        if (!header) {
            m_findings.Add(Rule::ObjectSyntax, "the object header", -1, static_cast<long long>(offset));
            return;
        }
        p += 3;
        if (!IsEol(At(p))) {
            m_findings.Add(Rule::ObjectSyntax, "no EOL after obj", -1, static_cast<long long>(offset));
        }
        while (p < m_data.size()) {
            const char c = m_data[p];
            if (IsWhite(c)) {
                ++p;
            } else if (c == '%') {
                // Skipped whole, so that an endobj or a parenthesis inside a comment is not taken
                // for syntax.
                while (p < m_data.size() && !IsEol(m_data[p])) {
                    ++p;
                }
            } else if (c == '(') {
                SkipLiteral(p);
            } else if (c == '<' && At(p + 1) == '<') {
                // Both characters are taken together, else the second would be read as the start
                // of a hexadecimal string.
                p += 2;
            } else if (c == '<') {
                Hex(p);
            } else if (IsDelimiter(c) && c != '/') {
                ++p;
            } else {
                // Names come here too. Their slash is stepped over first, as it would end the
                // token at once, but it counts in the size: /stream has 7 bytes and cannot match
                // the keyword's 6.
                const std::size_t start = p;
                ++p;
                while (p < m_data.size() && !IsWhite(m_data[p]) && !IsDelimiter(m_data[p])) {
                    ++p;
                }
                const std::size_t size = p - start;
                if (size == 6 && m_data.compare(start, 6, "stream") == 0) {
                    Stream(p, length);
                } else if (size == 6 && m_data.compare(start, 6, "endobj") == 0) {
                    // The end of the file does as well as an EOL marker after endobj.
                    if (!IsEol(At(start - 1)) || (p < m_data.size() && !IsEol(m_data[p]))) {
                        m_findings.Add(Rule::ObjectSyntax, "endobj not between EOL markers", -1,
                                       static_cast<long long>(start));
                    }
                    return;
                } else if (size == 3 && m_data.compare(start, 3, "obj") == 0) {
                    // Another obj before any endobj is the header of a following object. The
                    // finding points at the object being checked, not at that header.
                    m_findings.Add(Rule::ObjectSyntax, "no endobj", -1, static_cast<long long>(offset));
                    return;
                }
            }
        }
    }

private:
    char At(std::size_t p) const { return p < m_data.size() ? m_data[p] : '\0'; }

    bool SkipOneEol(std::size_t& p) const
    {
        if (At(p) == '\r' && At(p + 1) == '\n') {
            p += 2;
        } else if (IsEol(At(p))) {
            ++p;
        } else {
            return false;
        }
        return true;
    }

    // Nested parentheses are counted and an escaped character is jumped over: in (a\)b) the first
    // closing parenthesis is skipped, and the second brings the depth back to 0.
    void SkipLiteral(std::size_t& p) const
    {
        int depth = 0;
        for (; p < m_data.size(); ++p) {
            const char c = m_data[p];
            if (c == '\\') {
                ++p;
            } else if (c == '(') {
                ++depth;
            } else if (c == ')' && --depth == 0) {
                ++p;
                return;
            }
        }
    }

    // White space between digits is allowed and not counted: <48 65 6> has 5 digits and is odd, <>
    // has none and passes. A foreign character takes precedence, so a string gets at most one
    // finding.
    void Hex(std::size_t& p)
    {
        const std::size_t start = p++;
        std::size_t digits = 0;
        bool foreign = false;
        for (; p < m_data.size() && m_data[p] != '>'; ++p) {
            const char c = m_data[p];
            if (IsHexDigit(c)) {
                ++digits;
            } else if (!IsWhite(c)) {
                foreign = true;
            }
        }
        ++p;
        if (foreign) {
            m_findings.Add(Rule::HexStringCharacters, std::string(), -1, static_cast<long long>(start));
        } else if (digits % 2 != 0) {
            m_findings.Add(Rule::HexStringOdd, std::string(), -1, static_cast<long long>(start));
        }
    }

    // After the stream keyword: its EOL, the data of Length bytes, an EOL and endstream.
    void Stream(std::size_t& p, long long length)
    {
        const std::size_t keyword = p - 6;
        if (m_data.compare(p, 2, "\r\n") == 0) {
            p += 2;
        } else if (At(p) == '\n') {
            ++p;
        } else {
            m_findings.Add(Rule::StreamKeywords, "after stream", -1, static_cast<long long>(keyword));
            // A lone CR is reported but still stepped over, so that Length is counted from the
            // byte after it.
            if (At(p) == '\r') {
                ++p;
            }
        }
        const std::size_t start = p;
        // Length is believed only if endstream follows the data, directly or after one EOL marker.
        // With data at 100 and a Length of 10, CR LF at 110 puts endstream at 112 and `p` at 121.
        // Jumping over the data also keeps its bytes from being read as tokens.
        if (length >= 0 && start + static_cast<std::size_t>(length) <= m_data.size()) {
            std::size_t end = start + static_cast<std::size_t>(length);
            const bool eol = SkipOneEol(end);
            if (m_data.compare(end, 9, "endstream") == 0) {
                if (!eol) {
                    m_findings.Add(Rule::StreamKeywords, "before endstream", -1, static_cast<long long>(end));
                }
                p = end + 9;
                return;
            }
        }
        // Otherwise the first endstream after the keyword ends the data. An unknown Length
        // (negative) is no finding here, only one that does not fit.
        const std::size_t found = m_data.find("endstream", start);
        if (length >= 0) {
            m_findings.Add(Rule::StreamLength, std::string(), -1, static_cast<long long>(keyword));
        }
        if (found == std::string::npos) {
            p = m_data.size();
            return;
        }
        if (!IsEol(At(found - 1))) {
            m_findings.Add(Rule::StreamKeywords, "before endstream", -1, static_cast<long long>(found));
        }
        p = found + 9;
    }

    const std::string& m_data;
    Findings& m_findings;
};

} // namespace

void CheckSyntax(QPDF& pdf, const std::string& path, Findings& findings)
{
    std::ifstream in(path, std::ios::binary);
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that cannot be opened also reads as empty, and gives no findings.
    if (data.empty()) {
        return;
    }
    Lexer lexer(data, findings);
    // The last startxref is the newest: an incremental update appends its own at the end.
    const std::size_t startxref = data.rfind("startxref");
    if (startxref != std::string::npos) {
        std::size_t p = startxref + 9;
        while (p < data.size() && IsWhite(data[p])) {
            ++p;
        }
        lexer.CheckXrefChain(static_cast<std::size_t>(std::strtoull(data.c_str() + p, nullptr, 10)));
    }
    for (const auto& [objgen, entry] : pdf.getXRefTable()) {
        // An entry at offset 0 points at the header, where no object can
        // begin: it names a missing object, which qpdf reads as null, and
        // leaves no object whose syntax to check.
        if (entry.getType() != 1 || entry.getOffset() == 0) {
            // Type 1 is an object at a byte offset of its own. Those kept in object streams have
            // no header or endobj to check.
            continue;
        }
        // Stays -1 when the object is no stream or its Length no integer. qpdf resolves a Length
        // given as a reference, which the lexer could not do.
        long long length = -1;
        QPDFObjectHandle object = pdf.getObjectByObjGen(objgen);
        if (object.isStream()) {
            QPDFObjectHandle value = object.getDict().getKey("/Length");
            length = value.isInteger() ? value.getIntValue() : -1;
        }
        lexer.CheckObject(static_cast<std::size_t>(entry.getOffset()), length);
    }
}

} // namespace archivon
