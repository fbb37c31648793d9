// Byte classes and literal-string escapes of the repair's lexer, over the
// PDF character-class table.
#pragma once

#include "pdf/objects/pdf_lexical_tables.h"

#include <utility>

namespace NorvaFramework::Pdf::Repair::Lexer {

inline bool Has(unsigned char c, uint32_t flags)
{
    return (Plumbing::PdfCharClassTable()[c] & flags) != 0;
}
inline bool IsWhite(unsigned char c)
{
    return Has(c, Plumbing::PdfCharWhiteSpace);
}
inline bool IsDelimiter(unsigned char c)
{
    return Has(c, Plumbing::PdfCharDelimiter);
}
inline bool IsWhiteOrDelimiter(unsigned char c)
{
    return Has(c, Plumbing::PdfCharWhiteSpace | Plumbing::PdfCharDelimiter);
}
inline bool IsDigit(unsigned char c)
{
    return Has(c, Plumbing::PdfCharDecimalDigit);
}
inline bool IsOctal(unsigned char c)
{
    return Has(c, Plumbing::PdfCharOctalDigit);
}
inline bool IsHex(unsigned char c)
{
    return Has(c, Plumbing::PdfCharHexDigit);
}
inline bool IsClosingDelimiter(unsigned char c)
{
    return c == ')' || c == '>' || c == ']' || c == '}';
}

// Backslash letter and the byte it stands for in a literal string.
inline constexpr std::pair<char, char> kLiteralEscapes[] = {
    {'b', '\b'}, {'f', '\f'}, {'n', '\n'}, {'r', '\r'}, {'t', '\t'},
};

} // namespace NorvaFramework::Pdf::Repair::Lexer
