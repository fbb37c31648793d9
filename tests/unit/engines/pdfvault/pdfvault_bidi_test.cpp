// Words of right-to-left scripts from the order their glyphs stand in to
// the order they are read.
#include "engines/pdfvault/pdfvault_bidi.h"

#include <gtest/gtest.h>

namespace {

TEST(PdfVaultBidi, WordsReadFromTheirRightEnd)
{
    const struct {
        const wchar_t* shown;
        const wchar_t* read;
    } cases[] = {
        {L"\x05DD\x05D5\x05DC\x05E9", L"\x05E9\x05DC\x05D5\x05DD"}, // a Hebrew word
        {L"\x05DA\x05E1"
         L"2009",
         L"2009\x05E1\x05DA"}, // a year keeps its digits' order
        {L"\x05DC"
         L"3.14\x05D0",
         L"\x05D0"
         L"3.14\x05DC"},                                                        // a number with its point
        {L"(\x05DC\x05DC\x05D0)", L"(\x05D0\x05DC\x05DC)"},                     // brackets turn back
        {L"\x0645\x0631\x062D\x0628\x0627", L"\x0627\x0628\x062D\x0631\x0645"}, // Arabic
        {L"Latin", L"Latin"},                                                   // nothing to turn
        {L"2009", L"2009"},
        {L"", L""},
    };
    for (const auto& c : cases) {
        const std::wstring shown = c.shown;
        const std::vector<std::size_t> order = pdfvault::ReadingOrder(shown);
        EXPECT_EQ(pdfvault::AsRead(shown, order), c.read) << shown.size();
        if (!order.empty()) {
            EXPECT_EQ(order.size(), shown.size());
        }
    }
}

} // namespace
