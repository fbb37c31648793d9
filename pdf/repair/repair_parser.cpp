/*
 * Turns raw bytes into the repair's object model by recursive descent, with one shared position
 * that moves forward as bytes are taken. ParseObject picks a routine from the first byte; arrays
 * and dictionaries call it again for their contents, handing down the key they stand under. The
 * bound is inclusive: a position may equal it, and going past it ends the parse with null. Damage
 * inside a container clears the parsed-ok flag but still returns what was read so far, while
 * RepairAbort gives up every enclosing level at once. References are interned in the run's shared
 * list, not bound here.
 */
#include "pdf/repair/repair_parser.h"

#include "pdf/objects/pdf_lexical_tables.h"
#include "pdf/repair/repair_lexer.h"

#include <charconv>
#include <string>
#include <system_error>

namespace NorvaFramework::Pdf::Repair {

namespace {

using namespace Lexer;
using Plumbing::HexDigitValue;
using Plumbing::PdfDocEncodingTable;

// The keys under which a dictionary makes the repair give up.
bool RefusedParentKey(std::string_view key)
{
    return key == "Matrix" || key == "Inbj" || key == "ProcSetobj";
}

// The byte a backslash letter (b f n r t) stands for, or 0.
char EscapedByte(unsigned char letter)
{
    // Callers take 0 as "no such escape" and go on to the octal and literal cases.
    for (const auto& [name, value] : kLiteralEscapes) {
        if (static_cast<unsigned char>(name) == letter) {
            return value;
        }
    }
    return '\0';
}

// Counts one nesting level for as long as it lives, so every way out of a container, exceptions
// included, gives the level back.
class DepthGuard {
public:
    explicit DepthGuard(int& depth) : m_depth(depth)
    {
        if (++m_depth > kMaxNestingDepth) {
            // A constructor that throws gets no destructor call, so the level has to be given back
            // here or the count would stay one too high.
            --m_depth;
            throw RepairAbort("nesting too deep");
        }
    }
    ~DepthGuard() { --m_depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    int& m_depth;
};

// The whole text read as a number of type T (an optional '+' allowed).
template <class T>
bool ReadWhole(std::string_view text, T& value)
{
    // std::from_chars takes '-' but not '+', so the plus is cut off first. Without the check that
    // follows, "+-5" would then read as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (text.empty() || text.front() == '-') {
            return false;
        }
    }
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end must be reached too: "1.2.3" converts as 1.2 and stops at the second dot, so it is
    // refused. A value out of range for T sets the error instead.
    return error == std::errc() && end == text.data() + text.size();
}

} // namespace

// On true, p rests on a byte that is neither white space nor part of a comment, and is still
// within the bound. On false, p has passed the bound, and callers treat that as truncated input.
bool RepairParser::SkipWhitespaceAndComments(std::string_view data, int32_t& p, int32_t bound)
{
    const auto at = [&](int32_t q) {
        // Positions outside the data read as 255, which stops a run of white space. Inside a
        // comment it is no line end, so there only the bound stops the loop.
        return q >= 0 && static_cast<std::size_t>(q) < data.size() ? static_cast<unsigned char>(data[q]) : 255;
    };
    if (p > bound) {
        return false;
    }
    for (;;) {
        const unsigned char c = at(p);
        if (IsWhite(c)) {
            if (++p > bound) {
                return false;
            }
        } else if (c == '%') {
            do {
                if (++p > bound) {
                    return false;
                }
            } while (at(p) != '\r' && at(p) != '\n');
        } else {
            return true;
        }
    }
}

// Leaves p just behind the object on success. On null, p stays wherever the failing routine left
// it, so callers must not assume it is back at the start.
RepairObjectPtr RepairParser::ParseObject(int32_t& p, int32_t bound, std::string_view parentKey)
{
    if (!SkipWhitespaceAndComments(m_data, p, bound)) {
        return nullptr;
    }
    switch (At(p)) {
    case '[':
        return ParseArray(p, bound, parentKey);
    case '<':
        if (At(p + 1) == '<') {
            return ParseDictionary(p, bound, parentKey);
        }
        return ParseString(p, bound);
    case '(':
        return ParseString(p, bound);
    case '/':
        if (++p > bound) {
            return nullptr;
        }
        return ParseName(p, bound);
    case 't':
        // The first letter alone selects the keyword; its length is then skipped without comparing
        // the other letters.
        p += 4;
        return p > bound ? nullptr : std::make_shared<RepairBoolean>(true);
    case 'f':
        p += 5;
        return p > bound ? nullptr : std::make_shared<RepairBoolean>(false);
    case 'n':
        p += 4;
        return p > bound ? nullptr : std::make_shared<RepairNull>();
    default:
        return ParseNumberOrReference(p, bound);
    }
}

RepairObjectPtr RepairParser::ParseArray(int32_t& p, int32_t bound, std::string_view parentKey)
{
    DepthGuard depth(m_depth);
    if (++p > bound) {
        return nullptr;
    }
    auto array = std::make_shared<RepairArray>();
    for (;;) {
        if (At(p) == ']') {
            ++p;
            return array;
        }
        if (p > bound || !SkipWhitespaceAndComments(m_data, p, bound)) {
            return nullptr;
        }
        // "[ ]": white space before the closing bracket closes the array too.
        if (At(p) == ']') {
            // Going round again lets the test at the top of the loop consume the bracket.
            continue;
        }
        // Elements inherit the array's own key, so a dictionary inside an array is checked against
        // the same refused keys as one standing directly under the key.
        auto element = ParseObject(p, bound, parentKey);
        if (!element) {
            // The elements before the bad one are kept and the array counts as a result, so an
            // enclosing container carries on behind it; only the flag tells that something was
            // lost.
            m_bits.ClearParsedOk();
            ++p;
            return array;
        }
        array->Items().push_back(std::move(element));
        if (!SkipWhitespaceAndComments(m_data, p, bound)) {
            return nullptr;
        }
    }
}

RepairObjectPtr RepairParser::ParseDictionary(int32_t& p, int32_t bound, std::string_view parentKey)
{
    DepthGuard depth(m_depth);
    p += 2;
    if (p > bound) {
        return nullptr;
    }
    // Tested before any entry is read. Throwing, unlike returning null, leaves no partial
    // dictionary in the containers above.
    if (RefusedParentKey(parentKey)) {
        throw RepairAbort("dictionary under a refused key");
    }
    auto dictionary = std::make_shared<RepairDictionary>();
    const auto closes = [&] { return At(p) == '>' && At(p + 1) == '>'; };
    for (;;) {
        if (closes()) {
            p += 2;
            return dictionary;
        }
        if (p > bound || !SkipWhitespaceAndComments(m_data, p, bound)) {
            return nullptr;
        }
        // "<< >>": white space before the closing brackets closes it too.
        if (closes()) {
            continue;
        }
        const auto key = DynamicCast<RepairName>(ParseObject(p, bound, std::string_view()));
        // ParseName reads plain bytes up to a delimiter without testing the bound, so a key can
        // end beyond it; that is caught here.
        if (p > bound || !key) {
            m_bits.ClearParsedOk();
            p += 2;
            return dictionary;
        }
        if (!SkipWhitespaceAndComments(m_data, p, bound)) {
            return nullptr;
        }
        auto value = ParseObject(p, bound, key->GetName());
        if (!value) {
            m_bits.ClearParsedOk();
            p += 2;
            return dictionary;
        }
        // A key that occurs twice keeps its last value, since Set replaces.
        dictionary->Set(key->GetName(), std::move(value));
        if (!SkipWhitespaceAndComments(m_data, p, bound)) {
            return nullptr;
        }
    }
}

// Expects p behind the '/'. A '/' followed directly by white space or a delimiter gives an empty
// name, which is still a valid object.
RepairObjectPtr RepairParser::ParseName(int32_t& p, int32_t bound)
{
    std::string name;
    for (;;) {
        if (AtEnd(p)) {
            break;
        }
        const unsigned char c = At(p);
        if (IsWhite(c) || IsDelimiter(c)) {
            break;
        }
        if (c == '#') {
            if (p >= bound || AtEnd(p + 2)) {
                return nullptr;
            }
            // "#41" gives 16 * 4 + 1 = 65, the letter A.
            name.push_back(static_cast<char>(16 * HexDigitValue(At(p + 1)) + HexDigitValue(At(p + 2))));
            p += 3;
        } else {
            name.push_back(static_cast<char>(c));
            ++p;
        }
    }
    return std::make_shared<RepairName>(std::move(name));
}

RepairObjectPtr RepairParser::ParseString(int32_t& p, int32_t bound)
{
    return At(p) == '<' ? ParseHexString(p, bound) : ParseLiteralString(p, bound);
}

RepairObjectPtr RepairParser::ParseHexString(int32_t& p, int32_t bound)
{
    if (++p > bound) {
        return nullptr;
    }
    // Takes the next byte that is not white space; false past the bound.
    const auto read = [&](unsigned char& c) {
        do {
            c = At(p);
            // p moves on before the test, so a byte lying on the bound itself is already refused:
            // the closing '>' has to come before it.
            if (++p > bound) {
                return false;
            }
        } while (IsWhite(c));
        return true;
    };
    std::string bytes;
    for (;;) {
        unsigned char c1 = 0;
        unsigned char c2 = 0;
        if (!read(c1)) {
            return nullptr;
        }
        if (c1 == '>') {
            return std::make_shared<RepairHexString>(bytes);
        }
        if (!read(c2)) {
            return nullptr;
        }
        if (c2 == '>' || !IsHex(c1) || !IsHex(c2)) {
            m_bits.ClearParsedOk();
            return nullptr;
        }
        // White space may even split a pair: "<4 1>" gives the single byte 65.
        bytes.push_back(static_cast<char>(16 * HexDigitValue(c1) + HexDigitValue(c2)));
    }
}

RepairObjectPtr RepairParser::ParseLiteralString(int32_t& p, int32_t bound)
{
    if (++p > bound) {
        return nullptr;
    }
    std::string bytes;
    // Counts open parentheses, the opening one included. Balanced inner pairs belong to the text:
    // "(a(b)c)" gives a(b)c. Escaped ones are taken in the backslash case and leave the count
    // alone.
    int depth = 1;
    // Takes the byte at p; false past the bound or the end of the data.
    const auto take = [&](unsigned char& c) {
        if (AtEnd(p)) {
            m_bits.ClearParsedOk();
            return false;
        }
        c = At(p);
        return ++p <= bound;
    };
    // Skips one optional byte; false only if that skip passes the bound.
    const auto skipOne = [&](unsigned char c) { return At(p) != c || ++p <= bound; };
    for (;;) {
        unsigned char c = 0;
        if (!take(c)) {
            return nullptr;
        }
        switch (c) {
        case ')':
            if (--depth == 0) {
                goto done;
            }
            bytes.push_back(')');
            break;
        case '(':
            ++depth;
            bytes.push_back('(');
            break;
        case '\r':
            // CR, LF, CR LF and LF CR each become a single LF.
            bytes.push_back('\n');
            if (!skipOne('\n')) {
                return nullptr;
            }
            break;
        case '\n':
            bytes.push_back('\n');
            if (!skipOne('\r')) {
                return nullptr;
            }
            break;
        case '\\': {
            unsigned char e = 0;
            if (!take(e)) {
                return nullptr;
            }
            switch (e) {
            // A backslash before a line end continues the string on the next line and adds no
            // byte.
            case '\n':
                break;
            case '\r':
                if (!skipOne('\n')) {
                    return nullptr;
                }
                break;
            default:
                if (const char escaped = EscapedByte(e)) {
                    bytes.push_back(escaped);
                } else if (IsOctal(e)) {
                    unsigned value = e - '0';
                    // At most three octal digits in all: "\101" gives 65, and a fourth digit is
                    // ordinary text. "\777" is 511 and keeps its low eight bits, 255.
                    for (int more = 0; more < 2 && IsOctal(At(p)); ++more) {
                        value = value * 8 + (At(p) - '0');
                        if (++p > bound) {
                            return nullptr;
                        }
                    }
                    bytes.push_back(static_cast<char>(value & 255));
                } else {
                    // '(' ')' and backslash stand for themselves, as does
                    // any other escaped byte.
                    bytes.push_back(static_cast<char>(e));
                }
            }
            break;
        }
        default:
            bytes.push_back(static_cast<char>(c));
        }
    }
done:
    const auto unit = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    // A byte order mark selects UTF-16. FE FF 00 41 and FF FE 41 00 both give the one unit 0x0041;
    // the mark is left out of the units but stays in the bytes.
    const bool bigEndian = bytes.size() >= 2 && unit(0) == 0xFE && unit(1) == 0xFF;
    const bool littleEndian = bytes.size() >= 2 && unit(0) == 0xFF && unit(1) == 0xFE;
    if (bigEndian || littleEndian) {
        if (bytes.size() % 2 != 0) {
            m_bits.ClearParsedOk();
            return nullptr;
        }
        std::u16string units;
        for (std::size_t i = 2; i < bytes.size(); i += 2) {
            const unsigned high = bigEndian ? unit(i) : unit(i + 1);
            const unsigned low = bigEndian ? unit(i + 1) : unit(i);
            units.push_back(static_cast<char16_t>(high << 8 | low));
        }
        return std::make_shared<RepairTextString>(std::move(units), std::move(bytes));
    }
    // One test covers the whole string. If all bytes are plain, units equal bytes; otherwise all
    // go through PDFDocEncoding, where 127, 159 and 173 have no character. So 65 127 is plain, 65
    // 200 is mapped, and 200 173 becomes a hex string.
    bool plain = true;
    bool mappable = true;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const unsigned char u = unit(i);
        plain = plain && (u == 8 || u == 9 || u == 10 || u == 12 || u == 13 || (u >= 32 && u <= 127));
        mappable = mappable && u != 127 && u != 159 && u != 173;
    }
    if (!plain && !mappable) {
        return std::make_shared<RepairHexString>(bytes);
    }
    std::u16string units(bytes.size(), u'\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        units[i] = plain ? unit(i) : PdfDocEncodingTable()[unit(i)];
    }
    return std::make_shared<RepairTextString>(std::move(units), std::move(bytes));
}

RepairObjectPtr RepairParser::ParseNumberOrReference(int32_t& p, int32_t bound)
{
    bool real = At(p) == '.';
    // The first byte is taken unseen, as it may be a sign; one that starts no number makes the
    // conversion below fail.
    std::string token(1, static_cast<char>(At(p)));
    if (++p > bound) {
        return nullptr;
    }
    while (IsDigit(At(p)) || At(p) == '.') {
        real = real || At(p) == '.';
        token.push_back(static_cast<char>(At(p)));
        if (++p > bound) {
            return nullptr;
        }
    }
    if (!IsWhite(At(p)) && !IsDelimiter(At(p))) {
        return nullptr;
    }
    if (real) {
        if (token.back() == '.') {
            // Gives a lone "." or "-." the digit the conversion needs, so it reads as zero.
            token.push_back('0');
        }
        double value = 0;
        return ReadWhole(token, value) ? std::make_shared<RepairNumber>(value) : nullptr;
    }
    int32_t number = 0;
    // Integers beyond 32 bits fail here: 2147483648 gives null, not a real number.
    if (!ReadWhole(token, number)) {
        return nullptr;
    }
    const auto integer = std::make_shared<RepairNumber>(number);
    // "N G R" ahead? Only blanks and TABs may separate the parts.
    int32_t q = p;
    const auto skipBlanks = [&] {
        while (At(q) == ' ' || At(q) == '\t') {
            if (++q > bound) {
                return false;
            }
        }
        return true;
    };
    if (!skipBlanks()) {
        return nullptr;
    }
    const int32_t digitsStart = q;
    while (IsDigit(At(q))) {
        if (++q > bound) {
            return nullptr;
        }
    }
    int32_t generation = 0;
    if (q == digitsStart || !ReadWhole(m_data.substr(digitsStart, q - digitsStart), generation) || number < 0 ||
        generation < 0) {
        return integer;
    }
    if (!skipBlanks()) {
        return nullptr;
    }
    if (At(q) != 'R') {
        return integer;
    }
    p = q + 1;
    if (p > bound) {
        return nullptr;
    }
    // Each occurrence of the same pair gets the same shared reference, so a target set later
    // reaches all of them; the object being parsed also records which ones it uses.
    auto reference = m_references.Intern(number, generation);
    m_bits.AddReference(reference);
    return reference;
}

} // namespace NorvaFramework::Pdf::Repair
