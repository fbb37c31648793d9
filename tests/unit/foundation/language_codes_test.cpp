/*
 * Checks that a language code of exactly two units is narrowed to its low bytes, that other
 * lengths give an empty string, and that widening keeps byte values.
 */
#include "foundation/language.h"

#include <gtest/gtest.h>

using namespace NorvaFramework::Language;

namespace {

TEST(LanguageCodes, OnlyTwoUnitsNarrowToTheirLowBytes)
{
    struct Case {
        std::wstring in;
        std::string out;
    } cases[] = {
        {L"en", "en"}, {L"DE", "DE"}, {L"eng", ""}, {L"e", ""}, {L"", ""}, {L"\u0165\u016e", "en"},
    };
    for (const Case& c : cases) {
        // U+0165 and U+016E keep only 0x65 and 0x6E, which is "en".
        EXPECT_EQ(NarrowLanguageCode(c.in), c.out);
    }
    EXPECT_EQ(WidenLanguageCode("fr"), L"fr");
    EXPECT_EQ(WidenLanguageCode("\xe9z"), L"\u00e9z");
}

} // namespace
