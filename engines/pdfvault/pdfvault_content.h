// Small pieces of writing page content: texts in the standard fonts'
// encoding, resource names, and numbers as content streams take them.
#pragma once

#include <qpdf/QPDFObjectHandle.hh>

#include <string>

namespace pdfvault {

// The Latin-1 characters of a text as WinAnsi bytes escaped for a string
// operand; others become '?'.
std::string WinAnsiText(const char16_t* text);
// A resource name of the dictionary that is not taken yet.
std::string FreeName(QPDFObjectHandle dictionary, const std::string& stem);
// The owner's dictionary entry, made a direct empty one when missing.
QPDFObjectHandle DirectDictionaryEntry(QPDFObjectHandle owner, const std::string& key);
// Four decimals, no exponent.
std::string Number(double value);

} // namespace pdfvault
