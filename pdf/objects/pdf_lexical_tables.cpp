/*
 * Builds the tables of PDF syntax inside function-local statics, each filled by a lambda that runs
 * on the first call. The reverse map is computed from the forward table, so a change to the
 * forward table carries over to it. Character classes are bits that are ORed together, because one
 * byte can belong to several.
 */
#include "pdf/objects/pdf_lexical_tables.h"

namespace NorvaFramework::Pdf::Plumbing {

const std::array<uint16_t, 256>& PdfDocEncodingTable()
{
    static const std::array<uint16_t, 256> table = [] {
        std::array<uint16_t, 256> t{};
        for (unsigned i = 0; i < 256; ++i) {
            t[i] = static_cast<uint16_t>(i);
        }
        // 0x16 gives the same character as 0x17.
        t[0x16] = 0x0017;
        // Fills bytes 0x18 to 0x1F in order, so the position in the list matters: 0x1F is entry 7,
        // U+02DC.
        constexpr uint16_t accents[8] = {0x02D8, 0x02C7, 0x02C6, 0x02D9, 0x02DD, 0x02DB, 0x02DA, 0x02DC};
        for (unsigned i = 0; i < 8; ++i) {
            t[0x18 + i] = accents[i];
        }
        t[0x7F] = 0;
        // Fills 0x80 to 0x9E by position; 0x92, for example, is entry 18, U+2122.
        constexpr uint16_t high[31] = {
            0x2022, 0x2020, 0x2021, 0x2026, 0x2014, 0x2013, 0x0192, 0x2044, 0x2039, 0x203A, 0x2212,
            0x2030, 0x201E, 0x201C, 0x201D, 0x2018, 0x2019, 0x201A, 0x2122, 0xFB01, 0xFB02, 0x0141,
            0x0152, 0x0160, 0x0178, 0x017D, 0x0131, 0x0142, 0x0153, 0x0161, 0x017E,
        };
        for (unsigned i = 0; i < 31; ++i) {
            t[0x80 + i] = high[i];
        }
        t[0x9F] = 0;
        t[0xA0] = 0x20AC;
        t[0xAD] = 0;
        return t;
    }();
    return table;
}

const std::map<uint16_t, uint8_t>& PdfDocEncodingReverseMap()
{
    static const std::map<uint16_t, uint8_t> map = [] {
        std::map<uint16_t, uint8_t> m;
        const auto& table = PdfDocEncodingTable();
        // Must run upward: the assignment overwrites, which lets a later byte replace an earlier
        // one. U+00A0 gets no key, since byte 0xA0 holds U+20AC.
        for (unsigned byte = 0; byte < 256; ++byte) {
            m[table[byte]] = static_cast<uint8_t>(byte);
        }
        return m;
    }();
    return map;
}

const std::array<uint32_t, 256>& PdfCharClassTable()
{
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (unsigned char c : {0x00, 0x09, 0x0A, 0x0C, 0x0D, 0x20}) {
            t[c] |= PdfCharWhiteSpace;
        }
        for (unsigned char c : {'%', '(', ')', '/', '<', '>', '[', ']', '{', '}'}) {
            t[c] |= PdfCharDelimiter;
        }
        for (unsigned char c = '0'; c <= '9'; ++c) {
            // '7' ends with 4 + 16 + 64 + 8 = 92, '9' without the octal bit with 84.
            t[c] |= PdfCharDecimalDigit | PdfCharHexDigit | PdfCharNumber;
            if (c <= '7') {
                t[c] |= PdfCharOctalDigit;
            }
        }
        for (unsigned char c = 'A'; c <= 'F'; ++c) {
            t[c] |= PdfCharHexDigit;
            // The offset is 32, which takes 'F' (0x46) to 'f' (0x66).
            t[c + ('a' - 'A')] |= PdfCharHexDigit | PdfCharLowerHexLetter;
        }
        for (unsigned char c : {'+', '-', '.'}) {
            t[c] |= PdfCharNumber;
        }
        return t;
    }();
    return table;
}

uint8_t HexDigitValue(uint8_t byte)
{
    if (byte >= '0' && byte <= '9') {
        return static_cast<uint8_t>(byte - '0');
    }
    if (byte >= 'A' && byte <= 'F') {
        // 'C' gives 2 + 10 = 12.
        return static_cast<uint8_t>(byte - 'A' + 10);
    }
    if (byte >= 'a' && byte <= 'f') {
        return static_cast<uint8_t>(byte - 'a' + 10);
    }
    return 0;
}

} // namespace NorvaFramework::Pdf::Plumbing
