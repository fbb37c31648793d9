// Words of right-to-left scripts from the order their glyphs stand in to
// the order they are read.
#include "engines/pdfvault/pdfvault_bidi.h"

#include <gtest/gtest.h>

#include <vector>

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

// Lines drawn as the strengths of their words, left to right as they
// stand ("R" a word of a right-to-left script, "L" a Latin word, "9" a
// number, "-" punctuation), and the places read in turn.
TEST(PdfVaultBidi, LinesReadAsTheBidirectionalAlgorithmSetsThem)
{
    const struct {
        const char* shown;
        bool rightToLeft;
        std::vector<std::size_t> read;
    } cases[] = {
        // An English line quoting a Hebrew name: the name from its right end.
        {"LLRRL", false, {0, 1, 3, 2, 4}},
        {"RRL", false, {1, 0, 2}},
        {"LRR", false, {0, 2, 1}},
        // Punctuation and numbers between its words are the run's; a
        // number left of it ends it, punctuation at its edges is the line's.
        {"LR-RL", false, {0, 3, 2, 1, 4}},
        {"L9RRL", false, {0, 3, 2, 1, 4}},
        {"L-RR-L", false, {0, 1, 3, 2, 4, 5}},
        {"LRR9L", false, {0, 2, 1, 3, 4}},
        // Two runs apart, and a line of no such words.
        {"RLRRL", false, {0, 1, 3, 2, 4}},
        {"L9-L", false, {0, 1, 2, 3}},
        // A right-to-left line: from its right end, a Latin run left to right.
        {"RLLR", true, {3, 1, 2, 0}},
        {"R9LR", true, {3, 2, 1, 0}},
        {"RL9R", true, {3, 1, 2, 0}},
        {"", false, {}},
    };
    for (const auto& c : cases) {
        std::vector<pdfvault::Strength> words;
        for (const char* k = c.shown; *k != '\0'; ++k) {
            words.push_back(*k == 'R'   ? pdfvault::Strength::RightToLeft
                            : *k == 'L' ? pdfvault::Strength::LeftToRight
                            : *k == '9' ? pdfvault::Strength::Number
                                        : pdfvault::Strength::Neutral);
        }
        const pdfvault::LineAsRead read = pdfvault::ReadLine(words, c.rightToLeft);
        EXPECT_EQ(read.places, c.read) << c.shown;
        // Each space lies between neighbours on the page, one of them the
        // word read next.
        ASSERT_EQ(read.spaces.size(), read.places.size()) << c.shown;
        for (std::size_t n = 1; n < read.places.size(); ++n) {
            const auto [left, right] = read.spaces[n];
            EXPECT_EQ(right, left + 1) << c.shown << " " << n;
        }
    }
}

} // namespace
