#include "pdf/objects/pdf_text_codecs.h"

#include "engines/npal/npal.h"
#include "foundation/exceptions.h"
#include "pdf/objects/pdf_lexical_tables.h"

namespace NorvaFramework::Pdf::Plumbing {
namespace {

bool StartsWithUtf16Marker(const std::string& bytes)
{
    return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFE &&
           static_cast<unsigned char>(bytes[1]) == 0xFF;
}

bool IsHighSurrogate(uint32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(uint32_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Wide characters are whole code points here: pairs are joined, a lone
// surrogate stays as its unit so that the text still round-trips.
std::wstring DecodeUtf16BigEndian(const std::string& bytes)
{
    const std::size_t units = bytes.size() / 2 - 1;
    std::wstring text;
    text.reserve(units);
    auto unitAt = [&](std::size_t i) {
        return (static_cast<uint32_t>(static_cast<unsigned char>(bytes[2 * i + 2])) << 8) |
               static_cast<unsigned char>(bytes[2 * i + 3]);
    };
    for (std::size_t i = 0; i < units; ++i) {
        const uint32_t unit = unitAt(i);
        if (IsHighSurrogate(unit) && i + 1 < units && IsLowSurrogate(unitAt(i + 1))) {
            text.push_back(static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (unitAt(i + 1) - 0xDC00)));
            ++i;
        } else {
            text.push_back(static_cast<wchar_t>(unit));
        }
    }
    return text;
}

void AppendUnit(std::string& out, uint32_t unit)
{
    out.push_back(static_cast<char>(unit >> 8));
    out.push_back(static_cast<char>(unit & 0xFF));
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
    std::string bytes = "\xFE\xFF";
    bytes.reserve(2 + 2 * text.size());
    for (const wchar_t c : text) {
        auto point = static_cast<uint32_t>(c);
        if (point > 0x10FFFF) {
            point = 0xFFFD;
        }
        if (point >= 0x10000) {
            AppendUnit(bytes, 0xD800 + ((point - 0x10000) >> 10));
            AppendUnit(bytes, 0xDC00 + ((point - 0x10000) & 0x3FF));
        } else {
            AppendUnit(bytes, point);
        }
    }
    return bytes;
}

std::wstring DecodePdfName(const std::string& bytes)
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
        if (byte == 0) {
            break;
        }
        raw.push_back(byte);
    }
    return norva::pal::ToUCS2(raw, norva::pal::kUtf8CodePage);
}

std::string EncodePdfName(const std::wstring& text, bool emptyAllowed)
{
    static constexpr char hex[] = "0123456789abcdef";
    const std::string utf8 = norva::pal::ToUTF8(text);
    std::string name;
    name.reserve(utf8.size());
    for (const char b : utf8) {
        const auto byte = static_cast<unsigned char>(b);
        if (byte == 0) {
            break;
        }
        if (NameByteNeedsEscape(byte)) {
            name.push_back('#');
            name.push_back(hex[byte >> 4]);
            name.push_back(hex[byte & 0x0F]);
        } else {
            name.push_back(b);
        }
    }
    if (name.empty() && !emptyAllowed) {
        throw invalid_operation("InvalidParameter");
    }
    return name;
}

std::string BytesArrayToString(const BytesArray& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

} // namespace NorvaFramework::Pdf::Plumbing
