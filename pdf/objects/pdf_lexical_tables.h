// Lookup tables of PDF syntax: PDFDocEncoding both ways, the lexer's
// character classes and hexadecimal digit values. Each table is built once,
// on first use (safe when several threads ask at once), and read-only after.
#pragma once

#include <array>
#include <cstdint>
#include <map>

namespace NorvaFramework::Pdf::Plumbing {

// Bits of a PdfCharClassTable entry.
enum PdfCharClass : uint32_t {
    PdfCharDelimiter = 1,
    PdfCharWhiteSpace = 2,
    PdfCharDecimalDigit = 4,
    PdfCharOctalDigit = 8,
    PdfCharHexDigit = 16,
    PdfCharLowerHexLetter = 32,
    PdfCharNumber = 64,
};

// PDFDocEncoding byte to UTF-16 code unit; 0 for the undefined bytes 0x7F,
// 0x9F and 0xAD (and for 0x00 itself).
const std::array<uint16_t, 256>& PdfDocEncodingTable();

// Code unit to PDFDocEncoding byte. Where several bytes give one code unit
// the highest byte is kept (U+0000 maps to 0xAD, U+0017 to 0x17).
const std::map<uint16_t, uint8_t>& PdfDocEncodingReverseMap();

const std::array<uint32_t, 256>& PdfCharClassTable();

// 0 to 15 for a hexadecimal digit, 0 for any other byte: test the class
// first where a non-digit must be told from '0'.
uint8_t HexDigitValue(uint8_t byte);

} // namespace NorvaFramework::Pdf::Plumbing
