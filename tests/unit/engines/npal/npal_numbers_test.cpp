/*
 * Pins number parsing to plain ASCII decimal text that fits in 32 bits, with an optional sign and
 * nothing around it.
 */
#include "engines/npal/npal.h"

#include <gtest/gtest.h>

#include <string>

TEST(NpalNumbers, IntegerTryParse)
{
    const struct {
        const wchar_t* text;
        bool ok;
        int32_t value;
    } cases[] = {
        {L"0", true, 0},
        {L"+05", true, 5},
        {L"-12", true, -12},
        {L"2147483647", true, INT32_MAX},
        {L"-2147483648", true, INT32_MIN},
        {L"2147483648", false, 0},
        {L"", false, 0},
        {L"+", false, 0},
        {L" 5", false, 0},
        {L"5 ", false, 0},
        {L"1a", false, 0},
        {L"\u0665", false, 0},
    };
    for (const auto& c : cases) {
        int32_t value = 0;
        EXPECT_EQ(npal_Integer_TryParse(c.text, &value) != 0, c.ok) << testing::PrintToString(std::wstring(c.text));
        // The value is compared on success alone; what a failed parse leaves in it is not fixed
        // here.
        if (c.ok) {
            EXPECT_EQ(value, c.value);
        }
    }
}

TEST(NpalNumbers, DigitsAreTheAsciiOnes)
{
    // Runs through all of 0 to 0xFFFF, so digits of other scripts, such as U+0665, must be
    // refused.
    for (int32_t c = 0; c < 0x10000; ++c) {
        EXPECT_EQ(norva::pal::IsDigit0to9(c) != 0, c >= L'0' && c <= L'9') << c;
    }
}
