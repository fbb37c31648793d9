#include "runtime/utf16.h"

#include <gtest/gtest.h>

#include <string>

// The order must be that of the UTF-16 forms, which the map key
// enumeration hands to the front end.
TEST(Utf16Order, ComparesTheUtf16FormsUnitByUnit)
{
    const struct {
        std::wstring a, b;
    } ascending[] = {
        {L"", L"a"},
        {L"B", L"a"},
        {L"a", L"ab"},
        {L"\uD7FF", L"\U00010000"},
        {L"\U0001F600", L"\uE000"},
        {L"\U0001F600", L"\uFFFF"},
        {L"\U00010000z", L"\U00010001"},
        {std::wstring(1, wchar_t(0xD83D)), L"\U0001F600"}, // a lone lead surrogate is a prefix
        {L"\U0001F600", std::wstring(1, wchar_t(0xDC00))}, // D83D sorts before a lone trail DC00
    };
    for (const auto& c : ascending) {
        EXPECT_TRUE(nf::Utf16Less(c.a, c.b));
        EXPECT_FALSE(nf::Utf16Less(c.b, c.a));
        EXPECT_EQ(nf::Utf16Less(c.a, c.b), nf::ToUtf16(c.a) < nf::ToUtf16(c.b));
    }
    EXPECT_FALSE(nf::Utf16Less(L"same", L"same"));
    EXPECT_FALSE(nf::Utf16Less(L"", L""));
}
