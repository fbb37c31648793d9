// Numbers in the text forms of watermarks and selected areas: written one
// at a time as "%1%" writes them, read back as the runtime's wide-text
// conversions read them.
#pragma once

#include <cstdint>
#include <string>

namespace NorvaFramework::Converters::Plumbing {

std::wstring FormatNumber(int32_t value);
// At most six significant digits, as standard stream output writes a float.
std::wstring FormatNumber(float value);

// Leading blanks, an optional sign, the digits up to the first other
// character; 0 without digits, the nearest 32-bit limit when out of range.
int32_t ReadInteger(const std::wstring& text);
// Leading blanks, then the longest prefix that reads as a number; 0 when
// there is none.
double ReadDouble(const std::wstring& text);

} // namespace NorvaFramework::Converters::Plumbing
