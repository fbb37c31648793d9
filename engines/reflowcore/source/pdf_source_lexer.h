// A content-stream lexer of our own for the content pass: operands into a
// reused pool (no allocation per token once the pool has grown), operators
// as views into the bytes. qpdf's parser makes an object per token, which
// cost as much as poppler's whole text extraction.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace reflowcore::source {

// Cuts a PDF content stream into operands and operators by moving one pointer through bytes the
// caller owns. Next skips white space and comments, then lets the first byte choose the string,
// hex, dictionary, array or name branch; what remains is a number, a keyword or an operator. The
// readers share m_p, so where one stops the next begins. Operands keep their buffers between
// calls, so itemCount, not items.size(), tells how many items are current. After an ID operator
// SkipInlineData has to run before Next, or image bytes would be read as tokens.
struct Operand {
    enum class Kind : uint8_t { Number, Name, String, Array, Other };
    Kind kind = Kind::Other;
    // Next also stores 1 for true and 0 for false or null, under kind Other. Strings, names and
    // arrays leave an older value here, so check kind first.
    double number = 0;
    std::string text;           // a name without its slash, or a string's bytes
    std::vector<Operand> items; // an array's numbers and strings
    size_t itemCount = 0;
};

class ContentLexer {
public:
    // Nothing is copied: the bytes must outlive the lexer and the views it returns.
    ContentLexer(const char* begin, const char* end) : m_p(begin), m_end(end) {}

    enum class Token { Operand, Operator, End };
    // The next token: an operand into `operand`, or an operator's name.
    Token Next(Operand& operand, std::string_view& op);
    // After the ID of an inline image: past its data and the EI; the data.
    std::string_view SkipInlineData();
    // Where the next token starts looking: just past the last one read.
    const char* Position() const { return m_p; }

private:
    static bool IsSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0'; }
    static bool IsDelimiter(char c)
    {
        return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' ||
               c == '/' || c == '%';
    }
    void SkipSpace();
    std::string_view Regular();
    void LiteralString(std::string& out);
    void HexString(std::string& out);
    void SkipDictionary();
    void Array(Operand& operand, int depth);
    static bool ParseNumber(std::string_view text, double& value);

    const char* m_p;
    const char* m_end;
};

inline void ContentLexer::SkipSpace()
{
    while (m_p < m_end) {
        if (IsSpace(*m_p)) {
            ++m_p;
        } else if (*m_p == '%') {
            // Stops at the line break itself, which the outer loop then takes as white space.
            while (m_p < m_end && *m_p != '\n' && *m_p != '\r') {
                ++m_p;
            }
        } else {
            return;
        }
    }
}

// Empty when m_p stands on a delimiter. Callers looking for a word must then step over that byte,
// or their loops would not advance.
inline std::string_view ContentLexer::Regular()
{
    const char* start = m_p;
    while (m_p < m_end && !IsSpace(*m_p) && !IsDelimiter(*m_p)) {
        ++m_p;
    }
    return {start, static_cast<size_t>(m_p - start)};
}

// Accepts an optional sign, digits and one point: "-.5" gives -0.5 and "4." gives 4. A lone "." or
// "1e3" fails and leaves `value` untouched, so the word can still be tried as something else.
inline bool ContentLexer::ParseNumber(std::string_view text, double& value)
{
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    double result = 0;
    bool digits = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        result = result * 10 + (text[i] - '0');
        digits = true;
    }
    if (i < text.size() && text[i] == '.') {
        double scale = 0.1;
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            result += (text[i] - '0') * scale;
            scale *= 0.1;
            digits = true;
        }
    }
    // Leftover characters mean the word is not a number, even if it starts like one.
    if (!digits || i != text.size()) {
        return false;
    }
    value = negative ? -result : result;
    return true;
}

// Appends to `out` without clearing it. Balanced inner parentheses belong to the string, so
// "a(b)c)" yields "a(b)c"; without a closing one, the string runs to the end of the bytes.
inline void ContentLexer::LiteralString(std::string& out)
{
    // At the byte after '('.
    int depth = 1;
    while (m_p < m_end) {
        char c = *m_p++;
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (--depth == 0) {
                return;
            }
        } else if (c == '\\' && m_p < m_end) {
            // The escaped byte is consumed here, so "\(" and "\)" reach the output without
            // changing the depth.
            c = *m_p++;
            switch (c) {
            case 'n':
                c = '\n';
                break;
            case 'r':
                c = '\r';
                break;
            case 't':
                c = '\t';
                break;
            case 'b':
                c = '\b';
                break;
            case 'f':
                c = '\f';
                break;
            case '\r':
                if (m_p < m_end && *m_p == '\n') {
                    ++m_p;
                }
                // A backslash before a line break joins the lines: `continue` goes to the outer
                // loop and skips the push_back. CR LF counts as one break.
                continue;
            case '\n':
                continue;
            default:
                if (c >= '0' && c <= '7') {
                    int code = c - '0';
                    // Up to two more octal digits: "\101" gives 1, 8, 65, the letter A. The mask
                    // below keeps codes above 255 within a byte.
                    for (int k = 0; k < 2 && m_p < m_end && *m_p >= '0' && *m_p <= '7'; ++k) {
                        code = code * 8 + (*m_p++ - '0');
                    }
                    c = static_cast<char>(code & 0xFF);
                }
                break;
            }
        }
        out.push_back(c);
    }
}

inline void ContentLexer::HexString(std::string& out)
{
    // At the byte after '<'.
    int high = -1;
    while (m_p < m_end && *m_p != '>') {
        const char c = *m_p++;
        int v = -1;
        if (c >= '0' && c <= '9') {
            v = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            v = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            v = c - 'A' + 10;
        }
        if (v < 0) {
            continue;
        }
        if (high < 0) {
            high = v;
        } else {
            out.push_back(static_cast<char>(high * 16 + v));
            high = -1;
        }
    }
    // An odd last digit is padded with zero: "<486>" gives the bytes 0x48 and 0x60.
    if (high >= 0) {
        out.push_back(static_cast<char>(high * 16));
    }
    if (m_p < m_end) {
        ++m_p;
    }
}

inline void ContentLexer::SkipDictionary()
{
    // At the byte after "<<"; strings inside may hold brackets.
    int depth = 1;
    std::string scratch;
    while (m_p < m_end && depth > 0) {
        const char c = *m_p;
        if (c == '(') {
            ++m_p;
            scratch.clear();
            LiteralString(scratch);
        } else if (c == '<' && m_p + 1 < m_end && m_p[1] == '<') {
            m_p += 2;
            ++depth;
        } else if (c == '>' && m_p + 1 < m_end && m_p[1] == '>') {
            m_p += 2;
            --depth;
        } else {
            ++m_p;
        }
    }
}

inline void ContentLexer::Array(Operand& operand, int depth)
{
    // At the byte after '['.
    operand.kind = Operand::Kind::Array;
    operand.itemCount = 0;
    while (true) {
        SkipSpace();
        if (m_p >= m_end) {
            return;
        }
        if (*m_p == ']') {
            ++m_p;
            return;
        }
        // Grow before taking the reference below, since growing may move the items. Slots left
        // from earlier arrays are reused with their text capacity.
        if (operand.itemCount == operand.items.size()) {
            operand.items.emplace_back();
        }
        Operand& item = operand.items[operand.itemCount];
        item.text.clear();
        item.kind = Operand::Kind::Other;
        const char c = *m_p;
        if (c == '(') {
            ++m_p;
            LiteralString(item.text);
            item.kind = Operand::Kind::String;
        } else if (c == '<' && m_p + 1 < m_end && m_p[1] == '<') {
            m_p += 2;
            SkipDictionary();
        } else if (c == '<') {
            ++m_p;
            HexString(item.text);
            item.kind = Operand::Kind::String;
        } else if (c == '[') {
            ++m_p;
            // A nested array is read to move past it, and its contents are dropped; it still fills
            // one slot of kind Other. The limit bounds the recursion on deeply nested input.
            if (depth < 32) {
                Operand nested;
                Array(nested, depth + 1);
            }
        } else if (c == '/') {
            ++m_p;
            item.text.assign(Regular());
            item.kind = Operand::Kind::Name;
        } else {
            const std::string_view word = Regular();
            if (word.empty()) {
                ++m_p; // a stray delimiter
                // The slot is not counted, so the next token takes it over.
                continue;
            }
            if (ParseNumber(word, item.number)) {
                item.kind = Operand::Kind::Number;
            }
        }
        ++operand.itemCount;
    }
}

inline ContentLexer::Token ContentLexer::Next(Operand& operand, std::string_view& op)
{
    while (true) {
        SkipSpace();
        if (m_p >= m_end) {
            return Token::End;
        }
        // Cleared before the token's type is known, so an operator also empties the operand passed
        // in. Capacity stays for reuse.
        operand.text.clear();
        operand.itemCount = 0;
        const char c = *m_p;
        if (c == '(') {
            ++m_p;
            LiteralString(operand.text);
            operand.kind = Operand::Kind::String;
            return Token::Operand;
        }
        // Tested before the single '<', or a dictionary would be read as a hex string.
        if (c == '<' && m_p + 1 < m_end && m_p[1] == '<') {
            m_p += 2;
            SkipDictionary();
            operand.kind = Operand::Kind::Other;
            return Token::Operand;
        }
        if (c == '<') {
            ++m_p;
            HexString(operand.text);
            operand.kind = Operand::Kind::String;
            return Token::Operand;
        }
        if (c == '[') {
            ++m_p;
            Array(operand, 0);
            return Token::Operand;
        }
        if (c == '/') {
            ++m_p;
            operand.text.assign(Regular());
            operand.kind = Operand::Kind::Name;
            return Token::Operand;
        }
        const std::string_view word = Regular();
        if (word.empty()) {
            ++m_p; // a stray delimiter: ')', '>', ']', '{', '}'
            continue;
        }
        if (ParseNumber(word, operand.number)) {
            operand.kind = Operand::Kind::Number;
            return Token::Operand;
        }
        if (word == "true" || word == "false" || word == "null") {
            operand.kind = Operand::Kind::Other;
            operand.number = word == "true" ? 1 : 0;
            return Token::Operand;
        }
        // A view into the stream's bytes, valid as long as they are.
        op = word;
        return Token::Operator;
    }
}

inline std::string_view ContentLexer::SkipInlineData()
{
    // Just one white-space byte separates ID from the data; further ones may already be image
    // bytes.
    if (m_p < m_end && IsSpace(*m_p)) {
        ++m_p;
    }
    const char* data = m_p;
    // The data ends at an EI between white space (or the stream's end).
    for (; m_p + 1 < m_end; ++m_p) {
        if (m_p > data && m_p[0] == 'E' && m_p[1] == 'I' && (m_p + 2 == m_end || IsSpace(m_p[2])) &&
            (m_p[-1] == ' ' || m_p[-1] == '\n' || m_p[-1] == '\r' || m_p[-1] == '\t')) {
            // Leaves out the white space before EI: for "abc", a line break and EI, m_p is at
            // offset 4 and the view is 3 bytes long.
            const std::string_view bytes(data, static_cast<size_t>(m_p - 1 - data));
            m_p += 2;
            return bytes;
        }
    }
    // Without an EI the result is empty and the following Next returns End.
    m_p = m_end;
    return {};
}

} // namespace reflowcore::source
