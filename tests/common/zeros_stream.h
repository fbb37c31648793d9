// A stream object that decodes to 4 GiB of zeros from 517 bytes: a file
// that would cost gigabytes to read were decoding not bounded.
#pragma once

#include <string>

namespace nf_test {

// 4 GiB of zeros, Flate-compressed three times over: 258 bytes, in hex.
inline const char* const kZerosHex =
    "78DAABB8F5F68EA25F0CA348DB4573CD26052E0E91B6D4048E840B1D8B3C79FB583A9B5B1E1CDFC027C27D40B19039B459BD"
    "832BE4B2E219A37BE5E784D6FD29FE1CFBAFB27E8E4F5BE28E79FFF6FF8F88956660606898B8BB6EEFCF8FB66C3CD6DD372F"
    "7EE4040A1994EDBF5EBF4EC7BDB17EF9EDF6738C4091C5E5BBB7EFDEF847E04775E9BE4732202555D1F33F373F15FBB0A5E2"
    "C69FA7726011FD2690D2094A1240924117CCB900E11822734665466546654665466546654665466546654665466546654665"
    "466546654665466546654665466546654665466546654665682053F4DD727E9D3F23FBF9EE9B37FF395C3F9A5221AD163FD3"
    "6AC914003CD9BF1D";

// The stream object in PDF syntax, the zeros crossing as hex text (a fourth
// filter).
inline std::string ZerosStream()
{
    const std::string data = std::string(kZerosHex) + ">";
    return "<< /Length " + std::to_string(data.size()) +
           " /Filter [/ASCIIHexDecode /FlateDecode /FlateDecode /FlateDecode] >>\nstream\n" + data + "\nendstream";
}

} // namespace nf_test
