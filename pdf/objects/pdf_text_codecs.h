// Conversions between the bytes of PDF strings and names, as the engine hands
// them over, and the library's wide text.
#pragma once

#include "runtime/collection_types.h"
#include "runtime/utf16.h"

#include <string>
#include <string_view>

namespace NorvaFramework::Pdf::Plumbing {

// FE FF and big-endian UTF-16, or PDFDocEncoding (whose undefined bytes 0x7F,
// 0x9F and 0xAD are dropped).
std::wstring DecodePdfTextString(const std::string& bytes);

// One byte per character when every character is TAB, LF, CR or printable
// ASCII, so that the bytes read back as the same text; otherwise FE FF and
// big-endian UTF-16.
std::string EncodePdfTextString(const std::wstring& text);

// Name bytes without the leading slash, #xx escapes resolved, read as UTF-8.
// A zero byte (or #00) ends the name.
std::wstring DecodePdfName(const std::string& bytes);

// UTF-8 with #xx escapes for '#', delimiters, white space and every byte
// outside the printable ASCII range. An empty result raises
// invalid_operation "InvalidParameter" unless emptyAllowed; a text with a
// lone surrogate has no UTF-8 form: invalid_operation "InvalidCharacterInName".
std::string EncodePdfName(const std::wstring& text, bool emptyAllowed);

// A key argument as the engine's name bytes, EncodePdfName's with an empty
// key allowed: a short key of plain name characters is its own bytes, read
// where the argument holds them; any other is encoded into a string of its
// own (and raises as EncodePdfName does).
class PdfKeyBytes {
public:
    explicit PdfKeyBytes(const nf::KeyText& key);
    PdfKeyBytes(const PdfKeyBytes&) = delete;
    PdfKeyBytes& operator=(const PdfKeyBytes&) = delete;

    const char* c_str() const { return m_bytes; }
    std::string_view view() const { return std::string_view(m_bytes, m_length); }

private:
    std::string m_encoded;
    const char* m_bytes;
    std::size_t m_length;
};

std::string BytesArrayToString(const BytesArray& bytes);

// PDF syntax that reads back as the same object. A name from the engine's
// bytes (its #xx escapes resolved and written again as EncodePdfName writes
// them, so names that are not UTF-8 keep their bytes), with the slash.
std::wstring PdfNameSyntax(const std::string& engineBytes);
// A literal string with the escapes PDF needs, or a hex string for UTF-16
// and binary bytes.
std::wstring PdfStringSyntax(const std::string& bytes);
// The shortest fixed-point text that reads back as the same double.
std::wstring PdfRealSyntax(double value);

} // namespace NorvaFramework::Pdf::Plumbing
