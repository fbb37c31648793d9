#include "pdf/objects/pdf_text_codecs.h"

#include "engines/npal/npal.h"
#include "foundation/exceptions.h"
#include "pdf/objects/pdf_lexical_tables.h"
#include "runtime/utf16.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace NorvaFramework::Pdf::Plumbing {
namespace {

bool StartsWithUtf16Marker(const std::string& bytes)
{
    return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFE &&
           static_cast<unsigned char>(bytes[1]) == 0xFF;
}

// Wide characters are whole code points here: pairs are joined, a lone
// surrogate stays as its unit so that the text still round-trips. A last
// odd byte is no unit and is dropped.
std::wstring DecodeUtf16BigEndian(const std::string& bytes)
{
    std::u16string units(bytes.size() / 2 - 1, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i) {
        units[i] = static_cast<char16_t>((static_cast<unsigned char>(bytes[2 * i + 2]) << 8) |
                                         static_cast<unsigned char>(bytes[2 * i + 3]));
    }
    return nf::FromUtf16(units.data(), units.size());
}

// DEL is left out: PDFDocEncoding has no character for the byte 0x7F, so
// the decoder would drop it.
bool FitsSingleBytes(wchar_t c)
{
    return c == L'\t' || c == L'\n' || c == L'\r' || (c >= 32 && c <= 126);
}

bool NameByteNeedsEscape(unsigned char byte)
{
    return byte == '#' || byte < 0x21 || byte > 0x7E || (PdfCharClassTable()[byte] & PdfCharDelimiter) != 0;
}

// NameByteNeedsEscape false, for a character of a text: printable ASCII but
// '#' and the delimiters, without the character-class table.
constexpr bool IsPlainNameChar(wchar_t c)
{
    switch (c) {
    case '#':
    case '%':
    case '(':
    case ')':
    case '/':
    case '<':
    case '>':
    case '[':
    case ']':
    case '{':
    case '}':
        return false;
    default:
        return c > 0x20 && c < 0x7F;
    }
}

// The same for each ASCII byte, looked up once per byte of a key argument.
constexpr auto kPlainNameBytes = [] {
    std::array<bool, 0x80> plain{};
    for (std::size_t c = 0; c < plain.size(); ++c) {
        plain[c] = IsPlainNameChar(static_cast<wchar_t>(c));
    }
    return plain;
}();

} // namespace

std::wstring DecodePdfTextString(const std::string& bytes)
{
    if (StartsWithUtf16Marker(bytes)) {
        return DecodeUtf16BigEndian(bytes);
    }
    const auto& table = PdfDocEncodingTable();
    std::wstring text;
    text.reserve(bytes.size());
    for (const char b : bytes) {
        const auto byte = static_cast<unsigned char>(b);
        if (byte == 0x7F || byte == 0x9F || byte == 0xAD) {
            continue;
        }
        text.push_back(static_cast<wchar_t>(table[byte]));
    }
    return text;
}

std::string EncodePdfTextString(const std::wstring& text)
{
    bool singleBytes = true;
    for (const wchar_t c : text) {
        singleBytes = singleBytes && FitsSingleBytes(c);
    }
    if (singleBytes) {
        return std::string(text.begin(), text.end());
    }
    const std::u16string units = nf::ToUtf16(text);
    std::string bytes = "\xFE\xFF";
    bytes.reserve(2 + 2 * units.size());
    for (const char16_t unit : units) {
        bytes.push_back(static_cast<char>(unit >> 8));
        bytes.push_back(static_cast<char>(unit & 0xFF));
    }
    return bytes;
}

namespace {

std::string ResolvePdfNameEscapes(const std::string& bytes)
{
    const auto& classes = PdfCharClassTable();
    auto isHex = [&](char c) { return (classes[static_cast<unsigned char>(c)] & PdfCharHexDigit) != 0; };
    std::string raw;
    raw.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        char byte = bytes[i];
        if (byte == '#' && i + 2 < bytes.size() && isHex(bytes[i + 1]) && isHex(bytes[i + 2])) {
            byte = static_cast<char>(HexDigitValue(static_cast<uint8_t>(bytes[i + 1])) * 16 +
                                     HexDigitValue(static_cast<uint8_t>(bytes[i + 2])));
            i += 2;
        }
        raw.push_back(byte);
    }
    return raw;
}

std::string EscapePdfNameBytes(const std::string& raw)
{
    static constexpr char hex[] = "0123456789abcdef";
    std::string name;
    name.reserve(raw.size());
    for (const char b : raw) {
        const auto byte = static_cast<unsigned char>(b);
        if (NameByteNeedsEscape(byte)) {
            name.push_back('#');
            name.push_back(hex[byte >> 4]);
            name.push_back(hex[byte & 0x0F]);
        } else {
            name.push_back(b);
        }
    }
    return name;
}

} // namespace

std::wstring DecodePdfName(const std::string& bytes)
{
    // Plain ASCII without escapes, nearly every name, reads as itself.
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return c > 0 && c != '#'; })) {
        return std::wstring(bytes.begin(), bytes.end());
    }
    std::string raw = ResolvePdfNameEscapes(bytes);
    raw.resize(std::min(raw.size(), raw.find('\0')));
    return norva::pal::ToUCS2(raw, norva::pal::kUtf8CodePage);
}

std::string EncodePdfName(const std::wstring& text, bool emptyAllowed)
{
    // Keys are nearly always plain ASCII needing no escape: those are their
    // own bytes, with no UTF-8 pass and no second string.
    if (!text.empty() && std::all_of(text.begin(), text.end(), [](wchar_t c) { return IsPlainNameChar(c); })) {
        return std::string(text.begin(), text.end());
    }
    std::string utf8;
    if (!norva::pal::ToUTF8Exact(text, utf8)) {
        throw invalid_operation("InvalidCharacterInName");
    }
    utf8.resize(std::min(utf8.size(), utf8.find('\0')));
    std::string name = EscapePdfNameBytes(utf8);
    if (name.empty() && !emptyAllowed) {
        throw invalid_operation("InvalidParameter");
    }
    return name;
}

PdfKeyBytes::PdfKeyBytes(const nf::KeyText& key) : m_bytes(key.CString()), m_length(key.Bytes().size())
{
    const std::string_view bytes = key.Bytes();
    if (!key.Narrow() || bytes.empty() || !std::all_of(bytes.begin(), bytes.end(), [](char c) {
            return kPlainNameBytes[static_cast<unsigned char>(c)];
        })) {
        m_encoded = EncodePdfName(key.Wide(), true);
        m_bytes = m_encoded.c_str();
        m_length = m_encoded.size();
    }
}

std::wstring PdfNameSyntax(const std::string& engineBytes)
{
    const std::string name = EscapePdfNameBytes(ResolvePdfNameEscapes(engineBytes));
    return L"/" + std::wstring(name.begin(), name.end());
}

std::wstring PdfStringSyntax(const std::string& bytes)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    // Text that reads as text stays a literal; anything else (UTF-16, binary
    // keys and identifiers) is written as hex, where no byte needs care.
    const bool literal = !StartsWithUtf16Marker(bytes) && std::all_of(bytes.begin(), bytes.end(), [](char b) {
        const auto byte = static_cast<unsigned char>(b);
        return byte >= 0x20 || byte == '\t' || byte == '\n' || byte == '\r' || byte == '\b' || byte == '\f';
    });
    std::wstring text;
    text.reserve(bytes.size() + 2);
    if (!literal) {
        text.push_back(L'<');
        for (const char b : bytes) {
            const auto byte = static_cast<unsigned char>(b);
            text.push_back(static_cast<wchar_t>(hex[byte >> 4]));
            text.push_back(static_cast<wchar_t>(hex[byte & 0x0F]));
        }
        text.push_back(L'>');
        return text;
    }
    text.push_back(L'(');
    for (const char b : bytes) {
        const auto byte = static_cast<unsigned char>(b);
        switch (byte) {
        case '(':
        case ')':
        case '\\':
            text.push_back(L'\\');
            text.push_back(static_cast<wchar_t>(byte));
            break;
        // A raw CR or CR LF inside a literal reads back as one LF.
        case '\r':
            text += L"\\r";
            break;
        case '\n':
            text += L"\\n";
            break;
        case '\t':
            text += L"\\t";
            break;
        case '\b':
            text += L"\\b";
            break;
        case '\f':
            text += L"\\f";
            break;
        default:
            if (byte < 0x7F) {
                text.push_back(static_cast<wchar_t>(byte));
            } else {
                text.push_back(L'\\');
                text.push_back(static_cast<wchar_t>(L'0' + (byte >> 6)));
                text.push_back(static_cast<wchar_t>(L'0' + ((byte >> 3) & 7)));
                text.push_back(static_cast<wchar_t>(L'0' + (byte & 7)));
            }
        }
    }
    text.push_back(L')');
    return text;
}

std::wstring PdfRealSyntax(double value)
{
    // PDF has no exponent notation, and the shortest fixed text that reads
    // back to the same double keeps 612 and 0.5 as they are.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (result.ec != std::errc()) {
        throw invalid_operation("InvalidParameter");
    }
    std::wstring text(buffer, result.ptr);
    if (text == L"-0") {
        text = L"0";
    }
    return text;
}

std::string BytesArrayToString(const BytesArray& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

} // namespace NorvaFramework::Pdf::Plumbing
