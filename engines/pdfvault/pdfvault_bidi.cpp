#include "engines/pdfvault/pdfvault_bidi.h"

#include <algorithm>
#include <cwctype>

namespace pdfvault {

bool StrongRightToLeft(wchar_t c)
{
    return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFC);
}

std::vector<std::size_t> ReadingOrder(const std::wstring& shown)
{
    if (std::none_of(shown.begin(), shown.end(), StrongRightToLeft)) {
        return {};
    }
    std::vector<std::size_t> order(shown.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        order[i] = shown.size() - 1 - i;
    }
    const auto alnum = [&](std::size_t at) { return std::iswalnum(static_cast<wint_t>(shown[order[at]])) != 0; };
    const auto leftToRight = [&](std::size_t at) {
        const wchar_t c = shown[order[at]];
        return !StrongRightToLeft(c) && (alnum(at) || c == L'.' || c == L',');
    };
    // Runs of digits and Latin letters (with the points and commas inside
    // a number) turn back to the order they stand in.
    for (std::size_t i = 0; i < order.size();) {
        if (StrongRightToLeft(shown[order[i]]) || !alnum(i)) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < order.size() && leftToRight(end)) {
            ++end;
        }
        while (end > i + 1 && !alnum(end - 1)) {
            --end;
        }
        std::reverse(order.begin() + static_cast<std::ptrdiff_t>(i), order.begin() + static_cast<std::ptrdiff_t>(end));
        i = end;
    }
    return order;
}

std::wstring AsRead(const std::wstring& shown, const std::vector<std::size_t>& order)
{
    if (order.size() != shown.size()) {
        return shown;
    }
    std::wstring read;
    read.reserve(shown.size());
    for (const std::size_t at : order) {
        const wchar_t c = shown[at];
        read.push_back(c == L'(' ? L')' : c == L')' ? L'(' : c);
    }
    return read;
}

} // namespace pdfvault
