/*
 * Turns the repair's object trees into PDF syntax and holds the containers and references they are
 * built from. Write produces compact output: the afterDelimiter flag travels through the whole
 * tree and tells each object whether the text before it already separates tokens, so a space is
 * added only where two tokens would run together. ToString gives the text of a single object
 * without that state. References are shared per object number and generation, and Resolve follows
 * them to the object they stand for.
 */
#include "pdf/repair/repair_object.h"

#include "foundation/exceptions.h"
#include "pdf/repair/repair_lexer.h"

#include <algorithm>
#include <cstdio>

namespace NorvaFramework::Pdf::Repair {

namespace {

std::string NameText(const std::string& name)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "/";
    for (const char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        // '#' is escaped as well, since it would otherwise read back as the start of an escape:
        // the name "A#B" becomes /A#23B.
        if (c >= 33 && c <= 126 && c != '#' && !Lexer::IsWhiteOrDelimiter(c)) {
            out.push_back(ch);
        } else {
            out.push_back('#');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

bool IsTextByte(unsigned char c)
{
    return (c >= 32 && c <= 126) || c == 8 || c == 9 || c == 10 || c == 12 || c == 13;
}

// Zero means that the byte has no escape letter. It cannot be confused with a letter, as the table
// holds none with that value.
char EscapeLetter(char byte)
{
    for (const auto& [letter, value] : Lexer::kLiteralEscapes) {
        if (value == byte) {
            return letter;
        }
    }
    return '\0';
}

std::string StringText(const std::string& bytes)
{
    std::string out;
    // A single byte outside the text range turns the whole string into hex: 41 80 gives <4180>. An
    // empty string passes the test and becomes ().
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return IsTextByte(static_cast<unsigned char>(c)); })) {
        out.push_back('(');
        for (const char c : bytes) {
            if (c == '(' || c == ')' || c == '\\') {
                out.push_back('\\');
                out.push_back(c);
            } else if (const char letter = EscapeLetter(c)) {
                out.push_back('\\');
                out.push_back(letter);
            } else {
                out.push_back(c);
            }
        }
        out.push_back(')');
        return out;
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    out.push_back('<');
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 15]);
    }
    out.push_back('>');
    return out;
}

} // namespace

// By hand rather than std::to_chars, whose digit table would be a unique
// global symbol that no linker script can keep out of the export table.
void AppendDecimal(std::string& out, int64_t value, int width)
{
    char digits[24];
    char* end = digits + sizeof digits;
    char* first = end;
    // Negating in unsigned arithmetic also works for the lowest int64_t, whose magnitude does not
    // fit the signed type.
    uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    do {
        *--first = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) {
        out.push_back('-');
    }
    // The width counts digits without the sign and never cuts: -5 at width 3 gives -005, and 1234
    // at width 3 stays 1234.
    out.append(static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, width - (end - first))), '0');
    out.append(first, end);
}

// Whole values from 0 to 2147483647 carry a plus sign, reals that round to a whole number
// included: integer 612 and real 612.0 both give +612. Other reals keep at most five decimals and
// lose their leading zero, so 0.5 gives .5 and -0.5 gives -.5.
std::string FormatRepairNumber(bool isInteger, double value)
{
    const bool signable = value >= 0 && value <= 2147483647.0;
    if (isInteger) {
        std::string text = signable ? "+" : "";
        AppendDecimal(text, static_cast<int32_t>(value));
        return text;
    }
    // Room for the largest double, which takes 309 digits before the point.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.5f", value);
    std::string text(buffer);
    if (text.find('.') != std::string::npos) {
        // The point stops the erasing, so 100.00000 becomes "100." and keeps the zeros of its
        // whole part; a point left at the end marks a whole number below.
        text.erase(text.find_last_not_of('0') + 1);
    }
    std::string sign;
    if (!text.empty() && text.front() == '-') {
        sign = "-";
        text.erase(0, 1);
    }
    text.erase(0, text.find_first_not_of('0') == std::string::npos ? text.size() : text.find_first_not_of('0'));
    if (!text.empty() && text.back() == '.') {
        text.pop_back();
        if (signable) {
            sign = "+";
        }
    }
    // Zero and reals that round to it end up here: -0.000001 prints as -0.00000, of which nothing
    // is left, and its minus sign is dropped too.
    if (text.empty()) {
        return "+0";
    }
    return sign + text;
}

// For objects that begin and end with a regular character: they need a space unless a delimiter
// came before, and the next such object needs one after them.
void RepairObject::Write(std::string& out, bool& afterDelimiter) const
{
    if (!afterDelimiter) {
        out.push_back(' ');
    }
    out += ToString();
    afterDelimiter = false;
}

int32_t RepairNumber::GetInteger() const
{
    // The flag decides, not the value: a real 3.0 raises too.
    if (!m_isInteger) {
        throw invalid_operation("Attempted to fetch real number as integer");
    }
    return static_cast<int32_t>(m_value);
}

std::string RepairNumber::ToString() const
{
    return FormatRepairNumber(m_isInteger, m_value);
}

std::string RepairName::ToString() const
{
    return NameText(m_name);
}

void RepairName::Write(std::string& out, bool& afterDelimiter) const
{
    // The slash is itself a delimiter, so no space goes before it; the end of the name is not, so
    // the flag is cleared.
    out += NameText(m_name);
    afterDelimiter = false;
}

std::string RepairString::ToString() const
{
    return StringText(m_bytes);
}

void RepairString::Write(std::string& out, bool& afterDelimiter) const
{
    out += StringText(m_bytes);
    afterDelimiter = true;
}

namespace {
std::u16string ByteUnits(const std::string& bytes)
{
    std::u16string units(bytes.size(), u'\0');
    std::transform(bytes.begin(), bytes.end(), units.begin(),
                   [](char c) { return static_cast<char16_t>(static_cast<unsigned char>(c)); });
    return units;
}
} // namespace

RepairHexString::RepairHexString(const std::string& bytes) : RepairString(ByteUnits(bytes), bytes) {}

std::string RepairArray::ToString() const
{
    std::string text = "[";
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (i != 0) {
            text.push_back(' ');
        }
        text += m_items[i]->ToString();
    }
    return text + "]";
}

// References to 3 0 and 5 0 with the name A between them come out as "[3 0 R/A 5 0 R]", with tabs
// inside each reference: only the second one needs a space before it.
void RepairArray::Write(std::string& out, bool& afterDelimiter) const
{
    out.push_back('[');
    afterDelimiter = true;
    for (const auto& item : m_items) {
        item->Write(out, afterDelimiter);
    }
    out.push_back(']');
    afterDelimiter = true;
}

uint32_t RepairArray::CalcMemorySize()
{
    uint32_t size = sizeof(RepairArray) + static_cast<uint32_t>(m_items.capacity() * sizeof(RepairObjectPtr));
    for (const auto& item : m_items) {
        size += item->GetMemorySize();
    }
    return size;
}

namespace {
// Binary search, which relies on the entries being sorted by key. Set keeps that order, so entries
// are written in key order and not in the order they were added.
auto LowerBound(const std::vector<RepairDictionary::Entry>& entries, std::string_view key)
{
    return std::lower_bound(entries.begin(), entries.end(), key,
                            [](const RepairDictionary::Entry& e, std::string_view k) { return e.first < k; });
}
} // namespace

RepairObjectPtr RepairDictionary::Get(std::string_view key) const
{
    const auto it = LowerBound(m_entries, key);
    return it != m_entries.end() && it->first == key ? it->second : RepairObjectPtr();
}

bool RepairDictionary::Has(std::string_view key) const
{
    const auto it = LowerBound(m_entries, key);
    return it != m_entries.end() && it->first == key;
}

// Replaces the value of a key already there, so keys stay unique. The value must not be null,
// since writing and measuring dereference it without a test.
void RepairDictionary::Set(std::string key, RepairObjectPtr value)
{
    auto it = m_entries.begin() + (LowerBound(m_entries, key) - m_entries.cbegin());
    if (it != m_entries.end() && it->first == key) {
        it->second = std::move(value);
    } else {
        m_entries.emplace(it, std::move(key), std::move(value));
    }
}

RepairObjectPtr RepairDictionary::GetResolved(std::string_view key) const
{
    return Resolve(Get(key));
}

std::string RepairDictionary::ToString() const
{
    std::string text = "<<";
    for (const auto& [key, value] : m_entries) {
        text += " /" + key + " " + value->ToString();
    }
    return text + ">>";
}

void RepairDictionary::Write(std::string& out, bool& afterDelimiter) const
{
    out.append("<<");
    afterDelimiter = true;
    for (const auto& [key, value] : m_entries) {
        out += NameText(key);
        // A value that starts with a delimiter follows its key directly, as in /Type/Page, while a
        // reference gets a space.
        afterDelimiter = false;
        value->Write(out, afterDelimiter);
    }
    out.append(">>");
    afterDelimiter = true;
}

uint32_t RepairDictionary::CalcMemorySize()
{
    uint32_t size = sizeof(RepairDictionary) + static_cast<uint32_t>(m_entries.capacity() * sizeof(Entry));
    for (auto& [key, value] : m_entries) {
        size += static_cast<uint32_t>(key.capacity()) + value->GetMemorySize();
    }
    return size;
}

void RepairReference::Write(std::string& out, bool& afterDelimiter) const
{
    if (!afterDelimiter) {
        out.push_back(' ');
    }
    // Object 0 heads the free list of a PDF and is no usable object, so a reference to it is
    // written as null.
    if (m_number == 0) {
        out.append("null");
    } else {
        AppendDecimal(out, m_number);
        out.push_back('\t');
        AppendDecimal(out, m_generation);
        out.append("\tR");
    }
    afterDelimiter = false;
}

RepairReferencePtr RepairReferenceList::Intern(int32_t number, int32_t generation)
{
    // The lookup creates an empty slot for a new key, filled just below. Later calls with the same
    // pair return the same object, so a target set on it holds for all its users.
    auto& slot = m_references[ReferenceKey(number, generation)];
    if (!slot) {
        slot = std::make_shared<RepairReference>(number, generation);
    }
    return slot;
}

void RepairReferenceList::Clear()
{
    // Trees may still hold these references after the list lets go of them. With the target
    // cleared they resolve to null and no longer lead to an object.
    for (auto& entry : m_references) {
        entry.second->SetTarget(nullptr);
    }
    m_references.clear();
}

// Returns an object that is no reference unchanged, and null for a reference without a target. The
// hop limit ends circular chains: up to kMaxReferenceChain references in a row are followed, and a
// longer chain gives null.
RepairObjectPtr Resolve(RepairObjectPtr object)
{
    for (int hop = 0; hop <= kMaxReferenceChain; ++hop) {
        const auto* reference = dynamic_cast<const RepairReference*>(object.get());
        if (reference == nullptr) {
            return object;
        }
        object = reference->GetTarget();
    }
    return RepairObjectPtr();
}

} // namespace NorvaFramework::Pdf::Repair
