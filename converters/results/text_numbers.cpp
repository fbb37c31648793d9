/*
 * Writes numbers through boost's positional wide format and reads them back with the C library's
 * wide conversions, ignoring what follows the number.
 */
#include "converters/results/text_numbers.h"

#include <boost/format.hpp>

#include <climits>
#include <cwchar>

namespace NorvaFramework::Converters::Plumbing {

namespace {

template <class T>
std::wstring Positional(T value)
{
    return (boost::wformat(L"%1%") % value).str();
}

} // namespace

std::wstring FormatNumber(int32_t value)
{
    return Positional(value);
}

std::wstring FormatNumber(float value)
{
    return Positional(value);
}

int32_t ReadInteger(const std::wstring& text)
{
    // Read in at least 64 bits, so 3000000000 arrives whole and is then cut to 2147483647.
    const long long value = std::wcstoll(text.c_str(), nullptr, 10);
    if (value > INT32_MAX) {
        return INT32_MAX;
    }
    if (value < INT32_MIN) {
        return INT32_MIN;
    }
    return static_cast<int32_t>(value);
}

double ReadDouble(const std::wstring& text)
{
    return std::wcstod(text.c_str(), nullptr);
}

} // namespace NorvaFramework::Converters::Plumbing
