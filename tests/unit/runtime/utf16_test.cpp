#include "engines/npal/npal.h"
#include "runtime/utf16.h"
#include "tests/common/lone_surrogates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(Utf16, RoundTripsEveryPlane)
{
    // Long texts too (the basic-plane copy runs in blocks), and a plane-1
    // character after many basic ones.
    const std::wstring longBasic = L"ABCDEF+TimesNewRomanPS-BoldItalicMT\uFFFF\u00e9\u4e2d";
    const std::wstring texts[] = {
        L"", L"abc", L"\u00e9\u4e2d", L"\U0001F600\U00010348", L"a\U0010FFFFz", longBasic, longBasic + L"\U0001F600"};
    for (const std::wstring& text : texts) {
        const std::u16string units = nf::ToUtf16(text);
        EXPECT_EQ(units.size(), nf::Utf16Length(text));
        EXPECT_EQ(nf::FromUtf16(units.c_str()), text);
        char16_t* buffer = nf::NewWBuffer(text);
        EXPECT_EQ(std::u16string(buffer), units);
        nf::FreeWBuffer(buffer);
    }
    EXPECT_EQ(nf::ToUtf16(L"\U0001F600"), u"\xD83D\xDE00");
    // A value past U+10FFFF is no code point: one U+FFFD.
    const std::wstring beyond = L"a" + std::wstring(1, static_cast<wchar_t>(0x110000)) + L"b";
    char16_t* buffer = nf::NewWBuffer(beyond);
    EXPECT_EQ(std::u16string(buffer), u"a\xFFFD"
                                      u"b");
    nf::FreeWBuffer(buffer);
}

TEST(Utf16, NullIsEmptyAndLoneSurrogatesSurvive)
{
    EXPECT_EQ(nf::FromUtf16(nullptr), L"");
    const char16_t lone[] = {u'a', 0xDC00, 0xD800, u'b', 0};
    const std::wstring decoded = nf::FromUtf16(lone);
    EXPECT_EQ(decoded.size(), 4u);
    EXPECT_EQ(nf::ToUtf16(decoded), std::u16string(lone));
}

// One text rule on both sides of the engine seam: a lone surrogate is kept
// through the UTF-16 round trip, and has no exact UTF-8 form.
TEST(Utf16, LoneSurrogatesFollowOneRuleInTheRuntimeAndTheEngines)
{
    for (const nf_test::SurrogateCase& c : nf_test::kSurrogateCases) {
        const std::u16string units = u"a" + c.units + u"z";
        const std::wstring inside = nf::FromUtf16(units.c_str());
        EXPECT_EQ(norva::pal::FromUTF16(units.c_str()), inside) << c.what;
        EXPECT_EQ(nf::ToUtf16(inside), units) << c.what;
        EXPECT_EQ(norva::pal::ToUTF16(inside), units) << c.what;
        EXPECT_EQ(nf::HasLoneSurrogate(inside), !c.hasUtf8) << c.what;
        std::string utf8 = "stale";
        EXPECT_EQ(norva::pal::ToUTF8Exact(inside, utf8), c.hasUtf8) << c.what;
        EXPECT_EQ(utf8, c.hasUtf8 ? norva::pal::ToUTF8(inside) : std::string()) << c.what;
    }
}

// Short buffers are blocks of one size kept for reuse, longer ones come from
// the heap: texts of every length around the limit, more of them alive at
// once than the list keeps, freed and made again, each read back whole.
TEST(Utf16, BuffersOfEveryLengthHoldTheirTextThroughReuse)
{
    std::vector<std::wstring> texts;
    for (std::size_t length = 0; length < 130; ++length) {
        texts.push_back(std::wstring(length, static_cast<wchar_t>(L'a' + length % 26)));
    }
    for (int round = 0; round < 3; ++round) {
        std::vector<char16_t*> buffers;
        for (int copy = 0; copy < 20; ++copy) {
            for (const std::wstring& text : texts) {
                buffers.push_back(copy % 2 == 0 ? nf::NewWBuffer(text) : nf::CopyWBuffer(nf::ToUtf16(text).c_str()));
            }
        }
        for (std::size_t i = 0; i < buffers.size(); ++i) {
            EXPECT_EQ(std::u16string(buffers[i]), nf::ToUtf16(texts[i % texts.size()])) << i;
        }
        for (char16_t* buffer : buffers) {
            nf::FreeWBuffer(buffer);
        }
    }
    nf::FreeWBuffer(nullptr);
    EXPECT_EQ(nf::CopyWBuffer(nullptr), nullptr);
}
